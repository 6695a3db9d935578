/*
 * Builds the visible parts of a level from the definitions and the stored progress, and keeps the
 * counters that go with them. SceneBuildLogic stacks the boxes of the remaining levels into a
 * tower, asks MaterialBuildLogic for one coloured material per box, and fills the baskets with
 * items. BasketsLogic makes one counter per basket from the same current level, so counter and 3D
 * basket share an index when both were built for that level. The build methods read the progress
 * when called and replace earlier results, so they have to run again after a stage or level
 * change.
 */
#include "games/Pendrix/Logic/SceneBuilding.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/lifecycle/DependencyScope.h"
#include "core/rendering/PolygonSorter.h"
#include "engine/base/Exceptions.h"
#include "engine/log/Logger.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/tween/Shortcuts.h"
#include "support/definitions/DefinitionErrors.h"

namespace Games::Pendrix::Logic::SceneBuilding {

using App::Runtime::DependencyInjection::DependencyScope;
using Core::Runtime::ResourceStorage::ResourceManager;
using Engine::Assets::Material;

namespace {
// The quaternion constructor takes w first, so this is the rotation that turns nothing.
const glm::quat Identity(1.0f, 0.0f, 0.0f, 0.0f);

// Position and rotation are written after instantiation, so whatever the template's root carries
// for them is replaced, while its scale is not touched here. Both are relative to the parent,
// which lets the tower be moved as a whole later.
Engine::SceneObject* InstantiateAt(const ResourceManager& resources, const std::string& name, glm::vec3 localPosition,
                                   Engine::SceneObject* parent) {
    auto objectTemplate = resources.LoadResourcePreloaded<Engine::ObjectTemplate>(name);
    auto* object = objectTemplate->Instantiate(parent);
    object->GetTransform().SetLocalPosition(localPosition);
    object->GetTransform().SetLocalRotation(Identity);
    return object;
}

// An object without a mesh renderer keeps its look; no error is raised.
void UseMaterial(Engine::SceneObject& object, const std::shared_ptr<Material>& material) {
    if (auto* renderer = object.GetComponentInChildren<Engine::Render::MeshRenderer>(true)) renderer->SetMaterial(material);
}

// One lid template serves every box: its slab "Lid" is scaled across and along to the box's
// outline, measured from both meshes, so it neither overhangs a small box nor falls short.
void FitLidToBox(Engine::SceneObject& top, Engine::SceneObject& box) {
    auto* lid = top.FindChild("Lid");
    auto* lidFilter = lid ? lid->GetComponent<Engine::Render::MeshFilter>() : nullptr;
    auto* boxFilter = box.GetComponentInChildren<Engine::Render::MeshFilter>(true);
    // If either mesh can't be measured, the lid keeps the scale of its template.
    if (!lidFilter || !lidFilter->SharedMesh() || !boxFilter || !boxFilter->SharedMesh()) return;
    const glm::vec3 lidSize = lidFilter->SharedMesh()->GetBounds().Size();
    const glm::vec3 boxSize = boxFilter->SharedMesh()->GetBounds().Size();
    // Both values are divisors below, so a flat or empty lid mesh is left unscaled.
    if (lidSize.x <= 0.0f || lidSize.z <= 0.0f) return;
    // A box 3 wide over a lid mesh 2 wide gives an x scale of 1.5. The thickness stays at 1.
    lid->GetTransform().SetLocalScale({boxSize.x / lidSize.x, 1.0f, boxSize.z / lidSize.z});
}
} // namespace

// The function-local static looks the id up on the first call and reuses it afterwards, so nothing
// is looked up during program start. The two functions below work the same way.
int MaterialBuildLogic::Smoothness() {
    static const int id = Material::PropertyToId("_Smoothness");
    return id;
}
int MaterialBuildLogic::BaseColor() {
    static const int id = Material::PropertyToId("_BaseColor");
    return id;
}
int MaterialBuildLogic::BaseMap() {
    static const int id = Material::PropertyToId("_BaseMap");
    return id;
}

MaterialBuildLogic::MaterialBuildLogic() { DependencyScope::Game().Inject(*this); }

void MaterialBuildLogic::Inject(Engine::Di::Injector& injector) { _resourceManager = injector.Resolve<ResourceManager>(); }

std::shared_ptr<Material> MaterialBuildLogic::BuildLunchBoxMaterial(Engine::Color color) const {
    // The colour goes into a copy, so boxes of different levels don't recolour each other or the
    // preloaded material.
    auto material = std::make_shared<Material>(*_resourceManager->LoadResourcePreloaded<Material>(LunchBoxMaterialName));
    material->SetColor(BaseColor(), color);
    return material;
}

Engine::Tweening::Tweener<float> MaterialBuildLogic::BuildTweenAlphaToZero(const std::shared_ptr<Material>& material) const {
    Engine::Deref(material.get(), "material");
    const Engine::Color start = material->GetColor(BaseColor());
    // The tween holds the material weakly, so a running fade doesn't keep it alive after its box
    // is gone.
    std::weak_ptr<Material> weak = material;
    return Engine::Tweening::To(
        [weak, start] {
            auto alive = weak.lock();
            // With the material gone, the getter still has to return a number, so it gives the
            // alpha from the start.
            return alive ? alive->GetColor(BaseColor()).a : start.a;
        },
        [weak, start](float alpha) {
            // The whole colour is written on each step from the captured start, so a change of
            // red, green or blue made during the fade is overwritten.
            if (auto alive = weak.lock()) alive->SetColor(BaseColor(), Engine::Color{start.r, start.g, start.b, alpha});
        },
        0.0f, 1.0f);
}

std::vector<std::shared_ptr<Material>> MaterialBuildLogic::BuildItemMaterials(const Engine::Render::MeshRenderer& renderer) const {
    auto itemMaterial = _resourceManager->LoadResourcePreloaded<Material>(ItemMaterialName);
    std::vector<std::shared_ptr<Material>> materials;
    int index = 0;
    for (const auto& source : renderer.Materials()) {
        auto copy = std::make_shared<Material>(*itemMaterial);
        // A material "Skin" in the second slot is named "Item1_Skin"; an empty slot there gives
        // "Item1_".
        copy->Name = "Item" + std::to_string(index) + "_" + (source ? source->Name : std::string());
        // An empty slot still yields a plain copy, which keeps the result in step with the
        // renderer's material slots.
        if (source) {
            copy->SetColor(BaseColor(), source->GetColor(BaseColor()));
            copy->SetTexture(BaseMap(), source->GetTexture(BaseMap()));
            copy->SetFloat(Smoothness(), source->GetFloat(Smoothness()));
        }
        materials.push_back(std::move(copy));
        ++index;
    }
    return materials;
}

SceneBuildLogic::SceneBuildLogic() { DependencyScope::Game().Inject(*this); }

void SceneBuildLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::PendrixSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userState = injector.Resolve<UserState::Controller::UserStateController>();
    _resourceManager = injector.Resolve<ResourceManager>();
    _materialBuildLogic = injector.Resolve<MaterialBuildLogic>();
}

Engine::Color SceneBuildLogic::ParseLevelColor(const Definitions::Stages::LevelDef& level) {
    if (auto color = Engine::Color::TryParseHtml(level.Color)) return *color;
    Engine::Logging::Log::ForContext<SceneBuildLogic>().Warning(
        "The colour {Color} of the lunch box {LunchBox} is no HTML colour; the box is white", level.Color, level.LunchBox);
    return Engine::Color::White();
}

void SceneBuildLogic::BuildStage() {
    if (auto* tower = _lunchBoxTower.Get()) Engine::Destroy(tower);
    _lunchBoxTower = nullptr;
    // Entries refer to objects under the old tower, so they are dropped along with it.
    _lunchBoxes.clear();

    const auto& progress = *_userState->Progress();
    const auto& stage = progress.GetCurrentStage();
    const float h = _defs->LunchBoxes.LunchBoxHeight;
    const int n = static_cast<int>(stage.Levels.size());
    const int stored = progress.Level();

    auto* tower = Engine::SceneObject::Create(TowerName);
    // The tower stays at the origin while it is filled; the last step moves it to the pivot.
    tower->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    _lunchBoxTower = tower;
    // The list has a place for each level of the stage, so a level number can serve directly as
    // its index.
    _lunchBoxes.assign(static_cast<std::size_t>(n), std::nullopt);

    auto* camera = _sceneProvider->Camera();
    // Levels before the stored one get no box. If the stored level is not below n, no box is built
    // at all.
    for (int i = stored; i < n; ++i) {
        const auto& level = stage.Levels[static_cast<std::size_t>(i)];
        const auto& boxDef = _defs->LunchBox(level.LunchBox);
        // The last level lies at the bottom and earlier levels above it. With four levels and a
        // height of 0.5, level 1 sits at 1.0, level 2 at 0.5 and level 3 at 0.
        glm::vec3 position{0.0f, h * static_cast<float>(n - 1 - i), 0.0f};
        auto* box = InstantiateAt(*_resourceManager,
                                 DefinitionsCore::Runtime::RequireResourceName(boxDef.ObjectTemplate, Definitions::DefinitionFile("LunchBoxes"),
                                                                               "LunchBoxes." + level.LunchBox + ".ObjectTemplate"),
                                 position, tower);
        auto* top = InstantiateAt(*_resourceManager, LunchBoxTopName, position, tower);
        FitLidToBox(*top, *box);
        // Sorting needs both a renderer and a camera; without either, the box keeps its polygon
        // order.
        if (auto* renderer = box->GetComponentInChildren<Engine::Render::MeshRenderer>(true); renderer && camera) {
            Core::Runtime::Rendering::PolygonSorter::SortPolygonsToPosition(camera->GetTransform().Position(), *renderer);
        }
        auto material = _materialBuildLogic->BuildLunchBoxMaterial(ParseLevelColor(level));
        UseMaterial(*box, material);
        UseMaterial(*top, material);
        top->SetActive(false);
        // Stored by level number, not appended, because CurrentLunchBox looks the box up by level.
        _lunchBoxes[static_cast<std::size_t>(i)] = LunchBoxesInfo{level.LunchBox, box, top, material};
    }
    // The table's origin lies half a box height below that of the bottom box.
    InstantiateAt(*_resourceManager, LunchBoxTableName, {0.0f, -0.5f * h, 0.0f}, tower);

    glm::vec3 pivot{0.0f};
    if (auto* pivotObject = _sceneProvider->PivotLunchBoxTower()) pivot = pivotObject->GetTransform().Position();
    // Lowers the tower so that the stored level's box lands on the pivot. In the example above
    // with stored level 1, the tower goes down by 0.5 * 2 = 1.0, cancelling the box's local 1.0.
    // Without a pivot object the origin takes its place.
    tower->GetTransform().SetPosition({pivot.x, pivot.y - h * static_cast<float>(n - 1 - stored), pivot.z});
}

// The level is read on each call, so once the progress moves on, the next box is returned without
// a rebuild. The reference points into _lunchBoxes and must not be kept across BuildStage.
const LunchBoxesInfo& SceneBuildLogic::CurrentLunchBox() const {
    auto level = _userState->Progress()->Level();
    // The order matters: a negative level is ruled out before the cast to an unsigned type, and
    // the range before the element is read.
    if (level < 0 || static_cast<std::size_t>(level) >= _lunchBoxes.size() || !_lunchBoxes[static_cast<std::size_t>(level)]) {
        throw Engine::InvalidOperationException("No lunch box is built for level " + std::to_string(level));
    }
    return *_lunchBoxes[static_cast<std::size_t>(level)];
}

void SceneBuildLogic::BuildBaskets() {
    for (auto& basket : _baskets) {
        // A basket whose object is already gone gives null here and is skipped.
        if (auto* root = basket.Root.Get()) Engine::Destroy(&root->GetSceneObject());
    }
    _baskets.clear();

    const auto& level = _userState->Progress()->GetCurrentLevel();
    auto basketTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(
        DefinitionsCore::Runtime::RequireResourceName(_defs->Game.BasketObjectTemplate, Definitions::DefinitionFile("Game"), "BasketObjectTemplate"));
    for (const auto& basketDef : level.Baskets) {
        const auto& item = _defs->Item(basketDef.ItemId);
        auto* object = basketTemplate->Instantiate();
        auto* behaviour = object->GetComponent<Behaviours::BasketBehaviour>();
        if (!behaviour) {
            // The object isn't in _baskets yet, so BuildBaskets could not find it later; it is
            // destroyed before the throw.
            Engine::Destroy(object);
            throw Engine::InvalidOperationException("The basket template " + _defs->Game.BasketObjectTemplate + " has no BasketBehaviour");
        }
        // Has to come before Pivots is read, as the loop below takes one pivot per item.
        behaviour->GeneratePivotItems(item.Size, basketDef.Quantity);
        BasketInfo info;
        info.Root = behaviour;
        const auto& pivots = behaviour->Pivots();
        for (int k = 0; k < basketDef.Quantity; ++k) {
            const auto& templates = item.ObjectTemplates;
            // Checked before the remainder below, which would otherwise divide by zero. A basket
            // with quantity 0 never gets here, so its item may lack templates.
            if (templates.empty()) {
                Engine::Destroy(object);
                throw Engine::ArgumentOutOfRangeException("index", "The item " + basketDef.ItemId + " has no object template");
            }
            // Items take the templates in turn: five items with two templates use 0, 1, 0, 1, 0.
            const auto index = static_cast<std::size_t>(k) % templates.size();
            const auto& name = DefinitionsCore::Runtime::RequireResourceName(
                templates[index], Definitions::DefinitionFile("Items"),
                "Items." + basketDef.ItemId + ".ObjectTemplates[" + std::to_string(index) + "]");
            auto* pivot = pivots[static_cast<std::size_t>(k)].Get();
            auto* itemObject = InstantiateAt(*_resourceManager, name, {0.0f, 0.0f, 0.0f}, pivot);
            info.Items.emplace_back(itemObject);
        }
        // Added only once its items are complete.
        _baskets.push_back(std::move(info));
    }
}

} // namespace Games::Pendrix::Logic::SceneBuilding

namespace Games::Pendrix::Logic::Basket {

using App::Runtime::DependencyInjection::DependencyScope;

// The amount changes before the event fires, so listeners that read Amount see the new value. The
// initial amount stays as it was.
void BasketLogic::NotifyItemTaken() {
    --_amount;
    _onAmountChanged.Invoke();
}

void BasketLogic::NotifyItemReturned() {
    ++_amount;
    _onAmountChanged.Invoke();
}

BasketsLogic::BasketsLogic() { DependencyScope::Game().Inject(*this); }

void BasketsLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userState = injector.Resolve<UserState::Controller::UserStateController>();
}

// Makes new counter objects instead of resetting the old ones, so listeners on the previous
// counters don't carry over and must subscribe to the new ones.
void BasketsLogic::BuildBaskets() {
    _baskets.clear();
    for (const auto& basket : _userState->Progress()->GetCurrentLevel().Baskets) {
        _baskets.push_back(std::make_shared<BasketLogic>(basket.Quantity));
    }
}

} // namespace Games::Pendrix::Logic::Basket
