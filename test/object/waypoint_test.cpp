/*
 * Checks named waypoint paths and the objects that stand for their waypoints. After
 * waypoint_add_list(), waypoint_create_game_objects() gives each waypoint an object whose instance
 * packs two numbers: the path index in the high 16 bits and the waypoint index in the low 16.
 * Inserting and removing shift these indices, so the tests keep object numbers, which do not
 * change, and check that each object still leads to its waypoint. The path list and the object
 * table are shared, and the fixture clears both before and after each test.
 */
#include "object/waypoint.h"

#include "object/object.h"
#include "network/multi.h"

#include "globalincs/switches.h"
#include "object_test_support.h"
#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace object_test;
using kest::testing::LogCapture;
using kest::testing::ScopedExceptionMode;

namespace {

// Makes a row of points one unit apart along x, starting at x0. Their different x values show
// which waypoint an object was made for: points(3, 10) gives 10, 11 and 12.
std::vector<vec3d> points(int count, float x0)
{
    std::vector<vec3d> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({x0 + static_cast<float>(i), 0.0f, 0.0f});
    }
    return out;
}

class Waypoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_objects();
        waypoint_clear_all();
    }
    void TearDown() override
    {
        waypoint_clear_all();
        reset_objects();
    }

    // The packed index held by a waypoint's object.
    static int packed(const waypoint* wpt) { return Objects[wpt->get_objnum()].instance; }
};

TEST_F(Waypoints, PathAndNumberReferences)
{
    waypoint_add_list("Route", points(3, 0.0f));
    // Path names are matched without regard to case.
    waypoint_list* route = find_matching_waypoint_list("ROUTE");
    ASSERT_NE(route, nullptr);
    // Numbers in the text count from 1 and the stored waypoints from 0, so "Route:3" is element 2.
    EXPECT_EQ(waypoint_by_path_and_number("Route:1"), &route->get_waypoints()[0]);
    EXPECT_EQ(waypoint_by_path_and_number("route:1"), &route->get_waypoints()[0]);
    EXPECT_EQ(waypoint_by_path_and_number("Route:3"), &route->get_waypoints()[2]);

    // Each bad reference gives null and its own message. 0 and 4 lie just outside the valid 1 to
    // 3. The long number does not fit even a 64-bit integer, yet it must be reported as out of
    // range and not as text.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"Route:", "possible error with waypoint name 'Route:': no waypoint number after the colon\n"},
        {"Route:x", "possible error with waypoint name 'Route:x': string after the colon is not a number\n"},
        {"Route:0", "possible error with waypoint name 'Route:0': waypoint number is out of range\n"},
        {"Route:4", "possible error with waypoint name 'Route:4': waypoint number is out of range\n"},
        {"Route:99999999999999999999",
            "possible error with waypoint name 'Route:99999999999999999999': waypoint number is out of range\n"},
    };
    for (const auto& b : bad) {
        LogCapture log;
        EXPECT_EQ(waypoint_by_path_and_number(b.text), nullptr) << b.text;
        const std::string text = log.text();
        EXPECT_NE(text.find(b.message), std::string::npos) << text;
    }
    // The part before the colon must match a whole path name; one that merely begins like "Route"
    // is not found.
    EXPECT_EQ(waypoint_by_path_and_number("Routes:1"), nullptr);
}

TEST_F(Waypoints, ObjectsCarryPackedIndicesAndWrappingNetSignatures)
{
    waypoint_add_list("Alpha", points(2, 0.0f));
    waypoint_add_list("Beta", points(3, 10.0f));
    {
        // "alpha" clashes with "Alpha" once case is ignored. The call warns and adds nothing, so
        // two paths remain. The block limits the exception mode to this one call.
        ScopedExceptionMode exceptions;
        EXPECT_THROW(waypoint_add_list("alpha", points(1, 0.0f)), os::dialogs::WarningException);
    }
    EXPECT_EQ(Mission_waypoint_lists.size(), 2u);

    // Waypoint signatures run 0x7000 .. 0x7FFE.
    multi_reset_network_signatures(true);
    // Uses up signatures until only 32765 and 32766 are left, so that the five waypoints created
    // next run past the end of the range.
    while (multi_assign_network_signature(MULTI_SIG_WAYPOINT) != 32764) {
    }
    waypoint_create_game_objects();
    waypoint_list* beta = waypoint_list_by_index(1);
    const waypoint& last = beta->get_waypoints()[2];
    // Path 1, waypoint 2: (1 << 16) + 2 = 0x10002. Its x is 10 + 2 = 12.
    EXPECT_EQ(Objects[last.get_objnum()].instance, 0x10002);
    EXPECT_EQ(Objects[last.get_objnum()].type, OBJ_WAYPOINT);
    EXPECT_FLOAT_EQ(Objects[last.get_objnum()].pos.x, 12.0f);
    EXPECT_EQ(waypoint_by_object(last.get_objnum()), &last);

    const waypoint& first = waypoint_list_by_index(0)->get_waypoints()[0];
    // Alpha's two waypoints take the last two signatures, and Beta's first one starts over at
    // 0x7000.
    EXPECT_EQ(Objects[first.get_objnum()].net_signature, 32765);
    EXPECT_EQ(Objects[waypoint_list_by_index(0)->get_waypoints()[1].get_objnum()].net_signature, 32766);
    EXPECT_EQ(Objects[beta->get_waypoints()[0].get_objnum()].net_signature, 0x7000);

    int index = -1;
    // The high half of 0x10001 selects path 1, and the low half comes back through the pointer.
    EXPECT_EQ(find_waypoint_list_with_instance(0x10001, &index), beta);
    EXPECT_EQ(index, 1);
    // Beta has waypoints 0 to 2, so 3 is past its end. 0x20000 names a third path where only two
    // exist, and a negative index names nothing.
    EXPECT_EQ(waypoint_by_packed_index(0x10003), nullptr);
    EXPECT_EQ(waypoint_by_packed_index(0x20000), nullptr);
    EXPECT_EQ(waypoint_by_packed_index(-1), nullptr);
}

TEST_F(Waypoints, InsertingRenumbersTheLaterWaypointsOfThePath)
{
    waypoint_add_list("Zero", points(1, 0.0f));
    waypoint_add_list("One", points(4, 0.0f));
    waypoint_create_game_objects();
    obj_commit_created_objects();
    waypoint_list* one = waypoint_list_by_index(1);
    // Taken before the insert, because element 3 will be a different waypoint afterwards while the
    // object number stays the same.
    const int old_index3_objnum = one->get_waypoints()[3].get_objnum();

    const vec3d pos = {2.5f, 1.0f, 0.0f};
    // The packed index names the waypoint to insert after. The new one becomes 3 and the old 3
    // becomes 4, and both the list and the objects must agree on that.
    const int objnum = waypoint_insert(&pos, waypoint_pack_index(1, 2));
    ASSERT_GE(objnum, 0);
    EXPECT_EQ(Objects[objnum].instance, 0x10003);
    EXPECT_EQ(Objects[old_index3_objnum].instance, 0x10004);
    EXPECT_EQ(one->get_waypoints()[3].get_objnum(), objnum);
    EXPECT_EQ(waypoint_by_object(old_index3_objnum), &one->get_waypoints()[4]);
    // Only the path that received the waypoint is renumbered; the one in path 0 keeps its index.
    EXPECT_EQ(packed(&waypoint_list_by_index(0)->get_waypoints()[0]), 0);

    // Before the merge as well: a second insert renumbers the first.
    const int again = waypoint_insert(&pos, waypoint_pack_index(1, 2));
    // The new waypoint again takes 3 and pushes the one inserted before it to 4.
    EXPECT_EQ(Objects[again].instance, 0x10003);
    EXPECT_EQ(Objects[objnum].instance, 0x10004);

    // A new path takes the first free default name from the path count + 1.
    waypoint_add_list("Waypoint path 3", points(1, 0.0f));
    // An index of -1 starts a new path. Three paths exist by now, so the search for a name begins
    // at 4, which is free.
    const int fresh = waypoint_insert(&pos, -1);
    EXPECT_STREQ(waypoint_list_by_index(3)->get_name(), "Waypoint path 4");
    EXPECT_EQ(Objects[fresh].instance, waypoint_pack_index(3, 0));
}

TEST_F(Waypoints, RemovingThePathOfAnOnlyWaypointMovesTheLaterPathsDown)
{
    waypoint_add_list("Zero", points(1, 0.0f));
    waypoint_add_list("One", points(2, 0.0f));
    waypoint_create_game_objects();
    obj_commit_created_objects();
    waypoint_list* one = waypoint_list_by_index(1);
    const int a = one->get_waypoints()[0].get_objnum();
    const int b = one->get_waypoints()[1].get_objnum();
    EXPECT_EQ(Objects[b].instance, 0x10001);

    const int zero_obj = waypoint_list_by_index(0)->get_waypoints()[0].get_objnum();
    // This was the path's only waypoint, so the path goes too and "One" becomes path 0. Its
    // objects change from 0x10000 and 0x10001 to 0 and 1.
    waypoint_remove(&waypoint_list_by_index(0)->get_waypoints()[0]);
    EXPECT_EQ(Mission_waypoint_lists.size(), 1u);
    EXPECT_EQ(Objects[a].instance, 0);
    EXPECT_EQ(Objects[b].instance, 1);
    // In the editor the caller deletes the object.
    EXPECT_EQ(Objects[zero_obj].type, OBJ_WAYPOINT);

    // Removing a waypoint inside a path moves the later ones down by one.
    waypoint_remove(&waypoint_list_by_index(0)->get_waypoints()[0]);
    EXPECT_EQ(Objects[b].instance, 0);
    // Removing the last waypoint leaves no empty path behind.
    waypoint_remove(&waypoint_list_by_index(0)->get_waypoints()[0]);
    EXPECT_TRUE(Mission_waypoint_lists.empty());

    // In the game the object goes with its waypoint.
    Kest_running = false;
    waypoint_add_list("Two", points(2, 0.0f));
    waypoint_create_game_objects();
    const int gone = waypoint_list_by_index(0)->get_waypoints()[1].get_objnum();
    // With Kest_running false the object is deleted during the call, so its type reads OBJ_NONE at
    // once.
    waypoint_remove(&waypoint_list_by_index(0)->get_waypoints()[1]);
    EXPECT_EQ(Objects[gone].type, OBJ_NONE);
    // Put back for the tests that follow, which expect the editor's behaviour.
    Kest_running = true;
}

TEST_F(Waypoints, AFullObjectTableLeavesTheWaypointWithoutAnObject)
{
    // Fills each free place in the table, so that the insert below cannot get an object.
    while (Num_objects < MAX_OBJECTS) {
        obj_create(OBJ_POINT, -1, 0, nullptr, nullptr, 0.0f, {});
    }
    obj_commit_created_objects();
    const vec3d pos = vmd_zero_vector;
    multi_reset_network_signatures(true);
    {
        ScopedExceptionMode exceptions;
        // The warning comes after the path and its waypoint were stored, so both are still there
        // when the exception leaves the call.
        EXPECT_THROW(waypoint_insert(&pos, -1), os::dialogs::WarningException);
    }
    ASSERT_EQ(Mission_waypoint_lists.size(), 1u);
    // -1 stands for a waypoint without an object, and code that looks up its object must allow for
    // it.
    EXPECT_EQ(Mission_waypoint_lists.front().get_waypoints()[0].get_objnum(), -1);
    // The count was reset above, so getting the first value of the range shows that the failed
    // insert used no signature.
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_WAYPOINT), 0x7000); // none was taken

    // Such a waypoint can still be removed.
    waypoint_remove(&Mission_waypoint_lists.front().get_waypoints()[0]);
    EXPECT_TRUE(Mission_waypoint_lists.empty());
}

} // namespace
