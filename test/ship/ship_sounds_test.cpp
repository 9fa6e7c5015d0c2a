// Ships' engine and subsystem sounds in the running game, on the null sound
// device: what a ship created outside the editor attaches to its object from
// the sounds and ship class tables, what a destroyed or repaired subsystem
// changes, and that a ship made in the editor attaches nothing.
#include "ship/ship_create.h"

#include "game_harness.h"
#include "samples.h"
#include "sound_fixture.h"

#include "cmdline/cmdline.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace {

using kest::testing::GameHarness;

// The sample wedge with two engines, a pump, a wreck (no strength, so
// destroyed from the start), a spinner that turns and a mount that does not.
std::string hauler_model()
{
    modelwriter::Model model = modelwriter::sample_wedge();
    const auto add = [&model](const char* name, const char* properties, modelwriter::Vec3 offset) {
        modelwriter::Submodel sm;
        sm.name = name;
        sm.properties = properties;
        sm.parent = 0;
        sm.offset = offset;
        sm.add_box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        model.submodels.push_back(sm);
    };
    add("enginelarge01", "$special=subsystem", {0.0f, 0.0f, -9.0f});
    add("EngineHuge02", "$special=subsystem", {3.0f, 0.0f, -9.0f});
    add("pump", "$special=subsystem", {0.0f, 2.0f, 0.0f});
    add("wreck", "$special=subsystem", {0.0f, -2.0f, 0.0f});
    add("spinner", "$special=subsystem\n$rotate=5", {4.0f, 0.0f, 0.0f});
    add("mount", "$special=subsystem", {-4.0f, 0.0f, 0.0f});
    return modelwriter::encode(model);
}

// The game sounds are those of the sample's sounds table, named by number.
const char* const Hauler_table = "#Ship Classes\n"
                                 "$Name: Sound Hauler\n"
                                 "$POF file: hauler.pof\n"
                                 "$Detail distance: (0)\n"
                                 "$Max Velocity: 0.0, 0.0, 20.0\n"
                                 "$Rotation Time: 8.0, 8.0, 8.0\n"
                                 "$Shields: 100\n"
                                 "$Hitpoints: 1000\n"
                                 "$Flags: ( \"cruiser\" )\n"
                                 "$EngineSnd: 60\n"
                                 "$Subsystem: radar, 10, 0.0\n"
                                 "$Subsystem: enginelarge01, 10, 0.0\n"
                                 "$Subsystem: EngineHuge02, 10, 0.0\n"
                                 "$Subsystem: pump, 10, 0.0\n"
                                 "$AliveSnd: 11\n"
                                 "$DeadSnd: 12\n"
                                 "$RotationSnd: 13\n"
                                 "$Subsystem: wreck, 0, 0.0\n"
                                 "$AliveSnd: 14\n"
                                 "$DeadSnd: 15\n"
                                 "$Subsystem: spinner, 10, 1.0\n"
                                 "$RotationSnd: 20\n"
                                 "$Turret Base RotationSnd: 16\n"
                                 "$Turret Gun RotationSnd: 17\n"
                                 "$Subsystem: mount, 10, 0.0\n"
                                 "$Turret Base RotationSnd: 18\n"
                                 "$Turret Gun RotationSnd: 19\n"
                                 // The same model under another name, so that
                                 // the classes share no subsystems.
                                 "$Name: Sound Tug\n"
                                 "$POF file: tug.pof\n"
                                 "$Detail distance: (0)\n"
                                 "$Max Velocity: 0.0, 0.0, 20.0\n"
                                 "$Rotation Time: 8.0, 8.0, 8.0\n"
                                 "$Shields: 100\n"
                                 "$Hitpoints: 1000\n"
                                 "$Flags: ( \"cruiser\" )\n"
                                 "$EngineSnd: 61\n"
                                 "$Subsystem: enginelarge01, 10, 0.0\n"
                                 "$Subsystem: EngineHuge02, 10, 0.0\n"
                                 "$Subsystem: pump, 10, 0.0\n"
                                 "$AliveSnd: 21\n"
                                 "$Subsystem: wreck, 10, 0.0\n"
                                 "$Subsystem: spinner, 10, 1.0\n"
                                 "$RotationSnd: 22\n"
                                 "$Subsystem: mount, 10, 0.0\n"
                                 "#End\n";

// The harness's mission with eight haulers present from the start.
constexpr int Mission_haulers = 8;

std::string haulers_mission()
{
    std::string haulers;
    for (int i = 1; i <= Mission_haulers; ++i) {
        haulers += "$Name: Hauler " + std::to_string(i) +
                   "\n$Class: Sound Hauler\n$Team: Friendly\n$Location: " + std::to_string(100 * i) +
                   ", 0, 2000\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
                   "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n"
                   "$Departure Cue: ( false )\n$Determination: 10\n\n";
    }
    std::string text = GameHarness::fixture_mission();
    const std::string objects = "#Objects\n";
    text.insert(text.find(objects) + objects.size(), haulers);
    return text;
}

// One attached sound: its game sound, its flags and the subsystem it belongs
// to ("" for none). A sound attached twice shows twice.
using attached_sound = std::tuple<int, int, std::string>;
using attached_sounds = std::multiset<attached_sound>;

class ShipSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<sound_testing::ScopedSettings>();
        m_nosound = Cmdline_nosound;
        Cmdline_nosound = false;
        ASSERT_TRUE(snd_init()) << "the null device opens with ALSOFT_DRIVERS=null";
        // A test before may have found no sound and switched object sounds off.
        Obj_snd_enabled = true;
        Obj_snd_level_inited = false;

        m_harness = std::make_unique<GameHarness>();
        m_harness->set_read_sounds(true);
        m_harness->put_file("data/tables/hauler-shp.tbm", Hauler_table);
        m_harness->put_file("data/models/hauler.pof", hauler_model());
        m_harness->put_file("data/models/tug.pof", hauler_model());
        m_harness->put_file("data/missions/haulers.mv2", haulers_mission());
        ASSERT_TRUE(m_harness->start()) << m_harness->load_log();
        ASSERT_GE(ship_info_lookup("Sound Hauler"), 0) << m_harness->load_log();
    }

    void TearDown() override
    {
        m_harness.reset();
        snd_close();
        Cmdline_nosound = m_nosound;
        Obj_snd_enabled = true;
        Obj_snd_level_inited = false;
        m_settings.reset();
    }

    static ship* make_hauler()
    {
        vec3d pos;
        pos.x = 0.0f;
        pos.y = 0.0f;
        pos.z = 500.0f;
        const int shipnum = ship_create(&vmd_identity_matrix, &pos, ship_info_lookup("Sound Hauler"));
        EXPECT_GE(shipnum, 0);
        if (shipnum < 0) {
            return nullptr;
        }
        obj_commit_created_objects();
        return &Ships[shipnum];
    }

    static ship_subsys* subsystem(ship* shipp, const char* name)
    {
        ship_subsys* ss = ship_subsystem_by_name(shipp, name);
        if (ss == nullptr) {
            ADD_FAILURE() << "no subsystem " << name;
        }
        return ss;
    }

    // The sounds attached to the ship's object.
    static attached_sounds attached(const ship* shipp)
    {
        attached_sounds out;
        for (int record : Objects[shipp->objnum].objsnd_num) {
            if (record < 0) {
                continue;
            }
            const obj_snd& osp = Objsnds[record];
            EXPECT_EQ(osp.objnum, shipp->objnum);
            out.emplace(osp.id, osp.flags, osp.ss != nullptr ? osp.ss->system_info->subobj_name : "");
        }
        return out;
    }

    std::unique_ptr<GameHarness> m_harness;

private:
    std::unique_ptr<sound_testing::ScopedSettings> m_settings;
    bool m_nosound = false;
};

const attached_sounds Hauler_sounds = {
    {60, OS_USED | OS_MAIN, ""},      // the class's engine sound
    {71, OS_USED, "enginelarge01"},   //
    {75, OS_USED, "EngineHuge02"},    // the name is searched without regard to case
    {11, OS_USED | 0x20, "pump"},     // alive; the pump does not turn: no rotation sound
    {15, OS_USED | 0x40, "wreck"},    // dead, as it has no strength
    {16, OS_USED | 0x10, "spinner"},  // turret base rotation
    {17, OS_USED | 0x8, "spinner"},   // turret gun rotation
    {20, OS_USED | 0x100, "spinner"}, // rotation: the spinner turns
    {18, OS_USED | 0x10, "mount"},    //
    {19, OS_USED | 0x8, "mount"},     //
};

} // namespace

TEST_F(ShipSounds, ACreatedShipCarriesItsEngineAndSubsystemSounds)
{
    ship* shipp = make_hauler();
    ASSERT_NE(shipp, nullptr);
    EXPECT_EQ(attached(shipp), Hauler_sounds);

    const struct {
        const char* name;
        int flags;
    } expected_flags[] = {
        {"radar", 0},
        {"enginelarge01", 0},
        {"EngineHuge02", 0},
        {"pump", SSSF_ALIVE},
        {"wreck", SSSF_DEAD},
        {"spinner", SSSF_TURRET_ROTATION | SSSF_ROTATE},
        {"mount", SSSF_TURRET_ROTATION},
    };
    for (const auto& e : expected_flags) {
        const ship_subsys* ss = subsystem(shipp, e.name);
        ASSERT_NE(ss, nullptr);
        EXPECT_EQ(ss->sound_flags, e.flags) << e.name;
    }

    // A subsystem's sounds sit at its place on the ship.
    const ship_subsys* engine = subsystem(shipp, "enginelarge01");
    for (int record : Objects[shipp->objnum].objsnd_num) {
        const obj_snd& osp = Objsnds[record];
        if (osp.ss == engine) {
            EXPECT_FLOAT_EQ(osp.offset.z, engine->system_info->pnt.z);
            EXPECT_FLOAT_EQ(osp.offset.x, engine->system_info->pnt.x);
        } else if (osp.ss == nullptr) {
            EXPECT_FLOAT_EQ(vm_vec_mag(&osp.offset), 0.0f);
        }
    }
}

TEST_F(ShipSounds, ADestroyedSubsystemTradesItsLoopingSoundsForItsDeadSound)
{
    ship* shipp = make_hauler();
    ASSERT_NE(shipp, nullptr);
    ship_subsys* pump = subsystem(shipp, "pump");
    ASSERT_NE(pump, nullptr);
    pump->current_hits = 0.0f;
    ship_subsystem_destroyed(shipp, pump, nullptr, true);

    attached_sounds expected = Hauler_sounds;
    expected.erase({11, OS_USED | 0x20, "pump"});
    expected.insert({12, OS_USED | 0x40, "pump"});
    EXPECT_EQ(attached(shipp), expected);
    // The dead sound is recorded, so that a recompute of the totals does not
    // attach it again.
    EXPECT_EQ(pump->sound_flags, SSSF_DEAD);
    ship_recompute_subsystem_totals(shipp);
    EXPECT_EQ(attached(shipp), expected);
}

TEST_F(ShipSounds, SoundsTheTableDoesNotHoldAreLeftOut)
{
    // A sounds table that ends after sound 71.
    Snds.resize(72);
    ship* shipp = make_hauler();
    ASSERT_NE(shipp, nullptr);
    attached_sounds expected = Hauler_sounds;
    expected.erase({75, OS_USED, "EngineHuge02"});
    EXPECT_EQ(attached(shipp), expected);

    // Nor does a destroyed subsystem take up a dead sound past the table's
    // end: its alive sound stops and nothing takes its place.
    ship_subsys* pump = subsystem(shipp, "pump");
    ASSERT_NE(pump, nullptr);
    pump->system_info->dead_sound = gamesnd_id(static_cast<int>(Snds.size()));
    pump->current_hits = 0.0f;
    ship_subsystem_destroyed(shipp, pump, nullptr, true);
    expected.erase({11, OS_USED | 0x20, "pump"});
    EXPECT_EQ(attached(shipp), expected);
    EXPECT_EQ(pump->sound_flags, 0);
}

TEST_F(ShipSounds, AShipMadeInTheEditorAttachesNone)
{
    Kest_running = true;
    ship* shipp = make_hauler();
    Kest_running = false;
    ASSERT_NE(shipp, nullptr);
    EXPECT_TRUE(attached(shipp).empty());
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        EXPECT_EQ(ss->sound_flags, 0) << ss->system_info->subobj_name;
    }
}

TEST_F(ShipSounds, RecomputingTheTotalsTradesASubsystemsSoundsByItsStrength)
{
    ship* shipp = make_hauler();
    ASSERT_NE(shipp, nullptr);
    // Each subsystem in turn loses all its strength and gets it back; the
    // others keep their sounds meanwhile.
    const struct {
        const char* name;
        float repaired_hits;
        attached_sounds working; // the sounds it carries with strength left
        attached_sounds dead;    // and those without
        int working_flags;
        int dead_flags;
    } cases[] = {
        {"pump", 10.0f, {{11, OS_USED | 0x20, "pump"}}, {{12, OS_USED | 0x40, "pump"}}, SSSF_ALIVE, SSSF_DEAD},
        {"spinner", 10.0f,
            {{16, OS_USED | 0x10, "spinner"}, {17, OS_USED | 0x8, "spinner"}, {20, OS_USED | 0x100, "spinner"}}, {},
            SSSF_TURRET_ROTATION | SSSF_ROTATE, 0},
        // Destroyed from the start: a repair gives it its alive sound.
        {"wreck", 1.0f, {{14, OS_USED | 0x20, "wreck"}}, {{15, OS_USED | 0x40, "wreck"}}, SSSF_ALIVE, SSSF_DEAD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ship_subsys* ss = subsystem(shipp, c.name);
        ASSERT_NE(ss, nullptr);
        attached_sounds others = Hauler_sounds;
        for (const attached_sound& sound : c.working) {
            others.erase(sound);
        }
        for (const attached_sound& sound : c.dead) {
            others.erase(sound);
        }
        const auto with = [&others](const attached_sounds& own) {
            attached_sounds all = others;
            all.insert(own.begin(), own.end());
            return all;
        };

        // Recomputed twice: the dead sound is attached once.
        ss->current_hits = 0.0f;
        ship_recompute_subsystem_totals(shipp);
        ship_recompute_subsystem_totals(shipp);
        EXPECT_EQ(attached(shipp), with(c.dead));
        EXPECT_EQ(ss->sound_flags, c.dead_flags);

        ss->current_hits = c.repaired_hits;
        ship_recompute_subsystem_totals(shipp);
        ship_recompute_subsystem_totals(shipp);
        EXPECT_EQ(attached(shipp), with(c.working));
        EXPECT_EQ(ss->sound_flags, c.working_flags);
    }
}

TEST_F(ShipSounds, TheStrengthOperatorDestroysWithOneDeadSoundAndRepairsWithTheAliveSound)
{
    ship* shipp = make_hauler();
    ASSERT_NE(shipp, nullptr);
    const std::string ship_name = shipp->ship_name;
    const auto set_strength = [&](int percent) {
        return m_harness->evaluate(
            "( set-subsystem-strength \"" + ship_name + "\" \"pump\" " + std::to_string(percent) + " )");
    };

    // The subsystem's destruction attaches the dead sound and the operator's
    // recompute of the totals that follows leaves it at one.
    ASSERT_TRUE(set_strength(0).error.empty());
    attached_sounds destroyed = Hauler_sounds;
    destroyed.erase({11, OS_USED | 0x20, "pump"});
    destroyed.insert({12, OS_USED | 0x40, "pump"});
    EXPECT_EQ(attached(shipp), destroyed);

    ASSERT_TRUE(set_strength(100).error.empty());
    EXPECT_EQ(attached(shipp), Hauler_sounds);
    const ship_subsys* pump = subsystem(shipp, "pump");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->sound_flags, SSSF_ALIVE);
}

TEST_F(ShipSounds, ALockedSubsystemKeepsItsRotationSoundOffUntilFreed)
{
    ship* shipp = make_hauler();
    ASSERT_NE(shipp, nullptr);
    const std::string ship_name = shipp->ship_name;
    const auto run = [&](const std::string& op, const std::string& rest) {
        const std::string text = "( " + op + " \"" + ship_name + "\" " + rest + " )";
        EXPECT_TRUE(m_harness->evaluate(text).error.empty()) << text;
    };
    attached_sounds locked = Hauler_sounds;
    locked.erase({20, OS_USED | 0x100, "spinner"});

    run("lock-rotating-subsystem", "\"spinner\"");
    EXPECT_EQ(attached(shipp), locked);
    // A recompute of the totals (here by the strength operator on another
    // subsystem) leaves a locked subsystem silent.
    run("set-subsystem-strength", "\"pump\" 50");
    EXPECT_EQ(attached(shipp), locked);

    // Freed, it has its rotation sound once, recomputed or not.
    run("free-rotating-subsystem", "\"spinner\"");
    run("set-subsystem-strength", "\"pump\" 100");
    EXPECT_EQ(attached(shipp), Hauler_sounds);
}

TEST_F(ShipSounds, EachMissionInTurnGetsItsSoundsAndKeepsNoneOfTheLast)
{
    // More missions than the table holds the haulers' sounds of.
    constexpr int Missions = 4;
    ASSERT_GT(Missions * Mission_haulers * static_cast<int>(Hauler_sounds.size()), MAX_OBJ_SOUNDS);
    for (int mission = 1; mission <= Missions; ++mission) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        ASSERT_TRUE(m_harness->start_next("haulers")) << m_harness->load_log();
        for (int i = 1; i <= Mission_haulers; ++i) {
            const int shipnum = GameHarness::ship_index(("Hauler " + std::to_string(i)).c_str());
            ASSERT_GE(shipnum, 0);
            EXPECT_EQ(attached(&Ships[shipnum]), Hauler_sounds) << Ships[shipnum].ship_name;
        }

        // Every record in use belongs to an object of this mission that
        // lists it, and every listed record is in use.
        int listed = 0;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list);
             objp = GET_NEXT(objp)) {
            for (int record : objp->objsnd_num) {
                if (record >= 0) {
                    ++listed;
                    EXPECT_TRUE(Objsnds[record].flags & OS_USED);
                    EXPECT_EQ(Objsnds[record].objnum, OBJ_INDEX(objp));
                }
            }
        }
        int in_use = 0;
        for (const obj_snd& osp : Objsnds) {
            in_use += (osp.flags & OS_USED) ? 1 : 0;
        }
        EXPECT_EQ(in_use, listed);
        EXPECT_EQ(listed, Mission_haulers * static_cast<int>(Hauler_sounds.size()));
    }
}

TEST_F(ShipSounds, AShipChangingClassCarriesTheNewClasssSoundsOnly)
{
    ship* shipp = make_hauler();
    ASSERT_NE(shipp, nullptr);
    const int tug = ship_info_lookup("Sound Tug");
    ASSERT_GE(tug, 0) << m_harness->load_log();
    // The pump keeps half its strength and with it the new alive sound; the
    // wreck stays destroyed, and the tug gives it no dead sound.
    ship_subsys* pump = subsystem(shipp, "pump");
    ASSERT_NE(pump, nullptr);
    pump->current_hits = 5.0f;
    change_ship_type(static_cast<int>(shipp - Ships), tug, 1);

    const attached_sounds tug_sounds = {
        {61, OS_USED | OS_MAIN, ""},
        {71, OS_USED, "enginelarge01"},
        {75, OS_USED, "EngineHuge02"},
        {21, OS_USED | 0x20, "pump"},
        {22, OS_USED | 0x100, "spinner"},
    };
    EXPECT_EQ(attached(shipp), tug_sounds);
    // No record points at a subsystem the ship no longer has.
    for (int record : Objects[shipp->objnum].objsnd_num) {
        if (record < 0 || Objsnds[record].ss == nullptr) {
            continue;
        }
        bool own = false;
        for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
            own = own || ss == Objsnds[record].ss;
        }
        EXPECT_TRUE(own) << "record " << record;
    }
}
