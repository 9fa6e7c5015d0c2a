// Target brackets: corner brackets round the objects of the target display
// list (with their distance, dots for their attackers, their name and class),
// round the player's targeted subsystem, and round navigation points. The
// bracket lines of a frame are gathered in one line list and drawn together.
// The line shapes and the subsystem brackets serve the target box and the
// scripts as well. Main thread only.
#pragma once

#include "graphics/line_draw_list.h"
#include "hud/hudgauge.h"

class object;
class ship_subsys;
struct gr_color;
struct vec3d;
struct view_vertex;

// Flags of a target display entry as the brackets read them.
constexpr int TARGET_DISPLAY_DIST = 1;
constexpr int TARGET_DISPLAY_DOTS = 2;
constexpr int TARGET_DISPLAY_SUBSYS = 8;
constexpr int TARGET_DISPLAY_NAME = 16;
constexpr int TARGET_DISPLAY_CLASS = 32;

class HudGaugeBrackets : public HudGauge {
public:
    HudGaugeBrackets();

    void render(float frametime) override;

    void loadDot(const char* fname);
    void setMinTargetBoxSize(int w, int h);
    void setMinSubTargetBoxSize(int w, int h);

    void drawObjectBrackets(object* objp, const gr_color& clr, int w_correction, int h_correction, int flags);
    void drawNavBrackets(const vec3d* pos, const view_vertex* vertex, const gr_color& clr, const char* name);
    void drawBoxBrackets(int x1, int y1, int x2, int y2, int w_correction, int h_correction, float distance,
        int target_objnum, int flags);
    void drawTargetSubsystemBrackets();

    // The lines gathered since the last render.
    line_draw_list& lines() { return m_lines; }
    int dotBitmap() const { return m_dot; }

private:
    int m_dot = -1;
    int m_min_target_w = 20;
    int m_min_target_h = 20;
    int m_min_subsys_w = 12;
    int m_min_subsys_h = 12;
    line_draw_list m_lines;
};

// Brackets round the subsystem into the list: square when it is in view,
// diamond when not. -1 when the subsystem does not project, else whether it
// is in view (1) or not (0). rect (may be null) gets left, top, right and
// bottom.
int draw_subsys_brackets(line_draw_list* lines, ship_subsys* subsys, bool draw, bool set_color, int* rect);

// The shapes, in the current colour, from base coordinates.
void bracket_lines_square(line_draw_list* lines, int x1, int y1, int x2, int y2);
void bracket_lines_diamond(line_draw_list* lines, int x1, int y1, int x2, int y2);
// Corners fading out towards the middle of each side.
void bracket_lines_fading(line_draw_list* lines, int x1, int y1, int x2, int y2, int resize_mode);

// The distance in the HUD's length unit, right-aligned at x below y.
void bracket_distance_text(int x, int y, float distance, int font);
// Its text: the rounded distance with the font's own "1" glyphs.
void bracket_distance_string(char* buf, std::size_t size, float distance, int font);
