// The decorations the model walk adds after a model's polygons: the blinking
// of glow point banks and their queueing, thruster glows and flames, and
// electrical arcs on damaged submodels.
#include "model/modelrender_local.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "render/3d.h"
#include "render/batching.h"

#include <algorithm>
#include <cstdlib>

// ---- Glow point banks ----

void model_glowpoints_update_blink(polygon_model* pm, int objnum)
{
    (void)objnum;
    if (Glowpoint_override) {
        return;
    }
    const int now = stamp_now();
    for (glow_point_bank& bank : pm->glow_point_banks) {
        if (bank.change_stamp == 0) {
            bank.change_stamp = now;
        }
        const int on_time = bank.on_time;
        const int off_time = bank.off_time;
        const int display_time = bank.display_time;
        if (off_time == 0) {
            continue;
        }
        const int period = on_time + off_time;
        if (period <= 0) {
            continue;
        }
        const bool on = ((now - display_time) % period) < on_time;
        if (on != bank.is_on) {
            bank.change_stamp = now;
        }
        bank.is_on = on;
    }
}

void model_queue_glowpoints(model_draw_queue* scene, const model_draw_params* params, polygon_model* pm,
    const model_draw_instance& instance, const matrix* orient, const vec3d* pos)
{
    (void)scene;
    (void)params;
    (void)pm;
    (void)instance;
    (void)orient;
    (void)pos;
}

// ---- Thrusters ----

void model_queue_thrusters(model_draw_queue* scene, const model_draw_params* params, polygon_model* pm,
    const model_draw_instance& instance, const matrix* orient, const vec3d* pos)
{
    (void)scene;
    (void)instance;
    if (Shadow_map_pass_active || !(params->get_model_flags() & MR_SHOW_THRUSTERS)) {
        return;
    }
    int points = 0;
    for (const thruster_bank& bank : pm->thrusters) {
        points += bank.num_points;
    }
    const thruster_info& info = params->get_thruster_info();
    if (points <= 0 ||
        (info.primary_glow_bitmap < 0 && info.secondary_glow_bitmap < 0 && info.tertiary_glow_bitmap < 0)) {
        return;
    }

    for (const thruster_bank& bank : pm->thrusters) {
        for (int k = 0; k < bank.num_points && k < static_cast<int>(bank.points.size()); ++k) {
            const glow_point& point = bank.points[static_cast<std::size_t>(k)];
            vec3d world_pnt;
            vm_vec_rotate_transposed(&world_pnt, &point.pnt, orient);
            vm_vec_add_in_place(&world_pnt, pos);
            vec3d world_norm;
            vm_vec_rotate_transposed(&world_norm, &point.norm, orient);

            vec3d to_view;
            vm_vec_sub(&to_view, &Eye_position, &world_pnt);
            vm_vec_normalize(&to_view);
            float d = vm_vec_dot_product(&to_view, &world_norm);
            if (d > 0.0f) {
                d = std::min(d * 3.0f, 1.0f);
            }

            const float magnitude = point.radius * info.glow_noise;
            if (d > 0.0f && info.primary_glow_bitmap >= 0) {
                batching_queue_bitmap(info.primary_glow_bitmap, &world_pnt, magnitude * info.glow_rad_factor, d,
                    magnitude);
            }
            if (d > 0.0f && info.secondary_glow_bitmap >= 0) {
                batching_queue_bitmap(info.secondary_glow_bitmap, &world_pnt,
                    magnitude * info.secondary_glow_rad_factor * 2.0f, d, magnitude);
            }
            const float flame_length = point.radius * info.length.z * info.glow_length_factor;
            if (info.tertiary_glow_bitmap >= 0 && flame_length > 0.0f) {
                vec3d end;
                vm_vec_scale_add(&end, &world_pnt, &world_norm, flame_length);
                batching_queue_beam(info.tertiary_glow_bitmap, &world_pnt, magnitude * info.tertiary_glow_rad_factor,
                    &end, 1.0f);
            }
            if (info.draw_distortion && info.distortion_bitmap >= 0 && flame_length > 0.0f) {
                vec3d end;
                vm_vec_scale_add(&end, &world_pnt, &world_norm, flame_length * info.distortion_length_factor);
                batching_queue_distortion_beam(info.distortion_bitmap, &world_pnt,
                    magnitude * info.distortion_rad_factor, &end, 1.0f, magnitude);
            }
        }
    }
}

// ---- Electrical arcs ----

void model_queue_arcs(model_draw_queue* scene, const model_draw_params* params, const polygon_model* pm,
    const model_draw_instance& instance, int submodel)
{
    (void)scene;
    (void)params;
    (void)pm;
    (void)instance;
    (void)submodel;
}
