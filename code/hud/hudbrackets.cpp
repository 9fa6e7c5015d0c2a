/*
 * Draws the brackets, labels, distances and attacker dots around the entries of
 * Target_display_list. An entry with an object gets a box projected from its model, which
 * drawObjectBrackets passes to drawBoxBrackets; one without an object is drawn as a navigation
 * point. Bracket lines collect in m_lines until render flushes them, while text and dots are drawn
 * at once. Projection yields screen pixels, which are turned into base units when a render target
 * is in use. The gauge's drawing methods call setupBaseScale before that conversion and restore
 * the scale on each way out after it.
 */
#include "hud/hudbrackets.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "debris/debris.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudparse.h"
#include "hud/hudshipnames.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "weapon/emp.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Decides whether projected pixels must be converted to base units before they are compared with
// sizes given in base units.
bool hud_drawn_scaled()
{
    return gr_screen.render_target != -1;
}

// Screen units to base units under the current scale, rounded half away
// from zero.
int to_base_x(int v)
{
    return static_cast<int>(std::lround(static_cast<float>(v) / gr_get_screen_scale().sx));
}

int to_base_y(int v)
{
    return static_cast<int>(std::lround(static_cast<float>(v) / gr_get_screen_scale().sy));
}

// A trip to base units and back can move a value by a pixel: at a scale of 1.5, 100 becomes 67 and
// then 101.
int to_screen_x(int v)
{
    return static_cast<int>(std::lround(static_cast<float>(v) * gr_get_screen_scale().sx));
}

int to_screen_y(int v)
{
    return static_cast<int>(std::lround(static_cast<float>(v) * gr_get_screen_scale().sy));
}

// The colour of the subsystem's brackets: the message colour when it is
// destroyed, else its ship's.
void set_subsys_color(const ship_subsys* ss, const object* ship_objp)
{
    // The test on max_hits keeps a subsystem that has no hit points at all from counting as
    // destroyed; it takes its ship's colour.
    if (ss->current_hits <= 0.0f && ss->max_hits > 0.01f) {
        gr_set_current_color(&Iff_colors[IFF_COLOR_MESSAGE].colors[1]);
    } else {
        hud_set_iff_color(ship_objp, true);
    }
}

// The projected box of the subsystem, before any minimum size: the edges,
// the centre, and the clipped width and height.
struct subsys_box {
    int x1, y1, x2, y2;
    int cx, cy;
    // These can be smaller than the distance between the edges, because only the size is limited
    // to the clip area.
    int w, h;
    // Kept so that callers can pass it to the view cone test without working it out again.
    vec3d world;
};

// Returns false when the subsystem is behind the eye or its projection overflows. The box is then
// only partly filled and must not be used.
bool project_subsys(const ship_subsys* ss, const object* ship_objp, subsys_box* box)
{
    subsystem_world_position(&box->world, ship_objp, ss);
    view_vertex v = {};
    g3_vertex_from_world(&v, &box->world);
    // Must come before the projection; it also guarantees a positive depth for the division below.
    if (v.world.z <= 0.0f || (v.codes & CC_BEHIND) != 0) {
        return false;
    }
    g3_vertex_to_screen(&v);
    if ((v.flags & PF_OVERFLOW) != 0) {
        return false;
    }
    const float sx = v.screen_x;
    const float sy = v.screen_y;
    box->cx = static_cast<int>(std::lround(sx));
    box->cy = static_cast<int>(std::lround(sy));
    // Without system_info the radius is zero and the box shrinks to one pixel; the callers'
    // minimum sizes then give it a visible extent.
    const float radius = ss->system_info != nullptr ? ss->system_info->radius : 0.0f;
    // Perspective size in pixels: a radius of 10 at depth 100, with a half width of 512 and a
    // scale of 1, gives 51.2. Around a center of 400 the edges become 348 and 451, and the width
    // 104.
    const float r = radius * Canvas_half_width * Projection_scale.y / v.world.z;
    box->x1 = static_cast<int>(sx - r);
    box->x2 = static_cast<int>(sx + r);
    box->y1 = static_cast<int>(sy - r);
    box->y2 = static_cast<int>(sy + r);
    box->w = std::min(box->x2 - box->x1 + 1, gr_screen.clip_width);
    box->h = std::min(box->y2 - box->y1 + 1, gr_screen.clip_height);
    if (box->w > gr_screen.width) {
        box->x1 = box->cx - gr_screen.width / 2;
        box->x2 = box->cx + gr_screen.width / 2;
    }
    if (box->h > gr_screen.height) {
        box->y1 = box->cy - gr_screen.height / 2;
        box->y2 = box->cy + gr_screen.height / 2;
    }
    return true;
}

// Finds the ship that carries the subsystem. The checks repeat the assertions, so that callers get
// null for a bad parent wherever an assertion does not stop the program.
const object* subsys_ship(const ship_subsys* ss)
{
    const int target_objnum = ss->parent_objnum;
    Assertion(target_objnum != -1, "target_objnum != -1");
    if (target_objnum < 0 || target_objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    const object* targetp = &Objects[target_objnum];
    Assertion(targetp->type == OBJ_SHIP, "targetp->type == OBJ_SHIP");
    return targetp->type == OBJ_SHIP ? targetp : nullptr;
}

} // namespace

// ---- Shapes ----

void bracket_lines_square(line_draw_list* lines, int x1, int y1, int x2, int y2)
{
    // Each arm covers a quarter of its side: a box 40 wide gets arms of 10 at both ends and a gap
    // of 20 between them.
    const int a = (x2 - x1) / 4;
    const int b = (y2 - y1) / 4;
    lines->add_line(x1, y1, x1 + a, y1, RESIZE_STRETCH);
    lines->add_line(x2, y1, x2 - a, y1, RESIZE_STRETCH);
    lines->add_line(x1, y2, x1 + a, y2, RESIZE_STRETCH);
    lines->add_line(x2, y2, x2 - a, y2, RESIZE_STRETCH);
    // The upright arms start one unit away from the corner, which the horizontal arms have already
    // covered.
    lines->add_line(x1, y1 + 1, x1, y1 + b, RESIZE_STRETCH);
    lines->add_line(x1, y2 - 1, x1, y2 - b, RESIZE_STRETCH);
    lines->add_line(x2, y1 + 1, x2, y1 + b, RESIZE_STRETCH);
    lines->add_line(x2, y2 - 1, x2, y2 - b, RESIZE_STRETCH);
}

// Draws an arrowhead at the middle of each side, pointing outwards, and a cross in the center. For
// a box of 48 by 48 at the origin the center is 24 and the step 6, so the top tip runs from (18,
// 6) and (30, 6) to (24, 0), and the cross spans 18 to 30.
void bracket_lines_diamond(line_draw_list* lines, int x1, int y1, int x2, int y2)
{
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int cx = x1 + static_cast<int>(std::lround(w / 2.0f));
    const int cy = y1 + static_cast<int>(std::lround(h / 2.0f));
    const int dx = static_cast<int>(std::lround(w / 8.0f));
    const int dy = static_cast<int>(std::lround(h / 8.0f));
    const int r = RESIZE_STRETCH;
    lines->add_line(cx - dx, y1 + dy, cx, y1, r);
    lines->add_line(cx + dx, y1 + dy, cx, y1, r);
    lines->add_line(x1 + dx, cy - dy, x1, cy, r);
    lines->add_line(x1 + dx, cy + dy, x1, cy, r);
    lines->add_line(x2 - dx, cy - dy, x2, cy, r);
    lines->add_line(x2 - dx, cy + dy, x2, cy, r);
    lines->add_line(cx - dx, y2 - dy, cx, y2, r);
    lines->add_line(cx + dx, y2 - dy, cx, y2, r);
    lines->add_line(cx - dx, cy - dy, cx + dx, cy + dy, r);
    lines->add_line(cx - dx, cy + dy, cx + dx, cy - dy, r);
}

// Draws the four corners as gradient lines, each starting at its corner. The coordinates are
// scaled once at the top and the lines are then added with RESIZE_NONE, since another resize mode
// would scale them a second time.
void bracket_lines_fading(line_draw_list* lines, int x1, int y1, int x2, int y2, int resize_mode)
{
    // A render target forces scaling even for RESIZE_NONE, which is then treated as
    // RESIZE_STRETCH.
    if (resize_mode != RESIZE_NONE || hud_drawn_scaled()) {
        gr_scale_screen_coords(&x1, &y1, nullptr, nullptr, resize_mode != RESIZE_NONE ? resize_mode : RESIZE_STRETCH);
        gr_scale_screen_coords(&x2, &y2, nullptr, nullptr, resize_mode != RESIZE_NONE ? resize_mode : RESIZE_STRETCH);
    }
    const int width = x2 - x1;
    const int height = y2 - y1;
    Assertion(width > 0, "width > 0");
    Assertion(height > 0, "height > 0");
    // An empty or reversed box draws nothing.
    if (width <= 0 || height <= 0) {
        return;
    }
    // Arm lengths are in scaled pixels. A width of 40 gives 10, and the left arm covers x1 to x1 +
    // 9.
    const int a = width / 4;
    const int b = height / 4;
    const int cw = gr_screen.clip_width;
    const int ch = gr_screen.clip_height;
    // Each pair of arms is tested by itself along one axis, so a box that is partly off the clip
    // area still shows the arms that reach into it.
    if (x1 + a > 0 && x1 < cw) {
        lines->add_gradient(x1, y1, x1 + a - 1, y1, RESIZE_NONE);
        lines->add_gradient(x1, y2, x1 + a - 1, y2, RESIZE_NONE);
    }
    if (x2 - a < cw && x2 > 0) {
        lines->add_gradient(x2, y1, x2 - a + 1, y1, RESIZE_NONE);
        lines->add_gradient(x2, y2, x2 - a + 1, y2, RESIZE_NONE);
    }
    if (y1 + b > 0 && y1 < ch) {
        lines->add_gradient(x1, y1, x1, y1 + b - 1, RESIZE_NONE);
        lines->add_gradient(x2, y1, x2, y1 + b - 1, RESIZE_NONE);
    }
    if (y2 - b < ch && y2 > 0) {
        lines->add_gradient(x1, y2, x1, y2 - b + 1, RESIZE_NONE);
        lines->add_gradient(x2, y2, x2, y2 - b + 1, RESIZE_NONE);
    }
}

// Writes the distance in HUD length units, rounded to a whole number: 149.6 with a factor of 1
// gives "150". A font index out of range leaves the plain digits as they are.
void bracket_distance_string(char* buf, std::size_t size, float distance, int font)
{
    std::snprintf(buf, size, "%d", static_cast<int>(std::lround(distance * Hud_length_unit_factor)));
    if (font >= 0 && font < font::FontManager::fontCount()) {
        hud_font_mono_ones(buf, font);
    }
}

// Right-aligns the number to x. With x at 200 and a text 30 wide it starts at 172 and ends at 202,
// two units past x. An anchor outside the clip area drops the whole text.
void bracket_distance_text(int x, int y, float distance, int font)
{
    if (x < 0 || y < 0 || x > gr_screen.clip_width || y > gr_screen.clip_height) {
        return;
    }
    char text[32];
    bracket_distance_string(text, sizeof(text), distance, font);
    int w = 0;
    gr_measure_string(&w, nullptr, text);
    gr_string(static_cast<float>(x - w + 2), static_cast<float>(y + 4), text, RESIZE_STRETCH);
}

// ---- Subsystem brackets ----

int draw_subsys_brackets(line_draw_list* lines, ship_subsys* subsys, bool draw, bool set_color, int* rect)
{
    // The result is 1 for a subsystem in view, 0 for one that is not, and -1 when there is no box
    // to give; in the last case nothing is drawn and rect is left untouched.
    Assertion(subsys != nullptr, "Invalid subsystem pointer passed to draw_subsys_brackets!");
    if (subsys == nullptr) {
        return -1;
    }
    const object* targetp = subsys_ship(subsys);
    if (targetp == nullptr) {
        return -1;
    }
    subsys_box box;
    if (!project_subsys(subsys, targetp, &box)) {
        return -1;
    }
    int w = box.w;
    int h = box.h;
    int cx = box.cx;
    int cy = box.cy;
    int x1 = box.x1;
    int y1 = box.y1;
    int x2 = box.x2;
    int y2 = box.y2;
    // The conversion uses whatever scale is current, as this function does not set one up. It has
    // to come before the minimum size, which is in base units.
    if (hud_drawn_scaled()) {
        w = to_base_x(w);
        h = to_base_y(h);
        cx = to_base_x(cx);
        cy = to_base_y(cy);
        x1 = to_base_x(x1);
        x2 = to_base_x(x2);
        y1 = to_base_y(y1);
        y2 = to_base_y(y2);
    }
    const bool in_view = subsys_in_view_cone(subsys, targetp, &Eye_position, &box.world, false);
    constexpr int Min_size = 24;
    // Each axis is widened by itself around the projected center: a box 10 wide at 100 becomes 88
    // to 112, while a tall side keeps its edges.
    const int left = w < Min_size ? cx - Min_size / 2 : x1;
    const int right = w < Min_size ? cx + Min_size / 2 : x2;
    const int top = h < Min_size ? cy - Min_size / 2 : y1;
    const int bottom = h < Min_size ? cy + Min_size / 2 : y2;
    if (draw) {
        // Without set_color the lines take the colour that the caller has set.
        if (set_color) {
            set_subsys_color(subsys, targetp);
        }
        // The view cone test only picks the shape: square corners when it passes, the diamond when
        // it fails.
        if (in_view) {
            bracket_lines_square(lines, left, top, right, bottom);
        } else {
            bracket_lines_diamond(lines, left, top, right, bottom);
        }
    }
    // Filled even when draw is false, so a caller can ask for the box alone. The values go back to
    // screen pixels and include the minimum size.
    if (rect != nullptr) {
        rect[0] = left;
        rect[1] = top;
        rect[2] = right;
        rect[3] = bottom;
        if (hud_drawn_scaled()) {
            rect[0] = to_screen_x(left);
            rect[1] = to_screen_y(top);
            rect[2] = to_screen_x(right);
            rect[3] = to_screen_y(bottom);
        }
    }
    return in_view ? 1 : 0;
}

// ---- The gauge ----

HudGaugeBrackets::HudGaugeBrackets() : HudGauge(43, 24, false, true, VM_DEAD_VIEW, 255, 255, 255) {}

// A failed load leaves -1, which drawBoxBrackets takes as the sign to draw no dots; the gauge
// works on without them.
void HudGaugeBrackets::loadDot(const char* fname)
{
    m_dot = bm_load(fname);
    if (m_dot < 0) {
        report_warning(LOCATION, "Cannot load hud ani: %s\n", fname);
        m_dot = -1;
    }
}

// The smallest box drawBoxBrackets draws around a target, before the correction is added. It is
// compared after the conversion to base units.
void HudGaugeBrackets::setMinTargetBoxSize(int w, int h)
{
    m_min_target_w = w;
    m_min_target_h = h;
}

// Applies to drawTargetSubsystemBrackets alone; draw_subsys_brackets has its own fixed minimum.
void HudGaugeBrackets::setMinSubTargetBoxSize(int w, int h)
{
    m_min_subsys_w = w;
    m_min_subsys_h = h;
}

void HudGaugeBrackets::render(float /*frametime*/)
{
    // Opens a 3D frame only when none is active and closes only the one it opened, so a caller's
    // frame stays open. The projections made while drawing need one.
    const bool opened = G3_count <= 0;
    if (opened) {
        g3_begin_frame(false);
    }
    for (target_display_entry& entry : Target_display_list) {
        if ((entry.target_point.flags & PF_OVERFLOW) != 0) {
            continue;
        }
        if (entry.objp != nullptr) {
            // The entry's single correction serves for both width and height.
            drawObjectBrackets(entry.objp, entry.bracket_clr, entry.correction, entry.correction, entry.flags);
        } else {
            drawNavBrackets(&entry.target_pos, &entry.target_point, entry.bracket_clr, entry.name);
        }
    }
    // Lines queued by all entries are drawn here, after their texts and dots, and while the frame
    // is still open.
    m_lines.flush();
    if (opened) {
        g3_finish_frame();
    }
}

// Projects the object's model to a screen box, sets the colour and hands the box on. Ships and
// debris are bracketed only when the bound function returns 0. An unknown type is reported and
// draws nothing.
void HudGaugeBrackets::drawObjectBrackets(object* objp, const gr_color& clr, int w_correction, int h_correction,
    int flags)
{
    trace_scope_guard scope(tracing::RenderTargetBracket);
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool valid = false;
    switch (objp->type) {
    case OBJ_SHIP: {
        const ship& shipr = Ships[objp->instance];
        if (shipr.ship_info_index >= 0 && shipr.ship_info_index < ship_info_size()) {
            valid = model_find_2d_bound(Ship_info[shipr.ship_info_index].model_num, &objp->orient, &objp->pos, &x1, &y1,
                        &x2, &y2) == 0;
        }
        break;
    }
    case OBJ_DEBRIS: {
        if (objp->instance >= 0 && objp->instance < static_cast<int>(Debris.size())) {
            const debris& d = Debris[static_cast<std::size_t>(objp->instance)];
            valid = submodel_find_2d_bound(d.model_num, d.submodel_num, &objp->orient, &objp->pos, &x1, &y1, &x2,
                        &y2) == 0;
        }
        break;
    }
    case OBJ_WEAPON: {
        const weapon_info& wi = Weapon_info[Weapons[objp->instance].weapon_info_index];
        if (wi.model_num >= 0) {
            model_find_2d_bound(wi.model_num, &objp->orient, &objp->pos, &x1, &y1, &x2, &y2);
        } else {
            // A weapon without a model has no extent to project, so the box collapses to its
            // position; the padding added further down opens it again.
            view_vertex v = {};
            g3_vertex_from_world(&v, &objp->pos);
            g3_vertex_to_screen(&v);
            x1 = x2 = static_cast<int>(v.screen_x);
            y1 = y2 = static_cast<int>(v.screen_y);
        }
        valid = true;
        break;
    }
    case OBJ_ASTEROID: {
        const asteroid& ast = Asteroids[objp->instance];
        if (ast.asteroid_type >= 0 && ast.asteroid_type < static_cast<int>(Asteroid_info.size()) &&
            ast.asteroid_subtype >= 0 && ast.asteroid_subtype < NUM_ASTEROID_SIZES) {
            model_find_2d_bound(Asteroid_info[static_cast<std::size_t>(ast.asteroid_type)]
                                    .subtype_model_num[ast.asteroid_subtype],
                &objp->orient, &objp->pos, &x1, &y1, &x2, &y2);
        }
        valid = true;
        break;
    }
    case OBJ_JUMP_NODE: {
        const jump_node* node = jump_node_by_object(OBJ_INDEX(objp));
        if (node != nullptr) {
            model_find_2d_bound(node->get_model_num(), &objp->orient, &objp->pos, &x1, &y1, &x2, &y2);
        }
        valid = true;
        break;
    }
    default:
        report_error(LOCATION, "Unknown object type %d in drawObjectBrackets", objp->type);
        return;
    }

    // The colour must be set before the brackets and texts are drawn, as drawBoxBrackets uses the
    // current one.
    if (clr.red != 0 && clr.green != 0 && clr.blue != 0) {
        gr_color current = clr;
        gr_set_current_color(&current);
    } else {
        hud_set_iff_color(objp, true);
    }

    if (valid) {
        // Zero stands for no distance: drawBoxBrackets prints the number only when it is above
        // zero.
        const float distance = (flags & TARGET_DISPLAY_DIST) != 0 && Player_obj != nullptr
                                   ? hud_target_surface_distance(objp, &Player_obj->pos)
                                   : 0.0f;
        // Five pixels of padding on each side turn even a single point into a box 10 wide. An
        // object number of -1 leaves out the dots and also the labels, which need the object.
        drawBoxBrackets(x1 - 5, y1 - 5, x2 + 5, y2 + 5, w_correction, h_correction, distance,
            (flags & TARGET_DISPLAY_DOTS) != 0 ? OBJ_INDEX(objp) : -1, flags);
    }
    // Stands outside the test on valid because the subsystem is projected separately and does not
    // depend on the ship's box.
    if (objp->type == OBJ_SHIP && (flags & TARGET_DISPLAY_SUBSYS) != 0) {
        drawTargetSubsystemBrackets();
    }
}

namespace {

// The name shown beside a target's brackets (a ship's with its callsign, a
// jump node's without its "#" part) and, for ships, the class line.
void target_bracket_labels(const object* target, int target_objnum, std::string* name, std::string* class_line)
{
    switch (target->type) {
    case OBJ_SHIP: {
        const ship* shipp = &Ships[target->instance];
        char ship_name[NAME_LENGTH * 2] = {};
        char callsign[NAME_LENGTH * 2] = {};
        char ship_class[NAME_LENGTH * 2] = {};
        hud_copy_ship_name(ship_name, sizeof(ship_name), shipp);
        hud_copy_ship_callsign(callsign, sizeof(callsign), shipp);
        hud_copy_ship_class(ship_class, sizeof(ship_class), shipp);
        // A ship named "Alpha 1" with the callsign "Red" reads "Alpha 1 (Red)"; when one of the
        // two is empty the other stands alone.
        if (ship_name[0] != '\0' && callsign[0] != '\0') {
            *name = std::string(ship_name) + " (" + callsign + ")";
        } else if (ship_name[0] == '\0') {
            *name = callsign;
        } else {
            *name = ship_name;
        }
        *class_line = ship_class;
        break;
    }
    case OBJ_WEAPON:
        *name = weapon_display_name(&Weapon_info[Weapons[target->instance].weapon_info_index]);
        break;
    case OBJ_ASTEROID: {
        const int type = Asteroids[target->instance].asteroid_type;
        *name = type >= 0 && type <= 2 ? "Asteroid" : XSTR("Debris", 348);
        break;
    }
    case OBJ_DEBRIS:
        *name = XSTR("Debris", 348);
        break;
    case OBJ_JUMP_NODE: {
        const jump_node* node = jump_node_by_object(target_objnum);
        if (node != nullptr) {
            *name = node->get_name();
            // Cuts from the first "#" on and then trims the blanks before it, so "Gate #2" becomes
            // "Gate".
            const std::size_t hash = name->find('#');
            if (hash != std::string::npos) {
                name->erase(hash);
                while (!name->empty() && (name->back() == ' ' || name->back() == '\t')) {
                    name->pop_back();
                }
            }
        }
        break;
    }
    default:
        // Other types leave both texts empty, and the caller skips empty ones.
        break;
    }
}

// One dot per attacker beside the brackets, each shown only when the EMP
// lets it through.
void draw_attacker_dots(int dot, int x2, int top, int dot_h, int count)
{
    // With a top of 100 and a dot height of 6 the dots stand at 100, 108, 116 and 124. A dot that
    // is not shown keeps its slot, so the others do not close up.
    for (int i = 0; i < count; ++i) {
        if (!emp_gauge_visible_roll()) {
            continue;
        }
        // Computed afresh for each dot, so that the jitter of one does not carry over to the next.
        int dx = x2 + 3;
        int dy = top + i * (dot_h + 2);
        emp_jitter_position(&dx, &dy);
        gr_set_current_bitmap(dot, ALPHABLEND_FILTER, 1.0f);
        gr_draw_aa_bitmap(dx, dy, RESIZE_STRETCH);
    }
}

} // namespace

// Takes the box in screen pixels and adds corners, distance, dots and labels around it. The
// corrections push out the corner lines and the distance only; dots and labels stay at the
// uncorrected box.
void HudGaugeBrackets::drawBoxBrackets(int x1, int y1, int x2, int y2, int w_correction, int h_correction,
    float distance, int target_objnum, int flags)
{
    // Both edges past the same side mean that nothing of the box is visible. These tests work on
    // pixels and return before the scale is changed, so they have nothing to restore.
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0)) {
        return;
    }
    if ((x1 > gr_screen.clip_width && x2 > gr_screen.clip_width) ||
        (y1 > gr_screen.clip_height && y2 > gr_screen.clip_height)) {
        return;
    }
    // Must precede the conversion, because to_base_x and to_base_y divide by the current scale.
    setupBaseScale();
    if (hud_drawn_scaled()) {
        x1 = to_base_x(x1);
        x2 = to_base_x(x2);
        y1 = to_base_y(y1);
        y2 = to_base_y(y2);
    }
    int width = x2 - x1;
    int height = y2 - y1;
    Assertion(width >= 0, "width>=0");
    Assertion(height >= 0, "height>=0");
    // A box that fills the base area in both directions would have its corners at or beyond the
    // edges, so it is left out. A box that is too large in one direction only is still drawn.
    if (width >= m_base_w && height >= m_base_h) {
        gr_restore_base_resolution_scale();
        return;
    }
    if (width < m_min_target_w) {
        // The growth is split evenly, so an odd difference loses one unit: a width of 15 with a
        // minimum of 40 grows by 12 on each side to 39.
        const int grow = (m_min_target_w - width) / 2;
        x1 -= grow;
        x2 += grow;
    }
    if (height < m_min_target_h) {
        const int grow = (m_min_target_h - height) / 2;
        y1 -= grow;
        y2 += grow;
    }
    bracket_lines_fading(&m_lines, x1 - w_correction, y1 - h_correction, x2 + w_correction, y2 + h_correction,
        RESIZE_STRETCH);
    if (distance > 0.0f) {
        bracket_distance_text(x2 + w_correction, y2 + h_correction, distance, m_font_num);
    }

    int text_x = x2;
    int top = y1;
    if (target_objnum >= 0 && target_objnum < MAX_OBJECTS) {
        const object* target = &Objects[target_objnum];
        const int attackers = ai_count_attackers(target_objnum);
        // One attacker goes uncounted unless the target is a ship that the player's team does not
        // attack. With k at 1 a single attacker shows no dot, three show two, and nine are capped
        // at four.
        int k = 1;
        if (target->type == OBJ_SHIP && Player_ship != nullptr &&
            !iff_team_attacks(Player_ship->team, Ships[target->instance].team)) {
            k = 0;
        }
        if (attackers > k) {
            const int count = std::min(attackers - k, 4);
            int dot_w = 0;
            int dot_h = 0;
            if (m_dot >= 0) {
                bm_get_info(m_dot, &dot_w, &dot_h);
                // A full column of four starts three units higher. The labels share this top and
                // move up with it.
                top = count == 4 ? y1 - 3 : y1;
                draw_attacker_dots(m_dot, x2, top, dot_h, count);
            }
            // Labels make room for the dot column even when the EMP hides some dots. Without a
            // bitmap the width is zero and the shift is just two units.
            text_x = x2 + 2 + dot_w;
        }
    }

    if ((flags & (TARGET_DISPLAY_NAME | TARGET_DISPLAY_CLASS)) != 0 && target_objnum >= 0 &&
        target_objnum < MAX_OBJECTS) {
        const object* target = &Objects[target_objnum];
        std::string name;
        std::string class_line;
        target_bracket_labels(target, target_objnum, &name, &class_line);
        if ((flags & TARGET_DISPLAY_NAME) != 0 && !name.empty()) {
            gr_string(static_cast<float>(text_x + 3), static_cast<float>(top), name.c_str(), RESIZE_STRETCH);
        }
        if ((flags & TARGET_DISPLAY_CLASS) != 0 && !class_line.empty()) {
            // The class line keeps its place one line below the top even when no name is drawn
            // above it.
            gr_string(static_cast<float>(text_x + 3), static_cast<float>(top + gr_font_height()), class_line.c_str(),
                RESIZE_STRETCH);
        }
    }
    gr_restore_base_resolution_scale();
}

void HudGaugeBrackets::drawTargetSubsystemBrackets()
{
    if (Player_ai == nullptr || Player_ai->targeted_subsys == nullptr) {
        return;
    }
    ship_subsys* subsys = Player_ai->targeted_subsys;
    // The chosen subsystem may belong to another object than the current target; brackets would
    // then appear on the wrong ship.
    if (Player_ai->target_objnum != subsys->parent_objnum) {
        return;
    }
    const object* targetp = subsys_ship(subsys);
    if (targetp == nullptr) {
        return;
    }
    // From here on each return has to restore the scale first, including the one after a failed
    // projection.
    setupBaseScale();
    subsys_box box;
    if (!project_subsys(subsys, targetp, &box)) {
        gr_restore_base_resolution_scale();
        return;
    }
    int w = box.w;
    int h = box.h;
    int cx = box.cx;
    int cy = box.cy;
    int x1 = box.x1;
    int y1 = box.y1;
    int x2 = box.x2;
    int y2 = box.y2;
    if (hud_drawn_scaled()) {
        w = to_base_x(w);
        h = to_base_y(h);
        cx = to_base_x(cx);
        cy = to_base_y(cy);
        x1 = to_base_x(x1);
        x2 = to_base_x(x2);
        y1 = to_base_y(y1);
        y2 = to_base_y(y2);
    }
    // A small box is rebuilt around the projected center instead of being grown at its edges. The
    // shift halves the minimum, so 25 gives 12 on each side.
    if (w < m_min_subsys_w) {
        x1 = cx - (m_min_subsys_w >> 1);
        x2 = cx + (m_min_subsys_w >> 1);
    }
    if (h < m_min_subsys_h) {
        y1 = cy - (m_min_subsys_h >> 1);
        y2 = cy + (m_min_subsys_h >> 1);
    }
    const bool in_view = subsys_in_view_cone(subsys, targetp, &Eye_position, &box.world, false);
    if (Player != nullptr) {
        // Shares the result of the view test through the player. The early returns above leave the
        // previous value in place.
        Player->subsys_in_view = in_view ? 1 : 0;
    }
    set_subsys_color(subsys, targetp);
    if (in_view) {
        bracket_lines_square(&m_lines, x1, y1, x2, y2);
    } else {
        bracket_lines_diamond(&m_lines, x1, y1, x2, y2);
    }
    gr_restore_base_resolution_scale();
}

// Brackets a bare position that has no model. The vertex must already be projected; render has
// skipped the ones that overflowed.
void HudGaugeBrackets::drawNavBrackets(const vec3d* pos, const view_vertex* vertex, const gr_color& clr,
    const char* name)
{
    trace_scope_guard scope(tracing::RenderNavBracket);
    int x = static_cast<int>(vertex->screen_x);
    int y = static_cast<int>(vertex->screen_y);
    setupBaseScale();
    if (hud_drawn_scaled()) {
        x = to_base_x(x);
        y = to_base_y(y);
    }
    // Without a player object the distance is zero, which gives the smallest brackets and is still
    // printed as a number.
    const float d = Player_obj != nullptr ? vm_vec_dist(&Player_obj->pos, pos) : 0.0f;
    int s = 4;
    if (d >= 1000.0f) {
        s = 15;
    } else if (d > 0.0f) {
        // Half the bracket size grows with distance between 4 and 15: at 500 it is 7, at 200 the
        // computed 3 is raised to 4, and from 1000 on it stays at 15.
        s = std::max(static_cast<int>(d / 1000.0f * 15.0f), 4);
    }
    gr_color current = clr;
    gr_set_current_color(&current);
    bracket_lines_fading(&m_lines, x - s, y - s, x + s, y + s, RESIZE_STRETCH);
    if (name != nullptr) {
        // The name sits above and to the left of the brackets, the distance below and to the
        // right, both placed from s so that they move out as the brackets grow.
        gr_string(static_cast<float>(x - s - 10), static_cast<float>(y - s - 20), name, RESIZE_STRETCH);
    }
    bracket_distance_text(x + s + 10, y + s + 10, d, m_font_num);
    gr_restore_base_resolution_scale();
}
