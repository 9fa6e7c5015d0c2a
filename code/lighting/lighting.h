// The lights of the frame being drawn: the scene adds directional, point, tube
// and cone lights each frame, the 3D set-up rotates them into eye space, and
// each model draw list filters them per object and hands the ones that reach
// an object to the renderer. Also a CPU evaluation of lighting at a point.
// Main thread only.
#pragma once

#include "graphics/light/light.h"

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <cstddef>
#include <vector>

// All lights of the frame, and copies of the directional ones.
extern std::vector<scene_light> Active_lights;
extern std::vector<scene_light> Directional_lights;
extern int Active_light_counter;
extern int Lighting_off;
extern int Dynamic_lighting;
extern float Ambient_light_level;
extern float Reflective_light_level;

void lights_clear_frame();

// Nothing while lighting is off. Without specular the specular colour is the
// diffuse one.
void light_add_directional(const vec3d* dir, bool specular, float intensity, float r, float g, float b,
    float spec_r = 0.0f, float spec_g = 0.0f, float spec_b = 0.0f);
// Nothing while lighting is off or dynamic lighting is off. Radii must be
// positive.
void light_add_point(const vec3d* pos, float r1, float r2, float intensity, float r, float g, float b);
void light_add_cone(const vec3d* pos, const vec3d* dir, float angle, float inner_angle, bool dual_cone, float r1,
    float r2, float intensity, float r, float g, float b);

// Eye-space vectors of every frame light from the current 3D set-up.
void light_rotate_all();
void light_rotate(scene_light& light);

// False when n names no directional light; else out (optional) is the
// direction the light shines in.
bool light_get_directional_dir(vec3d* out, int n);

// Lighting of a point as bytes; all 255 while lighting is off.
void light_apply_rgb(ubyte* r, ubyte* g, ubyte* b, const vec3d* pos, const vec3d* norm, float static_light_level);

// A range of draw_light_set::BufferedLights.
struct light_indexing_info {
    int index_start = 0;
    int num_lights = 0;

    bool operator==(const light_indexing_info& other) const
    {
        return index_start == other.index_start && num_lights == other.num_lights;
    }
};

// The light bookkeeping of one model draw list.
class draw_light_set {
public:
    void addLight(const scene_light* light_ptr);
    // The lights that reach a sphere of the radius at pos for the object.
    void setLightFilter(int objnum, const vec3d* pos, float radius);
    // Appends the filtered indices and names their range ({0, 0} when none).
    light_indexing_info bufferLights();
    // Hands the static lights and the range to the renderer; false when the
    // range is the current one (nothing to do) or no range lights were added.
    bool setLights(const light_indexing_info& info);
    void resetLightState();

    std::vector<scene_light> AllLights;
    std::vector<std::size_t> StaticLightIndices;
    std::vector<std::size_t> FilteredLights;
    std::vector<std::size_t> BufferedLights;

private:
    // {-1, -1} after a reset: no range is current.
    light_indexing_info m_current = {-1, -1};
};
