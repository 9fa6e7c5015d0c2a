// The close protocol that the dialogs on a model with a commit share: OK
// closes only once the model took the working copy, and the window's close
// control asks first whether to keep changes. GUI thread only.
#pragma once

#include <QDialog>

class EditorViewport;

namespace mvo {
namespace kest {
namespace dialogs {

class AbstractDialogModel;

class ModelDialog : public QDialog {
    Q_OBJECT

public:
    // Accepted: the model commits first; a refused commit (the model says
    // why) leaves the dialog open with the edits. Rejected: the model
    // discards.
    void done(int result) override;

protected:
    // The viewport is not owned; its dialog provider asks the close question.
    ModelDialog(QWidget* parent, EditorViewport* viewport);

    // Unchanged, the dialog closes at once (rejected). Changed, "Changes
    // detected" asks: Yes accepts, No rejects, Cancel keeps it open.
    void closeEvent(QCloseEvent* event) override;

    virtual AbstractDialogModel* dialogModel() const = 0;
    virtual bool hasUnsavedChanges() const = 0;

    EditorViewport* _viewport;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
