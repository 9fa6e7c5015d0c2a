/*
 * Shows the 3D view in a native window embedded in a widget and turns its mouse and key input into
 * selection, dragging and engine key states. Events arrive at the window, which forwards most of
 * them to the widget; the widget changes the viewport and asks the renderer for an update. That
 * request returns to the window as an update event, and only there is a frame drawn. The widget's
 * marking box is shared: mouse handlers write it and the drawing reads it. Each setEditor may run
 * only once, and until then drawing and mouse editing do nothing.
 */
#include "ui/widgets/renderwidget.h"

#include "ui/KestView.h"

#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "io/key.h"
#include "object/object.h"
#include "object/waypoint.h"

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

#include <cstdlib>

namespace mvo {
namespace kest {

// ---- RenderWindow ----

RenderWindow::RenderWindow(RenderWidget* renderWidget)
    : QWindow(static_cast<QWindow*>(nullptr)), m_renderWidget(renderWidget)
{
    // Set before setSurfaceFormat creates the native window, because the surface type takes effect
    // at creation.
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
    // requestUpdate gathers several requests into one update event, so emitting scheduleUpdate
    // often costs no extra frames.
    connect(_renderer, &KestRenderer::scheduleUpdate, this, &QWindow::requestUpdate);
}

void RenderWindow::setSurfaceFormat(const QSurfaceFormat& format)
{
    // The format has to be in place before create, which makes the native window with it.
    setFormat(format);
    create();
}

void RenderWindow::render()
{
    // An expose or update event can come before the editor is set or the engine has started;
    // nothing can be drawn then.
    if (_renderer == nullptr || !KestApplication::isInitialized()) {
        return;
    }
    const SubsystemHighlight highlight{kest->subsystemHighlightOn, kest->subsystemHighlightObject,
                                       kest->subsystemHighlight};
    // Points into the widget's own array, ordered x1, y1, x2, y2: the press corner, then the
    // latest mouse position.
    const int* corners = m_renderWidget->markingBox();
    MarkingBox box;
    box.x1 = corners[0];
    box.y1 = corners[1];
    box.x2 = corners[2];
    box.y2 = corners[3];
    _renderer->drawFrame(kest->currentObject, highlight, m_renderWidget->isBoxMarking(), box);
}

// Hands over the present size, for resizes that came while there was no renderer and were dropped
// by resizeEvent.
void RenderWindow::updateSize()
{
    if (_renderer != nullptr) {
        _renderer->resize(width(), height());
    }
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
        // A right button never reaches the widget's mouse handlers, and it is consumed here even
        // when there is no parent window.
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
        // Sent with its position unchanged, which fits because the window fills the whole widget.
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
    if (_renderer != nullptr) {
        _renderer->resize(event->size().width(), event->size().height());
    }
}

// ---- RenderWidget ----

RenderWidget::RenderWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);

    m_window = new RenderWindow(this);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    // The container takes ownership of the window, so the widget's destructor need not delete it.
    layout->addWidget(QWidget::createWindowContainer(m_window, this));
    // Without margins the window's origin is also the widget's, which the forwarded mouse
    // positions rely on.
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);

    // Keyed by the Qt key together with all its modifiers, so a combination must match exactly: A
    // is found, Shift+A or Ctrl+A is not.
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
    if (QCoreApplication::instance() != nullptr) {
        // Installed on the application, so that eventFilter also sees key releases that go to
        // other objects.
        QCoreApplication::instance()->installEventFilter(this);
    }

    if (kestApp != nullptr) {
        // The window may be destroyed before the engine has started; the guarded pointer is null
        // then.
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
    // The window gets only a plain pointer; the viewport keeps the renderer.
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
    if (_viewport == nullptr) {
        return;
    }
    // Away from any object the arrow is shown whatever the mode. Over an object the mode decides,
    // and an unknown mode leaves the cursor alone.
    if (_viewport->hover_object < 0) {
        m_window->setCursor(m_standardCursor);
        return;
    }
    switch (m_cursorMode) {
    case 0:
        m_window->setCursor(m_standardCursor);
        break;
    case 1:
        m_window->setCursor(m_moveCursor);
        break;
    case 2:
        m_window->setCursor(m_rotateCursor);
        break;
    default:
        break;
    }
}

// Starts a click or a drag: records the press corner and the object under it, then creates, marks
// or unmarks. Whether it was a click or a drag is settled by the move and release handlers through
// moved.
void RenderWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || _viewport == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int x = event->x();
    const int y = event->y();

    // A waypoint made by a click goes after the current one.
    int waypointAnchor = -1;
    if (kest->cur_waypoint != nullptr) {
        Assertion(kest->cur_waypoint_list != NULL, "kest->cur_waypoint_list != NULL");
        waypointAnchor = Objects[kest->cur_waypoint->get_objnum()].instance;
    }

    // Only the first corner is set here; it is also the point from which the drag threshold is
    // measured.
    m_markingBox[0] = x;
    m_markingBox[1] = y;
    _viewport->duplicate_state = 0;
    _viewport->press_object = _viewport->pickObject(x, y);
    _viewport->button_down = true;
    // Done before anything is created or dragged, so that it covers the placements at the press.
    _viewport->savePlacements();

    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int pressed = _viewport->press_object;
    if (modifiers & Qt::ControlModifier) {
        // Control on empty space lifts the selection lock and creates an object there, which
        // becomes the pressed one. On an object it only sets duplicate_state.
        if (pressed == -1) {
            _viewport->selection_lock = false;
            _viewport->press_object = _viewport->createObjectAtCursor(x, y, waypointAnchor);
        } else {
            _viewport->duplicate_state = 1;
        }
    } else if (!_viewport->selection_lock) {
        const bool pressedMarked = pressed != -1 && Objects[pressed].flags[Object::Object_Flags::Marked];
        bool toggle = true;
        // Without Shift, a press on an unmarked object or on empty space first clears all marks,
        // so the toggle below marks the pressed object alone. With Shift nothing is cleared: the
        // toggle just adds or removes that one.
        if (!(modifiers & Qt::ShiftModifier)) {
            if (pressed == -1 || !pressedMarked) {
                kest->clearAllMarks();
            } else {
                // A marked object stays marked with the others until the
                // release tells a click from a drag.
                toggle = false;
            }
        }
        if (toggle && pressed != -1) {
            if (Objects[pressed].flags[Object::Object_Flags::Marked]) {
                kest->unmarkObject(pressed);
            } else {
                kest->setObjectMarked(pressed);
            }
        }
    }

    // There may be no current object; the earlier position is then left as it was.
    if (query_valid_object(kest->currentObject)) {
        _viewport->press_current_pos = Objects[kest->currentObject].pos;
    }
    _viewport->moved = false;

    // With the selection locked, the marked objects follow the press at once, without waiting for
    // the drag threshold.
    if (_viewport->selection_lock) {
        if (_viewport->edit_mode == 1) {
            _viewport->dragMarked(x, y);
        } else if (_viewport->edit_mode == 2) {
            _viewport->rotateMarked(0, 0);
        }
        emit _viewport->renderer->scheduleUpdate();
    }
}

void RenderWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->x();
    const int y = event->y();
    // The step since the last move, used for rotating. The last position is stored before the
    // early returns, so that a step never spans moves made without a button.
    const int dx = x - m_lastMouseX;
    const int dy = y - m_lastMouseY;
    m_lastMouseX = x;
    m_lastMouseY = y;
    m_markingBox[2] = x;
    m_markingBox[3] = y;
    if (_viewport == nullptr) {
        QWidget::mouseMoveEvent(event);
        return;
    }

    _viewport->hover_object = _viewport->pickObject(x, y);
    updateCursor();

    // Trusts the button state in the event, so a drag whose release did not arrive here ends at
    // the next move.
    if (!(event->buttons() & Qt::LeftButton)) {
        _viewport->button_down = false;
    }
    if (!_viewport->button_down) {
        return;
    }
    // Up to one pixel each way still counts as a click: from (100, 100), (101, 101) does not move
    // but (102, 100) does. Once set, moved stays set even if the mouse returns.
    if (std::abs(x - m_markingBox[0]) > 1 || std::abs(y - m_markingBox[1]) > 1) {
        _viewport->moved = true;
    }
    if (!_viewport->moved) {
        return;
    }

    // A drag from empty space draws a marking box unless the selection is locked; any other drag
    // moves or rotates what is marked.
    if (_viewport->press_object == -1 && !_viewport->selection_lock) {
        m_boxMarking = true;
    } else if (_viewport->edit_mode == 1) {
        _viewport->dragMarked(x, y);
    } else if (_viewport->edit_mode == 2) {
        // Rotating takes the step since the last move, whereas dragMarked takes the mouse position
        // itself.
        _viewport->rotateMarked(dx, dy);
    }
    if (dx != 0 || dy != 0) {
        emit _viewport->renderer->scheduleUpdate();
    }
}

void RenderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || _viewport == nullptr) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int x = event->x();
    const int y = event->y();
    m_markingBox[2] = x;
    m_markingBox[3] = y;
    // No press is under way, for instance because a move without the left button has already ended
    // it.
    if (!_viewport->button_down) {
        return;
    }
    // Tested again, since the mouse may have passed the threshold without a move event in between.
    if (std::abs(x - m_markingBox[0]) > 1 || std::abs(y - m_markingBox[1]) > 1) {
        _viewport->moved = true;
    }

    if (_viewport->moved) {
        if (_viewport->press_object == -1 && !_viewport->selection_lock) {
            m_boxMarking = true;
        } else {
            if (_viewport->edit_mode == 1) {
                _viewport->dragMarked(x, y);
            } else if (_viewport->edit_mode == 2) {
                _viewport->rotateMarked(0, 0);
            }
            // Reported once, at the end of a drag; marking with a box does not report a change.
            emit kest->missionChanged();
        }
    }

    if (m_boxMarking) {
        // The box toggles marks, so objects in it that were marked lose theirs. Clearing the flag
        // before the update below makes the box vanish from the next frame.
        _viewport->toggleMarksInBox(m_markingBox[0], m_markingBox[1], m_markingBox[2], m_markingBox[3]);
        m_boxMarking = false;
    } else if (!_viewport->moved && _viewport->press_object != -1 && !_viewport->selection_lock &&
               !(event->modifiers() & Qt::ShiftModifier)) {
        // A plain click on a marked object leaves it marked alone.
        kest->clearAllMarks();
        kest->setObjectMarked(_viewport->press_object);
    }

    _viewport->button_down = false;
    emit _viewport->renderer->scheduleUpdate();
}

void RenderWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget would treat a double click as another press. Here it starts nothing, and the release
    // after it finds button_down already false.
    event->ignore();
}

namespace {

// What tells a key's press and release apart from other keys: the key and
// whether it is on the keypad.
int held_key_of(const QKeyEvent* event)
{
    // Other modifiers are left out on purpose: if A is pressed alone and released while Shift is
    // down, both still give the same value.
    return event->key() | static_cast<int>(event->modifiers() & Qt::KeypadModifier);
}

} // namespace

// Passes a key to the engine and returns true when it was taken, so that the caller leaves it out
// of the default handling. Repeats are refused, since the engine already holds the key as down.
bool RenderWidget::markEngineKey(QKeyEvent* event, bool pressed)
{
    if (event->isAutoRepeat()) {
        return false;
    }
    const int combination = event->key() | static_cast<int>(event->modifiers());
    const auto found = m_keyMap.find(combination);
    if (pressed) {
        if (found == m_keyMap.end()) {
            return false;
        }
        // The engine key is remembered with the press, so the release can end it even when the
        // modifiers have changed and the map no longer matches.
        m_heldKeys[held_key_of(event)] = found->second;
        keyboard_mark_key(found->second, 1);
        event->accept();
        return true;
    }
    if (releaseHeldKey(event)) {
        event->accept();
        return true;
    }
    // A release whose press the engine never had (or that ended already)
    // ends nothing: the engine would count the time since its last look.
    if (found != m_keyMap.end()) {
        event->accept();
        return true;
    }
    return false;
}

// Marks the key up and forgets it. One release can come through eventFilter and then through
// keyReleaseEvent; the second finds no entry and marks nothing.
bool RenderWidget::releaseHeldKey(const QKeyEvent* event)
{
    const auto held = m_heldKeys.find(held_key_of(event));
    if (held == m_heldKeys.end()) {
        return false;
    }
    keyboard_mark_key(held->second, 0);
    m_heldKeys.erase(held);
    return true;
}

// Ends held keys wherever their release goes, for example to another widget that took the focus
// while the key was down. Otherwise the engine would keep the key pressed.
bool RenderWidget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!m_heldKeys.empty() && !key->isAutoRepeat()) {
            releaseHeldKey(key);
        }
        break;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // The main window empties the engine's keyboard then.
        if (watched == window()) {
            // Forgotten without marking them up, so that a later release does not reach an already
            // emptied keyboard.
            m_heldKeys.clear();
        }
        break;
    default:
        break;
    }
    // The event is only observed, never swallowed, so it still reaches its receiver.
    return QWidget::eventFilter(watched, event);
}

void RenderWidget::keyPressEvent(QKeyEvent* event)
{
    if (!markEngineKey(event, true)) {
        // Keys the engine does not use get QWidget's handling, which lets them travel on to the
        // parent.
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
    // The menu is shown only when the direct parent is a KestView; under any other parent the
    // event is accepted without effect.
    if (auto* view = qobject_cast<KestView*>(parentWidget())) {
        view->showContextMenu(event->globalPos());
    }
}

} // namespace kest
} // namespace mvo
