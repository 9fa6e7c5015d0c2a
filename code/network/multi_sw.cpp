/*
 * Asks the validation service whether a squad war match may be played and brings the verdict to
 * whoever waits for it. multi_sw_build_request fills one shared request, multi_sw_validate submits
 * it and polls, sleeping between polls on a standalone server and inside a cancellable popup
 * elsewhere. Each squad war poll hands over one shared response, from which the reason text is
 * copied at the end. A game host on a standalone server sends a packet instead; the server
 * validates inside its packet handler and its reply sets the wait state the host polls. The
 * request must be built before validation, which sends whatever it holds.
 */
#include "network/multi_sw.h"

#include "network/multi.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_mission_setup.h"
#include "network/multi_mvtracker.h"
#include "network/multi_packet.h"
#include "network/ptrack.h"
#include "network/valid.h"

#include "localization/localize.h"
#include "osapi/osapi.h"
#include "popup/popup.h"

#include <cstdio>
#include <cstring>

squad_war_request Multi_sw_request;
char Multi_sw_validated_mission[SQUAD_WAR_MISSION_LEN] = "";

namespace
{

// The service's answer to the last request.
squad_war_response Multi_sw_response;

// The game host's wait for its standalone server: -1 waiting, 1 valid, 0
// invalid; 2 nothing asked.
constexpr int SW_HOST_NOT_ASKED = 2;
// multi_sw_host_request sets -1 and the server's answer in multi_sw_process_std sets 1 or 0.
int Multi_sw_host_wait = SW_HOST_NOT_ASKED;
char Multi_sw_host_reason[MULTI_SW_REASON_LEN] = "";

// reason must have room for MULTI_SW_REASON_LEN bytes. A text without a terminator becomes an
// empty reason instead of a cut one.
void copy_answer_text(char* reason)
{
    // The text counts only when it ends within its 255 bytes.
    const std::size_t length = strnlen(Multi_sw_response.reason, sizeof(Multi_sw_response.reason));
    if (length < sizeof(Multi_sw_response.reason)) {
        // The extra byte takes the terminator along: a text of 5 characters copies 6 bytes.
        std::memcpy(reason, Multi_sw_response.reason, length + 1);
    } else {
        reason[0] = '\0';
    }
}

void set_reason(char* reason, const char* text)
{
    std::snprintf(reason, MULTI_SW_REASON_LEN, "%s", text);
}

} // namespace

// Puts the host's wait back to not asked as well, so a verdict from an earlier game is not read as
// one for the new game.
void multi_sw_reset()
{
    Multi_sw_request = squad_war_request();
    Multi_sw_validated_mission[0] = '\0';
    Multi_sw_response = squad_war_response();
    Multi_sw_host_wait = SW_HOST_NOT_ASKED;
    Multi_sw_host_reason[0] = '\0';
}

void multi_sw_build_request(const char* mission)
{
    squad_war_request& r = Multi_sw_request;
    // The counts must restart at 0 here, because the loop below appends at them.
    r = squad_war_request();
    for (const net_player_record& np : Net_players) {
        // A join still waiting for its reliable connection is no participant
        // yet.
        if (!multi_announced(np) || MULTI_STANDALONE(np) || MULTI_PERM_OBSERVER(np)) {
            continue;
        }
        // A side holds four ids; further players of it are left out.
        if (np.p_info.team == 0) {
            if (r.squad_count_0 < SQUAD_WAR_MAX_IDS) {
                r.squad_plr_team_0[r.squad_count_0++] = np.tracker_player_id;
            }
        } else if (r.squad_count_1 < SQUAD_WAR_MAX_IDS) {
            // Any team other than 0 lands on this side.
            r.squad_plr_team_1[r.squad_count_1++] = np.tracker_player_id;
        }
    }
    // A null mission is sent as an empty name, and a name too long for the field is cut.
    std::snprintf(r.mission, sizeof(r.mission), "%s", mission != nullptr ? mission : "");
}

// The null request polls the one already submitted instead of starting another. The answer's text
// lands in Multi_sw_response, where multi_sw_validate picks it up after the popup closes.
int multi_sw_popup_poll()
{
    switch (valid_squad_war_request(nullptr, &Multi_sw_response)) {
    case -2:
        return 1;
    case -3: // nothing waits: nothing will come
        return 1;
    case -1:
        return 2;
    case 1:
        return 3;
    default:
        return 0;
    }
}

int multi_sw_table_popup_poll()
{
    switch (valid_table_poll()) {
    case -2:
        return 1;
    case -3: // nothing waits: nothing will come
        return 1;
    case -1:
        return 2;
    case 1:
        return 3;
    default:
        return 0;
    }
}

int multi_sw_mission_popup_poll()
{
    switch (valid_mission_request(nullptr)) {
    case -2:
        return 1;
    case -3: // nothing waits: nothing will come
        return 1;
    case -1:
        return 2;
    case 1:
        return 3;
    default:
        return 0;
    }
}

// Blocks the caller until the request ends. Both a timeout (-2) and no request at all (-3) reach
// the default case, so the loop cannot spin on a request that was never started.
int multi_sw_wait()
{
    for (;;) {
        switch (valid_squad_war_request(nullptr, &Multi_sw_response)) {
        case 0:
            // The client times the request out after 30 s.
            os_sleep(1);
            // This continues the outer loop, not the switch, and so polls again.
            continue;
        case 1:
            return 0;
        case -1:
            return 1;
        default:
            return -1;
        }
    }
}

// The mission that gets validated is the one in Multi_sw_request; the parameter is not read. A
// null reason is allowed and redirected to a local buffer.
int multi_sw_validate(const char* /*mission*/, char* reason)
{
    char unused[MULTI_SW_REASON_LEN];
    if (reason == nullptr) {
        reason = unused;
    }
    // Leaves an empty text for the error returns that set none, such as a disabled tracker.
    reason[0] = '\0';
    if (!multi_mvtracker_enabled()) {
        return -1;
    }
    // Cleared before submitting, so that a cancelled request cannot show the text of an earlier
    // answer.
    Multi_sw_response = squad_war_response();
    if (valid_squad_war_request(&Multi_sw_request) != 0) {
        set_reason(reason, "Error sending request for Squad War validation");
        return -1;
    }

    // Stays -1 on a standalone server when the wait times out, with the reason left empty; the
    // popup path writes "Timeout" for the same case.
    int result = -1;
    if (Game_mode & GM_STANDALONE_SERVER) {
        const int answer = multi_sw_wait();
        if (answer == 0 || answer == 1) {
            result = answer;
        }
    } else {
        switch (popup_until_condition(multi_sw_popup_poll, XSTR("&Cancel", 645), "%s",
                                      XSTR("Validating squad war", 1075))) {
        case 1:
            set_reason(reason, "Timeout");
            return -1;
        case 2:
            result = 1;
            break;
        case 3:
            result = 0;
            break;
        case 0:
            // The popup was cancelled while the request was still pending, so that request has to
            // be ended here as well.
            valid_set_idle(valid_request_kind::SquadWar);
            result = -2;
            break;
        default:
            set_reason(reason, "Unknown error");
            return -1;
        }
    }
    if (result == 0 || result == 1 || result == -2) {
        copy_answer_text(reason);
    }
    return result;
}

// Every result but 0 goes back as SW_STD_BAD, so the host learns of an error or a timeout in the
// same way as of an invalid match. The validated mission is emptied first and filled only on
// success, which keeps an earlier mission from outliving a failed validation.
void multi_sw_validate_and_answer(const char* mission)
{
    multi_sw_build_request(mission);
    Multi_sw_validated_mission[0] = '\0';
    char reason[MULTI_SW_REASON_LEN] = "";
    if (multi_sw_validate(mission, reason) == 0) {
        std::snprintf(Multi_sw_validated_mission, sizeof(Multi_sw_validated_mission), "%s",
                      mission != nullptr ? mission : "");
        multi_send_sw_std(SW_STD_OK, nullptr);
    } else {
        multi_send_sw_std(SW_STD_BAD, reason);
    }
}

void multi_sw_host_request(const char* mission)
{
    // State and text of an earlier answer are dropped before asking again.
    Multi_sw_host_wait = -1;
    Multi_sw_host_reason[0] = '\0';
    multi_send_sw_std(SW_STD_START, mission);
}

// Not asked (2) reads as 0 too, the same as waiting.
int multi_sw_host_status()
{
    switch (Multi_sw_host_wait) {
    case 1:
        return 10;
    case 0:
        return 1;
    default:
        return 0;
    }
}

const char* multi_sw_host_reason()
{
    return Multi_sw_host_reason;
}

// Any poll result other than 0 and 1 counts as a failure.
int multi_sw_result_status()
{
    switch (ptrack_squad_war_poll(nullptr)) {
    case 0:
        return 0;
    case 1:
        return 10;
    default:
        return 1;
    }
}

void multi_sw_process_std(multi_packet_reader& reader, header_info* hinfo)
{
    // The code decides whether a text follows: the mission with SW_STD_START, the reason with
    // SW_STD_BAD, none with SW_STD_OK.
    const ubyte code = reader.get_ubyte();
    char text[MULTI_SW_REASON_LEN] = "";
    if (code == SW_STD_START || code == SW_STD_BAD) {
        reader.get_string(text, sizeof(text));
    }
    if (reader.failed() || Net_player == nullptr || !(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    const int sender = net_player_index_by_id(hinfo->id);
    // A game host that is itself the master validates directly and expects no answer, so it goes
    // on to the standalone check below and is turned away there.
    if ((Net_player->flags & NETINFO_FLAG_GAME_HOST) && !MULTIPLAYER_MASTER) {
        // The game host hears only its server.
        if (sender < 0 || &Net_players[sender] != Netgame.server) {
            multi_log_printf("Squad war answer from a machine that is not the server ignored");
            return;
        }
        // Other codes leave the wait as it is.
        if (code == SW_STD_OK) {
            Multi_sw_host_wait = 1;
        } else if (code == SW_STD_BAD) {
            std::snprintf(Multi_sw_host_reason, sizeof(Multi_sw_host_reason), "%s", text);
            Multi_sw_host_wait = 0;
        }
        return;
    }
    // A standalone server validates for its game host alone.
    if (!(Game_mode & GM_STANDALONE_SERVER) || code != SW_STD_START || sender < 0 ||
        &Net_players[sender] != Netgame.host) {
        multi_log_printf("Squad war request not from the game host, or not for a standalone server, ignored");
        return;
    }
    // On a standalone server this returns only once the service has answered or the request has
    // timed out.
    multi_sw_validate_and_answer(text);
}

void multi_sw_register_packets()
{
    multi_register_packet_handler(PKT_SW_STD, multi_sw_process_std);
}
