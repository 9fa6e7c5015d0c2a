/*
 * Turns a plain draw record into the model subsystem's parameters and draws a whole model or one
 * submodel at once. Fields left at their defaults are not passed on, so the parameters keep their
 * own defaults.
 */
#include "hud/hudmodeldraw_local.h"

#include "math/vecmat.h"
#include "model/modelrender.h"

void hud_model_draw_now(int model_num, const matrix* orient, const vec3d* pos, const hud_model_draw& d)
{
    if (model_num < 0) {
        return;
    }
    model_draw_params params;
    params.set_flags(d.flags);
    if (d.objnum >= 0) {
        params.set_object_number(d.objnum);
    }
    if (d.detail_level >= 0) {
        params.set_detail_level_lock(d.detail_level);
    }
    // A full gr_color wins over the separate red, green and blue values when both are set.
    if (d.color_set) {
        params.set_color(d.color);
    } else if (d.rgb_set) {
        params.set_color(d.rgb[0], d.rgb[1], d.rgb[2]);
    }
    if (!d.team_color.empty()) {
        params.set_team_color(d.team_color.c_str(), "<none>", 0, 0);
    }
    if (d.replacement_textures != nullptr) {
        params.set_replacement_textures(d.replacement_textures);
    }
    if (d.animated_effect >= 0) {
        params.set_animated_effect(d.animated_effect, 0.0f);
    }
    if (d.outline_thickness > 0.0f) {
        params.set_outline_thickness(d.outline_thickness);
    }
    if (d.alpha_set) {
        params.set_alpha(d.alpha);
    }
    // The model instance is used only on this path; a whole model is drawn without it.
    if (d.submodel >= 0) {
        submodel_draw_now(model_num, d.submodel, d.model_instance, &params, orient, pos);
    } else {
        model_draw_now(model_num, orient, pos, &params);
    }
}
