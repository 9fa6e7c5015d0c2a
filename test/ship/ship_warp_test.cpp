// Warp effects in the running game: the default fireball arrival and
// departure stepped frame by frame, the warp time and fireball size, the
// portal, the style values, the hyperspace, Dravik and RVX styles, the two
// starts with their hooks, and what the styles draw.
#include "ship_damage_world.h"
#include "script_override.h"

#include "aniwriter.h"
#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "hud/hudmessage.h"
#include "gr_recorder.h"
#include "object/objectdock.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "render/batching.h"
#include "scripting/hook_api.h"
#include "ship/ship_queries.h"
#include "ship/shipfx.h"
#include "ship/warp_params.h"

#include <cmath>
#include <string>
#include <vector>

// The clip plane an effect sets on fresh draw parameters; 0 when it set none.
int warp_clip_plane(WarpEffect* effect, vec3d* position, vec3d* normal);

namespace {

using kest::testing::add_script_override;
using kest::testing::run_script_code;
using kest::testing::script_global_text;
using ship_damage_test::Damage_class;
using ship_damage_test::DamageWorld;

// Mission time is a fixed-point number with 16 fractional bits, so 65536 is one second: 98304
// gives 1.5.
float seconds(fix time)
{
    return static_cast<float>(time) / 65536.0f;
}

// Box ships of a chosen length, for the warp times.
std::string long_box_model(float half_length)
{
    // The new box is added to the sample box's first submodel. It is 20 units wide and high, so
    // only the length follows the argument.
    modelwriter::Model model = modelwriter::sample_box();
    model.submodels[0].add_box({-10.0f, -10.0f, -half_length}, {10.0f, 10.0f, half_length});
    return modelwriter::encode(model);
}

// The three classes share their movement values and differ in flag and model. Long Box is a
// capital ship, Super Box a supercap, and Portal Box carries the flag "aurest". The last two use
// the same small model.
const char* const Warp_tables = "#Ship Classes\n"
                                "$Name: Long Box\n"
                                "$POF file: longbox.pof\n"
                                "$Detail distance: (0)\n"
                                "$Max Velocity: 0.0, 0.0, 40.0\n"
                                "$Rotation Time: 3.0, 3.0, 3.0\n"
                                "$Hitpoints: 1000\n"
                                "$Flags: ( \"capital\" )\n"
                                "$Name: Super Box\n"
                                "$POF file: box.pof\n"
                                "$Detail distance: (0)\n"
                                "$Max Velocity: 0.0, 0.0, 40.0\n"
                                "$Rotation Time: 3.0, 3.0, 3.0\n"
                                "$Hitpoints: 1000\n"
                                "$Flags: ( \"supercap\" )\n"
                                "$Name: Portal Box\n"
                                "$POF file: box.pof\n"
                                "$Detail distance: (0)\n"
                                "$Max Velocity: 0.0, 0.0, 40.0\n"
                                "$Rotation Time: 3.0, 3.0, 3.0\n"
                                "$Hitpoints: 1000\n"
                                "$Flags: ( \"aurest\" )\n"
                                "#End\n";

// A small paletted animation of the frame count at the frame rate.
std::string animation(int frames, int fps)
{
    aniwriter::Header header;
    header.width = 4;
    header.height = 4;
    header.fps = static_cast<uint16_t>(fps);
    // Fills the first of the three bytes of each palette entry with the entry's number. The other
    // two keep the values the header starts with.
    for (int i = 0; i < 256; ++i) {
        header.palette[static_cast<std::size_t>(i * 3)] = static_cast<uint8_t>(i);
    }
    // Each frame has 16 pixels, for 4 x 4, filled with one value: 10 in the first frame, 11 in the
    // second, and so on. Neighbouring frames are therefore never equal.
    std::vector<std::vector<uint8_t>> pixels;
    for (int i = 0; i < frames; ++i) {
        pixels.emplace_back(16, static_cast<uint8_t>(10 + i));
    }
    std::string file;
    std::string error;
    EXPECT_TRUE(aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, pixels, file, &error)) << error;
    return file;
}

// A running mission for the warp tests. warp_ship() makes a ship together with its effects. A test
// that wants other parameters calls own_params(), changes the record, and then has to call
// ship_create_warp_effects() again, because an effect is built from the record as it is at that
// moment.
class WarpWorld : public DamageWorld {
protected:
    void SetUp() override
    {
        // The files are put in place before DamageWorld::SetUp(), so that they are there when the
        // world is started from them.
        m_harness.put_file("data/tables/warp-shp.tbm", Warp_tables);
        m_harness.put_file("data/models/longbox.pof", long_box_model(1400.0f));
        // The frame counts decide the running times the tests expect. At 10 frames a second, 4
        // frames last 400 ms, the beam's 3 frames 300 ms and the shockwave's 6 frames 600 ms.
        m_harness.put_file("data/effects/dravikwarp.ani", animation(4, 10));
        m_harness.put_file("data/effects/rvxbeam.ani", animation(3, 10));
        m_harness.put_file("data/effects/rvxbeam-shockwave.ani", animation(6, 10));
        DamageWorld::SetUp();
    }
    void TearDown() override
    {
        // Drops the script state with the overrides a test has added, so that they cannot act on
        // the warps of the next test. The world below goes last.
        The_script_state.clear();
        Player_ai_control = 0;
        DamageWorld::TearDown();
    }

    // Gives the ship a warp parameter record of its own for the direction.
    static warp_params& own_params(object* objp, int direction, int style)
    {
        warp_params p;
        p.direction = direction;
        p.warp_type = style;
        p.time = 1000 + static_cast<int>(Warp_param_table.size()); // distinct from every other record
        // Adding a record may move the others. Use the returned reference only until the next call
        // of own_params().
        Warp_param_table.push_back(p);
        const int index = static_cast<int>(Warp_param_table.size()) - 1;
        // Only the ship's index for the given direction changes, so the other direction keeps its
        // parameters.
        if (direction == WD_WARP_IN) {
            ship_of(objp).warpin_params = index;
        } else {
            ship_of(objp).warpout_params = index;
        }
        return Warp_param_table.back();
    }

    static object* warp_ship(const char* ship_class = Damage_class, const vec3d& pos = vmd_zero_vector)
    {
        // A ship that could not be made comes back as null, which the tests check before they go
        // on.
        object* objp = make_ship(ship_class, pos);
        if (objp != nullptr) {
            ship_create_warp_effects(objp);
        }
        return objp;
    }

    static bool flag(const object* objp, Ship::Ship_Flags f) { return ship_of(objp).flags[f]; }
    // A finished departure marks the object. Its data can still be read through the pointer in the
    // frame that ended it.
    static bool departed(const object* objp) { return objp->flags[Object::Object_Flags::Should_be_dead]; }

    // Steps until the condition holds; the mission time then, -1 when it does
    // not hold within the limit.
    template <typename Condition>
    float step_until(Condition condition, float limit_seconds = 30.0f)
    {
        // The limit counted in frames of 1/30 second, with one to spare: 30 seconds give 901
        // steps.
        const int limit = static_cast<int>(limit_seconds * 30.0f) + 1;
        // The condition is asked before each step, so one that already holds returns the current
        // time without moving the world. The last step is followed by one more check after the
        // loop.
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return seconds(m_harness.mission_time());
            }
            m_harness.step();
        }
        return condition() ? seconds(m_harness.mission_time()) : -1.0f;
    }

    // The cast gives null when the ship's effect has another style. The tests use this to make
    // sure which style they have.
    static WE_Default* default_in(object* objp) { return dynamic_cast<WE_Default*>(ship_of(objp).warpin_effect.get()); }
    static WE_Default* default_out(object* objp)
    {
        return dynamic_cast<WE_Default*>(ship_of(objp).warpout_effect.get());
    }
};

TEST_F(WarpWorld, DefaultWarpInRunsItsTwoStagesAndEndsAfterItsWarpTime)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    WE_Default* effect = default_in(objp);
    ASSERT_NE(effect, nullptr);

    // Taken before the start, so the times below are measured from the call and not from the first
    // frame after it.
    const float start = seconds(m_harness.mission_time());
    shipfx_warpin_start(objp);
    EXPECT_TRUE(flag(objp, Ship::Ship_Flags::Arriving_stage_1));
    // In stage 1 only the fireball is opening. The physics flag comes with stage 2, when the ship
    // itself moves.
    EXPECT_FALSE(objp->phys_info.flags & Physics::Warp_in);
    EXPECT_EQ(ship_current_warp_effect(&ship_of(objp)), effect);

    const float stage_2 = step_until([&] { return flag(objp, Ship::Ship_Flags::Arriving_stage_2); });
    // The fireball opens for 2 seconds. The tolerance of 0.05 covers a frame of 0.033 seconds,
    // since a stage can change only in a frame.
    EXPECT_NEAR(stage_2 - start, 2.0f, 0.05f);
    EXPECT_FALSE(flag(objp, Ship::Ship_Flags::Arriving_stage_1));
    EXPECT_TRUE(objp->phys_info.flags & Physics::Warp_in);
    // The ship flies in at the speed the effect worked out, not at one its engines ask for.
    EXPECT_NEAR(objp->phys_info.desired_vel.z, effect->warp_speed, 1e-3f);

    const float end = step_until([&] { return !ship_of(objp).is_arriving(); });
    // The second stage lasts the warp time, so the whole arrival takes 2 seconds more than that.
    EXPECT_NEAR(end - start, 2.0f + effect->warp_time, 0.05f);
    EXPECT_FALSE(objp->phys_info.flags & Physics::Warp_in);
    // This flag is left set only for the very large classes, as the next test shows, so an
    // ordinary ship must end without it.
    EXPECT_FALSE(objp->phys_info.flags & Physics::Special_warp_in);
    EXPECT_FALSE(departed(objp));
}

TEST_F(WarpWorld, SupercapLeavesItsArrivalWithSpecialWarpIn)
{
    object* objp = warp_ship("Super Box");
    ASSERT_NE(objp, nullptr);
    shipfx_warpin_start(objp);
    ASSERT_GE(step_until([&] { return !ship_of(objp).is_arriving(); }), 0.0f);
    // The arrival is over, but this flag stays set for a class with the "supercap" flag.
    EXPECT_TRUE(objp->phys_info.flags & Physics::Special_warp_in);
}

TEST_F(WarpWorld, WarpTimesFollowParametersAndLength)
{
    struct Case {
        const char* ship_class;
        int time;        // parameter time, ms (0 none)
        float expected;  // seconds
    };
    // The 20-unit box has half length 10; the long box 1410.
    const Case cases[] = {
        {"Super Box", 0, 1.5f},
        {"Long Box", 0, 7.0f},
        {"Super Box", 3000, 3.0f},
    };
    // A time in the parameters goes before the length: the same Super Box takes 1.5 seconds
    // without one and 3.0 with 3000 ms. Between the two classes without a time, the longer ship
    // takes longer.
    for (const Case& c : cases) {
        // Super Box appears twice, so a failure message needs the time as well to tell the cases
        // apart.
        SCOPED_TRACE(c.ship_class + std::string(" ") + std::to_string(c.time));
        object* objp = warp_ship(c.ship_class);
        ASSERT_NE(objp, nullptr);
        warp_params& p = own_params(objp, WD_WARP_IN, WT_DEFAULT);
        // The time is set before the effects are made again. A 0 means that none is given, and the
        // effect then works it out from the ship's length.
        p.time = c.time;
        ship_create_warp_effects(objp);
        // The effect is started directly, without shipfx_warpin_start(), because only the values
        // it computes at its start are wanted.
        ASSERT_EQ(ship_of(objp).warpin_effect->warp_start(), 1);
        EXPECT_NEAR(default_in(objp)->warp_time, c.expected, 1e-4f);
    }
}

TEST_F(WarpWorld, PlayersWarpOutWithoutSpeedsTakesLengthOverForty)
{
    ASSERT_NE(Player_obj, nullptr);
    ship_create_warp_effects(Player_obj);
    warp_params& p = own_params(Player_obj, WD_WARP_OUT, WT_DEFAULT);
    // With the time and both speeds at zero the effect has to fall back on the ship itself: its
    // length for the time and its top speed for the speed.
    p.time = 0;
    p.speed = 0.0f;
    p.warpout_player_speed = 0.0f;
    ship_create_warp_effects(Player_obj);
    ASSERT_EQ(ship_of(Player_obj).warpout_effect->warp_start(), 1);
    const WE_Default* effect = default_out(Player_obj);
    // The length is divided by a fixed 40 units a second, so a ship 20 units long would take half
    // a second.
    EXPECT_NEAR(effect->warp_time, ship_class_length(&class_of(Player_obj)) / 40.0f, 1e-4f);
    // Without a given speed the effect uses eight tenths of the top forward speed: 50 would become
    // 40.
    EXPECT_NEAR(effect->warp_speed, 0.8f * Player_obj->phys_info.max_vel.z, 1e-4f);
}

TEST_F(WarpWorld, PlayersWarpOutTellsTheFrontEndAndEndsAtItsTime)
{
    ASSERT_NE(Player_obj, nullptr);
    ASSERT_NE(Player, nullptr);
    ship_create_warp_effects(Player_obj);
    // Empties the event queue, so that the event read further down can only come from this
    // departure.
    while (gameseq_get_event() >= 0) {
    }
    // Old messages go too, because the check looks at the last pending one.
    HUD_msg_pending.clear();
    shipfx_warpout_start(Player_obj);
    ASSERT_FALSE(HUD_msg_pending.empty());
    EXPECT_STREQ(HUD_msg_pending.back().text.c_str(), "Subspace drive engaged");
    WE_Default* effect = default_out(Player_obj);
    ASSERT_NE(effect, nullptr);
    // Under the player's control the ship is not pushed to warp speed.
    EXPECT_FLOAT_EQ(Player_obj->phys_info.forward_thrust, 0.0f);

    // Past the plane in control mode 2: the front end hears of it.
    Player->control_mode = PCM_WARPOUT_STAGE2;
    // Puts the ship two radii beyond the plane instead of flying it there. One radius is the
    // distance from which it counts as through.
    vm_vec_scale_add(&Player_obj->pos, &effect->position, &Player_obj->orient.fvec, 2.0f * Player_obj->radius);
    // The effect alone is advanced by one frame. A full step of the world could take the event out
    // of the queue before the test sees it.
    effect->warp_frame(1.0f / 30.0f);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2);
    // The front end has been told, but the ship is still leaving: passing the plane does not
    // finish the player's departure as it does for other ships.
    EXPECT_TRUE(flag(Player_obj, Ship::Ship_Flags::Depart_warp));

    // At its end outside stage 3 the effect says so and ends.
    effect->end_stamp = 1;
    // The call is made only to empty the log, so that the search below sees nothing but the
    // messages of the next frame.
    log();
    effect->warp_frame(1.0f / 30.0f);
    EXPECT_NE(log().find("player ship warpout time elapsed, but he wasn't in warp stage 3"), std::string::npos);
    // The effect logs the mismatch with the control mode and still completes the departure, so the
    // player's ship cannot stay half gone.
    EXPECT_TRUE(departed(Player_obj));
    // The control mode belongs to the player and not to the effect, so the test puts it back
    // itself.
    Player->control_mode = PCM_NORMAL;
}

TEST_F(WarpWorld, WarpOutFliesThroughThePlaneAndDepartsWithItsGroup)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    // The ship's slot is noted beforehand, because the test looks at it again after the departure
    // has let go of it.
    const int shipnum = objp->instance;
    shipfx_warpout_start(objp);
    EXPECT_TRUE(flag(objp, Ship::Ship_Flags::Depart_warp));
    WE_Default* effect = default_out(objp);
    ASSERT_NE(effect, nullptr);
    // The current and the ramped velocity are set together, so the ship has its warp speed at once
    // and does not build it up over the first frames.
    EXPECT_NEAR(objp->phys_info.vel.z, effect->warp_speed, 1e-3f);
    EXPECT_NEAR(objp->phys_info.ramp_vel.z, effect->warp_speed, 1e-3f);
    EXPECT_FLOAT_EQ(objp->phys_info.forward_thrust, 1.0f);
    // A cruiser is not large: the plane lies 2 x speed + 1.5 x half length ahead.
    EXPECT_NEAR(effect->position.z - objp->pos.z,
        2.0f * effect->warp_speed + 1.5f * effect->half_length + effect->centre.z, 1e-2f);

    // Nothing is moved by hand here: ordinary physics has to carry the ship through the plane
    // before the end stamp.
    const float left = step_until([&] { return departed(objp); });
    ASSERT_GE(left, 0.0f);
    // It left once it was more than its radius past the plane.
    EXPECT_GT(objp->pos.z - effect->position.z, objp->radius - effect->warp_speed / 30.0f);
    // The departing flag is taken back when the ship is gone, and the ship's slot no longer points
    // to an object.
    EXPECT_FALSE(flag(objp, Ship::Ship_Flags::Depart_warp));
    EXPECT_EQ(Ships[shipnum].objnum, -1);
    const std::string text = log();
    // Leaving by warp is logged as a departure, which sets it apart from a ship that was
    // destroyed.
    EXPECT_NE(text.find("SHIP DEPARTED"), std::string::npos) << text;
}

TEST_F(WarpWorld, WarpOutEndsOnNoDepartureWarpOrAtItsEndStamp)
{
    object* first = warp_ship();
    // 200 units to the side, so the two ships do not get in each other's way.
    object* second = warp_ship(Damage_class, vec3d{{{200.0f, 0.0f, 0.0f}}});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    shipfx_warpout_start(first);
    shipfx_warpout_start(second);
    // The flag is set after the start, so the effect has to look at it in its frames and not only
    // when it begins.
    ship_of(first).flags.set(Ship::Ship_Flags::No_departure_warp);
    // The second ship is held back: only its end stamp can end it.
    second->flags.remove(Object::Object_Flags::Physics);
    m_harness.step();
    // One step is enough for the flag to end the first departure, while the second, started in the
    // same moment, goes on.
    EXPECT_TRUE(departed(first));
    EXPECT_FALSE(departed(second));
    // Without physics the second ship never reaches the plane, so a result of 0 or more proves
    // that the time limit ends a departure as well.
    const float end = step_until([&] { return departed(second); });
    ASSERT_GE(end, 0.0f);
}

TEST_F(WarpWorld, FireballRadiusFromModelDockGroupAndPortal)
{
    // No radius in the parameters: 1.5 x the larger of width and height.
    object* single = warp_ship("Super Box");
    ASSERT_NE(single, nullptr);
    own_params(single, WD_WARP_IN, WT_DEFAULT).radius = 0.0f;
    ship_create_warp_effects(single);
    ASSERT_EQ(ship_of(single).warpin_effect->warp_start(), 1);
    // The box is 20 units wide and high, which gives 1.5 x 20 = 30.
    EXPECT_NEAR(default_in(single)->radius, 1.5f * 20.0f, 1e-3f);

    // A docked group: 3 x its cross-section radius, whatever the parameter.
    object* leader = named("Courier");
    object* cargo = named("Cargo 1");
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(cargo, nullptr);
    ASSERT_TRUE(object_is_docked(leader));
    ship_create_warp_effects(leader);
    // The 5 is given to show that it is ignored: for a docked group the size of the whole group
    // decides.
    own_params(leader, WD_WARP_IN, WT_DEFAULT).radius = 5.0f;
    ship_create_warp_effects(leader);
    // Exactly one ship of the group may be its leader, so the flag is set on one and taken from
    // the other.
    ship_of(leader).flags.set(Ship::Ship_Flags::Dock_leader);
    ship_of(cargo).flags.remove(Ship::Ship_Flags::Dock_leader);
    ASSERT_EQ(ship_of(leader).warpin_effect->warp_start(), 1);
    EXPECT_NEAR(default_in(leader)->radius, 3.0f * dock_group_max_cross_section_radius(leader), 1e-3f);

    // A portal smaller than the ship: 0.8 x the portal's radius.
    object* portal = warp_ship("Portal Box", vec3d{{{0.0f, 0.0f, 500.0f}}});
    // The ship starts far behind the portal. Its front reaches about 1400 units ahead, to z =
    // -600, so the portal at 500 still lies before it.
    object* big = warp_ship("Long Box", vec3d{{{0.0f, 0.0f, -2000.0f}}});
    ASSERT_NE(portal, nullptr);
    ASSERT_NE(big, nullptr);
    // The ship refers to its portal by object number, and the number must be there before the
    // start, when the effect turns it into a pointer.
    ship_of(big).warpout_portal_objnum = OBJ_INDEX(portal);
    shipfx_warpout_start(big);
    const WE_Default* through = default_out(big);
    EXPECT_EQ(through->portal_objp, portal);
    EXPECT_NEAR(through->radius, 0.8f * portal->radius, 1e-3f);
    // The plane is the portal's.
    EXPECT_NEAR(through->position.z, 500.0f, 1e-2f);
}

TEST_F(WarpWorld, PortalBehindTheShipStartsTooLate)
{
    // The ship stands at the origin and looks along z, so a portal at -500 lies behind it and
    // cannot be reached by flying on.
    object* portal = warp_ship("Portal Box", vec3d{{{0.0f, 0.0f, -500.0f}}});
    object* objp = warp_ship();
    ASSERT_NE(portal, nullptr);
    ASSERT_NE(objp, nullptr);
    ship_of(objp).warpout_portal_objnum = OBJ_INDEX(portal);
    log();
    shipfx_warpout_start(objp);
    // The late start is only logged. The departure goes on and gets its end time, which is checked
    // below.
    EXPECT_NE(log().find("special warpout started too late\n"), std::string::npos);
    const WE_Default* effect = default_out(objp);
    // Time to the end is the warp time alone, and the lifetime 2 s more.
    EXPECT_NEAR(static_cast<float>(stamp_until(effect->end_stamp)) / 1000.0f, effect->warp_time + 2.0f, 0.01f);
}

TEST_F(WarpWorld, StyleValuesMakeTheirEffects)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    struct Case {
        int style;
        const char* kind;
    };
    // Styles 0 to 2 give the default effect and 3 to 5 one style each. The last value has its
    // highest bit set: its low bits are 3, but it is not the style 3. It is cast because the
    // literal is unsigned and does not fit an int.
    const Case cases[] = {{0, "default"}, {1, "default"}, {2, "default"}, {3, "rvx"},
        {4, "dravik"}, {5, "hyperspace"}, {6, "inert"}, {static_cast<int>(0x80000003u), "default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The same ship is used for every case. Making the effects again replaces those of the
        // case before.
        own_params(objp, WD_WARP_IN, c.style);
        ship_create_warp_effects(objp);
        WarpEffect* effect = ship_of(objp).warpin_effect.get();
        ASSERT_NE(effect, nullptr);
        // The casts are tried in turn and the first that succeeds names the style. An effect that
        // is none of the four counts as inert.
        const std::string kind = dynamic_cast<WE_Default*>(effect) != nullptr      ? "default"
                                 : dynamic_cast<WE_RVX*>(effect) != nullptr        ? "rvx"
                                 : dynamic_cast<WE_Dravik*>(effect) != nullptr     ? "dravik"
                                 : dynamic_cast<WE_Hyperspace*>(effect) != nullptr ? "hyperspace"
                                                                                    : "inert";
        EXPECT_EQ(kind, c.kind);
        // An unknown style still gives an object, so code that uses the effect finds no null
        // pointer. It reports itself as invalid and does not start.
        if (c.style == 6) {
            EXPECT_FALSE(effect->is_valid());
            EXPECT_EQ(effect->warp_start(), 0);
        }
    }
}

TEST_F(WarpWorld, FireballTypeFromTheLowBitsOfANamedStyle)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    own_params(objp, WD_WARP_IN, static_cast<int>(0x80000003u));
    ship_create_warp_effects(objp);
    // The style's highest bit chose the default effect; the 3 in the low bits now has to turn up
    // as the type of its fireball.
    ASSERT_EQ(ship_of(objp).warpin_effect->warp_start(), 1);
    bool found = false;
    // New objects wait in the pending list until they are committed, so the fireball is looked for
    // there first.
    for (object* o = GET_FIRST(&obj_pending_list); o != END_OF_LIST(&obj_pending_list); o = GET_NEXT(o)) {
        if (o->type == OBJ_FIREBALL && Fireballs[o->instance].fireball_type == 3) {
            found = true;
        }
    }
    // After the commit the same search goes through the used list. The fireball is found whichever
    // list holds it.
    obj_commit_created_objects();
    for (object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
        if (o->type == OBJ_FIREBALL && Fireballs[o->instance].fireball_type == 3) {
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(WarpWorld, FailedFireballEndsTheEffectAtOnce)
{
    object* arriving = warp_ship();
    object* leaving = warp_ship(Damage_class, vec3d{{{300.0f, 0.0f, 0.0f}}});
    ASSERT_NE(arriving, nullptr);
    ASSERT_NE(leaving, nullptr);
    // The count is restored straight after the two starts, before the other checks, because it is
    // a global that other tests use.
    const int types = Num_fireball_types;
    Num_fireball_types = 0; // no fireball type can be made
    EXPECT_EQ(ship_of(arriving).warpin_effect->warp_start(), 0);
    EXPECT_EQ(ship_of(leaving).warpout_effect->warp_start(), 0);
    Num_fireball_types = types;
    // A failed start ends as a completed warp would: the arriving ship is simply present and
    // stays, while the leaving one is marked as gone. Neither is left halfway.
    EXPECT_FALSE(ship_of(arriving).is_arriving());
    EXPECT_FALSE(departed(arriving));
    EXPECT_TRUE(departed(leaving));
}

TEST_F(WarpWorld, HyperspaceDurationAndLinearArrival)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    warp_params& p = own_params(objp, WD_WARP_IN, WT_HYPERSPACE);
    p.time = 0;
    ship_create_warp_effects(objp);
    auto* zero = dynamic_cast<WE_Hyperspace*>(ship_of(objp).warpin_effect.get());
    ASSERT_NE(zero, nullptr);
    // A time of 0 is replaced by 1000 ms, so that the effect never has to divide by a zero
    // duration.
    EXPECT_EQ(zero->duration, 1000);

    // A second record is added for the main part. The reference p is not used after this line,
    // since adding may have moved its record.
    warp_params& q = own_params(objp, WD_WARP_IN, WT_HYPERSPACE);
    q.time = 900;
    // With the exponent 1 the distance left shrinks evenly with time, which makes the position in
    // each frame easy to work out.
    q.accel_exp = 1.0f;
    ship_create_warp_effects(objp);
    auto* effect = dynamic_cast<WE_Hyperspace*>(ship_of(objp).warpin_effect.get());
    ASSERT_NE(effect, nullptr);
    // The place is copied before the start, because the start moves the ship back by the travel
    // distance at once.
    const vec3d destination = objp->pos;
    const float start = seconds(m_harness.mission_time());
    shipfx_warpin_start(objp);
    EXPECT_TRUE(flag(objp, Ship::Ship_Flags::Arriving_stage_1));
    // The effect itself sets the position in each frame. With physics on, the two would move the
    // ship against each other, so physics returns only at the end.
    EXPECT_FALSE(objp->flags[Object::Object_Flags::Physics]);
    EXPECT_NEAR(objp->pos.z, destination.z - effect->travel_distance, 1e-2f);
    for (int i = 0; i < 20; ++i) {
        m_harness.step();
        // The part of the 900 ms that has passed. At 0.45 seconds t is 0.5, and the ship should be
        // half the travel distance short of its goal.
        const float t = (seconds(m_harness.mission_time()) - start) / 0.9f;
        if (t >= 1.0f) {
            break;
        }
        // The effect counts whole milliseconds of the game ticker.
        EXPECT_NEAR(objp->pos.z, destination.z - effect->travel_distance * (1.0f - t),
            effect->travel_distance * 1.5f / 900.0f)
            << "frame " << i;
    }
    step_until([&] { return !ship_of(objp).is_arriving(); }, 1.0f);
    EXPECT_FALSE(ship_of(objp).is_arriving());
    // At the end the ship stands at its destination itself, without a rest from the last frame.
    EXPECT_NEAR(objp->pos.z, destination.z, 1e-3f);
    EXPECT_TRUE(objp->flags[Object::Object_Flags::Physics]);
}

TEST_F(WarpWorld, DravikStagesAndArrival)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    warp_params& p = own_params(objp, WD_WARP_IN, WT_DRAVIK);
    // The animation's name goes into the record before the effects are made.
    std::strcpy(p.anim, "dravikwarp");
    p.time = 8000;
    ship_create_warp_effects(objp);
    auto* effect = dynamic_cast<WE_Dravik*>(ship_of(objp).warpin_effect.get());
    ASSERT_NE(effect, nullptr);
    // Five stages numbered from 1 to 5, so the range ends at the address of element 6. Together
    // they give the 8000 ms: 1200 + 1600 + 2400 + 1600 + 1200.
    EXPECT_EQ(std::vector<int>(effect->stage_durations + 1, effect->stage_durations + 6),
        (std::vector<int>{1200, 1600, 2400, 1600, 1200}));

    warp_params& shorter = own_params(objp, WD_WARP_IN, WT_DRAVIK);
    std::strcpy(shorter.anim, "dravikwarp");
    shorter.time = 5000;
    ship_create_warp_effects(objp);
    // Making the effects again has replaced the old effect, so the pointer has to be fetched anew.
    effect = dynamic_cast<WE_Dravik*>(ship_of(objp).warpin_effect.get());
    ASSERT_NE(effect, nullptr);
    // The other four stages take 5600 ms together, more than the 5000 asked for, so no time is
    // left over for the middle one. It gets 3400 ms, and the whole arrival takes 9000.
    EXPECT_EQ(effect->stage_durations[3], 3400);

    const float start = seconds(m_harness.mission_time());
    shipfx_warpin_start(objp);
    EXPECT_EQ(effect->stage, 1);
    EXPECT_TRUE(flag(objp, Ship::Ship_Flags::Arriving_stage_1));
    // Each stage starts in the frame that finds the one before it over, so
    // every stage boundary may add up to one frame.
    const float frame = 1.0f / 30.0f + 0.005f;
    const float stage_2 = step_until([&] { return flag(objp, Ship::Ship_Flags::Arriving_stage_2); });
    // The ship appears with stage 3, after the 1.2 and 1.6 seconds of the first two. It can be
    // late by a frame for each of these two stages, but not early.
    EXPECT_GE(stage_2 - start, 2.8f - 0.005f);
    EXPECT_LE(stage_2 - start, 2.8f + 2.0f * frame);
    EXPECT_EQ(effect->stage, 3);
    EXPECT_TRUE(objp->phys_info.flags & Physics::Warp_in);
    const float end = step_until([&] { return !ship_of(objp).is_arriving(); });
    EXPECT_GE(end - start, 9.0f - 0.005f);
    // All five stages have ended here, so up to five frames may have been added to the 9 seconds.
    EXPECT_LE(end - start, 9.0f + 5.0f * frame);
}

TEST_F(WarpWorld, DravikFrameOpensSweepsAndCloses)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    warp_params& p = own_params(objp, WD_WARP_OUT, WT_DRAVIK);
    std::strcpy(p.anim, "dravikwarp");
    p.time = 8000;
    ship_create_warp_effects(objp);
    auto* effect = dynamic_cast<WE_Dravik*>(ship_of(objp).warpout_effect.get());
    ASSERT_NE(effect, nullptr);
    objp->flags.remove(Object::Object_Flags::Physics); // the frame moves, the ship stays
    shipfx_warpout_start(objp);
    EXPECT_TRUE(flag(objp, Ship::Ship_Flags::Depart_warp));
    // The frame begins as a thin upright line: no width yet, and 0.002 of its height.
    EXPECT_FLOAT_EQ(effect->width, 0.0f);
    EXPECT_FLOAT_EQ(effect->height, 0.002f * effect->full_height);

    // Opening: full width, then full height, at the front of the ship.
    step_until([&] { return effect->stage == 2; });
    // Stage 1 widens the frame and stage 2 raises it. Each value is checked in the first frame of
    // the stage after it, when it has to be complete.
    EXPECT_NEAR(effect->width, effect->full_width, 1e-3f);
    step_until([&] { return effect->stage == 3; });
    // The growth of one full height is added to the 0.002 it started with, which gives 1.002.
    EXPECT_NEAR(effect->height, 1.002f * effect->full_height, 1e-3f);
    // The sweep may already have gone on for a frame when stage 3 is seen. A frame is about 1.4
    // percent of its 2400 ms, well within the 5 percent allowed.
    EXPECT_NEAR(effect->position.z, objp->pos.z + effect->z_start, 0.05f * (effect->z_start - effect->z_end));
    // The sweep runs to the back; then the frame closes.
    step_until([&] { return effect->stage == 4; });
    EXPECT_NEAR(effect->position.z, objp->pos.z + effect->z_end, 1e-3f);
    step_until([&] { return effect->stage == 5; });
    // Closing runs in the opposite order: the height goes back to 0.002 in stage 4, then the width
    // shrinks in stage 5.
    EXPECT_NEAR(effect->height, 0.002f * effect->full_height, 1e-3f);
    // Keeps the width of the last frame before the departure. The condition is asked once for each
    // frame and notes the width only while the ship is still there.
    float last_width = effect->width;
    EXPECT_GE(step_until([&] {
        if (departed(objp)) {
            return true;
        }
        last_width = effect->width;
        return false;
    }),
        0.0f);
    // Stage 5 lasts 1200 ms, so its last frame stands for less than 3 percent of the width. A
    // tenth leaves room for the timing.
    EXPECT_LT(last_width, 0.1f * effect->full_width);
}

TEST_F(WarpWorld, StylesWithoutTheirBitmapsEndOnStart)
{
    object* dravik = warp_ship();
    object* rvx = warp_ship(Damage_class, vec3d{{{200.0f, 0.0f, 0.0f}}});
    ASSERT_NE(dravik, nullptr);
    ASSERT_NE(rvx, nullptr);
    std::strcpy(own_params(dravik, WD_WARP_IN, WT_DRAVIK).anim, "nosuchwarp");
    // The style constant WT_VELMORA makes the WE_RVX effect. Here it is used for leaving while the
    // other ship arrives, so both directions are covered.
    std::strcpy(own_params(rvx, WD_WARP_OUT, WT_VELMORA).anim, "nosuchwarp");
    ship_create_warp_effects(dravik);
    ship_create_warp_effects(rvx);
    EXPECT_EQ(ship_of(dravik).warpin_effect->warp_start(), 0);
    // Without its bitmap the effect does not open at all: the arriving ship is there at once, and
    // the leaving one is gone at once.
    EXPECT_FALSE(ship_of(dravik).is_arriving());
    EXPECT_EQ(ship_of(rvx).warpout_effect->warp_start(), 0);
    EXPECT_TRUE(departed(rvx));
}

TEST_F(WarpWorld, RvxKeepsItsFlashStageAsLongAsTheFlash)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    warp_params& p = own_params(objp, WD_WARP_IN, WT_VELMORA);
    std::strcpy(p.anim, "RVXBeam"); // names are lower-cased
    // The 200 ms are shorter than both animations, so the test can tell which stage follows the
    // parameter and which the flash.
    p.time = 200;
    ship_create_warp_effects(objp);
    auto* effect = dynamic_cast<WE_RVX*>(ship_of(objp).warpin_effect.get());
    ASSERT_NE(effect, nullptr);
    // The beam has 3 frames at 10 a second, 300 ms, and the flash 6 frames, 600 ms. The flash
    // comes from the file that has "-shockwave" added to the beam's name.
    EXPECT_EQ(effect->beam_duration, 300);
    EXPECT_EQ(effect->flash_duration, 600);
    // Stage 0 takes the 200 ms as given. Stage 1 would cut the flash short with that, so it gets
    // the flash's 600.
    EXPECT_EQ(effect->stage_durations[0], 200);
    EXPECT_EQ(effect->stage_durations[1], 600);

    const float start = seconds(m_harness.mission_time());
    shipfx_warpin_start(objp);
    const float flash = step_until([&] { return effect->stage == 1; });
    // Here the stages count from 0, so stage 1 is the second one and begins when the 200 ms are
    // over.
    EXPECT_NEAR(flash - start, 0.2f, 0.05f);
    EXPECT_TRUE(flag(objp, Ship::Ship_Flags::Arriving_stage_2));
    const float end = step_until([&] { return !ship_of(objp).is_arriving(); });
    EXPECT_NEAR(end - flash, 0.6f, 0.05f);
}

// ---- The starts ----

TEST_F(WarpWorld, WarpInOfADockedGroupGoesThroughItsLeader)
{
    object* leader = named("Courier");
    object* cargo = named("Cargo 1");
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(cargo, nullptr);
    ship_of(leader).flags.set(Ship::Ship_Flags::Dock_leader);
    ship_of(cargo).flags.remove(Ship::Ship_Flags::Dock_leader);
    ship_create_warp_effects(leader);
    ship_create_warp_effects(cargo);

    // A start on a docked ship that is not the leader does nothing, neither for itself nor for the
    // group.
    shipfx_warpin_start(cargo);
    EXPECT_FALSE(ship_of(cargo).is_arriving());
    EXPECT_FALSE(ship_of(leader).is_arriving());

    shipfx_warpin_start(leader);
    EXPECT_TRUE(flag(leader, Ship::Ship_Flags::Arriving_stage_1));
    // The follower gets flags of its own kind. They tell a ship that is carried along from the one
    // whose effect runs.
    EXPECT_TRUE(flag(cargo, Ship::Ship_Flags::Arriving_stage_1_dock_follower));
    EXPECT_FALSE(flag(leader, Ship::Ship_Flags::Arriving_stage_1_dock_follower));

    log();
    // A second start while the first is running is refused with a log line.
    shipfx_warpin_start(leader);
    EXPECT_NE(log().find("Ship 'Courier' is already arriving!\n"), std::string::npos);

    step_until([&] { return flag(leader, Ship::Ship_Flags::Arriving_stage_2); });
    // The follower's flags change in the same step as the leader's, and the old one is removed, so
    // the follower is never in two stages.
    EXPECT_TRUE(flag(cargo, Ship::Ship_Flags::Arriving_stage_2_dock_follower));
    EXPECT_FALSE(flag(cargo, Ship::Ship_Flags::Arriving_stage_1_dock_follower));
    step_until([&] { return !ship_of(leader).is_arriving(); });
    EXPECT_FALSE(ship_of(cargo).is_arriving());
}

TEST_F(WarpWorld, DockedGroupArrivesThroughTheLeadersFrameOnly)
{
    object* leader = named("Courier");
    object* cargo = named("Cargo 1");
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(cargo, nullptr);
    ship_of(leader).flags.set(Ship::Ship_Flags::Dock_leader);
    ship_of(cargo).flags.remove(Ship::Ship_Flags::Dock_leader);
    // Both ships get a Dravik effect of their own, so the follower would have a frame to open if
    // its effect were run too.
    for (object* objp : {leader, cargo}) {
        warp_params& p = own_params(objp, WD_WARP_IN, WT_DRAVIK);
        std::strcpy(p.anim, "dravikwarp");
        p.time = 8000;
        ship_create_warp_effects(objp);
    }
    auto* follower_effect = dynamic_cast<WE_Dravik*>(ship_of(cargo).warpin_effect.get());
    ASSERT_NE(follower_effect, nullptr);
    shipfx_warpin_start(leader);
    // 100 steps are 3.3 seconds, past the 2.8 at which the leader reaches its second arrival
    // stage.
    m_harness.step(100);
    // Stage 0 means that the effect has not started. The follower's stage flag below comes from
    // the leader's effect alone.
    EXPECT_EQ(follower_effect->stage, 0);
    EXPECT_TRUE(flag(cargo, Ship::Ship_Flags::Arriving_stage_2_dock_follower));
    step_until([&] { return !ship_of(leader).is_arriving(); });
    EXPECT_FALSE(ship_of(cargo).is_arriving());
}

TEST_F(WarpWorld, ArrivalWithoutWarpIsPresentAtOnceWithoutTheHook)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    ship_of(objp).flags.set(Ship::Ship_Flags::No_arrival_warp);
    ASSERT_TRUE(The_script_state.create_lua_state());
    // The counter has to exist before the hook runs: in Lua, adding 1 to an unset variable is an
    // error.
    ASSERT_TRUE(run_script_code("asked = 0"));
    // The override counts its calls and returns false, so it does not take over and the arrival
    // goes on as usual.
    ASSERT_TRUE(add_script_override(OnWarpIn->getHookIdentifier(), "asked = asked + 1 return false"));
    shipfx_warpin_start(objp);
    EXPECT_EQ(script_global_text("asked"), "1");
    // The hook was asked once, and after that the ship is present without a stage or a physics
    // flag.
    EXPECT_FALSE(ship_of(objp).is_arriving());
    EXPECT_FALSE(objp->phys_info.flags & Physics::Warp_in);
}

TEST_F(WarpWorld, DepartureWithoutWarpRemovesTheGroupAtOnce)
{
    object* leader = named("Courier");
    object* cargo = named("Cargo 1");
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(cargo, nullptr);
    ship_create_warp_effects(leader);
    ship_of(leader).flags.set(Ship::Ship_Flags::No_departure_warp);
    // Only the leader has the flag and only it is started, but the docked cargo has to go with it.
    shipfx_warpout_start(leader);
    EXPECT_TRUE(departed(leader));
    EXPECT_TRUE(departed(cargo));
    // No fireball was made, so the group left without an effect and not through a very short one.
    EXPECT_EQ(count_objects(OBJ_FIREBALL), 0);
}

TEST_F(WarpWorld, DisabledDyingAndOverriddenDepartures)
{
    object* disabled = warp_ship();
    ASSERT_NE(disabled, nullptr);
    ship_of(disabled).flags.set(Ship::Ship_Flags::Disabled);
    shipfx_warpout_start(disabled);
    // A disabled ship cannot start a departure, so the flag is never set.
    EXPECT_FALSE(flag(disabled, Ship::Ship_Flags::Depart_warp));

    // A script that takes over: the ship stays as it was.
    ASSERT_TRUE(The_script_state.create_lua_state());
    // The condition ties this override to the one ship by its name, so it does not answer for
    // other ships.
    ASSERT_TRUE(
        add_script_override(OnWarpOut->getHookIdentifier(), "return true", {{CHC_SHIP, ship_of(disabled).ship_name}}));
    shipfx_warpout_start(disabled);
    EXPECT_FALSE(flag(disabled, Ship::Ship_Flags::Depart_warp));
    EXPECT_FALSE(departed(disabled));
    // A large ship's departure raises this threshold to 1. Here it must still be 0, since no
    // departure began.
    EXPECT_EQ(ship_of(disabled).ship_guardian_threshold, 0);

    object* overridden = warp_ship(Damage_class, vec3d{{{0.0f, 300.0f, 0.0f}}});
    // This override has no condition and applies to the arrival of any ship. It returns true, so
    // the ship does not enter an arrival stage.
    ASSERT_TRUE(add_script_override(OnWarpIn->getHookIdentifier(), "return true"));
    shipfx_warpin_start(overridden);
    EXPECT_FALSE(ship_of(overridden).is_arriving());
}

TEST_F(WarpWorld, CapitalShipKeepsItsHullWhileLeavingAndCannotStartTwice)
{
    object* objp = warp_ship("Long Box");
    ASSERT_NE(objp, nullptr);
    shipfx_warpout_start(objp);
    // Long Box has the "capital" flag, and starting its departure raises the threshold from 0 to
    // 1.
    EXPECT_EQ(ship_of(objp).ship_guardian_threshold, 1);
    EXPECT_TRUE(flag(objp, Ship::Ship_Flags::Depart_warp));
    log();
    shipfx_warpout_start(objp);
    // The second call finds the departing flag set and stops with a log line, so the running
    // effect is not started again.
    EXPECT_NE(log().find("Ship is already departing!\n"), std::string::npos);
}

// ---- Drawing ----

TEST_F(WarpWorld, ClipPlanesOfDefaultAndDravik)
{
    object* objp = warp_ship();
    ASSERT_NE(objp, nullptr);
    shipfx_warpin_start(objp);
    auto* effect = default_in(objp);
    // Both vectors are left unset, so their values mean something only after warp_clip_plane() has
    // returned 1.
    vec3d pos;
    vec3d normal;
    // An arriving ship is cut at the plane of its effect, so the plane has to have the effect's
    // own position and normal.
    EXPECT_EQ(warp_clip_plane(effect, &pos, &normal), 1);
    EXPECT_FLOAT_EQ(pos.z, effect->position.z);
    EXPECT_FLOAT_EQ(normal.z, effect->normal.z);

    object* other = warp_ship(Damage_class, vec3d{{{300.0f, 0.0f, 0.0f}}});
    std::strcpy(own_params(other, WD_WARP_OUT, WT_DRAVIK).anim, "dravikwarp");
    ship_create_warp_effects(other);
    shipfx_warpout_start(other);
    auto* dravik = dynamic_cast<WE_Dravik*>(ship_of(other).warpout_effect.get());
    ASSERT_NE(dravik, nullptr);
    EXPECT_EQ(warp_clip_plane(dravik, &pos, &normal), 1);
    // The Dravik frame cuts the departing ship with a plane that faces against its direction of
    // flight and moves with the frame.
    EXPECT_FLOAT_EQ(normal.z, -1.0f);
    EXPECT_FLOAT_EQ(pos.z, dravik->position.z);
}

// What a warp effect queued for one frame of drawing: the vertex counts of
// the batched draws, in order.
std::vector<long> drawn_batches(WarpEffect* effect, kest::testing::GrRecorder& rec)
{
    // Drawing needs an open frame and an eye. The eye stands at the origin and looks along z,
    // which is why the tests put their ships at z = 200.
    g3_begin_frame(true);
    g3_setup_eye(&vmd_zero_vector, &vmd_identity_matrix, 1.0f);
    // Setting up the frame may make graphics calls of its own. The list is emptied afterwards, so
    // that only the effect's draws are counted.
    rec.clear();
    // The effect only queues its triangles. The batching call after it sends them to the recorder,
    // so both are needed before the frame ends.
    effect->warp_render();
    batching_draw_all(false);
    g3_finish_frame();
    std::vector<long> counts;
    for (const kest::testing::GrCall& call : rec.calls()) {
        if (call.op == "op_render_primitives_batched") {
            // Argument 4 of the recorded call is the vertex count.
            counts.push_back(static_cast<long>(call.i(4)));
        }
    }
    return counts;
}

TEST_F(WarpWorld, DravikQueuesItsFrameAndRvxItsBeamAndFlash)
{
    // The bitmap manager draws through the screen record, which the recorder
    // takes over until it goes.
    kest::testing::GrRecorder rec;

    object* dravik_ship = warp_ship(Damage_class, vec3d{{{0.0f, 0.0f, 200.0f}}});
    ASSERT_NE(dravik_ship, nullptr);
    std::strcpy(own_params(dravik_ship, WD_WARP_IN, WT_DRAVIK).anim, "dravikwarp");
    ship_create_warp_effects(dravik_ship);
    shipfx_warpin_start(dravik_ship);
    // The frame starts with no width. After ten steps, a third of a second into its 1.2 seconds of
    // opening, there is something to draw.
    m_harness.step(10);
    // One oriented quad: two triangles.
    EXPECT_EQ(drawn_batches(ship_of(dravik_ship).warpin_effect.get(), rec), std::vector<long>({6}));

    object* rvx_ship = warp_ship(Damage_class, vec3d{{{300.0f, 0.0f, 200.0f}}});
    ASSERT_NE(rvx_ship, nullptr);
    warp_params& p = own_params(rvx_ship, WD_WARP_IN, WT_VELMORA);
    std::strcpy(p.anim, "rvxbeam");
    p.time = 200;
    ship_create_warp_effects(rvx_ship);
    auto* rvx = dynamic_cast<WE_RVX*>(ship_of(rvx_ship).warpin_effect.get());
    ASSERT_NE(rvx, nullptr);
    shipfx_warpin_start(rvx_ship);
    // One step is 33 ms, well inside the 200 ms of stage 0.
    m_harness.step();
    // Stage 0: the beam strip alone.
    EXPECT_EQ(drawn_batches(rvx, rec).size(), 1u);
    // Stage 1 begins after about 200 ms, while the beam's 300 ms are still running. Drawing at
    // once therefore catches the beam and the flash together.
    step_until([&] { return rvx->stage == 1; });
    // Stage 1: the beam while its frames last, and the flash.
    EXPECT_EQ(drawn_batches(rvx, rec).size(), 2u);
}

} // namespace
