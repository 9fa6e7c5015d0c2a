// The texture maps of a queued model buffer: which bitmaps each texture group
// shows (its texture map's current frames, the draw's replacement, forced and
// warp bitmaps, the debug and detail switches), and the blending, depth and
// colour that follow from them.
#include "model/modelrender_local.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "object/object.h"
#include "systemvars/systemvars.h"

#include <algorithm>

namespace {

// A replacement handle animates by its own frames.
int replacement_frame(int handle, fix anim_start)
{
    texture_slot slot;
    slot.set_loaded(handle);
    return slot.get_current_frame(anim_start);
}

bool is_additive_base(int base)
{
    return base < 0 || bm_get_type(base) == BM_TYPE_PCX || !bm_has_alpha_channel(base);
}

} // namespace

fix model_texture_anim_start(const model_draw_params* params)
{
    const int objnum = params->get_object_number();
    if (objnum >= 0 && objnum < MAX_OBJECTS) {
        if (Objects[objnum].type == OBJ_SHIP && Model_render_hooks.ship_texture_anim_start != nullptr) {
            return Model_render_hooks.ship_texture_anim_start(objnum);
        }
        return 0;
    }
    if ((params->get_model_flags() & MR_SKYBOX_ANIMATION) && Model_render_hooks.skybox_animation_start != nullptr) {
        return Model_render_hooks.skybox_animation_start();
    }
    return 0;
}

namespace {

// What overrides the texture maps of every group of the buffer: a forced
// bitmap, the warp effect's, or a thruster's flame; with the blending and
// alpha they bring.
struct buffer_override {
    int bitmap = -1;
    bool warp = false;
    bool blended = false;
    float alpha = 1.0f;
};

buffer_override buffer_override_of(const model_draw_params* params, bool thruster)
{
    const unsigned int model_flags = params->get_model_flags();
    const thruster_info& thrust = params->get_thruster_info();
    buffer_override over;
    if (params->get_forced_bitmap() >= 0) {
        over.bitmap = params->get_forced_bitmap();
    } else if (params->get_warp_bitmap() >= 0) {
        over.bitmap = params->get_warp_bitmap();
        over.warp = true;
        over.alpha = params->get_warp_alpha();
        over.blended = true;
    } else if (thruster) {
        if (thrust.flame_bitmap >= 0 && thrust.length.z > 0.0f) {
            over.bitmap = thrust.flame_bitmap;
        }
        over.blended = true;
        over.alpha = 1.2f;
    } else if (model_flags & MR_ALPHA_BLENDED) {
        over.blended = true;
        over.alpha = params->get_alpha();
    }
    return over;
}

// The bitmaps a texture group shows: its maps' current frames (or the
// draw's replacements) under the detail and debug switches, the base alone
// in a shadow pass, or the override. False for a group replaced by
// nothing.
bool group_texture_maps(const model_draw_params* params, const texture_map& map, int t,
    const buffer_override& over, int detail_level, fix anim_start, bool texturing, bool wireframe,
    int maps[TM_NUM_TYPES])
{
    const unsigned int model_flags = params->get_model_flags();
    const unsigned int debug_flags = params->get_debug_flags();
    const int* replacements = params->get_replacement_textures();
    const int texture_detail = Detail_settings.hardware_textures;
    const auto replacement = [replacements, t](int slot) {
        return replacements != nullptr ? replacements[t * TM_NUM_TYPES + slot] : -1;
    };
    const auto slot_frame = [&map, anim_start](int slot) { return map.textures[slot].get_current_frame(anim_start); };
    const auto chosen = [&](int slot) {
        const int handle = replacement(slot);
        return handle >= 0 ? replacement_frame(handle, anim_start) : slot_frame(slot);
    };

    std::fill(maps, maps + TM_NUM_TYPES, -1);
    if (over.bitmap < 0 && texturing && !wireframe) {
        if (replacement(TM_BASE) == REPLACE_WITH_INVISIBLE) {
            return false;
        }
        maps[TM_BASE] = chosen(TM_BASE);
        maps[TM_GLOW] = (model_flags & MR_NO_GLOWMAPS) ? -1 : chosen(TM_GLOW);
        maps[TM_SPECULAR] = (debug_flags & MR_DEBUG_NO_SPEC) ? -1 : chosen(TM_SPECULAR);
        maps[TM_SPEC_GLOSS] = chosen(TM_SPEC_GLOSS);
        if (detail_level < 2) {
            if (!(debug_flags & MR_DEBUG_NO_NORMAL) && texture_detail > 0) {
                maps[TM_NORMAL] = chosen(TM_NORMAL);
            }
            if (!(debug_flags & MR_DEBUG_NO_AMBIENT) && texture_detail > 0) {
                maps[TM_AMBIENT] = chosen(TM_AMBIENT);
            }
            if (!(debug_flags & MR_DEBUG_NO_HEIGHT) && texture_detail >= 2) {
                maps[TM_HEIGHT] = chosen(TM_HEIGHT);
            }
            if (!(debug_flags & MR_DEBUG_NO_MISC)) {
                maps[TM_MISC] = chosen(TM_MISC);
            }
            if (debug_flags & MR_DEBUG_NO_GLOW) {
                maps[TM_GLOW] = -1;
            }
            if (debug_flags & MR_DEBUG_NO_DIFFUSE) {
                maps[TM_BASE] = -1;
            }
        }
    } else if (over.bitmap < 0 && !texturing && Shadow_map_pass_active) {
        maps[TM_BASE] = chosen(TM_BASE);
    } else if (over.bitmap >= 0) {
        maps[TM_BASE] = over.bitmap;
        if (over.warp) {
            maps[TM_GLOW] = over.bitmap;
        }
    }
    return true;
}

// Blending and depth: blended groups add or premultiply by their base map and
// only read depth; alpha-blended or unbuffered draws ignore depth. Returns
// the blend mode.
gr_alpha_blend group_blend_and_depth(model_material* material, unsigned int model_flags, bool blended, int base)
{
    gr_alpha_blend blend_mode;
    gr_depth_mode depth_mode;
    if (blended) {
        blend_mode = is_additive_base(base) ? BLEND_ADDITIVE : BLEND_PREMULTIPLIED;
        depth_mode = DEPTH_READ;
    } else if (model_flags & (MR_ALPHA_BLENDED | MR_NO_ZBUFFER)) {
        blend_mode = BLEND_ALPHA;
        depth_mode = DEPTH_NONE;
    } else {
        blend_mode = BLEND_ALPHA;
        depth_mode = DEPTH_FULL;
    }
    material->set_blend_mode(blend_mode);
    material->set_depth_mode(depth_mode);
    return blend_mode;
}

// The draw colour for untextured, wireframe and desaturated draws; white, or
// grey by the alpha when adding. Factors above 1.0 saturate.
void group_color(model_material* material, const model_draw_params* params, gr_alpha_blend blend_mode,
    float group_alpha, bool texturing, bool wireframe)
{
    const int a = std::clamp(static_cast<int>(group_alpha * 255.0f), 0, 255);
    const gr_color& clr = params->get_color();
    const bool additive = blend_mode == BLEND_ADDITIVE;
    int r;
    int g;
    int b;
    if (!texturing || wireframe || material->is_desaturated()) {
        r = clr.red;
        g = clr.green;
        b = clr.blue;
    } else if (additive) {
        r = g = b = a;
    } else {
        r = g = b = 255;
    }
    const int alpha_byte = additive ? 255 : a;
    material->set_color(r / 255.0f, g / 255.0f, b / 255.0f, clr.is_alphacolor ? alpha_byte / 255.0f : 1.0f);
}

// Textured buffers with coordinates bind the group's maps; others none.
void group_bind_textures(model_material* material, const vertex_buffer* buffer, int shading_flags, bool wireframe,
    const int maps[TM_NUM_TYPES])
{
    if ((shading_flags & MODEL_RENDER_TEXTURED) && (buffer->flags & VB_FLAG_UV) && !wireframe) {
        for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
            material->set_texture_map(slot, maps[slot]);
        }
        material->set_texture_type(
            maps[TM_BASE] >= 0 && bm_has_alpha_channel(maps[TM_BASE]) ? TEX_TYPE_TRANSPARENT : TEX_TYPE_NORMAL);
    } else {
        for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
            material->set_texture_map(slot, -1);
        }
        material->set_texture_type(TEX_TYPE_NORMAL);
    }
}

} // namespace

void model_queue_buffer(model_draw_queue* scene, model_material* rendering_material, const model_draw_params* params,
    polygon_model* pm, vertex_buffer* buffer, int mn, int detail_level, int shading_flags, fix anim_start)
{
    Assertion(buffer != nullptr, "buffer != NULL");
    Assertion(detail_level >= 0, "detail_level >= 0");
    if (buffer == nullptr) {
        return;
    }
    detail_level = std::max(detail_level, 0);

    const unsigned int model_flags = params->get_model_flags();
    const unsigned int debug_flags = params->get_debug_flags();
    const bool thruster = mn >= 0 && pm->submodel[static_cast<std::size_t>(mn)].is_thruster;
    const thruster_info& thrust = params->get_thruster_info();

    if (thruster && (model_flags & MR_SHOW_THRUSTERS)) {
        rendering_material->set_thrust_scale(thrust.length.z);
        scene->set_scale(nullptr);
    } else {
        rendering_material->set_thrust_scale();
        scene->set_scale(&params->get_warp_scale());
    }

    // On the batched path a submodel's own buffer only places it; the
    // detail level's merged buffer draws it.
    if ((shading_flags & MODEL_RENDER_BATCHED) && mn >= 0) {
        scene->set_submodel_transform_scaled(scene->get_transform(), scene->get_scale(), mn);
        return;
    }

    // Polygons switched off draw nothing unless they are drawn as a wireframe.
    if ((model_flags & MR_NO_POLYGONS) && !(model_flags & MR_COLORED_WIREFRAME)) {
        return;
    }

    const buffer_override over = buffer_override_of(params, thruster);
    const bool texturing = !(model_flags & MR_NO_TEXTURING);
    // A coloured wireframe is drawn untextured in the draw colour.
    const bool wireframe = (model_flags & MR_NO_POLYGONS) && (model_flags & MR_COLORED_WIREFRAME);

    for (std::size_t i = 0; i < buffer->tex_buf.size(); ++i) {
        const int t = buffer->tex_buf[i].texture;
        if (t < 0 || t >= MAX_MODEL_TEXTURES) {
            continue;
        }
        const texture_map& map = pm->texture_maps[t];
        int maps[TM_NUM_TYPES];
        if (!group_texture_maps(params, map, t, over, detail_level, anim_start, texturing, wireframe, maps)) {
            continue;
        }
        if (maps[TM_BASE] == -1 && texturing && !wireframe && !(debug_flags & MR_DEBUG_NO_DIFFUSE)) {
            continue;
        }

        float group_alpha = over.alpha;
        bool group_blended = over.blended;
        if (map.is_transparent) {
            group_alpha = params->get_warp_alpha() == -1.0f ? 0.8f : params->get_warp_alpha();
            group_blended = true;
        } else if (buffer->flags & VB_FLAG_TRANS) {
            group_blended = true;
        }
        const gr_alpha_blend blend_mode =
            group_blend_and_depth(rendering_material, model_flags, group_blended, maps[TM_BASE]);
        group_color(rendering_material, params, blend_mode, group_alpha, texturing, wireframe);
        group_bind_textures(rendering_material, buffer, shading_flags, wireframe, maps);

        scene->add_buffer_draw(rendering_material, &pm->vertex_source, buffer, i, shading_flags);
    }
}
