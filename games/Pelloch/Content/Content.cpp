// Pelloch's content, made by code: a walled pool seen from above and in front, five yellow ducks
// floating in it (no gravity, some drag), the drag plane at their height, the yellow and the
// green material, and the screen with three smiles on the keys 1 to 3.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "games/Pelloch/PellochModule.h"
#include "engine/animation/Animator.h"

namespace Games::Pelloch::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::MeshBuilder;
using Generated::ResourceMap;

// The pool is centred on the origin, so the water spans x from -3 to 3 and z from -4 to 4. The
// walls, the water and the drag plane's bounds are all derived from these values, but the ducks'
// starting places are written out by hand and need checking if the pool shrinks.
constexpr float PoolWidth = 6.0f;
constexpr float PoolDepth = 8.0f;
constexpr float WallHeight = 0.6f;
// The ducks float with their middle this high; the drag plane lies there too.
constexpr float FloatHeight = 0.3f;

// Takes a finished mesh and returns the new child, so that BuildDuck can fetch the renderer from
// it.
SceneObject* AddMesh(SceneObject& parent, const char* name, std::shared_ptr<Engine::Render::Mesh> mesh) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

// Makes a new material on every call. Yellow and Green below keep one result each, so that a
// colour has a single instance.
std::shared_ptr<Engine::Assets::Material> MakeMaterial(const char* name, Color color) {
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = name;
    material->MainColor = color;
    return material;
}

// The static is made on the first call and then shared: all five ducks and the scene provider hold
// this same material. Changing its colour in place would therefore recolour every duck that wears
// it, so one duck is repainted by giving its renderer another material.
const std::shared_ptr<Engine::Assets::Material>& Yellow() {
    static const auto material = MakeMaterial(MaterialYellowName, Color::FromBytes(255, 214, 40));
    return material;
}
const std::shared_ptr<Engine::Assets::Material>& Green() {
    static const auto material = MakeMaterial(MaterialGreenName, Color::FromBytes(80, 200, 90));
    return material;
}

// A duck looking toward -z: the body and head in white, tinted by its material, and the beak and
// eyes in their own colours.
Behaviours::DuckBehaviour* BuildDuck(SceneObject& duck) {
    // Body and face are separate meshes with separate renderers, so a new material on the body
    // leaves the beak and the eyes in their own colours.
    MeshBuilder body;
    body.Ball({0.0f, 0.0f, 0.0f}, 0.34f, Color::White(), 10, 16);
    body.Ball({0.0f, 0.36f, -0.18f}, 0.2f, Color::White(), 8, 14);
    body.Cone({0.0f, 0.05f, 0.28f}, 0.12f, 0.22f, Color::White(), 10);
    auto* bodyObject = AddMesh(duck, "Body", body.Build("DuckBody"));
    auto* renderer = bodyObject->GetComponent<Engine::Render::MeshRenderer>();
    renderer->SetMaterial(Yellow());
    MeshBuilder face;
    face.Box({0.0f, 0.33f, -0.42f}, {0.14f, 0.05f, 0.14f}, MeshBuilder::ShadedFaces(Color::FromBytes(250, 130, 30)));
    face.Ball({-0.08f, 0.42f, -0.34f}, 0.03f, Color::FromBytes(30, 30, 36), 4, 6);
    face.Ball({0.08f, 0.42f, -0.34f}, 0.03f, Color::FromBytes(30, 30, 36), 4, 6);
    AddMesh(duck, "Face", face.Build("DuckFace"));

    // Clear of the water below, so only the walls and the other ducks touch it.
    duck.AddComponent<Engine::SphereCollider>(0.34f, glm::vec3(0.0f, 0.08f, 0.0f));
    auto* rigidbody = duck.AddComponent<Engine::Rigidbody>();
    rigidbody->SetMass(1.0f);
    // With gravity off and the vertical position frozen below, a duck keeps the height it was
    // placed at. The drag then brings a pushed duck to rest instead of letting it glide on.
    rigidbody->SetUseGravity(false);
    rigidbody->SetDrag(4.0f);
    rigidbody->SetAngularDrag(2.0f);
    // They float: no sinking, no tipping over; turning about the vertical stays free.
    rigidbody->SetConstraints(Engine::RigidbodyConstraints::FreezePositionY | Engine::RigidbodyConstraints::FreezeRotationX |
                              Engine::RigidbodyConstraints::FreezeRotationZ);
    auto* behaviour = duck.AddComponent<Behaviours::DuckBehaviour>();
    // The behaviour gets the body's renderer, not the face's, as that is the one wearing the
    // yellow material.
    behaviour->SetTemplateFields(renderer);
    return behaviour;
}

// The object is moved to the centre while the mesh and the collider are both built around its own
// origin with the same size, so what is seen and what is hit coincide. Giving the centre to the
// mesh as well would shift it twice.
void AddWall(Engine::Scene& scene, const char* name, glm::vec3 centre, glm::vec3 size) {
    auto* wall = SceneObject::CreateIn(scene, name);
    wall->GetTransform().SetPosition(centre);
    MeshBuilder mesh;
    mesh.Box(glm::vec3(0.0f), size, MeshBuilder::ShadedFaces(Color::FromBytes(236, 232, 222)));
    wall->AddComponent<Engine::Render::MeshFilter>(mesh.Build(name));
    wall->AddComponent<Engine::Render::MeshRenderer>();
    wall->AddComponent<Engine::BoxCollider>(size);
}

void BuildScene(Engine::Scene& scene) {
    auto* cameraObject = SceneObject::CreateIn(scene, "Main Camera");
    cameraObject->GetTransform().SetPosition({0.0f, 10.5f, -7.5f});
    cameraObject->GetTransform().LookAt({0.0f, 0.0f, 0.2f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(150, 200, 140);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({60.0f, -20.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    auto* water = SceneObject::CreateIn(scene, "Water");
    MeshBuilder waterMesh;
    // The box is 0.3 thick with its centre at -0.15, which puts the water's surface at y = 0. The
    // collider below repeats the same size and centre and must change along with it.
    waterMesh.Box({0.0f, -0.15f, 0.0f}, {PoolWidth, 0.3f, PoolDepth}, Color::FromBytes(70, 150, 220));
    water->AddComponent<Engine::Render::MeshFilter>(waterMesh.Build("Water"));
    water->AddComponent<Engine::Render::MeshRenderer>();
    water->AddComponent<Engine::BoxCollider>(glm::vec3(PoolWidth, 0.3f, PoolDepth), glm::vec3(0.0f, -0.15f, 0.0f));

    const float thickness = 0.3f;
    // This gives 0.1, so the walls run from y = -0.2, below the surface, up to 0.4. A duck's
    // collider has its centre at 0.3 + 0.08 = 0.38, just under that top edge, so the walls meet it
    // from the side. Lower walls or higher ducks would lose this.
    const float wallY = WallHeight / 2.0f - 0.2f;
    // The centre is half a thickness beyond the pool's edge, at x = -3.15, so the inner face lies
    // exactly at -3. The side walls are longer by two thicknesses, 8.6 in all, to close the
    // corners.
    AddWall(scene, "WallLeft", {-(PoolWidth + thickness) / 2.0f, wallY, 0.0f}, {thickness, WallHeight, PoolDepth + 2.0f * thickness});
    AddWall(scene, "WallRight", {(PoolWidth + thickness) / 2.0f, wallY, 0.0f}, {thickness, WallHeight, PoolDepth + 2.0f * thickness});
    // The near and far walls are only as wide as the pool and fit between the side walls, so the
    // boxes meet at the corners without overlapping.
    AddWall(scene, "WallNear", {0.0f, wallY, -(PoolDepth + thickness) / 2.0f}, {PoolWidth, WallHeight, thickness});
    AddWall(scene, "WallFar", {0.0f, wallY, (PoolDepth + thickness) / 2.0f}, {PoolWidth, WallHeight, thickness});

    // The height matters for the colliders: 0.3 + 0.08 - 0.34 leaves 0.04 between a duck's sphere
    // and the water's surface.
    const glm::vec3 places[] = {{-1.6f, FloatHeight, -2.2f}, {1.4f, FloatHeight, -1.6f}, {0.0f, FloatHeight, 0.2f},
                                {-1.5f, FloatHeight, 2.1f}, {1.6f, FloatHeight, 2.6f}};
    const float turns[] = {20.0f, -35.0f, 160.0f, 90.0f, -120.0f};
    std::vector<Behaviours::DuckBehaviour*> ducks;
    // The index ties a place to a turn, so another duck needs an entry in both arrays and a higher
    // bound here.
    for (int i = 0; i < 5; ++i) {
        auto* duck = SceneObject::CreateIn(scene, "Pelloch" + std::to_string(i));
        duck->GetTransform().SetPosition(places[i]);
        duck->GetTransform().SetEulerAngles({0.0f, turns[i], 0.0f});
        ducks.push_back(BuildDuck(*duck));
    }

    // The plane the finger's point is found on: level with the ducks, kept inside the pool.
    auto* planeObject = SceneObject::CreateIn(scene, "DragPlaneDuckMoving");
    planeObject->GetTransform().SetPosition({0.0f, FloatHeight, 0.0f});
    auto* plane = planeObject->AddComponent<Engine::Input::TouchPlane>();
    plane->Offset = 0.0f;
    // The bounds come to 5.4 by 7.4, taken from the pool's constants so that they follow a change
    // in its size.
    plane->Bounds = glm::vec2(PoolWidth - 0.6f, PoolDepth - 0.6f);

    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    // The duck list is moved away here and must not be used afterwards. Yellow comes before green;
    // both have the same type, so a swap would go unnoticed by the compiler.
    holder->AddComponent<SceneProvider::PellochSceneProvider>()->SetTemplateFields(camera, plane, std::move(ducks), Yellow(), Green());
}

// ---- screen ----------------------------------------------------------------------------------

enum class Mouth { Smile, Open, Wink };

// A yellow face on a clear square.
std::shared_ptr<const Engine::Ui::Sprite> MakeFace(std::string name, Mouth mouth) {
    constexpr int Size = 128;
    // The texture starts fully transparent, and the loop skips pixels outside the face, so the
    // corners stay clear.
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Engine::Render::Color32{0, 0, 0, 0});
    const Engine::Render::Color32 skin{255, 212, 50, 255};
    const Engine::Render::Color32 ink{70, 40, 20, 255};
    // Points on the edge count as inside. Pixel indices run from 0 to 127, so 63.5 is the exact
    // middle, and a radius of 60 covers columns 4 to 123, leaving four clear ones on each side.
    auto inCircle = [](int x, int y, float cx, float cy, float r) {
        const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
        return dx * dx + dy * dy <= r * r;
    };
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            if (!inCircle(x, y, 63.5f, 63.5f, 60.0f)) continue;
            Engine::Render::Color32 pixel = skin;
            // Rows run from the bottom up: the eyes sit above the middle.
            const bool leftEye = inCircle(x, y, 44.0f, 82.0f, 9.0f);
            bool rightEye = inCircle(x, y, 84.0f, 82.0f, 9.0f);
            // The wink replaces the round right eye with a flat bar 25 pixels wide and 7 high
            // around the same centre.
            if (mouth == Mouth::Wink) rightEye = std::abs(y - 82) <= 3 && std::abs(x - 84) <= 12;
            bool mouthPixel = false;
            // These offsets serve the curved mouth, which is the part of a ring around (63.5, 60)
            // that lies below row 52. In the middle column it covers rows 25 to 32, and it rises
            // toward both ends as a smile. The open mouth ignores them and is a filled disc.
            const float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 60.0f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (mouth == Mouth::Open) mouthPixel = inCircle(x, y, 63.5f, 40.0f, 14.0f);
            else mouthPixel = y < 52 && distance > 28.0f && distance < 36.0f;
            if (leftEye || rightEye || mouthPixel) pixel = ink;
            texture->SetPixel(x, y, pixel);
        }
    }
    return Engine::Ui::Sprite::FromTexture(std::move(name), std::move(texture));
}

void BuildScreen(SceneObject& root) {
    // No graphic on the root and none that takes rays: touches reach the pool.
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* hint = Engine::Ui::CreateUiObject("Hint", &root);
    Engine::Ui::RectOf(*hint).Stretch({0.05f, 0.9f}, {0.95f, 0.97f});
    auto* label = hint->AddComponent<Engine::Ui::Text>();
    label->SetText("Drag a duck. W paints one green, 1 2 3 smile");
    label->SetFontSize(40);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(Color::FromBytes(30, 60, 30));
    label->SetRaycastTarget(false);

    auto* panel = Engine::Ui::CreateUiObject("WidgetSmiles", &root);
    Engine::Ui::RectOf(*panel).Stretch({0.3f, 0.74f}, {0.7f, 0.88f});
    using App::Runtime::Ui::Widgets::Smiles::SmileHotkey;
    using Engine::Input::KeyCode;
    // Each row ties a smile's name and shape to its key. The name is used three times: for the
    // object, for its sprite and for its animation state.
    const struct {
        const char* Name;
        Mouth Shape;
        KeyCode Key;
    } smiles[] = {{"SmileHappy", Mouth::Smile, KeyCode::Alpha1}, {"SmileWow", Mouth::Open, KeyCode::Alpha2}, {"SmileWink", Mouth::Wink, KeyCode::Alpha3}};
    std::vector<SmileHotkey> hotkeys;
    for (const auto& smile : smiles) {
        auto* object = Engine::Ui::CreateUiObject(smile.Name, panel);
        auto& rect = Engine::Ui::RectOf(*object);
        // No position is set, so all three smiles share the same spot in the middle of the panel.
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetSize({240.0f, 240.0f});
        auto* image = object->AddComponent<Engine::Ui::Image>();
        image->SetSprite(MakeFace(smile.Name, smile.Shape));
        image->SetRaycastTarget(false);
        // Every smile gets its own controller with a single state, 1.5 long, on one layer.
        auto controller = std::make_shared<Engine::Animation::AnimatorController>();
        controller->AddLayer("Base").AddState({.Name = smile.Name, .Length = 1.5f});
        object->AddComponent<Engine::Animation::Animator>(controller);
        hotkeys.emplace_back(object, smile.Key);
    }
    // The widget is added after the loop because it takes over the finished hotkey list, and the
    // screen in turn needs the widget.
    auto* widget = panel->AddComponent<App::Runtime::Ui::Widgets::Smiles::WidgetSmiles>();
    widget->SetTemplateFields(std::move(hotkeys));
    root.AddComponent<Ui::Screen::ScreenPelloch>()->SetTemplateFields(widget);
}

} // namespace

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Pelloch_ObjectsLabel};
    // The lambda refers to the local id, which is fine because it is only called before this
    // function returns. The catalogue receives the resulting addresses, not the lambda.
    auto address = [&id](std::string_view name) { return Skeleton::Names::ContentAddress(id, name); };
    catalogue.RegisterTemplate(address(ResourceMap::ScreenPelloch), objects, &BuildScreen);
    catalogue.RegisterTemplate(address(ResourceMap::ExampleObjectTemplate), objects, &Skeleton::Content::BuildExampleObject);
    // BuildScene is passed as a function, so the pool and its ducks are made when it is called,
    // not by naming it here.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Pelloch_ScenesLabel}, &BuildScene);
}

} // namespace Games::Pelloch::Content
