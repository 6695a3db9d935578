/*
 * Opens the module's screen and fills it. OpenViews creates the dialog first, because BuildView
 * needs the screen's UI manager to attach the smiles panel.
 */
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "games/Pelloch/PellochModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Pelloch {

namespace Ui::Screen {

void ScreenPelloch::BuildView() {
    // Both references are checked before the panel is attached, so a missing one leaves no
    // half-built view.
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& smiles = Engine::Deref(_widgetSmiles.Get(), "The screen has no smiles panel");
    uiManager.AddInnerView(this, &smiles);
    smiles.BuildView();
}

} // namespace Ui::Screen

namespace Load {

void LoadUiTask::OpenViews() {
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenPelloch>(Skeleton::Names::ScreenName(ModuleTraits::Id),
                                                                        App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
}

} // namespace Load

} // namespace Games::Pelloch
