/*
 * Owns the ribbon trails in a singly linked circular list behind the head record Trails, and
 * stores each trail's points in a fixed ring. New trails go in at the front. Pointers returned by
 * ribbon_trail_create stay valid only until ribbon_trails_reset deletes every trail.
 */
#include "weapon/trails.h"

#include "math/random.h"
#include "network/multi.h"
#include "systemvars/systemvars.h"

ribbon_trail Trails;
int Num_trails = 0;

namespace {

// The empty list links its head to itself from the start.
struct trail_list_start {
    trail_list_start() { Trails.next = &Trails; }
};
const trail_list_start Trail_list_start;

} // namespace

void ribbon_trails_reset()
{
    ribbon_trail* trail = Trails.next;
    while (trail != nullptr && trail != &Trails) {
        // The link has to be read before the trail is deleted.
        ribbon_trail* next = trail->next;
        delete trail;
        trail = next;
    }
    Trails.next = &Trails;
    Num_trails = 0;
}

ribbon_trail* ribbon_trail_create(const ::trail_info* info)
{
    if ((Game_mode & GM_STANDALONE_SERVER) || Detail_settings.decals == 0) {
        return nullptr;
    }
    auto* trail = new ribbon_trail();
    ++Num_trails;
    trail->info = *info;
    trail->tail = 0;
    trail->head = 0;
    trail->object_died = false;
    trail->trail_stamp = stamp_from_now(info->stamp);
    trail->next = Trails.next;
    Trails.next = trail;
    return trail;
}

void ribbon_trail_add_point(ribbon_trail* trail, const vec3d* pos, const matrix* orient)
{
    const int slot = trail->head;
    // Head equal to tail means empty, so one slot stays unused and 128 slots hold at most 127
    // points. With tail 0 and head 127, the new point goes into slot 127, head wraps to 0 and tail
    // moves to 1, dropping the oldest.
    trail->head = (trail->head + 1) % NUM_TRAIL_SECTIONS;
    if (trail->head == trail->tail) {
        trail->tail = (trail->tail + 1) % NUM_TRAIL_SECTIONS;
    }
    trail->pos[slot] = *pos;
    trail->val[slot] = 0.0f;
    if (orient != nullptr && trail->info.spread > 0.0f) {
        vm_vec_random_offset(&trail->vel[slot], &vmd_zero_vector, trail->info.spread, orient, false);
    } else {
        trail->vel[slot] = vmd_zero_vector;
    }
}

void ribbon_trail_owner_gone(ribbon_trail* trail)
{
    trail->object_died = true;
}
