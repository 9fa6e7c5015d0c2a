// Ship AI: the AI records, goals and profiles. So far the mission-wide
// settings that other modules read.
#pragma once

// 1 while the loaded mission makes every team attack every other team
// ("+All Teams Attack"); switches the IFF attack queries to their
// all-at-war masks. 0 until a mission sets it.
extern int All_teams_attack_mode;

// 1 when the mission starts the player's ship under AI control.
extern int Player_ai_control;
