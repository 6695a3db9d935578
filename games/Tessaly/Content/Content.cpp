// Tessaly's content, made by code: the screen with its reactions and restart area, sixteen item
// templates in look-alike pairs, and the scene of five levels, each a group of shelves (round
// and square tables) watched by a virtual camera of its own.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "games/Tessaly/TessalyModule.h"

namespace Games::Tessaly::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::MeshBuilder;
using Generated::ResourceMap;

// ---- items -----------------------------------------------------------------------------------

// One item's look, drawn into a builder; items stand on y = 0 and face +z, which the round
// shelves' places turn toward their -z side.
using ItemShape = std::function<void(MeshBuilder&)>;

// The recipe for one item. ItemTemplates fills it by position in a braced list, so the order of
// the fields matters: swapping Width and Height would still compile and give wrong collider boxes.
struct ItemTemplate {
    std::string Name;
    // The box the item's collider takes: width and depth, and height.
    float Width = 0.4f;
    float Height = 0.4f;
    // Has to be set: BuildItemMeshes calls it unchecked, and an empty std::function throws.
    // Upright may stay empty.
    ItemShape Shape;
    // Parts that stand upright on a child turned about x (handles, rings that hang).
    ItemShape Upright;
    glm::vec3 UprightOffset{0.0f};
};

// An item's meshes, made once per template and shared by every copy.
struct ItemMeshes {
    std::shared_ptr<Engine::Render::Mesh> Model;
    std::shared_ptr<Engine::Render::Mesh> Upright;
};

// The upright part gets a builder and mesh of its own because BuildItem puts it on a separate,
// turned child; drawn into the model's builder it would stay lying flat.
ItemMeshes BuildItemMeshes(const ItemTemplate& item) {
    ItemMeshes meshes;
    MeshBuilder builder;
    item.Shape(builder);
    meshes.Model = builder.Build(item.Name);
    if (item.Upright) {
        MeshBuilder partBuilder;
        item.Upright(partBuilder);
        meshes.Upright = partBuilder.Build(item.Name + "Part");
    }
    return meshes;
}

// Fills the root of one copy. Only the objects and components are new; the meshes come in as
// shared pointers, so more copies add no geometry.
void BuildItem(SceneObject& root, const ItemTemplate& item, const ItemMeshes& meshes) {
    auto* model = SceneObject::Create("Model", &root);
    model->AddComponent<Engine::Render::MeshFilter>(meshes.Model);
    model->AddComponent<Engine::Render::MeshRenderer>();
    if (meshes.Upright) {
        auto* part = SceneObject::Create("Part", model);
        part->GetTransform().SetLocalPosition(item.UprightOffset);
        // A quarter turn about x brings local +y to +z: the mug's ring, which is drawn lying flat,
        // stands up, and the snowman's nose, drawn pointing up, points forward.
        part->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        part->AddComponent<Engine::Render::MeshFilter>(meshes.Upright);
        part->AddComponent<Engine::Render::MeshRenderer>();
    }
    // The box is centred on its origin, so it is raised by half its height to stand on y = 0: a
    // donut of height 0.2 gets its centre at 0.1 and spans 0 to 0.2. The collider sits on the
    // root, not on the model child.
    root.AddComponent<Engine::BoxCollider>(glm::vec3(item.Width, item.Height, item.Width), glm::vec3(0.0f, item.Height / 2.0f, 0.0f));
}

const Color Dough = Color::FromBytes(222, 170, 104);
const Color Pink = Color::FromBytes(244, 128, 178);
const Color Chocolate = Color::FromBytes(110, 62, 40);
const Color Orange = Color::FromBytes(246, 120, 30);
const Color White = Color::FromBytes(248, 248, 244);
const Color Charcoal = Color::FromBytes(60, 60, 66);
const Color PillBlue = Color::FromBytes(70, 120, 230);
const Color MugRed = Color::FromBytes(206, 52, 52);
const Color BottleGreen = Color::FromBytes(48, 150, 90);
const Color CapGrey = Color::FromBytes(180, 184, 190);
const Color CapRed = Color::FromBytes(220, 40, 40);
const Color Snow = Color::FromBytes(240, 246, 255);
const Color Carrot = Color::FromBytes(250, 130, 30);
const Color Bark = Color::FromBytes(120, 82, 50);
const Color Leaf = Color::FromBytes(70, 160, 70);
const Color PaperCup = Color::FromBytes(120, 190, 230);
const Color Cream = Color::FromBytes(255, 236, 240);
const Color Cherry = Color::FromBytes(200, 20, 40);

// The icing's tube is thinner but set 0.04 higher: its top reaches 0.185 against 0.16 for the
// dough, while the dough's outer edge at 0.21 stays visible past the icing's 0.195. That edge
// gives the collider width of 0.42.
void Donut(MeshBuilder& b, Color icing) {
    b.Torus({0.0f, 0.08f, 0.0f}, 0.13f, 0.08f, Dough, 20, 8);
    b.Torus({0.0f, 0.12f, 0.0f}, 0.13f, 0.065f, icing, 20, 8);
}

void TrafficCone(MeshBuilder& b, bool striped) {
    b.Box({0.0f, 0.015f, 0.0f}, {0.36f, 0.03f, 0.36f}, Charcoal);
    b.Cone({0.0f, 0.03f, 0.0f}, 0.14f, 0.42f, Orange, 16);
    // At y = 0.17 the cone has narrowed to a radius of about 0.093, so a band of 0.095 just clears
    // it; a smaller radius or a lower band would sink into the cone.
    if (striped) b.Cylinder({0.0f, 0.17f, 0.0f}, 0.095f, 0.06f, White, 16);
}

void Pill(MeshBuilder& b, bool banded) {
    b.Capsule({0.0f, 0.2f, 0.0f}, 0.1f, 0.4f, PillBlue, 4, 14);
    if (banded) b.Torus({0.0f, 0.2f, 0.0f}, 0.1f, 0.025f, White, 16, 6);
}

void Mug(MeshBuilder& b, bool striped) {
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.13f, 0.3f, MugRed, 18);
    // The drink ends at 0.305, a little above the mug's own top at 0.3, so the narrower disc is
    // not swallowed by the red cylinder.
    b.Cylinder({0.0f, 0.28f, 0.0f}, 0.105f, 0.025f, Chocolate, 18);
    if (striped) b.Cylinder({0.0f, 0.2f, 0.0f}, 0.135f, 0.045f, White, 18);
}

// Drawn around its own origin; BuildItem turns it and moves it to x = 0.15, where its inner side
// lies within the mug's radius of 0.13 and only the outer loop shows.
void MugHandle(MeshBuilder& b) { b.Torus({0.0f, 0.0f, 0.0f}, 0.07f, 0.022f, MugRed, 14, 6); }

// The pieces overlap in height so that no gap shows: the shoulder cone runs from 0.3 to 0.42, the
// neck from 0.38 to 0.46 and the cap from 0.45 to 0.5, which is the item's collider height.
void Bottle(MeshBuilder& b, Color cap) {
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.1f, 0.3f, BottleGreen, 16);
    b.Cone({0.0f, 0.3f, 0.0f}, 0.1f, 0.12f, BottleGreen, 16);
    b.Cylinder({0.0f, 0.38f, 0.0f}, 0.035f, 0.08f, BottleGreen, 12);
    b.Cylinder({0.0f, 0.45f, 0.0f}, 0.042f, 0.05f, cap, 12);
}

void Snowman(MeshBuilder& b, bool hat) {
    b.Ball({0.0f, 0.13f, 0.0f}, 0.14f, Snow, 8, 14);
    b.Ball({0.0f, 0.33f, 0.0f}, 0.095f, Snow, 8, 14);
    b.Ball({-0.035f, 0.36f, 0.085f}, 0.014f, Charcoal, 4, 6);
    b.Ball({0.035f, 0.36f, 0.085f}, 0.014f, Charcoal, 4, 6);
    // The brim starts at 0.41, just below the head's top at 0.425, and the crown ends at 0.51;
    // that is why the hatted item has a taller box, 0.52 instead of 0.45.
    if (hat) {
        b.Cylinder({0.0f, 0.41f, 0.0f}, 0.095f, 0.015f, Charcoal, 14);
        b.Cylinder({0.0f, 0.42f, 0.0f}, 0.06f, 0.09f, Charcoal, 14);
    }
}

void SnowmanNose(MeshBuilder& b) { b.Cone({0.0f, 0.0f, 0.0f}, 0.02f, 0.09f, Carrot, 8); }

// Both crowns start below the trunk's top at 0.16 and end near the same height, 0.46 for the cone
// and 0.45 for the ball, so one collider height serves both.
void Tree(MeshBuilder& b, bool pointy) {
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.04f, 0.16f, Bark, 10);
    if (pointy) b.Cone({0.0f, 0.12f, 0.0f}, 0.17f, 0.34f, Leaf, 14);
    else b.Ball({0.0f, 0.28f, 0.0f}, 0.17f, Leaf, 8, 14);
}

void Cupcake(MeshBuilder& b, bool cherry) {
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.12f, 0.14f, PaperCup, 16);
    b.Ball({0.0f, 0.16f, 0.0f}, 0.13f, Cream, 8, 16);
    b.Cone({0.0f, 0.2f, 0.0f}, 0.1f, 0.14f, Cream, 16);
    if (cherry) b.Ball({0.0f, 0.36f, 0.0f}, 0.04f, Cherry, 6, 10);
}

// Builds a new list on each call, with the two look-alikes of a pair next to each other.
// ItemTemplateNames and RegisterContent both read it, so a name changed here changes the listed
// name and the registered address together.
std::vector<ItemTemplate> ItemTemplates() {
    std::vector<ItemTemplate> items;
    auto add = [&items](std::string name, float width, float height, ItemShape shape, ItemShape upright = {}, glm::vec3 offset = {}) {
        items.push_back({std::move(name), width, height, std::move(shape), std::move(upright), offset});
    };
    add("DonutPink", 0.42f, 0.2f, [](MeshBuilder& b) { Donut(b, Pink); });
    add("DonutChocolate", 0.42f, 0.2f, [](MeshBuilder& b) { Donut(b, Chocolate); });
    add("TrafficCone", 0.36f, 0.45f, [](MeshBuilder& b) { TrafficCone(b, false); });
    add("TrafficConeStriped", 0.36f, 0.45f, [](MeshBuilder& b) { TrafficCone(b, true); });
    add("Pill", 0.22f, 0.4f, [](MeshBuilder& b) { Pill(b, false); });
    add("PillBanded", 0.22f, 0.4f, [](MeshBuilder& b) { Pill(b, true); });
    add("Mug", 0.36f, 0.31f, [](MeshBuilder& b) { Mug(b, false); }, &MugHandle, {0.15f, 0.15f, 0.0f});
    add("MugStriped", 0.36f, 0.31f, [](MeshBuilder& b) { Mug(b, true); }, &MugHandle, {0.15f, 0.15f, 0.0f});
    add("Bottle", 0.22f, 0.5f, [](MeshBuilder& b) { Bottle(b, CapGrey); });
    add("BottleRedCap", 0.22f, 0.5f, [](MeshBuilder& b) { Bottle(b, CapRed); });
    add("Snowman", 0.3f, 0.45f, [](MeshBuilder& b) { Snowman(b, false); }, &SnowmanNose, {0.0f, 0.33f, 0.09f});
    add("SnowmanHat", 0.3f, 0.52f, [](MeshBuilder& b) { Snowman(b, true); }, &SnowmanNose, {0.0f, 0.33f, 0.09f});
    add("TreeRound", 0.36f, 0.46f, [](MeshBuilder& b) { Tree(b, false); });
    add("TreePointy", 0.36f, 0.46f, [](MeshBuilder& b) { Tree(b, true); });
    add("Cupcake", 0.3f, 0.36f, [](MeshBuilder& b) { Cupcake(b, false); });
    add("CupcakeCherry", 0.3f, 0.4f, [](MeshBuilder& b) { Cupcake(b, true); });
    return items;
}

// ---- screen ----------------------------------------------------------------------------------

Engine::Ui::Text* AddLabel(SceneObject& parent, const char* name, std::string text, int fontSize, Color color) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch();
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(color);
    // The label covers its whole parent. As a ray target it would lie in front of the restart
    // area's image, and in the hint it would catch touches meant for items beneath.
    label->SetRaycastTarget(false);
    return label;
}

// A badge under the top edge with the reaction's words; it takes no rays.
SceneObject* AddReaction(SceneObject& root, const char* name, std::string text, Color color, bool active) {
    auto* badge = Engine::Ui::CreateUiObject(name, &root);
    // All reactions share this rectangle, so two active at once would cover each other; at the
    // start only the default one is active.
    Engine::Ui::RectOf(*badge).Stretch({0.2f, 0.86f}, {0.8f, 0.93f});
    auto* image = badge->AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    AddLabel(*badge, "Label", std::move(text), 56, Color::White());
    badge->SetActive(active);
    return badge;
}

// Builds the parts first and the screen component last, because SetTemplateFields takes pointers
// to the finished badges and the listener. The restart area's image is the one graphic here whose
// ray setting is left alone, as touches on it are meant for the listener.
void BuildScreen(SceneObject& root) {
    // No graphic on the root: touches over the shelves must reach the items.
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* hint = Engine::Ui::CreateUiObject("Hint", &root);
    Engine::Ui::RectOf(*hint).Stretch({0.05f, 0.04f}, {0.95f, 0.1f});
    AddLabel(*hint, "Label", "One item is not like the others: tap it", 40, Color::FromBytes(70, 60, 50));

    auto* defaultReaction = AddReaction(root, "ReactionDefault", "Find the odd one out!", Color::FromBytes(70, 90, 140, 220), true);
    std::vector<SceneObject*> good{AddReaction(root, "ReactionGood1", "Nice!", Color::FromBytes(60, 170, 90, 230), false),
                                   AddReaction(root, "ReactionGood2", "Great eye!", Color::FromBytes(40, 160, 150, 230), false),
                                   AddReaction(root, "ReactionGood3", "Amazing!", Color::FromBytes(230, 160, 30, 230), false)};
    auto* bad = AddReaction(root, "ReactionBad", "Oops, not that one", Color::FromBytes(210, 70, 70, 230), false);

    // The restart area in the top-left corner, away from the shelves.
    auto* restart = Engine::Ui::CreateUiObject("RestartArea", &root);
    auto& restartRect = Engine::Ui::RectOf(*restart);
    // Both anchors and the pivot sit on the parent's top-left corner, so the size is absolute and
    // the offset is counted from there: the area covers 20 to 220 to the right and 20 to 130 down.
    restartRect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    restartRect.SetPivot({0.0f, 1.0f});
    restartRect.SetSize({200.0f, 110.0f});
    restartRect.SetAnchoredPosition({20.0f, -20.0f});
    restart->AddComponent<Engine::Ui::Image>()->SetColor(Color::FromBytes(40, 50, 80, 200));
    AddLabel(*restart, "Label", "Restart", 40, Color::White());
    auto* listener = restart->AddComponent<Ui::Screen::ScreenTessaly::UiClickBypasser>();

    root.AddComponent<Ui::Screen::ScreenTessaly>()->SetTemplateFields(listener, defaultReaction, std::move(good), bad);
}

// ---- scene -----------------------------------------------------------------------------------

const Color TableWood = Color::FromBytes(196, 150, 104);
const Color TableEdge = Color::FromBytes(150, 108, 72);
// Tables are drawn downward from y = 0, so the upper face is the plane on which the pivots lie.
// The floor's height is worked out from this and the leg height, so changing either moves it too.
constexpr float TableThickness = 0.08f;
constexpr float TableLegHeight = 0.9f;
// The levels stand this far apart along x, so no camera sees another level's shelves.
constexpr float LevelSpacing = 14.0f;

SceneObject* AddMesh(SceneObject& parent, const char* name, std::shared_ptr<Engine::Render::Mesh> mesh) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(std::move(mesh));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

// A round table whose top is the shelf's plane; the top's disc is its collider.
Behaviours::ShelfBehaviour* AddCircleShelf(SceneObject& level, const char* name, glm::vec3 localPosition, float radius) {
    auto* shelf = SceneObject::Create(name, &level);
    shelf->GetTransform().SetLocalPosition(localPosition);
    // Pivots lie on the radius itself, so items reach half their width past it; the extra 0.3
    // keeps them on the table. For radius 1 the top is 1.3, and a 0.42 wide item ends at 1.21.
    const float topRadius = radius + 0.3f;
    MeshBuilder top;
    top.Cylinder({0.0f, -TableThickness, 0.0f}, topRadius, TableThickness, TableWood, 40);
    auto topMesh = top.Build("CircleShelfTop");
    AddMesh(*shelf, "Top", topMesh);
    MeshBuilder leg;
    leg.Cylinder({0.0f, -TableThickness - TableLegHeight, 0.0f}, 0.12f, TableLegHeight, TableEdge, 12);
    leg.Cylinder({0.0f, -TableThickness - TableLegHeight, 0.0f}, 0.5f, 0.05f, TableEdge, 20);
    AddMesh(*shelf, "Leg", leg.Build("CircleShelfLeg"));
    shelf->AddComponent<Engine::MeshCollider>(topMesh, true);
    auto* behaviour = shelf->AddComponent<Behaviours::CircleShelfBehaviour>();
    behaviour->SetTemplateFields(radius);
    return behaviour;
}

// A rectangular table; the pivots' grid starts at -half its extent, so the top is shifted by half
// an item toward -x and -z to sit under them.
Behaviours::ShelfBehaviour* AddSquareShelf(SceneObject& level, const char* name, glm::vec3 localPosition, float width, float depth,
                                           float itemSize) {
    auto* shelf = SceneObject::Create(name, &level);
    shelf->GetTransform().SetLocalPosition(localPosition);
    // With width 2.5 and items of 0.5 the pivots run from x = -1.25 to 0.75, whose middle is
    // -0.25, the shift applied here. The itemSize has to match the one later given to BuildPivots,
    // or the items sit off-centre.
    const glm::vec3 topCentre{-itemSize / 2.0f, -TableThickness / 2.0f, -itemSize / 2.0f};
    const glm::vec3 topSize{width + 0.4f, TableThickness, depth + 0.4f};
    MeshBuilder top;
    top.Box(topCentre, topSize, MeshBuilder::ShadedFaces(TableWood));
    AddMesh(*shelf, "Top", top.Build("SquareShelfTop"));
    MeshBuilder legs;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            legs.Box(topCentre + glm::vec3(sx * (topSize.x / 2.0f - 0.1f), -TableLegHeight / 2.0f, sz * (topSize.z / 2.0f - 0.1f)),
                     {0.08f, TableLegHeight, 0.08f}, MeshBuilder::ShadedFaces(TableEdge));
    AddMesh(*shelf, "Legs", legs.Build("SquareShelfLegs"));
    shelf->AddComponent<Engine::BoxCollider>(topSize, topCentre);
    auto* behaviour = shelf->AddComponent<Behaviours::SquareShelfBehaviour>();
    behaviour->SetTemplateFields(width, depth);
    return behaviour;
}

// One level's contents as data. Shelves is a function because the shelves need the level object as
// parent, which exists only once BuildScene has made it.
struct LevelLayout {
    std::function<std::vector<Behaviours::ShelfBehaviour*>(SceneObject&)> Shelves;
    // The virtual camera's place relative to the level's centre, and the point it looks at.
    glm::vec3 CameraOffset;
    glm::vec3 LookAt{0.0f};
};

std::vector<LevelLayout> LevelLayouts() {
    return {
        // 0: donuts on one round table of three rings.
        {[](SceneObject& level) { return std::vector<Behaviours::ShelfBehaviour*>{AddCircleShelf(level, "CircleShelf", {}, 1.0f)}; },
         {0.0f, 3.7f, -3.1f}},
        // 1: trees on a long table.
        {[](SceneObject& level) {
             // The offset of half an item, 0.25, cancels the shift in AddSquareShelf, so the table
             // top is centred on the level.
             return std::vector<Behaviours::ShelfBehaviour*>{AddSquareShelf(level, "SquareShelf", {0.25f, 0.0f, 0.25f}, 2.5f, 1.5f, 0.5f)};
         },
         {0.0f, 4.4f, -4.2f}},
        // 2: bottles on a round table in front of a long one.
        {[](SceneObject& level) {
             // In z the round top spans -2.2 to 0.2 and the long one 0.6 to 1.8, so 0.4 stays free
             // between them.
             return std::vector<Behaviours::ShelfBehaviour*>{AddCircleShelf(level, "CircleShelf", {0.0f, 0.0f, -1.0f}, 0.9f),
                                                             AddSquareShelf(level, "SquareShelf", {0.2f, 0.0f, 1.4f}, 2.0f, 0.8f, 0.4f)};
         },
         {0.0f, 5.0f, -5.6f}, {0.0f, 0.0f, 0.2f}},
        // 3: snowmen on a big round table.
        {[](SceneObject& level) { return std::vector<Behaviours::ShelfBehaviour*>{AddCircleShelf(level, "CircleShelf", {}, 1.4f)}; },
         {0.0f, 5.0f, -4.4f}},
        // 4: cupcakes on two long tables side by side.
        {[](SceneObject& level) {
             return std::vector<Behaviours::ShelfBehaviour*>{AddSquareShelf(level, "SquareShelfFront", {0.2f, 0.0f, -0.7f}, 2.0f, 1.2f, 0.4f),
                                                             AddSquareShelf(level, "SquareShelfBack", {0.2f, 0.0f, 1.1f}, 2.0f, 1.2f, 0.4f)};
         },
         {0.0f, 5.6f, -5.0f}, {0.0f, 0.0f, 0.3f}},
    };
}

void BuildScene(Engine::Scene& scene) {
    auto layouts = LevelLayouts();

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({55.0f, 25.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>();

    auto* floor = SceneObject::CreateIn(scene, "Floor");
    MeshBuilder floorMesh;
    // Five levels give a length of 90 around x = 28, so the floor runs from -17 to 73 and goes 17
    // past the first and last level centres at 0 and 56. Its upper face is at y = -0.98, where the
    // round tables' legs end.
    const float floorLength = LevelSpacing * static_cast<float>(layouts.size()) + 20.0f;
    const glm::vec3 floorCentre{LevelSpacing * static_cast<float>(layouts.size() - 1) / 2.0f, -TableThickness - TableLegHeight - 0.1f, 0.0f};
    floorMesh.Box(floorCentre, {floorLength, 0.2f, 30.0f}, Color::FromBytes(226, 214, 196));
    floor->AddComponent<Engine::Render::MeshFilter>(floorMesh.Build("Floor"));
    floor->AddComponent<Engine::Render::MeshRenderer>();
    floor->AddComponent<Engine::BoxCollider>(glm::vec3(floorLength, 0.2f, 30.0f), floorCentre);

    std::vector<Behaviours::LevelBehaviour*> levels;
    glm::vec3 firstView{0.0f};
    glm::vec3 firstTarget{0.0f};
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const auto& layout = layouts[i];
        auto* level = SceneObject::CreateIn(scene, "Level" + std::to_string(i));
        const glm::vec3 centre{LevelSpacing * static_cast<float>(i), 0.0f, 0.0f};
        level->GetTransform().SetPosition(centre);
        auto shelves = layout.Shelves(*level);

        auto* cameraObject = SceneObject::Create("VirtualCamera", level);
        // World coordinates, although the object is a child of the level, so the centre is added:
        // level 2's camera stands at (28, 5, -5.6).
        cameraObject->GetTransform().SetPosition(centre + layout.CameraOffset);
        cameraObject->GetTransform().LookAt(centre + layout.LookAt);
        auto* virtualCamera = cameraObject->AddComponent<Engine::Render::VirtualCamera>();
        // Below 100 and falling, so level 0 is live at start and each change (level x 100)
        // outbids the camera shown before.
        virtualCamera->Priority = 90 - static_cast<int>(i) * 10;
        // The real camera starts where level 0's virtual camera is, so there is no distance to
        // blend at the start.
        if (i == 0) {
            firstView = centre + layout.CameraOffset;
            firstTarget = centre + layout.LookAt;
        }
        auto* behaviour = level->AddComponent<Behaviours::LevelBehaviour>();
        behaviour->SetTemplateFields(virtualCamera, std::move(shelves));
        levels.push_back(behaviour);
    }

    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    cameraObject->GetTransform().SetPosition(firstView);
    cameraObject->GetTransform().LookAt(firstTarget);
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(170, 200, 226);
    cameraObject->AddComponent<Engine::Render::CameraBrain>()->DefaultBlendTime = 1.0f;

    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    // Added last, since it takes the camera and the complete level list, whose index is the level
    // number.
    holder->AddComponent<SceneProvider::TessalySceneProvider>()->SetTemplateFields(camera, std::move(levels));
}

} // namespace

// Made on the first call and kept for the whole run, so the reference stays valid. Reading the
// names builds the templates but no meshes.
const std::vector<std::string>& ItemTemplateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& item : ItemTemplates()) all.push_back(item.Name);
        return all;
    }();
    return names;
}

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Tessaly_ObjectsLabel};
    auto address = [&id](std::string_view name) { return Skeleton::Names::ContentAddress(id, name); };

    catalogue.RegisterTemplate(address(ResourceMap::ScreenTessaly), objects, &BuildScreen);
    // An item's meshes are built with its template at the first load of the objects label, not
    // when the module registers.
    for (auto& item : ItemTemplates()) {
        // Copied first because the item is moved into the lambda within the same call that uses
        // the name.
        const std::string name = item.Name;
        catalogue.RegisterDeferred<Engine::ObjectTemplate>(address(name), objects, name, [name, item = std::move(item)] {
            // The meshes are made here, outside the inner function, so they are built with the
            // template and not again for each root it fills.
            auto meshes = BuildItemMeshes(item);
            return std::make_shared<const Engine::ObjectTemplate>(
                name, [item, meshes = std::move(meshes)](SceneObject& root) { BuildItem(root, item, meshes); });
        });
    }
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Tessaly_ScenesLabel}, &BuildScene);
}

} // namespace Games::Tessaly::Content
