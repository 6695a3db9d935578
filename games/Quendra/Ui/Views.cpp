/*
 * Shows the control that fits the running wave and turns pointer input into game actions. The
 * screen listens for wave starts, swaps the target image and replaces the active control: a
 * pushing area for bucket waves, a panel of colour buttons for pipe waves, none for the final
 * wave. The bucket control drives the conveyor logic, while the panel acts directly on the scene's
 * emitters. Injection must come before building, and building before input; ending a control also
 * ends the action it may have started.
 */
#include "games/Quendra/Ui/Views.h"

#include <string>
#include <utility>

#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/ui/RectTransform.h"
#include "games/Quendra/Generated/ResourceMap.h"

namespace Games::Quendra::Ui {

namespace Widgets {

// ---- WidgetQuendraBucket ---------------------------------------------------------------------

void WidgetQuendraBucket::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _conveyorLogic = injector.Resolve<Logic::Conveyor::ConveyorLogic>();
}

void WidgetQuendraBucket::BuildView() { Engine::Ui::RectOf(GetSceneObject()).Stretch(); }

void WidgetQuendraBucket::OnPointerDown(const Engine::Ui::PointerEventData&) { _conveyorLogic->StartObjectsPushingDown(); }

void WidgetQuendraBucket::OnPointerUp(const Engine::Ui::PointerEventData&) { _conveyorLogic->StopObjectsPushingDown(); }

void WidgetQuendraBucket::CustomTerminate() {
    // A widget removed while pressed may get no pointer-up, so the push is ended here. This also
    // runs when nothing was pressed, so the stop must tolerate having no matching start. The test
    // covers a widget that ends before injection.
    if (_conveyorLogic) _conveyorLogic->StopObjectsPushingDown();
    WidgetGameBase::CustomTerminate();
}

// ---- WidgetQuendraColor ----------------------------------------------------------------------

void WidgetQuendraColor::BuildView(std::shared_ptr<const Engine::Ui::Sprite> sprite, std::function<void()> onPointerDown,
                                   std::function<void()> onPointerUp) {
    Engine::Deref(_imageColor.Get(), "The colour button has no image").SetSprite(std::move(sprite));
    _onPointerDown = std::move(onPointerDown);
    _onPointerUp = std::move(onPointerUp);
}

void WidgetQuendraColor::OnPointerDown(const Engine::Ui::PointerEventData&) {
    if (_onPointerDown) _onPointerDown();
}

void WidgetQuendraColor::OnPointerUp(const Engine::Ui::PointerEventData&) {
    if (_onPointerUp) _onPointerUp();
}

void WidgetQuendraColor::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    // Dropping the callbacks frees what they captured, and the pointer handlers then do nothing.
    _onPointerDown = nullptr;
    _onPointerUp = nullptr;
}

// ---- WidgetQuendraColorsRotator --------------------------------------------------------------

void WidgetQuendraColorsRotator::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _sceneProvider = injector.Resolve<SceneProvider::QuendraSceneProvider>();
}

// Meant for one call per panel: the loop adds a button per colour key and removes none from an
// earlier call.
void WidgetQuendraColorsRotator::BuildView(std::shared_ptr<const Definitions::ConveyorPipeWaveDef> pipeWaveDef) {
    if (!pipeWaveDef) throw Engine::ArgumentNullException("pipeWaveDef");
    _pipeWaveDef = std::move(pipeWaveDef);
    Engine::Ui::RectOf(GetSceneObject()).Stretch();
    auto& uiManager = Engine::Deref(GetUiManager(), "The colour panel is not initialized");
    auto& container = Engine::Deref(_containerBaskets.Get(), "The colour panel has no container");
    for (const auto& key : _pipeWaveDef->Colors) {
        auto* button = uiManager.CreateInnerView<WidgetQuendraColor>(this, Generated::ResourceMap::WidgetColor, container.GetTransform());
        auto& created = Engine::Deref(button, "A colour button was not created");
        const auto& entry = _defs->Colors.Get(key);
        auto sprite = _resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(entry.Sprite);
        // The callbacks hold a tracked reference and their own copy of the key, so a button that
        // outlives the panel does nothing when pressed instead of reaching a destroyed object.
        Engine::Ref<WidgetQuendraColorsRotator> self(this);
        created.BuildView(
            std::move(sprite),
            [self, key] {
                if (auto* alive = self.Get()) alive->StartPouring(key);
            },
            [self] {
                if (auto* alive = self.Get()) alive->StopEmitters();
            });
    }
}

void WidgetQuendraColorsRotator::StartPouring(const std::string& colorKey) {
    if (!_pipeWaveDef) return;
    // Looked up and parsed before the loop, so a bad key or colour that throws leaves the emitters
    // as they were.
    const auto color = Definitions::ParseColor(_defs->Colors.Get(colorKey).Color, "Colors of Quendra, '" + colorKey + "'");
    const auto emitters = _sceneProvider->FluidEmitters();
    const auto shapes = _sceneProvider->FluidEmitterShapes();
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        auto* emitter = emitters[i];
        // The filter is a substring test on the emitter's object name: with the filter "Left",
        // "PipeLeft1" pours and "PipeRight1" is skipped.
        if (!emitter || emitter->GetSceneObject().Name().find(_pipeWaveDef->EmitterFilter) == std::string::npos) continue;
        emitter->SetSpeed(_defs->Game.EmitterSpeed);
        // Shapes are matched by the emitter's position in the full list, not among the filtered
        // ones. With three emitters and two shapes the third still pours but is not recoloured.
        if (i < shapes.size() && shapes[i]) shapes[i]->SetColor(color);
    }
}

// Stops all living emitters whatever the wave's filter, so nothing keeps pouring after a release
// or after the panel ends.
void WidgetQuendraColorsRotator::StopEmitters() {
    if (!_sceneProvider) return;
    for (auto* emitter : _sceneProvider->FluidEmitters()) {
        if (emitter) emitter->SetSpeed(0.0f);
    }
}

void WidgetQuendraColorsRotator::CustomTerminate() {
    StopEmitters();
    WidgetGameBase::CustomTerminate();
}

} // namespace Widgets

namespace Screen {

void ScreenQuendra::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _conveyorLogic = injector.Resolve<Logic::Conveyor::ConveyorLogic>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

void ScreenQuendra::BuildView() {
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "The screen is not initialized");
    // The aggregator exists only after the screen is initialized, so building must follow that.
    subscriptions.ListenGameEvent(_conveyorLogic->OnWaveStarted,
                                  Logic::Conveyor::ConveyorLogic::WaveEvent::Handler(this, &ScreenQuendra::HandleWaveStarted));
}

void ScreenQuendra::RemoveCurrentControl() {
    // The reference reads as null when the control is already gone, and then there is nothing to
    // remove.
    if (auto* current = _widgetCurrentlyActive.Get()) RemoveInnerView(current);
    _widgetCurrentlyActive = nullptr;
}

void ScreenQuendra::HandleWaveStarted(std::shared_ptr<const Definitions::ConveyorWaveDef> conveyorWaveDef) {
    const auto& wave = Engine::Deref(conveyorWaveDef.get(), "The started wave is missing");
    // The image changes before the kind is checked, so a wave of unknown kind has already replaced
    // it when the exception is thrown.
    Engine::Deref(_imageWaveTarget.Get(), "The screen has no target image")
        .SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(wave.Target));
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& pivot = Engine::Deref(_pivotWaveContainer.Get(), "The screen has no wave container").GetTransform();
    // The wave's dynamic type picks the control. The pipe case casts the shared pointer instead of
    // the plain one, because its panel keeps the definition after this handler returns.
    if (dynamic_cast<const Definitions::ConveyorBucketWaveDef*>(&wave)) {
        RemoveCurrentControl();
        auto* bucket = uiManager.CreateInnerView<Widgets::WidgetQuendraBucket>(this, Generated::ResourceMap::WidgetQuendraPaintBucket, pivot);
        Engine::Deref(bucket, "The bucket control was not created").BuildView();
        _widgetCurrentlyActive = bucket;
    } else if (auto pipe = std::dynamic_pointer_cast<const Definitions::ConveyorPipeWaveDef>(conveyorWaveDef)) {
        RemoveCurrentControl();
        auto* panel =
            uiManager.CreateInnerView<Widgets::WidgetQuendraColorsRotator>(this, Generated::ResourceMap::WidgetQuendraColorsRotator, pivot);
        // Recorded before the build, so if building throws, the next wave can still find and
        // remove this panel.
        _widgetCurrentlyActive = panel;
        Engine::Deref(panel, "The colour panel was not created").BuildView(std::move(pipe));
    } else if (dynamic_cast<const Definitions::ConveyorFinalWaveDef*>(&wave)) {
        RemoveCurrentControl();
    } else {
        throw Engine::ArgumentOutOfRangeException("conveyorWaveDef", "The started wave is of no known kind");
    }
}

void ScreenQuendra::CustomTerminate() {
    _widgetCurrentlyActive = nullptr;
    ScreenBase::CustomTerminate();
}

} // namespace Screen

} // namespace Games::Quendra::Ui
