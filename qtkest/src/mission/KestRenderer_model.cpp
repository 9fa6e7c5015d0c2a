// A ship's class model drawn for the editor's view, with the view's model
// switches and the outline colour.
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"

#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"

#include <algorithm>
#include <vector>

namespace mvo {
namespace kest {

unsigned int KestRenderer::modelFlags(const view_settings_t& settings, int outline, unsigned int* debugFlags)
{
    unsigned int flags = 0;
    *debugFlags = 0;
    if (!settings.show_ship_models) {
        flags |= MR_NO_POLYGONS;
    }
    if (settings.show_dock_points) {
        *debugFlags |= MR_DEBUG_BAY_PATHS;
    }
    if (settings.show_paths) {
        *debugFlags |= MR_DEBUG_PATHS;
    }
    if (!settings.lighting_from_suns) {
        flags |= MR_NO_LIGHTING;
    }
    if (settings.always_show_submodels) {
        flags |= MR_ALL_SUBMODELS;
    }
    if (outline != 0) {
        flags |= MR_COLORED_WIREFRAME;
    }

    return flags;
}

void draw_ship_model(int model, int objnum, const view_settings_t& settings, int outline,
    const std::vector<int>& textures)
{
    if (model < 0) {
        return;
    }
    unsigned int debugFlags = 0;
    const unsigned int flags = KestRenderer::modelFlags(settings, outline, &debugFlags);

    model_refresh_texture_frames(model);
    model_draw_params params;
    model_draw_params_init(&params);
    params.set_flags(flags);
    params.set_debug_flags(debugFlags);
    params.set_object_number(objnum);
    params.set_color(std::clamp(outline >> 16, 0, 255), (outline >> 8) & 0xFF, outline & 0xFF);
    if (!textures.empty()) {
        params.set_replacement_textures(textures.data());
    }
    const object& objp = Objects[objnum];
    model_draw_now(model, &objp.orient, &objp.pos, &params);
}

} // namespace kest
} // namespace mvo
