/*
 * Repeats on a multiplayer client the effects of operators whose records arrive in
 * Current_sexp_network_packet. The walk takes an operator code from that packet, looks up its
 * routine in one table and calls it without arguments; the routine then reads its items from the
 * same shared packet. The packet's counters are thus the link between the two: after each call the
 * walk reads them to tell a discarded record, a partly read one and a finished one apart. The
 * question whether an operator is replayed is answered from the same table, so it agrees with what
 * the walk does. The packet must be loaded before the walk starts.
 */
#include "sexp/sexp_replay.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_ai_team_operators.h"
#include "sexp/sexp_arrival_escort_operators.h"
#include "sexp/sexp_damage_class_actions.h"
#include "sexp/sexp_environment_operators.h"
#include "sexp/sexp_hud_operators.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_nav_player_operators.h"
#include "sexp/sexp_object_operators.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_ship_actions.h"
#include "sexp/sexp_sound_operators.h"
#include "sexp/sexp_subsystem_system_actions.h"
#include "sexp/sexp_training_checks.h"
#include "sexp/sexp_variables.h"
#include "sexp/sexp_view_actions.h"
#include "sexp/sexp_weapon_banks.h"

#include "network/multi.h"
#include "network/multi_sexp.h"

namespace {

using replay_routine = void (*)();

// One operator and its routine. Several operators may share a routine, each with a row of its own.
struct replay_row {
    int op_code;
    // A plain function pointer, called with nothing, so the operator code is not handed over.
    // Where a shared routine needs to know the case, the row holds a lambda without captures that
    // fixes the arguments: OP_SET_PRIMARY_AMMO calls multi_sexp_set_ammo_replay(false, true), the
    // turret's row calls it with (true, true).
    replay_routine replay;
};

// Each operator whose records a client replays, with the routine that reads
// the record's items and repeats the effect.
const replay_row Replay_table[] = {
    {OP_CHANGE_IFF, multi_sexp_change_iff_replay},
    {OP_SHIP_INVISIBLE, multi_sexp_deal_with_ship_flag},
    {OP_SHIP_VISIBLE, multi_sexp_deal_with_ship_flag},
    {OP_SHIELDS_ON, multi_sexp_deal_with_ship_flag},
    {OP_SHIELDS_OFF, multi_sexp_deal_with_ship_flag},
    {OP_SHIP_STEALTHY, multi_sexp_deal_with_ship_flag},
    {OP_SHIP_UNSTEALTHY, multi_sexp_deal_with_ship_flag},
    {OP_FRIENDLY_STEALTH_INVISIBLE, multi_sexp_deal_with_ship_flag},
    {OP_FRIENDLY_STEALTH_VISIBLE, multi_sexp_deal_with_ship_flag},
    {OP_SHIP_TARGETABLE_AS_BOMB, multi_sexp_deal_with_ship_flag},
    {OP_SHIP_UNTARGETABLE_AS_BOMB, multi_sexp_deal_with_ship_flag},
    {OP_LOCK_PRIMARY_WEAPON, multi_sexp_deal_with_ship_flag},
    {OP_UNLOCK_PRIMARY_WEAPON, multi_sexp_deal_with_ship_flag},
    {OP_LOCK_SECONDARY_WEAPON, multi_sexp_deal_with_ship_flag},
    {OP_UNLOCK_SECONDARY_WEAPON, multi_sexp_deal_with_ship_flag},
    {OP_LOCK_AFTERBURNER, multi_sexp_deal_with_ship_flag},
    {OP_UNLOCK_AFTERBURNER, multi_sexp_deal_with_ship_flag},
    {OP_ALTER_SHIP_FLAG, multi_sexp_alter_ship_flag},
    {OP_RED_ALERT, multi_sexp_red_alert_replay},
    {OP_MODIFY_VARIABLE, multi_sexp_modify_variable_replay},
    {OP_CHANGE_AI_CLASS, multi_sexp_change_ai_class_replay},
    {OP_CHANGE_SHIP_CLASS, multi_sexp_change_ship_class_replay},
    {OP_CHANGE_SOUNDTRACK, multi_sexp_change_soundtrack_replay},
    {OP_SET_OBJECT_POSITION, multi_sexp_set_object_position},
    {OP_PLAY_SOUND_FROM_TABLE, multi_sexp_play_sound_from_table_replay},
    {OP_PLAY_SOUND_FROM_FILE, multi_sexp_play_sound_from_file_replay},
    {OP_CLOSE_SOUND_FROM_FILE, multi_sexp_close_sound_from_file_replay},
    {OP_PAUSE_SOUND_FROM_FILE, multi_sexp_pause_sound_from_file_replay},
    {OP_HUD_DISABLE, multi_sexp_hud_disable_replay},
    {OP_HUD_DISABLE_EXCEPT_MESSAGES, multi_sexp_hud_disable_except_messages_replay},
    {OP_HUD_SET_MAX_TARGETING_RANGE, multi_sexp_hud_set_max_targeting_range_replay},
    {OP_SHIP_CHANGE_ALT_NAME, [] { multi_sexp_ship_change_name_replay(true); }},
    {OP_SHIP_CHANGE_CALLSIGN, [] { multi_sexp_ship_change_name_replay(false); }},
    {OP_SET_CUTSCENE_BARS, [] { multi_sexp_cutscene_bars(true); }},
    {OP_UNSET_CUTSCENE_BARS, [] { multi_sexp_cutscene_bars(false); }},
    {OP_FADE_IN, [] { multi_sexp_fade(true); }},
    {OP_FADE_OUT, [] { multi_sexp_fade(false); }},
    {OP_SET_CAMERA_POSITION, multi_sexp_set_camera_position},
    {OP_SET_CAMERA_FACING, multi_sexp_set_camera_facing},
    {OP_SET_CAMERA_FACING_OBJECT, multi_sexp_set_camera_facing_object},
    {OP_SET_CAMERA_ROTATION, multi_sexp_set_camera_rotation},
    {OP_SET_CAMERA_FOV, multi_sexp_set_camera_fov},
    {OP_SET_CAMERA_TARGET, multi_sexp_set_camera_target},
    {OP_SET_FOV, multi_sexp_set_fov},
    {OP_RESET_FOV, multi_sexp_reset_fov},
    {OP_RESET_CAMERA, multi_sexp_reset_camera},
    // The shudder and time compression are not repeated: their items are
    // passed over.
    {OP_SET_CAMERA_SHUDDER, multi_sexp_ignore_items},
    {OP_SET_TIME_COMPRESSION, multi_sexp_ignore_items},
    {OP_RESET_TIME_COMPRESSION, multi_sexp_ignore_items},
    {OP_SET_JUMPNODE_NAME, multi_sexp_set_jumpnode_name},
    {OP_SET_JUMPNODE_COLOR, multi_sexp_set_jumpnode_color},
    {OP_SET_JUMPNODE_MODEL, multi_sexp_set_jumpnode_model},
    {OP_SHOW_JUMPNODE, [] { multi_sexp_show_hide_jumpnode(true); }},
    {OP_HIDE_JUMPNODE, [] { multi_sexp_show_hide_jumpnode(false); }},
    {OP_SET_OBJECT_SPEED_X, multi_sexp_set_object_speed},
    {OP_SET_OBJECT_SPEED_Y, multi_sexp_set_object_speed},
    {OP_SET_OBJECT_SPEED_Z, multi_sexp_set_object_speed},
    {OP_SET_PRIMARY_AMMO, [] { multi_sexp_set_ammo_replay(false, true); }},
    {OP_SET_SECONDARY_AMMO, [] { multi_sexp_set_ammo_replay(false, false); }},
    {OP_TURRET_SET_PRIMARY_AMMO, [] { multi_sexp_set_ammo_replay(true, true); }},
    {OP_TURRET_SET_SECONDARY_AMMO, [] { multi_sexp_set_ammo_replay(true, false); }},
    {OP_SHIP_SUBSYS_TARGETABLE, [] { multi_sexp_subsystem_flag_replay(1); }},
    {OP_SHIP_SUBSYS_UNTARGETABLE, [] { multi_sexp_subsystem_flag_replay(1); }},
    {OP_SHIP_SUBSYS_NO_REPLACE, [] { multi_sexp_subsystem_flag_replay(6); }},
    {OP_SHIP_SUBSYS_NO_LIVE_DEBRIS, [] { multi_sexp_subsystem_flag_replay(7); }},
    {OP_SHIP_SUBSYS_VANISH, [] { multi_sexp_subsystem_flag_replay(8); }},
    {OP_SHIP_SUBSYS_IGNORE_IF_DEAD, [] { multi_sexp_subsystem_flag_replay(9); }},
    {OP_SET_PRIMARY_WEAPON, multi_sexp_set_weapon_replay},
    {OP_SET_SECONDARY_WEAPON, multi_sexp_set_weapon_replay},
    {OP_CHANGE_SUBSYSTEM_NAME, multi_sexp_change_subsystem_name_replay},
    {OP_SET_PERSONA, multi_sexp_set_persona_replay},
    {OP_SET_AFTERBURNER_ENERGY, [] { multi_sexp_set_energy(OP_SET_AFTERBURNER_ENERGY); }},
    {OP_SET_WEAPON_ENERGY, [] { multi_sexp_set_energy(OP_SET_WEAPON_ENERGY); }},
    {OP_SET_SHIELD_ENERGY, [] { multi_sexp_set_energy(OP_SET_SHIELD_ENERGY); }},
    {OP_SET_AMBIENT_LIGHT, multi_sexp_set_ambient_light_replay},
    {OP_CHANGE_IFF_COLOR, multi_sexp_change_iff_color_replay},
    {OP_CLEAR_WEAPONS, multi_sexp_clear_weapons_replay},
    {OP_CLEAR_DEBRIS, multi_sexp_clear_debris_replay},
    {OP_SHOW_SUBTITLE_TEXT, multi_sexp_show_subtitle_text},
    {OP_SHOW_SUBTITLE_IMAGE, multi_sexp_show_subtitle_image},
    {OP_CLEAR_SUBTITLES, multi_sexp_clear_subtitles},
    {OP_HUD_DISPLAY_GAUGE, multi_sexp_hud_display_gauge_replay},
    {OP_SET_NUM_COUNTERMEASURES, multi_sexp_set_num_countermeasures_replay},
    {OP_DESTROY_INSTANTLY, multi_sexp_destroy_instantly_replay},
    {OP_DESTROY_SUBSYS_INSTANTLY, multi_sexp_destroy_subsys_instantly_replay},
    {OP_CHANGE_TEAM_COLOR, multi_sexp_change_team_color},
    {OP_SET_ETS_VALUES, multi_sexp_set_ets_values_replay},
    {OP_MULTI_EVAL, multi_sexp_multi_eval_replay},
    {OP_TRAINING_MSG, multi_sexp_training_msg_replay},
    {OP_FLASH_HUD_GAUGE, multi_sexp_flash_hud_gauge_replay},
    {OP_IGNORE_KEY, multi_sexp_ignore_key_replay},
    {OP_ADD_REMOVE_ESCORT, multi_sexp_add_remove_escort_replay},
    {OP_SET_RESPAWNS, multi_sexp_set_respawns_replay},
    {OP_ADD_NAV_WAYPOINT, multi_sexp_add_nav_waypoint_replay},
    {OP_ADD_NAV_SHIP, multi_sexp_add_nav_ship_replay},
    {OP_DEL_NAV, multi_sexp_del_nav_replay},
};

// Searches the rows from the top, so their order does not matter as long as a code has one row; of
// two rows with the same code the first would win. A code without a row gives nullptr, which both
// callers take as not replayed.
replay_routine replay_of(int op_code)
{
    for (const replay_row& row : Replay_table) {
        if (row.op_code == op_code) {
            return row.replay;
        }
    }
    return nullptr;
}

} // namespace

// Having a row is what counts, not having an effect: OP_SET_CAMERA_SHUDDER answers true although
// its routine only passes over the items.
bool multi_sexp_replays(int op_code)
{
    return replay_of(op_code) != nullptr;
}

// Each pass of the loop deals with one record or ends the walk. Take a packet of three records:
// the first is read in full and closed by finished_callback, the second has no row and is skipped
// with a warning, the third is read only in part, so its rest is skipped with a warning. Both
// skips go on to the next record, and the walk ends when no bytes are left.
void multi_sexp_eval()
{
    Assertion(MULTIPLAYER_CLIENT, "MULTIPLAYER_CLIENT");
    // Repeats the assertion's condition as an ordinary test, so that a machine that is not a
    // client leaves the packet alone even where the assertion does not stop the program.
    if (!MULTIPLAYER_CLIENT) {
        return;
    }
    // This must stay a reference: the routines advance the global packet, and the counters of a
    // copy would not show what they have read.
    sexp_network_packet& packet = Current_sexp_network_packet;
    while (packet.sexp_bytes_left > 0) {
        const int op_code = packet.get_next_operator();
        if (op_code < 0) {
            // A code read from the packet; the ends of the packet that
            // get_next_operator finds leave nothing to read.
            if (packet.sexp_bytes_left > 0) {
                report_warning(LOCATION, "Received invalid operator number from host in multi_sexp_eval(). Entire "
                                         "packet may be corrupt. Discarding packet");
                // The break below already ends the loop; clearing the count also leaves the shared
                // packet empty, so the rest is not read as records later.
                packet.sexp_bytes_left = 0;
            }
            break;
        }

        const replay_routine replay = replay_of(op_code);
        if (replay == nullptr) {
            // Without a routine nothing here knows which items the record holds, so the packet
            // itself has to find the record's end. If it finds none, the start of the next record
            // is unknown too and the walk cannot go on.
            if (!packet.discard_remaining_callback_data()) {
                report_warning(LOCATION,
                    "Received invalid SEXP packet from host. Function involving operator %d lacks termination. "
                    "Entire packet may be corrupt. Discarding remaining packet",
                    op_code);
                packet.sexp_bytes_left = 0;
                break;
            }
            report_warning(LOCATION,
                "Received invalid SEXP operator number from host. Operator number %d is not supported by this "
                "version.",
                op_code);
            // The record is already skipped, so finished_callback is passed by; it is called only
            // for records that a routine has read to the end.
            continue;
        }

        replay();
        // This test has to come before the one on the remaining arguments: a record the routine
        // has discarded must reach neither the second discard nor finished_callback.
        if (packet.op_num == -1) {
            continue; // the replay discarded its record
        }
        // A replay that read less than the host wrote: the rest is passed
        // over by the record's own size, so that item bytes of 0xFF are not
        // taken for its end.
        if (packet.current_argument_count > 0) {
            report_warning(LOCATION,
                "%s has returned to multi_sexp_eval() without removing all the data the server wrote during its "
                "callback. Trace out and fix this!",
                sexp_operator_name_of(op_code));
            // The effect of the routine stands, whatever it left unread; only the position in the
            // packet is put right here. When that fails, the later records are given up.
            if (!packet.discard_remaining_callback_data()) {
                report_warning(LOCATION, "Attempt to discard remaining data failed! Callback lacks proper termination. "
                                         "Entire packet may be corrupt. Discarding remaining packet");
                packet.sexp_bytes_left = 0;
                break;
            }
            continue;
        }
        // Reached only when the routine neither discarded its record nor left arguments in it. It
        // closes the record before the next operator code is read.
        packet.finished_callback();
    }
}
