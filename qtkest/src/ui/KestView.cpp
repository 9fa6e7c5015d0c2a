#include "ui/KestView.h"

#include "ui/dialogs/FormWingDialog.h"
#include "ui/widgets/renderwidget.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "globalincs/pstypes.h"
#include "io/key.h"

#include "ui_KestView.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace mvo {
namespace kest {

KestView::KestView() : QMainWindow(nullptr), ui(new Ui::KestView())
{
    ui->setupUi(this);

    // Keyboard focus always lands in the 3D view.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(ui->centralWidget);
}

KestView::~KestView() = default;

void KestView::setEditor(Editor* editor, EditorViewport* viewport)
{
    Assertion(kest == nullptr, "Resetting the editor is currently not supported!");
    Assertion(_viewport == nullptr, "Resetting the viewport is currently not supported!");

    kest = editor;
    _viewport = viewport;
    _viewport->dialog_provider = this;

    ui->centralWidget->setEditor(editor, viewport);
}

RenderWidget* KestView::getRenderWidget()
{
    return ui->centralWidget;
}

QWindow* KestView::getRenderWindow()
{
    return ui->centralWidget->getRenderWindow();
}

void KestView::showContextMenu(const QPoint& globalPos)
{
}

bool KestView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        keyboard_flush();
        if (kest != nullptr) {
            _viewport->hover_object = -1;
            kest->setActiveViewport(_viewport);
        }
        emit viewWindowActivated();
        return true;
    case QEvent::WindowDeactivate:
        keyboard_flush();
        if (_viewport != nullptr) {
            _viewport->hover_object = -1;
        }
        return true;
    default:
        return QMainWindow::event(event);
    }
}

void KestView::keyPressEvent(QKeyEvent* event)
{
    if (m_forwardingPress) {
        return;
    }
    m_forwardingPress = true;
    QCoreApplication::sendEvent(ui->centralWidget, event);
    m_forwardingPress = false;
}

void KestView::keyReleaseEvent(QKeyEvent* event)
{
    if (m_forwardingRelease) {
        return;
    }
    m_forwardingRelease = true;
    QCoreApplication::sendEvent(ui->centralWidget, event);
    m_forwardingRelease = false;
}

MessageButton KestView::showButtonDialog(DialogType type, const std::string& title, const std::string& message,
    const MessageButtons& buttons)
{
    QMessageBox box(this);
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(message));

    QMessageBox::StandardButtons qtButtons;
    if (buttons[MessageButton::Yes]) {
        qtButtons |= QMessageBox::Yes;
    }
    if (buttons[MessageButton::No]) {
        qtButtons |= QMessageBox::No;
    }
    if (buttons[MessageButton::Cancel]) {
        qtButtons |= QMessageBox::Cancel;
    }
    if (buttons[MessageButton::Ok]) {
        qtButtons |= QMessageBox::Ok;
    }
    // With none asked for, Qt's own Ok stays, so that the box can be closed.
    if (qtButtons != QMessageBox::NoButton) {
        box.setStandardButtons(qtButtons);
    }

    if (buttons[MessageButton::Ok]) {
        box.setDefaultButton(QMessageBox::Ok);
    } else if (buttons[MessageButton::Cancel]) {
        box.setDefaultButton(QMessageBox::Cancel);
    } else if (buttons[MessageButton::No]) {
        box.setDefaultButton(QMessageBox::No);
    } else if (buttons[MessageButton::Yes]) {
        box.setDefaultButton(QMessageBox::Yes);
    }

    switch (type) {
    case DialogType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case DialogType::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case DialogType::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case DialogType::Error:
    default:
        box.setIcon(QMessageBox::Critical);
        break;
    }

    const int result = box.exec();
    // A box without buttons of its own gets Qt's Ok; closing it is no answer.
    if (qtButtons == QMessageBox::NoButton) {
        return MessageButton::Cancel;
    }
    switch (result) {
    case QMessageBox::Ok:
        return MessageButton::Ok;
    case QMessageBox::Yes:
        return MessageButton::Yes;
    case QMessageBox::No:
        return MessageButton::No;
    default:
        return MessageButton::Cancel;
    }
}

std::unique_ptr<IDialog<dialogs::FormWingDialogModel>> KestView::createFormWingDialog()
{
    // No parent: the dialog gets the window as its parent while it runs.
    return std::make_unique<dialogs::FormWingDialog>(nullptr, _viewport);
}

bool KestView::showModalDialog(IBaseDialog* dialog)
{
    auto* qtDialog = dynamic_cast<QDialog*>(dialog);
    if (qtDialog == nullptr) {
        return false;
    }
    QWidget* oldParent = qtDialog->parentWidget();
    qtDialog->setParent(this, Qt::Dialog);
    const int result = qtDialog->exec();
    qtDialog->setParent(oldParent, Qt::Dialog);
    return result == QDialog::Accepted;
}

} // namespace kest
} // namespace mvo
