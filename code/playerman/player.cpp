/*
 * Holds the table of pilot records and the local player's globals, and gives the records their
 * copy, comparison and reset. The class's copy operations go through player_record_assign, which
 * ends by checking its result with player_record_equals; player_record_clear assigns a
 * default-built record over the old one. During static initialization player_record_construct runs
 * over the whole table. Copy and comparison both name the fields one by one, so a new field
 * belongs in both: left out of the copy, it would also survive a clear.
 */
#include "playerman/player.h"

#include "globalincs/string_copy.h"
#include "object/object.h"
#include "playerman/pilotfile.h"
#include "sexp/sexp_variables.h"

#include <cstring>

// The elements are built by the default constructor first; Players_constructor further down then
// gives them their starting values.
player Players[MAX_PLAYERS];
int Player_num = 0;

// Null from the start, before any constructor runs, so filling the table at startup never counts
// as clearing the local pilot's record.
player* Player = nullptr;
object* Player_obj = nullptr;
ship* Player_ship = nullptr;
ai_info* Player_ai = nullptr;

int Game_skill_level = 0;

bool Player_cheated = false;
bool Player_use_ai = false;

vec3d Dead_camera_position = vmd_zero_vector;
vec3d Dead_camera_forward = vmd_zero_vector;
float Dead_camera_time = -1.0f;

namespace {

// The object update level of a cleared record: the lowest on the slowest
// connection.
int player_default_update_level()
{
    // Replaces the 2 of the member's initializer when a record is default-constructed; any speed
    // but the lowest gives OBJ_UPDATE_HIGH.
    return Multi_connection_speed == CONNECTION_SPEED_LOW_UPDATES ? OBJ_UPDATE_LOW : OBJ_UPDATE_HIGH;
}

// Turns a target link into a number that can be compared; null counts as -1, so two hotkey heads
// without a ship are alike.
int player_object_number(const object* objp)
{
    return objp != nullptr ? OBJ_INDEX(objp) : -1;
}

// Serves both the player's own inputs and those set by scripts. Values must match exactly, with no
// tolerance, which a plain copy satisfies.
bool control_info_equal(const control_info& a, const control_info& b)
{
    return a.pitch == b.pitch && a.vertical == b.vertical && a.heading == b.heading && a.sideways == b.sideways &&
           a.bank == b.bank && a.forward == b.forward && a.forward_cruise_percent == b.forward_cruise_percent &&
           a.fire_primary_count == b.fire_primary_count && a.fire_secondary_count == b.fire_secondary_count &&
           a.fire_countermeasure_count == b.fire_countermeasure_count && a.fire_spare_count == b.fire_spare_count &&
           a.afterburner_start == b.afterburner_start && a.afterburner_stop == b.afterburner_stop &&
           a.control_flags == b.control_flags;
}

bool action_bits_equal(const action_bits& a, const action_bits& b)
{
    // The size is taken from the array itself, so a change in its number of words needs no change
    // here.
    return std::memcmp(a.words, b.words, sizeof(a.words)) == 0;
}

// Compares only up to the terminator, so both texts must have one. Leftover bytes do not count: a
// field that held "Maverick" and now holds "Ace" equals a fresh field holding "Ace".
bool text_equal(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Bounded copy of a text field into one of the same size.
template <std::size_t N>
void copy_field(char (&dst)[N], const char (&src)[N])
{
    // Both arrays share N, so fields of different sizes do not compile and a terminated text
    // always fits whole.
    string_copy_cut(dst, src);
}

// Marks the table's records as constructed before anything reads them.
struct players_constructor {
    players_constructor()
    {
        for (player& p : Players) {
            player_record_construct(&p);
        }
    }
};
// Has to stay below Players: objects of one source file are constructed in the order of their
// definitions, and this constructor writes into records that must already exist.
players_constructor Players_constructor;

} // namespace

player::player()
{
    // The other members already have their values from the initializers in the class; this one
    // depends on the connection speed at the time of construction.
    obj_update_level = player_default_update_level();
}

// Members first take their default values and are then overwritten. A memberwise copy would not
// do: a hotkey list that links to its own head would link to the head in the other record, and
// dangle once that record is gone.
player::player(const player& other)
{
    player_record_assign(*this, other);
}

player& player::operator=(const player& other)
{
    return player_record_assign(*this, other);
}

// Defined here, where sexp_variable is a complete type, as the vector of them needs in order to
// destroy its elements. Hotkey entries, objects and the subsystem are only pointed to and are not
// freed.
player::~player() = default;

bool player::operator==(const player& other) const
{
    return player_record_equals(*this, other);
}

// Copies in two steps: first every field as it stands, then the hotkey links that still lead into
// the source. Pointers and bitmap numbers are copied as values, so afterwards both records refer
// to the same objects, subsystem and pictures.
player& player_record_assign(player& dst, const player& src)
{
    // Guards the variable list above all: a vector must not be assigned from a range of its own
    // elements.
    if (&dst != &src) {
        copy_field(dst.callsign, src.callsign);
        copy_field(dst.callsign_fitted, src.callsign_fitted);
        dst.callsign_fitted_width = src.callsign_fitted_width;
        copy_field(dst.image_filename, src.image_filename);
        copy_field(dst.s_squad_filename, src.s_squad_filename);
        copy_field(dst.s_squad_name, src.s_squad_name);
        copy_field(dst.m_squad_filename, src.m_squad_filename);
        copy_field(dst.m_squad_name, src.m_squad_name);
        copy_field(dst.current_campaign, src.current_campaign);
        dst.readyroom_listing_mode = src.readyroom_listing_mode;
        dst.flags = src.flags;
        dst.save_flags = src.save_flags;
        for (int i = 0; i < PLAYER_KEYED_TARGETS; ++i) {
            // Takes over the source's links unchanged; they are put right after all fields are
            // copied.
            dst.hotkey_target_lists[i] = src.hotkey_target_lists[i];
        }
        dst.current_hotkey_set = src.current_hotkey_set;
        dst.objnum = src.objnum;

        dst.ci = src.ci;
        dst.controls = src.controls;
        dst.current_escort = src.current_escort;
        dst.control_mode = src.control_mode;
        dst.last_flown_ship_class = src.last_flown_ship_class;
        dst.stats.assign(src.stats);

        dst.throttle_percent = src.throttle_percent;
        dst.friendly_hits = src.friendly_hits;
        dst.friendly_damage = src.friendly_damage;
        dst.friendly_last_hit_time = src.friendly_last_hit_time;
        dst.last_warning_message_time = src.last_warning_message_time;
        dst.damage_this_burst = src.damage_this_burst;
        dst.target_gauges_hidden = src.target_gauges_hidden;
        dst.threat_flags = src.threat_flags;
        dst.update_dumbfire_time = src.update_dumbfire_time;
        dst.update_lock_time = src.update_lock_time;
        dst.forward_throttle = src.forward_throttle;
        dst.cargo_inspect_time = src.cargo_inspect_time;
        dst.shield_penalty_stamp = src.shield_penalty_stamp;
        dst.subsys_in_view = src.subsys_in_view;
        dst.lock_time_to_target = src.lock_time_to_target;
        dst.lock_dist_to_target = src.lock_dist_to_target;
        dst.lock_indicator_x = src.lock_indicator_x;
        dst.lock_indicator_y = src.lock_indicator_y;
        dst.lock_indicator_visible = src.lock_indicator_visible;
        dst.locking_subsys = src.locking_subsys;
        dst.locking_subsys_parent = src.locking_subsys_parent;
        dst.locking_on_center = src.locking_on_center;
        dst.praise_count = src.praise_count;
        dst.praise_delay_timestamp = src.praise_delay_timestamp;
        dst.allow_praise_timestamp = src.allow_praise_timestamp;
        dst.praise_self_count = src.praise_self_count;
        dst.praise_self_timestamp = src.praise_self_timestamp;
        dst.scream_count = src.scream_count;
        dst.scream_timestamp = src.scream_timestamp;
        dst.ask_help_count = src.ask_help_count;
        dst.allow_ask_help_timestamp = src.allow_ask_help_timestamp;
        dst.warn_count = src.warn_count;
        dst.allow_warn_timestamp = src.allow_warn_timestamp;
        dst.killer_objtype = src.killer_objtype;
        dst.killer_species = src.killer_species;
        dst.killer_weapon_index = src.killer_weapon_index;
        copy_field(dst.killer_parent_name, src.killer_parent_name);

        dst.auto_advance = src.auto_advance;
        dst.local_flags = src.local_flags;
        dst.obj_update_level = src.obj_update_level;
        dst.squad_set = src.squad_set;
        dst.endgame_set = src.endgame_set;
        dst.server_flags = src.server_flags;
        dst.respawn = src.respawn;
        dst.max_observers = src.max_observers;
        dst.skill_level = src.skill_level;
        dst.voice_qos = src.voice_qos;
        dst.voice_token_wait = src.voice_token_wait;
        dst.voice_record_time = src.voice_record_time;
        dst.mission_time_limit = src.mission_time_limit;
        dst.kill_limit = src.kill_limit;
        dst.insignia_texture = src.insignia_texture;
        dst.tips = src.tips;

        dst.failures_this_session = src.failures_this_session;
        // Element by element: the destination keeps its storage.
        dst.persistent_variables.assign(src.persistent_variables.begin(), src.persistent_variables.end());
        dst.death_message = src.death_message;
        dst.lua_ci = src.lua_ci;
        dst.lua_button_info = src.lua_button_info;
        dst.lua_button_info_all = src.lua_button_info_all;
        dst.was_multi = src.was_multi;
        dst.main_hall = src.main_hall;
        copy_field(dst.language, src.language);
        dst.image_bitmap = src.image_bitmap;
    }

    // A link to one of the source's list heads (an empty list links to its
    // own head) goes to the head at the same place in the destination.
    const htarget_list* const src_first = &src.hotkey_target_lists[0];
    // One past the last head, so the test below accepts exactly the links to the source's own
    // heads.
    const htarget_list* const src_end = src_first + PLAYER_KEYED_TARGETS;
    auto repoint = [&](htarget_list*& link) {
        // Null links and links to entries outside the record stay as they are. Such entries are
        // not duplicated, and their own links are not touched.
        if (link != nullptr && link >= src_first && link < src_end) {
            // The distance from the first head is the list's number: a link to the source's head 3
            // becomes a link to the destination's head 3.
            link = &dst.hotkey_target_lists[link - src_first];
        }
    };
    // Also runs when a record is assigned to itself, where each link is mapped to the head it
    // already names.
    for (htarget_list& head : dst.hotkey_target_lists) {
        repoint(head.next);
        repoint(head.prev);
    }

    // The links changed above do not upset this check, because equality ignores next and prev. It
    // catches a field that is compared but not copied, though only when the two values happen to
    // differ; a field missing from both functions goes unnoticed.
    Assertion(dst == src, "Equality comparison failed after pilot assignment!");
    return dst;
}

// Does the loops over hotkey heads and variables first, then one long chain that stops at the
// first difference.
bool player_record_equals(const player& a, const player& b)
{
    if (&a == &b) {
        return true;
    }
    for (int i = 0; i < PLAYER_KEYED_TARGETS; ++i) {
        const htarget_list& x = a.hotkey_target_lists[i];
        const htarget_list& y = b.hotkey_target_lists[i];
        // The links are left out on purpose of the comparison: a copy's heads link to themselves,
        // so they differ from the source's even when the lists match.
        if (x.how_added != y.how_added || player_object_number(x.objp) != player_object_number(y.objp)) {
            return false;
        }
    }
    // Must come before the loop, which uses a's count to index b's list as well.
    if (a.persistent_variables.size() != b.persistent_variables.size()) {
        return false;
    }
    // Position matters: the same variables stored in another order make the records unequal.
    for (std::size_t i = 0; i < a.persistent_variables.size(); ++i) {
        const sexp_variable& x = a.persistent_variables[i];
        const sexp_variable& y = b.persistent_variables[i];
        if (x.type != y.type || !text_equal(x.text, y.text) || !text_equal(x.variable_name, y.variable_name)) {
            return false;
        }
    }

    return text_equal(a.callsign, b.callsign) && text_equal(a.callsign_fitted, b.callsign_fitted) &&
           a.callsign_fitted_width == b.callsign_fitted_width && text_equal(a.image_filename, b.image_filename) &&
           text_equal(a.s_squad_filename, b.s_squad_filename) && text_equal(a.s_squad_name, b.s_squad_name) &&
           text_equal(a.m_squad_filename, b.m_squad_filename) && text_equal(a.m_squad_name, b.m_squad_name) &&
           text_equal(a.current_campaign, b.current_campaign) &&
           a.readyroom_listing_mode == b.readyroom_listing_mode && a.flags == b.flags &&
           a.save_flags == b.save_flags && a.current_hotkey_set == b.current_hotkey_set && a.objnum == b.objnum &&

           control_info_equal(a.ci, b.ci) && action_bits_equal(a.controls, b.controls) &&
           a.current_escort == b.current_escort && a.control_mode == b.control_mode &&
           a.last_flown_ship_class == b.last_flown_ship_class && a.stats.equals(b.stats) &&

           a.throttle_percent == b.throttle_percent && a.friendly_hits == b.friendly_hits &&
           a.friendly_damage == b.friendly_damage && a.friendly_last_hit_time == b.friendly_last_hit_time &&
           a.last_warning_message_time == b.last_warning_message_time &&
           a.damage_this_burst == b.damage_this_burst && a.target_gauges_hidden == b.target_gauges_hidden &&
           a.threat_flags == b.threat_flags && a.update_dumbfire_time == b.update_dumbfire_time &&
           a.update_lock_time == b.update_lock_time && a.forward_throttle == b.forward_throttle &&
           a.cargo_inspect_time == b.cargo_inspect_time && a.shield_penalty_stamp == b.shield_penalty_stamp &&
           a.subsys_in_view == b.subsys_in_view && a.lock_time_to_target == b.lock_time_to_target &&
           a.lock_dist_to_target == b.lock_dist_to_target && a.lock_indicator_x == b.lock_indicator_x &&
           a.lock_indicator_y == b.lock_indicator_y && a.lock_indicator_visible == b.lock_indicator_visible &&
           a.locking_subsys == b.locking_subsys && a.locking_subsys_parent == b.locking_subsys_parent &&
           a.locking_on_center == b.locking_on_center && a.praise_count == b.praise_count &&
           a.praise_delay_timestamp == b.praise_delay_timestamp &&
           a.allow_praise_timestamp == b.allow_praise_timestamp && a.praise_self_count == b.praise_self_count &&
           a.praise_self_timestamp == b.praise_self_timestamp && a.scream_count == b.scream_count &&
           a.scream_timestamp == b.scream_timestamp && a.ask_help_count == b.ask_help_count &&
           a.allow_ask_help_timestamp == b.allow_ask_help_timestamp && a.warn_count == b.warn_count &&
           a.allow_warn_timestamp == b.allow_warn_timestamp && a.killer_objtype == b.killer_objtype &&
           a.killer_species == b.killer_species && a.killer_weapon_index == b.killer_weapon_index &&
           text_equal(a.killer_parent_name, b.killer_parent_name) &&

           a.auto_advance == b.auto_advance && a.local_flags == b.local_flags &&
           a.obj_update_level == b.obj_update_level && a.squad_set == b.squad_set &&
           a.endgame_set == b.endgame_set && a.server_flags == b.server_flags && a.respawn == b.respawn &&
           a.max_observers == b.max_observers && a.skill_level == b.skill_level && a.voice_qos == b.voice_qos &&
           a.voice_token_wait == b.voice_token_wait && a.voice_record_time == b.voice_record_time &&
           a.mission_time_limit == b.mission_time_limit && a.kill_limit == b.kill_limit &&
           a.insignia_texture == b.insignia_texture && a.tips == b.tips &&

           a.failures_this_session == b.failures_this_session && a.death_message == b.death_message &&
           control_info_equal(a.lua_ci, b.lua_ci) && action_bits_equal(a.lua_button_info, b.lua_button_info) &&
           action_bits_equal(a.lua_button_info_all, b.lua_button_info_all) && a.was_multi == b.was_multi &&
           a.main_hall == b.main_hall && text_equal(a.language, b.language) && a.image_bitmap == b.image_bitmap;
}

// Anything player_record_assign copies is reset here without being named. Null is ignored.
void player_record_clear(player* p)
{
    if (p == nullptr) {
        return;
    }
    // A fresh record holds the cleared values; the variable list keeps its
    // storage, as the copy fills it element by element.
    const player cleared;
    // The fresh record's heads have null links, so the cleared lists hold null rather than links
    // to themselves. Entries that hung on the old lists are neither unlinked nor freed here.
    player_record_assign(*p, cleared);
    // Decided by address, not by callsign: clearing another record, even a copy of the local
    // pilot's, leaves the statistics copies alone.
    if (p == Player) {
        pilot_file_stats_reset();
    }
}

// Clears the record and then overrides defaults that are not zero. Unlike player_record_clear it
// needs a valid pointer, since the writes after the clear are not guarded. The result is not equal
// to a cleared record: kill_limit, for one, is 0 here and 9999 there.
void player_record_construct(player* p)
{
    player_record_clear(p);
    // From here on 0 replaces the -1 that means "none" in a cleared record, so a table entry that
    // was never cleared or assigned shows hotkey set 0, object 0 and ship class 0.
    p->current_hotkey_set = 0;
    p->objnum = 0;
    p->current_escort = 0;
    p->last_flown_ship_class = 0;
    p->subsys_in_view = 0;
    p->lock_indicator_x = 0;
    p->lock_indicator_y = 0;
    p->locking_subsys_parent = 0;
    p->killer_objtype = 0;
    p->killer_weapon_index = 0;
    p->auto_advance = 0;
    p->local_flags = 0;
    // Overrides the level the default constructor chose from the connection speed; a later
    // player_record_clear chooses it anew.
    p->obj_update_level = 0;
    p->squad_set = 0;
    p->endgame_set = 0;
    p->server_flags = 0;
    p->respawn = 0;
    p->max_observers = 0;
    p->skill_level = 0;
    p->voice_qos = 0;
    p->voice_token_wait = 0;
    p->voice_record_time = 0;
    p->mission_time_limit = 0;
    p->kill_limit = 0;
    p->insignia_texture = 0;
    // A new field whose default is not zero needs a line in this list if table entries are to
    // start with 0. The fields not listed keep their cleared values, such as -1 in image_bitmap.
    p->tips = 0;
}
