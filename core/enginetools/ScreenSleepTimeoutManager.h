#pragma once
// Keeps the screen awake while something loads and leaves it to the system's setting otherwise.
#include "core/lifecycle/IInitializable.h"

namespace Core::Runtime::EngineTools {

class ScreenSleepTimeoutManager : public Initializables::IInitializable {
public:
    void Initialize() override;
    void Terminate() override;

    void SetLoading(bool loading);
    // Applies the rule for the current loading state again.
    void UpdateSleepTimeout();
    bool IsLoading() const { return _loading; }

private:
    bool _loading = false;
};

} // namespace Core::Runtime::EngineTools

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::ScreenSleepTimeoutManager,
                   "Core.Runtime.EngineTools.ScreenSleepTimeoutManager", "Core");
