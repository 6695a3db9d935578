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
    for (auto& core : _added) {
        if (!core->Killed && !core->Parent) _active.push_back(std::move(core));
    }
    _added.clear();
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
    auto ended = [](const std::shared_ptr<Detail::TweenCore>& core) { return core->Killed || core->Parent; };
    _active.erase(std::remove_if(_active.begin(), _active.end(), ended), _active.end());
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

template <class Match>
bool TweenManager::AnyPlaying(const Match& match) const {
    for (auto* list : {&_active, &_added}) {
        for (auto& core : *list) {
            if (!core->Killed && !core->Parent && core->Playing && match(*core)) return true;
        }
    }
    return false;
}

int TweenManager::KillAll(bool complete) {
    return KillMatching([](const Detail::TweenCore&) { return true; }, complete);
}

int TweenManager::Kill(const void* targetOrId, bool complete) {
    return KillMatching([targetOrId](const Detail::TweenCore& core) { return core.Matches(targetOrId); }, complete);
}

int TweenManager::Kill(int id, bool complete) {
    return KillMatching([id](const Detail::TweenCore& core) { return core.Matches(id); }, complete);
}

int TweenManager::Kill(std::string_view id, bool complete) {
    return KillMatching([id](const Detail::TweenCore& core) { return core.Matches(id); }, complete);
}

bool TweenManager::IsTweening(const void* targetOrId) const {
    return AnyPlaying([targetOrId](const Detail::TweenCore& core) { return core.Matches(targetOrId); });
}

bool TweenManager::IsTweening(int id) const {
    return AnyPlaying([id](const Detail::TweenCore& core) { return core.Matches(id); });
}

bool TweenManager::IsTweening(std::string_view id) const {
    return AnyPlaying([id](const Detail::TweenCore& core) { return core.Matches(id); });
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
