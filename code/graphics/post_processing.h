// The post-processing effects the back end reads from its table: their names,
// current intensities and the light-shaft parameters; the ship effects of the
// same table; and what the light-shaft pass asks of the mission and the
// background. The back end creates the manager at start-up; the front end and
// the scripts only read it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct post_effect {
    std::string name;
    int uniform_type = 0;
    std::string define_name;
    float intensity = 0.0f;
    float default_intensity = 0.0f;
    float div = 1.0f;
    float add = 0.0f;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    bool always_on = false;
};

struct lightshaft_parameters {
    bool on = false;
    float density = 0.5f;
    float weight = 0.02f;
    float falloff = 1.0f;
    float intensity = 0.5f;
    float cps_intensity = 0.5f;
    int sample_num = 50;
};

struct post_processing_manager {
    std::vector<post_effect> effects; // table order; an effect's index is its shader flag bit
    lightshaft_parameters lightshafts;
};

// Null while post-processing is not set up.
extern std::unique_ptr<post_processing_manager> Post_processing_manager;

// Post-processing tables hold at most this many effects (one shader flag bit each).
constexpr int MAX_POST_EFFECTS = 32;

struct ship_effect {
    std::string name; // at most 32 characters
    bool disables_rendering = false;
    bool invert_timer = false;
    int shader_effect = 0;
};

// Filled by every read of the post-processing table; the first entry is the
// built-in "MV1 Ship select".
extern std::vector<ship_effect> Ship_effects;

// What the light-shaft pass asks of the mission and its background. Unset
// members answer "no subspace effect" and "no suns".
struct post_lightshaft_hooks {
    // The mission's subspace effect is on: no light shafts.
    std::function<bool()> subspace_effect_on;
    // Number of suns in the mission background (sun instance i goes with
    // directional light i).
    std::function<int()> sun_instance_count;
    // Sun instance i has a sun definition and that definition has glare.
    std::function<bool(int instance)> sun_has_glare;
};
void post_set_lightshaft_hooks(post_lightshaft_hooks hooks);
const post_lightshaft_hooks& post_lightshaft_hooks_get();

// How much of the sun is visible, 0 (hidden) to 1 (fully visible); scales the
// light shafts. Nothing measures the occlusion yet, so it stays fully visible.
extern float Sun_visibility_factor;
