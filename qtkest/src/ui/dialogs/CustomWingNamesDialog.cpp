/*
 * Ties ten line edits to slots of the wing names model. Typing passes the text to the model's
 * setter for that slot, and the model's modelChanged signal brings updateUI back to show what the
 * model holds. The two overrides at the end hand the model and its pending state to ModelDialog.
 */
#include "ui/dialogs/CustomWingNamesDialog.h"

#include "ui_CustomWingNamesDialog.h"

#include "mission/dialogs/CustomWingNamesDialogModel.h"

#include <QLineEdit>

#include <cstddef>
#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

CustomWingNamesDialog::CustomWingNamesDialog(QWidget* parent, EditorViewport* viewport)
    : ModelDialog(parent, viewport), ui(new Ui::CustomWingNamesDialog()),
      _model(new CustomWingNamesDialogModel(this, viewport))
{
    ui->setupUi(this);

    connect(_model.get(), &AbstractDialogModel::modelChanged, this, &CustomWingNamesDialog::updateUI);

    // The setter and slot are captured by value, as the handler outlives this constructor. The
    // model gets the name as UTF-8.
    auto bind = [this](QLineEdit* edit, void (CustomWingNamesDialogModel::*set)(const std::string&, std::size_t),
                    std::size_t index) {
        connect(edit, &QLineEdit::textChanged, this, [this, set, index](const QString& text) {
            (_model.get()->*set)(text.toUtf8().toStdString(), index);
        });
    };
    // Edits count from 1 and slots from 0, so squadronWing_4 writes slot 3; updateUI must keep the
    // same pairs.
    bind(ui->startingWing_1, &CustomWingNamesDialogModel::setStartingWing, 0);
    bind(ui->startingWing_2, &CustomWingNamesDialogModel::setStartingWing, 1);
    bind(ui->startingWing_3, &CustomWingNamesDialogModel::setStartingWing, 2);
    bind(ui->squadronWing_1, &CustomWingNamesDialogModel::setSquadronWing, 0);
    bind(ui->squadronWing_2, &CustomWingNamesDialogModel::setSquadronWing, 1);
    bind(ui->squadronWing_3, &CustomWingNamesDialogModel::setSquadronWing, 2);
    bind(ui->squadronWing_4, &CustomWingNamesDialogModel::setSquadronWing, 3);
    bind(ui->squadronWing_5, &CustomWingNamesDialogModel::setSquadronWing, 4);
    bind(ui->dogfightWing_1, &CustomWingNamesDialogModel::setTvTWing, 0);
    bind(ui->dogfightWing_2, &CustomWingNamesDialogModel::setTvTWing, 1);

    // Fills the edits once by hand, since modelChanged would do so only at the first change.
    updateUI();
    resize(sizeHint());
}

CustomWingNamesDialog::~CustomWingNamesDialog() = default;

void CustomWingNamesDialog::updateUI()
{
    // Not blocked: an edit given the model's own name changes nothing there.
    auto show = [](QLineEdit* edit, const std::string& name) {
        const QString text = QString::fromStdString(name);
        // setText also moves the cursor to the end, so equal text is left alone while the user
        // types.
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    show(ui->startingWing_1, _model->getStartingWing(0));
    show(ui->startingWing_2, _model->getStartingWing(1));
    show(ui->startingWing_3, _model->getStartingWing(2));
    show(ui->squadronWing_1, _model->getSquadronWing(0));
    show(ui->squadronWing_2, _model->getSquadronWing(1));
    show(ui->squadronWing_3, _model->getSquadronWing(2));
    show(ui->squadronWing_4, _model->getSquadronWing(3));
    show(ui->squadronWing_5, _model->getSquadronWing(4));
    show(ui->dogfightWing_1, _model->getTvTWing(0));
    show(ui->dogfightWing_2, _model->getTvTWing(1));
}

AbstractDialogModel* CustomWingNamesDialog::dialogModel() const
{
    return _model.get();
}

bool CustomWingNamesDialog::hasUnsavedChanges() const
{
    return _model->hasPendingChanges();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
