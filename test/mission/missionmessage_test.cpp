/*
 * Tests reading messages.tbl and the queues that messages wait in before they are shown.
 * MessageTable writes a table around a fixed list of personas, reads it with the log captured, and
 * the tests look at the global message, animation and wave lists it fills. MessageQueue builds on
 * it with a small table, a mission reset and two mission messages, then watches MessageQ and the
 * sent packets. This state is global, so the fixtures clear or restore it around a test. The table
 * has to be read before the mission reset, which cuts the lists back to the built-in messages.
 */
#include "mission/missionmessage.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_msgs.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "parse/parselo.h"
#include "species_defs/species_defs.h"
#include "sent_packets.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Fixture for table reading. Reading a table changes global lists in place, so what a test sets
// there would show up in the next one without the saving and clearing done here.
class MessageTable : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The frequency section overwrites entries of this array, so it is saved before a test can
        // read a table.
        std::copy(std::begin(Builtin_messages), std::end(Builtin_messages), std::begin(m_builtins));
        m_kest_running = Kest_running;
        Species_info.clear();
        // The order fixes the species numbers: Solari is 0 and Hessari 1, so the "+Hessari" of the
        // first persona must read as 1.
        for (const char* name : {"Solari", "Hessari"}) {
            Species_info.emplace_back();
            std::strcpy(Species_info.back().species_name, name);
        }
        Messages.clear();
        Message_avis.clear();
        Message_waves.clear();
        Num_messages = 0;
        Command_persona = -1;
    }

    void TearDown() override
    {
        // Puts back the counts, chances and delays a table may have changed, such as the count of
        // 2 read for "Check 6".
        std::copy(std::begin(m_builtins), std::end(m_builtins), std::begin(Builtin_messages));
        Kest_running = m_kest_running;
        Species_info.clear();
        TableTest::TearDown();
    }

    // The table with the sections between "#Personas" and its messages.
    std::string read(const std::string& head, const std::string& messages, const std::string& tail = "")
    {
        // The persona order gives the indexes the tests use: Wingman 1 is 0, Command 1, Admiral 2
        // and Odd 3. The substitution line follows Admiral and so belongs to it alone.
        put_table("messages.tbl", head +
                                      "#Personas\n"
                                      "$Persona: Wingman 1\n$Type: wingman\n+Hessari\n"
                                      "$Persona: Command\n$Type: command\n"
                                      "$Persona: Admiral\n$Type: COMMAND\n"
                                      "$Allow substitution of missing messages: NO\n"
                                      "$Persona: Odd\n$Type: pilot\n+Nobody\n"
                                      "#Messages\n" +
                                      messages + "#End\n" + tail);
        start();
        // A fatal assertion inside start() returns from start() only. This function returns a
        // value and so cannot use ASSERT_NO_FATAL_FAILURE itself; it asks for the failure and
        // gives back an empty log.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // Capturing begins after start(), so the returned text holds what the table read logged
        // and nothing from the setup.
        kest::testing::LogCapture log;
        messages_table_read();
        return log.text();
    }

private:
    builtin_message m_builtins[MAX_BUILTIN_MESSAGE_TYPES];
    // The value SetUp found; tests switch the global between game and editor reading.
    bool m_kest_running = true;
};

} // namespace

TEST_F(MessageTable, PersonasFrequenciesAndMoods)
{
    // Mixes values out of range with values at the edge. A chance of 101 is held at 100, while a
    // chance of -1 or a count of -2 or -5 is not stored as written. A chance of 0 and a count of
    // -1 are legal and must survive.
    const std::string log = read("#Message Frequencies\n"
                                 "$Name: Check 6\n+Occurrence Chance: 101\n+Maximum Count: -2\n+Minimum Delay: -1\n"
                                 "$Name: Death\n+Occurrence Chance: -1\n+Maximum Count: -5\n"
                                 "$Name: Help\n+Occurrence Chance: 0\n+Maximum Count: -1\n+Minimum Delay: 5\n"
                                 "$Name: help\n+Occurrence Chance: 7\n"
                                 "#Moods\n$Mood: Grim\n$Mood: Happy\n#End\n",
        "$Name: Help\n$Message: Help me!\n+Persona: Wingman 1\n$Mood: Happy\n"
        "$Name: Engage\n$MessageNew: Two\nlines $end_multi_text\n+Persona: Nobody\n$Mood: happy\n");

    ASSERT_EQ(Num_personas, 4);
    // Two personas are of the command type and the later one is recorded. Admiral's type is
    // written "COMMAND", so type names match in any case.
    EXPECT_EQ(Command_persona, 2);
    EXPECT_EQ(Personas[0].species, 1);
    // A persona without a species line gets species 0, the same as one whose species is unknown,
    // like Odd's "+Nobody".
    EXPECT_EQ(Personas[1].species, 0);
    EXPECT_EQ(Personas[3].species, 0);
    // The type "pilot" is unknown: the persona is still added, so later indexes hold, but it
    // carries no type flag.
    EXPECT_EQ(Personas[3].persona_flags, 0);
    EXPECT_EQ(Personas[1].persona_flags, PERSONA_FLAG_COMMAND);
    // Command has no substitution line and keeps the default, which allows it.
    EXPECT_TRUE(Personas[1].allow_substitution);
    EXPECT_FALSE(Personas[2].allow_substitution);
    EXPECT_EQ(message_persona_by_name("admiral"), 2);
    EXPECT_EQ(message_persona_by_name("nobody"), -1);

    // Built-in types are looked up by their position in the array: "Check 6" is 3, "Help" 6 and
    // "Death" 28. Reordering the array breaks these checks.
    const builtin_message& check6 = Builtin_messages[3];
    EXPECT_EQ(check6.occurrence_chance, 100);
    EXPECT_EQ(check6.max_count, 2);
    EXPECT_EQ(check6.min_delay, 6000);
    const builtin_message& death = Builtin_messages[28];
    EXPECT_EQ(death.occurrence_chance, 50);
    EXPECT_EQ(death.max_count, 10);
    // The table gives no delay for "Death", so the type's own 60000 stays.
    EXPECT_EQ(death.min_delay, 60000);
    const builtin_message& help = Builtin_messages[6];
    EXPECT_EQ(help.occurrence_chance, 0);
    EXPECT_EQ(help.max_count, -1);
    EXPECT_EQ(help.min_delay, 5);
    // Type names match with case: "help" is no type.
    EXPECT_TRUE(contains(log, "Type : help not supported"));

    // "Default" is put in front of the moods of the table, so Grim is 1 and Happy 2.
    ASSERT_EQ(Builtin_moods.size(), 3u);
    EXPECT_EQ(Builtin_moods[0], "Default");
    ASSERT_EQ(Num_messages, 2);
    EXPECT_EQ(Num_builtin_messages, 2);
    EXPECT_STREQ(Messages[0].message, "Help me!");
    EXPECT_EQ(Messages[0].persona_index, 0);
    EXPECT_EQ(Messages[0].mood, 2);
    // The line break inside the text is kept, while the space before "$end_multi_text" is dropped.
    EXPECT_STREQ(Messages[1].message, "Two\nlines");
    // An unknown persona leaves -1 and the message is still added.
    EXPECT_EQ(Messages[1].persona_index, -1);
    // Moods match with case.
    EXPECT_EQ(Messages[1].mood, 0);
    EXPECT_TRUE(contains(log, "mood type happy, but this mood"));
    EXPECT_TRUE(Builtin_type_has_message[6]);
    EXPECT_TRUE(Builtin_type_has_message[4]);
    EXPECT_FALSE(Builtin_type_has_message[3]);
    // This table has no speech overrides, so these six names are there without one; names from a
    // table are appended from index 6.
    EXPECT_EQ(Generic_message_filenames.size(), 6u);
}

TEST_F(MessageTable, ExcludedMoodWarnsOnlyUntilOneIsFound)
{
    // In A the unknown "Sad" comes before the known "grim" and is warned of. In B "Grim" is found
    // first, so "Sad" and "Bored" after it pass in silence, which makes one warning in total.
    const std::string log = read("#Moods\n$Mood: Grim\n#End\n",
        "$Name: A\n$Message: a\n$Exclude Mood: (\"Sad\" \"grim\")\n"
        "$Name: B\n$Message: b\n$Exclude Mood: (\"Grim\" \"Sad\" \"Bored\")\n");
    EXPECT_EQ(warnings_in(log), 1);
    EXPECT_TRUE(contains(log, "exclude mood type Sad"));
    ASSERT_EQ(Num_messages, 2);
    // Excluded moods match in any case, unlike "$Mood:": "grim" finds Grim, which is 1 because
    // "Default" holds 0.
    EXPECT_EQ(Messages[0].excluded_moods, (std::vector<int>{1}));
    EXPECT_EQ(Messages[1].excluded_moods, (std::vector<int>{1}));
}

TEST_F(MessageTable, AnimationAndVoiceFilesByNameOrByEntry)
{
    const std::string messages = "$Name: A\n$Team: 1\n$Message: a\n+AVI Name: head1\n+Wave Name: voice.wav\n"
                                 "$Name: B\n$Team: 5\n$Message: b\n+AVI Name: none\n+Wave Name: VOICE.wav\n";
    // In the game a message refers to its files by an index into the shared lists; in the editor,
    // further down, it keeps the names as written.
    Kest_running = false;
    put_file("data/effects/head1.ani", "ANI");
    read("", messages);
    ASSERT_EQ(Num_messages, 2);
    // "voice.wav" and "VOICE.wav" are one file, so both messages share entry 0.
    EXPECT_EQ(Message_waves.size(), 1u);
    EXPECT_EQ(Messages[0].wave_info.index, 0);
    EXPECT_EQ(Messages[1].wave_info.index, 0);
    // "none" gets an entry of its own like any other name. No such animation was put on disk, so
    // it is marked as not existing.
    ASSERT_EQ(Message_avis.size(), 2u);
    EXPECT_TRUE(Message_avis[0].exists);
    EXPECT_FALSE(Message_avis[1].exists);
    EXPECT_EQ(Messages[1].avi_info.index, 1);
    // Outside a team game the team filter is not kept.
    EXPECT_EQ(Messages[0].multi_team, -1);
    EXPECT_EQ(Num_builtin_waves, 1);

    Kest_running = true;
    // The game read above filled these lists. They are emptied so that the checks below show that
    // the editor's read adds nothing to them.
    Message_avis.clear();
    Message_waves.clear();
    read("", messages);
    EXPECT_TRUE(Message_waves.empty());
    EXPECT_TRUE(Message_avis.empty());
    EXPECT_EQ(Messages[0].wave_info.name, "voice.wav");
    EXPECT_EQ(Messages[1].avi_info.name, "none");
    EXPECT_EQ(Messages[0].multi_team, 1);
    // Team 5 is out of range and becomes -1 even in the editor, where team 1 is kept.
    EXPECT_EQ(Messages[1].multi_team, -1);
}

TEST_F(MessageTable, AwacsNamesAndSpeechOverrides)
{
    const std::string log = read("",
        "$Name: A\n$Message: a\n+Wave Name: Vawacs25.wav\n$Name: B\n$Message: b\n+Wave Name: Awacs75.wav\n",
        "#Simulated Speech Overrides\n$File Name: beep.ogg\n$File Name: hum\n$File Name: buzz.mp3\n"
        "$File Name: Click.WAV\n#End\n");
    // With both lines in the table the leading V changes places: "Vawacs25.wav" loses it and
    // "Awacs75.wav" gains it.
    EXPECT_EQ(Messages[0].wave_info.name, "awacs25.wav");
    EXPECT_EQ(Messages[1].wave_info.name, "VAwacs75.wav");
    // Six names were there already, and two of the four overrides join them. "hum" and "buzz.mp3"
    // are refused with a warning; "beep.ogg" and "Click.WAV" are stored without extension, whose
    // case does not matter.
    ASSERT_EQ(Generic_message_filenames.size(), 8u);
    EXPECT_EQ(Generic_message_filenames[6], "beep");
    EXPECT_EQ(Generic_message_filenames[7], "Click");
    EXPECT_TRUE(contains(log, "'hum' was provided with no extension"));
    EXPECT_TRUE(contains(log, "'buzz.mp3' was provided with an extension other"));

    // Without the 75 line the names are left alone, so the same "Vawacs25.wav" now stays as
    // written.
    read("", "$Name: A\n$Message: a\n+Wave Name: Vawacs25.wav\n");
    EXPECT_EQ(Messages[0].wave_info.name, "Vawacs25.wav");
}

TEST_F(MessageTable, MissionResetDropsTheMissionsMessages)
{
    Kest_running = false;
    put_table("messages.tbl", "#Personas\n$Persona: Command\n$Type: command\n#Messages\n"
                              "$Name: Help\n$Message: h\n+Wave Name: help.wav\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    // The first reset of the run reads the table; an earlier test may have made it.
    messages_table_read();
    // From here on the one message of the table counts as built in; what is added later belongs to
    // the mission.
    message_mission_init();
    ASSERT_EQ(Num_builtin_messages, 1);
    EXPECT_EQ(Command_persona, 0);

    // Marks the persona as taken, so that the reset below can be seen to clear this flag and leave
    // the command flag.
    Personas[0].persona_flags |= PERSONA_FLAG_USED;
    message_add("Hello", "Hi there", 0);
    const std::string entry = "$Name: Bye\n$Message: So long\n+Wave Name: bye.wav\n";
    // message_read_entry() reads from the parse buffer, so the entry's text is loaded there and
    // the position set to its start first.
    load_default_file_text(entry.c_str(), entry.size());
    reset_parse_position();
    message_read_entry();
    // Help from the table, then Hello and Bye from the mission.
    ASSERT_EQ(Num_messages, 3);
    EXPECT_EQ(Messages[1].multi_team, 0);
    EXPECT_EQ(Message_waves.size(), 2u);
    message_add_autopilot("first");
    // The second autopilot text replaces the first instead of being added: the count goes from
    // three to four, and slot 3 holds "second".
    message_add_autopilot("second");
    ASSERT_EQ(Num_messages, 4);
    EXPECT_STREQ(Messages[3].message, "second");

    message_mission_init();
    // The reset cuts messages and waves back to the built-in part: Help and "help.wav" stay, while
    // Bye takes "bye.wav" with it.
    EXPECT_EQ(Num_messages, 1);
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Message_waves.size(), 1u);
    EXPECT_EQ(Personas[0].persona_flags, PERSONA_FLAG_COMMAND);
}

TEST_F(MessageTable, SampleTableReadsWithoutWarnings)
{
    put_sample_table("messages.tbl");
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogCapture log;
    messages_table_read();
    const std::string text = log.text();
    EXPECT_EQ(warnings_in(text), 0) << text;
    EXPECT_FALSE(contains(text, "Unable to parse"));
    // These counts follow the contents of the sample table and have to change along with it.
    EXPECT_EQ(Num_personas, 3);
    EXPECT_EQ(Command_persona, 2);
    EXPECT_EQ(Num_builtin_messages, 5);
    EXPECT_EQ(Builtin_moods.size(), 3u);
}

namespace {

// A table of built-in messages spoken by command, and the queue emptied.
class MessageQueue : public MessageTable {
protected:
    void SetUp() override
    {
        MessageTable::SetUp();
        Kest_running = false;
        // The order gives the message numbers the tests compare: Rearm on Way is 0, Oops 1 is 1,
        // Traitor 2 and Help 3.
        put_table("messages.tbl", "#Personas\n$Persona: Command\n$Type: command\n"
                                  "$Persona: Wing A\n$Type: wingman\n+Solari\n"
                                  "#Messages\n"
                                  "$Name: Rearm on Way\n$Message: On my way\n+Persona: Command\n"
                                  "$Name: Oops 1\n$Message: Watch it\n+Persona: Command\n"
                                  "$Name: Traitor\n$Message: Traitor!\n+Persona: Command\n"
                                  "$Name: Help\n$Message: Help!\n+Persona: Command\n"
                                  "#End\n");
        ASSERT_NO_FATAL_FAILURE(start());
        messages_table_read();
        // Has to come before the two messages below, since a reset drops whatever the mission
        // added. They then take numbers 4 and 5.
        message_mission_init();
        ASSERT_EQ(Num_builtin_messages, 4);
        std::strcpy(The_mission.command_sender_name, "Command");
        The_mission.command_persona_index = 0;
        The_mission.flags.reset();
        message_add("Mission A", "Hello", -1);
        message_add("Mission B", "World", -1);
    }
    // Runs after the test body, when the ships and player records on its stack are gone. The
    // global pointers to them are cleared before the base class tears down.
    void TearDown() override
    {
        Player_ship = nullptr;
        Game_mode = GM_NORMAL;
        Netgame = netgame_info();
        Net_player = nullptr;
        Ship_info.clear();
        MessageTable::TearDown();
    }
    // The message numbers from the front of the queue to its end, so one comparison checks both
    // contents and order.
    static std::vector<int> queued()
    {
        std::vector<int> nums;
        for (int i = 0; i < MessageQ_num; ++i) {
            nums.push_back(MessageQ[i].message_num);
        }
        return nums;
    }
};

} // namespace

TEST_F(MessageQueue, HoldsThirtyInPriorityOrder)
{
    // Messages of equal priority keep the order in which they came, and a higher priority goes in
    // front of them: 4, 5, then 3 gives 3, 4, 5.
    message_queue_insert(4, MESSAGE_PRIORITY_NORMAL, 0, "Alpha 1", 8, 0, 0, -1);
    message_queue_insert(5, MESSAGE_PRIORITY_NORMAL, 0, "Alpha 2", 8, 0, 0, -1);
    message_queue_insert(3, MESSAGE_PRIORITY_HIGH, 0, "Alpha 3", 8, 0, 0, -1);
    EXPECT_EQ(queued(), (std::vector<int>{3, 4, 5}));
    EXPECT_STREQ(MessageQ[0].who_from, "Alpha 3");
    // The slot after the last message is marked free by a priority of -1.
    EXPECT_EQ(MessageQ[3].priority, -1);

    // Starts at 3 because three messages are already waiting.
    for (int i = 3; i < MAX_MESSAGE_Q; ++i) {
        message_queue_insert(4, MESSAGE_PRIORITY_LOW, 0, "Alpha 1", 8, 0, 0, -1);
    }
    ASSERT_EQ(MessageQ_num, MAX_MESSAGE_Q);
    {
        kest::testing::LogCapture log;
        // A full queue refuses even a high priority; no low-priority message is pushed out to make
        // room.
        message_queue_insert(3, MESSAGE_PRIORITY_HIGH, 0, "Alpha 1", 8, 0, 0, -1);
        EXPECT_TRUE(contains(log.text(), "Message queue already full. Message will not be added!"));
    }
    EXPECT_EQ(MessageQ_num, MAX_MESSAGE_Q);

    message_mission_init();
    EXPECT_EQ(MessageQ_num, 0);
    // Filling the queue again shows that the reset gives back its whole capacity.
    for (int i = 0; i < MAX_MESSAGE_Q; ++i) {
        message_queue_insert(4, MESSAGE_PRIORITY_LOW, 0, "Alpha 1", 8, 0, 0, -1);
    }
    EXPECT_EQ(MessageQ_num, MAX_MESSAGE_Q);
}

TEST_F(MessageQueue, RearmOnWayOnceAndTraitorsHearOnlyTheirScolding)
{
    builtin_message_send(BUILTIN_MSG_REARM_WARPING, nullptr, MESSAGE_PRIORITY_NORMAL, 0, 0, 0, -1, -1);
    // The second notice is dropped while the first is still waiting.
    builtin_message_send(BUILTIN_MSG_REARM_WARPING, nullptr, MESSAGE_PRIORITY_NORMAL, 0, 0, 0, -1, -1);
    ASSERT_EQ(MessageQ_num, 1);
    EXPECT_EQ(MessageQ[0].message_num, 0);
    EXPECT_EQ(MessageQ[0].builtin_type, BUILTIN_MSG_REARM_WARPING);
    EXPECT_STREQ(MessageQ[0].who_from, "Support") << "command's rearm notice is shown as the support ship's";
    EXPECT_EQ(MessageQ[0].source, HUD_SOURCE_TERRAN_CMD);

    message_mission_init();
    // The player now belongs to the traitor team. Help and the message sent by name are swallowed;
    // Oops (1) and Traitor (2) get through, in that order.
    ship traitor;
    traitor.team = 3;
    Iff_traitor = 3;
    Player_ship = &traitor;
    builtin_message_send(BUILTIN_MSG_HELP, nullptr, MESSAGE_PRIORITY_NORMAL, 0, 0, 0, -1, -1);
    message_send_by_name(nullptr, "Mission A", MESSAGE_SOURCE_COMMAND, MESSAGE_PRIORITY_NORMAL, 0, 0);
    builtin_message_send(BUILTIN_MSG_OOPS, nullptr, MESSAGE_PRIORITY_NORMAL, 0, 0, 0, -1, -1);
    builtin_message_send(BUILTIN_MSG_TRAITOR, nullptr, MESSAGE_PRIORITY_NORMAL, 0, 0, 0, -1, -1);
    EXPECT_EQ(queued(), (std::vector<int>{1, 2}));
    // The fixture does not restore this one, so the test does.
    Iff_traitor = 0;
}

TEST_F(MessageQueue, SendingByNameAndTheTeamFilter)
{
    {
        kest::testing::LogCapture log;
        message_send_by_name(nullptr, "Nobody Home", MESSAGE_SOURCE_COMMAND, MESSAGE_PRIORITY_NORMAL, 0, 0);
        EXPECT_TRUE(contains(log.text(), "Couldn't find message id Nobody Home to send to player!"));
    }
    EXPECT_EQ(MessageQ_num, 0);
    // Names are found in any case, and a message from a special source shows the sender's name as
    // passed in.
    message_send_by_name("Mysterious", "mission b", MESSAGE_SOURCE_SPECIAL, MESSAGE_PRIORITY_NORMAL, 0, -1);
    ASSERT_EQ(MessageQ_num, 1);
    EXPECT_STREQ(MessageQ[0].who_from, "Mysterious");
    EXPECT_EQ(MessageQ[0].source, HUD_SOURCE_SPECIAL);
    EXPECT_EQ(MessageQ[0].min_delay_stamp, 0);

    // The filter answers true when a message must be kept from the local player. Message 5 is for
    // team 1, so team 0 is filtered and team 1 is not; without team versus team nobody is.
    net_player_record local;
    local.p_info.team = 0;
    Net_player = &local;
    Game_mode = GM_MULTIPLAYER;
    Netgame.type_flags = NG_TYPE_TVT;
    Messages[5].multi_team = 1;
    EXPECT_TRUE(message_team_filter(5));
    EXPECT_FALSE(message_team_filter(0)) << "built-in messages reach every team";
    local.p_info.team = 1;
    EXPECT_FALSE(message_team_filter(5));
    Netgame.type_flags = 0;
    local.p_info.team = 0;
    EXPECT_FALSE(message_team_filter(5));
}

TEST_F(MessageQueue, WingmenOfASpeciesGetDifferentPersonasWhileThereAreEnough)
{
    Personas.clear();
    // Personas 0 to 3 are for species 0 and persona 4 for species 1. Five ships of species 0 use
    // up the first four in order; the fifth has to repeat one of them and must not get 4.
    for (int i = 0; i < 4; ++i) {
        persona p;
        std::snprintf(p.name, sizeof(p.name), "Wing %d", i);
        p.persona_flags = PERSONA_FLAG_WINGMAN;
        p.species = 0;
        Personas.push_back(p);
    }
    persona other;
    other.persona_flags = PERSONA_FLAG_WINGMAN;
    other.species = 1;
    Personas.push_back(other);
    Ship_info.emplace_back();
    Ship_info.back().flags.set(Ship::Class_Flags::Fighter);
    Ship_info.back().species = 0;

    std::vector<int> chosen;
    for (int i = 0; i < 5; ++i) {
        ship s;
        s.ship_info_index = 0;
        chosen.push_back(message_persona_for_ship(&s));
    }
    EXPECT_EQ(std::vector<int>(chosen.begin(), chosen.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GE(chosen[4], 0);
    EXPECT_LE(chosen[4], 3);

    ship kept;
    // A ship that already has a persona keeps it, and no choice by class or species is made.
    kept.persona_index = 4;
    EXPECT_EQ(message_persona_for_ship(&kept), 4);
}

// A PKT_MISSION_MESSAGE as sent: its fields after the type byte.
struct sent_message {
    // The defaults are placeholders; sent_messages() overwrites each field.
    int message_num = -1;
    std::string who_from;
    int priority = 0;
    int timing = 0;
    int source = 0;
    int builtin_type = 0;
    int team_filter = 0;
    int delay = 0;
};

// Decodes the mission messages a watch has seen, oldest first. The type is at byte 0, the message
// number at 1, the name's length at 5 and the name at 6; the later fields move with the name.
std::vector<sent_message> sent_messages(const kest::testing::SentPacketWatch& watch)
{
    using kest::testing::sent_u32;
    std::vector<sent_message> out;
    for (const std::vector<ubyte>& p : kest::testing::sent_packets_of_type(watch.reliable(), PKT_MISSION_MESSAGE)) {
        sent_message m;
        m.message_num = static_cast<int>(sent_u32(p, 1));
        const std::size_t name_length = p[5];
        m.who_from.assign(reinterpret_cast<const char*>(p.data() + 6), name_length);
        // For "Command", seven characters long, this is 13: three single bytes follow, then three
        // four-byte numbers from 16 on.
        const std::size_t at = 6 + name_length;
        m.priority = p[at];
        m.timing = p[at + 1];
        m.source = p[at + 2];
        m.builtin_type = static_cast<int>(sent_u32(p, at + 3));
        m.team_filter = static_cast<int>(sent_u32(p, at + 7));
        m.delay = static_cast<int>(sent_u32(p, at + 11));
        // 21 is the fixed part: type 1, number 4, length 1, three bytes and three numbers of 4.
        // With "Command" that makes 28, and any field added to the packet shows here.
        EXPECT_EQ(p.size(), 21u + name_length);
        out.push_back(m);
    }
    return out;
}

TEST_F(MessageQueue, TheHostSendsMessagesToThePlayers)
{
    kest::testing::SentPacketWatch everyone(1);
    kest::testing::SentPacketWatch third(3, 78);
    message_send_by_name(nullptr, "Mission A", MESSAGE_SOURCE_COMMAND, MESSAGE_PRIORITY_NORMAL, 0, 250);
    builtin_message_send(BUILTIN_MSG_HELP, nullptr, MESSAGE_PRIORITY_NORMAL, 0, 0, 0, -1, -1);
    EXPECT_TRUE(everyone.reliable().empty()) << "a single-player game sends nothing";

    net_player_record host;
    host.flags = NETINFO_FLAG_AM_MASTER;
    Net_player = &host;
    Game_mode = GM_MULTIPLAYER;
    // Empties the queue of the two messages from the single-player part. It also drops "Mission
    // A", which is added again and gets number 4 once more.
    message_mission_init();
    message_add("Mission A", "Hello", -1);
    message_send_by_name(nullptr, "Mission A", MESSAGE_SOURCE_COMMAND, MESSAGE_PRIORITY_HIGH, 0, 250);
    builtin_message_send(BUILTIN_MSG_HELP, nullptr, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_IMMEDIATE, 0, 0, -1, -1);
    builtin_message_send(BUILTIN_MSG_REARM_WARPING, nullptr, MESSAGE_PRIORITY_NORMAL, 0, 0, 0, -1, -1);
    // The 3 names the player to be told, the one the second watch follows; -1 in the other calls
    // addresses everyone.
    builtin_message_send(BUILTIN_MSG_OOPS, nullptr, MESSAGE_PRIORITY_LOW, 0, 0, 0, 3, -1);
    builtin_message_send(BUILTIN_MSG_HELP, nullptr, MESSAGE_PRIORITY_LOW, 0, 0, 0, MAX_PLAYERS, -1); // nobody

    // The rearm notice and a message to no player go nowhere; the scolding
    // goes to its player only.
    const std::vector<sent_message> all = sent_messages(everyone);
    ASSERT_EQ(all.size(), 2u);
    const sent_message& by_name = all[0];
    EXPECT_EQ(by_name.message_num, 4);
    EXPECT_EQ(by_name.who_from, "Command");
    EXPECT_EQ(by_name.priority, MESSAGE_PRIORITY_HIGH);
    EXPECT_EQ(by_name.timing, MESSAGE_TIME_SOON);
    EXPECT_EQ(by_name.source, HUD_SOURCE_TERRAN_CMD);
    EXPECT_EQ(by_name.builtin_type, -1);
    EXPECT_EQ(by_name.delay, 250);
    EXPECT_EQ(by_name.team_filter, -1);
    EXPECT_EQ(all[1].builtin_type, BUILTIN_MSG_HELP);
    EXPECT_EQ(all[1].message_num, 3);
    const std::vector<sent_message> to_third = sent_messages(third);
    // The two messages for everyone, then the scolding meant for this player.
    ASSERT_EQ(to_third.size(), 3u);
    EXPECT_EQ(to_third[2].builtin_type, BUILTIN_MSG_OOPS);
    // Another player's scolding is sent, not queued here.
    EXPECT_EQ(queued(), (std::vector<int>{4, 3, 0}));
}

TEST(TrainingMessageQueue, QueuesByNameAndRefusesTheFortyFirstAndUnknownNames)
{
    // No fixture stands behind this test, so it empties the message list itself, here and at the
    // end.
    Messages.clear();
    Num_messages = 0;
    message_add("Lesson", "Press $T$ to target", -1);
    training_message_queue_clear();
    training_message_enqueue("lesson", stamp_from_now(2000), 5);
    // "none" is not looked up: it is queued with message number -1, and its timestamp of 1 is kept
    // as given.
    training_message_enqueue("none", 1, -1);
    ASSERT_EQ(Training_message_queue_count, 2);
    EXPECT_EQ(Training_message_queue[0].num, 0);
    EXPECT_EQ(Training_message_queue[0].length, 5);
    EXPECT_FALSE(Training_message_queue[0].has_special_message);
    EXPECT_EQ(Training_message_queue[1].num, -1);
    EXPECT_EQ(Training_message_queue[1].timestamp, 1);

    {
        // Turns a warning into an exception for this block, so the test can check its text;
        // reaching the line after the call is the failure.
        kest::testing::ScopedExceptionMode exceptions;
        try {
            training_message_enqueue("Lesson 2", 0, 5);
            ADD_FAILURE() << "an unknown training message is warned about";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_NE(std::string(e.what()).find("Training message Lesson 2 is no message of the mission"),
                std::string::npos);
        }
    }
    EXPECT_EQ(Training_message_queue_count, 2);

    while (Training_message_queue_count < TRAINING_MESSAGE_QUEUE_MAX) {
        training_message_enqueue("Lesson", 0, 5);
    }
    {
        kest::testing::LogCapture log;
        // The length of 7 sets this message apart from the others. The last slot still having 5
        // shows that it was refused and nothing was overwritten.
        training_message_enqueue("Lesson", 0, 7);
        EXPECT_NE(log.text().find("Training message queue full; training message Lesson will not be added!"),
            std::string::npos);
    }
    EXPECT_EQ(Training_message_queue_count, TRAINING_MESSAGE_QUEUE_MAX);
    EXPECT_EQ(Training_message_queue[TRAINING_MESSAGE_QUEUE_MAX - 1].length, 5);
    training_message_queue_clear();
    EXPECT_EQ(Training_message_queue_count, 0);
    Messages.clear();
    Num_messages = 0;
}
