// Faults the handle sweep found, each shown on its own on the sweep's world:
// drawing at the ends of the numbers, and subsystem handles whose subsystem
// went with a change of class or with the mission.
#include "handle_sweep_fixture.h"
#include "script_chunk.h"

#include "mission/missionlevel.h"

#include <gtest/gtest.h>

using scripting_test::HandleSweepTest;

namespace {


// Drawing positions and sizes at the ends of the numbers (a script's ±inf
// and ±1e10 read as the ends of int) are held far off screen instead of
// overflowing the sums of the drawing code.
TEST_F(HandleSweepTest, DrawingAtTheEndsOfTheNumbersStaysInRange)
{
    ASSERT_NO_FATAL_FAILURE(make_handles());
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return gr.loadStreamingAnim('ten', true):process(-math.huge, -math.huge, 10, 10)", "true"},
        {"return gr.loadStreamingAnim('ten', true):process(math.huge, math.huge, -math.huge, -math.huge)", "true"},
        {"return gr.loadStreamingAnim('ten', true):process(-1e10, 1e10)", "true"},
        {"return tb.ShipClasses['Fixture Wedge']:renderTechModel(-math.huge, -math.huge, 10, 10)", "true"},
        {"return tb.ShipClasses['Fixture Wedge']:renderTechModel(0, 0, math.huge, 1e10)", "true"},
        {"return DRAW_FUNCTIONS:drawImage(gr.loadTexture('still'), 1e10, 1e10)", "true"},
        {"return DRAW_FUNCTIONS:drawImage(gr.loadTexture('still'), -math.huge, math.huge)", "true"},
        {"return DRAW_FUNCTIONS:drawRectangle(-1e10, -1e10, 1e10, 1e10)", "true"},
        {"return DRAW_FUNCTIONS:drawCircle(1e10, -1e10, 1e10)", "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scripting_test::run_joined(L, c.chunk), c.result) << c.chunk;
    }
}

// A subsystem handle names a subsystem of its ship's list: one its ship's
// change of class freed is invalid, and one of a mission that ended reads
// nothing of the freed subsystem, also when the next mission's ship takes
// the slot and the signature.
TEST_F(HandleSweepTest, SubsystemHandlesGoWithTheirSubsystems)
{
    const char* const reads = "return tostring(t), t.HitpointsLeft, t.Name, t:isTurret(), t.Orientation ~= nil, "
                              "t:getModelName()";
    EXPECT_EQ(scripting_test::run_joined(L, "s = mn.Ships['Gunship'] t = s['turret01'] kept = s['radar'] "
                                            "return t:isValid(), kept:isValid()"),
        "true, true");
    EXPECT_EQ(scripting_test::run_joined(L, "s.Class = tb.ShipClasses['Fixture Wedge'] return s.Class.Name"),
        "Fixture Wedge");
    EXPECT_EQ(scripting_test::run_joined(L, "return t:isValid()"), "false");
    EXPECT_EQ(scripting_test::run_joined(L, reads), ", 0, , nil, true, ");
    EXPECT_EQ(scripting_test::run_joined(L, "return s:giveOrder(ORDER_ATTACK, mn.Ships['Raider'], t)"), "true");

    EXPECT_EQ(scripting_test::run_joined(L, "t = mn.Ships['Gunship 2']['turret01'] return t:isValid()"), "true");
    mission_level_reset();
    EXPECT_EQ(scripting_test::run_joined(L, "return t:isValid()"), "false");
    EXPECT_EQ(scripting_test::run_joined(L, reads), ", 0, , nil, true, ");
    ASSERT_TRUE(m_harness->start_next("second")) << m_harness->load_log();
    scripting_test::run_chunk(L, reads);
    scripting_test::run_chunk(L, "mn.Ships['Alpha 2']:giveOrder(ORDER_ATTACK, mn.Ships['Pirate'], t)");
    m_reports.take();
}

} // namespace
