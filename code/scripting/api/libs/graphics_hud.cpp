// The Graphics library's HUD-style members: the target brackets round an
// object or a subsystem, and the off-screen indicator that points at an
// object outside the view, as the HUD draws them.
#include "scripting/api/libs/graphics.h"
#include "scripting/api/libs/graphics_local.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/subsystem.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "graphics/2d.h"
#include "graphics/line_draw_list.h"
#include "hud/hud.h"
#include "hud/hudbrackets.h"
#include "hud/hudreticle.h"
#include "hud/hudtarget.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

namespace {

// ---- HUD-style members ----

// The object's screen rectangle by its kind (inside an open 3D frame); false
// when it has none.
bool object_screen_extent(object* objp, int* x1, int* y1, int* x2, int* y2)
{
    *x1 = *y1 = *x2 = *y2 = 0;
    // Ship, weapon, debris and asteroid objects index their own table with instance, while a jump
    // node is looked up by object number. The four outputs were zeroed just above, so a case that
    // returns false before its bound call leaves an all-zero rectangle.
    switch (objp->type) {
    case OBJ_SHIP: {
        const ship& shipp = Ships[objp->instance];
        if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
            return false;
        }
        const int model_num = Ship_info[static_cast<std::size_t>(shipp.ship_info_index)].model_num;
        // A result of 0 from the bound call counts as success and becomes true; any other result
        // tells the caller that the ship has no rectangle.
        return model_find_2d_bound(model_num, &objp->orient, &objp->pos, x1, y1, x2, y2) == 0;
    }
    case OBJ_WEAPON: {
        const int wclass = Weapons[objp->instance].weapon_info_index;
        if (wclass < 0 || wclass >= static_cast<int>(Weapon_info.size())) {
            return false;
        }
        const int model_num = Weapon_info[static_cast<std::size_t>(wclass)].model_num;
        // A model number of 0 or more takes the model path; a negative one, such as -1, falls
        // through to the single projected point below.
        if (model_num >= 0) {
            model_find_2d_bound(model_num, &objp->orient, &objp->pos, x1, y1, x2, y2);
            return true;
        }
        // A weapon drawn as a bitmap: its projected point.
        view_vertex point = {};
        // The order matters: the first call brings the position into view space, the second
        // projects it and fills the screen_x and screen_y read next. A point at 320.7, 200.2 gives
        // the rectangle 320, 200, 320, 200, so brackets drawn round it get their whole size from
        // the padding.
        g3_vertex_from_world(&point, &objp->pos);
        g3_vertex_to_screen(&point);
        *x1 = *x2 = static_cast<int>(point.screen_x);
        *y1 = *y2 = static_cast<int>(point.screen_y);
        return true;
    }
    case OBJ_DEBRIS: {
        const debris& piece = Debris[static_cast<std::size_t>(objp->instance)];
        // A piece of debris is one submodel of a larger model, so the bound is taken from that
        // submodel and not from the whole model.
        return submodel_find_2d_bound(piece.model_num, piece.submodel_num, &objp->orient, &objp->pos, x1, y1, x2,
                   y2) == 0;
    }
    case OBJ_ASTEROID: {
        const asteroid& rock = Asteroids[objp->instance];
        // Both indices are checked before either is used: the type selects the Asteroid_info
        // entry, and the subtype, from 0 to NUM_ASTEROID_SIZES - 1, selects the model number
        // inside it.
        if (rock.asteroid_type < 0 || rock.asteroid_type >= static_cast<int>(Asteroid_info.size()) ||
            rock.asteroid_subtype < 0 || rock.asteroid_subtype >= NUM_ASTEROID_SIZES) {
            return false;
        }
        const int model_num =
            Asteroid_info[static_cast<std::size_t>(rock.asteroid_type)].subtype_model_num[rock.asteroid_subtype];
        model_find_2d_bound(model_num, &objp->orient, &objp->pos, x1, y1, x2, y2);
        return true;
    }
    case OBJ_JUMP_NODE: {
        const jump_node* node = jump_node_by_object(OBJ_INDEX(objp));
        // The null test has to come before get_model_num, because the lookup can find no node for
        // this object.
        if (node == nullptr) {
            return false;
        }
        model_find_2d_bound(node->get_model_num(), &objp->orient, &objp->pos, x1, y1, x2, y2);
        return true;
    }
    default:
        return false;
    }
}

// Measures the object with object_screen_extent inside a 3D frame, widens the rectangle by the
// padding and draws it if asked. The four edges are returned whether or not anything was drawn;
// without a rectangle nothing is returned, which Lua sees as nil.
int l_Graphics_drawTargetingBrackets_f(lua_State* L)
{
    object_handle handle;
    bool draw = true;
    int padding = 5;
    if (!gr_inited || !ade_args_read(L, "o|bi", l_Object().value_target(&handle), &draw, &padding) ||
        !object_handle_is_valid(&handle)) {
        return 0;
    }
    // The conversion runs after the arguments are read, so the default of 5 goes through it just
    // like a value given by the script.
    padding = script_pixel(padding);
    // A count of 0 means that no 3D frame is open. The answer is kept because a frame opened here
    // must be closed here, while one that was already open belongs to the caller and has to stay
    // open.
    const bool opened = G3_count == 0;
    if (opened) {
        g3_begin_frame(false);
    }
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    const bool found = object_screen_extent(handle.objp, &x1, &y1, &x2, &y2);
    // The padding moves each edge outwards: an extent of 100, 80 to 140, 110 with a converted
    // padding of 5 becomes 95, 75 to 145, 115.
    int left = x1 - padding;
    int top = y1 - padding;
    int right = x2 + padding;
    int bottom = y2 + padding;
    if (found && draw) {
        line_draw_list lines;
        bracket_lines_square(&lines, left, top, right, bottom);
        lines.flush();
    }
    if (opened) {
        g3_finish_frame();
    }
    // This test waits until the frame has been closed, so the path without a rectangle leaves the
    // 3D state as balanced as the successful one.
    if (!found) {
        return 0;
    }
    return ade_args_push(L, "iiii", left, top, right, bottom);
}

int l_Graphics_drawSubsystemTargetingBrackets_f(lua_State* L)
{
    ship_subsys_handle sub;
    bool draw = true;
    bool set_color = false;
    if (!gr_inited || !ade_args_read(L, "o|bb", l_Subsystem().value_target(&sub), &draw, &set_color) ||
        !sub.isValid()) {
        return 0;
    }
    const bool opened = G3_count == 0;
    if (opened) {
        g3_begin_frame(false);
    }
    line_draw_list lines;
    int rect[4] = {0, 0, 0, 0};
    // The helper does the measuring, the colour choice and the collecting of lines, and fills rect
    // with left, top, right and bottom. A status below 1 means there is no rectangle to return.
    const int status = draw_subsys_brackets(&lines, sub.ss, draw, set_color, rect);
    if (lines.size() > 0) {
        lines.flush();
    }
    if (opened) {
        g3_finish_frame();
    }
    if (status < 1) {
        return 0;
    }
    return ade_args_push(L, "iiii", rect[0], rect[1], rect[2], rect[3]);
}

// The off-screen indicator gauge of the default HUD, null when it has none.
HudGaugeOffscreen* offscreen_gauge()
{
    for (const auto& gauge : hud_default_gauges) {
        // Empty slots are skipped before the gauge is asked for its kind. The first gauge of the
        // kind ends the search, even if the cast then yields null, so callers must test the
        // result.
        if (gauge != nullptr && gauge->gaugeObject() == 42) {
            return dynamic_cast<HudGaugeOffscreen*>(gauge.get());
        }
    }
    return nullptr;
}

// Draws the indicator the gauge placed, as the gauge itself would this frame.
void draw_offscreen_indicator(HudGaugeOffscreen* gauge, object* objp, const float* coords, int direction,
    float half_separation, bool set_color)
{
    const bool could_render = gauge->canRender();
    gauge->setActive(true);
    if (gauge->canRender()) {
        gauge->preprocess();
        gauge->onFrame(Frame_time_seconds);
        gauge->resetClip();
        gauge->applyFont();
        // The distance is measured from the player's object; without one, 0 is handed to the gauge
        // instead of following a null pointer.
        const float distance = Player_obj != nullptr ? hud_target_surface_distance(Player_obj, objp) : 0.0f;
        // With set_color true, the colour already in force is left alone; otherwise the object's
        // IFF colour is set just before drawing.
        if (!set_color) {
            hud_set_iff_color(objp, true);
        }
        gauge->drawIndicator(coords, direction, distance, half_separation);
    }
    gauge->setActive(could_render);
}

// Projects the object's position, gives up if it is in view, lets the HUD gauge work out where its
// indicator belongs, draws it on request and returns the place in render target pixels.
int l_Graphics_drawOffscreenIndicator_f(lua_State* L)
{
    object_handle handle;
    // Only drawn when asked, whatever the registered text says.
    bool draw = false;
    bool set_color = false;
    if (!gr_inited || !ade_args_read(L, "o|bb", l_Object().value_target(&handle), &draw, &set_color) ||
        !object_handle_is_valid(&handle)) {
        return 0;
    }
    object* objp = handle.objp;
    const bool opened = G3_count == 0;
    if (opened) {
        g3_begin_frame(false);
    }
    view_vertex target_point = {};
    g3_vertex_from_world(&target_point, &objp->pos);
    g3_vertex_to_screen(&target_point);
    // The frame is needed for the projection alone, so it is closed before the first early return
    // and before the gauge does its own drawing.
    if (opened) {
        g3_finish_frame();
    }
    // The codes record which sides of the view the point lies beyond. Zero means it is inside, so
    // no indicator applies and the script gets nil.
    if (target_point.codes == 0) {
        return 0;
    }

    // Clearing before adding keeps entries from earlier targets out of the list while this object
    // is handled.
    hud_target_display_list_clear();
    hud_target_display_list_add(objp, &target_point, &objp->pos);
    HudGaugeOffscreen* gauge = offscreen_gauge();
    if (gauge == nullptr) {
        return 0;
    }
    float coords[2] = {0.0f, 0.0f};
    int direction = 0;
    float half_separation = 0.0f;
    if (!gauge->computeIndicatorPosition(&target_point, &objp->pos, coords, &direction, &half_separation)) {
        return 0;
    }
    // Drawing comes before the conversion below because the gauge expects the coordinates in its
    // own base resolution, as it computed them.
    if (draw) {
        draw_offscreen_indicator(gauge, objp, coords, direction, half_separation, set_color);
    }

    int base_w = 0;
    int base_h = 0;
    gauge->getBaseResolution(&base_w, &base_h);
    // A gauge without a positive base resolution keeps its coordinates unscaled. Otherwise its
    // scale is put in force just for the conversion and then restored, so that later drawing is
    // not stretched by it.
    if (base_w > 0 && base_h > 0) {
        gr_set_base_resolution_scale(base_w, base_h, -1, -1, gr_screen.width, gr_screen.height,
            gr_screen.center_width, gr_screen.center_height, false);
        // Into the render target's pixels while a scale is in force.
        gr_scale_screen_coords_f(&coords[0], &coords[1], nullptr, nullptr, RESIZE_STRETCH);
        gr_restore_base_resolution_scale();
    }
    // The sign is tested on the floats, since the cast below cuts towards zero: -0.5 would turn
    // into 0 and pass for a valid edge position, while 639.8 becomes 639.
    if (coords[0] < 0.0f || coords[1] < 0.0f) {
        return 0;
    }
    return ade_args_push(L, "ii", static_cast<int>(coords[0]), static_cast<int>(coords[1]));
}

// The registrars are namespace-scope objects, so their constructors attach the functions to the
// library during static initialisation, without any call from elsewhere in this code.
const ade_function_registrar Graphics_drawTargetingBrackets("drawTargetingBrackets",
    &l_Graphics_drawTargetingBrackets_f, l_Graphics(), "object Object, [boolean draw=true, number padding=5]",
    "Gets the edge positions of targeting brackets for the specified object. The brackets will only be drawn if "
    "draw is true or the default value of draw is used. Brackets are drawn with the current color. The brackets "
    "will have a padding (distance from the actual bounding box); the default value (used elsewhere in KEST) is "
    "5.",
    "number", "Left, top, right, and bottom positions of the brackets, or nil if invalid");
const ade_function_registrar Graphics_drawSubsystemTargetingBrackets("drawSubsystemTargetingBrackets",
    &l_Graphics_drawSubsystemTargetingBrackets_f, l_Graphics(),
    "subsystem subsys, [boolean draw=true, boolean setColor=false]",
    "Gets the edge position of the targeting brackets drawn for a subsystem as if they were drawn on the HUD. Only "
    "actually draws the brackets if <i>draw</i> is true, optionally sets the color the as if it was drawn on the "
    "HUD",
    "number", "Left, top, right, and bottom positions of the brackets, or nil if invalid or off-screen");
const ade_function_registrar Graphics_drawOffscreenIndicator("drawOffscreenIndicator",
    &l_Graphics_drawOffscreenIndicator_f, l_Graphics(), "object Object, [boolean draw=true, boolean setColor=false]",
    "Draws an off-screen indicator for the given object. The indicator will not be drawn if draw=false, but the "
    "coordinates will be returned in either case. The indicator will be drawn using the current color if "
    "setColor=true and using the IFF color of the object if setColor=false.",
    "number", "Coordinates of the indicator (at the very edge of the screen), or nil if object is on-screen");

} // namespace
