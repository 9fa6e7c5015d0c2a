// The missile lock gauge: for each lock slot of the player's ship, the lock
// animation travelling to its target and, once locked, the spin animation or
// four turning triangles; and the reset of the player's lock. The slots
// themselves are kept by the ship's lock code. Main thread only.
#pragma once

#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "io/timer.h"

struct lock_slot;

// The rotation of the lock triangles (radians), shared by every lock gauge.
extern float Lock_triangle_angle;

// Drops the player's lock: the lock time falls back to the current secondary
// class's minimum lock time times factor, the AI's lock flag and the pilot's
// lock state are cleared, the lock sound stops and every lock slot is reset.
void hud_lock_clear(float factor);
// Stops the looping lock sound, if one plays.
void hud_lock_sound_stop();

class HudGaugeLock : public HudGauge {
public:
    HudGaugeLock();

    void setBitmaps(const char* lock_fname, const char* spin_fname);
    void setLoopLockedAnimation(bool loop) { m_loop_locked = loop; }
    void setBlinkLockedAnimation(bool blink) { m_blink_locked = blink; }
    void setLockCenterOffset(int x, int y);
    void setLockedCenterOffset(int x, int y);
    void setTriangleHeight(float h) { m_triangle_height = h; }
    void setTriangleBase(float b) { m_triangle_base = b; }
    void setTargetBoxSize(int w, int h);

    void render(float frametime) override;
    void pageIn() override;
    void initialize() override;

    void renderLockedIndicator(int x, int y, lock_slot* slot, float frametime);
    void renderLockTriangles(int x, int y, int radius);

    const hud_anim& lockAnim() const { return m_lock_anim; }
    const hud_anim& spinAnim() const { return m_spin_anim; }
    int blinkVisible() const { return m_blink_visible; }

private:
    void drawAnimFrame(hud_anim* anim, bool loop);

    hud_anim m_lock_anim;
    hud_anim m_spin_anim;
    bool m_loop_locked = false;
    bool m_blink_locked = false;
    int m_lock_center_x = 0;
    int m_lock_center_y = 0;
    int m_locked_center_x = 0;
    int m_locked_center_y = 0;
    float m_triangle_height = 0.0f;
    float m_triangle_base = 0.0f;
    int m_target_box_w = 19;
    int m_target_box_h = 30;
    stamp m_triangle_step = 1;
    stamp m_blink_stamp = -1;
    int m_blink_visible = 0;
    ubyte m_locked_state = 0;
};
