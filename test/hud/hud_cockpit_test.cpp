// The player ship's cockpit gauges on the harness's fixture mission, drawn on
// the recording back end: the weapon lists and weapon energy, the warhead
// count, the afterburner bar and the auto indicators, the throttle, the
// threat and weapon linking arcs, the reticle's autoaim frame and the threat
// update.
#include "hud/hudflight.h"
#include "hud/hudthrottle.h"
#include "hud/hudweapons.h"

#include "hud_cockpit_scene.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "hud/hudtarget.h"
#include "model/model.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <cmath>
#include <cstring>

namespace {

using ai_testing::vec;
using hud_testing::DrawnText;

// Fixture for the gauge tests. SetUp builds on CockpitScene and then puts back the globals the
// gauges read, because weapon flashes, player flags and the ballistic switch outlive a single
// test. Tests fill the player ship's weapon banks, place a gauge at (100, 100) and compare what
// render and bitmaps report, so expected positions are 100 plus the configured offset.
class Cockpit : public hud_testing::CockpitScene {
protected:
    void putFiles() override
    {
        // Neither entry gives a separate display name or a model. Tests look the classes up by
        // name, and the 2.0 second fire wait of the Cluster Bomb is what the reload digit test
        // depends on.
        m_game.put_file("data/tables/cockpit-wep.tbm",
            "#Secondary Weapons\n$Name: Cluster Bomb\n$Mass: 1.0\n$Velocity: 100.0\n$Fire Wait: 2.0\n"
            "$Damage: 20\n$Lifetime: 5.0\n$Cargo Size: 1.0\n\n$Name: Quick Rocket\n$Mass: 1.0\n"
            "$Velocity: 100.0\n$Fire Wait: 0.2\n$Damage: 20\n$Lifetime: 5.0\n$Cargo Size: 1.0\n\n#End\n");
        // Frame count and height matter here: the energy bar accepts four frames, and the height
        // of 50 is what the afterburner test measures as 100 to 150. The next animation has three
        // frames so that it is refused.
        m_game.put_file("data/hud/energy.ani", hud_testing::animation(4, 8, 50, 10));
        m_game.put_file("data/hud/energy3.ani", hud_testing::animation(3, 8, 50, 10));
        m_game.put_file("data/hud/icon.ani", hud_testing::animation(1, 4, 4, 10));
        m_game.put_file("data/hud/top.ani", hud_testing::animation(1, 40, 10, 10));
        m_game.put_file("data/hud/topalt.ani", hud_testing::animation(1, 40, 10, 10));
        // Four frames, so 0 to 3 are valid; the autoaim test steps just outside that range on both
        // sides.
        m_game.put_file("data/hud/arcs.ani", hud_testing::animation(4, 16, 16, 10));
        m_game.put_file("data/hud/throttle.ani", hud_testing::animation(4, 40, 100, 10));
    }
    void SetUp() override
    {
        CockpitScene::SetUp();
        // A failed ASSERT in the base set-up leaves just that function, so the failure has to be
        // checked here before the player is touched.
        if (HasFatalFailure()) {
            return;
        }
        Weapon_flash_bright_mask = 0;
        // A stamp of 1 has already elapsed, so no weapon line starts a test in the middle of a
        // flash.
        for (stamp& s : Weapon_flash_stamps) {
            s = 1;
        }
        Hud_ballistic_primaries = false;
        Player->flags = 0;
        Player->threat_flags = 0;
    }
    void TearDown() override
    {
        Hud_ballistic_primaries = false;
        CockpitScene::TearDown();
    }
    // Returns the live state of the player ship by reference; writes through it are what the
    // gauges see at the next render.
    static ship_weapon_state& weapons() { return Player_ship->weapons; }
    // Fills the secondary banks from 0 upwards in the order of the names, each with the same ammo,
    // and selects bank 0. An empty list leaves the ship with no secondaries. It uses ASSERT, so it
    // must return void, and callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well. An unknown
    // name ends it before the bank count is updated.
    static void secondaries(std::initializer_list<const char*> names, int ammo)
    {
        int bank = 0;
        for (const char* name : names) {
            const int index = weapon_info_lookup(name);
            ASSERT_GE(index, 0) << name;
            weapons().secondary_bank_weapons[bank] = index;
            weapons().secondary_bank_ammo[bank] = ammo;
            ++bank;
        }
        weapons().num_secondary_banks = bank;
        weapons().current_secondary_bank = 0;
    }
    // The ys of the texts equal to text.
    static std::vector<float> ys_of(const std::vector<DrawnText>& drawn, const std::string& text)
    {
        // Drawing order is kept, so comparing the result with a vector checks the number of
        // matches and their order together; no match gives an empty vector.
        std::vector<float> out;
        for (const DrawnText& t : drawn) {
            if (t.text == text) {
                out.push_back(t.y);
            }
        }
        return out;
    }
};

// ---- Weapon lists ----

TEST_F(Cockpit, LinkedPrimariesMarkEveryListLineAndInTheWeaponsGaugeOnlyLinkableClasses)
{
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 1", {"Test Hull", "Test Shield"}));
    // A reference into the shared class table: the flag set below applies to the class and not
    // just to this ship, which is why the old flags are saved and put back at the end.
    weapon_info& shield = Weapon_info[weapon_info_lookup("Test Shield")];
    const auto saved = shield.wi_flags;
    shield.wi_flags.set(Weapon::Info_Flags::No_primary_linking);
    ASSERT_NO_FATAL_FAILURE(secondaries({}, 0));

    HudGaugePrimaryWeapons list;
    list.setColumn1(0);
    list.setColumn2(20);
    list.setColumn3(200);
    // The first row lies at 100 + 10 = 110 and the second one entry height lower at 130. The
    // combined gauge below gets offsets that put its rows on the same two heights, so the marks
    // can be compared directly.
    list.setListStartY(10);
    list.setEntryHeight(20);
    place_gauge(list, 100, 100);

    HudGaugeWeapons combined;
    combined.setPrimaryColumns(0, 20, 200);
    combined.setStartY(10, 10);
    combined.setPrimaryHeights(0, 20);
    place_gauge(combined, 100, 100);

    // With linked fire the list marks both banks, while the combined gauge leaves out bank 1
    // because its class carries No_primary_linking.
    Player_ship->flags.set(Ship::Ship_Flags::Primary_linked);
    EXPECT_EQ(ys_of(render(list), ">"), (std::vector<float>{110.0f, 130.0f}));
    EXPECT_EQ(ys_of(render(combined), ">"), (std::vector<float>{110.0f}));

    // Unlinked: only the current bank, in both.
    Player_ship->flags.remove(Ship::Ship_Flags::Primary_linked);
    // Bank 1 holds the class that can't be linked; as the selected bank it is still marked in both
    // gauges.
    weapons().current_primary_bank = 1;
    EXPECT_EQ(ys_of(render(list), ">"), (std::vector<float>{130.0f}));
    EXPECT_EQ(ys_of(render(combined), ">"), (std::vector<float>{130.0f}));
    shield.wi_flags = saved;
}

TEST_F(Cockpit, TheReloadDigitShowsOnlyForLongWaits)
{
    struct Case {
        int ms_left;
        float fire_wait;
        int digit; // -1 none
    };
    // 700 ms shows 1 and 1600 ms shows 2, the nearest whole second, while 400 ms shows nothing.
    // The short waits differ: 600 ms left on a 0.2 s wait is longer than the wait itself and shows
    // 1, but 500 ms left on a 0.8 s wait shows nothing.
    for (const Case c : {Case{700, 2.0f, 1}, Case{400, 2.0f, -1}, Case{600, 0.2f, 1}, Case{1600, 2.0f, 2},
             Case{500, 0.8f, -1}}) {
        int digit = -1;
        // The return value decides whether there is a digit; when it is false, whatever is in
        // digit is ignored and the case counts as -1.
        const bool shown = hud_secondary_reload_digit(c.ms_left, c.fire_wait, &digit);
        EXPECT_EQ(shown ? digit : -1, c.digit) << c.ms_left << " " << c.fire_wait;
    }

    // Drawn at the reload column of the current bank of the secondary list.
    ASSERT_NO_FATAL_FAILURE(secondaries({"Cluster Bomb"}, 5));
    HudGaugeSecondaryWeapons list;
    // Column 1 is the right edge of the ammo and column 3 the place of the reload digit. The digit
    // therefore starts at 100 + 150 = 250, and the ammo, one character 8 wide, starts at 100 + 200
    // - 8 = 292.
    list.setColumn1(200);
    list.setColumn2(20);
    list.setColumn3(150);
    list.setListStartY(0);
    list.setEntryHeight(20);
    place_gauge(list, 100, 100);
    // Five rounds and a digit of 1 keep the two numbers apart, so each can be found by its text.
    weapons().next_secondary_fire_stamp[0] = stamp_from_now(700);
    auto drawn = render(list);
    ASSERT_NE(find(drawn, "1"), nullptr);
    EXPECT_EQ(find(drawn, "1")->x, 250.0f);
    ASSERT_NE(find(drawn, "5"), nullptr);
    EXPECT_EQ(find(drawn, "5")->x, 300.0f - 8.0f) << "the ammo right-aligned at its column";
    // At 400 ms the digit goes, although the bank still can't fire.
    weapons().next_secondary_fire_stamp[0] = stamp_from_now(400);
    EXPECT_EQ(find(render(list), "1"), nullptr);
}

TEST_F(Cockpit, AClusterBombWithoutADisplayNameReadsClusterInTheWeaponsGaugeOnly)
{
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 1", {"Test Hull"}));
    ASSERT_NO_FATAL_FAILURE(secondaries({"Cluster Bomb"}, 3));
    // Both gauges draw the same bank. The first two checks show that the combined gauge replaces
    // the full name with the short one instead of drawing both; the separate list keeps the name
    // as the table has it.
    HudGaugeWeapons combined;
    place_gauge(combined, 100, 100);
    HudGaugeSecondaryWeapons list;
    place_gauge(list, 100, 100);
    EXPECT_NE(find(render(combined), "Cluster"), nullptr);
    EXPECT_EQ(find(render(combined), "Cluster Bomb"), nullptr);
    EXPECT_NE(find(render(list), "Cluster Bomb"), nullptr);
}

TEST_F(Cockpit, BallisticPrimariesSwitchTheWeaponsGaugeToItsAlternativeParts)
{
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 1", {"Test Hull"}));
    ASSERT_NO_FATAL_FAILURE(secondaries({}, 0));
    HudGaugeWeapons combined;
    combined.setBitmapsPrimaryTop("top", "topalt");
    // These setters take the normal value first and the alternative one second. The top bitmap
    // moves from 100 + 0 to 100 + 50, and the header from (100, 100) to (100 + 30, 100 + 5).
    combined.setTopPrimaryX(0, 50);
    combined.setHeaderOffsets(0, 0, 30, 5);
    place_gauge(combined, 100, 100);

    auto drawn = render(combined);
    ASSERT_NE(find(drawn, "weapons"), nullptr);
    EXPECT_EQ(find(drawn, "weapons")->x, 100.0f);
    // bitmaps() reports the latest render, so the result is kept as a copy to compare handles
    // after the second one. Just the top part was given bitmaps, hence the single entry.
    const auto normal = bitmaps();
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0].x1, 100.0f);

    // The gauge reads this global at render time; the same gauge object changes its layout without
    // being set up again.
    Hud_ballistic_primaries = true;
    drawn = render(combined);
    ASSERT_NE(find(drawn, "weapons"), nullptr);
    EXPECT_EQ(find(drawn, "weapons")->x, 130.0f);
    EXPECT_EQ(find(drawn, "weapons")->y, 105.0f);
    const auto alt = bitmaps();
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt[0].x1, 150.0f);
    EXPECT_NE(alt[0].handle, normal[0].handle);
}

// ---- Weapon energy ----

TEST_F(Cockpit, WeaponEnergyTextShowsWhenLowAndTurnsToTheAlertColourBelowATenth)
{
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 1", {"Test Hull"}));
    HudGaugeWeaponEnergy energy;
    energy.setBitmaps("energy");
    // setBitmaps loads at once, and barFrame is -1 when the animation was refused, so this guards
    // the rest of the test.
    ASSERT_GE(energy.barFrame(), 0);
    energy.setClipHeight(40);
    energy.setTextOffsets(0, 60);
    place_gauge(energy, 100, 100);
    // Energy is stored as an amount and shown as a share of the class maximum. With the maximum
    // fixed at 80, a fraction of 0.25 means 20 units and must read 25%. The reference changes the
    // shared class, so the old value is restored at the end.
    float& class_max = Ship_info[Player_ship->ship_info_index].max_weapon_energy;
    const float saved_max = class_max;
    class_max = 80.0f;
    const float max = class_max;

    struct Case {
        float fraction;
        bool always;
        const char* text; // null: no text
        bool alert;
    };
    // A quarter is low enough to show unasked, and half is not unless the text is set to show
    // regardless. At 5% the text also changes colour.
    for (const Case c : {Case{0.25f, false, "25%", false}, Case{0.05f, false, "5%", true},
             Case{0.5f, false, nullptr, false}, Case{0.5f, true, "50%", false}}) {
        energy.setAlwaysShowText(c.always);
        Player_ship->weapon_energy = c.fraction * max;
        const auto drawn = render(energy);
        if (c.text == nullptr) {
            EXPECT_TRUE(drawn.empty()) << c.fraction;
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u) << c.fraction;
        EXPECT_EQ(drawn[0].text, c.text);
        if (c.alert) {
            // The gauge colour has full green, so a clearly lower green is enough to tell the
            // alert colour without fixing its exact value.
            EXPECT_LT(drawn[0].green, 0.5f) << "the alert colour";
        } else {
            EXPECT_EQ(drawn[0].green, 1.0f) << "the gauge colour";
        }
    }
    class_max = saved_max;
}

TEST_F(Cockpit, AnEnergyBarOfOtherThanFourFramesIsRefused)
{
    // Reading uses up what set-up has logged, so the later read holds just what setBitmaps wrote.
    m_game.read_new_log();
    HudGaugeWeaponEnergy energy;
    energy.setBitmaps("energy3");
    // The refused animation leaves the gauge without a bar frame, and the reason goes to the log.
    EXPECT_EQ(energy.barFrame(), -1);
    EXPECT_NE(m_game.read_new_log().find("The animation 'energy3' has 3 frames but the energy bar requires 4 frames "
                                         "in the animation! Ignoring animation..."),
        std::string::npos);
}

// ---- Warhead count ----

TEST_F(Cockpit, WarheadsShowAsANumberOrAsRowsOfIcons)
{
    // Six rounds are more than one row of four columns and fewer than the maximum of eight icons,
    // so the second half of the test gets one full and one partial row.
    ASSERT_NO_FATAL_FAILURE(secondaries({"Cluster Bomb"}, 6));
    HudGaugeWarheadCount count;
    count.setBitmap("icon");
    count.setCountOffsets(0, 20);
    count.setIconSize(10, 5);
    count.setNameAlignment(1);
    place_gauge(count, 100, 100);

    // A maximum of zero icons selects the number, and no icon is drawn.
    count.setMaxIcons(0);
    auto drawn = render(count);
    EXPECT_NE(find(drawn, "6"), nullptr);
    EXPECT_TRUE(bitmaps().empty());

    count.setMaxIcons(8);
    count.setMaxColumns(4);
    drawn = render(count);
    EXPECT_EQ(find(drawn, "6"), nullptr);
    std::vector<std::pair<float, float>> at;
    for (const auto& b : bitmaps()) {
        at.emplace_back(b.x1, b.y1);
    }
    // Icons fill a row from left to right before starting the next. The first is at (100 + 0, 100
    // + 20); columns are 10 apart and rows 5, so the fifth icon returns to x = 100 at y = 125.
    EXPECT_EQ(at, (std::vector<std::pair<float, float>>{{100, 120}, {110, 120}, {120, 120}, {130, 120}, {100, 125},
                      {110, 125}}));
}

// ---- Flight aids ----

TEST_F(Cockpit, TheAfterburnerBarEmptiesFromTheTop)
{
    HudGaugeAfterburner burner;
    burner.setBitmaps("energy");
    // The clip height covers 40 of the image's 50 rows. The lowest 10 rows lie outside the part
    // that empties, so some of the full bar remains even without fuel.
    burner.setClipHeight(40);
    place_gauge(burner, 100, 100);
    const ship_info& sip = Ship_info[Player_ship->ship_info_index];
    // A class without an afterburner draws nothing, as the end of this test checks, so the bar
    // tests need the flag first.
    ASSERT_TRUE(sip.flags[Ship::Class_Flags::Afterburner]);

    Player_ship->afterburner_fuel = sip.aburn_fuel;
    render(burner);
    auto drawn = bitmaps();
    ASSERT_EQ(drawn.size(), 1u) << "only the full bar";
    EXPECT_EQ(drawn[0].y1, 100.0f);
    EXPECT_EQ(drawn[0].y2, 150.0f);

    Player_ship->afterburner_fuel = 0.0f;
    render(burner);
    drawn = bitmaps();
    // Without fuel the bar is two pieces that meet at 100 + 40 = 140, with neither gap nor
    // overlap.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].y1, 100.0f);
    EXPECT_EQ(drawn[0].y2, 140.0f) << "the empty bar down to the clip height";
    EXPECT_EQ(drawn[1].y1, 140.0f);
    EXPECT_EQ(drawn[1].y2, 150.0f) << "the full bar below it";
    // The full bar is the frame directly after the empty one in the same animation.
    EXPECT_EQ(drawn[1].handle, drawn[0].handle + 1);

    // The same class entry as sip, this time writable. The flag belongs to the class, so it is set
    // again after the check.
    ship_info& class_info = Ship_info[Player_ship->ship_info_index];
    class_info.flags.remove(Ship::Class_Flags::Afterburner);
    render(burner);
    EXPECT_TRUE(bitmaps().empty());
    class_info.flags.set(Ship::Class_Flags::Afterburner);
}

TEST_F(Cockpit, AutoTargetWordsTakeTheOnColourOnlyWhenTheTableGivesOne)
{
    HudGaugeAutoTarget target;
    target.setBitmaps("energy");
    target.setAutoOffsets(0, 20);
    target.setLabelOffsets(0, 40);
    place_gauge(target, 100, 100);
    // SetUp zeroes the player's flags, so this bit doesn't reach the next test.
    Player->flags |= PLAYER_FLAGS_AUTO_TARGETING;

    auto drawn = render(target);
    ASSERT_NE(find(drawn, "auto"), nullptr);
    ASSERT_NE(find(drawn, "target"), nullptr);
    // Auto targeting is already on here; without an on colour from the table the words keep the
    // gauge colour, whose blue is 1.0.
    EXPECT_EQ(find(drawn, "target")->blue, 1.0f) << "the gauge colour";
    ASSERT_EQ(bitmaps().size(), 1u);

    // Pure red has no blue, so the two words can be told from the gauge colour by a single
    // component.
    target.setOnColor(255, 0, 0, 255);
    drawn = render(target);
    EXPECT_EQ(find(drawn, "target")->blue, 0.0f);
    EXPECT_EQ(find(drawn, "auto")->red, 1.0f);

    HudGaugeAutoSpeed speed;
    speed.setBitmaps("energy");
    place_gauge(speed, 100, 100);
    // Primitive sensors hide both auto gauges. The recorder count shows that the icon goes as well
    // as the words.
    Player_ship->flags.set(Ship::Ship_Flags::Primitive_sensors);
    EXPECT_TRUE(render(target).empty());
    EXPECT_TRUE(render(speed).empty());
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 0u);
    Player_ship->flags.remove(Ship::Ship_Flags::Primitive_sensors);
}

// ---- Throttle ----

TEST_F(Cockpit, TheThrottlePlacesTheDesiredLineAndTheBarEnd)
{
    HudGaugeThrottle throttle;
    throttle.setBitmap("throttle");
    throttle.setBottomOffsetY(90);
    throttle.setThrottleSize(20, 60);
    throttle.setAfterburnerHeight(20);
    place_gauge(throttle, 100, 100);
    ship_info& sip = Ship_info[Player_ship->ship_info_index];
    const vec3d saved_ab = sip.aburn_max_vel;
    // Full throttle is 50 and the afterburner reaches 100, so speeds between 50 and 100 spread
    // over the afterburner's 20 pixels.
    Player_ship->current_max_speed = 50.0f;
    sip.aburn_max_vel.z = 100.0f;

    struct Case {
        float throttle;
        float fspeed;
        int desired_y;
        int bar_end_y;
    };
    // The bottom is at 100 + 90 = 190 and the normal range is 60 pixels high. The desired line
    // follows the throttle setting and sits one pixel higher: half throttle gives 190 - 30 - 1 =
    // 159. The bar end follows the actual speed: 25 of 50 gives 190 - 30 = 160. The two are
    // independent, so the cases mix a set throttle at rest with speed at zero throttle.
    for (const Case c : {Case{0.5f, 0.0f, 100 + 90 - 30 - 1, 190}, Case{0.0f, 25.0f, 190 - 1, 190 - 30},
             // 60 of 50 with the afterburner reaching 100: a fifth of the 20 pixels more.
             Case{1.0f, 60.0f, 190 - 60 - 1, 190 - 60 - 4}}) {
        Player->forward_throttle = c.throttle;
        Player_obj->phys_info.fspeed = c.fspeed;
        // Zero is none of the expected values, so an output that isn't written fails the check.
        int desired_y = 0, bar_end_y = 0;
        throttle.throttleGeometry(&desired_y, &bar_end_y);
        EXPECT_EQ(desired_y, c.desired_y) << c.fspeed;
        EXPECT_EQ(bar_end_y, c.bar_end_y) << c.fspeed;
    }
    sip.aburn_max_vel = saved_ab;
}

TEST_F(Cockpit, GlideIsWrittenLeftOfTheSpeedByItsWidth)
{
    HudGaugeThrottle throttle;
    throttle.setOrbitCenter(0, 0, false);
    place_gauge(throttle, 100, 100);
    Player_obj->phys_info.flags |= Physics::Gliding;
    // The gap between the two texts shrinks by 9 for each further digit of the speed: 31 for "9",
    // 22 for "50" and 13 for "100".
    for (const auto& c : {std::make_pair(9.0f, 31.0f), std::make_pair(50.0f, 22.0f), std::make_pair(100.0f, 13.0f)}) {
        // drawSpeedText is called directly and not through render, so the recording is cleared and
        // read by hand; otherwise the texts of the earlier speeds would be counted too.
        m_recorder->clear();
        throttle.drawSpeedText(c.first, 150);
        const auto drawn = m_reader->read();
        ASSERT_EQ(drawn.size(), 2u);
        // The speed is drawn first and the word second, 16 lower.
        EXPECT_EQ(drawn[0].x - drawn[1].x, c.second) << c.first;
        EXPECT_EQ(drawn[1].text, "GLIDE");
        EXPECT_EQ(drawn[1].y, drawn[0].y + 16.0f);
    }
    Player_obj->phys_info.flags &= ~Physics::Gliding;
}

// ---- Threat and weapon linking ----

TEST_F(Cockpit, TheLockWarningStepsFasterWhenLocked)
{
    HudGaugeThreatIndicator threat;
    threat.setBitmaps("arcs", "arcs", "arcs");
    place_gauge(threat, 100, 100);
    for (const auto& c : {std::make_pair(THREAT_LOCK, 90), std::make_pair(THREAT_ATTEMPT_LOCK, 180)}) {
        // Starts the animation afresh, so the second case doesn't inherit the frame and timing of
        // the first.
        threat.initialize();
        Player->threat_flags = c.first;
        std::vector<int> changes;
        int last = threat.lockFrame();
        // The loop moves the clock itself in steps of 10 ms, which divides both 90 and 180, so the
        // measured step is exact. 400 ms leaves room for two changes even at the slower rate.
        for (int t = 0; t < 400; t += 10) {
            threat.drawLockWarning();
            if (threat.lockFrame() != last) {
                changes.push_back(t);
                last = threat.lockFrame();
            }
            stamp_ticker += 10;
        }
        ASSERT_GE(changes.size(), 2u) << c.first;
        // The first change depends on where the timer starts, so the step is measured from the
        // first change to the second.
        EXPECT_EQ(changes[1] - changes[0], c.second) << c.first;
        EXPECT_GE(threat.lockFrame(), 1);
    }
}

TEST_F(Cockpit, TwoPrimaryBanksWithTheSecondSelectedShowDoublePrimaryFrameTwo)
{
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 1", {"Test Hull", "Test Shield"}));
    ASSERT_NO_FATAL_FAILURE(secondaries({}, 0));
    HudGaugeWeaponLinking linking;
    // The double primary arc alone gets the "throttle" animation. Its handles can't be confused
    // with those of the other arcs, which share "arcs".
    linking.setBitmaps("arcs", "arcs", "throttle", "arcs", "arcs", "arcs");
    place_gauge(linking, 100, 100);
    // Loading the name again yields the handles the gauge already uses, and the base plus the
    // frame number identifies what was drawn.
    const int double_primary = bm_load_animation("throttle");
    struct Case {
        int current;
        bool linked;
        int frame;
    };
    // Frame 0 means no bank selected, 1 the first, 2 the second and 3 both linked. In the linked
    // case the selected bank no longer matters.
    for (const Case c : {Case{1, false, 2}, Case{0, false, 1}, Case{0, true, 3}, Case{-1, false, 0}}) {
        weapons().current_primary_bank = c.current;
        if (c.linked) {
            Player_ship->flags.set(Ship::Ship_Flags::Primary_linked);
        } else {
            Player_ship->flags.remove(Ship::Ship_Flags::Primary_linked);
        }
        render(linking);
        // The gauge may draw other arcs too, so the frame is searched for among all bitmaps of
        // this render.
        bool found = false;
        for (const auto& b : bitmaps()) {
            found = found || b.handle == double_primary + c.frame;
        }
        EXPECT_TRUE(found) << c.current << " " << c.linked;
    }
    Player_ship->flags.remove(Ship::Ship_Flags::Primary_linked);
}

TEST_F(Cockpit, AnAutoaimFrameBeyondTheAnimationIsStoredAsZero)
{
    HudGaugeReticle reticle;
    // The bitmap comes first, because the frame limit is that of the loaded animation. With four
    // frames, 3 is the last one kept; 4 and -1 both become 0.
    reticle.setBitmap("arcs");
    for (const auto& c : {std::make_pair(2, 2), std::make_pair(4, 0), std::make_pair(-1, 0), std::make_pair(3, 3)}) {
        reticle.setAutoaimFrame(c.first);
        EXPECT_EQ(reticle.autoaimFrame(), c.second) << c.first;
    }
}

TEST_F(Cockpit, AMissileHomingOnThePlayerFlashesLaunch)
{
    const int swarm = weapon_info_lookup("Test Swarm");
    const vec3d pos = vec(0, 0, 300);
    // weapon_create returns an object number; the weapon itself is reached through that object's
    // instance. The homing target is then set by hand, so the test needs no real lock.
    const int weapon_obj = weapon_create(&pos, &vmd_identity_matrix, swarm, raider());
    ASSERT_GE(weapon_obj, 0);
    Weapons[Objects[weapon_obj].instance].homing_object = Player_obj;
    // An elapsed stamp makes the lock check run in the next call instead of waiting for its
    // interval.
    Player->update_lock_time = 1;
    Hud_text_flash = hud_text_flash_state();

    hud_update_threats(Player);
    EXPECT_NE(Player->threat_flags & THREAT_LOCK, 0);
    EXPECT_STREQ(Hud_text_flash.text, "Launch");
    EXPECT_EQ(Hud_text_flash.interval, 90);
    // The flash is still running right after the launch and is over 181 ms later.
    EXPECT_FALSE(stamp_passed(Hud_text_flash.timer));
    stamp_ticker += 181;
    EXPECT_TRUE(stamp_passed(Hud_text_flash.timer));

    // Without the missile the lock clears at the next lock update.
    Weapons[Objects[weapon_obj].instance].homing_object = &obj_used_list;
    // The list head as homing object stands for no target. The stamp is made due again so that
    // this call re-evaluates the lock flags.
    Player->update_lock_time = 1;
    hud_update_threats(Player);
    EXPECT_EQ(Player->threat_flags & (THREAT_LOCK | THREAT_ATTEMPT_LOCK), 0);
}

} // namespace

namespace {

// ---- Hardpoints ----

class Hardpoints : public Cockpit {
protected:
    // Replaces the gun and missile banks of the ship's model with known points and gives the
    // Cluster Bomb a model to draw. Model and class tables are shared, so TearDown undoes each
    // change. Ammo starts at zero, which lets a test measure the hull alone before adding rounds.
    void SetUp() override
    {
        Cockpit::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_sip = &Ship_info[Player_ship->ship_info_index];
        m_pm = model_get_by_id(m_sip->model_num);
        ASSERT_NE(m_pm, nullptr);
        // Copies of the banks, taken before they are overwritten below.
        m_saved_guns = m_pm->gun_banks;
        m_saved_missiles = m_pm->missile_banks;
        weapon_bank guns;
        guns.num_slots = 2;
        guns.pnt[0] = vec(-4, 0, 5);
        guns.pnt[1] = vec(4, 0, 5);
        m_pm->gun_banks = {guns};
        weapon_bank missiles;
        missiles.num_slots = 4;
        for (int k = 0; k < 4; ++k) {
            // The four launch points lie at x = -6, -2, 2 and 6.
            missiles.pnt[k] = vec(-6.0f + 4.0f * static_cast<float>(k), -2, 0);
        }
        m_pm->missile_banks = {missiles};
        m_missile = &Weapon_info[weapon_info_lookup("Cluster Bomb")];
        m_missile->external_model_num = m_sip->model_num; // any loaded model stands for the missile
        m_sip->show_secondary_models[0] = true;
        // A fraction of 1 means the round is fully in place; at 0 the point is skipped when
        // drawing.
        for (int k = 0; k < 4; ++k) {
            Player_ship->secondary_reload_fraction[0][k] = 1.0f;
        }
        ASSERT_NO_FATAL_FAILURE(secondaries({"Cluster Bomb"}, 0));
        weapons().num_primary_banks = 1;
        weapons().primary_bank_weapons[0] = weapon_info_lookup("Test Hull");
        m_gauge.setSize(200, 200);
        m_gauge.setLineWidth(1.0f);
        m_gauge.setViewDirection(0);
        place_gauge(m_gauge, 100, 100);
    }
    void TearDown() override
    {
        // TearDown runs even if SetUp stopped early, so each pointer may still be null.
        if (m_pm != nullptr) {
            m_pm->gun_banks = m_saved_guns;
            m_pm->missile_banks = m_saved_missiles;
        }
        if (m_missile != nullptr) {
            // The test table gives this class no model, so it goes back to -1.
            m_missile->external_model_num = -1;
        }
        if (m_sip != nullptr) {
            m_sip->show_secondary_models[0] = false;
        }
        Cockpit::TearDown();
    }
    // Renders once on an empty recording and returns the number of model draws, hull passes
    // included. The recording stays in place, so callers can still inspect the calls of that
    // render afterwards.
    std::size_t model_draws()
    {
        m_recorder->clear();
        m_gauge.render(0.0f);
        return m_recorder->count("op_render_model");
    }

    HudGaugeHardpoints m_gauge;
    ship_info* m_sip = nullptr;
    polygon_model* m_pm = nullptr;
    weapon_info* m_missile = nullptr;
    std::vector<weapon_bank> m_saved_guns;
    std::vector<weapon_bank> m_saved_missiles;
};

TEST_F(Hardpoints, MissilesShowOnlyForRoundsLeftAndReloadingOnesSitBack)
{
    m_gauge.setShowWeapons(false, true);
    const std::size_t hull_only = model_draws();
    ASSERT_GT(hull_only, 0u) << "the hull's two passes";

    // No rounds: no missiles although the launch points exist.
    EXPECT_EQ(model_draws(), hull_only);
    // Two rounds: two missiles; a point still reloading from empty is skipped.
    weapons().secondary_bank_ammo[0] = 2;
    Player_ship->secondary_reload_fraction[0][0] = 0.0f;
    // Point 0 is empty, which leaves three loaded points for two rounds; the ammo sets the limit.
    const std::size_t with_two = model_draws();
    // Both missiles take the same number of passes, so the extra draws must be even whatever that
    // number is. The next check rules out zero extra draws.
    EXPECT_EQ((with_two - hull_only) % 2, 0u);
    EXPECT_GT(with_two, hull_only);

    vec3d at;
    const vec3d point = vec(1, 2, 3);
    // A missile sits back by the missing part of its reload times the radius: 3 - (1 - 0.5) * 4 =
    // 1. Only z changes, and at a fraction of 1 it is at the launch point itself.
    HudGaugeHardpoints::missilePosition(&point, 0.5f, 4.0f, &at);
    EXPECT_EQ(at.z, 1.0f) << "half the radius behind the launch point";
    EXPECT_EQ(at.x, 1.0f);
    HudGaugeHardpoints::missilePosition(&point, 1.0f, 4.0f, &at);
    EXPECT_EQ(at.z, 3.0f);
}

TEST_F(Hardpoints, GunsWithoutAnExternalModelAreDots)
{
    m_gauge.setShowWeapons(true, false);
    // Counted with the guns shown. The later render without guns must give the same number, which
    // proves that they add no model draws.
    const std::size_t hull_only = model_draws();
    // Has to be read before the recording is cleared for the second render.
    const std::size_t primitives_before = m_recorder->count("op_render_primitives");
    m_gauge.setShowWeapons(false, false);
    m_recorder->clear();
    m_gauge.render(0.0f);
    EXPECT_EQ(m_recorder->count("op_render_model"), hull_only);
    EXPECT_EQ(primitives_before - m_recorder->count("op_render_primitives"), 2u) << "one dot a gun point";
}

} // namespace

namespace {

TEST_F(Hardpoints, LinkedSecondariesHighlightTheNextTwoLaunchPoints)
{
    // Has to run before the comparison below, which reads Color_bright_blue.
    colors_table_init(); // the two missile colours
    m_gauge.setShowWeapons(false, true);
    // Taken while the bank is still empty, so it marks where the missile calls begin in the next
    // recording.
    const std::size_t hull_only = model_draws();
    weapons().secondary_bank_ammo[0] = 4;
    // Dual fire takes two points starting from the next slot, so slot 1 highlights points 1 and 2.
    weapons().secondary_next_slot[0] = 1;
    Player_ship->flags.set(Ship::Ship_Flags::Secondary_dual_fire);
    model_draws();
    Player_ship->flags.remove(Ship::Ship_Flags::Secondary_dual_fire);
    const auto calls = m_recorder->calls_of("op_render_model");
    ASSERT_GT(calls.size(), hull_only);
    // The hull is drawn first and then the missiles point by point, each with the same number of
    // calls. Missile k therefore starts at hull_only + k * per_missile, and the check below
    // confirms that the division is exact.
    const std::size_t per_missile = (calls.size() - hull_only) / 4;
    ASSERT_EQ(per_missile * 4, calls.size() - hull_only);
    std::vector<bool> highlighted;
    for (std::size_t k = 0; k < 4; ++k) {
        const vec4& c = calls[hull_only + k * per_missile]->mat->get_color();
        // Colour bytes are scaled to the 0 to 1 range of the material; the tolerance is for
        // rounding.
        const vec4 blue = {{{Color_bright_blue.red / 255.0f, Color_bright_blue.green / 255.0f,
            Color_bright_blue.blue / 255.0f, 1.0f}}};
        highlighted.push_back(std::fabs(c.x - blue.x) < 0.01f && std::fabs(c.y - blue.y) < 0.01f &&
                              std::fabs(c.z - blue.z) < 0.01f);
    }
    EXPECT_EQ(highlighted, (std::vector<bool>{false, true, true, false}));
}

} // namespace

namespace {

TEST_F(Hardpoints, FirepointsAreTheGunPointsSeenFromTheEyeWithTheirReadiness)
{
    // With both orientations at identity, ship and view axes agree and the expected points follow
    // by subtraction alone.
    Eye_orientation = vmd_identity_matrix;
    Player_obj->orient = vmd_identity_matrix;
    weapons().current_primary_bank = 0;
    HudGaugeReticle reticle;
    struct Case {
        stamp next_fire;
        int state;
    };
    // Unset or not yet due: 1; ready and the current bank: 2.
    for (const Case c : {Case{0, 1}, Case{stamp_from_now(500), 1}, Case{1, 2}}) {
        weapons().next_primary_fire_stamp[0] = c.next_fire;
        weapons().primary_animation_done[0] = 0;
        reticle.getFirepointStatus();
        const auto& points = reticle.firepoints();
        // Still two points after each call: the list is rebuilt, not extended.
        ASSERT_EQ(points.size(), 2u);
        // The wedge's eye is at (0, -1, 4): x from the eye, y upwards.
        EXPECT_FLOAT_EQ(points[0].x, -4.0f);
        // The gun at (-4, 0, 5) is 1 above the eye's height of -1; that upward offset is stored as
        // a negative y.
        EXPECT_FLOAT_EQ(points[0].y, -1.0f);
        EXPECT_FLOAT_EQ(points[1].x, 4.0f);
        EXPECT_EQ(points[0].state, c.state);
        EXPECT_EQ(points[1].state, c.state);
    }
}

} // namespace
