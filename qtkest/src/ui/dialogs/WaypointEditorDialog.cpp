/*
 * Keeps a path list and a name field in step with the model. User input goes to the model through
 * the two field connections, and the model's modelChanged signal brings updateUI back to refill
 * both widgets. Typing changes the model's current name; commit follows separately, on accept, on
 * deactivation, on the parent's activation or through handOverEdits.
 */
#include "ui/dialogs/WaypointEditorDialog.h"

#include "ui/KestView.h"
#include "ui/pending_edit.h"
#include "ui/util.h"
#include "ui_WaypointEditorDialog.h"

#include "mission/EditorViewport.h"
#include "mission/dialogs/WaypointEditorDialogModel.h"

#include <QEvent>

namespace mvo {
namespace kest {
namespace dialogs {

// The viewport must not be null, since its editor is read here.
WaypointEditorDialog::WaypointEditorDialog(KestView* parent, EditorViewport* viewport)
    : QDialog(parent), _viewport(viewport), _editor(viewport->editor), ui(new Ui::WaypointEditorDialog()),
      _model(new WaypointEditorDialogModel(this, viewport))
{
    ui->setupUi(this);

    connect(this, &QDialog::accepted, _model.get(), &WaypointEditorDialogModel::commit);
    connect(this, &QDialog::rejected, _model.get(), &WaypointEditorDialogModel::discard);
    const auto activation =
        connect(parent, &KestView::viewWindowActivated, _model.get(), &WaypointEditorDialogModel::commit);
    // A closed dialog is not shown again: it must not go on committing (and
    // a name typed into it is committed already), so it goes.
    connect(this, &QDialog::finished, this, [this, activation]() {
        disconnect(activation);
        // Deferred, because this runs inside the dialog's own finished signal.
        deleteLater();
    });
    connect(_model.get(), &AbstractDialogModel::modelChanged, this, &WaypointEditorDialog::updateUI);

    connect(ui->pathSelection, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        _model->selectElement(ui->pathSelection->itemData(index).toInt());
    });
    connect(ui->nameEdit, &QLineEdit::textChanged, this,
        [this](const QString& text) { _model->setCurrentName(text.toUtf8().toStdString()); });

    updateUI();
    resize(sizeHint());
}

WaypointEditorDialog::~WaypointEditorDialog() = default;

void WaypointEditorDialog::updateUI()
{
    // Without this, clear() would report index -1, whose empty item data converts to 0, and
    // selectElement(0) would run in mid-refill.
    const auto blockers = collect_and_block_signals(this);

    ui->pathSelection->clear();
    for (const auto& element : _model->getElements()) {
        ui->pathSelection->addItem(QString::fromStdString(element.first), element.second);
    }
    // If no entry carries the current id, findData gives -1 and the list shows no selection.
    ui->pathSelection->setCurrentIndex(ui->pathSelection->findData(_model->getCurrentElementId()));
    ui->pathSelection->setEnabled(ui->pathSelection->count() > 0);

    // Each keystroke comes back here: an edit already showing the model's
    // name keeps its cursor.
    const QString name = QString::fromStdString(_model->getCurrentName());
    if (ui->nameEdit->text() != name) {
        ui->nameEdit->setText(name);
    }
    ui->nameEdit->setEnabled(_model->isEnabled());
}

bool WaypointEditorDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        _model->commit();
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void WaypointEditorDialog::handOverEdits()
{
    // Taken first, so that text an input method still holds reaches the model through textChanged
    // before the commit.
    takePendingEdit(this);
    _model->commit();
}

// Ends in accepted rather than rejected, so the model's commit runs, not its discard.
void WaypointEditorDialog::reject()
{
    accept();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
