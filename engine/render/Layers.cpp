/*
 * Maps the 32 layer numbers to names and back over one shared array, where an empty string marks
 * an unnamed layer. The array is filled with the engine's names on first use. SetLayerName changes
 * a single entry, keeping the engine's names fixed and the others unique.
 */
#include "engine/render/Layers.h"

#include <array>

#include "engine/base/Exceptions.h"

namespace Engine {

namespace {

std::array<std::string, Layers::Count> BuiltInNames() {
    std::array<std::string, Layers::Count> names;
    names[Layers::Default] = "Default";
    names[Layers::TransparentFX] = "TransparentFX";
    names[Layers::IgnoreRaycast] = "Ignore Raycast";
    names[Layers::Water] = "Water";
    names[Layers::UI] = "UI";
    return names;
}

std::array<std::string, Layers::Count>& Names() {
    static auto names = BuiltInNames();
    return names;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this an empty name would match the first of
    // them, layer 3 at the start.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int layer = 0; layer < Count; ++layer) {
        if (names[static_cast<size_t>(layer)] == name) return layer;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return Names()[static_cast<size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) {
        // "Default" and "Water" give 1 | 16 = 17. The unsigned 1 lets layer 31 reach the top bit.
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

bool Layers::IsBuiltIn(int layer) {
    return layer == Default || layer == TransparentFX || layer == IgnoreRaycast || layer == Water || layer == UI;
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= Count) {
        throw ArgumentOutOfRangeException("layer", "Layer numbers are 0 to 31, not " + std::to_string(layer));
    }
    if (IsBuiltIn(layer)) {
        throw InvalidOperationException("Layer " + std::to_string(layer) + " is the engine's layer " + LayerToName(layer));
    }
    // An empty name finds no layer here, so many layers can be unnamed at once; a layer may also
    // be given the name it already has.
    if (int existing = NameToLayer(name); existing >= 0 && existing != layer) {
        throw DuplicateKeyException("Layer " + std::to_string(existing) + " is already named " + name, "name");
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::ResetForTests() { Names() = BuiltInNames(); }

} // namespace Engine
