/*
 * Runs the visual and physical side of ships warping in and out. The two shipfx start functions
 * check ship flags and script overrides, then call warp_start on the effect object that
 * ship_create_warp_effects stored on the ship. From there warp_frame advances the effect by
 * comparing time stamps, warp_render draws it, and warp_end clears the warp flags and, on
 * departure, removes the ship. Progress lives partly in the effect and partly in the ship's
 * arrival and departure flags, which are copied to the followers of a docked group on arrival. The
 * helpers that return a position and orientation describe the plane that divides the two sides of
 * the effect.
 */
#include "ship/shipfx.h"

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "hud/hudmessage.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_msgs_objects.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/batching.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/warp_params.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

const std::shared_ptr<scripting::OverridableHook> OnWarpIn = scripting::OverridableHook::create_shared("On Warp In",
    "Called when a ship warps in", {{"Self", "ship", "The object that is warping in."}});
const std::shared_ptr<scripting::OverridableHook> OnWarpOut = scripting::OverridableHook::create_shared(
    "On Warp Out", "Called when a ship warps out", {{"Self", "ship", "The object that is warping out."}});

namespace {

using SF = Ship::Ship_Flags;

// Gives null for a class without a model, so callers must have a fallback. The ones here use the
// object's radius instead of the model's box.
const polygon_model* class_model_of(const ship_info* sip)
{
    if (sip == nullptr || sip->model_num < 0) {
        return nullptr;
    }
    return model_get_by_id(sip->model_num);
}

// Runs one of the follower visit functions over the group of a docked ship.
void for_followers(object* objp, dock_function function)
{
    // A lone ship is left alone here, so callers such as warp_end can use this without testing for
    // docking first.
    if (!object_is_docked(objp)) {
        return;
    }
    dock_walk_info info = {};
    dock_evaluate_all_docked_objects(objp, &info, function);
}

// The message must hold one %s, which is filled with the ship's name.
void assert_dock_leader(const ship* shipp, const char* message)
{
    Assertion(shipp->flags[SF::Dock_leader], message, shipp->ship_name);
}

// The matrix whose forward row is fvec; a null vector is logged and the x
// axis is used.
void matrix_from_forward(matrix* out, const vec3d& fvec)
{
    vec3d forward = fvec;
    if (vm_vec_mag_squared(&forward) <= 0.0f) {
        log_printf("Null vec3d in vec3d normalize.\nTrace out of vecmat and find offending code.\n");
        forward = vmd_x_vector;
    }
    vm_vector_2_matrix(out, &forward);
}

// An invalid id gives null, and the callers take null to mean that the effect has no sound at that
// point.
game_snd* sound_entry_of(gamesnd_id id)
{
    return id.isValid() ? gamesnd_entry_for_handle(id) : nullptr;
}

// The time until a past stamp is negative, so the sign is turned: a stamp set 250 ms ago gives
// -250 from stamp_until and 250 from here. A stamp still ahead gives a negative result.
int elapsed_ms(stamp since)
{
    return -stamp_until(since);
}

// Loads an animation, or a still image as one frame; -1 when neither loads.
int load_warp_bitmap(const char* name, int* frames, int* fps)
{
    *frames = 0;
    *fps = 0;
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    int handle = bm_load_animation(name, frames, fps);
    // A still image reports one frame and 0 fps. Code that turns time into a frame number must
    // therefore expect fps to be 0; it then stays on frame 0.
    if (handle < 0) {
        handle = bm_load(name);
        *frames = handle >= 0 ? 1 : 0;
        *fps = 0;
    }
    return handle;
}

} // namespace

// The fields are filled only after the object, its ship slot and its class index have passed the
// range checks. On an early return they keep their defaults, which is why derived constructors and
// methods test is_valid before they touch objp, shipp or sip.
WarpEffect::WarpEffect(object* object_ptr, int warp_direction)
{
    if (object_ptr == nullptr || object_ptr->type != OBJ_SHIP || object_ptr->instance < 0 ||
        object_ptr->instance >= MAX_SHIPS) {
        return;
    }
    ship* ship_ptr = &Ships[object_ptr->instance];
    if (ship_ptr->ship_info_index < 0 || ship_ptr->ship_info_index >= ship_info_size()) {
        return;
    }
    objp = object_ptr;
    direction = warp_direction;
    shipp = ship_ptr;
    sip = &Ship_info[static_cast<std::size_t>(ship_ptr->ship_info_index)];
    // An index outside the table leaves params unset, so later code tests it for null and uses
    // built-in values. The pointer leads straight into the table, so the entry must stay in place
    // for as long as the effect exists.
    const int index = warp_direction == WD_WARP_IN ? ship_ptr->warpin_params : ship_ptr->warpout_params;
    if (index >= 0 && index < static_cast<int>(Warp_param_table.size())) {
        params = &Warp_param_table[static_cast<std::size_t>(index)];
    }
}

void WarpEffect::clear()
{
    objp = nullptr;
    direction = 0;
    shipp = nullptr;
    sip = nullptr;
}

int WarpEffect::warp_start()
{
    return is_valid() ? 1 : 0;
}

int WarpEffect::warp_frame(float frametime)
{
    (void)frametime;
    return 0;
}

int WarpEffect::warp_clip(model_draw_params* draw_params)
{
    (void)draw_params;
    return 0;
}

int WarpEffect::warp_render()
{
    return 0;
}

// Common last step of the styles, also used by a warp_start that can't show its effect. It clears
// the arrival and departure flags without asking which stage was reached, so it may be called at
// any point. A departure that fails to start therefore still takes the ship out of the mission,
// and an arrival that fails leaves the ship simply present.
int WarpEffect::warp_end()
{
    if (!is_valid()) {
        return 0;
    }
    shipp->flags.remove(SF::Arriving_stage_1);
    shipp->flags.remove(SF::Arriving_stage_2);
    shipp->flags.remove(SF::Depart_warp);
    // The followers carry their own copies of the arrival flags, so clearing the leader alone
    // would leave the rest of the group stuck in arrival.
    for_followers(objp, dock_clear_follower_arrival_stage_1);
    for_followers(objp, dock_clear_follower_arrival_stage_2);
    objp->phys_info.flags &= ~(Physics::Warp_in | (1u << 11));
    if (direction == WD_WARP_OUT) {
        ship_depart_with_docked_group(objp->instance, SHIP_DEPARTED);
    }
    return 1;
}

int WarpEffect::warp_position(vec3d* out)
{
    if (!is_valid()) {
        return 0;
    }
    *out = objp->pos;
    return 1;
}

int WarpEffect::warp_orientation(matrix* out)
{
    if (!is_valid()) {
        return 0;
    }
    *out = objp->orient;
    return 1;
}

// Finds the effect that is now running. An arriving ship gives its arrival effect from the first
// stage on, unlike ship_warp_plane_effect, which waits for the second.
WarpEffect* ship_current_warp_effect(const ship* shipp)
{
    if (shipp->is_arriving() && shipp->warpin_effect) {
        return shipp->warpin_effect.get();
    }
    if (shipp->flags[Ship::Ship_Flags::Depart_warp] && shipp->warpout_effect) {
        return shipp->warpout_effect.get();
    }
    return nullptr;
}

// Finds the effect whose plane currently cuts the ship. An arrival counts only from stage 2, when
// the ship begins to come through; in stage 1 the effect is still opening and the result is null.
WarpEffect* ship_warp_plane_effect(const ship& shipp)
{
    if (shipp.flags[Ship::Ship_Flags::Depart_warp] && shipp.warpout_effect) {
        return shipp.warpout_effect.get();
    }
    if (shipp.flags[Ship::Ship_Flags::Arriving_stage_2] && shipp.warpin_effect) {
        return shipp.warpin_effect.get();
    }
    return nullptr;
}

bool warp_effect_point_behind_plane(const vec3d* point, WarpEffect* effect)
{
    if (effect == nullptr) {
        return false;
    }
    // These starting values matter when the effect isn't valid: its two calls then return 0
    // without writing, and the test is made against a plane through the world origin.
    vec3d position = vmd_zero_vector;
    matrix orient = vmd_identity_matrix;
    effect->warp_position(&position);
    effect->warp_orientation(&orient);
    vec3d offset;
    vm_vec_sub(&offset, point, &position);
    // The sign tells the side: negative is behind the plane. A point exactly on the plane gives 0
    // and doesn't count as behind.
    return vm_vec_dot_product(&offset, &orient.fvec) < 0.0f;
}

// ---------------------------------------------------------------------------
// The default style
// ---------------------------------------------------------------------------

WE_Default::WE_Default(object* object_ptr, int warp_direction) : WarpEffect(object_ptr, warp_direction)
{
    if (!is_valid()) {
        return;
    }
    portal_objp = nullptr;
    position = vmd_zero_vector;
    normal = vmd_zero_vector;
}

namespace {

// Seconds a ship needs to pass the effect, from the effect's parameters and
// the length the ship has to pass.
float default_warp_time(const WarpEffect& effect, float half, float full)
{
    const warp_params* p = effect.params;
    if (p != nullptr && p->time > 0) {
        return static_cast<float>(p->time) / 1000.0f;
    }
    if (p != nullptr && p->speed > 0.0f) {
        return full / p->speed;
    }
    if (effect.direction == WD_WARP_OUT && effect.objp == Player_obj) {
        if (p != nullptr && p->warpout_player_speed > 0.0f) {
            return full / p->warpout_player_speed;
        }
        return full / Player_warpout_speed;
    }
    // Grows with half the length, clamped at both ends: 15 or less gives 1.5 seconds, 1390 or more
    // gives 7. A half length of 702.5 gives a share of 0.5 and so 4.25 seconds.
    const float share = std::min(std::max((half - 15.0f) / 1375.0f, 0.0f), 1.0f);
    return 1.5f + 5.5f * share;
}

// A docked group comes first and overrides even a radius set in the table, since the opening has
// to fit the whole group. Without a set radius, a ship 40 wide and 20 high gets 1.5 * 40 = 60.
float default_warp_radius(const WarpEffect& effect)
{
    if (object_is_docked(effect.objp)) {
        return 3.0f * dock_group_max_cross_section_radius(effect.objp);
    }
    if (effect.params != nullptr && effect.params->radius > 0.0f) {
        return effect.params->radius;
    }
    const polygon_model* pm = class_model_of(effect.sip);
    if (pm == nullptr) {
        return effect.objp->radius;
    }
    const float width = pm->bbox_max.x - pm->bbox_min.x;
    const float height = pm->bbox_max.y - pm->bbox_min.y;
    return 1.5f * std::max(width, height);
}

} // namespace

// Works out the size, speed and place of the effect, spawns a fireball there and sets the flags
// that warp_frame acts on. The steps depend on each other: the length gives the time, the time
// gives the arrival speed, and the speed gives the distance and lifetime on departure.
int WE_Default::warp_start()
{
    if (!is_valid()) {
        return 0;
    }
    if (direction == WD_WARP_OUT && objp == Player_obj) {
        HUD_printf("Subspace drive engaged");
    }

    // A jump portal: a live "aurest" ship, in a single-player game only.
    portal_objp = nullptr;
    const int portal_objnum = direction == WD_WARP_IN ? shipp->warp_portal_objnum : shipp->warpout_portal_objnum;
    if (portal_objnum >= 0 && portal_objnum < MAX_OBJECTS && Objects[portal_objnum].type == OBJ_SHIP) {
        const object* candidate = &Objects[portal_objnum];
        const int portal_ship = candidate->instance;
        if (portal_ship >= 0 && portal_ship < MAX_SHIPS && Ships[portal_ship].ship_info_index >= 0 &&
            Ships[portal_ship].ship_info_index < ship_info_size() &&
            Ship_info[static_cast<std::size_t>(Ships[portal_ship].ship_info_index)]
                .flags[Ship::Class_Flags::Aurest]) {
            // In multiplayer the portal is ignored and the ship makes an ordinary warpout.
            if (Game_mode & GM_MULTIPLAYER) {
                log_printf("special warpout only for single player\n");
            } else {
                portal_objp = &Objects[portal_objnum];
            }
        }
    }

    const bool docked = object_is_docked(objp);
    // The centre is found in the ship's own axes, for the whole group when docked and otherwise
    // from the model's box. It is turned into world axes further down.
    if (docked) {
        dock_group_box_center(&centre, objp);
        half_length = dock_group_max_extent_along_axis(objp, 2);
        length = 2.0f * half_length;
    } else {
        Assertion(sip != nullptr, "sip != nullptr && center_pos != nullptr");
        Assertion(sip->model_num >= 0, "sip->model_num >= 0");
        const polygon_model* pm = class_model_of(sip);
        centre = vmd_zero_vector;
        if (pm != nullptr) {
            vm_vec_avg(&centre, &pm->bbox_min, &pm->bbox_max);
            length = ship_class_length(sip);
        } else {
            length = 2.0f * objp->radius;
        }
        half_length = length / 2.0f;
    }

    warp_time = default_warp_time(*this, half_length, length);
    if (direction == WD_WARP_IN) {
        // The ship covers its own length in the warp time: 200 units in 4 seconds means a speed of
        // 50.
        warp_speed = length / warp_time;
    } else {
        warp_speed = ship_warpout_speed(objp, true, half_length, length);
        // For the player this replaces the speed just computed, and the lifetime below is then
        // based on it.
        if (objp == Player_obj) {
            warp_speed = 0.8f * objp->phys_info.max_vel.z;
        }
    }

    vec3d world_centre;
    // Model boxes need not be centred on the object's position, so the offset is rotated into
    // world axes and added. Measuring from objp->pos alone would shift the effect on such a ship.
    vm_vec_rotate_transposed(&world_centre, &centre, &objp->orient);
    vm_vec_add(&world_centre, &world_centre, &objp->pos);
    const vec3d forward = objp->orient.fvec;

    float lifetime = 0.0f;
    if (direction == WD_WARP_IN) {
        // The effect opens at the nose, and the ship later travels one length through it. The 4
        // extra seconds cover the 2 second opening stage and leave 2 more after the ship is
        // through.
        vm_vec_scale_add(&position, &world_centre, &forward, half_length);
        lifetime = warp_time + 4.0f;
    } else if (portal_objp == nullptr) {
        // Large ships get the effect one half length ahead of the nose, others further away the
        // faster they go. With speed 50 and half length 20 the distance is 100 + 30 = 130, and the
        // lifetime is (130 - 20) / 50 = 2.2 seconds plus the warp time plus 2.
        const float distance =
            ship_class_is_large(sip) ? 2.0f * half_length : 2.0f * warp_speed + 1.5f * half_length;
        vm_vec_scale_add(&position, &world_centre, &forward, distance);
        lifetime = (distance - half_length) / warp_speed + warp_time + 2.0f;
    } else {
        vec3d portal_normal = portal_objp->orient.fvec;
        vec3d to_portal;
        vm_vec_sub(&to_portal, &portal_objp->pos, &world_centre);
        // Turns the portal's normal towards the ship, so that a portal can be entered from either
        // side and d below is positive when the ship heads for it.
        if (vm_vec_dot_product(&to_portal, &portal_normal) > 0.0f) {
            vm_vec_scale(&portal_normal, -1.0f);
        }
        // Intersects the ship's heading with the portal plane. d is the cosine of the angle
        // between the heading and a straight approach, and t is the distance along the heading. A
        // ship 500 in front of the plane gets t = 500 head on, and t = 1000 at 60 degrees, where d
        // is 0.5.
        const float d = -vm_vec_dot_product(&forward, &portal_normal);
        float t = 0.0f;
        // A heading parallel to the plane never meets it, and dividing by d would fail. The lowest
        // float stands in for t, which makes the distance below clamp to 0.
        if (d == 0.0f) {
            t = -3.4028235e38f;
            position.x = position.y = position.z = t;
        } else {
            vec3d from_portal;
            vm_vec_sub(&from_portal, &world_centre, &portal_objp->pos);
            t = vm_vec_dot_product(&from_portal, &portal_normal) / d;
            vm_vec_scale_add(&position, &world_centre, &forward, t);
        }
        float distance = t - half_length;
        if (distance < 0.0f) {
            distance = 0.0f;
            log_printf("special warpout started too late\n");
        }
        // The limits are the cosines of 30 and 45 degrees, so big ships must line up more closely.
        // Going over the limit is only logged; the warpout carries on.
        if (d < (ship_class_is_big_or_huge(sip) ? 0.866f : 0.707f)) {
            log_printf("special warpout angle exceeded\n");
        }
        lifetime = distance / warp_speed + warp_time + 2.0f;
    }

    radius = default_warp_radius(*this);
    if (portal_objp != nullptr) {
        // Keeps the effect inside the portal: with a portal radius of 100 it can't exceed 80.
        radius = std::min(radius, 0.8f * portal_objp->radius);
    }

    const int style = params != nullptr ? params->warp_type : WT_DEFAULT;
    int fireball_type = FIREBALL_WARP;
    if (portal_objp != nullptr || style == WT_AUREST || (direction == WD_WARP_OUT && style == WT_OSTREL5)) {
        fireball_type = 2;
    } else if (style < 0) {
        // A negative style carries a fireball type in its lower 31 bits, and the mask drops the
        // sign bit: 0x80000005 gives type 5. make_warp_effect sends negative styles to this class
        // for the same reason.
        fireball_type = style & 0x7FFFFFFF;
    }

    const int open_sound = params != nullptr ? params->snd_start.value() : -1;
    const int close_sound = params != nullptr ? params->snd_end.value() : -1;
    const int fireball_objnum =
        fireball_spawn(&position, fireball_type, FIREBALL_WARP_EFFECT, OBJ_INDEX(objp), radius,
            direction == WD_WARP_OUT, nullptr, lifetime, shipp->ship_info_index, nullptr, 0, open_sound, close_sound);
    // Without a fireball there is nothing to wait for, so the warp is finished at once.
    if (fireball_objnum < 0) {
        warp_end();
        return 0;
    }
    // Taken from the spawned object rather than computed here. warp_frame measures along it to
    // tell when the ship has gone through.
    normal = Objects[fireball_objnum].orient.fvec;

    if (direction == WD_WARP_IN) {
        // The ship holds in stage 1 for 2 seconds while the effect opens; warp_frame then sets it
        // moving.
        stage_stamp = stamp_from_now(2000);
        shipp->flags.set(SF::Arriving_stage_1);
        if (docked) {
            assert_dock_leader(shipp, "The docked ship warping in (%s) should only be the dock leader at this point!\n");
            for_followers(objp, dock_set_follower_arrival_stage_1);
        }
        return 1;
    }

    shipp->flags.set(SF::Depart_warp);
    end_stamp = stamp_from_now(static_cast<int>(lifetime * 1000.0f));
    // A player flying by hand keeps the current velocity here. Other ships, and a player under AI
    // control, are put at warp speed straight away. The three velocity fields are set together so
    // that physics doesn't pull the ship back to its old speed.
    if (objp != Player_obj || Player_ai_control) {
        vm_vec_copy_scale(&objp->phys_info.vel, &forward, warp_speed);
        objp->phys_info.desired_vel = objp->phys_info.vel;
        objp->phys_info.ramp_vel = vmd_zero_vector;
        objp->phys_info.ramp_vel.z = warp_speed;
        objp->phys_info.forward_thrust = 1.0f;
    }
    return 1;
}

// Arrival goes by the stage flags and one stamp that is reused for both stages. Departure goes by
// how far the ship has passed the effect, with end_stamp as the latest moment.
int WE_Default::warp_frame(float frametime)
{
    if (!is_valid()) {
        return 0;
    }
    const vec3d forward = objp->orient.fvec;
    if (direction == WD_WARP_IN) {
        if (shipp->flags[SF::Arriving_stage_1] && stamp_passed(stage_stamp)) {
            objp->phys_info.flags |= Physics::Warp_in;
            shipp->flags.remove(SF::Arriving_stage_1);
            shipp->flags.set(SF::Arriving_stage_2);
            if (object_is_docked(objp)) {
                assert_dock_leader(
                    shipp, "The docked ship warping in (%s) should only be the dock leader at this point!\n");
                for_followers(objp, dock_clear_follower_arrival_stage_1);
                for_followers(objp, dock_set_follower_arrival_stage_2);
            }
            vm_vec_copy_scale(&objp->phys_info.vel, &forward, warp_speed);
            objp->phys_info.desired_vel = objp->phys_info.vel;
            objp->phys_info.ramp_vel = vmd_zero_vector;
            objp->phys_info.ramp_vel.z = warp_speed;
            objp->phys_info.forward_thrust = 0.0f;
            // Stage 2 lasts exactly the time the ship needs to cover its length at warp_speed, so
            // it ends as the tail comes through.
            stage_stamp = stamp_from_now(static_cast<int>(warp_time * 1000.0f));
        } else if (shipp->flags[SF::Arriving_stage_2] && stamp_passed(stage_stamp)) {
            ship_info* class_info = sip;
            object* obj = objp;
            warp_end();
            // Set after warp_end, because that call clears physics flags.
            if (class_info->flags[Ship::Class_Flags::Supercap]) {
                obj->phys_info.flags |= Physics::Special_warp_in;
            }
        }
        return 1;
    }

    vec3d offset;
    vm_vec_sub(&offset, &position, &objp->pos);
    // Distance from the ship to the effect, measured along the effect's normal. Once it is larger
    // than the ship's radius, the whole ship counts as through.
    const float past = vm_vec_dot_product(&offset, &normal);
    if (objp == Player_obj) {
        const int mode = Player != nullptr ? Player->control_mode : PCM_NORMAL;
        // Passing the effect doesn't end the player's warp. It queues the event for the next
        // stage, and the warp itself ends when end_stamp passes.
        if (mode == PCM_WARPOUT_STAGE2 && past > objp->radius) {
            gameseq_queue_event(GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2);
        }
        if (stamp_passed(end_stamp)) {
            if (mode != PCM_WARPOUT_STAGE3) {
                log_printf("Hmmm... player ship warpout time elapsed, but he wasn't in warp stage 3.\n");
            }
            warp_end();
        }
        return 1;
    }

    const bool due = stamp_passed(end_stamp);
    // For diagnosis only: the ship leaves below whether or not this is logged.
    if (due && stamp_time_elapsed(end_stamp, static_cast<int>(frametime * 1000.0f))) {
        log_printf_category("AI", "Frame %i: Ship %s missed departue cue by %7.3f seconds.\n", Framecount,
            shipp->ship_name, static_cast<float>(elapsed_ms(end_stamp)) / 1000.0f);
    }
    if (past > objp->radius || shipp->flags[SF::No_departure_warp] || due) {
        warp_end();
    }
    return 1;
}

int WE_Default::warp_render()
{
    // Nothing to draw here, since the fireball spawned by warp_start is the visible effect.
    return 1;
}

int WE_Default::warp_position(vec3d* out)
{
    if (!is_valid()) {
        return 0;
    }
    *out = position;
    return 1;
}

int WE_Default::warp_orientation(matrix* out)
{
    if (!is_valid()) {
        return 0;
    }
    vec3d forward = objp->orient.fvec;
    // The plane faces the way the ship flies on arrival and the opposite way on departure. So the
    // part behind it is what has yet to come out in the first case, and what has already gone in
    // in the second.
    if (direction != WD_WARP_IN) {
        vm_vec_scale(&forward, -1.0f);
    }
    matrix_from_forward(out, forward);
    return 1;
}

// ---------------------------------------------------------------------------
// Hyperspace
// ---------------------------------------------------------------------------

WE_Hyperspace::WE_Hyperspace(object* object_ptr, int warp_direction) : WarpEffect(object_ptr, warp_direction)
{
    if (!is_valid()) {
        return;
    }
    // At least 1 ms, because warp_frame divides by the duration.
    duration = (params != nullptr && params->time >= 1) ? params->time : 1000;
    start_stamp = stamp_now();
    end_stamp = stamp_now();
    accel_exp = params != nullptr ? params->accel_exp : 1.0f;
    initial_speed = 1.0f;
    // The run covers 750 radii, so a ship of radius 10 travels 7500 units.
    travel_distance = 750.0f * objp->radius;
    sound_radius = objp->radius;
}

// Saves the ship's present place as the anchor, since warp_frame computes each position as an
// offset from it along the heading rather than adding up small steps.
int WE_Hyperspace::warp_start()
{
    if (!is_valid()) {
        return 0;
    }
    start_stamp = stamp_now();
    end_stamp = stamp_from_now(duration);
    if (direction == WD_WARP_IN) {
        const parse_object* pobjp = parse_object_by_name(shipp->ship_name);
        if (pobjp != nullptr) {
            // The mission gives the speed as a percentage of the class's top speed: 50 with a top
            // speed of 80 makes 40. A ship without a mission entry under its name keeps the 1.0
            // from the constructor.
            initial_speed = static_cast<float>(pobjp->initial_velocity) * sip->max_velocity.z / 100.0f;
        }
        shipp->flags.set(SF::Arriving_stage_1);
        if (object_is_docked(objp)) {
            assert_dock_leader(shipp, "The ship warping in (%s) must be the dock leader at this point!\n");
            for_followers(objp, dock_set_follower_arrival_stage_1);
            objp->phys_info.speed = travel_distance / static_cast<float>(duration) * 1000.0f;
        }
        objp->phys_info.flags |= Physics::Warp_in;
        // Physics is switched off so that warp_frame alone moves the arriving ship. The end branch
        // of warp_frame switches it on again.
        objp->flags.remove(Object::Object_Flags::Physics);
    } else if (direction == WD_WARP_OUT) {
        initial_speed = objp->phys_info.fspeed;
        shipp->flags.set(SF::Depart_warp);
    } else {
        warp_end();
    }

    destination = objp->pos;
    vm_vec_scale_add(&objp->pos, &destination, &objp->orient.fvec, -travel_distance);

    snd_start_entry = params != nullptr ? sound_entry_of(params->snd_start) : nullptr;
    if (snd_start_entry != nullptr) {
        snd_start = snd_play_positional(snd_start_entry, &destination, &View_position, sound_radius);
    }
    snd_end_entry = params != nullptr ? sound_entry_of(params->snd_end) : nullptr;
    return 1;
}

int WE_Hyperspace::warp_frame(float frametime)
{
    (void)frametime;
    if (!is_valid()) {
        return 0;
    }
    if (!stamp_passed(end_stamp)) {
        const float t = static_cast<float>(elapsed_ms(start_stamp)) / static_cast<float>(duration);
        const float whole_seconds = static_cast<float>(duration / 1000);
        const float s = whole_seconds * initial_speed;
        float d = 0.0f;
        if (direction == WD_WARP_IN) {
            // Takes whichever offset lies further back. With a travel of 7500, an exponent of 2
            // and s = 150, t = 0.9 gives -15 against -75, so the curve leads; t = 0.99 gives -1.5
            // against -0.75, so the plain speed term takes over. The ship thus finishes at its
            // initial speed instead of slowing to a stop.
            d = std::min(-(1.0f - t) * s, -travel_distance * std::pow(1.0f - t, accel_exp));
        } else {
            // Starts at 0 and grows ahead of the anchor, so a departing ship leaves from where it
            // was, with its former speed as the linear part.
            d = travel_distance * std::pow(t, accel_exp) + s * t;
        }
        vm_vec_scale_add(&objp->pos, &destination, &objp->orient.fvec, d);
    } else {
        // Sets the exact place instead of relying on the last frame's timing. It must come before
        // warp_end, which plays the closing sound at objp->pos.
        objp->pos = destination;
        objp->flags.set(Object::Object_Flags::Physics);
        warp_end();
        return 1;
    }
    if (snd_start.isValid() && snd_start_entry != nullptr) {
        snd_update_3d_pos(snd_start, snd_start_entry, &destination);
    }
    return 1;
}

int WE_Hyperspace::warp_end()
{
    if (!is_valid()) {
        return 0;
    }
    snd_stop_instance(snd_start);
    // Resetting the handle marks the sound as gone, so it isn't stopped or moved again later.
    snd_start = sound_instance_id();
    if (snd_end_entry != nullptr) {
        snd_end = snd_play_positional(snd_end_entry, &objp->pos, &View_position, sound_radius);
    }
    // Comes last because on departure it takes the ship out, and the closing sound above still
    // needs its position.
    return WarpEffect::warp_end();
}

// ---------------------------------------------------------------------------
// Dravik
// ---------------------------------------------------------------------------

WE_Dravik::WE_Dravik(object* object_ptr, int warp_direction) : WarpEffect(object_ptr, warp_direction)
{
    if (!is_valid()) {
        return;
    }
    stage = 0;
    total_start = stage_start = stage_end = stamp_now();
    const int total = params != nullptr ? params->time : 0;
    // The four fixed stages add up to 5600 ms and the sweep gets the rest: a total of 8000 leaves
    // 2400. A total of 5600 or less leaves nothing, and the sweep falls back to 3400.
    const int middle = total - 5600;
    const int durations[6] = {0, 1200, 1600, middle > 0 ? middle : 3400, 1600, 1200};
    std::copy(std::begin(durations), std::end(durations), std::begin(stage_durations));

    bitmap = load_warp_bitmap(params != nullptr ? params->anim : nullptr, &frame_count, &fps);

    const float r = params != nullptr ? params->radius : 0.0f;
    const polygon_model* pm = class_model_of(sip);
    full_width = r;
    if (pm != nullptr) {
        if (r > 0.0f) {
            // The frame is as high as it is wide; its path runs along the box.
            full_height = r;
        } else {
            full_width = pm->bbox_max.x - pm->bbox_min.x;
            full_height = pm->bbox_max.y - pm->bbox_min.y;
        }
        // The frame sweeps from the nose to the tail of the box, for arrival and departure alike.
        z_start = pm->bbox_max.z;
        z_end = pm->bbox_min.z;
    } else {
        if (r <= 0.0f) {
            full_width = 2.0f * objp->radius;
        }
        full_height = full_width;
        z_start = objp->radius;
        z_end = -objp->radius;
    }
    // Loudness follows the frame's diagonal. A frame of 100 by 100 has a diagonal of 141.42 and
    // gives a scale of 1.
    sound_scale = std::sqrt(full_width * full_width + full_height * full_height) / 141.42136f;
    if (full_width <= 0.0f) {
        full_width = 1.0f;
    }
    if (full_height <= 0.0f) {
        full_height = 1.0f;
    }
    width = full_width;
    height = 0.0f;
}

WE_Dravik::~WE_Dravik()
{
    if (bitmap >= 0) {
        bm_unload_pixels(bitmap);
    }
}

int WE_Dravik::warp_start()
{
    if (!is_valid()) {
        return 0;
    }
    // The moving frame is the whole effect, so without its bitmap the warp ends at once instead of
    // running unseen.
    if (bitmap < 0) {
        warp_end();
        return 0;
    }
    stage = 1;
    total_start = stamp_now();
    total_duration = 0;
    for (int duration : stage_durations) {
        total_duration += duration;
    }
    stage_start = stamp_now();
    stage_end = stamp_from_now(stage_durations[1]);
    const vec3d forward = objp->orient.fvec;
    vm_vec_scale_add(&position, &objp->pos, &forward, z_start);
    normal = forward;
    if (direction == WD_WARP_OUT) {
        vm_vec_scale(&normal, -1.0f);
    }
    width = 0.0f;
    // Starts as a line with no width and a sliver of height, which stage 1 then widens.
    height = 0.002f * full_height;
    if (direction == WD_WARP_OUT) {
        shipp->flags.set(SF::Depart_warp);
    } else if (direction == WD_WARP_IN) {
        shipp->flags.set(SF::Arriving_stage_1);
        if (object_is_docked(objp)) {
            assert_dock_leader(shipp, "The ship warping in (%s) must be the dock leader at this point!\n");
            for_followers(objp, dock_set_follower_arrival_stage_1);
        }
    } else {
        warp_end();
        return 0;
    }
    sound_entry = params != nullptr ? sound_entry_of(params->snd_start) : nullptr;
    if (sound_entry != nullptr) {
        sound_handle = snd_play_positional(sound_entry, &position, &View_position, 0.0f, 1.0f, 0, sound_scale);
    }
    return 1;
}

// Moves through five timed stages: the frame widens, grows in height, sweeps along the ship, loses
// its height and then its width. Position, width and height are worked out here, and warp_render
// draws them as they stand.
int WE_Dravik::warp_frame(float frametime)
{
    (void)frametime;
    if (!is_valid()) {
        return 0;
    }
    while (stamp_passed(stage_end)) {
        ++stage;
        if (stage < 6) {
            // The next stage is timed from now, not from the planned end of the last one. A slow
            // frame thus makes the effect longer rather than cutting a stage short.
            stage_start = stamp_now();
            stage_end = stamp_from_now(stage_durations[stage]);
        }
        // The sweep begins with stage 3, so this is when an arriving ship leaves stage 1 and
        // ship_warp_plane_effect starts to report the frame's plane.
        if (stage == 3 && direction == WD_WARP_IN) {
            objp->phys_info.flags |= Physics::Warp_in;
            shipp->flags.remove(SF::Arriving_stage_1);
            shipp->flags.set(SF::Arriving_stage_2);
            if (object_is_docked(objp)) {
                assert_dock_leader(shipp, "The ship warping in (%s) must be the dock leader at this point!\n");
                for_followers(objp, dock_clear_follower_arrival_stage_1);
                for_followers(objp, dock_set_follower_arrival_stage_2);
            }
        }
        if (stage >= 6) {
            warp_end();
            return 0;
        }
    }

    const int span = stage_end - stage_start;
    // Stretches the progress so that it rests at 0 for the first twelfth of the stage and at 1 for
    // the last; halfway is still 0.6 - 0.1 = 0.5. An empty span counts as finished.
    float p = span > 0 ? 1.2f * static_cast<float>(elapsed_ms(stage_start)) / static_cast<float>(span) - 0.1f : 1.0f;
    p = std::min(std::max(p, 0.0f), 1.0f);
    // Eases the movement in and out: 0.25 becomes about 0.16, while 0, 0.5 and 1 stay as they are.
    const float s = (3.0f - 2.0f * p) * p * p;
    float z = z_start;
    switch (stage) {
    case 1:
        width = full_width * s;
        break;
    case 2:
        height = full_height * s + 0.002f * full_height;
        break;
    case 3:
        // Uses p rather than the eased value, so the sweep moves at an even speed. Width and
        // height keep what the earlier stages left.
        z = z_start - (z_start - z_end) * p;
        break;
    case 4:
        height = (1.0f - s) * full_height + 0.002f * full_height;
        z = z_end;
        break;
    default:
        width = (1.0f - s) * full_width;
        z = z_end;
        break;
    }
    vm_vec_scale_add(&position, &objp->pos, &objp->orient.fvec, z);
    if (sound_handle.isValid() && sound_entry != nullptr) {
        snd_update_3d_pos(sound_handle, sound_entry, &position, 0.0f, sound_scale);
    }
    return 1;
}

int WE_Dravik::warp_render()
{
    if (!is_valid()) {
        return 0;
    }
    int frame = 0;
    if (fps > 0 && frame_count > 0) {
        // The animation runs from total_start and loops across the stages. At 15 fps with 30
        // frames, 2.5 seconds gives 37 % 30 = frame 7. Frames are addressed as consecutive handles
        // after the first.
        frame = static_cast<int>(static_cast<float>(elapsed_ms(total_start)) / 1000.0f * static_cast<float>(fps)) %
                frame_count;
    }
    batching_queue_oriented_bitmap(bitmap + frame, &position, &objp->orient, width, height, 1.0f);
    return 1;
}

int WE_Dravik::warp_end()
{
    if (!is_valid()) {
        return 0;
    }
    snd_stop_instance(sound_handle);
    sound_handle = sound_instance_id();
    return WarpEffect::warp_end();
}

int WE_Dravik::warp_position(vec3d* out)
{
    if (!is_valid()) {
        return 0;
    }
    *out = position;
    return 1;
}

int WE_Dravik::warp_orientation(matrix* out)
{
    if (!is_valid()) {
        return 0;
    }
    // Matches the sweep from nose to tail. On arrival the part ahead of the frame has appeared; on
    // departure the plane is turned round, so the part the frame has passed lies behind it.
    if (direction == WD_WARP_IN) {
        *out = objp->orient;
        return 1;
    }
    vec3d backward = objp->orient.fvec;
    vm_vec_scale(&backward, -1.0f);
    matrix_from_forward(out, backward);
    return 1;
}

// ---------------------------------------------------------------------------
// RVX
// ---------------------------------------------------------------------------

WE_RVX::WE_RVX(object* object_ptr, int warp_direction) : WarpEffect(object_ptr, warp_direction)
{
    if (!is_valid()) {
        return;
    }
    // The length is bounded by the array's size, so a name that fills it without a terminator is
    // read no further than its end.
    std::string name = params != nullptr ? std::string(params->anim, strnlen(params->anim, sizeof(params->anim)))
                                         : std::string();
    if (name.size() > 32) {
        name.resize(32);
    }
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!name.empty()) {
        beam_bitmap = load_warp_bitmap(name.c_str(), &beam_frame_count, &beam_fps);
        if (beam_bitmap >= 0) {
            // Playing time in milliseconds: 60 frames at 30 fps last 2000. A still image has 0 fps
            // and gets 0, which also avoids the division.
            beam_duration = beam_fps > 0 ? beam_frame_count * 1000 / beam_fps : 0;
        }
        std::string flash_name = name + "-shockwave";
        // The cut falls on the suffix first: a name of 25 letters keeps only "-shock" of it, and
        // the bitmap must be stored under that shortened name.
        if (flash_name.size() > 31) {
            flash_name.resize(31);
        }
        flash_bitmap = load_warp_bitmap(flash_name.c_str(), &flash_frame_count, &flash_fps);
        if (flash_bitmap >= 0) {
            flash_duration = flash_fps > 0 ? flash_frame_count * 1000 / flash_fps : 0;
        }
    }

    // The table's radius is used as the size of the flash, not as the beam's radius, which comes
    // from the model's box or the object.
    length = params != nullptr ? params->radius : 0.0f;
    const polygon_model* pm = class_model_of(sip);
    if (pm != nullptr) {
        radius = std::max(pm->bbox_max.x - pm->bbox_min.x, pm->bbox_max.y - pm->bbox_min.y) / 2.0f;
        centre = pm->autocenter;
        // Measured from the model's centre, because warp_render adds them to a position that
        // already includes it.
        z_front = pm->bbox_max.z - centre.z;
        z_back = pm->bbox_min.z - centre.z;
        if (length <= 0.0f) {
            length = z_front - z_back;
        }
    } else {
        centre = vmd_zero_vector;
        z_front = objp->radius;
        z_back = -objp->radius;
        radius = objp->radius;
        if (length <= 0.0f) {
            length = objp->radius;
        }
    }
    stage = -1;
    total_start = total_end = stage_start = stage_end = stamp_now();
    const int beam_time = params != nullptr ? params->time : 0;
    stage_durations[0] = beam_time;
    // The second stage lasts until the beam and the flash have both played out. With a beam of
    // 2000 ms, a set time of 800 and a flash of 1500, it takes max(1200, 1500) = 1500, and the
    // whole effect 2300.
    stage_durations[1] = std::max(beam_duration - beam_time, flash_duration);
    sound_scale = 1.0f;
    position = vmd_zero_vector;
}

WE_RVX::~WE_RVX()
{
    if (beam_bitmap >= 0) {
        bm_unload_pixels(beam_bitmap);
    }
    if (flash_bitmap >= 0) {
        bm_unload_pixels(flash_bitmap);
    }
}

void WE_RVX::page_in()
{
    if (beam_bitmap >= 0) {
        bm_mark_for_page_in(beam_bitmap);
    }
    if (flash_bitmap >= 0) {
        bm_mark_for_page_in(flash_bitmap);
    }
}

int WE_RVX::warp_start()
{
    if (!is_valid()) {
        return 0;
    }
    // One of the two bitmaps is enough to go on; warp_render skips the one that is missing.
    if (beam_bitmap < 0 && flash_bitmap < 0) {
        warp_end();
        return 0;
    }
    const bool docked = object_is_docked(objp);
    // A docked group replaces the front, back, centre and flash size from the leader's model, even
    // when the table set a size. The beam radius is kept unless it is 0.
    if (docked) {
        const float extent = dock_group_max_extent_along_axis(objp, 2);
        z_front = extent;
        z_back = -extent;
        if (radius <= 0.0f) {
            radius = std::max(dock_group_max_extent_along_axis(objp, 0), dock_group_max_extent_along_axis(objp, 1));
        }
        length = 2.0f * extent;
        dock_group_box_center(&centre, objp);
    }
    if (direction == WD_WARP_IN) {
        shipp->flags.set(SF::Arriving_stage_1);
        if (docked) {
            assert_dock_leader(shipp, "The ship warping in (%s) must be the dock leader at this point!\n");
            for_followers(objp, dock_set_follower_arrival_stage_1);
        }
    } else {
        shipp->flags.set(SF::Depart_warp);
    }
    snd_start_entry = params != nullptr ? sound_entry_of(params->snd_start) : nullptr;
    if (snd_start_entry != nullptr) {
        snd_start = snd_play_positional(snd_start_entry, &objp->pos, &View_position, 0.0f, 1.0f, 0, sound_scale);
    }
    snd_end_entry = params != nullptr ? sound_entry_of(params->snd_end) : nullptr;
    stage = 0;
    total_start = stamp_now();
    total_end = stamp_from_now(stage_durations[0] + stage_durations[1]);
    stage_start = stamp_now();
    stage_end = stamp_from_now(stage_durations[0]);
    return 1;
}

// Steps through the two stages and ends the warp after the second. It doesn't move the ship. It
// also refreshes position, which warp_render draws from, so a frame has to run between warp_start
// and the first rendering.
int WE_RVX::warp_frame(float frametime)
{
    (void)frametime;
    if (!is_valid()) {
        return 0;
    }
    while (stamp_passed(stage_end)) {
        ++stage;
        if (stage < 2) {
            stage_start = stamp_now();
            stage_end = stamp_from_now(stage_durations[stage]);
        }
        // The flash starts with this stage, and an arriving ship moves on to its second arrival
        // stage at the same moment.
        if (stage == 1 && direction == WD_WARP_IN) {
            shipp->flags.remove(SF::Arriving_stage_1);
            shipp->flags.set(SF::Arriving_stage_2);
            if (object_is_docked(objp)) {
                assert_dock_leader(shipp, "The ship warping in (%s) must be the dock leader at this point!\n");
                for_followers(objp, dock_clear_follower_arrival_stage_1);
                for_followers(objp, dock_set_follower_arrival_stage_2);
            }
        }
        if (stage >= 2) {
            warp_end();
            return 0;
        }
    }
    vec3d world_centre;
    vm_vec_rotate_transposed(&world_centre, &centre, &objp->orient);
    vm_vec_add(&position, &objp->pos, &world_centre);
    if (snd_start.isValid() && snd_start_entry != nullptr) {
        snd_update_3d_pos(snd_start, snd_start_entry, &objp->pos, 0.0f, sound_scale);
    }
    return 1;
}

int WE_RVX::warp_render()
{
    if (!is_valid() || (beam_bitmap < 0 && flash_bitmap < 0)) {
        return 0;
    }
    const vec3d forward = objp->orient.fvec;
    if (beam_bitmap >= 0) {
        const int frame = static_cast<int>(static_cast<float>(elapsed_ms(total_start)) / 1000.0f *
                                           static_cast<float>(beam_fps));
        // The beam plays once, from the start of the effect, and isn't drawn after its last frame.
        // A still image has 0 fps, so it stays at frame 0 and shows until the warp ends.
        if (frame < beam_frame_count) {
            vec3d back;
            vec3d front;
            vm_vec_scale_add(&back, &position, &forward, z_back);
            vm_vec_scale_add(&front, &position, &forward, z_front);
            batching_queue_beam(beam_bitmap + frame, &back, 2.0f * radius, &front, 1.0f);
        }
    }
    if (flash_bitmap >= 0 && stage == 1) {
        // Counted from the start of the stage, so the flash begins at its first frame however long
        // the beam has been playing.
        const int frame = static_cast<int>(static_cast<float>(elapsed_ms(stage_start)) / 1000.0f *
                                           static_cast<float>(flash_fps));
        if (frame < flash_frame_count) {
            batching_queue_bitmap(flash_bitmap + frame, &position, length, 1.0f, 0.0f);
        }
    }
    return 1;
}

int WE_RVX::warp_end()
{
    if (!is_valid()) {
        return 0;
    }
    snd_stop_instance(snd_start);
    snd_start = sound_instance_id();
    if (snd_end_entry != nullptr) {
        snd_end = snd_play_positional(snd_end_entry, &objp->pos, &View_position, 0.0f, 1.0f, 0, sound_scale);
    }
    return WarpEffect::warp_end();
}

int WE_RVX::warp_position(vec3d* out)
{
    if (!is_valid()) {
        return 0;
    }
    // The plane lies one radius ahead of the ship and moves with it, separate from the position
    // field used for drawing.
    vm_vec_scale_add(out, &objp->pos, &objp->orient.fvec, objp->radius);
    return 1;
}

int WE_RVX::warp_orientation(matrix* out)
{
    if (!is_valid()) {
        return 0;
    }
    matrix_from_forward(out, objp->orient.fvec);
    return 1;
}

// ---------------------------------------------------------------------------
// Making and starting the effects
// ---------------------------------------------------------------------------

namespace {

// Returns a new object that the caller must own. The three styles that share WE_Default are told
// apart later, when its warp_start reads the style from params. An unknown style gets a plain
// WarpEffect that is bound to no object.
WarpEffect* make_warp_effect(object* objp, int direction, int style)
{
    if (style < 0) {
        style = WT_DEFAULT;
    }
    switch (style) {
    case WT_DEFAULT:
    case WT_AUREST:
    case WT_OSTREL5:
        return new WE_Default(objp, direction);
    case WT_VELMORA:
        return new WE_RVX(objp, direction);
    case WT_DRAVIK:
        return new WE_Dravik(objp, direction);
    case WT_HYPERSPACE:
        return new WE_Hyperspace(objp, direction);
    default:
        return new WarpEffect();
    }
}

int style_of(int params_index)
{
    // The WarpEffect constructor makes the same range check, so a ship that gets the default style
    // here also has no params.
    if (params_index < 0 || params_index >= static_cast<int>(Warp_param_table.size())) {
        return WT_DEFAULT;
    }
    return Warp_param_table[static_cast<std::size_t>(params_index)].warp_type;
}

} // namespace

// Builds both effects ahead of time, so it must run before either start function. Calling it again
// deletes the old effects. The table index is read at this point, so a later change to a ship's
// warp parameters takes effect only after another call.
void ship_create_warp_effects(object* objp)
{
    Assertion(objp != nullptr && objp->type == OBJ_SHIP, "objp != nullptr && objp->type == OBJ_SHIP");
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    ship* shipp = &Ships[objp->instance];
    shipp->warpin_effect.reset(make_warp_effect(objp, WD_WARP_IN, style_of(shipp->warpin_params)));
    shipp->warpout_effect.reset(make_warp_effect(objp, WD_WARP_OUT, style_of(shipp->warpout_params)));
}

void shipfx_warpin_start(object* objp)
{
    ship* shipp = &Ships[objp->instance];
    if (shipp->is_arriving()) {
        log_printf("Ship '%s' is already arriving!\n", shipp->ship_name);
        return;
    }
    // The leader's effect brings in the whole group, so the other docked ships don't start one of
    // their own.
    if (object_is_docked(objp) && !shipp->flags[SF::Dock_leader]) {
        return;
    }
    // A script that overrides the warp skips the built-in effect, yet the hook below still fires.
    if (!OnWarpIn->check_override(objp, {{"Self", 'o', objp}})) {
        // A ship that arrives without a warp is simply present: leftover arrival flags are cleared
        // for it and its docked group. The return also leaves out the hook's fire call.
        if (shipp->flags[SF::No_arrival_warp]) {
            shipp->flags.remove(SF::Arriving_stage_1);
            shipp->flags.remove(SF::Arriving_stage_2);
            if (object_is_docked(objp)) {
                assert_dock_leader(
                    shipp, "The docked ship warping in (%s) should only be the dock leader at this point!\n");
                for_followers(objp, dock_clear_follower_arrival_stage_1);
                for_followers(objp, dock_clear_follower_arrival_stage_2);
            }
            objp->phys_info.flags &= ~Physics::Warp_in;
            return;
        }
        Assertion(shipp->warpin_effect.get() != nullptr,
            "shipfx_warpin_start() was fed a ship with an uninitialized warpin_effect.");
        if (shipp->warpin_effect) {
            shipp->warpin_effect->warp_start();
        }
    }
    OnWarpIn->fire(objp, 0, {{"Self", 'o', objp}});
}

void shipfx_warpout_start(object* objp)
{
    ship* shipp = &Ships[objp->instance];
    // Depart_warp marks a departure in progress, so a second request can't restart the effect or
    // send another network message.
    if (shipp->flags[SF::Depart_warp]) {
        log_printf("Ship is already departing!\n");
        return;
    }
    if (!OnWarpOut->check_override(objp, {{"Self", 'o', objp}})) {
        // Checked inside the override test, so a script may still handle the warpout of a dying or
        // disabled ship itself.
        if (shipp->flags[SF::Dying] || shipp->flags[SF::Disabled]) {
            return;
        }
        if (ship_class_is_large(&Ship_info[static_cast<std::size_t>(shipp->ship_info_index)])) {
            shipp->ship_guardian_threshold = 1;
        }
        // Sent before the ship is touched locally, as the branch below may take it out of the
        // mission at once.
        if (MULTIPLAYER_MASTER) {
            multi_send_ship_depart(objp, SHIP_DEPARTED_WARP);
        }
        if (shipp->flags[SF::No_departure_warp]) {
            // Without a warp effect there is no warp_frame to finish the job, so the ship and its
            // docked group depart right here.
            shipp->flags.set(SF::Depart_warp);
            ship_depart_with_docked_group(objp->instance, SHIP_DEPARTED);
            return;
        }
        Assertion(shipp->warpout_effect.get() != nullptr,
            "shipfx_warpout_start() was fed a ship with an uninitialized warpout_effect.");
        if (shipp->warpout_effect) {
            shipp->warpout_effect->warp_start();
        }
    }
    OnWarpOut->fire(objp, 0, {{"Self", 'o', objp}});
}
