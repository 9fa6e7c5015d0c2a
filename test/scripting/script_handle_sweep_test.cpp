// Every handle type of the scripting interface, taken from the registry so
// that a type added later is reached too, with every member function,
// virtual variable (read and assigned), indexer and operator called with bad
// values: nil, booleans, numbers around the edges (0, ±1, 7, 100, ±1e10, NaN,
// ±inf, ±0.5), texts (empty, short, 300 characters), tables, a function and
// every handle made, of every type. Functions also get their documented
// arguments with one of them replaced by each bad value. The handles are valid ones of the
// harness's mission with the HUD, sound, media, interface and briefing
// handles made for real, and invalid ones; they are called again after their
// mission ended and again after a second mission loaded into the same slots.
// Script errors are fine (answered with Continue); a crash, an assertion, a
// sanitizer report or a fatal error ends the test program. The types are
// swept in groups, each group a test of its own.
#include "handle_sweep_fixture.h"

#include "scripting/ade.h"

#include "mission/missionlevel.h"
#include "mission/missionparse.h"
#include "osapi/outwnd.h"

#include <gtest/gtest.h>

#include <string>

using scripting_test::HandleSweepTest;
using scripting_test::Sweep_groups;

namespace {

// The sweep reaches every type the registry holds: a type added later needs
// a maker here before this passes.
TEST_F(HandleSweepTest, EveryRegisteredTypeHasHandles)
{
    ASSERT_NO_FATAL_FAILURE(make_handles());
    std::string missing;
    for (std::uint32_t type : object_types()) {
        if (m_handles.count(type) == 0) {
            missing += std::string(" ") + ade_entry_registry::instance().entry(type).display_name();
        }
    }
    EXPECT_TRUE(missing.empty()) << "no handle of:" << missing;
}

class HandleSweep : public HandleSweepTest, public ::testing::WithParamInterface<int> {};

TEST_P(HandleSweep, BadValuesOnLiveEndedAndReusedHandles)
{
    index_type_names();
    keep_class_names();
    ASSERT_NO_FATAL_FAILURE(make_handles());
    // Reports are answered without a log line each.
    close_debug_log();
    sweep_group(GetParam(), "running");

    // The mission ends as the game ends it.
    mission_level_reset();
    Game_mode &= ~GM_IN_MISSION;
    sweep_group(GetParam(), "ended");

    // Scripts may rename the classes; the second mission names them as the
    // tables do.
    restore_class_names();
    open_debug_log();
    ASSERT_TRUE(m_harness->start_next("second")) << m_harness->load_log();
    m_harness->step();
    close_debug_log();
    sweep_group(GetParam(), "second mission");
}

INSTANTIATE_TEST_SUITE_P(TypeGroups, HandleSweep, ::testing::Range(0, Sweep_groups));

} // namespace

