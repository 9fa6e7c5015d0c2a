// The energy transfer system: how a ship splits its reactor output between
// weapons, shields and engines, in twelve steps: the level table, a ship's
// starting split, the player's allocation and transfer controls, the checks
// applied to levels set from outside, the engine speed of an engine share,
// and the HUD bars that show the player's split. Main thread only.
#pragma once

#include "hud/hudgauge.h"

class object;

// The systems, also the positions in every three-entry array of indexes.
constexpr int ETS_WEAPONS = 0;
constexpr int ETS_SHIELDS = 1;
constexpr int ETS_ENGINES = 2;

// The energy fraction of each allocation index, 0 to 12.
constexpr int MAX_ENERGY_INDEX = 12;
extern const float Ets_energy_levels[MAX_ENERGY_INDEX + 1];

// Sets up a new ship or one whose class changed: full weapon energy, the
// management stamp and the default split. Inside the editor the ship keeps
// the values its record has.
void ets_init_ship(object* objp);

// The even split over the systems the ship has (none without power output
// or without any system).
void ets_set_default_allocation(object* objp);

// Makes the three levels (weapons, shields, engines) add up to 12: missing
// steps go to the lowest entry, extra ones come from the highest (ties to the
// later entry).
void ets_distribute_steps(int levels[3]);
// Whether the levels may be stored into the ship; moves the steps of a
// missing system into the others. Refused (with a warning) are levels
// outside 0 to 12 and ships without any system.
bool ets_validate_levels(const int& ship_index, int levels[3]);
// Moves every step of from into the two receivers, the lower one first.
void ets_empty_system(int* from, int* to1, int* to2);

// Moves up to two steps into (raise) or out of (lower) system 0 weapons,
// 1 shields or 2 engines, from or to the other systems the ship has; other
// values, ships without energy transfer and missing systems do nothing.
// The player's ship hears whether energy moved.
void ets_raise_system(object* objp, int system);
void ets_lower_system(object* objp, int system);

// The direct transfers between weapon energy and shield strength: they add
// to the ship's pending changes.
void ets_transfer_weapons_to_shields(object* objp);
void ets_transfer_shields_to_weapons(object* objp);

// The ship's top speed at an engine fraction 0 .. 1: half the class's top
// speed at 0, the top speed at one third, the overclock speed at 1.
float ets_max_speed_at(const object* objp, float fraction);

// A bar of one system: frame 0 the dark part, frames 1 and 2 the lit top and
// bottom pieces.
class HudGaugeEts : public HudGauge {
public:
    HudGaugeEts(int gauge_object, int system);

    void render(float frametime) override;
    void pageIn() override;

    // Draws the bar of an allocation index (clamped to 0 .. 12) at the
    // gauge's position.
    void drawBar(int index);

    void setBarBitmap(const char* fname);
    void setLetter(char letter) { m_letter = letter; }
    void setLetterOffsets(int x, int y);
    void setTopOffsets(int x, int y);
    void setBottomOffsets(int x, int y);
    void setBarHeight(int height) { m_bar_height = height; }

    int firstFrame() const { return m_first_frame; }
    char letter() const { return m_letter; }

protected:
    // The systems the player's ship lacks; its index of the system.
    static int missingSystems();
    static bool playerHas(int system);
    static int playerIndex(int system);
    void drawLetter();
    // The single-system gauges' render.
    void renderSingle();

    int m_first_frame = -1;
    int m_num_frames = 0;
    int m_system = 0;
    char m_letter = ' ';
    int m_letter_x = 0;
    int m_letter_y = 0;
    int m_top_x = 0;
    int m_top_y = 0;
    int m_bottom_x = 0;
    int m_bottom_y = 0;
    int m_bar_height = 0;
};

class HudGaugeEtsWeapons : public HudGaugeEts {
public:
    HudGaugeEtsWeapons();
    void render(float frametime) override;
};

class HudGaugeEtsShields : public HudGaugeEts {
public:
    HudGaugeEtsShields();
    void render(float frametime) override;
};

class HudGaugeEtsEngines : public HudGaugeEts {
public:
    HudGaugeEtsEngines();
    void render(float frametime) override;
};

// The three bars side by side, each present system in the next slot.
class HudGaugeEtsRetail : public HudGaugeEts {
public:
    HudGaugeEtsRetail();
    void render(float frametime) override;

    void setLetters(char weapons, char shields, char engines);
    void setGaugePositions(int weapons_x, int shields_x, int engines_x);

private:
    char m_letters[3] = {'G', 'S', 'E'};
    int m_slot_x[3] = {};
};
