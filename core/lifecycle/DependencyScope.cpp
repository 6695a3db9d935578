/*
 * Owns the three injection containers in one static set and replaces them only together. The
 * accessors go through Built, which creates the set on first use, and Clear empties the bindings
 * before Build swaps in new containers.
 */
#include "core/lifecycle/DependencyScope.h"

#include <memory>
#include <utility>

namespace App::Runtime::DependencyInjection {

namespace {

struct Scopes {
    std::unique_ptr<Engine::Di::Injector> Application;
    std::unique_ptr<Engine::Di::Injector> Game;
    std::unique_ptr<Engine::Di::Injector> UserState;
};

Scopes& Current() {
    static Scopes scopes;
    return scopes;
}

Scopes& Built() {
    auto& scopes = Current();
    // Testing Application is enough, since Build fills all three pointers in one exchange.
    if (!scopes.Application) DependencyScope::Build();
    return scopes;
}

} // namespace

Engine::Di::Injector& DependencyScope::Application() { return *Built().Application; }
Engine::Di::Injector& DependencyScope::Game() { return *Built().Game; }
Engine::Di::Injector& DependencyScope::UserState() { return *Built().UserState; }

void DependencyScope::Build() {
    // The new set is complete before the exchange, so an exception while making it leaves the
    // current one in place. Game keeps a plain pointer to Application, which stays valid because
    // moving the unique_ptr does not move the container.
    auto application = std::make_unique<Engine::Di::Injector>();
    auto game = std::make_unique<Engine::Di::Injector>(application.get());
    auto userState = std::make_unique<Engine::Di::Injector>();
    // The old containers go in the reverse order of their making: a child before its parent.
    Scopes previous = std::exchange(Current(), Scopes{std::move(application), std::move(game), std::move(userState)});
    previous.UserState.reset();
    previous.Game.reset();
    previous.Application.reset();
}

void DependencyScope::Clear() {
    auto& scopes = Built();
    scopes.Application->UnbindAll();
    scopes.Game->UnbindAll();
    scopes.UserState->UnbindAll();
    Build();
}

} // namespace App::Runtime::DependencyInjection
