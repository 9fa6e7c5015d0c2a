#include "ui/pending_edit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace mvo
{
namespace kest
{

namespace
{

// Sees every event of the application before its receiver: a dialog
// window's close takes its pending edit first. The main window holds no
// field to type into; its close closes its dialogs first.
class PendingEditKeeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow()) {
                takePendingEdit(dialog);
            }
        }
        return false;
    }
};

} // namespace

void takePendingEdit(QWidget* window)
{
    if (window == nullptr) {
        return;
    }
    QWidget* top = window->window();
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != top) {
        return;
    }
    // The field, then each widget it lies in: an item editor goes when it
    // hands its text over, and the focus then comes back to its list.
    std::vector<QPointer<QWidget>> way;
    for (QWidget* widget = focus; widget != nullptr && widget != top; widget = widget->parentWidget()) {
        way.emplace_back(widget);
    }
    // As the focus leaving the field does: the field's own focus-out handling
    // (an input method's text committed first) hands the text over.
    focus->clearFocus();
    QPointer<QWidget> shown(top);
    QTimer::singleShot(0, top, [shown, way]() {
        // Unless the window went, or something else took the focus since.
        if (shown == nullptr || !shown->isVisible() || shown->focusWidget() != nullptr) {
            return;
        }
        for (const QPointer<QWidget>& widget : way) {
            if (widget != nullptr && widget->isVisible() && widget->isEnabled() &&
                widget->focusPolicy() != Qt::NoFocus) {
                widget->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    });
}

void takePendingEditsOnClose()
{
    static QPointer<PendingEditKeeper> keeper;
    if (keeper != nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    keeper = new PendingEditKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}

} // namespace kest
} // namespace mvo
