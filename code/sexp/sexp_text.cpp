#include "sexp/sexp_text.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_local.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_variables.h"

#include "globalincs/switches.h"
#include "parse/parse_services.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Operator names of older missions and the names that replaced them.
struct sexp_legacy_name {
    const char* old_name;
    const char* new_name;
};

const sexp_legacy_name Sexp_legacy_names[] = {
    {"set-ship-position", "set-object-position"},
    {"set-ship-facing", "set-object-facing"},
    {"set-ship-facing-object", "set-object-facing-object"},
    {"ai-chase-any-except", "ai-chase-any"},
    {"change-ship-model", "change-ship-class"},
    {"radar-set-max-range", "hud-set-max-targeting-range"},
    {"ship-subsys-vanished", "ship-subsys-vanish"},
    {"directive-is-variable", "directive-value"},
    {"variable-array-get", "get-variable-by-index"},
    {"variable-array-set", "set-variable-by-index"},
    {"distance-ship-subsystem", "distance-center-to-subsystem"},
    {"remove-weapons", "clear-weapons"},
};

// Longest excerpt of a text that is no formula, and where it is cut.
constexpr std::size_t SEXP_EXCERPT_LENGTH = 512;
constexpr std::size_t SEXP_EXCERPT_CUT = 506;

// The longest text of a line the writer keeps on one line.
constexpr std::size_t SEXP_ONE_LINE_LIMIT = 40;

// Longest plain token.
constexpr std::size_t SEXP_TOKEN_MAX = TOKEN_LENGTH - 1;

// Longest variable name in a token: one below a node's text, which also holds
// the index in the game.
constexpr std::size_t SEXP_VARIABLE_NAME_MAX = TOKEN_LENGTH - 2;

bool sexp_is_separator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

void sexp_skip_separators()
{
    while (sexp_is_separator(*Mp)) {
        ++Mp;
    }
}

void sexp_apply_legacy_name(std::string& token)
{
    // Every old name begins with a letter: numbers, the most of a long
    // formula's words, are no such name.
    if (token.empty() || !std::isalpha(static_cast<unsigned char>(token[0]))) {
        return;
    }
    for (const sexp_legacy_name& legacy : Sexp_legacy_names) {
        if (stricmp_ascii(token.c_str(), legacy.old_name) == 0) {
            token = legacy.new_name;
            return;
        }
    }
}

// Where the formula being read started, for the line of an error in a text
// the reader was handed apart from the current file (a script's formula).
const char* Sexp_read_start = nullptr;

// Reports an error in the formula being read, naming the line of Mp: the
// file's line where Mp is in the current file's text, else the line within
// the formula (counting lines of a text that is not the file's would walk
// memory outside it).
void sexp_report_error_here(const std::string& message)
{
    if (Parse_text != nullptr && Mp >= Parse_text && Mp < Parse_text + Parse_text_size) {
        report_error(LOCATION, "%s(line %i):\nError: %s", Current_filename, current_line_number(), message.c_str());
        return;
    }
    int line = 1;
    if (Sexp_read_start != nullptr && Sexp_read_start <= Mp) {
        for (const char* c = Sexp_read_start; c < Mp; ++c) {
            line += *c == '\n' ? 1 : 0;
        }
    }
    report_error(LOCATION, "Line %i of the formula:\nError: %s", line, message.c_str());
}

// Refuses a list at Mp one level deeper than SEXP_MAX_DEPTH.
void sexp_report_too_deep()
{
    sexp_report_error_here("A formula nests more than " + std::to_string(SEXP_MAX_DEPTH) + " levels of lists.");
}

// Whether anything follows the at sign of a variable token (given without
// it); an at sign alone is an empty name, reported at its line. (A token with
// a value but no name is refused by the name's own check.)
bool sexp_variable_token_named(const std::string& token)
{
    if (token.empty()) {
        sexp_report_error_here("The variable name after \"@\" is empty.");
        return false;
    }
    return true;
}

// A quoted element at Mp: a string atom, or a string variable reference.
int sexp_read_quoted_atom()
{
    char* start = Mp;
    char* end = std::strchr(start + 1, '"');
    if (end == nullptr) {
        report_error(LOCATION, "Unexpected end of quoted string embedded in sexp!");
        return -1;
    }
    const std::string quoted(start, end + 1);
    const std::string text(start + 1, end);

    int node;
    if (!text.empty() && text[0] == '@') {
        if (!sexp_variable_token_named(text.substr(1))) {
            return -1;
        }
        if (text.size() - 1 > static_cast<std::size_t>(SEXP_VARIABLE_TOKEN_MAX)) {
            report_error(LOCATION, "Variable token %s is too long. Needs to be %d characters or shorter.",
                         quoted.c_str(), SEXP_VARIABLE_TOKEN_MAX);
            return -1;
        }
        char name[TOKEN_LENGTH];
        if (!sexp_variable_name_from_token(name, text.c_str())) {
            return -1;
        }
        node = sexp_node_alloc(name, SEXP_ATOM | SEXP_FLAG_VARIABLE_REF, SEXP_ATOM_STRING, -1, -1);
    } else {
        if (text.size() > SEXP_TOKEN_MAX) {
            report_error(LOCATION, "Token %s is too long. Needs to be %d characters or shorter.", quoted.c_str(),
                         static_cast<int>(SEXP_TOKEN_MAX));
            return -1;
        }
        node = sexp_node_alloc(text.c_str(), SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
    }
    Mp = end + 1;
    return node;
}

// An unquoted element at Mp: an operator, a number variable reference or,
// whatever its characters, a number atom.
int sexp_read_unquoted_atom()
{
    bool variable = false;
    std::string token;
    while (*Mp != '\0' && !sexp_is_separator(*Mp) && *Mp != ')') {
        if (*Mp == '@' && token.empty()) {
            variable = true;
            ++Mp;
            continue;
        }
        // A number variable's token carries its value in brackets as well, so
        // it may be as long as a quoted one.
        if (variable && token.size() == static_cast<std::size_t>(SEXP_VARIABLE_TOKEN_MAX)) {
            report_error(LOCATION, "Variable token %s is too long. Needs to be %d characters or shorter.",
                         token.c_str(), SEXP_VARIABLE_TOKEN_MAX);
            return -1;
        }
        if (!variable && token.size() == SEXP_TOKEN_MAX) {
            report_error(LOCATION, "Token %s is too long. Needs to be %d characters or shorter.", token.c_str(),
                         static_cast<int>(SEXP_TOKEN_MAX));
            return -1;
        }
        token += *Mp++;
    }
    if (*Mp == '\0') {
        report_error(LOCATION, "Unexpected end of sexp!");
        return -1;
    }

    if (variable && !sexp_variable_token_named(token)) {
        return -1;
    }
    sexp_apply_legacy_name(token);
    if (get_operator_index(token.c_str()) >= 0) {
        return sexp_node_alloc(token.c_str(), SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
    }
    if (variable) {
        char name[TOKEN_LENGTH];
        if (!sexp_variable_name_from_token(name, token.c_str())) {
            return -1;
        }
        return sexp_node_alloc(name, SEXP_ATOM | SEXP_FLAG_VARIABLE_REF, SEXP_ATOM_NUMBER, -1, -1);
    }
    return sexp_node_alloc(token.c_str(), SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1);
}

// A "true" or "false" atom that is about to be linked to another element of
// its list becomes a node of its own: the shared one must keep its links empty.
int sexp_unshare(int node)
{
    if (!sexp_is_locked(node)) {
        return node;
    }
    char text[TOKEN_LENGTH];
    std::memcpy(text, Sexp_nodes[node].text, TOKEN_LENGTH);
    return sexp_node_alloc_unshared(text, SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
}

// After a list was read: the one rewrite of an older form.
void sexp_finish_list(int head)
{
    if (head < 0 || sexp_node_operator_code(head) != OP_AI_CHASE_ANY) {
        return;
    }
    const int first_argument = Sexp_nodes[head].rest;
    if (first_argument != -1 && Sexp_nodes[first_argument].rest != -1) {
        // Only the first argument links to the rest: no look over the pool,
        // which a look per list would make as slow as the square of a formula
        // of many such lists.
        const int dropped = Sexp_nodes[first_argument].rest;
        Sexp_nodes[first_argument].rest = -1;
        sexp_free_detached(dropped);
    }
}

// Reads the elements up to the matching ')' of a list at the depth (the outer
// list 1). False after reporting an error.
bool sexp_read_list_elements(int& head, int depth)
{
    Assertion(*(Mp - 1) == '(', "*(Mp-1) == '('");
    head = -1;
    int last = -1;

    sexp_skip_separators();
    while (*Mp != ')') {
        if (*Mp == '\0') {
            report_error(LOCATION, "Unexpected end of sexp!");
            return false;
        }

        int node;
        if (*Mp == '(') {
            // One level per call: the bound keeps the reader and everything
            // that walks the tree within the stack.
            if (depth >= SEXP_MAX_DEPTH) {
                sexp_report_too_deep();
                return false;
            }
            ++Mp;
            int child;
            if (!sexp_read_list_elements(child, depth + 1)) {
                return false;
            }
            node = sexp_node_alloc("", SEXP_LIST, SEXP_ATOM_LIST, child, -1);
        } else if (*Mp == '"') {
            node = sexp_read_quoted_atom();
        } else {
            node = sexp_read_unquoted_atom();
        }
        if (node < 0) {
            return false;
        }

        if (head == -1) {
            head = node;
        } else {
            node = sexp_unshare(node);
            if (sexp_is_locked(last)) {
                last = head = sexp_unshare(last);
            }
            Assertion(last != -1, "last != -1");
            Assertion(node != -1, "node != -1");
            if (last < 0 || node < 0) {
                return false;
            }
            Sexp_nodes[last].rest = node;
        }
        last = node;
        sexp_skip_separators();
    }
    ++Mp;

    sexp_finish_list(head);
    if (!Kest_running) {
        sexp_preload_for_operator(head);
    }
    return true;
}

bool sexp_variable_name_part(char* buffer, const char* token)
{
    if (*token == '@') {
        ++token;
    }
    const std::size_t length = std::strcspn(token, "[");
    if (length < 1 || length > SEXP_VARIABLE_NAME_MAX) {
        report_error(LOCATION, "Variable name of token %s must have 1 to %d characters.", token,
                     static_cast<int>(SEXP_VARIABLE_NAME_MAX));
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, token, length);
    buffer[length] = '\0';
    return true;
}

bool sexp_string_has_quote(int node)
{
    if (std::strchr(Sexp_nodes[node].text, '"') != nullptr) {
        return true;
    }
    if (!(Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF)) {
        return std::strchr(CTEXT(node), '"') != nullptr;
    }
    // A reference is written with its variable's value.
    const int index = get_index_sexp_variable_name(Sexp_nodes[node].text);
    return index >= 0 && std::strchr(Sexp_variables[index].text, '"') != nullptr;
}

// The first element of the list from node that the save form cannot carry,
// or -1: a string holding a double quote, which ends a string in the text
// form, and a word that names no operator in an operator's place (written as
// the file gave it) that the reader would not give back bare.
int sexp_first_unwritable(int node)
{
    for (int element = node; element != -1; element = Sexp_nodes[element].rest) {
        if (Sexp_nodes[element].first != -1) {
            if (const int found = sexp_first_unwritable(Sexp_nodes[element].first); found != -1) {
                return found;
            }
        } else if (Sexp_nodes[element].subtype == SEXP_ATOM_STRING && sexp_string_has_quote(element)) {
            return element;
        } else if (element == node && sexp_is_unknown_operator(element) &&
                   !sexp_bare_token_reads_back(Sexp_nodes[element].text)) {
            return element;
        }
    }
    return -1;
}

// The text of a variable reference; one that names no variable is written
// with an empty value (and reported when report is set).
QRT_string sexp_variable_reference_text(int node, int mode, bool report)
{
    const char* text = Sexp_nodes[node].text;
    int index = get_index_sexp_variable_name(text);
    if (index < 0 && mode == SEXP_DISPLAY_MODE && !Kest_running && sexp_is_integer_text(text)) {
        // A node read in the game holds the variable's index; one read in
        // the editor holds the name the file gave, which may be a number
        // that names no variable.
        const long slot = std::strtol(text, nullptr, 10);
        if (slot >= 0 && slot < MAX_SEXP_VARIABLES && (Sexp_variables[slot].type & SEXP_VARIABLE_SET)) {
            index = static_cast<int>(slot);
        }
    }

    const char* value = "";
    const char* name = text;
    if (index < 0) {
        // Kept as a reference, so that declaring the variable again mends it.
        if (report) {
            report_warning(LOCATION, "Couldn't find variable: %s\n", text);
        }
    } else {
        value = Sexp_variables[index].text;
        if (mode == SEXP_DISPLAY_MODE && !Kest_running) {
            name = Sexp_variables[index].variable_name;
        }
    }

    QRT_string result = "@";
    result += name;
    result += "[";
    result += value;
    result += "]";
    if (mode == SEXP_DISPLAY_MODE) {
        return result + " ";
    }
    // The reader takes a reference in quotes for a string reference and a
    // bare one for a number reference, which operators take apart; of the
    // token it keeps the name alone. A bare reference whose value the reader
    // would not take whole is written without it, and one whose name it
    // would not take either goes in quotes, the one form that carries it.
    if (Sexp_nodes[node].subtype != SEXP_ATOM_STRING) {
        if (sexp_bare_token_reads_back(result)) {
            return result + " ";
        }
        const QRT_string nameless = QRT_string("@") + name + "[]";
        if (sexp_bare_token_reads_back(nameless)) {
            return nameless + " ";
        }
    }
    return "\"" + result + "\" ";
}

// One atom with its trailing space; report says whether what the text form
// cannot carry is logged or warned about.
QRT_string sexp_atom_text(int node, int mode, bool report)
{
    if (Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) {
        return sexp_variable_reference_text(node, mode, report);
    }
    const char* text = CTEXT(node);
    switch (Sexp_nodes[node].subtype) {
    case SEXP_ATOM_STRING:
        return QRT_string("\"") + text + "\" ";
    case SEXP_ATOM_NUMBER:
        if (mode != SEXP_DISPLAY_MODE && !sexp_is_integer_text(text)) {
            if (report) {
                log_printf_category("SEXP", "SEXP: '%s' is not a number; using '0' instead\n", text);
            }
            return "0 ";
        }
        return QRT_string(text) + " ";
    default:
        return QRT_string(text) + " ";
    }
}

// An element of a list; in the operator's place (the list's first element) a
// word that names no operator is kept as the file gave it, so that it can be
// seen and mended.
QRT_string sexp_element_atom_text(int element, bool operator_place, int mode, bool report)
{
    if (operator_place && sexp_is_unknown_operator(element)) {
        return QRT_string(Sexp_nodes[element].text) + " ";
    }
    return sexp_atom_text(element, mode, report);
}

// Whether the list from node, with every nested list on one line too, takes
// at most SEXP_ONE_LINE_LIMIT characters. Counting stops past the limit, so
// that deep formulas are not measured again at every level.
bool sexp_fits_one_line(int node, int mode, std::size_t& length)
{
    length += 2; // "( "
    for (int element = node; element != -1; element = Sexp_nodes[element].rest) {
        if (length > SEXP_ONE_LINE_LIMIT) {
            return false;
        }
        if (Sexp_nodes[element].first != -1) {
            if (!sexp_fits_one_line(Sexp_nodes[element].first, mode, length)) {
                return false;
            }
        } else if (SEXP_NODE_TYPE(element) == SEXP_LIST) {
            length += 4; // "( ) "
        } else {
            length += sexp_element_atom_text(element, element == node, mode, false).size();
        }
    }
    length += 2; // ") "
    return length <= SEXP_ONE_LINE_LIMIT;
}

void sexp_append_element(QRT_string& out, int element, bool operator_place, int depth, int mode)
{
    if (Sexp_nodes[element].first != -1) {
        sexp_append_as_text(out, Sexp_nodes[element].first, depth + 1, mode);
    } else if (SEXP_NODE_TYPE(element) == SEXP_LIST) {
        out += "( ) "; // a nested list without elements
    } else {
        out += sexp_element_atom_text(element, operator_place, mode, true);
    }
}

} // namespace

bool sexp_bare_token_reads_back(const QRT_string& text)
{
    if (text.empty() || (text.size() >= 2 && text[0] == '@' && text[1] == '@')) {
        return false;
    }
    if (text[0] == '@' && text.size() - 1 > static_cast<std::size_t>(SEXP_VARIABLE_TOKEN_MAX)) {
        return false;
    }
    // The reader takes a double quote inside a word as part of it; one at its
    // start opens a quoted string, and the file's comment rule, which reads
    // no comment between two quotes, would read the rest of the line
    // otherwise after an odd number of them.
    if (text[0] == '"') {
        return false;
    }
    std::size_t quotes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (sexp_is_separator(c) || c == '\r' || c == '\0' || c == ')' || c == ';' ||
            ((c == '/' || c == '!') && next == '*')) {
            return false;
        }
        quotes += c == '"' ? 1 : 0;
    }
    return quotes % 2 == 0;
}

int sexp_read_formula()
{
    Sexp_read_start = Mp;
    sexp_skip_separators();
    if (*Mp != '(') {
        std::string excerpt(Mp, strnlen(Mp, SEXP_EXCERPT_LENGTH));
        if (excerpt.size() == SEXP_EXCERPT_LENGTH) {
            excerpt = excerpt.substr(0, SEXP_EXCERPT_CUT) + "[...]";
        }
        report_error(LOCATION, "Expected to find an open parenthesis in the following sexp:\n%s", excerpt.c_str());
        return -1;
    }
    ++Mp;
    int node = -1;
    if (!sexp_read_list_elements(node, 1)) {
        node = -1;
    }
    if (!Kest_running && node != -1 && get_operator_index(node) == -1) {
        report_error(LOCATION, "Can't find operator %s in operator list!\n", CTEXT(node));
        return -1;
    }
    return node;
}

int sexp_read_list()
{
    Sexp_read_start = Mp - 1;
    int head = -1;
    return sexp_read_list_elements(head, 1) ? head : -1;
}

int sexp_formula_depth(int node)
{
    if (node == -1) {
        return 0;
    }
    // The first element of each list still to measure, with its depth.
    std::vector<std::pair<int, int>> lists = {{node, 1}};
    int deepest = 0;
    while (!lists.empty()) {
        const auto [first, depth] = lists.back();
        lists.pop_back();
        deepest = std::max(deepest, depth);
        for (int element = first; element != -1; element = Sexp_nodes[element].rest) {
            // As the writer has it: a nested list, or an empty one, "( )".
            if (Sexp_nodes[element].first != -1) {
                lists.emplace_back(Sexp_nodes[element].first, depth + 1);
            } else if (SEXP_NODE_TYPE(element) == SEXP_LIST) {
                deepest = std::max(deepest, depth + 1);
            }
        }
    }
    return deepest;
}

bool sexp_variable_name_from_token(char* buffer, const char* token)
{
    if (!sexp_variable_name_part(buffer, token)) {
        return false;
    }
    if (Kest_running) {
        return true;
    }
    const int index = get_index_sexp_variable_name(buffer);
    if (index == -1) {
        report_error(LOCATION, "SEXP variable '%s' is used but not declared!", buffer);
        return false;
    }
    std::snprintf(buffer, TOKEN_LENGTH, "%d", index);
    return true;
}

bool sexp_variable_token_name(char* buffer, const char* token)
{
    return sexp_variable_name_part(buffer, token);
}

bool sexp_formula_to_text(QRT_string& out, int node, int mode)
{
    out.clear();
    if (node == -1) {
        out = "( )";
        return true;
    }
    if (mode == SEXP_SAVE_MODE && sexp_first_unwritable(node) != -1) {
        log_printf_category("SEXP", "An element of the formula at node %d is one the save form cannot carry; it is "
                                    "not written.\n",
                            node);
        return false;
    }
    sexp_append_as_text(out, node, 0, mode);
    return true;
}

int sexp_unwritable_element(int node)
{
    return node == -1 ? -1 : sexp_first_unwritable(node);
}

bool sexp_append_as_text(QRT_string& out, int node, int depth, int mode)
{
    std::size_t length = 0;
    const bool one_line = sexp_fits_one_line(node, mode, length);
    out += "( ";
    for (int element = node; element != -1; element = Sexp_nodes[element].rest) {
        if (!one_line && element != node) {
            out.append(3 * (depth + 1), ' ');
        }
        sexp_append_element(out, element, element == node, depth, mode);
        if (!one_line) {
            out += "\n";
        }
    }
    if (one_line) {
        out += ") ";
        return false;
    }
    out.append(3 * depth, ' ');
    out += ")";
    return true;
}

QRT_string sexp_atom_to_text(int node, int mode)
{
    return sexp_atom_text(node, mode, true);
}

bool sexp_is_unknown_operator(int node)
{
    const sexp_node& atom = Sexp_nodes[node];
    return atom.subtype == SEXP_ATOM_NUMBER && !(atom.type & SEXP_FLAG_VARIABLE_REF) && atom.text[0] != '\0' &&
           !sexp_is_integer_text(atom.text);
}

void sexp_apply_xstr(int text_node, int number_node)
{
    if (text_node < 0 || number_node < 0) {
        return;
    }
    const long id = std::strtol(Sexp_nodes[number_node].text, nullptr, 10);
    if (id >= 10000000) {
        report_warning(LOCATION, "XSTR id %s of '%s' is out of range; the text is kept as written.",
                       Sexp_nodes[number_node].text, Sexp_nodes[text_node].text);
        return;
    }
    if (Parse_services.translate_text == nullptr) {
        return;
    }
    const std::string xstr = "XSTR(\"" + std::string(Sexp_nodes[text_node].text) + "\", " + std::to_string(id) + ")";
    char translated[TOKEN_LENGTH] = {};
    Parse_services.translate_text(xstr.c_str(), translated, TOKEN_LENGTH - 1, nullptr);
    std::memcpy(Sexp_nodes[text_node].text, translated, TOKEN_LENGTH);
}
