/*
 * Answers questions about ships and makes small changes to them, working on the global tables
 * Ships, Ship_info, Objects, Wings and Ai_info. Many functions step from a ship to its class with
 * class_of and on to the class's polygon model with class_model; both can give null, and the
 * caller then picks a fallback. Searches that return a ship index give -1 when nothing fits, and
 * the random pickers gather candidates first and draw one afterwards. Larger answers are built
 * from smaller ones: ship_can_warp_out rests on the engine check, ship_lock_threat on the missile
 * and seeker checks, and ship_bay_usable on bay paths and bay damage. The state defined here is
 * the view shake, read when an eye position is computed, and the list of shield hits.
 */
#include "ship/ship_queries.h"

#include "ship/ship.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_weapons.h"
#include "ship/warp_params.h"

#include "ai/ai.h"
#include "math/random.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "model/modelanim.h"
#include "network/multi.h"
#include "network/multi_msgs_objects.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Only the pitch and heading parts reach the view, through ship_apply_view_shake; a bank value set
// here has no effect there.
angles Ship_view_shake_angles = {};
// Added to the eye position as it stands, without rotation by the ship, so it is an offset along
// world axes.
vec3d Ship_view_shake_offset = vmd_zero_vector;

namespace {

// The default warp-out speed of the player's ship.
constexpr float DEFAULT_PLAYER_WARPOUT_SPEED = 40.0f;
// Bits of a ship's flags that make it ineligible for a random pick.
const Ship::Ship_Flags Ineligible_flags[] = {Ship::Ship_Flags::Dying, Ship::Ship_Flags::Depart_warp,
    Ship::Ship_Flags::Arriving_stage_1, Ship::Ship_Flags::Arriving_stage_1_dock_follower,
    Ship::Ship_Flags::Hidden_from_sensors, static_cast<Ship::Ship_Flags>(28)};

// Accepts a null class so that it can be chained directly on class_of. A class with a negative
// model number also yields null and never reaches the model lookup.
const polygon_model* class_model(const ship_info* sip)
{
    return sip != nullptr && sip->model_num >= 0 ? model_get_by_id(sip->model_num) : nullptr;
}

// Checks the class index against both ends of the table, so a ship without a valid class gives
// null instead of a read outside Ship_info. The pointer refers to the shared class entry, not to a
// copy.
const ship_info* class_of(const ship* shipp)
{
    return shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size() ? &Ship_info[shipp->ship_info_index]
                                                                                    : nullptr;
}

const char* cargo_name(int index)
{
    // The mask clears bit 6 and everything above bit 7 before the index is used: 0x45 becomes
    // 0x05, so both name the same entry. The cargo log entries below apply the same mask and must
    // stay in step with this one.
    index &= 0xBF;
    return index >= 0 && index < Cargo_name_count && Cargo_names[index] != nullptr ? Cargo_names[index] : "";
}

} // namespace

// ---- Classes ----

int ship_class_subsystem_count(const ship* shipp)
{
    Assertion(shipp != nullptr, "shipp != NULL");
    const ship_info* sip = class_of(shipp);
    return sip != nullptr ? sip->n_subsystems : 0;
}

// The centre is the midpoint of the model's bounding box in model coordinates, which need not be
// the model's origin. A box running from -40 to 60 along z has its centre at z = 10. Callers that
// need a world position must still rotate it and add the object's position, as
// ship_align_with_warp_portal does.
void ship_class_center(const ship_info* sip, vec3d* center_pos)
{
    Assertion(sip != nullptr && center_pos != nullptr, "sip != nullptr && center_pos != nullptr");
    Assertion(sip->model_num >= 0, "sip->model_num >= 0");
    const polygon_model* pm = class_model(sip);
    if (pm == nullptr) {
        *center_pos = vmd_zero_vector;
        return;
    }
    vm_vec_avg(center_pos, &pm->bbox_min, &pm->bbox_max);
}

// Length is the extent of the bounding box along z, the forward axis: -40 to 60 gives 100. Without
// a model the result is 0, so code that divides by the length has to allow for that.
float ship_class_length(const ship_info* sip)
{
    Assertion(sip != nullptr, "sip != nullptr");
    Assertion(sip->model_num >= 0, "sip->model_num >= 0");
    const polygon_model* pm = class_model(sip);
    Assertion(pm != nullptr, "pm != nullptr");
    if (pm == nullptr) {
        return 0.0f;
    }
    const float length = pm->bbox_max.z - pm->bbox_min.z;
    Assertion(length > 0.0f, "length > 0.0f");
    return length;
}

// Copies the class's flags into the caller's set, or an empty set when the ship has no valid
// class. The ship number itself is used unchecked and must be a valid index into Ships.
void ship_class_flags(int shipnum, ship_class_flagset* out)
{
    const ship_info* sip = class_of(&Ships[shipnum]);
    *out = sip != nullptr ? sip->flags : ship_class_flagset();
}

// ---- Ships ----

void ship_set_viewpoint(object* objp, int index)
{
    if (objp->type != OBJ_SHIP) {
        return;
    }
    ship* shipp = &Ships[objp->instance];
    // Every negative index is stored as -1, which ship_eye_world_position reads as no eye point,
    // so the view falls back to the object's own position and orientation.
    if (index < 0) {
        shipp->current_viewpoint = -1;
        return;
    }
    const polygon_model* pm = class_model(class_of(shipp));
    if (pm != nullptr && index <= pm->num_eyes) {
        shipp->current_viewpoint = index;
    }
}

// Tests in the model's own axes, so the box turns with the ship. The margin widens each face: with
// a minimum of -10 and a margin of 2, a local coordinate of -11 is inside and -12 is not, because
// the comparisons are strict. A ship without a model contains no point.
bool ship_point_in_bbox(const vec3d* point, const object* ship_objp, float margin)
{
    Assertion(ship_objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    const polygon_model* pm = class_model(class_of(&Ships[ship_objp->instance]));
    if (pm == nullptr) {
        return false;
    }
    vec3d offset;
    // Subtracting the position must come before the rotation, since the orientation turns about
    // the ship's origin and not the world's.
    vm_vec_sub(&offset, point, &ship_objp->pos);
    vec3d local;
    vm_vec_rotate_by(&local, &offset, &ship_objp->orient);
    for (int i = 0; i < 3; ++i) {
        // Written as a negated "inside" test so that a coordinate that is not a number fails it
        // and counts as outside.
        if (!(local.a1d[i] > pm->bbox_min.a1d[i] - margin && local.a1d[i] < pm->bbox_max.a1d[i] + margin)) {
            return false;
        }
    }
    return true;
}

float ship_explosion_outer_radius(const object* objp)
{
    Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    const ship& shipr = Ships[objp->instance];
    // Zero is a valid override meaning no radius at all; only a negative value hands the choice to
    // the class's shockwave.
    if (shipr.explosion_outer_radius >= 0) {
        return static_cast<float>(shipr.explosion_outer_radius);
    }
    const ship_info* sip = class_of(&shipr);
    return sip != nullptr ? sip->shockwave.outer_rad : 0.0f;
}

bool ship_navigation_ok_to_warp(const ship* shipp)
{
    // No AI profile makes the navigation subsystems govern warping yet.
    (void)shipp;
    return true;
}

// Needs engines with some strength left and none of the three blocking flags. The player's ship
// must also keep at least 0.3 of its engine strength, except at skill level 0; other ships may
// warp with any strength above zero.
bool ship_engines_ok_to_warp(const ship* shipp)
{
    using SF = Ship::Ship_Flags;
    if (shipp->flags[SF::Disabled] || shipp->flags[SF::Warp_broken] || shipp->flags[SF::Warp_never]) {
        return false;
    }
    const float strength = ship_subsystem_type_strength(shipp, SUBSYSTEM_ENGINE);
    if (strength <= 0.0f) {
        return false;
    }
    if (shipp == Player_ship && Game_skill_level > 0 && strength < 0.3f) {
        return false;
    }
    return true;
}

// Adds the missing subspace drive to the reasons for refusal, a flag the engine check does not
// look at. A caller that asks only ship_engines_ok_to_warp would therefore let a ship without a
// drive pass.
bool ship_can_warp_out(const ship* shipp)
{
    using SF = Ship::Ship_Flags;
    if (shipp->flags[SF::Warp_broken] || shipp->flags[SF::Warp_never] || shipp->flags[SF::Disabled] ||
        shipp->flags[SF::No_subspace_drive]) {
        return false;
    }
    return ship_navigation_ok_to_warp(shipp) && ship_engines_ok_to_warp(shipp);
}

// Speed at which the ship moves through its warp-out effect. The sources are tried in a fixed
// order: warp type, configured time, configured speed, player default, and last a value derived
// from size. With have_size false the radius and length arguments are ignored and worked out here;
// with it true both must be filled in by the caller.
float ship_warpout_speed(const object* objp, bool have_size, float radius, float length)
{
    Assertion(objp != nullptr && objp->type == OBJ_SHIP, "objp != nullptr && objp->type == OBJ_SHIP");
    const ship& shipr = Ships[objp->instance];
    const ship_info* sip = class_of(&shipr);
    if (!have_size) {
        // Docked ships leave as one body, so the size comes from the whole group: its largest
        // cross-section radius, with twice that as the length.
        if (object_is_docked(objp)) {
            radius = dock_group_max_cross_section_radius(const_cast<object*>(objp));
            length = radius * 2.0f;
        } else {
            length = sip != nullptr ? ship_class_length(sip) : 0.0f;
            radius = length / 2.0f;
        }
    }
    const float max_forward = objp->phys_info.max_vel.z;
    if (shipr.warpout_params >= 0 && shipr.warpout_params < static_cast<int>(Warp_param_table.size())) {
        const warp_params& params = Warp_param_table[shipr.warpout_params];
        // These two types take the configured speed or the ship's top forward speed and return at
        // once, so time, size and the player default play no part for them.
        if (params.warp_type == WT_VELMORA || params.warp_type == WT_DRAVIK) {
            return params.speed > 0.0f ? params.speed : max_forward;
        }
        if (params.warp_type == WT_HYPERSPACE) {
            return std::max(params.speed, max_forward);
        }
        // The time is in milliseconds and is the time to cover the ship's own length: 200 units in
        // 4000 ms gives a speed of 50. It is tested before the configured speed and therefore wins
        // when both are set.
        if (params.time > 0) {
            return length / (static_cast<float>(params.time) / 1000.0f);
        }
        if (params.speed > 0.0f) {
            return params.speed;
        }
        if (objp == Player_obj) {
            return params.warpout_player_speed > 0.0f ? params.warpout_player_speed : DEFAULT_PLAYER_WARPOUT_SPEED;
        }
    } else if (objp == Player_obj) {
        return DEFAULT_PLAYER_WARPOUT_SPEED;
    }
    // The size-based fallback lets the crossing take from 1.5 seconds at a radius of 15 or less up
    // to 7 seconds at 1390 or more. A ship 30 long with radius 15 gets 30 / 1.5 = 20; one 2780
    // long with radius 1390 gets 2780 / 7, about 397. The clamp keeps the time within those limits
    // for very small and very large ships.
    const float t = std::clamp((radius - 15.0f) / 1375.0f, 0.0f, 1.0f);
    return length / (1.5f + 5.5f * t);
}

// Returns 1 with the outputs filled, or -1 beyond the outer radius with both outputs untouched, so
// the caller must look at the result before reading them.
int ship_area_effect_falloff(const vec3d* p1, const vec3d* p2, float inner, float outer, float damage, float blast,
    float* out_damage, float* out_blast)
{
    const float dist = vm_vec_dist(p1, p2);
    if (dist > outer) {
        return -1;
    }
    // Effect falls linearly between the radii: with inner 10 and outer 30, a distance of 20 gives
    // a scale of 0.5. At exactly the outer radius the scale is 0 but the call still succeeds. The
    // second condition prevents a division by zero when the radii are equal; everything within
    // reach then takes the full amount.
    if (dist >= inner && outer > inner) {
        const float scale = 1.0f - (dist - inner) / (outer - inner);
        damage *= scale;
        blast *= scale;
    }
    *out_damage = damage;
    *out_blast = blast;
    return 1;
}

int ship_subsystem_list_index(const ship* shipp, const ship_subsys* ss)
{
    int index = 0;
    // The list is circular and its head is a sentinel embedded in the ship, not a subsystem. An
    // empty list points back at the head, so the loop ends at once and the result is -1.
    for (const ship_subsys* it = shipp->subsys_list.next; it != &shipp->subsys_list; it = it->next, ++index) {
        if (it == ss) {
            return index;
        }
    }
    return -1;
}

// The first pair with the key decides, so later duplicates are ignored. A missing key and a key
// stored with false both give false and cannot be told apart.
bool int_bool_pairs_find(const std::vector<std::pair<int, bool>>& pairs, int key)
{
    for (const auto& pair : pairs) {
        if (pair.first == key) {
            return pair.second;
        }
    }
    return false;
}

bool ship_has_bay_paths(int shipnum)
{
    Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
    const polygon_model* pm = class_model(class_of(&Ships[shipnum]));
    Assertion(pm, "pm");
    return pm != nullptr && pm->ship_bay != nullptr && pm->ship_bay->num_paths > 0;
}

// True only if the ship has at least one fighter bay and all of them are destroyed. A ship with no
// fighter bay gives false, which is why the found flag exists; ship_bay_usable then depends on the
// bay paths alone.
bool ship_all_fighter_bays_lost(const ship* shipp)
{
    Assertion(shipp, "shipp");
    bool found = false;
    for (const ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        if (!ship_subsys_is_fighterbay(ss)) {
            continue;
        }
        found = true;
        // A bay with practically no hit points to begin with, 0.01 or less, counts as still
        // working even at zero current hits, since it was never able to be shot away.
        if (ss->max_hits <= 0.01f || ss->current_hits > 0.0f) {
            return false;
        }
    }
    return found;
}

// Combines the ship's own state with its bay: it must not be leaving or dying, must have bay
// paths, and must not have lost every fighter bay. ship_has_bay_paths expects a ship number below
// MAX_SHIPS, so this function does too.
bool ship_bay_usable(int shipnum)
{
    using SF = Ship::Ship_Flags;
    const ship& shipr = Ships[shipnum];
    if (shipr.flags[SF::Depart_warp] || shipr.flags[SF::Depart_dockbay] || shipr.flags[SF::Dying]) {
        return false;
    }
    return ship_has_bay_paths(shipnum) && !ship_all_fighter_bays_lost(&shipr);
}

int ship_random_eligible()
{
    std::vector<int> candidates;
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        const int shipnum = Objects[so->objnum].instance;
        bool eligible = true;
        for (Ship::Ship_Flags flag : Ineligible_flags) {
            if (Ships[shipnum].flags[flag]) {
                eligible = false;
            }
        }
        if (eligible) {
            candidates.push_back(shipnum);
            if (static_cast<int>(candidates.size()) >= MAX_SHIPS) {
                break;
            }
        }
    }
    // The empty case must be handled before the draw, because the modulo below would otherwise
    // divide by zero.
    if (candidates.empty()) {
        return -1;
    }
    // This draw comes from kest_rand, while the other pickers use std::rand; exchanging one for
    // the other changes the sequence of both generators.
    return candidates[static_cast<std::size_t>(kest_rand()) % candidates.size()];
}

// Picks evenly among living vessels whose team's bit is set in the mask: team 2 is matched by a
// mask containing 4. Filter 1 leaves out player ships, filter 2 keeps nothing but player ships,
// and other values do not filter.
int ship_random_team_ship(int team_mask, int filter, float max_dist)
{
    std::vector<int> candidates;
    for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
        if (objp->type != OBJ_SHIP) {
            continue;
        }
        const ship& shipr = Ships[objp->instance];
        if (!((1 << shipr.team) & team_mask) || shipr.flags[Ship::Ship_Flags::Dying]) {
            continue;
        }
        const ship_info* sip = class_of(&shipr);
        if (sip == nullptr || !ship_class_is_vessel(sip)) {
            continue;
        }
        const bool player_ship = objp->flags[Object::Object_Flags::Player_ship];
        if ((filter == 1 && player_ship) || (filter == 2 && !player_ship)) {
            continue;
        }
        // A limit of zero or less means any distance. With a limit but no player object there is
        // nothing to measure from, so no ship qualifies.
        if (max_dist > 0.0f && (Player_obj == nullptr || vm_vec_dist(&objp->pos, &Player_obj->pos) > max_dist)) {
            continue;
        }
        Assertion(objp->instance != -1, "objp->instance != -1");
        candidates.push_back(objp->instance);
    }
    if (candidates.empty()) {
        return -1;
    }
    return candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
}

// Here only filter 3 has an effect: it drops player ships and ships flagged to send no built-in
// messages. The values 1 and 2 that ship_random_team_ship understands are ignored. A wing number
// out of range gives -1, the same answer as a wing with no suitable ship.
int wing_random_ship(int wingnum, int filter, float max_dist)
{
    if (wingnum < 0 || wingnum >= MAX_WINGS) {
        return -1;
    }
    const wing& wingr = Wings[wingnum];
    std::vector<int> candidates;
    for (int i = 0; i < wingr.current_count && i < MAX_SHIPS_PER_WING; ++i) {
        const int shipnum = wingr.ship_index[i];
        Assertion(shipnum != -1, "ship_index != -1");
        if (shipnum < 0) {
            continue;
        }
        const ship& shipr = Ships[shipnum];
        Assertion(shipr.objnum != -1, "Ships[ship_index].objnum != -1");
        if (shipr.objnum < 0 || shipr.flags[Ship::Ship_Flags::Dying]) {
            continue;
        }
        const object& obj = Objects[shipr.objnum];
        if (filter == 3 &&
            (obj.flags[Object::Object_Flags::Player_ship] || shipr.flags[Ship::Ship_Flags::No_builtin_messages])) {
            continue;
        }
        if (max_dist > 0.0f && (Player_obj == nullptr || vm_vec_dist(&obj.pos, &Player_obj->pos) > max_dist)) {
            continue;
        }
        candidates.push_back(shipnum);
    }
    if (candidates.empty()) {
        return -1;
    }
    return candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
}

// Turns the orientation in place, heading first and pitch second; rotations do not commute, so
// swapping them changes the view. The separate product matrix keeps the input of each
// multiplication apart from its output, and the final orthonormalize removes the rounding drift of
// the two products.
void ship_apply_view_shake(matrix* orient)
{
    const angles heading = {0.0f, 0.0f, Ship_view_shake_angles.h};
    const angles pitch = {Ship_view_shake_angles.p, 0.0f, 0.0f};
    matrix m;
    matrix product;
    vm_matrix_from_angles(&m, &heading);
    vm_matrix_multiply(&product, orient, &m);
    vm_matrix_from_angles(&m, &pitch);
    vm_matrix_multiply(orient, &product, &m);
    vm_matrix_orthonormalize(orient);
}

// Starts from the object's own position and orientation, so those remain the answer when there is
// no model or no valid viewpoint.
void ship_eye_world_position(vec3d* eye_pos, matrix* eye_orient, const object* obj, bool do_shake)
{
    Assertion(obj->type == OBJ_SHIP, "Only ships can have eye positions!");
    const ship& shipr = Ships[obj->instance];
    const polygon_model* pm = class_model(class_of(&shipr));
    *eye_pos = obj->pos;
    *eye_orient = obj->orient;
    if (pm != nullptr && shipr.current_viewpoint >= 0 && shipr.current_viewpoint < pm->num_eyes) {
        const eye& ep = pm->eyes[shipr.current_viewpoint];
        const polygon_model_instance* pmi = model_instance_get(shipr.model_instance_num);
        // An eye on a movable submodel has to follow that part, so its point and orientation come
        // from the model instance. In the other branch the eye is fixed to the hull: only its
        // position is carried into the world and the view keeps the ship's orientation.
        if (ep.parent >= 0 && ep.parent < static_cast<int>(pm->submodel.size()) && pm->submodel[ep.parent].can_move &&
            pmi != nullptr) {
            vec3d local;
            matrix local_orient;
            model_local_point_to_model(&local, &local_orient, pm, pmi, ep.parent, &ep.pnt);
            vec3d world;
            vm_vec_rotate_transposed(&world, &local, &obj->orient);
            vm_vec_add(eye_pos, &world, &obj->pos);
            vm_matrix_multiply(eye_orient, &obj->orient, &local_orient);
        } else {
            vec3d world;
            vm_vec_rotate_transposed(&world, &ep.pnt, &obj->orient);
            vm_vec_add(eye_pos, &world, &obj->pos);
        }
    }
    // Shake belongs to the object being viewed from. Other ships get their steady eye position
    // even when the caller asks for shake.
    if (do_shake && obj == Viewer_object) {
        vec3d shaken;
        vm_vec_add(&shaken, eye_pos, &Ship_view_shake_offset);
        *eye_pos = shaken;
        ship_apply_view_shake(eye_orient);
    }
}

stamp stamp_random_delay(int min_ms, int max_ms)
{
    // Both ends are included: 100 to 103 gives a span of 4 and delays of 100, 101, 102 or 103. If
    // the maximum lies below the minimum the span is not positive, and the minimum is used rather
    // than taking a modulo by zero.
    const int span = max_ms - min_ms + 1;
    const int delay = min_ms + (span > 0 ? std::rand() % span : 0);
    return stamp_from_now(delay);
}

// ---- Cargo and AI classes ----

void ship_cargo_reveal(ship* shipp, bool from_network)
{
    if (shipp->flags[Ship::Ship_Flags::Cargo_revealed]) {
        return;
    }
    // What a network game learns here the other side learns too.
    if (!from_network && (Game_mode & GM_MULTIPLAYER)) {
        multi_send_cargo_revealed(shipp);
    }
    log_printf_category("Network", "Revealing cargo for %s\n", shipp->ship_name);
    shipp->flags.set(Ship::Ship_Flags::Cargo_revealed);
    shipp->cargo_revealed_time = Missiontime;
    // Finding a hold that contains "nothing" still marks the ship as scanned but leaves no entry
    // in the mission log.
    if (stricmp_ascii(cargo_name(shipp->cargo_index), "nothing") != 0) {
        mission_log_append_entry(LOG_CARGO_REVEALED, shipp->ship_name, nullptr, shipp->cargo_index & 0xBF);
    }
}

// Clears only the flag. The time of the earlier reveal and its log entry stay, and a later reveal
// stamps the time again and can add another entry.
void ship_cargo_hide(ship* shipp, bool from_network)
{
    if (!shipp->flags[Ship::Ship_Flags::Cargo_revealed]) {
        return;
    }
    if (!from_network && (Game_mode & GM_MULTIPLAYER)) {
        multi_send_cargo_hidden(shipp);
    }
    log_printf_category("Network", "Hiding cargo for %s\n", shipp->ship_name);
    shipp->flags.remove(Ship::Ship_Flags::Cargo_revealed);
}

// Works like ship_cargo_reveal but keeps the state on the subsystem, so each one is revealed
// separately and the ship's own flag is untouched. The network message carries the subsystem's
// index, because a pointer means nothing on another machine.
void subsystem_cargo_reveal(ship* shipp, ship_subsys* ss, bool from_network)
{
    if (ss->flags[Ship::Subsystem_Flags::Cargo_revealed]) {
        return;
    }
    if (!from_network && (Game_mode & GM_MULTIPLAYER)) {
        multi_send_subsys_cargo_revealed(shipp, ship_subsystem_index(ss, shipp->objnum));
    }
    log_printf_category("Network", "Revealing cap ship subsys cargo for %s\n", shipp->ship_name);
    ss->flags.set(Ship::Subsystem_Flags::Cargo_revealed);
    ss->cargo_revealed_time = Missiontime;
    if (stricmp_ascii(cargo_name(ss->cargo_index), "nothing") != 0) {
        mission_log_append_entry(
            LOG_CAP_SUBSYS_CARGO_REVEALED, shipp->ship_name, ss->system_info->name, ss->cargo_index & 0xBF);
    }
}

void subsystem_cargo_hide(ship* shipp, ship_subsys* ss, bool from_network)
{
    if (!ss->flags[Ship::Subsystem_Flags::Cargo_revealed]) {
        return;
    }
    if (!from_network && (Game_mode & GM_MULTIPLAYER)) {
        multi_send_subsys_cargo_hidden(shipp, ship_subsystem_index(ss, shipp->objnum));
    }
    log_printf_category("Network", "Hiding cap ship subsys cargo for %s\n", shipp->ship_name);
    ss->flags.remove(Ship::Subsystem_Flags::Cargo_revealed);
}

// Applying the class rewrites the AI settings from the current profile, and the mode is reset to
// AIM_NONE. The weapons keep their own copy of the class, updated even for a ship without an AI
// slot; the two would disagree if only one were changed.
void ship_change_ai_class(ship* shipp, int new_ai_class)
{
    Assertion(shipp, "shipp");
    Assertion(new_ai_class >= 0, "new_ai_class >= 0");
    if (shipp->ai_index >= 0 && new_ai_class >= 0) {
        ai_info* aip = &Ai_info[shipp->ai_index];
        aip->ai_class = new_ai_class;
        ai_apply_class(aip, new_ai_class, ai_profile_current());
        aip->mode = AIM_NONE;
    }
    shipp->weapons.ai_class = new_ai_class;
}

// ---- Textures and portals ----

void ship_apply_texture_replacements(ship* shipp, const std::vector<texture_replace>& replacements)
{
    if (replacements.empty()) {
        return;
    }
    // The table is rebuilt from scratch, so replacements from an earlier call are lost unless they
    // are in the new list. An empty list returns before this point and leaves the old table alone.
    shipp->replacement_textures.assign(static_cast<std::size_t>(MAX_MODEL_TEXTURES) * TM_NUM_TYPES, -1);
    const polygon_model* pm = class_model(class_of(shipp));
    if (pm == nullptr) {
        return;
    }
    for (const texture_replace& replacement : replacements) {
        for (int i = 0; i < pm->n_textures && i < MAX_MODEL_TEXTURES; ++i) {
            const int slot = model_texture_index_by_name(&pm->texture_maps[i], replacement.old_texture);
            if (slot >= 0) {
                // The table is flat, with TM_NUM_TYPES slots for each texture map: slot 1 of map 2
                // lies at 2 * TM_NUM_TYPES + 1. Slots without a match stay at -1, and when two
                // replacements match one slot the later one wins.
                shipp->replacement_textures[static_cast<std::size_t>(i * TM_NUM_TYPES + slot)] =
                    replacement.new_texture_id;
            }
        }
    }
}

// Finds the nearest other ship whose class has the Aurest flag and slides this ship along its own
// forward axis until its front is at the portal's plane. The portal link is cleared first, so it
// stays -1 when none is found. Once a portal is found the link is set even if the ship is then not
// moved.
void ship_align_with_warp_portal(object* ship_objp)
{
    ship& shipr = Ships[ship_objp->instance];
    shipr.warp_portal_objnum = -1;
    object* portal = nullptr;
    float best = 0.0f;
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        object* candidate = &Objects[so->objnum];
        if (candidate == ship_objp) {
            continue;
        }
        const ship_info* sip = class_of(&Ships[candidate->instance]);
        if (sip == nullptr || !sip->flags[Ship::Class_Flags::Aurest]) {
            continue;
        }
        // Squared distances are enough for finding the smallest and must only be compared with
        // each other.
        const float dist = vm_vec_dist_squared(&candidate->pos, &ship_objp->pos);
        if (portal == nullptr || dist < best) {
            portal = candidate;
            best = dist;
        }
    }
    if (portal == nullptr) {
        return;
    }
    shipr.warp_portal_objnum = OBJ_INDEX(portal);

    const ship_info* sip = class_of(&shipr);
    vec3d center;
    float half_length;
    if (object_is_docked(ship_objp)) {
        dock_group_box_center(&center, ship_objp);
        half_length = dock_group_max_cross_section_radius(ship_objp);
    } else {
        vec3d local;
        ship_class_center(sip, &local);
        vec3d world;
        vm_vec_rotate_transposed(&world, &local, &ship_objp->orient);
        vm_vec_add(&center, &world, &ship_objp->pos);
        half_length = ship_class_length(sip) / 2.0f;
    }
    const vec3d& f = ship_objp->orient.fvec;
    const vec3d& n = portal->orient.fvec;
    const float fn = vm_vec_dot_product(&f, &n);
    // A ship moving along the portal's plane never crosses it: it stays.
    if (fn == 0.0f) {
        return;
    }
    vec3d to_center;
    vm_vec_sub(&to_center, &center, &portal->pos);
    // Distance along the ship's forward axis from its centre to the portal's plane, negative if
    // the plane lies behind. With the portal at the origin facing +z and the centre at z = -100
    // heading +z, this is -100 / -1 = 100.
    const float t = vm_vec_dot_product(&to_center, &n) / -fn;
    vec3d crossing;
    vm_vec_scale_add(&crossing, &center, &f, t);
    vec3d moved;
    // Stopping half a length short puts the nose, not the centre, at the plane: with a distance of
    // 100 and a half length of 30 the ship moves 70.
    vm_vec_scale_add(&moved, &ship_objp->pos, &f, t - half_length);
    ship_objp->pos = moved;
    // Large ships are also shifted sideways so that their path runs through the portal's centre.
    // The shift lies within the portal's plane, so the distance to the plane set above is kept.
    if (ship_class_is_large(sip)) {
        vec3d shift;
        vm_vec_sub(&shift, &portal->pos, &crossing);
        vm_vec_add(&moved, &ship_objp->pos, &shift);
        ship_objp->pos = moved;
    }
}

// ---- Subsystem positions ----

bool subsystem_world_position(vec3d* out, const object* objp, const ship_subsys* ss)
{
    if (ss == nullptr) {
        *out = objp->pos;
        return false;
    }
    Assertion(objp->type == OBJ_SHIP, "Only ships can have subsystems!");
    const subsystem_definition* def = ss->system_info;
    const ship& shipr = Ships[objp->instance];
    const polygon_model_instance* pmi = model_instance_get(shipr.model_instance_num);
    // Without a submodel or a model instance there is no movement to follow, so the fixed point
    // from the definition is rotated into the world. Otherwise the submodel's current position is
    // taken, which keeps turning parts correct.
    if (def->subobj_num < 0 || pmi == nullptr) {
        vec3d world;
        vm_vec_rotate_transposed(&world, &def->pnt, &objp->orient);
        vm_vec_add(out, &objp->pos, &world);
        return true;
    }
    const polygon_model* pm = model_get_by_id(pmi->model_num);
    model_submodel_world_position(out, pm, pmi, def->subobj_num, &objp->orient, &objp->pos);
    return true;
}

// Returns 0 on success and 1 when there is no usable path, the reverse of a boolean; on 1 the
// output is not written. The vector runs from the subsystem to the first vertex of its path and is
// not normalized, so only its direction should be relied on.
int ship_subsystem_path_normal(const ship_subsys* ss, const ship* shipp, const vec3d* subsys_pos, vec3d* out)
{
    const int path_num = ss->system_info->path_num;
    if (path_num < 0) {
        return 1;
    }
    const polygon_model* pm = class_model(class_of(shipp));
    if (pm == nullptr) {
        return 1;
    }
    Assertion(path_num <= pm->n_paths, "Too many paths in '%s'!  Max is %i and the requested path was %i for subsystem '%s'!\n",
        pm->filename, pm->n_paths, path_num, ss->system_info->subobj_name);
    if (path_num >= pm->n_paths || pm->paths[path_num].nverts < 2) {
        return 1;
    }
    const object& obj = Objects[shipp->objnum];
    vec3d world;
    vm_vec_rotate_transposed(&world, &pm->paths[path_num].verts[0].pos, &obj.orient);
    vm_vec_add(&world, &world, &obj.pos);
    vm_vec_sub(out, &world, subsys_pos);
    return 0;
}

// Optionally checks that the subsystem faces the viewer, then casts a ray against this ship's
// model. Other objects are not tested, so one standing in between does not block the view.
bool subsys_in_view_cone(const ship_subsys* ss, const object* ship_objp, const vec3d* viewer_pos,
    const vec3d* subsys_pos, bool check_facing)
{
    if (ship_objp->type != OBJ_SHIP) {
        return false;
    }
    const ship& shipr = Ships[ship_objp->instance];
    if (check_facing) {
        vec3d normal;
        if (ship_subsystem_path_normal(ss, &shipr, subsys_pos, &normal) != 0) {
            // With no path to tell which way the subsystem faces, the direction from the ship's
            // centre outward to the subsystem stands in.
            vm_vec_sub(&normal, subsys_pos, &ship_objp->pos);
        }
        vec3d to_viewer;
        vm_vec_sub(&to_viewer, viewer_pos, subsys_pos);
        if (vm_vec_dot_product(&normal, &to_viewer) < 0.0f) {
            return false;
        }
    }
    vec3d dir;
    vm_vec_sub(&dir, subsys_pos, viewer_pos);
    // A viewer exactly at the subsystem gives a zero vector, which has no direction to normalize,
    // so an arbitrary axis is used.
    if (vm_vec_mag_squared(&dir) == 0.0f) {
        dir = {{{1.0f, 0.0f, 0.0f}}};
    }
    vm_vec_normalize(&dir);
    vec3d end;
    // The ray runs far past the subsystem, so a surface lying a little behind its position can
    // still be hit.
    vm_vec_scale_add(&end, viewer_pos, &dir, 100000.0f);

    model_collision_query query;
    model_collision_query_init(&query);
    query.model = Ship_info[shipr.ship_info_index].model_num;
    query.instance = shipr.model_instance_num;
    query.orient = &ship_objp->orient;
    query.pos = &ship_objp->pos;
    query.p0 = viewer_pos;
    query.p1 = &end;
    query.flags = MC_TEST_MODEL;
    if (model_collision_check(&query) == 0) {
        return false;
    }
    // The nearest surface met must lie within the subsystem's radius. A hit farther away means
    // that another part of the hull is in front.
    return vm_vec_dist(&query.hit_world, subsys_pos) <= ss->system_info->radius;
}

// Sets all counted subsystems of one type on the player's ship to the same fraction of their
// maximum: 0.25 of 80 hit points is 20, and 1.5 is clamped to 1. Subsystems flagged No_aggregate
// are skipped.
void player_set_subsystem_type_strength(int type, float fraction)
{
    Assertion(type >= 0 && type < SUBSYSTEM_MAX, "(type >= 0) && (type < SUBSYSTEM_MAX)");
    if (Player_ship == nullptr || type < 0 || type >= SUBSYSTEM_MAX) {
        return;
    }
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    for (ship_subsys* ss = Player_ship->subsys_list.next; ss != &Player_ship->subsys_list; ss = ss->next) {
        if (ss->system_info->type == type && !ss->flags[Ship::Subsystem_Flags::No_aggregate]) {
            ss->current_hits = ss->max_hits * fraction;
        }
    }
    // Hit points were written directly above, so the ship's totals have to be recomputed once the
    // loop is done.
    ship_recompute_subsystem_totals(Player_ship);
}

// ---- Lock threats and departures ----

bool ship_being_locked(const ship* shipp)
{
    if (shipp->objnum < 0) {
        return false;
    }
    const object& target = Objects[shipp->objnum];
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        const object& seeker_obj = Objects[so->objnum];
        const ship& seeker = Ships[seeker_obj.instance];
        if (seeker.ai_index < 0 || Ai_info[seeker.ai_index].target_objnum != shipp->objnum) {
            continue;
        }
        if (!(Ai_info[seeker.ai_index].lock_progress > 0.1f)) {
            continue;
        }
        if (vm_vec_dist(&seeker_obj.pos, &target.pos) < ship_current_secondary_range(&seeker)) {
            log_printf_category("Lock", "AI ship is seeking lock\n");
            return true;
        }
    }
    return false;
}

bool ship_targeted_by_homing_missile(const ship* shipp)
{
    Assertion(shipp->objnum >= 0 && shipp->objnum < MAX_OBJECTS, "shipp->objnum >= 0 && shipp->objnum < MAX_OBJECTS");
    if (shipp->objnum < 0 || shipp->objnum >= MAX_OBJECTS) {
        return false;
    }
    const object* ship_objp = &Objects[shipp->objnum];
    for (const missile_obj* mo = Missile_obj_list.next; mo != nullptr && mo != &Missile_obj_list; mo = mo->next) {
        Assertion(mo->objnum >= 0 && mo->objnum < MAX_OBJECTS, "mo->objnum >= 0 && mo->objnum < MAX_OBJECTS");
        // Repeats the asserted range as an ordinary test, so that a bad entry is skipped if
        // execution continues past the assertion. The instance and weapon class are checked in the
        // same way before they are used as indices.
        if (mo->objnum < 0 || mo->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object* objp = &Objects[mo->objnum];
        Assertion((objp->instance >= 0) && (objp->instance < MAX_WEAPONS),
            "(A->instance >= 0) && (A->instance < MAX_WEAPONS)");
        if (objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
            continue;
        }
        const weapon& wp = Weapons[objp->instance];
        if (wp.weapon_info_index < 0 || wp.weapon_info_index >= weapon_info_size()) {
            continue;
        }
        const weapon_info* wip = &Weapon_info[wp.weapon_info_index];
        if (wip->subtype == WP_MISSILE && weapon_info_is_homing(wip) && wp.homing_object == ship_objp) {
            return true;
        }
    }
    return false;
}

// The result is graded: 2 for a homing missile already in flight, 1 for a ship still working on
// its lock, 0 for neither. The missile is asked about first, so it outranks a lock in progress.
int ship_lock_threat(const ship* shipp)
{
    if (ship_targeted_by_homing_missile(shipp)) {
        return 2;
    }
    return ship_being_locked(shipp) ? 1 : 0;
}

// Callback for a walk over docked objects. It writes a result only for a ship that is warping in
// or out, so visiting another ship afterwards does not erase a find; the result must be cleared
// before the walk starts.
void ship_dock_warping_check(object* objp, dock_walk_info* infop)
{
    if (objp->type != OBJ_SHIP) {
        return;
    }
    const ship& shipr = Ships[objp->instance];
    using SF = Ship::Ship_Flags;
    if (shipr.flags[SF::Arriving_stage_1] || shipr.flags[SF::Arriving_stage_2] || shipr.flags[SF::Depart_warp]) {
        infop->results.is_valid = true;
        infop->results.objp = objp;
    }
}

// The order matters: weapons stop and the AI is told first, then the log and the script hook run
// while the ship's data is still in place, and the cleanup comes last. The player's ship is
// refused.
void ship_destroy_instantly(object* ship_objp)
{
    Assertion(ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
    Assertion(!(ship_objp == Player_obj), "!(ship_objp == Player_obj)");
    if (ship_objp->type != OBJ_SHIP || ship_objp == Player_obj) {
        return;
    }
    const int shipnum = ship_objp->instance;
    ship_primary_stop_firing(ship_objp);
    ai_ship_destroyed(ship_objp);
    mission_log_append_entry(LOG_SELF_DESTRUCTED, Ships[shipnum].ship_name, nullptr, 0);
    The_script_state.run_conditional_hooks(CHA_DEATH, ship_objp);
    ship_objp->flags.set(Object::Object_Flags::Should_be_dead);
    ship_cleanup(shipnum, SHIP_DESTROYED);
}

float ship_max_speed(const ship* shipp)
{
    if (shipp->ai_index >= 0) {
        const ai_info& ai = Ai_info[shipp->ai_index];
        // A positive waypoint cap replaces the class limits entirely, even where it is higher than
        // they are.
        if ((ai.mode == 7 || ai.mode == 21) && ai.waypoint_speed_cap > 0) {
            return static_cast<float>(ai.waypoint_speed_cap);
        }
    }
    const ship_info* sip = class_of(shipp);
    if (sip == nullptr) {
        return 0.0f;
    }
    // Takes the highest speed the class allows: 60 normal, 75 overclocked and 120 on afterburner
    // gives 120, or 75 while the afterburner is locked.
    float speed = std::max(sip->max_velocity.z, sip->max_overclock_speed);
    if (!shipp->flags[Ship::Ship_Flags::Afterburner_locked]) {
        speed = std::max(speed, sip->aburn_max_vel.z);
    }
    return speed;
}

bool ship_is_in_ai_dock_stage(const object* objp)
{
    Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    const ship& shipr = Ships[objp->instance];
    if (shipr.ai_index < 0) {
        return false;
    }
    const ai_info& ai = Ai_info[shipr.ai_index];
    return ai.mode == 20 && (ai.submode == 302 || ai.submode == 303 || ai.submode == 304);
}

// Takes the first match in list order, not the nearest. The conditions are those of
// ship_bay_usable plus the team, so a change to one should be weighed for the other.
int ship_find_departure_carrier(int team)
{
    using SF = Ship::Ship_Flags;
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        Assertion(so->objnum >= 0, "so->objnum >= 0");
        const int shipnum = Objects[so->objnum].instance;
        Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
        const ship& shipr = Ships[shipnum];
        if (shipr.team != team || shipr.flags[SF::Depart_warp] || shipr.flags[SF::Depart_dockbay] ||
            shipr.flags[SF::Dying]) {
            continue;
        }
        if (ship_has_bay_paths(shipnum) && !ship_all_fighter_bays_lost(&shipr)) {
            return shipnum;
        }
    }
    return -1;
}

bool ship_departure_anchor_usable(const ship* shipp)
{
    Assertion(shipp, "shipp");
    int location = shipp->departure_location;
    int anchor = shipp->departure_anchor;
    // For a ship in a wing the wing's departure settings replace the ship's own, both location and
    // anchor together.
    if (shipp->wingnum >= 0 && shipp->wingnum < MAX_WINGS) {
        location = Wings[shipp->wingnum].departure_location;
        anchor = Wings[shipp->wingnum].departure_anchor;
    }
    if (location != DEPART_AT_DOCK_BAY) {
        return false;
    }
    // The anchor comes from the mission file: one naming no anchor is refused
    // with a warning in every build rather than read out of the name list.
    if (anchor < 0 || anchor >= Num_anchor_names || anchor >= MAX_ANCHOR_NAMES) {
        report_warning(LOCATION, "Ship %s must have a valid departure anchor", shipp->ship_name);
        return false;
    }
    const int carrier = ship_name_lookup(Anchor_names[anchor]);
    // An anchor name that matches no ship gives a negative number, which must be ruled out first
    // because ship_has_bay_paths expects a valid ship number.
    return carrier >= 0 && ship_has_bay_paths(carrier);
}

// A team of zero or more searches that team's single wing and skips the team and distance checks;
// a negative team searches the starting and squadron wings and applies them. Filters 1 and 3 leave
// out player ships, and 3 also drops ships flagged to send no built-in messages. A persona of -1
// accepts any.
int player_wing_random_ship(int filter, int persona, float max_dist, bool first_only, int team)
{
    std::vector<int> wings;
    if (team >= 0) {
        if (team < MAX_TVT_WING_SLOTS && TVT_wings[team] >= 0) {
            wings.push_back(TVT_wings[team]);
        }
    } else {
        for (int w : Starting_wings) {
            if (w >= 0) {
                wings.push_back(w);
            }
        }
        for (int w : Squadron_wings) {
            if (w >= 0) {
                wings.push_back(w);
            }
        }
    }
    std::vector<int> candidates;
    for (int wingnum : wings) {
        const wing& wingr = Wings[wingnum];
        for (int i = 0; i < wingr.current_count && i < MAX_SHIPS_PER_WING; ++i) {
            const int shipnum = wingr.ship_index[i];
            if (shipnum < 0 || Ships[shipnum].objnum < 0) {
                continue;
            }
            const ship& shipr = Ships[shipnum];
            const object& obj = Objects[shipr.objnum];
            if (shipr.flags[Ship::Ship_Flags::Dying]) {
                continue;
            }
            if ((filter == 1 || filter == 3) && obj.flags[Object::Object_Flags::Player_ship]) {
                continue;
            }
            if (filter == 3 && shipr.flags[Ship::Ship_Flags::No_builtin_messages]) {
                continue;
            }
            if (team < 0 && Player_ship != nullptr && shipr.team != Player_ship->team) {
                continue;
            }
            // The limit counts only above 1, unlike the other pickers, where any positive value
            // does.
            if (max_dist > 1.0f && team < 0 &&
                (Player_obj == nullptr || vm_vec_dist(&obj.pos, &Player_obj->pos) > max_dist)) {
                continue;
            }
            if (persona != -1 && shipr.persona_index != persona) {
                continue;
            }
            // Returns the first ship that passes every check, in wing order, without a random
            // draw.
            if (first_only) {
                return shipnum;
            }
            candidates.push_back(shipnum);
            // Thirty candidates are enough for the draw. The same test after the inner loop is
            // needed because this break leaves only the current wing.
            if (candidates.size() >= 30) {
                break;
            }
        }
        if (candidates.size() >= 30) {
            break;
        }
    }
    if (candidates.empty()) {
        return -1;
    }
    return candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
}

std::vector<shield_hit_record> Shield_hits;

void shield_hit_add(int objnum, int tri_num, const vec3d* hit_pos)
{
    // A full list drops the hit silently, and the ship's hit counter is not raised either, so the
    // counter goes up only for hits that were stored.
    if (Shield_hits.size() >= MAX_SHIELD_HITS) {
        return;
    }
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        report_error(LOCATION, "Verify failure: %s\n", "objnum < MAX_OBJECTS");
        return;
    }
    Shield_hits.push_back({objnum, tri_num, *hit_pos});
    const object& obj = Objects[objnum];
    if (obj.type == OBJ_SHIP && obj.instance >= 0 && obj.instance < MAX_SHIPS) {
        Ships[obj.instance].shield_hits++;
    }
}

// The same kinds of state that rule a ship out of the random pick also hide it here, with
// Killer_marker added. One set flag is enough.
bool ship_in_untargetable_state(const ship* shipp)
{
    using SF = Ship::Ship_Flags;
    for (SF flag : {SF::Dying, SF::Depart_warp, SF::Arriving_stage_1, SF::Arriving_stage_1_dock_follower,
             SF::Hidden_from_sensors, SF::Killer_marker}) {
        if (shipp->flags[flag]) {
            return true;
        }
    }
    return false;
}

// These three flags are also the ones that make ship_bay_usable refuse a carrier.
bool ship_is_leaving_or_dying(const ship* shipp)
{
    using SF = Ship::Ship_Flags;
    return shipp->flags[SF::Dying] || shipp->flags[SF::Depart_warp] || shipp->flags[SF::Depart_dockbay];
}
