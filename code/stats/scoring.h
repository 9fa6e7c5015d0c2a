// Scoring: the pilot's statistics record (all-time totals and the counters of
// the mission in progress), who damaged a ship and who gets its kill and the
// assists, the hits a pilot's weapons make, the accounting that adds a
// finished mission to the totals (promotion, badges, medal) or takes it back
// out, and the skill multiplier. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "network/multi.h"

#include <vector>

class object;

// Bit of scoring_struct::flags: the record of a pilot of network games.
constexpr int SCORING_FLAG_MULTI = 0x4;

// A pilot's statistics. The per-class arrays are indexed by ship class.
struct scoring_struct {
    int flags = 0;
    int score = 0;
    int rank = 0;
    // One count per medal of the medal table, in table order; a badge's count
    // is 1 once awarded.
    std::vector<int> medal_counts;
    int kills[MAX_SHIP_CLASSES] = {};
    int assists = 0;
    int kill_count = 0;
    int kill_count_ok = 0;
    unsigned int p_shots_fired = 0;
    unsigned int s_shots_fired = 0;
    unsigned int p_shots_hit = 0;
    unsigned int s_shots_hit = 0;
    unsigned int p_bonehead_hits = 0;
    unsigned int s_bonehead_hits = 0;
    int bonehead_kills = 0;
    unsigned int missions_flown = 0;
    unsigned int flight_time = 0; // seconds
    int last_flown = 0;           // wall-clock seconds since 1970 of the last accepted mission
    int last_backup = 0;          // the last_flown before it, restored by a back-out

    // ---- The mission in progress ----
    int m_medal_earned = -1;       // -1 none
    std::vector<int> m_badges_earned; // medal indices, in the order awarded
    int m_promotion_earned = -1;   // the rank reached, -1 none
    int m_score = 0;
    int m_kills[MAX_SHIP_CLASSES] = {};   // every kill
    int m_okKills[MAX_SHIP_CLASSES] = {}; // kills of enemies
    int m_kill_count = 0;
    int m_kill_count_ok = 0;
    int m_assists = 0;
    unsigned int m_p_shots_fired = 0;
    unsigned int m_s_shots_fired = 0;
    unsigned int m_p_shots_hit = 0;
    unsigned int m_s_shots_hit = 0;
    unsigned int m_p_bonehead_hits = 0;
    unsigned int m_s_bonehead_hits = 0;
    int m_bonehead_kills = 0;
    int m_deaths = 0;
    int m_kills_of_player[MAX_PLAYERS] = {}; // dogfight kills of each other participant

    // The cleared record of a new pilot: every counter 0, no awards, one zero
    // count per medal of the table as it stands.
    scoring_struct() { clear(); }
    void clear();
    // A copy of every field; the badge list is left alone on a self-copy.
    void assign(const scoring_struct& other);
    bool equals(const scoring_struct& other) const;
    bool operator==(const scoring_struct& other) const { return equals(other); }
    bool operator!=(const scoring_struct& other) const { return !equals(other); }
};

// The fractions of a ship's received damage that earn a kill and an assist;
// each mission start sets them from the AI profile.
extern float Kill_damage_fraction;
extern float Assist_damage_fraction;

// The skill multiplier of the current skill level (1 in a network dogfight).
float scoring_skill_multiplier();

// Clears the mission counters of the record and sets the damage fractions.
void scoring_mission_init(scoring_struct* score);

// Records that attacker (or its parent) did damage to ship_objp: the ship's
// total damage received grows by the damage (less any overkill) and, when
// both are ships, the attacker's entry among the ship's 32 damage records.
// A null attacker records nothing.
void scoring_record_damage(object* ship_objp, object* attacker, float damage);

// Credits the kill of a dead ship and the assists: the pilot that did enough
// of the damage gets the kill, the others that did their share an assist.
// Returns the index (0..31) of the damage record with the most damage, -1
// when none holds a live attacker's damage (or no scores are kept here).
int scoring_evaluate_kill(object* dead_objp);
// Credits the assists alone, with the killer (a signature, -1 none) left out.
void scoring_evaluate_assists(int killer_signature, object* dead_objp, bool dead_was_player);
// Credits the shooting down of a bomb; returns the shooter's signature, -1
// when the pair does not count.
int scoring_evaluate_bomb_kill(object* bomb_objp, object* other_weapon_objp);
// Counts a hit of a weapon on a ship, a bomb or an asteroid.
void scoring_record_weapon_hit(object* hit_objp, object* weapon_objp, bool from_blast);

// The steps of the mission accounting alone: a promotion earned (granted by
// the mission or reached by points), and the badges the kills now reach.
void scoring_check_promotion(scoring_struct* score);
void scoring_award_badges(scoring_struct* score);
// Adds the finished mission to the record's totals (a training mission only
// its medal), and takes an accepted mission back out again.
void scoring_mission_accept(scoring_struct* score);
void scoring_mission_backout(scoring_struct* score);
