// The help overlay console commands: reloading the tables and nudging the
// elements of the overlay being shown. They register themselves from static
// objects; the build links this file into every program that uses the
// module, so they are never dropped.
#include "gamehelp/contexthelp.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "parse/parselo_modular.h"

namespace {

const char* const Sample_usage = "Usage: sample\nCrashes your machine.\n";

// The second pair of spellings is tried just when the first finds nothing.
bool help_status_asked()
{
    return console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?");
}

// The overlay being shown and its resolution's lists, null when none is.
help_overlay* help_current_overlay()
{
    // Checked on every call because a reload can shrink the list while the index stays: index 3
    // after a reload that finds 2 overlays gives null.
    if (Help_overlay_current < 0 || static_cast<std::size_t>(Help_overlay_current) >= Help_overlays.size()) {
        return nullptr;
    }
    help_overlay& overlay = Help_overlays[static_cast<std::size_t>(Help_overlay_current)];
    // The nudge functions index the per-resolution lists with this number and do not test it
    // again.
    if (Help_overlay_current_resolution < 0 || Help_overlay_current_resolution >= overlay.resolution_count) {
        return nullptr;
    }
    return &overlay;
}

// Gives the element in the list of the current resolution, or null for an index outside it. Call
// it only after help_current_overlay has returned an overlay, since the resolution is used
// unchecked here. The pointer leads into the vector, so it must not be kept across a reload.
template <typename T>
T* help_element(std::vector<std::vector<T>>& lists, int index)
{
    auto& list = lists[static_cast<std::size_t>(Help_overlay_current_resolution)];
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(index)];
}

void help_dcf_reload()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("%s", Sample_usage);
    }
    // Emptied first, so an overlay no longer in any table disappears instead of surviving the
    // reload.
    help_overlay_clear();
    // The main table comes before the modular parts because a later definition of the same name
    // replaces the earlier one.
    help_overlay_read_table("help.tbl");
    parse_modular_table("*-hlp.tbm", help_overlay_read_table);
}

// A text or bracket moved along one axis by the amount given.
template <typename T>
void help_nudge_point(const char* usage, const char* kind, std::vector<std::vector<T>> help_overlay::*lists, bool x_axis)
{
    // The order of the tests matters: the help and status words must be ruled out before the
    // arguments are read as numbers.
    if (console_accept_either_token("help", "--help")) {
        console_printf("%s", usage);
        return;
    }
    help_overlay* overlay = help_current_overlay();
    if (help_status_asked()) {
        if (overlay == nullptr) {
            console_printf("No help overlay is shown\n");
            return;
        }
        // The member pointer picks texts, right_brackets or left_brackets, so one function serves
        // all three element types, which need just x and y.
        const auto& list = (overlay->*lists)[static_cast<std::size_t>(Help_overlay_current_resolution)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            console_printf("%s %d on overlay %d is at (%d, %d)\n", kind, static_cast<int>(i), Help_overlay_current,
                list[i].x, list[i].y);
        }
        return;
    }
    // Both numbers are read before the overlay is tested, so the arguments are consumed even when
    // nothing is shown.
    const int index = console_read_int();
    const int amount = console_read_int();
    if (overlay == nullptr) {
        return;
    }
    // An index outside the list changes nothing and prints nothing. An amount of -10 on the x axis
    // moves an element from (100, 50) to (90, 50), at the current resolution alone.
    if (T* element = help_element(overlay->*lists, index)) {
        (x_axis ? element->x : element->y) += amount;
    }
}

// Polylines have their own function because a vertex number is needed as well as the element's,
// and the coordinates are floats.
void help_nudge_pline(bool x_axis)
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: help_nudgepline [pline_number] [vertex_number] [distance]\n");
        return;
    }
    help_overlay* overlay = help_current_overlay();
    if (help_status_asked()) {
        if (overlay == nullptr) {
            console_printf("No help overlay is shown\n");
            return;
        }
        const auto& list = overlay->polylines[static_cast<std::size_t>(Help_overlay_current_resolution)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            console_printf("pline %d on overlay %d vertices are now ", static_cast<int>(i), Help_overlay_current);
            // Empty for the first vertex and a space afterwards, so two vertices print as "( 10
            // 20) ( 30  40)" with no trailing blank.
            const char* separator = "";
            for (const vec3d& v : list[i].vertices) {
                console_printf("%s(%3.0f %3.0f)", separator, static_cast<double>(v.x), static_cast<double>(v.y));
                separator = " ";
            }
            console_printf("\n");
        }
        return;
    }
    const int line = console_read_int();
    const int vertex = console_read_int();
    const int distance = console_read_int();
    if (overlay == nullptr) {
        return;
    }
    help_polyline* pline = help_element(overlay->polylines, line);
    // The null test must come first, as the later ones read the polyline. A negative vertex is
    // refused before the cast would turn it into a huge number.
    if (pline == nullptr || vertex < 0 || static_cast<std::size_t>(vertex) >= pline->vertices.size()) {
        return;
    }
    // A reference, so the stored vertex itself moves: a distance of 5 takes x from 12 to 17 and
    // leaves z alone.
    vec3d& v = pline->vertices[static_cast<std::size_t>(vertex)];
    (x_axis ? v.x : v.y) += static_cast<float>(distance);
}

// Shared by the x and y commands of each kind. These pointers are constants set before the
// constructors of the command objects below run.
const char* const Text_help = "Use to visually position overlay text.";
const char* const Pline_help = "Use to visually position overlay polylines.";
const char* const Rbracket_help = "Use to visually position overlay right bracket.";
const char* const Lbracket_help = "Use to visually position overlay left bracket.";

} // namespace

// The handlers take no arguments, so each lambda below fixes the axis, and where needed the
// element list, for its command.
console_command Help_dc_reload("help_reload", "Reloads help overlay data from help.tbl", help_dcf_reload);
console_command Help_dc_nudgetext_x("help_nudgetext_x", Text_help,
    [] { help_nudge_point(Sample_usage, "text", &help_overlay::texts, true); });
console_command Help_dc_nudgetext_y("help_nudgetext_y", Text_help,
    [] { help_nudge_point(Sample_usage, "text", &help_overlay::texts, false); });
console_command Help_dc_nudgepline_x("help_nudgepline_x", Pline_help, [] { help_nudge_pline(true); });
console_command Help_dc_nudgepline_y("help_nudgepline_y", Pline_help, [] { help_nudge_pline(false); });
// The usage text names the command itself, so it is written out for each one, while the kind is
// what the status listing prints.
console_command Help_dc_nudgerbracket_x("help_nudgerbracket_x", Rbracket_help, [] {
    help_nudge_point("Usage: help_nudgerbracket_x [num] [amount]\n", "right bracket", &help_overlay::right_brackets, true);
});
console_command Help_dc_nudgerbracket_y("help_nudgerbracket_y", Rbracket_help, [] {
    help_nudge_point("Usage: help_nudgerbracket_y [num] [amount]\n", "right bracket", &help_overlay::right_brackets, false);
});
console_command Help_dc_nudgelbracket_x("help_nudgelbracket_x", Lbracket_help, [] {
    help_nudge_point("Usage: help_nudgelbracket_x [num] [amount]\n", "left bracket", &help_overlay::left_brackets, true);
});
console_command Help_dc_nudgelbracket_y("help_nudgelbracket_y", Lbracket_help, [] {
    help_nudge_point("Usage: help_nudgelbracket_y [num] [amount]\n", "left bracket", &help_overlay::left_brackets, false);
});
