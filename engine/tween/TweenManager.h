#pragma once
// The tween manager of a world: it keeps the root tweens, moves them once per frame and resumes
// the routines that await them. It lives in a component on a kept scene object of its own
// (RunnerObjectName), made on first use, so each world has one, it survives scene loads, and the
// frame loop drives it as part of the components' regular update. Destroying that object ends
// every tween of the world quietly (no callbacks, no resumed awaiters). Destroy it with Destroy,
// not DestroyImmediate, from code that a tween calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace Engine::Tweening {

class TweenManager {
public:
    // The kept object that runs the tweens; the soft restart keeps it by this name.
    static constexpr std::string_view RunnerObjectName = "-TweenRunner";

    // The current world's manager, made with its runner object when there is none yet.
    static TweenManager& Current();
    // The same without making one; none outside a world or before the first tween.
    static TweenManager* TryCurrent();

    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // One tween update: cancellations requested through awaits' tokens, then every root tween
    // registered before this update moves by its time (scaled or unscaled), then the awaiters of
    // the tweens that ended resume. A tween made during the update first moves in the next one.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Each answers how many root tweens it ended. Completing runs the tweens' OnComplete.
    int KillAll(bool complete = false);
    // Tweens whose target or id is this pointer.
    int Kill(const void* targetOrId, bool complete = false);
    int Kill(int id, bool complete = false);
    int Kill(std::string_view id, bool complete = false);
    int Kill(const char* id, bool complete = false) { return Kill(std::string_view(id), complete); }
    // An active, unpaused root tween has this target or id.
    bool IsTweening(const void* targetOrId) const;
    bool IsTweening(int id) const;
    bool IsTweening(std::string_view id) const;
    bool IsTweening(const char* id) const { return IsTweening(std::string_view(id)); }
    // Active root tweens, paused ones included.
    int ActiveCount() const;
    // Lets go of the memory kept for ended tweens and abandoned awaits.
    void ClearCaches();
    // Below this many root tweens, kills and questions walk the lists instead of the index,
    // which answers sooner among a few. The same answers either way.
    static constexpr std::size_t DefaultWalkBelow = 24;
    void SetWalkBelow(std::size_t count) { _walkBelow = count; }

    // ---- used by tweens
    void Register(const std::shared_ptr<Detail::TweenCore>& core);
    void QueueResume(std::shared_ptr<Detail::WaitState> state);
    void RequestCancel(const std::shared_ptr<Detail::TweenCore>& core);
    // A registered tween's target or id was set anew.
    void KeysChanged(const Detail::TweenCore& core);
    // Ends everything without callbacks and forgets it; awaiters are not resumed.
    void Shutdown();

private:
    template <class Match>
    int KillMatching(const Match& match, bool complete);

    // The tweens by target and by id, so that kills and questions touch only their matches: one
    // open-addressing table per kind of key (pointers, numbers, hashes of names), each slot the
    // head of a list that runs through the tweens under that key (TweenCore::IndexLinks). A
    // tween is indexed at the first read after it was made, when whoever made it has set its
    // keys; it moves when its keys are set anew and leaves when it leaves the lists.
    class KeyTable {
    public:
        struct Slot {
            std::uint64_t Key = 0;
            Detail::TweenCore* Head = nullptr; // none: the slot is free
        };
        Slot* Find(std::uint64_t key);
        const Slot* Find(std::uint64_t key) const { return const_cast<KeyTable*>(this)->Find(key); }
        Slot& FindOrAdd(std::uint64_t key);
        void Erase(Slot& slot);
        void Clear();
        void ShrinkToFit();
        bool Empty() const { return _used == 0; }

    private:
        std::size_t Home(std::uint64_t key) const;
        void Resize(std::size_t capacity);

        std::vector<Slot> _slots;
        std::size_t _used = 0;
    };
    enum Table : std::uint8_t { NoTable = 0, PointerTable = 1, NumberTable = 2, NameTable = 3 };
    KeyTable& TableOf(std::uint8_t table) const;
    static std::uint64_t NameKey(std::string_view name);
    void IndexPending() const;
    void AddToIndex(Detail::TweenCore& core) const;
    void Link(Detail::TweenCore& core, int which, std::uint8_t table, std::uint64_t key) const;
    void Unlink(Detail::TweenCore& core, int which) const;
    void RemoveFromIndex(Detail::TweenCore& core) const;
    void ForgetOrder(Detail::TweenCore& core);
    bool Few() const { return _active.size() + _added.size() < _walkBelow; }
    struct ListKey {
        std::uint8_t Table = NoTable;
        std::uint64_t Key = 0;
    };
    // The first of the tweens listed under the key.
    template <class Key>
    Detail::TweenCore* Listed(const Key& key, ListKey& list) const;
    template <class Key, class Match>
    bool AnyPlaying(const Key& key, const Match& match) const;
    template <class Key, class Match>
    std::vector<std::shared_ptr<Detail::TweenCore>> Candidates(const Key& key, const Match& match) const;
    template <class Key, class Match>
    int KillIndexed(const Key& key, const Match& match, bool complete);
    void ProcessCancellations();
    void Adopt();
    void Step(const std::shared_ptr<Detail::TweenCore>& core, float deltaTime, float unscaledDeltaTime);
    void Compact();
    void ResumeWaiters();

    std::vector<std::shared_ptr<Detail::TweenCore>> _active;
    std::vector<std::shared_ptr<Detail::TweenCore>> _added;
    std::vector<std::weak_ptr<Detail::TweenCore>> _cancellations;
    std::vector<std::shared_ptr<Detail::WaitState>> _resumptions;
    bool _updating = false;
    std::size_t _walkBelow = DefaultWalkBelow;

    mutable KeyTable _byPointer;
    mutable KeyTable _byNumber;
    mutable KeyTable _byName;
    mutable std::size_t _indexedAdded = 0; // the leading part of _added that is indexed
    mutable std::uint64_t _nextOrder = 0;
};

// The component of the runner object.
class TweenRunner final : public Component {
public:
    TweenManager& Manager() { return _manager; }
    void Update() override;
    void OnDestroy() override { _manager.Shutdown(); }

private:
    TweenManager _manager;
};

// The current world's manager, when it has one: a world without tweens has nothing to kill.
int KillAll(bool complete = false);
int Kill(const void* targetOrId, bool complete = false);
int Kill(int id, bool complete = false);
int Kill(std::string_view id, bool complete = false);
inline int Kill(const char* id, bool complete = false) { return Kill(std::string_view(id), complete); }
bool IsTweening(const void* targetOrId);
void ClearCaches();

} // namespace Engine::Tweening

GAMEHOST_TYPE_NAME(Engine::Tweening::TweenRunner, "Engine.Tweening.TweenRunner", "Engine");
