// The collision pass in the running game: which pairs reach their handlers,
// the pair cache's verdicts, the reach predictions and the weapon slot
// reclaim that reads the cache.
#include "objcollide_world.h"

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "systemvars/systemvars.h"

#include <cmath>
#include <functional>
#include <map>

// The object code's free list; the slot reuse test puts freed slots first.
extern object obj_free_list;

using collision_test::CollisionWorld;
using collision_test::far_point;
using collision_test::recorded_pair;

namespace {

matrix facing(float x, float y, float z)
{
    // Only the heading is given, so the roll is left to vm_vector_2_matrix. The caller needs a
    // laser pointing a certain way and nothing more.
    const vec3d forward{{{x, y, z}}};
    matrix m;
    vm_vector_2_matrix(&m, &forward, nullptr, nullptr);
    return m;
}

// The next object obj_create hands out is objp's slot.
void reuse_slot_next(object* objp)
{
    // The slot leaves its present list first, through its own links, which the lines below
    // overwrite. The object must already be deleted, or a live one would be handed out again.
    objp->prev->next = objp->next;
    objp->next->prev = objp->prev;
    objp->next = obj_free_list.next;
    objp->prev = &obj_free_list;
    // The old first entry has to learn its new neighbour before the head is changed; after that
    // the head no longer leads to it.
    obj_free_list.next->prev = objp;
    obj_free_list.next = objp;
}

bool same_pair(const recorded_pair& got, int kind, int a, int b)
{
    // The order of the members counts: the handlers tell the two sides apart by position, so a
    // swapped pair is no match.
    return got.kind == kind && got.a == a && got.b == b;
}

} // namespace

TEST_F(CollisionWorld, PairsReachTheirHandlersOnlyWhenTheyMayTouch)
{
    ASSERT_NO_FATAL_FAILURE(load());
    install_recorders();
    // The shooter stands 800 away on y, clear of the spot where the cases build their objects, and
    // outlives them all. Its team decides which of its shots count as friendly.
    const int shooter = make_ship("Fixture Wedge", far_point(0, 800, 0));
    Ships[Objects[shooter].instance].team = 1;

    struct pair_case {
        const char* name;
        // Builds the objects; returns them and the pairs expected among them
        // (kind, index of first member, index of second member).
        std::function<std::vector<int>(std::vector<recorded_pair>& expected)> build;
        // Only the cases that change a global switch need to put something back; for the others
        // this does nothing.
        std::function<void()> undo = [] {};
    };
    const pair_case cases[] = {
        {"touching on x and y but apart on z",
            [&](std::vector<recorded_pair>&) {
                // Both share x and y, so the 600 on z is all that can keep the pair from its
                // handler.
                return std::vector<int>{
                    make_ship("Fixture Wedge", far_point()), make_ship("Fixture Wedge", far_point(0, 0, 600))};
            }},
        {"a ship and the debris it shed",
            [&](std::vector<recorded_pair>& expected) {
                const int ship = make_ship("Fixture Wedge", far_point());
                const int debris = make_debris(ship, far_point(2, 0, 0));
                // The indices point into the returned list, not into Objects: the debris is entry
                // 1 there but must come first in the pair, the ship is entry 0.
                expected.push_back({COLLISION_DEBRIS_SHIP, 1, 0});
                return std::vector<int>{ship, debris};
            }},
        {"a weapon and the ship that fired it",
            [&](std::vector<recorded_pair>&) {
                const int ship = make_ship("Fixture Wedge", far_point());
                // The shot sits at the very centre of its ship, so distance cannot explain the
                // missing pair; only the parent can.
                return std::vector<int>{ship, make_weapon("Test Bolt", ship, far_point())};
            }},
        {"another ship's weapon on a ship of another team",
            [&](std::vector<recorded_pair>& expected) {
                const int ship = make_ship("Fixture Wedge", far_point());
                expected.push_back({COLLISION_SHIP_WEAPON, 0, 1});
                return std::vector<int>{ship, make_weapon("Test Bolt", shooter, far_point(0, 0, -5))};
            }},
        {"a friendly AI laser on a fighter of its team",
            [&](std::vector<recorded_pair>&) {
                const int ship = make_ship("Fixture Wedge", far_point());
                // The placement is that of the case before. Sharing the shooter's team is the one
                // difference, so it alone must turn the expected pair into none.
                Ships[Objects[ship].instance].team = 1;
                return std::vector<int>{ship, make_weapon("Test Bolt", shooter, far_point(0, 0, -5))};
            }},
        {"two immobile ships",
            [&](std::vector<recorded_pair>&) {
                const int a = make_ship("Fixture Wedge", far_point());
                const int b = make_ship("Fixture Wedge", far_point(3, 0, 0));
                // At 3 apart the two are meant to overlap, which leaves the flags on both ships as
                // the reason for no pair.
                Objects[a].flags.set(Object::Object_Flags::Immobile);
                Objects[b].flags.set(Object::Object_Flags::Immobile);
                return std::vector<int>{a, b};
            }},
        {"two weapons without hit points",
            [&](std::vector<recorded_pair>&) {
                return std::vector<int>{make_weapon("Test Bolt", shooter, far_point()),
                    make_weapon("Test Bolt", shooter, far_point(0.5f, 0, 0))};
            }},
        {"a weapon with hit points and one without",
            [&](std::vector<recorded_pair>& expected) {
                const int tough = make_weapon("Tough Bolt", shooter, far_point());
                const int plain = make_weapon("Test Bolt", shooter, far_point(0.5f, 0, 0));
                // The weapon with hit points is expected as the second member although it was made
                // first, so creation order does not settle the places.
                expected.push_back({COLLISION_WEAPON_WEAPON, 1, 0});
                return std::vector<int>{tough, plain};
            }},
        {"collisions switched off on the command line",
            [&](std::vector<recorded_pair>&) {
                // The same ship and debris give a pair in an earlier case, so an empty result here
                // comes from the switch.
                Cmdline_dis_collisions = true;
                const int ship = make_ship("Fixture Wedge", far_point());
                return std::vector<int>{ship, make_debris(ship, far_point(2, 0, 0))};
            },
            [] { Cmdline_dis_collisions = false; }},
        {"collision detection cleared from the detail flags",
            [&](std::vector<recorded_pair>&) {
                detail_flags &= ~DETAIL_FLAG_COLLISION;
                const int ship = make_ship("Fixture Wedge", far_point());
                return std::vector<int>{ship, make_debris(ship, far_point(2, 0, 0))};
            },
            [] { detail_flags |= DETAIL_FLAG_COLLISION; }},
    };

    for (const pair_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<recorded_pair> expected;
        const std::vector<int> objects = c.build(expected);
        // Cleared after the build and right before the step, so that the pairs of the previous
        // case are not counted again.
        recorded().clear();
        m_harness.step();
        // The switches go back before the first assertion: a failing ASSERT leaves the test at
        // once and would otherwise keep collisions off for the tests that follow.
        c.undo();
        const std::vector<recorded_pair> got = pairs_among(objects);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const recorded_pair& want = expected[i];
            EXPECT_TRUE(same_pair(got[i], want.kind, objects[static_cast<std::size_t>(want.a)],
                objects[static_cast<std::size_t>(want.b)]))
                << "kind " << got[i].kind << " got " << got[i].a << ", " << got[i].b;
        }
        // The next case builds at the same place, and leftovers there would meet its objects.
        for (const int objnum : objects) {
            obj_delete(objnum);
        }
    }
}

TEST_F(CollisionWorld, ALaserFlyingAwayIsNeverTestedUntilItsSlotsAreReused)
{
    ASSERT_NO_FATAL_FAILURE(load());
    install_recorders();
    // Fired by the player's ship: no closeness rule keeps the pair out.
    const int player = OBJ_INDEX(Player_obj);
    const vec3d forward{{{0.0f, 0.0f, 500.0f}}};

    int debris = make_debris(-1, far_point());
    // The bolt starts 6 ahead of the debris on z and moves further away at 500 a second. The pair
    // has to be ruled out by the direction of flight, as the larger radius below keeps the extents
    // overlapping.
    int bolt = make_weapon("Test Bolt", player, far_point(0, 0, 6), vmd_identity_matrix, forward);
    Objects[bolt].radius = 2.0f; // its path still overlaps the debris
    m_harness.step(3);
    EXPECT_TRUE(pairs_among({debris, bolt}).empty()) << "the debris lies more than its radius behind the laser";

    // The same slots, now holding a laser coming at the debris.
    const int old_debris = debris;
    const int old_bolt = bolt;
    obj_delete(bolt);
    obj_delete(debris);
    // Each call puts its slot at the front, so the debris slot, moved last, is handed out first.
    // That matches the order of creation below: debris, then bolt.
    reuse_slot_next(&Objects[old_bolt]);
    reuse_slot_next(&Objects[old_debris]);
    debris = make_debris(-1, far_point());
    bolt = make_weapon("Test Bolt", player, far_point(0, 0, -20), vmd_identity_matrix, forward);
    // Without the same two slots the test would prove nothing, since a verdict kept from the old
    // pair could not be met again.
    ASSERT_EQ(debris, old_debris);
    ASSERT_EQ(bolt, old_bolt);
    m_harness.step();
    const std::vector<recorded_pair> got = pairs_among({debris, bolt});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(same_pair(got[0], COLLISION_DEBRIS_WEAPON, debris, bolt));
}

TEST_F(CollisionWorld, TheCollideFriendlyCommandTogglesTheSwitch)
{
    ASSERT_NO_FATAL_FAILURE(load());
    // The first call flips the switch from on to off; the form with a question mark only reports,
    // so the state must still be FALSE after it.
    EXPECT_EQ(kest::testing::GameHarness::run_console("collide_friendly"), "Collide_friendly set to FALSE");
    EXPECT_FALSE(Collide_friendly);
    EXPECT_EQ(kest::testing::GameHarness::run_console("collide_friendly ?"), "Collide_friendly = FALSE");
}

TEST_F(CollisionWorld, WeaponReachPredictionsSetTheNextCheck)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int ship = make_ship("Fixture Wedge", far_point(0, 0, 1000));
    object& target = Objects[ship];
    const float reach = target.radius + 10.0f;
    const float distance = 1000.0f;
    const float viper_top = Weapon_info[static_cast<std::size_t>(weapon_info_lookup("Viper"))].max_speed;

    struct predict_case {
        const char* name;
        const char* weapon_class;
        float laser_speed;  // the laser's velocity toward the ship
        float target_speed; // the ship's top speed
        // 0 keeps the pair for a later test, 1 says it never needs one.
        int returned;
        int due_in_ms; // -1: due now (stamp 1)
    };
    // A plain weapon closes at u + v on a ship growing at v: the first
    // meeting comes (d - reach) / (u + v) seconds from now, 200 ms early.
    const auto plain = [&](float u, float v) {
        // With a ship radius of 10, for example, the reach is 20 and a laser at 500 against a ship
        // at 60 has 980 to close at 560: 1750 ms, less 200, gives 1550. The cast drops fractions.
        return static_cast<int>((distance - reach) * 1000.0f / (u + v) - 200.0f);
    };
    const predict_case cases[] = {
        {"laser faster than the ship", "Test Bolt", 500.0f, 60.0f, 0, plain(500.0f, 60.0f)},
        {"laser slower than the ship", "Test Bolt", 500.0f, 800.0f, 0, plain(500.0f, 800.0f)},
        {"laser as fast as the ship", "Test Bolt", 500.0f, 500.0f, 0, -1},
        // Turning weapons at their class's top speed against the ship's.
        {"turning missile", "Viper", 220.0f, 60.0f, 0,
            static_cast<int>((distance - reach) * 1000.0f / (60.0f + viper_top)) - 200},
    };
    for (const predict_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prediction is to reckon with the ship's top speed, not its present motion, so this
        // is the value each case varies.
        target.phys_info.max_vel.z = c.target_speed;
        const vec3d velocity{{{0.0f, 0.0f, c.laser_speed}}};
        const int shot = make_weapon(c.weapon_class, OBJ_INDEX(Player_obj), far_point(), vmd_identity_matrix, velocity);
        collision_pair pair;
        pair.a = &target;
        pair.b = &Objects[shot];
        // A stamp that no case expects, so a prediction that leaves the field untouched is
        // noticed.
        pair.next_check = 12345;
        EXPECT_EQ(weapon_collision_predict(&Objects[shot], &target, &pair), c.returned);
        if (c.due_in_ms < 0) {
            // Equal speeds do not follow the plain formula, which would still give a delay; the
            // pair is expected to be due immediately.
            EXPECT_EQ(pair.next_check, 1);
        } else {
            EXPECT_NEAR(stamp_until(pair.next_check), c.due_in_ms, 2);
        }
        obj_delete(shot);
    }

    // Never: a laser whose flight ends first, and one flying away.
    target.phys_info.max_vel.z = 60.0f;
    const vec3d toward{{{0.0f, 0.0f, 500.0f}}};
    const int short_lived = make_weapon("Test Bolt", OBJ_INDEX(Player_obj), far_point(), vmd_identity_matrix, toward);
    // Half a second at 500 covers 250, and the ship could add 30 at its top speed of 60. Together
    // that is far short of the 1000 between them.
    Weapons[Objects[short_lived].instance].lifeleft = 0.5f;
    collision_pair pair;
    EXPECT_EQ(weapon_collision_predict(&Objects[short_lived], &target, &pair), 1);
    const vec3d away{{{0.0f, 0.0f, -500.0f}}};
    // It starts 100 short of the ship and flies back the way it came. No pair is passed, so the
    // verdict must come without a place to store the next check.
    const int leaving =
        make_weapon("Test Bolt", OBJ_INDEX(Player_obj), far_point(0, 0, 900), facing(0, 0, -1), away);
    EXPECT_EQ(weapon_collision_predict(&Objects[leaving], &target, nullptr), 1);
}

TEST(CollisionSweptSpheres, TouchWhenThePathsComeWithinTheRadii)
{
    // Each sphere moves from its 0 point to its 1 point during the same span of time, so what
    // counts is where both are at one moment, not whether the paths cross.
    struct sphere_case {
        const char* name;
        vec3d p0, p1;
        vec3d q0, q1;
        int touch;
    };
    const sphere_case cases[] = {
        {"crossing at the same time", {{{-50, 0, 0}}}, {{{50, 0, 0}}}, {{{0, -50, 0}}}, {{{0, 50, 0}}}, 1},
        {"crossing the same point at different times", {{{-50, 0, 0}}}, {{{50, 0, 0}}}, {{{0, 0, 0}}},
            {{{0, 100, 0}}}, 0},
        {"parallel and apart", {{{0, 0, 0}}}, {{{100, 0, 0}}}, {{{0, 10, 0}}}, {{{100, 10, 0}}}, 0},
        {"parallel and close", {{{0, 0, 0}}}, {{{100, 0, 0}}}, {{{0, 1.5f, 0}}}, {{{100, 1.5f, 0}}}, 1},
        {"too short to meet", {{{0, 0, 0}}}, {{{0.5f, 0, 0}}}, {{{4, 0, 0}}}, {{{3.5f, 0, 0}}}, 0},
    };
    for (const sphere_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both radii are 1, so centres must come within 2. Paths 1.5 apart touch. The pair that is
        // too short starts 4 apart and ends at 3, and misses although its lines would meet further
        // on. In the case of different times the nearest approach is about 35, a quarter of the
        // way through.
        EXPECT_EQ(collision_swept_spheres_touch(&c.p0, &c.p1, 1.0f, &c.q0, &c.q1, 1.0f), c.touch);
    }
}

TEST_F(CollisionWorld, LargeShipPredictionLooksAlongTheFlightPath)
{
    ASSERT_NO_FATAL_FAILURE(load());
    object* gunship = kest::testing::GameHarness::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    const int fighter = make_ship("Fixture Wedge", far_point());
    // The prediction takes only a distance; the ship it looks ahead for comes from this global.
    Ai_current_object = &Objects[fighter];

    struct large_case {
        const char* name;
        vec3d gunship_at; // relative to the fighter
        float distance;
        int hit;
    };
    // The second and third cases share a position, so the length of the look alone changes the
    // answer. The last two show that a long look does not reach sideways or backwards.
    const large_case cases[] = {
        {"big ship just ahead, short look", {{{0, 0, 150}}}, 200.0f, 1},
        {"big ship far ahead, short look", {{{0, 0, 5000}}}, 200.0f, 0},
        {"big ship far ahead, long look", {{{0, 0, 5000}}}, 100000.0f, 1},
        {"big ship off to the side", {{{800, 0, 150}}}, 100000.0f, 0},
        {"big ship behind", {{{0, 0, -300}}}, 100000.0f, 0},
    };
    for (const large_case& c : cases) {
        SCOPED_TRACE(c.name);
        vm_vec_add(&gunship->pos, &Objects[fighter].pos, &c.gunship_at);
        EXPECT_EQ(collision_predict_large_ship(c.distance), c.hit);
    }
    // Moved far behind the fighter, so that a hit below can only come from the asteroid.
    gunship->pos = far_point(0, 0, -20000);

    // Asteroids count for small ships only.
    object_flags flags;
    flags.set(Object::Object_Flags::Collides);
    const vec3d rock_at = far_point(0, 0, 150);
    const int rock = obj_create(OBJ_ASTEROID, -1, -1, nullptr, &rock_at, 20.0f, flags);
    ASSERT_GE(rock, 0);
    // A created object joins the others only with this commit; the prediction is asked right after
    // it, with no step in between.
    obj_commit_created_objects();
    EXPECT_EQ(collision_predict_large_ship(200.0f), 1);
    Objects[rock].pos = far_point(0, 0, -150);
    EXPECT_EQ(collision_predict_large_ship(200.0f), 0) << "behind the fighter";
    Objects[rock].pos = rock_at;
    Ai_current_object = gunship;
    // The rock is ahead of the gunship again, and so is the fighter. Neither may count as an
    // obstacle for it.
    gunship->pos = far_point(0, 0, -400);
    EXPECT_EQ(collision_predict_large_ship(200.0f), 0) << "a big ship ignores asteroids";
    // The global would otherwise go on pointing at this mission's gunship after the test.
    Ai_current_object = nullptr;
}

namespace {

// Next-check delays the reclaim test's handler gives each weapon's pair.
std::map<int, int>& Delays()
{
    // A handler is a plain function and cannot capture anything, so the test passes it the delays
    // through this map.
    static std::map<int, int> delays;
    return delays;
}

int delay_weapon_pair(collision_pair* pair)
{
    const auto found = Delays().find(OBJ_INDEX(pair->b));
    // The weapon is the second member of a ship and weapon pair. One without an entry gets stamp
    // 1, which is due at once; returning 0 keeps the pair in the cache for the reclaim to read.
    pair->next_check = found != Delays().end() ? stamp_from_now(found->second) : 1;
    return 0;
}

} // namespace

TEST_F(CollisionWorld, SlotReclaimDeletesFirstTheWeaponsThatExpireBeforeTheirNextCheck)
{
    ASSERT_NO_FATAL_FAILURE(load());
    Collision_pair_handlers[COLLISION_SHIP_WEAPON] = delay_weapon_pair;
    const int shooter = make_ship("Fixture Wedge", far_point(0, 800, 0));
    Ships[Objects[shooter].instance].team = 1;
    const int ship = make_ship("Fixture Wedge", far_point());
    // The first two bolts lie 5 to either side of the ship and form pairs with it; the third is
    // 2000 away and forms none.
    const int late = make_weapon("Test Bolt", shooter, far_point(0, 0, -5));
    const int pending = make_weapon("Test Bolt", shooter, far_point(0, 0, 5));
    const int unpaired = make_weapon("Test Bolt", shooter, far_point(0, 2000, 0));
    Weapons[Objects[unpaired].instance].lifeleft = 0.1f; // the shortest flight left
    // Five seconds lies beyond the flight of the first bolt, so it can never be tested again. The
    // second is due in 100 ms, well within its flight.
    Delays() = {{late, 5000}, {pending, 100}};
    // The step runs the handler and so writes the delays into the cached pairs; before it the
    // reclaim would have nothing to judge by.
    m_harness.step();

    // One deletion is expected although the unpaired bolt has just 0.1 s left: a useless pair goes
    // before a short flight, and the second kind is not touched while the first yields a slot.
    EXPECT_EQ(collision_free_weapon_slots(), 1);
    EXPECT_NE(Objects[late].type, OBJ_WEAPON) << "its next test falls after its flight";
    EXPECT_EQ(Objects[pending].type, OBJ_WEAPON);
    EXPECT_EQ(Objects[unpaired].type, OBJ_WEAPON);
    EXPECT_EQ(Objects[ship].type, OBJ_SHIP);

    // Then the weapons in no pair, shortest flight first.
    EXPECT_GE(collision_free_weapon_slots(), 1);
    EXPECT_NE(Objects[unpaired].type, OBJ_WEAPON);
    // Even the second round spares this bolt, because its pair still has a test coming before it
    // expires.
    EXPECT_EQ(Objects[pending].type, OBJ_WEAPON);
}
