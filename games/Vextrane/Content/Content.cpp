// Vextrane's content, made by code: a walled valley with crates, five soldiers built of jointed
// boxes, the rifle with its scope, the bullets, the floating score text, the game screen with its
// scope overlay, enemy map and ammo row, and the synthesized sounds.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AimSolver.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetTypes.h"
#include "engine/physics/ActiveRagdoll.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "games/Vextrane/Content/Layout.h"
#include "games/Vextrane/VextraneModule.h"

namespace Games::Vextrane::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Generated::ResourceMap;

std::string Address(std::string_view name) { return Skeleton::Names::ContentAddress(ModuleTraits::Id, name); }

SceneObject* AddMesh(SceneObject& parent, const char* name, const Engine::Render::MeshBuilder& builder) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(builder.Build(name));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

// ---- enemies ------------------------------------------------------------------------------------

std::shared_ptr<const Engine::Animation::AnimatorController> EnemyController() {
    static const auto controller = [] {
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "Enemy";
        auto& layer = made->AddLayer("Base");
        layer.AddState({.Name = "Idle", .Length = 1.0f, .Loop = true});
        layer.AddState({.Name = "Run", .Length = 0.6f, .Loop = true, .ForwardSpeed = 4.0f});
        layer.AddState({.Name = "Slide", .Length = 1.0f, .ForwardSpeed = 4.5f});
        layer.AddState({.Name = "Death", .Length = 1.0f});
        layer.AddTransition({.From = "", .To = "Death", .Trigger = "Death"});
        layer.AddTransition({.From = "Idle", .To = "Run", .Conditions = {{"Run", true}}});
        layer.AddTransition({.From = "Run", .To = "Idle", .Conditions = {{"Run", false}}});
        layer.AddTransition({.From = "Run", .To = "Slide", .Trigger = "Slide"});
        layer.AddTransition({.From = "Slide", .To = "Idle", .Conditions = {{"Run", false}}});
        layer.AddTransition({.From = "Slide", .To = "Run", .ExitTime = 1.0f, .Conditions = {{"Run", true}}});
        made->Validate();
        return made;
    }();
    return controller;
}

Engine::Rigidbody* AddBone(SceneObject& body, const char* name, glm::vec3 centre, glm::vec3 size, Color color, bool round = false) {
    auto* bone = SceneObject::Create(name, &body);
    bone->GetTransform().SetLocalPosition(centre);
    Engine::Render::MeshBuilder mesh;
    if (round) {
        mesh.Ball({0.0f, 0.0f, 0.0f}, size.x * 0.5f, color, 8, 12);
        bone->AddComponent<Engine::SphereCollider>(size.x * 0.5f);
    } else {
        mesh.Box({0.0f, 0.0f, 0.0f}, size, color);
        bone->AddComponent<Engine::BoxCollider>(size);
    }
    AddMesh(*bone, "Mesh", mesh);
    auto* rigidbody = bone->AddComponent<Engine::Rigidbody>();
    rigidbody->SetMass(size.x * size.y * size.z * 400.0f + 1.0f);
    return rigidbody;
}

void BuildEnemy(Engine::Scene& scene, const Layout::EnemyPlace& place, int index) {
    using namespace Layout;
    const Color uniform = index % 2 == 0 ? Color::FromBytes(150, 60, 50) : Color::FromBytes(110, 70, 60);
    const Color trousers = Color::FromBytes(60, 60, 70);
    const Color skin = Color::FromBytes(230, 190, 150);

    auto* root = SceneObject::CreateIn(scene, place.Name);
    root->GetTransform().SetPosition(place.Position);
    auto* body = SceneObject::Create("Body", root);
    body->GetTransform().SetEulerAngles({0.0f, place.Yaw, 0.0f});
    auto* animator = body->AddComponent<Engine::Animation::Animator>(EnemyController());

    auto* hips = AddBone(*body, "Hips", {0.0f, HipsHeight, 0.0f}, {0.42f, 0.3f, 0.26f}, trousers);
    auto* chest = AddBone(*body, "Chest", {0.0f, ChestHeight, 0.0f}, {0.5f, 0.55f, 0.28f}, uniform);
    auto* head = AddBone(*body, "Head", {0.0f, HeadHeight, 0.0f}, {0.3f, 0.3f, 0.3f}, skin, true);
    auto* legLeft = AddBone(*body, "LegLeft", {-0.12f, 0.42f, 0.0f}, {0.15f, 0.84f, 0.16f}, trousers);
    auto* legRight = AddBone(*body, "LegRight", {0.12f, 0.42f, 0.0f}, {0.15f, 0.84f, 0.16f}, trousers);
    // A helmet and arms ride on the chest and the head.
    Engine::Render::MeshBuilder helmet;
    helmet.Cylinder({0.0f, 0.06f, 0.0f}, 0.18f, 0.1f, Color::FromBytes(70, 80, 60), 12);
    AddMesh(head->GetSceneObject(), "Helmet", helmet);
    Engine::Render::MeshBuilder arms;
    arms.Box({-0.32f, 0.02f, 0.12f}, {0.12f, 0.12f, 0.5f}, uniform);
    arms.Box({0.32f, 0.02f, 0.12f}, {0.12f, 0.12f, 0.5f}, uniform);
    AddMesh(chest->GetSceneObject(), "Arms", arms);

    auto* ragdoll = root->AddComponent<Engine::ActiveRagdoll>();
    ragdoll->AddBone(*hips);
    ragdoll->AddBone(*chest, hips);
    ragdoll->AddBone(*head, chest);
    ragdoll->AddBone(*legLeft, hips);
    ragdoll->AddBone(*legRight, hips);

    // The rifle in the soldier's hands; shots leave from it.
    auto* weaponObject = SceneObject::Create("EnemyRifle", body);
    weaponObject->GetTransform().SetLocalPosition({0.18f, ChestHeight, 0.45f});
    Engine::Render::MeshBuilder rifle;
    rifle.Box({0.0f, 0.0f, 0.0f}, {0.07f, 0.1f, 0.8f}, Color::FromBytes(40, 40, 40));
    rifle.Box({0.0f, -0.09f, -0.12f}, {0.05f, 0.14f, 0.08f}, Color::FromBytes(90, 60, 40));
    AddMesh(*weaponObject, "Mesh", rifle);
    auto* weaponCollider = weaponObject->AddComponent<Engine::BoxCollider>(glm::vec3(0.07f, 0.1f, 0.8f));
    auto* weaponBody = weaponObject->AddComponent<Engine::Rigidbody>();
    weaponBody->SetIsKinematic(true);
    weaponBody->SetMass(3.0f);
    auto* weapon = weaponObject->AddComponent<Behaviours::EnemyWeaponBehaviour>();
    weapon->SetTemplateFields(weaponCollider, weaponBody);
    auto* solver = body->AddComponent<Engine::Animation::AimSolver>();
    solver->SetAimTransform(&weaponObject->GetTransform());

    auto* pivotForUi = SceneObject::Create("PivotForUi", body);
    pivotForUi->GetTransform().SetLocalPosition({0.0f, ChestHeight, 0.0f});
    auto* cover = SceneObject::CreateIn(scene, std::string("PivotForCover") + place.Name);
    cover->GetTransform().SetPosition(place.Cover);

    Behaviours::EnemyBehaviour::Parts parts;
    parts.Animator = animator;
    parts.AimSolver = solver;
    parts.ActiveRagdoll = ragdoll;
    parts.Weapon = weapon;
    parts.Head = &head->GetSceneObject();
    parts.PivotForUi = pivotForUi;
    parts.AlertType = place.AlertType;
    parts.PivotForCover = cover;
    root->AddComponent<Behaviours::EnemyBehaviour>()->SetTemplateFields(parts);
}

// ---- field --------------------------------------------------------------------------------------

void AddSolid(Engine::Scene& scene, const char* name, glm::vec3 centre, glm::vec3 size, const Color* color) {
    auto* object = SceneObject::CreateIn(scene, name);
    object->GetTransform().SetPosition(centre);
    object->AddComponent<Engine::BoxCollider>(size);
    if (!color) return;
    Engine::Render::MeshBuilder mesh;
    mesh.Box({0.0f, 0.0f, 0.0f}, size, *color);
    AddMesh(*object, "Mesh", mesh);
}

void BuildField(Engine::Scene& scene) {
    using namespace Layout;
    const float width = 2.0f * FieldHalfWidth;
    const float depth = FieldNorth - FieldSouth;
    const float middle = (FieldNorth + FieldSouth) * 0.5f;
    const Color grass = Color::FromBytes(120, 150, 80);
    const Color rock = Color::FromBytes(150, 130, 110);
    const Color ledge = Color::FromBytes(130, 115, 95);
    AddSolid(scene, "Ground", {0.0f, -0.5f, middle}, {width, 1.0f, depth}, &grass);
    AddSolid(scene, "WallWest", {-FieldHalfWidth - 0.5f, FieldHeight * 0.5f, middle}, {1.0f, FieldHeight, depth}, &rock);
    AddSolid(scene, "WallEast", {FieldHalfWidth + 0.5f, FieldHeight * 0.5f, middle}, {1.0f, FieldHeight, depth}, &rock);
    AddSolid(scene, "WallNorth", {0.0f, FieldHeight * 0.5f, FieldNorth + 0.5f}, {width, FieldHeight, 1.0f}, &rock);
    AddSolid(scene, "WallSouth", {0.0f, FieldHeight * 0.5f, FieldSouth - 0.5f}, {width, FieldHeight, 1.0f}, nullptr);
    AddSolid(scene, "Sky", {0.0f, FieldHeight + 0.5f, middle}, {width, 1.0f, depth}, nullptr);
    AddSolid(scene, "Ledge", {0.0f, 1.0f, RiflePosition.z}, {6.0f, 2.0f, 4.0f}, &ledge);
    const Color wood = Color::FromBytes(160, 120, 70);
    for (std::size_t i = 0; i < Enemies.size(); ++i) {
        const glm::vec3 cover = Enemies[i].Cover;
        const std::string name = "Crate" + std::to_string(i);
        AddSolid(scene, name.c_str(), {cover.x, 0.6f, cover.z - CrateOffset}, {2.0f, 1.2f, 0.8f}, &wood);
    }
    // Hills beyond the north wall, for the eye only.
    auto* hills = SceneObject::CreateIn(scene, "Hills");
    Engine::Render::MeshBuilder mesh;
    for (int i = -3; i <= 3; ++i)
        mesh.Cone({static_cast<float>(i) * 18.0f, 0.0f, FieldNorth + 30.0f + static_cast<float>((i * i) % 5) * 6.0f}, 16.0f,
                  26.0f + static_cast<float>((i + 4) % 3) * 8.0f, Color::FromBytes(110, 130, 150), 10);
    AddMesh(*hills, "Mesh", mesh);
}

// ---- rifle and cameras --------------------------------------------------------------------------

std::shared_ptr<const Engine::Animation::AnimatorController> RifleController() {
    static const auto controller = [] {
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "Rifle";
        auto& layer = made->AddLayer("Base");
        layer.AddState({.Name = "Ready", .Length = 1.0f, .Loop = true});
        layer.AddState({.Name = "Bolt", .Length = 0.6f});
        layer.AddTransition({.From = "", .To = "Bolt", .Trigger = "Bolt"});
        layer.AddTransition({.From = "Bolt", .To = "Ready", .ExitTime = 1.0f});
        made->Validate();
        return made;
    }();
    return controller;
}

Behaviours::PlayerWeaponBehaviour* BuildRifle(Engine::Scene& scene) {
    auto* rig = SceneObject::CreateIn(scene, "PlayerWeapon");
    rig->GetTransform().SetPosition(Layout::RiflePosition);
    rig->GetTransform().LookAt(Layout::Enemies[0].Position + glm::vec3(0.0f, Layout::ChestHeight, 0.0f));
    auto* eye = SceneObject::Create("RifleCamera", rig);
    auto* camera = eye->AddComponent<Engine::Render::VirtualCamera>();
    camera->Priority = 10;
    camera->FieldOfView = 60.0f;
    auto* model = SceneObject::Create("RifleModel", rig);
    model->GetTransform().SetLocalPosition({0.32f, -0.34f, 0.55f});
    model->GetTransform().SetLocalEulerAngles({4.0f, -6.0f, 0.0f});
    Engine::Render::MeshBuilder mesh;
    mesh.Box({0.0f, 0.0f, 0.1f}, {0.08f, 0.12f, 0.9f}, Color::FromBytes(50, 52, 56));
    mesh.Cylinder({0.0f, 0.1f, -0.05f}, 0.04f, 0.05f, Color::FromBytes(30, 30, 30), 10);
    mesh.Box({0.0f, 0.11f, 0.05f}, {0.07f, 0.07f, 0.35f}, Color::FromBytes(25, 25, 28));
    mesh.Box({0.0f, -0.08f, -0.3f}, {0.07f, 0.18f, 0.3f}, Color::FromBytes(110, 75, 45));
    AddMesh(*model, "Mesh", mesh);
    auto* animator = model->AddComponent<Engine::Animation::Animator>(RifleController());
    auto* weapon = rig->AddComponent<Behaviours::PlayerWeaponBehaviour>();
    weapon->SetTemplateFields(camera, animator);
    return weapon;
}

void BuildScene(Engine::Scene& scene) {
    BuildField(scene);
    for (std::size_t i = 0; i < Layout::Enemies.size(); ++i) BuildEnemy(scene, Layout::Enemies[i], static_cast<int>(i));
    auto* weapon = BuildRifle(scene);

    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    cameraObject->GetTransform().SetPosition(weapon->GetTransform().Position());
    cameraObject->GetTransform().SetRotation(weapon->GetTransform().Rotation());
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->NearClip = 0.05f;
    camera->BackgroundColor = Color::FromBytes(170, 205, 235);
    auto* brain = cameraObject->AddComponent<Engine::Render::CameraBrain>();
    brain->DefaultBlendTime = 0.5f;
    // Slow motion must not slow the cuts between the rifle, the bullet and the kill camera.
    brain->IgnoreTimeScale = true;

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>()->Intensity = 0.9f;

    auto* group = SceneObject::CreateIn(scene, "TransformKillcamTargetGroup");
    group->GetTransform().SetPosition(Layout::Enemies[0].Position);
    auto* killcamObject = SceneObject::CreateIn(scene, "KillcamCamera");
    auto* killcam = killcamObject->AddComponent<Engine::Render::VirtualCamera>();
    killcam->FieldOfView = 45.0f;
    killcam->SetFollowTarget(&group->GetTransform(), {-2.6f, 1.0f, -3.6f});
    killcam->SetLookAtTarget(&group->GetTransform());
    auto* bulletCameraObject = SceneObject::CreateIn(scene, "BulletCamera");
    auto* bulletCamera = bulletCameraObject->AddComponent<Engine::Render::VirtualCamera>();
    bulletCamera->FieldOfView = 55.0f;

    SceneProvider::VextraneSceneProvider::Parts parts;
    parts.MainCamera = camera;
    parts.KillcamCamera = killcam;
    parts.BulletCamera = bulletCamera;
    parts.TransformKillcamTargetGroup = group;
    parts.PlayerWeapon = weapon;
    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    holder->AddComponent<SceneProvider::VextraneSceneProvider>()->SetTemplateFields(parts);
}

// ---- object templates ---------------------------------------------------------------------------

void BuildBullet(SceneObject& root) {
    auto* meshRoot = SceneObject::Create("MeshRoot", &root);
    Engine::Render::MeshBuilder mesh;
    mesh.Cylinder({0.0f, -0.09f, 0.0f}, 0.035f, 0.14f, Color::FromBytes(200, 150, 60), 10);
    mesh.Cone({0.0f, 0.05f, 0.0f}, 0.035f, 0.07f, Color::FromBytes(190, 110, 60), 10);
    mesh.Box({0.02f, -0.06f, 0.0f}, {0.01f, 0.06f, 0.012f}, Color::FromBytes(120, 90, 40));
    auto* shape = AddMesh(*meshRoot, "Mesh", mesh);
    // The round lies along the flight (+z).
    shape->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* pivot = SceneObject::Create("PivotCamera", &root);
    pivot->GetTransform().SetLocalPosition({0.0f, 0.08f, -0.45f});
    root.AddComponent<Behaviours::PlayerBulletBehaviour>()->SetTemplateFields(pivot, meshRoot, 720.0f);
}

void BuildEnemyBullet(SceneObject& root) {
    Engine::Render::MeshBuilder mesh;
    mesh.Capsule({0.0f, 0.0f, 0.0f}, 0.03f, 0.4f, Color::FromBytes(255, 220, 120), 3, 8);
    auto* shape = AddMesh(root, "Tracer", mesh);
    shape->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    root.AddComponent<Behaviours::EnemyBulletBehaviour>();
}

void BuildScore(SceneObject& root) {
    // A world-space canvas half round, so its text reads right while the object faces the camera.
    auto* canvasObject = Engine::Ui::CreateUiObject("Canvas", &root);
    auto* canvas = canvasObject->AddComponent<Engine::Ui::Canvas>();
    canvas->SetRenderMode(Engine::Ui::RenderMode::WorldSpace);
    auto& rect = Engine::Ui::RectOf(*canvasObject);
    rect.SetSize({400.0f, 100.0f});
    canvasObject->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    canvasObject->GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    canvasObject->GetTransform().SetLocalScale(glm::vec3(0.006f));
    auto* labelObject = Engine::Ui::CreateUiObject("Label", canvasObject);
    Engine::Ui::RectOf(*labelObject).Stretch();
    auto* label = labelObject->AddComponent<Engine::Ui::Text>();
    label->SetFontSize(64);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(Color::FromBytes(255, 230, 80));
    label->SetRaycastTarget(false);
    root.AddComponent<Behaviours::ScoreBehaviour>()->SetTemplateFields(label);
}

// ---- sprites ------------------------------------------------------------------------------------

Engine::Render::Color32 Pixel(Color color) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

// The scope's glass: dark outside a round window, a thin ring at its rim and a cross of hairs.
std::shared_ptr<const Engine::Ui::Sprite> ScopeSprite() {
    constexpr int Size = 512;
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Pixel({0.02f, 0.02f, 0.03f, 1.0f}));
    const float centre = (Size - 1) * 0.5f;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const float dx = static_cast<float>(x) - centre;
            const float dy = static_cast<float>(y) - centre;
            const float r = std::sqrt(dx * dx + dy * dy) / (Size * 0.5f);
            Color color{0.02f, 0.02f, 0.03f, 1.0f};
            if (r < 0.95f) color = {0.0f, 0.0f, 0.0f, 0.0f};
            if (r >= 0.93f && r < 0.95f) color = {0.05f, 0.05f, 0.05f, 1.0f};
            const bool hair = (std::abs(dx) < 1.5f || std::abs(dy) < 1.5f) && r < 0.93f;
            const bool thick = (std::abs(dx) < 3.5f || std::abs(dy) < 3.5f) && r > 0.6f && r < 0.93f;
            if (hair || thick) color = {0.0f, 0.0f, 0.0f, 0.9f};
            texture->SetPixel(x, y, Pixel(color));
        }
    }
    return Engine::Ui::Sprite::FromTexture("Scope", std::move(texture));
}

std::shared_ptr<const Engine::Ui::Sprite> RingSprite() {
    constexpr int Size = 64;
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Pixel({0.0f, 0.0f, 0.0f, 0.0f}));
    const float centre = (Size - 1) * 0.5f;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const float r = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) / (Size * 0.5f);
            if ((r > 0.72f && r < 0.95f) || r < 0.18f) texture->SetPixel(x, y, Pixel(Color::White()));
        }
    }
    return Engine::Ui::Sprite::FromTexture("EnemyRing", std::move(texture));
}

// ---- views --------------------------------------------------------------------------------------

Engine::Ui::Image* AddImage(SceneObject& parent, const char* name, Color color) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    auto* image = object->AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

Engine::Ui::Text* AddText(SceneObject& parent, const char* name, std::string text, int fontSize, Color color) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    return label;
}

SceneObject* AddHint(SceneObject& parent, const char* name, const char* text, float height) {
    auto* image = AddImage(parent, name, {0.0f, 0.0f, 0.0f, 0.45f});
    auto& rect = Engine::Ui::RectOf(image->GetSceneObject());
    rect.SetAnchors({0.5f, height}, {0.5f, height});
    rect.SetSize({860.0f, 120.0f});
    Engine::Ui::RectOf(AddText(image->GetSceneObject(), "Label", text, 50, Color::White())->GetSceneObject()).Stretch();
    return &image->GetSceneObject();
}

void BuildScreen(SceneObject& root) {
    // Nothing here takes rays: every touch reaches the rifle.
    Engine::Ui::MakeUiObject(root).Stretch();

    auto* scopeObject = Engine::Ui::CreateUiObject("WidgetScope", &root);
    Engine::Ui::RectOf(*scopeObject).Stretch();
    scopeObject->AddComponent<Engine::Ui::CanvasGroup>();
    constexpr float Glass = 1040.0f;
    auto* glass = AddImage(*scopeObject, "Glass", Color::White());
    glass->SetSprite(ScopeSprite());
    Engine::Ui::RectOf(glass->GetSceneObject()).SetSize({Glass, Glass});
    const Color dark{0.02f, 0.02f, 0.03f, 1.0f};
    Engine::Ui::RectOf(AddImage(*scopeObject, "Top", dark)->GetSceneObject()).Stretch({0.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, Glass * 0.5f - 2.0f});
    Engine::Ui::RectOf(AddImage(*scopeObject, "Bottom", dark)->GetSceneObject())
        .Stretch({0.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, -Glass * 0.5f + 2.0f});
    Engine::Ui::RectOf(AddImage(*scopeObject, "Left", dark)->GetSceneObject())
        .Stretch({0.0f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {-Glass * 0.5f + 2.0f, 0.0f});
    Engine::Ui::RectOf(AddImage(*scopeObject, "Right", dark)->GetSceneObject()).Stretch({0.5f, 0.0f}, {1.0f, 1.0f}, {Glass * 0.5f - 2.0f, 0.0f});
    auto* zoom = AddText(*scopeObject, "LabelZoomLevel", "", 56, Color::FromBytes(240, 220, 120));
    auto& zoomRect = Engine::Ui::RectOf(zoom->GetSceneObject());
    zoomRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    zoomRect.SetAnchoredPosition({0.0f, -Glass * 0.5f - 70.0f});
    zoomRect.SetSize({400.0f, 90.0f});
    auto* scope = scopeObject->AddComponent<Ui::Widgets::WidgetScope>();
    scope->SetTemplateFields(zoom, 0.12f);

    auto* vignette = AddImage(root, "ImageDamageVignette", {0.85f, 0.05f, 0.05f, 0.45f});
    Engine::Ui::RectOf(vignette->GetSceneObject()).Stretch();

    auto* mapObject = Engine::Ui::CreateUiObject("WidgetEnemyMap", &root);
    Engine::Ui::RectOf(*mapObject).SetSize({760.0f, 760.0f});
    auto* map = mapObject->AddComponent<Ui::Widgets::WidgetEnemyMap>();

    auto* ammoObject = Engine::Ui::CreateUiObject("WidgetAmmo", &root);
    auto& ammoRect = Engine::Ui::RectOf(*ammoObject);
    ammoRect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    ammoRect.SetPivot({0.0f, 1.0f});
    ammoRect.SetAnchoredPosition({40.0f, -60.0f});
    ammoRect.SetSize({700.0f, 110.0f});
    auto* container = Engine::Ui::CreateUiObject("ContainerAmmo", ammoObject);
    Engine::Ui::RectOf(*container).Stretch();
    auto* row = container->AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    row->Spacing = 18.0f;
    row->SetChildAlignment(Engine::Ui::ChildAlignment::MiddleLeft);
    auto* ammo = ammoObject->AddComponent<Ui::Widgets::WidgetAmmo>();
    ammo->SetTemplateFields(container);

    auto* tap = AddHint(root, "ImageTutorialTapToAim", "Hold to aim, drag to turn, release to fire", 0.12f);
    auto* swipe = AddHint(root, "ImageTutorialSwipeToAim", "Drag to steer the bullet", 0.12f);

    Ui::Screen::ScreenVextrane::Parts parts;
    parts.WidgetScope = scope;
    parts.ImageDamageVignette = vignette;
    parts.WidgetEnemyMap = map;
    parts.WidgetAmmo = ammo;
    parts.ImageTutorialTapToAim = tap;
    parts.ImageTutorialSwipeToAim = swipe;
    root.AddComponent<Ui::Screen::ScreenVextrane>()->SetTemplateFields(parts);
}

void BuildEnemyIcon(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetSize({70.0f, 70.0f});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    image->SetSprite(RingSprite());
    image->SetRaycastTarget(false);
    root.AddComponent<Ui::Widgets::WidgetEnemyIcon>()->SetTemplateFields(image);
}

void BuildAmmoIcon(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetSize({34.0f, 96.0f});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    image->SetColor(Color::FromBytes(220, 170, 70));
    image->SetRaycastTarget(false);
    auto* tip = AddImage(root, "Tip", Color::FromBytes(190, 110, 60));
    auto& tipRect = Engine::Ui::RectOf(tip->GetSceneObject());
    tipRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    tipRect.SetSize({34.0f, 26.0f});
    root.AddComponent<Ui::Widgets::WidgetBullet>();
}

} // namespace

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::vector<std::string> objects{ResourceMap::Vextrane_ObjectsLabel};
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Color::FromBytes(90, 120, 80);
    style.Melody = {0, 3, 7, 3, 5, 8, 7, -2};

    catalogue.RegisterTemplate(Address(ResourceMap::ScreenVextrane), objects, &BuildScreen);
    catalogue.RegisterTemplate(Address(ResourceMap::DialogVextranePrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogVextranePrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetEnemyIcon), objects, &BuildEnemyIcon);
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetBullet), objects, &BuildAmmoIcon);
    catalogue.RegisterTemplate(Address(ResourceMap::Bullet), objects, &BuildBullet);
    catalogue.RegisterTemplate(Address(ResourceMap::BulletEnemy), objects, &BuildEnemyBullet);
    catalogue.RegisterTemplate(Address(ResourceMap::Score), objects, &BuildScore);

    Skeleton::Content::RegisterMelodyClip(catalogue, Address(ResourceMap::MainTheme), {ResourceMap::Vextrane_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, Address(ResourceMap::ButtonClick), {ResourceMap::Vextrane_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterInitialsSprite(catalogue, Address(ResourceMap::Sprite), {ResourceMap::Vextrane_SpritesLabel}, ResourceMap::Sprite, "V", style.Color);
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ModuleTraits::Id), {ResourceMap::Vextrane_ScenesLabel}, &BuildScene);
}

} // namespace Games::Vextrane::Content
