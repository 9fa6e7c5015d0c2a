// What every radar style shares: the blip record, the pool and the twelve
// blip lists the radar plotter fills each frame before the HUD draws, the
// radar gauge base with its sensor-damage, static and flicker rules, the
// current target's blip rules, the radar range names and the "see_all" debug
// flag. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "sound/sound.h"

class object;

// ---- Blips ----

constexpr int BLIP_CURRENT_TARGET = 1 << 0;
constexpr int BLIP_DRAW_DISTORTED = 1 << 2;

struct radar_blip {
    radar_blip* prev = nullptr;
    radar_blip* next = nullptr;
    int rad = 0;   // written while drawing: the target or the normal blip radius
    int flags = 0; // BLIP_*
    gr_color* blip_color = nullptr;
    vec3d position = {}; // in the player's view frame: x right, y up, z forward
    int radar_image_2d = -1;
    int radar_color_image_2d = -1;
    int radar_image_size = -1; // -1: the bitmap's own size
    float radar_projection_size = 1.0f; // orb image size factor, above 0
    float time_since_swept = 0.0f;      // seconds
    float dist = 0.0f;
    object* objp = nullptr;
};

constexpr int MAX_RADAR_BLIPS = 2048;
constexpr int MAX_BLIP_TYPES = 6;

extern radar_blip Radar_blip_pool[MAX_RADAR_BLIPS];
// List heads, one per category and brightness; an empty list's head links to
// itself.
extern radar_blip Radar_dim_blips[MAX_BLIP_TYPES];
extern radar_blip Radar_bright_blips[MAX_BLIP_TYPES];
// The distance the orb radar divides blip distances by, metres.
extern float Radar_bright_range;
// Debug flag: the plotter shows every object.
extern bool See_all;
// The looping static sound shared by all radar gauges; -1 while silent.
extern sound_instance_id Radar_static_sound;

// Empties the twelve lists.
void radar_blip_lists_clear();
// Appends a pool blip to a list.
void radar_blip_list_append(radar_blip* head, radar_blip* blip);
// The category order the standard, polygon and orb radars draw in, so that
// category 4 lands on top.
extern const int Radar_blip_draw_order[MAX_BLIP_TYPES];

// ---- Radar range ----

// "2000 M", "10,000 M" or "infinity" for range 0, 1, 2 (translated), null
// for any other value; copied into result when both are given.
const char* radar_range_name(int range, char* result);

// ---- Current-target rules ----

// The "pulsate" size factor at this mission time (1 without the flag).
float radar_target_pulsate_factor();
// True while the "blink" flag hides the target blip.
bool radar_target_blink_hidden();

// ---- The gauge base ----

class HudGaugeRadar : public HudGauge {
public:
    explicit HudGaugeRadar(int gauge_object);

    void initialize() override;

    void setRadarSize(int w, int h);
    void setShortRangeTextOffsets(int x, int y);
    void setLongRangeTextOffsets(int x, int y);
    void setInfinityTextOffsets(int x, int y);
    void setBlipRadius(int normal, int target);
    // The background animation of the flat and orb styles and the point
    // their contacts centre on; the swept-disc style draws its own images.
    void loadBackground(const char* fname);
    void setCenterOffsets(float x, float y);
    void pageIn() override;
    // The character range 2 shows with bitmap fonts: the font's special
    // character index, or "*" when that is 0.
    void initInfinityIcon();
    char infinityIcon() const { return m_infinity_icon; }

    void drawRangeText();
    // The sensor-damage step, then the background and the range text in the
    // gauge's colour; true when the radar is blank this frame.
    bool drawBackgroundAndRange();
    // The sensor-damage step: true when the radar is blank this frame.
    bool checkSensors();
    // Toggles static on its timer (always on under EMP), then: blank, draws
    // nothing and silences the static; static, draws the blips distorted and
    // starts the static sound; else draws them clean and stops the sound.
    void stepStatic(bool blacked_out);
    bool staticPlaying() const { return m_static_playing; }

protected:
    // The style's blip pass.
    virtual void drawAllBlips(bool distort) = 0;
    // The flicker rule for a distorted blip: false when hidden this frame.
    bool flickerShows(const radar_blip* blip);

    int m_radar_w = 0;
    int m_radar_h = 0;
    int m_short_x = 0, m_short_y = 0;
    int m_long_x = 0, m_long_y = 0;
    int m_inf_x = 0, m_inf_y = 0;
    int m_blip_radius_normal = 0;
    int m_blip_radius_target = 0;
    char m_infinity_icon = '*';
    int m_radar_frame = -1;
    int m_radar_frame_count = 0;
    float m_center_x = 0.0f;
    float m_center_y = 0.0f;

    bool m_static_playing = false;
    stamp m_static_next = 0;
    bool m_available_last_frame = true;
    stamp m_death_timer = 0;
    stamp m_flicker_timer[2] = {};
    bool m_flicker_on[2] = {};
    // A current-target blip was placed in this pass; without one the
    // "crosshairs" cross is left out.
    bool m_target_drawn = false;
};

// Starts or stops the shared static loop; each does nothing when it would
// change nothing.
void radar_static_sound_start();
void radar_static_sound_stop();
