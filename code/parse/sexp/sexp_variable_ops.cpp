// Operators that change and read mission variables and build texts. In a
// network game only the host changes a variable; clients receive the value.
#include "parse/sexp/sexp_operators_local.h"

#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_argument_readers.h"
#include "parse/sexp/sexp_eval.h"
#include "parse/sexp/sexp_types.h"
#include "parse/sexp/sexp_variables.h"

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
    // A missing node skips the lookup and takes the same warning path, with an empty name in the
    // message.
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
    const int index = variable_of(node, op);
    // The index test comes first because a name that was already warned about arrives as -1 and
    // must not be used on the array.
    if (index >= 0 && !(Sexp_variables[index].type & SEXP_VARIABLE_STRING)) {
        report_warning(LOCATION, "Cannot assign a string to a non-string variable %s!",
                       Sexp_variables[index].variable_name);
        return -1;
    }
    return index;
}

} // namespace

// The type of the variable, not the form of the value node, decides how the value is read. A
// number variable gets the evaluated result as decimal text, a string variable the node's text.
// The answer is true even when nothing was stored.
int sexp_modify_variable(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const int index = variable_of(node, "modify-variable");
    if (index < 0) {
        return SEXP_TRUE;
    }
    const int value_node = Sexp_nodes[node].rest;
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

// Expects the variable first and the text after it. The value is taken from the node's own text
// field, where modify-variable goes through CTEXT.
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
    sexp_variable_set_value(index, Sexp_nodes[Sexp_nodes[node].rest].text);
    return SEXP_TRUE;
}

// Expects the number first and the variable second. The number is evaluated before the variable is
// checked, so the evaluation runs even when the variable is then refused.
int sexp_int_to_string(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int number = sexp_eval_number(node, is_nan, is_nan_forever);
    const int index = string_variable_of(Sexp_nodes[node].rest, "int-to-string");
    if (index < 0) {
        return SEXP_TRUE;
    }
    // Either kind of not-a-number is stored as the visible text "NaN"; the variable does not keep
    // its old value.
    const std::string value = is_nan || is_nan_forever ? std::string("NaN") : std::to_string(number);
    sexp_variable_set_value(index, value.c_str());
    return SEXP_TRUE;
}

// The two texts come first and the target variable third, so the target is found two links along
// from node.
int sexp_string_concatenate(int node)
{
    if (MULTIPLAYER_CLIENT) {
        return SEXP_TRUE;
    }
    const int second = Sexp_nodes[node].rest;
    const int index = string_variable_of(Sexp_nodes[second].rest, "string-concatenate");
    if (index < 0) {
        return SEXP_TRUE;
    }
    std::string result = std::string(CTEXT(node)) + CTEXT(second);
    // A text of exactly the maximum length is kept whole. The warning is given before the cut so
    // that it shows the full text and its real size.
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

// Reads a variable by its position in the table. A position out of range answers false, and a
// position that is not a number passes its kind of not-a-number on to the caller.
int sexp_get_variable_by_index(int node)
{
    Assertion(node >= 0, "node >= 0");
    if (node < 0) {
        return SEXP_FALSE;
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int index = sexp_eval_number(node, is_nan, is_nan_forever);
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
    // Both cases are only logged. The read goes on, so an unused or unset variable still gives
    // whatever its text holds.
    if (variable.type & SEXP_VARIABLE_NOT_USED) {
        log_printf_category("SEXP", "warning: retrieving a value from a sexp variable which is not in use!\n");
    } else if (!(variable.type & SEXP_VARIABLE_SET)) {
        log_printf_category("SEXP", "warning: retrieving a value from a sexp variable which is not set!\n");
    }
    // An operator result is a number here, so a string variable has no usable answer, even if its
    // text looks like digits.
    if (variable.type & SEXP_VARIABLE_STRING) {
        log_printf_category(
            "SEXP",
            "warning: variable %d is a string but it is not possible to return a string value through a sexp!\n",
            index);
        return SEXP_NAN_FOREVER;
    }
    // Number variables are kept as decimal text, which is why the value is parsed here. Text that
    // does not begin with a number gives 0.
    return std::atoi(variable.text);
}

// Counts code points, not bytes, so a text with multi-byte characters can give less than strlen.
int sexp_string_get_length(int node)
{
    const char* text = CTEXT(node);
    return static_cast<int>(unicode::count_codepoints(text, text + std::strlen(text)));
}

int sexp_debug(int node)
{
    // The message is the second argument; the first one is not looked at here.
    const int message_node = node >= 0 ? Sexp_nodes[node].rest : -1;
    Assertion(message_node >= 0, "No message defined in debug SEXP");
    if (message_node < 0) {
        return SEXP_TRUE;
    }
    // Begins as the argument's own text and is replaced by a message body when the text is the
    // name of a message, ignoring case. Without a match the argument itself is shown.
    std::string text = CTEXT(message_node);
    for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, text.c_str()) == 0) {
            text = Messages[static_cast<std::size_t>(i)].message;
            break;
        }
    }
    // Runs after the lookup, so variable names inside a message body are replaced too, while the
    // message name is compared as it was written.
    replace_variable_names_with_values(text);
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    report_warning(LOCATION, "%s", text.c_str());
    return SEXP_TRUE;
}
