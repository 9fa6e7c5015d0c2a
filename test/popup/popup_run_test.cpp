// Popups run through their own frame loop on the recording back end with the
// sample game's popup pictures: each frame the test reads what was drawn and
// feeds the next frame's keys and mouse, as a player would.
#include "popup/popup.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "graphics/util/UniformBufferManager.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"

#include "fontwriter.h"
#include "game_folder.h"
#include "gr_recorder_fonts.h"
#include "hud_drawn_quads.h"
#include "input_test_support.h"
#include "kest_testing.h"
#include "localization/localize.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A frame's picture or string: for a picture its file name, for a string its
// length in characters; its top left corner.
struct drawn_item {
    // The name without its extension. It is empty for a string, and that is how the tests tell the
    // two kinds apart.
    std::string picture;
    int length = 0;
    int x = 0;
    int y = 0;
};

// The longest scripted popup here aborts itself at frame 40, so a run that reaches this index is
// stuck.
constexpr int Frame_limit = 200;

// popup_run does not return until the popup ends, so a test's steps live in the hook that on_frame
// installs. The hook runs once a frame is drawn: it inspects that frame and records input for the
// popup to read next. After the run, the test checks the result and the number of frames.
class PopupRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        input_test::environment();
        reset_input();
        m_folder = std::make_unique<kest::testing::GameFolder>();
        const auto font = fontwriter::serialise(fontwriter::fixed_width(8, 16));
        for (const char* name : {"font01.vf", "font02.vf", "font03.vf"}) {
            m_folder->put(std::string("data/fonts/") + name, std::string(font.begin(), font.end()));
        }
        const std::string sample = kest::testing::sample_data_dir() + "/data/interface/";
        for (const char* name : {"Pop2.pcx", "Pop3.pcx", "Pop_00.ani", "Pop_01.ani", "Pop_02.ani", "Pop_03.ani",
                 "Pop_04.ani", "slider.ani", "cursor1.ani"}) {
            const std::string bytes = kest::testing::read_file(sample + name);
            // A sample picture that cannot be read stops the test here with its name, and not
            // later as a picture missing from a frame.
            ASSERT_FALSE(bytes.empty()) << name;
            m_folder->put(std::string("data/interface/") + name, bytes);
        }
        ASSERT_EQ(m_folder->start(), 0);
        m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(640, 480);
        colors_table_init();
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        graphics::paths::PathRenderer::init();
        gr_screen.line_width = 1.0f;

        // These globals are shared by the whole test program, so their values are kept here and
        // put back in TearDown.
        m_kest_running = Kest_running;
        Kest_running = false;
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        // With this value the popup waits for input. Another value answers it without a key press,
        // as the 0 set in the scrolling test does.
        Popup_test_answer = POPUP_NO_TEST_ANSWER;
    }

    void TearDown() override
    {
        // The hook refers to the fixture and often to locals of the test body, which are gone by
        // now, so it is removed before anything else.
        Popup_test_frame_hook = nullptr;
        Popup_test_answer = 0;
        Kest_running = m_kest_running;
        Xstr_inited = m_xstr_inited;
        // Taken down in the opposite order to SetUp, so that what was made last goes while the
        // things made before it still exist.
        graphics::paths::PathRenderer::shutdown();
        uniform_buffer_manager.reset();
        m_recorder.reset();
        m_folder.reset();
        reset_input();
    }

    // Parks the pointer at (600, 460), away from the buttons and labels the tests use, with the
    // left button up. The second sample sees the same state as the first, so no press or release
    // is left over between tests.
    static void reset_input()
    {
        keyboard_flush();
        mouse_record_button(MOUSE_BIT_LEFT, 0);
        mouse_record_motion(600, 460, 0, 0);
        ui_mouse_sample();
        ui_mouse_sample();
    }

    // Installs the test's frame hook; it sees each frame drawn, and a popup
    // that runs on past Frame_limit frames is aborted as a failure.
    void on_frame(std::function<void(int)> hook)
    {
        // Restarted with each hook, so a test that runs several popups counts the frames of each
        // by itself.
        frames = 0;
        // The function is captured by copy because the caller's lambda is a temporary that ends
        // with the call to on_frame. An empty function is allowed, and then the frames are just
        // counted and limited.
        Popup_test_frame_hook = [this, hook](int frame) {
            frames = frame + 1;
            if (hook) {
                hook(frame);
            }
            // Cleared after the hook has looked, so drawn() in the next frame sees that frame's
            // calls alone.
            m_recorder->clear();
            if (frame >= Frame_limit) {
                ADD_FAILURE() << "the popup did not end";
                popup_abort_active();
            }
        };
    }

    // What the frame drew so far, pictures named by their files.
    std::vector<drawn_item> drawn() const
    {
        std::vector<drawn_item> out;
        for (const auto* call : m_recorder->calls_of("op_render_primitives")) {
            // Calls without a base texture, such as plain filled shapes, are neither pictures nor
            // strings and are left out.
            if (!call->mat || call->mat->get_texture_map(TM_BASE) < 0) {
                continue;
            }
            const auto vertices = hud_testing::draw_vertices(*call);
            if (vertices.empty()) {
                continue;
            }
            // The first vertex is just a start value: the corner is the smallest x and the
            // smallest y over all vertices, so the order of the vertices does not matter.
            drawn_item item;
            item.x = static_cast<int>(vertices[0][0]);
            item.y = static_cast<int>(vertices[0][1]);
            for (const auto& v : vertices) {
                item.x = std::min(item.x, static_cast<int>(v[0]));
                item.y = std::min(item.y, static_cast<int>(v[1]));
            }
            char name[MAX_FILENAME_LEN] = {};
            const int handle = call->mat->get_texture_map(TM_BASE);
            // Glyphs come from the fonts' atlases, made in memory.
            if (bm_get_filename(handle, name) && std::strncmp(name, "TMP", 3) != 0) {
                item.picture = name;
                if (const char* dot = std::strchr(name, '.')) {
                    item.picture.resize(static_cast<std::size_t>(dot - name));
                }
            } else {
                // A glyph is two triangles of three vertices each, so a call of 36 vertices is a
                // string of 6 characters.
                item.length = static_cast<int>(call->i(4)) / 6;
            }
            out.push_back(item);
        }
        return out;
    }

    // The picture drawn with its corner at (x, y), "" when none.
    std::string picture_at(int x, int y) const
    {
        // The position has to match exactly, and the first picture drawn there wins, so a later
        // one on the same corner is not seen.
        for (const drawn_item& item : drawn()) {
            if (!item.picture.empty() && item.x == x && item.y == y) {
                return item.picture;
            }
        }
        return {};
    }

    int frames = 0;

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
    bool m_kest_running = true;
    bool m_xstr_inited = false;
};

// The program's trap report goes on while one lives (it stops a debugger).
class ResumingTrap {
public:
    // The default action of SIGTRAP ends the process. An empty handler lets it go on, and the
    // handler that was there before is kept for the destructor. Copying is deleted since each copy
    // would restore it again.
    ResumingTrap() { m_previous = std::signal(SIGTRAP, [](int) {}); }
    ~ResumingTrap() { std::signal(SIGTRAP, m_previous); }
    ResumingTrap(const ResumingTrap&) = delete;
    ResumingTrap& operator=(const ResumingTrap&) = delete;

private:
    void (*m_previous)(int) = nullptr;
};

TEST_F(PopupRun, ChoicesTakeTheirPicturesByLabelAndFlags)
{
    struct Case {
        int flags;
        int n;
        const char* labels[3];
        const char* background;
        std::vector<std::pair<int, const char*>> rows; // button y, picture
    };
    // The pictures depend on the flags as well as on the number of choices. A single choice sits
    // at 224 with Pop_02, but flag 0x200000 moves it to 258 with Pop_01. Three choices use the
    // background Pop3 and a third row at 286.
    const Case cases[] = {
        {0, 2, {"&Yes", "&No"}, "Pop2", {{224, "Pop_01"}, {258, "Pop_00"}}},
        {0x4000000, 2, {"&Yes", "&No"}, "Pop2", {{224, "Pop_02"}, {258, "Pop_03"}}},
        {0, 2, {"&Ok", "&Cancel"}, "Pop2", {{224, "Pop_01"}, {258, "Pop_00"}}},
        {0x100000 | 0x200000, 2, {"&Keep", "&Drop"}, "Pop2", {{224, "Pop_00"}, {258, "Pop_01"}}},
        {0x200000, 1, {"&Accept"}, "Pop2", {{258, "Pop_01"}}},
        {0, 1, {"&Accept"}, "Pop2", {{224, "Pop_02"}}},
        {0, 3, {"&One", "&Two", "T&hree"}, "Pop3", {{224, "Pop_02"}, {258, "Pop_03"}, {286, "Pop_04"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels[0]);
        std::string background;
        std::vector<std::string> pictures;
        on_frame([&](int) {
            background = picture_at(129, 99);
            for (const auto& row : c.rows) {
                pictures.push_back(picture_at(474, row.first));
            }
            // Aborting in the first frame keeps the hook to one call, so each case collects one
            // picture per row.
            popup_abort_active();
        });
        int result = 0;
        // The labels are variable arguments that come before the message, so each number of
        // choices needs a call of its own.
        if (c.n == 1) {
            result = popup_run(c.flags, 1, c.labels[0], "Pick");
        } else if (c.n == 2) {
            result = popup_run(c.flags, 2, c.labels[0], c.labels[1], "Pick");
        } else {
            result = popup_run(c.flags, 3, c.labels[0], c.labels[1], c.labels[2], "Pick");
        }
        EXPECT_EQ(result, -1) << "aborted";
        EXPECT_EQ(background, c.background);
        std::vector<std::string> expected;
        for (const auto& row : c.rows) {
            expected.push_back(row.second);
        }
        EXPECT_EQ(pictures, expected);
        EXPECT_EQ(popup_is_active(), 0);
    }
}

TEST_F(PopupRun, ShortcutLetterIsUnderlinedAndItsKeyPicksTheChoice)
{
    std::vector<drawn_item> strings;
    on_frame([&](int frame) {
        if (frame == 0) {
            for (const drawn_item& item : drawn()) {
                if (item.picture.empty()) {
                    strings.push_back(item);
                }
            }
            // The hook of frame 0 runs after that frame was drawn, so the popup reads the key in
            // its next turn, draws frame 1 and ends: two frames. The result 1 is the zero-based
            // index of the second choice.
            input_test::push_key(SDL_SCANCODE_C, true);
            input_test::push_key(SDL_SCANCODE_C, false);
        }
    });
    EXPECT_EQ(popup_run(0, 2, "&Retry", "&Cancel", "The file is busy."), 1);
    EXPECT_EQ(frames, 2);

    // "Cancel" ends at the label area's left edge (464), 4 below its top
    // (262); the underline sits under its first letter.
    bool label = false;
    bool underline = false;
    for (const drawn_item& s : strings) {
        // Glyphs are 8 pixels wide, so the six of "Cancel" take 48 and a label ending at 464
        // starts at 416. The underline is a string of its own, one character long at the same
        // place.
        label = label || (s.length == 6 && s.x == 464 - 48 && s.y == 266);
        underline = underline || (s.length == 1 && s.x == 464 - 48 && s.y == 266);
    }
    EXPECT_TRUE(label);
    EXPECT_TRUE(underline);

}

TEST_F(PopupRun, EscapeEndsThePopupUnlessTheFlagIgnoresIt)
{
    // Without the flag, Escape from frame 0 ends the popup in frame 1. With it the popup is still
    // there in frame 2, where Enter is sent, and ends in frame 3 with choice 0, hence four frames.
    for (int flags : {0, 0x800000}) {
        SCOPED_TRACE(flags);
        on_frame([&](int frame) {
            if (frame == 0) {
                input_test::tap_key(SDL_SCANCODE_ESCAPE);
            } else if (frame == 2) {
                input_test::tap_key(SDL_SCANCODE_RETURN);
            }
        });
        const int result = popup_run(flags, 2, "&Yes", "&No", "Really?");
        if (flags == 0) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(frames, 2);
        } else {
            EXPECT_EQ(result, 0) << "Enter picks the marked choice";
            EXPECT_EQ(frames, 4);
        }
    }
}

TEST_F(PopupRun, LongMessagesScrollThroughTheirLastLines)
{
    std::string message;
    for (int i = 0; i < 25; ++i) {
        message += "line " + std::to_string(i) + "\n";
    }
    int first_shown = -1;
    on_frame([&](int frame) {
        if (frame == 0) {
            // Held below the knob of the slider (121, 109, 15 x 105).
            mouse_record_motion(128, 212, 0, 0);
            // The button stays down until frame 40. Frames 1 to 39 move the clock on by 60 ms
            // each, 2,340 ms in all, so that the held slider repeats its step until it reaches its
            // end at 25 - 11 = 14.
            mouse_record_button(MOUSE_BIT_LEFT, 1);
        } else if (frame < 40) {
            input_test::advance_ms(60);
        } else {
            first_shown = popup_first_shown_line(&Popup_info);
            mouse_record_button(MOUSE_BIT_LEFT, 0);
            popup_abort_active();
        }
    });
    EXPECT_EQ(popup_run(0, 1, "&Ok", "%s", message.c_str()), -1);
    EXPECT_EQ(Popup_info.nlines, 25);
    EXPECT_EQ(first_shown, 14) << "11 of 25 lines show: 14 slider steps";

    message.clear();
    for (int i = 0; i < 31; ++i) {
        message += "line " + std::to_string(i) + "\n";
    }
    Popup_test_answer = 0;
    on_frame(nullptr);
    EXPECT_EQ(popup_run(0, 1, "&Ok", "%s", message.c_str()), 0);
    EXPECT_EQ(Popup_info.nlines, 30);
    EXPECT_STREQ(Popup_info.msg_lines[29], "line 29");
}

TEST_F(PopupRun, ClickingALabelPicksItsChoice)
{
    on_frame([&](int frame) {
        if (frame == 0) {
            // Left of the second button, over the label "No" (448 .. 510).
            mouse_record_motion(452, 270, 0, 0);
            mouse_record_button(MOUSE_BIT_LEFT, 1);
        } else if (frame == 1) {
            // The choice is made on the release and not on the press. Pressed in frame 0 and
            // released in frame 1, it ends the popup in frame 2.
            mouse_record_button(MOUSE_BIT_LEFT, 0);
        }
    });
    EXPECT_EQ(popup_run(0, 2, "&Yes", "&No", "Save first?"), 1);
    EXPECT_EQ(frames, 3);
}

TEST_F(PopupRun, OnlyOnePopupRunsAndAnAbortEndsItAtTheNextFrame)
{
    int inner = 0;
    int active = 0;
    int abort_answer = 0;
    on_frame([&](int frame) {
        if (frame == 0) {
            // The second popup is refused with a trap report, which would otherwise end the test.
            // The refusal returns -1 at once and leaves the first popup's text and active state as
            // they were.
            ResumingTrap trap;
            inner = popup_run(0, 1, "&Ok", "A second popup");
            active = popup_is_active();
            abort_answer = popup_abort_active();
        }
    });
    EXPECT_EQ(popup_run(0, 2, "&Yes", "&No", "The first popup"), -1);
    EXPECT_EQ(frames, 1) << "the abort ends it before the next frame's input";
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(abort_answer, 1);
    EXPECT_EQ(popup_is_active(), 0);
    EXPECT_STREQ(Popup_info.raw_text, "The first popup");
}

// A global because the condition is a lambda without captures, which can reach no local of the
// test.
int Condition_calls = 0;

TEST_F(PopupRun, ConditionPopupEndsWithTheConditionsValue)
{
    Condition_calls = 0;
    on_frame(nullptr);
    // The first three calls give 0, which keeps the popup waiting. The fourth gives 2, which ends
    // it and becomes the result.
    const int result = popup_until_condition([] { return ++Condition_calls >= 4 ? 2 : 0; }, "&Cancel", "Waiting %d",
        3);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Condition_calls, 4);
    EXPECT_STREQ(Popup_info.raw_text, "Waiting 3");

    // Escape, and the button, give 0.
    on_frame([](int frame) {
        if (frame == 0) {
            input_test::tap_key(SDL_SCANCODE_ESCAPE);
        }
    });
    EXPECT_EQ(popup_until_condition([] { return 0; }, "&Cancel", "Waiting"), 0);
    EXPECT_EQ(frames, 1) << "the condition popup draws before it reads input";
}

TEST_F(PopupRun, InputBoxTextIsCopiedOut)
{
    on_frame([&](int frame) {
        const SDL_Scancode keys[] = {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_RETURN};
        if (frame < 3) {
            input_test::tap_key(keys[frame]);
        }
        // The message changes between the two typed letters, and the letters typed so far have to
        // survive it.
        if (frame == 1) {
            popup_replace_text("Name the pilot again");
        }
    });
    Popup_info.max_input_len = 10;
    EXPECT_EQ(popup_run(POPUP_FLAG_INPUT, 2, "&Ok", "&Cancel", "Name the pilot"), 0);
    EXPECT_EQ(Popup_info.input_text, "ab");
    EXPECT_STREQ(Popup_info.msg_lines[0], "Name the pilot again");
}

} // namespace
