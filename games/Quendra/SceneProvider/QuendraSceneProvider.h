/*
 * Stands between the scene's objects and the game code. SetTemplateFields takes raw pointers and
 * stores them as tracked references; the getters turn these back into raw pointers at the moment
 * of the call. A result can therefore be null and is best fetched again rather than kept. Pivots
 * are held as scene objects and become transforms only on the way out.
 */
#pragma once
// What the module's scene hands the code: camera, start and finish of the conveyor, the bucket
// with its dip profile, the tap with its emitters and their shapes, the belt, the solver, the
// display stand and its places.
#include <utility>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/solver/ParticleEmitter.h"
#include "engine/solver/ParticleSolver.h"
#include "engine/tween/AnimationCurve.h"
#include "games/Quendra/Behaviours/Behaviours.h"

namespace Games::Quendra::SceneProvider {

class QuendraSceneProvider : public Engine::Component {
public:
    // Raw pointers carry no ownership here. A field left unset stays null, or empty for a list,
    // and its getter reports it that way.
    struct Fields {
        Engine::Render::Camera* Camera = nullptr;
        Engine::SceneObject* PivotStart = nullptr;
        Engine::SceneObject* PivotFinish = nullptr;
        Behaviours::PaintBucketBehaviour* BehaviourPaintBucket = nullptr;
        Engine::AnimationCurve CurvePaintBucketDipping;
        Engine::SceneObject* GoPaintTap = nullptr;
        Engine::SceneObject* GoConveyorLine = nullptr;
        Engine::Solver::ParticleSolver* ParticleSolver = nullptr;
        std::vector<Engine::Solver::ParticleEmitter*> FluidEmitters;
        std::vector<Engine::Solver::EmitterShape*> FluidEmitterShapes;
        Engine::SceneObject* GoFinalPostament = nullptr;
        std::vector<Engine::SceneObject*> PivotsFinalPostament;
    };

    // Has to run before the getters return anything useful; it overwrites every stored field,
    // including those left at their defaults.
    void SetTemplateFields(const Fields& fields);

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    // Null once destroyed.
    Engine::Transform* PivotStart() const { return TransformOf(_pivotStart); }
    Engine::Transform* PivotFinish() const { return TransformOf(_pivotFinish); }
    Behaviours::PaintBucketBehaviour* BehaviourPaintBucket() const { return _behaviourPaintBucket.Get(); }
    // Refers to the provider's own copy, so it is valid only as long as the provider and changes
    // with the next SetTemplateFields.
    const Engine::AnimationCurve& CurvePaintBucketDipping() const { return _curvePaintBucketDipping; }
    Engine::SceneObject* GoPaintTap() const { return _goPaintTap.Get(); }
    Engine::SceneObject* GoConveyorLine() const { return _goConveyorLine.Get(); }
    Engine::Solver::ParticleSolver* ParticleSolver() const { return _particleSolver.Get(); }
    // In scene order; a destroyed one reads as null.
    std::vector<Engine::Solver::ParticleEmitter*> FluidEmitters() const;
    // Pairs with FluidEmitters by index: the colour panel recolours shape i for emitter i, so both
    // lists must be filled in the same order. The lengths may differ.
    std::vector<Engine::Solver::EmitterShape*> FluidEmitterShapes() const;
    Engine::SceneObject* GoFinalPostament() const { return _goFinalPostament.Get(); }
    // Entry i stays place i even when an earlier place was destroyed and reads as null.
    std::vector<Engine::Transform*> PivotsFinalPostament() const;

private:
    // The test comes first because a destroyed object has no transform whose address could be
    // taken.
    static Engine::Transform* TransformOf(const Engine::Ref<Engine::SceneObject>& object) {
        return object ? &object.Get()->GetTransform() : nullptr;
    }

    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Engine::SceneObject> _pivotStart;
    Engine::Ref<Engine::SceneObject> _pivotFinish;
    Engine::Ref<Behaviours::PaintBucketBehaviour> _behaviourPaintBucket;
    // Held by value, unlike the scene objects around it, so it does not depend on the lifetime of
    // whatever supplied it.
    Engine::AnimationCurve _curvePaintBucketDipping;
    Engine::Ref<Engine::SceneObject> _goPaintTap;
    Engine::Ref<Engine::SceneObject> _goConveyorLine;
    Engine::Ref<Engine::Solver::ParticleSolver> _particleSolver;
    std::vector<Engine::Ref<Engine::Solver::ParticleEmitter>> _fluidEmitters;
    std::vector<Engine::Ref<Engine::Solver::EmitterShape>> _fluidEmitterShapes;
    Engine::Ref<Engine::SceneObject> _goFinalPostament;
    std::vector<Engine::Ref<Engine::SceneObject>> _pivotsFinalPostament;
};

} // namespace Games::Quendra::SceneProvider

GAMEHOST_TYPE_NAME(Games::Quendra::SceneProvider::QuendraSceneProvider, "Games.Quendra.SceneProvider.QuendraSceneProvider", "Quendra");
