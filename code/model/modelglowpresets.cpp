// The glow point presets table.
#include "model/model_glowpresets.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"

#include <cmath>
#include <cstring>
#include <string>

// The ship hook refers to presets by their index here and the renderer holds pointers into the
// vector, so adding, removing or reordering entries affects both.
std::vector<glow_point_preset> glow_point_presets;

namespace {

// Whole numbers from 0 to 255 become 0 to 1: 51 gives 0.2. Nothing is clamped, so 510 gives 2.
void glow_read_rgb(float out[3])
{
    int values[3] = {};
    for (int& value : values) {
        read_int_token(&value);
    }
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<float>(values[k]) / 255.0f;
    }
}

// A list of three floats made a unit vector; false for a null vector.
bool glow_read_unit_vector(vec3d* out)
{
    float values[3] = {};
    read_float_list(values, 3);
    vec3d v;
    v.x = values[0];
    v.y = values[1];
    v.z = values[2];
    // A null vector has no direction to normalize, so it is refused first. On false the output is
    // left untouched.
    if (vm_vec_is_null(&v) || !vm_vec_is_finite(&v)) {
        return false;
    }
    vm_vec_normalize_into(out, &v);
    return true;
}

void glow_load_texture(glow_point_preset* gpo)
{
    char texture[NAME_LENGTH] = {};
    stuff_string(texture, F_NAME, NAME_LENGTH);
    // The mark is set before loading, so "none" and a texture that fails to load still replace the
    // bank's own texture.
    gpo->texture_override = true;
    if (stricmp_ascii(texture, "none") == 0) {
        return;
    }
    gpo->bitmap = bm_load(texture);
    if (gpo->bitmap < 0) {
        report_warning(
            LOCATION, "Couldn't open texture '%s'\nreferenced by glowpoint preset '%s'\n", texture, gpo->name);
    } else {
        log_printf_category("Model", "Glowpoint preset %s texture num is %d\n", gpo->name, gpo->bitmap);
    }
    // The nebula texture is looked up by name: "glow" leads to "glow-neb". If that is missing the
    // normal bitmap stands in, which may itself be negative.
    const std::string nebula = std::string(texture) + "-neb";
    gpo->nebula_bitmap = bm_load(nebula.c_str());
    if (gpo->nebula_bitmap < 0) {
        gpo->nebula_bitmap = gpo->bitmap;
        log_printf(
            "Glowpoint preset nebula texture not found for '%s', using normal glowpoint texture instead\n", gpo->name);
    } else {
        log_printf_category("Model", "Glowpoint preset %s nebula texture num is %d\n", gpo->name, gpo->nebula_bitmap);
    }
}

// Reads one entry; false when it is discarded.
bool glow_parse_entry(glow_point_preset* gpo, bool* nocreate)
{
    require_token("$Name:");
    stuff_string(gpo->name, F_NAME, NAME_LENGTH);

    *nocreate = false;
    if (accept_token("+nocreate")) {
        // Outside a modular table the word is logged and otherwise ignored, so the entry is
        // handled as a new one.
        if (Parsing_modular_table) {
            *nocreate = true;
        } else {
            log_printf("+nocreate specified in non-modular glowpoint table.\n");
        }
    }
    // The optional settings are tried once each, in this order, so an entry has to list them in
    // the same order. The times, the type and the pulse period also set a mark, which tells the
    // renderer to prefer them to its own values.
    if (accept_token("$On:")) {
        read_bool_token(&gpo->is_on);
    }
    if (accept_token("$Displacement time:")) {
        read_int_token(&gpo->display_time);
        gpo->display_time_override = true;
    }
    if (accept_token("$On time:")) {
        read_int_token(&gpo->on_time);
        gpo->on_time_override = true;
    }
    if (accept_token("$Off time:")) {
        read_int_token(&gpo->off_time);
        gpo->off_time_override = true;
    }
    if (accept_token("$Texture:")) {
        glow_load_texture(gpo);
    }
    if (accept_token("$Type:")) {
        read_int_token(&gpo->type);
        gpo->type_override = true;
    }
    if (accept_token("$Pulse type:")) {
        char word[NAME_LENGTH] = {};
        stuff_string(word, F_NAME, NAME_LENGTH);
        static const struct {
            const char* name;
            ubyte type;
        } shapes[] = {{"sine", GLOW_PULSE_SINE}, {"cosine", GLOW_PULSE_COSINE}, {"triangle", GLOW_PULSE_TRIANGLE},
            {"shiftedtriangle", GLOW_PULSE_SHIFTED_TRIANGLE}};
        // A word that matches none of the names leaves the pulse type as it was, without a
        // warning.
        for (const auto& shape : shapes) {
            if (stricmp_ascii(word, shape.name) == 0) {
                gpo->pulse_type = shape.type;
            }
        }
    }
    if (accept_token("$Pulse period:")) {
        read_int_token(&gpo->pulse_period);
        gpo->pulse_period_override = true;
    }
    if (accept_token("$Pulse amplitude:")) {
        read_float_token(&gpo->pulse_amplitude);
    }
    if (accept_token("$Pulse bias:")) {
        read_float_token(&gpo->pulse_bias);
    }
    if (accept_token("$Pulse exponent:")) {
        read_float_token(&gpo->pulse_exponent);
    }

    // The light settings below belong to "+light", so an entry without it is complete here and is
    // kept.
    if (!accept_token("+light")) {
        return true;
    }
    gpo->is_lightsource = true;
    if (accept_token("$Light radius multiplier:")) {
        read_float_token(&gpo->light_radius_multiplier);
    }
    require_token("$Light color:");
    glow_read_rgb(gpo->light_color);
    if (accept_token("$Light mix color:")) {
        glow_read_rgb(gpo->light_mix_color);
    }
    bool keep = true;
    if (accept_token("+lightcone")) {
        gpo->is_cone_light = true;
        if (accept_token("$Cone angle:")) {
            float degrees = 0.0f;
            read_float_token(&degrees);
            // The inner cone is half the angle below 20 degrees and 20 degrees narrower from there
            // on: 10 gives 5 and 60 gives 40. Cosines are stored, so the inner value is the larger
            // one, about 0.77 against 0.5 for 60 degrees.
            const float inner = degrees - (degrees < 20.0f ? degrees / 2.0f : 20.0f);
            gpo->cone_angle = std::cos(degrees * PI / 180.0f);
            gpo->cone_inner_angle = std::cos(inner * PI / 180.0f);
            gpo->cone_inner_angle_set = true;
        }
        require_token("$Cone direction:");
        if (!glow_read_unit_vector(&gpo->cone_direction)) {
            report_warning(LOCATION,
                "Null vector specified in cone direction for glowpoint override %s. Discarding "
                "preset.",
                gpo->name);
            // Reading goes on after a bad vector, so the rest of the entry is consumed and the
            // next one can start cleanly.
            keep = false;
        }
        if (accept_token("+dualcone")) {
            gpo->is_dual_cone = true;
        }
    }
    if (accept_token("+rotating")) {
        gpo->is_rotating = true;
        require_token("$Rotation axis:");
        if (!glow_read_unit_vector(&gpo->rotation_axis)) {
            report_warning(LOCATION,
                "Null vector specified in rotation axis for glowpoint override %s. Discarding "
                "preset.",
                gpo->name);
            keep = false;
        }
        require_token("$Rotation speed:");
        read_float_token(&gpo->rotation_speed);
    }
    return keep;
}

void glow_merge_entry(glow_point_preset&& gpo, bool nocreate)
{
    // A known name with +nocreate replaces the old preset as a whole; settings are not combined. A
    // known name without it keeps the old preset and warns. An unknown name with +nocreate is
    // dropped silently.
    auto existing = glow_point_preset_find(gpo.name);
    if (existing != glow_point_presets.end()) {
        if (nocreate) {
            // The erase comes first because push_back could invalidate the iterator. The
            // replacement goes to the end, so A, B, C with a new B becomes A, C, B and the indices
            // of later presets move down.
            glow_point_presets.erase(existing);
            glow_point_presets.push_back(std::move(gpo));
        } else {
            report_warning(LOCATION,
                "+nocreate not specified for glowpoint override that already exists. Discarding duplicate entry: %s",
                gpo.name);
        }
    } else if (!nocreate) {
        glow_point_presets.push_back(std::move(gpo));
    }
}

} // namespace

void parse_glow_point_table(const char* filename)
{
    if (filename == nullptr || !cfile_exists(filename, CF_TYPE_TABLES)) {
        return;
    }
    try {
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();
        if (!accept_token("#Glowpoint overrides")) {
            return;
        }
        // The loop only looks at the next token. glow_parse_entry reads "$Name:" itself, and
        // "#End" is read after the loop.
        while (require_either_token("$Name:", "#End") == 0) {
            // A fresh preset for each entry keeps settings from leaking into the next one.
            glow_point_preset gpo;
            bool nocreate = false;
            if (glow_parse_entry(&gpo, &nocreate)) {
                glow_merge_entry(std::move(gpo), nocreate);
            }
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        // An error ends this file only. Presets merged before it stay in the table.
        log_printf("Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
    }
}

void glow_point_presets_init()
{
    // Clearing first allows a second call without duplicates. The main table must be read before
    // the modular ones, whose +nocreate entries need something to replace.
    glow_point_presets.clear();
    parse_glow_point_table("glowpoints.tbl");
    parse_modular_table("*-gpo.tbm", parse_glow_point_table);
}

// Names are compared with case, and the first match wins. Callers must compare the result with
// end(), and it does not outlive a change to the vector.
std::vector<glow_point_preset>::iterator glow_point_preset_find(const char* name)
{
    for (auto it = glow_point_presets.begin(); it != glow_point_presets.end(); ++it) {
        if (std::strcmp(it->name, name) == 0) {
            return it;
        }
    }
    return glow_point_presets.end();
}
