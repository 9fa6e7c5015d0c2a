// Ship rollback: the lookups of the frame ring and the ships' history, the
// queue of late client shots, and the pass that replays them in the past.
#include "network/multi_obj.h"

#include "network/multi_obj_local.h"

#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship_fire.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

namespace {

// The % operator keeps the sign of its left side, so a negative remainder is moved up by one ring
// length: with 8 entries, frame 19 gives 3 and frame -1 gives 7.
int ring_index_of(int frame)
{
    const int index = frame % MAX_FRAMES_RECORDED;
    return index < 0 ? index + MAX_FRAMES_RECORDED : index;
}

int previous_of(int index)
{
    return index == 0 ? MAX_FRAMES_RECORDED - 1 : index - 1;
}

bool valid_index(int index)
{
    return index >= 0 && index < MAX_FRAMES_RECORDED;
}

// The ring entry j whose time span holds the moment.
bool holds(int j, int moment)
{
    // The span is half open: a moment exactly on the next entry's time belongs to that next entry,
    // so two neighbours never both claim it.
    const int next = (j + 1) % MAX_FRAMES_RECORDED;
    return Oo_info.timestamps[j] <= moment && moment < Oo_info.timestamps[next];
}

} // namespace

// frame_index is a ring index, not a running frame number. Unusable input drops the shot and
// leaves the pending flag as it was.
void multi_ship_record_queue_shot(object* shooter, const vec3d* pos, const matrix* orient, int frame_index,
    bool secondary)
{
    if (shooter == nullptr || pos == nullptr || orient == nullptr || !valid_index(frame_index)) {
        return;
    }
    oo_rollback_shot shot;
    shot.shooter_objnum = OBJ_INDEX(shooter);
    shot.position = *pos;
    shot.orientation = *orient;
    shot.secondary = secondary;
    Oo_info.rollback_shots[frame_index].push_back(shot);
    Oo_info.rollback_pending = true;
}

void multi_ship_record_track_weapon(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        log_printf_category(
            "Network", "Invalid object number passed when trying to add weapons to the weapon rollback tracker.\n");
        return;
    }
    // This is a waiting list: multi_ship_record_fire_frame empties it into the moving weapons and
    // the collision list after a ring entry's shots.
    Oo_info.rollback_weapon_tracker.push_back(objnum);
}

bool multi_ship_record_rollback_pending()
{
    return Oo_info.rollback_pending;
}

int multi_ship_record_get_time_elapsed(int original_frame, int new_frame)
{
    Assertion(original_frame <= MAX_FRAMES_RECORDED,
        "Function multi_ship_record_get_time_elapsed() got passed an invalid original frame, this is a code error, "
        "please report. ");
    Assertion(new_frame <= MAX_FRAMES_RECORDED,
        "Function multi_ship_record_get_time_elapsed() got passed an invalid new frame, this is a code error, please "
        "report. ");
    if (!valid_index(original_frame) || !valid_index(new_frame)) {
        return 0;
    }
    return Oo_info.timestamps[new_frame] - Oo_info.timestamps[original_frame];
}

// Here frame is a running number and is folded into the ring, while frame_index is a ring index
// already. Times of 5000 and 4900 with an offset of 20 give 120; an unusable frame_index gives the
// offset alone.
int multi_ship_record_time_since(int frame, int frame_index, int offset_ms)
{
    if (!valid_index(frame_index)) {
        return offset_ms;
    }
    return Oo_info.timestamps[ring_index_of(frame)] - Oo_info.timestamps[frame_index] + offset_ms;
}

// Turns a running frame number and a delay in milliseconds into a ring index. A delay of zero
// needs no search; otherwise -1 means that the search found no entry for the moment.
int multi_ship_record_frame_index(int frame, int time_after_frame)
{
    // A frame from the future is as unusable as one the ring forgot.
    if (frame < 0 || frame > Oo_info.number_of_frames || Oo_info.number_of_frames - frame >= MAX_FRAMES_RECORDED) {
        return -1;
    }
    const int i = ring_index_of(frame);
    if (time_after_frame == 0) {
        return i;
    }
    const int moment = Oo_info.timestamps[i] + time_after_frame;
    const int current = Oo_info.cur_frame_index;
    // The ring wraps, so the walk back in time has two legs: below the current index down to 0,
    // then from the last entry down to just above the current index. With 8 entries and a current
    // index of 3 it visits 1, 0, 7, 6, 5, 4.
    for (int j = current - 2; j >= 0; --j) {
        if (j == i) {
            return -1;
        }
        if (holds(j, moment)) {
            return j;
        }
    }
    if (holds(MAX_FRAMES_RECORDED - 1, moment)) {
        return MAX_FRAMES_RECORDED - 1;
    }
    for (int j = MAX_FRAMES_RECORDED - 2; j > current; --j) {
        if (j == i) {
            return -1;
        }
        if (holds(j, moment)) {
            return j;
        }
    }
    return -1;
}

int multi_ship_record_previous_index()
{
    return previous_of(Oo_info.cur_frame_index);
}

// The net signature is the index into frame_info. An object with no history there gives the zero
// vector, which a caller cannot tell from a ship recorded at the origin.
vec3d multi_ship_record_lookup_position(const object* objp, int frame_index)
{
    Assertion(objp != nullptr,
        "nullptr given to multi_ship_record_lookup_position. \nThis should be handled earlier in the code, please "
        "report!");
    if (objp == nullptr || !valid_index(frame_index) || objp->net_signature >= Oo_info.frame_info.size()) {
        return vmd_zero_vector;
    }
    return Oo_info.frame_info[objp->net_signature].positions[frame_index];
}

matrix multi_ship_record_lookup_orientation(const object* objp, int frame_index)
{
    Assertion(objp != nullptr,
        "nullptr given to multi_ship_record_lookup_orientation. \nThis should be handled earlier in the code, please "
        "report!");
    if (objp == nullptr || !valid_index(frame_index) || objp->net_signature >= Oo_info.frame_info.size()) {
        return vmd_identity_matrix;
    }
    return Oo_info.frame_info[objp->net_signature].orientations[frame_index];
}

namespace {

// The first ring entry after the current one that holds shots; the current
// index itself when none does.
int first_shot_index()
{
    const int current = Oo_info.cur_frame_index;
    // The entry after the current one is the oldest, so the walk goes forward in time and finds
    // the earliest shots first. With 8 entries and a current index of 5 the order is 6, 7, 0, 1,
    // 2, 3, 4.
    for (int k = (current + 1) % MAX_FRAMES_RECORDED; k != current; k = (k + 1) % MAX_FRAMES_RECORDED) {
        if (!Oo_info.rollback_shots[k].empty()) {
            return k;
        }
    }
    return current;
}

// Saves an object's state once per pass. A second call for the same object must change nothing,
// because the replay may have moved it by then and multi_ship_record_restore would put it back in
// the wrong place.
void keep_state(int objnum)
{
    for (const oo_rollback_restore& r : Oo_info.rollback_restore) {
        if (r.objnum == objnum) {
            return;
        }
    }
    const object& o = Objects[objnum];
    oo_rollback_restore r;
    r.objnum = objnum;
    r.position = o.pos;
    r.orientation = o.orient;
    r.velocity = o.phys_info.vel;
    r.rotational_velocity = o.phys_info.rotvel;
    Oo_info.rollback_restore.push_back(r);
}

// Every ship in the ship table that has an object, except those without a
// signature and the standalone server's, with its present state kept.
void collect_rolled_ships()
{
    for (ship& s : Ships) {
        if (s.objnum < 0 || s.objnum >= MAX_OBJECTS || Objects[s.objnum].type != OBJ_SHIP) {
            continue;
        }
        const object& o = Objects[s.objnum];
        if (o.net_signature == 0) {
            log_printf_category("Network", "Rollback ship does not have a net signature.  Someone should probably "
                                           "investigate this at some point.\n");
            continue;
        }
        // multi_ship_record_set_frame indexes frame_info by signature without a check of its own,
        // so a ship with no history has to be kept out of the list here.
        if (o.net_signature == STANDALONE_SHIP_SIG || o.net_signature >= Oo_info.frame_info.size()) {
            continue;
        }
        Oo_info.rollback_ships.push_back(s.objnum);
        Oo_info.rollback_collide_list.push_back(s.objnum);
        keep_state(s.objnum);
    }
}

void multi_ship_record_set_frame(int index)
{
    for (int objnum : Oo_info.rollback_ships) {
        object& o = Objects[objnum];
        const oo_ship_history& h = Oo_info.frame_info[o.net_signature];
        o.pos = h.positions[index];
        o.last_pos = o.pos;
        o.orient = h.orientations[index];
        o.last_orient = o.orient;
        o.phys_info.vel = h.velocities[index];
        o.phys_info.rotvel = h.rotational_velocities[index];
    }
}

// Moves the weapons fired at earlier entries by the time since the previous entry and shortens
// their life by as much: stamps of 1000 and 1033 give 0.033 seconds. A number whose object is no
// longer a weapon is skipped.
void multi_ship_record_move_weapons(int index)
{
    const float dt = static_cast<float>(Oo_info.timestamps[index] - Oo_info.timestamps[previous_of(index)]) / 1000.0f;
    for (int objnum : Oo_info.rollback_moving_weapons) {
        object& o = Objects[objnum];
        if (o.type != OBJ_WEAPON || o.instance < 0 || o.instance >= MAX_WEAPONS) {
            continue;
        }
        o.last_pos = o.pos;
        vm_vec_add_scaled(&o.pos, &o.phys_info.vel, dt);
        Weapons[o.instance].lifeleft -= dt;
    }
}

void multi_ship_record_fire_frame(int index)
{
    for (const oo_rollback_shot& shot : Oo_info.rollback_shots[index]) {
        if (shot.shooter_objnum < 0 || shot.shooter_objnum >= MAX_OBJECTS ||
            Objects[shot.shooter_objnum].type != OBJ_SHIP) {
            continue;
        }
        // A shooter the pass does not roll still goes back where it is.
        keep_state(shot.shooter_objnum);
        // The shot leaves from the pose queued with it, not from the recorded one that
        // multi_ship_record_set_frame has just set.
        object* shooter = &Objects[shot.shooter_objnum];
        shooter->pos = shot.position;
        shooter->orient = shot.orientation;
        if (shot.secondary) {
            ship_fire_secondary_weapons(shooter, false, true);
        } else {
            ship_fire_primary_weapons(shooter, false, false, true);
        }
    }
    // New weapons join the lists after this entry's movement step, so they are first checked where
    // they were fired and first moved at the next entry.
    for (int objnum : Oo_info.rollback_weapon_tracker) {
        Oo_info.rollback_moving_weapons.push_back(objnum);
        Oo_info.rollback_collide_list.push_back(objnum);
    }
    Oo_info.rollback_weapon_tracker.clear();
}

// Weapons have no entry in the restore list, so they keep the places the replay brought them to
// while the ships return to the present.
void multi_ship_record_restore()
{
    for (const oo_rollback_restore& r : Oo_info.rollback_restore) {
        object& o = Objects[r.objnum];
        o.pos = r.position;
        o.last_pos = r.position;
        o.orient = r.orientation;
        o.last_orient = r.orientation;
        o.phys_info.vel = r.velocity;
        o.phys_info.rotvel = r.rotational_velocity;
    }
}

} // namespace

void multi_ship_record_rollback_pass()
{
    if (!Oo_info.rollback_pending) {
        return;
    }
    log_printf_category("Network", "At least one multiplayer rollback shot is being simulated this frame.\n");
    const int current = Oo_info.cur_frame_index;
    const int start = first_shot_index();
    if (start == current) {
        // Only shots of the current frame: the next frame's pass, for which
        // it is a past frame, replays them.
        return;
    }
    // This must come before the loop, since it saves the present state that
    // multi_ship_record_set_frame overwrites.
    collect_rolled_ships();
    for (int k = start; k != current; k = (k + 1) % MAX_FRAMES_RECORDED) {
        // The ships take their recorded places first, so that the collision check sees older
        // weapons and new shots against the ships as they stood at entry k.
        multi_ship_record_set_frame(k);
        multi_ship_record_move_weapons(k);
        multi_ship_record_fire_frame(k);
        obj_collision_sort_and_check(&Oo_info.rollback_collide_list);
    }
    multi_ship_record_restore();

    // The next pass needs an empty list: keep_state skips objects it finds here, so a leftover
    // entry would send a ship back to an old pose.
    Oo_info.rollback_restore.clear();
    Oo_info.rollback_pending = false;
    Oo_info.rollback_ships.clear();
    Oo_info.rollback_collide_list.clear();
    for (std::vector<oo_rollback_shot>& shots : Oo_info.rollback_shots) {
        shots.clear();
    }
    Oo_info.rollback_moving_weapons.clear();
}
