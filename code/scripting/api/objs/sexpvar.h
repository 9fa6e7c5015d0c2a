// The scripts' mission variable handle: a slot of Sexp_variables together with
// the name the slot held when the handle was made, so that a handle whose
// variable was deleted and whose slot now holds another variable goes invalid
// instead of reaching the newcomer.
#pragma once

#include "scripting/ade.h"

#include "globalincs/pstypes.h"

struct sexpvar_h {
    int idx = -1;
    char variable_name[NAME_LENGTH] = {};

    sexpvar_h() = default;
    // Copies the name the slot holds now; nothing for an index outside the
    // table.
    explicit sexpvar_h(int index);

    // The index lies in the table, the slot holds a variable, and that
    // variable carries this handle's name (compared byte for byte).
    bool isValid() const;
};

const ade_obj<sexpvar_h>& l_SEXPVariable();
