/*
 * Fills the provider from the template's raw pointers and builds the list results, copying the
 * tracked references into fresh vectors of raw pointers on each call.
 */
#include "games/Quendra/SceneProvider/QuendraSceneProvider.h"

namespace Games::Quendra::SceneProvider {

// The lists are assigned, not appended to, so a second call leaves nothing of the first.
void QuendraSceneProvider::SetTemplateFields(const Fields& fields) {
    _camera = fields.Camera;
    _pivotStart = fields.PivotStart;
    _pivotFinish = fields.PivotFinish;
    _behaviourPaintBucket = fields.BehaviourPaintBucket;
    _curvePaintBucketDipping = fields.CurvePaintBucketDipping;
    _goPaintTap = fields.GoPaintTap;
    _goConveyorLine = fields.GoConveyorLine;
    _particleSolver = fields.ParticleSolver;
    _fluidEmitters.assign(fields.FluidEmitters.begin(), fields.FluidEmitters.end());
    _fluidEmitterShapes.assign(fields.FluidEmitterShapes.begin(), fields.FluidEmitterShapes.end());
    _goFinalPostament = fields.GoFinalPostament;
    _pivotsFinalPostament.assign(fields.PivotsFinalPostament.begin(), fields.PivotsFinalPostament.end());
}

std::vector<Engine::Solver::ParticleEmitter*> QuendraSceneProvider::FluidEmitters() const {
    std::vector<Engine::Solver::ParticleEmitter*> emitters;
    // A destroyed emitter is kept as null so that later indices do not shift: with the second of
    // three gone the result is first, null, third, and shape 2 still pairs with emitter 2.
    for (const auto& emitter : _fluidEmitters) emitters.push_back(emitter.Get());
    return emitters;
}

std::vector<Engine::Solver::EmitterShape*> QuendraSceneProvider::FluidEmitterShapes() const {
    std::vector<Engine::Solver::EmitterShape*> shapes;
    for (const auto& shape : _fluidEmitterShapes) shapes.push_back(shape.Get());
    return shapes;
}

std::vector<Engine::Transform*> QuendraSceneProvider::PivotsFinalPostament() const {
    std::vector<Engine::Transform*> pivots;
    for (const auto& pivot : _pivotsFinalPostament) pivots.push_back(TransformOf(pivot));
    return pivots;
}

} // namespace Games::Quendra::SceneProvider
