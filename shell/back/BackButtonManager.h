#pragma once
// Turns the device's back key into a "back" request for the views on screen: the open top-level
// views of the layers "Error", "Loader", "Dialog" and "Screen", in this order and newest first
// within a layer, are asked until one consumes it. "Tutorial", "Throbber" and
// "DevelopmentOverlay" are never asked, nor are inner views.
#include "core/lifecycle/IInitializable.h"
#include "core/systemstate/ApplicationStateHandler.h"
#include "core/ui/LayersHistory.h"
#include "engine/base/Delegate.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Ref.h"

namespace App::Runtime::BackButton {

class BackButtonManager : public Core::Runtime::Initializables::IInitializable {
public:
    BackButtonManager(Core::Runtime::SystemState::ApplicationStateHandler& applicationStateHandler,
                      Core::Runtime::Ui::LayersHistory& layersHistory);

    // Subscribes HandleApplicationBackPressed to the handler's OnBackPressed.
    void Initialize() override;
    // Removes that subscription (nothing to do once the handler's object is gone).
    void Terminate() override;

    void HandleApplicationBackPressed();

private:
    Engine::Ref<Core::Runtime::SystemState::ApplicationStateHandler> _applicationStateHandler;
    Core::Runtime::Ui::LayersHistory& _layersHistory;
    Engine::Delegate<void()> _backPressedHandler;
};

} // namespace App::Runtime::BackButton

GAMEHOST_TYPE_NAME(App::Runtime::BackButton::BackButtonManager, "App.Runtime.BackButton.BackButtonManager", "App");
