// One view's renderer: it draws the mission into the view's window. The
// mission model only asks it for redraws through scheduleUpdate, which the
// window connects to its own update request, so several requests merge.
#pragma once

#include <QObject>

namespace os {
class Viewport;
}

class EditorViewport;

namespace mvo {
namespace kest {

class KestRenderer : public QObject {
    Q_OBJECT

public:
    // window: the window drawn into; the OS layer owns it.
    explicit KestRenderer(os::Viewport* window);
    ~KestRenderer() override;

    os::Viewport* getWindow() const { return m_window; }
    EditorViewport* viewport() const { return m_viewport; }
    // The view that owns this renderer; set once by the view.
    void setViewport(EditorViewport* viewport) { m_viewport = viewport; }

signals:
    void scheduleUpdate();

private:
    os::Viewport* m_window;
    EditorViewport* m_viewport = nullptr;
};

} // namespace kest
} // namespace mvo
