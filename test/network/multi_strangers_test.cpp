// What a game withstands from datagrams of strangers and of its own peers:
// the master, on 127.0.0.1, keeps taking joiners while other addresses flood
// it with connection requests, and a packet written for the other role is
// stepped over so that the ping behind it is still answered.
#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_ingame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_join.h"
#include "network/multi_level.h"
#include "network/multi_local.h"
#include "network/multi_packet.h"
#include "network/multi_pause.h"
#include "network/multi_players.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "drawn_name.h"
#include "net_game.h"
#include "net_packets.h"

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;

class Strangers : public NetGameTest
{
public:
    // The peer's accepted join opens its reliable connection.
    void connects(FakeReliablePeer& peer)
    {
        const int index = find_player_by_address(&peer.address());
        ASSERT_GT(index, 0);
        ASSERT_GT(connect_peer(peer), 0);
        ASSERT_TRUE(pump_until([&] {
            multi_frame();
            return (Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED) != 0;
        }));
    }
};

// Strangers on the addresses 127.0.0.first, 127.0.0.first+1, ... that ask
// for connections from a few ports each, and go on with an I-am-here at once.
// Their sockets take the layer's answers, so that nothing reaches anyone
// else's port.
class RequestFlood {
public:
    RequestFlood(int first, int addresses, int ports_each)
    {
        for (int a = 0; a < addresses; ++a) {
            for (int p = 0; p < ports_each; ++p) {
                m_ports.push_back(
                    std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(first + a)));
            }
        }
    }

    bool valid() const
    {
        for (const auto& port : m_ports) {
            if (!port->valid()) {
                return false;
            }
        }
        return true;
    }

    // The next ports in turn each send a request and an I-am-here.
    void send(ushort to, int ports)
    {
        for (int i = 0; i < ports; ++i) {
            const FakeReliablePeer& port = *m_ports[m_next++ % m_ports.size()];
            port.send_connect_request(to);
            port.send_iamhere(to);
        }
    }

    // The sockets held by anyone but the peer.
    static int sockets_held_besides(const FakeReliablePeer& peer)
    {
        const sockaddr_in6 own = peer.sockaddr();
        int held = 0;
        for (int id = 1; id < VLNET_MAX_RELIABLE_SOCKETS; ++id) {
            const reliable_socket& rsocket = Reliable_sockets[id];
            held += rsocket.status != REL_STATUS_UNUSED && !vlnet_sockaddr_same(&rsocket.peer_addr, &own);
        }
        return held;
    }

private:
    std::vector<std::unique_ptr<FakeReliablePeer>> m_ports;
    std::size_t m_next = 0;
};

// One address holds three sockets at most, the joiner's own address too;
// thirteen take all 39. Still the joiner the master accepted gets its
// connection, from its one request as a joining machine sends it.
TEST_F(Strangers, WhileStrangersFloodConnectionRequestsAnAcceptedJoinerConnects)
{
    const struct {
        const char* what;
        int first;
        int addresses;
    } cases[] = {
        {"the joiner's own address", 1, 1},
        {"another address", 2, 1},
        {"thirteen other addresses", 2, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        make_master(false);
        FakeReliablePeer joiner(LoopbackFamily::V4Mapped);
        RequestFlood flood(c.first, c.addresses, 4);
        ASSERT_TRUE(flood.valid());
        const int most = std::min(3 * c.addresses, VLNET_MAX_RELIABLE_SOCKETS - 1);
        ASSERT_TRUE(pump_until([&] {
            flood.send(transport_port(), 8);
            vlnet_rel_work();
            return RequestFlood::sockets_held_besides(joiner) == most;
        }));

        JoinRequestFields request;
        request.callsign = "Newcomer";
        const std::string answer = join_answer(joiner, request);
        ASSERT_FALSE(answer.empty());
        ASSERT_EQ(static_cast<ubyte>(answer[0]), PKT_ACCEPT);
        const int index = find_player_by_address(&joiner.address());
        ASSERT_GT(index, 0);

        // The handshake, with the flood going on all the while (in bursts the
        // transport's queue holds).
        flood.send(transport_port(), 8);
        ASSERT_TRUE(joiner.send_connect_request(transport_port()));
        bool acknowledged = false;
        ASSERT_TRUE(pump_until([&] {
            flood.send(transport_port(), 8);
            vlnet_rel_work();
            for (const kest::testing::RelDatagram& d : joiner.drain()) {
                acknowledged = acknowledged || (d.type == REL_ACK && d.acked() == REL_CONNECT_SEQ);
            }
            return acknowledged;
        }));
        ASSERT_TRUE(joiner.send_iamhere(transport_port()));
        ASSERT_TRUE(pump_until([&] {
            flood.send(transport_port(), 8);
            multi_frame();
            return (Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED) != 0;
        }));

        // The list of the others comes over the new connection.
        std::map<ushort, std::string> by_seq;
        ASSERT_TRUE(pump_until([&] {
            flood.send(transport_port(), 8);
            multi_frame();
            reliable_data(joiner, &by_seq);
            return !by_seq.empty();
        }));
        EXPECT_EQ(static_cast<ubyte>(by_seq.begin()->second[0]), PKT_PLAYER_LIST);
        EXPECT_LE(RequestFlood::sockets_held_besides(joiner), most);
    }
}

// A join waits for its reliable connection this long before it gives way
// (longer than the reliable handshake's 7 s).
constexpr int Give_way_ms = 8000;

// Test time moves on: the program's clock, the game ticker and the calendar
// together.
void pass_ms(int ms)
{
    static int part_second = 0;
    kest::testing::advance_test_clock(ms);
    stamp_ticker += ms;
    part_second += ms;
    NetGameTest::set_calendar(NetGameTest::calendar() + part_second / 1000);
    part_second %= 1000;
}

// What a join was answered: 0 for an acceptance (its code in *code), else
// the deny reason; -1 for no answer.
int join_result(NetGameTest& test, FakePeer& peer, const std::string& callsign, int* code = nullptr,
    ubyte flags = 0)
{
    JoinRequestFields request;
    request.callsign = callsign;
    request.flags = flags;
    const std::string answer = test.join_answer(peer, request);
    if (answer.empty()) {
        return -1;
    }
    if (code != nullptr) {
        *code = int_at(answer, 1);
    }
    return static_cast<ubyte>(answer[0]) == PKT_DENY ? int_at(answer, 1) : 0;
}

bool in_game(const FakePeer& peer)
{
    return find_player_by_address(&peer.address()) > 0;
}

// Joins that never open their reliable connection, first from the joiners'
// own address, then from several: an address has at most three waiting, and
// a joiner that finds the game full of them takes the place of the one that
// has waited longest, once it has waited longer than a connection takes,
// never of a joiner that connects within that time. The address of a join
// that gave way cools: nothing gives way to its joins. Those refused are
// told the game is full.
TEST_F(Strangers, JoinsThatNeverConnectKeepNoJoinerOut)
{
    make_master(false);
    std::vector<std::unique_ptr<FakeReliablePeer>> strangers;
    int stranger_number = 0;
    // A stranger's join from the host of 127.0.0.0/8.
    const auto stranger_joins = [&](int host) {
        strangers.push_back(std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(host)));
        EXPECT_TRUE(strangers.back()->valid());
        return join_result(*this, *strangers.back(), "hx_" + std::to_string(stranger_number++));
    };

    // Eleven from ports of 127.0.0.1: three are taken.
    std::vector<int> answers;
    for (int i = 0; i < 11; ++i) {
        answers.push_back(stranger_joins(1));
    }
    EXPECT_EQ(answers, std::vector<int>({0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7}));
    FakeReliablePeer ace(LoopbackFamily::V4Mapped);
    EXPECT_EQ(join_result(*this, ace, "Ace"), JOIN_DENY_JR_FULL);
    pass_ms(Give_way_ms + 1);
    EXPECT_EQ(join_result(*this, ace, "Ace"), 0);
    EXPECT_FALSE(in_game(*strangers[0]));
    EXPECT_EQ(multi_log_count("hx_0 gives way to a joiner: its reliable connection has not come"), 1);
    ASSERT_NO_FATAL_FAILURE(connects(ace));

    // Eight more from other addresses fill the game.
    for (int host = 2; host < 10; ++host) {
        EXPECT_EQ(stranger_joins(host), 0);
    }
    EXPECT_EQ(multi_num_players(), MAX_PLAYERS);
    FakeReliablePeer cooling(LoopbackFamily::V4Mapped);
    EXPECT_EQ(join_result(*this, cooling, "Cooling"), JOIN_DENY_JR_FULL);
    FakeReliablePeer bee(LoopbackFamily::V4Mapped, 20);
    EXPECT_EQ(join_result(*this, bee, "Bee"), 0);
    EXPECT_FALSE(in_game(*strangers[1]));
    ASSERT_NO_FATAL_FAILURE(connects(bee));
    // The last old one goes; then the game is full of joins still in time.
    EXPECT_EQ(stranger_joins(10), 0);
    EXPECT_FALSE(in_game(*strangers[2]));
    EXPECT_EQ(stranger_joins(11), JOIN_DENY_JR_FULL);

    // Later the joins of the second wave give way in turn, never the joiners
    // that connected.
    pass_ms(Give_way_ms + 1);
    for (int host = 12; host < 15; ++host) {
        EXPECT_EQ(stranger_joins(host), 0);
    }
    EXPECT_TRUE(in_game(ace));
    EXPECT_TRUE(in_game(bee));
    EXPECT_EQ(multi_num_players(), MAX_PLAYERS);
    EXPECT_EQ(multi_log_count("gives way to a joiner"), 6);
}

// The memory of cooling addresses: an address cools for two minutes after
// its join gave way or never connected, and a start older than that never
// counts again, however long ago (past 2^31 and 2^32 ms of the program's
// clock too); the memory keeps the last 1024 starts, the oldest going first.
// Nothing gives way to a join of a cooling address, so whether the address
// cools shows in a full game of joins that have waited past the give-way
// time.
TEST_F(Strangers, AnAddressCoolsForTheCoolingTimeAndNeverAgain)
{
    const struct {
        const char* what;
        std::int64_t wait_ms;
        int later_starts;
        bool cooling;
    } cases[] = {
        {"just started", 0, 0, true},
        // The joins of the full game wait the give-way time more.
        {"within the cooling time", 119000 - Give_way_ms - 1000, 0, true},
        {"past the cooling time", 120000 - Give_way_ms, 0, false},
        {"2^31 ms on", (std::int64_t{1} << 31) + 5000, 0, false},
        {"2^32 ms on", (std::int64_t{1} << 32) + 5000, 0, false},
        {"1023 later starts", 0, 1023, true},
        {"1024 later starts", 0, 1024, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        make_master(false);
        FakePeer cooled(LoopbackFamily::V4Mapped, 2);
        multi_join_note_unconnected(cooled.address());
        for (int i = 0; i < c.later_starts; ++i) {
            net_address other = cooled.address();
            other.addr[0] = 0x20;
            other.addr[1] = static_cast<ubyte>(i >> 8);
            other.addr[2] = static_cast<ubyte>(i);
            multi_join_note_unconnected(other);
        }
        for (std::int64_t left = c.wait_ms; left > 0;) {
            const int part = static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
            kest::testing::advance_test_clock(part);
            left -= part;
        }
        std::vector<std::unique_ptr<FakePeer>> waiting;
        for (int host = 3; multi_num_players() < MAX_PLAYERS; ++host) {
            for (int port = 0; port < 3 && multi_num_players() < MAX_PLAYERS; ++port) {
                waiting.push_back(std::make_unique<FakePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(host)));
                ASSERT_EQ(join_result(*this, *waiting.back(), "hx_" + std::to_string(waiting.size())), 0);
            }
        }
        pass_ms(Give_way_ms + 1);
        EXPECT_EQ(join_result(*this, cooled, "Cooled"), c.cooling ? JOIN_DENY_JR_FULL : 0);
    }
}

// A join holds its callsign, as drawn, while it waits for its reliable
// connection up to the give-way time: a later join of the name is refused as
// an identical player. Past that time a join that has not connected holds
// no name: a later join of it takes its place.
TEST_F(Strangers, AJoinThatNeverConnectsHoldsNoCallsign)
{
    make_master(false);
    std::vector<std::unique_ptr<FakePeer>> ports;
    for (const char* name : {"Bee", "Cee", "Dee"}) {
        ports.push_back(std::make_unique<FakePeer>(LoopbackFamily::V4Mapped, 3));
        EXPECT_EQ(join_result(*this, *ports.back(), name), 0);
    }
    const char* const alike[] = {"bee", "Cee ", "\001Dee"};
    std::vector<std::unique_ptr<FakePeer>> players;
    for (const char* name : alike) {
        SCOPED_TRACE(name);
        players.push_back(std::make_unique<FakePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(5 + players.size())));
        EXPECT_EQ(join_result(*this, *players.back(), name), JOIN_DENY_JR_DUP);
    }
    pass_ms(Give_way_ms + 1);
    for (std::size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(alike[i]);
        EXPECT_EQ(join_result(*this, *players[i], alike[i]), 0);
        EXPECT_FALSE(in_game(*ports[i]));
    }
    EXPECT_EQ(multi_log_count("gives way to a joiner: its reliable connection has not come"), 3);
}

// What a connected participant hears of a join, as bytes of the reliable
// data it got so far.
std::string heard(FakeReliablePeer& participant, std::map<ushort, std::string>* by_seq)
{
    NetGameTest::reliable_data(participant, by_seq);
    std::string all;
    for (const auto& entry : *by_seq) {
        all += entry.second;
    }
    return all;
}

// A connected stranger copies the callsign of a join accepted before it,
// from another port of its machine, and would connect first: its join is
// refused for as long as the first join may still connect (a connection it
// opens anyway is closed), the first keeps its place and name once it
// connects, and the stranger hears of it only then. Nothing gives way.
TEST_F(Strangers, ALaterJoinCopyingAWaitingJoinersNameTakesNothingFromIt)
{
    make_master(false);
    FakeReliablePeer spy(LoopbackFamily::V4Mapped, 2);
    ASSERT_EQ(join_result(*this, spy, "Spy"), 0);
    ASSERT_NO_FATAL_FAILURE(connects(spy));
    std::map<ushort, std::string> spy_heard;
    heard(spy, &spy_heard);

    FakeReliablePeer ace(LoopbackFamily::V4Mapped);
    ASSERT_EQ(join_result(*this, ace, "Ace"), 0);
    std::vector<std::unique_ptr<FakeReliablePeer>> copies;
    for (const int after_ms : {0, 3000, 4000}) {
        pass_ms(after_ms);
        for (int i = 0; i < 4; ++i) {
            multi_frame();
        }
        EXPECT_EQ(heard(spy, &spy_heard).find("Ace"), std::string::npos);
        for (const char* copy : {"Ace", "ace ", "Ace\x7F"}) {
            SCOPED_TRACE(copy);
            copies.push_back(std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped, 2));
            EXPECT_EQ(join_result(*this, *copies.back(), copy), JOIN_DENY_JR_DUP);
        }
    }
    // A refused copy that opens a connection anyway is nobody's.
    ASSERT_GT(connect_peer(*copies.back()), 0);
    multi_frame();
    EXPECT_FALSE(in_game(*copies.back()));
    EXPECT_TRUE(multi_waits_for_reliable_connection(Net_players[find_player_by_address(&ace.address())]));

    ASSERT_NO_FATAL_FAILURE(connects(ace));
    ASSERT_TRUE(pump_until([&] {
        multi_frame();
        return heard(spy, &spy_heard).find("Ace") != std::string::npos;
    }));
    pass_ms(Give_way_ms);
    copies.push_back(std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped, 2));
    EXPECT_EQ(join_result(*this, *copies.back(), "Ace"), JOIN_DENY_JR_DUP);
    EXPECT_TRUE(in_game(ace));
    EXPECT_STREQ(Net_players[find_player_by_address(&ace.address())].m_player->callsign, "Ace");
    EXPECT_EQ(multi_log_count("gives way"), 0);
}

// A join is anyone's for one datagram: until its reliable connection opens,
// what comes from its address is a stranger's. Its pause request is not
// heard; once connected, the participant's is.
TEST_F(Strangers, AJoinThatHasNotConnectedSpeaksAsAStranger)
{
    make_master(false);
    multi_pause_reset();
    FakeReliablePeer joiner(LoopbackFamily::V4Mapped, 2);
    ASSERT_EQ(join_result(*this, joiner, "Joiner"), 0);
    const std::string pause = std::string(1, static_cast<char>(VLNET_TYPE_UNRELIABLE)) +
                              std::string(1, static_cast<char>(PKT_PAUSE_REQUEST)) + std::string(1, '\x01');
    ASSERT_TRUE(joiner.send_raw(transport_port(), pause));
    kest::testing::wait_until([] {
        read_incoming();
        return Multi_pause_active;
    }, 200);
    EXPECT_FALSE(Multi_pause_active);

    const int index = find_player_by_address(&joiner.address());
    ASSERT_GT(connect_peer(joiner), 0);
    ASSERT_TRUE(pump_until([&] {
        multi_check_reliable_connections();
        return (Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED) != 0;
    }));
    ASSERT_TRUE(joiner.send_raw(transport_port(), pause));
    EXPECT_TRUE(pump_until([&] {
        read_incoming();
        return Multi_pause_active;
    }));
    multi_pause_reset();
}

// One ship of the mission that a joiner can take, for the join check's
// count of free ships in a mission in progress.
class FreePlayerShip {
public:
    static constexpr ushort Signature = 0x0123;

    FreePlayerShip()
    {
        object& obj = Objects[m_objnum];
        obj.type = OBJ_SHIP;
        obj.instance = m_shipnum;
        obj.net_signature = Signature;
        object_flags flags = obj.flags;
        flags.set(Object::Object_Flags::Could_be_player);
        flags.remove(Object::Object_Flags::Player_ship);
        obj.flags = flags;
        std::snprintf(Ships[m_shipnum].ship_name, sizeof(Ships[m_shipnum].ship_name), "%s", "Alpha 2");
        m_node.objnum = m_objnum;
        m_node.next = Ship_object_list.next;
        m_node.prev = &Ship_object_list;
        m_before = Ship_object_list.next;
        Ship_object_list.next = &m_node;
        if (m_before == nullptr) {
            m_node.next = &Ship_object_list;
        }
        // The objects in use hold it, for the look-ups by signature, and a
        // parse object of its name lets a pilot fly it.
        // A slot the object table once freed leaves its free list for this.
        m_was_free = obj.next != nullptr && obj.prev != nullptr;
        if (m_was_free) {
            obj.prev->next = obj.next;
            obj.next->prev = obj.prev;
        }
        m_list_unstarted = obj_used_list.next == nullptr;
        if (m_list_unstarted) {
            obj_used_list.next = &obj_used_list;
            obj_used_list.prev = &obj_used_list;
        }
        obj.next = obj_used_list.next;
        obj.prev = &obj_used_list;
        obj_used_list.next->prev = &obj;
        obj_used_list.next = &obj;
        Parse_object_list.emplace_back();
        std::snprintf(Parse_object_list.back().name, sizeof(Parse_object_list.back().name), "%s", "Alpha 2");
        Parse_object_list.back().net_signature = Signature;
    }
    ~FreePlayerShip()
    {
        Parse_object_list.pop_back();
        object& obj = Objects[m_objnum];
        obj.prev->next = obj.next;
        obj.next->prev = obj.prev;
        obj.next = nullptr;
        obj.prev = nullptr;
        if (m_list_unstarted) {
            obj_used_list.next = nullptr;
            obj_used_list.prev = nullptr;
        }
        if (m_was_free) {
            obj.next = &obj_free_list;
            obj.prev = obj_free_list.prev;
            obj_free_list.prev->next = &obj;
            obj_free_list.prev = &obj;
        }
        Ship_object_list.next = m_before;
        obj.type = OBJ_NONE;
        obj.instance = -1;
        obj.net_signature = 0;
        object_flags flags = obj.flags;
        flags.remove(Object::Object_Flags::Could_be_player);
        flags.remove(Object::Object_Flags::Player_ship);
        obj.flags = flags;
        Ships[m_shipnum].ship_name[0] = '\0';
    }
    FreePlayerShip(const FreePlayerShip&) = delete;
    FreePlayerShip& operator=(const FreePlayerShip&) = delete;

    int objnum() const { return m_objnum; }

private:
    const int m_objnum = MAX_OBJECTS - 1;
    const int m_shipnum = MAX_SHIPS - 1;
    ship_obj_node m_node;
    ship_obj_node* m_before = nullptr;
    bool m_list_unstarted = false;
    bool m_was_free = false;
};

// A mission in progress that takes joiners.
void start_mission_with_ingame_joining()
{
    Netgame.game_state = NG_STATE_IN_MISSION;
    Cmdline_ingame_join = true;
}

// In a mission that takes joiners, the in-game join an accepted join starts
// is its own while it may still connect: the next joiner is refused as
// someone joining, and takes the stranger's place only once the stranger's
// join has waited past the give-way time. The joiner's own join, once
// connected, refuses others until it ends.
TEST_F(Strangers, AJoinThatNeverConnectsHoldsTheInGameJoinOnlyUntilItsGiveWayTime)
{
    make_master(false);
    FreePlayerShip ship;
    start_mission_with_ingame_joining();
    FakeReliablePeer stranger(LoopbackFamily::V4Mapped, 2);
    FakeReliablePeer joiner(LoopbackFamily::V4Mapped);
    int code = 0;
    EXPECT_EQ(join_result(*this, stranger, "hx_0", &code), 0);
    EXPECT_EQ(code, ACCEPT_INGAME);
    EXPECT_TRUE(Netgame.flags & NG_FLAG_INGAME_JOINING);
    EXPECT_EQ(join_result(*this, joiner, "Joiner"), JOIN_DENY_JR_INGAME_JOIN);
    pass_ms(Give_way_ms + 1);
    EXPECT_EQ(join_result(*this, joiner, "Joiner", &code), 0);
    EXPECT_EQ(code, ACCEPT_INGAME);
    EXPECT_FALSE(in_game(stranger));
    EXPECT_TRUE(Netgame.flags & NG_FLAG_INGAME_JOINING);

    ASSERT_NO_FATAL_FAILURE(connects(joiner));
    FakeReliablePeer third(LoopbackFamily::V4Mapped, 3);
    EXPECT_EQ(join_result(*this, third, "Third"), JOIN_DENY_JR_INGAME_JOIN);
    pass_ms(16000);
    multi_check_reliable_connections();
    EXPECT_TRUE(in_game(joiner));
    EXPECT_TRUE(Netgame.flags & NG_FLAG_INGAME_JOINING);
    EXPECT_EQ(join_result(*this, third, "Third"), JOIN_DENY_JR_INGAME_JOIN);
}

// How long a join that expects no answer waits for one.
constexpr int No_answer_ms = 200;

// A restricted mission in progress that takes joiners.
void start_restricted_mission()
{
    start_mission_with_ingame_joining();
    Netgame.mode = NG_MODE_RESTRICTED;
}

// In a restricted mission the host has accepted a joiner, which is opening
// its connection: a stranger's request then is refused as someone joining
// and puts no question beside it. A question that was out when an in-game
// join began ends, the host saying no or its answer time running out: the
// join's steps still run, and the next request is refused while the join is
// under way.
TEST_F(Strangers, AStrangersRestrictedRequestNeverStopsAnAcceptedInGameJoin)
{
    {
        make_master(false);
        FreePlayerShip ship;
        start_restricted_mission();
        FakeReliablePeer joiner(LoopbackFamily::V4Mapped);
        JoinRequestFields request;
        request.callsign = "Joiner";
        EXPECT_TRUE(join_answer(joiner, request, No_answer_ms).empty());
        ASSERT_TRUE(multi_join_restricted_pending());
        multi_join_answer_restricted(true, -1);
        std::string accept;
        ASSERT_TRUE(joiner.receive(&accept));
        EXPECT_EQ(int_at(accept, 2), ACCEPT_INGAME);
        FakeReliablePeer stranger(LoopbackFamily::V4Mapped, 2);
        EXPECT_EQ(join_result(*this, stranger, "Spy"), JOIN_DENY_JR_INGAME_JOIN);
        EXPECT_FALSE(multi_join_restricted_pending());
        ASSERT_NO_FATAL_FAILURE(connects(joiner));
        EXPECT_EQ(join_result(*this, stranger, "Spy"), JOIN_DENY_JR_INGAME_JOIN);
        EXPECT_FALSE(multi_join_restricted_pending());
    }

    enum class End { Refused, Expired };
    for (const End end : {End::Refused, End::Expired}) {
        SCOPED_TRACE(end == End::Refused ? "the host says no" : "the answer time runs out");
        TearDown();
        SetUp();
        make_master(false);
        FreePlayerShip again;
        start_restricted_mission();
        FakeReliablePeer spy(LoopbackFamily::V4Mapped, 2);
        JoinRequestFields request;
        request.callsign = "Spy";
        EXPECT_TRUE(join_answer(spy, request, No_answer_ms).empty());
        ASSERT_TRUE(multi_join_restricted_pending());
        FakeReliablePeer admitted(LoopbackFamily::V4Mapped);
        join_request jr;
        std::strcpy(jr.callsign, "Joiner");
        multi_accept_join_request(&jr, &admitted.address(), -1);
        ASSERT_NO_FATAL_FAILURE(connects(admitted));
        if (end == End::Refused) {
            multi_join_answer_restricted(false, -1);
        } else {
            pass_ms(6000);
            multi_frame();
        }
        EXPECT_FALSE(multi_join_restricted_pending());
        EXPECT_TRUE(Netgame.flags & NG_FLAG_INGAME_JOINING);
        const net_player_record& np = Net_players[find_player_by_address(&admitted.address())];
        multi_ingame_server_frame();
        EXPECT_TRUE(np.join_progress & INGAME_JOIN_SETTINGS_SENT);
        FakeReliablePeer third(LoopbackFamily::V4Mapped, 3);
        EXPECT_EQ(join_result(*this, third, "Third"), JOIN_DENY_JR_INGAME_JOIN);
        EXPECT_FALSE(multi_join_restricted_pending());
    }
}

// The standalone window's part: the removal of the last connection ends
// the game.
bool remove_like_the_window(const net_player_record* /*player*/)
{
    for (const net_player_record& np : Net_players) {
        if (&np != Net_player && MULTI_CONNECTED(np)) {
            return false;
        }
    }
    multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
    return true;
}

// Games of every kind, a standalone server's start among them.
class AnyGameStrangers : public Strangers {
protected:
    void SetUp() override
    {
        Strangers::SetUp();
        m_tables_read = Ship_tables_read;
        Ship_tables_read = true; // the fixture's one class stays
    }
    void TearDown() override
    {
        Ship_tables_read = m_tables_read;
        unicode_text_mode = false;
        Strangers::TearDown();
    }

public:
    static void start_standalone()
    {
        standalone_gui_hooks hooks;
        hooks.remove_player = remove_like_the_window;
        standalone_set_gui_hooks(hooks);
        standalone_server_init();
    }

private:
    bool m_tables_read = false;
};

class StandaloneStrangers : public AnyGameStrangers {
protected:
    void SetUp() override
    {
        AnyGameStrangers::SetUp();
        start_standalone();
    }
};

// A standalone server whose first joiner never connects: the next joiner
// becomes the game host once that join has waited past the give-way time,
// and the server takes it as game host again when the stranger's wait ends
// by itself, and after the window's Reset All.
TEST_F(StandaloneStrangers, AServerWhoseGameHostNeverConnectsFormsAgain)
{
    FakeReliablePeer stranger(LoopbackFamily::V4Mapped, 2);
    FakeReliablePeer joiner(LoopbackFamily::V4Mapped);
    int code = 0;
    EXPECT_EQ(join_result(*this, stranger, "hx_0", &code), 0);
    EXPECT_EQ(code, ACCEPT_HOST);
    EXPECT_EQ(Netgame.game_state, NG_STATE_HOST_SETUP);
    pass_ms(1000);
    EXPECT_EQ(join_result(*this, joiner, "Joiner"), JOIN_DENY_JR_STATE);
    pass_ms(Give_way_ms);
    EXPECT_EQ(join_result(*this, joiner, "Joiner", &code), 0);
    EXPECT_EQ(code, ACCEPT_HOST);
    EXPECT_FALSE(in_game(stranger));
    for (int i = 0; i < 3; ++i) {
        multi_frame();
    }
    EXPECT_TRUE(in_game(joiner));
    ASSERT_NE(Netgame.host, nullptr);
    EXPECT_TRUE(vlnet_same(&Netgame.host->p_info.addr, &joiner.address()));
    EXPECT_EQ(Netgame.game_state, NG_STATE_HOST_SETUP);
    EXPECT_STREQ(Net_player->m_player->callsign, "server");
    EXPECT_STREQ(Netgame.host->m_player->callsign, "Joiner");

    // Again, the joiner only trying after the stranger's wait has ended.
    TearDown();
    SetUp();
    FakeReliablePeer stranger2(LoopbackFamily::V4Mapped, 2);
    FakeReliablePeer joiner2(LoopbackFamily::V4Mapped);
    EXPECT_EQ(join_result(*this, stranger2, "hx_0"), 0);
    pass_ms(16000);
    for (int i = 0; i < 3; ++i) {
        multi_frame();
    }
    EXPECT_FALSE(in_game(stranger2));
    EXPECT_EQ(Netgame.game_state, NG_STATE_FORMING);
    EXPECT_EQ(join_result(*this, joiner2, "Joiner", &code), 0);
    EXPECT_EQ(code, ACCEPT_HOST);

    // The window's Reset All lets the joiner go and forms the server again.
    multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
    for (int i = 0; i < 3; ++i) {
        multi_frame();
    }
    EXPECT_FALSE(in_game(joiner2));
    EXPECT_EQ(Netgame.game_state, NG_STATE_FORMING);
    FakeReliablePeer next(LoopbackFamily::V4Mapped, 3);
    EXPECT_EQ(join_result(*this, next, "Next", &code), 0);
    EXPECT_EQ(code, ACCEPT_HOST);
}

// A standalone server's mission whose game host leaves: the role passes to
// a participant that is connected, never to a join still waiting for its
// reliable connection, whichever record comes first.
TEST_F(Strangers, TheGameHostsRoleNeverPassesToAJoinThatHasNotConnected)
{
    make_master(true);
    FreePlayerShip ship;
    start_mission_with_ingame_joining();
    FakePeer host_peer(LoopbackFamily::V4Mapped, 3);
    FakePeer player_peer(LoopbackFamily::V4Mapped, 4);
    net_player_record& host = add_participant(1, host_peer.address(), "Host", 101);
    host.flags |= NETINFO_FLAG_GAME_HOST;
    Netgame.host = &host;
    add_participant(3, player_peer.address(), "Player", 103);
    FakeReliablePeer stranger(LoopbackFamily::V4Mapped, 2);
    ASSERT_EQ(join_result(*this, stranger, "hx_0"), 0);
    ASSERT_EQ(find_player_by_address(&stranger.address()), 2);

    multi_remove_player(1, -1);
    ASSERT_NE(Netgame.host, nullptr);
    EXPECT_EQ(Netgame.host, &Net_players[3]);
    EXPECT_FALSE(Net_players[2].flags & NETINFO_FLAG_GAME_HOST);
}

// A team game on a standalone server: a join still waiting for its reliable
// connection becomes captain of no team, not of the empty team it is put on,
// nor of the team whose captain leaves while it comes first in the table. It
// is captain of the team that has none once its connection opens.
TEST_F(Strangers, ATeamCaptainsRoleNeverGoesToAJoinThatHasNotConnected)
{
    make_master(true);
    Netgame.type_flags |= NG_TYPE_TEAM;
    FakePeer captain_peer(LoopbackFamily::V4Mapped, 3);
    FakePeer mate_peer(LoopbackFamily::V4Mapped, 4);
    net_player_record& captain = add_participant(1, captain_peer.address(), "Captain", 101);
    captain.flags |= NETINFO_FLAG_TEAM_CAPTAIN;
    net_player_record& mate = add_participant(3, mate_peer.address(), "Mate", 103);
    FakeReliablePeer stranger(LoopbackFamily::V4Mapped, 2);
    ASSERT_EQ(join_result(*this, stranger, "hx_0"), 0);
    ASSERT_EQ(find_player_by_address(&stranger.address()), 2);
    net_player_record& joined = Net_players[2];
    EXPECT_EQ(joined.p_info.team, 1);
    EXPECT_FALSE(joined.flags & NETINFO_FLAG_TEAM_CAPTAIN);

    joined.p_info.team = 0;
    multi_remove_player(1, -1);
    EXPECT_FALSE(joined.flags & NETINFO_FLAG_TEAM_CAPTAIN);
    EXPECT_TRUE(mate.flags & NETINFO_FLAG_TEAM_CAPTAIN);

    joined.p_info.team = 1;
    ASSERT_GT(connect_peer(stranger), 0);
    ASSERT_TRUE(pump_until([&] {
        multi_check_reliable_connections();
        return (joined.flags & NETINFO_FLAG_RELIABLE_CONNECTED) != 0;
    }));
    EXPECT_TRUE(joined.flags & NETINFO_FLAG_TEAM_CAPTAIN);
}

// A joiner that joins again from another port of its machine: its own
// earlier join holds the name as anyone's does until the give-way time, and
// then gives way, which cools the address. A join of a cooling address is
// still taken where there is room, and keeps what it was given against a
// full game's later joins until it connects.
TEST_F(Strangers, AJoinersOwnEarlierJoinHoldsItsNameAsAnyJoinDoes)
{
    make_master(false);
    FakePeer stale(LoopbackFamily::V4Mapped);
    FakeReliablePeer ace(LoopbackFamily::V4Mapped);
    ASSERT_EQ(join_result(*this, stale, "Ace"), 0);
    EXPECT_EQ(join_result(*this, ace, "Ace"), JOIN_DENY_JR_DUP);
    pass_ms(Give_way_ms + 1);
    ASSERT_EQ(join_result(*this, ace, "Ace"), 0);
    EXPECT_FALSE(in_game(stale));

    FakePeer bee(LoopbackFamily::V4Mapped);
    ASSERT_EQ(join_result(*this, bee, "Bee"), 0);
    std::vector<std::unique_ptr<FakePeer>> strangers;
    int answer = 0;
    for (int host = 2; answer == 0 && multi_num_players() < MAX_PLAYERS; ++host) {
        for (int port = 0; port < 3 && answer == 0 && multi_num_players() < MAX_PLAYERS; ++port) {
            strangers.push_back(std::make_unique<FakePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(host)));
            answer = join_result(*this, *strangers.back(), "hx_" + std::to_string(strangers.size()));
        }
    }
    ASSERT_EQ(answer, 0);
    ASSERT_EQ(multi_num_players(), MAX_PLAYERS);
    pass_ms(Give_way_ms / 2);
    FakePeer late(LoopbackFamily::V4Mapped, 20);
    EXPECT_EQ(join_result(*this, late, "Late"), JOIN_DENY_JR_FULL);
    EXPECT_TRUE(in_game(bee));
    ASSERT_NO_FATAL_FAILURE(connects(ace));
    EXPECT_EQ(multi_log_count("gives way"), 1);
}

// ---- Strangers at any moment ----

// The game kinds of the schedules. The last four start in a state that
// refuses every joiner (the briefing, a pause, the debriefing or the
// mission's synchronisation), which tells the one who decides of each try,
// and then form again or go on to a mission that takes joiners.
enum class GameKind {
    Forming,
    MissionWithJoining,
    EmptyStandalone,
    RestrictedMission,
    StateThenForming,
    StateThenMission,
    StandaloneStateThenForming,
    StandaloneStateThenMission,
};
constexpr int Game_kinds = 8;

bool starts_refusing(GameKind kind)
{
    return kind >= GameKind::StateThenForming;
}

bool on_standalone(GameKind kind)
{
    return kind == GameKind::EmptyStandalone || kind == GameKind::StandaloneStateThenForming ||
           kind == GameKind::StandaloneStateThenMission;
}

bool goes_to_mission(GameKind kind)
{
    return kind == GameKind::MissionWithJoining || kind == GameKind::RestrictedMission ||
           kind == GameKind::StateThenMission || kind == GameKind::StandaloneStateThenMission;
}

std::string lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return text;
}

// A stranger with a few addresses of its own (127.0.0.2 and up), a few
// ports on each, that sends joins under any callsign, connection requests
// and other datagrams, a few of each kind per step (the transport's queue
// holds 75 of a kind per read), and never the I-am-here. What its ports are
// sent is kept, lower-cased, to be searched.
class StrangerSchedule {
public:
    StrangerSchedule(unsigned seed, int addresses) : m_random(seed)
    {
        // How eagerly this stranger sends: one chance in join_odds per port
        // and step for a join, in request_odds for a connection request.
        m_join_odds = pick(1, 8);
        m_request_odds = pick(1, 8);
        for (int a = 0; a < addresses; ++a) {
            const int ports = pick(1, 4);
            for (int p = 0; p < ports; ++p) {
                m_ports.push_back(
                    std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped, static_cast<ubyte>(2 + a)));
            }
        }
    }

    bool valid() const
    {
        return std::all_of(m_ports.begin(), m_ports.end(), [](const auto& port) { return port->valid(); });
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // One step: each port may send one datagram of each kind. Its joins go
    // under the joiner's, the host's or the server's callsign, as they stand
    // or spelled otherwise.
    void send(ushort to)
    {
        static const char* const names[] = {"Joiner", "joiner ", "Joiner\x01", "Host", "server", "hx"};
        for (const auto& port : m_ports) {
            if (pick(1, m_join_odds) == 1) {
                JoinRequestFields request;
                request.callsign = names[pick(0, 5)];
                if (pick(0, 1) == 0) {
                    request.callsign = drawn_name::respelled(request.callsign, m_random);
                }
                request.flags = pick(0, 7) == 0 ? JOIN_FLAG_AS_OBSERVER : 0;
                port->send_raw(to, kest::testing::join_datagram(request));
            }
            if (pick(1, m_request_odds) == 1) {
                port->send_connect_request(to);
            }
            switch (pick(0, 5)) {
            case 0:
                port->send_raw(to, std::string(1, static_cast<char>(VLNET_TYPE_UNRELIABLE)) +
                                       std::string(1, static_cast<char>(PKT_PING)));
                break;
            case 1: {
                std::string junk(1, static_cast<char>(VLNET_TYPE_UNRELIABLE));
                for (int i = pick(0, 40); i > 0; --i) {
                    junk += static_cast<char>(pick(0, 255));
                }
                port->send_raw(to, junk);
                break;
            }
            case 2:
                port->send_ack(to, static_cast<ushort>(pick(0, REL_IAMHERE_SEQ - 1)));
                break;
            case 3:
                port->send_rel(to, REL_HEARTBEAT, 0, 0.0f);
                break;
            default:
                break;
            }
        }
    }

    // Takes what the ports got.
    void drain()
    {
        for (const auto& port : m_ports) {
            std::string datagram;
            while (port->receive(&datagram, 0)) {
                m_heard += lower(datagram);
                m_heard += '\0';
            }
        }
    }

    // Whether any port was sent the name (lower case).
    bool heard(const std::string& name) const { return m_heard.find(name) != std::string::npos; }

private:
    std::mt19937 m_random;
    int m_join_odds = 1;
    int m_request_odds = 1;
    std::vector<std::unique_ptr<FakeReliablePeer>> m_ports;
    std::string m_heard;
};

// Every callsign a participant can read in what it was sent: the callsign
// of a new-player notice (its type, an index below 12, an address, an id,
// flags, then the callsign), and the name at the head of a line about
// someone ("<Ace has joined>", "Ace has tried to join!", "Ace has left the
// game", "<Ace was kicked>", "Player Ace has tried to join, ...").
void read_callsigns(const std::string& data, std::vector<std::string>* names)
{
    for (std::size_t at = 0; at + 27 < data.size(); ++at) {
        if (static_cast<ubyte>(data[at]) != PKT_NOTIFY_NEW_PLAYER || static_cast<ubyte>(data[at + 1]) >= 12) {
            continue;
        }
        const std::size_t length = static_cast<ubyte>(data[at + 26]);
        if (length > 0 && length < CALLSIGN_LEN && at + 27 + length <= data.size()) {
            names->push_back(data.substr(at + 27, length));
        }
    }
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t begin = at;
        while (at < data.size() && data[at] >= 0x20 && data[at] < 0x7F) {
            ++at;
        }
        std::string line = data.substr(begin, at - begin);
        ++at;
        for (const char* lead : {"<", "Player "}) {
            if (line.compare(0, std::strlen(lead), lead) == 0) {
                line.erase(0, std::strlen(lead));
            }
        }
        for (const char* verb : {" has ", " was "}) {
            const std::size_t end = line.find(verb);
            if (end != std::string::npos && end > 0 && end < CALLSIGN_LEN) {
                names->push_back(line.substr(0, end));
            }
        }
    }
}

// A machine that joins as a joining machine does and, once accepted, opens
// its reliable connection, acknowledges what the master sends, keeps the
// connection alive and sends its own packets over it. What it is sent is
// kept for the callsigns it can read.
class PlayingPeer
{
public:
    explicit PlayingPeer(ubyte host) : m_peer(LoopbackFamily::V4Mapped, host) {}

    FakeReliablePeer& peer() { return m_peer; }
    const net_address& address() const { return m_peer.address(); }

    void send_join(ushort to, const std::string& callsign)
    {
        JoinRequestFields request;
        request.callsign = callsign;
        m_peer.send_raw(to, kest::testing::join_datagram(request));
    }

    // Takes what came: the answer to its join, the master's reliable data
    // (acknowledged) and its other datagrams.
    void take(ushort to)
    {
        std::string datagram;
        while (m_peer.receive(&datagram, 0)) {
            kest::testing::RelDatagram rel;
            if (datagram.size() > 1 && static_cast<ubyte>(datagram[0]) == VLNET_TYPE_UNRELIABLE) {
                const auto type = static_cast<ubyte>(datagram[1]);
                if (type == PKT_ACCEPT && datagram.size() >= 14) {
                    const std::size_t end = datagram.size();
                    m_id = static_cast<short>(static_cast<ubyte>(datagram[end - 6]) |
                                              (static_cast<ubyte>(datagram[end - 5]) << 8));
                } else if (type == PKT_DENY && datagram.size() >= 6) {
                    m_denied = int_at(datagram, 2);
                }
                keep(datagram.substr(1));
            } else if (kest::testing::parse_rel_datagram(datagram, &rel) && rel.type == REL_DATA) {
                m_peer.send_ack(to, rel.seq);
                if (m_seen.insert(rel.seq).second) {
                    keep(rel.data);
                }
            }
        }
    }

    short id() const { return m_id; }
    int peek_denial() const { return m_denied; }
    // The last refusal's reason, -1 for none; read once.
    int take_denial()
    {
        const int reason = m_denied;
        m_denied = -1;
        return reason;
    }
    // What it was sent since the last call, each packet or datagram ended
    // by a zero byte.
    std::string take_heard()
    {
        std::string heard;
        heard.swap(m_new);
        return heard;
    }

    void send_game(ushort to, const std::string& packet) { m_peer.send_data(to, m_next_seq++, packet); }
    void keep_alive(ushort to) { m_peer.send_rel(to, REL_HEARTBEAT, 0, 0.0f); }
    void leave(ushort to) { send_game(to, std::string(1, static_cast<char>(PKT_LEAVE_GAME)) + '\xFF' + le16(m_id)); }
    // Its own state as a participant reports it.
    void report_state(ushort to, int state)
    {
        send_game(to, std::string(1, static_cast<char>(PKT_NETPLAYER_UPDATE)) + '\0' + le16(m_id) + le32(state) +
                          le32(0) + le32(-1) + '\0' + '\xFF');
    }

private:
    void keep(const std::string& data)
    {
        m_new += data;
        m_new += '\0';
    }

    FakeReliablePeer m_peer;
    short m_id = -1;
    int m_denied = -1;
    ushort m_next_seq = 0;
    std::set<ushort> m_seen;
    std::string m_new;
};

// The game host of a restricted game: it answers each question it is put on
// the HUD after a while of its own, yes to the joiner's callsign before its
// answer time runs out, no to any other (or not before that time).
class AnsweringHost
{
public:
    explicit AnsweringHost(std::mt19937* random) : m_random(random)
    {
        Hud_message_hook_observer = [this](int, const char* text) {
            const std::string line = text;
            const std::string lead = "Player ";
            const std::size_t end = line.find(" has tried to join, accept y/n ?");
            if (line.compare(0, lead.size(), lead) == 0 && end != std::string::npos) {
                m_asking = line.substr(lead.size(), end - lead.size());
                const bool joiner = drawn_name::look_alike(m_asking, "Joiner", unicode_text_mode);
                m_steps_left = std::uniform_int_distribution<int>(0, joiner ? 16 : 28)(*m_random);
                ++m_questions;
            }
        };
    }
    ~AnsweringHost() { Hud_message_hook_observer = nullptr; }
    AnsweringHost(const AnsweringHost&) = delete;
    AnsweringHost& operator=(const AnsweringHost&) = delete;

    void step()
    {
        if (!multi_join_restricted_pending() || m_steps_left-- > 0) {
            return;
        }
        multi_join_answer_restricted(drawn_name::look_alike(m_asking, "Joiner", unicode_text_mode), -1);
    }
    int questions() const { return m_questions; }

private:
    std::mt19937* m_random;
    std::string m_asking;
    int m_steps_left = 0;
    int m_questions = 0;
};

// Strangers that are participants of the game, on the strangers' own
// addresses: they joined before the joiner came and hear what the master
// tells them. They copy every callsign they can read: now and then one
// joins once more from a new port under the newest name it read and has
// not had yet (or a name of its own), as it stands or spelled otherwise
// (drawn_name::respelled), again while the game refuses it for its state,
// for someone joining or for want of room; it opens that connection at once
// when it is taken and leaves with it soon after, at most Copies_each
// times. Now and then one leaves the game.
constexpr int Copies_each = 2;
class ConnectedStrangers
{
public:
    ConnectedStrangers(std::mt19937* random, int count) : m_random(random)
    {
        for (int i = 0; i < count; ++i) {
            m_members.push_back(std::make_unique<Member>(static_cast<ubyte>(2 + i)));
        }
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(*m_random); }
    int count() const { return static_cast<int>(m_members.size()); }
    PlayingPeer& member(int i) { return m_members[i]->self; }
    // Whether the member (or one of its further joins) was ever sent the
    // name (lower case).
    bool heard(int i, const std::string& name) const { return m_members[i]->heard.find(name) != std::string::npos; }
    // The callsigns the further joins were taken under.
    const std::vector<std::string>& taken_names() const { return m_taken; }
    // How many further joins under a name spelled otherwise than it was read
    // were refused for a callsign another holds.
    int respelled_refused() const { return m_respelled_refused; }

    // One step of each: what it sends now. connect opens a taken join's
    // connection.
    void act(ushort to, int step, const std::function<bool(FakeReliablePeer&)>& connect)
    {
        static const char* const pool[] = {"Host", "server", "Spy0", "Spy1", "hx"};
        for (const auto& m : m_members) {
            if (!m->present) {
                continue;
            }
            m->self.take(to);
            m->hear(m->self.take_heard(), step);
            if (step % 8 == 0) {
                m->self.keep_alive(to);
            }
            if (m->second != nullptr) {
                m->second->take(to);
                m->hear(m->second->take_heard(), step);
                const int denial = m->second->take_denial();
                if (m->second->id() >= 0 && !m->second_connected && m->leave_at < 0) {
                    m_taken.push_back(m->second_name);
                    ++m->copies;
                    m->second_connected = connect(m->second->peer());
                    m->leave_at = step + pick(1, 8);
                } else if (m->second_connected && step >= m->leave_at) {
                    m->second->leave(to);
                    m->second_connected = false;
                    m->retire();
                } else if (m->leave_at >= 0 && !m->second_connected) {
                    m->retire(); // its connection did not open
                } else if (denial >= 0 || (m->second->id() < 0 && step - m->asked_at > 40)) {
                    m_respelled_refused += denial == JOIN_DENY_JR_DUP && m->second_name != m->second_source ? 1 : 0;
                    // Refused for what it is (or never answered): the name
                    // is not tried again. Refused for the moment: it is.
                    if (denial != JOIN_DENY_JR_STATE && denial != JOIN_DENY_JR_INGAME_JOIN &&
                        denial != JOIN_DENY_JR_FULL) {
                        m->done.insert(lower(m->second_source));
                    }
                    m->retire();
                }
            } else if (m->copies < Copies_each) {
                std::string name = m->newest_untried();
                if (name.empty() && pick(1, 12) == 1) {
                    name = pool[pick(0, 4)];
                }
                if (!name.empty() && pick(1, 2) == 1) {
                    m->second = std::make_unique<PlayingPeer>(m->host);
                    m->second_source = name;
                    m->second_name = pick(0, 2) == 0 ? name : drawn_name::respelled(name, *m_random);
                    m->asked_at = step;
                    m->second->send_join(to, m->second_name);
                }
            }
            if (pick(1, 400) == 1 && !m->second_connected) {
                m->self.leave(to);
                m->present = false;
            }
        }
    }

private:
    struct Member {
        explicit Member(ubyte h) : host(h), self(h) {}

        void hear(const std::string& data, int step)
        {
            if (data.empty()) {
                return;
            }
            heard += lower(data);
            std::vector<std::string> names;
            read_callsigns(data, &names);
            for (const std::string& name : names) {
                read_at[name] = step;
            }
        }
        // The name read last that it has not had.
        std::string newest_untried() const
        {
            std::string newest;
            int at = -1;
            for (const auto& entry : read_at) {
                if (entry.second > at && done.count(lower(entry.first)) == 0) {
                    newest = entry.first;
                    at = entry.second;
                }
            }
            return newest;
        }
        void retire()
        {
            if (leave_at >= 0) {
                done.insert(lower(second_source));
            }
            second.reset();
            leave_at = -1;
        }

        ubyte host;
        PlayingPeer self;
        bool present = true;
        std::string heard;                  // all it was sent, lower case
        std::map<std::string, int> read_at; // each callsign read, and the step it was last read
        std::set<std::string> done;         // the names it had, or was refused for good
        std::unique_ptr<PlayingPeer> second; // its further join
        std::string second_source;           // the name it copied
        std::string second_name;             // as it spelled it
        bool second_connected = false;
        int asked_at = 0;
        int leave_at = -1;
        int copies = 0;
    };
    std::mt19937* m_random;
    std::vector<std::unique_ptr<Member>> m_members;
    std::vector<std::string> m_taken;
    int m_respelled_refused = 0;
};

// No two connected participants' callsigns draw alike (drawn_name's
// judgement), the host's and the server's among them.
void expect_callsigns_apart()
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& a = Net_players[i];
        for (int j = i + 1; j < MAX_PLAYERS && MULTI_CONNECTED(a) && a.m_player != nullptr; ++j) {
            const net_player_record& b = Net_players[j];
            if (MULTI_CONNECTED(b) && b.m_player != nullptr) {
                EXPECT_FALSE(drawn_name::look_alike(a.m_player->callsign, b.m_player->callsign, unicode_text_mode))
                    << "records " << i << " and " << j << ": " << a.m_player->callsign << ", " << b.m_player->callsign;
            }
        }
    }
}

// The bound on the joiner's wait, from its first try in a state that takes
// joiners: each address of the strangers keeps the joiner out at most twice
// the give-way time and a question's answer time in two minutes (its first
// join or question holds what it got, a second one taken as the first gives
// way holds it again, and then it cools: nothing gives way to it and its
// question gives way); each further join of a connected stranger, which
// connects and leaves, at most the give-way time more; the host's answer to
// the joiner within 4 s. The strangers' addresses are few enough that none
// stops cooling within the bound.
constexpr int Step_ms = 250;
constexpr int Answer_ms = 5000;
int wait_bound_ms(int addresses, int further_joins)
{
    return addresses * (2 * Give_way_ms + Answer_ms + 1000) + further_joins * (Give_way_ms + 3000) + 6000;
}
// A connected joiner's in-game join runs its steps within this much test
// time, whatever the strangers do meanwhile.
constexpr int Ingame_join_ms = 10000;

// Strangers at any moment of a game: whatever they send, and whatever the
// connected ones copy of what they read, the joiner gets in within the
// bound under its own callsign, and in a mission its join runs to its ship.
// Nothing names the joiner to a participant before its connection opens
// (its tries while the game refused it reach only the one who decides), and
// nothing names anybody to a join that has not opened its connection.
TEST_F(AnyGameStrangers, NoStrangerWithAFewAddressesKeepsAJoinerOut)
{
    constexpr int schedules = 60 * Game_kinds;
    int respelled_refused = 0;
    const int refusing_states[] = {NG_STATE_BRIEFING, NG_STATE_PAUSED, NG_STATE_DEBRIEF, NG_STATE_MISSION_SYNC};
    for (int n = 0; n < schedules; ++n) {
        const auto kind = static_cast<GameKind>(n % Game_kinds);
        const unsigned seed = 1690u + static_cast<unsigned>(n);
        TearDown();
        SetUp();
        std::mt19937 choose(seed);
        const int addresses = std::uniform_int_distribution<int>(1, 4)(choose);
        // A game that refuses the joiner for a while has a stranger among its
        // participants to hear what it says of the tries.
        const int members = kind == GameKind::EmptyStandalone
                                ? 0
                                : std::uniform_int_distribution<int>(starts_refusing(kind) ? 1 : 0,
                                      std::min(2, addresses))(choose);
        const int refusing_state =
            refusing_states[std::uniform_int_distribution<int>(0, static_cast<int>(std::size(refusing_states)) - 1)(
                choose)];
        // Every other round of the game kinds in Unicode text mode.
        unicode_text_mode = (n / Game_kinds) % 2 == 1;
        std::ostringstream what;
        what << "schedule " << n << " (seed " << seed << ", game kind " << static_cast<int>(kind) << ", " << addresses
             << " addresses, " << members << " connected strangers"
             << (unicode_text_mode ? ", Unicode text mode" : "");
        if (starts_refusing(kind)) {
            what << ", first in netgame state " << refusing_state;
        }
        what << ")";
        SCOPED_TRACE(what.str());

        const auto connect = [this](FakeReliablePeer& peer) {
            const int index = find_player_by_address(&peer.address());
            if (index <= 0 || connect_peer(peer) <= 0) {
                return false;
            }
            return pump_until([&] {
                multi_frame();
                return (Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED) != 0;
            });
        };
        // A standalone server that refuses the joiner for a while has its
        // game host, who decides and hears of the tries; it copies nothing.
        std::unique_ptr<PlayingPeer> game_host;
        if (on_standalone(kind)) {
            start_standalone();
            if (kind != GameKind::EmptyStandalone) {
                game_host = std::make_unique<PlayingPeer>(40);
                int code = 0;
                ASSERT_EQ(join_result(*this, game_host->peer(), "Boss", &code), 0);
                ASSERT_EQ(code, ACCEPT_HOST);
                ASSERT_TRUE(connect(game_host->peer()));
                // As the game host's set-up ends.
                Netgame.game_state = NG_STATE_FORMING;
                Netgame.max_players = MAX_PLAYERS;
            }
        } else {
            make_master(false);
        }
        // The connected strangers join the forming game first.
        ConnectedStrangers connected(&choose, members);
        for (int i = 0; i < members; ++i) {
            PlayingPeer& m = connected.member(i);
            ASSERT_EQ(join_result(*this, m.peer(), "Spy" + std::to_string(i)), 0);
            ASSERT_TRUE(connect(m.peer()));
            m.take(transport_port());
        }
        std::unique_ptr<FreePlayerShip> ship;
        bool mission = false;
        const auto open_mission = [&] {
            ship = std::make_unique<FreePlayerShip>();
            start_mission_with_ingame_joining();
            if (kind == GameKind::RestrictedMission) {
                Netgame.mode = NG_MODE_RESTRICTED;
            }
            Net_player->state = NETPLAYER_STATE_IN_MISSION; // the host plays it, and sees the questions
            mission = true;
        };
        if (starts_refusing(kind)) {
            Netgame.game_state = refusing_state;
        } else if (goes_to_mission(kind)) {
            open_mission();
        }
        AnsweringHost host(&choose);
        StrangerSchedule strangers(seed, addresses);
        ASSERT_TRUE(strangers.valid());

        // The strangers start first; the joiner tries once a second after
        // a while of its own choosing. A game that refuses it first takes
        // joiners again a little after one of its tries, some tries later.
        const int first_try_ms = strangers.pick(0, 16) * Step_ms;
        const int opens_ms =
            starts_refusing(kind) ? first_try_ms + strangers.pick(1, 6) * 1000 + strangers.pick(1, 3) * Step_ms : 0;
        const int bound_ms = wait_bound_ms(addresses, members * Copies_each);
        PlayingPeer joiner(1);
        ASSERT_TRUE(joiner.peer().valid());
        const auto step = [&](int t) {
            strangers.send(transport_port());
            connected.act(transport_port(), t / Step_ms, connect);
            if (game_host != nullptr) {
                game_host->take(transport_port());
                if ((t / Step_ms) % 8 == 0) {
                    game_host->keep_alive(transport_port());
                }
            }
            multi_frame();
            if (mission) {
                multi_ingame_server_frame(); // as the mission's frame runs it
            }
            host.step();
            strangers.drain();
            expect_callsigns_apart();
        };
        int t = 0;
        int tries = 0;
        int refused_for_state = 0;
        bool opened = !starts_refusing(kind);
        for (; joiner.id() < 0 && t <= std::max(first_try_ms, opens_ms) + bound_ms; t += Step_ms) {
            if (!opened && t >= opens_ms) {
                opened = true;
                if (goes_to_mission(kind)) {
                    open_mission();
                } else {
                    Netgame.game_state = NG_STATE_FORMING;
                }
            }
            step(t);
            if (t >= first_try_ms && (t - first_try_ms) % 1000 == 0) {
                ++tries;
                const int questions = host.questions();
                joiner.send_join(transport_port(), "Joiner");
                ASSERT_TRUE(kest::testing::wait_until(
                    [&] {
                        read_incoming();
                        joiner.take(transport_port());
                        return joiner.id() >= 0 || host.questions() > questions || joiner.peek_denial() >= 0;
                    },
                    kest::testing::Wait_limit_ms));
                // Only the game's state, the strangers' places and names, the
                // game host's role or the in-game join can be what keeps it
                // out.
                const int answer = joiner.take_denial();
                if (answer >= 0) {
                    EXPECT_TRUE(answer == JOIN_DENY_JR_FULL || answer == JOIN_DENY_JR_STATE ||
                                answer == JOIN_DENY_JR_INGAME_JOIN || answer == JOIN_DENY_JR_DUP)
                        << "deny " << answer;
                    refused_for_state += answer == JOIN_DENY_JR_STATE && !opened ? 1 : 0;
                }
            }
            joiner.take(transport_port());
            pass_ms(Step_ms);
        }
        ASSERT_GE(joiner.id(), 0) << "after " << tries << " tries";
        if (starts_refusing(kind)) {
            EXPECT_GT(refused_for_state, 0);
        }
        const int index = find_player_by_address(&joiner.address());
        ASSERT_GT(index, 0);
        EXPECT_STREQ(Net_players[index].m_player->callsign, "Joiner");

        // Until its connection opens, nobody but the one who decides has
        // been sent its name, so no further join was taken under it.
        for (int i = 0; i < members; ++i) {
            EXPECT_FALSE(connected.heard(i, "joiner")) << "connected stranger " << i;
        }
        for (const std::string& name : connected.taken_names()) {
            EXPECT_FALSE(drawn_name::look_alike(name, "Joiner", unicode_text_mode)) << "taken as " << name;
        }
        respelled_refused += connected.respelled_refused();

        // It connects, and in a mission its join runs to its ship.
        ASSERT_TRUE(connect(joiner.peer()));
        net_player_record& np = Net_players[index];
        if (mission) {
            bool checksum_sent = false;
            int reported = 0;
            bool asked = false;
            const int until = t + Ingame_join_ms;
            for (; (np.flags & NETINFO_FLAG_INGAME_JOIN) && t <= until; t += Step_ms) {
                step(t);
                joiner.take(transport_port());
                if (t % 2000 == 0) {
                    joiner.keep_alive(transport_port());
                }
                if (!checksum_sent) {
                    joiner.send_game(transport_port(), std::string(1, static_cast<char>(PKT_MISSION_CHECKSUM)) +
                                                           le16(Multi_mission_checksum) + le32(Multi_mission_size));
                    checksum_sent = true;
                }
                const int progress = np.join_progress;
                const int state = (progress & INGAME_JOIN_POST_SYNC_SENT) ? NETPLAYER_STATE_INGAME_POST_SYNC
                                  : (progress & INGAME_JOIN_SHIPS_SENT)   ? NETPLAYER_STATE_INGAME_SHIPS
                                  : (progress & INGAME_JOIN_LOAD_SENT)    ? NETPLAYER_STATE_JOIN_LOADED
                                                                          : 0;
                if (state != reported) {
                    joiner.report_state(transport_port(), state);
                    reported = state;
                }
                if ((progress & INGAME_JOIN_START_SENT) && !asked) {
                    joiner.send_game(transport_port(), std::string(1, static_cast<char>(PKT_INGAME_SHIP_REQUEST)) +
                                                           le32(INGAME_SR_REQUEST) + le16(FreePlayerShip::Signature));
                    asked = true;
                }
                pass_ms(Step_ms);
            }
            EXPECT_FALSE(np.flags & NETINFO_FLAG_INGAME_JOIN) << "join steps 0x" << std::hex << np.join_progress;
            EXPECT_EQ(np.m_player->objnum, ship->objnum());
        }
        EXPECT_TRUE(MULTI_CONNECTED(np));
        EXPECT_STREQ(np.m_player->callsign, "Joiner");
        // The joins that never opened their connections were told of nobody.
        for (const char* name : {"joiner", "spy0", "spy1", "boss"}) {
            EXPECT_FALSE(strangers.heard(name)) << name;
        }
        if (HasFailure()) {
            return;
        }
    }
    unicode_text_mode = false;
    // The copies spelled otherwise reached the callsign check.
    EXPECT_GE(respelled_refused, 20);
}

// ---- Packets for the other role ----

std::string u8(unsigned v)
{
    return std::string(1, static_cast<char>(v & 0xFF));
}

// The unreliable datagram of the packets: kind byte, then the packets.
std::string datagram(const std::string& packets)
{
    return u8(VLNET_TYPE_UNRELIABLE) + packets;
}

const std::string Ping = u8(PKT_PING);
const std::string Pong_datagram = datagram(u8(PKT_PONG));

// A stranger sends a client a join request, which only a master takes, and
// then a ping.
TEST_F(Strangers, AClientAnswersThePingBehindAJoinRequest)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    FakePeer stranger(LoopbackFamily::V4Mapped);
    make_client(1, server);
    JoinRequestFields fields;
    fields.callsign = "hx_ace";
    const std::string bytes = kest::testing::join_datagram(fields) + Ping;
    const int players = multi_num_players();
    EXPECT_EQ(answer_to(stranger, bytes), Pong_datagram);
    EXPECT_EQ(multi_num_players(), players);
    std::string more;
    EXPECT_FALSE(stranger.receive(&more, 50));
}

// Packets of every shape a handler reads (fixed fields, a count, entries up
// to a marker, fields that follow a code, none at all) sent to the machine
// they are not written for, each followed by a ping: the ping is answered
// and nothing of the packet is taken.
TEST_F(Strangers, APacketForTheOtherRoleIsSteppedOverAndThePingBehindItAnswered)
{
    const std::string addr(18, '\0');
    const std::string flags(8, '\0'); // 64 flag bits
    std::string team_lists;
    for (int team = 0; team < std::max(Num_teams, 1); ++team) {
        team_lists += le32(1) + le32(5);
    }
    const std::string campaign = u8(PKT_CAMPAIGN_UPDATE);
    const std::string ingame = u8(PKT_CAMPAIGN_UPDATE_INGAME);
    const std::string names = text_field("m1.mv2") + text_field("m2.mv2");
    const struct {
        const char* what;
        bool on_master; // else on a client, from its server
        std::string packet;
    } cases[] = {
        {"a player list", true,
            u8(PKT_PLAYER_LIST) + u8(PLAYER_LIST_ENTRY) + u8(4) + addr + le16(9) + text_field("Forged") +
                text_field("") + text_field("") + text_field("") + le32(1) + u8(PLAYER_LIST_DONE)},
        {"mission list items", true,
            u8(PKT_MISSION_ITEM) + u8(1) + u8(0) + text_field("a.mv2") + text_field("A") + le32(0) + u8(8) +
                le32(3) + u8(1) + u8(1)},
        {"player settings", true,
            u8(PKT_PLAYER_SETTINGS) + u8(0) + le16(9) + le32(0) + u8(0) + le16(0) + u8(255)},
        {"a ship list", true,
            u8(PKT_SHIP_CREATE) + u8(INGAME_SHIP_NEXT) + text_field("Forged") + le16(300) + flags + flags +
                le32(0) + le16(0xFFFF) + u8(INGAME_SHIP_DONE)},
        {"team entry lists", true, u8(PKT_TEAM_ENTRY_LIST) + team_lists},
        {"a ship update with two quadrants", true,
            u8(PKT_INGAME_SHIP_UPDATE) + le16(300) + flags + le32(2) + le32(0) + le32(0) + le32(0)},
        {"a forced end", true, u8(PKT_FORCE_END_MISSION)},
        {"a countermeasure notice", true, u8(PKT_COUNTERMEASURE_SUCCESS)},
        {"a HUD text", true, u8(PKT_HUD_MSG) + text_field("forged")},
        {"the campaign's ship and weapon pool", true,
            campaign + u8(0) + u8(1) + le16(2) + le16(3) + le16(4) + le16(1) + le16(7)},
        {"the campaign's pool of every class", true, campaign + u8(0) + u8(0)},
        {"the campaign's end", true, campaign + u8(1)},
        {"a campaign mission's results", true,
            campaign + u8(2) + u8(0) + u8(1) + text_field("m1.mv2") + u8(2) + le16(1) + u8(1) + u8(2) + u8(3)},
        {"the campaign's mission count", true, campaign + u8(3) + u8(2)},
        {"the campaign's mission names", true, campaign + u8(4) + u8(2) + u8(0) + names},
        {"a campaign update of an unknown code", true, campaign + u8(9)},
        {"a joiner's campaign mission count", true, ingame + u8(1) + u8(2)},
        {"a joiner's campaign goal and event statuses", true,
            ingame + u8(2) + u8(0) + u8(2) + u8(1) + u8(2) + le16(1) + u8(3)},
        {"a joiner's campaign goal names", true, ingame + u8(3) + u8(0) + u8(2) + u8(0) + names},
        {"a joiner's campaign event names", true, ingame + u8(4) + u8(0) + le16(2) + le16(0) + names},
        {"a joiner's campaign mission names", true, ingame + u8(5) + u8(2) + u8(0) + names},
        {"a joiner's campaign information done", true, ingame + u8(6)},
        {"a joiner's campaign update of an unknown code", true, ingame + u8(0)},
        {"a mission list request", false, u8(PKT_MISSION_LIST_REQUEST)},
        {"a kick request", false, u8(PKT_KICK_PLAYER) + le16(7) + le32(1) + le32(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        FakePeer peer(LoopbackFamily::V4Mapped);
        ASSERT_TRUE(peer.valid());
        if (c.on_master) {
            make_master(false);
            add_participant(1, peer.address(), "Client", 5);
        } else {
            make_client(1, peer);
        }
        const int players = multi_num_players();
        auto log = capture_network_log();
        const std::string answer = answer_to(peer, datagram(c.packet + Ping));
        std::string more;
        const bool more_came = peer.receive(&more, 20);
        const std::string logged = log->text();
        EXPECT_EQ(answer, Pong_datagram);
        EXPECT_FALSE(more_came);
        for (const net_player_record& np : Net_players) {
            EXPECT_EQ(np.s_info.reliable_buffer_size + np.s_info.unreliable_buffer_size, 0); // nothing to send
        }
        EXPECT_EQ(multi_num_players(), players);
        EXPECT_EQ(gameseq_get_event(), -1);
        EXPECT_NE(logged.find("Refused packet of type " + std::to_string(static_cast<ubyte>(c.packet[0]))),
            std::string::npos);
    }
}

} // namespace
