#include "playerman/player.h"

player* Player = nullptr;
object* Player_obj = nullptr;
ship* Player_ship = nullptr;
ai_info* Player_ai = nullptr;

int Game_skill_level = 0;

bool Player_cheated = false;
bool Player_use_ai = false;

vec3d Dead_camera_position = vmd_zero_vector;
vec3d Dead_camera_forward = vmd_zero_vector;
float Dead_camera_time = -1.0f;

void scoring_backout_accept(scoring_struct* score)
{
    (void)score;
}
