// Brathwin's content, made by code: a kitchen table with a shelf behind it, glass jars with a
// lid that comes off and goes back on, paper packs with a flap and a spout, eleven kinds of
// sweets and nuts, the views, sprites and synthesized sounds.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/enginetools/bypassers/TriggerBypasser.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TouchPlane.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "games/Brathwin/BrathwinModule.h"
#include "games/Brathwin/Content/Layout.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/widgets/WidgetEmpty.h"
#include "support/volumes/VolumeCubeBehaviour.h"

namespace Games::Brathwin::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Generated::ResourceMap;

// The module id goes into the address, so a lookup has to build it with the same id and the same
// resource name that were used at registration.
std::string Address(std::string_view name) { return Skeleton::Names::ContentAddress(ModuleTraits::Id, name); }

// Scales the three colour channels and leaves alpha alone, so a shaded colour stays as opaque as
// its source. Nothing is clamped: the calls here pass factors from 0.8 to 0.95, which can only
// darken.
Color Shade(Color color, float factor) { return {color.r * factor, color.g * factor, color.b * factor, color.a}; }

// Puts the built mesh on a child object of its own, so one parent can carry several meshes with
// different materials. The name serves both the object and the mesh. With a null material no
// MeshMaterial component is added at all.
SceneObject* AddMesh(SceneObject& parent, const char* name, const Engine::Render::MeshBuilder& builder,
                     std::shared_ptr<const Engine::Assets::Material> material = nullptr) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(builder.Build(name));
    object->AddComponent<Engine::Render::MeshRenderer>();
    if (material) object->AddComponent<Engine::Render::MeshMaterial>()->Material = std::move(material);
    return object;
}

// Each collider gets its own child object because position and yaw belong to the transform; that
// is how the jar can have eight walls turned eight ways. The object is returned so that the caller
// can add more components beside the collider, as both trigger volumes do.
SceneObject* AddBoxCollider(SceneObject& parent, const char* name, glm::vec3 centre, glm::vec3 size, float yawDegrees = 0.0f,
                            bool trigger = false) {
    auto* object = SceneObject::Create(name, &parent);
    object->GetTransform().SetLocalPosition(centre);
    object->GetTransform().SetLocalEulerAngles({0.0f, yawDegrees, 0.0f});
    auto* collider = object->AddComponent<Engine::BoxCollider>(size);
    collider->SetIsTrigger(trigger);
    return object;
}

// Built on the first call and then shared by all jars. It is handed out as const because a change
// made through one jar would show on every other one.
std::shared_ptr<const Engine::Assets::Material> GlassMaterial() {
    static const auto material = [] {
        auto made = std::make_shared<Engine::Assets::Material>();
        made->Name = "JarGlass";
        made->MainColor = Color{0.85f, 0.95f, 1.0f, 0.35f};
        return made;
    }();
    return material;
}

// ---- jar --------------------------------------------------------------------------------------

std::shared_ptr<const Engine::Animation::AnimatorController> JarController() {
    // One controller serves all jars, while each jar's own Animator is added in BuildJar. The
    // graph runs one way, Closed to Open to Close: no transition leaves Close, so firing the Open
    // trigger again after closing leads nowhere.
    static const auto controller = [] {
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "Jar";
        auto& layer = made->AddLayer("Base");
        layer.AddState({.Name = "Closed", .Length = 0.1f});
        // The event names come from JarSoundsBehaviour, which BuildJar adds to the same root as
        // the Animator. The Trigger strings below have to match what the behaviours fire, and the
        // From and To strings have to match state names.
        layer.AddState({.Name = "Open", .Length = 0.7f, .Events = {{0.85f, Behaviours::JarSoundsBehaviour::TopOnTableEvent}}});
        layer.AddState({.Name = "Close", .Length = 0.7f, .Events = {{0.9f, Behaviours::JarSoundsBehaviour::TopOnJarEvent}}});
        layer.AddTransition({.From = "Closed", .To = "Open", .Trigger = "Open"});
        layer.AddTransition({.From = "Open", .To = "Close", .Trigger = "Close"});
        made->Validate();
        return made;
    }();
    return controller;
}

// A glass jar standing on its origin: a thick bottom, eight wall slabs around the inside, the
// trigger inside the walls, and a lid of the jar's colour.
void BuildJar(SceneObject& root, Color lidColor) {
    using namespace Layout;
    // Kinematic, so falling items and gravity do not move the jar; it goes only where code puts
    // it.
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetIsKinematic(true);

    Engine::Render::MeshBuilder glass;
    // Two shells give the glass its thickness: one at the outer radius and one just outside
    // JarRadius, where the inner faces of the wall colliders lie. The 0.01 keeps the inner shell
    // from coinciding with those faces.
    glass.Tube({0.0f, 0.0f, 0.0f}, JarRadius + JarWall, JarHeight, Color::White(), 24);
    glass.Tube({0.0f, 0.0f, 0.0f}, JarRadius + 0.01f, JarHeight, Color::White(), 24);
    AddMesh(root, "Glass", glass, GlassMaterial());
    // Bottom and rim are a separate mesh because the glass material applies to a whole mesh
    // object, and these two have to stay solid. The rim covers the top 0.08 of the wall and stands
    // out 0.02 beyond it.
    Engine::Render::MeshBuilder bottom;
    bottom.Cylinder({0.0f, 0.0f, 0.0f}, JarRadius + JarWall, JarBottom, Color::FromBytes(200, 225, 235), 24);
    bottom.Tube({0.0f, JarHeight - 0.08f, 0.0f}, JarRadius + JarWall + 0.02f, 0.08f, Color::FromBytes(215, 235, 245), 24);
    AddMesh(root, "Bottom", bottom);

    AddBoxCollider(root, "ColliderBottom", {0.0f, JarBottom * 0.5f, 0.0f}, {2.0f * (JarRadius + JarWall), JarBottom, 2.0f * (JarRadius + JarWall)});
    // Side length of an octagon drawn around the outer radius: 2 * R * tan(22.5 degrees), about
    // 0.83 * R. For R = 1 that is 0.828, and the extra 0.02 makes neighbouring slabs overlap, so
    // that no item can slip through a corner. Changing the number of slabs means changing the 8
    // here, the loop bound and the 45 degree step together.
    const float slab = 2.0f * (JarRadius + JarWall) * std::tan(std::numbers::pi_v<float> / 8.0f) + 0.02f;
    for (int i = 0; i < 8; ++i) {
        float angle = 45.0f * static_cast<float>(i);
        float radians = glm::radians(angle);
        // The centre sits half a wall outside JarRadius, so the slab's inner face lies exactly at
        // JarRadius. Position and yaw use the same angle, which keeps the thin side pointing
        // outwards: at i = 2 the angle is 90 degrees, the centre lies on +x, and the slab is
        // turned so that its thickness runs along x.
        glm::vec3 centre{std::sin(radians) * (JarRadius + JarWall * 0.5f), JarHeight * 0.5f, std::cos(radians) * (JarRadius + JarWall * 0.5f)};
        AddBoxCollider(root, "ColliderWall", centre, {slab, JarHeight, JarWall}, angle);
    }
    // A box inside a round jar: with sides of 1.3 * JarRadius its corners are 0.65 * 1.414 = 0.92
    // * JarRadius from the axis, still inside the walls. A side above 1.41 * JarRadius would push
    // the corners through the glass and could pick up items outside. In height it runs from the
    // top of the bottom slab to the rim.
    auto* inside = AddBoxCollider(root, "Trigger", {0.0f, JarBottom + (JarHeight - JarBottom) * 0.5f, 0.0f},
                                  {1.3f * JarRadius, JarHeight - JarBottom, 1.3f * JarRadius}, 0.0f, true);
    // It has to sit on the object that holds the trigger collider, while JarBehaviour sits on the
    // root; the pointer is passed to JarBehaviour at the end.
    auto* trigger = inside->AddComponent<Behaviours::TriggerBypasser>();

    // The lid is its own object with its origin on its underside, so placing it at JarHeight rests
    // it on the rim. It gets a mesh but no collider.
    auto* lid = SceneObject::Create("Lid", &root);
    Engine::Render::MeshBuilder lidMesh;
    lidMesh.Cylinder({0.0f, 0.0f, 0.0f}, JarRadius + JarWall + 0.05f, 0.14f, lidColor, 24);
    lidMesh.Cylinder({0.0f, 0.14f, 0.0f}, 0.12f, 0.08f, Shade(lidColor, 0.8f), 12);
    AddMesh(*lid, "LidMesh", lidMesh);

    // The Animator comes first because the three behaviours below are all given its pointer. Lid,
    // sounds and filling logic thus follow the same state machine.
    auto* animator = root.AddComponent<Engine::Animation::Animator>(JarController());
    auto* lidBehaviour = root.AddComponent<Behaviours::JarLidBehaviour>();
    // Both positions are local to the jar, so the lid goes along when the jar is moved. Closed is
    // on the rim; open is at the height of the jar's foot, to its left and slightly towards -z.
    lidBehaviour->ClosedPosition = {0.0f, JarHeight, 0.0f};
    lidBehaviour->OpenPosition = {-(JarRadius + 0.75f), 0.0f, -0.3f};
    lidBehaviour->SetTemplateFields(animator, lid);
    // Places the lid from the behaviour's own field, so the starting pose and the closed pose
    // cannot drift apart when one of them is edited.
    lid->GetTransform().SetLocalPosition(lidBehaviour->ClosedPosition);
    root.AddComponent<Behaviours::JarSoundsBehaviour>()->SetTemplateFields(animator);
    root.AddComponent<Behaviours::JarBehaviour>()->SetTemplateFields(body, animator, trigger);
}

// ---- pack -------------------------------------------------------------------------------------

std::shared_ptr<const Engine::Animation::AnimatorController> PackController() {
    // Shared by all packs, like the jar's controller. Open is the last state: a pack has no
    // transition that closes it again.
    static const auto controller = [] {
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "Pack";
        auto& layer = made->AddLayer("Base");
        layer.AddState({.Name = "Closed", .Length = 0.1f});
        layer.AddState({.Name = "Open", .Length = 0.4f});
        layer.AddTransition({.From = "Closed", .To = "Open", .Trigger = "Open"});
        made->Validate();
        return made;
    }();
    return controller;
}

// A paper pack centred on its origin with its opening at the top (+y); its walls push the items
// it is moved through, its trigger fills the inside and the volume where items appear is the
// lower half of it. Tipped over, the items slide out through the top.
void BuildPack(SceneObject& root, Color paper, Color band) {
    using namespace Layout;
    // Kinematic, so the items inside cannot push the pack away; it moves by code and carries or
    // pushes them with its wall colliders.
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetIsKinematic(true);
    const glm::vec3 inner{PackInnerWidth, PackHeight, PackInnerDepth};
    const float w = PackWall;

    Engine::Render::MeshBuilder mesh;
    const float half = PackHeight * 0.5f;
    // The walls are placed outside the inner size, so PackInnerWidth, PackHeight and
    // PackInnerDepth are the true free space. Left and right walls run the full outer depth and
    // cover the corners, while back and front fill only the inner width between them; that way no
    // two walls overlap.
    mesh.Box({0.0f, -half - w * 0.5f, 0.0f}, {inner.x + 2 * w, w, inner.z + 2 * w}, Shade(paper, 0.85f));
    mesh.Box({-inner.x * 0.5f - w * 0.5f, 0.0f, 0.0f}, {w, PackHeight, inner.z + 2 * w}, paper);
    mesh.Box({inner.x * 0.5f + w * 0.5f, 0.0f, 0.0f}, {w, PackHeight, inner.z + 2 * w}, paper);
    mesh.Box({0.0f, 0.0f, -inner.z * 0.5f - w * 0.5f}, {inner.x, PackHeight, w}, paper);
    mesh.Box({0.0f, 0.0f, inner.z * 0.5f + w * 0.5f}, {inner.x, PackHeight, w}, paper);
    // A printed band on the front and back, and the spout on the side that tips down.
    mesh.Box({0.0f, -0.05f, -inner.z * 0.5f - w - 0.005f}, {inner.x, 0.3f, 0.01f}, band);
    // The band is 0.01 thick and its centre is 0.005 beyond the outer wall face, so it lies flat
    // on the paper without sharing a plane with its visible side.
    mesh.Box({0.0f, -0.05f, inner.z * 0.5f + w + 0.005f}, {inner.x, 0.3f, 0.01f}, band);
    // The spout is centred on the outer face of the right wall, so half of its 0.12 width sticks
    // out. Its upper edge is level with the opening, on the side opposite the flap's hinge.
    mesh.Box({inner.x * 0.5f + w, half - 0.04f, 0.0f}, {0.12f, 0.08f, inner.z}, Shade(band, 0.9f));
    AddMesh(root, "Paper", mesh);

    // These five boxes repeat the positions and sizes of the five paper boxes above. Change both
    // sets together, or items will rest on air or sink into the paper. There is deliberately none
    // at the top, since that is the way out for the items.
    AddBoxCollider(root, "ColliderBottom", {0.0f, -half - w * 0.5f, 0.0f}, {inner.x + 2 * w, w, inner.z + 2 * w});
    AddBoxCollider(root, "ColliderLeft", {-inner.x * 0.5f - w * 0.5f, 0.0f, 0.0f}, {w, PackHeight, inner.z + 2 * w});
    AddBoxCollider(root, "ColliderRight", {inner.x * 0.5f + w * 0.5f, 0.0f, 0.0f}, {w, PackHeight, inner.z + 2 * w});
    AddBoxCollider(root, "ColliderBack", {0.0f, 0.0f, -inner.z * 0.5f - w * 0.5f}, {inner.x, PackHeight, w});
    AddBoxCollider(root, "ColliderFront", {0.0f, 0.0f, inner.z * 0.5f + w * 0.5f}, {inner.x, PackHeight, w});
    // Takes exactly the inner size, up to the opening. An item counts as inside until it has left
    // through the top.
    auto* inside = AddBoxCollider(root, "Trigger", {0.0f, 0.0f, 0.0f}, inner, 0.0f, true);
    auto* trigger = inside->AddComponent<Behaviours::TriggerBypasser>();

    auto* volumeObject = SceneObject::Create("Volume", &root);
    // The pack's inside runs from -half to +half, so its lower half is centred at -half / 2. With
    // a height of 2, half is 1 and the centre is at -0.5.
    volumeObject->GetTransform().SetLocalPosition({0.0f, -half * 0.5f, 0.0f});
    auto* volume = volumeObject->AddComponent<Volumes::Runtime::Behaviours::VolumeCubeBehaviour>();
    // Each range is shortened by 2.2 * ItemSize, that is 1.1 * ItemSize at either end. A ball of
    // radius ItemSize whose centre is picked at the very edge therefore still clears the wall by a
    // tenth of its radius. The pack's inner sizes and half its height must stay above 2.2 *
    // ItemSize, or a range turns negative.
    volume->SetRanges(inner.x - 2.2f * ItemSize, half - 2.2f * ItemSize, inner.z - 2.2f * ItemSize);

    // The flap hinges on the top of the left wall and folds back when the pack opens.
    auto* hinge = SceneObject::Create("Flap", &root);
    // The hinge object's origin is on the outer top edge of the left wall, and the flap's mesh is
    // shifted right by half its width. Turning the hinge therefore swings the flap around that
    // edge; with a centred mesh it would spin around its middle.
    hinge->GetTransform().SetLocalPosition({-inner.x * 0.5f - w, half, 0.0f});
    Engine::Render::MeshBuilder flap;
    flap.Box({inner.x * 0.5f + w, 0.01f, 0.0f}, {inner.x + 2 * w, 0.02f, inner.z + 2 * w}, Shade(paper, 0.95f));
    AddMesh(*hinge, "FlapMesh", flap);

    // PackFlapBehaviour and PackBehaviour share this Animator, so the flap and the pouring follow
    // the same Closed and Open states.
    auto* animator = root.AddComponent<Engine::Animation::Animator>(PackController());
    root.AddComponent<Behaviours::PackFlapBehaviour>()->SetTemplateFields(animator, hinge);
    root.AddComponent<Behaviours::PackBehaviour>()->SetTemplateFields(animator, volume, trigger);
}

// ---- items ------------------------------------------------------------------------------------

enum class Shape { Ball, Bean, Disc, Block, Tube };

// The rigidbody and ItemBehaviour sit on the root, the collider on the Model child, with the mesh
// one level below that. All shapes are scaled by ItemSize, so one constant resizes items and their
// colliders together; the packs' spawn margin follows it too.
void BuildItem(SceneObject& root, Shape shape, Color color, Color accent) {
    using namespace Layout;
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetMass(0.05f);
    body->SetSleepTime(ItemSleepTime);
    body->SetSleepThreshold(0.08f);
    auto* model = SceneObject::Create("Model", &root);
    Engine::Render::MeshBuilder mesh;
    const float r = ItemSize;
    // Each case has to assign this, because friction is set on it after the switch without a null
    // test. A new Shape value needs a case of its own with both mesh and collider.
    Engine::Collider* collider = nullptr;
    switch (shape) {
    case Shape::Ball:
        mesh.Ball({0.0f, 0.0f, 0.0f}, r, color, 8, 12);
        // The accent ball reaches 0.55 r + 0.55 r = 1.1 r, so only a cap of it shows above the
        // main ball. The collider ignores that cap and stays a sphere of radius r.
        mesh.Ball({0.0f, r * 0.55f, 0.0f}, r * 0.55f, accent, 6, 10);
        collider = model->AddComponent<Engine::SphereCollider>(r);
        break;
    case Shape::Bean:
        // Two overlapping balls, one in each colour. They reach 0.45 r + 0.75 r = 1.2 r to either
        // side, which gives the length of 2.4 r used for the capsule.
        mesh.Ball({-r * 0.45f, 0.0f, 0.0f}, r * 0.75f, color, 8, 12);
        mesh.Ball({r * 0.45f, 0.0f, 0.0f}, r * 0.75f, accent, 8, 12);
        collider = model->AddComponent<Engine::CapsuleCollider>(r * 0.75f, r * 2.4f, Engine::CapsuleCollider::Axis::X);
        break;
    case Shape::Disc:
        // The disc runs from -0.4 r to +0.4 r, and the accent lies on top of it. A box stands in
        // for the round collider: its width of 2.2 r is a little less than the disc's diameter of
        // 2.4 r, though its corners reach past the round edge.
        mesh.Cylinder({0.0f, -r * 0.4f, 0.0f}, r * 1.2f, r * 0.8f, color, 14);
        mesh.Cylinder({0.0f, r * 0.4f, 0.0f}, r * 0.6f, r * 0.05f, accent, 10);
        collider = model->AddComponent<Engine::BoxCollider>(glm::vec3(r * 2.2f, r * 0.8f, r * 2.2f));
        break;
    case Shape::Block:
        mesh.Box({0.0f, 0.0f, 0.0f}, glm::vec3(r * 1.6f), color);
        // The cube's top face is at 0.8 r. The accent plate, centred at 0.81 r and 0.02 r thick,
        // starts right on that face and shows as a thin layer.
        mesh.Box({0.0f, r * 0.81f, 0.0f}, {r * 1.2f, r * 0.02f, r * 1.2f}, accent);
        collider = model->AddComponent<Engine::BoxCollider>(glm::vec3(r * 1.6f));
        break;
    case Shape::Tube:
        // The cylinder starts at its base, so beginning at -1.2 r with a height of 2.4 r centres
        // it on the origin, where the capsule is. The accent disc closes the upper end only, just
        // above the surface.
        mesh.Cylinder({0.0f, -r * 1.2f, 0.0f}, r * 0.6f, r * 2.4f, color, 10);
        mesh.Cylinder({0.0f, r * 1.2f, 0.0f}, r * 0.4f, r * 0.02f, accent, 8);
        collider = model->AddComponent<Engine::CapsuleCollider>(r * 0.6f, r * 2.4f, Engine::CapsuleCollider::Axis::Y);
        break;
    }
    AddMesh(*model, "Mesh", mesh);
    collider->SetFriction(0.4f);
    root.AddComponent<Behaviours::ItemBehaviour>()->SetTemplateFields(body, collider);
}

// Name is also the item's address in the catalogue, so it is a key and not merely a label. Main
// and Accent are the two colours BuildItem uses for the body and its detail.
struct ItemLook {
    const char* Name;
    Shape Form;
    Color Main;
    Color Accent;
};

// One row for each item template, with numbered names as variants of one kind: three cashews, for
// example, differ only in their tints. RegisterContent turns every row into a template, so adding
// an item here is enough to register it. Names have to be unique and keep their spelling, since
// items are loaded by them.
const std::vector<ItemLook>& ItemLooks() {
    static const std::vector<ItemLook> looks{
        {"Candy_01", Shape::Ball, Color::FromBytes(236, 64, 100), Color::FromBytes(255, 210, 220)},
        {"Candy_02", Shape::Ball, Color::FromBytes(80, 170, 240), Color::FromBytes(220, 240, 255)},
        {"Candy_03", Shape::Ball, Color::FromBytes(250, 206, 60), Color::FromBytes(255, 245, 200)},
        {"Candy_Circle", Shape::Disc, Color::FromBytes(240, 90, 160), Color::FromBytes(255, 255, 255)},
        {"Candy_Halloween_01", Shape::Ball, Color::FromBytes(250, 130, 20), Color::FromBytes(40, 30, 30)},
        {"Candy_Halloween_02", Shape::Ball, Color::FromBytes(120, 60, 170), Color::FromBytes(250, 130, 20)},
        {"Candy_Halloween_03", Shape::Ball, Color::FromBytes(60, 50, 50), Color::FromBytes(160, 230, 60)},
        {"Cashew_01", Shape::Bean, Color::FromBytes(236, 210, 160), Color::FromBytes(226, 196, 140)},
        {"Cashew_02", Shape::Bean, Color::FromBytes(228, 200, 150), Color::FromBytes(214, 184, 128)},
        {"Cashew_03", Shape::Bean, Color::FromBytes(242, 220, 172), Color::FromBytes(230, 204, 150)},
        {"CoffeeBean_01", Shape::Bean, Color::FromBytes(88, 52, 30), Color::FromBytes(70, 40, 24)},
        {"Cookie_01", Shape::Disc, Color::FromBytes(200, 140, 70), Color::FromBytes(70, 40, 20)},
        {"Cookie_02", Shape::Disc, Color::FromBytes(186, 120, 56), Color::FromBytes(250, 240, 220)},
        {"Hazelnut_01", Shape::Ball, Color::FromBytes(150, 96, 50), Color::FromBytes(206, 170, 120)},
        {"Macaroon", Shape::Disc, Color::FromBytes(250, 170, 200), Color::FromBytes(255, 240, 240)},
        {"Marshmallow_01", Shape::Block, Color::FromBytes(255, 250, 250), Color::FromBytes(255, 220, 230)},
        {"Marshmallow_02", Shape::Block, Color::FromBytes(255, 196, 220), Color::FromBytes(255, 240, 245)},
        {"Penne", Shape::Tube, Color::FromBytes(240, 200, 110), Color::FromBytes(200, 160, 80)},
        {"Pistacho_01", Shape::Bean, Color::FromBytes(150, 190, 90), Color::FromBytes(200, 180, 140)},
        {"Pistacho_02", Shape::Bean, Color::FromBytes(130, 176, 80), Color::FromBytes(210, 190, 150)},
        {"Pistacho_03", Shape::Bean, Color::FromBytes(164, 200, 100), Color::FromBytes(190, 170, 130)},
    };
    return looks;
}

// ---- sounds -----------------------------------------------------------------------------------

std::shared_ptr<Engine::Assets::AudioClip> Tone(std::string name, std::initializer_list<double> frequencies, double seconds, double decay) {
    constexpr int SampleRate = 22050;
    auto clip = std::make_shared<Engine::Assets::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = SampleRate;
    const int perNote = static_cast<int>(seconds * SampleRate / static_cast<double>(frequencies.size()));
    for (double frequency : frequencies) {
        for (int i = 0; i < perNote; ++i) {
            // Time starts from zero for each note, so every note gets its own attack and decay
            // instead of fading across the whole clip.
            double t = static_cast<double>(i) / SampleRate;
            // The rise over the first 80 samples, about 3.6 ms, avoids a click where a note
            // starts. After that the exponential takes over: with a decay of 14 a note of 0.125 s
            // ends at exp(-1.75), roughly 17 percent of its level.
            double envelope = std::exp(-t * decay) * std::min(1.0, i / 80.0);
            // The second sine is the octave above at 0.3 strength, which makes the tone less
            // plain. The sum stays within 1.3, so after the factor of 0.4 no sample exceeds 0.52
            // and the clip cannot overdrive.
            double wave = std::sin(2.0 * std::numbers::pi * frequency * t) + 0.3 * std::sin(4.0 * std::numbers::pi * frequency * t);
            clip->Samples.push_back(static_cast<float>(0.4 * envelope * wave));
        }
    }
    return clip;
}

// ---- views ------------------------------------------------------------------------------------

Engine::Ui::Text* AddText(SceneObject& parent, const char* name, std::string text, int fontSize, Color color, glm::vec2 min, glm::vec2 max) {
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

void BuildScreen(SceneObject& root) {
    // No graphic that takes rays: every touch must reach the pack.
    Engine::Ui::MakeUiObject(root).Stretch();
    AddText(root, "LabelHint", "Drag the pack over the jar, hold to pour", 46, Color::FromBytes(70, 50, 40), {0.04f, 0.92f}, {0.96f, 0.98f});
    auto* smilesObject = Engine::Ui::CreateUiObject("WidgetSmiles", &root);
    Engine::Ui::RectOf(*smilesObject).Stretch({0.35f, 0.75f}, {0.65f, 0.9f});
    auto* smiles = smilesObject->AddComponent<App::Runtime::Ui::Widgets::Smiles::WidgetSmiles>();
    root.AddComponent<Ui::Screen::ScreenBrathwin>()->SetTemplateFields(smiles);
}

// Neither the hand nor its label takes rays, so the hold that the tutorial asks for can reach the
// pack while the picture is shown.
void BuildSoftTutorial(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* handObject = Engine::Ui::CreateUiObject("ImageHand", &root);
    auto& rect = Engine::Ui::RectOf(*handObject);
    rect.SetAnchors({0.5f, 0.42f}, {0.5f, 0.42f});
    rect.SetSize({300.0f, 150.0f});
    auto* hand = handObject->AddComponent<Engine::Ui::Image>();
    hand->SetSprite(Skeleton::Content::MakeInitialsSprite("Hand", "HOLD", Color::FromBytes(250, 150, 60)));
    hand->SetRaycastTarget(false);
    // The anchors are relative to the hand's 300 by 150 rectangle: from -0.5 to 1.5 makes the
    // label 600 wide, and the negative heights put it 75 high, just below the picture.
    AddText(*handObject, "Label", "Hold to pour", 40, Color::FromBytes(90, 50, 20), {-0.5f, -0.55f}, {1.5f, -0.05f});
    root.AddComponent<Ui::Dialogs::DialogBrathwinSoftTutorial>()->SetTemplateFields(hand);
}

// Builds the panel with its title and button, but leaves PivotFace empty and the image without a
// sprite. Both are handed to DialogBrathwinWin, so what they show is not decided by the template.
void BuildWinDialog(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* panel = Engine::Ui::CreateUiObject("Panel", &root);
    Engine::Ui::RectOf(*panel).Stretch({0.1f, 0.28f}, {0.9f, 0.72f});
    panel->AddComponent<Engine::Ui::Image>()->SetColor(Color::FromBytes(255, 248, 236));
    AddText(*panel, "Title", "Shelf filled!", 72, Color::FromBytes(190, 90, 40), {0.05f, 0.82f}, {0.95f, 0.97f});
    auto* pivotFace = Engine::Ui::CreateUiObject("PivotFace", panel);
    Engine::Ui::RectOf(*pivotFace).SetAnchors({0.5f, 0.66f}, {0.5f, 0.66f});
    auto* imageObject = Engine::Ui::CreateUiObject("ImageWin", panel);
    auto& imageRect = Engine::Ui::RectOf(*imageObject);
    imageRect.SetAnchors({0.5f, 0.4f}, {0.5f, 0.4f});
    imageRect.SetSize({560.0f, 180.0f});
    auto* image = imageObject->AddComponent<Engine::Ui::Image>();
    image->SetRaycastTarget(false);
    auto* buttonObject = Engine::Ui::CreateUiObject("ButtonContinue", panel);
    auto* button = App::Runtime::Templates::BuildWidgetButton(*buttonObject);
    Engine::Ui::RectOf(*buttonObject).SetAnchors({0.5f, 0.14f}, {0.5f, 0.14f});
    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // The panel grows from 0.6 to full size in 0.3 s, and OutBack lets it swing slightly past 1.0
    // before it settles. The animation is registered under the dialog's own ShowSequence constant,
    // so both sides use one key. The target is the panel, so the root keeps its scale.
    animator->AddAnimation(NodwickAnimations::TweenAnimation(Ui::Dialogs::DialogBrathwinWin::ShowSequence)
                               .Add(NodwickAnimations::TweenData()
                                        .SetTarget(panel)
                                        .SetDuration(0.3f)
                                        .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                        .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                        .SetStartValue(0.6f)
                                        .SetEndValue(1.0f)
                                        .SetEase(NodwickAnimations::EaseWrapper::OutBack)));
    root.AddComponent<Ui::Dialogs::DialogBrathwinWin>()->SetTemplateFields(animator, pivotFace, image, button);
}

// The letters are used twice, as the text in the picture and as part of the sprite's name, so WOW
// gives a sprite named FaceWOW. Faces take no rays and never cover a button for touches.
void BuildFace(SceneObject& root, const char* letters, Color color) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetSize({200.0f, 200.0f});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    image->SetSprite(Skeleton::Content::MakeInitialsSprite(std::string("Face") + letters, letters, color));
    image->SetRaycastTarget(false);
    root.AddComponent<App::Runtime::Ui::Widgets::WidgetEmpty>();
}

// ---- scene ------------------------------------------------------------------------------------

SceneObject* AddVirtualCamera(Engine::Scene& scene, const char* name, int priority, glm::vec3 position, glm::vec3 target) {
    auto* object = SceneObject::CreateIn(scene, name);
    object->GetTransform().SetPosition(position);
    object->GetTransform().LookAt(target);
    object->AddComponent<Engine::Render::VirtualCamera>()->Priority = priority;
    return object;
}

// An empty object that only marks a position in the scene, so that other code can read places from
// the scene instead of from constants.
SceneObject* AddPivot(Engine::Scene& scene, const char* name, glm::vec3 position) {
    auto* pivot = SceneObject::CreateIn(scene, name);
    pivot->GetTransform().SetPosition(position);
    return pivot;
}

// Creates cameras, light, kitchen, marker objects and the drag plane, then hands the ones needed
// at run time to BrathwinSceneProvider. Jars, packs and items are not placed here; they are
// registered as templates in RegisterContent.
void BuildScene(Engine::Scene& scene) {
    using namespace Layout;
    AddVirtualCamera(scene, "VirtualCameraTable", 10, TableCameraPosition, TableCameraTarget);
    auto* shelfCamera = AddVirtualCamera(scene, "ShelfCamera", 0, ShelfCameraPosition, ShelfCameraTarget);

    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    // The real camera starts in the same pose as the table's virtual camera, which has the higher
    // priority of the two. The opening view therefore already matches and needs no blend.
    cameraObject->GetTransform().SetPosition(TableCameraPosition);
    cameraObject->GetTransform().LookAt(TableCameraTarget);
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(246, 226, 196);
    cameraObject->AddComponent<Engine::Render::CameraBrain>()->DefaultBlendTime = 1.0f;

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>()->Intensity = 0.8f;

    // The kitchen: a back wall, the table the jars are filled on and the shelf behind it.
    auto* room = SceneObject::CreateIn(scene, "Room");
    Engine::Render::MeshBuilder wall;
    wall.Box({0.0f, 3.0f, ShelfZ + 0.9f}, {20.0f, 10.0f, 0.2f}, Color::FromBytes(236, 214, 180));
    wall.Box({0.0f, -1.2f, 0.0f}, {20.0f, 0.2f, 20.0f}, Color::FromBytes(150, 110, 80));
    AddMesh(*room, "Walls", wall);

    auto* table = SceneObject::CreateIn(scene, "Table");
    Engine::Render::MeshBuilder top;
    // The top is sunk by half its thickness, so the table's surface is the plane y = 0. Jars have
    // their origin at the foot and stand on the table at height 0.
    top.Box({0.0f, -TableThickness * 0.5f, 0.0f}, {TableWidth, TableThickness, TableDepth}, Color::FromBytes(176, 120, 72));
    for (float x : {-TableWidth * 0.5f + 0.3f, TableWidth * 0.5f - 0.3f})
        for (float z : {-TableDepth * 0.5f + 0.3f, TableDepth * 0.5f - 0.3f})
            top.Box({x, -0.7f, z}, {0.2f, 1.0f, 0.2f}, Color::FromBytes(140, 92, 52));
    AddMesh(*table, "Top", top);
    // The collider's centre is shifted down just like the mesh, which keeps its upper face at y =
    // 0 too. The legs get no collider.
    table->AddComponent<Engine::BoxCollider>(glm::vec3(TableWidth, TableThickness, TableDepth), glm::vec3(0.0f, -TableThickness * 0.5f, 0.0f));

    auto* shelf = SceneObject::CreateIn(scene, "Shelf");
    Engine::Render::MeshBuilder board;
    // The board is 0.12 thick and its centre is 0.06 below ShelfHeight, so ShelfHeight is the
    // surface jars stand on. The shelf is only a mesh, with no collider to hold anything up.
    board.Box({0.0f, ShelfHeight - 0.06f, ShelfZ}, {ShelfWidth, 0.12f, 1.4f}, Color::FromBytes(160, 104, 60));
    board.Box({-ShelfWidth * 0.5f, ShelfHeight - 1.0f, ShelfZ}, {0.12f, 2.0f, 1.4f}, Color::FromBytes(140, 90, 50));
    board.Box({ShelfWidth * 0.5f, ShelfHeight - 1.0f, ShelfZ}, {0.12f, 2.0f, 1.4f}, Color::FromBytes(140, 90, 50));
    AddMesh(*shelf, "Board", board);

    auto* jarBirth = AddPivot(scene, "PivotJarBirth", JarBirth);
    auto* packBirth = AddPivot(scene, "PivotPackBirth", PackBirth);
    auto* jarSpilling = AddPivot(scene, "PivotJarSpilling", JarSpilling);
    auto* packSpilling = AddPivot(scene, "PivotPackSpilling", PackSpilling);
    auto* places = SceneObject::CreateIn(scene, "PivotShelfJarPlaces");
    std::vector<SceneObject*> shelfPlaces;
    // The vector keeps the index order of ShelfPlace, so entry i is the place with index i. The
    // position is set in world space; the parent merely groups the places.
    for (int i = 0; i < ShelfPlaces; ++i) {
        auto* place = SceneObject::Create("Place" + std::to_string(i), places);
        place->GetTransform().SetPosition(ShelfPlace(i));
        shelfPlaces.push_back(place);
    }

    // Upright, facing the camera: every ray through the screen meets it.
    auto* planeObject = SceneObject::CreateIn(scene, "PlaneForMove");
    planeObject->GetTransform().SetPosition(MovePlaneOrigin);
    // Turning by -90 degrees about x takes the object's up axis to -z, away from the back wall.
    planeObject->GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* plane = planeObject->AddComponent<Engine::Input::TouchPlane>();
    plane->Bounds = MovePlaneBounds;

    // Filled last, since every object it points to has to exist first. Only the shelf's virtual
    // camera is handed over, not the table's.
    SceneProvider::BrathwinSceneProvider::Parts parts;
    parts.Camera = camera;
    parts.PlaneForMove = plane;
    parts.PivotJarBirth = jarBirth;
    parts.PivotPackBirth = packBirth;
    parts.PivotJarSpilling = jarSpilling;
    parts.PivotPackSpilling = packSpilling;
    parts.PivotShelfJarPlaces = shelfPlaces;
    parts.ShelfCamera = shelfCamera->GetComponent<Engine::Render::VirtualCamera>();
    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    holder->AddComponent<SceneProvider::BrathwinSceneProvider>()->SetTemplateFields(parts);
}

} // namespace

// Registers everything under the module's addresses and labels. The templates and the scene are
// passed as functions and the effect sounds as deferred factories, so this call sets up recipes
// and does not build those objects. The labels group assets into views, objects, sounds, sprites,
// music and scenes.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::vector<std::string> views{ResourceMap::Brathwin_Ui_ObjectsLabel};
    const std::vector<std::string> objects{ResourceMap::Brathwin_ObjectsLabel};
    const std::vector<std::string> sounds{ResourceMap::Brathwin_SoundsLabel};
    const Color moduleColor = Color::FromBytes(214, 120, 64);

    catalogue.RegisterTemplate(Address(ResourceMap::ScreenBrathwin), views, &BuildScreen);
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = moduleColor;
    style.Melody = {0, 4, 7, 4, 5, 9, 7, 2};
    // The style is captured by value because the catalogue keeps the function after this one has
    // returned; a reference to the local would dangle. The same holds for the colours and looks
    // captured below.
    catalogue.RegisterTemplate(Address(ResourceMap::DialogBrathwinPrivacyPolicy), views, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogBrathwinPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(Address(ResourceMap::DialogBrathwinSoftTutorial), views, &BuildSoftTutorial);
    catalogue.RegisterTemplate(Address(ResourceMap::DialogBrathwinWin), views, &BuildWinDialog);
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetFaceAwesome), views,
                               [](SceneObject& root) { BuildFace(root, "WOW", Color::FromBytes(250, 180, 40)); });
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetFaceCool), views,
                               [](SceneObject& root) { BuildFace(root, "COOL", Color::FromBytes(70, 160, 230)); });
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetFaceGoodJob), views,
                               [](SceneObject& root) { BuildFace(root, "YAY", Color::FromBytes(110, 190, 90)); });

    const std::vector<Color> lids{Color::FromBytes(220, 70, 60),  Color::FromBytes(240, 170, 40), Color::FromBytes(80, 160, 90),
                                  Color::FromBytes(60, 120, 200), Color::FromBytes(150, 90, 180), Color::FromBytes(230, 110, 150),
                                  Color::FromBytes(90, 90, 100),  Color::FromBytes(40, 170, 170)};
    for (std::size_t i = 0; i < ResourceMap::JarTemplates.size(); ++i) {
        // The modulo lets the list of templates grow beyond the eight colours: the ninth jar, i =
        // 8, gets the first lid colour again.
        Color lid = lids[i % lids.size()];
        catalogue.RegisterTemplate(Address(ResourceMap::JarTemplates[i]), objects, [lid](SceneObject& root) { BuildJar(root, lid); });
    }
    const std::vector<std::pair<Color, Color>> papers{
        {Color::FromBytes(230, 200, 150), Color::FromBytes(200, 70, 60)},  {Color::FromBytes(240, 240, 230), Color::FromBytes(60, 120, 200)},
        {Color::FromBytes(200, 160, 110), Color::FromBytes(80, 150, 80)},  {Color::FromBytes(250, 220, 120), Color::FromBytes(200, 90, 40)},
        {Color::FromBytes(220, 200, 230), Color::FromBytes(130, 70, 160)}, {Color::FromBytes(200, 230, 210), Color::FromBytes(40, 140, 110)},
        {Color::FromBytes(250, 200, 200), Color::FromBytes(210, 60, 110)}, {Color::FromBytes(190, 200, 220), Color::FromBytes(50, 70, 120)},
        {Color::FromBytes(240, 210, 170), Color::FromBytes(120, 80, 40)}};
    for (std::size_t i = 0; i < ResourceMap::PackTemplates.size(); ++i) {
        // Paper and band are chosen as a pair so that they always go together. With nine pairs,
        // the tenth pack starts again at the first.
        auto [paper, band] = papers[i % papers.size()];
        catalogue.RegisterTemplate(Address(ResourceMap::PackTemplates[i]), objects,
                                   [paper, band](SceneObject& root) { BuildPack(root, paper, band); });
    }
    for (const auto& look : ItemLooks()) {
        catalogue.RegisterTemplate(Address(look.Name), objects, [look](SceneObject& root) { BuildItem(root, look.Form, look.Main, look.Accent); });
    }

    Skeleton::Content::RegisterMelodyClip(catalogue, Address(ResourceMap::MainTheme), {ResourceMap::Brathwin_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, Address(ResourceMap::ButtonClick), sounds, ResourceMap::ButtonClick);
    // Synthesised at the first load of the sounds label, not when the module registers.
    using Engine::Assets::AudioClip;
    // Opening rises from 392 to 523 Hz and closing falls from 523 to 330 Hz, so the two can be
    // told apart by ear.
    catalogue.RegisterDeferred<AudioClip>(Address(ResourceMap::JarOpen), sounds, ResourceMap::JarOpen,
                                          [] { return Tone(ResourceMap::JarOpen, {392.0, 523.0}, 0.25, 14.0); });
    catalogue.RegisterDeferred<AudioClip>(Address(ResourceMap::JarClose), sounds, ResourceMap::JarClose,
                                          [] { return Tone(ResourceMap::JarClose, {523.0, 330.0}, 0.25, 14.0); });
    // Four rising notes in 0.8 s, 0.2 s each. The lower decay of 6 leaves each note at about 30
    // percent when the next begins, so the tune rings longer than the short lid sounds.
    catalogue.RegisterDeferred<AudioClip>(Address(ResourceMap::WinShow), sounds, ResourceMap::WinShow,
                                          [] { return Tone(ResourceMap::WinShow, {523.0, 659.0, 784.0, 1047.0}, 0.8, 6.0); });
    const std::vector<std::string> sprites{ResourceMap::Brathwin_SpritesLabel};
    Skeleton::Content::RegisterInitialsSprite(catalogue, Address(ResourceMap::WinAwesome), sprites, ResourceMap::WinAwesome, "AWESOME", Color::FromBytes(250, 150, 40));
    Skeleton::Content::RegisterInitialsSprite(catalogue, Address(ResourceMap::WinCool), sprites, ResourceMap::WinCool, "COOL", Color::FromBytes(60, 150, 230));
    Skeleton::Content::RegisterInitialsSprite(catalogue, Address(ResourceMap::WinGoodJob), sprites, ResourceMap::WinGoodJob, "GOOD JOB", Color::FromBytes(90, 180, 90));
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ModuleTraits::Id), {ResourceMap::Brathwin_ScenesLabel}, &BuildScene);
}

} // namespace Games::Brathwin::Content
