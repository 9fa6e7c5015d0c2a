// The scripts' handles of one thruster bank of a model and of one glow point
// of such a bank. Each keeps the model's handle and indices, never a pointer
// into the model: a handle whose model was unloaded, or whose bank or point
// no longer exists, is invalid.
#pragma once

#include "scripting/api/objs/model.h"

struct glow_point;
struct thruster_bank;

struct thrusterbank_h {
    model_h model;
    int bank = -1;

    thrusterbank_h() = default;
    thrusterbank_h(const model_h& model_in, int bank_in) : model(model_in), bank(bank_in) {}

    // The bank while the model is loaded and has it, else null.
    thruster_bank* get() const;
    bool isValid() const { return get() != nullptr; }
};

struct glowpoint_h {
    model_h model;
    int bank = -1;
    int point = -1;

    glowpoint_h() = default;
    glowpoint_h(const model_h& model_in, int bank_in, int point_in) : model(model_in), bank(bank_in), point(point_in)
    {
    }

    // The glow point while its bank has it, else null.
    glow_point* get() const;
    bool isValid() const { return get() != nullptr; }
};

const ade_obj<thrusterbank_h>& l_Thrusterbank();
const ade_obj<glowpoint_h>& l_Glowpoint();
