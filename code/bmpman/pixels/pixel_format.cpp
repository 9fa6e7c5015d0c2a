/*
 * Turns 8-bit channels into 16-bit pixels through two shared globals, the current set and the
 * current routine. Both routines read the set afresh at each call, so the two are switched
 * together.
 */
#include "bmpman/pixel_format.h"

pixel_component_set Gr_screen_components;
pixel_component_set Gr_texture_components;
pixel_component_set Gr_alpha_texture_components;

const pixel_component_set* Gr_current_components = &Gr_screen_components;
pixel_pack_fn Gr_current_pixel_pack = bm_pack_screen_pixel;

namespace {

uint bm_pack_channels(const pixel_component_set& set, ubyte r, ubyte g, ubyte b)
{
    // A scale of 0 only occurs in a set nobody filled; keep it from dividing.
    const auto channel = [](const pixel_component& c, ubyte v) -> uint {
        // Division drops the low bits before the shift: with scale 8 and shift 11, 255 gives 31 <<
        // 11 = 0xF800.
        return c.scale > 0 ? (static_cast<uint>(v / c.scale) << c.shift) : 0u;
    };
    return channel(set.red, r) | channel(set.green, g) | channel(set.blue, b);
}

} // namespace

ushort bm_pack_texture_pixel(ubyte r, ubyte g, ubyte b, ubyte a)
{
    if (a == 0) {
        return 0;
    }
    const pixel_component_set& set = *Gr_current_components;
    // Alpha is all or nothing here: 1 and 255 give the same pixel.
    return static_cast<ushort>(bm_pack_channels(set, r, g, b) | set.alpha.mask);
}

ushort bm_pack_screen_pixel(ubyte r, ubyte g, ubyte b, ubyte a)
{
    const pixel_component_set& set = *Gr_current_components;
    if (a == 0) {
        return static_cast<ushort>(set.green.mask);
    }
    return static_cast<ushort>(bm_pack_channels(set, r, g, b));
}

void bm_select_pixel_format(const pixel_component_set* set, pixel_pack_fn pack)
{
    Assert(set != nullptr && pack != nullptr);
    // Keeps the pointer, not a copy, so the set must outlive the selection.
    Gr_current_components = set;
    Gr_current_pixel_pack = pack;
}

void bm_restore_screen_pixel_format()
{
    // Selections do not nest: this returns to the screen pair whatever was current before.
    Gr_current_components = &Gr_screen_components;
    Gr_current_pixel_pack = bm_pack_screen_pixel;
}
