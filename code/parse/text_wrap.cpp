/*
 * Breaks text into lines that fit a pixel width, measured by an installed function that is reached
 * through text_pixel_width(). split_str() and split_text_to_lines() walk the text by code point,
 * collect the current line in a wrap_line_buffer, measure it after each addition and ask
 * wrap_find_break() where to end it once it no longer fits. Both leave the source untouched and
 * hand out pointers into it with byte counts, so the source must outlive the results.
 * split_off_first_line() instead writes a terminator into its text and works on bytes.
 */
#include "parse/string_utils.h"

#include "utils/unicode.h"

#include <cmath>
#include <cstring>

namespace {

text_width_fn Text_width_function = nullptr;

// The fixed width every text measures while no font is current.
constexpr int no_font_text_width = 16;

bool wrap_is_space_or_tab(unicode::codepoint_t cp)
{
    return cp == ' ' || cp == '\t';
}

bool wrap_is_blank(unicode::codepoint_t cp)
{
    return cp == ' ' || cp == '\t' || cp == '\n';
}

// The line being measured: the encoded code points of the current line.
struct wrap_line_buffer {
    char text[SPLIT_STR_BUFFER_SIZE];
    int used = 0;
    bool overflow_reported = false;

    // Leaves overflow_reported as it is, which keeps the warning to one per split even when
    // several lines overflow.
    void clear()
    {
        used = 0;
        text[0] = '\0';
    }

    // Appends cp; false when it does not fit, and the line has to end in front
    // of it. That happens to any line long enough while no font is current
    // (every text is 16 pixels wide then), so it is a warning on the text,
    // once per split, and not a fault of the caller.
    bool append(unicode::codepoint_t cp, int max_pixel_w)
    {
        const int width = static_cast<int>(unicode::encoded_size(cp));
        // One byte stays free for the terminator: with 510 bytes used a one-byte code point still
        // fits (511 < 512), with 511 used it is refused.
        if (used + width >= SPLIT_STR_BUFFER_SIZE) {
            if (!overflow_reported) {
                overflow_reported = true;
                report_warning(LOCATION,
                    "A line of this text is longer than %d bytes before it is %d pixels wide; it is broken there.",
                    SPLIT_STR_BUFFER_SIZE - 1, max_pixel_w);
            }
            return false;
        }
        char* end = unicode::encode_to_buffer(cp, text + used);
        used = static_cast<int>(end - text);
        text[used] = '\0';
        return true;
    }
};

// Where the line that reached the width ends, and where the scan goes on. A
// line always keeps at least the code point at pos, so the scan always moves.
struct wrap_break {
    const char* line_end;
    const char* resume; // the next code point to look at
};

wrap_break wrap_find_break(const char* line_start, const char* last_blank, const unicode::utf8_cursor& at,
    const char* text_end)
{
    // last_blank is the first blank of its run, so a line cut here keeps no blanks at its end. At
    // 10 pixels per character and a limit of 45, "aa bb" reaches 50 at the last b: the line ends
    // at offset 2 and the scan goes back to offset 3, measuring the first b again for the new
    // line.
    if (last_blank != nullptr) {
        // Resume after the blank.
        unicode::utf8_cursor next(last_blank, line_start, text_end);
        next.advance();
        return {last_blank, next.pos()};
    }
    if (at.pos() == line_start) {
        // A single code point wider than the line: it gets a line of its own.
        unicode::utf8_cursor next = at;
        next.advance();
        return {next.pos(), next.pos()};
    }
    return {at.pos(), at.pos()};
}

} // namespace

void set_text_width_function(text_width_fn fn)
{
    Text_width_function = fn;
}

int text_pixel_width(const char* text, int length)
{
    float width = 0.0f;
    if (Text_width_function == nullptr || !Text_width_function(text, length, &width)) {
        return no_font_text_width;
    }
    // Rounded up so that a partly covered pixel counts: 44.2 becomes 45, which no longer passes a
    // test for less than 45.
    return static_cast<int>(std::ceil(width));
}

int split_str(const char* src, int max_pixel_w, int* n_chars, const char** p_str, int max_lines, int ignore_char)
{
    Assert(src != nullptr);
    Assert(n_chars != nullptr);
    Assert(p_str != nullptr);
    Assert(max_pixel_w > 0);
    if (src == nullptr || n_chars == nullptr || p_str == nullptr || max_lines <= 0) {
        return 0;
    }

    wrap_line_buffer buffer;
    buffer.clear();
    while (is_blank(*src)) {
        ++src;
    }
    const char* end = src + std::strlen(src);

    bool new_line = true;
    bool ignoring = false;
    bool last_was_blank = false;
    const char* last_blank = nullptr;
    int line = 0;
    p_str[0] = nullptr;

    unicode::utf8_cursor it(src, src, end);
    const unicode::utf8_cursor it_end(end, src, end);
    while (it != it_end) {
        const unicode::codepoint_t cp = it.current();
        const char* pos = it.pos();

        // Text beyond the last permitted line is dropped. The test has to come before p_str[line]
        // is written, since line may now be one past the arrays.
        if (line >= max_lines) {
            return line;
        }
        if (new_line) {
            p_str[line] = nullptr;
            // Skipped without opening a line, so what is left of a run of blanks after a break
            // does not indent the next line. A newline is not skipped here, so an empty line
            // inside the text is kept with a length of 0.
            if (wrap_is_space_or_tab(cp)) {
                it.advance();
                continue;
            }
            p_str[line] = pos;
            last_blank = nullptr;
            new_line = false;
        }
        if (ignoring) {
            if (wrap_is_blank(cp)) {
                ignoring = false;
            }
            it.advance();
            continue;
        }

        if (cp == '\n') {
            n_chars[line] = static_cast<int>(pos - p_str[line]);
            it.advance();
        } else {
            // Hidden text does not enter the buffer and adds no width, but its bytes still count
            // in n_chars when it lies inside the line.
            if (ignore_char >= 0 && cp == static_cast<unicode::codepoint_t>(ignore_char)) {
                ignoring = true;
                it.advance();
                continue;
            }
            if (wrap_is_space_or_tab(cp)) {
                // Recorded before the line is measured, so that a blank which is itself one
                // character too many becomes the break and the word before it stays whole.
                if (!last_was_blank) {
                    last_blank = pos;
                }
                last_was_blank = true;
            } else {
                last_was_blank = false;
            }

            const bool fits = buffer.append(cp, max_pixel_w);
            // A line exactly max_pixel_w wide is already too wide here and gets broken.
            if (fits && text_pixel_width(buffer.text, buffer.used) < max_pixel_w) {
                it.advance();
                continue;
            }
            const wrap_break brk = wrap_find_break(p_str[line], last_blank, it, end);
            n_chars[line] = static_cast<int>(brk.line_end - p_str[line]);
            it = unicode::utf8_cursor(brk.resume, src, end);
        }

        // The line has ended.
        if (line + 1 < max_lines) {
            p_str[line + 1] = nullptr;
        }
        new_line = true;
        buffer.clear();
        ++line;
    }

    // new_line is tested first because line can equal max_lines here, and p_str[line] would then
    // lie past the array. It is also set for an empty text and after a final newline, which adds
    // no empty line.
    if (new_line || p_str[line] == nullptr) {
        return line;
    }
    n_chars[line] = static_cast<int>(end - p_str[line]);
    return line + 1;
}

// Runs the same scan as split_str() but without hidden text. A start is pushed when a line opens
// and its length when it ends, so p_str is one longer than n_chars while a line is open and both
// match again on return.
int split_text_to_lines(const char* src, int max_pixel_w, std::vector<int>& n_chars, std::vector<const char*>& p_str,
    bool strip_leading_blanks)
{
    Assert(src != nullptr);
    Assert(max_pixel_w > 0);
    n_chars.clear();
    p_str.clear();
    if (src == nullptr) {
        return 0;
    }

    wrap_line_buffer buffer;
    buffer.clear();
    while (strip_leading_blanks && is_blank(*src)) {
        ++src;
    }
    const char* end = src + std::strlen(src);

    bool new_line = true;
    bool last_was_blank = false;
    const char* last_blank = nullptr;

    unicode::utf8_cursor it(src, src, end);
    const unicode::utf8_cursor it_end(end, src, end);
    while (it != it_end) {
        const unicode::codepoint_t cp = it.current();
        const char* pos = it.pos();

        if (new_line) {
            if (strip_leading_blanks && wrap_is_space_or_tab(cp)) {
                it.advance();
                continue;
            }
            p_str.push_back(pos);
            last_blank = nullptr;
            new_line = false;
        }

        if (cp == '\n') {
            n_chars.push_back(static_cast<int>(pos - p_str.back()));
            it.advance();
        } else {
            if (wrap_is_space_or_tab(cp)) {
                if (!last_was_blank) {
                    last_blank = pos;
                }
                last_was_blank = true;
            } else {
                last_was_blank = false;
            }

            const bool fits = buffer.append(cp, max_pixel_w);
            if (fits && text_pixel_width(buffer.text, buffer.used) < max_pixel_w) {
                it.advance();
                continue;
            }
            const wrap_break brk = wrap_find_break(p_str.back(), last_blank, it, end);
            n_chars.push_back(static_cast<int>(brk.line_end - p_str.back()));
            it = unicode::utf8_cursor(brk.resume, src, end);
        }
        new_line = true;
        buffer.clear();
    }

    if (!new_line) {
        n_chars.push_back(static_cast<int>(end - p_str.back()));
    }
    return static_cast<int>(n_chars.size());
}

char* split_off_first_line(char* src, int max_pixel_w)
{
    Assert(src != nullptr);
    Assert(max_pixel_w > 0);
    if (src == nullptr) {
        return nullptr;
    }

    const int len = static_cast<int>(std::strlen(src));
    int w = text_pixel_width(src, len);
    if (w <= max_pixel_w && std::strchr(src, '\n') == nullptr) {
        return nullptr;
    }

    char* cut = nullptr;
    bool last_was_blank = false;
    for (int i = 0; i < len; ++i) {
        w = text_pixel_width(src, i);
        if (w <= max_pixel_w && src[i] == '\n') {
            src[i] = '\0';
            return src + i + 1;
        }
        if (is_blank(src[i])) {
            // The first blank is taken even when it lies beyond the width; later ones replace it
            // only while the text before them fits. At 10 pixels per character and a limit of 45,
            // "aa bb cc" is cut at offset 2, since the text before offset 5 is 50 wide.
            if (!last_was_blank && (cut == nullptr || w <= max_pixel_w)) {
                cut = src + i;
            }
            last_was_blank = true;
        } else {
            last_was_blank = false;
        }
    }

    // There is no blank to cut at, so the text stays unchanged; a result equal to src means that
    // nothing was split off.
    if (w > max_pixel_w && (len == 0 || cut == nullptr)) {
        return src;
    }
    if (cut == nullptr) {
        // Cut at the end of the text: nothing is left.
        return nullptr;
    }
    *cut = '\0';
    char* rest = cut + 1;
    while (is_blank(*rest)) {
        ++rest;
    }
    return *rest != '\0' ? rest : nullptr;
}
