// Operators that change and read mission variables and build texts. In a
// network game only the host changes a variable; clients receive the value.
#include "sexp/sexp_operators_local.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_local.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "mission/missionmessage.h"
#include "network/multi.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Variable texts hold at most this many characters.
constexpr int MAX_VARIABLE_TEXT = TOKEN_LENGTH - 1;

// The variable the node refers to. A name that is no variable (possible
// through a supplied argument) is warned about and gives -1.
int variable_of(int node, const char* op)
{
    // A negative node is accepted and ends in the warning with an empty name, so callers may pass
    // the result of CDR without checking it.
    const int index = node >= 0 ? node_variable_index(node) : -1;
    if (index < 0) {
        report_warning(LOCATION, "%s: '%s' is not a mission variable; nothing was stored.", op,
                       node >= 0 ? CTEXT(node) : "");
    }
    return index;
}

// The string variable the node refers to, -1 (after a warning) for another.
int string_variable_of(int node, const char* op)
{
    // A missing variable has already been warned about by variable_of, so only the wrong kind is
    // reported here. Callers see -1 for both and simply stop.
    const int index = variable_of(node, op);
    if (index >= 0 && !(Sexp_variables[index].type & SEXP_VARIABLE_STRING)) {
        report_warning(LOCATION, "Cannot assign a string to a non-string variable %s!",
                       Sexp_variables[index].variable_name);
        return -1;
    }
    return index;
}

} // namespace

// The variable's own kind decides how the value argument is read: a number variable evaluates it
// and stores the result as decimal text, a string variable takes the argument's text as it stands.
// Values of both kinds end up as text.
int sexp_modify_variable(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const int index = variable_of(node, "modify-variable");
    if (index < 0) {
        return SEXP_TRUE;
    }
    const int value_node = CDR(node);
    const int type = Sexp_variables[index].type;
    if (type & SEXP_VARIABLE_NUMBER) {
        const std::string value = std::to_string(eval_sexp(value_node));
        sexp_variable_set_value(index, value.c_str());
    } else if (type & SEXP_VARIABLE_STRING) {
        sexp_variable_set_value(index, CTEXT(value_node));
    } else {
        report_error(LOCATION, "Invalid variable type.\n");
    }
    return SEXP_TRUE;
}

// Accepts string variables only. When the text argument is missing, the variable keeps its value.
int sexp_modify_variable_xstr(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const int index = variable_of(node, "modify-variable-xstr");
    if (index < 0) {
        return SEXP_TRUE;
    }
    if (!(Sexp_variables[index].type & SEXP_VARIABLE_STRING)) {
        report_warning(LOCATION, "Variable for modify-variable-xstr has to be a string variable!");
        return SEXP_TRUE;
    }
    // The text as the file holds it: the translation is looked up at load.
    const int text_node = CDR(node);
    if (!sexp_argument_missing(text_node)) {
        sexp_variable_set_value(index, Sexp_nodes[text_node].text);
    }
    return SEXP_TRUE;
}

// The number comes first and the destination variable second. A value that is not a number is
// stored as the text "NaN" instead of being skipped, so the variable changes in that case too.
int sexp_int_to_string(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int number = sexp_eval_number(node, is_nan, is_nan_forever);
    const int index = string_variable_of(CDR(node), "int-to-string");
    if (index < 0) {
        return SEXP_TRUE;
    }
    const std::string value = is_nan || is_nan_forever ? std::string("NaN") : std::to_string(number);
    sexp_variable_set_value(index, value.c_str());
    return SEXP_TRUE;
}

// Arguments are the two texts and then the destination, which is resolved first so that a bad
// destination ends the call before any text is built.
int sexp_string_concatenate(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const int second = CDR(node);
    const int index = string_variable_of(CDR(second), "string-concatenate");
    if (index < 0) {
        return SEXP_TRUE;
    }
    // The joined text is a separate string, so the destination variable may also supply one of the
    // parts.
    std::string result = std::string(CTEXT(node)) + CTEXT(second);
    // The limit is compared with the size in bytes, which is more than the number of characters
    // when the text holds multi-byte ones.
    if (result.size() > MAX_VARIABLE_TEXT) {
        report_warning(
            LOCATION,
            "Concatenated string '%s' has %zu characters, but the maximum is %d.  The string will be truncated.",
            result.c_str(), result.size(), MAX_VARIABLE_TEXT);
        result.resize(MAX_VARIABLE_TEXT);
    }
    sexp_variable_set_value(index, result.c_str());
    return SEXP_TRUE;
}

// Returns a number variable's value by its slot. Unlike the operators that store something, it has
// no client check and runs on every machine.
int sexp_get_variable_by_index(int node)
{
    if (node < 0) {
        return SEXP_FALSE;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int index = sexp_eval_number(node, is_nan, is_nan_forever);
    // The two markers are passed on separately, so the caller can still tell a value that is not a
    // number now from one that never will be.
    if (is_nan) {
        return SEXP_NAN;
    }
    if (is_nan_forever) {
        return SEXP_NAN_FOREVER;
    }
    if (index < 0 || index >= MAX_SEXP_VARIABLES) {
        report_warning(LOCATION, "get-variable-by-index: sexp variable index %d out of range!  min is 0; max is %d",
                       index, MAX_SEXP_VARIABLES - 1);
        return SEXP_FALSE;
    }
    const sexp_variable& variable = Sexp_variables[index];
    // Both cases are only logged, and the read goes on with whatever the slot holds. Not in use is
    // tested first, so at most one of the two lines appears.
    if (variable.type & SEXP_VARIABLE_NOT_USED) {
        log_printf_category("SEXP", "warning: retrieving a value from a sexp variable which is not in use!\n");
    } else if (!(variable.type & SEXP_VARIABLE_SET)) {
        log_printf_category("SEXP", "warning: retrieving a value from a sexp variable which is not set!\n");
    }
    // An operator result is an int, so a string variable gives the permanent not-a-number marker,
    // even when its text consists of digits.
    if (variable.type & SEXP_VARIABLE_STRING) {
        log_printf_category(
            "SEXP",
            "warning: variable %d is a string but it is not possible to return a string value through a sexp!\n",
            index);
        return SEXP_NAN_FOREVER;
    }
    // Reads the leading number of the stored text: "42" gives 42, and text that doesn't start with
    // a number gives 0.
    return std::atoi(variable.text);
}

// Counts characters through the same function as the substring operators, so lengths and the
// positions they take agree.
int sexp_string_get_length(int node)
{
    const char* text = CTEXT(node);
    return static_cast<int>(unicode::count_codepoints(text, text + std::strlen(text)));
}

// Shows a text as a warning. The first argument is stepped over unread; the second is either the
// name of a mission message, whose body is then shown, or the text itself.
int sexp_debug(int node)
{
    const int message_node = node >= 0 ? CDR(node) : -1;
    if (message_node < 0) {
        return SEXP_TRUE;
    }
    std::string text = CTEXT(message_node);
    // Bounded by the count and by the container's size, so the index stays valid if the two
    // differ. The first matching name wins.
    for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, text.c_str()) == 0) {
            text = Messages[static_cast<std::size_t>(i)].message;
            break;
        }
    }
    // Done after the message lookup, so variable names inside a message body are replaced as well
    // as those in a literal text.
    replace_variable_names_with_values(text);
    report_warning(LOCATION, "%s", text.c_str());
    return SEXP_TRUE;
}

// ---- Index operators ----

namespace {

// Reads a slot index for op: false (after a warning for one out of range)
// when the operator is to end.
bool read_slot_index(int node, const char* op, int& index)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    // The output is written before the checks, so index may hold an unusable value when the result
    // is false; use it only after true. A value that is not a number ends the operator without a
    // warning.
    index = sexp_eval_number(node, is_nan, is_nan_forever);
    if (is_nan || is_nan_forever) {
        return false;
    }
    if (index < 0 || index >= MAX_SEXP_VARIABLES) {
        report_warning(LOCATION, "%s: sexp variable index %d out of range!  min is 0; max is %d", op, index,
                       MAX_SEXP_VARIABLES - 1);
        return false;
    }
    return true;
}

// Purely informative: callers go on with the copy whatever is logged here.
void log_source_state(int index)
{
    const sexp_variable& variable = Sexp_variables[index];
    if (variable.type & SEXP_VARIABLE_NOT_USED) {
        log_printf_category("SEXP", "warning: retrieving a value from a sexp variable which is not in use!\n");
    } else if (!(variable.type & SEXP_VARIABLE_SET)) {
        log_printf_category("SEXP", "warning: retrieving a value from a sexp variable which is not set!\n");
    }
}

// Copies the source slot's value into the destination when both are of the
// same kind; warns for op otherwise.
void copy_variable(int source, int destination, const char* op)
{
    const sexp_variable& from = Sexp_variables[source];
    const sexp_variable& to = Sexp_variables[destination];
    // Tests the source's kind against the destination's, so number to number and string to string
    // pass, while number to string is refused and leaves the destination unchanged.
    if (((from.type & SEXP_VARIABLE_NUMBER) && !(to.type & SEXP_VARIABLE_NUMBER)) ||
        ((from.type & SEXP_VARIABLE_STRING) && !(to.type & SEXP_VARIABLE_STRING))) {
        report_warning(LOCATION, "%s: cannot copy variables of different types!  source = '%s', destination = '%s'",
                       op, from.variable_name, to.variable_name);
        return;
    }
    // from refers into the table that the call below writes to. The local copy keeps the text
    // intact even when source and destination are the same slot.
    const std::string text = from.text;
    sexp_variable_set_value(destination, text.c_str());
}

} // namespace

// Stores a value in a slot chosen by number, setting the slot up first if it has not been set.
// From then on the slot's kind, not the look of the value, decides how the argument is read.
int sexp_set_variable_by_index(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    int index = -1;
    if (!read_slot_index(node, "set-variable-by-index", index)) {
        return SEXP_TRUE;
    }
    const int value_node = CDR(node);
    if (value_node < 0) {
        return SEXP_TRUE;
    }
    if (!(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
        // A new slot takes its kind from the argument: a nested operator or integer text such as
        // "12" makes it a number, while "alpha" makes it a string. The mask keeps the low byte of
        // the node type, which is what is compared with SEXP_LIST.
        const bool is_number = ((Sexp_nodes[value_node].type & 0xff) == SEXP_LIST && CAR(value_node) >= 0) ||
                               is_integer_text(CTEXT(value_node));
        sexp_variable_array_block_create(index, is_number);
    }
    // Read only now, because the creation above may just have given the slot its kind.
    const int type = Sexp_variables[index].type;
    if (type & SEXP_VARIABLE_NUMBER) {
        bool is_nan = false;
        bool is_nan_forever = false;
        const int number = sexp_eval_number(value_node, is_nan, is_nan_forever);
        const std::string value = is_nan || is_nan_forever ? std::string("NaN") : std::to_string(number);
        sexp_variable_set_value(index, value.c_str());
    } else if (type & SEXP_VARIABLE_STRING) {
        sexp_variable_set_value(index, CTEXT(value_node));
    } else {
        // A slot the mission file left without a kind: nothing can be stored.
        report_warning(LOCATION, "set-variable-by-index: variable %d has no valid type; nothing was stored.", index);
    }
    return SEXP_TRUE;
}

// The source is a slot number, the destination a variable named in the second argument. The
// destination must already exist as a variable, so no slot is created here, and the kinds must
// match.
int sexp_copy_variable_from_index(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    int source = -1;
    if (!read_slot_index(node, "copy-variable-from-index", source)) {
        return SEXP_TRUE;
    }
    log_source_state(source);
    const int destination = variable_of(CDR(node), "copy-variable-from-index");
    if (destination < 0) {
        return SEXP_TRUE;
    }
    copy_variable(source, destination, "copy-variable-from-index");
    return SEXP_TRUE;
}

// Both ends are slot numbers. Each is checked before anything is logged, created or copied, so one
// bad index leaves the table unchanged.
int sexp_copy_variable_between_indexes(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const char* op = "copy-variable-between-indexes";
    bool is_nan = false;
    bool is_nan_forever = false;
    int source = 0;
    int destination = 0;
    int cursor = node;
    sexp_eval_two_numbers(cursor, is_nan, is_nan_forever, source, destination);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    for (const int index : {source, destination}) {
        if (index < 0 || index >= MAX_SEXP_VARIABLES) {
            report_warning(LOCATION, "%s: sexp variable index %d out of range!  min is 0; max is %d", op, index,
                           MAX_SEXP_VARIABLES - 1);
            return SEXP_TRUE;
        }
    }
    log_source_state(source);
    // An unset destination is created with the source's kind, number or otherwise string, so the
    // kind check in copy_variable has something to match. A destination already set keeps its kind
    // and may be refused.
    if (!(Sexp_variables[destination].type & SEXP_VARIABLE_SET)) {
        sexp_variable_array_block_create(destination, (Sexp_variables[source].type & SEXP_VARIABLE_NUMBER) != 0);
    }
    copy_variable(source, destination, op);
    return SEXP_TRUE;
}

// ---- String operators ----

namespace {

// Byte offset of character count (code point in Unicode text mode) of text;
// the text's length when it has fewer.
std::size_t character_offset(const std::string& text, int count)
{
    const char* start = text.data();
    const char* end = start + text.size();
    unicode::utf8_cursor cursor(start, start, end);
    const unicode::utf8_cursor last(end, start, end);
    // A count of 0 or less gives offset 0. In Unicode text mode "aéb" with a count of 2 gives 3,
    // one byte for the first character and two for the second.
    for (int i = 0; i < count && cursor != last; ++i) {
        const char* before = cursor.pos();
        cursor.advance();
        // A cursor that doesn't move forward ends the walk, so a large count can't keep the loop
        // spinning in place.
        if (cursor.pos() == before) {
            break;
        }
    }
    return static_cast<std::size_t>(cursor.pos() - start);
}

// Uses the same measure as character_offset, so a position below this count always refers to an
// existing character.
int character_count(const std::string& text)
{
    return static_cast<int>(unicode::count_codepoints(text.data(), text.data() + text.size()));
}

} // namespace

// Here the destination comes first and any number of texts follow. They are all joined before the
// store, so the destination may be among them, and with no texts at all the variable becomes
// empty.
int sexp_string_concatenate_block(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const int index = string_variable_of(node, "string-concatenate-block");
    if (index < 0) {
        return SEXP_TRUE;
    }
    std::string result;
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        result += CTEXT(n);
    }
    if (result.size() > MAX_VARIABLE_TEXT) {
        report_warning(
            LOCATION,
            "Concatenated string '%s' has %zu characters, but the maximum is %d.  The string will be truncated.",
            result.c_str(), result.size(), MAX_VARIABLE_TEXT);
        result.resize(MAX_VARIABLE_TEXT);
    }
    sexp_variable_set_value(index, result.c_str());
    return SEXP_TRUE;
}

// Turns a text into a number and remembers it on the node, so later calls can skip the parsing. It
// stores no variable and so has no client check.
int sexp_string_to_int(int node)
{
    if (node < 0) {
        return 0;
    }
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        if (cache->kind == SEXP_CACHE_NUMBER) {
            return cache->number;
        }
    }
    // The argument may stand in for another node. The cache is asked again after following it,
    // because the number is recorded for the node reached here.
    node = sexp_follow_placeholder(node);
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        if (cache->kind == SEXP_CACHE_NUMBER) {
            return cache->number;
        }
    }
    // Signs count only before the first digit; other characters are skipped;
    // a '.' ends the number. The result keeps within 32 bits.
    long long number = 0;
    bool negative = false;
    bool copied = false;
    for (const char* c = CTEXT(node); *c != '\0' && *c != '.'; ++c) {
        // Only one leading sign is taken, and any digit closes the chance for one. "-12a3.9" gives
        // -123, and "5-3" gives 53.
        if ((*c == '-' || *c == '+') && !copied) {
            negative = *c == '-';
            copied = true;
        } else if (*c >= '0' && *c <= '9') {
            copied = true;
            // Capped at each digit, so the 64-bit value can't overflow however long the text is.
            // The cap is one above the largest int because the negative side reaches -2147483648.
            number = std::min<long long>(number * 10 + (*c - '0'), 2147483648LL);
        }
    }
    // Only a positive result needs the lower cap of 2147483647; the negated cap still fits an int.
    number = negative ? -number : std::min<long long>(number, 2147483647LL);
    const int value = static_cast<int>(number);
    sexp_cache_number(node, value);
    return value;
}

// Copies part of a text into a string variable: text, start, length, destination. Positions count
// from 0 in characters and are turned into byte offsets only for the final cut.
int sexp_string_get_substring(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const std::string text = CTEXT(node);
    int cursor = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    int start = 0;
    int length = 0;
    sexp_eval_two_numbers(cursor, is_nan, is_nan_forever, start, length);
    // The cursor was moved past the two numbers, so it now stands on the destination.
    const int index = string_variable_of(cursor, "string-get-substring");
    if (index < 0) {
        return SEXP_TRUE;
    }
    // Tested after the destination is known, because a value that is not a number empties the
    // variable instead of leaving it alone.
    if (is_nan || is_nan_forever) {
        sexp_variable_set_value(index, "");
        return SEXP_TRUE;
    }
    // A variable can hold a negative position or length: it counts as 0.
    start = std::max(start, 0);
    length = std::max(length, 0);
    const int count = character_count(text);
    // An empty text has no valid start, so even position 0 ends here, with the variable unchanged.
    if (start >= count) {
        report_warning(LOCATION,
                       "( string-get-substring %s %d %d ) failed: starting position is larger than the string length!",
                       text.c_str(), start, length);
        return SEXP_TRUE;
    }
    // Keeps start plus length within the text: "abcdef" with start 2 and length 10 is cut to 4
    // characters and gives "cdef".
    length = std::min(length, count - start);
    const std::size_t begin = character_offset(text, start);
    const std::size_t end = character_offset(text, start + length);
    sexp_variable_set_value(index, text.substr(begin, end - begin).c_str());
    return SEXP_TRUE;
}

// Replaces part of a text and stores the whole result: text, start, length, replacement,
// destination. The source text is only read; the destination changes, and only when all checks
// pass.
int sexp_string_set_substring(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const std::string text = CTEXT(node);
    int cursor = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    int start = 0;
    int length = 0;
    sexp_eval_two_numbers(cursor, is_nan, is_nan_forever, start, length);
    if (cursor < 0) {
        return SEXP_TRUE;
    }
    const std::string replacement = CTEXT(cursor);
    // Unlike string-get-substring, a value that is not a number leaves the destination as it was.
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    const int index = string_variable_of(CDR(cursor), "string-set-substring");
    if (index < 0) {
        return SEXP_TRUE;
    }
    start = std::max(start, 0);
    // The start must be on an existing character, so this operator can't append at the very end of
    // a text.
    if (start >= character_count(text)) {
        report_warning(
            LOCATION,
            "( string-set-substring %s %d %d %s ) failed: starting position is larger than the string length!",
            text.c_str(), start, length, replacement.c_str());
        return SEXP_TRUE;
    }
    // A length of 0 or less inserts the replacement before the start character.
    const std::size_t begin = character_offset(text, start);
    const std::size_t end = length > 0 ? character_offset(text, start + length) : begin;
    // With "hello", start 1, length 3 and "EY" the parts are "h", "EY" and "o", giving "hEYo".
    // With length 0 the result is "hEYello".
    std::string result = text.substr(0, begin) + replacement + text.substr(end);
    if (result.size() > MAX_VARIABLE_TEXT) {
        report_warning(LOCATION, "Concatenated string is too long and will be truncated.");
        // The limit counts bytes, so Unicode text is shortened by the Unicode helper, while a
        // plain resize could cut through a multi-byte character.
        if (unicode_text_mode) {
            unicode::truncate_to_bytes(result, MAX_VARIABLE_TEXT);
        } else {
            result.resize(MAX_VARIABLE_TEXT);
        }
    }
    sexp_variable_set_value(index, result.c_str());
    return SEXP_TRUE;
}
