// Ships meeting ships in the running game: planets, friendly bumps, rams,
// ships never drawn, overlapping ships at rest, fast-turning heavy ships,
// and the look-ahead for lasers inside big ships.
#include "objcollide_world.h"

#include "ai/ai.h"
#include "hud/hudmessage.h"
#include "mission/missionparse.h"
#include "object/collideshipship.h"
#include "object/collideshipweapon.h"
#include "object/objectshield.h"
#include "model/model.h"
#include "modelwriter.h"
#include "playerman/player.h"

#include <algorithm>
#include <cmath>
#include <string>

using collision_test::CollisionWorld;
using collision_test::far_point;

namespace {

// One bad component is enough: normalising a zero-length vector can divide by zero, and a NaN then
// spreads through later sums. NaN compares unequal to everything, itself included, so an ordinary
// comparison with an expected value would not single it out.
bool has_nan(const vec3d& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// Counts messages, not occurrences: a message holding the text twice still adds one. The pending
// queue is only read, so earlier messages stay in the count until a caller clears it.
int hud_messages_with(const char* text)
{
    int count = 0;
    for (const HUD_message_data& message : HUD_msg_pending) {
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

} // namespace

// Two ships stand 80 and 40 units from the planet's centre and are compared after the same single
// step, so distance is what separates their losses.
TEST_F(CollisionWorld, AShipNearAPlanetTakesGrowingDamageAndHearsOfItOnceASecond)
{
    ASSERT_NO_FATAL_FAILURE(load());
    m_harness.run_until(1.2f); // the warning waits for the first second of the mission
    const int planet = make_ship("Fixture Wedge", far_point(), vmd_identity_matrix, "Planet Rock");
    // The planet is built from the ordinary wedge class, so its size is set by hand. At radius 100
    // both ships' centres, 80 and 40 units away, lie inside it.
    Objects[planet].radius = 100.0f;
    Ships[Objects[planet].instance].team = 2;
    const int near = make_ship("Fixture Wedge", far_point(0, 0, 80));
    const int nearer = make_ship("Fixture Wedge", far_point(0, 0, -40));
    // Without shields the damage goes straight to hull_strength, which is all the test compares.
    Objects[near].flags.set(Object::Object_Flags::No_shields);
    Objects[nearer].flags.set(Object::Object_Flags::No_shields);
    // Messages from the first 1.2 seconds would otherwise be counted below.
    HUD_msg_pending.clear();
    const float near_hull = Objects[near].hull_strength;
    const float nearer_hull = Objects[nearer].hull_strength;
    m_harness.step();
    const float near_loss = near_hull - Objects[near].hull_strength;
    const float nearer_loss = nearer_hull - Objects[nearer].hull_strength;
    EXPECT_GT(near_loss, 0.0f);
    EXPECT_GT(nearer_loss, near_loss) << "closer is worse";
    // Six steps have now run since the queue was cleared, well within one second, so further
    // damage must not have added a second message.
    m_harness.step(5);
    EXPECT_EQ(hud_messages_with("Too close to planet.  Taking damage!"), 1) << "at most once a second";
    // Missiontime is fixed point with 65536 to the second: 98304 means 1.5 s, so the run would go
    // on to 2.6 s. The extra 1.1 s leaves room for one more warning but not for two. The expected
    // 2 includes the first message, as the queue is not cleared in between.
    m_harness.run_until(static_cast<float>(Missiontime) / 65536.0f + 1.1f);
    EXPECT_EQ(hud_messages_with("Too close to planet.  Taking damage!"), 2);
}

// The centres are one unit apart and neither ship is given a velocity, so there is no closing
// speed from which to take a direction for the push. This is where a zero-length vector could turn
// into NaN.
TEST_F(CollisionWorld, OverlappingShipsAtRestSeparateWithoutNaN)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int a = make_ship("Fixture Wedge", far_point());
    const int b = make_ship("Fixture Wedge", far_point(0, 1, 0));
    // Different teams keep the pair out of the rule that skips friendly ships which were never
    // drawn.
    Ships[Objects[a].instance].team = 1;
    Ships[Objects[b].instance].team = 2;
    m_harness.step(3);
    // Both ships are checked, since a push acts on the pair and a bad value could end up in either
    // one. Position is checked as well as velocity because it is integrated from velocity.
    for (const int objnum : {a, b}) {
        EXPECT_FALSE(has_nan(Objects[objnum].phys_info.vel));
        EXPECT_FALSE(has_nan(Objects[objnum].pos));
    }
}

// The friend starts 4 units to the player's side and moves towards it at 20 units a second, so
// contact is due in the very first step.
TEST_F(CollisionWorld, FriendlyShipsWithThePlayerOnlyBumpWhenFriendlyCollisionsAreOff)
{
    ASSERT_NO_FATAL_FAILURE(load());
    // This is a global setting read during the step, so it has to be off before the ships meet.
    Collide_friendly = false;
    object* player = Player_obj;
    const vec3d beside{{{player->pos.x + 4.0f, player->pos.y, player->pos.z}}};
    const int friend_obj = make_ship("Fixture Wedge", beside);
    Ships[Objects[friend_obj].instance].team = Ships[player->instance].team;
    // A friendly pair that was never drawn is skipped altogether, and equal hulls would then say
    // nothing about the friendly setting.
    Objects[friend_obj].flags.set(Object::Object_Flags::Was_drawn);
    Objects[friend_obj].phys_info.vel = vec3d{{{-20.0f, 0.0f, 0.0f}}};
    const float player_hull = player->hull_strength;
    const float friend_hull = Objects[friend_obj].hull_strength;
    m_harness.step();
    EXPECT_FLOAT_EQ(player->hull_strength, player_hull);
    EXPECT_FLOAT_EQ(Objects[friend_obj].hull_strength, friend_hull);
}

// The same overlap as in the test of ships at rest, but with one shared team and no drawn flag.
// The pair must be left alone, even though the ships are inside each other.
TEST_F(CollisionWorld, FriendlyShipsNeverDrawnNeverCollide)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int a = make_ship("Fixture Wedge", far_point());
    const int b = make_ship("Fixture Wedge", far_point(0, 1, 0));
    Ships[Objects[a].instance].team = 1;
    Ships[Objects[b].instance].team = 1;
    // The flag is taken off both ships, whatever state they were created in, because the case is
    // about a pair in which neither was drawn.
    Objects[a].flags.remove(Object::Object_Flags::Was_drawn);
    Objects[b].flags.remove(Object::Object_Flags::Was_drawn);
    // These are copies, not references, so they keep the positions from before the step. Any
    // separating push, however small, would show against them.
    const vec3d a_pos = Objects[a].pos;
    const vec3d b_pos = Objects[b].pos;
    m_harness.step();
    EXPECT_TRUE(vm_vec_equal(&Objects[a].pos, &a_pos));
    EXPECT_TRUE(vm_vec_equal(&Objects[b].pos, &b_pos));
    EXPECT_FLOAT_EQ(Objects[a].hull_strength, Objects[b].hull_strength);
}

TEST_F(CollisionWorld, AKamikazeRammingACapitalShipOfAnotherTeamDies)
{
    ASSERT_NO_FATAL_FAILURE(load());
    object* gunship = kest::testing::GameHarness::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    gunship->pos = far_point();
    // last_pos moves along with pos, so that the jump to the far point is not taken for a flight
    // across the map within one frame.
    gunship->last_pos = gunship->pos;
    const int rammer = make_ship("Fixture Wedge", far_point(0, 0, 24), vmd_identity_matrix);
    // The rammer gets a team that differs from the gunship's whatever that is: 2 against team 1,
    // and 1 against any other.
    Ships[Objects[rammer].instance].team = Ships[gunship->instance].team == 1 ? 2 : 1;
    Ai_info[Ships[Objects[rammer].instance].ai_index].ai_flags.set(AI::AI_Flags::No_hit_reaction);
    Objects[rammer].phys_info.vel = vec3d{{{0.0f, 0.0f, -150.0f}}};
    // The wanted velocity has to match the real one, or the physics would start steering the ship
    // back towards its old wish and slow the ram.
    Objects[rammer].phys_info.desired_vel = Objects[rammer].phys_info.vel;
    // At about a thirtieth of a second a step, 150 units a second is 5 units a step. Ten steps
    // cover about 50 units, more than the 24 between the centres. The loop ends as soon as the
    // hull is used up.
    for (int i = 0; i < 10 && Objects[rammer].hull_strength > 0.0f; ++i) {
        m_harness.step();
    }
    // The hull is not clamped at zero. A bound this far below it separates an outright kill from a
    // blow that merely uses up the hull that was left.
    EXPECT_LE(Objects[rammer].hull_strength, -1000.0f);
    EXPECT_FLOAT_EQ(shield_total_strength(&Objects[rammer]), 0.0f);
}

// The overlap makes the pair collide from the first step, and three steps give the warning several
// chances to repeat.
TEST_F(CollisionWorld, AHeavyShipTurningTooFastIsWarnedAboutOnce)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int a = make_ship("Fixture Wedge", far_point());
    const int b = make_ship("Fixture Wedge", far_point(0, 1, 0));
    Ships[Objects[a].instance].team = 1;
    Ships[Objects[b].instance].team = 2;
    for (const int objnum : {a, b}) {
        // Only the permitted turning speed is raised, not the actual spin. Both ships get it, so
        // it does not matter which of the two counts as the heavy one.
        Objects[objnum].phys_info.max_rotvel = vec3d{{{10.0f, 10.0f, 10.0f}}};
    }
    // This read throws away what was logged so far. The read after the steps then returns just the
    // lines those steps added.
    m_harness.read_new_log();
    m_harness.step(3);
    const std::string log = m_harness.read_new_log();
    const std::string warning = "rotates too quickly!  Rotational collision detection has been skipped.";
    const std::size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos);
    // Without this guard a missing warning would make first + 1 wrap from npos to 0, and the
    // second search would run over the whole log again and pass.
    if (first != std::string::npos) {
        EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << "once per run";
    }
}

// A laser no faster than the big ship it is inside: its exit time would be
// negative and test the path behind it. It takes the plain test instead and
// makes no hit it never made.
TEST_F(CollisionWorld, ASlowLaserInsideABigShipMakesNoHitBehindIt)
{
    // The load brings in a laser that flies at 10 units a second and lives 5 seconds, slow enough
    // for the case and in no danger of expiring.
    ASSERT_NO_FATAL_FAILURE(
        load("#Primary Weapons\n$Name: Slow Bolt\n@Laser Bitmap: dart\n$Velocity: 10.0\n$Damage: 10\n"
             "$Lifetime: 5.0\n$Flags: ( )\n#End\n"));
    object* gunship = kest::testing::GameHarness::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    // With no shield to absorb it, a false hit would show in the hull.
    gunship->flags.set(Object::Object_Flags::No_shields);
    const int shooter = make_ship("Fixture Wedge", far_point());
    // The shooter takes a team other than the gunship's, so a missing hit cannot be put down to
    // the two being friends.
    Ships[Objects[shooter].instance].team = Ships[gunship->instance].team == 1 ? 2 : 1;
    // Just above the hull's top, flying up and away from it.
    const vec3d up{{{0.0f, 1.0f, 0.0f}}};
    matrix orient;
    // Only the forward direction is given. With null for the up and right vectors, the function
    // chooses them itself.
    vm_vector_2_matrix(&orient, &up, nullptr, nullptr);
    const vec3d at{{{gunship->pos.x, gunship->pos.y + 2.5f, gunship->pos.z}}};
    const int shot = make_weapon("Slow Bolt", shooter, at, orient, vec3d{{{0.0f, 10.0f, 0.0f}}});
    // The last position equals the present one, so the laser has no earlier path of its own that
    // could cross the hull.
    Objects[shot].last_pos = at;
    const float hull = gunship->hull_strength;
    // The pair is filled in by hand with the ship as a and the weapon as b, and no frame is
    // stepped. Whatever changes is therefore the work of the one call below.
    collision_pair pair;
    pair.a = gunship;
    pair.b = &Objects[shot];
    ship_weapon_inside_big_ship(gunship, &Objects[shot], &pair);
    EXPECT_FLOAT_EQ(gunship->hull_strength, hull);
    // A weapon that had hit would be on its way out; an unchanged type shows that it is still
    // flying.
    EXPECT_EQ(Objects[shot].type, OBJ_WEAPON);
}

// Each loss is divided by that of a ram between foes, so the test checks the factors for friends
// and for the player without knowing the absolute damage.
TEST_F(CollisionWorld, RammingDamageIsSharedByMassAndScaledForFriendsAndThePlayer)
{
    ASSERT_NO_FATAL_FAILURE(load());
    // The hull both ships lose when b flies into a at 100 units a second.
    const auto rammed = [&](int a, int b) {
        for (const int objnum : {a, b}) {
            // The ships come here in different states, the player's included. Putting both in the
            // same one leaves team and player status as the things that vary, and dropping the
            // shields makes the whole damage show in the hulls.
            Objects[objnum].flags.set(Object::Object_Flags::No_shields);
            Objects[objnum].flags.set(Object::Object_Flags::Was_drawn);
            Objects[objnum].orient = vmd_identity_matrix;
            Objects[objnum].phys_info.vel = vmd_zero_vector;
            Objects[objnum].phys_info.desired_vel = vmd_zero_vector;
            Objects[objnum].phys_info.rotvel = vmd_zero_vector;
        }
        // The positions given at creation are overruled here: b always starts 30 units along z
        // from a.
        Objects[b].pos = Objects[a].pos;
        Objects[b].pos.z += 30.0f;
        Objects[b].phys_info.vel = vec3d{{{0.0f, 0.0f, -100.0f}}};
        Objects[b].phys_info.desired_vel = Objects[b].phys_info.vel;
        const float before = Objects[a].hull_strength + Objects[b].hull_strength;
        // At about 3.3 units a step, 15 steps cover some 50 units, enough to close the gap of 30.
        // Stopping at the first change keeps a second contact out of the result. The exact
        // comparison works because the sum does not move until damage is done.
        for (int i = 0; i < 15 && Objects[a].hull_strength + Objects[b].hull_strength == before; ++i) {
            m_harness.step();
        }
        // The sum of both losses is returned, so how the damage is split between the two does not
        // enter the ratios.
        return before - Objects[a].hull_strength - Objects[b].hull_strength;
    };
    // Each pair gets its own x, hundreds of units from the others, so ships left over from an
    // earlier ram cannot disturb the next one.
    const auto pair_at = [&](float x, int team_a, int team_b) {
        const int a = make_ship("Fixture Wedge", far_point(x, 0, 0));
        const int b = make_ship("Fixture Wedge", far_point(x, 0, 30));
        Ships[Objects[a].instance].team = team_a;
        Ships[Objects[b].instance].team = team_b;
        return std::make_pair(a, b);
    };

    const auto foes = pair_at(0.0f, 1, 2);
    const float foe_loss = rammed(foes.first, foes.second);
    // The later checks divide by this value, so a ram that did no damage has to end the test here.
    ASSERT_GT(foe_loss, 0.0f);
    const auto friends = pair_at(500.0f, 1, 1);
    // Friends lose a quarter of what foes lose: a foe loss of 80 would become 20.
    EXPECT_NEAR(rammed(friends.first, friends.second) / foe_loss, 0.25f, 0.02f) << "small friends";

    // The player's ship rammed by a foe: the skill factor (skill^2 + 1) / 6.
    object* player = Player_obj;
    const int foe = make_ship("Fixture Wedge", far_point(1000.0f, 0, 30));
    Ships[Objects[foe].instance].team = Ships[player->instance].team == 1 ? 2 : 1;
    // The player is brought to the foe's lane at x = 1000, away from the mission's other ships and
    // from the two earlier pairs.
    player->pos = far_point(1000.0f, 0, 0);
    player->last_pos = player->pos;
    player->hull_strength = 200.0f;
    const float skill = static_cast<float>(Game_skill_level);
    // With skill level 2 the expected ratio is (4 + 1) / 6, about 0.83; level 0 gives 1/6 and
    // level 4 gives 17/6.
    EXPECT_NEAR(rammed(OBJ_INDEX(player), foe) / foe_loss, (skill * skill + 1.0f) / 6.0f, 0.02f) << "the player";
}

// Two ships of one mass: the one with the higher object number is the heavy
// one, whichever of them moves. The heavy ship's shield takes its share, the
// light ship's hull takes its own.
TEST_F(CollisionWorld, OfShipsOfEqualMassTheHigherObjectNumberIsTheHeavyShip)
{
    ASSERT_NO_FATAL_FAILURE(load());
    float x = 0.0f;
    // Running it both ways round separates the object number from the motion: the same ship must
    // come out as heavy whether it rams or is rammed.
    for (const bool higher_moves : {true, false}) {
        SCOPED_TRACE(higher_moves ? "the higher object number rams" : "the lower object number rams");
        const int a = make_ship("Fixture Wedge", far_point(x, 0, 0));
        const int b = make_ship("Fixture Wedge", far_point(x, 0, 30));
        x += 500.0f;
        // Equal mass is the premise. If the masses differed, they would decide which ship is heavy
        // and the object number would not matter.
        ASSERT_FLOAT_EQ(Objects[a].phys_info.mass, Objects[b].phys_info.mass);
        // The numbers are compared rather than taken from the order of creation, since a freed
        // slot can give a later ship a lower number.
        const int higher = std::max(a, b);
        const int lower = std::min(a, b);
        const int mover = higher_moves ? higher : lower;
        const int still = higher_moves ? lower : higher;
        Ships[Objects[a].instance].team = 1;
        Ships[Objects[b].instance].team = 2;
        for (const int objnum : {a, b}) {
            // Unlike in the ramming damage test, the shields stay up: which ship's shield and
            // which ship's hull changes is what tells the two roles apart.
            Objects[objnum].flags.set(Object::Object_Flags::Was_drawn);
            Objects[objnum].phys_info.vel = vmd_zero_vector;
            Objects[objnum].phys_info.desired_vel = vmd_zero_vector;
        }
        // The mover always comes from 30 units further along z. If the still ship is the one
        // created at z = 30, the mover starts at 60, so both cases share the same approach.
        Objects[mover].pos = Objects[still].pos;
        Objects[mover].pos.z += 30.0f;
        Objects[mover].last_pos = Objects[mover].pos;
        Objects[mover].phys_info.vel = vec3d{{{0.0f, 0.0f, -100.0f}}};
        Objects[mover].phys_info.desired_vel = Objects[mover].phys_info.vel;
        const float higher_hull = Objects[higher].hull_strength;
        const float higher_shield = shield_total_strength(&Objects[higher]);
        const float lower_hull = Objects[lower].hull_strength;
        const float lower_shield = shield_total_strength(&Objects[lower]);
        // The loop runs while neither sign of contact has appeared and ends at the first of them.
        // Both losses must then be there after that same step.
        for (int i = 0; i < 15 && Objects[lower].hull_strength == lower_hull &&
             shield_total_strength(&Objects[higher]) == higher_shield;
             ++i) {
            m_harness.step();
        }
        EXPECT_LT(shield_total_strength(&Objects[higher]), higher_shield) << "the heavy ship's shield";
        EXPECT_FLOAT_EQ(Objects[higher].hull_strength, higher_hull);
        EXPECT_LT(Objects[lower].hull_strength, lower_hull) << "the light ship's hull";
        EXPECT_FLOAT_EQ(shield_total_strength(&Objects[lower]), lower_shield);
    }
}

namespace {

// A platform with a landing pad on top (submodel "pad", its top at y = 1),
// and a fighter that may land on it slowly and level.
std::string landing_platform_model()
{
    modelwriter::Model model;
    model.textures = {"wedge"};
    // The platform has to outweigh the lander, which the landing test asserts before it flies.
    model.mass = 50000.0f;
    model.inertia = {modelwriter::Vec3{0.0001f, 0, 0}, modelwriter::Vec3{0, 0.0001f, 0},
        modelwriter::Vec3{0, 0, 0.0001f}};
    modelwriter::Submodel hull;
    hull.name = "platform";
    // The hull's top lies at y = 0, exactly where the pad begins.
    hull.add_box({-120.0f, -10.0f, -120.0f}, {120.0f, 0.0f, 120.0f});
    model.submodels.push_back(hull);
    modelwriter::Submodel pad;
    pad.name = "pad";
    // This makes the pad a subsystem. Its name must match the "$Subsystem: pad" entry in the class
    // table, which carries the permission to land.
    pad.properties = "$special=subsystem";
    // The parent is an index into submodels, so the hull must be added first to be number 0.
    pad.parent = 0;
    pad.add_box({-100.0f, 0.0f, -100.0f}, {100.0f, 1.0f, 100.0f});
    model.submodels.push_back(pad);
    return modelwriter::encode(model);
}

// The file name must match the one under which the test stores the model. The Lander's limits
// decide the cases: at most 5 down, between -1 and 10 forward and 2 sideways.
const char* const Landing_classes = "#Ship Classes\n"
                                    "$Name: Landing Platform\n$POF file: landpad.pof\n$Detail distance: (0)\n"
                                    "$Max Velocity: 0.0, 0.0, 0.0\n$Rotation Time: 8.0, 8.0, 8.0\n"
                                    "$Shields: 100\n$Hitpoints: 5000\n$Flags: ( \"cruiser\" )\n"
                                    "$Subsystem: pad, 10, 0.0\n$Flags: ( \"allow landing\" )\n"
                                    "$Name: Lander\n+Use Template: Light Hull\n"
                                    "$Collision Physics:\n+Landing Max Forward Vel: 10\n+Landing Min Forward Vel: -1\n"
                                    "+Landing Max Descent Vel: 5\n+Landing Max Horizontal Vel: 2\n"
                                    "+Landing Max Angle: 10\n+Landing Min Angle: -10\n+Landing Max Rotate Angle: 10\n"
                                    "$Shields: 100\n$Hitpoints: 200\n$Flags: ( \"fighter\" )\n"
                                    "#End\n";

} // namespace

// A fighter settling on a surface that allows landing: slowly and level it
// lands (no spin, no damage, its core set down 0.05 above where it
// touched); coming down too fast it bounces off and both ships take damage.
TEST_F(CollisionWorld, AFighterTouchingALandingSurfaceSlowlyAndLevelLands)
{
    // The model has to be in place before the load, because the class table names it.
    m_harness.put_file("data/models/landpad.pof", landing_platform_model());
    ASSERT_NO_FATAL_FAILURE(load(collision_test::Collision_weapons, Landing_classes));
    struct landing_case {
        const char* name;
        vec3d velocity;
        bool lands;
    };
    // Both cases move forward at 3, within -1 to 10. Only the descent differs: 3 is under the
    // limit of 5 and 30 is over it, so that limit alone decides between landing and bouncing.
    const landing_case cases[] = {
        {"slow and level", vec3d{{{0.0f, -3.0f, 3.0f}}}, true},
        {"falling too fast", vec3d{{{0.0f, -30.0f, 3.0f}}}, false},
    };
    float x = 0.0f;
    for (const landing_case& c : cases) {
        SCOPED_TRACE(c.name);
        const int platform = make_ship("Landing Platform", far_point(x, 0, 0));
        // The platform is 240 units wide, so a spacing of 1000 keeps the second case clear of the
        // first.
        x += 1000.0f;
        object& pad = Objects[platform];
        const float pad_top = 1.0f;
        const int lander_objnum = make_ship("Lander", pad.pos);
        object& lander = Objects[lander_objnum];
        ASSERT_GT(pad.phys_info.mass, lander.phys_info.mass);
        Ships[pad.instance].team = 1;
        Ships[lander.instance].team = 1;
        // Both ships are on one team, and a friendly pair that was never drawn would not collide
        // at all.
        pad.flags.set(Object::Object_Flags::Was_drawn);
        lander.flags.set(Object::Object_Flags::Was_drawn);
        // Its core's sphere just above the pad, coming down.
        const float core = model_get_inner_radius(Ship_info[Ships[lander.instance].ship_info_index].model_num);
        ASSERT_GT(core, 0.0f);
        // The lowest point of the core starts 0.5 above the pad. Falling at 3 units a second takes
        // about 0.1 a step, so contact comes after some five steps; at 30 it comes in the first.
        lander.pos.y += pad_top + core + 0.5f;
        lander.last_pos = lander.pos;
        lander.phys_info.vel = c.velocity;
        lander.phys_info.desired_vel = c.velocity;
        lander.phys_info.rotvel = vmd_zero_vector;
        const float hulls = pad.hull_strength + lander.hull_strength;
        const float shields = shield_total_strength(&pad) + shield_total_strength(&lander);
        // Until it touches and goes up again.
        for (int i = 0; i < 30 && lander.phys_info.vel.y < 0.0f; ++i) {
            m_harness.step();
        }
        ASSERT_GE(lander.phys_info.vel.y, 0.0f) << "it never touched";
        // This is the gap between the lowest point of the core and the pad's top, 0.5 at the
        // start.
        const float height = lander.pos.y - pad.pos.y - pad_top - core;
        if (c.lands) {
            EXPECT_NEAR(height, 0.05f, 0.005f) << "set down along the normal";
            EXPECT_TRUE(vm_vec_is_null(&lander.phys_info.rotvel)) << "no rotational kick";
            EXPECT_FLOAT_EQ(pad.hull_strength + lander.hull_strength, hulls);
            EXPECT_FLOAT_EQ(shield_total_strength(&pad) + shield_total_strength(&lander), shields);
        } else {
            // The bound lies above the 0.055 that a landing may reach, so a landing cannot pass
            // for a bounce.
            EXPECT_GT(height, 0.07f) << "pushed off";
            // Hulls and shields are added together because the damage may fall on either, and on
            // either ship.
            EXPECT_LT(pad.hull_strength + lander.hull_strength + shield_total_strength(&pad) +
                          shield_total_strength(&lander),
                hulls + shields);
        }
    }
}
