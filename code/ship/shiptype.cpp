/*
 * Reads the object type table into two global lists, ship types and target priority groups, and
 * sets the targeting priorities of weapons. object_types_init drives it all: first the base table
 * or its built-in text, then the modular tables, and finally the step that turns type names into
 * indices. Within a table, the priority groups come first because the weapon and ship type entries
 * look them up by name. The lists refer to each other by index, so entries are appended or changed
 * in place and never moved. The weapon classes must be loaded beforehand, since groups and
 * priorities look them up.
 */
#include "ship/shiptype.h"

#include "ship/ship_local.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

// Priority groups and the resolved lists of other types hold indices into this vector, so removing
// or reordering entries would make them point to the wrong type.
std::vector<ship_type_info> Ship_types;
// Weapons store indices into this list, which is why a redefined group has to keep its position.
std::vector<ai_target_priority> Ai_tp_list;

namespace {

const char* const Builtin_object_types_name = "built-in objecttypes.tbl";

// Type names of older tables and the names they stand for now.
struct legacy_type_name {
    const char* legacy;
    const char* current;
};
// The left names are matched without regard to case. The lookup tries them only after the name
// itself has failed, so a type that really bears an old name is still found directly.
const legacy_type_name Legacy_type_names[] = {
    {"sentrygun", "sentry gun"},
    {"escapepod", "escape pod"},
    {"repair_rearm", "support"},
    {"supercap", "super cap"},
    {"aurest", "aurest device"},
};

// Each name stands for one bit of valid_goals. The bits don't follow the order of the rows, so a
// new row needs a bit that no other row uses, not simply the next one after its neighbour.
const flag_name_bits Ai_goal_names[] = {
    {"Attack ship", 0x2, 0},
    {"Dock", 0x4, 0},
    {"Waypoints", 0x8, 0},
    {"Waypoints once", 0x10, 0},
    {"Depart", 0x20, 0},
    {"Attack subsys", 0x40, 0},
    {"Form on wing", 0x80, 0},
    {"Undock", 0x100, 0},
    {"Attack wing", 0x200, 0},
    {"Guard ship", 0x400, 0},
    {"Disable ship", 0x800, 0},
    {"Disarm ship", 0x1000, 0},
    {"Attack any", 0x2000, 0},
    {"Ignore ship", 0x4000, 0},
    {"Ignore ship (new)", 0x1000000, 0},
    {"Guard wing", 0x8000, 0},
    {"Evade ship", 0x10000, 0},
    {"Stay near ship", 0x20000, 0},
    {"keep safe dist", 0x40000, 0},
    {"Rearm ship", 0x80000, 0},
    {"Stay still", 0x100000, 0},
    {"Play dead", 0x200000, 0},
    {"Play dead (persistent)", 0x4000000, 0},
    {"Attack weapon", 0x400000, 0},
    {"Fly to ship", 0x800000, 0},
    {"Attack ship class", 0x2000000, 0},
};

// Bits of player_orders, a numbering separate from the goal bits above: "dock" is 0x100 here but
// 0x4 there. Values from one table must not be tested against the other field.
const flag_name_bits Player_order_names[] = {
    {"attack ship", 0x1, 0},
    {"disable ship", 0x2, 0},
    {"disarm ship", 0x4, 0},
    {"disable subsys", 0x8000, 0},
    {"guard ship", 0x8, 0},
    {"ignore ship", 0x10, 0},
    {"form on wing", 0x20, 0},
    {"cover me", 0x40, 0},
    {"attack any", 0x80, 0},
    {"dock", 0x100, 0},
    {"rearm me", 0x200, 0},
    {"abort rearm", 0x400, 0},
    {"depart", 0x4000, 0},
    {"stay near me", 0x800, 0},
    {"stay near ship", 0x1000, 0},
    {"keep safe dist", 0x2000, 0},
};

// Shared by the active and passive dock fields of a ship type.
const flag_name_bits Dock_type_names[] = {
    {"cargo", 0x1, 0},
    {"rearm", 0x2, 0},
    {"generic", 0x4, 0},
};

struct object_type_name {
    const char* name;
    int type;
};
// The object kinds of the object table that a priority group may name.
const object_type_name Priority_object_types[] = {
    {"ship", 1},
    {"weapon", 2},
    {"debris", 6},
    {"asteroid", 13},
};
struct object_flag_name {
    const char* name;
    Object::Object_Flags flag;
};
// Only flags listed here can be used in a priority group; any other name gets a warning and is
// dropped.
const object_flag_name Priority_object_flags[] = {
    {"renders", Object::Object_Flags::Renders},
    {"collides", Object::Object_Flags::Collides},
    {"physics", Object::Object_Flags::Physics},
    {"invulnerable", Object::Object_Flags::Invulnerable},
    {"player ship", Object::Object_Flags::Player_ship},
    {"no shields", Object::Object_Flags::No_shields},
    {"special warpin", Object::Object_Flags::Special_warp_device},
    {"targetable as bomb", Object::Object_Flags::Targetable_as_bomb},
    {"immobile", Object::Object_Flags::Immobile},
};

// The array size is deduced from the argument, so new rows need no change here. Case is ignored,
// and -1 means that no row matched.
template <std::size_t N>
int object_type_name_find(const object_type_name (&table)[N], const char* name)
{
    for (const object_type_name& entry : table) {
        if (stricmp_ascii(entry.name, name) == 0) {
            return entry.type;
        }
    }
    return -1;
}

// A yes/no token that sets or clears one type flag.
void shiptype_read_flag(const char* token, int* flags, int bit)
{
    // When the token is absent the bit keeps its value. This lets a modular table change one flag
    // of an existing type without repeating the others, and an explicit "no" clears a bit that an
    // earlier table set.
    if (accept_token(token)) {
        bool value = false;
        read_bool_token(&value);
        if (value) {
            *flags |= bit;
        } else {
            *flags &= ~bit;
        }
    }
}

template <std::size_t N>
void shiptype_read_bits(const char* token, int* field, const flag_name_bits (&table)[N])
{
    // The field stays as it was if the token is missing, as with the single flags.
    if (accept_token(token)) {
        read_flag_names(field, table, static_cast<int>(N));
    }
}

void shiptype_read_names(const char* token, std::vector<QRT_string>* names)
{
    if (accept_token(token)) {
        read_string_vector(*names);
    }
}

// Moves on to the next entry or the section end, so that the loop in parse_object_type_table can
// continue after an entry that is not used. A problem is reported if neither is found.
void shiptype_skip_entry(const char* format, const char* name)
{
    if (!skip_to_line_starting_with_either("$Name:", "#End")) {
        report_parse_problem(1, format, name);
    }
}

// Either appends a new type or, in a modular table, edits the existing one in place; the remaining
// tokens then overwrite only what they name. An entry that may do neither is skipped as a whole.
void parse_ship_type_entry(const char* filename)
{
    require_token("$Name:");
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);

    // The marker limits a modular entry to types that already exist. In a base table it only
    // causes a warning and the type is created as usual.
    bool nocreate = false;
    if (accept_token("+nocreate")) {
        if (Parsing_modular_table) {
            nocreate = true;
        } else {
            report_warning(LOCATION, "+nocreate flag used for ship type '%s' in non-modular table", name);
        }
    }

    // The alias lookup lets a modular entry with an old name reach the current type: "escapepod"
    // edits "escape pod" if that type exists.
    const int existing = ship_type_name_lookup_alias(name);
    ship_type_info* type = nullptr;
    if (existing < 0) {
        if (nocreate) {
            shiptype_skip_entry("Missing [#End] or [$Name] after ship type %s", name);
            return;
        }
        // The pointer into the vector stays valid for the rest of this function because nothing
        // else is appended here. An append further down would risk leaving it dangling.
        Ship_types.emplace_back();
        type = &Ship_types.back();
        std::strcpy(type->name, name);
    } else if (Parsing_modular_table) {
        type = &Ship_types[existing];
    } else {
        // In a base table the first definition wins, and the repeated entry has no effect.
        report_warning(LOCATION, "ship type '%s' already exists in %s; ship type names must be unique.", name, filename);
        shiptype_skip_entry("Missing [#End] or [$Name] after duplicate ship type %s", name);
        return;
    }
    // Works for a new type as well as an edited one: the distance from the start of the vector is
    // the index that the priority groups store.
    const int type_index = static_cast<int>(type - Ship_types.data());

    for (const legacy_type_name& legacy : Legacy_type_names) {
        if (stricmp_ascii(type->name, legacy.legacy) == 0) {
            report_warning(LOCATION,
                "Bad ship type name in %s\n\nUsed ship type is redirected to another ship type.\nReplace \"%s\" with "
                "\"%s\"\nin %s to fix this.\n",
                filename, legacy.legacy, legacy.current, filename);
        }
    }

    if (accept_token("$Target Priority Groups:")) {
        std::vector<std::string> groups;
        read_string_vector(groups);
        const bool override_groups = accept_token("+Override") != 0;
        bool first_found = true;
        for (const std::string& group_name : groups) {
            // Groups have to exist by now, from this table or an earlier one. An unknown name is
            // reported and the remaining names are still handled.
            const int group = ai_target_priority_lookup(group_name.c_str());
            if (group < 0) {
                report_warning(LOCATION, "Unidentified priority group '%s' set for ship type '%s' in %s\n",
                    group_name.c_str(), type->name, filename);
                continue;
            }
            if (override_groups && first_found) {
                Ai_tp_list[group].ship_types.clear();
            }
            first_found = false;
            Ai_tp_list[group].ship_types.push_back(type_index);
        }
    }

    shiptype_read_flag("$Counts for Alone:", &type->flags, STI_MSG_COUNTS_FOR_ALONE);
    shiptype_read_flag("$Praise Destruction:", &type->flags, STI_MSG_PRAISE_DESTRUCTION);
    shiptype_read_flag("$On Hotkey list:", &type->flags, STI_HUD_HOTKEY_ON_LIST);
    shiptype_read_flag("$Target as Threat:", &type->flags, STI_HUD_TARGET_AS_THREAT);
    shiptype_read_flag("$Show Attack Direction:", &type->flags, STI_HUD_SHOW_ATTACK_DIRECTION);
    shiptype_read_flag("$Scannable:", &type->flags, STI_SHIP_SCANNABLE);
    shiptype_read_flag("$Warp Pushes:", &type->flags, STI_WARP_PUSHES);
    shiptype_read_flag("$Warp Pushable:", &type->flags, STI_WARP_PUSHABLE);
    shiptype_read_flag("$Turrets prioritize ship target:", &type->flags, STI_TURRET_TGT_SHIP_TGT);
    if (accept_token("$Max Debris Speed:")) {
        read_float_token(&type->max_debris_speed);
    }
    if (accept_token("$FF Multiplier:")) {
        read_float_token(&type->ff_multiplier);
    }
    if (accept_token("$EMP Multiplier:")) {
        read_float_token(&type->emp_multiplier);
    }
    shiptype_read_flag("$Beams Easily Hit:", &type->flags, STI_SHIP_BEAMS_EASILY_HIT);
    shiptype_read_flag("$Protected on cripple:", &type->flags, STI_AI_PROTECTED_ON_CRIPPLE);
    shiptype_read_flag("$No Huge Beam Impact Effects:", &type->flags, STI_SHIP_NO_HUGE_IMPACT_EFF);
    shiptype_read_flag("$Don't display class in briefing:", &type->flags, STI_HUD_NO_CLASS_DISPLAY);

    // The two distances are looked for only after the $Fog: heading, and either may be left out to
    // keep its present value.
    if (accept_token("$Fog:")) {
        if (accept_token("+Start dist:")) {
            read_float_token(&type->fog_start_dist);
        }
        if (accept_token("+Compl dist:")) {
            read_float_token(&type->fog_complete_dist);
        }
    }

    if (accept_token("$AI:")) {
        shiptype_read_bits("+Valid goals:", &type->valid_goals, Ai_goal_names);
        shiptype_read_flag("+Accept Player Orders:", &type->flags, STI_AI_ACCEPT_PLAYER_ORDERS);
        shiptype_read_bits("+Player Orders:", &type->player_orders, Player_order_names);
        shiptype_read_flag("+Auto attacks:", &type->flags, STI_AI_AUTO_ATTACKS);
        shiptype_read_flag("+Attempt broadside:", &type->flags, STI_AI_ATTEMPT_BROADSIDE);
        // Names are kept as text for now because they may refer to types defined further down or
        // in a later table. ship_types_resolve_names turns them into indices.
        shiptype_read_names("+Actively Pursues:", &type->actively_pursues_names);
        shiptype_read_flag("+Guards attack this:", &type->flags, STI_AI_GUARDS_ATTACK);
        shiptype_read_flag("+Turrets attack this:", &type->flags, STI_AI_TURRETS_ATTACK);
        shiptype_read_flag("+Can form wing:", &type->flags, STI_AI_CAN_FORM_WING);
        shiptype_read_bits("+Active docks:", &type->active_docks, Dock_type_names);
        shiptype_read_bits("+Passive docks:", &type->passive_docks, Dock_type_names);
        shiptype_read_names("+Ignored on cripple by:", &type->ignored_on_cripple_by_names);
    }

    if (accept_token("$Explosion Animations:")) {
        int animations[MAX_EXPLOSION_ANIMATIONS];
        // The count is capped at the array size so that the copy below can't read past the end.
        // The new list replaces the old one instead of extending it.
        const int count = std::min(stuff_int_list(animations, MAX_EXPLOSION_ANIMATIONS, RAW_INTEGER_TYPE),
            MAX_EXPLOSION_ANIMATIONS);
        type->explosion_animations.assign(animations, animations + count);
    }

    // The table gives a percentage, and the type stores a fraction: 25 becomes 0.25. A value
    // outside 0 to 100, such as 120, is reported and stored as 0, not clamped to the nearer bound.
    if (accept_token("$Vaporize Percent Chance:")) {
        float chance = 0.0f;
        read_float_token(&chance);
        if (chance < 0.0f || chance > 100.0f) {
            report_warning(LOCATION,
                "$Vaporize Percent Chance should be between 0 and 100.0 (read %f) for ship type '%s' in %s. Setting to "
                "0.",
                static_cast<double>(chance), type->name, filename);
            chance = 0.0f;
        }
        type->vaporize_chance = chance / 100.0f;
    }
}

// Builds the group in a local variable and stores it only at the end, so a parse exception halfway
// leaves an existing group of that name unchanged.
void parse_target_priority_group()
{
    require_token("$Name:");
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);

    ai_target_priority group;
    ai_target_priority_init(&group);
    std::strcpy(group.name, name);

    if (accept_token("+Object Type:")) {
        char type[NAME_LENGTH];
        stuff_string(type, F_NAME, NAME_LENGTH);
        group.object_type = object_type_name_find(Priority_object_types, type);
    }

    if (accept_token("+Weapon Class:")) {
        std::vector<std::string> names;
        read_string_vector(names);
        // Unknown names are reported and left out, while the known ones still go in. The flag
        // lists below follow the same rule.
        for (const std::string& weapon_name : names) {
            const int weapon = weapon_info_lookup(weapon_name.c_str());
            if (weapon >= 0) {
                group.weapon_classes.push_back(weapon);
            } else {
                report_warning(LOCATION, "Unidentified weapon class '%s' set for target priority group '%s'\n",
                    weapon_name.c_str(), group.name);
            }
        }
    }

    if (accept_token("+Object Flags:")) {
        std::vector<std::string> names;
        read_string_vector(names);
        for (const std::string& flag_name : names) {
            const auto found = std::find_if(std::begin(Priority_object_flags), std::end(Priority_object_flags),
                [&flag_name](const object_flag_name& entry) { return stricmp_ascii(entry.name, flag_name.c_str()) == 0; });
            if (found != std::end(Priority_object_flags)) {
                group.object_flags.set(found->flag);
            } else {
                report_warning(LOCATION, "Unidentified object flag '%s' set for target priority group '%s'\n",
                    flag_name.c_str(), group.name);
            }
        }
    }

    if (accept_token("+Ship Class Flags:")) {
        std::vector<std::string> names;
        read_string_vector(names);
        for (const std::string& flag_name : names) {
            const ship_class_flag_name* flag = ship_class_priority_flag_find(flag_name.c_str());
            if (flag != nullptr) {
                group.ship_class_flags.set(flag->flag);
            } else {
                report_warning(LOCATION, "Unidentified ship class flag '%s' set for target priority group '%s'\n",
                    flag_name.c_str(), group.name);
            }
        }
    }

    if (accept_token("+Weapon Class Flags:")) {
        std::vector<std::string> names;
        read_string_vector(names);
        for (const std::string& flag_name : names) {
            bool found = false;
            // The loop doesn't stop at the first match, so a name that fits several definitions
            // sets all of them. Entries not in use and the NUM_VALUES marker are passed over,
            // since neither is a usable flag.
            for (const flag_def_list<Weapon::Info_Flags>& def : Weapon_Info_Flags) {
                if (def.in_use && def.def != Weapon::Info_Flags::NUM_VALUES &&
                    flag_name_matches(flag_name.c_str(), def.name)) {
                    group.weapon_class_flags.set(def.def);
                    found = true;
                }
            }
            if (!found) {
                report_warning(LOCATION, "Unidentified weapon class flag '%s' set for target priority group '%s'\n",
                    flag_name.c_str(), group.name);
            }
        }
    }

    // A group of the same name is replaced as a whole, not merged, so a modular table must repeat
    // all the settings it wants to keep. The index stays the same, which keeps the weapons'
    // references valid.
    const int existing = ai_target_priority_lookup(group.name);
    if (existing >= 0) {
        Ai_tp_list[existing] = std::move(group);
    } else {
        Ai_tp_list.push_back(std::move(group));
    }
}

void parse_weapon_targeting_priority()
{
    require_token("$Name:");
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);

    const int weapon = weapon_info_lookup(name);
    if (weapon < 0) {
        report_parse_problem(0, "Unrecognized weapon '%s' found when setting weapon targeting priorities.\n", name);
        // The list of an unknown weapon is still read and thrown away. Otherwise the parser would
        // stand at this token when the loop expects the next entry or the section end.
        if (accept_token("+Target Priority:")) {
            std::vector<std::string> dropped;
            read_string_vector(dropped);
        }
        return;
    }

    weapon_info& wi = Weapon_info[weapon];
    // Starts from zero, so an entry replaces the priorities set by an earlier table. An entry
    // without a list leaves the weapon with none.
    wi.num_targeting_priorities = 0;
    if (accept_token("+Target Priority:")) {
        std::vector<std::string> groups;
        read_string_vector(groups);
        // Only the first NUM_TARGET_PRIORITIES names are considered. An unknown name among them
        // uses up its place in the list read, but leaves no gap in the stored array because the
        // counter moves only on a match.
        const std::size_t used = std::min(groups.size(), static_cast<std::size_t>(NUM_TARGET_PRIORITIES));
        for (std::size_t i = 0; i < used; ++i) {
            const int group = ai_target_priority_lookup(groups[i].c_str());
            if (group < 0) {
                report_parse_problem(0, "Unrecognized string '%s' found when setting weapon targeting priorities.\n",
                    groups[i].c_str());
                continue;
            }
            wi.targeting_priorities[wi.num_targeting_priorities++] = group;
        }
    }
}

} // namespace

void ai_target_priority_init(ai_target_priority* group)
{
    *group = ai_target_priority();
}

int ship_type_name_lookup(const char* name)
{
    Assertion(name != nullptr, "NULL name passed to ship_type_name_lookup");
    return ship_name_index(Ship_types, name);
}

// Tries the name as given first and the table of old names second, and returns -1 if both fail. An
// old name whose current type has not been defined gives -1 as well.
int ship_type_name_lookup_alias(const char* name)
{
    const int found = ship_type_name_lookup(name);
    if (found >= 0 || name == nullptr) {
        return found;
    }
    for (const legacy_type_name& legacy : Legacy_type_names) {
        if (stricmp_ascii(name, legacy.legacy) == 0) {
            return ship_type_name_lookup(legacy.current);
        }
    }
    return -1;
}

int ai_target_priority_lookup(const char* name)
{
    for (std::size_t i = 0; i < Ai_tp_list.size(); ++i) {
        // Ignores case and compares at most NAME_LENGTH characters.
        if (strnicmp_ascii(Ai_tp_list[i].name, name, NAME_LENGTH) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A null filename selects the built-in text, and messages then show a descriptive name in its
// place. The three sections are optional but are looked for in this fixed order.
void parse_object_type_table(const char* filename)
{
    const char* shown = filename != nullptr ? filename : Builtin_object_types_name;
    try {
        if (filename == nullptr) {
            load_default_file_text(builtin_file_lookup("objecttypes.tbl"));
        } else {
            read_text_file(filename, CF_TYPE_TABLES);
        }
        reset_parse_position();

        if (accept_token("#Target Priorities")) {
            // A result of 1 stands for the second token, "$Name:", so the loop runs until "#End"
            // is next. The token is only looked at here; the entry parser reads it itself.
            while (require_either_token("#End", "$Name:") == 1) {
                parse_target_priority_group();
            }
            require_token("#End");
        }
        if (accept_token("#Weapon Targeting Priorities")) {
            while (require_either_token("#End", "$Name:") == 1) {
                parse_weapon_targeting_priority();
            }
            require_token("#End");
        }
        if (accept_token("#Ship Types")) {
            while (require_either_token("#End", "$Name:") == 1) {
                parse_ship_type_entry(shown);
            }
            require_token("#End");
        }
    } catch (const parse::ParseException& e) {
        // The exception ends this table only. Entries stored before the error remain, and the
        // caller goes on with the next step.
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown, e.what());
    }
}

// Must run after all tables are read, so that a type can name one defined later. It uses up the
// names: a second run without newly read names would empty the index lists.
void ship_types_resolve_names()
{
    auto resolve = [](std::vector<QRT_string>& names, std::vector<int>& indices) {
        indices.clear();
        for (const QRT_string& type_name : names) {
            const int index = ship_type_name_lookup_alias(type_name.c_str());
            // A name that fits no type is dropped without a message, so the index list can be
            // shorter than the name list.
            if (index >= 0) {
                indices.push_back(index);
            }
        }
        names.clear();
    };
    for (ship_type_info& type : Ship_types) {
        resolve(type.actively_pursues_names, type.actively_pursues);
        resolve(type.ignored_on_cripple_by_names, type.ignored_on_cripple_by);
    }
}

void object_types_init()
{
    if (cfile_exists("objecttypes.tbl", CF_TYPE_TABLES)) {
        parse_object_type_table("objecttypes.tbl");
    } else {
        // Null asks for the built-in table, so there are ship types even without a table file.
        parse_object_type_table(nullptr);
    }
    // Modular tables follow the base table because their entries may change types and groups that
    // must already exist.
    parse_modular_table("*-obt.tbm", parse_object_type_table);
    ship_types_resolve_names();
}
