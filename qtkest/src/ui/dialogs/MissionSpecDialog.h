// The mission specs dialog: the mission's title and designer, game type and
// respawn limits, squadron reassignment and loading screens, support ships,
// ship trails, the sender and persona of built-in command messages, music,
// flags, AI profile, description and designer notes, on the model that holds
// the working copy. Modeless: the main window makes a new one per request.
// GUI thread only.
#pragma once

#include "ui/dialogs/ModelDialog.h"

#include <memory>
#include <utility>
#include <vector>

class EditorViewport;
class QCheckBox;

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class MissionSpecDialog;
}

class MissionSpecDialogModel;

class MissionSpecDialog : public ModelDialog {
    Q_OBJECT

public:
    MissionSpecDialog(QWidget* parent, EditorViewport* viewport);
    ~MissionSpecDialog() override;

    MissionSpecDialogModel* model() const { return _model.get(); }

protected:
    AbstractDialogModel* dialogModel() const override;
    bool hasUnsavedChanges() const override;

private slots:
    void on_customWingNameButton_clicked();
    void on_squadronLogoButton_clicked();
    void on_lowResScreenButton_clicked();
    void on_highResScreenButton_clicked();

private:
    void connectWidgets();
    // The nineteen flag checkboxes, each with its bit of the flag word.
    std::vector<std::pair<QCheckBox*, int>> flagBoxes() const;

    void updateUI();
    void updateMissionType();
    void updateCommandLists();
    void updateMusicLists();
    void updateMissionFlags();
    void updateAIProfileList();
    void updateTextEditors();

    void missionTypeToggled(bool checked, int type);
    void missionFlagToggled(bool checked, int bit);

    // Declared in this order so that the model goes before the form.
    std::unique_ptr<Ui::MissionSpecDialog> ui;
    std::unique_ptr<MissionSpecDialogModel> _model;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
