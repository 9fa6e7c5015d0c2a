// What the in-flight controls ask of the HUD: targeting, the escort list,
// squad orders and the comm menu, energy management and the radar
// range. So far each takes the call with the least effect (the targeting
// operations leave the target alone, the comm menu does not open); the HUD's
// own modules complete them. Main thread only.
#pragma once

#include "hud/hudsquadmsg.h"
#include "hud/hudtarget.h"

class object;

// ---- Targeting ----
void hud_target_next_object(bool next);
// The closest ship of the teams in team_mask (that attacks attacked_objnum
// when that is not -1); true when a target was set.
bool hud_target_closest_matching(int team_mask, int attacked_objnum, int play_fail_sound, int filter, bool turret);
void hud_target_in_reticle_by_angle();
void hud_target_last_sender();
void hud_target_subsystem_ahead();
void hud_target_subsystem_cycle(bool next);
void hud_stop_targeting_ship(bool by_player);
void hud_cancel_subsystem_targeting(bool message);
void hud_target_targets_target();
bool hud_target_nearest_support_ship(int objnum);
void hud_target_uninspected_cycle(bool next);
void hud_target_most_recent_arrival();
void hud_target_turret_cycle(bool next, bool automatic, bool only_player_attackers);
void hud_target_bomb_cycle(bool next);

// ---- Escort list ----
#include "hud/hudescort.h"

// ---- Energy ----
void ets_transfer_weapons_to_shields(object* objp);
void ets_transfer_shields_to_weapons(object* objp);
#include "hud/hudshield.h"

// ---- Radar ----
// "2000 M", "10,000 M" or "infinity" for range 0, 1, 2 (translated); copied
// into result when given.
const char* radar_range_name(int range, char* result);
