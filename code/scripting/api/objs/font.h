// The "font" handle: one loaded font, which the font list owns.
#pragma once

#include "scripting/ade.h"

namespace font {
class MVFont;
}

struct font_h {
    font::MVFont* font = nullptr;

    bool isValid() const { return font != nullptr; }
};

const ade_obj<font_h>& l_Font();
