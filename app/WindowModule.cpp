#include "app/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "engine/window/WindowModule.h"

namespace App {

namespace {

constexpr const char* ModuleFileName = "gamehost-window.so";

std::filesystem::path ExecutableFolder() {
    std::error_code failure;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) return std::filesystem::current_path(failure);
    return executable.parent_path();
}

// Beside the executable in the build tree; in ../lib/gamehost once installed.
std::vector<std::filesystem::path> Candidates(const std::filesystem::path& folder) {
    return {folder / ModuleFileName, folder / ".." / "lib" / "gamehost" / ModuleFileName};
}

// Loaded once; never closed, since SDL and the GL driver leave threads and exit handlers behind.
GamehostOpenWindowFunction LoadEntry(std::string& error) {
    static GamehostOpenWindowFunction entry = nullptr;
    if (entry) return entry;
    std::filesystem::path found;
    for (const auto& candidate : Candidates(ExecutableFolder())) {
        std::error_code failure;
        if (std::filesystem::exists(candidate, failure)) {
            found = candidate;
            break;
        }
    }
    if (found.empty()) {
        auto folder = ExecutableFolder();
        error = std::string("can't find the window module ") + ModuleFileName + " beside " + folder.string() + " or in " +
                (folder / ".." / "lib" / "gamehost").lexically_normal().string();
        return nullptr;
    }
    // Every symbol resolved now: a module that doesn't fit this executable is refused here, not
    // in the middle of a frame.
    void* handle = dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = "can't load the window module (" + std::string(reason ? reason : found.string()) + ")";
        return nullptr;
    }
    void* symbol = dlsym(handle, Engine::Window::WindowModuleEntryName);
    if (!symbol) {
        error = "the window module " + found.string() + " has no entry point " + Engine::Window::WindowModuleEntryName;
        dlclose(handle);
        return nullptr;
    }
    entry = reinterpret_cast<GamehostOpenWindowFunction>(symbol);
    return entry;
}

} // namespace

std::unique_ptr<Engine::Window::IWindow> OpenWindow(Engine::World& world, const Engine::Window::WindowOptions& options,
                                                    std::string& error) {
    auto entry = LoadEntry(error);
    if (!entry) return nullptr;
    return std::unique_ptr<Engine::Window::IWindow>(entry(Engine::Window::WindowModuleVersion, &world, &options, &error));
}

} // namespace App
