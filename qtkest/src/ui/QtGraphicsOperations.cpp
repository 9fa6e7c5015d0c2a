/*
 * Gives the engine windows and OpenGL contexts made by Qt. createViewport builds a main window,
 * wraps it in a viewport that owns it and binds it to a new view of the editor;
 * createOpenGLContext makes a context without binding it, and makeOpenGLContextCurrent later joins
 * the two. Window surface and context take their formats from the same conversion. The viewports
 * and contexts passed back in are cast without a check, so they must be ones created here.
 */
#include "ui/QtGraphicsOperations.h"

#include "ui/KestView.h"
#include "ui/widgets/renderwidget.h"

#include "KestApplication.h"
#include "mission/Editor.h"

#include "globalincs/pstypes.h"

#include <SDL.h>

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

namespace mvo {
namespace kest {

QSurfaceFormat surface_format(const os::PixelFormat& pixels, const os::OpenGLContextAttributes& attributes)
{
    QSurfaceFormat format;
    format.setRedBufferSize(static_cast<int>(pixels.red_size));
    format.setGreenBufferSize(static_cast<int>(pixels.green_size));
    format.setBlueBufferSize(static_cast<int>(pixels.blue_size));
    format.setAlphaBufferSize(static_cast<int>(pixels.alpha_size));
    format.setDepthBufferSize(static_cast<int>(pixels.depth_size));
    format.setStencilBufferSize(static_cast<int>(pixels.stencil_size));
    format.setSamples(static_cast<int>(pixels.multi_samples));
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // A profile other than these two leaves QSurfaceFormat's default, which names no profile.
    if (attributes.profile == os::OPENGL_PROFILE_CORE) {
        format.setProfile(QSurfaceFormat::CoreProfile);
    } else if (attributes.profile == os::OPENGL_PROFILE_COMPATIBILITY) {
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
    }
    if (attributes.flags & os::OPENGL_CONTEXT_DEBUG) {
        format.setOption(QSurfaceFormat::DebugContext);
    }
    // The two sides state this the opposite way round: the engine flags a context without
    // deprecated functions, while Qt has an option to keep them. A missing flag therefore sets the
    // option.
    if (!(attributes.flags & os::OPENGL_CONTEXT_FORWARD_COMPATIBLE)) {
        format.setOption(QSurfaceFormat::DeprecatedFunctions);
    }
    format.setVersion(attributes.major_version, attributes.minor_version);
    return format;
}

// ---- QtOpenGLContext ----

QtOpenGLContext::QtOpenGLContext(std::unique_ptr<QOpenGLContext>&& context) : m_context(std::move(context)) {}

QtOpenGLContext::~QtOpenGLContext() = default;

os::OpenGLContext::ProcLoader QtOpenGLContext::getLoaderFunction()
{
    // Captures nothing, so the loader does not depend on this object and can be called after it is
    // gone.
    return [](const char* name) -> void* {
        QOpenGLContext* current = QOpenGLContext::currentContext();
        if (current == nullptr) {
            return nullptr;
        }
        return reinterpret_cast<void*>(current->getProcAddress(name));
    };
}

bool QtOpenGLContext::setSwapInterval(int)
{
    return true;
}

bool QtOpenGLContext::makeCurrent(QSurface* surface)
{
    return m_context->makeCurrent(surface);
}

// ---- QtViewport ----

QtViewport::QtViewport(std::unique_ptr<KestView>&& window, const os::ViewportProperties& properties)
    : m_window(std::move(window)), m_properties(properties)
{
}

QtViewport::~QtViewport() = default;

SDL_Window* QtViewport::toSDLWindow()
{
    // The window is Qt's and no SDL window stands behind it, so callers have to cope with null.
    return nullptr;
}

std::pair<uint32_t, uint32_t> QtViewport::getSize()
{
    const QSize size = m_window->getRenderWidget()->getRenderSurface()->size();
    return {static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height())};
}

void QtViewport::swapBuffers()
{
    RenderWidget* widget = m_window->getRenderWidget();
    if (!widget->isVisible()) {
        return;
    }
    // With no context current there is no finished frame to present, and the call does nothing.
    if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
        context->swapBuffers(widget->getRenderSurface());
    }
}

// The engine's window modes do not apply to the editor's window; what it asks
// for after a report's box is to see the window again, which the box
// minimised. A window not shown yet (the start-up) stays as it is.
void QtViewport::setState(os::ViewportState)
{
    if (m_window->isMinimized()) {
        restore();
    }
}

void QtViewport::minimize()
{
    m_window->showMinimized();
}

void QtViewport::restore()
{
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised. The show that follows also brings up a hidden window, which is why setState calls
    // this for minimised windows only.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
}

// ---- QtGraphicsOperations ----

QtGraphicsOperations::QtGraphicsOperations(Editor* editor) : m_editor(editor)
{
    // SDL counts the starts of each subsystem. The quit in the destructor gives back just this
    // one, and video stays up for any other user.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        report_error(LOCATION, "Couldn't init SDL video: %s", SDL_GetError());
    }
}

QtGraphicsOperations::~QtGraphicsOperations()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<os::Viewport> QtGraphicsOperations::createViewport(const os::ViewportProperties& properties)
{
    auto window = std::make_unique<KestView>();
    // Set before the window can be shown, because Qt applies a surface format when the native
    // window is created; a later change would not reach an existing one.
    window->getRenderWidget()->setSurfaceFormat(surface_format(properties.pixel_format, properties.gl_attributes));

    // The move on the next line empties window, so the plain pointer is kept for the binding
    // below. The viewport owns the main window from then on.
    KestView* view = window.get();
    auto viewport = std::make_unique<QtViewport>(std::move(window), properties);

    // The editor gets a plain pointer; ownership of the viewport passes to the caller with the
    // return.
    EditorViewport* editorViewport = m_editor->createEditorViewport(viewport.get());
    view->setEditor(m_editor, editorViewport);

    if (KestApplication::isInitialized()) {
        view->show();
    }
    return viewport;
}

std::unique_ptr<os::OpenGLContext>
QtGraphicsOperations::createOpenGLContext(os::Viewport* viewport, const os::OpenGLContextAttributes& attributes)
{
    auto* qtViewport = static_cast<QtViewport*>(viewport);
    auto context = std::make_unique<QOpenGLContext>();
    // Without a viewport the context is made with the default pixel format.
    const os::PixelFormat pixels =
        qtViewport != nullptr ? qtViewport->getViewProperties().pixel_format : os::PixelFormat();
    context->setFormat(surface_format(pixels, attributes));
    if (!context->create()) {
        return nullptr;
    }
    // Qt's GL layer tries lower versions on its own; the engine asks for each
    // version itself and must learn which one it got.
    const QPair<int, int> made = context->format().version();
    // Pairs compare the major number first. Asked for 3.3, a 4.1 context passes and a 3.2 one is
    // dropped; asked for 4.0, a 3.3 one is dropped as well.
    if (made < qMakePair(attributes.major_version, attributes.minor_version)) {
        return nullptr;
    }
    return std::make_unique<QtOpenGLContext>(std::move(context));
}

void QtGraphicsOperations::makeOpenGLContextCurrent(os::Viewport* viewport, os::OpenGLContext* context)
{
    // The release goes through lastContext, which is not owned, so it has to come while that
    // context still exists. With nothing made current before, the call has no effect.
    if (viewport == nullptr && context == nullptr) {
        if (lastContext != nullptr) {
            lastContext->context()->doneCurrent();
        }
        lastContext = nullptr;
        return;
    }
    Assertion(viewport != nullptr && context != nullptr,
              "A context is made current on a viewport, or neither is given");
    auto* qtContext = static_cast<QtOpenGLContext*>(context);
    auto* qtViewport = static_cast<QtViewport*>(viewport);
    // Qt drops the native windows of a main window that the window manager
    // closed, while the engine still owns the viewport; a hidden one takes
    // their place.
    QWindow* window = qtViewport->getWindow()->getRenderWindow();
    // A context can only be made current on a window that has its native counterpart. create makes
    // that without showing the window.
    if (window->handle() == nullptr) {
        window->create();
    }
    qtContext->makeCurrent(window);
    lastContext = qtContext;
}

} // namespace kest
} // namespace mvo
