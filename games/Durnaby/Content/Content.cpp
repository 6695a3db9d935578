// Durnaby's content, made by code: a curved belt extruded along a spline with a striped texture
// that tiles along it, side rails, a floor, the drag plane above the belt, the spring joint on a
// kinematic body, nine item templates (kinematic bodies with colliders), the screen (a hint that
// takes no rays), the privacy dialog, the music, the click and the sprite.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "games/Durnaby/DurnabyModule.h"

namespace Games::Durnaby::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::MeshBuilder;
using Generated::ResourceMap;

// The belt's top lies this high above the floor; the path runs along the middle of its top.
constexpr float BeltHeight = 0.6f;
// Centred on the path, so the belt reaches 0.8 to each side; the rails are placed from this half
// width.
constexpr float BeltWidth = 1.6f;
// Measured downward from the path, which puts the belt's underside at 0.6 - 0.25 = 0.35, the
// height of the legs.
constexpr float BeltThickness = 0.25f;
// The finger drags items over this plane, kept above the floor in front of the camera.
constexpr float DragHeight = 1.6f;

// Hangs a drawable child under the parent, which may itself be moved or turned, as the carrot and
// the heart do. It adds no collider; the item builders put theirs on the root.
SceneObject* AddMesh(SceneObject& parent, const char* name, std::shared_ptr<Engine::Render::Mesh> mesh) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

// ---- items -------------------------------------------------------------------------------------

// The item's root stands on the belt's surface; its shape rises from there. Every item is a
// kinematic body while it rides, with its colliders on the root.
void FinishItem(SceneObject& root, float mass) {
    // The builders call this last. The body gets its mass and drag before the behaviour is added,
    // because the behaviour switches this very body between riding and hanging.
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetMass(mass);
    body->SetIsKinematic(true);
    body->SetDrag(0.05f);
    body->SetAngularDrag(0.05f);
    root.AddComponent<Behaviours::DurnabyItemBehaviour>();
}

// The centre is lifted by half the height so that the base lies at y = 0, the item's standing
// point. A box 0.45 high is centred at 0.225.
void BuildBox(SceneObject& root, glm::vec3 size, Color color, Color band) {
    MeshBuilder mesh;
    mesh.Box({0.0f, size.y / 2.0f, 0.0f}, size, MeshBuilder::ShadedFaces(color));
    // A band of tape over the top and down two sides.
    mesh.Box({0.0f, size.y / 2.0f, 0.0f}, {size.x + 0.01f, size.y + 0.01f, size.z * 0.2f}, MeshBuilder::ShadedFaces(band));
    AddMesh(root, "Model", mesh.Build(root.Name()));
    // Matches the cardboard and leaves out the tape, which stands 0.005 proud of it on each taped
    // side so that the two surfaces don't coincide and flicker.
    root.AddComponent<Engine::BoxCollider>(size, glm::vec3(0.0f, size.y / 2.0f, 0.0f));
    FinishItem(root, 1.0f);
}

void BuildAirportBox01(SceneObject& root) {
    BuildBox(root, {0.7f, 0.45f, 0.55f}, Color::FromBytes(196, 150, 96), Color::FromBytes(230, 210, 160));
}

// A suitcase lying flat, with its handle on top.
void BuildSuitcase(SceneObject& root, glm::vec3 size, Color color) {
    MeshBuilder mesh;
    mesh.Box({0.0f, size.y / 2.0f, 0.0f}, size, MeshBuilder::ShadedFaces(color));
    const Color dark = Color::FromBytes(40, 40, 48);
    // The posts rise 0.08 from the lid and the grip starts 0.07 above it, so they overlap by 0.01
    // and leave no gap. On a case 0.3 high the posts span 0.30 to 0.38 and the grip 0.37 to 0.41.
    mesh.Box({-0.12f, size.y + 0.04f, 0.0f}, {0.04f, 0.08f, 0.04f}, dark);
    mesh.Box({0.12f, size.y + 0.04f, 0.0f}, {0.04f, 0.08f, 0.04f}, dark);
    mesh.Box({0.0f, size.y + 0.09f, 0.0f}, {0.28f, 0.04f, 0.05f}, dark);
    AddMesh(root, "Model", mesh.Build(root.Name()));
    // Covers the case without its handle, which sticks out 0.11 above the collider.
    root.AddComponent<Engine::BoxCollider>(size, glm::vec3(0.0f, size.y / 2.0f, 0.0f));
    FinishItem(root, 1.5f);
}

void BuildAirportBox02(SceneObject& root) { BuildSuitcase(root, {0.8f, 0.3f, 0.55f}, Color::FromBytes(60, 110, 200)); }
void BuildAirportBox03(SceneObject& root) { BuildSuitcase(root, {0.6f, 0.4f, 0.45f}, Color::FromBytes(200, 60, 60)); }

void BuildBone(SceneObject& root) {
    const Color white = Color::FromBytes(240, 236, 220);
    MeshBuilder mesh;
    // The shaft's ends at x = ±0.25 lie inside the knobs, which reach from 0.19 to 0.37 on either
    // side.
    mesh.Box({0.0f, 0.1f, 0.0f}, {0.5f, 0.12f, 0.12f}, MeshBuilder::ShadedFaces(white));
    for (float x : {-0.28f, 0.28f})
        for (float z : {-0.07f, 0.07f}) mesh.Ball({x, 0.1f, z}, 0.09f, white, 6, 10);
    AddMesh(root, "Model", mesh.Build("Bone"));
    // With radius 0.1 and its centre at y = 0.1 the capsule rests on the standing point. The knobs
    // reach z = ±0.16 and so stick out of it sideways.
    root.AddComponent<Engine::CapsuleCollider>(0.1f, 0.75f, Engine::CapsuleCollider::Axis::X, glm::vec3(0.0f, 0.1f, 0.0f));
    FinishItem(root, 0.6f);
}

void BuildCarrot(SceneObject& root) {
    // Lying along x: the cone is built upright on a child turned onto its side.
    auto* model = SceneObject::Create("Model", &root);
    model->GetTransform().SetLocalPosition({-0.3f, 0.12f, 0.0f});
    // Turning by -90 degrees about z sends the child's +y to the root's +x. A cone rising 0.6 from
    // the child's origin at x = -0.3 therefore ends at x = 0.3, centred on the root.
    model->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    MeshBuilder body;
    body.Cone({0.0f, 0.0f, 0.0f}, 0.12f, 0.6f, Color::FromBytes(240, 130, 30), 12);
    // The green top sits behind the cone's base: local y = -0.04 becomes x = -0.34 on the root.
    body.Ball({0.0f, -0.04f, 0.0f}, 0.08f, Color::FromBytes(70, 170, 60), 5, 8);
    AddMesh(*model, "Body", body.Build("Carrot"));
    // The root isn't turned like the model, so the capsule has to name the x axis itself.
    root.AddComponent<Engine::CapsuleCollider>(0.12f, 0.7f, Engine::CapsuleCollider::Axis::X, glm::vec3(0.0f, 0.12f, 0.0f));
    FinishItem(root, 0.5f);
}

void BuildDonut(SceneObject& root) {
    MeshBuilder mesh;
    mesh.Torus({0.0f, 0.1f, 0.0f}, 0.22f, 0.1f, Color::FromBytes(214, 150, 80));
    // The icing is a thinner ring set higher: it spans y from 0.08 to 0.22 and shows above the
    // dough, which ends at 0.2.
    mesh.Torus({0.0f, 0.15f, 0.0f}, 0.22f, 0.07f, Color::FromBytes(250, 140, 190));
    AddMesh(root, "Model", mesh.Build("Donut"));
    // The width is twice the ring's outer radius, 2 * (0.22 + 0.1) = 0.64, and the height reaches
    // the top of the icing. The box also fills the hole, so a touch there still hits the item.
    root.AddComponent<Engine::BoxCollider>(glm::vec3(0.64f, 0.22f, 0.64f), glm::vec3(0.0f, 0.11f, 0.0f));
    FinishItem(root, 0.5f);
}

void BuildHand(SceneObject& root) {
    const Color skin = Color::FromBytes(240, 200, 170);
    MeshBuilder mesh;
    mesh.Box({0.0f, 0.06f, 0.0f}, {0.3f, 0.12f, 0.32f}, MeshBuilder::ShadedFaces(skin));
    // Four fingers forward, the thumb to the side; lying flat.
    for (int i = 0; i < 4; ++i) mesh.Box({-0.11f + i * 0.075f, 0.06f, 0.27f}, {0.06f, 0.09f, 0.22f}, MeshBuilder::ShadedFaces(skin));
    // The thumb spans x from 0.12 to 0.28 and so starts 0.03 inside the palm, whose edge is at
    // 0.15.
    mesh.Box({0.2f, 0.06f, 0.04f}, {0.16f, 0.09f, 0.07f}, MeshBuilder::ShadedFaces(skin));
    AddMesh(root, "Model", mesh.Build("Hand"));
    // Shifted toward the fingers and the thumb, since the palm alone is centred on the root. It
    // spans z from -0.2 to 0.4, past the fingertips at 0.38.
    root.AddComponent<Engine::BoxCollider>(glm::vec3(0.44f, 0.12f, 0.6f), glm::vec3(0.03f, 0.06f, 0.1f));
    FinishItem(root, 0.6f);
}

void BuildHeart(SceneObject& root) {
    const Color red = Color::FromBytes(220, 30, 60);
    auto* model = SceneObject::Create("Model", &root);
    // Standing up, facing the camera a little.
    model->GetTransform().SetLocalPosition({0.0f, 0.38f, 0.0f});
    // Half a turn about x points the cone downward. Its local y = -0.02 becomes 0.38 + 0.02 = 0.4
    // on the root, and a height of 0.6 would pass the floor where 0.36 ends at 0.04.
    model->GetTransform().SetLocalEulerAngles({180.0f, 0.0f, 0.0f});
    MeshBuilder mesh;
    mesh.Cone({0.0f, -0.02f, 0.0f}, 0.27f, 0.36f, red, 16);
    AddMesh(*model, "Tip", mesh.Build("HeartTip"));
    MeshBuilder lobes;
    // The lobes hang on the unturned root, so their heights are read directly: centred at 0.38,
    // they top out at 0.53.
    lobes.Ball({-0.13f, 0.38f, 0.0f}, 0.15f, red, 8, 12);
    lobes.Ball({0.13f, 0.38f, 0.0f}, 0.15f, red, 8, 12);
    AddMesh(root, "Lobes", lobes.Build("HeartLobes"));
    // Sized by the lobes: 2 * (0.13 + 0.15) = 0.56 wide and 0.3 deep, with its top at 0.27 + 0.26
    // = 0.53.
    root.AddComponent<Engine::BoxCollider>(glm::vec3(0.56f, 0.52f, 0.3f), glm::vec3(0.0f, 0.27f, 0.0f));
    FinishItem(root, 0.5f);
}

void BuildFrumble(SceneObject& root) {
    MeshBuilder mesh;
    mesh.Ball({0.0f, 0.22f, 0.0f}, 0.22f, Color::FromBytes(250, 200, 90), 10, 16);
    // The two dark dots face -z, the side the camera stands on, as long as the item isn't turned.
    mesh.Ball({-0.08f, 0.3f, -0.18f}, 0.04f, Color::FromBytes(40, 30, 30), 4, 6);
    mesh.Ball({0.08f, 0.3f, -0.18f}, 0.04f, Color::FromBytes(40, 30, 30), 4, 6);
    AddMesh(root, "Model", mesh.Build("Frumble"));
    root.AddComponent<Engine::SphereCollider>(0.22f, glm::vec3(0.0f, 0.22f, 0.0f));
    FinishItem(root, 0.5f);
}

// Pairs a template's resource name with the function that builds it on an empty root. Plain
// function pointers allow the table below to be constexpr.
struct ItemTemplate {
    const char* Name;
    void (*Build)(SceneObject&);
};

// Keep the rows in name order, which ItemTemplateNames passes on, and the size equal to the row
// count. Too many rows don't compile, but missing ones would leave null names and builders that
// the loops below would use.
constexpr std::array<ItemTemplate, 9> Items{{{ResourceMap::Airport_box_01, &BuildAirportBox01},
                                             {ResourceMap::Airport_box_02, &BuildAirportBox02},
                                             {ResourceMap::Airport_box_03, &BuildAirportBox03},
                                             {ResourceMap::Bone, &BuildBone},
                                             {ResourceMap::Carrot, &BuildCarrot},
                                             {ResourceMap::Donut, &BuildDonut},
                                             {ResourceMap::Frumble, &BuildFrumble},
                                             {ResourceMap::Hand, &BuildHand},
                                             {ResourceMap::Heart, &BuildHeart}}};

// ---- the belt scene ----------------------------------------------------------------------------

// Dark bars across the belt on a grey rubber, four bars per tile; rows run along the belt.
std::shared_ptr<Engine::Assets::Material> MakeBeltMaterial() {
    // Rows 0-1, 8-9, 16-17 and 24-25 are dark. The height of 32 is a multiple of the 8-row period,
    // so the bars keep their spacing across the seam between two tiles.
    auto texture = std::make_shared<Engine::Render::Texture>(8, 32, Engine::Render::Color32{92, 96, 104, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 8; ++x)
            if (y % 8 < 2) texture->SetPixel(x, y, {38, 40, 46, 255});
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = "Belt";
    material->MainTexture = std::move(texture);
    return material;
}

void BuildScene(Engine::Scene& scene) {
    auto* cameraObject = SceneObject::CreateIn(scene, "Main Camera");
    cameraObject->GetTransform().SetPosition({0.0f, 11.0f, -6.5f});
    // Must follow SetPosition, because the direction is worked out from where the camera stands.
    cameraObject->GetTransform().LookAt({0.0f, 0.0f, 0.8f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(176, 196, 214);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({55.0f, -25.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    auto* floor = SceneObject::CreateIn(scene, "Floor");
    const glm::vec3 floorSize{16.0f, 0.2f, 24.0f};
    MeshBuilder floorMesh;
    // Centred 0.1 below zero at a thickness of 0.2, so the floor's surface is y = 0, from which
    // the heights above are measured.
    floorMesh.Box({0.0f, -0.1f, 0.0f}, floorSize, Color::FromBytes(206, 200, 186));
    floor->AddComponent<Engine::Render::MeshFilter>(floorMesh.Build("Floor"));
    floor->AddComponent<Engine::Render::MeshRenderer>();
    floor->AddComponent<Engine::BoxCollider>(floorSize, glm::vec3(0.0f, -0.1f, 0.0f));

    // The belt winds from the far side of the view toward the player and leaves at the bottom.
    auto* conveyor = SceneObject::CreateIn(scene, "Conveyor");
    // Created ahead of the rails and legs: the scene provider gets the conveyor and takes the
    // first mesh renderer found there as the belt's, so a rail placed earlier could be scrolled
    // instead.
    auto* beltObject = SceneObject::Create("BeltMesh", conveyor);
    auto* pathObject = SceneObject::Create("Path", conveyor);
    auto* spline = pathObject->AddComponent<Engine::Splines::Spline>();
    const std::vector<glm::vec3> points{{-1.8f, BeltHeight, 8.5f}, {-1.2f, BeltHeight, 5.5f}, {1.4f, BeltHeight, 3.0f},
                                        {1.2f, BeltHeight, 0.5f}, {-1.4f, BeltHeight, -1.5f}, {-1.0f, BeltHeight, -3.5f},
                                        {1.0f, BeltHeight, -5.2f}};
    // Has to come before Length and the Rebuild calls below, which all work from these points.
    spline->AppendControlPoints(points);

    auto* belt = beltObject->AddComponent<Engine::Splines::SplineExtrusion>();
    belt->Path = spline;
    const float half = BeltWidth / 2.0f;
    // Starts at the top left corner and goes round by the right. The top edge is at y = 0, so the
    // path lies in the surface that carries the items.
    belt->Def.Profile = {{-half, 0.0f}, {half, 0.0f}, {half, -BeltThickness}, {-half, -BeltThickness}};
    belt->Def.ClosedProfile = true;
    belt->Def.Segments = 96;
    // One tile per fifth of the path: at belt speed s the texture moves s tiles a second and the
    // items s fifths of the path, so the stripes keep pace with what rides on them.
    belt->Def.TileLength = spline->Length() / Logic::ItemSpawnerLogic::SpeedDivisor;
    // Builds the mesh from the path and the settings above, so a later change to them needs
    // another call. For a path 20 long a tile is 4 long: at speed 0.5 the stripes move 2 units a
    // second, and an item covers a tenth of the path, also 2.
    belt->Rebuild();
    // Nothing here adds a renderer to the belt; it comes with the extrusion component.
    beltObject->GetComponent<Engine::Render::MeshRenderer>()->SetMaterial(MakeBeltMaterial());
    // Needs the finished mesh, hence after Rebuild.
    beltObject->AddComponent<Engine::MeshCollider>(belt->GetMesh());

    const Color railColor = Color::FromBytes(250, 196, 40);
    for (float side : {-1.0f, 1.0f}) {
        auto* railObject = SceneObject::Create(side < 0.0f ? "RailLeft" : "RailRight", conveyor);
        auto* rail = railObject->AddComponent<Engine::Splines::SplineExtrusion>();
        rail->Path = spline;
        const float inner = side * (half + 0.02f), outer = side * (half + 0.14f);
        // Mirroring swaps the edges: on the left, inner is -0.82 and outer -0.94. Sorting them
        // gives both rails the same corner order as the belt's profile; otherwise one would have
        // its faces turned inside out.
        const float left = std::min(inner, outer), right = std::max(inner, outer);
        // Stands 0.12 above the belt and ends 0.05 below its underside.
        rail->Def.Profile = {{left, 0.12f}, {right, 0.12f}, {right, -BeltThickness - 0.05f}, {left, -BeltThickness - 0.05f}};
        rail->Def.ClosedProfile = true;
        // The same count as the belt, so that both bend at matching places and the 0.02 gap stays
        // even in the curves.
        rail->Def.Segments = 96;
        rail->Rebuild();
        auto material = std::make_shared<Engine::Assets::Material>();
        material->Name = "Rail";
        material->MainColor = railColor;
        railObject->GetComponent<Engine::Render::MeshRenderer>()->SetMaterial(std::move(material));
    }
    // Legs under the belt at every control point.
    MeshBuilder legs;
    // One mesh holds all the legs. Each is 0.35 high and centred at 0.175, so it fills the space
    // from the floor to the belt's underside.
    for (const auto& point : points) legs.Box({point.x, (BeltHeight - BeltThickness) / 2.0f, point.z}, {0.3f, BeltHeight - BeltThickness, 0.3f},
                                              MeshBuilder::ShadedFaces(Color::FromBytes(90, 90, 96)));
    AddMesh(*conveyor, "Legs", legs.Build("Legs"));

    auto* planeObject = SceneObject::CreateIn(scene, "DragPlane");
    // One unit above the belt's top, so a dragged item is lifted clear of the rails.
    planeObject->GetTransform().SetPosition({0.0f, DragHeight, 0.5f});
    auto* plane = planeObject->AddComponent<Engine::Input::TouchPlane>();
    plane->Offset = 0.0f;
    plane->Bounds = glm::vec2(7.0f, 15.0f);

    auto* springObject = SceneObject::CreateIn(scene, "SpringJoint");
    springObject->GetTransform().SetPosition({0.0f, DragHeight, 0.5f});
    auto* springBody = springObject->AddComponent<Engine::Rigidbody>();
    // Kinematic, so neither gravity nor the pull of a hanging item moves the spring's own end.
    springBody->SetIsKinematic(true);
    auto* spring = springObject->AddComponent<Engine::SpringJoint>();
    // Keeps the connected anchor as it is set, instead of having it derived from where the bodies
    // happen to be.
    spring->SetAutoConfigureConnectedAnchor(false);
    spring->SetSpring(60.0f);
    spring->SetDamper(4.0f);

    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    // Comes last because it needs pointers to the objects made above. The belt is passed for its
    // path too: the provider hands out the spline it is extruded along.
    holder->AddComponent<SceneProvider::DurnabySceneProvider>()->SetTemplateFields(conveyor, belt, plane, camera, spring);
}

// ---- views -------------------------------------------------------------------------------------

Skeleton::Content::ContentStyle Style() {
    // Shared by several registrations: the colour goes to the dialog and the sprite, the melody to
    // the main theme.
    Skeleton::Content::ContentStyle style;
    style.Title = "Durnaby";
    style.Color = Color::FromBytes(250, 196, 40);
    style.Melody = {0, 2, 4, 7, 4, 2, 0, -5};
    return style;
}

void BuildScreen(SceneObject& root) {
    // No graphic that takes rays: touches reach the belt.
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* hint = Engine::Ui::CreateUiObject("Hint", &root);
    // Anchored as fractions of the screen: 5 to 95 percent across and 90 to 97 percent up.
    Engine::Ui::RectOf(*hint).Stretch({0.05f, 0.9f}, {0.95f, 0.97f});
    auto* label = hint->AddComponent<Engine::Ui::Text>();
    label->SetText("Grab an item and pull it off the belt");
    label->SetFontSize(44);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(Color::FromBytes(40, 50, 70));
    // Text is the one graphic on this screen; if it took rays, it would keep touches in its band
    // from the items behind it.
    label->SetRaycastTarget(false);
    root.AddComponent<Ui::Screen::ScreenDurnaby>();
}

} // namespace

const std::vector<std::string>& ItemTemplateNames() {
    // Filled from the table on the first call and kept until the program ends, so callers may hold
    // on to the reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& item : Items) list.emplace_back(item.Name);
        return list;
    }();
    return names;
}

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::string id = ModuleTraits::Id;
    // Captures id by reference, which is fine while the lambda is used inside this function and
    // must not be stored in the catalogue.
    auto address = [&id](std::string_view name) { return Skeleton::Names::ContentAddress(id, name); };
    const std::vector<std::string> objects{ResourceMap::Durnaby_ObjectsLabel};
    const auto style = Style();

    catalogue.RegisterTemplate(address(ResourceMap::ScreenDurnaby), objects, &BuildScreen);
    // Takes a copy of style, because the builder can run after this function has returned and its
    // locals are gone.
    catalogue.RegisterTemplate(address(ResourceMap::DialogDurnabyPrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogDurnabyPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    // Each template is registered under its name from the table, the name an item definition must
    // give as ObjectTemplate.
    for (const auto& item : Items) catalogue.RegisterTemplate(address(item.Name), objects, item.Build);

    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MainTheme), {ResourceMap::Durnaby_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, address(ResourceMap::ButtonClick), {ResourceMap::Durnaby_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterInitialsSprite(catalogue, address(ResourceMap::Sprite), {ResourceMap::Durnaby_SpritesLabel}, ResourceMap::Sprite, "D", style.Color);
    // The scene's address is made from the module's id alone, unlike the others, which also take a
    // resource name.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Durnaby_ScenesLabel}, &BuildScene);
}

} // namespace Games::Durnaby::Content
