// The engine library on the fixture mission: hooks a script adds at run time
// with their conditions, the blocking sleep seen through its seam, and the
// tracing categories whose scopes the main-thread collector records.
#include "script_frames_fixture.h"

#include "scripting/api/libs/engine.h"
#include "scripting/api/objs/tracing_category.h"

#include "tracing/tracing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Runs Lua chunks against the engine library and checks what they leave on the C++ side: hook
// blocks in The_script_state, the milliseconds passed to the sleep function, and the events the
// tracing collector holds. The sleep recorder is a free function with no fixture to write to, so
// it shares a static list with the tests. SetUp installs the recorder and empties that list, and
// TearDown undoes the installation. Script errors collect in the fixture, and reading them with
// reports() also empties them, so a test accounts for them step by step.
std::vector<std::uint32_t>& sleeps()
{
    static std::vector<std::uint32_t> asked;
    return asked;
}

void record_sleep(std::uint32_t milliseconds)
{
    sleeps().push_back(milliseconds);
}

class ScriptEngine : public scripting_test::ScriptFrames {
protected:
    void SetUp() override
    {
        ScriptFrames::SetUp();
        m_previous_sleep = engine_set_sleep_function(&record_sleep);
        sleeps().clear();
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test while tracing is still running, and TearDown runs even
        // then, so the stop belongs here.
        trace_stop();
        // Without this, later tests in the same process would go on recording their sleeps instead
        // of sleeping.
        engine_set_sleep_function(m_previous_sleep);
        ScriptFrames::TearDown();
    }

    std::size_t block_count() { return The_script_state.get_conditional_hooks().size(); }
    static int condition_count(const conditional_hook_block& block)
    {
        // Looks at each slot instead of stopping at the first CHC_NONE, so the count does not
        // depend on conditions being stored without gaps.
        int count = 0;
        for (int slot = 0; slot < MAX_HOOK_CONDITIONS; ++slot) {
            if (block.get_condition(slot).condition_type != CHC_NONE) {
                ++count;
            }
        }
        return count;
    }

    engine_sleep_function m_previous_sleep = nullptr;
};

TEST_F(ScriptEngine, AddHookInstallsOneBlockWithTheKnownConditions)
{
    // The tests count from here because hooks may exist already; it is also the index of the first
    // block added below.
    const std::size_t before = block_count();
    // The unknown key Foo is left out without a report, so the second row has one condition. The
    // third row gives nine keys and still expects eight conditions and no report.
    const struct {
        const char* chunk;
        const char* result;
        int conditions; // of the block added, -1 when none is
        const char* report;
    } cases[] = {
        {"return engine.addHook('on frame', function() end)", "false", -1, "Invalid hook name 'on frame'!"},
        {"return engine.addHook('On Frame', function() end, {State = 'GS_STATE_GAME_PLAY', Foo = 'x'})", "true", 1,
            nullptr},
        {"return engine.addHook('On Frame', function() end, {State = 'a', Campaign = 'b', Mission = 'c', "
         "['Object Type'] = 'd', Ship = 'e', ['ship class'] = 'f', ['Ship type'] = 'g', ['Weapon class'] = 'h', "
         "KeyPress = 'i'})",
            "true", 8, nullptr},
        {"return engine.addHook('On Frame', function() end, {Mission = 5})", "false", -1,
            "Conditional value '5' for key 'Mission' is not a string"},
        {"return engine.addHook('On Frame', function() end, {'m1'})", "false", -1,
            "Conditional key '1' is not a string"},
        {"return engine.addHook('On Frame', function() end, {}, function() return false end)", "true", 0, nullptr},
    };
    std::size_t expected_blocks = before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
        // Zero is a block without conditions and -1 is no block at all, so the rows add three
        // blocks in total.
        if (c.conditions >= 0) {
            ++expected_blocks;
        }
        // Stops the test on a mismatch, since back() below would then be some other block. It also
        // shows that a refused call leaves nothing behind.
        ASSERT_EQ(block_count(), expected_blocks);
        if (c.conditions >= 0) {
            const conditional_hook_block& block = The_script_state.get_conditional_hooks().back();
            EXPECT_EQ(condition_count(block), c.conditions);
            ASSERT_EQ(block.get_actions().size(), 1u);
            EXPECT_EQ(block.get_actions()[0].action_type, CHA_ONFRAME);
        }
        EXPECT_EQ(reports(), c.report != nullptr ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    }
    // The last row passed a fourth argument, which becomes the override function; the first block
    // added had none. Both lookups rely on new blocks going to the end of the list.
    const script_action& last = The_script_state.get_conditional_hooks().back().get_actions()[0];
    EXPECT_TRUE(last.hook.override_function.is_valid());
    EXPECT_FALSE(The_script_state.get_conditional_hooks()[before].get_actions()[0].hook.override_function.is_valid());

    EXPECT_EQ(one("return engine.addHook('On Frame', 5)"), "false");
    EXPECT_EQ(reports().size(), 1u) << "the reader's report";
}

TEST_F(ScriptEngine, AHookAddedByAScriptRunsFromTheNextFrameEnd)
{
    EXPECT_EQ(one("seen = 0 return engine.addHook('On Frame', function() seen = seen + 1 end)"), "true");
    EXPECT_EQ(one("return seen"), "0");
    frame();
    EXPECT_EQ(one("return seen"), "1");

    // Its conditions are tested at every firing.
    run("gated = 0 engine.addHook('On Frame', function() gated = gated + 1 end, {State = 'GS_STATE_GAME_PLAY'})");
    frame();
    // Pushed only after one frame has passed, so that frame shows the condition holding the hook
    // back.
    gameseq_push_state(GS_STATE_GAME_PLAY);
    frame(2);
    // The first hook ran in all four frames so far (1 + 1 + 2), the gated one only in the last
    // two.
    EXPECT_EQ(all("return seen, gated"), "4, 2");

    // A hook added while "On Frame" runs does not break the walk.
    run("engine.addHook('On Frame', function() if not added then added = true "
        "engine.addHook('On Frame', function() late = (late or 0) + 1 end) end end)");
    // The first frame adds the inner hook, and the second is sure to reach it. The check is only
    // for non-nil, so it passes whether or not the new hook already ran in the frame that added
    // it.
    frame(2);
    EXPECT_EQ(one("return late ~= nil"), "true");
    EXPECT_TRUE(reports().empty());
}

TEST_F(ScriptEngine, SleepAsksForWholeMillisecondsAndNeverForAnUnsignedWrap)
{
    // Fractions are cut off, so 1.5 ms asks for 1. Negative, NaN and infinite times have no
    // unsigned value to convert to and must ask for 0.
    const struct {
        const char* chunk;
        std::uint32_t milliseconds;
    } cases[] = {
        {"engine.sleep(0.0015)", 1},
        {"engine.sleep(0.25)", 250},
        {"engine.sleep(-3)", 0},
        {"engine.sleep(0/0)", 0},
        {"engine.sleep(math.huge)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        sleeps().clear();
        run(c.chunk);
        // Comparing the whole list also proves that the function is called exactly once, even for
        // a time of 0.
        EXPECT_EQ(sleeps(), std::vector<std::uint32_t>{c.milliseconds});
    }
    EXPECT_TRUE(reports().empty());

    sleeps().clear();
    run("engine.sleep()");
    EXPECT_EQ(sleeps(), std::vector<std::uint32_t>{0});
}

TEST_F(ScriptEngine, TracingCategoriesTimeNestedScopes)
{
    run("cpu = engine.createTracingCategory('outer') gpu = engine.createTracingCategory('inner', true)");
    // The handles stay in Lua globals, which keeps them from being collected while the pointers
    // below are in use. The stack has gpu on top, so cpu is at -2.
    lua_getglobal(L, "cpu");
    lua_getglobal(L, "gpu");
    const auto* cpu = static_cast<const tracing_category*>(lua_touserdata(L, -2));
    const auto* gpu = static_cast<const tracing_category*>(lua_touserdata(L, -1));
    ASSERT_NE(cpu, nullptr);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(cpu->name, "outer");
    EXPECT_FALSE(cpu->uses_gpu_queries);
    EXPECT_EQ(gpu->name, "inner");
    EXPECT_TRUE(gpu->uses_gpu_queries);
    lua_settop(L, 0);

    trace_settings settings;
    settings.collect_main_thread = true;
    ASSERT_TRUE(trace_start(settings));

    // A function argument that cannot be read must fail before the scope opens: one report and no
    // events.
    run("engine.createTracingCategory('unused'):trace(nil)");
    EXPECT_EQ(reports().size(), 1u) << "the reader's report";
    EXPECT_TRUE(trace_take_main_thread_events().empty());

    run("cpu:trace(function() gpu:trace(function() traced = true end) end)");
    EXPECT_EQ(one("return traced"), "true");
    // The events outlive the handles they were traced under: the collector
    // (and a writer thread) may read them after Lua collected the handles.
    run("cpu, gpu = nil, nil collectgarbage() collectgarbage()");
    std::vector<trace_event> events = trace_take_main_thread_events();
    ASSERT_EQ(events.size(), 4u);
    // Each scope as a Begin and End pair, in the order the scopes completed.
    const std::vector<std::pair<std::string, EventType>> expected = {{"inner", EventType::Begin},
        {"inner", EventType::End}, {"outer", EventType::Begin}, {"outer", EventType::End}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The category is read through the event here, after both handles were collected, so it
        // must not live in their memory.
        ASSERT_NE(events[i].category, nullptr);
        EXPECT_EQ(events[i].category->name, expected[i].first) << i;
        EXPECT_EQ(events[i].type, expected[i].second) << i;
    }
    // The list is in order of completion, so only the timestamps show the nesting. Equal times are
    // allowed because the clock may not advance between two events.
    EXPECT_LE(events[2].timestamp, events[0].timestamp) << "the outer scope began first";
    EXPECT_LE(events[1].timestamp, events[3].timestamp) << "and ended last";

    // A Lua error inside still closes the scope, and is reported once.
    EXPECT_EQ(all("return engine.createTracingCategory('outer'):trace(function() error('inside') end)"), "");
    // The earlier take emptied the collector, so these two events belong to the failing scope
    // alone.
    events = trace_take_main_thread_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::Begin);
    EXPECT_EQ(events[1].type, EventType::End);
    const std::vector<std::string> reported = reports();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("inside"), std::string::npos) << reported[0];
}

} // namespace
