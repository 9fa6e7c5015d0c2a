#include "object/object.h"

#include "object/objcollide.h"
#include "object/object_ref.h"
#include "object/objectsnd.h"

#include "globalincs/switches.h"
#include "object_test_support.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/scripting.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace object_test;
using kest::testing::LogCapture;
using kest::testing::ScopedExceptionMode;
using Object::Object_Flags;

namespace {

// Resets on both sides of a test, so no object or test hook carries over. The start-up hooks that
// the reset wipes are put back after TearDown by the listener in object_test_support.cpp.
class ObjectTable : public ::testing::Test {
protected:
    void SetUp() override { reset_objects(); }
    void TearDown() override { reset_objects(); }

    // Searches the list itself rather than reading Not_in_collision_list, so a test can check the
    // flag and the list against each other.
    static bool in_collision_list(int objnum)
    {
        return std::find(Collider_list.begin(), Collider_list.end(), objnum) != Collider_list.end();
    }
};

TEST_F(ObjectTable, SlotsAndSignaturesInCreationOrderAndFreedSlotsQueueLast)
{
    const vec3d pos = {1.0f, 2.0f, 3.0f};
    const int first = obj_create(OBJ_WAYPOINT, -1, 7, nullptr, &pos, 2.0f, {Object_Flags::Renders});
    // The parent is slot 0, the waypoint just made. Null orientation and position are accepted.
    const int second = obj_create(OBJ_SHIP, first, 0, nullptr, nullptr, 1.0f, {});
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 1);
    EXPECT_EQ(Objects[0].signature, 1);
    EXPECT_EQ(Objects[1].signature, 2);
    EXPECT_EQ(Num_objects, 2);
    EXPECT_EQ(Highest_object_index, 1);

    // Without a parent the object is its own parent; with one, the parent's
    // signature and kind at the time.
    EXPECT_EQ(Objects[0].parent_signature, 1);
    EXPECT_EQ(Objects[0].parent_type, OBJ_WAYPOINT);
    EXPECT_EQ(Objects[1].parent_signature, 1);
    EXPECT_EQ(Objects[1].parent_type, OBJ_WAYPOINT);

    EXPECT_EQ(Objects[0].instance, 7);
    EXPECT_FLOAT_EQ(Objects[0].last_pos.z, 3.0f);
    EXPECT_EQ(Objects[0].n_quadrants, 4);
    EXPECT_EQ(Objects[0].shield_quadrant, std::vector<float>(4, 0.0f));
    // Nothing has been committed yet, so the object still counts as outside the collision list.
    EXPECT_TRUE(Objects[0].flags[Object_Flags::Not_in_collision_list]);
    EXPECT_FLOAT_EQ(Objects[0].phys_info.mass, 10.0f);

    // A freed slot goes to the end of the free list.
    obj_delete(first);
    // Slot 0 is free again but stands behind the slots never used, so slot 2 comes next.
    // Signatures keep counting: the new object gets 3, and 1 is not handed out again before a
    // reset.
    EXPECT_EQ(obj_create(OBJ_POINT, -1, -1, nullptr, nullptr, 0.0f, {}), 2);
    EXPECT_EQ(Objects[2].signature, 3);
}

// The signatures start again with each reset of the table (each mission): a
// reference taken before the reset names nothing after it, though its slot
// holds the same signature again; one taken after it names the new object.
TEST_F(ObjectTable, AReferenceTakenBeforeTheTablesResetNamesNothingAfterIt)
{
    const int slot = obj_create(OBJ_POINT, -1, -1, nullptr, nullptr, 0.0f, {});
    ASSERT_EQ(slot, 0);
    const object_h kept(&Objects[slot]);
    EXPECT_TRUE(kept.is_valid());

    obj_init();
    ASSERT_EQ(obj_create(OBJ_POINT, -1, -1, nullptr, nullptr, 0.0f, {}), slot);
    // Slot and signature both match the old reference here, so these two alone cannot tell the
    // objects apart. The reference has to notice the reset itself, or it would name a stranger.
    ASSERT_EQ(Objects[slot].signature, kept.sig);
    EXPECT_FALSE(kept.is_valid());
    EXPECT_TRUE(object_h(&Objects[slot]).is_valid());
}

TEST_F(ObjectTable, FullTableRefusesCreation)
{
    // Fills slots 0 to MAX_OBJECTS - 1 in order, so the next creation has no slot left to take.
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        ASSERT_EQ(obj_create(OBJ_WAYPOINT, -1, i, nullptr, nullptr, 0.0f, {}), i);
    }
    obj_commit_created_objects();
    LogCapture log;
    EXPECT_EQ(obj_create(OBJ_WAYPOINT, -1, 0, nullptr, nullptr, 0.0f, {}), -1);
    const std::string text = log.text();
    EXPECT_NE(text.find("Object creation failed - too many objects!\n"), std::string::npos) << text;
    // The refused creation must not count: the total stays at the table's size.
    EXPECT_EQ(Num_objects, MAX_OBJECTS);
}

// Stands in for a kind's reclaimable hook and gives up every object of that kind.
bool always_reclaimable(const object*)
{
    return true;
}

// Lets only odd instances go, so that of the fireballs with instances 2 and 3 below just the
// second can be doomed.
bool instance_odd(const object* objp)
{
    return objp->instance % 2 == 1;
}

TEST_F(ObjectTable, ReclaimDoomsDebrisThenFireballsThenWeaponsAmongTheFirstCandidates)
{
    // Weapons get no such hook: two of them are doomed below all the same.
    Object_kind_hooks[OBJ_DEBRIS].reclaimable = always_reclaimable;
    Object_kind_hooks[OBJ_FIREBALL].reclaimable = instance_odd;

    // Candidates in used-list order: weapon, weapon, fireball 0, fireball 1,
    // debris, debris; the rest are waypoints. 3495 in use: five to free.
    const int kinds[] = {OBJ_WEAPON, OBJ_WEAPON, OBJ_FIREBALL, OBJ_FIREBALL, OBJ_DEBRIS, OBJ_DEBRIS};
    for (int i = 0; i < 6; ++i) {
        obj_create(kinds[i], -1, i, nullptr, nullptr, 0.0f, {});
    }
    // Counts the six candidates too, so waypoints fill the rest up to 3495 of the 3500 slots.
    while (Num_objects < MAX_OBJECTS - 5) {
        obj_create(OBJ_WAYPOINT, -1, 0, nullptr, nullptr, 0.0f, {});
    }
    obj_commit_created_objects();

    // Only the first five candidates are looked at, and the bound shrinks as
    // each pass dooms: debris 4, fireball 3 (odd), then weapons 0 and 1.
    EXPECT_EQ(obj_free_doomed_slots(), 4);
    // The first pass sees slots 0 to 4 and dooms 4; the next sees 0 to 3 and dooms 3; the last
    // sees 0 to 2 and dooms 0 and 1. Slot 2 is a fireball with an even instance, and slot 5 is
    // debris past the fifth candidate, so only four of the five wanted are found.
    const bool doomed[] = {true, true, false, true, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Objects[i].flags[Object_Flags::Should_be_dead], doomed[i]) << i;
    }

    // Dooming frees nothing yet: the table still takes the last slots.
    EXPECT_GE(obj_create(OBJ_POINT, -1, 0, nullptr, nullptr, 0.0f, {}), 0);
}

// Weapon instances by the flight they have left; the reclaim deletes the
// shortest-lived first, at most four a time, never one with 1000 s or more.
float weapon_life_by_instance(const object* objp)
{
    // Indexed by instance, so it serves only weapons made with instances 0 to 5.
    static const float lives[] = {5.0f, 1.0f, 2000.0f, 3.0f, 4.0f, 2.0f};
    return lives[objp->instance];
}

std::vector<int> Released_weapons;

// Records the instance rather than the object number, which shows the order of deletion in terms
// of the table of lives above.
void release_weapon(object* objp)
{
    Released_weapons.push_back(objp->instance);
}

TEST_F(ObjectTable, WeaponSlotReclaimDeletesTheShortestLived)
{
    Released_weapons.clear();
    EXPECT_EQ(collision_free_weapon_slots(), 0) << "no weapon module installed";
    Object_kind_hooks[OBJ_WEAPON].life_left = weapon_life_by_instance;
    Object_kind_hooks[OBJ_WEAPON].release = release_weapon;
    for (int i = 0; i < 6; ++i) {
        make_object(OBJ_WEAPON, {}, i);
    }
    make_object(OBJ_DEBRIS);

    // Sorted by life the instances are 1 (1 s), 5 (2 s), 3 (3 s), 4 (4 s), 0 (5 s) and 2 (2000 s).
    // The first call takes four, the second finds only instance 0 below the limit, and the third
    // finds nothing.
    EXPECT_EQ(collision_free_weapon_slots(), 4);
    EXPECT_EQ(Released_weapons, (std::vector<int>{1, 5, 3, 4}));
    EXPECT_EQ(collision_free_weapon_slots(), 1);
    EXPECT_EQ(Released_weapons.back(), 0);
    EXPECT_EQ(collision_free_weapon_slots(), 0);
    EXPECT_EQ(Num_objects, 2); // the long-lived weapon and the debris
}

TEST_F(ObjectTable, ReclaimAt3490InUseDoomsNothing)
{
    // Every object here could be reclaimed, so only the fill level holds the reclaim back: with
    // 3495 in use it wants five slots, with 3490 none.
    Object_kind_hooks[OBJ_DEBRIS].reclaimable = always_reclaimable;
    while (Num_objects < MAX_OBJECTS - 10) {
        obj_create(OBJ_DEBRIS, -1, 0, nullptr, nullptr, 0.0f, {});
    }
    obj_commit_created_objects();
    obj_free_doomed_slots();
    for (int i = 0; i < MAX_OBJECTS - 10; ++i) {
        ASSERT_FALSE(Objects[i].flags[Object_Flags::Should_be_dead]) << i;
    }
}

TEST_F(ObjectTable, CollisionListMembershipFollowsTheMergeAndNotTheCollidesFlag)
{
    // Deleted before the merge: never in the list, no check record.
    const int gone = obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 1.0f, {Object_Flags::Collides});
    obj_delete(gone);
    // Without Collides: joins at the merge all the same.
    const int quiet = obj_create(OBJ_WAYPOINT, -1, 0, nullptr, nullptr, 1.0f, {Object_Flags::Renders});
    // Creation alone does not enter an object in the list; the commit on the next line does.
    EXPECT_FALSE(in_collision_list(quiet));
    obj_commit_created_objects();

    EXPECT_FALSE(in_collision_list(gone));
    // Freed slots queue last, so quiet did not take this one. The zeros left by the reset
    // therefore show that the merge wrote no record for the deleted ship.
    EXPECT_EQ(Obj_check_records[gone].type, 0);
    EXPECT_EQ(Obj_check_records[gone].signature, 0);
    EXPECT_TRUE(in_collision_list(quiet));
    EXPECT_FALSE(Objects[quiet].flags[Object_Flags::Not_in_collision_list]);
    EXPECT_EQ(Obj_check_records[quiet].type, OBJ_WAYPOINT);
    EXPECT_EQ(Obj_check_records[quiet].signature, Objects[quiet].signature);

    // Turning Collides on and off through the flag setter.
    const int ship = make_object(OBJ_SHIP, {Object_Flags::Collides});
    // The change is made in a copy and handed to obj_set_flags(), which keeps the collision list
    // in step with the flag.
    object_flags flags = Objects[ship].flags;
    flags.remove(Object_Flags::Collides);
    obj_set_flags(&Objects[ship], flags);
    EXPECT_FALSE(in_collision_list(ship));
    EXPECT_TRUE(Objects[ship].flags[Object_Flags::Not_in_collision_list]);
    // Read afresh, because the setter has meanwhile put Not_in_collision_list on the object and
    // the earlier copy lacks it.
    flags = Objects[ship].flags;
    flags.set(Object_Flags::Collides);
    obj_set_flags(&Objects[ship], flags);
    EXPECT_TRUE(in_collision_list(ship));
    EXPECT_FALSE(Objects[ship].flags[Object_Flags::Not_in_collision_list]);
    // Leaving and joining again must not leave a second entry.
    EXPECT_EQ(std::count(Collider_list.begin(), Collider_list.end(), ship), 1);

    // A reset rebuilds the list from the used list.
    obj_reset_collision_list();
    // The waypoint and the ship; the object deleted before the merge is not in the used list.
    EXPECT_EQ(Collider_list.size(), 2u);
}

TEST_F(ObjectTable, CollidesOnAnObserverIsAnInternalError)
{
    const int observer = make_object(OBJ_OBSERVER);
    object_flags flags = Objects[observer].flags;
    flags.set(Object_Flags::Collides);

    // Must be in place before the call: the internal error raises SIGTRAP, whose default action
    // would end the whole test program.
    ResumingTrap trap;
    LogCapture log;
    obj_set_flags(&Objects[observer], flags);
    const std::string text = log.text();
    EXPECT_NE(text.find("Illegal to set collision bit for OBJ_OBSERVER!!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Int3(): From"), std::string::npos) << text;
    // The error does not only report: the flag is refused and the object stays as it was.
    EXPECT_FALSE(Objects[observer].flags[Object_Flags::Collides]);
}

TEST_F(ObjectTable, DeletionLowersTheHighestIndexPastFreeSlots)
{
    for (int i = 0; i < 4; ++i) {
        make_object(OBJ_POINT);
    }
    obj_delete(1);
    obj_delete(2);
    EXPECT_EQ(Highest_object_index, 3);
    // Slots 1 and 2 are already free, so the highest index drops from 3 straight to 0. While slot
    // 3 was in use, freeing the lower ones left it alone.
    obj_delete(3);
    EXPECT_EQ(Highest_object_index, 0);
    obj_delete(0);
    EXPECT_EQ(Highest_object_index, -1);
    EXPECT_EQ(Num_objects, 0);
    // Holds when the value is at least 3: this mark does not come down with the deletions, and it
    // may already stand higher.
    EXPECT_EQ(Highest_ever_object_index, std::max(Highest_ever_object_index, 3));

    LogCapture log;
    // Deleting a free slot is only logged.
    obj_delete(0);
    EXPECT_NE(log.text().find("obj_delete() called for already deleted object 0.\n"), std::string::npos);
}

// Filled by both the release and the ghost hook, so the object's type afterwards tells which way a
// deletion went: OBJ_NONE or OBJ_GHOST.
std::vector<int> Released;
void record_release(object* objp)
{
    Released.push_back(OBJ_INDEX(objp));
}

TEST_F(ObjectTable, DeletionRunsTheKindsCleanUpAndThePlayersShipBecomesAGhostInTheGame)
{
    Released.clear();
    Object_kind_hooks[OBJ_SHIP].release = record_release;
    Object_kind_hooks[OBJ_SHIP].ghost = record_release;
    const int ship = make_object(OBJ_SHIP);
    const int player = make_object(OBJ_SHIP);
    Player_obj = &Objects[player];

    // In the editor the player's ship is deleted like any other.
    obj_delete(ship);
    EXPECT_EQ(Released, std::vector<int>{ship});
    EXPECT_EQ(Objects[ship].type, OBJ_NONE);

    // With Kest_running false, deleting Player_obj keeps the object and turns it into a ghost. The
    // doom mark and the odd mass are set to show that this clears the mark and resets the physics
    // to the default mass of 10.
    Kest_running = false;
    Objects[player].flags.set(Object_Flags::Should_be_dead);
    Objects[player].phys_info.mass = 99.0f;
    obj_delete(player);
    EXPECT_EQ(Objects[player].type, OBJ_GHOST);
    EXPECT_FALSE(Objects[player].flags[Object_Flags::Should_be_dead]);
    EXPECT_FLOAT_EQ(Objects[player].phys_info.mass, 10.0f);
    EXPECT_EQ(Released, (std::vector<int>{ship, player}));
    // The ghost keeps its signature, so a lookup still finds it in the same slot.
    EXPECT_EQ(obj_by_signature(Objects[player].signature), player);

    // Outside a network game a ghost stays.
    {
        LogCapture log;
        obj_delete(player);
        EXPECT_NE(log.text().find("Warning: Tried to delete a ghost!\n"), std::string::npos);
    }
    EXPECT_EQ(Objects[player].type, OBJ_GHOST);
    // reset_objects() does not touch this switch, so the test puts it back itself.
    Kest_running = true;
}

TEST_F(ObjectTable, UnknownKindOnDeletionIsAnError)
{
    const int wing = make_object(OBJ_WING);
    // Makes the error dialog throw, so the test can catch it.
    ScopedExceptionMode exceptions;
    EXPECT_THROW(obj_delete(wing), os::dialogs::ErrorException);
}

int team_seven(const object*)
{
    return 7;
}

float max_hull_100(const object*)
{
    return 100.0f;
}

TEST_F(ObjectTable, TeamsAndHullFractionsComeFromTheOwningModules)
{
    Object_kind_hooks[OBJ_ASTEROID].team = team_seven;
    const int asteroid = make_object(OBJ_ASTEROID);
    EXPECT_EQ(obj_team(&Objects[asteroid]), 7);

    const int waypoint = make_object(OBJ_WAYPOINT);
    {
        ScopedExceptionMode exceptions;
        // Waypoints have no team hook here, and asking for their team is an assertion rather than
        // a default value.
        EXPECT_THROW(obj_team(&Objects[waypoint]), os::dialogs::AssertException);
    }

    Object_ship_hooks.max_hull_strength = max_hull_100;
    const int ship = make_object(OBJ_SHIP);
    Objects[ship].hull_strength = 25.0f;
    Objects[ship].simulated_hull_strength = 50.0f;
    EXPECT_FLOAT_EQ(object_hull_fraction(&Objects[ship]), 0.25f);
    EXPECT_FLOAT_EQ(object_simulated_hull_fraction(&Objects[ship]), 0.5f);
    // Without the lower bound this would give -5 / 100 = -0.05.
    Objects[ship].hull_strength = -5.0f;
    EXPECT_FLOAT_EQ(object_hull_fraction(&Objects[ship]), 0.0f);

    // A class without hit points: no share, whatever the object holds.
    Object_ship_hooks.max_hull_strength = [](const object*) { return 0.0f; };
    Objects[ship].hull_strength = 25.0f;
    EXPECT_FLOAT_EQ(object_hull_fraction(&Objects[ship]), 0.0f);
    EXPECT_FLOAT_EQ(object_simulated_hull_fraction(&Objects[ship]), 0.0f);
}

TEST_F(ObjectTable, SignatureLookupGlideAndAveragePosition)
{
    const int a = make_object(OBJ_SHIP);
    const int b = make_object(OBJ_SHIP);
    // Sits at the origin to show that only ships count: with it the mean x would be 6 / 3 = 2
    // instead of 3.
    make_object(OBJ_WAYPOINT);
    Objects[a].pos = {2.0f, 0.0f, 0.0f};
    Objects[b].pos = {4.0f, 2.0f, 0.0f};
    vec3d mean;
    obj_average_ship_position(&mean);
    EXPECT_FLOAT_EQ(mean.x, 3.0f);
    EXPECT_FLOAT_EQ(mean.y, 1.0f);

    EXPECT_EQ(obj_by_signature(Objects[b].signature), b);
    // Three objects since the reset have used signatures 1 to 3, so 999 belongs to none.
    EXPECT_EQ(obj_by_signature(999), -1);

    object_set_glide(&Objects[a], true, true);
    EXPECT_TRUE(object_is_gliding(&Objects[a]));
    Objects[a].phys_info.vel = {0.0f, 0.0f, 5.0f};
    Objects[a].orient = vmd_identity_matrix;
    object_set_glide(&Objects[a], false, true);
    EXPECT_FALSE(object_is_gliding(&Objects[a]));
    // Leaving the glide carries the present velocity into the ramp. Under the identity orientation
    // the ship's axes are the world's, so 5 along z stays 5 forward.
    EXPECT_FLOAT_EQ(Objects[a].phys_info.ramp_vel.z, 5.0f);
}

TEST_F(ObjectTable, MoveHooksDropWithTheScriptingStateRegisteredOnce)
{
    // SetUp has already run obj_init() once, so the callback is counted here; another obj_init()
    // must not add it again.
    const std::size_t registered = The_script_state.get_state_destroy_callbacks().size();
    obj_init();
    EXPECT_EQ(The_script_state.get_state_destroy_callbacks().size(), registered);

    const int objnum = make_object(OBJ_SHIP);
    Objects[objnum].pre_move_hooks.emplace_back([](object*) {});
    Objects[objnum].post_move_hooks.emplace_back([](object*) {});
    // Runs the callbacks by hand in place of destroying the scripting state, which stays alive for
    // later tests.
    for (const auto& callback : The_script_state.get_state_destroy_callbacks()) {
        callback(nullptr);
    }
    EXPECT_TRUE(Objects[objnum].pre_move_hooks.empty());
    EXPECT_TRUE(Objects[objnum].post_move_hooks.empty());
}

TEST_F(ObjectTable, BooleanConsoleSwitches)
{
    Collisions_enabled = true;
    // The bare name flips the switch, while "status" below only reports it.
    EXPECT_EQ(run_console("collisions"), "Collisions_enabled set to FALSE\n");
    EXPECT_FALSE(Collisions_enabled);
    EXPECT_EQ(run_console("arc_light status"), "Arc_light = TRUE\n");
    Collisions_enabled = true;
}

int Fired_primary = 0;
int Fired_secondary = 0;
bool Trigger = false;

void count_primary(object*)
{
    ++Fired_primary;
}
void count_secondary(object*)
{
    ++Fired_secondary;
}
void trigger(object*, bool down)
{
    Trigger = down;
}
// Answers false to the trigger press; the secondary still fires once below.
bool press_not_held(object*)
{
    return false;
}

TEST_F(ObjectTable, PlayerFireControlsReachTheShipCode)
{
    Fired_primary = Fired_secondary = 0;
    Object_ship_hooks.fire_primary = count_primary;
    Object_ship_hooks.set_trigger_down = trigger;
    Object_ship_hooks.fire_secondary = count_secondary;
    Object_ship_hooks.secondary_trigger_press = press_not_held;
    const int ship = make_object(OBJ_SHIP, {Object_Flags::Player_ship});

    control_info ci{};
    ci.fire_primary_count = 1;
    ci.fire_secondary_count = 1;
    obj_player_fire_controls(&Objects[ship], &ci);
    EXPECT_EQ(Fired_primary, 1);
    EXPECT_TRUE(Trigger);
    EXPECT_EQ(Fired_secondary, 1);
    // The press is used up, so the same control_info would not fire it again.
    EXPECT_EQ(ci.fire_secondary_count, 0);

    ci.fire_primary_count = 0;
    obj_player_fire_controls(&Objects[ship], &ci);
    // The trigger state is passed on even when nothing fires, so the ship code learns of the
    // release.
    EXPECT_FALSE(Trigger);
    EXPECT_EQ(Fired_primary, 1);
}

} // namespace
