#pragma once
// Synchronous multicast events owned by the object that raises them. The handler list is
// immutable: subscribing and unsubscribing build a new list, so a raise walks the list it took at
// its start and handlers may change the subscriptions (or clear them) while they are called.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/scene/Ref.h"

namespace Core::Runtime::Events {

// Holds the handler list of every form of GameEvent. The list is kept type-erased so that the
// untyped operations (Clear, HasHandlers) live here; only the typed form that created the list
// ever reads it back, with its own handler type.
class GameEventBase {
public:
    GameEventBase(const GameEventBase&) = delete;
    GameEventBase& operator=(const GameEventBase&) = delete;

    // Drops every handler.
    void Clear() { _delegate.reset(); }
    bool HasHandlers() const { return static_cast<bool>(_delegate); }

    // Liveness of the event itself, so that an Engine::Ref to it turns null once its owner is
    // gone and a late unsubscription becomes a no-op instead of touching freed memory.
    const std::shared_ptr<Engine::LifeToken>& Life() const { return _life; }

protected:
    GameEventBase() : _life(std::make_shared<Engine::LifeToken>()) {}
    ~GameEventBase() { _life->Alive = false; }

    template <class Handler>
    const std::vector<Handler>* List() const {
        return static_cast<const std::vector<Handler>*>(_delegate.get());
    }

    // The list current at this moment, shared: the caller keeps it alive and unchanged.
    const std::shared_ptr<const void>& SharedList() const { return _delegate; }

    template <class Handler>
    void SubscribeHandler(Handler handler) {
        if (!handler) return; // an empty handler would only fail when raised
        const auto* current = List<Handler>();
        auto next = std::make_shared<std::vector<Handler>>();
        next->reserve((current ? current->size() : 0) + 1);
        if (current) next->assign(current->begin(), current->end());
        next->push_back(std::move(handler));
        _delegate = std::move(next);
    }

    // Removes the most recently added equal handler, if any.
    template <class Handler>
    void UnsubscribeHandler(const Handler& handler) {
        const auto* current = List<Handler>();
        if (!current) return;
        for (auto i = current->size(); i-- > 0;) {
            if (!((*current)[i] == handler)) continue;
            if (current->size() == 1) {
                _delegate.reset();
                return;
            }
            auto next = std::make_shared<std::vector<Handler>>();
            next->reserve(current->size() - 1);
            next->insert(next->end(), current->begin(), current->begin() + static_cast<std::ptrdiff_t>(i));
            next->insert(next->end(), current->begin() + static_cast<std::ptrdiff_t>(i) + 1, current->end());
            _delegate = std::move(next);
            return;
        }
    }

private:
    // A const std::vector<Handler> of the derived form, or null when nothing is subscribed.
    std::shared_ptr<const void> _delegate;
    std::shared_ptr<Engine::LifeToken> _life;
};

// An event whose handlers take the values Ts... (zero to seven of them).
template <class... Ts>
class GameEvent final : public GameEventBase {
    static_assert(sizeof...(Ts) <= 7, "a game event carries at most seven values");

public:
    using Handler = Engine::Delegate<void(Ts...)>;

    GameEvent() = default;

    // Appends the handler; a handler subscribed twice is called twice.
    void Subscribe(Handler delegateAction) { SubscribeHandler(std::move(delegateAction)); }
    // Removes the last subscribed handler equal to the given one; nothing when none is equal.
    void Unsubscribe(const Handler& delegateAction) { UnsubscribeHandler(delegateAction); }

    std::size_t HandlerCount() const {
        const auto* list = List<Handler>();
        return list ? list->size() : 0;
    }

    // Calls the handlers subscribed at this moment, oldest first. A handler's exception ends the
    // raise and reaches the caller; the handlers after it are not called.
    void Invoke(Ts... args) {
        // Copying the pointer, not the list, keeps the taken list alive even if a handler
        // replaces or clears it (or destroys this event's owner).
        std::shared_ptr<const void> taken = SharedList();
        if (!taken) return;
        for (const auto& handler : *static_cast<const std::vector<Handler>*>(taken.get())) handler(args...);
    }
};

} // namespace Core::Runtime::Events
