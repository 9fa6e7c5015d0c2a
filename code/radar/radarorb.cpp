/*
 * Draws the orb radar as a 3D scene seen from a fixed eye. render draws the flat background first,
 * then switches to a perspective view for the rings and blips, and puts the 2D projection and clip
 * back at the end. Blips come through stepStatic, which calls drawAllBlips; blipPoint places each
 * one near the unit sphere, and static or flicker moves it from there. Rings turn with the
 * player's orientation, while blips get only the half turn.
 */
#include "radar/radarorb.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "weapon/emp.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3d Orb_eye_position = {0.0f, 0.0f, -3.0f};
// A half turn about the x axis: +z to -z and +y to -y.
const matrix Orb_half_turn = {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f};

constexpr float Orb_fov = 0.98174775f;

float clamp_length(float length)
{
    return std::min(std::max(length, 0.75f), 1.25f);
}

// A fraction in [0, 1) from a draw other than the largest value.
float random_fraction()
{
    return static_cast<float>(rand_counted()) / static_cast<float>(KEST_RAND_MAX);
}

} // namespace

// The three rings are unit circles of 16 points, 22.5 degrees apart, one in each coordinate plane.
// The ring alpha of 255 is only a start value: drawRings sets it anew for each segment.
HudGaugeRadarOrb::HudGaugeRadarOrb() : HudGaugeRadar(26)
{
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * PI2 / 16.0f;
        m_ring_xy[i] = {std::cos(a), std::sin(a), 0.0f};
        m_ring_xz[i] = {std::cos(a), 0.0f, std::sin(a)};
        m_ring_yz[i] = {0.0f, std::cos(a), std::sin(a)};
    }
    gr_color_init_alpha(&m_ring_colors[0], 192, 96, 32, 255, AC_TYPE_HUD);
    gr_color_init_alpha(&m_ring_colors[1], 48, 160, 96, 255, AC_TYPE_HUD);
    gr_color_init_alpha(&m_ring_colors[2], 112, 16, 192, 255, AC_TYPE_HUD);
    gr_color_init_alpha(&m_crosshair_color, 255, 255, 255, 192, AC_TYPE_HUD);
}

// With a bright range of 2000, a contact at 2000 sits on the unit sphere, one at 500 is raised
// from 0.25 to 0.75 and one at 5000 is cut from 2.5 to 1.25. A range of 0 gives 1.25 without
// dividing. A position of zero has no direction, so the x axis stands in for it.
vec3d HudGaugeRadarOrb::blipPoint(const radar_blip* blip) const
{
    vec3d p = blip->position;
    if (std::fabs(p.x) < 1e-16f && std::fabs(p.y) < 1e-16f && std::fabs(p.z) < 1e-16f) {
        p = {1.0f, 0.0f, 0.0f};
    } else {
        vm_vec_normalize(&p);
    }
    float scale = Radar_bright_range > 0.0f ? blip->dist / Radar_bright_range : 1.25f;
    scale = clamp_length(scale);
    vm_vec_scale(&p, scale);
    return p;
}

// The point is turned by the same orientation drawRings draws with, and its angle from the +z axis
// sets the alpha: 0 along +z, about 96 at right angles, 192 along -z.
int HudGaugeRadarOrb::ringAlpha(const vec3d* point) const
{
    const matrix& orient = Player_obj != nullptr ? Player_obj->orient : vmd_identity_matrix;
    vec3d v = vmd_zero_vector;
    vm_vec_scale_add(&v, &v, &orient.rvec, point->x);
    vm_vec_scale_add(&v, &v, &orient.uvec, point->y);
    vm_vec_scale_add(&v, &v, &orient.fvec, point->z);
    if (vm_vec_mag(&v) <= 0.0f) {
        vm_vec_normalize(&v); // logs the null vector
        v = {1.0f, 0.0f, 0.0f};
    } else {
        vm_vec_normalize(&v);
    }
    // Rounding can leave a normalized component just beyond 1, where acos has no result.
    const float z = std::min(std::max(v.z, -1.0f), 1.0f);
    const int alpha = static_cast<int>(std::fabs(std::acos(z)) * 192.0f / PI);
    return std::min(std::max(alpha, 0), 255);
}

// Without EMP the cone is 20 and the length is kept. Under EMP both are drawn at random: intensity
// 1 with f1 0.75 and f2 0.5 gives a cone of 0.5 * 1.5 * 20 = 15, and f3 0.5 a length factor of 1.
// The length is clamped again, so the blip stays near the sphere.
vec3d HudGaugeRadarOrb::staticPoint(const vec3d& p) const
{
    float length = vm_vec_mag(&p);
    float cone = 20.0f;
    const float emp = emp_hud_intensity_get();
    if (emp > 0.0f) {
        const float f1 = random_fraction();
        const float f2 = random_fraction();
        const float f3 = random_fraction();
        cone = f2 * emp * (6.0f * f1 - 3.0f) * 20.0f;
        const float lo = std::max(0.75f * emp, 0.75f);
        const float hi = std::min(1.25f * emp, 1.25f);
        length = clamp_length(length * (lo + f3 * (hi - lo)));
    }
    vec3d dir;
    vm_vec_random_in_cone(&dir, &p, cone);
    vm_vec_scale(&dir, length);
    return dir;
}

// A blip 0.75 to 1.25 long is 1.75 to 4.25 from the eye, so the square root runs from about 3.7 to
// 5.8 and a radius of 6 or more overrides it. The target is divided by 100 instead of 300, which
// makes it three times as large at equal size.
float HudGaugeRadarOrb::dotRadius(const vec3d& p, int radius) const
{
    float size = std::max(static_cast<float>(radius), std::sqrt(8.0f * vm_vec_dist(&Orb_eye_position, &p)));
    if (radius == m_blip_radius_target) {
        size *= radar_target_pulsate_factor();
        if (radar_target_blink_hidden()) {
            return -1.0f;
        }
        return size / 100.0f;
    }
    return size / 300.0f;
}

void HudGaugeRadarOrb::render(float /*frametime*/)
{
    const bool own_frame = G3_count == 0;
    if (own_frame) {
        g3_begin_frame(true);
    }
    const bool blacked_out = drawBackgroundAndRange();

    int w = 0;
    int h = 0;
    if (m_radar_frame >= 0) {
        bm_get_info(m_radar_frame, &w, &h);
    }
    setClip(m_position_x, m_position_y, w, h);
    // Without a background image the height is 0, so the aspect falls back to 1 instead of
    // dividing by it.
    gr_set_perspective_projection(Orb_fov, h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f, 0.001f,
        5.0f);
    gr_push_view_transform(&Orb_eye_position, &vmd_identity_matrix);
    gr_zbuffer_set(0);

    drawRings();
    stepStatic(blacked_out);

    gr_pop_view_transform();
    gr_set_2d_projection();
    resetClip();
    gr_zbuffer_set(3);

    if (own_frame) {
        g3_finish_frame();
    }
}

void HudGaugeRadarOrb::drawRings()
{
    // Both instances pushed here must be popped before returning, or the blips drawn next would
    // turn with the rings.
    g3_push_instance(&vmd_zero_vector, &Orb_half_turn, true);
    const matrix& orient = Player_obj != nullptr ? Player_obj->orient : vmd_identity_matrix;
    g3_push_instance(&vmd_zero_vector, &orient, true);

    gr_set_color_rgb(255, 255, 255);
    g3_draw_sphere_at(&vmd_zero_vector, 0.05f);
    gr_set_line_width(2.0f);
    const vec3d* rings[3] = {m_ring_xy, m_ring_xz, m_ring_yz};
    for (int i = 0; i < 16; ++i) {
        // Point 0 is joined to point 15, which closes the ring. A segment takes its alpha from its
        // starting point j.
        const int j = i == 0 ? 15 : i - 1;
        for (int r = 0; r < 3; ++r) {
            m_ring_colors[r].alpha = static_cast<ubyte>(ringAlpha(&rings[r][j]));
            g3_draw_primitives_in_color(&m_ring_colors[r], false, &rings[r][j], &rings[r][i]);
        }
    }
    gr_set_line_width(1.0f);

    g3_pop_instance(true);
    g3_pop_instance(true);
}

void HudGaugeRadarOrb::drawAllBlips(bool distort)
{
    g3_push_instance(&vmd_zero_vector, &Orb_half_turn, true);
    // The target is noted in blipPoint's coordinates, so the cross has to be drawn before the half
    // turn is popped.
    m_target_point = vmd_zero_vector;
    m_target_drawn = false;
    for (int bright = 0; bright < 2; ++bright) {
        for (int category : Radar_blip_draw_order) {
            drawBlipList(category, bright != 0, distort);
        }
    }
    if ((Radar_target_id_flags & RTIF_CROSSHAIRS) && m_target_drawn) {
        drawTargetCross(&m_target_point);
    }
    g3_pop_instance(true);
}

void HudGaugeRadarOrb::drawBlipList(int category, bool bright, bool distort)
{
    radar_blip* head = bright ? &Radar_bright_blips[category] : &Radar_dim_blips[category];
    for (radar_blip* blip = head->next; blip != head; blip = blip->next) {
        if (blip->blip_color != nullptr) {
            gr_set_current_color(blip->blip_color);
        }
        const vec3d p = blipPoint(blip);
        if (blip->flags & BLIP_CURRENT_TARGET) {
            blip->rad = m_blip_radius_target;
            m_target_point = p;
            m_target_drawn = true;
        } else {
            blip->rad = m_blip_radius_normal;
        }

        if (distort) {
            const vec3d q = staticPoint(p);
            drawBlipDot(&q, blip->rad);
        } else if (blip->flags & BLIP_DRAW_DISTORTED) {
            if (!flickerShows(blip)) {
                continue;
            }
            float cone = 10.0f;
            float length = vm_vec_mag(&p);
            if (kest_rand() & 1) {
                // On odd draws the cone lies between 1 and 20 and the length changes by a factor
                // of 0.75 to 1.25; otherwise the cone is 10 and the length is kept.
                cone = (random_fraction() * 1.9f + 0.1f) * 10.0f;
                length = clamp_length(length * (random_fraction() * 0.5f + 0.75f));
            }
            vec3d q;
            vm_vec_random_in_cone(&q, &p, cone);
            vm_vec_scale(&q, length);
            drawBlipDot(&q, blip->rad);
        } else if (blip->radar_image_2d >= 0 || blip->radar_color_image_2d >= 0) {
            drawBlipImage(&p, blip->rad, blip->radar_image_2d, blip->radar_color_image_2d,
                blip->radar_projection_size);
        } else {
            drawBlipDot(&p, blip->rad);
        }
    }
}

// The stalk joins the unit sphere to the blip: outwards for a length of 1.25, inwards for 0.75,
// and of no length at 1. p must not be the zero vector, since it is normalized.
void HudGaugeRadarOrb::drawBlipDot(const vec3d* p, int radius)
{
    const float size = dotRadius(*p, radius);
    if (size < 0.0f) {
        return;
    }
    g3_draw_sphere_at(p, size);
    vec3d surface = *p;
    vm_vec_normalize(&surface);
    g3_draw_line_3d_current(false, &surface, p);
}

void HudGaugeRadarOrb::drawBlipImage(const vec3d* p, int radius, int image, int color_image, float multiplier)
{
    int w = 0;
    int h = 0;
    const int queried = image >= 0 ? image : color_image;
    if (!bm_inited || bm_get_info(queried, &w, &h) < 0 || w <= 0) {
        // An image that cannot be queried is shown as a dot.
        drawBlipDot(p, radius);
        return;
    }
    const float aspect = h == w ? 1.0f : static_cast<float>(h) / static_cast<float>(w);
    Assertion(multiplier > 0.0f, "mult > 0.0f");
    float size = std::max(static_cast<float>(radius), std::sqrt(8.0f * vm_vec_dist(&Orb_eye_position, p)));
    size *= multiplier;
    if (radius == m_blip_radius_target) {
        size *= radar_target_pulsate_factor();
        if (radar_target_blink_hidden()) {
            return;
        }
        if (Radar_target_id_flags & RTIF_ENLARGE) {
            size *= 1.3f;
        }
    }
    // This image takes the current colour and its alpha, so the blip's colour must be set before
    // the call. The colour image is drawn afterwards, over it. Both quads use the identity
    // orientation, as the view does, and so face the eye.
    if (image >= 0) {
        material mat;
        gr_set_unlit_material_rgb(&mat, image, &gr_screen.current_color,
            static_cast<float>(gr_screen.current_color.alpha) / 255.0f);
        g3_draw_oriented_quad(&mat, p, &vmd_identity_matrix, size / 35.0f, size * aspect / 35.0f);
    }
    if (color_image >= 0) {
        material mat;
        gr_set_interface_material(&mat, color_image, 1.0f, false);
        g3_draw_oriented_quad(&mat, p, &vmd_identity_matrix, size / 35.0f, size * aspect / 35.0f);
    }
}

void HudGaugeRadarOrb::drawTargetCross(const vec3d* q)
{
    gr_set_current_color(&m_crosshair_color);
    const vec3d ends[8] = {
        {q->x - 0.05f, q->y, q->z}, {q->x - 0.15f, q->y, q->z},
        {q->x + 0.05f, q->y, q->z}, {q->x + 0.15f, q->y, q->z},
        {q->x, q->y - 0.05f, q->z}, {q->x, q->y - 0.15f, q->z},
        {q->x, q->y + 0.05f, q->z}, {q->x, q->y + 0.15f, q->z},
    };
    // The ends go in pairs, from 0.05 to 0.15 away from the blip, which leaves a gap round it.
    for (int i = 0; i < 8; i += 2) {
        g3_draw_line_3d_current(false, &ends[i], &ends[i + 1]);
    }
}
