// EMP bursts in the running game (missiles, small ships, big ships' turrets,
// the player's HUD, the "zap" command) and the HUD interference's effect on
// gauges and texts.
#include "weapon_world.h"

#include "weapon/emp.h"

#include "ai/ai.h"
#include "hud/hud.h"
#include "math/random.h"
#include "model/model_subsystem.h"
#include "network/multi.h"

#include <cmath>
#include <cstring>
#include <string>

using weapon_flight_test::WeaponWorld;

namespace {

// Ships and missiles are placed relative to this point. A shooter at z = 2000 is about 5385 away,
// far outside an outer radius of 100.
const vec3d Burst{5000.0f, 0.0f, 0.0f};

// Fixture for bursts in a loaded world. A burst at the player changes the global HUD interference
// and the flash text, so TearDown resets both before the world goes.
class EmpBurst : public WeaponWorld {
protected:
    void TearDown() override
    {
        emp_hud_level_reset();
        Hud_text_flash = hud_text_flash_state();
        WeaponWorld::TearDown();
    }

    // The offset is along z alone, so dist is exactly the ship's distance from the burst centre.
    static int ship_at(float dist, const char* ship_class = "Fixture Wedge")
    {
        vec3d pos = Burst;
        pos.z += dist;
        return make_ship(ship_class, pos);
    }
};

TEST_F(EmpBurst, MissilesWithinAQuarterOfTheOuterRadiusAreKilled)
{
    // Each class isolates one condition: Tough Rocket has hitpoints and no protecting flag, Soft
    // Rocket has no hitpoints entry, and Shielded Rocket has hitpoints but carries the flag.
    ASSERT_NO_FATAL_FAILURE(
        load("#Secondary Weapons\n"
             "$Name: Tough Rocket\n@Laser Bitmap: dart\n$Velocity: 200.0\n$Damage: 5\n$Lifetime: 4.0\n"
             "$Flags: ( )\n$Weapon Hitpoints: 10\n"
             "$Name: Soft Rocket\n@Laser Bitmap: dart\n$Velocity: 200.0\n$Damage: 5\n$Lifetime: 4.0\n$Flags: ( )\n"
             "$Name: Shielded Rocket\n@Laser Bitmap: dart\n$Velocity: 200.0\n$Damage: 5\n$Lifetime: 4.0\n"
             "$Flags: ( \"no emp kill\" )\n$Weapon Hitpoints: 10\n"
             "#End\n"));
    const int shooter = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    struct Case {
        const char* weapon_class;
        float dist;
        bool killed;
    };
    // With an outer radius of 100 the kill limit is 25, and that distance itself still counts. The
    // last two missiles are well within it, so only their class can save them.
    const Case cases[] = {
        {"Tough Rocket", 25.0f, true},
        {"Tough Rocket", 25.01f, false},
        {"Soft Rocket", 1.0f, false},
        {"Shielded Rocket", 1.0f, false},
    };
    std::vector<int> missiles;
    for (const Case& c : cases) {
        const int objnum = fire(c.weapon_class, shooter);
        ASSERT_GE(objnum, 0);
        // The missile is moved by hand after launch, so its distance from the burst does not
        // depend on the shooter's position or on flight time.
        Objects[objnum].pos = Burst;
        Objects[objnum].pos.x += c.dist;
        missiles.push_back(objnum);
    }
    log();
    // The arguments after the centre are the inner radius 50, the outer radius 100, the intensity
    // 300 and the time 10. One burst covers all four missiles.
    emp_burst_apply(&Burst, 50.0f, 100.0f, 300.0f, 10.0f, false);
    for (std::size_t i = 0; i < missiles.size(); ++i) {
        SCOPED_TRACE(cases[i].weapon_class);
        EXPECT_EQ((weapon_of(missiles[i]).weapon_flags & WF_EMP_KILLED) != 0, cases[i].killed);
    }
    EXPECT_TRUE(contains(log(), "EMP killing weapon\n"));
}

TEST_F(EmpBurst, SmallShipsByDistance)
{
    ASSERT_NO_FATAL_FAILURE(load());
    struct Case {
        float dist;
        float resistance;
        float factor; // negative: untouched
    };
    // Inside the inner radius the factor is 1. From there on it is 1 - dist / outer, so it drops
    // at once to 0.5 at 50 and is 0.25 at 75. Resistance is subtracted: 0.25 - 0.25 gives exactly
    // 0, which still counts as reached, while 1 - 1.01 is negative and leaves the ship alone.
    const Case cases[] = {
        {49.0f, 0.0f, 1.0f},
        {50.0f, 0.0f, 0.5f},
        {75.0f, 0.0f, 0.25f},
        {101.0f, 0.0f, -1.0f},
        {10.0f, 1.01f, -1.0f},
        {75.0f, 0.25f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        const int objnum = ship_at(c.dist);
        ship& shipp = Ships[Objects[objnum].instance];
        ship_info& sip = Ship_info[shipp.ship_info_index];
        // The resistance belongs to the ship class, which all ships of that class share, so the
        // old value is put back at the end of each pass. The checks in between are non-fatal and
        // cannot skip that.
        const float saved = sip.emp_resistance_mod;
        sip.emp_resistance_mod = c.resistance;
        ai_info& aip = Ai_info[shipp.ai_index];
        // A valid target and an odd decay value are set beforehand, so that a lost target and an
        // untouched decay can both be recognised afterwards.
        aip.target_objnum = OBJ_INDEX(Player_obj);
        shipp.emp_decay = 7.0f;

        emp_burst_apply(&Burst, 50.0f, 100.0f, 300.0f, 10.0f, false);
        if (c.factor < 0.0f) {
            EXPECT_FLOAT_EQ(shipp.emp_intensity, -1.0f);
            EXPECT_EQ(aip.target_objnum, OBJ_INDEX(Player_obj));
        } else if (c.factor == 0.0f) {
            // Reached but brings nothing: only the AI loses its target.
            EXPECT_FLOAT_EQ(shipp.emp_intensity, -1.0f);
            EXPECT_FLOAT_EQ(shipp.emp_decay, 7.0f);
            EXPECT_EQ(aip.target_objnum, -1);
        } else {
            // At factor 0.5 the intensity is 0.5 * 300 / 500 = 0.3 and the decay 0.3 / (0.5 * 10)
            // = 0.06. Factor 1 gives 0.6 / 10, the same rate, so a weaker hit wears off sooner
            // rather than more slowly.
            EXPECT_NEAR(shipp.emp_intensity, c.factor * 300.0f / 500.0f, 1e-5f);
            EXPECT_NEAR(shipp.emp_decay, shipp.emp_intensity / (c.factor * 10.0f), 1e-5f);
            EXPECT_EQ(aip.target_objnum, -1);
        }
        sip.emp_resistance_mod = saved;
        Objects[objnum].pos.y += 10000.0f; // out of the next bursts' way
    }
}

TEST_F(EmpBurst, IntensitySaturatesAndTheTimeIsCapped)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int objnum = ship_at(0.0f);
    ship& shipp = Ships[Objects[objnum].instance];
    emp_burst_apply(&Burst, 50.0f, 100.0f, 300.0f, 40.0f, false);
    EXPECT_NEAR(shipp.emp_intensity, 0.6f, 1e-6f);
    // The requested time of 40 is cut to 29.9 before the decay is worked out.
    EXPECT_NEAR(shipp.emp_decay, 0.6f / 29.9f, 1e-6f);
    emp_burst_apply(&Burst, 50.0f, 100.0f, 300.0f, 5.0f, false);
    // The second burst adds to the first: 0.6 + 0.6 = 1.2, which is held at 0.998. The decay is
    // then recomputed from the new total and the new burst's time of 5.
    EXPECT_NEAR(shipp.emp_intensity, 0.998f, 1e-6f);
    EXPECT_NEAR(shipp.emp_decay, 0.998f / 5.0f, 1e-6f);
}

TEST_F(EmpBurst, BigShipsTurretsAreDisrupted)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int objnum = ship_at(0.0f, kest::testing::GameHarness::Turret_class);
    ship& shipp = Ships[Objects[objnum].instance];
    ship_subsys* turret = nullptr;
    ship_subsys* radar = nullptr;
    // The list is circular with its head inside the ship, so the walk ends on returning to the
    // head. Anything that is not a turret lands in radar.
    for (ship_subsys* ss = shipp.subsys_list.next; ss != &shipp.subsys_list; ss = ss->next) {
        (ss->system_info->type == SUBSYSTEM_TURRET ? turret : radar) = ss;
    }
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(radar, nullptr);
    const stamp radar_before = radar->disruption_stamp;

    // The disruption stamps are compared exactly, so the time is read just before the first burst.
    const int now = stamp_now();
    emp_burst_apply(&Burst, 500.0f, 1000.0f, 300.0f, 2.0f, false);
    EXPECT_EQ(turret->disruption_stamp, now + 7500);
    EXPECT_EQ(radar->disruption_stamp, radar_before);
    // On a big ship the burst acts through the turrets; the ship's own intensity keeps the -1 of
    // an unaffected ship.
    EXPECT_FLOAT_EQ(shipp.emp_intensity, -1.0f);

    // Twice adds up; with the switch the burst's own time counts.
    emp_burst_apply(&Burst, 500.0f, 1000.0f, 300.0f, 2.0f, true);
    // The time of 2 becomes 2000 on the stamp and is added to the 7500 still running, for 9500 in
    // total after now.
    EXPECT_EQ(turret->disruption_stamp, now + 7500 + 2000);
}

TEST_F(EmpBurst, ThePlayersHud)
{
    ASSERT_NO_FATAL_FAILURE(load());
    object* player = Player_obj;
    ASSERT_NE(player, nullptr);
    const vec3d at = player->pos;
    // A gauge text that is still being held is planted here, to show that the start of the
    // interference drops leftovers.
    std::strcpy(Emp_gauge_texts[3].text, "old");
    Emp_gauge_texts[3].text_stamp = stamp_from_now(1000);
    emp_burst_apply(&at, 50.0f, 100.0f, 300.0f, 10.0f, false);
    // The player is at the centre, so the factor is 1 and the level is 300 / 500.
    EXPECT_NEAR(Emp_hud_intensity, 0.6f, 1e-6f);
    EXPECT_TRUE(emp_hud_effect_active());
    EXPECT_STREQ(Hud_text_flash.text, "Emp");
    EXPECT_EQ(Emp_gauge_texts[3].text_stamp, -1);
    EXPECT_STREQ(Emp_gauge_texts[3].text, "");

    emp_hud_effect_stop();
    EXPECT_FLOAT_EQ(emp_hud_intensity_get(), -1.0f);
    EXPECT_FALSE(emp_hud_effect_active());
    // A stopped interference starts again from nothing.
    emp_hud_effect_start(300.0f);
    // The stopped level is -1. Adding to it would give -0.4, so 0.6 shows that the start does not
    // build on the stopped value.
    EXPECT_NEAR(Emp_hud_intensity, 0.6f, 1e-6f);
}

TEST_F(EmpBurst, OnAClientOnlyMissilesAreMarked)
{
    ASSERT_NO_FATAL_FAILURE(load());
    m_harness.set_multiplayer_host(true);
    // Hosting is switched on first and the master flag then removed, which makes this machine a
    // client in a multiplayer game. Both are undone in reverse order at the end.
    Net_player->flags &= ~NETINFO_FLAG_AM_MASTER;
    const int objnum = ship_at(0.0f);
    const int missile = fire("Sunder", objnum);
    Objects[missile].pos = Burst;
    emp_burst_apply(&Burst, 50.0f, 100.0f, 300.0f, 10.0f, false);
    EXPECT_TRUE(weapon_of(missile).weapon_flags & WF_EMP_KILLED);
    // The ship sits at the very centre and would get 0.6 in single player; on a client it stays
    // unaffected.
    EXPECT_FLOAT_EQ(Ships[Objects[objnum].instance].emp_intensity, -1.0f);
    Net_player->flags |= NETINFO_FLAG_AM_MASTER;
    m_harness.set_multiplayer_host(false);
}

TEST_F(EmpBurst, ZapCommand)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int shipnum = kest::testing::GameHarness::ship_index("Courier");
    ASSERT_GE(shipnum, 0);
    // An unknown ship name prints nothing and leaves the other ships alone.
    EXPECT_EQ(kest::testing::GameHarness::run_console("zap Nobody"), "");
    EXPECT_FLOAT_EQ(Ships[shipnum].emp_intensity, -1.0f);
    kest::testing::GameHarness::run_console("zap Courier");
    EXPECT_NEAR(Ships[shipnum].emp_intensity, 0.998f, 1e-6f);
    // This is 0.998 / 10: the intensity is at its ceiling and the time is 10.
    EXPECT_NEAR(Ships[shipnum].emp_decay, 0.0998f, 1e-6f);
    EXPECT_FALSE(emp_hud_effect_active());
}

// These tests need no loaded world: they write the interference level directly and call the HUD
// functions. The fixed random seed makes the counted draws repeatable, and the level is reset on
// both sides so that nothing leaks between tests.
class HudInterference : public ::testing::Test {
protected:
    void SetUp() override
    {
        emp_hud_level_reset();
        kest_srand(1234);
    }
    void TearDown() override { emp_hud_level_reset(); }
};

TEST_F(HudInterference, NothingChangesWithoutIt)
{
    char text[] = "Target: Alpha 2";
    emp_scramble_gauge_text(text, 12);
    EXPECT_STREQ(text, "Target: Alpha 2");
    int x = 10;
    int y = 20;
    emp_jitter_position(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(emp_gauge_visible_roll());
    }
}

TEST_F(HudInterference, HalfTheGaugesAndTexts)
{
    Emp_hud_intensity = 0.5f;
    constexpr int Draws = 4000;
    int shown = 0;
    for (int i = 0; i < Draws; ++i) {
        shown += emp_gauge_visible_roll() ? 1 : 0;
    }
    // The expected count is 2000, give or take 200. The standard deviation of 4000 even draws is
    // about 32, so the margin is wide.
    EXPECT_NEAR(shown, Draws / 2, Draws / 20);

    int altered = 0;
    int emptied = 0;
    for (int i = 0; i < Draws; ++i) {
        // Clearing the stamps forces a new draw on each pass; otherwise a replacement still being
        // held would be reused and the counts would not be independent.
        Emp_gauge_texts[12].text_stamp = -1;
        Emp_gauge_texts[9].text_stamp = -1;
        char text[] = "Speed 45";
        emp_scramble_gauge_text(text, 12);
        altered += std::strcmp(text, "Speed 45") != 0 ? 1 : 0;
        // Texts of group 9 are not garbled: they are either blanked or left whole.
        char gone[] = "Escort";
        emp_scramble_gauge_text(gone, 9);
        emptied += gone[0] == '\0' ? 1 : 0;
        if (gone[0] != '\0') {
            EXPECT_STREQ(gone, "Escort");
        }
        // Groups 19 and 21 are exempt from scrambling. Their stamps are checked after the loop to
        // show that no replacement was even stored for them.
        for (const int group : {19, 21}) {
            char kept[] = "Never";
            emp_scramble_gauge_text(kept, group);
            EXPECT_STREQ(kept, "Never");
        }
    }
    // A text is replaced half the time, and a garbled one loses at least one
    // of its first seven characters most times.
    EXPECT_GT(altered, Draws / 3);
    EXPECT_LT(altered, Draws / 2 + Draws / 20);
    EXPECT_NEAR(emptied, Draws / 2, Draws / 20);
    EXPECT_EQ(Emp_gauge_texts[19].text_stamp, -1);
    EXPECT_EQ(Emp_gauge_texts[21].text_stamp, -1);
}

TEST_F(HudInterference, AReplacementHoldsForItsTime)
{
    Emp_hud_intensity = 0.5f;
    for (int i = 0; i < 200; ++i) {
        Emp_gauge_texts[15].text_stamp = -1;
        char text[] = "Throttle";
        const int now = stamp_now();
        // About half of the calls leave the text alone, so the call is repeated with a fresh text
        // until the stamp shows that a replacement was stored.
        do {
            std::strcpy(text, "Throttle");
            emp_scramble_gauge_text(text, 15);
        } while (Emp_gauge_texts[15].text_stamp == -1);
        const int delay = Emp_gauge_texts[15].text_stamp - now;
        EXPECT_GE(delay, 100);
        EXPECT_LE(delay, 375);
        EXPECT_STREQ(text, Emp_gauge_texts[15].text);
        // The last character is never garbled.
        EXPECT_EQ(text[7], 'e');
        // While it holds, the same replacement comes back.
        char again[] = "Other!!!";
        // Even while a replacement is held, a call may skip it, hence the loop. The buffer has the
        // same length as "Throttle", so the held text fits.
        while (std::strcmp(again, "Other!!!") == 0) {
            emp_scramble_gauge_text(again, 15);
        }
        EXPECT_STREQ(again, Emp_gauge_texts[15].text);
    }
}

TEST_F(HudInterference, JitterStaysWithinEightTimesTheIntensity)
{
    Emp_hud_intensity = 0.5f;
    int moved = 0;
    for (int i = 0; i < 1000; ++i) {
        int x = 100;
        int y = 200;
        emp_jitter_position(&x, &y);
        // The limit is 8 * 0.5 = 4 pixels either way on each axis.
        EXPECT_LE(std::abs(x - 100), 4);
        EXPECT_LE(std::abs(y - 200), 4);
        moved += (x != 100 || y != 200) ? 1 : 0;
    }
    EXPECT_GT(moved, 500);
}

TEST_F(HudInterference, GarblingUsesItsOwnCharacters)
{
    // At the ceiling of 0.998 nearly every character that may change does, which allows the high
    // count demanded at the end.
    Emp_hud_intensity = 0.998f;
    char text[] = "abcdefghijklmnopqrstuvwxyz";
    emp_scramble_characters(text);
    EXPECT_EQ(text[25], 'z');
    int replaced = 0;
    for (int i = 0; i < 25; ++i) {
        // The input is all lower case and the replacement set has no lower-case letters, so a
        // lower-case letter here is one that was left alone.
        if (text[i] >= 'a' && text[i] <= 'z') {
            continue;
        }
        ++replaced;
        EXPECT_NE(std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()-+=?", text[i]), nullptr);
    }
    EXPECT_GT(replaced, 20);
}

} // namespace
