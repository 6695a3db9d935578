#pragma once
// The module's content, made by code: the lunch boxes (their meshes follow their cell maps),
// the lid with its two closing states, the table, the basket with its item layouts, the slot,
// the items, the closing particles, the views, the materials, the sounds, the music and the
// scene "Pendrix".
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/base/Color.h"
#include "games/Pendrix/Definitions/Definitions.h"

namespace Games::Pendrix::Content {

// A lunch box template: its name and the cells its mesh is built for (the same orientation as a
// definition's Map).
struct LunchBoxLayout {
    std::string TemplateName;
    Definitions::CellGrid Map;
};
const std::vector<LunchBoxLayout>& LunchBoxLayouts();

struct ItemLook {
    std::string TemplateName;
    Definitions::Items::ItemSize Size;
    Engine::Color Color;
};
const std::vector<ItemLook>& ItemLooks();

inline constexpr const char* BasketTemplateName = "Basket";
inline constexpr const char* SlotTemplateName = "Slot";
inline constexpr const char* CameraObjectName = "Main Camera";
inline constexpr const char* PivotObjectName = "PivotLunchBoxTower";
inline constexpr const char* BasketsPlaneObjectName = "PlaneForBaskets";
inline constexpr const char* SceneProviderObjectName = "SceneProvider";
// The world size of one cell, as the game definition states it.
inline constexpr float CellSize = 1.0f;

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);

} // namespace Games::Pendrix::Content
