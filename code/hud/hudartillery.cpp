#include "hud/hudartillery.h"

std::vector<ssm_info> Ssm_strike_types;
