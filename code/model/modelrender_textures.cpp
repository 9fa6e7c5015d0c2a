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

    int override_bitmap = -1;
    bool warp_override = false;
    bool blended = false;
    float alpha = 1.0f;
    if (params->get_forced_bitmap() >= 0) {
        override_bitmap = params->get_forced_bitmap();
    } else if (params->get_warp_bitmap() >= 0) {
        override_bitmap = params->get_warp_bitmap();
        warp_override = true;
        alpha = params->get_warp_alpha();
        blended = true;
    } else if (thruster) {
        if (thrust.flame_bitmap >= 0 && thrust.length.z > 0.0f) {
            override_bitmap = thrust.flame_bitmap;
        }
        blended = true;
        alpha = 1.2f;
    } else if (model_flags & MR_ALPHA_BLENDED) {
        blended = true;
        alpha = params->get_alpha();
    }

    const bool texturing = !(model_flags & MR_NO_TEXTURING);
    // A coloured wireframe is drawn untextured in the draw colour.
    const bool wireframe = (model_flags & MR_NO_POLYGONS) && (model_flags & MR_COLORED_WIREFRAME);
    const int* replacements = params->get_replacement_textures();
    const int texture_detail = Detail_settings.hardware_textures;

    for (std::size_t i = 0; i < buffer->tex_buf.size(); ++i) {
        const int t = buffer->tex_buf[i].texture;
        if (t < 0 || t >= MAX_MODEL_TEXTURES) {
            continue;
        }
        const texture_map& map = pm->texture_maps[t];
        const auto replacement = [replacements, t](int slot) {
            return replacements != nullptr ? replacements[t * TM_NUM_TYPES + slot] : -1;
        };
        const auto slot_frame = [&map, anim_start](int slot) { return map.textures[slot].get_current_frame(anim_start); };
        const auto chosen = [&](int slot) {
            const int handle = replacement(slot);
            return handle >= 0 ? replacement_frame(handle, anim_start) : slot_frame(slot);
        };

        int maps[TM_NUM_TYPES];
        std::fill(std::begin(maps), std::end(maps), -1);
        if (override_bitmap < 0 && texturing && !wireframe) {
            if (replacement(TM_BASE) == REPLACE_WITH_INVISIBLE) {
                continue;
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
        } else if (override_bitmap < 0 && !texturing && Shadow_map_pass_active) {
            maps[TM_BASE] = chosen(TM_BASE);
        } else if (override_bitmap >= 0) {
            maps[TM_BASE] = override_bitmap;
            if (warp_override) {
                maps[TM_GLOW] = override_bitmap;
            }
        }

        if (maps[TM_BASE] == -1 && texturing && !wireframe && !(debug_flags & MR_DEBUG_NO_DIFFUSE)) {
            continue;
        }

        float group_alpha = alpha;
        bool group_blended = blended;
        if (map.is_transparent) {
            group_alpha = params->get_warp_alpha() == -1.0f ? 0.8f : params->get_warp_alpha();
            group_blended = true;
        } else if (buffer->flags & VB_FLAG_TRANS) {
            group_blended = true;
        }

        gr_alpha_blend blend_mode;
        gr_depth_mode depth_mode;
        if (group_blended) {
            blend_mode = is_additive_base(maps[TM_BASE]) ? BLEND_ADDITIVE : BLEND_PREMULTIPLIED;
            depth_mode = DEPTH_READ;
        } else if (model_flags & (MR_ALPHA_BLENDED | MR_NO_ZBUFFER)) {
            blend_mode = BLEND_ALPHA;
            depth_mode = DEPTH_NONE;
        } else {
            blend_mode = BLEND_ALPHA;
            depth_mode = DEPTH_FULL;
        }
        rendering_material->set_blend_mode(blend_mode);
        rendering_material->set_depth_mode(depth_mode);

        // Factors above 1.0 saturate.
        const int a = std::clamp(static_cast<int>(group_alpha * 255.0f), 0, 255);
        const gr_color& clr = params->get_color();
        int r;
        int g;
        int b;
        if (!texturing || wireframe || rendering_material->is_desaturated()) {
            r = clr.red;
            g = clr.green;
            b = clr.blue;
        } else if (blend_mode == BLEND_ADDITIVE) {
            r = g = b = a;
        } else {
            r = g = b = 255;
        }
        const int alpha_byte = blend_mode == BLEND_ADDITIVE ? 255 : a;
        rendering_material->set_color(r / 255.0f, g / 255.0f, b / 255.0f,
            clr.is_alphacolor ? alpha_byte / 255.0f : 1.0f);

        if ((shading_flags & MODEL_RENDER_TEXTURED) && (buffer->flags & VB_FLAG_UV) && !wireframe) {
            for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
                rendering_material->set_texture_map(slot, maps[slot]);
            }
            rendering_material->set_texture_type(
                maps[TM_BASE] >= 0 && bm_has_alpha_channel(maps[TM_BASE]) ? TEX_TYPE_TRANSPARENT : TEX_TYPE_NORMAL);
        } else {
            for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
                rendering_material->set_texture_map(slot, -1);
            }
            rendering_material->set_texture_type(TEX_TYPE_NORMAL);
        }

        scene->add_buffer_draw(rendering_material, &pm->vertex_source, buffer, i, shading_flags);
    }
}
