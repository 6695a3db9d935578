#pragma once
// Runs tasks side by side and completes when every one of them has ended.
#include <vector>

#include "engine/tasks/Task.h"

namespace Engine::Tasks {

// Starts every task when awaited (in order, each running until its first wait) and completes
// when all have ended. A failure does not stop the others: once all have ended, the first failure
// to occur is rethrown. An empty list completes at once; a task without a routine counts as a
// failure with InvalidOperationException. Destroying the awaiting routine destroys the tasks.
Task WhenAll(std::vector<Task> tasks);

} // namespace Engine::Tasks
