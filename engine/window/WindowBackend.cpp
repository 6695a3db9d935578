/*
 * Opens an SDL window with an OpenGL context, plugs it into a world and feeds that world input at
 * the start of each frame. Open builds everything in stages into one Impl, which then owns the
 * window, context, renderer and sound and whose destructor unplugs and frees them in reverse
 * dependency order. Events become touch, keyboard, text, screen size and pause changes, with the
 * debug console getting first refusal on key presses and text. The host calls PaceFrame and
 * MeasureFrameTime around its frames; both keep their state in the same Impl.
 */
#include "engine/window/WindowBackend.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/base/Delegate.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/FramePacer.h"
#include "engine/loop/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Url.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/window/AudioDevice.h"
#include "engine/window/ConsoleOverlay.h"
#include "engine/window/GlRenderer.h"
#include "engine/window/SdlInput.h"

namespace Engine::Window {

// Delegates and the renderer hold pointers into this object, so it must stay at one heap address;
// only the unique_ptr to it is moved. It may also be destroyed half built when Open fails, which
// is why the destructor tests its members.
struct WindowBackend::Impl {
    World* TheWorld = nullptr;
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    std::shared_ptr<GlRenderer> Renderer;
    std::shared_ptr<AudioDevice> Sound;
    ConsoleOverlay Console;
    // Zero means that no frame has been measured yet.
    Uint64 LastCounter = 0;

    bool MouseDown = false;
    glm::vec2 MousePosition{0.0f};
    // A press and its release inside one poll would cancel out in the touch state; the release
    // waits for the next frame instead. Keys get the same treatment.
    bool ReleaseMouseNextFrame = false;
    // These two remember what went down during the current poll, so that a release can tell
    // whether its press has already been seen by a frame.
    bool MousePressedThisPoll = false;
    std::vector<Input::KeyCode> PressedThisPoll;
    std::vector<Input::KeyCode> ReleaseNextFrame;

    // Minimised or without focus, the application counts as paused.
    bool Minimized = false;
    bool Focused = true;
    bool ReportedPaused = false;

    FramePacer Pacer;
    int AppliedSwapInterval = -1;

    // Never sleeping keeps the screen saver away; anything else leaves it to the system.
    static void ApplySleepTimeout(int timeout) {
        if (timeout == Platform::SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }

    ~Impl() {
        if (Window) {
            Platform::Screen::OnSleepTimeoutChanged().Remove(Delegate<void(int)>(&Impl::ApplySleepTimeout));
            Platform::Screen::OnSizeChanged().Remove(Delegate<void()>(this, &Impl::FollowScreenSize));
        }
        // TheWorld is set only once the renderer exists, so a failed opening leaves the world's
        // own renderer and audio backend alone.
        if (TheWorld) {
            TheWorld->OnFrameStart().Remove(Delegate<void()>(this, &Impl::Poll));
            // The renderer's GL objects go while the context is still current.
            TheWorld->SetRenderer(std::make_shared<NullRenderer>());
        }
        // The capture service was handed the same renderer as the world. Both are detached first
        // so that the reset below can be the last release.
        Render::ScreenCapture::SetBackend(nullptr);
        if (Sound && TheWorld) Audio::AudioSystem::Of(*TheWorld).SetBackend(std::make_shared<Audio::NullAudioBackend>());
        Sound.reset();
        // The order matters: GL objects need the context, the context belongs to the window, and
        // SDL itself goes last.
        Renderer.reset();
        if (Context) SDL_GL_DeleteContext(Context);
        if (Window) SDL_DestroyWindow(Window);
        SDL_Quit();
    }

    // Window size is in the units of mouse events and SDL_SetWindowSize, drawable size in pixels;
    // on a high-density display the two differ.
    glm::ivec2 WindowSize() const {
        int width = 0, height = 0;
        SDL_GetWindowSize(Window, &width, &height);
        return {width, height};
    }
    glm::ivec2 DrawableSize() const {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(Window, &width, &height);
        // Never below 1, so neither the offscreen frame nor the screen description gets a zero
        // size.
        return {std::max(width, 1), std::max(height, 1)};
    }

    // Publishes the drawable as the engine's screen. The renderer is resized first; should the new
    // description come back as a size change, FollowScreenSize finds both sizes equal and stops
    // there.
    void UpdateScreen() {
        glm::ivec2 size = DrawableSize();
        Platform::ScreenDescription description;
        description.Width = size.x;
        description.Height = size.y;
        float dpi = 0.0f;
        int display = SDL_GetWindowDisplayIndex(Window);
        // A density of 0 goes out when the display or its DPI can't be determined.
        if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0.0f;
        description.Dpi = dpi;
        description.SafeArea = {0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
        Renderer->SetDrawableSize(size.x, size.y);
        Platform::Screen::SetDescription(description);
    }

    // Someone set a new screen size (the SetScreenSize command): the window's drawable follows,
    // so that what is drawn, captured and tapped has that size. What the window system grants
    // becomes the screen size in the end.
    void FollowScreenSize() {
        glm::ivec2 wanted{Platform::Screen::Width(), Platform::Screen::Height()};
        if (wanted == DrawableSize()) return;
        glm::ivec2 window = WindowSize();
        glm::ivec2 drawable = DrawableSize();
        // SDL resizes windows in points, so the wanted pixels are divided by the density. With a
        // 540x960 window over a 1080x1920 drawable, the ratio is 2 and a wanted 720x1280 asks for
        // a 360x640 window.
        glm::vec2 pixelsPerPoint{static_cast<float>(drawable.x) / static_cast<float>(std::max(window.x, 1)),
                                 static_cast<float>(drawable.y) / static_cast<float>(std::max(window.y, 1))};
        SDL_SetWindowSize(Window, std::max(1, static_cast<int>(static_cast<float>(wanted.x) / pixelsPerPoint.x)),
                          std::max(1, static_cast<int>(static_cast<float>(wanted.y) / pixelsPerPoint.y)));
        // When the exact size was granted, the screen already describes it and only the renderer
        // has to catch up. Otherwise UpdateScreen replaces the wish with the real size.
        if (DrawableSize() == wanted) Renderer->SetDrawableSize(wanted.x, wanted.y);
        else UpdateScreen();
    }

    // Reports changes only. A window that loses focus and is then minimised pauses once, and
    // resumes only when it is both restored and focused.
    void UpdatePause() {
        bool paused = Minimized || !Focused;
        if (paused == ReportedPaused) return;
        ReportedPaused = paused;
        Application::NotifyPause(paused);
    }

    void HandleWindowEvent(const SDL_WindowEvent& window) {
        switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreen(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: Minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: Minimized = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Focused = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Focused = true; break;
        default: return;
        }
        UpdatePause();
    }

    // Looked up anew for each event, so no pointer to a field that may have gone is kept. Null
    // when there is no event system or the selection isn't a focused input field.
    static Ui::InputField* FocusedField() {
        auto* events = Ui::EventSystem::Current();
        if (!events) return nullptr;
        auto* field = dynamic_cast<Ui::InputField*>(events->CurrentSelected());
        return field && field->IsFocused() ? field : nullptr;
    }

    // Runs at frame start: releases held back by the previous poll go out first, then the per-poll
    // records are cleared, then the event queue is drained.
    void Poll() {
        auto& touch = TheWorld->Touch();
        auto& keyboard = TheWorld->Keyboard();
        if (ReleaseMouseNextFrame) {
            touch.SetPointer(0, false, MousePosition);
            ReleaseMouseNextFrame = false;
        }
        // Sent before new events are read, so pressing the same key again in this poll comes after
        // its old release.
        for (auto key : ReleaseNextFrame) keyboard.Release(key);
        ReleaseNextFrame.clear();
        MousePressedThisPoll = false;
        PressedThisPoll.clear();

        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT: Application::Quit(0); break;
            case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
            case SDL_APP_LOWMEMORY: Application::NotifyLowMemory(); break;
            case SDL_APP_WILLENTERBACKGROUND: Minimized = true; UpdatePause(); break;
            case SDL_APP_DIDENTERFOREGROUND: Minimized = false; UpdatePause(); break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_RIGHT) {
                    MousePosition = ToScreen(event.button.x, event.button.y);
                    touch.SetHoverPosition(MousePosition);
                    touch.SetSecondaryButton(true);
                }
                // Only the left button acts as finger 0; the right one just moves the hover
                // position and sets the secondary button.
                if (event.button.button != SDL_BUTTON_LEFT) break;
                MousePosition = ToScreen(event.button.x, event.button.y);
                MouseDown = true;
                MousePressedThisPoll = true;
                touch.SetPointer(0, true, MousePosition);
                break;
            case SDL_MOUSEMOTION:
                MousePosition = ToScreen(event.motion.x, event.motion.y);
                touch.SetHoverPosition(MousePosition);
                // Without the left button held, motion is hovering only and must not put a finger
                // down.
                if (MouseDown) touch.SetPointer(0, true, MousePosition);
                break;
            case SDL_MOUSEWHEEL: {
                // SDL marks reversed scrolling as flipped; the sign undoes it, so a reported y of
                // 1 becomes -1.
                float direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                touch.ReportScroll(MousePosition, glm::vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)) * direction);
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_RIGHT) touch.SetSecondaryButton(false);
                // A release whose press was never taken as a finger is ignored.
                if (event.button.button != SDL_BUTTON_LEFT || !MouseDown) break;
                MousePosition = ToScreen(event.button.x, event.button.y);
                MouseDown = false;
                // For a click that starts and ends within one poll, this frame still sees the
                // finger down, at the release position, and the next poll lifts it.
                if (MousePressedThisPoll) {
                    touch.SetPointer(0, true, MousePosition);
                    ReleaseMouseNextFrame = true;
                } else {
                    touch.SetPointer(0, false, MousePosition);
                }
                break;
            case SDL_KEYDOWN: {
                bool toggle = event.key.keysym.sym == SDLK_BACKQUOTE;
                // Auto-repeats of the backquote key bypass the console, so holding it can't toggle
                // the console over and over; other repeats still reach it. A key the console takes
                // goes no further.
                if (!(toggle && event.key.repeat) && Console.HandleKey(event.key.keysym.sym)) break;
                // Handled before repeats are dropped, so holding backspace keeps deleting. The
                // keyboard state below takes only the first press.
                if (event.key.keysym.sym == SDLK_BACKSPACE) {
                    if (auto* field = FocusedField()) field->Backspace();
                }
                if (event.key.repeat) break;
                auto key = KeyFromSdl(event.key.keysym.sym);
                if (key == Input::KeyCode::None) break;
                keyboard.Press(key);
                PressedThisPoll.push_back(key);
                break;
            }
            // Key releases don't pass through the console, so a key held while the console opens
            // is still let go.
            case SDL_KEYUP: {
                auto key = KeyFromSdl(event.key.keysym.sym);
                if (key == Input::KeyCode::None) break;
                if (std::ranges::find(PressedThisPoll, key) != PressedThisPoll.end()) ReleaseNextFrame.push_back(key);
                else keyboard.Release(key);
                break;
            }
            case SDL_TEXTINPUT:
                // Text the console accepts doesn't also land in the focused field.
                if (Console.HandleText(event.text.text)) break;
                if (auto* field = FocusedField()) field->AppendText(event.text.text);
                break;
            default: break;
            }
        }
    }

    // Reads both sizes at the time of the event, so a resize earlier in the same poll already
    // counts.
    glm::vec2 ToScreen(int x, int y) const {
        return WindowPointToScreen({static_cast<float>(x), static_cast<float>(y)}, WindowSize(), DrawableSize());
    }
};

// Each failing step fills error and returns null. The world is touched only after the last step
// that can fail that way.
std::unique_ptr<WindowBackend> WindowBackend::Open(World& world, const WindowOptions& options, std::string& error) {
    // Our own handlers decide what an interrupt does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back to drivers that draw nowhere; a player would see nothing,
    // so those count as no display unless someone asked for them by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty counts as not asked for. SDL_Quit is called by hand
    // here because no Impl exists yet to do it.
    if ((driver == "offscreen" || driver == "dummy") && !(requested && *requested)) {
        SDL_Quit();
        error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY lead nowhere)";
        return nullptr;
    }
    // From here on, an early return destroys impl, which frees whatever has been created and shuts
    // SDL down.
    auto impl = std::make_unique<Impl>();
    // SDL reads these attributes while creating the window and context, so they have to be set
    // beforehand.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    impl->Window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.Width,
                                    options.Height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->Window) {
        error = std::string("can't open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    impl->Context = SDL_GL_CreateContext(impl->Window);
    if (!impl->Context) {
        error = std::string("can't get an OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    // The version is ten times the major number plus the minor, so 3.3 reads as 33. The call needs
    // the context that was just made current.
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is older than 3.3";
        return nullptr;
    }
    impl->AppliedSwapInterval = std::clamp(Time::VSyncCount(), 0, 1);
    SDL_GL_SetSwapInterval(impl->AppliedSwapInterval);

    // The present callback captures the plain window pointer. It stays valid because the
    // destructor lets go of the renderer before it destroys the window.
    SDL_Window* window = impl->Window;
    try {
        impl->Renderer = std::make_shared<GlRenderer>(options.FontPath, [window] { SDL_GL_SwapWindow(window); });
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
    // A missing font is only a warning; the window still opens.
    if (!impl->Renderer->HasFont()) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "no font at %s: texts are not drawn", options.FontPath.c_str());

    impl->Renderer->SetConsoleOverlay(&impl->Console);
    impl->TheWorld = &world;
    world.SetRenderer(impl->Renderer);
    Render::ScreenCapture::SetBackend(impl->Renderer);
    world.OnFrameStart().Add(Delegate<void()>(impl.get(), &Impl::Poll));
    // Needs the renderer, and runs before FollowScreenSize is subscribed, so the first size isn't
    // taken for a resize request.
    impl->UpdateScreen();
    // Null when no device could be opened, which HasAudio reports and the destructor allows for.
    impl->Sound = AudioDevice::Open(world);
    Platform::Url::SetOpener(Platform::Url::LaunchWith("xdg-open"));
    // Applied once by hand, since the subscription below only hears later changes.
    Impl::ApplySleepTimeout(Platform::Screen::SleepTimeout());
    Platform::Screen::OnSleepTimeoutChanged().Add(Delegate<void(int)>(&Impl::ApplySleepTimeout));
    Platform::Screen::OnSizeChanged().Add(Delegate<void()>(impl.get(), &Impl::FollowScreenSize));
    SDL_StartTextInput();
    return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(impl)));
}

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
WindowBackend::~WindowBackend() = default;

bool WindowBackend::HasAudio() const { return _impl->Sound != nullptr; }

void WindowBackend::PaceFrame() {
    // The swap interval counts vertical blanks; more than one is not offered everywhere, so any
    // count above zero means waiting for each blank.
    int interval = std::clamp(Time::VSyncCount(), 0, 1);
    // The driver is called only when the setting has changed, not on every frame.
    if (interval != _impl->AppliedSwapInterval) {
        _impl->AppliedSwapInterval = interval;
        SDL_GL_SetSwapInterval(interval);
    }
    // The steady clock keeps adjustments of the system time from stretching or skipping a wait.
    auto seconds = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
    // The pacer gets the unclamped count, so it can tell a count of 2 from 1 although the swap
    // interval is 1 for both.
    double wait = _impl->Pacer.Delay(seconds(), Time::TargetFrameRate(), Time::VSyncCount());
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

float WindowBackend::MeasureFrameTime() {
    Uint64 now = SDL_GetPerformanceCounter();
    float seconds = 1.0f / 60.0f;
    if (_impl->LastCounter != 0)
        seconds = static_cast<float>(static_cast<double>(now - _impl->LastCounter) / static_cast<double>(SDL_GetPerformanceFrequency()));
    // The real counter is stored even when the result is capped: after a two-second stall this
    // call answers 0.1 and the other 1.9 seconds are dropped, not carried into the next frame.
    _impl->LastCounter = now;
    return std::clamp(seconds, 0.0f, 0.1f);
}

} // namespace Engine::Window
