#pragma once
// The scene components of Tessaly's levels: the shelves, which lay out the places where items
// stand (pivots: empty child objects), and the level, which holds its virtual camera and its
// shelves and marks the centre of the debug explosion.
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Games::Tessaly::Behaviours {

class ShelfBehaviour : public Engine::Component {
public:
    // The places where the odd item may stand, in the order they were made.
    virtual const std::vector<Engine::Transform*>& MainPivots() const = 0;
    // The places that only ever hold copies of the main item.
    virtual const std::vector<Engine::Transform*>& AdditionalPivots() const = 0;
    // Makes the pivots as children of the shelf for items of that size and sorts them into the
    // two lists. A second call adds a second set; the level builder calls it once.
    virtual void BuildPivots(float itemSizeX, float itemSizeZ) = 0;

protected:
    // A new empty child at that local position and turn, scale 1.
    Engine::Transform* CreatePivot(glm::vec3 localPosition, glm::vec3 localEulerAngles);
};

// A round shelf of up to three concentric rings, one item width apart; only the outer ring's
// arc toward the shelf's -z (4 to 6 radians) may take the odd item.
class CircleShelfBehaviour : public ShelfBehaviour {
public:
    static constexpr int MaxRings = 3;

    // Scene set-up: the outer ring's radius in metres.
    void SetTemplateFields(float radius) { _radius = radius; }
    float Radius() const { return _radius; }

    const std::vector<Engine::Transform*>& MainPivots() const override { return _mainPivots; }
    const std::vector<Engine::Transform*>& AdditionalPivots() const override { return _additionalPivots; }
    // itemSizeZ is not used: rings are spaced and filled by the item's width.
    void BuildPivots(float itemSizeX, float itemSizeZ) override;

private:
    float _radius = 0.0f;
    std::vector<Engine::Transform*> _mainPivots;
    std::vector<Engine::Transform*> _additionalPivots;
};

// A rectangular shelf with a grid of places; the odd item may stand in the last row (toward
// +z), away from both of its ends.
class SquareShelfBehaviour : public ShelfBehaviour {
public:
    // Scene set-up: the extent along local x and z in metres.
    void SetTemplateFields(float width, float depth) {
        _width = width;
        _depth = depth;
    }
    float Width() const { return _width; }
    float Depth() const { return _depth; }

    const std::vector<Engine::Transform*>& MainPivots() const override { return _mainPivots; }
    const std::vector<Engine::Transform*>& AdditionalPivots() const override { return _additionalPivots; }
    void BuildPivots(float itemSizeX, float itemSizeZ) override;

private:
    float _width = 0.0f;
    float _depth = 0.0f;
    std::vector<Engine::Transform*> _mainPivots;
    std::vector<Engine::Transform*> _additionalPivots;
};

// One level of the scene: its camera and shelves; its position is the explosion's centre.
class LevelBehaviour : public Engine::Component {
public:
    // Scene set-up.
    void SetTemplateFields(Engine::Render::VirtualCamera* camera, std::vector<ShelfBehaviour*> shelfs) {
        _camera = camera;
        _shelfs.clear();
        for (auto* shelf : shelfs) _shelfs.emplace_back(shelf);
    }

    Engine::Render::VirtualCamera* Camera() const { return _camera.Get(); }
    // The shelves in their scene order; a destroyed one reads as null.
    std::vector<ShelfBehaviour*> Shelfs() const;

private:
    Engine::Ref<Engine::Render::VirtualCamera> _camera;
    std::vector<Engine::Ref<ShelfBehaviour>> _shelfs;
};

} // namespace Games::Tessaly::Behaviours

GAMEHOST_TYPE_NAME(Games::Tessaly::Behaviours::ShelfBehaviour, "Games.Tessaly.Behaviours.ShelfBehaviour", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Behaviours::CircleShelfBehaviour, "Games.Tessaly.Behaviours.CircleShelfBehaviour", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Behaviours::SquareShelfBehaviour, "Games.Tessaly.Behaviours.SquareShelfBehaviour", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Behaviours::LevelBehaviour, "Games.Tessaly.Behaviours.LevelBehaviour", "Tessaly");
