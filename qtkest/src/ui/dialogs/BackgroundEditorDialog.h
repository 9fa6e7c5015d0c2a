// The background editor: the form for the mission's background bitmaps,
// suns, nebulae, ambient light, skybox, stars, subspace and environment map.
// Only the form so far: it shows the form's defaults whatever the mission
// holds, and nothing in it reads or changes the mission. Run modally by the
// main window. GUI thread only.
#pragma once

#include <QDialog>

#include <memory>

class EditorViewport;

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class BackgroundEditor;
}

class BackgroundEditorDialog : public QDialog {
    Q_OBJECT

public:
    // The viewport is not owned (kept for the background editing to come).
    BackgroundEditorDialog(QWidget* parent, EditorViewport* viewport);
    ~BackgroundEditorDialog() override;

private:
    std::unique_ptr<Ui::BackgroundEditor> ui;
    EditorViewport* _viewport;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
