// Shared by the sound tests: a private settings store, and the device layer
// opened on OpenAL Soft's loopback device, which mixes only when a test
// renders, so started sources stay playing until then. The tests run with
// ALSOFT_DRIVERS=null: the device choice finds the silent null device.
#pragma once

#include "kest_testing.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sound_testing {

// Points HOME and the XDG folders at a private folder with an empty settings
// file loaded; puts everything back when it goes away.
class ScopedSettings {
public:
    ScopedSettings();
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    void set(const char* section, const char* name, const char* value);

private:
    kest::testing::ScopedUserFolder m_user;
    std::string m_old_home;
    std::string m_old_config;
    bool m_had_home = false;
    bool m_had_config = false;
};

// The device opener that makes ds_init render into memory.
ALCdevice* open_loopback_device(const char* name, std::vector<ALCint>& extra_attributes);
// Mixes frames of stereo 16-bit samples at the context's rate.
std::vector<short> render_frames(ALCdevice* device, int frames);

// The device layer opened on the loopback device, with ds_initialized set the
// way the playback layer sets it. Enhanced sound is on unless a test turns it
// off before start().
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs ds_init; false (and a test failure) when it fails.
    bool start();
    // A mono 16-bit buffer of a tone at 22050 Hz, a tenth of a second long;
    // its sid.
    int tone_buffer();

    std::unique_ptr<ScopedSettings> m_settings;
    bool m_started = false;
    bool m_old_kest = false;
};

} // namespace sound_testing
