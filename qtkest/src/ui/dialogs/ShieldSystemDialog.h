// The shield system dialog: shields on or off for every ship of a ship class
// or of a team, on the model that applies them to the mission's ships. Run
// modally by the main window. GUI thread only.
#pragma once

#include "ui/dialogs/ModelDialog.h"

#include <memory>

class EditorViewport;
class QButtonGroup;

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class ShieldSystemDialog;
}

class ShieldSystemDialogModel;

class ShieldSystemDialog : public ModelDialog {
    Q_OBJECT

public:
    ShieldSystemDialog(QWidget* parent, EditorViewport* viewport);
    ~ShieldSystemDialog() override;

    ShieldSystemDialogModel* model() const { return _model.get(); }

protected:
    // Escape goes through the close control's question instead of rejecting
    // at once.
    void keyPressEvent(QKeyEvent* event) override;

    AbstractDialogModel* dialogModel() const override;
    bool hasUnsavedChanges() const override;

private:
    void updateUI();

    // Declared in this order so that the model goes before the form.
    std::unique_ptr<Ui::ShieldSystemDialog> ui;
    std::unique_ptr<ShieldSystemDialogModel> _model;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
