// Jorrin's content, made by code: three open-topped forms standing on nothing (a heart of two
// bins, a star of three, a fish of four), a small reference model of each, the piece and the
// colour holder, seven colour materials with their round button pictures, the views, the
// synthesized sounds and the scene.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/enginetools/bypassers/TriggerBypasser.h"
#include "engine/assets/AssetTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture.h"
#include "engine/render/TouchPlane.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "games/Jorrin/Content/Layout.h"
#include "games/Jorrin/JorrinModule.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/widgets/WidgetEmpty.h"
#include "shell/ui/widgets/WidgetTutorialHand.h"

namespace Games::Jorrin::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Generated::ResourceMap;

// Puts the module's id together with a short name. Templates, pictures, materials and sounds are
// registered below under such addresses, so a plain name like "Ball" stays tied to this module.
std::string Address(std::string_view name) { return Skeleton::Names::ContentAddress(ModuleTraits::Id, name); }

// Hangs a child with a mesh and a renderer under the parent; the name serves both the object and
// the mesh. Without a material no MeshMaterial is added, and the mesh is left with the colours its
// builder gave it, as with the walls, the plate and the ground. No collider is added, so what is
// made here can be seen but not touched.
SceneObject* AddMesh(SceneObject& parent, const char* name, const Engine::Render::MeshBuilder& builder,
                     std::shared_ptr<const Engine::Assets::Material> material = nullptr) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(builder.Build(name));
    object->AddComponent<Engine::Render::MeshRenderer>();
    if (material) object->AddComponent<Engine::Render::MeshMaterial>()->Material = std::move(material);
    return object;
}

// Makes a new material on each call. Objects that are recoloured one by one depend on this, since
// a shared instance would change them together.
std::shared_ptr<Engine::Assets::Material> MakeMaterial(std::string name, Color color) {
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = std::move(name);
    material->MainColor = color;
    return material;
}

// ---- colours ----------------------------------------------------------------------------------

struct Paint {
    // Both names point to string literals, which live as long as the program, so a Paint can be
    // copied into a lambda that runs much later.
    const char* Sprite;
    const char* Material;
    Color Value;
};

// The colours the definitions name, by their sprite and material.
const std::vector<Paint>& Paints() {
    // Built at the first call and kept. Material and button picture are made from the same Value,
    // so a button always matches its pieces; a new colour needs one entry here with both names.
    static const std::vector<Paint> paints{
        {"BallBlue", "BlueMat", Color::FromBytes(64, 156, 255)},       {"BallBlueDark", "BlueDarkMat", Color::FromBytes(40, 60, 190)},
        {"BallGreen", "GreenMat", Color::FromBytes(70, 200, 90)},      {"BallOrange", "OrangeMat", Color::FromBytes(255, 150, 40)},
        {"BallPink", "PinkMat", Color::FromBytes(255, 120, 200)},      {"BallRed", "RedMat", Color::FromBytes(235, 50, 60)},
        {"BallYellow", "YellowMat", Color::FromBytes(255, 220, 50)},
    };
    return paints;
}

// A filled disc of the colour with a lighter rim, transparent around it.
std::shared_ptr<const Engine::Ui::Sprite> MakeDiscSprite(std::string name, Color color) {
    constexpr int Size = 96;
    // Starts fully transparent, so pixels outside the rim need no write.
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Engine::Render::Color32{0, 0, 0, 0});
    // Clamps before scaling, because converting a float beyond 255 to a byte is undefined. The
    // added 0.5 turns the cut into rounding: 0.5 becomes 127.5, then 128, and 1.0 gives 255.5,
    // which is cut to 255.
    auto byte = [](float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const Engine::Render::Color32 fill{byte(color.r), byte(color.g), byte(color.b), 255};
    const Engine::Render::Color32 rim{255, 255, 255, 255};
    // Pixel indexes run from 0 to 95, so the middle lies between 47 and 48, at 47.5. The same
    // number serves as the outer radius.
    const float centre = (Size - 1) * 0.5f;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
            // Up to 41.5 from the middle is fill, from there to 47.5 is rim. In row 47, column 7
            // is 40.5 away and filled, columns 6 to 1 are rim, and column 0 lies just over 47.5
            // away and stays transparent, as do the corners at about 67.
            if (distance <= centre - 6.0f) texture->SetPixel(x, y, fill);
            else if (distance <= centre) texture->SetPixel(x, y, rim);
        }
    }
    return Engine::Ui::Sprite::FromTexture(std::move(name), std::move(texture));
}

// ---- forms ------------------------------------------------------------------------------------

// A sector's floor area on the form's ground plane, x across and z away from the player.
struct Rect {
    // The order matters, as the tables below fill it by position: both minimums first, then both
    // maximums. {-1.4, -0.7, 0.0, 0.7} is 1.4 wide and 1.4 deep with its middle at x -0.7, z 0. A
    // swapped pair would give a negative size.
    float MinX, MinZ, MaxX, MaxZ;
    // The area has no height of its own, so the caller chooses one: half the wall height for a
    // trigger, a little below zero for a floor.
    glm::vec3 Centre(float y) const { return {(MinX + MaxX) * 0.5f, y, (MinZ + MaxZ) * 0.5f}; }
    float Width() const { return MaxX - MinX; }
    float Depth() const { return MaxZ - MinZ; }
};

// The position in Sectors is the sector's number everywhere. BuildForm and BuildFormRef walk the
// same list, so trigger i and tile i stand for the same area. Reordering a list renumbers both
// together.
struct FormShape {
    // Also the name the form's template is registered under; the reference model adds "Ref" to it.
    const char* Name;
    std::vector<Rect> Sectors;
};

const std::vector<FormShape>& FormShapes() {
    // Static because the template lambdas keep references to these elements and run after
    // RegisterContent has returned. Neighbours share an edge exactly: the star's left bin ends at
    // x -0.6, where the middle one begins, and the fish's two tail bins meet at z 0.
    static const std::vector<FormShape> shapes{
        {"HeartForm", {{-1.4f, -0.7f, 0.0f, 0.7f}, {0.0f, -0.7f, 1.4f, 0.7f}}},
        {"StarForm", {{-1.8f, -0.5f, -0.6f, 0.5f}, {-0.6f, -1.0f, 0.6f, 1.0f}, {0.6f, -0.5f, 1.8f, 0.5f}}},
        {"FishForm", {{-1.8f, -0.5f, -0.8f, 0.5f}, {-0.8f, -0.9f, 0.6f, 0.9f}, {0.6f, 0.0f, 1.6f, 0.9f}, {0.6f, -0.9f, 1.6f, 0.0f}}},
    };
    return shapes;
}

// Adds one box twice, to the mesh that is drawn and as a collider of the same size, so what is
// seen is what stops a piece. The centre is in the parent's space, so the finished mesh must sit
// on that same parent, unmoved. Mind the order of arguments: the mesh takes centre then size, the
// collider size then centre.
void AddBox(SceneObject& parent, Engine::Render::MeshBuilder& mesh, glm::vec3 centre, glm::vec3 size, Color color) {
    mesh.Box(centre, size, Engine::Render::MeshBuilder::ShadedFaces(color));
    parent.AddComponent<Engine::BoxCollider>(size, centre);
}

// Each sector a bin of its own: a floor, four walls (shared ones stand twice, in one place) and a
// trigger filling the inside, in sector order.
void BuildForm(SceneObject& root, const FormShape& shape) {
    using namespace Layout;
    const Color wallColor = Color::FromBytes(246, 244, 238);
    const Color floorColor = Color::FromBytes(214, 210, 204);
    // Gathers the boxes of all sectors and is built once after the loop. A heart's ten boxes
    // become a single mesh, while their ten colliders stay separate.
    Engine::Render::MeshBuilder mesh;
    auto* walls = SceneObject::Create("Walls", &root);
    std::vector<Behaviours::TriggerBypasser*> collectors;
    for (std::size_t i = 0; i < shape.Sectors.size(); ++i) {
        const Rect& r = shape.Sectors[i];
        // Walls are centred on the sector's edges, so half of t lies inside the sector and half
        // outside.
        const float t = WallThickness;
        // Half a thickness down puts the floor's top at y 0, where the walls begin. The extra t
        // carries it out to the outer faces of the walls, so no gap is left below them.
        AddBox(*walls, mesh, r.Centre(-FloorThickness * 0.5f), {r.Width() + t, FloorThickness, r.Depth() + t}, floorColor);
        const float y = WallHeight * 0.5f;
        // Longer by t so that the walls overlap at the corners and leave no slit for a piece.
        // Where bins of different depth meet, the longer wall closes the side: in the star at x
        // -0.6, the middle bin's wall is 2.0 + t deep and its neighbour's 1.0 + t.
        AddBox(*walls, mesh, {r.MinX, y, (r.MinZ + r.MaxZ) * 0.5f}, {t, WallHeight, r.Depth() + t}, wallColor);
        AddBox(*walls, mesh, {r.MaxX, y, (r.MinZ + r.MaxZ) * 0.5f}, {t, WallHeight, r.Depth() + t}, wallColor);
        AddBox(*walls, mesh, {(r.MinX + r.MaxX) * 0.5f, y, r.MinZ}, {r.Width() + t, WallHeight, t}, wallColor);
        AddBox(*walls, mesh, {(r.MinX + r.MaxX) * 0.5f, y, r.MaxZ}, {r.Width() + t, WallHeight, t}, wallColor);

        // One object per sector, apart from the solid walls, so that the TriggerBypasser on it
        // stands for this sector alone.
        auto* sector = SceneObject::Create("Sector" + std::to_string(i), &root);
        // Here the object itself is moved to the middle, so the collider below gets a size but no
        // centre. Giving both would shift the trigger twice.
        sector->GetTransform().SetLocalPosition(r.Centre(WallHeight * 0.5f));
        // The walls reach half of t into the sector from both sides, so taking off one t leaves
        // exactly the clear inside. From floor to rim the trigger is as high as the walls; a piece
        // piled wholly above the rim is outside it.
        auto* trigger = sector->AddComponent<Engine::BoxCollider>(glm::vec3(r.Width() - t, WallHeight, r.Depth() - t));
        trigger->SetIsTrigger(true);
        collectors.push_back(sector->AddComponent<Behaviours::TriggerBypasser>());
    }
    walls->AddComponent<Engine::Render::MeshFilter>(mesh.Build("FormWalls"));
    walls->AddComponent<Engine::Render::MeshRenderer>();
    // Comes last, when the list is complete. The component makes its own refs from it, so the
    // local vector may go out of scope.
    root.AddComponent<Behaviours::FormBehaviour>()->SetTemplateFields(collectors);
}

// A flat tile per sector on a dark plate; the level paints each tile with its wanted colour.
void BuildFormRef(SceneObject& root, const FormShape& shape) {
    // One mesh for the plate, which keeps its colour, but a new mesh per tile below, since each
    // tile is painted separately.
    Engine::Render::MeshBuilder plate;
    std::vector<SceneObject*> parts;
    for (std::size_t i = 0; i < shape.Sectors.size(); ++i) {
        const Rect& r = shape.Sectors[i];
        // Reaches 0.08 past the sector on each side, so the boxes of neighbours run into each
        // other and look like a single plate. Its top is at -0.06 + 0.05 = -0.01.
        plate.Box(r.Centre(-0.06f), {r.Width() + 0.16f, 0.1f, r.Depth() + 0.16f}, Color::FromBytes(70, 70, 86));
        Engine::Render::MeshBuilder tile;
        tile.Box(r.Centre(0.04f), {r.Width() - 0.06f, 0.1f, r.Depth() - 0.06f}, Engine::Render::MeshBuilder::ShadedFaces(Color::White()));
        // Kept in a variable because AddMesh takes a plain character pointer, which must stay
        // valid during the call.
        const std::string name = "Part" + std::to_string(i);
        // A material for each tile: with a shared one, painting one sector would paint them all.
        parts.push_back(AddMesh(root, name.c_str(), tile, MakeMaterial("RefUnpainted", Color::Gray())));
    }
    // Not put into parts, so the index of a part stays the index of its sector.
    AddMesh(root, "Plate", plate);
    root.AddComponent<Behaviours::FormRefBehaviour>()->SetTemplateFields(parts);
}

// ---- piece and colour holder ------------------------------------------------------------------

void BuildBall(SceneObject& root) {
    using namespace Layout;
    // Body and collider sit on the root, and the mesh is a child that follows as physics moves the
    // root.
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetMass(BallMass);
    auto* collider = root.AddComponent<Engine::SphereCollider>(BallRadius);
    collider->SetFriction(0.6f);
    Engine::Render::MeshBuilder mesh;
    // As wide as the collider, so pieces seem to touch where they really do.
    mesh.Ball({0.0f, 0.0f, 0.0f}, BallRadius, Color::White(), 8, 12);
    AddMesh(root, "Mesh", mesh, MakeMaterial("BallMat", Color::White()));
    // The key is left empty and the material white: the template has no colour of its own. Whoever
    // makes a piece must set both, or a white piece with no key falls into the bins.
    root.AddComponent<Behaviours::BallBehavior>();
}

// A bigger ball of the selected colour in a white ring, hovering where the pieces drop.
void BuildColorHolder(SceneObject& root) {
    // No body and no collider here, so the holder can hover among falling pieces without pushing
    // them.
    Engine::Render::MeshBuilder ball;
    ball.Ball({0.0f, 0.0f, 0.0f}, 0.2f, Color::White(), 10, 16);
    AddMesh(root, "Mesh", ball, MakeMaterial("ColorHolderMat", Color::White()));
    Engine::Render::MeshBuilder ring;
    ring.Tube({0.0f, -0.04f, 0.0f}, 0.3f, 0.08f, Color::White(), 20);
    // Has no material, unlike the ball: recolouring the material of "Mesh" leaves the ring white.
    AddMesh(root, "Ring", ring);
}

// ---- sounds -----------------------------------------------------------------------------------

std::shared_ptr<Engine::Assets::AudioClip> Tone(std::string name, std::initializer_list<double> frequencies, double seconds, double decay) {
    constexpr int SampleRate = 22050;
    auto clip = std::make_shared<Engine::Assets::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = SampleRate;
    // The list must not be empty, as its size is the divisor. Four notes in 0.8 seconds get 0.8 *
    // 22050 / 4 = 4410 samples each; a fraction of a sample is dropped.
    const int perNote = static_cast<int>(seconds * SampleRate / static_cast<double>(frequencies.size()));
    for (double frequency : frequencies) {
        for (int i = 0; i < perNote; ++i) {
            // Counted from the start of the note, so each note has its own attack and decay.
            double t = static_cast<double>(i) / SampleRate;
            // The first 80 samples, about 3.6 ms, rise from zero, because a wave that starts at
            // full strength clicks. After that the note fades: with a decay of 6, a note of 0.2
            // seconds ends at exp(-1.2), about 0.3 of its strength. The 80.0 has to be a double,
            // or the division would give 0 throughout the rise.
            double envelope = std::exp(-t * decay) * std::min(1.0, i / 80.0);
            double wave = std::sin(2.0 * std::numbers::pi * frequency * t) + 0.3 * std::sin(4.0 * std::numbers::pi * frequency * t);
            // The tone and its octave add up to less than 1.3, so after the factor 0.4 a sample
            // stays below 0.52 and cannot clip.
            clip->Samples.push_back(static_cast<float>(0.4 * envelope * wave));
        }
    }
    return clip;
}

// A soft rattle of pieces that loops without a click: whole periods of a few close tones.
std::shared_ptr<Engine::Assets::AudioClip> Rattle(std::string name) {
    constexpr int SampleRate = 22050;
    auto clip = std::make_shared<Engine::Assets::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = SampleRate;
    // Half a second, which fits the numbers below: 880 and 1320 make 440 and 660 whole periods in
    // it. A length or frequency that leaves part of a period would jump at the seam and click on
    // each round.
    const int samples = SampleRate / 2;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // The even power makes negative half waves positive, so there are 16 ticks a second and 8
        // in the clip. It also narrows them to short peaks with near silence between. The value is
        // zero at the start and again at the end, which hides the seam.
        const double tick = std::pow(std::sin(std::numbers::pi * 16.0 * t), 8.0);
        const double wave = std::sin(2.0 * std::numbers::pi * 880.0 * t) + 0.5 * std::sin(2.0 * std::numbers::pi * 1320.0 * t);
        // At most 0.15 * 1.5 = 0.225, well under the peak of Tone, since this sound goes on under
        // the others.
        clip->Samples.push_back(static_cast<float>(0.15 * tick * wave));
    }
    return clip;
}

// ---- views ------------------------------------------------------------------------------------

Engine::Ui::Text* AddText(SceneObject& parent, const char* name, std::string text, int fontSize, Color color, glm::vec2 min, glm::vec2 max) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    // The corners are fractions of the parent, so a label grows with it. They may lie outside 0 to
    // 1, which puts the label beside its parent, as below the tutorial hand.
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(color);
    // Texts must not catch touches: on a button the label would lie in front of the image that
    // takes the press, and on the bare screen it would stop pieces from being dropped.
    label->SetRaycastTarget(false);
    return label;
}

Engine::Ui::Button* AddButton(SceneObject& parent, const char* name, const char* label, glm::vec2 anchor, glm::vec2 size, Color color) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    auto& rect = Engine::Ui::RectOf(*object);
    // Both anchors at one point: the button keeps its fixed size on any screen and just its place
    // moves with the parent.
    rect.SetAnchors(anchor, anchor);
    rect.SetSize(size);
    // This image stays a raycast target and gives the button its area to press; the label on top
    // has that switched off.
    object->AddComponent<Engine::Ui::Image>()->SetColor(color);
    AddText(*object, "Label", label, 44, Color::White(), {0.0f, 0.0f}, {1.0f, 1.0f});
    return object->AddComponent<Engine::Ui::Button>();
}

// Only the buttons take rays: a touch anywhere else drops pieces.
void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* group = root.AddComponent<Engine::Ui::CanvasGroup>();
    auto* percent = AddText(root, "LabelPercentCompletion", "0%", 96, Color::FromBytes(60, 60, 80), {0.3f, 0.9f}, {0.7f, 0.98f});
    AddText(root, "LabelHint", "Pick a colour, hold over the form", 40, Color::FromBytes(90, 90, 110), {0.05f, 0.205f}, {0.95f, 0.245f});
    auto* restart = AddButton(root, "ButtonRestart", "Restart", {0.17f, 0.94f}, {280.0f, 110.0f}, Color::FromBytes(130, 130, 150));
    auto* complete = AddButton(root, "ButtonComplete", "Complete", {0.5f, 0.3f}, {420.0f, 130.0f}, Color::FromBytes(60, 180, 90));

    auto* rotatorObject = Engine::Ui::CreateUiObject("WidgetColorsRotator", &root);
    // The strip ends at 0.17 of the height, below the hint that starts at 0.205, so buttons and
    // text do not cover each other.
    Engine::Ui::RectOf(*rotatorObject).Stretch({0.0f, 0.04f}, {1.0f, 0.17f});
    // Left empty in the template, since the buttons come from the separate WidgetColor template.
    // The layout group stands on this child and not on the rotator, so it arranges nothing but the
    // buttons.
    auto* containerObject = Engine::Ui::CreateUiObject("ContainerBaskets", rotatorObject);
    Engine::Ui::RectOf(*containerObject).Stretch();
    auto* row = containerObject->AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    row->Spacing = 40.0f;
    // Keeps the row in the middle for any number of buttons. Five cells of 160 with gaps of 40
    // take 5 * 160 + 4 * 40 = 960 units.
    row->SetChildAlignment(Engine::Ui::ChildAlignment::MiddleCenter);
    auto* rotator = rotatorObject->AddComponent<Ui::Widgets::WidgetColorsRotator>();
    rotator->SetTemplateFields(containerObject);

    // Filled by field name, since restart and complete have the same type and a swap in a list of
    // arguments would still compile.
    Ui::Screen::ScreenJorrin::Parts parts;
    parts.CanvasGroup = group;
    parts.WidgetColorsRotator = rotator;
    parts.LabelPercentCompletion = percent;
    parts.ButtonRestart = restart;
    parts.ButtonComplete = complete;
    root.AddComponent<Ui::Screen::ScreenJorrin>()->SetTemplateFields(parts);
}

void BuildWidgetColor(SceneObject& root) {
    // The fixed size is the cell the row of buttons is laid out with.
    Engine::Ui::MakeUiObject(root).SetSize({160.0f, 160.0f});
    // The whole cell takes the press, also around a button drawn small.
    root.AddComponent<Engine::Ui::Image>()->SetColor(Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto* container = Engine::Ui::CreateUiObject("Container", &root);
    // The inner 60 percent of the cell, 96 of 160 units, leaving 32 on each side that still take
    // the press. The container can be scaled without shrinking that area, because the pressed
    // image is on the root.
    Engine::Ui::RectOf(*container).Stretch({0.2f, 0.2f}, {0.8f, 0.8f});
    auto* imageObject = Engine::Ui::CreateUiObject("ImageColor", container);
    Engine::Ui::RectOf(*imageObject).Stretch();
    // Gets no sprite here; the widget receives the image and with it the place to put its colour's
    // picture.
    auto* image = imageObject->AddComponent<Engine::Ui::Image>();
    root.AddComponent<Ui::Widgets::WidgetColor>()->SetTemplateFields(container, image);
}

void BuildSoftTutorial(SceneObject& root) {
    // Covers the whole screen but has no image, and hand and label do not take rays, so the player
    // can do what the hint says while it is still showing.
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* handObject = Engine::Ui::CreateUiObject("WidgetTutorialHand", &root);
    auto& rect = Engine::Ui::RectOf(*handObject);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSize({300.0f, 150.0f});
    auto* hand = handObject->AddComponent<Engine::Ui::Image>();
    hand->SetSprite(Skeleton::Content::MakeInitialsSprite("Hand", "HOLD", Color::FromBytes(250, 150, 60)));
    hand->SetRaycastTarget(false);
    // Measured against the hand's 300 by 150: twice as wide, 600 units, and half as high, 75, just
    // below it. As a child of the hand it is scaled along with it.
    AddText(*handObject, "Label", "Hold and drag over the form", 40, Color::FromBytes(60, 60, 80), {-0.5f, -0.55f}, {1.5f, -0.05f});
    auto* animator = handObject->AddComponent<NodwickAnimations::NodwickAnimator>();
    // A press shown by shrinking the hand to 0.85 in 0.6 seconds. The name is a literal here, so
    // code that plays the animation has to use the same string.
    animator->AddAnimation(NodwickAnimations::TweenAnimation("Drag")
                               .Add(NodwickAnimations::TweenData()
                                        .SetTarget(handObject)
                                        .SetDuration(0.6f)
                                        .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                        .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                        .SetStartValue(1.0f)
                                        .SetEndValue(0.85f)
                                        .SetEase(NodwickAnimations::EaseWrapper::OutQuad)));
    auto* widget = handObject->AddComponent<App::Runtime::Ui::Widgets::WidgetTutorialHand>();
    widget->SetTemplateFields(animator);
    root.AddComponent<Ui::Dialogs::DialogJorrinSoftTutorial>()->SetTemplateFields(widget);
}

// Builds the frame of the dialog and leaves the face and the word picture open, so one template
// serves the different praises.
void BuildWinDialog(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* panel = Engine::Ui::CreateUiObject("Panel", &root);
    Engine::Ui::RectOf(*panel).Stretch({0.1f, 0.28f}, {0.9f, 0.72f});
    panel->AddComponent<Engine::Ui::Image>()->SetColor(Color::FromBytes(250, 248, 255));
    AddText(*panel, "Title", "Form filled!", 72, Color::FromBytes(120, 80, 200), {0.05f, 0.82f}, {0.95f, 0.97f});
    // An empty place without picture or size: the faces are templates of their own and one is put
    // under this object.
    auto* pivotFace = Engine::Ui::CreateUiObject("PivotFace", panel);
    Engine::Ui::RectOf(*pivotFace).SetAnchors({0.5f, 0.62f}, {0.5f, 0.62f});
    auto* imageObject = Engine::Ui::CreateUiObject("ImageWin", panel);
    auto& imageRect = Engine::Ui::RectOf(*imageObject);
    imageRect.SetAnchors({0.5f, 0.36f}, {0.5f, 0.36f});
    imageRect.SetSize({560.0f, 160.0f});
    // No sprite yet; the picture with the word of praise is chosen when the dialog is shown.
    auto* image = imageObject->AddComponent<Engine::Ui::Image>();
    image->SetRaycastTarget(false);
    auto* buttonObject = Engine::Ui::CreateUiObject("ButtonContinue", panel);
    auto* button = App::Runtime::Templates::BuildWidgetButton(*buttonObject);
    // Set after the shared builder has run, so that these anchors are the ones that hold.
    Engine::Ui::RectOf(*buttonObject).SetAnchors({0.5f, 0.13f}, {0.5f, 0.13f});
    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // The animator is on the root but scales the panel, so the root keeps covering the screen. The
    // name is the dialog's own constant, so the two cannot drift apart. From 0.6 the panel grows a
    // little past 1.0 and settles back, as OutBack does.
    animator->AddAnimation(NodwickAnimations::TweenAnimation(Ui::Dialogs::DialogJorrinWin::ShowSequence)
                               .Add(NodwickAnimations::TweenData()
                                        .SetTarget(panel)
                                        .SetDuration(0.3f)
                                        .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                        .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                        .SetStartValue(0.6f)
                                        .SetEndValue(1.0f)
                                        .SetEase(NodwickAnimations::EaseWrapper::OutBack)));
    root.AddComponent<Ui::Dialogs::DialogJorrinWin>()->SetTemplateFields(animator, pivotFace, image, button);
}

void BuildFace(SceneObject& root, const char* letters, Color color) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetSize({200.0f, 200.0f});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    // The letters also make the sprite's name, "FaceWOW" for example, so two faces with the same
    // letters would share a name.
    image->SetSprite(Skeleton::Content::MakeInitialsSprite(std::string("Face") + letters, letters, color));
    image->SetRaycastTarget(false);
    // A face has no behaviour; this component gives the template a widget type to be created by.
    root.AddComponent<App::Runtime::Ui::Widgets::WidgetEmpty>();
}

// ---- scene ------------------------------------------------------------------------------------

Engine::Particles::ParticleSystem* AddConfetti(Engine::Scene& scene, const char* name, glm::vec3 position, Color from, Color to) {
    // Sets up a system that stays idle until it is told to play and then gives one burst. The
    // pointer goes into the scene provider's parts.
    auto* object = SceneObject::CreateIn(scene, name);
    object->GetTransform().SetPosition(position);
    Engine::Particles::ParticleSettings settings;
    // Shorter than a particle's life, which does no harm: the whole burst leaves at time 0, and
    // the last pieces fade at most 1.4 seconds later.
    settings.Main.Duration = 0.5f;
    settings.Main.Loop = false;
    settings.Main.PlayOnEnable = false;
    settings.Main.StartLifetime = {0.8f, 1.4f};
    settings.Main.StartSpeed = {2.0f, 4.0f};
    settings.Main.StartSize = {0.08f, 0.16f};
    settings.Main.StartColor = {from, to};
    settings.Main.GravityModifier = 0.6f;
    settings.Main.Space = Engine::Particles::SimulationSpace::World;
    // No steady stream, so the 40 particles of the burst are all there are.
    settings.Emission.RateOverTime = 0.0f;
    settings.Emission.Bursts.push_back(Engine::Particles::Burst(0.0f, 40));
    settings.Shape.Type = Engine::Particles::ShapeType::Sphere;
    settings.Shape.Radius = 0.3f;
    return object->AddComponent<Engine::Particles::ParticleSystem>(settings);
}

void BuildScene(Engine::Scene& scene) {
    using namespace Layout;
    // The name is the skeleton's constant and not a literal, as for the scene provider's object
    // below, so that code going by these names finds them.
    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    cameraObject->GetTransform().SetPosition(CameraPosition);
    // Has to follow SetPosition, because the direction is worked out from where the camera stands.
    cameraObject->GetTransform().LookAt(CameraTarget);
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(226, 232, 250);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({55.0f, -25.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>()->Intensity = 0.8f;

    // Far below the form, drawn only: nothing catches a missed piece before it is removed.
    auto* ground = SceneObject::CreateIn(scene, "Ground");
    Engine::Render::MeshBuilder groundMesh;
    // The top lies at -5.9. With a depth of 90 around z 30 it runs from -15 to 75, mostly away
    // from the player, where the camera sees furthest.
    groundMesh.Box({0.0f, -6.0f, 30.0f}, {120.0f, 0.2f, 90.0f}, Color::FromBytes(200, 208, 236));
    AddMesh(*ground, "Mesh", groundMesh);

    // Empty places for the form and its model, which are templates of their own and differ from
    // level to level.
    auto* pivotForm = SceneObject::CreateIn(scene, "PivotForm");
    pivotForm->GetTransform().SetPosition(PivotFormPosition);
    auto* pivotFormRef = SceneObject::CreateIn(scene, "PivotFormRef");
    pivotFormRef->GetTransform().SetPosition(PivotFormRefPosition);
    // BuildFormRef uses the same measures as the real form; this scale alone makes the model
    // small.
    pivotFormRef->GetTransform().SetLocalScale(glm::vec3(FormRefScale));

    auto* planeObject = SceneObject::CreateIn(scene, "PlaneForDrop");
    planeObject->GetTransform().SetPosition(DropPlaneOrigin);
    auto* plane = planeObject->AddComponent<Engine::Input::TouchPlane>();
    plane->Bounds = DropPlaneBounds;

    SceneProvider::JorrinSceneProvider::Parts parts;
    parts.Camera = camera;
    parts.PlaneForDrop = plane;
    parts.PivotForm = pivotForm;
    parts.PivotFormRef = pivotFormRef;
    parts.ParticleSystems = {AddConfetti(scene, "ConfettiLeft", {-2.0f, 1.2f, 1.2f}, Color::FromBytes(255, 90, 120), Color::FromBytes(255, 220, 60)),
                             AddConfetti(scene, "ConfettiRight", {2.0f, 1.2f, 1.2f}, Color::FromBytes(80, 160, 255), Color::FromBytes(120, 230, 120))};
    // Made last, since it hands out pointers to the objects created above.
    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    holder->AddComponent<SceneProvider::JorrinSceneProvider>()->SetTemplateFields(parts);
}

} // namespace

// The one function here that can be called from elsewhere. It tells the catalogue how to make each
// item and under which label, and leaves the building to the functions above.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    // Each list holds the label its items are grouped by. An item registered under the wrong list
    // would be missing when its group is loaded.
    const std::vector<std::string> views{ResourceMap::Jorrin_Ui_ObjectsLabel};
    const std::vector<std::string> objects{ResourceMap::Jorrin_ObjectsLabel};
    const std::vector<std::string> sounds{ResourceMap::Jorrin_SoundsLabel};
    const std::vector<std::string> sprites{ResourceMap::Jorrin_SpritesLabel};
    const std::vector<std::string> materials{ResourceMap::Jorrin_MaterialsLabel};
    const Color moduleColor = Color::FromBytes(120, 90, 220);

    catalogue.RegisterTemplate(Address(ResourceMap::ScreenJorrin), views, &BuildScreen);
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = moduleColor;
    style.Melody = {0, 7, 4, 9, 7, 12, 11, 7};
    // The style is captured by copy, as the local is gone by the time the dialog is built. It is
    // also used further down, where its melody becomes the main theme.
    catalogue.RegisterTemplate(Address(ResourceMap::DialogJorrinPrivacyPolicy), views, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogJorrinPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(Address(ResourceMap::DialogJorrinSoftTutorial), views, &BuildSoftTutorial);
    catalogue.RegisterTemplate(Address(ResourceMap::DialogJorrinWin), views, &BuildWinDialog);
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetColor), views, &BuildWidgetColor);
    // The catalogue's builder takes just the root, so a lambda binds the letters and the colour.
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetFaceAwesome), views,
                               [](SceneObject& root) { BuildFace(root, "WOW", Color::FromBytes(250, 180, 40)); });
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetFaceCool), views,
                               [](SceneObject& root) { BuildFace(root, "COOL", Color::FromBytes(70, 160, 230)); });
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetFaceGoodJob), views,
                               [](SceneObject& root) { BuildFace(root, "YAY", Color::FromBytes(110, 190, 90)); });

    for (const auto& shape : FormShapes()) {
        // Holding a reference is sound here only because FormShapes returns a static vector; a
        // shape from a local list would dangle. Each shape gives two templates, such as "StarForm"
        // and "StarFormRef".
        catalogue.RegisterTemplate(Address(shape.Name), objects, [&shape](SceneObject& root) { BuildForm(root, shape); });
        catalogue.RegisterTemplate(Address(std::string(shape.Name) + "Ref"), objects, [&shape](SceneObject& root) { BuildFormRef(root, shape); });
    }
    catalogue.RegisterTemplate(Address(ResourceMap::Ball), objects, &BuildBall);
    catalogue.RegisterTemplate(Address(ResourceMap::ColorHolder), objects, &BuildColorHolder);

    // The materials, pictures and sounds are made at the first load of their labels, not when the
    // module registers.
    using Engine::Assets::AudioClip;
    using Engine::Assets::Material;
    using Engine::Ui::Sprite;
    for (const auto& paint : Paints()) {
        // The paint is copied into the lambda, which may run long after this loop. The full
        // address is the key for loading, while the short name is what the finished material
        // itself carries.
        catalogue.RegisterDeferred<Material>(Address(paint.Material), materials, paint.Material,
                                             [paint] { return MakeMaterial(paint.Material, paint.Value); });
        catalogue.RegisterDeferred<Sprite>(Address(paint.Sprite), sprites, paint.Sprite, [paint] { return MakeDiscSprite(paint.Sprite, paint.Value); });
    }
    // Fill and rim are both white here, so the result is a plain white disc.
    catalogue.RegisterDeferred<Sprite>(Address(ResourceMap::WhiteIcon), sprites, ResourceMap::WhiteIcon,
                                       [] { return MakeDiscSprite(ResourceMap::WhiteIcon, Color::White()); });
    Skeleton::Content::RegisterInitialsSprite(catalogue, Address(ResourceMap::WinAwesome), sprites, ResourceMap::WinAwesome, "AWESOME",
                                              Color::FromBytes(250, 150, 40));
    Skeleton::Content::RegisterInitialsSprite(catalogue, Address(ResourceMap::WinCool), sprites, ResourceMap::WinCool, "COOL",
                                              Color::FromBytes(60, 150, 230));
    Skeleton::Content::RegisterInitialsSprite(catalogue, Address(ResourceMap::WinGoodJob), sprites, ResourceMap::WinGoodJob, "GOOD JOB",
                                              Color::FromBytes(90, 180, 90));

    // Music has a label of its own, so it can be loaded apart from the short effects in sounds.
    Skeleton::Content::RegisterMelodyClip(catalogue, Address(ResourceMap::MainTheme), {ResourceMap::Jorrin_MusicLabel}, ResourceMap::MainTheme,
                                          style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, Address(ResourceMap::ButtonClick), sounds, ResourceMap::ButtonClick);
    // Four rising notes of 0.2 seconds each, with a slow decay so that they ring.
    catalogue.RegisterDeferred<AudioClip>(Address(ResourceMap::WinShow), sounds, ResourceMap::WinShow,
                                          [] { return Tone(ResourceMap::WinShow, {523.0, 659.0, 784.0, 1047.0}, 0.8, 6.0); });
    catalogue.RegisterDeferred<AudioClip>(Address(ResourceMap::JorrinThrowStart), sounds, ResourceMap::JorrinThrowStart,
                                          [] { return Tone(ResourceMap::JorrinThrowStart, {660.0}, 0.08, 30.0); });
    // The middle one of three: a short tick at the start, this rattle for as long as pieces fall,
    // and two falling notes at the end. It is the one that repeats, so it uses Rattle with its
    // matching ends and not Tone, which starts at zero but breaks off mid-fade.
    catalogue.RegisterDeferred<AudioClip>(Address(ResourceMap::JorrinThrowLoop), sounds, ResourceMap::JorrinThrowLoop,
                                          [] { return Rattle(ResourceMap::JorrinThrowLoop); });
    catalogue.RegisterDeferred<AudioClip>(Address(ResourceMap::JorrinThrowStop), sounds, ResourceMap::JorrinThrowStop,
                                          [] { return Tone(ResourceMap::JorrinThrowStop, {520.0, 390.0}, 0.12, 25.0); });
    // Scenes have their own kind of address, made from the module's id alone, so a module has one
    // scene under it.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ModuleTraits::Id), {ResourceMap::Jorrin_ScenesLabel}, &BuildScene);
}

} // namespace Games::Jorrin::Content
