/*
 * Checks the reverb preset table and the calls that set and read the sound environment. The
 * fixture copies the shared table EFX_presets in set-up and puts it back in tear-down, because the
 * tests add presets to it and clear it. Values go in through ds_eax_set_all, the single setters or
 * snd_set_sound_env and come back through ds_query_environment, where id -1 asks for the
 * environment in effect and a table id for the preset. Name lookup works without a device, while
 * setting and querying need start() first.
 */
#include "sound_fixture.h"

#include "sound/ds.h"
#include "sound/sound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sound_testing::LoopbackTest;
using ::testing::ElementsAreArray;

// The order counts, because a preset's index is its id: "Cave" stands at index 8, the id looked up
// for "cave" below. With 26 names the last id is 25, and the first preset a test adds gets id 26.
const char* const Builtin_names[] = {"Generic", "Padded cell", "Room", "Bathroom", "Living room", "Stone room",
    "Auditorium", "Concert hall", "Cave", "Arena", "Hangar", "Carpeted hallway", "Hallway", "Stone corridor", "Alley",
    "Forest", "City", "Mountains", "Quarry", "Plain", "Parking lot", "Sewer pipe", "Underwater", "Drugged", "Dizzy",
    "Psychotic"};

std::vector<std::string> preset_names()
{
    std::vector<std::string> names;
    for (const efx_preset& preset : EFX_presets) {
        names.push_back(preset.name);
    }
    return names;
}

class SoundEnvironment : public LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        m_saved = EFX_presets;
    }
    void TearDown() override
    {
        LoopbackTest::TearDown();
        EFX_presets = m_saved;
    }

    // The environment in effect as OpenAL reports it.
    sound_env current()
    {
        sound_env env;
        // A query that reports success without filling in the id leaves -99 here, which no test
        // expects.
        env.id = -99;
        EXPECT_EQ(ds_query_environment(&env, -1), 0);
        return env;
    }

private:
    std::vector<efx_preset> m_saved;
};

TEST_F(SoundEnvironment, StandardPresetsAreThereBeforeAndAfterTheDevice)
{
    // No device yet: missions resolve environment names all the same.
    EXPECT_THAT(preset_names(), ElementsAreArray(Builtin_names));
    EXPECT_EQ(ds_eax_get_preset_id("cave"), 8);
    sound_env env;
    EXPECT_EQ(ds_query_environment(&env, -1), -1);
    EXPECT_EQ(ds_eax_set_all(1, 0.5f, 0.5f, 1.0f), -1);

    ASSERT_TRUE(start());
    ASSERT_TRUE(ds_eax_is_inited());
    EXPECT_THAT(preset_names(), ElementsAreArray(Builtin_names));
    EXPECT_NEAR(EFX_presets[0].values.flGain, 0.316228f, 1e-4f);

    // A table the sound tables added to keeps its entries over a device start.
    ds_close();
    // The preset is added while the device is closed, so the next start() finds a table of 26 + 1
    // entries and has to leave it alone.
    EFXEAXREVERBPROPERTIES* added = nullptr;
    ASSERT_EQ(ds_eax_get_prop(&added, "Engine room", "Hangar"), 0);
    ASSERT_TRUE(start());
    EXPECT_EQ(EFX_presets.size(), 27u);
    EXPECT_EQ(EFX_presets.back().name, "Engine room");

    // An empty table is filled again.
    ds_eax_close();
    // The entries go between ds_eax_close() and ds_eax_init(), so the init meets an empty table.
    // That is the case in which it fills in the standard presets.
    EFX_presets.clear();
    ASSERT_EQ(ds_eax_init(), 0);
    EXPECT_THAT(preset_names(), ElementsAreArray(Builtin_names));
}

TEST_F(SoundEnvironment, SettingAllClampsAndIdZeroWithZerosTurnsReverbOff)
{
    ASSERT_TRUE(start());
    // Turned off at start.
    sound_env env;
    EXPECT_EQ(ds_query_environment(&env, -1), -1);

    // Id 0 by itself does not switch reverb off: with volume 0.5 the environment stays readable.
    // The zero damping and decay come back as 0.1, the lower bound of both.
    ASSERT_EQ(ds_eax_set_all(0, 0.5f, 0.0f, 0.0f), 0);
    env = current();
    EXPECT_EQ(env.id, 0);
    EXPECT_FLOAT_EQ(env.volume, 0.5f);
    EXPECT_FLOAT_EQ(env.damping, 0.1f);
    EXPECT_FLOAT_EQ(env.decay, 0.1f);

    struct Case {
        int id;
        float volume, damping, decay;
        float gain, hf_ratio, decay_time;
    };
    // Volume is held to 0 to 1, damping to 0.1 to 2 and decay to 0.1 to 20. Damping 3.0 for id 10
    // comes back as 2.0, and decay 25 for id 8 as 20.
    for (const Case& c : {Case{8, 0.7f, 1.0f, 25.0f, 0.7f, 1.0f, 20.0f}, Case{10, 0.7f, 3.0f, 5.0f, 0.7f, 2.0f, 5.0f},
             Case{2, -1.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f}, Case{3, 2.0f, 0.01f, 0.01f, 1.0f, 0.1f, 0.1f}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(ds_eax_set_all(c.id, c.volume, c.damping, c.decay), 0);
        env = current();
        EXPECT_EQ(env.id, c.id);
        EXPECT_FLOAT_EQ(env.volume, c.gain);
        EXPECT_FLOAT_EQ(env.damping, c.hf_ratio);
        EXPECT_FLOAT_EQ(env.decay, c.decay_time);
    }

    // The single setters clamp the same way.
    EXPECT_EQ(ds_eax_set_volume(3.0f), 0);
    EXPECT_EQ(ds_eax_set_decay_time(0.0f), 0);
    EXPECT_EQ(ds_eax_set_damping(-2.0f), 0);
    env = current();
    EXPECT_FLOAT_EQ(env.volume, 1.0f);
    EXPECT_FLOAT_EQ(env.decay, 0.1f);
    EXPECT_FLOAT_EQ(env.damping, 0.1f);

    sound_env off;
    EXPECT_EQ(snd_sound_env_off(), 0);
    EXPECT_EQ(ds_query_environment(&off, -1), -1);
    sound_env cave{8, 0.4f, 0.6f, 3.0f};
    EXPECT_EQ(snd_set_sound_env(&cave), 0);
    env = current();
    EXPECT_EQ(env.id, 8);
    EXPECT_FLOAT_EQ(env.volume, 0.4f);

    // A table id reads the preset itself.
    ASSERT_EQ(ds_query_environment(&env, 8), 0);
    EXPECT_FLOAT_EQ(env.volume, EFX_presets[8].values.flGain);
    EXPECT_FLOAT_EQ(env.decay, EFX_presets[8].values.flDecayTime);
    // One past the last of the 26 standard presets, so the query is refused.
    EXPECT_EQ(ds_query_environment(&env, 26), -1);
}

TEST_F(SoundEnvironment, TablesDefinePresetsOnceByNameFromATemplateOrTheDefaults)
{
    EFXEAXREVERBPROPERTIES* first = nullptr;
    EFXEAXREVERBPROPERTIES* again = nullptr;
    // The empty template name selects the defaults. The second call finds the existing entry
    // despite the other case and ignores its template, so the decay time stays at the default 1.49
    // and is not taken from "Cave".
    ASSERT_EQ(ds_eax_get_prop(&first, "Cargo Bay", ""), 0);
    ASSERT_EQ(ds_eax_get_prop(&again, "CARGO BAY", "Cave"), 0);
    EXPECT_EQ(first, again);
    EXPECT_EQ(EFX_presets.size(), 27u);
    EXPECT_FLOAT_EQ(first->flGain, 0.32f);
    EXPECT_FLOAT_EQ(first->flGainLF, 0.0f);
    EXPECT_FLOAT_EQ(first->flDecayTime, 1.49f);
    EXPECT_FLOAT_EQ(first->flHFReference, 5000.0f);
    EXPECT_EQ(first->iDecayHFLimit, 1);

    EFXEAXREVERBPROPERTIES* cave_like = nullptr;
    ASSERT_EQ(ds_eax_get_prop(&cave_like, "Deep cave", "Cave"), 0);
    // Bound after "Deep cave" was added, because a growing vector may move its elements and leave
    // earlier references dangling.
    const EFXEAXREVERBPROPERTIES& cave = EFX_presets[8].values;
    EXPECT_FLOAT_EQ(cave_like->flDecayTime, cave.flDecayTime);
    EXPECT_FLOAT_EQ(cave_like->flReflectionsDelay, cave.flReflectionsDelay);
    EXPECT_EQ(cave_like->iDecayHFLimit, cave.iDecayHFLimit);
    // "Cargo Bay" took id 26, so this second addition is 27.
    EXPECT_EQ(ds_eax_get_preset_id("deep CAVE"), 27);

    // An unknown template gives the defaults; a name is required.
    EFXEAXREVERBPROPERTIES* plain = nullptr;
    ASSERT_EQ(ds_eax_get_prop(&plain, "Plainer", "Nowhere"), 0);
    EXPECT_FLOAT_EQ(plain->flGain, 0.32f);
    EXPECT_EQ(ds_eax_get_prop(&plain, "", "Cave"), -1);
}

} // namespace
