/*
 * Shows the shield state of one team and one ship class on two pairs of radio buttons. A choice in
 * a combo moves the model to another team or class, a radio button sets the state for it, and
 * modelChanged runs updateUI() to show the result. The combos are filled on the first refresh and
 * afterwards only change their current row. Closing, by Escape too, goes through the question in
 * ModelDialog.
 */
#include "ui/dialogs/ShieldSystemDialog.h"

#include "ui/util.h"
#include "ui_ShieldSystemDialog.h"

#include "mission/Editor.h"
#include "mission/dialogs/ShieldSystemDialogModel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>

#include <string>
#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// Leaves a combo that has items alone, so refreshes keep its rows. The row numbers are the model's
// team and class indexes, so the names must stay in the model's order.
void fillOnce(QComboBox* combo, const std::vector<std::string>& names)
{
    if (combo->count() > 0) {
        return;
    }
    for (const std::string& name : names) {
        combo->addItem(QString::fromStdString(name));
    }
}

// Checks the button of the state; a mixed state (some ships with shields,
// some without) checks neither, which an exclusive group allows only while
// it is not exclusive.
void showState(QButtonGroup* group, QAbstractButton* on, QAbstractButton* off, int state)
{
    group->setExclusive(false);
    on->setChecked(state == ShieldsOn);
    off->setChecked(state == ShieldsOff);
    // Exclusivity has to come back, or the user's next click would leave both buttons checked.
    group->setExclusive(true);
}

} // namespace

ShieldSystemDialog::ShieldSystemDialog(QWidget* parent, EditorViewport* viewport)
    : ModelDialog(parent, viewport), ui(new Ui::ShieldSystemDialog()),
      _model(new ShieldSystemDialogModel(this, viewport))
{
    ui->setupUi(this);

    ShieldSystemDialogModel* model = _model.get();
    connect(model, &AbstractDialogModel::modelChanged, this, &ShieldSystemDialog::updateUI);

    connect(ui->shipTeamCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [model](int index) {
        if (index >= 0) {
            model->selectTeam(index);
        }
    });
    connect(ui->shipTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [model](int index) {
        if (index >= 0) {
            model->selectShipClass(index);
        }
    });
    // Switching buttons signals both; they agree on the state.
    connect(ui->teamHasShieldRadio, &QAbstractButton::toggled, this, [this, model](bool) {
        // Both buttons of a pair need a handler: from a mixed state neither is checked, so a click
        // toggles only the clicked one. Otherwise, clicking teamNoShieldRadio unchecks
        // teamHasShieldRadio, and both handlers set ShieldsOff.
        model->setTeamShieldState(ui->teamHasShieldRadio->isChecked() ? ShieldsOn : ShieldsOff);
    });
    connect(ui->teamNoShieldRadio, &QAbstractButton::toggled, this, [this, model](bool) {
        model->setTeamShieldState(ui->teamNoShieldRadio->isChecked() ? ShieldsOff : ShieldsOn);
    });
    connect(ui->typeHasShieldRadio, &QAbstractButton::toggled, this, [this, model](bool) {
        model->setClassShieldState(ui->typeHasShieldRadio->isChecked() ? ShieldsOn : ShieldsOff);
    });
    connect(ui->typeNoShieldRadio, &QAbstractButton::toggled, this, [this, model](bool) {
        model->setClassShieldState(ui->typeNoShieldRadio->isChecked() ? ShieldsOff : ShieldsOn);
    });

    updateUI();
    resize(sizeHint());
}

ShieldSystemDialog::~ShieldSystemDialog() = default;

void ShieldSystemDialog::updateUI()
{
    // Showing a state must not set one. For a mixed team, showState() unchecks teamHasShieldRadio;
    // unblocked, its handler would read that as ShieldsOff and set it for the whole team.
    auto blockers = collect_and_block_signals(this);

    fillOnce(ui->shipTeamCombo, _model->getTeamNames());
    ui->shipTeamCombo->setCurrentIndex(_model->getCurrentTeam());
    showState(ui->teamShieldOptionsButtonGroup, ui->teamHasShieldRadio, ui->teamNoShieldRadio,
        _model->getTeamState());

    fillOnce(ui->shipTypeCombo, _model->getClassNames());
    ui->shipTypeCombo->setCurrentIndex(_model->getCurrentClass());
    showState(ui->typeShieldOptionsButtonGroup, ui->typeHasShieldRadio, ui->typeNoShieldRadio,
        _model->getClassState());
}

void ShieldSystemDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The key is kept from QDialog's handler, whose reject() would reach done() and discard
        // the edits. close() sends a close event instead, which arrives in
        // ModelDialog::closeEvent().
        event->ignore();
        close();
        return;
    }
    ModelDialog::keyPressEvent(event);
}

AbstractDialogModel* ShieldSystemDialog::dialogModel() const
{
    return _model.get();
}

bool ShieldSystemDialog::hasUnsavedChanges() const
{
    return _model->hasPendingChanges();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
