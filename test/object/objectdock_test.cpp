/*
 * Exercises the docking links of live objects and of parse objects. Live objects dock by point
 * number, with dead-dock links kept apart from the ordinary ones, while parse objects dock by
 * point name. Walks over a group take plain function callbacks, so the tests record visits and
 * calls in file-level or static variables and compare their order. A mission flag decides whether
 * a group is walked as a hub or as a chain, and the fixture clears it around each test.
 */
#include "object/objectdock.h"

#include "object/object.h"

#include "mission/missionparse.h"
#include "object_test_support.h"
#include "osapi/dialogs.h"

#include "kest_testing.h"
#include "thread_stack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace object_test;
using kest::testing::ScopedExceptionMode;

namespace {

std::vector<int> Visits;

void record_visit(object* objp, dock_walk_info*)
{
    Visits.push_back(OBJ_INDEX(objp));
}

// Returns a copy of the visits, so a later walk does not change a result already taken.
std::vector<int> walk_from(int objnum)
{
    Visits.clear();
    dock_walk_info info{};
    dock_evaluate_all_docked_objects(&Objects[objnum], &info, record_visit);
    return Visits;
}

// The mission flags are global and reset_objects() leaves them alone, so the fixture clears them
// itself; otherwise the daisy-chain flag set in one test would change the walks of the next.
class Docking : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_objects();
        The_mission.flags.reset();
    }
    void TearDown() override
    {
        The_mission.flags.reset();
        reset_objects();
    }

    object* ship() { return &Objects[make_object(OBJ_SHIP)]; }
};

TEST_F(Docking, WalksVisitSinglesPairsChainsAndHubs)
{
    object* single = ship();
    EXPECT_EQ(walk_from(OBJ_INDEX(single)), std::vector<int>{OBJ_INDEX(single)});

    object* a = ship();
    object* b = ship();
    dock_link_objects(a, 0, b, 1);
    EXPECT_TRUE(dock_is_pair(a));
    EXPECT_EQ(walk_from(OBJ_INDEX(b)), (std::vector<int>{OBJ_INDEX(b), OBJ_INDEX(a)}));
    // Each side keeps its own point number: a uses 0 and b uses 1, so the answer depends on which
    // of the two is asked about.
    EXPECT_EQ(dock_point_used_with(a, b), 0);
    EXPECT_EQ(dock_point_used_with(b, a), 1);
    EXPECT_EQ(dock_object_at_point(b, 1), a);

    // P - Q - R, R docked last.
    object* p = ship();
    object* q = ship();
    object* r = ship();
    dock_link_objects(p, 0, q, 0);
    // Q now holds two links, to P at point 0 and to R at point 1, which makes it the hub of the
    // group.
    dock_link_objects(q, 1, r, 0);
    const int P = OBJ_INDEX(p), Q = OBJ_INDEX(q), R = OBJ_INDEX(r);

    // Without dock trees the group is a hub: from P, the hub Q, then Q's links
    // newest first.
    EXPECT_TRUE(dock_check_assume_hub());
    EXPECT_EQ(dock_get_hub(p), q);
    EXPECT_EQ(walk_from(P), (std::vector<int>{Q, R, P}));

    The_mission.flags.set(Mission::Spec_Flags::Allow_daisy_chained_docking);
    EXPECT_FALSE(dock_check_assume_hub());
    // With chains allowed the walk starts at the object given and follows the links, instead of
    // starting at the hub.
    EXPECT_EQ(walk_from(R), (std::vector<int>{R, Q, P}));
    EXPECT_TRUE(dock_group_contains(r, p));
    // The pair a and b is still docked, but as a group of its own.
    EXPECT_FALSE(dock_group_contains(r, a));
}

TEST_F(Docking, DockingTwiceOrAtABusyPointAndUndockingStrangersAreFatal)
{
    object* a = ship();
    object* b = ship();
    object* c = ship();
    dock_link_objects(a, 0, b, 0);

    ScopedExceptionMode exceptions;
    // All five cases run against the same a-b link, so none may alter it. The first two try both
    // directions. The last shows that an ordinary link does not count as a dead one. Lambdas
    // without captures convert to the plain function pointer, hence the three parameters even
    // where one is unused.
    const struct {
        const char* expected;
        void (*call)(object*, object*, object*);
    } cases[] = {
        {"Trying to dock an object that's already docked!\n", [](object* a, object* b, object*) { dock_link_objects(a, 1, b, 1); }},
        {"Trying to dock an object that's already docked!\n", [](object* a, object* b, object*) { dock_link_objects(b, 1, a, 1); }},
        {"Trying to dock to a dockpoint that's in use!\n", [](object* a, object*, object* c) { dock_link_objects(a, 0, c, 0); }},
        {"Tried to undock an object that isn't docked!\n", [](object* a, object*, object* c) { dock_unlink_objects(a, c); }},
        {"Tried to undock an object that isn't dead docked!\n", [](object* a, object* b, object*) { dead_dock_unlink_objects(a, b); }},
    };
    for (const auto& c_ : cases) {
        try {
            c_.call(a, b, c);
            ADD_FAILURE() << "no error: " << c_.expected;
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_NE(std::string(e.what()).find(c_.expected), std::string::npos) << e.what();
        }
    }
    // The refused calls leave nothing half done: a still has its one link and c has none.
    EXPECT_EQ(dock_count_links(a), 1);
    EXPECT_EQ(dock_count_links(c), 0);
}

TEST_F(Docking, DeadLinksAndDeletionFreeTheNodes)
{
    object* a = ship();
    object* b = ship();
    object* c = ship();
    dead_dock_link_objects(a, 0, b, 0);
    dead_dock_link_objects(a, 1, c, 0);
    EXPECT_TRUE(object_is_dead_docked(a));
    // Takes the links off both ends, so b and c are free as well although only a is named.
    dead_dock_unlink_all(a);
    EXPECT_FALSE(object_is_dead_docked(a));
    EXPECT_FALSE(object_is_dead_docked(b));
    EXPECT_FALSE(object_is_dead_docked(c));

    dock_link_objects(a, 0, b, 0);
    obj_delete(OBJ_INDEX(a));
    // Deletion also undocks, so the slot does not keep pointing at a link node.
    EXPECT_EQ(Objects[OBJ_INDEX(a)].dock_list, nullptr);
}

TEST_F(Docking, GroupMassCentreAndAWhackThroughTheCentre)
{
    object* a = ship();
    object* b = ship();
    a->pos = {-1.0f, 0.0f, 0.0f};
    b->pos = {3.0f, 0.0f, 0.0f};
    a->phys_info.mass = 30.0f;
    b->phys_info.mass = 10.0f;
    dock_link_objects(a, 0, b, 0);

    // Asked of b, but the sum covers the whole group: 30 + 10.
    EXPECT_FLOAT_EQ(dock_calc_total_docked_mass(b), 40.0f);
    vec3d centre;
    dock_calc_docked_center_of_mass(&centre, b);
    // (30 x -1 + 10 x 3) / 40 = 0, so the heavier ship lies nearer the centre.
    EXPECT_FLOAT_EQ(centre.x, 0.0f);

    matrix moi;
    EXPECT_TRUE(dock_calc_total_moi(&moi, a, &centre));
    // Point masses along x add 30 x 1 + 10 x 9 about the y and z axes.
    EXPECT_NEAR(moi.uvec.y, 1.0f / 0.00001f * 2.0f + 120.0f, 1.0f);

    // At rest the root is the object asked about; the push goes to it alone.
    EXPECT_EQ(dock_find_dock_root(b), b);
    const vec3d impulse = {0.0f, 0.0f, 40.0f};
    dock_whack_docked_object(&impulse, &centre, b);
    // The group's mass counts, not b's own: 40 / 40 = 1, where b alone would give 4. The push acts
    // at the centre of mass, so it has no lever arm and causes no rotation.
    EXPECT_NEAR(b->phys_info.vel.z, 1.0f, 1e-5f);
    EXPECT_NEAR(vm_vec_mag(&b->phys_info.rotvel), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(a->phys_info.vel.z, 0.0f);

    b->phys_info.speed = 1.0f;
    // The root goes by speed, so the moving ship is found even when its resting partner is asked
    // about.
    EXPECT_EQ(dock_find_dock_root(a), b);
    EXPECT_FLOAT_EQ(dock_group_max_speed(a), 1.0f);
}

struct dock_stay_call {
    int docker;
    int docker_point;
    int dockee;
    int dockee_point;
};
std::vector<dock_stay_call> Stay_calls;

void record_dock_stay(object* docker, int docker_point, object* dockee, int dockee_point)
{
    Stay_calls.push_back({OBJ_INDEX(docker), docker_point, OBJ_INDEX(dockee), dockee_point});
}

TEST_F(Docking, MovingAGroupWalksFromTheMovedShipOnlyWithTheMarksCleared)
{
    // Replaces the hook that places a docked ship against its partner, so the test sees the calls
    // and nothing really moves.
    Object_ai_hooks.dock_stay = record_dock_stay;
    object* a = ship();
    object* b = ship();
    object* c = ship();
    dock_link_objects(a, 0, b, 1);
    dock_link_objects(a, 1, c, 0);

    Stay_calls.clear();
    dock_move_group(a);
    ASSERT_EQ(Stay_calls.size(), 2u);
    // Newest link first: c, then b; each moved relative to a at its points.
    EXPECT_EQ(Stay_calls[0].docker, OBJ_INDEX(c));
    // From the link a:1 to c:0. The ship being moved is the docker, and the one already in place
    // is the dockee.
    EXPECT_EQ(Stay_calls[0].docker_point, 0);
    EXPECT_EQ(Stay_calls[0].dockee, OBJ_INDEX(a));
    EXPECT_EQ(Stay_calls[0].dockee_point, 1);
    EXPECT_EQ(Stay_calls[1].docker, OBJ_INDEX(b));
    EXPECT_EQ(Stay_calls[1].docker_point, 1);

    // The marks stay: nothing moves until the caller clears them.
    Stay_calls.clear();
    dock_move_group(a);
    dock_move_group(b);
    EXPECT_TRUE(Stay_calls.empty());

    // Waypoints never move a group.
    for (object& objp : Objects) {
        objp.flags.remove(Object::Object_Flags::Dock_walk_visited);
    }
    object* w = &Objects[make_object(OBJ_WAYPOINT)];
    dock_move_group(w);
    EXPECT_TRUE(Stay_calls.empty());
}

std::vector<std::string> Initial_docks;

void record_initial_dock(parse_object* p, parse_object* parent)
{
    Initial_docks.push_back(std::string(p->name) + "<" + parent->name);
}

TEST_F(Docking, ParseObjectsDockByNameAndTheLeaderDocksItsGroup)
{
    std::vector<parse_object> list(3);
    std::strcpy(list[0].name, "Leader");
    std::strcpy(list[1].name, "Box");
    std::strcpy(list[2].name, "Crate");
    parse_dock_link_objects(&list[0], "top", &list[1], "bay");
    parse_dock_link_objects(&list[1], "side", &list[2], "bay");
    EXPECT_EQ(parse_dock_object_at_dockpoint(&list[1], "side"), &list[2]);
    // Point names are matched with regard to case.
    EXPECT_EQ(parse_dock_object_at_dockpoint(&list[1], "Side"), nullptr);
    EXPECT_STREQ(parse_dock_dockpoint_used_with(&list[0], &list[1]), "top");
    // The leader has a single link, but Box has two, so the group is larger than a pair.
    EXPECT_FALSE(parse_dock_is_pair(&list[0]));

    {
        ScopedExceptionMode exceptions;
        // The leader's point "other" is free; the refusal comes from "bay" on Crate, which Box
        // already uses.
        EXPECT_THROW(parse_dock_link_objects(&list[0], "other", &list[2], "bay"), os::dialogs::ErrorException);
    }

    Parse_initial_dock_hook = record_initial_dock;
    Initial_docks.clear();
    list[0].flags.set(Mission::Parse_Object_Flags::SF_Dock_leader);
    parse_dock_link_initially_docked(&list[0]);
    // Docking runs outward from the leader, so each ship's parent is in place before the ship
    // itself is docked.
    EXPECT_EQ(Initial_docks, (std::vector<std::string>{"Box<Leader", "Crate<Box"}));
    parse_dock_link_initially_docked(&list[0]);
    EXPECT_EQ(Initial_docks.size(), 2u);
    // reset_objects() does not clear this hook, so it must be removed here or it would go on
    // recording in later tests.
    Parse_initial_dock_hook = nullptr;

    // A moved list keeps its links with their owners.
    std::vector<parse_object> moved = std::move(list);
    // Moving a vector hands over its storage, so the elements keep their addresses and the
    // pointers between them stay good.
    EXPECT_EQ(parse_dock_get_first_docked_object(&moved[0]), &moved[1]);
}

// A mission can dock any number of ships in one chain: the parse-time walks
// go along a chain of 100,000 on the program's smallest thread stack, every
// ship once, in the order of the chain.
TEST_F(Docking, ParseObjectWalksGoAlongAChainOfAnyLength)
{
    constexpr int count = 100000;
    // Sized once and never grown, since the links point at the elements and a reallocation would
    // move them.
    std::vector<parse_object> list(count);
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::snprintf(list[i].name, sizeof(list[i].name), "s%zu", i);
    }
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        parse_dock_link_objects(&list[i], "aft", &list[i + 1], "bow");
    }
    list[0].flags.set(Mission::Parse_Object_Flags::SF_Dock_leader);

    std::vector<const parse_object*> walked;
    std::vector<std::pair<const parse_object*, const parse_object*>> linked;
    // Static, because the lambdas passed as plain function pointers cannot capture; they reach the
    // local lists through these pointers, which must be set before the walks run.
    static std::vector<const parse_object*>* Walked;
    static std::vector<std::pair<const parse_object*, const parse_object*>>* Linked;
    Walked = &walked;
    Linked = &linked;
    Parse_initial_dock_hook = [](parse_object* p, parse_object* parent) { Linked->emplace_back(p, parent); };
    // A walk that called itself once per ship would need 100,000 nested frames and overrun this
    // stack.
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_thread_stack(kest::testing::smallest_thread_stack(), [&] {
        dock_walk_info info{};
        parse_dock_evaluate_all_docked_objects(
            &list[0], &info, [](parse_object* p, dock_walk_info*) { Walked->push_back(p); });
        parse_dock_link_initially_docked(&list[0]);
    }));
    Parse_initial_dock_hook = nullptr;

    ASSERT_EQ(walked.size(), static_cast<std::size_t>(count));
    // One fewer than the ships, as the leader docks to no one.
    ASSERT_EQ(linked.size(), static_cast<std::size_t>(count) - 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(walked[i], &list[i]) << i;
    }
    for (std::size_t i = 1; i < list.size(); ++i) {
        ASSERT_EQ(linked[i - 1].first, &list[i]) << i;
        ASSERT_EQ(linked[i - 1].second, &list[i - 1]) << i;
    }
    for (parse_object& p : list) {
        // Takes the links apart while all the objects they join still exist; the list is destroyed
        // right after.
        parse_dock_clear_links(&p);
    }
}

} // namespace
