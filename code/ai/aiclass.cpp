// The AI classes of "ai.tbl" and how a class's values reach a ship's record.
#include "ai/ai.h"

#include "cfile/cfile.h"
#include "localization/localize.h"
#include "parse/parse_services.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"

#include <cstring>

// Grown in blocks, so it is usually longer than the number of classes read; the entries past the
// last class are unread. Ai_class_names gives the true count.
std::vector<ai_class> Ai_classes;
// Holds one name per class read, at the same index as its entry in Ai_classes. Look-ups and range
// checks go by this list.
std::vector<QRT_string> Ai_class_names;

namespace {

constexpr int AI_CLASS_GROWTH = 10;

// Marks each skill level as not given. ai_apply_class compares with exactly this value, so it must
// differ from any number a table can sensibly hold.
void aiclass_fill_unset(float* values)
{
    for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
        values[i] = AI_CLASS_UNSET_FLOAT;
    }
}

void aiclass_fill_unset(int* values)
{
    for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
        values[i] = AI_CLASS_UNSET_INT;
    }
}

// The four lists that every table entry must give (accuracy, evasion, courage, patience) are not
// marked here, since aiclass_read_one requires them.
void aiclass_reset(ai_class* aicp)
{
    *aicp = ai_class();
    // A new optional list has to be added here. Left at its default, it would pass for a value
    // given by the class and hide the one of the profile.
    for (float* list : {aicp->ai_cmeasure_fire_chance, aicp->ai_in_range_time, aicp->ai_link_ammo_levels_maybe,
             aicp->ai_link_ammo_levels_always, aicp->ai_primary_ammo_burst_mult, aicp->ai_link_energy_levels_maybe,
             aicp->ai_link_energy_levels_always, aicp->ai_shield_manage_delay,
             aicp->ai_ship_fire_delay_scale_friendly, aicp->ai_ship_fire_delay_scale_hostile,
             aicp->ai_ship_fire_secondary_delay_scale_friendly, aicp->ai_ship_fire_secondary_delay_scale_hostile,
             aicp->ai_turn_time_scale, aicp->ai_glide_attack_percent, aicp->ai_circle_strafe_percent,
             aicp->ai_glide_strafe_percent, aicp->ai_random_sidethrust_percent, aicp->ai_stalemate_time_thresh,
             aicp->ai_stalemate_dist_thresh, aicp->ai_max_aim_update_delay, aicp->ai_turret_max_aim_update_delay,
             aicp->ai_shockwave_evade_chance, aicp->ai_get_away_chance, aicp->ai_secondary_range_mult}) {
        aiclass_fill_unset(list);
    }
    aiclass_fill_unset(aicp->ai_predict_position_delay);
    aiclass_fill_unset(aicp->ai_chance_to_use_missiles_on_plr);
    aiclass_fill_unset(aicp->ai_aburn_use_factor);
    // Not a per-level list and without an unset marker, so its default is set directly and stands
    // unless the table gives the key.
    aicp->ai_class_autoscale = true;
}

// Without the key the list keeps its unset markers, which is how ai_apply_class later knows to
// look elsewhere.
void aiclass_optional_floats(const char* key, float* values)
{
    if (accept_token(key)) {
        read_float_array(values, NUM_SKILL_LEVELS);
    }
}

void aiclass_optional_ints(const char* key, int* values)
{
    if (accept_token(key)) {
        read_int_array(values, NUM_SKILL_LEVELS);
    }
}

// The table holds percentages, the class fractions: 40 is stored as 0.4. A missing key returns
// before the loop, because the unset markers must not be checked or divided like real values.
void aiclass_optional_percent(const char* key, const char* name, float* values)
{
    if (!accept_token(key)) {
        return;
    }
    read_float_array(values, NUM_SKILL_LEVELS);
    for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
        // Values on either side of the range become 0, so 150 ends as 0 and not as 100. Each skill
        // level is judged by itself, and the others keep what was read.
        if (values[i] < 0.0f || values[i] > 100.0f) {
            report_warning(LOCATION, "%s should be between 0 and 100.0 (read %f). Setting to 0.", name,
                static_cast<double>(values[i]));
            values[i] = 0.0f;
        }
        values[i] /= 100.0f;
    }
}

// Fills one entry from its "$Name:" to its last flag. The first five keys are required, and the
// parser's exception for a missing one ends the reading in ai_classes_read. The rest are optional
// and tried once each, in the sequence written here.
void aiclass_read_one(ai_class* aicp)
{
    // Needed even for a fresh entry, because resizing the vector gives default values and not the
    // unset markers.
    aiclass_reset(aicp);
    require_token("$Name:");
    stuff_string(aicp->name, F_NAME, NAME_LENGTH);

    require_token("$accuracy:");
    read_float_array(aicp->ai_accuracy, NUM_SKILL_LEVELS);
    require_token("$evasion:");
    read_float_array(aicp->ai_evasion, NUM_SKILL_LEVELS);
    require_token("$courage:");
    read_float_array(aicp->ai_courage, NUM_SKILL_LEVELS);
    require_token("$patience:");
    read_float_array(aicp->ai_patience, NUM_SKILL_LEVELS);

    aiclass_optional_ints("$Afterburner Use Factor:", aicp->ai_aburn_use_factor);
    aiclass_optional_floats("$Shockwave Evade Chances Per Second:", aicp->ai_shockwave_evade_chance);
    aiclass_optional_floats("$Get Away Chance:", aicp->ai_get_away_chance);
    aiclass_optional_floats("$Secondary Range Multiplier:", aicp->ai_secondary_range_mult);
    // Read into the field only when the key is there, so the default from aiclass_reset survives
    // otherwise.
    if (accept_token("$Autoscale by AI Class Index:")) {
        read_bool_token(&aicp->ai_class_autoscale);
    }
    aiclass_optional_floats("$AI Countermeasure Firing Chance:", aicp->ai_cmeasure_fire_chance);
    aiclass_optional_floats("$AI In Range Time:", aicp->ai_in_range_time);
    aiclass_optional_floats("$AI Always Links Ammo Weapons:", aicp->ai_link_ammo_levels_always);
    aiclass_optional_floats("$AI Maybe Links Ammo Weapons:", aicp->ai_link_ammo_levels_maybe);
    aiclass_optional_floats("$Primary Ammo Burst Multiplier:", aicp->ai_primary_ammo_burst_mult);
    aiclass_optional_floats("$AI Always Links Energy Weapons:", aicp->ai_link_energy_levels_always);
    aiclass_optional_floats("$AI Maybe Links Energy Weapons:", aicp->ai_link_energy_levels_maybe);
    // The table gives seconds, the field is fixed point with 65536 to the second: 0.5 becomes
    // 32768. The values go through a local float array, so the unset markers stay in place when
    // the key is missing.
    if (accept_token("$Predict Position Delay:")) {
        float seconds[NUM_SKILL_LEVELS] = {};
        read_float_array(seconds, NUM_SKILL_LEVELS);
        for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
            aicp->ai_predict_position_delay[i] = static_cast<fix>(seconds[i] * 65536.0f);
        }
    }
    // Both spellings fill the same list. The second is tried only when the first is not found, so
    // one entry uses one of them.
    if (accept_token("$AI Shield Manage Delay:") || accept_token("$AI Shield Manage Delays:")) {
        read_float_array(aicp->ai_shield_manage_delay, NUM_SKILL_LEVELS);
    }
    aiclass_optional_floats("$Friendly AI Fire Delay Scale:", aicp->ai_ship_fire_delay_scale_friendly);
    aiclass_optional_floats("$Hostile AI Fire Delay Scale:", aicp->ai_ship_fire_delay_scale_hostile);
    aiclass_optional_floats(
        "$Friendly AI Secondary Fire Delay Scale:", aicp->ai_ship_fire_secondary_delay_scale_friendly);
    aiclass_optional_floats("$Hostile AI Secondary Fire Delay Scale:", aicp->ai_ship_fire_secondary_delay_scale_hostile);
    aiclass_optional_floats("$AI Turn Time Scale:", aicp->ai_turn_time_scale);
    aiclass_optional_percent("$Glide Attack Percent:", "$Glide Attack Percent", aicp->ai_glide_attack_percent);
    aiclass_optional_percent("$Circle Strafe Percent:", "$Circle Strafe Percent", aicp->ai_circle_strafe_percent);
    aiclass_optional_percent("$Glide Strafe Percent:", "$Glide Strafe Percent", aicp->ai_glide_strafe_percent);
    aiclass_optional_percent(
        "$Random Sidethrust Percent:", "$Random Sidethrust Percent", aicp->ai_random_sidethrust_percent);
    aiclass_optional_floats("$Stalemate Time Threshold:", aicp->ai_stalemate_time_thresh);
    aiclass_optional_floats("$Stalemate Distance Threshold:", aicp->ai_stalemate_dist_thresh);
    aiclass_optional_ints("$Chance AI Has to Fire Missiles at Player:", aicp->ai_chance_to_use_missiles_on_plr);
    aiclass_optional_floats("$Max Aim Update Delay:", aicp->ai_max_aim_update_delay);
    aiclass_optional_floats("$Turret Max Aim Update Delay:", aicp->ai_turret_max_aim_update_delay);

    // Pairs a table key, colon included, with the flag it controls.
    struct flag_key {
        const char* key;
        AI::Profile_Flags flag;
    };
    // Adding a class flag takes just one line here; the loop below handles reading and storing.
    // The keys are tried in the order of this list.
    static const flag_key flag_keys[] = {
        {"$big ships can attack beam turrets on untargeted ships:",
            AI::Profile_Flags::Big_ships_can_attack_beam_turrets_on_untargeted_ships},
        {"$smart primary weapon selection:", AI::Profile_Flags::Smart_primary_weapon_selection},
        {"$smart secondary weapon selection:", AI::Profile_Flags::Smart_secondary_weapon_selection},
        {"$smart shield management:", AI::Profile_Flags::Smart_shield_management},
        {"$smart afterburner management:", AI::Profile_Flags::Smart_afterburner_management},
        {"$free afterburner use:", AI::Profile_Flags::Free_afterburner_use},
        {"$allow rapid secondary dumbfire:", AI::Profile_Flags::Allow_rapid_secondary_dumbfire},
        {"$huge turret weapons ignore bombs:", AI::Profile_Flags::Huge_turret_weapons_ignore_bombs},
        {"$don't insert random turret fire delay:", AI::Profile_Flags::Dont_insert_random_turret_fire_delay},
        {"$prevent turrets targeting too distant bombs:", AI::Profile_Flags::Prevent_targeting_bombs_beyond_range},
        {"$smart subsystem targeting for turrets:", AI::Profile_Flags::Smart_subsystem_targeting_for_turrets},
        {"$allow turrets target weapons freely:", AI::Profile_Flags::Allow_turrets_target_weapons_freely},
        {"$allow vertical dodge:", AI::Profile_Flags::Allow_vertical_dodge},
        {"$no extra collision avoidance vs player:", AI::Profile_Flags::No_special_player_avoid},
        {"$all ships manage shields:", AI::Profile_Flags::All_ships_manage_shields},
        {"$ai can slow down when attacking big ships:", AI::Profile_Flags::Ai_can_slow_down_attacking_big_ships},
        {"$use actual primary range:", AI::Profile_Flags::Use_actual_primary_range},
    };
    for (const flag_key& entry : flag_keys) {
        if (accept_token(entry.key)) {
            bool value = false;
            read_bool_token(&value);
            aicp->ai_profile_flags.set(entry.flag, value);
            aicp->ai_profile_flags_set.set(entry.flag);
        }
    }
}

// Takes only the first count entries, which keeps the unread spare ones at the end of Ai_classes
// out of the name list.
void aiclass_rebuild_names(int count)
{
    Ai_class_names.clear();
    for (int i = 0; i < count; ++i) {
        Ai_class_names.emplace_back(Ai_classes[static_cast<std::size_t>(i)].name);
    }
}

// The readers find AI classes by name through this: pointers into
// Ai_class_names, refreshed on every call (the names may change between
// calls).
std::vector<const char*> Ai_class_name_pointers;

// The returned array and its strings belong to this file and last only until the next call or the
// next change to Ai_class_names; callers must not keep them. With no classes the count is 0 and
// the pointer must not be read through.
const char* const* ai_class_names_hook(int* count)
{
    Ai_class_name_pointers.clear();
    for (const QRT_string& name : Ai_class_names) {
        Ai_class_name_pointers.push_back(name.c_str());
    }
    *count = static_cast<int>(Ai_class_name_pointers.size());
    return Ai_class_name_pointers.data();
}

// Its constructor puts the hook into Parse_services, so defining the object below is all the
// registration there is.
struct ai_services_hookup {
    ai_services_hookup() { Parse_services.ai_class_names = ai_class_names_hook; }
};
// Constructed during static initialisation, which means nobody has to call a set-up function
// before names can be looked up. Removing this seemingly idle object would take the hook away.
const ai_services_hookup Ai_services_hookup;

} // namespace

// Replaces the classes of an earlier call completely. The file is read entry by entry into slots
// that already exist, and classes finished before a parse error are kept. Pointers into Ai_classes
// do not survive a call.
void ai_classes_read()
{
    Ai_classes.clear();
    Ai_class_names.clear();
    // The first entry is parsed straight into slot 0, so room has to exist beforehand.
    Ai_classes.resize(AI_CLASS_GROWTH);
    int count = 0;

    // Ai_classes keeps its blank entries here, but with no names ai_class_lookup finds nothing and
    // ai_apply_class refuses each index.
    if (!cfile_exists("ai.tbl", CF_TYPE_TABLES)) {
        log_printf("TABLES: No 'ai.tbl'; there are no AI classes.\n");
        return;
    }
    try {
        read_text_file("ai.tbl", CF_TYPE_TABLES);
        reset_parse_position();
        require_token("#AI Classes");
        // The result 1 stands for the second token, "$Name:". The token is only looked at, not
        // used up, as aiclass_read_one requires it again and "#End" is required after the loop.
        while (require_either_token("#End", "$Name:") == 1) {
            aiclass_read_one(&Ai_classes[static_cast<std::size_t>(count)]);
            // Counted only once the entry has been read to its end, so a class that breaks off
            // with an exception never gets a name.
            ++count;
            // Done after each class, so the names read so far are already available to the name
            // hook while the rest of the table is being read.
            aiclass_rebuild_names(count);
            // Grows before the next entry needs its slot: after the tenth class the size goes from
            // 10 to 20, and slot 10 exists when the eleventh is read. This may move the entries in
            // memory.
            if (count >= static_cast<int>(Ai_classes.size())) {
                Ai_classes.resize(Ai_classes.size() + AI_CLASS_GROWTH);
            }
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        // The error is logged and goes no further; control continues below with the classes
        // counted so far.
        log_printf("TABLES: Unable to parse 'ai.tbl'!  Error message = %s.\n", e.what());
    }
    aiclass_rebuild_names(count);
}

// Copies the values for the current skill level into the ship's record, taking the profile's value
// where the class gave none. It is a snapshot: a later change of skill level or tables reaches the
// ship only through another call. A bad index or a null profile leaves the record untouched.
void ai_apply_class(ai_info* aip, int ai_class_index, const ai_profile* profile)
{
    // The size of the name list is the limit that matters, since Ai_classes may have unread
    // entries behind the last class.
    if (ai_class_index < 0 || ai_class_index >= static_cast<int>(Ai_class_names.size()) ||
        ai_class_index >= static_cast<int>(Ai_classes.size()) || profile == nullptr) {
        return;
    }
    // The level indexes each list below, so it is brought into range first. The 0 is written to
    // the global itself and holds for everyone else reading it.
    if (Game_skill_level < 0 || Game_skill_level >= NUM_SKILL_LEVELS) {
        report_warning(LOCATION, "Invalid skill level %i! Valid range 0 to %i. Resetting to default.",
            Game_skill_level, NUM_SKILL_LEVELS);
        Game_skill_level = 0;
    }
    const int s = Game_skill_level;
    const ai_class& aicp = Ai_classes[static_cast<std::size_t>(ai_class_index)];

    aip->ai_accuracy = aicp.ai_accuracy[s];
    aip->ai_evasion = aicp.ai_evasion[s];
    aip->ai_courage = aicp.ai_courage[s];
    aip->ai_patience = aicp.ai_patience[s];
    // This value and the next three have no counterpart taken from the profile. If the class did
    // not give them, the unset marker itself lands in the ship's record, and code reading them
    // must expect it.
    aip->ai_aburn_use_factor = aicp.ai_aburn_use_factor[s];
    aip->ai_shockwave_evade_chance = aicp.ai_shockwave_evade_chance[s];
    aip->ai_get_away_chance = aicp.ai_get_away_chance[s];
    aip->ai_secondary_range_mult = aicp.ai_secondary_range_mult[s];
    aip->ai_class_autoscale = aicp.ai_class_autoscale;

    // Compares with the marker and not with zero, so a class that gives 0.0 really gets 0.0 and
    // overrides the profile.
    const auto pick = [s](const float* mine, const float* theirs) {
        return mine[s] != AI_CLASS_UNSET_FLOAT ? mine[s] : theirs[s];
    };
    const auto pick_int = [s](const int* mine, const int* theirs) {
        return mine[s] != AI_CLASS_UNSET_INT ? mine[s] : theirs[s];
    };
    aip->ai_cmeasure_fire_chance = pick(aicp.ai_cmeasure_fire_chance, profile->cmeasure_fire_chance);
    aip->ai_in_range_time = pick(aicp.ai_in_range_time, profile->in_range_time);
    aip->ai_link_ammo_levels_maybe = pick(aicp.ai_link_ammo_levels_maybe, profile->link_ammo_levels_maybe);
    aip->ai_link_ammo_levels_always = pick(aicp.ai_link_ammo_levels_always, profile->link_ammo_levels_always);
    aip->ai_primary_ammo_burst_mult = pick(aicp.ai_primary_ammo_burst_mult, profile->primary_ammo_burst_mult);
    aip->ai_link_energy_levels_maybe = pick(aicp.ai_link_energy_levels_maybe, profile->link_energy_levels_maybe);
    aip->ai_link_energy_levels_always = pick(aicp.ai_link_energy_levels_always, profile->link_energy_levels_always);
    // Fixed-point time is an integer, hence the int variant with its own unset marker. Both sides
    // are in the same unit already.
    aip->ai_predict_position_delay = pick_int(aicp.ai_predict_position_delay, profile->predict_position_delay);
    aip->ai_shield_manage_delay = pick(aicp.ai_shield_manage_delay, profile->shield_manage_delay);
    aip->ai_ship_fire_delay_scale_friendly =
        pick(aicp.ai_ship_fire_delay_scale_friendly, profile->ship_fire_delay_scale_friendly);
    aip->ai_ship_fire_delay_scale_hostile =
        pick(aicp.ai_ship_fire_delay_scale_hostile, profile->ship_fire_delay_scale_hostile);
    aip->ai_ship_fire_secondary_delay_scale_friendly =
        pick(aicp.ai_ship_fire_secondary_delay_scale_friendly, profile->ship_fire_secondary_delay_scale_friendly);
    aip->ai_ship_fire_secondary_delay_scale_hostile =
        pick(aicp.ai_ship_fire_secondary_delay_scale_hostile, profile->ship_fire_secondary_delay_scale_hostile);
    aip->ai_turn_time_scale = pick(aicp.ai_turn_time_scale, profile->turn_time_scale);
    aip->ai_glide_attack_percent = pick(aicp.ai_glide_attack_percent, profile->glide_attack_percent);
    aip->ai_circle_strafe_percent = pick(aicp.ai_circle_strafe_percent, profile->circle_strafe_percent);
    aip->ai_glide_strafe_percent = pick(aicp.ai_glide_strafe_percent, profile->glide_strafe_percent);
    aip->ai_random_sidethrust_percent = pick(aicp.ai_random_sidethrust_percent, profile->random_sidethrust_percent);
    aip->ai_stalemate_time_thresh = pick(aicp.ai_stalemate_time_thresh, profile->stalemate_time_thresh);
    aip->ai_stalemate_dist_thresh = pick(aicp.ai_stalemate_dist_thresh, profile->stalemate_dist_thresh);
    aip->ai_chance_to_use_missiles_on_plr =
        pick_int(aicp.ai_chance_to_use_missiles_on_plr, profile->chance_to_use_missiles_on_plr);
    aip->ai_max_aim_update_delay = pick(aicp.ai_max_aim_update_delay, profile->max_aim_update_delay);
    aip->ai_turret_max_aim_update_delay =
        pick(aicp.ai_turret_max_aim_update_delay, profile->turret_max_aim_update_delay);

    aip->ai_profile_flags = profile->flags | (aicp.ai_profile_flags & aicp.ai_profile_flags_set);
}

// Ignores case and searches from the end, so of two classes with one name the later wins: with
// names A, B, A the look-up of "a" gives 2. The index fits both Ai_class_names and Ai_classes
// until the table is read again.
int ai_class_lookup(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int i = static_cast<int>(Ai_class_names.size()) - 1; i >= 0; --i) {
        if (stricmp_ascii(Ai_class_names[static_cast<std::size_t>(i)].c_str(), name) == 0) {
            return i;
        }
    }
    return -1;
}

const char* skill_level_name(int level, bool translate)
{
    // The order is part of the contract: the position is the skill level and also selects the
    // translated string below.
    static const char* const names[NUM_SKILL_LEVELS] = {"Very Easy", "Easy", "Medium", "Hard", "Insane"};
    Assertion(level >= 0 && level < NUM_SKILL_LEVELS, "Invalid skill level %d", level);
    // An invalid level yields an empty string instead of null, so the result can be printed
    // without a check.
    if (level < 0 || level >= NUM_SKILL_LEVELS) {
        return "";
    }
    if (translate) {
        // The translations have consecutive string numbers starting at 469, so level 2 uses 471
        // with "Medium" as its built-in text. Reordering the names would pair them with the wrong
        // numbers.
        return XSTR(names[level], 469 + level);
    }
    return names[level];
}
