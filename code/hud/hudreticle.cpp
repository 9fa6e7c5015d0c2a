/*
 * Draws HUD marks that point at objects in space: triangles on a circle around the reticle, a tee
 * for the target's facing, and marks at the screen edge for targets outside the view. The triangle
 * gauges pick their objects and set the current colour, then hand a world position to
 * drawTriangle(), which works in gauge units and converts to screen pixels last. The offscreen
 * gauge first computes an edge point, then draws there. Some methods open a 3D frame when none is
 * open, and close only a frame they opened.
 */
#include "hud/hudreticle.h"

#include "ai/ai.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/render.h"
#include "graphics/vertex_layout.h"
#include "hud/hud.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int Hud_nearest_attacker_objnum = -1;

// The colour comes from gr_screen.current_color, so set it before calling. The screen offset is
// added here, so corners are passed without it.
void hud_draw_triangle_filled(float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float xy[6] = {x1 + gr_screen.offset_x, y1 + gr_screen.offset_y, x2 + gr_screen.offset_x,
        y2 + gr_screen.offset_y, x3 + gr_screen.offset_x, y3 + gr_screen.offset_y};
    material mat;
    mat.set_blend_mode(BLEND_ALPHA);
    mat.set_depth_mode(DEPTH_NONE);
    // Culling is off because corners arrive in either winding: drawTriangle() puts the apex on the
    // other side of the same base for points inside the circle.
    mat.set_cull_mode(false);
    mat.set_color(gr_screen.current_color);
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(float) * 2, 0);
    gr_draw_immediate_primitives(&mat, PRIM_TYPE_TRIS, &layout, 3, xy, sizeof(xy));
}

void hud_draw_triangle_outline(float x1, float y1, float x2, float y2, float x3, float y3)
{
    gr_draw_line(x1, y1, x2, y2, RESIZE_NONE);
    gr_draw_line(x2, y2, x3, y3, RESIZE_NONE);
    gr_draw_line(x3, y3, x1, y1, RESIZE_NONE);
}

HudGaugeReticleTriangle::HudGaugeReticleTriangle(int gauge_object, int gauge_config)
    : HudGauge(gauge_object, gauge_config, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeReticleTriangle::drawTriangle(const vec3d* point, bool filled, bool show_interior, bool with_tail)
{
    const float dist = Player_obj != nullptr ? vm_vec_dist(&Player_obj->pos, point) : 0.0f;
    view_vertex v = {};
    g3_vertex_from_world(&v, point);
    g3_vertex_to_screen(&v);

    // Stays false for a point outside the view or one whose projection overflowed, as its screen
    // position is not usable; it is then marked as beyond the circle.
    bool inside = false;
    if (v.codes == 0 && (v.flags & PF_OVERFLOW) == 0) {
        float sx = v.screen_x;
        float sy = v.screen_y;
        fromScreen(&sx, &sy);
        const float dx = sx - static_cast<float>(m_position_x);
        const float dy = sy - static_cast<float>(m_position_y);
        // Comparing squares spares a square root. With a radius of 100, an offset of (60, 70)
        // gives 8500 < 10000 and is inside; a distance of exactly 100 is outside.
        inside = dx * dx + dy * dy < static_cast<float>(m_radius) * static_cast<float>(m_radius);
    }
    if (inside && !show_interior) {
        return;
    }

    // The direction uses these two components and not the projected position, so a point that
    // cannot be projected still gets an angle.
    const float vx = v.world.x;
    const float vy = v.world.y;
    float a = 0.0f;
    // A zero x cannot be divided by, so straight up and straight down are set by hand. With y zero
    // too, the angle is 0 and the triangle sits on the right.
    if (vx == 0.0f) {
        a = vy > 0.0f ? 1.5707964f : (vy < 0.0f ? -1.5707964f : 0.0f);
    } else {
        a = std::atan(vy / vx);
        // atan covers only the right half of the circle, so the left half is turned by pi. For
        // (-1, 1) it gives -0.785, and the sum 2.356 points up and left.
        if (vx < 0.0f) {
            a += 3.1415927f;
        }
    }
    const float ca = std::cos(a);
    const float sa = std::sin(a);

    // Gauge coordinates to screen pixels under the gauge's scale.
    auto screen = [this](float x, float y) {
        toScreen(&x, &y);
        return std::pair<float, float>(x, y);
    };
    // Distance of the triangle's base from the centre: with a radius of 100 it is 104 for a point
    // outside and 93 for one inside.
    const float r = static_cast<float>(m_radius) + (inside ? -7.0f : 4.0f);
    const float cx = static_cast<float>(m_position_x) + r * ca + HUD_offset_x;
    // Screen y grows downwards while the angle counts upwards, hence the minus sign here and for
    // the apex.
    const float cy = static_cast<float>(m_position_y) - r * sa + HUD_offset_y;
    const float toward = inside ? -1.0f : 1.0f;
    const auto p1 = screen(cx + m_tri_base * sa, cy + m_tri_base * ca);
    const auto p2 = screen(cx - m_tri_base * sa, cy - m_tri_base * ca);
    const auto apex = screen(cx + toward * m_tri_height * ca, cy - toward * m_tri_height * sa);
    if (filled) {
        hud_draw_triangle_filled(p1.first, p1.second, p2.first, p2.second, apex.first, apex.second);
    } else {
        hud_draw_triangle_outline(p1.first, p1.second, p2.first, p2.second, apex.first, apex.second);
    }

    if (with_tail) {
        // Both warning distances are 0 until something gives them values.
        const float min_dist = 0.0f;
        const float max_dist = 0.0f;
        float tail = 0.0f;
        if (dist < min_dist) {
            tail = 0.0f;
        } else if (dist <= max_dist && max_dist > 0.0f) {
            tail = dist / max_dist * 20.0f;
        } else {
            tail = 20.0f;
        }
        if (tail > 0.0f) {
            const float len = m_tri_height + tail;
            const auto end = screen(cx + toward * len * ca, cy - toward * len * sa);
            gr_draw_line(apex.first, apex.second, end.first, end.second, RESIZE_NONE);
        }
    }
}

HudGaugeTargetTriangle::HudGaugeTargetTriangle() : HudGaugeReticleTriangle(46, 3) {}

void HudGaugeTargetTriangle::render(float /*frametime*/)
{
    if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
        return;
    }
    if (Player != nullptr && Player->target_gauges_hidden) {
        return;
    }
    if (flashState() == 1) {
        return;
    }
    const object* target = &Objects[Player_ai->target_objnum];
    // Remembers whether this call opened the frame, so that one opened by a caller is left open
    // for it.
    const bool opened_frame = g3_open_frames() == 0;
    if (opened_frame) {
        g3_begin_frame(false);
    }
    hud_set_iff_color(target, true);
    drawTriangle(&target->pos, true, false, false);
    if (opened_frame) {
        g3_finish_frame();
    }
}

HudGaugeHostileTriangle::HudGaugeHostileTriangle() : HudGaugeReticleTriangle(45, 2) {}

void HudGaugeHostileTriangle::render(float /*frametime*/)
{
    if (Hud_nearest_attacker_objnum < 0 || Hud_nearest_attacker_objnum >= MAX_OBJECTS || flashState() == 1) {
        return;
    }
    const object* attacker = &Objects[Hud_nearest_attacker_objnum];
    if (attacker->type == OBJ_NONE) {
        return;
    }
    hud_set_iff_color(attacker, true);
    // show_interior is true here, so an attacker within the circle is still marked, unlike the
    // target.
    drawTriangle(&attacker->pos, false, true, false);
}

HudGaugeMissileTriangles::HudGaugeMissileTriangles() : HudGaugeReticleTriangle(47, 28) {}

void HudGaugeMissileTriangles::render(float /*frametime*/)
{
    if (Player_obj == nullptr) {
        return;
    }
    const bool opened_frame = g3_open_frames() == 0;
    if (opened_frame) {
        g3_begin_frame(false);
    }
    setGaugeColor(); // the missile warnings take the gauge's own colour
    for (object* A = GET_FIRST(&obj_used_list); A != END_OF_LIST(&obj_used_list); A = GET_NEXT(A)) {
        if (A->type != OBJ_WEAPON) {
            continue;
        }
        Assertion((A->instance >= 0) && (A->instance < MAX_WEAPONS), "(A->instance >= 0) && (A->instance < MAX_WEAPONS)");
        if (A->instance < 0 || A->instance >= MAX_WEAPONS) {
            continue;
        }
        const weapon& wp = Weapons[A->instance];
        if (wp.homing_object != Player_obj || wp.weapon_info_index < 0 ||
            wp.weapon_info_index >= static_cast<int>(Weapon_info.size())) {
            continue;
        }
        const bool lock = weapon_info_is_lock_homing(&Weapon_info[wp.weapon_info_index]);
        drawTriangle(&A->pos, lock, true, true);
    }
    if (opened_frame) {
        g3_finish_frame();
    }
}

HudGaugeOrientationTee::HudGaugeOrientationTee()
    : HudGauge(44, 1, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

// Places the tee by how the target's nose lies relative to the line from player to target. The
// cosine is scaled linearly instead of going through an arc cosine, so positions between the four
// main directions are approximate.
void HudGaugeOrientationTee::render(float /*frametime*/)
{
    if (Player_ai == nullptr || Player_obj == nullptr || Player_ai->target_objnum < 0 ||
        Player_ai->target_objnum >= MAX_OBJECTS) {
        return;
    }
    if (Player != nullptr && Player->target_gauges_hidden) {
        return;
    }
    const object* target = &Objects[Player_ai->target_objnum];
    hud_set_iff_color(target, flashState() != 1);

    vec3d v;
    vm_vec_sub(&v, &target->pos, &Player_obj->pos);
    vm_vec_normalize(&v);
    const float f = vm_vec_dot_product(&target->orient.fvec, &v);
    const float s = vm_vec_dot_product(&target->orient.rvec, &v);
    const float half_pi = 1.5707964f;
    float angle = 0.0f;
    // The branches meet at their ends. Facing away (f = 1, s = 0) gives pi / 2, which is the
    // bottom as screen y grows downwards; facing the player (f = -1, s = 0) gives -pi / 2, the
    // top. At f = 0 the angle is 0, the right, for negative s, and pi, the left, otherwise.
    if (s < 0.0f) {
        angle = f * half_pi;
    } else if (f < 0.0f) {
        angle = -f * half_pi - 3.1415927f;
    } else {
        angle = 3.1415927f - f * half_pi;
    }
    const float ca = std::cos(angle);
    const float sa = std::sin(angle);
    const float outer = static_cast<float>(m_radius) + 13.0f;
    const float inner = static_cast<float>(m_radius) + 5.0f;
    const float px = static_cast<float>(m_position_x) + outer * ca + HUD_offset_x;
    const float py = static_cast<float>(m_position_y) + outer * sa + HUD_offset_y;
    const float qx = static_cast<float>(m_position_x) + inner * ca + HUD_offset_x;
    const float qy = static_cast<float>(m_position_y) + inner * sa + HUD_offset_y;
    auto line = [this](float x1, float y1, float x2, float y2) {
        toScreen(&x1, &y1);
        toScreen(&x2, &y2);
        gr_draw_line(x1, y1, x2, y2, RESIZE_NONE);
    };
    line(px - 4.0f * sa, py + 4.0f * ca, px + 4.0f * sa, py - 4.0f * ca);
    line(px, py, qx, qy);
}

HudGaugeOffscreen::HudGaugeOffscreen() : HudGauge(42, 24, false, true, 20, 255, 255, 255) {}

void HudGaugeOffscreen::render(float /*frametime*/)
{
    if (Player == nullptr || Player->control_mode != PCM_NORMAL || Player_obj == nullptr) {
        return;
    }
    for (target_display_entry& entry : Target_display_list) {
        if (entry.target_point.codes == 0) {
            continue;
        }
        const float distance = entry.objp != nullptr ? hud_target_surface_distance(Player_obj, entry.objp)
                                                     : vm_vec_dist(&Player_obj->pos, &entry.target_pos);
        const gr_color& c = entry.bracket_clr;
        // An entry without an object has no IFF colour to look up, so its own bracket colour is
        // used.
        if ((c.red != 0 && c.green != 0 && c.blue != 0) || entry.objp == nullptr) {
            gr_set_current_color(&entry.bracket_clr);
        } else {
            hud_set_iff_color(entry.objp, true);
        }
        float coords[2] = {0.0f, 0.0f};
        int direction = 0;
        float half_separation = 0.0f;
        if (computeIndicatorPosition(&entry.target_point, &entry.target_pos, coords, &direction, &half_separation)) {
            drawIndicator(coords, direction, distance, half_separation);
        }
    }
}

// Clips a line running from just ahead of the eye to the target; the point where it leaves the
// view is where the mark belongs. This also gives an edge point for a target behind the viewer,
// which could not be projected itself.
bool HudGaugeOffscreen::computeIndicatorPosition(view_vertex* target_point, const vec3d* target_pos, float* coords,
    int* direction, float* half_separation)
{
    if (Player_obj == nullptr) {
        return false;
    }
    const bool opened_frame = g3_open_frames() == 0;
    if (opened_frame) {
        g3_begin_frame(false);
    }
    vec3d to_player;
    vm_vec_unit_direction(&to_player, &Player_obj->pos, target_pos);
    // Cosine between the player's nose and the direction from target to player: -1 with the target
    // dead ahead, 0 abeam, 1 dead astern.
    const float d = vm_vec_dot_product(&Player_obj->orient.fvec, &to_player);
    float separation = 0.0f;
    if (d < 0.0f) {
        // The gap stays closed until d + 1 passes 0.2. With a front limit of 10 and a tri limit of
        // 20, d = -0.9 gives 0, d = -0.5 gives 5, and d = 1 gives 40, which the cap below cuts to
        // 30.
        separation = d + 1.0f > 0.2f ? (d + 1.0f) * m_max_front_separation : 0.0f;
    } else {
        separation = m_max_tri_separation * d + m_max_tri_separation;
    }
    separation = std::min(separation, m_max_tri_separation + m_max_front_separation);
    const float half = separation / 2.0f;
    *half_separation = half;
    // Half the mark's length along the edge: each triangle starts half the gap from the centre and
    // extends m_tri_base further.
    const float reach = m_tri_base + half;

    vec3d ahead_world;
    vm_vec_scale_add(&ahead_world, &Eye_position, &Eye_orientation.fvec, 1.0f);
    view_vertex ahead = {};
    g3_vertex_from_world(&ahead, &ahead_world);
    view_vertex* p0 = &ahead;
    view_vertex* p1 = target_point;
    // Clipping may put temporary vertices into p0 and p1. The screen position is copied out before
    // they are released, and the pointer comparisons keep ahead and the caller's vertex from being
    // freed.
    if ((p0->codes | p1->codes) != 0) {
        g3_clip_segment(&p0, &p1, static_cast<ubyte>(p0->codes | p1->codes));
    }
    g3_vertex_to_screen(p1);
    const bool overflow = (p1->flags & PF_OVERFLOW) != 0;
    float x = p1->screen_x;
    float y = p1->screen_y;
    if (p0 != &ahead) {
        g3_free_temp_vertex(p0);
    }
    if (p1 != target_point) {
        g3_free_temp_vertex(p1);
    }
    if (opened_frame) {
        g3_finish_frame();
    }
    if (overflow) {
        if (Player_ai != nullptr) {
            Player_ai->target_objnum = -1;
        }
        return false;
    }

    fromScreen(&x, &y);
    // Everything below 1 becomes 0, so with a clip edge at 0 an x of 0.4 still counts as on the
    // left edge.
    if (x < 1.0f) {
        x = 0.0f;
    }
    if (y < 1.0f) {
        y = 0.0f;
    }
    const float left = static_cast<float>(gr_screen.clip_left);
    const float right = static_cast<float>(gr_screen.clip_right);
    const float top = static_cast<float>(gr_screen.clip_top);
    const float bottom = static_cast<float>(gr_screen.clip_bottom);
    int dir = -1;
    // The sides are tested before top and bottom, so a corner point goes to a side.
    if (x >= right || x <= left) {
        dir = x >= right ? 0 : 1;
        x = dir == 0 ? right : left;
        if (y < reach - top) {
            y = reach;
        }
        y = std::min(y, bottom - reach);
    } else if (y <= top || y >= bottom) {
        dir = y <= top ? 2 : 3;
        y = dir == 2 ? top : bottom;
        if (x < reach - left) {
            x = reach;
        }
        x = std::min(x, right - reach);
    } else {
        return false;
    }
    coords[0] = std::floor(x);
    coords[1] = std::floor(y);
    *direction = dir;
    return true;
}

// Draws in the colour render() has set. The lambdas take points by value, convert the copies to
// screen pixels and draw them without further resizing.
void HudGaugeOffscreen::drawIndicator(const float* coords, int direction, float distance, float h)
{
    const float X = coords[0];
    const float Y = coords[1];
    // The distance text, in the HUD's length unit, and its size.
    char text[32] = {};
    const float shown = distance * Hud_length_unit_factor;
    if (shown > 0.0f) {
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(std::lround(shown)));
        if (fontIndex() >= 0 && fontIndex() < font::FontManager::fontCount()) {
            hud_font_mono_ones(text, fontIndex());
        }
    }
    float w = 16.0f;
    float ht = 16.0f;
    // Measured before placing, because on the right and bottom edges the label has to start its
    // own width or height further in. Without a font the size stays 16 by 16.
    if (const font::MVFont* fnt = font::FontManager::getCurrentFont()) {
        fnt->getStringSize(text, -1, RESIZE_NONE, &w, &ht);
    }
    auto label = [this, &text](float x, float y) {
        if (text[0] != '\0' && font::FontManager::getCurrentFont() != nullptr) {
            drawString(static_cast<int>(x), static_cast<int>(y), text);
        }
    };
    const float B = m_tri_base;
    const float T = m_tri_height;
    auto tri = [this](float x1, float y1, float x2, float y2, float x3, float y3) {
        toScreen(&x1, &y1);
        toScreen(&x2, &y2);
        toScreen(&x3, &y3);
        hud_draw_triangle_filled(x1, y1, x2, y2, x3, y3);
    };
    auto line = [this](float x1, float y1, float x2, float y2) {
        toScreen(&x1, &y1);
        toScreen(&x2, &y2);
        gr_draw_line(x1, y1, x2, y2, RESIZE_NONE);
    };
    switch (direction) {
    // Two right-angled triangles point at the edge, joined by a bar. With X = 1023, Y = 400, h =
    // 10 and T = 8, the tips are at (1025, 390) and (1025, 410), and the bar runs between those
    // heights at x = 1017.
    case 0: {
        const float x0 = X + 2.0f;
        tri(x0 - T, Y - h - B, x0 - T, Y - h, x0, Y - h);
        tri(x0, Y + h, x0 - T, Y + h, x0 - T, Y + h + B);
        line(x0 - T, Y - h, x0 - T, Y + h);
        label(X - w - 10.0f, std::round(Y - ht / 2.0f));
        break;
    }
    case 1: {
        const float x0 = X - 1.0f;
        tri(x0 + T, Y - h - B, x0 + T, Y - h, x0, Y - h);
        tri(x0, Y + h, x0 + T, Y + h, x0 + T, Y + h + B);
        line(x0 + T - 1.0f, Y - h, x0 + T - 1.0f, Y + h);
        label(X + 10.0f, std::round(Y - ht / 2.0f));
        break;
    }
    case 2: {
        const float y0 = Y - 1.0f;
        tri(X - h - B, y0 + T, X - h, y0 + T, X - h, y0);
        tri(X + h, y0, X + h, y0 + T, X + h + B, y0 + T);
        line(X - h, y0 + T - 1.0f, X + h, y0 + T - 1.0f);
        label(std::round(X - w / 2.0f), Y + 10.0f);
        break;
    }
    case 3: {
        const float y0 = Y + 2.0f;
        tri(X - h - B, y0 - T, X - h, y0 - T, X - h, y0);
        tri(X + h, y0, X + h, y0 - T, X + h + B, y0 - T);
        line(X - h, y0 - T, X + h, y0 - T);
        label(std::round(X - w / 2.0f), Y - ht - 10.0f);
        break;
    }
    default:
        break;
    }
}
