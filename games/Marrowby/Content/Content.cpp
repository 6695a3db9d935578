/*
 * Builds Marrowby's templates and scene in code and registers them in the asset catalogue.
 * RegisterContent is the way in: it ties each address to a builder, which receives an empty root
 * or scene and fills it. The builders make the child objects first and then hand pointers to them
 * to the behaviour, screen, dialog or provider through SetTemplateFields. Tiles and figures keep
 * their meshes under a child named Model, so the behaviours can move the look without moving the
 * root.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "games/Marrowby/Content/Meshes.h"
#include "games/Marrowby/MarrowbyModule.h"
#include "shell/ui/SystemTemplates.h"

namespace Games::Marrowby::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Skeleton::Names::ContentAddress;

constexpr float HexRadius = 0.55f;
// Also sets the height of the ground in BuildScene, so a deeper tile pushes the ground down with
// it.
constexpr float HexDepth = 0.35f;
// The field the scene's cameras frame: the shipped level of 7 by 7 cells, 1 by 0.866 apart.
constexpr float FieldCentreX = 3.25f;
// Seven rows span 6 * 0.866 = 5.196, half of which is about 2.6. Across, the cells run from 0 to
// 6.5 when every other row is shifted by half a cell, which gives 3.25.
constexpr float FieldCentreZ = 2.6f;
// The last cell of the second row, at 6 + 0.5 and 1 * 0.866. Only the close-up camera uses it and
// no figure is placed from it, so a level with the defender elsewhere needs a new value here.
const glm::vec3 DefenderSpot{6.5f, 0.0f, 0.866f};

// Adds what is needed to draw the mesh and no collider; a caller whose object must be hit adds one
// itself.
SceneObject* AddMesh(SceneObject& parent, const char* name, std::shared_ptr<Engine::Render::Mesh> mesh) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

void BuildTile(SceneObject& root, Color top, Color side) {
    auto* model = SceneObject::Create("Model", &root);
    auto mesh = HexPrism(HexRadius, HexDepth, top, side);
    auto* prism = AddMesh(*model, "Prism", mesh);
    // Sits below the model, so the collider tilts and lifts together with the visible tile.
    prism->AddComponent<Engine::MeshCollider>(mesh, true);
    // Hangs from the root and not from the model, so the pivot stays level while the wobble tilts
    // the tile.
    auto* pivot = SceneObject::Create("PivotForCharacter", &root);
    pivot->GetTransform().SetLocalPosition(glm::vec3(0.0f));

    // The clip gets only a name and a length and serves as a one-second clock: HexWobbleBehaviour
    // reads its normalized time and works out the pose itself.
    Engine::Animation::AnimationClip wobble;
    wobble.Name = "Wobble";
    wobble.Length = 1.0f;
    auto* animation = root.AddComponent<Engine::Animation::Animation>(wobble);
    // Has to start disabled, since the wobble runs whenever this animation is enabled and playing.
    // HexBehaviour::Rotate switches it on.
    animation->SetEnabled(false);
    root.AddComponent<Behaviours::HexBehaviour>()->SetTemplateFields(animation, pivot);
    root.AddComponent<Behaviours::HexWobbleBehaviour>()->SetTemplateFields(animation, model);
}

// Made on the first call and shared by all figures afterwards; it is const because a change would
// reach every one of them. Each figure still has its own Animator.
std::shared_ptr<const Engine::Animation::AnimatorController> FigureController() {
    static const auto controller = [] {
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "Figure";
        auto& layer = made->AddLayer("Base");
        // FigureMotionBehaviour compares the state's name with the same constant: this state hops,
        // and a state with another name breathes.
        layer.AddState({Behaviours::FigureMotionBehaviour::ActionState, 0.6f, false, 1.0f, {}});
        layer.AddState({Behaviours::FigureMotionBehaviour::IdleState, 1.6f, true, 1.0f, {}});
        // Leads from the action to idle only. No transition goes back, so
        // CharacterBehaviour::PlayAnimation rebinds the animator to show the action again.
        layer.AddTransition({Behaviours::FigureMotionBehaviour::ActionState, Behaviours::FigureMotionBehaviour::IdleState, {}, 1.0f, false});
        // If this throws, the static stays unset and the next call builds the controller anew.
        made->Validate();
        return made;
    }();
    return controller;
}

// A figure whose model faces -x at yaw 0 (the defender looks toward the enemies' side); enemies
// start turned toward +x, the way they walk. The model can squash, hop and turn on its own.
void BuildFigure(SceneObject& root, Color body, Color head, float scale, float facingYaw) {
    // FigureMotionBehaviour overwrites this object's local position, rotation and scale every
    // frame, so an offset set on it would be lost. Offsets belong in the meshes below it.
    auto* model = SceneObject::Create("Model", &root);
    AddMesh(*model, "Body", Cylinder(0.22f * scale, 0.5f * scale, glm::vec3(0.0f), body));
    AddMesh(*model, "Head", Ball(0.2f * scale, {0.0f, 0.68f * scale, 0.0f}, head));
    // The eyes sit on the -X side, because FigureMotionBehaviour counts that side as the front
    // when it turns the model toward a heading.
    AddMesh(*model, "EyeLeft", Box(glm::vec3(0.05f, 0.07f, 0.05f) * scale, glm::vec3(-0.17f, 0.72f, -0.07f) * scale, Color::White()));
    AddMesh(*model, "EyeRight", Box(glm::vec3(0.05f, 0.07f, 0.05f) * scale, glm::vec3(-0.17f, 0.72f, 0.07f) * scale, Color::White()));
    // On the root, so the hop and squash of the model leave it alone. It is 0.9 high around a
    // centre at 0.45 and so stands on y = 0; at scale 1.25 that becomes 1.125 around 0.5625.
    auto* collider = root.AddComponent<Engine::BoxCollider>(glm::vec3(0.5f, 0.9f, 0.5f) * scale, glm::vec3(0.0f, 0.45f, 0.0f) * scale);
    collider->SetIsTrigger(false);
    auto* animator = root.AddComponent<Engine::Animation::Animator>(FigureController());
    root.AddComponent<Behaviours::CharacterBehaviour>()->SetTemplateFields(animator);
    auto* motion = root.AddComponent<Behaviours::FigureMotionBehaviour>();
    motion->SetTemplateFields(animator, model);
    // FigureMotionBehaviour::OnEnable takes this over the first time only; a later change does not
    // turn the figure.
    motion->FacingYaw = facingYaw;
}

// The lower ball touches y = 0 and ends at 0.72, while the upper one starts at 0.64, so the two
// overlap by 0.08. The collider matches the lower ball alone.
void BuildSnowBall(SceneObject& root) {
    auto* model = SceneObject::Create("Model", &root);
    AddMesh(*model, "Ball", Ball(0.36f, {0.0f, 0.36f, 0.0f}, Color::FromBytes(236, 244, 252)));
    AddMesh(*model, "Top", Ball(0.22f, {0.0f, 0.86f, 0.0f}, Color::FromBytes(250, 252, 255)));
    root.AddComponent<Engine::SphereCollider>(0.36f, glm::vec3(0.0f, 0.36f, 0.0f));
    root.AddComponent<Behaviours::ObstacleBehaviour>();
}

// The corners min and max are fractions of the parent, so 0.04 to 0.96 covers 92 percent of its
// width. The label takes no rays, which lets taps through to whatever lies beneath it. It is
// returned so that the caller can recolour it or hand it on.
Engine::Ui::Text* AddLabel(SceneObject& parent, const char* name, std::string text, int fontSize, glm::vec2 min, glm::vec2 max) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(Color::White());
    label->SetRaycastTarget(false);
    return label;
}

// Lies over the field without taking rays: only its two labels show.
void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* counter = AddLabel(root, "LabelWaveCounter", "Tap a group of like tiles to sink it", 48, {0.04f, 0.91f}, {0.96f, 0.97f});
    auto* next = AddLabel(root, "LabelNextWave", "The monsters step closer after every tap", 36, {0.04f, 0.86f}, {0.96f, 0.91f});
    root.AddComponent<Ui::Screen::ScreenMarrowby>()->SetTemplateFields(counter, next);
}

void BuildWinDialog(SceneObject& root, Color color) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* panel = Engine::Ui::CreateUiObject("Panel", &root);
    // Children are placed in fractions of this panel and not of the screen: the title's 0.7 to
    // 0.95 comes out at 0.56 to 0.635 of the dialog's height.
    Engine::Ui::RectOf(*panel).Stretch({0.1f, 0.35f}, {0.9f, 0.65f});
    panel->AddComponent<Engine::Ui::Image>()->SetColor(Color::White());
    auto* title = AddLabel(*panel, "Title", "Well defended!", 64, {0.05f, 0.7f}, {0.95f, 0.95f});
    // AddLabel makes white text, which would not show on the white panel; the label below is
    // recoloured for the same reason.
    title->SetColor(color);
    auto* left = AddLabel(*panel, "LabelMarrowbysLeft", "", 44, {0.05f, 0.45f}, {0.95f, 0.68f});
    left->SetColor(Color::Black());
    auto* buttonObject = Engine::Ui::CreateUiObject("ButtonContinue", panel);
    auto* button = App::Runtime::Templates::BuildWidgetButton(*buttonObject);
    // Both anchors are the same point, so the button is not stretched with the panel. They are set
    // after BuildWidgetButton so that they have the last word on the placement.
    Engine::Ui::RectOf(*buttonObject).SetAnchors({0.5f, 0.2f}, {0.5f, 0.2f});
    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // Filed under the dialog's own ShowAnimation constant, by which it can be found again. The
    // panel grows from 0.8 to full size, and OutBack carries it slightly past 1 before it settles.
    animator->AddAnimation(NodwickAnimations::TweenAnimation(Ui::Dialogs::DialogMarrowbyWin::ShowAnimation)
                               .Add(NodwickAnimations::TweenData()
                                        .SetTarget(panel)
                                        .SetDuration(0.3f)
                                        .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                        .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                        .SetStartValue(0.8f)
                                        .SetEndValue(1.0f)
                                        .SetEase(NodwickAnimations::EaseWrapper::OutBack)));
    root.AddComponent<Ui::Dialogs::DialogMarrowbyWin>()->SetTemplateFields(animator, left, button);
}

// The position has to be set before LookAt, because the direction to the target is worked out from
// where the object stands.
SceneObject* AddVirtualCamera(Engine::Scene& scene, const char* name, int priority, glm::vec3 position, glm::vec3 target) {
    auto* object = SceneObject::CreateIn(scene, name);
    object->GetTransform().SetPosition(position);
    object->GetTransform().LookAt(target);
    object->AddComponent<Engine::Render::VirtualCamera>()->Priority = priority;
    return object;
}

void BuildScene(Engine::Scene& scene) {
    const glm::vec3 fieldCentre{FieldCentreX, 0.0f, FieldCentreZ};
    // The field seen from behind the defender's wall, tilted so the enemies come down the screen.
    const float distance = 12.5f;
    const float tilt = glm::radians(30.0f);
    // The tilt is measured from straight above: 12.5 * sin 30 = 6.25 toward +X and 12.5 * cos 30 =
    // 10.8 up, so the camera stands near (9.5, 10.8, 2.6), beyond the defender at x = 6.5.
    const glm::vec3 fieldView = fieldCentre + glm::vec3(std::sin(tilt), std::cos(tilt), 0.0f) * distance;
    auto* field = AddVirtualCamera(scene, "VirtualCameraField", 10, fieldView, fieldCentre + glm::vec3(0.6f, 0.0f, 0.0f));
    // Stands on the -X side of the defender, the side it faces at yaw 0, and aims 0.6 above its
    // feet, so the picture shows its front. Its priority of 0 ranks below the field camera's 10.
    auto* closeUp = AddVirtualCamera(scene, "VirtualCameraMarrowby", 0, DefenderSpot + glm::vec3(-3.4f, 2.8f, -1.4f),
                                     DefenderSpot + glm::vec3(0.0f, 0.6f, 0.0f));
    (void)field;

    // The real camera starts at the field camera's position, so the opening view is already the
    // field.
    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    cameraObject->GetTransform().SetPosition(fieldView);
    cameraObject->GetTransform().LookAt(fieldCentre);
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(120, 170, 210);
    cameraObject->AddComponent<Engine::Render::CameraBrain>()->DefaultBlendTime = 1.0f;

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    // Sunk tiles go down under the ground; it takes no taps and reaches past every camera's view.
    auto* ground = SceneObject::CreateIn(scene, "Ground");
    // The slab's centre lies at -0.35 - 0.3 = -0.65 and it is 0.2 thick, so its top is at -0.55,
    // which is 0.2 lower than HexDepth.
    ground->AddComponent<Engine::Render::MeshFilter>(Box({600.0f, 0.2f, 600.0f}, {FieldCentreX, -HexDepth - 0.3f, FieldCentreZ},
                                                         Color::FromBytes(70, 104, 60)));
    ground->AddComponent<Engine::Render::MeshRenderer>();

    // Gives the scene's code the real camera and the close-up; it gets no reference to the field
    // camera.
    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    holder->AddComponent<SceneProvider::MarrowbySceneProvider>()->SetTemplateFields(
        camera, closeUp->GetComponent<Engine::Render::VirtualCamera>());
}

} // namespace

// Only registers: the builders are passed as functions, so no object is made here. The addresses
// are formed from the module's id and the names in ResourceMap, which must match those used for
// loading.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    using Generated::ResourceMap;
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Marrowby_ObjectsLabel};
    // Holds id by reference and is therefore used only inside this call. The builders that need a
    // style or colour capture it by value, as they may run after this function has returned.
    auto address = [&id](std::string_view name) { return ContentAddress(id, name); };
    const Color moduleColor = Color::FromBytes(94, 138, 196);

    catalogue.RegisterTemplate(address(ResourceMap::ScreenMarrowby), objects, &BuildScreen);
    // Must be filled before the privacy dialog's builder copies it; a field set further down would
    // not reach that dialog.
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = moduleColor;
    style.Melody = {0, 3, 7, 10, 12, 10, 7, 3};
    catalogue.RegisterTemplate(address(ResourceMap::DialogMarrowbyPrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogMarrowbyPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(address(ResourceMap::DialogMarrowbyWin), objects,
                               [moduleColor](SceneObject& root) { BuildWinDialog(root, moduleColor); });

    // The four tile templates differ in their colours alone; shape, collider, pivot and wobble all
    // come from BuildTile.
    catalogue.RegisterTemplate(address(ResourceMap::Grass), objects, [](SceneObject& root) {
        BuildTile(root, Color::FromBytes(106, 178, 76), Color::FromBytes(78, 128, 58));
    });
    catalogue.RegisterTemplate(address(ResourceMap::Sand), objects, [](SceneObject& root) {
        BuildTile(root, Color::FromBytes(232, 204, 128), Color::FromBytes(176, 150, 90));
    });
    catalogue.RegisterTemplate(address(ResourceMap::Stone), objects, [](SceneObject& root) {
        BuildTile(root, Color::FromBytes(150, 154, 164), Color::FromBytes(104, 108, 118));
    });
    catalogue.RegisterTemplate(address(ResourceMap::IndestructableHex), objects, [](SceneObject& root) {
        BuildTile(root, Color::FromBytes(88, 70, 120), Color::FromBytes(60, 46, 86));
    });
    // Yaw 180 turns the face from -X to +X, the enemies' walking direction, before the figure has
    // taken a step.
    catalogue.RegisterTemplate(address(ResourceMap::Monstro), objects, [](SceneObject& root) {
        BuildFigure(root, Color::FromBytes(196, 60, 72), Color::FromBytes(226, 96, 96), 1.0f, 180.0f);
    });
    // A quarter larger than the enemy, collider included, and left at yaw 0 to look toward -X.
    catalogue.RegisterTemplate(address(ResourceMap::MarrowbyChar), objects, [](SceneObject& root) {
        BuildFigure(root, Color::FromBytes(52, 92, 196), Color::FromBytes(246, 208, 150), 1.25f, 0.0f);
    });
    catalogue.RegisterTemplate(address(ResourceMap::SnowBall), objects, &BuildSnowBall);

    // The clips and the sprite go under labels of their own and not under the one the templates
    // share.
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MainTheme), {ResourceMap::Marrowby_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, address(ResourceMap::ButtonClick), {ResourceMap::Marrowby_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterInitialsSprite(catalogue, address(ResourceMap::Sprite), {ResourceMap::Marrowby_SpritesLabel}, ResourceMap::Sprite, "M", moduleColor);
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Marrowby_ScenesLabel}, &BuildScene);
}

} // namespace Games::Marrowby::Content
