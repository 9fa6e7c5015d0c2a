// The target monitor and the extra target data panel on the harness's
// fixture mission, drawn on the recording back end: which targets it keeps,
// the hull, subsystem, distance and speed lines, the flashing, the model
// drawing by wireframe mode, and the orders and docking lines.
#include "hud/hudtargetbox.h"

#include "hud_cockpit_scene.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "gamesequence/gamesequence.h"
#include "iff_defs/iff_defs.h"
#include "ship/ship_lookup.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionparse.h"
#include "object/objectdock.h"
#include "ship/ship_subsystems.h"
#include "systemvars/systemvars.h"
#include "weapon/weapon.h"

#include <cstring>
#include <set>

namespace {

using ai_testing::vec;
using hud_testing::DrawnText;

// Places the monitor at 100, 100 with fixed offsets, so the positions expected in the tests are
// 100 plus the offset set here. The detail setting is a global, saved in SetUp and restored in
// TearDown.
class TargetBox : public hud_testing::CockpitScene {
protected:
    void putFiles() override
    {
        // The monitor needs two frames: the first is drawn behind the model as background and the
        // second over it as foreground.
        m_game.put_file("data/hud/monitor.ani", hud_testing::animation(2, 100, 80, 10));
        m_game.put_file("data/hud/bar.ani", hud_testing::animation(2, 4, 40, 10));
    }
    void SetUp() override
    {
        CockpitScene::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the gauge would be set up on a half-built scene.
        if (HasFatalFailure()) {
            return;
        }
        m_saved_detail = Detail_settings.target_view_model;
        Detail_settings.target_view_model = 1;
        m_box.loadBitmaps("monitor", "", "bar", "TargetStatic");
        m_box.setViewportOffset(10, 10);
        m_box.setViewportSize(80, 60);
        m_box.setIntegrityBarOffset(100, 0);
        m_box.setIntegrityBarClipHeight(40);
        m_box.setNameOffset(0, 100);
        m_box.setClassOffset(0, 120);
        m_box.setDistanceOffset(0, 140);
        m_box.setSpeedOffset(0, 160);
        m_box.setHullOffset(200, 180);
        place_gauge(m_box, 100, 100);
        // Static left playing by an earlier test could otherwise affect what this one draws.
        targetbox_static_playing = false;
    }
    void TearDown() override
    {
        Detail_settings.target_view_model = m_saved_detail;
        CockpitScene::TearDown();
    }
    // Writes the target directly into the player's AI entry; the name must be that of an object in
    // the scene.
    void target(const char* name) { Player_ai->target_objnum = objnum(name); }

    HudGaugeTargetBox m_box;
    // The framework calls TearDown even after a failed SetUp, so this default is what gets written
    // back if the real setting was never read.
    int m_saved_detail = 1;
};

TEST_F(TargetBox, AShipTargetShowsItsNameClassAndHullRightAlignedAtTheHullOffset)
{
    place("Alpha 2", vec(0, 0, 100));
    target("Alpha 2");
    struct Case {
        float fraction;
        const char* text;
    };
    // A fraction of 0.003 is 0.3 percent and would round to 0, yet it must read 1%: only a hull at
    // exactly 0 shows 0%. The texts differ in length, so their left edges move, from 284 for "1%"
    // to 268 for "100%".
    for (const Case c : {Case{0.003f, "1%"}, Case{0.0f, "0%"}, Case{0.5f, "50%"}, Case{1.0f, "100%"}}) {
        obj("Alpha 2")->hull_strength = c.fraction * shp("Alpha 2").ship_max_hull_strength;
        const auto drawn = render(m_box);
        const DrawnText* hull = find(drawn, c.text);
        // Asserted rather than expected, because the pointer is dereferenced right after.
        ASSERT_NE(hull, nullptr) << c.text;
        // Its right edge at the offset: 8 pixels a character.
        EXPECT_EQ(hull->x + 8.0f * static_cast<float>(std::strlen(c.text)), 300.0f) << c.text;
        EXPECT_EQ(hull->y, 280.0f);
    }
    const auto drawn = render(m_box);
    ASSERT_NE(find(drawn, "Alpha 2"), nullptr);
    EXPECT_EQ(find(drawn, "Alpha 2")->y, 200.0f);
    EXPECT_NE(find(drawn, "Fixture Wedge"), nullptr);
}

TEST_F(TargetBox, ATargetOfAnotherKindIsDroppedWithoutAnyDrawing)
{
    int waypoint = -1;
    // Takes the first waypoint in the object table, so the fixture mission has to contain at least
    // one.
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        if (Objects[i].type == OBJ_WAYPOINT) {
            waypoint = i;
            break;
        }
    }
    ASSERT_GE(waypoint, 0);
    Player_ai->target_objnum = waypoint;
    const auto drawn = render(m_box);
    // Rendering is not read-only here: the gauge itself clears the player's target when it cannot
    // show the kind.
    EXPECT_EQ(Player_ai->target_objnum, -1);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(Hud_text_flash.text[0], '\0');
}

TEST_F(TargetBox, ASubsystemNameWithABarDrawsTwoLinesTheSecondAtTheBottom)
{
    place("Gunship", vec(0, 0, 300));
    target("Gunship");
    ship_subsys* ss = GET_FIRST(&shp("Gunship").subsys_list);
    ASSERT_NE(ss, nullptr);
    // The bar splits the name into two lines and is not drawn itself.
    ship_subsys_set_name(ss, "Main|Gun");
    Player_ai->targeted_subsys = ss;
    const auto drawn = render(m_box);
    const DrawnText* top = find(drawn, "Main");
    const DrawnText* bottom = find(drawn, "Gun");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    // Base line at the viewport's bottom (100 + 10 + 60): the last line's top
    // one font height above it, the line before a height and a pixel higher.
    EXPECT_EQ(bottom->y, 170.0f - 16.0f);
    // The bottom line is at 170 - 16 = 154 and this one another 17 higher, at 137.
    EXPECT_EQ(top->y, 170.0f - 16.0f - 17.0f);
    // The viewport's left edge is 100 + 10 = 110, and the text is set in 2 pixels from it.
    EXPECT_EQ(top->x, 112.0f);
}

TEST_F(TargetBox, DistanceIsScaledOnlyByAPositiveMultiplier)
{
    place("Alpha 2", vec(0, 0, 100));
    target("Alpha 2");
    Player_ai->current_target_distance = 500.0f;
    // Trend 2 adds no mark to the number, while trend 1, tried at the end, adds a minus sign.
    Player_ai->current_target_dist_trend = 2;
    struct Case {
        float factor;
        const char* text;
    };
    // A factor of 0 or below leaves the distance at 500 instead of giving 0 or a negative number;
    // a factor of 2 gives 500 * 2 = 1000.
    for (const Case c : {Case{0.0f, "d: 500"}, Case{-1.0f, "d: 500"}, Case{2.0f, "d: 1000"}}) {
        Hud_length_unit_factor = c.factor;
        const auto drawn = render(m_box);
        const DrawnText* d = find(drawn, c.text);
        ASSERT_NE(d, nullptr) << c.factor;
        EXPECT_EQ(d->y, 240.0f);
    }
    Player_ai->current_target_dist_trend = 1;
    // Needed for the last check to read 500, since the loop leaves the factor at 2; it also leaves
    // the global neutral for later tests.
    Hud_length_unit_factor = 1.0f;
    EXPECT_NE(find(render(m_box), "d: 500-"), nullptr);
}

TEST_F(TargetBox, AStillShipDockedToAMovingOneShowsTheMovingShipsSpeed)
{
    object* courier = obj("Courier");
    object* cargo = obj("Cargo 1");
    // The test depends on the mission starting with these two docked; otherwise there would be no
    // partner to take the speed from.
    ASSERT_TRUE(dock_check_find_direct_docked_object(courier, cargo));
    // Velocity and speed are separate fields, so both are set to keep each object consistent.
    courier->phys_info.vel = vec(0, 0, 30);
    courier->phys_info.speed = 30.0f;
    cargo->phys_info.vel = vec(0, 0, 0);
    cargo->phys_info.speed = 0.0f;
    Player_ai->target_objnum = OBJ_INDEX(cargo);
    Player_ai->current_target_speed_trend = 2;
    EXPECT_NE(find(render(m_box), "s: 30"), nullptr);
}

TEST_F(TargetBox, TheWireframeControlCyclesTheFirstThreeModes)
{
    // Mode 3 is valid but the control never leads to it: 0, 1 and 2 follow each other in a ring,
    // and from 3 it goes back to 0. The mode is set before each call, so the steps do not depend
    // on one another.
    for (const auto& step : {std::make_pair(0, 1), std::make_pair(1, 2), std::make_pair(2, 0), std::make_pair(3, 0)}) {
        targetbox_wireframe_mode = step.first;
        hud_targetbox_cycle_wireframe();
        EXPECT_EQ(targetbox_wireframe_mode, step.second) << step.first;
    }
}

TEST_F(TargetBox, EachWireframeModePassesItsFlagWord)
{
    struct Case {
        int mode;
        bool desaturate;
        bool ship;
        unsigned int flags;
    };
    // The words are written out so that a change to any bit shows. Compared within a mode,
    // desaturation adds 0x4 (mode 2: 0x2000000 becomes 0x2000004) and a ship adds 0x10000 (mode 0:
    // 0x2000100 becomes 0x2010100). With both, mode 1 goes from 0x6000380 to 0x6010384.
    for (const Case c : {Case{0, false, false, 0x2000100u}, Case{1, false, false, 0x6000380u},
             Case{2, false, false, 0x2000000u}, Case{3, false, false, 0x2000300u}, Case{0, false, true, 0x2010100u},
             Case{1, true, true, 0x6010384u}, Case{2, true, false, 0x2000004u}}) {
        EXPECT_EQ(hud_targetbox_model_flags(c.mode, c.desaturate, c.ship), c.flags) << c.mode;
    }
}

TEST_F(TargetBox, TheShipViewDrawsTheModelOnlyWhileTheDetailSettingAsksForIt)
{
    place("Alpha 2", vec(0, 0, 100));
    target("Alpha 2");
    // Goes through mode 3 as well, which the cycling control cannot reach.
    for (int mode = 0; mode < 4; ++mode) {
        targetbox_wireframe_mode = mode;
        render(m_box);
        EXPECT_GT(m_recorder->count("op_render_model"), 0u) << mode;
    }
    Detail_settings.target_view_model = 0;
    const auto drawn = render(m_box);
    // The loop above drew models, so a count of 0 holds only because the recorder reports the
    // latest render alone.
    EXPECT_EQ(m_recorder->count("op_render_model"), 0u);
    // Still the frames, the bar and the texts.
    EXPECT_NE(find(drawn, "Alpha 2"), nullptr);
    int monitor_draws = 0;
    for (const auto& b : bitmaps()) {
        // The conditional applies to the whole comparison, so a bitmap adds 1 when it is either of
        // the two monitor frames.
        monitor_draws += b.handle == m_box.monitorFrame() || b.handle == m_box.monitorFrame() + 1 ? 1 : 0;
    }
    EXPECT_EQ(monitor_draws, 2);
}

TEST_F(TargetBox, AWeaponWithoutAModelLeavesTheMonitorEmpty)
{
    const int swarm = weapon_info_lookup("Test Swarm");
    ASSERT_GE(swarm, 0);
    // Guards the premise: if the fixture ever gave this class a model, the checks below would no
    // longer test the empty case.
    ASSERT_LT(Weapon_info[swarm].model_num, 0);
    const vec3d pos = vec(0, 0, 50);
    const int weapon_obj = weapon_create(&pos, &vmd_identity_matrix, swarm, raider());
    ASSERT_GE(weapon_obj, 0);
    Player_ai->target_objnum = weapon_obj;
    const auto drawn = render(m_box);
    EXPECT_EQ(find(drawn, "Test Swarm"), nullptr);
    EXPECT_EQ(m_recorder->count("op_render_model"), 0u);
    EXPECT_EQ(bitmaps().size(), 1u) << "only the monitor's background, no foreground or bar";
}

TEST_F(TargetBox, AHiddenJumpNodeDropsTheTargetAndDrawsNothingOfIt)
{
    const vec3d pos = vec(0, 0, 500);
    jump_node* node = jump_node_create(&pos);
    ASSERT_NE(node, nullptr);
    jump_node_show(node, false);
    Player_ai->target_objnum = node->get_objnum();
    const auto drawn = render(m_box);
    // Unlike a weapon without a model, which keeps its monitor background, a hidden node ends the
    // targeting and leaves no text at all.
    EXPECT_EQ(Player_ai->target_objnum, -1);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(m_recorder->count("op_render_model"), 0u);
}

TEST_F(TargetBox, AHullHitFlashesTheHullLineIn200msPhasesFor1400ms)
{
    hud_targetbox_flash_hull();
    std::vector<bool> phases;
    // Takes eight samples, at 0 to 1400 ms. The line is lit at 0, 400, 800 and 1200 and dark at
    // the samples between, the last one included.
    for (int t = 0; t < 1600; t += 200) {
        phases.push_back(m_box.flashElement(TBOX_FLASH_HULL));
        // Time is moved by hand, so the phases are exact and the test does not wait.
        stamp_ticker += 200;
    }
    EXPECT_EQ(phases, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(TargetBox, TurretsAreNamedByWhatTheirBanksCarry)
{
    // A bare subsystem that belongs to no ship is enough, since the name is worked out from its
    // weapon banks.
    ship_subsys turret;
    turret.weapons.num_primary_banks = 0;
    turret.weapons.num_secondary_banks = 0;
    turret.weapons.num_tertiary_banks = 0;
    char name[NAME_LENGTH];
    hud_turret_type_name(&turret, name);
    EXPECT_STREQ(name, "Unused");
    // A turret with nothing but a tertiary bank is not unused, but it has no name of its own
    // either. The count stays at 1 for the cases below.
    turret.weapons.num_tertiary_banks = 1;
    hud_turret_type_name(&turret, name);
    EXPECT_STREQ(name, "Unknown");

    const int laser = weapon_info_lookup("Test Hull");
    const int missile = weapon_info_lookup("Test Swarm");
    weapon_info& wip = Weapon_info[laser];
    const auto saved = wip.wi_flags;
    struct Case {
        int primary;
        int secondary;
        Weapon::Info_Flags flag;
        bool set;
        const char* expected;
    };
    using WF = Weapon::Info_Flags;
    // The missile case carries a laser too, so a filled secondary bank wins over the primary. A
    // bomb in a primary bank also counts as a missile launcher, and a ballistic weapon gets the
    // plain name. In the last case the bank exists but holds -1, which reads as unused.
    for (const Case c : {Case{laser, -1, WF::Beam, false, "Laser turret"}, Case{laser, -1, WF::Beam, true, "Beam turret"},
             Case{laser, -1, WF::Flak, true, "Flak turret"}, Case{laser, missile, WF::Beam, false, "Missile lnchr"},
             Case{laser, -1, WF::Ballistic, true, "Turret"}, Case{laser, -1, WF::Bomb, true, "Missile lnchr"},
             Case{-1, -1, WF::Beam, false, "Unused"}}) {
        // Each case starts from the original flags; otherwise Beam from the second case would
        // still be set when Flak is tried.
        wip.wi_flags = saved;
        if (c.set) {
            wip.wi_flags.set(c.flag);
        }
        turret.weapons.num_primary_banks = 1;
        turret.weapons.primary_bank_weapons[0] = c.primary;
        // A secondary of -1 is still stored below, but with a bank count of 0 it is not looked at.
        turret.weapons.num_secondary_banks = c.secondary >= 0 ? 1 : 0;
        turret.weapons.secondary_bank_weapons[0] = c.secondary;
        hud_turret_type_name(&turret, name);
        EXPECT_STREQ(name, c.expected);
    }
    wip.wi_flags = saved;
}

// ---- Extra target data ----

class ExtraTargetData : public hud_testing::CockpitScene {
protected:
    void putFiles() override { m_game.put_file("data/hud/bracket.ani", hud_testing::animation(1, 8, 8, 10)); }
    void SetUp() override
    {
        // The scene has to exist first, because the bracket is loaded from the files it provides.
        CockpitScene::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_data.loadBitmap("bracket");
        m_data.setOrderOffset(0, 0);
        m_data.setOrderMaxWidth(400);
        m_data.setTimeOffset(0, 20);
        m_data.setDockOffset(0, 40);
        m_data.setDockMaxWidth(400);
        place_gauge(m_data, 100, 100);
        m_data.setActive(true);
        // All bits set, so no detail flag can hide the gauge, just as the two lines below keep the
        // view mode and the HUD switch from doing so.
        detail_flags = -1;
        viewer_mode_bits = 0;
        Hud_shown = 1;
    }
    // The bracket is the only bitmap this gauge loads, so any bitmap in the latest render must be
    // it.
    bool bracket_drawn() const { return !bitmaps().empty(); }

    HudGaugeExtraTargetData m_data;
};

TEST_F(ExtraTargetData, OrdersShowOnlyForFriendlyOrShowingSmallCraftAndDockingForAnyShip)
{
    // A friendly fighter without orders.
    place("Alpha 2", vec(0, 0, 100));
    Player_ai->target_objnum = objnum("Alpha 2");
    auto drawn = render(m_data);
    // Compares the complete list of texts, so a stray time or docking line would fail here as
    // well.
    EXPECT_EQ(texts_of(drawn), (std::vector<std::string>{"no orders"}));
    EXPECT_TRUE(bracket_drawn());

    // An enemy fighter whose team has neither order flag: nothing at all.
    ASSERT_GE(raider(), 0);
    place("Raider", vec(0, 0, 200));
    Player_ai->target_objnum = raider();
    const int raider_team = shp("Raider").team;
    const int saved_flags = Iff_teams[raider_team].iff_flags;
    // Both bits are cleared because the mission's own setting for the team is not relied on; the
    // saved flags go back once the enemy cases are done.
    Iff_teams[raider_team].iff_flags &= ~(IFFF_ORDERS_SHOWN | IFFF_ORDERS_HIDDEN);
    drawn = render(m_data);
    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(bracket_drawn());
    // Its team showing orders: they show.
    Iff_teams[raider_team].iff_flags |= IFFF_ORDERS_SHOWN;
    EXPECT_EQ(texts_of(render(m_data)), (std::vector<std::string>{"no orders"}));
    Iff_teams[raider_team].iff_flags = saved_flags;

    // A friendly capital ship never shows orders.
    place("Gunship", vec(0, 0, 300));
    Player_ai->target_objnum = objnum("Gunship");
    // Makes sure the empty result below comes from the ship's size. It also needs the Gunship
    // undocked, since a docking line would show for a ship of any size.
    ASSERT_FALSE(ship_class_is_small(&Ship_info[shp("Gunship").ship_info_index]));
    EXPECT_TRUE(render(m_data).empty());
}

TEST_F(ExtraTargetData, ADockedTargetNamesItsPartnerOrCountsThem)
{
    object* cargo = obj("Cargo 1");
    Player_ai->target_objnum = OBJ_INDEX(cargo);
    auto drawn = render(m_data);
    ASSERT_NE(find(drawn, "Docked: Courier"), nullptr);
    // The gauge's 100 plus the docking offset of 40.
    EXPECT_EQ(find(drawn, "Docked: Courier")->y, 140.0f);
    EXPECT_TRUE(bracket_drawn());

    object* other = obj("Alpha 2");
    // The cargo is already docked to the Courier, so this second link brings the count to 2 and
    // the text changes from a name to a number.
    dock_add_link(cargo, 7, other);
    drawn = render(m_data);
    // Removed before the check, as the texts are already captured and the scene should be left
    // with its original docking.
    dock_remove_link(cargo, other);
    EXPECT_NE(find(drawn, "Docked: 2 objects"), nullptr);
}

} // namespace

namespace {

// An asteroid of a type drawn with the player's ship model, ahead of the
// player.
class AsteroidTarget : public TargetBox {
protected:
    void SetUp() override
    {
        TargetBox::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_saved_types = Asteroid_info;
        asteroid_info type;
        // The player's ship model is already loaded, so the type needs no model file of its own.
        type.subtype_model_num[0] = Ship_info[Player_ship->ship_info_index].model_num;
        // This leaves a single type, which is why asteroid_type 0 below refers to it.
        Asteroid_info = {type};
        const vec3d pos = vec(0, 0, 200);
        m_objnum = obj_create(OBJ_ASTEROID, -1, 0, &vmd_identity_matrix, &pos, 5.0f, object_flags());
        ASSERT_GE(m_objnum, 0);
        obj_commit_created_objects();
        // Slot 0 matches the instance passed to obj_create, and it is reset first so that no
        // earlier state remains.
        Asteroids[0] = asteroid();
        Asteroids[0].flags = AF_USED;
        Asteroids[0].objnum = m_objnum;
        Asteroids[0].asteroid_type = 0;
        Player_ai->target_objnum = m_objnum;
    }
    void TearDown() override
    {
        // Undoes the asteroid parts before the base class takes down the scene they were added to.
        Asteroids[0] = asteroid();
        Asteroid_info = m_saved_types;
        TargetBox::TearDown();
    }
    // The colour of the model draws, 0..255.
    std::vector<int> model_colour() const
    {
        const auto* call = m_recorder->last("op_render_model");
        // An empty result makes the colour comparison fail with a message, where a missing draw
        // would otherwise mean following a null pointer.
        if (call == nullptr || call->mat == nullptr) {
            return {};
        }
        const vec4& c = call->mat->get_color();
        // Rounded, not cut off, because 64 / 255 stored as a float and scaled back may come out
        // just under 64.
        return {static_cast<int>(std::lround(c.x * 255.0f)), static_cast<int>(std::lround(c.y * 255.0f)),
            static_cast<int>(std::lround(c.z * 255.0f))};
    }

    std::vector<asteroid_info> m_saved_types;
    int m_objnum = -1;
};

TEST_F(AsteroidTarget, AnAsteroidShowsItsImpactTimeAndItsOutlineByWhetherItWillHit)
{
    // A negative time means no impact is coming, which is the state this first half needs.
    ASSERT_LT(asteroid_seconds_to_impact(&Objects[m_objnum]), 0.0f);
    // In these two modes the model's draw colour tells the threat: a dark yellow of 64, 64, 0
    // while the asteroid will miss.
    for (int mode : {1, 3}) {
        targetbox_wireframe_mode = mode;
        const auto drawn = render(m_box);
        EXPECT_NE(find(drawn, "asteroid"), nullptr);
        for (const auto& t : drawn) {
            EXPECT_EQ(t.text.find("impact"), std::string::npos) << t.text;
        }
        EXPECT_EQ(model_colour(), (std::vector<int>{64, 64, 0})) << mode;
    }

    // Heading into Alpha 2: the time to impact shows and the outline is white.
    place("Alpha 2", vec(0, 0, 100));
    // The asteroid is at 200 and Alpha 2 at 100, so a velocity of -20 closes the gap. Velocity,
    // desired velocity and heading object are set together to describe one course.
    Objects[m_objnum].phys_info.vel = vec(0, 0, -20);
    Objects[m_objnum].phys_info.desired_vel = vec(0, 0, -20);
    Asteroids[0].heading_objnum = objnum("Alpha 2");
    // The expected text is built from the same function the game offers, so the test checks the
    // display and its one decimal, not the collision arithmetic.
    const float seconds = asteroid_seconds_to_impact(&Objects[m_objnum]);
    ASSERT_GE(seconds, 0.0f);
    targetbox_wireframe_mode = 1;
    char expected[64];
    std::snprintf(expected, sizeof(expected), "impact: %.1f sec", seconds);
    EXPECT_NE(find(render(m_box), expected), nullptr);
    EXPECT_EQ(model_colour(), (std::vector<int>{255, 255, 255}));
}

} // namespace

namespace {

TEST_F(TargetBox, APlayersMissileHomingOnAShipShowsTheShipAndItsImpactTime)
{
    // The model sources the recorder saw for the wedge (Alpha 2) and the box
    // (Cargo 1) drawn as targets.
    auto sources = [this]() {
        std::set<const void*> out;
        // Collects the second argument of each model draw in the latest render. Models are told
        // apart by these addresses, so the sets are only comparable while the same models stay
        // loaded.
        for (const auto* call : m_recorder->calls_of("op_render_model")) {
            out.insert(call->p(1));
        }
        return out;
    };
    place("Alpha 2", vec(0, 0, 100));
    target("Alpha 2");
    render(m_box);
    const std::set<const void*> wedge = sources();
    target("Cargo 1");
    render(m_box);
    const std::set<const void*> box = sources();
    ASSERT_FALSE(wedge.empty());
    ASSERT_FALSE(box.empty());
    // If both ships gave the same set, the comparison in the loop could not tell which model was
    // shown.
    ASSERT_NE(wedge, box);

    // A homing missile of a class drawn with the box.
    const int swarm = weapon_info_lookup("Test Swarm");
    weapon_info& wip = Weapon_info[swarm];
    const int saved_model = wip.model_num;
    // The class has no model by itself, so it borrows the cargo's; that makes a view of the
    // missile itself recognisable as the box.
    wip.model_num = Ship_info[shp("Cargo 1").ship_info_index].model_num;
    // The first pass fires as the player and expects the homing target, the wedge. The second
    // fires as Alpha 2 and expects the missile's own model, the box.
    for (const bool players : {true, false}) {
        const vec3d pos = vec(0, 0, 20);
        const int weapon_obj =
            weapon_create(&pos, &vmd_identity_matrix, swarm, players ? OBJ_INDEX(Player_obj) : objnum("Alpha 2"));
        ASSERT_GE(weapon_obj, 0);
        object* missile = &Objects[weapon_obj];
        // The owner is recorded by signature as well as by object number, so both have to name the
        // same ship.
        missile->parent_signature = players ? Player_obj->signature : obj("Alpha 2")->signature;
        missile->phys_info.vel = vec(0, 0, 50);
        missile->phys_info.speed = 50.0f;
        weapon& wp = Weapons[missile->instance];
        wp.homing_object = obj("Alpha 2");
        wp.homing_pos = obj("Alpha 2")->pos;
        Player_ai->target_objnum = weapon_obj;
        const auto drawn = render(m_box);
        EXPECT_EQ(sources(), players ? wedge : box) << players;
        // The missile at 20 has 80 left to Alpha 2 at 100, and 80 / 50 = 1.6 seconds. The time and
        // the missile's class name show whoever fired it; only the model differs.
        EXPECT_NE(find(drawn, "impact: 1.6 sec"), nullptr) << players;
        EXPECT_NE(find(drawn, "Test Swarm"), nullptr);
    }
    wip.model_num = saved_model;
}

} // namespace
