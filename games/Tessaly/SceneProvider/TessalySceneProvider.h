#pragma once
// The scene's references for Tessaly's logic: the camera through which taps are cast and the
// levels in level order.
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "games/Tessaly/Behaviours/Behaviours.h"

namespace Games::Tessaly::SceneProvider {

class TessalySceneProvider : public Engine::Component {
public:
    // Scene set-up.
    void SetTemplateFields(Engine::Render::Camera* camera, std::vector<Behaviours::LevelBehaviour*> levelBehaviours) {
        _camera = camera;
        _levelBehaviours.clear();
        for (auto* level : levelBehaviours) _levelBehaviours.emplace_back(level);
    }

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    int LevelCount() const { return static_cast<int>(_levelBehaviours.size()); }
    // The scene's level of that index; null outside them or when it is gone.
    Behaviours::LevelBehaviour* LevelBehaviour(int level) const {
        if (level < 0 || level >= LevelCount()) return nullptr;
        return _levelBehaviours[static_cast<std::size_t>(level)].Get();
    }

private:
    Engine::Ref<Engine::Render::Camera> _camera;
    std::vector<Engine::Ref<Behaviours::LevelBehaviour>> _levelBehaviours;
};

} // namespace Games::Tessaly::SceneProvider

GAMEHOST_TYPE_NAME(Games::Tessaly::SceneProvider::TessalySceneProvider, "Games.Tessaly.SceneProvider.TessalySceneProvider",
                   "Tessaly");
