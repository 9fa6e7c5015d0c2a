// Operations on a ship's weapon banks that the firing code, the HUD, the AI
// and scripts share: capacities, bank selection and linking, launch
// animations, barrel spin-down, weapon failure and its sounds, and the game
// sounds a ship class overrides. Main thread only.
#pragma once

#include "ship/ship_instance.h"

#include "gamesnd/gamesnd.h"

class object;
struct weapon_info;

constexpr int CYCLE_PRIMARY_NEXT = 0;
constexpr int CYCLE_PRIMARY_PREV = 1;

// Rounds a bank of the class holds of the weapon: capacity / cargo size,
// rounded; 0 for a negative argument and, for primaries, a weapon that is
// not ballistic.
int ship_secondary_capacity(int ship_class, int bank, int weapon_class);
int ship_primary_capacity(int ship_class, int bank, int weapon_class);
bool ship_has_ballistic_primary(const ship* shipp);
bool ship_primary_bank_empty(const ship_weapon_state* swp, int bank);
bool ship_secondary_has_ammo(int shipnum);
// Lifetime x speed of the selected secondary weapon while it has ammunition.
float ship_current_secondary_range(const ship* shipp);

// Selects the next (or previous) primary bank; past the last bank all banks
// link, and once more they unlink. False when nothing changed. The player
// hears the class's cycling sound on a change and the failure sound
// otherwise; a ship with fewer than two banks also tells the HUD why.
bool ship_select_next_primary(object* objp, int direction);
// Selects the next secondary bank that has ammunition; sounds and texts as
// for the primaries.
bool ship_select_next_secondary(object* objp);
// Starts (or reverses) the launch animations of the selected banks.
void ship_primary_bank_changed(ship* shipp);
void ship_select_targeting_laser_bank(ship* shipp);

// Spins the bank's barrel down; true when the bank had been firing.
bool ship_primary_bank_stop_firing(object* objp, int bank);
// Stops every primary bank; 1 for ships, 0 for other objects.
int ship_primary_stop_firing(object* objp);
bool ship_weapons_may_fail(const ship* shipp);

// The player's failed shots: the selected bank's line flashes on the HUD,
// and the out-of-energy (primary) or out-of-missiles (secondary) sound plays
// at most once per 500 ms (50 ms for a primary that is not ballistic or a
// secondary without weapon flag 10); true when the sound played.
bool ship_play_primary_fail_sound();
bool ship_play_secondary_fail_sound(const weapon_info* wip);
// Both failure sounds due again (a new mission).
void ship_fail_sounds_reset();

// Triggers of "+Trigger Hold:" secondaries.
bool ship_secondary_trigger_press(object* objp);
bool ship_secondary_trigger_release(object* objp);

// The sound the ship's class plays for the game sound id.
gamesnd_id ship_resolve_sound(const object* objp, gamesnd_id id);
bool ship_class_overrides_subsystem_death_sound(const object* objp);

// Marks the class's thruster, distortion, explosion and thruster particle
// bitmaps for page-in; an index past the classes does nothing.
void ship_page_in_class_bitmaps(int ship_class);
