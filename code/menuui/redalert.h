// The red-alert ending of a mission: the alarm that sends the player straight
// on to the next mission with the ships' state carried over.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

// Red_alert_status (mission/missionparse.h) while the alarm is armed.
constexpr int RED_ALERT_WAIT_INCOMING = 1;
// The game sound of the alarm.
constexpr int RED_ALERT_SOUND = 57;

// Arms the alarm: in a single-player game only while the player's ship is
// alive with hull left. The player's ship can no longer be destroyed (guardian
// threshold 1) and the alarm sounds.
void red_alert_trigger();

// A weapon bank carried over: its class and ammunition count.
struct red_alert_weapon {
    int weapon_class = -1;
    int count = 0;
};

// Ship class markers of a carry-over entry besides real classes.
constexpr int RED_ALERT_DESTROYED_SHIP_CLASS = -1;
constexpr int RED_ALERT_PLAYER_DEL_SHIP_CLASS = -2;

// One ship's state carried into the next mission: name, hull, class (or a
// marker), the hits left of its subsystems and their aggregates, and its
// primary and secondary banks.
struct red_alert_ship_status {
    QRT_string name;
    float hull = 0.0f;
    int ship_class = RED_ALERT_DESTROYED_SHIP_CLASS;
    std::vector<float> subsys_current_hits;
    std::vector<float> subsys_aggregate_current_hits;
    std::vector<red_alert_weapon> primary_weapons;
    std::vector<red_alert_weapon> secondary_weapons;
};

// The carry-over the campaign save keeps, and the mission it was taken in.
// No mission fills it yet; the campaign save reads and writes it.
extern std::vector<red_alert_ship_status> Red_alert_wingman_status;
extern QRT_string Red_alert_precursor_mission;

// Empties the carry-over.
void red_alert_clear();
