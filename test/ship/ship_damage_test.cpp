// Hits and blasts on ships in the running game: shields, armor, weapon
// factors, guardians, friendly fire, shockwaves on huge ships and the death
// roll cut short.
#include "ship_damage_world.h"

#include "gamesequence/gamesequence.h"
#include "hud/hud.h"
#include "hud/hudartillery.h"
#include "hud/hudconfig.h"
#include "iff_defs/iff_defs.h"
#include "mod_table/mod_table.h"
#include "ship/ship_queries.h"
#include "weapon/shockwave.h"

#include <functional>

namespace ship_damage_test {
namespace {

// The two bolts differ only in their shield factor, 1.0 against 2.0, so a difference in the
// results comes from that factor. Most hits pass their damage as an argument, whatever the table
// says.
const char* const Test_weapons = "#Primary Weapons\n"
                                 "$Name: Test Bolt\n$Velocity: 300.0\n$Damage: 20\n$Damage Type: Energy\n"
                                 "$Armor Factor: 1.0\n$Shield Factor: 1.0\n$Subsystem Factor: 1.0\n$Lifetime: 3.0\n"
                                 "$Name: Double Bolt\n$Velocity: 300.0\n$Damage: 20\n$Damage Type: Energy\n"
                                 "$Armor Factor: 1.0\n$Shield Factor: 2.0\n$Subsystem Factor: 1.0\n$Lifetime: 3.0\n"
                                 "#End\n";

class ShipDamage : public DamageWorld {
protected:
    void SetUp() override
    {
        // The table must be in place before the base class starts the game, which reads the weapon
        // tables while loading.
        m_harness.put_file("data/tables/damage-wep.tbm", Test_weapons);
        DamageWorld::SetUp();
        target = make_ship(Damage_class, vec3d{0.0f, 0.0f, 200.0f});
        ASSERT_NE(target, nullptr);
        // The target is hostile, so the rules for friendly fire stay out of the way unless a test
        // changes the team.
        ship_of(target).team = iff_index_by_name("Hostile");
        // The round values, 1000 for the hull and 100 for each quadrant, let the expected results
        // be worked out by hand.
        target->hull_strength = 1000.0f;
        for (int q = 0; q < target->n_quadrants; ++q) {
            shield_set_quad(target, q, 100.0f);
        }
    }

    // A point on the ship's nose, away from every subsystem.
    const vec3d nose_point{0.0f, 0.0f, 211.0f};
    // The damage functions take the hit position by pointer, and the member keeps the point alive
    // for the whole test.
    const vec3d* nose() const { return &nose_point; }

    object* target = nullptr;
};

TEST_F(ShipDamage, ShieldsArmorFactorsAndTheCasesThatDealNothing)
{
    object* alpha1 = named("Alpha 1");
    object* alpha2 = named("Alpha 2");
    object* gunship = named("Gunship");
    ASSERT_TRUE(alpha1 && alpha2 && gunship);
    // Several tests rely on four quadrants, for the numbers 0 to 3 and for the quarter shares of a
    // blast.
    ASSERT_EQ(target->n_quadrants, 4);

    struct Case {
        const char* name;
        // The hit is a function so that its shot is made, and its settings applied, only when the
        // case runs and not while the table is built.
        std::function<void()> hit;
        float hull;     // the target's hull afterwards
        float quadrant; // quadrant 1 afterwards
    };
    const Case cases[] = {
        {"the shield takes everything",
            [&] { ship_apply_hit_damage(target, shot("Test Bolt", alpha1), nose(), 20.0f, 1, false); }, 1000.0f,
            80.0f},
        {"30 % pierces the shield armor",
            [&] {
                // Of the 20 damage, 30 % or 6 goes through to the hull, 1000 - 6 = 994, and the
                // other 14 come off the quadrant, 100 - 14 = 86.
                ship_of(target).shield_armor_type = armor_type_lookup("Piercing Shield");
                ship_apply_hit_damage(target, shot("Test Bolt", alpha1), nose(), 20.0f, 1, false);
            },
            994.0f, 86.0f},
        {"shield factor 2 doubles what the shield takes",
            [&] { ship_apply_hit_damage(target, shot("Double Bolt", alpha1), nose(), 20.0f, 1, false); }, 1000.0f,
            60.0f},
        {"and halves what passes",
            [&] {
                // The quadrant holds 10, which at factor 2 stops only 5 of the 20 damage. The
                // other 15 reach the hull at their plain value, 1000 - 15 = 985. The factor must
                // not double what passes the shield.
                shield_set_quad(target, 1, 10.0f);
                ship_apply_hit_damage(target, shot("Double Bolt", alpha1), nose(), 20.0f, 1, false);
            },
            985.0f, 0.0f},
        {"a guardian of 25 keeps a quarter of the hull",
            [&] {
                // A threshold of 25 is a percentage of the full hull of 1000, so the hull stops at
                // 250 however large the hit. The quadrant argument -1 marks a hit on no shield, so
                // the quadrant keeps its 100.
                ship_of(target).ship_guardian_threshold = 25;
                target->hull_strength = 300.0f;
                ship_apply_hit_damage(target, shot("Test Bolt", alpha1), nose(), 5000.0f, -1, false);
            },
            250.0f, 100.0f},
        {"an AI shot at an untargeted friend deals nothing",
            [&] {
                // The gunship and the target are now on one team, and the gunship has not been
                // told to attack it, so its shot must be dropped completely.
                ship_of(target).team = ship_of(gunship).team;
                ship_apply_hit_damage(target, shot("Test Bolt", gunship), nose(), 20.0f, -1, false);
            },
            1000.0f, 100.0f},
        {"the player's shot at a friend damages",
            [&] {
                ship_of(target).team = ship_of(alpha1).team;
                ship_apply_hit_damage(target, shot("Test Bolt", alpha1), nose(), 20.0f, -1, false);
            },
            980.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hit();
        EXPECT_FLOAT_EQ(target->hull_strength, c.hull);
        EXPECT_FLOAT_EQ(shield_get_quad(target, 1), c.quadrant);
        // The subsystems are a ring that ends at the list head inside the ship. The hits land on
        // the nose, away from them, so none may lose strength.
        for (ship_subsys* ss = ship_of(target).subsys_list.next; ss != &ship_of(target).subsys_list; ss = ss->next) {
            EXPECT_FLOAT_EQ(ss->current_hits, ss->max_hits) << ss->system_info->subobj_name;
        }
        // Back to the starting state for the next case.
        target->hull_strength = 1000.0f;
        // Only quadrant 1 needs refilling, as the cases above hit either that one or no quadrant.
        shield_set_quad(target, 1, 100.0f);
        ship_of(target).shield_armor_type = -1;
        ship_of(target).ship_guardian_threshold = 0;
        ship_of(target).team = iff_index_by_name("Hostile");
    }
}

TEST_F(ShipDamage, TheAiHearsOfEachHitWithItsAttackerAndOfAWeaponsDamage)
{
    object* gunship = named("Gunship");
    ASSERT_NE(gunship, nullptr);
    const int target_ship = target->instance;

    // The player's shot: a hit with its normal, then the threat of its damage.
    Ai_notices.clear();
    // The shot is kept in a variable because the notices name the weapon object itself as the
    // other party, not the ship that fired it.
    object* bolt = shot("Test Bolt", Player_obj);
    const vec3d normal{0.0f, 0.0f, -1.0f};
    ship_apply_hit_damage(target, bolt, nose(), 20.0f, -1, false, -1, &normal);
    // The order matters here: the hit is reported first, then the threat, and nothing else.
    ASSERT_EQ(Ai_notices.size(), 2u);
    EXPECT_EQ(Ai_notices[0].kind, Ai_notice_kind::Ship_hit);
    EXPECT_EQ(Ai_notices[0].shipnum, target_ship);
    EXPECT_EQ(Ai_notices[0].other_objnum, OBJ_INDEX(bolt));
    EXPECT_TRUE(Ai_notices[0].has_normal);
    EXPECT_TRUE(vm_vec_equal(&Ai_notices[0].hit_normal, &normal));
    EXPECT_EQ(Ai_notices[1].kind, Ai_notice_kind::Threat_damage);
    EXPECT_EQ(Ai_notices[1].shipnum, target_ship);
    EXPECT_EQ(Ai_notices[1].other_objnum, OBJ_INDEX(bolt));
    EXPECT_FLOAT_EQ(Ai_notices[1].damage, 20.0f);

    // A ship running into it is a hit without a normal and no weapon threat.
    Ai_notices.clear();
    // The other object is a ship this time, so no weapon damage is reported as a threat, and no
    // normal was passed on.
    ship_apply_hit_damage(target, gunship, nose(), 5.0f, -1, false);
    ASSERT_EQ(Ai_notices.size(), 1u);
    EXPECT_EQ(Ai_notices[0].kind, Ai_notice_kind::Ship_hit);
    EXPECT_EQ(Ai_notices[0].other_objnum, OBJ_INDEX(gunship));
    EXPECT_FALSE(Ai_notices[0].has_normal);

    // An AI shot at an untargeted friend is no hit at all.
    Ai_notices.clear();
    ship_of(target).team = ship_of(gunship).team;
    ship_apply_hit_damage(target, shot("Test Bolt", gunship), nose(), 20.0f, -1, false);
    // The damage is refused before the AI is told, so a friend is not stirred up by a stray shot.
    EXPECT_TRUE(Ai_notices.empty());
}

TEST_F(ShipDamage, AThirdLevelTagCallsItsArtilleryStrikeOnTheHitShip)
{
    weapon_info& wip = Weapon_info[static_cast<std::size_t>(weapon_info_lookup("Test Bolt"))];
    wip.wi_flags.set(Weapon::Info_Flags::Tag);
    // Level 3 together with a strike index is what calls the strike. The flag, the level, the time
    // and the index are set on the class, so each bolt fired afterwards carries them.
    wip.tag_level = 3;
    wip.tag_time = 4.0f;
    wip.SSM_index = 2;
    Ssm_strike_requests.clear();
    m_harness.step();

    object* bolt = shot("Test Bolt", Player_obj);
    // The team is read from the shot before the hit, so the expectation doesn't depend on what the
    // hit does to the weapon.
    const int team = Weapons[bolt->instance].team;
    ship_apply_hit_damage(target, bolt, nose(), 1.0f, -1, false);
    ASSERT_EQ(Ssm_strike_requests.size(), 1u);
    const ssm_strike_request& strike = Ssm_strike_requests[0];
    EXPECT_EQ(strike.target_objnum, OBJ_INDEX(target));
    // The strike starts from the point of the hit and not from the centre of the ship.
    EXPECT_TRUE(vm_vec_equal(&strike.start, nose()));
    EXPECT_EQ(strike.index, 2);
    EXPECT_EQ(strike.team, team);
    EXPECT_NE(ship_of(target).time_first_tagged, 0);

    // Without a strike index the tag only marks the ship.
    wip.SSM_index = -1;
    ship_apply_hit_damage(target, shot("Test Bolt", Player_obj), nose(), 1.0f, -1, false);
    // The count stays at 1, which is the earlier request, so the second hit added none.
    EXPECT_EQ(Ssm_strike_requests.size(), 1u);
    Ssm_strike_requests.clear();
}

TEST_F(ShipDamage, ThePlayerLeavingInTheSecondWarpOutStageTakesNothing)
{
    object* alpha1 = named("Alpha 1");
    ASSERT_EQ(alpha1, Player_obj);
    const float hull = Player_obj->hull_strength;
    Player->control_mode = PCM_WARPOUT_STAGE2;
    // The two hits are the same but for the control mode, so the second one proves that the first
    // would have done damage.
    ship_apply_hit_damage(Player_obj, shot("Test Bolt", target), &Player_obj->pos, 50.0f, -1, false);
    EXPECT_FLOAT_EQ(Player_obj->hull_strength, hull);

    Player->control_mode = PCM_WARPOUT_STAGE1;
    ship_apply_hit_damage(Player_obj, shot("Test Bolt", target), &Player_obj->pos, 50.0f, -1, false);
    EXPECT_LT(Player_obj->hull_strength, hull);
}

TEST_F(ShipDamage, AHullHitOnThePlayerPopsUpTheDamageDisplayForFiveSeconds)
{
    hud_default_gauges.push_back(
        std::make_unique<HudGauge>(0, HUD_DAMAGE_GAUGE, false, false, VM_EXTERNAL_CAMERA_LOCKED_VIEWS, 255, 255, 255));
    // The list owns the gauge, so this reference is valid only until the list is cleared at the
    // end of the test.
    HudGauge& display = *hud_default_gauges.back();
    // The gauge is allowed to pop up and is active, but stays down until something calls for it.
    // The frame run next confirms that starting state.
    display.setPopUp(true);
    display.setActive(true);
    m_harness.step();
    ASSERT_FALSE(display.isPoppedUp());

    // Without the damage display's pop-up bit nothing pops up.
    hud_gauge_config.popup_flags = 0;
    ship_apply_hit_damage(Player_obj, shot("Test Bolt", target), &Player_obj->pos, 5.0f, -1, false);
    EXPECT_FALSE(display.isPoppedUp());

    // Another ship's hit leaves it down; the player's own shows it 5000 ms.
    hud_gauge_config.popup_flags = 1u << HUD_DAMAGE_GAUGE;
    // The pop-up bit is now set, so only the rule that the hit must be on the player's own ship
    // keeps the display down.
    ship_apply_hit_damage(target, shot("Test Bolt", Player_obj), nose(), 5.0f, -1, false);
    EXPECT_FALSE(display.isPoppedUp());
    const float hull = Player_obj->hull_strength;
    ship_apply_hit_damage(Player_obj, shot("Test Bolt", target), &Player_obj->pos, 5.0f, -1, false);
    // The hull must really have lost strength, otherwise the display would have no reason to show.
    ASSERT_LT(Player_obj->hull_strength, hull);
    const int hit_at = stamp_ticker;
    EXPECT_TRUE(display.isPoppedUp());
    EXPECT_TRUE(display.canRender());
    // The loop ends with the first frame at or past 4990 ms, and that frame must still fall before
    // 5000 for the check after it to hold.
    while (stamp_ticker < hit_at + 4990) {
        m_harness.step();
    }
    EXPECT_TRUE(display.isPoppedUp());
    while (stamp_ticker < hit_at + 5000) {
        m_harness.step();
    }
    EXPECT_FALSE(display.isPoppedUp());
    EXPECT_FALSE(display.canRender());

    // The gauge list and the configuration are global, so both are put back for the tests that
    // follow.
    hud_default_gauges.clear();
    hud_gauge_config = hud_config_record();
}

TEST_F(ShipDamage, ABlastWithoutCentreHitsEveryQuadrantWithAQuarter)
{
    // Without a centre there is no side to hit, so the 40 are split over four quadrants: 10 each,
    // 100 - 10 = 90. The hull loses nothing, as the shield takes the whole share.
    ship_apply_blast_damage(target, nullptr, nullptr, 40.0f);
    for (int q = 0; q < 4; ++q) {
        EXPECT_FLOAT_EQ(shield_get_quad(target, q), 90.0f) << q;
    }
    EXPECT_FLOAT_EQ(target->hull_strength, 1000.0f);
    EXPECT_TRUE(Blast_damage_in_progress);

    // With a centre the whole blast falls on the quadrant facing it: behind.
    const vec3d behind{0.0f, 0.0f, 100.0f};
    ship_apply_blast_damage(target, nullptr, &behind, 40.0f);
    // The target sits at z 200 and the blast at z 100. Quadrant 2 takes the full 40 on top of the
    // first blast, 90 - 40 = 50, and the front quadrant keeps its 90.
    EXPECT_FLOAT_EQ(shield_get_quad(target, 2), 50.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(target, 1), 90.0f);
}

TEST_F(ShipDamage, ABlastOnThePlayerFlashesItsWarningUnlessLaunchShows)
{
    // The launch warning cuts into no running flash: start from none.
    Hud_text_flash = hud_text_flash_state();
    hud_text_flash_start("Launch", 1000, 100);
    // The player's ship is hit while "Launch" is still showing, and the blast must not write over
    // it.
    ship_apply_blast_damage(Player_obj, nullptr, nullptr, 1.0f);
    EXPECT_STREQ(Hud_text_flash.text, "Launch");

    // A flash started without text ends the launch warning, so nothing stands in the way of the
    // next blast.
    hud_text_flash_start(nullptr, 0, 0);
    ship_apply_blast_damage(Player_obj, nullptr, nullptr, 1.0f);
    EXPECT_STREQ(Hud_text_flash.text, "Blast");
    EXPECT_EQ(Hud_text_flash.interval, 200);
    EXPECT_EQ(stamp_until(Hud_text_flash.timer), 2000);
}

TEST_F(ShipDamage, AnEnergySuckingShotDrainsWeaponsAndAfterburner)
{
    ship& s = ship_of(target);
    s.weapon_energy = 50.0f;
    s.afterburner_fuel = 5.0f;
    ship_apply_hit_damage(target, shot("Ion Cannon", Player_obj), nose(), 8.0f, -1, false);
    // The energy drops by 10, although the hit passes 8 as its damage. The fuel of 5 runs out and
    // stops at 0 instead of going negative.
    EXPECT_FLOAT_EQ(s.weapon_energy, 40.0f);
    EXPECT_FLOAT_EQ(s.afterburner_fuel, 0.0f);
}

TEST_F(ShipDamage, DamageWhileDyingOnlyBringsTheExplosionCloser)
{
    ship& s = ship_of(target);
    s.flags.set(Ship::Ship_Flags::Dying);
    class_of(target).base_death_roll_time = 3000;
    // A radius of 80 is the largest that still has its death roll cut short; at 81 the time stays
    // as it was.
    for (const float radius : {80.0f, 81.0f}) {
        SCOPED_TRACE(radius);
        target->radius = radius;
        // The time is set again in each pass, because the first one shortens it: 3000 - 1200
        // leaves 1800 ms.
        s.final_death_time = stamp_from_now(3000);
        ship_apply_hit_damage(target, shot("Test Bolt", Player_obj), nose(), 100.0f, -1, false);
        // A tenth of the hull cuts 0.1 x 4 x 3000 ms.
        EXPECT_EQ(stamp_until(s.final_death_time), radius <= 80.0f ? 1800 : 3000);
        // A dying ship loses no more hull, so the damage can act only through the time of the
        // explosion.
        EXPECT_FLOAT_EQ(target->hull_strength, 1000.0f);
    }
}

// A live shockwave record and its object, placed at pos.
object* make_shockwave(const vec3d& pos, float damage, float inner, float outer, int weapon_class, int flags)
{
    // Record 0 is used for each wave, so a second call replaces the first. The tests change the
    // same record directly to alter a wave that already exists.
    shockwave& sw = Shockwaves[0];
    sw = shockwave();
    sw.flags = SW_USED | flags;
    sw.damage = damage;
    sw.inner_radius = inner;
    sw.outer_radius = outer;
    sw.weapon_info_index = weapon_class;
    sw.pos = pos;
    object_flags obj_flags;
    // The instance number 0 ties the object to Shockwaves[0], and the outer radius serves as the
    // object's radius.
    const int objnum = obj_create(OBJ_SHOCKWAVE, -1, 0, &vmd_identity_matrix, &pos, outer, obj_flags);
    EXPECT_GE(objnum, 0);
    sw.objnum = objnum;
    obj_commit_created_objects();
    return &Objects[objnum];
}

TEST_F(ShipDamage, AShockwaveOnAHugeShipFallsOffFromItsNearestSubsystem)
{
    ship_info& sip = class_of(target);
    // From the side: the spinner is the nearest subsystem.
    const vec3d at{40.0f, 0.0f, 200.0f};
    vec3d spinner_pos;
    subsystem_world_position(&spinner_pos, target, subsystem(target, "spinner"));
    // The radii below are given relative to this distance, so the cases hold wherever the model
    // places the subsystem.
    const float d = vm_vec_dist(&at, &spinner_pos);

    float damage = 0.0f;
    object* wave = make_shockwave(at, 100.0f, d - 10.0f, d + 30.0f, -1, 0);
    // The class is not yet flagged as huge, so the function returns false and leaves the damage to
    // the usual rules.
    EXPECT_FALSE(shockwave_damage_adjust(target, wave, &damage)) << "not a huge ship";

    sip.flags.set(Ship::Class_Flags::Capital);
    struct Case {
        const char* name;
        float inner;
        float outer;
        int flags;
        float expected;
    };
    // In the linear case the distance lies 10 into a band 40 wide, so a quarter of the 0.75
    // fall-off applies: 100 x (1 - 0.1875) = 81.25. When both radii equal the distance, the band
    // has no width to divide by, and the full damage is expected.
    const Case cases[] = {
        {"beyond the outer radius a quarter", d - 30.0f, d - 10.0f, 0, 25.0f},
        {"linear between the radii", d - 10.0f, d + 30.0f, 0, 100.0f * (1.0f - 0.75f * 10.0f / 40.0f)},
        {"full at the inner radius", d, d + 40.0f, 0, 100.0f},
        {"full inside it", d + 5.0f, d + 40.0f, 0, 100.0f},
        {"a shot-down weapon's wave four times", d + 5.0f, d + 40.0f, SW_WEAPON_KILL, 400.0f},
        {"both radii at the distance", d, d, 0, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wave object stays the same, and only the record behind it changes from case to case.
        Shockwaves[0].inner_radius = c.inner;
        Shockwaves[0].outer_radius = c.outer;
        Shockwaves[0].flags = SW_USED | c.flags;
        ASSERT_TRUE(shockwave_damage_adjust(target, wave, &damage));
        EXPECT_NEAR(damage, c.expected, 1e-3f);
    }

    // With the huge ship rules: supercaps and big-damage classes.
    Weapon_shockwaves_respect_huge = true;
    // The distance lies inside the inner radius, so each case starts from the full 100 and the
    // class rule alone makes the difference.
    Shockwaves[0].inner_radius = d + 5.0f;
    Shockwaves[0].outer_radius = d + 40.0f;
    Shockwaves[0].flags = SW_USED;
    // The earlier cases used a wave without a weapon class, -1. These rules are tried with a wave
    // that belongs to a weapon.
    Shockwaves[0].weapon_info_index = weapon_info_lookup("Test Bolt");
    struct HugeCase {
        const char* name;
        Ship::Class_Flags flag;
        float hull;
        float expected;
    };
    // The hull values are fractions of the full hull. A supercap takes a quarter above 0.75 and
    // nothing at exactly 0.75. A big-damage class takes half at 0.5 and nothing at 0.1, so the
    // waves can't finish off either.
    const HugeCase huge_cases[] = {
        {"supercap at three quarters", Ship::Class_Flags::Supercap, 0.75f, 0.0f},
        {"supercap above", Ship::Class_Flags::Supercap, 0.8f, 25.0f},
        {"big damage at a tenth", Ship::Class_Flags::Big_damage, 0.1f, 0.0f},
        {"big damage above", Ship::Class_Flags::Big_damage, 0.5f, 50.0f},
    };
    for (const HugeCase& c : huge_cases) {
        SCOPED_TRACE(c.name);
        // Both flags are taken off first so that one rule applies at a time. The capital flag
        // stays on, which keeps the ship huge.
        sip.flags.remove(Ship::Class_Flags::Supercap);
        sip.flags.remove(Ship::Class_Flags::Big_damage);
        sip.flags.set(c.flag);
        target->hull_strength = c.hull * ship_of(target).ship_max_hull_strength;
        // The function returns true even where the damage comes out as 0: the wave was dealt with,
        // and the result is to be used as it is.
        ASSERT_TRUE(shockwave_damage_adjust(target, wave, &damage));
        EXPECT_NEAR(damage, c.expected, 1e-3f);
    }
    // The switch and the record are global, so they go back to their resting state for later
    // tests.
    Weapon_shockwaves_respect_huge = false;
    Shockwaves[0] = shockwave();
}

} // namespace
} // namespace ship_damage_test
