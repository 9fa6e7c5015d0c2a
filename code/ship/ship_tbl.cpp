// Reading the ships tables: sections, templates, classes and the values of
// one entry that name the class, choose its models and set how it moves and
// is shown; the engine wash and wing formation entries.

#include "ship/ship.h"

#include "ship/ship_local.h"
#include "ship/warp_params.h"

#include "alphacolors/alphacolors.h"
#include "cfile/cfile.h"
#include "hud/hud.h"
#include "bmpman/bmpman.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "species_defs/species_defs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

// Lookups by name hand out positions or pointers into these vectors. A pointer from
// engine_wash_lookup holds only until an entry is added or the tables are reset, because growth
// may move the records.
std::vector<engine_wash_info> Engine_wash_info;
std::vector<wing_formation> Wing_formations;

const char* ship_entry_kind(bool is_template)
{
    return is_template ? "Ship Template" : "Ship Class";
}

namespace {

// Moves the read position to the next entry or the end of the section, so that ship_read_section
// can go on after an entry that is dropped. Text with neither ahead is reported through the given
// format, which must take exactly one string.
void ship_skip_entry(const char* format, const char* name)
{
    if (!skip_to_line_starting_with_either("$Name:", "#End")) {
        report_parse_problem(1, format, name);
    }
}

// The limit is fixed at NAME_LENGTH and the size of dest is not passed, so every destination must
// have room for that many characters.
void ship_read_name(char* dest)
{
    stuff_string(dest, F_NAME, NAME_LENGTH);
}

// A model file name; in a modular table a name that replaces another is
// taken only when the file exists.
void ship_read_model_name(const char* token, char* field, const char* invalid_format, const char* class_name)
{
    if (!accept_token(token)) {
        return;
    }
    // Read into a local buffer first: a rejected name is then still consumed from the text, while
    // the field keeps the model it had. The existence test applies only when a modular table
    // replaces a name; a first name is stored without looking for the file.
    char name[NAME_LENGTH];
    ship_read_name(name);
    if (Parsing_modular_table && field[0] != '\0' && !cfile_exists(name, CF_TYPE_MODELS)) {
        report_extra_warning(LOCATION, invalid_format, class_name, name);
        return;
    }
    std::strcpy(field, name);
}

// The text fields are pointers, not fixed arrays, so the address of the pointer is passed for the
// string to be replaced. Without the token the field is left alone, which lets a later table
// change one text and keep the others.
void ship_read_line_text(const char* token, char** field)
{
    if (accept_token(token)) {
        replace_with_read_line(field, F_NAME);
    }
}

void ship_read_multi_text(const char* token, char** field)
{
    if (accept_token(token)) {
        replace_with_read_line(field, F_MULTITEXT);
    }
}

// Picks the reader from the field's type at compile time. Anything that is not float, int or bool
// goes to read_vector3, so a new kind of field needs its own branch here. When the token is absent
// the field keeps its value, be it the default, a template's or an earlier table's; most optional
// values of an entry rely on this.
template <typename T>
void ship_read_value(const char* token, T* field)
{
    if (accept_token(token)) {
        if constexpr (std::is_same_v<T, float>) {
            read_float_token(field);
        } else if constexpr (std::is_same_v<T, int>) {
            read_int_token(field);
        } else if constexpr (std::is_same_v<T, bool>) {
            read_bool_token(field);
        } else {
            read_vector3(field);
        }
    }
}

// ---- Group 1: names and descriptions ----

void ship_parse_names(ship_info* sip, bool first_time)
{
    // Either token fills the same field. The flag records that a display name is set, so one
    // derived from the class name before this call is simply overwritten.
    if (accept_either_token("$Alt name:", "$Display Name:") >= 0) {
        ship_read_name(sip->display_name);
        sip->flags.set(Ship::Class_Flags::Has_display_name);
    }

    if (accept_token("$Short name:")) {
        ship_read_name(sip->short_name);
    } else if (first_time) {
        // A new record without a short name takes its class name with the spaces left out: "Heavy
        // Fighter 2" becomes "HeavyFighter2". A record copied from a template or changed by a
        // later table is not first_time and keeps the short name it has.
        char* out = sip->short_name;
        for (const char* in = sip->name; *in != '\0'; ++in) {
            if (*in != ' ') {
                *out++ = *in;
            }
        }
        *out = '\0';
    }
    parse_log_printf("Ship short name -- %s\n", sip->short_name);

    if (accept_token("$Species:")) {
        char species_name[NAME_LENGTH];
        ship_read_name(species_name);
        const int species = species_index_by_name(species_name);
        // An unknown species is reported and the record keeps the species it had, so the index
        // stored here is never negative.
        if (species < 0) {
            report_error(LOCATION, "Invalid Species %s defined in table entry for ship %s.\n", species_name,
                sip->name);
        } else {
            sip->species = species;
        }
        parse_log_printf("Ship species -- %s\n", species_name);
    }

    ship_read_line_text("+Type:", &sip->type_text);
    ship_read_line_text("+Maneuverability:", &sip->maneuverability_text);
    ship_read_line_text("+Armor:", &sip->armor_text);
    ship_read_line_text("+Manufacturer:", &sip->manufacturer_text);
    ship_read_multi_text("+Description:", &sip->description);
    if (accept_token("+Tech Title:")) {
        ship_read_name(sip->tech_title);
    }
    ship_read_multi_text("+Tech Description:", &sip->tech_description);
    ship_read_line_text("+Length:", &sip->length_text);
    ship_read_line_text("+Gun Mounts:", &sip->gun_mounts_text);
    ship_read_line_text("+Missile Banks:", &sip->missile_banks_text);

    if (accept_token("$Selection Effect:")) {
        char effect[NAME_LENGTH];
        ship_read_name(effect);
        // Compared without regard to case. Any other word is consumed and leaves the effect as it
        // was, with no message.
        if (stricmp_ascii(effect, "MV2") == 0) {
            sip->selection_effect = 2;
        } else if (stricmp_ascii(effect, "MV1") == 0) {
            sip->selection_effect = 1;
        } else if (stricmp_ascii(effect, "off") == 0) {
            sip->selection_effect = 0;
        }
    }
}

// ---- Group 2: cockpit and models ----

void ship_parse_cockpit_display(ship_info* sip)
{
    // The entry is read to its end before it is judged, so a skipped display leaves nothing behind
    // in the text to upset the next token. Texture, size and display name are required, the rest
    // optional. Offsets must be 0 or more and both sizes at least 1; a display that fails is
    // dropped with a warning and the class loads without it.
    cockpit_display_info display;
    require_token("+Texture:");
    stuff_string(display.texture, F_NAME, NAME_LENGTH);
    if (accept_token("+Offsets:")) {
        stuff_int_list(display.offset, 2, RAW_INTEGER_TYPE);
    }
    require_token("+Size:");
    stuff_int_list(display.size, 2, RAW_INTEGER_TYPE);
    if (accept_token("+Background:")) {
        stuff_string(display.background, F_NAME, NAME_LENGTH);
    }
    if (accept_token("+Foreground:")) {
        stuff_string(display.foreground, F_NAME, NAME_LENGTH);
    }
    require_token("+Display Name:");
    stuff_string(display.display_name, F_NAME);

    if (display.offset[0] < 0 || display.offset[1] < 0) {
        report_warning(LOCATION, "Negative display offsets given for cockpit display on %s, skipping entry", sip->name);
    } else if (display.size[0] < 1 || display.size[1] < 1) {
        report_warning(LOCATION, "Negative or zero display size given for cockpit display on %s, skipping entry",
            sip->name);
    } else {
        sip->cockpit_displays.push_back(std::move(display));
    }
}

// Texture names are given without extension.
void ship_cut_texture_extension(char* name)
{
    // Cuts at the first dot, not the last: "hull.v2.dds" becomes "hull".
    char* dot = std::strchr(name, '.');
    if (dot != nullptr) {
        log_printf("Extraneous extension found on replacement texture %s!\n", name);
        *dot = '\0';
    }
}

void ship_parse_texture_replacements(ship_info* sip)
{
    while (accept_token("+old:")) {
        // Pairs are appended, so those of a later table add to the ones the record already has.
        texture_replace replacement;
        std::strcpy(replacement.ship_name, sip->name);
        replacement.new_texture_id = -1;
        stuff_string(replacement.old_texture, F_NAME, NAME_LENGTH);
        require_token("+new:");
        stuff_string(replacement.new_texture, F_NAME, NAME_LENGTH);
        ship_cut_texture_extension(replacement.old_texture);
        ship_cut_texture_extension(replacement.new_texture);

        // Tested only after the pair has been read. Pairs beyond the limit are logged and dropped,
        // but the loop still moves past them and reaches the tokens that follow.
        if (sip->texture_replacements.size() >= static_cast<std::size_t>(MAX_REPLACEMENT_TEXTURES)) {
            log_printf("Too many replacement textures specified for ship '%s'!\n", sip->name);
        } else {
            sip->texture_replacements.push_back(replacement);
        }
    }
}

void ship_parse_models(ship_info* sip)
{
    ship_read_model_name("$Cockpit POF file:", sip->cockpit_pof_file, "Ship %s\nCockpit POF file \"%s\" invalid!",
        sip->name);
    ship_read_value("+Cockpit offset:", &sip->cockpit_offset);
    while (accept_token("$Cockpit Display:")) {
        ship_parse_cockpit_display(sip);
    }
    ship_read_model_name("$POF file:", sip->pof_file, "Ship %s\nPOF file \"%s\" invalid!", sip->name);
    ship_read_model_name("$POF file Techroom:", sip->pof_file_techroom, "Ship %s\nTechroom POF file \"%s\" invalid!",
        sip->name);
    if (accept_token("$Texture Replace:")) {
        ship_parse_texture_replacements(sip);
    }
    ship_read_model_name("$POF target file:", sip->pof_target_file, "Ship \"%s\" POF target file \"%s\" invalid!",
        sip->name);
    ship_read_value("$POF target LOD:", &sip->pof_target_lod);

    if (accept_token("$Detail distance:")) {
        const int listed = stuff_int_list(sip->detail_distance, MAX_SHIP_DETAIL_LEVELS, RAW_INTEGER_TYPE);
        // Each distance belongs to one of the model's detail levels; the
        // record has room for MAX_SHIP_DETAIL_LEVELS of them.
        if (listed > MAX_SHIP_DETAIL_LEVELS) {
            report_warning(LOCATION, "Ship '%s' lists %d detail distances; only the first %d are used.", sip->name,
                listed, MAX_SHIP_DETAIL_LEVELS);
        }
        // The count is capped at the room in the record even when more distances are listed, since
        // readers of the array go by it. It is also the upper bound for the collision LOD below
        // and must be set first.
        sip->detail_level_count = std::min(listed, MAX_SHIP_DETAIL_LEVELS);
    }
    // Clamped between 0 and detail_level_count: with three distances listed, 7 becomes 3 and -1
    // becomes 0.
    if (accept_token("$Collision LOD:")) {
        read_int_token(&sip->collision_lod);
        sip->collision_lod = std::max(0, std::min(sip->collision_lod, sip->detail_level_count));
    }
    // Three integers are read and thrown away, for each time the token appears. The value has no
    // field, but it must be consumed or the tokens after it would not be reached.
    while (accept_token("$ND:")) {
        int ignored[3];
        read_int_array(ignored, 3);
    }

    // The default team is set back to "None" whether the value is true or false. A "$Default
    // Team:" must therefore be read after this block, or its team would be lost.
    if (accept_token("$Enable Team Colors:")) {
        read_bool_token(&sip->uses_team_colors);
        sip->default_team = "None";
    }
    if (accept_token("$Default Team:")) {
        char team[NAME_LENGTH];
        ship_read_name(team);
        if (stricmp_ascii(team, "none") == 0) {
            sip->uses_team_colors = true;
        } else if (Team_colors.find(team) != Team_colors.end()) {
            // A known team also switches team colours on, even where "$Enable Team Colors:" is
            // absent or false. An unknown one changes neither field.
            sip->default_team = team;
            sip->uses_team_colors = true;
        } else {
            report_warning(LOCATION, "Team name %s is invalid. Teams must be defined in colors.tbl.\n", team);
        }
    }
    // Accepted and dropped like "$ND:" above: the value is read only to move past it.
    if (accept_token("$Show damage:")) {
        bool ignored = false;
        read_bool_token(&ignored);
    }
    if (accept_token("$Damage Lightning Type:")) {
        char type[NAME_LENGTH];
        ship_read_name(type);
        if (stricmp_ascii(type, "None") == 0) {
            sip->damage_lightning_type = SLT_NONE;
        } else if (stricmp_ascii(type, "Default") == 0) {
            sip->damage_lightning_type = SLT_DEFAULT;
        } else {
            // An unknown word is replaced by the default type, not ignored, so a type set by a
            // template or an earlier table is lost here.
            report_warning(LOCATION, "Invalid lightning type '%s' specified for ship '%s'", type, sip->name);
            sip->damage_lightning_type = SLT_DEFAULT;
        }
    }
}

// ---- Groups 3 and 4: collision physics and movement ----

// Angles of the landing limits are kept as the cosine of their complement.
void ship_read_landing_angle(const char* token, float* field)
{
    // The cosine of the complement equals the sine of the angle: 30 degrees in the table gives
    // cos(60), which is 0.5, and 90 gives 1. Code that uses these fields must compare them with a
    // cosine or a dot product, not with radians or degrees.
    if (accept_token(token)) {
        float degrees = 0.0f;
        read_float_token(&degrees);
        *field = std::cos(fl_radians(90.0f - degrees));
    }
}

// The table gives a descent speed as a positive number, while the field holds it as a negative
// one: 15 is stored as -15.
void ship_read_negated(const char* token, float* field)
{
    if (accept_token(token)) {
        read_float_token(field);
        *field = -*field;
    }
}

void ship_parse_collision_physics(ship_info* sip)
{
    // The heading guards the whole block, so without it none of the values below are looked for.
    // Within it each one is optional and keeps its former setting when absent. The values are
    // tried in the order written here.
    if (!accept_token("$Collision Physics:")) {
        return;
    }
    ship_collision_physics& cp = sip->collision_physics;
    ship_read_value("+Bounce:", &cp.bounce);
    ship_read_value("+Both Small Bounce:", &cp.both_small_bounce);
    ship_read_value("+Friction:", &cp.friction);
    ship_read_value("+Rotation Factor:", &cp.rotation_factor);
    ship_read_value("+Landing Max Forward Vel:", &cp.landing_max_forward_vel);
    ship_read_value("+Landing Min Forward Vel:", &cp.landing_min_forward_vel);
    ship_read_negated("+Landing Max Descent Vel:", &cp.landing_max_downward_vel);
    ship_read_value("+Landing Max Horizontal Vel:", &cp.landing_max_horizontal_vel);
    ship_read_landing_angle("+Landing Max Angle:", &cp.landing_max_angle);
    ship_read_landing_angle("+Landing Min Angle:", &cp.landing_min_angle);
    ship_read_landing_angle("+Landing Max Rotate Angle:", &cp.landing_max_rotate_angle);
    ship_read_value("+Reorient Max Forward Vel:", &cp.reorient_max_forward_vel);
    ship_read_value("+Reorient Min Forward Vel:", &cp.reorient_min_forward_vel);
    ship_read_negated("+Reorient Max Descent Vel:", &cp.reorient_max_downward_vel);
    ship_read_value("+Reorient Max Horizontal Vel:", &cp.reorient_max_horizontal_vel);
    ship_read_landing_angle("+Reorient Max Angle:", &cp.reorient_max_angle);
    ship_read_landing_angle("+Reorient Min Angle:", &cp.reorient_min_angle);
    ship_read_landing_angle("+Reorient Max Rotate Angle:", &cp.reorient_max_rotate_angle);
    ship_read_value("+Reorient Speed Mult:", &cp.reorient_speed_mult);
    ship_read_landing_angle("+Landing Rest Angle:", &cp.landing_rest_angle);
    gamesnd_parse_sound_reference("+Landing Sound:", &cp.landing_sound);
    gamesnd_parse_sound_reference("+Collision Sound Light:", &cp.collision_sound_light);
    gamesnd_parse_sound_reference("+Collision Sound Heavy:", &cp.collision_sound_heavy);
    gamesnd_parse_sound_reference("+Collision Sound Shielded:", &cp.collision_sound_shielded);
}

void ship_parse_rotation_time(ship_info* sip, bool is_template)
{
    if (!accept_token("$Rotation Time:")) {
        return;
    }
    read_vector3(&sip->rotation_time);
    // Times and rates are gathered into arrays so that one loop serves the three axes. The rates
    // are pointers because the loop writes through them into the record.
    const float times[3] = {sip->rotation_time.x, sip->rotation_time.y, sip->rotation_time.z};
    float* rates[3] = {&sip->max_rotation_rate.x, &sip->max_rotation_rate.y, &sip->max_rotation_rate.z};
    if (times[0] == 0.0f || times[1] == 0.0f || times[2] == 0.0f) {
        report_warning(LOCATION,
            "Rotation time must have non-zero values in each of the three variables.\nFix this in %s %s\n",
            ship_entry_kind(is_template), sip->name);
    }
    // Only pitch and heading enter the mean, the z time does not: times of 3, 5 and 2 give 4.
    sip->mean_xy_rotation_time = (times[0] + times[1]) / 2.0f;
    // The time is that of a full turn, so the rate is 2 pi over it in radians per second: 4
    // seconds give about 1.57. The test for zero is what keeps the division from producing an
    // infinite rate.
    for (int axis = 0; axis < 3; ++axis) {
        // An axis without a time keeps the rate it had.
        if (times[axis] != 0.0f) {
            *rates[axis] = PI2 / times[axis];
        }
    }
}

void ship_parse_convergence(ship_info* sip)
{
    if (!accept_token("$Convergence:")) {
        return;
    }
    // Automatic and standard convergence do not exclude each other: an entry that lists both sets
    // both flags. "+Standard" must be followed by its distance, while the minimum distance of
    // "+Automatic" is optional.
    if (accept_token("+Automatic")) {
        sip->aiming_flags.set(Ship::Aiming_Flags::Auto_convergence);
        ship_read_value("+Minimum Distance:", &sip->minimum_distance);
    }
    if (accept_token("+Standard")) {
        sip->aiming_flags.set(Ship::Aiming_Flags::Std_convergence);
        require_token("+Distance:");
        read_float_token(&sip->convergence_distance);
    }
    if (accept_token("+Offset:")) {
        read_vector3(&sip->convergence_offset);
        const vec3d& o = sip->convergence_offset;
        // The flag follows the vector both ways: an offset of zero on all axes clears a flag set
        // by a template or an earlier table. The tiny threshold treats values that are practically
        // zero as zero.
        const bool offset = std::fabs(o.x) >= 1e-36f || std::fabs(o.y) >= 1e-36f ||
                            std::fabs(o.z) >= 1e-36f;
        sip->aiming_flags.set(Ship::Aiming_Flags::Convergence_offset, offset);
    }
}

void ship_parse_movement(ship_info* sip, bool is_template)
{
    ship_read_value("$Density:", &sip->density);
    parse_log_printf("Ship density -- %7.3f\n", static_cast<double>(sip->density));
    ship_read_value("$Damp:", &sip->damp);
    parse_log_printf("Ship damp -- %7.3f\n", static_cast<double>(sip->damp));
    ship_read_value("$Rotdamp:", &sip->rotdamp);
    parse_log_printf("Ship rotdamp -- %7.3f\n", static_cast<double>(sip->rotdamp));
    if (accept_token("$Banking Constant:")) {
        read_float_token(&sip->banking_constant);
        parse_log_printf("%s '%s' delta_bank_const -- %7.3f\n", ship_entry_kind(is_template), sip->name,
            static_cast<double>(sip->banking_constant));
    }

    if (accept_token("$Max Velocity:")) {
        read_vector3(&sip->max_velocity);
        // Kept only when the token is present, as the forward speed the table itself gave.
        sip->table_max_forward_speed = sip->max_velocity.z;
    }
    // Runs on every pass, token or not, so the forward speed agrees with max_velocity also when
    // that vector came from a template or an earlier table.
    sip->max_forward_speed = sip->max_velocity.z;
    ship_read_value("$Player Minimum Velocity:", &sip->player_min_velocity);
    ship_parse_rotation_time(sip, is_template);
    if (accept_token("$Rear Velocity:")) {
        read_float_token(&sip->rear_velocity);
        sip->max_backward_speed = -sip->rear_velocity;
    }
    ship_read_value("$Forward accel:", &sip->forward_accel);
    ship_read_value("$Forward decel:", &sip->forward_decel);
    ship_read_value("$Slide accel:", &sip->slide_accel);
    ship_read_value("$Slide decel:", &sip->slide_decel);

    ship_read_value("$Glide:", &sip->glide);
    // Tests the record and not the token: a class that got its glide from a template or an earlier
    // table may list the values below without repeating "$Glide:".
    if (sip->glide) {
        ship_read_value("+Dynamic Glide Cap:", &sip->dynamic_glide_cap);
        ship_read_value("+Max Glide Speed:", &sip->max_glide_speed);
        ship_read_value("+Glide Accel Mult:", &sip->glide_accel_mult);
    }

    if (accept_token("$Use Newtonian Dampening:")) {
        read_bool_token(&sip->newtonian_dampening);
        // Noted apart from the value, since a plain false could not be told from a class that
        // never mentioned the setting.
        sip->newtonian_dampening_set = true;
    }

    if (accept_token("$Autoaim FOV:")) {
        float degrees = 0.0f;
        read_float_token(&degrees);
        // The table's degrees are clamped to 0..180 before the conversion, so 200 is stored as pi.
        // The presence of the token alone switches autoaim on, even with an angle of 0.
        sip->autoaim_fov = fl_radians(std::clamp(degrees, 0.0f, 180.0f));
        sip->aiming_flags.set(Ship::Aiming_Flags::Autoaim);
        if (accept_token("+Converging Autoaim")) {
            sip->aiming_flags.set(Ship::Aiming_Flags::Autoaim_convergence);
        }
        // The same field takes the minimum distance of "$Convergence: +Automatic". That block is
        // read afterwards, so its value wins when an entry gives both.
        ship_read_value("+Minimum Distance:", &sip->minimum_distance);
        gamesnd_parse_sound_reference("+Autoaim Lock Snd:", &sip->autoaim_lock_sound);
        gamesnd_parse_sound_reference("+Autoaim Lost Snd:", &sip->autoaim_lost_sound);
    }
    ship_parse_convergence(sip);
}

// ---- Group 5: warp ----

// The blocks start from the class's own settings (a template's, or an
// earlier table's).
void ship_read_warp_block(int* index, int direction, const char* kind, const char* name)
{
    const warp_params* base = nullptr;
    warp_params copy;
    // The settings are copied out of the table before the call, so the base pointer does not reach
    // into the vector and cannot dangle if the vector grows while the block is read. An index
    // outside the table, such as -1, leaves base null: there are no earlier settings to start
    // from.
    if (*index >= 0 && *index < static_cast<int>(Warp_param_table.size())) {
        copy = Warp_param_table[static_cast<std::size_t>(*index)];
        base = &copy;
    }
    *index = warp_settings_read(base, direction, kind, name);
}

} // namespace

// Stands outside the unnamed namespace, so other files can call it. Reads the arrival block first
// and the departure block second, each with an index of its own in the class; kind only serves the
// messages.
void ship_parse_warp(ship_info* sip, const char* kind)
{
    ship_read_warp_block(&sip->warp_in_params, WD_WARP_IN, kind, sip->name);
    ship_read_warp_block(&sip->warp_out_params, WD_WARP_OUT, kind, sip->name);
}

namespace {

// ---- Group 9: AI class and afterburner ----

void ship_parse_ai_and_afterburner(ship_info* sip, bool is_template)
{
    read_optional_ai_class(&sip->ai_class);

    if (accept_token("$Afterburner:")) {
        bool has_afterburner = false;
        read_bool_token(&has_afterburner);
        // With a false value nothing more is looked for: the speeds, the fuel and the rates are
        // read only after a true one.
        if (has_afterburner) {
            sip->flags.set(Ship::Class_Flags::Afterburner);
            ship_read_value("+Aburn Max Vel:", &sip->aburn_max_vel);
            ship_read_value("+Aburn For accel:", &sip->aburn_for_accel);
            ship_read_value("+Aburn Max Reverse Vel:", &sip->aburn_max_reverse_vel);
            ship_read_value("+Aburn Rev accel:", &sip->aburn_rev_accel);
            ship_read_value("+Aburn Fuel:", &sip->aburn_fuel);
            ship_read_value("+Aburn Burn Rate:", &sip->aburn_burn_rate);
            ship_read_value("+Aburn Rec Rate:", &sip->aburn_rec_rate);
            ship_read_value("+Aburn Minimum Start Fuel:", &sip->aburn_min_start_fuel);
            ship_read_value("+Aburn Minimum Fuel to Burn:", &sip->aburn_min_fuel_to_burn);
            ship_read_value("+Aburn Cooldown Time:", &sip->aburn_cooldown_time);
            // Tested after all values are read, so it covers fuel given as 0 as well as a record
            // that never had any. With fuel left at 0 the class would own an afterburner that has
            // nothing to burn.
            if (sip->aburn_fuel == 0.0f) {
                report_warning(LOCATION, "%s '%s' has an afterburner but has no afterburner fuel. Setting fuel to 1",
                    ship_entry_kind(is_template), sip->name);
                sip->aburn_fuel = 1.0f;
            }
        }
    }
}

// ---- Group 11: display ----

// Without "$Closeup_pos:" a new class looks at its model from twice the
// model's depth.
void ship_compute_closeup_pos(ship_info* sip)
{
    // The model is loaded only for its bounding box and released again below. When the load fails,
    // closeup_pos keeps its value and the entry is read on.
    const int model = model_load_file(sip->pof_file);
    if (model < 0) {
        return;
    }
    const polygon_model* pm = model_get_by_id(model);
    if (pm != nullptr) {
        // The larger distance of the two z faces from the origin counts, and the minus sign puts
        // the viewpoint behind the origin: a box from -10 to 15 along z gives -30. Only z is set.
        sip->closeup_pos.z = -2.0f * std::max(std::fabs(pm->bbox_min.z), std::fabs(pm->bbox_max.z));
    }
    // Pairs with the load above and must also run when the lookup gave null, hence its place
    // outside the test.
    model_unload_slot(model);
}

// Zero and negative zooms are replaced by 0.5, so the field is positive after the read. The format
// must take a string and then a double, in that order.
void ship_read_closeup_zoom(float* field, const char* format, const char* class_name)
{
    read_float_token(field);
    if (*field <= 0.0f) {
        log_printf(format, class_name, static_cast<double>(*field));
        *field = 0.5f;
    }
}

void ship_parse_model_icon_direction(ship_info* sip)
{
    char word[NAME_LENGTH];
    ship_read_name(word);
    // Starts from zero angles, so an unknown word stores a zero direction and does not keep the
    // one the record had. For a known word only the angles that differ from zero are set: "left"
    // is a heading of minus 90 degrees, "bottom" a pitch of minus 90 with a bank of 180.
    angles direction = {};
    if (stricmp_ascii(word, "top") == 0) {
        direction.p = -PI_2;
    } else if (stricmp_ascii(word, "bottom") == 0) {
        direction.p = -PI_2;
        direction.b = PI;
    } else if (stricmp_ascii(word, "front") == 0) {
        direction.h = PI;
    } else if (stricmp_ascii(word, "back") == 0) {
        direction.h = PI2;
    } else if (stricmp_ascii(word, "left") == 0) {
        direction.h = -PI_2;
    } else if (stricmp_ascii(word, "right") == 0) {
        direction.h = PI_2;
    } else {
        report_warning(LOCATION, "Unrecognized value \"%s\" passed to $Model Icon Direction, ignoring...", word);
    }
    sip->model_icon_direction = direction;
}

void ship_parse_display(ship_info* sip, bool first_time, bool is_template)
{
    // The computed position needs the model name, so ship_parse_models must have run before. It is
    // worked out for new records only; a later table that does not give the position leaves it
    // alone and loads no model.
    if (accept_token("$Closeup_pos:")) {
        read_vector3(&sip->closeup_pos);
    } else if (first_time && sip->pof_file[0] != '\0') {
        ship_compute_closeup_pos(sip);
    }
    if (accept_token("$Closeup_zoom:")) {
        ship_read_closeup_zoom(&sip->closeup_zoom,
            "Warning!  Ship '%s' has a $Closeup_zoom value that is less than or equal to 0 (%f). Setting to default "
            "value.\n",
            sip->name);
    }
    if (accept_token("$Closeup_pos_targetbox:")) {
        read_vector3(&sip->closeup_pos_targetbox);
    } else if (first_time) {
        // The target box takes over the main view's position, which must therefore be final by
        // now. The zoom below does the same. As this happens for new records only, a class copied
        // from a template keeps the template's box view even when it sets a new "$Closeup_pos:".
        sip->closeup_pos_targetbox = sip->closeup_pos;
    }
    if (accept_token("$Closeup_zoom_targetbox:")) {
        ship_read_closeup_zoom(&sip->closeup_zoom_targetbox,
            "Warning!  Ship '%s' has a $Closeup_zoom_targetbox value that is less than or equal to 0 (%f). Setting "
            "to default value.\n",
            sip->name);
    } else if (first_time) {
        sip->closeup_zoom_targetbox = sip->closeup_zoom;
    }
    if (accept_token("$Topdown offset:")) {
        read_vector3(&sip->topdown_offset);
        sip->topdown_offset_set = true;
    }

    if (accept_token("$Shield_icon:")) {
        char icon[NAME_LENGTH];
        ship_read_name(icon);
        hud_shield_icon_add(sip, icon);
    }
    if (accept_token("$Ship_icon:")) {
        ship_read_name(sip->ship_icon);
    }
    if (accept_token("$Model Icon Direction:")) {
        ship_parse_model_icon_direction(sip);
    }
    if (accept_token("$Ship_anim:")) {
        ship_read_name(sip->ship_anim);
    }
    if (accept_token("$Ship_overhead:")) {
        ship_read_name(sip->ship_overhead);
    }

    if (accept_token("$Briefing icon:")) {
        sip->briefing_icon = ship_briefing_icon_lookup();
    }
    if (accept_token("$Briefing icon with cargo:")) {
        sip->briefing_icon_with_cargo = ship_briefing_icon_lookup();
    }
    if (accept_token("$Briefing wing icon:")) {
        sip->briefing_wing_icon = ship_briefing_icon_lookup();
    }
    if (accept_token("$Briefing wing icon with cargo:")) {
        sip->briefing_wing_icon_with_cargo = ship_briefing_icon_lookup();
    }
    // The checks look at the finished record, so icons from a template or an earlier table count
    // too. The wing-with-cargo icon belongs together with the wing icon and the cargo icon: having
    // it without both, or having both without it, gives a warning and changes nothing. One of the
    // two alone is accepted.
    const bool wing = sip->briefing_wing_icon >= 0;
    const bool cargo = sip->briefing_icon_with_cargo >= 0;
    if (sip->briefing_wing_icon_with_cargo >= 0) {
        if (!wing || !cargo) {
            report_warning(LOCATION,
                "%s '%s' has a wing-with-cargo briefing icon but is missing a wing briefing icon or a ship-with-cargo "
                "briefing icon!",
                ship_entry_kind(is_template), sip->name);
        }
    } else if (wing && cargo) {
        report_warning(LOCATION,
            "%s '%s' has both a wing briefing icon and a ship-with-cargo briefing icon but does not have a "
            "wing-with-cargo briefing icon!",
            ship_entry_kind(is_template), sip->name);
    }

    ship_read_value("$Score:", &sip->score);
}

// ---- Group 13: radar and path metadata ----

void ship_parse_radar(ship_info* sip)
{
    // The 2D image opens the block: without it the colour image, the size and the blip multiplier
    // are not looked for, even if the entry lists them.
    if (!accept_token("$Radar Image 2D:")) {
        return;
    }
    char name[NAME_LENGTH];
    ship_read_name(name);
    sip->radar_image_2d = bm_load(name);
    if (accept_token("$Radar Color Image 2D:")) {
        ship_read_name(name);
        sip->radar_color_image_2d = bm_load(name);
    }
    ship_read_value("$Radar Image Size:", &sip->radar_image_size);
    ship_read_value("$3D Radar Blip Size Multiplier:", &sip->radar_blip_size_mult);
}

void ship_parse_path_metadata(ship_info* sip)
{
    while (accept_token("$Path Metadata:")) {
        char path_name[64];
        stuff_string(path_name, F_NAME, sizeof(path_name));
        // Each block starts from fresh defaults and replaces what the map holds under that path
        // name. A later table that repeats a path must therefore give all of its values again, as
        // nothing is merged.
        path_metadata metadata;
        path_metadata_init(&metadata);
        ship_read_value("+departure rvec:", &metadata.departure_rvec);
        ship_read_value("+arrive speed multiplier:", &metadata.arrive_speed_mult);
        ship_read_value("+depart speed multiplier:", &metadata.depart_speed_mult);
        sip->path_metadata_map[path_name] = metadata;
    }
}

// Reads the values of one entry into sip. first_time: a new record that was
// not copied from a template, whose derived values are filled in.
void parse_ship_class_values(ship_info* sip, bool is_template, bool first_time)
{
    // The order of the calls is the order in which the values are looked for in the text, and some
    // steps need the results of earlier ones: the display step needs the model file, and the
    // weapon bank check looks at the record once the banks and the hull and shield values are
    // read. Templates and classes take the same path; is_template and kind mostly shape the
    // messages.
    const char* kind = ship_entry_kind(is_template);
    ship_parse_names(sip, first_time);
    ship_parse_models(sip);
    ship_parse_impact(sip);
    ship_parse_collision_physics(sip);
    ship_parse_debris(sip, kind);
    ship_parse_movement(sip, is_template);
    ship_parse_warp(sip, kind);
    ship_parse_death(sip, kind, first_time);
    ship_parse_weapon_banks(sip, first_time);
    ship_parse_hull_and_shields(sip, kind, first_time);
    ship_check_weapon_banks(sip, kind);
    ship_parse_ai_and_afterburner(sip, is_template);
    ship_parse_trails(sip, kind);
    ship_parse_countermeasures(sip, kind, first_time);
    ship_parse_scan_and_help(sip);
    ship_parse_sounds(sip);
    ship_parse_display(sip, first_time, is_template);
    ship_parse_thrusters(sip, kind, first_time);
    ship_parse_radar(sip);
    ship_parse_iff_and_targeting(sip, kind, is_template);
    ship_parse_emp_and_piercing(sip);
    ship_parse_path_metadata(sip);
    ship_parse_subsystems(sip, kind, is_template);
}

// ---- Entries ----

void parse_ship_template()
{
    require_token("$Template:");
    std::string name;
    stuff_string(name, F_NAME);
    if (name.size() > 4095) {
        name.resize(4095);
    }
    if (accept_token("+nocreate")) {
        report_warning(LOCATION,
            "+nocreate flag used on ship template. Ship templates can not be modified. Ignoring +nocreate.");
    }
    parse_log_printf("Ship template name -- %s\n", name.c_str());

    // Unlike a class, a template cannot be changed by a later entry: the first one stays and the
    // rest of the duplicate is skipped to the next template or the end of the section.
    if (ship_template_lookup(name.c_str()) >= 0) {
        report_warning(LOCATION, "WARNING: Ship template %s already exists. All ship template names must be unique.",
            name.c_str());
        if (!skip_to_line_starting_with_either("$Template:", "#End")) {
            report_parse_problem(1, "Missing [#End] or [$Template] after duplicate ship template %s", name.c_str());
        }
        return;
    }

    // The reference is taken after the vector has grown and nothing is added while the entry is
    // read, so it stays good to the end of the function.
    Ship_templates.emplace_back();
    ship_info* sip = &Ship_templates.back();
    safe_string_copy(LOCATION, sip->name, sizeof(sip->name), name.c_str());
    bool first_time = true;

    if (accept_token("+Use Template:")) {
        char base[NAME_LENGTH];
        ship_read_name(base);
        const int source = ship_template_lookup(base);
        if (source >= 0) {
            // The base fills the whole record, so the new name has to be written again afterwards.
            // Only templates read so far can be found, which means a base must stand before the
            // templates built on it. An unknown base is reported and the record goes on as a plain
            // new one.
            ship_info_clone(sip, Ship_templates[source]);
            safe_string_copy(LOCATION, sip->name, sizeof(sip->name), name.c_str());
            first_time = false;
        } else {
            report_warning(LOCATION,
                "Unable to find ship template '%s' requested by ship template '%s', ignoring template request...",
                base, name.c_str());
        }
    }
    parse_ship_class_values(sip, true, first_time);
}

void parse_ship_class(const char* filename)
{
    require_token("$Name:");
    char written[NAME_LENGTH];
    ship_read_name(written);
    parse_log_printf("Ship name -- %s\n", written);

    bool nocreate = false;
    if (accept_token("+nocreate")) {
        if (Parsing_modular_table) {
            nocreate = true;
        } else {
            report_warning(LOCATION, "+nocreate flag used for ship in non-modular table");
        }
    }

    // Searched by the name as written, before a leading '@' is cut, because that is the form in
    // which "+remove" stores it. Once listed, a name also drops later entries that are written the
    // same way, whether or not they carry the flag.
    bool removed = std::find(Removed_ship_classes.begin(), Removed_ship_classes.end(), written) !=
                   Removed_ship_classes.end();
    if (accept_token("+remove")) {
        if (!Parsing_modular_table) {
            report_warning(LOCATION, "+remove flag used for ship in non-modular table");
        }
        if (!removed) {
            Removed_ship_classes.emplace_back(written);
        }
        removed = true;
    }

    // The '@' is a mark in the table and no part of the name: the lookup, the record and the
    // messages use the name without it.
    const char* name = written[0] == '@' ? written + 1 : written;
    int ship_class = ship_info_lookup(name);

    if (removed) {
        if (ship_class >= 0) {
            log_printf("Removing previously parsed ship '%s'\n", name);
            // Every class behind the erased one moves down by one index, so indices and pointers
            // to classes taken earlier no longer hold. The rest of the entry is skipped below even
            // when no such class existed.
            Ship_info.erase(Ship_info.begin() + ship_class);
        }
        ship_skip_entry("Missing [#End] or [$Name] after ship class %s", name);
        return;
    }

    bool first_time = false;
    bool new_record = false;
    // Two flags with different meanings. new_record says that the record's contents start afresh,
    // blank or from a template, and a display name may be derived. first_time also asks for the
    // other derived values and is cleared again when a template has supplied them.
    if (ship_class < 0) {
        // With "+nocreate" a missing class is no error: the entry is meant only for tables in
        // which the class exists, and it is skipped without a message.
        if (nocreate) {
            ship_skip_entry("Missing [#End] or [$Name] after ship class %s", name);
            return;
        }
        // Checked before the record is added, so the number of classes never passes
        // MAX_SHIP_CLASSES through this function.
        if (Ship_info.size() >= static_cast<std::size_t>(MAX_SHIP_CLASSES)) {
            report_error(LOCATION, "Too many ship classes before '%s'; maximum is %d.\n", name, MAX_SHIP_CLASSES);
            ship_skip_entry("Missing [#End] or [$Name] after ship class %s", name);
            return;
        }
        Ship_info.emplace_back();
        ship_class = ship_info_size() - 1;
        std::strcpy(Ship_info[ship_class].name, name);
        first_time = true;
        new_record = true;
    } else if (!Parsing_modular_table) {
        report_warning(LOCATION, "Error:  Ship name %s already exists in %s.  All ship class names must be unique.",
            name, filename);
        ship_skip_entry("Missing [#End] or [$Name] after duplicate ship class %s", name);
        return;
    }
    // Taken only after a possible emplace_back, which can move the whole vector. Nothing below
    // adds a class, so the pointer lasts until the entry is read.
    ship_info* sip = &Ship_info[ship_class];

    if (accept_token("+Use Template:")) {
        char base[NAME_LENGTH];
        ship_read_name(base);
        if (nocreate) {
            report_warning(LOCATION,
                "Both '+nocreate' and '+Use Template:' were specified for ship class '%s', ignoring '+Use Template:'\n",
                name);
        } else {
            const int source = ship_template_lookup(base);
            if (source >= 0) {
                // On an existing class of a modular table this replaces everything the class had,
                // not just the values the template lists. That is why new_record is set here, and
                // why the name is written once more. With "+nocreate" the request is refused, but
                // its name has been read so that the text stays in step.
                ship_info_clone(sip, Ship_templates[source]);
                std::strcpy(sip->name, name);
                first_time = false;
                new_record = true;
            } else {
                report_warning(LOCATION,
                    "Unable to find ship template '%s' requested by ship class '%s', ignoring template request...",
                    base, name);
            }
        }
    }

    // "Fighter#Red" shows as "Fighter" unless it names itself otherwise.
    const char* hash = std::strchr(sip->name, '#');
    // Done before the values are read, so a "$Display Name:" of the entry still wins, and a
    // display name that came with the template is kept. Spaces before the '#' are trimmed: for
    // "Heavy Fighter #Red" the length goes from 14 to 13 and the name shown is "Heavy Fighter".
    if (new_record && !sip->has_display_name() && hash != nullptr) {
        std::size_t length = static_cast<std::size_t>(hash - sip->name);
        while (length > 0 && sip->name[length - 1] == ' ') {
            --length;
        }
        std::memcpy(sip->display_name, sip->name, length);
        sip->display_name[length] = '\0';
        sip->flags.set(Ship::Class_Flags::Has_display_name);
    }

    parse_ship_class_values(sip, false, first_time);
}

// ---- Engine wash and wing formations ----

void parse_engine_wash()
{
    require_token("$Name:");
    char name[NAME_LENGTH];
    ship_read_name(name);

    bool nocreate = false;
    if (accept_token("+nocreate")) {
        if (Parsing_modular_table) {
            nocreate = true;
        } else {
            report_warning(LOCATION, "+nocreate flag used for engine wash in non-modular table");
        }
    }

    engine_wash_info* wash = engine_wash_lookup(name);
    if (wash != nullptr) {
        if (Parsing_modular_table) {
            log_printf_category("Warning", "More than one version of engine wash %s exists; using newer version.",
                name);
        } else {
            report_parse_problem(1, "Error:  Engine wash %s already exists.  All engine wash names must be unique.",
                name);
        }
    } else if (nocreate) {
        // Nothing has been added yet, so skipping here leaves no half-filled record behind.
        ship_skip_entry("Missing [#End] or [$Name] after engine wash %s", name);
        return;
    } else {
        Engine_wash_info.emplace_back();
        wash = &Engine_wash_info.back();
        std::strcpy(wash->name, name);
    }

    // Only the values listed are changed, so a later modular table can adjust one number of an
    // existing wash. The angle is given in degrees and kept in radians; the conversion stays
    // inside the test, as a second pass would otherwise convert the stored value again.
    if (accept_token("$Angle:")) {
        read_float_token(&wash->angle);
        wash->angle = fl_radians(wash->angle);
    }
    ship_read_value("$Radius Mult:", &wash->radius_mult);
    ship_read_value("$Length:", &wash->length);
    ship_read_value("$Intensity:", &wash->intensity);
}

void parse_wing_formation()
{
    require_token("$Name:");
    char name[NAME_LENGTH];
    ship_read_name(name);
    std::vector<vec3d> positions;
    // The whole list is read before any test, so an entry that is refused has already been passed
    // and the section continues with the next one.
    read_vector3_list(positions);

    // The number must match exactly, since the record holds a fixed array that the copy below
    // fills completely: fewer positions would leave old ones in it and more would run past its
    // end.
    if (positions.size() != static_cast<std::size_t>(MAX_WING_FORMATION_POSITIONS)) {
        report_parse_problem(0, "Wing formation %s did not have %zu positions.  Ignoring.", name,
            static_cast<std::size_t>(MAX_WING_FORMATION_POSITIONS));
        return;
    }
    if (stricmp_ascii(name, "Retail") == 0 || stricmp_ascii(name, "Default") == 0) {
        report_parse_problem(0,
            "A wing formation cannot be named \"Retail\" or \"Default\".  Overriding the default formation is not "
            "currently supported.");
        return;
    }

    const int existing = wing_formation_lookup(name);
    wing_formation* formation = nullptr;
    if (existing >= 0) {
        if (!Parsing_modular_table) {
            report_parse_problem(0, "Formation %s already exists.  All formation names must be unique.", name);
        }
        // An existing formation is overwritten as a whole in either kind of table; in a
        // non-modular one the duplicate is reported first.
        formation = &Wing_formations[existing];
    } else {
        Wing_formations.emplace_back();
        formation = &Wing_formations.back();
    }
    std::strcpy(formation->name, name);
    std::copy(positions.begin(), positions.end(), formation->positions);
}

// Reads one optional section. The token test yields 1 while another entry follows and something
// else at "#End". The reader must consume its entry from the opening token on, because the test
// leaves that token for it to require; a reader that consumed nothing would keep the loop from
// advancing.
template <typename Reader>
void ship_read_section(const char* header, const char* entry_token, Reader reader)
{
    if (!accept_token(header)) {
        return;
    }
    while (require_either_token("#End", entry_token) == 1) {
        reader();
    }
    require_token("#End");
}

} // namespace

// Null when no wash has the name. The pointer reaches into the vector, so use it before another
// wash is added.
engine_wash_info* engine_wash_lookup(const char* name)
{
    const int index = ship_name_index(Engine_wash_info, name);
    return index >= 0 ? &Engine_wash_info[index] : nullptr;
}

int wing_formation_lookup(const char* name)
{
    return ship_name_index(Wing_formations, name);
}

// Clears only the washes and the formations; the classes, the templates and the list of removed
// classes are not touched here.
void ship_tables_reset()
{
    Engine_wash_info.clear();
    Wing_formations.clear();
}

void parse_ship_table(const char* filename)
{
    try {
        // Thrown inside the try block so that a null name ends in the same log message as a text
        // that cannot be parsed; the handler prints "<null>" for it.
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        // The position must go back to the start of the text just read before the first token is
        // tested. The two counters begin anew for each table.
        reset_parse_position();
        Parse_warning_count = 0;
        Parse_error_count = 0;

        // The sections are all optional but are tried in this fixed order. Templates have to come
        // before the classes, which look them up by name while they are read.
        if (accept_token("#Default Player Ship")) {
            require_token("$Name:");
            stuff_string(Default_player_ship, F_NAME, sizeof(Default_player_ship));
            require_token("#End");
        }
        ship_read_section("#Engine Wash Info", "$Name:", parse_engine_wash);
        ship_read_section("#Ship Templates", "$Template:", parse_ship_template);
        ship_read_section("#Ship Classes", "$Name:", [filename] { parse_ship_class(filename); });
        ship_read_section("#Wing Formations", "$Name:", parse_wing_formation);
    } catch (const parse::ParseException& e) {
        // A parse exception ends this table only. Entries stored before it stay in place,
        // including the one being read at the time, which may be only partly filled.
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
    // Runs after a failed table as well, since it stands behind the handler, and so the choice is
    // made anew with whatever classes exist after every table.
    ship_choose_default_player_ship();
}
