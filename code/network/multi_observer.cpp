#include "network/multi_observer.h"

#include "network/multi.h"
#include "network/multi_local.h"

#include "ai/ai.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "playerman/player.h"

void multi_obs_create_player(int player_num, const char* name, const net_address* addr, player* pl)
{
    Assertion(name != nullptr,
        "A nullptr callsign was passed to multi_obs_create_player(). This is a code error, please report.");
    Assertion(addr != nullptr,
        "A nullptr net_addr was passed to multi_obs_create_player(). This is a code error, please report.");
    Assertion(pl != nullptr,
        "A nullptr player was passed to multi_obs_create_player(). This is a code error, please report.");
    if (name == nullptr || addr == nullptr || pl == nullptr || player_num < 0 || player_num >= MAX_PLAYERS) {
        return;
    }
    net_player_record& np = Net_players[player_num];
    np = net_player_record();
    np.flags = NETINFO_FLAG_ACTIVE | NETINFO_FLAG_OBSERVER;
    multi_fill_new_record(np, pl, name, addr);
}

// The observers' own code fills this.
void multi_obs_local_enter() {}

void multi_obs_face_target()
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || !(Net_player->flags & NETINFO_FLAG_OBSERVER) ||
        Player_obj == nullptr || Player_obj->type != OBJ_OBSERVER || Player_ai == nullptr ||
        Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS ||
        Objects[Player_ai->target_objnum].type == OBJ_NONE) {
        return;
    }
    const object& target = Objects[Player_ai->target_objnum];
    vec3d to_target;
    vm_vec_sub(&to_target, &target.pos, &Player_obj->pos);
    const float length = vm_vec_mag(&to_target);
    vec3d direction = {{{1.0f, 0.0f, 0.0f}}};
    if (length > 0.0f) {
        vm_vec_copy_scale(&direction, &to_target, 1.0f / length);
    } else {
        log_printf("Null vec3d in vec3d normalize.\nTrace out of vecmat.cpp and find offending code.\n");
    }
    vm_vector_2_matrix(&Player_obj->orient, &direction, nullptr, nullptr);
    // Three radii from the target's centre, moving back when closer.
    const vec3d from = Player_obj->pos;
    vm_vec_scale_add(&Player_obj->pos, &from, &direction, length - 3.0f * target.radius);
}
