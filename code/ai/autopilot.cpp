/*
 * Keeps the nav points in a fixed table and flies the player and the carried ships to the selected
 * one. autopilot_start turns the selection into an AI order and gives it to the ships and wings
 * flagged for carrying; autopilot_end works out the same order again and clears the goals that
 * match it by code and target name, so it depends on the selection still being the one flown to.
 * The start runs in a fixed order: support ships, checks, flight leader, then placing and
 * ordering. With cinematics on, ships are also moved into formation around the leader; otherwise
 * carried wings are ordered as wings.
 */
#include "ai/autopilot.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/aibay.h"

#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "math/vecmat.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "sound/audiostr.h"
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

// A slot is free exactly when its flags are 0, so an entry in use must keep at least one flag.
// Names are not checked for duplicates when added; a lookup finds the lowest slot.
NavPoint Navs[MAX_NAVPOINTS];
// Index into Navs of the selected nav point, -1 for none.
int CurrentNav = -1;
NavMessage NavMsgs[NP_NUM_MESSAGES];

bool Autopilot_engaged = false;
// Points into the object table and owns nothing; null while the autopilot is off. Formation places
// are measured from this object's position and axes.
object* Autopilot_flight_leader = nullptr;
// Stream of the last message's sound, -1 for none. It stays open after playing until the next
// message closes it.
int Autopilot_message_stream = -1;

namespace {

// Finds the lowest free slot but does not claim it: the slot counts as taken once the caller sets
// its flags.
NavPoint* free_slot()
{
    for (NavPoint& nav : Navs) {
        if (nav.flags == 0) {
            return &nav;
        }
    }
    return nullptr;
}

void copy_name(NavPoint& nav, const char* name)
{
    std::strncpy(nav.name, name, sizeof(nav.name) - 1);
    // strncpy writes no terminator when the name fills the space, so a long name is cut and ended
    // here.
    nav.name[sizeof(nav.name) - 1] = '\0';
}

} // namespace

void nav_reset()
{
    for (NavPoint& nav : Navs) {
        nav = NavPoint();
    }
    CurrentNav = -1;
    Autopilot_engaged = false;
    Autopilot_flight_leader = nullptr;
}

int nav_find(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < MAX_NAVPOINTS; ++i) {
        // The flags test keeps a name left in a free slot from matching.
        if (Navs[i].flags != 0 && stricmp_ascii(Navs[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// Adds a nav point on a waypoint path. False when the table is full or the name is null; an
// unknown path still adds the point, which then has no position.
bool nav_add_waypoint(const char* nav, const char* path, int waypoint_num, int flags)
{
    Assertion(!(flags & NP_SHIP), "!(tnav.flags & NP_SHIP)");
    NavPoint* slot = free_slot();
    if (slot == nullptr || nav == nullptr) {
        return false;
    }
    *slot = NavPoint();
    copy_name(*slot, nav);
    // The ship bit is masked out because nav_point_position and nav_order read the type bits to
    // decide which target fields hold.
    slot->flags = (flags & ~NP_SHIP) | NP_WAYPOINT;
    slot->target_path = path != nullptr ? find_matching_waypoint_list(path) : nullptr;
    // Waypoints are numbered from 1, and nav_point_position subtracts 1 to get the list index. A 0
    // is taken as the first waypoint.
    slot->waypoint_num = waypoint_num == 0 ? 1 : waypoint_num;
    return true;
}

// Adds a nav point that follows a ship. When no ship has the name the point is still added, with
// its target fields at their defaults.
bool nav_add_ship(const char* nav, const char* ship_name)
{
    NavPoint* slot = free_slot();
    if (slot == nullptr || nav == nullptr) {
        return false;
    }
    *slot = NavPoint();
    copy_name(*slot, nav);
    slot->flags = NP_SHIP;
    slot->waypoint_num = 0;
    const int shipnum = ship_name != nullptr ? ship_name_lookup(ship_name) : -1;
    if (shipnum >= 0) {
        slot->target_objnum = Ships[shipnum].objnum;
        // Object slots are reused, so the signature is stored with the index to tell later whether
        // the slot still holds the same ship.
        slot->target_signature = Objects[Ships[shipnum].objnum].signature;
    }
    return true;
}

// Works out the position afresh on each call, so a nav point on a ship moves with it. On false,
// pos is left unwritten.
bool nav_point_position(int index, vec3d* pos)
{
    if (index < 0 || index >= MAX_NAVPOINTS) {
        return false;
    }
    const NavPoint& nav = Navs[index];
    if (nav.flags & NP_SHIP) {
        if (nav.target_objnum < 0 || nav.target_objnum >= MAX_OBJECTS) {
            return false;
        }
        const object& objp = Objects[nav.target_objnum];
        // A changed signature means the ship is gone and another object has its slot; without this
        // test the nav point would jump to that object.
        if (objp.type == OBJ_NONE || objp.signature != nav.target_signature) {
            return false;
        }
        *pos = objp.pos;
        return true;
    }
    if (nav.flags & NP_WAYPOINT) {
        if (nav.target_path == nullptr) {
            return false;
        }
        const auto& points = nav.target_path->get_waypoints();
        const int at = nav.waypoint_num - 1;
        if (at < 0 || at >= static_cast<int>(points.size())) {
            return false;
        }
        *pos = *points[static_cast<std::size_t>(at)].get_pos();
        return true;
    }
    return false;
}

bool nav_is_visited_at(int index)
{
    return index >= 0 && index < MAX_NAVPOINTS && (Navs[index].flags & NP_VISITED) != 0;
}

// Distance from the player, cut to a whole number: 1234.9 gives 1234. Without a player or a
// position it is -1, which no real distance can be.
int nav_distance_at(int index)
{
    vec3d pos;
    if (Player_obj == nullptr || !nav_point_position(index, &pos)) {
        return -1;
    }
    return static_cast<int>(vm_vec_dist(&Player_obj->pos, &pos));
}

namespace {

// The order in which carried wings were placed beside the flight leader.
std::map<int, int> Autopilot_wing_order;

// Closer to the nav point than this, the autopilot will not engage.
constexpr float Autopilot_min_distance = 1000.0f;
// Sideways gap between neighbouring wings beside the flight leader; large_ship_offset uses it too,
// to clear those wings.
constexpr float Autopilot_wing_spacing = 166.0f;

bool nav_usable(const NavPoint& nav)
{
    return (nav.flags & NP_VALIDTYPE) && !(nav.flags & (NP_HIDDEN | NP_RESTRICTED));
}

// Shared by the set and clear functions; false when no nav point has the name.
bool nav_change_flags(const char* name, int flags, bool set)
{
    Assertion(!(flags & NP_VALIDTYPE), "!(flag & NP_VALIDTYPE)");
    const int index = nav_find(name);
    if (index < 0) {
        return false;
    }
    // The type bits are kept out of reach: clearing them could bring the flags to 0 and free the
    // slot, and setting one could give a point two types.
    flags &= ~NP_VALIDTYPE;
    if (set) {
        Navs[index].flags |= flags;
    } else {
        Navs[index].flags &= ~flags;
    }
    return true;
}

// A ship slot can be unused, or its object may no longer be a ship, so loops over Ships test this
// before they touch the object.
bool ship_is_present(int shipnum)
{
    return Ships[shipnum].objnum >= 0 && Objects[Ships[shipnum].objnum].type == OBJ_SHIP;
}

// A ship is carried by its own flag or through its wing's flag; either is enough.
bool ship_is_carried(const ship& shipp)
{
    return shipp.flags[Ship::Ship_Flags::Nav_carry_status] ||
           (shipp.wingnum >= 0 && (Wings[shipp.wingnum].flags & WF_NAV_CARRY));
}

bool cinematics_on()
{
    return The_mission.flags[Mission::Spec_Flags::Use_autopilot_cinematics];
}

// A support ship of the player's team that is present and neither dying nor
// departing.
bool ship_is_active_support(int shipnum)
{
    const ship& shipp = Ships[shipnum];
    if (!ship_is_present(shipnum) || Player_ship == nullptr || shipp.team != Player_ship->team) {
        return false;
    }
    if (Objects[shipp.objnum].flags[Object::Object_Flags::Should_be_dead]) {
        return false;
    }
    if (!Ship_info[shipp.ship_info_index].flags[Ship::Class_Flags::Support]) {
        return false;
    }
    return !shipp.flags[Ship::Ship_Flags::Dying] && !shipp.flags[Ship::Ship_Flags::Depart_warp] &&
           !shipp.flags[Ship::Ship_Flags::Depart_dockbay];
}

bool support_ship_present()
{
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (ship_is_active_support(i)) {
            return true;
        }
    }
    return false;
}

// Null when the ship has no valid AI slot; callers skip such ships.
ai_info* ship_ai(int shipnum)
{
    const int index = Ships[shipnum].ai_index;
    return index >= 0 && index < MAX_AI_INFO ? &Ai_info[index] : nullptr;
}

// The order that flies to the selected nav point, with its target's name.
bool nav_order(int* goal_code, const char** target)
{
    // Unlike nav_point_position, which takes an object of whatever type, the ship case here needs
    // the target to be a ship still, as the order goes by ship name. The name returned belongs to
    // the path or ship and is not a copy.
    if (CurrentNav < 0 || CurrentNav >= MAX_NAVPOINTS) {
        return false;
    }
    const NavPoint& nav = Navs[CurrentNav];
    if (nav.flags & NP_WAYPOINT) {
        if (nav.target_path == nullptr) {
            return false;
        }
        *goal_code = AI_GOAL_WAYPOINTS_ONCE;
        *target = nav.target_path->get_name();
        return true;
    }
    if (nav.flags & NP_SHIP) {
        if (nav.target_objnum < 0 || nav.target_objnum >= MAX_OBJECTS ||
            Objects[nav.target_objnum].signature != nav.target_signature ||
            Objects[nav.target_objnum].type != OBJ_SHIP) {
            return false;
        }
        *goal_code = AI_GOAL_FLY_TO_SHIP;
        *target = Ships[Objects[nav.target_objnum].instance].ship_name;
        return true;
    }
    return false;
}

void face_nav_point(object* objp, const vec3d* nav_pos)
{
    vec3d direction;
    vm_vec_sub(&direction, nav_pos, &objp->pos);
    // At the nav point itself there is no direction to normalize, so the ship keeps its
    // orientation.
    if (vm_vec_mag(&direction) <= 0.0f) {
        return;
    }
    vm_vec_normalize(&direction);
    vm_vector_2_matrix(&objp->orient, &direction);
}

// Empties the goals with this code and target name. Running it twice on a wing does no harm, since
// an emptied goal no longer matches; autopilot_end relies on this, as it calls it once per carried
// ship of the wing.
void empty_wing_goals(wing& wingp, int goal_code, const char* target)
{
    for (ai_goal& goal : wingp.ai_goals) {
        if (goal.goal_code == goal_code && goal.target_name != nullptr && target != nullptr &&
            stricmp_ascii(goal.target_name, target) == 0) {
            goal.goal_code = AI_GOAL_NONE;
            goal.signature = -1;
            goal.priority = -1;
            goal.flags.reset();
        }
    }
}

// The values index the three-element radius and counter arrays, so they must stay 0 to 2.
enum LargeGroup { Group_capital, Group_corvette, Group_other };

} // namespace

// Closes the gap by moving later nav points down one slot, so their indexes change: after deleting
// 2, the point that was 3 is found at 2.
bool nav_delete(int index)
{
    if (index < 0 || index >= MAX_NAVPOINTS) {
        return false;
    }
    for (int i = index; i < MAX_NAVPOINTS - 1; ++i) {
        Navs[i] = Navs[i + 1];
    }
    NavPoint& last = Navs[MAX_NAVPOINTS - 1];
    last = NavPoint();
    last.waypoint_num = -1;
    // A selection left on a freed slot would name no nav point at all.
    if (CurrentNav >= 0 && Navs[CurrentNav].flags == 0) {
        CurrentNav = -1;
    }
    return true;
}

bool nav_delete_by_name(const char* name)
{
    // An unknown name gives -1, which nav_delete refuses.
    return nav_delete(nav_find(name));
}

bool nav_set_flag(const char* name, int flags)
{
    return nav_change_flags(name, flags, true);
}

bool nav_clear_flag(const char* name, int flags)
{
    return nav_change_flags(name, flags, false);
}

int nav_get_flags(const char* name)
{
    const int index = nav_find(name);
    // 0 can only mean an unknown name, since a nav point in use has some flag set.
    return index < 0 ? 0 : Navs[index].flags;
}

bool nav_hide(const char* name)
{
    return nav_set_flag(name, NP_HIDDEN);
}

bool nav_unhide(const char* name)
{
    return nav_clear_flag(name, NP_HIDDEN);
}

bool nav_restrict(const char* name)
{
    return nav_set_flag(name, NP_RESTRICTED);
}

bool nav_unrestrict(const char* name)
{
    return nav_clear_flag(name, NP_RESTRICTED);
}

bool nav_set_visited(const char* name)
{
    return nav_set_flag(name, NP_VISITED);
}

bool nav_unset_visited(const char* name)
{
    return nav_clear_flag(name, NP_VISITED);
}

bool nav_is_visited(const char* name)
{
    return nav_is_visited_at(nav_find(name));
}

int nav_distance(const char* name)
{
    return nav_distance_at(nav_find(name));
}

bool nav_select(const char* name)
{
    const int index = nav_find(name);
    // Hidden and restricted nav points cannot be selected, here or by nav_select_next.
    if (index < 0 || !nav_usable(Navs[index])) {
        return false;
    }
    CurrentNav = index;
    return true;
}

void nav_deselect()
{
    CurrentNav = -1;
}

// Moves to the next usable nav point, wrapping at the end of the table. False leaves the selection
// as it was.
bool nav_select_next()
{
    // Changing the selection in flight would leave autopilot_end looking for a different order
    // from the one the ships were given.
    if (Autopilot_engaged) {
        return false;
    }
    if (CurrentNav < 0 || CurrentNav >= MAX_NAVPOINTS) {
        for (int i = 0; i < MAX_NAVPOINTS; ++i) {
            if (nav_usable(Navs[i])) {
                CurrentNav = i;
                return true;
            }
        }
        return false;
    }
    // Starts one past the current slot and stops before coming back to it. If the table had 8
    // slots and 6 were selected, it would try 7, 0, 1 and so on up to 5.
    for (int step = 1; step < MAX_NAVPOINTS; ++step) {
        const int i = (CurrentNav + step) % MAX_NAVPOINTS;
        if (nav_usable(Navs[i])) {
            CurrentNav = i;
            return true;
        }
    }
    return false;
}

// Tests the distance from pos, which need not be where the player is; the glide test is on the
// player's own ship.
bool autopilot_can_engage_at(const vec3d* pos)
{
    if (CurrentNav < 0 || Player_obj == nullptr || pos == nullptr) {
        return false;
    }
    if (Player_obj->phys_info.flags & (Physics::Gliding | Physics::Force_glide)) {
        return false;
    }
    vec3d nav_pos;
    // A nav point without a position (its path or ship gone) cannot be flown to.
    if (!nav_point_position(CurrentNav, &nav_pos)) {
        return false;
    }
    // At exactly 1000 the autopilot may still engage; at 999 it may not.
    if (vm_vec_dist(pos, &nav_pos) < Autopilot_min_distance) {
        return false;
    }
    return !support_ship_present();
}

// Looks up the path named by the goal and stores it in the goal; without a name the stored path is
// null.
void ai_goal_resolve_waypoint_list(ai_goal* goal)
{
    Assertion(goal->target_name != nullptr, "name != NULL");
    goal->wp_list = goal->target_name != nullptr ? find_matching_waypoint_list(goal->target_name) : nullptr;
}

namespace {

// Support ships: one at work blocks the start; idle ones are sent home.
// False when the start is blocked.
bool autopilot_dismiss_support_ships()
{
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (!ship_is_active_support(i)) {
            continue;
        }
        ai_info* aip = ship_ai(i);
        if (aip == nullptr) {
            continue;
        }
        for (const ai_goal& goal : aip->goals) {
            // A rearm goal in one of the slots counts as being at work, whatever its place in the
            // list.
            if (goal.goal_code == AI_GOAL_REARM_SHIP) {
                autopilot_send_message_id(NP_MSG_FAIL_SUPPORT_WORKING);
                return false;
            }
        }
        ai_goal_order_ship(AIG_TYPE_PLAYER_SHIP, AI_GOAL_WARP, -1, nullptr, aip);
    }
    return true;
}

// The flight leader is the first working ship of the player's wing, or the
// player's ship itself.
void autopilot_engage()
{
    Autopilot_engaged = true;
    // The player's ship is the fallback, so the leader is set even when the player has no wing or
    // the wing has no working ship.
    Autopilot_flight_leader = Player_obj;
    if (Player_ship->wingnum >= 0) {
        const int leader = ai_wing_first_working_ship(Player_ship->wingnum);
        if (leader >= 0 && Ships[leader].objnum >= 0) {
            Autopilot_flight_leader = &Objects[Ships[leader].objnum];
        }
    }
    Player_ship_ai_controlled = 1;
    // Wings are numbered by the size of this map, so places left from an earlier flight would push
    // the new ones outward.
    Autopilot_wing_order.clear();
}

// The slowest carried ship's top speed, for every carried ship to keep to.
float autopilot_speed_cap(bool cinematics)
{
    // A start value above real ship speeds; it stays as the cap when no ship is carried.
    float speed_cap = 1000000.0f;
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (ship_is_present(i) && ship_is_carried(Ships[i])) {
            speed_cap = std::min(speed_cap, vm_vec_mag(&Ship_info[Ships[i].ship_info_index].max_velocity));
        }
    }
    if (cinematics) {
        // Carried top speeds of 70 and 50 give a cap of 50, or 45 in the cinematic.
        speed_cap *= 0.9f;
    }
    if (speed_cap < 1.0f) {
        report_warning(LOCATION,
            "Ship speed cap is way too small (%f)!\nThis is normally caused by a ship that has nav-carry-status set, "
            "but cannot move itself (like a Cargo container).\nSpeed cap has been set to 1.0 m/s.",
            static_cast<double>(speed_cap));
        // The cap is later cut to a whole number, so a value below 1 would become 0 and the ships
        // would not move.
        speed_cap = 1.0f;
    }
    return speed_cap;
}

// The large ships that the cinematic places in formation, by group, with
// each group's largest radius.
struct large_ship_list {
    std::vector<std::pair<int, LargeGroup>> ships;
    float radius[3] = {0.0f, 0.0f, 0.0f};
};

void autopilot_list_large_ship(large_ship_list* large, int shipnum)
{
    using SCF = Ship::Class_Flags;
    const ship_info& sip = Ship_info[Ships[shipnum].ship_info_index];
    if (!(sip.flags[SCF::Cruiser] || sip.flags[SCF::Freighter] || sip.flags[SCF::Transport] ||
            sip.flags[SCF::Corvette] || sip.flags[SCF::Capital] || sip.flags[SCF::Supercap] ||
            sip.flags[SCF::Gas_miner] || sip.flags[SCF::Awacs])) {
        return;
    }
    // The capital test comes first, so a class flagged both capital and corvette is placed as a
    // capital ship.
    const LargeGroup group = (sip.flags[SCF::Capital] || sip.flags[SCF::Supercap]) ? Group_capital
                             : sip.flags[SCF::Corvette]                             ? Group_corvette
                                                                                    : Group_other;
    large->ships.emplace_back(shipnum, group);
    // The largest radius in the group sets the spacing for the whole group, so ships of mixed
    // sizes still get room.
    large->radius[group] = std::max(large->radius[group], Objects[Ships[shipnum].objnum].radius);
}

// In the cinematic a carried wing's leader lines up beside the flight
// leader, alternately left and right, and its members take formation on it.
void autopilot_place_wing_member(int shipnum)
{
    ship& shipp = Ships[shipnum];
    object& objp = Objects[shipp.objnum];
    if (shipp.wingnum < 0 || !(Wings[shipp.wingnum].flags & WF_NAV_CARRY) || &objp == Autopilot_flight_leader) {
        return;
    }
    const int wing_leader = ai_wing_first_working_ship(shipp.wingnum);
    const object* leader_obj = Autopilot_flight_leader;
    if (wing_leader == shipnum) {
        // The first wing gets n = 1 and goes 166 to the left, the second 166 to the right, the
        // third 332 to the left and the fourth 332 to the right.
        const int n = static_cast<int>(Autopilot_wing_order.size()) + 1;
        float offset = static_cast<float>((n - 1) / 2 + 1) * Autopilot_wing_spacing;
        if (n % 2 == 1) {
            offset = -offset;
        }
        vm_vec_scale_add(&objp.pos, &leader_obj->pos, &leader_obj->orient.rvec, offset);
        ai_goals_clear_wing(&Wings[shipp.wingnum]);
        // Recording the wing raises the count, which moves the next wing to its own place and the
        // other large ships further out.
        Autopilot_wing_order[shipp.wingnum] = n;
    } else if (wing_leader >= 0 && Ships[wing_leader].objnum >= 0) {
        ai_wing_position(&objp.pos, &Objects[Ships[wing_leader].objnum], shipp.wingnum,
            ai_wing_member_index(shipnum, shipp.wingnum), false, false);
    }
}

// Every carried ship: listed when large, faced and placed in the cinematic,
// its goals replaced by the speed cap and, unless its wing is ordered as a
// whole, the nav order.
void autopilot_order_carried_ships(bool cinematics, const vec3d& nav_pos, float speed_cap, int goal_code,
    const char* target, large_ship_list* large)
{
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (!ship_is_present(i) || !ship_is_carried(Ships[i])) {
            continue;
        }
        ship& shipp = Ships[i];
        autopilot_list_large_ship(large, i);
        if (cinematics) {
            face_nav_point(&Objects[shipp.objnum], &nav_pos);
            autopilot_place_wing_member(i);
        }
        ai_info* aip = ship_ai(i);
        if (aip != nullptr) {
            // Must come before the new order, which it would otherwise wipe out.
            ai_goals_clear_all(aip);
            aip->waypoint_speed_cap = static_cast<int>(speed_cap);
            if (shipp.wingnum < 0 || cinematics) {
                ai_goal_order_ship(AIG_TYPE_PLAYER_SHIP, goal_code, -1, target, aip);
            }
        }
    }
}

void resolve_waypoint_goals(ai_goal* goals, int count)
{
    for (int g = 0; g < count; ++g) {
        if (goals[g].goal_code == AI_GOAL_WAYPOINTS_ONCE) {
            ai_goal_resolve_waypoint_list(&goals[g]);
        }
    }
}

// Without the cinematic, carried wings are ordered as wings.
void autopilot_order_carried_wings(int goal_code, const char* target)
{
    for (int w = 0; w < Num_wings; ++w) {
        if (!(Wings[w].flags & WF_NAV_CARRY)) {
            continue;
        }
        ai_goals_clear_wing(&Wings[w]);
        ai_goal_order_wing(goal_code, -1, target, w);
        // Covers the goals held by the wing itself; those held by its ships are resolved by
        // autopilot_resolve_carried_waypoints.
        resolve_waypoint_goals(Wings[w].ai_goals, MAX_AI_GOALS);
    }
}

// Runs after the ships and wings have been ordered, so it finds waypoint goals that either step
// left on a ship.
void autopilot_resolve_carried_waypoints()
{
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (!ship_is_present(i) || !ship_is_carried(Ships[i])) {
            continue;
        }
        if (ai_info* aip = ship_ai(i)) {
            resolve_waypoint_goals(aip->goals, MAX_AI_GOALS);
        }
    }
}

// The offset of the i-th large ship of a group from the flight leader:
// capital ships below it, corvettes above, the others around it beyond the
// wings placed beside it.
vec3d large_ship_offset(LargeGroup group, int i, const float radius[3], const object* leader)
{
    const vec3d& R = leader->orient.rvec;
    const vec3d& U = leader->orient.uvec;
    const vec3d& F = leader->orient.fvec;
    const float r_cap = radius[Group_capital];
    const float r_cor = radius[Group_corvette];
    const float r_oth = radius[Group_other];
    // Each set of three ships lies one step further out: i = 0 to 2 gives k = 1, i = 3 to 5 gives
    // k = 2.
    const float k = static_cast<float>(i / 3 + 1);
    vec3d offset = vmd_zero_vector;
    switch (group) {
    case Group_capital:
        // With a largest radius of 400, the first capital ship is 600 below the leader, the second
        // 400 below and 400 right, the third 400 below and 400 left, and the fourth 1200 straight
        // below.
        if (i % 3 == 1) {
            vm_vec_add_scaled(&offset, &U, -k * r_cap);
            vm_vec_add_scaled(&offset, &R, k * r_cap);
        } else if (i % 3 == 2) {
            vm_vec_add_scaled(&offset, &U, -k * r_cap);
            vm_vec_add_scaled(&offset, &R, -k * r_cap);
        } else {
            vm_vec_add_scaled(&offset, &U, -1.5f * k * r_cap);
        }
        break;
    case Group_corvette:
        // The same pattern turned upward, raised by r_oth to clear the ships around the leader.
        // With r_cor = 200 and r_oth = 100 the first is 400 above, the second 300 above and 200
        // right.
        if (i % 3 == 1) {
            vm_vec_add_scaled(&offset, &U, k * r_cor + r_oth);
            vm_vec_add_scaled(&offset, &R, k * r_cor);
        } else if (i % 3 == 2) {
            vm_vec_add_scaled(&offset, &U, k * r_cor + r_oth);
            vm_vec_add_scaled(&offset, &R, -k * r_cor);
        } else {
            vm_vec_add_scaled(&offset, &U, 1.5f * k * r_cor + r_oth);
        }
        break;
    case Group_other: {
        vec3d d = vmd_zero_vector;
        // Even places lie to the right and odd ones to the left: first straight out to each side,
        // then ahead right, ahead left, behind right and behind left.
        switch (i % 6) {
        case 0:
            vm_vec_add_scaled(&d, &R, 1.5f);
            break;
        case 1:
            vm_vec_add_scaled(&d, &R, -1.5f);
            break;
        case 2:
            vm_vec_add(&d, &R, &F);
            break;
        case 3:
            vm_vec_sub(&d, &F, &R);
            break;
        case 4:
            vm_vec_sub(&d, &R, &F);
            break;
        default:
            vm_vec_add(&d, &R, &F);
            vm_vec_scale(&d, -1.0f);
            break;
        }
        const float wings_placed = static_cast<float>(Autopilot_wing_order.size());
        vm_vec_add_scaled(&offset, &d, 2.0f * k * r_oth);
        // Pushes the ship out on the side it is already on, past the placed wings. With r_oth =
        // 100 and two wings, the first ship is 300 + 332 = 632 to the right and the second 632 to
        // the left.
        vm_vec_add_scaled(&offset, &R, (i % 2 == 0 ? 1.0f : -1.0f) * wings_placed * Autopilot_wing_spacing);
        break;
    }
    }
    return offset;
}

void autopilot_place_large_ships(const large_ship_list& large)
{
    const object* leader = Autopilot_flight_leader;
    int counter[3] = {0, 0, 0};
    for (const auto& entry : large.ships) {
        object& objp = Objects[Ships[entry.first].objnum];
        // Each group counts its own ships, so the place depends on the order within the group and
        // not in the whole list.
        const vec3d offset = large_ship_offset(entry.second, counter[entry.second]++, large.radius, leader);
        vm_vec_add(&objp.pos, &leader->pos, &offset);
    }
}

} // namespace

// Returns false without engaging when a check fails, though idle support ships may already have
// been told to leave.
bool autopilot_start()
{
    if (Player_obj == nullptr || Player_ship == nullptr) {
        return false;
    }
    if (!autopilot_dismiss_support_ships()) {
        return false;
    }
    // This check also refuses while a support ship is present and not yet departing, so one just
    // sent home can hold up the start until a later call.
    if (!autopilot_can_engage_at(&Player_obj->pos)) {
        return false;
    }
    int goal_code = AI_GOAL_NONE;
    const char* target = nullptr;
    // Done before anything is engaged, so a nav point that has a position but cannot be ordered,
    // such as one whose object is no longer a ship, leaves the autopilot off.
    if (!nav_order(&goal_code, &target)) {
        return false;
    }
    vec3d nav_pos;
    // The result needs no test: autopilot_can_engage_at has just found a position for the same nav
    // point.
    nav_point_position(CurrentNav, &nav_pos);

    autopilot_engage();
    const bool cinematics = cinematics_on();
    if (cinematics) {
        // Wings are lined up along the leader's right axis, so when the player leads, the ship
        // must be turned before they are placed.
        face_nav_point(Player_obj, &nav_pos);
    }
    // Needs its own pass over the ships, because the slowest must be known before the first one is
    // given the cap.
    const float speed_cap = autopilot_speed_cap(cinematics);

    large_ship_list large;
    autopilot_order_carried_ships(cinematics, nav_pos, speed_cap, goal_code, target, &large);
    if (!cinematics) {
        autopilot_order_carried_wings(goal_code, target);
    }
    autopilot_resolve_carried_waypoints();
    if (cinematics && !large.ships.empty()) {
        // Comes last because the places depend on the final radius of each group and the final
        // number of wings beside the leader.
        autopilot_place_large_ships(large);
    }
    return true;
}

void autopilot_end()
{
    Autopilot_engaged = false;
    Autopilot_flight_leader = nullptr;
    Player_ship_ai_controlled = 0;

    // Without a selection (a mission may remove it while engaged) there is no
    // nav order to take back, but the carried ships still get their normal
    // behaviour.
    int goal_code = AI_GOAL_NONE;
    const char* target = nullptr;
    const bool have_order = nav_order(&goal_code, &target);
    const auto matches = [&](const ai_goal& goal) {
        // have_order is tested first, since without an order the target is null and must not reach
        // the name comparison.
        return have_order && goal.goal_code == goal_code && goal.target_name != nullptr &&
               stricmp_ascii(goal.target_name, target) == 0;
    };

    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (!ship_is_present(i) || !ship_is_carried(Ships[i])) {
            continue;
        }
        if (ai_info* aip = ship_ai(i)) {
            aip->mode = AIM_NONE;
            // Takes off the cap set at the start; -1 stands for no cap.
            aip->waypoint_speed_cap = -1;
            for (int slot = 0; slot < MAX_AI_GOALS; ++slot) {
                if (matches(aip->goals[slot])) {
                    ai_goal_clear_slot(aip, slot);
                }
            }
        }
        if (have_order && Ships[i].wingnum >= 0) {
            empty_wing_goals(Wings[Ships[i].wingnum], goal_code, target);
        }
    }
    // Reaches carried wings with no ship present, which the loop over ships passes by.
    if (have_order && !cinematics_on()) {
        for (int w = 0; w < Num_wings; ++w) {
            if (Wings[w].flags & WF_NAV_CARRY) {
                empty_wing_goals(Wings[w], goal_code, target);
            }
        }
    }
}

// Shows the text and plays the sound; either may be null, empty or "none" in upper or lower case
// to leave it out. A new message cuts off the sound of the one before, even when it has no sound
// itself.
void autopilot_send_message(const char* text, const char* sound_file)
{
    if (Autopilot_message_stream != -1) {
        Assertion(Autopilot_message_stream >= 0 && Autopilot_message_stream < MAX_AUDIO_STREAMS,
            "Autopilot_message_stream >= 0 && Autopilot_message_stream < MAX_AUDIO_STREAMS");
        if (audiostream_is_inited()) {
            audio_stream_close(Autopilot_message_stream);
        }
        // The handle is dropped even when the audio system is down and the stream could not be
        // closed, so it is not used again.
        Autopilot_message_stream = -1;
    }
    const bool has_text = text != nullptr && text[0] != '\0' && stricmp_ascii(text, "none") != 0;
    if (has_text) {
        message_add_autopilot(text);
    }
    if (sound_file != nullptr && sound_file[0] != '\0' && stricmp_ascii(sound_file, "none") != 0) {
        Autopilot_message_stream = audio_stream_open(sound_file, ASF_MENUMUSIC);
        // A sound that fails to open is skipped and the text is still queued.
        if (Autopilot_message_stream >= 0) {
            audio_stream_play(Autopilot_message_stream, aav_music_volume * Music_volume, false);
        }
    }
    if (has_text) {
        training_message_enqueue("autopilot builtin message", 1, 5);
    }
}

// Sends one of the built-in messages by its index in NavMsgs; an index out of range is ignored.
void autopilot_send_message_id(int msg)
{
    if (msg < 0 || msg >= NP_NUM_MESSAGES) {
        return;
    }
    autopilot_send_message(NavMsgs[msg].message, NavMsgs[msg].filename);
}
