/*
 * Turns numbered control actions into effects on the view, the HUD, the mission and ships. Pending
 * actions are bits in an action_bits set; dispatch_action_bits offers each one to
 * handle_view_action and then to handle_action, and clears the bit when either returns non-zero.
 * handle_action first passes a gate of refusals, then sends energy, weapon and shield actions to
 * handle_ship_action, and tries three groups of effects for the rest. handle_ship_action also
 * serves other participants: the network code reaches it through a handler registered during
 * static initialization. A result of 0 means not handled, and a refused action may still count as
 * handled.
 */
#include "keycontrol/keycontrol.h"

#include "ai/ai.h"
#include "ai/autopilot.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "hud/hud.h"
#include "hud/hudcommands.h"
#include "hud/hudconfig.h"
#include "hud/hudets.h"
#include "hud/hudgauge.h"
#include "hud/hudmessage.h"
#include "hud/hudparse.h"
#include "hud/hudshield.h"
#include "hud/hudtargetbox.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_fire.h"
#include "network/multi_msgs_events.h"
#include "network/multi_ingame_services.h"
#include "network/multi_observer.h"
#include "network/multi_pmsg.h"
#include "object/object.h"
#include "object/warppath.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "radar/radarsetup.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_weapons.h"
#include "ship/warp_params.h"
#include "sound/sound.h"

#include <algorithm>
#include <cmath>

float Game_time_compression = 1.0f;
bool Time_compression_locked = false;
bool Cheat_time_compression = false;
bool Viewer_view_locked = false;
float Viewer_external_distance = 0.0f;
float Viewer_padlock_heading = 0.0f;
float Viewer_padlock_pitch = 0.0f;
bool Multi_netinfo_shown = false;

// Shared by all ships. It grows when a bank with more firing points than it has seen asks for a
// rate.
factor_table Factor_table;

namespace {

constexpr int Popup_ms = 4000; // how long a gauge pops up

constexpr int Game_sound_fail = 28;   // the general failure sound
constexpr int Game_sound_confirm = 43;
constexpr int Game_sound_ets_equal = 11;
constexpr int Game_sound_secondary_cycle = 3;
constexpr int Iface_sound_fail = 10;
constexpr int Iface_sound_switch = 18;

// The actions a key may trigger while a game pop-up is open, in checking order.
constexpr int Popup_actions[] = {0, 1, 2, 3, 5, 6, 67, 8, 10, 4, 11, 13, 12, 14, 92, 93, 94, 95, 96, 51, 55, 113,
    65, 86, 87, 88, 89, 97, 98, 99, 100, 101, 102, 103};

void play_game_sound(int number)
{
    // The number is looked up in the sound table first, and a sound that is not there is simply
    // not played.
    const gamesnd_id id = gamesnd_get_by_number(number);
    if (gamesnd_game_sound_valid(id)) {
        snd_play_2d(gamesnd_entry_for_handle(id));
    }
}

void play_iface_sound(int number)
{
    const interface_snd_id id = gamesnd_iface_get_by_number(number);
    if (id.isValid()) {
        gamesnd_play_interface_sound(id);
    }
}

bool player_dead()
{
    return (Game_mode & GM_DEAD_DIED) != 0;
}

bool player_ship_has(Ship::Ship_Flags flag)
{
    // False without a player ship, so a restriction carried by a ship flag does not apply then.
    return Player_ship != nullptr && Player_ship->flags[flag];
}

object* player_target()
{
    // The stored number is checked against the table before it is used, and an emptied slot counts
    // as no target. Callers therefore only need to test for null.
    if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    object* objp = &Objects[Player_ai->target_objnum];
    return objp->type == OBJ_NONE ? nullptr : objp;
}

// The external view's distance: twice the radius of the viewed object.
void set_view_distance()
{
    const object* target = player_target();
    // A target of radius 30 gives a distance of 60. The target counts only while VM_OTHER_SHIP is
    // set, so that bit has to be changed before this is called. With neither a usable target nor a
    // player object the old distance stays.
    if ((viewer_mode_bits & VM_OTHER_SHIP) && target != nullptr) {
        Viewer_external_distance = 2.0f * target->radius;
    } else if (Player_obj != nullptr) {
        Viewer_external_distance = 2.0f * Player_obj->radius;
    }
}

bool in_range(int n, int low, int high)
{
    // Both ends belong to the range.
    return n >= low && n <= high;
}

// Actions handled as held controls elsewhere.
bool held_control(int n)
{
    // general_action_gate returns 0 for these, so dispatch_action_bits leaves their bits set.
    return n == 23 || in_range(n, 32, 37) || n == 54 || n == 83 || n == 114 || n == 117 || in_range(n, 119, 123);
}

void unknown_action(int n)
{
    // Network code hands in action numbers from packets: an unknown one is
    // logged and left unhandled rather than stopping the program.
    log_printf("Unknown key %d at %s:%u\n", n, __FILE__, static_cast<unsigned>(__LINE__));
}

// The current primary bank of a class with dynamic primary linking fires
// the next divisor of its firing-point count together; the firing point
// moves on to the last one of the next volley of that size.
void cycle_primary_firing_rate(ship* shipp)
{
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    if (!sip.flags[Ship::Class_Flags::Dyn_primary_linking]) {
        return;
    }
    ship_weapon_state& weapons = shipp->weapons;
    const int bank = weapons.current_primary_bank;
    const polygon_model* pm = model_get_by_id(sip.model_num);
    // The bank number indexes the ship's weapon state and also the model's gun banks, so it must
    // lie within both counts.
    if (pm == nullptr || bank < 0 || bank >= weapons.num_primary_banks ||
        bank >= static_cast<int>(pm->gun_banks.size())) {
        return;
    }
    const int points = pm->gun_banks[static_cast<std::size_t>(bank)].num_slots;
    if (points < 1) {
        return; // a bank without firing points has no rate to cycle
    }
    // A count of 0 stands for single fire. It is raised to 1 because getNext looks the current
    // rate up among the divisors, and 0 is never one of them.
    const int current = std::max(weapons.primary_slot_count[bank], 1);
    // A bank with 6 firing points goes through 1, 2, 3, 6 and back to 1. The result is at least 1,
    // so the remainders below never divide by zero.
    const int rate = static_cast<int>(
        Factor_table.getNext(static_cast<std::size_t>(points), static_cast<std::size_t>(current)));
    weapons.primary_slot_count[bank] = rate;
    int& shot = shipp->last_fired_point[bank];
    // With shot 4 and rate 3 this gives 4 + 3 - 1 - 1 = 5, and the remainder by 3 stores 2. Any
    // non-negative start ends at rate - 1 in this way.
    shot = shot + rate - (shot % rate) - 1;
    shot %= rate;
}

void end_mission_request()
{
    // In multiplayer the request goes to the network code, and none of the checks below are made
    // here.
    if (Game_mode & GM_MULTIPLAYER) {
        multi_end_game_request();
        return;
    }
    if (Player_ship == nullptr || Player_obj == nullptr) {
        return;
    }
    // A hyperspace jump needs far more room ahead than a subspace one.
    float clear_ahead = 200.0f;
    const int warp_out = Ship_info[Player_ship->ship_info_index].warp_out_params;
    // A class without a valid entry in the warp table keeps the shorter distance of 200.
    if (warp_out >= 0 && warp_out < static_cast<int>(Warp_param_table.size()) &&
        Warp_param_table[static_cast<std::size_t>(warp_out)].warp_type == WT_HYPERSPACE) {
        clear_ahead = 100000.0f;
    }
    const char* refusal = nullptr;
    // The checks stop at the first failure, so the player hears one reason even if several apply.
    // A predicted collision comes before damage, and damage before gliding.
    if (warp_path_collision_predicted(Player_obj, clear_ahead)) {
        refusal = XSTR("** WARNING ** Collision danger.  Subspace drive not activated.", 39);
    } else if (!ship_engines_ok_to_warp(Player_ship)) {
        refusal = XSTR("Engine failure.  Cannot engage subspace drive.", 40);
    } else if (!ship_navigation_ok_to_warp(Player_ship)) {
        refusal = XSTR("Navigation failure.  Cannot engage subspace drive.", 1572);
    } else if (object_is_gliding(Player_obj)) {
        refusal = XSTR("Cannot engage subspace drive while gliding.", 1573);
    }
    if (refusal != nullptr) {
        play_iface_sound(Iface_sound_fail);
        HUD_printf("%s", refusal);
        return;
    }
    // The warp-out is only queued here; it starts when the game sequence handles the event.
    gameseq_queue_event(GS_EVENT_PLAYER_WARPOUT_START);
}

} // namespace

// ---- Action bits ----

void action_bits_clear(action_bits& bits)
{
    bits = action_bits();
}

void action_bits_set(action_bits& bits, int action)
{
    if (action >= 0 && action < 128) {
        // The 128 actions lie in four words of 32 bits. Action 70 is bit 6 of word 2, since 70 /
        // 32 = 2 and 70 % 32 = 6. A number outside 0..127 changes nothing.
        bits.words[action / 32] |= 1u << (action % 32);
    }
}

void action_bits_unset(action_bits& bits, int action)
{
    if (action >= 0 && action < 128) {
        bits.words[action / 32] &= ~(1u << (action % 32));
    }
}

bool action_bits_test(const action_bits& bits, int action)
{
    // The range is tested first, so a bad number reads as not set and never reaches the array
    // index or the shift.
    return action >= 0 && action < 128 && (bits.words[action / 32] & (1u << (action % 32))) != 0;
}

void action_bits_from_popup_key(int key)
{
    if (Player == nullptr) {
        return;
    }
    for (int action : Popup_actions) {
        // The loop does not stop at a match, so a key bound to several of these actions sets all
        // their bits. A negative key matches nothing, even if an action's own key is negative too.
        if (key >= 0 && Control_actions[static_cast<std::size_t>(action)].key == key) {
            action_bits_set(Player->controls, action);
        }
    }
}

void dispatch_action_bits(action_bits& bits)
{
    for (int n = 0; n < CCFG_MAX; ++n) {
        if (!action_bits_test(bits, n)) {
            continue;
        }
        // The general handler is asked only when the view handler returned 0. A bit that neither
        // handles stays set in the caller's bits.
        if (handle_view_action(n) != 0 || handle_action(n) != 0) {
            action_bits_unset(bits, n);
        }
    }
}

bool is_targeting_action(int n)
{
    // handle_action refuses these when the sensors do not allow targeting.
    return in_range(n, 0, 3) || in_range(n, 5, 9) || in_range(n, 11, 13) || n == 50 || n == 67;
}

// ---- View actions ----

int handle_view_action(int n)
{
    // Returning 0 passes the action on to handle_action, whose gate also returns 0 for a dead
    // player.
    if (player_dead()) {
        return 0;
    }
    // This first switch only sorts out foreign actions, so that control_used is not called for an
    // action that belongs to another handler.
    switch (n) {
    case VIEW_CHASE:
    case VIEW_EXTERNAL:
    case VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK:
    case VIEW_OTHER_SHIP:
    case TIME_SPEED_UP:
    case TIME_SLOW_DOWN:
    case VIEW_TOPDOWN:
    case VIEW_TRACK_TARGET:
        break;
    default:
        return 0;
    }
    control_used(n);

    // The lock covers the keys that change the view mode. The camera lock and the time keys still
    // work under it. The refusal returns 1, so the key press is used up.
    if ((n == VIEW_CHASE || n == VIEW_EXTERNAL || n == VIEW_TOPDOWN || n == VIEW_TRACK_TARGET ||
            n == VIEW_OTHER_SHIP) &&
        Viewer_view_locked) {
        play_game_sound(Game_sound_fail);
        return 1;
    }

    switch (n) {
    case VIEW_CHASE:
        viewer_mode_bits ^= VM_CHASE;
        break;
    case VIEW_TRACK_TARGET:
        // Tested before the bit is flipped, so the angles are zeroed when tracking is switched
        // off, not when it starts.
        if (viewer_mode_bits & VM_TRACK) {
            Viewer_padlock_heading = 0.0f;
            Viewer_padlock_pitch = 0.0f;
        }
        viewer_mode_bits ^= VM_TRACK;
        break;
    case VIEW_TOPDOWN:
        viewer_mode_bits ^= VM_TOPDOWN;
        break;
    case VIEW_EXTERNAL:
        viewer_mode_bits ^= VM_EXTERNAL;
        // Each toggle drops the camera lock, so the external view always opens with a free camera.
        viewer_mode_bits &= ~VM_CAMERA_LOCKED;
        // The bit has already been flipped: the distance is set on entering the view and left
        // alone on leaving it.
        if (viewer_mode_bits & VM_EXTERNAL) {
            set_view_distance();
        }
        break;
    case VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK:
        // Outside the external view the key does nothing, but it still counts as handled.
        if (viewer_mode_bits & VM_EXTERNAL) {
            viewer_mode_bits ^= VM_CAMERA_LOCKED;
            if (viewer_mode_bits & VM_CAMERA_LOCKED) {
                HUD_printf("%s", XSTR("External camera is locked, controls will move ship", 36));
            } else {
                HUD_printf("%s", XSTR("External camera is free, controls will move the camera, not the ship", 37));
            }
        }
        break;
    case VIEW_OTHER_SHIP: {
        const object* target = player_target();
        if (target == nullptr || target->type != OBJ_SHIP) {
            play_game_sound(Game_sound_fail);
            break;
        }
        // The bit is flipped before set_view_distance, which reads it to choose between the
        // target's radius and the player's.
        viewer_mode_bits ^= VM_OTHER_SHIP;
        if (viewer_mode_bits & VM_EXTERNAL) {
            set_view_distance();
        }
        break;
    }
    case TIME_SPEED_UP:
        // The fail sound is heard outside GM_NORMAL, from a compression of 64 up, and while the
        // compression is locked.
        if (!((Game_mode & GM_NORMAL) && Game_time_compression < 64.0f && !Time_compression_locked)) {
            play_iface_sound(Iface_sound_fail);
        }
        break;
    case TIME_SLOW_DOWN: {
        // The lower limit is 1, or 0.25 when Cheat_time_compression is set. At or below the limit
        // the key gets the fail sound.
        const float floor = Cheat_time_compression ? 0.25f : 1.0f;
        if (!((Game_mode & GM_NORMAL) && Game_time_compression > floor && !Time_compression_locked)) {
            play_iface_sound(Iface_sound_fail);
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

// ---- General actions ----

namespace {

// Differs from both 0 and 1, so a caller can tell "not decided yet" from a final result.
constexpr int Action_goes_on = -1;

// The checks before an action acts: its number, whether it is disabled or
// ignored, a dead player, what the ship's flags forbid, and the actions
// handled as held controls. Action_goes_on, or the handled value.
int general_action_gate(int n)
{
    Assertion(n >= 0, "n >= 0");
    // Must come first, because the number indexes Control_actions and Ignored_keys below.
    if (n < 0 || n >= CCFG_MAX) {
        unknown_action(n);
        return 0;
    }
    if (Control_actions[static_cast<std::size_t>(n)].disabled) {
        return 0;
    }
    int& ignore_count = Ignored_keys[n];
    if (ignore_count != 0) {
        // A positive count uses itself up: with 2, two attempts are swallowed and the third goes
        // through. A negative count is never lowered here, so it keeps ignoring the action.
        if (ignore_count > 0) {
            --ignore_count;
        }
        return 0;
    }
    if (player_dead()) {
        return 0;
    }
    // Forbidden actions return 1 rather than 0, so that the dispatcher drops the bit instead of
    // trying again.
    if (player_ship_has(Ship::Ship_Flags::No_subspace_drive) && n == END_MISSION) {
        control_used(n);
        return 1;
    }
    if (player_ship_has(Ship::Ship_Flags::Primitive_sensors) &&
        (in_range(n, 0, 16) || n == 50 || n == 67 || in_range(n, 88, 96))) {
        control_used(n);
        return 1;
    }
    // Comes after the ship's restrictions, so a held control that one of them forbids would be
    // used up rather than left set.
    if (held_control(n)) {
        return 0;
    }
    return Action_goes_on;
}

// Energy, bank and shield actions go to the player's ship; Action_goes_on
// for the others.
int route_to_ship_action(int n)
{
    if (in_range(n, 69, 75)) {
        // Without energy management the key is used up silently, and the gauge does not pop up.
        if (player_ship_has(Ship::Ship_Flags::No_ets)) {
            return 1;
        }
        hud_gauge_popup_start(HUD_ETS_GAUGE, Popup_ms);
        // The null record means the local player. handle_ship_action notes the use of the control
        // itself, so handle_action returns its result directly.
        return handle_ship_action(n, nullptr);
    }
    if (in_range(n, 19, 22) || in_range(n, 76, 82) || n == CYCLE_PRIMARY_WEAPON_SEQUENCE) {
        return handle_ship_action(n, nullptr);
    }
    return Action_goes_on;
}

// The effects of the actions that pick or drop a target; false for others.
bool target_action_effect(int n)
{
    // Only the attack masks use this value; it falls back to 0 when the player has no ship.
    const int player_team = Player_ship != nullptr ? Player_ship->team : 0;
    switch (n) {
    case TARGET_NEXT:
    case TARGET_PREV:
        hud_target_cycle_objects(n == TARGET_NEXT);
        break;
    case TARGET_NEXT_CLOSEST_HOSTILE:
    case TARGET_PREV_CLOSEST_HOSTILE:
        hud_target_by_team(true, n == TARGET_NEXT_CLOSEST_HOSTILE, -1, -1, false);
        break;
    case TARGET_NEXT_CLOSEST_FRIENDLY:
    case TARGET_PREV_CLOSEST_FRIENDLY:
        hud_target_by_team(false, n == TARGET_NEXT_CLOSEST_FRIENDLY, -1, -1, false);
        break;
    case TOGGLE_AUTO_TARGETING:
        if (Player != nullptr) {
            hud_gauge_popup_start(HUD_AUTO_TARGET, Popup_ms);
            Player->flags ^= PLAYER_FLAGS_AUTO_TARGETING;
            if (Player->flags & PLAYER_FLAGS_AUTO_TARGETING) {
                // The flag has already been flipped on. If the sensors refuse, it is taken back
                // and the confirmation sound is skipped.
                if (!hud_sensors_allow_targeting()) {
                    Player->flags &= ~PLAYER_FLAGS_AUTO_TARGETING;
                    break;
                }
                // Switching on picks a target at once. Switching off skips this step and only
                // plays the confirmation.
                hud_target_closest_matching(iff_attackee_mask(player_team), -1, 0, 1, false);
            }
            play_game_sound(Game_sound_confirm);
        }
        break;
    case TARGET_SHIP_IN_RETICLE:
        hud_target_in_reticle_by_model();
        break;
    case TARGET_LAST_TRANMISSION_SENDER:
        hud_target_last_sender();
        break;
    case TARGET_SUBOBJECT_IN_RETICLE:
        hud_target_subsystem_ahead();
        break;
    case TARGET_NEXT_SUBOBJECT:
    case TARGET_PREV_SUBOBJECT:
        hud_target_subsystem_cycle(n == TARGET_NEXT_SUBOBJECT);
        break;
    case TARGET_CLOSEST_SHIP_ATTACKING_TARGET: {
        const object* target = player_target();
        if (target == nullptr) {
            play_game_sound(Game_sound_fail);
        } else {
            // The mask is built from the target's team, not the player's, and the search is told
            // the target's object number.
            hud_target_closest_matching(iff_attacker_mask(obj_team(target)), OBJ_INDEX(target), 1, 0, false);
        }
        break;
    }
    case STOP_TARGETING_SHIP:
        hud_stop_targeting_ship(true);
        break;
    case STOP_TARGETING_SUBSYSTEM:
        hud_cancel_subsystem_targeting(true);
        break;
    case TARGET_CLOSEST_SHIP_ATTACKING_SELF:
        hud_target_by_team(true, false, iff_attacker_mask(player_team),
            Player_obj != nullptr ? OBJ_INDEX(Player_obj) : -1, true);
        break;
    case TARGET_TARGETS_TARGET:
        hud_target_targets_target();
        break;
    case TARGET_CLOSEST_REPAIR_SHIP:
        // The second search, without the player's object number, runs only if the first finds
        // nothing. The fail sound needs both to fail.
        if (!hud_target_nearest_support_ship(Player_obj != nullptr ? OBJ_INDEX(Player_obj) : -1) &&
            !hud_target_nearest_support_ship(-1)) {
            play_game_sound(Game_sound_fail);
        }
        break;
    case 90:
    case 91:
        hud_target_uninspected_cycle(n == 90);
        break;
    case 92:
        hud_target_most_recent_arrival();
        break;
    case 93:
    case 94:
        hud_target_turret_cycle(n == 93, false, false);
        break;
    case 95:
    case 96:
        hud_target_bomb_cycle(n == 95);
        break;
    default:
        // Tells handle_action to try the next group with this number.
        return false;
    }
    return true;
}

// The effects of speed matching and the escort list; false for others.
bool speed_and_escort_action_effect(int n)
{
    switch (n) {
    case MATCH_TARGET_SPEED:
        if (Player != nullptr) {
            // Matching by hand ends automatic matching, so the flag is cleared before the match is
            // toggled.
            Player->flags &= ~PLAYER_FLAGS_AUTO_MATCH_SPEED;
        }
        player_toggle_match_target_speed();
        break;
    case TOGGLE_AUTO_MATCH_TARGET_SPEED:
        // An observer has no speed to match.
        if ((Game_mode & GM_MULTIPLAYER) &&
            ((Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) ||
                (Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER))) {
            break;
        }
        if (Player != nullptr) {
            Player->flags ^= PLAYER_FLAGS_AUTO_MATCH_SPEED;
            hud_gauge_popup_start(HUD_AUTO_SPEED, Popup_ms);
            play_game_sound(Game_sound_confirm);
            // Switching auto matching on keeps a match already running.
            const int both = PLAYER_FLAGS_AUTO_MATCH_SPEED | PLAYER_FLAGS_MATCH_TARGET;
            // Both bits are looked at after the flip, so the toggle is skipped only when automatic
            // matching has just come on and a match is already running.
            if ((Player->flags & both) != both) {
                player_toggle_match_target_speed();
            }
        }
        break;
    case ADD_REMOVE_ESCORT:
        // Without a target the key does nothing and makes no sound, but still counts as handled.
        if (const object* target = player_target()) {
            hud_escort_add_or_flash(OBJ_INDEX(target), false);
        }
        break;
    case ESCORT_CLEAR:
        hud_escort_clear_all(true);
        break;
    case TARGET_NEXT_ESCORT_SHIP:
        if (hud_escort_num_ships() <= 0) {
            play_game_sound(Game_sound_fail);
        } else {
            hud_escort_target_next();
        }
        break;
    default:
        return false;
    }
    return true;
}

// The effects of orders, the HUD, the mission and the autopilot; false for
// others.
bool order_and_interface_action_effect(int n)
{
    switch (n) {
    case ATTACK_MESSAGE:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48: {
        // Indexed by distance from ATTACK_MESSAGE, which must therefore come directly before 39:
        // action 39 reads the second entry, 0x4, and 48 the last, 0x4000. The order of the table
        // has to follow the action numbers, not the size of the bits.
        static const int orders[] = {0x1, 0x4, 0x2, 0x8000, 0x100, 0x80, 0x20, 0x10, 0x8, 0x40, 0x4000};
        hud_squadmsg_shortcut(orders[n - ATTACK_MESSAGE]);
        break;
    }
    case REARM_MESSAGE:
        squadmsg_rearm_shortcut();
        break;
    case RADAR_RANGE_CYCLE: {
        int& range = hud_gauge_config.rp_dist;
        // Steps 0, 1, 2 and back to 0. Any other stored value also returns to 0, which brings a
        // bad setting back into range.
        range = range == 0 ? 1 : range == 1 ? 2 : 0;
        HUD_printf(XSTR("Radar range set to %s", 38), radar_range_name(range, nullptr));
        break;
    }
    case SQUADMSG_MENU:
        hud_squadmsg_toggle();
        break;
    case SHOW_GOALS:
        gameseq_queue_event(GS_EVENT_SHOW_GOALS);
        break;
    case END_MISSION:
        end_mission_request();
        break;
    case 97:
    case 98:
    case 99:
    case 100:
        // Actions 97 to 100 become 0 to 3.
        multi_msg_key_down(n - 97); // all, friendly, hostile, target
        break;
    case 101:
        multi_obs_face_target();
        break;
    case MULTI_SELF_DESTRUCT:
        // The master destroys its own ship; a client asks the master to.
        if (Game_mode & GM_MULTIPLAYER) {
            if (!MULTIPLAYER_MASTER) {
                multi_send_self_destruct();
            } else if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
                ship_destroy_self(Player_obj);
            }
        }
        break;
    case TOGGLE_HUD_CONTRAST:
        play_iface_sound(Iface_sound_switch);
        hud_toggle_contrast();
        break;
    case MULTI_TOGGLE_NETINFO:
        Multi_netinfo_shown = !Multi_netinfo_shown;
        break;
    case TOGGLE_HUD:
        play_iface_sound(Iface_sound_switch);
        hud_toggle_draw();
        break;
    case HUD_TARGETBOX_TOGGLE_WIREFRAME:
        // A locked wireframe mode is refused before anything is switched.
        if (Hud_lock_wireframe_mode) {
            play_iface_sound(Iface_sound_fail);
            break;
        }
        play_iface_sound(Iface_sound_switch);
        hud_targetbox_cycle_wireframe();
        break;
    case AUTO_PILOT_TOGGLE:
        // A mission may turn this key off. The key press is then used up without a sound.
        if (The_mission.flags[Mission::Spec_Flags::Deactivate_hardcoded_autopilot]) {
            break;
        }
        // A running autopilot is ended by the key only when Cmdline_ap_interrupt is set; otherwise
        // the key has no effect until it disengages.
        if (Autopilot_engaged) {
            if (Cmdline_ap_interrupt) {
                autopilot_end();
            }
        } else if (!autopilot_start()) {
            play_iface_sound(Iface_sound_fail);
        }
        break;
    case NAV_CYCLE:
        // While the autopilot is engaged nav_select_next is not even called, so the selected point
        // cannot change under it.
        if (Autopilot_engaged || !nav_select_next()) {
            play_iface_sound(Iface_sound_fail);
        }
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

int handle_action(int n)
{
    // The order matters: the gate validates the number before any other step uses it, and ship
    // actions leave before the sensor checks.
    const int gate = general_action_gate(n);
    if (gate != Action_goes_on) {
        return gate;
    }
    const int ship_result = route_to_ship_action(n);
    if (ship_result != Action_goes_on) {
        return ship_result;
    }
    // Refused targeting keys count as used and return 1, so they are not tried again on the next
    // dispatch.
    if (is_targeting_action(n) && !hud_sensors_allow_targeting()) {
        control_used(n);
        return 1;
    }
    // These keys report a sensor refusal and act all the same.
    if (n == TOGGLE_AUTO_TARGETING || n == STOP_TARGETING_SHIP || n == STOP_TARGETING_SUBSYSTEM ||
        n == TARGET_CLOSEST_REPAIR_SHIP || n == 95 || n == 96) {
        hud_sensors_allow_targeting();
    }

    // Each group returns true as soon as it knows the number, so at most one of them acts. Only a
    // number unknown to all three is logged.
    if (!target_action_effect(n) && !speed_and_escort_action_effect(n) && !order_and_interface_action_effect(n)) {
        unknown_action(n);
        return 0;
    }
    control_used(n);
    return 1;
}

// ---- Ship actions ----

namespace {

// The ship of another participant that the master acts on for it: none
// for an observer, a participant waiting to respawn or without a ship, or a
// ship already dying.
object* participant_ship(const net_player_record* pl)
{
    if ((pl->flags & (NETINFO_FLAG_OBSERVER | NETINFO_FLAG_RESPAWN_PENDING)) || pl->m_player == nullptr) {
        return nullptr;
    }
    const int objnum = pl->m_player->objnum;
    // The number comes from the participant's player record, so its range and the object's kind
    // are checked before instance is used to index Ships.
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
        return nullptr;
    }
    object* objp = &Objects[objnum];
    if (Ships[objp->instance].flags[Ship::Ship_Flags::Dying]) {
        return nullptr;
    }
    return objp;
}

// Dual fire on or off for the current secondary bank.
void toggle_dual_fire(object* objp, ship* shipp, bool local)
{
    ship_weapon_state& weapons = shipp->weapons;
    // Another participant's attempt fails silently here; the message and the sound are for the
    // local player.
    if (weapons.num_secondary_banks <= 0) {
        if (local) {
            HUD_sourced_printf(HUD_SOURCE_COMPUTER, "%s", XSTR("This ship has no secondary weapons", 33));
            play_iface_sound(Iface_sound_fail);
        }
        return;
    }
    // Stays 0 when the model or the bank cannot be found, which leads to normal fire below.
    int points = 0;
    const polygon_model* pm = model_get_by_id(Ship_info[shipp->ship_info_index].model_num);
    const int bank = weapons.current_secondary_bank;
    if (pm != nullptr && bank >= 0 && bank < static_cast<int>(pm->missile_banks.size())) {
        points = pm->missile_banks[static_cast<std::size_t>(bank)].num_slots;
    }
    const char* text = nullptr;
    // Dual fire needs at least two firing points. With fewer, the flag is removed even if it was
    // not set, and the text still reports normal fire.
    if (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire] || points < 2) {
        shipp->flags.remove(Ship::Ship_Flags::Secondary_dual_fire);
        text = XSTR("Secondary weapon set to normal fire mode", 34);
    } else {
        shipp->flags.set(Ship::Ship_Flags::Secondary_dual_fire);
        text = XSTR("Secondary weapon set to dual fire mode", 35);
    }
    if (!local) {
        return;
    }
    HUD_sourced_printf(HUD_SOURCE_COMPUTER, "%s", text);
    const gamesnd_id cycle_sound = ship_resolve_sound(objp, gamesnd_id(Game_sound_secondary_cycle));
    if (gamesnd_game_sound_valid(cycle_sound)) {
        snd_play_2d(gamesnd_entry_for_handle(cycle_sound));
    }
    hud_gauge_popup_start(HUD_WEAPONS_GAUGE, Popup_ms);
}

} // namespace

// Carries out an energy, weapon or shield action on one ship and returns 1 when it was accepted.
// With a null pl that ship is the local player's; otherwise it is the one participant_ship finds
// for the record. Only the local case notes the control as used, opens gauges and plays the sounds
// chosen here.
int handle_ship_action(int n, net_player_record* pl)
{
    Assertion(n >= 0, "n >= 0");
    if (n < 0) {
        return 0;
    }
    const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
    // A client acts on its own ship only while GM_IN_MISSION is set. The master and single player
    // are not held back here.
    if (multi && !MULTIPLAYER_MASTER && !(Game_mode & GM_IN_MISSION)) {
        return 0;
    }
    object* objp = Player_obj;
    ship* shipp = Player_ship;
    player* owner = Player;
    net_player_record* npl = multi ? Net_player : nullptr;
    // Ship, owner and record are all replaced together, so that nothing below mixes the
    // participant's ship with the local player's data.
    if (pl != nullptr) {
        objp = participant_ship(pl);
        if (objp == nullptr) {
            return 0;
        }
        shipp = &Ships[objp->instance];
        owner = pl->m_player;
        npl = pl;
    }
    // The numbers from CYCLE_NEXT_PRIMARY to CUSTOM_CONTROL_5 are accepted as a block. One that
    // has no case below does nothing and still returns 1.
    if (n < CYCLE_NEXT_PRIMARY || n > CUSTOM_CONTROL_5) {
        unknown_action(n);
        return 0;
    }
    if (objp == nullptr || shipp == nullptr) {
        return 0;
    }
    const bool local = pl == nullptr;
    if (local) {
        control_used(n);
    }

    switch (n) {
    case CYCLE_NEXT_PRIMARY:
    case CYCLE_PREV_PRIMARY:
        if (local) {
            hud_gauge_popup_start(HUD_WEAPONS_GAUGE, Popup_ms);
        }
        // The change is announced only by the master, and only when a different selection was
        // really made.
        if (ship_select_next_primary(objp, n == CYCLE_NEXT_PRIMARY ? 0 : 1) && MULTIPLAYER_MASTER) {
            multi_send_weapon_state_change(objp, MULTI_WEAPON_STATE_PRIMARY, nullptr);
        }
        break;
    case CYCLE_SECONDARY:
        if (local) {
            hud_gauge_popup_start(HUD_WEAPONS_GAUGE, Popup_ms);
        }
        if (ship_select_next_secondary(objp) && MULTIPLAYER_MASTER) {
            multi_send_weapon_state_change(objp, MULTI_WEAPON_STATE_SECONDARY, nullptr);
        }
        break;
    case CYCLE_NUM_MISSLES:
        toggle_dual_fire(objp, shipp, local);
        break;
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74: {
        // The actions come in raise and lower pairs, one pair to a system. Action 71 has offset 2,
        // so it raises system 1; action 74 has offset 5, so it lowers system 2.
        const int system = (n - 69) / 2;
        if ((n - 69) % 2 == 0) {
            ets_raise_system(objp, system);
        } else {
            ets_lower_system(objp, system);
        }
        break;
    }
    case ETS_EQUALIZE:
        ets_set_default_allocation(objp);
        if (local) {
            play_game_sound(Game_sound_ets_equal);
        }
        break;
    case SHIELD_EQUALIZE:
        if (objp->type == OBJ_SHIP && !shipp->flags[Ship::Ship_Flags::Dying] && owner != nullptr) {
            hud_shield_equalize(objp, owner); // with the confirmation sound for the local ship
        }
        break;
    case 77:
    case 78:
    case 79:
    case 80: {
        static const int quadrants[] = {1, 2, 3, 0}; // forward, rear, left, right
        // The table turns the key order into shield quadrant numbers: action 77 boosts quadrant 1
        // and action 80 quadrant 0.
        hud_augment_shield_quadrant(objp, quadrants[n - 77]);
        break;
    }
    case XFER_SHIELD:
        ets_transfer_weapons_to_shields(objp);
        break;
    case XFER_LASER:
        ets_transfer_shields_to_weapons(objp);
        break;
    case CYCLE_PRIMARY_WEAPON_SEQUENCE:
        cycle_primary_firing_rate(shipp);
        break;
    default:
        break;
    }

    // The master tells the player the state its action left.
    if (multi && (n == CYCLE_NUM_MISSLES || in_range(n, 69, ETS_EQUALIZE))) {
        Assertion(npl != nullptr, "npl != NULL");
        // Runs after the switch so that the final state is sent. The master's own record is left
        // out, since its state is already local, and both weapon states go to the participant who
        // acted.
        if (MULTIPLAYER_MASTER && npl != nullptr && npl != Net_player) {
            multi_send_weapon_state_change(objp, MULTI_WEAPON_STATE_PRIMARY, npl);
            multi_send_weapon_state_change(objp, MULTI_WEAPON_STATE_SECONDARY, npl);
        }
    }
    return 1;
}

// ---- Factor table ----

factor_table::factor_table()
{
    // Prepares the divisors of 1 to 6 in advance; larger numbers are added by getNext when needed.
    resize(6);
}

void factor_table::resize(std::size_t n)
{
    // Starts behind the last stored number, so the table only grows and a smaller n leaves it
    // alone. The divisors of i are stored at index i - 1.
    for (std::size_t i = _lut.size() + 1; i <= n; ++i) {
        std::vector<std::size_t> divisors;
        for (std::size_t k = 1; k <= i; ++k) {
            const double quotient = static_cast<double>(i) / static_cast<double>(k);
            // The exact quotient equals the whole-number quotient only when k divides i. For i =
            // 6, k = 3 gives 2 and 2 and is kept, while k = 4 gives 1.5 and 1 and is not. Counting
            // k upwards leaves the list sorted, from 1 to i itself.
            if (quotient == static_cast<double>(i / k)) {
                divisors.push_back(k);
            }
        }
        _lut.push_back(std::move(divisors));
    }
}

std::size_t factor_table::getNext(std::size_t n, std::size_t current)
{
    Assertion(n >= 1, "factor_table::getNext() called with %zu, when only natural numbers make sense; get a coder!\n",
        n);
    if (n < 1) {
        return 1;
    }
    // Has to come before the reference is taken, because growing the vector may move its elements.
    resize(n);
    const std::vector<std::size_t>& divisors = _lut[n - 1];
    const auto it = std::find(divisors.begin(), divisors.end(), current);
    // Reached when current does not divide n, for example 4 with n = 6. The answer 1 is a divisor
    // of every number, so the next call finds its place again.
    if (it == divisors.end()) {
        log_printf_category("Error", "For some reason, factor_table::getNext() was unable to locate the current "
                                     "factor. This should never happen; get a coder!\n");
        return 1;
    }
    const auto next = it + 1;
    // For n = 6, 3 leads to 6, and 6, the last divisor, wraps round to 1.
    return next == divisors.end() ? 1 : *next;
}

namespace {

// The master carries out a client's control actions through this; ship
// actions act on the record's ship, the others only for the local player.
bool network_control_action(int action, net_player_record* pl)
{
    // This range matches the one handle_ship_action accepts. That method finds the participant's
    // ship and refuses if there is none to act on.
    if (action >= CYCLE_NEXT_PRIMARY && action <= CUSTOM_CONTROL_5) {
        return handle_ship_action(action, pl) != 0;
    }
    // The other actions work on the local player's view, HUD and target, so they are refused for a
    // participant's record. Numbers above the ship range are refused too.
    return pl == nullptr && action >= 0 && action < CYCLE_NEXT_PRIMARY && handle_action(action) != 0;
}

struct network_control_hookup {
    // Constructing the one object of this type registers the handler during static initialization,
    // so no start-up code has to call anything.
    network_control_hookup() { multi_set_control_action_handler(network_control_action); }
};
const network_control_hookup Network_control_hookup;

} // namespace
