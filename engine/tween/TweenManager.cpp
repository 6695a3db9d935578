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

Ref<TweenRunner>& CachedRunner() {
    static Ref<TweenRunner> runner;
    return runner;
}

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
        if (root->Name() != RunnerObjectName || root->IsDestroyRequested()) continue;
        if (auto* runner = root->GetComponent<TweenRunner>()) {
            cached = Ref<TweenRunner>(runner);
            return &runner->Manager();
        }
    }
    return nullptr;
}

TweenManager& TweenManager::Current() {
    if (auto* manager = TryCurrent()) return *manager;
    SceneManager& scenes = SceneManager::Current();
    SceneObject* object = SceneObject::CreateIn(scenes.KeptScene(), std::string(RunnerObjectName));
    auto* runner = object->AddComponent<TweenRunner>();
    CachedRunner() = Ref<TweenRunner>(runner);
    return runner->Manager();
}

void TweenRunner::Update() { _manager.Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

// ---- the update ------------------------------------------------------------------------------

TweenManager::~TweenManager() { Shutdown(); }

void TweenManager::Register(const std::shared_ptr<Detail::TweenCore>& core) {
    core->Manager = this;
    _added.push_back(core);
}

void TweenManager::QueueResume(std::shared_ptr<Detail::WaitState> state) { _resumptions.push_back(std::move(state)); }

void TweenManager::RequestCancel(const std::shared_ptr<Detail::TweenCore>& core) { _cancellations.push_back(core); }

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    if (_updating) return;
    _updating = true;
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{_updating};

    ProcessCancellations();
    ResumeWaiters();
    Adopt();
    // Tweens made from here on wait in _added, so indices stay valid.
    std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Detail::TweenCore> core = _active[i];
        Step(core, deltaTime, unscaledDeltaTime);
    }
    Compact();
    ResumeWaiters();
}

void TweenManager::ProcessCancellations() {
    auto cancellations = std::move(_cancellations);
    _cancellations.clear();
    for (auto& weak : cancellations) {
        auto core = weak.lock();
        if (!core || core->Killed) continue;
        Contained([&] { core->Kill(false); });
    }
}

void TweenManager::Adopt() {
    IndexPending();
    for (auto& core : _added) {
        if (!core->Killed && !core->Parent) _active.push_back(std::move(core));
        else ForgetOrder(*core);
    }
    _added.clear();
    _indexedAdded = 0;
}

void TweenManager::Step(const std::shared_ptr<Detail::TweenCore>& core, float deltaTime, float unscaledDeltaTime) {
    if (core->Killed || core->Parent) return;
    if (core->IsLinkDead()) {
        core->Finish(Detail::Outcome::Canceled, nullptr, false);
        return;
    }
    try {
        core->Advance(core->Unscaled ? unscaledDeltaTime : deltaTime);
    } catch (...) {
        auto failure = std::current_exception();
        // Whoever awaits the tween gets its failure; nobody else hears of it twice.
        bool delivered = !core->Killed && core->HasAwaiters();
        if (!core->Killed) core->Finish(Detail::Outcome::Failed, failure, false);
        if (!delivered) EngineLog::Exception(failure);
    }
}

void TweenManager::Compact() {
    auto ended = [this](const std::shared_ptr<Detail::TweenCore>& core) {
        bool gone = core->Killed || core->Parent;
        if (gone) ForgetOrder(*core);
        return gone;
    };
    _active.erase(std::remove_if(_active.begin(), _active.end(), ended), _active.end());
    // Entries of ended tweens and of keys set anew pile up; start over once they are most.
    if (_entries > 2 * (_active.size() + _added.size()) + 64) RebuildIndex();
}

void TweenManager::ResumeWaiters() {
    while (!_resumptions.empty()) {
        auto batch = std::move(_resumptions);
        _resumptions.clear();
        for (auto& state : batch) {
            auto awaiting = std::exchange(state->Awaiting, {});
            if (awaiting) awaiting.resume();
        }
    }
}

void TweenManager::Shutdown() {
    auto forget = [this](std::vector<std::shared_ptr<Detail::TweenCore>>& list) {
        for (auto& core : list) {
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
    _byPointer.clear();
    _byNumber.clear();
    _byName.clear();
    _indexedAdded = 0;
    _entries = 0;
}

// ---- the index -------------------------------------------------------------------------------

void TweenManager::AddToIndex(const std::shared_ptr<Detail::TweenCore>& core, std::uint64_t order) const {
    IndexEntry entry{order, core};
    // Null never matches; a tween whose id is its target is found once under it.
    if (core->Target) {
        _byPointer[core->Target].push_back(entry);
        ++_entries;
    }
    if (auto* pointer = std::get_if<const void*>(&core->Id); pointer && *pointer && *pointer != core->Target) {
        _byPointer[*pointer].push_back(entry);
        ++_entries;
    } else if (auto* number = std::get_if<int>(&core->Id)) {
        _byNumber[*number].push_back(entry);
        ++_entries;
    } else if (auto* name = std::get_if<std::string>(&core->Id)) {
        _byName[*name].push_back(entry);
        ++_entries;
    }
}

void TweenManager::IndexPending() const {
    for (; _indexedAdded < _added.size(); ++_indexedAdded) {
        const auto& core = _added[_indexedAdded];
        core->IndexOrder = _nextOrder++;
        AddToIndex(core, core->IndexOrder);
    }
}

void TweenManager::RebuildIndex() const {
    _byPointer.clear();
    _byNumber.clear();
    _byName.clear();
    _entries = 0;
    _nextOrder = 0;
    _indexedAdded = 0;
    for (const auto& core : _active) {
        core->IndexOrder = _nextOrder++;
        AddToIndex(core, core->IndexOrder);
    }
    IndexPending();
}

void TweenManager::ForgetOrder(Detail::TweenCore& core) { core.IndexOrder = Detail::TweenCore::NotIndexed; }

void TweenManager::KeysChanged(const Detail::TweenCore& core) {
    // Not indexed yet: it will be with the keys it has then.
    if (core.IndexOrder == Detail::TweenCore::NotIndexed) return;
    // Its entries under the old keys stay behind and no longer match.
    AddToIndex(std::const_pointer_cast<Detail::TweenCore>(core.shared_from_this()), core.IndexOrder);
}

template <class Key>
const std::vector<TweenManager::IndexEntry>* TweenManager::Bucket(const Key& key) const {
    IndexPending();
    if constexpr (std::is_same_v<Key, const void*>) {
        if (auto found = _byPointer.find(key); found != _byPointer.end()) return &found->second;
    } else if constexpr (std::is_same_v<Key, int>) {
        if (auto found = _byNumber.find(key); found != _byNumber.end()) return &found->second;
    } else {
        if (auto found = _byName.find(std::string(key)); found != _byName.end()) return &found->second;
    }
    return nullptr;
}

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
    const auto* bucket = Bucket(key);
    if (!bucket) return false;
    for (const auto& entry : *bucket) {
        if (auto core = entry.Core.lock(); core && playing(*core)) return true;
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
    const auto* bucket = Bucket(key);
    if (!bucket) return result;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Detail::TweenCore>>> matched;
    for (const auto& entry : *bucket) {
        auto core = entry.Core.lock();
        if (!core || !live(*core)) continue;
        matched.emplace_back(entry.Order, std::move(core));
    }
    // In the lists' order, each tween once (keys set anew leave a tween under a key twice).
    std::sort(matched.begin(), matched.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    result.reserve(matched.size());
    for (auto& [order, core] : matched) {
        if (result.empty() || result.back() != core) result.push_back(std::move(core));
    }
    return result;
}

template <class Key, class Match>
int TweenManager::KillIndexed(const Key& key, const Match& match, bool complete) {
    // A snapshot: completing runs callbacks, which may make or kill tweens.
    auto matched = Candidates(key, match);
    int count = 0;
    for (auto& core : matched) {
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

int TweenManager::ActiveCount() const {
    int count = 0;
    for (auto* list : {&_active, &_added}) {
        for (auto& core : *list) count += !core->Killed && !core->Parent;
    }
    return count;
}

void TweenManager::ClearCaches() {
    if (!_updating) Compact();
    auto abandoned = [](const std::shared_ptr<Detail::WaitState>& state) { return !state->Awaiting; };
    _resumptions.erase(std::remove_if(_resumptions.begin(), _resumptions.end(), abandoned), _resumptions.end());
    _active.shrink_to_fit();
    _added.shrink_to_fit();
    _cancellations.shrink_to_fit();
    _resumptions.shrink_to_fit();
}

// ---- the current world's manager -------------------------------------------------------------

int KillAll(bool complete) {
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
