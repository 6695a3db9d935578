#pragma once
// Failures that reached the error pipeline during this run, for the host's exit code and for
// testers reading standard error. Every start's error handler reports here.
#include <string>
#include <vector>

namespace App::Runtime {

class HostReport {
public:
    static void RecordFailure(std::string text);
    static const std::vector<std::string>& Failures();
    static void Clear();
};

} // namespace App::Runtime
