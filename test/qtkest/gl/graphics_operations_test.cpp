// The Qt side of the engine's window interfaces: the surface format asked
// for, contexts of a version or none, making current and releasing, the
// loader, the swap interval and presenting only while the view is visible.
#include "ui/KestView.h"
#include "ui/QtGraphicsOperations.h"
#include "ui/widgets/renderwidget.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using mvo::kest::QtGraphicsOperations;
using mvo::kest::QtOpenGLContext;
using mvo::kest::QtViewport;

namespace {

// All four parameters are plain ints, so swapped arguments would compile unnoticed: the order is
// major, minor, flags, profile. Fields not set here keep the defaults of the struct.
os::OpenGLContextAttributes attributes(int major, int minor, int flags, int profile)
{
    os::OpenGLContextAttributes a;
    a.major_version = major;
    a.minor_version = minor;
    a.flags = flags;
    a.profile = profile;
    return a;
}

// What the fixture asks for. Later checks rely on these values: the depth of 24 is compared with
// the render window's format and the title is read back from the view properties.
os::ViewportProperties properties()
{
    os::ViewportProperties p;
    p.enable_opengl = true;
    p.gl_attributes = attributes(3, 2, 0, os::OPENGL_PROFILE_CORE);
    p.pixel_format.red_size = 8;
    p.pixel_format.green_size = 8;
    p.pixel_format.blue_size = 8;
    p.pixel_format.alpha_size = 8;
    p.pixel_format.depth_size = 24;
    p.pixel_format.stencil_size = 8;
    p.title = "ignored";
    p.width = 320;
    p.height = 200;
    return p;
}

// Qt's warnings while it lives.
class WarningLog
{
public:
    // The handler that was installed before is kept in a static and put back by the destructor.
    // Only one log may live at a time: a second would save this class's own handler as the
    // previous one, and the real one would be lost.
    WarningLog() { s_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    // Static because Qt's message handler is a plain function without an object. The lines outlive
    // the log and add up from one log to the next, so a test clears them before it counts.
    static std::vector<std::string> lines;

private:
    // Records messages of every type, not only warnings, and does not pass them on to the previous
    // handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        lines.push_back(message.toStdString());
    }
    static QtMessageHandler s_previous;
};
std::vector<std::string> WarningLog::lines;
QtMessageHandler WarningLog::s_previous = nullptr;

// Tests only that the variable is set; an empty DISPLAY counts as a display too.
bool have_display()
{
    return std::getenv("DISPLAY") != nullptr;
}

} // namespace

// Needs no display and no driver: it only checks how a request is translated into a
// QSurfaceFormat, so version 4.5 is what is asked for here, not what is granted.
TEST(SurfaceFormat, FlagsProfileAndPixelFormat)
{
    os::PixelFormat pixels;
    pixels.red_size = 5;
    pixels.green_size = 6;
    pixels.blue_size = 5;
    pixels.alpha_size = 0;
    pixels.depth_size = 16;
    pixels.stencil_size = 1;
    pixels.multi_samples = 4;

    const QSurfaceFormat plain = mvo::kest::surface_format(pixels, attributes(4, 5, 0, os::OPENGL_PROFILE_CORE));
    // Flags of 0 keep the deprecated functions and leave debugging off; the flags of 3 further
    // down turn both answers round.
    EXPECT_TRUE(plain.testOption(QSurfaceFormat::DeprecatedFunctions));
    EXPECT_FALSE(plain.testOption(QSurfaceFormat::DebugContext));
    EXPECT_EQ(plain.profile(), QSurfaceFormat::CoreProfile);
    EXPECT_EQ(plain.version(), qMakePair(4, 5));
    EXPECT_EQ(plain.renderableType(), QSurfaceFormat::OpenGL);
    EXPECT_EQ(plain.redBufferSize(), 5);
    EXPECT_EQ(plain.greenBufferSize(), 6);
    EXPECT_EQ(plain.blueBufferSize(), 5);
    EXPECT_EQ(plain.alphaBufferSize(), 0);
    EXPECT_EQ(plain.depthBufferSize(), 16);
    EXPECT_EQ(plain.stencilBufferSize(), 1);
    EXPECT_EQ(plain.samples(), 4);
    // The swap interval is no part of the request, so it must equal that of an untouched format,
    // whatever Qt's default is.
    EXPECT_EQ(plain.swapInterval(), QSurfaceFormat().swapInterval());

    const QSurfaceFormat both =
        mvo::kest::surface_format(pixels, attributes(3, 2, 3, os::OPENGL_PROFILE_COMPATIBILITY));
    EXPECT_FALSE(both.testOption(QSurfaceFormat::DeprecatedFunctions));
    EXPECT_TRUE(both.testOption(QSurfaceFormat::DebugContext));
    EXPECT_EQ(both.profile(), QSurfaceFormat::CompatibilityProfile);

    // A profile value taken for neither core nor compatibility gives NoProfile instead of falling
    // back to one of them.
    const QSurfaceFormat none = mvo::kest::surface_format(pixels, attributes(3, 2, 0, 2));
    EXPECT_EQ(none.profile(), QSurfaceFormat::NoProfile);
}

// Members are destroyed in reverse order: the viewport goes before the operations, and the editor,
// whose address the operations were given, goes last. A context made in a test is a local and so
// is gone before any of them.
class GraphicsOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!have_display()) {
            // Skipping in SetUp also keeps the test body from running, so no test meets the null
            // members.
            GTEST_SKIP() << "no display";
        }
        operations = std::make_unique<QtGraphicsOperations>(&editor);
        viewport = operations->createViewport(properties());
        ASSERT_NE(viewport, nullptr);
        // Borrowed from the viewport, not owned. The cast is unchecked and relies on these
        // operations making a QtViewport.
        view = static_cast<QtViewport*>(viewport.get())->getWindow();
    }

    mvo::kest::Editor editor;
    std::unique_ptr<QtGraphicsOperations> operations;
    std::unique_ptr<os::Viewport> viewport;
    mvo::kest::KestView* view = nullptr;
};

TEST_F(GraphicsOperationsTest, TheViewportIsAMainWindowBoundToANewView)
{
    auto* qtViewport = static_cast<QtViewport*>(viewport.get());
    ASSERT_EQ(editor.getViewports().size(), 1u);
    EditorViewport* editorViewport = editor.getViewports().front().get();
    EXPECT_EQ(view->getViewport(), editorViewport);
    EXPECT_EQ(view->getEditor(), &editor);
    EXPECT_EQ(editorViewport->renderer->getWindow(), viewport.get());
    EXPECT_EQ(qtViewport->getViewProperties().title, "ignored");
    EXPECT_EQ(viewport->toSDLWindow(), nullptr);
    // Not shown before the start-up has completed.
    EXPECT_FALSE(view->isVisible());
    QWindow* window = view->getRenderWindow();
    // The native window must exist although nothing is shown yet, since a context needs a surface
    // before the view appears.
    EXPECT_NE(window->handle(), nullptr);
    EXPECT_EQ(window->format().depthBufferSize(), 24);

    view->resize(640, 480);
    view->show();
    // Lets the resize reach the render window. The size is then compared with that window and not
    // with 640 by 480, which is the size of the whole view.
    QCoreApplication::processEvents();
    const auto size = viewport->getSize();
    EXPECT_EQ(static_cast<int>(size.first), window->width());
    EXPECT_EQ(static_cast<int>(size.second), window->height());
}

TEST_F(GraphicsOperationsTest, NewerVersionsThanTheDriverAreRefused)
{
    // Expects a driver that offers less than 4.5 core; the request must then give null, not a
    // context of a lower version.
    EXPECT_EQ(operations->createOpenGLContext(viewport.get(), attributes(4, 5, 1, os::OPENGL_PROFILE_CORE)), nullptr);
    auto context = operations->createOpenGLContext(viewport.get(), attributes(3, 3, 1, os::OPENGL_PROFILE_CORE));
    ASSERT_NE(context, nullptr);
    auto* qtContext = static_cast<QtOpenGLContext*>(context.get());
    // A driver may give more than was asked. Pairs compare the major number first, so 4.0 passes
    // for 3.3 although its minor number is smaller.
    EXPECT_GE(qtContext->context()->format().version(), qMakePair(3, 3));
    // Made, not made current.
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    for (int interval : {-1, 0, 1}) {
        // Asked while the context is not current, and each of the three values must be accepted;
        // the interval is printed on failure.
        EXPECT_TRUE(context->setSwapInterval(interval)) << interval;
    }
}

TEST_F(GraphicsOperationsTest, CurrentContextLoaderAndRelease)
{
    // Releasing with nothing made current does nothing.
    operations->makeOpenGLContextCurrent(nullptr, nullptr);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    auto context = operations->createOpenGLContext(viewport.get(), attributes(3, 2, 0, os::OPENGL_PROFILE_CORE));
    ASSERT_NE(context, nullptr);
    // Fetched once, before the context is current, and called in three states: the same function
    // must give null, then an address, then null again after the release.
    const auto loader = context->getLoaderFunction();
    EXPECT_EQ(loader("glClear"), nullptr);

    operations->makeOpenGLContextCurrent(viewport.get(), context.get());
    auto* qtContext = static_cast<QtOpenGLContext*>(context.get());
    EXPECT_EQ(QOpenGLContext::currentContext(), qtContext->context());
    EXPECT_EQ(QOpenGLContext::currentContext()->surface(), view->getRenderWidget()->getRenderSurface());
    EXPECT_NE(loader("glClear"), nullptr);

    operations->makeOpenGLContextCurrent(nullptr, nullptr);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    EXPECT_EQ(loader("glClear"), nullptr);
}

TEST_F(GraphicsOperationsTest, ACloseByTheWindowManagerLeavesASurfaceForTheContext)
{
    auto context = operations->createOpenGLContext(viewport.get(), attributes(3, 2, 0, os::OPENGL_PROFILE_CORE));
    ASSERT_NE(context, nullptr);
    view->show();
    QCoreApplication::processEvents();
    operations->makeOpenGLContextCurrent(viewport.get(), context.get());

    // Qt destroys the native windows and releases the context with them.
    view->windowHandle()->close();
    EXPECT_EQ(view->getRenderWindow()->handle(), nullptr);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    // Making the context current again has to create the native window anew, and must do so
    // without showing the view.
    operations->makeOpenGLContextCurrent(viewport.get(), context.get());
    EXPECT_EQ(QOpenGLContext::currentContext(), static_cast<QtOpenGLContext*>(context.get())->context());
    EXPECT_NE(view->getRenderWindow()->handle(), nullptr);
    EXPECT_FALSE(view->isVisible());
    // Released while the context lives: the operations keep the last one
    // made current without owning it.
    operations->makeOpenGLContextCurrent(nullptr, nullptr);
}

TEST_F(GraphicsOperationsTest, NothingIsPresentedWhileTheViewIsHidden)
{
    auto context = operations->createOpenGLContext(viewport.get(), attributes(3, 2, 0, os::OPENGL_PROFILE_CORE));
    ASSERT_NE(context, nullptr);
    operations->makeOpenGLContextCurrent(viewport.get(), context.get());

    // The lines are shared by all logs, so whatever an earlier one recorded must go first.
    WarningLog::lines.clear();
    {
        WarningLog warnings;
        // Hidden: Qt is not asked to swap (it would warn of a window that
        // is not exposed).
        viewport->swapBuffers();
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(WarningLog::lines.empty()) << WarningLog::lines.front();

    view->show();
    QCoreApplication::processEvents();
    {
        WarningLog warnings;
        viewport->minimize();
        viewport->restore();
        // Minimizing, restoring and asking for full screen must leave the view as the user has it:
        // still visible and not full screen. The messages caught here are not checked.
        viewport->setState(os::ViewportState::Fullscreen);
    }
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isFullScreen());
    operations->makeOpenGLContextCurrent(nullptr, nullptr);
}
