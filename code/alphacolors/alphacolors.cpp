/*
 * Sets up the colours that text and interface parts refer to, from built-in values first and then
 * from colors.tbl and the modular tables matching *-clr.tbm. colors_table_init goes over those
 * tables twice. The first pass, parse_colors, changes the named colours; the interface colours are
 * then copied from them and the built-in tags pointed at them, and the second pass,
 * parse_everything_else, reads team colours, interface colours, tags and default tags on top. The
 * section readers share one parse position, so each starts just after its section's heading and
 * has to take its "#End" before the next can begin.
 */
#include "alphacolors/alphacolors.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"

#include <cstring>
#include <memory>

gr_color Color_blue;
gr_color Color_bright_blue;
gr_color Color_green;
gr_color Color_bright_green;
gr_color Color_black;
gr_color Color_grey;
gr_color Color_silver;
gr_color Color_white;
gr_color Color_bright_white;
gr_color Color_violet_gray;
gr_color Color_violet;
gr_color Color_dim_red;
gr_color Color_red;
gr_color Color_bright_red;
gr_color Color_pink;
gr_color Color_light_pink;
gr_color Color_yellow;
gr_color Color_bright_yellow;
gr_color Color_orange;
gr_color Color_ui_light_green;
gr_color Color_ui_green;
gr_color Color_ui_light_pink;
gr_color Color_ui_pink;

// The position here ties four tables together: Color_names, Alpha_named_color_defs and the ALPHA_
// numbers use the same index. Index 12, for example, is Color_red, "Red", "$Red:" and ALPHA_RED,
// so an insertion or a move has to be made in all of them.
gr_color* const Color_list[TOTAL_COLORS] = {
    &Color_blue,
    &Color_bright_blue,
    &Color_green,
    &Color_bright_green,
    &Color_black,
    &Color_grey,
    &Color_silver,
    &Color_white,
    &Color_bright_white,
    &Color_violet_gray,
    &Color_violet,
    &Color_dim_red,
    &Color_red,
    &Color_bright_red,
    &Color_pink,
    &Color_light_pink,
    &Color_yellow,
    &Color_bright_yellow,
    &Color_orange,
    &Color_ui_light_green,
    &Color_ui_green,
    &Color_ui_light_pink,
    &Color_ui_pink,
};

// The spellings a table may use to refer to a named colour. They are compared exactly, so "bright
// blue" does not find "Bright Blue".
const char* const Color_names[TOTAL_COLORS] = {
    "Blue",
    "Bright Blue",
    "Green",
    "Bright Green",
    "Black",
    "Grey",
    "Silver",
    "White",
    "Bright White",
    "Violet Gray",
    "Violet",
    "Dim Red",
    "Red",
    "Bright Red",
    "Pink",
    "Light Pink",
    "Yellow",
    "Bright Yellow",
    "Orange",
    "UI Light Green",
    "UI Green",
    "UI Light Pink",
    "UI Pink",
};

// These hold copies of colour values, not references: changing a named colour after
// colors_table_init has copied it does not change them.
gr_color Color_text_normal;
gr_color Color_text_subselected;
gr_color Color_text_selected;
gr_color Color_text_error;
gr_color Color_text_error_hi;
gr_color Color_text_active;
gr_color Color_text_active_hi;
gr_color Color_text_heading;
gr_color Color_more_indicator;
gr_color Color_bright_more_indicator;
gr_color Color_bright;
gr_color Color_normal;
gr_color Color_briefing_grid;

// The tag characters in the order they were first defined. Tagged_Colors has the same characters
// as keys, so both must grow and shrink together; its pointers are not owning and lead to a named
// colour, a briefing colour or an entry of Alpha_tag_owned_colors.
std::vector<char> Color_Tags;
std::map<char, gr_color*> Tagged_Colors;

// The starting values of these seven tags are repeated in colors_table_init, which restores them
// before reading tables; a changed default has to be changed in both places.
char Fiction_viewer_default_text_tag = 'w';
char Cmd_brief_default_text_tag = 'w';
char Brief_default_text_tag = 'w';
char Redalert_brief_default_text_tag = 'w';
char Debrief_default_text_tag = 'w';
char Recommendation_default_text_tag = 'r';
char Loop_brief_default_text_tag = 'w';

std::map<std::string, team_color> Team_colors;
// Team names in the order of their first definition, each listed once, which the sorted map
// Team_colors cannot provide.
std::vector<std::string> Team_names;

namespace {

struct alpha_named_color_def {
    const char* token;
    ubyte red, green, blue, alpha;
};

// Also the order in which parse_colors tries the tokens. It goes through them once, so a table has
// to list its redefinitions in this order, though it may leave out those it doesn't change.
const alpha_named_color_def Alpha_named_color_defs[TOTAL_COLORS] = {
    {"$Blue:", 93, 93, 128, 255},
    {"$Bright Blue:", 185, 185, 255, 255},
    {"$Green:", 0, 120, 0, 255},
    {"$Bright Green:", 50, 190, 50, 255},
    {"$Black:", 0, 0, 0, 255},
    {"$Grey:", 65, 65, 65, 255},
    {"$Silver:", 160, 160, 160, 255},
    {"$White:", 105, 105, 105, 255},
    {"$Bright White:", 255, 255, 255, 255},
    {"$Violet Gray:", 160, 144, 160, 255},
    {"$Violet:", 192, 104, 192, 255},
    {"$Dim Red:", 80, 6, 6, 255},
    {"$Red:", 126, 6, 6, 255},
    {"$Bright Red:", 200, 0, 0, 255},
    {"$Pink:", 185, 150, 150, 255},
    {"$Light Pink:", 230, 190, 190, 255},
    {"$Yellow:", 255, 255, 122, 255},
    {"$Bright Yellow:", 255, 255, 0, 255},
    {"$Orange:", 255, 127, 0, 255},
    {"$UI Light Green:", 161, 184, 161, 255},
    {"$UI Green:", 190, 228, 190, 255},
    {"$UI Light Pink:", 184, 161, 161, 255},
    {"$UI Pink:", 228, 190, 190, 255},
};

// Indexes into Color_list for the defaults below. The values are written out because colours that
// no default refers to, such as 11 for Dim Red, are left out.
enum : int {
    ALPHA_BLUE = 0,
    ALPHA_BRIGHT_BLUE = 1,
    ALPHA_GREEN = 2,
    ALPHA_BRIGHT_GREEN = 3,
    ALPHA_BLACK = 4,
    ALPHA_GREY = 5,
    ALPHA_SILVER = 6,
    ALPHA_WHITE = 7,
    ALPHA_BRIGHT_WHITE = 8,
    ALPHA_VIOLET_GRAY = 9,
    ALPHA_VIOLET = 10,
    ALPHA_RED = 12,
    ALPHA_BRIGHT_RED = 13,
    ALPHA_PINK = 14,
    ALPHA_LIGHT_PINK = 15,
    ALPHA_YELLOW = 16,
    ALPHA_BRIGHT_YELLOW = 17,
    ALPHA_ORANGE = 18,
};

struct alpha_interface_color_def {
    gr_color* color;
    const char* token;
    // Index into Color_list of the colour copied in before the interface sections are read.
    int default_named;
};

const alpha_interface_color_def Alpha_interface_color_defs[TOTAL_INTERFACE_COLORS] = {
    {&Color_text_normal, "$Text Normal:", ALPHA_WHITE},
    {&Color_text_subselected, "$Text Subselected:", ALPHA_BLUE},
    {&Color_text_selected, "$Text Selected:", ALPHA_BRIGHT_BLUE},
    {&Color_text_error, "$Text Error:", ALPHA_RED},
    {&Color_text_error_hi, "$Text Error Highlighted:", ALPHA_BRIGHT_RED},
    {&Color_text_active, "$Text Active:", ALPHA_BRIGHT_WHITE},
    {&Color_text_active_hi, "$Text Active Highlighted:", ALPHA_BRIGHT_WHITE},
    {&Color_text_heading, "$Text Heading:", ALPHA_VIOLET_GRAY},
    {&Color_more_indicator, "$More Indicator:", ALPHA_RED},
    {&Color_bright_more_indicator, "$Bright More Indicator:", ALPHA_BRIGHT_RED},
    {&Color_bright, "$Bright:", ALPHA_BRIGHT_BLUE},
    {&Color_normal, "$Normal:", ALPHA_WHITE},
    {&Color_briefing_grid, "$Briefing Grid:", ALPHA_GREY},
};

// Where the built-in tags point: a named colour, or (negative) one of the
// briefing's colours: -1 friendly, -2 hostile, -3 neutral.
struct alpha_builtin_tag {
    char tag;
    int named;
};

// Case matters, so 'w' and 'W' are two tags. The characters must be distinct: a repeated one would
// be pushed onto Color_Tags twice but take one key in Tagged_Colors, and the size check in
// parse_everything_else would fail.
const alpha_builtin_tag Alpha_builtin_tags[] = {
    {'w', ALPHA_WHITE},
    {'W', ALPHA_BRIGHT_WHITE},
    {'r', ALPHA_RED},
    {'o', ALPHA_ORANGE},
    {'g', ALPHA_GREEN},
    {'y', ALPHA_YELLOW},
    {'b', ALPHA_BLUE},
    {'f', -1},
    {'h', -2},
    {'n', -3},
    {'B', ALPHA_BRIGHT_BLUE},
    {'G', ALPHA_BRIGHT_GREEN},
    {'R', ALPHA_BRIGHT_RED},
    {'Y', ALPHA_BRIGHT_YELLOW},
    {'k', ALPHA_BLACK},
    {'e', ALPHA_GREY},
    {'E', ALPHA_SILVER},
    {'v', ALPHA_VIOLET_GRAY},
    {'V', ALPHA_VIOLET},
    {'p', ALPHA_PINK},
    {'P', ALPHA_LIGHT_PINK},
};

// Stand-ins for the briefing's colours in a program without the briefing module.
gr_color Alpha_briefing_standins[3];
// The briefing's friendly, hostile and neutral colours.
gr_color* Alpha_briefing_colors[3] = {nullptr, nullptr, nullptr};

gr_color* alpha_briefing_color(int which)
{
    gr_color* color = Alpha_briefing_colors[which];
    return color != nullptr ? color : &Alpha_briefing_standins[which];
}

// Colours given as numbers after a tag, owned here for as long as the tag table.
std::map<char, std::unique_ptr<gr_color>> Alpha_tag_owned_colors;

struct alpha_default_text_tag {
    const char* token;
    char* tag;
};

const alpha_default_text_tag Alpha_default_text_tags[] = {
    {"$Fiction Viewer:", &Fiction_viewer_default_text_tag},
    {"$Command Briefing:", &Cmd_brief_default_text_tag},
    {"$Briefing:", &Brief_default_text_tag},
    {"$Redalert Briefing:", &Redalert_brief_default_text_tag},
    {"$Debriefing:", &Debrief_default_text_tag},
    {"$Recommendation:", &Recommendation_default_text_tag},
    {"$Loop Briefing:", &Loop_brief_default_text_tag},
};

void alpha_init_color(gr_color* color, int r, int g, int b, int a)
{
    gr_color_init_alpha(color, r, g, b, a, 1);
}

// Clamps the four values of an integer list to 0..255, warning for each value
// outside. what names the entry for the messages.
void alpha_clamp_rgba(int rgba[4], const char* what, const char* filename)
{
    // The warning comes before the assignment so that it shows the number from the table: 300 is
    // reported as 300 and then becomes 255.
    for (int i = 0; i < 4; ++i) {
        if (rgba[i] < 0) {
            report_warning(LOCATION, "RGBA value for '%s' in %s too low (%d), capping to 0.\n", what, filename, rgba[i]);
            rgba[i] = 0;
        } else if (rgba[i] > 255) {
            report_warning(LOCATION, "RGBA value for '%s' in %s too high (%d), capping to 255.\n", what, filename,
                rgba[i]);
            rgba[i] = 255;
        }
    }
}

// Returns the index shared by Color_list and Color_names, or -1 when no name matches exactly.
int alpha_find_named_color(const char* name)
{
    for (int i = 0; i < TOTAL_COLORS; ++i) {
        if (std::strcmp(name, Color_names[i]) == 0) {
            return i;
        }
    }
    return -1;
}

// Three integers of a team colour, clamped to 0..255 and scaled to 0..1.
void alpha_read_team_rgb(float* r, float* g, float* b)
{
    int rgb[3] = {0, 0, 0};
    for (int& value : rgb) {
        read_int_token(&value);
        // Values out of range are clamped without a warning, unlike those of the other colours. An
        // input of 300 becomes 255 and ends as 1.0, while 51 ends as 0.2.
        value = value < 0 ? 0 : (value > 255 ? 255 : value);
    }
    *r = static_cast<float>(rgb[0]) / 255.0f;
    *g = static_cast<float>(rgb[1]) / 255.0f;
    *b = static_cast<float>(rgb[2]) / 255.0f;
}

// The outcome of reading a tag character from a line such as "$x" or "x".
enum class alpha_tag_text { valid, solitary_dollar, empty };

// Takes one character, after an optional '$': "$xy" gives 'x' with extra_text set, and "w" gives
// 'w' without it. When the result is not valid, *tag is left as it was, so callers must look at
// the result first.
alpha_tag_text alpha_tag_from_text(const std::string& text, char* tag, bool* extra_text)
{
    *extra_text = false;
    // The '$' is tested first so that a lone "$" is told apart from a tag instead of being taken
    // as the character '$'.
    if (!text.empty() && text[0] == '$') {
        if (text.size() == 1) {
            return alpha_tag_text::solitary_dollar;
        }
        *tag = text[1];
        *extra_text = text.size() > 2;
        return alpha_tag_text::valid;
    }
    if (text.empty()) {
        return alpha_tag_text::empty;
    }
    *tag = text[0];
    *extra_text = text.size() > 1;
    return alpha_tag_text::valid;
}

void alpha_read_team_colors(const char* filename)
{
    // The result is the position of the token that comes next, and "#End" is given first here, so
    // 1 means another team. The token itself is still unread, which is why it is required again
    // inside the loop.
    while (require_either_token("#End", "$Team Name:") == 1) {
        require_token("$Team Name:");
        team_color color{};
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        // This is a warning alone: the entry is still read and stored, which also keeps the parse
        // position in step.
        if (stricmp_ascii(name, "none") == 0) {
            report_warning(LOCATION,
                "Team color in '%s' defined with a name of '%s'; this won't be usable due to 'None' being used for a "
                "lack of a team color by the engine.\n",
                filename, name);
        }
        require_token("$Team Stripe Color:");
        alpha_read_team_rgb(&color.stripe.r, &color.stripe.g, &color.stripe.b);
        require_token("$Team Base Color:");
        alpha_read_team_rgb(&color.base.r, &color.base.g, &color.base.b);

        // The lookup has to come before the assignment below, which would create the key. A team
        // defined again gets the new colours but keeps its place in Team_names.
        if (Team_colors.find(name) == Team_colors.end()) {
            Team_names.emplace_back(name);
        }
        Team_colors[name] = color;
    }
    require_token("#End");
}

// Goes once through the interface colours in table order, so entries must follow that order. A
// value is either a list in parentheses or the name of a named colour, whose present value is
// copied.
void alpha_read_interface_colors(const char* filename)
{
    int rgba[4] = {0, 0, 0, 0};
    for (const auto& def : Alpha_interface_color_defs) {
        if (!accept_token(def.token)) {
            continue;
        }
        log_printf("'%s' has been redefined.\n", def.token);
        // Blanks must be skipped before looking at the next character, or a space ahead of the '('
        // would make a list look like a name.
        skip_blanks();
        if (*Mp == '(') {
            stuff_int_list(rgba, 4, RAW_INTEGER_TYPE);
            alpha_clamp_rgba(rgba, def.token, filename);
            alpha_init_color(def.color, rgba[0], rgba[1], rgba[2], rgba[3]);
        } else {
            char name[NAME_LENGTH];
            stuff_string(name, F_NAME, NAME_LENGTH);
            const int found = alpha_find_named_color(name);
            if (found >= 0) {
                *def.color = *Color_list[found];
            } else {
                // The colour is not written here, so it keeps what it held before this entry.
                report_warning(LOCATION, "Unknown color '%s' in %s, for definition of '%s'; using default ('%s').\n",
                    name, filename, def.token, Color_names[def.default_named]);
            }
        }
    }
    require_token("#End");
}

// Adds tags or points existing ones at other colours. An entry with a bad tag is still read
// through its colour, as long as the error report returns, so that the loop can find the next
// "$Tag:" or "#End".
void alpha_read_color_tags(const char* filename)
{
    static const char* const tag_kinds[] = {"+Color:", "+Friendly", "+Hostile", "+Neutral"};

    // "$Tag:" is given first here, so 0 means another entry, the reverse of the test in
    // alpha_read_team_colors.
    while (require_either_token("$Tag:", "#End") == 0) {
        require_token("$Tag:");
        std::string text;
        stuff_string(text, F_NAME);

        char tag = '\0';
        bool extra_text = false;
        const alpha_tag_text outcome = alpha_tag_from_text(text, &tag, &extra_text);
        const bool valid = outcome == alpha_tag_text::valid;
        if (outcome == alpha_tag_text::solitary_dollar) {
            report_error(LOCATION, "%s - found a '$Tag:' entry with a solitary '$'.\n", filename);
        } else if (outcome == alpha_tag_text::empty) {
            report_error(LOCATION, "%s - found a '$Tag:' entry with no tag.\n", filename);
        } else if (extra_text) {
            report_warning(LOCATION, "%s - tag '$%c' has extra text in its definition.\n", filename, tag);
        }

        // A new tag is listed at once and taken back when its entry defines no colour.
        bool appended = valid && Tagged_Colors.find(tag) == Tagged_Colors.end();
        if (appended) {
            Color_Tags.push_back(tag);
        }
        // Clearing appended makes a second call harmless. An unknown colour name leads to two
        // calls, one before the report and one at the check for a null colour; without the flag
        // the second would remove the tag listed before this one.
        auto undo_append = [&] {
            if (appended) {
                Color_Tags.pop_back();
                appended = false;
            }
        };

        // The position in tag_kinds decides the source: 0 is an explicit colour, while 1 to 3 are
        // the briefing's colours.
        const int kind = required_string_one_of(4, tag_kinds[0], tag_kinds[1], tag_kinds[2], tag_kinds[3]);
        if (kind < 0) {
            undo_append();
            continue;
        }
        require_token(tag_kinds[kind]);

        gr_color* color = nullptr;
        if (kind == 0) {
            skip_blanks();
            if (*Mp != '(') {
                char name[NAME_LENGTH];
                stuff_string(name, F_NAME, NAME_LENGTH);
                const int found = alpha_find_named_color(name);
                if (found >= 0) {
                    // The tag points at the named colour itself, so it shows that colour's later
                    // changes, where an interface colour would hold a copy.
                    color = Color_list[found];
                } else {
                    // The tag keeps what it had: a new one is taken back before the report.
                    undo_append();
                    report_error(LOCATION, "Unknown color '%s' in %s, for definition of tag '$%c'.\n", name, filename,
                        tag);
                }
            } else {
                int rgba[4] = {0, 0, 0, 255};
                stuff_int_list(rgba, 4, RAW_INTEGER_TYPE);
                // The same clamping as alpha_clamp_rgba, written out here because the messages
                // name the tag by its character.
                for (int& value : rgba) {
                    if (value < 0) {
                        report_warning(LOCATION, "RGBA value for '$%c' in %s too low (%d), capping to 0.\n", tag,
                            filename, value);
                        value = 0;
                    } else if (value > 255) {
                        report_warning(LOCATION, "RGBA value for '$%c' in %s too high (%d), capping to 255.\n", tag,
                            filename, value);
                        value = 255;
                    }
                }
                // With a bad tag the list has been read and clamped, but no colour is kept, so no
                // entry appears under the '\0' that tag still holds.
                if (valid) {
                    // A tag given numbers again reuses its colour object, so pointers to it stay
                    // good and take on the new values. The object stays here even if the tag is
                    // later pointed at a named or briefing colour.
                    auto& owned = Alpha_tag_owned_colors[tag];
                    if (!owned) {
                        owned = std::make_unique<gr_color>();
                    }
                    alpha_init_color(owned.get(), rgba[0], rgba[1], rgba[2], rgba[3]);
                    color = owned.get();
                }
            }
        } else {
            // Shifts the kind to the briefing index: "+Friendly" is 1 and gives 0, "+Neutral" is 3
            // and gives 2.
            color = alpha_briefing_color(kind - 1);
        }

        if (!valid || color == nullptr) {
            // The entry defines nothing; a tag defined before keeps its colour.
            undo_append();
            continue;
        }
        // Serves new and known tags alike. For a known one just the pointer changes, and
        // Color_Tags keeps its order.
        Tagged_Colors[tag] = color;
    }
    require_token("#End");
}

// Sets the default tag of each kind of text named in the section. An entry without a usable
// character is reported and skipped, leaving the earlier default in place.
void alpha_read_default_text_tags(const char* filename)
{
    for (const auto& def : Alpha_default_text_tags) {
        if (!accept_token(def.token)) {
            continue;
        }
        std::string text;
        stuff_string(text, F_NAME);
        char tag = '\0';
        bool extra_text = false;
        const alpha_tag_text outcome = alpha_tag_from_text(text, &tag, &extra_text);
        if (outcome == alpha_tag_text::solitary_dollar) {
            report_error(LOCATION, "%s - default text color '%s' entry with a solitary '$'.\n", filename, def.token);
            continue;
        }
        if (outcome == alpha_tag_text::empty) {
            report_error(LOCATION, "%s - default text color '%s' entry with no tag.\n", filename, def.token);
            continue;
        }
        if (extra_text) {
            report_warning(LOCATION, "%s - default text color '%s' has extra text after the tag '$%c'.\n", filename,
                def.token, tag);
        }
        *def.tag = tag;
        // An unknown tag is stored all the same and just logged. The check knows the tags read so
        // far, including those of this table, because the "#Color Tags" section is read earlier.
        if (Tagged_Colors.find(tag) == Tagged_Colors.end()) {
            log_printf("%s - default text color '%s' set to non-existant tag '$%c'.\n", filename, def.token, tag);
        }
    }
    require_token("#End");
}

} // namespace

void alpha_colors_set_briefing_colors(gr_color* friendly, gr_color* hostile, gr_color* neutral)
{
    Alpha_briefing_colors[0] = friendly;
    Alpha_briefing_colors[1] = hostile;
    Alpha_briefing_colors[2] = neutral;
}

// First pass over one table: reads the named colours and nothing after them. A table that does not
// begin with "#Start Colors" changes nothing.
void parse_colors(const char* filename)
{
    Assertion(filename != nullptr, "parse_colors() called on NULL; get a coder!\n");
    try {
        if (filename == nullptr) {
            // Thrown inside the try block so that a null name ends in the same log message as a
            // table that can't be parsed.
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        if (!accept_token("#Start Colors")) {
            return;
        }
        int rgba[4] = {0, 0, 0, 0};
        for (int i = 0; i < TOTAL_COLORS; ++i) {
            const alpha_named_color_def& def = Alpha_named_color_defs[i];
            if (!accept_token(def.token)) {
                continue;
            }
            log_printf("'%s' has been redefined.\n", def.token);
            stuff_int_list(rgba, 4, RAW_INTEGER_TYPE);
            alpha_clamp_rgba(rgba, def.token, filename);
            // Written straight into the named colour, so redefinitions read before a parse error
            // stay in effect.
            alpha_init_color(Color_list[i], rgba[0], rgba[1], rgba[2], rgba[3]);
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        // The exception ends here, so one bad table is logged and the tables after it are still
        // read.
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

// Second pass over one table. Each section may be missing, but those present must come in the
// order tried here, since the position moves forward and a section is tried once.
void parse_everything_else(const char* filename)
{
    Assertion(filename != nullptr, "parse_everything_else() called on NULL; get a coder!\n");
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        if (accept_token("#Start Colors")) {
            // The named colours were taken in the first pass, so their section is passed over, its
            // "#End" included, to reach the heading of the next one.
            skip_to_line_starting_with("#End");
            accept_token("#End");
        }
        if (accept_token("#Team Colors")) {
            alpha_read_team_colors(filename);
        }
        if (accept_token("#Interface Colors")) {
            alpha_read_interface_colors(filename);
        }
        if (accept_token("#Color Tags")) {
            alpha_read_color_tags(filename);
        }
        // Holds even when a table has no tag section, because colors_table_init fills both
        // containers with the built-in tags before this pass.
        Assertion(Color_Tags.size() == Tagged_Colors.size(), "Color_Tags and Tagged_Colors size mismatch; get a coder!\n");
        if (accept_token("#Default Text Colors")) {
            alpha_read_default_text_tags(filename);
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

// May be called again: colours, teams, tags and default tags all go back to their built-in state
// before the tables are applied. The steps depend on each other, as the copies and tags need the
// named colours and the second pass changes what those steps set up.
void colors_table_init()
{
    for (int i = 0; i < TOTAL_COLORS; ++i) {
        const alpha_named_color_def& def = Alpha_named_color_defs[i];
        alpha_init_color(Color_list[i], def.red, def.green, def.blue, def.alpha);
    }
    Team_colors.clear();
    Team_names.clear();
    Fiction_viewer_default_text_tag = 'w';
    Cmd_brief_default_text_tag = 'w';
    Brief_default_text_tag = 'w';
    Redalert_brief_default_text_tag = 'w';
    Debrief_default_text_tag = 'w';
    Recommendation_default_text_tag = 'r';
    Loop_brief_default_text_tag = 'w';

    const bool have_table = cfile_exists("colors.tbl", CF_TYPE_TABLES);
    if (have_table) {
        log_printf("TABLES => Starting parse of 'colors.tbl' (checking '#Start Colors' section only)...\n");
        parse_colors("colors.tbl");
    }
    // Read after colors.tbl, so a modular table overrides it, and it is read even when colors.tbl
    // doesn't exist.
    parse_modular_table("*-clr.tbm", parse_colors, CF_TYPE_TABLES, CF_SORT_REVERSE);

    // Placed between the passes so that the defaults follow redefined named colours: a table that
    // changes "$White:" also changes Color_text_normal, unless a "$Text Normal:" entry in the
    // second pass replaces it.
    for (const auto& def : Alpha_interface_color_defs) {
        *def.color = *Color_list[def.default_named];
    }

    // The tags are dropped before the colours made for them are freed, so Tagged_Colors is not
    // left with pointers to freed colours.
    Color_Tags.clear();
    Tagged_Colors.clear();
    Alpha_tag_owned_colors.clear();
    for (const auto& builtin : Alpha_builtin_tags) {
        Color_Tags.push_back(builtin.tag);
        // A negative number turns into a briefing index by negating it and taking one away: 'h'
        // has -2, which gives 1, the hostile colour.
        Tagged_Colors[builtin.tag] = builtin.named >= 0 ? Color_list[builtin.named] : alpha_briefing_color(-builtin.named - 1);
    }

    if (have_table) {
        log_printf("TABLES => Starting parse of 'colors.tbl' (skipping '#Start Colors' section)...\n");
        parse_everything_else("colors.tbl");
    }
    // Uses the same file pattern and sort order as the first pass, so where two modular tables set
    // the same entry, the one that wins is the same for named colours and for the rest.
    parse_modular_table("*-clr.tbm", parse_everything_else, CF_TYPE_TABLES, CF_SORT_REVERSE);
}
