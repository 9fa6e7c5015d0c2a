// What the ship module's sources share and no other module uses.
#pragma once

#include "ship/ship.h"
#include "ship/ship_flags.h"

#include "gamesnd/gamesnd.h"
#include "parse/string_utils.h"

class object;
class ship;
class ship_subsys;

// Explosion animations a ship type or class may list.
constexpr int MAX_EXPLOSION_ANIMATIONS = 32;

// A class flag with its "$Flags:" words and its target priority group word;
// null where the flag has no such word.
struct ship_class_flag_name {
    Ship::Class_Flags flag;
    const char* flags_name;
    const char* flags_alt_name;
    const char* priority_name;
};
extern const ship_class_flag_name Ship_class_flag_names[];
extern const int Num_ship_class_flag_names;

// The class flag whose target priority group word is name (without regard to
// case), or null.
const ship_class_flag_name* ship_class_priority_flag_find(const char* name);

// The ship's class record; null for a ship without a valid class.
const ship_info* ship_class_of(const ship* shipp);
// Whether objp is a ship object whose instance lies inside the ship table.
bool ship_object_valid(const object* objp);
// The object of the number; null for a number outside the table or a free
// slot (a target number an AI keeps may be either).
object* object_or_null(int objnum);
// The damage type that damage from other_obj carries: a weapon's or beam's
// class's, a shockwave's, a debris piece's, a ship's collision damage type;
// -1 for anything else or an instance outside the table of its kind.
int ship_damage_type_of(const object* other_obj);

// Empties the engine wash and wing formation tables.
void ship_tables_reset();

// Index of the first record whose name is name (without regard to case), -1
// none or for a null name.
template <typename Records>
int ship_name_index(const Records& records, const char* name)
{
    return find_index_by_name(records, name, [](const auto& record) { return record.name; });
}

// What messages call an entry: "Ship Template" or "Ship Class".
const char* ship_entry_kind(bool is_template);

// ---- Readers of the value groups of a class entry, in reading order ----
// kind is ship_entry_kind of the entry; first_time is set for a new record
// that was not copied from a template.

// "$Impact:" and the impact and damage spews.
void ship_parse_impact(ship_info* sip);
// "$Debris:", then the checks of the debris ranges.
void ship_parse_debris(ship_info* sip, const char* kind);
// The warp-in and warp-out blocks.
void ship_parse_warp(ship_info* sip, const char* kind);
// Death explosion, shockwave, death roll, death spews and vaporising.
void ship_parse_death(ship_info* sip, const char* kind, bool first_time);
// Bank-specific loadouts, default weapons, capacities, weapon models, recoil.
void ship_parse_weapon_banks(ship_info* sip, bool first_time);
// Shields, energy, hull, repair, armor and "$Flags:".
void ship_parse_hull_and_shields(ship_info* sip, const char* kind, bool first_time);
// After "$Flags:": the primary bank limit (an error) and the class's
// allowed-weapon list rebuilt from its banks.
void ship_check_weapon_banks(ship_info* sip, const char* kind);
// "$Trails:" after the afterburner.
void ship_parse_trails(ship_info* sip, const char* kind);
void ship_parse_countermeasures(ship_info* sip, const char* kind, bool first_time);
void ship_parse_scan_and_help(ship_info* sip);
void ship_parse_sounds(ship_info* sip);
// Flames, thruster glows and particles, stealth, contrails, maneuvering
// thrusters and glow point overrides.
void ship_parse_thrusters(ship_info* sip, const char* kind, bool first_time);
// "$Ship IFF Colors:" and "$Target Priority Groups:".
void ship_parse_iff_and_targeting(ship_info* sip, const char* kind, bool is_template);
void ship_parse_emp_and_piercing(ship_info* sip);
// The "$Subsystem:" list up to the next entry or "#End" (is_template: the next
// entry starts with "$Template").
void ship_parse_subsystems(ship_info* sip, const char* kind, bool is_template);

// Reads the sub-tokens of one spew block into spew; spew_name names it in
// messages.
void parse_particle_spew(ship_info* sip, particle_spew_info* spew, const char* spew_name);

// Attaches sound to object objnum (offset in its frame, ss the subsystem it
// belongs to or null) unless the sounds table does not hold it (none, or a
// number past its end): nothing could play it. True when it was attached.
bool ship_attach_held_sound(int objnum, gamesnd_id sound, const vec3d* offset, bool main, int flags, ship_subsys* ss);

// Outside the editor: a destroyed subsystem carries its dead sound, a working
// one its alive and turret rotation sounds and, while it may rotate, its
// rotation sound; each is attached once, as its bit in sound_flags records.
void ship_subsystem_update_sounds(ship* shipp, ship_subsys* ss);

// Stops the subsystem's looping sounds (alive, turret rotation, rotation) that
// its sound_flags record as attached to the ship's object, and clears their
// bits; the dead sound is left as it is.
void ship_subsystem_detach_live_sounds(int objnum, ship_subsys* ss);
