// Training operators: key resets, training messages, order queries, the
// numbered special checks and the forward cone tests, with the client
// replays of ignore-key, training-msg and flash-hud-gauge.
#include "sexp/sexp_training_checks.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"

#include "ai/ai.h"
#include "globalincs/held_int.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudtarget.h"
#include "io/controlsconfig.h"
#include "io/keynames.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <cmath>
#include <string>

// Runs the training operators that act on keys, messages, orders, shields and facing, together
// with the replays that repeat some of them on a client. An operator walks its arguments along the
// node list with CDR, settles missing ships and unusable numbers first, and only then tests or
// changes the game. SEXP_FALSE leaves a question open, while SEXP_KNOWN_FALSE closes it for good.
// The numbered checks read the player through one view filled beforehand, and several of them
// change the shields they report on. An operator and its replay must keep the same field order in
// the packet.
const char* const Training_missile_class_name = "Training Missile";

namespace
{

constexpr const char* TRAINING_FREIGHTER = "Freighter 1";


// A ship argument: SEXP_TRUE with its object when present, else the answer.
int present_ship_object(int node, object*& objp)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    // A ship that has not arrived may still turn up, so this answer stays open and the operator
    // can be asked again.
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_FALSE;
    }
    // A ship that has left can no longer satisfy the test, so the answer is final. On both failing
    // paths objp is left as it was, which is why callers compare the result with SEXP_TRUE before
    // they use the object.
    if (entry->status == Registry_exited || entry->objp == nullptr) {
        return SEXP_KNOWN_FALSE;
    }
    objp = entry->objp;
    return SEXP_TRUE;
}

// Hull distance when both are ships and one is the player's, else the
// distance of the centres.
int object_distance_for_range(const object* a, const object* b)
{
    if (a->type == OBJ_SHIP && b->type == OBJ_SHIP && (a == Player_obj || b == Player_obj)) {
        // The distance is measured from the ship that is not the player's to the player's
        // position, whichever way round the two arguments came.
        const object* other = a == Player_obj ? b : a;
        return static_cast<int>(hud_target_surface_distance(other, &Player_obj->pos));
    }
    // The cast drops the fraction, so 499.9 counts as 499 and a range of 499 in sexp_is_facing
    // still reaches it.
    return static_cast<int>(vm_vec_dist(&a->pos, &b->pos));
}

// ---- Special checks ----

// The player's object, ship and AI record as the checks read them: null
// when any is missing (the editor has none).
struct player_view {
    object* objp = nullptr;
    ship* shipp = nullptr;
    ai_info* aip = nullptr;
    const ship_info* sip = nullptr;
};

// Fills the view only after every test has passed: on false its pointers are still null, on true
// callers may use all four without testing them again.
bool player_view_of(player_view& view)
{
    if (Player_obj == nullptr || Player_ship == nullptr || Player_ai == nullptr) {
        return false;
    }
    const int sclass = Player_ship->ship_info_index;
    // The class index is checked before sip is taken from Ship_info, since an index of -1 or one
    // past the table would point outside it.
    if (sclass < 0 || sclass >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    view.objp = Player_obj;
    view.shipp = Player_ship;
    view.aip = Player_ai;
    view.sip = &Ship_info[static_cast<std::size_t>(sclass)];
    return true;
}

// Whether the shield checks cannot run on the player's ship, said in the log.
bool shields_unusable(const player_view& view)
{
    if (!view.sip->flags[Ship::Class_Flags::Model_point_shields]) {
        return false;
    }
    log_printf_category(
        "Warning", "Shield-related Special-check SEXPs do not work on ship %s because it uses model point shields.\n",
        view.shipp->ship_name);
    return true;
}

// The ship record of an object number, null for anything but a ship.
const ship* ship_of_object(int objnum)
{
    // Target fields can hold -1 for no target, so the number is checked before it indexes Objects.
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    const object& obj = Objects[objnum];
    // An instance is an index into Ships only when the object is a ship, so the type is tested
    // before the instance is used.
    if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[obj.instance];
}

// Recognises the freighter by its ship name, ignoring case. Renaming that ship in a mission makes
// the checks built on this answer false. A null ship is accepted and gives false.
bool is_training_freighter(const ship* shipp)
{
    return shipp != nullptr && stricmp_ascii(shipp->ship_name, TRAINING_FREIGHTER) == 0;
}

// The freighter is the player's locked target.
bool freighter_locked(const player_view& view)
{
    return view.aip->target_objnum != -1 && is_training_freighter(ship_of_object(view.aip->target_objnum)) &&
           view.aip->current_target_is_locked;
}

// A training missile is on its way to the freighter.
bool training_missile_at_freighter()
{
    // The used-object list is circular with obj_used_list as its head, so the walk ends when it
    // comes back to the head.
    for (object* objp = GET_FIRST(&obj_used_list); objp != &obj_used_list; objp = GET_NEXT(objp)) {
        if (objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
            continue;
        }
        const weapon& wp = Weapons[objp->instance];
        // The class index is range-checked first, because the name comparison reads Weapon_info
        // with it.
        if (wp.weapon_info_index < 0 || wp.weapon_info_index >= weapon_info_size() ||
            stricmp_ascii(Weapon_info[static_cast<std::size_t>(wp.weapon_info_index)].name,
                          Training_missile_class_name) != 0) {
            continue;
        }
        // Object slots are reused. The signature the weapon stored must still match the one in the
        // slot, or a new object there would be taken for the missile's target.
        if (wp.target_num < 0 || wp.target_num >= MAX_OBJECTS || Objects[wp.target_num].signature != wp.target_sig) {
            continue;
        }
        if (is_training_freighter(ship_of_object(wp.target_num))) {
            return true;
        }
    }
    return false;
}

// Adds the ammunition of secondary banks 0 and 1 without looking at how many banks the ship has;
// further banks do not count.
int secondary_ammo_of_first_banks(const ship* shipp)
{
    return shipp->weapons.secondary_bank_ammo[0] + shipp->weapons.secondary_bank_ammo[1];
}

// Nearly full while the other quadrants are nearly empty.
bool quadrant_check(const object* objp, int quadrant)
{
    // An object with fewer quadrants than the check asks about answers false before any shield
    // value is read, so quadrant 2 of an object with two quadrants fails here.
    if (quadrant >= objp->n_quadrants) {
        return false;
    }
    float others = 0.0f;
    for (int i = 0; i < objp->n_quadrants; ++i) {
        if (i != quadrant) {
            others += shield_get_quad(objp, i);
        }
    }
    if (others < 2.0f) {
        return true;
    }
    // The margin is absolute, not a share: with a quadrant maximum of 100 the charge must be above
    // 95, with a maximum of 20 above 15.
    return shield_get_quad(objp, quadrant) > shield_get_max_quad(objp) - 5.0f;
}

// The check of a number other than 2000 on the player's ship.
int special_check_on_player(int number, const player_view& view)
{
    object* objp = view.objp;
    // Checks that need no shields are answered in this first switch, so a ship with model point
    // shields loses only the shield checks further down.
    switch (number) {
    case 0:
        return freighter_locked(view) ? SEXP_TRUE : SEXP_FALSE;
    case 1:
        return training_missile_at_freighter() ? SEXP_TRUE : SEXP_FALSE;
    case 2:
        // The lock test comes first, so a subsystem counts only while the freighter itself is the
        // locked target. Both pointers are tested before the name is read through them.
        if (!freighter_locked(view) || view.aip->targeted_subsys == nullptr ||
            view.aip->targeted_subsys->system_info == nullptr) {
            return SEXP_FALSE;
        }
        return compare_ignoring_plural(view.aip->targeted_subsys->system_info->subobj_name, "Weapons") == 0
                   ? SEXP_TRUE
                   : SEXP_FALSE;
    // Checks 10 to 12 compare the same total with different limits. A total of 5 makes 10 true and
    // 11 and 12 false; a total of 3 makes 10 and 12 true; a total of 8 makes only 11 true.
    case 10:
        return secondary_ammo_of_first_banks(view.shipp) < 8 ? SEXP_TRUE : SEXP_FALSE;
    case 11:
        return secondary_ammo_of_first_banks(view.shipp) >= 8 ? SEXP_TRUE : SEXP_FALSE;
    case 12:
        return secondary_ammo_of_first_banks(view.shipp) < 4 ? SEXP_TRUE : SEXP_FALSE;
    case 100:
        return view.shipp->countermeasures_left <= 0 ? SEXP_TRUE : SEXP_FALSE;
    default:
        break;
    }

    // The shield checks.
    switch (number) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 13:
        break;
    default:
        return SEXP_FALSE;
    }
    if (shields_unusable(view)) {
        return SEXP_FALSE;
    }
    switch (number) {
    case 3:
        // This check is an action that reports success: each evaluation applies another 10 points
        // of damage to quadrant 1.
        shield_absorb_damage(objp, 1, 10.0f);
        hud_shield_quadrant_hit(objp, 1);
        return SEXP_TRUE;
    case 4:
        log_printf_category("AI", "Frame %i\n", Framecount);
        // Drains quadrant 1 step by step, and the charge is read after the damage. If each call
        // takes its full 10 points, a quadrant at 25 goes to 15, then 5, and the third evaluation
        // is the first to answer true.
        shield_absorb_damage(objp, 1, 10.0f);
        hud_shield_quadrant_hit(objp, 1);
        return shield_get_quad(objp, 1) < 2.0f ? SEXP_TRUE : SEXP_FALSE;
    case 5: {
        log_printf_category("AI", "Frame %i, recharged to %7.3f\n", Framecount, shield_get_quad(objp, 1));
        // Negative damage recharges the quadrant. Scaling by the frame time gives 200 points per
        // second when evaluated once a frame: a Frametime of 3277 is about 0.05 seconds and adds
        // about 10 points.
        shield_absorb_damage(objp, 1, -(static_cast<float>(Frametime) / 65536.0f) * 200.0f);
        const float max_quad = shield_get_max_quad(objp);
        // The recharge step can overshoot, so the charge is cut back to the maximum before it is
        // compared.
        if (shield_get_quad(objp, 1) > max_quad) {
            shield_set_quad(objp, 1, max_quad);
        }
        // Quadrant 2 serves as the yardstick, with a tolerance of 2 points: if it holds 80,
        // quadrant 1 must be above 78.
        return shield_get_quad(objp, 1) > shield_get_quad(objp, 2) - 2.0f ? SEXP_TRUE : SEXP_FALSE;
    }
    case 6:
        // Leaves three quadrants with a charge of 1 and does not touch quadrant 0.
        shield_set_quad(objp, 1, 1.0f);
        shield_set_quad(objp, 2, 1.0f);
        shield_set_quad(objp, 3, 1.0f);
        hud_shield_quadrant_hit(objp, 1);
        return SEXP_TRUE;
    case 7:
        return quadrant_check(objp, 1) ? SEXP_TRUE : SEXP_FALSE;
    case 8:
        return quadrant_check(objp, 2) ? SEXP_TRUE : SEXP_FALSE;
    case 9:
        // Empties quadrants 0 and 3 and leaves 1 and 2 as they were; the gauge shows a hit on
        // quadrant 3 alone.
        shield_set_quad(objp, 0, 0.0f);
        shield_set_quad(objp, 3, 0.0f);
        hud_shield_quadrant_hit(objp, 3);
        return SEXP_TRUE;
    case 13:
        shield_set_quad(objp, 1, 0.0f);
        hud_shield_quadrant_hit(objp, 1);
        return SEXP_TRUE;
    default:
        return SEXP_FALSE;
    }
}

// Whether point lies within the cone of angle degrees around the observer's
// forward vector.
bool in_forward_cone(const object* observer, const vec3d* point, int angle)
{
    // A copy is normalised, so the observer's own orientation is not altered.
    vec3d forward = observer->orient.fvec;
    vm_vec_normalize(&forward);
    vec3d toward;
    vm_vec_sub(&toward, point, &observer->pos);
    vm_vec_normalize(&toward);
    // The dot product of two unit vectors is the cosine of the angle between them, and a cosine
    // shrinks as the angle grows, hence the greater-or-equal. With an angle of 60 the threshold is
    // about 0.5: a point 45 degrees off gives 0.71 and passes, one 75 degrees off gives 0.26 and
    // fails.
    return vm_vec_dot_product(&forward, &toward) >= sexp_facing_threshold(angle);
}

// Queues a training message as the host did: due after delay_ms, shown for
// duration.
void queue_training_message(const char* name, int delay_ms, int duration)
{
    // The stamp is made from the local clock. That is why the packet carries a delay and not a
    // stamp.
    training_message_enqueue(name, stamp_from_now(delay_ms), duration);
}

} // namespace

// ---- Keys ----

void sexp_key_reset(int node)
{
    for (int n = node; n != -1; n = CDR(n)) {
        const int action = action_index_from_key_text(CTEXT(n));
        // Clearing last_used makes sexp_key_pressed treat the control as not pressed until it is
        // used again. Key texts that match no control are skipped, and the remaining keys are
        // still handled.
        if (action >= 0 && action < CCFG_MAX) {
            Control_actions[static_cast<std::size_t>(action)].last_used = 0;
        }
    }
}

// Reads the count first and then one action per key until the record runs out, the order in which
// sexp_ignore_key wrote them. One count applies to every action in the record.
void multi_sexp_ignore_key_replay()
{
    int count = 0;
    if (!Current_sexp_network_packet.get_int(count)) {
        return;
    }
    int action = -1;
    while (Current_sexp_network_packet.get_int(action)) {
        // The host writes -1 for a key without a control.
        if (action >= 0 && action < CCFG_MAX) {
            Ignored_keys[action] = count;
        }
    }
}

// ---- Training messages ----

int sexp_training_msg(int node)
{
    // A message asked for while sending is paused is dropped by this call, not kept for later, and
    // no record is started.
    if (Message_sending_paused != 0) {
        return SEXP_TRUE;
    }
    if (node < 0) {
        return SEXP_TRUE;
    }
    const char* primary = CTEXT(node);
    int n = CDR(node);
    const char* secondary = nullptr;
    if (n != -1) {
        secondary = CTEXT(n);
        n = CDR(n);
    }

    bool is_nan = false;
    bool is_nan_forever = false;
    int seconds = 0;
    int duration = -1;
    const int count = sexp_eval_two_numbers(n, is_nan, is_nan_forever, seconds, duration);
    // Both flags are tested before the packet is started, so an unusable number leaves no
    // half-written record.
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    // The mission gives seconds and the queue takes milliseconds: 5 becomes 5000. Without a number
    // the message is due at once.
    const int delay_ms = count >= 1 ? int_held_product(seconds, 1000) : 0;
    // With only the delay given, the duration is set back to -1, whatever the call left in it.
    if (count < 2) {
        duration = -1;
    }

    // The fields go out as duration, delay and name; multi_sexp_training_msg_replay reads them in
    // exactly this order.
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(duration);
    Current_sexp_network_packet.send_int(delay_ms);

    // An event that runs once shows the secondary message; one that repeats,
    // and a formula run outside any event (the debug console), the primary.
    const char* message = primary;
    // Event_index is checked against the table before it is used, so a formula run outside an
    // event falls through to the primary message.
    if (Event_index >= 0 && Event_index < MAX_MISSION_EVENTS && Mission_events[Event_index].repeat_count <= 1 &&
        secondary != nullptr) {
        message = secondary;
    }
    queue_training_message(message, delay_ms, duration);
    // Only the chosen name is sent, so the client need not know the event's repeat count.
    Current_sexp_network_packet.send_string(message);
    Current_sexp_network_packet.end_callback();
    return SEXP_TRUE;
}

void multi_sexp_training_msg_replay()
{
    int duration = 0;
    int delay_ms = 0;
    std::string name;
    // All three fields must be read before anything is queued; a record that ends early has no
    // effect.
    if (!Current_sexp_network_packet.get_int(duration) || !Current_sexp_network_packet.get_int(delay_ms) ||
        !Current_sexp_network_packet.get_string(name)) {
        return;
    }
    queue_training_message(name.c_str(), delay_ms, duration);
}

void multi_sexp_flash_hud_gauge_replay()
{
    int gauge = -1;
    if (!Current_sexp_network_packet.get_int(gauge)) {
        return;
    }
    // The record comes from the network: a kind outside the table flashes
    // nothing.
    if (gauge >= 0 && gauge < NUM_HUD_GAUGES) {
        hud_gauge_start_flash(gauge);
    }
}

// ---- Orders ----

int sexp_query_orders(int node)
{
    const int order_node = CDR(node);
    if (order_node == -1) {
        return SEXP_FALSE;
    }
    const char* recipient = CTEXT(node);
    const char* order = CTEXT(order_node);
    const int time_node = CDR(order_node);
    // Without a time argument the history is asked with 0 seconds and no target, ship or subsystem
    // filter.
    if (time_node == -1) {
        return squadmsg_history_query(recipient, order, nullptr, 0, nullptr, nullptr) ? SEXP_TRUE : SEXP_FALSE;
    }
    int seconds = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(time_node, seconds, early)) {
        return early;
    }
    const int target_node = CDR(time_node);
    // The optional arguments are positional, so each node is looked up only if the one before it
    // exists; CDR is not called on -1.
    const int player_node = target_node != -1 ? CDR(target_node) : -1;
    const int subsystem_node = player_node != -1 ? CDR(player_node) : -1;
    const char* target = target_node != -1 ? CTEXT(target_node) : nullptr;
    const char* player_ship = player_node != -1 ? CTEXT(player_node) : nullptr;
    const char* subsystem = subsystem_node != -1 ? CTEXT(subsystem_node) : nullptr;
    return squadmsg_history_query(recipient, order, target, seconds, player_ship, subsystem) ? SEXP_TRUE : SEXP_FALSE;
}

// ---- Special checks ----

int sexp_special_training_check(int number)
{
    player_view view;
    if (!player_view_of(view)) {
        return SEXP_FALSE;
    }
    // The number 2000 is answered by sexp_special_check beforehand; here it would fall through to
    // SEXP_FALSE.
    return special_check_on_player(number, view);
}

// ---- Facing ----

float sexp_facing_threshold(int angle)
{
    const double degrees = std::fmod(static_cast<double>(angle), 360.0);
    // The factor turns degrees into radians. An angle of 450 leaves 90 and a threshold near 0, the
    // whole half-space ahead; 360 leaves 0 and a threshold of 1, only straight ahead.
    return static_cast<float>(std::cos(degrees * 0.017453292));
}

int sexp_facing(int node)
{
    if (Player_obj == nullptr) {
        return SEXP_CANT_EVALUATE;
    }
    object* target = nullptr;
    const int status = present_ship_object(node, target);
    if (status != SEXP_TRUE) {
        return status;
    }
    int angle = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(CDR(node), angle, early)) {
        return early;
    }
    return in_forward_cone(Player_obj, &target->pos, angle) ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_facing_waypoint(int node)
{
    if (Player_obj == nullptr) {
        return SEXP_CANT_EVALUATE;
    }
    const waypoint_list* path = find_matching_waypoint_list(CTEXT(node));
    if (path == nullptr || path->get_waypoints().empty()) {
        return SEXP_KNOWN_FALSE;
    }
    int angle = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(CDR(node), angle, early)) {
        return early;
    }
    // Only the first waypoint of the path is tested; the others play no part.
    return in_forward_cone(Player_obj, path->get_waypoints().front().get_pos(), angle) ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_is_facing(int node)
{
    object* observer = nullptr;
    const int status = present_ship_object(node, observer);
    if (status != SEXP_TRUE) {
        return status;
    }
    const int target_node = CDR(node);
    OSWPT target;
    sexp_resolve_target(&target, target_node);
    // A departed target is tested first so that it gets the final answer and not the open one
    // below.
    if (target.type == OSWPT_TYPE_EXITED) {
        return SEXP_KNOWN_FALSE;
    }
    // A target that is still waiting to arrive has no position to compare, but may get one later,
    // so the answer stays open.
    if (target.type == OSWPT_TYPE_PARSE_OBJECT || target.objp == nullptr) {
        return SEXP_FALSE;
    }
    const int angle_node = CDR(target_node);
    int angle = 0;
    int early = SEXP_FALSE;
    if (!sexp_read_delay(angle_node, angle, early)) {
        return early;
    }
    const int range_node = CDR(angle_node);
    if (range_node != -1) {
        int range = 0;
        if (!sexp_read_delay(range_node, range, early)) {
            return early;
        }
        // The range is inclusive: a distance equal to it passes. Leaving the argument out skips
        // the distance test altogether.
        if (range < object_distance_for_range(observer, target.objp)) {
            return SEXP_FALSE;
        }
    }
    return in_forward_cone(observer, &target.objp->pos, angle) ? SEXP_TRUE : SEXP_FALSE;
}
