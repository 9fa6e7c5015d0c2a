#include "playerman/playercontrol.h"

#include "ai/ai.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"

#include <algorithm>

namespace {

constexpr float Moving_speed = 0.1f;

} // namespace

bool Player_alt_physics_style = false;

void toggle_physics_style()
{
    log_printf("Physics style switched\n");
}

void player_toggle_match_target_speed()
{
    if (Player == nullptr || Player_ai == nullptr) {
        return;
    }
    if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr) {
        if ((Net_player->flags & NETINFO_FLAG_OBSERVER) ||
            (Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER)) {
            return;
        }
    }
    const int target = Player_ai->target_objnum;
    if (target < 0 || target >= MAX_OBJECTS || Objects[target].type != OBJ_SHIP) {
        return;
    }
    if (Player->flags & PLAYER_FLAGS_MATCH_TARGET) {
        Player->flags &= ~PLAYER_FLAGS_MATCH_TARGET;
        return;
    }
    object* target_obj = &Objects[target];
    float speed = target_obj->phys_info.fspeed;
    if (object_is_docked(target_obj)) {
        speed = std::max(speed, dock_group_max_forward_speed(target_obj));
    }
    if (speed > Moving_speed) {
        Player->flags |= PLAYER_FLAGS_MATCH_TARGET;
    }
}
