// Reading the ships tables: the subsystem list at the end of a class entry,
// each subsystem with its hit points, turning rate, weapons, sounds,
// targeting limits, flags and animation triggers.

#include "ship/ship.h"

#include "ship/armor.h"
#include "ship/ship_local.h"
#include "ship/shiptype.h"

#include "model/model_subsystem.h"
#include "model/modelanim.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using SSF = Model::Subsystem_Flags;

// Subsystem flag names of a subsystem's "$Flags:".
struct subsystem_flag_name {
    const char* name;
    SSF flag;
};
// Two uses hang on this table: a name in "$Flags:" is matched against it, and a list without
// "+noreplace" clears the flags it holds. A flag left out of it can be neither set nor cleared by
// a list. It has 33 entries, the number MAX_SUBSYSTEM_FLAG_NAMES gives.
const subsystem_flag_name Subsystem_flag_names[] = {
    {"untargetable", SSF::Untargetable},
    {"carry no damage", SSF::Carry_no_damage},
    {"use multiple guns", SSF::Use_multiple_guns},
    {"fire down normals", SSF::Fire_on_normal},
    {"check hull", SSF::Check_hull},
    {"fixed firingpoints", SSF::Fixed_firingpoints},
    {"salvo mode", SSF::Salvo},
    {"fire on target", SSF::Fire_on_target},
    {"no subsystem targeting", SSF::No_ss_targeting},
    {"reset when idle", SSF::Reset_when_idle},
    {"carry shockwave", SSF::Carry_shockwave},
    {"allow landing", SSF::Allow_landing},
    {"fov edge checks", SSF::Fov_edge_check},
    {"target requires fov", SSF::Fov_required},
    {"no replace", SSF::No_replace},
    {"no live debris", SSF::No_live_debris},
    {"ignore if dead", SSF::Ignore_if_dead},
    {"allow vanishing", SSF::Allow_vanishing},
    {"damage as hull", SSF::Damage_as_hull},
    {"starts locked", SSF::Starts_locked},
    {"no aggregate", SSF::No_aggregate},
    {"wait for animation", SSF::Wait_for_animation},
    {"play fire sound for player", SSF::Play_sound_for_player},
    {"only target if can fire", SSF::Only_target_if_can_fire},
    {"no disappear", SSF::No_disappear},
    {"collide submodel", SSF::Collide_submodel},
    {"allow destroyed rotation", SSF::Allow_destroyed_rotation},
    {"turret use ammo", SSF::Turret_use_ammo},
    {"autorepair if disabled", SSF::Autorepair_if_disabled},
    {"don't autorepair if disabled", SSF::No_autorepair_if_disabled},
    {"share fire direction", SSF::Share_fire_direction},
    {"no damage spew", SSF::No_damage_spew},
    {"no impact debris", SSF::No_impact_debris},
};

// What a definition that the table creates starts with, after the reset.
void subsystem_table_defaults(subsystem_definition* sp, const char* name)
{
    // The reset has to come first, because the name and the defaults below are written over
    // whatever it leaves in the definition.
    model_subsystem_reset(sp);
    std::strcpy(sp->subobj_name, name);
    sp->max_hits = 0.0f;
    sp->turret_turn_rate = 0.0f;
    sp->alt_subsystem_name[0] = '\0';
    sp->alt_damage_popup_name[0] = '\0';
    sp->pbank = -1;
    std::fill(std::begin(sp->primary_banks), std::end(sp->primary_banks), -1);
    std::fill(std::begin(sp->primary_bank_capacity), std::end(sp->primary_bank_capacity), 0);
    std::fill(std::begin(sp->secondary_banks), std::end(sp->secondary_banks), -1);
    std::fill(std::begin(sp->secondary_bank_capacity), std::end(sp->secondary_bank_capacity), 0);
    sp->engine_wash = nullptr;
    sp->alive_sound = gamesnd_id();
    sp->dead_sound = gamesnd_id();
    sp->rotation_sound = gamesnd_id();
    sp->turret_base_rotation_sound = gamesnd_id();
    sp->turret_gun_rotation_sound = gamesnd_id();
    sp->turret_base_sound_volume = 1.0f;
    sp->turret_gun_sound_volume = 1.0f;
    sp->flags.reset();
    sp->n_triggers = 0;
    // Null with a count of 0 is what subsystem_add_trigger builds on: realloc of a null pointer
    // acts as malloc, so the first trigger needs no case of its own.
    sp->triggers = nullptr;
    sp->model_num = -1;
    sp->armor_type = -1;
    sp->path_num = -1;
    // The field holds a cosine, not an angle. 1.0 is what "$Maximum Barrel Elevation:" stores for
    // 90 degrees, the top of its range.
    sp->barrel_elevation = 1.0f;
    sp->turret_reset_delay = 2000;
    sp->num_target_priorities = 0;
    std::fill(std::begin(sp->target_priority), std::end(sp->target_priority), -1);
    sp->optimum_range = 0.0f;
    sp->direction_preference = 0.0f;
    // 1.0 leaves the rate of fire as it is; 0 is the value that "+Use firingpoints" stores.
    sp->rof_multiplier = 1.0f;
    sp->max_turrets_per_bomb = -1;
    sp->max_turrets_per_target = -1;
}

// The alternative names are read whole and must fit their record.
void subsystem_read_alt_name(const char* token, char* field)
{
    // Without the token the field keeps its text: empty for a new definition, the earlier name for
    // one that a later table entry changes.
    if (!accept_token(token)) {
        return;
    }
    std::string name;
    stuff_string(name, F_NAME);
    if (name.size() > 4095) {
        name.resize(4095);
    }
    safe_string_copy(LOCATION, field, NAME_LENGTH, name.c_str());
}

// A missing token leaves the field untouched, so the value from the defaults or from an earlier
// entry stands. subsystem_read_int does the same for whole numbers.
void subsystem_read_float(const char* token, float* field)
{
    if (accept_token(token)) {
        read_float_token(field);
    }
}

void subsystem_read_int(const char* token, int* field)
{
    if (accept_token(token)) {
        read_int_token(field);
    }
}

// A new list replaces the old one by restarting the count. Slots past the new count are not
// cleared, so num_target_priorities, not the slot values, says where the list ends.
void subsystem_parse_target_priorities(subsystem_definition* sp, const char* kind, const ship_info* sip)
{
    std::vector<std::string> names;
    read_string_vector(names);
    sp->num_target_priorities = 0;
    // Names past the limit are dropped without a warning. An unknown name within it still uses up
    // one of the places read.
    const std::size_t used = std::min(names.size(), static_cast<std::size_t>(MAX_SUBSYS_TARGET_PRIORITIES));
    for (std::size_t i = 0; i < used; ++i) {
        const int group = ai_target_priority_lookup(names[i].c_str());
        if (group < 0) {
            report_warning(LOCATION, "Unidentified target priority '%s' set for\nsubsystem '%s' in %s '%s'.",
                names[i].c_str(), sp->subobj_name, kind, sip->name);
            continue;
        }
        // The count moves on for known names alone, so the stored groups have no gaps: three names
        // with the second unknown fill slots 0 and 1 and give a count of 2.
        sp->target_priority[sp->num_target_priorities++] = group;
    }
}

// Settles the multiplier after "$ROF:". With neither option present it warns and leaves the
// multiplier as it was, 1.0 for a new definition.
void subsystem_parse_rof(subsystem_definition* sp, const char* kind, const ship_info* sip)
{
    if (accept_token("+Use firingpoints")) {
        sp->rof_multiplier = 0.0f;
    } else if (accept_token("+Multiplier:")) {
        read_float_token(&sp->rof_multiplier);
        if (sp->rof_multiplier < 0.0f) {
            log_printf("RoF multiplier clamped to 0 for subsystem '%s' in %s '%s'.\n", sp->subobj_name, kind,
                sip->name);
            sp->rof_multiplier = 0.0f;
        }
    } else {
        report_warning(LOCATION, "RoF multiplier not set for subsystem\n'%s' in %s '%s'.", sp->subobj_name, kind,
            sip->name);
    }
}

// Must keep step with the number of entries in Subsystem_flag_names, so that one list can name
// each flag once.
constexpr int MAX_SUBSYSTEM_FLAG_NAMES = 33;

void subsystem_parse_flags(subsystem_definition* sp)
{
    char names[MAX_SUBSYSTEM_FLAG_NAMES][NAME_LENGTH];
    const int count = read_string_array(names, MAX_SUBSYSTEM_FLAG_NAMES);
    // The names are gathered apart from sp->flags because "+noreplace" stands after the list:
    // whether the old flags go is not known until the whole list has been read.
    subsystem_flagset listed;
    for (int i = 0; i < count; ++i) {
        bool matched = false;
        for (const subsystem_flag_name& entry : Subsystem_flag_names) {
            if (stricmp_ascii(entry.name, names[i]) == 0) {
                listed.set(entry.flag);
                matched = true;
            }
        }
        if (!matched) {
            report_warning(LOCATION, "Bogus string in subsystem flags: %s\n", names[i]);
        }
    }
    // Suppose Untargetable and Turret_base_fov are set and the list names "check hull". Without
    // "+noreplace" the result is Check_hull and Turret_base_fov; with it, all three are set.
    if (!accept_token("+noreplace")) {
        // A new list replaces what lists name; the flags that no list can
        // name (the model's and the base field of view's) stay.
        for (const subsystem_flag_name& entry : Subsystem_flag_names) {
            sp->flags.set(entry.flag, false);
        }
    }
    sp->flags |= listed;
}

// Reads the single-tag spellings that stand outside "$Flags:". It runs after
// subsystem_parse_flags, so these tags add to the list; run earlier, they would be cleared by a
// list without "+noreplace".
void subsystem_parse_old_flags(subsystem_definition* sp, const char* kind, const ship_info* sip)
{
    bool used = false;
    if (accept_token("+non-targetable")) {
        report_warning(LOCATION, "Grammar error in table file.  Please change \"+non-targetable\" to \"+untargetable\".");
        sp->flags.set(SSF::Untargetable);
        used = true;
    }
    const subsystem_flag_name old_spellings[] = {
        {"+untargetable", SSF::Untargetable},
        {"+carry-no-damage", SSF::Carry_no_damage},
        {"+use-multiple-guns", SSF::Use_multiple_guns},
        {"+fire-down-normals", SSF::Fire_on_normal},
    };
    // Each spelling is tried once, in the order of the array, so a table that uses several has to
    // give them in that order.
    for (const subsystem_flag_name& entry : old_spellings) {
        if (accept_token(entry.name)) {
            sp->flags.set(entry.flag);
            used = true;
        }
    }
    if (used) {
        log_printf("Use of deprecated subsystem syntax.  Please use the $Flags: field for subsystem flags.\n\n"
                   "At least one of the following tags was used on %s '%s', subsystem %s:\n\t+untargetable\n"
                   "\t+carry-no-damage\n\t+use-multiple-guns\n\t+fire-down-normals\n",
            kind, sip->name, sp->subobj_name);
    }
}

// Settles flags that depend on or contradict each other. It needs the final set, so it runs after
// both the "$Flags:" list and the old tags, and it also sees flags kept from an earlier entry.
void subsystem_check_flags(subsystem_definition* sp, const char* kind, const ship_info* sip)
{
    if (sp->flags[SSF::Fixed_firingpoints] && !sp->flags[SSF::Use_multiple_guns]) {
        report_warning(LOCATION,
            "\"fixed firingpoints\" flag used without \"use multiple guns\" flag on a subsystem on %s '%s'.\n\"use "
            "multiple guns\" flags added by default\n",
            kind, sip->name);
        sp->flags.set(SSF::Use_multiple_guns);
    }
    if (sp->flags[SSF::Autorepair_if_disabled] && sp->flags[SSF::No_autorepair_if_disabled]) {
        report_warning(LOCATION,
            "\"autorepair if disabled\" flag used with \"don't autorepair if disabled\" flag on a subsystem on %s "
            "'%s'.\nWhichever flag would be default behavior anyway for this ship has been removed.\n",
            kind, sip->name);
        // The flag that only repeats the class's own behaviour goes and the one that departs from
        // it stays. In a class with Subsys_repair_when_disabled, Autorepair_if_disabled is removed
        // and the subsystem is left with No_autorepair_if_disabled. The class flags must therefore
        // be read before the subsystems.
        if (sip->flags[Ship::Class_Flags::Subsys_repair_when_disabled]) {
            sp->flags.set(SSF::Autorepair_if_disabled, false);
        } else {
            sp->flags.set(SSF::No_autorepair_if_disabled, false);
        }
    }
}

// The table gives angles, velocities and accelerations in degrees while the trigger holds radians:
// 180 becomes about 3.14. The conversion is in place, so it must run once per value read.
void subsystem_read_degrees(vec3d* field)
{
    read_vector3(field);
    field->x = fl_radians(field->x);
    field->y = fl_radians(field->y);
    field->z = fl_radians(field->z);
}

int subsystem_read_trigger_sound(const char* token)
{
    gamesnd_id sound;
    gamesnd_parse_sound_reference(token, &sound);
    return sound.value();
}

// A new trigger at the end of the definition's array (malloc'd: the class
// record frees it so).
queued_animation* subsystem_add_trigger(subsystem_definition* sp)
{
    // The result goes into a separate pointer because a failed realloc leaves the old block alive:
    // sp->triggers and n_triggers then still describe the earlier triggers. realloc moves the
    // elements as raw bytes, so queued_animation has to stay a type that can be copied that way.
    void* grown = std::realloc(sp->triggers, sizeof(queued_animation) * static_cast<std::size_t>(sp->n_triggers + 1));
    if (grown == nullptr) {
        report_error(LOCATION, "Verify failure: %s\n", "sp->triggers != NULL");
        return nullptr;
    }
    sp->triggers = static_cast<queued_animation*>(grown);
    // realloc returns unconstructed memory, so the new element is constructed in place. The
    // pointer returned holds until the next trigger is added, which may move the array.
    return new (&sp->triggers[sp->n_triggers++]) queued_animation();
}

// Reads one "triggered" animation straight into a new array element. The tokens are taken in a
// fixed order, and an initial trigger may leave out several that the other types must give.
void subsystem_parse_trigger(subsystem_definition* sp)
{
    queued_animation* trigger = subsystem_add_trigger(sp);
    if (trigger == nullptr) {
        return;
    }
    require_token("$type:");
    char type_name[NAME_LENGTH];
    stuff_string(type_name, F_NAME, NAME_LENGTH);
    trigger->type = model_anim_type_from_name(type_name);
    if (accept_token("+sub_type:")) {
        read_int_token(&trigger->subtype);
    }
    if (accept_token("+sub_name:")) {
        stuff_string(trigger->sub_name, F_NAME, NAME_LENGTH);
    } else {
        std::strcpy(trigger->sub_name, "<none>");
    }

    const bool initial = trigger->type == TRIGGER_TYPE_INITIAL;
    trigger->start = 0;
    // An initial trigger starts its reverse at 0. The others hold -1 unless "+reverse_delay:"
    // gives a value.
    trigger->reverse_start = initial ? 0 : -1;
    if (accept_token("+delay:")) {
        read_int_token(&trigger->start);
    }
    if (accept_token("+reverse_delay:")) {
        read_int_token(&trigger->reverse_start);
    }
    // For an initial trigger both angle tokens are optional, but the angle itself is read in every
    // case. Without "+absolute_angle:" the trigger's absolute member is left as constructed.
    if (accept_token("+absolute_angle:")) {
        trigger->absolute = true;
    } else if (initial) {
        accept_token("+relative_angle:");
    } else {
        require_token("+relative_angle:");
    }
    subsystem_read_degrees(&trigger->angle);

    if (initial) {
        if (accept_token("+velocity:")) {
            subsystem_read_degrees(&trigger->vel);
        }
    } else {
        require_token("+velocity:");
        subsystem_read_degrees(&trigger->vel);
    }
    if (accept_token("+acceleration:")) {
        subsystem_read_degrees(&trigger->accel);
    }
    if (accept_token("+time:")) {
        read_int_token(&trigger->end);
    }
    // Initial triggers take no sounds. For the others, "$Sound:" makes "+Radius:" compulsory once
    // the three sounds have been tried.
    if (!initial && accept_token("$Sound:")) {
        trigger->start_sound = subsystem_read_trigger_sound("+Start:");
        trigger->loop_sound = subsystem_read_trigger_sound("+Loop:");
        trigger->end_sound = subsystem_read_trigger_sound("+End:");
        require_token("+Radius:");
        read_float_token(&trigger->snd_rad);
    }
    // Comes last because it is handed the trigger as a whole, after the angles, speeds and times
    // have been read and converted.
    queued_animation_correct(trigger);
}

// A subsystem may have several "$animation:" entries, and each "triggered" one appends to the
// array. On a definition from an earlier entry the new triggers join the old ones; nothing here
// removes any.
void subsystem_parse_animations(subsystem_definition* sp)
{
    while (accept_token("$animation:")) {
        char word[NAME_LENGTH];
        stuff_string(word, F_NAME, NAME_LENGTH);
        if (stricmp_ascii(word, "triggered") == 0) {
            subsystem_parse_trigger(sp);
        } else if (stricmp_ascii(word, "linked") == 0) {
            log_printf("TODO: set up linked animation\n");
        }
    }
}

// The tokens of one subsystem after its "$Subsystem:" line.
void subsystem_parse_values(subsystem_definition* sp, ship_info* sip, const char* kind)
{
    // The values are tried once each, from here to the animations, so a table has to list them in
    // this order. Most are optional and keep their former value when absent.
    subsystem_read_alt_name("$Alt Subsystem Name:", sp->alt_subsystem_name);
    subsystem_read_alt_name("$Alt Damage Popup Subsystem Name:", sp->alt_damage_popup_name);

    if (accept_token("$Armor Type:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        sp->armor_type = armor_type_lookup(name);
        if (sp->armor_type < 0) {
            report_extra_warning(LOCATION, "%s '%s', subsystem %s\nInvalid armor type %s!", kind, sip->name,
                sp->subobj_name, name);
        }
    }

    // A null bank count tells parse_default_banks that a subsystem keeps no count of its own, so
    // it fills the arrays and skips the comparison of banks with capacities.
    parse_default_banks(sip, true, nullptr, sp->primary_banks, sp->primary_bank_capacity);
    parse_default_banks(sip, false, nullptr, sp->secondary_banks, sp->secondary_bank_capacity);

    if (accept_token("$Engine Wash:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        sp->engine_wash = engine_wash_lookup(name);
        if (sp->engine_wash == nullptr) {
            report_extra_warning(LOCATION, "Invalid engine wash name %s specified for subsystem %s in %s '%s'", name,
                sp->subobj_name, kind, sip->name);
        }
    }

    gamesnd_parse_sound_reference("$AliveSnd:", &sp->alive_sound);
    gamesnd_parse_sound_reference("$DeadSnd:", &sp->dead_sound);
    gamesnd_parse_sound_reference("$RotationSnd:", &sp->rotation_sound);
    gamesnd_parse_sound_reference("$Turret Base RotationSnd:", &sp->turret_base_rotation_sound);
    gamesnd_parse_sound_reference("$Turret Gun RotationSnd:", &sp->turret_gun_rotation_sound);
    subsystem_read_float("$Turret BaseSnd Volume:", &sp->turret_base_sound_volume);
    subsystem_read_float("$Turret GunSnd Volume:", &sp->turret_gun_sound_volume);

    // Cleared for each entry, unlike most fields here: a later entry for the same subsystem
    // without "$AWACS:" sets the intensity back to 0.
    sp->awacs_intensity = 0.0f;
    if (accept_token("$AWACS:")) {
        if (read_float_token(&sp->awacs_intensity, true) > 0) {
            read_float_token(&sp->awacs_radius);
        }
        // The class is marked by the presence of the token, whatever intensity was read, and
        // nothing here takes the mark away again.
        sip->flags.set(Ship::Class_Flags::Has_awacs);
    }

    if (accept_token("$Maximum Barrel Elevation:")) {
        int degrees = 0;
        read_int_token(&degrees);
        degrees = std::clamp(degrees, 0, 90);
        // Stored as the cosine of the angle from the vertical: 90 degrees gives cos 0 = 1, 30
        // gives cos 60 = 0.5 and 0 gives cos 90 = 0. A higher limit is thus a larger number.
        sp->barrel_elevation = std::cos(fl_radians(static_cast<float>(90 - degrees)));
    }
    if (accept_token("$Turret Base FOV:")) {
        int degrees = 0;
        read_int_token(&degrees);
        degrees = std::clamp(degrees, 0, 359);
        // The table gives the full width of the field of view and the field holds the cosine of
        // half of it: 180 becomes cos 90 = 0. The clamp to 359 keeps the half angle below 180.
        sp->turret_base_fov = std::cos(fl_radians(static_cast<float>(degrees) / 2.0f));
        sp->flags.set(SSF::Turret_base_fov);
    }
    subsystem_read_int("$Turret Reset Delay:", &sp->turret_reset_delay);
    subsystem_read_float("$Turret Optimum Range:", &sp->optimum_range);
    if (accept_token("$Turret Direction Preference:")) {
        int preference = 0;
        read_int_token(&preference);
        if (preference == 0) {
            sp->direction_preference = 0.0f;
        } else {
            preference = std::clamp(preference, 1, 100);
            // Turns a preference of 1 to 100 into a factor that falls as the preference rises: 1
            // gives 10.9, 50 gives 6 and 100 gives 1. Zero is kept apart above as "no preference",
            // and a negative number counts as 1.
            sp->direction_preference = static_cast<float>(100 - preference) / 10.0f + 1.0f;
        }
    }
    if (accept_token("$Target Priority:")) {
        subsystem_parse_target_priorities(sp, kind, sip);
    }
    subsystem_read_int("$Max Turrets per Bomb:", &sp->max_turrets_per_bomb);
    subsystem_read_int("$Max Turrets per Target:", &sp->max_turrets_per_target);
    if (accept_token("$ROF:")) {
        subsystem_parse_rof(sp, kind, sip);
    }
    if (accept_token("$Flags:")) {
        subsystem_parse_flags(sp);
        // Looks at the merged flags, so a landing flag kept by "+noreplace" also marks the class.
        if (sp->flags[SSF::Allow_landing]) {
            sip->flags.set(Ship::Class_Flags::Allow_landings);
        }
    }
    subsystem_parse_old_flags(sp, kind, sip);
    subsystem_check_flags(sp, kind, sip);
    subsystem_parse_animations(sp);
}

// Reads the name, hit points and turning time of a "$Subsystem:" line into
// sp; false when the line is malformed (after the error).
bool subsystem_parse_line(subsystem_definition* sp, const ship_info* sip, const char* kind)
{
    float percent = 0.0f;
    const int hits = read_float_token(&percent, true);
    if (hits == 2) {
        sp->type = SUBSYSTEM_UNKNOWN;
        // A percentage of the class's hull: 25 with a hull of 400 gives 100 hit points. The hull
        // strength must therefore be known before the subsystems are read.
        sp->max_hits = percent / 100.0f * sip->max_hull_strength;
    }
    // The line ended after the name, which is valid: hit points and turning rate keep the values
    // they had.
    if (hits == 0) {
        return true;
    }
    if (hits == 1) {
        // A comma in place of the hit points.
        skip_blanks();
        ++Mp;
    }
    // Once hit points or a comma were found, a turning time has to follow; anything else is an
    // error that makes the caller stop.
    float seconds = 0.0f;
    if (read_float_token(&seconds, true) != 2) {
        report_error(LOCATION,
            "Malformed $Subsystem entry '%s' in %s '%s'.\n\nSpecify a turning rate or remove the trailing comma.",
            sp->subobj_name, kind, sip->name);
        return false;
    }
    // The table gives the seconds of a full turn, the field radians per second: 4 seconds become
    // about 1.57. Zero or less means no turning and avoids a division by zero.
    sp->turret_turn_rate = seconds > 0.0f ? PI2 / seconds : 0.0f;
    return true;
}

} // namespace

// Each entry either changes a definition the class already has or starts a new one in a separate
// vector. The new ones join the class's array after the loop, so that array is reallocated at most
// once per call.
void ship_parse_subsystems(ship_info* sip, const char* kind, bool is_template)
{
    std::vector<subsystem_definition> added;
    const char* end_token = is_template ? "$Template" : "$Name";

    // The call tells which token comes next without consuming it: 1 is "$Subsystem:", which is
    // then read below, while "#End" or the start of the next entry is left for the caller.
    while (required_string_one_of(3, "#End", "$Subsystem:", end_token) == 1) {
        require_token("$Subsystem:");
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH, ",");
        // Steps over the character that ended the name, unless the text itself has run out.
        if (*Mp != '\0') {
            ++Mp;
        }

        subsystem_definition* sp = nullptr;
        // Searches from the back, so the last matching definition wins. Only the class's existing
        // array is searched: a new name given twice in one entry yields two definitions.
        for (int i = sip->n_subsystems - 1; i >= 0 && sp == nullptr; --i) {
            if (compare_ignoring_plural(sip->subsystems[i].subobj_name, name) == 0) {
                sp = &sip->subsystems[i];
            }
        }
        if (sp == nullptr) {
            // The new definitions are not in n_subsystems yet, so both numbers count towards the
            // limit. Entries for existing subsystems never reach this test.
            if (sip->n_subsystems + static_cast<int>(added.size()) >= MAX_MODEL_SUBSYSTEMS) {
                report_warning(LOCATION, "Number of subsystems for %s '%s' (%d) exceeds max of %d; only the first %d "
                                         "will be used",
                    kind, sip->name, MAX_MODEL_SUBSYSTEMS, MAX_MODEL_SUBSYSTEMS, MAX_MODEL_SUBSYSTEMS);
                continue;
            }
            added.emplace_back();
            // Valid for this pass only, since the next emplace_back may move the vector's
            // elements.
            sp = &added.back();
            subsystem_table_defaults(sp, name);
        }

        // A malformed line ends the list, but the definitions gathered so far are still joined to
        // the class below.
        if (!subsystem_parse_line(sp, sip, kind)) {
            break;
        }
        subsystem_parse_values(sp, sip, kind);
    }

    if (!added.empty()) {
        const int count = sip->n_subsystems + static_cast<int>(added.size());
        auto* grown = new subsystem_definition[count];
        // The trigger arrays move with their definitions.
        std::copy(sip->subsystems, sip->subsystems + sip->n_subsystems, grown);
        std::copy(added.begin(), added.end(), grown + sip->n_subsystems);
        // Frees the old definitions but must leave their trigger arrays alone, as the copies in
        // the new array now point to them. Any pointer into the old array is invalid from here on.
        delete[] sip->subsystems;
        sip->subsystems = grown;
        sip->n_subsystems = count;
    }
    // Runs even when nothing was added, because existing definitions may have gained triggers, and
    // after the join so that the class's array is complete.
    model_anim_fix_reverse_times(sip);
}
