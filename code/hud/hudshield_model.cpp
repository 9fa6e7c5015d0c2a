// The model drawn inside a generated shield icon.
#include "hud/hudshield.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "model/modelrender.h"
#include "render/3d.h"

namespace {

// The flags of the icon's model draw.
constexpr unsigned int Icon_model_flags = 0x2010100;
// Passed to set_detail_level_lock, so the icon's model is drawn at this fixed detail level.
constexpr int Icon_detail_level = 1;

} // namespace

void hud_shield_draw_icon_model(int model_num, const vec3d* eye_pos, float zoom, int objnum, const int* textures)
{
    // The ship seen from above.
    const euler_angles above = {-PI_2, 0.0f, 0.0f};
    // The ship is pitched by a quarter turn while the eye keeps the identity orientation, so
    // eye_pos is given in unturned axes.
    matrix object_orient;
    vm_matrix_from_angles(&object_orient, &above);

    // The projection and the view transform below read the Eye_ globals, so the eye has to be set
    // up before them.
    g3_setup_eye(eye_pos, &vmd_identity_matrix, zoom);
    gr_set_perspective_projection(Eye_fov * 0.5f, gr_screen.clip_aspect, Cmdline_clip_distance, 1.0e10f);
    gr_push_view_transform(&Eye_position, &Eye_orientation);

    model_draw_params params;
    model_draw_params_init(&params);
    params.set_flags(Icon_model_flags);
    params.set_detail_level_lock(Icon_detail_level);
    params.set_object_number(objnum);
    if (textures != nullptr) {
        params.set_replacement_textures(textures);
    }
    model_draw_now(model_num, &object_orient, &vmd_zero_vector, &params);

    // Matches the push above; leaving it out would keep the icon's view in force for whatever is
    // drawn next.
    gr_pop_view_transform();
    gr_set_2d_projection();
}
