/*
 * Turns armor table text into lists of calculations and later runs them to reduce incoming damage.
 * Parsing appends each finished armor to Armor_types and registers damage type names as it meets
 * them, so rules refer to damage types by index. The damage and piercing queries all find their
 * rule through armor_rule_for and fall back to a fixed answer when there is none. The tables have
 * to be loaded before armor indices mean anything, and a reset invalidates the armor and damage
 * type indices handed out earlier.
 */
#include "ship/armor.h"

#include "ship/ship_local.h"

#include "io/timer.h"
#include "math/random.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Entries are only appended until a reset, so an index stored in a rule keeps naming the same
// damage type while tables are read.
std::vector<QRT_string> Damage_type_names;
std::vector<armor_type> Armor_types;

namespace {

// Set once the tables have been read, which turns later calls of armor_tables_load into no-ops
// until armor_tables_reset clears it.
bool Armor_inited = false;

struct armor_name_code {
    const char* name;
    int code;
};

const armor_name_code Calculation_names[] = {
    {"additive", AT_TYPE_ADDITIVE},
    {"multiplicative", AT_TYPE_MULTIPLICATIVE},
    {"exponential", AT_TYPE_EXPONENTIAL},
    {"exponential base", AT_TYPE_EXPONENTIAL_BASE},
    {"cutoff", AT_TYPE_CUTOFF},
    {"reverse cutoff", AT_TYPE_REVERSE_CUTOFF},
    {"instant cutoff", AT_TYPE_INSTANT_CUTOFF},
    {"instant reverse cutoff", AT_TYPE_INSTANT_REVERSE_CUTOFF},
    {"cap", AT_TYPE_CAP},
    {"instant cap", AT_TYPE_INSTANT_CAP},
    {"set", AT_TYPE_SET},
    {"load", AT_TYPE_LOAD},
    {"store", AT_TYPE_STORE},
    {"random", AT_TYPE_RANDOM},
};

const armor_name_code Constant_names[] = {
    {"base damage", AT_CONSTANT_BASE_DMG},
    {"current damage", AT_CONSTANT_CURRENT_DMG},
    {"difficulty factor", AT_CONSTANT_DIFF_FACTOR},
    {"random", AT_CONSTANT_RANDOM},
    {"pi", AT_CONSTANT_PI},
};

const armor_name_code Difficulty_scale_names[] = {
    {"first", ADT_DIFF_SCALE_FIRST},
    {"last", ADT_DIFF_SCALE_LAST},
    {"manual", ADT_DIFF_SCALE_MANUAL},
};

const armor_name_code Piercing_type_names[] = {
    {"none", SADTF_PIERCING_NONE},
    {"default", SADTF_PIERCING_DEFAULT},
    {"retail", SADTF_PIERCING_RETAIL},
};

// Taking the array by reference lets the compiler deduce N, so a word can be added to a table
// without updating a count. The caller passes its own "unknown" code because the tables differ in
// what an unrecognized word means; a null name gives the same code.
template <std::size_t N>
int armor_code_lookup(const armor_name_code (&table)[N], const char* name, int unknown)
{
    if (name == nullptr) {
        return unknown;
    }
    for (const armor_name_code& entry : table) {
        if (stricmp_ascii(entry.name, name) == 0) {
            return entry.code;
        }
    }
    return unknown;
}

// Table values of these calculations are per 170 ms of beam contact; a beam
// applies its damage every frame.
bool armor_calculation_scales_with_beam_time(int calculation)
{
    // Multiplicative and exponential arguments are factors and exponents rather than amounts, so
    // they stay as they are. Load and store must stay out as well, because their argument is a
    // slot number: scaled by 0.1, slot 5 would become 0.5 and be floored to slot 0.
    switch (calculation) {
    case AT_TYPE_ADDITIVE:
    case AT_TYPE_CUTOFF:
    case AT_TYPE_REVERSE_CUTOFF:
    case AT_TYPE_INSTANT_CUTOFF:
    case AT_TYPE_INSTANT_REVERSE_CUTOFF:
    case AT_TYPE_CAP:
    case AT_TYPE_INSTANT_CAP:
    case AT_TYPE_SET:
    case AT_TYPE_RANDOM:
        return true;
    default:
        return false;
    }
}

// Reads the argument of one calculation: a stored value, a named constant or
// a literal value. Returns the source and sets *value.
int armor_read_argument(float* value)
{
    *value = 0.0f;
    // The returned source shares one int between two meanings: 0 to 7 is a storage slot, negative
    // values are the AT_CONSTANT codes. On a bad slot or name it returns AT_CONSTANT_NOT_USED
    // while *value is still 0, so the calculation runs with a literal 0.
    if (accept_token("+Stored Value:")) {
        int slot = 0;
        read_int_token(&slot);
        if (slot >= 0 && slot < AT_NUM_STORAGE_LOCATIONS) {
            return slot;
        }
        report_error(LOCATION, "+Stored Value: is out of range. Should be between 0 and %i. Read: %i, Using value 0.",
            AT_NUM_STORAGE_LOCATIONS - 1, slot);
        return AT_CONSTANT_NOT_USED;
    }
    if (accept_token("+Constant:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        const int constant = armor_constant_lookup(name);
        if (constant != AT_CONSTANT_BAD) {
            return constant;
        }
        report_error(LOCATION, "Invalid +Constant: name, '%s'. Using value 0.", name);
        return AT_CONSTANT_NOT_USED;
    }
    require_token("+Value:");
    read_float_token(value);
    return AT_CONSTANT_NOT_USED;
}

// Reads one rule after "$Damage Type:"; false when it holds nothing usable.
bool armor_parse_rule(const armor_type& armor, armor_damage_rule* rule)
{
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    // The name is registered before it is known whether the rule holds anything, so a damage type
    // stays known even if its rule is then dropped.
    rule->damage_type = damage_type_add(name);

    bool read_something = false;
    while (accept_token("+Calculation:")) {
        char calculation_name[NAME_LENGTH];
        stuff_string(calculation_name, F_NAME, NAME_LENGTH);
        const int calculation = armor_calculation_lookup(calculation_name);
        float value = 0.0f;
        if (calculation < 0) {
            report_warning(LOCATION, "Armor '%s': Armor calculation type '%s' is invalid, and has been skipped",
                armor.name, calculation_name);
            // The argument belonging to the skipped calculation still has to be consumed;
            // otherwise its token would stand where the loop expects the next "+Calculation:". The
            // value read is thrown away.
            armor_read_argument(&value);
            continue;
        }
        // The three vectors are parallel: entry i of each describes calculation i. Every accepted
        // calculation pushes exactly one element to each of them, with a 0 in arguments when the
        // source is not a literal.
        rule->calculations.push_back(calculation);
        const int source = armor_read_argument(&value);
        rule->argument_sources.push_back(source);
        rule->arguments.push_back(value);
        read_something = true;
    }

    if (accept_token("+Shield Piercing Percentage:")) {
        read_float_token(&rule->shield_piercing_fraction);
        // This entry is a fraction in the table itself: 0.25 lets a quarter through, while 25 is
        // clamped to 1.
        rule->shield_piercing_fraction = std::clamp(rule->shield_piercing_fraction, 0.0f, 1.0f);
        read_something = true;
    }
    if (accept_token("+Weapon Piercing Effect Start Limit:")) {
        read_float_token(&rule->piercing_start_limit);
        // Unlike the shield entry, this one is written in percent and stored as a fraction: 25
        // becomes 0.25, and 150 is clamped to 100 and becomes 1. Without the entry the rule keeps
        // its default of 0.1.
        rule->piercing_start_limit = std::clamp(rule->piercing_start_limit, 0.0f, 100.0f) / 100.0f;
        read_something = true;
    }
    if (accept_token("+Weapon Piercing Type:")) {
        char piercing[NAME_LENGTH];
        stuff_string(piercing, F_NAME, NAME_LENGTH);
        rule->piercing_type = armor_piercing_type_lookup(piercing);
        read_something = true;
    }
    if (accept_token("+Difficulty Scale Type:")) {
        char scale[NAME_LENGTH];
        stuff_string(scale, F_NAME, NAME_LENGTH);
        rule->difficulty_scale_type = armor_difficulty_scale_lookup(scale);
        if (rule->difficulty_scale_type < 0) {
            report_error(LOCATION, "Invalid +Difficulty Scale Type: name: '%s'. Reverting to default behavior.", scale);
            rule->difficulty_scale_type = ADT_DIFF_SCALE_FIRST;
        }
        read_something = true;
    }
    return read_something;
}

void armor_parse_type()
{
    // The armor is built in a local and appended only at the end, so a parse exception on the way
    // leaves no half-read armor in Armor_types.
    armor_type armor;
    require_token("$Name:");
    std::string name;
    stuff_string(name, F_NAME);
    armor_type_set_name(&armor, name.c_str());

    require_token("$Damage Type:");
    do {
        armor_damage_rule rule;
        if (!armor_parse_rule(armor, &rule)) {
            // In a do-while loop, continue jumps to the condition, so the next "$Damage Type:" is
            // still looked for after an empty rule is dropped.
            continue;
        }
        if (rule.calculations.size() != rule.arguments.size()) {
            report_warning(LOCATION,
                "Armor '%s', damage type %zu: Armor has a different number of calculation types than arguments (%zu, "
                "%zu)",
                armor.name, armor.rules.size(), rule.calculations.size(), rule.arguments.size());
        }
        armor.rules.push_back(std::move(rule));
    } while (accept_token("$Damage Type:"));

    if (accept_token("$Flags:")) {
        std::vector<std::string> flags;
        read_string_vector(flags);
        for (const std::string& flag : flags) {
            if (stricmp_ascii(flag.c_str(), "ignore subsystem armor") == 0) {
                armor.flags |= SAF_IGNORE_SS_ARMOR;
            }
        }
    }
    // The armor is appended without looking for an earlier one of the same name, so indices
    // already in use do not shift when further tables are read.
    Armor_types.push_back(std::move(armor));
}

// Returns the first rule for the damage type, so a second rule for the same type within one armor
// has no effect. Null covers an armor index out of range, a negative damage type and an armor
// without a matching rule. The pointer goes into Armor_types and must not be kept across parsing
// or a reset.
const armor_damage_rule* armor_rule_for(int armor, int damage_type)
{
    if (armor < 0 || armor >= static_cast<int>(Armor_types.size()) || damage_type < 0) {
        return nullptr;
    }
    for (const armor_damage_rule& rule : Armor_types[armor].rules) {
        if (rule.damage_type == damage_type) {
            return &rule;
        }
    }
    return nullptr;
}

// The store and load calculations address a stored value by their literal
// argument; -1 when the calculation must be skipped.
int armor_storage_slot(const armor_damage_rule& rule, std::size_t i, float argument, const char* token)
{
    if (rule.argument_sources[i] != AT_CONSTANT_NOT_USED) {
        report_warning(LOCATION,
            "Cannot use +Stored Value: or +Constant: with %s, that would be bad. Skipping calculation.", token);
        return -1;
    }
    // Rounding down rather than truncating matters for negatives: 2.7 gives slot 2, but -0.5 gives
    // -1 and is rejected, where a plain cast would turn it into slot 0.
    const int slot = static_cast<int>(std::floor(argument));
    if (slot < 0 || slot >= AT_NUM_STORAGE_LOCATIONS) {
        report_warning(LOCATION,
            "+Value: for %s calculation out of range. Should be between 0 and %i. Read: %i, Skipping calculation.",
            token, AT_NUM_STORAGE_LOCATIONS - 1, slot);
        return -1;
    }
    return slot;
}

} // namespace

int damage_type_lookup(const char* name)
{
    return find_index_by_name(Damage_type_names, name, [](const QRT_string& type) { return type.c_str(); });
}

int damage_type_add(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    // The name is cut before the lookup, not after, so the text compared is the text that would be
    // stored. Two long names that agree in their first NAME_LENGTH - 1 characters therefore share
    // one index.
    std::string stored = name;
    if (stored.size() >= static_cast<std::size_t>(NAME_LENGTH)) {
        stored.resize(NAME_LENGTH - 1);
        report_warning(LOCATION, "Damage type name '%s' is too long and has been truncated to '%s'", name,
            stored.c_str());
    }
    const int existing = damage_type_lookup(stored.c_str());
    if (existing >= 0) {
        return existing;
    }
    Damage_type_names.push_back(stored);
    return static_cast<int>(Damage_type_names.size()) - 1;
}

int armor_calculation_lookup(const char* name)
{
    return armor_code_lookup(Calculation_names, name, -1);
}

int armor_constant_lookup(const char* name)
{
    return armor_code_lookup(Constant_names, name, AT_CONSTANT_BAD);
}

int armor_difficulty_scale_lookup(const char* name)
{
    return armor_code_lookup(Difficulty_scale_names, name, -1);
}

int armor_piercing_type_lookup(const char* name)
{
    // An unknown word quietly becomes the retail type here, so the parser has no failure code to
    // check, unlike with the calculation and difficulty lookups.
    return armor_code_lookup(Piercing_type_names, name, SADTF_PIERCING_RETAIL);
}

void armor_damage_rule_clear(armor_damage_rule* rule)
{
    rule->damage_type = -1;
    rule->calculations.clear();
    rule->arguments.clear();
    rule->argument_sources.clear();
}

void armor_type_set_name(armor_type* armor, const char* name)
{
    // The name must not be null. The warning counts the characters that are lost: were NAME_LENGTH
    // 32, a 40-character name would be reported as 9 too long.
    const std::size_t length = std::strlen(name);
    if (length >= static_cast<std::size_t>(NAME_LENGTH)) {
        report_warning(LOCATION, "Armor name %s is %zu characters too long, and will be truncated", name,
            length - (NAME_LENGTH - 1));
    }
    std::strncpy(armor->name, name, NAME_LENGTH - 1);
    // strncpy writes no terminator when the source fills the whole count, so the last byte is set
    // explicitly.
    armor->name[NAME_LENGTH - 1] = '\0';
}

int armor_type_lookup(const char* name)
{
    return ship_name_index(Armor_types, name);
}

void parse_armor_table(const char* filename)
{
    try {
        if (filename == nullptr) {
            // Thrown inside the try block so that a null name ends in the same log message as any
            // other parse failure.
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();
        while (accept_token("#Armor Type")) {
            // The token is only looked at here; armor_parse_type and the require_token after the
            // loop each read theirs again. Armors completed before an exception stay in
            // Armor_types.
            while (require_either_token("#End", "$Name:") == 1) {
                armor_parse_type();
            }
            require_token("#End");
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

void armor_tables_load()
{
    if (Armor_inited) {
        return;
    }
    // The main table is optional and is read before the modular ones, so its armors get the lower
    // indices.
    if (cfile_exists("armor.tbl", CF_TYPE_TABLES)) {
        parse_armor_table("armor.tbl");
    }
    parse_modular_table("*-amr.tbm", parse_armor_table);
    Armor_inited = true;
}

void armor_tables_reset()
{
    // Both lists go together, because the rules hold indices into Damage_type_names that would
    // otherwise point at nothing or at another name.
    Armor_types.clear();
    Damage_type_names.clear();
    Armor_inited = false;
}

float armor_apply_damage(int armor, float damage, int damage_type, float diff_factor, bool is_beam)
{
    const armor_damage_rule* rule = armor_rule_for(armor, damage_type);
    if (rule == nullptr) {
        return damage * diff_factor;
    }

    if (rule->difficulty_scale_type == ADT_DIFF_SCALE_FIRST) {
        // Scaling happens before the base damage is fixed, so the "base damage" constant includes
        // the factor under this setting: 100 at factor 0.5 gives a base of 50. With the manual
        // setting neither this step nor the one after the loop applies, and the table has to use
        // the "difficulty factor" constant itself.
        damage *= diff_factor;
    }
    float current = damage;
    // The slots start at zero on every call and nothing carries over between hits, so a load
    // without an earlier store yields 0.
    float stored[AT_NUM_STORAGE_LOCATIONS] = {};
    // For a frame of 0.017 seconds this is 17 / 170 = 0.1, so an additive -50 takes 5 off the
    // beam's damage in that frame.
    const float beam_scale = Frame_time_seconds * 1000.0f / 170.0f;

    for (std::size_t i = 0; i < rule->calculations.size(); ++i) {
        const int calculation = rule->calculations[i];
        const int source = i < rule->argument_sources.size() ? rule->argument_sources[i] : AT_CONSTANT_NOT_USED;
        float argument = 0.0f;
        if (source >= 0 && source < AT_NUM_STORAGE_LOCATIONS) {
            argument = stored[source];
        } else if (source == AT_CONSTANT_NOT_USED) {
            argument = i < rule->arguments.size() ? rule->arguments[i] : 0.0f;
        } else if (source == AT_CONSTANT_BASE_DMG) {
            argument = damage;
        } else if (source == AT_CONSTANT_CURRENT_DMG) {
            argument = current;
        } else if (source == AT_CONSTANT_DIFF_FACTOR) {
            argument = diff_factor;
        } else if (source == AT_CONSTANT_RANDOM) {
            argument = rand_float01();
        } else if (source == AT_CONSTANT_PI) {
            argument = PI;
        }
        if (is_beam && armor_calculation_scales_with_beam_time(calculation)) {
            argument *= beam_scale;
        }

        // A break inside the switch leaves only the switch, so the instant calculations use this
        // flag to end the loop as well.
        bool finished = false;
        switch (calculation) {
        case AT_TYPE_ADDITIVE:
            current += argument;
            break;
        case AT_TYPE_MULTIPLICATIVE:
            current *= argument;
            break;
        case AT_TYPE_EXPONENTIAL:
            current = std::pow(current, argument);
            break;
        case AT_TYPE_EXPONENTIAL_BASE:
            current = std::pow(argument, current);
            break;
        case AT_TYPE_CUTOFF:
            // The comparison is strict: with a cutoff of 10, damage of 10 passes and 9 becomes 0.
            // Later calculations still run on that 0, so an additive 5 after it gives 5; the
            // instant form would stop at 0.
            if (argument > current) {
                current = 0.0f;
            }
            break;
        case AT_TYPE_REVERSE_CUTOFF:
            if (argument < current) {
                current = 0.0f;
            }
            break;
        case AT_TYPE_INSTANT_CUTOFF:
            if (argument > current) {
                current = 0.0f;
                finished = true;
            }
            break;
        case AT_TYPE_INSTANT_REVERSE_CUTOFF:
            if (argument < current) {
                current = 0.0f;
                finished = true;
            }
            break;
        case AT_TYPE_CAP:
            current = std::min(current, argument);
            break;
        case AT_TYPE_INSTANT_CAP:
            // The rule ends only when the cap actually bites; damage at or below it goes on to the
            // next calculation.
            if (argument < current) {
                current = argument;
                finished = true;
            }
            break;
        case AT_TYPE_SET:
            current = argument;
            break;
        case AT_TYPE_STORE: {
            const int slot = armor_storage_slot(*rule, i, argument, "+Store:");
            if (slot >= 0) {
                stored[slot] = current;
            }
            break;
        }
        case AT_TYPE_LOAD: {
            const int slot = armor_storage_slot(*rule, i, argument, "+Load:");
            if (slot >= 0) {
                current = stored[slot];
            }
            break;
        }
        case AT_TYPE_RANDOM:
            // The bounds are sorted because the argument may lie on either side of the current
            // damage: 30 with argument 10 draws between 10 and 30.
            current = rand_float_range(std::min(current, argument), std::max(current, argument));
            break;
        default:
            break;
        }
        if (finished) {
            break;
        }
    }

    // This runs after an instant stop too: damage capped at 50 with a factor of 0.5 ends as 25.
    if (rule->difficulty_scale_type == ADT_DIFF_SCALE_LAST) {
        current *= diff_factor;
    }
    // An exponent of a negative value (or of zero to a negative power) is not
    // a number; no such damage may reach a hull.
    if (!std::isfinite(current) || current < 0.0f) {
        return 0.0f;
    }
    return current;
}

// The result is a fraction from 0 to 1, despite the name.
float armor_shield_pierce_percentage(int armor, int damage_type)
{
    const armor_damage_rule* rule = armor_rule_for(armor, damage_type);
    return rule != nullptr ? rule->shield_piercing_fraction : 0.0f;
}

int armor_piercing_type(int armor, int damage_type)
{
    const armor_damage_rule* rule = armor_rule_for(armor, damage_type);
    return rule != nullptr ? rule->piercing_type : 0;
}

float armor_piercing_limit(int armor, int damage_type)
{
    const armor_damage_rule* rule = armor_rule_for(armor, damage_type);
    // An armor without a rule for the damage type gives 0, while a rule that names no limit gives
    // its default of 0.1.
    return rule != nullptr ? rule->piercing_start_limit : 0.0f;
}
