// The object orientation dialog: a position typed for the current object
// moves every marked object by the same offset, and "Point to:" turns them to
// face another object or a location. Run modally by the main window, which
// offers it only while the editor has a current object. GUI thread only.
#pragma once

#include "ui/dialogs/ModelDialog.h"

#include <memory>

class EditorViewport;

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class ObjectOrientEditorDialog;
}

class ObjectOrientEditorDialogModel;

// No meta-object of its own: it adds no signals or slots.
class ObjectOrientEditorDialog : public ModelDialog {
public:
    // The editor's current object must be valid.
    ObjectOrientEditorDialog(QWidget* parent, EditorViewport* viewport);
    ~ObjectOrientEditorDialog() override;

    ObjectOrientEditorDialogModel* model() const { return _model.get(); }

protected:
    AbstractDialogModel* dialogModel() const override;
    bool hasUnsavedChanges() const override;

private:
    void updateUI();

    // Declared in this order so that the model goes before the form.
    std::unique_ptr<Ui::ObjectOrientEditorDialog> ui;
    std::unique_ptr<ObjectOrientEditorDialogModel> _model;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
