#pragma once
// Opening links with the system's handler. Only http, https and mailto links are opened, and
// never through a shell: the link is one argument of the handler program, so no character in
// it can become a command. Headless runs and tests keep the default opener, which only records
// the request; the window backend installs LaunchWith("xdg-open").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Platform {

using UrlOpener = std::function<void(const std::string& url)>;

class Url {
public:
    // Refuses anything but an http, https or mailto link with ArgumentException; then nothing
    // is opened.
    static void Open(std::string_view url);
    static bool IsAllowed(std::string_view url);

    // An empty opener restores the recording one.
    static void SetOpener(UrlOpener opener);
    // Starts `program url` detached from this process (nothing waits for it to end).
    static UrlOpener LaunchWith(std::string program);

    // The links the recording opener was given, oldest first.
    static const std::vector<std::string>& Recorded();
    static void ClearRecorded();
};

} // namespace Engine::Platform
