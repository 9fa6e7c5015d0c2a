// A ship fires: its primary banks, its secondary banks (missiles, with their
// locks, volleys and remote detonation) and its countermeasures; and its
// afterburner. The player's controls, the AI, scripts and formulas all fire
// through these. Main thread only.
#pragma once

#include "gamesnd/gamesnd.h"

#include <memory>

class object;
struct vec3d;

// Fires the ship's selected primary bank, or every bank while they are linked:
// only stream weapons when stream_only, only the others when not.
// ignore_shortage fires with short energy or failing weapons; rollback_shot is
// a host replaying a client's shot (no stream filter, no rate check). Returns
// the weapons made (a fighter beam counts one per firing point).
int ship_fire_primary_weapons(object* objp, bool stream_only, bool ignore_shortage = false,
    bool rollback_shot = false);

// Launches from the selected secondary bank, or with queued_shot one missile of
// the queued swarm or corkscrew volley. Returns the missiles made; 1 when a
// volley was queued, 0 when refused or when earlier missiles were detonated.
int ship_fire_secondary_weapons(object* objp, bool queued_shot = false, bool rollback_shot = false);

// Drops a countermeasure behind the ship; a negative scatter_seed takes a
// fresh one. True when one was made.
bool ship_fire_countermeasure(object* objp, int scatter_seed = -1);

// Tests may watch the primary and secondary failure sounds the player's object
// asked for (null: nobody watches).
extern void (*Ship_fire_fail_sound_observer)(bool primary);
// ... the muzzle flashes of flak guns ...
extern void (*Ship_flak_muzzle_flash_observer)(const vec3d* pos);
// ... and the "On Countermeasure Fire" hook with its three values.
extern void (*Ship_countermeasure_hook_observer)(object* ship_objp, object* cmeasure_objp, int left);

namespace scripting {
class Hook;
}
// Run when a ship drops a countermeasure: "Ship", "Countermeasure" and
// "CountermeasuresLeft".
extern const std::shared_ptr<scripting::Hook> OnCountermeasureFireHook;

// ---- The afterburner ----

// Switches it on when the class has one and fuel, cool-down and locks allow.
void afterburner_engage(object* objp);
// Switches it off once the class's minimum fuel has burned since the engage;
// released_by_player: the player let go of the key.
void afterburner_disengage(object* objp, bool released_by_player);
// Forgets the player's last engage (a new mission).
void afterburner_level_init();
// Tests may watch the afterburner sounds the player's object hears.
extern void (*Ship_afterburner_sound_observer)(gamesnd_id sound);
