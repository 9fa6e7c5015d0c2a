/*
 * Starts SDL's video subsystem, copies what SDL reports about each display and its modes into
 * plain records, and stops the subsystem again. Names and numbers are copied, so the result stays
 * valid after the shutdown.
 */
#include "graphics/displays.h"

#include <SDL.h>

std::vector<display_info> gr_enumerate_displays()
{
    std::vector<display_info> displays;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return displays;
    }

    const int count = SDL_GetNumVideoDisplays();
    // A negative count, SDL's error value, gives no turns and still reaches the shutdown below.
    for (int index = 0; index < count; ++index) {
        display_info display;
        display.index = index;
        const char* name = SDL_GetDisplayName(index);
        display.name = name != nullptr ? name : "";

        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(index, &bounds) == 0) {
            display.x = bounds.x;
            display.y = bounds.y;
            display.width = bounds.w;
            display.height = bounds.h;
        }

        const int mode_count = SDL_GetNumDisplayModes(index);
        for (int m = 0; m < mode_count; ++m) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(index, m, &mode) != 0) {
                // A mode SDL cannot describe is left out, so a position in modes need not equal
                // SDL's own mode index.
                continue;
            }
            display_mode_info info;
            info.width = mode.w;
            info.height = mode.h;
            info.bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
            // SDL counts only the colour bits of padded formats.
            if (!SDL_ISPIXELFORMAT_ALPHA(mode.format)) {
                if (info.bits == 24) {
                    info.bits = 32;
                } else if (info.bits == 15) {
                    info.bits = 16;
                }
            }
            display.modes.push_back(info);
        }
        displays.push_back(std::move(display));
    }

    // Balances the successful start above; SDL counts starts per subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return displays;
}
