// The order handles: listing a ship's AI goals, and reading, reprioritising,
// retargeting and removing one of them.
#include "scripting/api/objs/order.h"

#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/subsystem.h"

#include "scripting/ade_args.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/aiorders.h"
#include "ai/aitarget.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <cstring>
#include <iterator>

namespace {

// Returns the AI record of a ship object, or null for a null object, a non-ship or an AI index
// outside the table. The type test must come before the Ships lookup, because for other types the
// instance does not count ships.
ai_info* ai_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return nullptr;
    }
    const int ai_index = Ships[objp->instance].ai_index;
    if (ai_index < 0 || ai_index >= MAX_AI_INFO) {
        return nullptr;
    }
    return &Ai_info[ai_index];
}

// Compares without regard to case. A null on either side is never equal, not even to another null,
// so a goal that has no target name yet always accepts a new one.
bool same_name(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && stricmp_ascii(a, b) == 0;
}

} // namespace

// Binds the handle to one goal slot and remembers the goal's signature, which later shows whether
// the slot still holds the same goal. On an early return no goal field is assigned, and the handle
// keeps the defaults of its type.
order_h::order_h(object* objp_in, int slot) : object_h(objp_in)
{
    ai_info* aip = ai_of(objp_in);
    if (aip == nullptr || slot < 0 || slot >= MAX_AI_GOALS) {
        return;
    }
    odx = slot;
    sig_goal = aip->goals[slot].signature;
    aigp = &aip->goals[slot];
}

// The callbacks below follow the goal pointer only after this has returned true. The object is
// checked before its type is read, since the record may be gone or reused. The signature
// comparison then catches a slot that has been given another goal since the handle was made.
bool order_h::isValid() const
{
    if (aigp == nullptr || !object_h::is_valid() || objp->type != OBJ_SHIP) {
        return false;
    }
    if (odx < 0 || odx >= MAX_AI_GOALS) {
        return false;
    }
    const ai_info* aip = ai_of(objp);
    return aip != nullptr && aip->goals[odx].signature == sig_goal;
}

const ade_obj<order_h>& l_Order()
{
    static const ade_obj<order_h> type("order", "order handle");
    return type;
}

// Shares the payload of the object handles but has no parent type, unlike "weapon" and its
// siblings, so it is a list of orders to scripts and not a kind of object.
const ade_obj<object_handle>& l_ShipOrders()
{
    static const ade_obj<object_handle> type("shiporders", "Ship orders");
    return type;
}

namespace {

// The goal kinds by the groups of their targets.
constexpr int SHIP_TARGET_KINDS = AI_GOAL_CHASE | AI_GOAL_DESTROY_SUBSYSTEM | AI_GOAL_FORM_ON_WING | AI_GOAL_GUARD |
                                  AI_GOAL_DISABLE_SHIP | AI_GOAL_DISARM_SHIP | AI_GOAL_IGNORE | AI_GOAL_IGNORE_NEW |
                                  AI_GOAL_EVADE_SHIP | AI_GOAL_STAY_NEAR_SHIP | AI_GOAL_KEEP_SAFE_DISTANCE |
                                  AI_GOAL_STAY_STILL | AI_GOAL_FLY_TO_SHIP;
// Their target can be read by name like that of the other ship kinds, but order_target has no
// branch that assigns it; an assignment leaves the goal as it is and returns the current target.
constexpr int SHIP_READ_ONLY_KINDS = AI_GOAL_DOCK | AI_GOAL_UNDOCK | AI_GOAL_REARM_SHIP;
constexpr int WAYPOINT_KINDS = AI_GOAL_WAYPOINTS | AI_GOAL_WAYPOINTS_ONCE;
constexpr int WING_KINDS = AI_GOAL_CHASE_WING | AI_GOAL_GUARD_WING;

// Goal kinds are combined as bits, so one test covers a whole group. The separate test for
// AI_GOAL_NONE keeps an empty slot out of every group.
bool kind_in(int kind, int mask)
{
    return kind != AI_GOAL_NONE && (kind & mask) != 0;
}

// Can return null in general, but not for an order whose isValid() has just succeeded, since that
// makes the same lookup. The retarget functions rely on this and use the result unchecked.
ai_info* order_ai(const order_h& order)
{
    return ai_of(order.objp);
}

// Sets the name and its pool index together, since both describe the same interned text. Changing
// one alone would leave the goal inconsistent.
void set_target_name(ai_goal* goal, const char* name)
{
    goal->target_name = ai_goal_target_name_intern(name, &goal->target_pool_index);
}

// Used when the order in slot 0 gets a new target, before that target is passed on to the AI.
void make_targeting_due(ai_info* aip)
{
    aip->ok_to_target_time = 1;
}

int push_invalid_object(lua_State* L)
{
    return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
}

// A null or unknown name ends up as -1 and gives an invalid object handle, so scripts always
// receive a handle here and never nil.
int push_ship_named(lua_State* L, const char* name)
{
    const int shipnum = name != nullptr ? ship_name_lookup(name) : -1;
    if (shipnum < 0) {
        return push_invalid_object(L);
    }
    return ade_args_push(L, "o", ade_object_value_for_object(Ships[shipnum].objnum));
}

// ---- order ----

int order_priority(lua_State* L)
{
    order_h* order = nullptr;
    int priority = 1;
    if (!ade_args_read(L, "o|i", l_Order().pointer_target(&order), &priority) || order == nullptr ||
        !order->isValid()) {
        return ade_args_push(L, "i", 0);
    }
    if (ade_setting(L)) {
        // The number is stored as given, without a range check; 1 is used if the optional argument
        // was not supplied. The goal list is not sorted here.
        order->aigp->priority = priority;
    }
    return ade_args_push(L, "i", order->aigp->priority);
}

const ade_virtvar_registrar Order_priority("Priority", &order_priority, l_Order(), "number",
    "Priority of the given order", "number", "Order priority or 0 if invalid");

int order_remove(lua_State* L)
{
    order_h* order = nullptr;
    if (!ade_args_read(L, "o", l_Order().pointer_target(&order)) || order == nullptr) {
        return 0;
    }
    // Separates the two failures: a stale order gives false, while an argument that cannot be read
    // gives nil.
    if (!order->isValid()) {
        return ade_args_push(L, "b", false);
    }
    ai_goal_clear_slot(order_ai(*order), order->odx);
    return ade_args_push(L, "b", true);
}

const ade_function_registrar Order_remove("remove", &order_remove, l_Order(), nullptr,
    "Removes the given order from the ship's priority queue.", "boolean",
    "True if order was successfully removed, otherwise false or nil.");

// Pairs an internal goal kind with the number scripts see. Several kinds may share a number:
// chasing a ship, destroying a subsystem and chasing a weapon all give 28, and both ignore kinds
// give 38, so the table cannot be reversed.
struct goal_enum {
    int kind;
    int enumeration;
};

// Goal kinds and the ORDER_* values scripts see for them.
const goal_enum Goal_enums[] = {
    {AI_GOAL_CHASE, 28},
    {AI_GOAL_DOCK, 33},
    {AI_GOAL_WAYPOINTS, 45},
    {AI_GOAL_WAYPOINTS_ONCE, 46},
    {AI_GOAL_WARP, 30},
    {AI_GOAL_DESTROY_SUBSYSTEM, 28},
    {AI_GOAL_FORM_ON_WING, 36},
    {AI_GOAL_UNDOCK, 44},
    {AI_GOAL_CHASE_WING, 69},
    {AI_GOAL_GUARD, 37},
    {AI_GOAL_DISABLE_SHIP, 31},
    {AI_GOAL_DISARM_SHIP, 32},
    {AI_GOAL_CHASE_ANY, 29},
    {AI_GOAL_IGNORE, 38},
    {AI_GOAL_GUARD_WING, 70},
    {AI_GOAL_EVADE_SHIP, 34},
    {AI_GOAL_STAY_NEAR_SHIP, 42},
    {AI_GOAL_KEEP_SAFE_DISTANCE, 39},
    {AI_GOAL_REARM_SHIP, 41},
    {AI_GOAL_STAY_STILL, 43},
    {AI_GOAL_PLAY_DEAD, 40},
    {AI_GOAL_CHASE_WEAPON, 28},
    {AI_GOAL_FLY_TO_SHIP, 35},
    {AI_GOAL_IGNORE_NEW, 38},
    {AI_GOAL_CHASE_SHIP_CLASS, 74},
    {AI_GOAL_PLAY_DEAD_PERSISTENT, 77},
};

int order_get_type(lua_State* L)
{
    order_h* order = nullptr;
    int value = -1;
    if (ade_args_read(L, "o", l_Order().pointer_target(&order)) && order != nullptr && order->isValid()) {
        for (const goal_enum& entry : Goal_enums) {
            // Compares the whole code and not single bits, so only an exact kind matches. Without
            // a match, or with an invalid order, the value stays -1 and the script gets an
            // enumeration handle made from it.
            if (entry.kind == order->aigp->goal_code) {
                value = entry.enumeration;
                break;
            }
        }
    }
    return ade_args_push(L, "o", l_Enum().wrap_value(enum_h(value)));
}

const ade_function_registrar Order_get_type("getType", &order_get_type, l_Order(), nullptr,
    "Gets the type of the order.", "enumeration", "The type of the order as one of the ORDER_* enumerations.");

int read_waypoint_target(lua_State* L, const order_h& order)
{
    const ai_goal* goal = order.aigp;
    // Slot 0 is treated as the order being flown, so its target is the waypoint the ship is
    // heading for, taken from the AI record. With wp_index 2, that is the third point of the list.
    // The index is checked against the list's size before use.
    if (order.odx == 0) {
        const ai_info* aip = order_ai(order);
        if (aip == nullptr || aip->wp_list == nullptr || aip->wp_index < 0 ||
            aip->wp_index >= static_cast<int>(aip->wp_list->get_waypoints().size())) {
            return push_invalid_object(L);
        }
        return ade_args_push(L, "o",
            ade_object_value_for_object(aip->wp_list->get_waypoints()[static_cast<size_t>(aip->wp_index)].get_objnum()));
    }
    // An order waiting in a later slot has no progress yet, so it is resolved by list name and
    // answers with the first waypoint. An unknown or empty list gives an invalid handle.
    waypoint_list* list = goal->target_name != nullptr ? find_matching_waypoint_list(goal->target_name) : nullptr;
    if (list == nullptr || list->get_waypoints().empty()) {
        return push_invalid_object(L);
    }
    return ade_args_push(L, "o", ade_object_value_for_object(list->get_waypoints().front().get_objnum()));
}

// Turns the stored goal into an object handle. Most kinds keep a name that is looked up at each
// read, so a target that no longer exists yields an invalid handle; the weapon kind keeps an index
// instead. Kinds without a target fall through to the invalid handle at the end.
int read_target(lua_State* L, const order_h& order)
{
    const ai_goal* goal = order.aigp;
    const int kind = goal->goal_code;
    if (kind_in(kind, SHIP_TARGET_KINDS | SHIP_READ_ONLY_KINDS)) {
        return push_ship_named(L, goal->target_name);
    }
    if (kind_in(kind, WAYPOINT_KINDS)) {
        return read_waypoint_target(L, order);
    }
    if (kind_in(kind, WING_KINDS)) {
        const int wingnum = goal->target_name != nullptr ? wing_name_lookup(goal->target_name, true) : -1;
        // A wing has no object of its own, so its first ship stands for it. The count and the
        // first entry are checked before Ships is indexed, because the wing may have no ships
        // present.
        if (wingnum < 0 || Wings[wingnum].current_count <= 0 || Wings[wingnum].ship_index[0] < 0) {
            return push_invalid_object(L);
        }
        return ade_args_push(L, "o", ade_object_value_for_object(Ships[Wings[wingnum].ship_index[0]].objnum));
    }
    if (kind == AI_GOAL_CHASE_WEAPON) {
        if (goal->target_instance < 0 || goal->target_instance >= MAX_WEAPONS) {
            return push_invalid_object(L);
        }
        return ade_args_push(L, "o", ade_object_value_for_object(Weapons[goal->target_instance].objnum));
    }
    return push_invalid_object(L);
}

// Changes the ship a goal aims at. An object of another type, or the ship already named, returns
// early, so repeating an assignment neither renews the issue time nor disturbs the AI. The goal is
// updated in any slot, but the AI is redirected at once only for slot 0.
void retarget_ship(const order_h& order, object* target)
{
    if (target->type != OBJ_SHIP) {
        return;
    }
    ai_goal* goal = order.aigp;
    const ship& target_ship = Ships[target->instance];
    if (same_name(goal->target_name, target_ship.ship_name)) {
        return;
    }
    set_target_name(goal, target_ship.ship_name);
    goal->time_issued = Missiontime;
    if (order.odx == 0) {
        ai_info* aip = order_ai(order);
        make_targeting_due(aip);
        ai_set_target_object(aip, OBJ_INDEX(target));
    }
}

void retarget_waypoints(const order_h& order, object* target)
{
    if (target->type != OBJ_WAYPOINT) {
        return;
    }
    // The upper bits of a waypoint's instance hold the index of its list and the low 16 bits are
    // dropped: 131077 is 2 * 65536 + 5, so it belongs to list 2. The order takes the whole list,
    // whichever of its points was assigned.
    waypoint_list* list = waypoint_list_by_index(target->instance >> 16);
    if (list == nullptr) {
        return;
    }
    ai_goal* goal = order.aigp;
    if (same_name(goal->target_name, list->get_name())) {
        return;
    }
    set_target_name(goal, list->get_name());
    goal->time_issued = Missiontime;
    if (order.odx == 0) {
        // Only the two waypoint kinds reach this function, so anything that is not the repeating
        // kind is the fly-once kind and gets no flag.
        const int flags = goal->goal_code == AI_GOAL_WAYPOINTS ? WPF_REPEAT : 0;
        ai_start_waypoints(order.objp, list, flags);
    }
}

void retarget_wing(const order_h& order, object* target)
{
    if (target->type != OBJ_SHIP) {
        return;
    }
    const ship& target_ship = Ships[target->instance];
    const int wingnum = target_ship.wingnum;
    if (wingnum < 0 || wingnum >= Num_wings) {
        return;
    }
    ai_goal* goal = order.aigp;
    if (same_name(goal->target_name, target_ship.ship_name)) {
        return;
    }
    set_target_name(goal, Wings[wingnum].name);
    if (order.odx == 0) {
        make_targeting_due(order_ai(order));
        if (goal->goal_code == AI_GOAL_CHASE_WING) {
            ai_attack_wing(order.objp, wingnum);
        } else {
            ai_guard_wing(order.objp, wingnum);
        }
    }
}

void retarget_weapon(const order_h& order, const object_handle& target)
{
    if (target.objp->type != OBJ_WEAPON) {
        return;
    }
    ai_goal* goal = order.aigp;
    // Weapons are told apart by signature, since a table index can be reused by a later weapon.
    // The index and signature are then stored together so that they describe the same one.
    if (goal->target_signature == target.sig) {
        return;
    }
    goal->target_instance = target.objp->instance;
    goal->target_signature = target.objp->signature;
    goal->time_issued = Missiontime;
    if (order.odx == 0) {
        ai_info* aip = order_ai(order);
        make_targeting_due(aip);
        ai_set_target_object(aip, OBJ_INDEX(target.objp));
    }
}

int order_target(lua_State* L)
{
    order_h* order = nullptr;
    object_handle target;
    if (!ade_args_read(L, "o|o", l_Order().pointer_target(&order), l_Object().value_target(&target)) ||
        order == nullptr || !order->isValid()) {
        return push_invalid_object(L);
    }
    // A missing, stale or invalid target skips the assignment and the call acts as a plain read.
    // Checking the handle here lets the retarget functions follow its object pointer without
    // testing it again.
    if (ade_setting(L) && object_handle_is_valid(&target)) {
        const int kind = order->aigp->goal_code;
        if (kind_in(kind, SHIP_TARGET_KINDS)) {
            retarget_ship(*order, target.objp);
        } else if (kind_in(kind, WAYPOINT_KINDS)) {
            retarget_waypoints(*order, target.objp);
        } else if (kind_in(kind, WING_KINDS)) {
            retarget_wing(*order, target.objp);
        } else if (kind == AI_GOAL_CHASE_WEAPON) {
            retarget_weapon(*order, target);
        }
    }
    // The result is read back from the goal, so after a refused assignment the script sees the old
    // target. After a waypoint or wing assignment it may be a different object of the same group
    // than the one assigned.
    return read_target(L, *order);
}

const ade_virtvar_registrar Order_target("Target", &order_target, l_Order(), "object",
    "Target of the order. Value may also be a deriviative of the 'object' class, such as 'ship'.", "object",
    "Target object or invalid object handle if order handle is invalid or order requires no target.");

int order_target_subsystem(lua_State* L)
{
    order_h* order = nullptr;
    ship_subsys_handle assigned;
    // Only the subsystem kind passes. The goal code is read after isValid() in this chain, which
    // must stay so because the goal pointer is not usable before.
    if (!ade_args_read(L, "o|o", l_Order().pointer_target(&order), l_Subsystem().value_target(&assigned)) ||
        order == nullptr || !order->isValid() || order->aigp->goal_code != AI_GOAL_DESTROY_SUBSYSTEM) {
        return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
    }
    ai_goal* goal = order->aigp;
    ai_info* aip = order_ai(*order);
    if (ade_setting(L) && assigned.isValid()) {
        object* target = assigned.objp;
        ship* target_ship = &Ships[target->instance];
        // Only a change of ship renews the name, the issue time and the AI's target. The subsystem
        // below is set in either case, since another subsystem of the same ship is a real change
        // too.
        if (!same_name(goal->target_name, target_ship->ship_name)) {
            set_target_name(goal, target_ship->ship_name);
            goal->time_issued = Missiontime;
            if (order->odx == 0) {
                make_targeting_due(aip);
                ai_set_target_object(aip, OBJ_INDEX(target));
            }
        }
        const char* subsystem_name = assigned.ss->system_info->subobj_name;
        // The goal keeps the subsystem as an index within the ship and not as a pointer; the read
        // below turns it back into a subsystem.
        goal->ai_submode = ship_subsystem_index_by_name(target_ship, subsystem_name);
        if (order->odx == 0) {
            ai_set_target_subsystem(aip, assigned.ss, OBJ_INDEX(target));
        }
        // Applies only when the ordered ship is run by the player's AI record, and keeps the
        // player's remembered subsystem on that target in step. Player_num is checked because it
        // indexes the array.
        if (aip == Player_ai && Player_num >= 0 && Player_num < MAX_PLAYERS_PER_SHIP) {
            target_ship->last_targeted_subsystem[Player_num] = assigned.ss;
        }
    }
    // Reads and assignments share this path: the ship is found again by the goal's name, so the
    // result reflects the stored order and not the argument.
    const int shipnum = goal->target_name != nullptr ? ship_name_lookup(goal->target_name) : -1;
    if (shipnum < 0) {
        return ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle()));
    }
    ship* target_ship = &Ships[shipnum];
    object* target = &Objects[target_ship->objnum];
    return ade_args_push(L, "o",
        l_Subsystem().wrap_value(ship_subsys_handle(target, ship_get_indexed_subsys(target_ship, goal->ai_submode))));
}

const ade_virtvar_registrar Order_target_subsystem("TargetSubsystem", &order_target_subsystem, l_Order(),
    "subsystem", "Target subsystem of the order.", "subsystem",
    "Target subsystem, or invalid subsystem handle if order handle is invalid or order requires no subsystem target.");

int order_is_valid(lua_State* L)
{
    order_h* order = nullptr;
    if (!ade_args_read(L, "o", l_Order().pointer_target(&order)) || order == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", order->isValid());
}

const ade_function_registrar Order_is_valid("isValid", &order_is_valid, l_Order(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// ---- shiporders ----

int shiporders_len(lua_State* L)
{
    object_handle* orders = nullptr;
    if (!ade_args_read(L, "o", l_ShipOrders().pointer_target(&orders)) || orders == nullptr ||
        !orders->is_valid()) {
        return ade_args_push(L, "i", 0);
    }
    const ai_info* aip = ai_of(orders->objp);
    if (aip == nullptr) {
        return ade_args_push(L, "i", 0);
    }
    int count = 0;
    for (const ai_goal& goal : aip->goals) {
        if (goal.goal_code != AI_GOAL_NONE) {
            ++count;
        }
    }
    return ade_args_push(L, "i", count);
}

const ade_function_registrar Shiporders_len("__len", &shiporders_len, l_ShipOrders(), nullptr,
    "Number of ship orders", "number", "Number of ship orders, or 0 if handle is invalid");

int shiporders_indexer(lua_State* L)
{
    object_handle* orders = nullptr;
    int index = -1;
    // Script indices run from 1 to MAX_AI_GOALS and map to slots one lower, so index 1 is slot 0,
    // the order being carried out. The range test guards the goals array.
    if (!ade_args_read(L, "oi", l_ShipOrders().pointer_target(&orders), &index) || orders == nullptr ||
        !orders->is_valid() || index < 1 || index > MAX_AI_GOALS) {
        return ade_args_push(L, "o", l_Order().wrap_value(order_h()));
    }
    const ai_info* aip = ai_of(orders->objp);
    // An empty slot yields an invalid order handle and not nil, so scripts can call isValid on
    // whatever they get.
    if (aip == nullptr || aip->goals[index - 1].goal_code == AI_GOAL_NONE) {
        return ade_args_push(L, "o", l_Order().wrap_value(order_h()));
    }
    return ade_args_push(L, "o", l_Order().wrap_value(order_h(orders->objp, index - 1)));
}

const ade_indexer_registrar Shiporders_indexer(&shiporders_indexer, l_ShipOrders(), "number Index",
    "Array of ship orders", "order", "Order, or invalid order handle on failure");

int shiporders_is_valid(lua_State* L)
{
    object_handle* orders = nullptr;
    if (!ade_args_read(L, "o", l_ShipOrders().pointer_target(&orders)) || orders == nullptr) {
        return 0;
    }
    // Reports on the object alone. An existing object that has no AI record still counts as valid
    // here, while its length is 0.
    return ade_args_push(L, "b", orders->is_valid());
}

const ade_function_registrar Shiporders_is_valid("isValid", &shiporders_is_valid, l_ShipOrders(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

} // namespace
