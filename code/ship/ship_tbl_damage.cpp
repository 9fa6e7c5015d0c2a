// Reading the ships tables: the values of an entry that say how ships of the
// class take damage and die (impact, debris, death explosion and roll,
// shields, energy transfer, hull, repair, armor and the class flags), and
// the scan, help-request, EMP and piercing values.

#include "ship/ship.h"

#include "ship/armor.h"
#include "ship/ship_local.h"
#include "ship/shiptype.h"

#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"
#include "particle/ParticleManager.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads one name from the table and stores the index that damage_type_add returns for it, so the
// record keeps a number and not the text. The caller must already have accepted the token in front
// of the name.
void ship_read_damage_type(int* field)
{
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    *field = damage_type_add(name);
}

// Optional float: when the token is not there, the field is left untouched. A value set by an
// earlier read of the same record, or by its initial state, therefore survives. No range check is
// made here, so callers that need one read the value themselves.
void ship_read_float(const char* token, float* field)
{
    if (accept_token(token)) {
        read_float_token(field);
    }
}

// A debris value: negative means "not set" to the debris code, so it is kept
// as read, with a warning.
void ship_read_debris_value(const char* token, float* field, const char* what, const char* kind, const ship_info* sip)
{
    if (!accept_token(token)) {
        return;
    }
    read_float_token(field);
    // Only a warning follows: the negative number stays in the field. ship_check_debris_range
    // depends on that, as it takes a negative maximum to mean that there is no limit.
    if (*field < 0.0f) {
        report_warning(LOCATION, "Debris %s on %s '%s' is below 0 and will be ignored", what, kind, sip->name);
    }
}

// The token goes straight to the sound parser, with no accept_token call first. The result lands
// in a local and is copied only if the parse succeeds and the id is valid, so an absent or
// unusable reference leaves the sound already in the record.
void ship_read_debris_sound(const char* token, gamesnd_id* field)
{
    gamesnd_id sound;
    if (gamesnd_parse_sound_reference(token, &sound) && sound.isValid()) {
        *field = sound;
    }
}

// Makes one minimum and maximum pair consistent by lowering the minimum, never by raising the
// maximum. With a minimum of 12 and a maximum of 8, both end up as 8.
void ship_check_debris_range(float* minimum, float maximum, const char* what, const char* kind, const ship_info* sip)
{
    // A negative maximum counts as not set and skips the check. A negative minimum can never
    // exceed a maximum of 0 or more, so it also passes through unchanged.
    if (maximum >= 0.0f && *minimum > maximum) {
        report_warning(LOCATION,
            "Debris min %s (%f) on %s '%s' is greater than debris max %s (%f), and will be set to debris max %s.",
            what, static_cast<double>(*minimum), kind, sip->name, what, static_cast<double>(maximum), what);
        *minimum = maximum;
    }
}

// A percentage kept as a fraction within low..high.
void ship_read_percent_clamped(const char* token, float* field, float low, float high)
{
    if (accept_token(token)) {
        // The division comes before the clamp, so the limits are fractions and not percentages.
        // With limits 0 and 1, a table value of 15 is stored as 0.15 and 150 is stored as 1.0;
        // with a lower limit of -1, a value of -20 is stored as -0.2.
        float percent = 0.0f;
        read_float_token(&percent);
        *field = std::clamp(percent / 100.0f, low, high);
    }
}

// A value that a new record gets by default when the entry does not give it.
void ship_read_or_default(const char* token, float* field, bool first_time, float fallback)
{
    // When a record is read again (first_time is false) and the token is absent, neither branch
    // runs and the earlier value stays. Applying the fallback there would wipe out what the first
    // entry had set.
    if (accept_token(token)) {
        read_float_token(field);
    } else if (first_time) {
        *field = fallback;
    }
}

// Looks up an armor name and stores its index. The lookup result is written before it is checked,
// so an unknown name leaves a negative index in the field, replacing any armor set earlier, and
// gives a warning.
void ship_read_armor(const char* token, int* field, const char* which, const char* kind, const ship_info* sip)
{
    if (!accept_token(token)) {
        return;
    }
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    *field = armor_type_lookup(name);
    if (*field < 0) {
        report_warning(LOCATION, "Invalid armor name %s specified for %s in %s '%s'", name, which, kind, sip->name);
    }
}

// Reads up to four words whose position in the list is the value stored. For the list front, none,
// left, the front field becomes 0 and the left field 2, while rear and right stay -1.
void ship_parse_model_point_shields(ship_info* sip)
{
    char words[4][NAME_LENGTH];
    const int count = read_string_array(words, 4);
    // All four are cleared first, so a new list fully replaces an older one and a side that is not
    // named ends as -1.
    sip->shield_point_front = -1;
    sip->shield_point_rear = -1;
    sip->shield_point_left = -1;
    sip->shield_point_right = -1;
    for (int i = 0; i < count; ++i) {
        if (stricmp_ascii(words[i], "front") == 0) {
            sip->shield_point_front = i;
        } else if (stricmp_ascii(words[i], "rear") == 0) {
            sip->shield_point_rear = i;
        } else if (stricmp_ascii(words[i], "left") == 0) {
            sip->shield_point_left = i;
        } else if (stricmp_ascii(words[i], "right") == 0) {
            // If a side is named twice, the later position wins, since each match simply
            // overwrites the field.
            sip->shield_point_right = i;
        } else if (stricmp_ascii(words[i], "none") != 0) {
            // The word "none" is accepted silently as a placeholder that uses up a position. An
            // unrecognized word is reported but uses up its position as well, so the words after
            // it keep their numbers.
            report_warning(LOCATION, "Unrecognized value \"%s\" passed to $Model Point Shield Controls, ignoring...",
                words[i]);
        }
    }
}

// Upper limit on the names read from one flag list. It sizes the array and is also passed to the
// reader, so the two must stay the same.
constexpr int MAX_SHIP_FLAG_NAMES = 20;

// Handles the flag list, which can hold class flags and ship type names side by side. Each name is
// tried as a type and then as a flag, and is reported as bogus only if it is neither.
void ship_parse_class_flags(ship_info* sip, const char* kind)
{
    char names[MAX_SHIP_FLAG_NAMES][NAME_LENGTH];
    const int count = read_string_array(names, MAX_SHIP_FLAG_NAMES);

    // This token is looked for after the list itself, so the names are already in the local array
    // when the old flags are dropped. With +noreplace the new names are added to the flags the
    // record already has.
    if (!accept_token("+noreplace")) {
        // The reader itself sets these three; a new list does not undo them.
        const bool afterburner = sip->flags[Ship::Class_Flags::Afterburner];
        const bool weapon_models = sip->flags[Ship::Class_Flags::Draw_weapon_models];
        const bool display_name = sip->flags[Ship::Class_Flags::Has_display_name];
        // The three saved values must be taken before this reset and put back after it. A flag
        // that other reading code sets on the record, and that must outlast a new list, needs the
        // same treatment.
        sip->flags.reset();
        sip->flags.set(Ship::Class_Flags::Afterburner, afterburner);
        sip->flags.set(Ship::Class_Flags::Draw_weapon_models, weapon_models);
        sip->flags.set(Ship::Class_Flags::Has_display_name, display_name);
    }

    for (int i = 0; i < count; ++i) {
        const char* name = names[i];
        const int type = ship_type_name_lookup_alias(name);
        // The first type name in the list wins, and only if the record has no type yet. A new flag
        // list does not clear the type, so a class read again keeps the one it had.
        if (type >= 0 && sip->ship_type_index < 0) {
            sip->ship_type_index = type;
        }

        bool matched = false;
        if (stricmp_ascii(name, "ballistic primaries") == 0) {
            report_warning(LOCATION, "Use of '%s' flag for %s '%s' - this flag is no longer needed.", name, kind,
                sip->name);
            // Marking the name as matched skips the table search and keeps the bogus-string
            // warning from following this one. No flag is set for it.
            matched = true;
        }
        // The search stops at the first table entry whose main or alternative name fits, ignoring
        // case. Either name may be null in the table, hence the checks before each comparison.
        for (int j = 0; j < Num_ship_class_flag_names && !matched; ++j) {
            const ship_class_flag_name& entry = Ship_class_flag_names[j];
            if ((entry.flags_name != nullptr && stricmp_ascii(entry.flags_name, name) == 0) ||
                (entry.flags_alt_name != nullptr && stricmp_ascii(entry.flags_alt_name, name) == 0)) {
                sip->flags.set(entry.flag);
                matched = true;
            }
        }
        // A type name counts as recognized even when the record already had a type and the name
        // was not used.
        if (!matched && type < 0) {
            report_warning(LOCATION, "Bogus string in ship flags: %s\n", name);
        }
    }

    // These copies are made once the whole list is applied, so they also see flags kept by
    // +noreplace. They only ever set the default flags; clearing those is left to the reset above.
    if (sip->flags[Ship::Class_Flags::In_tech_database]) {
        sip->flags.set(Ship::Class_Flags::Default_in_tech_database);
    }
    if (sip->flags[Ship::Class_Flags::In_tech_database_m]) {
        sip->flags.set(Ship::Class_Flags::Default_in_tech_database_m);
    }
}

// Reads a help threshold that is given as a fraction and not as a percentage: 0.3 is accepted, 30
// is not.
void ship_read_help_percent(const char* token, float* field, const char* what, float fallback, const ship_info* sip)
{
    if (!accept_token(token)) {
        return;
    }
    // The number goes to a local first, so a rejected value never reaches the record.
    float value = 0.0f;
    read_float_token(&value);
    // Zero is rejected and exactly 1 is accepted. The fallback argument is used for the message
    // only.
    if (value > 0.0f && value <= 1.0f) {
        *field = value;
    } else {
        report_parse_problem(0,
            "%s for ship class %s is %f. This value is not within range of 0-1.0.Assuming default value of %f.", what,
            sip->name, static_cast<double>(value), static_cast<double>(fallback));
    }
}

} // namespace

// ---- Group 3: impact, spews and debris ----

void ship_parse_impact(ship_info* sip)
{
    // The damage type is looked for only once "$Impact:" has been accepted. The two spew blocks
    // after it stand alone and may appear without it.
    if (accept_token("$Impact:")) {
        if (accept_token("+Damage Type:")) {
            ship_read_damage_type(&sip->impact_damage_type);
        }
    }
    if (accept_token("$Impact Spew:")) {
        parse_particle_spew(sip, &sip->impact_spew, "impact spew");
    }
    if (accept_token("$Damage Spew:")) {
        parse_particle_spew(sip, &sip->damage_spew, "damage spew");
    }
}

// Reads the optional debris block and then checks the pairs of limits. All values inside the block
// are optional too, and those left out keep what the record holds.
void ship_parse_debris(ship_info* sip, const char* kind)
{
    if (accept_token("$Debris:")) {
        ship_read_debris_value("+Min Lifetime:", &sip->debris_min_lifetime, "min lifetime", kind, sip);
        ship_read_debris_value("+Max Lifetime:", &sip->debris_max_lifetime, "max lifetime", kind, sip);
        ship_read_debris_value("+Min Speed:", &sip->debris_min_speed, "min speed", kind, sip);
        ship_read_debris_value("+Max Speed:", &sip->debris_max_speed, "max speed", kind, sip);
        ship_read_debris_value("+Min Rotation speed:", &sip->debris_min_rotation_speed, "min rotation speed", kind,
            sip);
        ship_read_debris_value("+Max Rotation speed:", &sip->debris_max_rotation_speed, "max rotation speed", kind,
            sip);
        // A separate index from the one read under "$Impact:", although both blocks use the same
        // token text.
        if (accept_token("+Damage Type:")) {
            ship_read_damage_type(&sip->debris_damage_type);
        }
        ship_read_debris_value("+Min Hitpoints:", &sip->debris_min_hitpoints, "min hitpoints", kind, sip);
        ship_read_debris_value("+Max Hitpoints:", &sip->debris_max_hitpoints, "max hitpoints", kind, sip);
        if (accept_token("+Damage Multiplier:")) {
            read_float_token(&sip->debris_damage_mult);
            if (sip->debris_damage_mult < 0.0f) {
                report_warning(LOCATION, "Debris damage multiplier on %s '%s' is below 0 and will be ignored", kind,
                    sip->name);
            }
        }
        if (accept_token("+Lightning Arc Percent:")) {
            float percent = 0.0f;
            read_float_token(&percent);
            if (percent < 0.0f || percent > 100.0f) {
                report_warning(LOCATION,
                    "Lightning Arc Percent on %s '%s' should be between 0 and 100.0 (read %f). Entry will be ignored.",
                    kind, sip->name, static_cast<double>(percent));
                percent = 50.0f;
            }
            sip->debris_arc_fraction = percent / 100.0f;
        }
        ship_read_debris_sound("+Ambient Sound:", &sip->debris_ambient_sound);
        ship_read_debris_sound("+Collision Sound Light:", &sip->debris_collision_sound_light);
        ship_read_debris_sound("+Collision Sound Heavy:", &sip->debris_collision_sound_heavy);
        ship_read_debris_sound("+Explosion Sound:", &sip->debris_explosion_sound);
    }

    // These checks sit outside the block on purpose of order: they need both ends of a pair, so
    // they run after every read. Values kept from an earlier entry take part, so a new maximum
    // alone can pull down an older minimum.
    ship_check_debris_range(&sip->debris_min_speed, sip->debris_max_speed, "speed", kind, sip);
    ship_check_debris_range(&sip->debris_min_rotation_speed, sip->debris_max_rotation_speed, "rotation speed", kind,
        sip);
    ship_check_debris_range(&sip->debris_min_lifetime, sip->debris_max_lifetime, "lifetime", kind, sip);
    ship_check_debris_range(&sip->debris_min_hitpoints, sip->debris_max_hitpoints, "hitpoints", kind, sip);
}

// ---- Group 6: explosion and death ----

void ship_parse_death(ship_info* sip, const char* kind, bool first_time)
{
    // The blast values go straight into the shockwave part of the record, which the "$Shockwave"
    // tokens further down complete.
    ship_read_float("$Expl inner rad:", &sip->shockwave.inner_rad);
    ship_read_float("$Expl outer rad:", &sip->shockwave.outer_rad);
    ship_read_float("$Expl damage:", &sip->shockwave.damage);
    ship_read_float("$Expl blast:", &sip->shockwave.blast);
    if (accept_token("$Expl Propagates:")) {
        bool propagates = false;
        read_bool_token(&propagates);
        // Kept as an integer 0 or 1, which the splitting default below compares with 1.
        sip->expl_propagates = propagates ? 1 : 0;
    }
    if (accept_token("$Expl Splits Ship:")) {
        read_bool_token(&sip->expl_splits_ship);
    } else if (first_time) {
        // A new record without its own setting splits exactly when its explosion propagates, so
        // the propagation token has to be handled first. On a later read the stored choice stays,
        // even if propagation has just changed.
        sip->expl_splits_ship = sip->expl_propagates == 1;
    }
    if (accept_token("$Propagating Expl Radius Multiplier:")) {
        read_float_token(&sip->propagating_expl_radius_mult);
        // Zero is refused along with negative values, and the multiplier falls back to the neutral
        // 1.0.
        if (sip->propagating_expl_radius_mult <= 0.0f) {
            report_warning(LOCATION,
                "Propagating explosion radius multiplier was set to non-positive value.\nDefaulting multiplier to "
                "1.0 on %s '%s'.\n",
                kind, sip->name);
            sip->propagating_expl_radius_mult = 1.0f;
        }
    }
    ship_read_float("$Expl Visual Rad:", &sip->expl_visual_rad);
    if (accept_token("$Base Death-Roll Time:")) {
        read_int_token(&sip->base_death_roll_time);
        // Times below 2 are raised to 2 without a warning, so 0 or a negative number in the table
        // also gives 2.
        sip->base_death_roll_time = std::max(sip->base_death_roll_time, 2);
    }
    if (accept_token("$Death-Roll Explosion Radius Mult:")) {
        read_float_token(&sip->death_roll_expl_radius_mult);
        sip->death_roll_expl_radius_mult = std::max(sip->death_roll_expl_radius_mult, 0.0f);
    }
    if (accept_token("$Death-Roll Explosion Intensity Mult:")) {
        read_float_token(&sip->death_roll_expl_intensity_mult);
        // Unlike the radius multiplier above, where 0 is a legal value, an intensity of 0 or less
        // is replaced by 1.0.
        if (sip->death_roll_expl_intensity_mult <= 0.0f) {
            sip->death_roll_expl_intensity_mult = 1.0f;
        }
    }
    if (accept_token("$Death FX Explosion Radius Mult:")) {
        read_float_token(&sip->death_fx_expl_radius_mult);
        sip->death_fx_expl_radius_mult = std::max(sip->death_fx_expl_radius_mult, 0.0f);
    }
    if (accept_token("$Death FX Explosion Count:")) {
        read_int_token(&sip->death_fx_expl_count);
        sip->death_fx_expl_count = std::max(sip->death_fx_expl_count, 0);
    }
    ship_read_float("$Death Roll Rotation Multiplier:", &sip->death_roll_rotation_mult);
    // Each token is paired with a pointer to its own field, so one loop body reads all three axes
    // in the order X, Y, Z. A negative cap becomes 0.
    for (auto [token, cap] : {std::pair{"$Death Roll X rotation Cap:", &sip->death_roll_x_rotation_cap},
             std::pair{"$Death Roll Y rotation Cap:", &sip->death_roll_y_rotation_cap},
             std::pair{"$Death Roll Z rotation Cap:", &sip->death_roll_z_rotation_cap}}) {
        if (accept_token(token)) {
            read_float_token(cap);
            *cap = std::max(*cap, 0.0f);
        }
    }

    if (accept_token("$Ship Splitting Particles:")) {
        parse_particle_spew(sip, &sip->split_particles, "ship split spew");
    }
    // The effect reference and the older particle block are alternatives: once the effect token is
    // accepted, the particle token is not tried at this point.
    if (accept_token("$Ship Death Effect:")) {
        sip->death_effect = particle_effect_parse_reference(sip->name);
    } else if (accept_token("$Ship Death Particles:")) {
        parse_particle_spew(sip, &sip->death_particles, "normal death spew");
    }
    if (accept_token("$Alternate Death Particles:")) {
        parse_particle_spew(sip, &sip->alternate_death_particles, "aurest death spew");
    }

    if (accept_token("$Vaporize Percent Chance:")) {
        float percent = 0.0f;
        read_float_token(&percent);
        // A value outside 0 to 100 turns vaporizing off instead of being clamped, so 120 gives a
        // chance of 0 and not 1. A legal 25 is stored as 0.25.
        if (percent < 0.0f || percent > 100.0f) {
            report_warning(LOCATION,
                "$Vaporize Percent Chance should be between 0 and 100.0 (read %f). Setting to 0.",
                static_cast<double>(percent));
            percent = 0.0f;
        }
        sip->vaporize_chance = percent / 100.0f;
    }

    if (accept_token("$Shockwave Damage Type:")) {
        ship_read_damage_type(&sip->shockwave.damage_type_idx);
        // Keeps a second copy of the index just read. Both fields are written together, so they
        // agree when this block ends.
        sip->shockwave.damage_type_as_read = sip->shockwave.damage_type_idx;
    }
    ship_read_float("$Shockwave Speed:", &sip->shockwave.speed);
    if (accept_token("$Shockwave Count:")) {
        read_int_token(&sip->shockwave_count);
    }
    if (accept_token("$Shockwave model:")) {
        stuff_string(sip->shockwave.pof_name, F_NAME, NAME_LENGTH);
    }
    if (accept_token("$Shockwave name:")) {
        stuff_string(sip->shockwave.name, F_NAME, NAME_LENGTH);
    }
    if (accept_token("$Explosion Animations:")) {
        int animations[MAX_EXPLOSION_ANIMATIONS];
        const int listed = stuff_int_list(animations, MAX_EXPLOSION_ANIMATIONS, RAW_INTEGER_TYPE);
        // The returned count is capped at the array size, so the copy below cannot run past the
        // local array. The assign call replaces any earlier list, and a count of 0 empties it.
        const int count = std::min(listed, MAX_EXPLOSION_ANIMATIONS);
        sip->explosion_animations.assign(animations, animations + count);
    }
}

// ---- Group 8: shields, energy, hull, armor and flags ----

void ship_parse_hull_and_shields(ship_info* sip, const char* kind, bool first_time)
{
    // The "+" settings are looked for only after "$Shields:" and its strength value. An entry that
    // wants to change just one of them still has to give the strength again.
    if (accept_token("$Shields:")) {
        read_float_token(&sip->shield_strength);
        ship_read_float("+Auto Spread:", &sip->shield_auto_spread);
        ship_read_float("+Minimum Weapon Span:", &sip->shield_min_weapon_span);
        if (accept_token("+Allow Bypass:")) {
            read_bool_token(&sip->shield_allow_bypass);
        }
        if (accept_token("+Spread From LOD:")) {
            int lod = 0;
            read_int_token(&lod);
            // The comparison needs detail_level_count to be filled in before this function runs. A
            // level above the count is reported and the stored one is kept.
            if (lod > sip->detail_level_count) {
                report_warning(LOCATION,
                    "+Spread From LOD for %s was %i whereas ship only has %i detail levels, ignoring...", sip->name,
                    lod, sip->detail_level_count);
            } else {
                sip->shield_spread_from_lod = lod;
            }
        }
    }
    if (accept_token("$Model Point Shield Controls:")) {
        ship_parse_model_point_shields(sip);
    }
    if (accept_token("$Shield Color:")) {
        // Starts at zero, so a component that the read does not fill in is stored as 0.
        int rgb[3] = {};
        read_int_array(rgb, 3);
        for (int i = 0; i < 3; ++i) {
            sip->shield_color[i] = static_cast<ubyte>(rgb[i]);
        }
    }
    if (accept_token("$Shield Impact Explosion:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        // The loader is called only for text that passes as a file name; otherwise the explosion
        // already in the record stays.
        if (is_valid_filename_text(name)) {
            sip->shield_impact_explosion = weapon_explosion_load(name, 4);
        }
    }
    if (accept_token("$Max Shield Recharge:")) {
        read_float_token(&sip->max_shield_recharge);
        // This value is given as a fraction already, so it is clamped to 0..1 with no division by
        // 100.
        sip->max_shield_recharge = std::clamp(sip->max_shield_recharge, 0.0f, 1.0f);
    }
    ship_read_float("$Power Output:", &sip->power_output);
    // The regeneration and transfer values are taken as written, with no percent conversion, while
    // the support repair rate between them is a percentage. The fallbacks apply to new records
    // only.
    ship_read_or_default("$Shield Regeneration Rate:", &sip->shield_regen_rate, first_time, 0.02f);
    ship_read_percent_clamped("$Support Shield Repair Rate:", &sip->support_shield_repair_rate, 0.0f, 1.0f);
    ship_read_or_default("$Weapon Regeneration Rate:", &sip->weapon_regen_rate, first_time, 0.04f);
    ship_read_or_default("$Shield to Weapon Transfer Quantity:", &sip->shield_to_weapon_quantity, first_time, 0.2f);
    ship_read_or_default("$Shield to Weapon Transfer Efficiency:", &sip->shield_to_weapon_efficiency, first_time,
        1.0f);
    ship_read_or_default("$Shield to Weapon Transfer Speed:", &sip->shield_to_weapon_speed, first_time, 0.04f);
    ship_read_or_default("$Weapon to Shield Transfer Quantity:", &sip->weapon_to_shield_quantity, first_time, 0.1f);
    ship_read_or_default("$Weapon to Shield Transfer Efficiency:", &sip->weapon_to_shield_efficiency, first_time,
        1.0f);
    ship_read_or_default("$Weapon to Shield Transfer Speed:", &sip->weapon_to_shield_speed, first_time, 0.04f);
    // Two spellings are accepted for the same setting; a negative result means neither was there.
    if (accept_either_token("$Max Oclk Speed:", "$Max Overclock Speed:") >= 0) {
        read_float_token(&sip->max_overclock_speed);
    } else if (first_time) {
        // Derived from the forward speed, so max_velocity must be read before this function is
        // called. A forward speed of 60 gives 90. Changing the speed in a later entry does not
        // update this value.
        sip->max_overclock_speed = sip->max_velocity.z * 1.5f;
    }
    if (accept_either_token("$Max Weapon Eng:", "$Max Weapon Energy:") >= 0) {
        read_float_token(&sip->max_weapon_energy);
    }
    if (accept_token("$Hitpoints:")) {
        read_float_token(&sip->max_hull_strength);
        // Only negative strengths are replaced; 0 is kept as written.
        if (sip->max_hull_strength < 0.0f) {
            report_warning(LOCATION, "Max hull strength on %s '%s' cannot be less than 0.  Defaulting to 100.\n",
                kind, sip->name);
            sip->max_hull_strength = 100.0f;
        }
    }
    // The class's own repair rates for hull and subsystems may go down to -100 percent, while the
    // two support rates stop at 0.
    ship_read_percent_clamped("$Hull Repair Rate:", &sip->hull_repair_rate, -1.0f, 1.0f);
    ship_read_percent_clamped("$Support Hull Repair Rate:", &sip->support_hull_repair_rate, 0.0f, 1.0f);
    ship_read_percent_clamped("$Subsystem Repair Rate:", &sip->subsystem_repair_rate, -1.0f, 1.0f);
    ship_read_percent_clamped("$Support Subsystem Repair Rate:", &sip->support_subsystem_repair_rate, 0.0f, 1.0f);
    ship_read_armor("$Armor Type:", &sip->hull_armor_type, "hull", kind, sip);
    ship_read_armor("$Shield Armor Type:", &sip->shield_armor_type, "shield", kind, sip);
    // The list comes last in this group, so the flags are replaced only after the other values
    // have been read.
    if (accept_token("$Flags:")) {
        ship_parse_class_flags(sip, kind);
    }
}

// ---- Groups 9 and 13: scanning, help requests, EMP and piercing ----

void ship_parse_scan_and_help(ship_info* sip)
{
    if (accept_token("$Scan time:")) {
        read_int_token(&sip->scan_time);
    }
    // Both ranges are stored as read, and either can be given without the other.
    ship_read_float("$Scan range Normal:", &sip->scan_range_normal);
    ship_read_float("$Scan range Capital:", &sip->scan_range_capital);
    ship_read_help_percent("$Ask Help Shield Percent:", &sip->ask_help_shield_percent, "Ask Help Shield Percent",
        0.1f, sip);
    ship_read_help_percent("$Ask Help Hull Percent:", &sip->ask_help_hull_percent, "Ask Help Hull Percent", 0.3f,
        sip);
}

void ship_parse_emp_and_piercing(ship_info* sip)
{
    ship_read_float("$EMP Resistance Modifier:", &sip->emp_resistance_mod);
    if (accept_token("$Piercing Damage Draw Limit:")) {
        float percent = 0.0f;
        read_float_token(&percent);
        // Converted to a fraction without a clamp, so 10 is stored as 0.1 and 150 as 1.5.
        sip->piercing_damage_draw_limit = percent / 100.0f;
    }
}
