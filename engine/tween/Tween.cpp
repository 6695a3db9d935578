/*
 * Plays tweens and sequences over time and lets coroutines await their end. A root tween goes
 * through Advance, which uses up the delay, then GotoElapsed, which turns elapsed time into a loop
 * index and a position for ApplyPosition. A sequence's ApplyPosition moves its playhead and drives
 * the nested tweens in its path through GotoLocal, which leads back into GotoElapsed. A root ends
 * in Finish, which marks the nested tweens, queues the waiters with the manager and runs OnKill.
 * The handles share the core through a shared_ptr, and a sequence has to be filled before it first
 * plays, since Locked closes it to new items.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

#include "engine/tween/TweenManager.h"

namespace Engine::Tweening {

namespace Detail {

namespace {

// More loops than this within one update skip ahead instead of playing each one through, so a
// tiny duration with endless loops cannot stall a frame.
constexpr long long MaxLoopCrossings = 1000;

// A null token means no lifetime was attached, so it counts as alive.
bool IsDead(const std::shared_ptr<LifeToken>& life) { return life && !life->Alive; }

} // namespace

// ---- TweenCore -------------------------------------------------------------------------------

double TweenCore::FullDuration() const {
    // A negative loop count stands for endless loops. The delay is left out here, unlike in
    // NestedLength.
    int loops = EffectiveLoops();
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return Duration() * loops;
}

// The room the tween takes in a sequence, with the delay counted once rather than per loop: a
// delay of 0.5 and 3 loops of 2 seconds give 6.5. Endless loops count as one so that the result
// stays finite.
double TweenCore::NestedLength() const {
    int loops = EffectiveLoops();
    return Delay + Duration() * (loops < 0 ? 1 : loops);
}

// One dead token among the target, the id's owner and the linked object is enough.
bool TweenCore::IsLinkDead() const { return IsDead(TargetLife) || IsDead(IdLife) || IsDead(LinkLife); }

const TweenCore& TweenCore::Root() const {
    const TweenCore* core = this;
    while (core->Parent) core = core->Parent;
    return *core;
}

// Adopt clears the manager of a nested tween, so it has to be looked up at the top of the parent
// chain.
TweenManager* TweenCore::RootManager() const { return Root().Manager; }

// Asked after each step that may run user code, because a callback can kill this tween or the
// sequence at the root while it is still being played.
bool TweenCore::Halted() const { return Killed || Root().Killed; }

bool TweenCore::HasAwaiters() const {
    for (const auto& waiter : Waiters) {
        // A torn-down routine clears its handle but leaves its entry in the list, so entries
        // without a handle don't count.
        if (waiter->Awaiting) return true;
    }
    return false;
}

bool TweenCore::Matches(const void* targetOrId) const {
    // Null matches nothing, not even a tween whose target or pointer id is null.
    if (!targetOrId) return false;
    if (Target == targetOrId) return true;
    auto* id = std::get_if<const void*>(&Id);
    return id && *id == targetOrId;
}

bool TweenCore::Matches(int id) const {
    auto* own = std::get_if<int>(&Id);
    return own && *own == id;
}

bool TweenCore::Matches(std::string_view id) const {
    auto* own = std::get_if<std::string>(&Id);
    return own && *own == id;
}

float TweenCore::EaseAt(float t) const {
    // A custom function wins over the named ease, which is why setting a named ease has to clear
    // it.
    if (CustomEase) return CustomEase(t);
    return Evaluate(EaseType == Ease::Unset ? FallbackEase() : EaseType, t, Overshoot, Period);
}

void TweenCore::EnsureStarted(bool ownCallbacks) {
    if (Started) return;
    // Set before Startup and OnStart run, so a callback that leads back here doesn't start the
    // tween twice.
    Started = true;
    Startup();
    if (ownCallbacks && OnStart) OnStart();
}

void TweenCore::Advance(double deltaTime) {
    // Set even while the tween is paused or still in its delay: from the first update on, the
    // delay is fixed and a sequence takes no more items.
    Locked = true;
    if (Killed || !Playing) return;
    if (DelayLeft > 0.0) {
        if (deltaTime < DelayLeft) {
            DelayLeft -= deltaTime;
            return;
        }
        // Time left over from the delay goes into playing: with 0.1 s of delay left and a step of
        // 0.25 s, the tween moves on by 0.15 s.
        deltaTime -= DelayLeft;
        DelayLeft = 0.0;
    }
    GotoElapsed(Elapsed + deltaTime, true, true);
    if (!Killed && Completed) Finish(Outcome::Completed, nullptr, true);
}

// Brings the tween to a time measured from the end of its delay. With a duration of 2 and 3 loops,
// elapsed 5 means loop 2 at position 1; coming from loop 0, the ends of loops 0 and 1 are applied
// first. ownCallbacks covers this tween's callbacks, innerCallbacks those of its content.
void TweenCore::GotoElapsed(double elapsed, bool ownCallbacks, bool innerCallbacks) {
    EnsureStarted(ownCallbacks);
    if (Halted()) return;
    double length = Duration();
    int loops = EffectiveLoops();
    long long targetLoop = LoopIndex;
    double position = 0.0;
    bool reachesEnd = false;
    if (length <= 0.0) {
        // Without a length there is nothing to divide by: finite loops jump straight to the last
        // one and end, while endless loops stay in the current loop and don't complete.
        if (loops >= 0) targetLoop = loops - 1;
        reachesEnd = loops >= 0;
    } else if (loops >= 0 && elapsed >= length * loops) {
        // The end belongs to the last loop at full length, not to the start of a loop after it: 3
        // loops of 2 at elapsed 6 give loop 2, position 2.
        targetLoop = loops - 1;
        position = length;
        reachesEnd = true;
    } else {
        double index = std::floor(std::max(elapsed, 0.0) / length);
        // The cap keeps the conversion from double within the range of long long.
        targetLoop = static_cast<long long>(std::min(index, 1e15));
        position = std::clamp(elapsed - index * length, 0.0, length);
    }

    // Only a nested tween is ever sent back across a loop boundary (its sequence going back).
    if (targetLoop < LoopIndex) Rewind();
    // Has to follow Rewind, which sets Elapsed to zero.
    Elapsed = elapsed;
    // Leaves one boundary to cross, so the loop below still runs once, and with it one
    // OnStepComplete, before the target loop is entered.
    if (targetLoop - LoopIndex > MaxLoopCrossings) LoopIndex = targetLoop - 1;
    while (LoopIndex < targetLoop) {
        // Each loop is played to its full length before the next begins, so content and callbacks
        // near its end aren't skipped by a long step.
        ApplyPosition(LoopIndex, length, innerCallbacks);
        if (Halted()) return;
        if (ownCallbacks && OnStepComplete) OnStepComplete();
        if (Halted()) return;
        ++LoopIndex;
        EnterLoop(LoopIndex);
    }
    ApplyPosition(LoopIndex, position, innerCallbacks);
    if (Halted()) return;
    if (ownCallbacks && OnUpdate) OnUpdate();
    if (Halted()) return;
    if (!reachesEnd) {
        // A nested tween can be moved back from its end; clearing the flag lets it complete again
        // later.
        Completed = false;
        return;
    }
    // A sequence may place a nested tween at its end on several updates in a row; the end
    // callbacks run on the first of them.
    if (Completed) return;
    // Set before the callbacks, so a Kill from inside them is recorded as completed, not canceled.
    Completed = true;
    if (ownCallbacks && OnStepComplete) OnStepComplete();
    if (Halted()) return;
    if (ownCallbacks && OnComplete) OnComplete();
}

void TweenCore::GotoLocal(double local, bool callbacks) {
    double elapsed = local - Delay;
    if (elapsed < 0.0) {
        // Still within the delay and not started: leave it alone, so its start value isn't read
        // too early. One that has started is put back to position 0 instead, as happens when the
        // sequence moves backward.
        if (!Started) return;
        elapsed = 0.0;
    }
    GotoElapsed(elapsed, callbacks, callbacks);
}

// Started stays set, so replaying runs neither Startup nor OnStart again.
void TweenCore::Rewind() {
    LoopIndex = 0;
    Completed = false;
    Elapsed = 0.0;
    RewindContent();
}

void TweenCore::Restart(bool includeDelay) {
    // A nested tween gets its time from its sequence and can't be restarted by itself; an ended
    // one can't be revived.
    if (Killed || Parent) return;
    Rewind();
    if (includeDelay) DelayLeft = Delay;
    Playing = true;
}

// Jumps to the end and finishes the tween. Its own callbacks run either way; withCallbacks decides
// whether those inside a sequence run too.
void TweenCore::Complete(bool withCallbacks) {
    if (Killed || Parent) return;
    Locked = true;
    DelayLeft = 0.0;
    int loops = EffectiveLoops();
    if (loops >= 0) {
        GotoElapsed(Duration() * loops, true, withCallbacks);
    } else {
        // Endless loops end where they stand: at the end of the current loop.
        EnsureStarted(true);
        // OnStart may have killed the tween.
        if (Killed) return;
        ApplyPosition(LoopIndex, Duration(), withCallbacks);
        if (Killed) return;
        Completed = true;
        if (OnComplete) OnComplete();
    }
    if (Killed) return;
    Completed = true;
    Finish(Outcome::Completed, nullptr, true);
}

void TweenCore::Kill(bool complete) {
    if (Killed) return;
    if (Parent) {
        // The sequence skips it from now on; the value stays where it is.
        Killed = true;
        Result = Outcome::Canceled;
        NotifyWaiters();
        return;
    }
    if (complete && !Completed) {
        // Complete ends in Finish by itself, so the outcome is completed and OnComplete runs,
        // while callbacks inside a sequence stay silent.
        Complete(false);
        return;
    }
    Finish(Completed ? Outcome::Completed : Outcome::Canceled, nullptr, true);
}

// The first outcome stands. Killed is set before anything else runs, so a Kill from OnKill returns
// at once, and the outcome and failure are stored before the waiters copy them.
void TweenCore::Finish(Outcome outcome, std::exception_ptr failure, bool runOnKill) {
    if (Killed) return;
    Killed = true;
    Playing = false;
    Result = outcome;
    Failure = std::move(failure);
    FinishNested(outcome);
    NotifyWaiters();
    if (runOnKill && OnKill) OnKill();
}

void TweenCore::NotifyWaiters() {
    // The list is taken out first, so each waiter is notified once and the loop doesn't depend on
    // the member staying unchanged.
    auto waiters = std::move(Waiters);
    Waiters.clear();
    TweenManager* manager = RootManager();
    for (auto& waiter : waiters) {
        // The result is copied into the waiter's own state, which the routine reads when the
        // manager resumes it; nothing is resumed from inside this call.
        waiter->Result = Result;
        waiter->Failure = Failure;
        if (manager && waiter->Awaiting) manager->QueueResume(std::move(waiter));
    }
}

void RegisterWithCurrentManager(const std::shared_ptr<TweenCore>& core) { TweenManager::Current().Register(core); }

void ThrowIfBadDuration(float duration) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(duration >= 0.0f) || std::isinf(duration))
        throw ArgumentOutOfRangeException("duration", "A tween's duration must be a finite number of seconds, 0 or more");
}

// ---- SequenceCore ----------------------------------------------------------------------------

double SequenceCore::Duration() const {
    // Measured anew from the items, because a nested tween's delay or loops can still change after
    // it was inserted. _end adds what no item covers, such as a trailing interval: a tween of 2
    // followed by an interval of 1 gives 3.
    double length = _end;
    for (const auto& item : _items) {
        length = std::max(length, item.Start + (item.Tween ? item.Tween->NestedLength() : 0.0));
    }
    return length;
}

void SequenceCore::ThrowIfLocked() const {
    if (Locked) throw InvalidOperationException("A sequence takes no new items once it has started playing");
    if (Killed) throw InvalidOperationException("A sequence takes no new items once it has ended");
}

// Takes over a tween that is still free. The checks come before the first write, so a refused
// tween is left unchanged.
void SequenceCore::Adopt(const std::shared_ptr<TweenCore>& tween) {
    ThrowIfLocked();
    if (!tween) throw ArgumentNullException("tween");
    // Walks up through the enclosing sequences too, so a sequence can't be put into one of its own
    // descendants and close a cycle of parents.
    for (const TweenCore* up = this; up; up = up->Parent) {
        if (up == tween.get()) throw ArgumentException("A sequence can't contain itself", "tween");
    }
    if (tween->Parent) throw ArgumentException("The tween is already nested in a sequence", "tween");
    if (tween->Killed) throw ArgumentException("An ended tween can't be nested in a sequence", "tween");
    if (tween->Locked) throw ArgumentException("A tween that has started playing can't be nested in a sequence", "tween");
    // Nothing could be placed after a tween without an end, and the sequence would have no length.
    if (tween->EffectiveLoops() < 0) throw ArgumentException("A tween with endless loops can't be nested in a sequence", "tween");
    tween->Parent = this;
    // The manager lets go of it at its next update.
    tween->Manager = nullptr;
}

void SequenceCore::Insert(double time, const std::shared_ptr<TweenCore>& tween) {
    // The negated comparison refuses NaN as well, which would upset the sort in Order.
    if (!(time >= 0.0)) throw ArgumentOutOfRangeException("time", "A time position in a sequence can't be negative");
    Adopt(tween);
    _items.push_back(Item{time, tween, {}});
    _orderDirty = true;
    _lastStart = time;
    _end = std::max(_end, time + tween->NestedLength());
}

void SequenceCore::InsertCallback(double time, std::function<void()> callback) {
    ThrowIfLocked();
    if (!(time >= 0.0)) throw ArgumentOutOfRangeException("time", "A time position in a sequence can't be negative");
    // An item without a tween is a callback. _lastStart is left alone and keeps pointing at the
    // latest tween.
    _items.push_back(Item{time, nullptr, std::move(callback)});
    _orderDirty = true;
    _end = std::max(_end, time);
}

void SequenceCore::AppendInterval(double seconds) {
    ThrowIfLocked();
    // A negative interval pulls the end back, but not below 0. With _end at 3, an interval of -1
    // gives 2, while a tween that runs until 3 still keeps Duration at 3.
    _end = std::max(0.0, _end + seconds);
}

// Moves the items and both marks by the same amount, so gaps and overlaps stay as they were and
// the sorted order remains valid.
void SequenceCore::Shift(double seconds) {
    for (auto& item : _items) item.Start += seconds;
    _end += seconds;
    _lastStart += seconds;
}

void SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
    Adopt(tween);
    // Makes room first: a tween of length 2 sends an item at 1 to 3 and takes 0 to 2 itself. Adopt
    // has to come before this, since it may throw and the items must not have moved by then.
    Shift(tween->NestedLength());
    // Placed at the front so that it also comes first among items that start at 0.
    _items.insert(_items.begin(), Item{0.0, tween, {}});
    _orderDirty = true;
    _lastStart = 0.0;
}

void SequenceCore::PrependInterval(double seconds) {
    ThrowIfLocked();
    // Zero and negative intervals do nothing, as they would push items before time 0.
    if (seconds > 0.0) Shift(seconds);
}

// Item indices by start time, sorted again only after items were added. The stable sort leaves
// items with the same start in list order, so of two tweens on one property the later one writes
// last.
const std::vector<std::size_t>& SequenceCore::Order() {
    if (_orderDirty) {
        _order.resize(_items.size());
        std::iota(_order.begin(), _order.end(), std::size_t{0});
        std::stable_sort(_order.begin(), _order.end(),
                         [this](std::size_t a, std::size_t b) { return _items[a].Start < _items[b].Start; });
        _orderDirty = false;
    }
    return _order;
}

void SequenceCore::ApplyPosition(long long loop, double position, bool callbacks) {
    double length = Duration();
    bool backward = Loop == LoopType::Yoyo && loop % 2 == 1;
    // The return half of a yoyo runs from the end: with length 4, position 1 of an odd loop puts
    // the playhead at 3.
    double playhead = backward ? length - position : position;
    bool linear = !CustomEase && (EaseType == Ease::Unset || EaseType == Ease::Linear);
    // The ease bends the playhead itself, after the mirroring, so the way back retraces the way
    // out. An ease that leaves the range 0 to 1 takes the playhead beyond the ends.
    if (length > 0.0 && !linear) playhead = length * EaseAt(static_cast<float>(playhead / length));
    MovePlayhead(playhead, callbacks);
}

// Forward, items are visited in time order and a callback runs when the playhead passes its
// time; backward (the return half of a yoyo loop) in reverse order. A tween is touched only while
// the playhead's path overlaps its span, so one that the playhead has not reached yet keeps
// whatever value its property has, and reads its start value when reached.
void SequenceCore::MovePlayhead(double to, bool callbacks) {
    double from = _playhead;
    const auto& order = Order();
    if (to >= from) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            Item& item = _items[order[k]];
            if (!item.Tween) {
                // The old position is excluded and the new one included, so a callback at 2 runs
                // on the step from 1.5 to 2 and not again on the step from 2 to 2.5.
                if (callbacks && item.Callback && from < item.Start && item.Start <= to) {
                    item.Callback();
                    if (Halted()) return;
                }
                continue;
            }
            double length = item.Tween->NestedLength();
            if (to < item.Start || from > item.Start + length) continue;
            if (item.Tween->Killed || item.Tween->IsLinkDead()) continue;
            // Capped at the tween's length, so a step that passes it entirely still leaves it at
            // its end value.
            item.Tween->GotoLocal(std::min(to - item.Start, length), callbacks);
            if (Halted()) return;
        }
    } else {
        for (std::size_t k = order.size(); k-- > 0;) {
            Item& item = _items[order[k]];
            if (!item.Tween) {
                // The mirror image of the forward test. A callback exactly at the turning point
                // ran on the way out and isn't repeated when the playhead leaves it.
                if (callbacks && item.Callback && to <= item.Start && item.Start < from) {
                    item.Callback();
                    if (Halted()) return;
                }
                continue;
            }
            double length = item.Tween->NestedLength();
            if (from < item.Start || to > item.Start + length) continue;
            if (item.Tween->Killed || item.Tween->IsLinkDead()) continue;
            // Held at 0 when the playhead jumps back past the start, so the tween lands on its
            // start value.
            item.Tween->GotoLocal(std::clamp(to - item.Start, 0.0, length), callbacks);
            if (Halted()) return;
        }
    }
    _playhead = to;
}

void SequenceCore::EnterLoop(long long) {
    // A yoyo turns round where it stands. Other loop types put the content back, so that the next
    // loop plays forward from the start.
    if (Loop != LoopType::Yoyo) RewindContent();
}

// Latest first, so that where several tweens drive one property the earliest start value wins.
void SequenceCore::RewindContent() {
    const auto& order = Order();
    for (std::size_t k = order.size(); k-- > 0;) {
        Item& item = _items[order[k]];
        // Tweens that haven't started are passed over, as they have no start value to return to.
        if (item.Tween && item.Tween->Started && !item.Tween->Killed && !item.Tween->IsLinkDead()) item.Tween->Rewind();
    }
    // Before 0, so that a callback at time 0 lies ahead of the playhead and runs in the next pass.
    _playhead = -1.0;
}

// Ends what is nested at every depth along with its sequence. Items that were killed earlier keep
// their own outcome, a failure of the sequence reaches the rest as canceled, and their OnKill
// isn't run.
void SequenceCore::FinishNested(Outcome outcome) {
    for (auto& item : _items) {
        if (!item.Tween || item.Tween->Killed) continue;
        auto& nested = *item.Tween;
        nested.Killed = true;
        nested.Playing = false;
        nested.Result = outcome == Outcome::Completed ? Outcome::Completed : Outcome::Canceled;
        nested.FinishNested(outcome);
        nested.NotifyWaiters();
    }
}

// ---- awaiting --------------------------------------------------------------------------------

namespace {

// What a routine awaits until a tween ends. Its WaitState is shared with the core's waiter list,
// so the result can be delivered there and the entry may outlive this object.
class CompletionWait {
public:
    CompletionWait(std::shared_ptr<TweenCore> core, Tasks::CancellationToken token)
        : _core(std::move(core)), _token(std::move(token)), _state(std::make_shared<WaitState>()) {}
    CompletionWait(const CompletionWait&) = delete;
    CompletionWait& operator=(const CompletionWait&) = delete;
    ~CompletionWait() {
        // A routine torn down while it waits leaves nothing behind to resume.
        _state->Awaiting = {};
    }

    // Doesn't suspend when the tween has already ended, nor when the token is already cancelled;
    // in that case the tween is killed here at once.
    bool await_ready() {
        if (_core->Killed) {
            _state->Result = _core->Result;
            _state->Failure = _core->Failure;
            return true;
        }
        if (_token.IsCancellationRequested()) {
            _core->Kill(false);
            _state->Result = Outcome::Canceled;
            return true;
        }
        return false;
    }

    void await_suspend(std::coroutine_handle<> awaiting) {
        _state->Awaiting = awaiting;
        _core->Waiters.push_back(_state);
        // The cancellation callback holds the tween weakly, so a long-lived token doesn't keep an
        // ended tween in memory.
        std::weak_ptr<TweenCore> weak = _core;
        _registration = _token.Register([weak] {
            auto core = weak.lock();
            if (!core || core->Killed) return;
            // Handed to the manager instead of killing here, as this runs inside the call that
            // cancels the token.
            if (auto* manager = core->RootManager()) manager->RequestCancel(core);
        });
    }

    // Returns normally for a completed tween, rethrows the stored exception of a failed one and
    // reports everything else as cancellation.
    void await_resume() {
        _registration.Dispose();
        switch (_state->Result) {
        case Outcome::Completed: return;
        case Outcome::Failed:
            if (_state->Failure) std::rethrow_exception(_state->Failure);
            [[fallthrough]];
        default: throw OperationCanceledException("The tween was killed before it completed");
        }
    }

private:
    std::shared_ptr<TweenCore> _core;
    Tasks::CancellationToken _token;
    std::shared_ptr<WaitState> _state;
    Tasks::CancellationRegistration _registration;
};

Tasks::Task AwaitTween(std::shared_ptr<TweenCore> core, Tasks::CancellationToken token) {
    // Lives in the coroutine's frame, so destroying the frame runs the destructor that clears the
    // handle. The core is held by value and outlasts the wait.
    CompletionWait wait(std::move(core), std::move(token));
    co_await wait;
}

} // namespace

} // namespace Detail

// ---- Tween handle ----------------------------------------------------------------------------

Detail::TweenCore& Tween::Checked() const {
    // Setters throw on an empty handle, whereas queries and controls such as Duration or Pause
    // treat it as nothing to do.
    if (!_core) throw NullReferenceException("The tween handle is empty");
    return *_core;
}

bool Tween::IsActive() const { return _core && !_core->Killed; }

bool Tween::IsPlaying() const {
    if (!_core || _core->Halted()) return false;
    // A nested tween moves only with its root, so both have to be playing.
    return _core->Playing && _core->Root().Playing;
}

// The stored result covers nested tweens that were ended together with a completed sequence
// without reaching their own end.
bool Tween::IsComplete() const { return _core && (_core->Completed || _core->Result == Detail::Outcome::Completed); }

bool Tween::IsStarted() const { return _core && _core->Started; }

float Tween::Duration(bool includeLoops) const {
    if (!_core) return 0.0f;
    return static_cast<float>(includeLoops ? _core->FullDuration() : _core->Duration());
}

float Tween::Elapsed(bool includeLoops) const {
    if (!_core) return 0.0f;
    if (includeLoops) return static_cast<float>(_core->Elapsed);
    double length = _core->Duration();
    // Time within the current loop: elapsed 5 with loops of 2 and loop index 2 gives 1. At the end
    // of the last loop it shows the full 2 instead of falling back to 0.
    double within = _core->Elapsed - static_cast<double>(_core->LoopIndex) * length;
    return static_cast<float>(std::clamp(within, 0.0, length));
}

int Tween::CompletedLoops() const {
    if (!_core) return 0;
    // LoopIndex stays on the last loop at the end, so a completed tween reports its loop count,
    // and at least 1 for an endless one.
    if (_core->Completed || _core->Result == Detail::Outcome::Completed) return std::max(1, _core->EffectiveLoops());
    return static_cast<int>(_core->LoopIndex);
}

float Tween::Delay() const { return _core ? static_cast<float>(_core->Delay) : 0.0f; }

void Tween::Pause() const {
    // Ignored for a nested tween, which goes by the play state of its sequence.
    if (_core && !_core->Parent) _core->Playing = false;
}

void Tween::Play() const {
    if (_core && !_core->Parent && !_core->Killed) _core->Playing = true;
}

void Tween::TogglePause() const {
    if (IsPlaying()) Pause();
    else Play();
}

void Tween::Restart(bool includeDelay) const {
    if (_core) _core->Restart(includeDelay);
}

void Tween::Complete(bool withCallbacks) const {
    if (_core) _core->Complete(withCallbacks);
}

void Tween::Kill(bool complete) const {
    if (_core) _core->Kill(complete);
}

Tasks::Task Tween::AwaitCompletion(Tasks::CancellationToken token) const {
    if (!_core) throw InvalidOperationException("An empty tween handle can't be awaited");
    return Detail::AwaitTween(_core, std::move(token));
}

Tween& Tween::SetEase(Ease ease) { return SetEase(ease, UnsetParameter, UnsetParameter); }

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    auto& core = Checked();
    core.EaseType = ease;
    core.Overshoot = overshootOrAmplitude;
    core.Period = period;
    // Without this, EaseAt would go on using an earlier custom function.
    core.CustomEase = nullptr;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    // The function holds its own copy of the curve, so the caller's may change or go away.
    return SetEase([curve](float t) { return curve.Evaluate(t); });
}

Tween& Tween::SetEaseAlongCurve(const AnimationCurve& curve) {
    // Stretches progress over the curve's own time: with the last key at 2, progress 0.25 reads
    // the curve at 0.5. An empty curve is read at 0 throughout.
    const float length = curve.Length() > 0 ? curve.Keys().back().Time : 0.0f;
    return SetEase([curve, length](float t) { return curve.Evaluate(t * length); });
}

Tween& Tween::SetEase(std::function<float(float)> ease) {
    auto& core = Checked();
    core.CustomEase = std::move(ease);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto& core = Checked();
    // Once the tween has been updated its delay may be partly used up, so a late change is ignored
    // without an error.
    if (core.Locked) return *this;
    core.Delay = std::max(0.0, static_cast<double>(seconds));
    core.DelayLeft = core.Delay;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    auto& core = Checked();
    // The same rule Adopt enforces, repeated here because loops can still be set after nesting.
    if (core.Parent && loops < 0) throw ArgumentException("A tween nested in a sequence can't loop for ever", "loops");
    core.Loops = loops < 0 ? -1 : loops;
    core.Loop = loopType;
    return *this;
}

Tween& Tween::SetId(int id) {
    auto& core = Checked();
    core.Id = id;
    // A plain id has no lifetime, so the tie to an earlier owner must go, or that owner's end
    // would still end the tween.
    core.IdLife = nullptr;
    // Tells the manager that the keys it knows this tween by are different now. A nested tween has
    // no manager to tell.
    if (core.Manager) core.Manager->KeysChanged(core);
    return *this;
}

Tween& Tween::SetId(std::string_view id) {
    auto& core = Checked();
    core.Id = std::string(id);
    core.IdLife = nullptr;
    if (core.Manager) core.Manager->KeysChanged(core);
    return *this;
}

Tween& Tween::SetId(const void* id) {
    auto& core = Checked();
    core.Id = id;
    core.IdLife = nullptr;
    if (core.Manager) core.Manager->KeysChanged(core);
    return *this;
}

Tween& Tween::SetId(const Object* owner) {
    auto& core = Checked();
    core.Id = static_cast<const void*>(owner);
    // Besides serving as the id, the owner's life is watched, so the tween counts as dead once the
    // owner is destroyed.
    core.IdLife = owner ? owner->Life() : nullptr;
    if (core.Manager) core.Manager->KeysChanged(core);
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    auto& core = Checked();
    core.Target = target;
    // A raw pointer brings no lifetime: the tween can be found by it but doesn't end with it.
    core.TargetLife = nullptr;
    if (core.Manager) core.Manager->KeysChanged(core);
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    auto& core = Checked();
    core.Target = target;
    core.TargetLife = target ? target->Life() : nullptr;
    if (core.Manager) core.Manager->KeysChanged(core);
    return *this;
}

Tween& Tween::SetLink(const Object& owner) {
    // Ties the tween to the owner's life without making the owner a key, so Matches doesn't find
    // the tween by it.
    Checked().LinkLife = owner.Life();
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    Checked().Unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetCancellation(Tasks::CancellationToken token) {
    auto& core = Checked();
    // The registration is stored in the core itself, so its callback must not own the core.
    std::weak_ptr<Detail::TweenCore> weak = _core;
    // Like a cancelled await: the kill waits for the next tween update, never runs inside Cancel.
    core.CancellationBinding = std::make_shared<Tasks::CancellationRegistration>(token.Register([weak] {
        auto alive = weak.lock();
        if (!alive || alive->Killed) return;
        if (auto* manager = alive->RootManager()) manager->RequestCancel(alive);
        else alive->Kill(false);
    }));
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    Checked().OnStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    Checked().OnUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    Checked().OnStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    Checked().OnComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    Checked().OnKill = std::move(callback);
    return *this;
}

// ---- Sequence handle -------------------------------------------------------------------------

Sequence Sequence::Create() {
    // Registered as soon as it is made, so an empty sequence already belongs to the current
    // manager; the items have to be added before its first update.
    auto core = std::allocate_shared<Detail::SequenceCore>(PoolAllocator<Detail::SequenceCore>{});
    Detail::RegisterWithCurrentManager(core);
    return Sequence(core);
}

std::shared_ptr<Detail::TweenCore> Sequence::Nested(const Tween& tween) {
    // An empty handle is refused here, before the sequence is changed.
    if (!tween.IsValid()) throw ArgumentNullException("tween");
    return tween.Core();
}

Sequence& Sequence::Append(const Tween& tween) {
    Typed().Append(Nested(tween));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Typed().AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto& core = Typed();
    // Placed at Duration() rather than at _end, so it comes after every item, even one that
    // reaches beyond _end following a negative interval.
    core.InsertCallback(core.Duration(), std::move(callback));
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    Typed().Join(Nested(tween));
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    Typed().Insert(time, Nested(tween));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    Typed().InsertCallback(time, std::move(callback));
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    Typed().Prepend(Nested(tween));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    Typed().PrependInterval(seconds);
    return *this;
}

} // namespace Engine::Tweening
