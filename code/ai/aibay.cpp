/*
 * Moves ships out of and into the fighter bay of another ship, and works out where wing members
 * fly around their leader. The arrival and departure routines both choose a bay path slot, note it
 * in the ship records through record_bay_use, then lay a path and set the AI mode.
 * ai_manage_bay_doors later reads that note to open and close the doors of the bay ship. The
 * formation half turns a wing index into a world position, and keeps slot numbers and the order of
 * wing members usable when ships leave or lose their engines.
 */
#include "ai/aibay.h"

#include "ai/ai.h"
#include "ai/aipath.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "model/modelanim.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <cmath>
#include <vector>

// Running count of bay arrivals, shared by all bay ships. Its remainder picks the next slot, so
// successive arrivals from one ship take turns on its paths.
int Ai_last_arrive_path = 0;
// The two scales widen formations only when the player's ship leads and the spacing is not fixed;
// the console commands below change them at run time.
float Wing_scale = 1.0f;
float Wing_y_scale = 2.0f;

namespace
{

// Either spelling of the query prints the value and leaves it alone; with anything else the next
// token is read as the new number.
void float_variable_command(const char* name, float& value)
{
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("%s = %f\n", name, static_cast<double>(value));
        return;
    }
    value = console_read_float();
}

void dc_wing_scale()
{
    float_variable_command("wing_scale", Wing_scale);
}
void dc_wing_y_scale()
{
    float_variable_command("wing_y_scale", Wing_y_scale);
}

console_command Ai_dc_wing_scale("wing_scale", "Adjusts the wing formation scale. (Default is 1.0f)", dc_wing_scale);
console_command Ai_dc_wing_y_scale(
    "wing_y_scale", "Adjusts the wing formation scale along the Y axis (Default is 2.0)", dc_wing_y_scale);

polygon_model* ship_model(const object* objp)
{
    const int model_num = ship_object_model(objp);
    return model_num >= 0 ? model_get_by_id(model_num) : nullptr;
}

const char* ship_model_file(const object* objp)
{
    const int ship_class = Ships[objp->instance].ship_info_index;
    return ship_class >= 0 && ship_class < ship_info_size() ? Ship_info[static_cast<std::size_t>(ship_class)].pof_file
                                                            : "";
}

// Books one user on the bay ship's door count. The user keeps the slot and the parent's ship
// number (not its object number), which is what ai_manage_bay_doors needs to give the booking
// back.
void record_bay_use(object* pl_objp, object* parent, int slot)
{
    ship& bay_ship = Ships[parent->instance];
    ++bay_ship.bay_doors_need_open;
    ship& user = Ships[pl_objp->instance];
    user.bay_doors_launched_from = static_cast<ubyte>(slot);
    user.bay_doors_wanting_open = 1;
    user.bay_doors_parent_shipnum = parent->instance;
}

// A present ship of the team whose model has bay paths, for a departure
// given no bay ship; -1 when none.
int departure_bay_ship_of_team(int team, const object* skip)
{
    // Takes the first match in ship array order, not the nearest one. The ship passed as skip is
    // left out so that it cannot be sent into its own bay.
    for (int i = 0; i < MAX_SHIPS; ++i) {
        const ship& shipp = Ships[i];
        if (shipp.objnum < 0 || shipp.team != team || &Objects[shipp.objnum] == skip) {
            continue;
        }
        // A ship that is dying or already leaving may be gone before the departing ship reaches
        // its bay.
        if (shipp.flags[Ship::Ship_Flags::Dying] || shipp.flags[Ship::Ship_Flags::Depart_warp] ||
            shipp.flags[Ship::Ship_Flags::Depart_dockbay]) {
            continue;
        }
        const polygon_model* pm = ship_model(&Objects[shipp.objnum]);
        if (pm != nullptr && pm->ship_bay && pm->ship_bay->num_paths > 0) {
            return shipp.objnum;
        }
    }
    return -1;
}

} // namespace

// Returns 0 on success and -1 when no path could be had. The object is not moved here: the start
// point and facing go back through pos and fvec, either of which may be null.
int ai_acquire_emerge_path(object* pl_objp, int parent_objnum, int path_mask, vec3d* pos, vec3d* fvec)
{
    ai_info* aip = ai_info_of(pl_objp);
    if (aip == nullptr || parent_objnum < 0 || parent_objnum >= MAX_OBJECTS ||
        Objects[parent_objnum].type != OBJ_SHIP) {
        UNREACHABLE("A bay arrival needs the ship whose bay it leaves");
        return -1;
    }
    object* parent = &Objects[parent_objnum];
    polygon_model* pm = ship_model(parent);
    if (pm == nullptr || !pm->ship_bay) {
        report_warning(LOCATION,
            "Ship %s was set to arrive from fighter bay on object %s, but no fighter bay exists on that ships' model "
            "(%s).\n",
            Ships[pl_objp->instance].ship_name, Ships[parent->instance].ship_name, ship_model_file(parent));
        return -1;
    }
    // Every model read gets a bay record, with no paths when it has no bay.
    if (pm->ship_bay->num_paths <= 0) {
        report_warning(LOCATION,
            "Ship %s was set to arrive from fighter bay on object %s, but no fighter bay paths exist on that ships' "
            "model (%s).\n",
            Ships[pl_objp->instance].ship_name, Ships[parent->instance].ship_name, ship_model_file(parent));
        return -1;
    }
    const ship_bay& bay = *pm->ship_bay;

    int slot = -1;
    // Bit i of the mask allows slot i, and a mask of 0 allows all slots. With mask 10 (bits 1 and
    // 3) on a four-path bay, the allowed list is {1, 3}; a counter of 5 gives 5 % 2 = 1, hence
    // slot 3.
    if (path_mask != 0) {
        std::vector<int> allowed;
        for (int i = 0; i < bay.num_paths && i < MAX_SHIP_BAY_PATHS; ++i) {
            if (path_mask & (1 << i)) {
                allowed.push_back(i);
            }
        }
        // The mask names no path this model has. Leaving here also avoids a remainder by zero
        // below.
        if (allowed.empty()) {
            return -1;
        }
        slot = allowed[static_cast<std::size_t>(Ai_last_arrive_path % static_cast<int>(allowed.size()))];
    } else {
        slot = Ai_last_arrive_path % bay.num_paths;
    }
    // Advances as soon as a slot is chosen, so a slot whose path turns out to be unusable does not
    // hold up the next arrival.
    ++Ai_last_arrive_path;

    // Without a mask the slot can be as high as num_paths - 1, so it is checked against the size
    // of path_indexes before that array is read.
    const int path_index = slot < MAX_SHIP_BAY_PATHS ? bay.path_indexes[slot] : -1;
    if (path_index < 0 || path_index >= static_cast<int>(pm->paths.size())) {
        return -1;
    }
    record_bay_use(pl_objp, parent, slot);

    const int count = static_cast<int>(pm->paths[static_cast<std::size_t>(path_index)].verts.size());
    ai_create_model_exit_path(pl_objp, parent, path_index, count);
    if (aip->path_start < 0 || aip->path_length <= 0) {
        return -1;
    }
    const vec3d& first = Path_points[aip->path_start].pos;
    if (pos != nullptr) {
        *pos = first;
    }
    // The ship faces from the first path point towards the second. A path of one point has no
    // direction, so the present facing is kept.
    if (fvec != nullptr) {
        if (aip->path_length >= 2) {
            vm_vec_unit_direction(fvec, &Path_points[aip->path_start + 1].pos, &first);
        } else {
            *fvec = pl_objp->orient.fvec;
        }
    }

    aip->goal_objnum = parent_objnum;
    aip->goal_sig = parent->signature;
    aip->mode = AIM_BAY_EMERGE;
    aip->submode_start_time = Missiontime;
    // Clears both the actual and the desired motion, so the ship begins its exit at rest and no
    // earlier velocity carries it off the path.
    pl_objp->phys_info.vel = vmd_zero_vector;
    pl_objp->phys_info.desired_vel = vmd_zero_vector;
    pl_objp->phys_info.rotvel = vmd_zero_vector;
    pl_objp->phys_info.desired_rotvel = vmd_zero_vector;
    pl_objp->phys_info.speed = 0.0f;
    pl_objp->phys_info.fspeed = 0.0f;
    return 0;
}

// Sends a ship to the closest bay path the mask allows, preferring one that no other departure has
// claimed. Returns 0 once the path and mode are set, -1 otherwise.
int ai_acquire_depart_path(object* pl_objp, int parent_objnum, int path_mask)
{
    ai_info* aip = ai_info_of(pl_objp);
    if (aip == nullptr) {
        return -1;
    }
    if (parent_objnum < 0) {
        report_warning(LOCATION,
            "In ai_acquire_depart_path(), specified a negative object number for the parent ship!  (Departing ship "
            "is %s.)  Looking for another ship...",
            Ships[pl_objp->instance].ship_name);
        parent_objnum = departure_bay_ship_of_team(Ships[pl_objp->instance].team, pl_objp);
    }
    // Drops the old path first, so a failed search does not leave the ship with a stale one.
    aip->path_start = -1;
    if (parent_objnum < 0 || parent_objnum >= MAX_OBJECTS || Objects[parent_objnum].type != OBJ_SHIP) {
        return -1;
    }
    object* parent = &Objects[parent_objnum];
    polygon_model* pm = ship_model(parent);
    if (pm == nullptr || !pm->ship_bay || pm->ship_bay->num_paths <= 0) {
        return -1;
    }
    ship_bay& bay = *pm->ship_bay;

    int nearest = -1;
    int nearest_free = -1;
    float nearest_dist = 0.0f;
    float nearest_free_dist = 0.0f;
    for (int i = 0; i < bay.num_paths && i < MAX_SHIP_BAY_PATHS; ++i) {
        if (path_mask != 0 && !(path_mask & (1 << i))) {
            continue;
        }
        const int path_index = bay.path_indexes[i];
        if (path_index < 0 || path_index >= static_cast<int>(pm->paths.size())) {
            continue;
        }
        // Model points are turned into world space with the parent's present orientation and
        // position. Each point of the path counts, so a slot ranks by its closest point, not by
        // its first or last.
        for (const path_vert& vert : pm->paths[static_cast<std::size_t>(path_index)].verts) {
            vec3d world;
            vm_vec_rotate_transposed(&world, &vert.pos, &parent->orient);
            vm_vec_add_in_place(&world, &parent->pos);
            const float dist = vm_vec_dist(&world, &pl_objp->pos);
            if (nearest == -1 || dist < nearest_dist) {
                nearest = i;
                nearest_dist = dist;
            }
            if (!(bay.departure_flags & (1 << i)) && (nearest_free == -1 || dist < nearest_free_dist)) {
                nearest_free = i;
                nearest_free_dist = dist;
            }
        }
    }
    // An unclaimed slot wins even when it is farther away: with slot 0 claimed at distance 100 and
    // slot 2 free at 300, slot 2 is taken. If all allowed slots are claimed, the nearest one is
    // shared.
    const int slot = nearest_free != -1 ? nearest_free : nearest;
    if (slot == -1) {
        return -1;
    }
    // Kept in the AI record as well as in the claim bit, so the ship's own slot can be told from
    // the claims of others.
    aip->submode_param_1 = slot;
    bay.departure_flags |= 1 << slot;
    const int path_index = bay.path_indexes[slot];
    if (path_index < 0) {
        return -1;
    }
    record_bay_use(pl_objp, parent, slot);

    ai_find_path(pl_objp, parent_objnum, path_index, false, false);
    aip->ai_flags.remove(AI::AI_Flags::Fixed_path);
    aip->goal_objnum = parent_objnum;
    aip->goal_sig = parent->signature;
    aip->mode = AIM_BAY_DEPART;
    // Also takes this ship out of consideration in departure_bay_ship_of_team.
    Ships[pl_objp->instance].flags.set(Ship::Ship_Flags::Depart_dockbay);
    return 0;
}

// Steps the door state of the bay ship: MA_POS_NOT_SET is closed, MA_POS_SET is opening,
// MA_POS_READY is open. The state moves only during calls, so a ship waiting for the doors has to
// keep calling.
void ai_manage_bay_doors(object* pl_objp, ai_info* aip, bool done)
{
    Assertion(pl_objp != nullptr && pl_objp->type == OBJ_SHIP && aip != nullptr,
        "Bay doors are managed for ships with AI records");
    if (pl_objp == nullptr || pl_objp->type != OBJ_SHIP || pl_objp->instance < 0 || aip == nullptr) {
        return;
    }
    ship& user = Ships[pl_objp->instance];
    const int bay_shipnum = user.bay_doors_parent_shipnum;
    ship* bay_ship = bay_shipnum >= 0 && bay_shipnum < MAX_SHIPS ? &Ships[bay_shipnum] : nullptr;
    if (done) {
        // The flag makes giving up the booking a one-time act; a second call with done set must
        // not lower the count on behalf of another user.
        if (!user.bay_doors_wanting_open) {
            return;
        }
        user.bay_doors_wanting_open = 0;
        if (bay_ship != nullptr && bay_ship->bay_doors_need_open > 0) {
            --bay_ship->bay_doors_need_open;
        }
    }
    // The booking is already returned by now, so a bay ship that has gone only ends the door
    // animation work.
    if (bay_ship == nullptr || bay_ship->objnum < 0) {
        return;
    }
    const int slot = user.bay_doors_launched_from;
    if (bay_ship->bay_doors_status == MA_POS_NOT_SET && bay_ship->bay_doors_need_open > 0) {
        // When no door animation starts there is nothing to wait for, and the doors count as open
        // at once.
        if (model_anim_trigger_type(bay_ship, TRIGGER_TYPE_DOOR, slot, 1)) {
            bay_ship->bay_doors_status = MA_POS_SET;
            bay_ship->bay_doors_anim_done_time = model_anim_time_remaining(bay_ship, TRIGGER_TYPE_DOOR, slot);
        } else {
            bay_ship->bay_doors_status = MA_POS_READY;
        }
    } else if (bay_ship->bay_doors_status == MA_POS_READY && bay_ship->bay_doors_need_open <= 0) {
        model_anim_trigger_type(bay_ship, TRIGGER_TYPE_DOOR, slot, -1);
        bay_ship->bay_doors_status = MA_POS_NOT_SET;
    }
    if (bay_ship->bay_doors_status == MA_POS_SET && stamp_passed(bay_ship->bay_doors_anim_done_time)) {
        bay_ship->bay_doors_status = MA_POS_READY;
    }
}

// Built-in formation for wings without a table formation: rows of 1, 2, 3 and 4 ships, each row
// farther back and higher than the one before. Offsets are in the leader's frame, in units of the
// spacing that ai_wing_position applies.
void ai_wing_builtin_offset(vec3d* offset, int wing_index)
{
    const float n = std::sqrt(1.625f);
    const int group = wing_index / 10;
    const int m = wing_index % 10;
    int row = 1;
    int row_end = 1;
    // Finds the row holding m, with row_end as the first index after it. For m = 4, row_end goes
    // 1, 3, 6 and stops at row 3, so c = 2 and x = (4 + 3 - 6 - 1) / n = 0, the middle of that
    // row.
    while (row < 4 && m >= row_end) {
        ++row;
        row_end += row;
    }
    const float c = static_cast<float>(row - 1);
    const float g = static_cast<float>(group);
    offset->x = (static_cast<float>(m + row - row_end) - c / 2.0f) / n;
    // Each further ten ships repeat the triangle, shifted up and back. Index 10 has m = 0 and
    // group 1, giving y of about 0.44 and z of about -0.29, so it does not land on the leader.
    offset->y = (c + 2.25f * g) * 0.25f / n;
    offset->z = -(c + 0.5f * g) * 0.75f / n;
}

// Computes the world position for one wing index. Index 0 keeps a zero offset and so yields the
// leader's own position.
void ai_wing_position(vec3d* result_pos, const object* leader, int wing_num, int wing_index, bool formation_object,
    bool fixed_spacing)
{
    const wing* wingp = wing_num >= 0 && wing_num < MAX_WINGS ? &Wings[wing_num] : nullptr;
    const int formation = wingp != nullptr ? wingp->formation : -1;

    vec3d offset = vmd_zero_vector;
    if (wing_index > 0) {
        // Table formations store no entry for the leader, hence wing_index - 1. Indexes past the
        // table's positions fall back to the built-in shape.
        if (wing_index <= MAX_WING_FORMATION_POSITIONS && formation >= 0 && !Wing_formations.empty()) {
            Assertion(formation < static_cast<int>(Wing_formations.size()),
                "%s wing's formation_index %d is higher than the Wing_formations size.  Something went very wrong, "
                "go tell a coder!",
                wingp->name, formation);
            if (formation < static_cast<int>(Wing_formations.size())) {
                offset = Wing_formations[static_cast<std::size_t>(formation)].positions[wing_index - 1];
            } else {
                ai_wing_builtin_offset(&offset, wing_index);
            }
        } else {
            ai_wing_builtin_offset(&offset, wing_index);
        }
    }

    float radius = leader->radius;
    const int leader_objnum = OBJ_INDEX(leader);
    // Spacing follows the largest ship involved, so that big members do not overlap. Around a
    // formation object these are the ships whose goal is the leader, whatever wing they belong to;
    // otherwise they are the wing's current members.
    if (formation_object) {
        for (int i = 0; i < MAX_SHIPS; ++i) {
            const ship& shipp = Ships[i];
            if (shipp.objnum < 0 || shipp.ai_index < 0 || shipp.ai_index >= MAX_AI_INFO) {
                continue;
            }
            if (Ai_info[shipp.ai_index].goal_objnum == leader_objnum) {
                radius = std::max(radius, Objects[shipp.objnum].radius);
            }
        }
    } else if (wingp != nullptr) {
        for (int k = 0; k < wingp->current_count && k < MAX_SHIPS_PER_WING; ++k) {
            const int shipnum = wingp->ship_index[k];
            if (shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].objnum >= 0) {
                radius = std::max(radius, Objects[Ships[shipnum].objnum].radius);
            }
        }
    }
    // The floor of 50 applies up to a radius of about 11.7. A radius of 20 gives 3 * 20 + 15 = 75.
    float spacing = std::max(50.0f, 3.0f * radius + 15.0f);

    if (leader == Player_obj && Player_obj != nullptr && !fixed_spacing) {
        // The vertical stretch is for the built-in shape only; a table formation keeps its
        // proportions and is scaled evenly.
        if (formation == -1) {
            offset.y *= Wing_y_scale;
        }
        spacing *= Wing_scale;
    }
    // Formations loosen with speed: a spacing of 75 becomes 112.5 at speed 35 and 150 at speed 70.
    // Fixed spacing uses 1.5 whatever the speed.
    const float speed_factor = fixed_spacing ? 1.5f : leader->phys_info.speed / 70.0f + 1.0f;

    vm_vec_scale(&offset, spacing * speed_factor);
    vec3d world;
    vm_vec_rotate_transposed(&world, &offset, &leader->orient);
    vm_vec_add(result_pos, &leader->pos, &world);
}

// Renumbers the followers of a formation object from 1 without gaps, in ship list order. If the
// second of three leaves, the third moves up to slot 2. The leaving ship may still be in the list,
// so it is skipped by object number and keeps its old slot.
void ai_formation_object_recalculate_slotnums(int form_objnum, int exiting_objnum)
{
    Assertion(form_objnum >= 0 && form_objnum < MAX_OBJECTS,
        "Invalid object number in ai_formation_object_recalculate_slotnums!");
    if (form_objnum < 0 || form_objnum >= MAX_OBJECTS) {
        return;
    }
    int slot = 1;
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list; node = node->next) {
        const int objnum = node->objnum;
        if (objnum < 0 || objnum == exiting_objnum) {
            continue;
        }
        ai_info* aip = ai_info_of(&Objects[objnum]);
        if (aip == nullptr || !aip->ai_flags[AI::AI_Flags::Formation_object] || aip->goal_objnum != form_objnum) {
            continue;
        }
        aip->formation_slot = slot++;
    }
}

// Finds the first member with engine strength left and makes it the wing's leader entry. When none
// has any, the last member is returned and the order stays as it was.
int ai_wing_first_working_ship(int wingnum)
{
    if (wingnum < 0) {
        return -1;
    }
    Assertion(wingnum < MAX_WINGS, "Wing index %d is beyond MAX_WINGS", wingnum);
    if (wingnum >= MAX_WINGS) {
        return -1;
    }
    wing& w = Wings[wingnum];
    Assertion(w.current_count > 0, "Wing %s has no members", w.name);
    if (w.current_count <= 0) {
        return -1;
    }
    const int count = std::min(w.current_count, MAX_SHIPS_PER_WING);
    for (int k = 0; k < count; ++k) {
        const int shipnum = w.ship_index[k];
        if (shipnum >= 0 && shipnum < MAX_SHIPS &&
            ship_subsystem_type_strength(&Ships[shipnum], SUBSYSTEM_ENGINE) > 0.0f) {
            // Changes the member order: {4, 7, 9} with only 9 able to move becomes {9, 7, 4}. An
            // index obtained earlier from ai_wing_member_index may therefore name another ship
            // afterwards.
            std::swap(w.ship_index[0], w.ship_index[k]);
            return shipnum;
        }
    }
    return w.ship_index[count - 1];
}

// Position of the ship in the wing's present order, or -1 when the wing number is out of range or
// the ship is not a current member.
int ai_wing_member_index(int shipnum, int wingnum)
{
    if (wingnum < 0 || wingnum >= MAX_WINGS) {
        return -1;
    }
    const wing& w = Wings[wingnum];
    for (int k = 0; k < w.current_count && k < MAX_SHIPS_PER_WING; ++k) {
        if (w.ship_index[k] == shipnum) {
            return k;
        }
    }
    return -1;
}
