/*
 * Draws random ints, floats, points and rotations from one shared generator, and builds GUID text
 * from a second one. Points and rotations are made from the float Range, so they advance the same
 * sequence as plain draws, and reseeding restarts it for them together.
 */
#include "engine/base/Random.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace Engine::Random {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
} // namespace

// The upper bound is left out in the usual order and the lower one in reverse: Range(0, 3) gives
// 0, 1 or 2, Range(3, 0) gives 1, 2 or 3.
int Range(int min, int max) {
    if (min == max) return min;
    if (min < max) {
        std::uniform_int_distribution<std::int64_t> distribution(min, static_cast<std::int64_t>(max) - 1);
        return static_cast<int>(distribution(Generator()));
    }
    std::uniform_int_distribution<std::int64_t> distribution(static_cast<std::int64_t>(max) + 1, min);
    return static_cast<int>(distribution(Generator()));
}

float Range(float min, float max) {
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    // The distribution excludes its upper bound, so the bound is moved to the next double above
    // max to make max itself reachable; the clamp below catches a draw beyond it.
    std::uniform_real_distribution<double> distribution(min, std::nextafter(static_cast<double>(max),
                                                                           std::numeric_limits<double>::max()));
    double value = distribution(Generator());
    return static_cast<float>(value > max ? max : value);
}

float Value() { return Range(0.0f, 1.0f); }

glm::vec3 InsideUnitSphere() {
    // Points of the enclosing cube are redrawn until one lies in the ball, about 1.9 tries on
    // average, so the number of draws used varies.
    while (true) {
        glm::vec3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (point.x * point.x + point.y * point.y + point.z * point.z <= 1.0f) return point;
    }
}

glm::vec3 InsideUnitCircle() {
    while (true) {
        glm::vec3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), 0.0f);
        if (point.x * point.x + point.y * point.y <= 1.0f) return point;
    }
}

glm::quat RotationUniform() {
    // Three uniform draws mapped onto the unit 3-sphere give a uniformly distributed unit quaternion.
    const double u1 = Range(0.0f, 1.0f);
    const double u2 = Range(0.0f, 1.0f) * 2.0 * 3.14159265358979323846;
    const double u3 = Range(0.0f, 1.0f) * 2.0 * 3.14159265358979323846;
    // Since a² + b² = 1, the four products have length 1 whatever the angles; u1 = 0.25 gives a ≈
    // 0.866 and b = 0.5.
    const double a = std::sqrt(1.0 - u1);
    const double b = std::sqrt(u1);
    return glm::normalize(glm::quat(static_cast<float>(b * std::cos(u3)), static_cast<float>(a * std::sin(u2)),
                                    static_cast<float>(a * std::cos(u2)), static_cast<float>(b * std::sin(u3))));
}

void SeedForTests(std::uint32_t seed) { Generator().seed(seed); }

} // namespace Engine::Random

namespace Engine {

std::string NewGuidText() {
    static std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull; // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;   // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

} // namespace Engine
