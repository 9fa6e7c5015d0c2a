/*
 * Works out which weapons a ship in a loadout slot starts with and moves ships and weapons between
 * the slots and the team's pools. Defaults come from the existing ship, the mission's parse object
 * or the ship class; they are then filtered by what the class may carry and finally paid for from
 * the weapon pool. The ship moves keep pools and slots in balance by returning a ship's weapons
 * before new defaults are drawn. They work on the team chosen with select_loadout_team, so that
 * call must come first. The last functions copy a finished slot into a real ship's weapon banks.
 */
#include "missionui/loadout_moves.h"

#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

// Filled by add_to_weapon_list, which take_loadout_from_pool calls when no wing blocks are in use.
loadout_weapon_list Primary_weapon_list;
loadout_weapon_list Secondary_weapon_list;

namespace {

const weapon_info& weapon_of(int weapon)
{
    return Weapon_info[static_cast<std::size_t>(weapon)];
}

const ship_info& class_of(int ship_class)
{
    return Ship_info[static_cast<std::size_t>(ship_class)];
}

// Capacity is in cargo space, not units. Halves round away from zero, so capacity 50 with size 4
// gives 12.5 and thus 13 units, while 40 with size 3 gives 13. A size of zero or less yields 0 and
// avoids the division.
int fit(int weapon, int capacity)
{
    const float size = weapon_of(weapon).cargo_size;
    if (size <= 0.0f) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<float>(capacity) / size));
}

// The slot's ship, its weapons back to the pool.
void return_slot_weapons(loadout_slot& slot)
{
    for (int bank = 0; bank < LOADOUT_BANKS; ++bank) {
        if (slot.wep[bank] >= 0 && slot.wep_count[bank] > 0) {
            Wl_pool[slot.wep[bank]] += slot.wep_count[bank];
            slot.wep[bank] = -1;
            slot.wep_count[bank] = 0;
        }
    }
}

void load_slot_defaults(int ship_class, int slot)
{
    int wep[LOADOUT_BANKS];
    int count[LOADOUT_BANKS];
    slot_default_loadout(ship_class, slot, wep, count);
    // This step may swap weapons or cut counts in the local arrays, so the slot is written only
    // afterwards, with what the pool really gave.
    take_loadout_from_pool(wep, count, ship_class);
    for (int bank = 0; bank < LOADOUT_BANKS; ++bank) {
        Wss_slots[slot].wep[bank] = wep[bank];
        Wss_slots[slot].wep_count[bank] = count[bank];
    }
}

bool in_precedence(int weapon)
{
    return std::find(Player_weapon_precedence.begin(), Player_weapon_precedence.end(), weapon) !=
           Player_weapon_precedence.end();
}

} // namespace

int missile_fit(int weapon, int capacity)
{
    // An empty bank carries -1, which must not reach the weapon table; it simply fits 0 units.
    if (weapon < 0) {
        return 0;
    }
    Assertion(weapon_of(weapon).subtype == WP_MISSILE, "Weapon %d is not a missile", weapon);
    return fit(weapon, capacity);
}

int ballistic_fit(int weapon, int capacity)
{
    if (weapon < 0) {
        return 0;
    }
    Assertion(weapon_of(weapon).subtype == WP_LASER && weapon_of(weapon).wi_flags[Weapon::Info_Flags::Ballistic],
        "Weapon %d is not a ballistic primary", weapon);
    return fit(weapon, capacity);
}

// Bit 0 is the permission for ordinary games, bit 1 the one for multiplayer dogfights. Flags of 2
// therefore give 1 in a dogfight and 0 elsewhere.
int weapon_flag_for_mode(ubyte flags)
{
    const bool dogfight = (Game_mode & GM_MULTIPLAYER) != 0 && (Netgame.type_flags & NG_TYPE_DOGFIGHT) != 0;
    return dogfight ? (flags >> 1) & 1 : flags & 1;
}

void class_default_loadout(int ship_class, int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS])
{
    const ship_info& sip = class_of(ship_class);
    // Banks the class does not have keep -1 in both arrays. Later steps skip a bank by its
    // negative weapon, so that value matters more than the count.
    std::fill(wep, wep + LOADOUT_BANKS, -1);
    std::fill(count, count + LOADOUT_BANKS, -1);
    for (int i = 0; i < sip.primary_bank_count && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
        wep[i] = sip.default_primary_banks[i];
        count[i] = 1;
    }
    for (int k = 0; k < sip.secondary_bank_count && k < MAX_SHIP_SECONDARY_BANKS; ++k) {
        const int weapon = sip.default_secondary_banks[k];
        wep[LOADOUT_FIRST_SECONDARY + k] = weapon;
        // Missile counts are derived from the bank's capacity and the missile's size, whereas a
        // primary counts as a single unit.
        count[LOADOUT_FIRST_SECONDARY + k] = weapon >= 0 ? missile_fit(weapon, sip.secondary_bank_capacity[k]) : 0;
    }
}

// The result is an index into the whole Subsys_status table, not an offset within this object's
// range. The name match ignores plural forms. Callers must handle -1, which follows the error
// report.
int pilot_entry_index(const parse_object* p)
{
    for (int i = p->first_subsys_status; i < p->first_subsys_status + p->subsys_status_count; ++i) {
        if (compare_ignoring_plural(Subsys_status[static_cast<std::size_t>(i)].name, "pilot") == 0) {
            return i;
        }
    }
    report_error(LOCATION, "Parse object doesn't have a pilot subsystem\n");
    return -1;
}

// Overlays the mission's choices on defaults already in the arrays, so class_default_loadout has
// to run first. If no pilot entry is found, the arrays stay untouched.
void loadout_from_pilot_entry(int ship_class, int parse_object_index, int wep[LOADOUT_BANKS],
    int count[LOADOUT_BANKS])
{
    const int index = pilot_entry_index(&Parse_object_list[static_cast<std::size_t>(parse_object_index)]);
    if (index < 0) {
        return;
    }
    const subsys_status& entry = Subsys_status[static_cast<std::size_t>(index)];
    // The first bank speaks for the whole group: if it says no change, all primary defaults stay.
    // The secondaries are tested the same way on their own.
    if (entry.primary_banks[0] != SUBSYS_STATUS_NO_CHANGE) {
        for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
            wep[i] = entry.primary_banks[i];
        }
    }
    if (entry.secondary_banks[0] != SUBSYS_STATUS_NO_CHANGE) {
        for (int k = 0; k < MAX_SHIP_SECONDARY_BANKS; ++k) {
            wep[LOADOUT_FIRST_SECONDARY + k] = entry.secondary_banks[k];
        }
    }
    const ship_info& sip = class_of(ship_class);
    for (int k = 0; k < MAX_SHIP_SECONDARY_BANKS; ++k) {
        const int weapon = wep[LOADOUT_FIRST_SECONDARY + k];
        if (weapon < 0) {
            continue;
        }
        // The ammo figure is a percentage of the bank's capacity, turned into cargo space and then
        // into missiles: 50 percent of capacity 80 is 40, which holds 20 missiles of size 2. It
        // applies to default missiles kept from the class too.
        const int units = static_cast<int>(
            std::lround(entry.secondary_ammo[k] / 100.0f * static_cast<float>(sip.secondary_bank_capacity[k])));
        count[LOADOUT_FIRST_SECONDARY + k] = missile_fit(weapon, units);
    }
}

// Takes the ship's present state, so secondaries already fired are missing from the counts. Banks
// the ship lacks keep the caller's values.
void loadout_from_ship(int ship_index, int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS])
{
    const ship_weapon_state& swp = Ships[ship_index].weapons;
    for (int i = 0; i < swp.num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
        wep[i] = swp.primary_bank_weapons[i];
        count[i] = wep[i] != -1 ? 1 : 0;
    }
    for (int k = 0; k < swp.num_secondary_banks && k < MAX_SHIP_SECONDARY_BANKS; ++k) {
        wep[LOADOUT_FIRST_SECONDARY + k] = swp.secondary_bank_weapons[k];
        count[LOADOUT_FIRST_SECONDARY + k] = swp.secondary_bank_weapons[k] != -1 ? swp.secondary_bank_ammo[k] : 0;
    }
}

void drop_disallowed_weapons(int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS], int ship_class)
{
    const ship_info& sip = class_of(ship_class);
    // An empty list means the class has no weapon restrictions, not that everything is forbidden.
    if (sip.allowed_weapons.empty()) {
        return;
    }
    for (int bank = 0; bank < LOADOUT_BANKS; ++bank) {
        if (wep[bank] < 0) {
            continue;
        }
        // A bank with its own restriction is judged by its own list instead of the class-wide one;
        // if it has no such list, the flags stay 0 and the weapon is dropped.
        const bool restricted = bank < static_cast<int>(sip.bank_restrictions.size()) &&
                                weapon_flag_for_mode(sip.bank_restrictions[static_cast<std::size_t>(bank)]) != 0;
        int flags = 0;
        if (!restricted) {
            flags = allowed_weapon_list_flags(sip.allowed_weapons, wep[bank]);
        } else if (bank < static_cast<int>(sip.bank_allowed_weapons.size())) {
            flags = allowed_weapon_list_flags(sip.bank_allowed_weapons[static_cast<std::size_t>(bank)], wep[bank]);
        }
        if (!weapon_flag_for_mode(static_cast<ubyte>(flags))) {
            // Only the count is cleared. The weapon class stays so that take_loadout_from_pool
            // knows which subtype to look for when it seeks a replacement.
            count[bank] = 0;
        }
    }
}

void slot_default_loadout(int ship_class, int slot, int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS])
{
    std::fill(wep, wep + LOADOUT_BANKS, -1);
    std::fill(count, count + LOADOUT_BANKS, -1);
    if (ship_class < 0) {
        return;
    }
    const slot_wing_entry& entry = Ss_wings[slot / MAX_WING_BLOCK_SLOTS].entries[slot % MAX_WING_BLOCK_SLOTS];
    // The mission's own weapons apply only while the slot holds the class the mission gave it;
    // another class starts from its class defaults.
    if (ship_class == entry.mission_class) {
        if (entry.arrival_index < 0) {
            int ship_index = -1;
            if (Loadout_wing_count > 0) {
                const slot_wing& block = Ss_wings[slot / MAX_WING_BLOCK_SLOTS];
                Assertion(block.wing_index >= 0, "Wing block of slot %d has no wing", slot);
                ship_index = Wings[block.wing_index].ship_index[slot % MAX_WING_BLOCK_SLOTS];
            } else {
                Assertion(Player_obj != nullptr, "The player's ship must exist");
                ship_index = Player_obj->instance;
            }
            loadout_from_ship(ship_index, wep, count);
        } else {
            class_default_loadout(ship_class, wep, count);
            // An arrival index past the end of the list leaves the plain class defaults in place.
            if (entry.arrival_index < static_cast<int>(Parse_object_list.size())) {
                loadout_from_pilot_entry(ship_class, entry.arrival_index, wep, count);
            }
        }
    } else {
        class_default_loadout(ship_class, wep, count);
    }
    drop_disallowed_weapons(wep, count, ship_class);
}

// Adjusts both arrays to what the pool can supply and deducts it. Banks are served in order, so
// when two want the same scarce weapon the lower bank gets it first.
void take_loadout_from_pool(int wep[LOADOUT_BANKS], int count[LOADOUT_BANKS], int ship_class)
{
    const ship_info& sip = class_of(ship_class);
    for (int bank = 0; bank < LOADOUT_BANKS; ++bank) {
        if (wep[bank] < 0) {
            continue;
        }
        int weapon = wep[bank];
        const int wanted = count[bank];
        if (wanted >= 1 && Wl_pool[weapon] >= wanted) {
            Wl_pool[weapon] -= wanted;
            continue;
        }
        // Without wing blocks the weapon is kept although the pool cannot cover it: nothing is
        // deducted, and the weapon is added to the choice list instead.
        if (Loadout_wing_count == 0) {
            add_to_weapon_list(weapon);
            continue;
        }
        if (Wl_pool[weapon] <= 0 || wanted == 0) {
            const int subtype = weapon_of(weapon).subtype;
            // The replacement is the first match by weapon class number. Player_weapon_precedence
            // only decides whether a weapon qualifies; its order plays no part.
            for (int j = 0; j < weapon_info_size() && j < LOADOUT_POOL_SIZE; ++j) {
                if (Wl_pool[j] > 0 && weapon_of(j).subtype == subtype &&
                    weapon_flag_for_mode(static_cast<ubyte>(allowed_weapon_list_flags(sip.allowed_weapons, j))) &&
                    in_precedence(j)) {
                    weapon = j;
                    wep[bank] = j;
                    break;
                }
            }
        }
        int units;
        if (weapon_of(weapon).subtype == WP_MISSILE) {
            Assertion(bank >= LOADOUT_FIRST_SECONDARY, "A missile in primary bank %d", bank);
            // The fit is computed anew because a replacement missile may differ in size from the
            // one first wanted.
            units = missile_fit(weapon, sip.secondary_bank_capacity[bank - LOADOUT_FIRST_SECONDARY]);
        } else {
            units = wanted;
        }
        // A short pool gives what it has: if 20 missiles fit and 12 are left, the bank gets 12 and
        // the pool drops to 0. A bank left with nothing also loses its weapon class below.
        units = std::min(units, Wl_pool[weapon]);
        count[bank] = units;
        Wl_pool[weapon] -= units;
        if (units <= 0) {
            wep[bank] = -1;
        }
    }
}

int add_to_weapon_list(int weapon)
{
    loadout_weapon_list& list = weapon_of(weapon).subtype == WP_MISSILE ? Secondary_weapon_list : Primary_weapon_list;
    // A weapon is listed once; adding it again returns its existing position.
    for (int i = 0; i < list.count; ++i) {
        if (list.weapons[i] == weapon) {
            return i;
        }
    }
    Assertion(list.count < LOADOUT_POOL_SIZE, "Weapon list full");
    list.weapons[list.count] = weapon;
    return list.count++;
}

// ---- Ship moves ----

int swap_slot_ships(int from_slot, int to_slot, int* sound)
{
    if (from_slot == to_slot) {
        *sound = LOADOUT_SOUND_PLACED;
        return 0;
    }
    if (Wss_slots[from_slot].ship_class == -1) {
        *sound = LOADOUT_SOUND_RETURNED;
        return 0;
    }
    // The whole slot moves, weapons included, so the pools need no change. An empty target makes
    // this a plain move, leaving the source slot empty.
    std::swap(Wss_slots[from_slot], Wss_slots[to_slot]);
    *sound = LOADOUT_SOUND_PLACED;
    return 1;
}

int return_slot_ship(int from_slot, int ship_class, int* sound)
{
    loadout_slot& slot = Wss_slots[from_slot];
    if (slot.ship_class == -1) {
        *sound = LOADOUT_SOUND_RETURNED;
        return 0;
    }
    // The pool entry credited is the one named by the argument, so callers must pass the class the
    // slot holds.
    Ss_pool[ship_class] += 1;
    slot.ship_class = -1;
    return_slot_weapons(slot);
    *sound = LOADOUT_SOUND_RETURNED;
    return 1;
}

int replace_slot_ship(int ship_class, int slot, int* sound)
{
    loadout_slot& s = Wss_slots[slot];
    Assertion(s.ship_class >= 0, "Slot %d holds no ship", slot);
    // Tested before anything changes, so a refusal leaves the slot and both pools as they were.
    if (Ss_pool[ship_class] <= 0) {
        *sound = LOADOUT_SOUND_RETURNED;
        return 0;
    }
    Ss_pool[s.ship_class] += 1;
    // The old weapons go back before the defaults are drawn, so the new ship can be armed with
    // them.
    return_slot_weapons(s);
    Ss_pool[ship_class] -= 1;
    s.ship_class = ship_class;
    load_slot_defaults(ship_class, slot);
    *sound = LOADOUT_SOUND_PLACED;
    return 1;
}

// The slot must be empty: nothing is returned to the pools here, and a ship already in it would be
// lost from the count.
int fill_slot_ship(int ship_class, int slot, int* sound)
{
    loadout_slot& s = Wss_slots[slot];
    Assertion(s.ship_class == -1, "Slot %d already holds a ship", slot);
    if (Ss_pool[ship_class] < 1) {
        *sound = LOADOUT_SOUND_RETURNED;
        return 0;
    }
    Ss_pool[ship_class] -= 1;
    s.ship_class = ship_class;
    load_slot_defaults(ship_class, slot);
    *sound = LOADOUT_SOUND_PLACED;
    return 1;
}

// ---- Writing a slot into a ship ----

void apply_slot_to_ship_weapons(ship_weapon_state* swp, const loadout_slot* slot)
{
    const ship_info& sip = class_of(slot->ship_class);
    int placed = 0;
    for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
        swp->primary_bank_weapons[i] = -1;
    }
    for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
        const int weapon = slot->wep[i];
        if (slot->wep_count[i] <= 0 || weapon < 0) {
            continue;
        }
        swp->primary_bank_weapons[placed] = weapon;
        // Capacity is read at the slot's bank number, not the packed one. Weapons in banks 0 and 2
        // land in ship banks 0 and 1 but are sized for class banks 0 and 2.
        swp->primary_bank_ammo[placed] = weapon_of(weapon).wi_flags[Weapon::Info_Flags::Ballistic]
                                             ? ballistic_fit(weapon, sip.primary_bank_capacity[i])
                                             : 0;
        ++placed;
    }
    swp->num_primary_banks = placed;

    placed = 0;
    for (int k = 0; k < MAX_SHIP_SECONDARY_BANKS; ++k) {
        swp->secondary_bank_weapons[k] = -1;
    }
    for (int k = 0; k < MAX_SHIP_SECONDARY_BANKS; ++k) {
        const int weapon = slot->wep[LOADOUT_FIRST_SECONDARY + k];
        if (slot->wep_count[LOADOUT_FIRST_SECONDARY + k] <= 0 || weapon < 0) {
            continue;
        }
        swp->secondary_bank_weapons[placed] = weapon;
        swp->secondary_bank_ammo[placed] = slot->wep_count[LOADOUT_FIRST_SECONDARY + k];
        // The ship's capacity is stored in missiles of this type, not in cargo space, so it
        // matches the unit of the ammo count.
        swp->secondary_bank_capacity[placed] = missile_fit(weapon, sip.secondary_bank_capacity[k]);
        ++placed;
    }
    swp->num_secondary_banks = placed;
}

int apply_slot_to_object(int objnum, const loadout_slot* slot)
{
    Assertion(Player_ship != nullptr, "The player's ship must exist");
    const ship_info& player_class = class_of(Player_ship->ship_info_index);
    // Nothing is written when the player's own ship class has no weapon banks. The result is 0
    // either way, so it does not tell whether weapons were copied.
    if (player_class.primary_bank_count == 0 && player_class.secondary_bank_count == 0) {
        return 0;
    }
    Assertion(Objects[objnum].type == OBJ_SHIP, "Object %d is not a ship", objnum);
    apply_slot_to_ship_weapons(&Ships[Objects[objnum].instance].weapons, slot);
    return 0;
}
