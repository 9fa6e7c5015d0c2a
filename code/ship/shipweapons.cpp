/*
 * Works out how much ammunition a ship's weapon banks hold, moves the selection from bank to bank,
 * and handles what surrounds a shot: barrels spinning down, weapon failure, fail sounds, held
 * triggers and class sound overrides. The state lives in the ship's weapon state and flags, apart
 * from two stamps kept here that space out the fail sounds. A primary change settles the bank and
 * the link flag first, then updates the bank animations, and runs the script hooks last, so that
 * scripts see the final selection. Sounds go through one helper that ignores every object but the
 * player's.
 */
#include "ship/ship_weapons.h"

#include "ship/ship.h"
#include "ship/ship_local.h"
#include "ship/ship_subsystems.h"

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "math/random.h"
#include "model/modelanim.h"
#include "object/object.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

// Game sounds of bank selection and of the player's failed shots.
constexpr int SND_PRIMARY_CYCLE = 2;
constexpr int SND_SECONDARY_CYCLE = 3;
constexpr int SND_CYCLE_FAIL = 10;
constexpr int SND_OUT_OF_MISSILES = 26;
constexpr int SND_OUT_OF_WEAPON_ENERGY = 27;
// The HUD message source of refusals.
constexpr int HUD_SOURCE_REFUSAL = 2;

// One stamp per kind of weapon, not per ship; that is enough because the sounds they hold back are
// played for the player alone.
stamp Primary_fail_sound_stamp = 1;
stamp Secondary_fail_sound_stamp = 1;

// Classes read from bank slots pass through this before they index Weapon_info, so a negative or
// too large class counts as no weapon.
bool valid_weapon(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < weapon_info_size();
}

// False for an invalid class too, so a slot without a valid weapon is treated like a weapon that
// needs no ammunition.
bool weapon_ballistic(int weapon_class)
{
    return valid_weapon(weapon_class) && Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Ballistic];
}

// Checks the instance range as well as the type, so a result that is not null points into Ships.
// Callers must test for null, which any object other than a ship gives.
ship* ship_of_object(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// When objp is the player's object, the player hears its class's version of
// the game sound, in 2D at full volume; nothing when no sound table names it.
void player_hears(const object* objp, int sound)
{
    if (objp == nullptr || objp != Player_obj) {
        return;
    }
    // The class override is applied first, so the validity test is made on the sound that will
    // really play.
    const gamesnd_id id = ship_resolve_sound(objp, gamesnd_id(sound));
    if (gamesnd_game_sound_valid(id)) {
        snd_play_2d(gamesnd_entry_for_handle(id), 0.0f, 1.0f);
    }
}

// The player's ship has fewer than two banks of a kind to cycle: the player
// is told why and hears the failure. none: the text for no bank; only: the
// text for one bank, naming the weapon of bank 0.
void refuse_cycle(const object* objp, int num_banks, int bank0_weapon, const char* none, const char* only)
{
    if (num_banks <= 0) {
        HUD_sourced_printf(HUD_SOURCE_REFUSAL, "%s", none);
    } else {
        // Here the text itself is the format string, so it must hold exactly one %s for the weapon
        // name. An invalid weapon in bank 0 fills it with an empty text.
        HUD_sourced_printf(HUD_SOURCE_REFUSAL, only,
            valid_weapon(bank0_weapon) ? weapon_display_name(&Weapon_info[bank0_weapon]) : "");
    }
    player_hears(objp, SND_CYCLE_FAIL);
}

// The selection hooks see the ship as "User" and its target (the player's
// HUD target is its AI's) as "Target".
void run_bank_hooks(object* objp, const ship& shipr)
{
    object* target = shipr.ai_index >= 0 && shipr.ai_index < MAX_AI_INFO
                         ? object_or_null(Ai_info[shipr.ai_index].target_objnum)
                         : nullptr;
    // The pop below must name the same two variables as this push, and nothing may return in
    // between, or they would stay behind after the hooks have run.
    The_script_state.push_hook_objects({{"User", objp}, {"Target", target}});
    The_script_state.run_conditional_hooks(CHA_ONWEAPONSELECTED, objp);
    The_script_state.run_conditional_hooks(CHA_ONWEAPONDESELECTED, objp);
    The_script_state.pop_hook_variables({"User", "Target"});
}

} // namespace

// ---- Capacity and ammunition ----

int ship_secondary_capacity(int ship_class, int bank, int weapon_class)
{
    Assertion(ship_class < ship_info_size(), "Invalid ship_class of %d is >= Ship_info.size() (%d); get a coder!\n",
        ship_class, ship_info_size());
    Assertion(bank < MAX_SHIP_SECONDARY_BANKS, "Invalid secondary bank of %d (max is %d); get a coder!\n", bank,
        MAX_SHIP_SECONDARY_BANKS - 1);
    Assertion(weapon_class < weapon_info_size(), "Invalid ammo_type of %d is >= Weapon_info.size() (%d); get a coder!\n",
        weapon_class, weapon_info_size());
    // The assertions above test only the upper limits. This test also catches negative indices,
    // which give 0 without an assertion.
    if (ship_class < 0 || bank < 0 || weapon_class < 0 || ship_class >= ship_info_size() ||
        bank >= MAX_SHIP_SECONDARY_BANKS || weapon_class >= weapon_info_size()) {
        return 0;
    }
    const float size = Weapon_info[weapon_class].cargo_size;
    Assertion(size > 0.0f, "Weapon cargo size for %s must be greater than 0!", Weapon_info[weapon_class].name);
    // The negated comparison refuses NaN along with 0 and negative sizes; the division below needs
    // a positive size.
    if (!(size > 0.0f)) {
        return 0;
    }
    // Rounds to the nearest whole number, halves upwards: a bank capacity of 50 with a cargo size
    // of 4 gives 12.5 and so 13, while a size of 6 gives 8.33 and so 8.
    return static_cast<int>(std::lround(static_cast<float>(Ship_info[ship_class].secondary_bank_capacity[bank]) / size));
}

// The same sum as for secondary banks, except that a weapon that is not ballistic has no
// ammunition to count and gives 0 whatever the size of the bank.
int ship_primary_capacity(int ship_class, int bank, int weapon_class)
{
    Assertion(ship_class < ship_info_size(), "Invalid ship_class of %d is >= Ship_info.size() (%d); get a coder!\n",
        ship_class, ship_info_size());
    Assertion(bank < MAX_SHIP_PRIMARY_BANKS, "Invalid primary bank of %d (max is %d); get a coder!\n", bank,
        MAX_SHIP_PRIMARY_BANKS - 1);
    Assertion(weapon_class < weapon_info_size(), "Invalid ammo_type of %d is >= Weapon_info.size() (%d); get a coder!\n",
        weapon_class, weapon_info_size());
    if (ship_class < 0 || bank < 0 || weapon_class < 0 || ship_class >= ship_info_size() ||
        bank >= MAX_SHIP_PRIMARY_BANKS || weapon_class >= weapon_info_size()) {
        return 0;
    }
    if (!weapon_ballistic(weapon_class)) {
        return 0;
    }
    const float size = Weapon_info[weapon_class].cargo_size;
    Assertion(size > 0.0f, "Weapon cargo size for %s must be greater than 0!", Weapon_info[weapon_class].name);
    if (!(size > 0.0f)) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<float>(Ship_info[ship_class].primary_bank_capacity[bank]) / size));
}

// One ballistic bank is enough. ship_select_next_primary uses the answer to skip its ammunition
// checks on ships where no primary bank can run dry.
bool ship_has_ballistic_primary(const ship* shipp)
{
    const ship_weapon_state& swp = shipp->weapons;
    for (int i = 0; i < swp.num_primary_banks; ++i) {
        if (weapon_ballistic(swp.primary_bank_weapons[i])) {
            return true;
        }
    }
    return false;
}

// Only a ballistic weapon can be empty; for others the ammunition count is not looked at. The bank
// is not range checked, so the caller must pass a valid slot.
bool ship_primary_bank_empty(const ship_weapon_state* swp, int bank)
{
    return weapon_ballistic(swp->primary_bank_weapons[bank]) && swp->primary_bank_ammo[bank] < 1;
}

bool ship_secondary_has_ammo(int shipnum)
{
    Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
    const ship_weapon_state& swp = Ships[shipnum].weapons;
    // A negative bank means that none is selected, an ordinary state that gives false, while a
    // bank beyond the array trips the assertion below.
    if (swp.current_secondary_bank < 0) {
        return false;
    }
    Assertion(swp.current_secondary_bank < MAX_SHIP_SECONDARY_BANKS,
        "swp->current_secondary_bank >= 0 && swp->current_secondary_bank < MAX_SHIP_SECONDARY_BANKS");
    return swp.current_secondary_bank < MAX_SHIP_SECONDARY_BANKS &&
           swp.secondary_bank_ammo[swp.current_secondary_bank] > 0;
}

// The distance covered at full speed over the weapon's life: a lifetime of 5 and a speed of 150
// give 750. The result is also 0 when no bank is selected or the bank is out of ammunition, so 0
// means nothing can be fired, not that the class has no range.
float ship_current_secondary_range(const ship* shipp)
{
    const ship_weapon_state& swp = shipp->weapons;
    const int bank = swp.current_secondary_bank;
    if (bank < 0 || bank >= MAX_SHIP_SECONDARY_BANKS) {
        return 0.0f;
    }
    const int weapon_class = swp.secondary_bank_weapons[bank];
    if (!valid_weapon(weapon_class) || swp.secondary_bank_ammo[bank] <= 0) {
        return 0.0f;
    }
    return Weapon_info[weapon_class].lifetime * Weapon_info[weapon_class].max_speed;
}

// ---- Bank selection ----

bool ship_select_next_primary(object* objp, int direction)
{
    // Linking all banks acts as one more stop beyond the last bank. With three banks, next goes 0,
    // 1, 2, linked, 0, and previous goes 2, 1, 0, linked, 2. Banks without ammunition are skipped
    // afterwards, and the outcome is compared with the starting state to decide whether anything
    // changed.
    Assertion(direction == CYCLE_PRIMARY_NEXT || direction == CYCLE_PRIMARY_PREV,
        "direction == CYCLE_PRIMARY_NEXT || direction == CYCLE_PRIMARY_PREV");
    ship* shipp = ship_of_object(objp);
    Assertion(shipp != nullptr, "objp->type == OBJ_SHIP");
    if (shipp == nullptr) {
        return false;
    }
    ship_weapon_state* swp = &shipp->weapons;
    const int num_banks = swp->num_primary_banks;
    if (num_banks <= 1) {
        // Only the player is told the reason; for other ships the refusal is a silent false.
        if (objp == Player_obj) {
            refuse_cycle(objp, num_banks, swp->primary_bank_weapons[0], XSTR("This ship has no primary weapons", 490),
                XSTR("This ship has only one primary weapon: %s", 491));
        }
        return false;
    }
    Assertion(num_banks <= MAX_SHIP_PRIMARY_BANKS, "swp->num_primary_banks <= MAX_SHIP_PRIMARY_BANKS");
    Assertion(swp->current_primary_bank >= 0 && swp->current_primary_bank < num_banks,
        "swp->current_primary_bank >= 0 && swp->current_primary_bank < swp->num_primary_banks");
    // A selection out of range starts again at bank 0, so that the steps and ammunition checks
    // below index real banks.
    if (swp->current_primary_bank < 0 || swp->current_primary_bank >= num_banks) {
        swp->current_primary_bank = 0;
    }

    using SF = Ship::Ship_Flags;
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    if (shipp->flags[SF::Print_bank_cycles]) {
        log_printf("npb:%i\n", num_banks);
    }
    const int original_bank = swp->current_primary_bank;
    const bool original_link = shipp->flags[SF::Primary_linked];
    const bool next = direction == CYCLE_PRIMARY_NEXT;

    // Leaving the linked state lands on the first bank when going forward and on the last when
    // going back, which closes the circle.
    if (shipp->flags[SF::Primary_linked]) {
        shipp->flags.remove(SF::Primary_linked);
        swp->current_primary_bank = next ? 0 : num_banks - 1;
    } else if (next ? swp->current_primary_bank == num_banks - 1 : swp->current_primary_bank == 0) {
        // A class that may not link wraps straight from one end to the other, so its circle has no
        // linked stop.
        if (sip.flags[Ship::Class_Flags::No_primary_linking]) {
            swp->current_primary_bank = next ? 0 : num_banks - 1;
        } else {
            shipp->flags.set(SF::Primary_linked);
        }
    } else {
        swp->current_primary_bank += next ? 1 : -1;
    }

    if (ship_has_ballistic_primary(shipp)) {
        // A link needs ammunition in every ballistic bank. One empty bank cancels it, and the
        // selection moves to the bank that would have followed the linked stop.
        if (shipp->flags[SF::Primary_linked]) {
            for (int i = 0; i < num_banks; ++i) {
                if (ship_primary_bank_empty(swp, i)) {
                    shipp->flags.remove(SF::Primary_linked);
                    swp->current_primary_bank = next ? 0 : num_banks - 1;
                    break;
                }
            }
        }
        // This has to come after the unlinking above, because the bank chosen there may itself be
        // empty. If all the other banks are empty too, the selection stays where it is.
        if (ship_primary_bank_empty(swp, swp->current_primary_bank)) {
            for (int step = 1; step < num_banks; ++step) {
                // Adding num_banks keeps the remainder from going negative: one step back from
                // bank 0 of 3 gives (0 - 1 + 3) % 3 = 2.
                const int candidate = next ? (swp->current_primary_bank + step) % num_banks
                                           : (swp->current_primary_bank - step + num_banks) % num_banks;
                if (!ship_primary_bank_empty(swp, candidate)) {
                    swp->current_primary_bank = candidate;
                    break;
                }
            }
        }
        Assertion(swp->current_primary_bank >= 0 && swp->current_primary_bank < num_banks,
            "swp->current_primary_bank >= 0 && swp->current_primary_bank < swp->num_primary_banks");
    }

    // Written even when the selection ends where it began; the previous bank then equals the
    // current one.
    swp->previous_primary_bank = original_bank;
    // Linking from bank 2 leaves the bank number at 2, so the flag must be compared as well. The
    // search can also come full circle: with two banks and bank 0 empty, next from bank 1 tries to
    // link, falls back to 0, skips on to 1, and counts as a failure.
    if (swp->current_primary_bank != original_bank || shipp->flags[SF::Primary_linked] != original_link) {
        player_hears(objp, SND_PRIMARY_CYCLE);
        ship_primary_bank_changed(shipp);
        run_bank_hooks(objp, *shipp);
        return true;
    }
    player_hears(objp, SND_CYCLE_FAIL);
    return false;
}

bool ship_select_next_secondary(object* objp)
{
    ship* shipp = ship_of_object(objp);
    Assertion(shipp != nullptr, "objp->type == OBJ_SHIP");
    if (shipp == nullptr) {
        return false;
    }
    ship_weapon_state* swp = &shipp->weapons;
    const int num_banks = swp->num_secondary_banks;
    if (num_banks <= 1) {
        if (objp == Player_obj) {
            refuse_cycle(objp, num_banks, swp->secondary_bank_weapons[0],
                XSTR("This ship has no secondary weapons", 492), XSTR("This ship has only one secondary weapon: %s", 493));
        }
        return false;
    }
    Assertion(num_banks <= MAX_SHIP_SECONDARY_BANKS, "swp->num_secondary_banks <= MAX_SHIP_SECONDARY_BANKS");
    Assertion(swp->current_secondary_bank >= 0 && swp->current_secondary_bank < num_banks,
        "(swp->current_secondary_bank >= 0) && (swp->current_secondary_bank < swp->num_secondary_banks)");
    if (swp->current_secondary_bank < 0 || swp->current_secondary_bank >= num_banks) {
        swp->current_secondary_bank = 0;
    }
    const int original_bank = swp->current_secondary_bank;
    // Starts one past the current bank and wraps, so with three banks and bank 1 selected it tries
    // 2 and then 0. The current bank is not tried again; if no other bank has ammunition it stays
    // selected and the call fails, even if it is empty itself.
    for (int step = 1; step < num_banks; ++step) {
        const int candidate = (original_bank + step) % num_banks;
        if (swp->secondary_bank_ammo[candidate] > 0) {
            swp->current_secondary_bank = candidate;
            break;
        }
    }
    if (swp->current_secondary_bank == original_bank) {
        player_hears(objp, SND_CYCLE_FAIL);
        return false;
    }
    swp->previous_secondary_bank = original_bank;
    player_hears(objp, SND_SECONDARY_CYCLE);
    // Locks gained with the old bank do not carry over to the new one, neither those being held
    // nor those queued for firing.
    for (lock_slot& slot : shipp->missile_locks) {
        lock_slot_clear(&slot);
    }
    shipp->missile_locks_firing.clear();
    run_bank_hooks(objp, *shipp);
    return true;
}

// Brings each bank's animation in line with the selection. State 0 is a bank not selected, 1 one
// whose animation was started, and 2 one for which none started. Call it once the bank and the
// link flag are final, since both decide which banks count as selected.
void ship_primary_bank_changed(ship* shipp)
{
    ship_weapon_state* swp = &shipp->weapons;
    const bool linked = shipp->flags[Ship::Ship_Flags::Primary_linked];
    for (int bank = 0; bank < swp->num_primary_banks && bank < MAX_SHIP_PRIMARY_BANKS; ++bank) {
        const bool selected = linked || bank == swp->current_primary_bank;
        if (selected) {
            // A bank that was already selected is left alone, so going from a single bank to
            // linked starts only the banks that join.
            if (swp->primary_animation_state[bank] != 0) {
                continue;
            }
            if (model_anim_trigger_type(shipp, TRIGGER_TYPE_PRIMARY_BANK, bank, 1)) {
                swp->primary_animation_state[bank] = 1;
                // The stamp can be taken only after the trigger succeeded, as it is built from the
                // time the started animation has left.
                swp->primary_animation_done[bank] =
                    stamp_from_now(model_anim_time_remaining(shipp, TRIGGER_TYPE_PRIMARY_BANK, bank));
            } else {
                swp->primary_animation_state[bank] = 2;
            }
        } else if (swp->primary_animation_state[bank] != 0) {
            // Runs the animation with the opposite direction. Going back to state 0 is what lets
            // the next selection trigger it again.
            model_anim_trigger_type(shipp, TRIGGER_TYPE_PRIMARY_BANK, bank, -1);
            swp->primary_animation_state[bank] = 0;
        }
    }
}

// Only banks 0 and 1 are considered. When neither case below applies, targeting_laser_bank keeps
// the value it had.
void ship_select_targeting_laser_bank(ship* shipp)
{
    const ship_weapon_state& swp = shipp->weapons;
    const auto holds_laser = [&](int bank) {
        const int weapon_class = swp.primary_bank_weapons[bank];
        return valid_weapon(weapon_class) && Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Beam] &&
               Weapon_info[weapon_class].beam_info.beam_type == 2;
    };
    // With linked banks the current bank does not matter, and bank 0 wins if both hold such a
    // weapon.
    if (shipp->flags[Ship::Ship_Flags::Primary_linked]) {
        if (holds_laser(0)) {
            shipp->targeting_laser_bank = 0;
        } else if (holds_laser(1)) {
            shipp->targeting_laser_bank = 1;
        }
    } else if (holds_laser(0) && swp.current_primary_bank == 0) {
        shipp->targeting_laser_bank = 0;
    } else if (holds_laser(1) && swp.current_primary_bank == 1) {
        shipp->targeting_laser_bank = 1;
    }
}

// ---- Firing support ----

bool ship_primary_bank_stop_firing(object* objp, int bank)
{
    // True only on the call that finds the bank still marked as firing. Later calls give false
    // until the mark is set again, but they go on turning the barrel.
    ship* shipp = ship_of_object(objp);
    if (shipp == nullptr || bank < 0 || bank >= MAX_SHIP_PRIMARY_BANKS) {
        return false;
    }
    // A stopped gun's barrel spins down at the rate it spins up while firing.
    float& rate = shipp->barrel_spin_rate[bank];
    const int weapon_class = shipp->weapons.primary_bank_weapons[bank];
    if (valid_weapon(weapon_class)) {
        // The floor of 0 stops the barrel from turning backwards: a rate of 1 with an acceleration
        // of 20 over a frame of 0.1 would come to -1 and becomes 0.
        rate = std::max(rate - Weapon_info[weapon_class].weapon_submodel_rotate_accel * Frame_time_seconds, 0.0f);
    }
    const int ship_class = shipp->ship_info_index;
    if (ship_class >= 0 && ship_class < ship_info_size() && Ship_info[ship_class].show_primary_models[bank]) {
        constexpr float TWO_PI = 6.28318530718f;
        float& angle = shipp->barrel_angle[bank];
        // The angle advances by the rate just lowered and is kept from 0 up to a full turn: 6.2
        // plus 0.2 is 6.4, which wraps to about 0.117. The result of fmod takes the sign of its
        // first operand, hence the correction for negative angles.
        angle = std::fmod(angle + rate * Frame_time_seconds, TWO_PI);
        if (angle < 0.0f) {
            angle += TWO_PI;
        }
    }
    if (shipp->was_firing[bank] != 0) {
        shipp->was_firing[bank] = 0;
        return true;
    }
    return false;
}

// Gives 0 only when the object is not a ship. A result of 1 does not say that a bank was firing,
// because the answers for the single banks are dropped.
int ship_primary_stop_firing(object* objp)
{
    ship* shipp = ship_of_object(objp);
    if (shipp == nullptr) {
        return 0;
    }
    const ship_weapon_state& swp = shipp->weapons;
    const int num_banks = swp.num_primary_banks;
    // Returning here also protects the remainders below from a division by zero.
    if (num_banks <= 0) {
        return 1;
    }
    const bool all = shipp->flags[Ship::Ship_Flags::Primary_linked] || num_banks < 2;
    const int firing = all ? num_banks : 1;
    const int start = swp.current_primary_bank >= 0 ? swp.current_primary_bank : 0;
    for (int i = 0; i < firing; ++i) {
        ship_primary_bank_stop_firing(objp, (start + i) % num_banks);
    }
    for (int j = 0; j < num_banks + firing; ++j) {
        ship_primary_bank_stop_firing(objp, j % num_banks);
    }
    return 1;
}

// Below full health the answer can be a fresh random draw, so two calls in the same frame may
// disagree; ask once per shot and keep the result.
bool ship_weapons_may_fail(const ship* shipp)
{
    if (Game_skill_level == 0) {
        return false;
    }
    const float strength = ship_subsystem_type_strength(shipp, SUBSYSTEM_WEAPONS);
    if (strength < 0.2f) {
        return true;
    }
    if (strength < 0.7f) {
        // With an even draw from 0 to 1 the chance of failure is 0.8 minus the strength: about 0.6
        // at strength 0.2, 0.3 at 0.5, and close to 0.1 just under 0.7.
        return rand_float01() - 0.2f > strength;
    }
    // Disruption is looked at only from strength 0.7 upwards; below that the strength alone
    // decides.
    return ship_subsystem_type_disrupted(shipp, SUBSYSTEM_WEAPONS);
}

bool ship_play_primary_fail_sound()
{
    bool ballistic = false;
    if (Player_ship != nullptr) {
        const ship_weapon_state& swp = Player_ship->weapons;
        if (swp.current_primary_bank >= 0 && swp.current_primary_bank < MAX_SHIP_PRIMARY_BANKS) {
            // The flash comes before the stamp test, so it is started on every failed shot, even
            // while the sound is being held back.
            hud_weapon_flash_start(swp.current_primary_bank);
            ballistic = weapon_ballistic(swp.primary_bank_weapons[swp.current_primary_bank]);
        }
    }
    if (!stamp_passed(Primary_fail_sound_stamp)) {
        return false;
    }
    // The new delay depends on the weapon selected now: ten times longer for a ballistic one. True
    // is returned once the delay has passed, even if no sound table names the sound.
    Primary_fail_sound_stamp = stamp_from_now(ballistic ? 500 : 50);
    player_hears(Player_obj, SND_OUT_OF_WEAPON_ENERGY);
    return true;
}

bool ship_play_secondary_fail_sound(const weapon_info* wip)
{
    if (Player_ship != nullptr) {
        const ship_weapon_state& swp = Player_ship->weapons;
        const int line = swp.num_primary_banks + swp.current_secondary_bank;
        if (swp.current_secondary_bank >= 0 && line < NUM_WEAPON_LINES) {
            hud_weapon_flash_start(line);
        }
    }
    if (!stamp_passed(Secondary_fail_sound_stamp)) {
        return false;
    }
    // A null weapon counts as one without the flag and gets the shorter delay.
    const bool slow = wip != nullptr && wip->wi_flags[static_cast<Weapon::Info_Flags>(10)];
    Secondary_fail_sound_stamp = stamp_from_now(slow ? 500 : 50);
    player_hears(Player_obj, SND_OUT_OF_MISSILES);
    return true;
}

// Puts both stamps back to their starting value, dropping any delay still running.
void ship_fail_sounds_reset()
{
    Primary_fail_sound_stamp = 1;
    Secondary_fail_sound_stamp = 1;
}

// ---- Held triggers ----

namespace {

// The selected secondary bank's weapon when it has "+Trigger Hold:".
bool trigger_hold_weapon(object* objp, ship_weapon_state** out)
{
    // Shared by press and release, so both apply the same conditions. The out pointer is written
    // only when the result is true.
    Assertion(objp != nullptr, "objp != nullptr");
    ship* shipp = ship_of_object(objp);
    if (shipp == nullptr) {
        return false;
    }
    Assertion(shipp->objnum == OBJ_INDEX(objp), "Ships[n].objnum == OBJ_INDEX(objp)");
    ship_weapon_state* swp = &shipp->weapons;
    const int bank = swp->current_secondary_bank;
    // The number of banks comes from the ship's class here, and the array limit is tested as well
    // because the bank indexes secondary_bank_weapons next.
    if (bank < 0 || bank >= Ship_info[shipp->ship_info_index].secondary_bank_count ||
        bank >= MAX_SHIP_SECONDARY_BANKS) {
        return false;
    }
    const int weapon_class = swp->secondary_bank_weapons[bank];
    Assertion(weapon_class < weapon_info_size(), "swp->secondary_bank_weapons[bank] < weapon_info_size()");
    if (!valid_weapon(weapon_class) || !Weapon_info[weapon_class].trigger_lock) {
        return false;
    }
    *out = swp;
    return true;
}

} // namespace

bool ship_secondary_trigger_press(object* objp)
{
    ship_weapon_state* swp = nullptr;
    if (!trigger_hold_weapon(objp, &swp)) {
        return false;
    }
    // Pressing again while the trigger is held changes nothing and still returns true.
    swp->flags |= SW_FLAG_TRIGGER_LOCK;
    return true;
}

bool ship_secondary_trigger_release(object* objp)
{
    ship_weapon_state* swp = nullptr;
    // Unlike a press, a release succeeds only if the trigger was held, so a second release returns
    // false.
    if (!trigger_hold_weapon(objp, &swp) || !(swp->flags & SW_FLAG_TRIGGER_LOCK)) {
        return false;
    }
    swp->flags &= ~SW_FLAG_TRIGGER_LOCK;
    return true;
}

// ---- Sounds ----

gamesnd_id ship_resolve_sound(const object* objp, gamesnd_id id)
{
    Assertion(objp != nullptr, "objp != NULL");
    if (objp == nullptr) {
        return id;
    }
    // Ghosts and observers have no ship class to ask; they leave before the assertion, which would
    // otherwise fire for them.
    if (objp->type == OBJ_GHOST || objp->type == OBJ_OBSERVER) {
        return id;
    }
    Assertion(objp->type == OBJ_SHIP, "Expected a ship, got '%s'.", Object_type_names[objp->type]);
    if (objp->type != OBJ_SHIP) {
        return id;
    }
    const ship_info& sip = Ship_info[Ships[objp->instance].ship_info_index];
    // A single lookup by sound number: the replacement is returned as it is and is not looked up
    // again, so overrides do not chain.
    auto it = sip.player_sound_overrides.find(id.value());
    return it != sip.player_sound_overrides.end() ? it->second : id;
}

bool ship_class_overrides_subsystem_death_sound(const object* objp)
{
    Assertion(objp != nullptr, "objp != NULL");
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return false;
    }
    const ship_info& sip = Ship_info[Ships[objp->instance].ship_info_index];
    // Asks only whether the class has an entry under this number, not which sound the entry names.
    return sip.player_sound_overrides.count(58) != 0;
}

// ---- Class resources ----

void ship_page_in_class_bitmaps(int ship_class)
{
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return;
    }
    const ship_info& sip = Ship_info[ship_class];
    // A negative handle stands for a bitmap that is not there and is passed over, so the calls
    // below need no tests of their own.
    const auto page_in = [](int handle) {
        if (handle >= 0) {
            bm_page_in_frames(handle, 1);
        }
    };
    const auto page_in_animation = [](const generic_animation& anim) {
        if (anim.first_frame >= 0) {
            // Asks for at least one frame, so an animation with a frame count of 0 still gets its
            // first frame paged in.
            bm_page_in_frames(anim.first_frame, std::max(anim.num_frames, 1));
        }
    };
    page_in_animation(sip.thruster_normal_flame);
    page_in_animation(sip.thruster_afterburner_flame);
    page_in(sip.thruster_bitmap_1.bitmap_id);
    page_in(sip.thruster_bitmap_1a.bitmap_id);
    page_in(sip.thruster_bitmap_2.bitmap_id);
    page_in(sip.thruster_bitmap_2a.bitmap_id);
    page_in(sip.thruster_bitmap_3.bitmap_id);
    page_in(sip.thruster_bitmap_3a.bitmap_id);
    page_in(sip.thruster_bitmap_distortion.bitmap_id);
    page_in(sip.thruster_bitmap_distortion_a.bitmap_id);
    page_in(sip.explosion_texture);
    for (const thruster_particle_info& particles : sip.thruster_particles) {
        page_in_animation(particles.bitmap);
    }
    for (const thruster_particle_info& particles : sip.afterburner_thruster_particles) {
        page_in_animation(particles.bitmap);
    }
}
