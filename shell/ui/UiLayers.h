/*
 * Names the layers once as constants and builds ready-made show options from them. Each preset
 * joins a layer, a set of show flags and a final boolean, which is true only for the two popups
 * and the full-screen dialog on the Dialog layer.
 */
#pragma once
// The UI layer names, bottom to top, and the presets every caller shows its views with.
#include <string>
#include <vector>

#include "core/ui/ShowDialogOptions.h"

namespace App::Runtime::Ui {

struct UiLayers {
    static constexpr const char* Screen = "Screen";
    static constexpr const char* Dialog = "Dialog";
    static constexpr const char* Loader = "Loader";
    static constexpr const char* Tutorial = "Tutorial";
    static constexpr const char* Throbber = "Throbber";
    static constexpr const char* Error = "Error";
    static constexpr const char* DevelopmentOverlay = "DevelopmentOverlay";
    // The order of this list is the stacking order, so a new layer constant also has to be entered
    // here at its height. The list is built on the first call and shared by reference afterwards.
    static const std::vector<std::string>& AllLayers() {
        static const std::vector<std::string> layers{Screen, Dialog, Loader, Tutorial, Throbber, Error, DevelopmentOverlay};
        return layers;
    }
};

struct Options {
    using ShowDialogOptions = Core::Runtime::Ui::ShowDialogOptions;
    using ShowFlags = Core::Runtime::Ui::ShowFlags;
    static inline const ShowDialogOptions DialogFullscreen{UiLayers::Dialog, ShowFlags::BlockBackground | ShowFlags::HidePrevious, true};
    static inline const ShowDialogOptions Popup{UiLayers::Dialog, ShowFlags::BlockBackground | ShowFlags::BackgroundCloseable, true};
    static inline const ShowDialogOptions PopupNotCloseable{UiLayers::Dialog, ShowFlags::BlockBackground, true};
    static inline const ShowDialogOptions PopupError{UiLayers::Error, ShowFlags::BlockBackground, false};
    static inline const ShowDialogOptions Loader{UiLayers::Loader, ShowFlags::None, false};
    static inline const ShowDialogOptions Screen{UiLayers::Screen, ShowFlags::None, false};
    static inline const ShowDialogOptions Throbber{UiLayers::Throbber, ShowFlags::BlockBackground, false};
    // Uses the Dialog layer rather than Tutorial, and sets no flag to block the background.
    static inline const ShowDialogOptions SoftTutorial{UiLayers::Dialog, ShowFlags::None, false};
};

} // namespace App::Runtime::Ui
