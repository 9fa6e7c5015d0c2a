/*
 * Turns the player's squadron orders into AI goals, answer messages and a history that can be
 * searched, and holds the state and the gauge of the comm menu. An order to a ship, a wing or all
 * fighters is checked by squadmsg_order_valid_for_target and translated by order_goal_for; the
 * sending function then issues the goal, records it and picks the answer. A multiplayer client
 * passes the order to the network instead and sets no goal itself. hud_squadmsg_init_order_names
 * has to run first, because order checks, shortcut names and history queries search Comm_orders.
 */
#include "hud/hudsquadmsg.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/airearm.h"
#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/held_int.h"
#include "graphics/2d.h"
#include "systemvars/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "math/random.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_pmsg.h"
#include "parse/string_utils.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_support.h"
#include "sound/sound.h"
#include "weapon/emp.h"
#include "weapon/weapon.h"

// Filled by hud_squadmsg_init_order_names. Rows are found by searching for the item value, so a
// row's position is not its order code.
comm_order Comm_orders[NUM_COMM_ORDER_ITEMS];
QRT_string Squad_msg_category_names[NUM_SQUAD_MSG_CATEGORIES];

namespace {

// A row of the built-in tables: the default text, its index for translation, and the order code,
// which the categories leave at 0.
struct order_default {
    const char* text;
    int string_index; // -1: the text is used as it stands
    int value;
};

// Each code is a different single bit, so a command can be tested against masks such as
// TARGET_MESSAGES or a ship's accepted_orders; a new order needs a free bit. Row order matters
// too: squadmsg_history_query takes row 0 for "Attack my target".
const order_default Order_defaults[NUM_COMM_ORDER_ITEMS] = {
    {"Destroy my target", 299, 0x1},
    {"Disable my target", 300, 0x2},
    {"Disarm my target", 301, 0x4},
    {"Destroy subsystem", 302, 0x8000},
    {"Protect my target", 303, 0x8},
    {"Ignore my target", 304, 0x10},
    {"Form on my wing", 305, 0x20},
    {"Cover me", 306, 0x40},
    {"Engage enemy", 307, 0x80},
    {"Capture my target", 308, 0x100},
    {"Rearm me", 309, 0x200},
    {"Abort rearm", 310, 0x400},
    {"Depart", 311, 0x4000},
    {"Stay near me", -1, 0x800},
    {"Stay near my target", -1, 0x1000},
    {"Keep safe distance", -1, 0x2000},
};

const order_default Category_defaults[NUM_SQUAD_MSG_CATEGORIES] = {
    {"Ships", 293, 0},
    {"Wings", 294, 0},
    {"All Fighters", 295, 0},
    {"Reinforcements", 296, 0},
    {"Rearm/Repair Subsys", 297, 0},
    {"Abort Rearm", 298, 0},
};

QRT_string translated(const order_default& entry)
{
    return entry.string_index < 0 ? entry.text : xstr_text_for_index(entry.text, entry.string_index);
}

} // namespace

// Names are translated once, at this call, and stored. squadmsg_history_query compares order names
// with these translated texts, not with the defaults.
void hud_squadmsg_init_order_names()
{
    for (int i = 0; i < NUM_SQUAD_MSG_CATEGORIES; ++i) {
        Squad_msg_category_names[i] = translated(Category_defaults[i]);
    }
    for (int i = 0; i < NUM_COMM_ORDER_ITEMS; ++i) {
        Comm_orders[i].name = translated(Order_defaults[i]);
        Comm_orders[i].item = Order_defaults[i].value;
    }
}

int Squad_msg_mode = SM_MODE_TYPE_SELECT;
// Order code chosen by a shortcut key, or -1 for none. hud_squadmsg_reset clears it, so it has to
// be set after the menu is opened.
int Squad_msg_shortcut_command = -1;
int Squad_msg_first_item = 0;
// Index into Ships of the ship being addressed. In ship command mode the validity check compares
// the target with it, so that a ship is not offered orders against itself.
int Squad_msg_ordered_ship = -1;
char Squad_msg_title[SQUAD_MSG_TITLE_LEN] = {};
// Oldest entry first. squadmsg_history_add appends an entry and squadmsg_history_set_last
// completes the newest one, so the two calls belong together with no other add between them.
std::vector<squadmsg_history> Squadmsg_history;

namespace {

// Built-in answers.
constexpr int MESSAGE_ATTACK_TARGET = 1;
constexpr int MESSAGE_ENGAGE = 4;
constexpr int MESSAGE_IGNORE = 9;
constexpr int MESSAGE_NOSIR = 10;
constexpr int MESSAGE_WARP_OUT = 14;
constexpr int MESSAGE_YESSIR = 15;
constexpr int MESSAGE_REARM_ON_WAY = 16;
constexpr int MESSAGE_ON_WAY = 17;
constexpr int MESSAGE_REARM_WARP = 18;
constexpr int MESSAGE_NO_TARGET = 19;
constexpr int MESSAGE_DOCK_YES = 20;
constexpr int MESSAGE_DISABLE_TARGET = 25;
constexpr int MESSAGE_DISARM_TARGET = 26;
// The answers' timing code.
constexpr int ANSWER_TIMING = 3;

// The comm menu's sounds.
constexpr int SOUND_MENU_OPEN = 29;
constexpr int SOUND_MENU_CLOSE = 30;

// Wing flags a reinforcement call changes.
constexpr int WF_RESET_REINFORCEMENT = 1 << 4;

// Marks a submode that has not been set. It has to lie outside the values in use, and -1 and -2
// are both given to goals below.
constexpr int NO_SUBMODE = -1234567;

// A number without a valid sound entry plays nothing, so callers need no check of their own.
void play_game_sound(int number)
{
    const gamesnd_id id(number);
    if (gamesnd_game_sound_valid(id)) {
        snd_play_2d(gamesnd_entry_for_handle(id), 0.0f, 1.0f);
    }
}

bool local_observer()
{
    return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & (0x80 | 0x100));
}

bool player_on_traitor_team()
{
    return Player_ship != nullptr && Player_ship->team == Iff_traitor;
}

// A negative player_num means the local player, any other value is a slot in Net_players. The
// result is null for a network player without a ship object, and Player_ai may be null as well, so
// callers test it.
ai_info* ordering_ai(int player_num)
{
    if (player_num < 0) {
        return Player_ai;
    }
    const player* pl = Net_players[player_num].m_player;
    if (pl == nullptr || pl->objnum < 0 || Objects[pl->objnum].type != OBJ_SHIP) {
        return nullptr;
    }
    return &Ai_info[Ships[Objects[pl->objnum].instance].ai_index];
}

// Null means "use the local player": callers fall back to Player_obj. That is the result for a
// negative player_num and on any machine that is not the multiplayer master.
object* ordering_object(int player_num)
{
    if (player_num < 0 || !MULTIPLAYER_MASTER) {
        return nullptr;
    }
    const player* pl = Net_players[player_num].m_player;
    return pl != nullptr && pl->objnum >= 0 ? &Objects[pl->objnum] : nullptr;
}

bool ship_class_is(const ship& shipr, Ship::Class_Flags flag)
{
    return Ship_info[shipr.ship_info_index].flags[flag];
}

bool fighter_or_bomber(const ship& shipr)
{
    return ship_class_is(shipr, Ship::Class_Flags::Fighter) || ship_class_is(shipr, Ship::Class_Flags::Bomber);
}

// The attack, disable, disarm and subsystem orders free a small target of
// the capture order's protection.
void drop_capture_protection(object* target)
{
    // The instance is an index into Ships only if the object is a ship, so callers must have dealt
    // with weapon targets before this call.
    const ship& shipr = Ships[target->instance];
    using CF = Ship::Class_Flags;
    if (ship_class_is(shipr, CF::Fighter) || ship_class_is(shipr, CF::Bomber) ||
        ship_class_is(shipr, CF::Freighter) || ship_class_is(shipr, CF::Transport)) {
        target->flags.remove(Object::Object_Flags::Protected);
    }
}

void send_answer(int message, ship* sender, int player_num)
{
    builtin_message_send(message, sender, MESSAGE_PRIORITY_NORMAL, ANSWER_TIMING, 0, 0, player_num, -1);
}

// An unknown command trips the assertion; where assertions are compiled out it returns
// NUM_COMM_ORDER_ITEMS, one past the last row, which squadmsg_order_valid_for_target tests for.
int order_row(int command)
{
    int i = 0;
    for (; i < NUM_COMM_ORDER_ITEMS; ++i) {
        if (Comm_orders[i].item == command) {
            break;
        }
    }
    Assertion(i < NUM_COMM_ORDER_ITEMS, "i < NUM_COMM_ORDER_ITEMS");
    return i;
}

// The goal an order makes, worked out for a ship or a wing.
struct order_goal {
    // The defaults describe a refusal: a case in order_goal_for that breaks out early leaves no
    // goal and the "no sir" answer.
    int mode = AI_GOAL_NONE;
    int submode = NO_SUBMODE;
    // Points at a ship_name inside Ships and is not owned; null for goals that name no target.
    const char* target_name = nullptr;
    int message = MESSAGE_NOSIR;
    // Subsystem index for the destroy subsystem order, stored in the history; -1 for the other
    // orders.
    int special = -1;
};

} // namespace

// Opens the menu at its first page and top level and forgets any shortcut order, so callers that
// want another mode or a shortcut set them after this call.
void hud_squadmsg_reset()
{
    Squad_msg_first_item = 0;
    Squad_msg_mode = SM_MODE_TYPE_SELECT;
    Squad_msg_shortcut_command = -1;
    play_game_sound(SOUND_MENU_OPEN);
}

void hud_squadmsg_close_sound()
{
    // No closing sound is played while a message is in playback.
    if (Messages_in_playback_count == 0) {
        play_game_sound(SOUND_MENU_CLOSE);
    }
}

void hud_squadmsg_toggle()
{
    if (emp_hud_effect_active() || Player == nullptr) {
        return;
    }
    // Closing is handled before the tests for death and observers, so a menu that is already open
    // can still be closed in those states; only opening is refused.
    if (Player->flags & PLAYER_FLAGS_MSG_MODE) {
        hud_squadmsg_close_sound();
        Player->flags &= ~PLAYER_FLAGS_MSG_MODE;
        return;
    }
    if ((Game_mode & GM_DEAD) || local_observer()) {
        return;
    }
    hud_squadmsg_reset();
    Player->flags |= PLAYER_FLAGS_MSG_MODE;
}

void hud_squadmsg_shortcut(int command)
{
    if (Player_ship == nullptr || Player == nullptr) {
        return;
    }
    if (hud_comm_system_state(Player_ship) != COMM_OK) {
        HUD_sourced_printf(2, "%s", XSTR("Messaging is restricted due to communications damage", 331));
        return;
    }
    if (Game_mode & GM_MULTIPLAYER) {
        if (local_observer()) {
            return;
        }
        if (!multi_can_message(Net_player)) {
            gamesnd_play_iface_10();
        }
    }
    if (player_on_traitor_team() || (Player->flags & PLAYER_FLAGS_MSG_MODE)) {
        return;
    }
    // The message mode flag was tested just above, so this toggle can only open the menu, not
    // close it. Opening resets the shortcut and the mode, which is why both are assigned
    // afterwards.
    hud_squadmsg_toggle();
    Squad_msg_shortcut_command = command;
    // Capture goes straight to the choice of a ship, since order_goal_for makes no capture goal
    // for a wing.
    if (command == CAPTURE_TARGET_ITEM) {
        Squad_msg_mode = SM_MODE_SHIP_SELECT;
    }
}

bool hud_squadmsg_player_can_message()
{
    return !player_on_traitor_team();
}

// Returns a pointer into the name held by Comm_orders, so it is not to be kept across another
// hud_squadmsg_init_order_names. Null when no row matches, as with the idle value -1.
const char* squadmsg_shortcut_order_name()
{
    for (const comm_order& order : Comm_orders) {
        if (order.item == Squad_msg_shortcut_command) {
            return order.name.c_str();
        }
    }
    return nullptr;
}

// Decides whether the ordering AI's current target suits the command. A null aip stands for the
// local player. The menu state matters as well: the result for the same order can differ while a
// single ship is being addressed.
bool squadmsg_order_valid_for_target(int command, const ai_info* aip)
{
    if (aip == nullptr) {
        aip = Player_ai;
    }
    if (order_row(command) >= NUM_COMM_ORDER_ITEMS) {
        return false;
    }
    // Orders that concern no target, such as forming up or departing, are valid with nothing
    // selected; from here on a target is required.
    if (!(command & TARGET_MESSAGES)) {
        return true;
    }
    if (aip == nullptr || aip->target_objnum < 0) {
        return false;
    }
    const object& target = Objects[aip->target_objnum];
    const int ordering_team = aip->shipnum >= 0 ? Ships[aip->shipnum].team : -1;
    if (target.type == OBJ_SHIP) {
        ship& target_ship = Ships[target.instance];
        if (ship_class_is(target_ship, Ship::Class_Flags::Navbuoy)) {
            return false;
        }
        if (Squad_msg_mode == SM_MODE_SHIP_COMMAND && target.instance == Squad_msg_ordered_ship) {
            return false;
        }
        if (command == DISABLE_TARGET_ITEM && target_ship.flags[Ship::Ship_Flags::Disabled]) {
            return false;
        }
        // The totals cover the target's turrets together: one turret with strength left is enough
        // for the order to make sense, none or all destroyed refuses it.
        if (command == DISARM_TARGET_ITEM) {
            const ship_subsys_type_total& turrets = target_ship.subsystem_type_totals[SUBSYSTEM_TURRET];
            if (turrets.count <= 0 || turrets.current_hits <= 0.0f) {
                return false;
            }
        }
        if (command == DISABLE_SUBSYSTEM_ITEM &&
            (aip->targeted_subsys == nullptr || aip->targeted_subsys->current_hits <= 0.0f)) {
            return false;
        }
        // For a ship of the ordering team the only valid target order is to protect it. Every
        // other team falls through to the enemy mask, whether it is hostile or neutral.
        if (target_ship.team == ordering_team) {
            return command == PROTECT_TARGET_ITEM;
        }
        return (command & ENEMY_TARGET_MESSAGES) != 0;
    }
    if (target.type == OBJ_WEAPON) {
        const weapon& wp = Weapons[target.instance];
        const weapon_info& wi = Weapon_info[wp.weapon_info_index];
        if (command != ATTACK_TARGET_ITEM || wp.lssm_stage == 3) {
            return false;
        }
        const bool bomb = wi.wi_flags[Weapon::Info_Flags::Bomb] ||
                          wi.wi_flags[static_cast<Weapon::Info_Flags>(71)];
        // Of the weapons in flight only flagged ones from another team can be attacked; an
        // ordinary missile or a bomb of the ordering team is refused.
        return bomb && wp.team != ordering_team;
    }
    return false;
}

// Looks for any ship in use that belongs to another team, at any distance and without asking
// whether the teams are at war. Here it only selects the answer to the engage order, not the goal.
bool squadmsg_hostiles_present()
{
    if (Player_ship == nullptr) {
        return false;
    }
    for (int i = 0; i < MAX_SHIPS; ++i) {
        // A negative objnum marks an unused slot, whose team must not be looked at.
        if (Ships[i].objnum >= 0 && Ships[i].team != Player_ship->team) {
            return true;
        }
    }
    return false;
}

namespace {

// The goal of an order against the ordering AI's target, for a receiver of
// team receiver_team; receiving_objnum is -1 for a wing. fills the answer as
// well; false when the order makes nothing happen at all (protecting itself).
bool order_goal_for(order_goal& goal, int command, ai_info* ainfo, int receiver_team, int receiving_objnum,
    int wingnum)
{
    // This is the answer if the check below fails: a target order with nothing selected reports
    // the missing target, any other failure is a plain refusal. Cases that succeed overwrite it.
    goal.message = ((command & TARGET_MESSAGES) && ainfo->target_objnum == -1) ? MESSAGE_NO_TARGET : MESSAGE_NOSIR;
    if (!squadmsg_order_valid_for_target(command, ainfo)) {
        // Returns true with the mode still AI_GOAL_NONE, so the caller issues no goal and writes
        // no history but still sends the refusal.
        return true;
    }
    object* target = ainfo->target_objnum >= 0 ? &Objects[ainfo->target_objnum] : nullptr;
    const bool target_is_ship = target != nullptr && target->type == OBJ_SHIP;
    int target_team = -1;
    if (target_is_ship) {
        target_team = Ships[target->instance].team;
        // When the receiver is itself the target the name stays null. The protect case tests for
        // that before its assertion on the name.
        if (ainfo->target_objnum != receiving_objnum) {
            goal.target_name = Ships[target->instance].ship_name;
        }
    }
    // The senders have already rejected a negative shipnum, so this index needs no check here.
    const char* ordering_name = Ships[ainfo->shipnum].ship_name;
    const bool for_ship = receiving_objnum >= 0;
    switch (command) {
    case ATTACK_TARGET_ITEM:
        // A weapon has no ship name, so the goal carries its index in Weapons as the submode.
        // Leaving here also keeps the code below, which indexes Ships with the target's instance,
        // to ship targets.
        if (target != nullptr && target->type == OBJ_WEAPON) {
            goal.mode = AI_GOAL_CHASE_WEAPON;
            goal.submode = target->instance;
            goal.target_name = nullptr;
            goal.message = MESSAGE_ATTACK_TARGET;
            break;
        }
        // A wing is not sent against one of its own members; the mode stays AI_GOAL_NONE and the
        // wing refuses.
        if (!for_ship && Ships[target->instance].wingnum == wingnum) {
            goal.message = MESSAGE_NOSIR;
            break;
        }
        Assertion(goal.target_name != nullptr, "target_shipname");
        Assertion(receiver_team != target_team, for_ship ? "ship_team != target_team" : "wing_team != target_team");
        if (for_ship) {
            drop_capture_protection(target);
        }
        goal.mode = AI_GOAL_CHASE;
        goal.submode = SM_ATTACK;
        goal.message = MESSAGE_ATTACK_TARGET;
        break;
    case DISABLE_TARGET_ITEM:
    case DISARM_TARGET_ITEM:
        Assertion(goal.target_name != nullptr, "target_shipname");
        if (for_ship) {
            drop_capture_protection(target);
        }
        goal.mode = command == DISABLE_TARGET_ITEM ? AI_GOAL_DISABLE_SHIP : AI_GOAL_DISARM_SHIP;
        goal.submode = command == DISABLE_TARGET_ITEM ? -1 : -2;
        goal.message = command == DISABLE_TARGET_ITEM ? MESSAGE_DISABLE_TARGET : MESSAGE_DISARM_TARGET;
        break;
    case DISABLE_SUBSYSTEM_ITEM: {
        Assertion(goal.target_name != nullptr, "target_shipname");
        Assertion(ainfo->targeted_subsys != nullptr, "ainfo->targeted_subsys != NULL");
        if (for_ship) {
            drop_capture_protection(target);
        }
        goal.mode = AI_GOAL_DESTROY_SUBSYSTEM;
        goal.submode =
            ship_subsystem_index_by_name(&Ships[target->instance], ship_subsys_name(ainfo->targeted_subsys));
        Assertion(goal.submode != NO_SUBMODE, "ai_submode != -1234567");
        // The same index goes into the history, where squadmsg_history_query compares it with the
        // subsystem it is asked about.
        goal.special = goal.submode;
        goal.message = MESSAGE_ATTACK_TARGET;
        break;
    }
    case PROTECT_TARGET_ITEM:
        // False, not a refusal: a ship told to protect itself gets no goal, no history entry and
        // no answer.
        if (for_ship && ainfo->target_objnum == receiving_objnum) {
            return false;
        }
        Assertion(goal.target_name != nullptr, "target_shipname");
        goal.mode = AI_GOAL_GUARD;
        goal.submode = AIS_GUARD_PATROL;
        goal.message = MESSAGE_YESSIR;
        break;
    case IGNORE_TARGET_ITEM:
        Assertion(goal.target_name != nullptr, "target_shipname");
        goal.mode = AI_GOAL_IGNORE_NEW;
        goal.submode = 0;
        goal.message = MESSAGE_IGNORE;
        break;
    case FORMATION_ITEM:
        goal.mode = AI_GOAL_FORM_ON_WING;
        goal.submode = 0;
        goal.target_name = ordering_name;
        goal.message = MESSAGE_YESSIR;
        break;
    case COVER_ME_ITEM:
        goal.mode = AI_GOAL_GUARD;
        goal.submode = AIS_GUARD_PATROL;
        goal.target_name = ordering_name;
        goal.message = MESSAGE_YESSIR;
        break;
    case ENGAGE_ENEMY_ITEM:
        goal.mode = AI_GOAL_CHASE_ANY;
        goal.submode = SM_ATTACK;
        goal.target_name = nullptr;
        goal.message = squadmsg_hostiles_present() ? MESSAGE_ENGAGE : MESSAGE_YESSIR;
        break;
    case CAPTURE_TARGET_ITEM:
        // Leaving without a mode makes a wing refuse. The stay near and keep distance cases below
        // do the same.
        if (!for_ship) {
            break;
        }
        Assertion(goal.target_name != nullptr, "target_shipname");
        Assertion(ainfo->target_objnum > -1, "ainfo->target_objnum > -1");
        // Shields the target from AI attack while it is to be docked with. A later attack,
        // disable, disarm or subsystem order to a ship lifts the flag through
        // drop_capture_protection if the target is of a small class.
        target->flags.set(Object::Object_Flags::Protected);
        goal.mode = AI_GOAL_DOCK;
        goal.submode = AIS_DOCK_0;
        goal.message = MESSAGE_DOCK_YES;
        break;
    case STAY_NEAR_ME_ITEM:
        if (!for_ship) {
            break;
        }
        goal.mode = AI_GOAL_STAY_NEAR_SHIP;
        goal.submode = -1;
        goal.target_name = ordering_name;
        goal.message = MESSAGE_YESSIR;
        break;
    case STAY_NEAR_TARGET_ITEM:
        // Staying near the target is meant for a ship of the ordering team; a weapon, no target or
        // another team's ship leads to a refusal.
        if (!for_ship || !target_is_ship || target_team != Ships[ainfo->shipnum].team) {
            break;
        }
        goal.mode = AI_GOAL_STAY_NEAR_SHIP;
        goal.submode = -1;
        goal.message = MESSAGE_YESSIR;
        break;
    case KEEP_SAFE_DIST_ITEM:
        if (!for_ship) {
            break;
        }
        goal.mode = AI_GOAL_KEEP_SAFE_DISTANCE;
        goal.submode = -1;
        goal.message = MESSAGE_YESSIR;
        break;
    case DEPART_ITEM:
        goal.mode = AI_GOAL_WARP;
        goal.submode = -1;
        goal.message = MESSAGE_WARP_OUT;
        break;
    default:
        break;
    }
    return true;
}

} // namespace

// player_num is -1 for the local player. update_history 2 adds an entry and completes it, 1
// completes an entry the caller has just added, 0 leaves the history alone. The result is nonzero
// only when send_message was set and the call got as far as the answer, which
// squadmsg_send_to_all_fighters uses to stop asking for answers.
int squadmsg_send_ship_command(int shipnum, int command, int send_message, int update_history, int player_num)
{
    if (Game_mode & GM_MULTIPLAYER) {
        if (player_num >= 0 && !multi_can_message(&Net_players[player_num])) {
            return 0;
        }
        // A client only reports the order; returning here keeps goals and history from being
        // changed on its side.
        if (MULTIPLAYER_CLIENT) {
            multi_send_player_order(SQUAD_MSG_SHIP, shipnum, command);
            return 0;
        }
    }
    ai_info* ainfo = ordering_ai(player_num);
    Assertion(ainfo != nullptr && ainfo->shipnum != -1, "ainfo->shipnum != -1");
    if (ainfo == nullptr || ainfo->shipnum < 0 || shipnum < 0 || shipnum >= MAX_SHIPS) {
        return 0;
    }
    ship& receiver = Ships[shipnum];

    // Rearm orders make no goal for the receiver. They go to the support ship code on behalf of
    // the ordering player, and the receiver's name serves the history only.
    if (command == REARM_REPAIR_ME_ITEM || command == ABORT_REARM_REPAIR_ITEM) {
        object* remote = ordering_object(player_num);
        if (command == REARM_REPAIR_ME_ITEM) {
            squadmsg_request_rearm(remote, player_num);
        } else {
            // A null remote means the order came from the local player.
            ai_cancel_rearm_request(remote != nullptr ? remote : Player_obj);
        }
        squadmsg_history_add(receiver.ship_name, command);
        squadmsg_history_set_last(Ships[ainfo->shipnum].ship_name, player_num, -1);
        return 0;
    }

    order_goal goal;
    if (!order_goal_for(goal, command, ainfo, receiver.team, receiver.objnum, -1)) {
        return 0;
    }
    // A refused order skips the goal and the history but still reaches the answer below.
    if (goal.mode != AI_GOAL_NONE) {
        if (command == DEPART_ITEM) {
            receiver.flags.set(static_cast<Ship::Ship_Flags>(32));
        }
        ai_goal_order_ship(AIG_TYPE_PLAYER_SHIP, goal.mode, goal.submode, goal.target_name,
            &Ai_info[receiver.ai_index]);
        // The add must come before the set, which works on the newest entry and would otherwise
        // overwrite the previous order's details.
        if (update_history == 2) {
            squadmsg_history_add(receiver.ship_name, command);
        }
        if (update_history >= 1) {
            squadmsg_history_set_last(goal.target_name, player_num, goal.special);
        }
    }
    // If the multiplayer message code takes the order, the built-in answer is dropped. A plain
    // refusal is not offered to it and is answered here.
    if ((Game_mode & GM_MULTIPLAYER) && goal.message != MESSAGE_NOSIR &&
        multi_msg_send_order_to_ship(player_num, shipnum, command)) {
        return 0;
    }
    if (send_message && !receiver.flags[Ship::Ship_Flags::No_builtin_messages]) {
        send_answer(goal.message, &receiver, player_num);
    }
    return send_message;
}

// The wing form of squadmsg_send_ship_command, with the same meaning of update_history and
// player_num. It returns 1 only when a wing member has been given the answer to speak.
int squadmsg_send_wing_command(int wingnum, int command, int send_message, int update_history, int player_num)
{
    if (Game_mode & GM_MULTIPLAYER) {
        if (player_num >= 0 && !multi_can_message(&Net_players[player_num])) {
            return 0;
        }
        if (MULTIPLAYER_CLIENT) {
            multi_send_player_order(SQUAD_MSG_WING, wingnum, command);
            return 0;
        }
    }
    ai_info* ainfo = ordering_ai(player_num);
    Assertion(ainfo != nullptr && ainfo->shipnum != -1, "ainfo->shipnum != -1");
    Assertion(wingnum >= 0 && wingnum < Num_wings, "(wingnum >= 0) && (wingnum < Num_wings)");
    if (ainfo == nullptr || ainfo->shipnum < 0 || wingnum < 0 || wingnum >= Num_wings) {
        return 0;
    }
    wing& wingr = Wings[wingnum];
    Assertion(wingr.ship_index[0] != -1, "Wings[wingnum].ship_index[0] != -1");
    // The first slot has to hold a ship, because the wing's team is read from it below.
    if (wingr.ship_index[0] < 0) {
        return 0;
    }
    // These orders concern a single ship and are dropped for a wing without an answer.
    if (command == REARM_REPAIR_ME_ITEM || command == ABORT_REARM_REPAIR_ITEM || command == STAY_NEAR_ME_ITEM ||
        command == STAY_NEAR_TARGET_ITEM || command == KEEP_SAFE_DIST_ITEM) {
        return 0;
    }
    const int wing_team = Ships[wingr.ship_index[0]].team;
    order_goal goal;
    // The result can be ignored: false is returned only for a receiver that is its own target, and
    // the -1 passed for a wing rules that out.
    order_goal_for(goal, command, ainfo, wing_team, -1, wingnum);
    if (goal.mode != AI_GOAL_NONE) {
        if (command == DEPART_ITEM) {
            wingr.flags |= WF_DEPARTURE_ORDERED;
        }
        ai_goal_order_wing(goal.mode, goal.submode, goal.target_name, wingnum);
        if (update_history == 2) {
            squadmsg_history_add(wingr.name, command);
        }
        if (update_history >= 1) {
            squadmsg_history_set_last(goal.target_name, player_num, goal.special);
        }
    }
    if ((Game_mode & GM_MULTIPLAYER) && goal.message != MESSAGE_NOSIR &&
        multi_msg_send_order_to_wing(wingnum, command, player_num)) {
        return 0;
    }
    if (!send_message) {
        return 0;
    }
    int speaker = wing_random_ship(wingnum, 3, 0.0f);
    if (speaker < 0 && (Game_mode & GM_MULTIPLAYER)) {
        // A multiplayer game tries again with 0 in place of 3 if the first pick finds nobody. In
        // single player the goal stands but no answer is given.
        speaker = wing_random_ship(wingnum, 0, 0.0f);
    }
    if (speaker < 0) {
        return 0;
    }
    send_answer(goal.message, &Ships[speaker], player_num);
    return 1;
}

// Passes one order to every suitable wing of the ordering team and then to its fighters and
// bombers that are in no wing. The first receiver that answers speaks for everyone.
void squadmsg_send_to_all_fighters(int command, int player_num)
{
    if (Game_mode & GM_MULTIPLAYER) {
        if (player_num >= 0 && !multi_can_message(&Net_players[player_num])) {
            return;
        }
        if (MULTIPLAYER_CLIENT) {
            multi_send_player_order(SQUAD_MSG_ALL, 0, command);
            return;
        }
    }
    ai_info* aip = ordering_ai(player_num);
    Assertion(aip != nullptr && aip->shipnum != -1, "aip->shipnum != -1");
    if (aip == nullptr || aip->shipnum < 0) {
        return;
    }
    const ship& ordering = Ships[aip->shipnum];
    // Stays true until a receiver reports an answer. Later receivers are called with 0, 0 and so
    // take the order silently, with no further history.
    bool send_message = true;
    for (int i = 0; i < Num_wings; ++i) {
        const wing& wingr = Wings[i];
        if ((wingr.flags & (WF_WING_GONE | WF_WAVES_STOPPED)) || wingr.current_count == 0) {
            continue;
        }
        // The wing's leader is found through special_ship, a slot within ship_index and not a ship
        // index. A wing without a valid leader is passed over.
        const int leader = wingr.special_ship >= 0 && wingr.special_ship < MAX_SHIPS_PER_WING
                               ? wingr.ship_index[wingr.special_ship]
                               : -1;
        if (leader < 0) {
            continue;
        }
        const ship& lead = Ships[leader];
        // The leader stands for the whole wing: its team, class and accepted orders decide, and
        // other members are not looked at.
        if (lead.team != ordering.team || !fighter_or_bomber(lead) || !(lead.accepted_orders & command)) {
            continue;
        }
        if (send_message) {
            // The entry is made under the group's name, so the call passes update_history 1, which
            // fills in target and sender and adds no second entry under the wing's name.
            squadmsg_history_add("All Fighters", command);
            if (squadmsg_send_wing_command(i, command, 1, 1, player_num)) {
                send_message = false;
            }
        } else {
            squadmsg_send_wing_command(i, command, 0, 0, player_num);
        }
    }
    // The list is circular with obj_used_list itself as its head, so the walk ends on returning to
    // the head.
    for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
        if (objp->type != OBJ_SHIP) {
            continue;
        }
        const int shipnum = objp->instance;
        const ship& shipr = Ships[shipnum];
        // The ordering ship must not order itself, and wing members are left out because their
        // wing was handled above.
        if (shipnum == aip->shipnum || shipr.team != ordering.team || shipr.wingnum >= 0 ||
            !fighter_or_bomber(shipr) || ship_is_leaving_or_dying(&shipr) || !(shipr.accepted_orders & command)) {
            continue;
        }
        if (send_message) {
            squadmsg_history_add("All Fighters", command);
            if (squadmsg_send_ship_command(shipnum, command, 1, 1, player_num)) {
                send_message = false;
            }
        } else {
            squadmsg_send_ship_command(shipnum, command, 0, 0, player_num);
        }
    }
}

// Lets a reinforcement arrive after a delay. Its name may belong to a wing or to a single ship
// still on the arrival list; in both cases the reinforcement mark is cleared and the arrival delay
// starts again from now.
void squadmsg_call_reinforcement(int reinforcement_num, int /*player_num*/)
{
    if (reinforcement_num < 0 || reinforcement_num >= Num_reinforcements) {
        return;
    }
    reinforcements& rp = Reinforcements[reinforcement_num];
    if (MULTIPLAYER_MASTER && rp.times_used >= rp.num_times) {
        return;
    }
    // With no delay given, 3 seconds plus a random part cut to whole seconds are used: a random
    // 0.5 gives 3 + int(1.5) = 4.
    const int delay_s = rp.arrival_delay != 0 ? rp.arrival_delay : 3 + static_cast<int>(3.0f * rand_float01());
    const int wingnum = wing_index_by_name(rp.name);
    bool found = false;
    if (wingnum >= 0) {
        Wings[wingnum].flags &= ~WF_REINFORCEMENT;
        Wings[wingnum].flags |= WF_RESET_REINFORCEMENT;
        // The delay is in seconds and the stamp in milliseconds, hence the factor of 1000.
        Wings[wingnum].arrival_delay = stamp_from_now(int_held_product(delay_s, 1000));
        found = true;
    } else {
        for (parse_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
            if (stricmp_ascii(p->name, rp.name) == 0) {
                p->flags.remove(Mission::Parse_Object_Flags::SF_Reinforcement);
                p->arrival_delay = stamp_from_now(int_held_product(delay_s, 1000));
                found = true;
                break;
            }
        }
    }
    // A name that matches nothing returns before the use is counted and logged, so a failed call
    // costs none of the allowed uses.
    if (!found) {
        log_printf("Reinforcement %s is neither a wing nor a ship waiting to arrive\n", rp.name);
        return;
    }
    rp.times_used++;
    mission_log_append_entry(LOG_PLAYER_CALLED_FOR_REINFORCEMENT, rp.name, nullptr, -1);
}

// Returns 1 when a new request was issued, and 0 when none is possible or help is already coming.
// Given a requester, its network player number replaces the player_num argument; without one the
// request is the local player's, answered with -1.
int squadmsg_request_rearm(object* requester, int player_num)
{
    if (requester != nullptr) {
        player_num = net_player_index_for_object(OBJ_INDEX(requester));
        Assertion(player_num != -1, "multi_player_num != -1");
    } else {
        requester = Player_obj;
        player_num = -1;
    }
    if (requester == nullptr || !is_support_allowed(requester)) {
        return 0;
    }
    const ship& req_ship = Ships[requester->instance];
    // The requester is already waiting for a support ship that has yet to arrive, so the answer
    // has no sender and no second request is made.
    if (Arriving_support_ship != nullptr && repair_wait_listed(requester)) {
        builtin_message_send(MESSAGE_REARM_ON_WAY, nullptr, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_SOON, 0, 0,
            player_num, -1);
        return 0;
    }
    // A support ship found for this requester repeats that it is on its way. Both tests have to
    // precede the request, or calling again would issue another.
    const int existing = hud_support_find_ship(OBJ_INDEX(requester));
    if (existing >= 0) {
        builtin_message_send(MESSAGE_REARM_ON_WAY, &Ships[Objects[existing].instance], MESSAGE_PRIORITY_NORMAL,
            MESSAGE_TIME_SOON, 0, 0, player_num, -1);
        return 0;
    }
    const int support = ai_issue_rearm_request(requester);
    // -1 means no support ship could be named, so the answer has no sender. Otherwise the value is
    // an object number, which must go through Objects to reach the ship.
    if (support == -1) {
        builtin_message_send(MESSAGE_REARM_WARP, nullptr, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_SOON, 0, 0,
            player_num, -1);
    } else {
        builtin_message_send(MESSAGE_ON_WAY, &Ships[Objects[support].instance], MESSAGE_PRIORITY_NORMAL,
            MESSAGE_TIME_SOON, 0, 0, player_num, -1);
    }
    mission_log_append_entry(LOG_PLAYER_CALLED_FOR_REARM, req_ship.ship_name, nullptr, -1);
    return 1;
}

void squadmsg_rearm_shortcut()
{
    if (player_on_traitor_team()) {
        return;
    }
    // The network order needs a ship index, but squadmsg_send_ship_command uses it for a rearm
    // order only in its range check and for the history, so 0 does.
    if (MULTIPLAYER_CLIENT) {
        multi_send_player_order(SQUAD_MSG_SHIP, 0, REARM_REPAIR_ME_ITEM);
        return;
    }
    squadmsg_request_rearm(nullptr, -1);
}

void squadmsg_abort_rearm(object* requester)
{
    ai_cancel_rearm_request(requester != nullptr ? requester : Player_obj);
}

void squadmsg_history_add(const char* recipient, int command)
{
    squadmsg_history entry;
    // -1 stands for the whole group. Other recipients are kept as a name index, not a ship index,
    // so wings and ships share the one field.
    entry.to = stricmp_ascii(recipient, "All Fighters") == 0 ? -1 : anchor_name_index(recipient);
    entry.order = command;
    entry.order_time = Missiontime;
    Squadmsg_history.push_back(entry);
}

void squadmsg_history_set_last(const char* target, int player_num, int special_index)
{
    // With no entry to complete there is nothing to do, and back() on an empty vector would be
    // undefined.
    if (Squadmsg_history.empty()) {
        return;
    }
    squadmsg_history& last = Squadmsg_history.back();
    // Orders without a target leave the field as the new entry had it.
    if (target != nullptr) {
        last.target = anchor_name_index(target);
    }
    if (MULTIPLAYER_MASTER) {
        const object* objp = player_num >= 0 ? ordering_object(player_num) : Player_obj;
        if (objp != nullptr) {
            // order_from holds an index into Ships, the same kind of value that
            // squadmsg_history_query gets from ship_name_lookup. If the player has no object, the
            // field is left as it was.
            last.order_from = objp->instance;
        }
    } else if (player_num == -1 && Player_obj != nullptr) {
        last.order_from = Player_obj->instance;
    }
    last.special_index = special_index;
}

// Tells whether an order matching all the given conditions is in the history. A null target
// accepts any target, and a window of 0 or less any age. An order name that is not in the table
// warns and returns false.
bool squadmsg_history_query(const char* to, const char* order_name, const char* target, int window,
    const char* player_name, const char* subsys_name)
{
    // Callers spell the group "<all fighters>", while entries are made under "All Fighters"; both
    // become -1.
    const int recipient = stricmp_ascii(to, "<all fighters>") == 0 ? -1 : anchor_name_index(to);
    const int target_index = target != nullptr ? anchor_name_index(target) : -1;
    // -1 accepts any sender. It stays so unless this is the multiplayer master and a player name
    // was given.
    int from = -1;
    if (MULTIPLAYER_MASTER && player_name != nullptr) {
        from = ship_name_lookup(player_name);
    }
    int order = -1;
    for (const comm_order& row : Comm_orders) {
        if (stricmp_ascii(row.name.c_str(), order_name) == 0) {
            order = row.item;
        }
    }
    // "Attack my target" is accepted as a second name for row 0, whose default text is "Destroy my
    // target".
    if (order == -1 && stricmp_ascii(order_name, "Attack my target") == 0) {
        order = Comm_orders[0].item;
    }
    if (order == -1) {
        report_warning(LOCATION, "The order \"%s\" names no comm order; it was never given.", order_name);
        return false;
    }
    for (const squadmsg_history& entry : Squadmsg_history) {
        if (entry.order != order || entry.to != recipient) {
            continue;
        }
        if (target != nullptr && entry.target != target_index) {
            continue;
        }
        // Mission time counts 65536 to the second. An order given at 20 s (1310720) with a window
        // of 10 gives 1310720 + 655360 = 1966080, so it counts until the time passes 30 s.
        if (window > 0 && entry.order_time + window * 65536 < Missiontime) {
            continue;
        }
        if (from != -1 && entry.order_from != from) {
            continue;
        }
        // For other orders the match is complete here. A subsystem order must also agree on the
        // subsystem, which takes both a target that can be found and a subsystem name; without
        // them the entry does not match.
        if (order != DISABLE_SUBSYSTEM_ITEM) {
            return true;
        }
        const int shipnum = target != nullptr ? ship_name_lookup(target) : -1;
        if (shipnum >= 0 && subsys_name != nullptr &&
            entry.special_index == ship_subsystem_index_by_name(&Ships[shipnum], subsys_name)) {
            return true;
        }
    }
    return false;
}

// ---- The comm menu gauge ----

namespace {

constexpr int HUD_OBJECT_SQUAD_MSG = 13;
constexpr int HUD_SQUAD_MESSAGE_CONFIG = 36;
constexpr int SQUAD_MSG_DISABLED_VIEWS = 2005;

} // namespace

HudGaugeSquadMessage::HudGaugeSquadMessage()
    : HudGauge(HUD_OBJECT_SQUAD_MSG, HUD_SQUAD_MESSAGE_CONFIG, false, false, SQUAD_MSG_DISABLED_VIEWS, 255, 255, 255)
{
}

void HudGaugeSquadMessage::loadBackgrounds(const char* fname_top, const char* fname_middle, const char* fname_bottom)
{
    const std::pair<frame*, const char*> frames[] = {{&m_top, fname_top}, {&m_middle, fname_middle},
        {&m_bottom, fname_bottom}};
    for (const auto& [target, name] : frames) {
        // A failed load leaves a negative first frame and a warning. render and pageIn test for
        // that and leave the piece out, so the menu still works without its art.
        target->first_frame = bm_load_animation(name, &target->num_frames);
        if (target->first_frame < 0) {
            report_warning(LOCATION, "Could not load in ani: %s\n", name);
        }
    }
}

void HudGaugeSquadMessage::setHeaderOffsets(int x, int y)
{
    m_header_offsets[0] = x;
    m_header_offsets[1] = y;
}

void HudGaugeSquadMessage::setListStartOffsets(int x, int y)
{
    m_list_start_offsets[0] = x;
    m_list_start_offsets[1] = y;
}

void HudGaugeSquadMessage::setTopBackgroundHeight(int h)
{
    // Also shifts the list's text: render places both the middle background and the text below
    // this height.
    m_top_height = h;
}

void HudGaugeSquadMessage::setEntryHeight(int h)
{
    m_entry_height = h;
}

void HudGaugeSquadMessage::setBottomBackgroundOffset(int offset)
{
    m_bottom_offset = offset;
}

void HudGaugeSquadMessage::setCommandXOffset(int x)
{
    m_command_x = x;
}

void HudGaugeSquadMessage::setPageUpOffsets(int x, int y)
{
    m_pgup_offsets[0] = x;
    m_pgup_offsets[1] = y;
}

void HudGaugeSquadMessage::setPageDownOffsets(int x, int y)
{
    m_pgdn_offsets[0] = x;
    m_pgdn_offsets[1] = y;
}

void HudGaugeSquadMessage::initialize()
{
    // Stamps one millisecond ahead leave no flash running once the gauge is in use.
    m_flash_until = stamp_from_now(1);
    m_flash_next = stamp_from_now(1);
    m_flash_phase = false;
    HudGauge::initialize();
}

void HudGaugeSquadMessage::pageIn()
{
    for (const frame* f : {&m_top, &m_middle, &m_bottom}) {
        if (f->first_frame >= 0) {
            bm_page_in_frames(f->first_frame, f->num_frames);
        }
    }
}

bool HudGaugeSquadMessage::canRender()
{
    if (Hud_messages_only && !m_message_gauge) {
        return false;
    }
    if (!Hud_shown) {
        return false;
    }
    if (!(detail_flags & DETAIL_FLAG_HUD)) {
        return false;
    }
    if (viewer_mode_bits & m_disabled_views) {
        return false;
    }
    // The gauge is drawn only while the player's message mode flag is set, which
    // hud_squadmsg_toggle switches.
    return Player != nullptr && (Player->flags & PLAYER_FLAGS_MSG_MODE);
}

void HudGaugeSquadMessage::startFlash()
{
    m_flash_until = stamp_from_now(1400);
}

// Outside the flash window it returns false and leaves the stored phase untouched. Inside, the
// phase flips at most every 200 ms, so a window of 1400 ms has room for about seven phases.
bool HudGaugeSquadMessage::flashPhase()
{
    if (stamp_passed(m_flash_until)) {
        return false;
    }
    if (stamp_passed(m_flash_next)) {
        m_flash_next = stamp_from_now(200);
        m_flash_phase = !m_flash_phase;
    }
    return m_flash_phase;
}

void HudGaugeSquadMessage::render(float /*frametime*/)
{
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_top.first_frame >= 0) {
        drawBitmap(m_top.first_frame, m_position_x, m_position_y);
    }
    // The channels are copied out first because the colour is rebuilt in place with a new alpha:
    // 255 with high contrast, otherwise 220, about 86 % opaque.
    const int r = m_gauge_color.red;
    const int g = m_gauge_color.green;
    const int b = m_gauge_color.blue;
    gr_color_init_alpha(&m_gauge_color, r, g, b, Hud_high_contrast ? 255 : 220, AC_TYPE_HUD);
    gr_set_current_color(&m_gauge_color);
    drawString(m_position_x + m_header_offsets[0], m_position_y + m_header_offsets[1], Squad_msg_title);

    bool can_message = true;
    // In a multiplayer game the right to message decides which of the two texts is drawn at the
    // end; in single player it is taken as given.
    if (Game_mode & GM_MULTIPLAYER) {
        can_message = multi_can_message(Net_player);
    }

    // y runs down the stacked backgrounds. With the gauge at 100, a top height of 20 and an entry
    // height of 10, the middle is drawn at 120 and the bottom at 130 plus its offset.
    int y = m_position_y + m_top_height;
    // The title was drawn in a colour with its own alpha, so the gauge colour is set again before
    // the backgrounds.
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_middle.first_frame >= 0) {
        drawBitmap(m_middle.first_frame, m_position_x, y);
    }
    y += m_entry_height;
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_bottom.first_frame >= 0) {
        drawBitmap(m_bottom.first_frame, m_position_x, y + m_bottom_offset);
    }

    m_flash_until = stamp_from_now(1400);
    if (stamp_passed(m_flash_next)) {
        m_flash_next = stamp_from_now(200);
        m_flash_phase = !m_flash_phase;
    }

    if (Squad_msg_first_item > 0) {
        drawPrintf(m_position_x + m_pgup_offsets[0], m_position_y + m_pgup_offsets[1], "%s",
            XSTR("[pgup]", 312));
    }
    if (Squad_msg_first_item < 0) {
        drawPrintf(m_position_x + m_pgdn_offsets[0], m_position_y + m_pgdn_offsets[1], "%s",
            XSTR("[pgdn]", 313));
    }
    drawString(m_position_x + m_list_start_offsets[0], m_position_y + m_top_height + 2,
        can_message ? XSTR("No valid items", 314) : XSTR("Not allowed to message", 315));
}
