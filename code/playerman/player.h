// The local player's ship object, ship and AI record. The editor has no player:
// all three stay null while it runs.
#pragma once

class object;
class ship;
class ai_info;

extern object* Player_obj;
extern ship* Player_ship;
extern ai_info* Player_ai;
