// Mouse cursors: the visibility stack and how it reaches SDL, and cursors made
// from bitmaps through the interface graphics start-up installs (a fake one
// here).
#include "io/cursor.h"

#include "globalincs/switches.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bitmaps as the fake interface hands them out: handle 100 starts an
// animation of Fake_frames frames; a frame listed in Fake_refused gets no
// surface.
int Fake_frames = 1;
int Fake_refused = -1;
std::vector<int> Fake_released;

int fake_load(const char* name)
{
    return std::string(name) == "missing" ? -1 : 100;
}
bool fake_valid(int handle)
{
    return handle >= 100 && handle < 100 + Fake_frames;
}
int fake_frames(int)
{
    return Fake_frames;
}
SDL_Surface* fake_surface(int handle)
{
    if (handle == Fake_refused) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xFFFFFFFF);
    return surface;
}
void fake_release(int handle)
{
    Fake_released.push_back(handle);
}
bool fake_stub()
{
    return false;
}

// Whether this video driver can make colour cursors at all.
bool colour_cursors_supported()
{
    SDL_Surface* surface = fake_surface(0);
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, 0, 0);
    SDL_FreeSurface(surface);
    if (cursor == nullptr) {
        return false;
    }
    SDL_FreeCursor(cursor);
    return true;
}

void cursors_from_bitmaps();

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no video: " << SDL_GetError();
        }
        m_window = SDL_CreateWindow("cursor", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
        cursor_bitmap_interface fake;
        fake.load = fake_load;
        fake.is_valid = fake_valid;
        fake.frame_count = fake_frames;
        fake.to_sdl_surface = fake_surface;
        fake.release = fake_release;
        fake.stub_renderer = fake_stub;
        cursor_set_bitmap_interface(fake);
        Fake_frames = 1;
        Fake_refused = -1;
        Fake_released.clear();
        m_nograb = Cmdline_nograb;
        Cmdline_nograb = false;
    }
    void TearDown() override
    {
        if (IsSkipped()) {
            return;
        }
        cursor_stack::destroy();
        cursor_set_bitmap_interface(cursor_bitmap_interface());
        Cmdline_nograb = m_nograb;
        if (m_window != nullptr) {
            SDL_DestroyWindow(m_window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static bool pointer_shown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
    static bool relative_mode() { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

private:
    SDL_Window* m_window = nullptr;
    bool m_nograb = false;
};

TEST_F(CursorTest, StartsHiddenAndFreeWithOneStatus)
{
    SDL_ShowCursor(SDL_ENABLE);
    cursor_stack::create();
    cursor_stack* cursors = cursor_stack::get();
    ASSERT_NE(cursors, nullptr);
    EXPECT_FALSE(pointer_shown());
    EXPECT_FALSE(relative_mode());
    ASSERT_EQ(cursors->status_stack().size(), 1u);
    EXPECT_EQ(cursors->status_stack()[0], (cursor_status{false, false}));
    EXPECT_EQ(cursors->current(), nullptr);
}

TEST_F(CursorTest, PopUpsShowThePointerAndRestoreTheirCallersStatus)
{
    cursor_stack::create();
    cursor_stack* cursors = cursor_stack::get();

    cursors->duplicate_top();
    cursors->set_visibility(true, false);
    EXPECT_TRUE(pointer_shown());
    EXPECT_EQ(cursors->status_stack().size(), 2u);

    EXPECT_EQ(cursors->pop_status(), (cursor_status{true, false}));
    EXPECT_FALSE(pointer_shown()) << "the earlier status is applied again";
    EXPECT_EQ(cursors->status_stack().size(), 1u);
}

TEST_F(CursorTest, UnchangedStatusMakesNoSdlCallAndNograbKeepsThePointerFree)
{
    cursor_stack::create();
    cursor_stack* cursors = cursor_stack::get();

    // Shown behind the manager's back: setting the status it already has
    // leaves SDL alone.
    SDL_ShowCursor(SDL_ENABLE);
    cursors->set_visibility(false, false);
    EXPECT_TRUE(pointer_shown());

    Cmdline_nograb = true;
    cursors->set_visibility(false, true);
    EXPECT_FALSE(pointer_shown());
    EXPECT_FALSE(relative_mode());
    EXPECT_EQ(cursors->status_stack().back(), (cursor_status{false, true}));
}

void cursors_from_bitmaps();

// Other input tests keep SDL on its offscreen driver for the whole program,
// and that driver makes no cursors: with a display at hand this test then
// runs in a fresh process on the display's driver.
TEST_F(CursorTest, CursorsFromBitmaps)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string(driver) == "offscreen" && std::getenv("DISPLAY") != nullptr) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                while (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
                    SDL_QuitSubSystem(SDL_INIT_VIDEO);
                }
                unsetenv("SDL_VIDEODRIVER");
                if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                    std::_Exit(2);
                }
                ASSERT_NO_FATAL_FAILURE(cursors_from_bitmaps());
                std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        return;
    }
    ASSERT_NO_FATAL_FAILURE(cursors_from_bitmaps());
}

void cursors_from_bitmaps()
{
    if (!colour_cursors_supported()) {
        GTEST_SKIP() << "the video driver makes no colour cursors: " << SDL_GetError();
    }
    cursor_stack::create();
    cursor_stack* cursors = cursor_stack::get();

    EXPECT_EQ(cursors->load_file("missing"), nullptr);

    Fake_frames = 4;
    SDL_Cursor* before = SDL_GetCursor();
    mouse_cursor* animated = cursors->load_file("cursorweb");
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(animated->frames().size(), 4u);
    cursors->make_current(animated);
    EXPECT_EQ(cursors->current(), animated);
    EXPECT_EQ(SDL_GetCursor(), before) << "an animated cursor sets no SDL cursor";
    EXPECT_EQ(animated->last_frame(), -1);

    Fake_frames = 1;
    mouse_cursor* still = cursors->make_from_bitmap(100);
    ASSERT_NE(still, nullptr);
    cursors->make_current(still);
    EXPECT_EQ(SDL_GetCursor(), still->frames()[0]);

    // A frame SDL gets no surface for: nothing is kept, the bitmap released.
    Fake_frames = 3;
    Fake_refused = 101;
    Fake_released.clear();
    EXPECT_EQ(cursors->make_from_bitmap(100), nullptr);
    EXPECT_EQ(Fake_released, std::vector<int>{100});
    EXPECT_EQ(cursors->cursors().size(), 2u);

    // Dropping the manager releases the bitmaps of its cursors.
    Fake_released.clear();
    cursor_stack::destroy();
    EXPECT_EQ(Fake_released.size(), 2u);
}

} // namespace
