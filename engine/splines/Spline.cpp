/*
 * Turns the children of a spline's transform into a smooth curve that can be sampled evenly by
 * length, and moves followers along it. Queries go through Validate, which has Refresh rebuild a
 * shared cache of points and running lengths when a point or the transform has changed. A relative
 * position then becomes a length, the length a span and curve parameter, and those a position,
 * tangent and rotation. The follower advances its relative position each update and copies the
 * resulting world pose to its own transform.
 */
#include "engine/splines/Spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine::Splines {

namespace {
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Builds a rotation whose z axis is forward, which must have unit length, and whose y axis is as
// near to up as it can be.
glm::quat RotationAlong(glm::vec3 forward, glm::vec3 up) {
    // With up almost parallel to forward the cross product would shrink towards zero and not
    // normalize, so another axis stands in: z, or x when forward itself lies close to z.
    if (std::abs(glm::dot(forward, up)) > 0.999f) up = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    glm::vec3 right = glm::normalize(glm::cross(up, forward));
    glm::vec3 trueUp = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, trueUp, forward));
}
} // namespace

Transform& Spline::AppendControlPoint(glm::vec3 localPosition) {
    if (!Finite(localPosition)) throw ArgumentException("A control point's position must be finite", "localPosition");
    // Named by the count before the point is added, so the first is "Point 0"; if points are
    // removed, a name can occur again. The cache is left alone, as Refresh notices the change at
    // the next query.
    auto* point = SceneObject::Create("Point " + std::to_string(ControlPointCount()), &GetSceneObject());
    point->GetTransform().SetLocalPosition(localPosition);
    return point->GetTransform();
}

std::vector<Transform*> Spline::AppendControlPoints(std::span<const glm::vec3> localPositions) {
    // All positions are checked before the first point is created, so a bad one leaves the spline
    // unchanged.
    for (auto p : localPositions)
        if (!Finite(p)) throw ArgumentException("A control point's position must be finite", "localPositions");
    std::vector<Transform*> added;
    added.reserve(localPositions.size());
    for (auto p : localPositions) added.push_back(&AppendControlPoint(p));
    return added;
}

int Spline::ControlPointCount() const { return GetTransform().ChildCount(); }

Transform& Spline::ControlPoint(int index) const {
    if (index < 0 || index >= ControlPointCount()) throw ArgumentOutOfRangeException("index", "No control point " + std::to_string(index));
    return *GetTransform().GetChild(index);
}

// Compares the cached points and matrix with the current ones and rebuilds only on a difference,
// so callers never have to announce an edit. A NaN coordinate is unequal to itself, so while one
// is present every call rebuilds and raises the version.
void Spline::Refresh() const {
    const Transform& self = GetTransform();
    const int count = self.ChildCount();
    glm::mat4 localToWorld = self.LocalToWorldMatrix();
    bool same = _cache.Version != 0 && static_cast<int>(_cache.Points.size()) == count && localToWorld == _cache.LocalToWorld;
    for (int i = 0; same && i < count; ++i) same = self.GetChild(i)->LocalPosition() == _cache.Points[static_cast<size_t>(i)];
    if (same) return;

    _cache.Points.resize(static_cast<size_t>(count));
    // Fewer than two points or a non-finite one leaves both length tables empty, so Validate must
    // pass before anything reads their last entry.
    _cache.Valid = count >= 2;
    for (int i = 0; i < count; ++i) {
        _cache.Points[static_cast<size_t>(i)] = self.GetChild(i)->LocalPosition();
        if (!Finite(_cache.Points[static_cast<size_t>(i)])) _cache.Valid = false;
    }
    _cache.LocalToWorld = localToWorld;
    ++_cache.Version;
    _cache.SampleLength.clear();
    _cache.WorldSampleLength.clear();
    if (!_cache.Valid) return;
    const int spans = count - 1;
    _cache.SampleLength.reserve(static_cast<size_t>(spans * SamplesPerSpan + 1));
    _cache.WorldSampleLength.reserve(static_cast<size_t>(spans * SamplesPerSpan + 1));
    glm::vec3 previous = _cache.Points.front();
    glm::vec3 previousWorld = glm::vec3(localToWorld * glm::vec4(previous, 1.0f));
    float length = 0.0f, worldLength = 0.0f;
    _cache.SampleLength.push_back(0.0f);
    _cache.WorldSampleLength.push_back(0.0f);
    for (int span = 0; span < spans; ++span) {
        // Starts at 1 because a span's start is already in the table as the end of the one before,
        // or as the leading 0. Entry i * SamplesPerSpan is therefore the length at control point
        // i.
        for (int s = 1; s <= SamplesPerSpan; ++s) {
            glm::vec3 p = CurvePoint(span, static_cast<float>(s) / SamplesPerSpan);
            glm::vec3 world = glm::vec3(localToWorld * glm::vec4(p, 1.0f));
            // Lengths are sums of straight chords between samples, an approximation of the curve's
            // true length.
            length += glm::distance(p, previous);
            worldLength += glm::distance(world, previousWorld);
            _cache.SampleLength.push_back(length);
            _cache.WorldSampleLength.push_back(worldLength);
            previous = p;
            previousWorld = world;
        }
    }
}

void Spline::Validate() const {
    Refresh();
    if (static_cast<int>(_cache.Points.size()) < 2)
        throw InvalidOperationException("The spline '" + Name() + "' needs at least two control points, it has " +
                                        std::to_string(_cache.Points.size()));
    if (!_cache.Valid) throw ArgumentException("A control point of the spline '" + Name() + "' is not finite", "controlPoints");
}

// Refreshes first, so a caller comparing this with a number it kept sees edits made since.
unsigned long long Spline::Version() const {
    Refresh();
    return _cache.Version;
}

// A uniform Catmull-Rom curve: u = 0 gives the span's first point and u = 1 its second. Reads the
// cached points directly, so the cache must be current and span must have a point after it.
glm::vec3 Spline::CurvePoint(int span, float u) const {
    const auto& p = _cache.Points;
    const int n = static_cast<int>(p.size());
    glm::vec3 p1 = p[static_cast<size_t>(span)], p2 = p[static_cast<size_t>(span + 1)];
    glm::vec3 p0 = span > 0 ? p[static_cast<size_t>(span - 1)] : 2.0f * p1 - p2;
    glm::vec3 p3 = span + 2 < n ? p[static_cast<size_t>(span + 2)] : 2.0f * p2 - p1;
    float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

// The derivative of CurvePoint by u, not of unit length. The mirrored end points must be formed
// the same way in both, or tangents would not fit the curve.
glm::vec3 Spline::CurveDerivative(int span, float u) const {
    const auto& p = _cache.Points;
    const int n = static_cast<int>(p.size());
    glm::vec3 p1 = p[static_cast<size_t>(span)], p2 = p[static_cast<size_t>(span + 1)];
    glm::vec3 p0 = span > 0 ? p[static_cast<size_t>(span - 1)] : 2.0f * p1 - p2;
    glm::vec3 p3 = span + 2 < n ? p[static_cast<size_t>(span + 2)] : 2.0f * p2 - p1;
    return 0.5f * ((-p0 + p2) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u + 3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u * u);
}

SplineSample Spline::SampleAtLength(float target) const {
    const auto& lengths = _cache.SampleLength;
    const float total = lengths.back();
    target = std::clamp(target, 0.0f, total);
    // The sample interval holding the target, then the curve parameter inside it.
    auto upper = std::lower_bound(lengths.begin() + 1, lengths.end(), target);
    if (upper == lengths.end()) upper = lengths.end() - 1;
    const int sample = static_cast<int>(upper - lengths.begin()) - 1;
    const float a = lengths[static_cast<size_t>(sample)], b = *upper;
    // Coinciding samples give an interval of no length; its start is taken instead of dividing by
    // zero.
    const float within = b > a ? (target - a) / (b - a) : 0.0f;
    const int span = std::min(sample / SamplesPerSpan, static_cast<int>(_cache.Points.size()) - 2);
    // Sample SamplesPerSpan + 2 lies in span 1, with u = (2 + within) / SamplesPerSpan.
    const float u = (static_cast<float>(sample - span * SamplesPerSpan) + within) / SamplesPerSpan;

    SplineSample result;
    result.Position = CurvePoint(span, u);
    glm::vec3 tangent = CurveDerivative(span, u);
    // Compares the squared length, so the limit is a length of 1e-6; the negated form catches NaN
    // as well.
    if (!(glm::dot(tangent, tangent) > 1e-12f)) {
        // A span of no length (points on top of each other): the chord of the nearest span
        // that has one, else forward.
        tangent = glm::vec3(0.0f);
        const auto& pts = _cache.Points;
        // Searches outwards: from span 2 it tries chords 2, 3, 1, 4, 0. The break leaves only the
        // inner loop, and the outer condition then ends the search.
        for (int d = 0; d < static_cast<int>(pts.size()) && glm::dot(tangent, tangent) <= 1e-12f; ++d) {
            for (int s : {span + d, span - d}) {
                if (s < 0 || s + 1 >= static_cast<int>(pts.size())) continue;
                tangent = pts[static_cast<size_t>(s + 1)] - pts[static_cast<size_t>(s)];
                if (glm::dot(tangent, tangent) > 1e-12f) break;
            }
        }
        if (glm::dot(tangent, tangent) <= 1e-12f) tangent = {0.0f, 0.0f, 1.0f};
    }
    result.Tangent = glm::normalize(tangent);
    result.Rotation = RotationAlong(result.Tangent, {0.0f, 1.0f, 0.0f});
    return result;
}

SplineSample Spline::EvaluateLocal(float t) const {
    Validate();
    if (!std::isfinite(t)) throw ArgumentException("A relative position on a spline must be finite", "t");
    // Scaling by length rather than by span keeps equal steps of t equally long in local space,
    // however unevenly the points are spaced.
    return SampleAtLength(std::clamp(t, 0.0f, 1.0f) * _cache.SampleLength.back());
}

SplineSample Spline::Evaluate(float t) const {
    SplineSample local = EvaluateLocal(t);
    const Transform& self = GetTransform();
    SplineSample world;
    world.Position = self.TransformPoint(local.Position);
    glm::vec3 tangent = self.TransformDirection(local.Tangent);
    // A transform can collapse the tangent to zero, which could not be normalized; the local
    // tangent is used then.
    world.Tangent = glm::dot(tangent, tangent) > 0.0f ? glm::normalize(tangent) : local.Tangent;
    // Rebuilt around the spline's own up axis, so a follower rolls with the spline object.
    world.Rotation = RotationAlong(world.Tangent, self.Up());
    return world;
}

float Spline::LocalLength() const {
    Validate();
    return _cache.SampleLength.back();
}

float Spline::Length() const {
    Validate();
    // Measured after the local-to-world matrix, so it includes the transform's scale, unlike
    // LocalLength.
    return _cache.WorldSampleLength.back();
}

// Only stores the position; the transform moves at the next ApplyPose.
void SplineFollower::SetPosition(float relative) {
    if (!std::isfinite(relative)) throw ArgumentException("A relative position on a spline must be finite", "relative");
    _position = std::clamp(relative, 0.0f, 1.0f);
}

void SplineFollower::ApplyPose() {
    auto* path = Path.Get();
    if (!path) return;
    try {
        SplineSample sample = path->Evaluate(_position);
        GetTransform().SetPosition(sample.Position);
        if (FollowRotation) GetTransform().SetRotation(sample.Rotation);
        // Cleared on success, so a lasting failure is logged once and a later one is logged again.
        _reported = false;
    } catch (const Exception& error) {
        if (!_reported) EngineLog::Warning("SplineFollower on '" + Name() + "' cannot ride its spline: " + error.what());
        _reported = true;
    }
}

void SplineFollower::Update() {
    if (!Path.Get()) return;
    float step = Speed * Time::DeltaTime();
    // A step that is not finite leaves the position as it was, but the pose is still applied, so
    // the follower keeps up with a spline that moves.
    if (std::isfinite(step)) {
        float next = _position + step;
        // Wraps both ways: 1.25 becomes 0.25 and -0.25 becomes 0.75, while exactly 1 returns to 0.
        // Without Loop the clamp holds the follower at the end it reached.
        if (Loop) next -= std::floor(next);
        _position = std::clamp(next, 0.0f, 1.0f);
    }
    ApplyPose();
}

} // namespace Engine::Splines
