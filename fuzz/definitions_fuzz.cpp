// Definitions files are outside text: any bytes in one file of a module's definitions must end in
// a loaded holder or a clear error, never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/resources/TextResources.h"
#include "games/Pendrix/Definitions/Definitions.h"
#include "support/definitions/ConfigLoader.h"

namespace {

const char* const Files[] = {"Game", "Items", "LunchBoxes", "Stages"};

std::string Shipped(const std::string& file) {
    std::ifstream in(std::string(GAMEHOST_SOURCE_DIR) + "/resources/Definitions/Pendrix/" + file + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The first byte picks the file the rest replaces; the other files are the shipped ones.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string replaced = Files[data[0] % 4];
    for (const char* file : Files) {
        std::string text = file == replaced ? std::string(reinterpret_cast<const char*>(data + 1), size - 1) : Shipped(file);
        Engine::Resources::TextResources::AddForTests(std::string("Definitions/Pendrix/") + file, std::move(text));
    }
    try {
        DefinitionsCore::Runtime::ConfigLoaderTyped<Games::Pendrix::Definitions::DefinitionsHolder> loader("Definitions/Pendrix");
        loader.LoadFromResources();
    } catch (const std::exception&) {
        // A clear error is the answer to broken text.
    }
    return 0;
}
