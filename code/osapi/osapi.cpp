#include "osapi/osapi.h"

#include "osapi/dialogs.h"
#include "osapi/osregistry.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"

#include <SDL.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

char Osreg_company_name[OSREG_NAME_LENGTH];
char Osreg_app_name[OSREG_NAME_LENGTH];
bool Os_inited = false;

void (*os_graphics_set_active_hook)(bool active) = nullptr;
void (*os_queue_game_event_hook)(int event) = nullptr;

namespace {

const char* const OSAPI_PREF_ORG = "FarvaneProductions";
const char* const OSAPI_PREF_APP = "MorvaneOpen";

std::vector<os_event_listener> Osapi_listeners;
int Osapi_next_listener_id = 0;

std::vector<std::unique_ptr<os::Viewport>> Osapi_viewports;
os::Viewport* Osapi_main_viewport = nullptr;
SDL_Window* Osapi_main_sdl_window = nullptr;

bool Osapi_app_active = false;

char* Osapi_preference_path = nullptr;
bool Osapi_pref_path_warned = false;

bool Osapi_config_decided = false;
bool Osapi_config_legacy = false;
const char* Osapi_config_reason = "";

} // namespace

int add_event_listener(uint32_t type, int priority, const os_event_handler& handler)
{
    Assertion(handler, "Invalid event handler passed!");

    os_event_listener listener;
    listener.id = ++Osapi_next_listener_id;
    listener.type = type;
    listener.priority = priority;
    listener.handler = handler;
    Osapi_listeners.push_back(std::move(listener));

    std::sort(Osapi_listeners.begin(), Osapi_listeners.end(),
        [](const os_event_listener& a, const os_event_listener& b) {
            if (a.type != b.type) {
                return a.type < b.type;
            }
            return a.priority < b.priority;
        });

    return Osapi_next_listener_id;
}

void pump_os_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        auto first = std::lower_bound(Osapi_listeners.begin(), Osapi_listeners.end(), event.type,
            [](const os_event_listener& l, uint32_t type) { return l.type < type; });
        for (auto it = first; it != Osapi_listeners.end() && it->type == event.type; ++it) {
            if (it->handler && it->handler(event)) {
                break;
            }
        }
    }
}

os::Viewport* add_viewport(std::unique_ptr<os::Viewport>&& viewport)
{
    os::Viewport* raw = viewport.get();
    Osapi_viewports.push_back(std::move(viewport));
    return raw;
}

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
        return true;
    }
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

const char* preference_path()
{
    if (Osapi_preference_path != nullptr) {
        return Osapi_preference_path;
    }
    char* path = SDL_GetPrefPath(OSAPI_PREF_ORG, OSAPI_PREF_APP);
    if (path == nullptr) {
        return ".\\";
    }
    Osapi_preference_path = path;
    return Osapi_preference_path;
}

std::string os_native_path(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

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
    FILE* fp = std::fopen(os_native_path(path).c_str(), "r+");
    if (fp == nullptr) {
        return false;
    }
    std::fclose(fp);
    return true;
}

bool legacy_config_mode_active()
{
    if (!Osapi_config_decided) {
        Osapi_config_decided = true;
        Osapi_config_legacy = true;
        Osapi_config_reason = "Legacy mode enabled since the old config exists while the new config does not exist.";
    }
    return Osapi_config_legacy;
}

const char* legacy_config_mode_reason()
{
    legacy_config_mode_active();
    return Osapi_config_reason;
}

std::string config_file_path(const std::string& relative)
{
    std::string path = relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (Cmdline_portable_mode || legacy_config_mode_active()) {
        return std::string(".\\") + path;
    }
    return std::string(preference_path()) + path;
}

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
    Os_inited = true;
}

void os_shutdown()
{
    release_os_viewports();
    if (Osapi_preference_path != nullptr) {
        SDL_free(Osapi_preference_path);
        Osapi_preference_path = nullptr;
    }
}
