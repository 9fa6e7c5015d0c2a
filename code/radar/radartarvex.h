// The swept-disc radar: crossed discs with a rotating sweep; contacts light
// up as the sweep passes them and fade over one turn. A background loop plays
// while the HUD is seen from the cockpit, and short beeps mark ships that
// appear on or vanish from the radar.
#pragma once

#include "gamesnd/gamesnd.h"
#include "radar/radarsetup.h"

class HudGaugeRadarTarvex : public HudGaugeRadar {
public:
    HudGaugeRadarTarvex();

    void render(float frametime) override;
    void pageIn() override;
    void initialize() override;
    void onFrame(float frametime) override;

    void loadBitmaps(const char* xy_disc, const char* xz_yz_disc, const char* sweep_disc, const char* target_contact,
        const char* unknown_contact);
    void initSounds(gamesnd_id loop, gamesnd_id arrival, gamesnd_id departure, gamesnd_id stealth_arrival,
        gamesnd_id stealth_departure, float loop_volume, float arrival_delay, float departure_delay);

    // Sounds play only while the HUD shows and the view is the cockpit's.
    bool soundsAllowed() const;
    void updateLoopSound();
    void playContactBeeps();

    void drawSweep();
    void drawDiscs();
    void drawAllBlips(bool distort) override;
    void drawBlipList(int category, bool bright, bool distort);
    // The contact's alpha: full for a tagged ship, else fading from 0.75
    // (1.5 for ships hidden from sensors) over one sweep turn since the sweep
    // last passed it.
    float blipAlpha(radar_blip* blip) const;
    void drawContact(const vec3d* q, int image, int second_image, float alpha, float size_factor);

    float sweepDuration() const { return m_sweep_duration; }
    const vec3d& sweepNormal() const { return m_sweep_normal; }
    sound_instance_id loopInstance() const { return m_loop_instance; }

private:
    int m_xy_disc = -1;
    int m_xz_yz_disc = -1;
    int m_sweep_disc = -1;
    int m_target_contact = -1;
    int m_unknown_contact = -1;
    float m_sweep_duration = 6.0f;
    float m_sweep_angle = 0.0f;
    vec3d m_sweep_normal = {};
    vec3d m_eye = {0.0f, 0.0f, -2.5f};
    float m_disc_scale = 1.2f;
    bool m_lower_half = false;
    sound_instance_id m_loop_instance;
    gamesnd_id m_loop_sound;
    gamesnd_id m_arrival_beep;
    gamesnd_id m_departure_beep;
    gamesnd_id m_stealth_arrival_beep;
    gamesnd_id m_stealth_departure_beep;
    float m_loop_volume = 1.0f;
    int m_arrival_delay = 0;
    int m_departure_delay = 0;
    stamp m_arrival_timer = 0;
    stamp m_departure_timer = 0;
};
