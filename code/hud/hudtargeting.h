// What the player's targeting keys do: every search that picks the player's
// target or targeted subsystem (the object under the reticle, subsystems and
// live turrets, the next object, the closest or next hostile and friendly
// ship, attackers, bombs and bombers, uninspected cargo, the newest arrival,
// the last message sender, the nearest support ship) and stopping either.
// A search that finds nothing plays the targeting failure sound. Main thread
// only.
#pragma once

class object;
class ship;
class ship_subsys;

// ---- Under the reticle, subsystems and live turrets ----

// The object under the reticle: first a ray against the models, then a
// narrow cone; repeated presses walk through everything found, nearest first.
void hud_target_in_reticle_by_model();
// The narrow cone alone.
void hud_target_in_reticle_by_angle();

// The reticle lists' rules and entries (a pool of 50).
constexpr int RETICLE_POOL_SIZE = 50;
bool hud_reticle_object_eligible(const object* objp);
void hud_reticle_list_insert(object* objp, bool dot_form, float value);
object* hud_reticle_choose();
int hud_reticle_entry_alloc();
void hud_reticle_entry_fill(int entry, float value, bool dot_form);
// Which list hud_reticle_list_reset empties.
enum class reticle_list { current, picked };
void hud_reticle_list_reset(reticle_list list);
// The objects of a list in order (for inspection).
int hud_reticle_list_count(reticle_list list);
object* hud_reticle_list_object(reticle_list list, int index);

// The next or previous subsystem of the target, turrets left out.
void hud_target_subsystem_cycle(bool next);
// The target's subsystem nearest the reticle.
void hud_target_subsystem_ahead();
// The next or previous live turret of the target with weapons: beams, flak,
// missiles, lasers, those in sight before the others, nearest first.
void hud_target_turret_cycle(bool next, bool automatic, bool only_player_attackers);
// A big or huge ship targeted without a remembered subsystem gets its first
// live turret targeted.
void hud_maybe_target_big_ship_turret(ship* shipp);

// ---- Searches ----

void hud_target_cycle_objects(bool next);
void hud_target_next_object();
void hud_target_prev_object();
void hud_target_by_team(bool hostile, bool next, int team_mask, int attacked_objnum, bool turret);
object* hud_find_next_by_distance(bool next, int team_mask, int attacked_objnum);
// The closest ship of the teams in team_mask (that attacks attacked_objnum
// when that is not -1); true when a target was set. The failure sound only
// when play_fail_sound is 1; a non-zero filter takes fighters and bombers
// only.
bool hud_target_closest_matching(int team_mask, int attacked_objnum, int play_fail_sound, int filter, bool turret);

struct closest_attacker_query {
    int team_mask = 0;
    int filter = 0;
    ship* shipp = nullptr;
    float dist = 0.0f;         // out
    int nearest_is_turret = 0; // out
    int attacked_objnum = -1;
    int check_all_turrets = 0;
    int turret_attacking_target = 0;
};
bool hud_evaluate_attacker_candidate(closest_attacker_query* query);

void hud_target_last_sender();
void hud_target_targets_target();
bool hud_target_nearest_support_ship(int objnum);
void hud_target_bomb_cycle(bool next);
void hud_target_uninspected_cycle(bool next);
void hud_target_closest_unscanned();
void hud_target_most_recent_arrival();
// Whether the ship's cargo still has to be scanned.
bool ship_cargo_uninspected(const ship* shipp);

// ---- Stopping ----
void hud_stop_targeting_ship(bool by_player);
void hud_cancel_subsystem_targeting(bool message);

// Empties the reticle lists and forgets the sender cycling (mission start).
void hud_targeting_reset();
