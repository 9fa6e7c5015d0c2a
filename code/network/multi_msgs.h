// Orders, messages and mission state between the machines of a network game:
// a client's squadmate orders to the master, and the master's mission
// messages, goal results, variable changes, forced mission end and heartbeat
// to the clients. Main thread only.
#pragma once

// Master: a mission message queued here, to every client (multi_target -1)
// or to the player of that slot; built-in type -1 for a mission message,
// team filter -1 for every team.
void multi_send_mission_message(int message_num, const char* who_from, int priority, int timing, int source,
    int builtin_type, int delay, int multi_target, int multi_team_filter);
// Master: a goal's new status (0 failed, 1 complete; -1 when only its valid
// flag changed) or valid flag (-1 when only the status changed).
void multi_send_goal_info(int goal_num, int new_status, int valid);
// Master: a text variable's new value.
void multi_send_variable_update(int index, const char* text);
// Master: every client leaves the mission for the debriefing.
void multi_send_force_end_mission();
// Master, in a mission: the periodic heartbeat to every client.
void multi_send_heartbeat();

