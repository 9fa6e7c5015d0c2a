/*
 * Checks which haptic calls the force feedback module makes, in what order and with what values,
 * without a haptic device. The fixture enables the module with functions that record into Calls
 * and Updates instead of driving hardware, and disables it afterwards. The tests trigger an effect
 * and compare the records, clearing them between steps. Playing_id lets a test pretend that one
 * effect is still running.
 */
#include "io/joy_ff.h"

#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The haptic calls the module made, in order, with what the effect held.
struct HapticCall {
    std::string kind; // "update", "run", "stop"
    int id;
};

std::vector<HapticCall> Calls;
// One copy of the effect data per update call. A test may clear this list and keep Calls, so the
// two need not stay in step.
std::vector<SDL_HapticEffect> Updates;
int Playing_id = -1;

// The functions capture nothing and keep their records in the globals above. They return 0, SDL's
// value for success; status answers 1 just for Playing_id.
ff_haptic_calls recording_calls()
{
    ff_haptic_calls calls;
    calls.update = [](SDL_Haptic*, int id, SDL_HapticEffect* data) {
        Calls.push_back({"update", id});
        // Copied at the time of the call, so later changes to the module's effect do not alter the
        // record.
        Updates.push_back(*data);
        return 0;
    };
    calls.run = [](SDL_Haptic*, int id, Uint32) {
        Calls.push_back({"run", id});
        return 0;
    };
    calls.stop = [](SDL_Haptic*, int id) {
        Calls.push_back({"stop", id});
        return 0;
    };
    calls.status = [](SDL_Haptic*, int id) { return id == Playing_id ? 1 : 0; };
    return calls;
}

std::vector<std::string> kinds()
{
    std::vector<std::string> out;
    for (const HapticCall& call : Calls) {
        out.push_back(call.kind);
    }
    return out;
}

class ForceFeedback : public ::testing::Test {
protected:
    // The null haptic handle is harmless to the recording functions, which ignore it.
    void SetUp() override
    {
        Calls.clear();
        Updates.clear();
        Playing_id = -1;
        ff_enable(nullptr, recording_calls());
    }
    void TearDown() override { ff_disable(); }
};

TEST_F(ForceFeedback, RecoilUpdatesOnlyWhenTheForceChanges)
{
    // 75 gives (75 + 25) x 100 = 10000, the force the module starts from.
    ff_secondary_recoil(75);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"stop", "run"}));
    EXPECT_EQ(Calls[0].id, pSecShootEffect.id);

    Calls.clear();
    ff_secondary_recoil(5); // 3000: level 9830, length (3000 + 6000) x 25 / 1000
    EXPECT_EQ(kinds(), (std::vector<std::string>{"stop", "update", "run"}));
    EXPECT_EQ(Updates.back().constant.level, 9830);
    EXPECT_EQ(Updates.back().constant.length, 225u);

    // A strength of 0 or less counts as 1.
    Calls.clear();
    ff_primary_recoil(0);
    ASSERT_EQ(kinds(), (std::vector<std::string>{"stop", "update", "run"}));
    EXPECT_EQ(Updates.back().periodic.magnitude, 3); // 1 / 10000 x 32767
    Calls.clear();
    // Also counts as 1, the force already set by the call before, so no update is sent.
    ff_primary_recoil(-4);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"stop", "run"}));
}

TEST_F(ForceFeedback, HitDirectionAndMagnitude)
{
    const struct {
        float x, y;
        int magnitude, first, second;
    } cases[] = {
        {0.0f, 8000.0f, 8000, 90, 9090},
        {0.0f, 20000.0f, 8000, 90, 9090}, // limited to 8000
        {8000.0f, 0.0f, 8000, 9090, 18090},
        {8000.0f, 8000.0f, 10000, 4590, 13590}, // 11313 limited to 10000
        {-8000.0f, 0.0f, 8000, 27090, 90},      // the second wraps past 36000
    };
    for (const auto& c : cases) {
        // Both effects are updated on each hit, even when nothing changed: the second case gives
        // the same values as the first and still makes two updates.
        Updates.clear();
        ff_hit_from_direction(c.x, c.y);
        ASSERT_EQ(Updates.size(), 2u);
        const int level = static_cast<int>(static_cast<float>(c.magnitude) / 10000.0f * 32767.0f);
        EXPECT_EQ(Updates[0].constant.level, level) << c.x << "," << c.y;
        EXPECT_EQ(Updates[1].periodic.magnitude, level);
        // Directions are in hundredths of a degree: the angle from the y axis towards x, plus 90.
        // For (8000, 8000) that is 4500 + 90 = 4590, and the second effect adds 9000. For (-8000,
        // 0) it is 27000 + 90, and 36090 wraps to 90.
        EXPECT_EQ(Updates[0].constant.direction.dir[0], c.first) << c.x << "," << c.y;
        EXPECT_EQ(Updates[1].periodic.direction.dir[0], c.second) << c.x << "," << c.y;
    }
    EXPECT_EQ(kinds().back(), "run");
}

TEST_F(ForceFeedback, AHitWhileOneIsPlayingIsSkippedWithALogLine)
{
    // A settings file makes the configuration folder the private one, so the
    // filter is written there and not into the working folder.
    kest::testing::ScopedUserFolder home;
    ASSERT_TRUE(kest::testing::write_file(std::string(preference_path()) + "mv2_open.ini", ""));
    os_reset_config_decision_for_tests();
    const std::string filter = os_native_path(config_file_path("data/debug_filter.cfg"));
    // Finding the prefix at position 0 means the path starts with the private folder; the test
    // stops here rather than write elsewhere.
    ASSERT_EQ(filter.rfind(preference_path(), 0), 0u) << filter;
    std::filesystem::create_directories(os_native_path(config_file_path("data")));
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load_debug_filter reads it.
    std::ofstream(filter) << "+Joystick\n";

    kest::testing::LogCapture log;
    load_debug_filter();
    // One of the two hit effects playing is enough to skip both. The status query is not recorded,
    // so Calls stays empty.
    Playing_id = pHitEffect2.id;
    ff_hit_from_direction(0.0f, 8000.0f);
    EXPECT_TRUE(Calls.empty());
    EXPECT_NE(log.text().find("FF: HitEffect already playing.  Skipping\n"), std::string::npos);
}

TEST_F(ForceFeedback, AfterburnerStopsOnlyWhatItStarted)
{
    ff_afterburner_stop();
    EXPECT_TRUE(Calls.empty());

    ff_afterburner_start();
    ASSERT_EQ(Updates.size(), 2u);
    // 0.4 and 0.2 of 32767, with the fraction dropped.
    EXPECT_EQ(Updates[0].periodic.magnitude, 13106);
    EXPECT_EQ(Updates[1].periodic.magnitude, 6553);
    // An endless effect runs until it is stopped, which is why the stop below must reach both
    // effects.
    EXPECT_EQ(Updates[0].periodic.length, SDL_HAPTIC_INFINITY);

    Calls.clear();
    ff_afterburner_stop();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"stop", "stop"}));
    Calls.clear();
    ff_afterburner_stop();
    EXPECT_TRUE(Calls.empty());
}

// Runs without the fixture, so the module is disabled: either not enabled yet or disabled by an
// earlier TearDown.
TEST(ForceFeedbackDisabled, EveryOperationReturnsAtOnce)
{
    Calls.clear();
    ff_hit_from_direction(0.0f, 8000.0f);
    ff_primary_recoil(50);
    ff_secondary_recoil(50);
    ff_afterburner_start();
    ff_afterburner_stop();
    ff_player_death();
    EXPECT_TRUE(Calls.empty());
}

} // namespace
