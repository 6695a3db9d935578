/*
 * Builds in code the screens, faces, toppings, pictures and 3D scene of a drink-making game and
 * registers them with the asset catalogue. RegisterContent at the end is the only way in: it hands
 * over builder functions keyed by address, and a template builder fills the root object it is
 * given. Small helpers make the meshes, materials, texts and images that the builders combine.
 * Where a component needs the parts, the builder passes them on through SetTemplateFields. The
 * glass constants tie wall, floor, drink and cream together, so changing one can shift several of
 * them.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/fluids/StableFluids.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "games/Tralvek/TralvekModule.h"
#include "support/volumes/VolumeCubeBehaviour.h"

namespace Games::Tralvek::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::MeshBuilder;
using Generated::ResourceMap;
using NodwickAnimations::AnimationType;
using NodwickAnimations::EaseWrapper;
using NodwickAnimations::StartValueType;
using NodwickAnimations::TweenAnimation;
using NodwickAnimations::TweenData;
using Skeleton::Names::ContentAddress;

// The glass: its wall rises from the table (y 0) to its rim, widening; the drink's rings start
// just above the glass's floor.
constexpr float RimHeight = 2.7f;
constexpr float FloorHeight = 0.1f;
// The visible floor ends at 0.1 and the drink starts at 0.12; surfaces at the same height would
// share a plane and flicker.
constexpr float DrinkBottom = 0.12f;
constexpr float BottomRadius = 0.78f;
constexpr float TopRadius = 1.0f;
constexpr int WallSegments = 32;

// Inner radius at height y, on a straight line from floor to rim: 0.78 at 0, 0.89 at 1.35, 1.0 at
// 2.7. Nothing clamps y, so a height above the rim gives a radius above 1.0.
float WallRadius(float y) { return BottomRadius + (TopRadius - BottomRadius) * (y / RimHeight); }

SceneObject* AddMesh(SceneObject& parent, const std::string& name, std::shared_ptr<Engine::Render::Mesh> mesh,
                     std::shared_ptr<Engine::Assets::Material> material = nullptr) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    auto* renderer = object->AddComponent<Engine::Render::MeshRenderer>();
    if (material) renderer->SetMaterial(std::move(material));
    return object;
}

// Makes a new material on each call, even for a repeated name, so recolouring one object leaves
// the others alone. The two BottleGlass parts, for instance, hold separate materials.
std::shared_ptr<Engine::Assets::Material> MakeMaterial(std::string name, Color color) {
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = std::move(name);
    material->MainColor = color;
    return material;
}

std::shared_ptr<Engine::Render::Mesh> BoxMesh(glm::vec3 centre, glm::vec3 size, Color color) {
    MeshBuilder builder;
    builder.Box(centre, size, color);
    return builder.Build("Box");
}

std::shared_ptr<Engine::Render::Mesh> CylinderMesh(glm::vec3 bottom, float radius, float height, Color color, int segments = 20) {
    MeshBuilder builder;
    builder.Cylinder(bottom, radius, height, color, segments);
    return builder.Build("Cylinder");
}

// The glass's wall between two heights, widening with height; faces turned half a segment so a
// ray from the axis along x meets the middle of a face.
std::shared_ptr<Engine::Render::Mesh> WallMesh(float bottom, float top, float thickness, Color color) {
    MeshBuilder builder;
    const float step = 2.0f * std::numbers::pi_v<float> / WallSegments;
    for (int i = 0; i < WallSegments; ++i) {
        // With 32 segments a step is 11.25 degrees, so the first face runs from 5.625 to 16.875
        // and the last from 354.375 to 365.625, centred on the x axis.
        const float a0 = step * (static_cast<float>(i) + 0.5f), a1 = a0 + step;
        const glm::vec3 d0{std::cos(a0), 0.0f, std::sin(a0)}, d1{std::cos(a1), 0.0f, std::sin(a1)};
        // Thickness pushes the wall outward from WallRadius. The visible glass uses 0.04 and the
        // collider 0, so pieces meet the inner surface and not the outside of the glass.
        const float rb = WallRadius(bottom) + thickness, rt = WallRadius(top) + thickness;
        builder.Quad(d0 * rb + glm::vec3(0, bottom, 0), d1 * rb + glm::vec3(0, bottom, 0), d1 * rt + glm::vec3(0, top, 0),
                     d0 * rt + glm::vec3(0, top, 0), color);
    }
    return builder.Build("GlassWall");
}

// Builds one scale tween for a chain. The start value is applied when the tween itself starts, so
// two pulses can share a target: the later one waits out its delay without forcing its own start
// scale on the object early.
TweenData Pulse(SceneObject* target, float delay, float duration, float from, float to) {
    return TweenData()
        .SetTarget(target)
        .SetDelay(delay)
        .SetDuration(duration)
        .SetAnimationType(AnimationType::TransformScale)
        .SetStartValueType(StartValueType::ApplyOnTweenStart)
        .SetStartValue(from)
        .SetEndValue(to)
        .SetEase(EaseWrapper::OutQuad);
}

Engine::Ui::Text* AddText(SceneObject& parent, const char* name, std::string text, int fontSize, glm::vec2 min, glm::vec2 max,
                          Color color = Color::White()) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    return label;
}

// Takes no rays unless asked. The callers that ask are the hold-to-pour area, which must feel the
// finger, and the two dialog backgrounds, which cover the screen and keep touches from what lies
// behind.
Engine::Ui::Image* AddImage(SceneObject& parent, const char* name, Color color, glm::vec2 min, glm::vec2 max, bool raycast = false) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* image = object->AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

// ---- animated toppings -----------------------------------------------------------------------

std::shared_ptr<const Engine::Animation::AnimatorController> DropController() {
    // One controller is built on first use and then shared by the toppings. It is handed out as
    // const, so no topping can alter it for the rest.
    static const auto controller = [] {
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "ToppingDrop";
        // A single state with no transitions: the animator has nowhere else to go, and
        // ToppingDropBehaviour reads only the state's progress. Half way through the 1.2, at 0.6,
        // three quarters of the fall is done.
        made->AddLayer("Base").AddState({.Name = "Drop", .Length = 1.2f});
        made->Validate();
        return made;
    }();
    return controller;
}

// A topping that comes down from above into the glass and stays.
void BuildTopping(SceneObject& root, std::shared_ptr<Engine::Render::Mesh> mesh, std::string materialName, Color color) {
    // The drop behaviour overwrites the model's local position in each late update, so the model
    // is a child and the root's own position stays free for whoever places the topping. The fall
    // starts 2.0 above the root.
    auto* model = AddMesh(root, "Model", std::move(mesh), MakeMaterial(std::move(materialName), color));
    auto* animator = root.AddComponent<Engine::Animation::Animator>(DropController());
    root.AddComponent<Behaviours::ToppingDropBehaviour>()->SetTemplateFields(animator, model, 2.0f);
}

std::shared_ptr<Engine::Render::Mesh> StickMesh() {
    MeshBuilder builder;
    builder.Cylinder({0.35f, -0.9f, 0.1f}, 0.05f, 2.2f, Color::FromBytes(150, 96, 56), 10);
    return builder.Build("Stick");
}

std::shared_ptr<Engine::Render::Mesh> ConeMesh() {
    MeshBuilder builder;
    builder.Cone({-0.3f, -0.3f, 0.0f}, 0.3f, 0.8f, Color::FromBytes(222, 170, 96), 16);
    // The ball's lowest point is 0.6 - 0.3 = 0.3, while the cone reaches -0.3 + 0.8 = 0.5, so the
    // two overlap and no gap shows.
    builder.Ball({-0.3f, 0.6f, 0.0f}, 0.3f, Color::FromBytes(250, 226, 236), 8, 12);
    return builder.Build("Cone");
}

std::shared_ptr<Engine::Render::Mesh> DecorMesh() {
    MeshBuilder builder;
    builder.Cylinder({-0.45f, -0.2f, -0.1f}, 0.03f, 1.4f, Color::FromBytes(240, 240, 240), 8);
    builder.Cone({-0.45f, 1.2f, -0.1f}, 0.5f, 0.25f, Color::FromBytes(240, 90, 140), 12);
    return builder.Build("Decor");
}

// ---- bottle ----------------------------------------------------------------------------------

std::shared_ptr<const Engine::Animation::AnimatorController> BottleController() {
    static const auto controller = [] {
        using Engine::Animation::AnimatorTransition;
        using Events = Behaviours::LiquidAnimationEventsProvider;
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "Bottle";
        auto& layer = made->AddLayer("Base");
        // BottlePoseBehaviour compares the names Open, Pouring and Close as text, so renaming one
        // here alone would leave the bottle upright in that state. Idle has no case there because
        // upright is the default.
        layer.AddState({.Name = "Idle", .Length = 1.0f, .Loop = true});
        layer.AddState({.Name = "Open", .Length = 0.5f, .Events = {{0.6f, Events::PourLightStartedEvent}}});
        layer.AddState({.Name = "Pouring", .Length = 1.0f, .Loop = true, .Events = {{0.0f, Events::PourHeavyStartedEvent}}});
        // The stop event sits at the very start of Close, so the stream is cut as the bottle
        // begins to right itself, not once it is upright again.
        layer.AddState({.Name = "Close", .Length = 0.4f, .Events = {{0.0f, Events::PourStoppedEvent}}});
        // Open can be reached from Close as well as Idle, for a new press while the bottle is
        // righting. Close can be reached from Open as well as Pouring, so letting go before the
        // tilt is complete still ends the pour. A full hold runs Idle, Open, Pouring, Close, Idle.
        for (const char* from : {"Idle", "Close"}) layer.AddTransition(AnimatorTransition{.From = from, .To = "Open", .Trigger = "Open"});
        for (const char* from : {"Open", "Pouring"}) layer.AddTransition(AnimatorTransition{.From = from, .To = "Close", .Trigger = "Close"});
        // These two have no trigger: reaching the state's end, exit time 1.0, moves the bottle on.
        layer.AddTransition(AnimatorTransition{.From = "Open", .To = "Pouring", .ExitTime = 1.0f});
        layer.AddTransition(AnimatorTransition{.From = "Close", .To = "Idle", .ExitTime = 1.0f});
        made->Validate();
        return made;
    }();
    return controller;
}

// ---- views -----------------------------------------------------------------------------------

void BuildFace(SceneObject& root, Color color, const char* mouth) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetSizeDelta({200.0f, 200.0f});
    auto* disc = root.AddComponent<Engine::Ui::Image>();
    disc->SetColor(color);
    disc->SetRaycastTarget(false);
    AddText(root, "Mouth", mouth, 72, {0.0f, 0.0f}, {1.0f, 1.0f}, Color::FromBytes(40, 30, 30));
    root.AddComponent<App::Runtime::Ui::Widgets::WidgetEmpty>();
}

void BuildIngredientBasket(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetSizeDelta({190.0f, 230.0f});
    // The card at the root is the surface for the button. The strip, picture and label on it are
    // made with rays off, so a touch on them lands on the card.
    auto* back = root.AddComponent<Engine::Ui::Image>();
    back->SetColor(Color::FromBytes(250, 244, 232, 235));
    auto* button = root.AddComponent<Engine::Ui::Button>();
    auto* selected = AddImage(root, "ImageSelected", Color::FromBytes(255, 196, 40), {0.0f, 0.0f}, {1.0f, 0.06f});
    auto* picture = AddImage(root, "ImageColor", Color::White(), {0.12f, 0.32f}, {0.88f, 0.92f});
    auto* label = AddText(root, "LabelIngredientName", "", 36, {0.0f, 0.07f}, {1.0f, 0.3f}, Color::FromBytes(60, 40, 40));
    root.AddComponent<Ui::Widgets::WidgetIngredient>()->SetTemplateFields(button, picture, selected, label);
}

// Gives back two things: the box as the result and its text through the reference. The label is a
// child of the box, so hiding the box hides the text too.
SceneObject* AddHint(SceneObject& screen, const char* name, glm::vec2 min, glm::vec2 max, Engine::Ui::Text*& label) {
    auto* box = AddImage(screen, name, Color(0.1f, 0.1f, 0.16f, 0.75f), min, max);
    label = AddText(box->GetSceneObject(), "Label", "", 44, {0.02f, 0.0f}, {0.98f, 1.0f});
    return &box->GetSceneObject();
}

void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();

    // Anchors are fractions of the screen. From the bottom up: pour area 0.03 to 0.13, baskets
    // 0.17 to 0.31, lower hint 0.33 to 0.4, upper hint 0.74 to 0.81, example and face 0.83 to
    // 0.97. The band from 0.4 to 0.74 stays free for the scene behind.
    auto* exampleFrame = AddImage(root, "Example", Color(1.0f, 1.0f, 1.0f, 0.8f), {0.03f, 0.83f}, {0.27f, 0.97f});
    auto* example = AddImage(exampleFrame->GetSceneObject(), "ImageExample", Color::White(), {0.08f, 0.08f}, {0.92f, 0.92f});

    auto* reactionsObject = Engine::Ui::CreateUiObject("WidgetReactions", &root);
    Engine::Ui::RectOf(*reactionsObject).Stretch({0.73f, 0.83f}, {0.97f, 0.97f});
    auto* pivot = Engine::Ui::CreateUiObject("PivotFace", reactionsObject);
    Engine::Ui::RectOf(*pivot).Stretch();
    auto* reactionsAnimator = reactionsObject->AddComponent<NodwickAnimations::NodwickAnimator>();
    // Grows the face from 0.6 to 1.15, then settles it at 1.0, taking 0.3 in all. The second pulse
    // must begin at the first one's end time and end value, or the scale would jump.
    reactionsAnimator->AddAnimation(TweenAnimation("Pop").Add(Pulse(pivot, 0.0f, 0.15f, 0.6f, 1.15f)).Add(Pulse(pivot, 0.15f, 0.15f, 1.15f, 1.0f)));
    auto* reactions = reactionsObject->AddComponent<Ui::Widgets::WidgetReactions>();
    reactions->SetTemplateFields(pivot, reactionsAnimator);

    Engine::Ui::Text* label1 = nullptr;
    Engine::Ui::Text* label2 = nullptr;
    auto* hint1 = AddHint(root, "HintType1", {0.08f, 0.74f}, {0.92f, 0.81f}, label1);
    auto* hint2 = AddHint(root, "HintType2", {0.08f, 0.33f}, {0.92f, 0.4f}, label2);

    auto* rotatorObject = Engine::Ui::CreateUiObject("WidgetIngredientsRotator", &root);
    Engine::Ui::RectOf(*rotatorObject).Stretch({0.02f, 0.17f}, {0.98f, 0.31f});
    auto* container = Engine::Ui::CreateUiObject("ContainerBaskets", rotatorObject);
    Engine::Ui::RectOf(*container).Stretch();
    auto* row = container->AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    row->Spacing = 24.0f;
    row->SetChildAlignment(Engine::Ui::ChildAlignment::MiddleCenter);
    auto* rotator = rotatorObject->AddComponent<Ui::Widgets::WidgetIngredientsRotator>();
    rotator->SetTemplateFields(container);

    auto* pourImage = AddImage(root, "WidgetIngredientOpen", Color::FromBytes(236, 84, 120), {0.3f, 0.03f}, {0.7f, 0.13f}, true);
    AddText(pourImage->GetSceneObject(), "Label", "Hold to pour", 52, {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* pour = pourImage->GetSceneObject().AddComponent<Ui::Widgets::WidgetIngredientOpen>();

    // The braces fill the fields by position. The two hints have the same type, and so do the two
    // labels, so swapping one pair would still compile and match a text with the wrong box.
    root.AddComponent<Ui::Screen::ScreenTralvek>()->SetTemplateFields(
        {example, rotator, hint1, label1, hint2, label2, reactions, pour});
}

void BuildSelector(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    AddImage(root, "Background", Color(0.08f, 0.06f, 0.12f, 0.8f), {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    AddText(root, "Title", "Choose a drink", 84, {0.05f, 0.7f}, {0.95f, 0.8f});
    auto* container = Engine::Ui::CreateUiObject("ContainerButtons", &root);
    Engine::Ui::RectOf(*container).Stretch({0.2f, 0.3f}, {0.8f, 0.68f});
    auto* column = container->AddComponent<Engine::Ui::VerticalLayoutGroup>();
    column->Spacing = 32.0f;
    column->SetChildAlignment(Engine::Ui::ChildAlignment::UpperCenter);
    root.AddComponent<Ui::Dialogs::DialogTralvekSelector>()->SetTemplateFields(container);
}

void BuildWinDialog(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    AddImage(root, "Background", Color(0.0f, 0.0f, 0.0f, 0.55f), {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    auto* panel = AddImage(root, "Panel", Color::FromBytes(255, 246, 234), {0.1f, 0.3f}, {0.9f, 0.72f});
    auto& panelObject = panel->GetSceneObject();
    AddText(panelObject, "Title", "Your drink is ready!", 64, {0.0f, 0.8f}, {1.0f, 0.97f}, Color::FromBytes(120, 40, 70));
    auto* image = AddImage(panelObject, "ImageWin", Color::White(), {0.06f, 0.12f}, {0.52f, 0.76f});
    auto* pivot = Engine::Ui::CreateUiObject("PivotFace", &panelObject);
    Engine::Ui::RectOf(*pivot).Stretch({0.58f, 0.25f}, {0.94f, 0.65f});
    // The animator sits on the root but scales only the panel, so the dark background keeps
    // covering the whole screen while the panel pops in.
    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // The panel grows from 0.3 to 1.05 in 0.3, with OutBack replacing the ease that Pulse set,
    // then returns to 1.0 in 0.15, so it settles at 0.45. Taking the name from the dialog's own
    // constant keeps the two in step.
    animator->AddAnimation(TweenAnimation(Ui::Dialogs::DialogTralvekWin::ShowSequence)
                               .Add(Pulse(&panelObject, 0.0f, 0.3f, 0.3f, 1.05f).SetEase(EaseWrapper::OutBack))
                               .Add(Pulse(&panelObject, 0.3f, 0.15f, 1.05f, 1.0f)));
    root.AddComponent<Ui::Dialogs::DialogTralvekWin>()->SetTemplateFields(animator, pivot, image);
}

// ---- the scene -------------------------------------------------------------------------------

void BuildScene(Engine::Scene& scene) {
    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    cameraObject->GetTransform().SetPosition({0.0f, 2.6f, -8.0f});
    // Aiming depends on where the camera stands, so the position is set first. The target height
    // 1.3 is close to the middle of the glass, 2.7 / 2 = 1.35.
    cameraObject->GetTransform().LookAt({0.0f, 1.3f, 0.0f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(250, 214, 196);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({40.0f, -30.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    auto* table = SceneObject::CreateIn(scene, "Table");
    table->AddComponent<Engine::Render::MeshFilter>(BoxMesh({0.0f, -0.15f, 0.0f}, {9.0f, 0.3f, 5.0f}, Color::FromBytes(170, 120, 84)));
    table->AddComponent<Engine::Render::MeshRenderer>();

    // The glass: a see-through wall, a floor, and the colliders that hold what falls in (and
    // that CalculateRadiuses measures).
    auto* glass = SceneObject::CreateIn(scene, "Glass");
    AddMesh(*glass, "GlassWall", WallMesh(0.0f, RimHeight, 0.04f, Color::FromBytes(214, 236, 250)),
            MakeMaterial("GlassSeeThrough", Color(0.85f, 0.93f, 1.0f, 0.28f)));
    // The extra 0.04 equals the wall's thickness, so the floor's edge reaches the outside of the
    // wall's foot at 0.78 + 0.04 = 0.82.
    auto* floor = AddMesh(*glass, "GlassFloor", CylinderMesh({0.0f, 0.0f, 0.0f}, BottomRadius + 0.04f, FloorHeight, Color::FromBytes(214, 236, 250)),
                          MakeMaterial("GlassFloor", Color(0.85f, 0.93f, 1.0f, 0.5f)));
    // A square that fits inside the round wall: its side is 0.78 * 1.4 = 1.092, so a corner lies
    // 0.546 * 1.414 = 0.772 from the axis, just within 0.78. Raising the centre by half the height
    // puts the top at 0.1, level with the visible floor.
    floor->AddComponent<Engine::BoxCollider>(glm::vec3(BottomRadius * 1.4f, FloorHeight, BottomRadius * 1.4f),
                                             glm::vec3(0.0f, FloorHeight * 0.5f, 0.0f));
    auto* inside = SceneObject::Create("GlassInside", glass);
    inside->AddComponent<Engine::MeshCollider>(WallMesh(0.0f, RimHeight, 0.0f, Color::White()));

    auto* drink = SceneObject::CreateIn(scene, "TralvekMesh");
    drink->GetTransform().SetPosition({0.0f, DrinkBottom, 0.0f});
    // The drink starts without a mesh. Its filter and renderer go into the provider's fields
    // below, so that a mesh can be set later.
    auto* drinkFilter = drink->AddComponent<Engine::Render::MeshFilter>();
    auto* drinkRenderer = drink->AddComponent<Engine::Render::MeshRenderer>();
    drinkRenderer->SetMaterial(MakeMaterial("TralvekDrink", Color::White()));

    // The bottle tips toward the glass about its base; the stream falls straight down from its
    // neck into the glass.
    auto* bottle = SceneObject::CreateIn(scene, "Bottle");
    // The neck's mouth is 1.35 up the bottle. At the full tilt of 115 degrees it comes to x 1.25 -
    // 1.35 * 0.906 = 0.03 and y 3.0 - 1.35 * 0.423 = 2.43. The stream stands at x 0.03 with its
    // top at 0.12 + 2.3 = 2.42, so a change to the bottle's place, its length or PourAngle means
    // moving the stream too.
    bottle->GetTransform().SetPosition({1.25f, 3.0f, 0.0f});
    AddMesh(*bottle, "BottleBody", CylinderMesh({0.0f, 0.0f, 0.0f}, 0.28f, 1.0f, Color::White()),
            MakeMaterial("BottleGlass", Color::FromBytes(120, 170, 120)));
    AddMesh(*bottle, "BottleNeck", CylinderMesh({0.0f, 1.0f, 0.0f}, 0.1f, 0.35f, Color::White()),
            MakeMaterial("BottleGlass", Color::FromBytes(120, 170, 120)));
    // Slightly wider than the body, 0.295 against 0.28, so the label shows outside it instead of
    // sharing its surface. Having its own material, it can be tinted without the bottle.
    auto* label = AddMesh(*bottle, "LiquidLabel", CylinderMesh({0.0f, 0.3f, 0.0f}, 0.295f, 0.4f, Color::White()),
                          MakeMaterial("LiquidLabel", Color::White()));
    auto* bottleAnimator = bottle->AddComponent<Engine::Animation::Animator>(BottleController());
    auto* events = bottle->AddComponent<Behaviours::LiquidAnimationEventsProvider>();
    events->SetTemplateFields(bottleAnimator);
    // The stream is a scene object of its own, not a child of the bottle, so it stays vertical
    // while the bottle tilts.
    auto* stream = SceneObject::CreateIn(scene, "PouringLiquid");
    auto* streamMesh = AddMesh(*stream, "Stream", CylinderMesh({0.03f, DrinkBottom, 0.0f}, 0.05f, 2.3f, Color::White(), 10),
                               MakeMaterial("PouringLiquid", Color::White()));
    stream->SetActive(false);
    bottle->AddComponent<Behaviours::BottlePoseBehaviour>()->SetTemplateFields(bottleAnimator, events, stream);

    auto* bulk = SceneObject::CreateIn(scene, "VolumeBulkProduct");
    bulk->GetTransform().SetPosition({0.0f, 3.3f, 0.0f});
    auto* volume = bulk->AddComponent<Volumes::Runtime::Behaviours::VolumeCubeBehaviour>();
    volume->SetRanges(0.9f, 0.2f, 0.9f);

    auto* creamObject = SceneObject::CreateIn(scene, "CreamPath");
    creamObject->GetTransform().SetPosition({0.0f, DrinkBottom + 2.55f, 0.0f});
    auto* cream = creamObject->AddComponent<Engine::Splines::Spline>();
    cream->AppendControlPoint({0.0f, 0.0f, 0.0f});
    auto* tubeObject = SceneObject::CreateIn(scene, "CreamMesh");
    // Path and tube share one position, so a point relative to one object is the same relative to
    // the other. Move one and the other must follow. Both start at 0.12 + 2.55 = 2.67, just under
    // the rim.
    tubeObject->GetTransform().SetPosition(creamObject->GetTransform().Position());
    auto* tube = tubeObject->AddComponent<Engine::Splines::SplineTube>();
    tube->Path = cream;
    // With automatic rebuilding off, code that adds points to the path must also ask for the new
    // mesh.
    tube->AutoRebuild = false;
    tube->Def.Radius = 0.12f;
    tube->Def.Sides = 10;
    tube->Def.SegmentsPerSpan = 2;
    if (auto* tubeRenderer = tubeObject->GetComponent<Engine::Render::MeshRenderer>())
        tubeRenderer->SetMaterial(MakeMaterial("Cream", Color::FromBytes(255, 250, 240)));

    auto* pivot = SceneObject::CreateIn(scene, "PivotAnimation");
    // This is 0.12 + 1.2 = 1.32 up. A topping whose root is put here falls from 3.32 to this
    // height, and the stick, which reaches 0.9 below its origin, ends with its foot at 0.42, above
    // the drink's bottom.
    pivot->GetTransform().SetPosition({0.0f, DrinkBottom + 1.2f, 0.0f});

    // The provider comes last because its fields point at objects built above.
    SceneProvider::TralvekSceneProvider::Fields fields;
    fields.Camera = camera;
    fields.VolumeBehaviour = volume;
    fields.MeshFilterTralvek = drinkFilter;
    fields.MeshRendererTralvek = drinkRenderer;
    auto simple = std::make_shared<Engine::Fluids::BlitMaterial>(Engine::Fluids::SimpleColorBlitShader());
    simple->Name = "SimpleColor";
    fields.MaterialSimpleColor = simple;
    fields.ComputeShaderStableFluid = Engine::Fluids::CreateStableFluidsShader();
    fields.ShaderStableFluid = Engine::Fluids::StableFluidBlitShader();
    auto restore = std::make_shared<Engine::Fluids::BlitMaterial>(Engine::Fluids::RestoreBlitShader());
    restore->Name = "Restore";
    fields.MaterialRestore = restore;
    fields.AnimatorsPouring = {bottleAnimator};
    fields.RendererPouringLiquid = streamMesh->GetComponent<Engine::Render::MeshRenderer>();
    fields.LiquidAnimationEventsProvider = events;
    fields.MeshRendererLiquidLabel = label->GetComponent<Engine::Render::MeshRenderer>();
    fields.CreamPath = cream;
    fields.CreamPathGenerator = tube;
    fields.PivotAnimation = &pivot->GetTransform();
    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    holder->AddComponent<SceneProvider::TralvekSceneProvider>()->SetTemplateFields(fields);
}

} // namespace

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Tralvek_ObjectsLabel};
    const std::vector<std::string> sprites{ResourceMap::Tralvek_SpritesLabel};
    auto address = [&id](std::string_view name) { return ContentAddress(id, name); };

    catalogue.RegisterTemplate(address(ResourceMap::ScreenTralvek), objects, &BuildScreen);
    catalogue.RegisterTemplate(address(ResourceMap::DialogTralvekSelector), objects, &BuildSelector);
    catalogue.RegisterTemplate(address(ResourceMap::DialogTralvekWin), objects, &BuildWinDialog);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetIngredient), objects, &BuildIngredientBasket);

    struct Face {
        const char* Name;
        Color Tint;
        const char* Mouth;
    };
    const Face faces[] = {
        {ResourceMap::WidgetFaceDisgust01, Color::FromBytes(170, 210, 110), "X("},  {ResourceMap::WidgetFaceHappy01, Color::FromBytes(255, 210, 70), ":)"},
        {ResourceMap::WidgetFaceHappy05, Color::FromBytes(255, 200, 60), ":D"},    {ResourceMap::WidgetFaceHeart01, Color::FromBytes(255, 120, 150), "<3"},
        {ResourceMap::WidgetFaceSad01, Color::FromBytes(150, 190, 240), ":("},     {ResourceMap::WidgetFaceScream, Color::FromBytes(250, 170, 90), ":O"},
        {ResourceMap::WidgetFaceSmile01, Color::FromBytes(255, 216, 90), ":]"},    {ResourceMap::WidgetFaceSmile02, Color::FromBytes(255, 222, 110), "^^"},
        {ResourceMap::WidgetFaceSunglasses, Color::FromBytes(250, 200, 50), "B)"}, {ResourceMap::WidgetFaceSurprise06, Color::FromBytes(255, 190, 80), "o_o"},
        {ResourceMap::WidgetFaceWink, Color::FromBytes(255, 206, 70), ";)"},
    };
    // The face is captured by value: the array is local and gone once this function returns, while
    // the catalogue may run the builder later. The copied Mouth pointer stays valid because it
    // points at a string literal.
    for (const auto& face : faces)
        catalogue.RegisterTemplate(address(face.Name), objects, [face](SceneObject& root) { BuildFace(root, face.Tint, face.Mouth); });

    catalogue.RegisterTemplate(address(ResourceMap::IceBulkProduct), objects, [](SceneObject& root) {
        AddMesh(root, "Cube", BoxMesh(glm::vec3(0.0f), glm::vec3(0.26f), Color::White()), MakeMaterial("Ice", Color(0.86f, 0.95f, 1.0f, 0.75f)));
        root.AddComponent<Engine::Rigidbody>();
        // Mesh and collider share the edge of 0.26, so the cube touches where it appears to;
        // change both together. The chocolate below follows the same rule with 0.3 by 0.1 by 0.2.
        root.AddComponent<Engine::BoxCollider>(glm::vec3(0.26f));
    });
    // No body or collider here, unlike IceBulkProduct, so physics does not move this cube and it
    // stays where it is put.
    catalogue.RegisterTemplate(address(ResourceMap::IceIngredient), objects, [](SceneObject& root) {
        AddMesh(root, "Cube", BoxMesh(glm::vec3(0.0f), glm::vec3(0.3f), Color::White()), MakeMaterial("Ice", Color(0.86f, 0.95f, 1.0f, 0.75f)));
    });
    catalogue.RegisterTemplate(address(ResourceMap::ChocolateIngridient), objects, [](SceneObject& root) {
        AddMesh(root, "Piece", BoxMesh(glm::vec3(0.0f), {0.3f, 0.1f, 0.2f}, Color::FromBytes(96, 56, 36)));
        root.AddComponent<Engine::Rigidbody>();
        root.AddComponent<Engine::BoxCollider>(glm::vec3(0.3f, 0.1f, 0.2f));
    });
    catalogue.RegisterTemplate(address(ResourceMap::StickIngredient), objects,
                               [](SceneObject& root) { BuildTopping(root, StickMesh(), "Stick", Color::White()); });
    // The same animated stick as StickIngredient under a second address; stick_geo_01 below is the
    // bare mesh without an animator.
    catalogue.RegisterTemplate(address(ResourceMap::stick_anim), objects,
                               [](SceneObject& root) { BuildTopping(root, StickMesh(), "Stick", Color::White()); });
    catalogue.RegisterTemplate(address(ResourceMap::stick_geo_01), objects,
                               [](SceneObject& root) { AddMesh(root, "Model", StickMesh()); });
    catalogue.RegisterTemplate(address(ResourceMap::ConeIngredient), objects,
                               [](SceneObject& root) { BuildTopping(root, ConeMesh(), "Cone", Color::White()); });
    catalogue.RegisterTemplate(address(ResourceMap::DecorIngredient), objects,
                               [](SceneObject& root) { BuildTopping(root, DecorMesh(), "Decor", Color::White()); });
    catalogue.RegisterTemplate(address(ResourceMap::CreamIngredient), objects, [](SceneObject& root) {
        MeshBuilder builder;
        builder.Ball(glm::vec3(0.0f), 0.3f, Color::FromBytes(255, 250, 240));
        BuildTopping(root, builder.Build("Cream"), "Cream", Color::White());
    });
    catalogue.RegisterTemplate(address(ResourceMap::CreamIngredient2), objects, [](SceneObject& root) {
        MeshBuilder builder;
        builder.Ball(glm::vec3(0.0f), 0.25f, Color::FromBytes(250, 220, 230));
        BuildTopping(root, builder.Build("Cream"), "Cream", Color::White());
    });

    struct SpriteDef {
        const char* Name;
        const char* Initials;
        Color Tint;
    };
    const SpriteDef pictures[] = {
        {ResourceMap::Tralvek1Example, "TV", Color::FromBytes(220, 70, 120)}, {ResourceMap::Cone, "C", Color::FromBytes(222, 170, 96)},
        {ResourceMap::Cream, "CR", Color::FromBytes(240, 230, 214)},          {ResourceMap::CreamBad, "X", Color::FromBytes(150, 140, 130)},
        {ResourceMap::Decor, "D", Color::FromBytes(240, 90, 140)},            {ResourceMap::IceCube, "I", Color::FromBytes(150, 210, 250)},
        {ResourceMap::Stick, "S", Color::FromBytes(150, 96, 56)},             {ResourceMap::WinAwesome, "WOW", Color::FromBytes(250, 160, 40)},
        {ResourceMap::WinCool, "COOL", Color::FromBytes(80, 170, 240)},       {ResourceMap::WinGoodJob, "GOOD", Color::FromBytes(90, 200, 110)},
    };
    for (const auto& picture : pictures)
        Skeleton::Content::RegisterInitialsSprite(catalogue, address(picture.Name), sprites, picture.Name, picture.Initials, picture.Tint);

    // The scene's address is built from its name alone, without the module id that the templates
    // and sprites use.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ResourceMap::Tralvek), {ResourceMap::Tralvek_ScenesLabel}, &BuildScene);
}

} // namespace Games::Tralvek::Content
