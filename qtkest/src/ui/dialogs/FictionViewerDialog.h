// The fiction viewer dialog: the story, font and voice file names of the
// mission's first story stage and the music played meanwhile, on the model
// that holds the working copy. Run modally by the main window. GUI thread
// only.
#pragma once

#include "ui/dialogs/ModelDialog.h"

#include <memory>

class EditorViewport;

namespace mvo {
namespace kest {

class Editor;

namespace dialogs {

namespace Ui {
class FictionViewerDialog;
}

class FictionViewerDialogModel;

class FictionViewerDialog : public ModelDialog {
    Q_OBJECT

public:
    // Tells the user (once, before the dialog shows) when the mission holds
    // stages beyond the first, which stay as they are.
    FictionViewerDialog(QWidget* parent, EditorViewport* viewport);
    ~FictionViewerDialog() override;

    FictionViewerDialogModel* model() const { return _model.get(); }

protected:
    // Escape closes the window the way its close control does, asking first
    // when something changed.
    void keyPressEvent(QKeyEvent* event) override;

    AbstractDialogModel* dialogModel() const override;
    bool hasUnsavedChanges() const override;

private:
    void updateUI();
    void musicChanged(int index);

    Editor* _editor;
    // Declared in this order so that the model goes before the form.
    std::unique_ptr<Ui::FictionViewerDialog> ui;
    std::unique_ptr<FictionViewerDialogModel> _model;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
