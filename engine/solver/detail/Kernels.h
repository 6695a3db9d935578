#pragma once
// The density kernels of the fluid and the rotation fit of the shape matching, shared by the
// solver's emission and its constraint passes.
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace Engine::Solver::Detail {

// Mass-1 kernels of the density constraints; h is the smoothing length.
struct Kernel {
    float H = 0.0f, H2 = 0.0f, Poly6 = 0.0f, SpikyGradient = 0.0f;
    Kernel() = default;
    explicit Kernel(float h) { Set(h); }
    void Set(float h) {
        H = h;
        H2 = h * h;
        float h3 = H2 * h;
        Poly6 = 315.0f / (64.0f * std::numbers::pi_v<float> * h3 * h3 * h3);
        SpikyGradient = 45.0f / (std::numbers::pi_v<float> * h3 * h3);
    }
    // Most particles share one smoothing length: recompute only when it changes.
    const Kernel& For(float h) {
        if (h != H) Set(h);
        return *this;
    }
};

// The rotation nearest to a matrix, found by turning a start rotation toward it a few times.
inline glm::quat ExtractRotation(const glm::mat3& a, glm::quat q, int iterations) {
    for (int k = 0; k < iterations; ++k) {
        glm::mat3 r = glm::mat3_cast(q);
        glm::vec3 omega = glm::cross(r[0], a[0]) + glm::cross(r[1], a[1]) + glm::cross(r[2], a[2]);
        float denominator = std::abs(glm::dot(r[0], a[0]) + glm::dot(r[1], a[1]) + glm::dot(r[2], a[2])) + 1.0e-9f;
        omega /= denominator;
        float angle = glm::length(omega);
        if (angle < 1.0e-9f) break;
        q = glm::normalize(glm::angleAxis(angle, omega / angle) * q);
    }
    return q;
}

} // namespace Engine::Solver::Detail
