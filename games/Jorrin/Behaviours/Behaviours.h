#pragma once
// The scene components of Jorrin's templates: the colour key a piece carries, the sector
// triggers of a form and the parts of its reference model that show the wanted colours.
#include <string>
#include <vector>

#include "core/enginetools/bypassers/TriggerBypasser.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Games::Jorrin::Behaviours {

using TriggerBypasser = Core::Runtime::EngineTools::Bypassers::TriggerBypasser;

// On the root of a piece.
class BallBehavior : public Engine::Component {
public:
    std::string ColorId;
};

// On the root of a form: one trigger per sector, in sector order.
class FormBehaviour : public Engine::Component {
public:
    void SetTemplateFields(const std::vector<TriggerBypasser*>& collectors) {
        _collectors.clear();
        for (auto* collector : collectors) _collectors.emplace_back(collector);
    }
    const std::vector<Engine::Ref<TriggerBypasser>>& Collectors() const { return _collectors; }

private:
    std::vector<Engine::Ref<TriggerBypasser>> _collectors;
};

// On the root of a reference model: one part per sector, in sector order, each with a renderer.
class FormRefBehaviour : public Engine::Component {
public:
    void SetTemplateFields(const std::vector<Engine::SceneObject*>& parts) {
        _goParts.clear();
        for (auto* part : parts) _goParts.emplace_back(part);
    }
    const std::vector<Engine::Ref<Engine::SceneObject>>& GoParts() const { return _goParts; }

private:
    std::vector<Engine::Ref<Engine::SceneObject>> _goParts;
};

} // namespace Games::Jorrin::Behaviours

GAMEHOST_TYPE_NAME(Games::Jorrin::Behaviours::BallBehavior, "Games.Jorrin.Behaviours.BallBehavior", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Behaviours::FormBehaviour, "Games.Jorrin.Behaviours.FormBehaviour", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Behaviours::FormRefBehaviour, "Games.Jorrin.Behaviours.FormRefBehaviour", "Jorrin");
