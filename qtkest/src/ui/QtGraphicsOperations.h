// The editor's graphics operations: the engine's windows are hidden Qt
// windows with Qt OpenGL contexts, and every window the engine asks for
// becomes a view of the editor. Main thread only.
#pragma once

#include "osapi/osapi.h"

#include <memory>

namespace mvo {
namespace kest {

class Editor;

class QtGraphicsOperations : public os::GraphicsOperations {
public:
    // Starts SDL's video subsystem (an error report when it cannot).
    explicit QtGraphicsOperations(Editor* editor);
    ~QtGraphicsOperations() override;

    std::unique_ptr<os::OpenGLContext> createOpenGLContext(os::Viewport* viewport,
        const os::OpenGLContextAttributes& attributes) override;
    void makeOpenGLContextCurrent(os::Viewport* viewport, os::OpenGLContext* context) override;
    std::unique_ptr<os::Viewport> createViewport(const os::ViewportProperties& properties) override;

private:
    Editor* m_editor;
};

} // namespace kest
} // namespace mvo
