#pragma once
// Where things stand in Brathwin's scene and how big they are, in world units. The table top is
// at y = 0 around the origin, the player looks along +z, the shelf stands behind the table. The
// definitions' jar and pack heights are these JarHeight and PackHeight.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Games::Brathwin::Content::Layout {

// A jar: inner radius, wall, full height from its origin on the floor of it, bottom thickness.
inline constexpr float JarRadius = 0.5f;
inline constexpr float JarWall = 0.08f;
inline constexpr float JarHeight = 1.2f;
inline constexpr float JarBottom = 0.15f;

// A pack, centred on its origin: the inside, the wall thickness and the full height.
inline constexpr float PackInnerWidth = 0.6f;
inline constexpr float PackInnerDepth = 0.35f;
inline constexpr float PackHeight = 0.9f;
inline constexpr float PackWall = 0.05f;

// An item's radius, and how long its body rests before it falls asleep.
inline constexpr float ItemSize = 0.09f;
inline constexpr float ItemSleepTime = 0.3f;

inline constexpr float TableWidth = 9.0f;
inline constexpr float TableDepth = 5.0f;
inline constexpr float TableThickness = 0.2f;

inline constexpr glm::vec3 JarBirth{-3.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 JarSpilling{0.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 PackBirth{3.2f, 2.2f, 0.0f};
// Tipped over, the pack's opening lies over the middle of the jar from here.
inline constexpr glm::vec3 PackSpilling{-0.25f, 1.9f, 0.0f};

inline constexpr float ShelfZ = 2.6f;
inline constexpr float ShelfHeight = 2.3f;
inline constexpr float ShelfWidth = 5.2f;
inline constexpr int ShelfPlaces = 3;
inline constexpr glm::vec3 ShelfPlace(int index) { return {-1.6f + 1.6f * static_cast<float>(index), ShelfHeight, ShelfZ}; }

// The plane the dragged pack moves in: upright through the pouring point, facing the camera.
inline constexpr glm::vec3 MovePlaneOrigin{0.0f, 2.0f, 0.0f};
inline constexpr glm::vec2 MovePlaneBounds{5.0f, 4.0f};

inline constexpr glm::vec3 TableCameraPosition{0.0f, 3.9f, -6.6f};
inline constexpr glm::vec3 TableCameraTarget{0.0f, 1.3f, 0.8f};
inline constexpr glm::vec3 ShelfCameraPosition{0.0f, 3.8f, -3.2f};
inline constexpr glm::vec3 ShelfCameraTarget{0.0f, 2.6f, 2.6f};

} // namespace Games::Brathwin::Content::Layout
