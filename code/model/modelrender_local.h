// What the model renderer's own files share: the texture choice of one
// queued buffer, the glow point, thruster and arc queueing, and the debug
// drawing of the immediate draw.
#pragma once

#include "model/model.h"
#include "model/modelrender.h"

// The facts of the model instance a draw uses; all defaults without one.
struct model_draw_instance {
    const polygon_model_instance* pmi = nullptr;

    bool blown_off(int submodel) const;
    // The submodel's rotation in its parent's frame.
    const matrix* orientation(int submodel) const;
    int num_arcs(int submodel) const;
};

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
void model_queue_arcs(model_draw_queue* scene, const model_draw_params* params, const polygon_model* pm,
    const model_draw_instance& instance, int submodel);

// The debug drawing of the immediate model draw for its debug flags.
void model_draw_debug_geometry(const polygon_model* pm, const model_draw_instance& instance,
    const model_draw_params* params, const matrix* orient, const vec3d* pos);
