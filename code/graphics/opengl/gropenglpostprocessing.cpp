/*
 * Reads the post-processing table into Post_processing_manager, turns its effects into shader
 * variants, and starts up and shuts down the whole post-processing state. An effect's position in
 * the table becomes its bit in the shader flags, and the same bit selects its #define when a
 * variant's header is built. Start-up has a fixed order: the table first, then the shaders whose
 * headers draw on it, then the framebuffers, and Post_initialized is set last. Setting an effect
 * by name changes its intensity and picks a new variant, which the frame's final pass then uses. A
 * failure in any of these steps turns post-processing off and leaves Post_initialized false, which
 * makes the effect setters return early.
 */
#include "graphics/opengl/gropenglpostprocessing.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "def_files/def_files.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "graphics/post_processing.h"
#include "parse/parselo.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

bool Post_initialized = false;
// Handle of the variant chosen by gr_opengl_post_set_effect; -1 means none, and the final pass
// falls back to the always-on effects.
int Post_active_shader_index = -1;
// True between the begin and end of a post-processed frame; guards against opening a frame twice.
bool Post_in_frame = false;
// The mode whose header the existing AA shaders were built with. It can lag behind Gr_aa_mode
// until opengl_post_recompile_aa_shaders runs, which needs it to find the shaders to drop.
AntiAliasMode Post_aa_compiled_mode = AntiAliasMode::None;

namespace {

constexpr const char* POST_TABLE_NAME = "post_processing.tbl";
constexpr int SHIP_EFFECT_NAME_LENGTH = 32;

struct post_uniform_name {
    const char* text;
    int type;
};

// Maps a table's uniform name to the number that post_effects_values switches on; the two must
// stay in step.
const post_uniform_name Post_uniform_names[] = {
    {"noise_amount", 1},
    {"saturation", 2},
    {"brightness", 3},
    {"contrast", 4},
    {"film_grain", 5},
    {"tv_stripes", 6},
    {"cutoff", 7},
    {"tint", 8},
    {"dither", 9},
};

int post_uniform_type(const std::string& text)
{
    for (const post_uniform_name& entry : Post_uniform_names) {
        // The comparison ignores case, so "Tint" and "tint" both give 8.
        if (strcasecmp(entry.text, text.c_str()) == 0) {
            return entry.type;
        }
    }
    report_parse_problem(0, "Unknown uniform name '%s'!", text.c_str());
    // Type 0 matches no uniform: such an effect keeps its #define and flag bit, but no value is
    // passed for it.
    return 0;
}

void post_read_effects(post_processing_manager& manager)
{
    bool warned = false;
    // Result 0 means another $Name: comes next. The token is only looked at here, as require_token
    // reads it again below. The fields must then follow in exactly this order.
    while (required_string_one_of(3, "$Name:", "#Ship Effects", "#End") == 0) {
        post_effect effect;
        require_token("$Name:");
        stuff_string(effect.name, F_NAME);

        require_token("$Uniform:");
        std::string uniform;
        stuff_string(uniform, F_NAME);
        effect.uniform_type = post_uniform_type(uniform);

        require_token("$Define:");
        stuff_string(effect.define_name, F_NAME);

        require_token("$AlwaysOn:");
        read_bool_token(&effect.always_on);

        require_token("$Default:");
        read_float_token(&effect.default_intensity);
        // An exact copy of the default, which lets gr_opengl_post_set_effect compare the two
        // floats directly to see whether an effect was changed.
        effect.intensity = effect.default_intensity;

        require_token("$Div:");
        read_float_token(&effect.div);

        require_token("$Add:");
        read_float_token(&effect.add);

        // The colour is optional; without it the effect keeps the rgb it was constructed with.
        if (accept_token("$RGB:")) {
            read_float_array(effect.rgb, 3);
        }

        // An effect's index is its bit in the shader flags.
        if (manager.effects.size() < static_cast<size_t>(MAX_POST_EFFECTS)) {
            manager.effects.push_back(effect);
        } else if (!warned) {
            log_printf("WARNING: post_processing.tbl can only have a max of 32 effects! Ignoring extra...\n");
            warned = true;
        }
    }
}

void post_read_ship_effects()
{
    while (required_string_one_of(3, "$Name:", "#Light Shafts", "#End") == 0) {
        ship_effect effect;
        require_token("$Name:");
        // Holds 32 characters and the terminator; the size passed to stuff_string bounds the read.
        char name[SHIP_EFFECT_NAME_LENGTH + 1];
        stuff_string(name, F_NAME, sizeof(name));
        effect.name = name;

        require_token("$Shader Effect:");
        read_int_token(&effect.shader_effect);
        require_token("$Disables Rendering:");
        read_bool_token(&effect.disables_rendering);
        require_token("$Invert timer:");
        read_bool_token(&effect.invert_timer);
        Ship_effects.push_back(effect);
    }
}

void post_read_lightshafts(lightshaft_parameters& ls)
{
    require_token("$AlwaysOn:");
    read_bool_token(&ls.on);
    require_token("$Density:");
    read_float_token(&ls.density);
    require_token("$Falloff:");
    read_float_token(&ls.falloff);
    require_token("$Weight:");
    read_float_token(&ls.weight);
    require_token("$Intensity:");
    read_float_token(&ls.intensity);
    require_token("$Sample Number:");
    read_int_token(&ls.sample_num);

    // The cockpit share: what a pixel with every sample open collects.
    float sum = 1.0f;
    float power = 1.0f;
    // Adds up the falling weights 1 + f + f^2 and so on, one term per sample. With a falloff of
    // 0.5 and 3 samples the sum is 1.75, so intensity 0.5 and weight 0.02 give 0.0175. With 1
    // sample or fewer the sum stays 1.
    for (int i = 1; i < ls.sample_num; ++i) {
        power *= ls.falloff;
        sum += power;
    }
    ls.cps_intensity = ls.intensity * ls.weight * sum;
}

// Bits of the effects that are always on.
unsigned int post_always_on_flags()
{
    unsigned int flags = 0;
    if (!Post_processing_manager) {
        return flags;
    }
    const auto& effects = Post_processing_manager->effects;
    for (size_t i = 0; i < effects.size(); ++i) {
        if (effects[i].always_on) {
            flags |= 1u << i;
        }
    }
    return flags;
}

// Depends on the global Gr_aa_mode, not on an argument, so the mode has to be set before an FXAA
// shader is built. Values 0 to 3 are handled here and 4 to 7 by opengl_post_smaa_header.
void opengl_post_fxaa_header(std::string& header)
{
    header += "#define FXAA_GLSL_120 0\n";
    header += "#define FXAA_GLSL_130 1\n";
    // Gathering texels needs textureGather, which is core from GLSL 4.00.
    if (GLSL_version >= 400) {
        header += "#define FXAA_GATHER4_ALPHA 1\n";
    }

    const char* preset = nullptr;
    const char* threshold = nullptr;
    const char* threshold_min = nullptr;
    // A higher mode takes a higher preset and smaller thresholds, so weaker edges are smoothed
    // too: mode 0 needs a contrast of 1/6, mode 3 just 1/15.
    switch (static_cast<int>(Gr_aa_mode)) {
    case 0:
        preset = "#define FXAA_QUALITY_PRESET 10\n";
        threshold = "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/6.0)\n";
        threshold_min = "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/12.0)\n";
        break;
    case 1:
        preset = "#define FXAA_QUALITY_PRESET 12\n";
        threshold = "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/8.0)\n";
        threshold_min = "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/16.0)\n";
        break;
    case 2:
        preset = "#define FXAA_QUALITY_PRESET 26\n";
        threshold = "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/12.0)\n";
        threshold_min = "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/24.0)\n";
        break;
    case 3:
        preset = "#define FXAA_QUALITY_PRESET 39\n";
        threshold = "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/15.0)\n";
        threshold_min = "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/32.0)\n";
        break;
    default:
        report_error(LOCATION, "Unhandled FXAA mode!");
        // Leaves before the null preset strings would be appended.
        return;
    }
    header += preset;
    header += threshold;
    header += threshold_min;
    header += "#define FXAA_QUALITY_SUBPIX 0.33\n";
}

void opengl_post_smaa_header(std::string& header)
{
    header += GLSL_version < 400 ? "#define SMAA_GLSL_3\n" : "#define SMAA_GLSL_4\n";
    switch (static_cast<int>(Gr_aa_mode)) {
    case 4:
        header += "#define SMAA_PRESET_LOW\n";
        break;
    case 5:
        header += "#define SMAA_PRESET_MEDIUM\n";
        break;
    case 6:
        header += "#define SMAA_PRESET_HIGH\n";
        break;
    case 7:
        header += "#define SMAA_PRESET_ULTRA\n";
        break;
    default:
        report_error(LOCATION, "Unhandled SMAA mode!");
        break;
    }
}

} // namespace

// ---- Table ----

bool parse_post_processing_table(post_processing_manager& manager)
{
    try {
        // A table file takes precedence; the built-in default is loaded only when there is none.
        if (cfile_exists(POST_TABLE_NAME, CF_TYPE_TABLES)) {
            read_text_file(POST_TABLE_NAME, CF_TYPE_TABLES);
        } else {
            load_default_file_text(builtin_file_lookup(POST_TABLE_NAME));
        }
        reset_parse_position();

        accept_token("#Effects");
        post_read_effects(manager);

        ship_effect select;
        select.name = "MV1 Ship select";
        // Added ahead of the table's own ship effects, so it comes before them in Ship_effects.
        Ship_effects.push_back(select);

        if (accept_token("#Ship Effects")) {
            post_read_ship_effects();
        }

        if (accept_token("#Light Shafts")) {
            post_read_lightshafts(manager.lightshafts);
        }

        // The sections are read in a fixed order, so one that is out of place ends up here as a
        // parse error.
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("Unable to parse '%s'!  Error message = %s.\n", POST_TABLE_NAME, e.what());
        // The manager may be partly filled by now, as effects read before the error stay in it.
        return false;
    }
    return true;
}

// ---- Effects ----

void gr_opengl_post_set_effect(const char* name, int value, const vec3d* rgb)
{
    if (!Post_initialized || name == nullptr || !Post_processing_manager) {
        return;
    }

    // Light shafts are not in the effects list, so they are handled apart: 0 switches them off,
    // and 50 gives an intensity of 0.5. The post shader variant stays as it is.
    if (strcasecmp(name, "lightshafts") == 0) {
        lightshaft_parameters& ls = Post_processing_manager->lightshafts;
        ls.on = value != 0;
        ls.intensity = static_cast<float>(value) / 100.0f;
        return;
    }

    auto& effects = Post_processing_manager->effects;
    for (post_effect& effect : effects) {
        if (strcasecmp(effect.name.c_str(), name) != 0) {
            continue;
        }
        // Scales the caller's integer with the table's numbers: value 25 with a div of 50 and an
        // add of 1 gives 1.5.
        effect.intensity = static_cast<float>(value) / effect.div + effect.add;
        // An all-zero colour counts as not given and keeps the present one.
        if (rgb != nullptr && (rgb->x != 0.0f || rgb->y != 0.0f || rgb->z != 0.0f)) {
            effect.rgb[0] = rgb->x;
            effect.rgb[1] = rgb->y;
            effect.rgb[2] = rgb->z;
        }
        break;
    }

    unsigned int flags = 0;
    for (size_t i = 0; i < effects.size(); ++i) {
        // An effect is compiled in only while it is always on or differs from its default, so
        // setting one back to its default removes it from the variant.
        if (effects[i].always_on || effects[i].intensity != effects[i].default_intensity) {
            flags |= 1u << i;
        }
    }
    // Runs even when no effect had that name; the flags then come out of the unchanged
    // intensities.
    Post_active_shader_index = gr_opengl_find_or_create_shader(SDR_TYPE_POST_PROCESSING, flags);
}

void gr_opengl_post_set_defaults()
{
    if (!Post_initialized || !Post_processing_manager) {
        return;
    }
    for (post_effect& effect : Post_processing_manager->effects) {
        effect.intensity = effect.default_intensity;
    }
    // Drops the chosen variant as well, so the next frame uses the always-on one. Colours set
    // earlier are kept.
    Post_active_shader_index = -1;
}

// ---- Start-up and shut-down ----

bool opengl_post_init_shaders()
{
    // Recorded before building, since the AA headers below are made from this same mode.
    Post_aa_compiled_mode = Gr_aa_mode;

    // The one variant that start-up cannot do without: its failure makes the caller disable
    // post-processing.
    if (gr_opengl_find_or_create_shader(SDR_TYPE_POST_PROCESSING, post_always_on_flags()) < 0) {
        return false;
    }

    const std::pair<shader_type, unsigned int> bloom[] = {
        {SDR_TYPE_BLOOM_BRIGHTPASS, 0},
        {SDR_TYPE_GAUSSIAN_BLUR, SDR_FLAG_BLUR_HORIZONTAL},
        {SDR_TYPE_GAUSSIAN_BLUR, SDR_FLAG_BLUR_VERTICAL},
        {SDR_TYPE_BLOOM_COMPOSITING, 0},
    };
    for (const auto& variant : bloom) {
        if (gr_opengl_find_or_create_shader(variant.first, variant.second) < 0) {
            // A missing bloom shader costs only the bloom strength, not the rest of
            // post-processing.
            Gr_bloom_intensity = 0;
            break;
        }
    }

    // Failures of the AA variants leave the pass to build them on demand.
    if (gr_is_fxaa_mode(Gr_aa_mode)) {
        gr_opengl_find_or_create_shader(SDR_TYPE_FXAA, 0);
        gr_opengl_find_or_create_shader(SDR_TYPE_FXAA_PREPASS, 0);
    } else if (gr_is_smaa_mode(Gr_aa_mode)) {
        gr_opengl_find_or_create_shader(SDR_TYPE_SMAA_EDGE_DETECTION, 0);
        gr_opengl_find_or_create_shader(SDR_TYPE_SMAA_BLENDING_WEIGHT, 0);
        gr_opengl_find_or_create_shader(SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING, 0);
    }
    return true;
}

void opengl_post_process_init()
{
    Post_processing_manager = std::make_unique<post_processing_manager>();
    Post_initialized = false;

    // Comes before the checks on the settings, so Ship_effects is filled even when post-processing
    // is disabled.
    if (!parse_post_processing_table(*Post_processing_manager)) {
        log_printf("  Unable to read post-processing table! Disabling post-processing...\n\n");
        Gr_post_processing_enabled = false;
        return;
    }

    // Without scene textures the setting itself is left alone; just the initialisation is skipped.
    if (!Gr_post_processing_enabled || !scene_textures_ready) {
        return;
    }

    if (Cmdline_no_fbo) {
        Gr_post_processing_enabled = false;
        return;
    }

    if (!opengl_post_init_shaders()) {
        log_printf("  Unable to initialize post-processing shaders! Disabling post-processing...\n\n");
        Gr_post_processing_enabled = false;
        return;
    }

    if (!opengl_post_init_framebuffer()) {
        log_printf("  Unable to initialize post-processing framebuffer! Disabling post-processing...\n\n");
        Gr_post_processing_enabled = false;
        return;
    }

    // Set only after each step has succeeded, because the frame functions and shutdown take it as
    // proof that the objects exist.
    Post_initialized = true;
}

void opengl_post_process_shutdown()
{
    if (!Post_initialized) {
        return;
    }

    if (Post_processing_manager) {
        Post_processing_manager->effects.clear();
        Post_processing_manager->lightshafts = lightshaft_parameters();
    }
    Post_processing_manager.reset();
    opengl_post_delete_framebuffers();

    Post_in_frame = false;
    // No variant chosen: a handle kept across a restart would name whatever
    // the new registry puts in that slot.
    Post_active_shader_index = -1;
    Post_initialized = false;
}

// ---- Shader variants ----

void opengl_post_shader_header(std::string& header, shader_type shader, unsigned int flags)
{
    switch (shader) {
    case SDR_TYPE_POST_PROCESSING:
        if (Post_processing_manager) {
            const auto& effects = Post_processing_manager->effects;
            for (size_t i = 0; i < effects.size() && i < static_cast<size_t>(MAX_POST_EFFECTS); ++i) {
                // Bit i adds the define of effect i, so flags of 5 add those of effects 0 and 2.
                // The effects must keep their order while variants exist, or the bits would mean
                // other effects.
                if (flags & (1u << i)) {
                    header += "#define " + effects[i].define_name + "\n";
                }
            }
        }
        break;
    case SDR_TYPE_FXAA:
        opengl_post_fxaa_header(header);
        break;
    case SDR_TYPE_LIGHTSHAFTS: {
        // The sample count is compiled into the shader. Without a manager, the default of a fresh
        // lightshaft_parameters is used.
        const int samples = Post_processing_manager ? Post_processing_manager->lightshafts.sample_num
                                                    : lightshaft_parameters().sample_num;
        char line[64];
        std::snprintf(line, sizeof(line), "#define SAMPLE_NUM %d\n", samples);
        header += line;
        break;
    }
    case SDR_TYPE_SMAA_EDGE_DETECTION:
    case SDR_TYPE_SMAA_BLENDING_WEIGHT:
    case SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING:
        opengl_post_smaa_header(header);
        break;
    default:
        break;
    }
}

// Lists only the kinds whose header depends on the AA mode; the list is empty for a mode that is
// neither FXAA nor SMAA.
std::vector<shader_type> opengl_post_aa_shader_kinds(AntiAliasMode mode)
{
    if (gr_is_fxaa_mode(mode)) {
        return {SDR_TYPE_FXAA};
    }
    if (gr_is_smaa_mode(mode)) {
        return {SDR_TYPE_SMAA_BLENDING_WEIGHT, SDR_TYPE_SMAA_EDGE_DETECTION, SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING};
    }
    return {};
}

void opengl_post_recompile_aa_shaders()
{
    log_printf("Recompiling AA shader(s)...\n");
    // The old variants carry the old mode's header: drop those that exist.
    // Building a missing one first would take the new mode's header, which an
    // old kind may not have. The FXAA prepass does not depend on the mode and
    // stays.
    for (shader_type kind : opengl_post_aa_shader_kinds(Post_aa_compiled_mode)) {
        const int handle = opengl_find_shader(kind, 0);
        if (handle >= 0) {
            opengl_delete_shader(handle);
        }
    }
    // Changing from mode 2 to mode 5 drops the FXAA shader and builds the three SMAA ones. From 4
    // to 7 the kinds are the same, and they get the new preset only because the old ones were
    // deleted first.
    for (shader_type kind : opengl_post_aa_shader_kinds(Gr_aa_mode)) {
        gr_opengl_find_or_create_shader(kind, 0);
    }
    Post_aa_compiled_mode = Gr_aa_mode;
}

void opengl_fill_post_operations()
{
    screen& s = gr_screen;
    // These can be installed before start-up has finished, since each function returns early while
    // Post_initialized is false.
    s.op_post_set_effect = gr_opengl_post_set_effect;
    s.op_post_set_defaults = gr_opengl_post_set_defaults;
    s.op_post_begin = gr_opengl_post_begin;
    s.op_post_end = opengl_post_process_end;
}
