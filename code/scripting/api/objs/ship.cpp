// The ship handle's type, subsystem indexer and properties.
#include "scripting/api/objs/ship.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/cockpit_display.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/order.h"
#include "scripting/api/objs/ship_bank.h"
#include "scripting/api/objs/shiptextures.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/api/objs/wing.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/aitarget.h"
#include "hud/hudets.h"
#include "hud/hudparse.h"
#include "hud/hudshield.h"
#include "io/timer.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "model/modelanim.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_damage.h"
#include "ship/ship_fire.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/shipfx.h"
#include "sexp/sexp_view_actions.h"
#include "weapon/weapon.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

// Lets Lua scripts read, change and command a ship through an object handle. A registrar object
// ties a script name to a C++ function, which reads its arguments, checks the handle, works
// directly on the ship, its class record or its AI record, and pushes a result. A property uses
// one function for reading and assignment, told apart by ade_setting, and pushes the value that
// holds afterwards. When the handle check fails, the function gives a fallback value or nil before
// it touches the ship tables. Orders, maneuvers and targets are written into the ship's AI record.
const ade_obj<object_handle>& l_Ship()
{
    // Built on the first call, so the registrars below, which call l_Ship() while static objects
    // are being constructed, find the type ready whatever the order of initialization. It derives
    // from the object type, so that one is obtained first.
    static const ade_obj<object_handle> type("ship", "Ship handle", l_Object());
    return type;
}

namespace {

// Used in both directions by ship_autoaim_fov, so a value converted to radians comes back as the
// same degrees, up to float rounding.
constexpr float Lua_pi = 3.1415927f;

// Indexes Ships without a check of its own. Call it after ship_handle_is_valid has accepted the
// handle, directly or through read_ship_value; otherwise the object may be gone or its instance
// may belong to another kind of object.
ship& ship_of_handle(const object_handle& handle)
{
    return Ships[handle.objp->instance];
}

// Returns the class record itself, not a copy, so writing through the reference changes the class
// for the ships that share it. The index is cast to unsigned: a negative one would become a huge
// offset, which is why ship_handle_is_valid checks it beforehand.
ship_info& class_of(const ship& shipp)
{
    return Ship_info[static_cast<std::size_t>(shipp.ship_info_index)];
}

// The ship's AI record; null without one.
ai_info* ai_of(const ship& shipp)
{
    // An index outside 0 to MAX_AI_INFO - 1 counts as having no AI, so callers have a single null
    // test to make before they use the record.
    if (shipp.ai_index < 0 || shipp.ai_index >= MAX_AI_INFO) {
        return nullptr;
    }
    return &Ai_info[shipp.ai_index];
}

// A live object that is a ship with a record and a class: only then do the
// members below read its ship and class.
bool ship_handle_is_valid(const object_handle& handle)
{
    // The order matters: objp is read after the handle is known to refer to a live object, and the
    // instance is used as an index into Ships after its range and the object's type are known.
    if (!object_handle_is_valid(&handle) || handle.objp->type != OBJ_SHIP || handle.objp->instance < 0 ||
        handle.objp->instance >= MAX_SHIPS) {
        return false;
    }
    const int class_index = Ships[handle.objp->instance].ship_info_index;
    // The sign is tested before the cast, because -1 cast to an unsigned size would be compared as
    // a very large number, and the two tests together keep class_of within Ship_info.
    return class_index >= 0 && static_cast<std::size_t>(class_index) < Ship_info.size();
}

// Reads the ship handle and, in assignment mode, one value; false (after the
// reader's report, if any) when nothing can be done.
template <typename Value>
bool read_ship_value(lua_State* L, const char* fmt, object_handle& handle, Value&& value)
{
    // Arguments are read first because the handle is empty until then. The value may already have
    // been written when the handle turns out invalid, so callers must ignore it when this returns
    // false.
    return ade_args_read(L, fmt, l_Ship().value_target(&handle), std::forward<Value>(value)) &&
           ship_handle_is_valid(handle);
}

// ---- Subsystems ----

ship_subsys* subsystem_by_key(ship& shipp, const char* key)
{
    // Names are tried before numbers, so a subsystem whose name happens to be made of digits is
    // found by that name. The list is circular and ends at its own head, hence the comparison with
    // END_OF_LIST instead of null. Entries without system_info have no name to compare and are
    // passed over.
    for (ship_subsys* ss = GET_FIRST(&shipp.subsys_list); ss != END_OF_LIST(&shipp.subsys_list);
         ss = GET_NEXT(ss)) {
        if (ss->system_info != nullptr && compare_ignoring_plural(ss->system_info->subobj_name, key) == 0) {
            return ss;
        }
    }
    // strtol sets errno on overflow but does not clear it on success, so a value left over from an
    // earlier call would make a good number look bad.
    errno = 0;
    const long number = std::strtol(key, nullptr, 10);
    // Scripts count subsystems from 1. Text that does not start with a number converts to 0 and is
    // refused here, as is a number too large for a long. With 5 subsystems, "1" to "5" pass while
    // "0" and "6" give null.
    if (errno != 0 || number < 1 || number > class_of(shipp).n_subsystems) {
        return nullptr;
    }
    // The lookup counts from 0, so the script's 3 becomes index 2.
    return ship_get_indexed_subsys(&shipp, static_cast<int>(number) - 1);
}

// Handles ship[key], where the key arrives as text even when the script wrote a number;
// subsystem_by_key sorts out which it is. Whatever fails, the script receives an invalid subsystem
// handle and not nil, so it can call a validity check on the result.
int ship_indexer(lua_State* L)
{
    object_handle handle;
    const char* key = nullptr;
    // An assigned subsystem is accepted as the third argument but has no variable to go to, and
    // nothing below acts on it: ship[key] = value leaves the ship's subsystems as they were.
    if (!ade_args_read(L, "o|so", l_Ship().value_target(&handle), &key, l_Subsystem().value_target(nullptr)) ||
        !ship_handle_is_valid(handle) || key == nullptr) {
        return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
    }
    ship_subsys* ss = subsystem_by_key(ship_of_handle(handle), key);
    if (ss == nullptr) {
        return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
    }
    // The handle pairs the subsystem with the object that owns it, because the subsystem pointer
    // alone does not tell which ship it belongs to.
    return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle(handle.objp, ss)));
}

// Gives the class's subsystem count, the same bound that subsystem_by_key uses for numbers, so a
// loop from 1 to #ship stays within the numbers the indexer accepts.
int ship_len(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", class_of(ship_of_handle(handle)).n_subsystems);
}

// ---- Texts ----

int armor_class_property(lua_State* L, int ship::*field)
{
    object_handle handle;
    const char* name = nullptr;
    if (!read_ship_value(L, "o|s", handle, &name)) {
        return ade_args_push(L, "s", "");
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L) && name != nullptr) {
        shipp.*field = armor_type_lookup(name);
    }
    // Read again after a possible assignment, so the script sees the armor that is now in force.
    // An index outside Armor_types, such as a negative one, is reported as an empty name and not
    // used to index the table.
    const int armor = shipp.*field;
    if (armor < 0 || armor >= static_cast<int>(Armor_types.size())) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", Armor_types[static_cast<std::size_t>(armor)].name);
}

int ship_shield_armor_class(lua_State* L)
{
    return armor_class_property(L, &ship::shield_armor_type);
}

int ship_armor_class(lua_State* L)
{
    return armor_class_property(L, &ship::hull_armor_type);
}

// Reads or replaces the ship's internal name, the one giveOrder passes on as a goal's target name
// and the disabled log entry records. The displayed text is separate, see ship_display_name.
int ship_name(lua_State* L)
{
    object_handle handle;
    const char* name = nullptr;
    if (!read_ship_value(L, "o|s", handle, &name)) {
        return ade_args_push(L, "s", "");
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L) && name != nullptr) {
        // Cut, not refused: the first 31 characters are kept.
        std::strncpy(shipp.ship_name, name, NAME_LENGTH);
        // strncpy writes no terminator when the source fills the whole buffer, so the last byte is
        // set by hand. A 40-character name thus ends after 31 characters; a shorter one is already
        // padded with zeros and is unaffected.
        shipp.ship_name[NAME_LENGTH - 1] = '\0';
    }
    return ade_args_push(L, "s", shipp.ship_name);
}

// Works on the text shown to the player and leaves ship_name alone, so orders and log entries that
// go by ship_name are not affected by it.
int ship_display_name(lua_State* L)
{
    object_handle handle;
    const char* name = nullptr;
    if (!read_ship_value(L, "o|s", handle, &name)) {
        return ade_args_push(L, "s", "");
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L) && name != nullptr) {
        shipp.display_name = name;
        // The flag must follow the text, since ship_get_display_string goes by the flag and not by
        // the text. Assigning an empty string clears it, and the ship is then shown under its
        // ship_name again.
        shipp.flags.set(Ship::Ship_Flags::Display_name_set, name[0] != '\0');
    }
    return ade_args_push(L, "s", shipp.display_name.c_str());
}

// ---- Numbers ----

// A float of the ship, or of its class (shared by every ship of the class):
// an assigned value above -1 is stored.
int float_property(lua_State* L, float ship::*ship_field, float ship_info::*class_field)
{
    object_handle handle;
    // The initial -1 doubles as the mark for no value given: it fails the test below, so an
    // assignment that supplies nothing leaves the field unchanged.
    float value = -1.0f;
    if (!read_ship_value(L, "o|f", handle, &value)) {
        return ade_args_push(L, "f", 0.0f);
    }
    ship& shipp = ship_of_handle(handle);
    // Exactly one of the two member pointers is expected to be set, as the callers below do;
    // class_field is used only when ship_field is null. The reference lets the assignment and the
    // final read work on the same place, whichever record it lies in.
    float& field = ship_field != nullptr ? shipp.*ship_field : class_of(shipp).*class_field;
    if (ade_setting(L) && value > -1.0f) {
        field = value;
    }
    return ade_args_push(L, "f", field);
}

// Kept apart from float_property because its limit differs: fuel below 0 is ignored here, while
// float_property would store -0.5. The value is not compared with the capacity of the class.
int ship_afterburner_fuel_left(lua_State* L)
{
    object_handle handle;
    float value = -1.0f;
    if (!read_ship_value(L, "o|f", handle, &value)) {
        return ade_args_push(L, "f", 0.0f);
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L) && value >= 0.0f) {
        shipp.afterburner_fuel = value;
    }
    return ade_args_push(L, "f", shipp.afterburner_fuel);
}

// The capacity lives in the class record, so an assignment through one ship changes it for the
// other ships of that class as well. An assigned value below 0 is ignored.
int ship_afterburner_fuel_max(lua_State* L)
{
    object_handle handle;
    float value = -1.0f;
    if (!read_ship_value(L, "o|f", handle, &value)) {
        return ade_args_push(L, "f", 0.0f);
    }
    ship_info& sip = class_of(ship_of_handle(handle));
    if (ade_setting(L) && value >= 0.0f) {
        sip.aburn_fuel = value;
    }
    return ade_args_push(L, "f", sip.aburn_fuel);
}

// Assigning a class converts the live ship; an index outside the class table is ignored and the
// ship keeps its class. The reference to the ship stays usable across the change because it names
// a slot in Ships, whereas a class record fetched before the change would be the old one.
int ship_class(lua_State* L)
{
    object_handle handle;
    int new_class = -1;
    if (!read_ship_value(L, "o|o", handle, l_ShipClass().value_target(&new_class))) {
        return ade_args_push(L, "o", l_ShipClass().wrap_value(-1));
    }
    ship& shipp = ship_of_handle(handle);
    // Only a class that exists: the class change reads its record whole.
    if (ade_setting(L) && new_class >= 0 && new_class < ship_info_size()) {
        change_ship_type(handle.objp->instance, new_class, 1);
        // The gauges on screen belong to the player's ship, so the HUD configuration is applied
        // again when that ship is the one that changed class, and not for others.
        if (handle.objp == Player_obj) {
            hud_apply_config_to_gauges();
        }
    }
    // Read after the change, so the script receives the class the ship has now.
    return ade_args_push(L, "o", l_ShipClass().wrap_value(shipp.ship_info_index >= 0 ? shipp.ship_info_index : -1));
}

// A count below 0 is ignored, which also covers the initial -1 when no value was given. The number
// is not held to a maximum, so scripts may hand out more than the ship started with.
int ship_countermeasures_left(lua_State* L)
{
    object_handle handle;
    int value = -1;
    if (!read_ship_value(L, "o|i", handle, &value)) {
        return ade_args_push(L, "i", 0);
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L) && value >= 0) {
        shipp.countermeasures_left = value;
    }
    return ade_args_push(L, "i", shipp.countermeasures_left);
}

// Hands out a displays handle built on this ship's object; the displays are read later through
// that handle. On a bad ship handle an empty displays handle is returned, so the script still
// receives the expected type.
int ship_cockpit_displays(lua_State* L)
{
    object_handle handle;
    if (!read_ship_value(L, "o|o", handle, l_CockpitDisplays().value_target(nullptr))) {
        return ade_args_push(L, "o", l_CockpitDisplays().wrap_value(player_displays_handle()));
    }
    // Assignment is reported to the script and otherwise has no effect; the handle is returned as
    // for a plain read.
    if (ade_setting(L)) {
        report_lua_error(L, "Attempted to use incomplete feature: Cockpit displays copy");
    }
    return ade_args_push(L, "o", l_CockpitDisplays().wrap_value(player_displays_handle(handle.objp)));
}

// Unlike ship_class, where an unusable class leaves things as they are, assigning an invalid
// weapon class here takes the countermeasures' class away by storing -1.
int ship_countermeasure_class(lua_State* L)
{
    object_handle handle;
    int new_class = -1;
    if (!read_ship_value(L, "o|o", handle, l_WeaponClass().value_target(&new_class))) {
        return ade_args_push(L, "o", l_WeaponClass().wrap_value(-1));
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L)) {
        // An index outside the weapon classes leaves the ship without one
        // rather than naming a class that does not exist.
        shipp.current_cmeasure = new_class >= 0 && new_class < weapon_info_size() ? new_class : -1;
    }
    return ade_args_push(L, "o", l_WeaponClass().wrap_value(shipp.current_cmeasure >= 0 ? shipp.current_cmeasure : -1));
}

// Stored on the ship itself, so raising it affects this ship and not its class. The current hull
// strength is left alone.
int ship_hitpoints_max(lua_State* L)
{
    return float_property(L, &ship::ship_max_hull_strength, nullptr);
}

int ship_shield_regen_rate(lua_State* L)
{
    return float_property(L, &ship::max_shield_regen_rate, nullptr);
}

int ship_weapon_regen_rate(lua_State* L)
{
    return float_property(L, &ship::max_weapon_regen_rate, nullptr);
}

int ship_weapon_energy_left(lua_State* L)
{
    return float_property(L, &ship::weapon_energy, nullptr);
}

// Passes the class field instead of a ship field, so an assignment reaches the other ships of the
// class too, while ship_weapon_energy_left above changes one ship.
int ship_weapon_energy_max(lua_State* L)
{
    return float_property(L, nullptr, &ship_info::max_weapon_energy);
}

// Scripts use degrees and the ship stores radians, so both directions convert. Assigning 90 stores
// about 1.5708, and reading turns that back into about 90; this is why float_property cannot serve
// here.
int ship_autoaim_fov(lua_State* L)
{
    object_handle handle;
    float degrees = -1.0f;
    if (!read_ship_value(L, "o|f", handle, &degrees)) {
        return ade_args_push(L, "f", 0.0f);
    }
    ship& shipp = ship_of_handle(handle);
    // A negative angle, which includes the initial -1 for no value, is ignored, while one above
    // 180 is cut to 180 before it is converted.
    if (ade_setting(L) && degrees >= 0.0f) {
        if (degrees > 180.0f) {
            degrees = 180.0f;
        }
        shipp.autoaim_fov = degrees * Lua_pi / 180.0f;
    }
    return ade_args_push(L, "f", shipp.autoaim_fov * 180.0f / Lua_pi);
}

// ---- Flags ----

// A ship flag read and set by a boolean; `error` is what an invalid handle
// gives: nil when null.
int flag_property(lua_State* L, Ship::Ship_Flags flag, const bool* error)
{
    object_handle handle;
    bool value = false;
    if (!read_ship_value(L, "o|b", handle, &value)) {
        // Returning 0 pushes nothing, which Lua sees as nil. With a non-null error pointer the
        // script gets that boolean instead, so the two groups of properties below can keep their
        // different answers to an invalid handle.
        return error != nullptr ? ade_args_push(L, "b", *error) : 0;
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L)) {
        shipp.flags.set(flag, value);
    }
    return ade_args_push(L, "b", shipp.flags[flag]);
}

// A named constant because flag_property takes a pointer, and a literal has no address to pass.
// Passing it makes an invalid handle read as false; passing nullptr makes it read as nil.
const bool False = false;

int ship_primary_trigger_down(lua_State* L)
{
    return flag_property(L, Ship::Ship_Flags::Trigger_down, nullptr);
}

int ship_flag_affected_by_gravity(lua_State* L)
{
    return flag_property(L, Ship::Ship_Flags::Affected_by_gravity, nullptr);
}

int ship_stealthed(lua_State* L)
{
    return flag_property(L, Ship::Ship_Flags::Stealth, &False);
}

int ship_hidden_from_sensors(lua_State* L)
{
    return flag_property(L, Ship::Ship_Flags::Hidden_from_sensors, &False);
}

// Does more than flag_property, since the two directions are not symmetrical: disabling sets the
// flag and writes a mission log entry, while enabling must also undo what the physics record
// carries.
int ship_disabled(lua_State* L)
{
    object_handle handle;
    bool value = false;
    if (!read_ship_value(L, "o|b", handle, &value)) {
        return ade_args_push(L, "b", false);
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L)) {
        if (value) {
            shipp.flags.set(Ship::Ship_Flags::Disabled);
            // A network client records only what the host sends.
            mission_log_append_entry(LOG_SHIP_DISABLED, shipp.ship_name, nullptr, -1);
        } else {
            shipp.flags.remove(Ship::Ship_Flags::Disabled);
            physics_record& pi = handle.objp->phys_info;
            // Clearing the ship flag alone would leave the damping flags of a drifting ship in
            // force. Both are removed and the side-slip constant is taken from the class again, so
            // the ship handles as its class says.
            pi.flags &= ~(Physics::Reduced_damp | Physics::Dead_damp);
            pi.side_slip_time_const = class_of(shipp).damp;
        }
    }
    return ade_args_push(L, "b", shipp.flags[Ship::Ship_Flags::Disabled]);
}

// An assignment goes through object_set_glide and has an effect only for a class that can glide;
// for others it is skipped silently and the script reads back the unchanged state.
int ship_gliding(lua_State* L)
{
    object_handle handle;
    bool value = false;
    if (!read_ship_value(L, "o|b", handle, &value)) {
        return ade_args_push(L, "b", false);
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L) && class_of(shipp).glide) {
        object_set_glide(handle.objp, value, true);
    }
    // Two physics flags both mean that the ship is gliding, so either one makes the result true.
    // Testing Gliding alone would miss a glide held by Force_glide.
    const std::uint32_t glide_flags = Physics::Gliding | Physics::Force_glide;
    return ade_args_push(L, "b", (handle.objp->phys_info.flags & glide_flags) != 0);
}

// ---- Weapon banks ----

void copy_primary_banks(ship_weapon_state& to, const ship_weapon_state& from)
{
    to.num_primary_banks = from.num_primary_banks;
    to.current_primary_bank = from.current_primary_bank;
    // Runs over the full array and not just num_primary_banks, so slots beyond the source's count
    // also match the source and no older weapon or ammunition stays in them. Fire stamps are
    // copied too: a bank still waiting to fire on the source ship waits equally long here.
    for (int i = 0; i < SHIP_BANK_PRIMARIES; ++i) {
        to.primary_bank_weapons[i] = from.primary_bank_weapons[i];
        to.primary_bank_ammo[i] = from.primary_bank_ammo[i];
        to.primary_bank_start_ammo[i] = from.primary_bank_start_ammo[i];
        to.primary_bank_capacity[i] = from.primary_bank_capacity[i];
        to.next_primary_fire_stamp[i] = from.next_primary_fire_stamp[i];
        to.last_primary_fire_stamp[i] = from.last_primary_fire_stamp[i];
        to.primary_animation_state[i] = from.primary_animation_state[i];
        to.primary_animation_done[i] = from.primary_animation_done[i];
    }
}

// The counterpart of copy_primary_banks for the secondary banks. Besides weapons, ammunition and
// stamps it carries secondary_next_slot, so the next shot continues from the source's firing
// point.
void copy_secondary_banks(ship_weapon_state& to, const ship_weapon_state& from)
{
    to.num_secondary_banks = from.num_secondary_banks;
    to.current_secondary_bank = from.current_secondary_bank;
    for (int i = 0; i < SHIP_BANK_SECONDARIES; ++i) {
        to.secondary_bank_weapons[i] = from.secondary_bank_weapons[i];
        to.secondary_bank_ammo[i] = from.secondary_bank_ammo[i];
        to.secondary_bank_start_ammo[i] = from.secondary_bank_start_ammo[i];
        to.secondary_bank_capacity[i] = from.secondary_bank_capacity[i];
        to.next_secondary_fire_stamp[i] = from.next_secondary_fire_stamp[i];
        to.secondary_next_slot[i] = from.secondary_next_slot[i];
        to.secondary_animation_state[i] = from.secondary_animation_state[i];
        to.secondary_animation_done[i] = from.secondary_animation_done[i];
        to.last_secondary_fire_stamp[i] = from.last_secondary_fire_stamp[i];
    }
}

// The weapons record keeps of the tertiary bank only its count and choice.
void copy_tertiary_banks(ship_weapon_state& to, const ship_weapon_state& from)
{
    to.num_tertiary_banks = from.num_tertiary_banks;
    to.current_tertiary_bank = from.current_tertiary_bank;
}

// Common body of the three bank properties: bank_type decides what the returned handle stands for,
// and copy decides which fields an assignment moves. The two must name the same kind of bank, as
// in the three callers below.
int bank_property(lua_State* L, int bank_type, void (*copy)(ship_weapon_state&, const ship_weapon_state&))
{
    object_handle handle;
    ship_banktype_h source;
    if (!read_ship_value(L, "o|o", handle, l_WeaponBankType().value_target(&source))) {
        return ade_args_push(L, "o", l_WeaponBankType().wrap_value(ship_banktype_h()));
    }
    ship& shipp = ship_of_handle(handle);
    // The source handle serves to find the ship it came from. Its validity is tested first because
    // objp is read next, and the type test ensures that the instance is an index into Ships.
    if (ade_setting(L) && source.isValid() && source.objp->type == OBJ_SHIP) {
        copy(shipp.weapons, Ships[source.objp->instance].weapons);
    }
    // Built on the address of this ship's own weapons record, not on a copy or on the source's
    // record, so after an assignment the script holds the banks of the ship it assigned to.
    return ade_args_push(L, "o",
        l_WeaponBankType().wrap_value(ship_banktype_h(handle.objp, &shipp.weapons, bank_type)));
}

int ship_primary_banks(lua_State* L)
{
    return bank_property(L, SWH_PRIMARY, &copy_primary_banks);
}

int ship_secondary_banks(lua_State* L)
{
    return bank_property(L, SWH_SECONDARY, &copy_secondary_banks);
}

int ship_tertiary_banks(lua_State* L)
{
    return bank_property(L, SWH_TERTIARY, &copy_tertiary_banks);
}

// ---- Targets ----

int ship_target(lua_State* L)
{
    object_handle handle;
    object_handle* target = nullptr;
    if (!read_ship_value(L, "o|o", handle, l_Object().pointer_target(&target))) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    ai_info* aip = ai_of(ship_of_handle(handle));
    if (aip == nullptr) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    // Assigning the present target again does nothing, so the time the enemy has been in range
    // keeps counting and the chosen subsystem is kept. A missing target argument also changes
    // nothing; it does not clear the target.
    if (ade_setting(L) && target != nullptr && target->sig != aip->target_sig) {
        if (object_handle_is_valid(target)) {
            aip->target_objnum = OBJ_INDEX(target->objp);
            aip->target_sig = target->sig;
            aip->time_enemy_in_range = 0.0f;
            // The shield hit timers belong to the player's HUD, so they are reset when the
            // player's own AI record changes target and not for other ships.
            if (aip == Player_ai) {
                hud_shield_hit_timers_reset(target->objp);
            }
        } else {
            // A handle that is no longer valid, or was empty from the start, clears the target.
            // Number and signature go back to -1 together so that they do not contradict each
            // other.
            aip->target_objnum = -1;
            aip->target_sig = -1;
            aip->time_enemy_in_range = 0.0f;
        }
        // A subsystem belongs to the object that was targeted before, so it is dropped with it,
        // whether the target was replaced or cleared.
        ai_set_target_subsystem(aip, nullptr, -1);
    }
    // Wrapped by the object's actual kind, so a script that targets a ship receives a ship handle
    // and can use the ship's members at once.
    return ade_args_push(L, "o", ade_object_value_for_object(aip->target_objnum));
}

// Targets a subsystem together with the object that carries it, so an assignment here also
// replaces the ship's Target. Without a valid subsystem both are cleared, even when the argument
// is missing, which differs from ship_target.
int ship_target_subsystem(lua_State* L)
{
    object_handle handle;
    ship_subsys_handle* target = nullptr;
    if (!read_ship_value(L, "o|o", handle, l_Subsystem().pointer_target(&target))) {
        return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
    }
    ai_info* aip = ai_of(ship_of_handle(handle));
    if (aip == nullptr) {
        return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
    }
    if (ade_setting(L)) {
        if ((target != nullptr && target->isValid())) {
            if (aip == Player_ai) {
                // Compared before target_sig is overwritten below; done afterwards the two would
                // be equal and the timers would not be reset. Moving to another subsystem of the
                // same object keeps them running.
                if (target->sig != aip->target_sig) {
                    hud_shield_hit_timers_reset(target->objp);
                }
                Ships[target->objp->instance].last_targeted_subsystem[0] = target->ss;
            }
            aip->target_objnum = OBJ_INDEX(target->objp);
            aip->target_sig = target->sig;
            aip->time_enemy_in_range = 0.0f;
            // Called after the target number is set, so that the object and its subsystem change
            // as a pair.
            ai_set_target_subsystem(aip, target->ss, OBJ_INDEX(target->objp));
        } else {
            aip->target_objnum = -1;
            aip->target_sig = -1;
            aip->time_enemy_in_range = 0.0f;
            ai_set_target_subsystem(aip, nullptr, -1);
        }
    }
    // The stored number is checked before it indexes Objects, because -1 is its regular value when
    // there is no target.
    if (aip->target_objnum < 0 || aip->target_objnum >= MAX_OBJECTS) {
        return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
    }
    object* target_objp = &Objects[aip->target_objnum];
    return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle(target_objp, aip->targeted_subsys)));
}

// Teams are exchanged as indexes wrapped in a team handle. An index below 0 stands for no team, so
// assigning an invalid team handle leaves the ship on its present team.
int ship_team(lua_State* L)
{
    object_handle handle;
    int team = -1;
    if (!read_ship_value(L, "o|o", handle, l_Team().value_target(&team))) {
        return ade_args_push(L, "o", l_Team().wrap_value(-1));
    }
    ship& shipp = ship_of_handle(handle);
    if (ade_setting(L) && team >= 0) {
        shipp.team = team;
    }
    return ade_args_push(L, "o", l_Team().wrap_value(shipp.team));
}

// The returned textures handle is the ship's own object handle under another type. Assigning
// another ship's textures copies them from that instance to this one; a source that is no longer a
// live ship is ignored.
int ship_textures(lua_State* L)
{
    object_handle handle;
    object_handle source;
    if (!read_ship_value(L, "o|o", handle, l_ShipTextures().value_target(&source))) {
        return ade_args_push(L, "o", l_ShipTextures().wrap_value(object_handle()));
    }
    if (ade_setting(L) && object_handle_is_valid(&source) && source.objp->type == OBJ_SHIP) {
        ship_textures_copy(handle.objp->instance, source.objp->instance);
    }
    return ade_args_push(L, "o", l_ShipTextures().wrap_value(handle));
}

// ---- Energy transfer ----

int ets_index_property(lua_State* L, int ship::*field, const char* feature)
{
    object_handle handle;
    int value = 0;
    if (!read_ship_value(L, "o|i", handle, &value)) {
        return ade_args_push(L, "i", 0);
    }
    if (ade_setting(L)) {
        report_lua_error(L, "Attempted to set incomplete feature: %s (see EtsSetIndexes)", feature);
    }
    return ade_args_push(L, "i", ship_of_handle(handle).*field);
}

int ship_ets_engine_index(lua_State* L)
{
    return ets_index_property(L, &ship::ets_engine_index, "ETS Engine Index");
}

int ship_ets_shield_index(lua_State* L)
{
    return ets_index_property(L, &ship::ets_shield_index, "ETS Shield Index");
}

int ship_ets_weapon_index(lua_State* L)
{
    return ets_index_property(L, &ship::ets_weapon_index, "ETS Weapon Index");
}

// Hands out the ship handle again under the orders type, through which scripts look at the goals.
// An assignment is reported and changes nothing; orders are added by ship_give_order.
int ship_orders(lua_State* L)
{
    object_handle handle;
    if (!read_ship_value(L, "o|o", handle, l_ShipOrders().value_target(nullptr))) {
        return ade_args_push(L, "o", l_ShipOrders().wrap_value(object_handle()));
    }
    if (ade_setting(L)) {
        report_lua_error(L, "Attempted to use incomplete feature: Ai orders copy. Use giveOrder instead");
    }
    return ade_args_push(L, "o", l_ShipOrders().wrap_value(handle));
}

// Construction of these objects registers the members, so they need no call from elsewhere. The
// quoted member names are what scripts write: changing one breaks the scripts that use it, while
// the C++ names can change freely. They stand after the functions because they take their
// addresses.
const ade_indexer_registrar Ship_indexer(&ship_indexer, l_Ship(), "string/number NameOrIndex",
    "Array of ship subsystems", "subsystem",
    "Subsystem handle, or invalid subsystem handle if index or ship handle is invalid");
const ade_function_registrar Ship_len("__len", &ship_len, l_Ship(), nullptr, "Number of subsystems on ship",
    "number", "Subsystem number, or 0 if handle is invalid");
const ade_virtvar_registrar Ship_shield_armor_class("ShieldArmorClass", &ship_shield_armor_class, l_Ship(),
    "string", "Current Armor class of the ships' shield", "string",
    "Armor class name, or empty string if none is set");
const ade_virtvar_registrar Ship_armor_class("ArmorClass", &ship_armor_class, l_Ship(), "string",
    "Current Armor class", "string", "Armor class name, or empty string if none is set");
const ade_virtvar_registrar Ship_name("Name", &ship_name, l_Ship(), "string",
    "Ship name. This is the actual name of the ship. Use <i>getDisplayString</i> to get the string which should "
    "be displayed to the player.",
    "string", "Ship name, or empty string if handle is invalid");
const ade_virtvar_registrar Ship_display_name("DisplayName", &ship_display_name, l_Ship(), "string",
    "Ship display name", "string", "The display name of the ship or empty if there is no display string");
const ade_virtvar_registrar Ship_afterburner_fuel_left("AfterburnerFuelLeft", &ship_afterburner_fuel_left, l_Ship(),
    "number", "Afterburner fuel left", "number", "Afterburner fuel left, or 0 if handle is invalid");
const ade_virtvar_registrar Ship_afterburner_fuel_max("AfterburnerFuelMax", &ship_afterburner_fuel_max, l_Ship(),
    "number", "Afterburner fuel capacity", "number", "Afterburner fuel capacity, or 0 if handle is invalid");
const ade_virtvar_registrar Ship_class("Class", &ship_class, l_Ship(), "shipclass", "Ship class", "shipclass",
    "Ship class, or invalid shipclass handle if ship handle is invalid");
const ade_virtvar_registrar Ship_countermeasures_left("CountermeasuresLeft", &ship_countermeasures_left, l_Ship(),
    "number", "Number of countermeasures left", "number", "Countermeasures left, or 0 if ship handle is invalid");
const ade_virtvar_registrar Ship_cockpit_displays("CockpitDisplays", &ship_cockpit_displays, l_Ship(), "displays",
    "An array of the cockpit displays on this ship.<br>NOTE: Only the ship of the player has these", "displays",
    "displays handle or invalid handle on error");
const ade_virtvar_registrar Ship_countermeasure_class("CountermeasureClass", &ship_countermeasure_class, l_Ship(),
    "weaponclass", "Weapon class mounted on this ship's countermeasure point", "weaponclass",
    "Countermeasure hardpoint weapon class, or invalid weaponclass handle if no countermeasure class or ship "
    "handle is invalid");
const ade_virtvar_registrar Ship_hitpoints_max("HitpointsMax", &ship_hitpoints_max, l_Ship(), "number",
    "Total hitpoints", "number", "Ship maximum hitpoints, or 0 if handle is invalid");
const ade_virtvar_registrar Ship_shield_regen_rate("ShieldRegenRate", &ship_shield_regen_rate, l_Ship(), "number",
    "Maximum percentage/100 of shield energy regenerated per second. For example, 0.02 = 2% recharge per second.",
    "number", "Ship maximum shield regeneration rate, or 0 if handle is invalid");
const ade_virtvar_registrar Ship_weapon_regen_rate("WeaponRegenRate", &ship_weapon_regen_rate, l_Ship(), "number",
    "Maximum percentage/100 of weapon energy regenerated per second. For example, 0.02 = 2% recharge per second.",
    "number", "Ship maximum weapon regeneration rate, or 0 if handle is invalid");
const ade_virtvar_registrar Ship_weapon_energy_left("WeaponEnergyLeft", &ship_weapon_energy_left, l_Ship(),
    "number", "Current weapon energy reserves", "number",
    "Ship current weapon energy reserve level, or 0 if invalid");
const ade_virtvar_registrar Ship_weapon_energy_max("WeaponEnergyMax", &ship_weapon_energy_max, l_Ship(), "number",
    "Maximum weapon energy", "number", "Ship maximum weapon energy reserve level, or 0 if invalid");
const ade_virtvar_registrar Ship_autoaim_fov("AutoaimFOV", &ship_autoaim_fov, l_Ship(), "number",
    "FOV of ship's autoaim, if any", "number",
    "FOV (in degrees), or 0 if ship uses no autoaim or if handle is invalid");
const ade_virtvar_registrar Ship_primary_trigger_down("PrimaryTriggerDown", &ship_primary_trigger_down, l_Ship(),
    "boolean", "Determines if primary trigger is pressed or not", "boolean",
    "True if pressed, false if not, nil if ship handle is invalid");
const ade_virtvar_registrar Ship_primary_banks("PrimaryBanks", &ship_primary_banks, l_Ship(), "weaponbanktype",
    "Array of primary weapon banks", "weaponbanktype",
    "Primary weapon banks, or invalid weaponbanktype handle if ship handle is invalid");
const ade_virtvar_registrar Ship_secondary_banks("SecondaryBanks", &ship_secondary_banks, l_Ship(),
    "weaponbanktype", "Array of secondary weapon banks", "weaponbanktype",
    "Secondary weapon banks, or invalid weaponbanktype handle if ship handle is invalid");
const ade_virtvar_registrar Ship_tertiary_banks("TertiaryBanks", &ship_tertiary_banks, l_Ship(), "weaponbanktype",
    "Array of tertiary weapon banks", "weaponbanktype",
    "Tertiary weapon banks, or invalid weaponbanktype handle if ship handle is invalid");
const ade_virtvar_registrar Ship_target("Target", &ship_target, l_Ship(), "object",
    "Target of ship. Value may also be a deriviative of the 'object' class, such as 'ship'.", "object",
    "Target object, or invalid object handle if no target or ship handle is invalid");
const ade_virtvar_registrar Ship_target_subsystem("TargetSubsystem", &ship_target_subsystem, l_Ship(), "subsystem",
    "Target subsystem of ship.", "subsystem",
    "Target subsystem, or invalid subsystem handle if no target or ship handle is invalid");
const ade_virtvar_registrar Ship_team("Team", &ship_team, l_Ship(), "team", "Ship's team", "team",
    "Ship team, or invalid team handle if ship handle is invalid");
const ade_virtvar_registrar Ship_textures("Textures", &ship_textures, l_Ship(), "shiptextures",
    "Gets ship textures", "shiptextures", "Ship textures, or invalid shiptextures handle if ship handle is invalid");
const ade_virtvar_registrar Ship_flag_affected_by_gravity("FlagAffectedByGravity", &ship_flag_affected_by_gravity,
    l_Ship(), "boolean", "Checks for the \"affected-by-gravity\" flag", "boolean",
    "True if flag is set, false if flag is not set and nil on error");
const ade_virtvar_registrar Ship_disabled("Disabled", &ship_disabled, l_Ship(), "boolean",
    "The disabled state of this ship", "boolean", "true if ship is diabled, false otherwise");
const ade_virtvar_registrar Ship_stealthed("Stealthed", &ship_stealthed, l_Ship(), "boolean",
    "Stealth status of this ship", "boolean", "true if stealthed, false otherwise or on error");
const ade_virtvar_registrar Ship_hidden_from_sensors("HiddenFromSensors", &ship_hidden_from_sensors, l_Ship(),
    "boolean", "Hidden from sensors status of this ship", "boolean",
    "true if invisible to hidden from sensors, false otherwise or on error");
const ade_virtvar_registrar Ship_gliding("Gliding", &ship_gliding, l_Ship(), "boolean",
    "Specifies whether this ship is currently gliding or not.", "boolean",
    "true if gliding, false otherwise or in case of error");
const ade_virtvar_registrar Ship_ets_engine_index("EtsEngineIndex", &ship_ets_engine_index, l_Ship(), "number",
    "(SET not implemented, see EtsSetIndexes)", "number", "Ships ETS Engine index value, 0 to MAX_ENERGY_INDEX");
const ade_virtvar_registrar Ship_ets_shield_index("EtsShieldIndex", &ship_ets_shield_index, l_Ship(), "number",
    "(SET not implemented, see EtsSetIndexes)", "number", "Ships ETS Shield index value, 0 to MAX_ENERGY_INDEX");
const ade_virtvar_registrar Ship_ets_weapon_index("EtsWeaponIndex", &ship_ets_weapon_index, l_Ship(), "number",
    "(SET not implemented, see EtsSetIndexes)", "number", "Ships ETS Weapon index value, 0 to MAX_ENERGY_INDEX");
const ade_virtvar_registrar Ship_orders("Orders", &ship_orders, l_Ship(), "shiporders", "Array of ship orders",
    "shiporders", "Ship orders, or invalid handle if ship handle is invalid");


// ---- Functions ----

int ship_get_center_position(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return 0;
    }
    // The model is found through the class. Without one there is no box to measure, and the script
    // gets nil.
    const polygon_model* pm = model_get_by_id(class_of(ship_of_handle(handle)).model_num);
    if (pm == nullptr) {
        return 0;
    }
    vec3d center;
    vm_vec_avg(&center, &pm->bbox_min, &pm->bbox_max);
    vec3d world;
    // The midpoint is in the model's own axes. The transposed rotation turns it into world axes,
    // and the position must be added after that; adding it first would rotate the ship's position
    // as well.
    vm_vec_rotate_transposed(&world, &center, &handle.objp->orient);
    vm_vec_add_in_place(&world, &handle.objp->pos);
    return ade_args_push(L, "o", l_Vector().wrap_value(world));
}

// Starts the ship's death and leaves its course to ship_start_death, so success means that the
// death was requested, not that the ship is gone when the script continues.
int ship_kill(lua_State* L)
{
    object_handle handle;
    object_handle* killer = nullptr;
    vec3d* hitpos = nullptr;
    if (!ade_args_read(L, "o|oo", l_Ship().value_target(&handle), l_Object().pointer_target(&killer),
            l_Vector().pointer_target(&hitpos)) ||
        !ship_handle_is_valid(handle)) {
        return 0;
    }
    // No killer at all is acceptable, but a killer handle that was given and is no longer valid
    // refuses the call with nil, since its object pointer is passed on below.
    if (killer != nullptr && !object_handle_is_valid(killer)) {
        return 0;
    }
    // The hull fraction is turned round, so the result is positive when the hull is below zero. A
    // fraction of -0.25 gives 0.25, and -3 gives 3, which is then cut to 1.
    float percent_killed = -object_hull_fraction(handle.objp);
    if (percent_killed > 1.0f) {
        percent_killed = 1.0f;
    }
    // Signatures are compared and not pointers, as they identify the object itself: naming the
    // ship as its own killer makes this a self-destruct.
    const bool self_destruct = killer != nullptr && killer->sig == handle.sig;
    ship_start_death(handle.objp, killer != nullptr ? killer->objp : nullptr, hitpos, percent_killed, self_destruct);
    return ade_args_push(L, "b", true);
}

// Starts a named shader effect on the ship. The ship has one set of effect fields, so a new effect
// replaces a running one, while an unknown name returns false before any of them is touched.
int ship_add_ship_effect(lua_State* L)
{
    object_handle handle;
    const char* name = nullptr;
    int duration = 0;
    if (!ade_args_read(L, "o|si", l_Ship().value_target(&handle), &name, &duration) ||
        !ship_handle_is_valid(handle) || name == nullptr) {
        return ade_args_push(L, "b", false);
    }
    const int effect = sexp_ship_effect_index(name);
    if (effect < 0) {
        return ade_args_push(L, "b", false);
    }
    ship& shipp = ship_of_handle(handle);
    shipp.shader_effect_num = effect;
    shipp.shader_effect_duration = duration;
    // The start time is stored beside the duration, which scripts give in milliseconds, so both
    // use the same unit. An omitted duration is stored as 0.
    shipp.shader_effect_timestamp = timer_milliseconds();
    shipp.shader_effect_active = true;
    return ade_args_push(L, "b", true);
}

// Reduces the ship's death to a number that grows less intuitive than it looks: 0 is not dying or
// an invalid handle, 1 is between the two explosions, and 2 is past the final one.
int ship_has_ship_exploded(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "i", 0);
    }
    const ship& shipp = ship_of_handle(handle);
    if (!shipp.flags[Ship::Ship_Flags::Dying]) {
        return ade_args_push(L, "i", 0);
    }
    // Tested after the Dying flag, because a healthy ship also has a final_death_time of 0. Only
    // together with the flag does 0 mean that the final moment has passed.
    if (shipp.final_death_time == 0) {
        return ade_args_push(L, "i", 2);
    }
    // 3: dying, neither explosion yet (its documentation names only 0 to 2).
    return ade_args_push(L, "i", shipp.pre_death_explosion_happened != 0 ? 1 : 3);
}

// Reads a ship flag for the functions below. In contrast to flag_property it cannot assign, and an
// invalid handle reads as false, so scripts cannot tell that case from an unset flag.
int ship_flag_function(lua_State* L, Ship::Ship_Flags flag)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", ship_of_handle(handle).flags[flag]);
}

int ship_is_departing_warp(lua_State* L)
{
    return ship_flag_function(L, Ship::Ship_Flags::Depart_warp);
}

int ship_is_departing_dockbay(lua_State* L)
{
    return ship_flag_function(L, Ship::Ship_Flags::Depart_dockbay);
}

int ship_is_dying(lua_State* L)
{
    return ship_flag_function(L, Ship::Ship_Flags::Dying);
}

int ship_fire_countermeasure_function(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", ship_fire_countermeasure(handle.objp, -1));
}

// Fires in two passes that differ in the second argument and adds up their counts, so the result
// covers the banks of both kinds.
int ship_fire_primary(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "i", 0);
    }
    // Each bank fires in the pass its weapon class belongs to.
    int fired = ship_fire_primary_weapons(handle.objp, false, false);
    // Dropping this second pass would leave the banks of the other kind silent; a bank is not
    // counted twice, since it fires in one of the two passes.
    fired += ship_fire_primary_weapons(handle.objp, true, false);
    return ade_args_push(L, "i", fired);
}

int ship_fire_secondary(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", ship_fire_secondary_weapons(handle.objp, false, false));
}

// Looks up the animation type by name and reports how long its animations on this ship still run.
// The remaining time comes in milliseconds and is given to scripts in seconds, so 1500 becomes
// 1.5.
int ship_get_animation_done_time(lua_State* L)
{
    object_handle handle;
    const char* type_name = nullptr;
    int subtype = -1;
    if (!ade_args_read(L, "o|si", l_Ship().value_target(&handle), &type_name, &subtype) ||
        !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "f", 0.0f);
    }
    // The name is optional for the argument reader, so null is replaced by an empty text before
    // the lookup.
    const int type = model_anim_type_from_name(type_name != nullptr ? type_name : "");
    if (type < 0) {
        return ade_args_push(L, "b", false);
    }
    const int remaining = model_anim_time_remaining(&ship_of_handle(handle), type, subtype);
    return ade_args_push(L, "f", static_cast<float>(remaining) / 1000.0f);
}

// Separates two kinds of failure: arguments that cannot be read give nil, while a dead ship handle
// or a ship without AI gives false.
int ship_clear_orders(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle))) {
        return 0;
    }
    if (!ship_handle_is_valid(handle)) {
        return ade_args_push(L, "b", false);
    }
    ai_info* aip = ai_of(ship_of_handle(handle));
    if (aip == nullptr) {
        return ade_args_push(L, "b", false);
    }
    ai_goals_clear_all(aip);
    return ade_args_push(L, "b", true);
}

// The first empty goal slot, else the lowest-priority one (the first of
// equals) that is not the active goal.
int order_slot(const ai_info& ai)
{
    int lowest = -1;
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        // An empty slot ends the search at once, even if a slot of lower priority was noted
        // earlier, so no existing order is lost while there is room.
        if (ai.goals[i].goal_code == AI_GOAL_NONE) {
            return i;
        }
        // The strict comparison keeps the earlier slot when two priorities are equal. The active
        // goal is passed over so that a new order does not overwrite what the ship is doing at
        // this moment.
        if (i != ai.active_goal && (lowest < 0 || ai.goals[i].priority < ai.goals[lowest].priority)) {
            lowest = i;
        }
    }
    // Index 0 is the answer if the loop noted nothing, so the caller can index the array without a
    // further check.
    return lowest >= 0 ? lowest : 0;
}

// The order enumeration values scripts pass to giveOrder.
enum lua_order : int {
    // The numbers are compared with the index inside the enumeration handle that a script passes,
    // so they must stay equal to the script enumeration's values. The list has gaps, which is why
    // each value is written out instead of being counted on.
    LE_ORDER_ATTACK = 28,
    LE_ORDER_ATTACK_ANY = 29,
    LE_ORDER_DEPART = 30,
    LE_ORDER_DISABLE = 31,
    LE_ORDER_DISARM = 32,
    LE_ORDER_DOCK = 33,
    LE_ORDER_EVADE = 34,
    LE_ORDER_FLY_TO = 35,
    LE_ORDER_FORM_ON_WING = 36,
    LE_ORDER_GUARD = 37,
    LE_ORDER_IGNORE_SHIP = 38,
    LE_ORDER_KEEP_SAFE_DISTANCE = 39,
    LE_ORDER_PLAY_DEAD = 40,
    LE_ORDER_REARM = 41,
    LE_ORDER_STAY_NEAR = 42,
    LE_ORDER_STAY_STILL = 43,
    LE_ORDER_UNDOCK = 44,
    LE_ORDER_WAYPOINTS = 45,
    LE_ORDER_WAYPOINTS_ONCE = 46,
    LE_ORDER_ATTACK_WING = 69,
    LE_ORDER_GUARD_WING = 70,
    LE_ORDER_ATTACK_SHIP_CLASS = 74,
    LE_ORDER_PLAY_DEAD_PERSISTENT = 77,
};

// No submode.
constexpr int No_submode = -1234567;

// What an order becomes: its goal, submode and target name; false when the
// order is not one scripts may give or its target does not suit it.
struct order_choice {
    // The defaults describe an order without submode and target. choose_order fills in what the
    // order needs and leaves the rest, so a null target_name reaches ship_give_order as no target
    // name.
    int goal_code = AI_GOAL_NONE;
    int submode = No_submode;
    const char* target_name = nullptr;
    bool chase_weapon = false;
};

// Translates an order without touching the ship: everything goes into choice, which may be partly
// filled when the result is false and must then be discarded. The pointers to target and subsystem
// may be null.
bool choose_order(int order, const object_handle* target, const ship_subsys_handle* target_subsys,
    int target_class, order_choice& choice)
{
    // Worked out once for all cases. An absent or dead target leaves target_ship null, as does a
    // live object that is not a ship, so the cases below need just one test for a usable ship.
    const bool target_valid = target != nullptr && object_handle_is_valid(target);
    const ship* target_ship =
        target_valid && target->objp->type == OBJ_SHIP ? &Ships[target->objp->instance] : nullptr;
    const char* target_ship_name = target_ship != nullptr ? target_ship->ship_name : nullptr;
    // For orders aimed at a ship: fills in the choice and succeeds if there is one. A waypoint or
    // weapon as the target therefore makes such an order fail.
    auto needs_ship = [&](int code, int submode) {
        choice.goal_code = code;
        choice.submode = submode;
        choice.target_name = target_ship_name;
        return target_ship != nullptr;
    };
    // For orders that work without a target. It leaves target_name alone, so a case may set an
    // optional name before calling it, as staying still and undocking do.
    auto no_target = [&](int code, int submode) {
        choice.goal_code = code;
        choice.submode = submode;
        return true;
    };
    switch (order) {
    case LE_ORDER_ATTACK:
        // A valid subsystem takes precedence and turns the attack into the destruction of that
        // subsystem; the target ship must still be given. Without one, a weapon or a ship as the
        // target decides the goal.
        if (target_subsys != nullptr && target_subsys->isValid()) {
            if (target_ship == nullptr) {
                return false;
            }
            ship& owner = Ships[target_subsys->objp->instance];
            choice.goal_code = AI_GOAL_DESTROY_SUBSYSTEM;
            choice.submode = target_subsys->ss->system_info != nullptr
                                 ? ship_subsystem_index_by_name(&owner, target_subsys->ss->system_info->subobj_name)
                                 : -1;
            choice.target_name = target_ship_name;
            return true;
        }
        // A weapon has no name to go by, so the goal holds its instance instead. The chase_weapon
        // mark tells ship_give_order to record the weapon's instance and signature as well.
        if (target_valid && target->objp->type == OBJ_WEAPON) {
            choice.goal_code = AI_GOAL_CHASE_WEAPON;
            choice.submode = target->objp->instance;
            choice.chase_weapon = true;
            return true;
        }
        return needs_ship(AI_GOAL_CHASE, SM_ATTACK);
    case LE_ORDER_ATTACK_ANY:
        return no_target(AI_GOAL_CHASE_ANY, SM_ATTACK);
    case LE_ORDER_DEPART:
        return no_target(AI_GOAL_WARP, -1);
    case LE_ORDER_DISABLE:
        return needs_ship(AI_GOAL_DISABLE_SHIP, -1);
    case LE_ORDER_DISARM:
        return needs_ship(AI_GOAL_DISARM_SHIP, -2);
    case LE_ORDER_DOCK:
        return needs_ship(AI_GOAL_DOCK, AIS_DOCK_0);
    case LE_ORDER_EVADE:
        return needs_ship(AI_GOAL_EVADE_SHIP, No_submode);
    case LE_ORDER_FLY_TO:
        return needs_ship(AI_GOAL_FLY_TO_SHIP, 0);
    case LE_ORDER_FORM_ON_WING:
        return needs_ship(AI_GOAL_FORM_ON_WING, 0);
    case LE_ORDER_GUARD:
        return needs_ship(AI_GOAL_GUARD, AIS_GUARD_PATROL);
    case LE_ORDER_IGNORE_SHIP:
        return needs_ship(AI_GOAL_IGNORE_NEW, 0);
    case LE_ORDER_KEEP_SAFE_DISTANCE:
        return needs_ship(AI_GOAL_KEEP_SAFE_DISTANCE, -1);
    case LE_ORDER_PLAY_DEAD:
        return no_target(AI_GOAL_PLAY_DEAD, No_submode);
    case LE_ORDER_PLAY_DEAD_PERSISTENT:
        return no_target(AI_GOAL_PLAY_DEAD_PERSISTENT, No_submode);
    case LE_ORDER_REARM:
        return needs_ship(AI_GOAL_REARM_SHIP, 0);
    case LE_ORDER_STAY_NEAR:
        return needs_ship(AI_GOAL_STAY_NEAR_SHIP, -1);
    case LE_ORDER_STAY_STILL:
        // Set before the helper runs, which does not clear it. The ship is optional here: without
        // one the name stays null and the order is still accepted.
        choice.target_name = target_ship_name;
        return no_target(AI_GOAL_STAY_STILL, No_submode);
    case LE_ORDER_UNDOCK:
        choice.target_name = target_ship_name;
        return no_target(AI_GOAL_UNDOCK, AIS_UNDOCK_0);
    case LE_ORDER_WAYPOINTS:
    case LE_ORDER_WAYPOINTS_ONCE: {
        if (!target_valid || target->objp->type != OBJ_WAYPOINT) {
            return false;
        }
        choice.goal_code = order == LE_ORDER_WAYPOINTS ? AI_GOAL_WAYPOINTS : AI_GOAL_WAYPOINTS_ONCE;
        choice.submode = No_submode;
        const int instance = target->objp->instance;
        // A waypoint's instance holds its list number above the lowest 16 bits. Instance 131075 is
        // 2 * 65536 + 3, so the division gives list 2; which waypoint of the list was passed makes
        // no difference, as the order is for the whole path.
        const waypoint_list* path = instance >= 0 ? waypoint_list_by_index(instance / 65536) : nullptr;
        choice.target_name = path != nullptr ? path->get_name() : nullptr;
        return true;
    }
    case LE_ORDER_ATTACK_WING:
    case LE_ORDER_GUARD_WING: {
        // The wing is reached through one of its ships, so a target ship that flies in no wing is
        // refused. The upper bound keeps the number within the wings in use before Wings is
        // indexed.
        if (target_ship == nullptr || target_ship->wingnum < 0 || target_ship->wingnum >= Num_wings) {
            return false;
        }
        choice.goal_code = order == LE_ORDER_ATTACK_WING ? AI_GOAL_CHASE_WING : AI_GOAL_GUARD_WING;
        choice.submode = order == LE_ORDER_ATTACK_WING ? SM_ATTACK : AIS_GUARD_STATIC;
        // The goal is given the wing's name and not the ship's, so it applies to the wing as a
        // whole and not just to the ship that was passed.
        choice.target_name = Wings[target_ship->wingnum].name;
        return true;
    }
    case LE_ORDER_ATTACK_SHIP_CLASS:
        // Only a class that exists: its name is read.
        if (target_class < 0 || target_class >= ship_info_size()) {
            return false;
        }
        choice.goal_code = AI_GOAL_CHASE_SHIP_CLASS;
        choice.submode = SM_ATTACK;
        choice.target_name = Ship_info[static_cast<std::size_t>(target_class)].name;
        return true;
    default:
        return false;
    }
}

// Turns a script's order into a goal in the ship's AI record. The checks come first and the slot
// is chosen last, so a refused order returns false and leaves the existing goals as they were.
// Unreadable arguments give nil instead.
int ship_give_order(lua_State* L)
{
    object_handle handle;
    enum_h order;
    object_handle* target = nullptr;
    ship_subsys_handle* target_subsys = nullptr;
    float priority = 1.0f;
    int target_class = -1;
    if (!ade_args_read(L, "oo|oofo", l_Ship().value_target(&handle), l_Enum().value_target(&order),
            l_Object().pointer_target(&target), l_Subsystem().pointer_target(&target_subsys), &priority,
            l_ShipClass().value_target(&target_class))) {
        return 0;
    }
    // A NaN fails every comparison: refused as any priority below 0.
    if (!ship_handle_is_valid(handle) || !order.isValid() || !(priority >= 0.0f)) {
        return ade_args_push(L, "b", false);
    }
    // Too high a priority is lowered to 1 and accepted, in contrast to a negative one, which
    // refuses the order.
    if (priority > 1.0f) {
        priority = 1.0f;
    }
    ship& shipp = ship_of_handle(handle);
    ai_info* aip = ai_of(shipp);
    order_choice choice;
    if (aip == nullptr || !choose_order(order.index, target, target_subsys, target_class, choice)) {
        return ade_args_push(L, "b", false);
    }

    // The slot may hold an older order that is now replaced. Resetting it to a fresh goal first
    // keeps that order's flags, names and target from showing through where the new one sets
    // nothing.
    ai_goal& goal = aip->goals[order_slot(*aip)];
    goal = ai_goal();
    // Docking involves two ships, so both names are stored: this ship as the docker and the target
    // as the dockee. The index flags are cleared because no dock points have been chosen yet; that
    // follows further down.
    if (choice.goal_code == AI_GOAL_DOCK) {
        int unused = -1;
        goal.docker.name = ai_goal_target_name_intern(shipp.ship_name, &unused);
        goal.dockee.name = ai_goal_target_name_intern(choice.target_name, &unused);
        goal.flags.remove(AI::Goal_Flags::Docker_index_valid);
        goal.flags.remove(AI::Goal_Flags::Dockee_index_valid);
    }
    goal.time_issued = Missiontime;
    goal.goal_type = AIG_TYPE_PLAYER_SHIP;
    goal.goal_code = choice.goal_code;
    goal.ai_submode = choice.submode;
    if (choice.goal_code == AI_GOAL_WARP || choice.goal_code == AI_GOAL_WAYPOINTS ||
        choice.goal_code == AI_GOAL_WAYPOINTS_ONCE) {
        goal.wp_list = nullptr;
    }
    // The instance alone could later belong to another weapon, so the signature is stored with it
    // to tell them apart. choose_order sets the mark for a valid weapon target and in no other
    // case, so target is not null here.
    if (choice.chase_weapon) {
        goal.target_instance = target->objp->instance;
        goal.target_signature = target->objp->signature;
    }
    if (choice.target_name != nullptr) {
        // The call also fills in the pool index through its second argument. Name and index belong
        // together, so the other branch resets both.
        goal.target_name = ai_goal_target_name_intern(choice.target_name, &goal.target_pool_index);
    } else {
        goal.target_name = nullptr;
        goal.target_pool_index = -1;
    }
    // Goals hold whole-number priorities from 0 to 100, the scale that order_slot compares. A
    // script's 0.25 becomes 25, and the default of 1 becomes 100.
    goal.priority = static_cast<int>(priority * 100.0f);
    if (choice.goal_code == AI_GOAL_REARM_SHIP || choice.goal_code == AI_GOAL_DOCK) {
        // Comes after the target name and the docking names are in place, since the dock points
        // are chosen for this goal as it now stands.
        ai_goal_choose_dock_points(aip, &goal);
    }
    // Numbered from a shared counter, so that goals given one after another, even in the same
    // slot, can be told apart.
    goal.signature = Goal_signature_counter++;
    return ade_args_push(L, "b", true);
}

// doManeuver's own bit: keep the override flags already set.
constexpr int Maneuver_keep_flags = 8;

// Takes over the ship's controls by writing override values, flags and time stamps into its AI
// record. Rotation and movement are handled as two separate kinds, so a maneuver that uses one of
// them does not set the time stamp of the other.
int ship_do_maneuver(lua_State* L)
{
    object_handle handle;
    int duration = 0;
    float heading = 0.0f;
    float pitch = 0.0f;
    float bank = 0.0f;
    bool apply_all_rotation = false;
    float vertical = 0.0f;
    float sideways = 0.0f;
    float forward = 0.0f;
    bool apply_all_movement = false;
    int bitfield = 0;
    if (!ade_args_read(L, "oifffbfffb|i", l_Ship().value_target(&handle), &duration, &heading, &pitch, &bank,
            &apply_all_rotation, &vertical, &sideways, &forward, &apply_all_movement, &bitfield)) {
        return 0;
    }
    if (!ship_handle_is_valid(handle)) {
        return ade_args_push(L, "b", false);
    }
    ai_info* aip = ai_of(ship_of_handle(handle));
    if (aip == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // Without the bit a new maneuver starts from no flags, which also ends one held by the sustain
    // flags. With it, the new axes are added to those already in force, so a script can build a
    // maneuver in several calls.
    if ((bitfield & Maneuver_keep_flags) == 0) {
        aip->ai_override_flags = 0;
    }
    ai_override_controls& ci = aip->ai_override_ci;

    // The axes of one kind: all of them under the kind's full flag, else each
    // non-zero one under its own; true when any was set.
    struct override_axis {
        // Pairs the script's value with the control it goes to. The field is a reference into
        // ai_override_ci, so assigning it writes the AI record directly.
        float value;
        float& field;
        int flag;
    };
    // With heading 0.5, pitch 0 and bank 0, and without the full flag, just the heading is written
    // and flagged, and the other two stay under the AI's control. With the full flag the three are
    // written, zeros included, which holds pitch and bank at 0.
    auto set_axes = [aip](bool all, int all_flag, std::initializer_list<override_axis> axes) {
        bool any = false;
        if (all) {
            aip->ai_override_flags |= all_flag;
        }
        for (const override_axis& axis : axes) {
            if (all || axis.value != 0.0f) {
                axis.field = axis.value;
                if (!all) {
                    aip->ai_override_flags |= axis.flag;
                }
                any = true;
            }
        }
        return any;
    };
    // The result says whether this kind takes part, which decides below whether its time stamp is
    // set. Under the full flag it is true even if the values are 0, as holding still is a command
    // too.
    const bool rotation = set_axes(apply_all_rotation, AIORF_FULL,
        {{heading, ci.heading, AIORF_HEADING}, {pitch, ci.pitch, AIORF_PITCH}, {bank, ci.bank, AIORF_ROLL}});
    const bool movement = set_axes(apply_all_movement, AIORF_FULL_LAT,
        {{vertical, ci.vertical, AIORF_UP}, {sideways, ci.sideways, AIORF_SIDEWAYS}, {forward, ci.forward, AIORF_FORWARD}});

    // The duration is in milliseconds. From 2 upwards the override ends by itself at the stamp; 0,
    // 1 and negative values select the held form in the other branch.
    if (duration >= 2) {
        if (rotation) {
            aip->ai_override_rot_timestamp = stamp_from_now(duration);
        }
        if (movement) {
            aip->ai_override_lat_timestamp = stamp_from_now(duration);
        }
    } else {
        // Held until cleared; the stamp only starts it.
        if (rotation) {
            aip->ai_override_rot_timestamp = stamp_from_now(10);
            aip->ai_override_flags |= AIORF_SUSTAIN_ROT;
        }
        if (movement) {
            aip->ai_override_lat_timestamp = stamp_from_now(10);
            aip->ai_override_flags |= AIORF_SUSTAIN_LAT;
        }
    }

    // These bits of the script's bitfield use the values of the physics flags and are translated
    // into the AI's own override flags. They are added after the reset above, so they belong to
    // the present call.
    if ((bitfield & Physics::No_bank_coupling) != 0) {
        aip->ai_override_flags |= AIORF_NO_BANK_COUPLING;
    }
    if ((bitfield & Physics::No_clamp) != 0) {
        aip->ai_override_flags |= AIORF_NO_CLAMP;
    }
    if ((bitfield & Physics::Instant_velocity) != 0) {
        aip->ai_override_flags |= AIORF_INSTANT_VELOCITY;
    }
    return ade_args_push(L, "b", true);
}

// Starts the animations of a named type on the ship. Forwards is the default direction and is
// passed on as 1, backwards as -1; an unknown type name gives false, and an invalid ship gives
// nil.
int ship_trigger_animation(lua_State* L)
{
    object_handle handle;
    const char* type_name = nullptr;
    int subtype = -1;
    bool forwards = true;
    bool instant = false;
    if (!ade_args_read(L, "o|sibb", l_Ship().value_target(&handle), &type_name, &subtype, &forwards, &instant) ||
        !ship_handle_is_valid(handle)) {
        return 0;
    }
    const int type = model_anim_type_from_name(type_name != nullptr ? type_name : "");
    if (type < 0) {
        return ade_args_push(L, "b", false);
    }
    model_anim_trigger_type(&ship_of_handle(handle), type, subtype, forwards ? 1 : -1, instant);
    return ade_args_push(L, "b", true);
}

// Starts the arrival effect and returns at once. True means that the call was made, not that the
// ship has arrived; ship_is_warping_in reports the progress.
int ship_warp_in(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return 0;
    }
    shipfx_warpin_start(handle.objp);
    return ade_args_push(L, "b", true);
}

int ship_warp_out(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return 0;
    }
    shipfx_warpout_start(handle.objp);
    return ade_args_push(L, "b", true);
}

// Asks whether the ship could leave by warp now and starts nothing; ship_warp_out does not consult
// this answer, so a script that cares must ask first.
int ship_can_warp(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return 0;
    }
    return ade_args_push(L, "b", ship_can_warp_out(&ship_of_handle(handle)));
}

int ship_can_bay_depart(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return 0;
    }
    return ade_args_push(L, "b", ship_departure_anchor_usable(&ship_of_handle(handle)));
}

int ship_is_warping_in(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return 0;
    }
    // Arrival goes through two stages, each with its own flag, so either of them counts as warping
    // in.
    const ship& shipp = ship_of_handle(handle);
    return ade_args_push(L, "b",
        shipp.flags[Ship::Ship_Flags::Arriving_stage_1] || shipp.flags[Ship::Ship_Flags::Arriving_stage_2]);
}

int ship_get_emp(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return 0;
    }
    return ade_args_push(L, "f", ship_of_handle(handle).emp_intensity);
}

// Turns the final death stamp into the seconds that remain: with 2500 ms to go the result is 2.5.
// A ship with no such stamp gives -1, the same answer as an invalid handle.
int ship_get_time_until_explosion(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "f", -1.0f);
    }
    const ship& shipp = ship_of_handle(handle);
    if (shipp.final_death_time == 0) {
        return ade_args_push(L, "f", -1.0f);
    }
    return ade_args_push(L, "f", static_cast<float>(stamp_until(shipp.final_death_time)) / 1000.0f);
}

// Moves the final explosion of a ship that is already in its death roll. It does not start a
// death: without a final_death_time it returns false, and ship_kill is the function for that.
int ship_set_time_until_explosion(lua_State* L)
{
    object_handle handle;
    float seconds = 0.0f;
    if (!ade_args_read(L, "of", l_Ship().value_target(&handle), &seconds) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "b", false);
    }
    ship& shipp = ship_of_handle(handle);
    if (shipp.final_death_time == 0) {
        return ade_args_push(L, "b", false);
    }
    // Bounded before the conversion, and short of the point where stamps
    // wrap round to the past.
    // Not a number, or below 2 ms (however far), is 2 ms.
    const float millis = seconds * 1000.0f;
    // Half of the wrap limit leaves a margin, so the new stamp still counts as lying in the
    // future.
    constexpr int Longest = STAMP_WRAP_LIMIT / 2;
    int delay = 2;
    // Compared as floats, since converting a float beyond the range of int is undefined. Thus 1.5
    // seconds gives 1500, a huge value gives Longest, and 0.001 seconds, as well as a NaN, which
    // fails both tests, leaves the 2 ms set above.
    if (millis >= static_cast<float>(Longest)) {
        delay = Longest;
    } else if (millis >= 2.0f) {
        delay = static_cast<int>(millis);
    }
    shipp.final_death_time = stamp_from_now(delay);
    return ade_args_push(L, "b", true);
}

// The ship holds an index into the mission's callsigns, negative when it has none. No callsign, no
// stored text for the index and an invalid handle look the same to scripts: an empty string.
int ship_get_callsign(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "s", "");
    }
    const ship& shipp = ship_of_handle(handle);
    if (shipp.callsign_index < 0) {
        return ade_args_push(L, "s", "");
    }
    const char* callsign = mission_callsign_name(shipp.callsign_index);
    return ade_args_push(L, "s", callsign != nullptr ? callsign : "");
}

int ship_get_alt_class_name(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "s", "");
    }
    const ship& shipp = ship_of_handle(handle);
    if (shipp.alt_class_name_index < 0) {
        return ade_args_push(L, "s", "");
    }
    const char* alt_name = mission_alt_type_name(shipp.alt_class_name_index);
    char name[NAME_LENGTH] = {};
    // Copies at most NAME_LENGTH - 1 characters into a buffer filled with zeros, so a terminator
    // remains however long the alternate name is.
    std::strncpy(name, alt_name != nullptr ? alt_name : "", NAME_LENGTH - 1);
    return ade_args_push(L, "s", name);
}

// Calculates the top speed for a share of energy given to the engines and leaves the ship's energy
// settings alone. The share defaults to 0.333, about a third.
int ship_get_maximum_speed(lua_State* L)
{
    object_handle handle;
    float energy = 0.333f;
    if (!ade_args_read(L, "o|f", l_Ship().value_target(&handle), &energy) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "f", -1.0f);
    }
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused
    // along with values below 0 or above 1. The script gets an error report as well as -1.
    if (!(energy >= 0.0f && energy <= 1.0f)) {
        report_lua_error(L, "Invalid energy level %f! Needs to be in [0, 1].", static_cast<double>(energy));
        return ade_args_push(L, "f", -1.0f);
    }
    return ade_args_push(L, "f", ets_max_speed_at(handle.objp, energy));
}

// Sets the three energy indexes in one step, which is why assigning them one by one is refused
// elsewhere. The values are worked out in a local array and reach the ship after they have passed
// validation.
int ship_ets_set_indexes(lua_State* L)
{
    object_handle handle;
    int engine = 0;
    int shield = 0;
    int weapon = 0;
    if (!ade_args_read(L, "oiii", l_Ship().value_target(&handle), &engine, &shield, &weapon) ||
        !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "b", false);
    }
    int levels[3];
    // Scripts give engine, shield and weapon in that order, but the array is ordered by the ETS
    // constants, so it is filled by name and not by position.
    levels[ETS_WEAPONS] = weapon;
    levels[ETS_SHIELDS] = shield;
    levels[ETS_ENGINES] = engine;
    // May alter the requested levels, so validation comes after it and checks what would really be
    // stored. The indexes a script reads back can therefore differ from those it passed.
    ets_distribute_steps(levels);
    if (!ets_validate_levels(handle.objp->instance, levels)) {
        return ade_args_push(L, "b", false);
    }
    ship& shipp = ship_of_handle(handle);
    shipp.ets_engine_index = levels[ETS_ENGINES];
    shipp.ets_shield_index = levels[ETS_SHIELDS];
    shipp.ets_weapon_index = levels[ETS_WEAPONS];
    return ade_args_push(L, "b", true);
}

// Gives the ship's wing number as a wing handle. A ship outside a wing has a negative number,
// which makes the handle invalid in the same way as the -1 used for a bad ship handle.
int ship_get_wing(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "o", l_Wing().wrap_value(-1));
    }
    return ade_args_push(L, "o", l_Wing().wrap_value(ship_of_handle(handle).wingnum));
}

// Gives the text meant for the player: the display name while its flag is set, else the ship's
// name. The flag is kept by ship_display_name, so a display name that was emptied falls back to
// ship_name.
int ship_get_display_string(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Ship().value_target(&handle)) || !ship_handle_is_valid(handle)) {
        return ade_args_push(L, "s", "");
    }
    const ship& shipp = ship_of_handle(handle);
    return ade_args_push(L, "s",
        shipp.flags[Ship::Ship_Flags::Display_name_set] ? shipp.display_name.c_str() : shipp.ship_name);
}

// Registered in the same way as the properties above, but as functions that scripts call with a
// colon. The argument texts describe the parameters for script authors and do not check anything;
// the format string in each function does that, so a change to one needs the same change to the
// other.
const ade_function_registrar Ship_get_center_position("getCenterPosition", &ship_get_center_position, l_Ship(),
    nullptr,
    "Returns the position of the ship's physical center, which may not be the position of the origin of the model",
    "vector", "World position of the center of the ship, or nil if an error occurred");
const ade_function_registrar Ship_kill("kill", &ship_kill, l_Ship(), "[object Killer, vector Hitpos]",
    "Kills the ship. Set \"Killer\" to the ship you are killing to self-destruct, and \"Hitpos\" to the world "
    "coordinates of the weapon impact",
    "boolean", "True if successful, false or nil otherwise");
const ade_function_registrar Ship_add_ship_effect("addShipEffect", &ship_add_ship_effect, l_Ship(),
    "string name, number durationMillis",
    "Activates an effect for this ship. Effect names are defined in Post_processing.tbl, and need to be "
    "implemented in the main shader. This functions analogous to the ship-effect sexp. NOTE: only one effect can "
    "be active at any time, adding new effects will override effects already in progress.\n",
    "boolean", "Returns true if the effect was successfully added, false otherwise");
const ade_function_registrar Ship_has_ship_exploded("hasShipExploded", &ship_has_ship_exploded, l_Ship(), nullptr,
    "Checks if the ship explosion event has already happened", "number",
    "Returns 1 if first explosion timestamp is passed, 2 if second is passed, 0 otherwise");
const ade_function_registrar Ship_is_departing_warp("isDepartingWarp", &ship_is_departing_warp, l_Ship(), nullptr,
    "Checks if the ship is departing via warp", "boolean", "True if the Depart_warp flag is set, false otherwise");
const ade_function_registrar Ship_is_departing_dockbay("isDepartingDockbay", &ship_is_departing_dockbay, l_Ship(),
    nullptr, "Checks if the ship is departing via warp", "boolean",
    "True if the Depart_dockbay flag is set, false otherwise");
const ade_function_registrar Ship_is_dying("isDying", &ship_is_dying, l_Ship(), nullptr,
    "Checks if the ship is dying (doing its death roll or exploding)", "boolean",
    "True if the Dying flag is set, false otherwise");
const ade_function_registrar Ship_fire_countermeasure("fireCountermeasure", &ship_fire_countermeasure_function,
    l_Ship(), nullptr, "Launches a countermeasure from the ship", "boolean",
    "Whether countermeasure was launched or not");
const ade_function_registrar Ship_fire_primary("firePrimary", &ship_fire_primary, l_Ship(), nullptr,
    "Fires ship primary bank(s)", "number", "Number of primary banks fired");
const ade_function_registrar Ship_fire_secondary("fireSecondary", &ship_fire_secondary, l_Ship(), nullptr,
    "Fires ship secondary bank(s)", "number", "Number of secondary banks fired");
const ade_function_registrar Ship_get_animation_done_time("getAnimationDoneTime", &ship_get_animation_done_time,
    l_Ship(), "number Type, number Subtype", "Gets time that animation will be done", "number",
    "Time (seconds), or 0 if ship handle is invalid");
const ade_function_registrar Ship_clear_orders("clearOrders", &ship_clear_orders, l_Ship(), nullptr,
    "Clears a ship's orders list", "boolean", "True if successful, otherwise false or nil");
const ade_function_registrar Ship_give_order("giveOrder", &ship_give_order, l_Ship(),
    "enumeration Order, [object Target=nil, subsystem TargetSubsystem=nil, number Priority=1.0, shipclass "
    "TargetShipclass=nil]",
    "Uses the goal code to execute orders", "boolean", "True if order was given, otherwise false or nil");
const ade_function_registrar Ship_do_maneuver("doManeuver", &ship_do_maneuver, l_Ship(),
    "number Duration, number Heading, number Pitch, number Bank, boolean ApplyAllRotation, number Vertical, number "
    "Sideways, number Forward, boolean ApplyAllMovement, number ManeuverBitfield",
    "Sets ship maneuver over the defined time period", "boolean",
    "True if maneuver order was given, otherwise false or nil");
const ade_function_registrar Ship_trigger_animation("triggerAnimation", &ship_trigger_animation, l_Ship(),
    "string Type, [number Subtype, boolean Forwards, boolean Instant]",
    "Triggers an animation. Type is the string name of the animation type, Subtype is the subtype number, such as "
    "weapon bank #, Forwards and Instant are boolean, defaulting to true & false respectively.<br><strong>IMPORTANT: "
    "Function is in testing and should not be used with official mod releases</strong>",
    "boolean", "True if successful, false or nil otherwise");
const ade_function_registrar Ship_warp_in("warpIn", &ship_warp_in, l_Ship(), nullptr, "Warps ship in", "boolean",
    "True if successful, or nil if ship handle is invalid");
const ade_function_registrar Ship_warp_out("warpOut", &ship_warp_out, l_Ship(), nullptr, "Warps ship out",
    "boolean", "True if successful, or nil if ship handle is invalid");
const ade_function_registrar Ship_can_warp("canWarp", &ship_can_warp, l_Ship(), nullptr,
    "Checks whether ship has a working subspace drive, is allowed to use it, and is not disabled or limited by "
    "subsystem strength.",
    "boolean", "True if successful, or nil if ship handle is invalid");
const ade_function_registrar Ship_can_bay_depart("canBayDepart", &ship_can_bay_depart, l_Ship(), nullptr,
    "Checks whether ship has a bay departure location and if its mother ship is present.", "boolean",
    "True if successful, or nil if ship handle is invalid");
const ade_function_registrar Ship_is_warping_in("isWarpingIn", &ship_is_warping_in, l_Ship(), nullptr,
    "Checks if ship is warping in", "boolean", "True if the ship is warping in, false or nil otherwise");
const ade_function_registrar Ship_get_emp("getEMP", &ship_get_emp, l_Ship(), nullptr,
    "Returns the current emp effect strength acting on the object", "number",
    "Current EMP effect strength or NIL if object is invalid");
const ade_function_registrar Ship_get_time_until_explosion("getTimeUntilExplosion", &ship_get_time_until_explosion,
    l_Ship(), nullptr, "Returns the time in seconds until the ship explodes (the ship's final_death_time timestamp)",
    "number", "Time until explosion or -1, if invalid handle or ship isn't exploding");
const ade_function_registrar Ship_set_time_until_explosion("setTimeUntilExplosion", &ship_set_time_until_explosion,
    l_Ship(), "number Time",
    "Sets the time in seconds until the ship explodes (the ship's final_death_time timestamp).  This function will "
    "only work if the ship is in its death roll but hasn't exploded yet, which can be checked via isDying() or "
    "getTimeUntilExplosion().",
    "boolean", "True if successful, false if the ship is invalid or not currently exploding");
const ade_function_registrar Ship_get_callsign("getCallsign", &ship_get_callsign, l_Ship(), nullptr,
    "Gets the callsign of the ship in the current mission", "string",
    "The callsign or an empty string if the ship doesn't have a callsign or an error occurs");
const ade_function_registrar Ship_get_alt_class_name("getAltClassName", &ship_get_alt_class_name, l_Ship(), nullptr,
    "Gets the alternate class name of the ship", "string",
    "The alternate class name or an empty string if the ship doesn't have such a thing or an error occurs");
const ade_function_registrar Ship_get_maximum_speed("getMaximumSpeed", &ship_get_maximum_speed, l_Ship(),
    "[number energy = 0.333]", "Gets the maximum speed of the ship with the given energy on the engines", "number",
    "The maximum speed or -1 on error");
const ade_function_registrar Ship_ets_set_indexes("EtsSetIndexes", &ship_ets_set_indexes, l_Ship(),
    "number EngineIndex, number ShieldIndex, number WeaponIndex", "Sets ships ETS systems to specified values",
    "boolean", "True if successful, false if target ships ETS was missing, or only has one system");
const ade_function_registrar Ship_get_wing("getWing", &ship_get_wing, l_Ship(), nullptr, "Returns the ship's wing",
    "wing", "Wing handle, or invalid wing handle if ship is not part of a wing");
const ade_function_registrar Ship_get_display_string("getDisplayString", &ship_get_display_string, l_Ship(), nullptr,
    "Returns the string which should be used when displaying the name of the ship to the player", "string",
    "The display string or empty if handle is invalid");

} // namespace
