// Hears which game sounds the code under test starts: sound runs on OpenAL
// Soft's loopback device (which mixes only when asked, so started sounds stay
// playing), and each listened game sound plays a file of its own, so a
// playing channel tells which sound it is.
//
// Use: put_files(game) before the harness starts, start() after it.
#pragma once

#include "sound_fixture.h"

#include "game_harness.h"
#include "mediawriter.h"

#include "cmdline/cmdline.h"
#include "gamesnd/gamesnd.h"
#include "sound/ds.h"
#include "sound/openal.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace hud_testing {

class SoundEar {
public:
    explicit SoundEar(std::initializer_list<int> numbers) : m_numbers(numbers) {}
    ~SoundEar() { stop(); }
    SoundEar(const SoundEar&) = delete;
    SoundEar& operator=(const SoundEar&) = delete;

    void put_files(kest::testing::GameHarness& game)
    {
        for (int n : m_numbers) {
            game.put_file("data/sounds/" + file_of(n),
                mediawriter::wav_encode(mediawriter::tone(22050, 1, 22050, 300.0 + 10.0 * n, 0.5)));
        }
    }

    // Opens sound on the loopback device and points the listened entries at
    // their own files.
    void start()
    {
        m_settings = std::make_unique<sound_testing::ScopedSettings>();
        m_nosound = Cmdline_nosound;
        Cmdline_nosound = false;
        openal_forget_devices();
        ds_set_device_opener(&sound_testing::open_loopback_device);
        ASSERT_TRUE(snd_init());
        m_started = true;
        // The harness reads no sound table: the entries are made here.
        for (int n : m_numbers) {
            if (n >= static_cast<int>(Snds.size())) {
                Snds.resize(static_cast<std::size_t>(n) + 1);
            }
            game_snd& gs = Snds[static_cast<std::size_t>(n)];
            gs = game_snd();
            gs.name = std::to_string(n);
            gs.sound_entries.emplace_back();
            std::snprintf(gs.sound_entries[0].file_name, sizeof(gs.sound_entries[0].file_name), "%s",
                file_of(n).c_str());
            gs.volume_range = util::uniform_float_range(1.0f);
            gs.pitch_range = util::uniform_float_range(1.0f);
            gs.enhanced_sound_data = EnhancedSoundData(SND_ENHANCED_PRIORITY_MEDIUM, 8);
        }
    }

    // How many instances of the game sound are playing.
    int playing(int number) const
    {
        const game_snd& gs = Snds[static_cast<std::size_t>(number)];
        if (gs.sound_entries.empty() || gs.sound_entries[0].load_signature < 0) {
            return 0;
        }
        int count = 0;
        for (int ch = 0; ch < Num_channels; ++ch) {
            if (ds_channel_is_playing(ch) && ds_get_channel_snd_id(ch) == gs.sound_entries[0].load_signature) {
                ++count;
            }
        }
        return count;
    }
    // The listened sounds playing, in the order given at construction.
    std::vector<int> heard() const
    {
        std::vector<int> out;
        for (int n : m_numbers) {
            for (int i = playing(n); i > 0; --i) {
                out.push_back(n);
            }
        }
        return out;
    }
    void clear() { snd_stop_all(); }

private:
    static std::string file_of(int number) { return "ear" + std::to_string(number) + ".wav"; }

    void stop()
    {
        if (!m_started) {
            return;
        }
        snd_close();
        Snds.clear();
        ds_initialized = false;
        ds_set_device_opener(nullptr);
        openal_forget_devices();
        Channel_next_sig = 1;
        Cmdline_nosound = m_nosound;
        m_settings.reset();
        m_started = false;
    }

    std::vector<int> m_numbers;
    std::unique_ptr<sound_testing::ScopedSettings> m_settings;
    bool m_nosound = false;
    bool m_started = false;
};

} // namespace hud_testing
