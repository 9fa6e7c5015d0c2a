/*
 * Sets up participants who watch a game and places the local one near its target. Attaching
 * creates an observer object and writes its number into the pilot's record; entering locally reads
 * that number back to point Player_obj at the object. It then makes a hidden ship from the
 * player's start and keeps its AI record in Player_ai. Facing a target relies on both globals,
 * taking the target from Player_ai and moving Player_obj, so it does nothing until they are set.
 */
#include "network/multi_observer.h"

#include "network/multi.h"
#include "network/multi_local.h"

#include "ai/ai.h"
#include "hud/hudconfig.h"
#include "localization/localize.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "object/object.h"
#include "observer/observer.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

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
    // The record starts afresh so that nothing of an earlier participant in this slot stays
    // behind. The flags have to be set after it, since the assignment would wipe them.
    np = net_player_record();
    np.flags = NETINFO_FLAG_ACTIVE | NETINFO_FLAG_OBSERVER;
    multi_fill_new_record(np, pl, name, addr);
}

void multi_obs_attach_object(net_player_record* pl)
{
    if (pl == nullptr || pl->m_player == nullptr) {
        return;
    }
    const int objnum = observer_create();
    Assertion(objnum != -1, "objnum != -1");
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    object* objp = &Objects[objnum];
    object_flags flags = objp->flags;
    flags.set(Object::Object_Flags::Player_ship);
    obj_set_flags(objp, flags);
    objp->net_signature = 0;
    objp->pos = {{{1.0f, 1.0f, 1.0f}}};
    // Reached only when an observer object was made. After a failure the pilot keeps its earlier
    // object number, which is why multi_obs_local_enter also looks at the object's type.
    pl->m_player->objnum = objnum;
}

void multi_obs_local_enter()
{
    if (Net_player == nullptr || Net_player->m_player == nullptr) {
        return;
    }
    Assertion(!(Net_player->flags & NETINFO_FLAG_OBS_PLAYER), "!(Net_player->flags & NETINFO_FLAG_OBS_PLAYER)");
    multi_obs_attach_object(Net_player);
    const int observer_objnum = Net_player->m_player->objnum;
    if (observer_objnum < 0 || observer_objnum >= MAX_OBJECTS || Objects[observer_objnum].type != OBJ_OBSERVER) {
        return;
    }
    Player_obj = &Objects[observer_objnum];

    // The observer's HUD follows a ship of the player's start that nobody
    // flies and no sensor shows.
    const int pobj_num = Player_start_pobject != nullptr ? create_ship_from_parse_object(*Player_start_pobject) : -1;
    Assertion(pobj_num != -1, "pobj_num != -1");
    if (pobj_num >= 0 && pobj_num < MAX_OBJECTS && Objects[pobj_num].type == OBJ_SHIP) {
        object* ship_objp = &Objects[pobj_num];
        object_flags flags = ship_objp->flags;
        flags.set(Object::Object_Flags::Player_ship);
        obj_set_flags(ship_objp, flags);
        Player_ship = &Ships[ship_objp->instance];
        Player_ship->flags.set(Ship::Ship_Flags::Hidden_from_sensors);
        multi_copy_text(Player_ship->ship_name, sizeof(Player_ship->ship_name), XSTR("Observer Ship", 688));
        // Without an AI record Player_ai becomes null, and multi_obs_face_target then does
        // nothing.
        Player_ai = Player_ship->ai_index >= 0 ? &Ai_info[Player_ship->ai_index] : nullptr;
        hud_observer_init(Player_ship, Player_ai);
    }

    Net_player->flags |= NETINFO_FLAG_OBSERVER;
    // Fresh control records replace the old ones, so input held before the change does not carry
    // over.
    Net_player->m_player->ci = control_info();
    Net_player->m_player->controls = action_bits();
}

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
    // An observer exactly at the target's centre has no direction to it, and scaling would divide
    // by zero. The x axis set above is used instead, and the observer backs off along it.
    if (length > 0.0f) {
        vm_vec_copy_scale(&direction, &to_target, 1.0f / length);
    } else {
        log_printf("Null vec3d in vec3d normalize.\nTrace out of vecmat.cpp and find offending code.\n");
    }
    vm_vector_2_matrix(&Player_obj->orient, &direction, nullptr, nullptr);
    // Three radii from the target's centre, moving back when closer.
    const vec3d from = Player_obj->pos;
    // A target 1000 away with a radius of 50 gives a step of 850, which leaves 150. From 100 away
    // the step is -50, so the observer moves back.
    vm_vec_scale_add(&Player_obj->pos, &from, &direction, length - 3.0f * target.radius);
}
