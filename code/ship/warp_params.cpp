/*
 * Reads the warp settings of one direction from table text and stores them as shared records,
 * known elsewhere by their index. A reading starts from a copy of the base record, replaces what
 * the text names, and then looks for an equal record before adding a new one. Bad values are
 * reported and ignored, so a faulty entry still yields a usable index.
 */
#include "ship/warp_params.h"

#include "fireball/fireballs.h"
#include "math/floating.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <cstring>
#include <string>

// Records are only appended here, so an index stays good. Keep indices, not pointers, since growth
// of the vector can move the records.
std::vector<warp_params> Warp_param_table;

// Decides whether two settings share a record, so a new field must be compared here too, or
// settings that differ in it alone would be merged. Comparing direction keeps warp-in and warp-out
// records apart.
bool warp_params::operator==(const warp_params& other) const
{
    return direction == other.direction && std::strcmp(anim, other.anim) == 0 && radius == other.radius &&
           snd_start == other.snd_start && snd_end == other.snd_end && speed == other.speed &&
           time == other.time && accel_exp == other.accel_exp && warp_type == other.warp_type &&
           warpout_engage_time == other.warpout_engage_time && warpout_player_speed == other.warpout_player_speed;
}

namespace {

// The position in this list is what gets stored as the warp type, so the order matters.
const char* const Warp_style_names[] = {"Default", "Aurest", "Ostrel5", "Velmora", "Dravik", "Hyperspace"};

struct warp_reader {
    const char* prefix;
    const char* info_type_name;
    const char* info_name;

    // Joins prefix and setting: "$Warpin" and " speed:" give "$Warpin speed:".
    std::string token(const char* format) const
    {
        std::string text = prefix;
        text += format;
        return text;
    }

    // A value above 0 replaces field; anything else is ignored with a warning.
    bool read_positive(const std::string& tag, float* value) const
    {
        // False covers both a missing tag and a refused value. After a refusal value still holds
        // the bad number, so callers may use it only when the result is true.
        if (!accept_token(tag.c_str())) {
            return false;
        }
        *value = 0.0f;
        read_float_token(value);
        if (*value <= 0.0f) {
            report_warning(LOCATION, "%s specified as 0 or less on %s '%s'; value ignored", tag.c_str(),
                info_type_name, info_name);
            return false;
        }
        return true;
    }
};

} // namespace

// Table times are in seconds: 2.5 becomes 2500.
int warp_milliseconds(float seconds)
{
    return fl_cut_to_int(seconds * 1000.0f);
}

int warp_settings_read(const warp_params* base, int direction, const char* info_type_name, const char* info_name)
{
    Assertion(info_type_name != nullptr, "info_type_name != nullptr");
    Assertion(info_name != nullptr, "info_name != nullptr");

    // Taking a copy leaves the base untouched and keeps every setting the text omits. It also
    // means a base inside Warp_param_table is no longer needed when the table grows below.
    warp_params params = base != nullptr ? *base : warp_params();
    params.direction = direction;
    const bool warp_out = direction == WD_WARP_OUT;
    const warp_reader reader{warp_out ? "$Warpout" : "$Warpin", info_type_name, info_name};

    const std::string type_tag = reader.token(" type:");
    if (accept_token(type_tag.c_str())) {
        char word[33];
        stuff_string(word, F_NAME, sizeof(word));
        int style = -1;
        for (int i = 0; i < static_cast<int>(array_size(Warp_style_names)); ++i) {
            if (stricmp_ascii(word, Warp_style_names[i]) == 0) {
                style = i;
                break;
            }
        }
        if (style < 0) {
            // Fireball names are tried only after the built-in styles, so a style wins if the
            // names are equal. The flag is combined with the fireball's index to tell it from a
            // plain style number.
            const int fireball = fireball_type_lookup(word);
            if (fireball >= 0) {
                style = fireball | WT_DEFAULT_WITH_FIREBALL;
            } else {
                report_warning(LOCATION, "Invalid %s '%s' specified for %s '%s'", type_tag.c_str(), word,
                    info_type_name, info_name);
                style = WT_DEFAULT;
            }
        }
        params.warp_type = style;
    }

    gamesnd_parse_sound_reference(reader.token(" Start Sound:").c_str(), &params.snd_start);
    gamesnd_parse_sound_reference(reader.token(" End Sound:").c_str(), &params.snd_end);

    float value = 0.0f;
    if (warp_out && reader.read_positive(reader.token(" engage time:"), &value)) {
        params.warpout_engage_time = warp_milliseconds(value);
    }
    if (reader.read_positive(reader.token(" speed:"), &value)) {
        params.speed = value;
    }
    if (reader.read_positive(reader.token(" time:"), &value)) {
        params.time = warp_milliseconds(value);
    }
    const std::string exp_tag = reader.token(warp_out ? " accel exp:" : " decel exp:");
    if (accept_token(exp_tag.c_str())) {
        read_float_token(&value);
        // Unlike the other numbers, an exponent of 0 is accepted.
        if (value < 0.0f) {
            report_warning(LOCATION, "%s specified as less than 0 on %s '%s'; value ignored", exp_tag.c_str(),
                info_type_name, info_name);
        } else {
            params.accel_exp = value;
        }
    }
    if (reader.read_positive(reader.token(" radius:"), &value)) {
        params.radius = value;
    }
    const std::string anim_tag = reader.token(" animation:");
    if (accept_token(anim_tag.c_str())) {
        std::string name;
        stuff_string(name, F_NAME);
        // The record holds 31 characters and the terminator.
        if (name.size() >= sizeof(params.anim)) {
            report_warning(LOCATION, "%s '%s' on %s '%s' is longer than %d characters; it is cut.", anim_tag.c_str(),
                name.c_str(), info_type_name, info_name, static_cast<int>(sizeof(params.anim)) - 1);
            // Cutting to one less than the array leaves room for the terminator, so the strcpy
            // below fits: a name of 40 characters keeps its first 31.
            name.resize(sizeof(params.anim) - 1);
        }
        std::strcpy(params.anim, name.c_str());
    }
    // This tag is spelled out in full because it does not begin with the "$Warpout" prefix.
    if (warp_out && reader.read_positive("$Player warpout speed:", &value)) {
        params.warpout_player_speed = value;
    }

    // Equal settings get the index of the first match, so classes with the same settings share one
    // record.
    for (std::size_t i = 0; i < Warp_param_table.size(); ++i) {
        if (Warp_param_table[i] == params) {
            return static_cast<int>(i);
        }
    }
    Warp_param_table.push_back(params);
    return static_cast<int>(Warp_param_table.size()) - 1;
}
