#pragma once
// Splines whose control points are the child transforms of the spline's object, in sibling
// order, and what rides on them. The curve passes through every control point (Catmull-Rom,
// the ends extended by mirroring) and is evaluated by relative position 0..1 along its arc
// length, so equal steps of the relative position are equal distances on the curve.
//
// A spline is evaluated in its object's local space (where the spline meshes are built) or in
// world space (where followers ride). Control points may move at any time; the spline notices
// on its next evaluation and bumps Version(). Fewer than two control points, or one that is not
// finite, make every evaluation fail with InvalidOperationException / ArgumentException.
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine::Splines {

struct SplineSample {
    glm::vec3 Position{0.0f};
    glm::vec3 Tangent{0.0f, 0.0f, 1.0f}; // unit length, along increasing relative position
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f}; // +Z along the tangent, +Y as near the spline's up as it can
};

class Spline : public Component {
public:
    // A new control point, the last child of the spline's object, at a position local to it.
    Transform& AppendControlPoint(glm::vec3 localPosition);
    // New control points in the given order; they are returned in that order.
    std::vector<Transform*> AppendControlPoints(std::span<const glm::vec3> localPositions);
    int ControlPointCount() const;
    Transform& ControlPoint(int index) const; // ArgumentOutOfRangeException outside 0..count-1

    // Evaluation at relative position t (clamped into 0..1).
    SplineSample EvaluateLocal(float t) const;
    SplineSample Evaluate(float t) const; // world space
    float LocalLength() const;
    float Length() const; // world units, along the curve as the world sees it

    // Grows whenever the control points are found to have moved, been added or removed.
    unsigned long long Version() const;
    // Throws when the spline cannot be evaluated (fewer than two points, a point not finite).
    void Validate() const;

    // How finely each span between two control points is measured for the arc length.
    static constexpr int SamplesPerSpan = 16;

private:
    struct Cache {
        std::vector<glm::vec3> Points;      // control points, local
        std::vector<float> SampleLength;    // cumulative local arc length at each sample
        std::vector<float> WorldSampleLength;
        glm::mat4 LocalToWorld{1.0f};
        unsigned long long Version = 0;
        bool Valid = false;
    };
    void Refresh() const;
    glm::vec3 CurvePoint(int span, float u) const;
    glm::vec3 CurveDerivative(int span, float u) const;
    SplineSample SampleAtLength(float target) const;

    mutable Cache _cache;
};

// Moves its object along a spline: the position is relative (0 at the start, 1 at the end) and
// Speed is in path lengths per second of game time. At the end it stops (or starts over when
// Loop is set). Each Update writes the object's world position and, with FollowRotation, its
// rotation. A spline that cannot be evaluated leaves the object where it is and is reported
// once as a warning on the engine log.
class SplineFollower : public Component {
public:
    Ref<Spline> Path;
    float Speed = 0.0f;          // path lengths per second; negative runs backwards
    bool Loop = false;           // false: clamp at the ends
    bool FollowRotation = true;

    float Position() const { return _position; }
    // Clamped into 0..1; the pose follows at the next Update (or at once through ApplyPose).
    void SetPosition(float relative);
    void ApplyPose();

    void Update() override;

private:
    float _position = 0.0f;
    bool _reported = false;
};

} // namespace Engine::Splines

GAMEHOST_TYPE_NAME(Engine::Splines::Spline, "Engine.Splines.Spline", "Engine");
GAMEHOST_TYPE_NAME(Engine::Splines::SplineFollower, "Engine.Splines.SplineFollower", "Engine");
