// The credits table: the credits screen's music, pictures and timing, and
// the text it scrolls, wrapped to the width of its text area and kept as one
// text per table file read. Main thread only.
#pragma once

#include <string>
#include <vector>

constexpr int CREDITS_MUSIC_NAME_LENGTH = 32;

extern char Credits_music_name[CREDITS_MUSIC_NAME_LENGTH + 1];
extern int Credits_num_images;
extern int Credits_artwork_index;
extern float Credits_scroll_rate;
extern float Credits_artwork_display_time;
extern float Credits_artwork_fade_time;

// One wrapped text per table read, in reading order.
extern std::vector<std::string> Credit_texts;
// True until the first table was read: only the first table's opening
// "Design:" line gets the staff heading.
extern bool Credits_parsed_first_table;

// The text area's width in pixels for each interface resolution.
extern const int Credits_text_width[2];

// Reads one credits table file: the optional settings, then the text up to
// "#end". Parse errors are logged and keep what was read before them.
void credits_parse_table(const char* filename);
// Back to the values before any table was read.
void credits_reset();
