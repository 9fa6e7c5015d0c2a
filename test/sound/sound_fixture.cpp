/*
 * Gives a test a private settings folder and an OpenAL device that mixes into memory. SetUp
 * redirects the settings first and then installs the loopback opener, which ds_init uses once a
 * test calls start(). TearDown closes the device before the settings come back. The environment,
 * the loaded config and the sound flags belong to the whole process, so what one test leaves
 * behind would reach the next.
 */
#include "sound_fixture.h"

#include "sound/ds.h"
#include "sound/openal.h"

#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"

#include <AL/alext.h>

#include <cmath>
#include <cstdlib>

namespace sound_testing {

namespace {

// The flag tells an unset variable from one set to an empty text; both are saved as "".
void restore_env(const char* name, bool had, const std::string& value)
{
    if (had) {
        setenv(name, value.c_str(), 1);
    } else {
        unsetenv(name);
    }
}

} // namespace

ScopedSettings::ScopedSettings()
{
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    m_had_home = home != nullptr;
    m_had_config = config != nullptr;
    m_old_home = home != nullptr ? home : "";
    m_old_config = config != nullptr ? config : "";
    setenv("HOME", m_user.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_user.path() + "/config").c_str(), 1);

    // The decision is dropped twice: here so that preference_path() follows the new HOME, and
    // again below so that the load takes the new file into account.
    os_reset_config_decision_for_tests();
    config_profile_free();
    EXPECT_TRUE(kest::testing::write_file(std::string(preference_path()) + "mv2_open.ini", "[Default]\n"));
    os_reset_config_decision_for_tests();
    config_profile_load();
}

ScopedSettings::~ScopedSettings()
{
    // The config is released before the old folders return.
    config_profile_free();
    os_reset_config_decision_for_tests();
    restore_env("HOME", m_had_home, m_old_home);
    restore_env("XDG_CONFIG_HOME", m_had_config, m_old_config);
}

void ScopedSettings::set(const char* section, const char* name, const char* value)
{
    config_write_string(section, name, value);
}

ALCdevice* open_loopback_device(const char* /*name*/, std::vector<ALCint>& extra_attributes)
{
    // This is an extension function, looked up at run time; without it there is no device and the
    // open fails.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (open == nullptr) {
        return nullptr;
    }
    extra_attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT};
    return open(nullptr);
}

std::vector<short> render_frames(ALCdevice* device, int frames)
{
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    // Two shorts per frame, matching the stereo format asked for above. The vector starts zeroed,
    // so a missing render function yields silence of the right length.
    std::vector<short> samples(static_cast<std::size_t>(frames) * 2);
    if (render != nullptr) {
        render(device, samples.data(), frames);
    }
    return samples;
}

void LoopbackTest::SetUp()
{
    m_settings = std::make_unique<ScopedSettings>();
    m_old_kest = Kest_running;
    Kest_running = true;
    Enhanced_sound_off = false;
    Cmdline_no_enhanced_sound = false;
    Cmdline_no_3d_sound = false;
    openal_forget_devices();
    ds_set_device_opener(&open_loopback_device);
}

void LoopbackTest::TearDown()
{
    // Only a device layer that start() opened is closed.
    if (m_started) {
        ds_close();
    }
    ds_initialized = false;
    ds_set_device_opener(nullptr);
    openal_forget_devices();
    Enhanced_sound_off = false;
    Cmdline_no_3d_sound = false;
    Kest_running = m_old_kest;
    Channel_next_sig = 1;
    m_settings.reset();
}

bool LoopbackTest::start()
{
    const int result = ds_init();
    EXPECT_EQ(result, 0);
    m_started = result == 0;
    ds_initialized = m_started;
    return m_started;
}

int LoopbackTest::tone_buffer()
{
    const int rate = 22050;
    // 22050 / 10 gives 2205 samples.
    std::vector<short> samples(rate / 10);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<short>(std::lround(12000.0 * std::sin(6.283185307179586 * 440.0 * i / rate)));
    }
    const int sid = ds_create_buffer(rate, 16);
    EXPECT_GE(sid, 0);
    EXPECT_EQ(ds_lock_data(sid, reinterpret_cast<unsigned char*>(samples.data()),
                  static_cast<int>(samples.size() * sizeof(short))),
        0);
    return sid;
}

} // namespace sound_testing
