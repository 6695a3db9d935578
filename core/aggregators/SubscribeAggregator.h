#pragma once
// Each consumer owns one SubscribeAggregator: every subscription it makes (game events, finger
// events, UI controls) goes through it together with the action that undoes it, so the consumer
// ends all of them with one ClearSubscriptions when it terminates or closes.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/events/GameEvent.h"
#include "engine/base/Delegate.h"
#include "engine/base/Exceptions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"

namespace Core::Runtime::EngineTools::Aggregators {

// A handler of any signature, compared by the identity of the delegate it holds. Handlers of
// different signatures are never equal.
class AnyHandler {
public:
    AnyHandler() = default;
    AnyHandler(std::nullptr_t) {}
    template <class... Args>
    AnyHandler(Engine::Delegate<void(Args...)> handler)
        : _handler(handler ? std::make_shared<const Engine::Delegate<void(Args...)>>(std::move(handler)) : nullptr),
          _type(&typeid(Engine::Delegate<void(Args...)>)), _compare(&Compare<Engine::Delegate<void(Args...)>>) {}

    explicit operator bool() const { return static_cast<bool>(_handler); }

    template <class... Args>
    bool Equals(const Engine::Delegate<void(Args...)>& handler) const {
        if (!_handler) return !handler;
        const auto* held = As<Args...>();
        return held && *held == handler;
    }

    bool operator==(const AnyHandler& other) const {
        if (!_handler || !other._handler) return !_handler && !other._handler;
        return *_type == *other._type && _compare(_handler.get(), other._handler.get());
    }

    // The held delegate when it has exactly this signature.
    template <class... Args>
    const Engine::Delegate<void(Args...)>* As() const {
        if (!_handler || *_type != typeid(Engine::Delegate<void(Args...)>)) return nullptr;
        return static_cast<const Engine::Delegate<void(Args...)>*>(_handler.get());
    }

private:
    template <class D>
    static bool Compare(const void* left, const void* right) {
        return *static_cast<const D*>(left) == *static_cast<const D*>(right);
    }

    std::shared_ptr<const void> _handler;
    const std::type_info* _type = nullptr;
    bool (*_compare)(const void*, const void*) = nullptr;
};

// One recorded subscription: what identifies it and how to undo it.
struct Subscription {
    Subscription(AnyHandler originalHandler, std::function<void()> unsubscribeHandler)
        : OriginalHandler(std::move(originalHandler)), UnsubscribeHandler(std::move(unsubscribeHandler)) {}

    AnyHandler OriginalHandler;
    std::function<void()> UnsubscribeHandler;
};

class SubscribeAggregator {
public:
    // The touch service finger subscriptions go to; null means the process-wide default, read at
    // each finger listen call.
    explicit SubscribeAggregator(Engine::Input::TouchInput* touchInput = nullptr) : _touchInput(touchInput) {}
    SubscribeAggregator(const SubscribeAggregator&) = delete;
    SubscribeAggregator& operator=(const SubscribeAggregator&) = delete;
    SubscribeAggregator(SubscribeAggregator&&) = default;
    SubscribeAggregator& operator=(SubscribeAggregator&& other);
    // Undoes what is still recorded: an owner dropped without ClearSubscriptions (one that was
    // never terminated) must not leave handlers behind that call into freed memory. A failing
    // undo goes to the engine log and the others still run.
    ~SubscribeAggregator();

    // A touch service that stands in for the running world's (tests set one); it must outlive
    // every aggregator that listens to fingers through it. Without one, finger listens go to the
    // running world's touch service.
    static void SetDefaultTouchInput(Engine::Input::TouchInput* touchInput);
    static Engine::Input::TouchInput* DefaultTouchInput();

    // Records a subscription the caller made itself under the given source.
    void AddSubscription(const void* notifyContainer, std::function<void()> unsubscribeAction,
                         AnyHandler originalhandler);

    template <class... Ts>
    void ListenGameEvent(Events::GameEvent<Ts...>* gameEvent, typename Events::GameEvent<Ts...>::Handler action) {
        auto& event = Engine::Deref(gameEvent);
        event.Subscribe(action);
        // A Ref, because the event's owner (a forwarding component, say) may be destroyed before
        // this aggregator is cleared; the undo then has nothing left to do.
        Engine::Ref<Events::GameEvent<Ts...>> source(gameEvent);
        AddSubscription(
            gameEvent,
            [source, action] {
                if (auto* alive = source.Get()) alive->Unsubscribe(action);
            },
            AnyHandler(action));
    }
    template <class... Ts>
    void ListenGameEvent(Events::GameEvent<Ts...>& gameEvent, typename Events::GameEvent<Ts...>::Handler action) {
        ListenGameEvent(&gameEvent, std::move(action));
    }

    using FingerHandler = Engine::Delegate<void(const Engine::Input::Finger&)>;
    void ListenFingerDown(FingerHandler onFingerDown);
    void ListenFingerUp(FingerHandler onFingerUp);
    void ListenFingerUpdate(FingerHandler onFingerUpdate);

    // Controls: the aggregator adds a listener of its own that calls the handler, and records that
    // listener; a control destroyed before the undo makes the undo a no-op.
    void ListenClick(Engine::Ui::Button* button, Engine::Delegate<void()> handler);
    void ListenSlider(Engine::Ui::Slider* slider, Engine::Delegate<void(float)> handler);
    void ListenToggle(Engine::Ui::Toggle* toggle, Engine::Delegate<void(bool)> handler);
    void ListenDropdown(Engine::Ui::Dropdown* dropdown, Engine::Delegate<void(int)> handler);
    void ListenTextInputField(Engine::Ui::InputField* inputField, Engine::Delegate<void(const std::string&)> handler);
    void ListenScrollView(Engine::Ui::ScrollView* scroll, Engine::Delegate<void(glm::vec2)> handler);

    // Undoes every subscription, sources in first-use order and each source's records oldest
    // first, then empties the map. A failing undo reaches the caller and leaves the map as it was.
    void ClearSubscriptions();
    // Undoes and removes the records of one source, newest first; the source stays known.
    void RemoveSubscriptions(const void* notifyContainer);
    // Undoes and removes, newest first, the records of one source whose handler equals this one.
    template <class... Args>
    void RemoveSubscription(const void* notifyContainer, const Engine::Delegate<void(Args...)>& handler) {
        if (!handler) return;
        RemoveMatching(notifyContainer, [&handler](const AnyHandler& recorded) { return recorded.Equals(handler); });
    }

    // Inspection: the sources in first-use order, and the records of one (null when unknown).
    std::size_t SourceCount() const { return _subscriptions.size(); }
    const void* SourceAt(std::size_t index) const { return _subscriptions.at(index).Source; }
    const std::vector<Subscription>* SubscriptionsOf(const void* notifyContainer) const;

private:
    struct SourceEntry {
        const void* Source;
        std::vector<Subscription> Records;
    };

    Engine::Input::TouchInput& Touch() const;
    SourceEntry* Find(const void* source);
    void RemoveMatching(const void* notifyContainer, const std::function<bool(const AnyHandler&)>& matches);

    template <class Control, class... Args>
    void ListenControl(Control* control, Engine::Signal<Args...>& (Control::*event)(),
                       Engine::Delegate<void(Args...)> handler);

    Engine::Input::TouchInput* _touchInput = nullptr;
    // Few sources per consumer: a vector keeps first-use order and is quick to search.
    std::vector<SourceEntry> _subscriptions;
};

} // namespace Core::Runtime::EngineTools::Aggregators
