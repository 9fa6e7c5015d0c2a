// The gauges around the centre of the HUD: the centre reticle with the gun
// points and the autoaim frame, the throttle arc with the speeds, the threat
// indicator with the dumbfire and lock warnings and the weapon linking arc;
// and the player's per-frame threat update they show. Main thread only.
#pragma once

#include "hud/hudgauge.h"
#include "hud/hudweapons.h"
#include "io/timer.h"

#include <vector>

class player;

// The lock warning's flashing: when it next steps and its frame (1..2).
extern stamp Threat_lock_timer;
extern int Threat_lock_frame;

// Sets the player's threat flags from the dumbfire weapon its ship's AI
// watches and the missile locks on it, flashes "Launch" while a missile is
// locked on, and beeps the lock warning. Only on the machine that runs the
// game.
void hud_update_threats(player* pl);

struct hud_firepoint {
    float x = 0.0f;
    float y = 0.0f;
    int state = 0; // 2 ready and selected, 1 not ready, 0 ready, -1 lowered
};

class HudGaugeReticle : public HudGauge {
public:
    HudGaugeReticle();
    void setBitmap(const char* name);
    void setFirepointDisplay(bool show, int x_mult, int y_mult, int size);
    // A frame below 0 or beyond the last frame becomes 0.
    void setAutoaimFrame(int frame);
    int autoaimFrame() const { return m_autoaim_frame; }
    bool autoaiming() const { return m_autoaiming; }
    void render(float frametime) override;
    void pageIn() override;

    void getFirepointStatus();
    const std::vector<hud_firepoint>& firepoints() const { return m_firepoints; }

private:
    void updateAutoaim();

    hud_frames m_reticle;
    bool m_firepoint_display = false;
    int m_firepoint_size = 0;
    int m_firepoint_x_mult = 1;
    int m_firepoint_y_mult = 1;
    std::vector<hud_firepoint> m_firepoints;
    int m_autoaim_frame = 0;
    bool m_autoaiming = false;
};

class HudGaugeThrottle : public HudGauge {
public:
    HudGaugeThrottle();
    void setBitmap(const char* name);
    void setBottomOffsetY(int y) { m_bottom_offset_y = y; }
    void setThrottleSize(int w, int h);
    void setAfterburnerHeight(int h) { m_afterburner_height = h; }
    void setMaxSpeedLabel(int x, int y, bool show);
    void setMinSpeedLabel(int x, int y, bool show);
    void setOrbitCenter(int x, int y, bool orbiting);
    void setOrbitRadius(int r) { m_orbit_radius = r; }
    void setTargetSpeed(int x, int y, bool show, bool percentage);
    void setGlideStatus(int x, int y, bool custom);
    void setMatchSpeedStatus(int x, int y, bool custom);
    void setShowBackground(bool show) { m_show_background = show; }
    // Chooses the match-speed icon for the gauge's font.
    void setMatchSpeedIcon();

    void render(float frametime) override;
    void pageIn() override;

    // The pieces of the render, at screen y positions of the gauge.
    void drawSpeedText(float speed, int y);
    void drawMatchSpeedIcon(int x, int y);
    void drawBackground(int bar_end_y);
    void drawForeground(int bar_end_y);
    void drawDesiredLine(int desired_y);

    // The render's geometry for the player's current state: the desired-speed
    // line's y and the bar end's y, in screen base pixels.
    void throttleGeometry(int* desired_y, int* bar_end_y) const;

private:
    hud_frames m_frames;
    int m_bottom_offset_y = 0;
    int m_bar_w = 0;
    int m_bar_h = 0;
    int m_afterburner_height = 0;
    bool m_show_background = false;
    int m_max_label_x = 0, m_max_label_y = 0;
    bool m_show_max_label = false;
    int m_min_label_x = 0, m_min_label_y = 0;
    bool m_show_min_label = false;
    int m_orbit_x = 0, m_orbit_y = 0;
    bool m_orbiting = true;
    int m_orbit_radius = 0;
    int m_target_speed_x = 0, m_target_speed_y = 0;
    bool m_show_target_speed = false;
    bool m_show_percentage = false;
    int m_glide_x = 0, m_glide_y = 0;
    bool m_custom_glide = false;
    int m_match_x = 0, m_match_y = 0;
    bool m_custom_match = false;
    char m_match_icon = 'm';
    int m_match_icon_width = 16;
    bool m_match_icon_boxed = true;
};

class HudGaugeThreatIndicator : public HudGauge {
public:
    HudGaugeThreatIndicator();
    void setBitmaps(const char* arc, const char* dumbfire, const char* lock);
    void setDumbfireOffsets(int x, int y);
    void setLockOffsets(int x, int y);
    void render(float frametime) override;
    void pageIn() override;
    void initialize() override;

    void drawDumbfireWarning();
    void drawLockWarning();
    int dumbfireFrame() const { return m_dumbfire_frame; }
    int lockFrame() const { return m_lock_frame; }

private:
    hud_frames m_arc;
    hud_frames m_dumbfire;
    hud_frames m_lock;
    int m_dumbfire_x = 0, m_dumbfire_y = 0;
    int m_lock_x = 0, m_lock_y = 0;
    stamp m_dumbfire_next = 1;
    int m_dumbfire_frame = 0;
    stamp m_lock_next = 1;
    int m_lock_frame = 0;
};

class HudGaugeWeaponLinking : public HudGauge {
public:
    HudGaugeWeaponLinking();
    void setBitmaps(const char* arc, const char* single_primary, const char* double_primary,
        const char* single_secondary, const char* double_secondary, const char* triple_secondary);
    void setSinglePrimaryOffsets(int x, int y);
    void setDoublePrimaryOffsets(int x, int y);
    void setSingleSecondaryOffsets(int x, int y);
    void setDoubleSecondaryOffsets(int x, int y);
    void setTripleSecondaryOffsets(int x, int y);
    void render(float frametime) override;
    void pageIn() override;

private:
    enum { Single_primary, Double_primary, Single_secondary, Double_secondary, Triple_secondary, Num_banks };
    hud_frames m_arc;
    hud_frames m_banks[Num_banks];
    int m_bank_x[Num_banks] = {};
    int m_bank_y[Num_banks] = {};
};
