/*
 * Takes a ship from its killing blow into its death roll and handles the killer record, mission
 * log, messages and camera that go with it. ship_start_death is the main path: it notes the
 * killer, moves the camera when the local player died, credits the kill, marks the registry, then
 * has ship_begin_death_roll set the timers and the tumble. ship_destroy_self logs its own entry
 * and joins that path without a killer. The explosion is not made here: the roll leaves its times
 * on the ship as timestamps. Kill credit and the destroyed entry are skipped on network clients.
 */
#include "ship/ship_damage.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"
#include "ship/ship_lookup.h"
#include "ship/ship_messages.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_weapons.h"
#include "ship/shiptype.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "debris/debris.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "io/joy_ff.h"
#include "localization/localize.h"
#include "math/random.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "network/multi.h"
#include "network/multi_chat.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "weapon/emp.h"
#include "render/3d.h"
#include "scripting/scripting.h"
#include "sound/sound.h"
#include "stats/scoring.h"
#include "systemvars/systemvars.h"
#include "weapon/beam.h"
#include "weapon/shockwave.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Shards a vaporized ship leaves at most.
constexpr int MAX_VAPORIZE_DEBRIS = 16;

// The ship's death-roll sound among the player sound slots a class overrides.
constexpr int SND_DEATH_ROLL = 6;

// The connected network player flying the object, or null.
player* network_player_of(const object* objp)
{
    // The result is also null in a single-player game and for an object without a network player,
    // so callers have to test it before use.
    if (!(Game_mode & GM_MULTIPLAYER) || objp == nullptr) {
        return nullptr;
    }
    const int index = net_player_index_for_object(OBJ_INDEX(objp));
    return index >= 0 ? Net_players[index].m_player : nullptr;
}

// The name the log and the killer records give a ship: a network player's
// callsign, else the ship's name.
const char* logged_name(const object* objp, const char* ship_name)
{
    // An empty callsign falls back to the ship's name, so the entry never takes a blank callsign.
    // The pointer leads into the player's or the ship's own storage and is not a copy.
    const player* np = network_player_of(objp);
    return np != nullptr && np->callsign[0] != '\0' ? np->callsign : ship_name;
}

// The killer's name from the signature of its damage record: a live ship's
// (or ghost's), else the registry's entry of that signature; null when none.
const char* killer_name_of(int signature)
{
    // Damage records keep signatures rather than object numbers, because an object number can be
    // taken over by another object once the attacker is gone.
    const int objnum = obj_by_signature(signature);
    if (objnum >= 0) {
        const object* objp = &Objects[objnum];
        Assertion((objp->type == OBJ_SHIP) || (objp->type == OBJ_GHOST),
            "(objp->type == OBJ_SHIP ) || (objp->type == OBJ_GHOST)");
        if (objp->instance >= 0 && objp->instance < MAX_SHIPS &&
            (objp->type == OBJ_SHIP || objp->type == OBJ_GHOST)) {
            return logged_name(objp, Ships[objp->instance].ship_name);
        }
        // A signature still in use by something without a valid ship instance ends the search
        // here, and the registry is not consulted.
        return nullptr;
    }
    for (const ship_registry_record& entry : Ship_registry_entries) {
        if (entry.objp != nullptr && entry.objp->signature == signature) {
            return entry.name;
        }
        // A ship that has already left has no object to compare, so its signature is read from the
        // exited list. The index is range-checked before it is used.
        if (entry.exited_index >= 0 && entry.exited_index < static_cast<int>(Exited_ship_list.size()) &&
            Exited_ship_list[static_cast<std::size_t>(entry.exited_index)].obj_signature == signature) {
            return entry.name;
        }
    }
    return nullptr;
}

// The killer's parent ship: its species and its name (a network player's
// callsign when the ship is one's), written into the record.
void record_parent_ship(player* record, const object* parent_objp, const char* missing_log)
{
    if (!ship_object_valid(parent_objp)) {
        return;
    }
    const ship& parent = Ships[parent_objp->instance];
    const ship_info* sip = ship_class_of(&parent);
    // The species is stored before the name is settled. In a network game, a parent flagged as a
    // player's ship but without a network player therefore leaves the species set and the name as
    // the caller cleared it.
    record->killer_species = sip != nullptr ? sip->species : -1;
    const char* name = ship_display_name(&parent);
    if ((Game_mode & GM_MULTIPLAYER) && parent_objp->flags[Object::Object_Flags::Player_ship]) {
        const player* np = network_player_of(parent_objp);
        if (np == nullptr) {
            log_printf_category("Network", missing_log, parent.ship_name);
            return;
        }
        name = np->callsign;
    }
    // strncpy adds no terminator when the name fills the whole length, so the last byte is set by
    // hand. A longer name is cut to NAME_LENGTH - 1 characters.
    std::strncpy(record->killer_parent_name, name, NAME_LENGTH - 1);
    record->killer_parent_name[NAME_LENGTH - 1] = '\0';
}

// An index outside the object table, as for an object without a parent, gives null. What occupies
// the slot is not examined here; record_parent_ship checks that it is a valid ship.
const object* parent_of(const object* objp)
{
    return objp->parent >= 0 && objp->parent < MAX_OBJECTS ? &Objects[objp->parent] : nullptr;
}

} // namespace

void player_record_killer(object* ship_objp, object* killer_objp)
{
    // Only ships flagged as a player's get a killer record, and a network client leaves the record
    // alone.
    if (ship_objp == nullptr || !ship_objp->flags[Object::Object_Flags::Player_ship] || MULTIPLAYER_CLIENT) {
        return;
    }
    player* record = (Game_mode & GM_NORMAL) ? Player : network_player_of(ship_objp);
    if (record == nullptr) {
        return;
    }
    // The record lives on between deaths, so the previous one is wiped before anything can return
    // early. Otherwise a death without a known killer would still show the last killer's name and
    // flags.
    record->flags &= ~(PLAYER_FLAGS_KILLED_BY_MARKED_SHIP | PLAYER_FLAGS_KILLED_SELF_MARKED |
                       PLAYER_FLAGS_KILLED_SELF_PRIMARY | PLAYER_FLAGS_KILLED_SELF_MISSILE |
                       PLAYER_FLAGS_KILLED_SELF_SHOCKWAVE);
    record->killer_objtype = -1;
    record->killer_species = -1;
    record->killer_weapon_index = -1;
    record->killer_parent_name[0] = '\0';
    if (killer_objp == nullptr || killer_objp->type == OBJ_NONE) {
        return;
    }
    record->killer_objtype = killer_objp->type;
    switch (killer_objp->type) {
    case OBJ_SHIP: {
        if (!ship_object_valid(killer_objp)) {
            break;
        }
        // These two marks are independent: the first is read from the killer's ship, the second
        // from the victim's own, so one kill can set both.
        if (Ships[killer_objp->instance].flags[Ship::Ship_Flags::Killer_marker]) {
            record->flags |= PLAYER_FLAGS_KILLED_BY_MARKED_SHIP;
        }
        if (Ships[ship_objp->instance].death_marker) {
            record->flags |= PLAYER_FLAGS_KILLED_SELF_MARKED;
        }
        record_parent_ship(record, killer_objp, "Couldn't find player object for killer of %s\n");
        break;
    }
    case OBJ_WEAPON: {
        const int weapon_class = Weapons[killer_objp->instance].weapon_info_index;
        record->killer_weapon_index = weapon_class;
        const object* parent = parent_of(killer_objp);
        // Both pointers can be null, and two nulls compare equal, so the extra test keeps a weapon
        // without a parent from counting as the player's own. Any subtype other than WP_MISSILE is
        // recorded as a primary.
        if (parent == Player_obj && parent != nullptr && weapon_class >= 0 && weapon_class < weapon_info_size()) {
            record->flags |= Weapon_info[static_cast<std::size_t>(weapon_class)].subtype == WP_MISSILE
                                 ? PLAYER_FLAGS_KILLED_SELF_MISSILE
                                 : PLAYER_FLAGS_KILLED_SELF_PRIMARY;
        }
        record_parent_ship(record, parent, "Couldn't find player object of weapon for killer of %s\n");
        break;
    }
    case OBJ_SHOCKWAVE: {
        record->killer_weapon_index = shockwave_get_weapon_index(killer_objp->instance);
        const object* parent = parent_of(killer_objp);
        if (parent == Player_obj && parent != nullptr) {
            record->flags |= PLAYER_FLAGS_KILLED_SELF_SHOCKWAVE;
        }
        record_parent_ship(record, parent, "Couldn't find player object of shockwave for killer of %s\n");
        break;
    }
    case OBJ_BEAM: {
        // A beam's shooter comes from the beam code as an object number, not from the object's
        // parent field, so it needs its own range check.
        const int parent = beam_parent_object(killer_objp);
        if (parent >= 0 && parent < MAX_OBJECTS) {
            record_parent_ship(record, &Objects[parent], "Couldn't find player object for killer of %s\n");
        }
        break;
    }
    default:
        break;
    }
}

void player_death_camera_start(object* killer_objp)
{
    log_printf_category("Network", "starting my player death\n");
    // The event is queued before the player object is tested, so the game still moves to the death
    // state when there is no object to aim a camera at.
    gameseq_queue_event(GS_EVENT_DEATH_DIED);
    if (Player_obj == nullptr) {
        return;
    }

    // The camera looks at the player from the side of whoever killed it.
    const object* killer = killer_objp;
    // A projectile, blast or beam is traced back to the object that fired it. When that parent
    // can't be found, the weapon object itself stays the reference point.
    if (killer != nullptr) {
        if (killer->type == OBJ_WEAPON || killer->type == OBJ_SHOCKWAVE) {
            if (const object* parent = parent_of(killer)) {
                killer = parent;
            }
        } else if (killer->type == OBJ_BEAM) {
            const int parent = beam_parent_object(killer);
            if (parent >= 0 && parent < MAX_OBJECTS) {
                killer = &Objects[parent];
            }
        }
    }
    if (killer == nullptr) {
        killer = Player_obj;
    }

    const matrix& orient = Player_obj->orient;
    vec3d camera_dir;
    // This adds up to 2 * forward + 2 * right + up. With unit axes its length is 3, so after
    // normalizing the direction is (2/3 right, 1/3 up, 2/3 forward) in the ship's own frame.
    vm_vec_add(&camera_dir, &orient.fvec, &orient.rvec);
    vm_vec_scale(&camera_dir, 2.0f);
    vm_vec_add_in_place(&camera_dir, &orient.uvec);
    vm_vec_normalize(&camera_dir);

    vec3d dir;
    float dist;
    // This also covers a player killed by its own weapon, since the weapon was traced back to its
    // parent above. There is no line between two objects to follow, so the camera goes 50 units
    // along the nose.
    if (killer == Player_obj) {
        dir = orient.fvec;
        dist = 50.0f;
    } else {
        // The direction runs from the killer to the player, and the camera is placed further along
        // it, beyond the player. A killer 400 units away gives a distance of 400, which the cap
        // below cuts to 100.
        vm_vec_sub(&dir, &Player_obj->pos, &killer->pos);
        dist = vm_vec_mag(&dir);
        // Two objects at the same spot have no direction between them, and scaling by 1 / 0 would
        // spoil the camera position, so a fixed axis and a distance of 1 are used.
        if (dist <= 0.0f) {
            dir = vmd_x_vector;
            dist = 1.0f;
        } else {
            vm_vec_scale(&dir, 1.0f / dist);
        }
    }
    dist = std::min(dist, 100.0f);
    // The camera is also moved 10 units sideways. If the right axis lies within about 37 degrees
    // of the line (cosine above 0.8), that shift would mostly run along it, so the forward axis is
    // used instead.
    const vec3d& side = std::fabs(vm_vec_dot_product(&orient.rvec, &dir)) > 0.8f ? orient.fvec : orient.rvec;

    vm_vec_scale_add(&Dead_camera_position, &Player_obj->pos, &dir, dist);
    vm_vec_add_scaled(&Dead_camera_position, &side, 10.0f);
    Dead_camera_forward = camera_dir;
    Dead_camera_time = -1.0f;
    if (Player_ai != nullptr) {
        Player_ai->target_objnum = -1;
    }
}

void ship_spawn_vaporize_debris(object* objp, const vec3d* pos)
{
    // The random factor averages 1. With impact_effects at 2 and a random value of 0.5 this is 5 +
    // 4 * 2 * 1 = 13 shards; at 4 it would be 21, which the limit cuts to 16. At 0 it is 5.
    const int count = std::min(MAX_VAPORIZE_DEBRIS,
        5 + static_cast<int>(4.0f * static_cast<float>(Detail_settings.impact_effects) * (rand_float01() + 0.5f)));
    for (int i = 0; i < count; ++i) {
        // The two -1 values stand where ship_release_hull_debris passes a model and a submodel, so
        // these shards are not tied to a piece of the ship's hull.
        debris_spawn(objp, -1, -1, pos, nullptr, false, 1.4f);
    }
}

void ship_spawn_vaporize_debris(ship* shipp)
{
    // A ship without an object has no position to spawn at, so nothing is made.
    if (shipp->objnum < 0) {
        return;
    }
    object* objp = &Objects[shipp->objnum];
    ship_spawn_vaporize_debris(objp, &objp->pos);
}

void ship_begin_death_roll(object* objp, float percent_killed)
{
    Assertion(objp != nullptr && objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    Assertion(objp != nullptr && objp->instance >= 0 && objp->instance < MAX_SHIPS,
        "objp->instance >= 0 && objp->instance < MAX_SHIPS");
    if (!ship_object_valid(objp)) {
        return;
    }
    const int shipnum = objp->instance;
    ship* shipp = &Ships[shipnum];
    ship_info* sip = shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()
                         ? &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)]
                         : nullptr;
    // Every timing and tumble limit below comes from the class, so a ship without a valid one is
    // left entirely unchanged, not even marked as dying.
    if (sip == nullptr) {
        return;
    }
    const bool kamikaze = shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO &&
                          Ai_info[shipp->ai_index].ai_flags[AI::AI_Flags::No_hit_reaction];

    ai_notify_ship_dying(shipnum);
    ship_primary_stop_firing(objp);
    shipp->flags.set(Ship::Ship_Flags::Dying);
    objp->phys_info.flags |= Physics::Dead_damp | Physics::Reduced_damp;

    // How long the ship rolls before it explodes.
    int delta = sip->base_death_roll_time;
    if (objp->radius < 80.0f) {
        delta -= static_cast<int>(1.01f - 4.0f * percent_killed);
    }
    if (sip->flags[Ship::Class_Flags::Cargo]) {
        delta /= 4;
    }
    delta = std::max(delta, 2);
    // A player's ship gets at least 1000 here, so a short class time can't end the roll almost at
    // once. Kamikaze ships are exempt.
    if (objp->flags[Object::Object_Flags::Player_ship] && !kamikaze) {
        delta = std::max(delta, 1000);
    }
    const float outer = ship_explosion_outer_radius(objp);
    // Ships with a wide blast roll longer. A radius of 200 with an outer radius of 300 adds 3000 +
    // 800 + 1200 = 5000.
    if (outer >= 250.0f) {
        delta += 3000 + static_cast<int>(4.0f * objp->radius + 4.0f * outer);
    }
    if (kamikaze) {
        delta = 2;
    }
    if (sip->flags[Ship::Class_Flags::Aurest]) {
        delta = 7000 + static_cast<int>(3000.0f * rand_float01());
        // expl_propagates belongs to the class and is shared by all its ships, so the value is
        // saved before it is overwritten.
        ship_class_save_expl_propagates(sip);
        sip->expl_propagates = 0;
    }
    if (shipp->special_exp_death_roll_time > 0) {
        delta = std::max(2, shipp->special_exp_death_roll_time);
    }
    shipp->final_death_time = stamp_from_now(delta);
    shipp->end_death_time = shipp->final_death_time;

    float vaporize_chance = 0.0f;
    if (sip->ship_type_index >= 0 && sip->ship_type_index < static_cast<int>(Ship_types.size())) {
        vaporize_chance = Ship_types[static_cast<std::size_t>(sip->ship_type_index)].vaporize_chance;
    }
    // A positive class value replaces that of the ship type. A class value of 0 counts as not set,
    // so it can't switch the type's chance off.
    if (sip->vaporize_chance > 0.0f) {
        vaporize_chance = sip->vaporize_chance;
    }
    // Only final_death_time is shortened; end_death_time keeps the full roll computed above. A
    // vaporization decided by chance does not set the Vaporize flag.
    if (shipp->flags[Ship::Ship_Flags::Vaporize] || rand_float01() < vaporize_chance) {
        shipp->final_death_time = stamp_from_now(100);
    }

    shipp->pre_death_explosion_happened = 0;
    shipp->next_fireball = stamp_from_now(0);
    ai_start_death_roll(shipnum);

    const gamesnd_id roll_sound = ship_resolve_sound(objp, gamesnd_id(SND_DEATH_ROLL));
    // The handle is reset first, so a ship whose sound can't be resolved doesn't keep an old one.
    shipp->death_roll_snd = -1;
    if (gamesnd_game_sound_valid(roll_sound)) {
        shipp->death_roll_snd = snd_play_positional(&Snds[static_cast<std::size_t>(roll_sound.value())], &objp->pos,
            &View_position, objp->radius, 1.0f)
                                    .value();
    }
    if (objp == Player_obj) {
        ff_player_death();
    }

    // The wreck tumbles: lighter and faster ships harder. A mass of 2.5 or
    // less would divide by nothing or turn the damping around, so the
    // logarithm stays positive and the size cap below takes over.
    const float log_mass = std::max(std::log10(objp->phys_info.mass / 2.5f), FLT_MIN);
    const float speed = vm_vec_mag(&objp->phys_info.vel);
    // m is the strength of the tumble. A mass of 250 gives a logarithm of 2, and a speed of 67
    // then makes 1.6 / 4 + 5.5 / 2 * 0.75, about 2.46. At a radius of 100 that exceeds the size
    // cap, so m becomes 1.5.
    float m = 1.6f / (log_mass + 2.0f) + ((speed + 3.0f) / 70.0f * 5.5f) / log_mass * 0.75f;
    if (objp->radius * m > 150.0f) {
        m = 150.0f / objp->radius;
    }
    m *= sip->death_roll_rotation_mult;

    vec3d& spin = shipp->deathroll_rotvel;
    spin = objp->phys_info.rotvel;
    // A docked ship keeps the spin it already had; the random tumble is for ships that are on
    // their own.
    if (objp->dock_list == nullptr) {
        const auto clamp_to = [](float value, float cap) {
            return std::fabs(value) > cap ? std::copysign(cap, value) : value;
        };
        spin.x = clamp_to(spin.x + (rand_float01() - 0.5f) * 2.0f * m, sip->death_roll_x_rotation_cap);
        spin.y = clamp_to(spin.y + (rand_float01() - 0.5f) * 3.0f * m, sip->death_roll_y_rotation_cap);
        spin.z += (rand_float01() - 0.5f) * 6.0f * m;
        // Roll has to dominate: with x at 1 and y at -1.5, z is raised to at least 3 in size while
        // keeping its sign. The z cap comes last, so a low cap can still push z below that.
        const float least_z = 2.0f * std::max(std::fabs(spin.x), std::fabs(spin.y));
        if (std::fabs(spin.z) < least_z) {
            spin.z = std::copysign(least_z, spin.z);
        }
        spin.z = clamp_to(spin.z, sip->death_roll_z_rotation_cap);
    }

    physics_record& pi = objp->phys_info;
    pi.side_slip_time_const = 10000.0f;
    pi.max_vel = vmd_zero_vector;
    pi.max_rotvel = vmd_zero_vector;
    // The damping value shrinks as the tumble grows: an m of 1.5 gives about 2.67, an m of 0.5
    // gives 8. It uses m after the class multiplier.
    pi.rotdamp = 4.0f / m;
}

void ship_start_death(object* ship_objp, object* killer_objp, const vec3d* hitpos, float percent_killed,
    bool self_destruct)
{
    Assertion(ship_objp != nullptr, "ship_objp");
    if (!ship_object_valid(ship_objp)) {
        return;
    }
    ship* shipp = &Ships[ship_objp->instance];

    // A script that overrides the death skips the whole built-in sequence, including the Dying
    // flag and the timers. The death hooks further down still run.
    if (!The_script_state.conditional_hook_overrides(CHA_DEATH, ship_objp)) {
        const bool player_ship = ship_objp->flags[Object::Object_Flags::Player_ship];
        if (player_ship && killer_objp != nullptr &&
            ((Game_mode & GM_NORMAL) || net_player_index_for_object(OBJ_INDEX(ship_objp)) >= 0) &&
            !MULTIPLAYER_CLIENT) {
            player_record_killer(ship_objp, killer_objp);
        }
        if (ship_objp == Player_obj) {
            player_death_camera_start(killer_objp);
            emp_hud_effect_stop();
        }
        if (shipp->flags[Ship::Ship_Flags::Vaporize]) {
            ship_spawn_vaporize_debris(shipp);
        }

        // The credited attacker may differ from killer_objp, which dealt the last blow: the log
        // gets the one scoring picks from the damage records. With 30 of 120 damage the share is
        // 25; without a credited attacker the name stays null and the share -1.
        if (!MULTIPLAYER_CLIENT) {
            const int killer_index = scoring_evaluate_kill(ship_objp);
            const char* killer_name = nullptr;
            int damage_percent = -1;
            if (killer_index >= 0) {
                killer_name = killer_name_of(shipp->damage_attacker_signature[killer_index]);
                damage_percent = shipp->total_damage_received > 0.0f
                                     ? static_cast<int>(shipp->damage_by_attacker[killer_index] /
                                                        shipp->total_damage_received * 100.0f)
                                     : 0;
            }
            // ship_destroy_self has already logged its own entry, so a second one for the same
            // ship is left out.
            if (!self_destruct) {
                mission_log_append_entry(LOG_SHIP_DESTROYED, logged_name(ship_objp, shipp->ship_name), killer_name,
                    damage_percent);
            }
            // The share was cut to a whole number, so 10.9 percent counts as 10 and sends no
            // message. The player is recognized by signature, while another shooter is found by
            // its object number and checked to be a valid ship.
            if (damage_percent > 10 && killer_objp != nullptr) {
                if (Player_obj != nullptr && killer_objp->parent_signature == Player_obj->signature) {
                    ship_maybe_schedule_ambient_message(shipp);
                } else if (killer_objp->parent_type == OBJ_SHIP || killer_objp->parent_type == OBJ_START) {
                    if (killer_objp->parent >= 0 && killer_objp->parent < MAX_OBJECTS &&
                        ship_object_valid(&Objects[killer_objp->parent])) {
                        ship_maybe_warn_player_of_threat(shipp, &Ships[Objects[killer_objp->parent].instance]);
                    }
                }
            }
        }

        if (ship_registry_record* record = ship_registry_find(shipp->ship_name)) {
            // The registry's third state: the ship is on its way out.
            record->status = Registry_exited;
        }
        ship_begin_death_roll(ship_objp, percent_killed);

        // The master announces the kill after its own death roll has been set up, passing the same
        // percent_killed that the roll used.
        if (MULTIPLAYER_MASTER) {
            multi_respawn_note_ai(ship_objp);
            multi_send_ship_kill(ship_objp, killer_objp, percent_killed, self_destruct ? 1 : 0);
        }

        if (!player_ship) {
            ship_maybe_praise_player(shipp);
        }

        if (ship_objp == Player_obj) {
            ship_maybe_send_random_message();
        }
    }

    // Hook variables are pushed before the hooks run and popped afterwards. Hitpos exists only
    // when a position was given, so its set and its pop depend on the same test and must stay
    // paired.
    The_script_state.push_hook_objects({{"Self", ship_objp}, {"Ship", ship_objp}, {"Killer", killer_objp}});
    if (hitpos != nullptr) {
        The_script_state.set_hitpos_hook_variable(*hitpos);
    }
    The_script_state.run_conditional_hooks(CHA_DEATH, ship_objp);
    The_script_state.pop_hook_variables({"Self", "Ship", "Killer"});
    if (hitpos != nullptr) {
        The_script_state.pop_hook_variable("Hitpos");
    }
}

void ship_destroy_self(object* objp)
{
    Assertion(objp != nullptr && objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    if (!ship_object_valid(objp)) {
        return;
    }
    const ship& shipr = Ships[objp->instance];
    mission_log_append_entry(LOG_SELF_DESTRUCTED, logged_name(objp, shipr.ship_name), nullptr, 0);
    // Only the master tells the other players. A standalone server sends the chat line but doesn't
    // print it on a HUD.
    if (MULTIPLAYER_MASTER) {
        const player* np = network_player_of(objp);
        if (np != nullptr && np->callsign[0] != '\0') {
            char text[256];
            std::snprintf(text, sizeof(text), "%s %s", np->callsign, XSTR("Self destructed", 1476));
            multi_send_chat_text(Net_player, text, MULTI_MSG_ALL, nullptr, nullptr, MULTI_CHAT_SERVER);
            if (!(Game_mode & GM_STANDALONE_SERVER)) {
                HUD_printf("%s", text);
            }
        }
    }
    // The last argument keeps ship_start_death from adding a destroyed entry to the one logged
    // above. Without a killer or a hit position, it also skips the killer record and the Hitpos
    // variable.
    ship_start_death(objp, nullptr, nullptr, 1.0f, true);
}
