/*
 * Draws one frame of the editor's 3D view, with the labels, boxes and compass over it. drawFrame
 * drives the other passes in a fixed order, presents the result, then opens a second, undrawn
 * frame so that positions can still be projected between redraws. World geometry goes between
 * pushSceneTransforms and popSceneTransforms; text and the marking box are drawn outside them in
 * screen pixels. Ship models and grid markers pass through the model batch, which may hold them
 * until the object pass ends. Eye, grid and view settings are read from the one viewport given to
 * setViewport, which has to be called before the first draw.
 */
#include "mission/KestRenderer.h"

#include "mission/EditorViewport.h"
#include "mission/KestRenderer_p.h"
#include "mission/places.h"
#include "mission/util.h"

#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/generic/generic.h"
#include "graphics/matrix.h"
#include "graphics/paths/path_shapes.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "graphics/startup/frame.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionbriefcommon.h"
#include "mission/missiongrid.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "osapi/osapi.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace mvo {
namespace kest {

namespace {

// The view's projection: field of view, near and far planes.
constexpr float SCENE_FOV = 0.6771878f;
constexpr float SCENE_NEAR = 1.0f;
constexpr float SCENE_FAR = 300000.0f;
// Shared by the drawn frame and the one left open after it; were they to differ, picking would not
// match the picture.
constexpr float EYE_ZOOM = 0.5f;

// The instance number that marks an OBJ_POINT as the camera's lookat point. Other points are
// labelled as briefing icons, and drawObject draws nothing for them.
constexpr int BRIEFING_LOOKAT_INSTANCE = 99999;
constexpr float RADIANS_TO_DEGREES = 57.29578f;

// Label colours, shared by every renderer.
bool Label_colours_made = false;
gr_color Colour_white;
gr_color Colour_green;
gr_color Colour_lime;
gr_color Colour_black;

// Grid colours: alpha and plain variants of dark and mid grey.
bool Grid_colours_made = false;
gr_color Grid_dark_alpha;
gr_color Grid_mid_alpha;
gr_color Grid_dark;
gr_color Grid_mid;

// Fills the shared colours for the first renderer; later ones return at the flag. The flag is set
// last, so it is true only once all four colours are ready.
void make_label_colours()
{
    if (Label_colours_made) {
        return;
    }
    gr_color_init_alpha(&Colour_white, 255, 255, 255, 255, 1);
    gr_color_init_alpha(&Colour_green, 0, 200, 0, 255, 1);
    gr_color_init_alpha(&Colour_lime, 200, 255, 0, 255, 1);
    gr_color_init_alpha(&Colour_black, 0, 0, 0, 255, 1);
    Label_colours_made = true;
}

// The team the editor's player flies for: that of the mission's start ship.
int player_team()
{
    // A start ship number out of range, or a ship slot without an object, falls through to team 0,
    // so callers get a team number in either case.
    if (Player_start_shipnum >= 0 && Player_start_shipnum < MAX_SHIPS && Ships[Player_start_shipnum].objnum >= 0) {
        return Ships[Player_start_shipnum].team;
    }
    return 0;
}

// The bound comes from the array itself, so it follows a change in the size of show_team. A team
// outside the array counts as not shown instead of being read past the end.
bool team_shown(const view_settings_t& settings, int team)
{
    return team >= 0 && team < static_cast<int>(sizeof(settings.show_team) / sizeof(settings.show_team[0])) &&
           settings.show_team[team];
}

// Whether the object is drawn at all (jump nodes included).
bool object_shown(const view_settings_t& settings, const object* objp)
{
    // The object's own flag comes before the view settings: no setting brings a hidden object
    // back.
    if (objp->flags[Object::Object_Flags::Hidden]) {
        return false;
    }
    switch (objp->type) {
    case OBJ_WAYPOINT:
        return settings.show_waypoints;
    case OBJ_START:
        if (!settings.show_player_starts) {
            return false;
        }
        // A player start is a ship as well, so it must pass both tests. With show_player_starts on
        // and show_ships off it stays hidden.
        [[fallthrough]];
    case OBJ_SHIP:
        return settings.show_ships && team_shown(settings, Ships[objp->instance].team);
    default:
        return true;
    }
}

// The pointers go straight to gr_measure_string, which takes them before the text. drawEyePosition
// needs the width alone and passes a null height.
void text_size(const char* text, int* w, int* h)
{
    gr_measure_string(w, h, text);
}

// The 12 edges of the box between two corners, in the current colour.
void draw_box_edges(const vec3d& lo, const vec3d& hi)
{
    // The bits of a corner's index choose its side: bit 0 for x, bit 1 for y, bit 2 for z. Corner
    // 5, binary 101, has the high x, the low y and the high z.
    vec3d c[8];
    for (int i = 0; i < 8; ++i) {
        c[i].x = (i & 1) ? hi.x : lo.x;
        c[i].y = (i & 2) ? hi.y : lo.y;
        c[i].z = (i & 4) ? hi.z : lo.z;
    }
    // An edge joins two corners whose indices differ in one bit: the first four pairs differ by 1
    // and run along x, the next four by 2 along y, the last four by 4 along z. The table depends
    // on the corner order above.
    static const int edges[12][2] = {
        {0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) {
        g3_draw_line_3d_current(false, &c[e[0]], &c[e[1]]);
    }
}

// The 12 edges of a submodel's stored box corners (bit 0: max x, bit 1:
// max y, bit 2: max z).
void draw_corner_box(const vec3d* corners)
{
    // Taking the least and greatest value on each axis gives the same box whatever order the
    // corners come in.
    vec3d lo = corners[0];
    vec3d hi = corners[0];
    for (int i = 1; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) {
            lo.a1d[k] = std::min(lo.a1d[k], corners[i].a1d[k]);
            hi.a1d[k] = std::max(hi.a1d[k], corners[i].a1d[k]);
        }
    }
    draw_box_edges(lo, hi);
}

// Gives -1 for a class outside the table, so callers must expect a negative model number.
int class_model(int cls)
{
    return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[cls].model_num : -1;
}

// An unknown class gives an empty string, not null, because the callers hand the result straight
// to a %s.
const char* class_short_name(int cls)
{
    return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[cls].short_name : "";
}

// An outlined object's sphere gets twice the brightness, each channel capped at 255: 96, 0, 112
// becomes 192, 0, 224, while 196, 32, 196 becomes 255, 64, 255.
void set_doubled_colour(int r, int g, int b, bool outlined)
{
    if (outlined) {
        r = std::min(255, r * 2);
        g = std::min(255, g * 2);
        b = std::min(255, b * 2);
    }
    gr_set_color_rgb(r, g, b);
}

} // namespace

// The model drawing is in a file of its own: the model renderer's and the
// ship table's headers cannot share a translation unit.
KestRenderer::KestRenderer(os::Viewport* window) : os_viewport(window), m_batch(std::make_unique<ModelBatch>())
{
    make_label_colours();
}

// Defined here, where ModelBatch is a complete type, as the unique_ptr needs when it deletes the
// batch.
KestRenderer::~KestRenderer() = default;

void KestRenderer::setViewport(EditorViewport* viewport)
{
    Assertion(viewport != nullptr, "Invalid viewport specified!");
    Assertion(m_viewport == nullptr, "Resetting viewport is not supported");
    // Repeats the assertions as a plain test: where they do not stop the program, a null viewport
    // is ignored and a second one leaves the first in place.
    if (viewport == nullptr || m_viewport != nullptr) {
        return;
    }
    m_viewport = viewport;
}

// Requires setViewport to have been called. The reference leads to the viewport's own settings, so
// a change made there shows in the next frame without being passed on.
const view_settings_t& KestRenderer::viewSettings() const
{
    return m_viewport->view_settings;
}

// Makes this window's viewport current before setting the size, then only asks for a redraw by
// signal. drawFrame reads the size from the window again, so the picture does not depend on this
// call alone.
void KestRenderer::resize(int width, int height)
{
    if (os_viewport != nullptr && gr_screen.op_activate_viewport) {
        gr_screen.op_activate_viewport(os_viewport);
    }
    gr_set_screen_size(width, height);
    emit scheduleUpdate();
}

// Sets the projection and pushes the eye's view. Each call needs its popSceneTransforms, also on
// an early return, or the view stack grows and later text is drawn under the scene's projection.
void KestRenderer::pushSceneTransforms()
{
    // The screen's pixel aspect times width over height.
    const float pixelAspect = gr_screen.pixel_aspect > 0.0f ? gr_screen.pixel_aspect : 1.0f;
    // A clip area of 1600 by 900 with a pixel aspect of 1 gives about 1.78. A pixel aspect of zero
    // or less counts as 1, and a height of 0 as 1, which keeps the division defined.
    const float aspect = static_cast<float>(gr_screen.clip_width) * pixelAspect /
                         static_cast<float>(std::max(1, gr_screen.clip_height));
    gr_set_perspective_projection(SCENE_FOV, aspect, SCENE_NEAR, SCENE_FAR);
    gr_push_view_transform(&m_viewport->eye_pos, &m_viewport->eye_orient);
}

// Returns to the 2D projection that labels, rectangles and the marking box need, and drops the
// view pushed by pushSceneTransforms.
void KestRenderer::popSceneTransforms()
{
    gr_set_2d_projection();
    gr_pop_view_transform();
}

// The order of the passes matters: objects come before the labels that lie over them, and the
// compass waits until the scene's frame is finished. currentObject may be no valid object; it is
// checked before it is used as an index.
void KestRenderer::drawFrame(int currentObject, const SubsystemHighlight& highlight, bool boxShown,
    const MarkingBox& box)
{
    const view_settings_t& settings = viewSettings();

    if (os_viewport != nullptr) {
        if (gr_screen.op_activate_viewport) {
            gr_screen.op_activate_viewport(os_viewport);
        }
        const auto size = os_viewport->getSize();
        gr_set_screen_size(static_cast<int>(size.first), static_cast<int>(size.second));
    }
    // The previous call left a frame open on purpose, so it is closed here before a new one
    // begins. On the first call there may be none, hence the test.
    if (g3_open_frames() > 0) {
        g3_finish_frame();
    }

    gr_screen.op_reset_clip();
    gr_screen.op_clear();

    g3_begin_frame(true);
    // Labels are measured and drawn in the current font, so font 0 is chosen anew for each frame,
    // provided that one is loaded at all.
    if (font::FontManager::fontCount() > 0) {
        font::FontManager::setCurrentFontByIndex(0);
    }
    g3_setup_eye(&m_viewport->eye_pos, &m_viewport->eye_orient, EYE_ZOOM);

    pushSceneTransforms();
    starfield_draw(settings.show_background, settings.show_background);
    popSceneTransforms();

    if (settings.show_horizon) {
        gr_set_color_rgb(128, 128, 64);
        g3_draw_world_horizon();
    }
    if (settings.show_asteroid_field) {
        gr_set_color_rgb(192, 96, 16);
        drawAsteroidField();
    }
    if (settings.show_grid) {
        drawGrid(m_viewport->grid);
    }

    drawObjects(currentObject);

    if (settings.show_distances) {
        drawDistances();
    }
    drawObjectLabels(currentObject);

    if (query_valid_object(currentObject) && Objects[currentObject].type == OBJ_SHIP) {
        // The highlight is drawn only if it belongs to the currently selected ship. If another
        // ship is selected it is cleared, so its pointers are not kept beyond the selection they
        // came from.
        if (highlight.active && highlight.objp == &Objects[currentObject] && highlight.subsys != nullptr) {
            drawSubsystemHighlight(highlight);
        } else {
            clearSubsystemHighlight(highlight);
        }
    }

    drawMarkingBox(boxShown, box);
    drawHoverLabel();

    gr_set_color_rgb(0, 160, 0);
    pushSceneTransforms();
    // Jump nodes get a pass of their own because drawObject returns at once for them.
    for (jump_node& node : Jump_nodes) {
        Assertion(node.get_objnum() != -1, "m_objnum != -1");
        if (node.get_objnum() >= 0) {
            jump_node_render(&node, &Objects[node.get_objnum()].pos);
        }
    }
    popSceneTransforms();

    drawEyePosition();

    // The compass has its own frame and eye, so the scene's frame must end first; presenting comes
    // after both.
    g3_finish_frame();
    drawCompass();
    gr_present_frame();

    // Left open for picking and framing until the next frame.
    gr_screen.op_reset_clip();
    g3_begin_frame(false);
    // The compass has moved the eye, so the scene's eye and zoom are set once more for the
    // projections made before the next frame.
    g3_setup_eye(&m_viewport->eye_pos, &m_viewport->eye_orient, EYE_ZOOM);
}

// Fills rendered_objects afresh, in drawing order. drawObject relies on the list holding only this
// pass's objects when it joins waypoints.
void KestRenderer::drawObjects(int currentObject)
{
    gr_set_current_color(&Colour_white);
    rendered_objects.clear();
    pushSceneTransforms();
    bool playerShipApart = false;
    if (m_modelBatching) {
        m_batch->begin();
    }
    object_render_queue([this, currentObject](object* objp) { drawObject(objp, currentObject, false); },
        &playerShipApart);
    // Called whether or not batching was begun. It has to precede popSceneTransforms, as ships
    // still held by the batch need the scene's projection and view.
    m_batch->end();
    // The editor has no player's ship of its own and draws no ship later.
    Deferred_ships.clear();
    popSceneTransforms();
}

// Chooses an outline colour, draws a ship through the batch or another object as a sphere, then
// adds its grid marker and records it. With plain set, selection and marking do not affect the
// colour, but show_outlines still does.
void KestRenderer::drawObject(object* objp, int currentObject, bool plain)
{
    const view_settings_t& settings = viewSettings();
    if (objp->type == OBJ_JUMP_NODE || !object_shown(settings, objp)) {
        return;
    }
    const int obj = OBJ_INDEX(objp);
    const bool isShip = objp->type == OBJ_SHIP || objp->type == OBJ_START;

    // Zero stands for no outline. The tests run by priority: the current object is white even when
    // it is also marked, and a marked one keeps its mark colour over its team's.
    outline_colour = 0;
    if (!plain && obj == currentObject) {
        outline_colour = 0xFFFFFF;
    } else if (!plain && objp->flags[Object::Object_Flags::Marked]) {
        outline_colour = 0x9FFF00;
    } else if (objp->type == OBJ_SHIP && settings.show_outlines) {
        const gr_color* c = iff_object_color(Ships[objp->instance].team, player_team(), 1, objp);
        // Packed as red, green, blue from the high byte down: 255, 128, 0 becomes 0xFF8000.
        outline_colour = (c->red << 16) | (c->green << 8) | c->blue;
    } else if (objp->type == OBJ_START && settings.show_outlines) {
        outline_colour = 0x007F00;
    }

    // A ship falls back to a sphere only when both models and outlines are switched off.
    if (isShip && (settings.show_ship_models || settings.show_outlines)) {
        const ship& shipp = Ships[objp->instance];
        m_batch->addShip(class_model(shipp.ship_info_index), obj, settings, outline_colour,
            shipp.replacement_textures);
    } else {
        // Spheres and path lines test and write depth like the models: they
        // wait for nothing and nothing waits for them.
        m_batch->flush();
        const bool outlined = outline_colour != 0;
        switch (objp->type) {
        case OBJ_SHIP: {
            if (!settings.show_ships) {
                return;
            }
            const gr_color* c = iff_object_color(Ships[objp->instance].team, player_team(), 0, objp);
            set_doubled_colour(c->red, c->green, c->blue, outlined);
            break;
        }
        case OBJ_START:
            set_doubled_colour(0, 127, 0, outlined);
            break;
        case OBJ_WAYPOINT:
            set_doubled_colour(96, 0, 112, outlined);
            break;
        case OBJ_POINT:
            // Other points leave here, so they get no sphere, no grid marker and no entry in
            // rendered_objects.
            if (objp->instance != BRIEFING_LOOKAT_INSTANCE) {
                return;
            }
            set_doubled_colour(196, 32, 196, outlined);
            break;
        default:
            Assertion(false, "Unexpected object type %d in the editor's view", objp->type);
            return;
        }
        // In double: a far object's distance has no float square.
        float radius = static_cast<float>(std::sqrt(distance(m_viewport->eye_pos, objp->pos) / 20.0));
        // The radius grows with the root of the distance, so far marks stay visible without
        // swelling up close. At distance 2000 it is sqrt(100) = 10, or 15 when outlined; at 125 or
        // nearer it stays at 2.5 before outlining.
        radius = std::max(radius, 2.5f);
        if (outlined) {
            radius *= 1.5f;
        }
        g3_draw_sphere_at(&objp->pos, radius);
    }

    if (objp->type == OBJ_WAYPOINT) {
        // Joins this waypoint to the neighbours already drawn, so each link is drawn once: with
        // instances 5, 6, 7 in that order, 6 links back to 5 and 7 back to 6. The object itself is
        // recorded only afterwards. The line takes the colour of the later waypoint.
        for (int other : rendered_objects) {
            const object& o = Objects[other];
            if (o.type == OBJ_WAYPOINT && (o.instance == objp->instance - 1 || o.instance == objp->instance + 1)) {
                g3_draw_line_3d_current(false, &objp->pos, &o.pos);
            }
        }
    }

    drawGridPosition(&objp->pos, m_viewport->grid);
    rendered_objects.push_back(obj);
}

// Drops a perpendicular from the position to the grid's plane and marks its foot with a cross an
// eighth of the height in scale.
void KestRenderer::drawGridPosition(const vec3d* pos, const grid* gridp)
{
    if (!viewSettings().show_grid_positions || gridp == nullptr) {
        return;
    }
    // In double, from the grid's centre (a point of its plane): a far place
    // has no float square, nor always a float difference from the plane. A
    // marker with an end no float holds is not drawn.
    const Place up = toPlace(gridp->orient.uvec);
    const double height = dot(up, toPlace(*pos) - toPlace(gridp->center));
    // Dividing by the squared length keeps the foot right even if the up vector is not of unit
    // length; the floor prevents a division by zero. With up (0,1,0), the centre at the origin and
    // the position (40,80,0), the height is 80, the foot (40,0,0) and the size 10, so one cross
    // line runs from (35,0,-5) to (45,0,5) for axes along x and z.
    const double upSquared = std::max(dot(up, up), 1e-12);
    const Place foot = toPlace(*pos) - up * (height / upSquared);
    const double size = length(foot - toPlace(*pos)) / 8.0;
    const bool above = height >= 0.0;

    // The line from the foot and the cross's two lines, end to end.
    vec3d ends[6];
    ends[1] = *pos;
    const Place diagonal = toPlace(gridp->orient.rvec) + toPlace(gridp->orient.fvec);
    const Place across = toPlace(gridp->orient.rvec) - toPlace(gridp->orient.fvec);
    if (!toFloat(foot, &ends[0]) || !toFloat(foot - diagonal * (size / 2.0), &ends[2]) ||
        !toFloat(foot + diagonal * (size / 2.0), &ends[3]) || !toFloat(foot + across * (size / 2.0), &ends[4]) ||
        !toFloat(foot - across * (size / 2.0), &ends[5])) {
        return;
    }

    struct Marker {
        vec3d ends[6];
        bool above;
    };
    // The batch may run the lambda after this method has returned, so it carries its own copy of
    // the points.
    Marker marker;
    std::copy(std::begin(ends), std::end(ends), std::begin(marker.ends));
    marker.above = above;
    // Drawn without depth: it waits for the ship models the object pass
    // holds back.
    m_batch->addOverlay(ends, 6, [marker] {
        // The colour is set here and not beforehand, since other drawing may come in between. A
        // position exactly on the plane counts as above.
        if (marker.above) {
            gr_set_color_rgb(192, 192, 192);
        } else {
            gr_set_color_rgb(0, 127, 0);
        }
        for (int i = 0; i < 6; i += 2) {
            g3_draw_line_3d_current(false, &marker.ends[i], &marker.ends[i + 1]);
        }
    });
}

// Draws the lines from end points stored in the grid; nothing is computed here, so a changed grid
// must have its points rebuilt before it is drawn.
void KestRenderer::drawGrid(const grid* gridp)
{
    if (gridp == nullptr) {
        return;
    }
    if (!Grid_colours_made) {
        gr_color_init_alpha(&Grid_dark_alpha, 64, 64, 64, 255, 1);
        gr_color_init_alpha(&Grid_mid_alpha, 128, 128, 128, 255, 1);
        gr_color_init_rgb(&Grid_dark, 64, 64, 64);
        gr_color_init_rgb(&Grid_mid, 128, 128, 128);
        Grid_colours_made = true;
    }
    const bool aa = viewSettings().antialiased_gridlines;

    pushSceneTransforms();
    // The depth mode stays changed until the last line of this method sets it to 3 for the passes
    // that follow, so nothing in between may return early.
    gr_screen.op_set_zbuffer_mode(0);
    gr_set_current_color(aa ? &Grid_dark_alpha : &Grid_dark);
    // The bound is inclusive because n columns have n + 1 border lines: 4 columns take indices 0
    // to 4, and both point arrays need that many entries.
    for (int i = 0; i <= gridp->ncols; ++i) {
        g3_draw_line_3d_current(false, &gridp->gpoints1[i], &gridp->gpoints2[i]);
    }
    for (int i = 0; i <= gridp->nrows; ++i) {
        g3_draw_line_3d_current(false, &gridp->gpoints3[i], &gridp->gpoints4[i]);
    }
    gr_set_current_color(aa ? &Grid_mid_alpha : &Grid_mid);
    // The mid grey lines come second so that they cover the dark ones where they coincide. Their
    // count is half, rounded down: 10 rows give indices 0 to 5.
    for (int i = 0; i <= gridp->nrows / 2; ++i) {
        g3_draw_line_3d_current(false, &gridp->gpoints7[i], &gridp->gpoints8[i]);
    }
    for (int i = 0; i <= gridp->ncols / 2; ++i) {
        g3_draw_line_3d_current(false, &gridp->gpoints5[i], &gridp->gpoints6[i]);
    }
    popSceneTransforms();
    gr_screen.op_set_zbuffer_mode(3);
}

void KestRenderer::drawAsteroidField()
{
    const asteroid_field& field = Asteroid_field;
    if (field.density == 0) {
        return;
    }
    pushSceneTransforms();
    // The outer box uses the colour the caller has set; only the inner box sets its own.
    draw_box_edges(field.min_bound, field.max_bound);
    if (field.has_inner_bound) {
        gr_set_color_rgb(16, 192, 92);
        draw_box_edges(field.inner_min_bound, field.inner_max_bound);
    }
    popSceneTransforms();
}

void KestRenderer::drawDistances()
{
    pushSceneTransforms();
    struct Label {
        float x, y;
        double distance;
    };
    // Labels are collected while the scene's transforms are on, since the lines are drawn there,
    // and written after the pop in 2D.
    std::vector<Label> labels;
    for (object* a = GET_FIRST(&obj_used_list); a != END_OF_LIST(&obj_used_list); a = GET_NEXT(a)) {
        if (!a->flags[Object::Object_Flags::Marked]) {
            continue;
        }
        // Starting after a visits each pair once: four marked objects give six lines.
        for (object* b = GET_NEXT(a); b != END_OF_LIST(&obj_used_list); b = GET_NEXT(b)) {
            if (!b->flags[Object::Object_Flags::Marked]) {
                continue;
            }
            gr_set_color_rgb(255, 0, 0);
            g3_draw_line_3d_current(false, &a->pos, &b->pos);
            // In double: far places have no float sum or squares; a
            // middle no float holds, or a distance that is no number, has
            // no label.
            vec3d middle;
            const double apart = distance(a->pos, b->pos);
            float sx;
            float sy;
            if (std::isfinite(apart) && toFloat((toPlace(a->pos) + toPlace(b->pos)) * 0.5, &middle) &&
                project_to_screen(&middle, &sx, &sy)) {
                labels.push_back({sx, sy, apart});
            }
        }
    }
    popSceneTransforms();
    gr_set_color_rgb(255, 255, 255);
    for (const Label& label : labels) {
        // Large enough for any finite distance between two float positions, which has about 40
        // digits before the point.
        char text[64];
        std::snprintf(text, sizeof(text), "%.1f", label.distance);
        gr_string(label.x, label.y, text, RESIZE_NONE);
    }
}

// Builds the label from up to two parts, each with its own setting: name and kind, then
// coordinates such as (100,0,-250). With both settings off the text is empty and drawObjectLabels
// skips the object.
std::string KestRenderer::labelText(const object* ptr) const
{
    const view_settings_t& settings = viewSettings();
    std::string text;
    if (settings.show_ship_info) {
        char buffer[512];
        // Keeps the buffer a valid empty string for a type that no case below handles.
        buffer[0] = '\0';
        switch (ptr->type) {
        case OBJ_SHIP:
        case OBJ_START: {
            const ship& shipp = Ships[ptr->instance];
            Assertion(shipp.ship_info_index >= 0, "ship_type >= 0");
            std::snprintf(buffer, sizeof(buffer), "%s\n%s", shipp.ship_name, class_short_name(shipp.ship_info_index));
            break;
        }
        case OBJ_WAYPOINT: {
            int index = 0;
            waypoint_list* list = find_waypoint_list_with_instance(ptr->instance, &index);
            // The index found counts from 0 and is shown from 1. Without a list the name is empty
            // and the index stays 0, so the label reads Waypoint 1.
            std::snprintf(
                buffer, sizeof(buffer), "%s\nWaypoint %d", list != nullptr ? list->get_name() : "", index + 1);
            break;
        }
        case OBJ_POINT:
            std::snprintf(buffer, sizeof(buffer), "%s",
                ptr->instance == BRIEFING_LOOKAT_INSTANCE ? "Camera lookat point" : "Briefing icon");
            break;
        case OBJ_JUMP_NODE: {
            // Nodes are told apart by their names, as formulas name them.
            const jump_node* node = jump_node_by_object(OBJ_INDEX(ptr));
            std::snprintf(buffer, sizeof(buffer), "%s\nJump Node", node != nullptr ? node->get_name() : "");
            break;
        }
        default:
            Assertion(false, "Unexpected object type %d in the editor's view", ptr->type);
            break;
        }
        text = buffer;
    }
    if (settings.show_coordinates) {
        char buffer[128];
        std::snprintf(buffer, sizeof(buffer), "(%.0f,%.0f,%.0f)", ptr->pos.x, ptr->pos.y, ptr->pos.z);
        if (!text.empty()) {
            text += '\n';
        }
        text += buffer;
    }
    // The first part alone can fill 511 characters, so the coordinates could push the text over
    // that length.
    if (text.size() > 511) {
        text.resize(511);
    }
    return text;
}

// Walks the whole object list and not rendered_objects, so jump nodes and briefing icons, which
// drawObject does not draw, are labelled too.
void KestRenderer::drawObjectLabels(int currentObject)
{
    const view_settings_t& settings = viewSettings();
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (!object_shown(settings, ptr)) {
            continue;
        }
        float sx;
        float sy;
        if (!project_to_screen(&ptr->pos, &sx, &sy)) {
            continue;
        }
        const std::string text = labelText(ptr);
        if (text.empty()) {
            continue;
        }
        const int obj = OBJ_INDEX(ptr);
        if (obj == currentObject) {
            gr_set_current_color(&Colour_green);
        } else if (ptr->flags[Object::Object_Flags::Marked]) {
            gr_set_current_color(&Colour_lime);
        } else {
            gr_set_current_color(&Colour_white);
        }
        gr_string(sx, sy, text.c_str(), RESIZE_NONE);
    }
}

// Writes through a const reference, which works because these members are mutable. It is the
// caller's own highlight that is emptied, so the next frame finds it inactive.
void KestRenderer::clearSubsystemHighlight(const SubsystemHighlight& highlight)
{
    highlight.active = false;
    highlight.objp = nullptr;
    highlight.subsys = nullptr;
}

void KestRenderer::drawSubsystemHighlight(const SubsystemHighlight& highlight)
{
    object* objp = highlight.objp;
    const ship_subsys* subsys = highlight.subsys;
    if (objp == nullptr || subsys == nullptr || subsys->system_info == nullptr) {
        return;
    }
    char name[256 + 1];
    // A name given to this ship's subsystem takes precedence over the one in its definition.
    std::snprintf(name, sizeof(name), "%s", subsys->sub_name[0] != '\0' ? subsys->sub_name : subsys->system_info->name);

    const subsystem_definition* def = subsys->system_info;
    const int modelNum = class_model(Ships[objp->instance].ship_info_index);
    polygon_model* pm = modelNum >= 0 ? model_get_by_id(modelNum) : nullptr;
    const int sub = def->subobj_num;
    // The label's place in the ship's frame: the definition's point, unless a valid submodel below
    // supplies its own offset.
    vec3d offset = def->pnt;

    gr_set_color_rgb(255, 32, 32);
    if (pm != nullptr && sub >= 0 && sub < static_cast<int>(pm->submodel.size())) {
        const submodel_def& sm = pm->submodel[sub];
        offset = sm.offset;
        pushSceneTransforms();
        // The instances nest: first the ship, then the submodel, then the barrel, whose offset is
        // therefore applied within the submodel's frame. The pops must match the pushes before the
        // scene's view is popped.
        g3_push_instance(&objp->pos, &objp->orient, true);
        g3_push_instance(&sm.offset, &sm.orientation, true);
        draw_corner_box(sm.bounding_box);
        const int gun = def->turret_gun_submodel;
        // A turret may name its own base as the gun submodel; the second test keeps that box from
        // being drawn twice.
        if (gun >= 0 && gun != sub && gun < static_cast<int>(pm->submodel.size())) {
            const submodel_def& barrel = pm->submodel[gun];
            g3_push_instance(&barrel.offset, &barrel.orientation, true);
            draw_corner_box(barrel.bounding_box);
            g3_pop_instance(true);
        }
        g3_pop_instance(true);
        g3_pop_instance(true);
        popSceneTransforms();
    }

    vec3d world;
    // Turns the offset from the ship's frame into the world's, then adds the ship's position. For
    // an unrotated ship at (100,0,0), the offset (0,5,20) gives (100,5,20).
    vm_vec_rotate_transposed(&world, &offset, &objp->orient);
    vm_vec_add(&world, &world, &objp->pos);
    float sx;
    float sy;
    if (project_to_screen(&world, &sx, &sy)) {
        gr_set_color_rgb(255, 255, 255);
        gr_string(sx, sy, name, RESIZE_NONE);
    }
}

// Joins the corners with four single lines in screen pixels, so the box may be dragged in any
// direction and x1 may exceed x2.
void KestRenderer::drawMarkingBox(bool shown, const MarkingBox& box)
{
    if (!shown) {
        return;
    }
    gr_set_color_rgb(255, 255, 255);
    gr_draw_line(static_cast<float>(box.x1), static_cast<float>(box.y1), static_cast<float>(box.x1),
        static_cast<float>(box.y2), RESIZE_NONE);
    gr_draw_line(static_cast<float>(box.x1), static_cast<float>(box.y2), static_cast<float>(box.x2),
        static_cast<float>(box.y2), RESIZE_NONE);
    gr_draw_line(static_cast<float>(box.x2), static_cast<float>(box.y2), static_cast<float>(box.x2),
        static_cast<float>(box.y1), RESIZE_NONE);
    gr_draw_line(static_cast<float>(box.x2), static_cast<float>(box.y1), static_cast<float>(box.x1),
        static_cast<float>(box.y1), RESIZE_NONE);
}

std::string KestRenderer::hoverText(const object* objp)
{
    char text[512];
    switch (objp->type) {
    case OBJ_SHIP:
    case OBJ_START: {
        const ship& shipp = Ships[objp->instance];
        euler_angles a;
        vm_matrix_to_angles(&a, &objp->orient);
        // The angles come in radians and are shown in degrees: 0.5 becomes 28.65.
        std::snprintf(text, sizeof(text), "%s\n%s\n( %.1f , %.1f , %.1f ) \nPitch: %.2f\nBank: %.2f\nHeading: %.2f",
            shipp.ship_name, class_short_name(shipp.ship_info_index), objp->pos.x, objp->pos.y, objp->pos.z,
            a.p * RADIANS_TO_DEGREES, a.b * RADIANS_TO_DEGREES, a.h * RADIANS_TO_DEGREES);
        break;
    }
    case OBJ_WAYPOINT: {
        int index = 0;
        waypoint_list* list = find_waypoint_list_with_instance(objp->instance, &index);
        Assertion(list != nullptr, "wp_list != NULL");
        std::snprintf(text, sizeof(text), "%s\nWaypoint %d\n( %.1f , %.1f , %.1f ) ",
            list != nullptr ? list->get_name() : "", index + 1, objp->pos.x, objp->pos.y, objp->pos.z);
        break;
    }
    case OBJ_POINT:
        std::snprintf(text, sizeof(text), "Briefing icon\n( %.1f , %.1f , %.1f ) ", objp->pos.x, objp->pos.y,
            objp->pos.z);
        break;
    default:
        // Types without a case, jump nodes among them, show their position alone, so the text is
        // never empty.
        std::snprintf(text, sizeof(text), "( %.1f , %.1f , %.1f ) ", objp->pos.x, objp->pos.y, objp->pos.z);
        break;
    }

    return text;
}

void KestRenderer::drawHoverLabel()
{
    const int hover = m_viewport->hover_object;
    // The hover number may be unset or belong to an object since deleted, so it is checked before
    // it indexes Objects.
    if (!query_valid_object(hover)) {
        return;
    }
    const object& objp = Objects[hover];
    const std::string label = hoverText(&objp);
    const char* text = label.c_str();
    float fx;
    float fy;
    if (!project_to_screen(&objp.pos, &fx, &fy)) {
        return;
    }
    int w = 16;
    int h = 16;
    text_size(text, &w, &h);
    // Whole pixels keep the two rectangles and the text aligned with each other.
    const int sx = static_cast<int>(fx);
    const int sy = static_cast<int>(fy);
    gr_set_current_color(&Colour_white);
    // The white rectangle goes first and the black one covers all but its rim. For a text 100
    // wide, white spans sx - 7 to sx + 101 and black sx - 5 to sx + 100, leaving 2 pixels at the
    // left and 1 at the right.
    gr_fill_rect(sx - 7, sy + 14, w + 8, h + 7, RESIZE_NONE);
    gr_set_current_color(&Colour_black);
    gr_fill_rect(sx - 5, sy + 15, w + 5, h + 5, RESIZE_NONE);
    gr_set_current_color(&Colour_white);
    gr_string(static_cast<float>(sx), static_cast<float>(sy + 20), text, RESIZE_NONE);
}

void KestRenderer::drawEyePosition()
{
    char text[128];
    const vec3d& eye = m_viewport->eye_pos;
    std::snprintf(text, sizeof(text), "(%.1f,%.1f,%.1f)", eye.x, eye.y, eye.z);
    int w = 16;
    text_size(text, &w, nullptr);
    gr_set_current_color(&Colour_white);
    // Aligned to the right edge with a margin of 2 pixels: on a screen 1024 wide, a text of 200
    // starts at 822.
    gr_string(static_cast<float>(gr_screen.width - w - 2), 2.0f, text, RESIZE_NONE);
}

// Draws the world axes in the top right corner, 100 by 100 pixels. It leaves both clip area and
// eye changed, and drawFrame sets them back afterwards.
void KestRenderer::drawCompass()
{
    if (!viewSettings().show_compass) {
        return;
    }
    gr_set_clip_area(gr_screen.width - 100, 0, 100, 100, RESIZE_NONE);
    g3_begin_frame(false);
    const matrix& orient = m_viewport->eye_orient;
    vec3d eye;
    vm_vec_copy(&eye, &orient.fvec);
    // Puts the eye 1.5 units behind the origin along the view direction, so the axes turn exactly
    // as the scene does.
    vm_vec_scale(&eye, -1.5f);
    g3_setup_eye(&eye, &orient, 1.0f);

    static const vec3d axes[3] = {{{{1.0f, 0.0f, 0.0f}}}, {{{0.0f, 1.0f, 0.0f}}}, {{{0.0f, 0.0f, 1.0f}}}};
    for (int i = 0; i < 3; ++i) {
        // An axis whose tip lies on the eye's side is drawn bright, one pointing away dim. Looking
        // along +z puts the eye at z = -1.5, so the z axis gets 20, 20, 159 while x and y stay
        // bright.
        const bool front = eye.a1d[i] >= 0.0f;
        const int bright = front ? 255 : 159;
        const int dim = front ? 32 : 20;
        gr_set_color_rgb(i == 0 ? bright : dim, i == 1 ? bright : dim, i == 2 ? bright : dim);
        view_vertex origin;
        view_vertex tip;
        g3_vertex_from_world(&origin, &vmd_zero_vector);
        g3_vertex_from_world(&tip, &axes[i]);
        g3_draw_line_clipped(&origin, &tip);
    }
    g3_finish_frame();
}

void KestRenderer::pageInBriefingIcons()
{
    for (brief_icon_info& icon : Briefing_icons) {
        generic_animation_load(&icon.regular);
        for (hud_anim* anim : {&icon.fade, &icon.highlight}) {
            // Skips icons without a file and those whose first frame is already set, so calling
            // this again does not load them twice.
            if (anim->filename[0] != '\0' && anim->first_frame < 0) {
                hud_anim_load(anim);
            }
        }
    }
}

} // namespace kest
} // namespace mvo
