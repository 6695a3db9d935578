/*
 * Runs a round of the drink game from recipe to finished glass. ProgressLogic walks through a
 * recipe's steps and has IngredientsLogic build and clear their ingredients. A pouring liquid
 * calls TralvekMixLogic, which stacks rings into the lists of MeshHolderLogic and sets Dirty, and
 * the holder uploads them to the mesh on its next frame task. On each render TralvekMixLogic also
 * sends one push to StableFluidLogic and puts the resulting texture on the drink. StableFluidLogic
 * must therefore be initialized before the first render and outlive that subscription.
 */
#include "games/Tralvek/Logic/Logic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "engine/tasks/Scheduler.h"
#include "games/Tralvek/Logic/Ingredients.h"

namespace Games::Tralvek::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Core::Runtime::EngineTools::Aggregators::FramePhase;
using Engine::Tasks::Task;

// ---- MeshHolderLogic -------------------------------------------------------------------------

MeshHolderLogic::MeshHolderLogic() { DependencyScope::Game().Inject(*this); }

void MeshHolderLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::TralvekSceneProvider>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

void MeshHolderLogic::Initialize() {
    auto& filter = Engine::Deref(_sceneProvider->MeshFilterTralvek(), "The scene has no MeshFilterTralvek");
    _mesh = std::make_shared<Engine::Render::Mesh>("TralvekMesh");
    // The filter and this class share one mesh object, which FinalizeMesh refills in place, so the
    // filter is set just once.
    filter.SetMesh(_mesh);
    _taskAggregator->LaunchEachFrame([this] { FinalizeMesh(); }, false, 1, FramePhase::BeforeLate);
}

void MeshHolderLogic::Terminate() { _taskAggregator->Terminate(); }

void MeshHolderLogic::FinalizeMesh() {
    // However many rings one frame adds, they cost a single upload, and frames without a new ring
    // cost none.
    if (!Dirty) return;
    Dirty = false;
    // The old contents go first; then vertices come before the triangles that index them, and
    // normals before the tangents, which are computed from normals and texture coordinates.
    _mesh->Clear();
    _mesh->SetVertices(Vertices);
    _mesh->SetTriangles(Triangles);
    _mesh->SetUvs(Uvs);
    _mesh->RecalculateNormals();
    _mesh->RecalculateTangents();
}

// ---- StableFluidLogic ------------------------------------------------------------------------

namespace StableFluid {

StableFluidLogic::StableFluidLogic() { DependencyScope::Game().Inject(*this); }

void StableFluidLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::TralvekSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

std::shared_ptr<Engine::Fluids::RenderTexture> StableFluidLogic::AllocateBuffer(int componentCount, int width, int height) {
    // There is no three-channel form here: a count of 3, like any other than 1 or 2, gets four
    // channels.
    const int channels = componentCount == 1 ? 1 : componentCount == 2 ? 2 : 4;
    auto texture = std::make_shared<Engine::Fluids::RenderTexture>(width, height, channels);
    // Set before Create, because random write access is part of how the texture is created;
    // compute programs need it to write into the texture.
    texture->EnableRandomWrite = true;
    texture->Create();
    return texture;
}

void StableFluidLogic::Initialize() {
    auto compute = _sceneProvider->ComputeShaderStableFluid();
    auto shader = _sceneProvider->ShaderStableFluid();
    auto blit = _sceneProvider->MaterialSimpleColor();
    auto restore = _sceneProvider->MaterialRestore();
    // All four are checked before the solver exists, so a failure leaves it unset and
    // CalculateFluid goes on reporting that it is not initialized.
    if (!compute || !shader || !blit || !restore)
        throw Engine::InvalidOperationException("The Tralvek scene lacks the stirring programs or their materials");
    _solver = std::make_unique<Engine::Fluids::StableFluidsSolver>();
    _solver->Shader = std::move(compute);
    _solver->ShaderSheet = std::make_shared<Engine::Fluids::BlitMaterial>(std::move(shader));
    _solver->MaterialBlit = std::move(blit);
    _solver->MaterialRestore = std::move(restore);
    // Sizes come from the solver so that the textures match the grids it works on.
    const int resolution = _solver->Resolution(), size = _solver->ColorSize();
    _solver->V1 = AllocateBuffer(2, resolution, resolution);
    _solver->V2 = AllocateBuffer(2, resolution, resolution);
    _solver->V3 = AllocateBuffer(2, resolution, resolution);
    _solver->P1 = AllocateBuffer(1, resolution, resolution);
    _solver->P2 = AllocateBuffer(1, resolution, resolution);
    _solver->ColorRT1 = AllocateBuffer(4, size, size);
    _solver->ColorRT2 = AllocateBuffer(4, size, size);
    _solver->NoMixRT = AllocateBuffer(4, size, size);
    _solver->RestoreRT = AllocateBuffer(4, size, size);
}

void StableFluidLogic::Terminate() {
    // After this CalculateFluid throws, so the mix logic has to drop its render subscription
    // first.
    _solver.reset();
    _lastCommands.clear();
}

// Advances the fluid by one step and returns the texture to show. The call is needed even with a
// zero push, since the liquid goes on moving between pushes.
std::shared_ptr<Engine::Fluids::RenderTexture> StableFluidLogic::CalculateFluid(Engine::Fluids::RenderContext& context, glm::vec2 forceOrigin,
                                                                               glm::vec2 forceVector, Engine::Color color, float fill) {
    auto& solver = Engine::Deref(_solver.get(), "StableFluidLogic is not initialized");
    const auto& mix = _defs->Game.StamFluidStableMix;
    Engine::Fluids::StableFluidsSolver::StepInput input;
    input.Time = Engine::Time::TimeSinceStart();
    input.DeltaTime = Engine::Time::DeltaTime();
    input.Viscosity = mix.Viscosity;
    input.ForceExponent = mix.ForceExponent;
    input.OriginX = forceOrigin.x;
    input.OriginY = forceOrigin.y;
    input.VectorX = forceVector.x;
    input.VectorY = forceVector.y;
    input.DrinkColor = color;
    input.Fill = fill;
    auto buffer = Engine::Fluids::CommandBufferPool::Get();
    solver.RecordStep(*buffer, input);
    context.ExecuteCommandBuffer(*buffer);
    // Copied before the release, after which the pool may hand the buffer to someone else.
    if (_keepCommands) _lastCommands = buffer->Commands();
    Engine::Fluids::CommandBufferPool::Release(std::move(buffer));
    // Swapped before the return, so the caller gets the texture that is in front after this step.
    // It may be a different object from the previous one, so the caller must set it anew each
    // time.
    solver.SwapColor();
    return solver.ColorRT1;
}

} // namespace StableFluid

// ---- TralvekMixLogic -------------------------------------------------------------------------

TralvekMixLogic::TralvekMixLogic() { DependencyScope::Game().Inject(*this); }

void TralvekMixLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::TralvekSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _meshHolderLogic = injector.Resolve<MeshHolderLogic>();
    _stableFluidLogic = injector.Resolve<StableFluid::StableFluidLogic>();
}

void TralvekMixLogic::Initialize() {
    // The object and method pair identifies the subscription; Terminate has to pass the same pair
    // to remove it.
    Engine::Fluids::RenderPipeline::AddBeginContextRendering({this, &TralvekMixLogic::HandleRender});
    _subscribed = true;
    // Starts at a full interval, so the first random push comes after that time and not on the
    // first render.
    _timer = static_cast<float>(Definitions::Seconds(_defs->Game.StamFluidStableMix.Interval));
    // A copy taken once: ring heights and radii stay the same while the drink grows, even if the
    // definitions change.
    _tralvekMeshDef = _defs->Game.TralvekMesh;
}

void TralvekMixLogic::Terminate() {
    // The flag makes a second Terminate, or one without Initialize, do nothing.
    if (_subscribed) Engine::Fluids::RenderPipeline::RemoveBeginContextRendering({this, &TralvekMixLogic::HandleRender});
    _subscribed = false;
}

// With 11 radii there are 10 gaps, so 5 rings give 5 / 10 = 0.5. Validate demands two radii, which
// keeps the divisor above 0.
float TralvekMixLogic::Fill() const {
    const auto count = static_cast<float>(_tralvekMeshDef.Radiuses.size());
    return static_cast<float>(_level) / (count - 1.0f);
}

// Adds poured height and builds the rings it has reached; what falls short of the next ring stays
// in _levelY for later calls. With rings 0.1 apart, a first 0.05 builds ring 0 at height 0, and a
// further 0.2 makes 0.25 and builds rings 1 and 2 in one call. Height poured into a full glass
// builds nothing.
void TralvekMixLogic::BuildNextCircles(Engine::Color color, float toFill) {
    _levelY += toFill;
    while (_levelY > _tralvekMeshDef.FillPerCircle * static_cast<float>(_level) && !IsMaxLevel) BuildStableCircle(color);
}

void TralvekMixLogic::BuildStableCircle(Engine::Color color) {
    // The first ring has nothing to blend with and takes the poured colour as it is.
    if (_level == 0) {
        _color = color;
    } else {
        // Blending goes by ring and not by time, so a slow pour and a fast one of equal height
        // give the same colour. With 0.25, a channel going from 0 toward 1 becomes 0.25 after one
        // ring and 0.4375 after two.
        const float t = std::clamp(_tralvekMeshDef.MixPower, 0.0f, 1.0f);
        _color = Engine::Color(_color.r + (color.r - _color.r) * t, _color.g + (color.g - _color.g) * t,
                               _color.b + (color.b - _color.b) * t, _color.a + (color.a - _color.a) * t);
    }
    BuildCircle(_tralvekMeshDef.Radiuses[static_cast<std::size_t>(_level)], _tralvekMeshDef.FillPerCircle * static_cast<float>(_level));
    // Raised after BuildCircle, which reads _level as the number of the ring being built.
    _level += 1;
    // Once set, this stops the loop in BuildNextCircles, so Radiuses is not read past its end; it
    // also stops the pouring coroutine and ends the recipe's first step.
    if (_level >= static_cast<std::int32_t>(_tralvekMeshDef.Radiuses.size())) IsMaxLevel = true;
}

// Appends one ring of n rim vertices and a centre, joins it to the ring below and closes it with a
// cap. With 4 points each ring takes 5 vertices, so ring 1 has its rim at 5 to 8 and its centre at
// 9. The index sums below depend on this fixed layout and on nothing else adding vertices in
// between.
void TralvekMixLogic::BuildCircle(float radius, float y) {
    auto& mesh = *_meshHolderLogic;
    const int n = _tralvekMeshDef.Points;
    const int s = static_cast<int>(mesh.Vertices.size());
    // The next rim point, wrapping from the last to the first so that the wall closes.
    auto j = [n](int i) { return i + 1 == n ? 0 : i + 1; };
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * Tau / static_cast<float>(n);
        mesh.Vertices.emplace_back(std::sin(a) * radius, y, std::cos(a) * radius);
    }
    mesh.Vertices.emplace_back(0.0f, y, 0.0f);
    const int c = s + n;
    // The top cap of the ring below goes; ring 1 keeps the cap of ring 0 inside the mesh.
    if (_level >= 3) mesh.Triangles.resize(mesh.Triangles.size() - static_cast<std::size_t>(3 * n));
    if (_level > 0) {
        // First rim index of the ring below, one full ring of n + 1 vertices back.
        const int p = s - n - 1;
        for (int i = 0; i < n; ++i) {
            // Two triangles make one wall piece. For ring 1 with 4 points, the closing piece at i
            // = 3 is (3, 0, 8) and (0, 5, 8).
            mesh.Triangles.insert(mesh.Triangles.end(), {p + i, p + j(i), s + i});
            mesh.Triangles.insert(mesh.Triangles.end(), {p + j(i), s + j(i), s + i});
        }
    }
    for (int i = 0; i < n; ++i) {
        // Ring 0 is the bottom, so its cap is wound the other way round and faces down, while the
        // later caps face up.
        if (_level == 0) mesh.Triangles.insert(mesh.Triangles.end(), {c, s + j(i), s + i});
        else mesh.Triangles.insert(mesh.Triangles.end(), {c, s + i, s + j(i)});
    }
    // Runs from 0 at ring 0 to 1 at the last ring: with 11 radii, ring 10 gives 10 / 10.
    const float d = static_cast<float>(_level) / static_cast<float>(_tralvekMeshDef.Radiuses.size() - 1);
    // One pair per vertex, in the order the vertices were added, so both lists keep the same
    // length. With 5 points the rim runs 1, 0.75, 0.5, 0.25, 0; the divisor n - 1 is why Validate
    // demands two points.
    for (int i = 0; i < n; ++i) mesh.Uvs.emplace_back(1.0f - static_cast<float>(i) / static_cast<float>(n - 1), d);
    // The centre's own pair, which keeps the list level with the n + 1 vertices of the ring.
    mesh.Uvs.push_back(_level == 0 ? glm::vec2(0.0f, 1.0f) : glm::vec2(1.0f, d));
    mesh.Dirty = true;
}

// Runs on each render the pipeline announces and steps the fluid every time, whether or not there
// is a push. A held secondary button pushes at the pointer; otherwise a random push comes whenever
// the timer runs out; in between the vector stays zero.
void TralvekMixLogic::HandleRender(Engine::Fluids::RenderContext& context, std::span<Engine::Render::Camera* const>) {
    const auto& mix = _defs->Game.StamFluidStableMix;
    // Counts down during manual stirring as well, so a random push may follow right after the
    // button is released.
    _timer -= Engine::Time::DeltaTime();
    const float fill = Fill();
    glm::vec2 origin{0.0f};
    glm::vec2 vector{0.0f};
    auto* world = Engine::World::TryCurrent();
    // With no current world the button counts as not held, and the random pushes go on.
    if (world && world->Touch().SecondaryButtonHeld()) {
        const glm::vec2 pointer = world->Touch().PointerPosition();
        const auto width = static_cast<float>(Engine::Platform::Screen::Width());
        const auto height = static_cast<float>(Engine::Platform::Screen::Height());
        // Maps the screen to -0.5..0.5 with the centre at 0: on a width of 1920, a pointer at 1440
        // gives (1440 - 960) / 1920 = 0.25.
        origin = {(pointer.x - width * 0.5f) / width, (pointer.y - height * 0.5f) / height};
        // The pointer sets the place alone; direction and strength are drawn afresh on each
        // render, which makes the push a jitter and not a drag.
        const glm::vec3 inside = Engine::Random::InsideUnitCircle();
        vector = glm::vec2(inside.x, inside.y) * MouseForce;
    } else if (_timer <= 0.0f) {
        origin.x = Engine::Random::Range(-0.5f, 0.5f);
        // Keeps the push between the bottom and the present fill: at 0.4 it falls between -0.5 and
        // -0.1.
        origin.y = Engine::Random::Range(0.0f, fill) - 0.5f;
        vector.x = Engine::Random::Range(-mix.ForceHorizontal, mix.ForceHorizontal);
        vector.y = -Engine::Random::Range(mix.ForceVerticalMin, mix.ForceVerticalMax);
        // Set to the full interval and not added to the remainder, so the time between pushes is
        // never shorter than the interval.
        _timer = static_cast<float>(Definitions::Seconds(mix.Interval));
    }
    _lastOrigin = origin;
    _lastVector = vector;
    _lastTexture = _stableFluidLogic->CalculateFluid(context, origin, vector, _color, fill);
    // Assigned on every render because the fluid's front texture changes with each step. Without a
    // renderer the fluid still advances.
    if (auto* renderer = _sceneProvider->MeshRendererTralvek()) renderer->GetMaterial().MainTexture = _lastTexture->DisplayTexture();
}

// ---- IngredientsLogic ------------------------------------------------------------------------

IngredientsLogic::IngredientsLogic() { DependencyScope::Game().Inject(*this); }

void IngredientsLogic::Inject(Engine::Di::Injector& injector) { _defs = injector.Resolve<Definitions::DefinitionsHolder>(); }

void IngredientsLogic::Terminate() { TerminateAll(); }

// Drops the ingredients at once, without waiting for InProgress. The usage flags stay, so
// IsAllIngredientsUsed goes on answering for the old step until the next one is built.
void IngredientsLogic::TerminateAll() {
    for (auto& ingredient : _ingredientLogic) ingredient->Terminate();
    _ingredientLogic.clear();
    _hasStep = false;
}

// Compares exact types, so a record derived from one of the four kinds is refused just like null.
// After a match the static_cast needs no check of its own.
std::shared_ptr<Ingredient::IngredientLogic> IngredientsLogic::Create(const std::shared_ptr<const Definitions::IngredientDef>& ingredientDef) {
    namespace D = Definitions::Ingredient;
    const auto* def = ingredientDef.get();
    if (def) {
        if (typeid(*def) == typeid(D::LiquidIngredientDef))
            return std::make_shared<Ingredient::LiquidIngredientLogic>(static_cast<const D::LiquidIngredientDef&>(*def));
        if (typeid(*def) == typeid(D::BulkProductIngredientDef))
            return std::make_shared<Ingredient::BulkProductIngredientLogic>(static_cast<const D::BulkProductIngredientDef&>(*def));
        if (typeid(*def) == typeid(D::CreamSplineIngredientDef))
            return std::make_shared<Ingredient::CreamSplineIngredientLogic>(static_cast<const D::CreamSplineIngredientDef&>(*def));
        if (typeid(*def) == typeid(D::AnimationIngredientDef))
            return std::make_shared<Ingredient::AnimationIngredientLogic>(static_cast<const D::AnimationIngredientDef&>(*def));
    }
    throw Engine::ArgumentOutOfRangeException("ingredientDef", "Not an ingredient kind the drink game knows");
}

Task IngredientsLogic::BuildIngredientsAsync(const Definitions::TralvekStepDef& stepDef, Token token) {
    // Copied before the first wait, because the coroutine holds just a reference to the argument,
    // which may be gone when it resumes.
    _stepDef = stepDef;
    // The old step has to finish first: this closes its ingredients and waits until none of them
    // is in progress.
    Task clean = CleanIngredientsAsync(token);
    co_await clean;
    // Collected apart and moved in when complete, so an unknown name throws without leaving a
    // half-built step. A name listed twice gets two separate objects.
    std::vector<std::shared_ptr<Ingredient::IngredientLogic>> built;
    for (const auto& name : _stepDef.Ingredients) {
        auto found = _defs->Ingredients.Ingredients.find(name);
        if (found == _defs->Ingredients.Ingredients.end())
            throw Engine::KeyNotFoundException("The given key '" + name + "' was not present in the dictionary.");
        built.push_back(Create(found->second));
    }
    _ingredientLogic = std::move(built);
    _ingredientUsage.assign(_ingredientLogic.size(), false);
    // Set last; until then Open and Close do nothing and SwitchIngredient throws.
    _hasStep = true;
}

// Ends a step gracefully: releases what is pressed, lets creams and animations finish, and then
// terminates the ingredients. With no step present it just resets the indices.
Task IngredientsLogic::CleanIngredientsAsync(Token token) {
    if (_hasStep) {
        const auto count = static_cast<std::int32_t>(_ingredientLogic.size());
        if (_ingredientIndex >= 0 && _ingredientIndex < count) _ingredientLogic[static_cast<std::size_t>(_ingredientIndex)]->Close();
        // A press still held on another basket's ingredient ends with its step too.
        if (_openedIndex >= 0 && _openedIndex < count && _openedIndex != _ingredientIndex)
            _ingredientLogic[static_cast<std::size_t>(_openedIndex)]->Close();
        auto anyInProgress = [this] {
            return std::ranges::any_of(_ingredientLogic, [](const auto& ingredient) { return ingredient->InProgress; });
        };
        while (anyInProgress()) {
            Engine::Tasks::Wait wait = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
            co_await wait;
        }
        // Comes after the wait because Terminate would cut a falling cream off in mid-air.
        TerminateAll();
    }
    _hasStep = false;
    // The next step starts with nothing chosen, so Open has no effect until SwitchIngredient is
    // called.
    _ingredientIndex = -1;
    _openedIndex = -1;
}

// Chooses an ingredient without releasing the one being poured; _openedIndex still points to that
// one, so the coming Close reaches it.
void IngredientsLogic::SwitchIngredient(std::int32_t index) {
    if (!_hasStep || index < 0 || index >= static_cast<std::int32_t>(_ingredientLogic.size()))
        throw Engine::ArgumentOutOfRangeException("index", "No ingredient " + std::to_string(index) + " in this step");
    _ingredientIndex = index;
    _ingredientLogic[static_cast<std::size_t>(index)]->Switch();
    // Raised after the ingredient's own Switch, so listeners find the choice already in effect.
    OnIngredientSwitched.Invoke(index);
}

void IngredientsLogic::Open() {
    if (_ingredientIndex < 0 || !_hasStep) return;
    _ingredientLogic[static_cast<std::size_t>(_ingredientIndex)]->Open();
    // A press counts as use straight away, however short it is; a step's end still waits for what
    // the press started.
    _ingredientUsage[static_cast<std::size_t>(_ingredientIndex)] = true;
    _openedIndex = _ingredientIndex;
}

void IngredientsLogic::Close() {
    // Prefers the ingredient that was pressed: after Open on 0 and a switch to 1, letting go
    // closes 0. Without an open press the chosen one is closed.
    const std::int32_t index = _openedIndex >= 0 ? _openedIndex : _ingredientIndex;
    // Cleared even when the next line returns, so an old press cannot be closed again later.
    _openedIndex = -1;
    if (index < 0 || !_hasStep) return;
    _ingredientLogic[static_cast<std::size_t>(index)]->Close();
}

bool IngredientsLogic::IsAllIngredientsUsed() const {
    // True for an empty list, so a step without ingredients counts as used up at once.
    return std::ranges::all_of(_ingredientUsage, [](bool used) { return used; });
}

// ---- ProgressLogic ---------------------------------------------------------------------------

ProgressLogic::ProgressLogic() { DependencyScope::Game().Inject(*this); }

void ProgressLogic::Inject(Engine::Di::Injector& injector) {
    _ingredientsLogic = injector.Resolve<IngredientsLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _tralvekMixLogic = injector.Resolve<TralvekMixLogic>();
}

void ProgressLogic::Terminate() { _taskAggregator->Terminate(); }

// Returns a reference into the shared definitions, which stays good as long as the recipe list
// itself is not changed.
const Definitions::TralvekDef& ProgressLogic::Recipe() const {
    const auto& recipes = _defs->Tralveks.Tralveks;
    if (Level < 0 || Level >= static_cast<std::int32_t>(recipes.size()))
        throw Engine::ArgumentOutOfRangeException("level", "No recipe " + std::to_string(Level));
    return recipes[static_cast<std::size_t>(Level)];
}

void ProgressLogic::SetLevel(std::int32_t level) {
    const auto count = static_cast<std::int32_t>(_defs->Tralveks.Tralveks.size());
    // Checked before Level is stored, so a refused number leaves the current level and its loop
    // untouched.
    if (level < 0 || level >= count) throw Engine::ArgumentOutOfRangeException("level", "No recipe " + std::to_string(level));
    Level = level;
    // Step is not set here, so the loop starts from the value it has now.
    _taskAggregator->LaunchTask([this](const Token& token) { return InfiniteProgressAsync(token); });
}

Task ProgressLogic::InfiniteProgressAsync(Token token) {
    const auto& recipe = Recipe();
    if (recipe.Steps.empty()) throw Engine::InvalidOperationException("Recipe " + std::to_string(Level) + " has no steps");
    // The first step has to be built before the loop tests it. No OnStepChanged is raised for it;
    // the event tells of later changes.
    Task first = _ingredientsLogic->BuildIngredientsAsync(recipe.Steps[static_cast<std::size_t>(Step)], token);
    co_await first;
    // Once the last step is reported the loop is done: a one-step recipe would otherwise pass
    // the second step's test on the first step's flags and report again.
    while (!_reportedLast) {
        // The first step ends with a full glass, whether or not all its liquids were used; the
        // second ends when each of its ingredients has been pressed once.
        const bool ends = (Step == 0 && _tralvekMixLogic->IsMaxLevel) || (Step == 1 && _ingredientsLogic->IsAllIngredientsUsed());
        if (ends) {
            Task move = MoveToNextStepAsync(token);
            co_await move;
            // Tests again without waiting a frame, since the move has changed both Step and the
            // usage flags.
            continue;
        }
        Engine::Tasks::Wait wait = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
        co_await wait;
    }
}

Task ProgressLogic::MoveToNextStepAsync(Token token) {
    // Raised first, so it names the step to build. In a recipe of two steps the first move gives 1
    // and builds it, and the second gives 2, which is past the end and counts as last.
    Step += 1;
    const auto& recipe = Recipe();
    const bool last = Step >= static_cast<std::int32_t>(recipe.Steps.size());
    if (!last) {
        Task build = _ingredientsLogic->BuildIngredientsAsync(recipe.Steps[static_cast<std::size_t>(Step)], token);
        co_await build;
    } else {
        // Waits for creams and animations still running, so the end of the recipe is not reported
        // while something is falling.
        Task clean = _ingredientsLogic->CleanIngredientsAsync(token);
        co_await clean;
        _reportedLast = true;
    }
    // Raised after the build or the clean-up, so listeners can already use the new ingredients.
    // When last is true, Step equals the number of steps and is no valid index.
    OnStepChanged.Invoke(Step, last);
}

} // namespace Games::Tralvek::Logic
