#pragma once
// The build's content pictures: the notification icon and the application's adaptive and legacy
// icons. They travel with the build's data for the platform's packaging; nothing reads them while
// the host runs.
#include <memory>

#include "engine/base/TypeName.h"
#include "engine/ui/Sprite.h"

namespace App::Runtime::Settings {

struct AppContentSettings {
    std::shared_ptr<Engine::Ui::Sprite> IconNotification;
    std::shared_ptr<Engine::Ui::Sprite> IconAdaptiveBackground;
    std::shared_ptr<Engine::Ui::Sprite> IconAdaptiveForeground;
    std::shared_ptr<Engine::Ui::Sprite> IconLegacy;
};

} // namespace App::Runtime::Settings

GAMEHOST_TYPE_NAME(App::Runtime::Settings::AppContentSettings, "App.Runtime.Settings.AppContentSettings", "App");
