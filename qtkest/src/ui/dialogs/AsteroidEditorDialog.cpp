/*
 * Edits the mission's asteroid field through a model that holds a working copy. Widget changes go
 * to the model, and for the switches and radio buttons updateUI then sets the widgets from the
 * model again with their signals blocked, so the refresh does not feed back. Nothing reaches the
 * mission until the dialog is accepted and the model commits. Every way of closing by the user
 * passes through done, while loading another mission closes the dialog without commit or question.
 */
#include "ui/dialogs/AsteroidEditorDialog.h"

#include "ui/util.h"
#include "ui_AsteroidEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/IDialogProvider.h"
#include "mission/dialogs/AsteroidEditorDialogModel.h"

#include "species_defs/species_defs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

using Model = AsteroidEditorDialogModel;

// The species whose debris the lists offer: the model knows the sizes of the
// first three only.
constexpr int DEBRIS_SPECIES = (Model::NUM_DEBRIS_CHOICES - 1) / 3;

// The position in this list is the choice number the model stores: 0 is None, then come three
// sizes for each species. The medium debris of the second species is 1 + 1 * 3 + 1 = 5. Reordering
// the entries would change what a stored choice means.
QStringList debrisEntries()
{
    QStringList entries{AsteroidEditorDialog::tr("None")};
    // With fewer species loaded the list is shorter; two species give 1 + 2 * 3 = 7 entries.
    const int species = std::min(static_cast<int>(Species_info.size()), DEBRIS_SPECIES);
    for (int i = 0; i < species; ++i) {
        const QString name = QString::fromUtf8(Species_info[i].species_name);
        entries << name + " " + AsteroidEditorDialog::tr("Small") << name + " " + AsteroidEditorDialog::tr("Medium")
                << name + " " + AsteroidEditorDialog::tr("Large");
    }
    return entries;
}

} // namespace

AsteroidEditorDialog::AsteroidEditorDialog(QWidget* parent, EditorViewport* viewport)
    : QDialog(parent), _viewport(viewport), _editor(viewport->editor), ui(new Ui::AsteroidEditorDialog()),
      _model(new AsteroidEditorDialogModel(this, viewport)), _boxValidator(new QDoubleValidator(this)),
      _speedValidator(new QIntValidator(this))
{
    // Standard notation keeps exponents such as 1e3 out of the coordinates.
    _boxValidator->setNotation(QDoubleValidator::StandardNotation);
    _boxValidator->setDecimals(1);
    ui->setupUi(this);

    // Has to come before connectWidgets, which reads the asteroid count from the working copy.
    // updateUI comes last because it selects entries in combo boxes that connectWidgets fills.
    _model->updateWorkingCopy();

    // The working copy belonged to the mission before a new or opened one.
    connect(_editor, &Editor::missionLoaded, this, &AsteroidEditorDialog::closeUncommitted);
    connectWidgets();
    updateUI();
}

AsteroidEditorDialog::~AsteroidEditorDialog() = default;

// Meant to run once: a second call would double the connections and the combo box entries.
void AsteroidEditorDialog::connectWidgets()
{
    Model* model = _model.get();
    // For buttons whose state decides what else can be used: the model takes the change first,
    // then the whole dialog is refreshed from it. The inner lambda holds its own copy of handle,
    // since this helper ends with the function.
    auto refreshing = [this](QAbstractButton* button, std::function<void(bool)> handle) {
        connect(button, &QAbstractButton::toggled, this, [this, handle](bool checked) {
            handle(checked);
            updateUI();
        });
    };
    refreshing(ui->enabled, [model](bool on) { model->setFieldEnabled(on); });
    refreshing(ui->innerBoxEnabled, [model](bool on) { model->setInnerBoxEnabled(on); });
    refreshing(ui->checkBoxBrown, [model](bool on) { model->setAsteroidSubtypeUsed(0, on); });
    refreshing(ui->checkBoxBlue, [model](bool on) { model->setAsteroidSubtypeUsed(1, on); });
    refreshing(ui->checkBoxOrange, [model](bool on) { model->setAsteroidSubtypeUsed(2, on); });

    // The box shows a count of the mission's beyond the limits too.
    ui->spinBoxNumber->setRange(std::min(1, model->getNumAsteroids()), model->getMaxNumAsteroids());
    // Set before the connection is made, so showing the count is not taken for an edit. updateUI
    // does not touch this box.
    ui->spinBoxNumber->setValue(model->getNumAsteroids());
    connect(ui->spinBoxNumber, QOverload<int>::of(&QSpinBox::valueChanged), model, &Model::setNumAsteroids);

    // Every combo box directly inside fieldProperties becomes a debris slot, numbered by its place
    // in the sorted names. Adding or renaming one there shifts the slots. The comparison is by
    // text, so a name ending in 10 would come before one ending in 2.
    _debrisCombos = ui->fieldProperties->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(_debrisCombos.begin(), _debrisCombos.end(),
        [](const QComboBox* a, const QComboBox* b) { return a->objectName() < b->objectName(); });
    const QStringList entries = debrisEntries();
    for (int slot = 0; slot < _debrisCombos.size(); ++slot) {
        // Filling an empty combo box selects its first entry and signals it. The connection
        // follows afterwards, so the model's choices are not overwritten with None.
        _debrisCombos[slot]->addItems(entries);
        connect(_debrisCombos[slot], QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [model, slot](int index) {
                // A combo box without a selection reports -1, which is no choice for the model.
                if (index >= 0) {
                    model->setDebrisChoice(slot, index);
                }
            });
    }

    // Each button sets what it stands for, checked or not: the one that
    // loses the check signals first, so the clicked one's value stays.
    refreshing(ui->radioButtonActiveField, [model](bool) {
        // An active field takes asteroids only, so the genre changes along with the type. Going
        // from passive ship debris to active, the passive button's handler runs first and sets
        // PassiveField, then this one sets ActiveField and AsteroidGenre.
        model->setFieldType(Model::ActiveField);
        model->setDebrisGenre(Model::AsteroidGenre);
    });
    refreshing(ui->radioButtonPassiveField, [model](bool) { model->setFieldType(Model::PassiveField); });
    refreshing(ui->radioButtonAsteroid, [model](bool) { model->setDebrisGenre(Model::AsteroidGenre); });
    refreshing(ui->radioButtonShip, [model](bool) { model->setDebrisGenre(Model::ShipDebrisGenre); });

    for (const auto& edit : boxEdits()) {
        const int coordinate = edit.second;
        // Edits only: texts the refresh sets do not come back.
        connect(edit.first, &QLineEdit::textEdited, this,
            [model, coordinate](const QString& text) { model->setBoxText(coordinate, text); });
        // While typing, the validator lets through unfinished texts such as a lone minus sign or
        // an empty field, and textEdited passes those to the model too.
        edit.first->setValidator(_boxValidator);
    }
    // Shown only: no model value takes an edited speed.
    ui->lineEditAvgSpeed->setValidator(_speedValidator);
}

// The one table that pairs each edit with its coordinate. connectWidgets and updateUI both walk
// it, so what is typed and what is shown cannot end up on different coordinates.
std::vector<std::pair<QLineEdit*, int>> AsteroidEditorDialog::boxEdits() const
{
    return {
        {ui->lineEdit_obox_minX, Model::OuterMinX},
        {ui->lineEdit_obox_minY, Model::OuterMinY},
        {ui->lineEdit_obox_minZ, Model::OuterMinZ},
        {ui->lineEdit_obox_maxX, Model::OuterMaxX},
        {ui->lineEdit_obox_maxY, Model::OuterMaxY},
        {ui->lineEdit_obox_maxZ, Model::OuterMaxZ},
        {ui->lineEdit_ibox_minX, Model::InnerMinX},
        {ui->lineEdit_ibox_minY, Model::InnerMinY},
        {ui->lineEdit_ibox_minZ, Model::InnerMinZ},
        {ui->lineEdit_ibox_maxX, Model::InnerMaxX},
        {ui->lineEdit_ibox_maxY, Model::InnerMaxY},
        {ui->lineEdit_ibox_maxZ, Model::InnerMaxZ},
    };
}

// Sets the widgets from the model, never the other way. It runs inside the toggled handlers, so
// every value it shows must already be in the model.
void AsteroidEditorDialog::updateUI()
{
    // Held in a variable for the whole function. Without the block, each setChecked below that
    // changes a button would call its handler, which calls this function again.
    auto blockers = collect_and_block_signals(this);
    const Model* model = _model.get();

    const bool exists = model->getFieldEnabled();
    const bool active = model->getFieldType() == Model::ActiveField;
    const bool asteroids = model->getDebrisGenre() == Model::AsteroidGenre;
    const bool inner = model->getInnerBoxEnabled();

    ui->enabled->setChecked(exists);
    ui->innerBoxEnabled->setChecked(inner);

    ui->checkBoxBrown->setChecked(model->isAsteroidSubtypeUsed(0));
    ui->checkBoxBlue->setChecked(model->isAsteroidSubtypeUsed(1));
    ui->checkBoxOrange->setChecked(model->isAsteroidSubtypeUsed(2));

    (active ? ui->radioButtonActiveField : ui->radioButtonPassiveField)->setChecked(true);
    (asteroids ? ui->radioButtonAsteroid : ui->radioButtonShip)->setChecked(true);

    ui->radioButtonShip->setToolTip(active ? tr("Ship Debris is only allowed in passive fields") : QString());

    ui->fieldProperties->setEnabled(exists);
    ui->outerBox->setEnabled(exists);
    ui->innerBox->setEnabled(exists);
    // Only an active field uses the inner box. In a passive one the check mark stays as the model
    // has it but is greyed, so it returns with the active type.
    ui->innerBoxEnabled->setEnabled(exists && active);

    const bool innerUsed = inner && active;
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->label_ibox_minX, ui->label_ibox_maxX,
             ui->label_ibox_minY, ui->label_ibox_maxY, ui->label_ibox_minZ, ui->label_ibox_maxZ, ui->lineEdit_ibox_minX,
             ui->lineEdit_ibox_maxX, ui->lineEdit_ibox_minY, ui->lineEdit_ibox_maxY, ui->lineEdit_ibox_minZ,
             ui->lineEdit_ibox_maxZ}) {
        widget->setEnabled(innerUsed);
    }

    ui->radioButtonShip->setEnabled(!active);
    ui->checkBoxBrown->setEnabled(asteroids);
    ui->checkBoxBlue->setEnabled(asteroids);
    ui->checkBoxOrange->setEnabled(asteroids);

    ui->lineEditAvgSpeed->setText(model->getAvgSpeed());

    for (int slot = 0; slot < _debrisCombos.size(); ++slot) {
        // An index past the end of the list leaves the combo box blank. As its signals are
        // blocked, the model keeps its choice.
        _debrisCombos[slot]->setCurrentIndex(model->debrisChoice(slot));
        _debrisCombos[slot]->setEnabled(!asteroids);
    }

    for (const auto& edit : boxEdits()) {
        const QString text = model->getBoxText(edit.second);
        // An equal text is left alone, with the cursor where it was.
        if (edit.first->text() != text) {
            edit.first->setText(text);
        }
    }
}

// Accept, reject, Escape and the window's close button all arrive here. Returning without calling
// QDialog::done keeps the dialog open with its edits.
void AsteroidEditorDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        // A refused commit told the user why and keeps the edits.
        if (!_model->commit()) {
            return;
        }
    } else if (_model->isModified()) {
        MessageButtons buttons;
        buttons.set(MessageButton::Ok);
        buttons.set(MessageButton::Cancel);
        const std::string title = tr("Question").toUtf8().toStdString();
        const std::string text = tr("You have unsaved changes, do you wish to discard them?").toUtf8().toStdString();
        // The viewport's dialog provider asks if there is one, otherwise the editor does.
        const MessageButton answer =
            _viewport->dialog_provider != nullptr
                ? _viewport->dialog_provider->showButtonDialog(DialogType::Question, title, text, buttons)
                : _editor->showButtonDialog(DialogType::Question, title, text, buttons);
        // Only Ok discards the edits; any other answer leads back to the dialog.
        if (answer != MessageButton::Ok) {
            return;
        }
    }
    QDialog::done(result);
    // The edits are now committed or given up, so the mark is cleared and closing again raises no
    // question.
    _model->unsetModified();
}

// Calls QDialog::done directly, past this class's own done: a commit would write the old mission's
// values into the new one, and a question could hold the dialog open with them. A dialog that is
// not visible is left as it is.
void AsteroidEditorDialog::closeUncommitted()
{
    if (isVisible()) {
        QDialog::done(QDialog::Rejected);
        _model->unsetModified();
    }
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
