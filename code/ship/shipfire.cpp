// A ship fires its primary banks, its secondary banks and its countermeasures.
#include "ship/ship_fire.h"

#include "ship/ship.h"
#include "ship/ship_effects.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_weapons.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "gamesnd/gamesnd.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_fire.h"
#include "network/multi_obj.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"
#include "ship/ship_damage.h"
#include "ship/ship_lookup.h"
#include "sound/sound.h"
#include "weapon/beam.h"
#include "weapon/cmeasure.h"
#include "weapon/flak.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Turns a trigger pull into weapons in the world, through one entry function each for primaries,
// secondaries and countermeasures. Each entry resolves the object to a ship, applies the refusals,
// sets the wait stamps, creates the weapons, and then plays sounds, tells the network and runs
// script hooks. The primary path carries its shared state from bank to bank in one call record,
// while the secondary path may queue a volley that later calls fire missile by missile.
// Ammunition, stamps, slots and burst counters live in the ship's weapon state, so the order in
// which helpers read and overwrite them matters.
void (*Ship_fire_fail_sound_observer)(bool primary) = nullptr;
// Null unless something installs it, so the call site tests it first. It runs after the script
// hook and gets the number of charges left once this one is spent.
void (*Ship_countermeasure_hook_observer)(object* ship_objp, object* cmeasure_objp, int left) = nullptr;
void (*Ship_flak_muzzle_flash_observer)(const vec3d* pos) = nullptr;

// Folds three cases into one null: a negative number, a number past the table, and a slot that
// holds no object. Callers can pass a target number straight in, including the negative one that
// stands for no target, and test a single pointer.
object* object_or_null(int objnum)
{
    return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE ? &Objects[objnum] : nullptr;
}

namespace {

using SF = Ship::Ship_Flags;
using WIF = Weapon::Info_Flags;

// Game sounds the firing code plays for the player.
constexpr int SND_OUT_OF_MISSILES_OR_NO_LOCK = 26;
constexpr int SND_SECONDARY_CYCLE = 3;
constexpr int SND_PRIMARY_PRIORITY_SOUND = 120;

// Game mode bit under which AI ships fire with their friendly fire delay.
constexpr int GM_FRIENDLY_FIRE_DELAY = 0x800;

// The muzzle flash of a player's flak gun shows from this speed on.
constexpr float FLAK_MUZZLE_FLASH_MIN_SPEED = 45.0f;

// A refused secondary waits this long before the next try.
constexpr int SECONDARY_REFUSAL_DELAY_MS = 800;

constexpr float TWO_PI = 6.28318530718f;

// Guards each index into Weapon_info. An empty bank with a negative class and a class past the end
// of the table both come out as false.
bool valid_weapon(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < weapon_info_size();
}

// A bank's weapon class when it is valid, else -1.
ship* fired_ship(object* objp)
{
    // The object names a ship slot and the slot names its object. Both directions must agree
    // before the ship is used, because a slot whose number points at a different object belongs to
    // another ship. The tests repeat the assertions so that a mismatch still ends in null where
    // execution goes on past an assertion.
    if (objp->type != OBJ_SHIP) {
        return nullptr;
    }
    const int n = objp->instance;
    Assertion(n >= 0 && n < MAX_SHIPS, "n >= 0 && n < MAX_SHIPS");
    if (n < 0 || n >= MAX_SHIPS) {
        return nullptr;
    }
    Assertion(Ships[n].objnum == OBJ_INDEX(objp), "Ships[n].objnum == OBJ_INDEX(obj)");
    if (Ships[n].objnum != OBJ_INDEX(objp)) {
        return nullptr;
    }
    return &Ships[n];
}

// Silent for ships other than the local player's, so the firing code can call it at every refusal
// without first asking whose ship it is.
void primary_fail_sound(const object* objp)
{
    if (objp != Player_obj) {
        return;
    }
    if (Ship_fire_fail_sound_observer != nullptr) {
        Ship_fire_fail_sound_observer(true);
    }
    ship_play_primary_fail_sound();
}

// The result says whether a sound was really played. The weapon damage branch of the secondary
// call uses it to decide whether to print its HUD message, so the false returned for other ships
// also keeps their failures off the player's screen.
bool secondary_fail_sound(const object* objp, const weapon_info* wip)
{
    if (objp != Player_obj) {
        return false;
    }
    if (Ship_fire_fail_sound_observer != nullptr) {
        Ship_fire_fail_sound_observer(false);
    }
    return ship_play_secondary_fail_sound(wip);
}

// An invalid sound number is dropped here, so callers may pass what the tables or a sound lookup
// give them without checking.
void play_2d(gamesnd_id sound, int priority = 0)
{
    if (!gamesnd_game_sound_valid(sound)) {
        return;
    }
    snd_play_2d(gamesnd_entry_for_handle(sound), 0.0f, 1.0f, priority);
}

void play_3d(gamesnd_id sound, const vec3d* pos, float radius = 0.0f)
{
    if (!gamesnd_game_sound_valid(sound)) {
        return;
    }
    snd_play_positional(gamesnd_entry_for_handle(sound), pos, &View_position, radius);
}

// Sets "User" and "Target", runs the two hooks of a shot and removes them.
void run_fire_hooks(object* objp, object* target, int second_action, int weapon_fired_extra)
{
    The_script_state.push_hook_objects({{"User", objp}, {"Target", target}});
    // The extra value goes to the first hook alone: primaries pass 1 and secondaries pass 0. Both
    // hooks must run between the push and the pop, since the scripts read the shooter and the
    // target from those variables.
    The_script_state.run_conditional_hooks(CHA_ONWEAPONFIRED, objp, weapon_fired_extra);
    The_script_state.run_conditional_hooks(second_action, objp, 0);
    The_script_state.pop_hook_variables({"User", "Target"});
}

// Null when the class has no model loaded. The callers then treat the ship as having no firing
// points and create nothing.
const polygon_model* model_of(const ship_info* sip)
{
    return sip->model_num >= 0 ? model_get_by_id(sip->model_num) : nullptr;
}

// The world position of a model point of the ship.
vec3d world_point(const object* objp, const vec3d& model_pnt)
{
    // The point is in the ship's own axes. Turning it by the transposed orientation gives the
    // offset in world axes, and adding the ship's position places it. With an unrotated ship at
    // (100, 0, 0), a model point (0, 0, 5) lands at (100, 0, 5).
    vec3d offset;
    vm_vec_rotate_transposed(&offset, &model_pnt, &objp->orient);
    vec3d pos;
    vm_vec_add(&pos, &objp->pos, &offset);
    return pos;
}

// Late client shots are being replayed: the weapons they make are handed
// to the rollback.
bool rollback_mode()
{
    // Asked again for each created weapon, in addition to the caller's own replay flag. Both must
    // hold before a weapon is handed over for tracking.
    return (Game_mode & (GM_MULTIPLAYER | GM_STANDALONE_SERVER)) != 0 && multi_ship_record_rollback_pending();
}

// ---- Primaries ----

// What every bank of one call shares: the aim at the AI's target.
struct primary_aim {
    // While this is null the other fields keep their defaults. The flag needs_target_pos is set
    // only after a target was found, so code that sees it true may dereference the target without
    // another test.
    object* target = nullptr;
    bool converging_autoaim = false;
    bool autoaim = false;
    bool needs_target_pos = false;
    float autoaim_fov = 0.0f;
    vec3d target_pos = vmd_zero_vector;
    float dist_to_target = 0.0f;
};

// Runs once per call, before the bank loop, so that linked banks share one target position and
// distance. The parts that depend on the weapon, such as flight time and lead, are worked out
// later for each bank.
primary_aim primary_aim_setup(const object* objp, const ship* shipp, const ship_info* sip, const ai_info* aip)
{
    primary_aim aim;
    aim.target = object_or_null(aip->target_objnum);
    if (aim.target == nullptr) {
        return aim;
    }
    const ai_profile* profile = ai_profile_current();
    // The skill level indexes a table of the profile, so it is held inside the table's range
    // first.
    const int skill = std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
    const float profile_fov = profile != nullptr ? profile->player_autoaim_fov[skill] : 0.0f;
    // A profile with a positive autoaim angle turns on converging autoaim in single player even
    // when the class lacks the flag. In multiplayer the class flag alone decides. Converging
    // autoaim implies plain autoaim, which in turn implies that a target position is needed.
    aim.converging_autoaim = sip->aiming_flags[Ship::Aiming_Flags::Autoaim_convergence] ||
                             (profile_fov > 0.0f && !(Game_mode & GM_MULTIPLAYER));
    aim.autoaim = aim.converging_autoaim || sip->aiming_flags[Ship::Aiming_Flags::Autoaim];
    aim.needs_target_pos = aim.autoaim || sip->aiming_flags[Ship::Aiming_Flags::Auto_convergence];
    if (!aim.needs_target_pos) {
        return aim;
    }
    // The wider of the ship's own angle and the profile's angle counts. A ship with 0.1 under a
    // profile with 0.25 gets 0.25.
    aim.autoaim_fov = std::max(shipp->autoaim_fov, profile_fov);
    // A targeted subsystem is aimed at where it sits in the world. Without one, or when its
    // position can't be found, the aim falls back to the target's centre.
    if (aip->targeted_subsys == nullptr ||
        !subsystem_world_position(&aim.target_pos, aim.target, aip->targeted_subsys)) {
        aim.target_pos = aim.target->pos;
    }
    aim.dist_to_target = vm_vec_dist(&aim.target_pos, &objp->pos);
    return aim;
}

// Steps of the fire wait: burst, random delay or the class's wait, scaled for
// AI ships and linked banks. Milliseconds; fast is set for fast-firing burst
// shots.
float primary_fire_wait(const object* objp, const ship* shipp, ship_weapon_state* swp, const ai_info* aip, int bank,
    const weapon_info* wip, int banks_firing, bool* fast)
{
    *fast = false;
    // For weapons with this flag, a pause of at least the full fire wait since the last shot
    // starts a new burst, instead of resuming the one that was broken off. It reads the last-fire
    // stamp, so it has to run before that stamp is renewed for the current shot.
    if (wip->burst_flags[Weapon::Burst_Flags::Resets] &&
        stamp_time_elapsed(swp->last_primary_fire_stamp[bank], static_cast<int>(wip->fire_wait * 1000.0f))) {
        swp->primary_burst_counter[bank] = 0;
    }
    float wait;
    // The counter holds the short waits already given, so a burst has one shot more than
    // burst_shots. With burst_shots 2, the first and second shots are followed by burst_delay and
    // the third by fire_wait, which also sets the counter back to 0 and draws a new seed.
    if (swp->primary_burst_counter[bank] < wip->burst_shots) {
        wait = wip->burst_delay;
        ++swp->primary_burst_counter[bank];
        *fast = wip->burst_flags[Weapon::Burst_Flags::Fast_firing];
    } else if (wip->min_delay != 0.0f && wip->max_delay != 0.0f) {
        wait = rand_float_range(wip->min_delay, wip->max_delay);
    } else {
        wait = wip->fire_wait;
        swp->primary_burst_counter[bank] = 0;
        swp->primary_burst_seed[bank] = ship_new_burst_seed();
    }
    wait *= 1000.0f;

    // The AI scale is left out for player ships, beams and fast-firing burst shots. Which of the
    // two scales applies depends on whether the shooter is on the player's team, or on the game
    // mode bit that gives all AI ships the friendly one.
    if (!objp->flags[Object::Object_Flags::Player_ship] && !*fast && !wip->wi_flags[WIF::Beam]) {
        const bool friendly = (Game_mode & GM_FRIENDLY_FIRE_DELAY) ||
                              (Player_obj != nullptr && Player_obj->type == OBJ_SHIP && Player_obj->instance >= 0 &&
                                  shipp->team == Ships[Player_obj->instance].team);
        wait *= friendly ? aip->ai_ship_fire_delay_scale_friendly : aip->ai_ship_fire_delay_scale_hostile;
    }

    const ai_profile* profile = ai_profile_current();
    if (banks_firing > 1 && !wip->wi_flags[WIF::No_primary_linked_penalty] &&
        !(profile != nullptr && profile->flags[AI::Profile_Flags::Disable_linked_fire_penalty])) {
        int effective = 0;
        // Counts the banks that make linked fire slower: the firing bank itself, plus each other
        // bank whose weapon can be linked and carries the penalty. The firing bank is counted
        // without a test, so the result is at least 1.
        for (int other = 0; other < swp->num_primary_banks && other < MAX_SHIP_PRIMARY_BANKS; ++other) {
            if (other == bank) {
                ++effective;
                continue;
            }
            const int other_class = swp->primary_bank_weapons[other];
            if (valid_weapon(other_class) && !Weapon_info[other_class].wi_flags[WIF::No_primary_linking] &&
                !Weapon_info[other_class].wi_flags[WIF::No_primary_linked_penalty]) {
                ++effective;
            }
        }
        Assertion(effective >= 1, "effective_primary_banks >= 1");
        // Each further counted bank adds half of the wait. Three counted banks give 1 + 0.5 * 2 =
        // 2, so 200 ms become 400 ms, while a single counted bank leaves the wait as it is.
        wait *= 1.0f + 0.5f * static_cast<float>(std::max(effective, 1) - 1);
    }
    return wait;
}

// Whether the barrel of the bank spins fast enough to fire; it spins up
// meanwhile.
bool primary_barrel_ready(ship* shipp, const ship_info* sip, int bank, const weapon_info* wip)
{
    if (!(wip->weapon_submodel_rotate_vel > 0.0f)) {
        return true;
    }
    float& rate = shipp->barrel_spin_rate[bank];
    // The rate grows by one frame's acceleration per call and stops at the weapon's rotation
    // speed. With a speed of 10, an acceleration of 5 and frames of 0.1 s, each call adds 0.5, so
    // the bank needs about 20 calls before it may fire.
    if (rate < wip->weapon_submodel_rotate_vel) {
        rate = std::min(rate + wip->weapon_submodel_rotate_accel * Frame_time_seconds, wip->weapon_submodel_rotate_vel);
    }
    if (sip->show_primary_models[bank]) {
        float& angle = shipp->barrel_angle[bank];
        // The angle is kept from 0 up to a full turn. The remainder takes the sign of its
        // dividend, so a negative result is moved up by one turn.
        angle = std::fmod(angle + rate * Frame_time_seconds, TWO_PI);
        if (angle < 0.0f) {
            angle += TWO_PI;
        }
    }
    return !(rate < wip->weapon_submodel_rotate_vel);
}

// The fighter beams of a bank; the beams launched, or -1 when the energy was
// short (the bank stopped).
int fire_fighter_beams(object* objp, ship* shipp, const ship_info* sip, const ai_info* aip, int bank,
    int weapon_class, const weapon_bank& gun_bank, int wait_ms)
{
    const weapon_info& wi = Weapon_info[static_cast<std::size_t>(weapon_class)];
    ship_weapon_state* swp = &shipp->weapons;
    const int num_slots = gun_bank.num_slots;
    // A class with a beam shot count fires that many beams, but no more than the bank has points.
    // Without a count, each point fires: on a bank of four points, a count of 2 gives two beams
    // and a count of 0 gives four.
    const int points = wi.beam_info.beam_shots != 0 ? std::min(wi.beam_info.beam_shots, num_slots) : num_slots;
    // Beam energy is priced per second and tested here for one frame. Four points at 10 units with
    // a frame of 0.05 s need 2 units. When that is short, the bank waits its normal interval again
    // and is stopped, and the -1 tells the caller to skip the launch sound as well.
    if (shipp->weapon_energy < static_cast<float>(points) * wi.energy_consumed * Frame_time_seconds) {
        swp->next_primary_fire_stamp[bank] = stamp_from_now(wait_ms);
        primary_fail_sound(objp);
        ship_primary_bank_stop_firing(objp, bank);
        return -1;
    }

    // A beam request names a turret subsystem, which a fighter's gun bank doesn't have. The ship
    // keeps one substitute turret, and this code dresses it up as a turret with one firing point
    // facing forward. It is shared by all banks of the ship, so its contents are rewritten for
    // each use.
    ship_subsys& turret = shipp->fighter_beam_turret;
    subsystem_definition& turret_info = shipp->fighter_beam_turret_info;
    turret.turret_normal = vec3d{0.0f, 0.0f, 1.0f};
    turret_info.turret_norm = turret.turret_normal;
    turret_info.model_num = sip->model_num;
    const polygon_model* pm = model_of(sip);
    turret_info.turret_gun_submodel = pm != nullptr ? pm->detail[0] : -1;
    turret_info.turret_num_firing_points = 1;
    // The class keeps its field of fire as the table gives it.
    turret_info.turret_fov = std::cos(wi.field_of_fire != 0.0f ? wi.field_of_fire : 180.0f);
    turret.system_info = &turret_info;
    turret.disruption_stamp = 1;
    turret.current_hits = 1.0f;
    turret.turret_next_fire_pos = 0;

    for (int j = 0; j < points; ++j) {
        int point = j;
        // With a shot count, the beams walk round the bank's points from call to call. On three
        // points with one beam per call and a last point of 0, the following calls use 1, 2 and 0.
        if (wi.beam_info.beam_shots != 0) {
            point = (shipp->last_fired_point[bank] + 1) % std::max(num_slots, 1);
            shipp->last_fired_point[bank] = point;
        }
        beam_fire_request request;
        request.beam_info_index = weapon_class;
        request.shooter = objp;
        request.target = object_or_null(aip->target_objnum);
        request.target_subsys = aip->targeted_subsys;
        request.turret = &turret;
        request.targeting_laser_offset = gun_bank.pnt[point];
        // The substitute turret's point is moved to the current gun point before each launch, so
        // every beam of the loop starts from its own place.
        turret_info.pnt = gun_bank.pnt[point];
        turret_info.turret_firing_points[0] = gun_bank.pnt[point];
        request.bank = bank;
        request.point = point;
        request.fire_method = BeamFireMethod::Primary_bank;
        request.bfi_flags = BFIF_IS_FIGHTER_BEAM;
        beam_launch(&request);
    }
    return points;
}

// The weapon's external launcher model when it has firing points, else null.
const polygon_model* external_launcher(const weapon_info* wip)
{
    // Requires a first gun bank with at least one point. Callers index that bank and divide by its
    // point count without testing again.
    const polygon_model* ext = wip->external_model_num >= 0 ? model_get_by_id(wip->external_model_num) : nullptr;
    return ext != nullptr && !ext->gun_banks.empty() && ext->gun_banks[0].num_slots > 0 ? ext : nullptr;
}

// What one call shares across the banks it fires.
struct primary_call {
    // Filled once by the entry function. The bank code reads the upper fields, while the shot
    // count, the record of fired banks and the last sound build up across the banks.
    object* objp = nullptr;
    ship* shipp = nullptr;
    const ship_info* sip = nullptr;
    ai_info* aip = nullptr;
    ship_weapon_state* swp = nullptr;
    bool linked = false;
    int banks_firing = 0;
    bool stream_only = false;
    bool ignore_shortage = false;
    bool rollback_shot = false;
    primary_aim aim;
    const ai_profile* profile = nullptr;
    const polygon_model* pm = nullptr;
    int objnum = -1;

    int num_fired = 0;
    int banks_fired = 0;
    gamesnd_id sound_played;
};

// The ship behind an object that may fire its primaries at all, else null:
// a sound ship record, class and AI in range, a bank selected, primaries not
// locked.
ship* primary_firing_ship(object* objp)
{
    // An observer is turned away quietly, before the assertion that treats any other non-ship as a
    // mistake of the caller.
    if (objp == nullptr || objp->type == OBJ_OBSERVER) {
        return nullptr;
    }
    Assertion(objp->type == OBJ_SHIP, "obj->type == OBJ_SHIP");
    ship* shipp = fired_ship(objp);
    if (shipp == nullptr) {
        return nullptr;
    }
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size() || shipp->ai_index < 0 ||
        shipp->ai_index >= MAX_AI_INFO) {
        return nullptr;
    }
    const ship_weapon_state* swp = &shipp->weapons;
    // The bank count is limited to the array size here and again in the entry function. Past this
    // point the count is at least 1, which the modulo of the bank loop relies on.
    const int num_banks = std::min(swp->num_primary_banks, MAX_SHIP_PRIMARY_BANKS);
    if (num_banks <= 0 || swp->current_primary_bank < 0 || shipp->flags[SF::Primaries_locked]) {
        return nullptr;
    }
    return shipp;
}

// Runs when a single bank fires, so that banks left over from linked fire or an earlier selection
// don't stay marked as firing.
void stop_other_primary_banks(object* objp, const ship_weapon_state* swp, int num_banks)
{
    for (int bank = 0; bank < num_banks; ++bank) {
        if (bank != swp->current_primary_bank) {
            ship_primary_bank_stop_firing(objp, bank);
        }
    }
}

// The bank's weapon class when the bank holds a valid one whose launch
// animation has finished, else -1.
int primary_bank_ready_class(ship_weapon_state* swp, int bank)
{
    const int weapon_class = swp->primary_bank_weapons[bank];
    Assertion(weapon_class >= 0 && weapon_class < weapon_info_size(),
        "weapon_idx >= 0 && weapon_idx < weapon_info_size()");
    if (!valid_weapon(weapon_class)) {
        return -1;
    }
    // State 1 means that the launch animation is still moving. The first call after its stamp has
    // passed changes it to 2, and later calls then go straight through.
    if (swp->primary_animation_state[bank] == 1) {
        if (!stamp_passed(swp->primary_animation_done[bank])) {
            return -1;
        }
        swp->primary_animation_state[bank] = 2;
    }
    return weapon_class;
}

vec3d primary_target_velocity(const primary_call& call, const weapon_info* wip)
{
    vec3d target_vel = vmd_zero_vector;
    if (call.aim.needs_target_pos) {
        target_vel = call.aim.target->phys_info.vel;
        // A weapon that inherits part of the shooter's speed already drifts with the shooter, so
        // that part is taken off the target's velocity before the lead is computed. With the
        // target at 50, the shooter at 30 along the same line and an inheritance of 0.5, the lead
        // uses 35.
        if (call.profile != nullptr && call.profile->flags[AI::Profile_Flags::Use_additive_weapon_velocity]) {
            vm_vec_sub_scaled(&target_vel, &call.objp->phys_info.vel, wip->vel_inherit_amount);
        }
    }
    return target_vel;
}

// A targeting laser fired with the trigger down only picks the laser bank.
bool primary_tag_laser_selected(ship* shipp, const weapon_info* wip)
{
    if (wip->wi_flags[WIF::Beam] && wip->tag_level == 3 && shipp->flags[SF::Trigger_down] &&
        wip->beam_info.beam_type == 2) {
        ship_select_targeting_laser_bank(shipp);
        return true;
    }
    return false;
}

// The stream filter and the rate of fire (both waived for a replayed shot),
// and the ban on linking.
bool primary_bank_due(const primary_call& call, int bank, const weapon_info* wip)
{
    if (!call.rollback_shot) {
        // A call deals with either stream weapons or the others. A stream bank is passed over when
        // stream_only is false, and an ordinary bank when it is true.
        if (wip->wi_flags[WIF::Stream] != call.stream_only) {
            return false;
        }
        if (!stamp_passed(call.swp->next_primary_fire_stamp[bank])) {
            return false;
        }
    }
    // Stands outside the replay test, so a replayed shot is also refused when the weapon bans
    // linking and the ship has its primaries linked.
    return !(wip->wi_flags[WIF::No_primary_linking] && call.linked);
}

void primary_fof_cooldown(ship_weapon_state* swp, int bank, const weapon_info* wip)
{
    if (!(wip->fof_spread_rate > 0.0f)) {
        return;
    }
    // The spread must be updated while this stamp still holds the previous shot, so the function
    // runs before the stamps are set for the current one. A stamp of 0 or 1 isn't a time and
    // counts as no pause.
    const stamp last = swp->last_primary_fire_stamp[bank];
    const float since = last > 1 ? static_cast<float>(stamp_now() - last) / 1000.0f : 0.0f;
    // Each shot widens the spread and the pause before it narrows the spread again, within 0 and
    // 1. From 0.5, a spread rate of 0.2, a reset rate of 1 and a pause of 0.25 s give 0.5 + 0.2 -
    // 0.25 = 0.45.
    swp->fof_cooldown[bank] =
        std::clamp(swp->fof_cooldown[bank] + wip->fof_spread_rate - since * wip->fof_reset_rate, 0.0f, 1.0f);
}

// The player's lateness comes off the wait; the stored waits are tuned to the
// rate this gives.
float primary_wait_less_lateness(const object* objp, const ship_weapon_state* swp, int bank, float wait)
{
    if (!objp->flags[Object::Object_Flags::Player_ship] || !(wait > 0.0f)) {
        return wait;
    }
    // Reads the time at which the bank was due, so it has to run before the next-fire stamp is
    // overwritten. A bank that isn't due yet, as can happen with a replayed shot, keeps its full
    // wait.
    const stamp next = swp->next_primary_fire_stamp[bank];
    if (!stamp_passed(next)) {
        return wait;
    }
    float lateness = static_cast<float>(stamp_now() - next) / 1000.0f;
    if (lateness > Frame_time_seconds * 0.5f) {
        lateness = 0.7f * Frame_time_seconds * 1000.0f;
    }
    wait -= lateness;
    if (static_cast<int>(wait) < 1) {
        wait = 1.0f;
    }
    return wait;
}

// Sets the bank's next-fire and last-fire stamps; the milliseconds to the
// next shot, which a bank short of energy waits again.
int primary_set_next_fire(const primary_call& call, int bank, const weapon_info* wip, float wait, int num_slots)
{
    ship_weapon_state* swp = call.swp;
    int wait_ms;
    // Both special cases fire part of the bank per shot and shorten the wait to match. With
    // dynamic linking, 2 active slots out of 4 turn 400 ms into 200 ms. A cycling weapon on 4
    // slots waits 100 ms of the 400. A bank without slots takes the plain wait, which also avoids
    // a division by zero.
    if (call.sip->flags[Ship::Class_Flags::Dyn_primary_linking] && num_slots > 0) {
        wait_ms =
            static_cast<int>(wait * static_cast<float>(swp->primary_slot_count[bank]) / static_cast<float>(num_slots));
    } else if (wip->wi_flags[WIF::Cycle] && num_slots > 0) {
        wait_ms = static_cast<int>(wait / static_cast<float>(num_slots));
    } else {
        wait_ms = static_cast<int>(wait);
    }
    swp->next_primary_fire_stamp[bank] = stamp_from_now(wait_ms);
    swp->last_primary_fire_stamp[bank] = stamp_now();
    return wait_ms;
}

// The aim of one bank's weapon at the predicted target position.
struct primary_bank_aim {
    bool in_autoaim_cone = false;
    vec3d predicted = vmd_zero_vector;
    float dist_to_aim = 0.0f;
};

primary_bank_aim primary_aim_bank(const primary_call& call, const weapon_info* wip, const vec3d& target_vel)
{
    primary_bank_aim bank_aim;
    const primary_aim& aim = call.aim;
    if (!aim.needs_target_pos) {
        return bank_aim;
    }
    const object* objp = call.objp;
    const ship_info* sip = call.sip;
    // The flight time is the distance divided by the weapon's speed, and the target is moved ahead
    // by its velocity over that time. At distance 1000 and speed 500, a target doing 40 is led by
    // 80. A weapon without speed gets no lead.
    const float time_to_target = wip->max_speed != 0.0f ? aim.dist_to_target / wip->max_speed : 0.0f;
    vm_vec_scale_add(&bank_aim.predicted, &aim.target_pos, &target_vel, time_to_target);
    vec3d change;
    // For an AI ship the local player's object is passed as the shooter. Without a player object
    // the plain prediction stands.
    const object* shooter = objp->flags[Object::Object_Flags::Player_ship] ? objp : Player_obj;
    if (shooter != nullptr) {
        polish_predicted_target_pos(wip, aim.target, &aim.target_pos, &bank_aim.predicted, &change, shooter);
    }
    vec3d to_predicted;
    bank_aim.dist_to_aim = vm_vec_unit_direction(&to_predicted, &bank_aim.predicted, &objp->pos);
    // The cone is measured between the ship's nose and the predicted point, so a target that is
    // itself in view can fall outside it once the lead is added.
    if (aim.autoaim && vm_vec_delta_angle(&objp->orient.fvec, &to_predicted, nullptr) < aim.autoaim_fov) {
        bank_aim.in_autoaim_cone = true;
    }
    // A target closer than the class's minimum distance is aimed at as if it were that far away in
    // the same direction. This keeps guns that converge on the point from crossing at a steep
    // angle right in front of the ship.
    if (bank_aim.dist_to_aim < sip->minimum_distance) {
        vm_vec_scale_add(&bank_aim.predicted, &objp->pos, &to_predicted, sip->minimum_distance);
        bank_aim.dist_to_aim = sip->minimum_distance;
    }
    return bank_aim;
}

// How a bank's shots go out: volleys of points each.
struct primary_volleys {
    // The bank fires volleys times points shots from its gun points. The two flags tell the firing
    // loop to take its points from the rotating last-fired position instead of from first to last.
    int volleys = 0;
    int points = 0;
    bool dyn = false;
    bool cycle = false;
};

primary_volleys primary_volleys_of(const ship_weapon_state* swp, const ship_info* sip, int bank,
    const weapon_info* wip, int num_slots)
{
    primary_volleys v;
    v.dyn = sip->flags[Ship::Class_Flags::Dyn_primary_linking];
    v.cycle = wip->wi_flags[WIF::Cycle];
    // Dynamic linking is tested first and so wins over cycling. On a bank of 4 slots with shots 2,
    // a plain weapon gives two volleys of 4 points, a cycling weapon one volley of 2, and a
    // dynamic bank with 3 active slots one volley of 3.
    if (v.dyn) {
        v.volleys = 1;
        v.points = std::min(swp->primary_slot_count[bank], num_slots);
    } else if (v.cycle) {
        v.volleys = 1;
        v.points = std::min(wip->shots, num_slots);
    } else {
        v.volleys = wip->shots;
        v.points = num_slots;
    }
    return v;
}

// Pays for the bank's volleys in energy and, for ballistic weapons, in
// ammunition. False when the bank cannot pay and is skipped.
bool primary_charge_bank(const primary_call& call, int bank, const weapon_info* wip, const primary_volleys& v,
    int wait_ms)
{
    object* objp = call.objp;
    ship* shipp = call.shipp;
    ship_weapon_state* swp = call.swp;
    // The whole bank is priced in advance, so it either fires in full or not at all. Two volleys
    // of four points at 0.5 each cost 4 units.
    const float cost = wip->energy_consumed * static_cast<float>(v.volleys * v.points);
    if (!call.ignore_shortage && shipp->weapon_energy < cost) {
        // The stamps were already set for this shot. Writing the wait again from now keeps a held
        // trigger from retrying, and sounding the failure, on each frame.
        swp->next_primary_fire_stamp[bank] = stamp_from_now(wait_ms);
        primary_fail_sound(objp);
        ship_primary_bank_stop_firing(objp, bank);
        return false;
    }
    if (wip->wi_flags[WIF::Ballistic]) {
        // This and the empty magazine return before the energy is taken, so a refused ballistic
        // bank costs no energy.
        if (call.aip->ai_flags[AI::AI_Flags::Being_repaired]) {
            return false;
        }
        // A client doesn't hold other ships to its own ammunition count, which may lag behind the
        // master's. Their shots go ahead even when the local count has reached zero.
        const bool counts = !(MULTIPLAYER_CLIENT && objp != Player_obj);
        if (counts && swp->primary_bank_ammo[bank] <= 0) {
            primary_fail_sound(objp);
            return false;
        }
        // The count is floored at 0. A magazine with 3 rounds still fires a volley of 4 in full
        // and ends at 0.
        swp->primary_bank_ammo[bank] = std::max(swp->primary_bank_ammo[bank] - v.volleys * v.points, 0);
    }
    shipp->weapon_energy -= cost;
    return true;
}

// The recoil of a bank's shots acts once, at their mean firing position.
struct primary_recoil {
    // Collected shot by shot. The impulses add up as vectors, so shots that point in different
    // directions partly cancel each other.
    bool applies = false;
    float force = 0.0f;
    std::vector<vec3d> points;
    vec3d impulse = vmd_zero_vector;
};

void apply_primary_recoil(object* objp, const primary_recoil& recoil)
{
    // Without a recorded shot there is no mean position, and the division below would be by zero.
    // This is also how weapons without recoil leave.
    if (recoil.points.empty()) {
        return;
    }
    vec3d center = vmd_zero_vector;
    for (const vec3d& p : recoil.points) {
        vm_vec_add_in_place(&center, &p);
    }
    vm_vec_scale(&center, 1.0f / static_cast<float>(recoil.points.size()));
    ship_apply_whack(&recoil.impulse, &center, objp);
}

// Where a shot points: autoaim, convergence, the gun's own normal or straight
// ahead.
vec3d primary_shot_direction(const primary_call& call, const weapon_bank& gun_bank, int point,
    const vec3d& firing_pos, const primary_bank_aim& bank_aim)
{
    const object* objp = call.objp;
    const ship_info* sip = call.sip;
    const primary_aim& aim = call.aim;
    vec3d firing_vec;
    // Requires a target, because the distance used below is computed only when there is one. A
    // class with both convergence flags and no target falls back to its fixed convergence
    // distance.
    const bool auto_convergence = sip->aiming_flags[Ship::Aiming_Flags::Auto_convergence] && aim.target != nullptr;
    // Converging autoaim aims from the gun itself, so the shots of all guns meet at the predicted
    // point. Plain autoaim aims from the ship's centre, so the guns fire in parallel. The result
    // isn't normalized, which the caller does.
    if (aim.autoaim && bank_aim.in_autoaim_cone) {
        vm_vec_sub(&firing_vec, &bank_aim.predicted, aim.converging_autoaim ? &firing_pos : &objp->pos);
    } else if (sip->aiming_flags[Ship::Aiming_Flags::Std_convergence] || auto_convergence) {
        const float dist = auto_convergence ? bank_aim.dist_to_aim : sip->convergence_distance;
        vec3d aim_point;
        // The convergence point lies straight ahead of the nose at the chosen distance, and each
        // gun aims at it from its own position. An offset of the class is given in the ship's
        // axes, so it is turned into world axes before it is added.
        vm_vec_scale_add(&aim_point, &objp->pos, &objp->orient.fvec, dist);
        if (sip->aiming_flags[Ship::Aiming_Flags::Convergence_offset]) {
            vec3d offset;
            vm_vec_rotate_transposed(&offset, &sip->convergence_offset, &objp->orient);
            vm_vec_add_in_place(&aim_point, &offset);
        }
        vm_vec_sub(&firing_vec, &aim_point, &firing_pos);
    } else if (sip->flags[Ship::Class_Flags::Gun_convergence]) {
        vm_vec_rotate_transposed(&firing_vec, &gun_bank.norm[point], &objp->orient);
    } else {
        firing_vec = objp->orient.fvec;
    }
    return firing_vec;
}

// A flak shell's detonation range, and its muzzle flash except for a player
// too slow to see it.
void primary_flak_setup(const primary_call& call, const weapon_info* wip, int weapon_class, int weapon_objnum,
    const vec3d& firing_pos)
{
    object* objp = call.objp;
    object* flak = &Objects[weapon_objnum];
    const float range = wip->lifetime * wip->max_speed;
    const float strength = ship_subsystem_type_strength(call.shipp, SUBSYSTEM_WEAPONS);
    // Holds nothing until the prediction below succeeds. The order of the tests matters, because
    // the distance is measured only after the target and the prediction are known to be there.
    vec3d target_predicted;
    // The reach is lifetime times speed, so 2 s at 500 gives 1000. A predicted target nearer than
    // that lets the flak code choose the range around it. Otherwise the shell bursts at full reach
    // less the class's penalty, for example 1000 - 100 = 900.
    if (call.aim.target == nullptr || !ai_predicted_target_position(call.aip, &target_predicted) ||
        vm_vec_dist(&target_predicted, &objp->pos) >= range) {
        flak_set_detonation_range(flak, range - wip->untargeted_flak_range_penalty);
    } else {
        flak_pick_detonation_range(flak, strength, &target_predicted);
    }
    if (wip->muzzle_flash < 0) {
        return;
    }
    const bool player_slow = objp->flags[Object::Object_Flags::Player_ship] && Player_obj != nullptr &&
                             vm_vec_mag(&Player_obj->phys_info.vel) < FLAK_MUZZLE_FLASH_MIN_SPEED;
    if (player_slow) {
        return;
    }
    if (Ship_flak_muzzle_flash_observer != nullptr) {
        Ship_flak_muzzle_flash_observer(&firing_pos);
    }
    flak_spawn_muzzle_flash(&firing_pos, &objp->orient.fvec, &objp->phys_info, weapon_class);
}

// One shot from a model point (the bank's point plus any external-model
// offset): recoil, the weapon, its homing, flak, the flash and the count.
void fire_primary_shot(primary_call& call, int bank, int weapon_class, const weapon_bank& gun_bank, int point,
    const vec3d& pnt, const primary_bank_aim& bank_aim, int group, primary_recoil* recoil)
{
    object* objp = call.objp;
    ship* shipp = call.shipp;
    const ai_info* aip = call.aip;
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    const vec3d firing_pos = world_point(objp, pnt);

    // The direction may be a plain difference of two points of any length, so it is normalized
    // before an orientation is built from it.
    vec3d firing_vec = primary_shot_direction(call, gun_bank, point, firing_pos, bank_aim);
    vm_vec_normalize(&firing_vec);
    matrix firing_orient;
    vm_vector_2_matrix(&firing_orient, &firing_vec, nullptr, nullptr);

    // The push is against the direction of the shot, so each shot adds its own negative forward
    // vector times the force.
    if (recoil->applies) {
        recoil->points.push_back(firing_pos);
        vm_vec_add_scaled(&recoil->impulse, &firing_orient.fvec, -recoil->force);
    }

    const int weapon_objnum = weapon_create(&firing_pos, &firing_orient, weapon_class, call.objnum, group, false,
        false, call.swp->fof_cooldown[bank]);
    // A weapon that can't be created ends this shot with the failure sound. It isn't counted, and
    // the last-fired point stays put, so a rotating bank tries the same point again.
    if (weapon_objnum < 0) {
        primary_fail_sound(objp);
        return;
    }
    weapon_set_homing_target(weapon_objnum, call.objnum, aip->target_objnum, aip->current_target_is_locked,
        aip->targeted_subsys);
    if (wip->wi_flags[WIF::Flak]) {
        primary_flak_setup(call, wip, weapon_class, weapon_objnum, firing_pos);
    }
    ship_flash_create(objp, call.sip->model_num, &pnt, &objp->orient.fvec, true, weapon_class);

    ++call.num_fired;
    // Moving the position on here is what makes a rotating bank step to its next point, since the
    // volley loop reads it afresh for each point. The modulo relies on the bank having slots,
    // which the caller has checked.
    shipp->last_fired_point[bank] = (shipp->last_fired_point[bank] + 1) % gun_bank.num_slots;
    if (call.rollback_shot && rollback_mode()) {
        multi_ship_record_track_weapon(weapon_objnum);
    }
}

// The volleys of a paid bank, point by point; a weapon with an external
// launcher model fires from that model's points too.
void fire_primary_volleys(primary_call& call, int bank, int weapon_class, const weapon_bank& gun_bank,
    const primary_volleys& v, const primary_bank_aim& bank_aim)
{
    ship* shipp = call.shipp;
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    const int num_slots = gun_bank.num_slots;
    // One group number covers all shots of the bank in this call, while the volleys share it too.
    const int group = weapon_create_group_id();

    const polygon_model* ext = external_launcher(wip);
    const bool has_ext = ext != nullptr;
    const bool chain = wip->wi_flags[WIF::Chain_external_model_fps];
    primary_recoil recoil;
    recoil.applies = wip->wi_flags[WIF::Apply_recoil];
    // The product of speed and mass is the weapon's momentum, scaled by the weapon's and the
    // ship's own modifiers. A speed of 400, a mass of 0.2 and modifiers of 1 and 0.5 give 40.
    recoil.force = wip->recoil_modifier * wip->max_speed * wip->mass * call.sip->ship_recoil_modifier;

    for (int volley = 0; volley < v.volleys; ++volley) {
        int& ext_point = call.swp->primary_external_point[bank];
        if (has_ext && (ext_point < 0 || ext_point >= static_cast<int>(ext->gun_banks.size()))) {
            ext_point = 0;
        }
        for (int j = 0; j < v.points; ++j) {
            // A rotating bank starts one past the last point fired. With 4 slots and a last point
            // of 3 the next shot leaves from point 0. Other banks go through their points in order
            // on each volley.
            const int point = (v.cycle || v.dyn) ? (shipp->last_fired_point[bank] + 1) % num_slots : j;
            // Without chaining, each gun point fires from every point of the launcher model. A
            // launcher with 2 points on a bank of 4 makes 8 weapons per volley. With chaining each
            // gun point makes one, and the launcher point moves on after the volley.
            const int sub_shots = has_ext && !chain ? ext->gun_banks[0].num_slots : 1;
            for (int s = 0; s < sub_shots; ++s) {
                vec3d pnt = gun_bank.pnt[point];
                if (has_ext) {
                    const weapon_bank& ext_bank = ext->gun_banks[0];
                    const int ext_slot = chain ? ext_point % ext_bank.num_slots : s;
                    vm_vec_add_in_place(&pnt, &ext_bank.pnt[ext_slot]);
                }
                fire_primary_shot(call, bank, weapon_class, gun_bank, point, pnt, bank_aim, group, &recoil);
            }
        }
        if (has_ext) {
            ++ext_point;
        }
    }
    apply_primary_recoil(call.objp, recoil);
}

// The launch sound once per weapon sound and call: the pre-launch sound when
// the player starts firing, the launch sound otherwise.
void primary_launch_sound(primary_call& call, int bank, const weapon_info* wip)
{
    if (wip->wi_flags[WIF::Beam]) {
        return;
    }
    object* objp = call.objp;
    ship* shipp = call.shipp;
    ship_weapon_state* swp = call.swp;
    // Linked banks that share a sound play it once, because it is compared with the last sound
    // played in this call. The record starts afresh with each call.
    if (wip->launch_snd.isValid() && wip->launch_snd != call.sound_played) {
        call.sound_played = wip->launch_snd;
        if (objp == Player_obj) {
            // While the bank keeps firing, its sound stamp is renewed. The interval tested below
            // therefore measures the pause since the last shot, and quick taps of the trigger get
            // the launch sound instead of the pre-launch one.
            if (shipp->was_firing[bank] != 0) {
                swp->primary_sound_stamp[bank] = stamp_now();
            }
            if (wip->pre_launch_snd.isValid() &&
                stamp_time_elapsed(swp->primary_sound_stamp[bank], wip->pre_launch_snd_min_interval) &&
                shipp->was_firing[bank] == 0) {
                play_2d(wip->pre_launch_snd);
            } else {
                play_2d(wip->launch_snd, wip->launch_snd.value() == SND_PRIMARY_PRIORITY_SOUND ? 3 : 0);
            }
        } else {
            play_3d(wip->launch_snd, &objp->pos);
        }
    }
    // Must follow the test above, which has to see whether the bank was firing before this shot.
    // It is set for silent weapons too, but beams return earlier.
    shipp->was_firing[bank] = 1;
}

// One bank of the call, from its readiness checks to its launch sound.
void fire_primary_bank(primary_call& call, int bank)
{
    // The steps from here are ordered by their side effects. The checks that leave no mark on the
    // wait come first, then the stamps, then the failure roll and the payment. A bank that fails
    // after the stamps has used up its turn and waits like one that fired.
    object* objp = call.objp;
    ship* shipp = call.shipp;
    const ship_info* sip = call.sip;
    ship_weapon_state* swp = call.swp;

    const int weapon_class = primary_bank_ready_class(swp, bank);
    if (weapon_class < 0) {
        return;
    }
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    const vec3d target_vel = primary_target_velocity(call, wip);
    // Comes before the rate of fire test, so the barrel goes on spinning up during calls in which
    // the bank isn't due yet.
    if (!primary_barrel_ready(shipp, sip, bank, wip)) {
        return;
    }
    // Picking the laser bank ends this bank's turn here, before any stamp, energy or sound is
    // touched.
    if (primary_tag_laser_selected(shipp, wip)) {
        return;
    }
    if (!primary_bank_due(call, bank, wip)) {
        return;
    }

    bool fast = false;
    // These three calls read the previous shot's stamps, and the setter further down overwrites
    // them. Moving the setter up would make every pause look like zero.
    float wait = primary_fire_wait(objp, shipp, swp, call.aip, bank, wip, call.banks_firing, &fast);
    primary_fof_cooldown(swp, bank, wip);
    wait = primary_wait_less_lateness(objp, swp, bank, wait);

    const polygon_model* pm = call.pm;
    // The ship's bank count comes from its weapon state and may exceed what the model offers, so
    // the index is tested against the model's own list.
    const bool model_has_bank = pm != nullptr && bank < static_cast<int>(pm->gun_banks.size());
    const weapon_bank* gun_bank = model_has_bank ? &pm->gun_banks[static_cast<std::size_t>(bank)] : nullptr;
    const int num_slots = gun_bank != nullptr ? gun_bank->num_slots : 0;
    Assertion(gun_bank == nullptr || num_slots != 0, "pm->gun_banks[bank_to_fire].num_slots != 0");
    const int wait_ms = primary_set_next_fire(call, bank, wip, wait, num_slots);

    if (!call.ignore_shortage && ship_weapons_may_fail(shipp)) {
        primary_fail_sound(objp);
        ship_primary_bank_stop_firing(objp, bank);
        return;
    }

    // A model without the bank's firing points creates nothing, but the bank
    // still sounds.
    if (gun_bank != nullptr && num_slots > 0) {
        const primary_bank_aim bank_aim = primary_aim_bank(call, wip, target_vel);
        if (wip->wi_flags[WIF::Beam]) {
            const int beams = fire_fighter_beams(objp, shipp, sip, call.aip, bank, weapon_class, *gun_bank, wait_ms);
            if (beams < 0) {
                return;
            }
            call.num_fired += beams;
        } else {
            const primary_volleys v = primary_volleys_of(swp, sip, bank, wip, num_slots);
            if (!primary_charge_bank(call, bank, wip, v, wait_ms)) {
                return;
            }
            fire_primary_volleys(call, bank, weapon_class, *gun_bank, v, bank_aim);
        }
        // A shot that ignores shortage may push the energy below zero, and this brings it back to
        // 0. The upper limit is itself held at 0 or more, because a clamp needs its bounds in
        // order.
        shipp->weapon_energy = std::clamp(shipp->weapon_energy, 0.0f, std::max(sip->max_weapon_energy, 0.0f));
        call.banks_fired |= 1 << bank;
    }

    primary_launch_sound(call, bank, wip);
}

} // namespace

int ship_fire_primary_weapons(object* objp, bool stream_only, bool ignore_shortage, bool rollback_shot)
{
    ship* shipp = primary_firing_ship(objp);
    if (shipp == nullptr) {
        return 0;
    }
    primary_call call;
    call.objp = objp;
    call.shipp = shipp;
    call.sip = &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    call.aip = &Ai_info[shipp->ai_index];
    call.swp = &shipp->weapons;
    call.stream_only = stream_only;
    call.ignore_shortage = ignore_shortage;
    call.rollback_shot = rollback_shot;

    const int num_banks = std::min(call.swp->num_primary_banks, MAX_SHIP_PRIMARY_BANKS);
    call.linked = shipp->flags[SF::Primary_linked];
    call.banks_firing = call.linked ? num_banks : 1;
    // A stream call without the trigger held fires nothing, and it leaves before other banks are
    // stopped or any aim is computed.
    if (stream_only && !shipp->flags[SF::Trigger_down]) {
        return 0;
    }
    if (call.banks_firing == 1) {
        stop_other_primary_banks(objp, call.swp, num_banks);
    }

    call.aim = primary_aim_setup(objp, shipp, call.sip, call.aip);
    call.profile = ai_profile_current();
    call.pm = model_of(call.sip);
    call.objnum = OBJ_INDEX(objp);

    for (int i = 0; i < call.banks_firing; ++i) {
        // Starts at the selected bank and wraps round. With three linked banks and bank 1
        // selected, the order is 1, 2, 0, so the selected bank gets the energy first when there
        // isn't enough for all.
        fire_primary_bank(call, (call.swp->current_primary_bank + i) % num_banks);
    }
    // The master tells the clients (a replayed client shot among them); a
    // client tells the master what its own ship fired.
    if ((Game_mode & GM_MULTIPLAYER) && call.num_fired > 0) {
        if (MULTIPLAYER_MASTER) {
            multi_send_primary_fired(shipp, call.num_fired);
        } else if (objp->flags[Object::Object_Flags::Player_ship]) {
            multi_send_non_homing_fired(shipp, call.num_fired, false);
        }
    }

    if (objp->flags[Object::Object_Flags::Player_ship] && !(Game_mode & GM_MULTIPLAYER) && Player != nullptr) {
        Player->stats.m_p_shots_fired += static_cast<unsigned int>(call.num_fired);
    }

    if (call.num_fired > 0) {
        // For the local player's object the target comes from the player's own AI record when
        // there is one. The hooks run once per call, however many shots left.
        const ai_info* target_ai = objp == Player_obj && Player_ai != nullptr ? Player_ai : call.aip;
        run_fire_hooks(objp, object_or_null(target_ai->target_objnum), CHA_ONPRIMARYFIRE, 1);
    }
    return call.num_fired;
}

// ---- Secondaries ----

namespace {

// True on the master for every ship a player flies, remote players included. The secondary code
// uses it to give those ships the player's handling of locks.
bool player_ship_on_host(const object* objp)
{
    return MULTIPLAYER_MASTER && objp->flags[Object::Object_Flags::Player_ship];
}

// Detonates the ship's remotely detonated missiles older than 0.01 s.
void detonate_remote_missiles(object* objp, ship_weapon_state* swp, int bank)
{
    constexpr fix MIN_AGE = 655;
    for (missile_obj* mo = Missile_obj_list.next; mo != &Missile_obj_list && mo != nullptr;) {
        // The successor is read before the impact, because the impact may take this missile off
        // the list.
        missile_obj* next = mo->next;
        object* mobj = object_or_null(mo->objnum);
        if (mobj != nullptr && mobj->type == OBJ_WEAPON && mobj->instance >= 0 && mobj->instance < MAX_WEAPONS &&
            !mobj->flags[Object::Object_Flags::Should_be_dead] && mobj->parent_signature == objp->parent_signature) {
            const weapon& wp = Weapons[mobj->instance];
            if (valid_weapon(wp.weapon_info_index) &&
                Weapon_info[static_cast<std::size_t>(wp.weapon_info_index)].wi_flags[WIF::Remote] &&
                Missiontime - wp.creation_time > MIN_AGE) {
                weapon_impact(mobj, nullptr, &mobj->pos);
            }
        }
        mo = next;
    }
    if (swp->current_secondary_bank >= 0 && stamp_passed(swp->next_secondary_fire_stamp[bank])) {
        const int delay = std::max(250, 3000 * static_cast<int>(Frame_time_seconds));
        swp->next_secondary_fire_stamp[bank] = stamp_from_now(delay);
    }
}

// The player's refusal: the HUD text, the sound and the 800 ms wait.
void refuse_secondary(object* objp, ship_weapon_state* swp, int bank, const char* text)
{
    HUD_sourced_printf(2, "%s", text);
    play_2d(ship_resolve_sound(objp, gamesnd_id(SND_OUT_OF_MISSILES_OR_NO_LOCK)));
    swp->next_secondary_fire_stamp[bank] = stamp_from_now(SECONDARY_REFUSAL_DELAY_MS);
}

// End checks of every call that got past the bank choice.
int secondary_done(object* objp, ship* shipp, const ai_info* aip, int bank, int weapon_class, int num_fired)
{
    ship_weapon_state* swp = &shipp->weapons;
    // An empty bank can't finish a queued volley, so the remaining count is cut to one and its
    // bank is forgotten. A swarm with 3 missiles to go drops to 1.
    if (swp->secondary_bank_ammo[bank] < 1) {
        if (shipp->swarm_missiles_pending > 1) {
            shipp->swarm_missiles_pending = 1;
            shipp->swarm_bank = -1;
        }
        if (shipp->corkscrew_missiles_pending > 1) {
            shipp->corkscrew_missiles_pending = 1;
            shipp->corkscrew_bank = -1;
        }
    }
    if (num_fired > 0) {
        run_fire_hooks(objp, object_or_null(aip->target_objnum), CHA_ONSECONDARYFIRE, 0);
    }
    // The automatic switch needs the empty bank to be the selected one. A queued volley that
    // empties its own bank after the player has selected another leaves the selection alone.
    if (objp->flags[Object::Object_Flags::Player_ship] && swp->secondary_bank_ammo[bank] <= 0 &&
        swp->num_secondary_banks > 1 && bank == swp->current_secondary_bank) {
        if (ship_select_next_secondary(objp)) {
            const int now_bank = swp->current_secondary_bank;
            // A newly selected bank that is ready is held back for one second, so that a held
            // trigger doesn't fire it at once. A bank that is still waiting keeps its own stamp.
            if (stamp_passed(swp->next_secondary_fire_stamp[now_bank])) {
                swp->next_secondary_fire_stamp[now_bank] = stamp_from_now(1000);
                swp->last_secondary_fire_stamp[now_bank] = stamp_now();
            }
            if (objp == Player_obj) {
                play_2d(ship_resolve_sound(objp, gamesnd_id(SND_SECONDARY_CYCLE)));
            }
        }
    }
    (void)weapon_class;
    return num_fired;
}

// The ship behind an object that may fire its secondaries at all, else
// null: a sound ship record, class and AI in range, banks present, not
// locked and not being repaired.
ship* secondary_firing_ship(object* objp)
{
    Assertion(objp != nullptr, "obj != NULL");
    // Ghosts and empty slots are accepted as harmless refusals ahead of the assertion.
    if (objp == nullptr || objp->type == OBJ_OBSERVER || objp->type == OBJ_GHOST || objp->type == OBJ_NONE) {
        return nullptr;
    }
    Assertion(objp->type == OBJ_SHIP, "obj->type == OBJ_SHIP");
    ship* shipp = fired_ship(objp);
    if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size() ||
        shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return nullptr;
    }
    const ship_weapon_state* swp = &shipp->weapons;
    if (swp->num_secondary_banks <= 0 || shipp->flags[SF::Secondaries_locked] ||
        Ai_info[shipp->ai_index].ai_flags[AI::AI_Flags::Being_repaired]) {
        return nullptr;
    }
    return shipp;
}

// The bank a call fires: a queued volley's bank, else the current one; -1
// when it is out of range or its launch animation still moves.
int secondary_bank_to_fire(const ship* shipp, const ship_info* sip, ship_weapon_state* swp, bool queued_shot)
{
    int bank = swp->current_secondary_bank;
    // A queued volley stays with the bank that started it, even if another bank has been selected
    // since. Swarm is looked at before corkscrew, and with neither set the selected bank is used.
    if (queued_shot) {
        if (shipp->swarm_bank >= 0) {
            bank = shipp->swarm_bank;
        } else if (shipp->corkscrew_bank >= 0) {
            bank = shipp->corkscrew_bank;
        }
    }
    if (bank < 0 || bank >= sip->secondary_bank_count || bank >= MAX_SHIP_SECONDARY_BANKS) {
        return -1;
    }
    if (swp->secondary_animation_state[bank] == 1) {
        if (!stamp_passed(swp->secondary_animation_done[bank])) {
            return -1;
        }
        swp->secondary_animation_state[bank] = 2;
    }
    return bank;
}

// A "no dumbfire" weapon without any lock: true when the shot is refused
// (the player hears and reads why).
bool secondary_lock_refused(object* objp, const ship* shipp, const ai_info* aip, ship_weapon_state* swp, int bank,
    const weapon_info* wip)
{
    if (!wip->wi_flags[WIF::No_dumbfire] || aip->current_target_is_locked) {
        return false;
    }
    // The second test matters for queued missiles: the list may still hold the lock of the volley
    // even when the ship has no lock at this moment.
    if (ship_has_any_lock(shipp) || !shipp->missile_locks_firing.empty()) {
        return false;
    }
    // For other ships the master and single player refuse quietly. A client lets the shot go on,
    // since the master has already decided it.
    if (objp != Player_obj) {
        return !MULTIPLAYER_CLIENT;
    }
    const object* target = object_or_null(aip->target_objnum);
    // The lock range of a local SSM comes from its own field. Other weapons use their reach, so 5
    // s at 200 gives 1000, and a target beyond that gets the message about distance instead of the
    // general one.
    const float range = wip->wi_flags[WIF::Local_ssm] ? wip->lssm_lock_range : wip->lifetime * wip->max_speed;
    if (target != nullptr && vm_vec_dist(&target->pos, &objp->pos) > range) {
        refuse_secondary(objp, swp, bank, XSTR("Too far from target to acquire lock", 487));
    } else {
        char text[256];
        std::snprintf(text, sizeof(text), XSTR("Cannot fire %s without a lock", 488), weapon_display_name(wip));
        refuse_secondary(objp, swp, bank, text);
    }
    return true;
}

// A "tagged only" weapon whose target is not tagged: true when the shot is
// refused. A client goes on with another ship's shot.
bool secondary_tag_refused(object* objp, const ai_info* aip, ship_weapon_state* swp, int bank,
    const weapon_info* wip, bool player)
{
    if (!wip->wi_flags[WIF::Tagged_only]) {
        return false;
    }
    const object* target = object_or_null(aip->target_objnum);
    if (target != nullptr && object_tagged(target)) {
        return false;
    }
    if (MULTIPLAYER_CLIENT && objp != Player_obj) {
        return false;
    }
    if (player) {
        char text[256];
        std::snprintf(text, sizeof(text), "Cannot fire %s if target is not tagged", weapon_display_name(wip));
        refuse_secondary(objp, swp, bank, text);
    }
    return true;
}

// Swarm and corkscrew weapons queue their volley for later queued shots;
// true when the volley was queued.
bool secondary_queue_volley(ship* shipp, const weapon_info* wip, int bank, bool player)
{
    if (wip->wi_flags[WIF::Swarm]) {
        Assertion(wip->swarm_count > 0, "wip->swarm_count > 0");
        // A player's multi-lock weapon sends one missile per lock held, so three locks queue
        // three. Otherwise the class's count applies, with 4 standing in for a count that isn't
        // positive.
        if (wip->multi_lock && player) {
            shipp->swarm_missiles_pending = static_cast<int>(shipp->missile_locks_firing.size());
        } else {
            shipp->swarm_missiles_pending = wip->swarm_count > 0 ? wip->swarm_count : 4;
        }
        shipp->swarm_bank = bank;
        return true;
    }
    if (wip->wi_flags[WIF::Corkscrew]) {
        if (wip->multi_lock && player) {
            shipp->corkscrew_missiles_pending = static_cast<ubyte>(shipp->missile_locks_firing.size());
        } else {
            // Adds to what is still pending rather than replacing it. With 1 left over and 4 per
            // shot, 5 are queued.
            shipp->corkscrew_missiles_pending =
                static_cast<ubyte>(shipp->corkscrew_missiles_pending + wip->cs_num_fired);
        }
        shipp->corkscrew_bank = bank;
        return true;
    }
    return false;
}

void secondary_set_next_fire(ship_weapon_state* swp, int bank, const weapon_info* wip)
{
    float wait;
    // Works like the primary burst: burst_shots short waits, then one full wait, with a new seed
    // drawn at the end. Queued missiles pass through here as well, so the bank's wait runs from
    // the last missile of a volley.
    if (swp->secondary_burst_counter[bank] < wip->burst_shots) {
        wait = wip->burst_delay;
        ++swp->secondary_burst_counter[bank];
    } else {
        wait = wip->fire_wait;
        swp->secondary_burst_counter[bank] = 0;
        swp->secondary_burst_seed[bank] = ship_new_burst_seed();
    }
    swp->next_secondary_fire_stamp[bank] = stamp_from_now(static_cast<int>(wait * 1000.0f));
    swp->last_secondary_fire_stamp[bank] = stamp_now();
}

struct secondary_target {
    // The default of -1 with no lock is a dumbfire shot, which is what a player without a lock
    // gets unless the weapon seeks heat.
    int objnum = -1;
    ship_subsys* subsys = nullptr;
    bool locked = false;
};

// The player fires at its last firing lock, which a queued volley keeps for
// its next missile; heat seekers without one take the AI's target. AI ships
// fire at their AI's target.
secondary_target secondary_target_of(ship* shipp, const ai_info* aip, const weapon_info* wip, bool player)
{
    secondary_target t;
    if (!player) {
        t.objnum = aip->target_objnum;
        t.subsys = aip->targeted_subsys;
        t.locked = aip->current_target_is_locked;
        return t;
    }
    if (!shipp->missile_locks_firing.empty()) {
        // A reference into the list, so everything needed is copied out before the entry is
        // removed below.
        const lock_slot& slot = shipp->missile_locks_firing.back();
        t.objnum = slot.obj != nullptr ? OBJ_INDEX(slot.obj) : -1;
        t.subsys = slot.subsys;
        t.locked = true;
        // An ordinary swarm keeps its lock while at least two missiles are pending and gives it up
        // with the last one, so the whole volley shares a target. Multi-lock weapons give up a
        // lock per shot, so each missile gets a different one, taken from the back of the list.
        const bool volley_left = !wip->multi_lock &&
                                 ((wip->wi_flags[WIF::Swarm] && shipp->swarm_missiles_pending >= 2) ||
                                     (wip->wi_flags[WIF::Corkscrew] && shipp->corkscrew_missiles_pending >= 2));
        if (!volley_left) {
            shipp->missile_locks_firing.pop_back();
        }
    } else if (wip->wi_flags[WIF::Homing_heat]) {
        t.objnum = aip->target_objnum;
        t.subsys = aip->targeted_subsys;
        t.locked = aip->current_target_is_locked;
    }
    return t;
}

// Two missiles with dual fire (one when only one is left), else one; dual
// fire goes off where it is banned or the bank has a single point.
int secondary_missile_count(const object* objp, ship* shipp, const ship_weapon_state* swp, int bank,
    const weapon_info* wip, int num_slots, bool counts_ammo)
{
    const ai_profile* profile = ai_profile_current();
    const bool players_ship = Player_obj != nullptr && objp == Player_obj;
    const auto profile_says = [profile](AI::Profile_Flags flag) { return profile != nullptr && profile->flags[flag]; };
    // The flag is taken off the ship itself, not just ignored for this shot, so dual fire stays
    // off until something sets it again.
    if (wip->wi_flags[WIF::No_doublefire] ||
        (profile_says(AI::Profile_Flags::Disable_ai_secondary_doublefire) && !players_ship) ||
        (profile_says(AI::Profile_Flags::Disable_player_secondary_doublefire) && players_ship) || num_slots < 2) {
        shipp->flags.remove(SF::Secondary_dual_fire);
    }
    int count = 1;
    if (shipp->flags[SF::Secondary_dual_fire]) {
        // The limit of one missile for the last round applies where ammunition is counted. A
        // client showing another ship's dual fire makes both missiles whatever its own count says.
        count = counts_ammo && swp->secondary_bank_ammo[bank] == 1 ? 1 : 2;
    }
    return count;
}

// The model point of the bank's next slot, moved by the external launcher
// model's point; the slot and its reload fraction advance.
vec3d secondary_next_point(ship* shipp, int bank, const weapon_info* wip, const weapon_bank& missile_bank,
    int num_slots, const polygon_model* ext, int* point_out)
{
    ship_weapon_state* swp = &shipp->weapons;
    // A reference, so the advance below is stored for the next missile. With 4 slots successive
    // missiles leave from 0, 1, 2, 3 and 0 again, and a stored value out of range restarts at 0.
    int& slot = swp->secondary_next_slot[bank];
    if (slot < 0 || slot >= num_slots) {
        slot = 0;
    }
    const int point = slot;
    slot = (slot + 1) % num_slots;
    // The slot that fires is marked as empty for its reload. The index stays within the array
    // because the caller has limited the slot count to the fixed maximum.
    shipp->secondary_reload_fraction[bank][point] = 0.0f;
    *point_out = point;

    vec3d pnt = missile_bank.pnt[point];
    if (ext == nullptr) {
        return pnt;
    }
    const weapon_bank& ext_bank = ext->gun_banks[0];
    int ext_slot = 0;
    if (wip->wi_flags[WIF::Chain_external_model_fps]) {
        int& ext_point = swp->secondary_external_point[bank];
        if (ext_point < 0 || ext_point >= static_cast<int>(ext->gun_banks.size())) {
            ext_point = 0;
        }
        ext_slot = ext_point % ext_bank.num_slots;
        ++ext_point;
    }
    vm_vec_add_in_place(&pnt, &ext_bank.pnt[ext_slot]);
    return pnt;
}

// One missile from the bank's next slot; true when it was created.
bool fire_secondary_missile(object* objp, ship* shipp, const ship_info* sip, int bank, int weapon_class,
    const weapon_bank& missile_bank, int num_slots, const polygon_model* ext, const secondary_target& target,
    bool rollback_shot)
{
    ship_weapon_state* swp = &shipp->weapons;
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    int point = 0;
    const vec3d pnt = secondary_next_point(shipp, bank, wip, missile_bank, num_slots, ext, &point);
    const vec3d firing_pos = world_point(objp, pnt);
    matrix firing_orient = objp->orient;
    // Without this flag a missile leaves along the ship's own orientation. With it, the missile
    // leaves along its tube's normal, turned from model axes into world axes.
    if (sip->flags[Ship::Class_Flags::Gun_convergence]) {
        vec3d dir;
        vm_vec_rotate_transposed(&dir, &missile_bank.norm[point], &objp->orient);
        vm_vec_normalize(&dir);
        vm_vector_2_matrix(&firing_orient, &dir, nullptr, nullptr);
    }
    if (Game_mode & GM_MULTIPLAYER) {
        Assertion(wip->subtype == WP_MISSILE, "Weapon_info[weapon_idx].subtype == WP_MISSILE");
    }

    const int objnum = OBJ_INDEX(objp);
    const int weapon_objnum = weapon_create(&firing_pos, &firing_orient, weapon_class, objnum, -1, target.locked);
    if (weapon_objnum < 0) {
        secondary_fail_sound(objp, wip);
        return false;
    }
    weapon_set_homing_target(weapon_objnum, objnum, target.objnum, target.locked, target.subsys);
    ship_flash_create(objp, sip->model_num, &pnt, &objp->orient.fvec, false, weapon_class);
    // Renewed by each missile. For half a second after a launch the trigger doesn't set off remote
    // missiles, so the press that launched one can't blow it up.
    swp->detonation_stamp = stamp_from_now(500);
    if (wip->wi_flags[WIF::Remote]) {
        ++swp->live_detonatable_count;
    }
    if (rollback_shot && rollback_mode()) {
        multi_ship_record_track_weapon(weapon_objnum);
    }
    // Ammunition is taken per missile and after creation, so a missile that couldn't be made costs
    // nothing.
    --swp->secondary_bank_ammo[bank];
    return true;
}

// Decides how the entry function ends. Bank_missing returns at once, Out_of_ammo still runs the
// closing checks, which may switch banks, and Fired goes on to the sound even when no missile was
// made.
enum class secondary_firing { Fired, Bank_missing, Out_of_ammo };

// The missiles of the bank from the model's missile points. A model without
// missile banks creates none, and the launch sound still plays.
secondary_firing fire_secondary_missiles(object* objp, ship* shipp, const ship_info* sip, const ai_info* aip,
    int bank, int weapon_class, bool player, bool rollback_shot, int* num_fired)
{
    ship_weapon_state* swp = &shipp->weapons;
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    const polygon_model* pm = model_of(sip);
    const int model_banks = pm != nullptr ? static_cast<int>(pm->missile_banks.size()) : 0;
    if (pm == nullptr || model_banks <= 0) {
        return secondary_firing::Fired;
    }
    if (bank >= model_banks) {
        log_printf_category("WARNING", "WARNING ==> Tried to fire bank %d, but ship has only %d banks\n", bank + 1,
            model_banks);
        return secondary_firing::Bank_missing;
    }
    const weapon_bank& missile_bank = pm->missile_banks[static_cast<std::size_t>(bank)];
    const int num_slots = std::min(missile_bank.num_slots, MAX_SECONDARY_FIRE_POINTS);
    // Fetched once for the shot, because taking a target can use up a lock. Both missiles of a
    // dual shot therefore go for the same target.
    const secondary_target target = secondary_target_of(shipp, aip, wip, player);

    const bool counts_ammo = !(MULTIPLAYER_CLIENT && objp != Player_obj);
    if (counts_ammo && swp->secondary_bank_ammo[bank] <= 0) {
        secondary_fail_sound(objp, wip);
        return secondary_firing::Out_of_ammo;
    }
    const int count = secondary_missile_count(objp, shipp, swp, bank, wip, num_slots, counts_ammo);
    const polygon_model* ext = external_launcher(wip);
    // The slot test keeps a bank without points from reaching the modulo in the slot code. The
    // launch sound still plays then.
    for (int n = 0; n < count && num_slots > 0; ++n) {
        if (fire_secondary_missile(objp, shipp, sip, bank, weapon_class, missile_bank, num_slots, ext, target,
                rollback_shot)) {
            ++*num_fired;
        }
    }
    return secondary_firing::Fired;
}

} // namespace

int ship_fire_secondary_weapons(object* objp, bool queued_shot, bool rollback_shot)
{
    ship* shipp = secondary_firing_ship(objp);
    if (shipp == nullptr) {
        return 0;
    }
    const ship_info* sip = &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    ai_info* aip = &Ai_info[shipp->ai_index];
    ship_weapon_state* swp = &shipp->weapons;

    const int bank = secondary_bank_to_fire(shipp, sip, swp, queued_shot);
    if (bank < 0) {
        return 0;
    }
    const int weapon_class = swp->secondary_bank_weapons[bank];
    Assertion(weapon_class < weapon_info_size(), "swp->secondary_bank_weapons[bank] < weapon_info_size()");
    if (!valid_weapon(weapon_class)) {
        return 0;
    }
    const weapon_info* wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
    const bool player = objp == Player_obj || player_ship_on_host(objp);

    // Tested ahead of the rate of fire, so remote missiles can be set off while the bank is still
    // waiting. The call ends here without launching, and the master reports it with a count of 0.
    if (swp->live_detonatable_count > 0 && stamp_passed(swp->detonation_stamp)) {
        detonate_remote_missiles(objp, swp, bank);
        if (MULTIPLAYER_MASTER) {
            multi_send_secondary_fired(shipp, 0, 0, queued_shot);
        }
        return 0;
    }
    if (!queued_shot && !stamp_passed(swp->next_secondary_fire_stamp[bank])) {
        // A wait of more than a minute is cut down to one second, so a stamp far in the future
        // can't lock the bank for long.
        if (stamp_until(swp->next_secondary_fire_stamp[bank]) > 60000) {
            swp->next_secondary_fire_stamp[bank] = stamp_from_now(1000);
        }
        return secondary_done(objp, shipp, aip, bank, weapon_class, 0);
    }
    // These refusals skip the closing checks, so an empty bank isn't switched away from here.
    if (secondary_lock_refused(objp, shipp, aip, swp, bank, wip) ||
        secondary_tag_refused(objp, aip, swp, bank, wip, player)) {
        return 0;
    }
    if (!queued_shot && player) {
        // The locks are rebuilt for a fresh trigger pull, before the volley is sized from their
        // number. A queued missile keeps the list it was given, which shrinks as the volley goes
        // out.
        ship_rebuild_firing_locks(shipp);
    }
    // Returns 1 although nothing has left the ship yet. No ammunition, stamp or burst counter has
    // changed, and the missiles come from later calls with queued_shot set.
    if (!queued_shot && secondary_queue_volley(shipp, wip, bank, player)) {
        return 1;
    }

    // Set before the failure roll, so a launch lost to weapon damage still costs the bank its
    // wait.
    secondary_set_next_fire(swp, bank, wip);
    // Only the deciding machine rolls for failure. A client with its own random result could drop
    // a missile that the master did launch.
    if ((!(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER) && ship_weapons_may_fail(shipp)) {
        if (secondary_fail_sound(objp, wip)) {
            HUD_sourced_printf(2, XSTR("Cannot fire %s due to weapons system damage", 489), weapon_display_name(wip));
        }
        return secondary_done(objp, shipp, aip, bank, weapon_class, 0);
    }

    // Every machine gives the missiles the master's signatures.
    const ushort starting_sig = MULTIPLAYER_MASTER ? multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT) : 0;
    int num_fired = 0;
    switch (fire_secondary_missiles(objp, shipp, sip, aip, bank, weapon_class, player, rollback_shot, &num_fired)) {
    case secondary_firing::Bank_missing:
        return 0;
    case secondary_firing::Out_of_ammo:
        return secondary_done(objp, shipp, aip, bank, weapon_class, 0);
    case secondary_firing::Fired:
        break;
    }

    if (wip->launch_snd.isValid()) {
        if (objp == Player_obj) {
            play_2d(wip->launch_snd);
        } else {
            play_3d(wip->launch_snd, &objp->pos);
        }
    }
    if (num_fired > 0) {
        if (MULTIPLAYER_MASTER) {
            Assertion(starting_sig != 0, "starting_sig != 0");
            multi_send_secondary_fired(shipp, starting_sig, num_fired, queued_shot);
        }
        if (objp->flags[Object::Object_Flags::Player_ship] && !(Game_mode & GM_MULTIPLAYER) && Player != nullptr) {
            // Counts the launch once, even when dual fire sent two missiles. The primary counter
            // adds each shot.
            ++Player->stats.m_s_shots_fired;
        } else if (objp->flags[Object::Object_Flags::Player_ship] && MULTIPLAYER_CLIENT &&
                   !weapon_info_is_homing(wip)) {
            multi_send_non_homing_fired(shipp, num_fired, true);
        }
        ai_secondary_fired_notice(aip, weapon_class);
    }
    return secondary_done(objp, shipp, aip, bank, weapon_class, num_fired);
}

// ---- Countermeasures ----

bool ship_fire_countermeasure(object* objp, int scatter_seed)
{
    if (objp == nullptr || objp->type == OBJ_OBSERVER) {
        return false;
    }
    ship* shipp = fired_ship(objp);
    if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return false;
    }
    // The stamp is renewed before the stock is checked, so a refused attempt also waits 333 ms.
    // Holding the key on an empty ship repeats the message and the sound about three times a
    // second at most.
    if (!stamp_passed(shipp->cmeasure_fire_stamp)) {
        return false;
    }
    shipp->cmeasure_fire_stamp = stamp_from_now(333);
    // A negative seed asks for a random one. Any other seed is passed on unchanged to the code
    // that sets the launch velocity.
    if (scatter_seed < 0) {
        scatter_seed = kest_rand();
    }

    const ship_info* sip = &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    // A client skips the stock check for ships other than its own, because its count for them
    // needn't match the master's.
    if (!(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER || objp == Player_obj) {
        if (shipp->countermeasures_left <= 0 || sip->countermeasure_type < 0) {
            if (objp == Player_obj) {
                if (sip->countermeasure_count <= 0 || sip->countermeasure_type < 0) {
                    HUD_sourced_printf(2, "%s", XSTR("Not equipped with countermeasures", 1633));
                } else if (shipp->current_cmeasure < 0) {
                    HUD_sourced_printf(2, "%s", XSTR("No countermeasures selected", 1634));
                } else if (shipp->countermeasures_left <= 0) {
                    HUD_sourced_printf(2, "%s", XSTR("No more countermeasure charges.", 485));
                }
                play_2d(ship_resolve_sound(objp, gamesnd_id(SND_OUT_OF_MISSILES_OR_NO_LOCK)));
            }
            // A refused player ship is still reported, with a count of 0 and a signature of -1, as
            // no countermeasure object exists.
            if ((Game_mode & GM_MULTIPLAYER) && objp->flags[Object::Object_Flags::Player_ship]) {
                multi_send_countermeasure_fired(0, objp, -1);
            }
            return false;
        }
    }
    if (!valid_weapon(shipp->current_cmeasure)) {
        Assertion(shipp->current_cmeasure < weapon_info_size(), "shipp->current_cmeasure < weapon_info_size()");
        return false;
    }

    const int count_before = shipp->countermeasures_left;
    --shipp->countermeasures_left;
    vec3d pos;
    // Drops the countermeasure behind the ship's centre by half its radius, so a ship of radius 20
    // releases it 10 units back along its nose axis.
    vm_vec_scale_add(&pos, &objp->pos, &objp->orient.fvec, -objp->radius / 2.0f);
    const int cobjnum = weapon_create(&pos, &objp->orient, shipp->current_cmeasure, OBJ_INDEX(objp), -1);
    if (cobjnum < 0) {
        return false;
    }
    object* cobjp = &Objects[cobjnum];
    cmeasure_launch_velocity_set(cobjp, objp, scatter_seed);

    log_printf_category("Network", "Cmeasure created by %s\n", shipp->ship_name);
    play_3d(Weapon_info[static_cast<std::size_t>(shipp->current_cmeasure)].launch_snd, &pos);
    if (Game_mode & GM_MULTIPLAYER) {
        // The network gets the count before this launch, while the script hook and the observer
        // get the count after it. From 5 charges, the packet says 5 and the hook says 4.
        multi_send_countermeasure_fired(count_before, objp, cobjp->net_signature);
    }

    OnCountermeasureFireHook->fire(objp, 0,
        {{"Ship", 'o', objp}, {"CountermeasuresLeft", 'i', shipp->countermeasures_left},
            {"Countermeasure", 'o', cobjp}});
    if (Ship_countermeasure_hook_observer != nullptr) {
        Ship_countermeasure_hook_observer(objp, cobjp, shipp->countermeasures_left);
    }
    return true;
}

// ---- What the object code asks of ships ----

namespace {

// An object that isn't a valid ship is ignored. The flag matters to the primary code: stream calls
// need it, and so does the selection of a targeting laser.
void ship_hook_set_trigger_down(object* objp, bool down)
{
    ship* shipp = fired_ship(objp);
    if (shipp == nullptr) {
        return;
    }
    if (down) {
        shipp->flags.set(SF::Trigger_down);
    } else {
        shipp->flags.remove(SF::Trigger_down);
    }
}

void ship_hook_fire_primary(object* objp)
{
    ship_fire_primary_weapons(objp, false, false, false);
}

void ship_hook_fire_secondary(object* objp)
{
    ship_fire_secondary_weapons(objp, false, false);
}

void ship_hook_fire_countermeasure(object* objp)
{
    // The negative seed has the scatter drawn at random for each launch that starts here.
    ship_fire_countermeasure(objp, -1);
}

struct ship_fire_hookup {
    // The constructor exists for its side effect. The single constant object below runs it while
    // globals are initialized, so the object code can reach these functions through its table
    // without naming the ship code.
    ship_fire_hookup()
    {
        Object_ship_hooks.set_trigger_down = ship_hook_set_trigger_down;
        Object_ship_hooks.fire_primary = ship_hook_fire_primary;
        Object_ship_hooks.fire_secondary = ship_hook_fire_secondary;
        Object_ship_hooks.fire_countermeasure = ship_hook_fire_countermeasure;
    }
};
const ship_fire_hookup Ship_fire_hookup;

} // namespace
