// One mission after another in the game harness: the second finds nothing
// of what the first made, switched or changed.
#include "mission/missionlevel.h"

#include "game_harness.h"

#include "ai/ai_profiles.h"
#include "camera/camera.h"
#include "hud/hud.h"
#include "hud/hudescort.h"
#include "hud/hudgauge.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionlog.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "sexp/sexp_hud_operators.h"
#include "sexp/sexp_sound_operators.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "starfield/starfield.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using kest::testing::GameHarness;

namespace {

// The fixture mission with a jump node and an event that may switch the
// nebula on.
std::string first_mission()
{
    std::string text = GameHarness::fixture_mission();
    const std::string waypoints = "#Waypoints\n";
    text.insert(text.find(waypoints) + waypoints.size(), "$Jump Node: 0, 0, 5000\n$Jump Node Name: Gate\n");
    const std::string events = "#Events\n";
    text.insert(text.find(events) + events.size(),
        "$Formula: ( when ( false ) ( mission-set-nebula 1 ) )\n+Name: Fog\n+Repeat Count: 1\n+Interval: 1\n\n");
    return text;
}

ship_subsys* turret_of(object* objp)
{
    ship& s = Ships[objp->instance];
    for (ship_subsys* ss = s.subsys_list.next; ss != &s.subsys_list; ss = ss->next) {
        if (ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET) {
            return ss;
        }
    }
    return nullptr;
}

// A gauge of the default HUD that the retail-gauge operators know as
// "Radar", gone with the test.
class RadarGauge {
public:
    RadarGauge()
    {
        m_kept = hud_default_gauges.size();
        auto gauge = std::make_unique<HudGauge>(hud_gauge_type_by_name("Radar"), HUD_RADAR, false, false, 0, 0, 0, 0);
        m_gauge = gauge.get();
        hud_default_gauges.push_back(std::move(gauge));
    }
    ~RadarGauge() { hud_default_gauges.resize(m_kept); }
    HudGauge& operator*() const { return *m_gauge; }

private:
    std::size_t m_kept = 0;
    HudGauge* m_gauge = nullptr;
};

} // namespace

TEST(MissionLevel, TheNextMissionFindsNothingOfTheLast)
{
    GameHarness game;
    game.put_file("data/missions/second.mv2", GameHarness::fixture_mission());
    ASSERT_TRUE(game.start(first_mission())) << game.load_log();
    RadarGauge radar;

    // Class data as the tables could give it: the gunship a propagating
    // "aurest" class whose turret has a base field of view.
    const int gunship_class = ship_info_lookup(GameHarness::Turret_class);
    ASSERT_GE(gunship_class, 0);
    ship_info& gunship_info = Ship_info[gunship_class];
    gunship_info.flags.set(Ship::Class_Flags::Aurest);
    gunship_info.expl_propagates = 1;
    object* gunship = GameHarness::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    ship_subsys* turret = turret_of(gunship);
    ASSERT_NE(turret, nullptr);
    subsystem_definition* turret_def = turret->system_info;
    turret_def->flags.set(Model::Subsystem_Flags::Turret_base_fov);
    ASSERT_NE(ai_profile_current(), nullptr);
    ai_profile* profile = &Ai_profile_table[ai_profile_current() - Ai_profile_table];
    const bool forced_fov = profile->flags[AI::Profile_Flags::Force_beam_turret_fov];
    profile->flags.set(AI::Profile_Flags::Force_beam_turret_fov);

    // The first mission: a ship arrives, the formulas open a sound file, set
    // a camera, show a subtitle, switch the HUD and list an escort; a beam
    // floats from the gunship's turret and the gunship dies.
    ASSERT_TRUE(game.arrive("Raider"));
    for (const char* formula : {"( play-sound-from-file \"theme_brief.ogg\" )", "( set-camera-position 1 2 3 )",
             "( show-subtitle-text \"Words\" 10 20 ( false ) ( false ) 1000 )", "( hud-disable 1 )",
             "( hud-disable-except-messages 1 )", "( hud-set-max-targeting-range 500 )",
             "( hud-display-gauge 5000 \"warpout\" )", "( hud-set-retail-gauge-active ( false ) \"Radar\" )",
             "( add-remove-escort \"Gunship\" 5 )"}) {
        EXPECT_TRUE(game.evaluate(formula).error.empty()) << formula;
    }
    beam_fire_request floating;
    floating.beam_info_index = weapon_info_lookup("Lance Beam");
    floating.shooter = gunship;
    floating.turret = turret;
    floating.accuracy = 1.0f;
    floating.fire_method = BeamFireMethod::Floating_by_operator;
    floating.bfi_flags = BFIF_FLOATING_BEAM | BFIF_TARGETING_COORDS;
    floating.starting_pos = gunship->pos;
    floating.target_pos1 = gunship->pos;
    floating.target_pos1.z += 500.0f;
    beam_launch(&floating);
    ship_begin_death_roll(gunship, 0.0f);
    game.step(3);

    ASSERT_FALSE(Sexp_music_handles.empty());
    ASSERT_FALSE(Cameras.empty());
    ASSERT_FALSE(Subtitles.empty());
    ASSERT_EQ(Jump_nodes.size(), 1u);
    ASSERT_FALSE(hud_is_drawn());
    ASSERT_TRUE(hud_messages_only());
    ASSERT_EQ(hud_max_targeting_range, 500);
    ASSERT_NE(warpout_gauge_stamp, 0);
    ASSERT_TRUE((*radar).isHiddenBySexp());
    ASSERT_EQ(hud_escort_num_ships(), 1);
    ASSERT_TRUE(Nebula_may_switch_on);
    ASSERT_EQ(gunship_info.expl_propagates, 0);
    ASSERT_FALSE(turret_def->flags[Model::Subsystem_Flags::Turret_base_fov]);
    ASSERT_TRUE(mission_log_get_time(LOG_SHIP_ARRIVED, "Raider", nullptr, nullptr));

    ASSERT_TRUE(game.start_next("second")) << game.load_log();

    EXPECT_TRUE(Sexp_music_handles.empty());
    EXPECT_TRUE(Cameras.empty());
    EXPECT_TRUE(Subtitles.empty());
    EXPECT_TRUE(Jump_nodes.empty());
    EXPECT_TRUE(hud_is_drawn());
    EXPECT_FALSE(hud_messages_only());
    EXPECT_EQ(hud_max_targeting_range, 0);
    EXPECT_EQ(warpout_gauge_stamp, 0);
    EXPECT_FALSE((*radar).isHiddenBySexp());
    EXPECT_EQ(hud_escort_num_ships(), 0);
    EXPECT_FALSE(Nebula_may_switch_on);
    EXPECT_EQ(gunship_info.expl_propagates, 1);
    EXPECT_TRUE(turret_def->flags[Model::Subsystem_Flags::Turret_base_fov]);
    // The second mission's own ships and log, and nothing else.
    EXPECT_LT(GameHarness::ship_index("Raider"), 0);
    EXPECT_FALSE(mission_log_get_time(LOG_SHIP_ARRIVED, "Raider", nullptr, nullptr));
    const object* second_gunship = GameHarness::ship_object("Gunship");
    ASSERT_NE(second_gunship, nullptr);
    EXPECT_FALSE(Ships[second_gunship->instance].flags[Ship::Ship_Flags::Dying]);
    EXPECT_FALSE(Ships[second_gunship->instance].flags[Ship::Ship_Flags::Escort]);

    profile->flags.set(AI::Profile_Flags::Force_beam_turret_fov, forced_fov);
    gunship_info.flags.remove(Ship::Class_Flags::Aurest);
}
