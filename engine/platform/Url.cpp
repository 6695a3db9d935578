#include "engine/platform/Url.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"

namespace Engine::Platform {

namespace {

struct UrlState {
    std::vector<std::string> Recorded;
    UrlOpener Opener;
};

UrlState& State() {
    static UrlState state;
    return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

void Launch(const std::string& program, const std::string& url) {
    // Everything the child needs is built before fork: after it only exec and _exit are safe.
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = fork();
    if (child < 0) {
        EngineLog::Warning("Could not open " + url + ": " + std::strerror(errno));
        return;
    }
    if (child == 0) {
        // The intermediate child exits at once, so the handler is adopted by init and never
        // lingers as a zombie of ours, and the caller waits only for that exit.
        pid_t handler = fork();
        if (handler == 0) {
            execvp(arguments[0], arguments.data());
            _exit(127);
        }
        _exit(handler < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool Url::IsAllowed(std::string_view url) {
    bool controlCharacter = std::any_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (controlCharacter) return false;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
    }
    return StartsWithNoCase(url, "mailto:");
}

void Url::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        throw ArgumentException("Only http, https and mailto links can be opened: '" + std::string(url) + "'", "url");
    }
    std::string text(url);
    auto& state = State();
    if (state.Opener) {
        auto opener = state.Opener; // an opener may replace itself
        opener(text);
    } else {
        state.Recorded.push_back(std::move(text));
    }
}

void Url::SetOpener(UrlOpener opener) { State().Opener = std::move(opener); }

UrlOpener Url::LaunchWith(std::string program) {
    return [program = std::move(program)](const std::string& url) { Launch(program, url); };
}

const std::vector<std::string>& Url::Recorded() { return State().Recorded; }
void Url::ClearRecorded() { State().Recorded.clear(); }

} // namespace Engine::Platform
