#pragma once
// The engine's multicast callback: handlers are called in subscription order; a raise works on
// the handler list taken at its start, so handlers may subscribe or unsubscribe during a raise.
#include <memory>
#include <vector>

#include "engine/base/Delegate.h"

namespace Engine {

template <class... Args>
class Signal {
public:
    using Handler = Delegate<void(Args...)>;

    void Add(Handler handler) {
        auto next = _handlers ? std::make_shared<std::vector<Handler>>(*_handlers)
                              : std::make_shared<std::vector<Handler>>();
        next->push_back(std::move(handler));
        _handlers = std::move(next);
    }

    // Removes the most recently added equal handler; true when one was found.
    bool Remove(const Handler& handler) {
        if (!_handlers) return false;
        for (auto i = _handlers->size(); i-- > 0;) {
            if ((*_handlers)[i] == handler) {
                auto next = std::make_shared<std::vector<Handler>>(*_handlers);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _handlers = next->empty() ? nullptr : std::move(next);
                return true;
            }
        }
        return false;
    }

    void Clear() { _handlers.reset(); }
    bool Empty() const { return !_handlers || _handlers->empty(); }
    size_t Count() const { return _handlers ? _handlers->size() : 0; }

    void Invoke(Args... args) const {
        auto handlers = _handlers; // keep the taken list alive through the raise
        if (!handlers) return;
        for (const auto& handler : *handlers) handler(args...);
    }

private:
    std::shared_ptr<const std::vector<Handler>> _handlers;
};

} // namespace Engine
