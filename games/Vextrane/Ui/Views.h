#pragma once
// Vextrane's views: the game screen with the scope overlay, the enemy map, the row of shots left,
// the damage vignette and two hints; and the privacy-policy gate.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Graphics.h"
#include "games/skeleton/Skeleton/Views.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace Games::Vextrane::Ui::Widgets {

// One shot left in the ammo row.
class WidgetBullet : public App::Runtime::Ui::WidgetGameBase {};

// An enemy's mark on the map, red while it is aim-locked.
class WidgetEnemyIcon : public App::Runtime::Ui::WidgetGameBase {
public:
    static constexpr Engine::Color LockedColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr Engine::Color FreeColor{1.0f, 1.0f, 1.0f, 1.0f};

    void SetTemplateFields(Engine::Ui::Image* image) { _image = image; }
    void BuildView() {}
    void SetAimLocked(bool aimLocked);
    Engine::Ui::Image* Image() const { return _image.Get(); }

private:
    Engine::Ref<Engine::Ui::Image> _image;
};

// While the scope is up, every living enemy's icon sits at its projected point held inside the
// map's rectangle; the one inside and nearest the centre is aim-locked.
class WidgetEnemyMap : public App::Runtime::Ui::WidgetGameBase {
public:
    // From the next frame, one icon per registered enemy; a dead enemy's icon goes at once.
    void BuildView();
    void ActivateScope(bool active);
    // Once per frame while the scope is up.
    void StartAimLocking();

    // (whether it was clamped, the value within the range).
    static std::pair<bool, float> TryClamp(float value, float minValue, float maxValue);

    std::size_t IconCount() const { return _enemyToWidget.size(); }
    WidgetEnemyIcon* IconOf(const Logic::EnemyLogic& enemy) const;

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void CreateIcons();
    void HandleEnemyDied(std::shared_ptr<Logic::EnemyLogic> enemy);

    std::shared_ptr<SceneProvider::VextraneSceneProvider> _sceneProvider;
    std::shared_ptr<Logic::EnemiesCenterLogic> _enemiesCenterLogic;
    // In the order of insertion.
    std::vector<std::pair<std::shared_ptr<Logic::EnemyLogic>, Engine::Ref<WidgetEnemyIcon>>> _enemyToWidget;
};

// The dark overlay with a round window that fades in while the scope is up and narrows the
// rifle camera's field of view to the level's zoom.
class WidgetScope : public App::Runtime::Ui::WidgetGameBase {
public:
    static constexpr float DefaultFadeDuration = 0.1f;

    void SetTemplateFields(Engine::Ui::Text* labelZoomLevel, float fadeDuration = DefaultFadeDuration) {
        _labelZoomLevel = labelZoomLevel;
        _fadeDuration = fadeDuration;
    }

    void BuildView();
    void ActivateScope(bool activate, float delay, bool instantActivation);
    Engine::Tasks::Task ActivationRoutine(bool activate, float delay, Engine::Tasks::CancellationToken token);

    bool IsActive() const { return _isActive; }
    float DefaultFov() const { return _defaultFov; }
    float Alpha() const;
    Engine::Ui::Text* LabelZoomLevel() const { return _labelZoomLevel.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    // The level's zoom, or the camera's own view for a zoom of no angle.
    float ZoomFov() const;
    float CameraFov() const;
    void SetCameraFov(float fov);

    std::shared_ptr<SceneProvider::VextraneSceneProvider> _sceneProvider;
    std::shared_ptr<Logic::UserStateControllerType> _userStateController;
    Engine::Ref<Engine::Ui::Text> _labelZoomLevel;
    float _fadeDuration = DefaultFadeDuration;
    bool _isActive = false;
    float _defaultFov = 60.0f;
    bool _transitioning = false;
    Engine::Ref<Engine::Ui::CanvasGroup> _canvasGroup;
};

// The row of shots left: one icon per shot, the first one leaving with each shot fired.
class WidgetAmmo : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::SceneObject* containerAmmo) { _containerAmmo = containerAmmo; }
    void BuildView();
    void HandleAmmoChanged();
    std::size_t IconCount() const;

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Logic::AmmoLogic> _ammoLogic;
    Engine::Ref<Engine::SceneObject> _containerAmmo;
    std::vector<Engine::Ref<WidgetBullet>> _widgetBullets;
};

} // namespace Games::Vextrane::Ui::Widgets

namespace Games::Vextrane::Ui::Screen {

class ScreenVextrane : public App::Runtime::Ui::ScreenBase {
public:
    static constexpr float VignetteSeconds = 1.0f;

    struct Parts {
        Widgets::WidgetScope* WidgetScope = nullptr;
        Engine::Ui::Image* ImageDamageVignette = nullptr;
        Widgets::WidgetEnemyMap* WidgetEnemyMap = nullptr;
        Widgets::WidgetAmmo* WidgetAmmo = nullptr;
        Engine::SceneObject* ImageTutorialTapToAim = nullptr;
        Engine::SceneObject* ImageTutorialSwipeToAim = nullptr;
    };
    void SetTemplateFields(const Parts& parts);

    void BuildView();
    void ActivateScope(bool active);
    void ActivateDamageVignette();

    Widgets::WidgetScope* Scope() const { return _widgetScope.Get(); }
    Widgets::WidgetEnemyMap* EnemyMap() const { return _widgetEnemyMap.Get(); }
    Widgets::WidgetAmmo* Ammo() const { return _widgetAmmo.Get(); }
    Engine::Ui::Image* DamageVignette() const { return _imageDamageVignette.Get(); }
    Engine::SceneObject* HintTapToAim() const { return _imageTutorialTapToAim.Get(); }
    Engine::SceneObject* HintSwipeToAim() const { return _imageTutorialSwipeToAim.Get(); }
    Engine::Color VignetteOriginalColor() const { return _imageDamageVignetteOriginalColor; }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleStateChanged(Logic::ControlSwitchLogic::ControlSwitchingState state);
    void HandleFingerDown(const Engine::Input::Finger& finger);

    std::shared_ptr<Logic::ControlSwitchLogic> _controlSwitchLogic;
    std::shared_ptr<Logic::EnemiesCenterLogic> _enemiesCenterLogic;
    Engine::Ref<Widgets::WidgetScope> _widgetScope;
    Engine::Ref<Engine::Ui::Image> _imageDamageVignette;
    Engine::Ref<Widgets::WidgetEnemyMap> _widgetEnemyMap;
    Engine::Ref<Widgets::WidgetAmmo> _widgetAmmo;
    Engine::Ref<Engine::SceneObject> _imageTutorialTapToAim;
    Engine::Ref<Engine::SceneObject> _imageTutorialSwipeToAim;
    Engine::Color _imageDamageVignetteOriginalColor{};
    bool _swipeHintShown = false;
};

} // namespace Games::Vextrane::Ui::Screen

namespace Games::Vextrane::Ui::Dialogs {
class DialogVextranePrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};
} // namespace Games::Vextrane::Ui::Dialogs

GAMEHOST_TYPE_NAME(Games::Vextrane::Ui::Screen::ScreenVextrane, "Games.Vextrane.Ui.Screen.ScreenVextrane", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Ui::Dialogs::DialogVextranePrivacyPolicy, "Games.Vextrane.Ui.Dialogs.DialogVextranePrivacyPolicy",
                   "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Ui::Widgets::WidgetBullet, "Games.Vextrane.Ui.Widgets.WidgetBullet", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Ui::Widgets::WidgetEnemyIcon, "Games.Vextrane.Ui.Widgets.WidgetEnemyIcon", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Ui::Widgets::WidgetEnemyMap, "Games.Vextrane.Ui.Widgets.WidgetEnemyMap", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Ui::Widgets::WidgetScope, "Games.Vextrane.Ui.Widgets.WidgetScope", "Vextrane");
GAMEHOST_TYPE_NAME(Games::Vextrane::Ui::Widgets::WidgetAmmo, "Games.Vextrane.Ui.Widgets.WidgetAmmo", "Vextrane");
