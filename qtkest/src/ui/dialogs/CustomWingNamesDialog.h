// The custom wing names dialog: the mission's three starting, five squadron
// and two team-versus-team wing names in a row of edits each, on the model
// that checks and stores them. Run modally by the mission specs dialog.
// GUI thread only.
#pragma once

#include "ui/dialogs/ModelDialog.h"

#include <memory>

class EditorViewport;

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class CustomWingNamesDialog;
}

class CustomWingNamesDialogModel;

class CustomWingNamesDialog : public ModelDialog {
    Q_OBJECT

public:
    CustomWingNamesDialog(QWidget* parent, EditorViewport* viewport);
    ~CustomWingNamesDialog() override;

    CustomWingNamesDialogModel* model() const { return _model.get(); }

protected:
    AbstractDialogModel* dialogModel() const override;
    bool hasUnsavedChanges() const override;

private:
    void updateUI();

    // Declared in this order so that the model goes before the form.
    std::unique_ptr<Ui::CustomWingNamesDialog> ui;
    std::unique_ptr<CustomWingNamesDialogModel> _model;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
