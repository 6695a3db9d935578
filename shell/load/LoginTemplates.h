#pragma once
// The view templates of the login screen and the loading screen, registered in the asset
// catalogue under the label "SystemPack" (the login flow preloads it for the owner "Ui"). Both
// are laid out for the 1080x1920 portrait reference screen.
#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/SceneObject.h"

namespace App::Runtime::Ui::Screens::System {
class ScreenSystemLogin;
class ScreenSystemLoading;
} // namespace App::Runtime::Ui::Screens::System

namespace App::Runtime {

// "ScreenSystemLogin" and "ScreenSystemLoading". A template already in the catalogue is left as
// it is, so a soft restart may call this again.
void RegisterLoginAndLoadingTemplates(Engine::Assets::AssetCatalogue& catalogue);

namespace Templates {

// A title, the user-id input, the two user-id buttons side by side and a scrolling list whose
// content is the parent of the module buttons.
Ui::Screens::System::ScreenSystemLogin* BuildScreenSystemLogin(Engine::SceneObject& root);
// A turning spinner above one centred progress line.
Ui::Screens::System::ScreenSystemLoading* BuildScreenSystemLoading(Engine::SceneObject& root);

} // namespace Templates

} // namespace App::Runtime
