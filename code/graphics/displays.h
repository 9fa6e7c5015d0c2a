// The machine's displays and their video modes as SDL reports them, for the
// capability document that a launcher asks the program for.
#pragma once

#include <string>
#include <vector>

struct display_mode_info {
    int width = 0;
    int height = 0;
    int bits = 0; // bits per pixel; formats without alpha report 32 for 24 and 16 for 15
};

struct display_info {
    int index = 0;
    std::string name; // empty when SDL gives none
    // The display's bounds, zero when SDL cannot give them.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<display_mode_info> modes; // in SDL's order
};

// Starts SDL's video subsystem for the call and stops it again; empty when the
// subsystem cannot start.
std::vector<display_info> gr_enumerate_displays();
