/*
 * Checks the text of a call stack dump, which has one line per frame in the form "module!
 * function", with an offset where one is known. The fixture sets symbols up before each test and
 * releases them afterwards, because without them a dump is empty. The real stack is used to test
 * naming and the frame limit; the handler that builds the text is also fed made-up frames
 * directly.
 */
#include "osapi/callstack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

std::vector<std::string> callstack_test_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

class CallStack : public ::testing::Test {
protected:
    void SetUp() override { init_call_stack_symbols(); }
    void TearDown() override { release_call_stack_symbols(); }
};

// Exported and kept out of line so that every level is a frame of its own.
__attribute__((noinline)) std::string callstack_test_recurse(int depth)
{
    // The deepest level takes the dump while all its callers are still on the stack, so each of
    // them shows up as a frame.
    if (depth == 0) {
        return dump_call_stack();
    }
    std::string text = callstack_test_recurse(depth - 1);
    asm volatile("" ::: "memory"); // no tail call
    return text;
}

TEST_F(CallStack, NamesTheFunctionThatAskedForIt)
{
    std::string text = dump_call_stack();
    ASSERT_FALSE(text.empty());
    EXPECT_THAT(text, HasSubstr("CallStack_NamesTheFunctionThatAskedForIt_Test::TestBody()"));
    // Holds for every frame, including those of system libraries, whose modules are loaded from
    // folders.
    for (const std::string& line : callstack_test_lines(text)) {
        EXPECT_THAT(line, HasSubstr("! ")) << line;
        EXPECT_THAT(line, ::testing::Not(HasSubstr("/"))) << "module shown with its folder: " << line;
    }
    // Our own frame sits inside the function, so its offset is shown; the
    // module is the test program.
    bool found = false;
    for (const std::string& line : callstack_test_lines(text)) {
        if (line.find("NamesTheFunctionThatAskedForIt") != std::string::npos) {
            found = true;
            // The module part is the name of the test program, so renaming the program changes
            // this pattern.
            EXPECT_THAT(line, MatchesRegex("test_osapi! .*TestBody\\(\\) \\+ [0-9]+ bytes"));
        }
    }
    // Without this the loop would also pass when no line names the test.
    EXPECT_TRUE(found);
}

TEST_F(CallStack, DeepStacksAreCutAtOneHundredFrames)
{
    // 150 levels are more than the limit, so the dump is cut within the recursion.
    std::string text = callstack_test_recurse(150);
    std::vector<std::string> lines = callstack_test_lines(text);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(CALL_STACK_MAX_FRAMES));
    EXPECT_THAT(text, HasSubstr("callstack_test_recurse"));
    // The innermost frames are kept. The test body is further out than the cut and must be
    // missing.
    EXPECT_THAT(text, ::testing::Not(HasSubstr("TestBody")));
}

TEST_F(CallStack, NothingBeforeSymbolsAreSetUp)
{
    // Released in mid-test and set up again below, so that TearDown finds the state it expects.
    release_call_stack_symbols();
    EXPECT_EQ(dump_call_stack(), "");
    init_call_stack_symbols();
    EXPECT_NE(dump_call_stack(), "");
}

TEST(CallStackHandler, ShowsModulesWithoutTheirFolder)
{
    // Both slashes and the colon of a drive end the folder part. A null module is shown as an
    // empty name, so its line reads "! fn()".
    const struct {
        const char* module;
        const char* shown;
    } cases[] = {
        {"dir\\sub\\x.exe", "x.exe"},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", "libc.so.6"},
        {"C:x.exe", "x.exe"},
        {"plain", "plain"},
        {nullptr, ""},
    };
    QRT_DebugCallStack handler;
    ASSERT_TRUE(handler.wants_symbols());
    std::string expected;
    for (const auto& c : cases) {
        // The address may be null here because the text is built from the module and function
        // names alone.
        handler.add_frame(nullptr, c.module, "fn()");
        expected += std::string(c.shown) + "! fn()\n";
    }
    ASSERT_EQ(handler.frames().size(), array_size(cases));
    EXPECT_EQ(handler.frames()[0].first, "x.exe");
    EXPECT_EQ(handler.frames()[0].second, "fn()");
    EXPECT_EQ(handler.text(), expected);
}
