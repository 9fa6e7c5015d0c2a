/*
 * Gives scripts two views of cockpit displays: the definitions held by a ship class
 * (cockpitdisplays with its display_info entries) and the live displays of the player's ship
 * (displays with its display entries). The handles are checked when they are used, not just when
 * they are made, so one that a script keeps can stop being valid. Both arrays take a number
 * counted from 1 or a name. Drawing on a live display is a pair of calls: startRendering makes it
 * the render target and stopRendering has to follow to end that.
 */
#include "scripting/api/objs/cockpit_display.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/texture.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_cockpit.h"
#include "ship/ship_instance.h"

#include <lua.hpp>

#include <cstring>

// The class pointer is tested before the list is reached through it, and the index before anyone
// uses it to pick an entry.
bool display_info_handle_is_valid(const display_info_handle& handle)
{
    if (handle.m_ship_info == nullptr) {
        return false;
    }
    if (handle.m_display_index == display_info_handle::NO_DISPLAY) {
        return false;
    }
    // The list is measured at the time of the call: in a class with 2 displays, index 1 passes and
    // index 2 fails.
    if (handle.m_display_index >= handle.m_ship_info->cockpit_displays.size()) {
        return false;
    }
    // Displays of a class without custom gauges count as absent, the same rule that
    // class_with_displays applies to the whole array.
    return handle.m_ship_info->hud_custom_gauges;
}

// The result points into the class's own list, so it is meant for use within the call. What may be
// kept is the handle, which is checked again at the next lookup.
const cockpit_display_info* display_info_handle_lookup(const display_info_handle& handle)
{
    if (!display_info_handle_is_valid(handle)) {
        return nullptr;
    }
    return &handle.m_ship_info->cockpit_displays[handle.m_display_index];
}

const ade_obj<display_info_handle>& l_DisplayInfo()
{
    // Built on first use, as are the other three types below, because the registrars at the end of
    // the file ask for them during static initialization.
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

// Shared by both array indexers; the placeholder takes the name the script asked for.
const char* const No_such_display = "Couldn't find cockpit display info with name \"%s\"";

// ---- display_info ----

const cockpit_display_info* read_display_info(lua_State* L)
{
    // The handle is a local copy, but the pointer returned leads into the ship class and not into
    // the copy, so it stays usable after this function ends.
    display_info_handle handle;
    if (!ade_args_read(L, "o", l_DisplayInfo().value_target(&handle))) {
        return nullptr;
    }
    return display_info_handle_lookup(handle);
}

// A bad handle gives an empty string, so a script can join the result to other text without a nil
// test.
int display_info_get_name(lua_State* L)
{
    const cockpit_display_info* info = read_display_info(L);
    return ade_args_push(L, "s", info != nullptr ? info->display_name.c_str() : "");
}

int display_info_get_file_name(lua_State* L)
{
    const cockpit_display_info* info = read_display_info(L);
    return ade_args_push(L, "s", info != nullptr ? info->texture : "");
}

int display_info_get_foreground_file_name(lua_State* L)
{
    const cockpit_display_info* info = read_display_info(L);
    // An empty first character marks a texture that is not set. It is answered like a bad handle,
    // with no value, so a script sees nil in both cases.
    if (info == nullptr || info->foreground[0] == '\0') {
        return 0;
    }
    return ade_args_push(L, "s", info->foreground);
}

int display_info_get_background_file_name(lua_State* L)
{
    const cockpit_display_info* info = read_display_info(L);
    // The same rule as for the foreground: nil instead of an empty file name.
    if (info == nullptr || info->background[0] == '\0') {
        return 0;
    }
    return ade_args_push(L, "s", info->background);
}

// Width and height are two separate Lua results. The error answer is a pair as well, so a script's
// "w, h = d:getSize()" fills both variables either way.
int display_info_get_size(lua_State* L)
{
    const cockpit_display_info* info = read_display_info(L);
    if (info == nullptr) {
        return ade_args_push(L, "ii", -1, -1);
    }
    return ade_args_push(L, "ii", info->size[0], info->size[1]);
}

// The pair is x, then y. Since -1, -1 is also the error answer, isValid is the clearer test for a
// bad handle.
int display_info_get_offset(lua_State* L)
{
    const cockpit_display_info* info = read_display_info(L);
    if (info == nullptr) {
        return ade_args_push(L, "ii", -1, -1);
    }
    return ade_args_push(L, "ii", info->offset[0], info->offset[1]);
}

// Here a failed read gives false and not nil, and validity is judged by the same function that
// guards the lookups.
int display_info_is_valid(lua_State* L)
{
    display_info_handle handle;
    if (!ade_args_read(L, "o", l_DisplayInfo().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", display_info_handle_is_valid(handle));
}

// ---- display ----

// The player's ship flies a class with a cockpit model.
bool player_has_cockpit()
{
    // The path runs from the player object to its ship slot and from there to the class, and each
    // index is checked before it is used. Without the type test, the instance of some other kind
    // of object would be taken for a place in Ships.
    if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 ||
        Player_obj->instance >= MAX_SHIPS) {
        return false;
    }
    const int ship_class = Ships[Player_obj->instance].ship_info_index;
    if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    return Ship_info[static_cast<std::size_t>(ship_class)].cockpit_model_num >= 0;
}

// A handle is good only while its object is the present player object, so one kept from an earlier
// ship is refused once Player_obj points to another object.
bool display_is_valid_handle(const cockpit_display_handle& handle)
{
    // The stored number must still agree with the pointer's place in the object table; the null
    // test comes first because OBJ_INDEX needs a real object.
    if (handle.m_objp == nullptr || OBJ_INDEX(handle.m_objp) != handle.m_obj_num) {
        return false;
    }
    if (handle.m_objp != Player_obj) {
        return false;
    }
    // The comparison uses the live list, so with an empty list even index 0 is refused.
    return handle.m_display_num < Cockpit_displays.size();
}

// The live display a valid handle names; null otherwise.
const cockpit_display* read_display(lua_State* L, const char* fmt, cockpit_display_handle& handle, bool* flag)
{
    // The format and the flag must agree: "o" goes with a null flag, "o|b" with a pointer, since
    // the call has to pass one target for each value the format names. The handle is filled for
    // the caller, which needs m_display_num for the ship calls.
    const bool read = flag != nullptr ? ade_args_read(L, fmt, l_CockpitDisplay().value_target(&handle), flag) != 0
                                      : ade_args_read(L, fmt, l_CockpitDisplay().value_target(&handle)) != 0;
    if (!read || !display_is_valid_handle(handle)) {
        return nullptr;
    }
    return &Cockpit_displays[handle.m_display_num];
}

int display_start_rendering(lua_State* L)
{
    cockpit_display_handle handle;
    // Stays true unless the script passes a boolean, so a plain startRendering() clips to the
    // display.
    bool set_clip = true;
    const cockpit_display* display = read_display(L, "o|b", handle, &set_clip);
    if (display == nullptr) {
        return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle()));
    }
    const int target = ship_start_render_cockpit_display(handle.m_display_num);
    // Clipping comes after the switch of target and only when a valid target came back, so a
    // failed start leaves the clipping region as it was.
    if (bm_is_valid(target) && set_clip) {
        // The region is a corner and a size, not two corners: offset 10, 20 with size 200, 100
        // clips to a region 200 wide and 100 high whose corner is at 10, 20.
        gr_screen.op_set_clip(display->offset[0], display->offset[1], display->size[0], display->size[1],
            RESIZE_NONE);
    }
    return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(target)));
}

// A handle that is not valid gives false and touches neither the render target nor the clipping.
int display_stop_rendering(lua_State* L)
{
    cockpit_display_handle handle;
    if (read_display(L, "o", handle, nullptr) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    ship_end_render_cockpit_display(handle.m_display_num);
    // The clipping is reset whether or not startRendering set it, so a start with setClip false
    // needs no special treatment here.
    gr_screen.op_reset_clip();
    return ade_args_push(L, "b", true);
}

// The overlay of a live display is what scripts call its background: the
// display's own background is the source drawn over the whole target.
int display_get_background_texture(lua_State* L)
{
    cockpit_display_handle handle;
    const cockpit_display* display = read_display(L, "o", handle, nullptr);
    return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(display != nullptr ? display->overlay : -1)));
}

// The -1 stands for no texture, so a script gets a texture handle it can test even when the
// display handle is bad.
int display_get_foreground_texture(lua_State* L)
{
    cockpit_display_handle handle;
    const cockpit_display* display = read_display(L, "o", handle, nullptr);
    return ade_args_push(L, "o",
        l_Texture().wrap_value(texture_handle(display != nullptr ? display->foreground : -1)));
}

// The numbers come from the live display, while the method of the same name on display_info
// answers from the class definition.
int display_get_size(lua_State* L)
{
    cockpit_display_handle handle;
    const cockpit_display* display = read_display(L, "o", handle, nullptr);
    if (display == nullptr) {
        return ade_args_push(L, "ii", -1, -1);
    }
    return ade_args_push(L, "ii", display->size[0], display->size[1]);
}

int display_get_offset(lua_State* L)
{
    cockpit_display_handle handle;
    const cockpit_display* display = read_display(L, "o", handle, nullptr);
    if (display == nullptr) {
        return ade_args_push(L, "ii", -1, -1);
    }
    return ade_args_push(L, "ii", display->offset[0], display->offset[1]);
}

// Asks about the handle alone: whether it names the present player object and an existing live
// display. No rendering has to be under way.
int display_is_valid(lua_State* L)
{
    cockpit_display_handle handle;
    if (!ade_args_read(L, "o", l_CockpitDisplay().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", display_is_valid_handle(handle));
}

// ---- cockpitdisplays ----

ship_info* class_with_displays(const cockpit_displays_handle& handle)
{
    // The class index is checked against the table at each use. A class without custom gauges
    // gives null just like a bad index, so the length, the indexer and isValid agree on which
    // arrays exist.
    if (handle.m_ship_class < 0 || handle.m_ship_class >= static_cast<int>(Ship_info.size())) {
        return nullptr;
    }
    ship_info* sip = &Ship_info[static_cast<std::size_t>(handle.m_ship_class)];
    return sip->hud_custom_gauges ? sip : nullptr;
}

int cockpit_displays_len(lua_State* L)
{
    cockpit_displays_handle handle;
    if (!ade_args_read(L, "o", l_CockpitDisplayInfos().value_target(&handle))) {
        return ade_args_push(L, "i", -1);
    }
    const ship_info* sip = class_with_displays(handle);
    // The -1 sets a bad handle apart from a usable class that has no displays, which gives 0.
    return ade_args_push(L, "i", sip != nullptr ? static_cast<int>(sip->cockpit_displays.size()) : -1);
}

int cockpit_displays_indexer(lua_State* L)
{
    cockpit_displays_handle handle;
    if (!ade_args_read(L, "o", l_CockpitDisplayInfos().value_target(&handle))) {
        return ade_args_push(L, "o", l_DisplayInfo().wrap_value(display_info_handle()));
    }
    ship_info* sip = class_with_displays(handle);
    if (sip == nullptr) {
        return ade_args_push(L, "o", l_DisplayInfo().wrap_value(display_info_handle()));
    }
    // The key is argument 2, after the handle. The test looks at the actual Lua type and converts
    // nothing, so the string "2" is searched for as a name and is not taken as index 2.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        int number = 0;
        // The star passes over the handle, which has been read already. Numbers below 1 are
        // refused before the subtraction because the index is unsigned: 0 would otherwise become
        // 4294967295.
        if (!ade_args_read(L, "*i", &number) || number < 1) {
            return ade_args_push(L, "o", l_DisplayInfo().wrap_value(display_info_handle()));
        }
        // Unchecked: a number past the end gives a handle that is not valid.
        return ade_args_push(L, "o",
            l_DisplayInfo().wrap_value(display_info_handle(sip, static_cast<std::uint32_t>(number - 1))));
    }
    const char* name = nullptr;
    if (!ade_args_read(L, "*s", &name)) {
        return ade_args_push(L, "o", l_DisplayInfo().wrap_value(display_info_handle()));
    }
    // Names must match exactly, including case, and the first of several equal names wins.
    for (std::size_t i = 0; i < sip->cockpit_displays.size(); ++i) {
        if (sip->cockpit_displays[i].display_name == name) {
            return ade_args_push(L, "o",
                l_DisplayInfo().wrap_value(display_info_handle(sip, static_cast<std::uint32_t>(i))));
        }
    }
    // Only an unknown name is reported. A bad handle or number returns an invalid display_info
    // without a message.
    report_lua_error(L, No_such_display, name);
    return ade_args_push(L, "o", l_DisplayInfo().wrap_value(display_info_handle()));
}

int cockpit_displays_is_valid(lua_State* L)
{
    cockpit_displays_handle handle;
    if (!ade_args_read(L, "o", l_CockpitDisplayInfos().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", class_with_displays(handle) != nullptr);
}

// ---- displays ----

bool displays_is_valid_handle(const player_displays_handle& handle)
{
    // The null test keeps a default handle from matching while there is no player object. Beyond
    // naming the present player, the handle counts as valid only if the ship's class has a cockpit
    // model and the live displays are ready.
    return handle.m_objp != nullptr && handle.m_objp == Player_obj && player_has_cockpit() &&
           Cockpit_displays_ready;
}

int displays_len(lua_State* L)
{
    player_displays_handle handle;
    // The read has to succeed before the handle is judged, and the short-circuit keeps that order;
    // either failure gives -1, while a valid handle with an empty list gives 0.
    if (!ade_args_read(L, "o", l_CockpitDisplays().value_target(&handle)) || !displays_is_valid_handle(handle)) {
        return ade_args_push(L, "i", -1);
    }
    return ade_args_push(L, "i", static_cast<int>(Cockpit_displays.size()));
}

// Makes a handle for the present player without checking the index. Object number and pointer are
// both handed over because display_is_valid_handle compares the two later.
cockpit_display_handle player_display(std::size_t index)
{
    if (Player_obj == nullptr) {
        return cockpit_display_handle();
    }
    return cockpit_display_handle(OBJ_INDEX(Player_obj), Player_obj, index);
}

int displays_indexer(lua_State* L)
{
    player_displays_handle handle;
    if (!ade_args_read(L, "o", l_CockpitDisplays().value_target(&handle))) {
        return ade_args_push(L, "o", l_CockpitDisplay().wrap_value(cockpit_display_handle()));
    }
    // With 3 live displays, the number 3 becomes index 2 and is good, while 4 becomes index 3 and
    // gives a handle whose isValid is false.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        int number = 0;
        if (!ade_args_read(L, "*i", &number) || number < 1) {
            return ade_args_push(L, "o", l_CockpitDisplay().wrap_value(cockpit_display_handle()));
        }
        // Unchecked: the handle's own test refuses an index past the end.
        return ade_args_push(L, "o",
            l_CockpitDisplay().wrap_value(player_display(static_cast<std::size_t>(number - 1))));
    }
    const char* name = nullptr;
    // The array handle is tested before the search because the loop reads Cockpit_displays, which
    // the branch for numbers does not touch.
    if (!ade_args_read(L, "*s", &name) || !displays_is_valid_handle(handle)) {
        return ade_args_push(L, "o", l_CockpitDisplay().wrap_value(cockpit_display_handle()));
    }
    for (std::size_t i = 0; i < Cockpit_displays.size(); ++i) {
        // The names are compared by content; the == operator would compare addresses here.
        if (std::strcmp(Cockpit_displays[i].name, name) == 0) {
            return ade_args_push(L, "o", l_CockpitDisplay().wrap_value(player_display(i)));
        }
    }
    report_lua_error(L, No_such_display, name);
    return ade_args_push(L, "o", l_CockpitDisplay().wrap_value(cockpit_display_handle()));
}

// This is the test that the length and the search by name rely on, so a script can ask it first to
// avoid the -1 or the invalid display.
int displays_is_valid(lua_State* L)
{
    player_displays_handle handle;
    if (!ade_args_read(L, "o", l_CockpitDisplays().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", displays_is_valid_handle(handle));
}

// Describes two number results for the script documentation. It has to match the "ii" that the
// size and offset functions push.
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
// The foreground and background entries promise nil for an unset texture, which holds because
// their functions push nothing in that case.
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
// This is the other half of the startRendering pair, and it has to be called on a display handle
// that is still valid.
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
// The names getSize and getOffset are registered for display_info as well; the type argument is
// what keeps the two sets apart.
const ade_function_registrar Display_get_size("getSize", &display_get_size, l_CockpitDisplay(), nullptr,
    "Gets the size of this cockpit display", number_pair(), "Width and height of the display or -1, -1 on error");
const ade_function_registrar Display_get_offset("getOffset", &display_get_offset, l_CockpitDisplay(), nullptr,
    "Gets the offset of this cockpit display", number_pair(), "x and y offset of the display or -1, -1 on error");
const ade_function_registrar Display_is_valid("isValid", &display_is_valid, l_CockpitDisplay(), nullptr,
    "Detects whether this handle is valid or not", "boolean", "true if valid, false otherwise");

// ---- cockpitdisplays ----
const ade_function_registrar Cockpit_displays_len("__len", &cockpit_displays_len, l_CockpitDisplayInfos(), nullptr,
    "Number of cockpit displays for this ship class", "number", "number of cockpit displays or -1 on error");
// An indexer has no name of its own, since it answers the subscript. The text "number/string"
// stands for the two branches of the function, which are chosen by the type of the key.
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
// As with the other three handle types here, isValid gives false even when the handle cannot be
// read.
const ade_function_registrar Displays_is_valid("isValid", &displays_is_valid, l_CockpitDisplays(), nullptr,
    "Detects whether this handle is valid or not", "boolean", "true if valid, false otherwise");

} // namespace
