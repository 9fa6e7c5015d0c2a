/*
 * Turns scene lights into renderer_light records and, from those, fills the fixed array of
 * eye-space lights that a draw copies out. Records go into Renderer_lights while
 * Num_renderer_lights counts along; gr_set_scene_lights then sorts the list, unless the deferred
 * pass is active, and writes the directional lights into Uniform_lights. A frame therefore runs
 * reset, add, set, then gr_get_uniform_lights. gr_view_matrix must be current before the set step,
 * because the slots hold transformed values. Ambient colour and boost are kept separately and
 * never pass through the list.
 */
#include "graphics/light/light.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "render/3d.h"

#include <algorithm>
#include <cstring>

std::vector<renderer_light> Renderer_lights;
int Num_renderer_lights = 0;
float Ambient_color[4] = {0.47f, 0.47f, 0.47f, 1.0f};
float Ambient_boost = 0.0f;
graphics::model_light Uniform_lights[graphics::MAX_UNIFORM_LIGHTS] = {};
bool Deferred_lighting_pass_active = false;

namespace {

// Room the renderer keeps for the lights of a frame.
constexpr std::size_t RENDERER_LIGHT_RESERVE = 1024;

// Centres the switch's 0 to 255 scale around zero: 0 gives -255, 128 gives 1 and 255 gives 255.
// The factor is not clamped here.
int gr_ambient_boost_raw()
{
    return 2 * Cmdline_ambient_factor - 255;
}

float gr_ambient_boost_value()
{
    return static_cast<float>(gr_ambient_boost_raw()) / 255.0f;
}

int gr_light_sort_group(int type)
{
    switch (type) {
    case LT_DIRECTIONAL:
        return 0;
    case LT_TUBE:
        return 1;
    default:
        return 2;
    }
}

// The order within a group rests on LinearAtten being 1.25 / radius: a point light of radius 100
// has 0.0125 and sorts before one of radius 50 with 0.025. Directional lights all have 0 there, so
// only their summed diffuse colour separates them, brightest first.
bool gr_light_sorts_before(const renderer_light& a, const renderer_light& b)
{
    const int group_a = gr_light_sort_group(a.type);
    const int group_b = gr_light_sort_group(b.type);
    if (group_a != group_b) {
        return group_a < group_b;
    }
    if (a.LinearAtten != b.LinearAtten) {
        return a.LinearAtten < b.LinearAtten;
    }
    return a.Diffuse[0] + a.Diffuse[1] + a.Diffuse[2] > b.Diffuse[0] + b.Diffuse[1] + b.Diffuse[2];
}

// List and count must grow together, so new lights go through here and not straight into the
// vector.
void gr_append_renderer_light(const renderer_light& light)
{
    Renderer_lights.push_back(light);
    ++Num_renderer_lights;
}

} // namespace

// Gives every field of out a default first, so out may arrive uninitialised and each case changes
// only what its kind needs. Intensity is folded into the diffuse and specular colours here and is
// not kept separately.
void MVLight2GLLight(const scene_light* light, renderer_light* out)
{
    const float intensity = light->intensity;

    out->Ambient[0] = out->Ambient[1] = out->Ambient[2] = 0.0f;
    out->Ambient[3] = 1.0f;
    out->Diffuse[0] = light->r * intensity;
    out->Diffuse[1] = light->g * intensity;
    out->Diffuse[2] = light->b * intensity;
    out->Diffuse[3] = 1.0f;
    out->Specular[0] = light->spec_r * intensity;
    out->Specular[1] = light->spec_g * intensity;
    out->Specular[2] = light->spec_b * intensity;
    out->Specular[3] = 1.0f;
    out->Position[0] = light->vec.x;
    out->Position[1] = light->vec.y;
    out->Position[2] = light->vec.z;
    out->Position[3] = 1.0f;
    out->SpotDir[0] = 0.0f;
    out->SpotDir[1] = 0.0f;
    out->SpotDir[2] = -1.0f;
    out->SpotCutOff = 180.0f;
    out->ConstantAtten = 1.0f;
    out->LinearAtten = 0.0f;
    out->QuadraticAtten = 0.0f;
    out->type = light->type;

    auto scale_specular = [out](float factor) {
        out->Specular[0] *= factor;
        out->Specular[1] *= factor;
        out->Specular[2] *= factor;
    };

    switch (light->type) {
    case LT_DIRECTIONAL:
        // With w at 0 the vector is a pure direction: the view matrix rotates it, but its
        // translation has no effect.
        out->Position[0] = -light->vec.x;
        out->Position[1] = -light->vec.y;
        out->Position[2] = -light->vec.z;
        out->Position[3] = 0.0f;
        scale_specular(Cmdline_spec_static);
        break;
    case LT_POINT:
        // The larger radius sets the falloff: radii 20 and 50 give 1.25 / 50 = 0.025.
        out->LinearAtten = 1.25f / std::max(light->rada, light->radb);
        scale_specular(Cmdline_spec_point);
        break;
    case LT_TUBE:
        out->LinearAtten = 1.25f / std::max(light->rada, light->radb);
        out->QuadraticAtten = 1.25f / std::max(light->rada_squared, light->radb_squared);
        scale_specular(Cmdline_spec_tube);
        // A tube is anchored at its second end. SpotDir runs from the first end to the second and
        // is not normalised, so it also carries the length, and Position - SpotDir gives the first
        // end back.
        out->Position[0] = light->vec2.x;
        out->Position[1] = light->vec2.y;
        out->Position[2] = light->vec2.z;
        out->Position[3] = 1.0f;
        out->SpotDir[0] = light->vec2.x - light->vec.x;
        out->SpotDir[1] = light->vec2.y - light->vec.y;
        out->SpotDir[2] = light->vec2.z - light->vec.z;
        out->SpotCutOff = 90.0f;
        break;
    case LT_CONE:
        break;
    default:
        report_error(LOCATION, "Unknown light type in MVLight2GLLight. Expected was 0, 1, 2 or 3, we got %i",
            light->type);
        break;
    }
}

void gr_add_renderer_light(const scene_light* light)
{
    renderer_light converted;
    MVLight2GLLight(light, &converted);
    gr_append_renderer_light(converted);
}

void gr_reset_renderer_lights()
{
    Renderer_lights.clear();
    Num_renderer_lights = 0;
}

void gr_clear_renderer_lights()
{
    Renderer_lights.clear();
}

void gr_set_ambient_light(int red, int green, int blue)
{
    Ambient_color[0] = static_cast<float>(red) / 255.0f;
    Ambient_color[1] = static_cast<float>(green) / 255.0f;
    Ambient_color[2] = static_cast<float>(blue) / 255.0f;
    Ambient_color[3] = 1.0f;
    // The boost is derived from the switch again, not from the colour passed in.
    Ambient_boost = gr_ambient_boost_value();
}

void gr_init_lighting()
{
    Ambient_boost = gr_ambient_boost_value();
    // Clearing a vector keeps its capacity, so frames of up to 1024 lights add theirs without
    // reallocating.
    Renderer_lights.reserve(RENDERER_LIGHT_RESERVE);
}

int gr_update_ambient_boost()
{
    Ambient_boost = gr_ambient_boost_value();
    return gr_ambient_boost_raw();
}

void gr_sort_renderer_lights()
{
    std::stable_sort(Renderer_lights.begin(), Renderer_lights.end(), gr_light_sorts_before);
}

void gr_set_scene_lights(bool set)
{
    if (!set) {
        return;
    }
    // Sorting brings the directional lights to the front, where they get the low slots. When there
    // are more than eight, the brightest eight are the ones kept.
    if (!Deferred_lighting_pass_active) {
        gr_sort_renderer_lights();
    }

    constexpr int max_lights = static_cast<int>(graphics::MAX_UNIFORM_LIGHTS);
    // The count may run ahead of the list after gr_clear_renderer_lights;
    // only lights that exist are read.
    const int listed = std::min(Num_renderer_lights, static_cast<int>(Renderer_lights.size()));
    // The list index doubles as the slot number. Three directional lights alone fill slots 0 to 2,
    // and the loop below blanks 3 to 7.
    for (int i = 0; i < listed && i < max_lights; ++i) {
        if (Renderer_lights[static_cast<std::size_t>(i)].type == LT_DIRECTIONAL) {
            gr_set_uniform_light(i, &Renderer_lights[static_cast<std::size_t>(i)]);
        }
    }

    // A blank is a black directional light, since LT_DIRECTIONAL is 0. The x of 1 keeps its
    // direction from being a zero vector.
    renderer_light blank = {};
    blank.Position[0] = 1.0f;
    for (int i = std::clamp(Num_renderer_lights, 0, max_lights); i < max_lights; ++i) {
        gr_set_uniform_light(i, &blank);
    }
}

void gr_set_uniform_light(int light_num, const renderer_light* light)
{
    Assertion(light_num < (int)graphics::MAX_UNIFORM_LIGHTS, "light_num < (int)graphics::MAX_UNIFORM_LIGHTS");
    // Also turns away negative numbers, which the Assertion does not test, before the array is
    // indexed.
    if (light_num < 0 || light_num >= static_cast<int>(graphics::MAX_UNIFORM_LIGHTS)) {
        return;
    }
    graphics::model_light& slot = Uniform_lights[light_num];

    const vec4 position = {{{light->Position[0], light->Position[1], light->Position[2], light->Position[3]}}};
    // The slot stores the eye-space result, so a later change of gr_view_matrix does not reach it
    // until the light is written again.
    vm_vec4_transform(&slot.position, &position, &gr_view_matrix);

    slot.diffuse_color.x = light->Diffuse[0];
    slot.diffuse_color.y = light->Diffuse[1];
    slot.diffuse_color.z = light->Diffuse[2];
    slot.light_type = light->type;
    slot.spec_color.x = light->Specular[0];
    slot.spec_color.y = light->Specular[1];
    slot.spec_color.z = light->Specular[2];
    slot.attenuation = light->LinearAtten;

    const vec3d direction = {{{light->SpotDir[0], light->SpotDir[1], light->SpotDir[2]}}};
    vm_vec_transform_direction(&slot.direction, &direction, &gr_view_matrix);
}

void gr_get_uniform_lights(void* dest)
{
    // dest needs room for 8 x 64 = 512 bytes.
    std::memcpy(dest, Uniform_lights, sizeof(Uniform_lights));
}

// Both lights take their strength from gr_screen.bitmap_alpha at the time of the call. Any mode
// other than 1 gives diffuse light.
void gr_add_view_axis_lights(int mode)
{
    vec3d dir;
    vm_vec_sub(&dir, &Eye_position, &Object_origin);
    vm_vec_normalize(&dir);

    const float level = gr_screen.bitmap_alpha;

    renderer_light light = {};
    if (mode == 1) {
        light.Ambient[0] = light.Ambient[1] = light.Ambient[2] = level;
    } else {
        light.Diffuse[0] = light.Diffuse[1] = light.Diffuse[2] = level;
    }
    light.SpotDir[2] = -1.0f;
    light.SpotCutOff = 180.0f;
    light.type = LT_DIRECTIONAL;

    light.Position[0] = -dir.x;
    light.Position[1] = -dir.y;
    light.Position[2] = -dir.z;
    light.Position[3] = 0.0f;
    gr_append_renderer_light(light);

    // The same record is appended again with its direction reversed; colour, type and the w of 0
    // carry over from the first.
    light.Position[0] = dir.x;
    light.Position[1] = dir.y;
    light.Position[2] = dir.z;
    gr_append_renderer_light(light);
}
