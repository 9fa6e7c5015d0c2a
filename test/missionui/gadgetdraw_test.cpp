// Gadget frames, faces and centred text as the recording back end sees them,
// and the button's hover cursor with the landed cursor manager.
#include "ui/gadgetdraw.h"

#include "missionui_fixture.h"

#include "alphacolors/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/paths/NanoVGRenderer.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/paths/vecpath.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/UniformBufferManager.h"
#include "io/cursor.h"
#include "io/mouse.h"
#include "ui/ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kest::testing::GrCall;
using missionui_testing::MissionUiWorld;

// One shape read back from a path frame: a line with its end points (in
// drawing order of x, then y) or a filled rectangle, and its colour as one of
// the gadget colours: 'g' face, 'w' first edge, 'b' second edge, '?' other.
struct Shape {
    char kind = '?'; // 'L' line, 'F' fill
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // line end points, or the fill's corners (inclusive)
    char colour = '?';

    bool operator==(const Shape& o) const
    {
        // All fields count, including the colour, so a line in the right place with the two edge
        // colours swapped is a mismatch.
        return std::tie(kind, x1, y1, x2, y2, colour) == std::tie(o.kind, o.x1, o.y1, o.x2, o.y2, o.colour);
    }
};

// Lets a failed comparison print its shapes in readable form, for example "Lw (10, 20)-(29, 20)"
// for a line in the first edge colour.
std::ostream& operator<<(std::ostream& out, const Shape& s)
{
    return out << s.kind << s.colour << " (" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

// Sorts the end points, so a line compares equal whichever end it was drawn from: from 25 to 5 and
// from 5 to 25 both give x1 = 5 and x2 = 25.
Shape line(char colour, int x1, int y1, int x2, int y2)
{
    Shape s;
    s.kind = 'L';
    s.colour = colour;
    s.x1 = std::min(x1, x2);
    s.x2 = std::max(x1, x2);
    s.y1 = std::min(y1, y2);
    s.y2 = std::max(y1, y2);
    return s;
}

// Reuses the sorting of the corners and changes only the kind.
Shape fill(char colour, int x1, int y1, int x2, int y2)
{
    Shape s = line(colour, x1, y1, x2, y2);
    s.kind = 'F';
    return s;
}

// Adds what path drawing needs to the mission UI world, and reads the recorded calls back as
// shapes that can be compared.
class GadgetDrawing : public MissionUiWorld {
protected:
    void SetUp() override
    {
        MissionUiWorld::SetUp();
        colors_table_init();
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        graphics::paths::PathRenderer::init();
        gr_screen.line_width = 1.0f;
        // Drops whatever the set-up itself sent to the back end, so that only the calls of the
        // test are read back.
        recorder().clear();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the path renderer first, then the
        // uniform buffers, then the base world.
        graphics::paths::PathRenderer::shutdown();
        uniform_buffer_manager.reset();
        MissionUiWorld::TearDown();
    }

    // The recorded colour has its components multiplied by alpha, so the known colours are scaled
    // likewise before comparing. Red 200 with alpha 128 gives 200 / 255 * 128 / 255, about 0.39.
    // The tolerance of 0.01 allows for rounding. The first match is returned, so two gadget
    // colours that come out equal could not be told apart.
    char colour_name(const float* premultiplied) const
    {
        const std::pair<char, const gr_color*> known[] = {
            {'g', gadget_face_color()}, {'w', gadget_edge_color_1()}, {'b', gadget_edge_color_2()}};
        for (const auto& k : known) {
            const float a = k.second->alpha / 255.0f;
            if (std::fabs(premultiplied[0] - k.second->red / 255.0f * a) < 0.01f &&
                std::fabs(premultiplied[1] - k.second->green / 255.0f * a) < 0.01f &&
                std::fabs(premultiplied[2] - k.second->blue / 255.0f * a) < 0.01f) {
                return k.first;
            }
        }
        return '?';
    }

    // Every path frame since the last clear, read back as a line (one stroke
    // pass, 1 pixel wide with butt ends) or a fill (its convex fan, inset by
    // half a pixel).
    std::vector<Shape> shapes() const
    {
        // A small state machine over the calls: a buffer update opens a frame, a uniform bind sets
        // the colour for what follows, and the first path draw after the update yields one shape.
        // Later draws of the same frame are skipped until the next update.
        std::vector<Shape> out;
        char colour = '?';
        bool in_frame = false;
        for (const GrCall& call : recorder().calls()) {
            if (call.op == "op_update_buffer_data") {
                in_frame = true;
                continue;
            }
            if (call.op == "op_bind_uniform_buffer") {
                graphics::paths::nanovg_uniform_data frag{};
                // Argument 3 of the bind is the buffer and argument 1 the byte offset in it. The
                // struct is copied only if it lies wholly inside the buffer; otherwise the colour
                // is looked up from the zeroed struct.
                const auto* buffer = recorder().buffer(gr_buffer_handle(static_cast<int>(call.i(3))));
                if (buffer != nullptr && static_cast<std::size_t>(call.i(1)) + sizeof(frag) <= buffer->size()) {
                    std::memcpy(&frag, buffer->data() + call.i(1), sizeof(frag));
                }
                colour = colour_name(frag.innerCol);
                continue;
            }
            if (call.op != "op_render_nanovg" || !in_frame) {
                continue;
            }
            in_frame = false; // the first pass of a frame tells its shape
            const auto all = call.vertices<vecpath::Vertex>();
            // Starts with an inverted box, so the first vertex sets all four limits.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            // Arguments 3 and 4 are the first vertex and the number of vertices. Only this range
            // is measured, because the buffer may also hold vertices of other passes.
            for (std::size_t i = call.i(3); i < static_cast<std::size_t>(call.i(3) + call.i(4)) && i < all.size(); ++i) {
                x0 = std::min(x0, all[i].x);
                x1 = std::max(x1, all[i].x);
                y0 = std::min(y0, all[i].y);
                y1 = std::max(y1, all[i].y);
            }
            // A fan is a filled box. Its outline is inset by half a pixel, and its far corner is
            // reported as the last pixel inside: limits of 10.5 and 29.5 read back as 10 and 29.
            if (call.i(1) == PRIM_TYPE_TRI_FAN) {
                out.push_back(fill(colour, static_cast<int>(std::lround(x0 - 0.5f)), static_cast<int>(std::lround(y0 - 0.5f)),
                    static_cast<int>(std::lround(x1 - 0.5f)), static_cast<int>(std::lround(y1 - 0.5f))));
            } else if (y1 - y0 < 2.5f) {
                // Little height means a horizontal line. Its y is the middle of the stroke, and
                // its ends are moved in by half a pixel: limits of 4.5 and 25.5 read back as 5 and
                // 25.
                const int y = static_cast<int>(std::lround((y0 + y1) / 2));
                out.push_back(line(colour, static_cast<int>(std::lround(x0 + 0.5f)), y,
                    static_cast<int>(std::lround(x1 - 0.5f)), y));
            } else {
                // Anything taller is read as a vertical line, with x and y changing roles. A
                // vertical line less than 2.5 pixels high would be taken for a horizontal one, so
                // the tests draw longer ones.
                const int x = static_cast<int>(std::lround((x0 + x1) / 2));
                out.push_back(line(colour, x, static_cast<int>(std::lround(y0 + 0.5f)), x,
                    static_cast<int>(std::lround(y1 - 0.5f))));
            }
        }
        return out;
    }
};

TEST_F(GadgetDrawing, FramesAndFacesDrawTheirEdgesAndFills)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything and carry their
        // coordinates as constants.
        void (*draw)();
        std::vector<Shape> expected;
    };
    // The shapes are listed in drawing order, which the comparison checks too. In the bevel frame
    // each corner belongs to one edge only: the top line stops at 29, and the right one starts at
    // (30, 20) and stops at 39, leaving (30, 40) to the bottom line. The list frame's edges do
    // share corners, such as (9, 19). The inverse box has the edge colours of the button face
    // swapped.
    const std::vector<Case> cases = {
        {"bevel frame", [] { draw_bevel_frame(10, 20, 30, 40, gadget_edge_color_1(), gadget_edge_color_2()); },
            {line('w', 10, 20, 29, 20), line('w', 10, 21, 10, 40), line('b', 11, 40, 30, 40),
                line('b', 30, 20, 30, 39)}},
        {"lines and a box in the current colour",
            [] {
                // These three calls take no colour of their own, so the current one has to be set
                // first.
                gr_set_current_color(gadget_face_color());
                draw_hline(5, 25, 7);
                draw_vline(3, 13, 9);
                fill_box(10, 20, 29, 29);
            },
            {line('g', 5, 7, 25, 7), line('g', 9, 3, 9, 13), fill('g', 10, 20, 29, 29)}},
        {"list frame one pixel outside", [] { draw_list_frame(10, 20, 30, 40); },
            {line('w', 9, 19, 31, 19), line('w', 9, 19, 9, 41), line('b', 9, 41, 31, 41), line('b', 31, 20, 31, 41)}},
        {"button face", [] { draw_button_face(20, 10); },
            {fill('g', 2, 2, 18, 8), line('w', 0, 0, 19, 0), line('w', 0, 1, 0, 10), line('b', 1, 10, 20, 10),
                line('b', 20, 0, 20, 9), line('w', 1, 1, 18, 1), line('w', 1, 2, 1, 9), line('b', 2, 9, 19, 9),
                line('b', 19, 1, 19, 8)}},
        {"inverse box", [] { draw_inverse_box(10, 20, 30, 40); },
            {fill('g', 12, 22, 28, 38), line('b', 10, 20, 29, 20), line('b', 10, 21, 10, 40), line('w', 11, 40, 30, 40),
                line('w', 30, 20, 30, 39), line('b', 11, 21, 28, 21), line('b', 11, 22, 11, 39),
                line('w', 12, 39, 29, 39), line('w', 29, 21, 29, 38)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // shapes() reads everything since the last clear, so without this each case would also see
        // the shapes of those before it.
        recorder().clear();
        c.draw();
        EXPECT_EQ(shapes(), c.expected);
    }
}

TEST_F(GadgetDrawing, ThickFrameIsTwoSunkenFourFaceAndTwoRaisedRings)
{
    draw_thick_frame(100, 100, 200, 150);
    const auto drawn = shapes();
    // Eight rings of four lines. This must hold before the loop takes slices of four out of the
    // vector, since a shorter one would be read past its end.
    ASSERT_EQ(drawn.size(), 32u);
    for (int ring = 0; ring < 8; ++ring) {
        SCOPED_TRACE(ring);
        const char top_left = ring < 2 ? 'b' : (ring < 6 ? 'g' : 'w');
        const char bottom_right = ring < 2 ? 'w' : (ring < 6 ? 'g' : 'b');
        // Each ring lies one pixel further in than the last, so ring 7 runs from (107, 107) to
        // (193, 143).
        const int x1 = 100 + ring, y1 = 100 + ring, x2 = 200 - ring, y2 = 150 - ring;
        // Within a ring the order is top, left, bottom, right, with the corners shared out as in
        // the bevel frame.
        const std::vector<Shape> expected = {line(top_left, x1, y1, x2 - 1, y1), line(top_left, x1, y1 + 1, x1, y2),
            line(bottom_right, x1 + 1, y2, x2, y2), line(bottom_right, x2, y1, x2, y2 - 1)};
        EXPECT_EQ(std::vector<Shape>(drawn.begin() + ring * 4, drawn.begin() + ring * 4 + 4), expected);
    }
}

// Where the glyph quads of a string start: the smallest corner of the
// textured draws since the last clear.
std::pair<float, float> text_origin(const kest::testing::GrRecorder& rec)
{
    // If no textured draw is found these large values are returned, and the comparison with the
    // expected origin fails.
    float x = 1e9f, y = 1e9f;
    for (const auto* call : rec.calls_of("op_render_primitives")) {
        // Passes over draws without a base texture or a vertex layout, as these cannot be glyph
        // quads that can be read.
        if (!call->mat || call->mat->get_texture_map(TM_BASE) < 0 || !call->layout) {
            continue;
        }
        const std::size_t stride = call->layout->get_vertex_stride();
        const std::size_t first = static_cast<std::size_t>(call->i(3));
        const std::size_t count = static_cast<std::size_t>(call->i(4));
        const std::size_t base = static_cast<std::size_t>(call->i(6));
        for (std::size_t v = 0; v < count; ++v) {
            // Argument 6 is the byte offset of the vertices in the buffer. With offset 96, first
            // vertex 2 and a stride of 20, vertex v = 1 starts at 96 + 3 * 20 = 156. The position
            // is read as the two floats at the start of the vertex.
            const std::size_t at = base + (first + v) * stride;
            // Stops before reading past the recorded contents; later vertices would lie further
            // out still.
            if (at + 2 * sizeof(float) > call->buffer_contents.size()) {
                break;
            }
            float xy[2];
            std::memcpy(xy, call->buffer_contents.data() + at, sizeof(xy));
            x = std::min(x, xy[0]);
            y = std::min(y, xy[1]);
        }
    }
    return {x, y};
}

// The expected origins match a shift of (size - 1) / 2 in whole numbers. For 17 x 9 that is 8 and
// 4, so the text starts at (92, 46); for 24 x 16 it is 11 and 7, giving (89, 43). Even sizes
// therefore start one pixel later than a plain half would put them.
TEST_F(GadgetDrawing, CentredTextStartsHalfItsSizeBeforeThePoint)
{
    struct Case {
        int font;
        const char* text;
        float x, y;
    };
    // Font 1 draws a 17 x 9 character; font 0 three 8 x 16 ones (24 x 16).
    const Case cases[] = {{1, "A", 92.0f, 46.0f}, {0, "ABC", 89.0f, 43.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is drawn in the current font, which is global, so each case has to choose its
        // own before drawing.
        font::FontManager::setCurrentFontByIndex(c.font);
        recorder().clear();
        draw_centered_text(100, 50, c.text);
        const auto origin = text_origin(recorder());
        EXPECT_FLOAT_EQ(origin.first, c.x);
        EXPECT_FLOAT_EQ(origin.second, c.y);
    }
}

// ---- Button cursors ----

// Cursor bitmaps from a fake interface: handle 100 is a still image, 200
// starts an animation of three frames.
bool fake_valid(int handle)
{
    // Covers the handles of all three animation frames, 200 to 202, and not only the first.
    return handle == 100 || (handle >= 200 && handle < 203);
}
int fake_frames(int handle)
{
    return handle >= 200 ? 3 : 1;
}
// Ignores the handle: each call makes a new opaque white 8 x 8 surface, since the tests compare
// cursors by pointer and not by looks.
SDL_Surface* fake_surface(int)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xFFFFFFFF);
    return surface;
}
bool fake_stub()
{
    return false;
}

// Uses real SDL cursors on a hidden window, with bitmaps from the fake interface. Where SDL cannot
// provide video or colour cursors the tests are skipped rather than failed.
class ButtonCursors : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no video: " << SDL_GetError();
        }
        m_window = SDL_CreateWindow("cursor", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
        cursor_bitmap_interface fake;
        fake.is_valid = fake_valid;
        fake.frame_count = fake_frames;
        fake.to_sdl_surface = fake_surface;
        fake.stub_renderer = fake_stub;
        // Has to come before the cursors are made below, as the handles 100 and 200 mean something
        // only to the fake interface.
        cursor_set_bitmap_interface(fake);
        cursor_stack::create();
        m_arrow = cursor_stack::get()->make_from_bitmap(100);
        m_hand = cursor_stack::get()->make_from_bitmap(100);
        m_spinner = cursor_stack::get()->make_from_bitmap(200);
        if (m_arrow == nullptr || m_hand == nullptr || m_spinner == nullptr) {
            GTEST_SKIP() << "this video driver makes no colour cursors";
        }
        cursor_stack::get()->make_current(m_arrow);
        // The button covers x from 10 to 39 and y from 20 to 29, and the pointer starts inside it.
        button.x = 10;
        button.y = 20;
        button.w = 30;
        button.h = 10;
        button.hover_cursor = m_hand;
        ui_mouse.x = 15;
        ui_mouse.y = 25;
    }
    void TearDown() override
    {
        // The cursors go first, while SDL's video part is still running. Then a default interface
        // replaces the fake one, so that later tests do not call the fake functions.
        cursor_stack::destroy();
        cursor_set_bitmap_interface(cursor_bitmap_interface());
        // TearDown also runs after a skip in SetUp, when the window may never have been made.
        if (m_window != nullptr) {
            SDL_DestroyWindow(m_window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The mouse position is global, so it is put back for later tests.
        ui_mouse.x = 0;
        ui_mouse.y = 0;
    }

    UI_BUTTON button;
    mouse_cursor* m_arrow = nullptr;
    mouse_cursor* m_hand = nullptr;
    mouse_cursor* m_spinner = nullptr;

private:
    SDL_Window* m_window = nullptr;
};

TEST_F(ButtonCursors, HoverCursorOnlyOverAnEnabledButtonWithNoneSaved)
{
    struct Case {
        const char* what;
        int disabled;
        int mouse_x;
        bool has_hover;
        bool already_saved;
        bool shown;
    };
    // With x = 10 and a width of 30, pixel 39 is the last inside and 40 the first outside. Each of
    // the failing cases breaks just one condition, so each condition is tested alone.
    const Case cases[] = {
        {"over an enabled button", 0, 15, true, false, true},
        {"the last pixel inside", 0, 39, true, false, true},
        {"disabled", 1, 15, true, false, false},
        {"pointer beside it", 0, 40, true, false, false},
        {"no hover cursor", 0, 15, false, false, false},
        {"a cursor already saved", 0, 15, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left the hand showing, so every case starts again from the
        // arrow.
        cursor_stack::get()->make_current(m_arrow);
        button.disabled = c.disabled;
        button.hover_cursor = c.has_hover ? m_hand : nullptr;
        // The spinner is neither the current cursor nor the hover cursor, so the check below would
        // notice if the saved one were overwritten.
        button.saved_cursor = c.already_saved ? m_spinner : nullptr;
        ui_mouse.x = c.mouse_x;
        button.show_hover_cursor();
        if (c.shown) {
            EXPECT_EQ(cursor_stack::get()->current(), m_hand);
            EXPECT_EQ(SDL_GetCursor(), m_hand->frames().front()) << "a still cursor shows at once";
            // The cursor that was showing is kept in the button, from where reset_status() puts it
            // back.
            EXPECT_EQ(button.saved_cursor, m_arrow);
        } else {
            EXPECT_EQ(cursor_stack::get()->current(), m_arrow);
            EXPECT_EQ(button.saved_cursor, c.already_saved ? m_spinner : nullptr);
        }
    }
}

TEST_F(ButtonCursors, ResetStatusClearsTheTransientBitsAndRestoresTheSavedCursor)
{
    button.hover_cursor = m_spinner;
    button.show_hover_cursor();
    ASSERT_EQ(cursor_stack::get()->current(), m_spinner);
    EXPECT_EQ(m_spinner->last_frame(), -1) << "an animated cursor starts over";

    button.flags = 0xFFFF;
    button.reset_status();
    // The mask clears bits 1 to 7 and bit 9. Bit 0, bit 8 and the bits from 10 up stay, which
    // leaves 0xFD01.
    EXPECT_EQ(button.flags, 0xFFFF & ~0x2FE);
    EXPECT_EQ(cursor_stack::get()->current(), m_arrow);
    // Must be empty again, since a button with a saved cursor does not show its hover cursor.
    EXPECT_EQ(button.saved_cursor, nullptr);

    // Nothing saved: the current cursor stays.
    cursor_stack::get()->make_current(m_hand);
    // The hand is current here, not the arrow restored before, so a second restore of the old
    // cursor would be noticed.
    button.reset_status();
    EXPECT_EQ(cursor_stack::get()->current(), m_hand);
}

TEST_F(ButtonCursors, PressedBitsRepeatAndHighlightFlag)
{
    button.flags = 0x1;
    button.disabled = 1;
    button.set_pressed_bits();
    EXPECT_EQ(button.flags, 0x1) << "a disabled button is not pressed";
    button.disabled = 0;
    button.set_pressed_bits();
    // Pressing adds the bits 0x12 and keeps those already set: 0x1 | 0x12 = 0x13.
    EXPECT_EQ(button.flags, 0x13);
    EXPECT_EQ(button.flag_40_set(), 0);
    button.flags |= 0x40;
    // Only checked for not being zero, so the test does not depend on which non-zero value is
    // returned.
    EXPECT_NE(button.flag_40_set(), 0);

    button.repeat_stamp = 1234;
    button.reset_repeat();
    EXPECT_EQ(button.repeat_stamp, 0);
}

} // namespace
