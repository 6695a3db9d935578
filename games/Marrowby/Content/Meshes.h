#pragma once
// The simple shapes Marrowby's templates are made of, flat-shaded with a colour per vertex. Each
// is built once for its arguments and shared by every instance that asks for it.
#include <memory>

#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/render/Mesh.h"

namespace Games::Marrowby::Content {

// A hex prism with its corners toward ±Z, from y = -height to y = 0.
std::shared_ptr<Engine::Render::Mesh> HexPrism(float radius, float height, Engine::Color top, Engine::Color side);
// A box of that size around centre.
std::shared_ptr<Engine::Render::Mesh> Box(glm::vec3 size, glm::vec3 centre, Engine::Color color);
// A ball around centre.
std::shared_ptr<Engine::Render::Mesh> Ball(float radius, glm::vec3 centre, Engine::Color color, int rings = 10, int segments = 16);
// An upright cylinder standing on bottomCentre.
std::shared_ptr<Engine::Render::Mesh> Cylinder(float radius, float height, glm::vec3 bottomCentre, Engine::Color color,
                                               int segments = 16);

} // namespace Games::Marrowby::Content
