// The targeting geometry, the HUD's ship names, the targeting rules and the
// target hotkeys on the harness's fixture mission.
#include "hud/hudtarget.h"
#include "hud/hudshipnames.h"

#include "ai_scene.h"

#include <cstring>

#include "ai/ai_profiles.h"
#include "globalincs/switches.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionshipstrings.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "weapon/emp.h"

namespace {

using ai_testing::AiScene;
using ai_testing::vec;

class HudTargeting : public AiScene {
protected:
    // SensorGate ends with an EMP effect still running, so it is stopped here and can't blank the
    // targeting of a later test. The scene itself is taken down last, by the base class.
    void TearDown() override
    {
        emp_hud_level_reset();
        Game_mode = GM_NORMAL;
        AiScene::TearDown();
    }
};

// Two measures are checked: a ship is measured to its hull box whatever its radius says, an
// asteroid from its centre less its radius, with 0 as the least result.
TEST_F(HudTargeting, SurfaceDistances)
{
    object* alpha = obj("Alpha 2");
    alpha->pos = vec(0, 0, 0);
    // With the ship at the origin and unturned, the model's axes are the world's axes, so hull.max
    // can be used below as a world position.
    alpha->orient = vmd_identity_matrix;
    const polygon_model* pm = model_get_by_id(Ship_info[shp("Alpha 2").ship_info_index].model_num);
    ASSERT_NE(pm, nullptr);

    vec3d inside = vec(0, 0, 0);
    EXPECT_FLOAT_EQ(hud_target_surface_distance(alpha, &inside), 0.0f);
    // The same 10 units are expected for both radii. Were the radius used, 500 would swallow the
    // point and give 0.
    for (float radius : {1.0f, 500.0f}) {
        alpha->radius = radius;
        // Measured from the hull's box (the model's own box takes in the shield).
        const submodel_def& hull = pm->submodel[static_cast<std::size_t>(pm->detail[0])];
        vec3d outside = vec(hull.max.x + 10.0f, 0, 0);
        EXPECT_NEAR(hud_target_surface_distance(alpha, &outside), 10.0f, 1e-3f) << radius;
    }

    object rock;
    rock.type = OBJ_ASTEROID;
    rock.radius = 50.0f;
    rock.pos = vec(30, 0, 0);
    // The centre is 30 away and the radius 50, so the point lies inside the rock: 30 - 50 = -20 is
    // reported as 0.
    EXPECT_FLOAT_EQ(hud_target_surface_distance(&rock, &inside), 0.0f);
    rock.pos = vec(80, 0, 0);
    // 80 - 50 = 30. The viewer is now given as an object, and just its position counts: Alpha
    // still has the radius 500 from the loop above.
    EXPECT_FLOAT_EQ(hud_target_surface_distance(&rock, alpha), 30.0f);
}

TEST_F(HudTargeting, LeadPoints)
{
    const weapon_info* wip = &Weapon_info[weapon_info_lookup("Test Hull")]; // 500 m/s
    object* target = obj("Alpha 2");
    Player_obj->pos = vec(0, 0, 0);
    // The player stands still, so the target's velocity alone decides the lead.
    Player_obj->phys_info.vel = vmd_zero_vector;
    const vec3d target_pos = vec(0, 0, 1000);
    target->pos = target_pos;
    const vec3d gun = vec(5, 0, 0);

    // Slower than 0.1: its own position, the gun offset left out.
    target->phys_info.vel = vec(0.05f, 0, 0);
    // Velocity and speed are separate fields, and no physics step runs here to bring them in line,
    // so both are set by hand.
    target->phys_info.speed = 0.05f;
    vec3d lead;
    hud_lead_point_for_weapon(&lead, &target_pos, target, wip, 1000.0f, &gun);
    EXPECT_TRUE(vm_vec_equal(&lead, &target_pos));

    // Second order factor 0: position + velocity x flight time to the first
    // estimate (1000 + 100 x 2 along x: |(200, 0, 1000)| / 500).
    ASSERT_EQ(ai_profile_current()->second_order_lead_predict_factor, 0.0f);
    // The first estimate takes 1000 / 500 = 2 seconds, which puts the target at x = 200. That
    // point is about 1019.8 away, so the flight time becomes about 2.04 seconds.
    target->phys_info.vel = vec(100, 0, 0);
    target->phys_info.speed = 100.0f;
    hud_lead_point_for_weapon(&lead, &target_pos, target, wip, 1000.0f, &gun);
    const float t = std::sqrt(200.0f * 200.0f + 1000.0f * 1000.0f) / 500.0f;
    // About 203.96 from the target's movement plus the gun's offset of 5, so about 208.96.
    EXPECT_NEAR(lead.x, 100.0f * t + 5.0f, 1e-2f);
    // Neither the velocity nor the gun offset has a z part, so the depth stays that of the target.
    EXPECT_NEAR(lead.z, 1000.0f, 1e-3f);
}

TEST_F(HudTargeting, BestPrimaryBank)
{
    // Test Hull and the others reach 1000; Test Capital is made to reach
    // farther.
    Weapon_info[weapon_info_lookup("Test Capital")].lifetime = 4.0f;
    struct bank_case {
        bool linked;
        int current;
        int expected_bank;
    };
    const bank_case cases[] = {
        {true, 0, 2},  // searched from bank 0, Capital wins
        {true, 1, 2},
        {false, 0, 0}, // unlinked: only the current bank
        {false, 2, 2},
    };
    // The weapons fill the banks in the order given: Hull 0, Shield 1, Capital 2. An ASSERT that
    // fails inside arm returns from arm alone, so the wrapper is needed to end this test too.
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 1", {"Test Hull", "Test Shield", "Test Capital"}));
    for (const bank_case& c : cases) {
        Player_ship->flags.set(Ship::Ship_Flags::Primary_linked, c.linked);
        Player_ship->weapons.current_primary_bank = c.current;
        // Starts below zero so that the check after the call proves a range was written.
        float range = -1.0f;
        EXPECT_EQ(hud_best_primary_bank_range(&range), c.expected_bank) << c.linked << " " << c.current;
        EXPECT_GT(range, 0.0f);
    }
    // Equal reaches: the first searched wins.
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 1", {"Test Hull", "Test Shield"}));
    Player_ship->flags.set(Ship::Ship_Flags::Primary_linked);
    Player_ship->weapons.current_primary_bank = 1;
    float range = 0.0f;
    // The search starts at the current bank 1. Bank 0 reaches 1000 as well, and an equal reach
    // doesn't replace the one already found.
    EXPECT_EQ(hud_best_primary_bank_range(&range), 1);
    EXPECT_FLOAT_EQ(range, 1000.0f);
    // The weapon table is global, so the longer lifetime given at the start would otherwise stay
    // in it after the last check.
    Weapon_info[weapon_info_lookup("Test Capital")].lifetime = 2.0f;
}

TEST_F(HudTargeting, CommunicationState)
{
    ship& alpha = shp("Alpha 2");
    ship_subsys_type_total& comm = alpha.subsystem_type_totals[SUBSYSTEM_COMMUNICATION];
    // With 100 as the maximum, the hits in the table below read as percentages.
    comm.max_hits = 100.0f;
    struct comm_case {
        float hits;
        int skill;
        int expected;
    };
    // The limits are tested from both sides: 30 still counts as working and 29.9 as damaged, while
    // 1 already counts as destroyed. At skill 0 the damage is ignored, so even 0.5 gives COMM_OK.
    const comm_case cases[] = {
        {30.0f, 2, COMM_OK}, {29.9f, 2, COMM_DAMAGED}, {1.0f, 2, COMM_DESTROYED}, {0.5f, 2, COMM_DESTROYED},
        {0.5f, 0, COMM_OK},
    };
    for (const comm_case& c : cases) {
        comm.current_hits = c.hits;
        Game_skill_level = c.skill;
        EXPECT_EQ(hud_comm_system_state(&alpha), c.expected) << c.hits << " at skill " << c.skill;
    }
    Game_skill_level = 2;
    // 30 hits gave COMM_OK in the table, so the changed answer must come from the scramble flag.
    comm.current_hits = 30.0f;
    alpha.flags.set(Ship::Ship_Flags::Scramble_messages);
    EXPECT_EQ(hud_comm_system_state(&alpha), COMM_SCRAMBLED);
}

TEST_F(HudTargeting, ShipNames)
{
    ship& alpha = shp("Alpha 2");
    // The flag hides the names of ships in a wing, so the test needs a ship that is in one.
    ASSERT_GE(alpha.wingnum, 0);
    const int team = alpha.team;
    // The team table is shared by all ships of the team, so its flags are kept and put back after
    // the checks.
    const int saved_flags = Iff_teams[team].iff_flags;
    EXPECT_EQ(hud_ship_display_name(&alpha), "Alpha 2");
    Iff_teams[team].iff_flags |= IFFF_WING_NAME_HIDDEN;
    EXPECT_EQ(hud_ship_display_name(&alpha), "");
    const int wing = alpha.wingnum;
    // Out of a wing the ship shows its name again although the team's flag is still set.
    alpha.wingnum = -1;
    EXPECT_EQ(hud_ship_display_name(&alpha), "Alpha 2");
    alpha.wingnum = wing;
    Iff_teams[team].iff_flags = saved_flags;

    // A callsign index of -1 outside the editor gives nothing; in the editor
    // the editor's entry counts.
    alpha.callsign_index = -1;
    EXPECT_EQ(hud_ship_callsign_text(&alpha), "");
    // The editor's strings are kept by the ship's place in the Ships array, which the pointer
    // difference gives.
    const int index = static_cast<int>(&alpha - Ships);
    std::strcpy(Ship_editor_strings.callsign[index], "Maverick");
    std::strcpy(Ship_editor_strings.alt_class_name[index], "Courier Type");
    Kest_running = true;
    EXPECT_EQ(hud_ship_callsign_text(&alpha), "Maverick");
    EXPECT_EQ(hud_ship_class_text(&alpha), "Courier Type");
    Kest_running = false;
    // With the editor's entries gone and the editor mode off, the class text falls back to the
    // name in the ship table.
    ship_editor_strings_clear();
    EXPECT_EQ(hud_ship_class_text(&alpha), Ship_info[alpha.ship_info_index].name);

    // The copies are cut to the buffer and always end.
    char small[4] = {'x', 'x', 'x', 'x'};
    // The buffer starts full of x with no end mark, so reading "Alp" proves that the copy wrote
    // the end itself: three characters and the terminator fill the four bytes.
    hud_copy_ship_name(small, sizeof(small), &alpha);
    EXPECT_STREQ(small, "Alp");
    // A size of 1 has room for the terminator alone.
    hud_copy_ship_class(small, 1, &alpha);
    EXPECT_STREQ(small, "");
}

TEST_F(HudTargeting, UntargetableShipStates)
{
    using SF = Ship::Ship_Flags;
    struct state_case {
        SF flag;
        bool eligible;
    };
    // Leaving by warp and the first arrival stage rule a ship out, while leaving by a dock bay and
    // the second arrival stage do not.
    const state_case cases[] = {
        {SF::Dying, false}, {SF::Depart_warp, false}, {SF::Arriving_stage_1, false},
        {SF::Arriving_stage_1_dock_follower, false}, {SF::Hidden_from_sensors, false}, {SF::Killer_marker, false},
        {SF::Depart_dockbay, true}, {SF::Arriving_stage_2, true},
    };
    place("Alpha 2", vec(0, 0, 100));
    ship& alpha = shp("Alpha 2");
    // The ship passes before any flag is set, so a refusal in the loop is due to the flag under
    // test.
    EXPECT_TRUE(hud_target_object_eligible(obj("Alpha 2")));
    for (const state_case& c : cases) {
        alpha.flags.set(c.flag);
        EXPECT_EQ(hud_target_object_eligible(obj("Alpha 2")), c.eligible) << static_cast<int>(c.flag);
        // Taken off again so that each case is judged with one flag alone.
        alpha.flags.remove(c.flag);
    }
}

TEST_F(HudTargeting, SensorGate)
{
    ship_subsys_type_total& sensors = Player_ship->subsystem_type_totals[SUBSYSTEM_SENSORS];
    sensors.max_hits = 100.0f;
    // One below the limit: 19 of 100 is refused at skill 2, and 20 is accepted further down.
    sensors.current_hits = 19.0f;
    Game_skill_level = 2;
    HUD_msg_pending.clear();
    EXPECT_FALSE(hud_sensors_allow_targeting());
    ASSERT_EQ(HUD_msg_pending.size(), 1u);
    EXPECT_EQ(HUD_msg_pending[0].text, "Targeting is disabled due to sensors damage");
    EXPECT_EQ(HUD_msg_pending[0].source, 2);

    HUD_msg_pending.clear();
    // The same 19 hits pass at skill 0, where sensor damage doesn't stop targeting.
    Game_skill_level = 0;
    EXPECT_TRUE(hud_sensors_allow_targeting());
    Game_skill_level = 2;
    sensors.current_hits = 20.0f;
    EXPECT_TRUE(hud_sensors_allow_targeting());
    emp_hud_effect_start(100.0f);
    // The sensors are good enough here, so the refusal comes from the EMP effect. It is silent:
    // the list emptied above is still empty at the end.
    EXPECT_FALSE(hud_sensors_allow_targeting());
    EXPECT_TRUE(HUD_msg_pending.empty());
}

TEST_F(HudTargeting, WeaponLineFlashAndSenderRing)
{
    hud_weapon_flash_start(2);
    const stamp first_next = Weapon_flash_next_stamps[2];
    EXPECT_EQ(stamp_until(Weapon_flash_stamps[2]), 1400);
    // After 500 the first flash has 900 left. Starting again sets the full 1400, but keeps the
    // time of the next change and the brightness, so a repeated start doesn't upset the blinking.
    stamp_ticker += 500;
    hud_weapon_flash_start(2);
    EXPECT_EQ(stamp_until(Weapon_flash_stamps[2]), 1400);
    EXPECT_EQ(Weapon_flash_next_stamps[2], first_next);
    EXPECT_EQ(Weapon_flash_bright_mask & (1 << 2), 0);

    Transmit_write_pos = 0;
    // The last sender is the slot before the write position. From 0 it wraps round to 9, the end
    // of the ring.
    EXPECT_EQ(hud_last_transmitter_index(), 9);
    Transmit_write_pos = 4;
    EXPECT_EQ(hud_last_transmitter_index(), 3);
    Transmit_write_pos = 0;
}

TEST_F(HudTargeting, HotkeySets)
{
    // The sets are global, so they are emptied first for the counts below to start at 0.
    for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
        hud_target_hotkey_clear_set(set);
    }
    object* alpha = obj("Alpha 2");
    object* beta = obj("Gunship");

    // A toggle: the second add removes.
    hud_target_hotkey_add_remove(1, alpha, HOTKEY_USER_ADDED);
    EXPECT_TRUE(hud_target_hotkey_has(1, alpha));
    hud_target_hotkey_add_remove(1, alpha, HOTKEY_USER_ADDED);
    EXPECT_EQ(hud_target_hotkey_count(1), 0);

    // The player's entries win over the mission file's.
    hud_target_hotkey_add_remove(2, alpha, HOTKEY_USER_ADDED);
    // Set 2 already holds an entry of the player's, so the mission file's ship is turned away. The
    // same ship added by the player joins the set.
    hud_target_hotkey_add_remove(2, beta, HOTKEY_MISSION_FILE_ADDED);
    EXPECT_FALSE(hud_target_hotkey_has(2, beta));
    hud_target_hotkey_add_remove(2, beta, HOTKEY_USER_ADDED);
    EXPECT_TRUE(hud_target_hotkey_has(2, beta));

    // Bad set numbers are logged and ignored.
    m_game.read_new_log();
    for (int bad : {8, -1}) {
        hud_target_hotkey_add_remove(bad, alpha, HOTKEY_USER_ADDED);
        // The log was read just before the loop and is read again in each pass, so each search
        // sees what its own call wrote.
        EXPECT_NE(m_game.read_new_log().find("Bogus hotkey " + std::to_string(bad) +
                                             " sent to hud_target_hotkey_add_remove"),
            std::string::npos)
            << bad;
    }

    // A departing ship and the player's own ship are never added.
    shp("Gunship").flags.set(Ship::Ship_Flags::Depart_warp);
    hud_target_hotkey_add_remove(3, beta, HOTKEY_USER_ADDED);
    // The flag is set for the one call, so that the ship is back to normal for what follows.
    shp("Gunship").flags.remove(Ship::Ship_Flags::Depart_warp);
    hud_target_hotkey_add_remove(3, Player_obj, HOTKEY_USER_ADDED);
    EXPECT_EQ(hud_target_hotkey_count(3), 0);

    // Emptying the current set forgets it; emptying another leaves it.
    Player->current_hotkey_set = 2;
    // Set 1 is not the current one, so the player's choice of set 2 must survive this call.
    hud_target_hotkey_clear_set(1);
    EXPECT_EQ(Player->current_hotkey_set, 2);
    hud_target_hotkey_clear_set(2);
    EXPECT_EQ(Player->current_hotkey_set, -1);
    EXPECT_EQ(hud_target_hotkey_count(2), 0);
}

} // namespace
