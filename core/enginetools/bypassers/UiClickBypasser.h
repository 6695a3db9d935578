#pragma once
// Forwards a pointer click on its canvas element to a game event; the pointer data stays behind.
#include "core/events/GameEvent.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Core::Runtime::EngineTools::Bypassers {

class UiClickBypasser : public Engine::Component, public Engine::Ui::IPointerClickHandler {
public:
    Events::GameEvent<>& OnClick() { return _onClick; }

    void OnPointerClick(const Engine::Ui::PointerEventData&) override { _onClick.Invoke(); }
    void OnDestroy() override { _onClick.Clear(); }

private:
    Events::GameEvent<> _onClick;
};

} // namespace Core::Runtime::EngineTools::Bypassers

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::Bypassers::UiClickBypasser,
                   "Core.Runtime.EngineTools.Bypassers.UiClickBypasser", "Core");
