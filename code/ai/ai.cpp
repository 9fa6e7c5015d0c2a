#include "ai/ai.h"

int All_teams_attack_mode = 0;
ai_info Ai_info[MAX_AI_INFO];
int Player_ai_control = 0;
