// Brunvik's content, made by code: a table seen from the player's side with three spawn points
// on it, the particle solver and its updater, the drag line and the drag plane facing the
// camera; across the table the girl, whose jaw and face follow her animator, with her mouth,
// throat and attach points, the throat channel and the head collider. The food template is a
// soft jelly bun; the screen holds Restart in its top-right corner.
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "games/Brunvik/BrunvikModule.h"
#include "shell/physics/FluidPhysicsUpdater.h"

namespace Games::Brunvik::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::MeshBuilder;
using Generated::ResourceMap;

// World height of the slab's upper face. The table, its legs and the spawn points are all derived
// from it, so the furniture and the food move together when it changes.
constexpr float TableTop = 0.75f;
constexpr float FrumbleRadius = 0.085f;
constexpr float FrumbleParticleRadius = 0.014f;
// Where the girl's head is; her mouth faces the player (-z).
const glm::vec3 HeadCentre{0.0f, 1.40f, 0.86f};
// Used for both the skin ball and the solver's head collider, so the food bounces off the surface
// that is seen.
constexpr float HeadRadius = 0.24f;
// A world position lying almost on the skin: from HeadCentre it is (0, -0.09, -0.22), a distance
// of about 0.238 against the head's radius of 0.24. Move it together with HeadCentre, since
// nothing here ties the two.
const glm::vec3 MouthPoint{0.0f, 1.31f, 0.64f};
const glm::vec3 ThroatPoint{0.0f, 1.06f, 0.84f};

// Hangs the mesh on a child whose own transform is left alone, so the mesh's coordinates are
// relative to the parent.
SceneObject* AddMesh(SceneObject& parent, const char* name, std::shared_ptr<Engine::Render::Mesh> mesh) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

// The same for an object at the root of the scene. It is not moved afterwards, so the floor and
// table meshes are built straight in world coordinates.
SceneObject* AddMeshIn(Engine::Scene& scene, const char* name, std::shared_ptr<Engine::Render::Mesh> mesh) {
    auto* object = SceneObject::CreateIn(scene, name);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

std::shared_ptr<Engine::Assets::Material> MakeMaterial(const char* name, Color color) {
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = name;
    material->MainColor = color;
    return material;
}

// ---- the food ----------------------------------------------------------------------------------

const std::shared_ptr<Engine::Render::Mesh>& FrumbleMesh() {
    // Built on first use and then shared by every bun; callers get a reference to the static,
    // which lives until the program ends.
    static const auto mesh = [] {
        MeshBuilder builder;
        // Left white, because the bun's colour is given by the material in BuildFrumble.
        builder.Ball(glm::vec3(0.0f), FrumbleRadius, Color::White(), 12, 18);
        return builder.Build("Frumble");
    }();
    return mesh;
}

const std::shared_ptr<const Engine::Solver::SoftBodyBlueprint>& FrumbleBlueprint() {
    // Made from the very mesh that is drawn, so the particles fit the visible shape. It is
    // computed once and shared as const, since all buns have the same rest shape.
    static const std::shared_ptr<const Engine::Solver::SoftBodyBlueprint> blueprint =
        Engine::Solver::SoftBodyBlueprint::FromMesh(*FrumbleMesh(), FrumbleParticleRadius, 128);
    return blueprint;
}

// Runs for each bun made from the template. The position is local to the spawn point: the centre
// is at 0.085 + 0.01 = 0.095, so the bun's lowest point starts 1 cm clear of the table instead of
// inside it. Mesh and blueprint are shared, while the material and the body belong to the one bun.
void BuildFrumble(SceneObject& root) {
    // Resting on the table under its spawn point.
    root.GetTransform().SetLocalPosition({0.0f, FrumbleRadius + 0.01f, 0.0f});
    root.AddComponent<Engine::Render::MeshFilter>(FrumbleMesh());
    auto* renderer = root.AddComponent<Engine::Render::MeshRenderer>();
    renderer->SetMaterial(MakeMaterial("Frumble", Color::FromBytes(250, 176, 60)));
    auto* body = root.AddComponent<Engine::Solver::SoftBody>();
    body->SetBlueprint(FrumbleBlueprint());
    body->SetStiffness(0.6f);
    // The girl's search for food takes a particle category, so the buns must carry GirlLogic's
    // constant and not a number of their own.
    body->SetFilter(Engine::Solver::Filters::Make(Logic::GirlLogic::FrumbleCategory));
    body->SetParticleColor(Color::FromBytes(250, 176, 60));
    root.AddComponent<Behaviours::FrumbleBehaviour>()->SetTemplateFields(body, renderer);
}

// ---- the girl ----------------------------------------------------------------------------------

std::shared_ptr<Engine::Render::Mesh> Heart(const char* name, glm::vec3 centre, float size, Color color) {
    // Two upper balls and one lower one, overlapping. For size 0.06 the upper centres are 0.06
    // apart with radius 0.036 each, so they merge into one shape.
    MeshBuilder mesh;
    mesh.Ball(centre + glm::vec3(-size * 0.5f, size * 0.3f, 0.0f), size * 0.6f, color, 6, 10);
    mesh.Ball(centre + glm::vec3(size * 0.5f, size * 0.3f, 0.0f), size * 0.6f, color, 6, 10);
    mesh.Ball(centre + glm::vec3(0.0f, -size * 0.35f, 0.0f), size * 0.55f, color, 6, 10);
    return mesh.Build(name);
}

// The parts that BuildScene passes on to the scene provider. The jaw, the mouth hole and the two
// faces are absent because only GirlFaceBehaviour is given them. The pointers own nothing.
struct GirlParts {
    Engine::Animation::Animator* Animator = nullptr;
    Engine::Solver::SolverCollider* Head = nullptr;
    SceneObject* Mouth = nullptr;
    SceneObject* Throat = nullptr;
    SceneObject* Attach = nullptr;
    SceneObject* Channel = nullptr;
};

// The girl's root is never moved, so the body and the throat channel use world coordinates.
// Everything under the head is built around the head's centre instead, apart from objects placed
// with SetPosition, which takes world points such as MouthPoint.
GirlParts BuildGirl(Engine::Scene& scene) {
    GirlParts parts;
    auto* girl = SceneObject::CreateIn(scene, "Girl");
    const Color skin = Color::FromBytes(246, 206, 176);
    const Color hair = Color::FromBytes(120, 70, 40);
    const Color dark = Color::FromBytes(50, 30, 30);

    MeshBuilder body;
    body.Box({0.0f, 0.55f, 1.02f}, {0.56f, 0.7f, 0.34f}, MeshBuilder::ShadedFaces(Color::FromBytes(120, 160, 230)));
    body.Cylinder({0.0f, 0.9f, 0.9f}, 0.08f, 0.3f, skin, 12);
    AddMesh(*girl, "Body", body.Build("GirlBody"));

    auto* head = SceneObject::Create("Head", girl);
    head->GetTransform().SetPosition(HeadCentre);
    MeshBuilder face;
    face.Ball(glm::vec3(0.0f), HeadRadius, skin, 14, 20);
    // Slightly larger than the skin but shifted up and back: its front reaches z = 0.05 - 0.25 =
    // -0.20 while the skin reaches -0.24, so the hair covers the crown and leaves the face free.
    face.Ball({0.0f, 0.06f, 0.05f}, HeadRadius * 1.04f, hair, 10, 16);
    face.Ball({-0.085f, 0.05f, -0.215f}, 0.03f, Color::White(), 5, 8);
    face.Ball({0.085f, 0.05f, -0.215f}, 0.03f, Color::White(), 5, 8);
    // The pupils must stand out from the whites to be seen: their front is at -0.238 - 0.015 =
    // -0.253, the whites' at -0.245.
    face.Ball({-0.085f, 0.05f, -0.238f}, 0.015f, dark, 4, 6);
    face.Ball({0.085f, 0.05f, -0.238f}, 0.015f, dark, 4, 6);
    AddMesh(*head, "Face", face.Build("GirlFace"));
    parts.Head = Engine::Solver::SolverCollider::MakeSphere(*head, HeadRadius);

    // The mouth: a dark opening that grows as the jaw (the lower lip) drops.
    auto* mouthHole = SceneObject::Create("MouthHole", head);
    // Sunk 3 cm into the head from the mouth point. Its centre is then about 0.21 from the head's
    // centre, and with a radius of 0.055 only its front part shows through the skin.
    mouthHole->GetTransform().SetPosition(MouthPoint + glm::vec3(0.0f, 0.0f, 0.03f));
    MeshBuilder hole;
    hole.Ball(glm::vec3(0.0f), 0.055f, Color::FromBytes(110, 24, 36), 6, 12);
    AddMesh(*mouthHole, "Hole", hole.Build("MouthHole"));

    auto* jaw = SceneObject::Create("Jaw", head);
    // The pose of the shut mouth. GirlFaceBehaviour keeps a rest position for the jaw, so the jaw
    // has to be in place before that component is added below.
    jaw->GetTransform().SetPosition(MouthPoint + glm::vec3(0.0f, -0.012f, -0.002f));
    MeshBuilder lip;
    lip.Box(glm::vec3(0.0f), {0.1f, 0.018f, 0.03f}, MeshBuilder::ShadedFaces(Color::FromBytes(214, 96, 110)));
    AddMesh(*jaw, "LowerLip", lip.Build("LowerLip"));

    // The hearts and the blush share one parent, as the brows do under FaceNeutral, so each
    // expression can be shown or hidden through a single object. Nothing is hidden here; the
    // choice is left to GirlFaceBehaviour.
    auto* like = SceneObject::Create("FaceLike", head);
    AddMesh(*like, "Hearts", Heart("Hearts", glm::vec3(0.0f, 0.36f, -0.1f), 0.06f, Color::FromBytes(236, 60, 110)));
    MeshBuilder blush;
    blush.Ball(glm::vec3(-0.14f, -0.04f, -0.19f), 0.04f, Color::FromBytes(250, 130, 150), 5, 8);
    blush.Ball(glm::vec3(0.14f, -0.04f, -0.19f), 0.04f, Color::FromBytes(250, 130, 150), 5, 8);
    AddMesh(*like, "Blush", blush.Build("Blush"));
    auto* neutral = SceneObject::Create("FaceNeutral", head);
    MeshBuilder brows;
    brows.Box(glm::vec3(-0.085f, 0.11f, -0.22f), {0.07f, 0.012f, 0.02f}, hair);
    brows.Box(glm::vec3(0.085f, 0.11f, -0.22f), {0.07f, 0.012f, 0.02f}, hair);
    AddMesh(*neutral, "Brows", brows.Build("Brows"));

    parts.Mouth = SceneObject::Create("Mouth", girl);
    parts.Mouth->GetTransform().SetPosition(MouthPoint);
    parts.Throat = SceneObject::Create("Throat", girl);
    parts.Throat->GetTransform().SetPosition(ThroatPoint);
    // Separate from Mouth although it starts at the same point: a caught item is pinned to this
    // object and carried to the throat, while Mouth has to stay where it is as the place to return
    // to.
    parts.Attach = SceneObject::Create("Attach", girl);
    parts.Attach->GetTransform().SetPosition(MouthPoint);

    // Down the front of the neck, from the mouth to the throat.
    parts.Channel = SceneObject::Create("ThroatChannel", girl);
    MeshBuilder channel;
    // The length is 1.31 - 1.06 - 0.05 = 0.20. At z = 0.8 the tube lies in front of the neck's
    // axis at 0.9 and pokes out of its surface at 0.82, so it isn't buried in the neck.
    channel.Cylinder({0.0f, ThroatPoint.y, 0.8f}, 0.035f, MouthPoint.y - ThroatPoint.y - 0.05f, Color::FromBytes(200, 80, 90), 10);
    AddMesh(*parts.Channel, "Tube", channel.Build("ThroatChannel"));

    parts.Animator = girl->AddComponent<Engine::Animation::Animator>(GirlController());
    // The last four arguments have the same type, so swapping two of them would compile and
    // quietly pose the wrong object.
    girl->AddComponent<Behaviours::GirlFaceBehaviour>()->SetTemplateFields(parts.Animator, jaw, mouthHole, like, neutral);
    return parts;
}

// Makes the objects first and the provider last, since the provider only collects references to
// what already exists.
void BuildScene(Engine::Scene& scene) {
    auto* cameraObject = SceneObject::CreateIn(scene, "Main Camera");
    cameraObject->GetTransform().SetPosition({0.0f, 1.6f, -1.95f});
    // From height 1.6 down to 1.02 over 2.3 of depth, a tilt of about 14 degrees that takes in
    // both the table and the girl.
    cameraObject->GetTransform().LookAt({0.0f, 1.02f, 0.35f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(250, 226, 210);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({40.0f, 20.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    const glm::vec3 floorSize{8.0f, 0.2f, 8.0f};
    MeshBuilder floorMesh;
    floorMesh.Box({0.0f, -0.1f, 0.0f}, floorSize, Color::FromBytes(190, 160, 130));
    auto* floor = AddMeshIn(scene, "Floor", floorMesh.Build("Floor"));
    // The object stays at the origin, so the collider needs the same size and offset as the mesh.
    // The floor's upper face is at y = 0.
    floor->AddComponent<Engine::BoxCollider>(floorSize, glm::vec3(0.0f, -0.1f, 0.0f));

    const glm::vec3 tableSize{1.7f, 0.06f, 1.0f};
    // Half of the slab's thickness of 0.06 below TableTop, which puts the upper face at exactly
    // 0.75.
    const glm::vec3 tableCentre{0.0f, TableTop - 0.03f, 0.05f};
    MeshBuilder tableMesh;
    tableMesh.Box(tableCentre, tableSize, MeshBuilder::ShadedFaces(Color::FromBytes(236, 240, 246)));
    // Four legs, each 0.69 high and centred at 0.345, so they run from the floor to the slab's
    // underside. They are part of the mesh only; the collider below covers just the slab.
    for (float x : {-0.75f, 0.75f})
        for (float z : {-0.38f, 0.48f}) tableMesh.Box({x, (TableTop - 0.06f) / 2.0f, z}, {0.06f, TableTop - 0.06f, 0.06f}, Color::FromBytes(160, 120, 90));
    auto* table = AddMeshIn(scene, "Table", tableMesh.Build("Table"));
    table->AddComponent<Engine::BoxCollider>(tableSize, tableCentre);

    auto* solverObject = SceneObject::CreateIn(scene, "Solver");
    auto* solver = solverObject->AddComponent<Engine::Solver::ParticleSolver>();
    Engine::Solver::SolverSettings settings;
    // All three buns live in this one solver, so the capacity has to cover their particles
    // together.
    settings.Capacity = 512;
    settings.Damping = 0.2f;
    settings.Friction = 0.5f;
    solver->SetSettings(settings);
    auto* updater = solverObject->AddComponent<App::Runtime::Physics::FluidPhysicsUpdater>();
    // Short substeps carry a throw's one-step force through the body without clipping it.
    updater->SetSubsteps(4);
    updater->AddSolver(solver);

    std::vector<SceneObject*> spawnPoints;
    // The slab's near edge is at z = 0.05 - 0.5 = -0.45. The middle bun, the nearest to it,
    // reaches -0.3 - 0.085 = -0.385 and so lies wholly on the table.
    const glm::vec3 spawns[] = {{-0.42f, TableTop, -0.22f}, {0.0f, TableTop, -0.3f}, {0.42f, TableTop, -0.22f}};
    // The bound repeats the length of the array above; a further spawn point needs both changed.
    for (int i = 0; i < 3; ++i) {
        auto* pivot = SceneObject::CreateIn(scene, "SpawnPoint" + std::to_string(i));
        pivot->GetTransform().SetPosition(spawns[i]);
        spawnPoints.push_back(pivot);
    }

    auto* lineObject = SceneObject::CreateIn(scene, "DragLine");
    auto* line = lineObject->AddComponent<Engine::Render::LineRenderer>();
    line->Width = 0.012f;
    line->Color = Color::FromBytes(255, 255, 255, 220);

    // Through the mouth, facing the camera: a finger over the mouth points at the mouth itself.
    auto* planeObject = SceneObject::CreateIn(scene, "DragPlane");
    planeObject->GetTransform().SetPosition(MouthPoint);
    // Turns the object's up axis to -z, the side the camera is on.
    planeObject->GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* plane = planeObject->AddComponent<Engine::Input::TouchPlane>();

    auto girl = BuildGirl(scene);

    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    // A field that is not filled stays null by its default. The provider's Solver() and Animator()
    // report a missing reference by name, so an omission may show only when play first asks for
    // it.
    SceneProvider::BrunvikSceneProvider::Fields fields;
    fields.Camera = camera;
    fields.PivotSpawnPoints = spawnPoints;
    fields.LineRenderer = line;
    fields.ParticleSolver = solver;
    fields.DragPlane = plane;
    fields.AnimatorGirl = girl.Animator;
    fields.ColliderHead = girl.Head;
    fields.TransformMouth = girl.Mouth;
    fields.TransformThroat = girl.Throat;
    fields.TransformAttach = girl.Attach;
    fields.GoThroatChannel = girl.Channel;
    holder->AddComponent<SceneProvider::BrunvikSceneProvider>()->SetTemplateFields(fields);
}

// ---- views -------------------------------------------------------------------------------------

Skeleton::Content::ContentStyle Style() {
    // One place for the look shared by the privacy dialog, the theme melody and the sprite.
    Skeleton::Content::ContentStyle style;
    style.Title = "Brunvik";
    style.Color = Color::FromBytes(236, 96, 130);
    style.Melody = {0, 4, 7, 9, 7, 4, 5, 2};
    return style;
}

void BuildScreen(SceneObject& root) {
    // Nothing but Restart takes rays: touches on the table reach the food.
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* hint = Engine::Ui::CreateUiObject("Hint", &root);
    // A strip along the bottom, from 4% to 10% of the height, away from the button at the top.
    Engine::Ui::RectOf(*hint).Stretch({0.04f, 0.04f}, {0.96f, 0.1f});
    auto* label = hint->AddComponent<Engine::Ui::Text>();
    label->SetText("Drag a bun to her mouth and let go");
    label->SetFontSize(42);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(Color::FromBytes(90, 40, 60));
    // Without this a drag that begins on the hint would stop at the text.
    label->SetRaycastTarget(false);

    auto* button = Engine::Ui::CreateUiObject("ButtonRestart", &root);
    auto& rect = Engine::Ui::RectOf(*button);
    // Both anchors are the same point, so the button keeps its fixed size on every screen shape
    // and only its place scales.
    rect.SetAnchors({0.84f, 0.955f}, {0.84f, 0.955f});
    rect.SetSize({260.0f, 110.0f});
    // Takes the presses for the button, so its raycast target stays on, unlike those of the two
    // texts.
    button->AddComponent<Engine::Ui::Image>()->SetColor(Color::FromBytes(236, 96, 130));
    auto* textObject = Engine::Ui::CreateUiObject("Label", button);
    Engine::Ui::RectOf(*textObject).Stretch();
    auto* text = textObject->AddComponent<Engine::Ui::Text>();
    text->SetText("Restart");
    text->SetFontSize(46);
    text->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    text->SetColor(Color::White());
    text->SetRaycastTarget(false);
    auto* restart = button->AddComponent<Engine::Ui::Button>();
    root.AddComponent<Ui::Screen::ScreenBrunvik>()->SetTemplateFields(restart);
}

} // namespace

std::shared_ptr<const Engine::Animation::AnimatorController> GirlController() {
    static const auto controller = [] {
        using namespace Engine::Animation;
        auto built = std::make_shared<AnimatorController>();
        built->Name = "Girl";
        auto& base = built->AddLayer("Base");
        base.AddState({.Name = "Idle", .Length = 1.0f, .Loop = true});
        base.AddState({.Name = "MouthOpen", .Length = 1.0f, .Loop = true});
        base.AddState({.Name = "Chewing", .Length = 0.5f, .Loop = true});
        // These three name no From state, unlike the Face layer's, so a trigger works from
        // whatever the mouth is doing. A repeated trigger may enter its own state again.
        base.AddTransition({.To = "MouthOpen", .Trigger = "OpenMouth", .CanTransitionToSelf = true});
        base.AddTransition({.To = "Chewing", .Trigger = "Chewing", .CanTransitionToSelf = true});
        base.AddTransition({.To = "Idle", .Trigger = "CloseMouth", .CanTransitionToSelf = true});
        // A layer of its own, so the expression can change while the Base layer opens, chews or
        // shuts.
        auto& face = built->AddLayer("Face");
        face.AddState({.Name = "Neutral", .Length = 1.0f, .Loop = true});
        face.AddState({.Name = "Like", .Length = 1.0f, .Loop = true});
        // Driven by a bool and not a trigger: the two conditions are opposites, so the face
        // follows the value for as long as it is held.
        face.AddTransition({.From = "Neutral", .To = "Like", .Conditions = {{"Like", true}}});
        face.AddTransition({.From = "Like", .To = "Neutral", .Conditions = {{"Like", false}}});
        built->Validate();
        return std::shared_ptr<const AnimatorController>(built);
    }();
    return controller;
}

// Hands the catalogue functions that build the templates and the scene, under addresses formed
// from the module's id and the resource's name.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::string id = ModuleTraits::Id;
    auto address = [&id](std::string_view name) { return Skeleton::Names::ContentAddress(id, name); };
    const std::vector<std::string> objects{ResourceMap::Brunvik_ObjectsLabel};
    const auto style = Style();

    catalogue.RegisterTemplate(address(ResourceMap::ScreenBrunvik), objects, &BuildScreen);
    // The style is captured by value because the catalogue keeps this function after the local has
    // gone.
    catalogue.RegisterTemplate(address(ResourceMap::DialogBrunvikPrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogBrunvikPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(address(ResourceMap::Frumble), objects, &BuildFrumble);

    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MainTheme), {ResourceMap::Brunvik_MusicLabel}, ResourceMap::MainTheme,
                                          style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, address(ResourceMap::ButtonClick), {ResourceMap::Brunvik_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterInitialsSprite(catalogue, address(ResourceMap::Sprite), {ResourceMap::Brunvik_SpritesLabel}, ResourceMap::Sprite, "B",
                                              style.Color);
    // The scene's address comes from the skeleton's own naming function and not from the helper
    // used for the other entries.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Brunvik_ScenesLabel}, &BuildScene);
}

} // namespace Games::Brunvik::Content
