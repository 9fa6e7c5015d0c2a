// Context help overlays: named sets of texts, polylines and brackets laid over
// an interface screen to explain it, each element given once per interface
// resolution. Read from "help.tbl" and its modular parts "*-hlp.tbm" when the
// "help_reload" console command runs; no overlay is ever shown in this
// program. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <vector>

constexpr int HELP_MAX_STRING_LENGTH = 128;

struct help_polyline {
    std::vector<vec3d> vertices; // z is 0
    int vertex_count = 0;
};

// Only the first resolution's element holds the text; the others' are empty.
struct help_text {
    int x = 0;
    int y = 0;
    QRT_string text;
};

struct help_bracket {
    int x = 0;
    int y = 0;
};

// One overlay. Every element list holds one list per resolution; the counts
// are the number of elements each of them holds.
struct help_overlay {
    char overlay_name[NAME_LENGTH] = {};
    int resolution_count = 2;
    std::vector<int> fonts;
    std::vector<std::vector<help_polyline>> polylines;
    std::vector<std::vector<help_text>> texts;
    std::vector<std::vector<help_bracket>> left_brackets;
    std::vector<std::vector<help_bracket>> right_brackets;
    int polyline_count = 0;
    int text_count = 0;
    int left_bracket_count = 0;
    int right_bracket_count = 0;
};

extern std::vector<help_overlay> Help_overlays;

// Reads one overlay table file: an overlay of a name already read is defined
// anew. A parse failure ends the file (logged); what was read stays.
void help_overlay_read_table(const char* filename);
// Frees the overlays' texts and empties the list.
void help_overlay_clear();
// Index of the first overlay of that name (without regard to case), -1 none.
int help_overlay_index(const char* name);

// The overlay the nudge console commands move, -1 while none is shown (as in
// this program, which shows none).
extern int Help_overlay_current;
extern int Help_overlay_current_resolution;
