// The weapon tables: "weapons.tbl" and "*-wep.tbm", section by section, and
// one entry's tokens in their fixed order.
#include "weapon/weapon.h"

#include "weapon/weapon_local.h"

#include "cfile/cfile.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "ship/armor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using WIF = Weapon::Info_Flags;

constexpr int WEAPON_DESC_MAX_LINE_LENGTH = 50;
constexpr int WEAPON_DESC_MAX_LINES = 7;
// Used when a "Spawn" flag word has no comma and count.
constexpr int DEFAULT_WEAPON_SPAWN_COUNT = 10;
// Milliseconds of trail life per trail section.
constexpr int TRAIL_SECTION_MS = 129;

// Each once per run, for the heat and for the lock-homing branch.
bool Warned_heat_turn_acceleration = false;
bool Warned_lock_turn_acceleration = false;

// Names marked "+remove" stay in the list for the rest of the table reading, so an entry of the
// same name in a later table is skipped as well.
bool weapon_name_removed(const char* name)
{
    return find_index_by_name(Removed_weapon_names, name, [](const QRT_string& removed) { return removed.c_str(); }) >=
           0;
}

// Steps over an entry that is not read; the message names the entry.
void weapon_skip_entry(const char* format, const char* name)
{
    // Stops at the next entry or at the end of the section, which is where the loop in
    // weapon_parse_section expects to go on.
    if (!skip_to_line_starting_with_either("$Name:", "#End")) {
        report_parse_problem(1, format, name);
    }
}

// Checks a description against the limits of the text window and only warns; the text is kept
// whole.
void weapon_check_description(const std::string& text)
{
    if (text.empty()) {
        return;
    }
    std::size_t line = 0;
    std::size_t start = 0;
    for (;;) {
        // Lines are counted by their breaks, so the last line needs no break of its own, and a
        // text ending in a break counts one more, empty line.
        const std::size_t end = text.find('\n', start);
        const std::size_t length = (end == std::string::npos ? text.size() : end) - start;
        ++line;
        if (length >= static_cast<std::size_t>(WEAPON_DESC_MAX_LINE_LENGTH)) {
            report_warning(LOCATION, "Weapon description line %zu is too long. Maximum is %d.", line,
                WEAPON_DESC_MAX_LINE_LENGTH);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    if (line >= static_cast<std::size_t>(WEAPON_DESC_MAX_LINES)) {
        report_warning(LOCATION, "Weapon description has too many lines. Maximum is %d.", WEAPON_DESC_MAX_LINES);
    }
}

// Reads three numbers for red, green and blue. Only the low eight bits of each are used, so values
// outside 0 to 255 wrap: 300 becomes 44 and -1 becomes 255.
void weapon_read_laser_color(gr_color* color)
{
    int rgb[3] = {};
    for (int& component : rgb) {
        read_int_token(&component);
    }
    gr_color_init_rgb(color, rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
}

bool weapon_colors_equal(const gr_color& a, const gr_color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// An angle in radians brought into 0 .. 2 pi.
float weapon_wrap_angle(float radians)
{
    // An infinite or NaN angle becomes 0, because fmod would give NaN and that would spread into
    // the rotation.
    if (!std::isfinite(radians)) {
        return 0.0f;
    }
    // fmod keeps the sign of its first argument, so a negative angle needs one full turn added:
    // -0.5 becomes about 5.78.
    float wrapped = std::fmod(radians, PI2);
    if (wrapped < 0.0f) {
        wrapped += PI2;
    }
    return wrapped;
}

// The shockwave tokens, each "<prefix><name>", in their order.
void weapon_parse_shockwave(shockwave_settings& sw, const char* prefix)
{
    std::string text;
    // Builds the full token in the shared string. The pointer it returns holds until the next
    // call, which is enough because accept_token gets it at once.
    const auto token = [prefix, &text](const char* name) {
        text = prefix;
        text += name;
        return text.c_str();
    };

    if (accept_token(token("Shockwave damage:"))) {
        read_float_token(&sw.damage);
        // Remembers that this damage was written out, so that a "$Damage:" in a later table does
        // not replace it in weapon_parse_damage.
        sw.damage_overridden = true;
    }
    if (accept_token(token("Shockwave damage type:"))) {
        char type[NAME_LENGTH];
        weapon_read_name(type);
        // The type is stored twice: weapon_level_reset copies the as-read value back over the
        // working one before each mission.
        sw.damage_type_idx = sw.damage_type_as_read = damage_type_add(type);
    }
    if (accept_token(token("Blast Force:"))) {
        read_float_token(&sw.blast);
    }
    if (accept_token(token("Inner Radius:"))) {
        read_float_token(&sw.inner_rad);
    }
    if (accept_token(token("Outer Radius:"))) {
        read_float_token(&sw.outer_rad);
    }
    // Tested even when this entry gave neither radius, so a later table that changes just one of
    // them is checked against the other. Inner 50 with outer 30 gives 50 for both.
    if (sw.inner_rad > sw.outer_rad) {
        report_warning(LOCATION, "Shockwave outer radius must be greater than or equal to the inner radius!");
        sw.outer_rad = sw.inner_rad;
    }
    if (accept_token(token("Shockwave Speed:"))) {
        read_float_token(&sw.speed);
    }
    if (accept_token(token("Shockwave Rotation:"))) {
        float angles_read[3] = {};
        read_float_list(angles_read, 3);
        // Degrees to radians at half scale: the table's rotation runs at
        // twice the written angle.
        constexpr float scale = 0.034906585f;
        // A written 90 becomes about 3.14 radians. A written 270 becomes about 9.42 and is wrapped
        // back to about 3.14.
        sw.rot_angles.p = weapon_wrap_angle(angles_read[0] * scale);
        sw.rot_angles.b = weapon_wrap_angle(angles_read[1] * scale);
        sw.rot_angles.h = weapon_wrap_angle(angles_read[2] * scale);
        sw.rot_defined = true;
    }
    if (accept_token(token("Shockwave Model:"))) {
        weapon_read_name(sw.pof_name);
    }
    if (accept_token(token("Shockwave Name:"))) {
        weapon_read_name(sw.name);
    }
}

// Reads the lifetime either as a random range or as one fixed value. Below 0 a bound means "not
// given", so a negative number from the table is raised to 0 to keep the two apart.
void weapon_parse_lifetime(weapon_info& wi)
{
    if (accept_token("$Lifetime Min:")) {
        read_float_token(&wi.life_min);
        if (wi.life_min < 0.0f) {
            wi.life_min = 0.0f;
            report_warning(LOCATION, "Lifetime min for weapon '%s' cannot be less than 0. Setting to 0.\n", wi.name);
        }
    }
    if (accept_token("$Lifetime Max:")) {
        read_float_token(&wi.life_max);
        if (wi.life_max < 0.0f) {
            wi.life_max = 0.0f;
            report_warning(LOCATION, "Lifetime max for weapon '%s' cannot be less than 0. Setting to 0.\n", wi.name);
        } else if (wi.life_min > wi.life_max) {
            // A maximum below the minimum is moved just above it: minimum 5 with maximum 3 gives a
            // maximum of 5.1.
            wi.life_max = wi.life_min + 0.1f;
            report_warning(LOCATION,
                "Lifetime max for weapon '%s' cannot be less than its Lifetime Min (%f) value. Setting to %f.\n",
                wi.name, static_cast<double>(wi.life_min), static_cast<double>(wi.life_max));
        } else if (wi.life_min >= 0.0f) {
            // With both bounds known, lifetime holds their middle, so code that needs a single
            // figure has one: 2 and 4 give 3.
            wi.lifetime = (wi.life_min + wi.life_max) * 0.5f;
        }
    }

    // A lone bound is a static lifetime: averaging it with the unset -1 of the
    // other would shorten the life and let random lives start below 0.
    if (wi.life_min >= 0.0f && wi.life_max < 0.0f) {
        // A minimum of 3 alone gives a lifetime of 3, and the bound goes back to -1 so that the
        // class no longer counts as having a range.
        wi.lifetime = wi.life_min;
        wi.life_min = -1.0f;
        report_warning(LOCATION,
            "Lifetime min, but not lifetime max, specified for weapon %s. Assuming static lifetime of %.2f seconds.\n",
            wi.name, static_cast<double>(wi.lifetime));
    } else if (wi.life_max >= 0.0f && wi.life_min < 0.0f) {
        wi.lifetime = wi.life_max;
        wi.life_max = -1.0f;
        report_warning(LOCATION,
            "Lifetime max, but not lifetime min, specified for weapon %s. Assuming static lifetime of %.2f seconds.\n",
            wi.name, static_cast<double>(wi.lifetime));
    }

    if (accept_token("$Lifetime:")) {
        if (wi.life_min >= 0.0f || wi.life_max >= 0.0f) {
            report_warning(LOCATION,
                "Lifetime min or max specified, but $Lifetime was also specified; min or max will be used.");
        }
        read_float_token(&wi.lifetime);
        // Damage Time was read earlier in the entry, by weapon_parse_damage, so the two can be
        // compared here. A lifetime of 4 with a damage time of 6 brings the damage time down to 2.
        if (wi.damage_time > wi.lifetime) {
            report_warning(LOCATION,
                "Lifetime is lower than Damage Time, setting Damage Time to be one half the value of Lifetime.");
            wi.damage_time = 0.5f * wi.lifetime;
        }
    }
}

// The display name, the subtype, and the texts and model of the tech room.
void weapon_parse_names_and_texts(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_either_token("$Alt name:", "$Display Name:") >= 0) {
        weapon_read_name(wi.display_name);
        entry.set_flag(WIF::Has_display_name, true);
    }

    // A written subtype wins over the section the entry stands in. Without one, a new class takes
    // the section's subtype, while a known class keeps its own and a different section merely
    // gives a warning.
    if (accept_token("$Subtype:")) {
        char word[NAME_LENGTH];
        weapon_read_name(word);
        if (stricmp_ascii(word, "Primary") == 0) {
            wi.subtype = WP_LASER;
        } else if (stricmp_ascii(word, "Secondary") == 0) {
            wi.subtype = WP_MISSILE;
        } else {
            report_warning(LOCATION, "Unknown subtype on weapon '%s'", wi.name);
        }
    } else if (wi.subtype == WP_NONE || entry.first_time) {
        wi.subtype = entry.section;
    } else if (wi.subtype != entry.section) {
        report_warning(LOCATION, "Type of weapon %s entry does not agree with original entry type.", wi.name);
    }

    if (accept_token("+Title:")) {
        stuff_string(wi.title, F_NAME, WEAPON_TITLE_LEN);
    }
    if (accept_token("+Description:")) {
        stuff_string(wi.desc, F_MULTITEXT);
        weapon_check_description(wi.desc);
    }
    if (accept_token("+Tech Title:")) {
        weapon_read_name(wi.tech_title);
    }
    if (accept_token("+Tech Anim:")) {
        weapon_read_name(wi.tech_anim_filename);
    }
    if (accept_token("+Tech Description:")) {
        stuff_string(wi.tech_desc, F_MULTITEXT);
    }
    if (accept_token("$Tech Model:")) {
        weapon_read_name(wi.tech_model);
        if (accept_token("+Closeup_pos:")) {
            read_vector3(&wi.closeup_pos);
        }
        if (accept_token("+Closeup_zoom:")) {
            read_float_token(&wi.closeup_zoom);
        }
    }
}

// The selection effect, the HUD image and the models with their levels of detail.
void weapon_parse_models(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    wi.selection_effect = Default_weapon_select_effect;
    if (accept_token("$Selection Effect:")) {
        char effect[NAME_LENGTH];
        weapon_read_name(effect);
        if (stricmp_ascii(effect, "MV2") == 0) {
            wi.selection_effect = 2;
        } else if (stricmp_ascii(effect, "MV1") == 0) {
            wi.selection_effect = 1;
        } else if (stricmp_ascii(effect, "off") == 0) {
            wi.selection_effect = 0;
        }
    }

    if (accept_token("$HUD Image:")) {
        weapon_read_name(wi.hud_filename);
    }
    if (accept_token("$Model file:")) {
        weapon_read_name(wi.pof_name);
        // A name that is no usable file name leaves the class without a model. The render type is
        // then WRT_NONE, which still lets "@Laser Bitmap:" make it a laser.
        wi.render_type = is_valid_filename_text(wi.pof_name) ? WRT_POF : WRT_NONE;
        parse_log_printf("Model pof file -- %s\n", wi.pof_name);
    }
    if (accept_token("$POF target LOD:")) {
        read_int_token(&wi.hud_target_lod);
    }
    if (accept_token("$Detail distance:")) {
        // The list reader counts values past the array; only those stored
        // are levels (it warns about the rest).
        const int count = stuff_int_list(wi.detail_distance, MAX_WEAPON_DETAIL_LEVELS, RAW_INTEGER_TYPE);
        wi.num_detail_levels = std::min(count, MAX_WEAPON_DETAIL_LEVELS);
    }
    if (accept_token("$External Model File:")) {
        weapon_read_name(wi.external_model_name);
    }
    if (accept_token("$Submodel Rotation Speed:")) {
        read_float_token(&wi.weapon_submodel_rotate_vel);
    }
    if (accept_token("$Submodel Rotation Acceleration:")) {
        read_float_token(&wi.weapon_submodel_rotate_accel);
    }
}

// The look of a laser: bitmaps, colours and size; the collision radius.
void weapon_parse_laser_look(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("@Laser Bitmap:")) {
        char bitmap[NAME_LENGTH];
        weapon_read_name(bitmap);
        // The model was read before this, so its render type decides: a class with a model ignores
        // the bitmap, and its laser bitmap is set back to empty.
        if (wi.render_type == WRT_POF) {
            log_printf("WARNING:  Weapon '%s' has both LASER and POF render types!  Will only use POF type!\n",
                wi.name);
            generic_animation_init(&wi.laser_bitmap);
        } else {
            generic_animation_init(&wi.laser_bitmap, bitmap);
            wi.render_type = WRT_LASER;
        }
    }
    if (accept_token("@Laser Glow:")) {
        char glow[NAME_LENGTH];
        weapon_read_name(glow);
        // The glow needs the laser render type, which the bitmap token just above sets, or an
        // earlier table has set.
        if (wi.render_type == WRT_LASER) {
            generic_animation_init(&wi.laser_glow_bitmap, glow);
        } else {
            log_printf("WARNING:  Laser glow specified on non-LASER type weapon (%s)!\n", wi.name);
        }
    }
    if (accept_token("@Laser Color:")) {
        // Must be worked out before the first colour is overwritten. If both colours were the
        // same, a later table that changes the first takes the second along; if they differed, the
        // second stays.
        const bool same = !entry.first_time && weapon_colors_equal(wi.laser_color_1, wi.laser_color_2);
        weapon_read_laser_color(&wi.laser_color_1);
        if (same) {
            wi.laser_color_2 = wi.laser_color_1;
        }
    }
    if (accept_token("@Laser Color2:")) {
        weapon_read_laser_color(&wi.laser_color_2);
    } else if (entry.first_time) {
        // A new class without a second colour gets one colour along its whole length.
        wi.laser_color_2 = wi.laser_color_1;
    }
    if (accept_token("@Laser Length:")) {
        read_float_token(&wi.laser_length);
    }
    if (accept_token("@Laser Head Radius:")) {
        read_float_token(&wi.laser_head_radius);
    }
    if (accept_token("@Laser Tail Radius:")) {
        read_float_token(&wi.laser_tail_radius);
    }
    if (accept_token("$Collision Radius Override:")) {
        read_float_token(&wi.collision_radius_override);
    }
}

// Mass, speed and rate of fire.
void weapon_parse_motion(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Mass:")) {
        read_float_token(&wi.mass);
        // Known data errors of two classes, corrected wherever they appear.
        if ((std::strcmp(wi.name, "KTRA") == 0 && wi.mass == 4.0f) ||
            ((std::strcmp(wi.name, "VardenBeam") == 0 || std::strcmp(wi.name, "VardenBeam#home") == 0) &&
                wi.mass == 1000.0f)) {
            // Just the exact wrong figure is replaced: "KTRA" with mass 4 becomes 100, but with
            // mass 5 it stays 5. Both figures are exact as floats, so comparing with == is
            // reliable.
            wi.mass = 100.0f;
        }
        parse_log_printf("Weapon mass -- %7.3f\n", static_cast<double>(wi.mass));
    }
    if (accept_token("$Velocity:")) {
        read_float_token(&wi.max_speed);
    }
    if (accept_token("$Fire Wait:")) {
        read_float_token(&wi.fire_wait);
        parse_log_printf("Weapon fire wait -- %7.3f\n", static_cast<double>(wi.fire_wait));
        if (accept_token("+Max Delay:")) {
            read_float_token(&wi.max_delay);
            parse_log_printf("Weapon fire max delay -- %7.3f\n", static_cast<double>(wi.max_delay));
        }
        if (accept_token("+Min Delay:")) {
            read_float_token(&wi.min_delay);
            parse_log_printf("Weapon fire min delay -- %7.3f\n", static_cast<double>(wi.min_delay));
        }
    }
}

// Damage, its attenuation over time and by angle, and its type.
void weapon_parse_damage(weapon_entry& entry, const char* filename)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Damage:")) {
        read_float_token(&wi.damage);
        // The shockwave follows the weapon's damage until a table gives it a damage of its own.
        // This runs before the shockwave tokens, so a "$Shockwave damage:" in the same entry still
        // has the last word.
        if (!wi.shockwave.damage_overridden) {
            wi.shockwave.damage = wi.damage;
        }
    }
    if (accept_token("$Damage Time:")) {
        read_float_token(&wi.damage_time);
        if (accept_token("+Attenuation Damage:")) {
            read_float_token(&wi.atten_damage);
        } else if (accept_either_token("+Min Damage:", "+Max Damage:") >= 0) {
            report_warning(LOCATION,
                "+Min Damage: and +Max Damage: in %s are deprecated, please change to +Attenuation Damage:.",
                filename != nullptr ? filename : "");
            read_float_token(&wi.atten_damage);
        }
    }
    if (accept_token("$Angle of Incidence Damage Multiplier:")) {
        if (accept_token("+Min:")) {
            read_float_token(&wi.angle_of_incidence_min);
        }
        if (accept_token("+Max:")) {
            read_float_token(&wi.angle_of_incidence_max);
        }
    }
    if (accept_token("$Damage Type:")) {
        char type[NAME_LENGTH];
        weapon_read_name(type);
        wi.damage_type_idx = wi.damage_type_as_read = damage_type_add(type);
    }
}

// Arming, detonation and the accuracy of flak.
void weapon_parse_arming_and_flak(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Arm time:")) {
        float seconds = 0.0f;
        read_float_token(&seconds);
        // Arm time is kept as 16.16 fixed point: 1.5 seconds becomes 98304. The work is done in
        // double and held to the int range, because converting a float that does not fit an
        // integer is undefined.
        const double fixed = static_cast<double>(seconds) * 65536.0;
        wi.arm_time = std::isfinite(fixed) ? static_cast<fix>(std::max(std::min(fixed, double(INT_MAX)), double(INT_MIN)))
                                           : 0;
    }
    if (accept_token("$Arm distance:")) {
        read_float_token(&wi.arm_dist);
    }
    if (accept_token("$Arm radius:")) {
        read_float_token(&wi.arm_radius);
    }
    if (accept_token("$Detonation Range:")) {
        read_float_token(&wi.det_range);
    }
    if (accept_token("$Detonation Radius:")) {
        read_float_token(&wi.det_radius);
    }
    if (accept_token("$Flak Detonation Accuracy:")) {
        read_float_token(&wi.flak_detonation_accuracy);
    }
    if (accept_token("$Flak Targeting Accuracy:")) {
        read_float_token(&wi.flak_targeting_accuracy);
    }
    if (accept_token("$Untargeted Flak Range Penalty:")) {
        read_float_token(&wi.untargeted_flak_range_penalty);
    }
}

// Names, texts, models, the laser look, motion, damage, arming, flak,
// shockwaves and lifetime.
void weapon_parse_head(weapon_entry& entry, const char* filename)
{
    weapon_info& wi = entry.wi();

    // The tokens of an entry have a fixed order, so these calls must follow the table. Later steps
    // also use earlier results: the laser look needs the render type from the models, and the
    // shockwave needs the damage.
    weapon_parse_names_and_texts(entry);
    weapon_parse_models(entry);
    weapon_parse_laser_look(entry);
    weapon_parse_motion(entry);
    weapon_parse_damage(entry, filename);
    weapon_parse_arming_and_flak(entry);

    weapon_parse_shockwave(wi.shockwave, "$");
    // For a new class the small shockwave starts as a copy of the full one, with its damage scaled
    // down. A later table does not repeat the copy, so it changes the small shockwave just through
    // "$Dinky shockwave:".
    if (entry.first_time) {
        wi.dinky_shockwave = wi.shockwave;
        wi.dinky_shockwave.damage *= Dinky_shockwave_default_multiplier;
    }
    if (accept_token("$Dinky shockwave:")) {
        weapon_parse_shockwave(wi.dinky_shockwave, "+");
    }

    if (accept_token("$Armor Factor:")) {
        read_float_token(&wi.armor_factor);
    }
    if (accept_token("$Shield Factor:")) {
        read_float_token(&wi.shield_factor);
    }
    if (accept_token("$Subsystem Factor:")) {
        read_float_token(&wi.subsystem_factor);
    }

    // Comes after weapon_parse_damage because "$Lifetime:" is checked against the damage time.
    weapon_parse_lifetime(wi);

    if (accept_token("$Energy Consumed:")) {
        read_float_token(&wi.energy_consumed);
    }
    if (accept_token("$Cargo Size:")) {
        read_float_token(&wi.cargo_size);
    }
}

// "+Turning Acceleration Time:" needs frame-rate independent turning; without
// it the value becomes 0 and one warning per branch is given.
void weapon_read_turn_acceleration(weapon_info& wi, bool* warned)
{
    if (!accept_token("+Turning Acceleration Time:")) {
        return;
    }
    // The value is read even when it is about to be discarded, since the parser has to move past
    // it to reach the next token.
    read_float_token(&wi.turn_accel_time);
    if (!Ai_framerate_independent_turning) {
        wi.turn_accel_time = 0.0f;
        if (!*warned) {
            *warned = true;
            report_warning(LOCATION, "One or more weapons are using Turning Acceleration Time; this requires \"AI "
                                     "use framerate independent turning\" in game_settings.tbl ");
        }
    }
}

// The tokens that heat seekers and lock-homing weapons share. The caller passes the warning flag
// of its own branch, so each branch can warn once.
void weapon_read_seeker_basics(weapon_info& wi, bool* warned)
{
    if (accept_token("+Turn Time:")) {
        read_float_token(&wi.turn_time);
    }
    weapon_read_turn_acceleration(wi, warned);
    if (accept_token("+View Cone:")) {
        float degrees = 0.0f;
        read_float_token(&degrees);
        // The field holds the cosine of half the cone, not an angle: 90 degrees is stored as cos
        // 45, about 0.707. A wider cone therefore means a smaller number.
        wi.fov = std::cos(degrees * 0.5f * ANG_TO_RAD);
    }
}

void weapon_read_seeker_strength(weapon_entry& entry, float fallback)
{
    weapon_info& wi = entry.wi();
    if (accept_token("+Seeker Strength:")) {
        read_float_token(&wi.seeker_strength);
        if (wi.seeker_strength > 0.0f) {
            entry.set_flag(WIF::Custom_seeker_strength, true);
        } else {
            report_warning(LOCATION, "Seeker Strength for missile '%s' must be greater than zero\nReseting value to "
                                     "default.",
                wi.name);
            // The reset value is 3 in both homing branches, although lock-homing weapons without a
            // written strength get 2 from their caller.
            wi.seeker_strength = 3.0f;
        }
    } else if (!wi.wi_flags[WIF::Custom_seeker_strength]) {
        wi.seeker_strength = fallback;
    }
}

// A scaler equal to neutral turns variable-lead homing off.
void weapon_read_lead_scaler(weapon_entry& entry, float neutral)
{
    weapon_info& wi = entry.wi();
    if (!accept_token("+Target Lead Scaler:")) {
        return;
    }
    read_float_token(&wi.target_lead_scaler);
    // The neutral value is the one that changes nothing: 0 for heat seekers and 1 for lock-homing
    // weapons. It is compared exactly, so 1.001 already turns variable lead on.
    if (wi.target_lead_scaler == neutral) {
        wi.wi_flags.remove(WIF::Variable_lead_homing);
    } else {
        entry.set_flag(WIF::Variable_lead_homing, true);
    }
}

// Reads the homing tokens, first the kind, then the settings of that kind, then the lock
// restrictions. It also sets entry.homing_given, on which weapon_parse_flight bases its
// free-flight defaults.
void weapon_parse_homing(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Homing:")) {
        read_bool_token(&entry.homing_given);
    }
    // A later table may leave out "$Homing:" for a class that already homes and still change its
    // settings.
    if (!entry.homing_given && !weapon_info_is_homing(&wi)) {
        return;
    }

    char type[NAME_LENGTH] = {};
    if (accept_token("+Type:")) {
        weapon_read_name(type);
        const struct {
            const char* word;
            WIF flag;
        } kinds[] = {{"HEAT", WIF::Homing_heat}, {"ASPECT", WIF::Homing_aspect}, {"JAVELIN", WIF::Homing_javelin}};
        for (const auto& kind : kinds) {
            if (stricmp_ascii(type, kind.word) != 0) {
                continue;
            }
            // The old kind is removed before the new one is set, so a later table can change the
            // kind without leaving a class with two.
            for (WIF other : {WIF::Homing_heat, WIF::Homing_aspect, WIF::Homing_javelin}) {
                wi.wi_flags.remove(other);
            }
            entry.set_flag(kind.flag, true);
        }
        entry.set_flag(WIF::Turns, true);
    }

    if (wi.wi_flags[WIF::Homing_heat]) {
        weapon_read_seeker_basics(wi, &Warned_heat_turn_acceleration);
        weapon_read_seeker_strength(entry, 3.0f);
        weapon_read_lead_scaler(entry, 0.0f);
    } else if (weapon_info_is_lock_homing(&wi)) {
        weapon_read_seeker_basics(wi, &Warned_lock_turn_acceleration);
        if (accept_token("+Min Lock Time:")) {
            read_float_token(&wi.min_lock_time);
        }
        if (accept_token("+Lock Pixels/Sec:")) {
            read_int_token(&wi.lock_pixels_per_sec);
        }
        if (accept_token("+Catch-up Pixels/Sec:")) {
            read_int_token(&wi.catchup_pixels_per_sec);
        }
        if (accept_token("+Catch-up Penalty:")) {
            read_int_token(&wi.catchup_pixel_penalty);
        }
        weapon_read_seeker_strength(entry, 2.0f);
        weapon_read_lead_scaler(entry, 1.0f);
        if (accept_token("+Target Lock Restriction:")) {
            if (accept_token("current target, any subsystem")) {
                wi.target_restrict = LOCK_RESTRICT_CURRENT_TARGET_ANY_SUBSYSTEM;
            } else if (accept_token("any target")) {
                wi.target_restrict = LOCK_RESTRICT_ANY_TARGET;
            } else {
                // The third phrase is stepped over if it is there. Without it the result is the
                // same, the current target alone.
                accept_token("current target only");
                wi.target_restrict = LOCK_RESTRICT_CURRENT_TARGET;
            }
        }
        if (accept_token("+Independent Seekers:")) {
            read_bool_token(&wi.multi_lock);
        }
        if (accept_token("+Trigger Hold:")) {
            read_bool_token(&wi.trigger_lock);
        }
        if (accept_token("+Reset On Launch:")) {
            read_bool_token(&wi.launch_reset_locks);
        }
        if (accept_token("+Max Seekers Per Target:")) {
            read_int_token(&wi.max_seekers_per_target);
        }
        if (accept_token("+Max Active Seekers:")) {
            read_int_token(&wi.max_seeking);
        }
        // A lock-homing weapon may live a fifth longer than its lifetime: 10 seconds gives 12.
        // This uses the lifetime read earlier in the same entry.
        wi.max_lifetime = wi.lifetime * 1.2f;
    } else {
        // Reached when no homing kind is set: the type was missing or unknown and no earlier table
        // gave one. The restrictions below are then not read.
        report_error(LOCATION, "Illegal homing type = %s.\nMust be HEAT, ASPECT or JAVELIN.\n", type);
        return;
    }

    const struct {
        const char* token;
        LockRestrictionType kind;
    } restrictions[] = {
        {"+Ship Types:", LockRestrictionType::TYPE},
        {"+Ship Classes:", LockRestrictionType::CLASS},
        {"+Species:", LockRestrictionType::SPECIES},
        {"+IFFs:", LockRestrictionType::IFF},
    };
    for (const auto& restriction : restrictions) {
        if (accept_token(restriction.token)) {
            std::vector<std::string> names;
            read_string_vector(names);
            for (std::string& name : names) {
                // The names are stored as text because the ship classes may not be read yet.
                // weapon_resolve_lock_restrictions turns them into indices at a mission reset.
                wi.ship_restrict_strings.emplace_back(restriction.kind, std::move(name));
            }
        }
    }

    // Done last, so the lock settings of the entry have been read by the time the kind is changed
    // to heat.
    if (entry.section == WP_LASER && !wi.wi_flags[WIF::Homing_heat]) {
        report_warning(LOCATION, "Homing primary %s must be a heat seeker. Setting to heat", wi.name);
        wi.wi_flags.remove(WIF::Homing_aspect);
        wi.wi_flags.remove(WIF::Homing_javelin);
        wi.wi_flags.set(WIF::Homing_heat);
    }
}

// The text after "Spawn" of a "Spawn <class>[,<count>]" flag word.
void weapon_add_spawn_type(weapon_info& wi, const std::string& word)
{
    // The slots are shared by all the tables that describe a class, so a later table adds to the
    // records already there. A full list refuses the new one and changes nothing.
    if (wi.num_spawn_weapons_defined >= MAX_WEAPON_SPAWN_TYPES) {
        report_warning(LOCATION, "Illegal to have more than %d spawn types for one weapon.\nIgnoring weapon %s",
            MAX_WEAPON_SPAWN_TYPES, wi.name);
        return;
    }
    wi.wi_flags.set(WIF::Spawn);

    // Five is the length of "Spawn". For "Spawn Cluster, 8" the blanks are skipped, the child is
    // "Cluster" and the count is 8; "Spawn Cluster" gives the default count of 10.
    std::size_t start = 5;
    while (start < word.size() && (word[start] == ' ' || word[start] == '\t')) {
        ++start;
    }
    const std::size_t comma = word.find(',', start);
    std::string child = word.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    long count = DEFAULT_WEAPON_SPAWN_COUNT;
    if (comma != std::string::npos) {
        count = std::strtol(word.c_str() + comma + 1, nullptr, 10);
        // The count is stored in 16 bits, so it is held to that range first: 40000 becomes 32767.
        // Text without digits after the comma counts as 0.
        count = std::max<long>(std::min<long>(count, SHRT_MAX), SHRT_MIN);
    }

    weapon_spawn_info& spawn = wi.spawn_info[wi.num_spawn_weapons_defined];
    // Taken before the name is added, so the old size of the list is the position the new name
    // gets. weapon_resolve_spawn_names later swaps this position for a class index.
    spawn.spawn_wep_index = static_cast<std::int16_t>(std::min<std::size_t>(Spawn_names.size(), SHRT_MAX));
    spawn.spawn_count = static_cast<std::int16_t>(count);
    // A running sum over the spawn records: "Spawn A, 4" and "Spawn B" together give 14.
    wi.total_children_spawned += static_cast<int>(count);
    Spawn_names.push_back(child);
    ++wi.num_spawn_weapons_defined;
}

// Reads the flag list in two passes: known words go straight into a set, and the rest are handled
// here by hand. Afterwards the combined flags are checked against each other, including those left
// by earlier tables and by tokens read before.
void weapon_flags_parse(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    weapon_info_flagset listed;
    std::vector<std::string> leftovers;
    read_flag_list_into_set(listed, Weapon_Info_Flags, NUM_WEAPON_INFO_FLAG_NAMES, &leftovers);

    // Flags normally add to those the class has. With "+override" they start again from
    // entry.preset, so older flags outside the preset are dropped before the listed ones go in.
    if (accept_token("+override")) {
        wi.wi_flags = entry.preset;
    }
    wi.wi_flags |= listed;

    bool no_pierce_shields = false;
    for (const std::string& word : leftovers) {
        if (strnicmp_ascii(word.c_str(), "Spawn", 5) == 0) {
            weapon_add_spawn_type(wi, word);
        } else if (stricmp_ascii(word.c_str(), "beam") == 0) {
            wi.wi_flags.set(WIF::Pierce_shields);
        } else if (stricmp_ascii(word.c_str(), "no pierce shields") == 0) {
            no_pierce_shields = true;
        } else if (stricmp_ascii(word.c_str(), "beam no whack") == 0) {
            report_warning(LOCATION, "The \"beam no whack\" flag has been deprecated.  Set the beam's mass to 0 "
                                     "instead.  This has been done for you.\n");
            wi.mass = 0.0f;
        } else if (stricmp_ascii(word.c_str(), "interceptable") == 0) {
            // One word stands for two flags here: turrets and fighters can both shoot the weapon
            // down.
            wi.wi_flags.set(WIF::Turret_interceptable);
            wi.wi_flags.set(WIF::Fighter_interceptable);
        } else if (stricmp_ascii(word.c_str(), "die on lost lock") == 0) {
            if (!weapon_info_is_lock_homing(&wi)) {
                report_warning(LOCATION, "\"die on lost lock\" may only be used for Homing Type ASPECT/JAVELIN!");
                wi.wi_flags.remove(WIF::Die_on_lost_lock);
            }
        } else {
            report_warning(LOCATION, "Unrecognized flag in flag list for weapon %s: \"%s\"", wi.name, word.c_str());
        }
    }
    // Applied after the whole list, so "no pierce shields" wins wherever it stands, even in front
    // of a "beam" that sets the same flag.
    if (no_pierce_shields) {
        wi.wi_flags.remove(WIF::Pierce_shields);
    }

    // Consistency of the flags.
    if (wi.wi_flags[WIF::In_tech_database]) {
        wi.wi_flags.set(WIF::Default_in_tech_database);
    }
    // Flak is checked before the swarm and corkscrew pair. A class with all three keeps flak
    // alone, and the next check then finds nothing to report.
    if (wi.wi_flags[WIF::Flak] && wi.wi_flags.any_set(WIF::Swarm, WIF::Corkscrew)) {
        wi.wi_flags.remove(WIF::Swarm);
        wi.wi_flags.remove(WIF::Corkscrew);
        report_warning(LOCATION, "Swarm, Corkscrew, and Flak are mutually exclusive!  Removing Swarm and Corkscrew "
                                 "attributes from weapon %s.\n",
            wi.name);
    }
    // Between these two, swarm is the one that stays.
    if (wi.wi_flags[WIF::Swarm] && wi.wi_flags[WIF::Corkscrew]) {
        wi.wi_flags.remove(WIF::Corkscrew);
        report_warning(LOCATION, "Swarm and Corkscrew are mutually exclusive!  Defaulting to Swarm on weapon %s.\n",
            wi.name);
    }
    if (wi.wi_flags[WIF::Local_ssm] && (!weapon_info_is_homing(&wi) || wi.subtype != WP_MISSILE)) {
        report_warning(LOCATION, "local ssm must be guided missile: %s", wi.name);
    }
    if (wi.wi_flags[WIF::Small_only] && wi.wi_flags[WIF::Huge]) {
        report_warning(LOCATION, "\"small only\" and \"huge\" flags are mutually exclusive.\nThey are used together "
                                 "in %s\nAI will most likely not use this weapon",
            wi.name);
    }
    if (wi.wi_flags[WIF::Smart_spawn] && !wi.wi_flags[WIF::Spawn]) {
        report_warning(LOCATION, "\"smart spawn\" flag used without \"spawn\" flag in %s\n", wi.name);
    }
    if (wi.wi_flags[WIF::Inherit_parent_target] && !wi.wi_flags[WIF::Child]) {
        report_warning(LOCATION, "Weapon %s has the \"inherit parent target\" flag, but not the \"child\" flag.  No "
                                 "changes in behavior will occur.",
            wi.name);
    }
    if (wi.wi_flags[WIF::Untargeted_heat_seeker] && !wi.wi_flags[WIF::Homing_heat]) {
        report_warning(LOCATION, "Weapon '%s' has the \"untargeted heat seeker\" flag, but Homing Type is not set to "
                                 "\"HEAT\".",
            wi.name);
    }
    if (wi.wi_flags[WIF::Pulls_aspect_seekers] && !wi.wi_flags[WIF::Cmeasure]) {
        wi.wi_flags.remove(WIF::Pulls_aspect_seekers);
        report_warning(LOCATION, "Weapon %s has the \"pulls aspect seekers\" flag, but is not a countermeasure.\n",
            wi.name);
    }
}

// Checks the entry across its parts: flags against section, rearming, shockwave and cargo size. It
// has to follow all of these, and it runs even for an entry without "$Flags:".
void weapon_flag_checks(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();
    if (entry.section == WP_LASER) {
        if (wi.wi_flags[WIF::Ballistic]) {
            if (!entry.rearm_rate_given && entry.first_time) {
                report_warning(LOCATION, "$Rearm Rate for ballistic primary %s not specified.  Defaulting to 100...\n",
                    wi.name);
                // Set directly, without the inversion that "$Rearm Rate:" gets. A later table that
                // leaves the token out keeps the rate it finds, since this is for new classes.
                wi.rearm_rate = 100.0f;
            }
        } else if (entry.rearm_rate_given) {
            report_warning(LOCATION, "$Rearm Rate specified for non-ballistic primary %s\n", wi.name);
        }
    } else if (wi.wi_flags[WIF::Ballistic]) {
        wi.wi_flags.remove(WIF::Ballistic);
        report_warning(LOCATION, "Secondary weapon %s can't be ballistic.  Removing this flag...\n", wi.name);
    }

    // EMP takes its reach from the outer radius of the shockwave, so a radius of 0 makes the flag
    // useless; the flag itself stays.
    if (wi.wi_flags[WIF::Emp] && wi.shockwave.outer_rad == 0.0f) {
        report_warning(LOCATION, "Outer blast radius of weapon %s is zero - EMP will not work.\nAdd $Outer Radius to "
                                 "weapon table entry.\n",
            wi.name);
    }
    // Cargo size matters for weapons that carry ammunition, so other primaries may leave it at 0.
    if ((entry.section == WP_MISSILE || wi.wi_flags[WIF::Ballistic]) && wi.cargo_size == 0.0f) {
        report_warning(LOCATION, "Cargo size of weapon %s cannot be 0.  Setting to 1.\n", wi.name);
        wi.cargo_size = 1.0f;
    }
}

// Swarm volleys, acceleration, inherited speed and free flight; a homing
// weapon read for the first time gets the free-flight defaults.
void weapon_parse_flight(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Swarm:")) {
        int count = 0;
        read_int_token(&count);
        wi.swarm_count = static_cast<std::int16_t>(count);
        entry.set_flag(WIF::Swarm, true);
    }
    if (wi.wi_flags[WIF::Swarm] && accept_token("+SwarmWait:")) {
        float wait = 0.0f;
        read_float_token(&wait);
        // The wait is accepted if the whole volley fits between two shots. Four missiles at 0.25
        // seconds take 1 second, so a fire wait of 2 accepts it and stores 250 milliseconds.
        // Otherwise the earlier value stays, without a warning.
        if (wait > 0.0f && wi.fire_wait > static_cast<float>(wi.swarm_count) * wait) {
            wi.swarm_wait = static_cast<int>(wait * 1000.0f);
        }
    }
    if (accept_token("$Acceleration Time:")) {
        read_float_token(&wi.acceleration_time);
    }
    if (accept_token("$Velocity Inherit:")) {
        read_float_token(&wi.vel_inherit_amount);
        // Written as a percentage and stored as a fraction: 50 becomes 0.5.
        wi.vel_inherit_amount /= 100.0f;
    }

    if (accept_token("$Free Flight Time:")) {
        read_float_token(&wi.free_flight_time);
    } else if (entry.first_time && entry.homing_given) {
        wi.free_flight_time = entry.section == WP_LASER ? 0.0f : 0.5f;
    }
    if (accept_token("$Free Flight Speed:")) {
        // The old token is still read so that the parser gets past its number, but the value is
        // thrown away.
        float ignored = 0.0f;
        read_float_token(&ignored);
        report_warning(LOCATION, "$Free Flight Speed: used for weapon '%s' is depreciated and ignored, use $Free "
                                 "Flight Speed Factor: instead. ",
            wi.name);
    }
    if (accept_token("$Free Flight Speed Factor:")) {
        read_float_token(&wi.free_flight_speed_factor);
        // A factor under 0.01, including 0 and negative numbers, would leave the weapon nearly
        // still or moving backwards in free flight, so it goes back to a quarter of full speed.
        if (wi.free_flight_speed_factor < 0.01f) {
            wi.free_flight_speed_factor = 0.25f;
            report_warning(LOCATION, "Free Flight Speed Factor value is too low for weapon '%s'. Resetting to default "
                                     "(0.25 times maximum)",
                wi.name);
        }
    } else if (entry.first_time && entry.homing_given) {
        wi.free_flight_speed_factor = 0.25f;
    }
}

// The launch, impact, fly-by, tracking and in-flight sounds.
void weapon_parse_sounds(weapon_entry& entry)
{
    // The sound tokens have a fixed order, with the interval right after the pre-launch sound and
    // the type right after the in-flight sound.
    weapon_info& wi = entry.wi();

    gamesnd_parse_sound_reference("$PreLaunchSnd:", &wi.pre_launch_snd);
    if (accept_token("+PreLaunchSnd Min Interval:")) {
        read_int_token(&wi.pre_launch_snd_min_interval);
    }
    gamesnd_parse_sound_reference("$LaunchSnd:", &wi.launch_snd);
    gamesnd_parse_sound_reference("$ImpactSnd:", &wi.impact_snd);
    gamesnd_parse_sound_reference("$Disarmed ImpactSnd:", &wi.disarmed_impact_snd);
    gamesnd_parse_sound_reference("$FlyBySnd:", &wi.flyby_snd);
    gamesnd_parse_sound_reference("$TrackingSnd:", &wi.tracking_snd);
    gamesnd_parse_sound_reference("$LockedSnd:", &wi.locked_snd);
    gamesnd_parse_sound_reference("$InFlightSnd:", &wi.ambient_snd);
    if (accept_token("+Inflight sound type:")) {
        char kind[NAME_LENGTH];
        weapon_read_name(kind);
        if (stricmp_ascii(kind, "TARGETED") == 0) {
            wi.ambient_snd_type = AMBIENT_SND_TARGETED;
        } else if (stricmp_ascii(kind, "UNTARGETED") == 0) {
            wi.ambient_snd_type = AMBIENT_SND_UNTARGETED;
        } else if (stricmp_ascii(kind, "ALWAYS") == 0) {
            wi.ambient_snd_type = AMBIENT_SND_ALWAYS;
        } else {
            report_warning(LOCATION, "Unknown in-flight sound type \"%s\"!", kind);
            // An unknown word is reported and treated as "ALWAYS".
            wi.ambient_snd_type = AMBIENT_SND_ALWAYS;
        }
    }
}

// Rearming rate and amount, and the weapon's range.
void weapon_parse_rearm_and_range(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Rearm Rate:")) {
        float rate = 0.0f;
        read_float_token(&rate);
        if (rate > 0.0f) {
            // The table gives a rate and the field holds its inverse: 4 becomes 0.25. Zero and
            // negative numbers are caught first, which avoids a division by zero.
            wi.rearm_rate = 1.0f / rate;
        } else {
            report_warning(LOCATION, "Rearm wait of less than 0 on weapon %s; setting to 1", wi.name);
            wi.rearm_rate = 1.0f;
        }
        // Noted for weapon_flag_checks, which warns when a non-ballistic primary has a rate.
        // Missiles may have one, so they do not count.
        entry.rearm_rate_given = entry.section != WP_MISSILE;
    }
    if (accept_token("$Rearm Ammo Increment:")) {
        int increment = 0;
        read_int_token(&increment);
        if (increment >= 1) {
            // -1 means that no increment is set yet. A bad value leaves the field alone, so a new
            // class falls through to the default below and a known class keeps its old figure.
            wi.rearm_ammo_increment = increment;
        } else if (wi.rearm_ammo_increment == -1) {
            report_warning(LOCATION, "Rearm increment amount of 0 or less in weapon %s, setting to the default, 4 for "
                                     "missiles or 100 for ballistic primaries.",
                wi.name);
        } else {
            report_warning(LOCATION, "Rearm increment amount of 0 or less in weapon %s, keeping at previously defined "
                                     "value.",
                wi.name);
        }
    }
    if (wi.rearm_ammo_increment == -1) {
        wi.rearm_ammo_increment = entry.section == WP_MISSILE ? 4 : 100;
    }

    if (accept_token("+Weapon Range:")) {
        read_float_token(&wi.weapon_range);
    }
    if (accept_token("+Weapon Min Range:")) {
        float min_range = 0.0f;
        read_float_token(&min_range);
        // The minimum has to lie below what the weapon can reach, the smaller of its range and
        // lifetime times speed. With lifetime 4 and speed 200 that is at most 800, so 500 passes
        // and 900 is set to 0. Lifetime and speed were read earlier in the entry.
        if (min_range > 0.0f && min_range < std::min(wi.weapon_range, wi.lifetime * wi.max_speed)) {
            wi.weapon_min_range = min_range;
        } else {
            report_warning(LOCATION, "Invalid minimum range on weapon %s; setting to 0", wi.name);
            wi.weapon_min_range = 0.0f;
        }
    }
}

// The trail: widths, alphas, life, spread and bitmap.
void weapon_parse_trail(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();
    if (accept_token("$Trail:")) {
        // The token alone turns the trail on. A later table may change single values, as the ones
        // it leaves out keep their old numbers.
        wi.wi_flags.set(WIF::Trail);
        ::trail_info& trail = wi.trail_info;
        if (accept_token("+Start Width:")) {
            read_float_token(&trail.w_start);
        }
        if (accept_token("+End Width:")) {
            read_float_token(&trail.w_end);
        }
        if (accept_token("+Start Alpha:")) {
            read_float_token(&trail.a_start);
        }
        if (accept_token("+End Alpha:")) {
            read_float_token(&trail.a_end);
        }
        if (accept_token("+Max Life:")) {
            read_float_token(&trail.max_life);
            const double ms = static_cast<double>(trail.max_life) * 1000.0;
            // Out-of-range values are held to the int limits before the cast, and infinity or NaN
            // becomes 0, because the plain conversion would be undefined.
            const int whole_ms =
                std::isfinite(ms) ? static_cast<int>(std::max(std::min(ms, double(INT_MAX)), double(INT_MIN))) : 0;
            // Whole-number division drops the rest: 2 seconds are 2000 milliseconds, and divided
            // by 129 that gives 15.
            trail.stamp = whole_ms / TRAIL_SECTION_MS;
        }
        if (accept_token("+Spread:")) {
            read_float_token(&trail.spread);
        }
        // The bitmap is the one part a "$Trail:" cannot leave out, even in a later table that
        // changes just a width.
        require_token("+Bitmap:");
        char bitmap[NAME_LENGTH];
        weapon_read_name(bitmap);
        generic_image_init(&trail.texture, bitmap);
        if (accept_token("+Faded Out Sections:")) {
            read_int_token(&trail.n_fade_out_sections);
        }
    }
}

// Swarm, free flight, sounds, rearming, ranges, flags, trail and the
// selection-screen files.
void weapon_parse_flight_and_flags(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    weapon_parse_flight(entry);
    weapon_parse_sounds(entry);

    if (accept_token("$Model:")) {
        // A second place for a model. It comes after the laser tokens and sets the model render
        // type over whatever they chose.
        weapon_read_name(wi.pof_name);
        wi.render_type = WRT_POF;
    }

    // Stands before the flags because weapon_flag_checks needs to know whether a rearm rate was
    // given.
    weapon_parse_rearm_and_range(entry);

    if (accept_token("$Flags:")) {
        weapon_flags_parse(entry);
    }
    weapon_flag_checks(entry);

    weapon_parse_trail(entry);

    if (accept_token("$Icon:")) {
        weapon_read_name(wi.icon_filename);
    }
    if (accept_token("$Anim:")) {
        weapon_read_name(wi.anim_filename);
    }
}

// Reads the entries of one optional section of the file.
void weapon_parse_section(const char* token, int subtype, bool countermeasures, const char* filename)
{
    if (!accept_token(token)) {
        return;
    }
    // The loop looks at the next token without using it up: weapon_entry_parse reads "$Name:"
    // itself, and "#End" is read after the loop. An entry that is skipped must therefore leave the
    // parser at one of the two.
    while (require_either_token("#End", "$Name:") == 1) {
        const int index = weapon_entry_parse(subtype, filename);
        // A result of -1 means the entry was skipped or removed, so there is no class to flag.
        if (countermeasures && index >= 0) {
            weapon_info& wi = Weapon_info[index];
            wi.wi_flags.set(WIF::Cmeasure);
            // The first countermeasure read becomes the default unless a name is already there.
            // The name is kept, not the index, because the sort after reading moves the classes.
            if (default_countermeasure_name[0] == '\0') {
                std::strcpy(default_countermeasure_name, wi.name);
            }
        }
    }
    require_token("#End");
}

} // namespace

// Reads one entry and returns the index of its class, or -1 if the entry was removed, skipped or
// refused. A known name in a modular table changes the class it finds; a new name adds a class.
// The index holds until classes are removed or sorted.
int weapon_entry_parse(int subtype, const char* filename)
{
    const bool modular = Parsing_modular_table;

    char name[NAME_LENGTH];
    require_token("$Name:");
    weapon_read_name(name);
    parse_log_printf("Weapon name -- %s\n", name);

    bool no_create = false;
    if (accept_token("+nocreate")) {
        if (modular) {
            no_create = true;
        } else {
            report_warning(LOCATION, "+nocreate flag used for weapon in non-modular table");
        }
    }

    // True also when an earlier table removed the name, so this entry is dropped even without
    // "+remove" of its own.
    bool removal = weapon_name_removed(name);
    if (accept_token("+remove")) {
        if (!modular) {
            report_warning(LOCATION, "+remove flag used for weapon in non-modular table");
        }
        if (!weapon_name_removed(name)) {
            Removed_weapon_names.emplace_back(name);
        }
        removal = true;
    }

    // A leading @ is a mark and not part of the name, so it goes before the lookup and before the
    // name is stored.
    if (name[0] == '@') {
        drop_first_char(name);
    }
    int index = weapon_info_lookup(name);

    if (removal) {
        if (index >= 0) {
            log_printf("Removing previously parsed weapon '%s'\n", name);
            Weapon_info.erase(Weapon_info.begin() + index);
        }
        weapon_skip_entry("Missing [#End] or [$Name] after weapon class %s", name);
        return -1;
    }

    weapon_entry entry;
    entry.section = subtype;
    if (index >= 0) {
        // The base table may define a name once; the first entry stays and the second is stepped
        // over. Changing a class is left to the modular tables.
        if (!modular) {
            report_warning(LOCATION, "Weapon name %s already exists in weapons.tbl.  All weapon names must be "
                                     "unique; the second entry has been skipped",
                name);
            weapon_skip_entry("Missing [#End] or [$Name] after duplicate weapon %s", name);
            return -1;
        }
        entry.first_time = false;
    } else {
        // "+nocreate" changes a class if it exists and otherwise does nothing, without a warning.
        // A modular table can use it for classes that may not be there.
        if (no_create) {
            weapon_skip_entry("Missing [#End] or [$Name] after weapon %s", name);
            return -1;
        }
        if (weapon_info_size() >= MAX_WEAPON_TYPES) {
            report_error(LOCATION, "Too many weapon classes before '%s'; maximum is %d.\n", name, MAX_WEAPON_TYPES);
            weapon_skip_entry("Missing [#End] or [$Name] after weapon %s", name);
            return -1;
        }
        // Adding a class may move the whole list in memory, so references into Weapon_info taken
        // before this line are no longer good. The one below is taken after it.
        Weapon_info.emplace_back();
        index = weapon_info_size() - 1;
        entry.first_time = true;

        weapon_info& wi = Weapon_info[index];
        std::strcpy(wi.name, name);
        // A hash in the name sets apart variants of one weapon. The player sees the part in front
        // of it: "VardenBeam#home" is shown as "VardenBeam", while lookups use the full name.
        if (first_hash_position(wi.name) != nullptr) {
            std::strcpy(wi.display_name, wi.name);
            cut_at_hash(wi.display_name);
            wi.wi_flags.set(WIF::Has_display_name);
        }
        if (Lang_is_german && !Disable_builtin_translations) {
            // The translation works on the display name, so a class without one first gets a copy
            // of its table name. The table name stays as it is, because lookups depend on it.
            if (wi.display_name[0] == '\0') {
                std::strcpy(wi.display_name, wi.name);
            }
            translate_weapon_name_german(wi.display_name);
        }
    }
    entry.index = index;

    // These five steps follow the order of the tokens in the table and share the entry record.
    // Flags and homing found by one step decide what the later ones read and which defaults they
    // set.
    weapon_parse_head(entry, filename);
    weapon_parse_homing(entry);
    weapon_parse_flight_and_flags(entry);
    weapon_parse_effects(entry);
    weapon_parse_beams_and_remaining(entry, filename);

    return index;
}

// Reads one table, base or modular, and adds to what earlier tables left. References to other
// classes stay names until weapon_post_parse. A parse exception is logged and goes no further, so
// start-up continues with the classes read up to then.
void weapons_tbl_parse(const char* filename)
{
    weapon_register_model_unload_hook();
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        // The sections are optional, but those present must stand in this order, as each is looked
        // for once. Countermeasures are read as missiles and flagged afterwards.
        weapon_parse_section("#Primary Weapons", WP_LASER, false, filename);
        weapon_parse_section("#Secondary Weapons", WP_MISSILE, false, filename);
        weapon_parse_section("#Beam Weapons", WP_BEAM, false, filename);
        weapon_parse_section("#Countermeasures", WP_MISSILE, true, filename);

        // The base table must have the precedence list, while a modular table may leave it out and
        // so keep the earlier one. It is read after the sections because it names their classes.
        const bool precedence = Parsing_modular_table ? accept_token("$Player Weapon Precedence:") != 0
                                                      : require_token("$Player Weapon Precedence:") != 0;
        if (precedence) {
            std::vector<int> classes(MAX_WEAPON_TYPES);
            const int count = stuff_int_list(classes.data(), MAX_WEAPON_TYPES, WEAPON_LIST_TYPE);
            // The reader may count more values than it stores, so the list is cut to what fits in
            // the array.
            classes.resize(static_cast<std::size_t>(std::min(count, MAX_WEAPON_TYPES)));
            // A new list replaces the old one as a whole. Its indices are those before the sort,
            // and weapon_sort_by_type maps them to the final order.
            Player_weapon_precedence = std::move(classes);
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}
