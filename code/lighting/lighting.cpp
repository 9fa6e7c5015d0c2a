/*
 * Collects the lights of a frame as world-space records, turns them into eye space and uses them
 * in two ways. The light_add functions append to Active_lights, light_rotate_all then fills in
 * local vectors, and light_apply_rgb reads those to light one point on the CPU, so the rotation
 * has to come in between. draw_light_set keeps its own copies and works from the world vectors:
 * addLight first, then setLightFilter and bufferLights per object, then setLights with the range
 * that bufferLights returned. lights_clear_frame empties the shared lists and restarts the
 * signatures.
 */
#include "lighting/lighting.h"

#include "math/fvi.h"
#include "render/3d.h"

#include <algorithm>

std::vector<scene_light> Active_lights;
// Copied when a light is added, before any rotation. light_rotate_all leaves these copies alone,
// so an up-to-date local_vec has to come from Active_lights.
std::vector<scene_light> Directional_lights;
int Active_light_counter = 0;
int Lighting_off = 0;
int Dynamic_lighting = 1;
float Ambient_light_level = 0.15f;
// Scales directional light only; light_apply_rgb does not use it for point and tube lights.
float Reflective_light_level = 0.75f;

namespace {

// Object number -1 means no restriction: setLightFilter compares affected_objnum only when it is 0
// or more.
scene_light light_make(int type, float intensity, float r, float g, float b)
{
    scene_light light;
    light.type = type;
    light.intensity = intensity;
    light.r = r;
    light.g = g;
    light.b = b;
    light.spec_r = r;
    light.spec_g = g;
    light.spec_b = b;
    light.ignore_objnum = -1;
    light.affected_objnum = -1;
    light.signature = Active_light_counter++;
    return light;
}

void light_set_radii(scene_light& light, float r1, float r2)
{
    light.rada = r1;
    light.rada_squared = r1 * r1;
    light.radb = r2;
    light.radb_squared = r2 * r2;
}

// Squared distance from pos to the line through a and b; to a when they
// coincide.
float light_line_distance_squared(const vec3d& a, const vec3d& b, const vec3d& pos)
{
    if (vm_vec_equal(&a, &b)) {
        return vm_vec_dist_squared(&a, &pos);
    }
    vec3d nearest;
    float dist_squared;
    vm_closest_point_on_line(&a, &pos, &b, &nearest, &dist_squared);
    return dist_squared;
}

} // namespace

void lights_clear_frame()
{
    Active_lights.clear();
    Directional_lights.clear();
    // Signatures restart at 0 here, so they tell lights apart within one frame only.
    Active_light_counter = 0;
}

void light_add_directional(const vec3d* dir, bool specular, float intensity, float r, float g, float b,
    float spec_r, float spec_g, float spec_b)
{
    if (Lighting_off) {
        return;
    }
    scene_light light = light_make(LT_DIRECTIONAL, intensity, r, g, b);
    // Stored reversed: a dir of (0, -1, 0) becomes (0, 1, 0). light_get_directional_dir reverses
    // it again for its caller.
    vm_vec_copy_scale(&light.vec, dir, -1.0f);
    if (specular) {
        light.spec_r = spec_r;
        light.spec_g = spec_g;
        light.spec_b = spec_b;
    }
    Active_lights.push_back(light);
    Directional_lights.push_back(light);
}

void light_add_point(const vec3d* pos, float r1, float r2, float intensity, float r, float g, float b)
{
    // The radius checks come before the switches, so they apply even while lighting is off.
    Assertion(r1 > 0.0f,
        "Invalid radius r1 specified for light: %f. Radius must be > 0.0f. Examine stack trace to determine culprit.\n",
        r1);
    Assertion(r2 > 0.0f,
        "Invalid radius r2 specified for light: %f. Radius must be > 0.0f. Examine stack trace to determine culprit.\n",
        r2);
    if (Lighting_off || !Dynamic_lighting) {
        return;
    }
    scene_light light = light_make(LT_POINT, intensity, r, g, b);
    light.vec = *pos;
    light_set_radii(light, r1, r2);
    Active_lights.push_back(light);
}

void light_add_cone(const vec3d* pos, const vec3d* dir, float angle, float inner_angle, bool dual_cone, float r1,
    float r2, float intensity, float r, float g, float b)
{
    Assertion(r1 > 0.0f,
        "Invalid radius r1 specified for light: %f. Radius must be > 0.0f. Examine stack trace to determine culprit.\n",
        r1);
    Assertion(r2 > 0.0f,
        "Invalid radius r2 specified for light: %f. Radius must be > 0.0f. Examine stack trace to determine culprit.\n",
        r2);
    if (Lighting_off || !Dynamic_lighting) {
        return;
    }
    scene_light light = light_make(LT_CONE, intensity, r, g, b);
    light.vec = *pos;
    light.vec2 = *dir;
    light.cone_angle = angle;
    light.cone_inner_angle = inner_angle;
    light.dual_cone = dual_cone;
    light_set_radii(light, r1, r2);
    Active_lights.push_back(light);
}

// Derives the local vectors from the world ones and leaves the latter alone, so it can run again
// after the view changes without rotations adding up. Positions are first made relative to
// Light_origin; a directional light has no position and is only turned.
void light_rotate(scene_light& light)
{
    vec3d offset;
    switch (light.type) {
    case LT_DIRECTIONAL:
        vm_vec_rotate_by(&light.local_vec, &light.vec, &Light_orientation);
        break;
    case LT_POINT:
        vm_vec_sub(&offset, &light.vec, &Light_origin);
        vm_vec_rotate_by(&light.local_vec, &offset, &Light_orientation);
        break;
    case LT_TUBE:
        vm_vec_sub(&offset, &light.vec, &Light_origin);
        vm_vec_rotate_by(&light.local_vec, &offset, &Light_orientation);
        vm_vec_sub(&offset, &light.vec2, &Light_origin);
        vm_vec_rotate_by(&light.local_vec2, &offset, &Light_orientation);
        break;
    // Cones get no local vectors; light_apply_rgb passes over cones and so never reads any.
    case LT_CONE:
        break;
    default:
        report_trap("lighting", 147);
        break;
    }
}

void light_rotate_all()
{
    if (Lighting_off) {
        return;
    }
    for (scene_light& light : Active_lights) {
        light_rotate(light);
    }
}

bool light_get_directional_dir(vec3d* out, int n)
{
    if (n < 0 || n >= static_cast<int>(Directional_lights.size())) {
        return false;
    }
    if (out != nullptr) {
        vm_vec_copy_scale(out, &Directional_lights[static_cast<std::size_t>(n)].vec, -1.0f);
    }
    return true;
}

// Sums ambient and directional light first, then point and tube light. pos and norm must be in the
// same eye space as the local vectors.
void light_apply_rgb(ubyte* r, ubyte* g, ubyte* b, const vec3d* pos, const vec3d* norm, float static_light_level)
{
    if (Lighting_off) {
        *r = *g = *b = 255;
        return;
    }

    float rgb[3] = {Ambient_light_level, Ambient_light_level, Ambient_light_level};

    for (const scene_light& light : Active_lights) {
        if (light.type != LT_DIRECTIONAL) {
            continue;
        }
        const float level = -vm_vec_dot_product(&light.local_vec, norm) * light.intensity * Reflective_light_level;
        if (level > 0.0f) {
            rgb[0] += light.r * level;
            rgb[1] += light.g * level;
            rgb[2] += light.b * level;
        }
    }
    // static_light_level scales only what has been summed so far, and the cap leaves room for the
    // point and tube lights added below. A channel at 0.95 with a static level of 0.5 becomes 0.75
    // * 0.5 = 0.375.
    for (float& channel : rgb) {
        channel = std::clamp(channel, 0.0f, 0.75f) * static_light_level;
    }

    for (const scene_light& light : Active_lights) {
        vec3d source;
        switch (light.type) {
        case LT_DIRECTIONAL:
        case LT_CONE:
            continue;
        case LT_TUBE: {
            vec3d segment;
            vm_vec_sub(&segment, &light.local_vec2, &light.local_vec);
            const float length_squared = vm_vec_mag_squared(&segment);
            // A tube whose ends coincide would divide by zero in t.
            if (length_squared <= 0.0f) {
                continue;
            }
            vec3d to_pos;
            vm_vec_sub(&to_pos, pos, &light.local_vec);
            // t is the place along the tube nearest to pos, 0 at one end and 1 at the other. A
            // point beyond either end gets no light from the tube.
            const float t = vm_vec_dot_product(&to_pos, &segment) / length_squared;
            if (t < 0.0f || t > 1.0f) {
                continue;
            }
            vm_vec_scale_add(&source, &light.local_vec, &segment, t);
            break;
        }
        case LT_POINT:
            source = light.local_vec;
            break;
        default:
            report_error(LOCATION, "Unknown light type in light_apply_rgb!\n");
            return;
        }

        vec3d to_light;
        vm_vec_sub(&to_light, &source, pos);
        const float dot = vm_vec_dot_product(&to_light, norm);
        // The negated test also skips a NaN, along with lights behind the surface.
        if (!(dot > 0.0f)) {
            continue;
        }
        const float dist_squared = vm_vec_mag_squared(&to_light);
        float factor;
        if (dist_squared < light.rada_squared) {
            factor = 1.0f;
        } else if (dist_squared < light.radb_squared) {
            // Fades over squared distance: with radii 10 and 20 and a distance of 15 the factor is
            // 1 - (225 - 100) / (400 - 100), about 0.58. The branch is reached only when
            // dist_squared lies between the two squares, so the divisor is positive.
            factor = 1.0f - (dist_squared - light.rada_squared) / (light.radb_squared - light.rada_squared);
        } else {
            continue;
        }
        const float scale = factor * dot * light.intensity * 0.25f;
        rgb[0] += light.r * scale;
        rgb[1] += light.g * scale;
        rgb[2] += light.b * scale;
    }

    const float largest = std::max({rgb[0], rgb[1], rgb[2]});
    // Dividing all three channels by the largest keeps the hue: (2, 1, 0.5) becomes (1, 0.5,
    // 0.25).
    if (largest > 1.0f) {
        for (float& channel : rgb) {
            channel /= largest;
        }
    }
    *r = static_cast<ubyte>(std::clamp(rgb[0], 0.0f, 1.0f) * 255.0f);
    *g = static_cast<ubyte>(std::clamp(rgb[1], 0.0f, 1.0f) * 255.0f);
    *b = static_cast<ubyte>(std::clamp(rgb[2], 0.0f, 1.0f) * 255.0f);
}

// ---- Per-draw-list light sets ----

void draw_light_set::addLight(const scene_light* light_ptr)
{
    Assertion(light_ptr != NULL, "light_ptr != NULL");
    if (light_ptr == nullptr) {
        return;
    }
    AllLights.push_back(*light_ptr);
    if (light_ptr->type == LT_DIRECTIONAL) {
        StaticLightIndices.push_back(AllLights.size() - 1);
    }
}

// Replaces the previous result, so bufferLights must run before the next object is filtered. pos
// is compared with the world vectors, unlike in light_apply_rgb.
void draw_light_set::setLightFilter(int objnum, const vec3d* pos, float radius)
{
    FilteredLights.clear();
    for (std::size_t i = 0; i < AllLights.size(); ++i) {
        const scene_light& light = AllLights[i];
        float dist_squared;
        switch (light.type) {
        case LT_POINT:
            if (light.affected_objnum >= 0 && light.affected_objnum != objnum) {
                continue;
            }
            dist_squared = vm_vec_dist_squared(&light.vec, pos);
            break;
        case LT_TUBE:
            if (light.ignore_objnum == objnum) {
                continue;
            }
            dist_squared = light_line_distance_squared(light.vec, light.vec2, *pos);
            break;
        // Directional lights reach every object through StaticLightIndices in setLights; listing
        // them here would add them twice.
        default:
            continue;
        }
        // With radb 20 and radius 5 the light counts at distances below 25; one that just touches
        // the sphere does not.
        const float reach = light.radb + radius;
        if (reach * reach > dist_squared) {
            FilteredLights.push_back(i);
        }
    }
}

light_indexing_info draw_light_set::bufferLights()
{
    if (FilteredLights.empty()) {
        return {0, 0};
    }
    light_indexing_info info;
    // Taken before the append: with 7 indices buffered and 3 filtered the range is {7, 3}. Earlier
    // ranges stay valid because this method only adds at the end.
    info.index_start = static_cast<int>(BufferedLights.size());
    info.num_lights = static_cast<int>(FilteredLights.size());
    BufferedLights.insert(BufferedLights.end(), FilteredLights.begin(), FilteredLights.end());
    return info;
}

bool draw_light_set::setLights(const light_indexing_info& info)
{
    // Only the range is compared, not the lights behind it. After resetLightState the current
    // range is {-1, -1}, which bufferLights never returns, so the next range goes through even if
    // it is {0, 0}.
    if (info == m_current) {
        return false;
    }
    m_current = info;
    gr_reset_renderer_lights();

    for (std::size_t index : StaticLightIndices) {
        gr_add_renderer_light(&AllLights[index]);
    }

    // The renderer's list was emptied above, so the static lights go in again for each new range;
    // during the deferred pass they are the only ones.
    if (!Deferred_lighting_pass_active && info.num_lights > 0) {
        const bool in_range = info.index_start >= 0 &&
                              static_cast<std::size_t>(info.index_start) + static_cast<std::size_t>(info.num_lights) <=
                                  BufferedLights.size();
        Assertion(in_range, "index_start + num_lights <= BufferedLights.size()");
        if (in_range) {
            for (int k = info.index_start; k < info.index_start + info.num_lights; ++k) {
                gr_add_renderer_light(&AllLights[BufferedLights[static_cast<std::size_t>(k)]]);
            }
        }
        gr_set_scene_lights(true);
        return true;
    }

    gr_set_scene_lights(true);
    return false;
}

void draw_light_set::resetLightState()
{
    m_current = {-1, -1};
}
