// The Graphics library's 3D members: a textured quad, a sphere and a model in
// the script's 3D view, which the library's other 3D members share. (The
// model renderer's header and the ship header cannot be included together:
// the HUD-style members live apart.)
#include "scripting/api/libs/graphics.h"
#include "scripting/api/libs/graphics_local.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/vecmath.h"

#include "camera/camera.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"

#include <cmath>

bool graphics_script_view_begin(bool zbuffer)
{
    if (G3_count > 0) {
        return false;
    }
    g3_begin_frame(zbuffer);

    const camera_handle handle = (viewer_mode_bits & VM_FREECAMERA) != 0 ? camera_get_current() : Player_camera;
    vec3d eye_pos = Eye_position;
    matrix eye_orient = Eye_orientation;
    if (camera* cam = handle.get_camera()) {
        cam->compute_view(&eye_pos, &eye_orient);
    }
    g3_setup_eye(&eye_pos, &eye_orient, Eye_zoom);
    gr_set_perspective_projection(Eye_fov, gr_screen.clip_aspect, Cmdline_clip_distance, 1.0e10f);
    gr_push_view_transform(&Eye_position, &Eye_orientation);
    return true;
}

void graphics_script_view_end(bool opened)
{
    if (!opened) {
        return;
    }
    gr_pop_view_transform();
    gr_set_2d_projection();
    g3_finish_frame();
}

namespace {

// ---- Polygon, sphere and models ----

int l_Graphics_drawPolygon_f(lua_State* L)
{
    texture_handle* th = nullptr;
    vec3d pos = vmd_zero_vector;
    orientation_handle* orient = nullptr;
    float width = 1.0f;
    float height = 1.0f;
    if (!ade_args_read(L, "o|ooff", l_Texture().pointer_target(&th), l_Vector().value_target(&pos),
            l_Matrix().pointer_target(&orient), &width, &height) ||
        th == nullptr) {
        return 0;
    }
    if (!th->isValid()) {
        return ade_args_push(L, "b", false);
    }
    const matrix* ori = orient != nullptr ? orient->GetMatrix() : &vmd_identity_matrix;

    // Only a frame: the caller's view (or the last one) is where it goes.
    const bool opened = G3_count == 0;
    if (opened) {
        g3_begin_frame(false);
    }
    material mat;
    gr_set_interface_material(&mat, th->handle, 1.0f, Lua_opacity_type == 1);
    g3_draw_oriented_quad(&mat, &pos, ori, width, height);
    if (opened) {
        g3_finish_frame();
    }
    return ade_args_push(L, "b", true);
}

int l_Graphics_drawSphere_f(lua_State* L)
{
    float radius = 1.0f;
    vec3d pos = vmd_zero_vector;
    ade_args_read(L, "|fo", &radius, l_Vector().value_target(&pos));

    const bool opened = graphics_script_view_begin(false);
    view_vertex point = {};
    g3_vertex_from_world(&point, &pos);
    // Nothing is drawn for a point behind the viewer.
    g3_draw_screen_disc_at_vertex(&point, radius);
    graphics_script_view_end(opened);
    return ade_args_push(L, "b", true);
}

// Result codes of drawModel and drawModelOOR.
constexpr int Model_drawn = 0;
constexpr int Model_read_failed = 1;
constexpr int Model_not_read = 2;
constexpr int Model_not_loaded = 3;

// The model, position and orientation of a model draw; the code of a failure
// otherwise.
int read_model_draw(lua_State* L, const char* fmt, model_h** model, vec3d* pos, orientation_handle** orient,
    int* flags)
{
    const int read = flags != nullptr ? ade_args_read(L, fmt, l_Model().pointer_target(model),
                                            l_Vector().value_target(pos), l_Matrix().pointer_target(orient), flags)
                                      : ade_args_read(L, fmt, l_Model().pointer_target(model),
                                            l_Vector().value_target(pos), l_Matrix().pointer_target(orient));
    if (read == 0) {
        return Model_read_failed;
    }
    if (*model == nullptr) {
        return Model_not_read;
    }
    polygon_model* pm = (*model)->get();
    if (pm == nullptr || pm->id < 0 || model_get_by_id(pm->id) != pm) {
        return Model_not_loaded;
    }
    return Model_drawn;
}

// Draws the model in the 3D view that is open; nothing else is set up.
void draw_model_in_view(int model_num, const matrix* orient, const vec3d* pos, unsigned int flags)
{
    model_refresh_texture_frames(model_num);
    model_draw_params params;
    model_draw_params_init(&params);
    params.set_flags(flags);
    model_draw_now(model_num, orient, pos, &params);
}

int l_Graphics_drawModel_f(lua_State* L)
{
    model_h* model = nullptr;
    vec3d pos = vmd_zero_vector;
    orientation_handle* orient = nullptr;
    const int code = read_model_draw(L, "ooo", &model, &pos, &orient, nullptr);
    if (code != Model_drawn) {
        return ade_args_push(L, "i", code);
    }
    const int model_num = model->get_id();
    const matrix* ori = orient != nullptr ? orient->GetMatrix() : &vmd_identity_matrix;

    // Called while a 3D frame is open (as from a hook that runs while the
    // scene is drawn), the model goes into that frame, as drawModelOOR does:
    // only one frame can be open at a time.
    if (G3_count > 0) {
        draw_model_in_view(model_num, ori, &pos, 0);
        return ade_args_push(L, "i", Model_drawn);
    }

    gr_set_clip_area(0, 0, gr_screen.width, gr_screen.height, RESIZE_NONE);
    const bool opened = graphics_script_view_begin(true);
    model_refresh_texture_frames(model_num);
    model_draw_params params;
    model_draw_params_init(&params);
    params.set_detail_level_lock(0);
    model_draw_now(model_num, ori, &pos, &params);
    graphics_script_view_end(opened);
    gr_reset_clip();
    return ade_args_push(L, "i", Model_drawn);
}

int l_Graphics_drawModelOOR_f(lua_State* L)
{
    model_h* model = nullptr;
    vec3d pos = vmd_zero_vector;
    orientation_handle* orient = nullptr;
    int flags = 0;
    const int code = read_model_draw(L, "ooo|i", &model, &pos, &orient, &flags);
    if (code != Model_drawn) {
        return ade_args_push(L, "i", code);
    }
    const matrix* ori = orient != nullptr ? orient->GetMatrix() : &vmd_identity_matrix;
    draw_model_in_view(model->get_id(), ori, &pos, static_cast<unsigned int>(flags));
    return ade_args_push(L, "i", Model_drawn);
}

const ade_function_registrar Graphics_drawPolygon("drawPolygon", &l_Graphics_drawPolygon_f, l_Graphics(),
    "texture Texture, [vector Position /* Default is null vector */, orientation Orientation=nil, number "
    "Width=1.0, number Height=1.0]",
    "Draws a polygon. May not work properly in hooks other than On Object Render.", nullptr, nullptr);
const ade_function_registrar Graphics_drawSphere("drawSphere", &l_Graphics_drawSphere_f, l_Graphics(),
    "[number Radius = 1.0, vector Position]", "Draws a sphere with radius Radius at world vector Position",
    "boolean", "True if successful, false or nil otherwise");
const ade_function_registrar Graphics_drawModel("drawModel", &l_Graphics_drawModel_f, l_Graphics(),
    "model model, vector position, orientation orientation",
    "Draws the given model with the specified position and orientation", "number",
    "Zero if successful, otherwise an integer error code");
const ade_function_registrar Graphics_drawModelOOR("drawModelOOR", &l_Graphics_drawModelOOR_f, l_Graphics(),
    "model Model, vector Position, orientation Orientation, [number Flags]",
    "Draws the given model with the specified position and orientation.  Note: this method does NOT use "
    "CurrentRenderTarget, but rather sets up its own 3D frame, and only works in On Object Render and similar "
    "hooks.",
    "number", "Zero if successful, otherwise an integer error code");
} // namespace
