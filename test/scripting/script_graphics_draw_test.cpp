// The Graphics library's 2D members on the recording back end: where text
// goes and how boxes break it, images and their rectangles, clearing,
// shapes, and the results while graphics are not running.
#include "script_graphics_fixture.h"

#include "hud_text_reader.h"

#include "scripting/api/objs/object.h"
#include "scripting/api/objs/ship.h"

#include "bmpman/bmpman.h"
#include "graphics/software/font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

using scripting_test::GraphicsScriptTest;

namespace {

// Runs Lua drawing calls and checks them by what reaches the recording back end, by their results
// in Lua and by the state left in gr_screen. Text is read back from the recorded draws with a
// TextReader, and images by decoding the vertex bytes of the matching draw calls. The recorder
// keeps adding calls until it is cleared, so a step that counts or searches draws clears it first.
// Positions in the expectations follow from the fixture's 8 x 16 pixel font and its 32 x 16
// images.
class ScriptGraphicsDraw : public GraphicsScriptTest {
protected:
    // The drawn text of that content; fails the test when there is none.
    hud_testing::DrawnText drawn(const hud_testing::TextReader& reader, const std::string& text)
    {
        const std::vector<hud_testing::DrawnText> texts = reader.read();
        const hud_testing::DrawnText* found = reader.find(texts, text);
        if (found == nullptr) {
            ADD_FAILURE() << "no drawn text \"" << text << "\" among " << texts.size();
            // ADD_FAILURE does not end the test, so the caller goes on with an empty text.
            return {};
        }
        // Returned by value, because the list of texts ends with this function.
        return *found;
    }
};

struct Corner {
    float x, y, u, v;
};

// The corners of the image rectangles drawn since the last clear, in order:
// six 40-byte vertices each (position at byte 12, texture coordinates at 24).
std::vector<std::vector<Corner>> drawn_rectangles(const kest::testing::GrRecorder& rec, int bitmap)
{
    std::vector<std::vector<Corner>> out;
    for (const auto* call : rec.calls_of("op_render_primitives")) {
        // Keeps draws of six vertices, two triangles, whose base texture is the wanted bitmap.
        // Argument 4 is the vertex count and argument 6 the byte offset of the first vertex in the
        // buffer.
        if (call->mat == nullptr || call->mat->get_texture_map(TM_BASE) != bitmap || call->i(4) != 6) {
            continue;
        }
        const std::size_t first = static_cast<std::size_t>(call->i(6));
        std::vector<Corner> corners;
        for (std::size_t k = 0; k < 6; ++k) {
            const std::size_t at = first + k * 40;
            // The last value read ends at byte 32 of the vertex, so the other 8 bytes need not be
            // there. A buffer that is too short gives fewer than six corners.
            if (at + 32 > call->buffer_contents.size()) {
                break;
            }
            Corner c{};
            // Copied byte by byte because the buffer is plain bytes with no promise of float
            // alignment. For the third vertex of a draw at offset 0, x is at 2 * 40 + 12 = 92.
            std::memcpy(&c.x, &call->buffer_contents[at + 12], sizeof(float));
            std::memcpy(&c.y, &call->buffer_contents[at + 16], sizeof(float));
            std::memcpy(&c.u, &call->buffer_contents[at + 24], sizeof(float));
            std::memcpy(&c.v, &call->buffer_contents[at + 28], sizeof(float));
            corners.push_back(c);
        }
        out.push_back(corners);
    }
    return out;
}

struct Extent {
    float left, top, right, bottom, u_right;
};

Extent extent_of(const std::vector<Corner>& corners)
{
    // Starts inside out so that the first corner replaces each value. The limits lie beyond the
    // 16777216 that clamped positions reach, and an empty list comes back inside out and matches
    // no expectation.
    Extent e{1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    for (const Corner& c : corners) {
        e.left = std::min(e.left, c.x);
        e.top = std::min(e.top, c.y);
        e.right = std::max(e.right, c.x);
        e.bottom = std::max(e.bottom, c.y);
        e.u_right = std::max(e.u_right, c.u);
    }
    return e;
}

// ---- Text ----

TEST_F(ScriptGraphicsDraw, BareStringsStartAtTheOriginAndFollowOneAnother)
{
    // The next position starts at (0, 0) once per run: checked in a process
    // of its own, where no string was drawn before.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // In the threadsafe style the child starts the test program afresh instead of inheriting this
    // process's memory, and so its next text position. The parent sees only the exit code, so the
    // child folds its checks into it: the second string must be one 16-pixel line below the first.
    EXPECT_EXIT(
        {
            hud_testing::TextReader reader(*m_recorder);
            run("gr.drawString('first') gr.drawString('second')");
            const hud_testing::DrawnText first = drawn(reader, "first");
            const hud_testing::DrawnText second = drawn(reader, "second");
            const bool placed = first.x == 0.0f && first.y == 0.0f && second.x == 0.0f && second.y == 16.0f;
            // Out at once: the child's harness is not torn down.
            std::_Exit(placed && !::testing::Test::HasFailure() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptGraphicsDraw, StringsOfOtherValuesAndTheNextPosition)
{
    hud_testing::TextReader reader(*m_recorder);
    // The result is the number of lines drawn. A boolean is drawn as "True" and nil as "(null)",
    // neither of them an error.
    EXPECT_EQ(one("return gr.drawString(true, 40, 60)"), "1");
    EXPECT_EQ(drawn(reader, "True").x, 40.0f);
    m_recorder->clear();
    EXPECT_EQ(one("return gr.drawString(nil, 40, 60)"), "1");
    EXPECT_EQ(drawn(reader, "(null)").y, 60.0f);

    // A text without a position goes one text height below the last one,
    // lined up with it; two lines count twice.
    m_recorder->clear();
    run("gr.drawString('two\\nlines', 24, 100) gr.drawString('below')");
    const hud_testing::DrawnText below = drawn(reader, "below");
    EXPECT_EQ(below.x, 24.0f);
    // Two lines of 16 pixels below 100.
    EXPECT_EQ(below.y, 132.0f);
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptGraphicsDraw, ABoxLimitsTheLinesAndSetsTheNextPosition)
{
    // The next position is the top plus 16 for each line: three lines from 100 end at 148. A box
    // with no room for a line still moves it by one, to 116. In the last row the swap makes 50 the
    // top, so the next string goes to 66.
    const struct {
        const char* call;
        const char* lines;
        float next_y; // where a bare string goes afterwards
    } cases[] = {
        // A 16-pixel font: room for one line, then for none.
        {"gr.drawString('alpha beta', 10, 100, 1000, 120)", "1", 116.0f},
        {"gr.drawString('alpha beta', 10, 100, 1000, 105)", "0", 116.0f},
        // No bottom: as many lines as the width needs ("aaaa " reaches 40).
        {"gr.drawString('aaaa bbbb cccc', 10, 100, 50)", "3", 148.0f},
        // A bottom above the top swaps the two.
        {"gr.drawString('up', 10, 100, 1000, 50)", "1", 66.0f},
    };
    hud_testing::TextReader reader(*m_recorder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_recorder->clear();
        EXPECT_EQ(one(std::string("return ") + c.call), c.lines);
        // A string without a position shows where the call before it left the next one.
        run("gr.drawString('probe')");
        const hud_testing::DrawnText probe = drawn(reader, "probe");
        EXPECT_EQ(probe.x, 10.0f);
        EXPECT_EQ(probe.y, c.next_y);
    }
    m_recorder->clear();
    run("gr.drawString('aaaa bbbb cccc', 10, 100, 50)");
    const std::vector<hud_testing::DrawnText> texts = reader.read();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].text, "bbbb");
    EXPECT_EQ(texts[2].y, 132.0f);

    // Only the swapped box may warn; the log is read once, so this covers all calls of the test.
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                              "Illegal y2 value passed to drawString. Got 50 y2 value but 100 for y."}));
}

TEST_F(ScriptGraphicsDraw, AnOverlongLineInAWideBoxIsBrokenAtTheLineBuffer)
{
    hud_testing::TextReader reader(*m_recorder);
    // 600 characters of 8 pixels need 4800, far less than the width given, so only the line buffer
    // can break the text: 511 bytes, then 89.
    EXPECT_EQ(one("return gr.drawString(string.rep('w', 600), 0, 0, 100000)"), "2");
    // A long line may take more than one draw: the lines by their height.
    std::map<float, std::string> lines;
    for (const hud_testing::DrawnText& t : reader.read()) {
        // Pieces at the same height are joined in the order they were read.
        lines[t.y] += t.text;
    }
    ASSERT_EQ(lines.size(), 2u);
    // The subscript would add an empty line for a missing height, which is why the number of lines
    // is checked first.
    EXPECT_EQ(lines[16.0f], std::string(89, 'w')) << "the rest after the first 511 bytes";
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptGraphicsDraw, StringWidthsFollowTheCurrentFont)
{
    EXPECT_EQ(run("return gr.getStringWidth(''), gr.getStringWidth('abc')"), (std::vector<std::string>{"0", "24"}));
    font::fonts_close();
    // With no font left the width is 16 for any text here, even the empty one that measured 0
    // before.
    EXPECT_EQ(run("return gr.getStringWidth('abc'), gr.getStringWidth('')"), (std::vector<std::string>{"16", "16"}));
}

// ---- Images ----

TEST_F(ScriptGraphicsDraw, ImagesFillTheirRectangleWithTheGivenPart)
{
    // The rectangles are looked up by this handle, so the scripts' drawImage must end up with the
    // same bitmap.
    const int still = bm_load("still");
    ASSERT_GE(still, 0);
    // Without a right and bottom edge the image keeps its 32 x 16 pixels: from (10, 20) to (42,
    // 36). The extension in the name does not matter, as 'still.pcx' finds the PNG. In the third
    // row half of the texture fills the whole rectangle, and in the last the given bottom of 70 is
    // dropped along with the bad right edge.
    const struct {
        const char* call;
        Extent expected;
    } cases[] = {
        {"gr.drawImage('still', 10, 20)", {10, 20, 42, 36, 1.0f}},
        {"gr.drawImage('still.pcx', 10, 20, 110, 70)", {10, 20, 110, 70, 1.0f}},
        {"gr.drawImage(gr.loadTexture('still'), 10, 20, 110, 70, 0, 0, 0.5)", {10, 20, 110, 70, 0.5f}},
        // A right edge left of the left one: the image's own size.
        {"gr.drawImage('still', 50, 20, 40, 70)", {50, 20, 82, 36, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_recorder->clear();
        EXPECT_EQ(one(std::string("return ") + c.call), "true");
        const auto rectangles = drawn_rectangles(*m_recorder, still);
        // Must hold before the first rectangle is read below.
        ASSERT_EQ(rectangles.size(), 1u);
        const Extent e = extent_of(rectangles[0]);
        EXPECT_EQ(e.left, c.expected.left);
        EXPECT_EQ(e.top, c.expected.top);
        EXPECT_EQ(e.right, c.expected.right);
        EXPECT_EQ(e.bottom, c.expected.bottom);
        EXPECT_FLOAT_EQ(e.u_right, c.expected.u_right);
    }

    // Nothing for a name that loads nothing or a texture that names nothing.
    m_recorder->clear();
    EXPECT_EQ(run("return gr.drawImage('missing'), gr.drawImage(gr.loadTexture('missing'))"),
        (std::vector<std::string>{"false", "false"}));
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 0u);

    // The script image cache still names a bitmap released since: nothing
    // to draw.
    for (int loads = 0; loads < 10 && bm_is_valid(still); ++loads) {
        bm_release(still);
    }
    ASSERT_FALSE(bm_is_valid(still));
    EXPECT_EQ(one("return gr.drawImage('still', 10, 20)"), "false");
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptGraphicsDraw, PositionsFarOutsideAnyScreenAreClampedBeforeTheyAddUp)
{
    const int still = bm_load("still");
    m_recorder->clear();
    // The right edge lies left of the left one once both are clamped: the
    // image's own size, from the clamped left edge.
    EXPECT_EQ(one("return gr.drawImage(gr.loadTexture('still'), 2147483647, -2147483648, -2147483648, 10)"), "true");
    const auto rectangles = drawn_rectangles(*m_recorder, still);
    ASSERT_EQ(rectangles.size(), 1u);
    const Extent e = extent_of(rectangles[0]);
    // The limit is 2 to the 24th, up to which a float holds every whole number. The right edge is
    // exact as well, since even numbers just above it still fit. Adding 32 to the unclamped
    // 2147483647 would overflow an int.
    EXPECT_EQ(e.left, 16777216.0f);
    EXPECT_EQ(e.right, 16777216.0f + 32.0f);
    EXPECT_EQ(e.top, -16777216.0f);
    // The circle and the arc only have to return without a script error; what they draw is not
    // looked at. The string still counts as one line.
    EXPECT_EQ(run("gr.drawCircle(2147483647, 10, 10, false) gr.drawArc(1e30, 5, 5, -1e38, 1e38) "
                  "return gr.drawString('far', 2147483647, 2147483647, -1, -1)"),
        (std::vector<std::string>{"1"}));
}

TEST_F(ScriptGraphicsDraw, AMonochromeImageIsDrawnUnscaledWithinItsSize)
{
    // Set before the clear, so that the image's draw is the only one recorded.
    run("gr.setColor(255, 255, 255)");
    m_recorder->clear();
    EXPECT_EQ(one("return gr.drawMonochromeImage('mono', 5, 6, 500, 600)"), "true");
    const auto draws = m_recorder->calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_NE(draws[0]->mat, nullptr);
    EXPECT_EQ(draws[0]->mat->get_texture_type(), TCACHE_TYPE_AABITMAP);
    // Four corners of (x, y, u, v): the image's 32 x 16 pixels once.
    std::vector<float> corners(16);
    // Checks that all sixteen floats are inside the buffer before they are copied out.
    ASSERT_GE(draws[0]->buffer_contents.size(), static_cast<std::size_t>(draws[0]->i(6)) + sizeof(float) * 16);
    std::memcpy(corners.data(), &draws[0]->buffer_contents[static_cast<std::size_t>(draws[0]->i(6))],
        sizeof(float) * 16);
    // The largest of all sixteen numbers, texture coordinates included, is the right edge, as the
    // bottom is only 22. A scaled image would reach further.
    EXPECT_EQ(*std::max_element(corners.begin(), corners.end()), 37.0f) << "right edge at 5 + 32";
    EXPECT_EQ(corners[0], 5.0f);
    EXPECT_EQ(corners[1], 6.0f);
    // Each corner takes four floats, so index 5 is the y of the second corner.
    EXPECT_EQ(corners[5], 22.0f) << "bottom at 6 + 16";
}

TEST_F(ScriptGraphicsDraw, UnreadableArgumentsAreReportedAndGiveTheErrorValue)
{
    EXPECT_EQ(one("return gr.drawImage({})"), "false");
    EXPECT_EQ(one("return gr.setClip(1, 2, 'three')"), "false");
    const std::vector<std::string> reports = m_reports.take();
    // One report for each call, in call order, so the index tells which call it belongs to. Lua
    // would accept a numeric string as a number, but 'three' is not one.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("drawImage"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("setClip"), std::string::npos) << reports[1];
}

// ---- Clearing and shapes ----

TEST_F(ScriptGraphicsDraw, ClearingWithAColourPutsTheClearColourBack)
{
    // Missing components count as 0, and others are limited to 0 to 255: 300 becomes 255 and -5
    // becomes 0. An empty colour marks the call that must leave the clear colour alone.
    const struct {
        const char* call;
        std::vector<std::string> ops;
        std::vector<std::int64_t> colour; // what op_set_clear_color got first
    } cases[] = {
        {"gr.clearScreen()", {"op_clear"}, {}},
        {"gr.clearScreen(255)", {"op_set_clear_color", "op_clear", "op_set_clear_color"}, {255, 0, 0}},
        {"gr.clearScreen(300, -5, 0, 999)", {"op_set_clear_color", "op_clear", "op_set_clear_color"}, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_recorder->clear();
        run(c.call);
        // Compares the full list in order, so the old colour has to come back after the clear and
        // nothing else may be recorded.
        EXPECT_EQ(m_recorder->names(), c.ops);
        const auto colours = m_recorder->calls_of("op_set_clear_color");
        if (!c.colour.empty()) {
            ASSERT_EQ(colours.size(), 2u);
            EXPECT_EQ((std::vector<std::int64_t>{colours[0]->i(0), colours[0]->i(1), colours[0]->i(2)}), c.colour);
            EXPECT_EQ((std::vector<std::int64_t>{colours[1]->i(0), colours[1]->i(1), colours[1]->i(2)}),
                (std::vector<std::int64_t>{0, 0, 0}));
        }
        // The colour kept in gr_screen must be back too, not only the one sent to the back end.
        EXPECT_EQ(gr_screen.clear_color.red, 0);
        EXPECT_EQ(gr_screen.clear_color.green, 0);
    }
}

TEST_F(ScriptGraphicsDraw, CurvesArcsAndLineWidths)
{
    m_recorder->clear();
    // Quarters count from 0, so 3 is the last one that exists.
    run("gr.drawCurve(100, 100, 30, 4)");
    EXPECT_TRUE(m_recorder->calls().empty()) << "a fifth quarter draws nothing";

    // An arc given backwards is the same arc.
    const auto drawing = [this](const char* call) {
        m_recorder->clear();
        run(call);
        std::vector<std::vector<ubyte>> uploads;
        for (const auto& recorded : m_recorder->calls()) {
            // Takes the data of each call, empty or not, so the comparison covers the number of
            // calls as well as their bytes.
            uploads.push_back(recorded.data);
        }
        return uploads;
    };
    const auto forwards = drawing("gr.drawArc(40, 200, 200, 0, 90, false)");
    // Two arcs that drew nothing would also compare equal.
    EXPECT_FALSE(forwards.empty());
    EXPECT_EQ(drawing("gr.drawArc(40, 200, 200, 90, 0, false)"), forwards);

    m_recorder->clear();
    EXPECT_EQ(run("return gr.setLineWidth(0), gr.setLineWidth(-1), gr.setLineWidth(2.5)"),
        (std::vector<std::string>{"false", "false", "true"}));
    const auto widths = m_recorder->calls_of("op_set_line_width");
    // Zero and negative widths are refused before the back end, so three attempts leave one call.
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths[0]->f(0), 2.5);
}

TEST_F(ScriptGraphicsDraw, ColoursAreClampedAndOpacityFollowsTheEnumeration)
{
    run("gr.setColor(300, -20, 128)");
    EXPECT_EQ(gr_screen.current_color.red, 255);
    EXPECT_EQ(gr_screen.current_color.green, 0);
    EXPECT_EQ(gr_screen.current_color.blue, 128);
    // Alpha is full when the script gives only three components.
    EXPECT_EQ(gr_screen.current_color.alpha, 255);
    // Assigning nil reads back as ALPHABLEND_NONE. The value is kept in a local because the next
    // assignment replaces it.
    EXPECT_EQ(run("gr.CurrentOpacityType = nil local none = gr.CurrentOpacityType "
                  "gr.CurrentOpacityType = ALPHABLEND_FILTER "
                  "return none == ALPHABLEND_NONE, gr.CurrentOpacityType == ALPHABLEND_FILTER"),
        (std::vector<std::string>{"true", "true"}));
}

TEST_F(ScriptGraphicsDraw, WithoutGraphicsMembersGiveTheirNotInitialisedResults)
{
    // The ship handle goes into a global so that the chunk can pass a valid object to
    // drawTargetingBrackets.
    ade_args_push(L, "o", l_Ship().wrap_value(object_handle(kest::testing::GameHarness::ship_object("Alpha 2"))));
    lua_setglobal(L, "wingman");
    // Only the flag changes. The recording back end stays in place, so a member that drew anyway
    // would show up in the recorder.
    gr_inited = false;
    m_recorder->clear();
    const std::vector<std::string> results = run(
        "gr.setColor(1, 2, 3) gr.drawLine(0, 0, 5, 5) gr.drawRectangle(0, 0, 5, 5) gr.flashScreen(9, 9, 9) "
        "return gr.setLineWidth(2), gr.drawImage('still'), gr.drawMonochromeImage('still', 0, 0), "
        "gr.getStringWidth('abc'), gr.drawString('abc'), gr.getScreenWidth(), gr.getScreenHeight(), "
        "gr.getCenterWidth(), gr.getCenterHeight(), gr.getCenterOffsetX(), gr.getCenterOffsetY(), "
        "gr.isMenuStretched(), gr.setTarget(), gr.drawTargetingBrackets(wingman) == nil");
    // Set back before the checks, so that TearDown shuts the renderer and fonts down with graphics
    // marked as running.
    gr_inited = true;
    EXPECT_EQ(results, (std::vector<std::string>{"false", "false", "false", "0", "0", "0", "0", "0", "0", "0", "0",
                           "false", "false", "true"}));
    // For setColor, drawLine, drawRectangle and flashScreen, whose results are not looked at, this
    // is the only check.
    EXPECT_TRUE(m_recorder->calls().empty());
}

} // namespace
