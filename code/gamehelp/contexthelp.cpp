/*
 * Parses help overlay tables into the global list Help_overlays and looks overlays up by name.
 * Each "$name ... $end" block becomes one help_overlay, whose lists are sized to its resolution
 * count before any element is read, so the element loops can simply walk them. All reading goes
 * through the shared parse position Mp. Errors travel as ParseException from the helpers up to
 * help_overlay_read_table, which logs them and returns.
 */
#include "gamehelp/contexthelp.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <cstring>
#include <string>

std::vector<help_overlay> Help_overlays;
int Help_overlay_current = -1;
int Help_overlay_current_resolution = 0;

namespace {

// A count read from the table must leave room for its elements in the text
// that is left: each takes at least one character.
void help_check_count(int count, const char* what)
{
    // With 40 characters left, a count of 40 passes and 41 throws, which keeps a mistyped huge
    // number from sizing the lists.
    if (count < 0 || static_cast<std::size_t>(count) > std::strlen(Mp)) {
        throw parse::ParseException(std::string("Invalid ") + what + " count " + std::to_string(count));
    }
}

void help_read_point(int* x, int* y)
{
    // Tested for each point because a count that passed help_check_count can still ask for more
    // points than the text holds.
    if (at_text_end()) {
        throw parse::ParseException("Unexpected end of file");
    }
    read_int_token(x);
    read_int_token(y);
}

void help_read_overlay(const char* filename)
{
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, sizeof(name));

    int index = help_overlay_index(name);
    if (index < 0) {
        Help_overlays.emplace_back();
        index = static_cast<int>(Help_overlays.size()) - 1;
    }
    // The reference is taken after emplace_back, which may move the whole vector.
    help_overlay& overlay = Help_overlays[static_cast<std::size_t>(index)];
    // A redefinition keeps its index but drops every element of the earlier definition. The name
    // fits because both buffers are NAME_LENGTH long.
    overlay = help_overlay();
    std::strcpy(overlay.overlay_name, name);
    // If the count below is rejected, the entry stays in the list with 0 resolutions instead of
    // the default 2, and help_current_overlay gives null for it.
    overlay.resolution_count = 0;

    int resolutions = 2;
    if (accept_token("+resolutions")) {
        read_int_token(&resolutions);
    }
    // The file is read while the program runs ("help_reload"): a bad count
    // ends the file instead of the program.
    if (resolutions < 1) {
        char message[MAX_PATH_LEN + 64];
        std::snprintf(message, sizeof(message), "+resolutions in %s is %d. (Must be 1 or greater)", filename,
            resolutions);
        throw parse::ParseException(message);
    }
    help_check_count(resolutions, "resolution");
    overlay.resolution_count = resolutions;
    const std::size_t res_count = static_cast<std::size_t>(resolutions);

    overlay.fonts.assign(res_count, 0);
    if (accept_token("+font")) {
        for (int& font : overlay.fonts) {
            read_int_token(&font);
        }
    }
    overlay.polylines.assign(res_count, {});
    overlay.texts.assign(res_count, {});
    overlay.left_brackets.assign(res_count, {});
    overlay.right_brackets.assign(res_count, {});

    for (;;) {
        // The result is the position in this argument list, so the order here must match the case
        // labels.
        const int kind = required_string_one_of(5, "+pline", "+text", "+right_bracket", "+left_bracket", "$end");
        switch (kind) {
        case 0: {
            require_token("+pline");
            int vertices = 0;
            read_int_token(&vertices);
            help_check_count(vertices, "vertex");
            // The vertex count is given once, but the points are repeated for each resolution: 3
            // vertices at 2 resolutions take 6 points, or 12 numbers.
            for (auto& list : overlay.polylines) {
                help_polyline line;
                line.vertex_count = vertices;
                for (int v = 0; v < vertices; ++v) {
                    int x = 0;
                    int y = 0;
                    help_read_point(&x, &y);
                    line.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0.0f});
                }
                list.push_back(std::move(line));
            }
            ++overlay.polyline_count;
            break;
        }
        case 1: {
            require_token("+text");
            for (auto& list : overlay.texts) {
                help_text text;
                help_read_point(&text.x, &text.y);
                list.push_back(std::move(text));
            }
            // The string follows the positions for all resolutions. texts[0] exists because at
            // least one resolution was required above.
            char text[HELP_MAX_STRING_LENGTH + 1];
            stuff_string(text, F_NAME, sizeof(text));
            overlay.texts[0].back().text = text;
            ++overlay.text_count;
            break;
        }
        case 2:
        case 3: {
            require_token(kind == 2 ? "+right_bracket" : "+left_bracket");
            auto& lists = kind == 2 ? overlay.right_brackets : overlay.left_brackets;
            for (auto& list : lists) {
                help_bracket bracket;
                help_read_point(&bracket.x, &bracket.y);
                list.push_back(bracket);
            }
            ++(kind == 2 ? overlay.right_bracket_count : overlay.left_bracket_count);
            break;
        }
        case 4:
            require_token("$end");
            return;
        default:
            report_error(LOCATION, "This should never happen.\n");
            throw parse::ParseException("Required string not found");
        }
    }
}

} // namespace

void help_overlay_read_table(const char* filename)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        for (;;) {
            skip_blanks();
            // Anything but '$' ends the file quietly, the end of the text included.
            if (*Mp != '$') {
                break;
            }
            ++Mp;
            help_read_overlay(filename);
        }
    } catch (const parse::ParseException& e) {
        // The exception stops here, so a bad file does not keep help_dcf_reload from going on to
        // the next one.
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

void help_overlay_clear()
{
    Help_overlays.clear();
}

int help_overlay_index(const char* name)
{
    return find_index_by_name(Help_overlays, name, [](const help_overlay& overlay) { return overlay.overlay_name; });
}
