/*
 * Runs the bitmap manager against gr_screen for the life of one object and writes slot records
 * straight into its table. The interface is set before bm_init and reset after bm_close, so
 * handles are of use only while the object lives.
 */
#include "bitmap_slots.h"

#include "graphics/2d.h"

namespace render_test {

BitmapSlots::BitmapSlots()
{
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
}

BitmapSlots::~BitmapSlots()
{
    bm_close();
    bm_set_graphics_interface(bm_graphics_interface());
}

int BitmapSlots::add(int w, int h, int true_bpp)
{
    const int handle = bm_find_free_slots(1);
    bitmap_slot_entry* entry = bm_get_entry(handle);
    entry->handle = handle;
    entry->type = BM_TYPE_PNG;
    entry->bm.w = static_cast<short>(w);
    entry->bm.h = static_cast<short>(h);
    entry->bm.true_bpp = true_bpp;
    return handle;
}

int BitmapSlots::add_animation(int frames, bool as_array, int w, int h)
{
    // Frames take consecutive handles: 3 frames from first = 10 are 10, 11 and 12, all naming 10
    // as first_frame.
    const int first = bm_find_free_slots(frames);
    for (int i = 0; i < frames; ++i) {
        bitmap_slot_entry* entry = bm_get_entry(first + i);
        entry->handle = first + i;
        entry->type = BM_TYPE_ANI;
        entry->bm.w = static_cast<short>(w);
        entry->bm.h = static_cast<short>(h);
        entry->bm.true_bpp = 32;
        entry->info.ani.first_frame = first;
        entry->info.ani.num_frames = frames;
    }
    // The array flag lives on the first frame.
    bm_get_entry(first)->info.ani.frames_as_array = as_array ? 1 : 0;
    return first;
}

} // namespace render_test
