#pragma once
// The handles of catalogue loads. A handle is a shared reference to one load: copies see the same
// load, and the catalogue counts the load (and the assets it pinned) until one of them is given
// to AssetCatalogue::Release. Await a handle as a named local; the awaiting routine goes on at
// the run of the frame loop that completes the load, and a routine torn down while it waits
// leaves nothing behind (the handle deregisters itself).
#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"

namespace Engine {
class Scene;
class SceneManager;
} // namespace Engine

namespace Engine::Assets {

class AssetCatalogue;
class AsyncOperationHandle;

enum class AsyncStatus { None, Pending, Succeeded, Failed, Canceled };

// How the assets found under several keys are combined: Union keeps every asset found under any
// key (keys that find nothing are passed over; the load fails only when none finds anything).
enum class MergeMode { Union };

enum class LoadSceneMode { Single };

namespace Detail {

struct Operation {
    enum class Kind { Assets, Scene };

    Kind OperationKind = Kind::Assets;
    std::type_index Type = std::type_index(typeid(void));
    TypeIdentity TypeText{"", "", ""};
    std::vector<std::string> Keys;
    int Priority = 0;
    Tasks::CancellationToken Token;

    AsyncStatus Status = AsyncStatus::Pending;
    std::exception_ptr Failure;
    std::vector<Asset> Result;
    // Set once the catalogue has counted the result's references for this load.
    bool Pinned = false;
    bool Released = false;
    // Unloaded with every bundle: the result is gone and releasing is no longer needed.
    bool Unloaded = false;

    // The scene that a scene load made active.
    SceneManager* Scenes = nullptr;
    const Scene* LoadedScene = nullptr;

    AssetCatalogue* Owner = nullptr;
    std::vector<AsyncOperationHandle*> Waiters;

    void Finish(AsyncStatus status, std::exception_ptr failure = nullptr);
};

} // namespace Detail

class AsyncOperationHandle {
public:
    AsyncOperationHandle() = default;
    AsyncOperationHandle(const AsyncOperationHandle& other) : _state(other._state) {}
    AsyncOperationHandle& operator=(const AsyncOperationHandle& other);
    ~AsyncOperationHandle();

    // Obtained from a catalogue, not released yet, and its assets not unloaded.
    bool IsValid() const;
    bool IsDone() const;
    AsyncStatus Status() const;
    std::exception_ptr Failure() const;
    int Priority() const;
    // The assets of a successful load, in result order; empty otherwise.
    const std::vector<Asset>& Assets() const;

    bool await_ready() const noexcept { return !_state || _state->Status != AsyncStatus::Pending; }
    void await_suspend(std::coroutine_handle<> awaiting);
    // Rethrows the failure; a canceled load ends with OperationCanceledException.
    void await_resume() const;

    // Two handles of the same load.
    friend bool operator==(const AsyncOperationHandle& left, const AsyncOperationHandle& right) {
        return left._state == right._state;
    }

protected:
    friend class AssetCatalogue;
    friend struct Detail::Operation;
    explicit AsyncOperationHandle(std::shared_ptr<Detail::Operation> state) : _state(std::move(state)) {}
    void StopWaiting() noexcept;
    void ThrowUnlessSucceeded() const;

    std::shared_ptr<Detail::Operation> _state;
    std::coroutine_handle<> _awaiting;
};

template <class T>
class AssetsHandle : public AsyncOperationHandle {
public:
    AssetsHandle() = default;

    // The loaded assets as T; refused with InvalidOperationException unless the load succeeded.
    std::vector<std::shared_ptr<const T>> Result() const {
        ThrowUnlessSucceeded();
        std::vector<std::shared_ptr<const T>> result;
        result.reserve(Assets().size());
        for (const auto& asset : Assets()) result.push_back(asset.template As<T>());
        return result;
    }

    std::vector<std::shared_ptr<const T>> await_resume() const {
        AsyncOperationHandle::await_resume();
        return Result();
    }

private:
    friend class AssetCatalogue;
    explicit AssetsHandle(std::shared_ptr<Detail::Operation> state) : AsyncOperationHandle(std::move(state)) {}
};

// The scene a scene load made active.
class SceneInstance {
public:
    SceneInstance() = default;
    SceneInstance(SceneManager* scenes, const Scene* scene, std::string address)
        : _scenes(scenes), _scene(scene), _address(std::move(address)) {}

    const std::string& Address() const { return _address; }
    // Still the active scene of its manager.
    bool IsActive() const;
    // Scenes are active as soon as they are loaded, so this only confirms that the scene is still
    // there: a scene replaced meanwhile is refused with InvalidOperationException, a canceled
    // token with OperationCanceledException.
    Tasks::Task ActivateAsync(Tasks::CancellationToken token = {}) const;

private:
    SceneManager* _scenes = nullptr;
    const Scene* _scene = nullptr;
    std::string _address;
};

class SceneHandle : public AsyncOperationHandle {
public:
    SceneHandle() = default;

    SceneInstance Result() const;
    SceneInstance await_resume() const {
        AsyncOperationHandle::await_resume();
        return Result();
    }

private:
    friend class AssetCatalogue;
    explicit SceneHandle(std::shared_ptr<Detail::Operation> state) : AsyncOperationHandle(std::move(state)) {}
};

} // namespace Engine::Assets
