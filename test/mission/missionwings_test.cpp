/*
 * Builds small mission files out of text pieces, loads them with mission_load and checks what the
 * wing reader leaves in Wings, the parse objects and the log. Ship entries come from ship_text and
 * wing entries from wing_entry; the fixture's load joins them into wings.mv2 and captures the
 * messages. Results live in globals, so a test that loads again resets the mission or clears the
 * list concerned first, and mode switches change how the same text is read. Some tests run as the
 * editor, some as the game or as a network game.
 */
#include "mission_test_support.h"

#include "mission/missionsections.h"
#include "mission/missionwings.h"

#include "ai/aigoals.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "network/multi.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using kest::testing::LogCapture;
using mission_testing::mission_parts;
using mission_testing::mission_text;
using mission_testing::MissionTest;
using POF = Mission::Parse_Object_Flags;

namespace {

// The flags text goes in as it stands after the last fixed line, so it must end in its own newline
// or the next entry's $Name would run into it.
std::string ship_text(const std::string& name, const std::string& flags = "")
{
    return "$Name: " + name +
           "\n$Class: Wedge\n$Team: Friendly\n$Location: 0, 0, 0\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n"
           "$AI Behavior: None\n$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
           "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n" +
           flags;
}

// One wing entry; the parts go where the reader expects them.
struct wing_entry {
    std::string name = "Alpha";
    // Replaces the whole block between the name and the arrival location, so an override has to
    // repeat all three required lines, each with its newline.
    std::string waves = "$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n";
    std::string arrival = "$Arrival Location: Hyperspace\n";
    // Quoted names without the parentheses; an empty string still gives a readable empty list.
    std::string ships = "\"Alpha 1\" \"Alpha 2\"";
    std::string after_ships;

    std::string text() const
    {
        return "$Name: " + name + "\n" + waves + arrival +
               "$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Ships: ( " +
               ships + " )\n" + after_ships;
    }
};

class MissionWings : public MissionTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up first. A fatal failure in add_start_class only leaves that
        // helper, so the macro is needed to stop the set-up here too.
        MissionTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(add_start_class());
    }

    void TearDown() override
    {
        Parse_object_list.clear();
        Ship_info.clear();
        MissionTest::TearDown();
    }

    // Reads the ships and wings; the log through log_text.
    bool load(const std::string& objects, const std::string& wings, std::string* log_text = nullptr,
        const std::string& header = "")
    {
        mission_parts parts;
        parts.header = header;
        parts.objects = objects;
        parts.wings = wings;
        put_mission("wings.mv2", mission_text(parts));
        index_tables();
        // A fatal assertion in the helpers above returns only from the helper, so it is looked for
        // here. The result is then false and log_text stays untouched.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // Capture starts after the tables are indexed, so the log holds only messages from the
        // load itself.
        LogCapture log;
        const bool loaded = mission_load("wings");
        // Filled for a failed load as well, since the error tests look for their message there.
        if (log_text != nullptr) {
            *log_text = log.text();
        }
        return loaded;
    }

    // The flags go to Alpha 1 only; Alpha 2 stays plain.
    static std::string two_ships(const std::string& flags = "")
    {
        return ship_text("Alpha 1", flags) + ship_text("Alpha 2");
    }
};

TEST_F(MissionWings, MembersFlagsAndDelays)
{
    wing_entry beta;
    beta.name = "Beta";
    beta.ships = "\"Beta 1\"";
    wing_entry alpha;
    // Listed against the order of the objects, so the slot checks below can tell the wing's order
    // from the order in which the ships were read.
    alpha.ships = "\"Alpha 2\" \"Alpha 1\"";
    alpha.waves = "+Squad Logo: logo\n$Waves: 3\n$Wave Threshold: 1\n$Special Ship: 1\n";
    alpha.arrival = "$Arrival Location: Near Ship\n+Arrival Distance: 0\n$Arrival Anchor: Beta 1\n+ARRIVAL DELAY: 7\n";
    alpha.after_ships = "$AI Goals: ( goals ( ai-chase \"Beta\" 250 ) ( ai-dock \"Mother\" \"port\" \"bay1\" 80 ) "
                        "( ai-chase \"Alpha\" 50 ) )\n+Hotkey: 4\n+Flags: ( \"no-arrival-music\" \"no-dynamic\" "
                        "\"bogus\" )\n+Wave Delay Min: 5\n+Wave Delay Max: 9\n";
    std::string log;
    // Beta's entry comes first, which makes Beta wing 0 and Alpha wing 1.
    ASSERT_TRUE(load(two_ships() + ship_text("Beta 1"), beta.text() + alpha.text(), &log)) << log;
    ASSERT_EQ(Num_wings, 2);
    EXPECT_EQ(wing_index_by_name("ALPHA"), 1);

    const wing& w = Wings[1];
    EXPECT_STREQ(w.squad_logo_file, "logo");
    EXPECT_EQ(w.wing_insignia_texture, -1); // loaded in the game only
    EXPECT_EQ(w.num_waves, 3);
    EXPECT_EQ(w.threshold, 1);
    EXPECT_EQ(w.special_ship, 1);
    EXPECT_EQ(w.wave_count, 2);
    EXPECT_EQ(w.arrival_location, ARRIVE_NEAR_SHIP);
    EXPECT_EQ(w.arrival_distance, 1);
    EXPECT_TRUE(contains(log, "Arrival distance for wing Alpha cannot be 0.  Setting to 1."));
    // The anchor's name became its ship.
    EXPECT_EQ(w.arrival_anchor, ship_name_lookup("Beta 1"));
    EXPECT_EQ(w.arrival_delay, 7); // any letter case; the editor keeps seconds
    EXPECT_EQ(w.hotkey, 4);
    EXPECT_EQ(w.flags, WF_NO_ARRIVAL_MUSIC | WF_NO_DYNAMIC);
    EXPECT_TRUE(contains(log, "unknown wing flag\nbogus\n\nSkipping."));
    EXPECT_EQ(w.wave_delay_min, 5);
    EXPECT_EQ(w.wave_delay_max, 9);
    EXPECT_EQ(w.wave_delay_timestamp, 1);
    // The editor fills the wing's slots with its ships in the file's order.
    EXPECT_EQ(w.ship_index[0], ship_name_lookup("Alpha 2"));
    EXPECT_EQ(w.ship_index[1], ship_name_lookup("Alpha 1"));
    // A failed lookup gives -1, which would equal an empty slot; this rules out that the line
    // above passed that way.
    EXPECT_GE(w.ship_index[1], 0);
    EXPECT_EQ(w.ship_index[2], -1);

    // The goals: a wing target, the cap at 200, dock points; the goal aimed
    // at the wing itself is dropped.
    EXPECT_EQ(w.ai_goals[0].goal_code, AI_GOAL_CHASE_WING);
    EXPECT_EQ(w.ai_goals[0].priority, 200);
    EXPECT_STREQ(w.ai_goals[0].target_name, "Beta");
    EXPECT_TRUE(contains(log, "bashing sexpression priority of goal ai-chase from 250 to 200."));
    EXPECT_EQ(w.ai_goals[1].goal_code, AI_GOAL_DOCK);
    EXPECT_EQ(w.ai_goals[1].ai_submode, 20);
    EXPECT_EQ(w.ai_goals[1].priority, 80);
    EXPECT_STREQ(w.ai_goals[1].target_name, "Mother");
    EXPECT_STREQ(w.ai_goals[1].docker.name, "port");
    EXPECT_STREQ(w.ai_goals[1].dockee.name, "bay1");
    // Three goals were written and two kept, so the third slot must still hold the values of an
    // unused goal.
    EXPECT_EQ(w.ai_goals[2].goal_code, AI_GOAL_NONE);
    EXPECT_EQ(w.ai_goals[2].priority, -1);
    EXPECT_EQ(w.ai_goals[2].signature, -1);

    const parse_object* a1 = parse_object_by_name("Alpha 1");
    const parse_object* a2 = parse_object_by_name("Alpha 2");
    // wingnum is the index into Wings, and pos_in_wing the place in the $Ships list: Alpha 2 is
    // named first and gets 0.
    EXPECT_EQ(a2->wingnum, 1);
    EXPECT_EQ(a2->pos_in_wing, 0);
    EXPECT_EQ(a1->wingnum, 1);
    EXPECT_EQ(a1->pos_in_wing, 1);
    EXPECT_EQ(parse_object_by_name("Beta 1")->wingnum, 0);

    // The next mission starts without wings.
    mission_reset();
    EXPECT_EQ(Num_wings, 0);
    // The old slot is read directly, because a reset that only lowered Num_wings would leave stale
    // wing data behind.
    EXPECT_EQ(Wings[1].wave_count, 0);
    EXPECT_EQ(Wings[1].squad_logo_file[0], '\0');
    EXPECT_EQ(Wings[1].wing_insignia_texture, -1);
}

TEST_F(MissionWings, PlayerInDelayedWingAndTheGameDelay)
{
    wing_entry alpha;
    alpha.arrival = "$Arrival Location: Hyperspace\n+Arrival delay: 6\n";
    std::string log;
    ASSERT_TRUE(load(two_ships("+Flags: ( \"player-start\" )\n"), alpha.text(), &log)) << log;
    EXPECT_TRUE(contains(log, "Wing Alpha specifies an arrival delay of 6s, but it also contains a player.  The "
                              "arrival delay will be reset to 0."));
    EXPECT_EQ(Wings[0].arrival_delay, 0);

    // The game reads the delay negated and the load makes it the stamp at which
    // the wing may come; its ships wait. The player starts outside it.
    mission_reset();
    // From here the load behaves as the game: a delay of 6 becomes a time stamp instead of staying
    // 6.
    Kest_running = false;
    wing_entry gamma = alpha;
    gamma.name = "Gamma";
    gamma.ships = "\"Gamma 1\" \"Gamma 2\"";
    // Taken before the load, so the stamp made inside it must lie between this plus 6000 and the
    // time after it plus 6000. An exact value cannot be expected while the clock runs.
    const stamp before = stamp_now();
    // Wing members wait for their wing, whose cue is theirs.
    auto member = [](const std::string& name) {
        std::string text = ship_text(name);
        // 22 is the length of the cue text being replaced. If ship_text changed its cue line, find
        // would return npos and replace would throw.
        return text.replace(text.find("$Arrival Cue: ( true )"), 22, "$Arrival Cue: ( false )");
    };
    ASSERT_TRUE(load(ship_text("Alpha 1") + member("Gamma 1") + member("Gamma 2"), gamma.text(), &log)) << log;
    EXPECT_GE(Wings[0].arrival_delay, before + 6000);
    EXPECT_LE(Wings[0].arrival_delay, stamp_now() + 6000);
    EXPECT_EQ(Wings[0].current_count, 0);
    EXPECT_EQ(ship_name_lookup("Gamma 1"), -1);
    EXPECT_GE(ship_name_lookup("Alpha 1"), 0);
}

TEST_F(MissionWings, ValuesOutsideTheirRangesWarn)
{
    wing_entry alpha;
    // Zero waves are raised to 1, special ship 6 falls back to 0 and the unknown formation becomes
    // -1. A threshold of 0 is valid, so exactly three warnings are expected.
    alpha.waves = "$Waves: 0\n$Wave Threshold: 0\n$Special Ship: 6\n+Formation: Nowhere\n";
    std::string log;
    ASSERT_TRUE(load(two_ships(), alpha.text(), &log)) << log;
    EXPECT_EQ(Wings[0].num_waves, 1);
    EXPECT_EQ(Wings[0].special_ship, 0);
    EXPECT_EQ(Wings[0].formation, -1);
    EXPECT_TRUE(contains(log, "Invalid Formation Nowhere."));
    EXPECT_EQ(warnings_in(log), 3) << log;
}

TEST_F(MissionWings, NetworkMissions)
{
    // Squadron wing "Beta" found without "Alpha" before it: the two swap.
    const std::string header =
        "+Game Type Flags: 2\n$Squadron wing names: ( \"Alpha\" \"Beta\" \"Gamma\" \"Delta\" \"Epsilon\" )\n";
    wing_entry beta;
    beta.name = "Beta";
    beta.waves = "$Waves: 3\n$Wave Threshold: 0\n$Special Ship: 0\n";
    wing_entry gamma;
    gamma.name = "Gamma";
    // A wing without ships is accepted; it still counts as found but reserves no signatures.
    gamma.ships = "";
    const int game_mode = Game_mode;
    Game_mode |= GM_MULTIPLAYER;
    multi_reset_network_signatures(true);
    std::string log;
    const bool loaded = load(two_ships(), beta.text() + gamma.text(), &log, header);
    // Asked for while the multiplayer mode is still on, to see where the load left the counter.
    const ushort next = multi_assign_network_signature(MULTI_SIG_SHIP);
    // Restored before the first ASSERT, which would leave the test at once and pass the
    // multiplayer mode on to later tests.
    Game_mode = game_mode;
    ASSERT_TRUE(loaded) << log;
    EXPECT_TRUE(contains(log, "Squadron wings are not in the correct order"));
    // Beta swaps with Alpha in slot 0, giving Beta, Alpha, Gamma; then Gamma swaps with Alpha in
    // slot 1, giving Beta, Gamma, Alpha.
    EXPECT_STREQ(Squadron_wing_name_list[0], "Beta");
    EXPECT_STREQ(Squadron_wing_name_list[1], "Gamma");
    EXPECT_STREQ(Squadron_wing_name_list[2], "Alpha");
    EXPECT_TRUE(Squadron_wings_found[0]);
    EXPECT_TRUE(Squadron_wings_found[1]);
    EXPECT_FALSE(Squadron_wings_found[2]);
    // The two parse objects took 1 and 2; the wing reserves three waves of two.
    EXPECT_EQ(Wings[0].net_signature, 3);
    // Three waves of two ships take 3 to 8, so the next free signature is 9.
    EXPECT_EQ(next, 9);
    // Keeps the swapped order out of the second load, whose header names no squadron wings.
    std::memset(Squadron_wing_name_list, 0, sizeof(Squadron_wing_name_list));

    // Signatures run out: the load ends.
    Game_mode |= GM_MULTIPLAYER;
    // Two ships and six wave places need eight signatures, 8168 to 8175, and the last is the
    // number in the message.
    multi_set_network_signature(8168, MULTI_SIG_SHIP);
    const bool overflowed = load(two_ships(), beta.text(), &log, "+Game Type Flags: 2\n");
    Game_mode = game_mode;
    multi_reset_network_signatures(true);
    EXPECT_FALSE(overflowed);
    EXPECT_TRUE(contains(log, "Too many total ships in mission (8175) for network signature assignment")) << log;
}

TEST_F(MissionWings, LoadErrors)
{
    struct Case {
        const char* what;
        std::string objects;
        std::string wings;
        const char* message;
    };
    wing_entry lower;
    // Member names are matched with their case, unlike wing_index_by_name, which finds Alpha as
    // ALPHA.
    lower.ships = "\"alpha 1\"";
    wing_entry twice;
    twice.ships = "\"Alpha 1\" \"Alpha 1\"";
    wing_entry first;
    first.ships = "\"Alpha 1\"";
    wing_entry second = first;
    second.name = "Beta";
    wing_entry seven;
    // Five of these ships do not exist, yet the expected message is the one about the count.
    seven.ships = "\"Alpha 1\" \"Alpha 2\" \"A\" \"B\" \"C\" \"D\" \"E\"";
    wing_entry late;
    late.arrival = "$Arrival Location: Hyperspace\n+Arrival Delay: -2\n";
    std::string many;
    // Makes 76 wings, W0 to W75. Only W0 has a ship, as naming Alpha 1 in a second wing would
    // raise a different error. The expected message spells out 75, so it must change along with
    // MAX_WINGS.
    for (int i = 0; i < MAX_WINGS + 1; ++i) {
        wing_entry w;
        w.name = "W" + std::to_string(i);
        w.ships = i == 0 ? "\"Alpha 1\"" : "";
        many += w.text();
    }
    const Case cases[] = {
        {"a name in other case", two_ships(), lower.text(),
            "Cannot load mission -- for wing Alpha, ship alpha 1 is not present in #Objects section."},
        {"a ship named twice", two_ships(), twice.text(),
            "Cannot load mission -- for wing Alpha, ship Alpha 1 is specified multiple times in wing."},
        {"a ship in two wings", two_ships(), first.text() + second.text(),
            "Cannot load mission -- for wing Beta, ship Alpha 1 is specified multiple times in wing."},
        {"seven ships", two_ships(), seven.text(), "more than 6 ships"},
        {"a negative delay", two_ships(), late.text(), "Cannot have arrival delay < 0 on wing Alpha"},
        {"a 76th wing", two_ships(), many, "at most 75 are allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each load here fails partway, so whatever it had read is cleared before the next case.
        mission_reset();
        std::string log;
        EXPECT_FALSE(load(c.objects, c.wings, &log));
        EXPECT_TRUE(contains(log, c.message)) << log;
    }
}

} // namespace
