/*
 * Loads credits tables into global settings and a list of wrapped texts. For each file,
 * credits_parse_table fills the shared parse buffer, reads the optional settings at its start
 * through the parse pointer Mp, and then takes the rest line by line, wrapping each line to the
 * screen's text width. Results build up over successive calls: a later table replaces the settings
 * it names and adds another text, until credits_reset clears everything. The graphics resolution
 * must be known before parsing, because wrapping is done here and not when the text is drawn.
 */
#include "menuui/credits.h"

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

char Credits_music_name[CREDITS_MUSIC_NAME_LENGTH + 1];
int Credits_num_images = 0;
int Credits_artwork_index = 0;
float Credits_scroll_rate = 15.0f;
float Credits_artwork_display_time = 9.0f;
float Credits_artwork_fade_time = 1.0f;
std::vector<std::string> Credit_texts;
bool Credits_parsed_first_table = true;

const int Credits_text_width[2] = {482, 568};

namespace {

// Floor for the scroll rate and both artwork times, so a table cannot make them zero or negative.
constexpr float Min_time = 0.01f;
constexpr int Position_word_length = 32;

float at_least_min(float value)
{
    return std::max(value, Min_time);
}

// True when any setting was read.
bool read_settings()
{
    bool any = false;
    if (accept_token("$Music:")) {
        any = true;
        stuff_string(Credits_music_name, F_NAME, CREDITS_MUSIC_NAME_LENGTH + 1);
    }
    if (accept_token("$Number of Images:")) {
        any = true;
        int count = 0;
        read_int_token(&count);
        // A count of zero or less is ignored and the earlier count stays.
        if (count > 0) {
            Credits_num_images = count;
        }
    }
    if (accept_token("$Start Image Index:")) {
        any = true;
        int index = 0;
        read_int_token(&index);
        // Limited to the pictures known at this point, which is why the count is read first.
        // Example: with 5 images, index 9 becomes 4 and index -2 becomes 0.
        index = std::max(index, 0);
        // Without a known count there is no last picture to clamp to.
        if (Credits_num_images > 0 && index >= Credits_num_images) {
            index = Credits_num_images - 1;
        }
        Credits_artwork_index = index;
    }
    if (accept_token("$Text scroll rate:")) {
        any = true;
        read_float_token(&Credits_scroll_rate);
        Credits_scroll_rate = at_least_min(Credits_scroll_rate);
    }
    if (accept_token("$Artworks display time:")) {
        any = true;
        read_float_token(&Credits_artwork_display_time);
        Credits_artwork_display_time = at_least_min(Credits_artwork_display_time);
    }
    if (accept_token("$Artworks fade time:")) {
        any = true;
        read_float_token(&Credits_artwork_fade_time);
        Credits_artwork_fade_time = at_least_min(Credits_artwork_fade_time);
    }
    if (accept_token("$QRT Credits position:")) {
        any = true;
        char mode[Position_word_length + 1] = {};
        stuff_string(mode, F_NAME, sizeof(mode));
        if (strcasecmp(mode, "Start") != 0 && strcasecmp(mode, "End") != 0) {
            report_warning(LOCATION, "Unknown credits position mode \"%s\".", mode);
        }
    }
    return any;
}

// Takes the text from Mp to the end of its line and moves past the line
// break. False at the end of the text.
bool take_line(std::string& line)
{
    if (Mp == nullptr || *Mp == '\0') {
        return false;
    }
    char* end = std::strchr(Mp, '\n');
    if (end == nullptr) {
        end = Mp + std::strlen(Mp);
    }
    line.assign(Mp, static_cast<std::size_t>(end - Mp));
    Mp = *end == '\n' ? end + 1 : end;
    return true;
}

// Appends line to text as one or more pieces, each ended by a line break.
void append_wrapped(std::string& text, const std::string& line)
{
    const int width = Credits_text_width[gr_screen.res == GR_1024 ? 1 : 0];
    std::vector<int> lengths;
    std::vector<const char*> starts;
    const int count = split_text_to_lines(line.c_str(), width, lengths, starts);
    Assertion(starts.size() == static_cast<std::size_t>(count), "lines.size() == (size_t)numLines");
    Assertion(starts.size() <= lengths.size(), "lines.size() <= charNum.size()");
    // Keeps the loop inside both vectors even where the assertions are not compiled in.
    const std::size_t pieces = std::min(starts.size(), lengths.size());
    for (std::size_t i = 0; i < pieces; ++i) {
        // The pieces point into line and have no terminator of their own, so the length decides
        // where each ends. A negative length would turn into a huge unsigned count.
        text.append(starts[i], static_cast<std::size_t>(std::max(lengths[i], 0)));
        text += '\n';
    }
}

} // namespace

// Repeats the initial values given at the definitions above; the two sets have to be changed
// together.
void credits_reset()
{
    Credits_music_name[0] = '\0';
    Credits_num_images = 0;
    Credits_artwork_index = 0;
    Credits_scroll_rate = 15.0f;
    Credits_artwork_display_time = 9.0f;
    Credits_artwork_fade_time = 1.0f;
    Credit_texts.clear();
    Credits_parsed_first_table = true;
}

void credits_parse_table(const char* filename)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        // The text starts on the line after the last setting, or at the
        // very start (blank lines included) when there is none.
        char* const text_start = Mp;
        if (read_settings()) {
            // After the last setting Mp may still be on that setting's line, whose remainder must
            // not become credits text. If the previous character is a line break, Mp is already at
            // a line start and skipping would lose the first text line.
            if (Mp > text_start && Mp[-1] != '\n') {
                skip_to_line_end();
                if (*Mp == '\n') {
                    ++Mp;
                }
            }
        } else {
            Mp = text_start;
        }

        std::string text;
        std::string line;
        bool first_line = true;
        while (take_line(line)) {
            // Compares four characters without regard to case, so "#End of credits" also ends the
            // text.
            if (strncasecmp(line.c_str(), "#end", 4) == 0) {
                break;
            }
            // The match is exact and applies to the very first line only; a blank line before
            // "Design:" prevents the heading.
            if (first_line && Credits_parsed_first_table && line == "Design:") {
                text += "ORIGINAL BRANNOCK STAFF:\n\n\n";
            }
            first_line = false;
            if (line.empty()) {
                text += '\n';
            } else {
                append_wrapped(text, line);
            }
        }
        // Reached even when the text is empty. A parse exception skips this and the next line, so
        // the following table still counts as the first.
        Credit_texts.push_back(text);
        Credits_parsed_first_table = false;
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "",
            e.what());
    }
}
