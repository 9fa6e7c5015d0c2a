/*
 * Cuts arguments off the command line at the shared cursor Cp and turns them into typed values.
 * The number and bool readers work in two steps: dc_take_word copies a word and moves the cursor
 * past it, then a state machine or word list checks the copy without touching the cursor. A
 * malformed number is therefore already consumed when errParse is thrown. The text readers copy
 * straight from the line, and the console_maybe_ readers test whether an argument is left before
 * they call the throwing reader.
 */
#include "debugconsole/consoleparse.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

const char* Cp = nullptr;
bool Dc_debug_on = false;

namespace {

// The shared word step never takes more than this many characters.
constexpr std::size_t DC_MAX_WORD = 255;

// A newline is not a blank here, so skipping blanks stops at the end of the line and cannot run on
// into the next one.
bool dc_is_blank(char c)
{
    return c == ' ' || c == '\t';
}

bool dc_is_word_end(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || c == '\n';
}

void dc_skip_blanks()
{
    while (dc_is_blank(*Cp)) {
        ++Cp;
    }
}

bool dc_at_line_end()
{
    return *Cp == '\0' || *Cp == '\n';
}

// Moves the cursor to the next argument; false when the line has none left.
bool dc_argument_follows()
{
    Assert(Cp);
    dc_skip_blanks();
    return !dc_at_line_end();
}

// Once this returns, the cursor is on a character that is neither a blank nor a line end, so the
// reader that follows gets at least one character.
void dc_require_argument()
{
    if (!dc_argument_follows()) {
        throw errParse("Nothing!", DCT_STRING);
    }
}

// The next word (at most DC_MAX_WORD characters), consumed.
QRT_string dc_take_word()
{
    Assert(Cp);
    dc_skip_blanks();
    QRT_string word;
    // A longer word is cut: of 300 characters the first 255 are returned and the next read begins
    // at the 256th. At the line end the result is empty, which the parsers refuse.
    while (!dc_is_word_end(*Cp) && word.size() < DC_MAX_WORD) {
        word += *Cp++;
    }
    return word;
}

// Indexed by long_state for the debug log, so the names must keep the order of the enumerators
// below.
const char* const Long_state_names[] = {"si_start",   "si_sign",          "si_prefix",      "si_numeral",
                                        "si_numeral_bin", "si_numeral_octal", "si_numeral_hex"};

// States of dc_parse_integer. si_prefix follows a leading 0, whose meaning depends on the next
// character; the four numeral states share one branch and differ only in the base then in force.
enum long_state : int {
    si_start,
    si_sign,
    si_prefix,
    si_numeral,
    si_numeral_bin,
    si_numeral_octal,
    si_numeral_hex,
};

bool dc_is_digit_of(char c, int base)
{
    switch (base) {
    case 2:
        return c == '0' || c == '1';
    case 8:
        return c >= '0' && c <= '7';
    case 16:
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    default:
        return c >= '0' && c <= '9';
    }
}

// The first character of a number word past its leading blanks; an empty
// word is refused with error_type.
const char* dc_number_start(const char* word, const char* reader, int error_type)
{
    const char* p = word;
    while (*p == ' ' || *p == '\t' || *p == '\n') {
        ++p;
    }
    if (*p == '\0') {
        if (Dc_debug_on) {
            log_printf("<debug> [%s] no argument found\n", reader);
        }
        throw errParse("", error_type);
    }
    return p;
}

// The integer grammar; signs are refused when allow_sign is false. Errors
// carry error_type as the expected kind.
long dc_parse_integer(const char* word, bool allow_sign, int error_type)
{
    const char* p = dc_number_start(word, "parse_long", error_type);

    // Holds only a minus sign and the digits; a plus sign and the base prefix are left out, as
    // strtol gets the base separately. "-0x1F" ends as "-1F" with base 16, giving -31.
    QRT_string buffer;
    int base = 10;
    long_state state = si_start;
    bool done = false;
    while (!done) {
        const char c = *p;
        const bool end = dc_is_word_end(c);
        bool ok = true;
        switch (state) {
        case si_start:
            if (allow_sign && (c == '-' || c == '+')) {
                if (c == '-') {
                    buffer += c;
                }
                state = si_sign;
                break;
            }
            // Otherwise the word starts as it would after a sign.
            [[fallthrough]];
        case si_sign:
            if (c == '0') {
                state = si_prefix;
            } else if (c >= '1' && c <= '9') {
                buffer += c;
                state = si_numeral;
            } else {
                ok = false;
            }
            break;
        case si_prefix:
            if (c == 'b' || c == 'B') {
                base = 2;
                state = si_numeral_bin;
            } else if (c == 'o' || c == 'O') {
                base = 8;
                state = si_numeral_octal;
            } else if (c == 'x' || c == 'X') {
                base = 16;
                state = si_numeral_hex;
            } else if (c >= '0' && c <= '9') {
                // A leading zero before decimal digits does not mean octal: "010" is 10.
                buffer += c;
                state = si_numeral;
            } else if (end) {
                // The word was a lone zero, perhaps signed. For "-0" the buffer holds just the
                // minus sign, which strtol could not convert, so it is replaced.
                buffer.assign(1, '0');
                done = true;
            } else {
                ok = false;
            }
            break;
        case si_numeral:
        case si_numeral_bin:
        case si_numeral_octal:
        case si_numeral_hex:
            if (end) {
                done = true;
            } else if (dc_is_digit_of(c, base)) {
                buffer += c;
            } else {
                ok = false;
            }
            break;
        }

        if (!ok) {
            if (Dc_debug_on) {
                log_printf("<debug> [parse_long] Invalid character '%c' found in %s\n", c != '\0' ? c : ' ',
                           Long_state_names[state]);
            }
            throw errParse(word, error_type);
        }
        if (!done) {
            ++p;
        }
    }

    char* used_end = nullptr;
    errno = 0;
    const long value = std::strtol(buffer.c_str(), &used_end, base);
    // strtol stops at the first character it cannot use, so ending short of the buffer's end means
    // a failed conversion. An out-of-range number passes this test, because strtol consumes its
    // digits and returns the limit of long.
    if (used_end != buffer.c_str() + buffer.size()) {
        log_printf("Error: Could not convert all of the buffer '%s'.\n", buffer.c_str());
        if (Dc_debug_on) {
            log_printf("<debug> Buffer value: %s\n", buffer.c_str());
            log_printf("<debug> Return value: %ld", value);
        }
        throw errParse(word, error_type);
    }
    return value;
}

// States of parse_double. A word may end only in sf_whole, sf_faction or sf_exponent, so "5", ".5"
// and "1e3" pass while "5.", "-" and "1e" are refused.
enum double_state : int {
    sf_start,
    sf_sign,
    sf_whole,
    sf_decimal,
    sf_faction,
    sf_expprefix,
    sf_expsign,
    sf_exponent,
};

const char* const Double_state_names[] = {"sf_start",   "sf_sign",      "sf_whole",   "sf_decimal",
                                          "sf_faction", "sf_expprefix", "sf_expsign", "sf_exponent"};

bool dc_is_decimal_digit(char c)
{
    return c >= '0' && c <= '9';
}

const char* const Dc_true_words[] = {"yes", "true", "ja", "Oui", "si", "HIja", "HISLaH", "1"};
const char* const Dc_false_words[] = {"no", "false", "nein", "Non", "ghobe'", "0"};

// Words are compared exactly, case included: "Oui" is true but "oui" is refused. An empty word
// matches neither list, so a missing argument ends as an error of the bool kind.
bool dc_word_to_bool(const QRT_string& word)
{
    for (const char* t : Dc_true_words) {
        if (word == t) {
            return true;
        }
    }
    for (const char* f : Dc_false_words) {
        if (word == f) {
            return false;
        }
    }
    throw errParse(word.c_str(), DCT_BOOL);
}

} // namespace

long parse_long(const char* word)
{
    return dc_parse_integer(word, true, DCT_INT);
}

// Checks the word against the grammar before strtod sees it, so other forms that strtod takes,
// such as "inf", "nan" or hexadecimal floats, are refused. "1.5e-3" passes through sf_whole,
// sf_decimal, sf_faction, sf_expprefix, sf_expsign and sf_exponent and gives 0.0015.
double parse_double(const char* word)
{
    const char* p = dc_number_start(word, "parse_double", DCT_FLOAT);

    QRT_string buffer;
    double_state state = sf_start;
    for (;; ++p) {
        const char c = *p;
        const bool end = dc_is_word_end(c);
        double_state next = state;
        bool ok = true;
        switch (state) {
        case sf_start:
            if (c == '-' || c == '+') {
                next = sf_sign;
                break;
            }
            [[fallthrough]];
        case sf_sign:
            if (dc_is_decimal_digit(c)) {
                next = sf_whole;
            } else if (c == '.') {
                next = sf_decimal;
            } else {
                ok = false;
            }
            break;
        case sf_whole:
            if (dc_is_decimal_digit(c) || end) {
                next = sf_whole;
            } else if (c == '.') {
                next = sf_decimal;
            } else if (c == 'e' || c == 'E') {
                next = sf_expprefix;
            } else {
                ok = false;
            }
            break;
        case sf_decimal:
            // A point must be followed by digits.
            if (dc_is_decimal_digit(c)) {
                next = sf_faction;
            } else {
                ok = false;
            }
            break;
        case sf_faction:
            if (dc_is_decimal_digit(c) || end) {
                next = sf_faction;
            } else if (c == 'e' || c == 'E') {
                next = sf_expprefix;
            } else {
                ok = false;
            }
            break;
        case sf_expprefix:
            if (c == '-' || c == '+') {
                next = sf_expsign;
                break;
            }
            [[fallthrough]];
        case sf_expsign:
            if (dc_is_decimal_digit(c)) {
                next = sf_exponent;
            } else {
                ok = false;
            }
            break;
        case sf_exponent:
            if (dc_is_decimal_digit(c) || end) {
                next = sf_exponent;
            } else {
                ok = false;
            }
            break;
        }

        if (!ok) {
            if (Dc_debug_on) {
                log_printf("<debug> [parse_double] Invalid character '%c' found in %s\n", c != '\0' ? c : ' ',
                           Double_state_names[state]);
            }
            throw errParse(word, DCT_FLOAT);
        }
        if (end) {
            break;
        }
        buffer += c;
        state = next;
    }

    return std::strtod(buffer.c_str(), nullptr);
}

// Takes a word of any length, unlike the number readers, which stop at DC_MAX_WORD.
QRT_string console_read_string()
{
    dc_require_argument();
    QRT_string word;
    while (!dc_is_word_end(*Cp)) {
        word += *Cp++;
    }
    return word;
}

QRT_string console_read_line()
{
    dc_require_argument();
    QRT_string line;
    while (*Cp != '\0' && *Cp != '\n') {
        line += *Cp++;
    }
    return line;
}

void console_read_word_buffer(char (&buffer)[DC_WORD_BUFFER_SIZE])
{
    dc_require_argument();
    std::size_t length = 0;
    // The word is measured before anything is copied, so one that is too long leaves the buffer
    // unwritten and the cursor at its start. With a size of 32, 31 characters fit beside the
    // terminator.
    while (!dc_is_word_end(Cp[length])) {
        ++length;
    }
    if (length >= DC_WORD_BUFFER_SIZE) {
        throw errParse("", DCT_STRING);
    }
    std::memcpy(buffer, Cp, length);
    buffer[length] = '\0';
    Cp += length;
}

int console_read_int()
{
    const QRT_string word = dc_take_word();
    const long value = parse_long(word.c_str());
    // strtol saturates at the long range, which is wider than int here; the
    // int limits themselves cannot be told apart from saturation.
    if (value >= INT_MAX || value <= INT_MIN) {
        // The largest value that can be read is thus 2147483646 and the smallest -2147483647.
        throw errParse(word.c_str(), DCT_INT);
    }
    return static_cast<int>(value);
}

float console_read_float()
{
    const QRT_string word = dc_take_word();
    const double value = parse_double(word.c_str());
    const double magnitude = std::fabs(value);
    // Tested as double, before the cast, because converting a double beyond the range of float is
    // undefined. 1e39 and the infinity strtod gives on overflow are refused, as is 1e-40; zero is
    // exempt from the lower bound.
    if (magnitude >= 3.4028234663852886e38 || (value != 0.0 && magnitude <= 1.1754943508222875e-38)) {
        throw errParse(word.c_str(), DCT_FLOAT);
    }
    return static_cast<float>(value);
}

ubyte console_read_ubyte()
{
    const QRT_string word = dc_take_word();
    // No sign is accepted, so the value cannot be negative and one upper test is enough; a number
    // too large for long saturates and fails it too. "0xFF" gives 255, "+5" is refused.
    const long value = dc_parse_integer(word.c_str(), false, DCT_UBYTE);
    if (value > 255) {
        throw errParse(word.c_str(), DCT_UBYTE);
    }
    return static_cast<ubyte>(value);
}

bool console_read_bool()
{
    return dc_word_to_bool(dc_take_word());
}

bool console_maybe_read_string(QRT_string& out)
{
    if (!dc_argument_follows()) {
        out.clear();
        return false;
    }
    out = console_read_string();
    return true;
}

// Only a missing argument gives false. A word that is there but malformed still throws from
// console_read_int, and out then keeps its old value.
bool console_maybe_read_int(int& out)
{
    if (!dc_argument_follows()) {
        out = 0;
        return false;
    }
    out = console_read_int();
    return true;
}

bool console_maybe_read_bool(bool& out)
{
    if (!dc_argument_follows()) {
        out = false;
        return false;
    }
    out = console_read_bool();
    return true;
}

bool console_maybe_read_bool_into_int(int& out)
{
    bool value = false;
    const bool read = console_maybe_read_bool(value);
    out = value ? 1 : 0;
    return read;
}

bool console_accept_token(const char* word)
{
    Assert(Cp);
    dc_skip_blanks();
    const std::size_t length = std::strlen(word);
    // Only the beginning of the text is compared: "on" is also accepted at "once", leaving "ce" at
    // the cursor. On a mismatch just the blanks are consumed, so another token can be tried at the
    // same word.
    if (std::strncmp(Cp, word, length) != 0) {
        return false;
    }
    Cp += length;
    if (Dc_debug_on) {
        log_printf("<debug> Found optional string [%s]\n", word);
    }
    return true;
}

// The first token wins when both match, so if one begins with the other, the longer must be passed
// first to be matched at all.
bool console_accept_either_token(const char* first, const char* second)
{
    return console_accept_token(first) || console_accept_token(second);
}
