/*
 * Brings up the bitmap manager and fonts once the base constructor has set up gr_screen, and
 * detaches them before the base destructor restores it.
 */
#include "gr_recorder_fonts.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"

namespace kest {
namespace testing {

GrRecorderWithFonts::GrRecorderWithFonts(int width, int height) : GrRecorder(width, height)
{
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    font::fonts_init();
}

GrRecorderWithFonts::~GrRecorderWithFonts()
{
    font::fonts_close();
    // Closes the manager only while it is up.
    if (bm_inited) {
        bm_close();
    }
    bm_set_graphics_interface(bm_graphics_interface());
}

} // namespace testing
} // namespace kest
