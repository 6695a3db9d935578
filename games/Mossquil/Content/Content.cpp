/*
 * Builds Mossquil's items, vehicles, views and park in code and registers the builders with the
 * asset catalogue under their addresses. Each builder puts together objects, meshes and colliders
 * first and then hands the finished parts to a behaviour through SetTemplateFields, so that call
 * comes after the parts it names. The collision layers tie separate builders together: vehicles,
 * ground and stations put themselves on a layer, and the park sets which of these ignore each
 * other. RegisterContent, at the end, is the way in.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "games/Mossquil/MossquilModule.h"
#include "support/volumes/VolumeCircleBehaviour.h"
#include "support/volumes/VolumeCubeBehaviour.h"

namespace Games::Mossquil::Content {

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
using VolumeCube = Volumes::Runtime::Behaviours::VolumeCubeBehaviour;
using VolumeCircle = Volumes::Runtime::Behaviours::VolumeCircleBehaviour;

// Collision layers of the park: the suction trigger's, the bare ground's and the stations'
// (facility, upgrade pad, cash piles). The suction sees neither the bare ground (it would
// switch the effect on everywhere) nor the stations (a visit must be one run, not two).
constexpr int SuckerLayer = 8;
constexpr int GroundLayer = 9;
constexpr int StationsLayer = 10;

const Color Grass = Color::FromBytes(120, 186, 92);
const Color Dirt = Color::FromBytes(139, 104, 70);
// The fourth byte is alpha: 235 of 255, or about 0.92.
const Color Water = Color::FromBytes(88, 150, 214, 235);

// The child stays at its parent's origin, so a part is placed by the coordinates inside its mesh.
// The returned object matters to callers that need a component of it, such as the suction beam's
// renderer.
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

// Placed by its bottom and grown upwards, unlike the box and the ball, which are placed by their
// centre. Stacked parts therefore start where the one below ends.
std::shared_ptr<Engine::Render::Mesh> CylinderMesh(glm::vec3 bottom, float radius, float height, Color color, int segments = 16) {
    MeshBuilder builder;
    builder.Cylinder(bottom, radius, height, color, segments);
    return builder.Build("Cylinder");
}

// One scale tween from one value to another; a there-and-back pulse takes two, the second delayed
// by the first one's duration. The start value is applied when the tween starts, so a delayed
// tween does not set its own start scale while the earlier one is still running.
TweenData Pulse(SceneObject* target, float delay, float duration, float from, float to, EaseWrapper ease = EaseWrapper::OutQuad) {
    return TweenData()
        .SetTarget(target)
        .SetDelay(delay)
        .SetDuration(duration)
        .SetAnimationType(AnimationType::TransformScale)
        .SetStartValueType(StartValueType::ApplyOnTweenStart)
        .SetStartValue(from)
        .SetEndValue(to)
        .SetEase(ease);
}

// ---- trash -------------------------------------------------------------------------------------

// A small rigid item: a dynamic body, one collider of the given half size, and its model.
void BuildTrash(SceneObject& root, glm::vec3 colliderSize, const std::function<void(SceneObject&)>& model) {
    // Body and collider go on the root itself, because TrashBehaviour::RemovePhysics looks for the
    // body on its own object only. The model is a child that carries nothing but meshes.
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetUseGravity(true);
    root.AddComponent<Engine::BoxCollider>(colliderSize);
    auto* visual = SceneObject::Create("Model", &root);
    model(*visual);
    root.AddComponent<Behaviours::TrashBehaviour>();
}

void BuildBottle(SceneObject& root) {
    // The glass runs from y -0.25 to 0.11 and the neck from there to 0.25, which fills the
    // collider's height of 0.5 around the origin. Keep the two in step when changing either, or
    // the bottle will float or sink on the ground.
    BuildTrash(root, {0.2f, 0.5f, 0.2f}, [](SceneObject& model) {
        AddMesh(model, "Glass", CylinderMesh({0.0f, -0.25f, 0.0f}, 0.1f, 0.36f, Color::FromBytes(60, 160, 90)));
        AddMesh(model, "Neck", CylinderMesh({0.0f, 0.11f, 0.0f}, 0.045f, 0.14f, Color::FromBytes(60, 160, 90)));
    });
}

void BuildSodaCan(SceneObject& root) {
    BuildTrash(root, {0.2f, 0.3f, 0.2f}, [](SceneObject& model) {
        AddMesh(model, "Can", CylinderMesh({0.0f, -0.15f, 0.0f}, 0.1f, 0.3f, Color::FromBytes(220, 50, 50)));
        // Starts at 0.15, exactly on top of the can, and rises 0.01 above the collider.
        AddMesh(model, "Lid", CylinderMesh({0.0f, 0.15f, 0.0f}, 0.09f, 0.01f, Color::FromBytes(210, 210, 215)));
    });
}

void BuildBananaPeel(SceneObject& root) {
    BuildTrash(root, {0.45f, 0.12f, 0.2f}, [](SceneObject& model) {
        AddMesh(model, "Peel", BoxMesh({0.0f, 0.0f, 0.0f}, {0.42f, 0.08f, 0.14f}, Color::FromBytes(246, 214, 60)));
        // Reaches from x 0.195 to 0.245 and so overlaps the peel, which ends at 0.21, leaving no
        // gap between them.
        AddMesh(model, "Tip", BoxMesh({0.22f, 0.0f, 0.0f}, {0.05f, 0.06f, 0.06f}, Color::FromBytes(90, 70, 30)));
    });
}

void BuildWatermelon(SceneObject& root) {
    BuildTrash(root, {0.7f, 0.7f, 0.7f}, [](SceneObject& model) {
        AddMesh(model, "Rind", BallMesh({0.0f, 0.0f, 0.0f}, 0.36f, Color::FromBytes(46, 128, 52)));
        // Its 0.74 sides are slightly more than the ball's diameter of 0.72, so the thin slab
        // shows as a band around the rind instead of vanishing inside it.
        AddMesh(model, "Stripe", BoxMesh({0.0f, 0.0f, 0.0f}, {0.06f, 0.74f, 0.74f}, Color::FromBytes(120, 190, 90)));
    });
}

// ---- vehicles ----------------------------------------------------------------------------------

std::shared_ptr<const Engine::Animation::AnimatorController> RoofController() {
    // Made on the first call and then shared by all roofed vehicles. It is handed out as const
    // because a change would reach every one of them.
    static const auto controller = [] {
        using Pose = Behaviours::RoofPoseBehaviour;
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "Roof";
        auto& layer = made->AddLayer("Base");
        // The state names are the constants that RoofPoseBehaviour compares with, and the
        // condition below uses the name whose hash OpenRoof and CloseRoof set. A literal that
        // differed would leave the lid still. Equal settings in both states make opening and
        // closing take the same time.
        layer.AddState({Pose::ClosedState, 0.35f, false, 1.0f, {}});
        layer.AddState({Pose::OpenedState, 0.35f, false, 1.0f, {}});
        Engine::Animation::AnimatorTransition open{Pose::ClosedState, Pose::OpenedState};
        open.Conditions = {{Behaviours::CarpetCharacterBehaviour::RoofOpenedName, true}};
        Engine::Animation::AnimatorTransition close{Pose::OpenedState, Pose::ClosedState};
        close.Conditions = {{Behaviours::CarpetCharacterBehaviour::RoofOpenedName, false}};
        layer.AddTransition(open).AddTransition(close);
        // Comes after the last transition, so that the whole graph is checked before anyone shares
        // it.
        made->Validate();
        return made;
    }();
    return controller;
}

// What sets one vehicle tier apart from another. The order of the fields matters, since
// RegisterContent fills them by position.
struct VehicleLook {
    float Scale = 1.0f;
    Color Paint;
    bool Roof = false;
};

// A cleaning cart facing +z: body and cabin, wheels, the open bin at the back (with a lid on
// the roofed one), the suction mouth in front with its beam, particles and trigger.
void BuildVehicle(SceneObject& root, const VehicleLook& look) {
    // The scale is applied in two ways. Parts under Model use plain numbers and are scaled by its
    // transform, while the collider, bin volume, sucker and particles hang on the unscaled root
    // and multiply by s themselves. A part that did both would be scaled twice: 1.3 would become
    // 1.69.
    const float s = look.Scale;
    auto* body = root.AddComponent<Engine::Rigidbody>();
    // Kinematic and without gravity, so that the vehicle goes where its transform is put and is
    // not pushed about by the trash it meets.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    // One unit high and centred half a unit up, so the box stands on y 0 at every scale.
    root.AddComponent<Engine::BoxCollider>(glm::vec3(1.3f, 1.0f, 2.0f) * s, glm::vec3(0.0f, 0.5f, 0.0f) * s);

    auto* model = SceneObject::Create("Model", &root);
    model->GetTransform().SetLocalScale(glm::vec3(s));
    AddMesh(*model, "Chassis", BoxMesh({0.0f, 0.35f, 0.0f}, {1.2f, 0.4f, 1.9f}, look.Paint));
    AddMesh(*model, "Cabin", BoxMesh({0.0f, 0.8f, 0.45f}, {1.0f, 0.55f, 0.7f}, Color::FromBytes(236, 240, 246)));
    AddMesh(*model, "Window", BoxMesh({0.0f, 0.88f, 0.81f}, {0.8f, 0.3f, 0.02f}, Color::FromBytes(60, 90, 130)));
    // Four wheels, one per corner; 0.36 high and centred at 0.18, they just touch the ground.
    for (float x : {-0.62f, 0.62f})
        for (float z : {-0.6f, 0.6f})
            AddMesh(*model, "Wheel", BoxMesh({x, 0.18f, z}, {0.16f, 0.36f, 0.36f}, Color::FromBytes(40, 40, 44)));
    const Color binColor = Color::FromBytes(70, 74, 84);
    // Floor, back and two sides make up the bin. The walls reach from y 0.55 to 1.15, and the side
    // towards the cabin is left open.
    AddMesh(*model, "BinFloor", BoxMesh({0.0f, 0.57f, -0.5f}, {1.0f, 0.04f, 0.8f}, binColor));
    AddMesh(*model, "BinBack", BoxMesh({0.0f, 0.85f, -0.9f}, {1.0f, 0.6f, 0.04f}, binColor));
    AddMesh(*model, "BinLeft", BoxMesh({-0.5f, 0.85f, -0.5f}, {0.04f, 0.6f, 0.8f}, binColor));
    AddMesh(*model, "BinRight", BoxMesh({0.5f, 0.85f, -0.5f}, {0.04f, 0.6f, 0.8f}, binColor));
    AddMesh(*model, "Mouth", BoxMesh({0.0f, 0.2f, 1.1f}, {1.3f, 0.2f, 0.3f}, Color::FromBytes(250, 200, 40)));

    // The carried trash stacks from the bin's floor up.
    auto* bin = SceneObject::Create("VolumeTrashBin", &root);
    // Sits a little above the bin floor, whose top is at 0.59. The zero height range keeps the
    // volume to one flat layer, with ranges below the bin's 1.0 by 0.8 floor.
    bin->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.7f, -0.5f) * s);
    auto* binVolume = bin->AddComponent<VolumeCube>();
    binVolume->SetRanges(0.7f * s, 0.0f, 0.55f * s);

    auto* sucker = SceneObject::Create("Sucker", &root);
    sucker->SetLayer(SuckerLayer);
    sucker->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.5f, 1.9f) * s);
    // Spans z 1.0 to 2.8 in front and y -0.2 to 1.2 (times s). It dips below the ground to reach
    // the thin colliders of patches and puddles, so it would also overlap the bare ground
    // everywhere if the layer rule did not exclude that.
    sucker->AddComponent<Engine::BoxCollider>(glm::vec3(2.4f, 1.4f, 1.8f) * s)->SetIsTrigger(true);
    auto* trigger = sucker->AddComponent<TriggerBypasser>();

    // Hangs under Model, so its numbers are unscaled, although the trigger it illustrates is
    // scaled by hand.
    auto* beam = AddMesh(*model, "SuctionBeam", BoxMesh({0.0f, 0.25f, 1.75f}, {1.4f, 0.3f, 1.1f}, Color(0.75f, 0.92f, 1.0f, 0.55f)));
    auto* beamRenderer = beam->GetComponent<Engine::Render::MeshRenderer>();

    auto* particlesObject = SceneObject::Create("SuctionParticles", &root);
    particlesObject->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.3f, 2.4f) * s);
    // The half turn points the emitter from its place ahead of the vehicle back towards the mouth.
    particlesObject->GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto* particles = particlesObject->AddComponent<Engine::Particles::ParticleSystem>();
    particles->Main().StartLifetime = {0.25f, 0.4f};
    // Speed grows with the scale but lifetime does not, so the distance travelled grows with the
    // vehicle: from 3 * 0.25 = 0.75 to 4 * 0.4 = 1.6 units, times s. The front of the mouth is
    // 1.15 away in the same units.
    particles->Main().StartSpeed = {3.0f * s, 4.0f * s};
    particles->Main().StartSize = {0.1f * s, 0.18f * s};
    particles->Main().StartColor = {Color::White(), Color::FromBytes(200, 220, 235)};
    particles->Emission().RateOverTime = 40.0f;
    particles->Shape().Radius = 0.7f * s;
    particles->Shape().Angle = 10.0f;

    // Stays null for a vehicle without a roof; OpenRoof and CloseRoof then do nothing, so callers
    // need not ask which tier they have.
    Engine::Animation::Animator* roofAnimator = nullptr;
    if (look.Roof) {
        auto* hinge = SceneObject::Create("Roof", model);
        // The pivot lies at the bin's back edge, level with the wall tops, and the lid's mesh
        // extends forward from it. Turning the pivot therefore lifts the front edge while the back
        // stays put.
        hinge->GetTransform().SetLocalPosition({0.0f, 1.17f, -0.9f});
        AddMesh(*hinge, "Lid", BoxMesh({0.0f, 0.0f, 0.42f}, {1.08f, 0.06f, 0.86f}, look.Paint));
        roofAnimator = root.AddComponent<Engine::Animation::Animator>(RoofController());
        // Takes the hinge, not the lid mesh: turning the mesh's object would give the same result
        // only as long as both share one origin. The angle is in degrees.
        root.AddComponent<Behaviours::RoofPoseBehaviour>()->SetTemplateFields(roofAnimator, hinge, 70.0f);
    }

    root.AddComponent<Behaviours::CarpetCharacterBehaviour>()->SetTemplateFields({particles}, trigger, beamRenderer, binVolume,
                                                                               roofAnimator);
}

// ---- cash pile ---------------------------------------------------------------------------------

void BuildCash(SceneObject& root) {
    root.SetLayer(StationsLayer);
    // Only a trigger, so vehicles drive through the pile and are not stopped by it. It sits on the
    // same object as the bypasser.
    root.AddComponent<Engine::BoxCollider>(glm::vec3(0.9f, 0.8f, 0.6f), glm::vec3(0.0f, 0.3f, 0.0f))->SetIsTrigger(true);
    auto* trigger = root.AddComponent<TriggerBypasser>();
    auto* model = SceneObject::Create("Model", &root);
    for (int i = 0; i < 3; ++i) {
        // Three bundles at heights 0.06, 0.18 and 0.30. Each is 0.1 thick, which leaves a gap of
        // 0.02 between them.
        const float y = 0.06f + 0.12f * static_cast<float>(i);
        AddMesh(*model, "Bills", BoxMesh({0.0f, y, 0.0f}, {0.7f, 0.1f, 0.4f}, Color::FromBytes(96, 184, 92)));
        // A hundredth higher and deeper than the bills, so that its faces lie outside theirs and
        // do not flicker.
        AddMesh(*model, "Band", BoxMesh({0.0f, y, 0.0f}, {0.12f, 0.11f, 0.41f}, Color::FromBytes(240, 220, 120)));
    }
    root.AddComponent<Behaviours::CashBehaviour>()->SetTemplateFields(trigger);
}

// ---- views -------------------------------------------------------------------------------------

Engine::Ui::Text* AddText(SceneObject& parent, const char* name, std::string text, int fontSize, glm::vec2 min, glm::vec2 max,
                          Color color = Color::White(), Engine::Ui::TextAlignment alignment = Engine::Ui::TextAlignment::MiddleCenter) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    // Corners are given as shares of the parent's rectangle, from 0 to 1, so the layout follows
    // the size of the screen.
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetColor(color);
    // Labels lie over other controls, and taking rays would put them between the finger and what
    // is below.
    label->SetRaycastTarget(false);
    return label;
}

// Takes no rays unless asked to; the level selector's background is the one caller that asks.
Engine::Ui::Image* AddImage(SceneObject& parent, const char* name, Color color, glm::vec2 min, glm::vec2 max, bool raycast = false) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* image = object->AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

// Nothing on the screen takes rays but the upgrade button, so a drag anywhere else steers.
void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();

    auto* cashPanel = AddImage(root, "CashPanel", Color(0.0f, 0.0f, 0.0f, 0.45f), {0.04f, 0.905f}, {0.42f, 0.965f});
    // Shares of the panel, not of the screen: the panel is 0.38 wide, so the coin runs from about
    // 0.055 to 0.116 of the screen's width.
    auto* coin = AddImage(cashPanel->GetSceneObject(), "Coin", Color::FromBytes(250, 200, 50), {0.04f, 0.15f}, {0.2f, 0.85f});
    AddText(coin->GetSceneObject(), "Sign", "$", 56, {0.0f, 0.0f}, {1.0f, 1.0f}, Color::FromBytes(120, 80, 10));
    // Left-aligned, so a growing amount extends away from the coin and its first digit stays in
    // place.
    auto* label = AddText(cashPanel->GetSceneObject(), "LabelCash", "0", 64, {0.25f, 0.0f}, {0.96f, 1.0f}, Color::White(),
                          Engine::Ui::TextAlignment::MiddleLeft);

    auto* full = AddImage(root, "ImageTankAtMaxCapacity", Color::FromBytes(230, 70, 50, 235), {0.2f, 0.8f}, {0.8f, 0.875f});
    AddText(full->GetSceneObject(), "Label", "Tank full! Unload at the dump", 44, {0.0f, 0.0f}, {1.0f, 1.0f});

    AddText(root, "Hint", "Drag anywhere to drive", 36, {0.1f, 0.02f}, {0.9f, 0.06f}, Color(1.0f, 1.0f, 1.0f, 0.85f));

    auto* upgradeObject = Engine::Ui::CreateUiObject("ButtonUpgrade", &root);
    Engine::Ui::RectOf(*upgradeObject).Stretch({0.28f, 0.09f}, {0.72f, 0.16f});
    // Ray taking is left untouched here, unlike in AddImage, which is why this button is not made
    // with that helper.
    auto* upgradeImage = upgradeObject->AddComponent<Engine::Ui::Image>();
    upgradeImage->SetColor(Color::White());
    auto* button = upgradeObject->AddComponent<Engine::Ui::Button>();
    // Uses the lower 55 percent of the button and leaves the upper part of its image clear.
    AddText(*upgradeObject, "Label", "Upgrade!", 52, {0.0f, 0.0f}, {1.0f, 0.55f});
    // Hidden from the start, so something has to activate it before the player can press it.
    upgradeObject->SetActive(false);

    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // Grows to 1.08 over 0.4 seconds and is back at 1 after 0.8. It ends at the scale it began
    // with, so playing it again causes no jump.
    animator->AddAnimation(TweenAnimation("Full")
                               .Add(Pulse(&full->GetSceneObject(), 0.0f, 0.4f, 1.0f, 1.08f))
                               .Add(Pulse(&full->GetSceneObject(), 0.4f, 0.4f, 1.08f, 1.0f)));
    Ui::Screen::ScreenMossquil::Fields fields;
    fields.Animator = animator;
    fields.RectCash = &Engine::Ui::RectOf(cashPanel->GetSceneObject());
    fields.LabelCash = label;
    fields.ImageTankAtMaxCapacity = full;
    fields.ButtonUpgrade = button;
    fields.ImageUpgrade = upgradeImage;
    root.AddComponent<Ui::Screen::ScreenMossquil>()->SetTemplateFields(fields);
}

void BuildLevelSelector(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    // Covers the whole screen and takes rays, so touches beside the buttons do not steer the
    // vehicle underneath. It is created before the container so that it lies behind it.
    AddImage(root, "Background", Color(0.0f, 0.0f, 0.0f, 0.7f), {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    // Left empty here; the dialog receives the container, and the layout group stacks whatever is
    // put into it from the top, 24 apart.
    auto* container = Engine::Ui::CreateUiObject("ContainerButtons", &root);
    Engine::Ui::RectOf(*container).Stretch({0.1f, 0.2f}, {0.9f, 0.8f});
    auto* layout = container->AddComponent<Engine::Ui::VerticalLayoutGroup>();
    layout->Spacing = 24.0f;
    layout->SetChildAlignment(Engine::Ui::ChildAlignment::UpperCenter);
    root.AddComponent<Ui::Dialogs::DialogMossquilLevelSelector>()->SetTemplateFields(container);
}

// ---- the park ----------------------------------------------------------------------------------

SceneObject* AddStatic(Engine::Scene& scene, const char* name, glm::vec3 position) {
    // Creates a root object of the scene, so the position is a world position. Despite the name
    // nothing fixes it in place: the vehicle's root is made with it too.
    auto* object = SceneObject::CreateIn(scene, name);
    object->GetTransform().SetPosition(position);
    return object;
}

Behaviours::DirtBehaviour* BuildDirtArea(Engine::Scene& scene, const char* name, glm::vec3 centre, glm::vec2 size, std::int32_t items) {
    auto* root = AddStatic(scene, name, centre);
    AddMesh(*root, "Patch", BoxMesh({0.0f, 0.01f, 0.0f}, {size.x, 0.02f, size.y}, Dirt));
    // A few stones so the patch reads as dirt from above.
    for (int i = 0; i < 5; ++i) {
        // Steps of 2.4 radians scatter the stones without a visible pattern, yet identically on
        // every load. In a patch of 5 by 5, stone 1 lands at about x -1.40, z 0.04. The factor
        // 0.38 limits the offset to 1.9, well inside the edge at 2.5.
        const float a = static_cast<float>(i) * 2.4f;
        AddMesh(*root, "Stone", BoxMesh({std::cos(a) * size.x * 0.38f, 0.04f, std::sin(a * 1.3f) * size.y * 0.38f}, {0.18f, 0.06f, 0.14f},
                                        Color::FromBytes(110, 84, 58)));
    }
    // The top is at 0.02, level with the patch. The object keeps the default layer, so the suction
    // trigger notices it while it ignores the ground around it.
    root->AddComponent<Engine::BoxCollider>(glm::vec3(size.x, 0.1f, size.y), glm::vec3(0.0f, -0.03f, 0.0f));
    auto* volumeObject = SceneObject::Create("Volume", root);
    volumeObject->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    auto* volume = volumeObject->AddComponent<VolumeCube>();
    // Ranges 0.8 short of the patch, 4.2 for a side of 5, keep items off the border. A patch must
    // be larger than 0.8 both ways for this to stay positive.
    volume->SetRanges(size.x - 0.8f, 0.0f, size.y - 0.8f);
    auto* dirt = root->AddComponent<Behaviours::DirtBehaviour>();
    dirt->SetTemplateFields(volume, items);
    return dirt;
}

void BuildPuddle(Engine::Scene& scene, const char* name, glm::vec3 centre, float radius, std::int32_t items) {
    auto* root = AddStatic(scene, name, centre);
    // A child of its own, because UpdateLevel scales this object; the collider and the volume on
    // and under the root keep their size while the water shrinks.
    auto* visual = SceneObject::Create("Visual", root);
    AddMesh(*visual, "Water", CylinderMesh({0.0f, 0.0f, 0.0f}, radius, 0.04f, Water, 24));
    // A square box stands in for the round water: radius 1.4 gives sides of 2.24, a little inside
    // the rim at the middle of each side and a little outside it at the corners.
    root->AddComponent<Engine::BoxCollider>(glm::vec3(radius * 1.6f, 0.1f, radius * 1.6f), glm::vec3(0.0f, 0.0f, 0.0f));
    auto* volumeObject = SceneObject::Create("Volume", root);
    auto* volume = volumeObject->AddComponent<VolumeCircle>();
    // Items appear within 0.6 of the radius, 0.84 for a radius of 1.4, on a circle lying flat
    // around the y axis.
    volume->SetRadius(radius * 0.6f);
    volume->SetAxis(VolumeCircle::Axis::Y_Axis);
    root->AddComponent<Behaviours::PuddleBehaviour>()->SetTemplateFields(visual, volume, items);
}

void AddTree(Engine::Scene& scene, glm::vec3 position, float size) {
    auto* tree = AddStatic(scene, "Tree", position);
    AddMesh(*tree, "Trunk", CylinderMesh({0.0f, 0.0f, 0.0f}, 0.18f * size, 1.2f * size, Color::FromBytes(120, 84, 50), 8));
    // The crown's lowest point is at 0.8 and the trunk ends at 1.2 (times size), so they overlap.
    // Trees get no collider and do not block the vehicle.
    AddMesh(*tree, "Crown", BallMesh({0.0f, 1.6f * size, 0.0f}, 0.8f * size, Color::FromBytes(64, 140, 70)));
}

Behaviours::TrashFacilityBehaviour* BuildTrashFacility(Engine::Scene& scene, glm::vec3 centre) {
    auto* root = AddStatic(scene, "TrashFacility", centre);
    AddMesh(*root, "Pad", BoxMesh({0.0f, 0.015f, 0.0f}, {3.6f, 0.03f, 3.6f}, Color::FromBytes(96, 100, 110)));
    AddMesh(*root, "Stripe", BoxMesh({0.0f, 0.035f, 1.6f}, {3.6f, 0.01f, 0.3f}, Color::FromBytes(250, 200, 40)));
    auto* dumpster = SceneObject::Create("Dumpster", root);
    dumpster->GetTransform().SetLocalPosition({0.0f, 0.0f, -2.6f});
    AddMesh(*dumpster, "Box", BoxMesh({0.0f, 0.6f, 0.0f}, {2.8f, 1.2f, 1.4f}, Color::FromBytes(60, 120, 80)));
    AddMesh(*dumpster, "Rim", BoxMesh({0.0f, 1.22f, 0.0f}, {2.9f, 0.06f, 1.5f}, Color::FromBytes(40, 80, 56)));
    auto* pivot = SceneObject::Create("PivotTrash", root);
    // Directly over the dumpster and just under its rim, so that trash sent to this point ends
    // inside the box.
    pivot->GetTransform().SetLocalPosition({0.0f, 1.1f, -2.6f});
    auto* area = SceneObject::Create("Trigger", root);
    // The layer belongs on the object with the collider, which is this child; setting it on the
    // root would not exclude the trigger from the suction.
    area->SetLayer(StationsLayer);
    // Covers the pad exactly and stands 2 units high from the ground. The dumpster lies behind it,
    // outside the trigger.
    area->AddComponent<Engine::BoxCollider>(glm::vec3(3.6f, 2.0f, 3.6f), glm::vec3(0.0f, 1.0f, 0.0f))->SetIsTrigger(true);
    auto* trigger = area->AddComponent<TriggerBypasser>();
    auto* facility = root->AddComponent<Behaviours::TrashFacilityBehaviour>();
    facility->SetTemplateFields(trigger, pivot);
    return facility;
}

Behaviours::UpgradeFacilityBehaviour* BuildUpgradeFacility(Engine::Scene& scene, glm::vec3 centre) {
    auto* root = AddStatic(scene, "UpgradeFacility", centre);
    AddMesh(*root, "Pad", BoxMesh({0.0f, 0.015f, 0.0f}, {3.6f, 0.03f, 3.6f}, Color::FromBytes(70, 120, 220)));
    AddMesh(*root, "Arrow", BoxMesh({0.0f, 0.035f, 0.2f}, {0.5f, 0.01f, 1.6f}, Color::White()));
    AddMesh(*root, "ArrowHead", BoxMesh({0.0f, 0.035f, 1.1f}, {1.2f, 0.01f, 0.4f}, Color::White()));
    auto* garage = SceneObject::Create("Garage", root);
    garage->GetTransform().SetLocalPosition({0.0f, 0.0f, -2.5f});
    AddMesh(*garage, "Walls", BoxMesh({0.0f, 0.9f, 0.0f}, {3.0f, 1.8f, 1.2f}, Color::FromBytes(236, 232, 220)));
    AddMesh(*garage, "Roof", BoxMesh({0.0f, 1.85f, 0.0f}, {3.2f, 0.12f, 1.4f}, Color::FromBytes(200, 70, 60)));
    // Same arrangement as at the trash facility: a child on the stations' layer holds both the
    // trigger collider and the bypasser that is given to the behaviour.
    auto* area = SceneObject::Create("Trigger", root);
    area->SetLayer(StationsLayer);
    area->AddComponent<Engine::BoxCollider>(glm::vec3(3.6f, 2.0f, 3.6f), glm::vec3(0.0f, 1.0f, 0.0f))->SetIsTrigger(true);
    auto* trigger = area->AddComponent<TriggerBypasser>();
    auto* station = root->AddComponent<Behaviours::UpgradeFacilityBehaviour>();
    station->SetTemplateFields(trigger);
    return station;
}

void BuildPark(Engine::Scene& scene) {
    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    cameraObject->GetTransform().SetPosition({0.0f, 25.0f, -16.5f});
    // Has to follow SetPosition, since the direction is worked out from where the camera stands.
    cameraObject->GetTransform().LookAt({0.0f, 0.0f, 1.5f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(150, 204, 236);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({55.0f, -30.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    auto* ground = AddStatic(scene, "Ground", {0.0f, 0.0f, 0.0f});
    ground->SetLayer(GroundLayer);
    // The visible lawn is 18 by 32, while the collider below is 60 by 70, so loose trash still
    // lands on something beyond the edge. Both have their top at y 0.
    ground->AddComponent<Engine::Render::MeshFilter>(BoxMesh({0.0f, -0.1f, 1.0f}, {18.0f, 0.2f, 32.0f}, Grass));
    ground->AddComponent<Engine::Render::MeshRenderer>();
    ground->AddComponent<Engine::BoxCollider>(glm::vec3(60.0f, 0.2f, 70.0f), glm::vec3(0.0f, -0.1f, 0.0f));
    auto* path = AddStatic(scene, "Path", {0.0f, 0.0f, 0.0f});
    // Its top lies 0.01 above the lawn, which keeps the two surfaces from flickering. It has no
    // collider, so to physics it is plain ground.
    path->AddComponent<Engine::Render::MeshFilter>(BoxMesh({0.0f, 0.005f, -3.5f}, {2.6f, 0.01f, 14.0f}, Color::FromBytes(214, 200, 160)));
    path->AddComponent<Engine::Render::MeshRenderer>();

    for (glm::vec3 at : {glm::vec3(-7.8f, 0.0f, -1.0f), glm::vec3(7.8f, 0.0f, 5.5f), glm::vec3(-7.6f, 0.0f, 15.0f),
                         glm::vec3(7.6f, 0.0f, 15.5f), glm::vec3(0.5f, 0.0f, 15.8f), glm::vec3(7.7f, 0.0f, -3.5f)})
        AddTree(scene, at, 1.0f);

    // The provider takes the dirt areas as a list, so their order here is the order it sees.
    // Puddles are not collected.
    std::vector<Behaviours::DirtBehaviour*> dirt;
    dirt.push_back(BuildDirtArea(scene, "DirtArea1", {-3.8f, 0.0f, 4.0f}, {5.0f, 5.0f}, 10));
    dirt.push_back(BuildDirtArea(scene, "DirtArea2", {3.8f, 0.0f, 10.0f}, {5.0f, 5.0f}, 10));
    BuildPuddle(scene, "Puddle1", {4.2f, 0.0f, 2.0f}, 1.4f, 2);
    BuildPuddle(scene, "Puddle2", {-4.0f, 0.0f, 11.5f}, 1.3f, 2);

    auto* trashFacility = BuildTrashFacility(scene, {-4.5f, 0.0f, -9.0f});
    auto* upgradeFacility = BuildUpgradeFacility(scene, {4.5f, 0.0f, -9.0f});
    auto* cashArea = AddStatic(scene, "VolumeCash", {0.0f, 0.05f, -11.0f});
    // The cash volume lies between the two stations and slightly behind them. The mat below is 0.8
    // larger than the ranges both ways, so piles near the border still rest on it.
    auto* cashVolume = cashArea->AddComponent<VolumeCube>();
    cashVolume->SetRanges(3.0f, 0.0f, 2.0f);
    AddMesh(*cashArea, "CashMat", BoxMesh({0.0f, -0.03f, 0.0f}, {3.8f, 0.02f, 2.8f}, Color::FromBytes(190, 226, 150)));

    auto* root = AddStatic(scene, "CharacterRoot", {0.0f, 0.0f, -3.0f});
    // A separate child, so that the upgrade animation scales what hangs under the spawn point
    // without touching the root that carries the animator.
    auto* spawn = SceneObject::Create("CharacterSpawn", root);
    auto* characterAnimator = root->AddComponent<NodwickAnimations::NodwickAnimator>();
    // Pops from 0.4 to full size in 0.45 seconds; OutBack overshoots 1 briefly before it settles.
    characterAnimator->AddAnimation(TweenAnimation("Upgrade").Add(Pulse(spawn, 0.0f, 0.45f, 0.4f, 1.0f, EaseWrapper::OutBack)));

    auto* rules = AddStatic(scene, "CollisionLayerRules", {0.0f, 0.0f, 0.0f});
    // Only the suction trigger is excluded. The vehicle's own box keeps the default layer and
    // still enters the station triggers, which makes a visit count once. The rules are undone when
    // this object is destroyed with the scene.
    rules->AddComponent<Behaviours::CollisionLayerRules>()->SetTemplateFields({{SuckerLayer, GroundLayer}, {SuckerLayer, StationsLayer}});

    auto* holder = AddStatic(scene, Skeleton::Content::SceneProviderObjectName, {0.0f, 0.0f, 0.0f});
    // Filled last, because it collects pointers to nearly everything built above.
    SceneProvider::MossquilSceneProvider::Fields fields;
    fields.Camera = camera;
    fields.CharacterRoot = root;
    fields.CharacterSpawn = spawn;
    fields.CharacterAnimator = characterAnimator;
    fields.VolumeCash = cashVolume;
    fields.TrashFacility = trashFacility;
    fields.UpgradeFacility = upgradeFacility;
    fields.DirtBehaviours = dirt;
    holder->AddComponent<SceneProvider::MossquilSceneProvider>()->SetTemplateFields(fields);
}

} // namespace

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    using Generated::ResourceMap;
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Mossquil_ObjectsLabel};
    // Holds the id by reference, which is enough because it is called only while this function
    // runs; do not store it in a template.
    auto address = [&id](std::string_view name) { return ContentAddress(id, name); };
    const Color moduleColor = Color::FromBytes(72, 168, 120);

    catalogue.RegisterTemplate(address(ResourceMap::Bottle), objects, &BuildBottle);
    catalogue.RegisterTemplate(address(ResourceMap::SodaCan), objects, &BuildSodaCan);
    catalogue.RegisterTemplate(address(ResourceMap::Banana_Peel), objects, &BuildBananaPeel);
    catalogue.RegisterTemplate(address(ResourceMap::Watermelon), objects, &BuildWatermelon);
    // The three tiers share one builder and differ in scale (1.0, 1.3, 1.6), paint and, for the
    // last, the roof.
    catalogue.RegisterTemplate(address(ResourceMap::CarpetCharacter_1), objects,
                               [](SceneObject& root) { BuildVehicle(root, {1.0f, Color::FromBytes(240, 150, 40), false}); });
    catalogue.RegisterTemplate(address(ResourceMap::CarpetCharacter_10), objects,
                               [](SceneObject& root) { BuildVehicle(root, {1.3f, Color::FromBytes(60, 170, 230), false}); });
    catalogue.RegisterTemplate(address(ResourceMap::CarpetCharacter_50), objects,
                               [](SceneObject& root) { BuildVehicle(root, {1.6f, Color::FromBytes(200, 70, 180), true}); });
    catalogue.RegisterTemplate(address(ResourceMap::Cash), objects, &BuildCash);
    catalogue.RegisterTemplate(address(ResourceMap::ScreenMossquil), objects, &BuildScreen);
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = moduleColor;
    style.Melody = {0, 7, 4, 7, 9, 7, 4, 2};
    // The style is captured by value because the catalogue may run the builder after this function
    // has returned.
    catalogue.RegisterTemplate(address(ResourceMap::DialogMossquilPrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogMossquilPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(address(ResourceMap::DialogMossquilLevelSelector), objects, &BuildLevelSelector);

    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MainTheme), {ResourceMap::Mossquil_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, address(ResourceMap::ButtonClick), {ResourceMap::Mossquil_SoundsLabel}, ResourceMap::ButtonClick);
    const Color green = Color::FromBytes(76, 184, 72);
    const Color orange = Color::FromBytes(240, 140, 40);
    // The four sprites look alike and differ only in name and address, so each can be requested on
    // its own.
    for (const char* name : {ResourceMap::ButtonGreenLevelUp_1, ResourceMap::ButtonGreenLevelUp_10, ResourceMap::ButtonGreenLevelUp_50,
                             ResourceMap::ButtonGreenLevelUp_100})
        Skeleton::Content::RegisterInitialsSprite(catalogue, address(name), {ResourceMap::Mossquil_SpritesLabel}, name, "UP", green);
    for (const char* name : {ResourceMap::ButtonOrangeLevelUp_1, ResourceMap::ButtonOrangeLevelUp_10, ResourceMap::ButtonOrangeLevelUp_50,
                             ResourceMap::ButtonOrangeLevelUp_100})
        Skeleton::Content::RegisterInitialsSprite(catalogue, address(name), {ResourceMap::Mossquil_SpritesLabel}, name, "UP", orange);
    // Both scene addresses lead to the same builder, so any change to the park shows in both.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ResourceMap::MossquilPark), {ResourceMap::Mossquil_ScenesLabel}, &BuildPark);
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ResourceMap::MossquilRoom), {ResourceMap::Mossquil_ScenesLabel}, &BuildPark);
}

} // namespace Games::Mossquil::Content
