/*
 * Holds a mission's variables in one table and its ships' special-explosion blocks in a second of
 * the same size. sexp_read_variables fills both from the mission text; later, lookups by name
 * yield an index, and the other functions change, send or expand the value in that slot. Flags in
 * the type decide whether a slot counts, so a freed slot may keep its old text. Blocks grow down
 * from the top while free variable slots are taken from the bottom, and sexp_fill_block_variables
 * keeps them apart. The host sends changed network variables, and the client's replay stores them
 * at the same index.
 */
#include "sexp/sexp_variables.h"

#include "globalincs/string_copy.h"
#include "network/multi.h"
#include "network/multi_msgs.h"
#include "network/multi_sexp.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include "ship/ship_instance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

sexp_variable Sexp_variables[MAX_SEXP_VARIABLES];
sexp_variable Block_variables[MAX_SEXP_VARIABLES];
// Counts blocks, not slots, and so fixes where the next block goes. sexp_fill_block_variables
// raises it; block entries read from a mission's list leave it alone.
int Num_block_variables = 0;

namespace {

// Copies a field read from a file into a record, cutting what does not fit.
void sexp_copy_variable_field(char* target, const std::string& text, const char* field, const char* name)
{
    if (text.size() >= TOKEN_LENGTH) {
        report_parse_problem(0, "The %s of SEXP variable '%s' is longer than %d characters; it is cut to fit.", field,
                             name, TOKEN_LENGTH - 1);
    }
    // One byte is kept for the terminator: with a TOKEN_LENGTH of 32, a name of 40 characters is
    // reported and its first 31 are stored.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(TOKEN_LENGTH - 1));
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// The target must be an array of TOKEN_LENGTH bytes, because that size is passed on without a look
// at the real one.
void sexp_copy_bounded(char* target, const char* text)
{
    string_copy_cut(target, TOKEN_LENGTH, text);
}

// One of the entry's quoted fields: after spaces and tabs, the text up to the
// next double quote.
std::string sexp_read_variable_field()
{
    skip_spaces_and_tabs();
    std::string text;
    read_quoted_string(text);
    return text;
}

// At a quoted word (its quotes part of the comparison, without regard to
// case): consumes it and the blanks after it.
bool sexp_accept_quoted_word(const char* word)
{
    const std::size_t length = std::strlen(word);
    // The closing quote is tested last, once the whole word has matched, so the index cannot pass
    // the text's terminator. For "eternal" the length is 7: the closing quote is expected at
    // Mp[8], and Mp then moves on by 9.
    if (*Mp != '"' || strnicmp_ascii(Mp + 1, word, length) != 0 || Mp[length + 1] != '"') {
        return false;
    }
    Mp += length + 2;
    skip_blanks();
    return true;
}

// The result for an unknown word is a flag like the others, not a failure code:
// sexp_read_variables adds the options to it and goes on with the entry.
int sexp_variable_flags_of_type_word(const char* word, const char* name)
{
    if (stricmp_ascii(word, "number") == 0) {
        return SEXP_VARIABLE_NUMBER;
    }
    if (stricmp_ascii(word, "string") == 0) {
        return SEXP_VARIABLE_STRING;
    }
    if (stricmp_ascii(word, "block") == 0) {
        return SEXP_VARIABLE_BLOCK;
    }
    report_parse_problem(1, "SEXP variable '%s' is an unknown type!", name);
    return SEXP_VARIABLE_INVALID_TYPE;
}

// The options are tried once each in a fixed order: network, eternal, then one kind of
// persistence. With "eternal" before "network-variable", the second word is therefore taken for an
// unknown persistence type.
int sexp_read_variable_options()
{
    int flags = 0;
    if (sexp_accept_quoted_word("network-variable")) {
        flags |= SEXP_VARIABLE_NETWORK;
    }
    if (sexp_accept_quoted_word("eternal")) {
        flags |= SEXP_VARIABLE_ETERNAL;
    }
    if (sexp_accept_quoted_word("player-persistent") || sexp_accept_quoted_word("save-on-mission-close")) {
        flags |= SEXP_VARIABLE_PLAYER_PERSISTENT;
    } else if (sexp_accept_quoted_word("campaign-persistent") || sexp_accept_quoted_word("save-on-mission-progress")) {
        flags |= SEXP_VARIABLE_CAMPAIGN_PERSISTENT;
    } else if (*Mp == '"') {
        // The unknown word is consumed, so that the next entry is read from its own index and not
        // from this leftover.
        std::string unknown;
        read_quoted_string(unknown);
        skip_blanks();
        report_parse_problem(1, "Error parsing sexp variables - unknown persistence type encountered.  You can "
                                "continue from here without trouble.");
    }
    return flags;
}

// The number is stored as decimal text, which sexp_find_block_for_ship turns back into a number
// when it compares blocks.
void sexp_write_block_slot(int slot, int value, const char* name)
{
    Block_variables[slot].type = SEXP_VARIABLE_BLOCK | SEXP_VARIABLE_SET;
    std::snprintf(Block_variables[slot].text, TOKEN_LENGTH, "%d", value);
    sexp_copy_bounded(Block_variables[slot].variable_name, name);
}

// The six special-explosion values in block order.
void sexp_ship_block_values(const ship& shipp, int values[6])
{
    // This order is the layout of a block. Writing and comparing both go by position, so a change
    // here alters the meaning of the blocks in missions already saved.
    values[0] = shipp.special_exp_inner;
    values[1] = shipp.special_exp_outer;
    values[2] = shipp.special_exp_damage;
    values[3] = shipp.special_exp_blast;
    values[4] = shipp.use_shockwave ? 1 : 0;
    values[5] = shipp.special_exp_shockwave_speed;
}

// The hooks through which the parser's readers reach the variables.
int sexp_parse_variable_type(int index)
{
    // An index outside the table gives 0, which has no flag set; a free slot gives
    // SEXP_VARIABLE_NOT_USED instead.
    return index >= 0 && index < MAX_SEXP_VARIABLES ? Sexp_variables[index].type : 0;
}

// The pointer leads into the table itself, so the text behind it changes with the variable. A free
// slot still yields a pointer, to whatever text was left there.
const char* sexp_parse_variable_text(int index)
{
    return index >= 0 && index < MAX_SEXP_VARIABLES ? Sexp_variables[index].text : nullptr;
}

struct sexp_parse_services_hookup {
    sexp_parse_services_hookup() { sexp_install_parse_services(); }
};

// Constructing this object during static initialization is what makes the call; nothing else
// refers to it.
const sexp_parse_services_hookup Sexp_parse_services_hookup;

// The message form of the reference expansion, on a text object.
bool expand_variable_references_text(std::string& text)
{
    // The extra byte stays zero from the initializer. strncpy writes no terminator when the text
    // has 512 characters or more, so that byte ends the string.
    char buffer[SEXP_EXPANDED_TEXT_LENGTH + 1] = {};
    std::strncpy(buffer, text.c_str(), SEXP_EXPANDED_TEXT_LENGTH);
    const bool found = sexp_variable_expand_references(buffer, sizeof(buffer));
    // The text is written back even when no reference was found, so a text of more than 512
    // characters comes out cut in that case too.
    text = buffer;
    return found;
}

} // namespace

void sexp_install_parse_services()
{
    Parse_services.get_index_sexp_variable_name = get_index_sexp_variable_name;
    Parse_services.sexp_variable_type = sexp_parse_variable_type;
    Parse_services.sexp_variable_text = sexp_parse_variable_text;
    Parse_services.sexp_nodes_reinit = sexp_nodes_reinit;
    Parse_services.replace_variable_names_with_values = replace_variable_names_with_values;
    Parse_services.expand_variable_references = expand_variable_references_text;
}

// Reads entries of the form index, name, value, type and options until ')'. For example, 3 "Kills"
// "0" "number" "network-variable" goes to slot 3 with the number, network and set flags. A bad
// entry is reported and dropped, and reading goes on.
int sexp_read_variables()
{
    require_token("$Variables:");
    skip_blanks();
    if (*Mp != '(') {
        report_parse_problem(1, "Reading sexp variable list.  Found [%c].  Expecting '('.\n", *Mp);
        throw parse::ParseException("Syntax error");
    }
    ++Mp;
    skip_blanks();

    int count = 0;
    while (*Mp != ')') {
        // Without this test a list that lacks its ')' would keep the loop running at the end of
        // the text.
        if (*Mp == '\0') {
            report_parse_problem(1, "Reading sexp variable list.  Found the end of the text.  Expecting ')'.\n");
            throw parse::ParseException("Syntax error");
        }

        // Starts outside the table, so that the range check below drops the entry if no number
        // gets stored here.
        int index = -1;
        read_int_token(&index);
        const std::string name = sexp_read_variable_field();
        const std::string value = sexp_read_variable_field();
        const std::string type_word = sexp_read_variable_field();
        skip_blanks();

        int flags = sexp_variable_flags_of_type_word(type_word.c_str(), name.c_str());
        // The options are read before any check can drop the entry, so that a dropped one still
        // leaves the parse position at the next entry.
        flags |= sexp_read_variable_options();

        char var_name[TOKEN_LENGTH];
        char var_value[TOKEN_LENGTH];
        // The checks and tables below use the cut copies. Two names that share their first 31
        // characters therefore count as the same name.
        sexp_copy_variable_field(var_name, name, "name", name.c_str());
        sexp_copy_variable_field(var_value, value, "value", name.c_str());

        // Entries that would land outside the tables, or that a lookup by name
        // could never tell apart, are dropped.
        if (index < 0 || index >= MAX_SEXP_VARIABLES) {
            report_parse_problem(1, "SEXP variable '%s' has the index %d; it must be 0 to %d.", var_name, index,
                                 MAX_SEXP_VARIABLES - 1);
            continue;
        }
        // Block entries skip the count and the search for duplicate names, since the six slots of
        // one block carry the same ship name.
        if (flags & SEXP_VARIABLE_BLOCK) {
            sexp_copy_bounded(Block_variables[index].text, var_value);
            sexp_copy_bounded(Block_variables[index].variable_name, var_name);
            Block_variables[index].type = flags | SEXP_VARIABLE_SET;
            continue;
        }
        if (count >= MAX_SEXP_VARIABLES) {
            report_parse_problem(1, "Too many SEXP variables; '%s' and the ones after it are dropped.", var_name);
            continue;
        }
        if (get_index_sexp_variable_name(var_name) != -1) {
            report_parse_problem(1, "SEXP variable '%s' is declared twice; the second one is dropped.", var_name);
            continue;
        }
        ++count;
        sexp_add_variable(var_value, var_name, flags, index);
    }
    ++Mp;
    return count;
}

// An explicit index overwrites what the slot holds, and a name already in use is not noticed;
// sexp_read_variables checks for that before it calls. SEXP_VARIABLE_SET is added here, so callers
// pass just the kind and option flags.
int sexp_add_variable(const char* value, const char* name, int flags, int index)
{
    if (index == -1) {
        for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
            // Compared for equality, not tested as a flag: a free slot's type is exactly this
            // value.
            if (Sexp_variables[i].type == SEXP_VARIABLE_NOT_USED) {
                index = i;
                break;
            }
        }
        if (index == -1) {
            return -1;
        }
    }
    Assertion(index >= 0 && index < MAX_SEXP_VARIABLES, "index >= 0 && index < MAX_SEXP_VARIABLES");
    if (index < 0 || index >= MAX_SEXP_VARIABLES) {
        return -1;
    }
    sexp_copy_bounded(Sexp_variables[index].text, value);
    sexp_copy_bounded(Sexp_variables[index].variable_name, name);
    Sexp_variables[index].type = flags | SEXP_VARIABLE_SET;
    return index;
}

// Scans upward, so the lowest slot wins if two variables share a name, while the prefix searches
// below start at the top. The set flag must be tested because freed slots keep their names.
int get_index_sexp_variable_name(const char* name)
{
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        if ((Sexp_variables[i].type & SEXP_VARIABLE_SET) && std::strcmp(Sexp_variables[i].variable_name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// With "ab" in slot 1 holding 7 and "a" in slot 0 holding 5, "x$ab!" becomes "x7!": slot 1 is
// tried first. With the two slots exchanged, "a" would match first and give "x5b!".
bool replace_variable_names_with_values(std::string& text)
{
    bool replaced = false;
    std::size_t at = text.find('$');
    while (at != std::string::npos) {
        // A '$' that no name follows is stepped over; resuming at the '$' itself would find it
        // again without end.
        std::size_t resume = at + 1;
        for (int i = MAX_SEXP_VARIABLES - 1; i >= 0; --i) {
            const sexp_variable& variable = Sexp_variables[i];
            if (!(variable.type & SEXP_VARIABLE_SET)) {
                continue;
            }
            const std::size_t length = std::strlen(variable.variable_name);
            if (text.compare(at + 1, length, variable.variable_name) != 0) {
                continue;
            }
            text.replace(at, length + 1, variable.text);
            resume = at + std::strlen(variable.text);
            replaced = true;
            break;
        }
        at = text.find('$', resume);
    }
    return replaced;
}

void sexp_variable_set_value(int index, const char* text, bool send)
{
    (void)send;
    Assertion(index >= 0 && index < MAX_SEXP_VARIABLES && (Sexp_variables[index].type & SEXP_VARIABLE_SET),
        "Sexp_variables[index].type & SEXP_VARIABLE_SET");
    if (index < 0 || index >= MAX_SEXP_VARIABLES || !(Sexp_variables[index].type & SEXP_VARIABLE_SET) ||
        text == nullptr) {
        return;
    }
    // A copy is taken because the text may point into the table itself and because the
    // replacements below can lengthen it.
    std::string value = text;
    sexp_variable& variable = Sexp_variables[index];
    if (value.find('$') != std::string::npos) {
        replace_variable_names_with_values(value);
    } else if (value.size() >= sizeof(variable.text)) {
        // Scripts can hand over any length: keep what fits rather than stopping.
        report_warning(LOCATION, "The value '%s' for variable %s is longer than %zu characters; it was cut.",
                       value.c_str(), variable.variable_name, sizeof(variable.text) - 1);
    }
    // Cutting comes after the replacements, so it is the expanded value that has to fit. A value
    // that grew too long through its references is cut here without the warning above.
    const std::size_t length = std::min(value.size(), sizeof(variable.text) - 1);
    std::memcpy(variable.text, value.data(), length);
    variable.text[length] = '\0';
    // Set even when the new value equals the old one.
    variable.type |= SEXP_VARIABLE_MODIFIED;

    // Clients learn a network variable's new value from the host.
    if (!(Game_mode & GM_MULTIPLAYER) || !(variable.type & SEXP_VARIABLE_NETWORK) || !MULTIPLAYER_MASTER) {
        return;
    }
    // Both ways send the text as stored, after expansion and cutting, so that a client gets the
    // host's final value. The item order here must match multi_sexp_modify_variable_replay.
    if (send) {
        Current_sexp_network_packet.start_callback();
        Current_sexp_network_packet.send_int(index);
        Current_sexp_network_packet.send_string(variable.text);
        Current_sexp_network_packet.end_callback();
    } else {
        multi_send_variable_update(index, variable.text);
    }
}

void multi_sexp_modify_variable_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int index = -1;
    char text[TOKEN_LENGTH];
    // Both items must be there before anything is touched; a short record leaves the table
    // unchanged.
    if (!packet.get_int(index) || !packet.get_string(text, sizeof(text))) {
        return;
    }
    if (index < 0 || index >= MAX_SEXP_VARIABLES) {
        return;
    }
    sexp_variable& variable = Sexp_variables[index];
    if (!(variable.type & SEXP_VARIABLE_SET)) {
        log_printf("Warning; received multi packet for variable index which is not set!  Assuming this should be an "
                   "array block variable...\n");
        // The kind is taken from the text: "12" makes a number slot, "abc" a string slot. Creation
        // empties the value, so the text has to be copied after it.
        sexp_variable_array_block_create(index, is_integer_text(text));
    }
    sexp_copy_bounded(variable.text, text);
}

int sexp_variable_index_from_reference(const char* text)
{
    // The whole text is tried first, so a variable whose own name starts with '@' is found as it
    // stands.
    const int index = get_index_sexp_variable_name(text);
    if (index >= 0 || text[0] != '@') {
        return index;
    }
    const char* name = text + 1;
    // For "@Kills[3]" the length is 5 and "Kills" is looked up; the value in brackets is ignored.
    // Without a '[' the name runs to the end of the text.
    const std::size_t length = std::strcspn(name, "[");
    if (length >= TOKEN_LENGTH) {
        return -1;
    }
    char buffer[TOKEN_LENGTH];
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return get_index_sexp_variable_name(buffer);
}

// The count equals the first free index just when the set slots are packed from 0, as
// sexp_sort_variables leaves them.
int sexp_variable_count()
{
    int count = 0;
    for (const sexp_variable& variable : Sexp_variables) {
        if (variable.type & SEXP_VARIABLE_SET) {
            ++count;
        }
    }
    return count;
}

void sexp_sort_variables()
{
    std::stable_sort(std::begin(Sexp_variables), std::end(Sexp_variables),
                     [](const sexp_variable& a, const sexp_variable& b) {
                         const bool a_set = (a.type & SEXP_VARIABLE_SET) != 0;
                         const bool b_set = (b.type & SEXP_VARIABLE_SET) != 0;
                         if (a_set != b_set) {
                             return a_set;
                         }
                         // Both slots are in the same state here. Two free slots must compare as
                         // equal, or their leftover names would order them.
                         return a_set && stricmp_ascii(a.variable_name, b.variable_name) < 0;
                     });
}

void sexp_variables_reset()
{
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        Sexp_variables[i].type = SEXP_VARIABLE_NOT_USED;
        Block_variables[i].type = SEXP_VARIABLE_NOT_USED;
    }
    Num_block_variables = 0;
}

int sexp_block_slots_used()
{
    return 6 * Num_block_variables;
}

bool sexp_find_block_for_ship(const ship& shipp, int* slot)
{
    int values[6];
    sexp_ship_block_values(shipp, values);

    int k = MAX_SEXP_VARIABLES - 6;
    // With two blocks in use this visits 244 and 238 and ends with 232, where a new block would
    // start. With none the loop does not run and the answer is 244.
    for (; k >= MAX_SEXP_VARIABLES - sexp_block_slots_used(); k -= 6) {
        bool same = true;
        for (int i = 0; i < 6 && same; ++i) {
            same = std::atoi(Block_variables[k + i].text) == values[i];
        }
        if (same) {
            *slot = k;
            return true;
        }
    }
    *slot = k;
    return false;
}

bool sexp_fill_block_variables()
{
    Num_block_variables = 0;
    const int in_use = sexp_variable_count();
    for (const ship& shipp : Ships) {
        if (shipp.objnum < 0 || !shipp.use_special_explosion) {
            continue;
        }
        int slot = -1;
        // Ships with equal values share one block, which bears the first ship's name. A block
        // reaching into the variables' indices is not made: with 240 variables, 244 is accepted
        // but 238 is not.
        if (sexp_find_block_for_ship(shipp, &slot) || slot < in_use) {
            continue;
        }
        int values[6];
        sexp_ship_block_values(shipp, values);
        for (int i = 0; i < 6; ++i) {
            sexp_write_block_slot(slot + i, values[i], shipp.ship_name);
        }
        ++Num_block_variables;
    }
    return true;
}

// Unlike sexp_write_block_slot, this does not add SEXP_VARIABLE_BLOCK; the caller has to pass it
// in the flags.
void sexp_block_variable_set(const char* text, const char* name, int flags, int index)
{
    Assertion(index >= 0 && index < MAX_SEXP_VARIABLES, "index >= 0 && index < MAX_SEXP_VARIABLES");
    if (index < 0 || index >= MAX_SEXP_VARIABLES) {
        return;
    }
    sexp_copy_bounded(Block_variables[index].text, text);
    sexp_copy_bounded(Block_variables[index].variable_name, name);
    Block_variables[index].type = flags | SEXP_VARIABLE_SET;
}

void sexp_variable_delete(int index)
{
    Assertion(index >= 0 && index < MAX_SEXP_VARIABLES && (Sexp_variables[index].type & SEXP_VARIABLE_SET),
        "Sexp_variables[index].type & SEXP_VARIABLE_SET");
    if (index < 0 || index >= MAX_SEXP_VARIABLES) {
        return;
    }
    // Changing the type is enough to free the slot. Other variables keep their indices.
    Sexp_variables[index].type = SEXP_VARIABLE_NOT_USED;
}

// The type is replaced as a whole, so network, persistence and modified flags of an earlier
// variable in the slot are gone.
void sexp_variable_array_block_create(int index, bool is_number)
{
    Assertion(index >= 0 && index < MAX_SEXP_VARIABLES, "(index >= 0) && (index < MAX_SEXP_VARIABLES)");
    if (index < 0 || index >= MAX_SEXP_VARIABLES) {
        return;
    }
    sexp_variable& variable = Sexp_variables[index];
    variable.text[0] = '\0';
    sexp_copy_bounded(variable.variable_name, "variable array block");
    variable.type = SEXP_VARIABLE_SET | (is_number ? SEXP_VARIABLE_NUMBER : SEXP_VARIABLE_STRING);
}

int sexp_variable_find_prefix(const char* text)
{
    for (int i = MAX_SEXP_VARIABLES - 1; i >= 0; --i) {
        const sexp_variable& variable = Sexp_variables[i];
        if ((variable.type & SEXP_VARIABLE_SET) &&
            std::strncmp(text, variable.variable_name, std::strlen(variable.variable_name)) == 0) {
            return i;
        }
    }
    return -1;
}

int sexp_variable_find_at(const std::string& text, std::size_t position)
{
    // std::string::compare throws for a start beyond the end, while a start exactly at the end is
    // allowed.
    if (position > text.size()) {
        return -1;
    }
    for (int i = MAX_SEXP_VARIABLES - 1; i >= 0; --i) {
        const sexp_variable& variable = Sexp_variables[i];
        if (!(variable.type & SEXP_VARIABLE_SET)) {
            continue;
        }
        const std::size_t length = std::strlen(variable.variable_name);
        if (text.compare(position, length, variable.variable_name) == 0 && position + length <= text.size()) {
            return i;
        }
    }
    return -1;
}

namespace {

// First occurrence of needle in text, compared without regard to (ASCII) case.
std::size_t find_ignoring_case(const std::string& text, const std::string& needle)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                                   [&](char a, char b) { return lower(a) == lower(b); });
    return found == text.end() ? std::string::npos : static_cast<std::size_t>(found - text.begin());
}

} // namespace

bool sexp_variable_expand_references(char* text, std::size_t size)
{
    if (text == nullptr || size == 0) {
        return false;
    }
    // The text holds at most 512 characters, and never more than its buffer.
    const std::size_t limit = std::min<std::size_t>(SEXP_EXPANDED_TEXT_LENGTH, size - 1);
    std::string work(text, std::min(std::strlen(text), limit));
    bool found = false;
    std::size_t scan = 0;
    while ((scan = work.find('$', scan)) != std::string::npos) {
        const std::size_t dollar = scan;
        const int index = sexp_variable_find_prefix(work.c_str() + dollar + 1);
        if (index < 0) {
            scan = dollar + 1;
            continue;
        }
        const std::string reference = work.substr(dollar, 1 + std::strlen(Sexp_variables[index].variable_name));
        // The search starts at the front, so an earlier spelling can be the one replaced. With
        // Kills at 3, "$KILLS and $Kills" becomes "3 and $Kills": the first '$' matches no name,
        // the second does, and the first occurrence in any capitals gives way.
        const std::size_t at = find_ignoring_case(work, reference);
        found = true;
        const std::string value = Sexp_variables[index].text;
        // A value that would not fit leaves its reference in the text, yet the result still tells
        // that a reference was found.
        if (at == std::string::npos || work.size() - reference.size() + value.size() > limit) {
            scan = dollar + 1;
            continue;
        }
        work.replace(at, reference.size(), value);
        // An earlier occurrence was replaced: go on after the '$' found, so
        // that a value naming its own variable cannot loop.
        scan = std::max(at + value.size(), dollar + 1);
    }
    std::memcpy(text, work.data(), work.size());
    text[work.size()] = '\0';
    return found;
}
