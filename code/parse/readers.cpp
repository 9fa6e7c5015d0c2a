// Value and string readers.
#include "parse/parselo.h"

#include "parse/parse_local.h"
#include "parse/parse_services.h"
#include "parse/string_utils.h"

#include "math/vecmat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// Takes a plain char, negative values included, which the standard character tests must not be
// given without a cast, and does not depend on the locale.
inline bool readers_is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal integer at p (sign and digits); the number of characters it takes
// (the sign counts, so a sign alone takes one) and its value, clamped to int.
int readers_scan_int(const char* p, int* value)
{
    int len = 0;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        len = 1;
    }
    long long v = 0;
    while (readers_is_digit(*p)) {
        // Digits stop being added once v is past INT_MAX + 1, so a long row cannot overflow v, yet
        // they are still counted so the caller moves past them. "99999999999" stops growing at
        // 9999999999 and is clamped to 2147483647; "-2147483648" still comes out exactly.
        if (v <= static_cast<long long>(INT_MAX) + 1) {
            v = v * 10 + (*p - '0');
        }
        ++p;
        ++len;
    }
    if (negative) {
        v = -v;
    }
    if (v > INT_MAX) {
        v = INT_MAX;
    } else if (v < INT_MIN) {
        v = INT_MIN;
    }
    *value = static_cast<int>(v);
    return len;
}

// The characters of "inf" or "infinity" (any case) at p when the word ends
// there, else 0: the text the writers give a value past the float range.
int readers_infinity_length(const char* p)
{
    // Without this test a word such as "info" would be read as an infinity followed by a stray
    // "o".
    const auto word_ends = [](char c) { return !(std::isalnum(static_cast<unsigned char>(c)) || c == '_'); };
    for (const char* word : {"infinity", "inf"}) {
        const std::size_t n = std::strlen(word);
        if (strnicmp_ascii(p, word, n) == 0 && word_ends(p[n])) {
            return static_cast<int>(n);
        }
    }
    return 0;
}

// Decimal floating-point number at p: optional sign, digits with an optional
// point (at least one digit), optional exponent, or an infinity as the
// standard conversion reads it. Returns the characters it takes (0 when there
// is no number) and its value. Independent of the locale.
int readers_scan_float(const char* p, float* value)
{
    const char* start = p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (const int infinity = readers_infinity_length(p); infinity > 0) {
        *value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return static_cast<int>(p + infinity - start);
    }
    // The sign stays outside the converted text because from_chars rejects a leading '+'; it is
    // applied to the result further down.
    const char* mantissa = p;
    int digits = 0;
    while (readers_is_digit(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (readers_is_digit(*p)) {
            ++p;
            ++digits;
        }
    }
    // A lone sign or point is no number and takes no characters, unlike in readers_scan_int, where
    // a lone sign counts as one character.
    if (digits == 0) {
        *value = 0.0f;
        return 0;
    }
    if (*p == 'e' || *p == 'E') {
        // The exponent is tried with a second pointer and taken only if a digit follows. "2e+"
        // therefore reads as 2 with length 1, and "2e+3" as 2000 with length 4.
        const char* e = p + 1;
        if (*e == '+' || *e == '-') {
            ++e;
        }
        if (readers_is_digit(*e)) {
            while (readers_is_digit(*e)) {
                ++e;
            }
            p = e;
        }
    }
    double d = 0.0;
    // The range p was walked by hand, so the conversion sees just the characters that are counted
    // as taken. On a range error from_chars leaves d unchanged, which is why the result is then
    // chosen here.
    auto res = std::from_chars(mantissa, p, d, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero, as the
        // standard conversion gives.
        const char* exp = std::find_if(mantissa, p, [](char c) { return c == 'e' || c == 'E'; });
        // The sign of the exponent decides: "1e-400" gives 0 and "1e400" gives infinity.
        const bool tiny = exp != p && exp[1] == '-';
        d = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (negative) {
        d = -d;
    }
    // Converting a finite double beyond the float range is undefined in C++, so it is turned into
    // an infinity first: 1e39 fits a double but not a float.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        d = d > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    }
    *value = static_cast<float>(d);
    return static_cast<int>(p - start);
}

// The shared steps of the number readers: a value that is zero and took no
// characters is no number. 2 = read, 1 = optional and only a comma, 0 = none.
template <typename T>
int readers_read_number(T* target, bool optional, const char* expecting_fmt, int (*scan)(const char*, T*))
{
    // Kept so that an optional read that finds nothing can undo the skipped blanks and the comma.
    char* saved = Mp;
    skip_blanks();
    T value = 0;
    const int len = scan(Mp, &value);
    bool success = false;
    // The length is tested as well as the value, so a written "0" (value 0, length 1) counts as
    // read. When nothing is found the target keeps what it held.
    if (value != 0 || len != 0) {
        *target = value;
        Mp += len;
        success = true;
    } else if (!optional) {
        report_parse_problem(1, expecting_fmt, next_line_preview());
    }
    bool comma = false;
    // One comma directly after the number belongs to it, which lets lists be written with or
    // without commas. A blank before the comma hides it from this test.
    if (*Mp == ',') {
        ++Mp;
        comma = true;
    }
    if (success) {
        return 2;
    }
    if (!optional) {
        // Moves past the text that was no number, so the next reader does not stop at the same
        // place again.
        skip_token();
        return 0;
    }
    // The comma is given back too: a result of 1 tells the caller that a comma stands here, not
    // that it was consumed.
    Mp = saved;
    return comma ? 1 : 0;
}

// Walks the word at p as the word readers take it: up to the end of the text,
// a newline, a byte of 128 or more, or (outside double quotes) a blank or a
// parenthesis; quotes toggle and are not part of the word. take(ch) gets each
// character and returns false to stop early.
template <typename Take>
void readers_scan_word(const char* p, Take&& take)
{
    bool in_quotes = false;
    for (;; ++p) {
        const char ch = *p;
        // Tested before the quotes, so an opening quote without a partner cannot carry the word
        // past the end of its line.
        if (ch == '\0' || ch == '\n' || static_cast<unsigned char>(ch) >= 128) {
            return;
        }
        // Quotes may open and close in the middle of a word: "a b"c is taken as the five
        // characters a, blank, b, c without the quotes, less one: a bc.
        if (ch == '"') {
            in_quotes = !in_quotes;
            continue;
        }
        if (!in_quotes && (ch == ' ' || ch == '\t' || ch == '(' || ch == ')')) {
            return;
        }
        if (!take(ch)) {
            return;
        }
    }
}

// The word at p into buffer (max + 1 bytes, max >= 0); warns when the word
// reaches max characters. With max 0 only the terminator is written.
void readers_copy_word(char* buffer, int max, const char* p)
{
    int count = 0;
    readers_scan_word(p, [&](char ch) {
        // The warning comes as soon as the buffer is full, without looking whether more follows.
        // With max 3 the word "abc" is stored whole and still warned about.
        if (count < max) {
            buffer[count++] = ch;
            if (count < max) {
                return true;
            }
        }
        const char* preview = next_line_preview();
        report_parse_problem(0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", preview, std::strlen(preview),
            max);
        return false;
    });
    // count is at most max here, so the terminator fits in the max + 1 bytes.
    buffer[count] = '\0';
}

// The word readers' maximum: 0 (or less) means 31.
int readers_word_max(int max)
{
    return max > 0 ? max : NAME_LENGTH - 1;
}

// Skips blanks, copies the word (max + 1 bytes) and moves past all of it.
void readers_read_word(char* buffer, int max)
{
    skip_blanks();
    readers_copy_word(buffer, max, Mp);
    // Copying does not move the position, so the whole word is passed here even when the copy was
    // cut short.
    skip_word();
}

// The end marker of the multi-line string kinds, or none.
const char* readers_kind_marker(int kind)
{
    switch (kind) {
    case F_NOTES:
        return "$End Notes:";
    case F_MULTITEXTOLD:
        return "$End Briefing Text:";
    case F_MULTITEXT:
        return "$end_multi_text";
    default:
        return nullptr;
    }
}

// Kinds whose value is taken from the current line; the stuff_string overloads test this first and
// look for an end marker only when it is false.
bool readers_is_line_kind(int kind)
{
    switch (kind) {
    case F_NAME:
    case F_DATE:
    case F_FILESPEC:
    case F_PATHNAME:
    case F_MESSAGE:
    case F_RAW_LINE:
    case F_LNAME:
        return true;
    default:
        return false;
    }
}

// Kinds that are stored as written, without passing through the translation services. Both are
// line kinds too.
bool readers_is_raw_kind(int kind)
{
    return kind == F_RAW_LINE || kind == F_LNAME;
}

// Translates a text read from a table into a buffer of max_len characters.
void readers_translate_into(const char* in, char* out, std::size_t max_len)
{
    // The value -2 stands for "no translator has set an id"; the hash call below is made only for
    // ids from -1 up.
    int id = -2;
    if (Parse_services.translate_text != nullptr) {
        Parse_services.translate_text(in, out, max_len, &id);
    } else {
        // Without a translator the text is copied as it is and cut to fit. When a translator is
        // installed, it is handed max_len and this length check is not made.
        const std::size_t len = std::strlen(in);
        if (len > max_len) {
            report_parse_problem(0, "Token too long: [%s].  Length = %zu.  Max is %zu.\n", in, len, max_len);
        }
        parse_copy_bounded(out, max_len + 1, in, len);
    }
    if (id >= -1 && Parse_services.string_hash_active != nullptr && Parse_services.string_hash_active() &&
        Parse_services.string_hash_add != nullptr) {
        Parse_services.string_hash_add(out, id);
    }
}

// The string form of the translation. It has no length limit and also runs the unescape service,
// which readers_translate_into does not.
void readers_translate_string(const std::string& in, std::string& out)
{
    int id = -2;
    if (Parse_services.translate_string != nullptr) {
        Parse_services.translate_string(in, out, &id);
    } else {
        out = in;
    }
    // Runs after the translation and before the hash is told, so what gets recorded is the text
    // the caller receives.
    if (Parse_services.unescape_text != nullptr) {
        Parse_services.unescape_text(out);
    }
    if (id >= -1 && Parse_services.string_hash_active != nullptr && Parse_services.string_hash_active() &&
        Parse_services.string_hash_add != nullptr) {
        Parse_services.string_hash_add(out.c_str(), id);
    }
}

// Quoted text from p (at the opening quote) up to the next quote or the end:
// its start and length, and where the reader goes on (past the closing quote
// when there is one).
struct readers_quoted {
    const char* text;
    std::size_t length;
    char* resume;
};

// The first character is stepped over without checking that it is a quote; callers that care must
// test it beforehand. For "abc" followed by a blank, the text is abc, the length 3, and resume
// points at the blank.
readers_quoted readers_scan_quoted(char* p)
{
    // At the end of the text there is no character to step over, and p + 1 would point beyond the
    // terminator.
    if (*p == '\0') {
        return {p, 0, p};
    }
    char* text = p + 1;
    // Newlines do not stop the search, so a quoted text may span lines, and one without a closing
    // quote runs to the end of the whole text.
    const std::size_t len = std::strcspn(text, "\"");
    char* resume = text + len;
    if (*resume == '"') {
        ++resume;
    }
    return {text, len, resume};
}

} // namespace

// ---- Numbers, booleans, vectors ----

int read_int_token(int* target, bool optional)
{
    const int result = readers_read_number(target, optional, "Expecting int, found [%.32s].\n", readers_scan_int);
    // The target is read here even when the read failed, so callers should hand in a variable that
    // already has a value.
    log_printf_category("Parse", "Stuffed int: %d\n", *target);
    return result;
}

// Uses the same scan as read_int_token, so values are clamped to the range of int; the cast only
// serves the format.
int read_long_token(int* target)
{
    const int result = readers_read_number(target, false, "Expecting long, found [%.32s].\n", readers_scan_int);
    log_printf_category("Parse", "Stuffed long: %ld\n", static_cast<long>(*target));
    return result;
}

// Follows the result codes of readers_read_number: 2 for a value, 1 for a comma in place of an
// optional value, 0 for none.
int read_float_token(float* target, bool optional)
{
    const int result = readers_read_number(target, optional, "Expecting float, found [%.32s].\n", readers_scan_float);
    log_printf_category("Parse", "Stuffed float: %f\n", static_cast<double>(*target));
    return result;
}

// Gives other files the number rules used for tables on a text of their own; the parse position
// plays no part.
int scan_float_text(const char* p, float* value)
{
    return readers_scan_float(p, value);
}

// When no number is there, the position and the target are left as they were and nothing is
// reported.
int read_optional_int(int* target)
{
    return read_int_token(target, true);
}

// Has the same result codes as read_optional_int, so a caller can tell a skipped entry, marked by
// a comma, from the end of a list.
int read_optional_float(float* target)
{
    return read_float_token(target, true);
}

void read_byte_token(ubyte* target)
{
    // Starts from the present byte because read_int_token logs the variable even after a failed
    // read.
    int value = *target;
    // Only the low eight bits are kept, not a clamped value: 300 becomes 44 and -1 becomes 255.
    // After a failed read the byte stays unchanged.
    if (read_int_token(&value, false) == 2) {
        *target = static_cast<ubyte>(value & 0xFF);
    }
}

// Reads exactly count numbers with no brackets around them. An entry that is no number is reported
// and skipped, and its slot keeps its old value.
void read_int_array(int* array, int count)
{
    for (int i = 0; i < count; ++i) {
        read_int_token(&array[i], false);
    }
}

// Treats separators and bad entries as read_int_array does; the array must have room for count
// values.
void read_float_array(float* array, int count)
{
    for (int i = 0; i < count; ++i) {
        read_float_token(&array[i], false);
    }
}

void read_bool_token(bool* target, bool to_line_end)
{
    // One byte more than the maximum given to read_word, for the terminator.
    char word[33];
    read_word(word, 32);
    // The word is already in the buffer, so dropping the rest of the line does not affect the
    // value.
    if (to_line_end) {
        skip_to_line_end(nullptr);
    }

    static const char* const true_words[] = {"yes", "true", "ja", "Oui", "si", "ita vero", "HIja'", "HISlaH"};
    static const char* const false_words[] = {"no", "false", "nein", "Non", "minime", "ghobe'"};

    // Upper and lower case do not matter. An entry with a blank in it can match when the table
    // puts it in quotes, since the word reader splits unquoted text at blanks.
    const auto listed = [&word](const auto& words) {
        return std::any_of(
            std::begin(words), std::end(words), [&word](const char* w) { return stricmp_ascii(word, w) == 0; });
    };
    bool value = false;
    bool known = true;
    // The first digit alone decides: "10" is true, while "0" and "0.5" are false.
    if (readers_is_digit(word[0])) {
        value = word[0] != '0';
    } else if (listed(true_words)) {
        value = true;
    } else {
        known = listed(false_words);
    }
    // An empty word ends up here as well; the target is still written, with false.
    if (!known) {
        report_parse_problem(0, "Boolean '%s' type unknown; assuming 'no/false'", word);
    }
    *target = value;
    log_printf_category("Parse", "Stuffed bool: %s\n", value ? "true" : "false");
}

void read_bool_to_line_end(bool* target)
{
    read_bool_token(target, true);
}

// Writes the bit either way, so a "no" in a table also clears a bit set earlier; bits outside the
// mask keep their state.
void read_bool_bit(int* flags, int mask, bool to_line_end)
{
    bool value = false;
    read_bool_token(&value, to_line_end);
    if (value) {
        *flags |= mask;
    } else {
        *flags &= ~mask;
    }
}

// The three numbers may be separated by blanks or by commas, since the number reader takes a comma
// that follows a value.
void read_vector3(vec3d* target)
{
    read_float_token(&target->x, false);
    read_float_token(&target->y, false);
    read_float_token(&target->z, false);
}

// The nine numbers are expected in the order right, up, forward, with three for each vector;
// changing the calls would change the file format.
void read_matrix3(matrix* target)
{
    read_vector3(&target->rvec);
    read_vector3(&target->uvec);
    read_vector3(&target->fvec);
}

// Both parentheses are required, and a missing one throws. When the closing one is missing, the
// target has already been written and the position has moved.
void read_paren_vector3(vec3d* target)
{
    skip_blanks();
    if (*Mp != '(') {
        report_parse_problem(1, "Reading parenthesized vec3d.  Found [%c].  Expecting '('.\n", *Mp);
        throw parse::ParseException("Syntax error");
    }
    ++Mp;
    read_vector3(target);
    skip_blanks();
    if (*Mp != ')') {
        report_parse_problem(1, "Reading parenthesized vec3d.  Found [%c].  Expecting ')'.\n", *Mp);
        throw parse::ParseException("Syntax error");
    }
    ++Mp;
}

// ---- Strings ----

void copy_to_line_end(char* buffer, const char* more_terminators)
{
    Assertion((more_terminators == nullptr) || (std::strlen(more_terminators) < 125),
        "(more_terminators == NULL) || (strlen(more_terminators) < 125)");
    // A local pointer is used, so the parse position stays put; callers that want to move on do it
    // with skip_to_line_end and the same terminators.
    const char* p = Mp;
    std::size_t n = 0;
    // The test for the end of the text must come first: strchr also finds the terminator of its
    // own string, so '\0' would count as one of the extra terminators.
    while (*p != '\0' && *p != '\n' && (more_terminators == nullptr || std::strchr(more_terminators, *p) == nullptr)) {
        // Up to PARSE_BUF_SIZE characters are stored and the terminator follows, so the buffer
        // needs PARSE_BUF_SIZE + 1 bytes.
        if (n == static_cast<std::size_t>(PARSE_BUF_SIZE)) {
            const char* preview = next_line_preview();
            report_parse_problem(0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", preview, std::strlen(preview),
                PARSE_BUF_SIZE);
            break;
        }
        buffer[n++] = *p++;
    }
    buffer[n] = '\0';
}

// Stops at the same characters as the buffer form but has no length limit. The position does not
// move here either.
void copy_to_line_end(std::string& out, const char* more_terminators)
{
    Assertion((more_terminators == nullptr) || (std::strlen(more_terminators) < 125),
        "(more_terminators == NULL) || (strlen(more_terminators) < 125)");
    const char* p = Mp;
    while (*p != '\0' && *p != '\n' && (more_terminators == nullptr || std::strchr(more_terminators, *p) == nullptr)) {
        ++p;
    }
    out.assign(Mp, static_cast<std::size_t>(p - Mp));
}

namespace {

// Position of the marker from Mp on, or a throw when it is missing.
const char* readers_find_marker(const char* end_marker)
{
    // Letter case is ignored. Callers get a valid pointer or an exception, so none of them tests
    // for null.
    const char* found = find_substring_nocase(Mp, end_marker);
    if (found == nullptr) {
        log_printf_category("Error", "Error.  Looking for [%s], but never found it.\n", end_marker);
        throw parse::ParseException("End string not found");
    }
    return found;
}

} // namespace

// Copies the text before the marker without moving the position. Text that does not fit throws
// instead of being cut.
void copy_text_until(char* buffer, const char* end_marker, int capacity)
{
    Assertion(buffer && Mp && end_marker, "outstr && instr && endstr");
    const char* found = readers_find_marker(end_marker);
    const std::size_t text_len = static_cast<std::size_t>(found - Mp);
    const std::size_t marker_len = std::strlen(end_marker);
    // The marker counts towards the limit although it is not copied. With capacity 10 and a marker
    // of 4 characters, at most 5 characters of text are accepted, since 5 + 4 is below 10.
    if (capacity > 0 && text_len + marker_len < static_cast<std::size_t>(capacity)) {
        std::memcpy(buffer, Mp, text_len);
        buffer[text_len] = '\0';
        log_printf_category("Parse", "Here's the partial wad of text:\n%.30s\n", buffer);
        return;
    }
    log_printf_category("Error", "Error.  Too much text (%zu chars, %i allowed) before %s\n", text_len + marker_len,
        capacity, end_marker);
    throw parse::ParseException("Too much text found");
}

// The text is taken whole whatever its length, so a missing marker is the one failure that throws
// here.
void copy_text_until(std::string& out, const char* end_marker)
{
    Assertion(Mp && end_marker, "outstr && instr && endstr");
    const char* found = readers_find_marker(end_marker);
    out.assign(Mp, static_cast<std::size_t>(found - Mp));
    log_printf_category("Parse", "Here's the partial wad of text:\n%.30s\n", out.c_str());
}

// Leaves the position at the start of the marker, which the caller still has to consume.
void read_text_until(const char* end_marker, char* buffer, int capacity)
{
    skip_spaces_and_tabs();
    copy_text_until(buffer, end_marker, capacity);
    // Must come before the trimming: afterwards the buffer may be shorter than the text it came
    // from, and the position would stop short of the marker.
    Mp += std::strlen(buffer);
    trim_trailing_blanks(buffer);
}

// Works in three stages: the raw text goes into a work buffer and the position moves past it, then
// it is translated or copied into the caller's buffer, then a line value is trimmed again. len is
// the size of the buffer including the terminator.
void stuff_string(char* buffer, int kind, int len, const char* more_terminators)
{
    if (buffer == nullptr || len < 2) {
        // Checked in every build: there would be no room for even one character.
        report_assertion_failure("final_len > 0", LOCATION);
        return;
    }
    // Clears the whole buffer, so bytes after the text hold no remains of an earlier value.
    std::memset(buffer, 0, static_cast<std::size_t>(len));

    // The extra byte is needed because copy_to_line_end may store PARSE_BUF_SIZE characters before
    // its terminator.
    char work[PARSE_BUF_SIZE + 1];
    work[0] = '\0';
    if (readers_is_line_kind(kind)) {
        skip_spaces_and_tabs();
        copy_to_line_end(work, more_terminators);
        trim_trailing_blanks(work);
        skip_to_line_end(more_terminators);
    } else if (const char* marker = readers_kind_marker(kind)) {
        skip_blanks();
        copy_text_until(work, marker, PARSE_BUF_SIZE);
        // Moves by the untrimmed length so that the marker is next and require_token below can
        // consume it.
        Mp += std::strlen(work);
        // The other two marker kinds keep the blanks before their marker.
        if (kind == F_MULTITEXT) {
            trim_trailing_blanks(work);
        }
        require_token(marker);
    } else {
        report_error(LOCATION, "Unhandled string type %d in stuff_string!", kind);
    }

    if (kind == F_FILESPEC && work[0] == '\0') {
        report_parse_problem(0, "A file name was expected but no name was supplied! This is probably a mistake.");
    }

    const std::size_t max_len = static_cast<std::size_t>(len) - 1;
    // Raw kinds are cut to the buffer with a warning; the remaining kinds leave the length to
    // readers_translate_into.
    if (readers_is_raw_kind(kind)) {
        const std::size_t work_len = std::strlen(work);
        if (work_len > max_len) {
            report_parse_problem(0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", work, work_len, len - 1);
        }
        parse_copy_bounded(buffer, static_cast<std::size_t>(len), work, work_len);
    } else {
        readers_translate_into(work, buffer, max_len);
    }
    // A line's value ends in no blank: the line is trimmed before it is cut
    // to the buffer, and a cut may leave one.
    if (readers_is_line_kind(kind)) {
        trim_trailing_blanks(buffer);
    }
    log_printf_category("Parse", "Stuffed string = [%.30s]\n", buffer);
}

// Goes through the same steps as the buffer form but grows with the text, so nothing is cut and no
// second trim is made.
void stuff_string(std::string& out, int kind, const char* more_terminators)
{
    std::string work;
    if (readers_is_line_kind(kind)) {
        skip_spaces_and_tabs();
        copy_to_line_end(work, more_terminators);
        trim_trailing_blanks(work);
        skip_to_line_end(more_terminators);
    } else if (const char* marker = readers_kind_marker(kind)) {
        skip_blanks();
        copy_text_until(work, marker);
        // Uses the size before trimming, for the same reason as in the buffer form: the position
        // has to land on the marker.
        Mp += work.size();
        if (kind == F_MULTITEXT) {
            trim_trailing_blanks(work);
        }
        require_token(marker);
    } else {
        report_error(LOCATION, "Unhandled string type %d in stuff_string!", kind);
    }

    if (kind == F_FILESPEC && work.empty()) {
        report_parse_problem(1, "A file name was expected but no name was supplied!\n");
    }

    if (readers_is_raw_kind(kind)) {
        out = work;
    } else {
        readers_translate_string(work, out);
    }
    log_printf_category("Parse", "Stuffed string = [%.30s]\n", out.c_str());
}

// Blanks at the start of the line are not skipped here, unlike in the line kinds of stuff_string;
// those at its end are trimmed before translation.
void read_rest_of_line(std::string& out)
{
    std::string work;
    copy_to_line_end(work, nullptr);
    trim_trailing_blanks(work);
    skip_to_line_end(nullptr);
    // Steps over the newline too, so the next read begins on the following line. At the end of the
    // text there is none to pass.
    if (*Mp == '\n') {
        ++Mp;
    }
    readers_translate_string(work, out);
    log_printf_category("Parse", "Stuffed string = [%.30s]\n", out.c_str());
}

// The caller owns the result and releases it with free. Null means either that nothing but blanks
// was read or that memory ran out; in both cases the line has been consumed.
char* read_line_allocated(int kind, const char* more_terminators)
{
    std::string text;
    stuff_string(text, kind, more_terminators);
    trim_blanks(text);
    if (text.empty()) {
        return nullptr;
    }
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) {
        report_out_of_memory();
        return nullptr;
    }
    // The extra byte copies the terminator that c_str() provides.
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void replace_with_read_line(char** dest, int kind)
{
    if (dest == nullptr) {
        report_assertion_failure("dest != NULL", LOCATION);
        return;
    }
    char* text = read_line_allocated(kind, nullptr);
    // An empty line leaves the old string in place. Otherwise the old one is freed, so it must be
    // null or come from malloc.
    if (text != nullptr) {
        std::free(*dest);
        *dest = text;
    }
}

// max counts characters without the terminator, so the buffer needs max + 1 bytes, or NAME_LENGTH
// bytes when max is 0 or less.
void read_word(char* buffer, int max)
{
    readers_read_word(buffer, readers_word_max(max));
}

// Follows the same word rules as the buffer form, with no maximum and no length warning.
void read_word(std::string& out)
{
    skip_blanks();
    out.clear();
    readers_scan_word(Mp, [&](char ch) {
        out.push_back(ch);
        return true;
    });
    skip_word();
}

// Peeks at the word right at the position: blanks are not skipped and the position does not move.
void copy_word(char* buffer, int max)
{
    readers_copy_word(buffer, readers_word_max(max), Mp);
}

// Here max is the size of the buffer with its terminator, unlike in the word readers; a negative
// max means no limit. The result is the full length in the table, even when the copy was cut.
int read_quoted_string(char* buffer, int max)
{
    const readers_quoted q = readers_scan_quoted(Mp);
    std::size_t keep = q.length;
    // A text of exactly max characters is cut as well, since the terminator needs a byte. With max
    // 5, "abcdef" is stored as abcd and the result is 6.
    if (max >= 0 && q.length >= static_cast<std::size_t>(max)) {
        report_parse_problem(0, "String too long.  Length = %zu.  Max is %i.\n", q.length, max);
        keep = max > 0 ? static_cast<std::size_t>(max) - 1 : 0;
    }
    // With max 0 the buffer is not touched, but the position still moves past the quoted text.
    if (max != 0) {
        std::memcpy(buffer, q.text, keep);
        buffer[keep] = '\0';
    }
    Mp = q.resume;
    return static_cast<int>(q.length);
}

// Expects the position at the opening quote; blanks before it are not skipped.
void read_quoted_string(std::string& out)
{
    const readers_quoted q = readers_scan_quoted(Mp);
    out.assign(q.text, q.length);
    Mp = q.resume;
}

// Copies what lies between two markers, nested pairs included, into a block that the caller
// releases with free. The outer markers are consumed but not copied.
char* read_block_between(const char* start_marker, const char* end_marker, int extra)
{
    Assertion(start_marker != nullptr && end_marker != nullptr, "startstr != NULL && endstr != NULL");
    // With equal markers the start test in the loop would match each time, so the depth could not
    // come back down.
    Assertion(stricmp_ascii(start_marker, end_marker), "stricmp(startstr, endstr)");

    require_token(start_marker);
    skip_blanks();

    // Taken before the search so that the error can name where the block opens, rather than where
    // the text ran out.
    const int start_line = current_line_number();
    const char* pos = Mp;
    // Starts at 1 for the marker just consumed. For "( a ( b ) c )" the depth goes 1, 2, 1, 0, and
    // the loop stops with pos on the last ")".
    int depth = 1;
    for (; *pos != '\0'; ++pos) {
        if (parse_token_at(pos, start_marker)) {
            ++depth;
        } else if (parse_token_at(pos, end_marker)) {
            --depth;
        }
        if (depth <= 0) {
            break;
        }
    }
    if (depth > 0) {
        report_error(LOCATION, "Unclosed pair of \"%s\" and \"%s\" on line %d in file", start_marker, end_marker,
            start_line);
        throw parse::ParseException("End string not found");
    }

    const std::size_t block_len = static_cast<std::size_t>(pos - Mp);
    // extra reserves room for the caller to append text after the block; those bytes are not
    // initialised, and a negative value counts as 0.
    auto* block = static_cast<char*>(std::malloc(block_len + static_cast<std::size_t>(std::max(extra, 0)) + 1));
    if (block == nullptr) {
        report_out_of_memory();
        return nullptr;
    }
    std::memcpy(block, Mp, block_len);
    block[block_len] = '\0';
    // Moves onto the matching end marker, which the next call consumes.
    Mp += block_len;
    require_token(end_marker);
    return block;
}

// False when the name is unknown or no lookup service is installed. With a lookup but no type
// service, a name that is found is accepted as a string variable.
bool string_variable_named(const char* name)
{
    const int index =
        Parse_services.get_index_sexp_variable_name != nullptr ? Parse_services.get_index_sexp_variable_name(name) : -1;
    return index >= 0 && (Parse_services.sexp_variable_type == nullptr ||
                             (Parse_services.sexp_variable_type(index) & SEXP_VARIABLE_STRING) != 0);
}

// Call it right after stepping over the "@". It does not skip blanks or move the position, so "@
// name" counts as a missing name.
bool parse_variable_name_missing()
{
    bool empty = true;
    // One character is enough to decide, so the walk stops at the first. Quotes are not passed on,
    // and a pair with nothing inside is therefore empty too.
    readers_scan_word(Mp, [&](char) {
        empty = false;
        return false;
    });
    if (empty) {
        report_parse_problem(0, "The variable name after \"@\" is empty; the entry is skipped.");
    }
    return empty;
}

// Returns 0 for a quoted string, 1 for anything that began with "@" and -1 for an error. A result
// of 1 does not mean that the variable exists; the buffer then holds its name, which callers have
// to check.
int get_string_or_variable(char* buffer, std::size_t buffer_size)
{
    if (buffer == nullptr || buffer_size == 0) {
        report_assertion_failure("buffer != NULL", LOCATION);
        return -1;
    }
    skip_blanks();
    if (*Mp == '@') {
        ++Mp;
        if (parse_variable_name_missing()) {
            // The empty name is what tells the caller that nothing usable followed the "@".
            buffer[0] = '\0';
            return 1;
        }
        // The name is at most 31 characters and never more than the buffer holds.
        readers_read_word(buffer, static_cast<int>(std::min<std::size_t>(NAME_LENGTH, buffer_size) - 1));
        const int index = Parse_services.get_index_sexp_variable_name != nullptr
                              ? Parse_services.get_index_sexp_variable_name(buffer)
                              : -1;
        // The name comes from the file: a missing or a number variable is bad
        // data, reported here; the callers skip the entry.
        if (index < 0) {
            report_warning(LOCATION, "Didn't find variable name \"%s\"", buffer);
        } else if (!string_variable_named(buffer)) {
            report_warning(LOCATION, "Variable \"%s\" is no string variable", buffer);
        }
        return 1;
    }

    // Has to be remembered now, because the position moves past the text before the result is
    // decided.
    const bool quoted = *Mp == '"';
    // Without an opening quote the copy starts one character on all the same.
    const readers_quoted q = readers_scan_quoted(Mp);
    // A string longer than the buffer is cut to buffer_size - 1 characters, while the position
    // still moves past all of it.
    parse_copy_bounded(buffer, buffer_size, q.text, q.length);
    Mp = q.resume;
    if (quoted) {
        return 0;
    }
    // The copy was made first so that the message can show the text that was found.
    report_error(LOCATION,
        "Invalid entry \"%s\"  found in get_string_or_variable. Must be a quoted string or a string variable name.",
        buffer);
    return -1;
}

// ---- Lookups ----

int find_in_string_list(const char* name, const char* const* list, int count, const char* description, bool report)
{
    // The first match wins when names are repeated, and case is ignored. With a count of 0 the
    // list is not read, so it may then be null.
    for (int i = 0; i < count; ++i) {
        Assertion(list[i][0] != '\0', "strlen(strlist[i]) != 0");
        if (stricmp_ascii(list[i], name) == 0) {
            return i;
        }
    }
    if (report) {
        report_warning(LOCATION, "Unable to find [%s] in %s list.\n", name, description ? description : "");
    }
    return -1;
}

// Stores the index in list, or -1. For "$class:" a name not in the list gets a second try through
// the ship class services.
void read_class_name(const char* token, int* result, const char* const* list, int count, const char* description)
{
    char name[PARSE_NAME_BUF_SIZE];
    // Also decides about the warning: for "$class:" a first miss is not final, so neither search
    // reports it.
    const bool checking_ship_classes = stricmp_ascii(token, "$class:") == 0;
    require_token(token);
    stuff_string(name, F_NAME, sizeof(name));
    *result = find_in_string_list(name, list, count, description, !checking_ship_classes);
    if (checking_ship_classes && *result < 0) {
        // Turns the name into a class index and that index back into the name the services hold,
        // then searches the list for that. If any step finds nothing, the result is -1.
        const int ship_class =
            Parse_services.ship_info_lookup != nullptr ? Parse_services.ship_info_lookup(name) : -1;
        const char* class_name = ship_class >= 0 && Parse_services.ship_class_name != nullptr
                                     ? Parse_services.ship_class_name(ship_class)
                                     : nullptr;
        *result = class_name != nullptr ? find_in_string_list(class_name, list, count, nullptr, false) : -1;
    }
}

namespace {

// Returns -1 for an unknown name, and also when no service provides the names.
int readers_ai_class_index(const char* name, bool report)
{
    int count = 0;
    const char* const* names =
        Parse_services.ai_class_names != nullptr ? Parse_services.ai_class_names(&count) : nullptr;
    // The service may have set count without giving a list; zero keeps the search from reading
    // through a null pointer.
    if (names == nullptr) {
        count = 0;
    }
    return find_in_string_list(name, names, count, "AI class names", report);
}

} // namespace

// An unknown name gives -1 without a warning, so reporting it is up to the caller.
int read_ai_class_name()
{
    char name[PARSE_NAME_BUF_SIZE];
    stuff_string(name, F_NAME, sizeof(name));
    return readers_ai_class_index(name, false);
}

void read_optional_ai_class(int* result)
{
    // Without the tag the result keeps the caller's value, which serves as the default. With the
    // tag, an unknown name is warned about and overwrites it with -1.
    if (accept_token("$AI Class:")) {
        char name[PARSE_NAME_BUF_SIZE];
        stuff_string(name, F_NAME, sizeof(name));
        *result = readers_ai_class_index(name, true);
    }
}

// Gives the index of an existing cargo or adds a new one. The result remains -1 when the table is
// full.
void read_cargo_name(int* result)
{
    *result = -1;
    require_token("$Cargo 1:");
    char name[PARSE_NAME_BUF_SIZE];
    stuff_string(name, F_NAME, sizeof(name));
    // Names are kept in fields of NAME_LENGTH bytes: look up what would be kept.
    name[NAME_LENGTH - 1] = '\0';

    // The lookup uses the shortened name, so two long names that agree in their first NAME_LENGTH
    // - 1 characters share one entry.
    if (Cargo_name_count > 0) {
        *result = find_in_string_list(name, Cargo_names, Cargo_name_count, "cargo", false);
    }
    if (*result != -1) {
        return;
    }
    if (Cargo_name_count >= MAX_CARGO) {
        // The table is a fixed array; the names come from the file.
        report_warning(LOCATION, "The mission names more than %d cargos; \"%s\" is not kept", MAX_CARGO, name);
        return;
    }
    // A slot without a name pointer is given its own row of the static buffer; a pointer that is
    // already set is reused and its text overwritten.
    if (Cargo_names[Cargo_name_count] == nullptr) {
        Cargo_names[Cargo_name_count] = Cargo_names_buf[Cargo_name_count];
    }
    // The slot is filled before the count goes up, and the old count is the new entry's index.
    parse_copy_bounded(Cargo_names[Cargo_name_count], NAME_LENGTH, name, std::strlen(name));
    *result = Cargo_name_count++;
}

// Stores the number, or the value of the variable named after "@". The return value is the
// variable's index, or -1 for a plain number, so -1 alone is no sign of failure.
int read_count_or_variable(int* target)
{
    // The character at the position is tested as it is; a caller must already have skipped blanks
    // for an "@" to be seen.
    if (*Mp != '@') {
        read_int_token(target, false);
        return -1;
    }
    ++Mp;
    if (parse_variable_name_missing()) {
        *target = -1;
        return -1;
    }
    char name[PARSE_NAME_BUF_SIZE];
    stuff_string(name, F_NAME, sizeof(name));
    int value = -1;
    const int index =
        Parse_services.get_index_sexp_variable_name != nullptr ? Parse_services.get_index_sexp_variable_name(name) : -1;
    // The index comes from a service, so it is checked against both ends of the variable range
    // before the type and text are asked for.
    if (index > -1 && index < MAX_SEXP_VARIABLES) {
        const int type = Parse_services.sexp_variable_type != nullptr ? Parse_services.sexp_variable_type(index) : 0;
        if (type & SEXP_VARIABLE_NUMBER) {
            const char* text =
                Parse_services.sexp_variable_text != nullptr ? Parse_services.sexp_variable_text(index) : nullptr;
            // A number variable without text, or with text that has no digits, counts as 0; -1 is
            // left for names and types that are not accepted.
            value = 0;
            if (text != nullptr) {
                const char* p = text;
                // readers_scan_int does not skip blanks itself, so "  12" would otherwise give 0.
                while (*p == ' ' || *p == '\t') {
                    ++p;
                }
                readers_scan_int(p, &value);
            }
        } else {
            report_error(LOCATION, "Invalid variable type \"%s\" found in mission. Variable must be a number variable!",
                name);
        }
    } else {
        report_error(LOCATION, "Invalid variable name \"%s\" found.", name);
    }
    *target = value;
    return index;
}

// Fills two neighbouring slots and returns the position after them, so calls can be chained. A
// plain 3 read at position 4 stores 3 in slot 4 and -1 in slot 5, and returns 6.
int read_count_pair(int* array, int position)
{
    int value = -1;
    const int index = read_count_or_variable(&value);
    // Negative counts become 0, and so does the -1 that stands for a failed read.
    if (value < 0) {
        value = 0;
    }
    array[position] = value;
    array[position + 1] = index;
    return position + 2;
}
