// The Vulkan renderer on the software rasteriser under an X server (Xvfb):
// graphics start-up turns the CPU device down; admitted by the test, it
// presents the built-in triangle, which is read back from the window.
// Skipped without a display.
#include "graphics/vulkan/VulkanRenderer.h"
#include "graphics/vulkan/gr_vulkan.h"

#include "def_files/def_files.h"
#include "graphics/2d.h"
#include "osapi/osapi.h"

#include "kest_testing.h"
#include "wait_until.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_vulkan.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

class VulkanTestViewport : public os::Viewport {
public:
    explicit VulkanTestViewport(SDL_Window* window) : m_window(window) {}
    ~VulkanTestViewport() override { SDL_DestroyWindow(m_window); }

    SDL_Window* toSDLWindow() override { return m_window; }
    std::pair<uint32_t, uint32_t> getSize() override
    {
        int w = 0;
        int h = 0;
        SDL_Vulkan_GetDrawableSize(m_window, &w, &h);
        return {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    }
    void swapBuffers() override {}
    void setState(os::ViewportState) override {}
    void minimize() override {}
    void restore() override {}

private:
    SDL_Window* m_window;
};

// Shown SDL windows for Vulkan (the read-back needs them mapped); no OpenGL.
class VulkanTestOperations : public os::GraphicsOperations {
public:
    explicit VulkanTestOperations(os::ViewportProperties* requested) : m_requested(requested)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ADD_FAILURE() << "SDL video does not start: " << SDL_GetError();
        }
    }
    ~VulkanTestOperations() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    std::unique_ptr<os::OpenGLContext> createOpenGLContext(os::Viewport*, const os::OpenGLContextAttributes&) override
    {
        return nullptr;
    }
    void makeOpenGLContextCurrent(os::Viewport*, os::OpenGLContext*) override {}
    std::unique_ptr<os::Viewport> createViewport(const os::ViewportProperties& properties) override
    {
        if (m_requested != nullptr) {
            *m_requested = properties;
        }
        const Uint32 flags = properties.enable_vulkan ? SDL_WINDOW_VULKAN : 0;
        SDL_Window* window = SDL_CreateWindow(properties.title.c_str(), 0, 0, static_cast<int>(properties.width),
            static_cast<int>(properties.height), flags);
        if (window == nullptr) {
            return nullptr;
        }
        return std::make_unique<VulkanTestViewport>(window);
    }

private:
    os::ViewportProperties* m_requested;
};

using Rgb = std::array<int, 3>;

// Puts the window above the others on its X server: the test programs of a
// run share one server without a window manager, and a window another one
// shows may lie over this one, whose pixels are then the other's.
void raise_window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XRaiseWindow(info.info.x11.display, info.info.x11.window);
        XSync(info.info.x11.display, False);
    }
}

// The window's pixels as the X server holds them.
class WindowPixels {
public:
    explicit WindowPixels(SDL_Window* window)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
            return;
        }
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        XSync(info.info.x11.display, False);
        m_image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(w),
            static_cast<unsigned>(h), AllPlanes, ZPixmap);
    }
    ~WindowPixels()
    {
        if (m_image != nullptr) {
            XDestroyImage(m_image);
        }
    }
    bool valid() const { return m_image != nullptr; }
    Rgb at(int x, int y) const
    {
        const unsigned long pixel = XGetPixel(m_image, x, y);
        return {static_cast<int>((pixel & m_image->red_mask) >> 16), static_cast<int>((pixel & m_image->green_mask) >> 8),
            static_cast<int>(pixel & m_image->blue_mask)};
    }

private:
    XImage* m_image = nullptr;
};

std::string rgb_text(const Rgb& c)
{
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

// What the window shows unlike the built-in triangle on black, one line
// each; empty when it shows the triangle.
std::string triangle_faults(const WindowPixels& pixels)
{
    if (!pixels.valid()) {
        return "the window cannot be read\n";
    }
    std::string faults;
    // The corners of the window, and a point outside the triangle's slanted
    // sides, are the clear colour.
    for (const auto& point : {std::array<int, 2>{1, 1}, {62, 1}, {1, 62}, {62, 62}, {20, 20}}) {
        const Rgb c = pixels.at(point[0], point[1]);
        if (c != Rgb{0, 0, 0}) {
            faults += "not black at " + std::to_string(point[0]) + ", " + std::to_string(point[1]) + ": " +
                      rgb_text(c) + "\n";
        }
    }
    // Top corner red, bottom right green, bottom left blue: had the corners
    // run the other way, the back face would have been culled.
    const struct {
        const char* what;
        int x, y, channel;
    } corners[] = {{"red top", 32, 20, 0}, {"green bottom right", 44, 46, 1}, {"blue bottom left", 20, 46, 2}};
    for (const auto& corner : corners) {
        const Rgb c = pixels.at(corner.x, corner.y);
        for (int other = 0; other < 3; ++other) {
            if (other != corner.channel && c[corner.channel] <= c[other] + 40) {
                faults += std::string("no ") + corner.what + ": " + rgb_text(c) + "\n";
                break;
            }
        }
    }
    return faults;
}

class VulkanRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X server (Xvfb)";
        }
        m_user = std::make_unique<kest::testing::ScopedUserFolder>();
        m_saved = gr_screen;
        gr_screen.width = 64;
        gr_screen.height = 64;
        gr_screen.bits_per_pixel = 32;
    }
    void TearDown() override
    {
        if (m_user) {
            gr_screen = m_saved;
            m_user.reset();
        }
    }

private:
    std::unique_ptr<kest::testing::ScopedUserFolder> m_user;
    screen m_saved;
};

} // namespace

TEST(VulkanShaders, BuiltInSpirvIsCompiledFromOurSources)
{
    for (const char* name : {"vulkan.vert.spv", "vulkan.frag.spv"}) {
        const builtin_file file = builtin_file_lookup(name);
        ASSERT_GE(file.size, 20u) << name;
        std::uint32_t magic = 0;
        std::memcpy(&magic, file.contents, 4);
        EXPECT_EQ(magic, 0x07230203u) << name;
        EXPECT_GT(builtin_file_lookup((std::string(name) + ".glsl").c_str()).size, 0u);
    }
}

// Graphics start-up's Vulkan starter, called directly: in editor mode the
// start-up itself always picks OpenGL.
TEST_F(VulkanRendererTest, StartUpTurnsTheSoftwareDeviceDown)
{
    kest::testing::LogCapture log;
    const bool started = gr_vulkan_init(std::make_unique<VulkanTestOperations>(nullptr));
    const std::string text = log.text();

    EXPECT_FALSE(started);
    EXPECT_NE(text.find("Initializing Vulkan graphics device at 64x64 with 32-bit color...\n"), std::string::npos);
    EXPECT_NE(text.find("because the device type is unsuitable.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Could not find suitable physical Vulkan device.\n"), std::string::npos);
    EXPECT_EQ(main_viewport(), nullptr) << "the failed renderer gave its window back";
}

TEST_F(VulkanRendererTest, AdmittedSoftwareDevicePresentsTheTriangleOnBlack)
{
    os::ViewportProperties requested;
    graphics::vulkan::VulkanRenderer renderer(std::make_unique<VulkanTestOperations>(&requested));
    renderer.setAdmitCpuDevices(true);
    kest::testing::LogCapture log;
    ASSERT_TRUE(renderer.initialize());
    const std::string text = log.text();
    EXPECT_TRUE(requested.enable_vulkan);
    EXPECT_FALSE(requested.enable_opengl);
    EXPECT_EQ(requested.width, 64u);
    EXPECT_NE(text.find("Selected device "), std::string::npos) << text;
    EXPECT_EQ(renderer.swapChainExtent(), vk::Extent2D(64, 64));

    // More flips than frames in flight and swapchain images.
    for (int i = 0; i < 5; ++i) {
        renderer.flip();
    }
    // The X server shows a presented image a little later, later still on a
    // busy machine, and another program's window may come over this one at
    // any time: raise the window and flip until it shows the picture.
    std::string faults;
    kest::testing::wait_until(
        [&] {
            raise_window(main_sdl_window());
            renderer.flip();
            faults = triangle_faults(WindowPixels(main_sdl_window()));
            return faults.empty();
        },
        kest::testing::Wait_limit_ms, 20);
    renderer.shutdown();
    EXPECT_EQ(faults, "");
}
