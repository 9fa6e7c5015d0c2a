// What the model renderer's own files share: the texture choice of one
// queued buffer, the glow point, thruster and arc queueing, and the debug
// drawing of the immediate draw.
#pragma once

#include "model/model.h"
#include "model/model_glowpresets.h"
#include "model/modelrender.h"

// The electrical arcs of one submodel instance.
struct model_arc_list {
    int num_arcs = 0;
    const vec3d (*points)[2] = nullptr; // end points in the submodel's frame
    const ubyte* types = nullptr;       // 0 damage arc, 1 disruption arc
};

// The facts of the model instance a draw uses; all defaults without one.
struct model_draw_instance {
    const polygon_model_instance* pmi = nullptr; // of the drawn model, or null
    int n_submodels = 0;

    bool blown_off(int submodel) const;
    // The submodel's turn in its parent's frame.
    const matrix* orientation(int submodel) const;
    // The orientation the submodel is drawn with.
    const matrix* canonical_orientation(int submodel) const;
    int num_arcs(int submodel) const;
    model_arc_list arcs(int submodel) const;
};

// The instance of that number when it is one of the model; none otherwise.
model_draw_instance model_instance_for_draw(const polygon_model* pm, int model_instance_num);
model_draw_instance model_instance_for_draw(const polygon_model* pm, const polygon_model_instance* pmi);

// A point and a direction of a submodel's frame carried into the model's
// frame through the instance's turns and the submodels' offsets (the
// direction is only turned); a negative submodel leaves both as they are.
void model_submodel_to_model_frame(vec3d* out_point, vec3d* out_dir, const polygon_model* pm,
    const model_draw_instance& instance, int submodel, const vec3d* point, const vec3d* dir);

// The preset the ship of an object gives a bank, null for none.
const glow_point_preset* model_glow_preset_for(int objnum, int bank);

// The pulse of a glow point at the game ticker: 1.0 without a pulse.
float model_glowpoint_pulse(const glow_point_preset* preset, const glow_point_bank* bank, int ticker);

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
