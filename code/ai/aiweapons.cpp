/*
 * Makes the AI's weapon decisions: which primary bank suits a target, where to aim so that a shot
 * meets it, whether a missile may be launched, and whether anything solid stands in the way.
 * Selection stores its choice in the ship's current_primary_bank, and the aim prediction for ships
 * reads the weapon speed from there, so selection has to come first. Both predictions share the
 * intercept solver and the same error model, which shrinks the longer a target stays in range. The
 * missile check calls the line of sight test, which gets its starting point from the turret code
 * or from the ship's model. Small lookup helpers turn bad indices into null, and the decisions
 * build on that.
 */
#include "ai/aiweapons.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "ai/aiturret.h"
#include "iff_defs/iff_defs.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "weapon/weapon.h"

#include <cmath>

namespace {

using WIF = Weapon::Info_Flags;

// Disable and disarm goals.
constexpr int DISABLE_OR_DISARM_GOALS = 0x800 | 0x1000;

// Forces the skill level into 0 .. 4 so that it can index per-skill tables: -1 gives 0 and 7 gives
// 4.
int skill_index()
{
    return Game_skill_level < 0 ? 0 : (Game_skill_level > 4 ? 4 : Game_skill_level);
}

// Null for anything that is not a ship, so callers can hand in debris, weapons or a null pointer
// and test just the result.
ship* ship_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

const weapon_info* weapon_class(int index)
{
    return index >= 0 && index < static_cast<int>(Weapon_info.size()) ? &Weapon_info[index] : nullptr;
}

const weapon_info* bank_weapon(const ship_weapon_state& swp, int bank)
{
    // Checks the ship's bank count as well as the array size. A current bank of -1 gives null, so
    // callers may pass current_primary_bank unchecked.
    if (bank < 0 || bank >= swp.num_primary_banks || bank >= SHIP_BANK_PRIMARIES) {
        return nullptr;
    }
    return weapon_class(swp.primary_bank_weapons[bank]);
}

// An empty bank has no flag, so a false result does not prove that a weapon is there. Code looking
// for a weapon without a flag must also test bank_weapon.
bool bank_has(const ship_weapon_state& swp, int bank, WIF flag)
{
    const weapon_info* wip = bank_weapon(swp, bank);
    return wip != nullptr && wip->wi_flags[flag];
}

int first_bank_with(const ship_weapon_state& swp, WIF flag)
{
    for (int i = 0; i < swp.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
        if (bank_has(swp, i, flag)) {
            return i;
        }
    }
    return -1;
}

// The bank with the greatest value among weapons without "capital+"; the
// first of equals; bank 0 when none.
template <typename Value>
int best_bank(const ship_weapon_state& swp, Value value)
{
    int best = -1;
    float best_value = 0.0f;
    for (int i = 0; i < swp.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
        const weapon_info* wip = bank_weapon(swp, i);
        if (wip == nullptr || wip->wi_flags[WIF::Capital_plus]) {
            continue;
        }
        // Divides by the fire wait to compare values per second: 30 with a wait of 0.5 s scores 60
        // and beats 50 with a wait of 1 s. A wait of 0 or less counts as 1 s, which avoids
        // dividing by zero.
        const float v = value(*wip) / (wip->fire_wait > 0.0f ? wip->fire_wait : 1.0f);
        // The first candidate is taken whatever its value, even 0; after that only a strictly
        // greater value wins.
        if (best < 0 || v > best_value) {
            best = i;
            best_value = v;
        }
    }
    // Bank 0 is a fallback and was not itself judged suitable: it may hold a "capital+" weapon or
    // none at all, which is why the log lines go through weapon_name.
    return best < 0 ? 0 : best;
}

const char* weapon_name(const ship_weapon_state& swp, int bank)
{
    const weapon_info* wip = bank_weapon(swp, bank);
    return wip != nullptr ? wip->name : "";
}

// Used when the profile lacks smart selection. It looks only at the puncture flag, not at the
// target, and stays with the current bank if that one fits, so the ship does not switch without
// need.
int select_primary_simple(ship* shipp, WIF preferred)
{
    ship_weapon_state& swp = shipp->weapons;
    if (preferred == WIF::Puncture) {
        if (bank_has(swp, swp.current_primary_bank, WIF::Puncture)) {
            return swp.current_primary_bank;
        }
        const int bank = first_bank_with(swp, WIF::Puncture);
        if (bank >= 0) {
            swp.current_primary_bank = bank;
            return bank;
        }
        // No bank has a puncture weapon, so the current bank stays, whatever it holds. Bank 0 is
        // chosen only if none was current.
        if (swp.current_primary_bank < 0 && swp.num_primary_banks > 0) {
            swp.current_primary_bank = 0;
        }
        Assertion(swp.current_primary_bank >= 0, "The ship has no current primary bank");
        return swp.current_primary_bank;
    }
    // Any preference other than puncture lands here and means "not a puncture weapon". The null
    // test matters because an empty bank also lacks the flag.
    if (bank_weapon(swp, swp.current_primary_bank) != nullptr && !bank_has(swp, swp.current_primary_bank, WIF::Puncture)) {
        return swp.current_primary_bank;
    }
    for (int i = 0; i < swp.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
        if (bank_weapon(swp, i) != nullptr && !bank_has(swp, i, WIF::Puncture)) {
            swp.current_primary_bank = i;
            log_printf_category("AI", "%i: Ship %s selecting weapon %s\n", Framecount, shipp->ship_name,
                weapon_name(swp, i));
            return i;
        }
    }
    // Reached when the ship has nothing but puncture weapons or empty banks; the current bank is
    // then kept.
    Assertion(swp.current_primary_bank >= 0, "The ship has no current primary bank");
    return swp.current_primary_bank;
}

float shield_fraction(const object* objp)
{
    const float max_strength = shield_get_max_strength(objp);
    // An object without shields gives 0 instead of a division by zero, so bank selection treats it
    // like a target whose shields are down.
    if (max_strength <= 0.0f) {
        return 0.0f;
    }
    return shield_total_strength(objp) / max_strength;
}

// A repeatable random unit vector for the shooter in this second.
void aim_error_direction(vec3d* dir, const object* shooter)
{
    // The shift leaves whole seconds of mission time, and the mask leaves 8 possible directions.
    // Shooter 5 in second 3 gets seed 6 and in second 4 seed 1. Within a second the direction
    // stays put, so the aim does not jitter from frame to frame.
    const int seed = (OBJ_INDEX(shooter) ^ static_cast<int>(Missiontime >> 16)) & 7;
    hashed_rand_unit_vec(dir, seed);
}

// The settled error, growing up to five times as large right after the
// target came into range. A non-positive T (an in range time of -2 or
// below) keeps the settled error rather than dividing by it.
float aim_error(float accuracy, float in_range, float t)
{
    const float settled = (1.0f - accuracy) * 4.0f;
    if (t <= 0.0f || in_range > 2.0f * t) {
        return settled;
    }
    // With accuracy 0.8 the settled error is 0.8. For t = 2 it starts at 0.8 * 5 = 4, is 0.8 * 3 =
    // 2.4 after 2 s in range and reaches 0.8 at 4 s, where the test above takes over without a
    // jump.
    return settled * ((1.0f - in_range / (2.0f * t)) * 4.0f + 1.0f);
}

// Both teams are checked against the number of teams before the lookup. Without a player ship the
// answer is false.
bool attacks_player_team(const ship* shipp)
{
    return Player_ship != nullptr && shipp->team >= 0 && shipp->team < Num_iffs && Player_ship->team >= 0 &&
           Player_ship->team < Num_iffs && iff_team_attacks(shipp->team, Player_ship->team);
}

} // namespace

// Returns the chosen bank and also stores it as current, or -1 without a change when the target is
// missing or the shooter is no ship with a valid AI. The smart path tries its rules in order and
// the first that yields a bank wins.
int ai_select_primary_weapon(object* objp, object* other_objp, Weapon::Info_Flags preferred)
{
    if (other_objp == nullptr) {
        log_printf("'other_objpp == NULL' in ai_select_primary_weapon()\n");
        return -1;
    }
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return -1;
    }
    ai_info* aip = &Ai_info[shipp->ai_index];
    ship_weapon_state& swp = shipp->weapons;
    if (!aip->ai_profile_flags[AI::Profile_Flags::Smart_primary_weapon_selection]) {
        return select_primary_simple(shipp, preferred);
    }

    // On the smart path a wish for puncture counts only while the first goal is to disable or
    // disarm. If no bank has such a weapon, selection goes on by the target's shields.
    if (preferred == WIF::Puncture && (aip->goals[0].goal_code & DISABLE_OR_DISARM_GOALS) != 0 &&
        aip->goals[0].goal_code != AI_GOAL_NONE) {
        if (bank_has(swp, swp.current_primary_bank, WIF::Puncture)) {
            return swp.current_primary_bank;
        }
        const int bank = first_bank_with(swp, WIF::Puncture);
        if (bank >= 0) {
            swp.current_primary_bank = bank;
            return bank;
        }
    }

    const float shields = shield_fraction(other_objp);
    const ship* tship = ship_of(other_objp);
    // Null for targets that are not ships. The big ship rule is then skipped, but the shield rules
    // below still apply.
    const ship_info* tsip = tship != nullptr && tship->ship_info_index >= 0 && tship->ship_info_index < ship_info_size()
                                ? &Ship_info[tship->ship_info_index]
                                : nullptr;

    if (tsip != nullptr && ship_class_is_big_or_huge(tsip)) {
        for (int i = 0; i < swp.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
            const weapon_info* wip = bank_weapon(swp, i);
            // Takes the first match, not the strongest. While shields hold, the weapon must not
            // lean too far towards armor: with armor factor 1.0, a shield factor of 0.8 passes
            // (1.0 < 1.064) and 0.5 does not (1.0 against 0.665).
            if (wip != nullptr && wip->wi_flags[WIF::Capital_plus] &&
                (shields <= 0.05f || wip->armor_factor < 1.33f * wip->shield_factor)) {
                swp.current_primary_bank = i;
                log_printf_category("AI", "%i: Ship %s selecting weapon %s (capital+) vs target %s\n", Framecount,
                    shipp->ship_name, wip->name, tship->ship_name);
                return i;
            }
        }
    }

    int bank;
    // With shields nearly gone only the armor factor counts. The later rules split the rest: from
    // 0.1 up a shield-piercing weapon is tried first, up to 0.5 both factors are added, and above
    // that only the shield factor counts. A fraction of 0.07 skips the piercing rule and uses both
    // factors.
    if (shields <= 0.05f) {
        bank = best_bank(swp, [](const weapon_info& w) { return w.armor_factor * w.damage; });
        swp.current_primary_bank = bank;
        log_printf_category("AI", "%i: Ship %s selecting weapon %s (no shields) vs target %s\n", Framecount,
            shipp->ship_name, weapon_name(swp, bank), tship != nullptr ? tship->ship_name : "non-ship");
        return bank;
    }
    if (shields >= 0.1f) {
        auto piercing = [&swp](int i) {
            return bank_has(swp, i, WIF::Pierce_shields) && !bank_has(swp, i, WIF::Capital_plus);
        };
        bank = -1;
        // The current bank is tried before the search, so a ship with two piercing weapons does
        // not jump back to the first one.
        if (piercing(swp.current_primary_bank)) {
            bank = swp.current_primary_bank;
        } else {
            for (int i = 0; i < swp.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
                if (piercing(i)) {
                    bank = i;
                    break;
                }
            }
        }
        if (bank >= 0) {
            swp.current_primary_bank = bank;
            log_printf_category("AI", "%i: Ship %s selecting weapon %s (>10%% shields)\n", Framecount,
                shipp->ship_name, weapon_name(swp, bank));
            return bank;
        }
    }
    if (shields <= 0.5f) {
        bank = best_bank(swp, [](const weapon_info& w) { return (w.armor_factor + w.shield_factor) * w.damage; });
        swp.current_primary_bank = bank;
        log_printf_category("AI", "%i: Ship %s selecting weapon %s (<50%% shields)\n", Framecount, shipp->ship_name,
            weapon_name(swp, bank));
        return bank;
    }
    bank = best_bank(swp, [](const weapon_info& w) { return w.shield_factor * w.damage; });
    swp.current_primary_bank = bank;
    log_printf_category("AI", "%i: Ship %s selecting weapon %s (>50%% shields)\n", Framecount, shipp->ship_name,
        weapon_name(swp, bank));
    return bank;
}

// Solves |r + v * t| = s * t for the time at which a shot of speed s meets a target at offset r
// moving with v. Squared, this is b * t^2 + 2 * a * t + r.r = 0. The result 0 means no meeting,
// and callers have to test for it.
float ai_intercept_time(const vec3d* enemy_pos, const vec3d* enemy_vel, const vec3d* gun_pos, float weapon_speed)
{
    vec3d r;
    vm_vec_sub(&r, enemy_pos, gun_pos);
    const float a = vm_vec_dot_product(&r, enemy_vel);
    const float b = vm_vec_dot_product(enemy_vel, enemy_vel) - weapon_speed * weapon_speed;
    const float disc = a * a - vm_vec_dot_product(&r, &r) * b;
    // Without a positive discriminant the shot cannot catch the target. A b of 0, where target and
    // shot are equally fast, would divide by zero. Written as a negation, the test also turns away
    // NaN.
    if (!(disc > 0.0f) || b == 0.0f) {
        return 0.0f;
    }
    const float root = std::sqrt(disc);
    float t1 = (root - a) / b;
    // A root of 0 or less lies in the past and is swapped for a huge time, which the last line
    // turns into 0 unless the other root is good. For a still target 100 units off and speed 50, a
    // = 0, b = -2500 and root = 5000: t1 is -2 and dropped, t2 is 2.
    if (!(t1 > 0.0f)) {
        t1 = 100000.0f;
    }
    const float t2 = (-a - root) / b;
    if (t2 > 0.0f && t2 < t1) {
        t1 = t2;
    }
    return t1 < 99999.0f ? t1 : 0.0f;
}

// Leaves predicted as it was when the shooter is not a ship or aip is null, so the caller should
// give it a usable value first. The two velocity and position pointers for the enemy must not be
// null.
void ai_predict_enemy_pos(vec3d* predicted, const object* shooter, const vec3d* enemy_pos, const vec3d* enemy_vel,
    const ai_info* aip)
{
    const ship* shipp = ship_of(shooter);
    if (predicted == nullptr || shipp == nullptr || aip == nullptr) {
        return;
    }
    const weapon_info* wip = bank_weapon(shipp->weapons, shipp->weapons.current_primary_bank);
    vec3d vel = *enemy_vel;
    if (wip != nullptr && aip->ai_profile_flags[AI::Profile_Flags::Use_additive_weapon_velocity]) {
        // A shot that inherits the shooter's speed must be aimed by relative velocity. With full
        // inheritance, a shooter at 50 chasing an enemy at 80 in the same direction leads it as if
        // it moved at 30.
        vm_vec_scale_add(&vel, enemy_vel, &shooter->phys_info.vel, -wip->vel_inherit_amount);
    }
    float speed = wip != nullptr ? wip->max_speed : 100.0f;
    // Speed is a divisor below, so it is kept at 1 or more. A ship without a weapon in its current
    // bank aims as if its shots flew at 100.
    if (speed < 1.0f) {
        speed = 1.0f;
    }

    float t = 2.0f;
    // Ships hostile to the player's team take longer to settle their aim, by the AI's in-range
    // time, but only outside multiplayer.
    if (!(Game_mode & GM_MULTIPLAYER) && attacks_player_team(shipp)) {
        t += aip->ai_in_range_time;
    }
    if (aip->target_in_range_time < t) {
        // Until the target has been in range for t seconds the lead is a rough one: flight time
        // multiplied by the seconds in range. At distance 500 and speed 250, half a second in
        // range gives 0.5 * 2 = 1 s of lead.
        const float lead = aip->target_in_range_time * vm_vec_dist(&shooter->pos, enemy_pos) / speed;
        vm_vec_scale_add(predicted, enemy_pos, &vel, lead);
    } else {
        vec3d gun_local = vmd_zero_vector;
        const ship_info& sip = Ship_info[shipp->ship_info_index];
        const polygon_model* pm = model_get_by_id(sip.model_num);
        // The exact lead starts at the first point of the first gun bank. Models without guns, and
        // profiles that ask for it, use the center of the ship class instead.
        if (pm == nullptr || pm->n_guns <= 0 || pm->gun_banks.empty() ||
            aip->ai_profile_flags[AI::Profile_Flags::Ai_aims_from_ship_center]) {
            ship_class_center(&sip, &gun_local);
        } else {
            gun_local = pm->gun_banks[0].pnt[0];
        }
        vec3d gun_world;
        // Turns the point from the ship's own axes into world axes; the position must be added
        // after the rotation, not before.
        vm_vec_rotate_transposed(&gun_world, &gun_local, &shooter->orient);
        vm_vec_add_in_place(&gun_world, &shooter->pos);
        float lead = ai_intercept_time(enemy_pos, &vel, &gun_world, speed);
        // The solver found no meeting, so the aim goes 100 s ahead along the enemy's path, in the
        // direction it is fleeing.
        if (lead == 0.0f) {
            lead = 100.0f;
        }
        vm_vec_scale_add(predicted, enemy_pos, &vel, lead);
    }

    float error = aim_error(aip->ai_accuracy, aip->target_in_range_time, t);
    if (shipp->emp_intensity > 0.0f) {
        // An EMP effect counts as at least half strength: intensity 0.2 adds 25 to the error and
        // 0.8 adds 40.
        const float emp = 50.0f * (shipp->emp_intensity > 0.5f ? shipp->emp_intensity : 0.5f);
        error += emp;
        log_printf("AI miss scale factor (EMP) %f\n", emp);
    }
    if (aip->ai_flags[AI::AI_Flags::Stealth_aim_penalty]) {
        vec3d dir;
        const float distance = vm_vec_unit_direction(&dir, enemy_pos, &shooter->pos);
        const float cosine = vm_vec_dot_product(&shooter->orient.fvec, &dir);
        // The penalty grows the further the target is from straight ahead and with distance. Dead
        // ahead at close range with accuracy 0.5 it adds 0.4 * 3 * 0.5 = 0.6, which doubles once
        // the distance reaches 400 times the skill's scaler. Perfect accuracy removes it.
        error += (1.4f - cosine) * 3.0f * (distance / (400.0f * Stealth_viewer_range_scaler[skill_index()]) + 1.0f) *
                 (1.0f - aip->ai_accuracy);
    }
    vec3d rand_dir;
    aim_error_direction(&rand_dir, shooter);
    // Added last, so the error shifts the finished aim point by that many world units, whatever
    // the distance to the target.
    vm_vec_scale_add(predicted, predicted, &rand_dir, error);
}

// The turret form takes gun position, weapon speed and time in range from the caller, since each
// turret has its own. It uses the enemy velocity as given, without inherited speed, and adds no
// EMP or stealth error.
void ai_predict_enemy_pos_turret(vec3d* predicted, const vec3d* gun_pos, const object* shooter,
    const vec3d* enemy_pos, const vec3d* enemy_vel, float weapon_speed, float time_in_range)
{
    const ship* shipp = ship_of(shooter);
    if (predicted == nullptr || shipp == nullptr || shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return;
    }
    const ai_info* aip = &Ai_info[shipp->ai_index];
    const float speed = weapon_speed < 1.0f ? 1.0f : weapon_speed;
    float t = 2.0f;
    if (attacks_player_team(shipp)) {
        t += aip->ai_in_range_time;
    }
    if (time_in_range < t) {
        // The rough lead measures from the ship's center; only the exact one below starts at the
        // gun.
        const float lead = time_in_range * vm_vec_dist(&shooter->pos, enemy_pos) / speed;
        vm_vec_scale_add(predicted, enemy_pos, enemy_vel, lead);
    } else {
        float lead = ai_intercept_time(enemy_pos, enemy_vel, gun_pos, speed);
        if (lead == 0.0f) {
            lead = 100.0f;
        }
        vm_vec_scale_add(predicted, enemy_pos, enemy_vel, lead);
    }
    vec3d rand_dir;
    aim_error_direction(&rand_dir, shooter);
    vm_vec_scale_add(predicted, predicted, &rand_dir, aim_error(aip->ai_accuracy, time_in_range, t));
}

// Returns 1 or 0. The tests run in order: valid objects, line of sight where required, then the
// limits on homing weapons. It is asked about guns too, as turret_fire_bank calls it for each
// weapon class.
int ai_missile_fire_allowed(int shooter_objnum, int target_objnum, int weapon_index, int secondary_bank,
    const ship_subsys* turret)
{
    if (target_objnum < 0 || target_objnum >= MAX_OBJECTS || shooter_objnum < 0 || shooter_objnum >= MAX_OBJECTS) {
        return 0;
    }
    const object* target = &Objects[target_objnum];
    const weapon_info* wip = weapon_class(weapon_index);
    const ship* shooter = ship_of(&Objects[shooter_objnum]);
    if (wip == nullptr || shooter == nullptr || shooter->ai_index < 0 || shooter->ai_index >= MAX_AI_INFO) {
        return 0;
    }
    const ai_info* aip = &Ai_info[shooter->ai_index];

    int homing = 0;
    float homing_damage = 0.0f;
    const ship* tship = ship_of(target);
    // Missiles are counted only against small ships. For other targets both sums stay 0, so the
    // hull test at the end lets the shot through.
    if (tship != nullptr && tship->ship_info_index >= 0 && tship->ship_info_index < ship_info_size() &&
        ship_class_is_small(&Ship_info[tship->ship_info_index])) {
        for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != END_OF_LIST(&Missile_obj_list);
             mo = GET_NEXT(mo)) {
            // A list entry may point at a slot that is no weapon object; reading its instance as a
            // weapon index would then hit the wrong record.
            if (mo->objnum < 0 || mo->objnum >= MAX_OBJECTS || Objects[mo->objnum].type != OBJ_WEAPON) {
                continue;
            }
            const weapon& wp = Weapons[Objects[mo->objnum].instance];
            if (wp.homing_object == target) {
                ++homing;
                const weapon_info* hwip = weapon_class(wp.weapon_info_index);
                homing_damage += hwip != nullptr ? hwip->damage : 0.0f;
            }
        }
    }

    if (aip->ai_profile_flags[AI::Profile_Flags::Require_exact_los] || wip->wi_flags[WIF::Require_exact_los]) {
        // The line of sight test accepts exactly one source, so with a turret the bank is passed
        // as -1. Without a turret, secondary_bank must be 0 or more whenever exact line of sight
        // is required.
        const bool clear = turret != nullptr
                               ? ai_line_of_sight(shooter_objnum, target_objnum, 10.0f, -1, -1, turret)
                               : ai_line_of_sight(shooter_objnum, target_objnum, 10.0f, -1, secondary_bank, nullptr);
        if (!clear) {
            return 0;
        }
    }
    // Stands after the line of sight test, so guns have to meet that one but none of the limits
    // below.
    if (!weapon_info_is_homing(wip)) {
        return 1;
    }
    if (target->flags[Object::Object_Flags::Player_ship]) {
        // A shooter the player is targeting skips this draw. For others, r lies in 0 .. 6 and
        // changes with each ten seconds of mission time, so the answer is steady instead of being
        // rolled anew each frame. With a chance of 3, values 4 to 6 refuse.
        if (Player_ai == nullptr || Player_ai->target_objnum != shooter_objnum) {
            const int r = (target_objnum ^ static_cast<int>(Missiontime / (10 << 16)) ^ 1) % 7;
            if (aip->ai_chance_to_use_missiles_on_plr < r) {
                return 0;
            }
        }
        // A swarm launch counts as two extra missiles. With a limit of 2 and one missile already
        // homing, a swarm gives 3 and is refused, while a single missile gives 1 and passes.
        const int counted = wip->wi_flags[WIF::Swarm] ? homing + 2 : homing;
        if (ai_profile_current()->max_allowed_player_homers[skill_index()] < counted) {
            return 0;
        }
        return 1;
    }
    // Stops wasting missiles on a target that is already doomed: four at 30 damage against a hull
    // of 100 refuse a fifth, while three never do, however strong.
    if (homing > 3 && homing_damage > target->hull_strength) {
        return 0;
    }
    return 1;
}

namespace {

// The world point a bank fires from, with the weapon's external model point.
bool bank_firing_point(vec3d* out, object* shooter, int primary_bank, int secondary_bank)
{
    ship* shipp = ship_of(shooter);
    if (shipp == nullptr) {
        return false;
    }
    const polygon_model* pm = model_get_by_id(Ship_info[shipp->ship_info_index].model_num);
    if (pm == nullptr) {
        return false;
    }
    ship_weapon_state& swp = shipp->weapons;
    // A primary bank wins if both are given; the caller passes -1 for the side it does not mean.
    const bool primary = primary_bank >= 0;
    const int bank = primary ? primary_bank : secondary_bank;
    const std::vector<weapon_bank>& banks = primary ? pm->gun_banks : pm->missile_banks;
    // The bank must exist in the model, not just on the ship. This also guarantees a slot count
    // above 0 for the modulo below.
    if (bank < 0 || bank >= static_cast<int>(banks.size()) || banks[bank].num_slots <= 0) {
        return false;
    }
    const int next_slot = primary ? swp.primary_next_slot[bank] : swp.secondary_next_slot[bank];
    vec3d local = banks[bank].pnt[(next_slot < 0 ? 0 : next_slot) % banks[bank].num_slots];

    const int weapon_index = primary ? swp.primary_bank_weapons[bank] : swp.secondary_bank_weapons[bank];
    const weapon_info* wip = weapon_class(weapon_index);
    // Non-null only when there is a weapon, so the block below can use wip without testing it
    // again.
    const polygon_model* external = wip != nullptr ? model_get_by_id(wip->external_model_num) : nullptr;
    if (external != nullptr && !external->gun_banks.empty() && external->gun_banks[0].num_slots > 0) {
        const int count = external->gun_banks[0].num_slots;
        int point = 0;
        if (wip->wi_flags[WIF::Chain_external_model_fps]) {
            int& counter = primary ? swp.primary_external_point[bank] : swp.secondary_external_point[bank];
            point = (counter < 0 ? 0 : counter) % count;
            // Each call uses one point and steps the stored counter: with 3 points it yields 0, 1,
            // 2 and then 0 again.
            counter = (point + 1) % count;
        }
        vm_vec_add_in_place(&local, &external->gun_banks[0].pnt[point]);
    }
    vm_vec_rotate_transposed(out, &local, &shooter->orient);
    vm_vec_add_in_place(out, &shooter->pos);
    return true;
}

} // namespace

// True when no ship, debris or asteroid of at least min_radius lies on the segment from the muzzle
// to the target's center. Shooter and target never block it. Bad indices or a wrong number of
// sources give false, the same answer as a blocked line.
bool ai_line_of_sight(int shooter_objnum, int target_objnum, float min_radius, int primary_bank, int secondary_bank,
    const ship_subsys* turret)
{
    const int sources = (primary_bank >= 0 ? 1 : 0) + (secondary_bank >= 0 ? 1 : 0) + (turret != nullptr ? 1 : 0);
    Assertion(sources != 0, "Cannot check line of sight from a model with neither a primar bank, nor secondary bank "
                            "nor a turret set as a source.");
    Assertion(sources <= 1, "Cannot check line of sight from a model with more than one source set.");
    if (sources != 1 || shooter_objnum < 0 || shooter_objnum >= MAX_OBJECTS || target_objnum < 0 ||
        target_objnum >= MAX_OBJECTS) {
        return false;
    }
    object* shooter = &Objects[shooter_objnum];
    vec3d start;
    if (turret != nullptr) {
        // Only the position is wanted, so null is passed for the direction.
        turret_gun_world_position(shooter, turret, &start, nullptr, true, nullptr);
    } else if (!bank_firing_point(&start, shooter, primary_bank, secondary_bank)) {
        // If the model offers no usable firing point, the line starts at the ship's center.
        start = shooter->pos;
    }
    const vec3d end = Objects[target_objnum].pos;
    vec3d dir;
    const float length = vm_vec_unit_direction(&dir, &end, &start);

    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        const int objnum = OBJ_INDEX(objp);
        if (objnum == shooter_objnum || objnum == target_objnum) {
            continue;
        }
        if (objp->type != OBJ_SHIP && objp->type != OBJ_DEBRIS && objp->type != OBJ_ASTEROID) {
            continue;
        }
        if (objp->radius < min_radius) {
            continue;
        }
        const float start_distance = vm_vec_dist(&start, &objp->pos);
        const float end_distance = vm_vec_dist(&end, &objp->pos);
        // Cheap sphere tests before the costly model check. They apply only when both ends lie
        // outside the sphere; an object that encloses either end goes straight to the model check.
        if (start_distance > objp->radius && end_distance > objp->radius) {
            vec3d from_start;
            vec3d from_end;
            vm_vec_sub(&from_start, &objp->pos, &start);
            vm_vec_sub(&from_end, &objp->pos, &end);
            // An object centered behind the start or beyond the end cannot be crossed by the
            // segment, given that both ends are outside its sphere. The last test drops far
            // objects: with length 1000 and radius 50, anything more than 1050 from the start.
            if (vm_vec_dot_product(&dir, &from_start) < 0.0f || vm_vec_dot_product(&dir, &from_end) > 0.0f ||
                start_distance > length + objp->radius) {
                continue;
            }
        }
        const int model = object_model_number(objp);
        // Without a model there is nothing to hit, so the object cannot block.
        if (model < 0) {
            continue;
        }
        model_collision_query query;
        model_collision_query_init(&query);
        query.model = model;
        query.instance = object_get_model_instance(objp);
        query.orient = &objp->orient;
        query.pos = &objp->pos;
        // The query holds pointers to these locals and to the object's own position and
        // orientation, so they have to stay alive and unchanged until the check is done.
        query.p0 = &start;
        query.p1 = &end;
        query.flags = MC_TEST_MODEL;
        // One hit settles the answer, so the rest of the list is not looked at.
        if (model_collision_check(&query) > 0) {
            return false;
        }
    }
    return true;
}
