/*
 * Checks what starting and stopping the OpenGL renderer does: the log it writes, the context and
 * window it asks for, the properties it reports and what is left after shut-down. A GlScreen
 * starts the renderer when constructed, and an optional shared record keeps the requests that were
 * made and the versions that were refused. Tests that need another OpenGL version run in a child
 * process, set Mesa's override before the first context and report back through standard error and
 * the exit code.
 */
#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropenglstate.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include "gl_testing.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using kest::testing::GlScreen;
using kest::testing::SdlGraphicsRecord;

// The debug log written to standard output and captured.
class StartupLogCapture {
public:
    // The old setting is saved before it is overwritten. The log is reset before it is opened, so
    // that it opens with standard output switched on, and nothing from an earlier test is carried
    // over.
    StartupLogCapture() : m_previous(Cmdline_stdout_log)
    {
        outwnd_reset();
        Cmdline_stdout_log = true;
        open_debug_log();
        ::testing::internal::CaptureStdout();
    }
    ~StartupLogCapture()
    {
        // gtest allows one capture of standard output at a time. A test that leaves before take()
        // must still end its capture, or the next one could not start.
        if (!m_taken) {
            ::testing::internal::GetCapturedStdout();
        }
        outwnd_reset();
        Cmdline_stdout_log = m_previous;
    }
    std::string take()
    {
        // Marks the capture as ended so that the destructor does not end it a second time. Call
        // this at most once.
        m_taken = true;
        return ::testing::internal::GetCapturedStdout();
    }

private:
    bool m_previous;
    bool m_taken = false;
};

TEST(GlStartup, LogsTheDriverAndItsLimitsOnTheNewestContext)
{
    auto record = std::make_shared<SdlGraphicsRecord>();
    std::string log;
    {
        // Declared before the screen, so it is already capturing during start-up and outlives the
        // screen. The text is taken while the screen still exists, which keeps shut-down messages
        // out of it.
        StartupLogCapture capture;
        GlScreen screen(320, 200, record);
        log = capture.take();
    }

    EXPECT_NE(log.find("Initializing OpenGL graphics device at 320x200 with 32-bit color...\n"), std::string::npos);
    // Values that depend on the driver are checked by their label only; the fixed ones, such as
    // version 4.5, are matched with their value.
    for (const char* line : {"  OpenGL Vendor    : ", "  OpenGL Renderer  : ", "  OpenGL Version   : 4.5",
             "  Max texture units: 2 (", "  Max client texture states: 2 (1)\n", "  Max elements vertices: ",
             "  Max texture size: ", "  Can use compressed textures: ", "  Texture compression available: YES\n",
             "  OpenGL Shader Version: 4.50", "  Max uniform block size: ", "  Max uniform buffer bindings: ",
             "  Uniform buffer byte offset alignment: ", "... OpenGL init is complete!\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_LT(log.find("  OpenGL Vendor"), log.find("  Max texture units"));

    // A single request means the newest version was granted at once, with no fallback. The
    // assertion also guards the index 0 below.
    ASSERT_EQ(record->context_requests.size(), 1u);
    EXPECT_EQ(record->context_requests[0].major_version, 4);
    EXPECT_EQ(record->context_requests[0].minor_version, 5);
    EXPECT_EQ(record->context_requests[0].profile, os::OPENGL_PROFILE_CORE);
    EXPECT_EQ(record->context_requests[0].flags, os::OPENGL_CONTEXT_DEBUG);

    ASSERT_EQ(record->viewport_requests.size(), 1u);
    const os::ViewportProperties& props = record->viewport_requests[0];
    EXPECT_TRUE(props.enable_opengl);
    EXPECT_EQ(props.width, 320u);
    EXPECT_EQ(props.height, 200u);
    EXPECT_EQ(props.title, "Morvane 2");
    EXPECT_EQ(props.pixel_format.red_size, 8u);
    EXPECT_EQ(props.pixel_format.alpha_size, 8u);
    EXPECT_EQ(props.pixel_format.depth_size, 24u);
    EXPECT_EQ(props.pixel_format.stencil_size, 8u);
}

TEST(GlStartup, AnswersPropertiesAndCapabilitiesFromTheDriver)
{
    GlScreen screen(64, 64);
    // Versions are held as whole numbers: 45 is OpenGL 4.5 and 450 is GLSL 4.50.
    EXPECT_EQ(GL_version, 45);
    EXPECT_EQ(GLSL_version, 450);
    EXPECT_TRUE(GL_initted);
    EXPECT_NE(GL_vao, 0u);
    EXPECT_EQ(std::count(GL_driver_identity.begin(), GL_driver_identity.end(), '\n'), 3);

    int alignment = 0;
    ASSERT_TRUE(gr_screen.op_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment));
    EXPECT_EQ(alignment, GlScreen::get_int(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT));
    int block_size = 0;
    ASSERT_TRUE(gr_screen.op_get_property(gr_property::UNIFORM_BUFFER_MAX_SIZE, &block_size));
    // OpenGL guarantees at least 16384 bytes, so this bound holds on whatever driver runs the
    // test.
    EXPECT_GE(block_size, 16384);
    float anisotropy = 0.0f;
    ASSERT_TRUE(gr_screen.op_get_property(gr_property::MAX_ANISOTROPY, &anisotropy));
    // Without the extension the property is still answered, with -1 as the value.
    EXPECT_EQ(anisotropy, GLAD_GL_EXT_texture_filter_anisotropic ? GlScreen::get_float(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT)
                                                                 : -1.0f);
    // A recognisable starting value shows that an unknown property returns false and leaves the
    // output alone.
    int untouched = 1234;
    EXPECT_FALSE(gr_screen.op_get_property(static_cast<gr_property>(9), &untouched));
    EXPECT_EQ(untouched, 1234);

    EXPECT_TRUE(gr_screen.op_has_capability(gr_capability::CAPABILITY_UNNAMED_0));
    EXPECT_EQ(gr_screen.op_has_capability(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING),
        GLAD_GL_ARB_buffer_storage != 0);
    EXPECT_EQ(gr_screen.op_has_capability(gr_capability::CAPABILITY_TIMESTAMP_QUERY), GLAD_GL_ARB_timer_query != 0);
    EXPECT_FALSE(gr_screen.op_has_capability(static_cast<gr_capability>(99)));

    // The matrices start at the pixel projection of the surface.
    EXPECT_FLOAT_EQ(gr_proj_matrix.a1d[0], 2.0f / 64.0f);
    EXPECT_FALSE(gr_matrix_uniforms_current);
    EXPECT_EQ(gr_screen.current_bitmap, -1);
}

// A second start-up gets a new context whose state starts at OpenGL's
// defaults; the cache must not keep the first context's values.
TEST(GlStartup, SecondStartUpReachesTheNewContext)
{
    {
        GlScreen screen(64, 64);
        // The second screen repeats these same settings. Had the cache survived, it would take
        // them as already made and skip the calls, and the new context would still have the
        // stencil test off and polygons filled.
        GL_state.StencilTest(GL_TRUE);
        GL_state.SetPolygonMode(GL_LINE);
        gr_screen.op_set_zbuffer_mode(1);
    }
    GlScreen screen(64, 64);
    GL_state.StencilTest(GL_TRUE);
    GL_state.SetPolygonMode(GL_LINE);
    EXPECT_TRUE(GlScreen::is_enabled(GL_STENCIL_TEST));
    EXPECT_EQ(GlScreen::get_ints(GL_POLYGON_MODE, 2)[0], GL_LINE);
    EXPECT_EQ(GlScreen::get_int(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(GL_vao));
}

TEST(GlStartup, ShutDownClearsAndPresentsOutsideTheEditorOnly)
{
    const bool saved = Kest_running;
    for (const bool editor : {true, false}) {
        GlScreen screen(64, 64);
        kest::testing::GlCallCounter calls;
        // Changed only after start-up and put back right after shut-down, so nothing but the
        // shut-down runs with it.
        Kest_running = editor;
        gr_opengl_shutdown(false);
        Kest_running = saved;
        // Three clears when Kest_running is false and none when it is true. The counter starts
        // after the screen, so clears made at start-up are not included.
        EXPECT_EQ(calls.count("glClear"), editor ? 0u : 3u) << editor;
        EXPECT_FALSE(GL_initted);
        EXPECT_EQ(kgl::glClear, nullptr) << "the entry points go with the context";
    }
}

// Mesa reads its version override at the first context of a process, so these
// run in a fresh process each.
class GlStartupFreshProcess : public ::testing::Test {
protected:
    // This style runs the test binary again for the child, so no context exists in it before the
    // override is set.
    void SetUp() override { ::testing::FLAGS_gtest_death_test_style = "threadsafe"; }
};

TEST_F(GlStartupFreshProcess, FallsBackThroughTheRefusedVersionsTo33)
{
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
            setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 1);
            auto record = std::make_shared<SdlGraphicsRecord>();
            GlScreen screen(64, 64, record);
            std::string refused;
            for (const std::string& version : record->refused_contexts) {
                // The space follows every version, the last included, which is why the expected
                // text has one before the line end.
                refused += version + " ";
            }
            std::fprintf(stderr, "version %d, refused %s\n", GL_version, refused.c_str());
            kest::testing::leave_child(0);
        },
        ::testing::ExitedWithCode(0), "version 33, refused 4.5 4.4 4.3 4.2 4.1 4.0 \n");
}

TEST_F(GlStartupFreshProcess, WithoutA32ContextStartUpFailsNamingTheMinimumVersion)
{
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "3.1", 1);
            kest::testing::ScopedExceptionMode exceptions;
            auto record = std::make_shared<SdlGraphicsRecord>();
            try {
                // The constructor throws when no context can be had. The record was made outside
                // the try block, so the handler can still read the refusals.
                GlScreen screen(64, 64, record);
            } catch (const os::dialogs::ErrorException& e) {
                std::fprintf(stderr, "%zu refused: %s", record->refused_contexts.size(), e.what());
                // Zero is reached only through the exception; a start-up that succeeds falls
                // through to exit code 1. The eight refusals are 4.5 down to 4.0, then 3.3 and
                // 3.2.
                kest::testing::leave_child(0);
            }
            kest::testing::leave_child(1);
        },
        ::testing::ExitedWithCode(0),
        "8 refused: Error: Unable to initialize display device!\nThis most likely means that your graphics drivers do not "
        "support the minimum required OpenGL version which is 3.2.");
}

} // namespace
