// The mission state packets' world: the harness's fixture mission loaded in
// game mode, the game's packet handlers, this machine made the master or a
// client of a game in mission, and packets handed to the dispatcher as if
// they came from the server or from a client. Nothing goes on the wire: a
// client seated in the participant table keeps what the master queues for it.
#pragma once

#include "game_harness.h"
#include "sent_packets.h"

#include "network/multi.h"
#include "network/multi_packet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mission_state_testing {

using kest::testing::GameHarness;

// The server at record 0, a client at record 1, a further client at 2.
constexpr short SERVER_ID = 30;
constexpr short CLIENT_ID = 31;
constexpr short OTHER_ID = 32;

class NetMissionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // This machine as the master (record 0) with two connected clients.
    void make_master();
    // This machine as the client at record 1 of the server at record 0 (a
    // third participant at record 2).
    void make_client();

    // The client at record 1 flies the ship (its pilot's object).
    void seat_in_ship(int record, const char* ship_name);

    // Dispatches the packet as received from the record's address with its
    // id; the bytes the dispatcher took (MULTI_PACKET_DROP_REST when it
    // refused the packet and the rest of its datagram).
    int receive(const multi_packet_builder& packet, int from_record);
    int receive(const std::vector<ubyte>& packet, int from_record);

    // What the master queued for the record (reliable, unreliable).
    static std::vector<ubyte> reliable_to(int record);
    static std::vector<ubyte> unreliable_to(int record);
    static void clear_sent();

    // The debug log since the last read.
    std::string log() { return m_game.read_new_log(); }

    GameHarness m_game;
};

std::vector<ubyte> bytes_of(const multi_packet_builder& packet);

} // namespace mission_state_testing
