// The scripts' handle of one eye point of a model: the model's number and
// the eye point's index. It keeps no record, so it stays valid while a model
// of that number is loaded and has that many eye points.
#pragma once

#include "scripting/ade.h"

struct eye;

struct eyepoint_h {
    int model_num = -1;
    int eye_index = -1;

    // The invalid handle (-1, -1).
    eyepoint_h() = default;
    eyepoint_h(int model_num_in, int eye_index_in) : model_num(model_num_in), eye_index(eye_index_in) {}

    // The eye point while it exists, else null.
    eye* get() const;
    bool isValid() const { return get() != nullptr; }
};

const ade_obj<eyepoint_h>& l_Eyepoint();
