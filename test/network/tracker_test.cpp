/*
 * Runs the game tracker, validation and pilot tracker clients on loopback against a fake service,
 * and checks what they send, when they resend or give up, and which answers they accept. A typical
 * test starts a request, reads it at one of the service's two sockets, sends an answer by hand and
 * polls the client until the answer has been taken. The millisecond test clock drives resends and
 * timeouts, while a separate calendar clock drives the regular game update. Datagrams stay queued
 * at the fake sockets until they are read, so tests read away those they don't check before they
 * expect the next one or silence. The conversion between the game's score record and the tracker's
 * statistics is tested at the end.
 */
#include "network/gtrack.h"
#include "network/ptrack.h"
#include "network/valid.h"

#include "network/multi.h"
#include "network/multi_mvtracker.h"
#include "network/vlnet2.h"

#include "fake_tracker.h"

#include "io/timer.h"
#include "menuui/medals.h"
#include "stats/scoring.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace tracker_testing;
using kest::testing::advance_test_clock;

// Time in seconds as the clients see it through test_calendar. That function takes no arguments,
// so the value has to live outside it; SetUp resets it for each test.
std::int64_t Calendar = 1000000;
std::int64_t test_calendar()
{
    return Calendar;
}

// The three clients on loopback, pointed at the two sockets of a fake
// service that answers only what a test sends by hand.
class TrackerClients : public kest::testing::NetLoopbackTest
{
protected:
    void SetUp() override
    {
        NetLoopbackTest::SetUp();
        // The service is set up and configured before the three init calls, so the clients start
        // with its settings in place.
        ASSERT_TRUE(service.valid());
        service.configure();
        // The session value goes out with requests and table answers raise it, so a value left
        // from an earlier test would change what is sent.
        tracker_session_value = -1;
        Calendar = 1000000;
        multi_set_calendar_clock(test_calendar);
        valid_init();
        ptrack_init();
        gtrack_init();
    }
    void TearDown() override
    {
        // The clients close while the transport still exists; the base class takes that down last.
        // The calendar hook goes after them, so they never see the clock change while open.
        gtrack_close();
        ptrack_close();
        valid_close();
        multi_set_calendar_clock(nullptr);
        Multi_options_g = multi_global_options();
        tracker_session_value = -1;
        NetLoopbackTest::TearDown();
    }

    // What a peer got within the wait, "" when nothing came; a test that
    // expects nothing waits a short time of its own.
    static std::string next(FakePeer& peer, int timeout_ms = kest::testing::Wait_limit_ms)
    {
        std::string bytes;
        // A timeout reads as an empty string, so one comparison with "" is enough to check for
        // silence.
        return peer.receive(&bytes, timeout_ms) ? bytes : std::string();
    }
    // Runs the poll until it has taken count datagrams of the kind (each
    // poll takes one).
    bool poll_until_taken(int kind, const std::function<void()>& poll, int count = 1)
    {
        // The poll runs only once a datagram of the kind is waiting, so the number of polls equals
        // the number of datagrams taken. Tests of dropped datagrams depend on this: it proves that
        // the datagram was read and refused, not merely late.
        int taken = 0;
        return pump_until([&] {
            if (vlnet_select(nullptr, nullptr, nullptr, kind) != 1) {
                return false;
            }
            poll();
            return ++taken >= count;
        });
    }
    void send_tracker(const std::string& datagram)
    {
        // The three clients share one transport port. The kind at the front of the datagram
        // decides which of them gets it, so this helper serves both validation and pilot tracker
        // answers.
        ASSERT_TRUE(service.tracker().send_raw(transport_port(), datagram));
    }
    void send_game_tracker(const std::string& datagram)
    {
        ASSERT_TRUE(service.game_tracker().send_raw(transport_port(), datagram));
    }

    FakeTrackerService service;
};

// ---- Game tracker ----

tracker_game_record sample_game()
{
    tracker_game_record game;
    std::snprintf(game.name, sizeof(game.name), "%s", "Friday Night");
    // A negative value checks that the sign survives the 32-bit field in the update.
    game.security = -102;
    game.type = 0;
    game.state = 1;
    game.max_players = 12;
    std::snprintf(game.channel, sizeof(game.channel), "%s", "#lobby");
    return game;
}

TEST_F(TrackerClients, TheGameUpdateGoesAtTheFirstPollAgainEveryTwoSecondsAndFreshAfterTheAcknowledgement)
{
    const tracker_game_record game = sample_game();
    gtrack_start_tracking(&game);
    // Starting to track sends nothing by itself; the first frame sends the update.
    gtrack_do_frame();
    GtrackDatagram update;
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &update));
    EXPECT_EQ(update.kind, VLNET_TYPE_GAME_TRACKER);
    // A header alone is 29 bytes, as the acknowledgement below shows, so the game record takes
    // 120. The name lies at 0, the security value at 32, the player limit at 44 and the channel at
    // 84.
    EXPECT_EQ(update.size, 149u);
    EXPECT_EQ(update.len, 149);
    EXPECT_EQ(update.type, GTRACK_GAME_UPDATE);
    EXPECT_EQ(update.game_type, 5);
    // The value that SetUp gave tracker_session_value.
    EXPECT_EQ(update.session, -1);
    EXPECT_EQ(update.sig, 0u);
    EXPECT_EQ(std::string(update.data.c_str()), "Friday Night");
    EXPECT_EQ(le32_at(update.data, 32), -102);
    EXPECT_EQ(le32_at(update.data, 44), 12);
    EXPECT_EQ(std::string(update.data.c_str() + 84), "#lobby");

    // Unacknowledged: nothing within 2 s, then the same update again.
    gtrack_do_frame();
    EXPECT_EQ(next(service.game_tracker(), 20), "");
    // One millisecond beyond the 2 s interval.
    advance_test_clock(2001);
    gtrack_do_frame();
    EXPECT_TRUE(parse_gtrack(next(service.game_tracker()), &update));
    EXPECT_EQ(update.type, GTRACK_GAME_UPDATE);

    // The signature 9 is arbitrary: the client has to repeat it in its own acknowledgement, which
    // is checked below.
    ASSERT_NO_FATAL_FAILURE(send_game_tracker(gtrack_datagram(GTRACK_SERVER_ACK, 9)));
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_GAME_TRACKER, gtrack_do_frame));
    GtrackDatagram ack;
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &ack));
    EXPECT_EQ(ack.type, GTRACK_CLIENT_ACK);
    EXPECT_EQ(ack.sig, 9u);
    EXPECT_EQ(ack.size, 29u);

    // Acknowledged: no resend; the next update 241 s after the last.
    advance_test_clock(5000);
    Calendar += 240;
    gtrack_do_frame();
    EXPECT_EQ(next(service.game_tracker(), 20), "");
    Calendar += 1;
    gtrack_do_frame();
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &update));
    EXPECT_EQ(update.type, GTRACK_GAME_UPDATE);
}

TEST_F(TrackerClients, AGameOverGoesAgainEveryTwoSecondsUntilAcknowledged)
{
    const tracker_game_record game = sample_game();
    gtrack_start_tracking(&game);
    // The game-over datagram leaves within this call, with no frame in between. Tracking ends at
    // once, while the pending state lasts until the service acknowledges.
    EXPECT_EQ(gtrack_end_tracking(), 0);
    EXPECT_FALSE(gtrack_is_tracking());
    EXPECT_TRUE(gtrack_game_over_pending());
    GtrackDatagram over;
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &over));
    EXPECT_EQ(over.type, GTRACK_GAME_OVER);
    EXPECT_EQ(over.size, 29u);

    // Each round first checks that nothing comes early and then that one copy comes after 2 s.
    // Three rounds show that the resends don't stop by themselves.
    for (int resend = 0; resend < 3; ++resend) {
        gtrack_do_frame();
        EXPECT_EQ(next(service.game_tracker(), 20), "");
        advance_test_clock(2001);
        EXPECT_EQ(gtrack_end_tracking(), 0); // polls while one is pending
        ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &over));
        EXPECT_EQ(over.type, GTRACK_GAME_OVER);
    }
    ASSERT_NO_FATAL_FAILURE(send_game_tracker(gtrack_datagram(GTRACK_SERVER_ACK, 0)));
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_GAME_TRACKER, gtrack_do_frame));
    EXPECT_FALSE(gtrack_game_over_pending());
    // Read away, or it would break the check for silence below.
    next(service.game_tracker()); // the acknowledgement
    advance_test_clock(5000);
    gtrack_do_frame();
    EXPECT_EQ(next(service.game_tracker(), 20), "");
}

// A list of ten entries: the first at the IPv4 address and port, the rest
// empty.
std::string v4_list(const ubyte ipv4[4], ushort port)
{
    // One type byte, ten names of 32 bytes and 3 bytes of padding make 324, so the addresses start
    // on a multiple of four. Ten IPv4 addresses (40 bytes) and ten ports (20 bytes) bring the list
    // to 384.
    std::string data(1, '\1');
    data += field("Friday Night", 32);
    data += std::string(9 * 32 + 3, '\0');
    data += std::string(reinterpret_cast<const char*>(ipv4), 4) + std::string(9 * 4, '\0');
    // Ports go high byte first: 7808 is 0x1E80, sent as 1E 80.
    data += std::string{static_cast<char>(port >> 8), static_cast<char>(port & 0xFF)} + std::string(18, '\0');
    return data;
}

TEST_F(TrackerClients, AnIpv4GameListIsStoredInMappedFormWithItsPort)
{
    const ubyte documentation[4] = {192, 0, 2, 7};
    ASSERT_NO_FATAL_FAILURE(send_game_tracker(gtrack_datagram(GTRACK_GAME_LIST_V4, 31, v4_list(documentation, 7808))));
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_GAME_TRACKER, gtrack_do_frame));
    GtrackDatagram ack;
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &ack));
    EXPECT_EQ(ack.type, GTRACK_CLIENT_ACK);
    EXPECT_EQ(ack.sig, 31u);

    // The call hands over a stored list and frees its slot, so it must be made once and the
    // pointer kept.
    const tracker_game_list* list = gtrack_get_game_list();
    ASSERT_NE(list, nullptr);
    const ubyte mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 192, 0, 2, 7};
    EXPECT_EQ(std::memcmp(list->game_server[0], mapped, 16), 0);
    // The port stays in network byte order in the stored list, so readers have to convert it.
    EXPECT_EQ(ntohs(list->port[0]), 7808);
    EXPECT_STREQ(list->game_name[0], "Friday Night");
    // An empty entry stays all zero and does not get the FF FF prefix, so it can be told from a
    // real IPv4 address.
    const ubyte zero[16] = {};
    EXPECT_EQ(std::memcmp(list->game_server[1], zero, 16), 0);
    // Taken out of its slot.
    EXPECT_EQ(gtrack_get_game_list(), nullptr);
}

TEST_F(TrackerClients, AChannelCountForAnUnknownChannelIsLoggedAndStillAcknowledged)
{
    ASSERT_NO_FATAL_FAILURE(
        send_game_tracker(gtrack_datagram(GTRACK_CHANNEL_COUNT, 44, le32(3) + "#nowhere" + std::string(1, '\0'))));
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_GAME_TRACKER, gtrack_do_frame));
    // The channel name is read from the text behind the 4-byte count, which has to end in a zero
    // byte within the datagram.
    EXPECT_EQ(multi_log_count("CVO : unable to locate channel when trying to update count for #nowhere"), 1);
    GtrackDatagram ack;
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &ack));
    EXPECT_EQ(ack.type, GTRACK_CLIENT_ACK);
    EXPECT_EQ(ack.sig, 44u);
}

// Datagrams the client must drop unacknowledged: each would store a list.
TEST_F(TrackerClients, GameTrackerDatagramsFailingTheirChecksAreDroppedUnacknowledged)
{
    const ubyte address[4] = {127, 0, 0, 1};
    const std::string list = v4_list(address, 7808);
    FakePeer stranger(LoopbackFamily::V4Mapped);
    struct Case {
        const char* what;
        std::string datagram;
        FakePeer* from;
    };
    // A valid list is 384 bytes. Cutting one gives 383, and adding 120 gives 504, the size with
    // ten 16-byte addresses in place of ten 4-byte ones; the type has to agree with the size. The
    // count case leaves out the zero byte that ends its text. The last case is a correct datagram
    // whose sender alone is wrong.
    const std::vector<Case> cases = {
        {"len equal to the payload length", gtrack_datagram(GTRACK_GAME_LIST_V4, 1, list, 0), &service.game_tracker()},
        {"len two beyond it", gtrack_datagram(GTRACK_GAME_LIST_V4, 1, list, 2), &service.game_tracker()},
        {"a list one byte short", gtrack_datagram(GTRACK_GAME_LIST_V4, 1, list.substr(1)), &service.game_tracker()},
        {"a v4 list of the IPv6 list's size", gtrack_datagram(GTRACK_GAME_LIST_V4, 1, list + std::string(120, '\0')),
         &service.game_tracker()},
        {"shorter than the header", std::string(1, '\3') + std::string(20, '\0'), &service.game_tracker()},
        {"a count whose text runs to the end", gtrack_datagram(GTRACK_CHANNEL_COUNT, 1, le32(1) + "#x"),
         &service.game_tracker()},
        {"from another machine", gtrack_datagram(GTRACK_GAME_LIST_V4, 1, list), &stranger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.from->send_raw(transport_port(), c.datagram));
        // Waiting until the datagram is taken gives the silence below its meaning. The stranger
        // needs no wait of its own, since the 20 ms at the service have already passed.
        ASSERT_TRUE(poll_until_taken(VLNET_TYPE_GAME_TRACKER, gtrack_do_frame));
        EXPECT_EQ(gtrack_get_game_list(), nullptr);
        EXPECT_EQ(next(service.game_tracker(), 20), "");
        EXPECT_EQ(next(stranger, 0), "");
    }
}

TEST_F(TrackerClients, ChannelCountAndListRequestsCarryTheirRecords)
{
    filter_game_list_struct filter;
    filter.rank_base = 3;
    std::snprintf(filter.channel, sizeof(filter.channel), "%s", "#lobby");
    gtrack_channel_count_request(&filter);
    GtrackDatagram request;
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &request));
    EXPECT_EQ(request.type, GTRACK_CHANNEL_COUNT_REQUEST);
    EXPECT_EQ(request.size, 69u);
    EXPECT_EQ(request.len, 69);
    // The record is 40 bytes, 33 for the channel and 7 zero bytes, and with the 29-byte header
    // makes 69. The rank is set in the filter but does not appear here.
    EXPECT_EQ(request.data, field("#lobby", 33) + std::string(7, '\0'));

    gtrack_list_request();
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &request));
    EXPECT_EQ(request.type, GTRACK_LIST_REQUEST);
    EXPECT_EQ(request.size, 29u);
    // Without a filter the request is a bare header. With one it has the same 69 bytes as a count
    // request, but the record starts with the rank in 4 bytes, so the channel moves to offset 4.
    gtrack_list_request(&filter);
    ASSERT_TRUE(parse_gtrack(next(service.game_tracker()), &request));
    EXPECT_EQ(request.size, 69u);
    EXPECT_EQ(request.data, le32(3) + field("#lobby", 33) + std::string(3, '\0'));
}

// ---- Validation ----

valid_file_request mission_file(const char* name, uint checksum)
{
    valid_file_request request;
    request.checksum = checksum;
    // A name too long for the field is cut and still ends in a zero byte. The tests use the same
    // request type for tables.
    std::snprintf(request.file_name, sizeof(request.file_name), "%s", name);
    return request;
}

TEST_F(TrackerClients, AMissionRequestGoesAtOnceAndOneWaitsAtATime)
{
    const valid_file_request request = mission_file("coop_01.mv2", 0xDEADBEEF);
    // 0 means that the request was started; the datagram is already on its way, without a poll.
    EXPECT_EQ(valid_mission_request(&request), 0);
    TrackerDatagram sent;
    ASSERT_TRUE(parse_tracker(next(service.tracker()), &sent));
    EXPECT_EQ(sent.kind, VLNET_TYPE_VALIDATION);
    EXPECT_EQ(sent.header.type, VALID_MISSION_REQUEST);
    // The 22 bytes are the 17-byte header, the 4-byte checksum and the zero byte after the name.
    // The name here has 11 characters, so len is 33.
    EXPECT_EQ(sent.header.len, std::strlen("coop_01.mv2") + 22);
    EXPECT_EQ(sent.header.code, 0u);
    EXPECT_EQ(sent.header.xcode, -1);
    EXPECT_EQ(static_cast<uint>(le32_at(sent.data, 0)), 0xDEADBEEFu);
    EXPECT_EQ(sent.data.substr(4), std::string("coop_01.mv2") + '\0');

    // A second request is refused with -3 while one is waiting. A null request is a poll, and 0
    // says that there is no answer yet.
    EXPECT_EQ(valid_mission_request(&request), -3);
    EXPECT_EQ(valid_mission_request(nullptr), 0);

    ASSERT_NO_FATAL_FAILURE(
        send_tracker(tracker_datagram(VLNET_TYPE_VALIDATION, VALID_MISSION_RESULT, VALID_CODE_VALID, 77)));
    int result = 0;
    // The poll that returns a verdict also ends the request, so the loop has to keep the value:
    // asking again would not give it a second time.
    ASSERT_TRUE(pump_until([&] { return (result = valid_mission_request(nullptr)) != 0; }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(valid_state(valid_request_kind::Mission), VALID_STATE_IDLE);
    TrackerDatagram ack;
    ASSERT_TRUE(parse_tracker(next(service.tracker()), &ack));
    EXPECT_EQ(ack.header.type, VALID_ACK);
    EXPECT_EQ(ack.header.code, VALID_ACK_CODE);
    EXPECT_EQ(ack.header.sig, 77u);
    EXPECT_EQ(ack.header.len, PACKED_HEADER_ONLY_SIZE);

    // An invalid verdict, and the service's own acknowledgement is not
    // acknowledged back.
    EXPECT_EQ(valid_mission_request(&request), 0);
    // Takes the second mission request away, so that the next datagram read is an acknowledgement.
    next(service.tracker());
    ASSERT_NO_FATAL_FAILURE(send_tracker(tracker_datagram(VLNET_TYPE_VALIDATION, VALID_ACK, VALID_ACK_CODE, 5)));
    ASSERT_NO_FATAL_FAILURE(send_tracker(tracker_datagram(VLNET_TYPE_VALIDATION, VALID_MISSION_RESULT, 1, 78)));
    ASSERT_TRUE(pump_until([&] { return (result = valid_mission_request(nullptr)) != 0; }));
    EXPECT_EQ(result, -1);
    // The first datagram to come back carries 78, the verdict's signature, and not 5, so the
    // service's acknowledgement got no reply.
    ASSERT_TRUE(parse_tracker(next(service.tracker()), &ack));
    EXPECT_EQ(ack.header.sig, 78u);
    EXPECT_EQ(next(service.tracker(), 20), "");
}

TEST_F(TrackerClients, ATableAnswerRaisesTheSessionValueButNeverLowersIt)
{
    const valid_file_request request = mission_file("ships.tbl", 1);
    struct Case {
        short value;
        short expected;
        const char* text;
    };
    // The order of the cases matters: the first raises the value from -1 to 3, and the second
    // answers 2 and must leave it at 3. The lower answer still succeeds and replaces the text.
    for (const Case c : {Case{3, 3, "first"}, Case{2, 3, "second"}}) {
        ASSERT_EQ(valid_table_request(&request), 0);
        TrackerDatagram sent;
        ASSERT_TRUE(parse_tracker(next(service.tracker()), &sent));
        EXPECT_EQ(sent.header.type, VALID_TABLE_REQUEST);
        ASSERT_NO_FATAL_FAILURE(
            send_tracker(tracker_datagram(VLNET_TYPE_VALIDATION, VALID_TABLE_RESULT, VALID_CODE_VALID, 1,
                                          le16(c.value) + c.text + std::string(1, '\0'))));
        int result = 0;
        ASSERT_TRUE(pump_until([&] { return (result = valid_table_poll()) != 0; }));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(tracker_session_value, c.expected);
        EXPECT_STREQ(valid_table_text(), c.text);
        // Removes the acknowledgement; the next round would otherwise read it as its request.
        next(service.tracker());
    }
    // Requests carry the raised value.
    ASSERT_EQ(valid_table_request(&request), 0);
    TrackerDatagram sent;
    ASSERT_TRUE(parse_tracker(next(service.tracker()), &sent));
    EXPECT_EQ(sent.header.xcode, 3);
}

TEST_F(TrackerClients, AnswersFromAnotherMachineCountForNothing)
{
    FakePeer stranger(LoopbackFamily::V4Mapped);
    const valid_file_request request = mission_file("coop_01.mv2", 1);
    // Table, mission and statistics requests can wait side by side, since each keeps its own
    // state. Cancelling statistics with none requested returns -3.
    ASSERT_EQ(valid_table_request(&request), 0);
    ASSERT_EQ(valid_mission_request(&request), 0);
    ASSERT_EQ(ptrack_get_stats(PTRACK_CANCEL_REQUEST, nullptr, nullptr, false), -3);
    tracker_pilot_stats stats;
    ASSERT_EQ(ptrack_get_stats(&stats, "Pilot", "42", true), 0);

    // These answers would complete all three requests if they came from the service, and the 900
    // would raise the session value.
    ASSERT_TRUE(stranger.send_raw(transport_port(),
                                  tracker_datagram(VLNET_TYPE_VALIDATION, VALID_MISSION_RESULT, VALID_CODE_VALID, 1)));
    ASSERT_TRUE(stranger.send_raw(transport_port(),
                                  tracker_datagram(VLNET_TYPE_VALIDATION, VALID_TABLE_RESULT, VALID_CODE_VALID, 2,
                                                   le16(900) + "x" + std::string(1, '\0'))));
    ASSERT_TRUE(stranger.send_raw(transport_port(), tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_STATS,
                                                                     PTRACK_CODE, 3, stats_wire(42, "Pilot", 0, 0))));
    // Both validation answers must have been taken before the states are read, hence the count of
    // 2.
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_VALIDATION, valid_do_frame, 2));
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_PILOT_TRACKER, ptrack_do_frame));

    EXPECT_EQ(valid_state(valid_request_kind::Mission), VALID_STATE_WAITING);
    EXPECT_EQ(valid_state(valid_request_kind::Table), VALID_STATE_WAITING);
    EXPECT_EQ(tracker_session_value, -1);
    EXPECT_EQ(ptrack_get_stats_state(), PTRACK_STATE_WAITING);
    EXPECT_EQ(next(stranger, 20), "");
}

TEST_F(TrackerClients, AUserRequestIsResentEveryThreeAndAHalfSecondsAndOthersOnlyTimeOut)
{
    char tracker_id[VALID_TRACKER_ID_LEN] = "";
    ASSERT_EQ(valid_user_request("Maverick", "", tracker_id), 0);
    const valid_file_request request = mission_file("coop_01.mv2", 1);
    ASSERT_EQ(valid_mission_request(&request), 0);
    TrackerDatagram user;
    ASSERT_TRUE(parse_tracker(next(service.tracker()), &user));
    EXPECT_EQ(user.header.type, VALID_USER_REQUEST);
    EXPECT_EQ(user.data, field("Maverick", 33) + std::string(17 + 10, '\0'));
    next(service.tracker()); // the mission request

    // The clock moves in steps of 500 ms, so each resend falls due in a step of its own. The
    // socket is emptied after each step, and the type check inside the loop shows that the mission
    // request is never sent again.
    int resends = 0;
    for (int elapsed = 0; elapsed < 29000; elapsed += 500) {
        advance_test_clock(500);
        valid_do_frame();
        std::string bytes;
        while (service.tracker().receive(&bytes, 5)) {
            TrackerDatagram again;
            ASSERT_TRUE(parse_tracker(bytes, &again));
            EXPECT_EQ(again.header.type, VALID_USER_REQUEST);
            ++resends;
        }
    }
    // Eight intervals of 3.5 s make 28 s. A ninth would end at 31.5 s, beyond the timeout at 30 s.
    EXPECT_EQ(resends, 8); // every 3.5 s of the 29 s
    EXPECT_EQ(valid_user_poll(), 0);
    // This second completes the 30 s. Each poll reports -2 for its timeout and puts its request
    // back to idle, as the states show.
    advance_test_clock(1000);
    EXPECT_EQ(valid_user_poll(), -2);
    EXPECT_EQ(valid_mission_request(nullptr), -2);
    EXPECT_EQ(valid_state(valid_request_kind::User), VALID_STATE_IDLE);
    EXPECT_EQ(valid_state(valid_request_kind::Mission), VALID_STATE_IDLE);
}

TEST_F(TrackerClients, AnAcceptedUserGetsTheFirstNineCharactersOfItsTrackerId)
{
    // The client writes the id here when the accepting answer arrives, not when the request is
    // made, so the buffer has to live until the poll has returned a result.
    char tracker_id[VALID_TRACKER_ID_LEN] = "";
    ASSERT_EQ(valid_user_request("Maverick", "", tracker_id), 0);
    next(service.tracker());
    ASSERT_NO_FATAL_FAILURE(
        send_tracker(tracker_datagram(VLNET_TYPE_VALIDATION, VALID_USER_ACCEPTED, 0, 1, "123456789012")));
    int result = 0;
    ASSERT_TRUE(pump_until([&] { return (result = valid_user_poll()) != 0; }));
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(tracker_id, "123456789");

    ASSERT_EQ(valid_user_request("Maverick", "", tracker_id), 0);
    ASSERT_NO_FATAL_FAILURE(send_tracker(tracker_datagram(VLNET_TYPE_VALIDATION, VALID_USER_REFUSED, 0, 2)));
    ASSERT_TRUE(pump_until([&] { return (result = valid_user_poll()) != 0; }));
    // A refusal gives -1, which keeps it apart from the -2 of a timeout.
    EXPECT_EQ(result, -1);
}

TEST_F(TrackerClients, ASquadWarAnswerIsValidOnlyWhenWholeAndFlagged)
{
    squad_war_request request;
    request.squad_plr_team_0[0] = 11;
    request.squad_count_0 = 1;
    request.squad_plr_team_1[0] = 22;
    request.squad_count_1 = 1;
    std::snprintf(request.mission, sizeof(request.mission), "%s", "sw_01.mv2");
    // A whole answer is 256 bytes: 255 of text and one flag byte. The bare text is therefore
    // exactly one byte short.
    const std::string text = field("Both squads registered", 255);
    struct Case {
        const char* what;
        std::string answer;
        int expected;
    };
    const std::vector<Case> cases = {
        {"flagged", text + "\1", 1},
        {"not flagged", text + std::string(1, '\0'), -1},
        {"one byte short", text, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(valid_squad_war_request(&request), 0);
        EXPECT_EQ(valid_squad_war_request(&request), -3);
        TrackerDatagram sent;
        ASSERT_TRUE(parse_tracker(next(service.tracker()), &sent));
        EXPECT_EQ(sent.header.type, VALID_SQUAD_WAR_REQUEST);
        // 17 bytes of header and 104 of data. Each team's player ids start 16 bytes apart, the two
        // counts are single bytes at 32 and 33, and the mission name follows at 34.
        EXPECT_EQ(sent.header.len, 121);
        EXPECT_EQ(le32_at(sent.data, 0), 11);
        EXPECT_EQ(le32_at(sent.data, 16), 22);
        EXPECT_EQ(sent.data.substr(32, 2), std::string("\1\1"));
        EXPECT_EQ(sent.data.substr(34, 34), field("sw_01.mv2", 34));
        ASSERT_NO_FATAL_FAILURE(
            send_tracker(tracker_datagram(VLNET_TYPE_VALIDATION, VALID_SQUAD_WAR_RESPONSE, 0, 3, c.answer)));
        squad_war_response response;
        int result = 0;
        // An answer that is short or not flagged still ends the request, with -1; it is not
        // dropped to leave the request waiting.
        ASSERT_TRUE(pump_until([&] { return (result = valid_squad_war_request(nullptr, &response)) != 0; }));
        EXPECT_EQ(result, c.expected);
        // The text is compared only when the whole answer came, so nothing is expected of the
        // response after a short one.
        if (c.answer.size() == 256) {
            EXPECT_EQ(std::string(response.reason, 255), text);
        }
        next(service.tracker());
    }
}

TEST_F(TrackerClients, RequestsTimeOutAcrossTheWrapOfTheMillisecondClock)
{
    // The 20 s step after the two requests carries the millisecond clock over its largest value.
    // Elapsed time has to be taken as a difference that survives the wrap: a plain comparison with
    // a deadline would fail here.
    advance_test_clock(std::numeric_limits<int>::max() - 10000);
    const valid_file_request request = mission_file("coop_01.mv2", 1);
    ASSERT_EQ(valid_mission_request(&request), 0);
    tracker_pilot_stats stats;
    ASSERT_EQ(ptrack_get_stats(&stats, "Maverick", "42", true), 0);
    advance_test_clock(20000);
    EXPECT_EQ(valid_mission_request(nullptr), 0);
    EXPECT_EQ(ptrack_get_stats(nullptr, nullptr, nullptr, false), 0);
    // 20 s and 10.1 s make 30.1 s, just over the timeout. The two clients report it with different
    // values, -2 and -1.
    advance_test_clock(10100);
    EXPECT_EQ(valid_mission_request(nullptr), -2);
    EXPECT_EQ(ptrack_get_stats(nullptr, nullptr, nullptr, false), -1);
}

// ---- Pilot tracker ----

TEST_F(TrackerClients, ASilentPilotTrackerGetsTheRequestAtTheFirstPollAndEveryThreeAndAHalfSeconds)
{
    tracker_pilot_stats stats;
    ASSERT_EQ(ptrack_get_stats(&stats, "Maverick", "42", true), 0);
    // A busy pilot tracker client answers -2, where the validation client answers -3.
    EXPECT_EQ(ptrack_get_stats(&stats, "Goose", "43", true), -2);
    EXPECT_EQ(next(service.tracker(), 20), "");
    // Unlike a validation request, this one goes out at the first poll and not when it is made.
    EXPECT_EQ(ptrack_get_stats(nullptr, nullptr, nullptr, false), 0);
    TrackerDatagram sent;
    ASSERT_TRUE(parse_tracker(next(service.tracker()), &sent));
    EXPECT_EQ(sent.kind, VLNET_TYPE_PILOT_TRACKER);
    EXPECT_EQ(sent.header.type, PTRACK_GET_STATS_CREATE);
    // 17 bytes of header and 32 of data: 20 for the name, 10 for the id and 2 zero bytes.
    EXPECT_EQ(sent.header.len, 49);
    EXPECT_EQ(sent.header.code, PTRACK_CODE);
    EXPECT_EQ(sent.data, field("Maverick", 20) + field("42", 10) + std::string(2, '\0'));

    // Every read of the test clock moves it on a little: times are read
    // from it.
    const int start = timer_milliseconds();
    // The 0 stands for the request read above, so the loop records just the resends.
    std::vector<int> sent_at = {0};
    int result = 0;
    // The limit of 1000 polls, or 100 s of test time, ends the loop if the client never times out.
    for (int polls = 0; polls < 1000 && result == 0; ++polls) {
        advance_test_clock(100);
        result = ptrack_get_stats(nullptr, nullptr, nullptr, false);
        std::string bytes;
        if (service.tracker().receive(&bytes, 2)) {
            sent_at.push_back(timer_milliseconds() - start);
        }
    }
    EXPECT_EQ(result, -1);
    const int ended = timer_milliseconds() - start;
    // The timeout is noticed at the first poll after 30 s. Steps of 100 ms and the small moves of
    // the clock at each reading account for the margin.
    EXPECT_GE(ended, 30000);
    EXPECT_LT(ended, 30300);
    ASSERT_EQ(sent_at.size(), 9u); // at 0, 3.5, ... 28 s
    for (std::size_t i = 1; i < sent_at.size(); ++i) {
        // A resend waits for a poll, so a gap can be off by one 100 ms step and a little more.
        EXPECT_NEAR(sent_at[i] - sent_at[i - 1], 3500, 110);
    }
    EXPECT_EQ(ptrack_get_stats_state(), PTRACK_STATE_IDLE);
}

TEST_F(TrackerClients, StatisticsOfAnotherTrackerIdAreAcknowledgedAndCompleteNothing)
{
    tracker_pilot_stats stats;
    ASSERT_EQ(ptrack_get_stats(&stats, "Maverick", "42", true), 0);
    // The first frame sends the request, which is then read away so that the next datagram is the
    // acknowledgement.
    ptrack_do_frame();
    next(service.tracker());

    ASSERT_NO_FATAL_FAILURE(send_tracker(
        tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_STATS, PTRACK_CODE, 61, stats_wire(43, "Goose", 1, 2))));
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_PILOT_TRACKER, ptrack_do_frame));
    TrackerDatagram ack;
    // An answer about another pilot is still acknowledged, by its signature, while the request
    // goes on waiting.
    ASSERT_TRUE(parse_tracker(next(service.tracker()), &ack));
    EXPECT_EQ(ack.header.type, VALID_ACK);
    EXPECT_EQ(ack.header.sig, 61u);
    EXPECT_EQ(ptrack_get_stats_state(), PTRACK_STATE_WAITING);

    // Another code counts for nothing either; the right answer completes it.
    ASSERT_NO_FATAL_FAILURE(send_tracker(
        tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_STATS, 12, 62, stats_wire(42, "Maverick", 1, 2))));
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_PILOT_TRACKER, ptrack_do_frame));
    EXPECT_EQ(ptrack_get_stats_state(), PTRACK_STATE_WAITING);
    ASSERT_NO_FATAL_FAILURE(send_tracker(tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_STATS, PTRACK_CODE, 63,
                                                          stats_wire(42, "Maverick", 1, 2, 5000))));
    int result = 0;
    ASSERT_TRUE(pump_until([&] { return (result = ptrack_get_stats(nullptr, nullptr, nullptr, false)) != 0; }));
    EXPECT_EQ(result, 1);
    // The record filled is the one given when the request was started; the polls pass null. It
    // must stay valid until the result has come.
    EXPECT_EQ(stats.tracker_id, 42);
    EXPECT_STREQ(stats.pilot_name, "Maverick");
    EXPECT_EQ(stats.score, 5000);
    EXPECT_EQ(stats.missions_flown, 4u);
    EXPECT_EQ(stats.num_medals, 1);
    EXPECT_EQ(stats.num_ship_kills, 2);
    // The counts stand in one array, medals first. stats_wire numbers them from 1, so with one
    // medal and two kill classes the medal count is 1 and the last kill count is 3.
    EXPECT_EQ(stats.counts[0], 1);
    EXPECT_EQ(stats.counts[2], 3);
}

TEST_F(TrackerClients, StatisticsClaimingMoreCountsThanTheRecordHoldsAreDropped)
{
    tracker_pilot_stats stats;
    ASSERT_EQ(ptrack_get_stats(&stats, "Maverick", "42", true), 0);
    ptrack_do_frame();
    next(service.tracker());
    struct Case {
        const char* what;
        std::string data;
    };
    // Claims 3 medals and 3 kill classes but has lost the last 2-byte count, so it fails on the
    // datagram's length and not on the record's size.
    std::string short_counts = stats_wire(42, "Maverick", 3, 3);
    short_counts.resize(short_counts.size() - 2);
    // The record holds 192 counts. 150 and 43 make 193, one too many, though each number alone
    // would fit.
    const std::vector<Case> cases = {
        {"255 medals and 255 kills", stats_wire(42, "Maverick", 255, 255)},
        {"150 medals and 43 kills", stats_wire(42, "Maverick", 150, 43)},
        {"counts beyond the datagram", short_counts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(
            send_tracker(tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_STATS, PTRACK_CODE, 5, c.data)));
        ASSERT_TRUE(poll_until_taken(VLNET_TYPE_PILOT_TRACKER, ptrack_do_frame));
        EXPECT_EQ(ptrack_get_stats_state(), PTRACK_STATE_WAITING);
        // The test clock does not move here, so no resend can fall due, and a datagram at this
        // point could only be an acknowledgement.
        EXPECT_EQ(next(service.tracker(), 20), "");
    }
    // 150 and 42 fill the record exactly.
    ASSERT_NO_FATAL_FAILURE(send_tracker(
        tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_STATS, PTRACK_CODE, 6, stats_wire(42, "Maverick", 150, 42))));
    int result = 0;
    ASSERT_TRUE(pump_until([&] { return (result = ptrack_get_stats(nullptr, nullptr, nullptr, false)) != 0; }));
    EXPECT_EQ(result, 1);
    // The last of the 192 places is filled; as the counts run from 1, it holds 192.
    EXPECT_EQ(stats.counts[191], 192);
}

TEST_F(TrackerClients, AnUpdateSendsTheMedalsAndOnlyTheKillClassesUpToTheLastKill)
{
    const int medals_before = Num_medals;
    // The conversion takes the number of medals from this global. It is put back right after the
    // conversion, before the first ASSERT that could leave the test early.
    Num_medals = 40;
    scoring_struct score;
    score.medal_counts.assign(40, 0);
    score.medal_counts[39] = 2;
    for (int c = 0; c < 10; ++c) {
        score.kills[c] = c + 1;
    }
    score.score = 777;
    tracker_pilot_stats stats;
    multi_mvtracker_stats_to_tracker(&stats, &score);
    stats.tracker_id = 42;
    Num_medals = medals_before;
    EXPECT_EQ(stats.num_medals, 40);
    // Kill classes are counted up to the last one with a kill: classes 0 to 9 have kills, so 10
    // are sent.
    EXPECT_EQ(stats.num_ship_kills, 10);

    ASSERT_EQ(ptrack_update_stats(&stats), 0);
    EXPECT_EQ(ptrack_update_stats(&stats), -2);
    ptrack_do_frame();
    TrackerDatagram sent;
    ASSERT_TRUE(parse_tracker(next(service.tracker()), &sent));
    EXPECT_EQ(sent.header.type, PTRACK_UPDATE_STATS);
    // 17 bytes of header, 95 of fixed fields and 50 counts of 2 bytes make 212.
    EXPECT_EQ(sent.header.len, 212);
    EXPECT_EQ(sent.data.size(), 212u - 17u);
    EXPECT_EQ(le32_at(sent.data, 0), 42);
    EXPECT_EQ(le32_at(sent.data, 24), 777);
    EXPECT_EQ(static_cast<ubyte>(sent.data[93]), 40);
    EXPECT_EQ(static_cast<ubyte>(sent.data[94]), 10);
    // The counts begin at 95. Medal 39 lies at 173, and the tenth kill class, number 49 in the
    // array, at 193, the last two bytes of the data.
    EXPECT_EQ(le16_at(sent.data, 95 + 2 * 39), 2);
    EXPECT_EQ(le16_at(sent.data, 95 + 2 * 49), 10);

    ASSERT_NO_FATAL_FAILURE(
        send_tracker(tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_UPDATE_ACCEPTED, PTRACK_CODE, 8)));
    int result = 0;
    ASSERT_TRUE(pump_until([&] { return (result = ptrack_update_stats(nullptr)) != 0; }));
    EXPECT_EQ(result, 1);
    // A late copy of the answer finds nothing waiting, and the next update
    // can start.
    ASSERT_NO_FATAL_FAILURE(
        send_tracker(tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_UPDATE_REFUSED, PTRACK_CODE, 9)));
    ASSERT_TRUE(poll_until_taken(VLNET_TYPE_PILOT_TRACKER, ptrack_do_frame));
    EXPECT_EQ(ptrack_update_state(), PTRACK_STATE_IDLE);
    // Polling with no update under way gives -3, which differs from the 0 of one still waiting.
    EXPECT_EQ(ptrack_update_stats(nullptr), -3);
    ASSERT_EQ(ptrack_update_stats(&stats), 0);
    ASSERT_NO_FATAL_FAILURE(
        send_tracker(tracker_datagram(VLNET_TYPE_PILOT_TRACKER, PTRACK_UPDATE_REFUSED, PTRACK_CODE, 10)));
    ASSERT_TRUE(pump_until([&] { return (result = ptrack_update_stats(nullptr)) != 0; }));
    // A refused update reports 3, so callers can't take every positive result for success.
    EXPECT_EQ(result, 3);
    EXPECT_EQ(ptrack_update_stats(PTRACK_CANCEL_REQUEST), -3);
}

TEST_F(TrackerClients, StatisticsComeBackFromTheTrackerAsTheyWent)
{
    const int medals_before = Num_medals;
    Num_medals = 3;
    scoring_struct score;
    score.medal_counts.assign(3, 0);
    score.medal_counts[1] = 4;
    score.kills[0] = 6;
    score.kills[5] = 7;
    score.score = 100;
    score.rank = 2;
    score.assists = 3;
    score.kill_count = 13;
    score.kill_count_ok = 12;
    score.p_shots_fired = 500;
    score.s_shots_hit = 20;
    score.bonehead_kills = 1;
    score.missions_flown = 9;
    score.flight_time = 3600;
    score.last_flown = 1700000000;
    tracker_pilot_stats stats;
    multi_mvtracker_stats_to_tracker(&stats, &score);

    scoring_struct back;
    // The medals start out empty, so a result equal to the sent ones shows that the conversion
    // sizes the list itself.
    back.medal_counts.clear();
    back.kills[100] = 5; // the tracker knows no kill of this class
    // Kill classes that the tracker record doesn't cover are set to 0 and not left alone;
    // otherwise the 5 in class 100 would stay.
    multi_mvtracker_stats_from_tracker(&back, &stats);
    EXPECT_EQ(back.medal_counts, score.medal_counts);
    EXPECT_EQ(back.kills[0], 6);
    EXPECT_EQ(back.kills[5], 7);
    EXPECT_EQ(back.kills[100], 0);
    EXPECT_EQ(back.score, 100);
    EXPECT_EQ(back.rank, 2);
    EXPECT_EQ(back.kill_count_ok, 12);
    EXPECT_EQ(back.p_shots_fired, 500u);
    EXPECT_EQ(back.s_shots_hit, 20u);
    EXPECT_EQ(back.flight_time, 3600u);
    EXPECT_EQ(back.last_flown, 1700000000);

    // A negative last-flown word is kept as 0; the medals grow to the table.
    stats.last_flown = -5;
    // The record now claims one medal while the table has 3, and the list must still get 3
    // entries. Num_medals therefore has to keep its test value until this second conversion is
    // done.
    stats.num_medals = 1;
    back.medal_counts.clear();
    multi_mvtracker_stats_from_tracker(&back, &stats);
    EXPECT_EQ(back.last_flown, 0);
    EXPECT_EQ(back.medal_counts.size(), 3u);
    Num_medals = medals_before;
}

} // namespace
