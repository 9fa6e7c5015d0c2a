// A ship fires: its primary banks, its secondary banks (missiles, with their
// locks, volleys and remote detonation) and its countermeasures; and its
// afterburner. The player's controls, the AI, scripts and formulas all fire
// through these. Main thread only.
#pragma once

class object;
struct vec3d;

// Fires the ship's selected primary bank, or every bank while they are linked:
// only stream weapons when stream_only, only the others when not.
// ignore_shortage fires with short energy or failing weapons; rollback_shot is
// a host replaying a client's shot (no stream filter, no rate check). Returns
// the weapons made (a fighter beam counts one per firing point).
int ship_fire_primary_weapons(object* objp, bool stream_only, bool ignore_shortage = false,
    bool rollback_shot = false);

// Tests may watch the primary and secondary failure sounds the player's object
// asked for (null: nobody watches).
extern void (*Ship_fire_fail_sound_observer)(bool primary);
// ... and the muzzle flashes of flak guns.
extern void (*Ship_flak_muzzle_flash_observer)(const vec3d* pos);
