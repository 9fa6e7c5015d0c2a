// The scripts' model handle: a loaded model by its number and its record.
// The handle never owns the model; it goes invalid when the model is unloaded
// and stays so when the slot is reused.
#pragma once

#include "scripting/ade.h"

struct polygon_model;

struct model_handle {
    int model_num = -1;
    polygon_model* model = nullptr;

    model_handle() = default;
    // The record's own number, -1 for no record.
    explicit model_handle(polygon_model* pm);
    model_handle(int num, polygon_model* pm) : model_num(num), model(pm) {}

    // The record is set, the number is not negative and the model table still
    // holds that very record under it.
    bool isValid() const;
    // The number when valid, else -1.
    int GetID() const;
};

const ade_obj<model_handle>& l_Model();
