// What the model renderer's own files share: the texture choice of one
// queued buffer, the glow point, thruster and arc queueing, and the debug
// drawing of the immediate draw.
#pragma once

#include "model/model.h"
#include "model/modelrender.h"

// The electrical arcs of one submodel instance.
struct model_arc_list {
    int num_arcs = 0;
    const vec3d (*points)[2] = nullptr; // end points in the submodel's frame
    const ubyte* types = nullptr;       // 0 damage arc, 1 disruption arc
};

// The facts of the model instance a draw uses; all defaults without one.
struct model_draw_instance {
    const polygon_model_instance* pmi = nullptr;

    bool blown_off(int submodel) const;
    // The submodel's rotation in its parent's frame.
    const matrix* orientation(int submodel) const;
    int num_arcs(int submodel) const;
    model_arc_list arcs(int submodel) const;
};

// A point and a direction of a submodel's frame carried into the model's
// frame through the instance's rotations and the submodels' offsets (the
// direction is only turned); a negative submodel leaves both as they are.
void model_submodel_to_model_frame(vec3d* out_point, vec3d* out_dir, const polygon_model* pm,
    const model_draw_instance& instance, int submodel, const vec3d* point, const vec3d* dir);
// The offsets of the submodel and its ancestors added up, the root's left
// out; zero for a negative submodel.
void model_submodel_offset_total(vec3d* out, const polygon_model* pm, int submodel);

// What a glow point preset assigned to a bank changes of its drawing: the
// bank's times, type and texture where marked, its pulse and its light.
struct glow_preset_values {
    int type = 0;
    int on_time = 0;
    int off_time = 0;
    int display_time = 0;
    int bitmap = -1;
    bool is_on = true;
    bool type_override = false;
    bool on_time_override = false;
    bool off_time_override = false;
    bool display_time_override = false;
    bool texture_override = false;
    int pulse_type = 0; // 0 none, 1 sine, 2 cosine, 3 triangle, 4 shifted triangle
    int pulse_period = 0;
    float pulse_amplitude = 1.0f;
    float pulse_bias = 0.0f;
    float pulse_exponent = 1.0f;
    bool is_lightsource = false;
    float light_radius_multiplier = 15.0f;
    float light_color[3] = {0.0f, 0.0f, 0.0f};
    float light_mix_color[3] = {0.0f, 0.0f, 0.0f};
    bool is_cone_light = false;
    float cone_angle = 90.0f; // cosines
    float cone_inner_angle = 0.0f;
    vec3d cone_direction = vmd_zero_vector;
    bool is_dual_cone = false;
    bool is_rotating = false;
    vec3d rotation_axis = vmd_zero_vector;
    float rotation_speed = 0.0f;
    bool pulse_period_override = false;
};

// The preset the ship of an object assigns to a bank, null for none.
const glow_preset_values* model_glow_preset_for(int objnum, int bank);

// The pulse of a glow point at the game ticker: 1.0 without a pulse.
float model_glowpoint_pulse(const glow_preset_values* preset, const glow_point_bank* bank, int ticker);

// One glow point of a bank: queues its bitmap or quad on the render batches
// and, inside the deferred lighting pass, adds its preset's light. pos and
// orient are the object's; ship_objnum is the ship's object, -1 for none.
void model_draw_glowpoint(int point_num, const vec3d* pos, const matrix* orient, const glow_point_bank* bank,
    const glow_preset_values* preset, const polygon_model* pm, const model_draw_instance& instance,
    int ship_objnum);

// The texture maps, blending, depth and colour of each texture group of a
// buffer, and their draws (or, for a submodel's buffer on the batched path,
// only its transform). mn is -1 for a detail level's merged buffer.
void model_queue_buffer(model_draw_queue* scene, model_material* rendering_material,
    const model_draw_params* params, polygon_model* pm, vertex_buffer* buffer, int mn, int detail_level,
    int shading_flags, fix anim_start);

// The time animated textures of a draw run from.
fix model_texture_anim_start(const model_draw_params* params);

// Glow point banks switch on and off by their times (before each draw).
void model_glowpoints_update_blink(polygon_model* pm, int objnum);
void model_queue_glowpoints(model_draw_queue* scene, const model_draw_params* params, polygon_model* pm,
    const model_draw_instance& instance, const matrix* orient, const vec3d* pos);
void model_queue_thrusters(model_draw_queue* scene, const model_draw_params* params, polygon_model* pm,
    const model_draw_instance& instance, const matrix* orient, const vec3d* pos);
// The arcs of one submodel instance, in the queue's current transform.
void model_queue_arcs(model_draw_queue* scene, const model_draw_params* params, const polygon_model* pm,
    const model_arc_list& arcs);

// The debug drawing of the immediate model draw for its debug flags.
void model_draw_debug_geometry(const polygon_model* pm, const model_draw_instance& instance,
    const model_draw_params* params, const matrix* orient, const vec3d* pos);
