#pragma once
// The soft restart: the process never relaunches. The running application manager is ended, the
// scenes, tweens and loaded assets are cleared, and the start scene is loaded again so that
// start-up runs anew.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/TypeName.h"

namespace Core::Runtime::SystemState {

enum class GameRestartReason { Undefined = 0, UnknownException = 1, Cheat = 2, User = 3 };

class GameRestarter {
public:
    static constexpr const char* EmptySceneName = "EmptyScene";
    static constexpr const char* StartSceneName = "StartScene";

    // Called at every start-up with the names of the objects that survive the clean-up and the
    // action that ends the running application.
    static void Initialize(std::vector<std::string> keepList, std::function<void()> quitAction);
    static void Restart(GameRestartReason reason);
    // Destroys every active object of every loaded scene whose name is not on the keep-list.
    static void DeleteAllSceneObjects();

    static const std::vector<std::string>& KeepList();
    static bool HasQuitAction();

    // Engine facilities the restart clears besides scenes and assets (the tween engine registers
    // its kill-all here), run in registration order at the clean-up step.
    static void AddCleanupStep(std::string name, std::function<void()> step);
    static void RemoveCleanupStep(const std::string& name);
};

} // namespace Core::Runtime::SystemState

template <>
struct Engine::EnumNames<Core::Runtime::SystemState::GameRestartReason> {
    using R = Core::Runtime::SystemState::GameRestartReason;
    static constexpr std::array<std::pair<R, std::string_view>, 4> Table{
        {{R::Undefined, "Undefined"}, {R::UnknownException, "UnknownException"}, {R::Cheat, "Cheat"}, {R::User, "User"}}};
};

GAMEHOST_TYPE_NAME(Core::Runtime::SystemState::GameRestarter, "Core.Runtime.SystemState.GameRestarter", "Core");
