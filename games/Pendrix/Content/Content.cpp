/*
 * Builds the module's boxes, lid, items, basket, slot, views, sounds and scene in code and
 * registers them with the asset catalogue. RegisterContent is the entry: it ties an address and a
 * label to a Build function or a deferred maker. A Build function fills the root object it is
 * given with meshes and components, then hands the finished children to a behaviour through
 * SetTemplateFields. LunchBoxLayouts and ItemLooks are the tables from which the box and item
 * templates are made. The shapes depend on each other's sizes (cell, wall, lid, basket floor, item
 * height), so a change to one usually needs a change to its partners.
 */
#include "games/Pendrix/Content/Content.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetTypes.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Layers.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TouchPlane.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "games/Pendrix/Behaviours/SlotMarkerBehaviour.h"
#include "games/Pendrix/PendrixModule.h"
#include "games/skeleton/Skeleton/Content.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/widgets/WidgetTutorialHand.h"

namespace Games::Pendrix::Content {

namespace {

using Definitions::CellGrid;
using Definitions::Items::ItemSize;
using Engine::Color;

// RegisterContent gives each asset one of these labels. A label is the unit of loading, so moving
// an asset to another label also moves the moment at which a deferred one is made.
constexpr const char* ObjectsLabel = "Pendrix_ObjectsPack";
constexpr const char* UiLabel = "Pendrix_Ui_Objects";
constexpr const char* MaterialsLabel = "Pendrix_MaterialsPack";
constexpr const char* MusicLabel = "Pendrix_Music";
constexpr const char* SoundsLabel = "Pendrix_Sounds";
constexpr const char* ScenesLabel = "Pendrix_ScenesPack";
// Height of a box's walls; the box height of the definitions (1) leaves a gap above them.
constexpr float WallHeight = 0.6f;

// Joins the module's id and a name into a catalogue address. Code that looks an asset up must form
// the address by the same ContentAddress call, or it will not match what is registered here.
std::string Address(std::string_view name) { return Skeleton::Names::ContentAddress(ModuleTraits::Id, name); }

// Makes a map indexed [x][y], column first, where true means a usable cell. Blocked pairs are not
// range-checked, so they must lie inside the grid. Grid(4, 4, {{3, 3}}) gives 16 cells with the
// one in the last column and last row false, which leaves 15.
CellGrid Grid(int columns, int rows, std::initializer_list<std::pair<int, int>> blocked = {}) {
    CellGrid grid(static_cast<std::size_t>(columns), std::vector<bool>(static_cast<std::size_t>(rows), true));
    for (auto [x, y] : blocked) grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = false;
    return grid;
}

// ---- meshes -----------------------------------------------------------------------------------

// Every Pendrix shape is a box shaded a little differently on each face, so that its edges read
// on the table whatever the light.
struct MeshBuilder : Engine::Render::MeshBuilder {
    // Hides the engine's Box of the same name, so code that draws through this type gets the face
    // shading without asking for it. Calling through a reference to the base type would skip it.
    void Box(glm::vec3 center, glm::vec3 size, Color color) { Engine::Render::MeshBuilder::Box(center, size, ShadedFaces(color)); }
};

// Puts the built mesh on a new child of the parent, with one name for both the object and the
// mesh. Without a material no MeshMaterial component is added, and the object shows the colours
// stored in the mesh, as the boxes, lid, table and items do.
Engine::SceneObject* AddMeshObject(Engine::SceneObject& parent, const char* name, const MeshBuilder& builder,
                                   std::shared_ptr<const Engine::Assets::Material> material = nullptr) {
    auto* object = Engine::SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(builder.Build(name));
    object->AddComponent<Engine::Render::MeshRenderer>();
    if (material) object->AddComponent<Engine::Render::MeshMaterial>()->Material = std::move(material);
    return object;
}

// Cell (x, y) of a grid of columns x rows centred on the origin: x toward +X, y toward -Z.
glm::vec3 CellCenter(int x, int y, int columns, int rows) {
    // The half cell moves from a cell's corner to its middle, and half the grid's size centres the
    // whole. In a 3 x 3 grid, cell (0, 0) gives x = (0.5 - 1.5) * CellSize = -CellSize and z =
    // (1.5 - 0.5) * CellSize = +CellSize, while cell (1, 1) falls on the origin.
    return {(static_cast<float>(x) + 0.5f - static_cast<float>(columns) * 0.5f) * CellSize, 0.0f,
            (static_cast<float>(rows) * 0.5f - (static_cast<float>(y) + 0.5f)) * CellSize};
}

// Draws the box as one mesh from its cell map: a floor slab, a tile or a solid block for each
// cell, and four walls outside the cell area. The row count is taken from the first column, so all
// columns must have the same length. An empty map gives zero columns and rows, and only the slab
// and the walls' rim remain.
void BuildLunchBox(Engine::SceneObject& root, const CellGrid& map) {
    const int columns = static_cast<int>(map.size());
    const int rows = map.empty() ? 0 : static_cast<int>(map.front().size());
    const float width = static_cast<float>(columns) * CellSize, depth = static_cast<float>(rows) * CellSize;
    const float wall = 0.14f;
    MeshBuilder mesh;
    // The slab's top face is at y = 0 (centre -0.06, half height 0.06), so the root's origin lies
    // on the floor and the heights of tiles, blocks and walls count from there.
    mesh.Box({0.0f, -0.06f, 0.0f}, {width + 2 * wall, 0.12f, depth + 2 * wall}, Color{0.92f, 0.92f, 0.92f, 1.0f});
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            glm::vec3 c = CellCenter(x, y, columns, rows);
            if (map[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]) {
                // Alternates by the parity of x + y: (0, 0) is white, (0, 1) and (1, 0) are grey,
                // (1, 1) is white again. The tile is 0.96 of a cell wide, which leaves a thin line
                // of slab visible between neighbours.
                Color tile = (x + y) % 2 == 0 ? Color{1.0f, 1.0f, 1.0f, 1.0f} : Color{0.88f, 0.88f, 0.88f, 1.0f};
                mesh.Box(c + glm::vec3(0.0f, 0.01f, 0.0f), {CellSize * 0.96f, 0.02f, CellSize * 0.96f}, tile);
            } else {
                // A blocked cell is filled to the height of the walls over its full width, so it
                // reads as part of the rim and joins a neighbouring wall with no gap.
                mesh.Box(c + glm::vec3(0.0f, WallHeight * 0.5f, 0.0f), {CellSize, WallHeight, CellSize}, Color{0.8f, 0.8f, 0.8f, 1.0f});
            }
        }
    }
    const Color wallColor{0.97f, 0.97f, 0.97f, 1.0f};
    // The two walls along X run over the corners (width + 2 * wall), and the two along Z are only
    // as long as the cells, so the corners are filled once and no faces overlap there. Each is
    // moved out by half its thickness to keep the cell area clear.
    mesh.Box({0.0f, WallHeight * 0.5f, depth * 0.5f + wall * 0.5f}, {width + 2 * wall, WallHeight, wall}, wallColor);
    mesh.Box({0.0f, WallHeight * 0.5f, -depth * 0.5f - wall * 0.5f}, {width + 2 * wall, WallHeight, wall}, wallColor);
    mesh.Box({-width * 0.5f - wall * 0.5f, WallHeight * 0.5f, 0.0f}, {wall, WallHeight, depth}, wallColor);
    mesh.Box({width * 0.5f + wall * 0.5f, WallHeight * 0.5f, 0.0f}, {wall, WallHeight, depth}, wallColor);
    AddMeshObject(root, "Body", mesh);
}

// Makes the lid's state machine once and shares it between all lids, while each lid has an
// Animator of its own. The states carry only a name and a length; the movement itself is worked
// out by LidSwingBehaviour from the state's name and progress, so the names here and there must
// stay the same.
std::shared_ptr<const Engine::Animation::AnimatorController> LidController() {
    static const auto controller = [] {
        auto made = std::make_shared<Engine::Animation::AnimatorController>();
        made->Name = "LunchBoxTop";
        auto& layer = made->AddLayer("Base");
        layer.AddState({.Name = "Open", .Length = 0.1f, .Loop = false});
        layer.AddState({.Name = "CloseFromLeft", .Length = 0.7f, .Loop = false});
        layer.AddState({.Name = "CloseFromRight", .Length = 0.7f, .Loop = false});
        // The trigger has the same name as the state it leads to, so a caller picks the side of
        // the swing by the trigger it sets.
        layer.AddTransition({.From = "", .To = "CloseFromLeft", .Trigger = "CloseFromLeft"});
        layer.AddTransition({.From = "", .To = "CloseFromRight", .Trigger = "CloseFromRight"});
        return made;
    }();
    return controller;
}

// The lid's slab as built, for the widest box; the scene scales "Lid" to the box it closes.
constexpr float LidHalfWidth = 2.5f * CellSize + 0.14f;
// Half the size of the largest layout, 5 x 4 cells, plus the wall thickness of 0.14 that
// BuildLunchBox uses. If a wider or deeper box is added to LunchBoxLayouts, or the walls change,
// these two values must follow for the lid to cover the box at scale 1.
constexpr float LidHalfDepth = 2.0f * CellSize + 0.14f;

// The lid swings shut about the box's left or right edge, as its animator's state says.
class LidSwingBehaviour : public Engine::Component {
public:
    // Called while the template is built. Until both are set, LateUpdate leaves the lid where it
    // is.
    void SetTemplateFields(Engine::SceneObject* lid, Engine::Animation::Animator* animator) {
        _lid = lid;
        _animator = animator;
    }

    // Sets the lid's local rotation and position anew on each call from the animator's current
    // state, with nothing remembered between frames. A position or rotation set by other code is
    // therefore overwritten; the scale is read but never changed, so that is the one part the
    // scene may set.
    void LateUpdate() override {
        auto* animator = _animator.Get();
        auto* lid = _lid.Get();
        if (!animator || !lid) return;
        auto info = animator->GetCurrentStateInfo(0);
        float t = std::clamp(info.NormalizedTime, 0.0f, 1.0f);
        // Quadratic ease-out: the lid falls fast and slows as it shuts. Halfway through the state,
        // t = 0.5 gives 1 - 0.25 = 0.75, so only a quarter of the 90 degrees, 22.5, is left.
        float eased = 1.0f - (1.0f - t) * (1.0f - t);
        bool fromRight = info.IsName("CloseFromRight");
        // The Open state has a progress of its own, which reaches 1 after its 0.1 seconds. Without
        // this line that progress would swing the lid shut while it should stand open.
        if (info.IsName("Open")) eased = 0.0f;
        // The sign of X at which the hinge lies. Only CloseFromRight takes the right edge; in any
        // other state, Open included, the left one is used, so an open lid stands on the left.
        float side = fromRight ? 1.0f : -1.0f;
        // The hinge follows the slab's scale, so a lid fitted to a narrower box swings about that box's edge.
        const float halfWidth = LidHalfWidth * lid->GetTransform().LocalScale().x;
        // Open: standing upright on its edge; shut: lying on the walls.
        float angle = (1.0f - eased) * (std::numbers::pi_v<float> * 0.5f) * -side;
        // A turn about Z, the axis along which both hinge edges run. The angle has the opposite
        // sign to the side: +90 degrees lifts a lid hinged on the left, -90 one hinged on the
        // right.
        glm::quat rotation = glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
        glm::vec3 hinge{side * halfWidth, WallHeight, 0.0f};
        // From the hinge to the slab's middle: half the width back toward the box, and up 0.05,
        // half the slab's thickness, so that the shut lid rests on the walls instead of sinking
        // into them.
        glm::vec3 centreFromHinge{-side * halfWidth, 0.05f, 0.0f};
        lid->GetTransform().SetLocalRotation(rotation);
        // The mesh is centred on its own origin, so a rotation alone would spin it about its
        // middle. Turning the offset with the lid moves the middle on an arc round the hinge.
        // Shut, the two X parts cancel and the lid lies at (0, 0.65, 0); open on the left, its
        // middle is half a width above the hinge.
        lid->GetTransform().SetLocalPosition(hinge + rotation * centreFromHinge);
    }

private:
    Engine::Ref<Engine::SceneObject> _lid;
    Engine::Ref<Engine::Animation::Animator> _animator;
};

// The slab is centred on the origin and 0.1 thick, which LidSwingBehaviour relies on for its
// offset of 0.05. The handle reaches from 0.04 to 0.12, so it sinks a little into the slab's top
// at 0.05. Animator and behaviour sit on the root, and only the child "Lid" moves.
void BuildLid(Engine::SceneObject& root) {
    MeshBuilder mesh;
    mesh.Box({0.0f, 0.0f, 0.0f}, {2.0f * LidHalfWidth, 0.1f, 2.0f * LidHalfDepth}, Color{1.0f, 1.0f, 1.0f, 1.0f});
    mesh.Box({0.0f, 0.08f, 0.0f}, {1.2f, 0.08f, 0.3f}, Color{0.85f, 0.85f, 0.85f, 1.0f});
    auto* lid = AddMeshObject(root, "Lid", mesh);
    auto* animator = root.AddComponent<Engine::Animation::Animator>(LidController());
    root.AddComponent<LidSwingBehaviour>()->SetTemplateFields(lid, animator);
}

// The table's surface is at y = 0 of its root. The darker trim below stands out by 0.1 on each
// side and overlaps the top by 0.005, so no gap shows between them.
void BuildTable(Engine::SceneObject& root) {
    MeshBuilder mesh;
    mesh.Box({0.0f, -0.15f, 0.0f}, {9.0f, 0.3f, 7.0f}, Color{0.55f, 0.36f, 0.2f, 1.0f});
    mesh.Box({0.0f, -0.32f, 0.0f}, {9.2f, 0.05f, 7.2f}, Color{0.45f, 0.28f, 0.15f, 1.0f});
    AddMeshObject(root, "Top", mesh);
}

std::shared_ptr<Engine::Assets::Material> MakeMaterial(const char* name, Color color) {
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = name;
    material->MainColor = color;
    material->SetFloat(Engine::Assets::Material::PropertyToId("_Smoothness"), 0.3f);
    return material;
}

// Made on the first call and then shared: BuildBasket and the catalogue's "BasketMaterial" both
// get this one object, so a change made to the loaded material also shows on the baskets.
// SlotMaterial works the same way for the slot's marker.
const std::shared_ptr<Engine::Assets::Material>& BasketMaterial() {
    static const auto material = MakeMaterial("BasketMaterial", Color::FromBytes(196, 148, 88));
    return material;
}
const std::shared_ptr<Engine::Assets::Material>& SlotMaterial() {
    static const auto material = MakeMaterial("SlotMaterial", Color::FromBytes(80, 200, 120));
    return material;
}

// Pivot layouts "<size>/Quantity<n>" for every item size and the counts a basket can hold: the
// items side by side in the most even grid that fits the basket floor, in layers above one
// another when one floor is not enough, so a player sees each item a basket holds.
constexpr int MaxBasketQuantity = 8;
// The walls made in BuildBasket have their inner faces at -0.9 and +0.9, which is 1.8 in model
// units; divided by the container's scale of 0.45 that is 4. A change to the walls or to that
// scale has to be carried over here.
constexpr float BasketFloor = 4.0f;  // the basket's inside in container units
constexpr float PivotGap = 0.15f;
// The full height of an item from BuildItem, a body of 0.42 with a cap of 0.08, so that one layer
// begins where the layer below ends.
constexpr float PivotLayerHeight = 0.5f;

// Returns one position for each item, in container units, filled row by row and then layer by
// layer. It first finds how many footprints fit along each side, then picks the column count for a
// full layer, then centres every layer on its own. A quantity of 0 gives an empty list, since the
// loop that divides by perLayer is not entered.
std::vector<glm::vec3> BasketPivotPositions(ItemSize itemSize, int quantity) {
    const glm::ivec2 cells = Logic::ItemSizeTools::GetSize(itemSize);
    const float footX = static_cast<float>(cells.x) * CellSize, footZ = static_cast<float>(cells.y) * CellSize;
    // A row of n items has only n - 1 gaps, so one gap is added to the floor before dividing. With
    // a footprint of 1 this is 4.15 / 1.15 = 3.6, cut to 3. At least 1 is kept, so a footprint
    // wider than the floor still gets a place and sticks out.
    const int fitX = std::max(1, static_cast<int>((BasketFloor + PivotGap) / (footX + PivotGap)));
    const int fitZ = std::max(1, static_cast<int>((BasketFloor + PivotGap) / (footZ + PivotGap)));
    const int perLayer = std::min(quantity, fitX * fitZ);
    // Of the grids that hold a layer, the one closest to square in the basket.
    int bestColumns = 1;
    float bestSide = std::numeric_limits<float>::max();
    // At least one column count always passes: perLayer is at most fitX * fitZ, so the largest
    // count tried needs no more than fitZ rows.
    for (int columns = 1; columns <= std::min(fitX, perLayer); ++columns) {
        // Division rounded up, so that a partly filled row counts: 5 items in 2 columns give (5 +
        // 1) / 2 = 3 rows.
        const int rows = (perLayer + columns - 1) / columns;
        if (rows > fitZ) continue;
        const float side = std::max(columns * footX, rows * footZ);
        // The longer side of the grid is what is kept small, and the margin of 1e-4 makes a tie
        // keep the earlier choice with fewer columns. Five items with a footprint of 1 give a
        // longer side of 3 for both 2 x 3 and 3 x 2, so 2 columns win.
        if (side < bestSide - 1e-4f) {
            bestSide = side;
            bestColumns = columns;
        }
    }
    std::vector<glm::vec3> positions;
    for (int k = 0; k < quantity; ++k) {
        const int layer = k / perLayer, inLayer = k % perLayer;
        // The top layer may hold fewer items, and its rows are counted from what it really holds.
        // With perLayer = 3 and 8 items the layers hold 3, 3 and 2, so the last one is centred as
        // a pair and not as a trio with a hole.
        const int inThisLayer = std::min(perLayer, quantity - layer * perLayer);
        const int columns = std::min(bestColumns, inThisLayer);
        const int rows = (inThisLayer + columns - 1) / columns;
        const int column = inLayer % columns, row = inLayer / columns;
        const int inRow = row == rows - 1 ? inThisLayer - row * columns : columns; // a short last row is centred
        const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * (footX + PivotGap);
        // Row 0 has the largest z and later rows go toward -Z, the same direction as CellCenter.
        // Two rows lie half a step to either side of the middle.
        const float z = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * (footZ + PivotGap);
        positions.push_back({x, 1.0f + static_cast<float>(layer) * PivotLayerHeight, z});
    }
    return positions;
}

// Creates empty objects that serve only as positions, under the path size, "Quantity<n>",
// "Pivot<k>" with k counted from 0. Each size gets 1 + 2 + ... + 8 = 36 pivots. The names are the
// means of finding a layout, so they must stay in step with the code that reads them.
void AddPivotLayouts(Engine::SceneObject& container) {
    // Walks the enum by number, which needs Size1x1 to be the first value, Size4x2 the last and no
    // gaps between them. A size added after Size4x2 gets no layout until this bound is moved.
    for (int value = static_cast<int>(ItemSize::Size1x1); value <= static_cast<int>(ItemSize::Size4x2); ++value) {
        const auto itemSize = static_cast<ItemSize>(value);
        auto* size = Engine::SceneObject::Create(Definitions::Items::ItemSizeName(itemSize), &container);
        for (int quantity = 1; quantity <= MaxBasketQuantity; ++quantity) {
            auto* node = Engine::SceneObject::Create("Quantity" + std::to_string(quantity), size);
            const auto positions = BasketPivotPositions(itemSize, quantity);
            for (int k = 0; k < quantity; ++k) {
                auto* pivot = Engine::SceneObject::Create("Pivot" + std::to_string(k), node);
                pivot->GetTransform().SetLocalPosition(positions[static_cast<size_t>(k)]);
            }
        }
    }
}

// The basket is an outer root for the selection's scale, a model at half size, and inside it the
// mesh and the container of pivots. The mesh is plain white and takes its colour from
// BasketMaterial. The side walls are 1.8 long to fit between the front and back ones.
void BuildBasket(Engine::SceneObject& root) {
    MeshBuilder mesh;
    const Color wicker = Color::White();
    mesh.Box({0.0f, 0.05f, 0.0f}, {2.0f, 0.1f, 2.0f}, wicker);
    mesh.Box({0.0f, 0.25f, 0.95f}, {2.0f, 0.4f, 0.1f}, wicker);
    mesh.Box({0.0f, 0.25f, -0.95f}, {2.0f, 0.4f, 0.1f}, wicker);
    mesh.Box({0.95f, 0.25f, 0.0f}, {0.1f, 0.4f, 1.8f}, wicker);
    mesh.Box({-0.95f, 0.25f, 0.0f}, {0.1f, 0.4f, 1.8f}, wicker);
    // The selection scales the root; the model inside keeps the basket small under its widget.
    auto* model = Engine::SceneObject::Create(Ui::Widgets::WidgetBasket::ModelObjectName, &root);
    model->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    AddMeshObject(*model, "Body", mesh, BasketMaterial());
    // A child of the model, so both scales apply to what is put in it: 0.5 * 0.45 = 0.225 of the
    // root's scale.
    auto* container = Engine::SceneObject::Create("Container", model);
    // Items are shown at half their size in the basket.
    container->GetTransform().SetLocalScale({0.45f, 0.45f, 0.45f});
    AddPivotLayouts(*container);
    root.AddComponent<Behaviours::BasketBehaviour>()->SetTemplateFields(container, 1.0f);
}

// The marker is a child and the collider sits on the root. SlotMarkerBehaviour can therefore
// stretch and lower the marker without changing the area that takes taps.
void BuildSlot(Engine::SceneObject& root) {
    // One cell's plate; the slot scales it to the item's footprint and lays it on the floor.
    MeshBuilder mesh;
    mesh.Box({0.0f, 0.0f, 0.0f}, {0.86f * CellSize, 0.03f, 0.86f * CellSize}, Color::White());
    mesh.Box({0.0f, 0.02f, 0.0f}, {0.5f * CellSize, 0.03f, 0.5f * CellSize}, Color{0.8f, 1.0f, 0.8f, 1.0f});
    auto* marker = AddMeshObject(root, "Marker", mesh, SlotMaterial());
    root.AddComponent<Behaviours::SlotMarkerBehaviour>()->SetTemplateFields(marker);
    root.SetLayer(Engine::Layers::Default);
    // A little narrower than a cell, so that the colliders of slots one cell apart do not touch
    // and a tap on the border cannot fall inside two of them.
    root.AddComponent<Engine::BoxCollider>(glm::vec3(0.95f * CellSize, 0.5f, 0.95f * CellSize));
}

// An item stands below its origin: placed at a slot (half a box above the floor) it reaches
// down to the floor; on a basket pivot it stands on the basket.
void BuildItem(Engine::SceneObject& root, ItemSize size, Color color) {
    glm::ivec2 cells = Logic::ItemSizeTools::GetSize(size);
    // The footprint less 0.12, that is 0.06 on each side, so that items in neighbouring cells show
    // a gap. The whole shape reaches from -0.5 up to 0, and PivotLayerHeight depends on that
    // height.
    glm::vec3 extent{static_cast<float>(cells.x) * CellSize - 0.12f, 0.42f, static_cast<float>(cells.y) * CellSize - 0.12f};
    MeshBuilder mesh;
    mesh.Box({0.0f, -0.5f + extent.y * 0.5f, 0.0f}, extent, color);
    // A brighter shade of the item's colour for the cap, held at 1: a channel of 0.5 becomes 0.7,
    // and one of 0.8 would be 1.06 and is cut to 1.
    Color top{std::min(1.0f, color.r * 1.2f + 0.1f), std::min(1.0f, color.g * 1.2f + 0.1f), std::min(1.0f, color.b * 1.2f + 0.1f), 1.0f};
    mesh.Box({0.0f, -0.5f + extent.y + 0.04f, 0.0f}, {extent.x * 0.6f, 0.08f, extent.z * 0.6f}, top);
    AddMeshObject(root, "Body", mesh);
}

// A burst of 30 particles at the start, then 40 a second from a small sphere. The effect loops, so
// it goes on until the code that spawned it stops or removes it. In world space, particles already
// in flight do not follow the object if it moves.
void BuildClosingParticles(Engine::SceneObject& root) {
    Engine::Particles::ParticleSettings settings;
    settings.Main.Duration = 1.0f;
    settings.Main.Loop = true;
    settings.Main.StartLifetime = {0.6f, 1.2f};
    settings.Main.StartSpeed = {1.5f, 3.5f};
    settings.Main.StartSize = {0.12f, 0.3f};
    settings.Main.StartColor = {Color::FromBytes(255, 220, 90), Color::FromBytes(255, 120, 160)};
    settings.Main.GravityModifier = 0.3f;
    settings.Main.Space = Engine::Particles::SimulationSpace::World;
    settings.Emission.RateOverTime = 40.0f;
    settings.Emission.Bursts.push_back(Engine::Particles::Burst(0.0f, 30));
    settings.Shape.Type = Engine::Particles::ShapeType::Sphere;
    settings.Shape.Radius = 0.8f;
    root.AddComponent<Engine::Particles::ParticleSystem>(settings);
}

// ---- sounds -----------------------------------------------------------------------------------

std::shared_ptr<Engine::Assets::AudioClip> Tone(std::string name, std::initializer_list<double> frequencies, double seconds) {
    // Samples per second, used both for the number of samples and for the time of each one, so
    // that pitch and length stay right if it is changed.
    constexpr int SampleRate = 22050;
    auto clip = std::make_shared<Engine::Assets::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = SampleRate;
    // The given length is for the whole clip and is shared equally between the notes, which are
    // played one after another. Three notes in 0.45 seconds get 0.15 each, 3307 samples after the
    // fraction is cut. At least one frequency is needed, as their count is the divisor.
    const int perNote = static_cast<int>(seconds * SampleRate / static_cast<double>(frequencies.size()));
    for (double frequency : frequencies) {
        for (int i = 0; i < perNote; ++i) {
            double t = static_cast<double>(i) / SampleRate;
            // The volume rises over the first 80 samples, under 4 milliseconds, so that a note
            // does not start with a click, and then dies away: after 0.15 seconds exp(-1.8) leaves
            // about 17 percent. Time starts at 0 again for every note, so each one is struck anew.
            double envelope = std::exp(-t * 12.0) * std::min(1.0, i / 80.0);
            clip->Samples.push_back(static_cast<float>(0.5 * envelope * std::sin(2.0 * std::numbers::pi * frequency * t)));
        }
    }
    return clip;
}

// ---- views ------------------------------------------------------------------------------------

Engine::Ui::Text* AddText(Engine::SceneObject& parent, const char* name, std::string text, int fontSize, Color color = Color::Black(),
                          Engine::Ui::TextAlignment alignment = Engine::Ui::TextAlignment::MiddleCenter) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    // The text fills its parent by default; callers that want another area, such as BuildCurrency
    // and the win dialog's title, set the rect again afterwards.
    Engine::Ui::RectOf(*object).Stretch();
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetColor(color);
    // Text does not take touches, so a tap on a button's label reaches the button's image beneath
    // it.
    label->SetRaycastTarget(false);
    return label;
}

// Both anchors are the same point, given as a fraction of the parent, so the button keeps its
// fixed size and only its place follows the parent's size. The image is the part that takes the
// touches.
Engine::Ui::Button* AddButton(Engine::SceneObject& parent, const char* name, const char* label, glm::vec2 anchor, glm::vec2 size,
                              Color color) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    auto& rect = Engine::Ui::RectOf(*object);
    rect.SetAnchors(anchor, anchor);
    rect.SetSize(size);
    object->AddComponent<Engine::Ui::Image>()->SetColor(color);
    AddText(*object, "Label", label, 44, Color::White());
    return object->AddComponent<Engine::Ui::Button>();
}

// Adds the coin, the amount and the widget to a root that must already be a UI object, since only
// the children get their rects here. The template, the screen's top bar and the win dialog all use
// it, and each sets the root's size itself.
Ui::Widgets::Currency::WidgetCurrency* BuildCurrency(Engine::SceneObject& root) {
    auto* coin = Engine::Ui::CreateUiObject("Coin", &root);
    auto& coinRect = Engine::Ui::RectOf(*coin);
    coinRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    coinRect.SetSize({70.0f, 70.0f});
    coinRect.SetAnchoredPosition({50.0f, 0.0f});
    auto* coinImage = coin->AddComponent<Engine::Ui::Image>();
    coinImage->SetColor(Color::FromBytes(250, 200, 40));
    coinImage->SetRaycastTarget(false);
    auto* label = AddText(root, "Amount", "0", 56, Color::White(), Engine::Ui::TextAlignment::MiddleLeft);
    // The left inset of 100 keeps the amount clear of the coin, which is 70 wide and placed at 50.
    Engine::Ui::RectOf(label->GetSceneObject()).Stretch({0.0f, 0.0f}, {1.0f, 1.0f}, {100.0f, 0.0f}, {0.0f, 0.0f});
    auto* widget = root.AddComponent<Ui::Widgets::Currency::WidgetCurrency>();
    widget->SetTemplateFields(label);
    return widget;
}

void BuildWidgetCurrencyTemplate(Engine::SceneObject& root) {
    Engine::Ui::MakeUiObject(root).SetSize({320.0f, 100.0f});
    BuildCurrency(root);
}

void BuildWidgetBasket(Engine::SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect.SetSize({250.0f, 250.0f});
    // A faint frame that takes the clicks; the 3D basket stands under it.
    root.AddComponent<Engine::Ui::Image>()->SetColor({1.0f, 1.0f, 1.0f, 0.12f});
    root.AddComponent<Ui::Widgets::WidgetBasket>();
}

// Builds the views from top to bottom of the screen and collects the pieces that ScreenPendrix
// needs in parts, which is handed over in the last line. A new button or widget must be put into
// parts before that line.
void BuildScreen(Engine::SceneObject& root) {
    // No graphic on the root: touches over the scene must reach the boxes.
    Engine::Ui::MakeUiObject(root).Stretch();
    Ui::Screen::ScreenPendrix::Parts parts;

    auto* top = Engine::Ui::CreateUiObject("TopBar", &root);
    Engine::Ui::RectOf(*top).Stretch({0.0f, 0.93f}, {1.0f, 1.0f});
    auto* topImage = top->AddComponent<Engine::Ui::Image>();
    topImage->SetColor({0.1f, 0.12f, 0.2f, 0.6f});
    auto* currencyObject = Engine::Ui::CreateUiObject("WidgetCurrency", top);
    auto& currencyRect = Engine::Ui::RectOf(*currencyObject);
    currencyRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    currencyRect.SetSize({320.0f, 100.0f});
    parts.WidgetCurrency = BuildCurrency(*currencyObject);
    parts.ButtonRestart = AddButton(*top, "ButtonRestart", "Restart", {0.13f, 0.5f}, {240.0f, 96.0f}, Color::FromBytes(90, 110, 160));
    parts.ButtonSkipLevel = AddButton(*top, "ButtonSkipLevel", "Skip", {0.75f, 0.5f}, {170.0f, 96.0f}, Color::FromBytes(90, 110, 160));
    parts.ButtonNoAds = AddButton(*top, "ButtonNoAds", "No Ads", {0.91f, 0.5f}, {170.0f, 96.0f}, Color::FromBytes(90, 110, 160));

    parts.ButtonOk = AddButton(root, "ButtonOk", "Continue", {0.5f, 0.24f}, {420.0f, 130.0f}, Color::FromBytes(60, 170, 90));
    // Stands at the same point as ButtonOk, so the two cover each other if both are shown at once.
    parts.ButtonBack = AddButton(root, "ButtonBack", "Undo", {0.5f, 0.24f}, {300.0f, 110.0f}, Color::FromBytes(200, 120, 50));

    // The basket strip along the bottom.
    auto* strip = Engine::Ui::CreateUiObject("WidgetBasketsRotator", &root);
    // Room below the row for a selected basket, which grows to half as large again.
    Engine::Ui::RectOf(*strip).Stretch({0.0f, 0.03f}, {1.0f, 0.18f});
    auto* viewport = Engine::Ui::CreateUiObject("Viewport", strip);
    Engine::Ui::RectOf(*viewport).Stretch({0.1f, 0.0f}, {0.9f, 1.0f});
    auto* content = Engine::Ui::CreateUiObject("Content", viewport);
    auto& contentRect = Engine::Ui::RectOf(*content);
    // Tied to the viewport's left edge over its full height, with the pivot on that edge, so a
    // growing width extends the row to the right. It starts with a width of 0 and gets its room
    // when baskets are added.
    contentRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    contentRect.SetPivot({0.0f, 0.5f});
    contentRect.SetSizeDelta({0.0f, 0.0f});
    auto* scroll = viewport->AddComponent<Engine::Ui::ScrollView>();
    scroll->SetVertical(false);
    scroll->SetContent(&contentRect);
    // The arrows are children of the strip and not of the content, so they stay in place while the
    // row scrolls. Their centres lie at 5 and 95 percent, outside the viewport's 10 to 90.
    auto* left = AddButton(*strip, "ButtonLeft", "<", {0.05f, 0.5f}, {90.0f, 200.0f}, Color::FromBytes(90, 110, 160));
    auto* right = AddButton(*strip, "ButtonRight", ">", {0.95f, 0.5f}, {90.0f, 200.0f}, Color::FromBytes(90, 110, 160));
    parts.WidgetBasketsRotator = strip->AddComponent<Ui::Widgets::WidgetBasketsRotator>();
    parts.WidgetBasketsRotator->SetTemplateFields(scroll, content, left, right);

    auto* impression = Engine::Ui::CreateUiObject("ImageImpression", &root);
    auto& impressionRect = Engine::Ui::RectOf(*impression);
    impressionRect.SetAnchors({0.5f, 0.72f}, {0.5f, 0.72f});
    impressionRect.SetSize({420.0f, 180.0f});
    parts.ImageImpression = impression->AddComponent<Engine::Ui::Image>();
    // The picture appears over the play area, so it must let touches through to the boxes.
    parts.ImageImpression->SetRaycastTarget(false);
    parts.ImpressionSprites = {Skeleton::Content::MakeInitialsSprite("ImpressionYum", "YUM", Color::FromBytes(240, 120, 60)),
                               Skeleton::Content::MakeInitialsSprite("ImpressionWow", "WOW", Color::FromBytes(90, 170, 240)),
                               Skeleton::Content::MakeInitialsSprite("ImpressionTop", "TOP", Color::FromBytes(120, 200, 90))};

    parts.Animations = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // The picture pops up with an overshoot, stays for a while and fades out. The short fade from
    // 1 to 1 looks idle but is needed: the last fade leaves the image at 0, and without it a
    // second play would scale up an invisible picture.
    parts.Animations->AddAnimation(NodwickAnimations::TweenAnimation("Impression")
                                       .Add(NodwickAnimations::TweenData()
                                                .SetTarget(impression)
                                                .SetDuration(0.3f)
                                                .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                                .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                                .SetStartValue(0.2f)
                                                .SetEndValue(1.0f)
                                                .SetEase(NodwickAnimations::EaseWrapper::OutBack))
                                       .Add(NodwickAnimations::TweenData()
                                                .SetTarget(impression)
                                                .SetDuration(0.1f)
                                                .SetAnimationType(NodwickAnimations::AnimationType::ImageFade)
                                                .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                                .SetStartValue(1.0f)
                                                .SetEndValue(1.0f))
                                       .Add(NodwickAnimations::TweenData()
                                                .SetTarget(impression)
                                                .SetDelay(1.0f)
                                                .SetDuration(0.4f)
                                                .SetAnimationType(NodwickAnimations::AnimationType::ImageFade)
                                                .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                                .SetStartValue(1.0f)
                                                .SetEndValue(0.0f)));
    root.AddComponent<Ui::Screen::ScreenPendrix>()->SetTemplateFields(parts);
}

// A scale tween of 0.25 seconds, shared by the win dialog and the tutorial hand. The start value
// is applied when the tween starts, so playing it again does not depend on the scale left by the
// previous one.
NodwickAnimations::TweenData Scale(Engine::SceneObject* target, float from, float to, float delay = 0.0f) {
    return NodwickAnimations::TweenData()
        .SetTarget(target)
        .SetDelay(delay)
        .SetDuration(0.25f)
        .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
        .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
        .SetStartValue(from)
        .SetEndValue(to)
        .SetEase(NodwickAnimations::EaseWrapper::OutQuad);
}

// Lays out a panel with, from top to bottom, the title, the reward and the two buttons, placed by
// fractions of the panel. The title is left empty here and passed to DialogWin with the other
// parts.
void BuildDialogWin(Engine::SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* panel = Engine::Ui::CreateUiObject("Panel", &root);
    Engine::Ui::RectOf(*panel).Stretch({0.1f, 0.3f}, {0.9f, 0.7f});
    panel->AddComponent<Engine::Ui::Image>()->SetColor(Color::White());
    auto* title = AddText(*panel, "Title", "", 72);
    Engine::Ui::RectOf(title->GetSceneObject()).Stretch({0.05f, 0.75f}, {0.95f, 0.95f});
    auto* rewardObject = Engine::Ui::CreateUiObject("WidgetCurrency", panel);
    auto& rewardRect = Engine::Ui::RectOf(*rewardObject);
    rewardRect.SetAnchors({0.5f, 0.58f}, {0.5f, 0.58f});
    rewardRect.SetSize({320.0f, 100.0f});
    auto* currency = BuildCurrency(*rewardObject);
    // BuildCurrency makes the amount white, which could not be read on this white panel.
    currency->LabelAmount()->SetColor(Color::Black());

    auto* multiplyObject = Engine::Ui::CreateUiObject("ButtonRewardMultiply", panel);
    auto* multiply = App::Runtime::Templates::BuildWidgetButton(*multiplyObject);
    // Set after BuildWidgetButton, so that this placement holds whatever the builder does to the
    // rect. The same order is kept for the second button.
    Engine::Ui::RectOf(*multiplyObject).SetAnchors({0.5f, 0.36f}, {0.5f, 0.36f});
    auto* continueObject = Engine::Ui::CreateUiObject("ButtonContinue", panel);
    auto* continueButton = App::Runtime::Templates::BuildWidgetButton(*continueObject);
    Engine::Ui::RectOf(*continueObject).SetAnchors({0.5f, 0.14f}, {0.5f, 0.14f});

    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    animator->AddAnimation(NodwickAnimations::TweenAnimation("Show").Add(Scale(panel, 0.6f, 1.0f)));
    // Ends at 0.01 and not at 0, which keeps the panel's transform invertible. Show begins again
    // from 0.6 whatever Hide has left.
    animator->AddAnimation(NodwickAnimations::TweenAnimation("Hide").Add(Scale(panel, 1.0f, 0.01f)));
    root.AddComponent<Ui::Dialogs::DialogWin>()->SetTemplateFields(animator, title, currency, multiply, continueButton);
}

// The root has no graphic and the hand's image ignores touches, so the player can tap the very
// thing the hand points at while the dialog is open.
void BuildDialogSoftTutorial(Engine::SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* handObject = Engine::Ui::CreateUiObject("WidgetTutorialHand", &root);
    auto& handRect = Engine::Ui::RectOf(*handObject);
    handRect.SetSize({110.0f, 110.0f});
    auto* handImage = handObject->AddComponent<Engine::Ui::Image>();
    handImage->SetSprite(Skeleton::Content::MakeInitialsSprite("Hand", "TAP", Color::FromBytes(250, 170, 60)));
    handImage->SetRaycastTarget(false);
    auto* handAnimator = handObject->AddComponent<NodwickAnimations::NodwickAnimator>();
    // Shrinks and grows back. The second tween's delay of 0.25 equals the length of the first, so
    // it does not start before the first has ended.
    handAnimator->AddAnimation(NodwickAnimations::TweenAnimation("Tap")
                                   .Add(Scale(handObject, 1.0f, 0.8f))
                                   .Add(Scale(handObject, 0.8f, 1.0f, 0.25f)));
    auto* hand = handObject->AddComponent<App::Runtime::Ui::Widgets::WidgetTutorialHand>();
    hand->SetTemplateFields(handAnimator);
    root.AddComponent<Ui::Dialogs::DialogSoftTutorial>()->SetTemplateFields(hand);
}

// The layout comes from the skeleton, which returns the animator, toggle and play button; only the
// title and the colour are the module's own.
void BuildDialogPrivacyPolicy(Engine::SceneObject& root) {
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Color::FromBytes(230, 120, 60);
    auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
    root.AddComponent<Ui::Dialogs::DialogPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
}

// ---- scene ------------------------------------------------------------------------------------

void BuildScene(Engine::Scene& scene) {
    auto* cameraObject = Engine::SceneObject::CreateIn(scene, CameraObjectName);
    cameraObject->GetTransform().SetPosition({0.0f, 11.0f, -7.5f});
    // Must follow SetPosition, because the direction is worked out from where the camera stands.
    // From (0, 11, -7.5) to (0, 0, -0.6) it looks about 58 degrees down, so the floors of the
    // boxes show behind their walls.
    cameraObject->GetTransform().LookAt({0.0f, 0.0f, -0.6f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(150, 200, 230);

    auto* light = Engine::SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>()->Intensity = 0.7f;

    auto* pivot = Engine::SceneObject::CreateIn(scene, PivotObjectName);
    pivot->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});

    auto* plane = Engine::SceneObject::CreateIn(scene, BasketsPlaneObjectName);
    // One unit above the pivot's level, so touches that meet this plane are read above the table
    // and not on it.
    plane->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    auto* touchPlane = plane->AddComponent<Engine::Input::TouchPlane>();

    auto* holder = Engine::SceneObject::CreateIn(scene, SceneProviderObjectName);
    // Comes last, as it takes the camera, the pivot and the touch plane made above. Other code can
    // get them from this provider without a search by name.
    holder->AddComponent<SceneProvider::PendrixSceneProvider>()->SetTemplateFields(camera, pivot, touchPlane);
}

} // namespace

// The maps by which BuildLunchBox draws each box, held for the life of the program, so the
// reference may be kept. A layout beyond 5 x 4 cells also needs a larger LidHalfWidth or
// LidHalfDepth. In LunchBoxCorner the cell (3, 3) is blocked.
const std::vector<LunchBoxLayout>& LunchBoxLayouts() {
    static const std::vector<LunchBoxLayout> layouts{
        {"LunchBoxSmall", Grid(3, 3)},
        {"LunchBoxSquare", Grid(4, 4)},
        {"LunchBoxCorner", Grid(4, 4, {{3, 3}})},
        {"LunchBoxWide", Grid(5, 4)},
    };
    return layouts;
}

// One row per item template. The size gives the footprint of the mesh and should lie in the range
// that AddPivotLayouts covers, or the item has no place in a basket. Adding a row is enough to
// register a new item.
const std::vector<ItemLook>& ItemLooks() {
    static const std::vector<ItemLook> looks{
        {"ItemAppleRed", ItemSize::Size1x1, Color::FromBytes(220, 50, 50)},
        {"ItemAppleGreen", ItemSize::Size1x1, Color::FromBytes(120, 200, 60)},
        {"ItemCookie", ItemSize::Size1x1, Color::FromBytes(190, 130, 70)},
        {"ItemCarrot", ItemSize::Size1x2, Color::FromBytes(245, 140, 30)},
        {"ItemBanana", ItemSize::Size2x1, Color::FromBytes(250, 220, 70)},
        {"ItemSandwich", ItemSize::Size2x2, Color::FromBytes(230, 200, 150)},
        {"ItemJuice", ItemSize::Size1x3, Color::FromBytes(150, 80, 200)},
        {"ItemBurrito", ItemSize::Size3x1, Color::FromBytes(200, 170, 110)},
    };
    return looks;
}

// Only registers: the Build functions are passed on as callbacks and no object is made here. The
// names are part of the addresses, so renaming one breaks whoever loads it by the old name.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::vector<std::string> objects{ObjectsLabel};
    for (const auto& layout : LunchBoxLayouts()) {
        // Copied, so that the callback owns its map and does not hold a reference to the loop's
        // element. The item loop below does the same with size and colour.
        CellGrid map = layout.Map;
        catalogue.RegisterTemplate(Address(layout.TemplateName), objects, [map](Engine::SceneObject& root) { BuildLunchBox(root, map); });
    }
    catalogue.RegisterTemplate(Address("LunchBoxTop"), objects, &BuildLid);
    catalogue.RegisterTemplate(Address("LunchBoxTable"), objects, &BuildTable);
    catalogue.RegisterTemplate(Address(BasketTemplateName), objects, &BuildBasket);
    catalogue.RegisterTemplate(Address(SlotTemplateName), objects, &BuildSlot);
    for (const auto& look : ItemLooks()) {
        ItemSize size = look.Size;
        Color color = look.Color;
        catalogue.RegisterTemplate(Address(look.TemplateName), objects, [size, color](Engine::SceneObject& root) { BuildItem(root, size, color); });
    }
    catalogue.RegisterTemplate(Address("ParticlesLunchboxClosing"), objects, &BuildClosingParticles);

    const std::vector<std::string> views{UiLabel};
    catalogue.RegisterTemplate(Address("ScreenPendrix"), views, &BuildScreen);
    catalogue.RegisterTemplate(Address("WidgetBasket"), views, &BuildWidgetBasket);
    catalogue.RegisterTemplate(Address("WidgetCurrency"), views, &BuildWidgetCurrencyTemplate);
    catalogue.RegisterTemplate(Address("DialogWin"), views, &BuildDialogWin);
    catalogue.RegisterTemplate(Address("DialogSoftTutorial"), views, &BuildDialogSoftTutorial);
    catalogue.RegisterTemplate(Address("DialogPrivacyPolicy"), views, &BuildDialogPrivacyPolicy);

    const std::vector<std::string> materials{MaterialsLabel};
    // The materials and sounds are made at the first load of their labels, not when the module
    // registers; the basket's and the slot's are the ones their templates use.
    using Engine::Assets::AudioClip;
    using Engine::Assets::Material;
    // Returns the shared object and not a new one, so the address and the template lead to the
    // same material. ItemMaterial and LunchBoxMaterial are made inside their callbacks, since
    // BuildItem and BuildLunchBox use no material.
    catalogue.RegisterDeferred<Material>(Address("BasketMaterial"), materials, "BasketMaterial", [] { return BasketMaterial(); });
    catalogue.RegisterDeferred<Material>(Address("ItemMaterial"), materials, "ItemMaterial", [] { return MakeMaterial("ItemMaterial", Color::White()); });
    catalogue.RegisterDeferred<Material>(Address("LunchBoxMaterial"), materials, "LunchBoxMaterial",
                                         [] { return MakeMaterial("LunchBoxMaterial", Color::White()); });
    catalogue.RegisterDeferred<Material>(Address("SlotMaterial"), materials, "SlotMaterial", [] { return SlotMaterial(); });

    Skeleton::Content::RegisterMelodyClip(catalogue, Address("MainTheme"), {MusicLabel}, "MainTheme", {0, 4, 7, 9, 7, 4, 5, 2});
    const std::vector<std::string> sounds{SoundsLabel};
    // The number is the length of the whole clip in seconds, not of each note; see Tone. WinShow's
    // 0.8 for four notes gives 0.2 for each.
    catalogue.RegisterDeferred<AudioClip>(Address("BasketSelect"), sounds, "BasketSelect", [] { return Tone("BasketSelect", {660.0}, 0.12); });
    catalogue.RegisterDeferred<AudioClip>(Address("BoxComplete"), sounds, "BoxComplete", [] { return Tone("BoxComplete", {523.0, 659.0, 784.0}, 0.45); });
    Skeleton::Content::RegisterClickClip(catalogue, Address("ButtonClick"), sounds, "ButtonClick");
    catalogue.RegisterDeferred<AudioClip>(Address("ImpressionShow"), sounds, "ImpressionShow", [] { return Tone("ImpressionShow", {784.0, 988.0}, 0.3); });
    catalogue.RegisterDeferred<AudioClip>(Address("ItemPlace"), sounds, "ItemPlace", [] { return Tone("ItemPlace", {440.0}, 0.1); });
    catalogue.RegisterDeferred<AudioClip>(Address("WinShow"), sounds, "WinShow", [] { return Tone("WinShow", {523.0, 659.0, 784.0, 1047.0}, 0.8); });

    // The scene's address comes from SceneAddress with the module's id alone, not from Address, so
    // it has no name part to keep in step.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ModuleTraits::Id), {ScenesLabel}, &BuildScene);
}

} // namespace Games::Pendrix::Content
