// The red-alert ending of a mission: the alarm that sends the player straight
// on to the next mission with the ships' state carried over.
#pragma once

// Red_alert_status (mission/missionparse.h) while the alarm is armed.
constexpr int RED_ALERT_WAIT_INCOMING = 1;
// The game sound of the alarm.
constexpr int RED_ALERT_SOUND = 57;

// Arms the alarm: in a single-player game only while the player's ship is
// alive with hull left. The player's ship can no longer be destroyed (guardian
// threshold 1) and the alarm sounds.
void red_alert_trigger();
