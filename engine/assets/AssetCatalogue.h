#pragma once
// The asset catalogue: typed assets registered under an address, labels grouping addresses, and
// asynchronous loads that hand out reference-counted handles.
//
// Content registers itself from its own code:
//     auto& catalogue = Engine::Assets::AssetCatalogue::Current();
//     catalogue.RegisterTemplate("games/Pendrix/Content/Box", {"Pendrix_Objects"}, BuildBox);
//     catalogue.Register("games/Pendrix/Content/Coin", {"Pendrix_Sprites"}, coinSprite);
//     catalogue.RegisterScene("Pendrix", {}, BuildPendrixScene);
//
// Loads are asynchronous like a real bundle load: a load completes at the first Regular run of
// the frame loop after it was asked for, never inside the call, so it can be canceled meanwhile.
// Loads due in the same run complete in descending priority, then in request order. A completed
// load pins its assets (each asset's reference count goes up by one per handle) until its handle
// is released; an asset whose count fell to zero stays loaded until ReleaseUnreferencedAsync.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/AsyncOperation.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"

namespace Engine::Assets {

// The scenes of the build itself, loaded by name rather than through the catalogue.
struct BuildScenes {
    static constexpr const char* EmptyScene = "EmptyScene";
    static constexpr const char* StartScene = "StartScene";
};

namespace Detail {
struct LoadQueue;
} // namespace Detail

class AssetCatalogue {
public:
    // Scenes go to the given scene manager, or to the current one at the time of use. The empty
    // build scene is always there (a scene manager that has its own EmptyScene keeps it).
    explicit AssetCatalogue(SceneManager* scenes = nullptr);
    ~AssetCatalogue();
    AssetCatalogue(const AssetCatalogue&) = delete;
    AssetCatalogue& operator=(const AssetCatalogue&) = delete;

    // The catalogue set as current, else the process-wide one (which exists from the first call,
    // so content can register before any world runs).
    static AssetCatalogue& Current();
    // Null goes back to the process-wide catalogue. A catalogue stops being current when it dies.
    static void SetCurrent(AssetCatalogue* catalogue);

    // ---- registration -------------------------------------------------------------------------
    // An address holds one asset; a second registration of it is refused with
    // DuplicateKeyException, a null asset or an empty address with ArgumentException. Labels keep
    // their addresses in registration order.
    template <NamedAsset T>
    void Register(const std::string& address, const std::vector<std::string>& labels, std::shared_ptr<const T> asset) {
        if (!asset) throw ArgumentNullException("asset");
        Add(Asset::Of<T>(address, std::move(asset)), labels, nullptr);
    }
    template <NamedAsset T>
    void Register(const std::string& address, const std::vector<std::string>& labels, std::shared_ptr<T> asset) {
        Register<T>(address, labels, std::shared_ptr<const T>(std::move(asset)));
    }
    // Made at the first load that takes it (see Asset::Deferred), under the given object name.
    template <class T>
    void RegisterDeferred(const std::string& address, const std::vector<std::string>& labels, std::string name,
                          std::function<std::shared_ptr<const T>()> make) {
        if (!make) throw ArgumentNullException("make");
        Add(Asset::Deferred<T>(address, std::move(name), std::move(make)), labels, nullptr);
    }
    // An object template named after the last part of the address.
    std::shared_ptr<const ObjectTemplate> RegisterTemplate(const std::string& address,
                                                           const std::vector<std::string>& labels,
                                                           ObjectTemplate::Builder builder);
    // A scene loaded by its address; the scene manager knows it under the address.
    void RegisterScene(const std::string& address, const std::vector<std::string>& labels, SceneBuilder builder);
    // A scene of the build, loaded by name through the scene manager (LoadBuildScene).
    void RegisterBuildScene(const std::string& name, SceneBuilder builder);
    // Gives a scene manager created after registration every scene of the catalogue that it does
    // not know yet.
    void InstallScenes(SceneManager& scenes) const;

    bool Contains(const std::string& address) const;
    // The addresses under a label, in registration order; empty for an unknown label.
    std::vector<std::string> AddressesOf(const std::string& label) const;

    // ---- loads --------------------------------------------------------------------------------
    // The assets of type T under the key (a label, or an address), in registration order.
    template <class T>
    AssetsHandle<T> LoadAssetsAsync(const std::string& key, Tasks::CancellationToken token = {}) {
        return AssetsHandle<T>(StartAssetsLoad(std::type_index(typeid(T)), TypeIdentityOf<T>(), {key}, std::move(token)));
    }
    // The assets of type T under the keys (addresses or labels) merged as the mode says, in the
    // order of the keys, each asset once.
    template <class T>
    AssetsHandle<T> LoadAssetsAsync(const std::vector<std::string>& keys, MergeMode mode,
                                    Tasks::CancellationToken token = {}) {
        (void)mode; // Union is the only mode
        return AssetsHandle<T>(StartAssetsLoad(std::type_index(typeid(T)), TypeIdentityOf<T>(), keys, std::move(token)));
    }
    // Builds the scene at the address as the only loaded scene (kept objects stay), and releases
    // the handle of the scene it replaces.
    SceneHandle LoadSceneAsync(const std::string& address, LoadSceneMode mode = LoadSceneMode::Single,
                               int priority = 0, Tasks::CancellationToken token = {});
    // Requests a build scene by name for the end of the frame, replacing the loaded scenes.
    void LoadBuildScene(const std::string& name);

    // Drops the handle's references; a pending load then ends canceled and pins nothing. Releasing
    // twice is refused with InvalidOperationException, a handle of no load or of another
    // catalogue with ArgumentException; a handle whose assets were unloaded is simply dropped.
    void Release(const AsyncOperationHandle& handle);

    // ---- the restart --------------------------------------------------------------------------
    // Unloads every loaded asset at once, referenced or not; the handles of completed loads lose
    // their assets and need no release any more. Loads still pending are not touched.
    void UnloadAllBundles();
    // Unloads every loaded asset that no handle references at the first Regular run after the
    // task is awaited (it starts there, like every task); the result is how many were unloaded.
    Tasks::TaskOf<int> ReleaseUnreferencedAsync(Tasks::CancellationToken token = {});

    // ---- bookkeeping --------------------------------------------------------------------------
    // Unknown addresses are refused with InvalidKeyException.
    int ReferenceCount(const std::string& address) const;
    bool IsLoaded(const std::string& address) const;
    std::size_t LoadedCount() const;
    // Content objects made so far: each asset registered with its object, and each deferred one
    // that a load took. Templates and scenes registered with their builders are not counted, as
    // their builders run only when they are used; a deferred template counts once it is made.
    std::size_t MadeCount() const;
    // Handles obtained and neither released nor unloaded.
    std::size_t HandleCount() const { return _handles.size(); }

private:
    struct Entry {
        Asset Value;
        std::vector<std::string> Labels;
        SceneBuilder Builder; // scenes only
        int References = 0;
        bool Loaded = false;
    };

    // The catalogue's one routine on the scheduler: it runs the due loads at each Regular run
    // while any are waiting.
    static Tasks::Task RunLoads(std::weak_ptr<Detail::LoadQueue> queue);

    void Add(Asset asset, const std::vector<std::string>& labels, SceneBuilder builder);
    const Entry& EntryAt(const std::string& address) const;
    std::shared_ptr<Detail::Operation> StartAssetsLoad(std::type_index type, TypeIdentity typeText,
                                                       std::vector<std::string> keys, Tasks::CancellationToken token);
    void Enqueue(const std::shared_ptr<Detail::Operation>& operation);
    // Runs a due load and finishes its handle.
    void Complete(const std::shared_ptr<Detail::Operation>& operation);
    std::vector<Entry*> Resolve(const Detail::Operation& operation);
    void LoadScene(const std::shared_ptr<Detail::Operation>& operation);
    void Pin(Detail::Operation& operation);
    void Unpin(Detail::Operation& operation);
    // Stops counting the handle.
    void Drop(const Detail::Operation& operation);
    SceneManager& Scenes() const;

    SceneManager* _scenes;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::unordered_map<std::string, Entry*> _byAddress;
    std::unordered_map<std::string, std::vector<Entry*>> _byLabel;
    std::map<std::string, SceneBuilder> _buildScenes;
    std::vector<std::shared_ptr<Detail::Operation>> _handles;
    std::shared_ptr<Detail::Operation> _activeScene;
    std::shared_ptr<Detail::LoadQueue> _queue;
};

} // namespace Engine::Assets
