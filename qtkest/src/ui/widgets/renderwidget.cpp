#include "ui/widgets/renderwidget.h"

#include "ui/KestView.h"

#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"

#include "globalincs/pstypes.h"
#include "io/key.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QSurfaceFormat>

namespace mvo {
namespace kest {

// ---- RenderWindow ----

RenderWindow::RenderWindow(RenderWidget* renderWidget)
    : QWindow(static_cast<QWindow*>(nullptr)), m_renderWidget(renderWidget)
{
    setSurfaceType(QSurface::OpenGLSurface);
}

RenderWindow::~RenderWindow() = default;

void RenderWindow::setEditor(Editor* editor, KestRenderer* renderer)
{
    Assertion(kest == nullptr, "Render widget currently does not support resetting the editor!");
    Assertion(_renderer == nullptr, "Render widget currently does not support resetting the renderer!");
    Assertion(editor != nullptr, "Invalid editor pointer passed!");
    Assertion(renderer != nullptr, "Invalid renderer pointer passed!");

    kest = editor;
    _renderer = renderer;
    connect(_renderer, &KestRenderer::scheduleUpdate, this, &QWindow::requestUpdate);
}

void RenderWindow::setSurfaceFormat(const QSurfaceFormat& format)
{
    setFormat(format);
    create();
}

void RenderWindow::render()
{
    if (_renderer == nullptr || !KestApplication::isInitialized()) {
        return;
    }
}

void RenderWindow::updateSize()
{
}

bool RenderWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
        render();
        event->accept();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The main window's context menu answers the right button; the
            // event is moved into the parent window's coordinates.
            if (QWindow* target = parent()) {
                const QPointF local = target->mapFromGlobal(mouse->globalPos());
                QMouseEvent forwarded(mouse->type(), local, local, mouse->screenPos(), mouse->button(),
                    mouse->buttons(), mouse->modifiers(), mouse->source());
                QCoreApplication::sendEvent(target, &forwarded);
            }
            return true;
        }
        QCoreApplication::sendEvent(m_renderWidget, event);
        return true;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        QCoreApplication::sendEvent(m_renderWidget, event);
        return true;
    default:
        return QWindow::event(event);
    }
}

void RenderWindow::exposeEvent(QExposeEvent* event)
{
    if (isExposed()) {
        requestUpdate();
        event->accept();
    } else {
        QWindow::exposeEvent(event);
    }
}

void RenderWindow::resizeEvent(QResizeEvent* event)
{
    QWindow::resizeEvent(event);
}

// ---- RenderWidget ----

RenderWidget::RenderWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);

    m_window = new RenderWindow(this);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(QWidget::createWindowContainer(m_window, this));
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);

    m_keyMap = {
        {Qt::Key_Shift, KEY_LSHIFT},
        {Qt::Key_A, KEY_A},
        {Qt::Key_Z, KEY_Z},
        {Qt::KeypadModifier | Qt::Key_0, KEY_PAD0},
        {Qt::KeypadModifier | Qt::Key_1, KEY_PAD1},
        {Qt::KeypadModifier | Qt::Key_2, KEY_PAD2},
        {Qt::KeypadModifier | Qt::Key_3, KEY_PAD3},
        {Qt::KeypadModifier | Qt::Key_4, KEY_PAD4},
        {Qt::KeypadModifier | Qt::Key_5, KEY_PAD5},
        {Qt::KeypadModifier | Qt::Key_6, KEY_PAD6},
        {Qt::KeypadModifier | Qt::Key_7, KEY_PAD7},
        {Qt::KeypadModifier | Qt::Key_8, KEY_PAD8},
        {Qt::KeypadModifier | Qt::Key_9, KEY_PAD9},
        {Qt::KeypadModifier | Qt::Key_Plus, KEY_PADPLUS},
        {Qt::KeypadModifier | Qt::Key_Minus, KEY_PADMINUS},
        {Qt::Key_Space, KEY_SPACEBAR},
        {Qt::Key_Escape, KEY_ESC},
    };

    m_standardCursor = QCursor(Qt::ArrowCursor);
    m_moveCursor = QCursor(Qt::SizeAllCursor);
    m_rotateCursor = QCursor(QPixmap(QStringLiteral(":/images/cursor_rotate.png")), 15, 16);
    m_window->setCursor(m_standardCursor);

    setContextMenuPolicy(Qt::DefaultContextMenu);

    if (kestApp != nullptr) {
        QPointer<RenderWindow> window(m_window);
        kestApp->runAfterInit([window]() {
            if (window) {
                window->updateSize();
            }
        });
    }
}

RenderWidget::~RenderWidget() = default;

void RenderWidget::setEditor(Editor* editor, EditorViewport* viewport)
{
    Assertion(kest == nullptr, "Render widget currently does not support resetting the editor!");
    Assertion(_viewport == nullptr, "Render widget currently does not support resetting the viewport!");
    Assertion(editor != nullptr, "Invalid editor pointer passed!");
    Assertion(viewport != nullptr, "Invalid viewport pointer passed!");

    kest = editor;
    _viewport = viewport;
    m_window->setEditor(editor, viewport->renderer.get());
}

void RenderWidget::setSurfaceFormat(const QSurfaceFormat& format)
{
    m_window->setSurfaceFormat(format);
}

QSurface* RenderWidget::getRenderSurface()
{
    return m_window;
}

void RenderWidget::updateCursor()
{
}

void RenderWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void RenderWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}

void RenderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void RenderWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}

bool RenderWidget::markEngineKey(QKeyEvent* event, bool pressed)
{
    if (event->isAutoRepeat()) {
        return false;
    }
    const int combination = event->key() | static_cast<int>(event->modifiers());
    const auto found = m_keyMap.find(combination);
    if (found == m_keyMap.end()) {
        return false;
    }
    keyboard_mark_key(found->second, pressed ? 1 : 0);
    event->accept();
    return true;
}

void RenderWidget::keyPressEvent(QKeyEvent* event)
{
    if (!markEngineKey(event, true)) {
        QWidget::keyPressEvent(event);
    }
}

void RenderWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (!markEngineKey(event, false)) {
        QWidget::keyReleaseEvent(event);
    }
}

void RenderWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (auto* view = qobject_cast<KestView*>(parentWidget())) {
        view->showContextMenu(event->globalPos());
    }
}

} // namespace kest
} // namespace mvo
