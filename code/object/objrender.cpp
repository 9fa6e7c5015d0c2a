/*
 * Collects the objects in view into a queue, sorts it and has the caller's function draw them in
 * two passes: ships and other models first, then the rest from far to near. Ships marked for
 * deferral are put in Deferred_ships instead, and the player's own ship may be left to the caller.
 * Render_queue is filled and emptied again within one call of object_render_queue.
 */
#include "object/object.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "mission/missionparse.h"
#include "nebula/neb2.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/batching.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <algorithm>

std::vector<render_queue_entry> Render_queue;
std::vector<object*> Deferred_ships;

namespace {

// Depth-buffer reads and writes.
constexpr int ZBUFFER_READ_WRITE = 3;
// View modes in which the player's ship may be left to the caller: the
// cockpit view (no bits) or any of these.
constexpr int PLAYER_SHIP_VIEW_MODES = 0x792;

// Both indexes are range-checked, so a true result also tells the callers that the weapon's class
// can be used to index Weapon_info without another check.
bool weapon_drawn_as_model(const object* objp)
{
    if (objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
        return false;
    }
    const int cls = Weapons[objp->instance].weapon_info_index;
    return cls >= 0 && cls < static_cast<int>(Weapon_info.size()) &&
           Weapon_info[static_cast<std::size_t>(cls)].render_type == WRT_POF;
}

// The model an entry is sorted by; -1 for objects not drawn as a model.
int queue_model_number(const object* objp)
{
    switch (objp->type) {
    case OBJ_SHIP: {
        const int cls = Ships[objp->instance].ship_info_index;
        return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[static_cast<std::size_t>(cls)].model_num
                                                                     : -1;
    }
    case OBJ_WEAPON:
        return weapon_drawn_as_model(objp) ? Weapon_info[static_cast<std::size_t>(
                                                 Weapons[objp->instance].weapon_info_index)].model_num
                                           : -1;
    case OBJ_DEBRIS:
    case OBJ_ASTEROID:
        return object_model_number(objp);
    default:
        return -1;
    }
}

// Ships, model-drawn weapons, asteroids, debris and jump nodes: drawn in the
// first pass.
bool drawn_in_first_pass(const object* objp)
{
    switch (objp->type) {
    case OBJ_SHIP:
    case OBJ_ASTEROID:
    case OBJ_DEBRIS:
    case OBJ_JUMP_NODE:
        return true;
    case OBJ_WEAPON:
        return weapon_drawn_as_model(objp);
    default:
        return false;
    }
}

} // namespace

// Tests the eight corners of the box around the object's sphere. A code of 0 means the corner is
// in view; otherwise its bits tell which limits of the view it lies beyond. The object is rejected
// only when all eight corners share a bit: codes 1 and 3 leave 1, out of view, while 1 and 2 leave
// 0 and the object is kept, because the box may span the view between its corners.
bool object_in_view(const object* objp)
{
    ubyte codes_and = 0xFF;
    for (int i = 0; i < 8; ++i) {
        vec3d corner = objp->pos;
        // The three low bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z.
        corner.x += (i & 4) ? objp->radius : -objp->radius;
        corner.y += (i & 2) ? objp->radius : -objp->radius;
        corner.z += (i & 1) ? objp->radius : -objp->radius;
        view_vertex v;
        const ubyte codes = g3_vertex_from_world(&v, &corner);
        if (codes == 0) {
            return true;
        }
        codes_and &= codes;
    }
    return codes_and == 0;
}

void object_render_queue(const std::function<void(object*)>& draw, bool* player_ship_out)
{
    if (!draw) {
        report_error(LOCATION, "The render queue was given no draw function.");
        return;
    }

    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; ++i) {
        object* objp = &Objects[i];
        if (objp->type == OBJ_NONE || !objp->flags[Object::Object_Flags::Renders]) {
            continue;
        }
        // Cleared before the view test, so that an object which has left the view does not keep
        // the mark of an earlier call.
        objp->flags.remove(Object::Object_Flags::Was_drawn);
        if (!object_in_view(objp)) {
            continue;
        }
        vec3d offset;
        // Depth is measured along the viewing direction, not as straight-line distance, and is
        // negative behind the eye.
        vm_vec_sub(&offset, &objp->pos, &Eye_position);
        float depth = vm_vec_dot_product(&offset, &Eye_orientation.fvec);
        // Pulls fireballs forward by their diameter: at depth 100 with radius 10 the entry gets
        // depth 80 and spans 70 to 90, so it sorts after, and is drawn over, an object whose far
        // depth is 100.
        if (objp->type == OBJ_FIREBALL) {
            depth -= 2.0f * objp->radius;
        }
        Render_queue.push_back({objp, depth, depth - objp->radius, depth + objp->radius});
    }
    if (Render_queue.empty()) {
        return;
    }

    // Objects sharing a model become neighbours, farthest first within a model. Everything in the
    // second pass has model -1, so that pass as a whole runs from far to near. Equal entries keep
    // their order in the object table.
    std::stable_sort(Render_queue.begin(), Render_queue.end(),
        [](const render_queue_entry& a, const render_queue_entry& b) {
            const int model_a = queue_model_number(a.objp);
            const int model_b = queue_model_number(b.objp);
            if (model_a != model_b) {
                return model_a < model_b;
            }
            return a.far_depth > b.far_depth;
        });

    gr_zbuffer_set(ZBUFFER_READ_WRITE);

    const bool fog_culling = The_mission.flags[Mission::Spec_Flags::Full_nebula] &&
                             Neb2_render_mode != NEB2_RENDER_NONE && !Kest_running;
    const bool player_ship_case = viewer_mode_bits == 0 || (viewer_mode_bits & PLAYER_SHIP_VIEW_MODES) != 0;

    for (const render_queue_entry& entry : Render_queue) {
        object* objp = entry.objp;
        // Set ahead of the skips below, so the flag tells that the object was in view, not that
        // draw was called for it.
        objp->flags.set(Object::Object_Flags::Was_drawn);
        // Tested before the fog, so the caller hears of the player's ship even where the nebula
        // would hide it. A class without Show_ship_model is treated like any other ship.
        if (objp->type == OBJ_SHIP && objp == Player_obj && player_ship_case) {
            const int cls = Ships[objp->instance].ship_info_index;
            if (cls >= 0 && cls < static_cast<int>(Ship_info.size()) &&
                Ship_info[static_cast<std::size_t>(cls)].flags[Ship::Class_Flags::Show_ship_model]) {
                // Only ever set to true: the caller must initialise it. With a null pointer the
                // ship is still skipped.
                if (player_ship_out != nullptr) {
                    *player_ship_out = true;
                }
                continue;
            }
        }
        if (fog_culling && nebula_skip_render(objp, entry.depth)) {
            continue;
        }
        // Deferred ships are only appended here, not drawn or cleared. The second pass does not
        // pick them up either, since it passes over every ship.
        if (objp->type == OBJ_SHIP && Ships[objp->instance].deferred_draw != 0) {
            Deferred_ships.push_back(objp);
            continue;
        }
        if (drawn_in_first_pass(objp)) {
            draw(objp);
        }
    }

    for (const render_queue_entry& entry : Render_queue) {
        object* objp = entry.objp;
        objp->flags.set(Object::Object_Flags::Was_drawn);
        if (drawn_in_first_pass(objp)) {
            continue;
        }
        if (fog_culling && nebula_skip_render(objp, entry.depth)) {
            continue;
        }
        draw(objp);
    }

    // The queue is appended to at the start of a call, so entries left here would be drawn again
    // by the next one.
    Render_queue.clear();
    batching_draw_all(false);
    batching_draw_all(true);
}
