/*
 * Connects the application's back event to the views in the layer history. Between Initialize and
 * Terminate, a back press runs HandleApplicationBackPressed, which offers it to one view after
 * another. The state handler is held through a Ref that can be checked for null, but the layer
 * history is a plain reference and must outlive this object.
 */
#include "shell/back/BackButtonManager.h"

#include <array>
#include <vector>

#include "core/ui/Interfaces.h"
#include "core/ui/WidgetBase.h"
#include "shell/ui/UiLayers.h"

namespace App::Runtime::BackButton {

using Core::Runtime::Ui::Interfaces::IBackPressedProcessor;
using App::Runtime::Ui::UiLayers;

// The delegate is a member so that Terminate removes the same one Initialize added. Nothing is
// subscribed yet.
BackButtonManager::BackButtonManager(Core::Runtime::SystemState::ApplicationStateHandler& applicationStateHandler,
                                     Core::Runtime::Ui::LayersHistory& layersHistory)
    : _applicationStateHandler(&applicationStateHandler), _layersHistory(layersHistory),
      _backPressedHandler(this, &BackButtonManager::HandleApplicationBackPressed) {}

void BackButtonManager::Initialize() { _applicationStateHandler->OnBackPressed().Add(_backPressedHandler); }

void BackButtonManager::Terminate() {
    if (auto* handler = _applicationStateHandler.Get()) handler->OnBackPressed().Remove(_backPressedHandler);
}

void BackButtonManager::HandleApplicationBackPressed() {
    static constexpr std::array<const char*, 4> AskedLayers{UiLayers::Error, UiLayers::Loader, UiLayers::Dialog, UiLayers::Screen};
    for (const char* layer : AskedLayers) {
        // A copy, so a view may close itself (or others) while it is asked. A view that an earlier
        // one closed meanwhile is no longer on screen and is not asked.
        std::vector<Engine::Ref<Core::Runtime::Ui::WidgetBase>> views;
        for (auto* view : _layersHistory.GetAllViews(layer)) views.emplace_back(view);
        // Reversed, so views A, B, C are asked as C, B, A.
        for (auto entry = views.rbegin(); entry != views.rend(); ++entry) {
            auto* view = entry->Get();
            if (!view || !view->IsInitialized()) continue;
            auto* processor = dynamic_cast<IBackPressedProcessor*>(view);
            // Returning ends the search across all layers, not just this one; a view that declines
            // passes the request on.
            if (processor && processor->NotifyBackPressed()) return;
        }
    }
}

} // namespace App::Runtime::BackButton
