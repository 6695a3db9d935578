/*
 * Carries out the resource, scene and UI load steps, leaving to templates only what depends on the
 * module. Each constructor injects its manager from the Application scope, so that manager must be
 * resolvable there before the step is built; the work itself waits for LoadAsync. Module
 * differences arrive as constructor arguments or through the hooks BindSceneProvider and
 * OpenViews, which LoadAsync calls as its last act.
 */
#include "games/skeleton/Skeleton/Load.h"

#include "core/resources/ResourceOwners.h"
#include "engine/assets/AssetTypes.h"
#include "engine/log/Logger.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/QualitySettings.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Sprite.h"

namespace Games::Skeleton::Load {

using Core::Runtime::ResourceStorage::ResourceManager;
using Core::Runtime::ResourceStorage::ResourceOwners;

namespace {

// The asset kind is a runtime value while the preload call takes its type as a template argument,
// so the switch maps one to the other: {"Template_Music", AudioClips} becomes a preload of
// AudioClip. A new AssetKind needs a case here.
Engine::Tasks::Task PreloadLabel(ResourceManager& resources, const Preload& preload, Engine::Tasks::CancellationToken token) {
    switch (preload.Kind) {
    case AssetKind::ObjectTemplates:
        return resources.PreloadResourcesByLabelAsync<Engine::ObjectTemplate>(preload.Label, ResourceOwners::GameOwner, token);
    case AssetKind::AudioClips:
        return resources.PreloadResourcesByLabelAsync<Engine::Assets::AudioClip>(preload.Label, ResourceOwners::GameOwner, token);
    case AssetKind::Sprites:
        return resources.PreloadResourcesByLabelAsync<Engine::Ui::Sprite>(preload.Label, ResourceOwners::GameOwner, token);
    case AssetKind::Materials:
        return resources.PreloadResourcesByLabelAsync<Engine::Assets::Material>(preload.Label, ResourceOwners::GameOwner, token);
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    throw Engine::ArgumentOutOfRangeException("preload", "Unknown asset kind of label " + preload.Label);
}

} // namespace

ResourcesTaskBase::ResourcesTaskBase(std::vector<Preload> preloads, std::optional<std::string> qualityLevel)
    : BaseLoadManagerTask(UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadResources),
      _preloads(std::move(preloads)), _qualityLevel(std::move(qualityLevel)) {
    DependencyScope::Application().Inject(*this);
}

void ResourcesTaskBase::Inject(Engine::Di::Injector& injector) { _resourceManager = injector.Resolve<ResourceManager>(); }

// The coroutine reads members after it resumes, so the step object must outlive the awaited task.
// An exception from one label ends the loop: later labels are not requested and the quality level
// is not switched.
Engine::Tasks::Task ResourcesTaskBase::LoadAsync(Engine::Tasks::CancellationToken cancellationToken) {
    for (const auto& preload : _preloads) {
        Engine::Tasks::Task step = PreloadLabel(*_resourceManager, preload, cancellationToken);
        co_await step;
    }
    if (_qualityLevel) SwitchQualityLevel(*_qualityLevel);
}

void SwitchQualityLevel(const std::string& name) {
    using Engine::Platform::QualitySettings;
    int index = QualitySettings::IndexOf(name);
    // A negative index means the name is not in the table. Returning instead of throwing lets the
    // load go on at the current level.
    if (index < 0) {
        Engine::Logging::Log::ForContext("Games.Skeleton.Load.LoadResourcesTask")
            .Warning("There is no render quality level {QualityLevel}; the level stays {CurrentLevel}", name,
                     QualitySettings::CurrentLevelName());
        return;
    }
    QualitySettings::SetQualityLevel(index, true);
}

SceneTaskBase::SceneTaskBase(std::string sceneAddress)
    : BaseLoadManagerTask(UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadScene),
      _sceneAddress(std::move(sceneAddress)) {
    DependencyScope::Application().Inject(*this);
}

void SceneTaskBase::Inject(Engine::Di::Injector& injector) { _resourceManager = injector.Resolve<ResourceManager>(); }

Engine::Tasks::Task SceneTaskBase::LoadAsync(Engine::Tasks::CancellationToken cancellationToken) {
    // Made here, frames before the scene is built, so that the frame enabling the first collider
    // does not also build the collision world.
    Engine::PhysicsWorld::Current();
    Engine::Tasks::Task load = _resourceManager->LoadSceneAsync(_sceneAddress, cancellationToken);
    co_await load;
    // Must follow the awaited load: LoadSceneTask looks for its provider in the current scene and
    // throws when there is none.
    BindSceneProvider();
}

UiTaskBase::UiTaskBase() : BaseLoadManagerTask(UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadUi) {
    DependencyScope::Application().Inject(*this);
}

void UiTaskBase::Inject(Engine::Di::Injector& injector) { _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>(); }

// The token is ignored, so cancellation is not checked before the views open.
Engine::Tasks::Task UiTaskBase::LoadAsync(Engine::Tasks::CancellationToken) {
    OpenViews();
    co_return;
}

} // namespace Games::Skeleton::Load
