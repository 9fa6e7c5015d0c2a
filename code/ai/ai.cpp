#include "ai/ai.h"

int All_teams_attack_mode = 0;
int Player_ai_control = 0;
