/*
 * Builds all of the Gulvane game's content in code and registers it with the asset catalogue.
 * RegisterContent is the entry point: it binds each address to a builder function, and a builder
 * fills the root object it is given with meshes, colliders and interface parts, then hands the
 * finished pieces to a behaviour or widget through SetTemplateFields. BuildArena makes the whole
 * scene and ends with the scene provider, which receives the camera, the volumes, the ground
 * material and four groups of hole and henhouse. Parts have to exist before the SetTemplateFields
 * call that takes them.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "games/Gulvane/GulvaneModule.h"
#include "shell/ui/SystemTemplates.h"
#include "support/volumes/VolumeCubeBehaviour.h"

namespace Games::Gulvane::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::MeshBuilder;
using NodwickAnimations::AnimationType;
using NodwickAnimations::EaseWrapper;
using NodwickAnimations::StartValueType;
using NodwickAnimations::TweenAnimation;
using NodwickAnimations::TweenData;
using Skeleton::Names::ContentAddress;
using TriggerBypasser = Core::Runtime::EngineTools::Bypassers::TriggerBypasser;

// Shared by the pit, the rim, both triggers, the label offset and the ground material, so the hole
// looks as large as the area that swallows. Change it here rather than in one of those places.
constexpr float HoleRadius = 1.25f;
// In degrees, about the vertical axis; BuildArena turns the camera's position and its target by
// it.
constexpr float CameraYaw = 15.0f;
const Color Grass = Color::FromBytes(112, 178, 84);
// One colour per group: the player's blue, then the computer holes.
const Color GroupColors[4] = {Color::FromBytes(64, 132, 232), Color::FromBytes(226, 76, 70), Color::FromBytes(240, 182, 40),
                              Color::FromBytes(150, 88, 210)};
// Henhouse centres: the four corners of the portrait arena.
const glm::vec3 HenhouseCentres[4] = {{-5.0f, 0.0f, -10.5f}, {5.0f, 0.0f, 10.5f}, {5.0f, 0.0f, -10.5f}, {-5.0f, 0.0f, 10.5f}};
// Uses the same index as GroupColors and HenhouseCentres: each hole starts in its pen's quarter,
// between the pen and the middle. For index 0 the pen's open side lies at z = -10.5 + 2 = -8.5 and
// the hole's edge at -6 - 1.25 = -7.25, so it starts clear of the pen.
const glm::vec3 HoleStarts[4] = {{-2.5f, 0.0f, -6.0f}, {2.5f, 0.0f, 6.0f}, {2.5f, 0.0f, -6.0f}, {-2.5f, 0.0f, 6.0f}};

// The new object belongs to the parent, and the mesh is moved into its filter. No material is set
// here; the colours come with the mesh from the builder.
SceneObject* AddMesh(SceneObject& parent, const char* name, std::shared_ptr<Engine::Render::Mesh> mesh) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

std::shared_ptr<Engine::Render::Mesh> BoxMesh(glm::vec3 centre, glm::vec3 size, Color color) {
    MeshBuilder builder;
    builder.Box(centre, size, color);
    return builder.Build("Box");
}

std::shared_ptr<Engine::Render::Mesh> BallMesh(glm::vec3 centre, float radius, Color color) {
    MeshBuilder builder;
    builder.Ball(centre, radius, color, 8, 12);
    return builder.Build("Ball");
}

// A flat ring on the ground of alternating colours, so its turning shows.
std::shared_ptr<Engine::Render::Mesh> RimMesh(float inner, float outer, Color a, Color b) {
    MeshBuilder builder;
    constexpr int Segments = 24;
    for (int i = 0; i < Segments; ++i) {
        // Segment i covers the angles from i/24 to (i+1)/24 of a turn, so i = 6 starts at a
        // quarter turn, along +z, and the last one ends at a full turn and closes the ring. The
        // count has to stay even, or two segments of the same colour would meet at the seam.
        float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / Segments;
        float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / Segments;
        glm::vec3 d0{std::cos(a0), 0.0f, std::sin(a0)};
        glm::vec3 d1{std::cos(a1), 0.0f, std::sin(a1)};
        // Lifted by 0.02 because the ground's top is at y = 0; at the same height the two surfaces
        // would flicker through each other.
        builder.Quad(d0 * inner + glm::vec3(0, 0.02f, 0), d0 * outer + glm::vec3(0, 0.02f, 0), d1 * outer + glm::vec3(0, 0.02f, 0),
                     d1 * inner + glm::vec3(0, 0.02f, 0), i % 2 ? a : b);
    }
    return builder.Build("Rim");
}

// The inside of a hole: a dark well whose walls go down to the depth where swallowed chickens
// vanish.
std::shared_ptr<Engine::Render::Mesh> PitMesh(float radius) {
    MeshBuilder builder;
    // The two 4.2 values, the lowered y and the height, belong together: changing only one shifts
    // the well against the ground.
    builder.Cylinder({0.0f, -4.2f, 0.0f}, radius, 4.2f, Color::FromBytes(28, 24, 30), 24);
    return builder.Build("Pit");
}

// The min and max corners are fractions of the parent's rectangle, so the text scales with it. It
// is no raycast target, which leaves touches to the control it labels.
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

// Does not take touches unless asked to. The dialogs pass true for their full-size background, so
// a tap there does not reach what lies beneath.
Engine::Ui::Image* AddImage(SceneObject& parent, const char* name, Color color, glm::vec2 min, glm::vec2 max, bool raycast = false) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* image = object->AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

Engine::Ui::Image* AddFill(SceneObject& parent, const char* name, Color color, glm::vec2 min, glm::vec2 max) {
    auto* image = AddImage(parent, name, color, min, max);
    image->SetType(Engine::Ui::Image::ImageType::Filled);
    image->SetFillOrigin(Engine::Ui::Image::FillOrigin::Left);
    // Starts empty, as a hole or a result does; BuildTimer sets its bar to full afterwards.
    image->SetFillAmount(0.0f);
    return image;
}

// One half of a grow-and-shrink move. A pair is chained by giving the second a delay equal to the
// first's duration and a start value equal to the first's end value, as in 1.0 to 1.15 and back
// with 0.25 s each. The start value is set to apply when the tween begins, since applying the
// second half's value at once would make the target jump.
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

// ---- chicken -----------------------------------------------------------------------------------

std::shared_ptr<const Engine::Animation::AnimatorController> ChickenController() {
    // Built on the first call and then shared by every chicken. It is handed out as const, so one
    // chicken cannot change the graph for the others; each has its own animator for its own state.
    static const auto controller = [] {
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "Chicken";
        auto& layer = made->AddLayer("Base");
        layer.AddState({"Idle", 1.2f, true, 1.0f, {}});
        // The state has the same name as the bool parameter. SetRunAnimation sets the parameter by
        // that string and ChickenMotionBehaviour recognises the state by it, so both have to keep
        // using the one constant.
        layer.AddState({Behaviours::ChickenBehaviour::RunParameter, 0.3f, true, 1.0f, {}});
        Engine::Animation::AnimatorTransition toRun{"Idle", Behaviours::ChickenBehaviour::RunParameter};
        toRun.Conditions = {{Behaviours::ChickenBehaviour::RunParameter, true}};
        Engine::Animation::AnimatorTransition toIdle{Behaviours::ChickenBehaviour::RunParameter, "Idle"};
        // The way back needs its own transition on the false value; without it a chicken that once
        // ran would never return to Idle.
        toIdle.Conditions = {{Behaviours::ChickenBehaviour::RunParameter, false}};
        layer.AddTransition(toRun).AddTransition(toIdle);
        // Comes last, when the states and both transitions are in place to be checked.
        made->Validate();
        return made;
    }();
    return controller;
}

// The visible parts hang under a Model child, while body and collider sit on the root.
// ChickenMotionBehaviour can thus bob and tilt the model without moving what the triggers touch.
void BuildChicken(SceneObject& root) {
    auto* model = SceneObject::Create("Model", &root);
    AddMesh(*model, "Body", BallMesh({0.0f, 0.32f, 0.0f}, 0.28f, Color::FromBytes(250, 248, 240)));
    AddMesh(*model, "Head", BallMesh({0.0f, 0.62f, 0.2f}, 0.15f, Color::FromBytes(252, 250, 246)));
    AddMesh(*model, "Beak", BoxMesh({0.0f, 0.6f, 0.37f}, {0.08f, 0.06f, 0.1f}, Color::FromBytes(244, 160, 40)));
    AddMesh(*model, "Comb", BoxMesh({0.0f, 0.78f, 0.2f}, {0.05f, 0.1f, 0.14f}, Color::FromBytes(220, 40, 40)));
    AddMesh(*model, "Tail", BoxMesh({0.0f, 0.42f, -0.28f}, {0.16f, 0.18f, 0.1f}, Color::FromBytes(236, 232, 220)));
    auto* body = root.AddComponent<Engine::Rigidbody>();
    // Kinematic and without gravity: the chicken goes where code puts its transform and is not
    // pushed or dropped by the physics.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    // With its centre at 0.3 and a radius of 0.3 the sphere just touches the ground at y = 0.
    root.AddComponent<Engine::SphereCollider>(0.3f, glm::vec3(0.0f, 0.3f, 0.0f));
    auto* feathersObject = SceneObject::Create("Feathers", &root);
    feathersObject->GetTransform().SetLocalPosition({0.0f, 0.4f, 0.0f});
    auto* feathers = feathersObject->AddComponent<Engine::Particles::ParticleSystem>();
    feathers->Main().StartLifetime = {0.5f, 0.9f};
    feathers->Main().StartSpeed = {0.8f, 1.6f};
    feathers->Main().StartSize = {0.08f, 0.14f};
    feathers->Main().StartColor = {Color::White(), Color::FromBytes(236, 230, 214)};
    feathers->Emission().RateOverTime = 30.0f;
    // No feathers at rest. ChickenBehaviour::Update rewrites this multiplier each frame and raises
    // it only after a scare.
    feathers->Emission().RateOverTimeMultiplier = 0.0f;
    feathers->Shape().Radius = 0.25f;
    auto* animator = root.AddComponent<Engine::Animation::Animator>(ChickenController());
    // The feather burst lasts 1.5 seconds and starts at three times the emission rate set above.
    root.AddComponent<Behaviours::ChickenBehaviour>()->SetTemplateFields(animator, feathers, 1.5f, 3.0f);
    root.AddComponent<Behaviours::ChickenMotionBehaviour>()->SetTemplateFields(animator, model);
}

// ---- views -------------------------------------------------------------------------------------

void BuildJoystick(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({300.0f, 300.0f});
    auto* ring = root.AddComponent<Engine::Ui::Image>();
    ring->SetColor(Color(1.0f, 1.0f, 1.0f, 0.25f));
    // Neither ring nor knob takes touches, so the joystick under the finger does not cut the zone
    // behind it off from the drag.
    ring->SetRaycastTarget(false);
    auto* knobObject = Engine::Ui::CreateUiObject("Knob", &root);
    Engine::Ui::RectOf(*knobObject).SetSizeDelta({120.0f, 120.0f});
    auto* knob = knobObject->AddComponent<Engine::Ui::Image>();
    knob->SetColor(Color(1.0f, 1.0f, 1.0f, 0.85f));
    knob->SetRaycastTarget(false);
    root.AddComponent<Ui::Widgets::WidgetJoystick>()->SetTemplateFields(knob);
}

Ui::Widgets::WidgetMainGameTimer* BuildTimer(SceneObject& screen) {
    auto* root = Engine::Ui::CreateUiObject("WidgetMainGameTimer", &screen);
    Engine::Ui::RectOf(*root).Stretch({0.2f, 0.9f}, {0.8f, 0.96f});
    auto* frame = AddImage(*root, "Frame", Color(0.0f, 0.0f, 0.0f, 0.45f), {0.0f, 0.0f}, {1.0f, 1.0f});
    (void)frame;
    auto* bar = AddFill(*root, "ImageTimeLeft", Color::FromBytes(90, 210, 90), {0.03f, 0.15f}, {0.97f, 0.85f});
    // The timer shows time left, so unlike the other fills it begins full.
    bar->SetFillAmount(1.0f);
    auto* label = AddText(*root, "LabelTimeLeft", "", 56, {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* animator = root->AddComponent<NodwickAnimations::NodwickAnimator>();
    // The warning beat takes 0.25 + 0.25 = 0.5 s. The time-up beat below is larger and slower, 0.3
    // + 0.4 = 0.7 s. The widget's own constants name both sequences, so the builder and the widget
    // cannot disagree on the strings.
    animator->AddAnimation(TweenAnimation(Ui::Widgets::WidgetMainGameTimer::TimeWarningSequence)
                               .Add(Pulse(root, 0.0f, 0.25f, 1.0f, 1.15f))
                               .Add(Pulse(root, 0.25f, 0.25f, 1.15f, 1.0f)));
    animator->AddAnimation(TweenAnimation(Ui::Widgets::WidgetMainGameTimer::TimeUpSequence)
                               .Add(Pulse(root, 0.0f, 0.3f, 1.0f, 1.3f))
                               .Add(Pulse(root, 0.3f, 0.4f, 1.3f, 1.0f)));
    auto* timer = root->AddComponent<Ui::Widgets::WidgetMainGameTimer>();
    Ui::ColorGradient gradient;
    // The key at 0 has the same green as the bar's first colour, so there is no colour jump when
    // the gradient takes over.
    gradient.Keys = {{0.0f, Color::FromBytes(90, 210, 90)}, {0.6f, Color::FromBytes(240, 200, 50)}, {1.0f, Color::FromBytes(230, 60, 50)}};
    timer->SetTemplateFields(gradient, animator, label, bar);
    return timer;
}

// Siblings created later are drawn over earlier ones, so the order of this function is the
// layering: joystick zone, timer, full notice, and the start overlay on top of them.
void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    // Under everything else, so the timer and the picture stay visible over it.
    auto* zoneObject = Engine::Ui::CreateUiObject("WidgetJoystickZone", &root);
    Engine::Ui::RectOf(*zoneObject).Stretch();
    auto* zoneImage = zoneObject->AddComponent<Engine::Ui::Image>();
    // Invisible, but still needed: the image gives the zone a rectangle that touches can hit.
    // Unlike the images from AddImage it keeps its raycast setting.
    zoneImage->SetColor(Color::Clear());
    auto* zone = zoneObject->AddComponent<Ui::Widgets::WidgetJoystickZone>();

    auto* timer = BuildTimer(root);

    auto* full = AddImage(root, "ImageTankAtMaxCapacity", Color::FromBytes(230, 60, 50, 230), {0.25f, 0.8f}, {0.75f, 0.87f});
    AddText(full->GetSceneObject(), "Label", "Hole full! Bring them home", 44, {0.0f, 0.0f}, {1.0f, 1.0f});

    // Covers the whole screen and comes last, so the first tap lands here and not in the joystick
    // zone beneath.
    auto* tapObject = Engine::Ui::CreateUiObject("TapToStart", &root);
    Engine::Ui::RectOf(*tapObject).Stretch();
    auto* tapImage = tapObject->AddComponent<Engine::Ui::Image>();
    tapImage->SetColor(Color(0.0f, 0.0f, 0.0f, 0.25f));
    AddText(*tapObject, "Label", "Tap to start", 84, {0.1f, 0.45f}, {0.9f, 0.55f});
    AddText(*tapObject, "Hint", "Drag to steer your hole, swallow the chickens\nand bring them to your pen", 40, {0.05f, 0.36f},
            {0.95f, 0.45f});
    auto* tap = tapObject->AddComponent<Core::Runtime::EngineTools::Bypassers::UiClickBypasser>();

    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // Grows and shrinks the notice by 8 percent, 0.4 s each way.
    animator->AddAnimation(TweenAnimation("Full").Add(Pulse(&full->GetSceneObject(), 0.0f, 0.4f, 1.0f, 1.08f)).Add(
        Pulse(&full->GetSceneObject(), 0.4f, 0.4f, 1.08f, 1.0f)));
    root.AddComponent<Ui::Screen::ScreenGulvane>()->SetTemplateFields(animator, tap, timer, zone, full);
}

void BuildPlayerResult(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetSizeDelta({820.0f, 120.0f});
    AddImage(root, "Background", Color(0.0f, 0.0f, 0.0f, 0.35f), {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* label = AddText(root, "LabelName", "", 44, {0.02f, 0.5f}, {0.98f, 1.0f});
    auto* sliderObject = Engine::Ui::CreateUiObject("SliderProgress", &root);
    Engine::Ui::RectOf(*sliderObject).Stretch({0.04f, 0.1f}, {0.96f, 0.48f});
    AddImage(*sliderObject, "Track", Color(1.0f, 1.0f, 1.0f, 0.3f), {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* fill = AddFill(*sliderObject, "Fill", Color::White(), {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* slider = sliderObject->AddComponent<Engine::Ui::Slider>();
    // The slider only displays a value; without this the player could drag a result. The widget is
    // given the slider and the fill image separately, as the two are not joined here.
    slider->SetInteractable(false);
    root.AddComponent<Ui::Widgets::WidgetGulvanePlayerResult>()->SetTemplateFields(label, slider, fill);
}

void BuildResultsDialog(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    AddImage(root, "Background", Color::FromBytes(30, 46, 70, 235), {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    AddText(root, "Title", "Results", 96, {0.1f, 0.8f}, {0.9f, 0.9f});
    auto* container = Engine::Ui::CreateUiObject("ContainerResults", &root);
    Engine::Ui::RectOf(*container).Stretch({0.1f, 0.3f}, {0.9f, 0.75f});
    auto* layout = container->AddComponent<Ui::VerticalRowsLayout>();
    // Fits in the gap between the rows, which end at 0.75 of the height, and the title, which
    // starts at 0.8. Moving either one means moving the crown as well.
    auto* crown = AddImage(root, "Crown", Color::FromBytes(250, 204, 40), {0.44f, 0.755f}, {0.56f, 0.795f});
    AddText(crown->GetSceneObject(), "Label", "1st", 40, {0.0f, 0.0f}, {1.0f, 1.0f}, Color::FromBytes(120, 70, 0));
    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // Replaces the default ease of Pulse with OutBack, which overshoots full size a little before
    // settling and makes the crown pop in.
    animator->AddAnimation(TweenAnimation("Crown").Add(Pulse(&crown->GetSceneObject(), 0.0f, 0.5f, 0.2f, 1.0f).SetEase(EaseWrapper::OutBack)));
    root.AddComponent<Ui::Dialogs::DialogGulvaneResults>()->SetTemplateFields(animator, layout, container, &crown->GetSceneObject());
}

void BuildLevelSelector(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    AddImage(root, "Background", Color(0.0f, 0.0f, 0.0f, 0.7f), {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    auto* container = Engine::Ui::CreateUiObject("ContainerButtons", &root);
    Engine::Ui::RectOf(*container).Stretch({0.1f, 0.2f}, {0.9f, 0.8f});
    // The container is empty here and only carries the layout; the dialog is given the container
    // alone.
    container->AddComponent<Ui::VerticalRowsLayout>();
    root.AddComponent<Ui::Dialogs::DialogGulvaneLevelSelector>()->SetTemplateFields(container);
}

// ---- the arena ---------------------------------------------------------------------------------

std::shared_ptr<Engine::Assets::Material> GroundMaterial() {
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = "GulvaneGround";
    material->MainColor = Color::White();
    // The radius goes to the material from the same constant as the meshes and triggers, so the
    // ground and the hole agree on the size.
    material->SetFloat(Engine::Assets::Material::PropertyToId("_HoleRadius"), HoleRadius);
    return material;
}

// Builds one hole with its label tag and returns its behaviour, which the scene owns. The index
// picks the start and the colour and is not checked, so it has to be 0 to 3. The tag is put under
// the shared label canvas, not under the hole, because it lives on the screen.
Behaviours::HoleBehaviour* BuildHole(Engine::Scene& scene, SceneObject& labels, Engine::Render::Camera* camera, int index) {
    auto* root = SceneObject::CreateIn(scene, "Hole" + std::to_string(index + 1));
    root->GetTransform().SetPosition(HoleStarts[index]);
    // The body sits on the root, with both triggers as children, so moving the root carries them
    // along.
    auto* body = root->AddComponent<Engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    AddMesh(*root, "Pit", PitMesh(HoleRadius));
    auto* rim = AddMesh(*root, "Rim", RimMesh(HoleRadius, HoleRadius + 0.22f, GroupColors[index], Color::FromBytes(40, 40, 48)));

    auto* outer = SceneObject::Create("TriggerNotifySuck", root);
    // The scaring sphere has a radius of 1.25 * 2.2 = 2.75, the swallowing one below 1.25. A
    // chicken nearing the hole therefore meets the scare first and still has room to run.
    outer->AddComponent<Engine::SphereCollider>(HoleRadius * 2.2f)->SetIsTrigger(true);
    auto* notify = outer->AddComponent<TriggerBypasser>();
    auto* inner = SceneObject::Create("TriggerSuck", root);
    inner->AddComponent<Engine::SphereCollider>(HoleRadius)->SetIsTrigger(true);
    auto* suck = inner->AddComponent<TriggerBypasser>();

    // Name and fill over the hole on the screen.
    auto* tag = Engine::Ui::CreateUiObject("HoleTag" + std::to_string(index + 1), &labels);
    Engine::Ui::RectOf(*tag).SetSizeDelta({180.0f, 64.0f});
    auto* name = AddText(*tag, "LabelName", "", 30, {0.0f, 0.4f}, {1.0f, 1.0f});
    AddImage(*tag, "ProgressBack", Color(0.0f, 0.0f, 0.0f, 0.4f), {0.15f, 0.08f}, {0.85f, 0.3f});
    auto* fill = AddFill(*tag, "ImageProgressbarFill", GroupColors[index], {0.16f, 0.11f}, {0.84f, 0.27f});
    // Shifts the label 2.25 units along +z, which is up on the screen because the camera looks
    // from the -z side. It so stands beyond the rim instead of covering the hole.
    tag->AddComponent<Behaviours::ScreenFollowerBehaviour>()->SetTemplateFields(camera, root, {0.0f, 0.0f, HoleRadius + 1.0f});

    auto* hole = root->AddComponent<Behaviours::HoleBehaviour>();
    // Only the rim is passed as the mesh to turn, at 90 degrees per second, a full turn in four
    // seconds; pit and triggers stay still.
    hole->SetTemplateFields(rim, 90.0f, name, fill, notify, suck);
    return hole;
}

// The mesh is built around zero and the object itself is moved to the centre, so the collider,
// which gets only a size, coincides with the visible fence.
void AddFence(SceneObject& parent, const char* name, glm::vec3 centre, glm::vec3 size, Color color) {
    auto* fence = AddMesh(parent, name, BoxMesh(glm::vec3(0.0f), size, color));
    fence->GetTransform().SetLocalPosition(centre);
    fence->AddComponent<Engine::BoxCollider>(size);
}

// A pen of three fences, open toward the arena's middle, with the counting trigger over it.
Behaviours::HenhouseFacilityBehaviour* BuildHenhouse(Engine::Scene& scene, int index) {
    const glm::vec3 centre = HenhouseCentres[index];
    // For the pen at z = -10.5 this is 1: the back fence goes to local z = -2, at -12.5 in the
    // arena, and the side at -8.5 stays open. The pens at z = 10.5 get -1 and are mirrored. Fence,
    // cage and steal point all use this sign, so they turn together.
    const float openSide = centre.z < 0.0f ? 1.0f : -1.0f; // toward z = 0
    auto* root = SceneObject::CreateIn(scene, "Henhouse" + std::to_string(index + 1));
    root->GetTransform().SetPosition(centre);
    constexpr float Width = 5.0f;
    constexpr float Depth = 4.0f;
    const Color wood = Color::FromBytes(150, 100, 60);
    // Mixes the group's colour half and half with white, so a red of 0.25 becomes 0.625. The
    // slab's top is at 0.02, just above the ground, which keeps the two surfaces apart.
    AddMesh(*root, "Floor", BoxMesh({0.0f, 0.01f, 0.0f}, {Width, 0.02f, Depth}, Color(0.5f + GroupColors[index].r * 0.5f, 0.5f + GroupColors[index].g * 0.5f, 0.5f + GroupColors[index].b * 0.5f, 1.0f)));
    AddFence(*root, "FenceBack", {0.0f, 0.35f, -openSide * Depth * 0.5f}, {Width, 0.7f, 0.15f}, wood);
    AddFence(*root, "FenceLeft", {-Width * 0.5f, 0.35f, 0.0f}, {0.15f, 0.7f, Depth}, wood);
    AddFence(*root, "FenceRight", {Width * 0.5f, 0.35f, 0.0f}, {0.15f, 0.7f, Depth}, wood);

    auto* area = SceneObject::Create("Trigger", root);
    // Covers the whole floor and reaches from y = -0.25 to 1.25, so a chicken standing on the
    // ground is inside it rather than at its edge.
    area->AddComponent<Engine::BoxCollider>(glm::vec3(Width, 1.5f, Depth), glm::vec3(0.0f, 0.5f, 0.0f))->SetIsTrigger(true);
    auto* trigger = area->AddComponent<TriggerBypasser>();

    auto* cage = SceneObject::Create("CageZone", root);
    // Moved a little toward the back fence, away from the opening.
    cage->GetTransform().SetLocalPosition({0.0f, 0.0f, -openSide * 0.4f});
    auto* cageVolume = cage->AddComponent<Volumes::Runtime::Behaviours::VolumeCubeBehaviour>();
    // Derived from the pen's size, giving 4.0 by 2.4 with no height, so it follows when Width or
    // Depth changes.
    cageVolume->SetRanges(Width - 1.0f, 0.0f, Depth - 1.6f);

    auto* steal = SceneObject::Create("PointSteal", root);
    steal->GetTransform().SetLocalPosition({0.0f, 0.0f, -openSide * 0.3f});

    auto* henhouse = root->AddComponent<Behaviours::HenhouseFacilityBehaviour>();
    henhouse->SetTemplateFields(trigger, cageVolume, steal);
    return henhouse;
}

void BuildArena(Engine::Scene& scene) {
    const glm::vec3 centre{0.0f};
    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    glm::quat yaw = glm::angleAxis(glm::radians(CameraYaw), glm::vec3(0.0f, 1.0f, 0.0f));
    // Position and target are turned by the same yaw about the arena's middle, so the view only
    // swings round. With 15 degrees the offset (0, 27, -15) becomes about (-3.9, 27, -14.5).
    cameraObject->GetTransform().SetPosition(centre + yaw * glm::vec3(0.0f, 27.0f, -15.0f));
    // Has to follow SetPosition, as the direction is worked out from where the camera stands.
    cameraObject->GetTransform().LookAt(centre + yaw * glm::vec3(0.0f, 0.0f, -1.0f));
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(134, 196, 230);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({55.0f, -25.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    // One material is shared by the ground, the border and the scene provider, so a value set
    // through the provider shows on both surfaces.
    auto material = GroundMaterial();
    auto* ground = SceneObject::CreateIn(scene, "Ground");
    // With its centre at -0.1 and a thickness of 0.2 the top lies at y = 0, the level that holes,
    // pens and chickens are built on.
    ground->AddComponent<Engine::Render::MeshFilter>(BoxMesh({0.0f, -0.1f, 0.0f}, {24.0f, 0.2f, 34.0f}, Grass));
    ground->AddComponent<Engine::Render::MeshRenderer>()->SetMaterial(material);
    // A darker border so the arena's edge reads on screen.
    auto* border = SceneObject::CreateIn(scene, "Border");
    // Its top is at -0.15, below the ground's, so the larger slab shows only around the outside.
    border->AddComponent<Engine::Render::MeshFilter>(BoxMesh({0.0f, -0.25f, 0.0f}, {60.0f, 0.2f, 70.0f}, Color::FromBytes(78, 128, 60)));
    border->AddComponent<Engine::Render::MeshRenderer>()->SetMaterial(material);

    auto* labelsObject = Engine::Ui::CreateUiObject("HoleTags");
    labelsObject->GetTransform().SetParent(nullptr);
    auto* canvas = labelsObject->AddComponent<Engine::Ui::Canvas>();
    // Drawn beneath canvases with a higher order, so hole labels do not cover a screen or dialog
    // sorted above -10.
    canvas->SetSortingOrder(-10);

    std::vector<SceneProvider::Group> groups;
    // The position in the list is the group's identity: index 0 is the player's, and it selects
    // the colour, pen and start alike. The loop's 4 has to match the length of those three arrays.
    for (int i = 0; i < 4; ++i) {
        auto* henhouse = BuildHenhouse(scene, i);
        auto* hole = BuildHole(scene, *labelsObject, camera, i);
        groups.push_back({Engine::Ref<Behaviours::HoleBehaviour>(hole), Engine::Ref<Behaviours::HenhouseFacilityBehaviour>(henhouse)});
    }

    auto* spawn = SceneObject::CreateIn(scene, "VolumeSpawnChicken");
    auto* spawnVolume = spawn->AddComponent<Volumes::Runtime::Behaviours::VolumeCubeBehaviour>();
    spawnVolume->SetRanges(11.0f, 0.0f, 12.0f);
    auto* field = SceneObject::CreateIn(scene, "VolumeMainField");
    auto* fieldVolume = field->AddComponent<Volumes::Runtime::Behaviours::VolumeCubeBehaviour>();
    fieldVolume->SetRanges(15.0f, 0.0f, 15.0f);

    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    // Comes last because it needs everything built above. The groups are moved into the provider,
    // so the local list must not be used after this.
    holder->AddComponent<SceneProvider::GulvaneSceneProvider>()->SetTemplateFields(camera, spawnVolume, fieldVolume, std::move(groups),
                                                                                   {material});
}

} // namespace

// Fills the catalogue with the game's templates, clips, sprite and scenes. Names come from
// ResourceMap and pass through one address helper, so the content is registered under the module's
// own id.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    using Generated::ResourceMap;
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Gulvane_ObjectsLabel};
    auto address = [&id](std::string_view name) { return ContentAddress(id, name); };
    const Color moduleColor = Color::FromBytes(96, 168, 72);

    catalogue.RegisterTemplate(address(ResourceMap::Chicken), objects, &BuildChicken);
    catalogue.RegisterTemplate(address(ResourceMap::ScreenGulvane), objects, &BuildScreen);
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = moduleColor;
    style.Melody = {0, 4, 7, 9, 7, 4, 2, 4};
    // The style is captured by value because the builder can run after this function has returned,
    // when a reference would dangle. Title, colour and melody therefore have to be set before this
    // line; later changes would not reach the dialog.
    catalogue.RegisterTemplate(address(ResourceMap::DialogGulvanePrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogGulvanePrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(address(ResourceMap::DialogGulvaneResults), objects, &BuildResultsDialog);
    catalogue.RegisterTemplate(address(ResourceMap::DialogGulvaneLevelSelector), objects, &BuildLevelSelector);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetJoystick), objects, &BuildJoystick);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetGulvanePlayerResult), objects, &BuildPlayerResult);

    // Uses the same notes as the privacy dialog's style, so both change together.
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MainTheme), {ResourceMap::Gulvane_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, address(ResourceMap::ButtonClick), {ResourceMap::Gulvane_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterInitialsSprite(catalogue, address(ResourceMap::Sprite1), {ResourceMap::Gulvane_SpritesLabel}, ResourceMap::Sprite1, "G", moduleColor);
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ResourceMap::Gulvane), {ResourceMap::Gulvane_ScenesLabel}, &BuildArena);
    // Both scene names share one builder, so any change to the arena appears in both. Each call
    // creates its own objects and material.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ResourceMap::GulvaneRun), {ResourceMap::Gulvane_ScenesLabel}, &BuildArena);
}

} // namespace Games::Gulvane::Content
