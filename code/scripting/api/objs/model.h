// The scripts' handle of a loaded model, and the array-like handles of its
// textures, thruster banks, eye points and docking bays, which share its
// payload. A handle never owns the model: one whose model was unloaded (or
// whose slot holds another model now) is simply invalid.
#pragma once

#include "scripting/ade.h"

struct polygon_model;

class model_h
{
public:
    // The invalid handle: number -1, no record.
    model_h() = default;
    // The record's id; -1 for null.
    explicit model_h(polygon_model* pm);
    model_h(int model_num, polygon_model* pm) : m_model_num(model_num), m_model(pm) {}

    // The record while the handle is valid, else null.
    polygon_model* get() const;
    // The model number while the handle is valid, else -1.
    int get_id() const;
    // The record is set, the number is not negative, and the model table's
    // slot for the number still holds this very record under this number.
    bool is_valid() const;

private:
    int m_model_num = -1;
    polygon_model* m_model = nullptr;
};

using model_handle = model_h;

// The model of that number while it is loaded, else null. Unlike the model
// table's own lookup, a number whose model has gone is no program error here:
// scripts hold numbers across unloads.
polygon_model* model_lookup_loaded(int model_num);

const ade_obj<model_h>& l_Model();
const ade_obj<model_h>& l_ModelTextures();
const ade_obj<model_h>& l_Thrusters();
const ade_obj<model_h>& l_Eyepoints();
const ade_obj<model_h>& l_Dockingbays();
