/*
 * Runs the messages that announce, configure, load and start a network game, and checks what each
 * side does with them. One process plays both ends: a test takes the role of master or client,
 * gets packets either as real loopback datagrams from a fake peer or handed straight to receive,
 * and then looks at the global game state, the raised event or the bytes queued for a participant.
 * Several tests capture the bytes one role sends, turn into a fresh machine and feed those bytes
 * to the other role. Since nearly everything lives in globals, the table tests tear the fixture
 * down and set it up again before each row.
 */
#include "network/multi_netgame.h"

#include "network/multi_frame.h"
#include "network/multi_ingame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"
#include "network/multi_screens.h"
#include "network/multi_send.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "net_game.h"
#include "net_packets.h"

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;
using kest::testing::FakeReliablePeer;
using kest::testing::loopback_address;

// Raw datagrams carry a kind byte ahead of the packet type, which answers() takes off again on the
// way back. Packets handed to receive have no such byte.
std::string game_datagram(const std::string& packet)
{
    return std::string(1, static_cast<char>(VLNET_TYPE_UNRELIABLE)) + packet;
}

// The peer is a member, so it keeps its address when a test calls TearDown and SetUp by hand
// between rows; the globals are what those calls renew.
class NetgameFamily : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        ASSERT_TRUE(peer.valid());
    }

    // The globals set here would otherwise carry over into the next row or test. The countdown
    // must go back to -1, for example, because the countdown test reads -1 as nothing received
    // yet.
    void TearDown() override
    {
        multi_free_active_games();
        Multi_create_mission_list.clear();
        Multi_create_campaign_list.clear();
        multi_screen_reset_description();
        Multi_mission_loaded = false;
        Multi_screen_countdown = -1;
        NetGameTest::TearDown();
    }

    // The datagrams the peer got, kind byte taken off: read passes until
    // some came, for at most limit_ms (one pass for 0). A test that expects
    // none waits a short time of its own.
    std::vector<std::string> answers(int limit_ms = kest::testing::Wait_limit_ms)
    {
        std::vector<std::string> out;
        kest::testing::wait_until(
            [&] {
                read_incoming();
                std::string d;
                // One pass may bring several datagrams, so the queue is drained before the wait is
                // judged. The wait ends with the first pass that found something; a caller that
                // needs a certain number has to call again.
                while (peer.receive(&d, 0)) {
                    out.push_back(d.substr(1));
                }
                return !out.empty();
            },
            limit_ms);
        return out;
    }

    // Builds a reply by hand so that it can also be malformed. The default of -2 writes the true
    // length of the name; another value goes into the length field as it is while the name's bytes
    // stay the same. With "Game" the packet is 31 bytes long, so a length of 5000 points far past
    // its end. Only the first of the two version bytes varies, the second stays '5'.
    static std::string game_info(ubyte version, const std::string& name, ushort flags, int name_length = -2)
    {
        const int length = name_length == -2 ? static_cast<int>(name.size()) : name_length;
        return std::string(1, static_cast<char>(PKT_GAME_INFO)) + static_cast<char>(version) + '5' + le32(length) +
               name + le32(4) + "duel" + le32(5) + "Title" + '\x03' + le16(flags);
    }

    FakePeer peer{LoopbackFamily::V4Mapped};
};

TEST_F(NetgameFamily, AHostAnswersAQueryOnlyInAStateThatTakesPlayers)
{
    struct Case {
        // The row's name goes to SCOPED_TRACE, which tells the failing row in a message from the
        // shared loop body.
        const char* name;
        std::function<void(NetgameFamily&)> setup;
        bool answers;
    };
    const Case cases[] = {
        {"forming", [](NetgameFamily& t) { t.make_master(false); }, true},
        {"in the mission", [](NetgameFamily& t) { t.make_master(false); ::Netgame.game_state = NG_STATE_IN_MISSION; }, true},
        {"no state", [](NetgameFamily& t) { t.make_master(false); ::Netgame.game_state = NG_STATE_NONE; }, false},
        {"the game host setting up", [](NetgameFamily& t) { t.make_master(true); ::Netgame.game_state = NG_STATE_HOST_SETUP; },
            false},
        {"a standalone server waiting", [](NetgameFamily& t) { t.make_master(true); ::Netgame.game_state = NG_STATE_STD_HOST_WAIT; },
            false},
        {"no player limit yet", [](NetgameFamily& t) { t.make_master(false); ::Netgame.max_players = -1; }, false},
        {"a client", [](NetgameFamily& t) { FakePeer server(LoopbackFamily::V4Mapped); t.make_client(1, server); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown after the body, so the
        // order down, then up keeps the calls paired. Without this a row would start from the
        // state the previous one left.
        TearDown();
        SetUp();
        c.setup(*this);
        // Written after the row's set-up so that the role cannot replace them, and with fixed
        // texts because the offsets checked below depend on their lengths.
        std::snprintf(::Netgame.name, sizeof(::Netgame.name), "%s", "Friday Night");
        std::snprintf(::Netgame.mission_name, sizeof(::Netgame.mission_name), "%s", "duel");
        ASSERT_TRUE(peer.send_raw(transport_port(), game_datagram(std::string(1, static_cast<char>(PKT_GAME_QUERY)))));
        const std::vector<std::string> got = c.answers ? answers() : answers(200);
        if (!c.answers) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        // A single query must bring a single reply. Its offsets follow from the texts: type at 0,
        // two version bytes at 1, name length at 3, twelve bytes of name at 7, mission length at
        // 19, mission name at 23.
        ASSERT_EQ(got.size(), 1u);
        const std::string& info = got[0];
        EXPECT_EQ(u8_at(info, 0), PKT_GAME_INFO);
        EXPECT_EQ(info.substr(1, 2), "55");
        EXPECT_EQ(int_at(info, 3), 12);
        EXPECT_EQ(info.substr(7, 12), "Friday Night");
        EXPECT_EQ(int_at(info, 19), 4);
        EXPECT_EQ(info.substr(23, 4), "duel");
    }
}

TEST_F(NetgameFamily, TheGameFlagsTellStateTypeAndAccess)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        // The whole word, compared for equality, so a stray bit fails a row as much as a missing
        // one. Each row combines one state bit, one type bit and whatever extra it sets: the
        // password row is 0x100 for the password, 0x8 for forming and 0x1 for cooperative,
        // together 0x109.
        int flags;
    };
    const Case cases[] = {
        {"a forming cooperative game", [] {}, 0x8 | 0x1},
        {"paused", [] { ::Netgame.game_state = NG_STATE_PAUSED; }, 0x40 | 0x1},
        {"in the mission", [] { ::Netgame.game_state = NG_STATE_IN_MISSION; }, 0x80 | 0x1},
        {"briefing the next mission", [] { ::Netgame.game_state = NG_STATE_MISSION_SYNC; }, 0x10 | 0x1},
        {"ending", [] { ::Netgame.game_state = NG_STATE_ENDGAME; }, 0x20 | 0x1},
        {"a password", [] { ::Netgame.mode = NG_MODE_PASSWORD; }, 0x100 | 0x8 | 0x1},
        {"team versus team", [] { ::Netgame.type_flags = NG_TYPE_TVT; }, 0x8 | 0x2},
        {"a dogfight", [] { ::Netgame.type_flags = NG_TYPE_DOGFIGHT; }, 0x8 | 0x4},
        {"a campaign", [] { ::Netgame.campaign_mode = 1; }, 0x400 | 0x8 | 0x1},
        {"the tracker", [] { Multi_options_g.lobby = 1; }, 0x800 | 0x8 | 0x1},
        {"connection speed 3", [] { Multi_connection_speed = 3; }, 0x3000 | 0x8 | 0x1},
        {"a standalone server", [] { Game_mode |= GM_STANDALONE_SERVER; }, 0x200 | 0x8 | 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        make_master(false);
        // The speed is part of the word, 3 showing up as 0x3000, so it has to be 0 in the other
        // rows. It is cleared before the row's own set-up, which may then set it.
        Multi_connection_speed = 0;
        c.setup();
        EXPECT_EQ(multi_game_info_flags(), c.flags);
    }
    Multi_connection_speed = 0;
}

TEST_F(NetgameFamily, AGameInformationReplyIsKeptOnlyWhenItReadsAndFits)
{
    const net_address from = loopback_address(LoopbackFamily::V4Mapped, 5100);
    struct Case {
        const char* name;
        std::string packet;
        bool tracker; // the local machine plays through the tracker
        // How many games the list holds afterwards: 1 for a reply that was taken, 0 for one that
        // was dropped.
        int kept;
    };
    // The tracker bit 0x800 must agree with the local setting in both directions: 0x809 is dropped
    // without the tracker, and 0x9 is dropped with it. The two bad lengths must be refused before
    // any text is copied by them.
    const Case cases[] = {
        {"a plain reply", game_info('5', "Game", 0x9), false, 1},
        {"another version", game_info('4', "Game", 0x9), false, 0},
        {"a tracker game here without the tracker", game_info('5', "Game", 0x809), false, 0},
        {"a tracker game with the tracker", game_info('5', "Game", 0x809), true, 1},
        {"a plain game with the tracker", game_info('5', "Game", 0x9), true, 0},
        {"a negative string length", game_info('5', "Game", 0x9, -4), false, 0},
        {"a length past the datagram", game_info('5', "Game", 0x9, 5000), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Multi_options_g.lobby = c.tracker ? 1 : 0;
        receive(c.packet, from, false);
        EXPECT_EQ(Active_game_count, c.kept);
    }

    // Texts are kept to 32 characters, and a second reply refreshes the entry.
    TearDown();
    SetUp();
    receive(game_info('5', std::string(40, 'n'), 0x9), from, false);
    // The same sender address finds the entry again, so the count stays at 1 while name and flags
    // are replaced. The 3 players come from the '\x03' that game_info writes.
    receive(game_info('5', "Renamed", 0x89), from, false);
    ASSERT_EQ(Active_game_count, 1);
    EXPECT_STREQ(Active_game_head->name, "Renamed");
    EXPECT_EQ(Active_game_head->flags, 0x89);
    EXPECT_EQ(Active_game_head->num_players, 3);
    // The refresh above has overwritten the first long name, so it is sent again from port 5101. A
    // different port counts as a different game, which is linked behind the first entry.
    receive(game_info('5', std::string(40, 'n'), 0x9), loopback_address(LoopbackFamily::V4Mapped, 5101), false);
    ASSERT_EQ(Active_game_count, 2);
    EXPECT_EQ(std::string(Active_game_head->next->name), std::string(32, 'n'));
}

TEST_F(NetgameFamily, ADescriptionLeavesInNumberedPiecesAndArrivesJoined)
{
    make_master(false);
    // 2500 characters, which fill two pieces of 1210 and leave 80. Each piece has a letter of its
    // own, so pieces joined in the wrong order would give a different text.
    const std::string text = std::string(1210, 'a') + std::string(1210, 'b') + std::string(80, 'c');
    multi_screen_set_description(text.c_str());
    // The same packet type serves for the request and the answer: a second byte of 0 asks for the
    // description, while 1 and up number the pieces of the reply.
    ASSERT_TRUE(peer.send_raw(transport_port(),
        game_datagram(std::string(1, static_cast<char>(PKT_GAME_LIST_REQUEST)) + '\0')));
    std::vector<std::string> got;
    // The pieces need not arrive in one pass, and answers() returns as soon as it has anything, so
    // single passes are added up until three pieces are there.
    kest::testing::wait_until([&] {
        const std::vector<std::string> more = answers(0);
        got.insert(got.end(), more.begin(), more.end());
        return got.size() >= 3;
    });
    ASSERT_EQ(got.size(), 3u);
    const int lengths[] = {1210, 1210, 80};
    // A piece has a header of four bytes: type, number counted from 1, and a 16-bit text length.
    // The full ones are therefore 1214 bytes long and the last one 84.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(u8_at(got[i], 0), PKT_GAME_LIST_REQUEST);
        EXPECT_EQ(u8_at(got[i], 1), i + 1);
        EXPECT_EQ(u16_at(got[i], 2), lengths[i]);
        EXPECT_EQ(got[i].size(), static_cast<std::size_t>(lengths[i] + 4));
    }

    // On the join screen the pieces are placed by their number.
    become_fresh_machine();
    gameseq_push_state(GS_STATE_MULTI_JOIN_GAME);
    const net_address host = loopback_address(LoopbackFamily::V4Mapped, 5200);
    // Handed over as third, first, second, so the text only comes out right if the number in the
    // piece decides its place and not the order of arrival.
    receive(got[2], host, false);
    receive(got[0], host, false);
    receive(got[1], host, false);
    EXPECT_EQ(multi_screen_description(), text);
    // Elsewhere a piece is ignored.
    gs_current_stack = -1;
    multi_screen_set_description("kept");
    receive(got[1], host, false);
    EXPECT_EQ(multi_screen_description(), "kept");
}

TEST_F(NetgameFamily, ALongMissionListArrivesInBatchesThatAreAllAppended)
{
    make_master(true);
    // Forty entries take about 2000 bytes on the wire, enough to need a second batch. The respawn
    // count and the alternating valid status differ between neighbours, so a lost or swapped entry
    // shows in the comparison at the end.
    for (int i = 0; i < 40; ++i) {
        multi_create_info entry;
        std::snprintf(entry.filename, sizeof(entry.filename), "mission_number_%02d", i);
        std::snprintf(entry.name, sizeof(entry.name), "The Mission Called %02d", i);
        entry.flags = 0x8;
        entry.max_players = 4;
        entry.respawn = i;
        entry.valid_status = static_cast<ubyte>(i % 2);
        Multi_create_mission_list.push_back(entry);
    }
    multi_create_info campaign;
    std::snprintf(campaign.filename, sizeof(campaign.filename), "%s", "tour");
    Multi_create_campaign_list.push_back(campaign);

    FakeReliablePeer host(LoopbackFamily::V4Mapped);
    net_player_record& np = add_participant(1, host.address(), "GameHost", 3);
    np.flags |= NETINFO_FLAG_GAME_HOST;
    // The lists are read from the host's reliable stream, so the connection has to exist and its
    // socket stand in the record before the request comes in.
    np.reliable_socket = connect_peer(host);
    ASSERT_GT(np.reliable_socket, 0);
    ASSERT_EQ(vlnet_rel_check_for_listen(nullptr), np.reliable_socket);
    receive(std::string(1, static_cast<char>(PKT_MISSION_LIST_REQUEST)), host.address());
    net_flush_all_send_buffers();
    // Keyed by sequence number, so walking the map gives the data in the order it was sent. Two
    // entries are enough to wait for although three packets are expected, because one entry can
    // hold several packets.
    std::map<ushort, std::string> by_seq;
    ASSERT_TRUE(pump_until([&] {
        reliable_data(host, &by_seq);
        return by_seq.size() >= 2;
    }));
    // Sender and receiver share the same global lists in this process. The copy keeps what was
    // sent, and the clearing makes sure that whatever is found later came out of the packets.
    const std::vector<multi_create_info> missions = Multi_create_mission_list;
    Multi_create_mission_list.clear();
    Multi_create_campaign_list.clear();

    // Every packet is closed with stop byte 1; the receiver on the host
    // set-up screen appends each batch.
    become_fresh_machine();
    make_client(1, peer);
    gameseq_push_state(GS_STATE_MULTI_HOST_SETUP);
    int packets = 0;
    for (const auto& d : by_seq) {
        // Walks through the packets packed into one piece of data. A packet has no length field,
        // so its end is found by stepping over its items; end finally rests on the stop byte.
        for (std::size_t at = 0; at < d.second.size();) {
            ASSERT_EQ(u8_at(d.second, at), PKT_MISSION_ITEM);
            // Skips the packet type and the byte that tells the lists apart, 1 standing for
            // missions.
            std::size_t end = at + 2;
            const bool mission_list = u8_at(d.second, at + 1) == 1;
            // A 0 byte announces another item. Then come two texts, each with a length byte in
            // front, and the fixed fields: 5 bytes, with 5 more for a mission. A mission with
            // texts of 17 and 21 characters takes 1 + 18 + 22 + 10 = 51 bytes.
            while (u8_at(d.second, end) == 0) {
                end += 1;
                end += 1 + static_cast<std::size_t>(u8_at(d.second, end));
                end += 1 + static_cast<std::size_t>(u8_at(d.second, end));
                end += 4 + 1 + (mission_list ? 5 : 0);
            }
            ASSERT_EQ(u8_at(d.second, end), 1);
            EXPECT_LE(end + 1 - at, static_cast<std::size_t>(MAX_PACKET_SIZE - 1));
            // The packet must seem to come from the peer, which make_client was given as the
            // server.
            receive(d.second.substr(at, end + 1 - at), peer.address());
            at = end + 1;
            ++packets;
        }
    }
    EXPECT_EQ(packets, 3) << "two mission batches and the campaigns";
    ASSERT_EQ(Multi_create_mission_list.size(), missions.size());
    for (std::size_t i = 0; i < missions.size(); ++i) {
        EXPECT_STREQ(Multi_create_mission_list[i].filename, missions[i].filename);
        EXPECT_STREQ(Multi_create_mission_list[i].name, missions[i].name);
        EXPECT_EQ(Multi_create_mission_list[i].respawn, missions[i].respawn);
        EXPECT_EQ(Multi_create_mission_list[i].valid_status, missions[i].valid_status);
    }
    ASSERT_EQ(Multi_create_campaign_list.size(), 1u);
    EXPECT_STREQ(Multi_create_campaign_list[0].filename, "tour");
}

TEST_F(NetgameFamily, AGameHostThatIsNotTheMasterSendsItsSettingsWithoutTheState)
{
    make_client(1, peer);
    Net_player->flags |= NETINFO_FLAG_GAME_HOST;
    std::snprintf(::Netgame.name, sizeof(::Netgame.name), "%s", "Renamed Game");
    ::Netgame.max_players = 6;
    ::Netgame.game_state = NG_STATE_HOST_SETUP;
    multi_send_netgame_update(nullptr);
    const std::string update = queued(1);
    // type, four strings (the name 12, three empty), seven words, the debug byte.
    ASSERT_EQ(update.size(), 1u + 13u + 3u + 28u + 1u);
    EXPECT_EQ(u8_at(update, 0), PKT_NETGAME_UPDATE);

    // The standalone server takes it and passes it on with its own state.
    become_fresh_machine();
    make_master(true);
    FakePeer other(LoopbackFamily::V4Mapped);
    // The record gets the peer's address and the game host flag; the update below is accepted
    // because its sender matches such a record.
    net_player_record& host = add_participant(1, peer.address(), "GameHost", 3);
    host.flags |= NETINFO_FLAG_GAME_HOST;
    add_participant(2, other.address(), "Other", 4);
    ::Netgame.game_state = NG_STATE_HOST_SETUP;
    receive(update, peer.address());
    EXPECT_STREQ(::Netgame.name, "Renamed Game");
    EXPECT_EQ(::Netgame.max_players, 6);
    EXPECT_EQ(::Netgame.game_state, NG_STATE_HOST_SETUP);
    const std::string relayed = queued(2);
    // The relayed packet is the received one with a four-byte state word behind it: 46 bytes
    // become 50, and the state is read at offset 46.
    ASSERT_EQ(relayed.size(), update.size() + 4u);
    EXPECT_EQ(int_at(relayed, update.size()), NG_STATE_HOST_SETUP);

    // A plain client may not change the game.
    clear_queued();
    // Swaps only the name field. Offset 14 is the first byte after the type, the length byte and
    // the twelve characters of "Renamed Game", so the rest of the packet stays valid and only the
    // sender can be the ground for refusing it.
    receive(update.substr(0, 1) + text_field("Hijacked") + update.substr(14), other.address());
    EXPECT_STREQ(::Netgame.name, "Renamed Game");
    EXPECT_TRUE(queued(1).empty());
}

// The game host of a standalone server chooses the settings, the flags
// among them, but the master's own join state stays as its joins make it:
// a word without the someone-is-joining bit stops no in-game join under way
// (its steps still run, and a further joiner is still refused), and a word
// with the joining bits starts none. What the master passes on carries its
// own bits.
TEST_F(NetgameFamily, AGameHostsSettingsKeepTheMastersOwnJoinState)
{
    // Writes the update field by field from the current settings, so that the flags word is the
    // only thing that differs from what the master already has. No state word follows, as in an
    // update from a game host who is not the master.
    const auto update_with_flags = [](int flags) {
        netgame_info settings = ::Netgame;
        multi_packet_builder packet(PKT_NETGAME_UPDATE);
        packet.add_string(settings.name);
        packet.add_string(settings.mission_name);
        packet.add_string(settings.title);
        packet.add_string(settings.campaign_name);
        packet.add_int(settings.campaign_mode);
        packet.add_int(settings.max_players);
        packet.add_int(settings.security);
        packet.add_int(settings.respawn);
        packet.add_int(flags);
        packet.add_int(settings.type_flags);
        packet.add_int(settings.version_info);
        packet.add_ubyte(settings.debug_flags);
        return bytes_of(packet);
    };
    // Where the flags stand in an update: after the type, four strings and
    // four words.
    const auto flags_at = [] {
        // Starts with the type byte and the four words; each text then adds its length byte and
        // its characters. With four empty texts the flags would stand at 21.
        std::size_t at = 1 + 16;
        for (const char* text : {::Netgame.name, ::Netgame.mission_name, ::Netgame.title, ::Netgame.campaign_name}) {
            at += 1 + std::strlen(text);
        }
        return at;
    };
    for (const bool joining : {true, false}) {
        SCOPED_TRACE(joining ? "an in-game join under way" : "nobody joining");
        TearDown();
        SetUp();
        make_master(true);
        ::Netgame.game_state = NG_STATE_IN_MISSION;
        Cmdline_ingame_join = true;
        net_player_record& host = add_participant(1, peer.address(), "GameHost", 3);
        host.flags |= NETINFO_FLAG_GAME_HOST;
        ::Netgame.host = &host;
        FakePeer other(LoopbackFamily::V4Mapped, 4);
        add_participant(4, other.address(), "Other", 4);
        FakeReliablePeer joiner(LoopbackFamily::V4Mapped, 2);
        int index = -1;
        // The join is taken through the real calls up to the reliable connection, so the joining
        // flag comes from the join code itself, as the assertion on the flags below confirms. The
        // connection also has to be complete for the server frame later on to move the join
        // forward.
        if (joining) {
            join_request jr;
            std::strcpy(jr.callsign, "Joiner");
            multi_accept_join_request(&jr, &joiner.address(), -1);
            index = find_player_by_address(&joiner.address());
            ASSERT_GT(index, 0);
            ASSERT_GT(connect_peer(joiner), 0);
            multi_accept_connections();
            ASSERT_TRUE(Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED);
        }
        const int own = joining ? NG_FLAG_INGAME_JOINING : 0;
        ASSERT_EQ(::Netgame.flags, own);
        clear_queued();

        // Each word contradicts the master's join state: it lacks the joining bit while someone
        // joins, and carries both joining bits while nobody does. The temporarily closed bit is in
        // both and must get through, which shows that the rest of the word is taken.
        const int word = joining ? NG_FLAG_TEMP_CLOSED : NG_FLAG_TEMP_CLOSED | NG_FLAG_INGAME_JOINING |
                                                             NG_FLAG_INGAME_JOINING_CRITICAL;
        receive(update_with_flags(word), peer.address());
        EXPECT_EQ(::Netgame.flags, own | NG_FLAG_TEMP_CLOSED);
        const std::string relayed = queued(4);
        EXPECT_EQ(u8_at(relayed, 0), PKT_NETGAME_UPDATE);
        EXPECT_EQ(int_at(relayed, flags_at()), own | NG_FLAG_TEMP_CLOSED);
        if (joining) {
            // The join must still advance after the update: this frame is expected to send the
            // joiner its settings.
            multi_ingame_server_frame();
            EXPECT_TRUE(Net_players[index].join_progress & INGAME_JOIN_SETTINGS_SENT);
        }
        FakePeer later(LoopbackFamily::V4Mapped, 3);
        join_request next;
        std::strcpy(next.callsign, "Later");
        next.version = JOIN_MIN_VERSION;
        next.flags = JOIN_FLAG_AS_OBSERVER; // the mission has no free ship, an observer no need of one
        ::Netgame.options.max_observers = 3;
        // Shows the state through its effect: a second joiner gets this refusal only while the
        // first join is under way. Without one, the answer merely has to be a different one.
        const int answer = multi_eval_join_request(&next, &later.address());
        if (joining) {
            EXPECT_EQ(answer, JOIN_DENY_JR_INGAME_JOIN);
        } else {
            EXPECT_NE(answer, JOIN_DENY_JR_INGAME_JOIN);
        }
    }
}

TEST_F(NetgameFamily, AClientFollowsTheAnnouncedGameState)
{
    struct Case {
        const char* name;
        int old_state;
        int screen; // 0: none
        int new_state;
        int event;  // -1 none
        bool game_host;
    };
    // What happens depends on the old state and screen as well as on the new state. The briefing
    // raises an event when it follows the mission sync but none from forming, and the mission sync
    // raises none for a client already in the briefing. State and mission name are taken over in
    // all rows, with or without an event.
    const Case cases[] = {
        {"forming to the next briefing", NG_STATE_FORMING, 0, NG_STATE_MISSION_SYNC, GS_EVENT_MULTI_MISSION_SYNC, false},
        {"the host set-up to the next briefing", NG_STATE_HOST_SETUP, GS_STATE_MULTI_HOST_SETUP, NG_STATE_MISSION_SYNC,
            GS_EVENT_MULTI_MISSION_SYNC, false},
        {"the briefing stays", NG_STATE_BRIEFING, GS_STATE_BRIEFING, NG_STATE_MISSION_SYNC, -1, false},
        {"the debriefing to the next briefing", NG_STATE_DEBRIEF, GS_STATE_DEBRIEF, NG_STATE_MISSION_SYNC,
            GS_EVENT_MULTI_MISSION_SYNC, false},
        {"the debriefing back to forming", NG_STATE_DEBRIEF, GS_STATE_DEBRIEF, NG_STATE_FORMING,
            GS_EVENT_MULTI_CLIENT_SETUP, false},
        {"the game host back to forming", NG_STATE_DEBRIEF, GS_STATE_DEBRIEF, NG_STATE_FORMING,
            GS_EVENT_MULTI_HOST_SETUP, true},
        {"forming stays forming", NG_STATE_BRIEFING, 0, NG_STATE_FORMING, -1, false},
        {"the mission sync to the briefing", NG_STATE_MISSION_SYNC, GS_STATE_MULTI_MISSION_SYNC, NG_STATE_BRIEFING,
            GS_EVENT_START_BRIEFING, false},
        {"forming to the briefing", NG_STATE_FORMING, 0, NG_STATE_BRIEFING, -1, false},
        {"any other state", NG_STATE_FORMING, 0, NG_STATE_IN_MISSION, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        make_client(1, peer);
        if (c.game_host) {
            Net_player->flags |= NETINFO_FLAG_GAME_HOST;
        }
        // Set beforehand so that its removal can be seen at the end of the row.
        Net_player->flags |= NETINFO_FLAG_MISSION_OK;
        ::Netgame.game_state = c.old_state;
        if (c.screen != 0) {
            gameseq_push_state(c.screen);
        }
        multi_packet_builder update(PKT_NETGAME_UPDATE);
        update.add_string("Game");
        update.add_string("second");
        update.add_string("Second");
        update.add_string("");
        for (int i = 0; i < 7; ++i) {
            update.add_int(0);
        }
        update.add_ubyte(0);
        // The state is the last word, behind the debug byte, and is present only in updates from
        // the master.
        update.add_int(c.new_state);
        receive(bytes_of(update), peer.address());
        EXPECT_EQ(::Netgame.game_state, c.new_state);
        EXPECT_STREQ(::Netgame.mission_name, "second");
        EXPECT_EQ(gameseq_get_event(), c.event);
        // The current mission file is set only on the way to a mission sync or a briefing. Going
        // back to forming raises an event too, but leaves the file name empty.
        const bool moved = c.event != -1 && c.new_state != NG_STATE_FORMING;
        EXPECT_STREQ(Game_current_mission_filename, moved ? "second" : "");
        // Leaving the debriefing resets the records for the next mission.
        EXPECT_EQ((Net_player->flags & NETINFO_FLAG_MISSION_OK) == 0, c.old_state == NG_STATE_DEBRIEF);
    }
}

TEST_F(NetgameFamily, AMissionLoadsOnceAndStartsForEachKindOfClient)
{
    make_client(1, peer);
    const std::string load = std::string(1, static_cast<char>(PKT_LOAD_MISSION_NOW)) + text_field("duel");
    receive(load, peer.address());
    EXPECT_STREQ(Game_current_mission_filename, "duel");
    EXPECT_STREQ(::Netgame.mission_name, "duel");
    EXPECT_EQ(Net_player->state, NETPLAYER_STATE_MISSION_LOADED);
    EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_MISSION_OK);
    EXPECT_TRUE(Multi_mission_loaded);
    // The second in the same level is ignored; a path is never taken.
    receive(std::string(1, static_cast<char>(PKT_LOAD_MISSION_NOW)) + text_field("other"), peer.address());
    EXPECT_STREQ(Game_current_mission_filename, "duel");
    // With the flag still set, the next packet would be dropped as a second load. Clearing it
    // leaves the path in the name as the only reason to refuse.
    Multi_mission_loaded = false;
    receive(std::string(1, static_cast<char>(PKT_LOAD_MISSION_NOW)) + text_field("..\\..\\evil"), peer.address());
    EXPECT_STREQ(Game_current_mission_filename, "duel");

    // A regular client enters the mission; one joining in progress takes
    // the state along and goes to the ship choice.
    const std::string start(1, static_cast<char>(PKT_MISSION_START));
    receive(start, peer.address());
    EXPECT_EQ(::Netgame.game_state, NG_STATE_IN_MISSION);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_ENTER_GAME);
    EXPECT_NE(multi_screen_description().find("Received mission start\n"), std::string::npos);
    Net_player->flags |= NETINFO_FLAG_INGAME_JOIN;
    // Paused differs from the in-mission state that a plain start sets, so the value can only have
    // come from the packet.
    receive(start + le32(NG_STATE_PAUSED), peer.address());
    EXPECT_EQ(::Netgame.game_state, NG_STATE_PAUSED);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_INGAME_PRE_JOIN);

    // The master sends the state only to a joiner.
    become_fresh_machine();
    make_master(false);
    add_participant(1, peer.address(), "Regular", 1);
    net_player_record& joiner = add_participant(2, loopback_address(LoopbackFamily::V4Mapped, 5300), "Joiner", 2);
    joiner.flags |= NETINFO_FLAG_INGAME_JOIN;
    ::Netgame.game_state = NG_STATE_IN_MISSION;
    multi_send_mission_start(&joiner);
    // The send to everybody passes over the joiner: its queue must hold just the one packet with
    // the state, and the regular participant's just the plain one.
    multi_send_mission_start(nullptr);
    EXPECT_EQ(queued(1), start);
    EXPECT_EQ(queued(2), start + le32(NG_STATE_IN_MISSION));
}

TEST_F(NetgameFamily, AMatchingMissionChecksumMarksTheParticipant)
{
    make_master(false);
    Multi_mission_checksum = 0x1234;
    Multi_mission_size = 999;
    net_player_record& same = add_participant(1, peer.address(), "Same", 1);
    const net_address other_addr = loopback_address(LoopbackFamily::V4Mapped, 5400);
    net_player_record& other = add_participant(2, other_addr, "Other", 2);
    receive(std::string(1, static_cast<char>(PKT_MISSION_CHECKSUM)) + le16(0x1234) + le32(999), peer.address());
    // The checksum is the same but the size is one byte short, 998 against 999; both have to match
    // before the participant is marked.
    receive(std::string(1, static_cast<char>(PKT_MISSION_CHECKSUM)) + le16(0x1234) + le32(998), other_addr);
    EXPECT_TRUE(same.flags & NETINFO_FLAG_MISSION_OK);
    EXPECT_FALSE(other.flags & NETINFO_FLAG_MISSION_OK);
    // Put back here so that later tests do not find a mission checksum and size from this one.
    Multi_mission_checksum = 0;
    Multi_mission_size = -1;
}

TEST_F(NetgameFamily, AClientTakesTheCountdownOnlyOnTheBriefing)
{
    make_client(1, peer);
    const std::string countdown = std::string(1, static_cast<char>(PKT_COUNTDOWN)) + '\x05';
    // Sent first without the briefing screen, where the value must stay at -1; the same bytes
    // count once the screen has been pushed.
    receive(countdown, peer.address());
    EXPECT_EQ(Multi_screen_countdown, -1);
    gameseq_push_state(GS_STATE_BRIEFING);
    receive(countdown, peer.address());
    EXPECT_EQ(Multi_screen_countdown, 5);
    // A game host asks the server with 255.
    Net_player->flags |= NETINFO_FLAG_GAME_HOST;
    multi_send_countdown(MULTI_COUNTDOWN_REQUEST);
    EXPECT_EQ(queued(1), std::string(1, static_cast<char>(PKT_COUNTDOWN)) + '\xFF');
}

} // namespace
