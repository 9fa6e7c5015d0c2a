// The conditions of conditional hooks that look at game data: the mission and
// campaign, the game state, the object a hook fires for, the weapon class by
// hook, the key and the control that caused it. The scripting core asks them
// through Ade_services.
#include "scripting/ade_services.h"
#include "scripting/scripting.h"

#include "gamesequence/gamesequence.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "io/keynames.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <cstring>

namespace {

// A negative stack index means no state has been entered yet or none is left.
bool game_state_active()
{
    return gs_current_stack >= 0;
}

// The name of the state on top of the game-state stack; null while the
// stack is empty.
const char* top_state_name()
{
    if (!game_state_active()) {
        return nullptr;
    }
    const int state = gameseq_state_at_depth(0);
    // A state number without an entry in the name table gives null, which same_name treats as no
    // match.
    return state >= 0 && state < Num_gs_state_text ? GS_state_names[state] : nullptr;
}

// Null on either side is no match, so callers can pass the result of a failed lookup straight in.
bool same_name(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && stricmp_ascii(a, b) == 0;
}

// The value names the file when the two agree, without case, over the file
// name's length less its extension; a longer value agrees too.
bool file_name_matches(const char* value, const char* filename, const char* extension)
{
    // An empty name would compare zero characters and so match every value.
    if (filename == nullptr || filename[0] == '\0') {
        return false;
    }
    std::size_t length = std::strlen(filename);
    // With "sm1-01.mv2" the length drops from 10 to 6, so "SM1-01", "sm1-01.mv2" and "sm1-012"
    // match while "sm1" does not. A name of four characters or fewer is kept whole, so the length
    // cannot reach 0.
    if (length > 4 && stricmp_ascii(filename + length - 4, extension) == 0) {
        length -= 4;
    }
    return strnicmp_ascii(value, filename, length) == 0;
}

// The type is tested before the index is used, because the instance of another kind of object
// counts into a different array.
ship* ship_of(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// The class's name is the value; a class outside the table never matches.
bool weapon_class_is(int weapon_class, const char* value)
{
    return weapon_class >= 0 && weapon_class < static_cast<int>(Weapon_info.size()) &&
           same_name(Weapon_info[static_cast<std::size_t>(weapon_class)].name, value);
}

// A class outside the table counts as having no such restriction.
bool no_primary_linking(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < static_cast<int>(Weapon_info.size()) &&
           Weapon_info[static_cast<std::size_t>(weapon_class)].wi_flags[Weapon::Info_Flags::No_primary_linking];
}

// A bank number outside the banks in use, such as -1 for none, gives class -1, which
// weapon_class_is rejects.
int bank_class(const int* banks, int count, int bank)
{
    return bank >= 0 && bank < count ? banks[bank] : -1;
}

int primary_class(const ship_weapon_state& sw, int bank)
{
    return bank_class(sw.primary_bank_weapons, sw.num_primary_banks, bank);
}

int secondary_class(const ship_weapon_state& sw, int bank)
{
    return bank_class(sw.secondary_bank_weapons, sw.num_secondary_banks, bank);
}

// Works in two stages. The first switch settles the hooks whose weapon class comes from the extra
// data or from the object itself; the hooks that break out of it are judged by the weapons of the
// object's ship in the second switch.
int weapon_class_condition(const char* value, int action, object* objp, int more_data)
{
    switch (action) {
    // For these two hooks the extra data is the weapon class index.
    case CHA_COLLIDEWEAPON:
    case CHA_BEAMFIRE:
        return weapon_class_is(more_data, value) ? ADE_CONDITION_HOLDS : ADE_CONDITION_FAILS;
    case CHA_ONWEAPONEQUIPPED:
    case CHA_ONWEAPONFIRED:
    case CHA_ONWEAPONSELECTED:
    case CHA_ONWEAPONDESELECTED:
    case CHA_ONTURRETFIRED:
    case CHA_ONPRIMARYFIRE:
    case CHA_ONSECONDARYFIRE:
        break;
    default: {
        if (objp == nullptr) {
            return ADE_CONDITION_FAILS;
        }
        // Stays -1 for an object that is neither a weapon nor a beam, and then matches nothing.
        int weapon_class = -1;
        if (objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
            weapon_class = Weapons[objp->instance].weapon_info_index;
        } else if (objp->type == OBJ_BEAM && objp->instance >= 0 && objp->instance < MAX_BEAMS) {
            weapon_class = Beams[objp->instance].weapon_info_index;
        }
        return weapon_class_is(weapon_class, value) ? ADE_CONDITION_HOLDS : ADE_CONDITION_FAILS;
    }
    }

    ship* shipp = ship_of(objp);
    if (shipp == nullptr) {
        return ADE_CONDITION_FAILS;
    }
    const ship_weapon_state& sw = shipp->weapons;
    const bool linked = shipp->flags[Ship::Ship_Flags::Primary_linked];
    const int primary = primary_class(sw, sw.current_primary_bank);
    const int secondary = secondary_class(sw, sw.current_secondary_bank);
    switch (action) {
    case CHA_ONWEAPONEQUIPPED:
        // Looks through the bank slots of both kinds, not just the selected ones; one match is
        // enough.
        for (int bank = 0; bank < SHIP_BANK_PRIMARIES; ++bank) {
            if (weapon_class_is(sw.primary_bank_weapons[bank], value)) {
                return ADE_CONDITION_HOLDS;
            }
        }
        for (int bank = 0; bank < SHIP_BANK_SECONDARIES; ++bank) {
            if (weapon_class_is(sw.secondary_bank_weapons[bank], value)) {
                return ADE_CONDITION_HOLDS;
            }
        }
        return ADE_CONDITION_FAILS;
    case CHA_ONWEAPONFIRED: {
        // Settles the whole test, whatever the block's later conditions say.
        if (more_data == 1) {
            const bool matched = weapon_class_is(primary, value);
            // While primaries are linked, a class that forbids linking does not count as fired,
            // even though it sits in the current bank.
            if (linked && matched && no_primary_linking(primary)) {
                return ADE_CONDITION_FAILS;
            }
            return matched ? ADE_CONDITION_ENDS_HELD : ADE_CONDITION_FAILS;
        }
        return weapon_class_is(secondary, value) ? ADE_CONDITION_ENDS_HELD : ADE_CONDITION_FAILS;
    }
    case CHA_ONWEAPONSELECTED: {
        const bool p = weapon_class_is(primary, value);
        const bool s = weapon_class_is(secondary, value);
        if (!p && !s) {
            return ADE_CONDITION_FAILS;
        }
        // This refusal comes before the result, so it also applies when the secondary bank
        // matches.
        if (linked && p && no_primary_linking(primary)) {
            return ADE_CONDITION_FAILS;
        }
        return ADE_CONDITION_HOLDS;
    }
    case CHA_ONWEAPONDESELECTED: {
        // Deselection compares the previous banks with the current ones: the class has to have
        // been left, not merely be absent.
        const int previous_primary = primary_class(sw, sw.previous_primary_bank);
        const bool p = weapon_class_is(primary, value);
        const bool s = weapon_class_is(secondary, value);
        const bool pp = weapon_class_is(previous_primary, value);
        const bool ps = weapon_class_is(secondary_class(sw, sw.previous_secondary_bank), value);
        // Under linking, a previous primary that forbids it counts as deselected at once, without
        // looking at the current banks.
        if (linked && pp && no_primary_linking(previous_primary)) {
            return ADE_CONDITION_ENDS_HELD;
        }
        bool holds;
        // If the class was in the previous secondary bank and is not in the current one, !s makes
        // this hold. If it is in both and in neither primary, it is still selected and this fails.
        // With no secondary involved, the class must have been the previous primary and no longer
        // be the current one.
        if (s || ps) {
            holds = pp || p || !s;
        } else {
            holds = pp && !p;
        }
        return holds ? ADE_CONDITION_HOLDS : ADE_CONDITION_FAILS;
    }
    case CHA_ONTURRETFIRED: {
        // The class comes from the turret's own record of its last shot, not from the ship's
        // banks. A ship with no such turret fails the condition.
        const ship_subsys* turret = shipp->last_fired_turret;
        return turret != nullptr && weapon_class_is(turret->last_fired_weapon_info_index, value)
                   ? ADE_CONDITION_HOLDS
                   : ADE_CONDITION_FAILS;
    }
    case CHA_ONPRIMARYFIRE:
        return weapon_class_is(primary, value) ? ADE_CONDITION_HOLDS : ADE_CONDITION_FAILS;
    // The first switch lets no other hook through to here.
    default: // CHA_ONSECONDARYFIRE
        return weapon_class_is(secondary, value) ? ADE_CONDITION_HOLDS : ADE_CONDITION_FAILS;
    }
}

// Turns one condition of a hook into a result code. Most kinds set a plain yes or no that is
// translated at the end; the weapon class kind returns directly because it can also give
// ADE_CONDITION_ENDS_HELD. An unknown kind fails.
int test_condition(int kind, const char* value, int action, object* objp, int more_data)
{
    bool holds = false;
    switch (kind) {
    case CHC_MISSION:
        holds = file_name_matches(value, Game_current_mission_filename, ".mv2");
        break;
    case CHC_CAMPAIGN:
        holds = file_name_matches(value, Campaign.filename, ".mc2");
        break;
    case CHC_STATE:
        holds = same_name(top_state_name(), value);
        break;
    case CHC_OBJECTTYPE:
        // The range check must come before the name table is indexed.
        holds = objp != nullptr && objp->type >= 0 && objp->type < MAX_OBJECT_TYPES &&
                same_name(Object_type_names[objp->type], value);
        break;
    case CHC_SHIP: {
        const ship* shipp = ship_of(objp);
        holds = shipp != nullptr && same_name(shipp->ship_name, value);
        break;
    }
    case CHC_SHIPCLASS: {
        const ship* shipp = ship_of(objp);
        holds = shipp != nullptr && shipp->ship_info_index >= 0 &&
                shipp->ship_info_index < static_cast<int>(Ship_info.size()) &&
                same_name(Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].name, value);
        break;
    }
    case CHC_SHIPTYPE: {
        const ship* shipp = ship_of(objp);
        // -1 stands for no ship, and the range test below turns it into a failure.
        const int type = shipp != nullptr ? ship_class_type_of(shipp->ship_info_index) : -1;
        holds = type >= 0 && type < static_cast<int>(Ship_types.size()) &&
                same_name(Ship_types[static_cast<std::size_t>(type)].name, value);
        break;
    }
    case CHC_WEAPONCLASS:
        return weapon_class_condition(value, action, objp, more_data);
    case CHC_KEYPRESS:
        // Key code 0 means no key has been recorded, so it is refused before its name is looked
        // up.
        holds = game_state_active() && keyboard_last_key != 0 && same_name(keycode_to_text(keyboard_last_key), value);
        break;
    case CHC_ACTION:
        // A number outside the control table (another hook's extra data)
        // names no control.
        holds = game_state_active() && more_data > 0 && more_data < static_cast<int>(Control_actions.size()) &&
                same_name(Control_actions[static_cast<std::size_t>(more_data)].text.c_str(), value);
        break;
    default:
        break;
    }
    return holds ? ADE_CONDITION_HOLDS : ADE_CONDITION_FAILS;
}

// Constructing the one object of this type installs test_condition in the table the scripting core
// calls through; it holds no data of its own.
struct condition_services {
    condition_services() { Ade_services.test_condition = &test_condition; }
} Condition_services;

} // namespace
