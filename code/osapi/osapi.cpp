/*
 * Connects the program to SDL and the system: start-up and shutdown, event dispatch, the main
 * window's focus state, and the choice of where configuration files live. os_startup loads the
 * profile, starts SDL's event subsystem and registers two listeners, which pump_os_events then
 * runs from one list kept sorted by type and priority. Those listeners turn window and quit events
 * into calls through two function pointers that higher layers install. The configuration location
 * is decided once, at the first question, and the answer then steers config_file_path. All of this
 * state is file-level and used without locks.
 */
#include "osapi/osapi.h"

#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"

#include <SDL.h>

#include <sched.h>
#include <sys/stat.h>

#include <utf8.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Known from the start as well: the configuration mode is decided before
// os_startup (the debug log asks for it) and compares with the registry key's
// last change, which needs the key's name.
char Osreg_company_name[OSREG_NAME_LENGTH] = "Brannock";
char Osreg_app_name[OSREG_NAME_LENGTH] = "Morvane2";
// True from the point in os_startup where the profile has been loaded until os_shutdown is about
// to quit SDL.
bool Os_inited = false;

namespace {

// SDL_GetPrefPath builds the per-user directory from these two names. Changing either one moves
// the directory, so the existing ini is no longer found and the legacy location wins.
const char* const OSAPI_PREF_ORG = "FarvaneProductions";
const char* const OSAPI_PREF_APP = "MorvaneOpen";

// Kept sorted by type, then by priority; pump_os_events does a binary search in it and depends on
// that order.
std::vector<os_event_listener> Osapi_listeners;
// Raised before use, so the first id is 1 and 0 can stand for "no listener".
int Osapi_next_listener_id = 0;

// Owns the viewports. The two pointers below only borrow, and release_os_viewports clears all
// three together.
std::vector<std::unique_ptr<os::Viewport>> Osapi_viewports;
os::Viewport* Osapi_main_viewport = nullptr;
SDL_Window* Osapi_main_sdl_window = nullptr;

// Starts false, so the first focus or restore event counts as a change.
bool Osapi_app_active = false;

// Allocated by SDL and released with SDL_free. Null until a path has been obtained; a failure is
// not stored.
char* Osapi_preference_path = nullptr;
bool Osapi_pref_path_warned = false;

bool Osapi_config_decided = false;
bool Osapi_config_legacy = false;
const char* Osapi_config_reason = "";
bool Osapi_legacy_notice_on_stderr = false;

// Both pointers may be null; the wrappers below then do nothing.
os_graphics_active_fn Osapi_graphics_set_active = nullptr;
os_game_event_fn Osapi_queue_game_event = nullptr;

int Osapi_window_listener_id = 0;
int Osapi_quit_listener_id = 0;

const char* const Osapi_reason_portable = "Legacy mode disabled since portable mode was enabled.";
const char* const Osapi_reason_no_new_config =
    "Legacy mode enabled since the old config exists while the new config does not exist.";
const char* const Osapi_reason_old_newer =
    "Legacy mode enabled since the old config location was used more recently than the new location.";
const char* const Osapi_reason_new_newer =
    "Legacy mode disabled since the new config location was used more recently than the old location.";

void osapi_graphics_set_active(bool active)
{
    if (Osapi_graphics_set_active != nullptr) {
        Osapi_graphics_set_active(active);
    }
}

void osapi_queue_quit_event()
{
    if (Osapi_queue_game_event != nullptr) {
        Osapi_queue_game_event(OS_GS_EVENT_QUIT_GAME);
    }
}

// Returning true ends the dispatch of the event. Events of other windows return false, so that
// listeners further down the list still get them.
bool osapi_window_event_listener(const SDL_Event& event)
{
    [[maybe_unused]] SDL_Window* mainSDLWindow = main_sdl_window();
    Assertion(mainSDLWindow != nullptr, "This function may only be called with a valid SDL Window.");

    if (!event_for_main_window(event)) {
        return false;
    }

    switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Losing focus and being minimized can both arrive for one user action. The first clears
        // the flag and returns; the second finds it cleared and falls through to the repeat call
        // at the end.
        if (Osapi_app_active) {
            Osapi_app_active = false;
            osapi_graphics_set_active(false);
            return true;
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!Osapi_app_active) {
            Osapi_app_active = true;
            osapi_graphics_set_active(true);
            return true;
        }
        break;
    // Closing only queues the quit event; the window stays until the program acts on that event.
    case SDL_WINDOWEVENT_CLOSE:
        osapi_queue_quit_event();
        break;
    default:
        break;
    }

    // Main-window events that change nothing, such as a move, send the current state again, so the
    // installed function must accept the same value several times in a row.
    osapi_graphics_set_active(Osapi_app_active);
    return true;
}

bool osapi_quit_listener(const SDL_Event&)
{
    log_printf("Recevied quit signal\n");
    osapi_queue_quit_event();
    return true;
}

const char* osapi_priority_name(SDL_LogPriority priority)
{
    switch (priority) {
    case SDL_LOG_PRIORITY_VERBOSE:
        return "VRB";
    case SDL_LOG_PRIORITY_DEBUG:
        return "DBG";
    case SDL_LOG_PRIORITY_INFO:
        return "INF";
    case SDL_LOG_PRIORITY_WARN:
        return "WRN";
    case SDL_LOG_PRIORITY_ERROR:
        return "ERR";
    case SDL_LOG_PRIORITY_CRITICAL:
        return "CRI";
    default:
        return "UNK";
    }
}

// Categories an application defines for itself, from SDL_LOG_CATEGORY_CUSTOM up, take the default.
const char* osapi_category_name(int category)
{
    switch (category) {
    case SDL_LOG_CATEGORY_APPLICATION:
        return "APPLICATION";
    case SDL_LOG_CATEGORY_ERROR:
        return "ERROR";
    case SDL_LOG_CATEGORY_ASSERT:
        return "ASSERT";
    case SDL_LOG_CATEGORY_SYSTEM:
        return "SYSTEM";
    case SDL_LOG_CATEGORY_AUDIO:
        return "AUDIO";
    case SDL_LOG_CATEGORY_VIDEO:
        return "VIDEO";
    case SDL_LOG_CATEGORY_RENDER:
        return "RENDER";
    case SDL_LOG_CATEGORY_INPUT:
        return "INPUT";
    case SDL_LOG_CATEGORY_TEST:
        return "TEST";
    default:
        return "UNKNOWN";
    }
}

void SDLCALL osapi_sdl_log(void*, int category, SDL_LogPriority priority, const char* message)
{
    // SDL's priorities rise from verbose to critical, so this sends verbose and debug messages to
    // the "SDL" log category and the rest to the general log. The message is passed as an
    // argument, not as the format, so a percent sign in it is printed as it is.
    if (priority < SDL_LOG_PRIORITY_INFO) {
        log_printf_category("SDL", "SDL [%s][%s]: %s\n", osapi_priority_name(priority),
            osapi_category_name(category), message);
    } else {
        log_printf("SDL [%s][%s]: %s\n", osapi_priority_name(priority), osapi_category_name(category), message);
    }
}

// Restricts the process to the processors of the "ProcessorAffinity" setting,
// but only when more than one processor is usable to begin with.
void osapi_apply_cpu_affinity()
{
    cpu_set_t current;
    CPU_ZERO(&current);
    if (sched_getaffinity(0, sizeof(current), &current) != 0) {
        return;
    }
    uint64_t current_mask = 0;
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (CPU_ISSET(cpu, &current)) {
            current_mask |= uint64_t(1) << cpu;
        }
    }
    if (current_mask < 3) {
        return;
    }

    // The setting is a bit mask, one bit per processor: 2 picks processor 1, 5 picks processors 0
    // and 2. Zero leaves the affinity alone.
    const unsigned int wanted = config_read_uint(nullptr, "ProcessorAffinity", 2);
    if (wanted == 0) {
        return;
    }
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    // The mask is an unsigned int of 32 bits, so processors from 32 up cannot be named, and a
    // longer loop would shift past its width.
    for (int cpu = 0; cpu < 32; ++cpu) {
        if (wanted & (1u << cpu)) {
            CPU_SET(cpu, &chosen);
        }
    }
    // A mask naming no usable processor is refused by the system; the process
    // then keeps the processors it had.
    sched_setaffinity(0, sizeof(chosen), &chosen);
}

} // namespace

void os_set_graphics_activation(os_graphics_active_fn fn)
{
    Osapi_graphics_set_active = fn;
}

void os_set_game_event_queue(os_game_event_fn fn)
{
    Osapi_queue_game_event = fn;
}

// Returns the id that remove_event_listener takes. Within one type the lower priority number runs
// first: 0 comes before 5. std::sort is not stable, so listeners with equal type and priority have
// no promised order.
int add_event_listener(uint32_t type, int priority, const os_event_handler& handler)
{
    os_event_listener record;
    record.id = ++Osapi_next_listener_id;
    record.type = type;
    record.priority = priority;
    record.handler = handler;
    Osapi_listeners.push_back(std::move(record));

    std::sort(Osapi_listeners.begin(), Osapi_listeners.end(),
        [](const os_event_listener& a, const os_event_listener& b) {
            if (a.type != b.type) {
                return a.type < b.type;
            }
            return a.priority < b.priority;
        });

    // Checked after adding, so a debugger that resumes past the report keeps
    // the same listener list; an empty handler is skipped when dispatching.
    [[maybe_unused]] const bool listener = static_cast<bool>(handler);
    Assertion(listener, "Invalid event handler passed!");

    // The record has been moved into the list, so the id is read from the counter, which still
    // holds it.
    return Osapi_next_listener_id;
}

// An id that is not in the list removes nothing.
void remove_event_listener(int id)
{
    Osapi_listeners.erase(std::remove_if(Osapi_listeners.begin(), Osapi_listeners.end(),
                              [id](const os_event_listener& l) { return l.id == id; }),
        Osapi_listeners.end());
}

// Empties SDL's queue, offering each event to the listeners of its type until one returns true.
// Handlers must not add or remove listeners, because the loop holds iterators into the list while
// they run.
void pump_os_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Finds the first listener of the event's type, which has the lowest priority number. When
        // the type has none, the loop below ends at once.
        auto first = std::lower_bound(Osapi_listeners.begin(), Osapi_listeners.end(), event.type,
            [](const os_event_listener& l, uint32_t type) { return l.type < type; });
        for (auto it = first; it != Osapi_listeners.end() && it->type == event.type; ++it) {
            if (it->handler && it->handler(event)) {
                break;
            }
        }
    }
}

// Takes ownership. The returned pointer stays valid while the list grows, since only the
// unique_ptr moves and not the viewport, and it ends with release_os_viewports.
os::Viewport* add_viewport(std::unique_ptr<os::Viewport>&& viewport)
{
    os::Viewport* raw = viewport.get();
    Osapi_viewports.push_back(std::move(viewport));
    return raw;
}

// Does not take ownership. The SDL window is fetched once here, so a viewport whose window changes
// has to be set again. Null clears both.
void set_main_viewport(os::Viewport* viewport)
{
    Osapi_main_viewport = viewport;
    Osapi_main_sdl_window = viewport != nullptr ? viewport->toSDLWindow() : nullptr;
}

os::Viewport* main_viewport()
{
    return Osapi_main_viewport;
}

SDL_Window* main_sdl_window()
{
    return Osapi_main_sdl_window;
}

void release_os_viewports()
{
    Osapi_viewports.clear();
    Osapi_main_viewport = nullptr;
    Osapi_main_sdl_window = nullptr;
}

// Each event kind keeps its window id in its own member of the SDL_Event union, so the type must
// select the member to read.
bool event_for_main_window(const SDL_Event& event)
{
    uint32_t window_id;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        window_id = event.window.windowID;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        window_id = event.key.windowID;
        break;
    case SDL_TEXTEDITING:
        window_id = event.edit.windowID;
        break;
    case SDL_TEXTINPUT:
        window_id = event.text.windowID;
        break;
    case SDL_MOUSEMOTION:
        window_id = event.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        window_id = event.button.windowID;
        break;
    case SDL_MOUSEWHEEL:
        window_id = event.wheel.windowID;
        break;
    default:
        // Kinds not listed above, SDL_QUIT among them, count as meant for the main window.
        return true;
    }
    // Without a main window, the kinds listed above belong to nobody here and are refused.
    return Osapi_main_sdl_window != nullptr && window_id == SDL_GetWindowID(Osapi_main_sdl_window);
}

bool app_is_active()
{
    return Osapi_app_active;
}

void os_sleep(uint32_t milliseconds)
{
    SDL_Delay(milliseconds);
}

// The path ends in a separator, so callers append file names directly. The caller must not free
// it.
const char* preference_path()
{
    if (Osapi_preference_path != nullptr) {
        return Osapi_preference_path;
    }

    char* path = SDL_GetPrefPath(OSAPI_PREF_ORG, OSAPI_PREF_APP);
    if (path == nullptr) {
        // The failure is not cached, so a later call asks SDL again, but the warning is given only
        // once.
        if (!Osapi_pref_path_warned) {
            Osapi_pref_path_warned = true;
            report_release_warning(LOCATION,
                "%s\n\nSDL and Windows are unable to get the preferred path for the reason above. Installing MVO, its "
                "executables and DLLs in another non-protected folder may fix the issue.\n\nYou may experience issues "
                "if you continue playing, and MVO may crash. Please report this error if it persists.\n\nReport it "
                "on the project's issue tracker, with the debug log attached.",
                SDL_GetError());
        }
        return ".\\";
    }
    // Stored before the check, so the check runs once per obtained path, and the path is still
    // returned if report_error comes back.
    Osapi_preference_path = path;

    // Paths outside ASCII break the file handling further on; say so now.
    const char* end = path + std::strlen(path);
    const char* pos = path;
    try {
        while (pos != end) {
            const char* start = pos;
            // Moves pos past one whole character and throws on malformed bytes. For "é", the bytes
            // C3 A9 give 233, which is reported, and the range from start to pos holds both bytes
            // for the message.
            const uint32_t codepoint = utf8::next(pos, end);
            if (codepoint >= 128) {
                const std::string bytes(start, pos);
                report_error(LOCATION,
                    "Determined the preferences path as \"%s\". That path is not supported since it contains a "
                    "Unicode character (%s). If possible, choose a different user name or use portable mode.",
                    path, bytes.c_str());
            }
        }
    } catch (const utf8::exception& e) {
        report_error(LOCATION, "UTF-8 error while checking the preferences path \"%s\": %s", path, e.what());
    }

    return Osapi_preference_path;
}

// Paths are built with backslashes and converted only when handed to the system:
// ".\\data\\cmdline_mvo.cfg" becomes "./data/cmdline_mvo.cfg".
std::string os_native_path(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// A null path or a file that cannot be examined gives 0, which reads as older than any real file
// when times are compared.
int64_t file_modification_time(const char* path)
{
    struct stat info;
    if (path == nullptr || stat(os_native_path(path).c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<int64_t>(info.st_mtime);
}

bool file_exists_for_update(const char* path)
{
    if (path == nullptr) {
        return false;
    }
    // "r+" needs both read and write permission and neither creates nor empties the file, so a
    // read-only file counts as absent.
    FILE* fp = std::fopen(os_native_path(path).c_str(), "r+");
    if (fp == nullptr) {
        return false;
    }
    std::fclose(fp);
    return true;
}

bool legacy_config_mode_active()
{
    if (Osapi_config_decided) {
        return Osapi_config_legacy;
    }
    // Set before the work starts: preference_path below can issue a report, and the debug log asks
    // for this mode. Such a nested call gets the initial false instead of starting the decision
    // again.
    Osapi_config_decided = true;

    if (Cmdline_portable_mode) {
        Osapi_config_legacy = false;
        Osapi_config_reason = Osapi_reason_portable;
        return Osapi_config_legacy;
    }

    const std::string pref = preference_path();
    const std::string new_ini = pref + "mv2_open.ini";
    const bool new_ini_exists = file_exists_for_update(new_ini.c_str());

    int64_t new_time = new_ini_exists ? file_modification_time(new_ini.c_str()) : 0;
    // The newer of the two files speaks for the new location. With the ini at 100, cmdline_mvo.cfg
    // at 300 and the old location at 200, 300 wins and legacy mode stays off.
    new_time = std::max(new_time, file_modification_time((pref + "data\\cmdline_mvo.cfg").c_str()));

    const int64_t old_time =
        std::max(registry_last_write_time(), file_modification_time(".\\data\\cmdline_mvo.cfg"));

    // Without a writable ini the times do not matter. With one, equal times favour the new
    // location, because the old one must be strictly newer.
    if (!new_ini_exists) {
        Osapi_config_legacy = true;
        Osapi_config_reason = Osapi_reason_no_new_config;
    } else if (old_time > new_time) {
        Osapi_config_legacy = true;
        Osapi_config_reason = Osapi_reason_old_newer;
    } else {
        Osapi_config_legacy = false;
        Osapi_config_reason = Osapi_reason_new_newer;
    }

    if (Osapi_config_legacy) {
        std::fprintf(Osapi_legacy_notice_on_stderr ? stderr : stdout,
            "MVO is running in legacy config mode. Please either update your launcher or copy the configuration "
            "and pilot files to '%s' for better future compatibility.\n",
            pref.c_str());
    }
    return Osapi_config_legacy;
}

// Has an effect only before the mode is first decided, as the notice is printed during that
// decision.
void legacy_config_notice_to_stderr(bool enable)
{
    Osapi_legacy_notice_on_stderr = enable;
}

const char* legacy_config_mode_reason()
{
    // Forces the decision, so that the reason has been filled in.
    legacy_config_mode_active();
    return Osapi_config_reason;
}

// The relative part comes back with backslashes whichever separator was given: "data/x.cfg"
// becomes ".\\data\\x.cfg" in portable or legacy mode. Opening it takes os_native_path.
std::string config_file_path(const std::string& relative)
{
    std::string path = relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    // Portable mode needs its own test: it uses the working directory although
    // legacy_config_mode_active answers false for it.
    if (Cmdline_portable_mode || legacy_config_mode_active()) {
        return std::string(".\\") + path;
    }
    return std::string(preference_path()) + path;
}

// Pointers obtained from preference_path earlier are invalid afterwards. The choice of stream for
// the legacy notice is kept.
void os_reset_config_decision_for_tests()
{
    if (Osapi_preference_path != nullptr) {
        SDL_free(Osapi_preference_path);
        Osapi_preference_path = nullptr;
    }
    Osapi_pref_path_warned = false;
    Osapi_config_decided = false;
    Osapi_config_legacy = false;
    Osapi_config_reason = "";
}

void os_startup()
{
    safe_string_copy(LOCATION, Osreg_company_name, sizeof(Osreg_company_name), "Brannock");
    safe_string_copy(LOCATION, Osreg_app_name, sizeof(Osreg_app_name), "Morvane2");
    config_profile_load();
    Os_inited = true;

    SDL_version linked;
    SDL_version compiled;
    SDL_GetVersion(&linked);
    SDL_VERSION(&compiled);
    log_printf("  Initializing SDL %d.%d.%d (compiled with %d.%d.%d)...\n", linked.major, linked.minor, linked.patch,
        compiled.major, compiled.minor, compiled.patch);

    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    // Installed before SDL_Init, so that messages SDL logs while starting reach the debug log too.
    SDL_LogSetOutputFunction(osapi_sdl_log, nullptr);

    // SIGINT and SIGTERM stay the program's: SDL would turn them into its
    // quit event, which only a game loop reads, and the editor would run on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Starts only the event subsystem; video and others are left to the code that uses them.
    if (SDL_Init(SDL_INIT_EVENTS) < 0) {
        std::fprintf(stderr, "Couldn't init SDL: %s", SDL_GetError());
        log_printf("Couldn't init SDL: %s\n", SDL_GetError());
        std::exit(1);
    }

    // SDL leaves these system-specific window messages off by default.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

    if (Cmdline_set_cpu_affinity) {
        osapi_apply_cpu_affinity();
    }

    // Both use priority 0, so a listener with a negative priority sees these events first and can
    // keep them from arriving here.
    Osapi_window_listener_id = add_event_listener(SDL_WINDOWEVENT, 0, osapi_window_event_listener);
    Osapi_quit_listener_id = add_event_listener(SDL_QUIT, 0, osapi_quit_listener);
}

// The configuration decision survives a shutdown: a later os_startup in the same process keeps the
// mode already chosen. Listeners added by others stay registered as well.
void os_shutdown()
{
    config_profile_free();
    close_debug_log();
    // Must come before SDL_Quit, while the SDL windows behind the viewports can still be destroyed
    // properly.
    release_os_viewports();

    // Take back the two listeners os_startup added, so a later start-up does
    // not run them twice.
    Osapi_listeners.erase(std::remove_if(Osapi_listeners.begin(), Osapi_listeners.end(),
                              [](const os_event_listener& l) {
                                  return l.id == Osapi_window_listener_id || l.id == Osapi_quit_listener_id;
                              }),
        Osapi_listeners.end());
    Osapi_window_listener_id = 0;
    Osapi_quit_listener_id = 0;

    if (Osapi_preference_path != nullptr) {
        SDL_free(Osapi_preference_path);
        // Cleared so that the next preference_path asks SDL again instead of returning freed
        // memory.
        Osapi_preference_path = nullptr;
    }
    Os_inited = false;
    SDL_Quit();
}
