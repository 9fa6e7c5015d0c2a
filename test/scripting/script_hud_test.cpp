// The HUD gauge handles and the HUD library, the cockpit display handles and
// the Testing and Time libraries through a real Lua state on the harness's
// mission, drawn on the recording graphics back end: a HUD table gives a
// scripted gauge at (100, 50) and a custom gauge. Lines and circles are taken
// where the 2D front end hands them to the path renderer, so the tests see
// the coordinates the gauges ask for. Script errors are answered and kept.
#include "hud_gauge_table.h"
#include "lua_error_capture.h"
#include "script_snippets.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/cockpit_display.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/hudgauge.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/timestamp.h"

#include "fontwriter.h"
#include "game_harness.h"
#include "gr_recorder.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/paths/vecpath.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/UniformBufferManager.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudparse.h"
#include "hud/hudscripting.h"
#include "object/object.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_cockpit.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using kest::testing::GrRecorder;
using scripting_test::LuaErrorCapture;
using scripting_test::Results;

namespace {

// What the 2D front end asked the path renderer to draw, in the coordinates
// it was given, with the colour current at the time.
struct drawn_shape {
    bool circle = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int diameter = 0;
    int red = 0, green = 0, blue = 0;
};

// The recording hooks are free functions with no access to the fixture, so they share the list
// through this static. It outlives a test: draws() empties it before each chunk, and TearDown
// empties it once more so that no shape reaches the next test.
std::vector<drawn_shape>& shapes()
{
    static std::vector<drawn_shape> list;
    return list;
}

// Copies the colour channels at the moment of the draw. A later colour change therefore leaves
// shapes already recorded alone, and the plot test can sort its lines by colour.
drawn_shape coloured(drawn_shape shape)
{
    shape.red = gr_screen.current_color.red;
    shape.green = gr_screen.current_color.green;
    shape.blue = gr_screen.current_color.blue;
    return shape;
}

// Stands in for the line function in Gr_path_shapes. The coordinates arrive with the gauge's
// position already added, and the last argument is ignored because no test looks at it.
void record_line(float x1, float y1, float x2, float y2, int)
{
    drawn_shape s;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    shapes().push_back(coloured(s));
}

// A circle keeps its centre in x1 and y1, while x2 and y2 stay 0. The size is a diameter, not a
// radius, so a script's radius of 2.7 is recorded as 5.
void record_circle(int xc, int yc, int diameter, int)
{
    drawn_shape s;
    s.circle = true;
    s.x1 = static_cast<float>(xc);
    s.y1 = static_cast<float>(yc);
    s.diameter = diameter;
    shapes().push_back(coloured(s));
}

// Starts inside out, with the low corner at 1e9 and the high one at -1e9, so the first point sets
// both corners. Adding (99, 50) to an empty box makes x0 and x1 both 99. Testing x alone is enough
// for empty(), since add() moves both axes together.
struct bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool empty() const { return x0 > x1; }
    void add(float x, float y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Brings up a fresh game, font, path renderer, gauge list and Lua state for each test. Several of
// these are globals of the engine, so whatever SetUp replaces, TearDown has to put back or empty.
class ScriptHud : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game = std::make_unique<GameHarness>();
        // The recorder is made inside the harness's start, when graphics come up, so m_recorder is
        // null until start() has run. Its 1024 by 768 screen is the size the clip and plot tests
        // count on.
        m_game->set_graphics_start([this] {
            m_recorder = std::make_unique<GrRecorder>(1024, 768);
            return true;
        });
        // The font and the gauge table must be in the harness's files before anything reads them:
        // fonts_init() and hud_gauges_tbl_parse() run further down, after start().
        const auto font = fontwriter::serialise(fontwriter::fixed_width(8, 16));
        m_game->put_file("data/fonts/font01.vf", std::string(font.begin(), font.end()));
        m_game->put_file("data/tables/hud_gauges.tbl", scripting_test::Hud_gauge_table);
        ASSERT_TRUE(m_game->start()) << m_game->load_log();
        // The flag is a global, so its value is kept here for TearDown to restore. It is read
        // after start(), which means the value put back is the one that start() left.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;

        font::fonts_init();
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        graphics::paths::PathRenderer::init();
        // The hooks are kept before they are replaced, and init() has run by then. Swapping these
        // two steps would save the recording functions as the originals and leave them in place
        // after the test.
        m_shapes_before = Gr_path_shapes;
        Gr_path_shapes.line = &record_line;
        Gr_path_shapes.circle = &record_circle;

        // The list is a global, so it is emptied before parsing. Exactly two entries must follow,
        // because the tests reach the gauges by position: 0 is 'Probe', the scripted one, and 1 is
        // 'Box', the custom one.
        hud_default_gauges.clear();
        hud_gauges_tbl_parse("hud_gauges.tbl");
        ASSERT_EQ(hud_default_gauges.size(), 2u);
        // As a mission starts: every type shown.
        hud_config_set_defaults();
        hud_gauges_init_from_config();
        hud_mission_start();
        m_lua = std::make_unique<scripting_test::LuaSnippets>();
        // Drops whatever was reported during set-up, so that a test which counts reports sees just
        // those of its own chunks.
        m_reports.take();
    }

    void TearDown() override
    {
        // The render functions go before their state closes.
        hud_scripting_gauges_clear();
        m_lua.reset();
        hud_default_gauges.clear();
        Gr_path_shapes = m_shapes_before;
        graphics::paths::PathRenderer::shutdown();
        uniform_buffer_manager.reset();
        font::fonts_close();
        // The harness unloads its bitmaps before graphics stops.
        m_game.reset();
        // The recorder goes after the harness, which stops graphics as it is destroyed and may
        // still call into the back end while doing so.
        m_recorder.reset();
        Cmdline_noninteractive = m_noninteractive;
        shapes().clear();
    }

    std::vector<std::string> run(const std::string& chunk) { return m_lua->run(chunk); }
    std::string one(const std::string& chunk) { return m_lua->one(chunk); }

    // The reference is good only until hud_default_gauges is rebuilt or cleared. The index is not
    // checked; SetUp has made sure that 0 and 1 exist.
    static HudGauge& gauge(std::size_t i) { return *hud_default_gauges[i]; }

    // Runs the chunk with the recording and the shapes cleared first.
    std::string draws(const std::string& chunk)
    {
        // Both records are emptied first, so the counts and rectangles read afterwards belong to
        // this chunk alone. The record still holds them after the call, until the next draws() or
        // clear.
        m_recorder->clear();
        shapes().clear();
        return one(chunk);
    }

    // The screen rectangle of the textured draws (glyphs and bitmaps).
    bounds textured() const
    {
        bounds b;
        for (const auto* call : m_recorder->calls_of("op_render_primitives")) {
            // Skips draws without a base texture, such as plain fills, and draws without a vertex
            // layout, whose stride could not be known.
            if (!call->mat || call->mat->get_texture_map(TM_BASE) < 0 || !call->layout) {
                continue;
            }
            const std::size_t stride = call->layout->get_vertex_stride();
            // Arguments 3 and 4 are used as the first vertex and the vertex count, and argument 6
            // as the byte offset at which the vertices begin in the buffer.
            const std::size_t first = static_cast<std::size_t>(call->i(3));
            const std::size_t count = static_cast<std::size_t>(call->i(4));
            const std::size_t base = static_cast<std::size_t>(call->i(6));
            for (std::size_t v = 0; v < count; ++v) {
                // With a base of 0, a first vertex of 4 and a stride of 20, vertex v = 1 starts at
                // byte 0 + 5 * 20 = 100. The position is taken to be the first two floats of a
                // vertex.
                const std::size_t at = base + (first + v) * stride;
                // Stops at the end of the recorded bytes. Later vertices lie further on still, so
                // none of them could fit either.
                if (at + 2 * sizeof(float) > call->buffer_contents.size()) {
                    break;
                }
                float xy[2];
                // Copied bytewise because the position is an offset into raw bytes, which need not
                // be aligned for a float.
                std::memcpy(xy, call->buffer_contents.data() + at, sizeof(xy));
                b.add(xy[0], xy[1]);
            }
        }
        return b;
    }

    // The area of the path renderer's fills.
    bounds filled() const
    {
        bounds b;
        for (const auto* call : m_recorder->calls_of("op_render_nanovg")) {
            // Only triangle fans count as fills here; other primitive types from the path renderer
            // would widen the box beyond the filled area.
            if (call->i(1) != PRIM_TYPE_TRI_FAN) {
                continue;
            }
            const auto all = call->vertices<vecpath::Vertex>();
            const auto first = static_cast<std::size_t>(call->i(3));
            const auto count = static_cast<std::size_t>(call->i(4));
            // The second condition keeps the walk inside the recorded vertices when the call names
            // more of them than were kept.
            for (std::size_t v = first; v < first + count && v < all.size(); ++v) {
                b.add(all[v].x, all[v].y);
            }
        }
        return b;
    }

    // Members are destroyed in reverse order: the Lua state first, then the harness, then the
    // recorder. That is the order TearDown uses, so keep the declarations as they are.
    std::unique_ptr<GrRecorder> m_recorder;
    std::unique_ptr<GameHarness> m_game;
    std::unique_ptr<scripting_test::LuaSnippets> m_lua;
    LuaErrorCapture m_reports;
    gr_path_shape_functions m_shapes_before;
    bool m_noninteractive = true;
};

// ---- HUD gauges ----

TEST_F(ScriptHud, AScriptedGaugeRendersThroughItsFunctionEveryFrame)
{
    // The chunk leaves g, frames and kept as Lua globals. The later chunks of this test run in the
    // same state and rely on them.
    ASSERT_EQ(one("g = hu.getHUDGaugeHandle('Probe') "
                  "frames = 0 "
                  "g.RenderFunction = function(d) frames = frames + 1 kept = d end "
                  "return type(g.RenderFunction)"),
        "function");
    // Each call is one frame and runs the function once, so two calls make frames 2. The 'Box'
    // gauge is in the list too but adds nothing to the count.
    hud_render_gauges(0.0f);
    hud_render_gauges(0.0f);
    EXPECT_EQ(one("return frames"), "2");
    // Nil is no function: the reader reports it and the function stays.
    EXPECT_EQ(one("g.RenderFunction = nil return type(g.RenderFunction)"), "function");
    EXPECT_EQ(m_reports.take().size(), 1u);
    // Rendering the gauge directly also goes through the Lua function, which shows that the
    // rejected nil left it callable and not merely readable.
    gauge(0).render(0.0f);
    EXPECT_EQ(one("return frames"), "3");
}

// The script state's end drops the render functions before the state closes,
// whichever state set them. The clean-up is registered once in the process,
// by whichever assignment comes first, so an earlier test may have made it.
TEST_F(ScriptHud, RenderFunctionsGoWithTheScriptState)
{
    // Held by reference, so the sizes read below show registrations made by the assignments. A
    // copy would stay at the first size.
    const auto& callbacks = The_script_state.get_state_destroy_callbacks();
    const std::size_t before = callbacks.size();
    ASSERT_EQ(one("hu.getHUDGaugeHandle('Probe').RenderFunction = function() end return true"), "true");
    const std::size_t registered = callbacks.size();
    EXPECT_LE(registered, before + 1);
    ASSERT_EQ(one("hu.getHUDGaugeHandle('Probe').RenderFunction = function() end return true"), "true");
    EXPECT_EQ(callbacks.size(), registered) << "one registration serves every assignment";

    // What the state's close does before the state goes.
    for (const auto& callback : callbacks) {
        // Running the callbacks by hand leaves the Lua state open, so the next chunk can still ask
        // whether the function is gone.
        callback(m_lua->L);
    }
    EXPECT_EQ(one("return hu.getHUDGaugeHandle('Probe').RenderFunction"), "nil");
}

// The rule tested is that the gauge's position is added first and the sum is then cut toward zero.
// The order matters for negative fractions: at x = -0.5 the sum 99.5 gives 99, whereas cutting
// first would give 0 and so 100.
TEST_F(ScriptHud, DrawingIsRelativeToTheGaugeAndCutTowardZero)
{
    ASSERT_EQ(one("g = hu.getHUDGaugeHandle('Probe') "
                  "g.RenderFunction = function(d) d_ = d end "
                  "return g ~= nil"),
        "true");
    // One render hands the drawing handle to the function, which stores it in the global d_. The
    // chunks below draw through that kept handle, outside any frame.
    gauge(0).render(0.0f);

    EXPECT_EQ(draws("return d_:drawString('x', -0.5, 0.5)"), "true");
    const bounds text = textured();
    ASSERT_FALSE(text.empty());
    EXPECT_FLOAT_EQ(text.x0, 99.0f);
    // Here 50 + 0.5 = 50.5 is cut to 50. Rounding to nearest would not always agree, so x and y
    // together pin the cut.
    EXPECT_FLOAT_EQ(text.y0, 50.0f);

    EXPECT_EQ(draws("return d_:drawCircle(2.7, 0, 0)"), "true");
    ASSERT_EQ(shapes().size(), 1u);
    EXPECT_TRUE(shapes()[0].circle);
    // The radius is doubled before it is cut: 2 * 2.7 = 5.4 gives 5. Cutting the radius first
    // would give 4.
    EXPECT_EQ(shapes()[0].diameter, 5);
    EXPECT_FLOAT_EQ(shapes()[0].x1, 100.0f);
    EXPECT_FLOAT_EQ(shapes()[0].y1, 50.0f);

    EXPECT_EQ(draws("return d_:drawLine(-1.9, 1.9, 10.5, -0.5)"), "true");
    ASSERT_EQ(shapes().size(), 1u);
    // The four sums are 98.1, 51.9, 110.5 and 49.5, each cut to the whole number below it, so both
    // ends of the line follow the same rule as text.
    EXPECT_FLOAT_EQ(shapes()[0].x1, 98.0f);
    EXPECT_FLOAT_EQ(shapes()[0].y1, 51.0f);
    EXPECT_FLOAT_EQ(shapes()[0].x2, 110.0f);
    EXPECT_FLOAT_EQ(shapes()[0].y2, 49.0f);

    // Numbers beyond the integers stop at their ends; NaN is 0.
    EXPECT_EQ(draws("return d_:drawLine(1e300, -1e300, 0/0, 0)"), "true");
    ASSERT_EQ(shapes().size(), 1u);
    // As a float, 2147483647 becomes 2147483648, so this comparison shows that the value stopped
    // at the end of the range but not its last digit.
    EXPECT_FLOAT_EQ(shapes()[0].x1, 2147483647.0f);
    EXPECT_FLOAT_EQ(shapes()[0].y1, -2147483648.0f);
    // The whole sum is NaN and becomes 0, the screen's edge. Were just the script's offset
    // replaced by 0, the result would be 100. The y beside it is an ordinary 0 and gives 50.
    EXPECT_FLOAT_EQ(shapes()[0].x2, 0.0f);
    EXPECT_FLOAT_EQ(shapes()[0].y2, 50.0f);
    // A text held at the ends of the integers is on no screen: nothing is
    // drawn, and no conversion leaves the integers.
    for (const char* chunk : {"return d_:drawString('x', 1e10, 0)", "return d_:drawString('x', 0, -1e10)"}) {
        EXPECT_EQ(draws(chunk), "true") << chunk;
        EXPECT_TRUE(textured().empty()) << chunk;
    }

    // Unfilled: top, bottom, left, right.
    EXPECT_EQ(draws("return d_:drawRectangle(10, 10, 4, 4, false)"), "true");
    ASSERT_EQ(shapes().size(), 4u);
    // Each row is x1, y1, x2, y2. The corners (110, 60) and (104, 54) are used in the order given
    // and not sorted, so the "top" edge lies at the first corner's y of 60, even though 54 is
    // higher on the screen.
    const float edges[4][4] = {{110, 60, 104, 60}, {110, 54, 104, 54}, {110, 60, 110, 54}, {104, 60, 104, 54}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(shapes()[i].x1, edges[i][0]);
        EXPECT_FLOAT_EQ(shapes()[i].y1, edges[i][1]);
        EXPECT_FLOAT_EQ(shapes()[i].x2, edges[i][2]);
        EXPECT_FLOAT_EQ(shapes()[i].y2, edges[i][3]);
    }

    // Filled: from (110, 60), -6 by -6, so it covers 104..110 and 54..60.
    EXPECT_EQ(draws("return d_:drawRectangle(10, 10, 4, 4)"), "true");
    const bounds area = filled();
    ASSERT_FALSE(area.empty());
    // The fill's edge may lie up to a pixel away from the corner asked for, so the area is
    // compared with that tolerance instead of exactly.
    EXPECT_NEAR(area.x0, 104.0f, 1.0f);
    EXPECT_NEAR(area.x1, 110.0f, 1.0f);
    EXPECT_NEAR(area.y0, 54.0f, 1.0f);
    EXPECT_NEAR(area.y1, 60.0f, 1.0f);
    // Huge numbers, NaN and a reversed rectangle are all accepted input; none of the chunks above
    // raises a script error.
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptHud, ImagesNeedALiveBitmap)
{
    // Four by four pixels at 32 bits each need 4 * 4 * 4 = 64 bytes. All of them are 255, so the
    // whole image is covered.
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    const int bitmap = bm_create_from_pixels(32, 4, 4, pixels.data());
    ASSERT_GE(bitmap, 0);
    m_lua->set_global("tex", [&](lua_State* L) { ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(bitmap))); });
    // A default texture handle names no bitmap. It is still a value of the texture type, so the
    // call gets past the argument reader and has to be turned down by drawImage itself.
    m_lua->set_global("none", [](lua_State* L) { ade_args_push(L, "o", l_Texture().wrap_value(texture_handle())); });
    ASSERT_EQ(one("hu.getHUDGaugeHandle('Probe').RenderFunction = function(d) d_ = d end return true"), "true");
    gauge(0).render(0.0f);
    // Bitmaps draw as coverage in the current colour, a HUD colour in a frame.
    gauge(0).setGaugeColor();

    EXPECT_EQ(draws("return d_:drawImage(none, 5, 5)"), "false");
    // The false result must also mean that nothing reached the back end, not even an empty draw.
    EXPECT_TRUE(m_recorder->calls_of("op_render_primitives").empty());
    EXPECT_EQ(draws("return d_:drawImage(tex, 5, 7)"), "true");
    const bounds image = textured();
    ASSERT_FALSE(image.empty());
    EXPECT_FLOAT_EQ(image.x0, 105.0f);
    EXPECT_FLOAT_EQ(image.y0, 57.0f);
    // Clears earlier reports, so the single one counted below can come only from the drawLine
    // call, which gives two of its four numbers.
    m_reports.take();
    EXPECT_EQ(draws("return d_:drawLine(1, 2)"), "false");
    EXPECT_EQ(m_reports.take().size(), 1u) << "the reader's report";
}

// 'Probe' is a scripted gauge and 'Box' a custom one. Reading a property of the other kind gives
// nil and writing it does nothing, in both cases without a report. Name can be read on 'Box' but
// not changed.
TEST_F(ScriptHud, GaugePropertiesBelongToTheirKindOfGauge)
{
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return hu.getHUDGaugeHandle('Box').Name", "Box"},
        {"return hu.getHUDGaugeHandle('Box').Text", "hello"},
        {"local c = hu.getHUDGaugeHandle('Box') c.Text = 'bye' return c.Text", "bye"},
        {"local c = hu.getHUDGaugeHandle('Box') c.Name = 'other' return c.Name", "Box"},
        {"return hu.getHUDGaugeHandle('Box').RenderFunction", "nil"},
        {"local c = hu.getHUDGaugeHandle('Box') c.RenderFunction = function() end return c.RenderFunction", "nil"},
        {"return hu.getHUDGaugeHandle('Probe').Text", "nil"},
        {"local s = hu.getHUDGaugeHandle('Probe') s.Text = 'x' return s.Text", "nil"},
        {"return hu.getHUDGaugeHandle('Probe').Name", "nil"},
        {"return hu.getHUDGaugeHandle('Probe').RenderFunction", "nil"},
        {"return hu.getHUDGaugeHandle('probe')", "<none>"},
        {"return hu.getHUDGaugeHandle('Nothing')", "<none>"},
    };
    // The cases run in order on the same gauges, so the first read of Text must come before the
    // case that sets it to 'bye'. Lookup by name is exact: 'probe' finds nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    // Reads the engine's own gauge, which proves that the assignment from Lua reached it and was
    // not merely kept in the handle.
    EXPECT_STREQ(gauge(1).customText(), "bye");
    EXPECT_TRUE(m_reports.take().empty());
}

// Handles kept past a rebuild of the gauge lists name gauges that are gone;
// they answer as for a gauge of another kind and draw nothing.
TEST_F(ScriptHud, HandlesOfRebuiltGaugeListsAnswerAsForAnotherGauge)
{
    ASSERT_EQ(one("g = hu.getHUDGaugeHandle('Probe') c = hu.getHUDGaugeHandle('Box') "
                  "g.RenderFunction = function(d) d_ = d end return true"),
        "true");
    // Gives d_ a drawing handle that belongs to the old 'Probe', to be used once that gauge has
    // gone.
    gauge(0).render(0.0f);
    // The new lists are built while the old gauges still exist, so that no
    // new gauge takes an old one's place; then the old ones go.
    hud_scripting_gauges_clear();
    std::vector<std::unique_ptr<HudGauge>> old = std::move(hud_default_gauges);
    // A moved-from vector is valid but its contents are not specified, so it is emptied before the
    // table is parsed into it again.
    hud_default_gauges.clear();
    hud_gauges_tbl_parse("hud_gauges.tbl");
    ASSERT_EQ(hud_default_gauges.size(), 2u);
    // The old gauges are destroyed here. From this point g, c and d_ all refer to gauges that no
    // longer exist.
    old.clear();

    EXPECT_EQ(run("return g.RenderFunction, c.Name, c.Text"), (Results{"nil", "nil", "nil"}));
    m_recorder->clear();
    shapes().clear();
    EXPECT_EQ(run("return d_:drawLine(0, 0, 5, 5), d_:drawString('x', 0, 0), d_:drawCircle(2, 0, 0), "
                  "d_:drawRectangle(0, 0, 3, 3)"),
        (Results{"false", "false", "false", "false"}));
    EXPECT_TRUE(shapes().empty());
    EXPECT_TRUE(m_recorder->calls_of("op_render_primitives").empty());
    // The new gauges answer as before.
    EXPECT_EQ(one("return hu.getHUDGaugeHandle('Box').Text"), "hello");
}

// ---- The HUD library ----

TEST_F(ScriptHud, GaugeColoursAreClampedAndLocksHold)
{
    // Locked before any colour is set. In the cases below the mission call on gauge 1 still
    // returns true, so only the comparison at the end shows that the colour was held.
    gauge(1).setColorLocked(true);
    const gr_color locked = gauge(1).gaugeColor();
    // Setters and getters share their numbers and depend on the order of the rows. Channels are
    // clamped to 0..255, so 300, -20, 128 reads back as 255, 0, 128. A missing alpha is 0 in the
    // configuration but 255 in the mission. Numbers 38 and 39 straddle the end of the
    // configuration list; with two gauges, mission numbers stop at 1.
    const struct {
        const char* chunk;
        Results results;
    } cases[] = {
        {"return hu.setHUDGaugeColor(5, 300, -20, 128)", {"true"}},
        {"return hu.getHUDGaugeColor(5)", {"255", "0", "128", "0"}},
        {"return hu.setHUDGaugeColor(38, 1, 2, 3, 4)", {"true"}},
        {"return hu.setHUDGaugeColor(39, 1, 2, 3, 4)", {"false"}},
        {"return hu.setHUDGaugeColor(-1, 1, 2, 3, 4)", {"false"}},
        {"return hu.getHUDGaugeColor(39)", {}},
        {"return hu.setHUDGaugeColorInMission(0, 300, -20, 128)", {"true"}},
        {"return hu.getHUDGaugeColorInMission(0)", {"255", "0", "128", "255"}},
        {"return hu.setHUDGaugeColorInMission(1, 1, 2, 3)", {"true"}},
        {"return hu.setHUDGaugeColorInMission(2, 1, 2, 3)", {"false"}},
        {"return hu.getHUDGaugeColorInMission(2)", {}},
        {"return hu.HUDDefaultGaugeCount", {"2"}},
        {"hu.HUDDefaultGaugeCount = 7 return hu.HUDDefaultGaugeCount", {"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.results);
    }
    // Setting a colour must leave a complete gr_color in the configuration, not just the channels,
    // so its marker, type and alpha fields are checked too.
    const gr_color& config = hud_gauge_config.colors[5];
    EXPECT_EQ(config.magic, GR_COLOR_MAGIC);
    EXPECT_EQ(config.ac_type, AC_TYPE_HUD);
    EXPECT_EQ(config.is_alphacolor, 1);
    EXPECT_EQ(config.alphacolor, -1);
    EXPECT_EQ(gauge(1).gaugeColor().red, locked.red);
    EXPECT_EQ(gauge(1).gaugeColor().alpha, locked.alpha);
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptHud, HudSwitchesReadBackAsSet)
{
    EXPECT_EQ(run("hu.HUDDrawn = false return hu.HUDDrawn, hu.HUDDisabledExceptMessages"),
        (Results{"false", "false"}));
    // Looks at the engine's variable as well, since a value that was only remembered on the Lua
    // side would read back just the same.
    EXPECT_EQ(Hud_shown, 0);
    EXPECT_EQ(run("hu.HUDDrawn = true hu.HUDDisabledExceptMessages = true "
                  "return hu.HUDDrawn, hu.HUDDisabledExceptMessages"),
        (Results{"true", "true"}));
    EXPECT_EQ(Hud_shown, 1);
    EXPECT_EQ(Hud_messages_only, 1);
    // This is a global that later tests would otherwise inherit. Hud_shown needs no such step, as
    // the chunk above has already turned it on again.
    Hud_messages_only = 0;
}

// ---- Cockpit displays ----

class ScriptCockpit : public ScriptHud {
protected:
    void SetUp() override
    {
        ScriptHud::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code would go on to use a game and a Lua state that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NE(Player_obj, nullptr);
        m_class = Ships[Player_obj->instance].ship_info_index;
        ship_info& sip = Ship_info[static_cast<std::size_t>(m_class)];
        // The test edits the player's ship class in the global table, so the fields it touches are
        // kept for TearDown.
        m_sip_before.cockpit_displays = sip.cockpit_displays;
        m_sip_before.hud_custom_gauges = sip.hud_custom_gauges;
        m_sip_before.cockpit_model_num = sip.cockpit_model_num;
        cockpit_display_info left;
        left.display_name = "Left";
        std::strcpy(left.texture, "panel");
        std::strcpy(left.background, "panel-bg");
        left.offset[0] = 8;
        left.offset[1] = 16;
        left.size[0] = 64;
        left.size[1] = 32;
        // A copy of the left definition that differs in name and has an empty background, which
        // the scripts then see as having no background file.
        cockpit_display_info right = left;
        right.display_name = "Right";
        right.background[0] = '\0';
        sip.cockpit_displays = {left, right};
        sip.hud_custom_gauges = true;
        sip.cockpit_model_num = 0;

        // The recorder makes and switches render targets.
        gr_screen.op_bm_make_render_target = [](int, int*, int*, int*, int* mipmap_levels, int) {
            *mipmap_levels = 1;
            // A nonzero result reports success, so bm_new_render_target() can hand out a usable
            // number although nothing is really created.
            return 1;
        };
        gr_screen.op_bm_set_render_target = [](int, int) { return 1; };
        // The live displays, as set-up would make them for the player's ship.
        for (const char* name : {"Left", "Right"}) {
            cockpit_display display;
            // The target is 128 by 128 but the display covers just 64 by 32 of it, at (8, 16). The
            // difference lets the rendering test tell a clipped area from the whole target.
            display.target = bm_new_render_target(128, 128, BMP_FLAG_RENDER_TARGET_DYNAMIC);
            ASSERT_GE(display.target, 0);
            display.offset[0] = 8;
            display.offset[1] = 16;
            display.size[0] = 64;
            display.size[1] = 32;
            std::strcpy(display.name, name);
            // The order of these entries is the order scripts see: live[1] is "Left" and live[2]
            // is "Right".
            Cockpit_displays.push_back(display);
        }
        Cockpit_displays_ready = true;

        m_lua->set_global("infos", [&](lua_State* L) {
            ade_args_push(L, "o", l_CockpitDisplayInfos().wrap_value(cockpit_displays_handle(m_class)));
        });
        m_lua->set_global("live", [](lua_State* L) {
            ade_args_push(L, "o", l_CockpitDisplays().wrap_value(player_displays_handle(Player_obj)));
        });
    }
    void TearDown() override
    {
        // Runs before the base TearDown, while the graphics and the bitmaps the displays refer to
        // are still there.
        ship_cockpit_displays_reset();
        // The class stays -1 when set-up stopped before finding it. Nothing was changed in that
        // case, and there is no entry to restore.
        if (m_class >= 0) {
            ship_info& sip = Ship_info[static_cast<std::size_t>(m_class)];
            sip.cockpit_displays = m_sip_before.cockpit_displays;
            sip.hud_custom_gauges = m_sip_before.hud_custom_gauges;
            sip.cockpit_model_num = m_sip_before.cockpit_model_num;
        }
        ScriptHud::TearDown();
    }

    int m_class = -1;
    struct {
        std::vector<cockpit_display_info> cockpit_displays;
        bool hud_custom_gauges = false;
        int cockpit_model_num = -1;
    } m_sip_before;
};

TEST_F(ScriptCockpit, DefinitionsByNumberAndByExactName)
{
    // Numbers start at 1, and a number outside the list gives an invalid handle, not nil. A getter
    // without a file returns no value at all: Lua makes that nil in the middle of a return list
    // but adds nothing at its end, hence three results for four calls on infos[1].
    const struct {
        const char* chunk;
        Results results;
    } cases[] = {
        {"return #infos, infos:isValid()", {"2", "true"}},
        {"return infos[0]:isValid(), infos[3]:isValid(), infos[2]:isValid()", {"false", "false", "true"}},
        {"local d = infos[1] return d:getName(), d:getFileName(), d:getBackgroundFileName(), "
         "d:getForegroundFileName()",
            {"Left", "panel", "panel-bg"}},
        {"return infos.Right:getBackgroundFileName(), infos['Right']:getSize()", {"nil", "64", "32"}},
        {"return infos[1]:getOffset()", {"8", "16"}},
        {"local d = infos[3] return d:getName(), d:getFileName(), d:getForegroundFileName(), d:getSize()",
            {"", "", "nil", "-1", "-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.results);
    }
    EXPECT_TRUE(m_reports.take().empty());

    EXPECT_EQ(one("return infos['left']:isValid()"), "false");
    // Unlike a number outside the list, an unknown name is reported. Upper and lower case count,
    // so 'left' does not find "Left".
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"Couldn't find cockpit display info with name \"left\""});

    // A class without a definition list of its own.
    Ship_info[static_cast<std::size_t>(m_class)].hud_custom_gauges = false;
    // The definitions are still in the class; only the flag is off. The list then counts as
    // missing, with a length of -1 instead of 0, and a lookup by name stays silent.
    EXPECT_EQ(run("return #infos, infos:isValid(), infos[1]:isValid(), infos.Left:isValid()"),
        (Results{"-1", "false", "false", "false"}));
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptCockpit, RenderingClipsToTheDisplayOnRequest)
{
    const int target = Cockpit_displays[0].target;
    EXPECT_EQ(run("return #live, live:isValid(), live[1]:isValid(), live.Right:isValid(), live[3]:isValid()"),
        (Results{"2", "true", "true", "true", "false"}));

    // Clip calls with the display rectangle.
    const auto display_clips = [this] {
        int count = 0;
        for (const auto* call : m_recorder->calls_of("op_set_clip")) {
            // Counts only calls with exactly the display's rectangle, so the clips that come with
            // switching targets are not mistaken for the one a script asked for.
            if (call->i(0) == 8 && call->i(1) == 16 && call->i(2) == 64 && call->i(3) == 32 &&
                call->i(4) == RESIZE_NONE) {
                ++count;
            }
        }
        return count;
    };
    m_recorder->clear();
    EXPECT_EQ(m_lua->payload<int>("return live[1]:startRendering()"), target);
    EXPECT_EQ(display_clips(), 1);
    EXPECT_EQ(gr_screen.offset_x, 8);
    EXPECT_EQ(gr_screen.offset_y, 16);
    EXPECT_EQ(gr_screen.clip_width, 64);
    EXPECT_EQ(gr_screen.clip_height, 32);
    EXPECT_EQ(one("return live[1]:stopRendering()"), "true");
    // The width returns to the recorder's 1024, which shows that stopRendering() left both the
    // clip and the display's target.
    EXPECT_EQ(gr_screen.clip_width, 1024) << "the whole screen again";

    // Without the clip the area stays the whole target, as the switch to it
    // left it.
    m_recorder->clear();
    EXPECT_EQ(m_lua->payload<int>("return live[2]:startRendering(false)"), Cockpit_displays[1].target);
    EXPECT_EQ(display_clips(), 0);
    EXPECT_EQ(gr_screen.offset_x, 0);
    EXPECT_EQ(gr_screen.clip_width, 128);
    EXPECT_EQ(one("return live[2]:stopRendering()"), "true");

    // Past the last display.
    EXPECT_EQ(m_lua->payload<int>("return live[3]:startRendering()"), -1);
    // An invalid display answers each call with a fixed value instead of an error: -1 for the
    // target and for both sizes, and false when asked to stop.
    EXPECT_EQ(run("return live[3]:getSize()"), (Results{"-1", "-1"}));
    EXPECT_EQ(run("return live[3]:stopRendering(), live[0]:isValid()"), (Results{"false", "false"}));
    EXPECT_EQ(run("return live[1]:getSize()"), (Results{"64", "32"}));
    EXPECT_EQ(m_lua->payload<int>("return live[1]:getBackgroundTexture()"), -1);

    // Without set-up displays nothing is valid.
    Cockpit_displays_ready = false;
    // Both displays are still in Cockpit_displays. The flag alone makes the list invalid, again
    // with a length of -1, and the lookup by name reports nothing.
    EXPECT_EQ(run("return #live, live:isValid(), live.Left:isValid()"), (Results{"-1", "false", "false"}));
    EXPECT_TRUE(m_reports.take().empty());
    EXPECT_EQ(m_lua->payload<int>("return live[1]:startRendering()"), -1);
}

// ---- Testing and time ----

TEST_F(ScriptHud, TheMovementPlotDrawsOnePixelLinesInThreeColours)
{
    EXPECT_EQ(draws("ts.avdTest()"), "<none>");
    int green = 0;
    int red = 0;
    int white = 0;
    int other = 0;
    for (const drawn_shape& s : shapes()) {
        EXPECT_FALSE(s.circle);
        // A line that ends where it starts marks a single pixel, so each shape here is one plotted
        // point.
        EXPECT_EQ(s.x1, s.x2);
        EXPECT_EQ(s.y1, s.y2);
        if (s.red == 0 && s.green == 255 && s.blue == 0) {
            ++green;
        } else if (s.red == 255 && s.green == 0 && s.blue == 0) {
            ++red;
        } else if (s.red == 255 && s.green == 255 && s.blue == 255) {
            ++white;
            EXPECT_EQ(s.x1, 0.0f);
        } else {
            ++other;
        }
    }
    // The counts amount to 12000 lines, four for each of 3000 samples: one green, one red and two
    // white.
    EXPECT_EQ(green, 3000);
    EXPECT_EQ(red, 3000);
    EXPECT_EQ(white, 6000);
    EXPECT_EQ(other, 0);
    // The last sample: x 299, the position near its target of 10.
    ASSERT_GE(shapes().size(), 4u);
    // The last sample drew the final four shapes and its position came first, so it stands fourth
    // from the end.
    const drawn_shape& last_position = shapes()[shapes().size() - 4];
    EXPECT_EQ(last_position.x1, 299.0f);
    // The plot counts upward from the bottom of the 768-pixel screen at ten pixels a unit: a
    // position of 10 lies at 768 - 100 = 668.
    EXPECT_NEAR(last_position.y1, 768.0f - 100.0f, 1.0f);
}

TEST_F(ScriptHud, DiagnosticsAnswerWithoutAGame)
{
    player* const local_player = Player;
    // The loop below uses EXPECT and never ASSERT, so a failed case cannot return early and leave
    // Player null for the rest of the test.
    Player = nullptr;
    // An empty stack dump is one result, the empty string, while createParticle() gives no result
    // at all. The cutscene call returns true even for a name that does not exist.
    const struct {
        const char* chunk;
        Results results;
    } cases[] = {
        {"return ts.getStack()", {""}},
        {"return ts.isCurrentPlayerMulti()", {"false"}},
        {"return ts.isCVOEnabled()", {"false"}},
        {"return ts.playCutscene('missing')", {"true"}},
        {"local a = time.getCurrentTime() local b = time.getCurrentTime() return (b - a):getSeconds() >= 0", {"true"}},
        {"return ts.createParticle()", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.results);
    }
    Player = local_player;
    // Empties the reports of the cases above, so the one counted next belongs to the call without
    // a file name.
    m_reports.take();
    EXPECT_EQ(run("return ts.playCutscene()"), (Results{"false"}));
    EXPECT_EQ(m_reports.take().size(), 1u);

    // A stack dump shows what the caller put there.
    lua_settop(m_lua->L, 0);
    lua_getglobal(m_lua->L, "ts");
    lua_getfield(m_lua->L, -1, "getStack");
    lua_pushstring(m_lua->L, "first");
    lua_pushnumber(m_lua->L, 2);
    ASSERT_EQ(lua_pcall(m_lua->L, 2, 1, 0), 0);
    // Copied into a std::string at once, because Lua owns the text and may free it after the value
    // leaves the stack.
    const std::string dump = lua_tostring(m_lua->L, -1);
    EXPECT_NE(dump.find("first"), std::string::npos) << dump;
    // A dump too long for the text scripts get is cut.
    EXPECT_EQ(one("return #ts.getStack(string.rep('x', 20000))"), "10239");

    // Times taken one after the other never go back.
    std::uint64_t last = 0;
    for (int i = 0; i < 50; ++i) {
        const std::uint64_t now = m_lua->payload<std::uint64_t>("return time.getCurrentTime()");
        // Two readings may fall on the same tick, so equal times are accepted and only a step back
        // fails.
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST_F(ScriptHud, APilotOfNetworkGamesIsMulti)
{
    ASSERT_NE(Player, nullptr);
    // The flag is cleared first so that the test does not depend on how the harness made the
    // pilot, and both answers are seen.
    Player->flags &= ~PLAYER_FLAGS_IS_MULTI;
    EXPECT_EQ(one("return ts.isCurrentPlayerMulti()"), "false");
    Player->flags |= PLAYER_FLAGS_IS_MULTI;
    EXPECT_EQ(one("return ts.isCurrentPlayerMulti()"), "true");
    Player->flags &= ~PLAYER_FLAGS_IS_MULTI;
}

} // namespace
