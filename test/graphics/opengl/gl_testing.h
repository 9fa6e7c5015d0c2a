// Test support for code that draws through the OpenGL back end: an SDL
// implementation of the OS layer's window and context interface, a guard that
// starts graphics with the OpenGL back end on it, and a counter of OpenGL
// calls. Link the test program with kest_gl_testing.
//
// Windows are hidden. With a display (Xvfb) SDL uses it; without one SDL's
// offscreen driver makes an EGL context, so the tests also run with no X
// server. Mesa's environment switches (MESA_GL_VERSION_OVERRIDE,
// MESA_EXTENSION_OVERRIDE) are read when the process makes its first context:
// set them in a fresh process, for example inside an EXPECT_EXIT of the
// "threadsafe" death-test style.
//
//     TEST(Clear, ReadsBackTheColour) {
//         kest::testing::GlScreen screen(64, 64);   // gr_opengl_init on a 64x64 window
//         gr_screen.op_set_clear_color(255, 0, 0);
//         gr_screen.op_clear();
//         auto pixel = screen.read_pixel(10, 10); // RGBA from the back buffer
//     }
//
//     kest::testing::GlCallCounter calls;          // wraps every loaded entry point
//     GL_state.Blend(GL_TRUE);
//     EXPECT_EQ(calls.count("glEnable"), 1u);
#pragma once

#include "graphics/opengl/gl_loader.h"

#include "osapi/osapi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace kest {
namespace testing {

// What the back end asked of the SDL graphics operations, in order.
struct SdlGraphicsRecord {
    std::vector<os::ViewportProperties> viewport_requests;
    std::vector<os::OpenGLContextAttributes> context_requests;
    // Versions ("4.5") of the requests the platform refused.
    std::vector<std::string> refused_contexts;
    int swap_interval = -2; // last interval applied, -2 before any
};

// Hidden SDL windows with OpenGL contexts. Fullscreen and borderless requests
// are recorded but not applied. Starts SDL's video subsystem for its lifetime.
class SdlGraphicsOperations : public os::GraphicsOperations {
public:
    explicit SdlGraphicsOperations(std::shared_ptr<SdlGraphicsRecord> record = nullptr);
    ~SdlGraphicsOperations() override;

    std::unique_ptr<os::OpenGLContext> createOpenGLContext(os::Viewport* viewport,
        const os::OpenGLContextAttributes& attributes) override;
    void makeOpenGLContextCurrent(os::Viewport* viewport, os::OpenGLContext* context) override;
    std::unique_ptr<os::Viewport> createViewport(const os::ViewportProperties& properties) override;

private:
    std::shared_ptr<SdlGraphicsRecord> m_record;
};

// Starts graphics (gr_setup_screen in GR_OPENGL mode, which runs
// gr_opengl_init with SdlGraphicsOperations) and shuts it down again when it
// goes, restoring gr_screen. One at a time.
class GlScreen {
public:
    explicit GlScreen(int width = 640, int height = 480, std::shared_ptr<SdlGraphicsRecord> record = nullptr);
    ~GlScreen();
    GlScreen(const GlScreen&) = delete;
    GlScreen& operator=(const GlScreen&) = delete;

    // RGBA of a pixel of the current read buffer, x from the left, y from the top.
    std::array<std::uint8_t, 4> read_pixel(int x, int y) const;

    // glGetIntegerv / glGetFloatv / glIsEnabled of the current context.
    static GLint get_int(GLenum name);
    static std::vector<GLint> get_ints(GLenum name, std::size_t count);
    static GLfloat get_float(GLenum name);
    static bool is_enabled(GLenum cap);

private:
    bool m_saved_inited;
};

// Sets whether the next start-ups bring up post-processing, and puts the
// setting back when it goes. Tests of what the back end's other parts build
// at start-up switch it off.
class ScopedPostProcessing {
public:
    explicit ScopedPostProcessing(bool enabled);
    ~ScopedPostProcessing();
    ScopedPostProcessing(const ScopedPostProcessing&) = delete;
    ScopedPostProcessing& operator=(const ScopedPostProcessing&) = delete;

private:
    bool m_saved;
};

// Replaces every loaded entry point with a wrapper that counts its calls and
// puts the originals back when it goes. Create it after start-up.
class GlCallCounter {
public:
    GlCallCounter();
    ~GlCallCounter();
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    // Calls of the entry point (by its name, "glBlendFunc") since the last reset.
    std::size_t count(const std::string& name) const;
    // Calls of every entry point since the last reset.
    std::size_t total() const;
    void reset();
};

// Ends a death test's child without exit handlers: the display's clean-up at
// exit can hang in the software driver's thread pool, and the parent reads
// only the exit code and what was written to stderr.
[[noreturn]] void leave_child(int code);

} // namespace testing
} // namespace kest
