// The selection list: the mission's player starts, ships and waypoints,
// filtered by kind and team, and its wings and waypoint paths, from which the
// user chooses what is marked. OK makes the choice the editor's marking;
// Cancel leaves the marking alone. Run modally by the main window. GUI thread
// only.
#pragma once

#include "iff_defs/iff_defs.h"

#include <QDialog>

#include <array>
#include <memory>

class EditorViewport;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QModelIndex;

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class SelectionDialog;
}

class SelectionDialogModel;

class SelectionDialog : public QDialog {
    Q_OBJECT

public:
    SelectionDialog(QWidget* parent, EditorViewport* viewport);
    ~SelectionDialog() override;

    SelectionDialogModel* model() const { return _model; }

    // Rebuilds every control from the model.
    void updateUI();
    // Only the selection of both lists follows the model.
    void updateSelection();

private:
    // The item of the object list that carries the object number; null
    // (after a failed assertion) when none does.
    QModelIndex objectItemIndex(int objnum) const;
    void objectSelectionChanged();
    void wingItemChanged(QListWidgetItem* current);

    // One per team of the team table; the slots of teams beyond it stay null.
    std::array<QCheckBox*, MAX_IFFS> _teamBoxes{};
    std::unique_ptr<Ui::SelectionDialog> ui;
    // A child of the dialog; deleted first by the destructor.
    SelectionDialogModel* _model;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
