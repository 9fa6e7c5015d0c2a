#include "ai/ai.h"

int All_teams_attack_mode = 0;
