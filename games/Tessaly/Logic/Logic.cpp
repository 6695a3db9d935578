/*
 * Runs the odd-item game from the filling of the shelves to the tap that ends a level. The
 * managers resolve one another in their constructors: the changer needs the builder, and the
 * selector and the explosion need both, so ModuleTraits::CreateManagers makes them in that order.
 * LevelChangingLogic::Initialize has the levels built up front. From then on a tap is tested
 * against the current level's LevelItems, and a find swaps two objects, raises an event and
 * schedules ChangeLevel. The index held by LevelChangingLogic is the shared state by which the
 * selector and the explosion choose their level.
 */
#include "games/Tessaly/Logic/Logic.h"

#include <cmath>
#include <string>

#include "core/helpers/ListExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/FrameLoop.h"
#include "engine/log/EngineLog.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ObjectTemplate.h"

namespace Games::Tessaly::Logic {

using App::Runtime::DependencyInjection::DependencyScope;

namespace {

// The reference points into the definitions' map, so it must not outlive the holder. An unknown
// key throws instead of yielding an empty template name.
const Definitions::ItemDef& ItemOf(const Definitions::DefinitionsHolder& defs, const std::string& key) {
    auto found = defs.Items.Items.find(key);
    if (found == defs.Items.Items.end())
        throw Engine::KeyNotFoundException("The given key '" + key + "' was not present in Items.");
    return found->second;
}

// The finite test is needed because infinity would pass size > 0. NaN is refused as well, and so
// is ItemDef's default of 0.
bool IsPositiveSize(float size) { return std::isfinite(size) && size > 0.0f; }

} // namespace

// Reads the references afresh on each call and keeps nulls in the list, so index i still means
// place i after a copy is destroyed.
std::vector<Engine::SceneObject*> LevelItems::Items() const {
    std::vector<Engine::SceneObject*> items;
    items.reserve(_items.size());
    for (const auto& item : _items) items.push_back(item.Get());
    return items;
}

// ---- SceneBuildLogic -------------------------------------------------------------------------

SceneBuildLogic::SceneBuildLogic() {
    // Inject must come first: it sets _defs, whose level count sizes the table on the next line.
    DependencyScope::Game().Inject(*this);
    _levelItems.resize(_defs->Levels.Levels.size());
}

void SceneBuildLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::TessalySceneProvider>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

// The pointer leads into _levelItems, which is not resized after the constructor, so it holds
// until that level is built again.
const LevelItems* SceneBuildLogic::Level(int level) const {
    if (level < 0 || level >= LevelCount()) return nullptr;
    const auto& built = _levelItems[static_cast<std::size_t>(level)];
    return built ? &*built : nullptr;
}

void SceneBuildLogic::BuildLevel(int level) {
    if (level < 0 || level >= LevelCount())
        throw Engine::ArgumentOutOfRangeException("level", "Level " + std::to_string(level) + " is not one of the " +
                                                               std::to_string(LevelCount()) + " levels");
    const auto& levelDef = _defs->Levels.Levels[static_cast<std::size_t>(level)];
    const auto& mainItem = ItemOf(*_defs, levelDef.MainItem);
    const auto& wrongItem = ItemOf(*_defs, levelDef.WrongItem);
    // Only the main item's size is tested, because the pivots are laid out from it alone; the odd
    // item takes the place it is given.
    if (!IsPositiveSize(mainItem.ItemSizeX) || !IsPositiveSize(mainItem.ItemSizeZ))
        throw Engine::InvalidOperationException("The item " + levelDef.MainItem + " needs a positive ItemSizeX and ItemSizeZ to fill shelves");
    auto* levelBehaviour = _sceneProvider->LevelBehaviour(level);
    if (!levelBehaviour) throw Engine::InvalidOperationException("The scene has no level " + std::to_string(level));

    std::vector<Engine::Transform*> places;
    std::vector<Engine::Transform*> additional;
    for (auto* shelf : levelBehaviour->Shelfs()) {
        if (!shelf) continue;
        shelf->BuildPivots(mainItem.ItemSizeX, mainItem.ItemSizeZ);
        places.insert(places.end(), shelf->MainPivots().begin(), shelf->MainPivots().end());
        additional.insert(additional.end(), shelf->AdditionalPivots().begin(), shelf->AdditionalPivots().end());
    }
    // Only the main places are shuffled and the additional ones are appended afterwards, which
    // keeps the latter from being drawn for the odd item. With 6 main and 4 additional places the
    // odd item gets one of the 6, and 10 copies are made.
    Core::Runtime::Helpers::Shuffle(places);
    places.insert(places.end(), additional.begin(), additional.end());
    if (places.empty()) throw Engine::InvalidOperationException("The shelves of level " + std::to_string(level) + " have no place for an item");

    auto wrongTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(wrongItem.ObjectTemplate);
    auto mainTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(mainItem.ObjectTemplate);
    auto* wrong = wrongTemplate->Instantiate(&places.front()->GetSceneObject());
    wrong->GetTransform().SetLocalEulerAngles({0.0f, levelDef.WrongAngle, 0.0f});
    std::vector<Engine::SceneObject*> copies;
    copies.reserve(places.size());
    for (auto* place : places) copies.push_back(mainTemplate->Instantiate(&place->GetSceneObject()));
    // The copy on the odd item's place waits hidden, so that a find can fill the gap at once
    // without instantiating anything.
    copies.front()->SetActive(false);
    _levelItems[static_cast<std::size_t>(level)].emplace(wrong, std::move(copies));
}

// ---- LevelChangingLogic ----------------------------------------------------------------------

LevelChangingLogic::LevelChangingLogic() { DependencyScope::Game().Inject(*this); }

void LevelChangingLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::TessalySceneProvider>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// Builds but does not show: no event is raised for level 0, and its camera keeps the priority it
// has.
void LevelChangingLogic::Initialize() {
    for (int level = 0; level < static_cast<int>(_defs->Levels.Levels.size()); ++level) _sceneBuildLogic->BuildLevel(level);
}

// With 3 levels, a call at level 2 finds 2 + 1 >= 3 and returns before ShowLevel, so listeners
// hear nothing.
void LevelChangingLogic::ChangeLevel() {
    if (_currentLevel + 1 >= static_cast<std::int32_t>(_defs->Levels.Levels.size())) return;
    ShowLevel(_currentLevel + 1);
}

void LevelChangingLogic::CheatChangeLevel(std::int32_t level) {
    const auto count = static_cast<std::int32_t>(_defs->Levels.Levels.size());
    if (level < 0 || level >= count) {
        Engine::EngineLog::Error("ChangeLevel: there is no level " + std::to_string(level) + "; the levels are 0 to " +
                                 std::to_string(count - 1));
        return;
    }
    ShowLevel(level);
}

// Common end of ChangeLevel and CheatChangeLevel, which have checked the range. The index is set
// before the event so that a listener reading CurrentLevel gets the new one. A missing level or
// camera skips only the priority.
void LevelChangingLogic::ShowLevel(std::int32_t level) {
    _currentLevel = level;
    if (auto* behaviour = _sceneProvider->LevelBehaviour(level)) {
        // Stepping from level 1 to level 2 gives the new camera 200 while the former one keeps its
        // 100.
        if (auto* camera = behaviour->Camera()) camera->Priority = level * PriorityStep;
    }
    _onLevelChanged.Invoke();
}

// ---- ItemSelectingLogic ----------------------------------------------------------------------

ItemSelectingLogic::ItemSelectingLogic() { DependencyScope::Game().Inject(*this); }

void ItemSelectingLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::TessalySceneProvider>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _levelChangingLogic = injector.Resolve<LevelChangingLogic>();
}

void ItemSelectingLogic::Initialize() {
    _subscribeAggregator->ListenFingerDown(SubscribeAggregator::FingerHandler(this, &ItemSelectingLogic::HandleFingerDown));
}

void ItemSelectingLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
}

// A touch that began over the GUI, or a ray that hits nothing, leaves the streak and the reactions
// as they are; only a hit is judged.
void ItemSelectingLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    if (finger.StartedOverGui) return;
    auto* camera = _sceneProvider->Camera();
    if (!camera) return;
    glm::vec2 screenSize{static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    auto ray = camera->ScreenPointToRay(finger.ScreenPosition, screenSize);
    const int hitCount = Engine::Physics::RaycastNonAlloc(ray, _hits, Engine::Physics::Infinity, Engine::Physics::DefaultRaycastLayers);
    if (hitCount <= 0) return;

    if (!IsWrongItemHit(hitCount)) {
        _consecutiveSelections = 0;
        _onNormalItemSelected.Invoke();
        return;
    }
    // Needs no null test: IsWrongItemHit returns true only when the level is built and its odd
    // item exists. Items() has a front because BuildLevel refuses a level without places.
    const auto* level = _sceneBuildLogic->Level(_levelChangingLogic->CurrentLevel());
    level->WrongItem()->SetActive(false);
    if (auto* stand = level->Items().front()) stand->SetActive(true);
    // Raised before the increment, so the first find sends 0 and the second in a row sends 1;
    // ScreenTessaly picks its good reaction by that number.
    _onWrongItemSelected.Invoke(_consecutiveSelections);
    ++_consecutiveSelections;
    // The delay of 1000 ms keeps the reaction in view, since the level change brings back the
    // default one. The lambda holds its own shared_ptr and so does not depend on this object.
    _taskAggregator->LaunchAfterDelay([levelChanging = _levelChangingLogic] { levelChanging->ChangeLevel(); }, LevelChangeDelay);
}

// The odd item counts at any position among the hits, even behind another collider. Once hidden it
// fails the active test, so a second tap cannot find it again and schedule another change.
bool ItemSelectingLogic::IsWrongItemHit(int hitCount) const {
    const auto* level = _sceneBuildLogic->Level(_levelChangingLogic->CurrentLevel());
    auto* wrong = level ? level->WrongItem() : nullptr;
    if (!wrong || !wrong->ActiveInHierarchy()) return false;
    // The odd item's colliders and those of its active children.
    auto colliders = wrong->GetComponentsInChildren<Engine::Collider>(false);
    // Entries past hitCount may stem from an earlier ray, so the loop must stop there; MaxHits
    // keeps the index inside the array.
    for (int i = 0; i < hitCount && i < MaxHits; ++i) {
        auto* collider = _hits[static_cast<std::size_t>(i)].GetCollider();
        if (!collider) continue;
        for (auto* own : colliders)
            if (own == collider) return true;
    }
    return false;
}

// ---- HotkeyExplosionLogic --------------------------------------------------------------------

HotkeyExplosionLogic::HotkeyExplosionLogic() { DependencyScope::Game().Inject(*this); }

void HotkeyExplosionLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _levelChangingLogic = injector.Resolve<LevelChangingLogic>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _sceneProvider = injector.Resolve<SceneProvider::TessalySceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// The task holds a bare this, so it must not run once this object is gone.
void HotkeyExplosionLogic::Initialize() { _taskAggregator->LaunchEachFrame([this] { HandleCheckKey(); }); }

void HotkeyExplosionLogic::Terminate() { _taskAggregator->Terminate(); }

void HotkeyExplosionLogic::HandleCheckKey() {
    if (Engine::Input::CurrentKeyboard().GetKeyDown(Engine::Input::KeyCode::Q)) Explode();
}

void HotkeyExplosionLogic::Explode() {
    const int current = _levelChangingLogic->CurrentLevel();
    const auto* level = _sceneBuildLogic->Level(current);
    auto* behaviour = _sceneProvider->LevelBehaviour(current);
    if (!level || !behaviour) return;
    const glm::vec3 centre = behaviour->GetTransform().Position();
    auto items = level->Items();
    // Items() already includes copy 0, hidden or not, so a level of 10 places gives 11 entries
    // here.
    items.push_back(level->WrongItem());
    for (auto* item : items) {
        if (!item) continue;
        auto* body = item->GetComponent<Engine::Rigidbody>();
        // A body added here stays on the item, so the next blast reuses it and does not set the
        // mass again.
        if (!body) {
            body = item->AddComponent<Engine::Rigidbody>();
            body->SetMass(AddedMass);
        }
        body->AddExplosionForce(_defs->Game.ExplosionForce, centre, _defs->Game.ExplosionRadius);
    }
}

} // namespace Games::Tessaly::Logic
