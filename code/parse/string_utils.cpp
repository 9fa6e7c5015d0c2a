/*
 * Compares, searches, trims, edits and formats text, with the in-place editors taking C strings,
 * std::string or both. Case-insensitive work folds characters through parse_lower, and the
 * substring search and the extension and plural comparisons build on strnicmp_ascii. The C-string
 * editors write into the caller's buffer and allocate nothing, so the caller must supply a
 * writable, terminated string with enough room. Names holding a '#' get their own helpers, which
 * find the mark, cut the name there or put a number in front of it.
 */
#include "parse/string_utils.h"

#include "parse/parse_local.h"
#include "osapi/dialogs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool is_parenthesis(char c)
{
    return c == '(' || c == ')';
}

bool is_space_or_tab(char c)
{
    return c == ' ' || c == '\t';
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Stops at the first difference or at a shared terminator. When one string is a prefix of the
// other, its 0 meets a real character and ends the loop, so neither string is read past its end.
int stricmp_ascii(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int ca = parse_lower(*a);
        int cb = parse_lower(*b);
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}

int strnicmp_ascii(const char* a, const char* b, std::size_t n)
{
    for (; n > 0; --n, ++a, ++b) {
        int ca = parse_lower(*a);
        int cb = parse_lower(*b);
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
    return 0;
}

// Returns a pointer into text, not a copy. An empty part counts as not found, which also makes
// replace_one do nothing for an empty old string.
const char* find_substring_nocase(const char* text, const char* part)
{
    Assert(text != nullptr);
    Assert(part != nullptr);
    if (text == nullptr || part == nullptr || *part == '\0') {
        return nullptr;
    }
    const int first = parse_lower(*part);
    const std::size_t part_len = std::strlen(part);
    for (const char* p = text; *p != '\0'; ++p) {
        // The cheap first-character test avoids most full comparisons. Near the end of text,
        // strnicmp_ascii stops at the terminator.
        if (parse_lower(*p) == first && strnicmp_ascii(p, part, part_len) == 0) {
            return p;
        }
    }
    return nullptr;
}

char* find_substring_nocase(char* text, const char* part)
{
    return const_cast<char*>(find_substring_nocase(static_cast<const char*>(text), part));
}

// Only the last dot starts the extension, so "a.b.c" is compared as "a.b". Shorter stems sort
// first whatever their letters, so the order is not alphabetical; "ship.x" and "SHIP.yy" both have
// stems of length 4 and give 0.
int compare_ignoring_extension(const char* s1, const char* s2)
{
    Assert((s1 != nullptr) && (s2 != nullptr));
    const char* dot1 = std::strrchr(s1, '.');
    const char* dot2 = std::strrchr(s2, '.');
    std::size_t len1 = dot1 ? static_cast<std::size_t>(dot1 - s1) : std::strlen(s1);
    std::size_t len2 = dot2 ? static_cast<std::size_t>(dot2 - s2) : std::strlen(s2);
    if (len1 != len2) {
        return len1 < len2 ? -1 : 1;
    }
    return strnicmp_ascii(s1, s2, len1);
}

int compare_ignoring_plural(const char* str1, const char* str2)
{
    Assert(str1 && str2);
    // The code below reads the character at length minus one, which an empty string does not have.
    if (*str1 == '\0' || *str2 == '\0') {
        return stricmp_ascii(str1, str2);
    }
    std::size_t len1 = std::strlen(str1);
    std::size_t len2 = std::strlen(str2);
    // At most one 's' is dropped from each side: "Ships" shrinks from 5 to 4 and matches "ship".
    if (parse_lower(str1[len1 - 1]) == 's') {
        --len1;
    }
    if (parse_lower(str2[len2 - 1]) == 's') {
        --len2;
    }
    if (len1 > len2) {
        return 1;
    }
    if (len1 < len2) {
        return -1;
    }
    return strnicmp_ascii(str1, str2, len1);
}

bool is_integer_text(const char* text)
{
    if (*text == '+' || *text == '-') {
        ++text;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

bool is_valid_filename_text(const char* text)
{
    return text != nullptr && *text != '\0' && stricmp_ascii(text, "none") != 0 && stricmp_ascii(text, "<none>") != 0;
}

void trim_leading_blanks(std::string& text)
{
    std::size_t n = 0;
    while (n < text.size() && is_blank(text[n])) {
        ++n;
    }
    text.erase(0, n);
}

void trim_trailing_blanks(std::string& text)
{
    std::size_t n = text.size();
    while (n > 0 && is_blank(text[n - 1])) {
        --n;
    }
    text.resize(n);
}

void trim_blanks(std::string& text)
{
    // Trailing blanks go first so that the shift to the front moves fewer characters. Text made
    // only of blanks is already empty when the second call runs.
    trim_trailing_blanks(text);
    trim_leading_blanks(text);
}

void trim_leading_blanks(char* text)
{
    char* p = text;
    // The terminator is not a blank, so the scan ends there at the latest.
    while (is_blank(*p)) {
        ++p;
    }
    if (p != text) {
        std::memmove(text, p, std::strlen(p) + 1);
    }
}

void trim_trailing_blanks(char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 0 && is_blank(text[n - 1])) {
        --n;
    }
    text[n] = '\0';
}

void trim_blanks(char* text)
{
    trim_trailing_blanks(text);
    trim_leading_blanks(text);
}

void drop_first_char(char* src)
{
    Assert(src != nullptr);
    if (*src != '\0') {
        // The length of the whole string equals the remaining characters plus the terminator: for
        // "abc", 3 bytes move, "bc" and its end mark.
        std::memmove(src, src + 1, std::strlen(src));
    }
}

void flatten_line_breaks(char* text)
{
    // The write position never gets ahead of the read position, so one buffer serves both.
    // "a\r\nb" becomes "a b".
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (*in == '\r') {
            continue;
        }
        *out++ = *in == '\n' ? ' ' : *in;
    }
    *out = '\0';
}

// Returns the bytes written: "abc" gives 4 with the terminator and 3 without, in which case target
// is left unterminated. The two buffers must not overlap.
std::size_t copy_text(const char* source, char* target, bool with_terminator)
{
    std::size_t len = std::strlen(source);
    std::memcpy(target, source, len + (with_terminator ? 1 : 0));
    return len + (with_terminator ? 1 : 0);
}

std::size_t copied_length(const char* text)
{
    return std::strlen(text);
}

int replace_one(char* str, const char* oldstr, const char* newstr, std::size_t max_len, int range)
{
    Assert(str && oldstr && newstr);
    char* ch = find_substring_nocase(str, oldstr);
    if (ch == nullptr) {
        return 0;
    }
    // A positive range limits how far from the start a match may begin; zero or less sets no
    // limit.
    if (range > 0 && (ch - str) > range) {
        return 0;
    }
    const std::size_t str_len = std::strlen(str);
    const std::size_t old_len = std::strlen(oldstr);
    const std::size_t new_len = std::strlen(newstr);
    // max_len leaves out the terminator, so the buffer needs max_len + 1 bytes. This check
    // precedes every write, so a result of -1 leaves the text unchanged.
    if (str_len - old_len + new_len > max_len) {
        return -1;
    }
    // The rest of the text moves; memmove keeps it intact without a scratch copy.
    std::memmove(ch + new_len, ch + old_len, str_len - static_cast<std::size_t>(ch - str) - old_len + 1);
    std::memcpy(ch, newstr, new_len);
    return static_cast<int>(ch - str);
}

int replace_all(char* str, const char* oldstr, const char* newstr, std::size_t max_len, int range)
{
    Assert(str && oldstr && newstr);
    const std::size_t old_len = std::strlen(oldstr);
    const std::size_t new_len = std::strlen(newstr);
    int tally = 0;
    std::size_t from = 0;
    // Each search goes on after the text just inserted, so a replacement that
    // contains the old part cannot make the loop run forever, and a match at
    // the very start counts like any other.
    while (old_len > 0) {
        char* ch = find_substring_nocase(str + from, oldstr);
        if (ch == nullptr || (range > 0 && (ch - str) > range)) {
            break;
        }
        const std::size_t str_len = std::strlen(str);
        // Replacements made in earlier rounds stay in the buffer when this returns -1.
        if (str_len - old_len + new_len > max_len) {
            return -1;
        }
        std::memmove(ch + new_len, ch + old_len, str_len - static_cast<std::size_t>(ch - str) - old_len + 1);
        std::memcpy(ch, newstr, new_len);
        ++tally;
        from = static_cast<std::size_t>(ch - str) + new_len;
        // Later text has shifted by the length difference, so the limit shifts with it: replacing
        // 3 characters by 5 turns a range of 10 into 12.
        if (range != 0) {
            range += static_cast<int>(new_len) - static_cast<int>(old_len);
        }
    }
    return tally;
}

// Matches exact case, unlike the C-string version.
std::string& replace_all(std::string& context, const std::string& from, const std::string& to)
{
    // An empty pattern would match everywhere without advancing.
    if (from.empty()) {
        return context;
    }
    std::size_t look_here = 0;
    std::size_t found_here;
    while ((found_here = context.find(from, look_here)) != std::string::npos) {
        context.replace(found_here, from.size(), to);
        look_here = found_here + to.size();
    }
    return context;
}

void format_into_string(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out = dialogs_vformat(format, args);
    va_end(args);
}

void limit_text_lines(std::string& text)
{
    constexpr int max_lines = 30;
    std::size_t pos = 0;
    for (int i = 0; i < max_lines; ++i) {
        pos = text.find('\n', pos);
        if (pos == std::string::npos) {
            return;
        }
        ++pos;
    }
    // pos is now just past the 30th line break. Text that ends there is kept whole; anything
    // longer is cut and marked.
    if (pos < text.size()) {
        text.resize(pos);
        text += "[...]";
    }
}

char* first_hash_position(char* name)
{
    return std::strchr(name, '#');
}

const char* first_hash_position(const char* name)
{
    return std::strchr(name, '#');
}

int first_hash_position(const std::string& name)
{
    std::size_t pos = name.find('#');
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

bool cut_at_hash(char* name)
{
    Assert(name != nullptr);
    char* p = first_hash_position(name);
    if (p == nullptr) {
        return false;
    }
    // Spaces before the mark go too, so "Alpha #1" becomes "Alpha". The test against name stops
    // the walk at the start.
    while (p != name && *(p - 1) == ' ') {
        --p;
    }
    *p = '\0';
    return true;
}

bool cut_at_hash(std::string& name)
{
    int pos = first_hash_position(name);
    if (pos < 0) {
        return false;
    }
    std::size_t end = static_cast<std::size_t>(pos);
    while (end > 0 && name[end - 1] == ' ') {
        --end;
    }
    name.resize(end);
    return true;
}

void make_numbered_name(char* out, std::size_t out_size, const char* base, int number, bool* numbered_before_hash)
{
    const char* hash = first_hash_position(base);
    // The number goes before the mark only if text stands on both sides of it: with number 2,
    // "Alpha#x" gives "Alpha 2#x", while "#x" gives "#x 2" and "Alpha#" gives "Alpha# 2".
    const bool before_hash = hash != nullptr && hash != base && hash[1] != '\0';
    if (before_hash) {
        // The precision prints just the part before the mark, and hash then adds the mark and the
        // rest. Output too long for out_size is truncated.
        std::snprintf(out, out_size, "%.*s %d%s", static_cast<int>(hash - base), base, number, hash);
    } else {
        std::snprintf(out, out_size, "%s %d", base, number);
    }
    if (numbered_before_hash != nullptr) {
        *numbered_before_hash = before_hash;
    }
}
