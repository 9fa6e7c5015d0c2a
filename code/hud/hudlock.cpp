/*
 * Keeps the player's missile lock state clear when asked and draws one lock mark for each visible
 * lock slot. render projects a slot's lock position, shifts the mark off it while the lock is
 * still being gained, and adds a spinning animation or turning triangles once locked. The two
 * animations belong to the gauge and are shared by the slots, so each slot carries its own elapsed
 * times, which are copied into the shared animation just before it is drawn. Blinking and triangle
 * rotation are timed for the gauge as a whole.
 */
#include "hud/hudlock.h"

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "hud/hudreticle.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "ship/ship_instance.h"
#include "ship/ship_weapons.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <cmath>
#include <cstring>

float Lock_triangle_angle = 0.0f;

namespace {

sound_instance_id Lock_sound_handle;

constexpr float Lock_triangle_step = 0.2617994f; // 15 degrees
constexpr int Lock_triangle_step_ms = 40;
constexpr int Lock_blink_ms = 100;
constexpr float Two_pi = 6.2831855f;
constexpr float Half_pi = 1.5707964f;

// Clears the first frame as well, so that a new name is not left with the old animation's frames.
void reset_anim(hud_anim* anim, const char* fname)
{
    anim->first_frame = -1;
    anim->num_frames = 0;
    anim->sx = 0;
    anim->sy = 0;
    anim->total_time = 0.0f;
    anim->time_elapsed = 0.0f;
    std::memset(anim->filename, 0, sizeof(anim->filename));
    if (fname != nullptr) {
        // Copies at most one character less than the buffer holds; the zero fill before it keeps
        // the name terminated, and a longer name is cut.
        std::strncpy(anim->filename, fname, sizeof(anim->filename) - 1);
    }
}

} // namespace

void hud_lock_sound_stop()
{
    if (Lock_sound_handle.isValid()) {
        snd_stop_instance(Lock_sound_handle);
        // Dropping the handle makes a second call do nothing until a new sound is stored in it.
        Lock_sound_handle = sound_instance_id::invalid();
    }
}

// Resets the lock of the player and the ship's slots, and sets the time the next lock needs. A
// min_lock_time of 4 with factor 0.5 gives 2; without a valid secondary class the time stays 0.
// The AI and ship parts are skipped when those pointers are null.
void hud_lock_clear(float factor)
{
    if (Player == nullptr) {
        return;
    }
    Player->lock_time_to_target = 0.0f;
    if (Player_ship != nullptr) {
        const ship_weapon_state& swp = Player_ship->weapons;
        const int bank = swp.current_secondary_bank;
        if (bank >= 0 && bank < SHIP_BANK_SECONDARIES) {
            const int wclass = swp.secondary_bank_weapons[bank];
            if (wclass >= 0 && wclass < weapon_info_size()) {
                Player->lock_time_to_target = Weapon_info[wclass].min_lock_time * factor;
            }
        }
    }
    if (Player_ai != nullptr) {
        Player_ai->current_target_is_locked = false;
    }
    Player->lock_dist_to_target = 0.0f;
    Player->lock_indicator_x = -1;
    Player->lock_indicator_y = -1;
    Player->lock_indicator_visible = 0;
    Player->locking_subsys = nullptr;
    Player->locking_subsys_parent = -1;
    Player->locking_on_center = 0;

    hud_lock_sound_stop();

    if (Player_ship != nullptr) {
        for (lock_slot& slot : Player_ship->missile_locks) {
            lock_slot_clear(&slot);
        }
    }
}

// ---- The gauge ----

HudGaugeLock::HudGaugeLock() : HudGauge(36, HUD_LEAD_INDICATOR, false, false, 4, 255, 255, 255) {}

void HudGaugeLock::setBitmaps(const char* lock_fname, const char* spin_fname)
{
    // Each animation is reset before it is loaded. If the lock animation fails, drawAnimFrame
    // tries again at drawing time; if the spin animation fails, locked slots get triangles
    // instead.
    reset_anim(&m_lock_anim, lock_fname);
    hud_anim_load(&m_lock_anim);
    reset_anim(&m_spin_anim, spin_fname);
    hud_anim_load(&m_spin_anim);
}

void HudGaugeLock::setLockCenterOffset(int x, int y)
{
    m_lock_center_x = x;
    m_lock_center_y = y;
}

void HudGaugeLock::setLockedCenterOffset(int x, int y)
{
    m_locked_center_x = x;
    m_locked_center_y = y;
}

void HudGaugeLock::setTargetBoxSize(int w, int h)
{
    m_target_box_w = w;
    m_target_box_h = h;
}

void HudGaugeLock::initialize()
{
    // A negative stamp makes the first blink toggle at once, and since visibility starts at 0 that
    // toggle shows the mark.
    m_blink_stamp = -1;
    m_blink_visible = 0;
    // Must not be 0, as renderLockTriangles takes 0 to mean that the triangles do not turn.
    m_triangle_step = 1;
    m_locked_state = 0;
    m_lock_anim.time_elapsed = 0.0f;
    m_spin_anim.time_elapsed = 0.0f;
    HudGauge::initialize();
}

void HudGaugeLock::pageIn()
{
    if (m_lock_anim.first_frame >= 0) {
        bm_page_in_frames(m_lock_anim.first_frame, m_lock_anim.num_frames);
    }
    if (m_spin_anim.first_frame >= 0) {
        bm_page_in_frames(m_spin_anim.first_frame, m_spin_anim.num_frames);
    }
}

// Draws the animation's frame for its elapsed time at its position, loading
// it first when needed; a failed load draws nothing.
void HudGaugeLock::drawAnimFrame(hud_anim* anim, bool loop)
{
    if (anim->first_frame < 0 && hud_anim_load(anim) != 0) {
        return;
    }
    // Covers a load that reports success but leaves no first frame.
    if (anim->first_frame < 0) {
        return;
    }
    const int frame = bm_anim_frame_at_time(anim->first_frame, anim->time_elapsed, anim->total_time, loop);
    drawBitmap(frame, anim->sx, anim->sy);
}

void HudGaugeLock::render(float frametime)
{
    if (Player_ship == nullptr || Player_obj == nullptr || !ship_secondary_has_ammo(Player_obj->instance)) {
        return;
    }
    const bool opened_frame = g3_open_frames() == 0;
    if (opened_frame) {
        g3_begin_frame(false);
    }

    for (lock_slot& slot : Player_ship->missile_locks) {
        if (!slot.indicator_visible) {
            continue;
        }
        view_vertex v = {};
        g3_vertex_from_world(&v, &slot.lock_pos);
        g3_vertex_to_screen(&v);
        // Only overflow drops the slot; clip codes are not tested here, unlike in the lead gauges.
        if ((v.flags & PF_OVERFLOW) != 0) {
            continue;
        }
        if (slot.obj != nullptr) {
            hud_set_iff_color(slot.obj, false);
        }

        int x = 0;
        int y = 0;
        if (slot.locked) {
            x = static_cast<int>(v.screen_x);
            y = static_cast<int>(v.screen_y);
        } else {
            // The distance still to close is stored in units of a smaller reference screen and
            // scaled up to pixels. At 1024 by 768, cx is 511.5 and cy 383.5, so scale is 383.5 /
            // 240, about 1.6, and a difference of 100 moves the mark about 160 pixels from the
            // target. A screen taller than wide scales by its width.
            const float cx = (gr_screen.width - 1) / 2.0f;
            const float cy = (gr_screen.height - 1) / 2.0f;
            const float scale = cy > cx ? cx / 320.0f : cy / 240.0f;
            x = static_cast<int>(v.screen_x - (slot.target_x - slot.indicator_x) * scale);
            y = static_cast<int>(v.screen_y - (slot.target_y - slot.indicator_y) * scale);
        }
        fromScreen(&x, &y);

        m_lock_anim.sx = x - m_lock_center_x;
        m_lock_anim.sy = y - m_lock_center_y;
        // A locked slot holds the lock animation at its start; otherwise the slot's own time runs
        // and returns to 0 once past the total.
        if (slot.locked) {
            slot.lock_anim_time = 0.0f;
            m_lock_anim.time_elapsed = 0.0f;
        } else {
            slot.lock_anim_time += frametime;
            if (slot.lock_anim_time > m_lock_anim.total_time) {
                slot.lock_anim_time = 0.0f;
            }
            m_lock_anim.time_elapsed = slot.lock_anim_time;
        }
        drawAnimFrame(&m_lock_anim, true);

        if (slot.locked) {
            renderLockedIndicator(x, y, &slot, frametime);
        }
    }

    // Closes the frame only if this method opened it, so a caller's open frame survives.
    if (opened_frame) {
        g3_finish_frame();
        Assertion(G3_count == 0, "G3_count == 0");
    }
}

void HudGaugeLock::renderLockedIndicator(int x, int y, lock_slot* slot, float frametime)
{
    if (m_spin_anim.first_frame < 0) {
        renderLockTriangles(x, y, m_target_box_w / 2);
        return;
    }
    m_spin_anim.sx = x - m_locked_center_x;
    m_spin_anim.sy = y - m_locked_center_y;

    // The spin plays through once before any blinking starts.
    if (slot->spin_anim_time < m_spin_anim.total_time) {
        slot->spin_anim_time += frametime;
        m_spin_anim.time_elapsed = slot->spin_anim_time;
    } else {
        // The stamp and the visible flag are shared, so the first finished slot to find the stamp
        // passed toggles them and slots handled after it in that render follow the same phase.
        if (m_blink_locked && (m_blink_stamp < 0 || stamp_passed(m_blink_stamp))) {
            m_blink_stamp = stamp_from_now(Lock_blink_ms);
            m_blink_visible = m_blink_visible ? 0 : 1;
        }
        slot->lock_anim_time = 0.0f;
        // Returns before the slot's time advances, so the animation stands still in the hidden
        // phase.
        if (m_blink_locked && m_blink_visible == 0) {
            return;
        }
        slot->spin_anim_time += frametime;
        m_spin_anim.time_elapsed = slot->spin_anim_time;
    }

    if (m_loop_locked) {
        // Passes a frame time of 0 because the slot's elapsed time was already advanced above.
        hud_anim_render(&m_spin_anim, 0.0f, true, false);
    } else {
        if (m_spin_anim.first_frame < 0 && hud_anim_load(&m_spin_anim) != 0) {
            return;
        }
        int frame = bm_anim_frame_at_time(m_spin_anim.first_frame, m_spin_anim.time_elapsed, m_spin_anim.total_time, false);
        // The slot's time keeps growing after the animation ends, so the frame is held at the last
        // one: with first frame 10 and 8 frames that is 17.
        if (frame > m_spin_anim.first_frame + m_spin_anim.num_frames - 1) {
            frame = m_spin_anim.first_frame + m_spin_anim.num_frames - 1;
        }
        drawBitmap(frame, m_spin_anim.sx, m_spin_anim.sy);
    }
}

void HudGaugeLock::renderLockTriangles(int x, int y, int radius)
{
    // The limit is taken before the step. From angle 0 with a step due, the triangles stand at 15,
    // 105, 195 and 285 degrees, and the loop ends at 375, which is 15 degrees past a full turn and
    // the start for the next call.
    const float limit = Lock_triangle_angle + Two_pi;
    if (m_triangle_step != 0 && stamp_passed(m_triangle_step)) {
        Lock_triangle_angle += Lock_triangle_step;
        m_triangle_step = stamp_from_now(Lock_triangle_step_ms);
    }
    const float r = m_triangle_height + static_cast<float>(radius) + 2.0f;
    const float b = m_triangle_base;
    while (Lock_triangle_angle <= limit) {
        const float a = Lock_triangle_angle;
        const float px = x + r * std::cos(a);
        const float py = y - r * std::sin(a);
        // The base, 2b long, is centred on the point at distance r, and the tip lies b closer to
        // the centre. At angle 0 the corners are (x + r, y + b), (x + r - b, y) and (x + r, y -
        // b). Subtracting the sine for py allows for screen y growing downwards.
        hud_draw_triangle_filled(px + b * std::sin(a), py + b * std::cos(a), px - b * std::cos(a),
            py + b * std::sin(a), px - b * std::sin(a), py - b * std::cos(a));
        Lock_triangle_angle += Half_pi;
    }
}
