/*
 * Runs the OpenGL back end on hidden SDL windows and counts the calls made through the loader's
 * function pointers. GlScreen registers a start function that hands SdlGraphicsOperations to
 * gr_opengl_init, then starts graphics; viewports and contexts requested from those operations are
 * noted in an optional record, which the caller can share and inspect. The call counter works
 * apart from this: it swaps the kgl pointers for static wrappers that add to one common table. The
 * guard objects change global state and undo it in their destructors, so their scopes must nest.
 */
#include "gl_testing.h"

#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "graphics/opengl/gropengl.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kest {
namespace testing {

namespace {

// Owns the window: destroying the viewport destroys it, so a pointer from toSDLWindow must not
// outlive this object.
class SdlTestViewport : public os::Viewport {
public:
    explicit SdlTestViewport(SDL_Window* window) : m_window(window) {}
    ~SdlTestViewport() override { SDL_DestroyWindow(m_window); }

    SDL_Window* toSDLWindow() override { return m_window; }
    std::pair<uint32_t, uint32_t> getSize() override
    {
        int w = 0;
        int h = 0;
        // Asks for the size in pixels, which on a high-density display can be larger than the
        // window size given to SDL_CreateWindow.
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        return {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    }
    void swapBuffers() override { SDL_GL_SwapWindow(m_window); }
    void setState(os::ViewportState) override {}
    void minimize() override { SDL_MinimizeWindow(m_window); }
    void restore() override { SDL_RestoreWindow(m_window); }

private:
    SDL_Window* m_window;
};

// Owns the SDL context and shares the record, because swap intervals are set after creation. The
// record may be null.
class SdlTestContext : public os::OpenGLContext {
public:
    SdlTestContext(SDL_GLContext context, std::shared_ptr<SdlGraphicsRecord> record)
        : m_context(context), m_record(std::move(record))
    {
    }
    ~SdlTestContext() override { SDL_GL_DeleteContext(m_context); }

    ProcLoader getLoaderFunction() override
    {
        return [](const char* name) { return SDL_GL_GetProcAddress(name); };
    }
    bool setSwapInterval(int interval) override
    {
        // SDL returns 0 on success. A refused interval, such as -1 where adaptive sync is missing,
        // leaves the record at the last one that took effect.
        const bool applied = SDL_GL_SetSwapInterval(interval) == 0;
        if (applied && m_record) {
            m_record->swap_interval = interval;
        }
        return applied;
    }

    SDL_GLContext get() const { return m_context; }

private:
    SDL_GLContext m_context;
    std::shared_ptr<SdlGraphicsRecord> m_record;
};

// Accepts a null viewport, so that makeOpenGLContextCurrent can release the current context by
// passing null for both arguments.
SDL_Window* gl_testing_window(os::Viewport* viewport)
{
    return viewport != nullptr ? viewport->toSDLWindow() : nullptr;
}

// Counting wrappers, one per entry point of the loader's list.
enum gl_testing_function_id : std::size_t {
#define GL_TESTING_ID(type, name) GL_TESTING_ID_##name,
    KGL_FUNCTIONS(GL_TESTING_ID)
#undef GL_TESTING_ID
        GL_TESTING_FUNCTION_COUNT
};

const char* const Gl_testing_function_names[] = {
#define GL_TESTING_NAME(type, name) #name,
    KGL_FUNCTIONS(GL_TESTING_NAME)
#undef GL_TESTING_NAME
};

// Shared by all counters and alive for the whole process; a new GlCallCounter has to clear it.
std::array<std::size_t, GL_TESTING_FUNCTION_COUNT> Gl_testing_counts = {};

// Id is part of the type so that two entry points with the same signature still get separate
// wrappers, each with its own original pointer.
template <std::size_t Id, typename F>
struct gl_testing_wrapper;

template <std::size_t Id, typename R, typename... A>
struct gl_testing_wrapper<Id, R (*)(A...)> {
    using function = R (*)(A...);
    // A plain function pointer carries no state, so the function to forward to has to be static.
    static inline function original = nullptr;
    static R call(A... args)
    {
        ++Gl_testing_counts[Id];
        // Also compiles for entry points returning void, since a void function may return a void
        // expression.
        return original(args...);
    }
};

} // namespace

// ---- SdlGraphicsOperations ----

SdlGraphicsOperations::SdlGraphicsOperations(std::shared_ptr<SdlGraphicsRecord> record) : m_record(std::move(record))
{
    // Must come before SDL starts, which is when the driver is chosen. The final 0 keeps a
    // SDL_VIDEODRIVER that is already set.
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    // SDL counts the starts of a subsystem, so each success needs one quit. When this throws, the
    // destructor does not run and no quit is issued.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("SDL video does not start: ") + SDL_GetError());
    }
}

SdlGraphicsOperations::~SdlGraphicsOperations()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<os::OpenGLContext> SdlGraphicsOperations::createOpenGLContext(os::Viewport* viewport,
    const os::OpenGLContextAttributes& attributes)
{
    // Noted before the attempt, so a refused request appears here as well as in refused_contexts.
    if (m_record) {
        m_record->context_requests.push_back(attributes);
    }

    // SDL keeps these attributes globally and reads them in SDL_GL_CreateContext. Each is written
    // on every call, even when zero, so nothing carries over from an earlier request.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attributes.major_version);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attributes.minor_version);
    int flags = 0;
    if (attributes.flags & os::OPENGL_CONTEXT_DEBUG) {
        flags |= SDL_GL_CONTEXT_DEBUG_FLAG;
    }
    if (attributes.flags & os::OPENGL_CONTEXT_FORWARD_COMPATIBLE) {
        flags |= SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, flags);
    // Stays 0 when the request names neither profile, which replaces the core profile set by
    // createViewport.
    int profile = 0;
    if (attributes.profile == os::OPENGL_PROFILE_CORE) {
        profile = SDL_GL_CONTEXT_PROFILE_CORE;
    } else if (attributes.profile == os::OPENGL_PROFILE_COMPATIBILITY) {
        profile = SDL_GL_CONTEXT_PROFILE_COMPATIBILITY;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);

    SDL_GLContext context = SDL_GL_CreateContext(gl_testing_window(viewport));
    if (context == nullptr) {
        if (m_record) {
            m_record->refused_contexts.push_back(
                std::to_string(attributes.major_version) + "." + std::to_string(attributes.minor_version));
        }
        return nullptr;
    }
    return std::make_unique<SdlTestContext>(context, m_record);
}

void SdlGraphicsOperations::makeOpenGLContextCurrent(os::Viewport* viewport, os::OpenGLContext* context)
{
    // The cast is unchecked: the context must come from createOpenGLContext of this class.
    SDL_GLContext sdl_context = context != nullptr ? static_cast<SdlTestContext*>(context)->get() : nullptr;
    SDL_GL_MakeCurrent(gl_testing_window(viewport), sdl_context);
}

std::unique_ptr<os::Viewport> SdlGraphicsOperations::createViewport(const os::ViewportProperties& properties)
{
    if (m_record) {
        m_record->viewport_requests.push_back(properties);
    }

    // The window's pixel format is fixed when it is created, so these attributes must be set
    // before SDL_CreateWindow.
    const os::PixelFormat& format = properties.pixel_format;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, static_cast<int>(format.red_size));
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, static_cast<int>(format.green_size));
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, static_cast<int>(format.blue_size));
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, static_cast<int>(format.alpha_size));
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, static_cast<int>(format.depth_size));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, static_cast<int>(format.stencil_size));
    // Multisampling takes two settings: 4 samples give 1 buffer and 4 samples, and 0 samples turn
    // both off.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, format.multi_samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, static_cast<int>(format.multi_samples));
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);

    SDL_Window* window = SDL_CreateWindow(properties.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
        static_cast<int>(properties.width), static_cast<int>(properties.height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        return nullptr;
    }
    return std::make_unique<SdlTestViewport>(window);
}

// ---- ScopedPostProcessing ----

ScopedPostProcessing::ScopedPostProcessing(bool enabled) : m_saved(Gr_post_processing_enabled)
{
    Gr_post_processing_enabled = enabled;
}

ScopedPostProcessing::~ScopedPostProcessing()
{
    Gr_post_processing_enabled = m_saved;
}

// ---- GlScreen ----

GlScreen::GlScreen(int width, int height, std::shared_ptr<SdlGraphicsRecord> record) : m_saved_inited(gr_inited)
{
    // A lambda that captured the unique_ptr itself could not be copied; the shared_ptr around it
    // makes copies possible. The operations are moved out when the start function runs, so it
    // serves a single start.
    auto ops = std::make_shared<std::unique_ptr<os::GraphicsOperations>>(
        std::make_unique<SdlGraphicsOperations>(std::move(record)));
    gr_set_backend_start(
        GR_OPENGL, [ops]() { return gr_opengl_init(std::move(*ops)); }, []() { gr_opengl_shutdown(true); });

    // The casts keep the aspect ratio fractional: 640 by 480 gives 1.33, where integer division
    // would give 1.
    if (!gr_setup_screen(width, height, 32, GR_OPENGL, static_cast<float>(width) / static_cast<float>(height))) {
        throw std::runtime_error("The OpenGL back end did not start");
    }
}

GlScreen::~GlScreen()
{
    // Shuts down while the stop function is still registered, and only then removes both functions
    // and resets the globals.
    gr_shutdown();
    gr_set_backend_start(GR_OPENGL, nullptr, nullptr);
    gr_screen = screen();
    gr_inited = m_saved_inited;
}

std::array<std::uint8_t, 4> GlScreen::read_pixel(int x, int y) const
{
    std::array<std::uint8_t, 4> pixel = {};
    // OpenGL counts rows from the bottom, so y is flipped: in a screen 64 high, y = 10 reads row
    // 53 and y = 0 reads row 63.
    kgl::glReadPixels(x, gr_screen.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

GLint GlScreen::get_int(GLenum name)
{
    GLint value = 0;
    kgl::glGetIntegerv(name, &value);
    return value;
}

std::vector<GLint> GlScreen::get_ints(GLenum name, std::size_t count)
{
    std::vector<GLint> values(count);
    // OpenGL writes as many values as the name has, whatever the size of the vector, so count must
    // be at least that: 4 for GL_VIEWPORT, for example.
    kgl::glGetIntegerv(name, values.data());
    return values;
}

GLfloat GlScreen::get_float(GLenum name)
{
    GLfloat value = 0.0f;
    kgl::glGetFloatv(name, &value);
    return value;
}

bool GlScreen::is_enabled(GLenum cap)
{
    return kgl::glIsEnabled(cap) == GL_TRUE;
}

// ---- GlCallCounter ----

GlCallCounter::GlCallCounter()
{
// Pointers that are null stay null, so a function that was not loaded still looks absent. Only one
// counter may exist at a time: a second would save the wrapper as its own original, and the call
// would recurse without end.
#define GL_TESTING_WRAP(type, name)                                                                                    \
    if (kgl::name != nullptr) {                                                                                        \
        using wrapper = gl_testing_wrapper<GL_TESTING_ID_##name, type>;                                                \
        wrapper::original = kgl::name;                                                                                 \
        kgl::name = &wrapper::call;                                                                                    \
    }
    KGL_FUNCTIONS(GL_TESTING_WRAP)
#undef GL_TESTING_WRAP
    reset();
}

GlCallCounter::~GlCallCounter()
{
// Restores a pointer only while it still holds the wrapper. Entries that were never wrapped, or
// were loaded again in the meantime, keep their present value.
#define GL_TESTING_UNWRAP(type, name)                                                                                  \
    {                                                                                                                  \
        using wrapper = gl_testing_wrapper<GL_TESTING_ID_##name, type>;                                                \
        if (kgl::name == &wrapper::call) {                                                                             \
            kgl::name = wrapper::original;                                                                             \
        }                                                                                                              \
    }
    KGL_FUNCTIONS(GL_TESTING_UNWRAP)
#undef GL_TESTING_UNWRAP
}

std::size_t GlCallCounter::count(const std::string& name) const
{
    for (std::size_t i = 0; i < GL_TESTING_FUNCTION_COUNT; ++i) {
        if (name == Gl_testing_function_names[i]) {
            return Gl_testing_counts[i];
        }
    }
    // An unknown name throws, so a misspelt one cannot pass for a count of 0. A listed function
    // that was not loaded does give 0.
    throw std::invalid_argument("No OpenGL entry point named " + name);
}

std::size_t GlCallCounter::total() const
{
    std::size_t sum = 0;
    for (std::size_t n : Gl_testing_counts) {
        sum += n;
    }
    return sum;
}

void GlCallCounter::reset()
{
    Gl_testing_counts.fill(0);
}

void leave_child(int code)
{
    // _Exit does not flush stdio, so buffered messages would be lost without this.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace testing
} // namespace kest
