// The afterburner: switched on and off on request, with its fuel rules, its
// cool-down, its sounds and animations and the scripting hooks.
#include "ship/ship_fire.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_weapons.h"

#include "gamesnd/gamesnd.h"
#include "io/timer.h"
#include "model/modelanim.h"
#include "network/multi.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/scripting.h"
#include "sound/sound.h"

namespace {

using SF = Ship::Ship_Flags;

constexpr int SND_ABURN_ENGAGE = 21;
constexpr int SND_ABURN_FAIL = 24;

// The player may not engage again within this long of the last engage.
constexpr int PLAYER_REENGAGE_MS = 1300;

// Timer milliseconds of the player's last engage; 0 none.
int Player_afterburner_start_time = 0;
// Tells whether the start time means anything. Without it, an engage in the first 1300
// milliseconds of the timer would be measured against the 0 of a fresh level and refused.
bool Player_afterburner_started = false;

void play_player_sound(const object* objp, int sound)
{
    const gamesnd_id id = ship_resolve_sound(objp, gamesnd_id(sound));
    // The observer hears of the sound before the validity test, so it is told even of one that is
    // not played.
    if (Ship_afterburner_sound_observer != nullptr) {
        Ship_afterburner_sound_observer(id);
    }
    if (gamesnd_game_sound_valid(id)) {
        snd_play_2d(gamesnd_entry_for_handle(id), 0.0f, 1.0f, 0);
    }
}

// Gives null when the object has no valid ship slot or the ship no valid class, so callers that
// got a ship can index Ship_info with its class without a further test.
ship* afterburner_ship(object* objp)
{
    Assertion(objp != nullptr, "objp != NULL");
    if (objp == nullptr || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        Assertion(objp == nullptr || (objp->instance >= 0 && objp->instance < MAX_SHIPS),
            "objp->instance >= 0 && objp->instance < MAX_SHIPS");
        return nullptr;
    }
    ship* shipp = &Ships[objp->instance];
    Assertion(shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size(),
        "shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()");
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return nullptr;
    }
    return shipp;
}

bool is_players_own_ship(const object* objp)
{
    return objp == Player_obj && objp->flags[Object::Object_Flags::Player_ship];
}

} // namespace

void (*Ship_afterburner_sound_observer)(gamesnd_id sound) = nullptr;

void afterburner_level_init()
{
    Player_afterburner_start_time = 0;
    Player_afterburner_started = false;
}

void afterburner_engage(object* objp)
{
    Assertion(objp == nullptr || objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return;
    }
    ship* shipp = afterburner_ship(objp);
    if (shipp == nullptr || shipp->flags[SF::Afterburner_locked]) {
        return;
    }
    // Set before the refusals below, so it records the request and not a burning afterburner. A
    // locked ship does not get it.
    shipp->flags.set(SF::Afterburner_held);
    const ship_info* sip = &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    const int now = timer_milliseconds();

    // The cool-down is in seconds and the timer in milliseconds: 2.5 refuses for 2500 after the
    // last stop. Only the player's own ship makes the failure sound.
    if (now - shipp->afterburner_stop_time < static_cast<int>(sip->aburn_cooldown_time * 1000.0f)) {
        if (is_players_own_ship(objp)) {
            play_player_sound(objp, SND_ABURN_FAIL);
        }
        return;
    }
    physics_record& pi = objp->phys_info;
    if (is_players_own_ship(objp)) {
        if (Player_afterburner_started && now - Player_afterburner_start_time < PLAYER_REENGAGE_MS) {
            play_player_sound(objp, SND_ABURN_FAIL);
            return;
        }
        // The latch is set at the end of an engage and cleared when the player lets go. Holding
        // the control after the burner has cut out therefore does not light it again.
        if (pi.flags & Physics::Afterburner_latch) {
            return;
        }
    }
    if ((pi.flags & (Physics::Afterburner_on | Physics::Booster_on)) || !sip->flags[Ship::Class_Flags::Afterburner]) {
        return;
    }
    // A multiplayer client skips the fuel test and engages whatever its own fuel figure says.
    if (!MULTIPLAYER_CLIENT && sip->aburn_min_start_fuel > shipp->afterburner_fuel) {
        if (objp == Player_obj) {
            play_player_sound(objp, SND_ABURN_FAIL);
        }
        return;
    }

    // afterburner_disengage subtracts the current fuel from this to learn how much the burn has
    // used.
    shipp->afterburner_fuel_at_engage = shipp->afterburner_fuel;
    pi.flags |= Physics::Afterburner_on;
    pi.afterburner_decay_stamp = stamp_from_now(1500);
    model_anim_trigger_type(shipp, TRIGGER_TYPE_AFTERBURNER, ANIMATION_SUBTYPE_ALL, 1);

    if (objp == Player_obj) {
        Player_afterburner_start_time = now;
        Player_afterburner_started = true;
        play_player_sound(objp, SND_ABURN_ENGAGE);
    } else {
        const gamesnd_id id = ship_resolve_sound(objp, gamesnd_id(SND_ABURN_ENGAGE));
        if (gamesnd_game_sound_valid(id)) {
            snd_play_positional(gamesnd_entry_for_handle(id), &objp->pos, &View_position, objp->radius);
        }
    }

    The_script_state.push_hook_objects({{"Ship", objp}});
    The_script_state.run_conditional_hooks(CHA_AFTERBURNERSTART, objp);
    The_script_state.pop_hook_variable("Ship");

    // Set after the start hook, so a script in that hook sees the burner on but the latch not yet
    // set by this engage.
    pi.flags |= Physics::Afterburner_latch;
}

void afterburner_disengage(object* objp, bool released_by_player)
{
    ship* shipp = afterburner_ship(objp);
    if (shipp == nullptr) {
        return;
    }
    physics_record& pi = objp->phys_info;
    if (released_by_player && objp->flags[Object::Object_Flags::Player_ship]) {
        // Done before the class and fuel tests, so the release counts even when the burner has to
        // go on burning.
        pi.flags &= ~Physics::Afterburner_latch;
    }
    const ship_info* sip = &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    if (!sip->flags[Ship::Class_Flags::Afterburner]) {
        log_printf_category("Warning", "Ship type %s does not have afterburner capability\n", sip->name);
        return;
    }
    shipp->flags.remove(SF::Afterburner_held);

    // A burn must use a minimum of fuel before it can be stopped, unless the tank is empty. With a
    // minimum of 10, engaged at 50 and now at 45, only 5 is used and the burner stays on, although
    // the held flag is already off.
    if (shipp->afterburner_fuel > 0.0f && sip->aburn_min_fuel_to_burn > 0.0f &&
        sip->aburn_min_fuel_to_burn > shipp->afterburner_fuel_at_engage - shipp->afterburner_fuel) {
        return;
    }
    if (!(pi.flags & Physics::Afterburner_on)) {
        return;
    }

    // Starts the cool-down that afterburner_engage tests. It is reached only with the burner on,
    // so a repeated stop does not extend the wait.
    shipp->afterburner_stop_time = timer_milliseconds();
    The_script_state.push_hook_objects({{"Ship", objp}});
    // The end hook runs before the flag is cleared, so a script still sees the burner on.
    The_script_state.run_conditional_hooks(CHA_AFTERBURNEREND, objp);
    The_script_state.pop_hook_variable("Ship");

    pi.flags &= ~Physics::Afterburner_on;
    model_anim_trigger_type(shipp, TRIGGER_TYPE_AFTERBURNER, ANIMATION_SUBTYPE_ALL, -1);

    // The failure sound tells the player that the burner stopped without being released.
    if (objp == Player_obj && !released_by_player) {
        play_player_sound(objp, SND_ABURN_FAIL);
    }
}

namespace {

void ship_hook_afterburner_engage(object* objp)
{
    afterburner_engage(objp);
}

void ship_hook_afterburner_disengage(object* objp)
{
    // Stops that come through this hook count as the player's release, so they clear the latch of
    // a player ship and make no failure sound.
    afterburner_disengage(objp, true);
}

struct afterburner_hookup {
    afterburner_hookup()
    {
        Object_ship_hooks.afterburner_engage = ship_hook_afterburner_engage;
        Object_ship_hooks.afterburner_disengage = ship_hook_afterburner_disengage;
    }
};
// Constructing this object at program start enters both functions in Object_ship_hooks; no other
// call is needed.
const afterburner_hookup Afterburner_hookup;

} // namespace
