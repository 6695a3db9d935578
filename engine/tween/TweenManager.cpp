/*
 * Steps the root tweens of the current world once per update and finds them again by target or id.
 * A new tween waits in _added until an update moves it to _active, where it stays until it has
 * ended or joined a sequence. Cancellations and awaiter resumptions are queued and handled at
 * fixed points of the update, so a token's Cancel never ends a tween on the spot. Three hash
 * tables hold intrusive lists of tweens by pointer, number and name; they own nothing, so a tween
 * must be unlinked before its list entry is dropped.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Engine::Tweening {

namespace {

// One reference shared by all worlds, so it may point at another world's runner; check it with
// Usable before relying on it.
Ref<TweenRunner>& CachedRunner() {
    static Ref<TweenRunner> runner;
    return runner;
}

// The runner counts only while its object sits in the kept scene of the given manager, which rules
// out a runner cached for another world, and while no destruction of it has been requested.
bool Usable(const TweenRunner* runner, SceneManager& scenes) {
    if (!runner) return false;
    const SceneObject& object = runner->GetSceneObject();
    return object.GetScene() == &scenes.KeptScene() && !object.IsDestroyRequested();
}

// Callbacks run from places that can't let a failure through (a cancellation, a kill during the
// update); the failure is written to the engine log like any failure of engine callbacks.
template <class F>
void Contained(F&& action) {
    try {
        action();
    } catch (...) {
        EngineLog::Exception(std::current_exception());
    }
}

} // namespace

// ---- finding the manager ---------------------------------------------------------------------

TweenManager* TweenManager::TryCurrent() {
    SceneManager* scenes = SceneManager::TryCurrent();
    if (!scenes) return nullptr;
    auto& cached = CachedRunner();
    if (Usable(cached.Get(), *scenes)) return &cached->Manager();
    // Another world may have been current in between: look for this world's own runner.
    for (SceneObject* root : scenes->KeptScene().RootObjects()) {
        // A runner already marked for destruction is passed over, so Current makes a fresh one
        // instead of registering tweens with a manager about to go. An object that has the name
        // but no runner component doesn't end the search either.
        if (root->Name() != RunnerObjectName || root->IsDestroyRequested()) continue;
        if (auto* runner = root->GetComponent<TweenRunner>()) {
            cached = Ref<TweenRunner>(runner);
            return &runner->Manager();
        }
    }
    return nullptr;
}

// Creates the runner object when the world has none. Code that only asks or kills goes through
// TryCurrent instead and leaves the scene as it is.
TweenManager& TweenManager::Current() {
    if (auto* manager = TryCurrent()) return *manager;
    SceneManager& scenes = SceneManager::Current();
    SceneObject* object = SceneObject::CreateIn(scenes.KeptScene(), std::string(RunnerObjectName));
    auto* runner = object->AddComponent<TweenRunner>();
    // Replaces whatever the last world left in the cache, so later lookups skip the search through
    // the root objects.
    CachedRunner() = Ref<TweenRunner>(runner);
    return runner->Manager();
}

void TweenRunner::Update() { _manager.Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

// ---- the update ------------------------------------------------------------------------------

TweenManager::~TweenManager() { Shutdown(); }

// The tween is not indexed here. That waits for the first indexed lookup or the next update, by
// which time chained settings have usually given it its target and id.
void TweenManager::Register(const std::shared_ptr<Detail::TweenCore>& core) {
    core->Manager = this;
    _added.push_back(core);
}

void TweenManager::QueueResume(std::shared_ptr<Detail::WaitState> state) { _resumptions.push_back(std::move(state)); }

// The queue holds weak references: a waiting cancellation doesn't keep a tween alive, and one that
// is gone by the next update is skipped.
void TweenManager::RequestCancel(const std::shared_ptr<Detail::TweenCore>& core) { _cancellations.push_back(core); }

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A callback that gets back here during an update returns at once; a nested pass would move
    // tweens twice and compact _active under the running loop.
    if (_updating) return;
    _updating = true;
    // Clears the flag on every way out. If an exception left it set, each later update would
    // return at the top and no tween would move again.
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{_updating};

    // The order matters: cancelled tweens queue their awaiters first, the resumed code may make
    // new tweens, and Adopt then takes those in so they already move in this update.
    ProcessCancellations();
    ResumeWaiters();
    Adopt();
    // Tweens made from here on wait in _added, so indices stay valid.
    std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, so the tween outlives its own step even if a callback drops the last other
        // reference to it.
        std::shared_ptr<Detail::TweenCore> core = _active[i];
        Step(core, deltaTime, unscaledDeltaTime);
    }
    // Compacting comes before the awaiters resume, so the code they run finds the ended tweens
    // already out of _active and the index.
    Compact();
    ResumeWaiters();
}

void TweenManager::ProcessCancellations() {
    // Works on a moved-out list: a cancellation requested by a callback in this pass lands in the
    // emptied member and waits for the next update.
    auto cancellations = std::move(_cancellations);
    _cancellations.clear();
    for (auto& weak : cancellations) {
        auto core = weak.lock();
        if (!core || core->Killed) continue;
        // Each kill is contained on its own, so one throwing callback doesn't keep the remaining
        // cancellations from running.
        Contained([&] { core->Kill(false); });
    }
}

void TweenManager::Adopt() {
    // Must come before the loop, which moves pointers out of _added while indexing reads through
    // them. It also gives every tween its order number in the order it was made.
    IndexPending();
    for (auto& core : _added) {
        // A tween killed or nested before its first update never reaches _active; its links are
        // removed here, while it is still held.
        if (!core->Killed && !core->Parent) _active.push_back(std::move(core));
        else ForgetOrder(*core);
    }
    _added.clear();
    // Counts how much of _added is indexed, so it has to go back to zero together with the list.
    _indexedAdded = 0;
}

void TweenManager::Step(const std::shared_ptr<Detail::TweenCore>& core, float deltaTime, float unscaledDeltaTime) {
    // Earlier tweens in the same pass may have killed this one or put it in a sequence, so both
    // are checked again right before the step.
    if (core->Killed || core->Parent) return;
    if (core->IsLinkDead()) {
        // The false keeps OnKill from running, since the object the callback may refer to is
        // already gone; awaiters still get the cancelled outcome.
        core->Finish(Detail::Outcome::Canceled, nullptr, false);
        return;
    }
    try {
        core->Advance(core->Unscaled ? unscaledDeltaTime : deltaTime);
    } catch (...) {
        // Whether anybody awaits the tween has to be read before Finish, which ends it and hands
        // the outcome out. A tween that a callback killed before the throw counts as undelivered,
        // so its failure goes to the log.
        auto failure = std::current_exception();
        // Whoever awaits the tween gets its failure; nobody else hears of it twice.
        bool delivered = !core->Killed && core->HasAwaiters();
        if (!core->Killed) core->Finish(Detail::Outcome::Failed, failure, false);
        if (!delivered) EngineLog::Exception(failure);
    }
}

void TweenManager::Compact() {
    // The test also unlinks: the index holds raw pointers, so a tween leaves it before the erase
    // can release the last reference.
    auto ended = [this](const std::shared_ptr<Detail::TweenCore>& core) {
        bool gone = core->Killed || core->Parent;
        if (gone) ForgetOrder(*core);
        return gone;
    };
    _active.erase(std::remove_if(_active.begin(), _active.end(), ended), _active.end());
}

void TweenManager::ResumeWaiters() {
    // Resumed code may end further tweens and queue more awaiters, so this repeats until the queue
    // stays empty. Each batch is moved out first because such additions would invalidate an
    // iteration over the member.
    while (!_resumptions.empty()) {
        auto batch = std::move(_resumptions);
        _resumptions.clear();
        for (auto& state : batch) {
            // Taking the handle out of the state means it is resumed once at most; a state whose
            // handle is already empty is skipped.
            auto awaiting = std::exchange(state->Awaiting, {});
            if (awaiting) awaiting.resume();
        }
    }
}

// Ends what is left by setting its state directly: OnKill doesn't run, and awaiters are dropped
// rather than resumed. Handles that outlive the manager then see an inactive tween without a
// manager.
void TweenManager::Shutdown() {
    auto forget = [this](std::vector<std::shared_ptr<Detail::TweenCore>>& list) {
        for (auto& core : list) {
            // The index goes with the lists: a tween that outlives them holds no link into it.
            core->IndexLinks[0] = {};
            core->IndexLinks[1] = {};
            core->IndexOrder = Detail::TweenCore::NotIndexed;
            if (core->Manager != this) continue;
            core->Manager = nullptr;
            if (core->Killed) continue;
            core->Killed = true;
            core->Playing = false;
            core->Result = Detail::Outcome::Canceled;
            core->FinishNested(Detail::Outcome::Canceled);
            core->Waiters.clear();
        }
        list.clear();
    };
    forget(_active);
    forget(_added);
    _cancellations.clear();
    _resumptions.clear();
    _byPointer.Clear();
    _byNumber.Clear();
    _byName.Clear();
    _indexedAdded = 0;
}

// ---- the index -------------------------------------------------------------------------------

std::size_t TweenManager::KeyTable::Home(std::uint64_t key) const {
    // The mask keeps only low bits, so the upper half of the product is folded into them first;
    // otherwise keys that differ in their high bits would crowd together. The mask needs a power
    // of two as table size, which growing from 16 by doubling gives.
    std::uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed ^ (mixed >> 32)) & (_slots.size() - 1);
}

// An empty Head marks a free slot, not the key, so 0 is a valid key. The search ends because at
// least half the slots are free.
TweenManager::KeyTable::Slot* TweenManager::KeyTable::Find(std::uint64_t key) {
    if (_slots.empty()) return nullptr;
    std::size_t mask = _slots.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        Slot& slot = _slots[i];
        if (!slot.Head) return nullptr;
        if (slot.Key == key) return &slot;
    }
}

// A new slot comes back with its Head still empty and the caller must fill it at once, or it reads
// as free although it is counted. Growth example: with 16 slots the ninth key gives 18 > 16 and
// doubles the table to 32.
TweenManager::KeyTable::Slot& TweenManager::KeyTable::FindOrAdd(std::uint64_t key) {
    if (Slot* found = Find(key)) return *found;
    // At most half full, so a probe stays short.
    if ((_used + 1) * 2 > _slots.size()) Resize(std::max<std::size_t>(16, _slots.size() * 2));
    // Taken after a possible resize, which changes the slot count and every home position.
    std::size_t mask = _slots.size() - 1;
    std::size_t i = Home(key);
    while (_slots[i].Head) i = (i + 1) & mask;
    _slots[i].Key = key;
    ++_used;
    return _slots[i];
}

void TweenManager::KeyTable::Erase(Slot& slot) {
    // Linear probing without tombstones: later slots of the run move up into the gap unless
    // their home lies after it.
    std::size_t mask = _slots.size() - 1;
    std::size_t gap = static_cast<std::size_t>(&slot - _slots.data());
    for (std::size_t next = (gap + 1) & mask; _slots[next].Head; next = (next + 1) & mask) {
        std::size_t home = Home(_slots[next].Key);
        // The second form covers a run that wraps past the end. With 16 slots, a gap at 5 and an
        // entry at 6, home 6 stays while home 4 moves down. With the gap at 15 and an entry at 0,
        // home 0 stays and home 15 moves.
        bool stays = gap <= next ? (home > gap && home <= next) : (home > gap || home <= next);
        if (stays) continue;
        _slots[gap] = _slots[next];
        gap = next;
    }
    _slots[gap] = Slot{};
    --_used;
}

// The capacity must be a power of two larger than the number of keys. The new slots are set up
// before any rehashing because Home reads their count; _used stays, as the same keys go back in.
void TweenManager::KeyTable::Resize(std::size_t capacity) {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(capacity, Slot{});
    std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (!slot.Head) continue;
        std::size_t i = Home(slot.Key);
        while (_slots[i].Head) i = (i + 1) & mask;
        _slots[i] = slot;
    }
}

void TweenManager::KeyTable::Clear() {
    _slots = {};
    _used = 0;
}

void TweenManager::KeyTable::ShrinkToFit() {
    if (_used == 0) {
        Clear();
        return;
    }
    // Finds the smallest size that is at most half full: 20 keys need 40 slots, so 16 and 32 are
    // passed and 64 is taken.
    std::size_t capacity = 16;
    while (_used * 2 > capacity) capacity *= 2;
    if (capacity < _slots.size()) Resize(capacity);
}

// Anything that is neither pointer nor number falls to the name table, so an unindexed link has to
// be ruled out by the caller, as Unlink does.
TweenManager::KeyTable& TweenManager::TableOf(std::uint8_t table) const {
    return table == PointerTable ? _byPointer : table == NumberTable ? _byNumber : _byName;
}

// Different names can share a hash and so a list; lookups therefore still compare the name itself
// through Matches.
std::uint64_t TweenManager::NameKey(std::string_view name) { return std::hash<std::string_view>{}(name); }

namespace {

std::uint64_t PointerKey(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }
// Goes through the unsigned 32-bit form, so a negative id keeps a distinct key without sign
// extension: -1 becomes 4294967295.
std::uint64_t NumberKey(int number) { return static_cast<std::uint32_t>(number); }

// A tween is under one key at most once (its id is not listed again under its target), so the
// key tells which of its two links a list runs through.
Detail::TweenCore::IndexLink& LinkUnder(Detail::TweenCore& core, std::uint8_t table, std::uint64_t key) {
    auto& first = core.IndexLinks[0];
    // The second link is returned without a check, so the tween must really be listed under this
    // table and key.
    return first.Table == table && first.Key == key ? first : core.IndexLinks[1];
}

} // namespace

// Puts the tween at the front of its key's list, so lists run from the newest link to the oldest.
// The chosen link must be free, or its old neighbours would keep pointing here.
void TweenManager::Link(Detail::TweenCore& core, int which, std::uint8_t table, std::uint64_t key) const {
    auto& slot = TableOf(table).FindOrAdd(key);
    auto& link = core.IndexLinks[which];
    link = {slot.Head, nullptr, key, table};
    if (slot.Head) LinkUnder(*slot.Head, table, key).Prev = &core;
    slot.Head = &core;
}

void TweenManager::Unlink(Detail::TweenCore& core, int which) const {
    auto& link = core.IndexLinks[which];
    // Makes removal repeatable: a link that was never set or is already removed is left alone.
    if (link.Table == NoTable) return;
    if (link.Next) LinkUnder(*link.Next, link.Table, link.Key).Prev = link.Prev;
    if (link.Prev) {
        LinkUnder(*link.Prev, link.Table, link.Key).Next = link.Next;
    } else {
        auto& table = TableOf(link.Table);
        // A link without a predecessor is the head of its list, so the slot is sure to exist. When
        // it was also the last, the slot is erased, since an empty head in the middle of a run
        // would end later probes too early.
        auto* slot = table.Find(link.Key);
        if (link.Next) slot->Head = link.Next;
        else table.Erase(*slot);
    }
    link = {};
}

void TweenManager::AddToIndex(Detail::TweenCore& core) const {
    // Null never matches; a tween whose id is its target is found once under it.
    if (core.Target) Link(core, 0, PointerTable, PointerKey(core.Target));
    // The comparison with the target keeps a tween from being linked twice under one key, where
    // LinkUnder could no longer tell its two links apart.
    if (auto* pointer = std::get_if<const void*>(&core.Id); pointer && *pointer && *pointer != core.Target) {
        Link(core, 1, PointerTable, PointerKey(*pointer));
    } else if (auto* number = std::get_if<int>(&core.Id)) {
        Link(core, 1, NumberTable, NumberKey(*number));
    } else if (auto* name = std::get_if<std::string>(&core.Id)) {
        Link(core, 1, NameTable, NameKey(*name));
    }
}

void TweenManager::RemoveFromIndex(Detail::TweenCore& core) const {
    Unlink(core, 0);
    Unlink(core, 1);
}

void TweenManager::IndexPending() const {
    // Picks up where the last call stopped, so repeated lookups index each waiting tween once.
    // Order numbers only grow, which places tweens in _active before those still waiting in
    // _added.
    for (; _indexedAdded < _added.size(); ++_indexedAdded) {
        auto& core = *_added[_indexedAdded];
        core.IndexOrder = _nextOrder++;
        AddToIndex(core);
    }
}

void TweenManager::ForgetOrder(Detail::TweenCore& core) {
    RemoveFromIndex(core);
    // From here on KeysChanged ignores the tween, so a later change of its target or id can't link
    // it again.
    core.IndexOrder = Detail::TweenCore::NotIndexed;
}

// Must run after the target or id has changed. Removal uses the key stored in the link and so
// still finds the old list, while adding reads the new values; the order number stays, and with it
// the tween's place among kills.
void TweenManager::KeysChanged(const Detail::TweenCore& core) {
    // Not indexed yet: it will be with the keys it has then.
    if (core.IndexOrder == Detail::TweenCore::NotIndexed) return;
    auto& indexed = const_cast<Detail::TweenCore&>(core);
    RemoveFromIndex(indexed);
    AddToIndex(indexed);
}

template <class Key>
Detail::TweenCore* TweenManager::Listed(const Key& key, ListKey& list) const {
    // Tweens still waiting must be found too, and indexing them can resize a table, so this comes
    // before the slot is looked up.
    IndexPending();
    if constexpr (std::is_same_v<Key, const void*>) {
        list = {PointerTable, PointerKey(key)};
    } else if constexpr (std::is_same_v<Key, int>) {
        list = {NumberTable, NumberKey(key)};
    } else {
        list = {NameTable, NameKey(key)};
    }
    const KeyTable::Slot* slot = TableOf(list.Table).Find(list.Key);
    return slot ? slot->Head : nullptr;
}

// Paused tweens don't count, and nested ones are left to their sequence. The list under a key may
// also hold ended tweens or names with an equal hash, so each entry is tested in full.
template <class Key, class Match>
bool TweenManager::AnyPlaying(const Key& key, const Match& match) const {
    auto playing = [&match](const Detail::TweenCore& core) {
        return !core.Killed && !core.Parent && core.Playing && match(core);
    };
    if (Few()) {
        for (auto* list : {&_active, &_added}) {
            for (const auto& core : *list) {
                if (playing(*core)) return true;
            }
        }
        return false;
    }
    ListKey list;
    for (auto* core = Listed(key, list); core; core = LinkUnder(*core, list.Table, list.Key).Next) {
        if (playing(*core)) return true;
    }
    return false;
}

template <class Key, class Match>
std::vector<std::shared_ptr<Detail::TweenCore>> TweenManager::Candidates(const Key& key, const Match& match) const {
    std::vector<std::shared_ptr<Detail::TweenCore>> result;
    auto live = [&match](const Detail::TweenCore& core) { return !core.Killed && !core.Parent && match(core); };
    if (Few()) {
        // The lists hold the tweens in the index's order.
        for (auto* list : {&_active, &_added}) {
            for (const auto& core : *list) {
                if (live(*core)) result.push_back(core);
            }
        }
        return result;
    }
    ListKey list;
    // Raw pointers are enough while sorting, as no callback runs here. The sort is needed because
    // lists run newest first and a changed key moves a tween to the front.
    std::vector<Detail::TweenCore*> matched;
    for (auto* core = Listed(key, list); core; core = LinkUnder(*core, list.Table, list.Key).Next) {
        if (live(*core)) matched.push_back(core);
    }
    // In the lists' order.
    std::sort(matched.begin(), matched.end(), [](const auto* a, const auto* b) { return a->IndexOrder < b->IndexOrder; });
    result.reserve(matched.size());
    // The result holds strong references, so the tweens stay alive while the caller runs their
    // callbacks.
    for (auto* core : matched) result.push_back(core->shared_from_this());
    return result;
}

template <class Key, class Match>
int TweenManager::KillIndexed(const Key& key, const Match& match, bool complete) {
    // A snapshot: completing runs callbacks, which may make or kill tweens.
    auto matched = Candidates(key, match);
    int count = 0;
    for (auto& core : matched) {
        // Completing an earlier match may already have ended this one. If the first of three
        // matches kills the second in a callback, the second is skipped and the count is 2.
        if (core->Killed) continue;
        core->Kill(complete);
        ++count;
    }
    return count;
}

// ---- queries and kills -----------------------------------------------------------------------

template <class Match>
int TweenManager::KillMatching(const Match& match, bool complete) {
    // A snapshot: completing runs callbacks, which may make or kill tweens.
    std::vector<std::shared_ptr<Detail::TweenCore>> matched;
    // Scans both lists without the index, which only helps when there is a key. Killed tweens stay
    // in the lists until an update or ClearCaches removes them.
    for (auto* list : {&_active, &_added}) {
        for (auto& core : *list) {
            if (!core->Killed && !core->Parent && match(*core)) matched.push_back(core);
        }
    }
    int count = 0;
    for (auto& core : matched) {
        if (core->Killed) continue;
        core->Kill(complete);
        ++count;
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    return KillMatching([](const Detail::TweenCore&) { return true; }, complete);
}

int TweenManager::Kill(const void* targetOrId, bool complete) {
    return KillIndexed(targetOrId, [targetOrId](const Detail::TweenCore& core) { return core.Matches(targetOrId); }, complete);
}

int TweenManager::Kill(int id, bool complete) {
    return KillIndexed(id, [id](const Detail::TweenCore& core) { return core.Matches(id); }, complete);
}

int TweenManager::Kill(std::string_view id, bool complete) {
    return KillIndexed(id, [id](const Detail::TweenCore& core) { return core.Matches(id); }, complete);
}

bool TweenManager::IsTweening(const void* targetOrId) const {
    return AnyPlaying(targetOrId, [targetOrId](const Detail::TweenCore& core) { return core.Matches(targetOrId); });
}

bool TweenManager::IsTweening(int id) const {
    return AnyPlaying(id, [id](const Detail::TweenCore& core) { return core.Matches(id); });
}

bool TweenManager::IsTweening(std::string_view id) const {
    return AnyPlaying(id, [id](const Detail::TweenCore& core) { return core.Matches(id); });
}

// Counts roots that haven't ended, paused ones and those waiting for their first update included;
// a sequence counts as one, whatever it contains.
int TweenManager::ActiveCount() const {
    int count = 0;
    for (auto* list : {&_active, &_added}) {
        for (auto& core : *list) count += !core->Killed && !core->Parent;
    }
    return count;
}

void TweenManager::ClearCaches() {
    // Not during an update, whose loop walks _active by index up to a count taken beforehand. It
    // comes before the tables shrink, as the slots it frees let them get smaller.
    if (!_updating) Compact();
    _byPointer.ShrinkToFit();
    _byNumber.ShrinkToFit();
    _byName.ShrinkToFit();
    // A state without a handle has nobody left to resume, and ResumeWaiters would pass over it
    // anyway.
    auto abandoned = [](const std::shared_ptr<Detail::WaitState>& state) { return !state->Awaiting; };
    _resumptions.erase(std::remove_if(_resumptions.begin(), _resumptions.end(), abandoned), _resumptions.end());
    _active.shrink_to_fit();
    _added.shrink_to_fit();
    _cancellations.shrink_to_fit();
    _resumptions.shrink_to_fit();
}

// ---- the current world's manager -------------------------------------------------------------

int KillAll(bool complete) {
    // Without a manager there is nothing to kill, so the answer is 0 and no runner object is made
    // just to find that out.
    auto* manager = TweenManager::TryCurrent();
    return manager ? manager->KillAll(complete) : 0;
}

int Kill(const void* targetOrId, bool complete) {
    auto* manager = TweenManager::TryCurrent();
    return manager ? manager->Kill(targetOrId, complete) : 0;
}

int Kill(int id, bool complete) {
    auto* manager = TweenManager::TryCurrent();
    return manager ? manager->Kill(id, complete) : 0;
}

int Kill(std::string_view id, bool complete) {
    auto* manager = TweenManager::TryCurrent();
    return manager ? manager->Kill(id, complete) : 0;
}

bool IsTweening(const void* targetOrId) {
    auto* manager = TweenManager::TryCurrent();
    return manager && manager->IsTweening(targetOrId);
}

void ClearCaches() {
    if (auto* manager = TweenManager::TryCurrent()) manager->ClearCaches();
}

} // namespace Engine::Tweening
