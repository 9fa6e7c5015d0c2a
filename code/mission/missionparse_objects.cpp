// The #Objects section: one parse object per ship entry, with the registries
// the #Objects and #Wings readers share (anchor names, bay-path
// restrictions, subsystem statuses, initial docks).

#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionsections.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "math/vecmat.h"
#include "network/multi.h"
#include "parse/parse_services.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_variables.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/warp_params.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Reads the ship entries of a mission into Parse_object_list and keeps the tables those entries
// refer to. read_objects_section makes one parse_object per entry, and read_parse_object fills it
// through the helpers in file order, since all of them share one parser position. Anchors, path
// lists and subsystem statuses go into global arrays, and the parse object keeps an index into
// them; docks are recorded by ship name. Counters tell how much of each array is in use.
// mission_sections_reset_counts sets them back, so it has to run before a new mission is read.
const char* const Arrival_location_names[MAX_ARRIVAL_NAMES] = {
    "Hyperspace", "Near Ship", "In front of ship", "Docking Bay"};
// The position of a name in these lists is the value stored in the parse object. It is compared
// with constants such as DEPART_AT_LOCATION and ARRIVE_NEAR_SHIP, so the order of the location
// names must match those constants.
const char* const Departure_location_names[MAX_DEPARTURE_NAMES] = {"Hyperspace", "Docking Bay"};
const char* const Ai_behavior_names[MAX_AI_BEHAVIORS] = {"Chase", "Evade", "Get behind", "Stay Near", "Still",
    "Guard", "Avoid", "Waypoints", "Dock", "None", "Big Ship", "Path", "Be Rearmed", "Safety", "Evade Weapon",
    "Strafe", "Play Dead", "Bay Emerge", "Bay Depart", "Sentry Gun", "Warp Out"};
const char* const Status_desc_names[MAX_STATUS_NAMES] = {"Shields Critical", "Engines Damaged", "Fully Operational"};
const char* const Status_type_names[MAX_STATUS_NAMES] = {"Damaged", "Disabled", "Corroded"};
const char* const Status_target_names[MAX_STATUS_NAMES] = {"Weapons", "Engines", "Cable TV"};

// One pool for all ships. A parse object owns the run of entries that starts at
// first_subsys_status and is subsys_status_count long, so the entries of one ship must stay next
// to each other. The vector can move when it grows: keep an index across an allocation, not a
// pointer.
std::vector<subsys_status> Subsys_status;
// Index of the next unused entry in the pool, not the size of the vector, which is kept larger.
int Subsys_index = 0;
initially_docked_entry Initially_docked[MAX_INITIALLY_DOCKED];
int Total_initially_docked = 0;
// Slots from Num_anchor_names on are unused and may still hold names of an earlier mission.
char Anchor_names[MAX_ANCHOR_NAMES][NAME_LENGTH] = {};
int Num_anchor_names = 0;
path_restriction Path_restrictions[MAX_PATH_RESTRICTIONS];
int Num_path_restrictions = 0;
int Player_starts = 0;
int Player_start_shipnum = -1;
// Filled in the editor only. It gathers the replacements of all ships read, until
// mission_sections_reset_counts empties it.
std::vector<parse_texture_replace> Editor_texture_replacements;

// objects_read_subsystem fills the bank arrays of a status entry using the ship limits as their
// lengths. If the two sets of constants drifted apart, a list could run past its array, so the
// build stops instead.
static_assert(PARSE_PRIMARY_BANKS == MAX_SHIP_PRIMARY_BANKS && PARSE_SECONDARY_BANKS == MAX_SHIP_SECONDARY_BANKS,
    "subsystem entries hold a class's banks");
static_assert(PARSE_IFF_COLOR_TEAMS == MAX_IFF_COLOR_TEAMS, "colour overrides cover the classes' teams");

namespace {

using POF = Mission::Parse_Object_Flags;

constexpr int SUBSYS_STATUS_GROWTH = 25;
// Stored for the texture name "invisible" in place of a loaded handle. It is negative, so code
// that tests a handle for failure has to check for this value first.
constexpr int TEXTURE_INVISIBLE = -47;

// The destination must have NAME_LENGTH bytes. A longer text is cut to NAME_LENGTH - 1 bytes
// without a message, and the bytes after the terminator keep their old content.
void objects_copy_name(char* dest, const char* text)
{
    const std::size_t length = strnlen(text, NAME_LENGTH - 1);
    std::memcpy(dest, text, length);
    dest[length] = '\0';
}

// Index of the name in the list (warned with the kind when absent), -1 none.
int objects_read_name_in_list(const char* token, const char* const* list, int count, const char* kind)
{
    require_token(token);
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    return find_in_string_list(name, list, count, kind, true);
}

// The names come through a hook that may not be installed. Without the hook, or when it returns no
// list, every name is unknown and the result is -1, which read_object_ai turns into class 0 with a
// warning.
int objects_ai_class_index(const char* name)
{
    int count = 0;
    const char* const* names =
        Parse_services.ai_class_names != nullptr ? Parse_services.ai_class_names(&count) : nullptr;
    if (names == nullptr) {
        return -1;
    }
    return find_in_string_list(name, names, count, nullptr, false);
}

bool objects_dogfight_game()
{
    return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT);
}

// A cargo name's index among the mission's cargo names, added when new; 0
// with an extra warning when the list is full.
int objects_cargo_index(const char* name)
{
    const int found = find_in_string_list(name, Cargo_names, Cargo_name_count, nullptr, false);
    if (found >= 0) {
        return found;
    }
    // The test comes after the search, so a full list still finds the names it already holds.
    if (Cargo_name_count >= MAX_CARGO) {
        report_extra_warning(LOCATION, "Maximum number of cargo names (%d) exceeded, defaulting to Nothing!", MAX_CARGO);
        return 0;
    }
    // A slot that has no storage yet is pointed at its own row of Cargo_names_buf before the name
    // is copied. A slot that already has a pointer is written through it.
    if (Cargo_names[Cargo_name_count] == nullptr) {
        Cargo_names[Cargo_name_count] = Cargo_names_buf[Cargo_name_count];
    }
    objects_copy_name(Cargo_names[Cargo_name_count], name);
    return Cargo_name_count++;
}

void objects_read_subsystem(parse_object& p)
{
    // The entry is allocated before the pointer to it is taken, because the allocation may move
    // the vector. Nothing further down allocates again, so the pointer holds until the end. The
    // count goes up here as well, which keeps the ship's run in step with the pool.
    const int index = subsys_status_alloc();
    ++p.subsys_status_count;
    subsys_status* sssp = &Subsys_status[index];
    stuff_string(sssp->name, F_NAME, NAME_LENGTH);

    if (accept_token("$Damage:")) {
        read_float_token(&sssp->damage_percent);
    }
    if (accept_token("+Cargo Name:")) {
        char cargo[NAME_LENGTH];
        stuff_string(cargo, F_NAME, NAME_LENGTH);
        sssp->cargo_index = objects_cargo_index(cargo);
    }
    if (accept_token("+AI Class:")) {
        const int ai_class = read_ai_class_name();
        // Class 0 replaces an unknown class, so later code can use the index without testing for
        // -1.
        sssp->ai_class = ai_class >= 0 ? ai_class : 0;
        if (ai_class < 0) {
            report_warning(LOCATION,
                "AI Class for ship %s and subsystem %s does not exist in ai.tbl. Setting to first available class.\n",
                p.name, sssp->name);
        }
    }
    if (accept_token("+Primary Banks:")) {
        stuff_int_list(sssp->primary_banks, MAX_SHIP_PRIMARY_BANKS, WEAPON_LIST_TYPE);
    }
    if (accept_token("+Pbank Ammo:")) {
        stuff_int_list(sssp->primary_ammo, MAX_SHIP_PRIMARY_BANKS, RAW_INTEGER_TYPE);
    }
    if (accept_token("+Secondary Banks:")) {
        stuff_int_list(sssp->secondary_banks, MAX_SHIP_SECONDARY_BANKS, WEAPON_LIST_TYPE);
    }
    if (accept_token("+Sbank Ammo:")) {
        stuff_int_list(sssp->secondary_ammo, MAX_SHIP_SECONDARY_BANKS, RAW_INTEGER_TYPE);
    }
}

// "$Alt Ship Class:" entries; a skipped entry takes its "+Default Class:"
// with it.
void objects_read_alternate_classes(parse_object& p)
{
    p.alternate_classes.clear();
    // The entry is declared inside the loop, so nothing carries over from one class to the next. A
    // return of 1 from the reader means that the text was a variable name; the class name is then
    // taken from the variable's current text.
    while (accept_token("$Alt Ship Class:")) {
        char text[TOKEN_LENGTH];
        alt_class entry;
        const bool is_variable = get_string_or_variable(text, sizeof(text)) == 1;
        if (is_variable && text[0] == '\0') {
            // An "@" without a name, reported by the reader.
            accept_token("+Default Class:");
            continue;
        }
        const char* class_name = text;
        const int variable = is_variable ? get_index_sexp_variable_name(text) : -1;
        if (is_variable && (variable < 0 || (Sexp_variables[variable].type & SEXP_VARIABLE_STRING) == 0)) {
            // Warned of by the reader: only a text variable names a class.
            report_warning(LOCATION, "Ship \"%s\" has an invalid Alternate Ship Class variable. Skipping this entry",
                p.name);
            accept_token("+Default Class:");
            continue;
        }
        if (is_variable) {
            entry.variable_index = variable;
            class_name = Sexp_variables[variable].text;
        }
        entry.ship_class = ship_info_lookup(class_name);
        if (entry.ship_class < 0) {
            // The editor keeps an entry whose variable holds no valid class name, with a negative
            // ship_class beside the variable's index. In the game, and for a class written
            // directly, the entry is dropped. Editor code that uses the list must therefore expect
            // a negative class.
            if (Kest_running && is_variable && entry.variable_index >= 0) {
                report_warning(LOCATION, "Ship \"%s\" has an invalid Alternate Ship Class type.", p.name);
            } else {
                report_warning(LOCATION,
                    "Ship \"%s\" has an invalid Alternate Ship Class type (ships.tbl probably changed). Skipping "
                    "this entry",
                    p.name);
                accept_token("+Default Class:");
                continue;
            }
        }
        entry.only_if_available = accept_token("+Default Class:") != 0;
        p.alternate_classes.push_back(entry);
    }
}

int objects_read_anchor(const char* token)
{
    require_token(token);
    // Read whole, so that a name too long for the registry is reported there.
    char name[PARSE_NAME_BUF_SIZE];
    stuff_string(name, F_NAME, PARSE_NAME_BUF_SIZE);
    return anchor_from_name(name);
}

// The format must contain exactly one %s, which receives the name. A negative delay is reported
// and becomes 0.
int objects_read_delay(const char* token, const char* fatal_format, const char* name)
{
    int delay = 0;
    if (accept_token(token)) {
        read_int_token(&delay);
        if (delay < 0) {
            report_error(LOCATION, fatal_format, name);
            delay = 0;
        }
    }
    // The sign differs between the programs: a delay of 5 is stored as 5 in the editor and as -5
    // in the game. Code that reads the field has to know which of the two it runs in.
    return Kest_running ? delay : -delay;
}

void objects_read_arrival(parse_object& p)
{
    p.arrival_anchor = -1;
    p.arrival_distance = 0;
    p.arrival_paths = -1;
    // The location must be known before the entries below: it decides whether the distance is
    // checked and whether an anchor is required.
    p.arrival_location = objects_read_name_in_list(
        "$Arrival Location:", Arrival_location_names, MAX_ARRIVAL_NAMES, "Arrival Location");
    if (accept_token("+Arrival Distance:")) {
        read_int_token(&p.arrival_distance);
        // For the two arrivals beside another ship a distance of 0 or less is raised to 1. Other
        // locations keep the number as written.
        if (p.arrival_distance < 1 &&
            (p.arrival_location == ARRIVE_NEAR_SHIP || p.arrival_location == ARRIVE_IN_FRONT_OF_SHIP)) {
            report_warning(
                LOCATION, "Arrival distance for ship %s cannot be %d.  Setting to 1.\n", p.name, p.arrival_distance);
            p.arrival_distance = 1;
        }
    }
    if (p.arrival_location != ARRIVE_AT_LOCATION) {
        p.arrival_anchor = objects_read_anchor("$Arrival Anchor:");
    }
    if (accept_token("+Arrival Paths:")) {
        p.arrival_paths = path_restriction_add();
    }
    p.arrival_delay = objects_read_delay("+Arrival Delay:", "Cannot have arrival delay < 0 (ship %s)", p.name);
    require_token("$Arrival Cue:");
    p.arrival_cue = sexp_read_formula();
}

void objects_read_departure(parse_object& p)
{
    p.departure_anchor = -1;
    p.departure_paths = -1;
    p.departure_location = objects_read_name_in_list(
        "$Departure Location:", Departure_location_names, MAX_DEPARTURE_NAMES, "Departure Location");
    // The anchor is required for every location except DEPART_AT_LOCATION; for that one the field
    // stays -1.
    if (p.departure_location != DEPART_AT_LOCATION) {
        p.departure_anchor = objects_read_anchor("$Departure Anchor:");
    }
    if (accept_token("+Departure Paths:")) {
        p.departure_paths = path_restriction_add();
    }
    p.departure_delay = objects_read_delay("+Departure Delay:", "Cannot have departure delay < 0 (ship %s)", p.name);
    require_token("$Departure Cue:");
    p.departure_cue = sexp_read_formula();
}

void objects_read_flags(parse_object& p)
{
    std::vector<std::string> unknown;
    if (accept_token("+Flags:")) {
        read_flag_list_into_set(p.flags, Parse_object_flags, MAX_PARSE_OBJECT_FLAGS, &unknown);
        for (const std::string& name : unknown) {
            report_extra_warning(LOCATION, "Unknown flag in parse object flags: %s", name.c_str());
        }
    }
    if (accept_token("+Flags2:")) {
        // Emptied so that names left over from "+Flags:" are not gone through a second time. Both
        // lists add to the same flag set and use the same name table.
        unknown.clear();
        read_flag_list_into_set(p.flags, Parse_object_flags, MAX_PARSE_OBJECT_FLAGS, &unknown);
        for (const std::string& name : unknown) {
            // This spelling is accepted here by hand, and only in the second list; in "+Flags:" it
            // would be reported as unknown if the table lacks it.
            if (stricmp_ascii(name.c_str(), "no-collide") == 0) {
                p.flags.set(POF::SF_No_collide);
            } else {
                report_extra_warning(LOCATION, "Unknown flag in parse object flags: %s", name.c_str());
            }
        }
    }
}

// An integer of the special explosion; one written with a fraction keeps its
// whole part and the rest of its line is passed over.
void objects_read_explosion_value(int* value, bool* had_fraction)
{
    read_int_token(value);
    // The integer reader stops at the point, so for "40.7" the value is 40 and the parser stands
    // on ".7". Without the skip the next required token would meet that rest. The flag is only
    // ever switched on, so one log line covers all values of the entry.
    if (*Mp == '.') {
        skip_to_line_end();
        *had_fraction = true;
    }
}

void objects_read_special_explosion(parse_object& p)
{
    // The defaults are written before the token is looked for, so a ship without the entry ends
    // with the feature off. special_explosion_from_variables relies on this flag to tell whether
    // the direct form was used, so this reader has to run first.
    p.use_special_explosion = false;
    p.special_exp_damage = -1;
    p.special_exp_blast = -1;
    p.special_exp_inner_radius = -1;
    p.special_exp_outer_radius = -1;
    p.has_shockwave = false;
    p.special_exp_shockwave_speed = 0;
    p.special_exp_death_roll_time = 0;
    if (!accept_token("$Special Explosion:")) {
        return;
    }
    p.use_special_explosion = true;
    bool had_fraction = false;
    require_token("+Special Exp Damage:");
    objects_read_explosion_value(&p.special_exp_damage, &had_fraction);
    require_token("+Special Exp Blast:");
    objects_read_explosion_value(&p.special_exp_blast, &had_fraction);
    require_token("+Special Exp Inner Radius:");
    objects_read_explosion_value(&p.special_exp_inner_radius, &had_fraction);
    require_token("+Special Exp Outer Radius:");
    objects_read_explosion_value(&p.special_exp_outer_radius, &had_fraction);
    if (accept_token("+Special Exp Shockwave Speed:")) {
        objects_read_explosion_value(&p.special_exp_shockwave_speed, &had_fraction);
        // The presence of the speed entry turns the shockwave on, even when the speed is 0. The
        // older form has a value of its own for this.
        p.has_shockwave = true;
    }
    if (accept_token("+Special Exp Death Roll Time:")) {
        objects_read_explosion_value(&p.special_exp_death_roll_time, &had_fraction);
    }
    if (had_fraction) {
        log_printf_category("Warning", "Special explosion attributes have been returned to integer format\n");
    }
}

void objects_read_docks(const parse_object& p)
{
    while (accept_token("+Docked With:")) {
        char dockee[NAME_LENGTH];
        char first_point[NAME_LENGTH];
        char second_point[NAME_LENGTH];
        stuff_string(dockee, F_NAME, NAME_LENGTH);
        require_token("$Docker Point:");
        stuff_string(first_point, F_NAME, NAME_LENGTH);
        require_token("$Dockee Point:");
        stuff_string(second_point, F_NAME, NAME_LENGTH);
        // The limit is tested after the whole entry has been read, so a dock that is dropped still
        // leaves the parser at the next one.
        if (Total_initially_docked >= MAX_INITIALLY_DOCKED) {
            log_printf("Too many initially docked instances; skipping...\n");
            continue;
        }
        initially_docked_entry& entry = Initially_docked[Total_initially_docked++];
        objects_copy_name(entry.docker, p.name);
        objects_copy_name(entry.dockee, dockee);
        objects_copy_name(entry.docker_point, second_point);
        objects_copy_name(entry.dockee_point, first_point);
    }
}

void objects_read_texture_name(char* dest)
{
    stuff_string(dest, F_NAME, NAME_LENGTH);
    // The cut is made at the first point, so "hull.v2.dds" becomes "hull". The log line comes
    // before the cut in order to show the full name.
    if (char* dot = std::strchr(dest, '.')) {
        log_printf("Extraneous extension found on replacement texture %s!\n", dest);
        *dot = '\0';
    }
}

// Builds the list in two steps, the class's replacements first and the mission's after them, then
// finds the texture handles for the whole list. from_class marks the first kind so that the two
// can be told apart later.
void objects_read_texture_replacements(parse_object& p, const ship_info& sip)
{
    p.texture_replacements.clear();
    for (const texture_replace& from_class : sip.texture_replacements) {
        parse_texture_replace entry;
        objects_copy_name(entry.ship_name, from_class.ship_name);
        objects_copy_name(entry.old_texture, from_class.old_texture);
        objects_copy_name(entry.new_texture, from_class.new_texture);
        entry.new_texture_handle = from_class.new_texture_id;
        entry.from_class = true;
        p.texture_replacements.push_back(entry);
    }
    if (accept_token("$Texture Replace:") || accept_token("$Duplicate Model Texture Replace:")) {
        while (accept_token("+old:")) {
            parse_texture_replace entry;
            objects_copy_name(entry.ship_name, p.name);
            objects_read_texture_name(entry.old_texture);
            require_token("+new:");
            objects_read_texture_name(entry.new_texture);
            // Class entries count towards the limit too. The pair has been read by now, so
            // skipping it does not disturb the parser.
            if (p.texture_replacements.size() >= static_cast<std::size_t>(MAX_REPLACEMENT_TEXTURES)) {
                log_printf("Too many replacement textures specified for ship '%s'!\n", p.name);
                continue;
            }
            p.texture_replacements.push_back(entry);
        }
    }

    for (parse_texture_replace& entry : p.texture_replacements) {
        if (stricmp_ascii(entry.new_texture, "invisible") == 0) {
            entry.new_texture_handle = TEXTURE_INVISIBLE;
        } else {
            // The name is tried as an animation first and as a single image if that fails. When
            // both fail the entry stays in the list with a negative handle and the log gets a
            // line.
            entry.new_texture_handle = bm_load_animation(entry.new_texture);
            if (entry.new_texture_handle < 0) {
                entry.new_texture_handle = bm_load(entry.new_texture);
            }
            if (entry.new_texture_handle < 0) {
                log_printf("Could not load replacement texture %s for ship %s\n", entry.new_texture, p.name);
            }
        }
        if (Kest_running) {
            Editor_texture_replacements.push_back(entry);
            // The editor's copy keeps the names but not the handle.
            Editor_texture_replacements.back().new_texture_handle = -1;
        }
    }
}

// Whether the block slots from first on hold count values.
bool objects_block_slots_usable(int first, int count)
{
    // The count is subtracted from the constant instead of being added to first, because first
    // comes from the mission file and a huge number could overflow the sum. With a count of 6 the
    // largest first allowed is MAX_SEXP_VARIABLES - 6.
    if (first < 0 || first > MAX_SEXP_VARIABLES - count) {
        return false;
    }
    for (int i = first; i < first + count; ++i) {
        if (!(Block_variables[i].type & SEXP_VARIABLE_BLOCK)) {
            return false;
        }
    }
    return true;
}

int objects_block_value(int slot)
{
    // atoi gives 0 for text that does not start with a number and drops a fraction. The slot must
    // have passed objects_block_slots_usable.
    return std::atoi(Block_variables[slot].text);
}

} // namespace

// ---- Registries ----

void mission_sections_reset_counts()
{
    Num_anchor_names = 0;
    Num_path_restrictions = 0;
    Total_initially_docked = 0;
    Subsys_index = 0;
    Player_starts = 0;
    Player_start_shipnum = -1;
    Editor_texture_replacements.clear();
}

int subsys_status_alloc()
{
    // Grows while one entry is still spare, so the vector stays longer than the number of entries
    // in use. The first call makes 25 entries; indexes 0 to 23 fit, and the call that hands out
    // index 24 enlarges the vector to 50.
    if (Subsys_status.empty() || Subsys_index >= static_cast<int>(Subsys_status.size()) - 1) {
        Subsys_status.resize(Subsys_status.size() + SUBSYS_STATUS_GROWTH);
    }
    // Cleared here because the slot may hold values from an earlier mission.
    Subsys_status[Subsys_index] = subsys_status();
    return Subsys_index++;
}

// Adds a status to a ship after other ships have been read, keeping its run unbroken. Say this
// ship owns entries 0 and 1, another owns 2 to 4, and the new entry is 5. Entries 2 to 4 move up
// to 3 to 5, the new one goes to index 2, and the other ship's start changes from 2 to 3. Indexes
// into the pool that are kept anywhere but in Parse_object_list are not corrected.
int parse_object_insert_subsys_status(parse_object& p)
{
    int index = subsys_status_alloc();
    const int end_of_block = p.first_subsys_status + p.subsys_status_count;
    if (index != end_of_block) {
        const subsys_status fresh = Subsys_status[index];
        // Runs from the top down, so each entry is copied before it is overwritten.
        for (int i = index; i > end_of_block; --i) {
            Subsys_status[i] = Subsys_status[i - 1];
        }
        Subsys_status[end_of_block] = fresh;
        index = end_of_block;
    }
    ++p.subsys_status_count;
    for (parse_object& other : Parse_object_list) {
        // The ship itself is left out because its start does not move, even when its run was empty
        // and starts at the index being filled.
        if (&other != &p && other.first_subsys_status >= index) {
            ++other.first_subsys_status;
        }
    }
    return index;
}

// Returns the index of a name and adds it when it is new, so ships that name the same anchor share
// one index, whatever the case of the letters. A full list is an error and gives -1.
int anchor_name_index(const char* name)
{
    for (int i = 0; i < Num_anchor_names; ++i) {
        if (stricmp_ascii(Anchor_names[i], name) == 0) {
            return i;
        }
    }
    if (Num_anchor_names >= MAX_ANCHOR_NAMES) {
        report_error(LOCATION, "Too many arrival and departure anchors: at most %d names are allowed.", MAX_ANCHOR_NAMES);
        return -1;
    }
    if (std::strlen(name) >= static_cast<std::size_t>(NAME_LENGTH)) {
        report_warning(LOCATION, "Anchor name %s is longer than %d characters; it is cut.", name, NAME_LENGTH - 1);
    }
    objects_copy_name(Anchor_names[Num_anchor_names], name);
    return Num_anchor_names++;
}

// Turns "<any team>" into a number that is told apart from a plain anchor index by a flag bit.
// "<any friendly player>" gives the index of the team friendly, plus the special flag, plus the
// player flag. Text without the prefix, a null name or an unknown team gives -1.
int iff_any_team_lookup(const char* name)
{
    static const char prefix[] = "<any ";
    constexpr std::size_t prefix_length = sizeof(prefix) - 1;
    if (name == nullptr || strnicmp_ascii(name, prefix, prefix_length) != 0) {
        return -1;
    }
    const char* rest = name + prefix_length;
    std::string team(rest, std::min<std::size_t>(std::strlen(rest), 47));
    // The team name ends at the first blank or at the closing bracket, so "enemy>" becomes
    // "enemy", which the next step maps to the team name "hostile".
    const std::size_t cut = team.find_first_of(" \t>");
    if (cut != std::string::npos) {
        team.erase(cut);
    }
    if (stricmp_ascii(team.c_str(), "enemy") == 0) {
        team = "hostile";
    }
    const int index = iff_index_by_name(team.c_str());
    if (index < 0) {
        return -1;
    }
    // The search for "player" runs over everything after the prefix, not over the team name,
    // because the word stands behind the cut. Lowering a copy first makes it independent of case;
    // the cast to unsigned char is needed because tolower is undefined for negative values.
    std::string lowered(rest);
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool player = lowered.find("player") != std::string::npos;
    return index | SPECIAL_ARRIVAL_ANCHOR_FLAG | (player ? SPECIAL_ARRIVAL_ANCHOR_PLAYER_FLAG : 0);
}

// The special form must be caught first, or it would be stored in the registry as an ordinary ship
// name. Callers tell the results apart by SPECIAL_ARRIVAL_ANCHOR_FLAG.
int anchor_from_name(const char* name)
{
    if (strnicmp_ascii(name, "<any ", 5) == 0) {
        return iff_any_team_lookup(name);
    }
    return anchor_name_index(name);
}

// Reads a list of bay path names and returns the index of an equal list, or of a new one. Lists
// are equal when the names match in the same order, so the same names in another order take a new
// slot. An empty list gives -1, as does a full table, which also warns; -1 is also the value a
// ship has without the entry.
int path_restriction_add()
{
    char names[MAX_PATH_RESTRICTION_NAMES][NAME_LENGTH];
    const int count = read_string_array(names, MAX_PATH_RESTRICTION_NAMES);
    if (count == 0) {
        return -1;
    }
    for (int i = 0; i < Num_path_restrictions; ++i) {
        const path_restriction& prp = Path_restrictions[i];
        if (prp.path_count != count) {
            continue;
        }
        bool same = true;
        for (int j = 0; j < count && same; ++j) {
            same = stricmp_ascii(prp.path_names[j], names[j]) == 0;
        }
        if (same) {
            return i;
        }
    }
    if (Num_path_restrictions >= MAX_PATH_RESTRICTIONS) {
        report_warning(LOCATION, "Maximum number of path restrictions reached");
        return -1;
    }
    path_restriction& prp = Path_restrictions[Num_path_restrictions];
    prp = path_restriction();
    prp.path_count = count;
    // The mask is not worked out here, since only the names are known at this point; the marker
    // shows that it is still to be found.
    prp.mask = PATH_RESTRICTION_MASK_UNSET;
    for (int j = 0; j < count; ++j) {
        std::memcpy(prp.path_names[j], names[j], NAME_LENGTH);
    }
    return Num_path_restrictions++;
}

// The pointer refers to an element of Parse_object_list and is dead once read_objects_section
// clears that list. Of two ships with the same name the first one read is found.
parse_object* parse_object_by_name(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (parse_object& p : Parse_object_list) {
        if (stricmp_ascii(p.name, name) == 0) {
            return &p;
        }
    }
    return nullptr;
}

// True when the name has an entry that is not linked to a ship object. An unknown name gives
// false, so false does not prove that the ship has been created.
bool parse_object_waiting(const char* name)
{
    const parse_object* p = parse_object_by_name(name);
    return p != nullptr && p->ship_object == nullptr;
}

// Signatures are handed out in a network game; otherwise ships are read with signature 0, so this
// lookup tells them apart in network games only.
parse_object* parse_object_by_net_signature(ushort sig)
{
    for (parse_object& p : Parse_object_list) {
        if (p.net_signature == sig) {
            return &p;
        }
    }
    return nullptr;
}

bool parse_object_has_display_name(const parse_object& p)
{
    return p.flags[POF::SF_Display_name_set];
}

// The flag decides, not the text: a ship named "#1" has an empty display name with the flag set,
// and the empty text is what comes back. The pointer belongs to the parse object and holds while
// that object and its names stay unchanged.
const char* parse_object_display_name(const parse_object& p)
{
    return parse_object_has_display_name(p) ? p.display_name.c_str() : p.name;
}

// ---- Legacy special values ----

void special_hitpoints_from_variables(parse_object& p, int first)
{
    // 0 and -1 are the values that read_special_hitpoints stores before it looks for the direct
    // entries, so anything else means that one of them was given. The warning does not stop the
    // old form, whose values then replace the direct ones.
    if (p.special_hitpoints != 0 || p.special_shield != -1) {
        report_warning(
            LOCATION, "Mission appears to be using both the new and old method of special hitpoints for %s", p.name);
    }
    if (!objects_block_slots_usable(first, 2)) {
        report_warning(LOCATION,
            "%s is using the old special hitpoints method but does not appear to have variables for all the values",
            p.name);
        return;
    }
    // The shield comes first and the hull second: with first at 10, slot 10 holds the shield and
    // slot 11 the hull. The block check above covers both slots.
    p.special_shield = objects_block_value(first);
    p.special_hitpoints = objects_block_value(first + 1);
}

void special_explosion_from_variables(parse_object& p, int first)
{
    if (p.use_special_explosion) {
        report_warning(LOCATION,
            "Mission appears to be using both the new and old method of special explosions for %s. Old method "
            "values used",
            p.name);
    }
    if (!objects_block_slots_usable(first, 6)) {
        report_warning(LOCATION,
            "%s is using the old special explosions method but does not appear to have variables for all the values",
            p.name);
        return;
    }
    // The slots run inner radius, outer radius, damage, blast, shockwave switch and shockwave
    // speed, so with first at 20 the damage is in slot 22. Nothing is changed before the block
    // check has passed, so a bad index leaves the direct values as they were. The old form has no
    // slot for the death roll time, which becomes 0.
    p.use_special_explosion = true;
    p.special_exp_inner_radius = objects_block_value(first);
    p.special_exp_outer_radius = objects_block_value(first + 1);
    p.special_exp_damage = objects_block_value(first + 2);
    p.special_exp_blast = objects_block_value(first + 3);
    p.has_shockwave = objects_block_value(first + 4) != 0;
    p.special_exp_shockwave_speed = objects_block_value(first + 5);
    p.special_exp_death_roll_time = 0;
}

// ---- The section ----

void read_initial_status(parse_object& p)
{
    p.initial_velocity = 0;
    p.initial_hull = 100;
    p.initial_shields = 100;
    if (accept_token("+Initial Velocity:")) {
        read_int_token(&p.initial_velocity);
    }
    if (accept_token("+Initial Hull:")) {
        read_int_token(&p.initial_hull);
    }
    if (accept_token("+Initial Shields:")) {
        read_int_token(&p.initial_shields);
    }
    // Must be noted before the first subsystem is read, since that allocation moves Subsys_index
    // on. For a ship without subsystems it marks the place where its run would begin, which
    // parse_object_insert_subsys_status uses.
    p.first_subsys_status = Subsys_index;
    p.subsys_status_count = 0;
    while (accept_token("+Subsystem:")) {
        objects_read_subsystem(p);
    }
}

namespace {

// The name, and the display name that a "#" in it or its own key gives.
void read_object_name(parse_object& p)
{
    require_token("$Name:");
    stuff_string(p.name, F_NAME, NAME_LENGTH);
    // The ship being read is not in the list yet, so it cannot match itself. A repeated name is
    // reported here, and reading goes on.
    if (parse_object_by_name(p.name) != nullptr) {
        report_parse_problem(0, "Redundant ship name: %s\n", p.name);
    }

    // The part before the "#" is shown to the player, without the blanks before it: "Cargo #2" is
    // displayed as "Cargo", while p.name keeps the full text for lookups.
    if (const char* hash = std::strchr(p.name, '#')) {
        p.display_name.assign(p.name, static_cast<std::size_t>(hash - p.name));
        while (!p.display_name.empty() && (p.display_name.back() == ' ' || p.display_name.back() == '\t')) {
            p.display_name.pop_back();
        }
        p.flags.set(POF::SF_Display_name_set);
    }
    // An explicit entry comes second and so replaces the name derived from the "#".
    if (accept_token("$Display Name:")) {
        skip_spaces_and_tabs();
        read_rest_of_line(p.display_name);
        mission_free_text_turn_back(p.display_name);
        p.flags.set(POF::SF_Display_name_set);
    }
}

// An unknown class becomes class 0.
void read_object_class(parse_object& p)
{
    const int class_count = static_cast<int>(Ship_class_name_table.size());
    read_class_name("$Class:", &p.ship_class, Ship_class_name_table.data(), class_count, "ship class");
    // The index is checked against the class data as well as the name table, because the two may
    // differ in length.
    if (p.ship_class >= 0 && p.ship_class < ship_info_size()) {
        return;
    }
    if (Kest_running) {
        report_warning(LOCATION,
            "Ship \"%s\" has an invalid ship type (ships.tbl probably changed).  Making it type 0\n", p.name);
    } else {
        log_printf("MISSIONS: Ship \"%s\" has an invalid ship type (ships.tbl probably changed).  Making it type "
                   "0\n",
            p.name);
    }
    ++Num_unknown_ship_classes;
    p.ship_class = 0;
}

void read_alt_type_and_callsign(parse_object& p)
{
    p.alt_type = -1;
    if (accept_token("$Alt:")) {
        char name[NAME_LENGTH];
        mission_read_free_text(name, F_NAME, NAME_LENGTH);
        p.alt_type = mission_alt_type_lookup(name);
        if (p.alt_type < 0) {
            report_extra_warning(
                LOCATION, "Mission %s\nError looking up alternate ship type name %s!\n", The_mission.name, name);
        } else {
            log_printf("Using alternate ship type name: %s\n", name);
        }
    }
    p.callsign = -1;
    if (accept_token("$Callsign:")) {
        char name[NAME_LENGTH];
        mission_read_free_text(name, F_NAME, NAME_LENGTH);
        p.callsign = mission_callsign_lookup(name);
        if (p.callsign < 0) {
            report_extra_warning(LOCATION, "Mission %s\nError looking up callsign %s!\n", The_mission.name, name);
        } else {
            log_printf("Using callsign: %s\n", name);
        }
    }
}

void read_object_team(parse_object& p, const ship_info& sip)
{
    // The list reader needs an array of plain name pointers, so one is built from the teams in
    // order; the index found is therefore a team index.
    std::vector<const char*> team_names;
    for (int i = 0; i < Num_iffs; ++i) {
        team_names.push_back(Iff_teams[i].iff_name);
    }
    p.team = objects_read_name_in_list("$Team:", team_names.data(), Num_iffs, "team name");
    if (p.team < 0) {
        // Every team query needs a team: the lookup has warned.
        p.team = 0;
    }
    p.pool_team = p.team;

    if (accept_token("$Team Color Setting:")) {
        stuff_string(p.team_color_name, F_NAME);
        if (Team_colors.find(p.team_color_name) == Team_colors.end()) {
            log_printf("Invalid team color specified in mission file for ship %s, resetting to default\n", p.name);
            p.team_color_name = sip.default_team.c_str();
        }
    }
}

// The behaviour, the AI class (the ship class's unless given) and the goals;
// a second goals entry replaces the first.
void read_object_ai(parse_object& p, const ship_info& sip)
{
    p.ai_behavior = objects_read_name_in_list("$AI Behavior:", Ai_behavior_names, MAX_AI_BEHAVIORS, "AI behavior");

    p.ai_goals = -1;
    p.ai_class = sip.ai_class;
    if (accept_token("+AI Class:")) {
        char name[PARSE_NAME_BUF_SIZE];
        stuff_string(name, F_NAME, 128);
        p.ai_class = objects_ai_class_index(name);
        if (p.ai_class < 0) {
            report_warning(LOCATION,
                "AI Class for ship %s does not exist in ai.tbl. Setting to first available class.\n", p.name);
            p.ai_class = 0;
        }
    }

    if (accept_token("$AI Goals:")) {
        p.ai_goals = sexp_read_formula();
    }
    // The check only looks at which token is next and leaves it in place, which is why the token
    // is required again right after it. The first formula is freed before its index is
    // overwritten, as nothing else refers to it.
    if (require_either_token("$AI Goals:", "$Cargo 1:") == 0) {
        require_token("$AI Goals:");
        sexp_free_formula(p.ai_goals);
        p.ai_goals = sexp_read_formula();
    }
}

// False when the entry holds more status triples than a parse object keeps.
bool read_status_entries(parse_object& p)
{
    p.status_count = 0;
    // Entries repeat until the arrival location comes up. The token is left for
    // objects_read_name_in_list, and the arrival token for objects_read_arrival. The limit is
    // tested before the counter goes up, so the three arrays are not written past their end.
    while (require_either_token("$Status Description:", "$Arrival Location:") == 0) {
        if (p.status_count >= MAX_OBJECT_STATUS) {
            report_error(LOCATION, "Ship %s has more than %d status entries.", p.name, MAX_OBJECT_STATUS);
            return false;
        }
        const int i = p.status_count++;
        p.status_description[i] = objects_read_name_in_list(
            "$Status Description:", Status_desc_names, MAX_STATUS_NAMES, "Status Description");
        p.status_kind[i] = objects_read_name_in_list("$Status:", Status_type_names, MAX_STATUS_NAMES, "Status Type");
        p.status_target[i] = objects_read_name_in_list("$Target:", Status_target_names, MAX_STATUS_NAMES, "Target");
    }
    return true;
}

void read_object_priorities(parse_object& p)
{
    p.respawn_priority = 0;
    if (accept_token("+Respawn Priority:")) {
        read_int_token(&p.respawn_priority);
    }
    p.escort_priority = 0;
    if (accept_token("+Escort Priority:")) {
        read_int_token(&p.escort_priority);
    }
    // Needs the flags, so it must come after objects_read_flags.
    if (p.flags[POF::SF_Player_start]) {
        ++Player_starts;
        p.flags.set(POF::SF_Cargo_known);
    }
}

// The special hull and shield values, directly or from variables, and the
// maximum hull and shields they give.
void read_special_hitpoints(parse_object& p, const ship_info& sip)
{
    p.special_hitpoints = 0;
    p.special_shield = -1;
    if (accept_token("+Special Hitpoints:")) {
        read_int_token(&p.special_hitpoints);
    }
    if (accept_token("+Special Shield Points:")) {
        read_int_token(&p.special_shield);
    }
    // This writes to the explosion fields, which objects_read_special_explosion sets to their
    // defaults. It must run after that reader or its values would be lost.
    if (accept_token("+Special Exp index:")) {
        int first = 0;
        read_int_token(&first);
        special_explosion_from_variables(p, first);
    }
    if (accept_token("+Special Hitpoint index:")) {
        int first = 0;
        read_int_token(&first);
        special_hitpoints_from_variables(p, first);
    }

    // -1 means no special value, so a special shield of 0 is valid and gives a ship without
    // shields. The hull works differently: only a number above 0 counts, then the class's hull if
    // positive, then 100, so the maximum hull cannot end as 0.
    p.max_shield_strength = p.special_shield != -1 ? static_cast<float>(p.special_shield) : sip.shield_strength;
    if (p.special_hitpoints > 0) {
        p.ship_max_hull_strength = static_cast<float>(p.special_hitpoints);
    } else if (sip.max_hull_strength > 0.0f) {
        p.ship_max_hull_strength = sip.max_hull_strength;
    } else {
        report_warning(LOCATION, "Ship class %s has a maximum hull of %f; ship %s uses 100.", sip.name,
            static_cast<double>(sip.max_hull_strength), p.name);
        p.ship_max_hull_strength = 100.0f;
    }
    p.shield_recharge_rate = sip.max_shield_recharge;
}

void read_kamikaze_and_hotkey(parse_object& p)
{
    p.kamikaze_damage = 0;
    if (accept_token("+Kamikaze Damage:")) {
        read_int_token(&p.kamikaze_damage);
    }
    p.hotkey = -1;
    if (accept_token("+Hotkey:")) {
        read_int_token(&p.hotkey);
        if (p.hotkey < 0 || p.hotkey > 9) {
            report_warning(LOCATION, "Ship %s has hotkey %d; hotkeys run from 0 to 9.", p.name, p.hotkey);
            p.hotkey = -1;
        }
    }
}

// A ship destroyed before the mission arrives at once, to be destroyed.
void read_destroy_at(parse_object& p)
{
    p.destroy_before_mission_time = -1;
    if (!accept_token("+Destroy At:")) {
        return;
    }
    int seconds = -1;
    read_int_token(&seconds);
    if (seconds < 0) {
        report_warning(LOCATION, "Ship %s is destroyed at %d seconds before the mission; ignored.", p.name, seconds);
        return;
    }
    p.destroy_before_mission_time = seconds;
    // The cue read by objects_read_arrival is freed and replaced by the shared true node, so this
    // must follow the arrival entries. The delay becomes a positive 1 in the game as well, where
    // objects_read_delay would store a negative one.
    sexp_free_formula(p.arrival_cue);
    p.arrival_cue = Locked_sexp_true;
    p.arrival_delay = 1;
}

// Orders, group, score (the class's when the table score is asked for),
// assist share and persona.
void read_orders_and_score(parse_object& p, const ship_info& sip)
{
    p.orders_accepted = 0;
    if (accept_token("+Orders Accepted:")) {
        read_int_token(&p.orders_accepted);
        // Any number but -1 marks the ship as having its own orders. A written 0 therefore sets
        // the flag, while a missing entry leaves the same 0 without it.
        if (p.orders_accepted != -1) {
            p.flags.set(POF::SF_Own_orders);
        }
    }

    p.group = 0;
    if (accept_token("+Group:")) {
        read_int_token(&p.group);
    }
    const bool table_score = accept_token("+Use Table Score:") != 0;
    p.score = sip.score;
    if (accept_token("+Score:")) {
        int score = 0;
        read_int_token(&score);
        // The score is read in both cases to move the parser on, but the number is dropped when
        // the table score was asked for.
        if (!table_score) {
            p.score = score;
        }
    }
    p.assist_score_percentage = 0.0f;
    if (accept_token("+Assist Score Percentage:")) {
        read_float_token(&p.assist_score_percentage);
        // The share is kept as a fraction, so 1.5 becomes 1.0.
        p.assist_score_percentage = std::clamp(p.assist_score_percentage, 0.0f, 1.0f);
    }
    p.persona_index = -1;
    if (accept_token("+Persona Index:")) {
        read_int_token(&p.persona_index);
    }
}

// What the mission sets up later, when the ship is created.
void reset_object_runtime_fields(parse_object& p, bool keep)
{
    p.wingnum = -1;
    p.pos_in_wing = -1;
    for (auto& row : p.iff_color_override) {
        std::fill(std::begin(row), std::end(row), -1);
    }
    // A signature is drawn only for a ship that is kept, so a dropped one does not use up a
    // number. As ships are read in file order, they receive their signatures in that order too.
    p.net_signature = keep && (Game_mode & GM_MULTIPLAYER) ? multi_assign_network_signature(MULTI_SIG_SHIP) : 0;
    p.wingman_gauge_column = -1;
    p.wingman_gauge_row = -1;
    p.respawns_used = 0;
}

} // namespace

void mission_warn_unless_finite(const vec3d& place, const std::string& object)
{
    if (!vm_vec_is_finite(&place)) {
        report_warning(LOCATION, "The location of %s is not a finite number (%f, %f, %f); it is kept as read.",
            object.c_str(), static_cast<double>(place.x), static_cast<double>(place.y), static_cast<double>(place.z));
    }
}

// Fills one parse object from the text after "$Name:" and returns whether it belongs in the list.
// The helper calls follow the order of the entries in the file and cannot be swapped. False comes
// back for a support ship in a dogfight, after its entry has been read to the end, and for too
// many status entries, where reading breaks off.
bool read_parse_object(parse_object& p)
{
    p.ship_object = nullptr;
    p.next = nullptr;
    p.prev = nullptr;
    // The flags must be cleared before the name is read, because a display name already sets one
    // of them.
    p.flags.reset();

    read_object_name(p);
    read_object_class(p);
    // A mission may be read before any class exists (fuzzing, header tools):
    // the class values are then the record's defaults.
    static const ship_info no_class;
    const ship_info& sip =
        p.ship_class < static_cast<int>(Ship_info.size()) ? Ship_info[static_cast<std::size_t>(p.ship_class)] : no_class;

    objects_read_alternate_classes(p);

    // Dogfights have no support ships: the entry is read through, then dropped.
    const bool keep = !(objects_dogfight_game() && sip.flags[Ship::Class_Flags::Support]);

    read_alt_type_and_callsign(p);
    read_object_team(p, sip);

    require_token("$Location:");
    read_vector3(&p.position);
    mission_warn_unless_finite(p.position, std::string("ship ") + p.name);
    require_token("$Orientation:");
    read_matrix3(&p.orientation);

    if (accept_token("$IFF:")) {
        char ignored[NAME_LENGTH];
        stuff_string(ignored, F_NAME, NAME_LENGTH);
    }

    read_object_ai(p, sip);

    int cargo = 0;
    read_cargo_name(&cargo);
    // The field has 8 bits, so the name is looked up into an int first; a negative result becomes
    // 0 before it is narrowed.
    p.cargo_index = static_cast<std::int8_t>(std::max(cargo, 0));
    if (accept_token("$Cargo 2:")) {
        char ignored[NAME_LENGTH];
        stuff_string(ignored, F_NAME, NAME_LENGTH);
    }

    read_initial_status(p);
    if (!read_status_entries(p)) {
        return false;
    }
    objects_read_arrival(p);
    objects_read_departure(p);

    // Gives null for an index outside the table, so a class without warp settings does not lead to
    // an access out of range.
    const auto warp_base = [](int index) {
        return index >= 0 && index < static_cast<int>(Warp_param_table.size()) ? &Warp_param_table[index] : nullptr;
    };
    p.warp_in_params = warp_settings_read(warp_base(sip.warp_in_params), WD_WARP_IN, "Ship", p.name);
    p.warp_out_params = warp_settings_read(warp_base(sip.warp_out_params), WD_WARP_OUT, "Ship", p.name);

    if (accept_token("$Misc Properties:")) {
        stuff_string(p.misc_properties, F_NAME, NAME_LENGTH);
    }
    require_token("$Determination:");
    int determination = 0;
    // The entry is required in the file, but its value is not used: it is read to move the parser
    // past it.
    read_int_token(&determination);

    objects_read_flags(p);
    read_object_priorities(p);
    objects_read_special_explosion(p);
    read_special_hitpoints(p, sip);
    read_kamikaze_and_hotkey(p);
    objects_read_docks(p);
    read_destroy_at(p);
    read_orders_and_score(p, sip);
    objects_read_texture_replacements(p, sip);

    reset_object_runtime_fields(p, keep);
    return keep;
}

void read_objects_section()
{
    require_token("#Objects");
    parse_object_list_expire();
    Parse_object_list.clear();
    // The check returns 1 for "$Name:" and does not consume it, so read_object_name can require it
    // again. "#Wings" ends the loop and is left for the next section's reader.
    while (require_either_token("#Wings", "$Name:") == 1) {
        parse_object p;
        if (read_parse_object(p)) {
            // The object is moved, so it must not be used after this line; each pass starts with a
            // new one.
            Parse_object_list.push_back(std::move(p));
        }
    }
    // Runs after the loop, when the list of ships is complete, and not in the editor, which keeps
    // the classes as written.
    if (!Kest_running) {
        assign_dynamic_classes();
    }
}
