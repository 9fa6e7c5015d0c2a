// Faults the handle sweep found, each shown on its own on the sweep's world:
// drawing at the ends of the numbers.
#include "handle_sweep_fixture.h"
#include "script_chunk.h"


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

} // namespace
