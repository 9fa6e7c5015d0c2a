// The popup's layout by interface resolution (0: the 640-wide layout, 1: the
// 1024-wide one), shared by the text layout, its drawing and the popup loop.
#pragma once

namespace popup_layout {

constexpr int NUM_RES = 2;

// The background picture by number of choices (0 or 1, 2, 3), all at one place.
constexpr const char* Background[NUM_RES][3] = {{"Pop2", "Pop2", "Pop3"}, {"2_Pop2", "2_Pop2", "2_Pop3"}};
constexpr int Background_x[NUM_RES] = {129, 206};
constexpr int Background_y[NUM_RES] = {99, 158};

// The choice buttons (rows 1 to 3) and the areas of their labels.
constexpr int Button_w = 30;
constexpr int Button_h = 25;
constexpr int Button_xy[NUM_RES][3][2] = {{{474, 224}, {474, 258}, {474, 286}}, {{758, 358}, {758, 413}, {758, 458}}};
constexpr int Label_area[NUM_RES][3][4] = {
    {{464, 232, 510, 250}, {464, 262, 510, 279}, {464, 292, 510, 308}},
    {{752, 373, 806, 406}, {752, 421, 806, 461}, {752, 468, 806, 506}},
};
// Labels sit this far below the top of their area.
constexpr int Label_drop = 4;

// The message area and the body lines it shows.
constexpr int Text_x[NUM_RES] = {137, 219};
constexpr int Text_y[NUM_RES] = {106, 169};
constexpr int Text_w[NUM_RES] = {343, 558};
constexpr int Text_h[NUM_RES] = {113, 182};
constexpr int Max_display[NUM_RES] = {11, 19};

// The scroll slider and its knob.
constexpr int Slider[NUM_RES][4] = {{121, 109, 15, 105}, {195, 177, 30, 173}};
constexpr const char* Slider_knob[NUM_RES] = {"slider", "2_slider"};

// The text box sits this far below the background's top.
constexpr int Input_offset = 40;

// Button pictures 0 .. 4.
constexpr const char* Button_picture[NUM_RES][5] = {
    {"Pop_00", "Pop_01", "Pop_02", "Pop_03", "Pop_04"},
    {"2_Pop_00", "2_Pop_01", "2_Pop_02", "2_Pop_03", "2_Pop_04"},
};

// Lines are first split at this width to find the title.
constexpr int Title_split_width = 1000;

} // namespace popup_layout

// The resolution the popup lays itself out for.
int popup_res();
