// The decorations the model walk adds after a model's polygons: the blinking
// of glow point banks, their sprites, quads and lights, thruster glows and
// flames, and electrical arcs on damaged submodels.
#include "model/modelrender_local.h"

#include "model/model_glowpresets.h"
#include "model/model_instance.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/light/light.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "math/random.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/batching.h"
#include "render/view_vertex.h"
#include "systemvars/systemvars.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ARC_KIND_DAMAGE = 0;
constexpr int ARC_KIND_DISRUPTION = 1;

// The range is tested before the array is read, so -1 or a number past the end gives false. The
// code below uses this to decide whether the ship hooks may be asked at all.
bool is_ship_object(int objnum)
{
    return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type == OBJ_SHIP;
}

// With no hook set the answer is false, and the callers fall back to normal bitmaps without fog.
bool full_nebula()
{
    return Model_render_hooks.full_nebula != nullptr && Model_render_hooks.full_nebula();
}

// The times and type of a bank, the preset's where it marks them.
struct glow_times {
    int type;
    int on_time;
    int off_time;
    int display_time;
};

// Each field is replaced on its own. A bank with on 1000 and off 500, under a preset that marks
// only an off time of 200, gives 1000 and 200. The result is a copy, so neither bank nor preset
// changes, and a null preset gives the bank's own values.
glow_times effective_times(const glow_point_bank* bank, const glow_point_preset* preset)
{
    glow_times t = {bank->type, bank->on_time, bank->off_time, bank->display_time};
    if (preset != nullptr) {
        if (preset->type_override) {
            t.type = preset->type;
        }
        if (preset->on_time_override) {
            t.on_time = preset->on_time;
        }
        if (preset->off_time_override) {
            t.off_time = preset->off_time;
        }
        if (preset->display_time_override) {
            t.display_time = preset->display_time;
        }
    }
    return t;
}

// A random number per frame of the game ticker, from a table filled on first
// use: the glow points of an arcing model flicker with it.
int frame_random()
{
    static int table[256];
    static bool filled = false;
    if (!filled) {
        for (int& value : table) {
            value = kest_rand();
        }
        filled = true;
    }
    return table[static_cast<unsigned int>(stamp_ticker) % 256u];
}

} // namespace

// ---- Frames ----

void model_submodel_to_model_frame(vec3d* out_point, vec3d* out_dir, const polygon_model* pm,
    const model_draw_instance& instance, int submodel, const vec3d* point, const vec3d* dir)
{
    // Working on copies and writing the results at the end lets a caller pass the same vector as
    // input and output.
    vec3d p = *point;
    vec3d d = *dir;
    int k = submodel;
    // The step limit ends the walk even if the parent links form a loop. A submodel number outside
    // the model skips the loop, so point and direction come back unchanged.
    for (int steps = 0; k >= 0 && k < pm->n_models && steps < pm->n_models; ++steps) {
        const submodel_def& sm = pm->submodel[static_cast<std::size_t>(k)];
        if (sm.parent < 0) {
            break; // the root's frame is the model's
        }
        // The point is turned first and shifted second, because the offset is measured in the
        // parent's frame. An unturned submodel at offset (0,0,10) takes (0,1,0) to (0,1,10). The
        // direction is only turned, since an offset has no meaning for it.
        vec3d turned;
        vm_vec_rotate_transposed(&turned, &p, instance.orientation(k));
        vm_vec_add(&p, &turned, &sm.offset);
        vm_vec_rotate_transposed(&turned, &d, instance.orientation(k));
        d = turned;
        k = sm.parent;
    }
    *out_point = p;
    *out_dir = d;
}

// The two points lie either side of p, on a line at right angles to both the axis f and the
// direction to the viewer, so a strip built from them turns its width to the view. r is the full
// width: with r = 4 each point is 2 from p.
void model_glowpoint_edge_points(vec3d* first, vec3d* second, const vec3d* f, const vec3d* p, float r)
{
    vec3d to_view;
    vm_vec_sub(&to_view, &View_position, p);
    vm_vec_normalize(&to_view);
    vec3d s;
    vm_vec_cross(&s, f, &to_view);
    vm_vec_normalize(&s);
    vm_vec_scale_add(first, p, &s, r * 0.5f);
    vm_vec_scale_add(second, p, &s, -r * 0.5f);
}

// ---- Glow point banks ----

const glow_point_preset* model_glow_preset_for(int objnum, int bank)
{
    // Null means "use the bank's own values" to the callers, and it covers a missing hook, a
    // negative index and one past the table. The pointer goes into the glow_point_presets vector,
    // so it must not be kept across a change to that vector.
    if (Model_render_hooks.ship_glow_preset == nullptr) {
        return nullptr;
    }
    const int index = Model_render_hooks.ship_glow_preset(objnum, bank);
    if (index < 0 || index >= static_cast<int>(glow_point_presets.size())) {
        return nullptr;
    }
    return &glow_point_presets[static_cast<std::size_t>(index)];
}

// The blink state is written into the model's own banks, not into the object.
// model_queue_glowpoints later reads is_on from there, so it shows whatever the last call here
// left.
void model_glowpoints_update_blink(polygon_model* pm, int objnum)
{
    if (Glowpoint_override) {
        return;
    }
    const int now = stamp_now();
    const bool ship = is_ship_object(objnum);
    for (std::size_t i = 0; i < pm->glow_point_banks.size(); ++i) {
        glow_point_bank& bank = pm->glow_point_banks[i];
        const glow_point_preset* preset = ship ? model_glow_preset_for(objnum, static_cast<int>(i)) : nullptr;
        // A stamp of 0 counts as not yet set.
        if (bank.change_stamp == 0) {
            bank.change_stamp = now;
        }
        const glow_times t = effective_times(&bank, preset);
        // An off time of 0 means the bank does not blink, and its is_on is left as it was.
        if (t.off_time == 0) {
            continue;
        }
        const int period = t.on_time + t.off_time;
        // This keeps the remainder below from dividing by 0, as an on time of 200 with an off time
        // of -200 would.
        if (period <= 0) {
            continue;
        }
        // The display time shifts the phase. With on 300, off 700 and display 100, a time of 1350
        // gives 1250 % 1000 = 250, which is lit, while 1450 gives 350, which is dark. Before the
        // display time is reached the remainder is zero or negative, so a bank with a positive on
        // time counts as lit.
        const bool on = ((now - t.display_time) % period) < t.on_time;
        // Stamping only when the state flips makes change_stamp the time of the last switch, so
        // this must come before is_on is overwritten.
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
    if (Shadow_map_pass_active) {
        return;
    }
    const int objnum = params->get_object_number();
    // From here on -1 stands for "not a ship", which turns off presets, the bank hook and the
    // portal test together.
    const int ship_objnum = is_ship_object(objnum) ? objnum : -1;
    // The former cull state is put back after the loop, so the loop may skip with continue but
    // must not return.
    const int was_culling = gr_set_cull(false);

    const int root = pm->detail[0];
    // The arcs are counted on the root of the first detail level. An invalid root counts as having
    // none, which disables the flicker below.
    const int arcs = (root >= 0 && root < pm->n_models) ? instance.num_arcs(root) : 0;

    for (std::size_t i = 0; i < pm->glow_point_banks.size(); ++i) {
        const glow_point_bank& bank = pm->glow_point_banks[i];
        // The bank's own bitmap decides here, before the preset is looked up, so a preset's
        // texture does not bring out a bank that has none.
        if (bank.bitmap < 0) {
            continue;
        }
        if (bank.parent_submodel >= 0 && instance.blown_off(bank.parent_submodel)) {
            continue;
        }
        const glow_point_preset* preset =
            ship_objnum >= 0 ? model_glow_preset_for(ship_objnum, static_cast<int>(i)) : nullptr;
        // A preset that sets the off time to 0 stops the blinking, so its own fixed is_on is used.
        // Otherwise the state kept by model_glowpoints_update_blink counts.
        const bool on =
            (preset != nullptr && preset->off_time_override && preset->off_time == 0) ? preset->is_on : bank.is_on;
        if (!on) {
            continue;
        }
        // The ship can switch off single banks. Without the hook none is switched off this way.
        if (ship_objnum >= 0 && Model_render_hooks.ship_glow_bank_on != nullptr &&
            !Model_render_hooks.ship_glow_bank_on(ship_objnum, static_cast<int>(i))) {
            continue;
        }
        for (std::size_t j = 0; j < bank.points.size(); ++j) {
            // Later points flicker more rarely, since the divisor grows with j. With 2 arcs, point
            // 0 shows when the number is odd and point 3 when number % 5 is 1. Testing arcs first
            // also avoids a divisor of 0 at point 0.
            if (arcs > 0 && frame_random() % (static_cast<int>(j) + arcs) != 1) {
                continue;
            }
            model_draw_glowpoint(static_cast<int>(j), pos, orient, &bank, preset, pm, instance.pmi, ship_objnum, true);
        }
    }

    gr_set_cull(was_culling != 0);
}

// The result is the share of the preset's light colour against its mix colour in
// model_draw_glowpoint. Without a preset or a pulse type it is 1, the plain light colour.
float model_glowpoint_pulse(const glow_point_preset* preset, const glow_point_bank* bank, int ticker)
{
    if (preset == nullptr || preset->pulse_type == 0) {
        return 1.0f;
    }
    const glow_times t = effective_times(bank, preset);
    // Without its own period the wave takes twice the on time, so an on time of 500 spans half a
    // wave of 1000.
    const int period = preset->pulse_period_override ? preset->pulse_period : 2 * t.on_time;
    // A cycle or period of 0 has no position in it: the glow stays at full.
    const int cycle = t.off_time != 0 ? t.on_time + t.off_time : preset->pulse_period;
    if (period == 0 || cycle == 0) {
        return 1.0f;
    }
    int x = (ticker - t.display_time) % cycle;
    // The off time moves the zero of the wave. With on 500 and off 300 the remainder runs from 0
    // to 799 once the display time has passed, and x from -300 to 499.
    if (t.off_time != 0) {
        x -= t.off_time;
    }

    const float exponent = preset->pulse_exponent;
    const float amplitude = preset->pulse_amplitude;
    const float bias = preset->pulse_bias;
    const float p = static_cast<float>(period);
    switch (preset->pulse_type) {
    case GLOW_PULSE_SINE:
        // For a period of 1000, x = 250 is the top of the sine and gives amplitude + bias. The
        // angle is in radians, and the bias is added after the exponent and amplitude.
        return std::pow(std::sin(6.2831855f / p * static_cast<float>(x)), exponent) * amplitude + bias;
    case GLOW_PULSE_COSINE:
        return std::pow(std::cos(6.2831855f / p * static_cast<float>(x)), exponent) * amplitude + bias;
    case GLOW_PULSE_TRIANGLE:
    case GLOW_PULSE_SHIFTED_TRIANGLE: {
        int y = x;
        if (preset->pulse_type == GLOW_PULSE_SHIFTED_TRIANGLE) {
            // A quarter period of shift starts the wave at its peak: with a period of 1000, x = 0
            // becomes y = 250.
            y = (x + period / 4) % cycle;
        }
        const float sign = y > period / 2 ? -1.0f : 1.0f;
        // The first half rises to 1 at a quarter period and falls again. With a period of 1000, y
        // = 125 gives 0.5, 250 gives 1 and 375 gives 1 - 125 * 4 / 1000 = 0.5.
        const float base =
            y <= period / 4 ? static_cast<float>(y) * 4.0f / p : 1.0f - (static_cast<float>(y) - p * 0.25f) * 4.0f / p;
        return std::pow(base, exponent) * amplitude * sign + bias;
    }
    default:
        return 1.0f;
    }
}

void model_draw_glowpoint(int point_num, const vec3d* pos, const matrix* orient, const glow_point_bank* bank,
    const glow_point_preset* preset, const polygon_model* pm, const polygon_model_instance* pmi, int ship_objnum,
    bool depth)
{
    (void)depth;
    const model_draw_instance instance = model_instance_for_draw(pm, pmi);
    // An index outside the bank draws nothing, so callers need not check it.
    if (point_num < 0 || point_num >= static_cast<int>(bank->points.size())) {
        return;
    }
    const glow_point& gpt = bank->points[static_cast<std::size_t>(point_num)];
    const int parent = bank->parent_submodel;

    // The point in the model's frame, moving and turning with its submodel.
    vec3d local_pnt = gpt.pnt;
    vec3d local_norm = gpt.norm;
    // The stored point is measured from the model's origin, but the frame walk starts at the
    // submodel's. The summed offsets must therefore come off first, or the walk would add them a
    // second time. Submodel 0, fixed submodels and objects that are not ships keep the stored
    // point.
    if (parent > 0 && parent < pm->n_models && pm->submodel[static_cast<std::size_t>(parent)].can_move &&
        ship_objnum >= 0) {
        vec3d offset;
        model_submodel_offset_sum(&offset, pm, parent);
        vec3d in_submodel;
        vm_vec_sub(&in_submodel, &gpt.pnt, &offset);
        model_submodel_to_model_frame(&local_pnt, &local_norm, pm, instance, parent, &in_submodel, &gpt.norm);
    }

    vec3d world_pnt;
    vm_vec_rotate_transposed(&world_pnt, &local_pnt, orient);
    vm_vec_add_in_place(&world_pnt, pos);
    vec3d world_norm;
    // The normal is turned but not moved by pos, because it is a direction. Its length is kept,
    // and the quad below depends on that.
    vm_vec_rotate_transposed(&world_norm, &local_norm, orient);

    // Beyond the portal of a warping ship nothing shows yet (or any more).
    if (ship_objnum >= 0 && Model_render_hooks.ship_warp_portal != nullptr) {
        vec3d portal_pos;
        matrix portal_orient;
        if (Model_render_hooks.ship_warp_portal(ship_objnum, &portal_pos, &portal_orient)) {
            vec3d from_portal;
            vm_vec_sub(&from_portal, &world_pnt, &portal_pos);
            // A negative product puts the point behind the portal's plane. For a portal at z = 100
            // facing +z, a point at z = 90 gives -10 and is dropped. The return comes before
            // sprite, quad and light, so the point leaves no trace at all.
            if (vm_vec_dot_product(&from_portal, &portal_orient.fvec) < 0.0f) {
                return;
            }
        }
    }

    const glow_times t = effective_times(bank, preset);
    // Type 1 draws the quad and returns, so a preset's light is reached only by type 0. Other
    // types draw nothing.
    if (t.type == 1) {
        // An oriented quad along the point's normal, across the view.
        vec3d second;
        // The far edge lies one whole normal away, so the normal's length is the quad's length.
        // That is why only the copy f is normalized.
        vm_vec_add(&second, &world_pnt, &world_norm);
        vec3d f = world_norm;
        vm_vec_normalize(&f);
        vec3d a1;
        vec3d a2;
        vec3d b1;
        vec3d b2;
        model_glowpoint_edge_points(&a1, &a2, &f, &world_pnt, gpt.radius);
        model_glowpoint_edge_points(&b1, &b2, &f, &second, gpt.radius);
        view_vertex quad[4] = {};
        // The corners run round the outline. Listing a1 before a2 on one edge without swapping the
        // other would cross the quad. The texture's u runs along the normal and v across it.
        const vec3d* corners[4] = {&a2, &b2, &b1, &a1};
        const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        for (int k = 0; k < 4; ++k) {
            quad[k].world = *corners[k];
            quad[k].u = uv[k][0];
            quad[k].v = uv[k][1];
            quad[k].r = quad[k].g = quad[k].b = quad[k].a = 255;
        }
        // The quad takes its texture from the bank alone. The preset's texture applies to the
        // sprite further down.
        const int texture = full_nebula() ? bank->nebula_bitmap : bank->bitmap;
        if (texture >= 0) {
            batching_queue_vertex_quad(texture, quad);
        }
        return;
    }
    if (t.type != 0) {
        return;
    }

    float radius = gpt.radius;
    float facing = 1.0f;
    // A null normal marks a point that shines in every direction, so it keeps a facing of 1. For
    // others the glow vanishes once the cosine to the viewer is 0.25 or less, about 75 degrees off
    // the normal.
    if (!(std::fabs(world_norm.x) < 1.0e-36f && std::fabs(world_norm.y) < 1.0e-36f &&
            std::fabs(world_norm.z) < 1.0e-36f)) {
        vec3d to_view;
        vm_vec_sub(&to_view, &View_position, &world_pnt);
        vm_vec_normalize(&to_view);
        facing = vm_vec_dot_product(&to_view, &world_norm) - 0.25f;
    }
    if (facing > 0.0f) {
        // A cosine of 0.5 gives facing 0.25 and alpha 0.75. Full strength is reached at a cosine
        // of about 0.58.
        float alpha = std::min(1.0f, 3.0f * facing);
        if (full_nebula()) {
            const float fog = Model_render_hooks.nebula_fog_factor_at != nullptr
                                  ? Model_render_hooks.nebula_fog_factor_at(&world_pnt)
                                  : 0.0f;
            alpha *= 1.0f - fog;
            // The wider radius is also the one the preset's light uses below, not just the sprite.
            radius *= 1.5f;
        }
        // A fog factor above 1 would otherwise make alpha negative.
        alpha = std::max(alpha, 0.0f);
        // An override counts even when its bitmap is negative. The sprite is then left out, but
        // the preset can still cast light.
        const int texture = (preset != nullptr && preset->texture_override) ? preset->bitmap : bank->bitmap;
        if (texture >= 0) {
            batching_queue_bitmap(texture, &world_pnt, radius * 0.5f, alpha, radius);
        }
    }

    // The preset's light, inside the deferred pass only.
    if (Detail_settings.lighting <= 3 || !Deferred_lighting_pass_active || preset == nullptr ||
        !preset->is_lightsource) {
        return;
    }
    const float pulse = model_glowpoint_pulse(preset, bank, stamp_ticker);
    float colour[3];
    for (int k = 0; k < 3; ++k) {
        // A pulse of 0.25 mixes a quarter of the light colour with three quarters of the mix
        // colour. The pulse is not clamped, so amplitude and bias can carry the result beyond
        // either colour.
        colour[k] = preset->light_color[k] * pulse + preset->light_mix_color[k] * (1.0f - pulse);
    }
    const float r2 = preset->light_radius_multiplier * radius;
    if (!(r2 > 0.0f)) {
        return; // a point without size casts no light
    }
    if (!preset->is_cone_light) {
        light_add_point(&world_pnt, 1.0f, r2, 1.0f, colour[0], colour[1], colour[2]);
        return;
    }
    // The direction is copied, so turning it leaves the shared preset as it was.
    vec3d dir = preset->cone_direction;
    if (preset->is_rotating) {
        vm_rotate_point_about_axis(&dir, &preset->cone_direction, preset->rotation_speed * 0.00020943742f,
            &vmd_zero_vector, &preset->rotation_axis);
    }
    vec3d unused;
    vec3d model_dir;
    // Only the direction is wanted, so a zero point goes in and its result is ignored. A bank
    // without a parent submodel gets its direction back unchanged.
    model_submodel_to_model_frame(&unused, &model_dir, pm, instance, parent, &vmd_zero_vector, &dir);
    vec3d world_dir;
    vm_vec_rotate_transposed(&world_dir, &model_dir, orient);
    vec3d eye_dir;
    // The cone's direction is handed over in eye space with z reversed, while its position stays
    // in world space.
    vm_vec_rotate_by(&eye_dir, &world_dir, &Eye_orientation);
    eye_dir.z = -eye_dir.z;
    light_add_cone(&world_pnt, &eye_dir, preset->cone_angle, preset->cone_inner_angle, preset->is_dual_cone, 1.0f, r2,
        1.0f, colour[0], colour[1], colour[2]);
}

// ---- Thrusters ----

void model_queue_thrusters(model_draw_queue* scene, const model_draw_params* params, polygon_model* pm,
    const model_draw_instance& instance, const matrix* orient, const vec3d* pos)
{
    (void)scene;
    if (Shadow_map_pass_active || !(params->get_model_flags() & MR_SHOW_THRUSTERS)) {
        return;
    }
    int points = 0;
    for (const thruster_bank& bank : pm->thrusters) {
        points += bank.num_points;
    }
    const thruster_info& info = params->get_thruster_info();
    // All three glow bitmaps missing ends the work here, which also leaves out the distortion and
    // the ship_thruster_point calls.
    if (points <= 0 ||
        (info.primary_glow_bitmap < 0 && info.secondary_glow_bitmap < 0 && info.tertiary_glow_bitmap < 0)) {
        return;
    }
    const int objnum = params->get_object_number();
    const int ship_objnum = is_ship_object(objnum) ? objnum : -1;

    for (const thruster_bank& bank : pm->thrusters) {
        // A bank whose subsystem is off gives no glow, flame or point report. Banks with a
        // negative subsystem index are not asked about.
        if (ship_objnum >= 0 && bank.subsystem_index >= 0 && Model_render_hooks.ship_thruster_subsystem_on != nullptr &&
            !Model_render_hooks.ship_thruster_subsystem_on(ship_objnum, bank.subsystem_index)) {
            continue;
        }
        // Banks on a turning submodel turn with it.
        const bool turns = bank.submodel_num >= 0 && bank.submodel_num < pm->n_models &&
                           pm->submodel[static_cast<std::size_t>(bank.submodel_num)].can_move;

        for (int k = 0; k < bank.num_points && k < static_cast<int>(bank.points.size()); ++k) {
            const glow_point& point = bank.points[static_cast<std::size_t>(k)];
            vec3d local_pnt = point.pnt;
            vec3d local_norm = point.norm;
            // The offsets come off before the walk for the same reason as in model_draw_glowpoint,
            // but here the object need not be a ship.
            if (turns) {
                vec3d offset;
                model_submodel_offset_sum(&offset, pm, bank.submodel_num);
                vec3d in_submodel;
                vm_vec_sub(&in_submodel, &point.pnt, &offset);
                model_submodel_to_model_frame(
                    &local_pnt, &local_norm, pm, instance, bank.submodel_num, &in_submodel, &point.norm);
            }
            vec3d world_pnt;
            vm_vec_rotate_transposed(&world_pnt, &local_pnt, orient);
            vm_vec_add_in_place(&world_pnt, pos);
            vec3d world_norm;
            vm_vec_rotate_transposed(&world_norm, &local_norm, orient);

            vec3d to_view;
            vm_vec_sub(&to_view, &View_position, &world_pnt);
            vm_vec_normalize(&to_view);
            float d = vm_vec_dot_product(&to_view, &world_norm);
            // A cosine of 0.2 gives a strength of 0.6, and from a third upwards the glow is full.
            // Seen from ahead d is not positive, which drops both glows but not the flame.
            if (d > 0.0f) {
                d = std::min(d * 3.0f, 1.0f);
            }
            if (d > 0.0f && full_nebula() && Model_render_hooks.nebula_fog_factor_at != nullptr) {
                d *= 1.0f - Model_render_hooks.nebula_fog_factor_at(&world_pnt);
            }

            const float magnitude = point.radius * info.glow_noise;
            if (d > 0.0f && info.primary_glow_bitmap >= 0) {
                batching_queue_bitmap(
                    info.primary_glow_bitmap, &world_pnt, magnitude * info.glow_rad_factor, d, magnitude);
            }
            if (d > 0.0f && info.secondary_glow_bitmap >= 0) {
                batching_queue_bitmap(info.secondary_glow_bitmap, &world_pnt,
                    magnitude * info.secondary_glow_rad_factor * 2.0f, d, magnitude);
            }
            // The noise is left out of the length, so it changes a flame's width only. Radius 2,
            // length.z 3 and factor 1.5 give 9. A length of 0, as with no thrust along z, drops
            // flame and distortion alike.
            const float flame_length = point.radius * info.length.z * info.glow_length_factor;
            if (info.tertiary_glow_bitmap >= 0 && flame_length > 0.0f) {
                vec3d end;
                vm_vec_scale_add(&end, &world_pnt, &world_norm, flame_length);
                batching_queue_beam(
                    info.tertiary_glow_bitmap, &world_pnt, magnitude * info.tertiary_glow_rad_factor, &end, 1.0f);
            }
            if (info.draw_distortion && info.distortion_bitmap >= 0 && flame_length > 0.0f) {
                vec3d end;
                vm_vec_scale_add(&end, &world_pnt, &world_norm, flame_length * info.distortion_length_factor);
                batching_queue_distortion_beam(
                    info.distortion_bitmap, &world_pnt, magnitude * info.distortion_rad_factor, &end, 1.0f, magnitude);
            }
            // This is reported for each point of a bank that is on, whatever the view angle and
            // even if nothing was queued for it.
            if (ship_objnum >= 0 && Model_render_hooks.ship_thruster_point != nullptr) {
                Model_render_hooks.ship_thruster_point(ship_objnum, &world_pnt, &world_norm, point.radius);
            }
        }
    }
}

// ---- Electrical arcs ----

void model_queue_arcs(
    model_draw_queue* scene, const model_draw_params* params, const polygon_model* pm, const model_arc_list& arcs)
{
    Assertion(arcs.num_arcs > 0, "smi->num_arcs > 0");
    // The loop reads both arrays up to num_arcs, so a missing array must end the call here.
    if (arcs.num_arcs <= 0 || arcs.points == nullptr || arcs.types == nullptr) {
        return;
    }
    if ((params->get_model_flags() & MR_OUTLINE_NO_EXTRAS) || !Interp_lightning) {
        return;
    }
    // The width follows the model's size with a floor of 0.2. A radius of 10 gives 0.09, raised to
    // 0.2, and 50 gives 0.45. From 500 upwards it is fixed at 0.9.
    const float width = pm->radius < 500.0f ? std::max(0.2f, pm->radius * 0.01f * 0.9f) : 0.9f;

    auto to_color = [](const settings_rgb& rgb) {
        gr_color clr;
        gr_color_init_rgb(&clr, rgb.red, rgb.green, rgb.blue);
        return clr;
    };
    for (int i = 0; i < arcs.num_arcs; ++i) {
        gr_color primary;
        gr_color secondary;
        switch (arcs.types[i]) {
        case ARC_KIND_DAMAGE:
            // One random bit per arc and call picks between two primary colours, so an arc
            // flickers while its secondary colour stays put.
            primary = to_color((kest_rand() & 0x10) ? Arc_color_damage_primary_1 : Arc_color_damage_primary_2);
            secondary = to_color(Arc_color_damage_secondary_1);
            break;
        case ARC_KIND_DISRUPTION:
            primary = to_color((kest_rand() & 0x10) ? Arc_color_emp_primary_1 : Arc_color_emp_primary_2);
            secondary = to_color(Arc_color_emp_secondary_1);
            break;
        default:
            UNREACHABLE("Unknown arc type %d found in model %s, please fix!", arcs.types[i], pm->filename);
            // An arc of unknown type is queued with null colours. The continue matters, because
            // primary and secondary have not been set on this path.
            scene->add_arc(&arcs.points[i][0], &arcs.points[i][1], nullptr, nullptr, width);
            continue;
        }
        scene->add_arc(&arcs.points[i][0], &arcs.points[i][1], &primary, &secondary, width);
    }
}
