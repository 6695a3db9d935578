/*
 * Declares the shared interface through which IngredientsLogic handles a step's ingredients
 * without knowing their kinds, and the four classes behind it. Their constructors copy the
 * definition record and inject what they need, so an object is ready for Switch as soon as it
 * exists. Open may come several times in one step, and Close can come without an Open before it,
 * because a step's end closes the chosen ingredient in any case.
 */
#pragma once
// One logic per ingredient of a step, by its kind, driven by Switch (its basket chosen), Open
// (the pour button down) and Close (up). Each owns its TaskAggregator, so one ingredient's end
// never stops another's work. Creams and animations go on after the release and say so through
// InProgress; the step waits for them before it ends.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/aggregators/TaskAggregator.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/animation/Animator.h"
#include "engine/base/Color.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "games/Tralvek/Logic/Logic.h"

namespace Games::Tralvek::Logic::Ingredient {

// IngredientsLogic owns these objects for the length of one step and terminates them before it
// drops them.
class IngredientLogic : public Initializable {
public:
    virtual ~IngredientLogic() = default;

    virtual void Switch() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Empty because the constructors already do the set-up.
    void Initialize() override {}
    // Kills this ingredient's tweens where they stand.
    void Terminate() override;

    // A step's clean-up waits, frame after frame, until this is false on all its ingredients, so a
    // class that sets it must also clear it.
    bool InProgress = false;
};

// Pours for as long as the button is held and the glass has room. It leaves InProgress alone,
// since the release ends its work at once.
class LiquidIngredientLogic : public IngredientLogic {
public:
    static int OpenTrigger();
    static int CloseTrigger();

    explicit LiquidIngredientLogic(const Definitions::Ingredient::LiquidIngredientDef& def);
    void Inject(Engine::Di::Injector& injector);

    void Switch() override;
    void Open() override;
    void Close() override;
    void Terminate() override;

    Engine::Color PouredColor() const { return _color; }

private:
    // Raises the drink level frame by frame until the glass is full or the token cancels it.
    Engine::Tasks::Task StartPouringProcessAsync(Engine::Color color, const Token& token);

    // A copy, so the record passed to the constructor need not outlive this object.
    Definitions::Ingredient::LiquidIngredientDef _def;
    // Parsed from LiquidColor; transparent black if that text is no colour.
    Engine::Color _color;
    std::shared_ptr<SceneProvider::TralvekSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<TralvekMixLogic> _tralvekMixLogic;
};

// Drops one piece per interval between Open and Close; the pieces stay in the scene after this
// object is gone.
class BulkProductIngredientLogic : public IngredientLogic {
public:
    explicit BulkProductIngredientLogic(const Definitions::Ingredient::BulkProductIngredientDef& def);
    void Inject(Engine::Di::Injector& injector);

    void Switch() override {}
    void Open() override;
    void Close() override;
    void Terminate() override;
    // Makes a single piece at a random place in the scene's volume with a random rotation.
    void HandleSpawn();

private:
    Definitions::Ingredient::BulkProductIngredientDef _def;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<SceneProvider::TralvekSceneProvider> _sceneProvider;
};

// One press lays one whole spiral. Close is empty so that an early release does not cut it short.
class CreamSplineIngredientLogic : public IngredientLogic {
public:
    explicit CreamSplineIngredientLogic(const Definitions::Ingredient::CreamSplineIngredientDef& def);
    void Inject(Engine::Di::Injector& injector);

    void Switch() override {}
    void Open() override;
    void Close() override {}
    void Terminate() override;

    // The origin, then the spiral's offsets turn after turn, shrinking toward the axis as it rises.
    std::vector<glm::vec3> GetCreamPyramidPoints() const;

private:
    // Called once per spiral, when its last point has come down.
    void HandleSpiralLanded();

    Definitions::Ingredient::CreamSplineIngredientDef _def;
    std::shared_ptr<SceneProvider::TralvekSceneProvider> _sceneProvider;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    // Spirals still in the air; InProgress stays true while this is above 0.
    int _spiralsFalling = 0;
};

// One press starts the whole animation, which runs on after the release; InProgress holds the step
// until an animator passes DoneTime.
class AnimationIngredientLogic : public IngredientLogic {
public:
    // Compared with the played share of the state on layer 0, so a clip of 2 s counts as done just
    // after 1.98 s.
    static constexpr float DoneTime = 0.99f;

    explicit AnimationIngredientLogic(const Definitions::Ingredient::AnimationIngredientDef& def);
    void Inject(Engine::Di::Injector& injector);

    void Switch() override {}
    void Open() override;
    void Close() override {}
    // Its TaskAggregator only: the animated objects keep playing.
    void Terminate() override;

    // Those of the latest Open; an entry gives null from Get once its object is destroyed.
    const std::vector<Engine::Ref<Engine::Animation::Animator>>& Animators() const { return _animators; }

private:
    // Runs every frame from Open until it finds a finished animator and cancels its own task.
    void CheckAnimators();

    Definitions::Ingredient::AnimationIngredientDef _def;
    std::shared_ptr<SceneProvider::TralvekSceneProvider> _sceneProvider;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::vector<Engine::Ref<Engine::Animation::Animator>> _animators;
};

} // namespace Games::Tralvek::Logic::Ingredient

GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::Ingredient::IngredientLogic, "Games.Tralvek.Logic.Ingredient.IngredientLogic", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::Ingredient::LiquidIngredientLogic, "Games.Tralvek.Logic.Ingredient.LiquidIngredientLogic",
                   "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::Ingredient::BulkProductIngredientLogic,
                   "Games.Tralvek.Logic.Ingredient.BulkProductIngredientLogic", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::Ingredient::CreamSplineIngredientLogic,
                   "Games.Tralvek.Logic.Ingredient.CreamSplineIngredientLogic", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Logic::Ingredient::AnimationIngredientLogic,
                   "Games.Tralvek.Logic.Ingredient.AnimationIngredientLogic", "Tralvek");
