// Actions on the campaign, the pilot and the mission's talk in the game
// harness: branching and ending the campaign, the end of the mission, scores,
// medals and granted classes; sending messages from ships, wings and command,
// in timed lists and at random; personas with their records; the built-in
// message switches; subtitles and the death message.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_types.h"

#include "camera/camera.h"
#include "gamesequence/gamesequence.h"
#include "io/key.h"
#include "io/timer.h"
#include "menuui/medals.h"
#include "menuui/redalert.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_pmsg.h"
#include "network/multi_sent.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace
{

// Returns the waiting game events in order and empties the queue while doing so. Each call
// therefore reports only what was posted since the last one, and a call whose result is ignored
// serves to discard old events.
std::vector<int> queued_events()
{
    std::vector<int> events;
    for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
        events.push_back(e);
    }
    return events;
}

// Runs campaign, message and network actions on a game of its own. These actions write to globals
// outside the harness, such as Campaign, Medals and Netgame, which is why both SetUp and TearDown
// clear state by hand.
class MissionActions : public sexp_game_test::OwnGame
{
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // Drops events left over from starting the mission, so that the first check in a test sees
        // only its own.
        queued_events();
        Multi_sent.clear();
    }
    void TearDown() override
    {
        campaign_free();
        Medals.clear();
        Game_mode &= ~GM_CAMPAIGN_MODE;
        game.set_multiplayer_host(false);
        // A fresh value clears the type flags, campaign mode and game state that single tests set.
        Netgame = netgame_info();
        Current_sexp_network_packet.reset();
    }

    // Replaces the campaign with one made of the given file names, in order, so a name's position
    // in the list is the mission index the tests expect. Only names and the count are filled in.
    static void campaign_of(const std::vector<const char*>& missions)
    {
        campaign_free();
        for (std::size_t i = 0; i < missions.size(); ++i) {
            // strdup gives each entry a heap copy of its own, so Campaign does not point into the
            // caller's literals.
            Campaign.missions[i].name = strdup(missions[i]);
        }
        Campaign.num_missions = static_cast<int>(missions.size());
    }

    // The messages waiting in the queue: (sender, group, delay stamp).
    struct queued {
        // A string of its own, so that a snapshot stays valid after clear_queue has reset the
        // entry it came from.
        std::string who_from;
        int group;
        int min_delay_stamp;
    };
    // Copies the entries in the order they stand in the queue, which need not be the order they
    // were sent in; tests that compare several entries sort them first.
    static std::vector<queued> queue()
    {
        std::vector<queued> q;
        for (int i = 0; i < MessageQ_num; ++i) {
            q.push_back({MessageQ[i].who_from, MessageQ[i].group, MessageQ[i].min_delay_stamp});
        }
        return q;
    }
    static void clear_queue()
    {
        // The loop needs the old count, so the count is set to zero only after the entries are
        // reset.
        for (int i = 0; i < MessageQ_num; ++i) {
            MessageQ[i] = queued_message();
        }
        MessageQ_num = 0;
    }
};

TEST_F(MissionActions, CampaignBranchesAndEnds)
{
    campaign_of({"one.mv2", "Two.mv2", "three.mv2"});
    game.evaluate("( end-of-campaign )");
    EXPECT_EQ(Campaign.next_mission, -1);
    game.evaluate("( next-mission \"two.MV2\" )");
    // The name is matched without regard to case: "two.MV2" finds "Two.mv2" at index 1.
    EXPECT_EQ(Campaign.next_mission, 1);

    // A mission the campaign does not hold is warned about and changes
    // nothing (it used to stop the game).
    const FormulaEvaluation unknown = game.evaluate("( next-mission \"four.mv2\" )");
    EXPECT_TRUE(unknown.error.empty()) << unknown.error;
    EXPECT_TRUE(unknown.warned("Mission name four.mv2 not found in campaign file for next-mission command"))
        << unknown.log;
    EXPECT_EQ(Campaign.next_mission, 1);

    // end-campaign acts in a campaign only.
    game.evaluate("( end-campaign )");
    EXPECT_TRUE(queued_events().empty());
    Game_mode |= GM_CAMPAIGN_MODE;
    game.evaluate("( end-campaign )");
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_END_CAMPAIGN});
    // With a dying player the optional argument decides: false posts nothing, true ends the
    // campaign all the same.
    Player_ship->flags.set(Ship::Ship_Flags::Dying);
    game.evaluate("( end-campaign ( false ) )");
    EXPECT_TRUE(queued_events().empty());
    game.evaluate("( end-campaign ( true ) )");
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_END_CAMPAIGN});
}

TEST_F(MissionActions, EndMission)
{
    // Set beforehand, so that the plain end-mission can be seen to clear it.
    The_mission.flags.set(Mission::Spec_Flags::Mission_end_to_mainhall);
    const FormulaEvaluation alone = game.evaluate("( end-mission )");
    EXPECT_EQ(alone.stored, SEXP_TRUE);
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_DEBRIEF});
    EXPECT_FALSE(The_mission.flags[Mission::Spec_Flags::Mission_end_to_mainhall]);

    // To the main hall instead of the next mission; booted to the main hall.
    game.evaluate("( end-mission ( true ) ( false ) ( true ) )");
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Mission_end_to_mainhall]);
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_DEBRIEF});
    // The second argument skips the debriefing: the event is GS_EVENT_END_GAME where the calls
    // above posted GS_EVENT_DEBRIEF.
    game.evaluate("( end-mission ( true ) ( true ) )");
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_END_GAME});

    // A dying player ends it only when asked to even if dead.
    Player_ship->flags.set(Ship::Ship_Flags::Dying);
    game.evaluate("( end-mission ( false ) )");
    EXPECT_TRUE(queued_events().empty());
    game.evaluate("( end-mission ( true ) )");
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_DEBRIEF});

    // A host tells every client, and resets its messaging unless a player
    // joins a game that plays no campaign.
    game.set_multiplayer_host(true);
    // Slot 1 stands for a connected client; what the host sends it reliably collects in its
    // buffer, where the test can read it.
    net_player_record& client = Net_players[1];
    client = net_player_record();
    client.flags = NETINFO_FLAG_CONNECTED;
    // A reset of the message input swallows typed keys for a while.
    const auto input_was_reset = [] {
        // True when the key was taken by the message input, which is the sign of a recent reset.
        // Moving the clock on by 1000 and processing once then ends that period, so asking also
        // readies the next check.
        const bool swallowed = multi_msg_text_key(KEY_A);
        stamp_ticker += 1000;
        multi_msg_process();
        return swallowed;
    };
    // The answer is ignored; the call only brings the input to a known state before the first
    // end-mission.
    input_was_reset();
    game.evaluate("( end-mission )");
    // The message to the client is a single byte, the packet type with nothing after it.
    ASSERT_EQ(client.s_info.reliable_buffer_size, 1);
    EXPECT_EQ(client.s_info.reliable_buffer[0], MULTI_PACKET_FORCE_END_MISSION);
    // Clears the client's buffer and also its connected flag, so the calls below have no client in
    // this slot to tell.
    client = net_player_record();
    EXPECT_TRUE(input_was_reset());
    Netgame.flags = NG_FLAG_INGAME_JOINING;
    game.evaluate("( end-mission )");
    EXPECT_FALSE(input_was_reset());
    // A network campaign without the debriefing goes on to its next mission.
    Netgame.campaign_mode = 1;
    game.evaluate("( end-mission )");
    // The joining flag is still set, yet the input is reset: the campaign mode outweighs it.
    EXPECT_TRUE(input_was_reset());
    Netgame.flags = 0;
    // Discards what the host's earlier end-mission calls posted, so that only the last one is
    // checked.
    queued_events();
    game.evaluate("( end-mission )");
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_MULTI_DOGFIGHT_DEBRIEF});
}

TEST_F(MissionActions, ScoresMedalsAndGrants)
{
    Player->stats.m_score = 300;
    game.evaluate("( change-player-score -500 \"Alpha 1\" )");
    // 300 - 500 would be -200; the score stops at 0. The 25 added next then gives exactly 25, so
    // no debt is carried along.
    EXPECT_EQ(Player->stats.m_score, 0);
    game.evaluate("( change-player-score 25 \"Alpha 1\" )");
    EXPECT_EQ(Player->stats.m_score, 25);
    EXPECT_TRUE(game.evaluate("( change-player-score 25 \"Alpha 2\" )")
                    .warned("Can not award points to 'Alpha 2'. Ship is not a player!"));
    EXPECT_EQ(Player->stats.m_score, 25);

    // Team scores in a team game only.
    game.evaluate("( change-team-score 10 0 )");
    EXPECT_EQ(Multi_team_score[0], 0);
    game.set_multiplayer_host(true);
    Netgame.type_flags = NG_TYPE_TVT;
    Multi_team_score[0] = Multi_team_score[1] = 0;
    game.evaluate("( change-team-score 10 0 )");
    game.evaluate("( change-team-score 5 2 )");
    // Team 0 stands for every team and real teams count from 1. Ten points to team 0 give both
    // entries 10, and five to team 2 raise index 1 to 15.
    EXPECT_EQ(Multi_team_score[0], 10);
    EXPECT_EQ(Multi_team_score[1], 15);
    EXPECT_TRUE(game.evaluate("( change-team-score 5 3 )").warned("Invalid team number. Team 3 does not exist"));
    game.set_multiplayer_host(false);
    // TearDown leaves the team scores alone, so they are cleared here.
    Multi_team_score[0] = Multi_team_score[1] = 0;

    // Medals and classes in a campaign only.
    Medals.resize(2);
    // With only two medals in the table, "Star" is index 0 and "Cross" index 1, the numbers
    // m_medal_earned is compared with below; -1 means none was earned.
    std::strcpy(Medals[0].name, "Star");
    std::strcpy(Medals[1].name, "Cross");
    game.evaluate("( grant-medal \"Star\" )");
    game.evaluate("( allow-ship \"Fixture Wedge\" )");
    game.evaluate("( grant-promotion )");
    EXPECT_EQ(Player->stats.m_medal_earned, -1);
    EXPECT_TRUE(Campaign.granted_ships.empty());
    EXPECT_FALSE(Player->flags & PLAYER_FLAGS_PROMOTED);

    Game_mode |= GM_CAMPAIGN_MODE;
    game.evaluate("( grant-medal \"star\" )");
    EXPECT_EQ(Player->stats.m_medal_earned, 0);
    const FormulaEvaluation second = game.evaluate("( grant-medal \"Cross\" )");
    EXPECT_TRUE(second.warned("Cannot grant more than one medal per mission!  New medal 'Cross' will replace old "
                              "medal 'Star'!"));
    // The warning does not refuse the grant: the second medal takes the place of the first.
    EXPECT_EQ(Player->stats.m_medal_earned, 1);
    game.evaluate("( grant-promotion )");
    EXPECT_TRUE(Player->flags & PLAYER_FLAGS_PROMOTED);

    const int wedge = ship_info_lookup("Fixture Wedge");
    game.evaluate("( allow-ship \"Fixture Wedge\" )");
    game.evaluate("( allow-ship \"Fixture Wedge\" )");
    game.evaluate("( allow-ship \"No Such Class\" )");
    // A class granted twice is listed twice, as grants are appended without looking for an earlier
    // one. The unknown class adds nothing.
    EXPECT_EQ(Campaign.granted_ships, (std::vector<int>{wedge, wedge}));
    EXPECT_TRUE(Campaign.granted_weapons.empty());
}

TEST_F(MissionActions, MissionSwitches)
{
    game.evaluate("( allow-treason ( true ) )");
    game.evaluate("( set-debriefing-toggled ( true ) )");
    game.evaluate("( set-debriefing-persona 3 )");
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::No_traitor]);
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Toggle_debriefing]);
    EXPECT_EQ(The_mission.debrief_persona_index, 3);
    game.evaluate("( allow-treason ( false ) )");
    game.evaluate("( set-debriefing-persona -2 )");
    EXPECT_FALSE(The_mission.flags[Mission::Spec_Flags::No_traitor]);
    // -2 is refused, so the persona keeps the 3 set above.
    EXPECT_EQ(The_mission.debrief_persona_index, 3);

    game.evaluate("( player-use-ai )");
    EXPECT_TRUE(Player_use_ai);
    game.evaluate("( player-not-use-ai )");
    EXPECT_FALSE(Player_use_ai);

    game.evaluate("( set-player-throttle-speed \"Alpha 1\" 150 )");
    // The throttle is a percentage and stops at 100.
    EXPECT_FLOAT_EQ(Player->throttle_percent, 100.0f);
    game.evaluate("( set-player-throttle-speed \"Alpha 1\" 40 )");
    EXPECT_FLOAT_EQ(Player->throttle_percent, 40.0f);

    game.evaluate("( set-death-message \"welcome\" )");
    // The argument is first looked up as a message name, ignoring case, and the text of that
    // message is used. The next formula matches no message, so its own words are used with $Leader
    // replaced.
    EXPECT_EQ(Player->death_message, "Welcome, Alpha 1.");
    game.evaluate("( set-death-message \"Flown by $Leader\" )");
    EXPECT_EQ(Player->death_message, "Flown by Alpha 1");
    game.evaluate("( set-death-message \"$quoteX$quote$semicolon$Leader\" )");
    // The marks are recognised wherever they begin, with no space needed after them: $quoteX
    // becomes a quotation mark followed by X, and $semicolon$Leader becomes a semicolon and then
    // the name.
    EXPECT_EQ(Player->death_message, "\"X\";Alpha 1");

    game.evaluate("( special-warpout-name \"Alpha 2\" \"Courier\" )");
    // The link is kept as an object number, not as an index into Ships.
    EXPECT_EQ(Ships[GameHarness::ship_index("Alpha 2")].special_warpout_objnum,
              Ships[GameHarness::ship_index("Courier")].objnum);
}

TEST_F(MissionActions, SendersOfMessages)
{
    clear_queue();
    // The older order, message before priority, is taken too.
    game.evaluate("( send-message \"Alpha 2\" \"Welcome\" \"normal\" )");
    // Fatal, because the checks below read the first queue entry, which is only meaningful if
    // something was queued.
    ASSERT_EQ(MessageQ_num, 1);
    EXPECT_STREQ(MessageQ[0].who_from, "Alpha 2");
    EXPECT_EQ(MessageQ[0].priority, MESSAGE_PRIORITY_NORMAL);
    clear_queue();

    // Wing Beta has not arrived: only a high priority message goes, from command.
    game.evaluate("( send-message \"Beta\" \"normal\" \"Welcome\" )");
    game.evaluate("( send-message \"Raider\" \"low\" \"Welcome\" )");
    EXPECT_EQ(MessageQ_num, 0);
    game.evaluate("( send-message \"Beta\" \"high\" \"Welcome\" )");
    ASSERT_EQ(MessageQ_num, 1);
    EXPECT_STREQ(MessageQ[0].who_from, The_mission.command_sender_name);
    clear_queue();

    game.evaluate("( send-message \"#Base\" \"low\" \"Welcome\" )");
    game.evaluate("( send-message \"<any allied>\" \"high\" \"Welcome\" )");
    ASSERT_EQ(MessageQ_num, 1);
    // The two sends leave one entry, and its sender is the name without the leading '#'.
    EXPECT_STREQ(MessageQ[0].who_from, "Base");
    clear_queue();

    // As "urgent" is no priority, the arguments are read in the older order, with "urgent" as the
    // message and "Welcome" as the priority. That is why the warning quotes "Welcome".
    EXPECT_TRUE(game.evaluate("( send-message \"Alpha 2\" \"urgent\" \"Welcome\" )")
                    .warned("Encountered invalid priority \"Welcome\" in send-message"));
}

TEST_F(MissionActions, MessageListsAndRandomMessages)
{
    clear_queue();
    // Each message takes four arguments: sender, priority, message and delay. A delay counts from
    // the message before it, so 0, 2000 and 3000 come due at 0, 2000 and 5000.
    game.evaluate("( send-message-list \"Alpha 2\" \"high\" \"Welcome\" 0 \"Alpha 2\" \"high\" \"Welcome\" 2000 "
                  "\"Alpha 2\" \"high\" \"Welcome\" 3000 )");
    const std::vector<queued> q = queue();
    ASSERT_EQ(q.size(), 3u);
    const int expected[] = {stamp_from_now(0), stamp_from_now(2000), stamp_from_now(5000)};
    std::vector<int> stamps;
    for (const queued& m : q) {
        EXPECT_EQ(m.group, 1);
        stamps.push_back(m.min_delay_stamp);
    }
    std::sort(stamps.begin(), stamps.end());
    EXPECT_EQ(stamps, (std::vector<int>{expected[0], expected[1], expected[2]}));
    clear_queue();

    // The delays add up held at the end of the integers, never wrapping round
    // to a message sent at once.
    game.evaluate("( send-message-list \"Alpha 2\" \"high\" \"Welcome\" 2000000000 \"Alpha 2\" \"high\" \"Welcome\" "
                  "2000000000 )");
    stamps.clear();
    for (const queued& m : queue()) {
        stamps.push_back(m.min_delay_stamp);
    }
    // The second delay would add up to 4000000000, beyond INT_MAX (2147483647), and is held there.
    std::vector<int> held = {stamp_from_now(2000000000), stamp_from_now(INT_MAX)};
    std::sort(stamps.begin(), stamps.end());
    // Both lists are sorted, so the comparison depends neither on the queue's order nor on how the
    // two stamps compare as plain integers.
    std::sort(held.begin(), held.end());
    EXPECT_EQ(stamps, held);
    clear_queue();

    // Seven arguments make one full group of four and a rest of three. The full group is still
    // sent, and the rest is dropped with a warning.
    const FormulaEvaluation partial =
        game.evaluate("( send-message-list \"Alpha 2\" \"high\" \"Welcome\" 0 \"Alpha 2\" \"high\" \"Welcome\" )");
    EXPECT_EQ(MessageQ_num, 1);
    EXPECT_TRUE(partial.warned("Detected incomplete parameter list in sexp-send-message-list"));
    clear_queue();

    // All three choices are the same message, so the outcome does not depend on the draw: each
    // call must add exactly one entry.
    for (int i = 0; i < 5; ++i) {
        game.evaluate("( send-random-message \"Alpha 2\" \"high\" \"Welcome\" \"Welcome\" \"Welcome\" )");
        EXPECT_EQ(MessageQ_num, i + 1);
    }
    clear_queue();
}

TEST_F(MissionActions, BuiltinMessageSwitches)
{
    // Gives command a known name, so that "#base" in the next formula refers to it; the match
    // ignores case.
    std::snprintf(The_mission.command_sender_name, NAME_LENGTH, "%s", "Base");
    game.evaluate("( disable-builtin-messages \"#base\" )");
    game.evaluate("( disable-builtin-messages )");
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Disable_builtin_messages]);
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Disable_builtin_command_messages]);
    game.evaluate("( enable-builtin-messages )");
    EXPECT_FALSE(The_mission.flags[Mission::Spec_Flags::Disable_builtin_messages]);
    // Enabling without arguments clears the general switch only. The switch for command was set by
    // name and stays.
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Disable_builtin_command_messages]);

    // The group name reaches Alpha 2 but not Courier. For Raider the flag is checked on its parse
    // object, where the setting is kept for a ship that is not in the mission yet.
    game.evaluate("( disable-builtin-messages \"<any wingman>\" \"Raider\" )");
    EXPECT_TRUE(Ships[GameHarness::ship_index("Alpha 2")].flags[Ship::Ship_Flags::No_builtin_messages]);
    EXPECT_FALSE(Ships[GameHarness::ship_index("Courier")].flags[Ship::Ship_Flags::No_builtin_messages]);
    EXPECT_TRUE(GameHarness::parse_object_named("Raider")->flags[Mission::Parse_Object_Flags::SF_No_builtin_messages]);
    game.evaluate("( enable-builtin-messages \"Alpha 2\" )");
    EXPECT_FALSE(Ships[GameHarness::ship_index("Alpha 2")].flags[Ship::Ship_Flags::No_builtin_messages]);
}

TEST_F(MissionActions, PersonasMoodsAndTheirRecords)
{
    const FormulaEvaluation unknown = game.evaluate("( set-persona \"Command\" \"Alpha 2\" )");
    EXPECT_TRUE(unknown.warned("Unable to change to persona type: 'Command'. Persona is not a wingman!"));

    game.set_multiplayer_host(true);
    // A known network signature, so that the record can name the ship and the replay can find it
    // again.
    GameHarness::ship_object("Alpha 2")->net_signature = 77;
    const FormulaEvaluation e = game.evaluate("( set-persona \"Wingman 2\" \"Alpha 2\" \"Raider\" )");
    int wingman2 = -1;
    for (std::size_t i = 0; i < Personas.size(); ++i) {
        if (std::strcmp(Personas[i].name, "Wingman 2") == 0) {
            wingman2 = static_cast<int>(i);
        }
    }
    // Stops the test if the fixture's tables have no such persona; otherwise -1 would be the
    // expected index below.
    ASSERT_GE(wingman2, 0);
    ship& alpha2 = Ships[GameHarness::ship_index("Alpha 2")];
    EXPECT_EQ(alpha2.persona_index, wingman2);
    ASSERT_EQ(e.records.size(), 1u);
    // Four bytes for the persona and two for Alpha 2. Raider was named as well but adds nothing to
    // the record.
    EXPECT_EQ(e.records[0].items.size(), 4u + 2u);

    // A client repeats it from the record.
    alpha2.persona_index = -1;
    // The bytes are copied out first, because new_packet is called on the very object whose buffer
    // they come from.
    const std::vector<ubyte>& packet = std::vector<ubyte>(Current_sexp_network_packet.data, Current_sexp_network_packet.data + Current_sexp_network_packet.packet_size);
    Current_sexp_network_packet.new_packet(packet.data(), static_cast<int>(packet.size()));
    EXPECT_EQ(Current_sexp_network_packet.get_next_operator(), OP_SET_PERSONA);
    multi_sexp_set_persona_replay();
    // The index was set to -1 after the host's evaluation, so this value comes from the record.
    EXPECT_EQ(alpha2.persona_index, wingman2);

    game.evaluate("( set-mission-mood \"Triumphant\" )");
    EXPECT_EQ(Builtin_moods[static_cast<std::size_t>(Current_mission_mood)], "Triumphant");
    EXPECT_TRUE(game.evaluate("( set-mission-mood \"triumphant\" )")
                    .warned("Sexp-mission-mood attempted to set mood triumphant which does not exist in messages.tbl"));
    // Moods are matched with regard to case, unlike mission or medal names, and a name that fails
    // leaves the current mood in place.
    EXPECT_EQ(Builtin_moods[static_cast<std::size_t>(Current_mission_mood)], "Triumphant");
}

TEST_F(MissionActions, SubtitlesClearWithARecord)
{
    Subtitles.emplace_back();
    Subtitles.emplace_back();
    game.set_multiplayer_host(true);
    const FormulaEvaluation e = game.evaluate("( clear-subtitles )");
    EXPECT_TRUE(Subtitles.empty());
    ASSERT_EQ(e.records.size(), 1u);
    EXPECT_EQ(e.records[0].op_code, OP_CLEAR_SUBTITLES);
    // The operator code alone tells a client what to do; there are no arguments to send.
    EXPECT_TRUE(e.records[0].items.empty());
}

} // namespace

namespace
{

TEST_F(MissionActions, TechRoomEntries)
{
    intel_table_read();
    // Fatal, because a lookup that gives -1 would turn into a huge index in the cast on the next
    // line.
    ASSERT_GE(intel_entry_lookup("Solari"), 0);
    intel_entry& solari = Intel_entries[static_cast<std::size_t>(intel_entry_lookup("Solari"))];
    // Cleared so that the first case has something to change. The cases then alternate between
    // adding and removing, so each one starts from the opposite of what it expects and must run in
    // this order.
    solari.flags &= ~IIF_IN_TECH_DATABASE;
    const struct {
        const char* text;
        bool shown;
        const char* warning;
    } cases[] = {
        {"( tech-add-intel \"solari\" \"Nobody\" )", true, "In tech-add-intel, entry \"Nobody\" invalid"},
        {"( tech-remove-intel \"Solari\" )", false, nullptr},
        {"( tech-add-intel-xstr \"Solari\" 12 \"Nobody\" 13 )", true,
         "In tech-add-intel-xstr, entry XSTR(\"Nobody\", 13) invalid"},
        {"( tech-remove-intel-xstr \"Nobody\" 14 \"Solari\" -1 )", false,
         "In tech-remove-intel-xstr, entry XSTR(\"Nobody\", 14) invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FormulaEvaluation e = game.evaluate(c.text);
        EXPECT_EQ(e.stored, SEXP_TRUE);
        // Every case with an invalid entry still handles the valid one, whether it stands before
        // "Nobody" or, as in the last case, after it.
        EXPECT_EQ((solari.flags & IIF_IN_TECH_DATABASE) != 0, c.shown);
        if (c.warning != nullptr) {
            EXPECT_TRUE(e.warned(c.warning)) << ::testing::PrintToString(e.warnings);
        }
    }

    const int wedge = ship_info_lookup("Fixture Wedge");
    // Removed first, so the flag found below was set by tech-add-ships.
    Ship_info[static_cast<std::size_t>(wedge)].flags.remove(Ship::Class_Flags::In_tech_database);
    EXPECT_TRUE(game.evaluate("( tech-add-ships \"Fixture Wedge\" \"Nothing Such\" )")
                    .warned("In tech-add-ship, ship class \"Nothing Such\" invalid"));
    EXPECT_TRUE(Ship_info[static_cast<std::size_t>(wedge)].flags[Ship::Class_Flags::In_tech_database]);
    // A network pilot's tech room has its own flag.
    Player->flags |= PLAYER_FLAGS_IS_MULTI;
    game.evaluate("( tech-add-ships \"Fixture Wedge\" )");
    EXPECT_TRUE(Ship_info[static_cast<std::size_t>(wedge)].flags[Ship::Class_Flags::In_tech_database_m]);
    EXPECT_TRUE(game.evaluate("( tech-add-weapons \"Nothing Such\" )")
                    .warned("In tech-add-weapon, weapon class \"Nothing Such\" invalid"));
}

TEST_F(MissionActions, RedAlertAndForcedJumps)
{
    game.set_multiplayer_host(true);
    Red_alert_status = 0;
    const FormulaEvaluation alarm = game.evaluate("( red-alert )");
    EXPECT_EQ(Red_alert_status, RED_ALERT_WAIT_INCOMING);
    // Besides arming the alarm, red-alert sets the guardian threshold on the player's ship to 1.
    EXPECT_EQ(Player_ship->ship_guardian_threshold, 1);
    ASSERT_EQ(alarm.records.size(), 1u);
    EXPECT_TRUE(alarm.records[0].items.empty());
    // A client arms its alarm from the record.
    Red_alert_status = 0;
    // Called without reading an operator from a packet first, as this record has no arguments for
    // the replay to take.
    multi_sexp_red_alert_replay();
    EXPECT_EQ(Red_alert_status, RED_ALERT_WAIT_INCOMING);
    game.set_multiplayer_host(false);

    // A dying player gets no alarm in a single-player game.
    Red_alert_status = 0;
    Player_ship->flags.set(Ship::Ship_Flags::Dying);
    game.evaluate("( red-alert )");
    EXPECT_EQ(Red_alert_status, 0);

    // Both gliding flags are set so that force-jump can be seen to clear them before it posts the
    // warp-out event.
    Player_obj->phys_info.flags |= Physics::Gliding | Physics::Force_glide;
    game.evaluate("( force-jump )");
    EXPECT_EQ(Player_obj->phys_info.flags & (Physics::Gliding | Physics::Force_glide), 0u);
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_PLAYER_WARPOUT_START_FORCED});
    game.set_multiplayer_host(true);
    // A running mission is the state to start from, so that the change to NG_STATE_ENDGAME is
    // visible.
    Netgame.game_state = NG_STATE_IN_MISSION;
    game.evaluate("( force-jump )");
    // The host's end-game request ends the mission for everybody.
    EXPECT_EQ(Netgame.game_state, NG_STATE_ENDGAME);
    queued_events();
}

TEST_F(MissionActions, ScanningAndRespawns)
{
    ship& courier = Ships[GameHarness::ship_index("Courier")];
    // Without a subsystem name the action applies to the ship's own cargo flag; with one, as for
    // the Gunship below, the subsystem must exist on that ship.
    game.evaluate("( set-scanned \"Courier\" )");
    EXPECT_TRUE(courier.flags[Ship::Ship_Flags::Cargo_revealed]);
    game.evaluate("( set-unscanned \"Courier\" )");
    EXPECT_FALSE(courier.flags[Ship::Ship_Flags::Cargo_revealed]);
    EXPECT_TRUE(game.evaluate("( set-scanned \"Gunship\" \"nothing here\" )")
                    .warned("Couldn't find subsystem 'nothing here' on ship 'Gunship' in sexp_set_scanned_unscanned"));

    // Respawns are for network games only.
    game.evaluate("( set-respawns 3 \"Raider\" )");
    EXPECT_EQ(GameHarness::parse_object_named("Raider")->respawns_used, 0u);
    game.set_multiplayer_host(true);
    const FormulaEvaluation e = game.evaluate("( set-respawns 3 \"Raider\" \"Alpha 2\" )");
    EXPECT_EQ(GameHarness::parse_object_named("Raider")->respawns_used, 3u);
    EXPECT_EQ(GameHarness::parse_object_named("Alpha 2")->respawns_used, 3u);
    ASSERT_EQ(e.records.size(), 1u);
    // Four bytes for the count and two for each named ship. Raider is included here, unlike in the
    // set-persona record, because respawns are kept on the parse object.
    EXPECT_EQ(e.records[0].items.size(), 4u + 2u + 2u);
}

TEST_F(MissionActions, CommandSenderOverride)
{
    clear_queue();
    // A command name that differs from "Command", so that the sender shows whether the override
    // was applied.
    std::snprintf(The_mission.command_sender_name, NAME_LENGTH, "%s", "Base");
    game.evaluate("( send-message \"#Command\" \"high\" \"Welcome\" )");
    ASSERT_EQ(MessageQ_num, 1);
    EXPECT_STREQ(MessageQ[0].who_from, "Command");
    clear_queue();
    The_mission.flags.set(Mission::Spec_Flags::Command_sender_override);
    game.evaluate("( send-message \"#Command\" \"high\" \"Welcome\" )");
    game.evaluate("( send-message \"#command\" \"high\" \"Welcome\" )");
    ASSERT_EQ(MessageQ_num, 2);
    std::vector<std::string> senders{MessageQ[0].who_from, MessageQ[1].who_from};
    std::sort(senders.begin(), senders.end());
    // Only the exact spelling "#Command" is replaced by the mission's command name; "#command" is
    // taken as an ordinary sender and merely loses its '#'. Sorting puts "Base" first, since
    // capitals come before small letters.
    EXPECT_EQ(senders, (std::vector<std::string>{"Base", "command"}));
    clear_queue();
}

} // namespace
