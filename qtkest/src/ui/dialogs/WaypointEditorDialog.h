// The waypoint path and jump node editor: a small tool window beside the main
// window naming the current path or jump node, with a list of all of them to
// mark another. It has no OK: the name is committed whenever the user leaves
// the window or closes it. GUI thread only.
#pragma once

#include <QDialog>

#include <memory>

class EditorViewport;

namespace mvo {
namespace kest {

class Editor;
class KestView;

namespace dialogs {

namespace Ui {
class WaypointEditorDialog;
}

class WaypointEditorDialogModel;

class WaypointEditorDialog : public QDialog {
    Q_OBJECT

public:
    // The main window's activation commits the name while the dialog is
    // open; a closed dialog lets go of it and goes.
    WaypointEditorDialog(KestView* parent, EditorViewport* viewport);
    ~WaypointEditorDialog() override;

    WaypointEditorDialogModel* model() const { return _model.get(); }
    // The name typed goes to its path or jump node now, as the window's
    // close would write it; the window stays.
    void handOverEdits();

    bool event(QEvent* event) override;
    // Escape and the close control commit too: they accept.
    void reject() override;

private:
    void updateUI();

    EditorViewport* _viewport;
    Editor* _editor;
    std::unique_ptr<Ui::WaypointEditorDialog> ui;
    // Declared after the form, so that it goes first.
    std::unique_ptr<WaypointEditorDialogModel> _model;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
