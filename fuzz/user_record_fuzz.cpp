// A stored record is outside text too (a file on the player's disk): any bytes under a module's
// key must load as a record or be kept aside for a fresh one, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/prefs/PrefsWrapper.h"
#include "engine/storage/KeyValueStore.h"
#include "games/skeleton/Template/TemplateModule.h"
#include "support/userstate/UserStatePrefsStorage.h"

namespace {

using RootState = Games::Template::UserState::State::RootState;

struct Store {
    Store() {
        // In memory where the system has it: every input is written to the store, and a disk
        // would make each one wait for the write.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto directory = base / ("gamehost-fuzz-record-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory);
        Values = Engine::Storage::KeyValueStore::OpenIn(directory);
        Prefs = std::make_shared<Core::Runtime::PrefsUtil::PrefsWrapper>(Core::Runtime::Serialization::DefaultSerializer(), Values);
    }
    std::shared_ptr<Engine::Storage::KeyValueStore> Values;
    std::shared_ptr<Core::Runtime::PrefsUtil::PrefsWrapper> Prefs;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Store store;
    UserStateCore::Runtime::UserStatePrefsStorage<RootState> storage(store.Prefs, "Template", "player-1");
    store.Values->SetString(storage.PrefsKey(), std::string(reinterpret_cast<const char*>(data), size));
    try {
        if (auto state = storage.Load()) storage.Save(*state);
    } catch (const std::exception&) {
        // A failing store may still throw; broken text itself is kept aside inside Load.
    }
    return 0;
}
