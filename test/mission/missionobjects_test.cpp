/*
 * Tests how the ship entries of a mission file become parse objects, and how those give ships
 * their flags, classes, docks and bay paths. A ship_entry joins its parts in the order the reader
 * expects; MissionObjects puts the text into a mission file, loads it with the log captured and
 * finds the parse objects by name. The tests of dynamic classes, flags and subsystem statuses skip
 * the file, fill the global lists by hand and call one function. Teams, weapons, ship classes and
 * their models have to exist before a load, since the entries refer to them.
 */
#include "mission_test_support.h"

#include "mission/missionplayers.h"
#include "mission/missionsections.h"
#include "mission/missionwings.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "network/multi.h"
#include "sexp/sexp.h"
#include "sexp/sexp_variables.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using kest::testing::LogCapture;
using mission_testing::mission_parts;
using mission_testing::mission_text;
using mission_testing::MissionTest;
using POF = Mission::Parse_Object_Flags;

namespace {

// One ship entry; the parts go where the reader expects them.
struct ship_entry {
    std::string name = "Alpha 1";
    std::string after_name; // "$Display Name:"
    std::string class_name = "Wedge";
    std::string team = "Friendly";
    std::string location = "1, 2, 3";
    std::string before_cargo;  // "+AI Class:", "$AI Goals:"
    std::string after_cargo;   // initial status, subsystems, statuses
    std::string arrival = "$Arrival Location: Hyperspace\n";
    std::string after_arrival; // "+Arrival Paths:", "+Arrival Delay:"
    std::string departure = "$Departure Location: Hyperspace\n";
    std::string after_determination;

    // Name, class, team and location are bare values put behind their keys here. The other parts
    // are whole lines pasted in as they are: an empty one adds nothing, and one without its final
    // line break would run into the next key.
    std::string text() const
    {
        return "$Name: " + name + "\n" + after_name + "$Class: " + class_name + "\n$Team: " + team +
               "\n$Location: " + location + "\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n" +
               before_cargo + "$Cargo 1: Nothing\n" + after_cargo + arrival + after_arrival +
               "$Arrival Cue: ( true )\n" + departure + "$Departure Cue: ( false )\n$Determination: 10\n" +
               after_determination;
    }
};

// Joins the entries in the order given, which is also the order of Parse_object_list after a load
// that keeps them all.
std::string ships_text(std::initializer_list<ship_entry> entries)
{
    std::string text;
    for (const ship_entry& e : entries) {
        text += e.text();
    }
    return text;
}

class MissionObjects : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        Num_iff_colors = 0;
        // The entries name their teams, such as Friendly, and the anchors use the same names, so
        // the table is read before any mission.
        iff_table_read();
        // The classes' bank weapons: guns 10 and 11, missiles 20 and 21.
        Weapon_info.clear();
        // Each bank number used by the classes needs an entry here. The list reaches 21, the
        // second missile bank, and from 20 on the entries are missiles.
        for (int i = 0; i < 22; ++i) {
            Weapon_info.emplace_back();
            std::snprintf(Weapon_info[i].name, sizeof(Weapon_info[i].name), "Weapon %d", i);
            Weapon_info[i].subtype = i < 20 ? WP_LASER : WP_MISSILE;
            Weapon_info[i].cargo_size = 1.0f;
        }
        // The order gives the class numbers used below: Wedge is 0, Barge 1 and Tug 2. The Barge
        // has one bank of each kind and two bay paths; the Tug has neither shield nor banks.
        add_class("Wedge", 200.0f, 50.0f, 2, 2);
        add_class("Barge", 1000.0f, 300.0f, 1, 1, 2);
        add_class("Tug", 400.0f, 0.0f, 0, 0);
        // Comes after the last add_class(), once each class has its model file on disk.
        ASSERT_NO_FATAL_FAILURE(give_classes_models());
    }

    void TearDown() override
    {
        Parse_object_list.clear();
        // Assigning a fresh wing clears the slot whatever a load left in it; the loadouts below
        // are handled the same way.
        for (wing& w : Wings) {
            w = wing();
        }
        Num_wings = 0;
        Ship_info.clear();
        Weapon_info.clear();
        for (team_loadout& t : Team_loadouts) {
            t = team_loadout();
        }
        // The base class goes last, after the lists that refer to its tables are empty.
        MissionTest::TearDown();
    }

    // A class and its own model: the sample wedge with as many gun and missile
    // banks as the class lists, and bay paths "$bay01" to "$bay0<bays>".
    void add_class(const char* name, float hull, float shield, int primaries, int secondaries, int bays = 0)
    {
        modelwriter::Model model = modelwriter::sample_wedge();
        modelwriter::WeaponBank bank;
        // One slot per bank is enough; the tests depend on the number of banks, not on where they
        // fire from.
        bank.slots.push_back({{1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}});
        model.gun_banks.assign(static_cast<std::size_t>(primaries), bank);
        model.missile_banks.assign(static_cast<std::size_t>(secondaries), bank);
        for (int bay = 1; bay <= bays; ++bay) {
            // A path with a single point, at a depth equal to its number. The tests identify it by
            // name and by its place among the model's paths.
            modelwriter::Path path;
            path.name = "$bay0" + std::to_string(bay);
            path.vertices.push_back({{0.0f, 0.0f, static_cast<float>(bay)}, 1.0f, {}});
            model.paths.push_back(path);
        }
        // Each class gets a file named after it, so models with different bank counts do not
        // overwrite each other.
        const std::string file = std::string(name) + ".pof";
        put_file("data/models/" + file, modelwriter::encode(model));

        Ship_info.emplace_back();
        ship_info& sip = Ship_info.back();
        std::strcpy(sip.name, name);
        std::strcpy(sip.pof_file, file.c_str());
        sip.max_hull_strength = hull;
        sip.shield_strength = shield;
        // The score to expect when an entry asks for the table's: 7 is unlike the 55 and 90
        // written in the entries.
        sip.score = 7;
        sip.primary_bank_count = primaries;
        sip.secondary_bank_count = secondaries;
        for (int i = 0; i < primaries; ++i) {
            // Two guns get weapons 10 and 11, two missile banks 20 and 21. The class change test
            // expects these numbers when empty banks are refilled.
            sip.default_primary_banks[i] = 10 + i;
        }
        for (int i = 0; i < secondaries; ++i) {
            sip.default_secondary_banks[i] = 20 + i;
        }
    }

    // Writes the mission, indexes the files and loads it. If a fatal assertion failed on the way
    // it returns false without loading, so a caller's ASSERT_TRUE stops the test.
    bool load(const mission_parts& parts)
    {
        put_mission("objects.mv2", mission_text(parts));
        index_tables();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        return mission_load("objects");
    }

    // Loads a mission made of these objects. The log is handed over whether or not the load
    // succeeds, because tests of failing loads look for the reason in it.
    bool load_ships(const std::string& objects, std::string* log_text = nullptr)
    {
        mission_parts parts;
        parts.objects = objects;
        LogCapture log;
        const bool loaded = load(parts);
        if (log_text != nullptr) {
            *log_text = log.text();
        }
        return loaded;
    }

    // Finds a parse object by name. A missing one fails the test but yields an empty object, so
    // the checks that follow report differences instead of reading through a null pointer.
    static const parse_object& object(const char* name)
    {
        const parse_object* p = parse_object_by_name(name);
        EXPECT_NE(p, nullptr) << name;
        static const parse_object none;
        return p != nullptr ? *p : none;
    }
};

TEST_F(MissionObjects, EntriesReadAsWritten)
{
    // Three entries cover the plain fields, a name with a "#" part, and an explicit display name.
    ship_entry plain;
    plain.after_cargo = "+Initial Velocity: 33\n+Initial Hull: 80\n+Subsystem: Pilot\n"
                        "+Pbank Ammo: ( 5 )\n+Subsystem: radar\n$Damage: 25\n"
                        "$Status Description: Engines Damaged\n$Status: Disabled\n$Target: Engines\n";
    plain.after_determination = "+Flags: ( \"escort\" \"player-start\" )\n+Escort Priority: 4\n+Hotkey: 3\n"
                                "+Group: 2\n+Score: 55\n+Persona Index: 1\n";
    ship_entry named;
    // What follows "#" is not shown, and neither are the spaces before it: the display name is
    // "Beta 1", while the lookup needs the full name.
    named.name = "Beta 1  #North";
    named.class_name = "Barge";
    named.after_determination = "+Use Table Score:\n+Score: 90\n";
    ship_entry renamed;
    renamed.name = "Gamma#South";
    renamed.before_cargo = "$AI Goals: ( goals ( ai-chase \"A\" 10 ) )\n$AI Goals: ( goals ( ai-warp-out 20 ) )\n";
    renamed.after_name = "$Display Name: Shown Gamma\n";

    std::string log;
    ASSERT_TRUE(load_ships(ships_text({plain, named, renamed}), &log)) << log;
    ASSERT_EQ(Parse_object_list.size(), 3u);

    const parse_object& a = object("Alpha 1");
    EXPECT_FALSE(parse_object_has_display_name(a));
    EXPECT_STREQ(parse_object_display_name(a), "Alpha 1");
    EXPECT_EQ(a.team, iff_index_by_name("Friendly"));
    EXPECT_EQ(a.pool_team, a.team);
    EXPECT_FLOAT_EQ(a.position.z, 3.0f);
    EXPECT_EQ(a.ai_behavior, 9);
    EXPECT_EQ(a.initial_velocity, 33);
    EXPECT_EQ(a.initial_hull, 80);
    // The entry gives no shield value, and without one the ship starts at 100.
    EXPECT_EQ(a.initial_shields, 100);
    ASSERT_EQ(a.subsys_status_count, 2);
    // The ammo list names one bank: 5 goes into the first and the second keeps 100.
    EXPECT_EQ(Subsys_status[a.first_subsys_status].primary_ammo[0], 5);
    EXPECT_EQ(Subsys_status[a.first_subsys_status].primary_ammo[1], 100);
    EXPECT_STREQ(Subsys_status[a.first_subsys_status + 1].name, "radar");
    EXPECT_FLOAT_EQ(Subsys_status[a.first_subsys_status + 1].damage_percent, 25.0f);
    // The radar's entry names no weapons, so its bank carries the marker for "leave as the class
    // has it" rather than an empty bank.
    EXPECT_EQ(Subsys_status[a.first_subsys_status + 1].primary_banks[0], SUBSYS_STATUS_NO_CHANGE);
    ASSERT_EQ(a.status_count, 1);
    // The status lines are stored as positions in lists of known names, not as text.
    EXPECT_EQ(a.status_description[0], 1);
    EXPECT_EQ(a.status_kind[0], 1);
    EXPECT_EQ(a.status_target[0], 1);
    EXPECT_TRUE(a.flags[POF::SF_Escort]);
    EXPECT_TRUE(a.flags[POF::SF_Cargo_known]); // forced on for a player start
    EXPECT_EQ(Player_starts, 1);
    EXPECT_EQ(a.escort_priority, 4);
    EXPECT_EQ(a.hotkey, 3);
    EXPECT_EQ(a.group, 2);
    EXPECT_EQ(a.score, 55);
    EXPECT_EQ(a.persona_index, 1);
    // Strengths not given in the entry come from the class: the Wedge's 200 and 50.
    EXPECT_FLOAT_EQ(a.ship_max_hull_strength, 200.0f);
    EXPECT_FLOAT_EQ(a.max_shield_strength, 50.0f);
    EXPECT_EQ(a.wingnum, -1);
    EXPECT_EQ(a.iff_color_override[3][4], -1);

    const parse_object& b = object("Beta 1  #North");
    EXPECT_EQ(b.display_name, "Beta 1");
    EXPECT_EQ(b.ship_class, 1);
    EXPECT_EQ(b.score, 7); // the table score wins
    // The statuses of the ships lie in one shared table, each ship owning a block. Alpha 1 used
    // two entries, so the next block starts two further on.
    EXPECT_EQ(b.first_subsys_status, a.first_subsys_status + 2);

    const parse_object& g = object("Gamma#South");
    // A display name given outright wins over the one cut from the name at "#".
    EXPECT_EQ(g.display_name, "Shown Gamma");
    // The second "$AI Goals:" replaces the first; the ship made from it has
    // that order and the formula has served.
    ASSERT_NE(g.ship_object, nullptr);
    const ai_info& gai = Ai_info[Ships[g.ship_object->instance].ai_index];
    // If the first formula had survived, ai-chase with priority 10 would hold a slot. Instead
    // ai-warp-out, with its 20, is in slot 0 and slot 1 is empty.
    EXPECT_EQ(gai.goals[0].goal_code, AI_GOAL_WARP);
    EXPECT_EQ(gai.goals[0].priority, 20);
    EXPECT_EQ(gai.goals[0].goal_type, AIG_TYPE_SEXP_SHIP);
    EXPECT_EQ(gai.goals[1].goal_code, AI_GOAL_NONE);
    EXPECT_EQ(g.ai_goals, -1);
}

TEST_F(MissionObjects, EdgeCasesOfEntries)
{
    // One changed entry per case, with the log text it must produce and a check of the resulting
    // parse object.
    struct Case {
        const char* what;
        ship_entry entry;
        const char* expected_text; // in the log; empty for none
        std::function<void(const parse_object&)> check;
    };
    // Starts from the default entry and lets the case change just the part it is about, so a
    // difference in the result comes from that part.
    auto with = [](auto change) {
        ship_entry e;
        change(e);
        return e;
    };
    const Case cases[] = {
        {"near ship at distance 0",
            with([](ship_entry& e) { e.arrival = "$Arrival Location: Near Ship\n+Arrival Distance: 0\n$Arrival Anchor: Beta\n"; }),
            "Arrival distance for ship Alpha 1 cannot be 0.  Setting to 1.",
            [](const parse_object& p) {
                EXPECT_EQ(p.arrival_location, ARRIVE_NEAR_SHIP);
                // Near a ship a distance of 0 is raised to 1 with a warning. The docking bay case
                // that follows keeps its 0 without one.
                EXPECT_EQ(p.arrival_distance, 1);
            }},
        {"docking bay at distance 0",
            with([](ship_entry& e) { e.arrival = "$Arrival Location: Docking Bay\n+Arrival Distance: 0\n$Arrival Anchor: Beta\n"; }),
            "", [](const parse_object& p) { EXPECT_EQ(p.arrival_distance, 0); }},
        {"arrival delay in the editor", with([](ship_entry& e) { e.after_arrival = "+Arrival Delay: 5\n"; }), "",
            [](const parse_object& p) { EXPECT_EQ(p.arrival_delay, 5); }},
        {"destroyed before the mission", with([](ship_entry& e) { e.after_determination = "+Destroy At: 30\n"; }), "",
            [](const parse_object& p) {
                // The load sets the cue and delay itself: the entry has no delay line, yet the
                // delay is 1, and the cue is the locked true rather than the formula read.
                EXPECT_EQ(p.destroy_before_mission_time, 30);
                EXPECT_EQ(p.arrival_cue, Locked_sexp_true);
                EXPECT_EQ(p.arrival_delay, 1);
            }},
        {"negative destroy time", with([](ship_entry& e) { e.after_determination = "+Destroy At: -4\n"; }),
            "destroyed at -4 seconds", [](const parse_object& p) { EXPECT_EQ(p.destroy_before_mission_time, -1); }},
        {"assist above 1", with([](ship_entry& e) { e.after_determination = "+Assist Score Percentage: 1.5\n"; }), "",
            [](const parse_object& p) { EXPECT_FLOAT_EQ(p.assist_score_percentage, 1.0f); }},
        {"assist below 0", with([](ship_entry& e) { e.after_determination = "+Assist Score Percentage: -0.2\n"; }), "",
            [](const parse_object& p) { EXPECT_FLOAT_EQ(p.assist_score_percentage, 0.0f); }},
        {"explosion with fractions",
            with([](ship_entry& e) {
                e.after_determination = "$Special Explosion:\n+Special Exp Damage: 120.5\n+Special Exp Blast: 30\n"
                                        "+Special Exp Inner Radius: 10.25\n+Special Exp Outer Radius: 40\n";
            }),
            "Special explosion attributes have been returned to integer format",
            [](const parse_object& p) {
                // Fractions are dropped with a warning: 120.5 becomes 120 and 10.25 becomes 10. No
                // shockwave is asked for, so that flag stays off.
                EXPECT_TRUE(p.use_special_explosion);
                EXPECT_EQ(p.special_exp_damage, 120);
                EXPECT_EQ(p.special_exp_inner_radius, 10);
                EXPECT_EQ(p.special_exp_outer_radius, 40);
                EXPECT_FALSE(p.has_shockwave);
            }},
        {"no-collide in the second list", with([](ship_entry& e) { e.after_determination = "+Flags2: ( \"no-collide\" )\n"; }),
            "", [](const parse_object& p) { EXPECT_TRUE(p.flags[POF::SF_No_collide]); }},
        {"no-collide in the first list", with([](ship_entry& e) { e.after_determination = "+Flags: ( \"no-collide\" )\n"; }),
            "", [](const parse_object& p) { EXPECT_FALSE(p.flags[POF::SF_No_collide]); }},
        {"texture with an extension",
            with([](ship_entry& e) { e.after_determination = "$Texture Replace:\n+old: hull\n+new: body.dds\n+old: a\n+new: invisible\n"; }),
            "Extraneous extension found on replacement texture body.dds!",
            [](const parse_object& p) {
                // "body.dds" is stored without its extension. "invisible" names no texture file:
                // it is recorded as a special handle value instead.
                ASSERT_EQ(p.texture_replacements.size(), 2u);
                EXPECT_STREQ(p.texture_replacements[0].new_texture, "body");
                EXPECT_STREQ(p.texture_replacements[0].ship_name, "Alpha 1");
                EXPECT_FALSE(p.texture_replacements[0].from_class);
                EXPECT_EQ(p.texture_replacements[1].new_texture_handle, -47);
            }},
        {"unknown class", with([](ship_entry& e) { e.class_name = "Nonesuch"; }),
            "Ship \"Alpha 1\" has an invalid ship type (ships.tbl probably changed).  Making it type 0",
            [](const parse_object& p) {
                // The ship is kept as class 0, the Wedge here, and the unknown class is counted so
                // that the mission can still load.
                EXPECT_EQ(p.ship_class, 0);
                EXPECT_EQ(Num_unknown_ship_classes, 1);
            }},
        // Past the float range a number reads as infinity: kept, and named.
        {"location past the float range", with([](ship_entry& e) { e.location = "40, 1e39, 0"; }),
            "The location of ship Alpha 1 is not a finite number (40.000000, inf, 0.000000); it is kept as read.",
            [](const parse_object& p) {
                // The largest float is about 3.4e38, so 1e39 turns into infinity; the 40 beside it
                // is untouched.
                EXPECT_EQ(p.position.x, 40.0f);
                EXPECT_EQ(p.position.y, std::numeric_limits<float>::infinity());
            }},
        {"location at minus infinity", with([](ship_entry& e) { e.location = "0, 0, -inf"; }),
            "The location of ship Alpha 1 is not a finite number (0.000000, 0.000000, -inf)",
            [](const parse_object& p) { EXPECT_EQ(p.position.z, -std::numeric_limits<float>::infinity()); }},
        {"unknown team", with([](ship_entry& e) { e.team = "Nobody"; }), "Unable to find [Nobody] in team name list.",
            [](const parse_object& p) { EXPECT_EQ(p.team, 0); }},
        {"hotkey past 9", with([](ship_entry& e) { e.after_determination = "+Hotkey: 12\n"; }), "hotkey 12",
            [](const parse_object& p) { EXPECT_EQ(p.hotkey, -1); }},
        // Orders the class does not give by default: kept, and the editor says so.
        {"orders accepted", with([](ship_entry& e) { e.after_determination = "+Orders Accepted: 6\n"; }),
            "Ship Alpha 1 has orders which it will accept that are\nnot part of default orders accepted.",
            [](const parse_object& p) {
                EXPECT_EQ(p.orders_accepted, 6);
                EXPECT_TRUE(p.flags[POF::SF_Own_orders]);
            }},
        {"special hitpoints out of range", with([](ship_entry& e) { e.after_determination = "+Special Hitpoint index: 249\n"; }),
            "is using the old special hitpoints method but does not appear to have variables for all the values",
            [](const parse_object& p) {
                // No hit points are taken from the variables when the index does not fit: the
                // fields stay at 0 and -1.
                EXPECT_EQ(p.special_hitpoints, 0);
                EXPECT_EQ(p.special_shield, -1);
            }},
        {"special explosion index negative", with([](ship_entry& e) { e.after_determination = "+Special Exp index: -3\n"; }),
            "is using the old special explosions method", [](const parse_object& p) { EXPECT_FALSE(p.use_special_explosion); }},
    };
    // The anchor of the arrivals above.
    ship_entry beta;
    // Stands second in each mission, so the changed ship is at index 0 and the list has two
    // entries.
    beta.name = "Beta";
    beta.class_name = "Barge";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before loaded; the counts and lists checked below must come from
        // this load.
        mission_reset();
        std::string log;
        ASSERT_TRUE(load_ships(ships_text({c.entry, beta}), &log)) << log;
        ASSERT_EQ(Parse_object_list.size(), 2u);
        // An empty text is a check too: such a case must load without a single warning, not merely
        // go unexamined.
        if (c.expected_text[0] != '\0') {
            EXPECT_TRUE(contains(log, c.expected_text)) << log;
        } else {
            EXPECT_EQ(warnings_in(log), 0) << log;
        }
        c.check(Parse_object_list[0]);
    }
}

// The game reads a delay negated, and the load turns it into the stamp at
// which the waiting ship arrives.
TEST_F(MissionObjects, DelaysAreNegatedInTheGame)
{
    // The first ship arrives at once and the second waits, so one load shows both states.
    ship_entry start;
    ship_entry later;
    later.name = "Beta 1";
    later.after_arrival = "+Arrival Delay: 5\n";
    Kest_running = false;
    std::string log;
    // Taken before the load to give a lower bound. The stamp is set somewhere during the load, so
    // it lies between this plus 5000 and the later time plus 5000, for 5 seconds.
    const stamp before = stamp_now();
    ASSERT_TRUE(load_ships(ships_text({start, later}), &log)) << log;
    const parse_object& p = object("Beta 1");
    // A ship that has not arrived has no object yet; Alpha 1 has one.
    EXPECT_EQ(p.ship_object, nullptr);
    EXPECT_GE(p.arrival_delay, before + 5000);
    EXPECT_LE(p.arrival_delay, stamp_now() + 5000);
    EXPECT_EQ(p.departure_delay, 0);
    EXPECT_NE(object("Alpha 1").ship_object, nullptr);
}

TEST_F(MissionObjects, RedundantNamesAndNegativeDelays)
{
    ship_entry a;
    std::string log;
    // A repeated name does not stop the load: both entries are kept and one warning is logged.
    ASSERT_TRUE(load_ships(ships_text({a, a}), &log)) << log;
    EXPECT_EQ(Parse_object_list.size(), 2u);
    EXPECT_TRUE(contains(log, "Redundant ship name: Alpha 1"));
    EXPECT_EQ(warnings_in(log), 1) << log;

    ship_entry late;
    late.after_arrival = "+Arrival Delay: -1\n";
    // A negative delay, in contrast, makes the load fail, and the log names the ship.
    EXPECT_FALSE(load_ships(late.text(), &log));
    EXPECT_TRUE(contains(log, "Cannot have arrival delay < 0 (ship Alpha 1)")) << log;
}

TEST_F(MissionObjects, DogfightGamesLeaveSupportShipsOut)
{
    // Class 2 is the Tug. The support ship comes first in the file, so leaving it out also shifts
    // what follows.
    Ship_info[2].flags.set(Ship::Class_Flags::Support);
    ship_entry support;
    support.name = "Rearm";
    support.class_name = "Tug";
    ship_entry fighter;
    // Saved, and put back right after the load, before the first assertion, so a failure cannot
    // leave later tests in a multiplayer game.
    const int game_mode = Game_mode;
    Game_mode |= GM_MULTIPLAYER;
    Netgame.type_flags = NG_TYPE_DOGFIGHT;
    // Starts the network signatures over, which makes the first one handed out predictable.
    multi_reset_network_signatures(true);
    std::string log;
    const bool loaded = load_ships(ships_text({support, fighter}), &log);
    Game_mode = game_mode;
    Netgame.type_flags = 0;
    ASSERT_TRUE(loaded) << log;
    ASSERT_EQ(Parse_object_list.size(), 1u);
    EXPECT_STREQ(Parse_object_list[0].name, "Alpha 1");
    // The fighter has signature 1 although it is second in the file: the ship left out uses up no
    // number.
    EXPECT_EQ(Parse_object_list[0].net_signature, 1);
}

TEST_F(MissionObjects, DocksPastTheLimitAreDropped)
{
    std::string objects;
    // Two docks on each of 201 ships make 402, more than the table takes. The ships themselves are
    // kept; the docks past the limit are skipped with a warning.
    for (int i = 0; i < 201; ++i) {
        ship_entry e;
        e.name = "S" + std::to_string(i);
        e.after_determination = "+Docked With: X\n$Docker Point: one\n$Dockee Point: two\n"
                                "+Docked With: Y\n$Docker Point: three\n$Dockee Point: four\n";
        objects += e.text();
    }
    std::string log;
    ASSERT_TRUE(load_ships(objects, &log));
    EXPECT_EQ(Parse_object_list.size(), 201u);
    EXPECT_EQ(Total_initially_docked, MAX_INITIALLY_DOCKED);
    EXPECT_TRUE(contains(log, "Too many initially docked instances; skipping..."));
    // The file names the points the other way round.
    EXPECT_STREQ(Initially_docked[0].docker, "S0");
    EXPECT_STREQ(Initially_docked[0].dockee, "X");
    EXPECT_STREQ(Initially_docked[0].docker_point, "two");
    EXPECT_STREQ(Initially_docked[0].dockee_point, "one");
}

// Ships naming one list of bay paths (in any case) share its restriction; past
// the tenth list a ship may use any path. Loading turns each restriction into
// the mask of its anchor's bay paths.
TEST_F(MissionObjects, PathRestrictionsAreShared)
{
    // The carrier is a Barge because that class has bay paths; the ships below use it as their
    // arrival anchor.
    ship_entry carrier;
    carrier.name = "Carrier";
    carrier.class_name = "Barge";
    std::string objects = ship_entry().text() + carrier.text();
    // Twelve ships name eleven different lists. S0 and S1 share list 0, S2 to S10 take lists 1 to
    // 9, and S11 finds the table full.
    for (int i = 0; i < 12; ++i) {
        ship_entry e;
        e.name = "S" + std::to_string(i);
        e.arrival = "$Arrival Location: Docking Bay\n$Arrival Anchor: Carrier\n";
        // The first two ships name the same list, in different case.
        const std::string path = i == 0 ? "$bay02" : i == 1 ? "$BAY02" : "bay" + std::to_string(i);
        e.after_arrival = "+Arrival Paths: ( \"" + path + "\" \"spare\" )\n";
        objects += e.text();
    }
    std::string log;
    ASSERT_TRUE(load_ships(objects, &log)) << log;
    EXPECT_EQ(Num_path_restrictions, MAX_PATH_RESTRICTIONS);
    EXPECT_EQ(Path_restrictions[0].path_count, 2);
    EXPECT_STREQ(Path_restrictions[0].path_names[0], "$bay02");
    EXPECT_STREQ(Path_restrictions[9].path_names[0], "bay10");
    EXPECT_TRUE(contains(log, "Maximum number of path restrictions reached"));
    // "$bay02" is the carrier's second bay path; the others name none of its paths.
    EXPECT_EQ(object("S0").arrival_paths, 0x2);
    EXPECT_EQ(object("S1").arrival_paths, 0x2);
    // S10 has list 9, but none of its names is a path of the carrier, so its mask is empty. S11
    // also ends at 0, because it got no list.
    EXPECT_EQ(object("S10").arrival_paths, 0);
    EXPECT_EQ(object("S11").arrival_paths, 0);
    // The ship made from the parse object carries the same mask.
    EXPECT_EQ(Ships[Objects[OBJ_INDEX(object("S1").ship_object)].instance].arrival_path_mask, 0x2);
}

TEST_F(MissionObjects, Anchors)
{
    const int friendly = iff_index_by_name("Friendly");
    const int hostile = iff_index_by_name("Hostile");
    ASSERT_GE(friendly, 0);
    ASSERT_GE(hostile, 0);
    // An "<any ...>" anchor is the team number with marker bits added: 0x1000 for a team, and
    // 0x100 on top when a player is asked for.
    EXPECT_EQ(anchor_from_name("<any friendly player>"), friendly | 0x1100);
    // "Enemy" stands for the Hostile team, so this and the next anchor have the same value.
    EXPECT_EQ(anchor_from_name("<any enemy>"), hostile | 0x1000);
    EXPECT_EQ(anchor_from_name("<any Hostile>"), hostile | 0x1000);
    EXPECT_EQ(anchor_from_name("<any nobody>"), -1);
    // The special anchors are worked out from the text alone and take no place in the registry,
    // not even the one that failed.
    EXPECT_EQ(Num_anchor_names, 0);

    ship_entry first;
    // The arrival and the departure name one ship in different case. Both must get index 0, and
    // the spelling met first is the one stored.
    first.arrival = "$Arrival Location: Near Ship\n+Arrival Distance: 50\n$Arrival Anchor: Carrier\n";
    first.departure = "$Departure Location: Docking Bay\n$Departure Anchor: CARRIER\n";
    ship_entry carrier;
    carrier.name = "Carrier";
    std::string log;
    ASSERT_TRUE(load_ships(ships_text({first, carrier}), &log)) << log;
    EXPECT_EQ(Num_anchor_names, 1);
    EXPECT_STREQ(Anchor_names[0], "Carrier");
    EXPECT_EQ(Parse_object_list[0].arrival_anchor, 0);
    EXPECT_EQ(Parse_object_list[0].departure_anchor, 0);
    EXPECT_EQ(Parse_object_list[0].arrival_distance, 50);

    // A name longer than the registry holds is cut, with a warning.
    LogCapture cut;
    const int index = anchor_name_index("An anchor name of forty characters here");
    // What remains is 31 characters long.
    EXPECT_STREQ(Anchor_names[index], "An anchor name of forty charact");
    EXPECT_EQ(warnings_in(cut.text()), 1);

    // The registry holds a name per ship and wing; one more ends the load.
    mission_sections_reset_counts();
    mission_read_scope scope;
    // Fills the registry to its limit; each new name must get the next free index.
    for (int i = 0; i < MAX_ANCHOR_NAMES; ++i) {
        ASSERT_EQ(anchor_name_index(("Anchor " + std::to_string(i)).c_str()), i);
    }
    // A known name is found in any case even when the registry is full, since nothing has to be
    // added for it. A new name has no room left and throws.
    EXPECT_EQ(anchor_name_index("anchor 7"), 7);
    EXPECT_THROW(anchor_name_index("One too many"), parse::ParseException);
}

// ---- Classes from the team loadouts ----

class DynamicClasses : public MissionObjects {
protected:
    void SetUp() override
    {
        MissionObjects::SetUp();
        // The tests hold references to the entries they add.
        Parse_object_list.reserve(16);
    }

    // Adds a ship whose class may be replaced, at full strength for its class and with one status
    // entry for its banks. The result refers into the list, so adding more than sixteen ships in
    // one test would leave earlier references dangling.
    parse_object& add_ship(int ship_class, std::initializer_list<alt_class> alternates = {})
    {
        Parse_object_list.emplace_back();
        parse_object& p = Parse_object_list.back();
        // The list has already grown by this entry, so the names start at "Ship 1".
        std::snprintf(p.name, sizeof(p.name), "Ship %zu", Parse_object_list.size());
        p.ship_class = ship_class;
        p.team = 0;
        p.flags.set(POF::SF_Set_class_dynamically);
        p.alternate_classes = alternates;
        // At the class maximum, a change of class moves the ship to the new maximum; tests of the
        // scaling lower these first.
        p.ship_max_hull_strength = Ship_info[ship_class].max_hull_strength;
        p.max_shield_strength = Ship_info[ship_class].shield_strength;
        p.first_subsys_status = subsys_status_alloc();
        p.subsys_status_count = 1;
        return p;
    }

    // Replaces the first team's loadout with pairs of class and count. The total is the sum of the
    // counts: 1, 0 and 2 give 3. It is kept in step because assign_dynamic_classes() lowers it
    // too.
    static void offer(std::initializer_list<std::pair<int, int>> entries)
    {
        team_loadout& t = Team_loadouts[0];
        t = team_loadout();
        for (const auto& [ship_class, count] : entries) {
            t.ship_list[t.ship_choice_count] = ship_class;
            t.ship_available[t.ship_choice_count++] = count;
            t.loadout_total += count;
        }
    }
};

TEST_F(DynamicClasses, ShipsTakeWhatTheLoadoutOffers)
{
    // Wedge 0, Barge 1, Tug 2.
    offer({{0, 1}, {1, 0}, {2, 2}});
    parse_object& keeps = add_ship(0);
    parse_object& falls_back = add_ship(0); // its class is gone after the first ship; no alternates
    parse_object& alternate = add_ship(1, {alt_class{1, -1, true}, alt_class{2, -1, true}});
    // The first ship takes the one Wedge. The third wants a Barge, of which there are none, and
    // takes a Tug as its alternate. The second then gets the remaining Tug, and the total goes
    // from 3 to 0.
    assign_dynamic_classes();

    EXPECT_EQ(keeps.ship_class, 0);
    EXPECT_EQ(alternate.ship_class, 2);
    // The second pass runs after every first-pass ship took its class.
    EXPECT_EQ(falls_back.ship_class, 2);
    EXPECT_EQ(Team_loadouts[0].ship_available[0], 0);
    EXPECT_EQ(Team_loadouts[0].ship_available[2], 0);
    EXPECT_EQ(Team_loadouts[0].loadout_total, 0);
}

TEST_F(DynamicClasses, EmptyLoadoutChangesNothing)
{
    offer({});
    parse_object& p = add_ship(1, {alt_class{2, -1, true}});
    assign_dynamic_classes();
    // The ship keeps its class even though it lists an alternate: with no loadout there is nothing
    // to choose from.
    EXPECT_EQ(p.ship_class, 1);
}

TEST_F(DynamicClasses, ClassChangeScalesStrengthsAndFitsBanks)
{
    parse_object& p = add_ship(0);
    // The share of the class maximum is what a change keeps: 100 of 200 becomes 500 of 1000, and a
    // shield of 25 of 50 becomes 150 of 300.
    p.ship_max_hull_strength = 100.0f; // half of the Wedge's
    p.max_shield_strength = 25.0f;
    subsys_status& pilot = Subsys_status[p.first_subsys_status];
    // One second bank is empty and the other holds a weapon; the new class has neither bank, so
    // both must end empty.
    pilot.primary_banks[1] = -1;
    pilot.secondary_banks[1] = 5;
    parse_object_change_class(p, 1);
    EXPECT_EQ(p.ship_class, 1);
    EXPECT_FLOAT_EQ(p.ship_max_hull_strength, 500.0f);
    EXPECT_FLOAT_EQ(p.max_shield_strength, 150.0f);
    // The Barge has one bank of each: the banks past it hold nothing; the
    // "keep" marker stays.
    EXPECT_EQ(pilot.primary_banks[0], SUBSYS_STATUS_NO_CHANGE);
    EXPECT_EQ(pilot.primary_banks[1], -1);
    EXPECT_EQ(pilot.secondary_banks[1], -1);

    // The other direction, from one gun bank to two. Banks marked empty are filled with the new
    // class's default guns, 10 and 11.
    parse_object& q = add_ship(1);
    Subsys_status[q.first_subsys_status].primary_banks[0] = -1;
    Subsys_status[q.first_subsys_status].primary_banks[1] = -1;
    parse_object_change_class(q, 0);
    EXPECT_EQ(Subsys_status[q.first_subsys_status].primary_banks[0], 10);
    EXPECT_EQ(Subsys_status[q.first_subsys_status].primary_banks[1], 11);
    EXPECT_FLOAT_EQ(q.max_shield_strength, 50.0f); // at the class maximum: the new maximum
}

// ---- Flags of the ship made from a parse object ----

TEST_F(MissionObjects, ParseFlagsBecomeShipAndObjectFlags)
{
    using SF = Ship::Ship_Flags;
    using OF = Object::Object_Flags;
    // The parse flags to apply, the wing the ship belongs to (-1 for none), what the ship and
    // object must look like, and the warning to expect, empty for none.
    struct Case {
        const char* what;
        parse_object_flagset flags;
        int wingnum;
        std::function<void(const ship&, const ::object&)> check;
        const char* warning;
    };
    const Case cases[] = {
        {"reinforcement in a wing", {POF::SF_Reinforcement}, 2,
            [](const ship& s, const ::object&) { EXPECT_FALSE(s.flags[SF::Reinforcement]); },
            "Ship Flagged is a reinforcement unit but is a member of a wing. Ignoring reinforcement flag."},
        {"reinforcement alone", {POF::SF_Reinforcement}, -1,
            [](const ship& s, const ::object&) { EXPECT_TRUE(s.flags[SF::Reinforcement]); }, ""},
        {"locked", {POF::SF_Locked}, -1,
            [](const ship& s, const ::object&) {
                // One parse flag sets two ship flags: the ship and its weapons are locked
                // together.
                EXPECT_TRUE(s.flags[SF::Ship_locked]);
                EXPECT_TRUE(s.flags[SF::Weapons_locked]);
            },
            ""},
        {"no_collide", {POF::SF_No_collide, POF::SF_Invulnerable}, -1,
            [](const ship&, const ::object& o) {
                // The object is created able to collide, so this shows the flag being taken away
                // and not merely missing.
                EXPECT_FALSE(o.flags[OF::Collides]);
                EXPECT_TRUE(o.flags[OF::Invulnerable]);
            },
            ""},
        {"protection and cargo",
            {POF::SF_Protect_ship, POF::SF_Beam_protect_ship, POF::SF_Cargo_known, POF::SF_Guardian,
                POF::SF_Scramble_messages},
            -1,
            [](const ship& s, const ::object& o) {
                EXPECT_TRUE(o.flags[OF::Protected]);
                EXPECT_TRUE(o.flags[OF::Beam_protected]);
                EXPECT_TRUE(s.flags[SF::Cargo_revealed]);
                // The guardian flag becomes a threshold of 1 rather than a ship flag.
                EXPECT_EQ(s.ship_guardian_threshold, 1);
                EXPECT_TRUE(s.flags[SF::Scramble_messages]);
                EXPECT_FALSE(s.flags[SF::Ship_locked]);
            },
            ""},
        {"shields both ways", {POF::SF_No_shields, POF::SF_Force_shields_on}, -1,
            [](const ship& s, const ::object& o) {
                // The contradiction is warned of, but both flags are set and neither wins here.
                EXPECT_TRUE(o.flags[OF::No_shields]);
                EXPECT_TRUE(s.flags[SF::Force_shields_on]);
            },
            "both the \"force-shields-on\" and \"no-shields\" flags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty object list and a fresh ship, so flags set by the case
        // before cannot pass a check.
        obj_init();
        Ships[0] = ship();
        std::strcpy(Ships[0].ship_name, "Flagged");
        Ships[0].wingnum = c.wingnum;
        object_flags collides;
        collides.set(OF::Collides);
        // The 0 makes the object refer to Ships[0], the slot prepared above, which is where the
        // ship flags are written.
        const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 10.0f, collides);
        ASSERT_GE(objnum, 0);
        LogCapture log;
        apply_parse_flags_to_ship(&Objects[objnum], c.flags);
        const std::string text = log.text();
        if (c.warning[0] != '\0') {
            EXPECT_TRUE(contains(text, c.warning)) << text;
        } else {
            EXPECT_EQ(warnings_in(text), 0) << text;
        }
        c.check(Ships[0], Objects[objnum]);
    }
    // Leaves no object behind that refers to a ship of this test.
    obj_init();
    Ships[0] = ship();
}

// ---- Subsystem status insertion ----

TEST_F(MissionObjects, StatusInsertionKeepsBlocksTogether)
{
    // An entry for a parse object with no entries at the table's end.
    mission_sections_reset_counts();
    Parse_object_list.emplace_back();
    parse_object& empty = Parse_object_list.back();
    // An object without statuses still points at the table's end, which is 0 after the reset. The
    // new entry goes there and the object's start does not move.
    empty.first_subsys_status = Subsys_index;
    const int appended = parse_object_insert_subsys_status(empty);
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(empty.first_subsys_status, 0);
    EXPECT_EQ(empty.subsys_status_count, 1);

    // Two objects of two entries each: inserting into the first shifts the second.
    mission_sections_reset_counts();
    Parse_object_list.clear();
    Parse_object_list.resize(2);
    // Named entries s0 to s3 make it visible which one ends up in which slot.
    for (int i = 0; i < 4; ++i) {
        const int n = subsys_status_alloc();
        std::snprintf(Subsys_status[n].name, NAME_LENGTH, "s%d", i);
    }
    Parse_object_list[0].first_subsys_status = 0;
    Parse_object_list[0].subsys_status_count = 2;
    Parse_object_list[1].first_subsys_status = 2;
    Parse_object_list[1].subsys_status_count = 2;
    // The new entry goes to the end of the first object's block, at 2. The old entries 2 and 3
    // move to 3 and 4, and the second object's start must follow from 2 to 3, or it would own the
    // new entry.
    const int inserted = parse_object_insert_subsys_status(Parse_object_list[0]);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(Parse_object_list[0].first_subsys_status, 0);
    EXPECT_EQ(Parse_object_list[0].subsys_status_count, 3);
    EXPECT_EQ(Parse_object_list[1].first_subsys_status, 3);
    EXPECT_STREQ(Subsys_status[2].name, "");
    // The new slot is blank and does not keep a copy of the s2 that was there: no name, and banks
    // marked as unchanged.
    EXPECT_EQ(Subsys_status[2].primary_banks[0], SUBSYS_STATUS_NO_CHANGE);
    EXPECT_STREQ(Subsys_status[3].name, "s2");
    EXPECT_STREQ(Subsys_status[4].name, "s3");
    EXPECT_EQ(Subsys_index, 5);
}

} // namespace

// "@name" where a class is named must name a text variable of the mission:
// any other name is warned of and its entry skipped, in every build.
TEST_F(MissionObjects, VariablesThatNameNoTextVariableAreSkipped)
{
    // The loadouts below offer the Wedge, the Barge and weapon 10, so these are marked as allowed
    // to the player.
    Ship_info[0].flags.set(Ship::Class_Flags::Player_ship);
    Ship_info[1].flags.set(Ship::Class_Flags::Player_ship);
    Weapon_info[10].wi_flags.set(Weapon::Info_Flags::Player_allowed);
    // One variable of each kind: "Counter" is a number and cannot name a class, while "Leader" is
    // text and stands for the Barge.
    const std::string variables = "#Sexp_variables\n$Variables:\n(\n0 \"Counter\" \"0\" \"number\"\n"
                                  "1 \"Leader\" \"Barge\" \"string\"\n)\n";
    struct Case {
        const char* alternate;    // after the start ship's class, empty for none
        const char* ship_choices;
        const char* weapon_pool;
        bool loads;
        std::size_t alternates;
        int ships;
        int weapons;
        int total;                // of the team's ship counts
        const char* warning;      // in the log
    };
    // "@Leader 2" beside one Wedge is read as two Barges, giving two choices and a total of 3.
    // "@Counter 2" in the same place is dropped together with its count, leaving one choice and a
    // total of 1.
    const Case cases[] = {
        {"@nosuch", "( \"Wedge\" 1 )", "( )", true, 0, 1, 0, 1, "Didn't find variable name \"nosuch\""},
        {"@Counter", "( \"Wedge\" 1 )", "( )", true, 0, 1, 0, 1, "Variable \"Counter\" is no string variable"},
        {"@Leader", "( \"Wedge\" 1 )", "( )", true, 1, 1, 0, 1, ""},
        {"", "( \"Wedge\" 1 @Counter 2 )", "( )", true, 0, 1, 0, 1, "Variable \"Counter\" is no string variable"},
        {"", "( \"Wedge\" 1 @Leader 2 )", "( )", true, 0, 2, 0, 3, ""},
        {"", "( \"Wedge\" 1 )", "( @Counter 3 \"Weapon 10\" 4 )", true, 0, 1, 1, 1,
         "Variable \"Counter\" is no string variable"},
        // The counts come from the file: their total is held at the end of the integers.
        {"", "( \"Wedge\" 2147483647 \"Barge\" 2147483647 )", "( )", true, 0, 2, 0, INT_MAX, ""},
        // An "@" without a name skips its entry: the next line's "+Default
        // Class:" goes with it, a loadout's count is the entry's.
        {"@\n+Default Class:", "( \"Wedge\" 1 )", "( )", true, 0, 1, 0, 1, "The variable name after \"@\" is empty"},
        {"", "( @ 2 \"Wedge\" 1 )", "( )", true, 0, 1, 0, 1, "The variable name after \"@\" is empty"},
        // A name of no variable at all in a loadout is the reader's error: the load fails.
        {"", "( \"Wedge\" 1 @nosuch 2 )", "( )", false, 0, 0, 0, 0, "Invalid SEXP variable name \"nosuch\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.alternate) + " " + c.ship_choices + " " + c.weapon_pool);
        mission_parts parts;
        parts.header = variables;
        // The loadout comes before the objects in the file. Choices and pool are lists in
        // brackets, and "( )" offers no weapons.
        parts.before_objects = std::string("#Players\n$Starting Shipname: Alpha 1\n$Ship Choices: ") + c.ship_choices +
                               "\n+Weaponry Pool: " + c.weapon_pool + "\n";
        std::string ship = mission_testing::start_ship_entry();
        if (c.alternate[0] != '\0') {
            // The alternate has to follow the class line directly. The start ship's entry must
            // contain exactly this line, as the place to insert is searched for by it.
            const std::string after = "$Class: Wedge\n";
            ship.insert(ship.find(after) + after.size(), std::string("$Alt Ship Class: ") + c.alternate + "\n");
        }
        parts.objects = ship;
        LogCapture log;
        ASSERT_EQ(load(parts), c.loads) << log.text();
        // An empty warning is found in any text, so for those cases this line proves nothing and
        // the counts below do the checking.
        EXPECT_NE(log.text().find(c.warning), std::string::npos) << log.text();
        // After a failed load there is no ship or loadout to compare; the counts in such a case
        // are fillers.
        if (!c.loads) {
            continue;
        }
        EXPECT_EQ(object("Alpha 1").alternate_classes.size(), c.alternates);
        EXPECT_EQ(Team_loadouts[0].ship_choice_count, c.ships);
        EXPECT_EQ(Team_loadouts[0].weapon_choice_count, c.weapons);
        EXPECT_EQ(Team_loadouts[0].loadout_total, c.total);
    }
}
