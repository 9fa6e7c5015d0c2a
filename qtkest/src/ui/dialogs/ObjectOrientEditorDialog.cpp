/*
 * Ties six coordinate boxes, a check box, two radio buttons and an object list to the model in
 * both directions. A user edit runs a lambda that calls a model setter; modelChanged brings
 * control back to updateUI(), which refills the widgets with their signals blocked. The base class
 * closes the dialog and reaches the model through dialogModel() and hasUnsavedChanges().
 */
#include "ui/dialogs/ObjectOrientEditorDialog.h"

#include "ui/util.h"
#include "ui_ObjectOrientEditorDialog.h"

#include "mission/dialogs/ObjectOrientEditorDialogModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>

#include <limits>

namespace mvo {
namespace kest {
namespace dialogs {

ObjectOrientEditorDialog::ObjectOrientEditorDialog(QWidget* parent, EditorViewport* viewport)
    : ModelDialog(parent, viewport), ui(new Ui::ObjectOrientEditorDialog()),
      _model(new ObjectOrientEditorDialogModel(this, viewport))
{
    ui->setupUi(this);

    // The boxes take every position a mission holds: any finite float.
    constexpr double farthest = std::numeric_limits<float>::max();
    // A QDoubleSpinBox starts with a range of 0 to 99.99 and clamps what setValue() gives it, so
    // negative or distant coordinates would show wrongly without this. The float limit also keeps
    // the cast in bindCoordinate() in range.
    for (QDoubleSpinBox* box :
        {ui->position_x, ui->position_y, ui->position_z, ui->location_x, ui->location_y, ui->location_z}) {
        box->setRange(-farthest, farthest);
    }

    connect(_model.get(), &AbstractDialogModel::modelChanged, this, [this]() { updateUI(); });

    // Each box changes one coordinate of the vector it belongs to.
    auto bindCoordinate = [this](QDoubleSpinBox* box, float vec3d::*axis, bool location) {
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, axis, location](double value) {
            // The vector is read from the model, not from the three boxes, because a box holds its
            // value rounded to its decimals. Only the edited coordinate is replaced: typing 50
            // into position_y while the model has (10, 20, 30) sets (10, 50, 30).
            vec3d changed = location ? _model->getLocation() : _model->getPosition();
            changed.*axis = static_cast<float>(value);
            if (location) {
                _model->setLocation(changed);
            } else {
                _model->setPosition(changed);
            }
        });
    };
    bindCoordinate(ui->position_x, &vec3d::x, false);
    bindCoordinate(ui->position_y, &vec3d::y, false);
    bindCoordinate(ui->position_z, &vec3d::z, false);
    bindCoordinate(ui->location_x, &vec3d::x, true);
    bindCoordinate(ui->location_y, &vec3d::y, true);
    bindCoordinate(ui->location_z, &vec3d::z, true);

    connect(ui->pointToCheck, &QCheckBox::toggled, this, [this](bool on) { _model->setPointTo(on); });
    // Switching radio buttons toggles both; only the one that becomes checked sets a mode, 0 for
    // an object and 1 for a location, the numbers updateUI() reads back.
    connect(ui->objectRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            _model->setPointMode(0);
        }
    });
    connect(ui->locationRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            _model->setPointMode(1);
        }
    });
    connect(ui->objectComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        [this](int index) { _model->setSelectedObject(ui->objectComboBox->itemData(index).toInt()); });

    updateUI();
    resize(sizeHint());
}

ObjectOrientEditorDialog::~ObjectOrientEditorDialog() = default;

void ObjectOrientEditorDialog::updateUI()
{
    // Held until the function returns. Otherwise each setValue() below would run its box's lambda
    // and write the rounded value back into the model as if the user had typed it.
    const auto blockers = collect_and_block_signals(this);

    const vec3d& position = _model->getPosition();
    ui->position_x->setValue(position.x);
    ui->position_y->setValue(position.y);
    ui->position_z->setValue(position.z);
    const vec3d& location = _model->getLocation();
    ui->location_x->setValue(location.x);
    ui->location_y->setValue(location.y);
    ui->location_z->setValue(location.z);

    ui->pointToCheck->setChecked(_model->getPointTo());
    if (_model->getPointMode() == 0) {
        ui->objectRadio->setChecked(true);
    } else if (_model->getPointMode() == 1) {
        ui->locationRadio->setChecked(true);
    }

    ui->objectComboBox->clear();
    for (const auto& entry : _model->getEntries()) {
        ui->objectComboBox->addItem(QString::fromStdString(entry.name), entry.object);
    }
    // The item data is the object number, so the row is looked up: with objects 4, 7 and 9 listed,
    // 7 gives row 1. A number not listed gives -1, which leaves the combo without a current item.
    ui->objectComboBox->setCurrentIndex(ui->objectComboBox->findData(_model->getSelectedObject()));

    // A lone marked waypoint can only move: facing inputs go, the position
    // stays.
    const bool facing = _model->isPointToAllowed();
    for (QWidget* input : std::initializer_list<QWidget*>{ui->location_x, ui->location_y, ui->location_z,
             ui->pointToCheck, ui->objectRadio, ui->locationRadio, ui->objectComboBox}) {
        input->setEnabled(facing);
    }
}

AbstractDialogModel* ObjectOrientEditorDialog::dialogModel() const
{
    return _model.get();
}

bool ObjectOrientEditorDialog::hasUnsavedChanges() const
{
    return _model->hasPendingChanges();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
