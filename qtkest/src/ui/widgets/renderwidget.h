// The 3D view of the main window: a Qt window with an OpenGL surface that the
// engine draws into, and the widget that embeds it in the main window's
// layout and turns mouse and key input into marking, dragging and creation on
// the editor's viewport and into engine key events. Main thread only.
#pragma once

#include <QCursor>
#include <QWidget>
#include <QWindow>

#include <unordered_map>

class EditorViewport;
class QSurfaceFormat;

namespace mvo {
namespace kest {

class Editor;
class KestRenderer;
class RenderWidget;

class RenderWindow : public QWindow
{
    Q_OBJECT

public:
    // renderWidget: the widget that embeds this window and takes its input.
    explicit RenderWindow(RenderWidget* renderWidget);
    ~RenderWindow() override;

    // Binds the window once to the editor and the viewport's renderer, whose
    // update requests become this window's.
    void setEditor(Editor* editor, KestRenderer* renderer);
    void setSurfaceFormat(const QSurfaceFormat& format);

    // Draws one frame, as an update request does.
    void render();
    // Hands the window's size to the renderer.
    void updateSize();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RenderWidget* m_renderWidget;
    Editor* kest = nullptr;
    KestRenderer* _renderer = nullptr;
};

class RenderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RenderWidget(QWidget* parent = nullptr);
    ~RenderWidget() override;

    // Binds the widget once to the editor and its viewport, then the render
    // window to the editor and the viewport's renderer.
    void setEditor(Editor* editor, EditorViewport* viewport);
    void setSurfaceFormat(const QSurfaceFormat& format);
    QSurface* getRenderSurface();
    RenderWindow* getRenderWindow() { return m_window; }

    // 0 standard, 1 move, 2 rotate: the cursor shown over an object.
    void setCursorMode(int mode) { m_cursorMode = mode; }
    int cursorMode() const { return m_cursorMode; }
    void updateCursor();

    // What the renderer draws as the marking box.
    bool isBoxMarking() const { return m_boxMarking; }
    const int* markingBox() const { return m_markingBox; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Sees every key release of the application (see m_heldKeys).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key is one of the view's and went to the engine.
    bool markEngineKey(QKeyEvent* event, bool pressed);
    // Ends the engine key a press of this Qt key started; false when none.
    bool releaseHeldKey(const QKeyEvent* event);

    RenderWindow* m_window;
    QCursor m_standardCursor;
    QCursor m_moveCursor;
    QCursor m_rotateCursor;
    // Qt key plus modifier flags to engine key code.
    std::unordered_map<int, int> m_keyMap;
    // The engine keys this widget pressed and has not released, by Qt key
    // (with the keypad flag). A key is released by its own key, whatever the
    // other modifiers are by then and wherever the release goes: the focus
    // may have moved on (the view's window takes it on a click or a drag), and
    // a key left down would keep the view moving.
    std::unordered_map<int, int> m_heldKeys;

    Editor* kest = nullptr;
    EditorViewport* _viewport = nullptr;

    int m_cursorMode = 0;
    bool m_boxMarking = false;
    // x1, y1 (the last left press), x2, y2 (the latest mouse point).
    int m_markingBox[4] = {};
    int m_lastMouseX = 0;
    int m_lastMouseY = 0;
};

} // namespace kest
} // namespace mvo
