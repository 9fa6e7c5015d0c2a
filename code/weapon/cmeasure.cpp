/*
 * Gives a newly dropped countermeasure its starting motion and passes on the news that one has
 * decoyed a missile. The alert goes from the object to its weapon class and then to its parent,
 * and ends as a HUD flash with a sound for the local player, as a packet from the multiplayer
 * master to another player, or as nothing.
 */
#include "weapon/cmeasure.h"

#include "weapon/weapon.h"

#include "hud/hud.h"
#include "localization/localize.h"
#include "math/staticrand.h"
#include "network/multi.h"
#include "network/multi_msgs_events.h"
#include "object/object.h"
#include "playerman/player.h"

void cmeasure_launch_velocity_set(object* objp, const object* parent_objp, int seed)
{
    vec3d rear_velocity;
    vm_vec_scale_add(&rear_velocity, &parent_objp->phys_info.vel, &parent_objp->orient.fvec, -25.0f);

    // Seed offsets 1 to 3 give each axis its own hashed value, shifted to about -0.5..0.5 so that
    // the drift can point either way along it.
    vec3d random_dir{hashed_rand_float(seed + 1) - 0.5f, hashed_rand_float(seed + 2) - 0.5f,
        hashed_rand_float(seed + 3) - 0.5f};
    vm_vec_normalize(&random_dir);

    physics_record& pi = objp->phys_info;
    vm_vec_scale_add(&pi.vel, &rear_velocity, &random_dir, 2.0f);
    pi.rotvel = vmd_zero_vector;
    pi.max_rotvel = vmd_zero_vector;
    pi.max_vel = vec3d{0.0f, 0.0f, -25.0f};
    pi.rotdamp = 10000.0f;
    pi.side_slip_time_const = 10000.0f;
    // Uses the countermeasure's own forward vector, whereas the starting velocity above was built
    // from the parent's.
    vm_vec_copy_scale(&pi.desired_vel, &objp->orient.fvec, -25.0f);
}

void cmeasure_success_alert(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_WEAPON || objp->parent < 0 || objp->parent >= MAX_OBJECTS ||
        objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
        return;
    }
    const int weapon_class = Weapons[objp->instance].weapon_info_index;
    Assertion(weapon_class >= 0 && Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Cmeasure],
        "Weapon_info[Weapons[objp->instance].weapon_info_index].wi_flags[Weapon::Info_Flags::Cmeasure]");
    // Repeats the asserted conditions as a real test, so that a bad class index or another kind of
    // weapon ends here quietly.
    if (weapon_class < 0 || weapon_class >= weapon_info_size() ||
        !Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Cmeasure]) {
        return;
    }

    const object* parent = &Objects[objp->parent];
    // Compared before the player-ship flag, so the local player gets the notice directly and no
    // packet is sent.
    if (parent == Player_obj) {
        cmeasure_success_notice();
        return;
    }
    if (parent->flags[Object::Object_Flags::Player_ship]) {
        // Another machine's player: the alert travels as a network packet.
        const int player_index = net_player_index_for_object(objp->parent);
        if (player_index < 0) {
            log_printf_category("Network", "Coulnd't find player for countermeasure success packet\n");
        } else if (MULTIPLAYER_MASTER) {
            multi_send_countermeasure_success(&Net_players[player_index]);
        }
    }
}

void cmeasure_success_notice()
{
    hud_text_flash_start(XSTR("Evaded", 1430), 800, 200);
    weapon_play_player_sound(gamesnd_id(74));
}
