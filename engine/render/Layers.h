#pragma once
// The 32 render layers of scene objects and their names. Layers 0, 1, 2, 4 and 5 are the
// engine's own ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI") and keep their
// names; the others start unnamed and are named by the game.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;

    // The layer of that name (case-sensitive), or -1.
    static int NameToLayer(std::string_view name);
    // The name of the layer; empty for an unnamed layer or a number outside 0 .. 31.
    static std::string LayerToName(int layer);
    // The bit mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

    // Names one of the game's layers; an empty name makes it unnamed again. Refused with
    // ArgumentOutOfRangeException outside 0 .. 31, with InvalidOperationException for an
    // engine layer and with DuplicateKeyException for a name another layer has.
    static void SetLayerName(int layer, std::string name);
    static bool IsBuiltIn(int layer);

    // Only the engine's names again.
    static void ResetForTests();
};

} // namespace Engine
