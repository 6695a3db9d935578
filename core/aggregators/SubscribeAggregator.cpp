/*
 * Keeps, for each event source, a list of records that pair a handler with the action that undoes
 * it. The Listen methods first add a handler to a touch service or UI control, then pass the
 * matching undo to AddSubscription, which files it under the source's address. ClearSubscriptions,
 * the Remove methods, move assignment and the destructor later run those undos, differing in order
 * and in what a failing undo does. Since an undo may call back into the same aggregator, the code
 * that runs them holds no pointer or iterator into the records across the call.
 */
#include "core/aggregators/SubscribeAggregator.h"

#include <algorithm>

#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"

namespace Core::Runtime::EngineTools::Aggregators {

namespace {
// Returns the pointer itself by reference, so the setter and getter share one slot. As a
// function-local static it is ready on first use, whatever order other static objects are
// initialised in.
Engine::Input::TouchInput*& DefaultTouchInputSlot() {
    static Engine::Input::TouchInput* touchInput = nullptr;
    return touchInput;
}
} // namespace

// Affects later listen calls only; existing records have captured the service they were made on
// and are undone there.
void SubscribeAggregator::SetDefaultTouchInput(Engine::Input::TouchInput* touchInput) {
    DefaultTouchInputSlot() = touchInput;
}

Engine::Input::TouchInput* SubscribeAggregator::DefaultTouchInput() { return DefaultTouchInputSlot(); }

SubscribeAggregator::~SubscribeAggregator() {
    // Taken out of the member first, so an undo that calls back in finds an empty list and cannot
    // change the one being walked.
    auto subscriptions = std::move(_subscriptions);
    _subscriptions.clear();
    for (auto& source : subscriptions) {
        for (auto& record : source.Records) {
            // AddSubscription accepts an empty action, and calling an empty std::function would
            // throw.
            if (!record.UnsubscribeHandler) continue;
            try {
                record.UnsubscribeHandler();
            } catch (...) {
                Engine::EngineLog::Exception(std::current_exception());
            }
        }
    }
}

SubscribeAggregator& SubscribeAggregator::operator=(SubscribeAggregator&& other) {
    // Without this check, assigning an aggregator to itself would undo its own subscriptions.
    if (this == &other) return *this;
    // Ends what this aggregator held before taking over the other's records. If an undo throws,
    // the assignment stops here and the other aggregator keeps its records.
    ClearSubscriptions();
    _touchInput = other._touchInput;
    _subscriptions = std::move(other._subscriptions);
    other._subscriptions.clear();
    return *this;
}

// Looks for a service in order: the one given at construction, the process-wide default, then the
// running world's. The choice is made afresh at each listen call.
Engine::Input::TouchInput& SubscribeAggregator::Touch() const {
    if (_touchInput) return *_touchInput;
    if (auto* touchInput = DefaultTouchInput()) return *touchInput;
    // Without a default, fingers come from the running world: that is where the window and the
    // automation script put them.
    return Engine::Deref(Engine::World::TryCurrent()).Touch();
}

// The result points into the vector, so adding a source may leave it dangling; callers look it up
// again after running outside code.
SubscribeAggregator::SourceEntry* SubscribeAggregator::Find(const void* source) {
    auto entry = std::find_if(_subscriptions.begin(), _subscriptions.end(),
                              [source](const SourceEntry& candidate) { return candidate.Source == source; });
    return entry == _subscriptions.end() ? nullptr : &*entry;
}

const std::vector<Subscription>* SubscribeAggregator::SubscriptionsOf(const void* notifyContainer) const {
    auto entry = std::find_if(_subscriptions.begin(), _subscriptions.end(),
                              [notifyContainer](const SourceEntry& candidate) { return candidate.Source == notifyContainer; });
    return entry == _subscriptions.end() ? nullptr : &entry->Records;
}

// The source serves only as a key and is never dereferenced here. Adding the same handler twice
// makes two records, each with its own undo.
void SubscribeAggregator::AddSubscription(const void* notifyContainer, std::function<void()> unsubscribeAction,
                                          AnyHandler originalhandler) {
    if (!notifyContainer) throw Engine::ArgumentNullException("notifyContainer");
    auto* entry = Find(notifyContainer);
    // A new source goes to the end, which keeps the list in first-use order.
    if (!entry) entry = &_subscriptions.emplace_back(SourceEntry{notifyContainer, {}});
    entry->Records.emplace_back(std::move(originalhandler), std::move(unsubscribeAction));
}

// Adds the handler to the service first and records it second. The undo captures this very
// service, so a later change of default does not send the removal elsewhere.
void SubscribeAggregator::ListenFingerDown(FingerHandler onFingerDown) {
    auto& touch = Touch();
    touch.OnFingerDown().Add(onFingerDown);
    AddSubscription(
        &touch,
        [touch = &touch, life = touch.Lifetime(), onFingerDown] {
            // The captured pointer is raw, so the lifetime token is checked before it is used;
            // once the service is gone there is nothing left to remove.
            if (!life.expired()) touch->OnFingerDown().Remove(onFingerDown);
        }, AnyHandler(onFingerDown));
}

void SubscribeAggregator::ListenFingerUp(FingerHandler onFingerUp) {
    auto& touch = Touch();
    touch.OnFingerUp().Add(onFingerUp);
    AddSubscription(
        &touch,
        [touch = &touch, life = touch.Lifetime(), onFingerUp] {
            if (!life.expired()) touch->OnFingerUp().Remove(onFingerUp);
        }, AnyHandler(onFingerUp));
}

void SubscribeAggregator::ListenFingerUpdate(FingerHandler onFingerUpdate) {
    auto& touch = Touch();
    touch.OnFingerUpdate().Add(onFingerUpdate);
    AddSubscription(
        &touch,
        [touch = &touch, life = touch.Lifetime(), onFingerUpdate] {
            if (!life.expired()) touch->OnFingerUpdate().Remove(onFingerUpdate);
        },
        AnyHandler(onFingerUpdate));
}

// Shared by all the control methods below, which pass the accessor of the control's signal as a
// member pointer. The undo calls that accessor again on the live control instead of keeping a
// reference to the signal.
template <class Control, class... Args>
void SubscribeAggregator::ListenControl(Control* control, Engine::Signal<Args...>& (Control::*event)(),
                                        Engine::Delegate<void(Args...)> handler) {
    auto& target = Engine::Deref(control);
    // A listener of our own, so that the record names exactly what was added to the control.
    Engine::Delegate<void(Args...)> listener([handler](Args... args) { handler(std::forward<Args>(args)...); });
    (target.*event)().Add(listener);
    // Lets the undo ask whether the control still exists; the raw pointer serves only as the
    // record's key.
    Engine::Ref<Control> source(control);
    AddSubscription(
        control,
        [source, event, listener] {
            if (auto* alive = source.Get()) (alive->*event)().Remove(listener);
        },
        AnyHandler(listener));
}

void SubscribeAggregator::ListenClick(Engine::Ui::Button* button, Engine::Delegate<void()> handler) {
    ListenControl(button, &Engine::Ui::Button::OnClick, std::move(handler));
}

void SubscribeAggregator::ListenSlider(Engine::Ui::Slider* slider, Engine::Delegate<void(float)> handler) {
    ListenControl(slider, &Engine::Ui::Slider::OnValueChanged, std::move(handler));
}

void SubscribeAggregator::ListenToggle(Engine::Ui::Toggle* toggle, Engine::Delegate<void(bool)> handler) {
    ListenControl(toggle, &Engine::Ui::Toggle::OnValueChanged, std::move(handler));
}

void SubscribeAggregator::ListenDropdown(Engine::Ui::Dropdown* dropdown, Engine::Delegate<void(int)> handler) {
    ListenControl(dropdown, &Engine::Ui::Dropdown::OnValueChanged, std::move(handler));
}

// Args is deduced from both the signal and the handler, so the two must agree exactly: const
// std::string& here, not std::string.
void SubscribeAggregator::ListenTextInputField(Engine::Ui::InputField* inputField,
                                               Engine::Delegate<void(const std::string&)> handler) {
    ListenControl(inputField, &Engine::Ui::InputField::OnValueChanged, std::move(handler));
}

void SubscribeAggregator::ListenScrollView(Engine::Ui::ScrollView* scroll, Engine::Delegate<void(glm::vec2)> handler) {
    ListenControl(scroll, &Engine::Ui::ScrollView::OnValueChanged, std::move(handler));
}

// The sizes are read again on each pass, so records added by an undo are run too. Nothing is
// caught: if the third undo throws, the first two have run but their records remain, and another
// call runs them again.
void SubscribeAggregator::ClearSubscriptions() {
    // Index loops and a copy of each undo action: an undo that reaches back into this aggregator
    // must not leave us walking freed records.
    for (std::size_t s = 0; s < _subscriptions.size(); ++s) {
        for (std::size_t r = 0; r < _subscriptions[s].Records.size(); ++r) {
            auto undo = _subscriptions[s].Records[r].UnsubscribeHandler;
            if (undo) undo();
        }
    }
    _subscriptions.clear();
}

void SubscribeAggregator::RemoveSubscriptions(const void* notifyContainer) {
    RemoveMatching(notifyContainer, [](const AnyHandler&) { return true; });
}

// A null or unknown source is ignored here, whereas AddSubscription throws on null. A source whose
// last record goes keeps its empty entry, and with it its place in the order.
void SubscribeAggregator::RemoveMatching(const void* notifyContainer,
                                         const std::function<bool(const AnyHandler&)>& matches) {
    if (!notifyContainer || !Find(notifyContainer)) return;
    // Re-found after each undo, in case the undo changed the map.
    for (std::size_t i = Find(notifyContainer)->Records.size(); i-- > 0;) {
        auto* entry = Find(notifyContainer);
        if (!entry) return;
        // An undo may have removed several records; the index then steps down until it is back in
        // range.
        if (i >= entry->Records.size()) continue;
        if (!matches(entry->Records[i].OriginalHandler)) continue;
        auto undo = entry->Records[i].UnsubscribeHandler;
        // Runs before the erase, so if it throws, the record stays in the list.
        if (undo) undo();
        entry = Find(notifyContainer);
        // The entry and index are checked again because the undo may already have removed this
        // record or its source.
        if (entry && i < entry->Records.size())
            entry->Records.erase(entry->Records.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace Core::Runtime::EngineTools::Aggregators
