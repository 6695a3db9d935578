// A tester's automation script: any text parses into commands or fails naming a line.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "shell/automation/AutomationScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        App::Runtime::Automation::AutomationScript::Parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
    }
    return 0;
}
