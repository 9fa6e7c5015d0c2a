/*
 * Turns parenthesised text at the shared cursor Mp into numbers, strings, vectors or flag bits.
 * The list readers work alike: list_open steps over '(', a loop takes one entry at a time until
 * list_at_close sees ')', and the reader then steps over that character. Names become indices
 * through the function pointers in List_reader_services and Parse_services, which are tested for
 * null before each call, so an unset one acts like a name that was not found. Bad entries are
 * reported and then dropped or stored as a fallback value, while a missing parenthesis throws.
 * Since Mp is global state, an entry must be consumed even when its value is not wanted.
 */
#include "parse/parselo_lists.h"

#include "parse/parse_local.h"
#include "parse/parse_services.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include "globalincs/switches.h"
#include "math/vecmat.h"

#include <cstdlib>
#include <cstring>

list_reader_services List_reader_services;

namespace {

// Large enough for any quoted name of a list; longer names are cut.
constexpr int LIST_NAME_BUFFER_SIZE = 128;
// One less than 128, leaving a byte for the terminating NUL. The buffer that receives a variable's
// text must therefore hold at least 128 bytes.
constexpr int LOADOUT_VARIABLE_TEXT_MAX = 127;
// Weapons a class may spawn over its life before multiplayer suffers.
constexpr int LOADOUT_MAX_SPAWNED_WEAPONS = 300;

[[noreturn]] void list_missing_open_paren(const char* what)
{
    report_parse_problem(1, "Reading %s list.  Found [%c].  Expecting '('.\n", what, *Mp);
    throw parse::ParseException("Syntax error");
}

// Skips blanks and the opening parenthesis of a list, then blanks again.
void list_open(const char* what)
{
    skip_blanks();
    if (*Mp != '(') {
        list_missing_open_paren(what);
    }
    ++Mp;
    skip_blanks();
}

// True at the closing parenthesis. The end of the text counts as a parse
// error that ends the list.
bool list_at_close(const char* what)
{
    // Mp stays on the ')', so the reader has to step over it after its loop. Blanks must be
    // skipped before the call, or a blank in front of ')' would be taken for the start of another
    // entry.
    if (*Mp == ')') {
        return true;
    }
    if (*Mp == '\0') {
        report_parse_problem(1, "Reading %s list.  Reached the end of the text.  Expecting ')'.\n", what);
        throw parse::ParseException("Syntax error");
    }
    return false;
}

// Every entry consumes text; one that could not is stepped over so that a
// list never loops in place.
void list_ensure_progress(const char* entry_start)
{
    // The end of the text and ')' are left in place, because list_at_close has to see them on the
    // next round.
    if (Mp == entry_start && *Mp != '\0' && *Mp != ')') {
        ++Mp;
    }
}

// The text between the quote at Mp and the next one (or the end of the text)
// into buffer, cut to fit; Mp moves past the closing quote.
void list_read_quoted(char* buffer, std::size_t buffer_size)
{
    // This step is unconditional, so Mp must not be at the end of the text. The callers ensure
    // that by asking list_at_close first. It also means that each call consumes at least one
    // character, which is why the string loops get by without list_ensure_progress.
    ++Mp; // the opening quote, or whatever stood in its place
    const char* start = Mp;
    while (*Mp != '\0' && *Mp != '"') {
        ++Mp;
    }
    std::size_t length = static_cast<std::size_t>(Mp - start);
    // buffer_size must be at least 1, since the subtraction is unsigned. With a 32-byte buffer, a
    // 40-character name keeps its first 31 characters plus the NUL; Mp has already passed the
    // whole name, so the cut part is not read as the next entry.
    if (length >= buffer_size) {
        length = buffer_size - 1;
    }
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    // When the closing quote is missing, Mp rests on the end of the text and the next
    // list_at_close call reports it and throws.
    if (*Mp == '"') {
        ++Mp;
    }
}

// Linear search in table order that ignores case. If two classes share a name, the lower index
// wins; classes without a name are passed over.
int list_weapon_class_lookup(const char* name)
{
    const list_reader_services& services = List_reader_services;
    if (services.weapon_class_count == nullptr || services.weapon_class_name == nullptr) {
        return -1;
    }
    const int count = services.weapon_class_count();
    for (int i = 0; i < count; ++i) {
        const char* class_name = services.weapon_class_name(i);
        if (class_name != nullptr && stricmp_ascii(class_name, name) == 0) {
            return i;
        }
    }
    return -1;
}

int list_ship_class_lookup(const char* name)
{
    return Parse_services.ship_info_lookup != nullptr ? Parse_services.ship_info_lookup(name) : -1;
}

int list_variable_index(const char* name)
{
    return Parse_services.get_index_sexp_variable_name != nullptr ? Parse_services.get_index_sexp_variable_name(name)
                                                                     : -1;
}

// The count of a loadout entry given as "@name": the number variable's value
// (at least 0), or 0 after an error. variable_index receives the variable.
int loadout_variable_count(int* variable_index)
{
    char name[PARSE_NAME_BUF_SIZE];
    // Mp must already be behind the '@'. The name is read before anything is checked, so its text
    // is consumed even when the variable turns out to be unusable.
    stuff_string(name, F_NAME, PARSE_NAME_BUF_SIZE);
    *variable_index = -1;

    const int index = list_variable_index(name);
    // The index is range-checked before it goes to the type and text lookups below.
    if (index < 0 || index >= MAX_SEXP_VARIABLES) {
        report_parse_problem(1, "Invalid variable name \"%s\" found.", name);
        return 0;
    }
    const int type = Parse_services.sexp_variable_type != nullptr ? Parse_services.sexp_variable_type(index) : 0;
    // The type is a set of bits, so the number bit is tested by itself. Without a type service the
    // type is 0, and the variable is rejected here.
    if ((type & SEXP_VARIABLE_NUMBER) == 0) {
        report_parse_problem(1, "Invalid variable type \"%s\" found in mission. Variable must be a number variable!",
            name);
        return 0;
    }
    *variable_index = index;
    const char* text = Parse_services.sexp_variable_text != nullptr ? Parse_services.sexp_variable_text(index) : nullptr;
    // The variable's value is kept as text. "12" gives 12, text that does not start with a number
    // gives 0, and "-3" is raised to 0 by the return below.
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value < 0 ? 0 : value;
}

// Reads and drops the count of an entry that is skipped.
void loadout_skip_count()
{
    // Takes either form of count, a plain number or "@name". A variable is still looked up, so a
    // bad name is reported even though its value is thrown away. Blanks are skipped at the end
    // because callers go straight back to the list_at_close test.
    skip_blanks();
    if (*Mp == '@') {
        ++Mp;
        int unused_index = -1;
        if (!parse_variable_name_missing()) {
            loadout_variable_count(&unused_index);
        }
    } else {
        int unused = 0;
        read_int_token(&unused, false);
    }
    skip_blanks();
}

} // namespace

const char* lookup_kind_name(int lookup_type)
{
    switch (lookup_type) {
    case SHIP_TYPE:
        return "Ships";
    case SHIP_INFO_TYPE:
        return "Ship Classes";
    case WEAPON_LIST_TYPE:
        return "Weapon Types";
    case RAW_INTEGER_TYPE:
        return "Untyped integer list";
    case WEAPON_POOL_TYPE:
        return "Weapon Pool";
    default:
        return "Unknown lookup type, tell a coder!";
    }
}

int stuff_int_list(int* ilp, int max_ints, int lookup_type)
{
    Assertion(max_ints > 0, "Requested to parse an integer list with a maximum of 0 entries!");
    // Nothing is stored without room, also when the check above was resumed.
    const int capacity = max_ints > 0 ? max_ints : 0;

    list_open("integer");

    // Counts the kept entries, including those that no longer fit. The result can thus exceed
    // max_ints, and a caller must limit it before using it as the number of valid elements in ilp.
    int count = 0;
    // After a dropped class name, the numbers that belong to it are dropped too.
    bool storing = true;
    while (!list_at_close("integer")) {
        const char* entry_start = Mp;
        if (*Mp == '"') {
            char name[LIST_NAME_BUFFER_SIZE];
            list_read_quoted(name, sizeof(name));

            int num = 0;
            switch (lookup_type) {
            case SHIP_TYPE:
                num = List_reader_services.ship_name_lookup != nullptr ? List_reader_services.ship_name_lookup(name)
                                                                       : -1;
                if (num < 0) {
                    report_parse_problem(1,
                        "Unable to find string \"%s\" in stuff_int_list\n\nMany possible sources for this error.  "
                        "Get a programmer!\n",
                        name);
                }
                break;
            case SHIP_INFO_TYPE:
                num = list_ship_class_lookup(name);
                break;
            case WEAPON_POOL_TYPE:
                num = list_weapon_class_lookup(name);
                break;
            case WEAPON_LIST_TYPE:
                num = list_weapon_class_lookup(name);
                // An empty name that matches no class gives -1 without a warning, so "" can stand
                // for a deliberately blank slot.
                if (num < 0 && name[0] != '\0') {
                    report_warning(LOCATION,
                        "Unable to find WEAPON_LIST_TYPE string \"%s\" in stuff_int_list\n\nMany possible sources for "
                        "this error.  Get a programmer!\n",
                        name);
                }
                break;
            case RAW_INTEGER_TYPE:
                num = std::atoi(name);
                break;
            default:
                report_error(LOCATION, "Unknown lookup_type %d in stuff_int_list", lookup_type);
                num = 0;
                break;
            }

            // These two kinds drop an unknown name together with the numbers after it, up to the
            // next quoted name. With WEAPON_POOL_TYPE, an unknown "A" and a known "B" of index 4,
            // the list ("A" 5 "B" 3) stores 4 and 3 and returns 2. The remaining kinds store -1
            // instead, so later entries keep their positions.
            if ((lookup_type == SHIP_INFO_TYPE || lookup_type == WEAPON_POOL_TYPE) && num < 0) {
                storing = false;
            } else {
                storing = true;
                if (num < 0) {
                    num = -1;
                }
                if (count < capacity) {
                    ilp[count] = num;
                }
                ++count;
            }
        } else {
            // The number is read even while storing is off, since Mp has to move past it.
            int num = 0;
            read_int_token(&num, false);
            if (storing) {
                if (count < capacity) {
                    ilp[count] = num;
                }
                ++count;
            }
        }
        list_ensure_progress(entry_start);
        skip_blanks();
    }
    // The loop ends only at ')', because the end of the text throws, so this steps over exactly
    // that character.
    ++Mp;

    if (count > capacity) {
        report_parse_problem(0, "Too many entries in integer list. Expected %d, found %d.\nList type was %s", max_ints,
            count, lookup_kind_name(lookup_type));
    }
    return count;
}

// Each kept entry becomes four consecutive integers, so the returned count is a multiple of four.
// A plain class of index 7 with the count 20 is stored as 7, -1, 20, -1. If the count comes from
// number variable 3 holding "12", the four are 7, -1, 12, 3. ilp needs room for
// MAX_LOADOUT_LIST_INTS integers.
int stuff_loadout_list(int* ilp, int lookup_type)
{
    list_open("loadout");

    int count = 0;
    while (!list_at_close("loadout")) {
        const char* entry_start = Mp;
        // Tested before an entry is read, so that all four of its integers fit. At a count of 1996
        // the 500th entry still fits exactly; at 2000 the loop stops with Mp still inside the
        // list.
        if (count + 4 > MAX_LOADOUT_LIST_INTS) {
            report_error(LOCATION, "Loadout contains too many entries.\n");
            break;
        }

        char name[PARSE_NAME_BUF_SIZE];
        int class_variable = -1;
        const int kind = get_string_or_variable(name, sizeof(name));
        if (kind == 1 && name[0] == '\0') {
            // An "@" without a name, reported by the reader: what follows is
            // the entry's count.
            loadout_skip_count();
            list_ensure_progress(entry_start);
            continue;
        }
        if (kind == 1 || kind == -1) {
            const int index = list_variable_index(name);
            // A negative index is reported here. A kind 1 name that string_variable_named turns
            // down is skipped without a further message from this function.
            if (index < 0 || (kind == 1 && !string_variable_named(name))) {
                // No class can be named: the entry and its count are skipped.
                if (index < 0) {
                    report_parse_problem(1, "Invalid SEXP variable name \"%s\" found in stuff_loadout_list.", name);
                }
                loadout_skip_count();
                list_ensure_progress(entry_start);
                continue;
            }
            // The class variable's index is kept for the second slot, and its text then replaces
            // the variable's name in the buffer. From here on name holds a class name for both
            // forms of entry, so the lookups and messages below need no special case. A variable
            // without text leaves the name empty.
            class_variable = index;
            const char* text =
                Parse_services.sexp_variable_text != nullptr ? Parse_services.sexp_variable_text(index) : nullptr;
            std::size_t length = text != nullptr ? std::strlen(text) : 0;
            if (length > LOADOUT_VARIABLE_TEXT_MAX) {
                length = LOADOUT_VARIABLE_TEXT_MAX;
            }
            if (text != nullptr) {
                std::memcpy(name, text, length);
            }
            name[length] = '\0';
        }

        // Stays -1 for a class that is not found and for an unknown lookup_type.
        int class_index = -1;
        switch (lookup_type) {
        case MISSION_LOADOUT_SHIP_LIST:
        case CAMPAIGN_LOADOUT_SHIP_LIST:
            class_index = list_ship_class_lookup(name);
            break;
        case MISSION_LOADOUT_WEAPON_LIST:
        case CAMPAIGN_LOADOUT_WEAPON_LIST:
            class_index = list_weapon_class_lookup(name);
            break;
        default:
            report_trap(LOCATION);
            break;
        }

        // Only the two mission lists drop an unknown class. The campaign lists keep the entry with
        // -1 in its class slot, so whoever reads their result must expect that value. The count
        // has to be skipped along with the class, or it would be read as the next class name.
        if ((lookup_type == MISSION_LOADOUT_SHIP_LIST || lookup_type == MISSION_LOADOUT_WEAPON_LIST) &&
            class_index < 0) {
            report_warning(LOCATION, "Invalid type \"%s\" found in loadout of mission file...skipping", name);
            if (List_reader_services.loadout_class_not_found != nullptr) {
                List_reader_services.loadout_class_not_found(lookup_type);
            }
            loadout_skip_count();
            list_ensure_progress(entry_start);
            continue;
        }

        if (lookup_type == MISSION_LOADOUT_SHIP_LIST) {
            const bool player_ship = List_reader_services.ship_class_is_player_ship != nullptr &&
                                     List_reader_services.ship_class_is_player_ship(class_index);
            if (!player_ship) {
                loadout_skip_count();
                report_warning(LOCATION,
                    "Ship type \"%s\" found in loadout of mission file. This class is not marked as a player "
                    "ship...skipping",
                    name);
                list_ensure_progress(entry_start);
                continue;
            }
        }

        if (lookup_type == MISSION_LOADOUT_WEAPON_LIST) {
            const bool multiplayer =
                List_reader_services.game_mode_multiplayer != nullptr && List_reader_services.game_mode_multiplayer();
            // This only warns and the entry stays a candidate. A total of exactly 300 passes
            // quietly, 301 does not. It runs before the player-allowed test, so a weapon that is
            // dropped below can be warned about as well.
            if (multiplayer && List_reader_services.weapon_class_spawn_total != nullptr &&
                List_reader_services.weapon_class_spawn_total(class_index) > LOADOUT_MAX_SPAWNED_WEAPONS) {
                report_warning(LOCATION,
                    "Weapon '%s' has more than 300 possible spawned weapons over its lifetime! This can cause issues "
                    "for Multiplayer.",
                    name);
            }
            const bool allowed = List_reader_services.weapon_class_player_allowed != nullptr &&
                                 List_reader_services.weapon_class_player_allowed(class_index);
            if (!allowed) {
                loadout_skip_count();
                log_printf_category("Warning",
                    "Warning: Weapon type %s found in loadout of mission file. This class is not marked as a player "
                    "allowed weapon...skipping\n",
                    name);
                // With Cmdline_standalone set, the message goes to the log only.
                if (!Cmdline_standalone) {
                    report_warning(LOCATION,
                        "Weapon type \"%s\" found in loadout of mission file. This class is not marked as a player "
                        "allowed weapon...skipping",
                        name);
                }
                list_ensure_progress(entry_start);
                continue;
            }
        }

        // The class half is stored before the count is read. If the count's variable name is
        // missing, the code below takes these two integers back, which keeps the groups of four
        // aligned.
        ilp[count++] = class_index;
        ilp[count++] = class_variable;
        skip_blanks();

        int amount = 0;
        int amount_variable = -1;
        if (*Mp == '@') {
            ++Mp;
            if (parse_variable_name_missing()) {
                // No count: the entry goes, and what follows is left for the list.
                count -= 2;
                list_ensure_progress(entry_start);
                skip_blanks();
                continue;
            }
            // On an error this returns 0 and leaves amount_variable at -1, so the entry stays in
            // the list with a count of 0 and no variable.
            amount = loadout_variable_count(&amount_variable);
        } else {
            read_int_token(&amount, false);
        }
        ilp[count++] = amount;
        ilp[count++] = amount_variable;

        list_ensure_progress(entry_start);
        skip_blanks();
    }
    // The test is needed because the loop can also be left through the full-table break, where Mp
    // is not at ')'.
    if (*Mp == ')') {
        ++Mp;
    }
    return count;
}

int read_float_list(float* flp, int max_floats)
{
    list_open("float");

    // Never grows past max_floats, unlike the count of stuff_int_list, so the result is directly
    // the number of valid elements. For (1 2 3) with room for two, 1 and 2 are stored, 3 goes to
    // the scratch variable and 2 is returned. Elements past the count are not written, so callers
    // can preset defaults there.
    int count = 0;
    bool dropped = false;
    while (!list_at_close("float")) {
        const char* entry_start = Mp;
        if (count < max_floats) {
            read_float_token(&flp[count++], false);
        } else {
            // A list longer than its table is outside input, not a program
            // fault: one warning, and the rest is read and dropped.
            if (!dropped) {
                report_parse_problem(0,
                    "Float list has more than allowed arguments; max is %d. Arguments over max will be ignored.",
                    max_floats);
                dropped = true;
            }
            float scratch = 0.0f;
            read_float_token(&scratch, false);
        }
        list_ensure_progress(entry_start);
        skip_blanks();
    }
    ++Mp;
    return count;
}

int read_bool_list(bool* blp, int max_bools)
{
    list_open("boolean");

    int count = 0;
    bool warned = false;
    while (!list_at_close("boolean")) {
        const char* entry_start = Mp;
        if (count < max_bools) {
            read_bool_token(&blp[count++]);
        } else {
            if (!warned) {
                report_parse_problem(0,
                    "Boolean list has more than allowed arguments; max is %d. Arguments over max will be ignored.",
                    max_bools);
                warned = true;
            }
            bool scratch = false;
            read_bool_token(&scratch);
        }
        list_ensure_progress(entry_start);
        skip_blanks();
        // One comma after an entry is stepped over together with the blanks around it. As the
        // close test follows, a comma right before ')' is accepted too.
        if (*Mp == ',') {
            ++Mp;
            skip_blanks();
        }
    }
    ++Mp;
    return count;
}

int read_string_array(char (*slp)[NAME_LENGTH], int max_strings, bool* overflow)
{
    list_open("string");

    int count = 0;
    bool dropped = false;
    while (!list_at_close("string")) {
        if (*Mp != '"') {
            report_parse_problem(0, "Missing quotation marks in string list.");
        }
        // With max_strings 0 nothing is written to slp, but the list is still read to its end and
        // reported as overflowing if it has any string.
        if (count < max_strings) {
            list_read_quoted(slp[count++], NAME_LENGTH);
        } else {
            // A list longer than its table is outside input, not a program
            // fault: one warning, and the rest is read and dropped.
            if (!dropped) {
                report_parse_problem(0,
                    "String list has more than allowed arguments; max is %d. Arguments over max will be ignored.",
                    max_strings);
                dropped = true;
            }
            // Same size as a table row; the text is read into it only to move Mp past the string.
            char scratch[NAME_LENGTH];
            list_read_quoted(scratch, sizeof(scratch));
        }
        skip_blanks();
    }
    ++Mp;
    if (overflow != nullptr) {
        *overflow = dropped;
    }
    return count;
}

int read_string_vector(std::vector<std::string>& list)
{
    // Earlier contents are gone even if list_open throws. An exception later in the list leaves
    // the strings read up to that point.
    list.clear();
    list_open("string");

    while (!list_at_close("string")) {
        if (*Mp != '"') {
            report_parse_problem(0, "Missing quotation marks in string list.");
        }
        ++Mp;
        const char* start = Mp;
        while (*Mp != '\0' && *Mp != '"') {
            ++Mp;
        }
        // Copies the whole text between the quotes without the NAME_LENGTH cut of
        // read_string_array. An empty pair of quotes adds an empty string.
        list.emplace_back(start, static_cast<std::size_t>(Mp - start));
        if (*Mp == '"') {
            ++Mp;
        }
        skip_blanks();
    }
    ++Mp;
    return static_cast<int>(list.size());
}

int read_vector3_list(std::vector<vec3d>& list)
{
    list_open("vec3d");

    while (!list_at_close("vec3d")) {
        vec3d value{};
        read_paren_vector3(&value);
        // The vector is not cleared first, so the returned size includes what the caller had in
        // it: two vectors read into a list of three give 5.
        list.push_back(value);
        skip_blanks();
    }
    ++Mp;
    return static_cast<int>(list.size());
}

int read_flag_names(int* dest, const flag_name_bits* table, int size)
{
    // Returns before anything is read, so Mp still stands in front of the list.
    if (dest == nullptr) {
        report_assertion_failure("dest!=NULL", LOCATION);
        return 0;
    }
    // One number serves as the length of the table and as the limit on names. A table of three
    // entries takes three names from a list of four, repeats included, and the fourth is dropped
    // with a warning.
    const int capacity = size > 0 ? size : 0;
    std::unique_ptr<char[][NAME_LENGTH]> names(new char[capacity][NAME_LENGTH]);
    const int count = read_string_array(names.get(), capacity);

    // Bits are only added, so dest must hold a meaningful value beforehand. The search does not
    // stop at the first match: if several table entries share a name, the bits of all of them are
    // set. A name without a match changes nothing but is still counted.
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < capacity; ++j) {
            if (flag_name_matches(names[i], table[j].name)) {
                *dest |= table[j].bits;
            }
        }
    }
    return count;
}

bool flag_name_matches(const char* listed, const char* entry_name)
{
    // A table entry without a name matches nothing; the null test must come before the comparison.
    return entry_name != nullptr && stricmp_ascii(listed, entry_name) == 0;
}

void flag_def_invalid_value(const char* name)
{
#if !defined(NDEBUG)
    // Reported only in builds without NDEBUG. Elsewhere the call does nothing, and
    // read_flag_list_into_set carries on without setting a flag for that entry.
    report_assertion_failure("defs[j].def != T::NUM_VALUES", LOCATION,
        "Error in definition for flag_def_list, flag '%s' has been given an invalid value but is still marked as in "
        "use.\n",
        name);
#else
    (void)name;
#endif
}
