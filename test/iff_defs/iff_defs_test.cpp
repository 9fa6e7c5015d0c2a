/*
 * Reads team tables and checks the globals they fill: attack relations as bit masks, colour pairs
 * in a shared pool, radar blip colours, and the log warnings for bad input. The fixture clears
 * those globals before a test. Its read() installs a table text if one is given, starts the game
 * side, runs iff_table_read() and returns what was logged during that call, so a test can compare
 * both results and warnings. The pool test skips the table and adds colours directly, and the
 * object colour test replaces two hooks in Iff_object_services that TearDown() resets.
 */
#include "iff_defs/iff_defs.h"

#include "ai/ai.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using POF = Mission::Parse_Object_Flags;

// The state the table keeps across reads, as at program start.
class IffTable : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Emptying the team and colour counts makes pool indices predictable: the first colour
        // added gets index 0. A brightness of 0 makes the head colours come out at alpha (15 - 0)
        // * 16 = 240.
        Num_iffs = 0;
        Num_iff_colors = 0;
        Iff_dim_brightness = 0;
        Radar_target_id_flags = 0;
        Radar_alternate_blip_coloring = false;
        All_teams_attack_mode = 0;
        Iff_object_services = iff_object_services();
    }

    void TearDown() override
    {
        // The built-in table test leaves the war mode at 1, and the object colour test leaves its
        // hooks installed. Both would change the relations and colours seen by later tests.
        All_teams_attack_mode = 0;
        Iff_object_services = iff_object_services();
        TableTest::TearDown();
    }

    // Reads the table (ours when given, else the built-in one); the log.
    std::string read(const std::string& table = "")
    {
        if (!table.empty()) {
            put_table("iff_defs.tbl", table);
        }
        start();
        // A fatal assertion inside start() returns only from start(), so read() has to check for
        // it before going on to parse.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // The capture begins after start(), so startup messages are not counted among the table's
        // warnings.
        kest::testing::LogCapture log;
        iff_table_read();
        return log.text();
    }

    static int team(const char* name) { return iff_index_by_name(name); }
    // Builds an expected mask from names, so that the tests do not spell out team bits. The names
    // must be in the table just read, since an unknown one gives index -1.
    static int mask(std::initializer_list<const char*> names)
    {
        int result = 0;
        for (const char* name : names) {
            result |= iff_team_mask(team(name));
        }
        return result;
    }
    static const int* rgb_of(const gr_color* color)
    {
        // Colour functions return pointers into the pool, so the owner is found by comparing
        // addresses with both the dim and the bright half of each pair. A pointer from elsewhere
        // gives null.
        for (int i = 0; i < Num_iff_colors; ++i) {
            if (&Iff_colors[i].colors[0] == color || &Iff_colors[i].colors[1] == color) {
                return Iff_colors[i].rgb;
            }
        }
        return nullptr;
    }
};

// n teams, each attacking the next of the first ten (the tenth the first).
std::string numbered_teams(int n)
{
    std::string text = "#IFFs\n$Traitor IFF: Team 3\n";
    // The colours (0, i, 0) all differ, so each team needs a pair of its own. The attack target is
    // i % 10 + 1: team 9 attacks 10, team 10 attacks 1, and team 11 would attack 2.
    for (int i = 1; i <= n; ++i) {
        text += "$IFF Name: Team " + std::to_string(i) + "\n$Color: ( 0, " + std::to_string(i) + ", 0 )\n";
        text += "$Attacks: ( \"Team " + std::to_string(i % 10 + 1) + "\" )\n";
    }
    return text + "#End\n";
}

} // namespace

TEST_F(IffTable, BuiltInTableGivesTheFiveTeams)
{
    const std::string log = read();
    EXPECT_EQ(warnings_in(log), 0) << log;

    // Fatal, because the checks below index the first five teams.
    ASSERT_EQ(Num_iffs, 5);
    const char* names[] = {"Friendly", "Hostile", "Neutral", "Unknown", "Traitor"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(Iff_teams[i].iff_name, names[i]);
        EXPECT_EQ(Iff_teams[i].hotkey_team, -1);
        EXPECT_EQ(Iff_teams[i].rearm_stamp, 0);
    }
    EXPECT_EQ(team("hostile"), 1);
    EXPECT_EQ(team("Nobody"), -1);
    EXPECT_EQ(Iff_traitor, 4);
    EXPECT_EQ(Iff_dim_brightness, 4);

    // Head colours first, made at full dim alpha; team colours share pairs.
    ASSERT_EQ(Num_iff_colors, 6);
    const int head[3][3] = {{255, 255, 255}, {127, 127, 127}, {255, 255, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::vector<int>(Iff_colors[i].rgb, Iff_colors[i].rgb + 3),
            std::vector<int>(head[i], head[i] + 3));
        EXPECT_EQ(Iff_colors[i].colors[0].alpha, 240);
        EXPECT_EQ(Iff_colors[i].colors[1].alpha, 240);
    }
    EXPECT_EQ(Iff_teams[1].color_index, Iff_teams[2].color_index);
    EXPECT_EQ(Iff_teams[1].color_index, Iff_teams[4].color_index);
    for (int t = 0; t < 5; ++t) {
        const iff_color_pair& pair = Iff_colors[Iff_teams[t].color_index];
        // The dim alpha follows from the brightness read above: (15 - 4) * 16 = 176. The bright
        // half stays at 240.
        EXPECT_EQ(pair.colors[0].alpha, 176);
        EXPECT_EQ(pair.colors[1].alpha, 240);
        EXPECT_EQ(pair.colors[0].ac_type, ALPHABLEND_FILTER);
    }
    EXPECT_EQ(Iff_colors[Iff_teams[3].color_index].rgb[2], 255);

    // Relations in both modes.
    EXPECT_EQ(Iff_teams[0].attackee_mask, mask({"Hostile", "Neutral", "Traitor"}));
    // The attackee_mask field holds the peacetime relation, while iff_attackee_mask() also takes
    // All_teams_attack_mode into account. That is why the same call on Neutral gives one team more
    // after the mode is switched on.
    EXPECT_EQ(iff_attackee_mask(team("Neutral")), mask({"Friendly", "Traitor"}));
    EXPECT_TRUE(iff_team_attacks(team("Traitor"), team("Traitor")));
    EXPECT_FALSE(iff_team_attacks(team("Friendly"), team("Friendly")));
    // The attacker mask is the reverse view: the teams whose own masks contain the given team.
    // Nobody lists Unknown, so it is 0.
    EXPECT_EQ(iff_attacker_mask(team("Unknown")), 0);
    EXPECT_EQ(iff_attacker_mask(team("Friendly")), mask({"Hostile", "Neutral", "Traitor"}));
    All_teams_attack_mode = 1;
    EXPECT_EQ(iff_attackee_mask(team("Neutral")), mask({"Friendly", "Hostile", "Traitor"}));
    EXPECT_TRUE(iff_team_attacks(team("Traitor"), team("Traitor")));
    EXPECT_FALSE(iff_team_attacks(team("Friendly"), team("Friendly")));
    // The exempt team keeps its own mask, and nobody attacks it for the war.
    EXPECT_EQ(iff_attackee_mask(team("Unknown")), mask({"Hostile"}));
    EXPECT_FALSE(iff_mask_has_team(team("Unknown"), iff_attackee_mask(team("Friendly"))));

    // How teams see each other.
    const int green = Iff_teams[0].color_index;
    const int red = Iff_teams[1].color_index;
    // The observer is the team, and the index is the team being looked at. Hostile sees Friendly
    // in red and itself in green.
    EXPECT_EQ(Iff_teams[1].observed_color_index[0], red);
    EXPECT_EQ(Iff_teams[1].observed_color_index[1], green);
    EXPECT_EQ(Iff_teams[2].observed_color_index[2], green);
    EXPECT_EQ(Iff_teams[3].observed_color_index[4], green);
    // -1 means the observer has no special colour for that team, and the observed team's own
    // colour is used.
    EXPECT_EQ(Iff_teams[0].observed_color_index[1], -1);
    // The arguments are the team, the team it is seen from, and dim (0) or bright (1). Seen from
    // itself Hostile is green; seen from Friendly, or from no team (-1), it shows its own red.
    EXPECT_EQ(iff_team_color(team("Hostile"), team("Hostile"), 1), &Iff_colors[green].colors[1]);
    EXPECT_EQ(iff_team_color(team("Hostile"), team("Friendly"), 0), &Iff_colors[red].colors[0]);
    EXPECT_EQ(iff_team_color(team("Hostile"), -1, 1), &Iff_colors[red].colors[1]);
    EXPECT_EQ(iff_color_alpha(0), 176);
    EXPECT_EQ(iff_color_alpha(1), 240);

    EXPECT_EQ(Iff_teams[0].iff_flags, IFFF_SUPPORT_ALLOWED);
    EXPECT_EQ(Iff_teams[3].iff_flags, IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR);
    EXPECT_TRUE(Iff_teams[0].default_ship_flags[POF::SF_Cargo_known]);
    // The value 1 shows that no other default flag is set beside the one checked above.
    EXPECT_EQ(Iff_teams[0].default_ship_flags.to_u64(), 1u);
    EXPECT_TRUE(Iff_teams[1].default_ship_flags.none_set());

    // No global colours: every blip kind is left to the radar.
    for (const auto& kind : Radar_blip_colors) {
        // A first component of -1 marks a blip kind without a colour, in both the dim [0] and
        // bright [1] halves.
        EXPECT_EQ(kind[0][0], -1);
        EXPECT_EQ(kind[1][0], -1);
    }
    EXPECT_EQ(Radar_target_id_flags, 0);
}

TEST_F(IffTable, AnEleventhTeamIsSkippedAndTheFirstTenResolve)
{
    // Everything of the eleventh team up to "#End" is skipped.
    const std::string log = read(numbered_teams(11));
    EXPECT_TRUE(contains(log, "Too many iffs in iffs_defs.tbl!  Max is 10.")) << log;
    // A single warning proves that the skipped team's colour and attack lines are not reported
    // separately.
    EXPECT_EQ(warnings_in(log), 1) << log;
    ASSERT_EQ(Num_iffs, 10);
    EXPECT_EQ(Iff_traitor, 2);
    for (int i = 0; i < 10; ++i) {
        // Team 10, at index 9, wraps round to index 0, which matches the targets written by
        // numbered_teams().
        EXPECT_EQ(Iff_teams[i].attackee_mask, iff_team_mask((i + 1) % 10)) << i;
    }
}

TEST_F(IffTable, SharedHeadColoursAndTheTargetFlagReset)
{
    // Both spellings, "Color" and "Colour", are used on purpose and must be accepted. The wrong
    // names mixed in here each exercise a fallback checked below, and the valid entries beside
    // them must still take effect.
    const std::string log = read("#IFFs\n$Traitor IFF: Nobody\n"
                                 "$Selection Colour: ( 10, 20, 30 )\n"
                                 "$Message Color: ( 10, 20, 30 )\n"
                                 "$Dimmed IFF brightness: 2\n"
                                 "$Radar Target ID Flags: ( \"crosshairs\" \"pulsate\" )\n"
                                 "+reset\n"
                                 "$IFF Name: Us\n$Colour: ( 1, 2, 3 )\n"
                                 "$Attacks: ( \"Them\" \"Ghosts\" \"Us\" )\n"
                                 "+Sees Them   As: ( 1, 2, 3 )\n"
                                 "+Sees Ghosts As: ( 9, 9, 9 )\n"
                                 "+Hotkey Team: enemy\n"
                                 "$Flags: ( \"orders hidden\" \"wing name hidden\" \"bogus\" )\n"
                                 "$Default Ship Flags: ( \"escort\" \"no-such-flag\" )\n"
                                 "$Default Ship Flags2: ( \"no-ets\" )\n"
                                 "$IFF Name: Them\n$Color: ( 4, 5, 6 )\n+Hotkey Team: Maybe\n"
                                 "#End\n");
    // The message colour is the selection colour's pair; the tagged colour is next.
    EXPECT_EQ(Iff_colors[1].rgb[0], 255);
    // The table gives no tagged colour, so entry 1 keeps the default (255, 255, 0).
    EXPECT_EQ(Iff_colors[1].rgb[2], 0);
    // The head pair was made before the brightness line was read, so its dim alpha is 240, while
    // the team pair made afterwards gets (15 - 2) * 16 = 208.
    EXPECT_EQ(Iff_colors[0].colors[0].alpha, 240);
    EXPECT_EQ(Iff_teams[0].color_index, 2);
    EXPECT_EQ(Iff_colors[2].colors[0].alpha, (15 - 2) * 16);
    // "+reset" clears the two flags listed just before it.
    EXPECT_EQ(Radar_target_id_flags, 0);

    ASSERT_EQ(Num_iffs, 2);
    // An unknown traitor name falls back to the first team.
    EXPECT_EQ(Iff_traitor, 0);
    EXPECT_TRUE(contains(log, "Traitor IFF Nobody not found in iff_defs.tbl!  Defaulting to Us."));
    // A team that lists itself keeps its own bit in the war mask; one that
    // does not never gets it.
    EXPECT_EQ(Iff_teams[0].attackee_mask, 3);
    // Us is bit 1 and Them is bit 2, giving 3. Them lists no targets, but in a war it attacks Us,
    // giving 1.
    EXPECT_EQ(Iff_teams[0].attackee_mask_all_at_war, 3);
    EXPECT_EQ(Iff_teams[1].attackee_mask_all_at_war, 1);
    EXPECT_TRUE(contains(log, "Attack target IFF Ghosts not found for IFF Us in iff_defs.tbl!"));
    EXPECT_TRUE(contains(log, "Observed color IFF Ghosts not found for IFF Us in iff_defs.tbl!"));
    // The colour (1, 2, 3) equals the team's own, so the pool hands back the existing index 2
    // instead of a new pair.
    EXPECT_EQ(Iff_teams[0].observed_color_index[1], 2);

    EXPECT_EQ(Iff_teams[0].hotkey_team, 2);
    // An unrecognized hotkey team leaves the field at its default of -1.
    EXPECT_EQ(Iff_teams[1].hotkey_team, -1);
    EXPECT_TRUE(contains(log, "Unrecognized +Hotkey Tean: Maybe"));
    EXPECT_EQ(Iff_teams[0].iff_flags, IFFF_ORDERS_HIDDEN | IFFF_WING_NAME_HIDDEN);
    EXPECT_TRUE(contains(log, "Bogus string in iff flags: bogus"));
    // The two ship flag lists are combined, and the unknown flag name between them adds nothing.
    EXPECT_EQ(Iff_teams[0].default_ship_flags,
        parse_object_flagset({POF::SF_Escort, POF::SF_No_ets}));
    // The table contains six unusable names, but only five warnings are expected. Adding a bad
    // name here may therefore not raise the count by one.
    EXPECT_EQ(warnings_in(log), 5) << log;
}

TEST_F(IffTable, OutOfRangeValuesWarnAndClampInsteadOfStopping)
{
    std::string attacks;
    // One name more than the list can hold. All of them are the same team, so the ten that are
    // kept still give the mask 1.
    for (int i = 0; i < 11; ++i) {
        attacks += " \"A\"";
    }
    const std::string log = read("#IFFs\n$Traitor IFF: A\n"
                                 "$Selection Color: ( 300, -5, 0 )\n"
                                 "$Dimmed IFF brightness: 20\n"
                                 "$Missile Blip Color: ( 256, 10, 20 )\n"
                                 "$IFF Name: A\n$Color: ( 0, 0, 999 )\n"
                                 "$Attacks: (" +
                                 attacks +
                                 " )\n"
                                 "#End\n");
    EXPECT_EQ(Iff_colors[0].rgb[0], 255);
    EXPECT_EQ(Iff_colors[0].rgb[1], 0);
    EXPECT_EQ(Iff_dim_brightness, 15);
    EXPECT_EQ(Iff_colors[Iff_teams[0].color_index].rgb[2], 255);
    // The clamped brightness gives (15 - 15) * 16 = 0, so the dim half is fully transparent.
    EXPECT_EQ(Iff_colors[Iff_teams[0].color_index].colors[0].alpha, 0);
    EXPECT_EQ(Radar_blip_colors[RCOL_BOMB][1][0], 255);
    // The dim blip colour is half the bright one after clamping: 255 / 2 = 127.
    EXPECT_EQ(Radar_blip_colors[RCOL_BOMB][0][0], 127);
    // Eleven names in a list of ten: one warning naming the capacity.
    EXPECT_TRUE(contains(log, "max is 10. Arguments over max will be ignored.")) << log;
    EXPECT_EQ(Iff_teams[0].attackee_mask, 1);
    // Two colour components, the brightness, a blip component, a team colour
    // component and the long list.
    EXPECT_EQ(warnings_in(log), 6) << log;
}

TEST_F(IffTable, BlipColoursPlainAndAlternate)
{
    const std::string head = "#IFFs\n$Traitor IFF: A\n$Dimmed IFF brightness: 3\n";
    const std::string blips = "$Navbuoy Blip Colour: ( 100, 51, 7 )\n$Tagged Blip Color: ( 2, 4, 6 )\n";
    const std::string team = "$IFF Name: A\n$Color: ( 1, 1, 1 )\n#End\n";
    read(head + blips + team);
    // A reference into the global array, so it shows the new values after the second read below.
    const auto& buoy = Radar_blip_colors[RCOL_NAVBUOYS];
    EXPECT_EQ(std::vector<int>(buoy[1], buoy[1] + 4), (std::vector<int>{100, 51, 7, 255}));
    // Plain colouring halves each component with integer division, 51 to 25 and 7 to 3, and keeps
    // alpha at 255.
    EXPECT_EQ(std::vector<int>(buoy[0], buoy[0] + 4), (std::vector<int>{50, 25, 3, 255}));
    EXPECT_EQ(Radar_blip_colors[RCOL_BOMB][1][0], -1);
    EXPECT_EQ(Radar_blip_colors[RCOL_TAGGED][1][2], 6);

    // The alternate switch stands before the blip colours it affects.
    put_table("iff_defs.tbl", head + "$Use Alternate Blip Coloring: YES\n" + blips + team);
    // The roots are scanned again so that the replaced table is picked up. The game is not started
    // a second time.
    cfile_rescan_roots();
    iff_table_read();
    EXPECT_EQ(std::vector<int>(buoy[1], buoy[1] + 4), (std::vector<int>{100, 51, 7, 240}));
    // Alternate colouring keeps the full colour and dims through alpha instead, here (15 - 3) * 16
    // = 192.
    EXPECT_EQ(std::vector<int>(buoy[0], buoy[0] + 4), (std::vector<int>{100, 51, 7, (15 - 3) * 16}));
}

TEST_F(IffTable, SeesEntriesBeyondTenAreIgnored)
{
    std::string table = "#IFFs\n$Traitor IFF: T1\n";
    for (int i = 1; i <= 11; ++i) {
        table += "$IFF Name: T" + std::to_string(i) + "\n$Color: ( 0, 0, 0 )\n";
        if (i == 1) {
            // One new colour only, so that the colour pool has room.
            for (int k = 1; k <= 11; ++k) {
                // The entries for T1 to T9 reuse black, T10 gets (10, 0, 0), and T11 is one entry
                // too many.
                table += "+Sees T" + std::to_string(k) + " As: ( " + std::to_string(k < 10 ? 0 : k) + ", 0, 0 )\n";
            }
        }
    }
    // Only the first ten teams fit as well; the warning for the eleventh team
    // is the second one.
    const std::string log = read(table + "#End\n");
    EXPECT_TRUE(contains(log, "Too many +Sees entries for IFF T1!  Max is 10; ignoring T11.")) << log;
    EXPECT_EQ(warnings_in(log), 2) << log;
    EXPECT_EQ(Iff_colors[Iff_teams[0].observed_color_index[9]].rgb[0], 10);
    // Three head colours, black and (10, 0, 0). A sixth would mean that the ignored T11 entry had
    // still added its colour.
    EXPECT_EQ(Num_iff_colors, 5);
}

TEST_F(IffTable, ObjectColoursPreferTheShipThenItsClass)
{
    read();
    const int friendly = team("Friendly");
    const int hostile = team("Hostile");
    // As Hostile sees Friendly, the team table says red.
    const int red = Iff_teams[hostile].observed_color_index[friendly];
    const int pink = Iff_teams[team("Unknown")].color_index;
    const int white = IFF_COLOR_SELECTION;
    // Only the address matters: it points at an int, so no hook installed here may look inside the
    // object.
    const auto* ship = reinterpret_cast<const object*>(&red); // any distinct address

    // Before the test installs its hooks, the team table alone decides.
    EXPECT_EQ(iff_object_color(friendly, hostile, 1, ship), &Iff_colors[red].colors[1]);

    // Static storage lets the lambdas below read these values without a capture, and lets the test
    // change the answers between calls.
    static int class_entry;
    static int ship_entry;
    class_entry = pink;
    ship_entry = -1;
    // Answers only for Friendly (0) seen from Hostile (1). A return of -1 means no colour of its
    // own, and the lookup goes on to the next source.
    Iff_object_services.ship_class_observed_color = [](const object*, int seen_from, int t) {
        return seen_from == 1 && t == 0 ? class_entry : -1;
    };
    Iff_object_services.ship_observed_color = [](const object*, int seen_from, int t) {
        return seen_from == 1 && t == 0 ? ship_entry : -1;
    };
    // The ship hook says -1, so the class colour applies. Once the ship hook returns a colour, it
    // wins over the class.
    EXPECT_EQ(iff_object_color(friendly, hostile, 1, ship), &Iff_colors[pink].colors[1]);
    ship_entry = white;
    EXPECT_EQ(iff_object_color(friendly, hostile, 0, ship), &Iff_colors[white].colors[0]);
    // Other pairs of teams, and no seen-from team, fall back to the team table.
    EXPECT_EQ(iff_object_color(hostile, hostile, 1, ship), iff_team_color(hostile, hostile, 1));
    EXPECT_EQ(iff_object_color(friendly, -1, 1, ship), iff_team_color(friendly, -1, 1));
    // Without an object or a viewing team, what remains is Friendly's own green.
    EXPECT_EQ(rgb_of(iff_object_color(friendly, -1, 1, nullptr))[1], 255);
}

TEST_F(IffTable, ColourPoolIsSharedAndBounded)
{
    EXPECT_EQ(iff_color_add(1, 2, 3), 0);
    // Adding the same colour again returns the same index and uses no further room.
    EXPECT_EQ(iff_color_add(1, 2, 3), 0);
    // Starting at 1 leaves room for the entry already added, and no (i, 0, 0) equals (1, 2, 3), so
    // the loop fills the pool exactly.
    for (int i = 1; i < MAX_IFF_COLORS; ++i) {
        EXPECT_EQ(iff_color_add(i, 0, 0) > 0, true);
    }
    EXPECT_EQ(Num_iff_colors, MAX_IFF_COLORS);
    kest::testing::LogCapture log;
    // When the pool is full, the caller gets index 0, which is still a valid entry, along with a
    // warning.
    EXPECT_EQ(iff_color_add(200, 200, 200), 0);
    EXPECT_TRUE(contains(log.text(), "Too many iff colors!  Ignoring the rest..."));
}

TEST_F(IffTable, ParseFailureKeepsTeamsButResolvesNothing)
{
    // Team B has no colour, which ends the parse there. Team A before it is complete.
    const std::string log = read("#IFFs\n$Traitor IFF: B\n"
                                 "$IFF Name: A\n$Color: ( 1, 1, 1 )\n$Attacks: ( \"A\" )\n"
                                 "$IFF Name: B\n$Attacks: ( \"A\" )\n"
                                 "#End\n");
    EXPECT_TRUE(contains(log, "TABLES: Unable to parse 'iff_defs.tbl'!")) << log;
    EXPECT_EQ(Num_iffs, 1);
    // A lists itself as a target, yet its mask stays 0: attack names become bits only after a
    // parse that succeeds.
    EXPECT_EQ(Iff_teams[0].attackee_mask, 0);
}
