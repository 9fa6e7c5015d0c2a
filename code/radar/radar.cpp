/*
 * Draws the flat radar gauge and its polygon variant. render has the base class draw the
 * background and check the sensors; then stepStatic, which acts on what that check has just set,
 * calls back into drawAllBlips. That walks the shared dim and bright lists, turns a blip's
 * position into a unit offset, lets the virtual plotBlip scale it to pixels, and shows a dot or an
 * image.
 */
#include "radar/radar.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "iff_defs/iff_defs.h"
#include "math/fvi.h"
#include "math/random.h"
#include "render/3d.h"
#include "weapon/emp.h"

#include <cmath>

namespace {

vec3d make_vec(float x, float y, float z)
{
    vec3d v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

} // namespace

HudGaugeRadarStd::HudGaugeRadarStd() : HudGaugeRadar(25)
{
    gr_color_init_alpha(&m_crosshair_color, 255, 255, 255, 196, AC_TYPE_HUD);
}

// Half of m_radar_w is the radius for both axes; y is then squeezed by height over width, which
// makes the disc an ellipse. On a 200 by 100 radar {0.5, 0.5} becomes {50, 50}, then {50, 25}.
void HudGaugeRadarStd::plotBlip(vec3d* point)
{
    vm_vec_scale(point, static_cast<float>(m_radar_w) / 2.0f);
    const float limit = static_cast<float>(m_radar_w - 5);
    const float length = std::hypot(point->x, point->y);
    if (length > limit) {
        vm_vec_scale(point, limit / length);
    }
    if (m_radar_w != 0) {
        point->y *= static_cast<float>(m_radar_h) / static_cast<float>(m_radar_w);
    }
}

// The angle off the nose becomes the distance from the centre: acos(z / dist) / PI is 0 ahead and
// 0.5 abeam. A blip at {100, 0, 0} with dist 100 gets the offset {0.5, 0}, 50 pixels on a radar
// 200 wide. Screen y grows downwards, so the y offset is subtracted.
void HudGaugeRadarStd::blipPosition(const radar_blip* blip, int* x, int* y)
{
    float fraction = 0.0f;
    if (blip->position.z <= blip->dist && blip->dist > 0.0f) {
        fraction = std::acos(blip->position.z / blip->dist) / PI;
    }
    const float m = std::hypot(blip->position.x, blip->position.y);
    vec3d offset = vmd_zero_vector;
    if (m >= 0.01f) {
        offset.x = blip->position.x * fraction / m;
        offset.y = blip->position.y * fraction / m;
        plotBlip(&offset);
    }
    *x = static_cast<int>(static_cast<float>(m_position_x) + m_center_x + offset.x);
    *y = static_cast<int>(static_cast<float>(m_position_y) + m_center_y - offset.y);
}

void HudGaugeRadarStd::render(float /*frametime*/)
{
    const bool own_frame = G3_count == 0;
    if (own_frame) {
        g3_begin_frame(true);
    }
    const bool blacked_out = drawBackgroundAndRange();
    stepStatic(blacked_out);

    if (own_frame) {
        g3_finish_frame();
    }
}

// Dim lists go first so that bright blips land on top. drawBlipList only sets the target fields,
// so without the reset a target gone from the lists would keep its cross.
void HudGaugeRadarStd::drawAllBlips(bool distort)
{
    m_target_x = 0;
    m_target_y = 0;
    m_target_drawn = false;
    for (int bright = 0; bright < 2; ++bright) {
        for (int category : Radar_blip_draw_order) {
            drawBlipList(category, bright != 0, distort);
        }
    }
    if ((Radar_target_id_flags & RTIF_CROSSHAIRS) && m_target_drawn) {
        drawTargetCross(m_target_x, m_target_y);
    }
}

void HudGaugeRadarStd::drawBlipList(int category, bool bright, bool distort)
{
    radar_blip* head = bright ? &Radar_bright_blips[category] : &Radar_dim_blips[category];
    for (radar_blip* blip = head->next; blip != head; blip = blip->next) {
        if (blip->blip_color != nullptr) {
            gr_set_current_color(blip->blip_color);
        }
        int x = 0;
        int y = 0;
        blipPosition(blip, &x, &y);

        // Noted before jitter and flicker, so the cross marks the true point even while the blip
        // is hidden. rad also tells the drawing methods which blip is the target, so the two radii
        // have to differ.
        if (blip->flags & BLIP_CURRENT_TARGET) {
            blip->rad = m_blip_radius_target;
            m_target_x = x;
            m_target_y = y;
            m_target_drawn = true;
        } else {
            blip->rad = m_blip_radius_normal;
        }

        if (distort) {
            // A non-negative draw gives -10 to 9 pixels; EMP scales that by its intensity, so 9 at
            // 0.5 becomes 4.
            int dx = kest_rand() % 20 - 10;
            int dy = kest_rand() % 20 - 10;
            const float emp = emp_hud_intensity_get();
            if (emp > 0.0f) {
                dx = static_cast<int>(static_cast<float>(dx) * emp);
                dy = static_cast<int>(static_cast<float>(dy) * emp);
            }
            drawBlipDot(x + dx, y + dy, blip->rad);
        } else if (blip->flags & BLIP_DRAW_DISTORTED) {
            if (!flickerShows(blip)) {
                continue;
            }
            if (kest_rand() & 1) {
                const int dx = kest_rand() % 4 - 2;
                const int dy = kest_rand() % 4 - 2;
                x += dx;
                y += dy;
            }
            drawBlipDot(x, y, blip->rad);
        } else if (blip->radar_image_2d != -1 || blip->radar_color_image_2d != -1) {
            drawBlipImage(x, y, blip->rad, blip->radar_image_2d, blip->radar_color_image_2d, blip->radar_image_size);
        } else {
            drawBlipDot(x, y, blip->rad);
        }
    }
}

void HudGaugeRadarStd::drawBlipDot(int x, int y, int radius)
{
    if (radius == m_blip_radius_target) {
        if (radar_target_blink_hidden()) {
            return;
        }
        drawCircle(x, y, 6, true);
    } else {
        drawCircle(x, y, 4, true);
    }
}

void HudGaugeRadarStd::drawBlipImage(int x, int y, int radius, int image, int color_image, int size)
{
    int w = 0;
    int h = 0;
    const int queried = image >= 0 ? image : color_image;
    if (!bm_inited || bm_get_info(queried, &w, &h) < 0 || w <= 0 || h <= 0) {
        drawBlipDot(x, y, radius);
        return;
    }

    float scale = blipImageScale(w, h, size);
    if (radius == m_blip_radius_target) {
        scale *= radar_target_pulsate_factor();
        if (radar_target_blink_hidden()) {
            return;
        }
        if (Radar_target_id_flags & RTIF_ENLARGE) {
            scale *= 1.3f;
        }
    }
    Assertion(scale != 0.0f, "scalef != 0");

    const int old_left = gr_screen.clip_left;
    const int old_right = gr_screen.clip_right;
    const int old_top = gr_screen.clip_top;
    const int old_bottom = gr_screen.clip_bottom;
    // Coordinates under the transform are multiplied by scale, so the clip edges are divided by it
    // to stay on the same screen pixels.
    gr_screen.clip_left = static_cast<int>(static_cast<float>(old_left) / scale);
    gr_screen.clip_right = static_cast<int>(static_cast<float>(old_right) / scale);
    gr_screen.clip_top = static_cast<int>(static_cast<float>(old_top) / scale);
    gr_screen.clip_bottom = static_cast<int>(static_cast<float>(old_bottom) / scale);
    const vec3d scale_vec = make_vec(scale, scale, 1.0f);
    gr_push_scale_transform(&scale_vec);

    // Centres the scaled image on the blip: x 100, w 32 and scale 0.5 give 184, which lands at 92,
    // and the 16 pixels drawn end at 108.
    const int corner_x = static_cast<int>(static_cast<float>(x) / scale - static_cast<float>(w) / 2.0f);
    const int corner_y = static_cast<int>(static_cast<float>(y) / scale - static_cast<float>(h) / 2.0f);
    if (image >= 0) {
        gr_set_current_bitmap(image, ALPHABLEND_FILTER, 1.0f);
        drawBitmap(corner_x, corner_y);
    }
    if (color_image >= 0) {
        setupBaseScale();
        gr_set_current_bitmap(color_image, ALPHABLEND_FILTER, 1.0f);
        gr_draw_bitmap(corner_x, corner_y, RESIZE_STRETCH);
        gr_restore_base_resolution_scale();
    }

    gr_pop_scale_transform();
    gr_screen.clip_left = old_left;
    gr_screen.clip_right = old_right;
    gr_screen.clip_top = old_top;
    gr_screen.clip_bottom = old_bottom;
}

// Brings the longer side to size and keeps the shape: 64 by 32 at size 16 gives 0.25, so 16 by 8.
float HudGaugeRadarStd::blipImageScale(int w, int h, int size)
{
    if (size == -1 || (w == h && h == size)) {
        return 1.0f;
    }
    return h > w ? static_cast<float>(size) / static_cast<float>(h) : static_cast<float>(size) / static_cast<float>(w);
}

void HudGaugeRadarStd::drawTargetCross(int x, int y)
{
    gr_set_current_color(&m_crosshair_color);
    drawGradientLine(x - 4, y, x - 8, y);
    drawGradientLine(x + 4, y, x + 8, y);
    drawGradientLine(x, y - 4, x, y - 8);
    drawGradientLine(x, y + 4, x, y + 8);
}

HudGaugeRadarNgon::HudGaugeRadarNgon() : HudGaugeRadarNgon(6, 0.0f) {}

// The corners lie on the unit circle, so sides must not be 0. m_inner is the distance from the
// centre to the middle of an edge, 0.866 for a hexagon; nearer points need no test.
HudGaugeRadarNgon::HudGaugeRadarNgon(int sides, float offset_degrees)
    : m_step(PI2 / static_cast<float>(sides)), m_offset(offset_degrees * 0.017453292f),
      m_inner(std::cos(PI / static_cast<float>(sides)))
{
}

void HudGaugeRadarNgon::plotBlip(vec3d* point)
{
    const float m = std::hypot(point->x, point->y);
    if (m >= m_inner) {
        const float angle = std::atan2(point->y, point->x);
        const float c = angle - m_offset;
        // The cast cuts towards zero, so the second corner is one up for a positive angle and one
        // down for a negative one. In a hexagon without offset, 90 degrees gives 1.5 and corners 1
        // and 2; -30 gives -0.5 and corners 0 and -1.
        const int i = static_cast<int>(c / m_step);
        const vec3d a = make_vec(std::cos(static_cast<float>(i) * m_step + m_offset),
            std::sin(static_cast<float>(i) * m_step + m_offset), 0.0f);
        const int j = c >= 0.0f ? i + 1 : i - 1;
        const vec3d b = make_vec(std::cos(static_cast<float>(j) * m_step + m_offset),
            std::sin(static_cast<float>(j) * m_step + m_offset), 0.0f);
        vec3d edge;
        vm_vec_sub(&edge, &b, &a);
        float s = 0.0f;
        const vec3d direction = *point;
        // s is where the ray through the point meets the edge, as a fraction of the point's
        // distance; below 1 the point lies outside. {0, 1} in that hexagon gives 0.866 and is
        // pulled in to it.
        if (vm_line_intersection_param(&s, &vmd_zero_vector, &a, &direction, &edge) == 0 && s < 1.0f) {
            vm_vec_scale(point, s);
        }
    }
    HudGaugeRadarStd::plotBlip(point);
}
