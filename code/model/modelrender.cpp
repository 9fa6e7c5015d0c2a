// Model draw parameters and the queueing of a model: the render switches and
// their console commands, the choice of detail level, the look-at conditions
// of submodels, and the walk that turns a model's submodel tree into queued
// draws; the immediate draws that queue and render one model or submodel.
#include "model/modelrender.h"

#include "model/model.h"
#include "model/model_instance.h"
#include "model/modelrender_local.h"

#include "ai/ai_profiles.h"
#include "alphacolors/alphacolors.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "graphics/gr_aliases.h"
#include "graphics/light/light.h"
#include "graphics/matrix.h"
#include "graphics/vertex_layout.h"
#include "lighting/lighting.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "systemvars/systemvars.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cmath>

// Model_texturing and Model_polys are read in model_draw_params_init, so a change reaches only
// parameters initialised afterwards. Model_tiling is read while a model is being queued and takes
// effect on the next one.
bool Interp_lightning = true;
bool Model_texturing = true;
bool Model_polys = true;
bool Model_tiling = true;
float Model_darkening_distance = 1500.0f;

// Starts with every hook null. A hook must be tested for null before it is called, as the code
// below does, and a null hook means its feature is skipped: no nebula, no skybox instance, no
// distance limit by ship class.
model_render_hooks Model_render_hooks = {};

tracing_category Num_models_rendered("NumModelsRend", false);
tracing_category Num_high_models_rendered("NumHiModelsRend", false);
tracing_category Num_medium_models_rendered("NumMedModelsRend", false);
tracing_category Num_low_models_rendered("NumLowModelsRend", false);

namespace {

// The AI profile's "$Detail Distance Multiplier:" for the model detail level
// of the options.
float detail_distance_multiplier()
{
    // The clamp keeps the option inside the five entries indexed here: a setting of 7 reads entry
    // 4 and a setting of -1 reads entry 0.
    const int level = std::clamp(Detail_settings.model_detail, 0, 4);
    return ai_profile_current()->detail_distance_mult[level];
}

// A missing hook counts as not being in a full nebula, so fog and the ship detail factor stay off.
bool full_nebula()
{
    return Model_render_hooks.full_nebula != nullptr && Model_render_hooks.full_nebula();
}

// ---- Console commands ----

void model_dc_arcs()
{
    console_bool_command("Arcs", "Interp_lightning", Interp_lightning);
}

void model_dc_texturing()
{
    console_bool_command("model_texturing", "Model_texturing", Model_texturing);
}

void model_dc_polys()
{
    console_bool_command("model_polys", "Model_polys", Model_polys);
}

void model_dc_tiling()
{
    // Only the status tokens are looked for. Without one the command flips the switch, so running
    // it twice restores the first state.
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Tiled textures are %s", Model_tiling ? "ON" : "OFF");
        return;
    }
    Model_tiling = !Model_tiling;
    console_printf(Model_tiling ? "Tiled textures\n" : "Non-tiled textures\n");
}

void model_dc_darkening()
{
    // Help and status must be tried before the float is read, because each of them returns without
    // touching the distance.
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: model_darkening <float>\n");
        console_printf("Sets the distance at which to start blacking out models (namely asteroids).\n");
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("model_darkening = %.1f\n", static_cast<double>(Model_darkening_distance));
        return;
    }
    Model_darkening_distance = console_read_float();
    console_printf("model_darkening set to %.1f\n", static_cast<double>(Model_darkening_distance));
}

console_command Model_dc_arcs("Arcs", "Sets or toggles the boolean: Interp_lightning", model_dc_arcs);
console_command Model_dc_texturing("model_texturing", "Sets or toggles the boolean: Model_texturing",
    model_dc_texturing);
console_command Model_dc_polys("model_polys", "Sets or toggles the boolean: Model_polys", model_dc_polys);
console_command Model_dc_tiling("tiling", "Toggles rendering of tiled textures (default is on)", model_dc_tiling);
console_command Model_dc_darkening("model_darkening", "Makes models darker with distance", model_dc_darkening);

// ---- Material ----

// The parts of the material every buffer of the draw shares.
void model_set_up_material(model_material* mat, const model_draw_params* params, bool wireframe)
{
    // One material serves the whole draw of a model, so only settings that hold for all its
    // buffers belong here. The callers add fog, and model_queue also adds the fade alpha.
    const unsigned int flags = params->get_model_flags();
    if (params->is_clip_plane_set()) {
        mat->set_clip_plane(params->get_clip_plane_normal(), params->get_clip_plane_pos());
    }
    if (params->is_team_color_set()) {
        mat->set_team_color(params->get_team_color());
    }
    mat->set_texture_addressing((flags & MR_MATERIAL_ADDRESS_ALT) ? TEXTURE_ADDRESS_CLAMP : TEXTURE_ADDRESS_WRAP);
    mat->set_desaturation((flags & MR_DESATURATED) != 0);
    // A negative effect number means no effect, which is the value model_draw_params_init sets.
    if (params->get_animated_effect_num() >= 0) {
        mat->set_animated_effect(params->get_animated_effect_num(), params->get_animated_effect_timer());
    }
    // The negative flag is tested first, so it wins when both mode flags are set.
    if (flags & MR_MATERIAL_MODE_NEGATIVE) {
        mat->set_center_alpha(-1);
    } else if (flags & MR_MATERIAL_MODE_POSITIVE) {
        mat->set_center_alpha(1);
    } else {
        mat->set_center_alpha(0);
    }
    if (params->is_normal_alpha_set()) {
        mat->set_normal_alpha(params->get_normal_alpha_min(), params->get_normal_alpha_max());
    }
    if (params->uses_thick_outlines()) {
        mat->set_outline_thickness(params->get_outline_thickness());
    }
    // Back faces are culled only for a plain opaque draw. Alpha blending, an explicit request or a
    // warp bitmap (0 or above) turns culling off, so that the far side of the model is drawn too.
    mat->set_cull_mode(!((flags & MR_ALPHA_BLENDED) || (flags & MR_NO_CULL) || params->get_warp_bitmap() >= 0));
    mat->set_lighting(!(flags & MR_NO_LIGHTING));

    Assertion(!(flags & MR_STENCIL_READ && flags & MR_STENCIL_WRITE),
        "Enabling stencil read and write at the same time is not supported!");
    // The two stencil modes work as a pair. A write draw passes everywhere and stores the
    // reference 1 in the pixels it covers; a read draw then skips the pixels that hold 1 and
    // leaves the stencil unchanged. If assertions are compiled out and both flags are set, the
    // read branch is taken.
    if (flags & MR_STENCIL_READ) {
        mat->set_stencil_test(true);
        mat->set_stencil_func(stencil_comparison::NotEqual, 1, 0xFFFF);
        mat->set_stencil_op(stencil_operation::Keep, stencil_operation::Keep, stencil_operation::Keep);
    } else if (flags & MR_STENCIL_WRITE) {
        mat->set_stencil_test(true);
        mat->set_stencil_func(stencil_comparison::Always, 1, 0xFFFF);
        mat->set_stencil_op(stencil_operation::Keep, stencil_operation::Keep, stencil_operation::Replace);
    }
    // Masks all four channels, so the draw leaves the colour buffer alone and can still affect
    // depth and stencil.
    if (flags & MR_NO_COLOR_WRITES) {
        mat->set_color_mask(false, false, false, false);
    }
    mat->set_depth_bias(Shadow_map_pass_active ? -1024 : 0);
    mat->set_fill_mode(wireframe ? GR_FILL_MODE_WIRE : GR_FILL_MODE_SOLID);
    mat->set_color(params->get_color());
}

// Fog of the draw in a full nebula, off otherwise.
void model_set_up_fog(model_material* mat, const model_draw_params* params, int objnum, const vec3d* pos)
{
    // These values are handed to the hook by address and used only if it returns true. When the
    // hook is missing or declines, fog is switched off explicitly, so the material does not keep
    // an undecided state.
    int r = 0;
    int g = 0;
    int b = 0;
    float fog_near = 10.0f;
    float fog_far = 1000.0f;
    if (full_nebula() && !(params->get_model_flags() & MR_NO_FOGGING) && Model_render_hooks.nebula_fog != nullptr &&
        Model_render_hooks.nebula_fog(pos, objnum, &r, &g, &b, &fog_near, &fog_far)) {
        mat->set_fog(r, g, b, fog_near, fog_far);
    } else {
        mat->set_fog();
    }
}

// The instance the draw uses: the object's, the skybox's, or the caller's.
int model_resolve_instance(const model_draw_params* params, int model_num, int model_instance_num)
{
    // Later sources override earlier ones: the caller's number stands unless the object has an
    // instance, and the skybox instance beats both. With 5 from the caller, -1 from the object and
    // no skybox match, the result is 5; if the model is the skybox and its instance is 3, the
    // result is 3.
    const int objnum = params->get_object_number();
    // The range test guards the index into Objects, and also covers the default object number of
    // -1.
    if (objnum >= 0 && objnum < MAX_OBJECTS) {
        const int found = object_get_model_instance(&Objects[objnum]);
        if (found >= 0) {
            model_instance_num = found;
        }
    }
    if (Model_render_hooks.skybox_model != nullptr && Model_render_hooks.skybox_instance != nullptr &&
        model_num == Model_render_hooks.skybox_model() && Model_render_hooks.skybox_instance() >= 0) {
        model_instance_num = Model_render_hooks.skybox_instance();
    }
    return model_instance_num;
}


// ---- The walk ----

struct queue_walk {
    // The walk borrows its pointers and owns none of them. It is passed as const, yet the material
    // it points to can still be changed, which the thruster code relies on.
    model_draw_queue* scene;
    const model_draw_params* params;
    polygon_model* pm;
    model_draw_instance instance;
    model_material* material;
    int detail_level;
    // Changes between passes: model_queue clears the batch flag here once the regular pass is
    // queued.
    int shading_flags;
    fix anim_start;
    bool outline_mode; // outline-only or coloured wireframe
};

void model_queue_submodel_outline(const queue_walk& walk, const submodel_def& sm)
{
    walk.scene->add_outline(sm.outline_buffer.data(), sm.outline_vertex_count, &walk.params->get_color());
}

// A submodel and its children, in the regular pass or the transparent pass.
void model_queue_submodel_tree(const queue_walk& walk, int mn, bool transparent_pass)
{
    // Recurses depth first, pushing one transform per submodel, so that a child is placed relative
    // to its parent. Siblings form a linked list that ends at a negative index.
    polygon_model* pm = walk.pm;
    if (mn < 0 || mn >= pm->n_models) {
        Assertion(false, "Submodel %d is outside model %s!", mn, pm->filename);
        return;
    }
    submodel_def& sm = pm->submodel[static_cast<std::size_t>(mn)];
    // Returning before the child loop removes the whole branch: whatever hangs from a blown-off
    // submodel disappears with it.
    if (walk.instance.blown_off(mn)) {
        return;
    }
    const unsigned int flags = walk.params->get_model_flags();
    const bool thruster = sm.is_thruster;
    // The flag is checked before lighting is changed, so a thruster that is not shown leaves the
    // shared material as it was.
    if (thruster) {
        if (!(flags & MR_SHOW_THRUSTERS)) {
            return;
        }
        walk.material->set_lighting(false);
    }

    vec3d view_pos;
    walk.scene->get_view_position(&view_pos);
    // The child loop sits inside this test, so a submodel hidden by its detail box or sphere hides
    // its children as well. The push and the pop both lie inside it and stay balanced.
    if (model_submodel_visible(&view_pos, pm, mn, flags)) {
        walk.scene->push_transform(&sm.offset, walk.instance.canonical_orientation(mn));

        // The outline replaces the filled buffer. A submodel without outline vertices falls
        // through to the buffer branch even when an outline flag is set.
        if ((flags & (MR_SHOW_OUTLINE | MR_OUTLINE_NO_EXTRAS | MR_COLORED_WIREFRAME)) && sm.outline_vertex_count > 0) {
            model_queue_submodel_outline(walk, sm);
        } else {
            vertex_buffer* buffer = &sm.buffer;
            if (transparent_pass && (sm.transparent_buffer.flags & VB_FLAG_TRANS)) {
                buffer = &sm.transparent_buffer;
            }
            if (!buffer->tex_buf.empty()) {
                // Transparent geometry is queued per submodel and must not carry the batch flag.
                // model_queue has already cleared it for that pass; masking it here keeps the rule
                // local to the walk.
                const int shading = transparent_pass ? (walk.shading_flags & ~MODEL_RENDER_BATCHED)
                                                     : walk.shading_flags;
                model_queue_buffer(walk.scene, walk.material, walk.params, pm, buffer, mn, walk.detail_level, shading,
                    walk.anim_start);
            }
        }
        if (walk.instance.num_arcs(mn) > 0) {
            model_queue_arcs(walk.scene, walk.params, pm, walk.instance.arcs(mn));
        }
        // Thrusters are left out at this depth. Only those directly below the root are queued, in
        // the separate pass that queue_root_children makes for them.
        for (int child = sm.first_child; child >= 0; child = pm->submodel[static_cast<std::size_t>(child)].next_sibling) {
            if (!pm->submodel[static_cast<std::size_t>(child)].is_thruster) {
                model_queue_submodel_tree(walk, child, transparent_pass);
            }
        }
        walk.scene->pop_transform();
    }

    if (thruster) {
        walk.material->set_lighting(true);
    }
}

} // namespace

// ---- Instances ----

model_draw_instance model_instance_for_draw(const polygon_model* pm, const polygon_model_instance* pmi)
{
    // The result stays empty if the instance is null, belongs to another model or has no submodel
    // array. The accessors below then give neutral answers: nothing blown off, identity
    // orientation, no arcs. Matching the model id matters because n_submodels, taken from the
    // model, is the bound for indexing the instance's array.
    model_draw_instance instance;
    if (pmi != nullptr && pmi->model_num == pm->id && pmi->submodel != nullptr) {
        instance.pmi = pmi;
        instance.n_submodels = pm->n_models;
    }
    return instance;
}

// A negative number means no instance and gives the empty result without a lookup.
model_draw_instance model_instance_for_draw(const polygon_model* pm, int model_instance_num)
{
    return model_instance_for_draw(pm, model_instance_num >= 0 ? model_instance_get(model_instance_num) : nullptr);
}

bool model_draw_instance::blown_off(int submodel) const
{
    return pmi != nullptr && submodel >= 0 && submodel < n_submodels && pmi->submodel[submodel].blown_off;
}

const matrix* model_draw_instance::orientation(int submodel) const
{
    // The identity stands in for a missing instance or an index out of range, so the caller gets a
    // usable pointer either way. Otherwise the pointer leads into the instance itself and is good
    // only as long as that instance lives.
    if (pmi == nullptr || submodel < 0 || submodel >= n_submodels) {
        return &vmd_identity_matrix;
    }
    return &pmi->submodel[submodel].orientation;
}

const matrix* model_draw_instance::canonical_orientation(int submodel) const
{
    if (pmi == nullptr || submodel < 0 || submodel >= n_submodels) {
        return &vmd_identity_matrix;
    }
    return &pmi->submodel[submodel].canonical_orientation;
}

int model_draw_instance::num_arcs(int submodel) const
{
    if (pmi == nullptr || submodel < 0 || submodel >= n_submodels) {
        return 0;
    }
    // The clamp keeps a bad count from running past the arc arrays: -2 becomes 0, and a count
    // above MAX_ARC_EFFECTS becomes that limit.
    return std::clamp(pmi->submodel[submodel].num_arcs, 0, MAX_ARC_EFFECTS);
}

model_arc_list model_draw_instance::arcs(int submodel) const
{
    // The points and types are filled in only for a positive count, so num_arcs has to be checked
    // before either is used. They refer to the instance's own arrays.
    model_arc_list list;
    list.num_arcs = num_arcs(submodel);
    if (list.num_arcs > 0) {
        list.points = pmi->submodel[submodel].arc_points;
        list.types = pmi->submodel[submodel].arc_types;
    }
    return list;
}

// ---- Parameters ----

model_draw_params::model_draw_params()
{
    model_draw_params_init(this);
}

// Also serves to reset parameters that were used before, so a newly added field needs its default
// here. The constructor does nothing but call this.
void model_draw_params_init(model_draw_params* params)
{
    params->m_model_flags = 0;
    // The console switches are turned into flags at this moment. From here on the draw looks at
    // the flags, not at the globals.
    if (!Model_texturing) {
        params->m_model_flags |= MR_NO_TEXTURING;
    }
    if (!Model_polys) {
        params->m_model_flags |= MR_NO_POLYGONS;
    }
    params->m_debug_flags = 0;
    // A value of -1 marks something as not set. Object number, detail lock, warp bitmap and
    // animated effect are tested with >= 0 before use, so 0 is a real value for each.
    params->m_objnum = -1;
    params->m_detail_level_locked = -1;
    params->m_depth_scale = 1500.0f;
    params->m_warp_bitmap = -1;
    params->m_warp_alpha = -1.0f;
    params->m_warp_scale = {{{1.0f, 1.0f, 1.0f}}};
    gr_color_init_alpha(&params->m_color, 0, 0, 0, 255, 0);
    params->m_color.is_alphacolor = 0;
    params->m_alpha = 1.0f;
    params->m_forced_bitmap = -1;
    params->m_insignia_bitmap = -1;
    // Clears both the plain pointer and the owning one, so that the first cannot be left pointing
    // at an array the second has released.
    params->m_replacement_textures = nullptr;
    params->m_owned_textures.reset();
    params->m_team_color_set = false;
    params->m_team_color = {};
    params->m_clip_plane_set = false;
    params->m_clip_position = vmd_zero_vector;
    params->m_clip_normal = vmd_zero_vector;
    params->m_animated_effect = -1;
    params->m_animated_timer = 0.0f;
    params->m_thruster_info = thruster_info();
    params->m_normal_alpha = false;
    params->m_normal_alpha_min = 0.0f;
    params->m_normal_alpha_max = 1.0f;
    params->m_outline_thickness = -1.0f;
}

void model_draw_params::set_warp_params(int bitmap, float alpha, const vec3d& scale)
{
    m_warp_bitmap = bitmap;
    m_warp_alpha = alpha;
    m_warp_scale = scale;
}

void model_draw_params::set_color(int r, int g, int b)
{
    gr_color_init_rgb(&m_color, r, g, b);
}

void model_draw_params::set_replacement_textures(const int* textures)
{
    // The array stays the caller's and must outlive its use through these parameters. An array
    // held from an earlier call is released.
    m_owned_textures.reset();
    m_replacement_textures = textures;
}

void model_draw_params::set_replacement_textures(std::shared_ptr<const int> textures)
{
    // Shares ownership, so copies of the parameters keep the array alive. The plain pointer has to
    // be taken from the member, since the argument is empty after the move.
    m_owned_textures = std::move(textures);
    m_replacement_textures = m_owned_textures.get();
}

void model_draw_params::set_team_color(const char* team, const char* secondary_team, fix fade_start,
    int fade_duration_ms)
{
    // A failed lookup also switches off a team colour set earlier, because the flag takes the
    // result of the lookup directly.
    m_team_color_set = model_team_color_lookup(&m_team_color, team, secondary_team, fade_start, fade_duration_ms);
}

void model_draw_params::set_team_color(const model_material::team_color& color)
{
    m_team_color = color;
    m_team_color_set = true;
}

void model_draw_params::set_clip_plane(const vec3d& position, const vec3d& normal)
{
    m_clip_plane_set = true;
    m_clip_position = position;
    m_clip_normal = normal;
}

void model_draw_params::set_animated_effect(int effect, float timer)
{
    m_animated_effect = effect;
    m_animated_timer = timer;
}

void model_draw_params::set_normal_alpha(float min, float max)
{
    m_normal_alpha = true;
    m_normal_alpha_min = min;
    m_normal_alpha_max = max;
}

// ---- Detail and visibility ----

float model_detail_distance(int objnum, int model_num, const matrix* orient, const vec3d* pos, int detail_level_lock)
{
    // Measured from the eye to the model's bounding box, not to its centre, so a large model
    // counts as near when its hull is near.
    float distance = model_bbox_point_distance(nullptr, model_num, orient, pos, &Eye_position);
    // With a locked level the plain distance is returned. The level no longer depends on it, but
    // model_queue still compares it with the draw distance of the ship class.
    if (detail_level_lock >= 0) {
        return distance;
    }
    // A larger multiplier makes the model count as nearer and so keeps finer detail for longer:
    // 1000 with a multiplier of 2 becomes 500.
    distance /= detail_distance_multiplier();
    if (full_nebula() && Model_render_hooks.ship_detail_factor != nullptr && objnum >= 0 && objnum < MAX_OBJECTS &&
        Objects[objnum].type == OBJ_SHIP) {
        distance *= Model_render_hooks.ship_detail_factor(objnum);
    }
    return distance;
}

int model_detail_level(int model_num, float detail_distance, int detail_level_lock)
{
    const polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr) {
        return 0;
    }
    const int n = pm->n_detail_levels;
    Assertion(n < MAX_MODEL_DETAIL_LEVELS, "pm->n_detail_levels < MAX_MODEL_DETAIL_LEVELS");
    if (n <= 1) {
        return 0;
    }
    int i;
    if (detail_level_lock >= 0) {
        // One is added because the return line subtracts one, so a lock of 1 comes out as level 1
        // before the bias.
        i = detail_level_lock + 1;
    } else {
        // Stops at the first threshold that is not below the distance; the level is the one before
        // it. With thresholds 0, 500 and 1000 and no bias, 300 stops at i = 1 and gives level 0,
        // 700 stops at 2 and gives level 1, and 5000 runs to i = 3 and gives level 2.
        for (i = 0; i < n; ++i) {
            if (detail_distance <= pm->detail_distance[i]) {
                break;
            }
        }
        // A threshold below 1 on the level about to be chosen is treated as not filled in, and
        // level 0 is used. With thresholds 0, 0 and 0, a distance of 300 runs to i = 3 and is
        // brought back to 1, which gives level 0.
        if (i > 1 && pm->detail_distance[i - 1] < 1.0f) {
            i = 1;
        }
    }
    // The clamp is needed at both ends: a distance of 0 can stop at i = 0 and give -1, and the
    // bias can push the level past either limit. A positive bias moves towards level 0.
    return std::clamp(i - 1 - detail_level_bias, 0, n - 1);
}

bool model_submodel_visible(const vec3d* eye, const polygon_model* pm, int submodel, unsigned int model_flags)
{
    // The flag skips the box and sphere tests altogether.
    if (model_flags & MR_ALL_SUBMODELS) {
        return true;
    }
    const submodel_def& sm = pm->submodel[static_cast<std::size_t>(submodel)];
    float factor;
    switch (Game_skill_level) {
    case 0:
        factor = 0.2f;
        break;
    case 1:
        factor = 0.5f;
        break;
    case 2:
        factor = 0.8f;
        break;
    case 3:
        factor = 1.0f;
        break;
    default:
        factor = 1.2f;
        break;
    }
    // Overrides the factor chosen above, so this submodel's box and sphere keep their modelled
    // size.
    if (sm.do_not_scale_distances) {
        factor = 1.0f;
    }

    // The submodel's position in the model.
    vec3d origin = vmd_zero_vector;
    // Adds the offsets of the submodel and all its ancestors. The loop ends when a parent index
    // leaves the valid range, as it does above the root. Rotations are not applied.
    for (int k = submodel; k >= 0 && k < pm->n_models; k = pm->submodel[static_cast<std::size_t>(k)].parent) {
        vm_vec_add_in_place(&origin, &pm->submodel[static_cast<std::size_t>(k)].offset);
    }

    // The sign gives the condition: 1 shows the submodel only with the eye inside the box, -1 only
    // outside, and 0 skips the test. The limits are relative to the centre and scaled, so -100 to
    // 100 at a factor of 0.5 covers 50 units each way. An eye exactly on a face counts as inside.
    if (sm.detail_box != 0) {
        const vec3d& center = sm.has_detail_box_offset ? sm.detail_box_offset : origin;
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const float d = eye->a1d[k] - center.a1d[k];
            if (d < sm.detail_box_min.a1d[k] * factor || d > sm.detail_box_max.a1d[k] * factor) {
                inside = false;
            }
        }
        const int where = inside ? 1 : -1;
        if (where != sm.detail_box) {
            return false;
        }
    }
    // Works like the box, with the same signs, and a distance equal to the scaled radius counts as
    // inside. A submodel that has both conditions must meet both.
    if (sm.detail_sphere != 0) {
        const vec3d& center = sm.has_detail_sphere_offset ? sm.detail_sphere_offset : origin;
        const int where = sm.detail_sphere_radius * factor >= vm_vec_dist(eye, &center) ? 1 : -1;
        if (where != sm.detail_sphere) {
            return false;
        }
    }
    return true;
}

bool model_autocenter_offset(vec3d* offset, const polygon_model* pm, int detail_level, unsigned int model_flags)
{
    // When this returns false the offset has not been written, so callers start from a zero
    // vector. When it returns true the offset is the negated centre, which moves that centre onto
    // the model's position.
    if (!(model_flags & MR_AUTOCENTER)) {
        return false;
    }
    // The model's own centre takes precedence; the bounding box is used only if there is none and
    // the flag asks for it.
    if (pm->flags & PM_FLAG_HAS_AUTOCENTER) {
        vm_vec_copy_scale(offset, &pm->autocenter, -1.0f);
        return true;
    }
    if (model_flags & MR_CENTER_ON_BOX) {
        const int root = pm->detail[std::clamp(detail_level, 0, MAX_MODEL_DETAIL_LEVELS - 1)];
        if (root < 0 || root >= pm->n_models) {
            return false;
        }
        const submodel_def& sm = pm->submodel[static_cast<std::size_t>(root)];
        // The middle of the root's box, then negated: -10 to 30 on one axis has its middle at 10
        // and gives an offset of -10.
        vm_vec_avg(offset, &sm.min, &sm.max);
        vm_vec_scale(offset, -1.0f);
        return true;
    }
    return false;
}

float model_depth_fade_alpha(const vec3d* pos, const model_draw_params* params)
{
    if (!(params->get_model_flags() & MR_DEPTH_FADE)) {
        return 1.0f;
    }
    const float d = vm_vec_dist(&Eye_position, pos);
    // Full strength up to the depth scale, then falling with distance: with a scale of 1500, a
    // distance of 3000 gives 0.5.
    return d > params->get_depth_scale() ? params->get_depth_scale() / d : 1.0f;
}

// ---- Queueing ----

void model_queue(const model_draw_params* params, model_draw_queue* scene, int model_num, const matrix* orient,
    const vec3d* pos)
{
    // Passing -1 does not rule out an instance, since the object in the parameters or the skybox
    // can still supply one.
    model_queue(params, scene, model_num, -1, orient, pos);
}

namespace {

int model_shading_flags(const polygon_model* pm, unsigned int flags)
{
    int shading_flags = 0;
    // Tiling is considered only for a textured draw, and needs both the model's permission and the
    // console switch.
    if (!(flags & MR_NO_TEXTURING)) {
        shading_flags = MODEL_RENDER_TEXTURED;
        if ((pm->flags & PM_FLAG_ALLOW_TILING) && Model_tiling) {
            shading_flags |= MODEL_RENDER_TILED;
        }
    }
    return shading_flags;
}

// The trees below the root: the thrusters or the rest, in one pass. True
// when the root has thrusters.
bool queue_root_children(const queue_walk& walk, const submodel_def& root_sm, bool thrusters, bool transparent_pass)
{
    const polygon_model* pm = walk.pm;
    bool has_thrusters = false;
    for (int child = root_sm.first_child; child >= 0; child = pm->submodel[static_cast<std::size_t>(child)].next_sibling) {
        if (pm->submodel[static_cast<std::size_t>(child)].is_thruster) {
            // Noted even when the thrusters are being skipped, so the first pass tells model_queue
            // whether the thruster pass is worth making.
            has_thrusters = true;
            if (!thrusters) {
                continue;
            }
        } else if (thrusters) {
            continue;
        }
        model_queue_submodel_tree(walk, child, transparent_pass);
    }
    return has_thrusters;
}

// The root submodel itself: its outline, or its buffer and arcs.
void queue_root_submodel(const queue_walk& walk, int root, submodel_def& root_sm)
{
    // The outline takes the place of both buffer and arcs. A root without outline vertices still
    // draws its buffer.
    if (walk.outline_mode && root_sm.outline_vertex_count > 0) {
        model_queue_submodel_outline(walk, root_sm);
        return;
    }
    if (!root_sm.buffer.tex_buf.empty()) {
        model_queue_buffer(walk.scene, walk.material, walk.params, walk.pm, &root_sm.buffer, root, walk.detail_level,
            walk.shading_flags, walk.anim_start);
    }
    if (walk.instance.num_arcs(root) > 0) {
        model_queue_arcs(walk.scene, walk.params, walk.pm, walk.instance.arcs(root));
    }
}

// Glow points and thrusters, at the model's position moved by its
// autocentering offset; an outline or wireframe shows neither.
void queue_model_lights(const queue_walk& walk, const matrix* orient, const vec3d* pos, bool outline_only,
    bool wireframe, bool autocentered, const vec3d& auto_back)
{
    if (outline_only) {
        return;
    }
    if (walk.pm->num_glow_point_banks > 0) {
        if (wireframe) {
            return;
        }
        if (!Glowpoint_override) {
            model_queue_glowpoints(walk.scene, walk.params, walk.pm, walk.instance, orient, pos);
        }
    } else if (wireframe) {
        return;
    }

    // The model's transforms are already popped when this runs, so the offset has to be turned
    // from model space into world space and added by hand. Only the thruster position is moved;
    // the glow points above get the position as passed.
    vec3d thruster_pos = *pos;
    if (autocentered) {
        vec3d rotated;
        vm_vec_rotate_transposed(&rotated, &auto_back, orient);
        vm_vec_add_in_place(&thruster_pos, &rotated);
    }
    model_queue_thrusters(walk.scene, walk.params, walk.pm, walk.instance, orient, &thruster_pos);
}

} // namespace

void model_queue(const model_draw_params* params, model_draw_queue* scene, int model_num, int model_instance_num,
    const matrix* orient, const vec3d* pos)
{
    trace_scope_guard trace(tracing::QueueRender);
    polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr || pm->n_models <= 0) {
        return;
    }
    const unsigned int flags = params->get_model_flags();
    const int objnum = params->get_object_number();

    const float alpha_factor = model_depth_fade_alpha(pos, params);
    // A model faded below 1/32 is dropped before any other work. With the default depth scale of
    // 1500 that happens beyond a distance of 48000.
    if (alpha_factor < 0.03125f) {
        return;
    }

    // Both modes require MR_NO_POLYGONS; an outline flag without it leaves the model out of these
    // modes and still open to batching.
    const bool outline_only = (flags & MR_NO_POLYGONS) && (flags & (MR_SHOW_OUTLINE | MR_OUTLINE_NO_EXTRAS));
    const bool wireframe = (flags & MR_NO_POLYGONS) && (flags & MR_COLORED_WIREFRAME);

    model_material rendering_material;
    model_set_up_material(&rendering_material, params, wireframe);
    rendering_material.set_alpha_mult(alpha_factor);

    model_glowpoints_update_blink(pm, objnum);

    if (!(flags & MR_NO_LIGHTING)) {
        scene->set_light_filter(objnum, pos, pm->radius);
    }

    // An instance number that belongs to another model ends up as the empty instance, and the
    // model is drawn in its rest state.
    const model_draw_instance instance =
        model_instance_for_draw(pm, model_resolve_instance(params, model_num, model_instance_num));
    int shading_flags = model_shading_flags(pm, flags);

    // From here on, every return has to pop what was pushed, or later models in the same queue
    // would inherit this transform.
    scene->push_transform(pos, orient);

    const float distance = model_detail_distance(objnum, model_num, orient, pos, params->get_detail_level_lock());
    const int detail_level = model_detail_level(model_num, distance, params->get_detail_level_lock());
    // Compares the same distance that chose the detail level, so without a lock the detail
    // multiplier and the nebula factor shift this limit too.
    if ((flags & MR_CULL_BY_CLASS_DISTANCE) && Model_render_hooks.ship_class_draw_distance != nullptr &&
        objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type == OBJ_SHIP &&
        distance > Model_render_hooks.ship_class_draw_distance(objnum)) {
        scene->pop_transform();
        return;
    }

    vec3d auto_back = vmd_zero_vector;
    const bool autocentered = model_autocenter_offset(&auto_back, pm, detail_level, flags);
    if (autocentered) {
        // Pushed inside the model's transform and therefore popped before it. Without
        // autocentering only one transform is on the stack, which is why each exit below tests the
        // flag.
        scene->push_transform(&auto_back, nullptr);
    }

    // Has to come before the first buffer is queued, because all the buffers share this material.
    model_set_up_fog(&rendering_material, params, objnum, pos);

    const bool batched = !(flags & MR_NO_BATCH) && (pm->flags & PM_FLAG_BATCHED) && !outline_only && !wireframe;
    const fix anim_start = model_texture_anim_start(params);
    // The batch is opened with room for every submodel before the merged buffer of this detail
    // level is queued. That buffer is passed with submodel -1 because it belongs to no single one.
    if (batched) {
        shading_flags |= MODEL_RENDER_BATCHED;
        scene->start_model_batch(pm->n_models);
        vertex_buffer& merged = pm->detail_buffers[detail_level];
        if (!merged.tex_buf.empty()) {
            model_queue_buffer(scene, &rendering_material, params, pm, &merged, -1, detail_level, shading_flags,
                anim_start);
        }
    }

    queue_walk walk = {scene, params, pm, instance, &rendering_material, detail_level, shading_flags, anim_start,
        outline_only || wireframe};

    const int root = pm->detail[detail_level];
    // A detail level without a valid root ends the draw here, after undoing one or two transforms.
    if (root < 0 || root >= pm->n_models) {
        if (autocentered) {
            scene->pop_transform();
        }
        scene->pop_transform();
        return;
    }
    submodel_def& root_sm = pm->submodel[static_cast<std::size_t>(root)];

    // The root's branches are queued whether or not the root itself is visible, unlike deeper
    // down, where a hidden parent hides its children.
    const bool has_thrusters = queue_root_children(walk, root_sm, false, false);

    vec3d view_pos;
    scene->get_view_position(&view_pos);
    const bool root_visible = model_submodel_visible(&view_pos, pm, root, flags);
    if (root_visible) {
        queue_root_submodel(walk, root, root_sm);
    }

    // Batching ends with the regular pass; the transparent and thruster passes below use flags
    // without it. The walk holds its own copy, so that has to be updated as well.
    const int unbatched = shading_flags & ~MODEL_RENDER_BATCHED;
    walk.shading_flags = unbatched;
    // Queued after the regular geometry, and only for models marked as having transparent buffers.
    // An outline or wireframe has no transparent pass.
    if ((pm->flags & PM_FLAG_TRANS_BUFFER) && !walk.outline_mode) {
        queue_root_children(walk, root_sm, false, true);
        if (root_visible && (root_sm.transparent_buffer.flags & VB_FLAG_TRANS)) {
            model_queue_buffer(scene, &rendering_material, params, pm, &root_sm.transparent_buffer, root,
                detail_level, unbatched, anim_start);
        }
    }

    if (has_thrusters && !walk.outline_mode) {
        queue_root_children(walk, root_sm, true, false);
    }

    // Added while the model's transforms are still on the stack.
    if (!(flags & MR_NO_TEXTURING)) {
        scene->add_insignia(params, pm, detail_level, params->get_insignia_bitmap());
    }

    if (autocentered) {
        scene->pop_transform();
    }
    scene->pop_transform();

    // Works from the world position and orientation, so it runs after the transforms are popped.
    queue_model_lights(walk, orient, pos, outline_only, wireframe, autocentered, auto_back);
}

void submodel_queue(const model_draw_params* params, model_draw_queue* scene, int model_num, int model_instance_num,
    int submodel_num, const matrix* orient, const vec3d* pos)
{
    polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr) {
        return;
    }
    if (submodel_num < 0 || submodel_num >= pm->n_models) {
        Assertion(false, "Submodel %d is outside model %s!", submodel_num, pm->filename);
        return;
    }
    // Queues a single submodel without its children. Compared with model_queue there is no depth
    // fade, no batching and no choice of detail level, which is fixed at 0. The submodel's own
    // offset is not pushed, so its origin lands on the given position unless autocentering moves
    // it.
    const unsigned int flags = params->get_model_flags();
    const int objnum = params->get_object_number();
    const bool wireframe = (flags & MR_NO_POLYGONS) && (flags & MR_COLORED_WIREFRAME);

    model_material rendering_material;
    model_set_up_material(&rendering_material, params, wireframe);
    model_set_up_fog(&rendering_material, params, objnum, pos);

    int shading_flags = 0;
    if (!(flags & MR_NO_TEXTURING)) {
        shading_flags = MODEL_RENDER_TEXTURED;
        if ((pm->flags & PM_FLAG_ALLOW_TILING) && Model_tiling) {
            shading_flags |= MODEL_RENDER_TILED;
        }
    }
    if (!(flags & MR_NO_LIGHTING)) {
        // The filter uses the radius of this submodel rather than that of the whole model, so
        // lights are picked for the piece being drawn.
        scene->set_light_filter(objnum, pos, pm->submodel[static_cast<std::size_t>(submodel_num)].radius);
    }
    // Only the caller's instance number counts here; the object and the skybox are not consulted.
    const model_draw_instance instance = model_instance_for_draw(pm, model_instance_num);

    scene->push_transform(pos, orient);
    vec3d auto_back = vmd_zero_vector;
    // The centre is that of the whole model, or of the root of detail level 0, not of the submodel
    // being drawn.
    const bool autocentered = model_autocenter_offset(&auto_back, pm, 0, flags);
    if (autocentered) {
        scene->push_transform(&auto_back, nullptr);
    }

    submodel_def& sm = pm->submodel[static_cast<std::size_t>(submodel_num)];
    vec3d view_pos;
    scene->get_view_position(&view_pos);
    const fix anim_start = model_texture_anim_start(params);
    if (model_submodel_visible(&view_pos, pm, submodel_num, flags)) {
        if (!sm.buffer.tex_buf.empty()) {
            model_queue_buffer(scene, &rendering_material, params, pm, &sm.buffer, submodel_num, 0, shading_flags,
                anim_start);
        }
        if ((pm->flags & PM_FLAG_TRANS_BUFFER) && (sm.transparent_buffer.flags & VB_FLAG_TRANS)) {
            model_queue_buffer(scene, &rendering_material, params, pm, &sm.transparent_buffer, submodel_num, 0,
                shading_flags, anim_start);
        }
    }
    if (instance.num_arcs(submodel_num) > 0) {
        model_queue_arcs(scene, params, pm, instance.arcs(submodel_num));
    }

    if (autocentered) {
        scene->pop_transform();
    }
    scene->pop_transform();
}

// ---- Immediate drawing ----

namespace {

void model_restore_render_state()
{
    // Leaves fixed settings for whatever is drawn next: no depth bias, no culling, depth testing
    // without writes, and solid fill. It does not save and restore what was set before the draw.
    gr_set_depth_bias(0);
    gr_set_cull(false);
    gr_set_depth_mode(DEPTH_READ);
    gr_set_polygon_mode(GR_FILL_MODE_SOLID);
    gr_reset_render_states();
    gr_reset_renderer_lights();
}

} // namespace

void model_render_queue_now(model_draw_queue* scene)
{
    // The queue must be filled before this point. The buffers go first, then outlines, insignias
    // and arcs, and the state is reset only after the last of them.
    scene->init_render(true);
    scene->render_all(4);
    scene->render_outlines();
    scene->render_insignias();
    scene->render_arcs();
    model_restore_render_state();
}

void model_draw_now(int model_num, const matrix* orient, const vec3d* pos, const model_draw_params* params)
{
    // The queue lives only for this call, so nothing is sorted or batched together with other
    // models.
    model_draw_queue scene;
    scene.init();
    model_queue(params, &scene, model_num, -1, orient, pos);
    model_render_queue_now(&scene);

    // Drawn after the model itself, with an empty instance, so the debug geometry sees submodels
    // in their unrotated state.
    if (params->get_debug_flags() != 0) {
        const polygon_model* pm = model_get_by_id(model_num);
        if (pm != nullptr) {
            model_draw_debug_geometry(pm, model_draw_instance(), params, orient, pos);
        }
    }
}

void submodel_draw_now(int model_num, int submodel_num, int model_instance, const model_draw_params* params,
    const matrix* orient, const vec3d* pos)
{
    const polygon_model_instance* pmi = model_instance >= 0 ? model_instance_get(model_instance) : nullptr;
    // If assertions are compiled out, an instance of another model is still not used:
    // submodel_queue turns it into the empty instance.
    Assertion(pmi == nullptr || pmi->model_num == model_num, "pm->id == pmi->model_num");
    model_draw_queue scene;
    scene.init();
    submodel_queue(params, &scene, model_num, model_instance, submodel_num, orient, pos);
    scene.init_render(true);
    scene.render_all(4);
    model_restore_render_state();
}
