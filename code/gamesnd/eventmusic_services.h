// What the level music uses of the game modules above it: the mission's kind
// and goals, the game mode, the player's ship and the ships hostile to it.
// Each of those modules fills in its entries when it starts; until then the
// mission is no training mission with no goals met, the game is not in a
// mission, and no ship is hostile or hurt.
#pragma once

struct event_music_services {
    // The mission is a training mission.
    bool (*mission_is_training)() = nullptr;
    // The mission has goals and every one of them is met.
    bool (*mission_goals_all_met)() = nullptr;
    // Sets the mission's substitute soundtrack and briefing music to "None".
    void (*reset_substitute_music)() = nullptr;
    // A mission is being played.
    bool (*in_mission)() = nullptr;
    // The player's team (team 0 without a player ship) attacks this team.
    bool (*player_team_attacks)(int team) = nullptr;
    // The player's hull is below three quarters of its maximum; false without
    // a player ship.
    bool (*player_hull_low)() = nullptr;
    // A ship hostile to the player's team that the player can see is present.
    bool (*hostile_ships_present)() = nullptr;
};

// Constant-initialised, so modules may fill it in from static initialisers.
extern event_music_services Event_music_services;
