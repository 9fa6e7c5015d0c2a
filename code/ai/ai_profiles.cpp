/*
 * Reads the AI profiles, named sets of values per skill level and on/off switches, into one fixed
 * table and hands out pointers into it. ai_profiles_init runs ai_profiles_read_table over the
 * built-in text, then the game's own table, then the modular ones, so a later file can edit or add
 * to what an earlier one made. The parser moves the shared cursor Mp over the loaded text, tries
 * the known keys again and again, and stores each value through a member pointer. The first
 * profile is the base that later new ones copy. Game_settings_target_version must be set before
 * reading, because it decides which switches that first profile starts with.
 */
#include "ai/ai_profiles.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "globalincs/version.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"

#include <cstring>

namespace {

constexpr float PI_F = 3.14159265358979f;

// What modules read before the tables are: the values of the built-in
// profile that model drawing, weapon creation and ship damage ask for.
ai_profile built_in_profile()
{
    // Fields not set below keep the defaults of ai_profile.
    ai_profile profile;
    const char name[] = "MV2 RETAIL";
    // sizeof counts the terminator, so 11 bytes are copied for the 10 letters and the name needs
    // no separate end mark.
    std::memcpy(profile.profile_name, name, sizeof(name));
    const float multipliers[] = {0.125f, 0.25f, 1.0f, 4.0f, 8.0f};
    const float cmeasure_life[] = {3.0f, 2.0f, 1.5f, 1.25f, 1.0f};
    const float player_damage[] = {0.25f, 0.5f, 0.65f, 0.85f, 1.0f};
    const float subsys_damage[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    // The index is the skill level, lowest first: level 0 gets a detail multiplier of 0.125 and a
    // player damage scale of 0.25, level 4 gets 8.0 and 1.0. The four arrays above must have at
    // least NUM_SKILL_LEVELS values, or this loop reads past their ends.
    for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
        profile.detail_distance_mult[i] = multipliers[i];
        profile.cmeasure_life_scale[i] = cmeasure_life[i];
        profile.player_damage_scale[i] = player_damage[i];
        profile.subsys_damage_scale[i] = subsys_damage[i];
    }
    return profile;
}

// Set by ai_profiles_init and cleared by ai_profiles_close, so a second init without a close
// between them does nothing.
bool Ai_profiles_read = false;
// The name from the latest "$Default Profile:" read. It is turned into an index after the last
// file, so it may name a profile that a later file defines.
char Default_profile_name[NAME_LENGTH] = {};

// How a list key's five values are read and stored.
enum class list_kind { Int, Float, Fix, Percent, Angle };

// Pointer to a per-skill array inside ai_profile. It names the field without a profile at hand;
// profile->*member then gives that profile's array.
template <typename T>
using list_member = T (ai_profile::*)[NUM_SKILL_LEVELS];

// One list key and the field it fills. The kind decides which pointer is used: ints for Int, fixes
// for Fix, floats for Float, Percent and Angle. The matching pointer must be set, since
// profiles_read_list follows it without a check.
struct key_entry {
    const char* key;
    const char* alias;
    list_kind kind;
    list_member<int> ints = nullptr;
    list_member<float> floats = nullptr;
    list_member<fix> fixes = nullptr;
    // The key without its colon, for the range warning of Percent entries; null for the other
    // kinds.
    const char* percent_name = nullptr;
};

// Pairs the Int kind with the ints pointer, so that the two cannot disagree; the pointers not
// given stay null. The alias is a second accepted spelling, or null.
key_entry int_key(const char* key, list_member<int> m, const char* alias = nullptr)
{
    key_entry e{key, alias, list_kind::Int};
    e.ints = m;
    return e;
}

key_entry float_key(const char* key, list_member<float> m, const char* alias = nullptr)
{
    key_entry e{key, alias, list_kind::Float};
    e.floats = m;
    return e;
}

// The values are written as 0 to 100 in the table and kept as fractions. The name is what the
// range warning shows.
key_entry percent_key(const char* key, list_member<float> m, const char* name)
{
    key_entry e{key, nullptr, list_kind::Percent};
    e.floats = m;
    e.percent_name = name;
    return e;
}

// The array is built on the first call and shared by later ones. Its order is the order in which a
// pass tries the keys, not one the file has to follow. The colon belongs to the key, so "$AI
// Shield Manage Delays:" does not match "$AI Shield Manage Delay:" and has to be listed as an
// alias.
const key_entry* list_keys(int* count)
{
    static const key_entry keys[] = {
        int_key("$Max Incoming Asteroids:", &ai_profile::max_incoming_asteroids),
        int_key("$Max Missiles Locked on Player:", &ai_profile::max_allowed_player_homers,
            "$Max Missles Locked on Player:"),
        int_key("$Max Player Attackers:", &ai_profile::max_attacking),
        [] {
            // The one entry of kind Fix, so it is filled in place instead of through a helper.
            key_entry e{"$Predict Position Delay:", nullptr, list_kind::Fix};
            e.fixes = &ai_profile::predict_position_delay;
            return e;
        }(),
        float_key("$AI In Range Time:", &ai_profile::in_range_time),
        float_key("$AI Shield Manage Delay:", &ai_profile::shield_manage_delay, "$AI Shield Manage Delays:"),
        float_key("$AI Always Links Energy Weapons:", &ai_profile::link_energy_levels_always),
        float_key("$AI Maybe Links Energy Weapons:", &ai_profile::link_energy_levels_maybe),
        float_key("$AI Always Links Ammo Weapons:", &ai_profile::link_ammo_levels_always),
        float_key("$AI Maybe Links Ammo Weapons:", &ai_profile::link_ammo_levels_maybe),
        float_key("$Primary Ammo Burst Multiplier:", &ai_profile::primary_ammo_burst_mult),
        float_key("$Player Countermeasure Life Scale:", &ai_profile::cmeasure_life_scale),
        float_key("$AI Countermeasure Firing Chance:", &ai_profile::cmeasure_fire_chance),
        float_key("$Player Weapon Recharge Scale:", &ai_profile::weapon_energy_scale),
        float_key("$Player Shield Recharge Scale:", &ai_profile::shield_energy_scale),
        float_key("$Player Afterburner Recharge Scale:", &ai_profile::afterburner_recharge_scale),
        float_key("$Player Damage Factor:", &ai_profile::player_damage_scale, "$AI Damage Reduction to Player Hull:"),
        float_key("$Player Subsys Damage Factor:", &ai_profile::subsys_damage_scale,
            "$AI Damage Reduction to Player Subsys:"),
        float_key("$Max Beam Friendly Fire Damage:", &ai_profile::beam_friendly_damage_cap),
        float_key("$AI Turn Time Scale:", &ai_profile::turn_time_scale),
        percent_key("$Glide Attack Percent:", &ai_profile::glide_attack_percent, "$Glide Attack Percent"),
        percent_key("$Circle Strafe Percent:", &ai_profile::circle_strafe_percent, "$Circle Strafe Percent"),
        percent_key("$Glide Strafe Percent:", &ai_profile::glide_strafe_percent, "$Glide Strafe Percent"),
        percent_key("$Random Sidethrust Percent:", &ai_profile::random_sidethrust_percent,
            "$Random Sidethrust Percent"),
        float_key("$Stalemate Time Threshold:", &ai_profile::stalemate_time_thresh),
        float_key("$Stalemate Distance Threshold:", &ai_profile::stalemate_dist_thresh),
        float_key("$Max Aim Update Delay:", &ai_profile::max_aim_update_delay),
        float_key("$Turret Max Aim Update Delay:", &ai_profile::turret_max_aim_update_delay),
        float_key("$Hostile AI Fire Delay Scale:", &ai_profile::ship_fire_delay_scale_hostile),
        float_key("$Friendly AI Fire Delay Scale:", &ai_profile::ship_fire_delay_scale_friendly),
        float_key("$Hostile AI Secondary Fire Delay Scale:", &ai_profile::ship_fire_secondary_delay_scale_hostile),
        float_key("$Friendly AI Secondary Fire Delay Scale:", &ai_profile::ship_fire_secondary_delay_scale_friendly),
        int_key("$Max Turret Target Ownage:", &ai_profile::max_turret_ownage_target),
        int_key("$Max Turret Player Ownage:", &ai_profile::max_turret_ownage_player),
        float_key("$Percentage Required For Kill Scale:", &ai_profile::kill_percentage_scale),
        float_key("$Percentage Required For Assist Scale:", &ai_profile::assist_percentage_scale),
        float_key("$Percentage Awarded For Capship Assist:", &ai_profile::assist_award_percentage_scale),
        int_key("$Repair Penalty:", &ai_profile::repair_penalty),
        float_key("$Delay Before Allowing Bombs to Be Shot Down:", &ai_profile::delay_bomb_arm_timer),
        int_key("$Chance AI Has to Fire Missiles at Player:", &ai_profile::chance_to_use_missiles_on_plr),
        [] {
            // The one entry of kind Angle: degrees in the table, radians in the profile.
            key_entry e{"$Player Autoaim FOV:", nullptr, list_kind::Angle};
            e.floats = &ai_profile::player_autoaim_fov;
            return e;
        }(),
        float_key("$Detail Distance Multiplier:", &ai_profile::detail_distance_mult),
    };
    *count = static_cast<int>(sizeof(keys) / sizeof(keys[0]));
    return keys;
}

// The switch keys, by bit number.
const char* const Switch_keys[static_cast<int>(AI::Profile_Flags::NUM_VALUES)] = {
    "$advanced turret fov edge checks:",
    "$ai aims from ship center:",
    "$ai can slow down when attacking big ships:",
    "$ai guards specific ship in wing:",
    "$all ships manage shields:",
    "$allow event and goal scoring in multiplayer:",
    "$allow primary link at mission start:",
    "$allow rapid secondary dumbfire:",
    "$allow turrets target weapons freely:",
    "$allow vertical dodge:",
    "$aspect bomb invulnerability fix:",
    "$countermeasures affect aspect seekers:",
    "$score assists based on damage caused:",
    "$allow beams to damage bombs:",
    "$big ships can attack beam turrets on untargeted ships:",
    "$check communications for non-player ships:",
    "$disable linked fire penalty:",
    "$disable player secondary doublefire:",
    "$disable ai secondary doublefire:",
    "$disable weapon damage scaling:",
    "$don't insert random turret fire delay:",
    "$fix ai class bug:",
    "$fix ai path order bug:",
    "$fix heat seekers homing on stealth ships bug:",
    "$fix linked primary weapon decision bug:",
    "$fix ramming stationary targets bug:",
    "$force beam turrets to use normal fov:",
    "$free afterburner use:",
    "$glide decay requires thrust:",
    "$hack improve non-homing swarm turret fire accuracy:",
    "$huge turret weapons ignore bombs:",
    "$include beams for kills and assists:",
    "$score kills based on damage caused:",
    "$multi allow empty primaries:",
    "$multi allow empty secondaries:",
    "$navigation subsystem governs warpout capability:",
    "$ignore lower bound for minimum speed of docked ship:",
    "$no extra collision avoidance vs player:",
    "$no warp camera:",
    "$perform fewer checks for death screams:",
    "$disable weapon damage scaling for player:",
    "$prevent turrets targeting too distant bombs:",
    "$require turrets to have target in fov:",
    "$shockwaves damage small ship subsystems:",
    "$smart afterburner management:",
    "$smart primary weapon selection:",
    "$smart secondary weapon selection:",
    "$smart shield management:",
    "$smart subsystem targeting for turrets:",
    "$strict turret-tagged-only targeting:",
    "$support don't add primaries:",
    "$turrets ignore targets radius in range checks:",
    "$use actual primary range:",
    "$use POF radius for subsystem path points:",
    "$use additive weapon velocity:",
    "$use newtonian dampening:",
    "$use only single fov for turrets:",
    "$no directional bias for missile and ship turning:",
    "$respect ship axial turnrate differences:",
    "$any ship with no shields can manage ETS:",
    "$fighters/bombers with no shields can manage ETS:",
    "$better combat collision avoidance for fightercraft:",
    "$firing requires exact los:",
    "$improved missile avoidance for fightercraft:",
};

// Cuts a name longer than NAME_LENGTH - 1 characters and ends the result with a terminator in
// either case; dest must have room for NAME_LENGTH.
void profiles_copy_name(char* dest, const char* name)
{
    const std::size_t length = strnlen(name, NAME_LENGTH - 1);
    std::memcpy(dest, name, length);
    dest[length] = '\0';
}

// Expects the cursor just after the key. Int and Float lists go straight into the profile; the
// other kinds are converted to the unit the field holds.
void profiles_read_list(ai_profile* profile, const key_entry& entry)
{
    switch (entry.kind) {
    case list_kind::Int:
        read_int_array(profile->*entry.ints, NUM_SKILL_LEVELS);
        return;
    case list_kind::Float:
        read_float_array(profile->*entry.floats, NUM_SKILL_LEVELS);
        return;
    case list_kind::Fix: {
        // Starts at zero, so a value the read leaves alone is converted to 0 and not to garbage.
        float seconds[NUM_SKILL_LEVELS] = {};
        read_float_array(seconds, NUM_SKILL_LEVELS);
        // A fix counts 65536 to the second: 1.5 becomes 98304. The cast drops the fraction, so
        // 0.1, which is 6553.6, becomes 6553.
        for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
            (profile->*entry.fixes)[i] = static_cast<fix>(seconds[i] * 65536.0f);
        }
        return;
    }
    case list_kind::Percent: {
        float* values = profile->*entry.floats;
        read_float_array(values, NUM_SKILL_LEVELS);
        // Each level is checked by itself: 25 becomes 0.25 and 100 becomes 1.0, while 120 is
        // reported and becomes 0 without touching the other levels.
        for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
            if (values[i] < 0.0f || values[i] > 100.0f) {
                report_warning(LOCATION, "%s should be between 0 and 100.0 (read %f). Setting to 0.",
                    entry.percent_name, static_cast<double>(values[i]));
                values[i] = 0.0f;
            }
            values[i] /= 100.0f;
        }
        return;
    }
    case list_kind::Angle: {
        float* values = profile->*entry.floats;
        read_float_array(values, NUM_SKILL_LEVELS);
        for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
            // 0 is allowed and 360 is not; a rejected angle becomes 0, not the nearest valid one.
            if (values[i] < 0.0f || values[i] >= 360.0f) {
                report_warning(LOCATION, "$Player Autoaim FOV should be >= 0 and < 360.0 (read %f). Setting to 0.",
                    static_cast<double>(values[i]));
                values[i] = 0.0f;
            }
            // Degrees to radians: 90 is stored as about 1.5708.
            values[i] *= PI_F / 180.0f;
        }
        return;
    }
    }
}

// A "no" clears the flag and is not the same as leaving the key out, because the profile may
// already have it from the first profile or from ai_profile_reset. With invert the stored flag is
// the opposite of the value read, for a key whose meaning is the reverse of the flag's.
void profiles_read_switch(ai_profile* profile, AI::Profile_Flags flag, bool invert = false)
{
    bool value = false;
    read_bool_token(&value);
    profile->flags.set(flag, invert ? !value : value);
}

// One pass over every key of a profile, each optional and at most once.
void profiles_read_pass(ai_profile* profile)
{
    int count = 0;
    const key_entry* keys = list_keys(&count);
    // accept_token moves the cursor past a key it matches, so keys that stand in this order are
    // taken in a single pass. A key that comes too early for its place in the list waits for the
    // next pass.
    for (int i = 0; i < count; ++i) {
        if (accept_token(keys[i].key) || (keys[i].alias != nullptr && accept_token(keys[i].alias))) {
            profiles_read_list(profile, keys[i]);
        }
    }
    // The bit number is also the index into Switch_keys, so that list must keep the order of
    // AI::Profile_Flags. Adding a flag in the middle without its key at the same place would make
    // the following keys set the wrong flags.
    for (int bit = 0; bit < static_cast<int>(AI::Profile_Flags::NUM_VALUES); ++bit) {
        if (accept_token(Switch_keys[bit])) {
            profiles_read_switch(profile, static_cast<AI::Profile_Flags>(bit));
        }
    }

    if (accept_token("$ai path mode:")) {
        char word[NAME_LENGTH];
        stuff_string(word, F_NAME, NAME_LENGTH);
        const int mode = ai_path_mode_lookup(word);
        // An unknown word is reported and the mode set before stays.
        if (mode >= 0) {
            profile->ai_path_mode = mode;
        } else {
            report_warning(LOCATION, "Invalid ai path mode '%s' specified", word);
        }
    }
    if (accept_token("$override radius for subsystem path points:")) {
        int radius = 0;
        read_int_token(&radius);
        // Read into a local first, so that a radius below 1 leaves the profile's value as it was.
        if (radius >= 1) {
            profile->override_radius = radius;
        } else {
            log_printf("Warning: \"$override radius for subsystem path points:\" should be >= %i (read %i). "
                       "Value will not be used. ",
                1, radius);
        }
    }
    if (accept_token("$bay arrive speed multiplier:")) {
        read_float_token(&profile->bay_arrive_speed_mult);
    }
    if (accept_token("$bay depart speed multiplier:")) {
        read_float_token(&profile->bay_depart_speed_mult);
    }
    if (accept_token("$lead indicator second-order prediction factor:")) {
        read_float_token(&profile->second_order_lead_predict_factor);
        // Outside 0 to 1 the factor is dropped, not clamped: 1.5 gives 0, not 1.
        if (profile->second_order_lead_predict_factor > 1.0f || profile->second_order_lead_predict_factor < 0.0f) {
            log_printf("Warning: \"$lead indicator second-order prediction factor\" must be 0 - 1, resetting to 0.\"\n");
            profile->second_order_lead_predict_factor = 0.0f;
        }
    }
    // The older spellings below set flags that also have a current key. Text is consumed from
    // front to back, so if a profile gives both, the one further down wins.
    if (accept_token("$perform less checks for death screams:")) {
        profiles_read_switch(profile, AI::Profile_Flags::Perform_fewer_scream_checks);
        log_printf("Warning: \"$perform less checks for death screams\" flag is deprecated in favor of \"$perform "
                   "fewer checks for death screams\"\n");
    }
    // The old key has the opposite sense: "yes" to a delay clears Allow_primary_link_at_start, and
    // "no" sets it.
    if (accept_token("$allow primary link delay:")) {
        profiles_read_switch(profile, AI::Profile_Flags::Allow_primary_link_at_start, true);
        log_printf("Warning: \"$allow primary link delay\" flag is deprecated in favor of \"$allow primary link at "
                   "mission start\"\n");
    }
    if (accept_token("$ships with no shields can manage ETS:")) {
        profiles_read_switch(profile, AI::Profile_Flags::All_nonshielded_ships_can_manage_ets);
        log_printf("Warning: \"$ships with no shields can manage ETS\" flag is deprecated in favor of \"$any ship "
                   "with no shields can manage ETS\"\n");
    }
}

// Past the rest of the line to the next line that begins with '$' or '#'.
void profiles_skip_to_next_key()
{
    // A '$' or '#' in the middle of a line does not stop the search; it must be the first
    // character after a line break, spaces and tabs aside. With no such line left, Mp ends on the
    // terminator, which the callers test for.
    while (*Mp != '\0') {
        if (*Mp == '\n') {
            char* p = Mp + 1;
            while (*p == ' ' || *p == '\t') {
                ++p;
            }
            if (*p == '$' || *p == '#') {
                Mp = p;
                return;
            }
        }
        ++Mp;
    }
}

// The keys of one profile, in any order, until the next profile or the end.
void profiles_read_keys(ai_profile* profile)
{
    // Passes repeat as long as they make progress. If "$Max Player Attackers:" stands before "$Max
    // Incoming Asteroids:", the first pass takes the former, whose place in the list is later, and
    // the second pass takes the latter. A key given twice is read twice, and the second value
    // stays.
    for (;;) {
        skip_blanks();
        if (*Mp == '\0' || check_token("$Profile Name:") || check_token("#End")) {
            return;
        }
        // Marked after the blanks are skipped, so that skipped blanks do not pass for a key that
        // was read.
        char* const before = Mp;
        profiles_read_pass(profile);
        // No known key stands here. The line is logged and left behind; without this step the loop
        // would stay at the same text for ever.
        if (Mp == before) {
            // Mp points at the whole remaining text, so at most 59 characters of it are copied for
            // the log.
            char shown[60];
            const std::size_t length = strnlen(Mp, sizeof(shown) - 1);
            std::memcpy(shown, Mp, length);
            shown[length] = '\0';
            log_printf("WARNING: Unrecognized parameter in ai_profiles: %s\n", shown);
            ++Mp;
            profiles_skip_to_next_key();
        }
    }
}

// The end of the file's profiles: the rest up to "#End" is not read.
void profiles_skip_to_end()
{
    // Steps from one key line to the next, because "#End" is looked for at the start of a line;
    // other '#' lines are passed over.
    while (*Mp != '\0' && !check_token("#End")) {
        ++Mp;
        profiles_skip_to_next_key();
    }
}

// Reads one loaded table from its header to "#End". Each profile is given a place to be read into:
// a new table entry, an existing one, or a scratch profile whose values are thrown away.
void profiles_read(const char* shown)
{
    (void)shown;
    require_token("#AI Profiles");
    if (accept_token("$Default Profile:")) {
        stuff_string(Default_profile_name, F_NAME, NAME_LENGTH);
    }

    // The result 1 stands for a profile following; the token is still in the text, as the next
    // line reads it.
    while (require_either_token("#End", "$Profile Name:") == 1) {
        require_token("$Profile Name:");
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);

        // Receives the keys of a profile that is not kept. They still have to be parsed, so that
        // the cursor reaches the next profile.
        ai_profile scratch;
        ai_profile* profile = nullptr;
        if (accept_token("+nocreate")) {
            // Edits an existing profile in place, so keys the file leaves out mostly keep their
            // values. When no profile has the name, the keys go to scratch and nothing is added to
            // the table.
            const int found = ai_profile_lookup(name);
            profile = found >= 0 ? &Ai_profile_table[found] : &scratch;
        } else if (ai_profile_lookup(name) >= 0) {
            report_warning(LOCATION, "An ai profile named '%s' already exists!  The new one will not be created.\n",
                name);
            scratch = Ai_profile_table[0];
            profile = &scratch;
        } else if (Ai_profile_count >= MAX_AI_PROFILES) {
            report_warning(LOCATION, "Too many profiles in ai_profiles.tbl!  Max is %d.\n", MAX_AI_PROFILES - 1);
            profiles_skip_to_end();
            require_token("#End");
            return;
        } else {
            profile = &Ai_profile_table[Ai_profile_count];
            // The first profile has nothing to copy and starts from the reset values. Each later
            // one copies the first as it is at that moment, so a change made to the first
            // afterwards does not reach it.
            if (Ai_profile_count == 0) {
                ai_profile_reset(profile);
            } else {
                *profile = Ai_profile_table[0];
            }
            // Counted before its keys are read, so the entry is found by name from here on even if
            // its keys end in a parse error.
            ++Ai_profile_count;
        }

        profiles_copy_name(profile->profile_name, name);
        // These three are set before the keys, which may replace them. They are not inherited from
        // the first profile: a new profile that leaves them out gets normal paths and speeds of
        // 1.0.
        profile->ai_path_mode = AI_PATH_MODE_NORMAL;
        profile->bay_arrive_speed_mult = 1.0f;
        profile->bay_depart_speed_mult = 1.0f;
        profiles_read_keys(profile);
    }
    require_token("#End");
}

} // namespace

// Entry 0 holds the built-in values from program start and the count is 1, so the current, default
// and by-name queries have something to return before a table is read. Callers get pointers into
// this array, and its entries never move.
ai_profile Ai_profile_table[MAX_AI_PROFILES] = {built_in_profile()};
int Ai_profile_count = 1;
int Ai_profile_default_index = 0;

void ai_profile_reset(ai_profile* profile)
{
    *profile = ai_profile();
    profile->ai_path_mode = AI_PATH_MODE_NORMAL;
    profile->bay_arrive_speed_mult = 0.0f;
    profile->bay_depart_speed_mult = 0.0f;
    // These switches depend on the version the game data is made for. Both tests apply to a newer
    // target: 20.0 gets the eleven flags here and the ramming one below, 3.7.2 gets the ramming
    // one alone, and 3.7.1 gets neither. A table can still turn each off with its switch key.
    if (version_at_least(Game_settings_target_version, version_make(20, 0, 0, 0))) {
        for (AI::Profile_Flags flag : {AI::Profile_Flags::Ai_guards_specific_ship_in_wing,
                 AI::Profile_Flags::Allow_vertical_dodge, AI::Profile_Flags::Aspect_invulnerability_fix,
                 AI::Profile_Flags::Fix_ai_class_bug, AI::Profile_Flags::Fix_ai_path_order_bug,
                 AI::Profile_Flags::Fix_heat_seeker_stealth_bug, AI::Profile_Flags::Fix_linked_primary_bug,
                 AI::Profile_Flags::Huge_turret_weapons_ignore_bombs,
                 AI::Profile_Flags::Prevent_targeting_bombs_beyond_range,
                 AI::Profile_Flags::Use_actual_primary_range,
                 AI::Profile_Flags::Fightercraft_nonshielded_ships_can_manage_ets}) {
            profile->flags.set(flag);
        }
    }
    if (version_at_least(Game_settings_target_version, version_make(3, 7, 2, 0))) {
        profile->flags.set(AI::Profile_Flags::Fix_ramming_stationary_targets_bug);
    }
}

// Returns -1 for null or an unknown word, compared without case, and leaves it to the caller to
// report it.
int ai_path_mode_lookup(const char* word)
{
    if (word == nullptr) {
        return -1;
    }
    if (stricmp_ascii(word, "normal") == 0) {
        return AI_PATH_MODE_NORMAL;
    }
    if (stricmp_ascii(word, "alt1") == 0) {
        return AI_PATH_MODE_ALT1;
    }
    return -1;
}

// Null stands for the built-in text; another name is looked up among the table files. The
// signature is also what parse_modular_table takes as its reader.
void ai_profiles_read_table(const char* filename)
{
    const char* shown = filename != nullptr ? filename : "<default ai_profiles.tbl>";
    // A parse error ends this file and not the start-up. Profiles already finished stay, and a new
    // one broken off midway keeps its entry with the keys read up to there.
    try {
        if (filename == nullptr) {
            load_default_file_text(builtin_file_lookup("ai_profiles.tbl"));
        } else {
            read_text_file(filename, CF_TYPE_TABLES);
        }
        // Must follow the load and come before the reading, which starts from the cursor.
        reset_parse_position();
        profiles_read(shown);
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown, e.what());
    }
}

void ai_profiles_init()
{
    if (Ai_profiles_read) {
        return;
    }
    Ai_profiles_read = true;
    // From 0, the first profile read takes entry 0 over from the built-in values and becomes the
    // base of the others. If no file yields a profile, entry 0 still holds those values and the
    // default index still points at it.
    Ai_profile_count = 0;
    Ai_profile_default_index = 0;
    Default_profile_name[0] = '\0';

    // The order matters: later files can edit earlier profiles with "+nocreate", and their
    // "$Default Profile:" replaces an earlier one.
    ai_profiles_read_table(nullptr);
    if (cfile_exists("ai_profiles.tbl", CF_TYPE_TABLES)) {
        ai_profiles_read_table("ai_profiles.tbl");
    }
    parse_modular_table("*-aip.tbm", ai_profiles_read_table);

    // A name that no profile has falls back to the first profile.
    const int found = ai_profile_lookup(Default_profile_name);
    Ai_profile_default_index = found >= 0 ? found : 0;
}

// Returns to the state before any table was read, so that the next ai_profiles_init reads the
// files again. Entries are overwritten where they stand: a pointer kept from before still points
// into the table, but at other values.
void ai_profiles_close()
{
    Ai_profiles_read = false;
    Ai_profile_table[0] = built_in_profile();
    for (int i = 1; i < MAX_AI_PROFILES; ++i) {
        Ai_profile_table[i] = ai_profile();
    }
    Ai_profile_count = 1;
    Ai_profile_default_index = 0;
    Default_profile_name[0] = '\0';
}

// The mission's own profile comes first, then the default one. The result is never null, and it
// can change when a mission is loaded, so it should be asked for again and not kept.
const ai_profile* ai_profile_current()
{
    if (The_mission.ai_profile != nullptr) {
        return The_mission.ai_profile;
    }
    return &Ai_profile_table[Ai_profile_default_index];
}

int ai_profile_lookup(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    // Searches the counted entries only, so what is left in the entries beyond them is not found.
    // Case is ignored, which also makes two names that differ only in case duplicates when a table
    // is read.
    for (int i = 0; i < Ai_profile_count; ++i) {
        if (stricmp_ascii(Ai_profile_table[i].profile_name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// Ignores the mission's choice, unlike ai_profile_current.
const ai_profile* ai_profile_default()
{
    return &Ai_profile_table[Ai_profile_default_index];
}
