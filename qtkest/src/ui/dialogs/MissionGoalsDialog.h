// The mission goals dialog: the goals of one kind at a time in a formula tree,
// the current goal's kind, name, text, score, team, invalid mark and music
// switch beside it; OK writes the working copy (the model) into the mission.
// Run modally by the main window. GUI thread only.
#pragma once

#include "ui/widgets/sexp_tree.h"

#include <QDialog>

#include <memory>

class EditorViewport;

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class MissionGoalsDialog;
}

class MissionGoalsDialogModel;

class MissionGoalsDialog : public QDialog, public SexpTreeEditorInterface {
    Q_OBJECT

public:
    MissionGoalsDialog(QWidget* parent, EditorViewport* viewport);
    ~MissionGoalsDialog() override;

    MissionGoalsDialogModel* model() const { return _model.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateUI();
    void createNewGoal();
    void rebuildTree();
    void changeGoalCategory(int index);

    std::unique_ptr<Ui::MissionGoalsDialog> ui;
    std::unique_ptr<MissionGoalsDialogModel> _model;
    EditorViewport* _viewport;
    // Formula edits and the music switch since the dialog opened; the close
    // question counts them with the model's own changes.
    bool m_modified = false;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
