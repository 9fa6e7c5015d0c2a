// Queries on created ships: warp-out speed and permission, eye positions,
// cargo reveal, lock threats, bays, instant destruction and portal arrival.
#include "ship_test_fixture.h"

#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_weapons.h"

#include "ai/ai.h"
#include "globalincs/switches.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model_instance.h"
#include "modelwriter.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "samples.h"
#include "weapon/weapon.h"

#include <cstring>
#include <memory>
#include <string>

using ship_testing::ShipWorldTest;

namespace {

// Puts questions to ships that were really created from the loaded tables, model included.
// wedge_at creates a ship of one fixed class and returns its slot, through which a test reaches
// the object, the AI record and the weapons. The tests then change those shared globals directly
// and ask again, so each question is seen both before and after the change that matters. The
// fixture works on top of ShipWorldTest and clears its own globals before handing over to the base
// class.
const matrix Identity = vmd_identity_matrix;

class ShipQueriesTest : public ShipWorldTest {
protected:
    void SetUp() override
    {
        ShipWorldTest::SetUp();
        Kest_running = false;
        mission_log_init();
        // An ASSERT failing inside a helper only leaves the helper. The wrapper stops the set-up
        // as well, so no test body runs on half-loaded tables.
        ASSERT_NO_FATAL_FAILURE(load_ship_tables("", {}));
    }

    void TearDown() override
    {
        Player_obj = nullptr;
        Player_ship = nullptr;
        Game_skill_level = 0;
        mission_log_init();
        // The lock threat test replaces the weapon table with a single record of its own, which
        // must not be left for later tests.
        Weapon_info.clear();
        ShipWorldTest::TearDown();
    }

    // Returns the ship slot, not the object number. The ship faces along the world axes, so
    // offsets in the model add directly to its position.
    int wedge_at(float x, float y, float z, const char* name = nullptr)
    {
        const vec3d pos = {{{x, y, z}}};
        const int n = ship_create(&Identity, &pos, ship_info_lookup("Fixture Wedge"), name);
        EXPECT_GE(n, 0);
        return n;
    }

};

TEST_F(ShipQueriesTest, WarpOutNeedsWorkingEngines)
{
    const int n = wedge_at(0, 0, 0);
    ship* shipp = &Ships[n];
    EXPECT_TRUE(ship_can_warp_out(shipp));
    // Each flag is set alone and taken off again, so each is shown to forbid the warp without help
    // from the others.
    for (Ship::Ship_Flags flag : {Ship::Ship_Flags::Warp_broken, Ship::Ship_Flags::Warp_never,
             Ship::Ship_Flags::Disabled, Ship::Ship_Flags::No_subspace_drive}) {
        shipp->flags.set(flag);
        EXPECT_FALSE(ship_can_warp_out(shipp));
        shipp->flags.remove(flag);
    }
    // Without a hull, no subsystem works.
    Objects[shipp->objnum].hull_strength = 0.0f;
    EXPECT_FALSE(ship_can_warp_out(shipp));
}

TEST_F(ShipQueriesTest, WarpOutSpeedOfSmallAndLargeShips)
{
    const int n = wedge_at(0, 0, 0);
    Ships[n].warpout_params = -1;
    const object* objp = &Objects[Ships[n].objnum];
    EXPECT_FLOAT_EQ(ship_warpout_speed(objp, true, 15.0f, 30.0f), 20.0f);
    // This case and the next differ only in the third argument, 1390 against 5000, and both give
    // 100: at this size the speed no longer grows with it.
    EXPECT_FLOAT_EQ(ship_warpout_speed(objp, true, 1390.0f, 700.0f), 100.0f);
    EXPECT_FLOAT_EQ(ship_warpout_speed(objp, true, 5000.0f, 700.0f), 100.0f);
}

TEST_F(ShipQueriesTest, EyePositionFallsBackToTheObject)
{
    const int n = wedge_at(10, 20, 30);
    const object* objp = &Objects[Ships[n].objnum];
    ASSERT_EQ(Ships[n].current_viewpoint, 0);
    vec3d eye_pos;
    matrix eye_orient;
    // With the ship at (10, 20, 30) and not turned, the eye's offset of (0, -1, 4) gives (10, 19,
    // 34).
    ship_eye_world_position(&eye_pos, &eye_orient, objp);
    EXPECT_FLOAT_EQ(eye_pos.x, 10.0f);
    EXPECT_FLOAT_EQ(eye_pos.y, 19.0f); // the sample eye lies 1 below and 4 ahead
    EXPECT_FLOAT_EQ(eye_pos.z, 34.0f);

    // The eye count itself is accepted and means the object's own position.
    ship_set_viewpoint(&Objects[Ships[n].objnum], 1);
    EXPECT_EQ(Ships[n].current_viewpoint, 1);
    ship_eye_world_position(&eye_pos, &eye_orient, objp);
    EXPECT_FLOAT_EQ(eye_pos.y, 20.0f);
    // The model has one eye, so 0 is the eye, 1 the object itself, and 2 is refused, leaving the
    // setting at 1. A negative number is accepted, but stored as -1 whatever its size.
    ship_set_viewpoint(&Objects[Ships[n].objnum], 2);
    EXPECT_EQ(Ships[n].current_viewpoint, 1);
    ship_set_viewpoint(&Objects[Ships[n].objnum], -4);
    EXPECT_EQ(Ships[n].current_viewpoint, -1);
}

TEST_F(ShipQueriesTest, CargoIsRevealedOnce)
{
    const int n = wedge_at(0, 0, 0, "Freighter 1");
    Missiontime = 7 << 16;
    ship_cargo_reveal(&Ships[n]);
    EXPECT_TRUE(Ships[n].flags[Ship::Ship_Flags::Cargo_revealed]);
    EXPECT_EQ(Ships[n].cargo_revealed_time, 7 << 16);
    // Counted after the first reveal, so that an entry written by the second would show. The clock
    // is moved on for the same reason: the time must stay at that of the first reveal.
    const int entries = Log_num_entries;
    Missiontime = 9 << 16;
    ship_cargo_reveal(&Ships[n]);
    EXPECT_EQ(Log_num_entries, entries);
    EXPECT_EQ(Ships[n].cargo_revealed_time, 7 << 16);
    ship_cargo_hide(&Ships[n]);
    EXPECT_FALSE(Ships[n].flags[Ship::Ship_Flags::Cargo_revealed]);
}

TEST_F(ShipQueriesTest, LockingFromBeyondReachIsNoThreat)
{
    const int target = wedge_at(0, 0, 0);
    const int seeker = wedge_at(0, 0, 500);
    // The table is reduced to one missile, so index 0, used for the bank below, can mean only this
    // weapon.
    Weapon_info.clear();
    Weapon_info.emplace_back();
    Weapon_info[0].subtype = WP_MISSILE;
    // Reach is lifetime times speed, 2 x 200 = 400. From 500 away the lock is no threat, from 300
    // it is.
    Weapon_info[0].lifetime = 2.0f;
    Weapon_info[0].max_speed = 200.0f; // reach 400
    ship_weapon_state& swp = Ships[seeker].weapons;
    swp.num_secondary_banks = 1;
    swp.current_secondary_bank = 0;
    swp.secondary_bank_weapons[0] = 0;
    swp.secondary_bank_ammo[0] = 3;
    ai_info& ai = Ai_info[Ships[seeker].ai_index];
    ai.target_objnum = Ships[target].objnum;
    ai.lock_progress = 0.5f;
    EXPECT_EQ(ship_lock_threat(&Ships[target]), 0);
    Objects[Ships[seeker].objnum].pos.z = 300.0f;
    EXPECT_EQ(ship_lock_threat(&Ships[target]), 1);
    // Distance alone is not enough: still at 300, a lock that has barely begun is not reported,
    // whereas one half done was.
    ai.lock_progress = 0.05f;
    EXPECT_EQ(ship_lock_threat(&Ships[target]), 0);
}

TEST_F(ShipQueriesTest, DestroyedAtOnce)
{
    const int n = wedge_at(0, 0, 0, "Gamma 1");
    object* objp = &Objects[Ships[n].objnum];
    ship_destroy_instantly(objp);
    // The flag, the exited record and the log entry are all there as soon as the call returns,
    // without a frame being run.
    EXPECT_TRUE(objp->flags[Object::Object_Flags::Should_be_dead]);
    ASSERT_EQ(Exited_ship_list.size(), 1u);
    EXPECT_TRUE(Exited_ship_list[0].flags[Ship::Exit_Flags::Destroyed]);
    EXPECT_TRUE(mission_log_find_nth(LOG_SELF_DESTRUCTED, "Gamma 1", nullptr, 1, nullptr));
}

TEST_F(ShipQueriesTest, SubsystemPositionsAndBoxes)
{
    const int n = wedge_at(100, 0, 0);
    const object* objp = &Objects[Ships[n].objnum];
    ship_subsys* radar = ship_subsystem_by_name(&Ships[n], "radar");
    ASSERT_NE(radar, nullptr);
    vec3d pos;
    // The radar lies at (0, 1.4, -7) in the model, and the ship at x = 100 shifts only the first
    // number.
    EXPECT_TRUE(subsystem_world_position(&pos, objp, radar));
    EXPECT_NEAR(pos.x, 100.0f, 1e-4f);
    EXPECT_NEAR(pos.y, 1.4f, 1e-4f);
    EXPECT_NEAR(pos.z, -7.0f, 1e-4f);
    EXPECT_FALSE(subsystem_world_position(&pos, objp, nullptr));
    EXPECT_FLOAT_EQ(pos.x, 100.0f);

    const vec3d inside = {{{100.0f, 0.0f, 0.0f}}};
    const vec3d outside = {{{100.0f, 0.0f, 20.0f}}};
    EXPECT_TRUE(ship_point_in_bbox(&inside, objp, 0.0f));
    EXPECT_FALSE(ship_point_in_bbox(&outside, objp, 0.0f));
    // The last argument widens the box on its sides. The hull is about 22 long, so z = 20 is well
    // outside it, but not once 10 is added.
    EXPECT_TRUE(ship_point_in_bbox(&outside, objp, 10.0f));
    EXPECT_NEAR(ship_class_length(&Ship_info[Ships[n].ship_info_index]), 22.0f, 0.5f);

    // Seen from above, the radar is in view; from below the hull hides it.
    ASSERT_TRUE(subsystem_world_position(&pos, objp, radar));
    // Both viewpoints share the radar's x and z, so the line of sight is vertical and only the
    // hull can come between.
    const vec3d above = {{{100.0f, 50.0f, -7.0f}}};
    const vec3d below = {{{100.0f, -50.0f, -7.0f}}};
    EXPECT_TRUE(subsys_in_view_cone(radar, objp, &above, &pos, false));
    EXPECT_FALSE(subsys_in_view_cone(radar, objp, &below, &pos, false));
}

} // namespace

namespace {

TEST_F(ShipQueriesTest, JettisonedCargoIsPushedAway)
{
    const int carrier = wedge_at(0, 0, 0, "Hauler 1");
    const int cargo = wedge_at(0, 0, 30, "Container 1");
    object* carrier_objp = &Objects[Ships[carrier].objnum];
    object* cargo_objp = &Objects[Ships[cargo].objnum];
    // Both ships are linked at their dock point 0. The assertion after it makes sure they really
    // are docked, as the later checks for an undocked state would otherwise prove nothing.
    dock_link_objects(carrier_objp, 0, cargo_objp, 0);
    ASSERT_TRUE(dock_check_find_direct_docked_object(carrier_objp, cargo_objp));

    // The older operator pushes along the line from the carrier to the cargo.
    object_jettison_cargo(carrier_objp, cargo_objp, 25.0f, false);
    EXPECT_FALSE(object_is_docked(cargo_objp));
    EXPECT_FALSE(object_is_docked(carrier_objp));
    // The carrier is at the origin and the cargo at z = 30, so a push along the line between them
    // goes to +z with nothing sideways.
    EXPECT_GT(cargo_objp->phys_info.vel.z, 0.0f);
    EXPECT_NEAR(cargo_objp->phys_info.vel.x, 0.0f, 1e-4f);
    EXPECT_TRUE(mission_log_find_nth(LOG_SHIP_UNDOCKED, "Hauler 1", "Container 1", 1, nullptr));

    // The newer one pushes along the carrier's dock direction (its top).
    cargo_objp->phys_info.vel = vmd_zero_vector;
    // The first jettison undocked the pair and left the cargo moving, so it is stopped and docked
    // again to let the second push show by itself.
    dock_link_objects(carrier_objp, 0, cargo_objp, 0);
    object_jettison_cargo(carrier_objp, cargo_objp, 25.0f, true);
    EXPECT_GT(cargo_objp->phys_info.vel.y, 0.0f);
}

} // namespace

namespace {

TEST_F(ShipQueriesTest, PlayerWingsAndShieldHits)
{
    const int first = wedge_at(0, 0, 0, "Alpha 1");
    const int second = wedge_at(0, 0, 10, "Alpha 2");
    Num_wings = 1;
    std::strcpy(Wings[0].name, "Alpha");
    Wings[0].wave_count = 2;
    Wings[0].current_count = 2;
    Wings[0].ship_index[0] = first;
    Wings[0].ship_index[1] = second;
    // Entering wing 0 as the first starting wing makes it one of the player's wings for the search
    // below.
    Starting_wings[0] = 0;
    Objects[Ships[first].objnum].flags.set(Object::Object_Flags::Player_ship);
    // With 1 as the first argument the player's own ship is passed over, leaving Alpha 2; with 0
    // it may be chosen and comes first.
    EXPECT_EQ(player_wing_random_ship(1, -1, 0.0f, true, -1), second);
    EXPECT_EQ(player_wing_random_ship(0, -1, 0.0f, true, -1), first);
    Ships[second].persona_index = 3;
    EXPECT_EQ(player_wing_random_ship(0, 3, 0.0f, true, -1), second);
    // The second argument is the persona wanted, with -1 for any. No ship here has persona 4, so
    // the answer is -1, which callers must check before using it as a slot.
    EXPECT_EQ(player_wing_random_ship(0, 4, 0.0f, false, -1), -1);

    Shield_hits.clear();
    const vec3d hit = {{{1.0f, 2.0f, 3.0f}}};
    // Five more than fit. Both the shared list and the ship's own count have to stop at 100.
    for (int i = 0; i < 105; ++i) {
        shield_hit_add(Ships[second].objnum, i, &hit);
    }
    EXPECT_EQ(Shield_hits.size(), MAX_SHIELD_HITS);
    EXPECT_EQ(Ships[second].shield_hits, 100);
    Shield_hits.clear();
}

} // namespace

TEST_F(ShipQueriesTest, DepartureAnchorMustBeAPresentCarrierWithBayPaths)
{
    const int carrier = wedge_at(0, 0, 0, "Carrier");
    const int fighter = wedge_at(100, 0, 0, "Fighter");
    ship* shipp = &Ships[fighter];
    Num_anchor_names = 0;
    // A name gets an index whether or not such a ship exists, so holding a valid index says
    // nothing about the carrier being there.
    const int anchor = anchor_name_index("Carrier");
    const int missing = anchor_name_index("Nobody");

    // Leaving by warp never needs an anchor.
    shipp->departure_location = DEPART_AT_LOCATION;
    shipp->departure_anchor = anchor;
    EXPECT_FALSE(ship_departure_anchor_usable(shipp));

    shipp->departure_location = DEPART_AT_DOCK_BAY;
    polygon_model* pm = model_get_by_id(Ship_info[Ships[carrier].ship_info_index].model_num);
    ASSERT_NE(pm, nullptr);
    // The bay belongs to the model, which the ships of the class share. It is moved aside here and
    // put back at the end, so that later users of the model find it unchanged.
    std::unique_ptr<ship_bay> own_bay = std::move(pm->ship_bay);
    EXPECT_FALSE(ship_departure_anchor_usable(shipp)); // no bay at all
    pm->ship_bay = std::make_unique<ship_bay>();
    EXPECT_FALSE(ship_departure_anchor_usable(shipp)); // a bay without paths
    pm->ship_bay->num_paths = 1;
    EXPECT_TRUE(ship_departure_anchor_usable(shipp));
    shipp->departure_anchor = missing;
    EXPECT_FALSE(ship_departure_anchor_usable(shipp));

    // A wing's departure settings stand for its members'.
    Num_wings = 1;
    Wings[0].departure_location = DEPART_AT_DOCK_BAY;
    Wings[0].departure_anchor = anchor;
    shipp->wingnum = 0;
    // The ship's own anchor still names nobody, so a true answer can come only from the wing's
    // settings.
    EXPECT_TRUE(ship_departure_anchor_usable(shipp));
    Wings[0].departure_location = DEPART_AT_LOCATION;
    EXPECT_FALSE(ship_departure_anchor_usable(shipp));

    // An anchor naming no anchor name, as a damaged file can give, is refused.
    shipp->wingnum = -1;
    const int warnings = warning_count;
    // One below the table, the first index past its end and one far beyond. Each is refused with a
    // warning of its own, hence the three counted afterwards.
    for (int bad : {-1, Num_anchor_names, 1 << 20}) {
        shipp->departure_anchor = bad;
        EXPECT_FALSE(ship_departure_anchor_usable(shipp)) << bad;
    }
    EXPECT_EQ(warning_count, warnings + 3);

    pm->ship_bay = std::move(own_bay);
    Wings[0] = wing();
    Num_wings = 0;
    Num_anchor_names = 0;
}
