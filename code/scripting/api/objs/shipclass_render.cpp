// The tech room's drawing of a model. Kept apart from the ship class entries:
// the ship and model draw headers cannot be included together.
#include "scripting/api/objs/shipclass.h"

#include "scripting/api/pixels_local.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/matrix.h"
#include "lighting/lighting.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "render/3d.h"

// Starts from the fixed forward tilt and applies the three percentages as a second rotation on top
// of it. The parameters come in the order rotation, pitch, bank, but the angles are filled as
// pitch, bank, heading, so rotation goes last in the initializer.
matrix shipclass_tech_orientation(float rotation_percent, float pitch_percent, float bank_percent)
{
    const auto clamp_percent = [](float percent) {
        return percent < 0.0f ? 0.0f : (percent > 100.0f ? 100.0f : percent);
    };
    constexpr float full_turn = 6.2831855f;
    const euler_angles start = {-0.6f, 0.0f, 0.0f};
    matrix orient;
    vm_matrix_from_angles(&orient, &start);
    // 25 percent becomes 25 * 0.01 * 6.2831855, about 1.57 radians or a quarter turn; 130 percent
    // counts as 100 and gives a full turn.
    const euler_angles turn = {clamp_percent(pitch_percent) * 0.01f * full_turn,
        clamp_percent(bank_percent) * 0.01f * full_turn, clamp_percent(rotation_percent) * 0.01f * full_turn};
    vm_matrix_rotate_by_angles(&orient, &turn);
    return orient;
}

void shipclass_tech_draw_params(const shipclass_tech_view& view, model_draw_params* params)
{
    model_draw_params_init(params);
    if (view.team_color != nullptr) {
        params->set_team_color(view.team_color, "none", 0, 0);
    }
    params->set_detail_level_lock(0);
    unsigned int flags = MR_AUTOCENTER | MR_NO_FOGGING;
    if (view.no_lighting) {
        flags |= MR_NO_LIGHTING;
    }
    params->set_flags(flags);
}

void shipclass_tech_draw(int model_num, const shipclass_tech_view& view, int x1, int y1, int x2, int y2,
    float zoom, const matrix* orient)
{
    model_draw_params render_info;
    shipclass_tech_draw_params(view, &render_info);
    // The corners go in by address and can be rewritten in place, so this has to come before the
    // width and height are worked out from them.
    script_pixels({&x1, &y1, &x2, &y2});

    gr_set_clip_area(x1, y1, x2 - x1, y2 - y1, RESIZE_NONE);
    g3_begin_frame(true);
    // The projection and view transform below read Eye_fov, Eye_position and Eye_orientation, so
    // the eye is set up first.
    g3_setup_eye(&view.closeup_pos, &vmd_identity_matrix, view.closeup_zoom * zoom);
    gr_set_perspective_projection(Eye_fov, gr_screen.clip_aspect, Cmdline_clip_distance, 1e10f);
    gr_push_view_transform(&Eye_position, &Eye_orientation);

    // Lights left from earlier drawing are dropped, so that the model is lit by the one light
    // added here.
    lights_clear_frame();
    const vec3d light_dir = {{{0.0f, 1.0f, 0.0f}}};
    light_add_directional(&light_dir, false, 0.65f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    light_rotate_all();

    model_refresh_texture_frames(model_num);
    model_draw_now(model_num, orient, &vmd_zero_vector, &render_info);

    // Undoes the view transform and projection before the frame is finished.
    gr_pop_view_transform();
    gr_set_2d_projection();
    g3_finish_frame();
    gr_reset_clip();
}
