/*
 * Feeds hand-built packets to a machine as if they came from chosen addresses, then checks the
 * netgame, the player records and what was queued for the participants. Most tests use a
 * standalone server with the game host at record 1 and a plain player at record 2, so the same
 * packet can be sent by both and the sender decides the outcome. Others need a client, or a master
 * that plays itself. Replies are cleared and game events drained between steps where a later check
 * must see just what its own packet caused.
 */
#include "network/multi_options.h"

#include "network/multi_campaign.h"
#include "network/multi_packet.h"
#include "network/multi_team.h"

#include "net_game.h"
#include "net_packets.h"

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace net_game_testing;
using kest::testing::loopback_address;

// The options packet of a code with its fields.
std::string options_packet(int code, const std::string& fields)
{
    // Two bytes, the packet type and the option code, come before the fields.
    return std::string{static_cast<char>(PKT_MULTI_OPTIONS), static_cast<char>(code)} + fields;
}

// The 29 bytes of a server options record.
std::string server_fields(const multi_server_options& mso)
{
    // The size adds up as 2 single bytes, 8 for flags and respawn, 3 single bytes and 16 for the
    // last four numbers. The order must match what the receiver reads. The defaults test also uses
    // this string to compare two records in one go.
    return std::string{static_cast<char>(mso.squad_set), static_cast<char>(mso.endgame_set)} + le32(mso.flags) +
           le32(static_cast<int>(mso.respawn)) +
           std::string{static_cast<char>(mso.max_observers), static_cast<char>(mso.skill_level),
               static_cast<char>(mso.voice_qos)} +
           le32(mso.voice_token_wait) + le32(mso.voice_record_time) + le32(mso.mission_time_limit) +
           le32(mso.kill_limit);
}

std::string mission_choice(int type_flags, int respawn, bool campaign, const std::string& name)
{
    // The campaign byte decides whether the name is taken as a campaign or as a mission.
    return options_packet(MULTI_OPTION_MISSION,
        le32(type_flags) + le32(respawn) + std::string(1, campaign ? '\1' : '\0') + text_field(name));
}

std::vector<int> queued_events()
{
    // Reading removes the events, so a second call returns just those posted since the first; -1
    // marks an empty queue.
    std::vector<int> events;
    for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
        events.push_back(e);
    }
    return events;
}

class Options : public NetGameTest {
protected:
    void TearDown() override
    {
        // The tests change these two globals, so they are reset here and do not leak into the next
        // test.
        Cmdline_object_update_cap = 3;
        Multi_sync_mode = -1;
        NetGameTest::TearDown();
    }

    // A standalone server with its game host at record 1 and a player at 2.
    void standalone_game()
    {
        make_master(true);
        // The host is marked in two places, the flag on its record and the Netgame.host pointer
        // set below; the two must agree.
        add_participant(1, host_addr, "Boss", 11).flags |= NETINFO_FLAG_GAME_HOST;
        add_participant(2, player_addr, "Wing", 12);
        Netgame.host = &Net_players[1];
        // Drops whatever setting up the participants queued, so that tests can look at the first
        // byte of a queue.
        clear_queued();
    }

    // The two addresses differ in their port, which is enough to tell the senders apart.
    net_address host_addr = loopback_address(LoopbackFamily::V4Mapped, 7301);
    net_address player_addr = loopback_address(LoopbackFamily::V4Mapped, 7302);
};

TEST_F(Options, DefaultsAreThoseOfANewGame)
{
    multi_server_options mso;
    // Spoils one field first, so that the comparison fails if the fill leaves existing values
    // alone.
    mso.kill_limit = 1;
    multi_options_fill_server_defaults(&mso);
    EXPECT_EQ(server_fields(mso), server_fields(multi_server_options()));
    EXPECT_EQ(mso.squad_set, 2);
    EXPECT_EQ(mso.endgame_set, 3);
    EXPECT_EQ(mso.flags, 3);
    EXPECT_EQ(mso.respawn, 2u);
    EXPECT_EQ(mso.max_observers, 2);
    EXPECT_EQ(mso.skill_level, 2);
    EXPECT_EQ(mso.voice_qos, 10);
    EXPECT_EQ(mso.voice_token_wait, 2000);
    EXPECT_EQ(mso.voice_record_time, 5000);
    EXPECT_EQ(mso.mission_time_limit, -65536);
    EXPECT_EQ(mso.kill_limit, 9999);
    multi_local_options mlo;
    // Cleared so that the 5 checked below must come from the fill.
    mlo.flags = 0;
    multi_options_fill_local_defaults(&mlo);
    EXPECT_EQ(mlo.flags, 5);
    EXPECT_EQ(mlo.obj_update_level, 2);
}

TEST_F(Options, ServerOptionsToggleTheTemporaryClosureOnceAndAreStoredWithoutIt)
{
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    multi_server_options mso;
    // The toggle bit is a command, not a setting: it flips the netgame's closed flag on arrival
    // and is removed before storing, which leaves 0x3. The same packet received twice therefore
    // closes the game and opens it again.
    mso.flags = MSO_FLAG_TOGGLE_TEMP_CLOSED | 0x3;
    mso.kill_limit = 12;
    mso.skill_level = 3;
    const std::string packet = options_packet(MULTI_OPTION_SERVER, server_fields(mso));
    ASSERT_EQ(packet.size(), 31u);

    receive(packet, server.address());
    EXPECT_EQ(Netgame.flags & NG_FLAG_TEMP_CLOSED, NG_FLAG_TEMP_CLOSED);
    EXPECT_EQ(Netgame.options.flags, 0x3);
    EXPECT_EQ(Netgame.options.kill_limit, 12);
    EXPECT_EQ(Game_skill_level, 3);
    receive(packet, server.address());
    EXPECT_EQ(Netgame.flags & NG_FLAG_TEMP_CLOSED, 0);

    // A skill level beyond the table's is the easiest one; another client's
    // options do not reach the netgame.
    mso.skill_level = 9;
    receive(options_packet(MULTI_OPTION_SERVER, server_fields(mso)), server.address());
    EXPECT_EQ(Game_skill_level, 0);
    // This sender has a player record but is not the server. Its kill limit of 77 must leave the
    // stored 12 as it was.
    add_participant(2, loopback_address(LoopbackFamily::V4Mapped, 7399), "Other", 40);
    mso.kill_limit = 77;
    receive(options_packet(MULTI_OPTION_SERVER, server_fields(mso)), Net_players[2].p_info.addr);
    EXPECT_EQ(Netgame.options.kill_limit, 12);
}

TEST_F(Options, StandaloneTakesServerOptionsFromTheGameHostAndRelaysThem)
{
    standalone_game();
    multi_server_options mso;
    mso.respawn = 5;
    mso.kill_limit = 30;
    const std::string packet = options_packet(MULTI_OPTION_SERVER, server_fields(mso));

    // A plain player may not set the game's options.
    receive(packet, player_addr);
    // Still the default, and nothing was relayed to the player's own queue either.
    EXPECT_EQ(Netgame.options.kill_limit, 9999);
    EXPECT_TRUE(queued(2).empty());

    receive(packet, host_addr);
    EXPECT_EQ(Netgame.options.kill_limit, 30);
    // The respawn count is kept in the netgame itself as well as in its options, and both have to
    // follow the packet.
    EXPECT_EQ(Netgame.respawn, 5);
    // Without its voice system a standalone turns voice off for the game.
    EXPECT_EQ(Netgame.options.flags & MSO_FLAG_NO_VOICE, MSO_FLAG_NO_VOICE);
    // The relay repeats the 31 received bytes unchanged, and the netgame update follows in the
    // same queue, so its type is the byte at index 31.
    const std::string to_player = queued(2);
    ASSERT_GE(to_player.size(), 32u);
    EXPECT_EQ(to_player.substr(0, 31), packet);
    EXPECT_EQ(u8_at(to_player, 31), PKT_NETGAME_UPDATE);
    // Not back to the sender, which gets the netgame update only.
    EXPECT_EQ(u8_at(queued(1), 0), PKT_NETGAME_UPDATE);
}

TEST_F(Options, LocalOptionsAreCappedAtTheCommandLineLevel)
{
    make_master(false);
    net_player_record& client = add_participant(1, player_addr, "Wing", 12);
    // The cap is a level number: a request for the LAN level is lowered to medium, while the low
    // level requested next lies under the cap and is kept. The flags pass through as sent.
    Cmdline_object_update_cap = 1;
    receive(options_packet(MULTI_OPTION_LOCAL, le32(0x11) + le32(OBJ_UPDATE_LAN)), player_addr);
    EXPECT_EQ(client.p_info.options.flags, 0x11);
    EXPECT_EQ(client.p_info.options.obj_update_level, OBJ_UPDATE_MEDIUM);
    receive(options_packet(MULTI_OPTION_LOCAL, le32(0x1) + le32(OBJ_UPDATE_LOW)), player_addr);
    EXPECT_EQ(client.p_info.options.obj_update_level, OBJ_UPDATE_LOW);
}

TEST_F(Options, AMissionChoiceNamingTheSameCampaignKeepsItsPlayerCount)
{
    standalone_game();
    std::snprintf(Netgame.campaign_name, sizeof(Netgame.campaign_name), "%s", "tour");
    // A count set by hand: if the campaign were read again for the same name, 7 would not survive.
    Netgame.max_players = 7;
    receive(mission_choice(NG_TYPE_TVT, 3, true, "tour"), host_addr);
    EXPECT_EQ(Netgame.max_players, 7);
    EXPECT_EQ(Netgame.campaign_mode, 1);
    EXPECT_EQ(Netgame.type_flags, NG_TYPE_TVT);
    EXPECT_EQ(Netgame.respawn, 3);
    EXPECT_EQ(u8_at(queued(1), 0), PKT_TEAM_CHANGE); // the teams were reset

    // Another campaign is read; one that cannot be read allows no players.
    clear_queued();
    receive(mission_choice(NG_TYPE_TVT, 3, true, "missing"), host_addr);
    EXPECT_EQ(Netgame.max_players, 0);
    EXPECT_STREQ(Netgame.campaign_name, "missing");
    // The type is the same as in the previous choice, and this time the netgame update is first in
    // the queue rather than a team change.
    EXPECT_EQ(u8_at(queued(1), 0), PKT_NETGAME_UPDATE);

    // A mission, by a non-host, or with a path, changes nothing.
    receive(mission_choice(0, 1, false, "duel.mv2"), player_addr);
    // The sender is the host here, so it is the path in the name that gets the choice refused.
    receive(mission_choice(0, 1, false, "..\\duel.mv2"), host_addr);
    EXPECT_EQ(Netgame.campaign_mode, 1);
    receive(mission_choice(0, 1, false, "duel.mv2"), host_addr);
    EXPECT_EQ(Netgame.campaign_mode, 0);
    // The chosen name has to reach both the netgame and the game's current mission file name.
    EXPECT_STREQ(Netgame.mission_name, "duel.mv2");
    EXPECT_STREQ(Game_current_mission_filename, "duel.mv2");
}

TEST_F(Options, TheGameHostsNetgameSettingsReachOnlyAStandalone)
{
    standalone_game();
    const std::string packet =
        options_packet(MULTI_OPTION_START_GAME, text_field("Night Fight") + le32(NG_MODE_PASSWORD) + le32(4) +
                                                    text_field("a-very-long-password-indeed"));
    receive(packet, player_addr);
    EXPECT_STREQ(Netgame.name, "");
    receive(packet, host_addr);
    EXPECT_STREQ(Netgame.name, "Night Fight");
    EXPECT_EQ(Netgame.mode, NG_MODE_PASSWORD);
    EXPECT_EQ(Netgame.security, 4);
    // The 27 characters sent are cut to the first 16 rather than the packet being refused.
    EXPECT_STREQ(Netgame.passwd, "a-very-long-pass");

    // A master that plays itself takes no such settings.
    become_fresh_machine();
    make_master(false);
    add_participant(1, host_addr, "Boss", 11).flags |= NETINFO_FLAG_GAME_HOST;
    receive(packet, host_addr);
    EXPECT_STREQ(Netgame.name, "");
}

TEST_F(Options, APacketFromAnUnknownSenderIsLoggedAndSkippedWhole)
{
    standalone_game();
    // What follows the security number depends on the mode: the rank mode here carries a 4-byte
    // number, where the password mode in the previous test carries text. Code 9 is no option the
    // other tests use and has no fields.
    struct {
        int code;
        std::string fields;
    } const cases[] = {
        {MULTI_OPTION_SERVER, server_fields(multi_server_options())},
        {MULTI_OPTION_LOCAL, le32(1) + le32(2)},
        {MULTI_OPTION_START_GAME, text_field("name") + le32(NG_MODE_RANK_ABOVE) + le32(0) + le32(3)},
        {MULTI_OPTION_MISSION, le32(0) + le32(0) + std::string(1, '\0') + text_field("m.mv2")},
        {9, ""},
    };
    for (const auto& c : cases) {
        const std::string packet = options_packet(c.code, c.fields);
        const std::unique_ptr<kest::testing::LogCapture> log = capture_network_log();
        header_info hinfo;
        hinfo.addr = loopback_address(LoopbackFamily::V4Mapped, 7999);
        // Dispatched directly instead of through receive, because the test needs the header's
        // count of processed bytes.
        multi_dispatch_packet(reinterpret_cast<const ubyte*>(packet.data()), static_cast<int>(packet.size()), &hinfo);
        // The whole packet must be consumed even when it is ignored, since that count tells where
        // the next packet in a buffer begins. For code 9 that is just the two leading bytes.
        EXPECT_EQ(hinfo.bytes_processed, static_cast<int>(packet.size())) << c.code;
        if (c.code != 9) {
            EXPECT_NE(log->text().find("Received packet from unknown player!\n"), std::string::npos) << c.code;
        }
    }
    EXPECT_EQ(Netgame.options.flags, multi_server_options().flags);
    EXPECT_STREQ(Netgame.name, "");
}

TEST_F(Options, MissionRequestsComeOnlyFromTheGameHostOfAStandalone)
{
    standalone_game();
    Netgame.type_flags = NG_TYPE_TVT;
    // A request starts with its type and a 4-byte number, 0 before loading and 1 after it. A
    // mission adds a zero byte and the name: 1 + 4 + 1, then 8 characters and one more byte for
    // the text field, 15 in all.
    const std::string mission = std::string(1, static_cast<char>(PKT_MISSION_REQUEST)) + le32(0) +
                                std::string(1, '\0') + text_field("duel.mv2");
    // A campaign request has a second byte after the campaign flag: 1 starts the named campaign,
    // while 0 in the next packet advances it.
    const std::string campaign = std::string(1, static_cast<char>(PKT_MISSION_REQUEST)) + le32(0) +
                                 std::string{'\1', '\1'} + text_field("tour");
    const std::string advance = std::string(1, static_cast<char>(PKT_MISSION_REQUEST)) + le32(0) +
                                std::string{'\1', '\0'} + text_field("tour");
    EXPECT_EQ(mission.size(), 7u + 8u);
    EXPECT_EQ(campaign.size(), 8u + 4u);

    receive(mission, player_addr);
    EXPECT_TRUE(queued_events().empty());
    EXPECT_STREQ(Netgame.mission_name, "");

    receive(mission, host_addr);
    EXPECT_STREQ(Netgame.mission_name, "duel.mv2");
    EXPECT_STREQ(Game_current_mission_filename, "duel.mv2");
    EXPECT_EQ(Multi_sync_mode, 0);
    // Draining the queue here matters as much as the comparison, because the post-load step
    // expects the same event again.
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_MULTI_MISSION_SYNC});
    // In a team game every team is locked and sent.
    EXPECT_NE(Net_players[2].flags & NETINFO_FLAG_TEAM_LOCKED, 0);
    EXPECT_EQ(u8_at(queued(2), 0), PKT_TEAM_CHANGE);

    receive(campaign, host_addr);
    EXPECT_STREQ(Netgame.campaign_name, "tour");
    EXPECT_NE(Game_mode & GM_CAMPAIGN_MODE, 0);
    // The advance readies the players for the next mission.
    Net_players[2].p_info.ship_class = 3;
    receive(advance, host_addr);
    EXPECT_EQ(Net_players[2].p_info.ship_class, -1);
    // Discards the events of the campaign and advance requests, so that the last check sees what
    // the post-load request posted.
    queued_events();

    // This form ends after the number; it names no mission, because it just moves the sync on to
    // mode 1.
    const std::string post_load = std::string(1, static_cast<char>(PKT_MISSION_REQUEST)) + le32(1);
    receive(post_load, host_addr);
    EXPECT_EQ(Multi_sync_mode, 1);
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_MULTI_MISSION_SYNC});
}

} // namespace
