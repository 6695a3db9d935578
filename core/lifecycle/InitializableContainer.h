#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "core/lifecycle/IInitializable.h"
#include "engine/base/TypeName.h"

namespace Core::Runtime::Initializables {

// Starts its members in registration order and ends them in reverse. It drives their
// lifecycle only: members are owned by whoever created them (the shared form merely keeps them
// alive while registered; the pointer form does not own).
class InitializableContainer : public IInitializable {
public:
    // Appends; the same object may stand in the list twice. Null fails with
    // NullReferenceException "Can't add null initializable to Container". Does not look at the flag.
    void Register(std::shared_ptr<IInitializable> initializable);
    void Register(IInitializable* initializable);

    // "Manager {0}, already inited" (InvalidOperationException) when initialized; otherwise
    // initializes the members first to last, re-reading the length before each step, and sets the
    // flag after the last returned. A failing member ends the pass with the flag still clear.
    void Initialize() override;

    // "Manager {0}, already terminated" when not initialized; otherwise terminates the members last
    // to first and clears the flag after the first returned. A failing member ends the pass with
    // the flag still set. The list is not emptied.
    void Terminate() override;

    // A shutdown that must finish: terminates, last to first, every member that is started (all of
    // them when initialized, else those whose Initialize returned in the last pass), goes on past
    // a failing member after handing its failure to onFailure, and clears the flag. Does nothing
    // when nothing is started.
    void TerminateAll(const std::function<void(std::exception_ptr)>& onFailure);

    bool IsInitialized() const { return _isInitialized; }
    std::size_t Count() const { return _initializables.size(); }
    const std::vector<std::shared_ptr<IInitializable>>& Members() const { return _initializables; }

private:
    std::vector<std::shared_ptr<IInitializable>> _initializables;
    bool _isInitialized = false;
    // Members whose Initialize returned in the current pass, for a shutdown after a failed start.
    std::size_t _started = 0;
};

} // namespace Core::Runtime::Initializables

GAMEHOST_TYPE_NAME(Core::Runtime::Initializables::InitializableContainer,
                   "Core.Runtime.Initializables.InitializableContainer", "Core");
