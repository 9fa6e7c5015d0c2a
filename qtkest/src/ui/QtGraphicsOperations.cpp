#include "ui/QtGraphicsOperations.h"

#include "mission/Editor.h"

#include "globalincs/pstypes.h"

#include <SDL.h>

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

namespace mvo {
namespace kest {

namespace {

QSurfaceFormat surface_format(const os::OpenGLContextAttributes& attributes, const os::PixelFormat* pixels)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(attributes.major_version, attributes.minor_version);
    if (attributes.profile == os::OPENGL_PROFILE_CORE) {
        format.setProfile(QSurfaceFormat::CoreProfile);
    } else if (attributes.profile == os::OPENGL_PROFILE_COMPATIBILITY) {
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
    }
    if (attributes.flags & os::OPENGL_CONTEXT_DEBUG) {
        format.setOption(QSurfaceFormat::DebugContext);
    }
    if (!(attributes.flags & os::OPENGL_CONTEXT_FORWARD_COMPATIBLE)) {
        format.setOption(QSurfaceFormat::DeprecatedFunctions);
    }
    if (pixels != nullptr) {
        format.setRedBufferSize(static_cast<int>(pixels->red_size));
        format.setGreenBufferSize(static_cast<int>(pixels->green_size));
        format.setBlueBufferSize(static_cast<int>(pixels->blue_size));
        format.setAlphaBufferSize(static_cast<int>(pixels->alpha_size));
        format.setDepthBufferSize(static_cast<int>(pixels->depth_size));
        format.setStencilBufferSize(static_cast<int>(pixels->stencil_size));
        format.setSamples(static_cast<int>(pixels->multi_samples));
    }
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

// A hidden window the engine draws into; the editor's render widgets show
// what it draws.
class QtViewport : public os::Viewport {
public:
    explicit QtViewport(const os::ViewportProperties& properties)
    {
        m_window.setSurfaceType(QSurface::OpenGLSurface);
        m_window.setFormat(surface_format(properties.gl_attributes, &properties.pixel_format));
        m_window.setTitle(QString::fromStdString(properties.title));
        m_window.resize(static_cast<int>(properties.width), static_cast<int>(properties.height));
        m_window.create();
    }

    SDL_Window* toSDLWindow() override { return nullptr; }
    std::pair<uint32_t, uint32_t> getSize() override
    {
        const QSize size = m_window.size() * m_window.devicePixelRatio();
        return {static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height())};
    }
    void swapBuffers() override
    {
        if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
            context->swapBuffers(&m_window);
        }
    }
    void setState(os::ViewportState) override {}
    void minimize() override {}
    void restore() override {}

    QWindow* window() { return &m_window; }

private:
    QWindow m_window;
};

class QtOpenGLContext : public os::OpenGLContext {
public:
    explicit QtOpenGLContext(std::unique_ptr<QOpenGLContext>&& context) : m_context(std::move(context)) {}

    ProcLoader getLoaderFunction() override
    {
        QOpenGLContext* context = m_context.get();
        return [context](const char* name) -> void* {
            return reinterpret_cast<void*>(context->getProcAddress(name));
        };
    }
    // Qt sets the swap interval through the surface format; the request is
    // taken as applied for the default of one frame.
    bool setSwapInterval(int interval) override { return interval == 1; }

    QOpenGLContext* context() { return m_context.get(); }

private:
    std::unique_ptr<QOpenGLContext> m_context;
};

} // namespace

QtGraphicsOperations::QtGraphicsOperations(Editor* editor) : m_editor(editor)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        report_error(LOCATION, "Couldn't init SDL video: %s", SDL_GetError());
    }
}

QtGraphicsOperations::~QtGraphicsOperations()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<os::OpenGLContext> QtGraphicsOperations::createOpenGLContext(os::Viewport* viewport,
    const os::OpenGLContextAttributes& attributes)
{
    auto* qtViewport = static_cast<QtViewport*>(viewport);
    auto context = std::make_unique<QOpenGLContext>();
    QSurfaceFormat format = surface_format(attributes, nullptr);
    if (qtViewport != nullptr) {
        const QSurfaceFormat windowFormat = qtViewport->window()->format();
        format.setDepthBufferSize(windowFormat.depthBufferSize());
        format.setStencilBufferSize(windowFormat.stencilBufferSize());
        format.setAlphaBufferSize(windowFormat.alphaBufferSize());
    }
    context->setFormat(format);
    if (!context->create()) {
        return nullptr;
    }
    if (qtViewport != nullptr && !context->makeCurrent(qtViewport->window())) {
        return nullptr;
    }
    return std::make_unique<QtOpenGLContext>(std::move(context));
}

void QtGraphicsOperations::makeOpenGLContextCurrent(os::Viewport* viewport, os::OpenGLContext* context)
{
    if (viewport == nullptr && context == nullptr) {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) {
            current->doneCurrent();
        }
        return;
    }
    auto* qtContext = static_cast<QtOpenGLContext*>(context);
    auto* qtViewport = static_cast<QtViewport*>(viewport);
    if (qtContext != nullptr && qtViewport != nullptr) {
        qtContext->context()->makeCurrent(qtViewport->window());
    }
}

std::unique_ptr<os::Viewport> QtGraphicsOperations::createViewport(const os::ViewportProperties& properties)
{
    auto viewport = std::make_unique<QtViewport>(properties);
    if (m_editor != nullptr) {
        m_editor->createEditorViewport(viewport.get());
    }
    return viewport;
}

} // namespace kest
} // namespace mvo
