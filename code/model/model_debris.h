// Submodel debris: when a ship's subsystem is destroyed or the ship breaks up,
// its model's pieces fly off as debris objects. The live debris of a
// submodel (the submodels named "debris-" plus its name) inherits the spin of
// a turning submodel; small debris appears at random points of a submodel.
// Main thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship;
class ship_subsys;

// Releases the live debris of the subsystem's submodel, thrown away from
// exp_center with the speed factor (a factor above 1 also sets how much of
// the submodel's turning the pieces keep).
void model_release_live_debris(object* ship_objp, ship* shipp, ship_subsys* subsys, const vec3d* exp_center,
    float speed_factor);
// Releases count small debris pieces at random points of the ship's
// submodel; submodel 0 first releases the model's hull debris.
void model_release_submodel_debris(object* ship_objp, int submodel, int count, const vec3d* exp_center);

// Two random vertices of the submodel (-1: the detail-0 root) of model
// model_num, in the submodel's frame: picked from its collision tree's points
// by a generator seeded with seed (-1: a random seed), or from its geometry
// when it has no tree. Both stay untouched for a model id that names no
// model; both are zero for a submodel without points.
void submodel_get_two_random_points_better(int model_num, int submodel_num, vec3d* v1, vec3d* v2, int seed = -1);
