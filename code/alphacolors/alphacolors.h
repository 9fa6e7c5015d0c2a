// The interface palette: 23 named colours, the interface colours made from
// them, the colours that one-letter tags in text select, the default tag of
// each kind of mission text, and the team colours of models. All have built-in
// defaults that "colors.tbl" and "*-clr.tbm" change. Main thread only.
#pragma once

#include "graphics/2d.h"

#include <map>
#include <string>
#include <vector>

// ---- Named colours ----

constexpr int TOTAL_COLORS = 23;

extern gr_color Color_blue;
extern gr_color Color_bright_blue;
extern gr_color Color_green;
extern gr_color Color_bright_green;
extern gr_color Color_black;
extern gr_color Color_grey;
extern gr_color Color_silver;
extern gr_color Color_white;
extern gr_color Color_bright_white;
extern gr_color Color_violet_gray;
extern gr_color Color_violet;
extern gr_color Color_dim_red;
extern gr_color Color_red;
extern gr_color Color_bright_red;
extern gr_color Color_pink;
extern gr_color Color_light_pink;
extern gr_color Color_yellow;
extern gr_color Color_bright_yellow;
extern gr_color Color_orange;
extern gr_color Color_ui_light_green;
extern gr_color Color_ui_green;
extern gr_color Color_ui_light_pink;
extern gr_color Color_ui_pink;

// The named colours in table order, and the names lookups use ("Bright Blue").
extern gr_color* const Color_list[TOTAL_COLORS];
extern const char* const Color_names[TOTAL_COLORS];

// ---- Interface colours ----

constexpr int TOTAL_INTERFACE_COLORS = 13;

extern gr_color Color_text_normal;
extern gr_color Color_text_subselected;
extern gr_color Color_text_selected;
extern gr_color Color_text_error;
extern gr_color Color_text_error_hi;
extern gr_color Color_text_active;
extern gr_color Color_text_active_hi;
extern gr_color Color_text_heading;
extern gr_color Color_more_indicator;
extern gr_color Color_bright_more_indicator;
extern gr_color Color_bright;
extern gr_color Color_normal;
extern gr_color Color_briefing_grid;

// ---- Text colour tags ----

// The tag characters in the order they were defined, and the colour each
// selects. Both always hold the same characters. A colour is a named colour,
// one of the briefing's icon colours or a record owned by the tag table.
extern std::vector<char> Color_Tags;
extern std::map<char, gr_color*> Tagged_Colors;

// The default tag of each kind of mission text.
extern char Fiction_viewer_default_text_tag;
extern char Cmd_brief_default_text_tag;
extern char Brief_default_text_tag;
extern char Redalert_brief_default_text_tag;
extern char Debrief_default_text_tag;
extern char Recommendation_default_text_tag;
extern char Loop_brief_default_text_tag;

// The briefing module owns the briefing's friendly, hostile and neutral icon
// colours, which the tags 'f', 'h' and 'n' select; it hands their addresses
// over before main. Without it those tags select blank records of this module.
void alpha_colors_set_briefing_colors(gr_color* friendly, gr_color* hostile, gr_color* neutral);

// ---- Team colours ----

struct team_color {
    struct {
        float r, g, b;
    } base, stripe; // components 0 to 1
};

// By team name (at most 31 characters), and the names in the order they were
// first defined.
extern std::map<std::string, team_color> Team_colors;
extern std::vector<std::string> Team_names;

// ---- Reading ----

// Builds every default and reads "colors.tbl" and "*-clr.tbm": first their
// named colours, then everything else, which may refer to them.
void colors_table_init();
// The "#Start Colors" section of one file.
void parse_colors(const char* filename);
// The team colours, interface colours, colour tags and default text tags of
// one file.
void parse_everything_else(const char* filename);
