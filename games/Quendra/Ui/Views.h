#pragma once
// The module's one screen and its wave controls: the target picture of the running wave, and
// below it the press area of a bucket wave, the colour buttons of a pipe wave, or nothing in the
// final wave.
#include <functional>
#include <memory>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Sprite.h"
#include "games/Quendra/Logic/Conveyor.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace Games::Quendra::Ui::Widgets {

// The press area of a bucket wave: held down, it dips the riding objects.
class WidgetQuendraBucket : public App::Runtime::Ui::WidgetGameBase,
                            public Engine::Ui::IPointerDownHandler,
                            public Engine::Ui::IPointerUpHandler {
public:
    void BuildView();
    void OnPointerDown(const Engine::Ui::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::Ui::PointerEventData& eventData) override;
    // No dip outlives its control.
    void CustomTerminate() override;

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Logic::Conveyor::ConveyorLogic> _conveyorLogic;
};

// One colour button: it runs its actions when a pointer goes down on it and when that pointer
// goes up, wherever it is by then.
class WidgetQuendraColor : public App::Runtime::Ui::WidgetGameBase,
                           public Engine::Ui::IPointerDownHandler,
                           public Engine::Ui::IPointerUpHandler {
public:
    void SetTemplateFields(Engine::Ui::Image* imageColor) { _imageColor = imageColor; }

    void BuildView(std::shared_ptr<const Engine::Ui::Sprite> sprite, std::function<void()> onPointerDown, std::function<void()> onPointerUp);
    void OnPointerDown(const Engine::Ui::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::Ui::PointerEventData& eventData) override;
    void CustomTerminate() override;

    Engine::Ui::Image* ImageColor() const { return _imageColor.Get(); }

private:
    Engine::Ref<Engine::Ui::Image> _imageColor;
    std::function<void()> _onPointerDown;
    std::function<void()> _onPointerUp;
};

// The colour buttons of a pipe wave: holding one pours its colour from the wave's emitters.
class WidgetQuendraColorsRotator : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::SceneObject* containerBaskets) { _containerBaskets = containerBaskets; }

    void BuildView(std::shared_ptr<const Definitions::ConveyorPipeWaveDef> pipeWaveDef);
    // The emitters whose object name holds the wave's filter pour at the game's speed in the
    // colour; the others are left as they are.
    void StartPouring(const std::string& colorKey);
    // Every emitter stops, matching or not.
    void StopEmitters();
    // No pouring outlives its control.
    void CustomTerminate() override;

    Engine::SceneObject* ContainerBaskets() const { return _containerBaskets.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<SceneProvider::QuendraSceneProvider> _sceneProvider;
    Engine::Ref<Engine::SceneObject> _containerBaskets;
    std::shared_ptr<const Definitions::ConveyorPipeWaveDef> _pipeWaveDef;
};

} // namespace Games::Quendra::Ui::Widgets

namespace Games::Quendra::Ui::Screen {

class ScreenQuendra : public App::Runtime::Ui::ScreenBase {
public:
    void SetTemplateFields(Engine::Ui::Image* imageWaveTarget, Engine::SceneObject* pivotWaveContainer) {
        _imageWaveTarget = imageWaveTarget;
        _pivotWaveContainer = pivotWaveContainer;
    }

    void BuildView();
    void HandleWaveStarted(std::shared_ptr<const Definitions::ConveyorWaveDef> conveyorWaveDef);
    void CustomTerminate() override;

    Engine::Ui::Image* ImageWaveTarget() const { return _imageWaveTarget.Get(); }
    App::Runtime::Ui::WidgetGameBase* CurrentControl() const { return _widgetCurrentlyActive.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void RemoveCurrentControl();

    std::shared_ptr<Logic::Conveyor::ConveyorLogic> _conveyorLogic;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    Engine::Ref<Engine::Ui::Image> _imageWaveTarget;
    Engine::Ref<Engine::SceneObject> _pivotWaveContainer;
    Engine::Ref<App::Runtime::Ui::WidgetGameBase> _widgetCurrentlyActive;
};

} // namespace Games::Quendra::Ui::Screen

GAMEHOST_TYPE_NAME(Games::Quendra::Ui::Widgets::WidgetQuendraBucket, "Games.Quendra.Ui.Widgets.WidgetQuendraBucket", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Ui::Widgets::WidgetQuendraColor, "Games.Quendra.Ui.Widgets.WidgetQuendraColor", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Ui::Widgets::WidgetQuendraColorsRotator, "Games.Quendra.Ui.Widgets.WidgetQuendraColorsRotator", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Ui::Screen::ScreenQuendra, "Games.Quendra.Ui.Screen.ScreenQuendra", "Quendra");
