#pragma once
// The shell's resource keys: view templates among the preloaded assets, and its asset label.
namespace App::Runtime::Generated {

struct ResourceMapSystem {
    static constexpr const char* DialogSystemError = "DialogSystemError";
    static constexpr const char* ScreenSystemLoading = "ScreenSystemLoading";
    static constexpr const char* ScreenSystemLogin = "ScreenSystemLogin";
    static constexpr const char* WidgetButton = "WidgetButton";
    static constexpr const char* SystemPackLabel = "SystemPack";
    // The error dialog and its button, preloaded at start-up for the owner "NeverUnload".
    static constexpr const char* SystemErrorPackLabel = "SystemErrorPack";
};

} // namespace App::Runtime::Generated
