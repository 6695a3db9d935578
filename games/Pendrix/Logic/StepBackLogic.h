#pragma once
// The placements of the current box as a stack, newest on top, so they can be undone.
#include <cstdint>
#include <stack>

#include <glm/vec2.hpp>

#include "core/lifecycle/IInitializable.h"
#include "engine/base/Exceptions.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Games::Pendrix::Logic {

class StepBackLogic : public Core::Runtime::Initializables::IInitializable {
public:
    struct Step {
        glm::ivec2 Position{0};
        std::int32_t BasketIndex = 0;
        Engine::Ref<Engine::SceneObject> PlacedObject;
    };

    void Initialize() override {}
    void Terminate() override {}

    void NotifyStepMade(glm::ivec2 position, std::int32_t basketIndex, Engine::SceneObject* placedObject) {
        _steps.push(Step{position, basketIndex, placedObject});
    }
    bool CanStepBack() const { return !_steps.empty(); }
    // The newest step, taken off the stack; an invalid operation on an empty stack.
    Step StepBack() {
        if (_steps.empty()) throw Engine::InvalidOperationException("Stack empty.");
        Step step = _steps.top();
        _steps.pop();
        return step;
    }
    void Clear() { _steps = {}; }
    std::size_t Count() const { return _steps.size(); }

private:
    std::stack<Step> _steps;
};

} // namespace Games::Pendrix::Logic

GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::StepBackLogic, "Games.Pendrix.Logic.StepBackLogic", "Pendrix");
