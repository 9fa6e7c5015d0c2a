// Reading the ships tables: weapon banks, their default weapons and
// capacities, the weapons each bank may carry, weapon models on the banks,
// recoil and countermeasures; the allowed-weapon lists.

#include "ship/ship.h"

#include "ship/ship_local.h"

#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <algorithm>

namespace {

// Weapon names a bank-specific list may hold.
constexpr int MAX_BANK_LIST_WEAPONS = 500;

const char* bank_kind_name(bool primary)
{
    return primary ? "primary" : "secondary";
}

// The show-models list has a slot per bank of the kind, whatever count the
// table gave.
void ship_read_show_models(const char* token, bool* slots, int bank_count, int slot_count, ship_info* sip)
{
    // Without the token neither the slots nor the class flag change, so an earlier entry's choice
    // stands.
    if (!accept_token(token)) {
        return;
    }
    // parse_default_banks stores a primary count as listed, even above the limit, so the count is
    // bounded here to stay within the slots.
    read_bool_list(slots, std::clamp(bank_count, 0, slot_count));
    sip->flags.set(Ship::Class_Flags::Draw_weapon_models);
}

} // namespace

// ---- Allowed-weapon lists ----

void allowed_weapon_list_add(std::vector<allowed_weapon_entry>& list, int weapon_class, int bits)
{
    // Keeps one entry per weapon class by merging bits: adding weapon 7 with bit 1 and then with
    // bit 2 leaves the single entry {7, 3}. allowed_weapon_list_flags relies on this when it stops
    // at the first match.
    for (allowed_weapon_entry& entry : list) {
        if (entry.weapon_class == weapon_class) {
            entry.bank_flags |= bits;
            return;
        }
    }
    list.push_back({weapon_class, bits});
}

void allowed_weapon_list_remove_flags(std::vector<allowed_weapon_entry>& list, int bits)
{
    // Clears the bits first and then drops entries with none left. Removing bit 1 from {7, 3} and
    // {9, 1} leaves {7, 2}: weapon 7 is still allowed by its other list.
    for (allowed_weapon_entry& entry : list) {
        entry.bank_flags &= ~bits;
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                   [](const allowed_weapon_entry& entry) { return entry.bank_flags == 0; }),
        list.end());
}

int allowed_weapon_list_flags(const std::vector<allowed_weapon_entry>& list, int weapon_class)
{
    for (const allowed_weapon_entry& entry : list) {
        if (entry.weapon_class == weapon_class) {
            return entry.bank_flags;
        }
    }
    // No stored entry means no bits, so a caller can test the result with a mask without asking
    // first whether the weapon is listed.
    return 0;
}

// ---- Banks ----

void parse_default_banks(ship_info* sip, bool primary, int* bank_count, int* weapons, int* capacities)
{
    const int slots = primary ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS;
    const int count_before = bank_count != nullptr ? *bank_count : 0;

    if (accept_token(primary ? "$Default PBanks:" : "$Default SBanks:")) {
        // The number returned is how many the table listed and can exceed the slots, which is why
        // a secondary count is cut back below.
        const int listed = stuff_int_list(weapons, slots, WEAPON_LIST_TYPE);
        if (bank_count != nullptr) {
            *bank_count = listed;
            // A secondary count has no later check; the arrays hold four.
            if (!primary && listed > slots) {
                report_warning(LOCATION,
                    "Ship class '%s' lists %d default secondary banks; only the first %d are used.", sip->name,
                    listed, slots);
                *bank_count = slots;
            }
        }
    }

    // Starts from the earlier count, so an entry that touches neither list compares equal and
    // stays quiet. If it raises the banks from 2 to 3 without new capacities, 3 is compared with 2
    // and the warning appears.
    int capacity_count = count_before;
    if (accept_token(primary ? "$PBank Capacity:" : "$SBank Capacity:")) {
        capacity_count = stuff_int_list(capacities, slots, RAW_INTEGER_TYPE);
    }

    // Subsystems pass no count, so there is nothing to compare.
    if (bank_count == nullptr) {
        return;
    }
    // Primaries may go without capacities, so a count of 0 passes. Secondaries get no such
    // exception and must match exactly.
    if (primary) {
        if (capacity_count != 0 && capacity_count != *bank_count) {
            report_warning(LOCATION, "Ship class '%s' has %d primary banks, but %d primary capacities... fix this!!",
                sip->name, *bank_count, capacity_count);
        }
    } else if (capacity_count != *bank_count) {
        report_warning(LOCATION, "Ship class '%s' has %d secondary banks, but %d secondary capacities... fix this!!",
            sip->name, *bank_count, capacity_count);
    }
}

void parse_allowed_banks(ship_info* sip, bool primary, bool dogfight, bool first_time)
{
    const char* token = primary ? (dogfight ? "$Allowed Dogfight PBanks:" : "$Allowed PBanks:")
                                : (dogfight ? "$Allowed Dogfight SBanks:" : "$Allowed SBanks:");
    if (!accept_token(token)) {
        return;
    }
    // Ordinary and dogfight lists share one entry per weapon and one restriction byte per bank,
    // told apart by these bits. Reading or replacing one kind of list thus leaves the other
    // intact.
    const int bit = dogfight ? 2 : 1;
    // Both per-bank arrays hold the primary banks first and the secondary banks after them, so a
    // secondary bank's index is shifted by the number of primary slots.
    const int first_bank = primary ? 0 : MAX_SHIP_PRIMARY_BANKS;
    const int bank_slots = primary ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS;

    // Set up by whichever list comes first. The later calls for the same class must not assign
    // again, or they would wipe the restrictions already read.
    if (sip->bank_restrictions.empty()) {
        sip->bank_restrictions.assign(MAX_SHIP_WEAPONS, 0);
    }
    sip->bank_allowed_weapons.resize(MAX_SHIP_WEAPONS);

    // A later entry replaces the earlier lists of this kind unless it says "+noreplace". The
    // removal covers all banks of the kind, including those for which the new entry gives no list.
    if (!first_time && !accept_token("+noreplace")) {
        for (int bank = first_bank; bank < first_bank + bank_slots; ++bank) {
            allowed_weapon_list_remove_flags(sip->bank_allowed_weapons[bank], bit);
            sip->bank_restrictions[bank] = static_cast<ubyte>(sip->bank_restrictions[bank] & ~bit);
        }
    }

    int bank = 0;
    skip_blanks();
    // Each parenthesised list belongs to the next bank in turn, so lists cannot skip a bank.
    while (*Mp == '(') {
        if (bank >= bank_slots) {
            report_warning(LOCATION, "%s bank-specific loadout for %s exceeds permissible number of %s banks.  "
                                     "Ignoring the rest...",
                bank_kind_name(primary), sip->name, bank_kind_name(primary));
            break;
        }
        int listed_weapons[MAX_BANK_LIST_WEAPONS];
        // The reader may report more names than the array holds; without the bound the loop below
        // would run past its end.
        const int listed = std::min(stuff_int_list(listed_weapons, MAX_BANK_LIST_WEAPONS, WEAPON_LIST_TYPE),
            MAX_BANK_LIST_WEAPONS);
        for (int i = 0; i < listed; ++i) {
            if (listed_weapons[i] >= 0) {
                allowed_weapon_list_add(sip->bank_allowed_weapons[first_bank + bank], listed_weapons[i], bit);
            }
        }
        // Set even when the list gave no usable weapon: the bank then counts as restricted with
        // nothing allowed.
        sip->bank_restrictions[first_bank + bank] |= static_cast<ubyte>(bit);
        ++bank;
        skip_blanks();
    }
}

// ---- Group 7: weapons ----

void ship_parse_weapon_banks(ship_info* sip, bool first_time)
{
    if (accept_token("$Weapon Model Draw Distance:")) {
        read_float_token(&sip->weapon_model_draw_distance);
    }

    parse_allowed_banks(sip, true, false, first_time);
    parse_allowed_banks(sip, true, true, first_time);
    // The default banks have to be read before the show-models list, whose length is the bank
    // count set here. The secondary block below keeps the same order.
    parse_default_banks(sip, true, &sip->primary_bank_count, sip->default_primary_banks,
        sip->primary_bank_capacity);
    ship_read_show_models("$Show Primary Models:", sip->show_primary_models, sip->primary_bank_count,
        MAX_SHIP_PRIMARY_BANKS, sip);

    parse_allowed_banks(sip, false, false, first_time);
    parse_allowed_banks(sip, false, true, first_time);
    parse_default_banks(sip, false, &sip->secondary_bank_count, sip->default_secondary_banks,
        sip->secondary_bank_capacity);
    ship_read_show_models("$Show Secondary Models:", sip->show_secondary_models, sip->secondary_bank_count,
        MAX_SHIP_SECONDARY_BANKS, sip);

    if (accept_token("$Ship Recoil Modifier:")) {
        read_float_token(&sip->ship_recoil_modifier);
    }
}

void ship_check_weapon_banks(ship_info* sip, const char* kind)
{
    if (sip->primary_bank_count > MAX_SHIP_PRIMARY_BANKS) {
        report_error(LOCATION, "%s '%s' has too many primary banks (%d).  Maximum for ships is currently %d.\n", kind,
            sip->name, sip->primary_bank_count, MAX_SHIP_PRIMARY_BANKS);
    }

    // Rebuilt from nothing out of the per-bank lists, so the check can be repeated after a later
    // entry without leaving weapons that were removed since.
    sip->allowed_weapons.clear();
    for (const std::vector<allowed_weapon_entry>& bank : sip->bank_allowed_weapons) {
        for (const allowed_weapon_entry& entry : bank) {
            // Passes the bits on one at a time, and the add merges them again. Weapon 7 with bit 1
            // on one bank and bit 2 on another ends as the single entry {7, 3}.
            for (int bit : {1, 2}) {
                if (entry.bank_flags & bit) {
                    allowed_weapon_list_add(sip->allowed_weapons, entry.weapon_class, bit);
                }
            }
        }
    }
}

// ---- Group 9: countermeasures ----

void ship_parse_countermeasures(ship_info* sip, const char* kind, bool first_time)
{
    if (accept_token("$Countermeasure type:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        const int weapon_class = weapon_info_lookup(name);
        // A negative index has to be ruled out before Weapon_info is indexed. Both refusals leave
        // countermeasure_type as it was and do not fall back to the species.
        if (weapon_class < 0) {
            report_warning(LOCATION, "Could not find weapon type '%s' to use as countermeasure on %s '%s'", name, kind,
                sip->name);
        } else if (Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Beam]) {
            report_warning(LOCATION, "Attempt made to set a beam weapon as a countermeasure on %s '%s'", kind,
                sip->name);
        } else {
            sip->countermeasure_type = weapon_class;
        }
    } else if (first_time && sip->species >= 0 && sip->species < static_cast<int>(Species_info.size()) &&
               Species_info[sip->species].countermeasure_index >= 0) {
        // The species' countermeasure is taken on the first entry alone; on a later one it would
        // overwrite a type that the class had already been given.
        sip->countermeasure_type = Species_info[sip->species].countermeasure_index;
    }

    if (accept_token("$Countermeasures:")) {
        read_int_token(&sip->countermeasure_count);
    }
}
