#include "playerman/player.h"

player* Player = nullptr;
object* Player_obj = nullptr;
ship* Player_ship = nullptr;
ai_info* Player_ai = nullptr;

int Game_skill_level = 0;
