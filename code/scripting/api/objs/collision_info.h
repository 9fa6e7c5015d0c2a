// The scripts' handle of one collision result: a copy of a model collision
// query with its hits, readable after whatever produced it is gone. Only the
// orientation that turns normals into the world is still the placed object's,
// read at the time of use.
#pragma once

#include "scripting/ade.h"

#include "model/model_collide.h"

struct collision_info_h {
    // The copy keeps no pointer but the orientation: the position and the
    // segment ends named values of the test that are gone now.
    model_collision_query info;
    // From the ray start to the hit, worked out when the copy was made.
    float hit_distance = 0.0f;
    // Clear for a handle made without a collision to copy.
    bool is_valid = false;

    // The invalid handle.
    collision_info_h() = default;
    // A copy of the query, its segment ends still readable now.
    explicit collision_info_h(const model_collision_query& query);
};

const ade_obj<collision_info_h>& l_ColInfo();
