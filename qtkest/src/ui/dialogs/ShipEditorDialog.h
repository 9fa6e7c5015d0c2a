// The ship editor: a modeless window over the marked ships and player starts,
// their fields, and the arrival and departure panels with the cue formulas.
// It shows the working copy of its model and follows the editor's marking;
// every write-back goes through the dialog, which first hands the model the
// cue formulas edited in its trees. GUI thread only.
#pragma once

#include "ui/widgets/sexp_tree.h"

#include <QDialog>

#include <memory>

class EditorViewport;
class QCloseEvent;
class QComboBox;

namespace mvo {
namespace kest {
namespace dialogs {

class ShipEditorDialogModel;

namespace Ui {
class ShipEditorDialog;
}

class ShipEditorDialog : public QDialog, public SexpTreeEditorInterface {
    Q_OBJECT

public:
    // The viewport is not owned; it gives the editor. The model loads the
    // current marking at once.
    ShipEditorDialog(QWidget* parent, EditorViewport* viewport);
    ~ShipEditorDialog() override;

    // What the window holds, down to a field still being typed into, goes
    // to the ships now, as the window's close would write it; the window
    // stays.
    void handOverEdits() { commitEdits(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_textureReplacementButton_clicked();
    void on_miscButton_clicked();
    void on_initialStatusButton_clicked();
    void on_initialOrdersButton_clicked();
    void on_tblInfoButton_clicked();
    void on_playerShipButton_clicked();
    void on_altShipClassButton_clicked();
    void on_prevButton_clicked();
    void on_nextButton_clicked();
    void on_deleteButton_clicked();
    void on_resetButton_clicked();
    void on_weaponsButton_clicked();
    void on_playerOrdersButton_clicked();
    void on_specialExpButton_clicked();
    void on_specialHitsButton_clicked();
    void on_hideCuesButton_clicked();
    void on_restrictArrivalPathsButton_clicked();
    void on_customWarpinButton_clicked();
    void on_restrictDeparturePathsButton_clicked();
    void on_customWarpoutButton_clicked();

private:
    void connectFields();
    void connectCuePanels();
    // Rebuilds every widget from the model, with the signals of the whole
    // window blocked.
    void updateUI();
    void updateEnabling();
    void updateFirstColumn();
    void updateMiddleColumn();
    void updateArrivalPanel();
    void updateDeparturePanel();
    // Loads a cue tree from the model's formula, or empties it.
    void loadCueTree(sexp_tree* tree, int formula, const char* defaultText);
    void onHideCuesClicked();

    // Gives the model, as its new cue, each cue tree edited since its load.
    void handOverCues();
    // The model's write-back with the edited cues; every write-back this
    // dialog starts goes through here.
    void commitEdits();

    std::unique_ptr<Ui::ShipEditorDialog> ui;
    std::unique_ptr<ShipEditorDialogModel> _model;
    EditorViewport* _viewport;

    // What each tree shows: the model load and the cue it was loaded from,
    // and whether the user edited it since.
    int m_arrivalTreeLoad = -1;
    int m_arrivalTreeCue = -2;
    bool m_arrivalTreeEdited = false;
    int m_departureTreeLoad = -1;
    int m_departureTreeCue = -2;
    bool m_departureTreeEdited = false;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
