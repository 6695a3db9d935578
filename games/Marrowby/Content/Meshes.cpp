#include "games/Marrowby/Content/Meshes.h"

#include "engine/render/MeshBuilder.h"

namespace Games::Marrowby::Content {

using Engine::Render::MeshBuilder;

std::shared_ptr<Engine::Render::Mesh> HexPrism(float radius, float height, Engine::Color top, Engine::Color side) {
    MeshBuilder builder;
    builder.HexPrism(glm::vec3(0.0f), radius, height, top, side);
    return builder.Build("HexPrism");
}

std::shared_ptr<Engine::Render::Mesh> Box(glm::vec3 size, glm::vec3 centre, Engine::Color color) {
    MeshBuilder builder;
    builder.Box(centre, size, color);
    return builder.Build("Box");
}

std::shared_ptr<Engine::Render::Mesh> Ball(float radius, glm::vec3 centre, Engine::Color color, int rings, int segments) {
    MeshBuilder builder;
    builder.Ball(centre, radius, color, rings, segments);
    return builder.Build("Ball");
}

std::shared_ptr<Engine::Render::Mesh> Cylinder(float radius, float height, glm::vec3 bottomCentre, Engine::Color color, int segments) {
    MeshBuilder builder;
    builder.Cylinder(bottomCentre, radius, height, color, segments);
    return builder.Build("Cylinder");
}

} // namespace Games::Marrowby::Content
