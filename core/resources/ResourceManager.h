#pragma once
// The one door to the asset catalogue. Assets are preloaded in groups (by label or by names) on
// behalf of an owner and then fetched synchronously by their own object name:
//
//     Task preload = resources.PreloadResourcesByLabelAsync<Engine::ObjectTemplate>(
//         "SystemPack", ResourceOwners::UiOwner, token);
//     co_await preload;
//     auto view = resources.LoadResourcePreloaded<Engine::ObjectTemplate>("ScreenSystemLogin");
//
// Preloaded assets stay until the owner is unloaded or the manager terminates; the catalogue
// handles taken for an owner are released then. A preload that fails or is canceled releases the
// handle it took, so nothing it loaded stays referenced.
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceHandler.h"
#include "core/resources/ResourceOwner.h"
#include "core/resources/ResourceSystemException.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"

namespace Core::Runtime::ResourceStorage {

class ResourceManager : public Initializables::IInitializable {
public:
    // Over the current catalogue, or the given one; either must outlive the manager.
    ResourceManager();
    explicit ResourceManager(Engine::Assets::AssetCatalogue& catalogue);

    void Initialize() override;
    void Terminate() override;
    bool IsInitialized() const { return _state.has_value(); }

    // Every asset of type T under the label, for the owner. A later asset of an already
    // preloaded name replaces it, with its owners.
    template <class T>
    Engine::Tasks::Task PreloadResourcesByLabelAsync(std::string label, ResourceOwner owner,
                                                     Engine::Tasks::CancellationToken token = {});
    // Exactly the named assets (names used as catalogue addresses), for the owner.
    template <class T>
    Engine::Tasks::Task PreloadResourcesAsync(std::vector<std::string> names, ResourceOwner owner,
                                              Engine::Tasks::CancellationToken token = {});

    // The preloaded asset of that object name as T: an empty name and a name never preloaded are
    // refused with ResourceSystemException, an asset of another type with InvalidCastException.
    template <class T>
    std::shared_ptr<const T> LoadResourcePreloaded(const std::string& name) const {
        return FindPreloaded(name).template As<T>();
    }
    template <class T>
    std::vector<std::shared_ptr<const T>> LoadResourcesPreloaded(const std::vector<std::string>& names) const {
        std::vector<std::shared_ptr<const T>> result;
        result.reserve(names.size());
        for (const auto& name : names) result.push_back(LoadResourcePreloaded<T>(name));
        return result;
    }

    // Loads the scene at the address in place of the loaded scenes, at load priority 100.
    Engine::Tasks::Task LoadSceneAsync(std::string address, Engine::Tasks::CancellationToken token = {});

    // Forgets the assets that only this owner holds and releases the owner's handles.
    void UnloadForOwner(const ResourceOwner& owner);

    // What is preloaded under a name, or null.
    const ResourceHandler* FindHandler(const std::string& name) const;
    // Handles recorded for the owner.
    std::size_t HandleCount(const ResourceOwner& owner) const;

    static constexpr int SceneLoadPriority = 100;

private:
    struct OwnerHandles {
        ResourceOwner Owner;
        std::vector<Engine::Assets::AsyncOperationHandle> Handles;
    };
    struct State {
        std::unordered_map<std::string, ResourceHandler> ResourceHandlers;
        // In the order of each owner's first preload, which is the order Terminate releases in.
        std::vector<OwnerHandles> OperationHandles;
    };

    State& ThrowIfNotInitialized();
    const Engine::Assets::Asset& FindPreloaded(const std::string& name) const;
    void RecordLabelPreload(const Engine::Assets::AsyncOperationHandle& handle, const ResourceOwner& owner);
    void RecordNamesPreload(const Engine::Assets::AsyncOperationHandle& handle, const std::vector<std::string>& requested,
                            const ResourceOwner& owner);
    void RecordHandle(State& state, const Engine::Assets::AsyncOperationHandle& handle, const ResourceOwner& owner);
    // Gives the handle back after a failed preload, keeping that failure as the one reported.
    void ReleaseAfterFailure(const Engine::Assets::AsyncOperationHandle& handle) noexcept;
    static std::vector<std::string> UniqueInOrder(const std::vector<std::string>& names);

    Engine::Assets::AssetCatalogue* _catalogue;
    std::optional<State> _state;
};

// ---- implementation -------------------------------------------------------------------------

template <class T>
Engine::Tasks::Task ResourceManager::PreloadResourcesByLabelAsync(std::string label, ResourceOwner owner,
                                                                  Engine::Tasks::CancellationToken token) {
    ThrowIfNotInitialized();
    auto handle = _catalogue->template LoadAssetsAsync<T>(label, token);
    std::exception_ptr failure;
    try {
        co_await handle;
        RecordLabelPreload(handle, owner);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ReleaseAfterFailure(handle);
        std::rethrow_exception(failure);
    }
}

template <class T>
Engine::Tasks::Task ResourceManager::PreloadResourcesAsync(std::vector<std::string> names, ResourceOwner owner,
                                                           Engine::Tasks::CancellationToken token) {
    ThrowIfNotInitialized();
    std::vector<std::string> requested = UniqueInOrder(names);
    auto handle = _catalogue->template LoadAssetsAsync<T>(requested, Engine::Assets::MergeMode::Union, token);
    std::exception_ptr failure;
    try {
        co_await handle;
        RecordNamesPreload(handle, requested, owner);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ReleaseAfterFailure(handle);
        std::rethrow_exception(failure);
    }
}

} // namespace Core::Runtime::ResourceStorage

GAMEHOST_TYPE_NAME(Core::Runtime::ResourceStorage::ResourceManager, "Core.Runtime.ResourceStorage.ResourceManager", "Core");
