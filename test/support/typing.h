// The editor tests' typing, as a designer types: a field of a window given
// the focus (an item of a tree edited in place), and text typed over what the
// field holds. Header only, for the test programs that link Qt.
#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

namespace kest
{
namespace testing
{

// Activates the window and gives the field the focus, or, for an item of a
// tree, opens the item's editor in place; the widget that then has the
// focus (the item's editor, null when none opened).
inline QWidget* focus_to_type(QWidget* window, QWidget* field, QTreeWidgetItem* item = nullptr)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (auto* tree = qobject_cast<QTreeWidget*>(field); tree != nullptr && item != nullptr) {
        tree->setFocus(Qt::OtherFocusReason);
        tree->setCurrentItem(item);
        tree->editItem(item, 0);
        return QApplication::focusWidget();
    }
    field->setFocus(Qt::OtherFocusReason);
    return field;
}

// Types the text over everything the focused widget holds: a line edit, an
// editable combo box, a spin box or a text box.
inline void type_over(QWidget* typing, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(typing)) {
        edit->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(typing)) {
        combo->lineEdit()->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(typing)) {
        spin->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(typing)) {
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(typing)) {
        rich->selectAll();
    }
    QTest::keyClicks(typing, text);
}

} // namespace testing
} // namespace kest
