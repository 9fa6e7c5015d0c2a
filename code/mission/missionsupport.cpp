// The support ship that a rearm request calls in: its parse object, where it
// arrives beside the requester, and the ships that wait for it.

#include "mission/missionships.h"

#include "mission/missionparse.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/airearm.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/random.h"
#include "network/multi.h"
#include "network/multi_repair.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstdio>
#include <cstring>

// Set by support_ship_call_in and put back to null by mission_support_ship_arrived, so a non-null
// value means a call is under way. The waiting-list functions below rely on that.
parse_object* Arriving_support_ship = nullptr;
parse_object Support_ship_parse_object;
// Ships wait by name, in the order they asked, and only the first Num_repair_waiting entries
// count. Names are looked up again on arrival, so a requester that has gone by then is skipped.
char Repair_waiting_names[MAX_REPAIR_WAITING][32];
int Num_repair_waiting = 0;

namespace {

constexpr float SUPPORT_ARRIVAL_DISTANCE = 800.0f;

// Whether a sphere of the requester's radius moving from its position to
// goal would meet a big or huge ship.
bool support_path_blocked(const object* requester, const vec3d* goal)
{
    // Finds the point of the straight path nearest to each big ship's centre and compares their
    // distance with the sum of both radii. Touching counts as blocked.
    vec3d dir;
    vm_vec_sub(&dir, goal, &requester->pos);
    const float len2 = vm_vec_dot_product(&dir, &dir);
    for (int i = 0; i < MAX_OBJECTS; i++) {
        const object* o = &Objects[i];
        if (o == requester || o->type != OBJ_SHIP || o->instance < 0 || o->instance >= MAX_SHIPS)
            continue;
        const int cls = Ships[o->instance].ship_info_index;
        if (cls < 0 || cls >= static_cast<int>(Ship_info.size()) || !ship_class_is_big_or_huge(&Ship_info[cls]))
            continue;
        vec3d to;
        vm_vec_sub(&to, &o->pos, &requester->pos);
        // The projection gives the fraction of the path, held to 0..1 so that ships behind the
        // start or past the goal are measured from its ends. A path of no length is tested at its
        // start, which also avoids a division by zero.
        float t = len2 > 0.0f ? vm_vec_dot_product(&to, &dir) / len2 : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        vec3d nearest;
        vm_vec_scale_add(&nearest, &requester->pos, &dir, t);
        const float reach = o->radius + requester->radius;
        if (vm_vec_dist(&nearest, &o->pos) <= reach)
            return true;
    }
    return false;
}

// Every machine of a network game computes the same point for the same
// requester, so there the draws come from the requester's signature.
class support_random {
public:
    explicit support_random(const object* requester)
        : m_shared((Game_mode & GM_MULTIPLAYER) != 0), m_state(static_cast<unsigned>(requester->signature))
    {
    }
    float next()
    {
        if (!m_shared)
            return rand_float01();
        // The unsigned product wraps, so the sequence is the same everywhere. Bits 8 to 31 give 24
        // bits over 2^24, a value from 0 up to but not including 1: signature 1 gives 4310654 /
        // 16777216, about 0.257.
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<float>((m_state >> 8) & 0xFFFFFF) / 16777216.0f;
    }

private:
    bool m_shared;
    unsigned m_state;
};

// Tries four points around the requester, in a fixed order, and keeps the first whose path is
// clear. In a network game both the order and the one draw per try must stay the same on every
// machine, or the points differ.
void support_arrival_point(vec3d* dest, const object* requester)
{
    // Factors along the requester's right, up and forward axes, each times
    // SUPPORT_ARRIVAL_DISTANCE. The first means 800 right, 80 up and 800 forward, about 1134 away
    // before the random scale.
    static const float candidates[4][3] = {{1, 0.1f, 1}, {1, 0.2f, -1}, {-1, -0.2f, -1}, {-1, -0.1f, 1}};
    support_random random(requester);
    auto point = [&](float r, float u, float f) {
        // Scales the whole offset by 0.9 to 1.1. A draw of 0.257 gives about 0.951, so 800 becomes
        // about 761.
        const float s = 1.0f + (random.next() - 0.5f) * 0.2f;
        *dest = requester->pos;
        vm_vec_scale_add(dest, dest, &requester->orient.rvec, s * r * SUPPORT_ARRIVAL_DISTANCE);
        vm_vec_scale_add(dest, dest, &requester->orient.uvec, s * u * SUPPORT_ARRIVAL_DISTANCE);
        vm_vec_scale_add(dest, dest, &requester->orient.fvec, s * f * SUPPORT_ARRIVAL_DISTANCE);
    };
    for (const auto& c : candidates) {
        point(c[0], c[1], c[2]);
        if (!support_path_blocked(requester, dest))
            return;
    }
    // With all four ways blocked, the point lies mostly above the requester (80 right, 800 up, 160
    // forward before scaling) and is taken without a path test.
    point(0.1f, 1.0f, 0.2f);
}

// The class the mission names, else the first support class of the
// requester's species; -1 when there is none.
int support_ship_class(const ship* requester)
{
    if (The_mission.support_ships.ship_class >= 0)
        return The_mission.support_ships.ship_class;
    const int species = Ship_info[requester->ship_info_index].species;
    for (std::size_t i = 0; i < Ship_info.size(); i++) {
        if (Ship_info[i].species == species && Ship_info[i].flags[Ship::Class_Flags::Support])
            return static_cast<int>(i);
    }
    return -1;
}

// Returns the index of the cargo name "nothing" in any letter case, adding it to the table when it
// is not there. With a full table it falls back on entry 0, whatever that names.
int support_cargo_nothing()
{
    for (int i = 0; i < Cargo_name_count; i++) {
        if (stricmp_ascii(Cargo_names[i], "nothing") == 0)
            return i;
    }
    if (Cargo_name_count >= MAX_CARGO)
        return 0;
    // The new slot may have no storage yet; it must point at its own buffer before the copy.
    if (Cargo_names[Cargo_name_count] == nullptr)
        Cargo_names[Cargo_name_count] = Cargo_names_buf[Cargo_name_count];
    std::strcpy(Cargo_names[Cargo_name_count], "Nothing");
    return Cargo_name_count++;
}

} // namespace

// Old names may stay in the array, since nothing reads past Num_repair_waiting.
void support_ships_reset()
{
    Arriving_support_ship = nullptr;
    Num_repair_waiting = 0;
}

// Starts a call or joins the one under way, since one parse object serves a single support ship at
// a time. It makes no ship itself: it fills the parse object and sets the time it is due. With no
// class to send it returns before any state has changed.
void support_ship_call_in(object* requester)
{
    Assert(requester->type == OBJ_SHIP);
    if (Arriving_support_ship != nullptr) {
        repair_wait_add(requester);
        return;
    }
    const ship* rshipp = &Ships[requester->instance];
    const int cls = support_ship_class(rshipp);
    if (cls < 0) {
        log_printf("No support ship class for %s: the rearm request is refused\n", rshipp->ship_name);
        return;
    }

    parse_object& p = Support_ship_parse_object;
    // Must come before repair_wait_add below, which asserts that a support ship is on its way.
    Arriving_support_ship = &p;
    vec3d pos;
    support_arrival_point(&pos, requester);
    The_mission.support_ships.support_ships_used++;
    p.position = pos;

    // Takes the lowest number used neither by a present ship nor by one that has left, so the name
    // stays unique for lookups: with "Support 1" gone and "Support 2" present, this one is
    // "Support 3".
    for (int n = 1;; n++) {
        std::snprintf(p.name, sizeof(p.name), "Support %d", n);
        if (ship_name_lookup(p.name) < 0 && exited_ship_index_by_name(p.name) < 0)
            break;
    }

    p.orientation = vmd_identity_matrix;
    p.ship_class = cls;
    const ship_info& sip = Ship_info[cls];

    // Empties the list before the requester is added as its first entry; clearing it later would
    // lose the request.
    Num_repair_waiting = 0;
    p.ship_max_hull_strength = sip.max_hull_strength;
    p.max_shield_strength = sip.shield_strength;
    p.shield_recharge_rate = sip.max_shield_recharge;
    p.team = rshipp->team;
    for (auto& row : p.iff_color_override)
        for (int& c : row)
            c = -1;
    p.ai_behavior = 9;
    p.ai_goals = -1;

    repair_wait_add(requester);

    p.cargo_index = static_cast<std::int8_t>(support_cargo_nothing());
    p.arrival_location = The_mission.support_ships.arrival_location;
    p.arrival_anchor = The_mission.support_ships.arrival_anchor;
    p.departure_location = The_mission.support_ships.departure_location;
    p.departure_anchor = The_mission.support_ships.departure_anchor;
    p.status_count = 0;
    p.arrival_paths = 0;
    p.departure_paths = 0;
    p.arrival_distance = 0;
    p.arrival_cue = Locked_sexp_true;
    // The cue is already true, so this delay alone holds the ship back, by 3 to 6 seconds; a draw
    // of 0.5 gives 4500 ms. It is stored as a time stamp, not as a length in seconds.
    p.arrival_delay = stamp_from_now(3000 + static_cast<int>(rand_float01() * 3000.0f));
    p.departure_cue = Locked_sexp_false;
    p.departure_delay = 0;

    p.subsys_status_count = 0;
    p.initial_velocity = 100;
    p.initial_hull = 100;
    p.initial_shields = 100;
    p.warp_in_params = -1;
    p.warp_out_params = -1;
    p.wingnum = -1;
    p.flags.reset();
    if (Player_obj != nullptr && Player_obj->flags[Object::Object_Flags::No_shields])
        p.flags.set(Mission::Parse_Object_Flags::SF_No_shields);
    p.ai_class = sip.ai_class;
    p.hotkey = -1;
    p.score = 0;
    p.assist_score_percentage = 0.0f;
    // The parse object is used again for each call and may still point at the last support ship;
    // create_or_list_parse_object takes a non-null pointer to mean that the ship is already made.
    p.ship_object = nullptr;
    p.group = -1;
    p.persona_index = -1;
    p.net_signature = multi_assign_network_signature(MULTI_SIG_SHIP);
    p.wingman_gauge_column = -1;
    p.wingman_gauge_row = -1;
    p.respawns_used = 0;
    p.alt_type = -1;
    p.callsign = -1;
    p.texture_replacements.clear();
}

// Returns 1 when the ship is on the list, whether added now or before, and 0 when the list is
// full. A repeated request is not broadcast again.
int repair_wait_add(object* requester)
{
    Assert(Arriving_support_ship != nullptr);
    if (Num_repair_waiting >= MAX_REPAIR_WAITING) {
        log_printf("Reached MAX_AI_GOALS trying to add repair request!\n");
        return 0;
    }
    const char* name = Ships[requester->instance].ship_name;
    for (int i = 0; i < Num_repair_waiting; i++) {
        if (stricmp_ascii(Repair_waiting_names[i], name) == 0)
            return 1;
    }
    // Copies at most 31 characters; strncpy writes no terminator when it cuts, so the next line
    // sets it.
    std::strncpy(Repair_waiting_names[Num_repair_waiting], name, 31);
    Repair_waiting_names[Num_repair_waiting][31] = '\0';
    Num_repair_waiting++;
    // The clients keep the same waiting list.
    multi_broadcast_repair_info(REPAIR_INFO_WARP_ADD, requester, nullptr);
    return 1;
}

// Returns 1 when the requester was waiting and is now off the list, otherwise 0. The call itself
// goes on, even if nobody is left waiting.
int repair_schedule_remove(object* requester)
{
    if (Arriving_support_ship == nullptr)
        return 0;
    Assert(requester->type == OBJ_SHIP);
    const char* name = Ships[requester->instance].ship_name;
    for (int i = 0; i < Num_repair_waiting; i++) {
        if (std::strcmp(Repair_waiting_names[i], name) != 0)
            continue;
        // Moves later names down one slot to keep the order without gaps: removing the second of
        // three puts the third in slot 1 and leaves a count of 2.
        for (int j = i + 1; j < Num_repair_waiting; j++)
            std::memcpy(Repair_waiting_names[j - 1], Repair_waiting_names[j], sizeof(Repair_waiting_names[j]));
        Num_repair_waiting--;
        multi_broadcast_repair_info(REPAIR_INFO_WARP_REMOVE, requester, nullptr);
        return 1;
    }
    return 0;
}

// Ends the call: each waiting ship that still exists gets a rearm goal for the new ship, then the
// list and the pointer are cleared so that the next request calls in another. An objnum that is no
// ship changes nothing, and the call stays open.
void mission_support_ship_arrived(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
        return;
    }
    object* support = &Objects[objnum];
    for (int i = 0; i < Num_repair_waiting; i++) {
        const int shipnum = ship_name_lookup(Repair_waiting_names[i]);
        if (shipnum >= 0) {
            ai_queue_rearm_goal(&Objects[Ships[shipnum].objnum], support);
        }
    }
    Num_repair_waiting = 0;
    Arriving_support_ship = nullptr;
    Ships[support->instance].flags.set(Ship::Ship_Flags::Support_arrived);
}

int repair_wait_listed(const object* requester)
{
    if (Arriving_support_ship == nullptr)
        return 0;
    const char* name = Ships[requester->instance].ship_name;
    for (int i = 0; i < Num_repair_waiting; i++) {
        if (std::strcmp(Repair_waiting_names[i], name) == 0)
            return 1;
    }
    return 0;
}

// Clears the old goals of every player ship that has AI data before its AI is set up anew.
void fix_up_player_ships()
{
    for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
        if (objp->type != OBJ_SHIP || !objp->flags[Object::Object_Flags::Player_ship])
            continue;
        log_printf("** fixing up player/ai stuff **\n");
        const ship& s = Ships[objp->instance];
        if (s.ai_index >= 0)
            ai_goals_clear_all(&Ai_info[s.ai_index]);
        ai_object_setup(OBJ_INDEX(objp));
    }
}
