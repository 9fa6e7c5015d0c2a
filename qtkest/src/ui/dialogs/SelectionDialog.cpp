/*
 * Shows the model's objects in one list, its wings and waypoint paths in another, and check boxes
 * that filter them. User input goes into the model; modelChanged then rebuilds everything through
 * updateUI(), while selectionUpdated only re-marks the existing items through updateSelection().
 * An item is tied to its model entry by the id stored in Qt::UserRole, not by its row. Closing the
 * dialog runs the model's commit() or discard() through accepted() and rejected().
 */
#include "ui/dialogs/SelectionDialog.h"

#include "ui/util.h"
#include "ui_SelectionDialog.h"

#include "mission/dialogs/SelectionDialogModel.h"

#include "globalincs/pstypes.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListWidget>

#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// The second role of a wing list item: true for a wing, false for a path.
constexpr int WING_ROLE = Qt::UserRole + 1;

// stateChanged reports 0, 1 or 2 for unchecked, partly checked and checked; only 2 counts as on.
bool is_checked(int state)
{
    return state == Qt::Checked;
}

} // namespace

SelectionDialog::SelectionDialog(QWidget* parent, EditorViewport* viewport)
    : QDialog(parent), ui(new Ui::SelectionDialog()), _model(new SelectionDialogModel(this, viewport))
{
    ui->setupUi(this);

    connect(this, &QDialog::accepted, _model, &SelectionDialogModel::commit);
    connect(this, &QDialog::rejected, _model, &SelectionDialogModel::discard);

    connect(ui->checkShips, &QCheckBox::stateChanged, this,
        [this](int state) { _model->setFilterShips(is_checked(state)); });
    connect(ui->checkWaypoints, &QCheckBox::stateChanged, this,
        [this](int state) { _model->setFilterWaypoints(is_checked(state)); });
    connect(ui->checkPlayerStarts, &QCheckBox::stateChanged, this,
        [this](int state) { _model->setFilterPlayerStarts(is_checked(state)); });

    // Both limits are needed: Num_iffs says how many teams have a name, MAX_IFFS how many slots
    // _teamBoxes has. The lambda copies team, since the loop variable is gone when the signal
    // arrives.
    for (int team = 0; team < Num_iffs && team < MAX_IFFS; ++team) {
        auto* box = new QCheckBox(QString::fromUtf8(Iff_teams[team].iff_name), this);
        _teamBoxes[team] = box;
        ui->iffSelectionContainer->addWidget(box);
        connect(box, &QCheckBox::stateChanged, this,
            [this, team](int state) { _model->setFilterIFFTeam(team, is_checked(state)); });
    }

    connect(ui->buttonAll, &QPushButton::pressed, _model, &SelectionDialogModel::selectAll);
    connect(ui->buttonClear, &QPushButton::pressed, _model, &SelectionDialogModel::clearSelection);
    connect(ui->buttonInvert, &QPushButton::pressed, _model, &SelectionDialogModel::invertSelection);

    // The object list reports its selection as a whole, the other list the item that became
    // current, so moving to a wing with the arrow keys chooses it as well.
    connect(ui->shipSelectionList, &QListWidget::itemSelectionChanged, this, &SelectionDialog::objectSelectionChanged);
    connect(ui->wingSelectionList, &QListWidget::currentItemChanged, this,
        [this](QListWidgetItem* current, QListWidgetItem*) { wingItemChanged(current); });

    connect(_model, &AbstractDialogModel::modelChanged, this, &SelectionDialog::updateUI);
    connect(_model, &SelectionDialogModel::selectionUpdated, this, &SelectionDialog::updateSelection);

    updateUI();
    resize(sizeHint());
}

SelectionDialog::~SelectionDialog()
{
    // Runs before the members are destroyed, so the form still exists while the model goes.
    // Deleting a child takes it off its parent's list, so the QObject destructor does not delete
    // it again.
    delete _model;
}

void SelectionDialog::updateUI()
{
    // Clearing a list changes its selection. Unblocked, that would run objectSelectionChanged()
    // while the list is only partly filled, and its lookup of an item for each entry would fail.
    const auto blockers = collect_and_block_signals(this);

    ui->checkPlayerStarts->setChecked(_model->isFilterPlayerStarts());
    ui->checkWaypoints->setChecked(_model->isFilterWaypoints());
    ui->checkShips->setChecked(_model->isFilterShips());
    for (int team = 0; team < MAX_IFFS; ++team) {
        if (_teamBoxes[team] != nullptr) {
            _teamBoxes[team]->setChecked(_model->isFilterIFFTeam(team));
            // The team boxes keep their check marks but cannot be changed while ships are filtered
            // out.
            _teamBoxes[team]->setEnabled(_model->isFilterShips());
        }
    }

    ui->shipSelectionList->clear();
    for (const SelectionListEntry& entry : _model->getObjectList()) {
        // Giving the list as parent appends the item and hands it over; the clear() of the next
        // rebuild deletes it.
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), ui->shipSelectionList);
        item->setData(Qt::UserRole, entry.id);
    }

    ui->wingSelectionList->clear();
    for (const SelectionListEntry& entry : _model->getWingList()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), ui->wingSelectionList);
        item->setData(Qt::UserRole, entry.id);
        // Wings and paths are numbered separately, so wing 2 and path 2 can stand in the same list
        // with the same Qt::UserRole value. This role tells them apart in updateSelection() and
        // wingItemChanged().
        item->setData(WING_ROLE, true);
    }
    for (const SelectionListEntry& entry : _model->getWaypointList()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), ui->wingSelectionList);
        item->setData(Qt::UserRole, entry.id);
        item->setData(WING_ROLE, false);
    }

    // New items start unselected. This has to follow the filling of the lists, as it expects an
    // item for each entry of the object list.
    updateSelection();
}

QModelIndex SelectionDialog::objectItemIndex(int objnum) const
{
    QAbstractItemModel* list = ui->shipSelectionList->model();
    // The search starts at row 0 and does not wrap, so it covers the whole list, and it stops at
    // the first hit. With ids 12, 15 and 20 in the list, 15 gives the index of row 1.
    const QModelIndexList items = list->match(list->index(0, 0), Qt::UserRole, objnum, 1, Qt::MatchExactly);
    Assertion(items.size() > 0, "No items for object index found!");
    Assertion(items.size() <= 1, "Found multiple items for one object index!");
    return items.isEmpty() ? QModelIndex() : items.front();
}

void SelectionDialog::updateSelection()
{
    // Only the list widgets are silenced, so itemSelectionChanged does not send the model's own
    // selection back to it. The selection model still signals its view, which repaints the items.
    const QSignalBlocker objectsBlocked(ui->shipSelectionList);
    const QSignalBlocker wingsBlocked(ui->wingSelectionList);

    QItemSelectionModel* selection = ui->shipSelectionList->selectionModel();
    for (const SelectionListEntry& entry : _model->getObjectList()) {
        const QModelIndex index = objectItemIndex(entry.id);
        if (index.isValid()) {
            // Select and Deselect touch this one item and leave the others as they are, so several
            // objects can be selected together.
            selection->select(index, entry.selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        }
    }

    for (int row = 0; row < ui->wingSelectionList->count(); ++row) {
        QListWidgetItem* item = ui->wingSelectionList->item(row);
        const int number = item->data(Qt::UserRole).toInt();
        const auto& entries = item->data(WING_ROLE).toBool() ? _model->getWingList() : _model->getWaypointList();
        for (const SelectionListEntry& entry : entries) {
            if (entry.id == number) {
                item->setSelected(entry.selected);
                break;
            }
        }
    }
}

void SelectionDialog::objectSelectionChanged()
{
    // Works on a copy of the entries and hands the model the complete new selection in a single
    // call at the end.
    std::vector<SelectionListEntry> entries = _model->getObjectList();
    for (SelectionListEntry& entry : entries) {
        const QModelIndex index = objectItemIndex(entry.id);
        QListWidgetItem* item = index.isValid() ? ui->shipSelectionList->item(index.row()) : nullptr;
        Assertion(item != nullptr, "Couldn't find item for index!");
        if (item != nullptr) {
            entry.selected = item->isSelected();
        }
    }
    _model->updateSelection(entries);
}

void SelectionDialog::wingItemChanged(QListWidgetItem* current)
{
    // The current item is null when the list has none, for instance after it was emptied.
    if (current == nullptr) {
        return;
    }
    const int number = current->data(Qt::UserRole).toInt();
    if (current->data(WING_ROLE).toBool()) {
        _model->selectWing(number);
    } else {
        _model->selectWaypointPath(number);
    }
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
