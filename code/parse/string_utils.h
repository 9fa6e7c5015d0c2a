// Small text utilities used on names and messages all over the engine
// (case-insensitive search and comparison, trimming, replacing, names with a
// '#' alternate part) and the wrapping of text into lines that fit a pixel width
// in the current font.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <string>
#include <vector>

// ---- One-character tests ----
bool is_parenthesis(char c);
bool is_space_or_tab(char c);
bool is_blank(char c); // space, tab or newline

// ---- Search and comparison ----
// First occurrence of part in text, without regard to case; none for an empty part.
const char* find_substring_nocase(const char* text, const char* part);
char* find_substring_nocase(char* text, const char* part);
// 0 when the names match without regard to case once each one's last '.' and
// what follows it are ignored.
int compare_ignoring_extension(const char* s1, const char* s2);
// Case-insensitive comparison ignoring one trailing 's' or 'S' of either name.
int compare_ignoring_plural(const char* str1, const char* str2);
// An optional sign followed only by decimal digits (the empty text counts).
bool is_integer_text(const char* text);
// Not empty, and neither "none" nor "<none>".
bool is_valid_filename_text(const char* text);

// Case-insensitive comparison of ASCII letters (other bytes compare as they are).
int stricmp_ascii(const char* a, const char* b);
int strnicmp_ascii(const char* a, const char* b, std::size_t n);

// Index of the first item whose name (name_of(item), a C string) equals name
// without regard to case; -1 when none does or name is null.
template <typename Items, typename NameOf>
int find_index_by_name(const Items& items, const char* name, NameOf name_of)
{
    if (name == nullptr) {
        return -1;
    }
    int index = 0;
    for (const auto& item : items) {
        if (stricmp_ascii(name_of(item), name) == 0) {
            return index;
        }
        ++index;
    }
    return -1;
}

// ---- Editing ----
void trim_leading_blanks(std::string& text);
void trim_trailing_blanks(std::string& text);
void trim_blanks(std::string& text);
void trim_leading_blanks(char* text);
void trim_trailing_blanks(char* text);
void trim_blanks(char* text);
void drop_first_char(char* src);
// Drops carriage returns and turns each newline into a space, in place.
void flatten_line_breaks(char* text);
// Copies text into target (which has room for it); returns the bytes written.
std::size_t copy_text(const char* source, char* target, bool with_terminator);
std::size_t copied_length(const char* text);

// Replaces the first occurrence of oldstr (found without regard to case) by
// newstr. max_len is the length the text may grow to (the buffer holds one more
// byte for the terminator); a positive range ignores an occurrence starting
// after offset range.
// Returns the occurrence's offset, 0 when none was found, or -1 when the result
// would not fit.
int replace_one(char* str, const char* oldstr, const char* newstr, std::size_t max_len, int range = 0);
// Replaces every occurrence, each search going on after the part just
// inserted; returns the number of replacements, or -1 when one did not fit.
int replace_all(char* str, const char* oldstr, const char* newstr, std::size_t max_len, int range = 0);
// Replaces every exact occurrence, continuing after each inserted part.
std::string& replace_all(std::string& context, const std::string& from, const std::string& to);

// Replaces out's content with the formatted text (any length).
void format_into_string(std::string& out, const char* format, ...) KEST_PRINTF_FORMAT(2, 3);

// Cuts a text that goes on past its 30th newline after that newline and
// appends "[...]".
void limit_text_lines(std::string& text);

// ---- Names with an alternate part after '#' ----
// Cuts at the first '#' (and the spaces right before it); true when cut.
bool cut_at_hash(char* name);
bool cut_at_hash(std::string& name);
char* first_hash_position(char* name);
const char* first_hash_position(const char* name);
int first_hash_position(const std::string& name);
// "%s %d" of base and number; when base holds a '#' that is neither its first
// nor its last character the number goes in front of it ("Alpha 3#b").
// numbered_before_hash tells which form was used. out holds out_size bytes.
void make_numbered_name(char* out, std::size_t out_size, const char* base, int number,
    bool* numbered_before_hash = nullptr);

// ---- Text wrapping ----
constexpr int SPLIT_STR_BUFFER_SIZE = 512;

// Measures the pixel width of the first length bytes of text in the current
// font. Returns false while no font is current. The font module installs it.
using text_width_fn = bool (*)(const char* text, int length, float* width);
void set_text_width_function(text_width_fn fn);
// Width of the first length bytes rounded up to whole pixels; 16 while no font
// is current.
int text_pixel_width(const char* text, int length);

// Splits text into at most max_lines lines no wider than max_pixel_w and no
// longer than SPLIT_STR_BUFFER_SIZE - 1 bytes (a line that is not yet that wide
// is broken there with a warning). Line i starts at p_str[i] and has n_chars[i]
// bytes. ignore_char is a code point that
// hides everything up to the next blank (-1 for none). Returns the line count.
int split_str(const char* src, int max_pixel_w, int* n_chars, const char** p_str, int max_lines,
    int ignore_char = -1);
// The same into vectors, without a line limit; leading blanks of the text and of
// each line are skipped only when strip_leading_blanks is set.
int split_text_to_lines(const char* src, int max_pixel_w, std::vector<int>& n_chars,
    std::vector<const char*>& p_str, bool strip_leading_blanks = true);
// Ends the first line of src in place; returns the start of the rest, or none
// when nothing is left.
char* split_off_first_line(char* src, int max_pixel_w);
