/*
 * Places contacts as points on or inside a unit sphere around three crossed discs, and handles the
 * gauge's sounds apart from its drawing. On the drawing side, render sets up a small 3D view,
 * turns the sweep and hands over to the base's stepStatic, which comes back through drawAllBlips
 * unless the radar is blank. drawSweep must run first, because the normal it stores decides in
 * blipAlpha when a contact lights up again. drawAllBlips sets m_lower_half, which drawContact
 * reads to skip the contacts of the other half, so that the discs are layered between the two. On
 * the sound side, onFrame compares the ships' radar time stamps with the current mission time.
 */
#include "radar/radartarvex.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "mission/missiontime.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/emp.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float Tarvex_fov = 0.98174775f;
// Any one of these view bits is enough to silence the gauge.
constexpr int Outside_views = VM_EXTERNAL | VM_DEAD_VIEW | VM_CHASE | VM_OTHER_SHIP;
// Later entries cover earlier ones, so here category 1 lands on top. Each category must appear
// exactly once: one left out would not be drawn, one repeated would be drawn twice.
const int Tarvex_draw_order[MAX_BLIP_TYPES] = {2, 0, 5, 4, 3, 1};

float random_fraction()
{
    // Both sides are converted before dividing; an integer division would give 0 for every value
    // below KEST_RAND_MAX.
    return static_cast<float>(rand_counted()) / static_cast<float>(KEST_RAND_MAX);
}

float clamp_length(float length)
{
    return std::min(std::max(length, 0.1f), 1.0f);
}

void play_beep(gamesnd_id sound)
{
    if (gamesnd_game_sound_valid(sound)) {
        snd_play_2d(gamesnd_entry_for_handle(sound), 0.0f, 1.0f);
    }
}

// The result has unit length even for a blip exactly at the player's position, which lands on the
// right-hand edge at (1, 0, 0). The cone and size calculations can therefore rely on a real
// direction.
vec3d normalized(const vec3d& v)
{
    vec3d p = v;
    if (vm_vec_mag(&p) <= 0.0f) {
        vm_vec_normalize(&p); // logs the null vector
        return {1.0f, 0.0f, 0.0f};
    }
    vm_vec_normalize(&p);
    return p;
}

} // namespace

HudGaugeRadarTarvex::HudGaugeRadarTarvex() : HudGaugeRadar(27) {}

void HudGaugeRadarTarvex::loadBitmaps(const char* xy_disc, const char* xz_yz_disc, const char* sweep_disc,
    const char* target_contact, const char* unknown_contact)
{
    // Names and handles are paired by index, so both arrays must keep the same order. A bitmap
    // that fails to load is only reported: its handle stays negative, and the drawing methods skip
    // negative handles.
    const char* names[5] = {xy_disc, xz_yz_disc, sweep_disc, target_contact, unknown_contact};
    int* handles[5] = {&m_xy_disc, &m_xz_yz_disc, &m_sweep_disc, &m_target_contact, &m_unknown_contact};
    for (int i = 0; i < 5; ++i) {
        *handles[i] = bm_load(names[i]);
        if (*handles[i] < 0) {
            report_warning(LOCATION, "Cannot load hud bitmap: %s\n", names[i]);
        }
    }
}

void HudGaugeRadarTarvex::initSounds(gamesnd_id loop, gamesnd_id arrival, gamesnd_id departure,
    gamesnd_id stealth_arrival, gamesnd_id stealth_departure, float loop_volume, float arrival_delay,
    float departure_delay)
{
    m_loop_sound = loop;
    m_arrival_beep = arrival;
    m_departure_beep = departure;
    m_stealth_arrival_beep = stealth_arrival;
    m_stealth_departure_beep = stealth_departure;
    m_loop_volume = loop_volume;
    // Seconds become whole milliseconds, with the fraction cut off: 0.25 gives 250.
    m_arrival_delay = static_cast<int>(arrival_delay * 1000.0f);
    m_departure_delay = static_cast<int>(departure_delay * 1000.0f);
    // With no valid instance, the next updateLoopSound that is allowed to play starts the loop
    // with the new sound and volume.
    m_loop_instance = sound_instance_id();
}

void HudGaugeRadarTarvex::pageIn()
{
    for (int handle : {m_xy_disc, m_xz_yz_disc, m_sweep_disc, m_target_contact, m_unknown_contact}) {
        if (handle >= 0) {
            bm_mark_for_page_in(handle);
        }
    }
}

void HudGaugeRadarTarvex::initialize()
{
    HudGaugeRadar::initialize();
    // Both timers start at the present moment rather than a delay ahead, so the first beep does
    // not have to wait out m_arrival_delay or m_departure_delay.
    m_arrival_timer = stamp_ticker;
    m_departure_timer = stamp_ticker;
}

void HudGaugeRadarTarvex::onFrame(float /*frametime*/)
{
    updateLoopSound();
    playContactBeeps();
}

bool HudGaugeRadarTarvex::soundsAllowed() const
{
    return Hud_shown && !(viewer_mode_bits & Outside_views);
}

// Called every frame, it moves the loop towards the wanted state: stopped and forgotten while
// sounds are not allowed, otherwise started if it is not already running. The playing test keeps a
// second copy from being stacked on the first.
void HudGaugeRadarTarvex::updateLoopSound()
{
    if (!gamesnd_game_sound_valid(m_loop_sound)) {
        return;
    }
    if (!soundsAllowed()) {
        if (m_loop_instance.isValid() && snd_instance_is_playing(m_loop_instance)) {
            snd_stop_instance(m_loop_instance);
        }
        m_loop_instance = sound_instance_id();
        return;
    }
    if (!m_loop_instance.isValid() || !snd_instance_is_playing(m_loop_instance)) {
        m_loop_instance = snd_play_2d(gamesnd_entry_for_handle(m_loop_sound), 0.0f, m_loop_volume);
    }
}

void HudGaugeRadarTarvex::playContactBeeps()
{
    // On the first frame the mission time equals one frame's length. Ships first seen then were
    // there from the start and should not set off arrival beeps.
    if (!soundsAllowed() || Missiontime == 0 || Missiontime == Mission_frame_time_fix) {
        return;
    }
    if (!m_arrival_beep.isValid() && !m_departure_beep.isValid() && !m_stealth_arrival_beep.isValid() &&
        !m_stealth_departure_beep.isValid()) {
        return;
    }

    bool arrival = false;
    bool stealth_arrival = false;
    bool departure = false;
    bool stealth_departure = false;
    for (const ship& shipp : Ships) {
        // Skips unused ship slots and ships that have never been on the radar; a negative stamp
        // means "not set".
        if (shipp.objnum < 0 || (shipp.radar_visible_since < 0 && shipp.radar_last_contact < 0)) {
            continue;
        }
        // Testing for equality makes each event count in one frame only, so the stamps must carry
        // this frame's Missiontime by the time this runs. A departure looks at the last status,
        // since the ship is no longer visible. Status 2 selects the stealth beeps.
        if (shipp.radar_visible_since == Missiontime) {
            (shipp.radar_visibility_status == 2 ? stealth_arrival : arrival) = true;
        } else if (shipp.radar_visible_since < 0 && shipp.radar_last_contact == Missiontime) {
            (shipp.radar_last_status == 2 ? stealth_departure : departure) = true;
        }
    }

    // At most one arrival beep plays at a time, and an ordinary arrival wins over a stealth one.
    // Events during the delay are dropped, not queued: with a delay of 0.5 seconds, ships
    // appearing at 10.0 and 10.3 give one beep.
    if (stamp_passed(m_arrival_timer)) {
        bool played = true;
        if (m_arrival_beep.isValid() && arrival) {
            play_beep(m_arrival_beep);
        } else if (m_stealth_arrival_beep.isValid() && stealth_arrival) {
            play_beep(m_stealth_arrival_beep);
        } else {
            played = false;
        }
        if (played) {
            m_arrival_timer = stamp_from_now(m_arrival_delay);
        }
    }
    // Departures have their own timer, so an arrival and a departure beep can sound in the same
    // frame.
    if (stamp_passed(m_departure_timer)) {
        bool played = true;
        if (m_departure_beep.isValid() && departure) {
            play_beep(m_departure_beep);
        } else if (m_stealth_departure_beep.isValid() && stealth_departure) {
            play_beep(m_stealth_departure_beep);
        } else {
            played = false;
        }
        if (played) {
            m_departure_timer = stamp_from_now(m_departure_delay);
        }
    }
}

void HudGaugeRadarTarvex::render(float /*frametime*/)
{
    const bool blacked_out = checkSensors();

    setClip(m_position_x, m_position_y, m_radar_w, m_radar_h);
    // The aspect ratio falls back to 1 for a gauge of no height, which avoids dividing by zero.
    gr_set_perspective_projection(Tarvex_fov,
        m_radar_h > 0 ? static_cast<float>(m_radar_w) / static_cast<float>(m_radar_h) : 1.0f, 0.001f, 5.0f);
    gr_push_view_transform(&m_eye, &vmd_identity_matrix);
    gr_zbuffer_set(0);

    // Frames do not nest here, so one is opened only when none is open, and only a frame opened
    // here is closed again.
    const bool own_frame = G3_count == 0;
    if (own_frame) {
        g3_begin_frame(true);
    }
    drawSweep();
    stepStatic(blacked_out);
    if (own_frame) {
        g3_finish_frame();
    }

    // Puts back the 2D state for whatever is drawn after this gauge.
    gr_pop_view_transform();
    gr_set_2d_projection();
    gr_zbuffer_set(3);
}

void HudGaugeRadarTarvex::drawSweep()
{
    // Without the bitmap the stored sweep normal is left unchanged as well.
    if (m_sweep_disc < 0) {
        return;
    }
    // Mission time is fixed point, 65536 to the second. At 7.5 seconds with a 6 second turn the
    // remainder is 1.5, a quarter turn.
    const float t = static_cast<float>(Missiontime) / 65536.0f;
    m_sweep_angle = PI2 * std::fmod(t, m_sweep_duration) / m_sweep_duration;

    const vec3d up = {0.0f, 1.0f, 0.0f};
    const vec3d right = {1.0f, 0.0f, 0.0f};
    const vec3d z_axis = {0.0f, 0.0f, 1.0f};
    const vec3d x_axis = {1.0f, 0.0f, 0.0f};
    const vec3d y_axis = {0.0f, 1.0f, 0.0f};
    vec3d normals[3];
    vm_rotate_point_about_axis(&normals[0], &up, m_sweep_angle, &vmd_zero_vector, &z_axis);
    vm_rotate_point_about_axis(&normals[1], &up, m_sweep_angle, &vmd_zero_vector, &x_axis);
    // This disc turns backwards at half speed. After a full sweep it has turned by half a circle,
    // which is the same plane again, so it does not jump when the angle wraps to 0.
    vm_rotate_point_about_axis(&normals[2], &right, -m_sweep_angle / 2.0f, &vmd_zero_vector, &y_axis);
    // Only the first disc's normal lights up contacts; the other two are for show.
    m_sweep_normal = normals[0];

    g3_push_instance(&vmd_zero_vector, &vmd_identity_matrix, true);
    material mat;
    gr_set_interface_material(&mat, m_sweep_disc, 1.0f, true);
    for (int pass = 0; pass < 2; ++pass) {
        for (const vec3d& normal : normals) {
            g3_draw_quad_facing_normal(&mat, m_disc_scale, &normal, m_disc_scale);
        }
    }
    g3_pop_instance(true);
}

void HudGaugeRadarTarvex::drawDiscs()
{
    if (m_xy_disc < 0 || m_xz_yz_disc < 0) {
        return;
    }
    g3_push_instance(&vmd_zero_vector, &vmd_identity_matrix, true);
    // The same direction as the third row of the tilt matrix in drawAllBlips, so this disc leans
    // with the contacts. Change both together.
    const vec3d tilted = {0.0f, 0.5f, 0.8660254f};
    const vec3d up = {0.0f, 1.0f, 0.0f};
    const vec3d right = {1.0f, 0.0f, 0.0f};
    material xy;
    gr_set_interface_material(&xy, m_xy_disc, 1.0f, true);
    g3_draw_quad_facing_normal(&xy, m_disc_scale, &tilted, m_disc_scale);
    material xz_yz;
    gr_set_interface_material(&xz_yz, m_xz_yz_disc, 1.0f, true);
    g3_draw_quad_facing_normal(&xz_yz, m_disc_scale, &up, m_disc_scale);
    g3_draw_quad_facing_normal(&xz_yz, m_disc_scale, &right, m_disc_scale);
    g3_pop_instance(true);
}

void HudGaugeRadarTarvex::drawAllBlips(bool distort)
{
    gr_push_debug_group("Draw Tarvex blips");
    const float pitch = -0.5235988f;
    // A pitch of -30 degrees: the cosine is 0.866 and the sine -0.5, which makes the third row (0,
    // 0.5, 0.866).
    const matrix tilt = {1.0f, 0.0f, 0.0f, 0.0f, std::cos(pitch), std::sin(pitch), 0.0f, -std::sin(pitch),
        std::cos(pitch)};
    // Dim contacts come first so that bright ones cover them. Within each pass the order is lower
    // half, discs, upper half, which makes the discs seem to cut through the sphere.
    for (int bright = 0; bright < 2; ++bright) {
        m_lower_half = true;
        g3_push_instance(&vmd_zero_vector, &tilt, true);
        for (int category : Tarvex_draw_order) {
            drawBlipList(category, bright != 0, distort);
        }
        g3_pop_instance(true);

        drawDiscs();

        m_lower_half = false;
        g3_push_instance(&vmd_zero_vector, &tilt, true);
        for (int category : Tarvex_draw_order) {
            drawBlipList(category, bright != 0, distort);
        }
        g3_pop_instance(true);
    }
    gr_pop_debug_group();
}

// Although const, it changes the blip: each call for an untagged contact adds a frame's time to
// time_since_swept. A value of 3 in a 6 second turn gives 0.375. For a hidden ship the result
// exceeds 1 until the value reaches 2, and drawContact caps it, so such a contact stays at full
// strength for longer.
float HudGaugeRadarTarvex::blipAlpha(radar_blip* blip) const
{
    const object* objp = blip->objp;
    if (objp != nullptr && objp->type == OBJ_SHIP && object_tagged(objp)) {
        return 1.0f;
    }
    float m = 1.5f;
    if (objp != nullptr && objp->type == OBJ_SHIP &&
        Ships[objp->instance].flags[Ship::Ship_Flags::Hidden_from_sensors]) {
        m = 3.0f;
    }
    blip->time_since_swept += Mission_frame_time;
    const vec3d p = normalized(blip->position);
    // The dot product is near zero when the contact lies in the sweep's plane. The normal turns
    // about the z axis, so a contact straight ahead or behind stays within the limit and does not
    // fade.
    if (std::fabs(vm_vec_dot_product(&m_sweep_normal, &p)) < 0.01f) {
        blip->time_since_swept = 0.0f;
    }
    return std::max(0.0f, (m_sweep_duration - blip->time_since_swept) / m_sweep_duration * m * 0.5f);
}

void HudGaugeRadarTarvex::drawBlipList(int category, bool bright, bool distort)
{
    radar_blip* head = bright ? &Radar_bright_blips[category] : &Radar_dim_blips[category];
    // The list is a ring through its head, so an empty one ends the loop at once.
    for (radar_blip* blip = head->next; blip != head; blip = blip->next) {
        const vec3d p = normalized(blip->position);
        // Taken before the blink test below, so the fade goes on while the target blip is hidden.
        const float alpha = blipAlpha(blip);
        if (blip->blip_color != nullptr) {
            gr_set_current_color(blip->blip_color);
        }

        float size_factor = 1.0f;
        if (blip->flags & BLIP_CURRENT_TARGET) {
            size_factor *= radar_target_pulsate_factor();
            if (radar_target_blink_hidden()) {
                continue;
            }
            if (Radar_target_id_flags & RTIF_ENLARGE) {
                size_factor *= 1.3f;
            }
            blip->rad = m_blip_radius_target;
            // The target marker is drawn at full alpha at the true position, even when the contact
            // itself is scattered or flickering.
            drawContact(&p, -1, m_target_contact, 1.0f, size_factor);
        } else {
            blip->rad = m_blip_radius_normal;
        }

        if (distort) {
            float length = 1.0f;
            float cone = 20.0f;
            const float emp = emp_hud_intensity_get();
            if (emp > 0.0f) {
                const float f1 = random_fraction();
                const float f2 = random_fraction();
                const float f3 = random_fraction();
                // At an intensity of 1 the length is picked from 0.75 to 1.25 and then capped at
                // 1, and the cone value lies between -60 and 60. Without EMP the contact keeps
                // length 1 and scatters over the sphere's surface.
                const float lo = std::max(0.75f * emp, 0.75f);
                const float hi = std::min(1.25f * emp, 1.25f);
                length = clamp_length(length * (lo + f1 * (hi - lo)));
                cone = f3 * emp * (6.0f * f2 - 3.0f) * 20.0f;
            }
            vec3d q;
            vm_vec_random_in_cone(&q, &p, cone);
            vm_vec_scale(&q, length);
            drawContact(&q, -1, m_unknown_contact, alpha, 1.0f);
        } else if (blip->flags & BLIP_DRAW_DISTORTED) {
            if (!flickerShows(blip)) {
                continue;
            }
            float cone = 10.0f;
            float length = 1.0f;
            // About half the time the scatter is rolled afresh, with a cone from 1 to 20 and a
            // length from 0.75 up to the cap of 1.
            if (kest_rand() & 1) {
                cone = (random_fraction() * 1.9f + 0.1f) * 10.0f;
                length = clamp_length(length * (random_fraction() * 0.5f + 0.75f));
            }
            vec3d q;
            vm_vec_random_in_cone(&q, &p, cone);
            vm_vec_scale(&q, length);
            drawContact(&q, -1, m_unknown_contact, alpha, 1.0f);
        } else if (blip->radar_image_2d >= 0 || blip->radar_color_image_2d >= 0) {
            drawContact(&p, blip->radar_image_2d, blip->radar_color_image_2d, alpha, size_factor);
        } else {
            drawContact(&p, -1, m_unknown_contact, alpha, size_factor);
        }
    }
}

void HudGaugeRadarTarvex::drawContact(const vec3d* q, int image, int second_image, float alpha, float size_factor)
{
    // A contact at height 0 belongs to the lower half, so a steady contact is drawn in exactly one
    // of the two passes.
    if (m_lower_half ? q->y > 0.0f : q->y <= 0.0f) {
        return;
    }
    // Growing with the root of the distance softens the perspective: a unit-length contact is 1.5
    // to 3.5 from the eye, giving sizes of about 3.5 to 5.3 before the factor.
    const float size = std::sqrt(8.0f * vm_vec_dist(&m_eye, q)) * size_factor;
    const int alpha_byte = std::min(255, std::max(0, static_cast<int>(alpha * 255.0f)));
    // Height over width, so a 64 by 32 bitmap gives 0.5; a bitmap without a width counts as square
    // to avoid dividing by zero.
    auto aspect_of = [](int bitmap) {
        int w = 0;
        int h = 0;
        bm_get_info(bitmap, &w, &h);
        return (w == h || w <= 0) ? 1.0f : static_cast<float>(h) / static_cast<float>(w);
    };
    if (second_image >= 0) {
        const float aspect = aspect_of(second_image);
        // White leaves this bitmap its own colours, while the image drawn over it below takes the
        // current colour, which drawBlipList sets from the blip.
        gr_color tint = Color_bright_white;
        tint.alpha = static_cast<ubyte>(alpha_byte);
        material mat;
        gr_set_unlit_material_rgb(&mat, second_image, &tint, static_cast<float>(alpha_byte) / 255.0f);
        g3_draw_oriented_quad(&mat, q, &vmd_identity_matrix, size / 35.0f, aspect * size / 35.0f);
    }
    if (image >= 0) {
        const float aspect = aspect_of(image);
        gr_color tint = gr_screen.current_color;
        tint.alpha = static_cast<ubyte>(alpha_byte);
        material mat;
        gr_set_unlit_material_rgb(&mat, image, &tint, static_cast<float>(alpha_byte) / 255.0f);
        g3_draw_oriented_quad(&mat, q, &vmd_identity_matrix, size / 35.0f, aspect * size / 35.0f);
    }
}
