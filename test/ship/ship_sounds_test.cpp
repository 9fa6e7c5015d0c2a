// Ships' engine and subsystem sounds in the running game, on the null sound
// device: what a ship created outside the editor attaches to its object from
// the sounds and ship class tables, what a destroyed subsystem changes, and
// that a ship made in the editor attaches nothing.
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
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstring>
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
                                 "$Turret Base RotationSnd: 16\n"
                                 "$Turret Gun RotationSnd: 17\n"
                                 "$Subsystem: mount, 10, 0.0\n"
                                 "$Turret Base RotationSnd: 18\n"
                                 "$Turret Gun RotationSnd: 19\n"
                                 "#End\n";

// One attached sound: its game sound, its flags and the subsystem it belongs
// to ("" for none).
using attached_sound = std::tuple<int, int, std::string>;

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
        ASSERT_TRUE(m_harness->start()) << m_harness->load_log();
        ASSERT_GE(ship_info_lookup("Sound Hauler"), 0) << m_harness->load_log();
    }

    void TearDown() override
    {
        m_harness.reset();
        // The mission's reset leaves the records of the objects it cleared.
        object_sound_level_init();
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
        for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
            if (std::strcmp(ss->system_info->subobj_name, name) == 0) {
                return ss;
            }
        }
        ADD_FAILURE() << "no subsystem " << name;
        return nullptr;
    }

    // The sounds attached to the ship's object.
    static std::set<attached_sound> attached(const ship* shipp)
    {
        std::set<attached_sound> out;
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

const std::set<attached_sound> Hauler_sounds = {
    {60, OS_USED | OS_MAIN, ""},      // the class's engine sound
    {71, OS_USED, "enginelarge01"},   //
    {75, OS_USED, "EngineHuge02"},    // the name is searched without regard to case
    {11, OS_USED | 0x20, "pump"},     // alive
    {13, OS_USED | 0x8, "pump"},      // ambient
    {15, OS_USED | 0x40, "wreck"},    // dead, as it has no strength
    {16, OS_USED | 0x10, "spinner"},  // turret base rotation
    {17, OS_USED | 0x100, "spinner"}, // turret gun rotation: the spinner turns
    {18, OS_USED | 0x10, "mount"},    // the mount does not turn: no gun rotation sound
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
        {"pump", SSSF_ALIVE | SSSF_ROTATE},
        {"wreck", SSSF_DEAD},
        {"spinner", SSSF_TURRET_ROTATION},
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

    std::set<attached_sound> expected = Hauler_sounds;
    expected.erase({11, OS_USED | 0x20, "pump"});
    expected.erase({13, OS_USED | 0x8, "pump"});
    expected.insert({12, OS_USED | 0x40, "pump"});
    EXPECT_EQ(attached(shipp), expected);
    EXPECT_EQ(pump->sound_flags, 0);
}

TEST_F(ShipSounds, SoundsTheTableDoesNotHoldAreLeftOut)
{
    // A sounds table that ends after sound 71.
    Snds.resize(72);
    ship* shipp = make_hauler();
    ASSERT_NE(shipp, nullptr);
    std::set<attached_sound> expected = Hauler_sounds;
    expected.erase({75, OS_USED, "EngineHuge02"});
    EXPECT_EQ(attached(shipp), expected);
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
