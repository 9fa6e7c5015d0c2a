#include "playerman/player.h"

player* Player = nullptr;
object* Player_obj = nullptr;
ship* Player_ship = nullptr;
ai_info* Player_ai = nullptr;

int Game_skill_level = 0;

bool Player_cheated = false;
bool Player_use_ai = false;
