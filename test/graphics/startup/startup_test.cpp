// Graphics start-up as the editor runs it: the video mode it chooses, the
// services it brings up and takes down again, and what it refuses to start
// without.
#include "graphics/startup/startup.h"

#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "io/cursor.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"

#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using startup_testing::StartUpTest;

// Whether each text occurs in the log after the one before it.
bool in_order(const std::string& log, const std::vector<std::string>& lines)
{
    // The search resumes behind the previous match, so one occurrence cannot serve two entries.
    // For the log "a b a", the list b, a is found at 2 and 4, while b, b fails because the second
    // search starts at 3. An empty list passes.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        if (at == std::string::npos) {
            return false;
        }
        at += line.size();
    }
    return true;
}

TEST_F(StartUpTest, EditorStartUpBringsUpEveryServiceAndShutDownTakesThemDown)
{
    copy_sample_data();
    ASSERT_NO_FATAL_FAILURE(start_files());
    // The editor draws through OpenGL whatever the setting asks for.
    set_setting("VideocardMv2open", "VK  -(1024x768)x32 bit");

    // The log is silent while reports throw: this start logs, and any
    // warning goes to the log instead of a box.
    std::string log;
    {
        m_exceptions.reset();
        // Holds the inverse of the switch, and the restore below inverts it again, so the switch
        // ends with the value it had.
        const bool interactive = !Cmdline_noninteractive;
        Cmdline_noninteractive = true;
        kest::testing::LogCapture capture;
        const bool started = start_graphics();
        // The text is copied out while the capture is still alive, as the checks on it come after
        // this block.
        log = capture.text();
        Cmdline_noninteractive = !interactive;
        m_exceptions = std::make_unique<kest::testing::ScopedExceptionMode>();
        // Checked after the switch and the exception mode are back, because a failed ASSERT leaves
        // the test at once.
        ASSERT_TRUE(started);
    }
    // The fixture names a window icon, and start-up must not have logged a message about it.
    EXPECT_EQ(log.find("window icon"), std::string::npos) << log;

    EXPECT_TRUE(gr_inited);
    EXPECT_EQ(gr_screen.mode, GR_OPENGL);
    // The size comes from the stored setting even though its Vulkan choice is overridden.
    EXPECT_EQ(gr_screen.width, 1024);
    EXPECT_EQ(gr_screen.height, 768);
    EXPECT_EQ(gr_screen.bits_per_pixel, 32);
    EXPECT_EQ(gr_screen.bytes_per_pixel, 4);
    EXPECT_EQ(gr_screen.render_target, -1);
    EXPECT_EQ(gr_screen.clip_width, 1024);
    EXPECT_EQ(gr_screen.current_color.red, 0);

    EXPECT_TRUE(bm_inited);
    // ASSERT rather than EXPECT, because the lines below dereference the stack and its current
    // cursor.
    ASSERT_NE(cursor_stack::get(), nullptr);
    ASSERT_NE(cursor_stack::get()->current(), nullptr) << "the web cursor is current";
    EXPECT_EQ(cursor_stack::get()->current()->frames().size(), 2u);
    EXPECT_EQ(cursor_stack::get()->status_stack().back(), (cursor_status{false, false}));
    EXPECT_NE(graphics::paths::PathRenderer::instance, nullptr);
    ASSERT_NE(uniform_buffer_manager, nullptr);
    EXPECT_NE(gr_get_heap(GpuHeap::ModelVertex), nullptr);
    EXPECT_NE(gr_get_heap(GpuHeap::ModelIndex), nullptr);

    // Start-up has to log these steps in this order. The entry for persistent buffer mapping ends
    // before its value, which depends on the machine.
    EXPECT_TRUE(in_order(log, {"Initializing OpenGL graphics device at 1024x768 with 32-bit color...",
                                  "Initializing path renderer...", "Checking graphics capabilities:",
                                  "  Persistent buffer mapping: ", "Checking mod required rendering features...",
                                  "  All required features are supported.",
                                  "GRAPHICS: Initializing default colors..."}))
        << log;

    // Shut down by hand so that the released state can be checked. The null pointers matter
    // because the same globals are filled again by the second start-up below.
    gr_shutdown();
    EXPECT_FALSE(gr_inited);
    EXPECT_FALSE(bm_inited);
    EXPECT_EQ(cursor_stack::get(), nullptr);
    EXPECT_EQ(graphics::paths::PathRenderer::instance, nullptr);
    EXPECT_EQ(uniform_buffer_manager, nullptr);
    EXPECT_EQ(gr_get_heap(GpuHeap::ModelVertex), nullptr);

    // A second start-up brings everything up again.
    ASSERT_TRUE(start_graphics());
    // The file index and the stored setting outlive gr_shutdown, so the second start needs neither
    // start_files nor set_setting again.
    EXPECT_TRUE(bm_inited);
    ASSERT_NE(cursor_stack::get(), nullptr);
    EXPECT_NE(cursor_stack::get()->current(), nullptr);
    EXPECT_NE(uniform_buffer_manager, nullptr);
}

TEST_F(StartUpTest, WithoutTheWebCursorStartUpFails)
{
    // The file is removed before start_files indexes the folder, so start-up cannot find it.
    copy_sample_data({"interface/cursorweb.ani"});
    ASSERT_NO_FATAL_FAILURE(start_files());
    set_setting("VideocardMv2open", "OGL -(1024x768)x32 bit");
    try {
        // The fixture's exception mode turns the fatal error into an ErrorException. FAIL is
        // reached when nothing is thrown, and an exception of another type also fails the test,
        // since the catch does not take it.
        start_graphics();
        FAIL() << "start-up went on without the web cursor";
    } catch (const os::dialogs::ErrorException& error) {
        EXPECT_NE(std::string(error.what()).find("\nWeb cursor bitmap not found.  This is most likely due to one of "
                                                 "three reasons:\n"),
            std::string::npos)
            << error.what();
    }
}

TEST_F(StartUpTest, VideoModeFromSettingsSwitchesAndInterfaceArt)
{
    struct Case {
        const char* setting; // null: none stored
        const char* res;
        bool high_res_art;
        int width;
        int height;
        float aspect; // of the centred area
    };
    const Case cases[] = {
        {"OGL -(1024x768)x32 bit", "", true, 1024, 768, 4.0f / 3.0f},
        // Without the high-resolution interface art 1024x768 falls back to
        // 640x480 and other large sizes to 800x600, the aspect recomputed.
        {"OGL -(1024x768)x32 bit", "", false, 640, 480, 4.0f / 3.0f},
        {"OGL -(1024x768)x32 bit", "1280x1024", false, 800, 600, 4.0f / 3.0f},
        {"OGL -(1024x768)x32 bit", "1280x720", true, 1280, 720, 16.0f / 9.0f},
    };
    // The rows share one folder and one fixture, so a pass must undo what would affect the next.
    // The trace names the setting and resolution when a check inside fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.res);
        // Copies the full data again and then removes the art if the row asks for it. The last row
        // therefore gets back the file that the two rows before it left out.
        copy_sample_data(c.high_res_art ? std::initializer_list<const char*>{}
                                        : std::initializer_list<const char*>{"interface/2_ChoosePilot-m.pcx"});
        ASSERT_NO_FATAL_FAILURE(start_files());
        set_setting("VideocardMv2open", c.setting);
        // A resolution given here wins over the stored one: the last row stores 1024x768 and
        // starts at 1280x720. An empty string leaves the stored size in force.
        Cmdline_res = c.res;
        ASSERT_TRUE(start_graphics());
        EXPECT_EQ(gr_screen.width, c.width);
        EXPECT_EQ(gr_screen.height, c.height);
        // The cast keeps the division in floating point. For 1280x720 the ratio is 16/9, about
        // 1.78, where integers would give 1.
        EXPECT_FLOAT_EQ(static_cast<float>(gr_screen.center_width) / static_cast<float>(gr_screen.center_height),
            c.aspect);
        // Graphics and the file index both come down before the next pass starts them again on
        // changed data.
        gr_shutdown();
        cfile_shutdown();
    }
}

TEST_F(StartUpTest, MissingVideoSettingIsWrittenFromTheDesktopMode)
{
    copy_sample_data();
    ASSERT_NO_FATAL_FAILURE(start_files());
    ASSERT_TRUE(start_graphics());
    // The default passed is null, so a null result means that start-up stored no setting.
    const char* written = os_config_read_string(nullptr, "VideocardMv2open", nullptr);
    ASSERT_NE(written, nullptr);
    int width = 0;
    int height = 0;
    int bits = 0;
    // All three numbers must be read. A setting of "OGL -(1920x1080)x32 bit" would give 1920, 1080
    // and 32.
    ASSERT_EQ(std::sscanf(written, "OGL -(%dx%d)x%d bit", &width, &height, &bits), 3) << written;
    // Compared with what was written and not with fixed numbers, since the desktop size depends on
    // the machine.
    EXPECT_EQ(gr_screen.width, width);
    EXPECT_EQ(gr_screen.height, height);
    EXPECT_EQ(bits, 32) << "24-bit desktops count as 32";
}

TEST_F(StartUpTest, MalformedVideoSettingIsFatal)
{
    copy_sample_data();
    ASSERT_NO_FATAL_FAILURE(start_files());
    // The height is missing after the x. Start-up must report this and not fall back to a default
    // mode.
    set_setting("VideocardMv2open", "OGL -(1024x)x32 bit");
    EXPECT_THROW(start_graphics(), os::dialogs::ErrorException);
}

TEST_F(StartUpTest, AFeatureTheGameDataRequiresMustBeThere)
{
    copy_sample_data();
    ASSERT_NO_FATAL_FAILURE(start_files());
    set_setting("VideocardMv2open", "OGL -(640x480)x32 bit");
    // The fixture does not save these two globals, so the test keeps copies and puts them back
    // itself.
    const std::vector<int> saved_features = Required_rendering_features;
    const bool saved_deferred = Cmdline_no_deferred;
    // The data asks for deferred lighting while the next switch turns it off, so the requirement
    // fails whatever the graphics card supports.
    Required_rendering_features = {static_cast<int>(gr_capability::CAPABILITY_DEFERRED_LIGHTING)};
    Cmdline_no_deferred = true;
    try {
        start_graphics();
        // ADD_FAILURE records the failure and carries on, whereas FAIL would return and skip the
        // restores at the end.
        ADD_FAILURE() << "start-up went on without the required feature";
    } catch (const os::dialogs::ErrorException& error) {
        // The message carries the fallback text that gr_capability_name also gives for a
        // capability it has no name for.
        EXPECT_NE(std::string(error.what()).find("Feature Invalid Capability required by mod not supported by system."),
            std::string::npos)
            << error.what();
    }
    Required_rendering_features = saved_features;
    Cmdline_no_deferred = saved_deferred;
}

TEST_F(StartUpTest, StandaloneServerRunsTheStubBackEnd)
{
    copy_sample_data();
    ASSERT_NO_FATAL_FAILURE(start_files());
    // SetUp turned this on for the editor path, so the server case has to turn it off as well as
    // set the standalone switch.
    Kest_running = false;
    Cmdline_standalone = true;
    set_setting("VideocardMv2open", "OGL -(1024x768)x32 bit");
    ASSERT_TRUE(start_graphics());
    EXPECT_EQ(gr_screen.mode, GR_STUB);
    // The stub back end uses its own 640x480 at 16 bits and ignores the stored 1024x768 at 32.
    EXPECT_EQ(gr_screen.width, 640);
    EXPECT_EQ(gr_screen.height, 480);
    EXPECT_EQ(gr_screen.bits_per_pixel, 16);
    EXPECT_TRUE(bm_inited);
    ASSERT_NE(cursor_stack::get(), nullptr);
    EXPECT_EQ(cursor_stack::get()->current(), nullptr) << "the server only checks that the cursor exists";
}

// A plain TEST without the fixture: these functions need no display, game folder or started
// graphics.
TEST(GraphicsStartUpValues, HighResolutionAndCapabilityNames)
{
    // Both limits are inclusive and both must hold: 1024x600 just passes, 1023x768 fails on width
    // and 1280x599 on height.
    EXPECT_TRUE(gr_is_high_resolution(1024, 600));
    EXPECT_FALSE(gr_is_high_resolution(1023, 768));
    EXPECT_FALSE(gr_is_high_resolution(1280, 599));
    EXPECT_STREQ(gr_capability_name(gr_capability::CAPABILITY_BPTC), "BPTC Texture Compression");
    EXPECT_STREQ(gr_capability_name(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING), "Invalid Capability");
}

} // namespace
