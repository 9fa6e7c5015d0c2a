/*
 * Carries the steps of a support ship's service from the master to the clients.
 * multi_broadcast_repair_info packs the step and the network signatures of both ships, and
 * process_repair_info unpacks them, finds the ships again and replays the step through the same AI
 * calls. The two functions must keep the same field order: code, repaired ship, support ship.
 */
#include "network/multi_repair.h"

#include "network/multi.h"
#include "network/multi_local.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"
#include "network/vlnet2.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "ai/airearm.h"
#include "mission/missionships.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

namespace {

const char* code_name(int code)
{
    // Indexed by the code itself, so the order has to follow the REPAIR_INFO constants. Entry 0
    // doubles as the answer for codes out of range: 11 gives REPAIR_INFO_COMPLETE, 12 gives
    // "unknown".
    static const char* const names[] = {"unknown", "REPAIR_INFO_BEGIN", "REPAIR_INFO_END", "REPAIR_INFO_UPDATE",
        "REPAIR_INFO_QUEUE", "REPAIR_INFO_ABORT", "REPAIR_INFO_BROKEN", "REPAIR_INFO_WARP_ADD",
        "REPAIR_INFO_WARP_REMOVE", "REPAIR_INFO_ONWAY", "REPAIR_INFO_KILLED", "REPAIR_INFO_COMPLETE"};
    return code >= 0 && code <= REPAIR_INFO_COMPLETE ? names[code] : names[0];
}

// Accepts null and objects that are not ships, so the log lines can name both sides of a step
// before they are validated; none is returned in those cases.
const char* ship_name_of(const object* objp, const char* none)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return none;
    }
    return Ships[objp->instance].ship_name;
}

// The support ship's service goal ends when it is the goal it follows.
void end_repair_goal(object* support_objp)
{
    ai_info* aip = ai_info_of(support_objp);
    if (aip == nullptr || aip->active_goal < 0 || aip->active_goal >= MAX_AI_GOALS) {
        return;
    }
    // A support ship that is following some other goal by now keeps it.
    if (aip->goals[aip->active_goal].goal_code == AI_GOAL_REARM_SHIP) {
        ai_goal_drop_active(aip);
    }
}

// Replays one step on a client. All fields are read before anything is judged, so a short packet
// is dropped without having changed any state.
void process_repair_info(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_ubyte();
    const ushort repaired_sig = reader.get_ushort();
    const ushort support_sig = reader.get_ushort();
    if (reader.failed()) {
        return;
    }
    // Only the master's steps are replayed.
    if (!multi_from_server(hinfo)) {
        log_printf_category("Network", "Repair: a step from a machine that is not the server ignored\n");
        return;
    }
    object* repaired = multi_object_by_signature(repaired_sig);
    object* support = multi_object_by_signature(support_sig);
    // An object of another type counts as absent. The repaired ship is required by every step, the
    // support ship only by some, so the two are judged separately further down.
    if (repaired != nullptr && repaired->type != OBJ_SHIP) {
        repaired = nullptr;
    }
    if (support != nullptr && support->type != OBJ_SHIP) {
        support = nullptr;
    }
    log_printf_category("Network", "Repair: %s received (%s/%s)\n", code_name(code), ship_name_of(repaired, "<None>"),
        ship_name_of(support, "<None>"));
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_LEAVING_MISSION)) {
        return;
    }
    if (repaired == nullptr) {
        log_printf_category("Network", "Repair: no ship has the repaired signature %d; ignored\n", repaired_sig);
        return;
    }
    // The two warp steps concern the call for a support ship and not a service in progress. They
    // need just the repaired ship and are done before the checks on the support ship.
    if (code == REPAIR_INFO_WARP_ADD) {
        support_ship_call_in(repaired);
        return;
    }
    if (code == REPAIR_INFO_WARP_REMOVE) {
        repair_schedule_remove(repaired);
        return;
    }
    // Only steps the repair book-keeping knows are replayed, a support ship
    // never serves itself, and the steps that name the support ship need it.
    const bool known_step = code == REPAIR_INFO_BEGIN || code == REPAIR_INFO_END || code == REPAIR_INFO_QUEUE ||
                            code == REPAIR_INFO_ABORT || code == REPAIR_INFO_BROKEN || code == REPAIR_INFO_ONWAY ||
                            code == REPAIR_INFO_KILLED || code == REPAIR_INFO_COMPLETE;
    // Steps such as REPAIR_INFO_QUEUE or REPAIR_INFO_ABORT may come without a support ship.
    // REPAIR_INFO_UPDATE is not among the known steps and is ignored here.
    const bool needs_support = code == REPAIR_INFO_ONWAY || code == REPAIR_INFO_COMPLETE;
    if (!known_step || support == repaired || (needs_support && support == nullptr) || ai_info_of(repaired) == nullptr) {
        log_printf_category("Network", "Repair: step %s ignored\n", code_name(code));
        return;
    }
    ai_rearm_state_change(repaired, support, code);
    if (support == nullptr) {
        return;
    }
    // The rearm state change above is followed by what the support ship's own AI has to show:
    // docking when the service begins, and no service goal once it ends or is aborted.
    if (code == REPAIR_INFO_BEGIN) {
        ai_info* aip = ai_info_of(support);
        if (aip != nullptr) {
            aip->mode = AIM_DOCK;
        }
    } else if (code == REPAIR_INFO_END || code == REPAIR_INFO_ABORT) {
        end_repair_goal(support);
    }
}

} // namespace

void multi_broadcast_repair_info(int code, object* repaired_objp, object* support_objp)
{
    if (!MULTIPLAYER_MASTER || repaired_objp == nullptr) {
        return;
    }
    Assertion(repaired_objp->type == OBJ_SHIP, "dest_objp->type == OBJ_SHIP");
    Assertion(repaired_objp != support_objp, "dest_objp != source_objp");
    // The asserted conditions are tested again, so a bad pair sends nothing where an assertion
    // does not stop the program.
    if (repaired_objp->type != OBJ_SHIP || repaired_objp == support_objp) {
        return;
    }
    multi_packet_builder packet(PKT_REPAIR_INFO);
    packet.add_ubyte(static_cast<ubyte>(code));
    packet.add_ushort(repaired_objp->net_signature);
    // A signature of 0 stands for a step without a support ship.
    packet.add_ushort(support_objp != nullptr ? support_objp->net_signature : 0);
    net_send_to_all_reliable(packet.data(), packet.size());
    log_printf_category("Network", "Repair: %s sent to all players (%s/%s)\n", code_name(code),
        ship_name_of(repaired_objp, "<none>"), ship_name_of(support_objp, "<none>"));
}

void multi_repair_register_packets()
{
    multi_register_packet_handler(PKT_REPAIR_INFO, process_repair_info, multi_packet_role::Client);
}
