/*
 * Keeps failure texts in one process-wide list, in order of arrival and with duplicates; each is
 * printed before it is moved into the list.
 */
#include "shell/startup/HostReport.h"

#include <cstdio>

namespace App::Runtime {

namespace {
std::vector<std::string>& Store() {
    static std::vector<std::string> failures;
    return failures;
}
} // namespace

void HostReport::RecordFailure(std::string text) {
    std::fprintf(stderr, "gamehost: error: %s\n", text.c_str());
    Store().push_back(std::move(text));
}

const std::vector<std::string>& HostReport::Failures() { return Store(); }
void HostReport::Clear() { Store().clear(); }

} // namespace App::Runtime
