// AI movement on the game harness: paths along model paths, turning,
// docking and undocking, fighter bays and wing formations, over a carrier
// and a hangar made by the model writer.
#include "ai/ai.h"
#include "ai/aibay.h"
#include "ai/aidock.h"
#include "ai/aipath.h"
#include "ai/aiturn.h"

#include "game_harness.h"
#include "globalincs/switches.h"
#include "kest_testing.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "modelwriter.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "samples.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/shipfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using kest::testing::GameHarness;
using modelwriter::Vec3;

// A path of points along +z at x, from z0 in steps of 30.
modelwriter::Path straight_path(const std::string& name, float x, float z0, int count)
{
    modelwriter::Path path;
    path.name = name;
    for (int i = 0; i < count; ++i) {
        // With z0 20 and count 5 the points lie at z 20, 50, 80, 110 and 140, all at y 0; a count
        // of 0 leaves the path without points.
        path.vertices.push_back({{x, 0.0f, z0 + 30.0f * static_cast<float>(i)}, 2.0f, {}});
    }
    return path;
}

// A 100-unit box with a dock on top reached by a path of three points
// (path 0), a dock on its side without paths, and a bay of bay_paths paths
// of five points each.
std::string carrier_model(int bay_paths)
{
    modelwriter::Model model = modelwriter::sample_box();
    model.submodels[0].add_box({-50.0f, -50.0f, -50.0f}, {50.0f, 50.0f, 50.0f});
    modelwriter::Path dock_path;
    dock_path.name = "dockpath";
    dock_path.vertices = {{{0.0f, 200.0f, 0.0f}, 2.0f, {}}, {{0.0f, 120.0f, 0.0f}, 2.0f, {}},
        {{0.0f, 70.0f, 0.0f}, 2.0f, {}}};
    // This path must be added first: the top dock names it by index 0, and the tests pass 0 to
    // ai_find_path. The bay paths follow from index 1, so their slot numbers and path numbers
    // differ.
    model.paths.push_back(dock_path);
    for (int i = 0; i < bay_paths; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "$bay%02d", i + 1);
        // The paths lie side by side, 20 apart: $bay01 at x -20, $bay02 at x 0 and $bay03 at x 20.
        // The departure test relies on $bay02 being in the middle.
        model.paths.push_back(straight_path(name, -20.0f + 20.0f * static_cast<float>(i), 20.0f, 5));
    }
    // The sample's own docks go, so that "top" is dock 0 and "side" dock 1, the numbers the
    // docking tests pass.
    model.docks.clear();
    modelwriter::Dock top = modelwriter::make_dock("top", {0.0f, 50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 4.0f);
    top.paths = {0};
    model.docks.push_back(top);
    model.docks.push_back(modelwriter::make_dock("side", {50.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f));
    return modelwriter::encode(model);
}

// make_ship finds these classes by name. The two big ones differ in their model alone, with two
// bay paths for the carrier and three for the hangar. Nothing here marks Test Support as a support
// ship; SetUp sets that flag after loading.
const char* const Movement_tables = "#Ship Classes\n"
                                    "$Name: Test Carrier\n"
                                    "$POF file: carrier.pof\n"
                                    "$Detail distance: (0)\n"
                                    "$Max Velocity: 0.0, 0.0, 20.0\n"
                                    "$Rotation Time: 30.0, 30.0, 30.0\n"
                                    "$Hitpoints: 5000\n"
                                    "$Flags: ( \"capital\" )\n"
                                    "$Name: Test Hangar\n"
                                    "$POF file: hangar.pof\n"
                                    "$Detail distance: (0)\n"
                                    "$Max Velocity: 0.0, 0.0, 20.0\n"
                                    "$Rotation Time: 30.0, 30.0, 30.0\n"
                                    "$Hitpoints: 5000\n"
                                    "$Flags: ( \"capital\" )\n"
                                    "$Name: Test Support\n"
                                    "$POF file: wedge.pof\n"
                                    "$Detail distance: (0)\n"
                                    "$Max Velocity: 0.0, 0.0, 40.0\n"
                                    "$Rotation Time: 3.0, 3.0, 3.0\n"
                                    "$Hitpoints: 300\n"
                                    "$Flags: ( \"fighter\" )\n"
                                    "#End\n";

// Runs each test on a started mission with the classes above. gtest builds a new fixture object
// per test, so the harness is new each time too; global variables are not part of it, which is why
// several tests set or restore them by hand.
class AiMovement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table and both models have to be in place before start(), since the classes and
        // their models are loaded from them.
        m_harness.put_file("data/tables/movement-shp.tbm", Movement_tables);
        m_harness.put_file("data/models/carrier.pof", carrier_model(2));
        m_harness.put_file("data/models/hangar.pof", carrier_model(3));
        ASSERT_TRUE(m_harness.start()) << m_harness.load_log();
        // Drops what loading wrote, so that a later read_new_log() holds just what came after.
        m_harness.read_new_log();
        // A support class, as the ship types give it.
        Ship_info[ship_info_lookup("Test Support")].flags.set(Ship::Class_Flags::Support);
    }

    // Creates a ship of a named class and returns its object, or null with a failed expectation if
    // no ship could be made. The position and orientation are taken as given, with no check for
    // other ships in the same place; some tests put two ships on one spot on purpose.
    static object* make_ship(const char* ship_class, const vec3d& pos, const matrix& orient = vmd_identity_matrix)
    {
        const int class_index = ship_info_lookup(ship_class);
        EXPECT_GE(class_index, 0) << ship_class;
        const int shipnum = ship_create(&orient, &pos, class_index);
        EXPECT_GE(shipnum, 0);
        if (shipnum < 0) {
            return nullptr;
        }
        obj_commit_created_objects();
        return &Objects[Ships[shipnum].objnum];
    }

    // Goes from object to ship to AI entry, so the object must be a ship's; its instance is used
    // as an index unchecked.
    static ai_info& ai(const object* objp) { return Ai_info[Ships[objp->instance].ai_index]; }
    static ship& ship_of(const object* objp) { return Ships[objp->instance]; }
    static const polygon_model* model_of(const object* objp)
    {
        return model_get_by_id(Ship_info[ship_of(objp).ship_info_index].model_num);
    }
    // A model path's point in the world (the owner unturned).
    static vec3d model_point(const object* owner, int path, int index)
    {
        vec3d out;
        // Adds the position alone, so the result holds while the owner has the identity
        // orientation, make_ship's default.
        vm_vec_add(&out, &owner->pos, &model_of(owner)->paths[path].verts[index].pos);
        return out;
    }
    // Turns a bay slot, counted from 0, into a path number of the model. Path functions want the
    // path number, while the ships' fields such as bay_doors_launched_from hold the slot.
    static int bay_path(const object* owner, int slot) { return model_of(owner)->ship_bay->path_indexes[slot]; }
    // The entry is an index into the shared pool, not an offset from a ship's path_start.
    static int path_of_point(int entry) { return Path_points[entry].path_num; }

    GameHarness m_harness;
};

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance; a tolerance
// of 0 demands equal values.
void expect_near(const vec3d& a, const vec3d& b, float tol = 1e-2f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// ---- Paths ----

TEST_F(AiMovement, ExitPathsRunBackwardsAndApproachPathsDetourOutOfTheOwnersSphere)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* fighter = make_ship("Fixture Wedge", {0.0f, -70.0f, 1000.0f});
    ai_info& aip = ai(fighter);

    const int bay = bay_path(carrier, 0);
    // The bay path's five points are stored last to first. For slot 0 the first entry is the
    // model's point 4 at (-20, 0, 1140), and the fifth is its point 0 at (-20, 0, 1020).
    ai_create_model_exit_path(fighter, carrier, bay, 5);
    ASSERT_EQ(aip.path_length, 5);
    expect_near(Path_points[aip.path_start].pos, model_point(carrier, bay, 4));
    expect_near(Path_points[aip.path_start + 4].pos, model_point(carrier, bay, 0));
    EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Reverse_path]);
    EXPECT_EQ(aip.path_objnum, OBJ_INDEX(carrier));

    // Below the carrier, inside its sphere: the way up to the dock path
    // passes through the hull, so it starts on the sphere.
    ai_find_path(fighter, OBJ_INDEX(carrier), 0, false, false);
    // The same AI entry still holds the exit path, so the new path has to replace its owner data
    // and clear Reverse_path as well.
    EXPECT_EQ(aip.goal_objnum, OBJ_INDEX(carrier));
    EXPECT_FALSE(aip.ai_flags[AI::AI_Flags::Reverse_path]);
    // The dock path has three points, so a longer run proves that at least one detour point was
    // put in front.
    ASSERT_GT(aip.path_length, 3);
    // A path_num of -1 marks a point that belongs to no path of the model.
    EXPECT_EQ(Path_points[aip.path_start].path_num, -1);
    // The detour point lies a margin outside the owner's sphere: a radius of 100 would put it at
    // 120.
    EXPECT_NEAR(vm_vec_dist(&Path_points[aip.path_start].pos, &carrier->pos), 1.1f * carrier->radius + 10.0f, 1e-2f);
    // The model's points end the run, in order.
    const int end = aip.path_start + aip.path_length;
    // Counts back from the end, because the number of detour points in front is not fixed.
    for (int i = 0; i < 3; ++i) {
        expect_near(Path_points[end - 3 + i].pos, model_point(carrier, 0, i));
        EXPECT_EQ(Path_points[end - 3 + i].path_index, i);
    }

    // A path number the model lacks stops with the error.
    kest::testing::ScopedExceptionMode exceptions;
    // The flag is global, so its value is kept here and put back after the catch; with it off and
    // the exception mode in place the error arrives as an exception the test can read.
    const bool noninteractive = Cmdline_noninteractive;
    Cmdline_noninteractive = false;
    try {
        ai_find_path(fighter, OBJ_INDEX(carrier), 40, false, false);
        ADD_FAILURE() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        // The message is matched letter for letter, "tring" included, so a change of its wording
        // has to be made here too.
        EXPECT_NE(std::string(e.what()).find("ai_find_path tring to find a path (40) that doesn't exist, on ship"),
            std::string::npos)
            << e.what();
    }
    Cmdline_noninteractive = noninteractive;
}

// Walks the whole run, from the ship's place to the first entry and then from entry to entry, and
// asks for each leg whether a body of the fighter's radius would hit the carrier. Checking the
// points alone would miss a leg that cuts a corner of the hull.
TEST_F(AiMovement, ADetourLeadsRoundTheOwnerWithoutCuttingThroughIt)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    // Straight below the dock path's start, and off to one side.
    for (const vec3d& start : {vec3d{0.0f, -300.0f, 1000.0f}, vec3d{40.0f, -250.0f, 1030.0f}}) {
        object* fighter = make_ship("Fixture Wedge", start);
        ai_info& aip = ai(fighter);
        ai_find_path(fighter, OBJ_INDEX(carrier), 0, false, false);
        // Without a detour point the walk below would check a plain dock path and prove nothing
        // about going round.
        ASSERT_GT(aip.path_length, 3);
        EXPECT_EQ(Path_points[aip.path_start].path_num, -1); // a detour point first
        vec3d from = fighter->pos;
        for (int k = aip.path_start; k < aip.path_start + aip.path_length; ++k) {
            EXPECT_EQ(collision_path_hits_ship(&from, &Path_points[k].pos, fighter->radius, carrier), 0)
                << "to point " << k - aip.path_start;
            from = Path_points[k].pos;
        }
    }
}

// Compaction has to move the runs still in use to the front, take the ships' indexes along and
// drop the rest before the new path is stored.
TEST_F(AiMovement, APathNearTheEndOfThePoolFirstCompactsIt)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* kept = make_ship("Fixture Wedge", {300.0f, 0.0f, 1000.0f});
    object* dropped = make_ship("Fixture Wedge", {-300.0f, 0.0f, 1000.0f});
    object* fresh = make_ship("Fixture Wedge", {0.0f, 0.0f, 1300.0f});
    for (int i = 0; i < 937; ++i) {
        // Entry i is tagged 100 + i, so the kept run at 900 to 904 carries 1000 to 1004 and can be
        // recognised after it has moved.
        Path_points[i].path_num = 100 + i;
    }
    // Ppfp is the first free entry of the pool; new paths are stored from there.
    Ppfp = 937;
    ai(kept).path_start = 900;
    ai(kept).path_length = 5;
    ai(kept).path_cur = 902;
    ai(dropped).path_start = 910;
    // A length of 0 means the ship holds no path, whatever its path_start says, so nothing is
    // saved for it.
    ai(dropped).path_length = 0;

    ai_create_model_exit_path(fresh, carrier, bay_path(carrier, 1), 5);
    EXPECT_EQ(ai(kept).path_start, 0);
    // The current point keeps its offset in the run: 902 - 900 = 2, and the run now starts at 0.
    EXPECT_EQ(ai(kept).path_cur, 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(path_of_point(i), 1000 + i);
    }
    EXPECT_EQ(ai(fresh).path_start, 5);
    // Five kept entries and five new ones leave entry 10 as the first free one.
    EXPECT_EQ(Ppfp, 10);
}

// Refusal must leave the pool as it was and the asking ship in the plain state of having no path,
// a length of 0 and a start of -1, so that nothing follows entries it does not own.
TEST_F(AiMovement, AFullPoolRefusesThePathAndTheShipKeepsNone)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* owner = make_ship("Fixture Wedge", {300.0f, 0.0f, 1000.0f});
    object* fighter = make_ship("Fixture Wedge", {0.0f, 0.0f, 1300.0f});
    // Every entry in use by one ship: compaction frees nothing.
    Ppfp = 997;
    // One run covers entries 0 to 996, all that are below Ppfp, so moving runs together gains no
    // room for the five points asked for.
    ai(owner).path_start = 0;
    ai(owner).path_length = 997;
    ai(owner).path_cur = 0;
    ai_create_model_exit_path(fighter, carrier, bay_path(carrier, 0), 5);
    EXPECT_EQ(ai(fighter).path_length, 0);
    EXPECT_EQ(ai(fighter).path_start, -1);
    EXPECT_EQ(Ppfp, 997);
    EXPECT_NE(m_harness.read_new_log().find("No room for a path"), std::string::npos);
}

TEST_F(AiMovement, APathIsRebuiltOnceItsOwnerTurnedEnoughAndASecondPassed)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* fighter = make_ship("Fixture Wedge", {0.0f, 400.0f, 1000.0f});
    ai_info& aip = ai(fighter);
    ai_find_path(fighter, OBJ_INDEX(carrier), 0, false, false);
    // The model's three points end the run, so the third from the end is the dock path's first
    // point.
    const vec3d first_model_point = Path_points[aip.path_start + aip.path_length - 3].pos;

    // Turned 20 degrees about its up axis, not moved: 25 x 2 (1 - cos 20) > 2.
    const float a = 20.0f * PI / 180.0f;
    const vec3d fvec = {std::sin(a), 0.0f, std::cos(a)};
    vm_vector_2_matrix(&carrier->orient, &fvec);
    // The turn is large enough, but no second has passed since the path was made, so 0 comes back
    // and the path stays.
    EXPECT_EQ(ai_maybe_recreate_path(fighter, &aip, false, false), 0.0f);
    // Mission time is fixed point with 65536 to the second; 1.1 s more puts the clock past the
    // wait.
    m_harness.run_until(m_harness.mission_time() / 65536.0f + 1.1f);
    // The mission ran on in between, so place and orientation are set again; the change measured
    // next then comes from the turn alone.
    carrier->pos = {0.0f, 0.0f, 1000.0f};
    vm_vector_2_matrix(&carrier->orient, &fvec);
    const float change = ai_maybe_recreate_path(fighter, &aip, false, false);
    // For 20 degrees this is 50 x (1 - 0.9397), about 3.02, which is above the limit of 2.
    EXPECT_NEAR(change, 25.0f * 2.0f * (1.0f - std::cos(a)), 1e-2f);
    // The dock path's first point does not turn (it lies on the up axis);
    // the run still holds it where it was.
    expect_near(Path_points[aip.path_start + aip.path_length - 3].pos, first_model_point);
    // The rebuild took the owner's present orientation as the new reference and restarted the
    // wait, so the same turn does not count twice.
    EXPECT_EQ(ai_maybe_recreate_path(fighter, &aip, false, false), 0.0f);
}

// ---- Turning ----

TEST_F(AiMovement, TurnLimitsFollowTheClassTheTeamAndTheFlags)
{
    object* friendly = make_ship("Fixture Wedge", {0.0f, 0.0f, 500.0f});
    object* hostile = make_ship("Fixture Wedge", {0.0f, 0.0f, 600.0f});
    // Picks a team that is not the player's: 2 if the player is on 1, otherwise 1.
    ship_of(hostile).team = ship_of(Player_obj).team == 1 ? 2 : 1;
    // Both ships get the scale of 2, so the cases show that it slows the hostile and leaves the
    // friendly ship alone.
    ai(hostile).ai_turn_time_scale = 2.0f;
    ai(friendly).ai_turn_time_scale = 2.0f;
    // A full turn in the class's rotation time, in radians per second: a time of 3 s gives about
    // 2.09.
    const float rate = PI2 / Ship_info[ship_of(friendly).ship_info_index].mean_xy_rotation_time;

    struct Case {
        object* objp;
        int flags;
        float expected;
    };
    // The scale divides the rate for a hostile ship, unless a forced or full-rate turn is asked
    // for, which sets it aside.
    const Case cases[] = {
        {friendly, 0, rate},
        {hostile, 0, rate / 2.0f},
        {hostile, TURN_FORCED, rate},
        {hostile, TURN_FULL_RATE, rate},
    };
    for (const Case& c : cases) {
        vec3d v;
        vec3d acc;
        ASSERT_TRUE(ai_turn_limits(c.objp, c.flags, nullptr, &v, &acc));
        EXPECT_NEAR(v.x, c.expected, 1e-4f) << c.flags;
        EXPECT_NEAR(acc.y, c.expected, 1e-4f) << c.flags;
    }

    // A class with no rotation time gets no turn rate.
    ship_info& sip = Ship_info[ship_of(friendly).ship_info_index];
    const float kept_time = sip.mean_xy_rotation_time;
    // A time of 0 would otherwise be a divisor in the rate, so the class gets a rate of 0 instead.
    // The class entry is shared by its ships, hence the old value is put back before the next
    // check.
    sip.mean_xy_rotation_time = 0.0f;
    vec3d v;
    vec3d acc;
    ai_turn_limits(friendly, 0, nullptr, &v, &acc);
    EXPECT_EQ(vm_vec_mag(&v), 0.0f);
    sip.mean_xy_rotation_time = kept_time;

    // Engines gone: only a forced turn.
    ship_of(friendly).subsystem_type_totals[SUBSYSTEM_ENGINE].max_hits = 100.0f;
    ship_of(friendly).subsystem_type_totals[SUBSYSTEM_ENGINE].current_hits = 0.0f;
    // The false result means the ship may not turn at all; a forced turn still gets the full rate.
    EXPECT_FALSE(ai_turn_limits(friendly, 0, nullptr, &v, &acc));
    EXPECT_TRUE(ai_turn_limits(friendly, TURN_FORCED, nullptr, &v, &acc));
    EXPECT_NEAR(v.x, rate, 1e-4f);

    // The framerate independent adjustment per axis.
    struct Adjust {
        float damping;
        float rate;
        float accel;
    };
    for (const Adjust& c : {Adjust{1.0f, 2.0f, 1.0f}, Adjust{2.0f, 2.0f, 1.5f}}) {
        // The function changes both vectors in place, so each case starts again from 1 on every
        // axis.
        vec3d limit = {1.0f, 1.0f, 1.0f};
        vec3d accel = {1.0f, 1.0f, 1.0f};
        ai_turn_limits_adjust(&limit, &accel, c.damping, false);
        EXPECT_NEAR(limit.y, c.rate, 1e-5f) << c.damping;
        EXPECT_NEAR(accel.y, c.accel, 1e-5f) << c.damping;
    }
}

// Lets the turning code set the wanted rotation and the harness move the ship, frame after frame,
// until the nose points at the goal or 450 frames have gone by.
TEST_F(AiMovement, AFighterTurnsRoundWithinItsLimitsAndFacesThePoint)
{
    object* fighter = make_ship("Fixture Wedge", {0.0f, 0.0f, 500.0f});
    // With no top speed the fighter turns on the spot, so the direction to the goal stays put
    // while it turns.
    fighter->phys_info.max_vel = vmd_zero_vector;
    const vec3d goal = {10.0f, 0.0f, 0.0f}; // behind it, a little to the side
    vec3d limit;
    vec3d accel;
    ai_turn_limits(fighter, 0, nullptr, &limit, &accel);
    // The bound has to go through the same adjustment as the turning code's own limits; the raw
    // class rate would be too low to compare with.
    ai_turn_limits_adjust(&limit, &accel, ai_turn_effective_rotdamp(fighter), false);
    float facing = -1.0f;
    for (int frame = 0; frame < 30 * 15 && facing < 0.999f; ++frame) {
        ai_turn_towards_vector(&goal, fighter, nullptr, nullptr, 0.0f, TURN_NO_BANK);
        // Axes 0 and 1 are pitch and heading. Bank is left out, as the turn is ordered without it.
        for (int axis = 0; axis < 2; ++axis) {
            ASSERT_LE(std::fabs(fighter->phys_info.desired_rotvel.a1d[axis]), limit.a1d[axis] + 1e-3f) << frame;
        }
        m_harness.step();
        vec3d dir;
        vm_vec_unit_direction(&dir, &goal, &fighter->pos);
        // The dot product of two unit vectors is the cosine of the angle between them, so 0.999
        // means within about 2.6 degrees.
        facing = vm_vec_dot_product(&dir, &fighter->orient.fvec);
    }
    EXPECT_GE(facing, 0.999f);
}

// ---- Docking ----

TEST_F(AiMovement, ADockOrderStartsOnTheDockPathAndTheDockingStagesCloseIn)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* fighter = make_ship("Fixture Wedge", {0.0f, 300.0f, 1000.0f});
    ai_info& aip = ai(fighter);
    ai_dock_with_object(fighter, 0, carrier, 0, AIDO_DOCK);
    EXPECT_EQ(aip.mode, AIM_DOCK);
    EXPECT_EQ(aip.submode, AIS_DOCK_0);
    EXPECT_EQ(aip.goal_objnum, OBJ_INDEX(carrier));
    ASSERT_GT(aip.path_length, 0);
    // From 300 above the carrier the way to the dock path is clear, so the run starts with the
    // model's first point and has no detour.
    expect_near(Path_points[aip.path_start].pos, model_point(carrier, 0, 0));

    // Along the path to its last point, then closing in on the dock.
    aip.path_cur = aip.path_start + aip.path_length - 1;
    float measure = 0.0f;
    for (int frame = 0; frame < 30 * 20; ++frame) {
        // The order is given anew every frame, before the step that moves the ship by it; the
        // return value tells how far the stage still has to go.
        measure = ai_dock_orient_and_approach(fighter, 0, carrier, 0, DOA_PATH_APPROACH);
        m_harness.step();
        if (measure < 3.0f) {
            break;
        }
    }
    EXPECT_LT(measure, 3.0f);
    // Starts high, so the first comparison below cannot fail for want of an earlier measure.
    float last = 1e9f;
    for (int frame = 0; frame < 30 * 20; ++frame) {
        measure = ai_dock_orient_and_approach(fighter, 0, carrier, 0, DOA_CLOSE_IN);
        m_harness.step();
        // The first frames are left out while the ship settles into the new stage. After that the
        // measure may rise by at most 0.5 from one frame to the next.
        if (frame > 30) {
            EXPECT_LE(measure, last + 0.5f) << frame;
        }
        last = measure;
    }
    EXPECT_LT(measure, 1.0f);
    // The extra argument hands back both dock points in the world, so the end is checked by their
    // real distance and not by the returned measure alone.
    dock_orient_and_approach_info info;
    ai_dock_orient_and_approach(fighter, 0, carrier, 0, DOA_CLOSE_IN, &info);
    EXPECT_LT(vm_vec_dist(&info.docker_point, &info.dockee_point), 1.0f);
}

TEST_F(AiMovement, ASupportShipClosesInThreeTimesAsFast)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* fighter = make_ship("Fixture Wedge", {0.0f, 150.0f, 1000.0f});
    object* support = make_ship("Test Support", {0.0f, 150.0f, 1000.0f});
    // A moving carrier could add its own speed to both wanted velocities and spoil the ratio; at
    // rest, only the closing speed is compared.
    carrier->phys_info.speed = 0.0f;
    ai_dock_orient_and_approach(fighter, 0, carrier, 0, DOA_CLOSE_IN);
    ai_dock_orient_and_approach(support, 0, carrier, 0, DOA_CLOSE_IN);
    const float slow = vm_vec_mag(&fighter->phys_info.desired_vel);
    // Stops here if the fighter does not move, since its speed is the divisor in the next line.
    ASSERT_GT(slow, 0.0f);
    EXPECT_NEAR(vm_vec_mag(&support->phys_info.desired_vel) / slow, 3.0f, 1e-3f);
}

TEST_F(AiMovement, MovingAwayAndTheDockedMassThrottle)
{
    object* heavy = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* light = make_ship("Fixture Wedge", {0.0f, 0.0f, 2000.0f});
    ai_info& aip = ai(light);
    // A value the code would not choose by chance, so finding it again shows that moving away
    // leaves the request alone.
    aip.accel_request = 0.25f;
    EXPECT_EQ(ai_dock_orient_and_approach(light, 0, heavy, 0, DOA_MOVE_AWAY), 0.0f);
    EXPECT_EQ(aip.accel_request, 0.25f);

    // The light ship has 10 of 100 mass units, a share of 0.1, and that share limits its throttle
    // while it pulls the heavy one.
    heavy->phys_info.mass = 90.0f;
    light->phys_info.mass = 10.0f;
    dock_link_objects(light, 0, heavy, 0);
    ai_dock_accelerate(light, &aip, 1.0f);
    EXPECT_EQ(aip.accel_request, 1.0f);
    // The share of 0.1 is raised to a floor of 0.8. The request keeps the full 1; only the frame's
    // throttle is limited.
    EXPECT_NEAR(Ai_frame_throttle, 0.8f, 1e-6f);
    // With this flag the floor is gone and the bare mass share applies.
    aip.ai_profile_flags.set(AI::Profile_Flags::No_min_dock_speed_cap);
    ai_dock_accelerate(light, &aip, 1.0f);
    EXPECT_NEAR(Ai_frame_throttle, 0.1f, 1e-6f);
    ai_dock_accelerate(light, &aip, 0.05f);
    // A request below the share, 0.05 against 0.1, passes unchanged: the share is an upper limit
    // and does not lift a small request.
    EXPECT_NEAR(Ai_frame_throttle, 0.05f, 1e-6f);
}

// Covers the life of one link: made at once, asked for again, undone, and undone again. The
// repeated calls must write their message and change nothing.
TEST_F(AiMovement, DockingAtOnceTwiceAndUndocking)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* support = make_ship("Test Support", {200.0f, 300.0f, 1000.0f});
    // Docking at once skips the path and the approach stages and enters the docked stage directly,
    // from 300 away in this case.
    ai_dock_with_object(support, 0, carrier, 0, AIDO_DOCK_NOW);
    EXPECT_EQ(ai(support).mode, AIM_DOCK);
    EXPECT_EQ(ai(support).submode, AIS_DOCK_4A);
    EXPECT_TRUE(dock_check_find_direct_docked_object(support, carrier));
    dock_orient_and_approach_info info;
    ai_dock_orient_and_approach(support, 0, carrier, 0, DOA_DOCK_STAY, &info);
    EXPECT_LT(vm_vec_dist(&info.docker_point, &info.dockee_point), 1e-2f);
    // Each partner records the other, and undocking has to clear the carrier's entry again.
    EXPECT_EQ(ai(support).support_ship_objnum, OBJ_INDEX(carrier));
    EXPECT_EQ(ai(carrier).support_ship_objnum, OBJ_INDEX(support));

    m_harness.read_new_log();
    const vec3d placed = support->pos;
    ai_do_objects_docked_stuff(support, 0, carrier, 0);
    EXPECT_NE(m_harness.read_new_log().find(
                  "Call to ai_do_objects_docked_stuff when objects are already docked!  Trace out and fix!\n"),
        std::string::npos);
    // One link and an unmoved ship show that the second call stopped before linking or placing
    // anything.
    EXPECT_EQ(dock_count_links(support), 1);
    expect_near(support->pos, placed, 0.0f);

    // Set by hand, so that the undocking has a repair to end.
    ai(carrier).ai_flags.set(AI::AI_Flags::Being_repaired);
    ai_do_objects_undocked_stuff(support, carrier);
    EXPECT_FALSE(object_is_docked(support));
    EXPECT_FALSE(ai(carrier).ai_flags[AI::AI_Flags::Being_repaired]);
    EXPECT_EQ(ai(carrier).support_ship_objnum, -1);
    ai_do_objects_undocked_stuff(support, carrier);
    EXPECT_NE(m_harness.read_new_log().find(
                  "Call to ai_do_objects_undocked_stuff when objects are already undocked!  Trace out and fix!\n"),
        std::string::npos);
}

TEST_F(AiMovement, AnOrderOnADockWithoutPathsIsDroppedAndTheMissionGoesOn)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* fighter = make_ship("Fixture Wedge", {200.0f, 0.0f, 1000.0f});
    ai_info& aip = ai(fighter);
    aip.active_goal = 0;
    // Gives the ship a live goal in slot 0, marked active, so that dropping the order can be seen
    // in both the slot and active_goal.
    aip.goals[0].goal_code = 1;
    // Dock 1 is the "side" dock of carrier_model, and -1 is the answer for a dock without paths.
    EXPECT_EQ(ai_dock_first_path(carrier, 1), -1);
    ai_dock_with_object(fighter, 0, carrier, 1, AIDO_DOCK);
    EXPECT_NE(m_harness.read_new_log().find("Cannot find a dock path for ship"), std::string::npos);
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_NONE);
    EXPECT_EQ(aip.active_goal, AI_GOAL_NONE);
    EXPECT_NE(aip.mode, AIM_DOCK);

    // Docking at once needs no path.
    ai_dock_with_object(fighter, 0, carrier, 1, AIDO_DOCK_NOW);
    EXPECT_TRUE(dock_check_find_direct_docked_object(fighter, carrier));
}

// Whichever of these docking or undocking stages the ship is in, breaking off must jump to the
// last undock stage and stamp the time of the change.
TEST_F(AiMovement, BreakingOffADockingEndsInTheLastUndockStage)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* fighter = make_ship("Fixture Wedge", {0.0f, 300.0f, 1000.0f});
    ai_info& aip = ai(fighter);
    for (int submode : {AIS_DOCK_2, AIS_DOCK_3, AIS_DOCK_4, AIS_UNDOCK_1, AIS_UNDOCK_2}) {
        // Orders the docking anew for each stage, because the round before left the ship in
        // AIS_UNDOCK_3.
        ai_dock_with_object(fighter, 0, carrier, 0, AIDO_DOCK);
        aip.submode = submode;
        // An old start time and a step of the clock make a start equal to Missiontime the sign of
        // a fresh stamp.
        aip.submode_start_time = 0;
        m_harness.step();
        ai_reverse_dock_animations(fighter);
        EXPECT_EQ(aip.submode, AIS_UNDOCK_3) << submode;
        EXPECT_EQ(aip.submode_start_time, Missiontime) << submode;
    }
    // Not docking: nothing.
    aip.mode = AIM_NONE;
    // The same submode number outside docking mode must stay, since a submode has its meaning only
    // together with the mode.
    aip.submode = AIS_DOCK_2;
    ai_reverse_dock_animations(fighter);
    EXPECT_EQ(aip.submode, AIS_DOCK_2);
}

TEST_F(AiMovement, TheHarnessMissionsDockedPairStaysDockedInPlace)
{
    object* courier = GameHarness::ship_object("Courier");
    object* cargo = GameHarness::ship_object("Cargo 1");
    ASSERT_NE(courier, nullptr);
    ASSERT_NE(cargo, nullptr);
    EXPECT_TRUE(dock_check_find_direct_docked_object(courier, cargo));
    // The ship created second docks to the first, at once.
    EXPECT_EQ(ai(courier).mode, AIM_NONE);
    EXPECT_EQ(ai(cargo).mode, AIM_DOCK);
    EXPECT_EQ(ai(cargo).submode, AIS_DOCK_4A);
    EXPECT_EQ(ai(cargo).goal_objnum, OBJ_INDEX(courier));
    dock_orient_and_approach_info info;
    // dock_point_used_with names the dock of its first argument, so the order is the cargo's dock
    // first and the courier's second, as docker and dockee.
    ai_dock_orient_and_approach(cargo, dock_point_used_with(cargo, courier), courier,
        dock_point_used_with(courier, cargo), DOA_DOCK_STAY, &info);
    EXPECT_LT(vm_vec_dist(&info.docker_point, &info.dockee_point), 1e-2f);
}

// Docking at once never puts the docker at a place that is no number: with
// either partner at no finite place or orientation it stays exactly where it
// is (and is reported so), and partners far apart, even at the two ends of
// the float range, still meet at their dock points.
TEST_F(AiMovement, DockingAtOnceMovesNoShipToAPlaceThatIsNoNumber)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    matrix unturned = vmd_identity_matrix;
    unturned.rvec.x = inf;
    // The far cases are still finite but their difference is not always: 3e38 minus -3e38 is 6e38,
    // above the float limit of about 3.4e38, so a plain subtraction would give infinity. The other
    // cases put an infinity or a NaN into the position of a partner or into the dockee's
    // orientation.
    const struct {
        const char* name;
        vec3d dockee;
        vec3d docker;
        matrix dockee_orient;
        bool meets;
    } cases[] = {
        {"far apart", {1e20f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, vmd_identity_matrix, true},
        {"3e38 and -3e38", {3e38f, 3e38f, 3e38f}, {-3e38f, -3e38f, -3e38f}, vmd_identity_matrix, true},
        {"both ends of the range", {FLT_MAX, 0.0f, 0.0f}, {-FLT_MAX, 0.0f, 0.0f}, vmd_identity_matrix, true},
        {"an infinite dockee", {inf, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, vmd_identity_matrix, false},
        {"a dockee at no number", {0.0f, nan, 0.0f}, {0.0f, 0.0f, 0.0f}, vmd_identity_matrix, false},
        {"an infinite docker", {0.0f, 0.0f, 1000.0f}, {0.0f, -inf, 0.0f}, vmd_identity_matrix, false},
        {"a dockee turned by an infinite row", {0.0f, 0.0f, 1000.0f}, {0.0f, 0.0f, 0.0f}, unturned, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        object* carrier = make_ship("Test Carrier", c.dockee, c.dockee_orient);
        object* support = make_ship("Test Support", c.docker);
        ASSERT_NE(carrier, nullptr);
        ASSERT_NE(support, nullptr);
        const vec3d was = support->pos;
        const matrix turned = support->orient;
        EXPECT_EQ(ai_dock_with_object(support, 0, carrier, 0, AIDO_DOCK_NOW), c.meets);
        // The link is made in both outcomes; the return value tells whether the docker was also
        // put in place.
        EXPECT_TRUE(dock_check_find_direct_docked_object(support, carrier));
        if (c.meets) {
            EXPECT_TRUE(vm_vec_is_finite(&support->pos));
            EXPECT_TRUE(is_valid_matrix(&support->orient));
            dock_orient_and_approach_info info;
            ai_dock_orient_and_approach(support, 0, carrier, 0, DOA_DOCK_STAY, &info);
            // Compared axis by axis, since a distance would square 1e20 and overflow. The
            // tolerance grows with the coordinate, 1e14 at 1e20, and stays at 1e-6 for values up
            // to 1.
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(info.docker_point.a1d[axis], info.dockee_point.a1d[axis],
                            1e-6f * std::max(1.0f, std::fabs(info.dockee_point.a1d[axis])));
            }
        } else {
            // Compares bytes, because "unmoved" has to hold for an infinite position too, where
            // subtracting equal values gives NaN.
            EXPECT_EQ(std::memcmp(&was, &support->pos, sizeof(was)), 0);
            EXPECT_EQ(std::memcmp(&turned, &support->orient, sizeof(turned)), 0);
            EXPECT_FALSE(ai_dock_stay(support, 0, carrier, 0));
        }
        // Ends the link before the next case makes its own pair; the ships themselves stay in the
        // mission.
        ai_do_objects_undocked_stuff(support, carrier);
    }
}

// ---- Bays and formations ----

TEST_F(AiMovement, BayArrivalsTakeTheSlotsInTurn)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    object* hangar = make_ship("Test Hangar", {0.0f, 0.0f, -1000.0f});
    // The turn of the slots is kept in this global, so it is reset to make the first arrival take
    // slot 0.
    Ai_last_arrive_path = 0;
    std::vector<int> slots;
    for (int i = 0; i < 3; ++i) {
        object* fighter = make_ship("Fixture Wedge", {0.0f, 500.0f, 0.0f});
        vec3d pos;
        vec3d fvec;
        // A mask of 0 allows every slot.
        ASSERT_EQ(ai_acquire_emerge_path(fighter, OBJ_INDEX(carrier), 0, &pos, &fvec), 0);
        slots.push_back(ship_of(fighter).bay_doors_launched_from);
        EXPECT_EQ(ai(fighter).mode, AIM_BAY_EMERGE);
        // Out of the bay: from the bay path's last point towards its first.
        const int path = bay_path(carrier, slots.back());
        expect_near(pos, model_point(carrier, path, 4));
        expect_near(fvec, {0.0f, 0.0f, -1.0f}, 1e-4f);
    }
    // The carrier has two slots, so the third arrival comes round to slot 0 again.
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 0}));
    // Each arrival asks for the doors once, so three ships make a count of 3.
    EXPECT_EQ(ship_of(carrier).bay_doors_need_open, 3);

    for (int i = 0; i < 2; ++i) {
        object* fighter = make_ship("Fixture Wedge", {0.0f, 500.0f, 0.0f});
        // Bit 2 alone is set, so both arrivals get slot 2 although it is not their turn for it.
        // Null is accepted for a position and direction that are not wanted.
        ASSERT_EQ(ai_acquire_emerge_path(fighter, OBJ_INDEX(hangar), 0b100, nullptr, nullptr), 0);
        EXPECT_EQ(ship_of(fighter).bay_doors_launched_from, 2);
    }

    // A fighter's model has no bay paths.
    object* wedge = make_ship("Fixture Wedge", {0.0f, -500.0f, 0.0f});
    object* fighter = make_ship("Fixture Wedge", {0.0f, 500.0f, 0.0f});
    m_harness.read_new_log();
    // -1 means no path was given, and the message names the model.
    EXPECT_EQ(ai_acquire_emerge_path(fighter, OBJ_INDEX(wedge), 0, nullptr, nullptr), -1);
    EXPECT_NE(m_harness.read_new_log().find("but no fighter bay paths exist on that ships' model (fighter.pof)"),
        std::string::npos);
}

TEST_F(AiMovement, ADepartureTakesTheNearestFreeBayPathAndOpensTheDoors)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    // Nearest to the second bay path ($bay02 at x 0).
    object* first = make_ship("Fixture Wedge", {5.0f, 0.0f, 1300.0f});
    object* second = make_ship("Fixture Wedge", {5.0f, 0.0f, 1300.0f});
    polygon_model* pm = model_get_by_id(Ship_info[ship_of(carrier).ship_info_index].model_num);
    // The taken slots are marked in the model, which all ships of the class share, so the marks
    // are cleared before and after the test.
    pm->ship_bay->departure_flags = 0;

    ASSERT_EQ(ai_acquire_depart_path(first, OBJ_INDEX(carrier), 0), 0);
    // The parameter holds the slot: at x 5 the fighter is 5 to the side of $bay02 but 25 from
    // $bay01.
    EXPECT_EQ(ai(first).submode_param_1, 1);
    EXPECT_EQ(ai(first).mode, AIM_BAY_DEPART);
    EXPECT_TRUE(ship_of(first).flags[Ship::Ship_Flags::Depart_dockbay]);
    // Slot 1 is marked by bit 1.
    EXPECT_EQ(pm->ship_bay->departure_flags, 0b10);
    // The nearer slot is taken: the free one.
    ASSERT_EQ(ai_acquire_depart_path(second, OBJ_INDEX(carrier), 0), 0);
    EXPECT_EQ(ai(second).submode_param_1, 0);

    // No door animation: the doors stand open while ships use the bay.
    ai_manage_bay_doors(first, &ai(first), false);
    EXPECT_EQ(ship_of(carrier).bay_doors_status, MA_POS_READY);
    ai_manage_bay_doors(first, &ai(first), true);
    // The first ship is done, but the second still holds its request, so the doors must stay open.
    EXPECT_EQ(ship_of(carrier).bay_doors_status, MA_POS_READY);
    ai_manage_bay_doors(second, &ai(second), true);
    // With the last request withdrawn the count reaches 0, and only then are the doors released.
    EXPECT_EQ(ship_of(carrier).bay_doors_need_open, 0);
    EXPECT_EQ(ship_of(carrier).bay_doors_status, MA_POS_NOT_SET);
    pm->ship_bay->departure_flags = 0;
}

TEST_F(AiMovement, FormationPositionsAndSlotNumbers)
{
    vec3d offset;
    ai_wing_builtin_offset(&offset, 1);
    // Slots 1 and 2 mirror each other in x, both a little above and behind the leader.
    expect_near(offset, {-0.392f, 0.196f, -0.588f}, 1e-3f);
    ai_wing_builtin_offset(&offset, 2);
    expect_near(offset, {0.392f, 0.196f, -0.588f}, 1e-3f);

    // Spacing max(50, 3 r + 15), times 1.5 with fixed spacing.
    object* leader = make_ship("Fixture Wedge", {0.0f, 0.0f, 3000.0f});
    ai_wing_builtin_offset(&offset, 1);
    // A radius of 5 gives 3 x 5 + 15 = 30, so the minimum of 50 holds; 20 gives 75. With an offset
    // length of about 0.733 the distances are about 55 and 82.5.
    for (const auto& c : {std::pair<float, float>{5.0f, 50.0f}, std::pair<float, float>{20.0f, 75.0f}}) {
        leader->radius = c.first;
        vec3d pos;
        ai_wing_position(&pos, leader, -1, 1, false, true);
        EXPECT_NEAR(vm_vec_dist(&pos, &leader->pos), vm_vec_mag(&offset) * c.second * 1.5f, 1e-2f) << c.first;
    }

    // Four followers; the second leaves and the rest close up.
    std::vector<object*> followers;
    for (int i = 0; i < 4; ++i) {
        object* f = make_ship("Fixture Wedge", {50.0f * static_cast<float>(i), 0.0f, 3500.0f});
        // The flag and the goal together make a ship a follower of this leader; the renumbering is
        // given only the leader and goes by what the ships hold.
        ai(f).ai_flags.set(AI::AI_Flags::Formation_object);
        ai(f).goal_objnum = OBJ_INDEX(leader);
        followers.push_back(f);
    }
    // The second argument is the ship that leaves. It is passed over, so the ships behind it each
    // move up by one.
    ai_formation_object_recalculate_slotnums(OBJ_INDEX(leader), OBJ_INDEX(followers[1]));
    EXPECT_EQ(ai(followers[0]).formation_slot, 1);
    EXPECT_EQ(ai(followers[2]).formation_slot, 2);
    EXPECT_EQ(ai(followers[3]).formation_slot, 3);

    GameHarness::run_console("wing_scale 1.5");
    GameHarness::run_console("wing_y_scale 3");
    EXPECT_EQ(Wing_scale, 1.5f);
    EXPECT_EQ(Wing_y_scale, 3.0f);
    // The console commands wrote to globals that outlive the test, so they are set back for the
    // formation checks of other tests.
    Wing_scale = 1.0f;
    Wing_y_scale = 2.0f;
}

TEST_F(AiMovement, ArrivalsFromABayAndAWingInFormation)
{
    object* carrier = make_ship("Test Carrier", {0.0f, 0.0f, 1000.0f});
    std::strcpy(ship_of(carrier).ship_name, "Mother");
    // The arrival code gets an index into this table and finds the ship by the name there, so the
    // carrier's name must match entry 0.
    std::strcpy(Anchor_names[0], "Mother");
    Num_anchor_names = 1;
    Ai_last_arrive_path = 0;

    object* arriving = make_ship("Fixture Wedge", {0.0f, 0.0f, 0.0f});
    // The result is the object number of the ship arrived from, which shows that the anchor was
    // found.
    ASSERT_EQ(mission_set_arrival_location(0, ARRIVE_FROM_DOCK_BAY, 0, OBJ_INDEX(arriving), 0), OBJ_INDEX(carrier));
    expect_near(arriving->pos, model_point(carrier, bay_path(carrier, 0), 4));
    expect_near(arriving->orient.fvec, {0.0f, 0.0f, -1.0f}, 1e-4f);

    // A wing of four near the carrier: slots 1 to 3 round the first, each
    // coming through its warp as a wave arriving in the mission does.
    const int wingnum = Num_wings;
    wing& w = Wings[wingnum];
    // Clears whatever the entry held, so that the fields not set below have their defaults.
    w = wing();
    std::strcpy(w.name, "Gamma");
    w.wave_count = 4;
    w.arrival_location = ARRIVE_NEAR_SHIP;
    w.arrival_anchor = 0;
    w.arrival_distance = 500;
    for (int i = 0; i < 4; ++i) {
        // All four start at the origin; any spread between them afterwards comes from the
        // placement.
        object* member = make_ship("Fixture Wedge", {0.0f, 0.0f, 0.0f});
        ship_create_warp_effects(member);
        w.ship_index[i] = member->instance;
        ship_of(member).wingnum = wingnum;
    }
    w.current_count = 4;
    // Counted only once the entry is filled in, and before the placement uses the wing.
    ++Num_wings;
    ASSERT_EQ(mission_place_wing_arrivals(wingnum, 4), OBJ_INDEX(carrier));
    const object* lead = &Objects[Ships[w.ship_index[0]].objnum];
    for (int k = 1; k < 4; ++k) {
        vec3d expected;
        ai_wing_position(&expected, lead, wingnum, k, false, false);
        const object* member = &Objects[Ships[w.ship_index[k]].objnum];
        expect_near(member->pos, expected);
        // The comparison above would also pass if every slot fell on the leader; this distance
        // rules that out.
        EXPECT_GT(vm_vec_dist(&member->pos, &lead->pos), 40.0f);
    }
    for (int k = 0; k < 4; ++k) {
        // Checked from 0, since the leader arrives through a warp just as its followers do.
        EXPECT_TRUE(Ships[w.ship_index[k]].flags[Ship::Ship_Flags::Arriving_stage_1]) << k;
    }
}

} // namespace
