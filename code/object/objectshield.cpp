/*
 * Reads, sets, balances and drains the strengths held in an object's shield_quadrant. The maxima
 * come from Object_ship_hooks, and an unset hook counts as 0. Setting and adding pass through one
 * clamp to the quadrant maximum, while equalizing, transferring and a hit that empties a quadrant
 * write the array directly. The total is the sum of the single quadrant reads, so it is 0 for
 * whatever reads as unshielded. The console command at the end drives the player's shield through
 * the same functions.
 */
#include "object/objectshield.h"

#include "object/object.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "network/multi.h"
#include "gamesnd/gamesnd.h"
#include "playerman/player.h"
#include "sound/sound.h"

#include <algorithm>

namespace {

bool carries_shield(const object* objp)
{
    return objp->type == OBJ_SHIP || objp->type == OBJ_START;
}

float ship_max_shield(const object* objp)
{
    return Object_ship_hooks.max_shield_strength != nullptr ? Object_ship_hooks.max_shield_strength(objp) : 0.0f;
}

float ship_shield_recharge_limit(const object* objp)
{
    return Object_ship_hooks.max_shield_recharge != nullptr ? Object_ship_hooks.max_shield_recharge(objp) : 0.0f;
}

// The index must fit both n_quadrants and the array itself, since the two are kept separately. The
// result is returned as well as asserted, so callers can still back out when execution continues
// past the assertion.
bool quadrant_in_range(const object* objp, int quadrant_num)
{
    const bool in_range = quadrant_num >= 0 && quadrant_num < objp->n_quadrants &&
                          quadrant_num < static_cast<int>(objp->shield_quadrant.size());
    Assertion(in_range, "quadrant_num >= 0 && quadrant_num < objp->n_quadrants");
    return in_range;
}

// The player's shield-transfer sound: game sound 43 at full volume.
void shield_play_transfer_sound()
{
    constexpr gamesnd_id transfer_sound(43);
    if (gamesnd_game_sound_valid(transfer_sound)) {
        snd_play_2d(gamesnd_entry_for_handle(transfer_sound), 0.0f, 1.0f);
    }
}

float clamp_to_quad(const object* objp, float strength)
{
    // The inner max keeps the upper bound from falling below 0, because std::clamp is undefined
    // when its bounds are reversed.
    return std::clamp(strength, 0.0f, std::max(0.0f, shield_get_max_quad(objp)));
}

} // namespace

float shield_get_max_quad(const object* objp)
{
    Assert(objp);
    // The quadrant test also guards the division below. A ship with a maximum of 400 over 4
    // quadrants gets 100 for each.
    if (objp->type != OBJ_SHIP || objp->n_quadrants <= 0) {
        return 0.0f;
    }
    return ship_max_shield(objp) / static_cast<float>(objp->n_quadrants);
}

float shield_get_quad(const object* objp, int quadrant_num)
{
    Assert(objp);
    if (objp->flags[Object::Object_Flags::No_shields]) {
        return 0.0f;
    }
    if (!quadrant_in_range(objp, quadrant_num)) {
        return 0.0f;
    }
    return carries_shield(objp) ? objp->shield_quadrant[quadrant_num] : 0.0f;
}

void shield_set_quad(object* objp, int quadrant_num, float strength)
{
    Assert(objp);
    if (!quadrant_in_range(objp, quadrant_num)) {
        return;
    }
    objp->shield_quadrant[quadrant_num] = clamp_to_quad(objp, strength);
}

void shield_add_quad(object* objp, int quadrant_num, float delta)
{
    Assert(objp);
    // A zero delta leaves before the index is checked, so it neither asserts on a bad index nor
    // clamps the stored value again.
    if (delta == 0.0f || !quadrant_in_range(objp, quadrant_num)) {
        return;
    }
    objp->shield_quadrant[quadrant_num] = clamp_to_quad(objp, objp->shield_quadrant[quadrant_num] + delta);
}

float shield_total_strength(const object* objp)
{
    Assert(objp);
    if (objp->flags[Object::Object_Flags::No_shields]) {
        return 0.0f;
    }
    float total = 0.0f;
    for (int i = 0; i < objp->n_quadrants; ++i) {
        total += shield_get_quad(objp, i);
    }
    return total;
}

void shield_set_total_strength(object* objp, float strength)
{
    Assert(objp);
    if (objp->n_quadrants <= 0) {
        return;
    }
    // An even split discards whatever exceeds a quadrant's maximum: 500 over 4 quadrants of at
    // most 100 asks for 125 each, and the total ends at 400.
    const float each = strength / static_cast<float>(objp->n_quadrants);
    for (int i = 0; i < objp->n_quadrants; ++i) {
        shield_set_quad(objp, i, each);
    }
}

float shield_get_max_strength(const object* objp, bool no_limit)
{
    Assert(objp);
    if (!carries_shield(objp)) {
        return 0.0f;
    }
    // With a maximum of 400 and a recharge limit of 0.5 this gives 200, or 400 when no_limit is
    // set.
    return no_limit ? ship_max_shield(objp) : ship_max_shield(objp) * ship_shield_recharge_limit(objp);
}

void shield_set_max_strength(object* objp, float value)
{
    Assert(objp);
    // Only the ship's maximum is passed on here. The quadrant strengths are not rescaled by this
    // function.
    if (objp->type == OBJ_SHIP && Object_ship_hooks.set_max_shield_strength != nullptr) {
        Object_ship_hooks.set_max_shield_strength(objp, value);
    }
}

float shield_absorb_damage(object* objp, int quadrant_num, float damage)
{
    Assert(objp);
    // A multiplayer client changes no quadrant and notes no hit; the whole damage is handed back.
    if (MULTIPLAYER_CLIENT) {
        return damage;
    }
    if (!quadrant_in_range(objp, quadrant_num)) {
        return damage;
    }
    if (!carries_shield(objp)) {
        return damage;
    }
    // The hit is noted before the strength is looked at, so a hit on an empty quadrant counts too.
    if (Object_ship_hooks.note_shield_hit != nullptr) {
        Object_ship_hooks.note_shield_hit(objp, quadrant_num);
    }
    // A quadrant at 30 hit for 50 leaves a rest of 20, drops to 0 and returns 20. Hit for 20, the
    // rest is -10, so the quadrant keeps 10 and nothing passes through.
    const float rest = damage - objp->shield_quadrant[quadrant_num];
    if (rest <= 0.0f) {
        shield_add_quad(objp, quadrant_num, -damage);
        return 0.0f;
    }
    objp->shield_quadrant[quadrant_num] = 0.0f;
    return rest;
}

void shield_equalize(object* objp, float rate, float penalty)
{
    Assert(objp);
    if (objp->flags[Object::Object_Flags::No_shields] || objp->n_quadrants <= 0) {
        return;
    }
    const float total = shield_total_strength(objp);
    // An empty or completely full shield has nothing to even out, and returning here also spares a
    // full shield the penalty.
    if (total == 0.0f || total == ship_max_shield(objp)) {
        return;
    }
    bool all_equal = true;
    for (int i = 1; i < objp->n_quadrants; ++i) {
        if (shield_get_quad(objp, i) != shield_get_quad(objp, 0)) {
            all_equal = false;
            break;
        }
    }
    // Quadrants that already match are left alone, so the penalty is charged only while there is
    // something to balance.
    if (all_equal) {
        return;
    }

    Assertion((rate > 0.0f) && (rate <= 1.0f), "(rate > 0.0f) && (rate <= 1.0f)");
    Assertion((penalty >= 0.0f) && (penalty <= 1.0f), "(penalty >= 0.0f) && (penalty <= 1.0f)");

    // Quadrants of 100, 50, 50 and 0 with penalty 0.1 aim at 50 * 0.9 = 45. At rate 0.5 each goes
    // half the way, to 72.5, 47.5, 47.5 and 22.5.
    const float target = total / static_cast<float>(objp->n_quadrants) * (1.0f - penalty);
    for (int i = 0; i < objp->n_quadrants; ++i) {
        float& q = objp->shield_quadrant[i];
        // Snapping to the target makes the quadrants exactly equal in the end, which the exact
        // comparison above relies on. Without it tiny differences could linger and keep costing
        // the penalty.
        if (std::fabs(q - target) < 0.01f) {
            q = target;
        } else {
            q += rate * (target - q);
        }
    }
}

void shield_transfer(object* objp, int quadrant, float rate)
{
    Assert(objp);
    Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    Assertion((0.0f < rate) && (rate <= 1.0f), "(0.0f < rate) && (rate <= 1.0f)");
    if (!quadrant_in_range(objp, quadrant)) {
        return;
    }

    const float max_quad = shield_get_max_quad(objp);
    float xfer_amount = carries_shield(objp) ? rate * shield_get_max_strength(objp) : 0.0f;
    float& target = objp->shield_quadrant[quadrant];
    // The amount is cut to the room left in the receiving quadrant. A quadrant already above its
    // maximum would make it negative, which the assertion below catches.
    if (target + xfer_amount > max_quad) {
        xfer_amount = max_quad - target;
    }
    Assert(xfer_amount >= 0);
    if (xfer_amount <= 0.0f) {
        return;
    }

    if (objp == Player_obj) {
        shield_play_transfer_sound();
    }

    // The others give in proportion to what they hold. To move 40 from quadrants of 80, 40 and 0,
    // the share is 40 / 120, so they give about 26.7, 13.3 and 0.
    float sum = 0.0f;
    for (int i = 0; i < objp->n_quadrants; ++i) {
        if (i != quadrant) {
            sum += objp->shield_quadrant[i];
        }
    }
    // With nothing in the other quadrants the share is 1 and each gives 0.
    const float share = sum > 0.0f ? std::min(1.0f, xfer_amount / sum) : 1.0f;
    for (int i = 0; i < objp->n_quadrants; ++i) {
        if (i == quadrant) {
            continue;
        }
        float& q = objp->shield_quadrant[i];
        Assert(q >= 0);
        const float taken = q * share;
        q -= taken;
        target += taken;
        // The amount was limited to the free room beforehand, so rounding is what can still push
        // the sum past the maximum.
        if (target > max_quad) {
            target = max_quad;
            break;
        }
    }
}

bool shield_is_up(const object* objp, int quadrant)
{
    Assert(objp);
    if (quadrant >= 0 && quadrant < objp->n_quadrants) {
        // A quadrant needs more than a tenth of its maximum and more than 2: above 10 for a
        // maximum of 100, but above 2 for a maximum of 15.
        return shield_get_quad(objp, quadrant) > std::max(2.0f, 0.1f * shield_get_max_quad(objp));
    }
    // The whole shield is measured against the recharge-limited maximum: with 400 and a limit of
    // 0.5 the total must exceed 20. The floor of 8 is the quadrant floor of 2 times the default
    // four.
    return shield_total_strength(objp) > std::max(8.0f, 0.1f * shield_get_max_strength(objp));
}

namespace {

void shield_dc_set_shield()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: set_shield [num]\n");
        console_printf("[num] --  shield percentage 0.0 -> 1.0 of max\n");
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Shields are currently %.2f",
            Player_obj != nullptr ? static_cast<double>(shield_total_strength(Player_obj)) : 0.0);
        return;
    }
    // The words for help and status are tried first, because anything else is read as a number. A
    // value of 0.5 with a limited maximum of 400 sets a total of 200.
    const float value = std::clamp(console_read_float(), 0.0f, 1.0f);
    if (Player_obj == nullptr) {
        return;
    }
    shield_set_total_strength(Player_obj, value * shield_get_max_strength(Player_obj));
    console_printf("Shields set to %.2f\n", static_cast<double>(shield_total_strength(Player_obj)));
}

console_command Shield_dc_set_shield("set_shield", "Sets the player's shield strength", shield_dc_set_shield);

} // namespace
