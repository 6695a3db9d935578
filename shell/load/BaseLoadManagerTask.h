#pragma once
// One step of a module's load. The loading screen shows the step's Name, a localization key,
// while the step runs; the load awaits LoadAsync to its end before the next step begins. A
// failure that escapes LoadAsync ends the whole load.
#include <string>
#include <utility>

#include "engine/base/TypeName.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"

namespace App::Runtime::Load {

class BaseLoadManagerTask {
public:
    explicit BaseLoadManagerTask(std::string name) : _name(std::move(name)) {}
    virtual ~BaseLoadManagerTask() = default;
    BaseLoadManagerTask(const BaseLoadManagerTask&) = delete;
    BaseLoadManagerTask& operator=(const BaseLoadManagerTask&) = delete;

    // The localization key of the text the loading screen shows for this step.
    const std::string& Name() const { return _name; }

    // Receives the load's token; a step may complete at once. The token is taken by value: the
    // step's routine may outlive the caller's copy.
    virtual Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) = 0;

private:
    std::string _name;
};

} // namespace App::Runtime::Load

GAMEHOST_TYPE_NAME(App::Runtime::Load::BaseLoadManagerTask, "App.Runtime.Load.BaseLoadManagerTask", "App");
