/*
 * Routes the closing of a model-backed dialog through done(), where the model commits before an
 * accepted close and discards after a rejected one. closeEvent() stands in front of it: it asks
 * hasUnsavedChanges() and, if needed, the user, and then ends in accept(), in QDialog's own close,
 * which rejects, or in an ignored event that changes nothing.
 */
#include "ui/dialogs/ModelDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/IDialogProvider.h"
#include "mission/dialogs/AbstractDialogModel.h"

#include <QCloseEvent>

#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// Through the viewport's provider, or the editor's routing while the viewport
// has none.
MessageButton askKeepChanges(EditorViewport* viewport, const QString& title, const QString& text)
{
    MessageButtons buttons;
    buttons.set(MessageButton::Yes);
    buttons.set(MessageButton::No);
    buttons.set(MessageButton::Cancel);
    const std::string title8 = title.toUtf8().toStdString();
    const std::string text8 = text.toUtf8().toStdString();
    if (viewport->dialog_provider != nullptr) {
        return viewport->dialog_provider->showButtonDialog(DialogType::Question, title8, text8, buttons);
    }
    return viewport->editor->showButtonDialog(DialogType::Question, title8, text8, buttons);
}

} // namespace

ModelDialog::ModelDialog(QWidget* parent, EditorViewport* viewport) : QDialog(parent), _viewport(viewport) {}

void ModelDialog::done(int result)
{
    // The commit comes before QDialog::done(), because that call hides the dialog and emits
    // accepted(). A refusal returns with the dialog still visible, which is what closeEvent()
    // tests after accept().
    if (result == QDialog::Accepted && !dialogModel()->commit()) {
        return;
    }
    QDialog::done(result);
    if (result != QDialog::Accepted) {
        dialogModel()->discard();
    }
}

void ModelDialog::closeEvent(QCloseEvent* event)
{
    if (!hasUnsavedChanges()) {
        QDialog::closeEvent(event);
        return;
    }
    switch (askKeepChanges(_viewport, tr("Changes detected"), tr("Do you want to keep your changes?"))) {
    case MessageButton::Yes:
        accept();
        // A refused commit keeps the dialog open.
        event->setAccepted(!isVisible());
        break;
    case MessageButton::No:
        QDialog::closeEvent(event);
        break;
    // Cancel lands here, and so does an answer that is neither Yes nor No.
    default:
        event->ignore();
        break;
    }
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
