/*
 * Keeps assets registered by address and label and turns load requests into operations that finish
 * on a later frame. Enqueue puts an operation into a shared queue; one RunLoads routine at a time
 * empties it by priority and passes each operation to Complete, which finds the assets or loads
 * the scene and pins the results. Pinning raises the entries' reference counts, while Release or a
 * scene change lowers them. ReleaseUnreferencedAsync later clears the loaded mark of entries
 * without references. The indexes hold raw pointers into _entries, so an entry must not be removed
 * while they list it.
 */
#include "engine/assets/AssetCatalogue.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/log/EngineLog.h"
#include "engine/tasks/Scheduler.h"

namespace Engine::Assets {

namespace Detail {

// Shared state between the catalogue and its load routine. The routine holds it weakly and reaches
// the catalogue through it, so a null Catalogue tells the routine that the catalogue is gone.
struct LoadQueue {
    AssetCatalogue* Catalogue = nullptr;
    // In the order of the requests, which decides between loads of equal priority.
    std::vector<std::shared_ptr<Operation>> Pending;
    // True from the start of a load routine until its end, so that a second one isn't started
    // beside it.
    bool Running = false;
};

} // namespace Detail

namespace {

AssetCatalogue* current = nullptr;

// "ui/menu/Main" gives "Main"; an address without a slash is returned whole, and one ending in a
// slash gives an empty name.
std::string LastPart(const std::string& address) {
    auto slash = address.find_last_of('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

// The keys a and b give 'a', 'b'. The quotes make the text non-empty after the first key, even an
// empty one, so the separator test holds.
std::string Quoted(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys) {
        if (!text.empty()) text += ", ";
        text += "'" + key + "'";
    }
    return text;
}

std::string Joined(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys) {
        if (!text.empty()) text += ", ";
        text += key;
    }
    return text;
}

// Makes the exception without throwing it, ready to be passed to Finish with the Canceled status.
std::exception_ptr Canceled() { return std::make_exception_ptr(OperationCanceledException()); }

} // namespace

AssetCatalogue::AssetCatalogue(SceneManager* scenes) : _scenes(scenes), _queue(std::make_shared<Detail::LoadQueue>()) {
    _queue->Catalogue = this;
    // Kept here only: a scene manager gets it when it is loaded through the catalogue or
    // installed, so an EmptyScene that the manager already has is never replaced behind its back.
    _buildScenes[BuildScenes::EmptyScene] = [](Scene&) {};
}

AssetCatalogue::~AssetCatalogue() {
    // Another catalogue may have been made current since; that one stays.
    if (current == this) current = nullptr;
    // Loads still queued or referenced outlive the catalogue only as dead handles: they can no
    // longer be released, and a queued one is never run.
    _queue->Catalogue = nullptr;
    // Both lists are needed: Release takes a waiting operation out of _handles but leaves it in
    // Pending.
    for (auto& operation : _handles) operation->Owner = nullptr;
    for (auto& operation : _queue->Pending) operation->Owner = nullptr;
}

// Without a catalogue set, falls back to one made on first use that lives until the process ends.
AssetCatalogue& AssetCatalogue::Current() {
    if (current) return *current;
    static AssetCatalogue processWide;
    return processWide;
}

// Takes no ownership. Null brings back the process-wide catalogue.
void AssetCatalogue::SetCurrent(AssetCatalogue* catalogue) { current = catalogue; }

// ---- registration ----------------------------------------------------------------------------

void AssetCatalogue::Add(Asset asset, const std::vector<std::string>& labels, SceneBuilder builder) {
    // A copy, because the asset is moved into its entry while the address is still needed as a
    // key.
    const std::string address = asset.Address();
    if (address.empty()) throw ArgumentException("An asset address can not be empty", "address");
    if (_byAddress.contains(address))
        throw DuplicateKeyException("An asset is already registered at the address '" + address + "'", "address");
    // Labels are checked before an index is touched, so a refused asset leaves the catalogue
    // unchanged.
    for (const auto& label : labels) {
        if (label.empty()) throw ArgumentException("A label can not be empty (asset '" + address + "')", "labels");
    }
    auto entry = std::make_unique<Entry>();
    entry->Value = std::move(asset);
    entry->Builder = std::move(builder);
    for (const auto& label : labels) {
        // A label given twice counts once; otherwise AddressesOf would list the address twice.
        if (std::find(entry->Labels.begin(), entry->Labels.end(), label) != entry->Labels.end()) continue;
        entry->Labels.push_back(label);
        // The entry lives on the heap behind a unique_ptr, so this pointer survives the move into
        // _entries and the growth of that vector.
        _byLabel[label].push_back(entry.get());
    }
    _byAddress.emplace(address, entry.get());
    _entries.push_back(std::move(entry));
}

std::shared_ptr<const ObjectTemplate> AssetCatalogue::RegisterTemplate(const std::string& address,
                                                                       const std::vector<std::string>& labels,
                                                                       ObjectTemplate::Builder builder) {
    auto objectTemplate = std::make_shared<const ObjectTemplate>(LastPart(address), std::move(builder));
    Register<ObjectTemplate>(address, labels, objectTemplate);
    return objectTemplate;
}

void AssetCatalogue::RegisterScene(const std::string& address, const std::vector<std::string>& labels,
                                   SceneBuilder builder) {
    if (!builder) throw ArgumentNullException("builder");
    std::string name = LastPart(address);
    auto scene = std::make_shared<const SceneAsset>(SceneAsset{name, address});
    // Add comes before the scene manager hears of the scene: an empty or duplicate address throws
    // here and leaves the manager untouched. The builder is copied, as it is needed again below.
    Add(Asset::Of<SceneAsset>(address, name, scene), labels, builder);
    // There may be no manager yet; the scene then reaches one through InstallScenes or with its
    // first load.
    SceneManager* scenes = _scenes ? _scenes : SceneManager::TryCurrent();
    if (scenes) scenes->RegisterScene(address, std::move(builder));
}

void AssetCatalogue::RegisterBuildScene(const std::string& name, SceneBuilder builder) {
    if (name.empty()) throw ArgumentException("A scene name can not be empty", "name");
    if (!builder) throw ArgumentNullException("builder");
    // A second registration under the same name replaces the builder, whereas Add refuses a
    // duplicate address.
    _buildScenes[name] = builder;
    SceneManager* scenes = _scenes ? _scenes : SceneManager::TryCurrent();
    if (scenes) scenes->RegisterScene(name, std::move(builder));
}

// Hands over the scenes the manager does not have yet and keeps those it has. Entries without a
// builder are not scenes and are skipped.
void AssetCatalogue::InstallScenes(SceneManager& scenes) const {
    for (const auto& [name, builder] : _buildScenes) {
        if (!scenes.HasScene(name)) scenes.RegisterScene(name, builder);
    }
    for (const auto& entry : _entries) {
        if (entry->Builder && !scenes.HasScene(entry->Value.Address()))
            scenes.RegisterScene(entry->Value.Address(), entry->Builder);
    }
}

bool AssetCatalogue::Contains(const std::string& address) const { return _byAddress.contains(address); }

// Addresses come in order of registration; an unknown label gives an empty list, not an exception.
std::vector<std::string> AssetCatalogue::AddressesOf(const std::string& label) const {
    std::vector<std::string> addresses;
    if (auto found = _byLabel.find(label); found != _byLabel.end()) {
        for (const Entry* entry : found->second) addresses.push_back(entry->Value.Address());
    }
    return addresses;
}

const AssetCatalogue::Entry& AssetCatalogue::EntryAt(const std::string& address) const {
    auto found = _byAddress.find(address);
    if (found == _byAddress.end())
        throw InvalidKeyException(address, "No asset is registered at the address '" + address + "'");
    return *found->second;
}

SceneManager& AssetCatalogue::Scenes() const { return _scenes ? *_scenes : SceneManager::Current(); }

// ---- loads -------------------------------------------------------------------------------------

std::shared_ptr<Detail::Operation> AssetCatalogue::StartAssetsLoad(std::type_index type, TypeIdentity typeText,
                                                                   std::vector<std::string> keys,
                                                                   Tasks::CancellationToken token) {
    auto operation = std::make_shared<Detail::Operation>();
    operation->OperationKind = Detail::Operation::Kind::Assets;
    operation->Type = type;
    operation->TypeText = typeText;
    operation->Keys = std::move(keys);
    operation->Token = std::move(token);
    operation->Owner = this;
    // Listed before Enqueue, so a load that ends there at once, canceled or failed, is tracked
    // like the others.
    _handles.push_back(operation);
    Enqueue(operation);
    return operation;
}

// The address is not checked here: an unknown one shows up later as a failed operation, when
// Complete runs it.
SceneHandle AssetCatalogue::LoadSceneAsync(const std::string& address, LoadSceneMode mode, int priority,
                                           Tasks::CancellationToken token) {
    (void)mode; // Single is the only mode: the scene manager holds one scene beside the kept objects
    auto operation = std::make_shared<Detail::Operation>();
    operation->OperationKind = Detail::Operation::Kind::Scene;
    operation->Type = std::type_index(typeid(SceneAsset));
    operation->TypeText = TypeIdentityOf<SceneAsset>();
    operation->Keys = {address};
    operation->Priority = priority;
    operation->Token = std::move(token);
    operation->Owner = this;
    _handles.push_back(operation);
    Enqueue(operation);
    return SceneHandle(operation);
}

// Bypasses the queue: no operation is made, nothing is pinned, and an unknown name throws straight
// to the caller.
void AssetCatalogue::LoadBuildScene(const std::string& name) {
    auto found = _buildScenes.find(name);
    if (found == _buildScenes.end()) throw InvalidKeyException(name, "No build scene is named '" + name + "'");
    auto& scenes = Scenes();
    if (!scenes.HasScene(name)) scenes.RegisterScene(name, found->second);
    scenes.LoadScene(name);
}

// Finishes the operation at once if it is canceled already or there is no scheduler to run it;
// otherwise queues it and starts the load routine if none is running.
void AssetCatalogue::Enqueue(const std::shared_ptr<Detail::Operation>& operation) {
    if (operation->Token.IsCancellationRequested()) {
        operation->Finish(AsyncStatus::Canceled, Canceled());
        return;
    }
    if (!Tasks::Scheduler::Current()) {
        operation->Finish(AsyncStatus::Failed,
                          std::make_exception_ptr(InvalidOperationException("There is no frame loop to load assets on")));
        return;
    }
    _queue->Pending.push_back(operation);
    if (_queue->Running) return;
    // Set before the routine starts, since the routine clears it at its end. Set afterwards, it
    // could stay true after a routine that ended at once, and later loads would wait forever.
    _queue->Running = true;
    Tasks::Forget(RunLoads(_queue), [](std::exception_ptr failure) { EngineLog::Exception(failure); });
}

Tasks::Task AssetCatalogue::RunLoads(std::weak_ptr<Detail::LoadQueue> weakQueue) {
    // The scheduler may tear this routine down with itself; the next load then starts a new one.
    struct StopMark {
        std::weak_ptr<Detail::LoadQueue> Queue;
        // Runs on each way out, be it co_return, an exception or the destruction of the suspended
        // routine. The lock fails when the queue itself is gone.
        ~StopMark() {
            if (auto queue = Queue.lock()) queue->Running = false;
        }
    } stopMark{weakQueue};

    while (true) {
        auto nextRun = Tasks::WaitNextFrame(Tasks::LoopPhase::Regular);
        co_await nextRun;
        // Locked anew after each wait, as the catalogue may have died meanwhile. The strong
        // reference then keeps the queue valid through the whole pass, even if a continuation
        // destroys the catalogue.
        auto queue = weakQueue.lock();
        if (!queue || !queue->Catalogue) co_return;
        // Loads asked for while these complete wait for the next run.
        auto due = std::move(queue->Pending);
        // A moved-from vector has no guaranteed content; clearing makes it certainly empty for new
        // requests.
        queue->Pending.clear();
        // Higher priority first, ties in request order: priorities 0, 5, 0 run as second, first,
        // third.
        std::stable_sort(due.begin(), due.end(),
                         [](const auto& left, const auto& right) { return left->Priority > right->Priority; });
        for (auto& operation : due) {
            // A continuation may have destroyed the catalogue.
            if (!queue->Catalogue) co_return;
            queue->Catalogue->Complete(operation);
        }
        // Goes round again only if loads were added during the pass.
        if (queue->Pending.empty()) co_return;
    }
}

void AssetCatalogue::Complete(const std::shared_ptr<Detail::Operation>& operation) {
    if (operation->Status != AsyncStatus::Pending) return;
    // A load released while it waited is still in the queue and ends here as canceled, without
    // touching reference counts.
    if (operation->Released || operation->Token.IsCancellationRequested()) {
        operation->Finish(AsyncStatus::Canceled, Canceled());
        return;
    }
    try {
        if (operation->OperationKind == Detail::Operation::Kind::Scene) {
            LoadScene(operation);
        } else {
            // Results are copies of the registered assets; a copy of a deferred asset shares the
            // object made later.
            for (Entry* entry : Resolve(*operation)) operation->Result.push_back(entry->Value);
            Pin(*operation);
        }
    } catch (...) {
        // Failures come before the results are pinned, so there are no counts to take back.
        operation->Result.clear();
        operation->Finish(AsyncStatus::Failed, std::current_exception());
        return;
    }
    // Outside the try block, so an exception from here can't finish the operation a second time as
    // failed. It must stay the last step, because a continuation may destroy the catalogue.
    operation->Finish(AsyncStatus::Succeeded);
}

// Collects the union of all keys, each entry once, in key order. A key that matches nothing is
// passed over as long as another finds an asset; only an empty outcome throws.
std::vector<AssetCatalogue::Entry*> AssetCatalogue::Resolve(const Detail::Operation& operation) {
    const std::string typeText(operation.TypeText.FullName);
    if (operation.Keys.empty()) throw InvalidKeyException("", "No key was given to load assets of type " + typeText);
    std::vector<Entry*> found;
    std::unordered_set<const Entry*> seen;
    auto take = [&](Entry* entry) {
        // The type must match exactly; an asset registered under a derived type is not found
        // through its base.
        if (entry->Value.ObjectType() == operation.Type && seen.insert(entry).second) found.push_back(entry);
    };
    for (const auto& key : operation.Keys) {
        // One key can be both an address and a label. The address match comes first, then the
        // labelled assets in order of registration.
        if (auto address = _byAddress.find(key); address != _byAddress.end()) take(address->second);
        if (auto label = _byLabel.find(key); label != _byLabel.end()) {
            for (Entry* entry : label->second) take(entry);
        }
    }
    if (found.empty()) {
        const auto& keys = operation.Keys;
        throw InvalidKeyException(Joined(keys), "No asset of type " + typeText + " is registered under " +
                                                    (keys.size() == 1 ? "the key " : "any of the keys ") + Quoted(keys));
    }
    return found;
}

void AssetCatalogue::LoadScene(const std::shared_ptr<Detail::Operation>& operation) {
    const std::string& address = operation->Keys.front();
    auto found = _byAddress.find(address);
    if (found == _byAddress.end() || !found->second->Value.Is<SceneAsset>())
        throw InvalidKeyException(address, "No scene is registered at the address '" + address + "'");
    Entry& entry = *found->second;
    auto& scenes = Scenes();
    // The scene may have been registered before there was a manager to tell.
    if (!scenes.HasScene(address)) scenes.RegisterScene(address, entry.Builder);
    // The scene it replaces goes with its references, even when the new one fails to build.
    if (auto previous = std::exchange(_activeScene, nullptr)) {
        if (previous->Pinned) Unpin(*previous);
        // The old handle stays with its owner; this mark lets a later Release of it succeed
        // without lowering the counts again.
        previous->Unloaded = true;
        Drop(*previous);
    }
    scenes.LoadSceneNow(address);
    operation->Scenes = &scenes;
    operation->LoadedScene = &scenes.ActiveScene();
    operation->Result.push_back(entry.Value);
    // Pinned after the scene was built, so a failed build leaves no references behind.
    Pin(*operation);
    _activeScene = operation;
}

// Two loads of one asset give it a count of 2, and each must be released before the count is back
// at 0.
void AssetCatalogue::Pin(Detail::Operation& operation) {
    for (const auto& asset : operation.Result) {
        Entry& entry = *_byAddress.at(asset.Address());
        ++entry.References;
        entry.Loaded = true;
    }
    operation.Pinned = true;
}

// Lowers the counts but leaves Loaded set; ReleaseUnreferencedAsync clears that mark later.
void AssetCatalogue::Unpin(Detail::Operation& operation) {
    for (const auto& asset : operation.Result) {
        Entry& entry = *_byAddress.at(asset.Address());
        if (entry.References > 0) --entry.References;
    }
    operation.Pinned = false;
}

// Compares by identity. The caller must hold its own reference to the operation, since the list
// may have the last other one.
void AssetCatalogue::Drop(const Detail::Operation& operation) {
    std::erase_if(_handles, [&](const auto& handle) { return handle.get() == &operation; });
}

void AssetCatalogue::Release(const AsyncOperationHandle& handle) {
    const auto& operation = handle._state;
    if (!operation) throw ArgumentException("The handle belongs to no load", "handle");
    if (operation->Owner != this) throw ArgumentException("The handle belongs to another catalogue", "handle");
    if (operation->Released) throw InvalidOperationException("The handle was released already");
    operation->Released = true;
    // A scene change or UnloadAllBundles has already taken its references, so marking it released
    // is enough.
    if (operation->Unloaded) return;
    Drop(*operation);
    if (operation->Pinned) Unpin(*operation);
    // Forgets the operation, so the next scene load doesn't unpin it again. The scene itself keeps
    // running in the manager.
    if (_activeScene == operation) _activeScene.reset();
}

// ---- the restart -------------------------------------------------------------------------------

void AssetCatalogue::UnloadAllBundles() {
    // Pending loads are left alone: they stay queued and pin their assets when they complete.
    for (auto& operation : _handles) {
        if (operation->Status == AsyncStatus::Pending) continue;
        operation->Unloaded = true;
        operation->Pinned = false;
        operation->Result.clear();
    }
    std::erase_if(_handles, [](const auto& operation) { return operation->Unloaded; });
    for (auto& entry : _entries) {
        // Counts are zeroed outright instead of through Unpin, which is why the operations above
        // lose their Pinned mark too. Registrations stay, so everything can be loaded again.
        entry->References = 0;
        entry->Loaded = false;
    }
    _activeScene.reset();
}

// Looks at the counts after the wait, so an asset pinned again in the meantime is kept. The
// catalogue must outlive the wait, as its entries are read afterwards.
Tasks::TaskOf<int> AssetCatalogue::ReleaseUnreferencedAsync(Tasks::CancellationToken token) {
    auto nextRun = Tasks::WaitNextFrame(Tasks::LoopPhase::Regular, std::move(token));
    co_await nextRun;
    int released = 0;
    for (auto& entry : _entries) {
        if (!entry->Loaded || entry->References > 0) continue;
        // Clears the mark alone; the entry keeps its asset, and a deferred object that was made
        // stays made.
        entry->Loaded = false;
        ++released;
    }
    co_return released;
}

// ---- bookkeeping -------------------------------------------------------------------------------

int AssetCatalogue::ReferenceCount(const std::string& address) const { return EntryAt(address).References; }

bool AssetCatalogue::IsLoaded(const std::string& address) const { return EntryAt(address).Loaded; }

// Includes entries whose count has dropped to 0 but which ReleaseUnreferencedAsync has not visited
// yet.
std::size_t AssetCatalogue::LoadedCount() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& entry) { return entry->Loaded; }));
}

// A deferred asset counts once its object is made, whatever its type. Of those registered with
// their object, templates and scenes are left out.
std::size_t AssetCatalogue::MadeCount() const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [](const auto& entry) {
        const Asset& asset = entry->Value;
        if (asset.IsDeferred()) return asset.IsMade();
        return !asset.Is<ObjectTemplate>() && !asset.Is<SceneAsset>();
    }));
}

} // namespace Engine::Assets
