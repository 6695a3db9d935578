/*
 * Keeps two records of what was preloaded: assets by name for lookup, and catalogue handles by
 * owner for release. The preload templates in the header check for state, await the catalogue,
 * then call one of the Record methods, which either files the result or throws so that the
 * template gives the handle back. UnloadForOwner and Terminate release the filed handles. The
 * state exists only between Initialize and Terminate, and its presence is what counts as
 * initialized.
 */
#include "core/resources/ResourceManager.h"

#include <algorithm>
#include <unordered_set>

namespace Core::Runtime::ResourceStorage {

using Engine::Assets::AssetCatalogue;
using Engine::Assets::AsyncOperationHandle;

ResourceManager::ResourceManager() : ResourceManager(AssetCatalogue::Current()) {}

ResourceManager::ResourceManager(AssetCatalogue& catalogue) : _catalogue(&catalogue) {}

void ResourceManager::Initialize() { _state.emplace(); }

void ResourceManager::Terminate() {
    if (!_state) return;
    // The handles free the assets; the entries need no release of their own.
    for (const auto& owner : _state->OperationHandles) {
        for (const auto& handle : owner.Handles) _catalogue->Release(handle);
    }
    _state.reset();
}

// Called twice in a preload: before the catalogue is asked, and again when recording, because
// Terminate may have run while the load was awaited. The second throw makes the template release
// the handle instead of filing it.
ResourceManager::State& ResourceManager::ThrowIfNotInitialized() {
    if (!_state)
        throw Engine::InvalidOperationException(Engine::FullTypeName<ResourceManager>() + " is not initialized");
    return *_state;
}

// Without state the lookup fails with the same message as for an unknown name, not with the "is
// not initialized" error.
const Engine::Assets::Asset& ResourceManager::FindPreloaded(const std::string& name) const {
    if (name.empty()) throw ResourceSystemException("Resource name can not be null or empty");
    if (_state) {
        if (auto found = _state->ResourceHandlers.find(name); found != _state->ResourceHandlers.end())
            return found->second.LoadedObject;
    }
    throw ResourceSystemException("Can't found preloaded resource for " + name);
}

// Replacing an entry also replaces its owner set. If A and then B preload "x" by label, the entry
// belongs to B, and unloading A leaves it in place while releasing A's handle.
void ResourceManager::RecordLabelPreload(const AsyncOperationHandle& handle, const ResourceOwner& owner) {
    State& state = ThrowIfNotInitialized();
    // Within one result too, the later of two equally named assets wins.
    for (const auto& asset : handle.Assets()) state.ResourceHandlers.insert_or_assign(asset.Name(), ResourceHandler(asset, owner));
    RecordHandle(state, handle, owner);
}

// Compares what arrived with what was asked for before any entry is added, so a wrong or
// incomplete result changes nothing in the state.
void ResourceManager::RecordNamesPreload(const AsyncOperationHandle& handle, const std::vector<std::string>& requested,
                                         const ResourceOwner& owner) {
    State& state = ThrowIfNotInitialized();
    // The catalogue is asked by address, so every asset must carry its address as its name.
    std::unordered_set<std::string> missing(requested.begin(), requested.end());
    for (const auto& asset : handle.Assets()) {
        // Each arrival is struck off, so this refuses an asset that was not requested and also a
        // second one of the same name.
        if (missing.erase(asset.Name()) == 0) throw ResourceSystemException("Not found resource with id: " + asset.Name());
    }
    if (!missing.empty()) {
        std::string names;
        // Walks the request, not the set, to list names in the order asked: for a, b, c with only
        // b loaded the message ends in "a, c".
        for (const auto& name : requested) {
            if (!missing.contains(name)) continue;
            if (!names.empty()) names += ", ";
            names += name;
        }
        throw ResourceSystemException("Request not loaded resources: " + names);
    }
    for (const auto& asset : handle.Assets()) {
        // Unlike a label preload, a name that already has an entry is refused, whoever owns it.
        auto [entry, added] = state.ResourceHandlers.try_emplace(asset.Name(), asset, owner);
        (void)entry;
        if (!added)
            throw Engine::DuplicateKeyException("An item with the same key has already been added. Key: " + asset.Name());
    }
    RecordHandle(state, handle, owner);
}

// Files the handle under its owner, adding a new owner at the end of the list. An owner that
// preloads again keeps its first position.
void ResourceManager::RecordHandle(State& state, const AsyncOperationHandle& handle, const ResourceOwner& owner) {
    auto found = std::find_if(state.OperationHandles.begin(), state.OperationHandles.end(),
                              [&](const OwnerHandles& entry) { return entry.Owner == owner; });
    if (found == state.OperationHandles.end()) {
        state.OperationHandles.push_back(OwnerHandles{owner, {}});
        found = std::prev(state.OperationHandles.end());
    }
    found->Handles.push_back(handle);
}

void ResourceManager::ReleaseAfterFailure(const AsyncOperationHandle& handle) noexcept {
    try {
        _catalogue->Release(handle);
    } catch (...) {
        // The preload's own failure is what its caller must see; a handle that can no longer be
        // released (its catalogue gone) holds nothing anyway.
    }
}

// Drops repeats, keeping first occurrences: a, b, a becomes a, b. Without this, the message about
// names that did not load could list one twice.
std::vector<std::string> ResourceManager::UniqueInOrder(const std::vector<std::string>& names) {
    std::vector<std::string> unique;
    std::unordered_set<std::string> seen;
    for (const auto& name : names) {
        if (seen.insert(name).second) unique.push_back(name);
    }
    return unique;
}

// Loading and activation are awaited one after the other with the same token, so the task
// completes only once the scene is activated. It needs no Initialize, since it does not touch the
// state.
Engine::Tasks::Task ResourceManager::LoadSceneAsync(std::string address, Engine::Tasks::CancellationToken token) {
    auto handle = _catalogue->LoadSceneAsync(address, Engine::Assets::LoadSceneMode::Single, SceneLoadPriority, token);
    co_await handle;
    Engine::Assets::SceneInstance instance = handle.Result();
    Engine::Tasks::Task activation = instance.ActivateAsync(token);
    co_await activation;
}

void ResourceManager::UnloadForOwner(const ResourceOwner& owner) {
    if (!_state) return;
    for (auto entry = _state->ResourceHandlers.begin(); entry != _state->ResourceHandlers.end();) {
        auto& owners = entry->second.Owners;
        // erase returns the following entry, so the iterator advances here only when nothing was
        // removed. An entry that another owner holds stays.
        if (owners.erase(owner) > 0 && owners.empty()) entry = _state->ResourceHandlers.erase(entry);
        else ++entry;
    }
    auto found = std::find_if(_state->OperationHandles.begin(), _state->OperationHandles.end(),
                              [&](const OwnerHandles& entry) { return entry.Owner == owner; });
    if (found == _state->OperationHandles.end()) return;
    // The handles are moved out first because erasing the entry invalidates found. The owner is
    // thus off the list before the first Release is called.
    auto handles = std::move(found->Handles);
    _state->OperationHandles.erase(found);
    for (const auto& handle : handles) _catalogue->Release(handle);
}

// The pointer survives the insertion of other names, but not the removal of its own entry by
// UnloadForOwner or Terminate.
const ResourceHandler* ResourceManager::FindHandler(const std::string& name) const {
    if (!_state) return nullptr;
    auto found = _state->ResourceHandlers.find(name);
    return found == _state->ResourceHandlers.end() ? nullptr : &found->second;
}

std::size_t ResourceManager::HandleCount(const ResourceOwner& owner) const {
    if (!_state) return 0;
    for (const auto& entry : _state->OperationHandles) {
        if (entry.Owner == owner) return entry.Handles.size();
    }
    return 0;
}

} // namespace Core::Runtime::ResourceStorage
