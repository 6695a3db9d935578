// Quendra's content, made by code: a conveyor seen from the front, the paint bucket below its
// middle with its dip profile, the tap with two emitters above it and the belt under it, the
// display stand with three places, the fluid solver and its stepping; the painted object (a
// ball of a few thousand uncoloured vertices on a kinematic body); the screen and its wave
// controls; the colour buttons' and the targets' pictures.
#include <cmath>
#include <functional>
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
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "games/Quendra/QuendraModule.h"
#include "shell/physics/FluidPhysicsUpdater.h"

namespace Games::Quendra::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::MeshBuilder;
using Generated::ResourceMap;

// Shared by the ball's mesh, its collider and the pedestal heights in BuildStand, so a change
// keeps the ball resting on its pedestals.
constexpr float ObjectRadius = 0.45f;
// The pivots stand at x = -3.2 and 3.2. The belt is 2 * 3.2 + 1 = 7.4 long, so it runs half a unit
// past each of them.
constexpr float ConveyorHalfLength = 3.2f;
const glm::vec3 BucketHome{0.0f, -1.2f, 0.0f};
const glm::vec3 TapHome{0.0f, 1.9f, 0.0f};
// The belt's surface lies at this height, -0.5. A ball of radius 0.45 centred at the pivots'
// height of 0 has its lowest point at -0.45, so it clears the belt by 0.05.
const glm::vec3 BeltHome{0.0f, -0.5f, 0.0f};
const glm::vec3 StandHome{0.0f, -1.0f, 0.0f};

// Sets no material; callers that need one of their own, such as the ball and the bucket's paint,
// set it on the returned object's renderer.
SceneObject* AddMesh(SceneObject& parent, const char* name, std::shared_ptr<Engine::Render::Mesh> mesh) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

std::shared_ptr<Engine::Render::Mesh> Built(const MeshBuilder& builder, const char* name) { return builder.Build(name); }

std::shared_ptr<Engine::Assets::Material> MakeMaterial(const char* name, Color color) {
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = name;
    material->MainColor = color;
    return material;
}

// ---- pictures ----------------------------------------------------------------------------------

Engine::Render::Color32 Bytes(Color color) {
    // The clamp comes first because a channel above 1 would not fit in a byte after scaling.
    // Rounding to nearest turns 0.5 into 128, from 127.5.
    auto byte = [](float channel) { return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

// A round paint pot of the colour on a clear square, with a light rim.
std::shared_ptr<const Engine::Ui::Sprite> MakeColorSprite(const std::string& name, Color color) {
    constexpr int Size = 128;
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Engine::Render::Color32{0, 0, 0, 0});
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            // The middle of 128 pixels, numbered 0 to 127, is 63.5, which keeps the disc
            // symmetric.
            const float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 63.5f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Pixels beyond 62 keep the clear fill the texture was made with; those between 54 and
            // 62 form the rim, eight pixels wide.
            if (distance > 62.0f) continue;
            texture->SetPixel(x, y, distance > 54.0f ? Engine::Render::Color32{250, 250, 250, 255} : Bytes(color));
        }
    }
    return Engine::Ui::Sprite::FromTexture(name, std::move(texture));
}

// The painted ball as the wave wants it: each pixel's colour from its place on the disc
// (height from -1 at the bottom to 1 at the top, and the angle around).
template <class Paint>
std::shared_ptr<const Engine::Ui::Sprite> MakeTargetSprite(const std::string& name, Paint paint) {
    constexpr int Size = 160;
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Engine::Render::Color32{0, 0, 0, 0});
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            // The disc's radius of 70 pixels becomes 1, measured from the middle of the picture at
            // 79.5. Pixel x = 149 gives u of about 0.99, just inside the edge.
            const float u = (static_cast<float>(x) - 79.5f) / 70.0f, v = (static_cast<float>(y) - 79.5f) / 70.0f;
            const float r = std::sqrt(u * u + v * v);
            // The outline runs from 1 to 1.06, about four pixels, and still fits the picture: 1.06
            // * 70 is 74.2, less than the 79.5 available. The paint function is asked only for
            // points with r up to 1.
            if (r > 1.06f) continue;
            texture->SetPixel(x, y, r > 1.0f ? Engine::Render::Color32{40, 40, 48, 255} : Bytes(paint(u, v)));
        }
    }
    return Engine::Ui::Sprite::FromTexture(name, std::move(texture));
}

const Color White = Color::White();
// These shades serve both the colour buttons and the target pictures, so a target shows the very
// colours that the buttons offer.
const Color Red = Color::FromBytes(255, 0, 0);
const Color Yellow = Color::FromBytes(255, 255, 0);
const Color BlueDark = Color::FromBytes(0, 0, 160);
const Color Green = Color::FromBytes(0, 128, 0);

// ---- the painted object --------------------------------------------------------------------------

void BuildPaintableObject(SceneObject& root) {
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);

    MeshBuilder builder;
    builder.Ball(glm::vec3(0.0f), ObjectRadius, White, 24, 32);
    auto mesh = Built(builder, "PaintableBall");
    // Uncoloured: the object starts white and takes its paint from the waves.
    mesh->SetColors({});
    auto* meshObject = AddMesh(root, "Mesh", mesh);
    meshObject->GetComponent<Engine::Render::MeshRenderer>()->SetMaterial(MakeMaterial("QuendraPaint", White));
    // The collider is on the mesh's object rather than on the root, so it follows the pose and the
    // dip.
    meshObject->AddComponent<Engine::SphereCollider>(ObjectRadius);

    auto* splashObject = SceneObject::Create("Splash", &root);
    auto* splash = splashObject->AddComponent<Engine::Particles::ParticleSystem>();
    // With no start on enable, no loop and a rate of zero, the system emits nothing by itself;
    // splashes come from PaintableObjectBehaviour::EmitParticle.
    splash->Main().PlayOnEnable = false;
    splash->Main().Loop = false;
    // EmitParticle passes world positions, and in world space a splash stays where it was born
    // while the object moves on.
    splash->Main().Space = Engine::Particles::SimulationSpace::World;
    splash->Main().StartLifetime = {0.5f, 0.9f};
    splash->Main().StartSpeed = {0.4f, 1.2f};
    splash->Main().StartSize = {0.05f, 0.09f};
    splash->Main().GravityModifier = 1.0f;
    splash->Emission().RateOverTime = 0.0f;
    splash->Shape().Type = Engine::Particles::ShapeType::Sphere;
    splash->Shape().Radius = 0.04f;

    // The 1.0 is the bucket level: at full power the mesh is lowered by one unit of the root's
    // local space.
    root.AddComponent<Behaviours::PaintableObjectBehaviour>()->SetTemplateFields(meshObject->GetComponent<Engine::Render::MeshFilter>(), 1.0f,
                                                                   splash);
}

// ---- views -------------------------------------------------------------------------------------

Engine::Ui::Text* AddText(SceneObject& parent, const char* name, std::string text, int fontSize, glm::vec2 min, glm::vec2 max,
                          Color color = Color::White()) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    // min and max are fractions of the parent's rectangle, counted from its bottom left corner, so
    // labels scale with whatever holds them.
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(color);
    // Otherwise the label would take touches meant for the control under it, such as the dip
    // panel.
    label->SetRaycastTarget(false);
    return label;
}

void BuildScreen(SceneObject& root) {
    // Nothing on the screen's own object takes rays: touches reach the wave controls.
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* frame = Engine::Ui::CreateUiObject("TargetFrame", &root);
    Engine::Ui::RectOf(*frame).Stretch({0.34f, 0.8f}, {0.66f, 0.96f});
    auto* frameImage = frame->AddComponent<Engine::Ui::Image>();
    frameImage->SetColor(Color(1.0f, 1.0f, 1.0f, 0.55f));
    frameImage->SetRaycastTarget(false);
    AddText(*frame, "Label", "Target", 36, {0.0f, 0.82f}, {1.0f, 0.98f}, Color::FromBytes(40, 40, 60));
    auto* targetObject = Engine::Ui::CreateUiObject("ImageWaveTarget", frame);
    // The picture ends at 0.82 of the frame's height, where the label begins, so the two never
    // overlap.
    Engine::Ui::RectOf(*targetObject).Stretch({0.1f, 0.04f}, {0.9f, 0.82f});
    // No sprite is set here; the image goes to ScreenQuendra through SetTemplateFields, and so
    // does the empty container for the wave controls.
    auto* target = targetObject->AddComponent<Engine::Ui::Image>();
    target->SetRaycastTarget(false);

    auto* container = Engine::Ui::CreateUiObject("PivotWaveContainer", &root);
    // The lowest 30 percent of the screen, across its full width.
    Engine::Ui::RectOf(*container).Stretch({0.0f, 0.0f}, {1.0f, 0.3f});
    root.AddComponent<Ui::Screen::ScreenQuendra>()->SetTemplateFields(target, container);
}

void BuildBucketControl(SceneObject& root) {
    // Stretched over its parent, so the place it is put decides how large the touch area is.
    Engine::Ui::MakeUiObject(root).Stretch();
    // Unlike the images in BuildScreen, this one is not taken out of raycasting: the panel itself
    // is what the player holds.
    auto* area = root.AddComponent<Engine::Ui::Image>();
    area->SetColor(Color(0.1f, 0.1f, 0.2f, 0.25f));
    AddText(root, "Label", "Hold to dip", 64, {0.0f, 0.35f}, {1.0f, 0.65f});
    root.AddComponent<Ui::Widgets::WidgetQuendraBucket>();
}

void BuildColorsRotator(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    AddText(root, "Label", "Hold a colour to pour", 44, {0.0f, 0.78f}, {1.0f, 0.95f});
    auto* container = Engine::Ui::CreateUiObject("ContainerBaskets", &root);
    Engine::Ui::RectOf(*container).Stretch({0.0f, 0.1f}, {1.0f, 0.75f});
    // The group places its children in a row, so nothing positions them by hand. Three buttons
    // that keep the 240 units of BuildColorButton take 3 * 240 + 2 * 60 = 840 across.
    auto* layout = container->AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    layout->Spacing = 60.0f;
    layout->SetChildAlignment(Engine::Ui::ChildAlignment::MiddleCenter);
    root.AddComponent<Ui::Widgets::WidgetQuendraColorsRotator>()->SetTemplateFields(container);
}

void BuildColorButton(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    // A fixed size instead of a stretch, because a row lines up several of these side by side.
    rect.SetSizeDelta({240.0f, 240.0f});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    root.AddComponent<Ui::Widgets::WidgetQuendraColor>()->SetTemplateFields(image);
}

// ---- the scene ---------------------------------------------------------------------------------

Engine::Render::MeshRenderer* AddBox(SceneObject& parent, const char* name, glm::vec3 centre, glm::vec3 size, Color color,
                      bool collider = false) {
    MeshBuilder builder;
    // The box is built around its own origin and moved by the transform, so a collider given
    // nothing but the size covers exactly the same space.
    builder.Box(glm::vec3(0.0f), size, MeshBuilder::ShadedFaces(color));
    auto* object = AddMesh(parent, name, Built(builder, name));
    object->GetTransform().SetLocalPosition(centre);
    if (collider) object->AddComponent<Engine::BoxCollider>(size);
    return object->GetComponent<Engine::Render::MeshRenderer>();
}

Behaviours::PaintBucketBehaviour* BuildBucket(Engine::Scene& scene) {
    auto* root = SceneObject::CreateIn(scene, "PaintBucket");
    root->GetTransform().SetPosition(BucketHome);
    MeshBuilder paint;
    // The paint's vertices are white, which leaves its colour to the material below, the one
    // PaintBucketBehaviour::SetColor changes.
    paint.Cylinder({0.0f, -0.6f, 0.0f}, 0.9f, 1.05f, White, 32);
    auto* paintObject = AddMesh(*root, "Paint", Built(paint, "BucketPaint"));
    auto* renderer = paintObject->GetComponent<Engine::Render::MeshRenderer>();
    renderer->SetMaterial(MakeMaterial("QuendraBucketPaint", White));
    MeshBuilder rim;
    rim.Torus({0.0f, 0.45f, 0.0f}, 0.92f, 0.07f, Color::FromBytes(120, 124, 136), 32, 8);
    AddMesh(*root, "Rim", Built(rim, "BucketRim"));
    auto* bucket = root->AddComponent<Behaviours::PaintBucketBehaviour>();
    // Only the paint's renderer is handed over, so the box tested by IsInside is that of the paint
    // and the wider rim does not count.
    bucket->SetTemplateFields(renderer);
    return bucket;
}

// Emitters and Shapes run in parallel: the same index means the same nozzle. The pointers are not
// owned; the components belong to their scene objects.
struct Tap {
    SceneObject* Root = nullptr;
    std::vector<Engine::Solver::ParticleEmitter*> Emitters;
    std::vector<Engine::Solver::EmitterShape*> Shapes;
};

// The solver has to exist already, because each emitter is tied to it while the nozzles are built.
Tap BuildTap(Engine::Scene& scene, Engine::Solver::ParticleSolver* solver) {
    Tap tap;
    tap.Root = SceneObject::CreateIn(scene, "PaintTap");
    tap.Root->GetTransform().SetPosition(TapHome);
    AddBox(*tap.Root, "Pipe", {0.0f, 0.35f, 0.0f}, {4.0f, 0.22f, 0.3f}, Color::FromBytes(150, 156, 170));
    AddBox(*tap.Root, "Head", {0.0f, 0.0f, 0.0f}, {0.7f, 0.5f, 0.5f}, Color::FromBytes(110, 116, 130));
    const struct {
        const char* Name;
        float X;
    } nozzles[] = {{"EmitterLeft", -0.16f}, {"EmitterRight", 0.16f}};
    for (const auto& nozzle : nozzles) {
        auto* object = SceneObject::Create(nozzle.Name, tap.Root);
        // The head reaches down to -0.25, so the nozzles sit 0.07 below it and the paint does not
        // start inside the box.
        object->GetTransform().SetLocalPosition({nozzle.X, -0.32f, 0.0f});
        // The nozzle's forward axis points down.
        object->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto* shape = object->AddComponent<Engine::Solver::EmitterShape>();
        shape->Shape = Engine::Solver::EmitterShape::Kind::Disk;
        shape->Size = 0.07f;
        auto* emitter = object->AddComponent<Engine::Solver::ParticleEmitter>();
        emitter->SetSolver(solver);
        emitter->SetShape(shape);
        emitter->SetLifespan(2.5f);
        // The floor's top face lies at y = -2.5, just under this height.
        emitter->SetKillHeight(-2.4f);
        emitter->SetParticleRadius(0.05f);
        // The limit is set per emitter, so the two nozzles together may hold up to 2000 particles.
        emitter->SetMaxParticles(1000);
        // Both lists are filled in the same pass, which is what keeps their indices matched.
        tap.Emitters.push_back(emitter);
        tap.Shapes.push_back(shape);
    }
    return tap;
}

SceneObject* BuildBelt(Engine::Scene& scene) {
    auto* root = SceneObject::CreateIn(scene, "ConveyorLine");
    root->GetTransform().SetPosition(BeltHome);
    // The box is 0.12 thick and centred 0.06 below the root, which puts its upper face exactly at
    // the root's height.
    AddBox(*root, "Belt", {0.0f, -0.06f, 0.0f}, {2.0f * ConveyorHalfLength + 1.0f, 0.12f, 1.4f}, Color::FromBytes(54, 58, 66), true);
    // Each rail spans 0.70 to 0.80 from the middle in z, starting right where the belt, 1.4 wide,
    // ends, and stands 0.08 above its surface.
    AddBox(*root, "RailFront", {0.0f, -0.02f, -0.75f}, {2.0f * ConveyorHalfLength + 1.0f, 0.2f, 0.1f}, Color::FromBytes(230, 180, 40), true);
    AddBox(*root, "RailBack", {0.0f, -0.02f, 0.75f}, {2.0f * ConveyorHalfLength + 1.0f, 0.2f, 0.1f}, Color::FromBytes(230, 180, 40), true);
    return root;
}

SceneObject* BuildStand(Engine::Scene& scene, std::vector<SceneObject*>& places) {
    auto* root = SceneObject::CreateIn(scene, "FinalPostament");
    root->GetTransform().SetPosition(StandHome);
    AddBox(*root, "Base", {0.0f, 0.1f, 0.0f}, {4.4f, 0.5f, 1.4f}, Color::FromBytes(200, 170, 120));
    // From left to right, with the middle place 0.2 higher. The heights are those of the object's
    // centre, not of the pedestal's top.
    const glm::vec3 locals[] = {{-1.4f, 1.1f, 0.0f}, {0.0f, 1.3f, 0.0f}, {1.4f, 1.1f, 0.0f}};
    // Turns about the vertical axis: the outer places differ from the middle one by 20 degrees in
    // opposite directions.
    const float turns[] = {160.0f, 180.0f, 200.0f};
    for (int i = 0; i < 3; ++i) {
        auto name = "Place" + std::to_string(i);
        // Each pedestal fills the gap between the base, whose top is at 0.35, and the underside of
        // a ball centred on the place. For the place at 1.1 the top is 1.1 - 0.45 = 0.65, so the
        // box is 0.3 high with its centre at 0.5.
        AddBox(*root, ("Pedestal" + std::to_string(i)).c_str(), {locals[i].x, (locals[i].y - ObjectRadius + 0.35f) * 0.5f, 0.0f},
               {0.8f, locals[i].y - ObjectRadius - 0.35f, 0.8f}, Color::FromBytes(230, 210, 170));
        auto* place = SceneObject::Create(name, root);
        place->GetTransform().SetLocalPosition(locals[i]);
        place->GetTransform().SetLocalEulerAngles({0.0f, turns[i], 0.0f});
        // Appended in the order of locals, so index 1 is the raised middle place; the scene
        // provider receives the list in this order.
        places.push_back(place);
    }
    return root;
}

// Dipped while the curve stands above one half: over the middle fifth of the ride, when the
// object is over the bucket.
Engine::AnimationCurve DipCurve() {
    // Along the 6.4 units between the pivots, the keys 0.4 and 0.6 fall at x = -0.64 and 0.64, and
    // the flat top from 0.45 to 0.55 at -0.32 to 0.32, both centred on the bucket at x = 0.
    return Engine::AnimationCurve({{0.0f, 0.0f}, {0.4f, 0.0f}, {0.45f, 1.0f}, {0.55f, 1.0f}, {0.6f, 0.0f}, {1.0f, 0.0f}});
}

// Builds every object first and then hands the pointers to QuendraSceneProvider in one set of
// fields. The solver comes before the tap, which needs it. Bucket, tap, belt and stand share the
// middle of the scene, and the fields reach each of them separately.
void BuildScene(Engine::Scene& scene) {
    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    // Far enough back for the whole conveyor across the portrait screen, and aimed below the
    // belt so the scene stays clear of the controls at the bottom.
    cameraObject->GetTransform().SetPosition({0.0f, 1.6f, -11.5f});
    cameraObject->GetTransform().LookAt({0.0f, -1.1f, 0.0f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(196, 222, 240);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({45.0f, 20.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    auto* backdrop = SceneObject::CreateIn(scene, "Backdrop");
    // The floor's top face and the wall's lower edge both lie at y = -2.5, so no gap shows between
    // them.
    AddBox(*backdrop, "Floor", {0.0f, -2.6f, 2.0f}, {14.0f, 0.2f, 10.0f}, Color::FromBytes(170, 186, 200));
    AddBox(*backdrop, "Wall", {0.0f, 1.0f, 4.0f}, {14.0f, 7.0f, 0.2f}, Color::FromBytes(220, 232, 244));

    auto* solverObject = SceneObject::CreateIn(scene, "FluidSolver");
    auto* solver = solverObject->AddComponent<Engine::Solver::ParticleSolver>();
    // The solver is stepped through this updater, so a further solver would have to be added to it
    // as well.
    solverObject->AddComponent<App::Runtime::Physics::FluidPhysicsUpdater>()->AddSolver(solver);

    auto* start = SceneObject::CreateIn(scene, "PivotStart");
    start->GetTransform().SetPosition({-ConveyorHalfLength, 0.0f, 0.0f});
    auto* finish = SceneObject::CreateIn(scene, "PivotFinish");
    finish->GetTransform().SetPosition({ConveyorHalfLength, 0.0f, 0.0f});

    auto* bucket = BuildBucket(scene);
    auto tap = BuildTap(scene, solver);
    auto* belt = BuildBelt(scene);
    std::vector<SceneObject*> places;
    // BuildStand fills places through the reference, so it has to run before the list is copied
    // into the fields.
    auto* stand = BuildStand(scene, places);

    SceneProvider::QuendraSceneProvider::Fields fields;
    fields.Camera = camera;
    fields.PivotStart = start;
    fields.PivotFinish = finish;
    fields.BehaviourPaintBucket = bucket;
    fields.CurvePaintBucketDipping = DipCurve();
    fields.GoPaintTap = tap.Root;
    fields.GoConveyorLine = belt;
    fields.ParticleSolver = solver;
    fields.FluidEmitters = tap.Emitters;
    fields.FluidEmitterShapes = tap.Shapes;
    fields.GoFinalPostament = stand;
    fields.PivotsFinalPostament = places;
    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    holder->AddComponent<SceneProvider::QuendraSceneProvider>()->SetTemplateFields(fields);
}

} // namespace

// Registers functions rather than finished objects. Each template builder receives a root object
// and only fills it in, so a builder must not count on anything made by another one.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Quendra_ObjectsLabel};
    const std::vector<std::string> sprites{ResourceMap::Quendra_SpritesLabel};
    // Holds a reference to the local id, which is enough because it is called only while this
    // function runs.
    auto address = [&id](std::string_view name) { return Skeleton::Names::ContentAddress(id, name); };

    catalogue.RegisterTemplate(address(ResourceMap::PaintableObject), objects, &BuildPaintableObject);
    catalogue.RegisterTemplate(address(ResourceMap::ScreenQuendra), objects, &BuildScreen);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetQuendraPaintBucket), objects, &BuildBucketControl);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetQuendraColorsRotator), objects, &BuildColorsRotator);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetColor), objects, &BuildColorButton);

    const struct {
        const char* Name;
        Color Paint;
    } pots[] = {{ResourceMap::QuendraBlack, Color::FromBytes(20, 20, 24)}, {ResourceMap::QuendraBlueDark, BlueDark},
                {ResourceMap::QuendraGreen, Green},                        {ResourceMap::QuendraOrange, Color::FromBytes(255, 165, 0)},
                {ResourceMap::QuendraRed, Red},                            {ResourceMap::QuendraYellow, Yellow}};
    // The pictures are made at the first load of the sprites label, not when the module registers.
    auto registerSprite = [&](const char* name, std::function<std::shared_ptr<const Engine::Ui::Sprite>()> make) {
        // The same name serves as the last part of the address and as the name of the entry.
        catalogue.RegisterDeferred<Engine::Ui::Sprite>(address(name), sprites, name, std::move(make));
    };
    for (const auto& pot : pots) {
        // The maker runs long after pots is gone, so it carries its own copies of the name and the
        // colour.
        registerSprite(pot.Name, [name = std::string(pot.Name), paint = pot.Paint] { return MakeColorSprite(name, paint); });
    }

    registerSprite(ResourceMap::QuendraTargetBottom, [] {
        // The border at 0.1 lies seven pixels above the middle, so red covers slightly more than
        // half the ball; the rest keeps the white of an unpainted object.
        return MakeTargetSprite(ResourceMap::QuendraTargetBottom, [](float, float v) { return v < 0.1f ? Red : White; });
    });
    registerSprite(ResourceMap::QuendraTargetTop, [] {
        // Here the border lies seven pixels below the middle, so red takes the larger part.
        return MakeTargetSprite(ResourceMap::QuendraTargetTop, [](float, float v) { return v < -0.1f ? Yellow : Red; });
    });
    registerSprite(ResourceMap::QuendraTargetDots, [] {
        return MakeTargetSprite(ResourceMap::QuendraTargetDots, [](float u, float v) {
            // Four cells per unit make each cell 17.5 pixels wide. Adding 10 keeps the value
            // positive, 6 to 14, so fmod gives a true fraction, and taking off 0.5 measures from
            // the cell's centre. At u = 0.125 the sum is 10.5 and cell is 0, the middle of a dot.
            const float cell = std::fmod(std::abs(u * 4.0f + 10.0f), 1.0f) - 0.5f, row = std::fmod(std::abs(v * 4.0f + 10.0f), 1.0f) - 0.5f;
            // The limit is a squared radius: about 0.245 of a cell, or a little over four pixels.
            if (cell * cell + row * row < 0.06f) return BlueDark;
            return v < 0.0f ? Yellow : Red;
        });
    });
    registerSprite(ResourceMap::Universal_Target_Freestyle, [] {
        return MakeTargetSprite(ResourceMap::Universal_Target_Freestyle, [](float u, float v) {
            const float angle = std::atan2(v, u);
            // Adding 3.1416 lifts the angle to zero or above, and 1.0472 is a sixth of a turn, so
            // there are six sectors. The remainder by 3 gives each colour two opposite ones:
            // straight up is 4.5, sector 4, band 1, and straight down is 1.5, sector 1, also band
            // 1.
            const int band = static_cast<int>(std::floor((angle + 3.1416f) / 1.0472f)) % 3;
            return band == 0 ? Green : band == 1 ? BlueDark : Yellow;
        });
    });
    registerSprite(ResourceMap::Universal_Target_Success, [] {
        return MakeTargetSprite(ResourceMap::Universal_Target_Success, [](float u, float v) {
            // A tick on green.
            const bool shortStroke = u > -0.55f && u < -0.1f && std::abs(v - (-u - 0.45f) * 1.0f + 0.0f) < 0.12f;
            // Starts at -0.15, before the short stroke ends at -0.1, so the two join without a
            // gap. The 0.12 is measured vertically, about eight pixels to each side of the line,
            // which climbs to 0.43 at u = 0.6.
            const bool longStroke = u >= -0.15f && u < 0.6f && std::abs(v - (u * 1.3f - 0.35f)) < 0.12f;
            return shortStroke || longStroke ? White : Color::FromBytes(60, 170, 80);
        });
    });

    // The scene has a label of its own, apart from the templates and the sprites, and BuildScene
    // runs against the scene it is given.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Quendra_ScenesLabel}, &BuildScene);
}

} // namespace Games::Quendra::Content
