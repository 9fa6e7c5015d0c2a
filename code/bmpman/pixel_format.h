// Pixel formats of the 16-bit images the file readers build: one descriptor per
// colour channel, grouped into the screen, texture and alpha-texture sets that
// graphics start-up fills for the chosen screen depth, plus the current set and
// pack routine that a reader uses while a bitmap's pixels are first read.
//
// Defined in the library bmpman_pixels (code/bmpman/pixels), which sits below
// the bitmap manager so that the image readers and the animation decoder,
// which the manager calls, can build pixels without linking the manager.
#pragma once

#include "globalincs/pstypes.h"

// One colour channel of a pixel format.
struct pixel_component {
    int bits = 0;
    int shift = 0;
    int scale = 0;
    uint mask = 0;
};

struct pixel_component_set {
    pixel_component red;
    pixel_component green;
    pixel_component blue;
    pixel_component alpha;
};

extern pixel_component_set Gr_screen_components;
extern pixel_component_set Gr_texture_components;
extern pixel_component_set Gr_alpha_texture_components;

// Packs 8-bit red, green and blue and an alpha byte into one 16-bit pixel
// with the descriptors of the current set.
using pixel_pack_fn = ushort (*)(ubyte r, ubyte g, ubyte b, ubyte a);

// Alpha 0 gives 0; otherwise the channels ORed with the alpha mask.
ushort bm_pack_texture_pixel(ubyte r, ubyte g, ubyte b, ubyte a);
// Alpha 0 gives the green mask (pure green, the transparency key); otherwise
// the channels without alpha.
ushort bm_pack_screen_pixel(ubyte r, ubyte g, ubyte b, ubyte a);

// What the readers pack with. Outside a first load: the screen set and the
// screen pack routine. Main thread only.
extern const pixel_component_set* Gr_current_components;
extern pixel_pack_fn Gr_current_pixel_pack;

// Packs with the current set and routine.
inline ushort bm_pack_pixel(ubyte r, ubyte g, ubyte b, ubyte a)
{
    return Gr_current_pixel_pack(r, g, b, a);
}

// Selects the set and routine for the duration of one first load.
void bm_select_pixel_format(const pixel_component_set* set, pixel_pack_fn pack);
// Back to the screen set and the screen pack routine.
void bm_restore_screen_pixel_format();
