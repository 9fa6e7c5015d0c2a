// The key eating after a network game's pause, seen through the controls.
#include "network/multi_pause.h"

#include "network/multi.h"

#include "io/controlsconfig.h"
#include "io/timer.h"

#include <gtest/gtest.h>
#include <kest_testing.h>

#include <cstdint>
#include <string>

namespace {

std::uint64_t Fake_ms = 5000;

std::uint64_t read_fake_ms()
{
    return Fake_ms;
}

TEST(MultiPause, KeysAreEatenForOneSecond)
{
    timer_set_counter_source(read_fake_ms, 1000);
    timer_stop();
    timer_start();
    control_defaults_build();
    multi_pause_init();
    const int key = Control_actions[TARGET_NEXT].key;
    Control_actions[TARGET_NEXT].last_used = 3;

    multi_pause_eat_keys();
    // Outside a network game keys are not eaten.
    const int game_mode = Game_mode;
    Game_mode = GM_NORMAL;
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
    Game_mode = GM_MULTIPLAYER;
    Fake_ms += 900;
    std::string log;
    {
        kest::testing::LogCapture capture;
        EXPECT_FALSE(check_control(TARGET_NEXT, key));
        log = capture.text();
    }
    EXPECT_NE(log.find("PAUSE EATING KEYS\n"), std::string::npos) << log;
    EXPECT_EQ(Control_actions[TARGET_NEXT].last_used, 0);

    Fake_ms += 100;
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
    EXPECT_EQ(Multi_pause_eat_keys_stamp, -1.0f);
    Game_mode = game_mode;

    control_set_network_hooks(control_network_hooks());
    control_defaults_build();
}

} // namespace
