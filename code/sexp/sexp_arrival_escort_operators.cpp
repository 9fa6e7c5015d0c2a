// Arrival, departure and support ship settings changed during play, and the
// escort priorities of damaged ships.
#include "sexp/sexp_arrival_escort_operators.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "globalincs/pstypes.h"
#include "hud/hudescort.h"
#include "mission/mission_flags.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using PF = Mission::Parse_Object_Flags;
using SF = Ship::Ship_Flags;

// Compared ignoring case by both readers of anchors, but with different results: set_travel_info
// drops the anchor to -1, while read_support_anchor leaves the stored one as it was.
constexpr const char* No_anchor_text = "<no anchor>";
// Both the size of the array in sexp_damaged_escort_priority_all and the limit of the loop that
// fills it. Arguments after the twentieth are not evaluated.
constexpr int Max_escort_priorities = 20;

// The position of the first name that matches, ignoring case, or -1. This position is the value
// stored in the location fields, so the order of the name tables gives those fields their meaning.
int location_index(const char* text, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i) {
        if (stricmp_ascii(text, names[i]) == 0) {
            return i;
        }
    }
    return -1;
}

// The fields one of the two operators writes, with the flags that say the
// ship or wing does not warp.
struct travel_settings {
    // Chooses which half of the target's fields is written. The defaults below stand for arguments
    // the list leaves out.
    bool arrival = true;
    int location = 0;
    int anchor = -1;
    int path_mask = 0;
    // Written for arrivals only; a departure has no distance argument and leaves this at 0.
    int distance = 0;
    int delay = 0;
    bool warp = true;
};

void write_ship(ship& shipp, const travel_settings& s)
{
    if (s.arrival) {
        shipp.arrival_location = s.location;
        shipp.arrival_anchor = s.anchor;
        shipp.arrival_path_mask = s.path_mask;
        shipp.arrival_distance = s.distance;
        shipp.arrival_delay = s.delay;
        // The flag says the opposite of warp and is written both ways, so a later call with warp
        // on undoes an earlier one that turned it off.
        shipp.flags.set(SF::No_arrival_warp, !s.warp);
    } else {
        shipp.departure_location = s.location;
        shipp.departure_anchor = s.anchor;
        shipp.departure_path_mask = s.path_mask;
        shipp.departure_delay = s.delay;
        shipp.flags.set(SF::No_departure_warp, !s.warp);
    }
}

void write_wing(wing& wingp, const travel_settings& s)
{
    // A wing keeps its flags as plain bits in an integer, unlike ships and parse objects, so one
    // mask is picked here and then cleared or set below. Other bits stay as they are.
    const int no_warp = s.arrival ? WF_NO_ARRIVAL_WARP : WF_NO_DEPARTURE_WARP;
    if (s.arrival) {
        wingp.arrival_location = s.location;
        wingp.arrival_anchor = s.anchor;
        wingp.arrival_paths = s.path_mask;
        wingp.arrival_distance = s.distance;
        wingp.arrival_delay = s.delay;
    } else {
        wingp.departure_location = s.location;
        wingp.departure_anchor = s.anchor;
        wingp.departure_paths = s.path_mask;
        wingp.departure_delay = s.delay;
    }
    if (s.warp) {
        wingp.flags &= ~no_warp;
    } else {
        wingp.flags |= no_warp;
    }
}

void write_parse_object(parse_object& p, const travel_settings& s)
{
    if (s.arrival) {
        p.arrival_location = s.location;
        p.arrival_anchor = s.anchor;
        p.arrival_paths = s.path_mask;
        p.arrival_distance = s.distance;
        p.arrival_delay = s.delay;
        p.flags.set(PF::SF_No_arrival_warp, !s.warp);
    } else {
        p.departure_location = s.location;
        p.departure_anchor = s.anchor;
        p.departure_paths = s.path_mask;
        p.departure_delay = s.delay;
        p.flags.set(PF::SF_No_departure_warp, !s.warp);
    }
}

// The common walk of set-arrival-info and set-departure-info.
int set_travel_info(int node, bool arrival)
{
    // The target is resolved first, but its type is looked at only in the switch at the end.
    // Whatever it turns out to be, the result is SEXP_TRUE.
    OSWPT target;
    sexp_resolve_target(&target, node);

    // The settings are gathered here and written in one go at the end. An unknown location or a
    // number that is NaN therefore leaves the target wholly unchanged.
    travel_settings s;
    s.arrival = arrival;
    int n = CDR(node);
    if (n < 0) {
        return SEXP_TRUE;
    }
    const char* location_text = CTEXT(n);
    s.location = arrival ? location_index(location_text, Arrival_location_names, MAX_ARRIVAL_NAMES)
                         : location_index(location_text, Departure_location_names, MAX_DEPARTURE_NAMES);
    if (s.location < 0) {
        report_warning(LOCATION, arrival ? "Arrival location '%s' not found.\n" : "Departure location '%s' not found.\n",
            location_text);
        return SEXP_TRUE;
    }
    n = CDR(n);

    // Without an anchor the ship or wing can only warp in or out.
    if (n < 0 || stricmp_ascii(CTEXT(n), No_anchor_text) == 0) {
        // This replaces the location just looked up: "Docking Bay" followed by "<no anchor>" ends
        // as location 0 with anchor -1.
        s.anchor = -1;
        s.location = 0;
    } else {
        s.anchor = anchor_name_index(CTEXT(n));
    }
    // Steps over the anchor only if there was one. A list that ended early keeps n negative, which
    // the code below takes as no further arguments.
    if (n >= 0) {
        n = CDR(n);
    }

    bool is_nan = false;
    bool is_nan_forever = false;
    // The readers move n past the numbers they take, so that it next stands at the warp flag. A
    // departure reads two numbers, the path mask and the delay; an arrival has the distance
    // between them.
    if (arrival) {
        sexp_eval_three_numbers(n, is_nan, is_nan_forever, s.path_mask, s.distance, s.delay);
    } else {
        sexp_eval_two_numbers(n, is_nan, is_nan_forever, s.path_mask, s.delay);
    }
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    // A list that ends before the warp flag means warping. The test of n must come first, since
    // there is then no node to evaluate.
    s.warp = n < 0 || sexp_evaluates_true(n);

    switch (target.type) {
    case OSWPT_TYPE_SHIP:
        if (target.ship_entry != nullptr && target.ship_entry->shipp != nullptr) {
            write_ship(*target.ship_entry->shipp, s);
        }
        break;
    // A wing is handled alike whether present or not. Only the wing's own record is written here,
    // not the ships in it.
    case OSWPT_TYPE_WING:
    case OSWPT_TYPE_WING_NOT_PRESENT:
        if (target.wingp != nullptr) {
            write_wing(*target.wingp, s);
        }
        break;
    case OSWPT_TYPE_PARSE_OBJECT:
        if (target.ship_entry != nullptr && target.ship_entry->p_objp != nullptr) {
            write_parse_object(*target.ship_entry->p_objp, s);
        }
        break;
    default:
        break;
    }
    return SEXP_TRUE;
}

// set-support-ship's anchor argument: "<no anchor>" makes the support ship
// warp (its anchor is kept), any other text is the anchor.
void read_support_anchor(int node, int& location, int& anchor)
{
    const char* text = CTEXT(node);
    if (stricmp_ascii(text, No_anchor_text) == 0) {
        // Overrides the location that read_support_end stored just before calling this, which is
        // why that function must store the location first and read the anchor second.
        location = 0;
    } else {
        anchor = anchor_name_index(text);
    }
}

// One end of the support ship's path: its location, then its anchor. The
// argument after them, or -1 when the list ends on the way or the location is
// unknown (which is warned about and changes nothing).
int read_support_end(int n, const char* end, const char* const* names, int count, int& location, int& anchor)
{
    const int index = location_index(CTEXT(n), names, count);
    if (index < 0) {
        report_warning(LOCATION, "Support ship %s location '%s' not found.\n", end, CTEXT(n));
        return -1;
    }
    location = index;
    n = CDR(n);
    if (n < 0) {
        return -1;
    }
    read_support_anchor(n, location, anchor);
    return CDR(n);
}

// The share of its maximum hull the ship has left. A class may give no hull
// at all ("$Hitpoints:" 0 is accepted): its ships have no share left.
float hull_fraction(const ship& shipp, const object& obj)
{
    const float total = shipp.ship_max_hull_strength;
    if (total <= 0.0f) {
        return 0.0f;
    }
    // Hull below zero counts as none left, but nothing caps the upper end. With a maximum of 1000,
    // a hull of 250 gives 0.25 and one of -30 gives 0.
    return std::max(obj.hull_strength, 0.0f) / total;
}

} // namespace

int sexp_set_arrival_info(int node)
{
    return set_travel_info(node, true);
}

int sexp_set_departure_info(int node)
{
    return set_travel_info(node, false);
}

int sexp_set_support_ship(int node)
{
    // A reference to the mission's own settings: each argument takes effect as soon as it is read.
    // If the departure location is unknown, the arrival half already read stays changed, unlike in
    // set_travel_info.
    support_ship_settings& support = The_mission.support_ships;
    int n = node;
    if (n < 0) {
        return SEXP_TRUE;
    }

    n = read_support_end(n, "arrival", Arrival_location_names, MAX_ARRIVAL_NAMES, support.arrival_location,
                         support.arrival_anchor);
    if (n < 0) {
        return SEXP_TRUE;
    }
    n = read_support_end(n, "departure", Departure_location_names, MAX_DEPARTURE_NAMES, support.departure_location,
                         support.departure_anchor);
    if (n < 0) {
        return SEXP_TRUE;
    }

    const char* class_text = CTEXT(n);
    int ship_class = ship_info_lookup(class_text);
    if (ship_class < 0) {
        if (std::strcmp(class_text, "<species support ship class>") != 0 &&
            std::strcmp(class_text, "<any support ship class>") != 0) {
            report_warning(LOCATION, "Support ship class '%s' not found.\n", class_text);
            return SEXP_TRUE;
        }
        // Either of the two general texts stores -1 in place of a class. A class found by name
        // must carry the Support flag, or the call stops here with the class and both limits
        // untouched.
        ship_class = -1;
    } else if (!Ship_info[static_cast<std::size_t>(ship_class)].flags[Ship::Class_Flags::Support]) {
        report_warning(LOCATION, "Ship %s is not a support ship!", Ship_info[static_cast<std::size_t>(ship_class)].name);
        return SEXP_TRUE;
    }
    support.ship_class = ship_class;
    n = CDR(n);

    bool is_nan = false;
    bool is_nan_forever = false;
    if (n >= 0) {
        const int limit = sexp_eval_number(n, is_nan, is_nan_forever);
        // A limit that is NaN is skipped, not fatal: the old limit stays and reading goes on with
        // the next argument.
        if (!is_nan && !is_nan_forever) {
            support.support_ship_limit = limit;
        }
        n = CDR(n);
    }
    if (n >= 0) {
        const int at_once = sexp_eval_number(n, is_nan, is_nan_forever);
        if (!is_nan && !is_nan_forever) {
            support.concurrent_support_limit = at_once;
        }
    } else {
        // Leaving out the last argument sets one ship at a time; it does not keep the previous
        // value. The mission limit above, in contrast, stays as it was when left out.
        support.concurrent_support_limit = 1;
    }
    return SEXP_TRUE;
}

int sexp_damaged_escort_priority(int node)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    int n = node;
    int priority1 = 0;
    int priority2 = 0;
    // Takes both priorities and moves n on to the first ship name, where the loop below begins.
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, priority1, priority2);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }

    // Starting at 1.0 with a strict comparison means that a ship at full hull does not take
    // priority 1, and that the first of equally damaged ships keeps it. Fractions of 0.8, 0.5 and
    // 0.5 give priority 1 to the first ship, then to the second, which puts the first back to
    // priority 2; the third gets priority 2.
    float lowest = 1.0f;
    ship* lowest_ship = nullptr;
    for (; n >= 0; n = CDR(n)) {
        object* objp = nullptr;
        ship* shipp = sexp_present_ship(n, &objp);
        if (shipp == nullptr) {
            continue;
        }
        const float fraction = hull_fraction(*shipp, *objp);
        if (fraction < lowest) {
            if (lowest_ship != nullptr) {
                lowest_ship->escort_priority = priority2;
            }
            shipp->escort_priority = priority1;
            lowest_ship = shipp;
            lowest = fraction;
        } else {
            shipp->escort_priority = priority2;
        }
        hud_escort_add_ship(shipp->objnum, true);
    }
    return SEXP_TRUE;
}

int sexp_damaged_escort_priority_all(int node)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    int priorities[Max_escort_priorities] = {};
    int count = 0;
    for (int n = node; n >= 0 && count < Max_escort_priorities; n = CDR(n)) {
        // Fresh flags for each number, gathered below, so that one bad argument anywhere in the
        // list cancels the whole call.
        bool nan_now = false;
        bool nan_forever = false;
        priorities[count++] = sexp_eval_number(n, nan_now, nan_forever);
        is_nan = is_nan || nan_now;
        is_nan_forever = is_nan_forever || nan_forever;
    }
    // A count of 0 must stop here, because the assignment at the end reads priorities[count - 1].
    if (count == 0 || is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }

    struct escorted {
        ship* shipp;
        float fraction;
    };
    std::vector<escorted> ships;
    // The list is a ring whose head holds no ship, so the walk ends on coming back to the head.
    for (ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& obj = Objects[so->objnum];
        Assertion(obj.type == OBJ_SHIP, "All objects on Ship_obj_list must be ships!");
        if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS) {
            continue;
        }
        ship& shipp = Ships[obj.instance];
        if (shipp.flags[SF::Escort]) {
            // The fraction is worked out once per ship, which gives the sort a fixed value to
            // compare. The pointer goes into the Ships array, so sorting moves these small records
            // and not the ships.
            ships.push_back({&shipp, hull_fraction(shipp, obj)});
        }
    }
    // Stable, so that equally damaged ships keep their order in the ship list.
    std::stable_sort(ships.begin(), ships.end(),
        [](const escorted& a, const escorted& b) { return a.fraction < b.fraction; });
    // With priorities 10 and 5 and ships at 0.2, 0.5 and 0.9 of their hull, the ships get 10, 5
    // and 5.
    for (std::size_t k = 0; k < ships.size(); ++k) {
        ships[k].shipp->escort_priority =
            k < static_cast<std::size_t>(count) ? priorities[k] : priorities[count - 1];
    }
    hud_escort_list_rebuild(false);
    return SEXP_TRUE;
}

void multi_sexp_add_remove_escort_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    int priority = 0;
    // The ship must be read before the priority, in the order of the record. A failed read of
    // either drops the record.
    if (!packet.get_ship(shipnum) || !packet.get_int(priority)) {
        return;
    }
    // The number comes from the network, so its range is tested before it indexes Ships. A
    // negative objnum marks a slot with no object to put on the list.
    if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
        return;
    }
    ship& shipp = Ships[shipnum];
    // Priority 0 in the record stands for removal; any other value sets the priority and adds the
    // ship.
    if (priority == 0) {
        hud_escort_remove_ship(shipp.objnum);
    } else {
        shipp.escort_priority = priority;
        hud_escort_add_ship(shipp.objnum, true);
    }
}
