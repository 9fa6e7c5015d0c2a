// Operators on where ships and other objects are and what they hold. The
// queries never change the game; the setters leave targets of an unsuitable
// kind alone. A ship still to arrive is not a number yet, a ship gone never is.
#include "sexp/sexp_object_operators.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "parse/string_utils.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "ai/aiturn.h"
#include "hud/hudtarget.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_obj.h"
#include "network/multi_sexp.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

// The model renderer's box distance (its header clashes with the ship's).
float model_box_to_box_distance(vec3d* out_point1, vec3d* out_point2, int model1, const matrix* orient1,
    const vec3d* pos1, int model2, const matrix* orient2, const vec3d* pos2);

namespace {

// This is 180 divided by pi. sexp_get_object_angle multiplies by it because the inverse
// trigonometric functions answer in radians.
constexpr float RADIANS_TO_DEGREES = 57.295776f;

// A value truncated toward zero; values no int holds give the nearest end.
int truncated(float value)
{
    // The NaN test comes first because every ordered comparison with NaN is false, so it would
    // slip past both range tests into the cast, whose result is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // The bound is the largest float below 2 to the 31st, since floats of that size lie 128 apart.
    // Casting anything larger to int is undefined, so the result is pinned to INT_MAX from here
    // on.
    if (value >= 2147483520.0f) {
        return INT_MAX;
    }
    // Minus 2 to the 31st is exact as a float and equals INT_MIN, so this end needs no margin.
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    // The cast drops the fraction toward zero: 7.9 gives 7 and -3.7 gives -3, so distances and
    // speeds are never rounded up in size.
    return static_cast<int>(value);
}

// Returns null for an index outside the class table. Callers test the pointer instead of repeating
// the range check.
const ship_info* class_of_index(int index)
{
    return index >= 0 && index < ship_info_size() ? &Ship_info[static_cast<std::size_t>(index)] : nullptr;
}

// Returns null unless the object is a ship with a valid instance, so callers can pass waypoints
// and other kinds of object and use the null as the kind test.
ship* ship_of(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 ? &Ships[objp->instance] : nullptr;
}

// The objects of a wing's present ships.
std::vector<object*> wing_objects(const wing* wingp)
{
    std::vector<object*> objects;
    if (wingp == nullptr) {
        return objects;
    }
    // Both limits apply: current_count says how many entries are in use, and MAX_SHIPS_PER_WING
    // keeps the index inside the array.
    for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
        const int shipnum = wingp->ship_index[i];
        if (shipnum >= 0 && Ships[shipnum].objnum >= 0) {
            objects.push_back(&Objects[Ships[shipnum].objnum]);
        }
    }
    return objects;
}

// The ship objects of the team, in the order of the ship object list.
std::vector<object*> team_objects(int team)
{
    std::vector<object*> objects;
    // The list is circular and Ship_object_list is its head, not a ship. The walk therefore ends
    // on coming back to the head; the null test covers a list that has not been linked.
    for (ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0) {
            continue;
        }
        object* objp = &Objects[so->objnum];
        const ship* shipp = ship_of(objp);
        if (shipp != nullptr && shipp->team == team) {
            objects.push_back(objp);
        }
    }
    return objects;
}

// The parse objects of a wing not yet present; first the one leading it.
std::vector<parse_object*> wing_parse_objects(const wing* wingp, parse_object** first)
{
    // The result holds every parse object of the wing, its leader included. The leader also goes
    // out through first, which stays null when no member has position 0 or when the wing is null.
    std::vector<parse_object*> result;
    *first = nullptr;
    if (wingp == nullptr) {
        return result;
    }
    // The wing's number is its place in the Wings array, so wingp must point into that array and
    // not at a copy.
    const int wingnum = static_cast<int>(wingp - Wings);
    for (parse_object& p : Parse_object_list) {
        if (p.wingnum != wingnum) {
            continue;
        }
        result.push_back(&p);
        // Position 0 marks the leader. If several entries carry it, the first in the list is kept.
        if (p.pos_in_wing == 0 && *first == nullptr) {
            *first = &p;
        }
    }
    return result;
}

// After a ship object was moved or turned: the other players learn where
// a player's ship now is.
void player_ship_update(object* objp)
{
    // The push is made only in multiplayer, only for objects flagged as player ships, and not for
    // this machine's own player object. Callers must have written the new position or orientation
    // before they call.
    if ((Game_mode & GM_MULTIPLAYER) && objp->flags[Object::Object_Flags::Player_ship] && objp != Player_obj) {
        multi_oo_push_player_ship(objp);
    }
}

// The setters ask this after a move, because only an object that takes part in collisions makes it
// necessary to delay the collision pairs.
bool collides(const object* objp)
{
    return objp->flags[Object::Object_Flags::Collides];
}

// Evaluates an optional yes-or-no argument. A missing node counts as false, and so does any result
// other than the two true values, the not-a-number results included.
bool truth(int node)
{
    if (node < 0) {
        return false;
    }
    const int value = eval_sexp(node);
    return value == SEXP_TRUE || value == SEXP_KNOWN_TRUE;
}

// Replaces one component of the velocity and keeps the other two. With local set, the axis belongs
// to the object's own frame, so axis 2 is its forward speed. The operator and its client replay
// both go through here, so that they compute the same velocity.
void set_speed_component(object* objp, int speed, int axis, bool local)
{
    Assertion(axis >= 0 && axis <= 2, "axis >= 0 && axis <= 2");
    // The test repeats the Assertion so that a bad axis does not index the vector even where the
    // Assertion does not stop the run.
    if (axis < 0 || axis > 2) {
        return;
    }
    vec3d& vel = objp->phys_info.vel;
    if (!local) {
        vel.a1d[axis] = static_cast<float>(speed);
        return;
    }
    // The velocity is turned into the object's frame, changed there and turned back. With axis 2
    // and speed 50, a ship drifting sideways at 10 keeps that drift and flies forward at 50,
    // whichever way it points in the world.
    vec3d in_frame;
    vm_vec_rotate_by(&in_frame, &vel, &objp->orient);
    in_frame.a1d[axis] = static_cast<float>(speed);
    vm_vec_rotate_transposed(&vel, &in_frame, &objp->orient);
}

// Turns the object's forward vector to the location at once; false (with the
// warning) when it is already there.
bool face_now(matrix* orient, const vec3d* pos, const vec3d* location)
{
    vec3d dir;
    vm_vec_sub(&dir, location, pos);
    // A zero vector has no direction and cannot be normalised, so the orientation is left as it
    // was when both points coincide.
    if (std::fabs(dir.x) < 1e-16f && std::fabs(dir.y) < 1e-16f && std::fabs(dir.z) < 1e-16f) {
        report_warning(LOCATION, "error in sexp setting ship orientation: can't point to self; quitting...\n");
        return false;
    }
    vm_vec_normalize(&dir);
    vm_vector_2_matrix(orient, &dir);
    return true;
}

// Turns one object toward the location. A turn time of 0, or an object that is not a ship, snaps
// it round at once; otherwise the AI turning code is given a turn rate scaled to the time asked
// for.
void face_ship_object(object* objp, const vec3d* location, int turn_time, int bank)
{
    const ship* shipp = ship_of(objp);
    if (turn_time != 0 && shipp != nullptr) {
        const ship_info* sip = class_of_index(shipp->ship_info_index);
        if (sip == nullptr) {
            return;
        }
        // The turn time is in milliseconds and the class's mean rotation time is divided by it in
        // seconds. A class that takes 4 seconds, asked to turn in 2000, gets a factor of 4 / 2 = 2
        // on all three axes. Zero was ruled out above, so the division is defined.
        const float factor = sip->mean_xy_rotation_time / (static_cast<float>(turn_time) / 1000.0f);
        const vec3d turnrate_mod{{{factor, factor, factor}}};
        // Banking during the turn is allowed only when bank is nonzero; otherwise TURN_NO_BANK is
        // added to the forced turn.
        ai_turn_towards_vector(location, objp, nullptr, nullptr, 0.0f,
            bank != 0 ? TURN_FORCED : (TURN_FORCED | TURN_NO_BANK), nullptr, &turnrate_mod);
        return;
    }
    // The other players are told only if the orientation did change and the object is a ship.
    if (face_now(&objp->orient, &objp->pos, location) && shipp != nullptr) {
        player_ship_update(objp);
    }
}

// The registry record of the ship whose object this is.
ship_registry_record* registry_of(const object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr ? ship_registry_find(shipp->ship_name) : nullptr;
}

// Gives -1 for an object that is not a ship or whose class index is out of range.
int model_of(const object* objp)
{
    const ship* shipp = ship_of(objp);
    const ship_info* sip = shipp != nullptr ? class_of_index(shipp->ship_info_index) : nullptr;
    return sip != nullptr ? sip->model_num : -1;
}

// The objects a distance target stands for: a wing its ships, a team's ships
// its members; empty for other kinds.
std::vector<object*> target_objects(const OSWPT& t)
{
    switch (t.type) {
    case OSWPT_TYPE_SHIP:
    case OSWPT_TYPE_WAYPOINT:
        return t.objp != nullptr ? std::vector<object*>{t.objp} : std::vector<object*>{};
    case OSWPT_TYPE_WING:
        return wing_objects(t.wingp);
    case OSWPT_TYPE_SHIP_ON_TEAM:
        return team_objects(t.team);
    default:
        return {};
    }
}

// Measure 0 takes the distance to a hull surface between two ships and centre to centre otherwise.
// Measure 2 takes box to box between two ships and point to hull when just one is a ship. Any
// other measure is centre to centre.
int object_distance(const object* a, const object* b, int measure)
{
    const bool a_ship = a->type == OBJ_SHIP;
    const bool b_ship = b->type == OBJ_SHIP;
    if (measure == 0 && a_ship && b_ship) {
        // The surface distance runs from one ship's hull to the other's centre, so the two roles
        // matter. When the first is the player, the hull of the second is measured from the
        // player's position; in the other cases the hull of the first is used.
        if (a == Player_obj) {
            return truncated(hud_target_surface_distance(b, &a->pos));
        }
        return truncated(hud_target_surface_distance(a, &b->pos));
    }
    if (measure == 2 && (a_ship || b_ship)) {
        if (a_ship && b_ship) {
            // The call also gives back the nearest point on each box. They are not used here, but
            // it needs somewhere to write them.
            vec3d p1;
            vec3d p2;
            return truncated(model_box_to_box_distance(&p1, &p2, model_of(a), &a->orient, &a->pos, model_of(b),
                &b->orient, &b->pos));
        }
        // Just one of the two is a ship here, since the pair of ships returned above. Its hull is
        // measured against the other object's position, whichever order they came in.
        const object* ship_obj = a_ship ? a : b;
        const object* other = a_ship ? b : a;
        return truncated(hud_target_surface_distance(ship_obj, &other->pos));
    }
    return truncated(vm_vec_dist(&a->pos, &b->pos));
}

// The counterpart of object_distance for a bare point. Only measure 2 on a ship uses the hull
// surface; measure 0 is centre to point here, unlike between two ships.
int point_distance(const object* objp, const vec3d* point, int measure)
{
    if (measure == 2 && objp->type == OBJ_SHIP) {
        return truncated(hud_target_surface_distance(objp, point));
    }
    return truncated(vm_vec_dist(&objp->pos, point));
}

} // namespace

// ---- Damage, energy, stealth and the portal plane ----

int sexp_get_damage_caused(int node)
{
    // The first argument is the damaged ship and the rest are attackers. The result is their
    // summed damage as a percentage of the class's full hull strength, so it does not depend on
    // how much hull is left and can exceed 100.
    ship_registry_record* damaged = sexp_ship_entry(node);
    if (damaged == nullptr) {
        return SEXP_NAN;
    }
    // A ship that has not arrived cannot have been hit, so the answer is a plain 0 and not a
    // not-a-number result.
    if (damaged->status == Registry_not_arrived) {
        return 0;
    }
    // The damage table and its matching signature table come from the live ship or, once it has
    // left, from its exit record. After this choice the summing below is the same for both.
    const float* damage = nullptr;
    const int* signatures = nullptr;
    int ship_class = -1;
    if (damaged->status == Registry_exited) {
        if (damaged->exited_index < 0 || damaged->exited_index >= static_cast<int>(Exited_ship_list.size())) {
            return SEXP_NAN_FOREVER;
        }
        const exited_ship_record& record = Exited_ship_list[static_cast<std::size_t>(damaged->exited_index)];
        damage = record.damage_by_attacker;
        signatures = record.damage_attacker_signature;
        ship_class = record.ship_class;
    } else {
        if (damaged->shipp == nullptr) {
            return SEXP_NAN_FOREVER;
        }
        damage = damaged->shipp->damage_by_attacker;
        signatures = damaged->shipp->damage_attacker_signature;
        ship_class = damaged->shipp->ship_info_index;
    }

    float sum = 0.0f;
    const int first_attacker = CDR(node);
    for (int n = first_attacker; n != -1; n = CDR(n)) {
        const ship_registry_record* attacker = sexp_ship_entry(n);
        if (attacker == nullptr || attacker->status == Registry_not_arrived) {
            continue;
        }
        // Damage is stored by object signature, not by ship name, so each attacker is first turned
        // into its signature. An attacker that has left still counts, through the signature kept
        // in its exit record.
        int signature = 0;
        if (attacker->status == Registry_exited) {
            if (attacker->exited_index < 0 || attacker->exited_index >= static_cast<int>(Exited_ship_list.size())) {
                continue;
            }
            signature = Exited_ship_list[static_cast<std::size_t>(attacker->exited_index)].obj_signature;
        } else if (attacker->objp != nullptr) {
            signature = attacker->objp->signature;
        } else {
            continue;
        }
        // An attacker has one slot, so the search stops at the first match. One that never hit the
        // ship matches no slot and adds nothing; one listed twice in the arguments is added twice.
        for (int slot = 0; slot < MAX_DAMAGE_SLOTS; ++slot) {
            if (signatures[slot] == signature) {
                sum += damage[slot];
                break;
            }
        }
    }

    const ship_info* sip = class_of_index(ship_class);
    Assertion(sip != nullptr,
        "Invalid ship class '%d' passed to sexp_get_damage_caused() (should be >= 0 and < %d); get a coder!\n",
        ship_class, ship_info_size());
    // A class without hull points takes no share of damage.
    if (sip == nullptr || !(sip->max_hull_strength > 0.0f)) {
        return 0;
    }
    // With 150 and 50 points from two attackers against a class of 400 hull points, the result is
    // 200 / 400 * 100 = 50.
    return truncated(sum / sip->max_hull_strength * 100.0f);
}

// Sets afterburner fuel, weapon energy or shield strength of the listed ships to a percentage of
// the maximum. The first argument is the percentage and the rest are ships; names without a
// present ship are passed over.
void sexp_set_energy_pct(int node, int op_code)
{
    if (node < 0) {
        return;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int percent = sexp_eval_number(node, is_nan, is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }
    // The percentage becomes a fraction from 0 to 1: 50 gives 0.5, 150 gives 1 and -20 gives 0.
    const float fraction = std::clamp(static_cast<float>(percent) / 100.0f, 0.0f, 1.0f);
    // Only the afterburner operator writes a record, and only on the multiplayer master. The
    // fraction goes in first and each ship follows as it is set, which is the order
    // multi_sexp_set_energy reads.
    const bool record = op_code == OP_SET_AFTERBURNER_ENERGY && MULTIPLAYER_MASTER;
    if (record) {
        Current_sexp_network_packet.start_callback();
        Current_sexp_network_packet.send_float(fraction);
    }
    for (int n = CDR(node); n != -1; n = CDR(n)) {
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr || entry->shipp == nullptr) {
            continue;
        }
        ship* shipp = entry->shipp;
        const ship_info* sip = class_of_index(shipp->ship_info_index);
        if (sip == nullptr) {
            continue;
        }
        switch (op_code) {
        case OP_SET_AFTERBURNER_ENERGY:
            shipp->afterburner_fuel = sip->aburn_fuel * fraction;
            if (record) {
                Current_sexp_network_packet.send_ship(shipp);
            }
            break;
        case OP_SET_WEAPON_ENERGY:
            // A class with next to no weapon energy is skipped, so the ship's value stays as it
            // is.
            if (sip->max_weapon_energy > 0.01f) {
                shipp->weapon_energy = sip->max_weapon_energy * fraction;
            }
            break;
        case OP_SET_SHIELD_ENERGY:
            // Ships without shields are skipped. The shield is set through the object, so the ship
            // must have one.
            if (shipp->ship_max_shield_strength != 0.0f && shipp->objnum >= 0) {
                object* objp = &Objects[shipp->objnum];
                shield_set_total_strength(objp, shield_get_max_strength(objp) * fraction);
            }
            break;
        default:
            break;
        }
    }
    // The record is closed even when no listed ship was found, because start_callback has already
    // opened it.
    if (record) {
        Current_sexp_network_packet.end_callback();
    }
}

int sexp_ship_flag_test(int node, int flag_index)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    if (entry->status == Registry_exited || entry->shipp == nullptr) {
        return SEXP_NAN_FOREVER;
    }
    // The flag index is taken as the number of a Ship::Ship_Flags value.
    return entry->shipp->flags[static_cast<Ship::Ship_Flags>(flag_index)] ? SEXP_TRUE : SEXP_FALSE;
}

// Measures how far the front of the ship is from the plane of its warp portal, along the ship's
// own forward direction and in percent of the ship's length. 0 means the front touches the plane,
// and -100 means the whole length has passed through it.
int sexp_special_warp_dist(int node)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    if (entry->status == Registry_exited || entry->shipp == nullptr || entry->objp == nullptr) {
        return SEXP_NAN_FOREVER;
    }
    const ship* shipp = entry->shipp;
    object* objp = entry->objp;
    const int portal_num = shipp->warp_portal_objnum;
    if (portal_num < 0 || portal_num >= MAX_OBJECTS) {
        return SEXP_NAN;
    }
    const object* portal = &Objects[portal_num];
    const ship* portal_ship = ship_of(portal);
    // The portal must be a ship whose class carries the Aurest flag. An object of another kind
    // gives a null class through ship_of and ends in the same result.
    const ship_info* portal_class = portal_ship != nullptr ? class_of_index(portal_ship->ship_info_index) : nullptr;
    if (portal_class == nullptr || !portal_class->flags[Ship::Class_Flags::Aurest]) {
        return SEXP_NAN;
    }
    // Both vectors have unit length, so the dot product is the cosine of the angle between them,
    // and 0.707 is about 45 degrees. The absolute value lets the ship face either side of the
    // portal; beyond that angle the distance along its nose is not used.
    const float facing = vm_vec_dot_product(&objp->orient.fvec, &portal->orient.fvec);
    if (std::fabs(facing) < 0.707f) {
        return SEXP_NAN;
    }

    vec3d center_offset;
    float half_length = 0.0f;
    // A docked group is measured as one body, with the centre of its common box and its reach
    // along the ship's forward axis. A single ship uses the centre and half the length of its
    // class.
    if (object_is_docked(objp)) {
        dock_group_box_center(&center_offset, objp);
        half_length = dock_group_max_extent_along_axis(objp, 2);
    } else {
        const ship_info* sip = class_of_index(shipp->ship_info_index);
        if (sip == nullptr) {
            return SEXP_NAN;
        }
        ship_class_center(sip, &center_offset);
        half_length = ship_class_length(sip) / 2.0f;
    }
    // A ship without length has no front to measure.
    if (!(half_length > 0.0f)) {
        return SEXP_NAN;
    }
    // The centre offset is in the ship's own frame, so it is turned into world space before the
    // ship's position is added.
    vec3d world_offset;
    vm_vec_rotate_transposed(&world_offset, &center_offset, &objp->orient);
    vec3d point;
    vm_vec_add(&point, &objp->pos, &world_offset);

    vec3d from_portal;
    vm_vec_sub(&from_portal, &point, &portal->pos);
    // The distance d solves for where a line from the centre along the ship's nose meets the
    // portal plane. The sign is turned so that a plane ahead gives a positive d: with both facing
    // along z, the portal at 0 and the ship at -300, it is -300 / -1 = 300.
    const float denominator = -facing;
    const float d = denominator == 0.0f ? -FLT_MAX
                                        : vm_vec_dot_product(&from_portal, &portal->orient.fvec) / denominator;
    // Half the length is taken off to measure from the front instead of the centre, and the rest
    // is scaled to the full length. With d = 300 and a half length of 100, (300 - 100) * 50 / 100
    // = 100, which is one ship length to go.
    return truncated((d - half_length) * 50.0f / half_length);
}

// ---- Positions, orientations and speeds ----

void sexp_set_object_position(int node)
{
    OSWPT target;
    sexp_resolve_target(&target, node);
    // The vector is evaluated before anything is moved, so a coordinate that is not a number
    // leaves every kind of target untouched.
    int n = CDR(node);
    vec3d pos = vmd_zero_vector;
    bool is_nan = false;
    bool is_nan_forever = false;
    sexp_eval_vector(&pos, &n, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }

    switch (target.type) {
    case OSWPT_TYPE_SHIP:
        if (target.objp != nullptr) {
            target.objp->pos = pos;
            player_ship_update(target.objp);
            // The collision pairs are delayed only after the new position is stored, and only for
            // an object that collides.
            if (collides(target.objp)) {
                obj_collision_delay_all_pairs();
            }
        }
        break;
    case OSWPT_TYPE_WING: {
        if (target.objp == nullptr) {
            break;
        }
        // The wing keeps its formation. The old position is copied before any move, and each other
        // ship keeps its offset from it: with target.objp at x = 100, a wingman at 130 and a new
        // position of 500, the wingman goes to 530.
        const vec3d old_leader = target.objp->pos;
        bool any_collides = false;
        for (object* objp : wing_objects(target.wingp)) {
            if (objp == target.objp) {
                continue;
            }
            vec3d offset;
            vm_vec_sub(&offset, &objp->pos, &old_leader);
            vm_vec_add(&objp->pos, &offset, &pos);
            player_ship_update(objp);
            any_collides = any_collides || collides(objp);
        }
        target.objp->pos = pos;
        player_ship_update(target.objp);
        any_collides = any_collides || collides(target.objp);
        // One delay covers all pairs, so it is requested once after the whole wing has moved and
        // not once per ship.
        if (any_collides) {
            obj_collision_delay_all_pairs();
        }
        break;
    }
    case OSWPT_TYPE_WAYPOINT:
        if (target.objp != nullptr && target.waypointp != nullptr) {
            // The position is kept both in the waypoint and in its object, so both are written.
            // Changing one alone would let the two disagree.
            target.objp->pos = pos;
            target.waypointp->set_pos(&pos);
            // The record holds the object's signature and then x, y and z.
            // multi_sexp_set_object_position reads them in this order, so a change here needs the
            // same change there.
            Current_sexp_network_packet.start_callback();
            Current_sexp_network_packet.send_ushort(target.objp->net_signature);
            Current_sexp_network_packet.send_float(pos.x);
            Current_sexp_network_packet.send_float(pos.y);
            Current_sexp_network_packet.send_float(pos.z);
            Current_sexp_network_packet.end_callback();
        }
        break;
    case OSWPT_TYPE_PARSE_OBJECT:
        if (target.ship_entry != nullptr && target.ship_entry->p_objp != nullptr) {
            target.ship_entry->p_objp->position = pos;
        }
        break;
    case OSWPT_TYPE_WING_NOT_PRESENT: {
        parse_object* first = nullptr;
        const std::vector<parse_object*> members = wing_parse_objects(target.wingp, &first);
        if (first == nullptr) {
            break;
        }
        // This must be a copy, because the loop also moves the leader. Measured against
        // first->position itself, every member handled after the leader would get its offset from
        // the new place. The leader's own offset is zero, so it lands exactly on the new position.
        const vec3d old_first = first->position;
        for (parse_object* p : members) {
            vec3d offset;
            vm_vec_sub(&offset, &p->position, &old_first);
            vm_vec_add(&p->position, &offset, &pos);
        }
        break;
    }
    default:
        break;
    }
}

void sexp_set_object_orientation(int node)
{
    OSWPT target;
    sexp_resolve_target(&target, node);
    int n = CDR(node);
    angles a{0.0f, 0.0f, 0.0f};
    bool is_nan = false;
    bool is_nan_forever = false;
    sexp_eval_angles(&a, &n, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }
    // The matrix is built once from the evaluated angles and assigned to each target.
    matrix orient;
    vm_matrix_from_angles(&orient, &a);

    switch (target.type) {
    case OSWPT_TYPE_SHIP:
        if (target.objp != nullptr) {
            target.objp->orient = orient;
            player_ship_update(target.objp);
            if (collides(target.objp)) {
                obj_collision_delay_all_pairs();
            }
        }
        break;
    case OSWPT_TYPE_WING: {
        bool any_collides = false;
        // Every ship gets the same orientation and keeps its position, so the wing is not rotated
        // about its leader as a rigid group.
        for (object* objp : wing_objects(target.wingp)) {
            objp->orient = orient;
            player_ship_update(objp);
            any_collides = any_collides || collides(objp);
        }
        if (any_collides) {
            obj_collision_delay_all_pairs();
        }
        break;
    }
    case OSWPT_TYPE_PARSE_OBJECT:
        if (target.ship_entry != nullptr && target.ship_entry->p_objp != nullptr) {
            target.ship_entry->p_objp->orientation = orient;
        }
        break;
    case OSWPT_TYPE_WING_NOT_PRESENT: {
        parse_object* first = nullptr;
        for (parse_object* p : wing_parse_objects(target.wingp, &first)) {
            p->orientation = orient;
        }
        break;
    }
    default:
        break;
    }
}

// Works in three steps: find the location, either from a vector or from a second target, then read
// the optional turn time and bank, then turn each ship of the target. A location that cannot be
// found ends the call before anything turns.
void sexp_set_object_facing(int node, bool facing_object)
{
    OSWPT target;
    sexp_resolve_target(&target, node);
    int n = CDR(node);
    vec3d location = vmd_zero_vector;
    bool is_nan = false;
    bool is_nan_forever = false;
    if (!facing_object) {
        sexp_eval_vector(&location, &n, &is_nan, &is_nan_forever);
        if (is_nan || is_nan_forever) {
            return;
        }
    } else {
        OSWPT other;
        sexp_resolve_target(&other, n);
        n = CDR(n);
        switch (other.type) {
        case OSWPT_TYPE_SHIP:
        case OSWPT_TYPE_WING:
        case OSWPT_TYPE_WAYPOINT:
            if (other.objp == nullptr) {
                return;
            }
            // The position is copied at the time of the call, so the target turns toward where the
            // other object is now and does not follow it afterwards.
            location = other.objp->pos;
            break;
        case OSWPT_TYPE_PARSE_OBJECT:
            if (other.ship_entry == nullptr || other.ship_entry->p_objp == nullptr) {
                return;
            }
            location = other.ship_entry->p_objp->position;
            break;
        case OSWPT_TYPE_WING_NOT_PRESENT: {
            parse_object* first = nullptr;
            // Only the leader is wanted here, so the returned member list is dropped.
            wing_parse_objects(other.wingp, &first);
            if (first == nullptr) {
                return;
            }
            location = first->position;
            break;
        }
        default:
            return;
        }
    }

    int turn_time = 0;
    int bank = 0;
    // n must stand just past the location by now: sexp_eval_vector moved it in one branch, and the
    // CDR after the second target did in the other.
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, turn_time, bank);
    if (is_nan || is_nan_forever) {
        return;
    }

    switch (target.type) {
    case OSWPT_TYPE_SHIP:
        if (target.objp != nullptr) {
            face_ship_object(target.objp, &location, turn_time, bank);
        }
        break;
    case OSWPT_TYPE_WING:
        for (object* objp : wing_objects(target.wingp)) {
            face_ship_object(objp, &location, turn_time, bank);
        }
        break;
    case OSWPT_TYPE_PARSE_OBJECT:
        if (target.ship_entry != nullptr && target.ship_entry->p_objp != nullptr) {
            parse_object* p = target.ship_entry->p_objp;
            // A ship that has not arrived has no motion to spread over time, so its stored
            // orientation is set at once and the turn time and bank have no effect.
            face_now(&p->orientation, &p->position, &location);
        }
        break;
    case OSWPT_TYPE_WING_NOT_PRESENT: {
        parse_object* first = nullptr;
        for (parse_object* p : wing_parse_objects(target.wingp, &first)) {
            face_now(&p->orientation, &p->position, &location);
        }
        break;
    }
    default:
        break;
    }
}

int sexp_get_object_coordinate(int node, int axis)
{
    if (node < 0 || axis < 0 || axis > 2) {
        return SEXP_NAN;
    }
    OSWPT target;
    sexp_resolve_target(&target, node);
    int n = CDR(node);
    const char* subsystem = nullptr;
    if (n != -1) {
        subsystem = CTEXT(n);
        n = CDR(n);
    }
    vec3d relative = vmd_zero_vector;
    bool has_relative = false;
    if (n != -1) {
        bool is_nan = false;
        bool is_nan_forever = false;
        sexp_eval_vector(&relative, &n, &is_nan, &is_nan_forever);
        if (is_nan_forever) {
            return SEXP_NAN_FOREVER;
        }
        if (is_nan) {
            return SEXP_NAN;
        }
        has_relative = true;
    }

    if (target.type == OSWPT_TYPE_EXITED) {
        return SEXP_NAN_FOREVER;
    }
    if ((target.type != OSWPT_TYPE_SHIP && target.type != OSWPT_TYPE_WING && target.type != OSWPT_TYPE_WAYPOINT) ||
        target.objp == nullptr) {
        return SEXP_NAN;
    }
    const object* objp = target.objp;
    vec3d origin = objp->pos;
    if (objp->type == OBJ_SHIP && subsystem != nullptr && stricmp_ascii(subsystem, "<none>") != 0 &&
        stricmp_ascii(subsystem, "Hull") != 0) {
        // The target may come without a registry entry, so the entry is then looked up through the
        // ship's own name.
        ship_registry_record* entry = target.ship_entry != nullptr ? target.ship_entry : registry_of(objp);
        if (entry == nullptr || !sexp_get_subsystem_world_pos(&origin, entry, subsystem)) {
            return SEXP_NAN;
        }
    }
    vec3d point = origin;
    // The relative vector is in the object's frame, even when the origin is a subsystem. It is
    // turned into world space before it is added, so the point moves with the ship as it rotates.
    if (has_relative) {
        vec3d world;
        vm_vec_rotate_transposed(&world, &relative, &objp->orient);
        vm_vec_add(&point, &origin, &world);
    }
    return truncated(point.a1d[axis]);
}

int sexp_get_object_angle(int node, int axis)
{
    OSWPT target;
    sexp_resolve_target(&target, node);
    if (target.type == OSWPT_TYPE_EXITED) {
        return SEXP_NAN_FOREVER;
    }
    if ((target.type != OSWPT_TYPE_SHIP && target.type != OSWPT_TYPE_WING) || target.objp == nullptr) {
        return SEXP_NAN;
    }
    const matrix& m = target.objp->orient;
    // The pitch is read back from the forward vector, whose y component is minus the sine of the
    // pitch.
    const float s = -m.fvec.y;
    float pitch = 0.0f;
    // Rounding can push the sine slightly past 1 in size, where asin gives NaN, so the two ends
    // are answered directly.
    if (s <= -1.0f) {
        pitch = -PI_2;
    } else if (s >= 1.0f) {
        pitch = PI_2;
    } else {
        pitch = std::asin(s);
    }
    float bank = 0.0f;
    float heading = 0.0f;
    // With the nose within about 0.8 degrees of vertical, the x and z of the forward vector are
    // too close to zero to give a heading, and bank and heading turn about the same line. The bank
    // is then fixed at 0 and the whole turn is reported as heading.
    if (std::fabs(s) > 0.9999f) {
        heading = std::atan2(-m.rvec.z, m.rvec.x);
    } else {
        heading = std::atan2(m.fvec.x, m.fvec.z);
        bank = std::atan2(m.rvec.y, m.uvec.y);
    }
    const float chosen = axis == 0 ? pitch : (axis == 1 ? bank : heading);
    float degrees = chosen * RADIANS_TO_DEGREES;
    // Half a degree is added away from zero so that the cast rounds to the nearest degree. Then
    // -0.7 becomes -1.2, is cut to -1 and comes out as 359 below, while -0.3 gives 0.
    degrees += degrees < 0.0f ? -0.5f : 0.5f;
    int result = static_cast<int>(degrees);
    if (result < 0) {
        result += 360;
    }
    return result;
}

int sexp_get_object_speed(int node, int axis)
{
    if (node < 0) {
        return SEXP_NAN;
    }
    OSWPT target;
    sexp_resolve_target(&target, node);
    // This optional argument chooses the frame: true gives the speed along the ship's own axis,
    // false or missing the speed along the world axis.
    const bool local = truth(CDR(node));
    if (target.type == OSWPT_TYPE_EXITED) {
        return SEXP_NAN_FOREVER;
    }
    if ((target.type != OSWPT_TYPE_SHIP && target.type != OSWPT_TYPE_WING) || target.objp == nullptr) {
        return SEXP_NAN;
    }
    Assertion(axis >= 0 && axis <= 2, "Axis is out of range (%d)", axis);
    if (axis < 0 || axis > 2) {
        return SEXP_NAN;
    }
    const object* objp = target.objp;
    vec3d vel = objp->phys_info.vel;
    if (local) {
        vec3d in_frame;
        vm_vec_rotate_by(&in_frame, &vel, &objp->orient);
        vel = in_frame;
    }
    return truncated(vel.a1d[axis]);
}

void sexp_set_object_speed(int node, int axis)
{
    if (node < 0) {
        return;
    }
    OSWPT target;
    sexp_resolve_target(&target, node);
    const int speed_node = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    const int speed = sexp_eval_number(speed_node, is_nan, is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }
    const bool local = truth(CDR(speed_node));

    std::vector<object*> objects;
    if (target.type == OSWPT_TYPE_SHIP && target.objp != nullptr) {
        objects.push_back(target.objp);
    } else if (target.type == OSWPT_TYPE_WING) {
        objects = wing_objects(target.wingp);
    }
    // The record starts with speed, axis and frame, and the objects follow as they are changed.
    // multi_sexp_set_object_speed depends on this order. A target with no present ship leaves the
    // object list empty.
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(speed);
    Current_sexp_network_packet.send_int(axis);
    Current_sexp_network_packet.send_bool(local);
    for (object* objp : objects) {
        set_speed_component(objp, speed, axis, local);
        Current_sexp_network_packet.send_object(objp);
    }
    Current_sexp_network_packet.end_callback();
}

// Reads a duration, then the rotation values, the lateral values or both, depending on the
// operator, then optional flag bits, and writes them as overrides into the AI data of each ship.
// All arguments are read before the first ship is touched.
void sexp_ship_maneuver(int node, int op_code)
{
    OSWPT target;
    sexp_resolve_target(&target, node);
    int n = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    bool any_nan = false;
    // Reads the next argument and steps n forward, so the order of the calls below is the order of
    // the arguments. Each evaluation has its own NaN result, which is why any_nan gathers them for
    // one check at the end.
    auto number = [&]() {
        const int value = sexp_eval_number(n, is_nan, is_nan_forever);
        any_nan = any_nan || is_nan || is_nan_forever;
        n = CDR(n);
        return value;
    };
    auto apply_all = [&]() {
        const bool set = truth(n);
        n = CDR(n);
        return set;
    };

    // Each test names the other operator, so an operator code that is neither of the two reads
    // both groups.
    const bool rotational = op_code != OP_SHIP_LAT_MANEUVER;
    const bool lateral = op_code != OP_SHIP_ROT_MANEUVER;
    const int duration = number();
    int heading = 0;
    int pitch = 0;
    int bank = 0;
    bool rot_all = false;
    int vertical = 0;
    int sideways = 0;
    int forward = 0;
    bool lat_all = false;
    if (rotational) {
        heading = number();
        pitch = number();
        bank = number();
        rot_all = apply_all();
    }
    if (lateral) {
        vertical = number();
        sideways = number();
        forward = number();
        lat_all = apply_all();
    }
    const int op_flags = n != -1 ? number() : 0;
    if (any_nan) {
        return;
    }
    // With nothing to apply the call ends here, before the loop could clear overrides that are
    // already running. A zero counts as a request only when the matching apply-all argument is
    // true.
    if (heading == 0 && pitch == 0 && bank == 0 && vertical == 0 && sideways == 0 && forward == 0 && !rot_all &&
        !lat_all) {
        return;
    }

    std::vector<object*> objects;
    if (target.type == OSWPT_TYPE_SHIP && target.objp != nullptr) {
        objects.push_back(target.objp);
    } else if (target.type == OSWPT_TYPE_WING) {
        objects = wing_objects(target.wingp);
    }
    for (object* objp : objects) {
        const ship* shipp = ship_of(objp);
        // The overrides live in the ship's AI data, so a ship without an AI index is skipped.
        if (shipp == nullptr || shipp->ai_index < 0) {
            continue;
        }
        ai_info* aip = &Ai_info[shipp->ai_index];
        // Overrides from an earlier call are cleared unless bit 8 of the flags asks to keep them,
        // in which case the new ones are added to the old.
        if (!(op_flags & 8)) {
            aip->ai_override_flags = 0;
        }
        bool rot_set = false;
        bool lat_set = false;
        ai_override_controls& ci = aip->ai_override_ci;
        if (rotational) {
            // With apply-all, all three values are taken, zeros included, so a zero holds that
            // axis still. Without it, a zero leaves the axis alone. The values are percentages: 50
            // becomes 0.5.
            if (rot_all) {
                aip->ai_override_flags |= AIORF_FULL;
                ci.heading = heading / 100.0f;
                ci.pitch = pitch / 100.0f;
                ci.bank = bank / 100.0f;
                rot_set = true;
            } else {
                if (bank != 0) {
                    aip->ai_override_flags |= AIORF_ROLL;
                    ci.bank = bank / 100.0f;
                    rot_set = true;
                }
                if (pitch != 0) {
                    aip->ai_override_flags |= AIORF_PITCH;
                    ci.pitch = pitch / 100.0f;
                    rot_set = true;
                }
                if (heading != 0) {
                    aip->ai_override_flags |= AIORF_HEADING;
                    ci.heading = heading / 100.0f;
                    rot_set = true;
                }
            }
        }
        if (lateral) {
            // The lateral group follows the same rule as the rotation group and is tracked apart
            // in lat_set, so each group gets its own timestamp.
            if (lat_all) {
                aip->ai_override_flags |= AIORF_FULL_LAT;
                ci.vertical = vertical / 100.0f;
                ci.sideways = sideways / 100.0f;
                ci.forward = forward / 100.0f;
                lat_set = true;
            } else {
                if (vertical != 0) {
                    aip->ai_override_flags |= AIORF_UP;
                    ci.vertical = vertical / 100.0f;
                    lat_set = true;
                }
                if (sideways != 0) {
                    aip->ai_override_flags |= AIORF_SIDEWAYS;
                    ci.sideways = sideways / 100.0f;
                    lat_set = true;
                }
                if (forward != 0) {
                    aip->ai_override_flags |= AIORF_FORWARD;
                    ci.forward = forward / 100.0f;
                    lat_set = true;
                }
            }
        }
        // Only a group that was set gets a new timestamp, so a rotation call leaves the time of a
        // running lateral override alone. Durations of 2 or more count from now; 0 and 1 take the
        // held branch, and a negative duration changes no timestamp.
        if (duration >= 2) {
            if (rot_set) {
                aip->ai_override_rot_timestamp = stamp_from_now(duration);
            }
            if (lat_set) {
                aip->ai_override_lat_timestamp = stamp_from_now(duration);
            }
        } else if (duration >= 0) {
            // Held until something stops it.
            if (rot_set) {
                aip->ai_override_rot_timestamp = 12;
                aip->ai_override_flags |= 0x1000;
            }
            if (lat_set) {
                aip->ai_override_lat_timestamp = 12;
                aip->ai_override_flags |= 0x800;
            }
        }
        // The low three bits of the flags move up to bits 8 to 10: flags of 5 add 0x500. They end
        // just below 0x800 and 0x1000, so they do not disturb the two bits set above.
        aip->ai_override_flags |= (op_flags & 7) << 8;
    }
}

int sexp_num_within_box(int node)
{
    // The first three numbers are the centre and the next three the half sizes, in x, y, z order.
    // One that is not a number makes the count 0.
    float box[6] = {};
    int n = node;
    for (float& value : box) {
        if (n == -1) {
            break;
        }
        bool is_nan = false;
        bool is_nan_forever = false;
        value = static_cast<float>(sexp_eval_number(n, is_nan, is_nan_forever));
        if (is_nan || is_nan_forever) {
            return 0;
        }
        n = CDR(n);
    }
    auto inside = [&box](const vec3d& p) {
        for (int axis = 0; axis < 3; ++axis) {
            // The edges belong to the box. With a centre of 100 and a half size of 50, x from 50
            // to 150 is inside. A negative half size leaves no room for any point.
            if (p.a1d[axis] < box[axis] - box[axis + 3] || p.a1d[axis] > box[axis] + box[axis + 3]) {
                return false;
            }
        }
        return true;
    };
    int count = 0;
    for (; n != -1; n = CDR(n)) {
        const ship_registry_record* entry = sexp_ship_entry(n);
        // A name that belongs to a ship is settled here, even if the ship is not present, and is
        // not tried as a wing.
        if (entry != nullptr) {
            if (entry->objp != nullptr && inside(entry->objp->pos)) {
                ++count;
            }
            continue;
        }
        const wing* wingp = sexp_wing(n);
        if (wingp == nullptr) {
            continue;
        }
        // A wing adds one to the count and not one per ship, and a single member outside the box
        // is enough to lose it.
        bool all = true;
        for (const object* objp : wing_objects(wingp)) {
            all = all && inside(objp->pos);
        }
        if (all) {
            ++count;
        }
    }
    return count;
}

int sexp_distance(int node, int measure)
{
    OSWPT first;
    OSWPT second;
    sexp_resolve_target(&first, node);
    sexp_resolve_target(&second, CDR(node));
    if (first.type == OSWPT_TYPE_EXITED || second.type == OSWPT_TYPE_EXITED) {
        return SEXP_NAN_FOREVER;
    }
    // The range test relies on the order of the target type codes. A kind inside the range that
    // target_objects does not handle gives an empty list and so ends as not a number.
    auto measurable = [](int type) { return type >= OSWPT_TYPE_SHIP && type <= OSWPT_TYPE_SHIP_ON_TEAM; };
    if (!measurable(first.type) || !measurable(second.type)) {
        return SEXP_NAN;
    }
    // The separate flag is needed because 0 is a real distance and cannot also mean that nothing
    // has been measured.
    bool found = false;
    int smallest = 0;
    // The second list is built once, since it is walked again for each object of the first. The
    // result is the smallest distance over all pairs, so two wings of 4 ships take 16
    // measurements.
    const std::vector<object*> others = target_objects(second);
    for (const object* a : target_objects(first)) {
        for (const object* b : others) {
            const int d = object_distance(a, b, measure);
            if (!found || d < smallest) {
                smallest = d;
                found = true;
            }
        }
    }
    return found ? smallest : SEXP_NAN;
}

int sexp_distance_to_subsystem(int node, int measure)
{
    OSWPT target;
    sexp_resolve_target(&target, node);
    const int ship_node = CDR(node);
    const int subsystem_node = CDR(ship_node);
    if (target.type == OSWPT_TYPE_EXITED) {
        return SEXP_NAN_FOREVER;
    }
    ship_registry_record* entry = ship_node != -1 ? sexp_ship_entry(ship_node) : nullptr;
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    if (entry->status == Registry_exited) {
        return SEXP_NAN_FOREVER;
    }
    vec3d point;
    // The point has no value until this call succeeds, so a failure must return before any
    // distance is taken.
    if (subsystem_node == -1 || !sexp_get_subsystem_world_pos(&point, entry, CTEXT(subsystem_node))) {
        return SEXP_NAN;
    }
    if (target.type != OSWPT_TYPE_SHIP && target.type != OSWPT_TYPE_WAYPOINT && target.type != OSWPT_TYPE_WING &&
        target.type != OSWPT_TYPE_SHIP_ON_TEAM) {
        return SEXP_NAN;
    }
    bool found = false;
    int smallest = 0;
    // For a wing or a team, the nearest member decides the result.
    for (const object* objp : target_objects(target)) {
        const int d = point_distance(objp, &point, measure);
        if (!found || d < smallest) {
            smallest = d;
            found = true;
        }
    }
    return found ? smallest : SEXP_NAN;
}

// Writes the position only when it returns true; on false the caller's vector is left as it was.
// The ship must be present with its object, since the subsystem's place follows from where the
// ship is.
bool sexp_get_subsystem_world_pos(vec3d* subsys_world_pos, ship_registry_record* ship_entry, const char* subsys_name)
{
    Assertion(subsys_world_pos != nullptr && ship_entry != nullptr && subsys_name != nullptr,
        "subsys_world_pos && ship_entry && subsys_name");
    if (subsys_world_pos == nullptr || ship_entry == nullptr || subsys_name == nullptr) {
        return false;
    }
    if (ship_entry->shipp != nullptr && ship_entry->objp != nullptr) {
        const ship_subsys* ss = ship_subsystem_by_name(ship_entry->shipp, subsys_name);
        if (ss != nullptr) {
            subsystem_world_position(subsys_world_pos, ship_entry->objp, ss);
            return true;
        }
    }
    // Both cases return false. The warning is raised only when the registry says the ship's class
    // matches, which separates a subsystem name that is not found from a ship whose class differs.
    if (ship_registry_class_matches(ship_entry)) {
        report_warning(LOCATION, "sexp_get_subsystem_world_pos could not find subsystem '%s'", subsys_name);
    }
    return false;
}

// ---- Replays on a client ----

void multi_sexp_set_afterburner_energy()
{
    multi_sexp_set_energy(OP_SET_AFTERBURNER_ENERGY);
}

void multi_sexp_set_energy(int op_code)
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    float fraction = 0.0f;
    if (!packet.get_float(fraction)) {
        return;
    }
    // A fraction, as the host clamps it; what is not a number is none.
    fraction = fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0f;
    // The ships follow until the record ends; one that does not resolve here
    // ends the list.
    int shipnum = -1;
    // The count is tested before the read, so the end of the record stops the loop without trying
    // to read past it. A ship without a valid class has already been consumed when it is skipped,
    // so the loop still moves on.
    while (packet.current_argument_count > 0 && packet.get_ship(shipnum)) {
        ship* shipp = &Ships[shipnum];
        const ship_info* sip = class_of_index(shipp->ship_info_index);
        if (sip == nullptr) {
            continue;
        }
        switch (op_code) {
        case OP_SET_WEAPON_ENERGY:
            shipp->weapon_energy = sip->max_weapon_energy * fraction;
            break;
        case OP_SET_SHIELD_ENERGY:
            if (shipp->objnum >= 0) {
                object* objp = &Objects[shipp->objnum];
                shield_set_total_strength(objp, shield_get_max_strength(objp) * fraction);
            }
            break;
        // Any code other than the weapon and shield ones sets the afterburner, the one kind for
        // which sexp_set_energy_pct writes a record.
        default:
            shipp->afterburner_fuel = sip->aburn_fuel * fraction;
            break;
        }
    }
}

void multi_sexp_set_object_position()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    ushort signature = 0;
    vec3d pos;
    // The whole record is read before anything changes, so one that is cut short moves nothing.
    if (!packet.get_short(signature) || !packet.get_float(pos.x) || !packet.get_float(pos.y) ||
        !packet.get_float(pos.z)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    // Only waypoints are moved by this record, as on the host. A signature that belongs to another
    // kind of object here changes nothing.
    if (objp == nullptr || objp->type != OBJ_WAYPOINT) {
        return;
    }
    waypoint* wpt = waypoint_by_object(OBJ_INDEX(objp));
    objp->pos = pos;
    // The waypoint is kept in step with its object when one is found; the object itself has been
    // moved in either case.
    if (wpt != nullptr) {
        wpt->set_pos(&pos);
    }
}

void multi_sexp_set_object_speed()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int speed = 0;
    int axis = 0;
    bool local = false;
    if (!packet.get_int(speed) || !packet.get_int(axis) || !packet.get_bool(local)) {
        return;
    }
    // A record naming no axis changes nothing.
    const bool valid_axis = axis >= 0 && axis <= 2;
    while (packet.current_argument_count > 0) {
        // The count before the read shows whether a failed read used up its item. If it did, that
        // object is unknown here and the next one is tried; if not, the loop stops, since it would
        // otherwise repeat the same read forever.
        const int before = packet.current_argument_count;
        object* objp = nullptr;
        if (!packet.get_object(objp) || objp == nullptr) {
            if (packet.current_argument_count == before) {
                break;
            }
            continue;
        }
        // With a bad axis the objects are still read off the record, but their velocities are left
        // alone.
        if (valid_axis) {
            set_speed_component(objp, speed, axis, local);
        }
    }
}
