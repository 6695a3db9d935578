/*
 * Fills a basket's list of pivots, one per item, from a prepared layout node or else from new
 * objects under the container.
 */
#include "games/Pendrix/Behaviours/BasketBehaviour.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/base/Exceptions.h"

namespace Games::Pendrix::Behaviours {

void BasketBehaviour::GeneratePivotItems(Definitions::Items::ItemSize itemSize, int amount) {
    // A negative amount becomes 0, since the cast to size_t would otherwise ask for an enormous
    // list.
    amount = std::max(0, amount);
    _pivots.assign(static_cast<std::size_t>(amount), nullptr);
    auto& container = Engine::Deref(_containerRoot.Get(), "The basket has no container root");
    auto* sizeNode = container.FindChild(Definitions::Items::ItemSizeName(itemSize));
    // For an amount of 3 the name sought is "Quantity3". A missing size node skips this lookup and
    // leads to stacking.
    auto* quantityNode = sizeNode ? sizeNode->FindChild("Quantity" + std::to_string(amount)) : nullptr;
    // A layout node with fewer children than items can't hold them all; stacking is the safe
    // fallback then.
    if (quantityNode && quantityNode->ChildCount() >= amount) {
        for (int k = 0; k < amount; ++k) _pivots[static_cast<std::size_t>(k)] = quantityNode->Child(k);
        return;
    }
    for (int k = 0; k < amount; ++k) {
        auto* pivot = Engine::SceneObject::Create("Pivot" + std::to_string(k), &container);
        pivot->GetTransform().SetLocalPosition({0.0f, _defaultHeight, 0.0f});
        // glm::quat takes w first, so this is the identity rotation.
        pivot->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        _pivots[static_cast<std::size_t>(k)] = pivot;
    }
}

} // namespace Games::Pendrix::Behaviours
