// The renderer's lights: the frame's scene lights converted into the records
// the renderer works with, sorted, and the first eight directional ones written
// into the uniform light array that every model draw copies into its block.
// Main thread only.
#pragma once

#include "math/vecmat.h"

#include <cstddef>
#include <vector>

namespace graphics {

constexpr std::size_t MAX_UNIFORM_LIGHTS = 8;

// One light of the model shader's "lights" array (std140, 64 bytes).
struct model_light {
    vec4 position;
    vec3d diffuse_color;
    int light_type;
    vec3d spec_color;
    float attenuation;
    vec3d direction;
    float pad;
};
static_assert(sizeof(model_light) == 64, "std140 layout of model_light");

} // namespace graphics

// Light kinds (scene_light::type, renderer_light::type).
constexpr int LT_DIRECTIONAL = 0;
constexpr int LT_POINT = 1;
constexpr int LT_TUBE = 2;
constexpr int LT_CONE = 3;

// One light of the frame (lighting/lighting.h keeps the frame's list).
struct scene_light {
    int type = LT_DIRECTIONAL;
    vec3d vec = {};        // directional: unit vector towards the light; point, cone: position; tube: first end
    vec3d vec2 = {};       // tube: second end; cone: direction
    vec3d local_vec = {};  // vec in eye space
    vec3d local_vec2 = {}; // vec2 in eye space (tubes)
    float intensity = 0.0f;
    float rada = 0.0f, rada_squared = 0.0f; // inner radius
    float radb = 0.0f, radb_squared = 0.0f; // outer radius
    float r = 0.0f, g = 0.0f, b = 0.0f;
    float spec_r = 0.0f, spec_g = 0.0f, spec_b = 0.0f;
    int ignore_objnum = -1;   // this object is never lit by the light
    int affected_objnum = -1; // only this object is lit (-1: any)
    float cone_angle = 0.0f, cone_inner_angle = 0.0f;
    bool dual_cone = false;
    int signature = 0; // running number within the frame
};

struct renderer_light {
    float Ambient[4];
    float Diffuse[4];
    float Specular[4];
    float Position[4]; // w is 0 for directional lights
    float SpotDir[3];
    float SpotCutOff; // degrees
    float ConstantAtten;
    float LinearAtten;
    float QuadraticAtten;
    int type;
};

extern std::vector<renderer_light> Renderer_lights;
// Lights added since the last reset; counted even where the vector was
// emptied by gr_clear_renderer_lights.
extern int Num_renderer_lights;
extern float Ambient_color[4];
extern float Ambient_boost;
extern graphics::model_light Uniform_lights[graphics::MAX_UNIFORM_LIGHTS];

// Set by the deferred lighting pass between its begin and end: lights other
// than directional ones then reach the scene through that pass, not through
// forward shading.
extern bool Deferred_lighting_pass_active;

// Fills out from the scene light; an unknown light type is a fatal error.
void MVLight2GLLight(const scene_light* light, renderer_light* out);

void gr_add_renderer_light(const scene_light* light);
// Empties the list and the count.
void gr_reset_renderer_lights();
// Empties the list only.
void gr_clear_renderer_lights();

void gr_set_ambient_light(int red, int green, int blue);
// Ambient boost from the "-ambient_factor" switch and room for 1024 lights.
void gr_init_lighting();
// Sets the boost and returns 2 x ambient factor - 255.
int gr_update_ambient_boost();

// Writes the renderer's lights into the uniform light array (nothing when set
// is false): directional lights first, free slots blanked.
void gr_set_scene_lights(bool set);
void gr_set_uniform_light(int light_num, const renderer_light* light);
// Copies the whole uniform light array (sizeof(Uniform_lights) bytes).
void gr_get_uniform_lights(void* dest);
// Directional lights first, then tubes, then the rest; larger lights first,
// brighter first among equals.
void gr_sort_renderer_lights();

// Two directional lights along the axis from the current 3D instance to the
// eye: mode 1 ambient only, mode 0 diffuse only.
void gr_add_view_axis_lights(int mode);
