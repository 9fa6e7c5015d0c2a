// The tracker clients on arbitrary datagrams. Every request kind of the
// validation service, the pilot tracker and the game tracker is started
// (user, mission, table and squad war validation; statistics fetch, store and
// squad war result; a tracked game), then the input is a run of chunks, each
// a selector byte, a length byte and that many bytes (the last takes what is
// left). The selector's low two bits choose the queue (pilot tracker, game
// tracker, validation, or the chunk's own first byte as the kind), bit 2 the
// sender (the service's own address or another machine), bit 3 moves the
// clock on by 3.6 s and bit 4 by 31 s before the chunk is queued. After each
// chunk the three polls and every result poll run until the queues are
// empty. The transport stays down: nothing is sent. Assertions are findings.
#include "network/gtrack.h"
#include "network/multi.h"
#include "network/ptrack.h"
#include "network/valid.h"
#include "network/vlnet2.h"

#include "io/timer.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

sockaddr_in6 Tracker_addr = {};
sockaddr_in6 Game_tracker_addr = {};
sockaddr_in6 Stranger_addr = {};

std::uint64_t Clock_ms = 0;
std::uint64_t fuzz_clock()
{
    return ++Clock_ms;
}

char Tracker_id[VALID_TRACKER_ID_LEN] = "";
tracker_pilot_stats Fetched;
tracker_pilot_stats Stored;

void start_requests()
{
    valid_init();
    ptrack_init();
    gtrack_init();
    tracker_session_value = -1;
    std::memset(Tracker_id, 'z', sizeof(Tracker_id));
    valid_user_request("Fuzzer", "", Tracker_id);
    valid_file_request file;
    file.checksum = 0x1234;
    std::snprintf(file.file_name, sizeof(file.file_name), "%s", "fuzz.mv2");
    valid_mission_request(&file);
    valid_table_request(&file);
    squad_war_request sw;
    sw.squad_count_0 = 1;
    sw.squad_plr_team_0[0] = 42;
    valid_squad_war_request(&sw);

    Fetched = tracker_pilot_stats();
    ptrack_get_stats(&Fetched, "Fuzzer", "42", true);
    Stored = tracker_pilot_stats();
    Stored.tracker_id = 42;
    Stored.num_medals = 3;
    Stored.num_ship_kills = 5;
    ptrack_update_stats(&Stored);
    squad_war_result result;
    ptrack_squad_war_report(&result);

    tracker_game_record game;
    std::snprintf(game.name, sizeof(game.name), "%s", "Fuzz Game");
    gtrack_start_tracking(&game);
}

void check_results()
{
    if (Fetched.num_medals + Fetched.num_ship_kills > MAX_MV2OPEN_COUNTS) {
        __builtin_trap();
    }
    if (std::strlen(valid_table_text()) > static_cast<std::size_t>(VALID_TABLE_TEXT_LEN)) {
        __builtin_trap();
    }
}

void poll_everything()
{
    for (int round = 0; round < 3 * VLNET_MAX_QUEUED; ++round) {
        valid_do_frame();
        ptrack_do_frame();
        gtrack_do_frame();
        bool queued = false;
        for (int kind = VLNET_TYPE_PILOT_TRACKER; kind <= VLNET_TYPE_VALIDATION; ++kind) {
            queued = queued || vlnet_select(nullptr, nullptr, nullptr, kind) == 1;
        }
        if (!queued) {
            break;
        }
    }
    squad_war_response response;
    // An accepted user always leaves a terminated id.
    if (valid_user_poll() == 1 && strnlen(Tracker_id, sizeof(Tracker_id)) >= sizeof(Tracker_id)) {
        __builtin_trap();
    }
    valid_mission_request(nullptr);
    valid_table_poll();
    valid_squad_war_request(nullptr, &response);
    ptrack_get_stats(nullptr, nullptr, nullptr, false);
    ptrack_update_stats(nullptr);
    ptrack_squad_war_poll(&response);
    while (const tracker_game_list* list = gtrack_get_game_list()) {
        for (const auto& name : list->game_name) {
            if (strnlen(name, sizeof(name)) >= sizeof(name)) {
                __builtin_trap();
            }
        }
    }
    check_results();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    timer_set_counter_source(fuzz_clock, 1000);
    timer_start();
    std::snprintf(Multi_options_g.tracker_host, sizeof(Multi_options_g.tracker_host), "%s", "127.0.0.1");
    std::snprintf(Multi_options_g.game_tracker_host, sizeof(Multi_options_g.game_tracker_host), "%s", "127.0.0.1");
    vlnet_get_addr("127.0.0.1", Multi_options_g.tracker_port, &Tracker_addr, 0);
    vlnet_get_addr("127.0.0.1", Multi_options_g.game_tracker_port, &Game_tracker_addr, VLNET_RESOLVE_PREFER_V4);
    vlnet_get_addr("127.0.0.2", 7808, &Stranger_addr, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    start_requests();
    std::size_t at = 0;
    ubyte datagram[MAX_TOP_LAYER_PACKET_SIZE];
    while (at + 1 < size) {
        const ubyte selector = data[at++];
        std::size_t length = data[at++];
        if (length == 0 || at + length > size) {
            length = size - at;
        }
        length = std::min<std::size_t>(length, MAX_TOP_LAYER_PACKET_SIZE - 1);
        if (selector & 0x8) {
            Clock_ms += 3600;
        }
        if (selector & 0x10) {
            Clock_ms += 31000;
        }
        static const int kinds[3] = {VLNET_TYPE_PILOT_TRACKER, VLNET_TYPE_GAME_TRACKER, VLNET_TYPE_VALIDATION};
        const int choice = selector & 0x3;
        int datagram_length = 0;
        if (choice < 3) {
            datagram[0] = static_cast<ubyte>(kinds[choice]);
            std::memcpy(datagram + 1, data + at, length);
            datagram_length = static_cast<int>(length) + 1;
        } else {
            std::memcpy(datagram, data + at, length);
            datagram_length = static_cast<int>(length);
        }
        at += length;
        const bool from_service = (selector & 0x4) != 0;
        const int kind = datagram_length > 0 ? datagram[0] : 0;
        const sockaddr_in6& from =
            !from_service ? Stranger_addr : (kind == VLNET_TYPE_GAME_TRACKER ? Game_tracker_addr : Tracker_addr);
        vlnet_sort_datagram(datagram, datagram_length, from);
        poll_everything();
    }
    poll_everything();
    return 0;
}
