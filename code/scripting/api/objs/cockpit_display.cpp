#include "scripting/api/objs/cockpit_display.h"

#include "scripting/ade_args.h"

#include "ship/ship.h"

bool display_info_handle_is_valid(const display_info_handle& handle)
{
    if (handle.m_ship_info == nullptr) {
        return false;
    }
    if (handle.m_display_index == display_info_handle::NO_DISPLAY) {
        return false;
    }
    if (handle.m_display_index >= handle.m_ship_info->cockpit_displays.size()) {
        return false;
    }
    return handle.m_ship_info->hud_custom_gauges;
}

const cockpit_display_info* display_info_handle_lookup(const display_info_handle& handle)
{
    if (!display_info_handle_is_valid(handle)) {
        return nullptr;
    }
    return &handle.m_ship_info->cockpit_displays[handle.m_display_index];
}

const ade_obj<display_info_handle>& l_DisplayInfo()
{
    static const ade_obj<display_info_handle> type("display_info", "Ship cockpit display information handle");
    return type;
}

const ade_obj<cockpit_display_handle>& l_CockpitDisplay()
{
    static const ade_obj<cockpit_display_handle> type("display", "Cockpit display handle");
    return type;
}

const ade_obj<cockpit_displays_handle>& l_CockpitDisplayInfos()
{
    static const ade_obj<cockpit_displays_handle> type("cockpitdisplays", "Array of cockpit display information");
    return type;
}

const ade_obj<player_displays_handle>& l_CockpitDisplays()
{
    static const ade_obj<player_displays_handle> type("displays", "Player cockpit displays array handle");
    return type;
}

namespace {

// The entries' work comes with the cockpit displays' script interface; until
// then each answers with no value.
int display_info_get_name(lua_State*)
{
    return 0;
}

int display_info_get_file_name(lua_State*)
{
    return 0;
}

int display_info_get_foreground_file_name(lua_State*)
{
    return 0;
}

int display_info_get_background_file_name(lua_State*)
{
    return 0;
}

int display_info_get_size(lua_State*)
{
    return 0;
}

int display_info_get_offset(lua_State*)
{
    return 0;
}

int display_info_is_valid(lua_State*)
{
    return 0;
}

int display_start_rendering(lua_State*)
{
    return 0;
}

int display_stop_rendering(lua_State*)
{
    return 0;
}

int display_get_background_texture(lua_State*)
{
    return 0;
}

int display_get_foreground_texture(lua_State*)
{
    return 0;
}

int display_get_size(lua_State*)
{
    return 0;
}

int display_get_offset(lua_State*)
{
    return 0;
}

int display_is_valid(lua_State*)
{
    return 0;
}

int cockpit_displays_len(lua_State*)
{
    return 0;
}

int cockpit_displays_indexer(lua_State*)
{
    return 0;
}

int cockpit_displays_is_valid(lua_State*)
{
    return 0;
}

int displays_len(lua_State*)
{
    return 0;
}

int displays_indexer(lua_State*)
{
    return 0;
}

int displays_is_valid(lua_State*)
{
    return 0;
}

scripting::ade_type_info number_pair()
{
    return scripting::ade_type_info::from_tuple({"number", "number"});
}

// ---- display_info ----
const ade_function_registrar Display_info_get_name("getName", &display_info_get_name, l_DisplayInfo(), nullptr,
    "Gets the name of this cockpit display as defined in ships.tbl", "string", "Name string or empty string on error");
const ade_function_registrar Display_info_get_file_name("getFileName", &display_info_get_file_name, l_DisplayInfo(),
    nullptr, "Gets the file name of the target texture of this cockpit display", "string",
    "Texture name string or empty string on error");
const ade_function_registrar Display_info_get_foreground_file_name("getForegroundFileName",
    &display_info_get_foreground_file_name, l_DisplayInfo(), nullptr,
    "Gets the file name of the foreground texture of this cockpit display", "string",
    "Foreground texture name string or nil if texture is not set or on error");
const ade_function_registrar Display_info_get_background_file_name("getBackgroundFileName",
    &display_info_get_background_file_name, l_DisplayInfo(), nullptr,
    "Gets the file name of the background texture of this cockpit display", "string",
    "Background texture name string or nil if texture is not set or on error");
const ade_function_registrar Display_info_get_size("getSize", &display_info_get_size, l_DisplayInfo(), nullptr,
    "Gets the size of this cockpit display", number_pair(), "Width and height of the display or -1, -1 on error");
const ade_function_registrar Display_info_get_offset("getOffset", &display_info_get_offset, l_DisplayInfo(),
    nullptr, "Gets the offset of this cockpit display", number_pair(),
    "x and y offset of the display or -1, -1 on error");
const ade_function_registrar Display_info_is_valid("isValid", &display_info_is_valid, l_DisplayInfo(), nullptr,
    "Detects whether this handle is valid", "boolean", "true if valid false otherwise");

// ---- display ----
const ade_function_registrar Display_start_rendering("startRendering", &display_start_rendering, l_CockpitDisplay(),
    "[boolean setClip = true]",
    "Starts rendering to this cockpit display. That means if you get a valid texture handle from this function then "
    "the rendering system is ready to do a render to texture. If setClip is true then the clipping region will be "
    "set to the region of the cockpit display.<br><b>Important:</b> You have to call stopRendering after you're "
    "done or this render target will never be released!",
    "texture", "texture handle that is being drawn to or invalid handle on error");
const ade_function_registrar Display_stop_rendering("stopRendering", &display_stop_rendering, l_CockpitDisplay(),
    nullptr, "Stops rendering to this cockpit display", "boolean", "true if successfull, false otherwise");
const ade_function_registrar Display_get_background_texture("getBackgroundTexture", &display_get_background_texture,
    l_CockpitDisplay(), nullptr, "Gets the background texture handle of this cockpit display", "texture",
    "texture handle or invalid handle if no background texture or an error happened");
const ade_function_registrar Display_get_foreground_texture("getForegroundTexture", &display_get_foreground_texture,
    l_CockpitDisplay(), nullptr,
    "Gets the foreground texture handle of this cockpit display<br><b>Important:</b> If you want to do render to "
    "texture then you have to use startRendering/stopRendering",
    "texture", "texture handle or invalid handle if no foreground texture or an error happened");
const ade_function_registrar Display_get_size("getSize", &display_get_size, l_CockpitDisplay(), nullptr,
    "Gets the size of this cockpit display", number_pair(), "Width and height of the display or -1, -1 on error");
const ade_function_registrar Display_get_offset("getOffset", &display_get_offset, l_CockpitDisplay(), nullptr,
    "Gets the offset of this cockpit display", number_pair(), "x and y offset of the display or -1, -1 on error");
const ade_function_registrar Display_is_valid("isValid", &display_is_valid, l_CockpitDisplay(), nullptr,
    "Detects whether this handle is valid or not", "boolean", "true if valid, false otherwise");

// ---- cockpitdisplays ----
const ade_function_registrar Cockpit_displays_len("__len", &cockpit_displays_len, l_CockpitDisplayInfos(), nullptr,
    "Number of cockpit displays for this ship class", "number", "number of cockpit displays or -1 on error");
const ade_indexer_registrar Cockpit_displays_indexer(&cockpit_displays_indexer, l_CockpitDisplayInfos(),
    "number/string", "Returns the handle at the requested index or the handle with the specified name",
    "display_info", "display handle or invalid handle on error");
const ade_function_registrar Cockpit_displays_is_valid("isValid", &cockpit_displays_is_valid,
    l_CockpitDisplayInfos(), nullptr, "Detects whether this handle is valid", "boolean",
    "true if valid, false otehrwise");

// ---- displays ----
const ade_function_registrar Displays_len("__len", &displays_len, l_CockpitDisplays(), nullptr,
    "Gets the number of cockpit displays for the player ship", "number", "number of displays or -1 on error");
const ade_indexer_registrar Displays_indexer(&displays_indexer, l_CockpitDisplays(), "number/string",
    "Gets a cockpit display from the present player displays by either the index or the name of the display",
    "display", "Display handle or invalid handle on error");
const ade_function_registrar Displays_is_valid("isValid", &displays_is_valid, l_CockpitDisplays(), nullptr,
    "Detects whether this handle is valid or not", "boolean", "true if valid, false otherwise");

} // namespace
