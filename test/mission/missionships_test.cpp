// Ships made from parse objects: the sample wedge created in the editor and in
// the game from parse objects the test fills, with subsystem entries.
#include "mission/missionships.h"

#include "mission/missionhotkey.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionwings.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "bmpman/bmpman.h"
#include "gr_recorder.h"
#include "hud/hudtarget.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "modelwriter.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "sexp/sexp.h"
#include "samples.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"
#include "ship/ship_lookup.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using kest::testing::LogCapture;
using POF = Mission::Parse_Object_Flags;

namespace {

// Shared base of the tests here, used directly or through the fixtures derived from it. It
// rebuilds global state for each test: ship, type and armor tables read from samples, empty object
// and ship lists, and fresh AI records. A recorder stands in for the graphics device. Tests set
// Kest_running to choose the editor (true) or the game (false), and the value found before the
// test is put back afterwards.
class MissionShips : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Both globals are saved before anything changes them. Game_mode then starts at GM_NORMAL,
        // so a test that needs another mode sets it only around the call that needs it.
        m_kest_running = Kest_running;
        m_game_mode = Game_mode;
        Game_mode = GM_NORMAL;
        // The tables are globals that outlive a test. Emptying them first makes class indices
        // depend on the sample tables alone, even after a test has appended a class of its own.
        Ship_info.clear();
        Ship_templates.clear();
        Ship_types.clear();
        Armor_types.clear();
        Damage_type_names.clear();
        obj_init();
        ships_reset_for_mission();
        // Goals and flags left in an AI record by an earlier test would otherwise be there when a
        // ship takes that slot, and the tests compare whole flag sets.
        for (ai_info& ai : Ai_info) {
            ai = ai_info();
        }
        for (const char* name : {"ships.tbl", "armor.tbl"}) {
            put_sample_table(name);
        }
        for (const auto& file : modelwriter::sample_files()) {
            // The leading "../" steps out of the directory put_table writes to, so the sample's
            // own path decides which folder it lands in.
            put_table("../" + file.path, file.bytes);
        }
        // A fatal assertion in a helper returns only from that helper. The wrapper makes SetUp
        // stop as well, instead of reading tables from a half-built setup.
        ASSERT_NO_FATAL_FAILURE(start());
        // The recorder exists before the bitmap manager starts and is released only after bm_close
        // in TearDown, so bitmap code has its graphics side for as long as it runs.
        m_recorder = std::make_unique<kest::testing::GrRecorder>();
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
        armor_tables_load();
        // Ship_info was emptied above, so the flag that marks the ship tables as read has to be
        // cleared too before ship_init is asked to fill them again.
        Ship_tables_read = false;
        ship_init();
        // The entry store and its index are reset as a pair. wedge() takes Subsys_index as the
        // start of an object's entries, so an index kept without its entries would point at
        // nothing.
        Subsys_status.clear();
        Subsys_index = 0;
    }

    // Users go before what they use: ships and objects, then model instances, then models, then
    // bitmaps, and last the recorder. The two saved globals are put back before the base class
    // finishes.
    void TearDown() override
    {
        ships_reset_for_mission();
        obj_init();
        model_instance_delete_all();
        model_unload_all();
        bm_close();
        bm_set_graphics_interface(bm_graphics_interface());
        m_recorder.reset();
        Ship_info.clear();
        Ship_templates.clear();
        Subsys_status.clear();
        Subsys_index = 0;
        Kest_running = m_kest_running;
        Game_mode = m_game_mode;
        TableTest::TearDown();
    }

    // A wedge parse object with the given subsystem entries.
    static void wedge(parse_object& p, std::initializer_list<subsys_status> entries)
    {
        std::strcpy(p.name, "Alpha 1");
        p.ship_class = ship_info_lookup("Fixture Wedge");
        // On a missing class this returns from wedge() alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE or check HasFatalFailure() afterwards.
        ASSERT_GE(p.ship_class, 0);
        p.ship_max_hull_strength = Ship_info[p.ship_class].max_hull_strength;
        // A total for the whole ship. The game test expects it divided among the shield quadrants,
        // while the editor test expects the shield percentage to be stored instead.
        p.max_shield_strength = 80.0f;
        // Must be read before the first entry is allocated, because it marks where this object's
        // run begins. A second object built without a reset in between starts after the entries of
        // the first.
        p.first_subsys_status = Subsys_index;
        for (const subsys_status& e : entries) {
            // The index is computed before the element is taken, so an allocation that lengthens
            // the container leaves no stale reference behind.
            Subsys_status[subsys_status_alloc()] = e;
            p.subsys_status_count++;
        }
    }

    // Only the name and the damage are set; the other fields keep the defaults of subsys_status.
    // Tests rely on this, since an untouched bank list means that the class's weapons stay. The
    // damage is the percentage lost: 25 leaves the radar at 75 percent of its hits in the game.
    static subsys_status entry(const char* name, float damage)
    {
        subsys_status s;
        std::strcpy(s.name, name);
        s.damage_percent = damage;
        return s;
    }

private:
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    bool m_kest_running = true;
    int m_game_mode = 0;
};

// In the editor the percentages must survive as written, because they are edited and saved again.
// Hull 40 becomes a hull_strength of 40, shields 50 go into quadrant 0 as 50, and speed 30 is
// stored as 30, with no scaling by the class's maximum values.
TEST_F(MissionShips, EditorKeepsTheFilesPercentagesForEditing)
{
    Kest_running = true;
    parse_object p;
    // The pilot entry carries weapon banks, not damage to a part of the ship, so it must pass
    // without the warning an unknown subsystem name gets. The -1 between two weapons tells editor
    // and game apart: the editor keeps the gap and the game closes it.
    subsys_status pilot = entry("Pilot", 0);
    pilot.primary_banks[0] = 4;
    pilot.primary_banks[1] = -1;
    pilot.primary_banks[2] = 6;
    ASSERT_NO_FATAL_FAILURE(wedge(p, {entry("Radar", 25.0f), pilot}));
    p.initial_velocity = 30;
    p.initial_hull = 40;
    p.initial_shields = 50;
    p.team = 2;
    p.group = 5;
    p.hotkey = 3;
    p.arrival_location = ARRIVE_NEAR_SHIP;
    p.arrival_distance = 500;
    p.arrival_anchor = 5;
    p.departure_delay = 7;
    p.flags.set(POF::SF_Player_start);

    LogCapture log;
    const int objnum = create_ship_from_parse_object(p);
    // Fatal on purpose: the result indexes Objects in the next lines, and a refused ship gives -1.
    ASSERT_GE(objnum, 0);
    EXPECT_EQ(p.ship_object, &Objects[objnum]);
    const object& obj = Objects[objnum];
    const ship& s = Ships[obj.instance];
    EXPECT_EQ(warnings_in(log.text()), 0) << log.text();

    EXPECT_STREQ(s.ship_name, "Alpha 1");
    EXPECT_FLOAT_EQ(obj.phys_info.speed, 30.0f);
    EXPECT_FLOAT_EQ(obj.hull_strength, 40.0f);
    EXPECT_FLOAT_EQ(obj.shield_quadrant[0], 50.0f);
    // Comes from the SF_Player_start parse flag set above. The flag is held on the object, not on
    // the ship.
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Player_ship]);
    EXPECT_EQ(s.team, 2);
    EXPECT_EQ(s.group, 5);
    EXPECT_EQ(s.hotkey, 3);
    EXPECT_EQ(s.arrival_location, ARRIVE_NEAR_SHIP);
    EXPECT_EQ(s.arrival_distance, 500);
    EXPECT_EQ(s.arrival_anchor, 5);
    EXPECT_EQ(s.departure_delay, 7);

    // The entry says "Radar" here and "radar" in the game test, and both are found, so matching
    // entries to subsystems ignores case. The const_cast is there because the lookup takes a
    // non-const ship; the test only reads the result.
    const ship_subsys* radar = ship_subsystem_by_name(const_cast<ship*>(&s), "radar");
    ASSERT_NE(radar, nullptr);
    EXPECT_FLOAT_EQ(radar->current_hits, 25.0f);
    // With max_hits at 100, current_hits reads directly as the file's percentage: 25 of 100.
    EXPECT_FLOAT_EQ(radar->max_hits, 100.0f);
    // All three values as written, the bank count the class's.
    EXPECT_EQ(s.weapons.primary_bank_weapons[0], 4);
    EXPECT_EQ(s.weapons.primary_bank_weapons[1], -1);
    EXPECT_EQ(s.weapons.primary_bank_weapons[2], 6);
    EXPECT_EQ(s.weapons.num_primary_banks, Ship_info[p.ship_class].primary_bank_count);
}

// The game turns the same fields into working values: percentages are scaled by the class or the
// parse object, near-total damage destroys a subsystem, and the bank list is packed. The cases
// close in on the cut for destruction, which lies between 99.4 and 99.6 percent damage.
TEST_F(MissionShips, GameAppliesDamageBanksAndStartingSpeed)
{
    Kest_running = false;
    struct Case {
        float damage;
        bool destroyed;
    } cases[] = {{100.0f, true}, {99.6f, true}, {99.4f, false}, {25.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        // Every case creates "Alpha 1" again, so the ship, the object and the subsystem entries of
        // the previous case are removed first and wedge() starts again at entry 0.
        ships_reset_for_mission();
        obj_init();
        Subsys_status.clear();
        Subsys_index = 0;
        parse_object p;
        subsys_status pilot = entry("pilot", 0);
        pilot.primary_banks[0] = 4;
        pilot.primary_banks[1] = -1;
        pilot.primary_banks[2] = 6;
        ASSERT_NO_FATAL_FAILURE(wedge(p, {entry("radar", c.damage), pilot}));
        p.initial_velocity = 50;
        p.initial_hull = 50;
        p.initial_shields = 100;

        const int objnum = create_ship_from_parse_object(p);
        ASSERT_GE(objnum, 0);
        const object& obj = Objects[objnum];
        ship& s = Ships[obj.instance];
        const ship_info& sip = Ship_info[p.ship_class];

        EXPECT_FLOAT_EQ(obj.hull_strength, sip.max_hull_strength / 2);
        // The full 100 percent of the 80 points is shared evenly and then scaled by the ship's
        // max_shield_recharge. With four quadrants, for example, that is 20 times the recharge
        // limit in each one.
        const float quadrant = 80.0f / static_cast<float>(obj.shield_quadrant.size());
        EXPECT_FLOAT_EQ(obj.shield_quadrant[0], quadrant * s.max_shield_recharge);
        // Half of the class's top speed, set both as the forward speed and as the actual velocity.
        // The test gives no orientation, so forward is expected along the z axis.
        EXPECT_FLOAT_EQ(obj.phys_info.fspeed, sip.max_forward_speed / 2);
        EXPECT_FLOAT_EQ(obj.phys_info.vel.z, sip.max_forward_speed / 2);

        const ship_subsys* radar = ship_subsystem_by_name(&s, "radar");
        ASSERT_NE(radar, nullptr);
        if (c.destroyed) {
            EXPECT_EQ(radar->current_hits, 0.0f);
            // A subsystem may have no submodel of its own, so the blown-off state is checked only
            // where there is one.
            if (radar->submodel_instance_1 != nullptr) {
                EXPECT_TRUE(radar->submodel_instance_1->blown_off);
            }
        } else {
            // Damage 25 leaves 75 percent of max_hits and damage 99.4 leaves 0.6 percent. The
            // second check makes sure that such a small remainder is not taken down to zero.
            EXPECT_NEAR(radar->current_hits, radar->max_hits * (100.0f - c.damage) / 100.0f, 1e-3f);
            EXPECT_GT(radar->current_hits, 0.0f);
        }

        // Weapon, -1, weapon: two banks in order.
        EXPECT_EQ(s.weapons.num_primary_banks, 2);
        EXPECT_EQ(s.weapons.primary_bank_weapons[0], 4);
        EXPECT_EQ(s.weapons.primary_bank_weapons[1], 6);
    }
}

// The kamikaze and no-dynamic parse flags reach the AI record (with the
// kamikaze damage), the death-roll time the ship; only the editor keeps the
// alternate classes, which it writes back.
TEST_F(MissionShips, AIFlagsDeathRollAndAlternateClasses)
{
    // Any index that is not the wedge's own will do: 1 if the wedge is class 0, otherwise 0. The
    // ship thus cannot pass the check by reporting its own class.
    const int other = ship_info_lookup("Fixture Wedge") == 0 ? 1 : 0;
    for (const bool editor : {true, false}) {
        SCOPED_TRACE(editor);
        Kest_running = editor;
        ships_reset_for_mission();
        obj_init();
        Subsys_status.clear();
        Subsys_index = 0;

        parse_object kamikaze;
        ASSERT_NO_FATAL_FAILURE(wedge(kamikaze, {}));
        kamikaze.flags.set(POF::SF_Kamikaze);
        kamikaze.flags.set(POF::SF_No_dynamic);
        kamikaze.kamikaze_damage = 750;
        kamikaze.use_special_explosion = true;
        kamikaze.special_exp_death_roll_time = 4;
        // The two entries cover both ways of naming a class. The first gives an index and no
        // variable (-1), the second gives no class (-1) and variable 3.
        kamikaze.alternate_classes = {alt_class{other, -1, true}, alt_class{-1, 3, false}};
        const int objnum = create_ship_from_parse_object(kamikaze);
        ASSERT_GE(objnum, 0);
        const ship& s = Ships[Objects[objnum].instance];
        ASSERT_GE(s.ai_index, 0);
        const ai_info& ai = Ai_info[s.ai_index];
        // Both parse flags are set at once and read back under the names they have in the AI
        // record. The wave tests set only the wing's no-dynamic flag and find Ignore_attackers.
        EXPECT_TRUE(ai.ai_flags[AI::AI_Flags::No_hit_reaction]);
        EXPECT_TRUE(ai.ai_flags[AI::AI_Flags::Ignore_attackers]);
        EXPECT_EQ(ai.kamikaze_damage, 750);
        EXPECT_EQ(s.special_exp_death_roll_time, 4);
        if (editor) {
            ASSERT_EQ(s.alternate_classes.size(), 2u);
            EXPECT_EQ(s.alternate_classes[0].ship_class, other);
            EXPECT_TRUE(s.alternate_classes[0].only_if_available);
            EXPECT_EQ(s.alternate_classes[1].variable_index, 3);
            EXPECT_FALSE(s.alternate_classes[1].only_if_available);
        } else {
            EXPECT_TRUE(s.alternate_classes.empty());
        }

        // Without the flags the damage given stays out of the record.
        parse_object plain;
        // This ship joins the same mission as the first one, so it needs a name of its own. Its
        // damage value is set without the kamikaze flag, which shows that the flag decides whether
        // the value is used.
        ASSERT_NO_FATAL_FAILURE(wedge(plain, {}));
        std::strcpy(plain.name, "Alpha 2");
        plain.kamikaze_damage = 750;
        const int plain_obj = create_ship_from_parse_object(plain);
        ASSERT_GE(plain_obj, 0);
        const ai_info& plain_ai = Ai_info[Ships[Objects[plain_obj].instance].ai_index];
        EXPECT_TRUE(plain_ai.ai_flags.none_set());
        EXPECT_EQ(plain_ai.kamikaze_damage, 0);
    }
}

// Two entries the ship cannot take literally: a pilot entry with untouched banks, and a subsystem
// the class does not have. The ship is created in spite of the second one, which only leaves a
// message in the log.
TEST_F(MissionShips, UnchangedBanksAndUnknownSubsystems)
{
    Kest_running = false;
    parse_object p;
    ASSERT_NO_FATAL_FAILURE(wedge(p, {entry("Pilot", 0), entry("Thruster Pod", 10)}));
    LogCapture log;
    const int objnum = create_ship_from_parse_object(p);
    ASSERT_GE(objnum, 0);
    const ship& s = Ships[Objects[objnum].instance];
    const ship_info& sip = Ship_info[p.ship_class];
    // -999 first keeps the class's banks.
    EXPECT_EQ(s.weapons.num_primary_banks, sip.primary_bank_count);
    for (int i = 0; i < sip.primary_bank_count; ++i) {
        EXPECT_EQ(s.weapons.primary_bank_weapons[i], sip.default_primary_banks[i]);
    }
    EXPECT_TRUE(contains(log.text(), "Unable to find 'Thruster Pod' in the ship Alpha 1 (class Fixture Wedge) subsys_list!"))
        << log.text();

    // The editor takes the ammunition percentages of unchanged banks too.
    Kest_running = true;
    // Nothing is reset before this second ship. It therefore gets another name, and its one entry
    // follows the two that belong to p.
    parse_object q;
    subsys_status pilot = entry("Pilot", 0);
    // Ammunition is set while the bank weapons keep their defaults. The percentages must reach the
    // ship although no weapon changes, and the class's weapons must stay in place.
    pilot.secondary_ammo[0] = 40;
    pilot.primary_ammo[1] = 70;
    ASSERT_NO_FATAL_FAILURE(wedge(q, {pilot}));
    std::strcpy(q.name, "Alpha 2");
    const int editor_objnum = create_ship_from_parse_object(q);
    ASSERT_GE(editor_objnum, 0);
    const ship& e = Ships[Objects[editor_objnum].instance];
    EXPECT_EQ(e.weapons.secondary_bank_ammo[0], 40);
    EXPECT_EQ(e.weapons.primary_bank_ammo[1], 70);
    EXPECT_EQ(e.weapons.num_primary_banks, sip.primary_bank_count);
    for (int i = 0; i < sip.primary_bank_count; ++i) {
        EXPECT_EQ(e.weapons.primary_bank_weapons[i], sip.default_primary_banks[i]);
    }
}

// Creation can fail at two points: the class exists but its model file does not, or the class
// index is out of range. Either way the result is -1 and the parse object's ship_object stays
// null.
TEST_F(MissionShips, NoShipWhenTheShipModuleRefuses)
{
    Kest_running = true;
    parse_object p;
    ASSERT_NO_FATAL_FAILURE(wedge(p, {}));
    // A class whose model does not load.
    Ship_info.emplace_back();
    std::strcpy(Ship_info.back().name, "Ghost");
    std::strcpy(Ship_info.back().pof_file, "ghost.pof");
    // wedge() has filled the object with a valid class, and only the index is replaced here. The
    // appended class is the last one, hence size minus one.
    p.ship_class = static_cast<int>(Ship_info.size()) - 1;
    LogCapture log;
    EXPECT_EQ(create_ship_from_parse_object(p), -1);
    EXPECT_EQ(p.ship_object, nullptr);

    // The reader's class 0 for an unknown class, when the tables hold none.
    for (const int ship_class : {ship_info_size(), -1}) {
        // ship_info_size() is one past the last valid index and -1 is below the first, so both
        // ends of the range are tried.
        p.ship_class = ship_class;
        EXPECT_EQ(create_ship_from_parse_object(p), -1) << ship_class;
        EXPECT_EQ(p.ship_object, nullptr);
    }
    EXPECT_TRUE(contains(log.text(), "has no ship class that exists; no ship is created.")) << log.text();
}

// ---- Support ships ----

TEST_F(MissionShips, RearmRequestsCallOneSupportShipAndQueueTheRest)
{
    Kest_running = false;
    support_ships_reset();
    // An empty cargo name list forces the call to append "Nothing" itself, so the count of 1
    // further down proves that it was added.
    Cargo_name_count = 0;
    const int wedge_class = ship_info_lookup("Fixture Wedge");
    ASSERT_GE(wedge_class, 0);
    The_mission.support_ships.ship_class = wedge_class;
    The_mission.support_ships.support_ships_used = 0;

    object* requesters[7];
    for (int i = 0; i < 7; ++i) {
        const vec3d pos = {{{i * 50.0f, 0.0f, 0.0f}}};
        // ship_create returns a ship index, while create_ship_from_parse_object returns an object
        // index. The object is therefore reached through the ship's objnum.
        const int shipnum = ship_create(&vmd_identity_matrix, &pos, wedge_class, ("Alpha " + std::to_string(i + 1)).c_str());
        ASSERT_GE(shipnum, 0);
        Ships[shipnum].team = 1;
        requesters[i] = &Objects[Ships[shipnum].objnum];
    }
    // "Support 1" already left the mission (destroyed): the next is number 2.
    exited_ship_record gone;
    std::strcpy(gone.ship_name, "Support 1");
    Exited_ship_list.push_back(gone);

    // One call does two things: it prepares the shared support ship parse object as the arriving
    // ship, and it lists the requester as waiting. The team is taken from the requester, and the
    // ship counts as used from the moment it is called.
    support_ship_call_in(requesters[0]);
    ASSERT_EQ(Arriving_support_ship, &Support_ship_parse_object);
    const parse_object& p = Support_ship_parse_object;
    EXPECT_STREQ(p.name, "Support 2");
    EXPECT_EQ(p.team, 1);
    EXPECT_EQ(p.ship_class, wedge_class);
    EXPECT_EQ(p.arrival_cue, Locked_sexp_true);
    EXPECT_EQ(The_mission.support_ships.support_ships_used, 1);
    // "Nothing" was appended to the mission's cargo names.
    ASSERT_EQ(Cargo_name_count, 1);
    EXPECT_STREQ(Cargo_names[p.cargo_index], "Nothing");
    // About 800 along the requester's right, up and forward axes.
    const float dist = vm_vec_dist(&p.position, &requesters[0]->pos);
    // The bounds work out to 1008 and about 1250. They lie around 800 times the square root of
    // two, roughly 1131, with some ten percent of room on either side for variation in the
    // placement.
    EXPECT_GT(dist, 0.9f * 800.0f * 1.4f);
    EXPECT_LT(dist, 1.1f * 800.0f * 1.42f);
    EXPECT_EQ(repair_wait_listed(requesters[0]), 1);

    // Further requests wait; a repeated one changes nothing; the sixth is refused.
    support_ship_call_in(requesters[1]);
    support_ship_call_in(requesters[1]);
    EXPECT_STREQ(Support_ship_parse_object.name, "Support 2");
    EXPECT_EQ(Num_repair_waiting, 2);
    // Requesters 0 and 1 are already listed, so these three bring the queue to five, which is its
    // limit. The next request is refused with a log line and leaves the count as it is.
    for (int i = 2; i < 5; ++i) {
        support_ship_call_in(requesters[i]);
    }
    EXPECT_EQ(Num_repair_waiting, 5);
    LogCapture log;
    support_ship_call_in(requesters[5]);
    EXPECT_TRUE(contains(log.text(), "Reached MAX_AI_GOALS trying to add repair request!\n")) << log.text();
    EXPECT_EQ(Num_repair_waiting, 5);
    EXPECT_EQ(repair_wait_listed(requesters[5]), 0);

    // Removal closes the gap in order.
    EXPECT_EQ(repair_schedule_remove(requesters[1]), 1);
    // A second removal finds nothing and returns 0. The queue was Alpha 1 to Alpha 5; without
    // Alpha 2, slot 1 holds Alpha 3 and slot 3 holds Alpha 5.
    EXPECT_EQ(repair_schedule_remove(requesters[1]), 0);
    EXPECT_EQ(Num_repair_waiting, 4);
    EXPECT_STREQ(Repair_waiting_names[1], "Alpha 3");
    EXPECT_STREQ(Repair_waiting_names[3], "Alpha 5");

    support_ships_reset();
    EXPECT_EQ(Arriving_support_ship, nullptr);
    EXPECT_EQ(repair_wait_listed(requesters[0]), 0);
    // The mission's support ship settings are global and were changed at the start, so they go
    // back to their defaults for the tests that follow.
    The_mission.support_ships = support_ship_settings();
}

// ---- Hotkeys ----

TEST_F(MissionShips, MissionHotkeysAndSavedAssignments)
{
    Kest_running = false;
    const int wedge_class = ship_info_lookup("Fixture Wedge");
    // The hotkey is the one a mission file would give the ship, with -1 for none. The wing is an
    // index into Wings, with -1 for a ship that flies alone.
    struct Member {
        const char* name;
        int hotkey;
        int wing;
    } members[] = {{"Alpha 1", 3, 0}, {"Alpha 2", 8, 0}, {"Beta 1", 8, 1}, {"Gamma 1", -1, -1}, {"Player", 2, -1}};
    int objnums[5];
    for (int i = 0; i < 5; ++i) {
        const int shipnum = ship_create(&vmd_identity_matrix, &vmd_zero_vector, wedge_class, members[i].name);
        ASSERT_GE(shipnum, 0);
        Ships[shipnum].hotkey = members[i].hotkey;
        objnums[i] = Ships[shipnum].objnum;
        if (members[i].wing >= 0) {
            wing& w = Wings[members[i].wing];
            // Members take the wing's slots in creation order, and current_count is both the next
            // free slot and the number of ships present.
            w.ship_index[w.current_count++] = shipnum;
        }
    }
    Num_wings = 2;
    Wings[0].hotkey = 5;
    Wings[1].hotkey = 8;
    Player_obj = &Objects[objnums[4]];
    hotkeys_clear_saved();

    hotkeys_apply_mission_defaults();
    EXPECT_EQ(Hotkey_restore_state, 15002);
    // Hotkey 3 in a wing with hotkey 5: both sets; hotkey 8 names none.
    EXPECT_TRUE(hud_target_hotkey_has(3, &Objects[objnums[0]]));
    EXPECT_TRUE(hud_target_hotkey_has(5, &Objects[objnums[0]]));
    EXPECT_TRUE(hud_target_hotkey_has(5, &Objects[objnums[1]]));
    EXPECT_EQ(hud_target_hotkey_count(5), 2);
    EXPECT_EQ(hud_target_hotkey_count(8), 0);
    EXPECT_FALSE(hud_target_hotkey_has(5, &Objects[objnums[2]]));
    // The player's ship is not put on a set.
    EXPECT_EQ(hud_target_hotkey_count(2), 0);
    // The sum over the sets catches an entry in a set that was not checked by name: one ship on
    // set 3 and two on set 5 make 3.
    int total = 0;
    for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
        total += hud_target_hotkey_count(set);
    }
    EXPECT_EQ(total, 3);

    // Saved assignments replace the file's; a ship not present stays pending.
    Num_hotkey_saved_entries = 2;
    Hotkey_saved_entries[0].hotkey_set = 1;
    std::strcpy(Hotkey_saved_entries[0].ship_name, "Gamma 1");
    Hotkey_saved_entries[1].hotkey_set = 4;
    std::strcpy(Hotkey_saved_entries[1].ship_name, "Delta 9");
    hotkeys_apply_mission_defaults();
    EXPECT_EQ(hud_target_hotkey_count(3), 0);
    EXPECT_EQ(hud_target_hotkey_count(5), 0);
    ASSERT_EQ(hud_target_hotkey_count(1), 1);
    EXPECT_EQ(hud_target_hotkey_entry(1, 0)->how_added, HOTKEY_USER_ADDED);
    // A saved entry that has been applied is marked with set -1 but keeps its slot, so the count
    // stays at 2. The entry for the absent ship keeps its set and can still be applied later.
    EXPECT_EQ(Hotkey_saved_entries[0].hotkey_set, -1);
    EXPECT_EQ(Hotkey_saved_entries[1].hotkey_set, 4);
    EXPECT_EQ(Num_hotkey_saved_entries, 2);
    // A ship arriving later does not take its file hotkey while saved entries exist.
    hotkeys_add_mission_object(objnums[3], 6);
    EXPECT_EQ(hud_target_hotkey_count(6), 0);
    // The file's entries leave a set with user-added entries alone.
    hud_target_hotkey_add_remove(1, &Objects[objnums[0]], HOTKEY_MISSION_FILE_ADDED);
    EXPECT_EQ(hud_target_hotkey_count(1), 1);

    LogCapture log;
    hud_target_hotkey_add_remove(9, &Objects[objnums[0]], HOTKEY_USER_ADDED);
    EXPECT_TRUE(contains(log.text(), "Bogus hotkey 9 sent to hud_target_hotkey_add_remove\n")) << log.text();

    // The hotkey sets and Player_obj refer to objects of this test. They are emptied here, before
    // TearDown resets the object list under them.
    hotkeys_clear_saved();
    for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
        hud_target_hotkey_clear_set(set);
    }
    Player_obj = nullptr;
    wings_reset_for_mission();
}

// ---- Mission-start creation ----

class MissionStart : public MissionShips {
protected:
    // The error that ends the load, "" when it goes on.
    static std::string load_error()
    {
        // The load has two ways of failing: finish_ships_and_wings returns false, or it throws. A
        // return value of true is recorded as a test failure, and the empty string then also fails
        // the caller's text check. Tests open a mission_read_scope before calling this.
        try {
            EXPECT_FALSE(finish_ships_and_wings());
        } catch (const std::exception& e) {
            return e.what();
        }
        return std::string();
    }

    void SetUp() override
    {
        // The base class comes first because add() needs the sample ship classes to be loaded. The
        // formula nodes are then rebuilt, which drops nodes that a test allocated itself.
        MissionShips::SetUp();
        sexp_nodes_reinit();
        Parse_object_list.clear();
        wings_reset_for_mission();
        // Anchors and path restrictions are valid only up to their counts, so zero counts empty
        // both lists without touching the arrays.
        Num_anchor_names = 0;
        Num_path_restrictions = 0;
        // The first starting wing and the first team wing must have the same name or the load ends
        // with an error. Both get "Alpha", and the test for that error changes just one of them.
        std::strcpy(Player_start_wing_names[0], "Alpha");
        std::strcpy(Team_vs_team_wing_names[0], "Alpha");
    }

    void TearDown() override
    {
        Parse_object_list.clear();
        // The arrival list links parse objects by pointer. Once the objects are gone its links
        // lead nowhere, so it is emptied in the same step.
        arrival_list_reset();
        wings_reset_for_mission();
        MissionShips::TearDown();
    }

    // Appends a wedge with the given name and arrival cue. The reference points into a growing
    // container, so a test that holds several must reserve space first, or a later add() may leave
    // the earlier ones dangling. An assertion that fails in wedge() does not stop the caller;
    // hence the HasFatalFailure() checks after adding.
    parse_object& add(const char* name, int cue)
    {
        Parse_object_list.emplace_back();
        parse_object& p = Parse_object_list.back();
        wedge(p, {});
        std::strcpy(p.name, name);
        p.arrival_cue = cue;
        return p;
    }
};

// The editor has to show the whole mission, so ships with a false cue are created too and nothing
// is left on the arrival list.
TEST_F(MissionStart, EditorCreatesEveryShipAndFillsTheWings)
{
    Kest_running = true;
    Parse_object_list.reserve(4);
    parse_object& a1 = add("Alpha 1", Locked_sexp_false);
    parse_object& a2 = add("Alpha 2", Locked_sexp_false);
    parse_object& cargo = add("Cargo", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    a1.wingnum = a2.wingnum = 0;
    // The positions run against the file order. Alpha 2 must land in slot 0 and Alpha 1 in slot 1,
    // so a wing filled in file order would fail.
    a1.pos_in_wing = 1;
    a2.pos_in_wing = 0;
    cargo.destroy_before_mission_time = 30;
    Wings[0].wave_count = 2;

    LogCapture log;
    ASSERT_TRUE(finish_ships_and_wings()) << log.text();
    EXPECT_EQ(warnings_in(log.text()), 0) << log.text();
    for (const parse_object* p : {&a1, &a2, &cargo}) {
        ASSERT_NE(p->ship_object, nullptr) << p->name;
        EXPECT_STREQ(Ships[p->ship_object->instance].ship_name, p->name);
        EXPECT_NE(ship_registry_find(p->name), nullptr);
    }
    EXPECT_EQ(Wings[0].ship_index[0], a2.ship_object->instance);
    EXPECT_EQ(Wings[0].ship_index[1], a1.ship_object->instance);
    const ship& dead = Ships[cargo.ship_object->instance];
    EXPECT_TRUE(dead.flags[Ship::Ship_Flags::Kill_before_mission]);
    EXPECT_EQ(dead.final_death_time, 30);
    // The list is circular with a fixed head. A head whose next pointer is itself means that the
    // list is empty.
    EXPECT_EQ(Ship_arrival_list.next, &Ship_arrival_list);
}

// In the game a ship is created at the start only if its cue is true, it has no delay and it is
// not a reinforcement. Each of the three ships left out breaks exactly one of these conditions.
TEST_F(MissionStart, GameCreatesDueShipsAndListsTheRest)
{
    Kest_running = false;
    Parse_object_list.reserve(5);
    parse_object& now = add("Now", Locked_sexp_true);
    parse_object& later = add("Later", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    // A delay from the file is held as negative seconds until the ship is listed. It then becomes
    // a time stamp in milliseconds, so -5 turns into a stamp 5000 ahead.
    later.arrival_delay = -5;
    parse_object& never = add("Never", Locked_sexp_false);
    parse_object& reinforcement = add("Spare", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    reinforcement.flags.set(POF::SF_Reinforcement);

    // Taken before the load so that the stamp can be checked from both sides: at least 5000 after
    // this moment and at most 5000 after the time of the check.
    const stamp before = stamp_now();
    LogCapture log;
    ASSERT_TRUE(finish_ships_and_wings()) << log.text();
    EXPECT_NE(now.ship_object, nullptr);
    EXPECT_EQ(now.arrival_delay, 1);
    for (const parse_object* p : {&later, &never, &reinforcement}) {
        EXPECT_EQ(p->ship_object, nullptr) << p->name;
        EXPECT_TRUE(arrival_list_contains(p)) << p->name;
    }
    // Listed in file order, the delay now a stamp 5 s ahead.
    EXPECT_EQ(Ship_arrival_list.next, &later);
    EXPECT_EQ(later.next, &never);
    EXPECT_GE(later.arrival_delay, before + 5000);
    EXPECT_LE(later.arrival_delay, stamp_now() + 5000);
    EXPECT_EQ(never.arrival_delay, 0);

    // Removing the middle entry must join its neighbours, so later points straight to the
    // reinforcement.
    arrival_list_remove(&never);
    EXPECT_FALSE(arrival_list_contains(&never));
    EXPECT_EQ(later.next, &reinforcement);
}

TEST_F(MissionStart, AShipThatWaitsToArriveCannotBeDestroyedBeforeTheMission)
{
    Kest_running = false;
    parse_object& spare = add("Spare", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    spare.flags.set(POF::SF_Reinforcement);
    // Destruction 30 seconds before the start needs a ship that exists at the start, and a
    // reinforcement does not. The request is dropped with a warning, the time goes back to -1, and
    // the ship stays listed.
    spare.destroy_before_mission_time = 30;
    LogCapture log;
    ASSERT_TRUE(finish_ships_and_wings()) << log.text();
    EXPECT_TRUE(contains(log.text(), "Ship Spare waits to arrive, so it cannot be destroyed before the mission"))
        << log.text();
    EXPECT_TRUE(arrival_list_contains(&spare));
    EXPECT_EQ(spare.destroy_before_mission_time, -1);
}

TEST_F(MissionStart, MismatchedStartAndTeamWingsEndTheLoad)
{
    Kest_running = false;
    std::strcpy(Team_vs_team_wing_names[0], "Beta");
    add("Now", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    LogCapture log;
    // As the mission reader runs it: the error ends the load.
    mission_read_scope scope;
    EXPECT_EQ(load_error(), "The first starting wing and the first team-versus-team wing must have the same wing name.\n");
}

TEST_F(MissionStart, AShipThatCannotBeMadeEndsTheLoad)
{
    // Even the editor, which tolerates many faults, does not go on when a ship cannot be created.
    // The class index is replaced after add() because add() fills in the wedge's class.
    Kest_running = true;
    Ship_info.emplace_back();
    std::strcpy(Ship_info.back().name, "Ghost");
    std::strcpy(Ship_info.back().pof_file, "ghost.pof");
    add("Phantom", Locked_sexp_true).ship_class = static_cast<int>(Ship_info.size()) - 1;
    ASSERT_FALSE(HasFatalFailure());
    LogCapture log;
    mission_read_scope scope;
    EXPECT_TRUE(contains(load_error(), "Ship \"Phantom\" could not be created")) << log.text();
}

TEST_F(MissionStart, PathRestrictionsWithoutAShipAnchorAllowEveryPath)
{
    // The second argument works both ways. It goes in as the index of a restriction, with -1 for
    // none, and comes back as a mask of allowed paths, where 0 allows every path.
    int paths = -1;
    path_mask_from_restriction(0, paths);
    EXPECT_EQ(paths, 0);

    std::strcpy(Anchor_names[0], "Nobody");
    Num_anchor_names = 1;
    Path_restrictions[0].path_count = 1;
    std::strcpy(Path_restrictions[0].path_names[0], "bay1");
    Num_path_restrictions = 1;
    paths = 0;
    LogCapture log;
    path_mask_from_restriction(0, paths);
    EXPECT_EQ(paths, 0);
    EXPECT_TRUE(contains(log.text(), "\"Nobody\", which is not a ship")) << log.text();
    // SetUp resets the restriction count but not the entries, so the entry itself is put back
    // here.
    Path_restrictions[0] = path_restriction();
    Num_path_restrictions = 0;
}

// ---- Arrival placement ----

TEST_F(MissionStart, ArrivalsNearAndInFrontOfTheirAnchor)
{
    Kest_running = false;
    const int wedge_class = ship_info_lookup("Fixture Wedge");
    const vec3d anchor_pos = {{{100.0f, 0.0f, 0.0f}}};
    const int anchor_ship = ship_create(&vmd_identity_matrix, &anchor_pos, wedge_class, "Mother");
    const int arriving_ship = ship_create(&vmd_identity_matrix, &vmd_zero_vector, wedge_class, "Alpha 1");
    ASSERT_GE(anchor_ship, 0);
    ASSERT_GE(arriving_ship, 0);
    object* anchor = &Objects[Ships[anchor_ship].objnum];
    object* arriving = &Objects[Ships[arriving_ship].objnum];
    // The fractions are chosen to show truncation. Whole radii give 500 + 100 + 20 = 620, whereas
    // the full radii would give 621.6, far outside the tolerance.
    anchor->radius = 100.7f;
    arriving->radius = 20.9f;
    std::strcpy(Anchor_names[0], "Mother");
    Num_anchor_names = 1;

    // Radii truncated: 500 + 100 + 20.
    EXPECT_EQ(mission_set_arrival_location(0, ARRIVE_NEAR_SHIP, 500, arriving - Objects, 0), anchor - Objects);
    EXPECT_NEAR(vm_vec_dist(&arriving->pos, &anchor->pos), 620.0f, 1e-2f);
    vec3d to_anchor;
    vm_vec_sub(&to_anchor, &anchor->pos, &arriving->pos);
    vm_vec_normalize(&to_anchor);
    // Both vectors have length one, so a dot product of 1 means that the ship's nose points
    // straight at the anchor.
    EXPECT_NEAR(vm_vec_dot_product(&to_anchor, &arriving->orient.fvec), 1.0f, 1e-4f);

    vec3d pos;
    matrix orient;
    // This call also hands back the position and orientation it chose. The ship is moved as well,
    // as the last check of this part shows.
    ASSERT_GE(mission_set_arrival_location(0, ARRIVE_IN_FRONT_OF_SHIP, 200, arriving - Objects, 0, &pos, &orient), 0);
    vec3d dir;
    vm_vec_sub(&dir, &pos, &anchor->pos);
    EXPECT_NEAR(vm_vec_mag(&dir), 320.0f, 1e-2f);
    vm_vec_normalize(&dir);
    // Ahead of the anchor, off its forward axis by the same angle to the right or left and up or down.
    EXPECT_NEAR(dir.z, 0.7071068f / std::sqrt(0.5f + 2 * (1 - 0.7071068f) * (1 - 0.7071068f)), 1e-4f);
    EXPECT_NEAR(std::fabs(dir.x), std::fabs(dir.y), 1e-4f);
    EXPECT_TRUE(vm_vec_equal(&pos, &arriving->pos));

    {
        LogCapture log;
        EXPECT_EQ(mission_set_arrival_location(0, ARRIVE_NEAR_SHIP, 0, arriving - Objects, 0), anchor - Objects);
        // A distance of 0 is replaced by 100, which with the truncated radii gives 100 + 100 + 20
        // = 220.
        EXPECT_NEAR(vm_vec_dist(&arriving->pos, &anchor->pos), 220.0f, 1e-2f);
        EXPECT_TRUE(
            contains(log.text(), "Distance of 0 is invalid in mission_set_arrival_location.  Defaulting to 100.\n"));
    }

    // In place, from a bay without a path, or with the anchor gone: the ship stays.
    LogCapture log;
    const vec3d before = arriving->pos;
    EXPECT_EQ(mission_set_arrival_location(0, ARRIVE_AT_LOCATION, 500, arriving - Objects, 0), -1);
    EXPECT_EQ(mission_set_arrival_location(0, ARRIVE_FROM_DOCK_BAY, 0, arriving - Objects, 0), -1);
    std::strcpy(Anchor_names[1], "Nobody");
    Num_anchor_names = 2;
    EXPECT_EQ(mission_set_arrival_location(1, ARRIVE_FROM_DOCK_BAY, 0, arriving - Objects, 0), -1);
    EXPECT_TRUE(vm_vec_equal(&before, &arriving->pos));
    EXPECT_TRUE(contains(log.text(), "Unable to acquire arrival path on anchor ship Mother\n")) << log.text();
    EXPECT_TRUE(contains(log.text(), "couldn't find ship for arrival anchor -- using location ship created at"));
    Num_anchor_names = 0;
}

TEST_F(MissionStart, ArrivalListQueriesAndShipsThatCannotArrive)
{
    Kest_running = false;
    Parse_object_list.reserve(4);
    parse_object& never = add("Never", Locked_sexp_false);
    parse_object& later = add("Later", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    // The cue is true, so only the delay keeps this ship on the list. It has to differ from the
    // ship with the false cue when ships that cannot arrive are marked.
    later.arrival_delay = -30;
    // The wings section leaves its members to their wing's arrival.
    parse_object& member = add("Beta 1", Locked_sexp_false);
    ASSERT_FALSE(HasFatalFailure());
    member.wingnum = 1;
    member.net_signature = 77;
    Wings[1].wave_count = 1;
    Wings[1].arrival_cue = Locked_sexp_false;
    ASSERT_TRUE(finish_ships_and_wings());

    EXPECT_TRUE(parse_object_in_arrival_list(&later));
    // Names are compared without regard to case, and a null name counts as not found.
    EXPECT_TRUE(parse_object_yet_to_arrive("LATER"));
    EXPECT_FALSE(parse_object_yet_to_arrive(nullptr));
    EXPECT_EQ(arrival_list_by_name("beta 1"), &member);
    EXPECT_EQ(arrival_list_by_net_signature(77), &member);
    EXPECT_EQ(arrival_list_by_net_signature(78), nullptr);

    // A cue locked to false can never come true, so such a ship is marked. A ship that is merely
    // delayed must stay unmarked, since it will still arrive.
    mission_mark_cannot_arrive_all();
    EXPECT_TRUE(never.flags[POF::SF_Cannot_arrive]);
    EXPECT_FALSE(later.flags[POF::SF_Cannot_arrive]);
    // A wing member follows its wing's cue.
    EXPECT_TRUE(member.flags[POF::SF_Cannot_arrive]);
    later.flags.remove(POF::SF_Cannot_arrive);
    // No object in this test belongs to wing 5. The ship without a wing must not be caught by the
    // call.
    mission_mark_wing_cannot_arrive(5);
    EXPECT_FALSE(later.flags[POF::SF_Cannot_arrive]);
}

// ---- Initial docking ----

class MissionDocks : public MissionStart {
protected:
    void TearDown() override
    {
        // The table of initial docks is valid up to this count, so setting it to zero discards the
        // pairs of the test.
        Total_initially_docked = 0;
        MissionStart::TearDown();
    }

    static void dock(const char* docker, const char* dockee, const char* docker_point, const char* dockee_point)
    {
        // Appends one pair: the ship that docks, the ship it docks with, then the dock point on
        // each. Names are stored as text and resolved later, so a test can name a ship or a point
        // that does not exist.
        initially_docked_entry& e = Initially_docked[Total_initially_docked++];
        std::strcpy(e.docker, docker);
        std::strcpy(e.dockee, dockee);
        std::strcpy(e.docker_point, docker_point);
        std::strcpy(e.dockee_point, dockee_point);
    }

    // A class of the cargo box's model that docking ranks first (a dry dock).
    parse_object& add_dock(const char* name, int cue)
    {
        parse_object& p = add(name, cue);
        // A fatal assertion needs a function that returns void, and this one returns a reference.
        // The assertion therefore sits in make_drydock(), and here only the outcome of add() is
        // checked.
        if (!HasFatalFailure()) {
            make_drydock(p);
        }
        return p;
    }

    static void make_drydock(parse_object& p)
    {
        p.ship_class = ship_info_lookup("Cargo Box#Blue");
        ASSERT_GE(p.ship_class, 0);
        // The flag is set on the class, so every ship of that class in the test ranks as a dry
        // dock.
        Ship_info[p.ship_class].flags.set(Ship::Class_Flags::Drydock);
    }
};

TEST_F(MissionDocks, TheStrongestClassLeadsAndTheOthersWait)
{
    Kest_running = false;
    Parse_object_list.reserve(3);
    parse_object& a = add("Alpha 1", Locked_sexp_true);
    parse_object& b = add("Alpha 2", Locked_sexp_true);
    parse_object& depot = add_dock("Depot", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    dock("Alpha 1", "Depot", "topdock", "cargo bay");
    dock("Alpha 2", "Depot", "topdock", "cargo bay"); // the depot's point is taken
    // Alpha 2 joins the group through Alpha 1. Its own "topdock" is still free because the pair
    // above was rejected, and Alpha 1 offers "bottom" because its "topdock" already holds the
    // depot.
    dock("Alpha 2", "Alpha 1", "topdock", "bottom");
    dock("Ghost", "Depot", "a", "b");

    LogCapture log;
    mission_setup_initial_docks();
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "Trying to initially dock 'Alpha 2' and 'Depot', but the latter's dockpoint is already in use!"));
    EXPECT_TRUE(contains(text, "Could not resolve initially docked object 'Ghost'!"));
    // Priorities 12, 12 and 3: the depot leads wherever the walk meets it.
    EXPECT_TRUE(depot.flags[POF::SF_Dock_leader]);
    EXPECT_FALSE(a.flags[POF::SF_Dock_leader]);
    EXPECT_FALSE(b.flags[POF::SF_Dock_leader]);
    EXPECT_EQ(a.arrival_cue, Locked_sexp_false);
    EXPECT_EQ(b.arrival_cue, Locked_sexp_false);
    EXPECT_EQ(depot.arrival_cue, Locked_sexp_true);
    EXPECT_TRUE(contains(text, "In the docking group containing Alpha 1, there is more than one ship with a non-false "
                               "arrival cue!  There can only be one such ship.  Setting all arrival cues except Depot "
                               "to false...\n"))
        << text;
    // The handled flag only marks objects during the walk through a docking group. It has to be
    // clear again afterwards, or a later walk would skip them.
    for (const parse_object* p : {&a, &b, &depot}) {
        EXPECT_FALSE(p->flags[POF::SF_Dock_handled]) << p->name;
    }
}

// Both docked ships are of the same class, so rank cannot decide and the one listed first leads.
// Beta 2 is not docked at all, yet it must wait too, because its wing waits as a whole.
TEST_F(MissionDocks, EqualClassesKeepTheFirstAndAWingFollowsItsMember)
{
    Kest_running = false;
    Parse_object_list.reserve(3);
    parse_object& a = add("Alpha 1", Locked_sexp_true);
    parse_object& b = add("Beta 1", Locked_sexp_true);
    parse_object& c = add("Beta 2", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    b.wingnum = c.wingnum = 1;
    std::strcpy(Wings[1].name, "Beta");
    Wings[1].wave_count = 2;
    Wings[1].arrival_cue = Locked_sexp_true;
    dock("Alpha 1", "Beta 1", "topdock", "topdock");

    LogCapture log;
    mission_setup_initial_docks();
    EXPECT_TRUE(a.flags[POF::SF_Dock_leader]);
    EXPECT_FALSE(b.flags[POF::SF_Dock_leader]);
    // The member lost the lead: its whole wing waits.
    EXPECT_EQ(Wings[1].arrival_cue, Locked_sexp_false);
    EXPECT_EQ(b.arrival_cue, Locked_sexp_false);
    EXPECT_EQ(c.arrival_cue, Locked_sexp_false);
    EXPECT_TRUE(contains(log.text(), "Setting arrival cue of wing Beta to false for initial docking purposes.\n"));
}

TEST_F(MissionDocks, EditorCreatesTheGroupDocked)
{
    Kest_running = true;
    Parse_object_list.reserve(2);
    parse_object& a = add("Alpha 1", Locked_sexp_true);
    parse_object& depot = add_dock("Depot", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    dock("Alpha 1", "Depot", "topdock", "cargo bay");

    LogCapture log;
    // The dock setup is not called separately here; finishing the ships resolves the pairs and
    // then docks them. The leader is the parent, so Alpha 1 is attached to the depot.
    ASSERT_TRUE(finish_ships_and_wings());
    const std::string text = log.text();
    ASSERT_NE(a.ship_object, nullptr);
    ASSERT_NE(depot.ship_object, nullptr);
    EXPECT_TRUE(contains(text, "Initially docked: Alpha 1 to parent Depot\n")) << text;
    EXPECT_TRUE(dock_check_find_direct_docked_object(a.ship_object, depot.ship_object));
    EXPECT_FALSE(depot.flags[POF::SF_Dock_handled]);
}

TEST_F(MissionDocks, AnUnknownDockPointLeavesThePairUndocked)
{
    Kest_running = true;
    Parse_object_list.reserve(2);
    parse_object& a = add("Alpha 1", Locked_sexp_true);
    parse_object& depot = add_dock("Depot", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    // The ship names resolve, and the missing point only shows up on the model. Both ships are
    // still created; the pair is just not docked.
    dock("Alpha 1", "Depot", "nosuchdock", "cargo bay");

    LogCapture log;
    ASSERT_TRUE(finish_ships_and_wings());
    ASSERT_NE(a.ship_object, nullptr);
    ASSERT_NE(depot.ship_object, nullptr);
    EXPECT_TRUE(contains(log.text(), "Dockpoint nosuchdock could not be found on model")) << log.text();
    EXPECT_FALSE(dock_check_find_direct_docked_object(a.ship_object, depot.ship_object));
}

// ---- Waves ----

class MissionWaves : public MissionStart {
protected:
    // Wing 0 with three members waiting on the arrival list.
    void wing_of_three(const char* name, int waves)
    {
        Kest_running = false;
        wing& w = Wings[0];
        std::strcpy(w.name, name);
        w.wave_count = 3;
        w.num_waves = waves;
        w.arrival_cue = Locked_sexp_true;
        Num_wings = 1;
        Parse_object_list.reserve(3);
        for (int i = 0; i < 3; ++i) {
            parse_object& p = add(("Member " + std::to_string(i)).c_str(), Locked_sexp_false);
            ASSERT_FALSE(HasFatalFailure());
            p.wingnum = 0;
            p.pos_in_wing = i;
        }
        // The list is built by hand so that create_wing_wave can be called without a full mission
        // start. Pointers are taken only after all members have been added, when the container no
        // longer grows.
        arrival_list_reset();
        for (parse_object& p : Parse_object_list) {
            arrival_list_append(&p);
        }
    }

    // Joins the names in slot order, so one comparison checks the names, their order and the
    // number of ships.
    static std::string ship_names()
    {
        std::string names;
        for (int i = 0; i < Wings[0].current_count; ++i) {
            names += Ships[Wings[0].ship_index[i]].ship_name;
            names += ";";
        }
        return names;
    }
};

TEST_F(MissionWaves, WavesNameTheirShipsInTurn)
{
    ASSERT_NO_FATAL_FAILURE(wing_of_three("Alpha", 2));
    // The wing's order and its "no-dynamic" go to every member made.
    Wings[0].flags |= WF_NO_DYNAMIC;
    // The order sits in slot 1 of the wing and is expected in slot 0 of each ship, so empty slots
    // ahead of it are not carried over.
    Wings[0].ai_goals[1].goal_code = AI_GOAL_WARP;
    Wings[0].ai_goals[1].priority = 40;
    EXPECT_EQ(create_wing_wave(Wings[0], 3, true), 3);
    EXPECT_EQ(ship_names(), "Alpha 1;Alpha 2;Alpha 3;");
    EXPECT_EQ(Wings[0].current_wave, 1);
    for (int k = 0; k < 3; ++k) {
        const ai_info& aip = Ai_info[Ships[Wings[0].ship_index[k]].ai_index];
        EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_WARP) << k;
        EXPECT_EQ(aip.goals[0].priority, 40) << k;
        EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Ignore_attackers]) << k;
    }
    // Not the last wave: the members wait for the next one.
    EXPECT_TRUE(arrival_list_contains(&Parse_object_list[0]));

    // The numbering runs on from the first wave, which is still present, so the wing now holds six
    // ships. This was the last of two waves, and the members leave the arrival list.
    EXPECT_EQ(create_wing_wave(Wings[0], 3, true), 3);
    EXPECT_EQ(ship_names(), "Alpha 1;Alpha 2;Alpha 3;Alpha 4;Alpha 5;Alpha 6;");
    EXPECT_FALSE(arrival_list_contains(&Parse_object_list[0]));
    EXPECT_EQ(Ship_arrival_list.next, &Ship_arrival_list);
}

TEST_F(MissionWaves, OneWaveKeepsTheNamesAndAHashNameShowsItsFirstPart)
{
    ASSERT_NO_FATAL_FAILURE(wing_of_three("Alpha", 1));
    EXPECT_EQ(create_wing_wave(Wings[0], 3, true), 3);
    EXPECT_EQ(ship_names(), "Member 0;Member 1;Member 2;");
    // Without the wing's "no-dynamic" its members may choose goals.
    EXPECT_FALSE(Ai_info[Ships[Wings[0].ship_index[0]].ai_index].ai_flags[AI::AI_Flags::Ignore_attackers]);

    // Ends the first mission and starts a second one within the same test. TearDown must come
    // first, because SetUp saves the two globals again and would otherwise keep the values set by
    // this test.
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(wing_of_three("Alpha#North", 2));
    EXPECT_EQ(create_wing_wave(Wings[0], 3, true), 3);
    const parse_object& first = Parse_object_list[0];
    // The wave number goes in before the "#" so that the suffix stays at the end. The name shown
    // to the player is the part ahead of it.
    EXPECT_STREQ(first.name, "Alpha 1#North");
    EXPECT_EQ(first.display_name, "Alpha 1");
    EXPECT_TRUE(first.flags[POF::SF_Display_name_set]);
}

TEST_F(MissionWaves, SkippedMembersAndNamesThatWouldNotFit)
{
    // 30 characters: "... 1" would need 32.
    ASSERT_NO_FATAL_FAILURE(wing_of_three("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", 2));
    Parse_object_list[1].flags.set(POF::SF_Skip_creation);
    LogCapture log;
    // Three members are asked for and two are made; the skipped one is counted by the wing
    // instead. The long wing name leaves no room for a number, so the members keep the names they
    // had.
    EXPECT_EQ(create_wing_wave(Wings[0], 3, true), 2);
    EXPECT_EQ(Wings[0].skipped_count, 1);
    EXPECT_EQ(ship_names(), "Member 0;Member 2;");
    EXPECT_TRUE(contains(log.text(), "ship Member 0 keeps its name")) << log.text();
}

TEST_F(MissionWaves, ABayAnchorThatIsGoneCountsTheWavesDestroyed)
{
    ASSERT_NO_FATAL_FAILURE(wing_of_three("Alpha", 3));
    std::strcpy(Anchor_names[0], "Carrier");
    Num_anchor_names = 1;
    Wings[0].arrival_location = ARRIVE_FROM_DOCK_BAY;
    Wings[0].arrival_anchor = 0;
    Wings[0].arrival_delay = 1;
    // The carrier was destroyed.
    const auto services = Mission_log_services;
    Mission_log_services.ship_by_name = [](const char*, mission_log_ship_info*) { return true; };
    mission_log_init();
    mission_log_append_entry(LOG_SHIP_DESTROYED, "Carrier", nullptr, 0);
    Mission_log_services = services;

    EXPECT_EQ(create_wing_wave(Wings[0], 3, false), 0);
    EXPECT_TRUE(Wings[0].flags & WF_WING_GONE);
    // None of the ships can arrive any more, so all three waves of three count as destroyed, which
    // makes 9. The wave number moves to the last wave, leaving none to come.
    EXPECT_EQ(Wings[0].total_destroyed, 9);
    EXPECT_EQ(Wings[0].current_wave, 3);
    for (const parse_object& p : Parse_object_list) {
        EXPECT_TRUE(p.flags[POF::SF_Cannot_arrive]) << p.name;
    }
    Num_anchor_names = 0;
    mission_log_init();
}

// ---- After the mission is read ----

TEST_F(MissionStart, EditorAnchorsBecomeShipIndices)
{
    Kest_running = true;
    const int wedge_class = ship_info_lookup("Fixture Wedge");
    // "Mother" sits at name index 5, while her ship is only the second one created. An anchor left
    // as a name index therefore cannot pass for a ship index.
    const char* names[] = {"A", "B", "C", "D", "E", "Mother"};
    for (int i = 0; i < 6; ++i) {
        std::strcpy(Anchor_names[i], names[i]);
    }
    Num_anchor_names = 6;
    const int escort = ship_create(&vmd_identity_matrix, &vmd_zero_vector, wedge_class, "Escort");
    const int mother = ship_create(&vmd_identity_matrix, &vmd_zero_vector, wedge_class, "Mother");
    ASSERT_GE(mother, 0);
    Ships[escort].arrival_anchor = 5;
    // This value lies beyond the six names and must pass through unchanged, for ships and for
    // wings alike.
    Ships[escort].departure_anchor = 0x1005;
    Wings[2].wave_count = 1;
    Wings[2].arrival_anchor = 0x1005;
    // Index 0 is "A", a name no ship has. The anchor becomes -1 and a warning names the missing
    // ship.
    Wings[2].departure_anchor = 0;

    LogCapture log;
    mission_resolve_anchor_names();
    EXPECT_EQ(Ships[escort].arrival_anchor, mother);
    EXPECT_EQ(Ships[escort].departure_anchor, 0x1005);
    EXPECT_EQ(Wings[2].arrival_anchor, 0x1005);
    EXPECT_EQ(Wings[2].departure_anchor, -1);
    EXPECT_TRUE(contains(log.text(), "Ship name \"A\" referenced, but this ship doesn't exist")) << log.text();
    Num_anchor_names = 0;
}

TEST_F(MissionStart, ShipTypesCountPresentAndComingShips)
{
    Kest_running = false;
    Parse_object_list.reserve(3);
    add("Now", Locked_sexp_true);
    add("Later", Locked_sexp_false);
    parse_object& member = add("Alpha 1", Locked_sexp_false);
    ASSERT_FALSE(HasFatalFailure());
    // As a wing member this object is counted through its wing and the waves still to come, not as
    // a single listed ship.
    member.wingnum = 0;
    member.pos_in_wing = 0;
    Wings[0].wave_count = 1;
    Wings[0].num_waves = 3;
    Wings[0].arrival_cue = Locked_sexp_false;
    Num_wings = 1;
    ASSERT_TRUE(finish_ships_and_wings());

    mission_count_ship_types();
    const int type = ship_class_type_of(ship_info_lookup("Fixture Wedge"));
    ASSERT_GE(type, 0);
    ASSERT_EQ(Ship_type_counts.size(), Ship_types.size());
    // One present, one listed alone and the wing's two later waves.
    EXPECT_EQ(Ship_type_counts[type].total, 4);

    // A file may give as many waves as an int holds: the count holds there.
    Wings[0].num_waves = std::numeric_limits<int>::max();
    mission_count_ship_types();
    EXPECT_EQ(Ship_type_counts[type].total, std::numeric_limits<int>::max());
}

TEST_F(MissionStart, PlayerShipsLoseTheirGoals)
{
    Kest_running = false;
    parse_object& p = add("Player", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    p.flags.set(POF::SF_Player_start);
    // Multiplayer mode is on only while the ship is created, and the assertion below confirms that
    // the object was made a player ship.
    Game_mode = GM_MULTIPLAYER;
    const int objnum = create_ship_from_parse_object(p);
    Game_mode = GM_NORMAL;
    ASSERT_GE(objnum, 0);
    // Newly created objects are committed before the fix-up pass, so that it meets the ship among
    // the others.
    obj_commit_created_objects();
    ASSERT_TRUE(Objects[objnum].flags[Object::Object_Flags::Player_ship]);
    ai_info& ai = Ai_info[Ships[Objects[objnum].instance].ai_index];
    // The code only has to be recognisable. The test checks that it is gone, not what takes its
    // place.
    ai.goals[0].goal_code = 3;
    LogCapture log;
    fix_up_player_ships();
    EXPECT_TRUE(contains(log.text(), "** fixing up player/ai stuff **")) << log.text();
    EXPECT_NE(ai.goals[0].goal_code, 3);
}

TEST_F(MissionStart, AShipArrivingInARunningMissionIsPlacedLoggedAndKeyed)
{
    Kest_running = false;
    const int wedge_class = ship_info_lookup("Fixture Wedge");
    const vec3d far = {{{0.0f, 0.0f, 3000.0f}}};
    const int mother = ship_create(&vmd_identity_matrix, &far, wedge_class, "Mother");
    ASSERT_GE(mother, 0);
    std::strcpy(Anchor_names[0], "Mother");
    Num_anchor_names = 1;
    parse_object& p = add("Alpha 9", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    p.arrival_location = ARRIVE_NEAR_SHIP;
    p.arrival_anchor = 0;
    p.arrival_distance = 500;
    p.hotkey = 3;
    mission_log_init();
    hotkeys_clear_saved();

    // The in-mission flag is set just for the creation. With it, the ship is placed by its arrival
    // settings, entered in the log as arrived and put on its hotkey set within the one call.
    Game_mode = GM_NORMAL | GM_IN_MISSION;
    const int objnum = create_ship_from_parse_object(p);
    Game_mode = GM_NORMAL;
    ASSERT_GE(objnum, 0);
    const object& mother_obj = Objects[Ships[mother].objnum];
    // Uses the same sum as the placement test, the distance plus both radii with their fractions
    // cut off, but with the radii the models really have.
    const float expected = 500.0f + static_cast<int>(mother_obj.radius) + static_cast<int>(Objects[objnum].radius);
    EXPECT_NEAR(vm_vec_dist(&Objects[objnum].pos, &mother_obj.pos), expected, 1e-2f);
    EXPECT_TRUE(mission_log_get_time(LOG_SHIP_ARRIVED, "Alpha 9", nullptr, nullptr));
    EXPECT_TRUE(hud_target_hotkey_has(3, &Objects[objnum]));
    hud_target_hotkey_clear_set(3);
    mission_log_init();
    Num_anchor_names = 0;
}

TEST_F(MissionStart, ThePlayerStartShipOrItsAbsence)
{
    Parse_object_list.reserve(1);
    parse_object& p = add("Alpha 1", Locked_sexp_true);
    ASSERT_FALSE(HasFatalFailure());
    // The ship is created once and shared by all cases, which differ only in the start name and in
    // editor or game mode.
    const int objnum = create_ship_from_parse_object(p);
    ASSERT_GE(objnum, 0);

    struct Case {
        bool editor;
        const char* name;
        bool usable;
    } cases[] = {{true, "Alpha 1", true}, {false, "Alpha 1", true}, {true, "Nobody", true}, {false, "Nobody", false},
        {false, "", false}};
    // The editor accepts a missing start ship with a warning, because the mission is still being
    // built. The game cannot start without one, so an unknown or empty name makes the mission
    // unusable, whether that is reported by a return value or by an exception.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.editor ? " (editor)" : " (game)"));
        Kest_running = c.editor;
        std::strcpy(Start_ship_name, c.name);
        Player_obj = nullptr;
        LogCapture log;
        mission_read_scope scope;
        bool usable = false;
        try {
            usable = mission_set_player_start();
        } catch (const std::exception&) {
            usable = false;
        }
        EXPECT_EQ(usable, c.usable);
        if (std::strcmp(c.name, "Alpha 1") == 0) {
            EXPECT_EQ(Player_start_pobject, &p);
            EXPECT_EQ(Player_start_shipnum, Objects[objnum].instance);
            EXPECT_TRUE(Objects[objnum].flags[Object::Object_Flags::Player_ship]);
            // Only the game takes control of the ship through Player_obj. The editor marks the
            // ship as the player's and leaves the pointer null.
            EXPECT_EQ(Player_obj, c.editor ? nullptr : &Objects[objnum]);
        } else {
            EXPECT_EQ(Player_start_shipnum, -1);
            EXPECT_EQ(Player_start_pobject, nullptr);
            if (c.editor) {
                EXPECT_TRUE(contains(log.text(), "is not in the mission; it has no start ship")) << log.text();
            }
        }
    }
    Player_obj = nullptr;
    Player_ship = nullptr;
    Player_ai = nullptr;
    Start_ship_name[0] = '\0';
}

TEST_F(MissionDocks, AGameDockGroupBringsItsWingMemberIn)
{
    Kest_running = false;
    Parse_object_list.reserve(2);
    parse_object& depot = add_dock("Depot", Locked_sexp_true);
    parse_object& member = add("Beta 2", Locked_sexp_false);
    ASSERT_FALSE(HasFatalFailure());
    member.wingnum = 1;
    member.pos_in_wing = 1;
    std::strcpy(Wings[1].name, "Beta");
    Wings[1].wave_count = 2;
    // The wing's cue is false, so the member would wait if it were not docked. Being in the group
    // led by the depot brings it in at the start.
    Wings[1].arrival_cue = Locked_sexp_false;
    Wings[1].flags |= WF_NO_DYNAMIC;
    Num_wings = 2;
    dock("Beta 2", "Depot", "topdock", "cargo bay");
    mission_log_init();

    LogCapture log;
    ASSERT_TRUE(finish_ships_and_wings()) << log.text();
    ASSERT_NE(depot.ship_object, nullptr);
    ASSERT_NE(member.ship_object, nullptr);
    EXPECT_FALSE(parse_object_in_arrival_list(&member));
    // The slot follows the position in the wing, so the member is in slot 1 although it is the
    // only ship present.
    EXPECT_EQ(Wings[1].ship_index[1], member.ship_object->instance);
    EXPECT_EQ(Wings[1].current_wave, 1);
    EXPECT_EQ(Wings[1].current_count, 1);
    EXPECT_EQ(Ships[member.ship_object->instance].wingnum, 1);
    // The wing's "no-dynamic" comes with the member.
    EXPECT_TRUE(Ai_info[Ships[member.ship_object->instance].ai_index].ai_flags[AI::AI_Flags::Ignore_attackers]);
    // The depot belongs to no wing, so the wing's flag must not spread to it through the docking.
    EXPECT_FALSE(Ai_info[Ships[depot.ship_object->instance].ai_index].ai_flags[AI::AI_Flags::Ignore_attackers]);
    EXPECT_TRUE(dock_check_find_direct_docked_object(member.ship_object, depot.ship_object));
    mission_log_init();
}

TEST_F(MissionStart, FormulasAreCheckedAndFaultsWarned)
{
    // The shared true and false formulas pass.
    Kest_running = false;
    {
        LogCapture log;
        EXPECT_TRUE(mission_check_formulas());
        EXPECT_EQ(warnings_in(log.text()), 0) << log.text();
    }

    // A root naming no operator: the editor warns of each and goes on, the game stops at the first.
    sexp_node_alloc("no-such-operator", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
    sexp_node_alloc("nor-this-one", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
    for (bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "editor" : "game");
        Kest_running = editor;
        LogCapture log;
        // The result says whether loading may go on: true in the editor in spite of two faults,
        // false in the game. The second faulty name appears in the log only when the check went
        // past the first.
        EXPECT_EQ(mission_check_formulas(), editor);
        const std::string text = log.text();
        EXPECT_TRUE(contains(text, "Unrecognized operator.\n\nIn sexpression: ( no-such-operator )")) << text;
        EXPECT_TRUE(contains(text, "(Error appears to be: no-such-operator)")) << text;
        EXPECT_EQ(contains(text, "nor-this-one"), editor) << text;
    }
}

TEST_F(MissionStart, OneRestrictionGivesEachAnchorModelItsOwnMask)
{
    // Two carriers: one with bays 1 and 2, one with bay 1 only.
    const char* files[] = {"carrier_a.pof", "carrier_b.pof"};
    for (int m = 0; m < 2; ++m) {
        modelwriter::Model model = modelwriter::sample_wedge();
        // The upper limit gives carrier 0 the bays 1 and 2 and carrier 1 only bay 1, so the two
        // models differ in nothing but the second path.
        for (int bay = 1; bay <= 2 - m; ++bay) {
            modelwriter::Path path;
            path.name = "$bay0" + std::to_string(bay);
            path.vertices.push_back({{0.0f, 0.0f, static_cast<float>(bay)}, 1.0f, {}});
            model.paths.push_back(path);
        }
        put_file(std::string("data/models/") + files[m], modelwriter::encode(model));
    }
    // The model files were written after SetUp, so the index is built again to make them findable.
    ASSERT_NO_FATAL_FAILURE(index_tables());
    const int wedge = ship_info_lookup("Fixture Wedge");
    for (int m = 0; m < 2; ++m) {
        Ship_info.emplace_back();
        // The reference is taken after the append, which may move the whole table. The wedge is
        // kept as an index for the same reason.
        ship_info& sip = Ship_info.back();
        std::snprintf(sip.name, sizeof(sip.name), "Carrier %d", m);
        std::strcpy(sip.pof_file, files[m]);
        sip.max_hull_strength = Ship_info[wedge].max_hull_strength;
    }
    Parse_object_list.reserve(4);
    // No ship is created in this test. The mask has to come from the anchor's parse object and the
    // model of its class, which lets it be worked out before the anchor exists.
    add("Carrier A", -1).ship_class = static_cast<int>(Ship_info.size()) - 2;
    add("Carrier B", -1).ship_class = static_cast<int>(Ship_info.size()) - 1;
    ASSERT_FALSE(HasFatalFailure());
    std::strcpy(Anchor_names[0], "Carrier A");
    std::strcpy(Anchor_names[1], "Carrier B");
    Num_anchor_names = 2;
    Path_restrictions[0].path_count = 2;
    std::strcpy(Path_restrictions[0].path_names[0], "$bay01");
    std::strcpy(Path_restrictions[0].path_names[1], "$bay02");
    Num_path_restrictions = 1;

    // Both values go in as 0, the index of the one restriction, and are replaced by masks. Carrier
    // A has both named paths, so bits 0 and 1 give 0x3. Carrier B lacks "$bay02", so only bit 0 is
    // set. A mask kept from the first anchor would be wrong for the second.
    int from_a = 0;
    int from_b = 0;
    path_mask_from_restriction(0, from_a);
    path_mask_from_restriction(1, from_b);
    EXPECT_EQ(from_a, 0x3);
    EXPECT_EQ(from_b, 0x1);

    Path_restrictions[0] = path_restriction();
    Num_path_restrictions = 0;
    Num_anchor_names = 0;
}

} // namespace
