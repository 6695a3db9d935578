#pragma once
// The kept scene object that runs the frame-stepped routines of static code (the soft restart,
// the screenshot maker): such code has no component of its own to run them on. A routine lives
// as long as the processor: destroying its object stops every routine it runs.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/tasks/Task.h"

namespace Core::Runtime::EngineTools {

class DebugRoutineProcessor : public Engine::Component {
public:
    using Routine = std::function<Engine::Tasks::Task()>;

    // The live processor; when there is none (yet, or the last one was destroyed) a new object
    // "-DebugRoutineProcessor" is made, kept alive across scene loads, and given one.
    static DebugRoutineProcessor& Instance();

    // Builds the routine's task and runs it at once, on the caller, up to its first wait; the
    // frame loop takes it on from there. The routine object is kept with its task, so a
    // capturing coroutine lambda may be passed as it is. A failure ends the routine and is
    // written to the engine log; a cancellation ends it quietly.
    //
    // From inside one of its own routines, end the processor with Destroy, not DestroyImmediate:
    // a routine's frame cannot be torn down while it runs.
    void StartRoutine(Routine routine);
    // Stops every routine now: their frames are destroyed, their waits withdrawn.
    void StopAllRoutines();
    int RunningRoutineCount() const;

    void Update() override;
    void OnDestroy() override;

private:
    struct Slot;
    void Prune();

    std::vector<std::unique_ptr<Slot>> _routines;
};

} // namespace Core::Runtime::EngineTools

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::DebugRoutineProcessor, "Core.Runtime.EngineTools.DebugRoutineProcessor",
                   "Core");
