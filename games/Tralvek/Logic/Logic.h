#pragma once
// The drink game's managers: the glass's fill mesh (MeshHolderLogic) and the rings poured into
// it with the drink's colour (TralvekMixLogic), the stirring solver behind its texture
// (StableFluidLogic), the ingredients of the current step (IngredientsLogic, with one logic per
// ingredient, Ingredients.h) and the recipe's step loop (ProgressLogic).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/assets/AssetTypes.h"
#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/fluids/Compute.h"
#include "engine/fluids/StableFluids.h"
#include "engine/render/Mesh.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Tralvek/TralvekTraits.h"

namespace Games::Tralvek::Logic {

using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Token = Engine::Tasks::CancellationToken;
using Initializable = Core::Runtime::Initializables::IInitializable;

// ---- the glass's mesh ------------------------------------------------------------------------

class MeshHolderLogic : public Initializable {
public:
    MeshHolderLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~MeshHolderLogic() = default;

    // A new empty mesh for the glass's filter; the upload runs every frame before the late
    // updates, so rings built in a frame show in that frame.
    void Initialize() override;
    void Terminate() override;
    void FinalizeMesh();

    std::vector<glm::vec3> Vertices;
    std::vector<std::int32_t> Triangles;
    std::vector<glm::vec2> Uvs;
    bool Dirty = false;

    const std::shared_ptr<Engine::Render::Mesh>& Mesh() const { return _mesh; }

private:
    std::shared_ptr<SceneProvider::TralvekSceneProvider> _sceneProvider;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Engine::Render::Mesh> _mesh;
};

// ---- the stirring ----------------------------------------------------------------------------

namespace StableFluid {

struct Kernels {
    static constexpr int Advect = Engine::Fluids::StableFluidsKernels::Advect;
    static constexpr int Force = Engine::Fluids::StableFluidsKernels::Force;
    static constexpr int PSetup = Engine::Fluids::StableFluidsKernels::PSetup;
    static constexpr int PFinish = Engine::Fluids::StableFluidsKernels::PFinish;
    static constexpr int Jacobi1 = Engine::Fluids::StableFluidsKernels::Jacobi1;
    static constexpr int Jacobi2 = Engine::Fluids::StableFluidsKernels::Jacobi2;
};

// One step of the solver a render: the velocity in V1 and the colour in the current colour
// buffer carry over. The grids take the engine's sizes (the full ones unless a test or a
// headless run scaled them down).
class StableFluidLogic : public Initializable {
public:
    static constexpr int Resolution = Engine::Fluids::StableFluidsSizes::FullResolution;
    static constexpr int Width = Engine::Fluids::StableFluidsSizes::FullColorSize;
    static constexpr int Height = Engine::Fluids::StableFluidsSizes::FullColorSize;
    static constexpr int ThreadCountX = Resolution / 8;
    static constexpr int ThreadCountY = Resolution / 8;

    StableFluidLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~StableFluidLogic() = default;

    // Takes the scene's programs and copies of its materials and allocates every buffer; a scene
    // without the programs fails with InvalidOperationException.
    void Initialize() override;
    void Terminate() override;

    // Records one step in a pooled command buffer, runs it in the context and returns the new
    // current colour buffer.
    std::shared_ptr<Engine::Fluids::RenderTexture> CalculateFluid(Engine::Fluids::RenderContext& context, glm::vec2 forceOrigin,
                                                                  glm::vec2 forceVector, Engine::Color color, float fill);

    static std::shared_ptr<Engine::Fluids::RenderTexture> AllocateBuffer(int componentCount, int width, int height);

    // The solver's buffers and programs, while initialized.
    Engine::Fluids::StableFluidsSolver* Solver() const { return _solver.get(); }
    // The last step's recorded work, for a look at what ran.
    const std::vector<Engine::Fluids::CommandBuffer::Command>& LastCommands() const { return _lastCommands; }

private:
    std::shared_ptr<SceneProvider::TralvekSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::unique_ptr<Engine::Fluids::StableFluidsSolver> _solver;
    std::vector<Engine::Fluids::CommandBuffer::Command> _lastCommands;
    bool _keepCommands = false;

public:
    // Tests switch this on to read LastCommands.
    void KeepCommands(bool keep) { _keepCommands = keep; }
};

} // namespace StableFluid

// ---- rings and colour ------------------------------------------------------------------------

class TralvekMixLogic : public Initializable {
public:
    static constexpr float Tau = 6.2831855f;
    static constexpr float MouseForce = 7.5f;

    TralvekMixLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~TralvekMixLogic() = default;

    void Initialize() override;
    void Terminate() override;

    // Poured liquid of a frame: rings are built while the poured height passes the next ring's.
    void BuildNextCircles(Engine::Color color, float toFill);
    // The begin-of-frame callback: this frame's stirring force and one solver step.
    void HandleRender(Engine::Fluids::RenderContext& context, std::span<Engine::Render::Camera* const> cameras);

    bool IsMaxLevel = false;
    std::int32_t Level() const { return _level; }
    float LevelY() const { return _levelY; }
    Engine::Color Color() const { return _color; }
    float Timer() const { return _timer; }
    float Fill() const;
    // The force of the last step.
    glm::vec2 LastForceOrigin() const { return _lastOrigin; }
    glm::vec2 LastForceVector() const { return _lastVector; }
    const std::shared_ptr<Engine::Fluids::RenderTexture>& LastTexture() const { return _lastTexture; }

private:
    void BuildStableCircle(Engine::Color color);
    void BuildCircle(float radius, float y);

    std::shared_ptr<SceneProvider::TralvekSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<MeshHolderLogic> _meshHolderLogic;
    std::shared_ptr<StableFluid::StableFluidLogic> _stableFluidLogic;
    float _timer = 0.0f;
    std::int32_t _level = 0;
    float _levelY = 0.0f;
    Engine::Color _color{0.0f, 0.0f, 0.0f, 0.0f};
    Definitions::TralvekMeshDef _tralvekMeshDef;
    glm::vec2 _lastOrigin{0.0f};
    glm::vec2 _lastVector{0.0f};
    std::shared_ptr<Engine::Fluids::RenderTexture> _lastTexture;
    bool _subscribed = false;
};

// ---- steps -----------------------------------------------------------------------------------

namespace Ingredient {
class IngredientLogic;
}

class IngredientsLogic : public Initializable {
public:
    IngredientsLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~IngredientsLogic() = default;

    void Initialize() override {}
    void Terminate() override;

    Engine::Tasks::Task BuildIngredientsAsync(const Definitions::TralvekStepDef& stepDef, Token token);
    Engine::Tasks::Task CleanIngredientsAsync(Token token);

    void SwitchIngredient(std::int32_t index);
    // The selected ingredient, if any, opens and counts as used.
    void Open();
    // Closes what the last press opened (the selected ingredient when none).
    void Close();
    bool IsAllIngredientsUsed() const;

    // Raised with the index of a newly selected ingredient.
    Core::Runtime::Events::GameEvent<std::int32_t> OnIngredientSwitched;

    std::int32_t IngredientIndex() const { return _ingredientIndex; }
    bool HasStep() const { return _hasStep; }
    const std::vector<std::shared_ptr<Ingredient::IngredientLogic>>& Ingredients() const { return _ingredientLogic; }
    const std::vector<bool>& Usage() const { return _ingredientUsage; }

    // The logic of a record by its exact kind; any other kind fails with
    // ArgumentOutOfRangeException for "ingredientDef".
    static std::shared_ptr<Ingredient::IngredientLogic> Create(const std::shared_ptr<const Definitions::IngredientDef>& ingredientDef);

private:
    void TerminateAll();

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    Definitions::TralvekStepDef _stepDef;
    std::vector<std::shared_ptr<Ingredient::IngredientLogic>> _ingredientLogic;
    bool _hasStep = false;
    std::vector<bool> _ingredientUsage;
    std::int32_t _ingredientIndex = -1;
    // The ingredient the press opened: the release closes it, even after a basket switch.
    std::int32_t _openedIndex = -1;
};

class ProgressLogic : public Initializable {
public:
    ProgressLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~ProgressLogic() = default;

    void Initialize() override {}
    void Terminate() override;

    // Chooses the recipe and starts the step loop at the next frame phase. A recipe number
    // outside the list fails with ArgumentOutOfRangeException.
    void SetLevel(std::int32_t level);

    std::int32_t Level = 0;
    std::int32_t Step = 0;
    // (new step, whether it lies past the last one), after each step change.
    Core::Runtime::Events::GameEvent<std::int32_t, bool> OnStepChanged;

    const Definitions::TralvekDef& Recipe() const;

private:
    Engine::Tasks::Task InfiniteProgressAsync(Token token);
    Engine::Tasks::Task MoveToNextStepAsync(Token token);

    std::shared_ptr<IngredientsLogic> _ingredientsLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<TralvekMixLogic> _tralvekMixLogic;
    bool _reportedLast = false;
};

} // namespace Games::Tralvek::Logic

GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::MeshHolderLogic, "Games.Tralvek.Logic.MeshHolderLogic", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::StableFluid::StableFluidLogic, "Games.Tralvek.Logic.StableFluid.StableFluidLogic", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::TralvekMixLogic, "Games.Tralvek.Logic.TralvekMixLogic", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::IngredientsLogic, "Games.Tralvek.Logic.IngredientsLogic", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::ProgressLogic, "Games.Tralvek.Logic.ProgressLogic", "Tralvek");
