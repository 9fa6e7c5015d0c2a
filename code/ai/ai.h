// Ship AI: the AI records, goals and profiles. So far the mission-wide
// settings that other modules read and the fields of the AI records that the
// subsystem geometry reads.
#pragma once

class ship_subsys;

constexpr int MAX_AI_INFO = 400;

// A ship's AI record (Ai_info[ship.ai_index]).
struct ai_info {
    int shipnum = -1; // -1: the record is free
    int target_objnum = -1;
    ship_subsys* targeted_subsys = nullptr; // a subsystem of the target, not owned
};
extern ai_info Ai_info[MAX_AI_INFO];

// 1 while the loaded mission makes every team attack every other team
// ("+All Teams Attack"); switches the IFF attack queries to their
// all-at-war masks. 0 until a mission sets it.
extern int All_teams_attack_mode;

// 1 when the mission starts the player's ship under AI control.
extern int Player_ai_control;
