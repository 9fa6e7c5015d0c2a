// OS layer: SDL start and stop, event listeners, viewports, the application's
// active state, the configuration folder (preference folder or working folder)
// and a few file queries the layers above need before the file system exists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <string>

#include <SDL_events.h>

struct SDL_Window;

namespace os {

// Window states a viewport can be asked to take.
enum class ViewportState {
    Windowed = 0,
    Borderless = 1,
    Fullscreen = 2,
};

// One window the graphics layer draws into. The graphics back ends derive from
// it; the OS layer owns every viewport handed to add_viewport.
class Viewport {
public:
    virtual ~Viewport() = default;

    virtual SDL_Window* toSDLWindow() = 0;
    virtual std::pair<uint32_t, uint32_t> getSize() = 0;
    virtual void swapBuffers() = 0;
    virtual void setState(ViewportState state) = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
};

// What the graphics layer asks of the platform for its windows and OpenGL
// contexts. The editor implements these; tests use an SDL implementation.

// The OpenGL context a viewport needs.
struct OpenGLContextAttributes {
    std::int32_t major_version = 0;
    std::int32_t minor_version = 0;
    std::int32_t flags = 0;   // bits of OpenGLContextFlags
    std::int32_t profile = 0; // OpenGLProfile; other values request no profile
};

enum OpenGLContextFlags : std::int32_t {
    OPENGL_CONTEXT_DEBUG = 1 << 0,
    // Without it, deprecated functions are requested as well.
    OPENGL_CONTEXT_FORWARD_COMPATIBLE = 1 << 1,
};

enum OpenGLProfile : std::int32_t {
    OPENGL_PROFILE_CORE = 0,
    OPENGL_PROFILE_COMPATIBILITY = 1,
};

// Bit counts of the drawing surface and its multisample count.
struct PixelFormat {
    std::uint32_t red_size = 0;
    std::uint32_t green_size = 0;
    std::uint32_t blue_size = 0;
    std::uint32_t alpha_size = 0;
    std::uint32_t depth_size = 0;
    std::uint32_t stencil_size = 0;
    std::uint32_t multi_samples = 0;
};

enum ViewportFlags : std::uint32_t {
    VIEWPORT_FULLSCREEN = 1 << 0,
    VIEWPORT_BORDERLESS = 1 << 1,
};

// The window the graphics layer asks for.
struct ViewportProperties {
    bool enable_opengl = false;
    OpenGLContextAttributes gl_attributes;
    bool enable_vulkan = false;
    PixelFormat pixel_format;
    std::string title;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t flags = 0; // bits of ViewportFlags
    std::uint32_t display = 0;
};

class OpenGLContext {
public:
    // Maps an OpenGL entry-point name to its address; null when unknown. Valid
    // while the context lives and is current.
    using ProcLoader = std::function<void*(const char* name)>;

    // Destroys the context.
    virtual ~OpenGLContext() = default;

    virtual ProcLoader getLoaderFunction() = 0;
    // -1 adaptive, 0 off, 1 every frame; true when applied.
    virtual bool setSwapInterval(int interval) = 0;
};

// The platform's factory for viewports and contexts. What it creates belongs
// to the caller.
class GraphicsOperations {
public:
    virtual ~GraphicsOperations() = default;

    // Null when the platform cannot make a context of that version.
    virtual std::unique_ptr<OpenGLContext> createOpenGLContext(Viewport* viewport,
        const OpenGLContextAttributes& attributes) = 0;
    // Both null releases the current context. Takes ownership of neither.
    virtual void makeOpenGLContextCurrent(Viewport* viewport, OpenGLContext* context) = 0;
    // Null on failure.
    virtual std::unique_ptr<Viewport> createViewport(const ViewportProperties& properties) = 0;
};

} // namespace os

// Returns true when it consumed the event; later listeners of the type are
// then skipped.
using os_event_handler = std::function<bool(const SDL_Event&)>;

struct os_event_listener {
    int id = 0;
    uint32_t type = 0;
    int priority = 0;
    os_event_handler handler;
};

// Registry identity, set by os_startup and used to name the settings keys.
constexpr std::size_t OSREG_NAME_LENGTH = 128;
extern char Osreg_company_name[OSREG_NAME_LENGTH];
extern char Osreg_app_name[OSREG_NAME_LENGTH];

// Set once os_startup has loaded the settings; registry calls wait for it.
extern bool Os_inited;

// The graphics layer and the game sequence sit above this module; they install
// these at their start so that the OS layer can call up without linking them.
// Until then (tools, tests) the OS layer skips those steps.
// gr_window_activate: the application window gained (true) or lost the focus.
using os_graphics_active_fn = void (*)(bool active);
// gameseq_queue_event: queues a game event (the quit event on close and quit).
using os_game_event_fn = void (*)(int event);
void os_set_graphics_activation(os_graphics_active_fn fn);
void os_set_game_event_queue(os_game_event_fn fn);

// Event number of the game sequence's quit event.
constexpr int OS_GS_EVENT_QUIT_GAME = 5;

// Main-thread start-up and shut-down of the OS layer (SDL events, settings).
void os_startup();
void os_shutdown();

// Registers a listener for one SDL event type; listeners of a type run in
// ascending priority until one consumes the event. Returns the listener's id.
int add_event_listener(uint32_t type, int priority, const os_event_handler& handler);
// Removes the listener of that id; an unknown id changes nothing.
void remove_event_listener(int id);

// Polls every pending SDL event and hands each to its listeners.
void pump_os_events();

// Viewports: the OS layer takes ownership and deletes them at shut-down.
os::Viewport* add_viewport(std::unique_ptr<os::Viewport>&& viewport);
void set_main_viewport(os::Viewport* viewport);
os::Viewport* main_viewport();
SDL_Window* main_sdl_window();
void release_os_viewports();

// False for window, keyboard and mouse events that belong to another window
// than the main one; true for all other events.
bool event_for_main_window(const SDL_Event& event);

// True while the main window is restored or has the input focus.
bool app_is_active();

void os_sleep(uint32_t milliseconds);

// The per-user preference folder, ending in a path separator. Works before
// os_startup.
const char* preference_path();

// Whether the configuration lives in the working folder because the old
// location was used more recently (decided once, works before os_startup),
// and the sentence explaining that decision for the debug log.
bool legacy_config_mode_active();
const char* legacy_config_mode_reason();

// While the standard output carries a document another program parses (the
// launcher's capability JSON), the legacy-mode notice goes to the standard
// error instead, so the document stays valid.
void legacy_config_notice_to_stderr(bool enable);

// Full path of a file below the configuration folder: the working folder with
// "-portable_mode" or in legacy mode, else the preference folder. Both "/" and
// "\\" separate folders in the relative path; the result uses "\\".
std::string config_file_path(const std::string& relative);

// The same path with every "\\" turned into "/", for opening with the C
// library (the layers below the file system open their own few files).
std::string os_native_path(const std::string& path);

// Modification time in seconds since 1970, 0 when the file cannot be examined.
int64_t file_modification_time(const char* path);

// True when the file can be opened for reading and writing without truncation.
bool file_exists_for_update(const char* path);

// Test seam: forgets the cached preference path and configuration mode so the
// next request decides again (the environment may have changed).
void os_reset_config_decision_for_tests();
