#pragma once
// The one process-wide random source. The game never seeds it; tests and scripted runs of the
// host (--seed) do, through SeedForTests, so that runs repeat.
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine::Random {

// Uniform over min .. max-1; exactly min when min == max; with min > max over max+1 .. min.
int Range(int min, int max);
// Uniform over the closed interval [min, max].
float Range(float min, float max);
// Uniform over [0, 1], both ends included.
float Value();
// A point inside the ball of radius 1, uniform by volume.
glm::vec3 InsideUnitSphere();
// A point inside the disc of radius 1, uniform by area (x, y).
glm::vec3 InsideUnitCircle();
// A rotation drawn uniformly over all orientations (not uniform Euler angles, which bunch up
// near the poles).
glm::quat RotationUniform();

void SeedForTests(std::uint32_t seed);

} // namespace Engine::Random

namespace Engine {
// A version-4 GUID as lower-case text "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". It has its own
// generator so that GUIDs never disturb a seeded game sequence.
std::string NewGuidText();
} // namespace Engine
