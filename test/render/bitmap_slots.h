// Bitmap slots filled by hand, without image files: the 3D drawing and the
// batching read only their sizes, types and animation records.
#pragma once

#include "bmpman/bmpman.h"

namespace render_test {

class BitmapSlots {
public:
    BitmapSlots();
    ~BitmapSlots();
    BitmapSlots(const BitmapSlots&) = delete;
    BitmapSlots& operator=(const BitmapSlots&) = delete;

    // A still image; true_bpp 32 marks it as carrying alpha.
    int add(int w, int h, int true_bpp);
    // The first frame's handle of an animation of consecutive frames.
    int add_animation(int frames, bool as_array, int w, int h);
};

} // namespace render_test
