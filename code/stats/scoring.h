// Scoring: who damaged a ship, who gets the kill, and the hits a pilot's
// weapons make. So far the damage records of the ships and the choice of the
// killer among them; the pilot's statistics (kills, assists, score, hits) come
// with the pilot records.
#pragma once

class object;

// The fractions of a ship's received damage that earn a kill and an assist.
extern float Kill_damage_fraction;
extern float Assist_damage_fraction;

// Records that attacker (or its parent) did damage to ship_objp: the ship's
// total damage received grows by the damage (less any overkill) and, when
// both are ships, the attacker's entry among the ship's 32 damage records.
// A null attacker records nothing.
void scoring_record_damage(object* ship_objp, object* attacker, float damage);

// The index (0..31) of the damage record with the most damage on the dead
// ship, -1 when none holds a live attacker's damage.
int scoring_evaluate_kill(object* dead_objp);

// Counts a hit of a weapon on a ship, a bomb or an asteroid; so far nothing
// is counted.
void scoring_record_weapon_hit(object* hit_objp, object* weapon_objp, bool from_blast);
// Counts a bomb shot down by other_weapon_objp; so far nothing is counted.
void scoring_record_bomb_kill(object* bomb_objp, object* other_weapon_objp);
