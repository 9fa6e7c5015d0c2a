// Ships flagged "set-class-dynamically" take their classes from what their
// team's loadout still offers, so that the mission's ships and the players'
// choices draw from the same counts.

#include "mission/missionparse.h"
#include "mission/missionplayers.h"

#include "ship/ship.h"

#include <vector>

namespace {

using POF = Mission::Parse_Object_Flags;

// Only the first teams have loadouts; a ship of another team keeps its class.
team_loadout* dynclass_loadout_of(const parse_object& p)
{
    // The range is tested before the index is used, and callers take null to mean that there is
    // nothing to draw from.
    return p.team >= 0 && p.team < MAX_TVT_TEAMS ? &Team_loadouts[p.team] : nullptr;
}

// The class's maximum hull as a divisor: a class without one counts as 100.
float dynclass_hull_divisor(const ship_info& sip)
{
    return sip.max_hull_strength > 0.0f ? sip.max_hull_strength : 100.0f;
}

// A bank below the class's count that holds -1 gets the class's weapon; the
// banks past the count hold none. Other values stay.
void dynclass_fit_banks(int* banks, int bank_slots, int class_count, const int* class_weapons)
{
    // With 4 slots, a class count of 2 and class weapons {3, 4}, banks {-1, 7, 5, -1} become {3,
    // 7, -1, -1}. class_weapons is read only below the class count.
    for (int i = 0; i < bank_slots; ++i) {
        if (i >= class_count) {
            banks[i] = -1;
        } else if (banks[i] == -1) {
            banks[i] = class_weapons[i];
        }
    }
}

} // namespace

int loadout_entry_available(const team_loadout& t, int ship_class)
{
    // The first entry that matches and still has ships wins; an entry whose count is used up is
    // passed over, so a later duplicate of the class can serve. The result indexes both ship_list
    // and ship_available.
    for (int i = 0; i < t.ship_choice_count && i < MAX_SHIP_CLASSES_LOADOUT; ++i) {
        if (t.ship_list[i] == ship_class && t.ship_available[i] > 0) {
            return i;
        }
    }
    return -1;
}

int loadout_take_one(team_loadout& t, int entry)
{
    // The entry's count and the loadout's total drop together, which lets the second pass judge
    // the whole loadout by the total alone. An empty entry changes neither. The index itself is
    // not checked, so it must come from a search of this loadout.
    if (t.ship_available[entry] > 0) {
        --t.ship_available[entry];
        --t.loadout_total;
    }
    return t.ship_available[entry];
}

void parse_object_change_class(parse_object& p, int new_class)
{
    if (new_class < 0 || new_class >= static_cast<int>(Ship_info.size())) {
        return;
    }
    const int old_class = p.ship_class;
    const ship_info& new_sip = Ship_info[static_cast<std::size_t>(new_class)];
    p.ship_class = new_class;
    // Without a valid old class there is nothing to scale from, so the new class's strengths are
    // taken as they are and the banks stay untouched.
    if (old_class < 0 || old_class >= static_cast<int>(Ship_info.size())) {
        p.ship_max_hull_strength = new_sip.max_hull_strength;
        p.max_shield_strength = new_sip.shield_strength;
        return;
    }
    const ship_info& old_sip = Ship_info[static_cast<std::size_t>(old_class)];

    // Keeps the ship's hull in proportion to its class: 150 on a class of 100 becomes 150 / 100 *
    // 400 = 600 on a class of 400.
    p.ship_max_hull_strength =
        p.ship_max_hull_strength / dynclass_hull_divisor(old_sip) * dynclass_hull_divisor(new_sip);

    // A ship at its old class's shield strength gets the new class's value exactly, without
    // rounding. So does one where any of the three values is zero or less, which also keeps the
    // division below away from zero. Otherwise the proportion holds: 50 of 200 becomes 100 of 400.
    if (p.max_shield_strength == old_sip.shield_strength || p.max_shield_strength <= 0.0f ||
        new_sip.shield_strength <= 0.0f || old_sip.shield_strength <= 0.0f) {
        p.max_shield_strength = new_sip.shield_strength;
    } else {
        p.max_shield_strength = p.max_shield_strength / old_sip.shield_strength * new_sip.shield_strength;
    }

    // Only the first entry of the ship's block is adjusted, and only if it lies within the entries
    // in use.
    if (p.subsys_status_count > 0 && p.first_subsys_status >= 0 && p.first_subsys_status < Subsys_index) {
        subsys_status& pilot = Subsys_status[static_cast<std::size_t>(p.first_subsys_status)];
        dynclass_fit_banks(
            pilot.primary_banks, MAX_SHIP_PRIMARY_BANKS, new_sip.primary_bank_count, new_sip.default_primary_banks);
        dynclass_fit_banks(pilot.secondary_banks, MAX_SHIP_SECONDARY_BANKS, new_sip.secondary_bank_count,
            new_sip.default_secondary_banks);
    }
}

bool try_loadout_class(parse_object& p)
{
    team_loadout* loadout = dynclass_loadout_of(p);
    if (loadout == nullptr) {
        return false;
    }
    team_loadout& t = *loadout;
    // The ship's present class comes first: if the loadout has one left, it is counted as taken
    // and the class stays.
    const int own = loadout_entry_available(t, p.ship_class);
    if (own >= 0) {
        loadout_take_one(t, own);
        return true;
    }

    // The alternates are tried in list order. Optional ones the loadout cannot supply are skipped,
    // and the first one that is not optional ends the search either way.
    for (const alt_class& alternate : p.alternate_classes) {
        if (alternate.only_if_available) {
            const int entry = loadout_entry_available(t, alternate.ship_class);
            if (entry < 0) {
                continue;
            }
            loadout_take_one(t, entry);
            if (t.ship_list[entry] != p.ship_class) {
                parse_object_change_class(p, t.ship_list[entry]);
            }
            return true;
        }
        // An alternate the mission insists on: its class, whatever the
        // loadout holds.
        if (alternate.ship_class < 0) {
            // Returning false here sends the ship to the second pass, even if more alternates
            // follow.
            return false;
        }
        // Nothing is taken from the loadout on this path, so its counts stay as they were.
        if (alternate.ship_class != p.ship_class) {
            parse_object_change_class(p, alternate.ship_class);
        }
        return true;
    }
    return false;
}

void assign_dynamic_classes()
{
    // Holds addresses of list elements, so Parse_object_list must not grow or shrink until both
    // passes are done.
    std::vector<parse_object*> second_pass;
    // Every flagged ship tries its own class and alternates before any leftovers are handed out;
    // otherwise a ship without a match could use up a class that a later ship asks for.
    for (parse_object& p : Parse_object_list) {
        if (p.flags[POF::SF_Set_class_dynamically] && !try_loadout_class(p)) {
            second_pass.push_back(&p);
        }
    }
    for (parse_object* p : second_pass) {
        team_loadout* loadout = dynclass_loadout_of(*p);
        // The ship keeps its present class when its team has no loadout or the loadout is used up.
        if (loadout == nullptr || loadout->loadout_total <= 0) {
            continue;
        }
        team_loadout& t = *loadout;
        // Takes the first entry with ships left, in loadout order: counts {0, 2, 1} give entry 1
        // to the first two such ships and entry 2 to the third.
        for (int j = 0; j < t.ship_choice_count && j < MAX_SHIP_CLASSES_LOADOUT; ++j) {
            if (t.ship_available[j] > 0) {
                loadout_take_one(t, j);
                parse_object_change_class(*p, t.ship_list[j]);
                break;
            }
        }
    }
}
