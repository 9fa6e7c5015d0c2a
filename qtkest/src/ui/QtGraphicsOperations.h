// The editor's side of the engine's window interfaces: every viewport the
// engine asks for is a new main window whose 3D view is the OpenGL surface,
// and the engine's contexts are Qt OpenGL contexts. Main thread only.
#pragma once

#include "osapi/osapi.h"

#include <memory>

class QOpenGLContext;
class QSurface;
class QSurfaceFormat;

namespace mvo {
namespace kest {

class Editor;
class KestView;

// The surface format that properties and context attributes ask for.
QSurfaceFormat surface_format(const os::PixelFormat& pixels, const os::OpenGLContextAttributes& attributes);

class QtOpenGLContext : public os::OpenGLContext
{
public:
    explicit QtOpenGLContext(std::unique_ptr<QOpenGLContext>&& context);
    ~QtOpenGLContext() override;

    // Asks the context that is current when it is called; null for every
    // name while none is.
    ProcLoader getLoaderFunction() override;
    // Qt keeps the format's interval; every request counts as applied.
    bool setSwapInterval(int interval) override;

    bool makeCurrent(QSurface* surface);
    QOpenGLContext* context() const { return m_context.get(); }

private:
    std::unique_ptr<QOpenGLContext> m_context;
};

class QtViewport : public os::Viewport
{
public:
    // Takes over the main window.
    QtViewport(std::unique_ptr<KestView>&& window, const os::ViewportProperties& properties);
    ~QtViewport() override;

    SDL_Window* toSDLWindow() override;
    // The size of the 3D view's window.
    std::pair<uint32_t, uint32_t> getSize() override;
    // Presents on the 3D view while it is visible, nothing while hidden.
    void swapBuffers() override;
    // The engine does not change the editor's window mode.
    void setState(os::ViewportState state) override;
    void minimize() override;
    void restore() override;

    KestView* getWindow() const { return m_window.get(); }
    const os::ViewportProperties& getViewProperties() const { return m_properties; }

private:
    std::unique_ptr<KestView> m_window;
    os::ViewportProperties m_properties;
};

class QtGraphicsOperations : public os::GraphicsOperations
{
public:
    // Starts SDL's video subsystem for as long as the object lives.
    explicit QtGraphicsOperations(Editor* editor);
    ~QtGraphicsOperations() override;

    // Null when Qt cannot make the context, or makes one of a lower version
    // than asked (Qt itself falls back to lower versions). Not made current.
    std::unique_ptr<os::OpenGLContext> createOpenGLContext(os::Viewport* viewport,
                                                           const os::OpenGLContextAttributes& attributes) override;
    // Both or neither; neither releases the context made current last.
    void makeOpenGLContextCurrent(os::Viewport* viewport, os::OpenGLContext* context) override;
    // A new main window bound to a new view of the editor; shown at once
    // when the start-up has completed, else by the start-up.
    std::unique_ptr<os::Viewport> createViewport(const os::ViewportProperties& properties) override;

private:
    Editor* m_editor;
    QtOpenGLContext* lastContext = nullptr;
};

} // namespace kest
} // namespace mvo
