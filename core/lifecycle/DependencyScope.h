#pragma once
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"

namespace App::Runtime::DependencyInjection {

// The static holder of the three injection scopes:
// - Application: a root;
// - Game: a child of Application (what it lacks, Application answers);
// - UserState: a second root that sees nothing of the other two.
// The first use of any accessor builds them. Clear replaces all three by new containers, so a
// reference taken from an accessor before Clear must not be used after it: take it anew.
// Main thread only.
class DependencyScope {
public:
    static Engine::Di::Injector& Application();
    static Engine::Di::Injector& Game();
    static Engine::Di::Injector& UserState();

    // Creates Application, then Game with Application as parent, then UserState.
    static void Build();
    // Removes every binding from Application, Game and UserState, in that order, then Build.
    static void Clear();
};

} // namespace App::Runtime::DependencyInjection

GAMEHOST_TYPE_NAME(App::Runtime::DependencyInjection::DependencyScope, "App.Runtime.DependencyInjection.DependencyScope",
                   "Core");
