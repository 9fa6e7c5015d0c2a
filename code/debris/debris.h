// Ship debris: pieces of a ship's model that break off when the ship or one of
// its subsystems is destroyed, each an object of kind debris whose instance
// indexes Debris. Hull pieces show a submodel of the ship's model; small
// debris shows the generic debris model. So far a piece is made with its
// motion and freed with its object: lifetimes, hits, explosions, collisions
// and the generic model come with the debris of the effects subsystem.
// Main thread only.
#pragma once

#include "math/vecmat.h"

#include <vector>

class object;

// Bits of debris::flags.
constexpr int DEBRIS_USED = 1 << 0;

struct debris {
    int flags = 0;
    int source_objnum = -1;  // the ship (or ghost) it came from
    int ship_info_index = -1;
    int team = 0;
    int damage_type = -1;    // the source class's debris damage type
    int objnum = -1;         // -1: the record is free
    int model_num = -1;
    int submodel_num = -1;
    int is_hull = 0;
};

// Grows whenever every record is in use.
extern std::vector<debris> Debris;

// Frees every record; at the start of each mission.
void debris_level_init();

// A piece of source_obj (a ship or a ghost): submodel submodel_num of model
// model_num (a hull piece when hull_flag is set; below 0 the generic model) at
// pos (none: the source's position), thrown away from exp_center (none: in a
// random direction) with the explosion force. The new object, or null when
// none was made (always for the generic model, which is not loaded).
object* debris_spawn(object* source_obj, int model_num, int submodel_num, const vec3d* pos, const vec3d* exp_center,
    bool hull_flag, float exp_force);
