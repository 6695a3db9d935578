#pragma once
// The 3D basket: the container under which its items stand on pivots, one per item.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/Pendrix/Definitions/Definitions.h"

namespace Games::Pendrix::Behaviours {

class BasketBehaviour : public Engine::Component {
public:
    // Template set-up.
    void SetTemplateFields(Engine::SceneObject* containerRoot, float defaultHeight) {
        _containerRoot = containerRoot;
        _defaultHeight = defaultHeight;
    }

    // Pivot k of a layout node "<size name>/Quantity<amount>" under the container (its k-th
    // child), or, without that node, amount new pivots "Pivot<k>" stacked at the default height.
    void GeneratePivotItems(Definitions::Items::ItemSize itemSize, int amount);

    const std::vector<Engine::Ref<Engine::SceneObject>>& Pivots() const { return _pivots; }
    Engine::SceneObject* ContainerRoot() const { return _containerRoot.Get(); }
    float DefaultHeight() const { return _defaultHeight; }

private:
    Engine::Ref<Engine::SceneObject> _containerRoot;
    float _defaultHeight = 0.2f;
    std::vector<Engine::Ref<Engine::SceneObject>> _pivots;
};

} // namespace Games::Pendrix::Behaviours

GAMEHOST_TYPE_NAME(Games::Pendrix::Behaviours::BasketBehaviour, "Games.Pendrix.Behaviours.BasketBehaviour", "Pendrix");
