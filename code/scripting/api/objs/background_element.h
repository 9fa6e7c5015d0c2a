// The scripts' handle of a sun or background bitmap placed in the mission's
// background: the kind of element and its place in the starfield's list of
// placed elements of that kind.
#pragma once

#include "scripting/ade.h"

enum class BackgroundType : int {
    None = 0,
    Bitmap = 1,
    Sun = 2,
};

struct background_el_h {
    BackgroundType type = BackgroundType::None;
    int id = -1;

    background_el_h() = default;
    background_el_h(BackgroundType kind, int index) : type(kind), id(index) {}
    // Only the handle is asked: an element removed later leaves it valid.
    bool isValid() const { return id >= 0 && type != BackgroundType::None; }
};

const ade_obj<background_el_h>& l_BackgroundElement();
