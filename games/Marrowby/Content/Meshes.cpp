#include "games/Marrowby/Content/Meshes.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/render/MeshBuilder.h"

namespace Games::Marrowby::Content {

using Engine::Render::MeshBuilder;

namespace {

// Every tile, figure and snow ball of a kind is made of the same meshes: each is built once, at
// the first instance that asks for it, and shared after that (a filter copies a shared mesh
// before it is changed). Building them for every instance took most of the frame that sets up
// the field. The key is the shape's name and the bits of its arguments.
std::shared_ptr<Engine::Render::Mesh> Shared(std::vector<std::uint32_t> key,
                                             const std::function<std::shared_ptr<Engine::Render::Mesh>()>& build) {
    static std::map<std::vector<std::uint32_t>, std::shared_ptr<Engine::Render::Mesh>> built;
    auto [entry, inserted] = built.try_emplace(std::move(key));
    if (inserted) entry->second = build();
    return entry->second;
}

void Add(std::vector<std::uint32_t>& key, float value) { key.push_back(std::bit_cast<std::uint32_t>(value)); }
void Add(std::vector<std::uint32_t>& key, glm::vec3 value) {
    for (int axis = 0; axis < 3; ++axis) Add(key, value[axis]);
}
void Add(std::vector<std::uint32_t>& key, Engine::Color value) {
    for (float channel : {value.r, value.g, value.b, value.a}) Add(key, channel);
}

} // namespace

std::shared_ptr<Engine::Render::Mesh> HexPrism(float radius, float height, Engine::Color top, Engine::Color side) {
    std::vector<std::uint32_t> key{0};
    Add(key, radius);
    Add(key, height);
    Add(key, top);
    Add(key, side);
    return Shared(std::move(key), [&] {
        MeshBuilder builder;
        builder.HexPrism(glm::vec3(0.0f), radius, height, top, side);
        return builder.Build("HexPrism");
    });
}

std::shared_ptr<Engine::Render::Mesh> Box(glm::vec3 size, glm::vec3 centre, Engine::Color color) {
    std::vector<std::uint32_t> key{1};
    Add(key, size);
    Add(key, centre);
    Add(key, color);
    return Shared(std::move(key), [&] {
        MeshBuilder builder;
        builder.Box(centre, size, color);
        return builder.Build("Box");
    });
}

std::shared_ptr<Engine::Render::Mesh> Ball(float radius, glm::vec3 centre, Engine::Color color, int rings, int segments) {
    std::vector<std::uint32_t> key{2, static_cast<std::uint32_t>(rings), static_cast<std::uint32_t>(segments)};
    Add(key, radius);
    Add(key, centre);
    Add(key, color);
    return Shared(std::move(key), [&] {
        MeshBuilder builder;
        builder.Ball(centre, radius, color, rings, segments);
        return builder.Build("Ball");
    });
}

std::shared_ptr<Engine::Render::Mesh> Cylinder(float radius, float height, glm::vec3 bottomCentre, Engine::Color color, int segments) {
    std::vector<std::uint32_t> key{3, static_cast<std::uint32_t>(segments)};
    Add(key, radius);
    Add(key, height);
    Add(key, bottomCentre);
    Add(key, color);
    return Shared(std::move(key), [&] {
        MeshBuilder builder;
        builder.Cylinder(bottomCentre, radius, height, color, segments);
        return builder.Build("Cylinder");
    });
}

} // namespace Games::Marrowby::Content
