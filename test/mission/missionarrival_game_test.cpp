// Ships arriving while a mission runs, in the game harness: a lone ship and
// every ship of a later wave come through their warp, one from a docking bay
// flies out of it instead, one that arrives through portals first moves onto
// the plane of the nearest portal ship, and a wave of which no ship comes has
// not arrived.
#include "game_harness.h"

#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using kest::testing::GameHarness;

namespace {

// The fixture mission with the Raider brought out of the Gunship's docking
// bay instead of through hyperspace.
std::string mission_with_raider_from_bay()
{
    std::string text = GameHarness::fixture_mission();
    const std::size_t raider = text.find("$Name: Raider");
    const std::string hyperspace = "$Arrival Location: Hyperspace\n";
    const std::size_t at = text.find(hyperspace, raider);
    text.replace(at, hyperspace.size(), "$Arrival Location: Docking Bay\n$Arrival Anchor: Gunship\n");
    return text;
}

const char* const Portal_table = "#Ship Classes\n"
                                 "$Name: Portal Ring\n"
                                 "$POF file: box.pof\n"
                                 "$Detail distance: (0)\n"
                                 "$Max Velocity: 0.0, 0.0, 0.0\n"
                                 "$Rotation Time: 8.0, 8.0, 8.0\n"
                                 "$Shields: 100\n"
                                 "$Hitpoints: 1000\n"
                                 "$Flags: ( \"aurest\" )\n"
                                 "#End\n";

// The fixture mission with a portal ship 200 m ahead of the Raider, which
// arrives through portals; and the Raider's class.
std::string mission_with_portal_for_raider()
{
    std::string text = GameHarness::fixture_mission();
    const std::size_t raider = text.find("$Name: Raider");
    const std::string end = "$Determination: 10\n";
    text.insert(text.find(end, raider) + end.size(), "+Flags: ( \"special-warp\" )\n");
    text.insert(raider, "$Name: Portal\n$Class: Portal Ring\n$Team: Friendly\n$Location: 0, 0, 1000\n"
                        "$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
                        "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
                        "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n\n");
    return text;
}

bool arriving(const char* name)
{
    const int shipnum = GameHarness::ship_index(name);
    return shipnum >= 0 && Ships[shipnum].is_arriving();
}

} // namespace

TEST(MissionArrivals, ShipsArrivingDuringTheMissionComeThroughTheirWarp)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    // What the mission starts with is there already.
    for (const char* name : {"Alpha 1", "Courier", "Cargo 1", "Gunship", "Beta 1"}) {
        EXPECT_FALSE(arriving(name)) << name;
    }

    ASSERT_TRUE(game.arrive("Raider"));
    ASSERT_TRUE(game.arrive("Beta"));
    // The second wave's ships are named for it.
    for (const char* name : {"Raider", "Beta 3", "Beta 4"}) {
        SCOPED_TRACE(name);
        const ship& s = Ships[GameHarness::ship_index(name)];
        EXPECT_TRUE(s.flags[Ship::Ship_Flags::Arriving_stage_1]);
    }
    EXPECT_FALSE(arriving("Beta 1"));

    // Two seconds of opening, then the flight through it: 2.5 s for the
    // wedge's class, 1.5 s for a class without warp settings.
    game.run_until(2.2f);
    for (const char* name : {"Raider", "Beta 3", "Beta 4"}) {
        SCOPED_TRACE(name);
        const ship& s = Ships[GameHarness::ship_index(name)];
        EXPECT_TRUE(s.flags[Ship::Ship_Flags::Arriving_stage_2]);
        EXPECT_GT(vm_vec_mag(&Objects[s.objnum].phys_info.vel), 5.0f);
    }
    game.run_until(4.7f);
    for (const char* name : {"Raider", "Beta 3", "Beta 4"}) {
        EXPECT_FALSE(arriving(name)) << name;
    }
}

TEST(MissionArrivals, AShipFromADockingBayStartsNoWarp)
{
    GameHarness game;
    ASSERT_TRUE(game.start(mission_with_raider_from_bay())) << game.load_log();
    ASSERT_EQ(GameHarness::parse_object_named("Raider")->arrival_location, ARRIVE_FROM_DOCK_BAY);
    ASSERT_TRUE(game.arrive("Raider"));
    EXPECT_FALSE(arriving("Raider"));
    EXPECT_TRUE(mission_log_get_time(LOG_SHIP_ARRIVED, "Raider", nullptr, nullptr));
}

TEST(MissionArrivals, AForcedWaveOfWhichNoShipComesHasNotArrived)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    const int beta = wing_index_by_name("Beta");
    ASSERT_GE(beta, 0);
    wing& w = Wings[beta];
    ASSERT_EQ(w.current_wave, 1);
    // The first wave is gone, and the second wave's members can no longer
    // arrive.
    ASSERT_TRUE(game.destroy("Beta 1"));
    ASSERT_TRUE(game.destroy("Beta 2"));
    game.step();
    ASSERT_EQ(w.current_count, 0);
    const int arrivals_logged = mission_log_count(LOG_WING_ARRIVED, "Beta");
    for (parse_object& p : Parse_object_list) {
        if (p.wingnum == beta) {
            p.flags.set(Mission::Parse_Object_Flags::SF_Cannot_arrive);
        }
    }
    EXPECT_EQ(create_wing_wave(w, w.wave_count, true), 0);
    EXPECT_EQ(w.current_count, 0);
    EXPECT_EQ(mission_log_count(LOG_WING_ARRIVED, "Beta"), arrivals_logged);
}

TEST(MissionArrivals, AShipArrivingThroughAPortalShipMovesOntoItsPlane)
{
    GameHarness game;
    game.put_file("data/tables/portal-shp.tbm", Portal_table);
    ASSERT_TRUE(game.start(mission_with_portal_for_raider())) << game.load_log();
    const object* portal = GameHarness::ship_object("Portal");
    ASSERT_NE(portal, nullptr);
    // A ship that does not arrive through portals stays where the mission
    // puts it.
    EXPECT_EQ(Ships[GameHarness::ship_index("Gunship")].warp_portal_objnum, -1);

    ASSERT_TRUE(game.arrive("Raider"));
    const ship& raider = Ships[GameHarness::ship_index("Raider")];
    EXPECT_EQ(raider.warp_portal_objnum, OBJ_INDEX(portal));
    // Its front reaches the portal's plane, 1000 m along the z axis.
    const ship_info& sip = Ship_info[static_cast<std::size_t>(raider.ship_info_index)];
    vec3d center;
    ship_class_center(&sip, &center);
    const vec3d& pos = Objects[raider.objnum].pos;
    EXPECT_NEAR(pos.z + center.z + ship_class_length(&sip) / 2.0f, 1000.0f, 0.01f);
    EXPECT_FLOAT_EQ(pos.x, 0.0f);
    EXPECT_FLOAT_EQ(pos.y, 0.0f);
}

// An arrival near an anchor the file names as no team's "<any ...>" is the
// file's fault: the ship arrives where it was made, in every build.
TEST(MissionArrivals, AnAnchorOfNoTeamLeavesTheShipWhereItWasMade)
{
    std::string text = GameHarness::fixture_mission();
    const std::size_t raider = text.find("$Name: Raider");
    const std::string hyperspace = "$Arrival Location: Hyperspace\n";
    text.replace(text.find(hyperspace, raider), hyperspace.size(),
        "$Arrival Location: Near Ship\n+Arrival Distance: 100\n$Arrival Anchor: <any nosuch>\n");
    GameHarness game;
    ASSERT_TRUE(game.start(text)) << game.load_log();
    ASSERT_EQ(GameHarness::parse_object_named("Raider")->arrival_anchor, -1);
    ASSERT_TRUE(game.arrive("Raider"));
    const object* raider_object = GameHarness::ship_object("Raider");
    ASSERT_NE(raider_object, nullptr);
    EXPECT_FLOAT_EQ(raider_object->pos.z, 800.0f);
}

// A departure into the bay of an anchor the file names as no team's: the
// ship looks for no bay and warps out, in every build.
TEST(MissionArrivals, ADepartureAnchorOfNoTeamWarpsOut)
{
    std::string text = GameHarness::fixture_mission();
    const std::size_t gunship = text.find("$Name: Gunship");
    const std::string hyperspace = "$Departure Location: Hyperspace\n";
    text.replace(text.find(hyperspace, gunship), hyperspace.size(),
        "$Departure Location: Docking Bay\n$Departure Anchor: <any nosuch>\n");
    GameHarness game;
    ASSERT_TRUE(game.start(text)) << game.load_log();
    ASSERT_EQ(Ships[GameHarness::ship_index("Gunship")].departure_anchor, -1);
    EXPECT_TRUE(mission_do_departure(GameHarness::ship_object("Gunship"), false));
}

// An arrival delay of the file whose milliseconds pass the end of the
// integers is held there: the ship waits, never arriving at once.
TEST(MissionArrivals, AnArrivalDelayPastTheIntegersWaits)
{
    std::string text = GameHarness::fixture_mission();
    const std::size_t raider = text.find("$Name: Raider");
    const std::string cue = "$Arrival Cue: ( false )\n";
    text.replace(text.find(cue, raider), cue.size(), "+Arrival Delay: 3000000\n$Arrival Cue: ( true )\n");
    GameHarness game;
    ASSERT_TRUE(game.start(text)) << game.load_log();
    // Its cue is true from the start: the delay became a time stamp, not the
    // stamp of a delay that wrapped round to a negative one.
    const parse_object* p = GameHarness::parse_object_named("Raider");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->arrival_delay, 0);
    game.step(3);
    EXPECT_EQ(GameHarness::ship_index("Raider"), -1);
}

// A wave delay of the file whose milliseconds pass the end of the integers
// is held there: the next wave's delay starts, never wrapping round to none.
TEST(MissionArrivals, AWaveDelayPastTheIntegersWaits)
{
    std::string text = GameHarness::fixture_mission();
    const std::size_t beta = text.find("$Name: Beta\n");
    ASSERT_NE(beta, std::string::npos);
    const std::size_t ships = text.find("$Ships:", beta);
    const std::size_t after = text.find('\n', ships) + 1;
    text.insert(after, "+Wave Delay Min: 3000000\n+Wave Delay Max: 3000000\n");
    GameHarness game;
    ASSERT_TRUE(game.start(text)) << game.load_log();
    wing& w = Wings[wing_index_by_name("Beta")];
    ASSERT_EQ(w.wave_delay_min, 3000000);
    ASSERT_TRUE(game.destroy("Beta 1"));
    ASSERT_TRUE(game.destroy("Beta 2"));
    game.step();
    ASSERT_EQ(w.current_count, 0);
    // The next wave is asked for: its delay starts, and it waits.
    w.wave_delay_timestamp = 0;
    EXPECT_EQ(create_wing_wave(w, 2, false), 0);
    EXPECT_NE(w.wave_delay_timestamp, 0);
    EXPECT_EQ(GameHarness::ship_index("Beta 3"), -1);
}

// A formula the game evaluates while it reads the mission or makes its ships,
// before the whole check (a ship's or a wing's arrival cue, a fiction stage's
// formula), with a call short of an argument: the mission is refused with the
// check's reason before anything evaluates the call, whose operator would
// read past its arguments.
TEST(MissionArrivals, AFormulaShortOfAnArgumentIsRefusedBeforeItIsEvaluated)
{
    const std::string cue = "$Arrival Cue: ( true )\n";
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
    } cases[] = {
        {"a ship's cue",
         [&cue](std::string& text) { text.replace(text.find(cue), cue.size(), "$Arrival Cue: ( has-time-elapsed )\n"); }},
        {"a wing's cue",
         [&cue](std::string& text) {
             text.replace(text.find(cue, text.find("#Wings")), cue.size(),
                          "$Arrival Cue: ( and ( true ) ( has-time-elapsed ) )\n");
         }},
        {"a fiction stage's formula",
         [](std::string& text) {
             text.insert(text.find("#Briefing"), "#Fiction Viewer\n$File: story.txt\n$Formula: ( has-time-elapsed )\n");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        std::string text = GameHarness::fixture_mission();
        c.change(text);
        EXPECT_FALSE(game.start(text));
        const std::string& log = game.load_log();
        EXPECT_NE(log.find("Argument count is illegal.\n\nIn sexpression: "), std::string::npos) << log;
        EXPECT_NE(log.find("(Error appears to be: has-time-elapsed)"), std::string::npos) << log;
    }
}

// An operator standing as an argument of a cue, not at the head of a list,
// which the evaluator calls with the arguments after it as its own: each of
// them in one list evaluated all that followed it again, so that forty took
// about 2^40 evaluations at load before the check refused the mission for
// them. It is refused with the check's reason before anything evaluates it.
TEST(MissionArrivals, ACueWithAnOperatorStandingAsAnArgumentIsRefusedBeforeItIsEvaluated)
{
    const std::string cue = "$Arrival Cue: ( true )\n";
    std::string bare = "$Arrival Cue: ( and ( true )";
    for (int i = 0; i < 40; ++i) {
        bare += " - 1";
    }
    bare += " )\n";
    GameHarness game;
    std::string text = GameHarness::fixture_mission();
    text.replace(text.find(cue), cue.size(), bare);
    EXPECT_FALSE(game.start(text));
    const std::string& log = game.load_log();
    EXPECT_NE(log.find("Argument type mismatch.\n\nIn sexpression: "), std::string::npos) << log;
    EXPECT_NE(log.find("(Error appears to be: -)"), std::string::npos) << log;
}

// Every place where the game evaluates a formula as it reads a mission or
// makes its ships (a ship's and a wing's arrival cue, the orders), and the
// places where a running mission would (a ship's and a wing's departure cue,
// an event, a goal, a briefing and a debriefing stage, a fiction stage): a
// formula there that the evaluator would call short of its arguments (an
// operator bare at the end of a list it evaluates, a call inside a list whose
// first element is a list, nested in and, or, when and cond) refuses the
// mission with the reason of the check before anything evaluates the call:
// no operator reads an argument its call lacks. The same formula made whole
// opens the mission.
TEST(MissionArrivals, AShortCallIsRefusedBeforeItIsEvaluatedWhereverTheGameEvaluatesFormulas)
{
    const std::string mismatch = "Argument type mismatch";
    const std::string count = "Argument count is illegal";
    const struct {
        const char* formula;
        const char* bad; // the operator the check names, empty when the mission opens
        const std::string& reason;
    } formulas[] = {
        {"( and ( true ) is-previous-event-true )", "is-previous-event-true", mismatch},
        {"( or ( false ) abs )", "abs", mismatch},
        {"( and ( true ) ( ( is-previous-event-true ) ) ( not ( true ) ) )", "is-previous-event-true", count},
        {"( not ( ( ( has-time-elapsed ) ) ) )", "has-time-elapsed", count},
        {"( and ( true ) ( not ( has-time-elapsed ) ) )", "has-time-elapsed", count},
        {"( when ( true ) ( and ( true ) is-previous-goal-true ) )", "is-previous-goal-true", mismatch},
        {"( cond ( ( is-previous-event-true ) ( do-nothing ) ) )", "is-previous-event-true", count},
        {"( cond ( ( true ) ( do-nothing ) ( send-message ) ) )", "send-message", count},
        {"( cond ( ( true ) is-previous-event-true ) )", "is-previous-event-true", mismatch},
        {"( cond ( ( true ) ( do-nothing ) ) ( ( has-time-elapsed 1 ) ( do-nothing ) ) )", "", count},
        {"( and ( true ) ( ( true ) ) )", "", count},
    };
    const struct {
        const char* what;
        std::function<void(std::string&, const std::string&)> put;
    } places[] = {
        {"a ship's arrival cue",
         [](std::string& text, const std::string& f) {
             const std::string cue = "$Arrival Cue: ( true )\n";
             text.replace(text.find(cue), cue.size(), "$Arrival Cue: " + f + "\n");
         }},
        {"a ship's departure cue",
         [](std::string& text, const std::string& f) {
             const std::string cue = "$Departure Cue: ( false )\n";
             text.replace(text.find(cue), cue.size(), "$Departure Cue: " + f + "\n");
         }},
        {"a wing's arrival cue",
         [](std::string& text, const std::string& f) {
             const std::string cue = "$Arrival Cue: ( true )\n";
             text.replace(text.find(cue, text.find("#Wings")), cue.size(), "$Arrival Cue: " + f + "\n");
         }},
        {"a wing's departure cue",
         [](std::string& text, const std::string& f) {
             const std::string cue = "$Departure Cue: ( false )\n";
             text.replace(text.find(cue, text.find("#Wings")), cue.size(), "$Departure Cue: " + f + "\n");
         }},
        {"an event",
         [](std::string& text, const std::string& f) {
             const std::string event = "$Formula: ( when ( true ) ( do-nothing ) )\n";
             text.replace(text.find(event), event.size(), "$Formula: " + f + "\n");
         }},
        {"a goal",
         [](std::string& text, const std::string& f) {
             const std::string goal = "$Formula: ( true )\n";
             text.replace(text.find(goal, text.find("#Goals")), goal.size(), "$Formula: " + f + "\n");
         }},
        {"a briefing stage",
         [](std::string& text, const std::string& f) {
             const std::string none = "$num_stages: 0\n";
             text.replace(text.find(none), none.size(),
                 "$num_stages: 1\n$start_stage\n$multi_text\nText\n$end_multi_text\n$voice: v\n"
                 "$camera_pos: 0, 0, 0\n$camera_orient:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$camera_time: 500\n"
                 "$num_icons: 0\n$formula: " + f + "\n$end_stage\n");
         }},
        {"a debriefing stage",
         [](std::string& text, const std::string& f) {
             const std::string none = "$Num stages: 0\n";
             text.replace(text.find(none), none.size(),
                 "$Num stages: 1\n$Formula: " + f +
                     "\n$multi text\nWon\n$end_multi_text\n$Voice: v\n$Recommendation text:\nR\n$end_multi_text\n");
         }},
        {"a fiction stage",
         [](std::string& text, const std::string& f) {
             text.insert(text.find("#Briefing"), "#Fiction Viewer\n$File: story.txt\n$Formula: " + f + "\n");
         }},
    };
    // The orders are goal calls, which the game reads as it makes the ship.
    const struct {
        const char* formula;
        const char* bad;
    } orders[] = {
        {"( goals ( ai-chase ) )", "ai-chase"},
        {"( goals ( ai-chase \"Raider\" 50 ) ( ai-guard ) )", "ai-guard"},
        {"( goals ( ai-chase \"Raider\" 50 ) )", ""},
    };

    // One harness reads every mission: they are its folder's files.
    GameHarness game;
    std::vector<std::pair<std::string, std::string>> missions; // name, what it shows
    std::vector<std::pair<const char*, const std::string*>> expected; // operator named, reason
    for (const auto& f : formulas) {
        for (const auto& p : places) {
            std::string text = GameHarness::fixture_mission();
            p.put(text, f.formula);
            missions.emplace_back("place_" + std::to_string(missions.size()), std::string(p.what) + ": " + f.formula);
            expected.emplace_back(f.bad, &f.reason);
            game.put_file("data/missions/" + missions.back().first + ".mv2", text);
        }
    }
    for (const auto& o : orders) {
        std::string text = GameHarness::fixture_mission();
        const std::string cargo = "$Cargo 1: Nothing\n";
        text.insert(text.find(cargo, text.find("$Name: Gunship")), std::string("$AI Goals: ") + o.formula + "\n");
        missions.emplace_back("place_" + std::to_string(missions.size()), std::string("the orders: ") + o.formula);
        expected.emplace_back(o.bad, &count);
        game.put_file("data/missions/" + missions.back().first + ".mv2", text);
    }
    ASSERT_TRUE(game.start()) << game.load_log();
    for (std::size_t i = 0; i < missions.size(); ++i) {
        SCOPED_TRACE(missions[i].second);
        const bool opened = game.start_next(missions[i].first);
        const std::string& log = game.load_log();
        EXPECT_EQ(log.find("reads an argument its call does not have"), std::string::npos) << log;
        const std::string bad = expected[i].first;
        if (bad.empty()) {
            EXPECT_TRUE(opened) << log;
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_NE(log.find(*expected[i].second + ".\n\nIn sexpression: "), std::string::npos) << log;
        EXPECT_NE(log.find("(Error appears to be: " + bad + ")"), std::string::npos) << log;
    }
}
