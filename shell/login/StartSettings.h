#pragma once
// What a launch hands the chosen module: the user it runs for. The login screen keeps the last
// one under "StartSettings" so the next launch starts with the same user id.
#include <optional>
#include <string>

#include "engine/base/TypeName.h"
#include "engine/json/Members.h"

namespace App::Runtime::Login {

struct StartSettings {
    // None until a user id is chosen; a record without one is stored as an empty object.
    std::optional<std::string> UserId;

    static void Describe(Engine::Json::Members<StartSettings>& m) { m.Field("UserId", &StartSettings::UserId); }
};

} // namespace App::Runtime::Login

GAMEHOST_TYPE_NAME(App::Runtime::Login::StartSettings, "App.Runtime.Login.StartSettings", "App");
