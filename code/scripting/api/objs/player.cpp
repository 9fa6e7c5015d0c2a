/*
 * Gives Lua scripts three kinds of handle: a pilot, a snapshot of a pilot's scoring stats, and the
 * controls of the local pilot. A pilot handle may own its record, so the entries borrow it by
 * pointer and ownership passes on by move. The control entries use their handle at most as a typed
 * first argument and work on the global Player. Button presses gather as bits in Player's
 * lua_button_info until they are replaced or cleared, while a flag in lua_control_flags decides
 * whether pollAllButtons answers. Registrars at the end bind the script names during static
 * initialisation.
 */
#include "scripting/api/objs/player.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/handles.h"

#include "menuui/mainhallmenu.h"
#include "mission/missioncampaign.h"
#include "osapi/dialogs.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Script control switches, kept once for the program and not per pilot, so the polling choice does
// not follow a change of Player. It starts at 0, which means all-button polling is off.
int lua_control_flags = 0;

player_h::player_h(player_h&& other) noexcept : owned(other.owned), plr(other.plr)
{
    // The source must give up both fields. If it stayed the owner, the two destructors would
    // delete the same record; with plr null it holds no record.
    other.owned = false;
    other.plr = nullptr;
}

player_h& player_h::operator=(player_h&& other) noexcept
{
    // Without this test, assigning a handle to itself would delete its record and then clear the
    // pointer to it.
    if (this != &other) {
        // The old record has to go before plr is overwritten, as an owning handle holds the
        // pointer through which it gets freed. A handle that merely borrows leaves the record
        // alone.
        if (owned) {
            delete plr;
        }
        owned = other.owned;
        plr = other.plr;
        other.owned = false;
        other.plr = nullptr;
    }
    return *this;
}

// Frees the record only when this handle owns it. A borrowed record, such as one the game itself
// keeps, outlives the handle.
player_h::~player_h()
{
    if (owned) {
        delete plr;
    }
    plr = nullptr;
}

// Built on the first call, so the registrars in this file and any other initialiser can use it
// regardless of initialisation order. The two accessors below work the same way.
const ade_obj<player_h>& l_Player()
{
    static const ade_obj<player_h> type("player", "Player handle");
    return type;
}

const ade_obj<scoring_stats_h>& l_ScoringStats()
{
    static const ade_obj<scoring_stats_h> type("scoring_stats", "Player related scoring stats.");
    return type;
}

const ade_obj<control_info_h>& l_ControlInfo()
{
    static const ade_obj<control_info_h> type("control_info", "control info handle");
    return type;
}

namespace {

// The buttons scripts press by name; a button's number is its place here and
// its word the number / 32.
const char* const Lua_button_names[] = {"TARGET_NEXT", "TARGET_PREV", "TARGET_NEXT_CLOSEST_HOSTILE",
    "TARGET_PREV_CLOSEST_HOSTILE", "TOGGLE_AUTO_TARGETING", "TARGET_NEXT_CLOSEST_FRIENDLY",
    "TARGET_PREV_CLOSEST_FRIENDLY", "TARGET_SHIP_IN_RETICLE", "TARGET_CLOSEST_SHIP_ATTACKING_TARGET",
    "TARGET_LAST_TRANMISSION_SENDER", "STOP_TARGETING_SHIP", "TARGET_SUBOBJECT_IN_RETICLE", "TARGET_NEXT_SUBOBJECT",
    "TARGET_PREV_SUBOBJECT", "STOP_TARGETING_SUBSYSTEM", "MATCH_TARGET_SPEED", "TOGGLE_AUTO_MATCH_TARGET_SPEED",
    "FIRE_PRIMARY", "FIRE_SECONDARY", "CYCLE_NEXT_PRIMARY", "CYCLE_PREV_PRIMARY", "CYCLE_SECONDARY",
    "CYCLE_NUM_MISSLES", "LAUNCH_COUNTERMEASURE", "FORWARD_THRUST", "REVERSE_THRUST", "BANK_LEFT", "BANK_RIGHT",
    "PITCH_FORWARD", "PITCH_BACK", "YAW_LEFT", "YAW_RIGHT", "ZERO_THROTTLE", "MAX_THROTTLE", "ONE_THIRD_THROTTLE",
    "TWO_THIRDS_THROTTLE", "PLUS_5_PERCENT_THROTTLE", "MINUS_5_PERCENT_THROTTLE", "ATTACK_MESSAGE",
    "DISARM_MESSAGE", "DISABLE_MESSAGE", "ATTACK_SUBSYSTEM_MESSAGE", "CAPTURE_MESSAGE", "ENGAGE_MESSAGE",
    "FORM_MESSAGE", "IGNORE_MESSAGE", "PROTECT_MESSAGE", "COVER_MESSAGE", "WARP_MESSAGE", "REARM_MESSAGE",
    "TARGET_CLOSEST_SHIP_ATTACKING_SELF", "VIEW_CHASE", "VIEW_EXTERNAL", "VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK",
    "VIEW_SLEW", "VIEW_OTHER_SHIP", "VIEW_DIST_INCREASE", "VIEW_DIST_DECREASE", "VIEW_CENTER", "PADLOCK_UP",
    "PADLOCK_DOWN", "PADLOCK_LEFT", "PADLOCK_RIGHT", "RADAR_RANGE_CYCLE", "SQUADMSG_MENU", "SHOW_GOALS",
    "END_MISSION", "TARGET_TARGETS_TARGET", "AFTERBURNER", "INCREASE_WEAPON", "DECREASE_WEAPON", "INCREASE_SHIELD",
    "DECREASE_SHIELD", "INCREASE_ENGINE", "DECREASE_ENGINE", "ETS_EQUALIZE", "SHIELD_EQUALIZE", "SHIELD_XFER_TOP",
    "SHIELD_XFER_BOTTOM", "SHIELD_XFER_LEFT", "SHIELD_XFER_RIGHT", "XFER_SHIELD", "XFER_LASER", "GLIDE_WHEN_PRESSED",
    "BANK_WHEN_PRESSED", "SHOW_NAVMAP", "ADD_REMOVE_ESCORT", "ESCORT_CLEAR", "TARGET_NEXT_ESCORT_SHIP",
    "TARGET_CLOSEST_REPAIR_SHIP", "TARGET_NEXT_UNINSPECTED_CARGO", "TARGET_PREV_UNINSPECTED_CARGO",
    "TARGET_NEWEST_SHIP", "TARGET_NEXT_LIVE_TURRET", "TARGET_PREV_LIVE_TURRET", "TARGET_NEXT_BOMB",
    "TARGET_PREV_BOMB", "MULTI_MESSAGE_ALL", "MULTI_MESSAGE_FRIENDLY", "MULTI_MESSAGE_HOSTILE",
    "MULTI_MESSAGE_TARGET", "MULTI_OBSERVER_ZOOM_TO", "TIME_SPEED_UP", "TIME_SLOW_DOWN", "TOGGLE_HUD_CONTRAST",
    "MULTI_TOGGLE_NETINFO", "MULTI_SELF_DESTRUCT", "TOGGLE_HUD", "RIGHT_SLIDE_THRUST", "LEFT_SLIDE_THRUST",
    "UP_SLIDE_THRUST", "DOWN_SLIDE_THRUST", "HUD_TARGETBOX_TOGGLE_WIREFRAME", "VIEW_TOPDOWN", "VIEW_TRACK_TARGET",
    "AUTO_PILOT_TOGGLE", "NAV_CYCLE", "TOGGLE_GLIDING"};
// Taken from the array, so the bounds tests for names follow the table by themselves.
constexpr int Lua_button_count = static_cast<int>(sizeof(Lua_button_names) / sizeof(Lua_button_names[0]));
// Stops the build when a name is added or removed without thought. It does not notice a
// reordering, which would change the meaning of numbers that scripts already use: TARGET_NEXT must
// stay 0, ZERO_THROTTLE 32 and TOGGLE_GLIDING 117.
static_assert(Lua_button_count == 118, "the script buttons are 0 to 117");

// The buttons scripts can set: four words of 32.
constexpr int Lua_button_bits = 128;

// The number of the button of that exact name, -1 for none.
int lua_button_number(const char* name)
{
    // Compares whole names with case, so "fire_primary" does not find FIRE_PRIMARY. The name must
    // not be null, as strcmp would read through it; both callers test that first.
    for (int i = 0; i < Lua_button_count; ++i) {
        if (std::strcmp(Lua_button_names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

// An assignment whose value has the Lua type the member takes; a value the
// reader refused changes nothing.
bool assigns(lua_State* L, int lua_type_code)
{
    // On an assignment the handle is at stack index 1 and the new value at index 2. Without the
    // type test, assigning nil to a boolean member would act on the local default of false and
    // clear it. A numeric string such as "5" has the string type, so it does not count as a number
    // either.
    return ade_setting(L) && lua_type(L, 2) == lua_type_code;
}

// ---- player ----

player* player_record(lua_State* L)
{
    // Borrows the handle by pointer. Taking it by value would mean moving or duplicating something
    // that may own its record.
    player_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_Player().pointer_target(&handle)) || handle == nullptr) {
        return nullptr;
    }
    // This can be null too, when the handle is empty, so one null test in the caller covers a
    // failed read, a missing handle and an empty one.
    return handle->plr;
}

// Reads without looking for an assignment, which is what makes Stats read-only.
int player_stats(lua_State* L)
{
    const player* p = player_record(L);
    scoring_stats_h stats;
    if (p != nullptr) {
        // Copies the whole structure, so the script holds the figures of this moment. Kills scored
        // later appear only after Stats is read again, and the copy stays usable if the pilot's
        // record goes away.
        stats.stats = p->stats;
        // Marks the copy as filled. Without it the score entries treat the handle as invalid and
        // push -1, which is what happens when there was no pilot.
        stats.valid = true;
    }
    return ade_args_push(L, "o", l_ScoringStats().wrap_value(std::move(stats)));
}

// A file name field of 33 bytes. A longer name is refused with the text a
// failed bounded copy reports, and the field keeps its name.
int player_file_name(lua_State* L, char (player::*field)[PLAYER_FILENAME_LEN])
{
    player_h* handle = nullptr;
    const char* name = nullptr;
    if (!ade_args_read(L, "o|s", l_Player().pointer_target(&handle), &name) || handle == nullptr ||
        !handle->isValid()) {
        return ade_args_push(L, "s", "");
    }
    // Points at the array inside the record, so the final push shows the name after any change.
    char* text = handle->plr->*field;
    if (ade_setting(L) && name != nullptr) {
        // The comparison includes equality to leave room for the terminating zero: with 33 bytes,
        // a name of 32 characters fits and one of 33 is refused. It must run before the copy,
        // which has no bound of its own.
        if (std::strlen(name) >= static_cast<std::size_t>(PLAYER_FILENAME_LEN)) {
            report_lua_error(L, "ERANGE: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s",
                static_cast<std::size_t>(PLAYER_FILENAME_LEN), name);
            return ade_args_push(L, "s", "");
        }
        // Relies on the length test above; without it a long name would run over the fields that
        // follow.
        std::strcpy(text, name);
    }
    return ade_args_push(L, "s", text);
}

int player_image_filename(lua_State* L)
{
    return player_file_name(L, &player::image_filename);
}

int player_single_squad_filename(lua_State* L)
{
    return player_file_name(L, &player::s_squad_filename);
}

int player_multi_squad_filename(lua_State* L)
{
    return player_file_name(L, &player::m_squad_filename);
}

int player_is_multiplayer(lua_State* L)
{
    player_h* handle = nullptr;
    bool value = false;
    if (!ade_args_read(L, "o|b", l_Player().pointer_target(&handle), &value) || handle == nullptr ||
        !handle->isValid()) {
        return ade_args_push(L, "b", false);
    }
    player* p = handle->plr;
    // Only a real boolean changes the flag. After IsMultiplayer = nil the flag is as before and
    // its present value is pushed.
    if (assigns(L, LUA_TBOOLEAN)) {
        if (value) {
            p->flags |= PLAYER_FLAGS_IS_MULTI;
        } else {
            // Clears the one bit and leaves the pilot's other flags as they were.
            p->flags &= ~PLAYER_FLAGS_IS_MULTI;
        }
    }
    return ade_args_push(L, "b", (p->flags & PLAYER_FLAGS_IS_MULTI) != 0);
}

// For members that hold a yes or no in an int. Assignment writes exactly 1 or 0, while reading
// takes any non-zero value as true, so a stored 2 reads as true and becomes 1 once a script
// assigns true.
int player_int_flag(lua_State* L, int player::*field)
{
    player_h* handle = nullptr;
    bool value = false;
    if (!ade_args_read(L, "o|b", l_Player().pointer_target(&handle), &value) || handle == nullptr ||
        !handle->isValid()) {
        return ade_args_push(L, "b", false);
    }
    if (assigns(L, LUA_TBOOLEAN)) {
        handle->plr->*field = value ? 1 : 0;
    }
    return ade_args_push(L, "b", handle->plr->*field != 0);
}

// Backed by the was_multi field, not by the flag bit behind IsMultiplayer, so assigning one leaves
// the other unchanged.
int player_was_multiplayer(lua_State* L)
{
    return player_int_flag(L, &player::was_multi);
}

int player_auto_advance(lua_State* L)
{
    return player_int_flag(L, &player::auto_advance);
}

// Reads the handle itself instead of calling player_record, which would fold a failed read and an
// empty handle into the same null. Here the first gives no result and the second gives false.
int player_is_valid(lua_State* L)
{
    player_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_Player().pointer_target(&handle)) || handle == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", handle->isValid());
}

// Takes a function and not a pointer to member, because a pointer to a char array carries the
// array's length in its type. The small lambdas below turn arrays of any length into a plain
// string pointer. With no record the script gets an empty string.
int player_text(lua_State* L, const char* (*field)(const player& p))
{
    const player* p = player_record(L);
    return ade_args_push(L, "s", p != nullptr ? field(*p) : "");
}

int player_get_name(lua_State* L)
{
    return player_text(L, [](const player& p) -> const char* { return p.callsign; });
}

int player_get_campaign_filename(lua_State* L)
{
    return player_text(L, [](const player& p) -> const char* { return p.current_campaign; });
}

// Reads the same field as the ImageFilename property, which can also be assigned.
int player_get_image_filename(lua_State* L)
{
    return player_text(L, [](const player& p) -> const char* { return p.image_filename; });
}

// The squadron's name, a separate field from the squad file name behind SingleSquadFilename; the
// multiplayer pair is split in the same way.
int player_get_squadron_name(lua_State* L)
{
    return player_text(L, [](const player& p) -> const char* { return p.s_squad_name; });
}

int player_get_multi_squadron_name(lua_State* L)
{
    return player_text(L, [](const player& p) -> const char* { return p.m_squad_name; });
}

// The main hall of the loaded campaign's current mission (its first before
// one is chosen), whichever pilot the handle names.
const QRT_string& campaign_main_hall()
{
    int mission = Campaign.current_mission;
    // Before a mission is chosen the number can be negative, and it must not be used as an index
    // then. A value of -1, or one at or past MAX_CAMPAIGN_MISSIONS, falls back to mission 0.
    if (mission < 0 || mission >= MAX_CAMPAIGN_MISSIONS) {
        mission = 0;
    }
    // Returns a reference into the global Campaign, so it follows whatever is loaded there. The
    // two callers use it at once and do not keep it.
    return Campaign.missions[mission].main_hall;
}

// Reads no argument, so an invalid player handle still gets an answer here, unlike in the other
// text functions.
int player_get_main_hall_name(lua_State* L)
{
    return ade_args_push(L, "s", campaign_main_hall());
}

// Looks the number up from the same name getMainHallName returns, so the two agree as long as the
// campaign does not move on between the calls.
int player_get_main_hall_index(lua_State* L)
{
    return ade_args_push(L, "i", main_hall_index_by_name(campaign_main_hall()));
}

int player_load_campaign_savefile(lua_State* L)
{
    player_h* handle = nullptr;
    const char* campaign = nullptr;
    if (!ade_args_read(L, "o|s", l_Player().pointer_target(&handle), &campaign) || handle == nullptr ||
        !handle->isValid()) {
        return ade_args_push(L, "b", false);
    }
    player* p = handle->plr;
    // With no name given, the pilot's own current campaign is loaded. The reader's verdict goes
    // straight to the script, so false may mean a failed load as well as an invalid handle.
    return ade_args_push(L, "b", Pilot_file.read_campaign_save(p, campaign != nullptr ? campaign : p->current_campaign));
}

// ---- scoring_stats ----

const scoring_stats_h* stats_of(lua_State* L)
{
    scoring_stats_h* stats = nullptr;
    // The valid flag is tested along with the pointer, since a Stats handle made without a pilot
    // exists as an object but holds no figures.
    if (!ade_args_read(L, "o", l_ScoringStats().pointer_target(&stats)) || stats == nullptr || !stats->valid) {
        return nullptr;
    }
    return stats;
}

// Widens whatever integer type a field has to long long, so that one helper can push them all. An
// invalid handle gives -1, which sets it apart from a true count of 0.
int scoring_stats_value(lua_State* L, long long (*field)(const scoring_struct& s))
{
    const scoring_stats_h* stats = stats_of(L);
    return ade_args_push(L, "i", stats != nullptr ? field(stats->stats) : -1LL);
}

int scoring_stats_score(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.score; });
}

int scoring_stats_primary_shots_fired(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.p_shots_fired; });
}

int scoring_stats_primary_shots_hit(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.p_shots_hit; });
}

// The friendly hits that scripts see are the fields called bonehead hits here, for primaries and
// secondaries alike.
int scoring_stats_primary_friendly_hit(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.p_bonehead_hits; });
}

int scoring_stats_secondary_shots_fired(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.s_shots_fired; });
}

int scoring_stats_secondary_shots_hit(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.s_shots_hit; });
}

int scoring_stats_secondary_friendly_hit(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.s_bonehead_hits; });
}

// Pushes the stored kill_count_ok and does not add up the per-class kills, so it need not equal
// the sum of getShipclassKills over the ship classes.
int scoring_stats_total_kills(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.kill_count_ok; });
}

int scoring_stats_assists(lua_State* L)
{
    return scoring_stats_value(L, [](const scoring_struct& s) -> long long { return s.assists; });
}

int scoring_stats_get_shipclass_kills(lua_State* L)
{
    scoring_stats_h* stats = nullptr;
    int ship_class = -1;
    // The class handle delivers an index, which must fall below both the number of loaded classes
    // and MAX_SHIP_CLASSES. With 60 classes loaded and a larger maximum, 59 is the last one
    // accepted. The pointer and valid tests come earlier in the chain, before stats is used.
    if (!ade_args_read(L, "oo", l_ScoringStats().pointer_target(&stats), l_ShipClass().value_target(&ship_class)) ||
        stats == nullptr || !stats->valid || ship_class < 0 ||
        ship_class >= static_cast<int>(Ship_info.size()) || ship_class >= MAX_SHIP_CLASSES) {
        return ade_args_push(L, "i", -1);
    }
    return ade_args_push(L, "i", stats->stats.kills[ship_class]);
}

// ---- control_info ----

// The control entries act on the local pilot; with none they read zeros and
// change nothing.
int control_info_float(lua_State* L, float control_info::*field, float scale_in, float scale_out)
{
    control_info_h handle;
    float value = 0.0f;
    // The handle is read to check the first argument and is not looked at again. Player is tested
    // on each call because there may be no local pilot when a script runs.
    if (!ade_args_read(L, "o|f", l_ControlInfo().value_target(&handle), &value) || Player == nullptr) {
        return ade_args_push(L, "f", 0.0f);
    }
    if (assigns(L, LUA_TNUMBER)) {
        // Separate factors for storing and reading let a member be kept in another unit than the
        // script's. The value is not clamped: a pitch of 2 is stored as 2.
        Player->lua_ci.*field = value * scale_in;
    }
    // Reads back from the record, so an assignment of the wrong type yields the current setting.
    return ade_args_push(L, "f", Player->lua_ci.*field * scale_out);
}

int control_info_pitch(lua_State* L)
{
    return control_info_float(L, &control_info::pitch, 1.0f, 1.0f);
}

int control_info_heading(lua_State* L)
{
    return control_info_float(L, &control_info::heading, 1.0f, 1.0f);
}

int control_info_bank(lua_State* L)
{
    return control_info_float(L, &control_info::bank, 1.0f, 1.0f);
}

int control_info_vertical(lua_State* L)
{
    return control_info_float(L, &control_info::vertical, 1.0f, 1.0f);
}

int control_info_sideways(lua_State* L)
{
    return control_info_float(L, &control_info::sideways, 1.0f, 1.0f);
}

int control_info_forward(lua_State* L)
{
    return control_info_float(L, &control_info::forward, 1.0f, 1.0f);
}

// Kept in percent.
int control_info_forward_cruise(lua_State* L)
{
    // Scripts work with a fraction: assigning 0.75 stores 75, and reading multiplies by 0.01 to
    // give 0.75 again, apart from float rounding. The two factors must remain inverses, or a value
    // would drift each time a script reads and reassigns it.
    return control_info_float(L, &control_info::forward_cruise_percent, 100.0f, 0.01f);
}

// The integer counterpart of control_info_float, with no scaling. The fire counts use it and store
// the number as the reader delivers it.
int control_info_count(lua_State* L, int control_info::*field)
{
    control_info_h handle;
    int value = 0;
    if (!ade_args_read(L, "o|i", l_ControlInfo().value_target(&handle), &value) || Player == nullptr) {
        return ade_args_push(L, "i", 0);
    }
    if (assigns(L, LUA_TNUMBER)) {
        Player->lua_ci.*field = value;
    }
    return ade_args_push(L, "i", Player->lua_ci.*field);
}

int control_info_primary_count(lua_State* L)
{
    return control_info_count(L, &control_info::fire_primary_count);
}

int control_info_secondary_count(lua_State* L)
{
    return control_info_count(L, &control_info::fire_secondary_count);
}

int control_info_countermeasure_count(lua_State* L)
{
    return control_info_count(L, &control_info::fire_countermeasure_count);
}

// Returns four separate Lua results, not a table. Word 0 comes first and holds buttons 0 to 31, so
// button 40 is bit 8 of the second result.
int push_words(lua_State* L, const action_bits& bits)
{
    return ade_args_push(L, "iiii", bits.words[0], bits.words[1], bits.words[2], bits.words[3]);
}

// The button entries take no handle: they serve a call through the handle
// (ci:getButtonInfo()) and a plain one (ci.getButtonInfo()) alike.
int control_info_clear_lua_button_info(lua_State*)
{
    if (Player != nullptr) {
        // Drops the presses gathered through set_button and accessButtonInfo. The separate
        // lua_button_info_all is not touched.
        Player->lua_button_info = action_bits{};
    }
    return 0;
}

int control_info_get_button_info(lua_State* L)
{
    // With no local pilot a fresh action_bits stands in, so the script still receives four
    // numbers. The temporary lives until push_words returns.
    return push_words(L, Player != nullptr ? Player->lua_button_info : action_bits{});
}

// Where the handle comes first, the reading starts after it.
const char* skipping_handle(lua_State* L, const char* with_handle, const char* without)
{
    // A handle is userdata while the button functions otherwise take numbers or strings, so the
    // type of the first argument tells the two call styles apart. The star in the longer format
    // passes over the handle.
    return lua_type(L, 1) == LUA_TUSERDATA ? with_handle : without;
}

int control_info_access_button_info(lua_State* L)
{
    int words[4] = {0, 0, 0, 0};
    const char* format = skipping_handle(L, "*|iiii", "|iiii");
    const int read = ade_args_read(L, format, &words[0], &words[1], &words[2], &words[3]);
    // The skipped handle is included in the reader's count and has to come off. Called as
    // ci:accessButtonInfo(1, 2), the count is 3 and two words were given; with no words the result
    // is 0 or less, and nothing is written.
    const int given = read - (format[0] == '*' ? 1 : 0);
    if (given <= 0 || Player == nullptr) {
        return 0;
    }
    // Writes all four words, including those left out, which are still 0. A call with just 5 sets
    // the words to 5, 0, 0, 0 and so wipes presses in the other three.
    for (int i = 0; i < 4; ++i) {
        // The conversion keeps the bit pattern modulo 2^32, so -1 sets all 32 bits of a word.
        Player->lua_button_info.words[i] = static_cast<std::uint32_t>(words[i]);
    }
    return push_words(L, Player->lua_button_info);
}

// The caller must have checked that Player is set and that button lies in 0 to 127, as nothing is
// tested here; a larger number would index past the four words.
void set_button(int button)
{
    // Button 70 goes to word 70 / 32 = 2, bit 70 % 32 = 6. The OR keeps buttons pressed earlier,
    // and the unsigned 1 keeps the shift to bit 31 well defined.
    Player->lua_button_info.words[button / 32] |= 1u << (button % 32);
}

int control_info_use_button_control(lua_State* L)
{
    // Starts at a number that neither branch below accepts, so it can trigger neither a name
    // lookup nor a press. Starting at -1 would mean "use the name".
    int button = -2;
    const char* name = nullptr;
    if (!ade_args_read(L, skipping_handle(L, "*i|s", "i|s"), &button, &name) || Player == nullptr) {
        return 0;
    }
    if (button == -1) {
        // A missing name and an unknown one both end as -1, and no button is set. The null test
        // guards the strcmp in lua_button_number.
        const int number = name != nullptr ? lua_button_number(name) : -1;
        if (number >= 0) {
            set_button(number);
        }
    } else if (button >= 0 && button < Lua_button_bits) {
        // Numbers are limited by the size of the four words and not by the name table, so 118 to
        // 127 can be set by number although they have no name.
        set_button(button);
    }
    // No result in either case, so a script cannot see from the call whether a button was set;
    // getButtonInfo shows it.
    return 0;
}

int control_info_get_button_control_name(lua_State* L)
{
    int button = -1;
    // Bounded by the name table, a tighter limit than useButtonControl has: 117 gives
    // TOGGLE_GLIDING and 118 an empty string.
    if (!ade_args_read(L, skipping_handle(L, "*i", "i"), &button) || button < 0 || button >= Lua_button_count) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", Lua_button_names[button]);
}

int control_info_get_button_control_number(lua_State* L)
{
    const char* name = nullptr;
    if (!ade_args_read(L, skipping_handle(L, "*s", "s"), &name) || name == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    // The inverse of getButtonControlName: "ZERO_THROTTLE" gives 32, and 32 gives the name back.
    // An unknown name gives -1, as a failed read does.
    return ade_args_push(L, "i", lua_button_number(name));
}

int control_info_all_button_polling(lua_State* L)
{
    control_info_h handle;
    bool value = false;
    // Player is not tested here, unlike in the other control properties, because the switch is
    // global and can be set before there is a local pilot.
    if (!ade_args_read(L, "o|b", l_ControlInfo().value_target(&handle), &value)) {
        return ade_args_push(L, "b", false);
    }
    if (assigns(L, LUA_TBOOLEAN)) {
        if (value) {
            lua_control_flags |= LUA_CF_ALL_BUTTON_POLLING;
        } else {
            // Clears only the polling bit, so further switches in the same word would be kept.
            lua_control_flags &= ~LUA_CF_ALL_BUTTON_POLLING;
        }
    }
    return ade_args_push(L, "b", (lua_control_flags & LUA_CF_ALL_BUTTON_POLLING) != 0);
}

int control_info_poll_all_buttons(lua_State* L)
{
    // Returns nothing unless polling is switched on and a pilot exists, so a script must be ready
    // for nil in place of four numbers.
    if ((lua_control_flags & LUA_CF_ALL_BUTTON_POLLING) == 0 || Player == nullptr) {
        return 0;
    }
    // A different set from the one getButtonInfo reads: nothing in these functions writes
    // lua_button_info_all, they just report it.
    return push_words(L, Player->lua_button_info_all);
}

// The strings after the bound function are the type and help texts shown for the entry. Whether a
// property can really be assigned is settled in the function, not by this registration.
const ade_virtvar_registrar Player_Stats("Stats", &player_stats, l_Player(), "scoring_stats stats",
    "The scoring stats of this player (read-only)",
    "scoring_stats", "The player stats or invalid handle");
const ade_virtvar_registrar Player_ImageFilename("ImageFilename", &player_image_filename, l_Player(), "string name",
    "The image filename of this pilot",
    "string", "Player image filename, or empty string if handle is invalid");
const ade_virtvar_registrar Player_SingleSquadFilename("SingleSquadFilename", &player_single_squad_filename, l_Player(), "string name",
    "The singleplayer squad filename of this pilot",
    "string", "singleplayer squad image filename, or empty string if handle is invalid");
const ade_virtvar_registrar Player_MultiSquadFilename("MultiSquadFilename", &player_multi_squad_filename, l_Player(), "string name",
    "The multiplayer squad filename of this pilot",
    "string", "Multiplayer squad image filename, or empty string if handle is invalid");
const ade_virtvar_registrar Player_IsMultiplayer("IsMultiplayer", &player_is_multiplayer, l_Player(), "boolean value",
    "Determines if this player is currently configured for multiplayer.",
    "boolean", "true if this is a multiplayer pilot, false otherwise or if the handle is invalid");
const ade_virtvar_registrar Player_WasMultiplayer("WasMultiplayer", &player_was_multiplayer, l_Player(), "boolean value",
    "Determines if this player is currently configured for multiplayer.",
    "boolean", "true if this is a multiplayer pilot, false otherwise or if the handle is invalid");
const ade_virtvar_registrar Player_AutoAdvance("AutoAdvance", &player_auto_advance, l_Player(), "boolean value",
    "Determines if briefing stages should be auto advanced.",
    "boolean", "true if auto advance is enabled, false otherwise or if the handle is invalid");
const ade_function_registrar Player_isValid("isValid", &player_is_valid, l_Player(), nullptr,
    "Detects whether handle is valid",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Player_getName("getName", &player_get_name, l_Player(), nullptr,
    "Gets current player name",
    "string", "Player name, or empty string if handle is invalid");
const ade_function_registrar Player_getCampaignFilename("getCampaignFilename", &player_get_campaign_filename, l_Player(), nullptr,
    "Gets current player campaign filename",
    "string", "Campaign name, or empty string if handle is invalid");
const ade_function_registrar Player_getImageFilename("getImageFilename", &player_get_image_filename, l_Player(), nullptr,
    "Gets current player image filename",
    "string", "Player image filename, or empty string if handle is invalid");
const ade_function_registrar Player_getMainHallName("getMainHallName", &player_get_main_hall_name, l_Player(), nullptr,
    "Gets player's current main hall name",
    "string", "Main hall name, or name of first mainhall in campaign if something goes wrong");
const ade_function_registrar Player_getMainHallIndex("getMainHallIndex", &player_get_main_hall_index, l_Player(), nullptr,
    "Gets player's current main hall number",
    "number", "Main hall index, or index of first mainhall in campaign if something goes wrong");
const ade_function_registrar Player_getSquadronName("getSquadronName", &player_get_squadron_name, l_Player(), nullptr,
    "Gets current player squad name",
    "string", "Squadron name, or empty string if handle is invalid");
const ade_function_registrar Player_getMultiSquadronName("getMultiSquadronName", &player_get_multi_squadron_name, l_Player(), nullptr,
    "Gets current player multi squad name",
    "string", "Squadron name, or empty string if handle is invalid");
const ade_function_registrar Player_loadCampaignSavefile("loadCampaignSavefile", &player_load_campaign_savefile, l_Player(), "string campaign = \"<current>\"",
    "Loads the specified campaign save file.",
    "boolean", "true on success, false otherwise");
// The score properties from here to Assists share a helper that never stores, so assigning to them
// has no effect on the figures.
const ade_virtvar_registrar ScoringStats_Score("Score", &scoring_stats_score, l_ScoringStats(), "number",
    "The current score.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_PrimaryShotsFired("PrimaryShotsFired", &scoring_stats_primary_shots_fired, l_ScoringStats(), "number",
    "The number of primary shots that have been fired.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_PrimaryShotsHit("PrimaryShotsHit", &scoring_stats_primary_shots_hit, l_ScoringStats(), "number",
    "The number of primary shots that have hit.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_PrimaryFriendlyHit("PrimaryFriendlyHit", &scoring_stats_primary_friendly_hit, l_ScoringStats(), "number",
    "The number of primary friendly fire hits.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_SecondaryShotsFired("SecondaryShotsFired", &scoring_stats_secondary_shots_fired, l_ScoringStats(), "number",
    "The number of secondary shots that have been fired.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_SecondaryShotsHit("SecondaryShotsHit", &scoring_stats_secondary_shots_hit, l_ScoringStats(), "number",
    "The number of secondary shots that have hit.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_SecondaryFriendlyHit("SecondaryFriendlyHit", &scoring_stats_secondary_friendly_hit, l_ScoringStats(), "number",
    "The number of secondary friendly fire hits.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_TotalKills("TotalKills", &scoring_stats_total_kills, l_ScoringStats(), "number",
    "The total number of kills.",
    "number", "The score value");
const ade_virtvar_registrar ScoringStats_Assists("Assists", &scoring_stats_assists, l_ScoringStats(), "number",
    "The total number of assists.",
    "number", "The score value");
const ade_function_registrar ScoringStats_getShipclassKills("getShipclassKills", &scoring_stats_get_shipclass_kills, l_ScoringStats(), "shipclass class",
    "Returns the number of kills of a specific ship class recorded in this statistics structure.",
    "number", "The kills for that specific ship class");
const ade_virtvar_registrar ControlInfo_Pitch("Pitch", &control_info_pitch, l_ControlInfo(), "number",
    "Pitch of the player ship",
    "number", "Pitch");
const ade_virtvar_registrar ControlInfo_Heading("Heading", &control_info_heading, l_ControlInfo(), "number",
    "Heading of the player ship",
    "number", "Heading");
const ade_virtvar_registrar ControlInfo_Bank("Bank", &control_info_bank, l_ControlInfo(), "number",
    "Bank of the player ship",
    "number", "Bank");
const ade_virtvar_registrar ControlInfo_Vertical("Vertical", &control_info_vertical, l_ControlInfo(), "number",
    "Vertical control of the player ship",
    "number", "Vertical control");
const ade_virtvar_registrar ControlInfo_Sideways("Sideways", &control_info_sideways, l_ControlInfo(), "number",
    "Sideways control of the player ship",
    "number", "Sideways control");
const ade_virtvar_registrar ControlInfo_Forward("Forward", &control_info_forward, l_ControlInfo(), "number",
    "Forward control of the player ship",
    "number", "Forward");
// Same unit as Forward on the script's side, although the field behind it holds percent.
const ade_virtvar_registrar ControlInfo_ForwardCruise("ForwardCruise", &control_info_forward_cruise, l_ControlInfo(), "number",
    "Forward control of the player ship",
    "number", "Forward");
const ade_virtvar_registrar ControlInfo_PrimaryCount("PrimaryCount", &control_info_primary_count, l_ControlInfo(), "number",
    "Number of primary weapons that will fire",
    "number", "Number of weapons to fire, or 0 if handle is invalid");
const ade_virtvar_registrar ControlInfo_SecondaryCount("SecondaryCount", &control_info_secondary_count, l_ControlInfo(), "number",
    "Number of secondary weapons that will fire",
    "number", "Number of weapons to fire, or 0 if handle is invalid");
const ade_virtvar_registrar ControlInfo_CountermeasureCount("CountermeasureCount", &control_info_countermeasure_count, l_ControlInfo(), "number",
    "Number of countermeasures that will launch",
    "number", "Number of countermeasures to launch, or 0 if handle is invalid");
const ade_function_registrar ControlInfo_clearLuaButtonInfo("clearLuaButtonInfo", &control_info_clear_lua_button_info, l_ControlInfo(), nullptr,
    "Clears the lua button control info",
    nullptr, nullptr);
// The tuple declares four separate results and must match the four values push_words returns; the
// same holds for the other two functions that hand out words.
const ade_function_registrar ControlInfo_getButtonInfo("getButtonInfo", &control_info_get_button_info, l_ControlInfo(), nullptr,
    "Access the four bitfields containing the button info",
    scripting::ade_type_info::from_tuple({"number", "number", "number", "number"}), "Four bitfields");
const ade_function_registrar ControlInfo_accessButtonInfo("accessButtonInfo", &control_info_access_button_info, l_ControlInfo(), "number, number, number, number",
    "Access the four bitfields containing the button info",
    scripting::ade_type_info::from_tuple({"number", "number", "number", "number"}), "Four bitfields");
// The string matters only when the number is -1; with any other number it is ignored.
const ade_function_registrar ControlInfo_useButtonControl("useButtonControl", &control_info_use_button_control, l_ControlInfo(), "number, string",
    "Adds the defined button control to lua button control data, if number is -1 it tries to use the string",
    nullptr, nullptr);
const ade_function_registrar ControlInfo_getButtonControlName("getButtonControlName", &control_info_get_button_control_name, l_ControlInfo(), "number",
    "Gives the name of the command corresponding with the given number",
    "string", "Name of the command");
const ade_function_registrar ControlInfo_getButtonControlNumber("getButtonControlNumber", &control_info_get_button_control_number, l_ControlInfo(), "string",
    "Gives the number of the command corresponding with the given string",
    "number", "Number of the command");
const ade_virtvar_registrar ControlInfo_AllButtonPolling("AllButtonPolling", &control_info_all_button_polling, l_ControlInfo(), "boolean",
    "Toggles the all button polling for lua",
    "boolean", "If the all button polling is enabled or not");
// Depends on AllButtonPolling: a script sets that property to true first, otherwise the call
// returns no values.
const ade_function_registrar ControlInfo_pollAllButtons("pollAllButtons", &control_info_poll_all_buttons, l_ControlInfo(), nullptr,
    "Access the four bitfields containing the button info",
    scripting::ade_type_info::from_tuple({"number", "number", "number", "number"}), "Four bitfields");

} // namespace
