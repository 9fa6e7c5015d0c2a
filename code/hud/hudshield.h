// The shield gauges' bookkeeping: the hit records of the player's ship and of
// its target (per quadrant and the hull, when the hit flash ends), the order
// in which the gauges show the quadrants, and the player's shield controls
// (equalise, augment one quadrant). Main thread only.
#pragma once

#include "io/timer.h"

#include <vector>

class object;
class player;
struct vec3d;

struct shield_hit_info {
    int slot_count = 0;     // quadrants + 1
    int hull_hit_index = 0; // the hull's slot: the number of quadrants
    std::vector<stamp> hit_until;
    std::vector<stamp> next_flash;
    int show_bright = 0; // bit per slot
};

constexpr int SHIELD_HIT_PLAYER = 0;
constexpr int SHIELD_HIT_TARGET = 1;
extern shield_hit_info Shield_hit_data[2];

// Display position i (0 top, 1 right, 2 bottom, 3 left) shows this quadrant,
// except for classes with model point shields, where it shows quadrant i.
extern const int Quadrant_display_order[4];

// Sizes the record for the object (no object: no quadrants) with every flash
// already over.
void hud_shield_hit_reset(const object* objp, shield_hit_info* shi);
// The same for the target's record.
void hud_shield_hit_timers_reset(const object* objp);
// A hit on the ship's quadrant, or on its hull for a negative quadrant: the
// escort row flashes, the mini gauge pops up, and the record of the player's
// ship or target notes the hit.
void hud_shield_quadrant_hit(object* objp, int quadrant);
// Spreads the shield evenly, at a 2 % cost at most once a second.
void hud_shield_equalize(object* objp, player* pl);
// Moves strength from the other quadrants into the one of direction (0..3).
void hud_augment_shield_quadrant(object* objp, int direction);

// The hull percentage the mini gauge shows for a hull fraction, and how many
// digits it is placed for (1, 2 or 3).
int hud_shield_hull_number(float hull_fraction, int* digits);

// The colour level of a shield quadrant's segment on the shield icon: -1
// below 0.1 of strength (not drawn), else strength / max_per_quadrant x the
// larger of 15 and (quadrants + HUD_color_alpha), truncated, within 0..15.
int hud_shield_quadrant_level(float strength, float max_per_quadrant, int num_quadrants);

// The model of a generated shield icon seen from above, from an eye at
// eye_pos with the zoom, inside an open 3D frame and the icon's clip; back in
// the 2D projection afterwards. textures: the ship's texture replacements, or
// null.
void hud_shield_draw_icon_model(int model_num, const vec3d* eye_pos, float zoom, int objnum, const int* textures);

#include "hud/hudgauge.h"

// The shield icons of the player's ship and of its target: a bitmap animation
// of the class, or the class's model seen from above with a band per quadrant.
class HudGaugeShield : public HudGauge {
public:
    HudGaugeShield(int gauge_object, int gauge_config);
    void render(float /*frametime*/) override {}
    void showShields(const object* objp, int record);
    // The slot's colour while its hit flash runs: true in the bright phase.
    bool maybeFlashShield(int record, int slot);
    // One quadrant band of a generated icon: six points in base units.
    void renderShieldIcon(const int points[6][2]);

private:
    // The ship's model drawn into the icon's 112 x 93 area at (x, y).
    void renderGeneratedModel(const object* objp, int x, int y);
};

class HudGaugeShieldPlayer : public HudGaugeShield {
public:
    HudGaugeShieldPlayer();
    void render(float frametime) override;
};

class HudGaugeShieldTarget : public HudGaugeShield {
public:
    HudGaugeShieldTarget();
    void render(float frametime) override;
};

// The target's small shield gauge with its hull percentage.
class HudGaugeShieldMini : public HudGauge {
public:
    HudGaugeShieldMini();
    void loadBitmap(const char* fname);
    void setDigits3Offset(int x, int y);
    void setDigits2Offset(int x, int y);
    void setDigits1Offset(int x, int y);
    void render(float frametime) override;
    void pageIn() override;
    void showMiniShields(const object* objp);
    void drawHullNumber(float hull_fraction);

private:
    int m_frames = -1;
    int m_frame_count = 0;
    int m_digits3_x = 0;
    int m_digits3_y = 0;
    int m_digits1_x = 0;
    int m_digits1_y = 0;
    int m_digits2_x = 0;
    int m_digits2_y = 0;
};
