// The scripts' handles of a model path: "modelpath", a copy of the path a
// ship subsystem's approach follows, taken with the subsystem handle it came
// from, and "modelpathpoint", one point of that copy whose world position
// follows the ship.
#pragma once

#include "scripting/api/objs/subsystem.h"

#include "math/vecmat.h"

#include <string>
#include <vector>

struct model_path_point {
    vec3d pos = vmd_zero_vector; // model coordinates
    float radius = 0.0f;
    std::vector<int> turret_ids;
};

// Owns its name and points: Lua runs the destructor when it collects the
// value.
struct model_path_handle {
    ship_subsys_handle subsys;
    std::string name;
    int parent_submodel = -1;
    std::vector<model_path_point> points;

    model_path_handle() = default;
    // A copy of path number path_num of the subsystem's model.
    model_path_handle(const ship_subsys_handle& subsys_in, int path_num);

    bool isValid() const { return subsys.isValid(); }
};

// A point keeps its own copy of the path's subsystem handle rather than
// reaching into the path's Lua value, which Lua may collect first.
struct model_path_point_handle {
    bool has_parent = false;
    ship_subsys_handle subsys;
    vec3d pos = vmd_zero_vector;
    float radius = -1.0f;

    model_path_point_handle() = default;
    model_path_point_handle(const model_path_handle& parent, const model_path_point& point);

    bool isValid() const { return has_parent && radius > 0.0f; }
};

const ade_obj<model_path_handle>& l_ModelPath();
const ade_obj<model_path_point_handle>& l_ModelPathPoint();
