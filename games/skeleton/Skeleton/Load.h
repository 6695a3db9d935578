#pragma once
// The five load steps a module adds to the shell's definitions and localizations steps. Each
// takes its collaborators from DependencyScope::Application when it is constructed (the
// managers step excepted: it gets the entry's container). The steps that complete at once do
// their work when the load awaits them, not when they are built.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/lifecycle/DependencyScope.h"
#include "core/lifecycle/IInitializable.h"
#include "core/lifecycle/InitializableContainer.h"
#include "core/prefs/PrefsWrapper.h"
#include "core/resources/ResourceManager.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/di/Injector.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/skeleton/Skeleton/ModuleTraits.h"
#include "shell/load/BaseLoadManagerTask.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "shell/ui/UiLayers.h"
#include "support/userstate/UserStatePrefsStorage.h"

namespace Games::Skeleton::Load {

using App::Runtime::Localizations::UniversalLocalizationManager;
using DependencyScope = App::Runtime::DependencyInjection::DependencyScope;

// Preloads labels one after another for the owner "Game", each awaited before the next, and
// then, for a module with a render quality level of its own, switches to that level.
class ResourcesTaskBase : public App::Runtime::Load::BaseLoadManagerTask {
public:
    ResourcesTaskBase(std::vector<Preload> preloads, std::optional<std::string> qualityLevel);

    void Inject(Engine::Di::Injector& injector);
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

    const std::vector<Preload>& Preloads() const { return _preloads; }
    const std::optional<std::string>& QualityLevel() const { return _qualityLevel; }

private:
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::vector<Preload> _preloads;
    std::optional<std::string> _qualityLevel;
};

// The render quality level of that name becomes current; a name the engine's table lacks keeps
// the current level and logs a warning.
void SwitchQualityLevel(const std::string& name);

template <class M>
class LoadResourcesTask : public ResourcesTaskBase {
public:
    LoadResourcesTask()
        : ResourcesTaskBase(M::Preloads(), M::HasQualityLevel ? std::optional<std::string>(M::Id) : std::nullopt) {}
};

// Builds the module's user state: the definitions holder goes into DependencyScope::UserState
// first, because the controllers and commands built next take it (and each other) from there.
template <class M>
class LoadUserStateTask : public App::Runtime::Load::BaseLoadManagerTask {
public:
    using RootStateType = typename M::RootState;
    using StorageType = UserStateCore::Runtime::UserStatePrefsStorage<RootStateType>;

    LoadUserStateTask(std::string gameId, std::string userId)
        : BaseLoadManagerTask(UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadUserState),
          _gameId(std::move(gameId)), _userId(std::move(userId)) {}

    // Completes at once.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken) override {
        LoadUserState();
        co_return;
    }

    const std::string& GameId() const { return _gameId; }
    const std::string& UserId() const { return _userId; }

private:
    void LoadUserState() {
        auto& game = DependencyScope::Game();
        auto& userState = DependencyScope::UserState();
        userState.BindInstance(game.Resolve<typename M::DefinitionsHolder>());

        auto prefs = DependencyScope::Application().Resolve<Core::Runtime::PrefsUtil::PrefsWrapper>();
        auto storage = std::make_shared<StorageType>(prefs, _gameId, _userId);
        auto stored = storage->Load();
        const bool wasStored = stored != nullptr;
        auto controller = std::make_shared<typename M::UserStateController>(std::move(stored));

        game.BindInstance(controller);
        userState.BindInstance(controller->PrivacyPolicy());
        if constexpr (IsFull<M>) {
            userState.BindInstance(controller->Progress());
            userState.BindInstance(controller->VirtualLevel());
            userState.BindInstance(controller->Tutorial());
            // A stored level that no level can be read for must not fail every launch.
            if (wasStored) controller->Progress()->RepairStoredLevel(*controller->VirtualLevel());
        }
        game.BindInstance(std::make_shared<typename M::CommandExecutor>(controller, storage));
    }

    std::string _gameId;
    std::string _userId;
};

class SceneTaskBase : public App::Runtime::Load::BaseLoadManagerTask {
public:
    explicit SceneTaskBase(std::string sceneAddress);

    void Inject(Engine::Di::Injector& injector);
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

    const std::string& SceneAddress() const { return _sceneAddress; }

protected:
    // Finds the scene's provider and binds it in DependencyScope::Game.
    virtual void BindSceneProvider() = 0;

private:
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::string _sceneAddress;
};

// Loads the module's scene in place of the current one and binds its scene provider.
template <class M>
class LoadSceneTask : public SceneTaskBase {
public:
    LoadSceneTask() : SceneTaskBase(Names::SceneAddress(M::Id)) {}

protected:
    void BindSceneProvider() override {
        using Provider = typename M::SceneProvider;
        auto* provider = Engine::SceneManager::Current().FindComponent<Provider>(true);
        if (!provider) {
            throw Engine::InvalidOperationException("The scene " + SceneAddress() + " has no " +
                                                    Engine::ShortTypeName<Provider>());
        }
        DependencyScope::Game().BindInstance<Provider>(provider);
    }
};

// Creates the module's managers, each bound in DependencyScope::Game under its own class and
// registered with the entry, so they initialize in creation order and terminate in reverse.
template <class M>
class CreateManagersTask : public App::Runtime::Load::BaseLoadManagerTask {
public:
    explicit CreateManagersTask(std::shared_ptr<Core::Runtime::Initializables::InitializableContainer> initializableContainer)
        : BaseLoadManagerTask(UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadManagers),
          _initializableContainer(std::move(initializableContainer)) {
        if (!_initializableContainer) throw Engine::ArgumentNullException("initializableContainer");
    }

    // Completes at once.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken) override {
        M::CreateManagers(*this);
        co_return;
    }

    template <class T>
    void BindAndRegisterInitializable(std::shared_ptr<T> instance) {
        static_assert(std::is_base_of_v<Core::Runtime::Initializables::IInitializable, T>, "a manager is an IInitializable");
        DependencyScope::Game().BindInstance<T>(instance);
        _initializableContainer->Register(std::static_pointer_cast<Core::Runtime::Initializables::IInitializable>(instance));
    }

    // Analytics, music, feedback, in this order; nothing for a module without them.
    void CreateSkeletonManagers() {
        if constexpr (IsFull<M>) {
            BindAndRegisterInitializable(std::make_shared<typename M::AnalyticsEventManager>());
            BindAndRegisterInitializable(std::make_shared<typename M::MusicLogic>());
            BindAndRegisterInitializable(std::make_shared<typename M::FeedbackLogic>());
        }
    }

private:
    std::shared_ptr<Core::Runtime::Initializables::InitializableContainer> _initializableContainer;
};

class UiTaskBase : public App::Runtime::Load::BaseLoadManagerTask {
public:
    UiTaskBase();
    void Inject(Engine::Di::Injector& injector);

    // Completes at once.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

protected:
    virtual void OpenViews() = 0;

    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
};

// Opens the module's screen, and above it the privacy dialog while the policy is unconfirmed.
template <class M>
class LoadUiTask : public UiTaskBase {
protected:
    void OpenViews() override {
        _uiManager->template CreateDialog<typename M::Screen>(Names::ScreenName(M::Id), App::Runtime::Ui::Options::Screen);
        if constexpr (IsFull<M>) {
            auto controller = DependencyScope::Game().Resolve<typename M::UserStateController>();
            if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
            auto* dialog = _uiManager->template CreateDialog<typename M::PrivacyDialog>(
                Names::PrivacyDialogName(M::Id), App::Runtime::Ui::Options::PopupNotCloseable);
            dialog->BuildView(M::PrivacyDialogCloseAction());
        }
    }
};

} // namespace Games::Skeleton::Load
