// The text still being typed when a window closes: each kind of field that
// hands its text over only when it loses the focus, typed into and left
// focused, then the window closed: the window's close handling already sees
// the text, and a window that stays open gives the field its focus back.
#include "ui/pending_edit.h"

#include "typing.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

namespace
{

// A window whose close records what its field's handler holds by then, and
// can refuse to close.
class RecordingWindow : public QDialog
{
public:
    QString taken;
    QString takenAtClose;
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        takenAtClose = taken;
        if (refuse) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
};

// A field of one kind in the window, wired to record what it hands over; the
// widget to focus and type into once shown (an item editor opens then).
struct Field {
    const char* kind;
    std::function<QWidget*(RecordingWindow&)> make;
    // Starts the typing: the widget that then has the focus.
    std::function<QWidget*(QWidget*)> begin;
};

QWidget* focus_itself(QWidget* field)
{
    field->setFocus(Qt::OtherFocusReason);
    return field;
}

QWidget* edit_first_item(QWidget* field)
{
    auto* view = static_cast<QAbstractItemView*>(field);
    view->setFocus(Qt::OtherFocusReason);
    const QModelIndex first = view->model()->index(0, 0);
    view->setCurrentIndex(first);
    view->edit(first);
    return QApplication::focusWidget();
}

const Field fields[] = {
    {"line edit",
     [](RecordingWindow& window) {
         auto* edit = new QLineEdit("before", &window);
         QObject::connect(edit, &QLineEdit::editingFinished, &window, [&window, edit] { window.taken = edit->text(); });
         return edit;
     },
     focus_itself},
    {"editable combo box",
     [](RecordingWindow& window) {
         auto* combo = new QComboBox(&window);
         combo->setEditable(true);
         combo->addItem("before");
         QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, &window,
                          [&window, combo] { window.taken = combo->currentText(); });
         return combo;
     },
     focus_itself},
    {"spin box taking its value on leaving",
     [](RecordingWindow& window) {
         auto* spin = new QSpinBox(&window);
         spin->setRange(0, 99999);
         spin->setKeyboardTracking(false);
         QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), &window,
                          [&window](int value) { window.taken = QString::number(value); });
         return spin;
     },
     focus_itself},
    {"tree item edited in place",
     [](RecordingWindow& window) {
         auto* tree = new QTreeWidget(&window);
         auto* item = new QTreeWidgetItem(tree, QStringList{"before"});
         item->setFlags(item->flags() | Qt::ItemIsEditable);
         QObject::connect(tree, &QTreeWidget::itemChanged, &window,
                          [&window](QTreeWidgetItem* changed, int) { window.taken = changed->text(0); });
         return tree;
     },
     edit_first_item},
    {"list item edited in place",
     [](RecordingWindow& window) {
         auto* list = new QListWidget(&window);
         auto* item = new QListWidgetItem("before", list);
         item->setFlags(item->flags() | Qt::ItemIsEditable);
         QObject::connect(list, &QListWidget::itemChanged, &window,
                          [&window](QListWidgetItem* changed) { window.taken = changed->text(); });
         return list;
     },
     edit_first_item},
};

// The ways a window is closed with a field focused.
struct Closing {
    const char* way;
    std::function<void(QWidget&)> close;
};

const Closing closings[] = {
    {"close()", [](QWidget& window) { window.close(); }},
    // As the window manager's close button and Alt+F4 reach the window.
    {"the window's close control", [](QWidget& window) { window.windowHandle()->close(); }},
};

class PendingEdit : public ::testing::Test
{
protected:
    void SetUp() override { mvo::kest::takePendingEditsOnClose(); }

    // The window with the field, shown and active, the field focused and
    // "1234" typed into it; null after a failure.
    QWidget* typeInto(RecordingWindow& window, const Field& field)
    {
        auto* layout = new QVBoxLayout(&window);
        QWidget* widget = field.make(window);
        layout->addWidget(widget);
        // A second field, which the first one's focus must not go to.
        layout->addWidget(new QLineEdit(&window));
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window)) {
            ADD_FAILURE() << "the window is not active";
            return nullptr;
        }
        QWidget* typing = field.begin(widget);
        if (typing == nullptr || QApplication::focusWidget() != typing) {
            ADD_FAILURE() << "the field has not the focus";
            return nullptr;
        }
        kest::testing::type_over(typing, "1234");
        EXPECT_EQ(QApplication::focusWidget(), typing);
        EXPECT_EQ(window.taken, QString()) << "handed over before leaving the field";
        return widget;
    }
};

TEST_F(PendingEdit, EveryKindOfFieldHandsItsTextOverBeforeTheWindowDecides)
{
    for (const Field& field : fields) {
        for (const Closing& closing : closings) {
            SCOPED_TRACE(std::string(field.kind) + ", " + closing.way);
            RecordingWindow window;
            ASSERT_NE(typeInto(window, field), nullptr);
            closing.close(window);
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(window.takenAtClose, "1234");
            EXPECT_EQ(window.taken, "1234");
        }
    }
}

// A window that stays open (its close asks, and the answer keeps it) gives
// the field the focus back, or the list whose item editor went.
TEST_F(PendingEdit, AWindowThatStaysOpenGivesTheFocusBack)
{
    for (const Field& field : fields) {
        SCOPED_TRACE(field.kind);
        RecordingWindow window;
        window.refuse = true;
        QWidget* widget = typeInto(window, field);
        ASSERT_NE(widget, nullptr);
        window.close();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.takenAtClose, "1234");
        EXPECT_TRUE(kest::testing::wait_until([&] {
            QCoreApplication::processEvents();
            return QApplication::focusWidget() == widget;
        })) << "the focus is on "
            << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className()
                                                       : "nothing");
        // The text is still there to go on typing.
        QTest::keyClicks(QApplication::focusWidget(), "5");
        window.refuse = false;
        window.close();
        const bool item = qobject_cast<QAbstractItemView*>(widget) != nullptr;
        EXPECT_EQ(window.takenAtClose, item ? QString("1234") : QString("12345"));
    }
}

// The field of a window that is not the active one handed its text over
// when the window lost the activation; its close leaves the focus alone.
TEST_F(PendingEdit, AWindowWithoutTheActivationIsLeftAsItIs)
{
    RecordingWindow window;
    QWidget* widget = typeInto(window, fields[0]);
    ASSERT_NE(widget, nullptr);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(window.taken, "1234");
    window.taken.clear();
    mvo::kest::takePendingEdit(&window);
    EXPECT_EQ(window.taken, QString());
    EXPECT_EQ(window.focusWidget(), widget);
}

} // namespace
