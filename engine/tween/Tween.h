#pragma once
// Tweens move a value from a start to an end over a duration through an ease; sequences place
// tweens and callbacks on a timeline of their own. Both are driven by the world's TweenManager
// (TweenManager.h); the factories for engine properties are in Shortcuts.h.
//
// Life of a root tween (one that is not nested in a sequence):
// - It is registered with the current world's manager when it is made, and plays from the next
//   tween update on (unless paused): the first update after its delay reads the start value
//   (unless one was forced with From) and every update moves it by that frame's scaled time, or
//   unscaled time after SetUpdate(true).
// - It ends exactly once: completed (it reached its end, or Complete / Kill(true) sent it there),
//   killed, or failed (something it called threw; the failure goes to its awaiters, or to the
//   engine log when nobody awaits it). An ended tween is inactive and is dropped by the manager.
// - A tween tagged with an object (SetTarget, SetId or SetLink with an engine object) is killed
//   quietly, without callbacks, at the first update after that object was destroyed.
// - AwaitCompletion gives a task that ends when the tween completes and fails with
//   OperationCanceledException when it is killed first. Cancelling the await's token kills the
//   tween without completing it; that happens at the next tween update, never from inside the
//   token's Cancel, and the value stays where the tween stopped. Awaiters resume inside the tween
//   update: those of tweens that ended between updates at its start, the others once every tween
//   of that update has moved.
//
// Handles (Tween, Tweener<T>, Sequence) are cheap shared references; copies control one tween.
// Settings return the handle so they chain: DoMove(t, end, 1).SetEase(Ease::OutBack).SetId(this).
#include <algorithm>
#include <cmath>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Color.h"
#include "engine/base/Exceptions.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace Engine::Tweening {

// How a tween with several loops starts each loop after the first: from the start again, back
// from the end, or from where the last loop ended (the change is added once more per loop).
// Sequences treat Incremental as Restart.
enum class LoopType { Restart, Yoyo, Incremental };

// Euler-angle rotations: Fast turns each axis the short way (never more than 180 degrees) and
// ends on the requested angles; FastBeyond360 turns through the plain difference, so an end of
// 720 from 0 makes two full turns and reads back as 720.
enum class RotateMode { Fast, FastBeyond360 };

class TweenManager;

namespace Detail {

enum class Outcome { Pending, Completed, Canceled, Failed };

// One suspended AwaitCompletion: the tween hands its outcome here and the manager resumes it.
struct WaitState {
    std::coroutine_handle<> Awaiting;
    Outcome Result = Outcome::Pending;
    std::exception_ptr Failure;
};

using TweenId = std::variant<std::monostate, int, std::string, const void*>;

class SequenceCore;

// Aligned to a cache line, with what the manager reads of every tween it asks about (target,
// state flags, place in the index) first: a question among thousands of tweens reads one line of
// the tween it finds.
class alignas(64) TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    virtual ~TweenCore() = default;

    const void* Target = nullptr;
    SequenceCore* Parent = nullptr;  // the sequence a nested tween belongs to
    TweenManager* Manager = nullptr; // roots, while their manager lives
    bool Playing = true;
    bool Killed = false; // ended, whatever the outcome
    bool Locked = false; // updated once: it can neither join a sequence nor (as one) take items
    bool Started = false;
    bool Completed = false;
    bool Unscaled = false;
    // Its place in its manager's index (the order kills follow), or NotIndexed.
    static constexpr std::uint64_t NotIndexed = ~0ull;
    std::uint64_t IndexOrder = NotIndexed;
    // Where its manager's index holds it: under its target and under its id, each a link in the
    // list of the tweens under one key. Kept by the manager alone.
    struct IndexLink {
        TweenCore* Next = nullptr;
        TweenCore* Prev = nullptr;
        std::uint64_t Key = 0;
        std::uint8_t Table = 0; // which of the manager's tables; 0 when not indexed
    };
    IndexLink IndexLinks[2];

    // ---- settings
    Ease EaseType = Ease::Unset;
    float Overshoot = UnsetParameter;
    float Period = UnsetParameter;
    std::function<float(float)> CustomEase;
    double Delay = 0.0;
    int Loops = 1;
    LoopType Loop = LoopType::Restart;
    TweenId Id;
    // Engine objects the tween is tagged with; it dies with any of them.
    std::shared_ptr<LifeToken> TargetLife;
    std::shared_ptr<LifeToken> IdLife;
    std::shared_ptr<LifeToken> LinkLife;
    std::function<void()> OnStart;
    std::function<void()> OnUpdate;
    std::function<void()> OnStepComplete;
    std::function<void()> OnComplete;
    std::function<void()> OnKill;
    // Set by SetCancellation: cancelling that token kills the tween; gone with the tween.
    std::shared_ptr<Tasks::CancellationRegistration> CancellationBinding;

    // ---- state
    double DelayLeft = 0.0;
    double Elapsed = 0.0; // delay excluded
    long long LoopIndex = 0;
    Outcome Result = Outcome::Pending;
    std::exception_ptr Failure;
    std::vector<std::shared_ptr<WaitState>> Waiters;

    // One loop, delay excluded.
    virtual double Duration() const = 0;
    // Endless loops are -1; 0 counts as 1.
    int EffectiveLoops() const { return Loops < 0 ? -1 : std::max(1, Loops); }
    // All loops, delay excluded; infinity for endless loops.
    double FullDuration() const;
    // The span a nested tween takes in its sequence: delay and loops.
    double NestedLength() const;
    bool IsLinkDead() const;
    const TweenCore& Root() const;
    TweenManager* RootManager() const;
    // Ended itself, or its sequence has.
    bool Halted() const;
    bool HasAwaiters() const;

    bool Matches(const void* targetOrId) const;
    bool Matches(int id) const;
    bool Matches(std::string_view id) const;

    // Root stepping by one frame's time.
    void Advance(double deltaTime);
    // Puts the tween at `elapsed` seconds after its delay, crossing loops in between.
    void GotoElapsed(double elapsed, bool ownCallbacks, bool innerCallbacks);
    // Nested stepping: `local` counts from the tween's place in its sequence, delay included.
    void GotoLocal(double local, bool callbacks);
    // Back to the start of the first loop, without callbacks.
    void Rewind();

    void Restart(bool includeDelay);
    void Complete(bool withCallbacks);
    void Kill(bool complete);
    // Ends the tween for good and hands the outcome to its awaiters.
    void Finish(Outcome outcome, std::exception_ptr failure, bool runOnKill);

    float EaseAt(float t) const;
    // Ends the tweens nested in this one along with it.
    virtual void FinishNested(Outcome) {}
    // Queues the awaiters for resumption with the outcome.
    void NotifyWaiters();

protected:
    virtual Ease FallbackEase() const { return DefaultEase; }
    virtual void Startup() {}
    virtual void ApplyPosition(long long loop, double position, bool callbacks) = 0;
    // Called when a loop after the first begins.
    virtual void EnterLoop(long long) {}
    virtual void RewindContent() {}
    void EnsureStarted(bool ownCallbacks);
};

// ---- values

template <class T>
struct ValueTraits {
    static constexpr bool Arithmetic = true;
    static T Lerp(const T& from, const T& to, float t) { return t == 1.0f ? to : from + (to - from) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, double factor) { return a * static_cast<float>(factor); }
};

template <>
struct ValueTraits<Engine::Color> {
    using C = Engine::Color;
    static constexpr bool Arithmetic = true;
    static C Lerp(const C& from, const C& to, float t) {
        if (t == 1.0f) return to;
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    static C Add(const C& a, const C& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static C Sub(const C& a, const C& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static C Scale(const C& a, double factor) {
        auto f = static_cast<float>(factor);
        return {a.r * f, a.g * f, a.b * f, a.a * f};
    }
};

// Whole numbers: an eased value between two of them is taken to the nearest, an exact half to
// the even neighbour.
template <>
struct ValueTraits<int> {
    static constexpr bool Arithmetic = true;
    static int Round(double value) {
        double whole = std::floor(value);
        double rest = value - whole;
        if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
        return static_cast<int>(whole);
    }
    static int Lerp(int from, int to, float t) {
        return t == 1.0f ? to : Round(static_cast<double>(from) + static_cast<double>(to - from) * static_cast<double>(t));
    }
    static int Add(int a, int b) { return a + b; }
    static int Sub(int a, int b) { return a - b; }
    static int Scale(int a, double factor) { return Round(static_cast<double>(a) * factor); }
};

// Rotations take the short way between the two orientations; they have no relative or
// incremental form.
template <>
struct ValueTraits<glm::quat> {
    static constexpr bool Arithmetic = false;
    static glm::quat Lerp(const glm::quat& from, const glm::quat& to, float t) {
        return t == 1.0f ? to : glm::normalize(glm::slerp(from, to, t));
    }
};

template <class T>
class TweenerCore final : public TweenCore {
public:
    std::function<T()> Getter;
    std::function<void(const T&)> Setter;
    // Replaces the straight interpolation (the short-way angle turn, for one).
    std::function<T(const T& from, const T& to, float eased)> Interpolate;
    T StartValue{};
    T EndValue{};
    T Change{};
    bool StartForced = false;
    bool Relative = false;
    double Length = 0.0;

    double Duration() const override { return Length; }

    T ValueAt(long long loop, float eased) const {
        T from = StartValue;
        T to = EndValue;
        if constexpr (ValueTraits<T>::Arithmetic) {
            if (Loop == LoopType::Incremental && loop > 0) {
                from = ValueTraits<T>::Add(StartValue, ValueTraits<T>::Scale(Change, static_cast<double>(loop)));
                to = ValueTraits<T>::Add(from, Change);
            }
        }
        return Interpolate ? Interpolate(from, to, eased) : ValueTraits<T>::Lerp(from, to, eased);
    }

protected:
    void Startup() override {
        if (!StartForced) StartValue = Getter();
        if constexpr (ValueTraits<T>::Arithmetic) {
            if (Relative) EndValue = ValueTraits<T>::Add(StartValue, EndValue);
            Change = ValueTraits<T>::Sub(EndValue, StartValue);
        }
    }

    void ApplyPosition(long long loop, double position, bool) override {
        double length = Duration();
        float t = length > 0.0 ? static_cast<float>(std::clamp(position / length, 0.0, 1.0)) : 1.0f;
        if (Loop == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
        Setter(ValueAt(loop, EaseAt(t)));
    }

    void RewindContent() override {
        if (Started) Setter(StartValue);
    }
};

class SequenceCore final : public TweenCore {
public:
    struct Item {
        double Start = 0.0;
        std::shared_ptr<TweenCore> Tween; // none for a callback
        std::function<void()> Callback;
    };

    double Duration() const override;

    void Insert(double time, const std::shared_ptr<TweenCore>& tween);
    void InsertCallback(double time, std::function<void()> callback);
    void Append(const std::shared_ptr<TweenCore>& tween) { Insert(_end, tween); }
    void AppendInterval(double seconds);
    void Join(const std::shared_ptr<TweenCore>& tween) { Insert(_lastStart, tween); }
    void Prepend(const std::shared_ptr<TweenCore>& tween);
    void PrependInterval(double seconds);

    const std::vector<Item>& Items() const { return _items; }

protected:
    Ease FallbackEase() const override { return Ease::Linear; }
    void ApplyPosition(long long loop, double position, bool callbacks) override;
    void EnterLoop(long long loop) override;
    void RewindContent() override;

public:
    void FinishNested(Outcome outcome) override;

private:
    void ThrowIfLocked() const;
    void Adopt(const std::shared_ptr<TweenCore>& tween);
    void Shift(double seconds);
    const std::vector<std::size_t>& Order();
    void MovePlayhead(double to, bool callbacks);

    std::vector<Item> _items; // in the order they were added
    std::vector<std::size_t> _order; // by start time, ties in the order added
    bool _orderDirty = true;
    double _end = 0.0;       // where Append places the next item
    double _lastStart = 0.0; // where Join places it
    double _playhead = -1.0; // -1: before the start, so items and callbacks at 0 are reached
};

// Makes a tween of a value with the current world's manager.
template <class T>
std::shared_ptr<TweenerCore<T>> MakeTweenerCore(std::function<T()> getter, std::function<void(const T&)> setter,
                                                const T& endValue, float duration);
void RegisterWithCurrentManager(const std::shared_ptr<TweenCore>& core);
void ThrowIfBadDuration(float duration);

template <class T>
std::shared_ptr<TweenerCore<T>> MakeTweenerCore(std::function<T()> getter, std::function<void(const T&)> setter,
                                                const T& endValue, float duration) {
    ThrowIfBadDuration(duration);
    if (!getter) throw ArgumentNullException("getter");
    if (!setter) throw ArgumentNullException("setter");
    auto core = std::allocate_shared<TweenerCore<T>>(PoolAllocator<TweenerCore<T>>{});
    core->Getter = std::move(getter);
    core->Setter = std::move(setter);
    core->EndValue = endValue;
    core->Length = duration;
    RegisterWithCurrentManager(core);
    return core;
}

} // namespace Detail

// A handle to any tween or sequence.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<Detail::TweenCore> core) : _core(std::move(core)) {}

    bool IsValid() const { return _core != nullptr; }
    // Not ended yet (a completed tween has ended).
    bool IsActive() const;
    // Active, not paused, and not nested in a paused or ended sequence.
    bool IsPlaying() const;
    bool IsComplete() const;
    // Whether the start values have been read (the delay has passed).
    bool IsStarted() const;
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    float Delay() const;

    // Controls act on root tweens; a nested tween follows its sequence (Kill only makes the
    // sequence skip it from then on).
    void Pause() const;
    void Play() const;
    void TogglePause() const;
    // Back to the start values, playing; the delay runs again unless includeDelay is false.
    void Restart(bool includeDelay = true) const;
    // To the end (the end of the current loop for endless loops), then completes. Callbacks
    // inserted in a sequence run only when asked for; the tween's own OnComplete always does.
    void Complete(bool withCallbacks = false) const;
    void Kill(bool complete = false) const;

    // Ends when the tween completes; fails with OperationCanceledException when it is killed or
    // the token is cancelled first, with the tween's failure when it failed. Build it as a named
    // task before awaiting it.
    Tasks::Task AwaitCompletion(Tasks::CancellationToken token = {}) const;

    // ---- settings; each returns the handle
    // Unset means DefaultEase for tweens and a linear playhead for sequences.
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = UnsetParameter);
    // The curve's value at the normalised time.
    Tween& SetEase(const AnimationCurve& curve);
    // The curve's value at the normalised time times the time of its last key, so a curve
    // authored over any length plays over the whole tween (a curve without keys eases to 0).
    Tween& SetEaseAlongCurve(const AnimationCurve& curve);
    Tween& SetEase(std::function<float(float)> ease);
    // Waits this long before the first loop; nested tweens start that much later in their sequence.
    Tween& SetDelay(float seconds);
    // -1 loops for ever (not allowed for tweens nested in a sequence).
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    Tween& SetId(int id);
    Tween& SetId(std::string_view id);
    Tween& SetId(const char* id) { return SetId(std::string_view(id)); }
    Tween& SetId(const void* id);
    // An engine object as id also ties the tween's life to it.
    Tween& SetId(const Object* owner);
    Tween& SetTarget(const void* target);
    Tween& SetTarget(const Object* target);
    // The tween dies with the object, whatever its id and target.
    Tween& SetLink(const Object& owner);
    // True: moves by unscaled time, ignoring the time scale.
    Tween& SetUpdate(bool unscaledTime);
    // Cancelling the token kills the tween without completing it (at the next tween update, as
    // a cancelled await does), whether anybody awaits it or not. One token per tween: a second
    // call replaces the first.
    Tween& SetCancellation(Tasks::CancellationToken token);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    const std::shared_ptr<Detail::TweenCore>& Core() const { return _core; }
    friend bool operator==(const Tween& a, const Tween& b) { return a._core == b._core; }

protected:
    Detail::TweenCore& Checked() const;

    std::shared_ptr<Detail::TweenCore> _core;
};

// The settings again, returning the derived handle so chains keep their type.
template <class Self>
class TweenSettings : public Tween {
public:
    using Tween::Tween;

    Self& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = UnsetParameter) {
        return Chain(Tween::SetEase(ease, overshootOrAmplitude, period));
    }
    Self& SetEase(const AnimationCurve& curve) { return Chain(Tween::SetEase(curve)); }
    Self& SetEaseAlongCurve(const AnimationCurve& curve) { return Chain(Tween::SetEaseAlongCurve(curve)); }
    Self& SetEase(std::function<float(float)> ease) { return Chain(Tween::SetEase(std::move(ease))); }
    Self& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Self& SetLoops(int loops, LoopType loopType = LoopType::Restart) { return Chain(Tween::SetLoops(loops, loopType)); }
    Self& SetId(int id) { return Chain(Tween::SetId(id)); }
    Self& SetId(std::string_view id) { return Chain(Tween::SetId(id)); }
    Self& SetId(const char* id) { return Chain(Tween::SetId(id)); }
    Self& SetId(const void* id) { return Chain(Tween::SetId(id)); }
    Self& SetId(const Object* owner) { return Chain(Tween::SetId(owner)); }
    Self& SetTarget(const void* target) { return Chain(Tween::SetTarget(target)); }
    Self& SetTarget(const Object* target) { return Chain(Tween::SetTarget(target)); }
    Self& SetLink(const Object& owner) { return Chain(Tween::SetLink(owner)); }
    Self& SetUpdate(bool unscaledTime) { return Chain(Tween::SetUpdate(unscaledTime)); }
    Self& SetCancellation(Tasks::CancellationToken token) { return Chain(Tween::SetCancellation(std::move(token))); }
    Self& OnStart(std::function<void()> callback) { return Chain(Tween::OnStart(std::move(callback))); }
    Self& OnUpdate(std::function<void()> callback) { return Chain(Tween::OnUpdate(std::move(callback))); }
    Self& OnStepComplete(std::function<void()> callback) { return Chain(Tween::OnStepComplete(std::move(callback))); }
    Self& OnComplete(std::function<void()> callback) { return Chain(Tween::OnComplete(std::move(callback))); }
    Self& OnKill(std::function<void()> callback) { return Chain(Tween::OnKill(std::move(callback))); }

private:
    Self& Chain(Tween&) { return static_cast<Self&>(*this); }
};

// A tween of one value of type T.
template <class T>
class Tweener : public TweenSettings<Tweener<T>> {
public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<Detail::TweenerCore<T>> core) : TweenSettings<Tweener<T>>(std::move(core)) {}

    // Runs from this value instead of the one read when the tween starts; applyNow also writes it
    // at once.
    Tweener& From(const T& startValue, bool applyNow = false) {
        auto& core = Typed();
        core.StartValue = startValue;
        core.StartForced = true;
        if (applyNow) core.Setter(startValue);
        return *this;
    }
    // The end value counts from the start value.
    Tweener& SetRelative(bool relative = true) {
        static_assert(Detail::ValueTraits<T>::Arithmetic, "Rotations have no relative form");
        Typed().Relative = relative;
        return *this;
    }
    T StartValue() const { return Typed().StartValue; }
    T EndValue() const { return Typed().EndValue; }

private:
    Detail::TweenerCore<T>& Typed() const { return static_cast<Detail::TweenerCore<T>&>(this->Checked()); }
};

// Tweens and callbacks on a timeline, playing from the next tween update after it was made.
// Items can be added until it first moves; a tween added to it leaves the manager's hands.
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<Detail::SequenceCore> core) : TweenSettings<Sequence>(std::move(core)) {}

    // A new, empty sequence with the current world's manager.
    static Sequence Create();

    // At the end of everything added so far.
    Sequence& Append(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // At the time position of the last tween added.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float time, const Tween& tween);
    // Runs when the playhead reaches the time (also when it passes it within one update).
    Sequence& InsertCallback(float time, std::function<void()> callback);
    // At the start, moving everything else later by the tween's length.
    Sequence& Prepend(const Tween& tween);
    Sequence& PrependInterval(float seconds);

private:
    Detail::SequenceCore& Typed() const { return static_cast<Detail::SequenceCore&>(Checked()); }
    static std::shared_ptr<Detail::TweenCore> Nested(const Tween& tween);
};

} // namespace Engine::Tweening
