/*
 * Creates the light and muzzle flashes of firing guns and throws off a ship's debris, with console
 * commands to tune some effects. Gun flashes live in a fixed table shared through Ship_flash and
 * Ship_flash_last, which ship_flash_init must prepare before ship_flash_create is used. For
 * debris, ship_release_hull_debris walks the model's debris pieces, spawns the plain ones itself
 * and hands the live ones to ship_release_intact_live_debris. shipfx_limit_debris_velocity
 * separately fits a piece's motion to the limits of the ship's class and type.
 */
#include "ship/ship_effects.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"
#include "ship/shiptype.h"

#include "debris/debris.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesequence/gamesequence.h"
#include "math/random.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_debris.h"
#include "model/model_instance.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "weapon/muzzleflash.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cfloat>

// A slot with a negative objnum is free. Slots above Ship_flash_last have not been used since the
// last init, so searches stop there.
ship_flash_record Ship_flash[MAX_SHIP_FLASHES];
int Ship_flash_last = -1;
bool Ship_flash_inited = false;

float Bs_exp_fire_time_mult = 1.0f;
bool Bs_exp_fire_low = true;
bool Wash_on = true;

namespace {

// Model light type that flashes when a gun fires.
constexpr int LT_FLASH = 1;

// The player sees its own muzzle flashes only from outside, when the game
// settings ask for them, or when its class shows its model.
bool muzzle_flash_visible(const object* objp)
{
    if (objp != Player_obj) {
        return true;
    }
    // The tests run from cheap to specific, and one that passes is enough. Without a player ship
    // or a valid class, the cockpit view shows no flash.
    if (viewer_mode_bits & (VM_EXTERNAL | VM_CHASE | VM_OTHER_SHIP | VM_WARP_CHASE)) {
        return true;
    }
    if (Render_player_muzzle_flashes) {
        return true;
    }
    const ship_info* sip = Player_ship != nullptr ? ship_class_of(Player_ship) : nullptr;
    return sip != nullptr && sip->flags[Ship::Class_Flags::Show_ship_model];
}

// Sets a vector's length to speed, along dir when it has (almost) none.
void set_speed(vec3d* v, float speed, const vec3d* dir)
{
    // A vector this short has no dependable direction, and normalizing it could divide by zero.
    // The fallback direction should have length 1, since it is simply multiplied by the speed.
    if (vm_vec_mag(v) < 0.001f) {
        vm_vec_copy_scale(v, dir, speed);
        return;
    }
    vm_vec_normalize_in_place(v);
    vm_vec_scale(v, speed);
}

// The class's limits on one motion of a piece: a random value between both
// when both are set, else a floor or a ceiling (negative: not set).
void limit_motion(vec3d* v, float minimum, float maximum, const vec3d* fallback_dir)
{
    const float speed = vm_vec_mag(v);
    // With both limits set, the speed is always redrawn, even if it was already in range: limits
    // of 20 and 50 replace a speed of 30 by a random one. With only the maximum of 50, a speed of
    // 30 stays and 80 becomes 50.
    if (minimum >= 0.0f && maximum >= 0.0f) {
        set_speed(v, rand_float_range(minimum, maximum), fallback_dir);
    } else if (minimum >= 0.0f) {
        if (speed < minimum) {
            set_speed(v, minimum, fallback_dir);
        }
    } else if (maximum >= 0.0f) {
        if (speed > maximum) {
            set_speed(v, maximum, fallback_dir);
        }
    }
}

// ---- Console commands ----

bool console_status_asked()
{
    return console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?");
}

void console_float_setting(const char* variable_name, float& value, float minimum, float maximum)
{
    // A status request returns before a number is read, so asking for the value never changes it.
    if (console_status_asked()) {
        console_printf("%s : %f\n", variable_name, static_cast<double>(value));
        return;
    }
    // Values out of range are clamped rather than refused: 7 entered for a range of 0 to 5 stores
    // 5, and the reply shows the stored value.
    value = std::clamp(console_read_float(), minimum, maximum);
    console_printf("%s set to %f\n", variable_name, static_cast<double>(value));
}

console_command Particle_width_command("particle_width",
    "Sets multiplier for angular width of the particle spew ( 0 - 5)",
    [] { console_float_setting("Particle_width", Particle_width, 0.0f, 5.0f); });
console_command Particle_num_command("particle_num", "Sets multiplier for the number of particles created",
    [] { console_float_setting("Particle_number", Particle_number, 0.0f, 5.0f); });
console_command Particle_life_command("particle_life", "Multiplier for the lifetime of particles created",
    [] { console_float_setting("Particle_life", Particle_life, 0.0f, 5.0f); });
// Unlike the particle settings, this multiplier can't reach 0; its lowest value is 0.1.
console_command Bs_exp_fire_time_mult_command("bs_exp_fire_time_mult",
    "Sets multiplier time between fireball in big ship explosion",
    [] { console_float_setting("Bs_exp_fire_time_mult", Bs_exp_fire_time_mult, 0.1f, 5.0f); });
console_command Bs_exp_fire_low_command("bs_exp_fire_low", "Sets or toggles the boolean: Bs_exp_fire_low",
    [] { console_bool_command("bs_exp_fire_low", "Bs_exp_fire_low", Bs_exp_fire_low); });
console_command Engine_wash_command("engine_wash", "Sets or toggles the boolean: Wash_on",
    [] { console_bool_command("engine_wash", "Wash_on", Wash_on); });

} // namespace

// ---- Gun flashes ----

void ship_flash_init()
{
    for (ship_flash_record& record : Ship_flash) {
        record = ship_flash_record();
    }
    Ship_flash_last = -1;
    Ship_flash_inited = true;
}

void ship_flash_create(object* objp, int model_num, const vec3d* gun_pos, const vec3d* gun_dir, bool is_primary,
    int weapon_class)
{
    Assertion(Ship_flash_inited, "Ship_flash_inited");
    if (objp == nullptr || weapon_class < 0 || weapon_class >= weapon_info_size()) {
        return;
    }
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    // Muzzle flash and light flash are independent: a weapon without a muzzle flash, or one hidden
    // from the player, still goes on to light up the model below.
    if (wip->muzzle_flash >= 0 && !wip->wi_flags[Weapon::Info_Flags::Flak] && muzzle_flash_visible(objp)) {
        vec3d local_dir;
        vm_vec_rotate_by(&local_dir, gun_dir, &objp->orient);
        mflash_create(gun_pos, &local_dir, &objp->phys_info, wip->muzzle_flash, objp);
    }

    // The model light of type 1 nearest the gun (the first of equals).
    const polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr) {
        return;
    }
    int light = -1;
    float nearest = FLT_MAX;
    for (std::size_t i = 0; i < pm->lights.size(); ++i) {
        if (pm->lights[i].type != LT_FLASH) {
            continue;
        }
        // gun_pos is compared directly with the light positions, so it has to be given in the
        // model's own coordinates. Squared distances are enough to find the nearest.
        const float dist = vm_vec_dist_squared(gun_pos, &pm->lights[i].pos);
        if (dist < nearest) {
            nearest = dist;
            light = static_cast<int>(i);
        }
    }
    if (light < 0) {
        return;
    }

    const int objnum = OBJ_INDEX(objp);
    const float period = is_primary ? 0.25f : 0.5f;
    int first_slot = -1;
    // The signature is compared too, because an object number may since have passed to another
    // object. Guns nearest to the same light share one record. The loop goes on after finding a
    // free slot, as a matching record may still follow.
    for (int i = 0; i <= Ship_flash_last; ++i) {
        ship_flash_record& record = Ship_flash[i];
        if (record.objnum == objnum && record.obj_signature == objp->signature && record.light_index == light) {
            // The same gun again: its flash starts over.
            record.flash_time = 0.0f;
            record.flash_period = period;
            return;
        }
        if (first_slot < 0 && record.objnum < 0) {
            first_slot = i;
        }
    }
    // Gaps are filled before the table grows: with Ship_flash_last at 3 and slot 1 free, slot 1 is
    // taken; with no gap, slot 4 is opened. When the table is full, the new flash is dropped.
    if (first_slot < 0) {
        if (Ship_flash_last >= MAX_SHIP_FLASHES - 1) {
            return;
        }
        first_slot = ++Ship_flash_last;
    }
    Assertion(Ship_flash[first_slot].objnum == -1, "Ship_flash[first_slot].objnum == -1");
    ship_flash_record& record = Ship_flash[first_slot];
    record.objnum = objnum;
    record.obj_signature = objp->signature;
    record.flash_time = 0.0f;
    record.flash_period = period;
    record.light_index = light;
}

// ---- Debris of a ship ----

bool shipfx_limit_debris_velocity(object* debris_objp, ship* shipp)
{
    if (debris_objp == nullptr || shipp == nullptr) {
        return false;
    }
    // A false result means the piece's motion was left as it was, because the ship has no valid
    // class or no object to supply the fallback directions.
    const ship_info* sip = ship_class_of(shipp);
    if (sip == nullptr || shipp->objnum < 0) {
        return false;
    }
    const object* ship_objp = &Objects[shipp->objnum];
    physics_record& pi = debris_objp->phys_info;
    limit_motion(&pi.vel, sip->debris_min_speed, sip->debris_max_speed, &ship_objp->orient.fvec);
    limit_motion(&pi.rotvel, sip->debris_min_rotation_speed, sip->debris_max_rotation_speed, &ship_objp->orient.uvec);
    // The type's limit comes last and therefore wins over the class: a class minimum of 100 with a
    // type maximum of 60 ends at 60. It applies to the speed, not to the rotation.
    if (sip->ship_type_index >= 0 && sip->ship_type_index < static_cast<int>(Ship_types.size())) {
        const float type_max = Ship_types[static_cast<std::size_t>(sip->ship_type_index)].max_debris_speed;
        if (vm_vec_mag(&pi.vel) > type_max) {
            set_speed(&pi.vel, type_max, &ship_objp->orient.fvec);
        }
    }
    Assertion(vm_vec_is_finite(&pi.vel), "is_valid_vec(&pi->vel)");
    Assertion(vm_vec_is_finite(&pi.rotvel), "is_valid_vec(&pi->rotvel)");
    return true;
}

void ship_release_intact_live_debris(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return;
    }
    ship* shipp = &Ships[objp->instance];
    const ship_info* sip = ship_class_of(shipp);
    if (sip == nullptr || sip->n_subsystems <= 0) {
        return;
    }
    polygon_model* pm = model_get_by_id(sip->model_num);
    polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    if (pm == nullptr || pmi == nullptr) {
        return;
    }
    for (int k = 0; k < pm->num_debris_objects; ++k) {
        const int live = pm->debris_objects[k];
        if (live < 0 || live >= pm->n_models || !pm->submodel[static_cast<std::size_t>(live)].is_live_debris) {
            continue;
        }
        Assertion(pm->submodel[static_cast<std::size_t>(live)].is_live_debris == 1,
            "pm->submodel[live_debris_model_num].is_live_debris == 1");
        const int parent = model_live_debris_parent(pm->id, live);
        Assertion(parent != -1, "parent != -1");
        // A parent that is already blown off has released its pieces. The flag is set after the
        // release below, so several live pieces under one parent cause a single release, and
        // calling this again does nothing more for it.
        if (parent < 0 || pmi->submodel[static_cast<std::size_t>(parent)].blown_off) {
            continue;
        }
        ship_subsys* pss = nullptr;
        // The subsystem list is a ring whose head is subsys_list itself, so the walk ends when it
        // comes back to the head. The head carries no subsystem.
        for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
            if (ss->system_info != nullptr && ss->system_info->subobj_num == parent) {
                pss = ss;
                break;
            }
        }
        Assertion(pss != nullptr, "pss != NULL");
        if (pss == nullptr || pss->system_info == nullptr) {
            continue;
        }
        vec3d origin;
        // The parent's own origin, taken as the zero point of that submodel, is turned and moved
        // into the world with its current pose. This happens before the parent is marked as blown
        // off.
        model_local_point_to_world(&origin, &vmd_zero_vector, pm, pmi, parent, &objp->orient, &objp->pos);
        model_release_live_debris(objp, shipp, pss, &origin, 3.0f);
        pmi->submodel[static_cast<std::size_t>(parent)].blown_off = true;
    }
}

// pmi must be an instance of pm, since its submodel orientations are indexed with pm's submodel
// numbers.
void ship_release_hull_debris(polygon_model* pm, polygon_model_instance* pmi, object* objp, const vec3d* exp_center)
{
    ship* shipp = &Ships[objp->instance];
    // In a network game every machine numbers the pieces alike, from the ship's base.
    // A ship the master gave no debris range (a base of 0) numbers nothing.
    const bool numbered =
        (Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_IN_MISSION) && shipp->debris_net_signature != 0;
    ushort saved_signature = 0;
    if (numbered) {
        // The running debris number is put aside, raised to DEBRIS_SIG_MIN if it is lower, and
        // restored after the loop. Numbers drawn here come from the ship's own range and must not
        // shift those given to later debris.
        saved_signature = std::max(multi_get_next_network_signature(MULTI_SIG_DEBRIS), DEBRIS_SIG_MIN);
        multi_set_network_signature(shipp->debris_net_signature, MULTI_SIG_DEBRIS);
    }

    bool live_released = false;
    for (int k = 0; k < pm->num_debris_objects; ++k) {
        Assertion(pm->id == pmi->model_num, "pm->id == pmi->model_num");
        const int sub = pm->debris_objects[k];
        if (sub < 0 || sub >= pm->n_models) {
            continue;
        }
        const submodel_def& sm = pm->submodel[static_cast<std::size_t>(sub)];
        if (!sm.is_live_debris) {
            // The piece's origin through its parents' turns, then in the world.
            vec3d local = sm.offset;
            // Each step turns the point by the parent's orientation and adds the parent's offset,
            // up to the root. An offset of 2 along z under an unturned parent that sits at 5 along
            // z ends at 7.
            for (int parent = sm.parent; parent >= 0 && parent < pm->n_models;
                 parent = pm->submodel[static_cast<std::size_t>(parent)].parent) {
                vec3d turned;
                vm_vec_rotate_transposed(&turned, &local, &pmi->submodel[static_cast<std::size_t>(parent)].orientation);
                vm_vec_add(&local, &turned, &pm->submodel[static_cast<std::size_t>(parent)].offset);
            }
            vec3d world;
            vm_vec_rotate_transposed(&world, &local, &objp->orient);
            vm_vec_add_in_place(&world, &objp->pos);
            debris_spawn(objp, pm->id, sub, &world, exp_center, true, 3.0f);
        } else if (!live_released) {
            live_released = true;
            ship_release_intact_live_debris(objp);
        }
        // A number is drawn for each valid piece, live ones included and whatever debris_spawn did
        // with it. The numbering so follows the model's piece list, and a piece that failed to
        // spawn on one machine doesn't shift the ones after it.
        if (numbered) {
            multi_assign_network_signature(MULTI_SIG_DEBRIS);
        }
    }

    if (numbered) {
        multi_set_network_signature(saved_signature, MULTI_SIG_DEBRIS);
    }
}
