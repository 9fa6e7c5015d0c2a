// The main window as far as the window itself goes: its form, binding to an
// editor and a viewport, activation, key forwarding and the dialog provider.
#include "ui/KestView.h"
#include "ui/widgets/renderwidget.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/IDialog.h"

#include "kest_testing.h"

#include "io/key.h"
#include "io/timer.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

using mvo::kest::DialogType;
using mvo::kest::KestView;
using mvo::kest::MessageButton;
using mvo::kest::MessageButtons;

namespace {

// Runs the answer on the box or dialog that the call opens.
template <typename F> void answer_modal(F answer)
{
    // The zero timer only queues the answer; it fires inside the event loop that the blocking
    // dialog call starts. So this function must run before the call that opens the box, since that
    // call does not return until the box is closed. The answer is captured by copy because this
    // function has returned by the time it runs.
    QTimer::singleShot(0, [answer]() {
        QWidget* modal = QApplication::activeModalWidget();
        // Ends only the lambda when no modal widget is up; the answer is then not given.
        ASSERT_NE(modal, nullptr);
        answer(modal);
    });
}

MessageButtons buttons(std::initializer_list<MessageButton> list)
{
    MessageButtons set;
    for (MessageButton b : list) {
        set.set(b);
    }
    return set;
}

// An interface object that is no QWidget, for the case where the window has nothing it can run.
class PlainDialog : public mvo::kest::IBaseDialog
{
};

// Both a Qt dialog and the provider's interface, so one object can be passed as the interface and
// run as a dialog. It decides nothing itself: the queued answer calls accept() or reject().
class AcceptingDialog : public QDialog, public mvo::kest::IBaseDialog
{
public:
    using QDialog::QDialog;
};

} // namespace

TEST(KestView, FormMakesTheWindowAroundTheRenderWidget)
{
    KestView view;
    EXPECT_EQ(view.objectName(), "mvo__kest__KestView");
    EXPECT_EQ(view.windowTitle(), "qtKEST");
    EXPECT_EQ(view.size(), QSize(926, 300));
    EXPECT_STREQ(view.metaObject()->className(), "mvo::kest::KestView");
    // With several bases, the interface part can lie at another address than the window. The
    // metacast must give the address of that part, so it is compared with a static_cast and not
    // with &view itself.
    EXPECT_EQ(view.qt_metacast("IDialogProvider"), static_cast<mvo::kest::IDialogProvider*>(&view));

    auto* central = qobject_cast<mvo::kest::RenderWidget*>(view.centralWidget());
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(central->objectName(), "centralWidget");
    EXPECT_EQ(view.getRenderWidget(), central);
    EXPECT_EQ(view.getRenderWindow(), central->getRenderWindow());
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    // The window takes no focus of its own; focus set on it goes on to the render widget, where
    // the keys are handled.
    EXPECT_EQ(view.focusProxy(), central);
    EXPECT_EQ(view.getEditor(), nullptr);
    EXPECT_EQ(view.getViewport(), nullptr);
}

TEST(KestView, BindsOnceAndBecomesTheViewportsProvider)
{
    // Declared before the view, so the view is destroyed first and does not outlive the editor it
    // was bound to.
    mvo::kest::Editor editor;
    EditorViewport* viewport = editor.createEditorViewport(nullptr);
    KestView view;
    view.setEditor(&editor, viewport);
    EXPECT_EQ(view.getEditor(), &editor);
    EXPECT_EQ(view.getViewport(), viewport);
    EXPECT_EQ(viewport->dialog_provider, &view);

    // From here a failed engine assertion arrives as an exception that the test can catch. The
    // first binding above is already done and must succeed without it.
    kest::testing::ScopedExceptionMode exceptions;
    EditorViewport* other = editor.createEditorViewport(nullptr);
    try {
        view.setEditor(&editor, other);
        ADD_FAILURE() << "bound twice";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find("Resetting the editor is currently not supported!"), std::string::npos)
            << e.what();
    }
    // The refused call must fail before it touches its arguments: the second viewport still has no
    // provider.
    EXPECT_EQ(other->dialog_provider, nullptr);
}

TEST(KestView, ActivationMakesTheViewportTheActiveOne)
{
    mvo::kest::Editor editor;
    EditorViewport* viewport = editor.createEditorViewport(nullptr);
    KestView view;
    view.setEditor(&editor, viewport);
    int activated = 0;
    QObject::connect(&view, &KestView::viewWindowActivated, [&]() { ++activated; });

    // Sent first, while no viewport is active yet, so the null and the zero count below show that
    // losing the activation neither picks a viewport nor emits the signal.
    QEvent deactivate(QEvent::WindowDeactivate);
    EXPECT_TRUE(QApplication::sendEvent(&view, &deactivate));
    EXPECT_EQ(editor.getActiveViewport(), nullptr);
    EXPECT_EQ(activated, 0);

    QEvent activate(QEvent::WindowActivate);
    EXPECT_TRUE(QApplication::sendEvent(&view, &activate));
    EXPECT_EQ(editor.getActiveViewport(), viewport);
    EXPECT_EQ(activated, 1);
}

TEST(KestView, KeysReachTheEngineThroughTheRenderWidgetOnce)
{
    // The timer is global to the process and another test may have started it already, so it is
    // started only once.
    if (!Timer_inited) {
        timer_start();
    }
    keyboard_init();
    // Drops keys left by an earlier test; the pops below expect exactly the codes sent here.
    keyboard_flush();
    KestView view;

    // Held A: the first press counts, repeats do not.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // The last argument marks the event as an auto-repeat, as the system sends while a key is
    // held.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &repeat);
    QApplication::sendEvent(&view, &repeat);
    EXPECT_EQ(keyboard_pop_key(), KEY_A);
    // Zero means the queue is empty: three events sent to the window gave one key code.
    EXPECT_EQ(keyboard_pop_key(), 0);

    // Keys outside the map come back to the window and stop there.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    QApplication::sendEvent(&view, &shifted);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(&view, &other);
    EXPECT_EQ(keyboard_pop_key(), 0);

    // The key and its modifiers choose the code together: Key_8 with the keypad modifier gives
    // KEY_PAD8, while the plain Key_8 sent after the loop gives nothing.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_8, Qt::KeypadModifier, KEY_PAD8},         {Qt::Key_Escape, Qt::NoModifier, KEY_ESC},
        {Qt::Key_Space, Qt::NoModifier, KEY_SPACEBAR},     {Qt::Key_Z, Qt::NoModifier, KEY_Z},
        {Qt::Key_Minus, Qt::KeypadModifier, KEY_PADMINUS}, {Qt::Key_Plus, Qt::KeypadModifier, KEY_PADPLUS},
        {Qt::Key_0, Qt::KeypadModifier, KEY_PAD0},
    };
    for (const Case& c : cases) {
        // Sent to the render widget directly, without the window's forwarding. No releases are
        // sent, so each case uses a key that is not yet down, and each pop empties the queue for
        // the next.
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(view.getRenderWidget(), &key);
        EXPECT_EQ(keyboard_pop_key(), c.code) << c.key;
    }
    // The 8 of the main keys is no keypad key.
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, "8");
    QApplication::sendEvent(&view, &digit);
    EXPECT_EQ(keyboard_pop_key(), 0);
}

// Whether the engine holds the key down now: the first look takes what was
// held since the last one, the second tells.
static bool engine_key_down(int code)
{
    // The result is dropped on purpose. For a key held 50 ms and just released, this call uses up
    // those 50 ms, and the next one sees only the 5 ms of the wait, in which the key was up.
    keyboard_down_fraction(code);
    QTest::qWait(5);
    // A key held through the wait gives a fraction near 1, a released one near 0; the middle
    // leaves room for uneven timing.
    return keyboard_down_fraction(code) > 0.5f;
}

TEST(KestView, AKeyIsDownOnlyFromItsPressToItsRelease)
{
    if (!Timer_inited) {
        timer_start();
    }
    keyboard_init();
    keyboard_flush();
    KestView view;
    QWidget* render = view.getRenderWidget();
    // Another widget that has the focus when a release comes: after a click
    // or a drag in the view its window takes the focus, and the focus can
    // move on while a key is down.
    QLineEdit elsewhere;

    // Press and release have their own modifiers because Shift can change in between. Keypad 6
    // goes down with the keypad modifier alone and comes up with Shift added; the release must
    // still end KEY_PAD6, so it cannot depend on equal modifiers.
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers press;
        Qt::KeyboardModifiers release;
        QWidget* release_to;
        int code;
    };
    const Case cases[] = {
        {"a release that goes to another widget", Qt::Key_4, Qt::KeypadModifier, Qt::KeypadModifier, &elsewhere,
         KEY_PAD4},
        {"a release with Shift pressed meanwhile", Qt::Key_6, Qt::KeypadModifier,
         Qt::KeypadModifier | Qt::ShiftModifier, render, KEY_PAD6},
        {"a release that goes to the main window", Qt::Key_8, Qt::KeypadModifier, Qt::KeypadModifier, &view,
         KEY_PAD8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QKeyEvent press(QEvent::KeyPress, c.key, c.press);
        // The press goes to the render widget in every case; only the release changes its
        // receiver.
        QApplication::sendEvent(render, &press);
        EXPECT_TRUE(engine_key_down(c.code));
        QKeyEvent release(QEvent::KeyRelease, c.key, c.release);
        // sendEvent delivers straight to the receiver, so the line edit needs neither to be shown
        // nor to have the focus.
        QApplication::sendEvent(c.release_to, &release);
        EXPECT_FALSE(engine_key_down(c.code));
    }

    // A release whose press went elsewhere holds no time of the key.
    keyboard_flush();
    // Starts a new measuring span. If the lone release below counted as the end of a hold, the 20
    // ms that follow would show up as held time.
    keyboard_down_fraction(KEY_PAD8);
    QTest::qWait(20);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_8, Qt::KeypadModifier);
    QApplication::sendEvent(render, &release);
    EXPECT_EQ(keyboard_down_fraction(KEY_PAD8), 0.0f);
}

TEST(KestView, ButtonBoxAnswers)
{
    KestView view;

    // Question, Yes and No: No is the default, so Enter answers No.
    ASSERT_NO_FATAL_FAILURE(answer_modal([](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->windowTitle(), "Title");
        // The literal's bytes are UTF-8; the umlaut comes out right only if the window decodes the
        // text as UTF-8.
        EXPECT_EQ(message->text(), QString::fromUtf8("Änderung?"));
        EXPECT_EQ(message->icon(), QMessageBox::Question);
        EXPECT_EQ(message->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        // Must come last: the key closes the box, and showButtonDialog below then returns.
        QTest::keyClick(box, Qt::Key_Enter);
    }));
    EXPECT_EQ(view.showButtonDialog(DialogType::Question, "Title", "Änderung?",
                                    buttons({MessageButton::Yes, MessageButton::No})),
              MessageButton::No);

    // Error, Ok and Cancel: Ok is the default, Escape answers Cancel.
    ASSERT_NO_FATAL_FAILURE(answer_modal([](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->icon(), QMessageBox::Critical);
        EXPECT_EQ(static_cast<QAbstractButton*>(message->defaultButton()), message->button(QMessageBox::Ok));
        QTest::keyClick(box, Qt::Key_Escape);
    }));
    EXPECT_EQ(
        view.showButtonDialog(DialogType::Error, "E", "text", buttons({MessageButton::Ok, MessageButton::Cancel})),
        MessageButton::Cancel);

    // The same pair of buttons, now answered with Enter, which presses the default Ok.
    ASSERT_NO_FATAL_FAILURE(answer_modal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Enter); }));
    EXPECT_EQ(
        view.showButtonDialog(DialogType::Warning, "W", "text", buttons({MessageButton::Ok, MessageButton::Cancel})),
        MessageButton::Ok);

    // Yes alone is the default then.
    ASSERT_NO_FATAL_FAILURE(answer_modal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Enter); }));
    EXPECT_EQ(view.showButtonDialog(DialogType::Information, "I", "text", buttons({MessageButton::Yes})),
              MessageButton::Yes);

    // No buttons asked for: whatever Qt shows, closing it is Cancel.
    ASSERT_NO_FATAL_FAILURE(answer_modal([](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        // Qt's own Ok, pressed.
        ASSERT_NE(message->button(QMessageBox::Ok), nullptr);
        // Qt adds this Ok to a box without buttons. It was not asked for, so pressing it still
        // answers Cancel.
        message->button(QMessageBox::Ok)->click();
    }));
    EXPECT_EQ(view.showButtonDialog(DialogType::Information, "I", "text", MessageButtons()), MessageButton::Cancel);
    // Closed without pressing a button, and with a type given as a bare number: a box must still
    // open.
    ASSERT_NO_FATAL_FAILURE(answer_modal([](QWidget* box) { box->close(); }));
    EXPECT_EQ(view.showButtonDialog(static_cast<DialogType>(9), "?", "text", MessageButtons()), MessageButton::Cancel);
}

TEST(KestView, ModalDialogRunsOverTheWindow)
{
    KestView view;
    PlainDialog plain;
    // No answer is queued, so this call must return by itself and not open anything.
    EXPECT_FALSE(view.showModalDialog(&plain));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QWidget holder;
    // Has a parent of its own, so that putting it back afterwards can be told from leaving it
    // without one.
    AcceptingDialog dialog(&holder);
    ASSERT_NO_FATAL_FAILURE(answer_modal([&view](QWidget* modal) {
        EXPECT_EQ(modal->parentWidget(), &view);
        // Giving a widget a new parent with plain setParent() clears its window flags and would
        // embed it in the window; the dialog flag must survive the move.
        EXPECT_TRUE(modal->windowFlags() & Qt::Dialog);
        static_cast<QDialog*>(modal)->accept();
    }));
    EXPECT_TRUE(view.showModalDialog(&dialog));
    // The window is the parent only during the run; afterwards the earlier parent owns the dialog
    // again.
    EXPECT_EQ(dialog.parentWidget(), &holder);

    ASSERT_NO_FATAL_FAILURE(answer_modal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); }));
    // The same object runs a second time, so the first run must leave it usable.
    EXPECT_FALSE(view.showModalDialog(&dialog));
}

TEST(RenderWindow, UpdateRequestsAreTakenButDrawNothingUntilBoundAndStarted)
{
    mvo::kest::Editor editor;
    EditorViewport* viewport = editor.createEditorViewport(nullptr);
    mvo::kest::RenderWidget widget;
    QWindow* window = widget.getRenderWindow();

    // Unbound: taken, nothing drawn.
    QEvent unbound(QEvent::UpdateRequest);
    // True means the window handled the event itself. No editor or viewport is set yet, so the
    // handler has to cope with both missing.
    EXPECT_TRUE(QApplication::sendEvent(window, &unbound));

    // Bound before the start-up has completed: taken, the renderer is not
    // asked (it would need the engine's graphics).
    widget.setEditor(&editor, viewport);
    QEvent early(QEvent::UpdateRequest);
    EXPECT_TRUE(QApplication::sendEvent(window, &early));
    // The surface is the very window that took the events, not a second one.
    EXPECT_EQ(widget.getRenderSurface(), window);
}
