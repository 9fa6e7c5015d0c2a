// Turrets firing when asked: one bank's shot (beam, swarm salvo or guns and
// launchers with ammunition), the bank's next shot time from the weapon's
// fire wait, bursts and the AI's fire-delay scales, the turret's delayed
// picture of its enemy, the bank queries, and the turret targeting console
// values.
#include "ai/aiturret.h"

#include "ai/ai.h"
#include "ai/aiweapons.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "math/vecmat.h"
#include "model/model_subsystem.h"
#include "model/modelanim.h"
#include "network/multi.h"
#include "network/multi_fire.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "sound/sound.h"
#include "weapon/beam.h"
#include "weapon/flak.h"
#include "weapon/muzzleflash.h"
#include "weapon/swarm.h"
#include "weapon/weapon.h"

#include <algorithm>

float Lethality_range_const = 2.0f;
bool Use_parent_target = false;
// Kept at 1 or more by the "mf" command. The starting 5 appears again as Default_max_checks and in
// the command's help text, so the three have to change together.
int aifft_max_checks = 5;

namespace {

constexpr int Default_max_checks = 5;

console_command Lethality_range_command("lethality_range", "N for modifying range: 1 / (1+N) at 100",
    [] { Lethality_range_const = console_read_float(); });

console_command Use_parent_target_command("use_parent_target", "Sets or toggles the boolean: Use_parent_target",
    [] { console_bool_command("use_parent_target", "Use_parent_target", Use_parent_target); });

console_command Max_checks_command("mf",
    "Adjusts the maximum number of tries an AI may do when trying to pick a subsystem to attack (Default is 5)", [] {
        aifft_max_checks = console_read_int();
        // The number read is stored first and checked afterwards, so a refused value is replaced
        // rather than kept: -3 or 0 prints both messages and leaves 5.
        if (aifft_max_checks <= 0) {
            console_printf("Value must be a non-negative, non-zero integer\n");
            console_printf("aifft_max_checks set to default value of %d\n", Default_max_checks);
            aifft_max_checks = Default_max_checks;
        }
    });

// The range is tested twice: the Assertion reports a bad bank, and the returned value lets callers
// back out where the assertion does not stop the program. The array indexing in the callers relies
// on this check.
bool valid_bank(int bank)
{
    Assertion(bank >= 0 && bank < MAX_SHIP_WEAPONS, "A turret bank must lie in 0 .. 6, not %d", bank);
    return bank >= 0 && bank < MAX_SHIP_WEAPONS;
}

// Does no range check, so the bank must already have passed valid_bank. Secondary banks live in
// their own array: bank 4 is entry 4 - 3 = 1 of the secondary stamps.
stamp* bank_stamp(ship_weapon_state* swp, int bank)
{
    return bank < SHIP_BANK_PRIMARIES ? &swp->next_primary_fire_stamp[bank]
                                      : &swp->next_secondary_fire_stamp[bank - SHIP_BANK_PRIMARIES];
}

// A slot whose type is OBJ_NONE holds no object, so an index in range can still give null. Callers
// have to handle null even for an index that once named an enemy.
object* valid_object(int objnum)
{
    return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE ? &Objects[objnum] : nullptr;
}

// The turret refuses to fire a weapon of the class at a target protected
// from it.
bool target_protected_from(const weapon_info& wip, const object* enemy, const char* shipname)
{
    using OF = Object::Object_Flags;
    // The message doubles as the verdict: null means nothing protects the target. Each text must
    // keep exactly one %s, since it is used as the format for the ship's name.
    const char* what = nullptr;
    // Each test needs both the weapon kind and the matching protection, so a weapon that fails one
    // test still reaches the next. A flak weapon of laser subtype is therefore refused by a target
    // that is laser protected but not flak protected.
    if (wip.wi_flags[Weapon::Info_Flags::Beam] && enemy->flags[OF::Beam_protected]) {
        what = "Ship %s is trying to fire beam turret at beam protected ship\n";
    } else if (wip.wi_flags[Weapon::Info_Flags::Flak] && enemy->flags[OF::Flak_protected]) {
        what = "Ship %s is trying to fire flak turret at flak protected ship\n";
    } else if (wip.subtype == WP_LASER && enemy->flags[OF::Laser_protected]) {
        what = "Ship %s is trying to fire laser turret at laser protected ship\n";
    } else if (wip.subtype == WP_MISSILE && enemy->flags[OF::Missile_protected]) {
        what = "Ship %s is trying to fire missile turret at missile protected ship\n";
    }
    if (what == nullptr) {
        return false;
    }
    log_printf_category("Warning", what, shipname);
    return true;
}

void run_turret_fired_hook(object* parent, object* weapon_objp, object* beam_objp, object* enemy)
{
    // The callers here give either a weapon or a beam and pass null for the other, so a script can
    // tell the two kinds of shot apart. The names pushed here and popped below must stay the same
    // four, or variables of this shot would outlive the hook.
    The_script_state.push_hook_objects({{"Ship", parent}, {"Weapon", weapon_objp}, {"Beam", beam_objp}, {"Target", enemy}});
    The_script_state.run_conditional_hooks(CHA_ONTURRETFIRED, parent);
    The_script_state.pop_hook_variables({"Ship", "Weapon", "Beam", "Target"});
}

// The next bank of the set (wrapping to 0), unless the turret fires all
// its guns together.
void next_bank(int* current, int count, bool multiple_guns)
{
    // The count test also keeps the modulo below from dividing by zero. With two banks, bank 0
    // moves on to 1 and bank 1 back to 0.
    if (multiple_guns || count <= 0) {
        return;
    }
    *current = (*current + 1) % count;
}

} // namespace

const weapon_info* turret_bank_weapon_info(const ship_weapon_state* swp, int bank)
{
    Assertion(swp != nullptr, "A turret's weapons are needed");
    if (swp == nullptr || !valid_bank(bank)) {
        return nullptr;
    }
    const int cls = bank < SHIP_BANK_PRIMARIES ? swp->primary_bank_weapons[bank]
                                               : swp->secondary_bank_weapons[bank - SHIP_BANK_PRIMARIES];
    // A class number outside the weapon table, such as a negative one, counts as an empty bank.
    // The pointer leads into Weapon_info itself, which turret_fire_bank uses to get the class
    // number back.
    return cls >= 0 && cls < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<std::size_t>(cls)]
                                                                   : nullptr;
}

stamp turret_bank_ready_stamp(const ship_weapon_state* swp, int bank)
{
    Assertion(swp != nullptr, "A turret's weapons are needed");
    if (swp == nullptr || !valid_bank(bank)) {
        return 0;
    }
    return bank < SHIP_BANK_PRIMARIES ? swp->next_primary_fire_stamp[bank]
                                      : swp->next_secondary_fire_stamp[bank - SHIP_BANK_PRIMARIES];
}

int turret_first_bank(const ship_weapon_state* swp)
{
    Assertion(swp != nullptr, "A turret's weapons are needed");
    if (swp == nullptr) {
        return -1;
    }
    if (swp->num_primary_banks > 0) {
        return 0;
    }
    return swp->num_secondary_banks > 0 ? SHIP_BANK_PRIMARIES : -1;
}

void turret_update_enemy_picture(const ai_info* aip, const object* enemy, ship_subsys* turret)
{
    Assertion(aip != nullptr && enemy != nullptr && turret != nullptr, "arguments cannot be null");
    if (aip == nullptr || enemy == nullptr || turret == nullptr) {
        return;
    }
    // Between refreshes the turret aims at an extrapolated enemy, so a sudden turn goes unnoticed
    // for a while. At velocity 60 and a frame of 0.02 s the picture moves 1.2 units. A second call
    // in the same frame would move it twice.
    if (Missiontime < turret->next_aim_pos_time) {
        vm_vec_scale_add(&turret->last_aim_enemy_pos, &turret->last_aim_enemy_pos, &turret->last_aim_enemy_vel,
            Frame_time_seconds);
        return;
    }
    turret->last_aim_enemy_pos = enemy->pos;
    turret->last_aim_enemy_vel = enemy->phys_info.vel;
    // Mission time is fixed point with 65536 units to the second. With a maximum delay of 0.5 s
    // and a draw of 0.4, the next refresh comes 0.2 s later, or 13107 units. A maximum of 0 makes
    // the picture refresh on every call.
    turret->next_aim_pos_time = Missiontime + static_cast<fix>(rand_float01() * aip->ai_turret_max_aim_update_delay * 65536.0f);
}

// Works in three steps: choose the base wait from the burst state, scale it for the AI, then
// divide by the turret's rate of fire. It changes the burst counter and seed as well as the stamp,
// so it must run once per shot or salvo, not as a query.
void turret_schedule_next_shot(int bank, int weapon_class, ship_subsys* turret, const ai_info* parent_aip)
{
    Assertion(turret != nullptr && parent_aip != nullptr, "arguments cannot be null");
    if (turret == nullptr || parent_aip == nullptr || !valid_bank(bank) || weapon_class < 0 ||
        weapon_class >= static_cast<int>(Weapon_info.size())) {
        return;
    }
    const weapon_info& wip = Weapon_info[static_cast<std::size_t>(weapon_class)];
    ship_weapon_state& swp = turret->weapons;
    const bool primary = bank < SHIP_BANK_PRIMARIES;
    // A reference, so the steps below update the turret's stored counter directly. The seed below
    // works the same way.
    int& burst_counter = primary ? swp.primary_burst_counter[bank]
                                 : swp.secondary_burst_counter[bank - SHIP_BANK_PRIMARIES];
    int& burst_seed = primary ? swp.primary_burst_seed[bank] : swp.secondary_burst_seed[bank - SHIP_BANK_PRIMARIES];

    float wait;
    // The counter tells how many short waits the burst has used. With burst_shots 2 the waits run
    // burst_delay, burst_delay, then the long wait, which gives three shots per cycle. With
    // burst_shots 0 this test fails from a counter of 0 and each wait is the long one.
    if (burst_counter < wip.burst_shots) {
        wait = wip.burst_delay;
        ++burst_counter;
    } else {
        // A random wait needs both bounds to be non-zero; if either is 0 the fixed fire wait is
        // used.
        wait = wip.min_delay != 0.0f && wip.max_delay != 0.0f ? rand_float_range(wip.min_delay, wip.max_delay)
                                                             : wip.fire_wait;
        // Starting the counter above 0 shortens the next burst. With burst_shots 4 and a draw of
        // 0.6 it starts at 2, leaving two short waits instead of four.
        burst_counter = wip.burst_shots > 0 && wip.burst_flags[Weapon::Burst_Flags::Random_length]
                            ? static_cast<int>(rand_float01() * static_cast<float>(wip.burst_shots))
                            : 0;
        // Drawn only when a burst ends, so the shots within one burst share a seed.
        burst_seed = ship_new_burst_seed();
    }

    float wait_ms = wait * 1000.0f;
    const bool fast_burst = wip.burst_shots > 0 && wip.burst_flags[Weapon::Burst_Flags::Fast_firing];
    // Weapons with Same_turret_cooldown and fast-firing bursts skip the whole block: no AI scale,
    // no class surcharge and no random spread. Their wait depends only on the weapon and the
    // turret's rate of fire.
    if (!wip.wi_flags[Weapon::Info_Flags::Same_turret_cooldown] && !fast_burst) {
        const bool flak = wip.wi_flags[Weapon::Info_Flags::Flak];
        const float friendly = parent_aip->ai_ship_fire_delay_scale_friendly;
        // In team multiplayer the friendly scale serves both sides, so neither team's turrets gain
        // from being the local player's enemies. Flak takes half the scale: a wait of 2000 ms at
        // scale 1.5 becomes 1500 ms.
        if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM) != 0) {
            wait_ms *= flak ? friendly * 0.5f : friendly;
        } else {
            // A parent without a ship gets team -1, and without a player ship no team counts as
            // friendly; the latter case uses the hostile scale.
            const int team = parent_aip->shipnum >= 0 ? Ships[parent_aip->shipnum].team : -1;
            const bool friendly_team = Player_ship != nullptr && team == Player_ship->team;
            const float scale = friendly_team ? friendly : parent_aip->ai_ship_fire_delay_scale_hostile;
            if (flak) {
                wait_ms *= scale * 0.5f;
            } else if (wip.wi_flags[Weapon::Info_Flags::Huge]) {
                wait_ms *= friendly;
            } else {
                wait_ms *= scale;
            }
        }
        if (parent_aip->ai_class_autoscale) {
            const int classes = static_cast<int>(Ai_class_names.size());
            // The lower the AI class, the longer the wait. With 7 classes, class 4 adds (7 - 4 -
            // 1) * 100 = 200 ms, or 80 ms for flak, and the top class 6 adds nothing.
            wait_ms += static_cast<float>(classes - parent_aip->ai_class - 1) * (flak ? 40.0f : 100.0f);
        }
        // Spreads the wait by up to a tenth either way, so turrets of the same kind drift out of
        // step instead of firing together.
        wait_ms *= rand_float_range(0.9f, 1.1f);
    }

    // A scale below 0 means none; 0 means one shot per firing point.
    if (turret->rof_scale < 0.0f) {
        turret->rof_scale = 1.0f;
    } else if (turret->rof_scale == 0.0f) {
        const int points = turret->system_info != nullptr ? turret->system_info->turret_num_firing_points : 0;
        // The result is written back, so the firing points are counted on the first call and later
        // calls find a positive scale. With 4 firing points a wait of 2000 ms becomes 500 ms. The
        // fallback of 1 keeps the division below from meeting a zero.
        turret->rof_scale = points > 0 ? static_cast<float>(points) : 1.0f;
    }
    wait_ms /= turret->rof_scale;
    *bank_stamp(&swp, bank) = stamp_from_now(static_cast<int>(wait_ms));
}

namespace {

// Fire held back by the AI's missile rules: the turret waits about a second
// (unless the profile forbids the random delay) and counts as having fired.
void turret_hold_fire(ship_subsys* turret, const ai_info* parent_aip, bool last_of_salvo)
{
    // Without a parent AI there is no profile to forbid the delay, so it applies.
    const bool random_delay =
        parent_aip == nullptr || !parent_aip->ai_profile_flags[AI::Profile_Flags::Dont_insert_random_turret_fire_delay];
    if (last_of_salvo && random_delay) {
        // Gives 900 to 1100 ms. This is the stamp of the whole turret, not of the bank, whose own
        // stamp and burst counter stay untouched because no shot was scheduled.
        turret->turret_stamp = stamp_from_now(static_cast<int>((0.9f + 0.2f * rand_float01()) * 1000.0f));
    }
    turret->flags.set(Ship::Subsystem_Flags::Has_fired);
    model_anim_trigger_type_subsys(turret, TRIGGER_TYPE_TURRET_FIRING, ANIMATION_SUBTYPE_ALL, 1);
}

// A turret beam fires only while the turret's beams are free.
bool turret_fire_beam(ship_subsys* turret, object* parent, object* enemy, int weapon_class, int burst_seed)
{
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    if ((turret->weapons.flags & SW_FLAG_BEAM_FREE) == 0) {
        return false;
    }
    beam_fire_request request;
    request.beam_info_index = weapon_class;
    request.shooter = parent;
    request.target = enemy;
    // Only beams flagged against subsystems get the targeted subsystem; for others the request
    // names just the enemy object.
    request.target_subsys = wip->wi_flags[Weapon::Info_Flags::Anti_subsystem_beam] ? turret->targeted_subsys : nullptr;
    request.turret = turret;
    request.accuracy = 1.0f;
    request.burst_seed = burst_seed;
    request.fire_method = BeamFireMethod::Turret;
    const int beam_objnum = beam_launch(&request);
    // A launch that gives no object skips the records and the script hook, but the turret still
    // counts as having fired below.
    if (beam_objnum >= 0) {
        Ships[parent->instance].last_fired_turret = turret;
        turret->last_fired_weapon_info_index = weapon_class;
        run_turret_fired_hook(parent, nullptr, &Objects[beam_objnum], enemy);
    }
    turret->flags.set(Ship::Subsystem_Flags::Has_fired);
    return true;
}

// Swarm and corkscrew missiles are queued; an empty ammunition bank moves on
// to the next one (unless the guns fire together) and fires nothing.
bool turret_fire_swarm(ship_subsys* turret, int parent_objnum, int weapon_class, int bank)
{
    const subsystem_definition& def = *turret->system_info;
    ship_weapon_state& swp = turret->weapons;
    // A negative current bank means none was chosen yet; it becomes 0 so that the ammunition
    // lookup below has a valid index.
    if (swp.current_secondary_bank < 0) {
        swp.current_secondary_bank = 0;
    }
    if (def.flags[Model::Subsystem_Flags::Turret_use_ammo] && swp.current_secondary_bank < SHIP_BANK_SECONDARIES &&
        swp.secondary_bank_ammo[swp.current_secondary_bank] < 0) {
        if (!def.flags[Model::Subsystem_Flags::Use_multiple_guns]) {
            // At least 1 is used as the divisor, so a turret without secondary banks does not
            // divide by zero.
            swp.current_secondary_bank = (swp.current_secondary_bank + 1) % std::max(swp.num_secondary_banks, 1);
        }
        return false;
    }
    // Nothing is created here: the queue gets the parent, turret, class and bank. The launch
    // sound, muzzle flash and hook of turret_fire_shot are therefore not run on this path.
    turret_swarm_queue(parent_objnum, turret, weapon_class, bank);
    turret->flags.set(Ship::Subsystem_Flags::Has_fired);
    return true;
}

// A turret that uses ammunition pays for one shot from its current bank (a
// salvo pays for every firing point); an empty bank moves on. False when the
// shot cannot be paid.
bool turret_pay_ammo(ship_subsys* turret, const weapon_info* wip)
{
    const subsystem_definition& def = *turret->system_info;
    ship_weapon_state& swp = turret->weapons;
    const bool multiple_guns = def.flags[Model::Subsystem_Flags::Use_multiple_guns];
    // The weapon's subtype, not the bank being fired, decides which side pays. A weapon that is
    // neither laser nor missile costs nothing and gets true.
    if (wip->subtype == WP_LASER) {
        if (swp.num_primary_banks <= 0) {
            return false;
        }
        // The first request only chooses bank 0 and is refused; the next one can pay from it. The
        // missile branch does the same.
        if (swp.current_primary_bank < 0) {
            swp.current_primary_bank = 0;
            return false;
        }
        int& ammo = swp.primary_bank_ammo[swp.current_primary_bank % SHIP_BANK_PRIMARIES];
        if (ammo < 0) {
            next_bank(&swp.current_primary_bank, swp.num_primary_banks, multiple_guns);
            return false;
        }
        // A salvo laser with 4 firing points takes 4 from the bank for this one shot, so 10 rounds
        // become 6. The missile branch takes 1 whatever the Salvo flag says.
        ammo -= def.flags[Model::Subsystem_Flags::Salvo] ? def.turret_num_firing_points : 1;
    } else if (wip->subtype == WP_MISSILE) {
        if (swp.num_secondary_banks <= 0) {
            return false;
        }
        if (swp.current_secondary_bank < 0) {
            swp.current_secondary_bank = 0;
            return false;
        }
        const int sbank = swp.current_secondary_bank % SHIP_BANK_SECONDARIES;
        // Steps the slot before the ammunition is looked at, so a refused shot moves it too. The
        // modulo relies on turret_fire_bank having turned away turrets without firing points.
        swp.secondary_next_slot[sbank] = (swp.secondary_next_slot[sbank] + 1) % def.turret_num_firing_points;
        int& ammo = swp.secondary_bank_ammo[sbank];
        if (ammo < 0) {
            next_bank(&swp.current_secondary_bank, swp.num_secondary_banks, multiple_guns);
            return false;
        }
        --ammo;
    }
    return true;
}

// One weapon from the turret's current gun: its target, the hook, the flak
// range or muzzle flash, and the launch sound (the player's own turrets stay
// quiet unless told otherwise).
void turret_fire_shot(ship_subsys* turret, object* parent, object* enemy, int weapon_class,
    const matrix& firing_orient, const vec3d& dir, float flak_range)
{
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    const int parent_objnum = OBJ_INDEX(parent);
    vec3d shot_pos;
    vec3d shot_dir;
    // Asked again for each shot because turret_next_fire_pos moves on between them, so a weapon
    // with several shots walks along the barrels. Only the position is taken from here; the
    // orientation comes from the caller and is the same for all shots of one call.
    turret_gun_world_position(parent, turret, &shot_pos, &shot_dir, true, nullptr);
    const int weapon_objnum =
        weapon_create(&shot_pos, &firing_orient, weapon_class, parent_objnum, -1, false, false, 0.0f, turret);
    // No weapon was made, so there is nothing to aim, announce or sound. The caller goes on as if
    // the shot had left.
    if (weapon_objnum < 0) {
        return;
    }
    weapon_set_homing_target(
        weapon_objnum, parent_objnum, turret->turret_enemy_objnum, true, turret->targeted_subsys);
    object* weapon_objp = &Objects[weapon_objnum];
    weapon& wp = Weapons[weapon_objp->instance];
    Ships[parent->instance].last_fired_turret = turret;
    turret->last_fired_weapon_info_index = weapon_class;
    wp.turret = turret;
    // The enemy is null when its object slot has been emptied, so its signature can be read only
    // inside this test.
    if (enemy != nullptr) {
        wp.target_num = turret->turret_enemy_objnum;
        wp.target_sig = enemy->signature;
    }
    run_turret_fired_hook(parent, weapon_objp, nullptr, enemy);
    if (wip->wi_flags[Weapon::Info_Flags::Flak]) {
        flak_spawn_muzzle_flash(&shot_pos, &dir, &parent->phys_info, weapon_class);
        // The range belongs to the single shot, so each flak shell must get it after creation.
        // Flak has its own flash; other weapons flash only when their class names one.
        flak_set_detonation_range(weapon_objp, flak_range);
    } else if (wip->muzzle_flash >= 0) {
        mflash_create(&shot_pos, &dir, &parent->phys_info, wip->muzzle_flash);
    }
    // Only the multiplayer master announces the shot. Flak uses a message of its own because the
    // detonation range has to travel with it.
    if (MULTIPLAYER_MASTER) {
        const int turret_index = ship_subsystem_index(turret, parent_objnum);
        if (wip->wi_flags[Weapon::Info_Flags::Flak]) {
            multi_send_flak_fired(parent_objnum, turret_index, flak_range, weapon_objnum);
        } else {
            multi_send_turret_fired(parent_objnum, turret_index, weapon_objnum);
        }
    }
    const bool player_quiet = parent == Player_obj && !turret->flags[Ship::Subsystem_Flags::Play_sound_for_player];
    if (!player_quiet && gamesnd_game_sound_valid(wip->launch_snd)) {
        snd_play_positional(gamesnd_entry_for_handle(wip->launch_snd), &shot_pos, &View_position, 0.0f);
    }
}

} // namespace

bool turret_fire_bank(int bank, ship_subsys* turret, int parent_objnum, const vec3d* gun_pos, const vec3d* gun_dir,
    float flak_range)
{
    Assertion(turret != nullptr && gun_pos != nullptr && gun_dir != nullptr, "arguments cannot be null");
    if (turret == nullptr || gun_pos == nullptr || gun_dir == nullptr || !valid_bank(bank) ||
        turret->system_info == nullptr) {
        return false;
    }
    object* parent = valid_object(parent_objnum);
    if (parent == nullptr || parent->type != OBJ_SHIP) {
        return false;
    }
    ship& parent_ship = Ships[parent->instance];
    ai_info* parent_aip = ai_info_of(parent);
    const subsystem_definition& def = *turret->system_info;
    ship_weapon_state& swp = turret->weapons;
    const weapon_info* wip = turret_bank_weapon_info(&swp, bank);
    // A turret without firing points has nowhere to fire from.
    if (wip == nullptr || def.turret_num_firing_points <= 0) {
        return false;
    }
    const int weapon_class = static_cast<int>(wip - Weapon_info.data());
    using MSF = Model::Subsystem_Flags;
    // True for turrets without the Salvo flag. With the flag and 4 firing points, positions 0, 1
    // and 2 give false and position 3 gives true, as (3 + 1) % 4 is 0.
    const bool last_of_salvo =
        !(def.flags[MSF::Salvo] && (turret->turret_next_fire_pos + 1) % def.turret_num_firing_points != 0);
    // Earlier shots of a salvo pass even while the stamp is pending, because the stamp is only
    // renewed at the last one.
    if (!stamp_passed(turret_bank_ready_stamp(&swp, bank)) && last_of_salvo) {
        return false;
    }

    object* enemy = valid_object(turret->turret_enemy_objnum);
    if (enemy != nullptr && target_protected_from(*wip, enemy, parent_ship.ship_name)) {
        return false;
    }

    const int secondary_bank = bank >= SHIP_BANK_PRIMARIES ? bank - SHIP_BANK_PRIMARIES : -1;
    // A turret whose enemy index is out of range also ends up here, since the check refuses a
    // missing target. Such a turret holds its fire and still returns true.
    if (ai_missile_fire_allowed(parent_objnum, turret->turret_enemy_objnum, weapon_class, secondary_bank, turret) ==
        0) {
        turret_hold_fire(turret, parent_aip, last_of_salvo);
        return true;
    }

    // The turret remembers the direction just as the caller gave it; the shot uses a normalized
    // copy, which the orientation matrix is built from.
    vec3d dir = *gun_dir;
    turret->turret_last_fire_direction = *gun_dir;
    vm_vec_normalize(&dir);
    matrix firing_orient;
    vm_vector_2_matrix(&firing_orient, &dir, nullptr, nullptr);
    // Read before the next shot is scheduled, since scheduling replaces the seed at the end of a
    // burst. Read later, the last beam of a burst would carry the next burst's seed.
    const int burst_seed = bank < SHIP_BANK_PRIMARIES ? swp.primary_burst_seed[bank]
                                                      : swp.secondary_burst_seed[bank - SHIP_BANK_PRIMARIES];
    // Comes before the beam and swarm branches because both return directly and would otherwise
    // leave the bank without a new stamp.
    if (last_of_salvo && parent_aip != nullptr) {
        turret_schedule_next_shot(bank, weapon_class, turret, parent_aip);
    }

    if (wip->wi_flags[Weapon::Info_Flags::Beam]) {
        return turret_fire_beam(turret, parent, enemy, weapon_class, burst_seed);
    }
    if (wip->wi_flags[Weapon::Info_Flags::Swarm] || wip->wi_flags[Weapon::Info_Flags::Corkscrew]) {
        return turret_fire_swarm(turret, parent_objnum, weapon_class, bank);
    }

    const bool use_ammo = def.flags[MSF::Turret_use_ammo];
    // A shot count of 0 still fires once. Each shot pays on its own, so a bank can run out part
    // way through.
    for (int shot = 0; shot < std::max(wip->shots, 1); ++shot) {
        if (use_ammo && !turret_pay_ammo(turret, wip)) {
            return false;
        }
        turret_fire_shot(turret, parent, enemy, weapon_class, firing_orient, dir, flak_range);
        ++turret->turret_next_fire_pos;
    }
    // Takes back one step of the loop: with one shot the position ends where it began, with 3
    // shots it ends 2 further on.
    --turret->turret_next_fire_pos;
    // Each shot moves the end of the animation to 100 ms from now, but only while the turret
    // stands in its ready position.
    if (turret->turret_animation_position == TURRET_ANIMATION_READY) {
        turret->turret_animation_done_time = stamp_from_now(100);
    }
    turret->flags.set(Ship::Subsystem_Flags::Has_fired);
    model_anim_trigger_type_subsys(turret, TRIGGER_TYPE_TURRET_FIRING, ANIMATION_SUBTYPE_ALL, 1);
    return true;
}
