// The scripts' handle of one docking bay of a model: the model's handle and
// the bay's index. Invalid once the model is gone or has no such bay.
#pragma once

#include "scripting/api/objs/model.h"

struct dock_bay;

struct dockingbay_h {
    model_h model;
    int bay = -1;

    // The invalid handle.
    dockingbay_h() = default;
    dockingbay_h(const model_h& model_in, int bay_in) : model(model_in), bay(bay_in) {}

    // The bay while the model is loaded and has it, else null.
    dock_bay* get() const;
    bool isValid() const { return get() != nullptr; }
};

const ade_obj<dockingbay_h>& l_Dockingbay();
