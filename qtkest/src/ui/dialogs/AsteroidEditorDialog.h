// The asteroid field dialog: whether the mission has a field, active or
// passive, asteroids (by colour) or ship debris (by kind), how many objects,
// and its outer and optional inner box, on the model that checks and stores
// them. Modeless: the main window makes a new one per request. GUI thread
// only.
#pragma once

#include <QDialog>
#include <QList>

#include <memory>
#include <utility>
#include <vector>

class EditorViewport;
class QComboBox;
class QDoubleValidator;
class QIntValidator;
class QLineEdit;

namespace mvo {
namespace kest {

class Editor;

namespace dialogs {

namespace Ui {
class AsteroidEditorDialog;
}

class AsteroidEditorDialogModel;

class AsteroidEditorDialog : public QDialog {
    Q_OBJECT

public:
    // The viewport is not owned; its dialog provider asks the questions.
    AsteroidEditorDialog(QWidget* parent, EditorViewport* viewport);
    ~AsteroidEditorDialog() override;

    AsteroidEditorDialogModel* model() const { return _model.get(); }

    // OK closes once the model took the field; anything else asks before
    // dropping changes. Either way the model is unmodified afterwards.
    void done(int result) override;

private:
    void connectWidgets();
    // The twelve box edits, each with its model coordinate.
    std::vector<std::pair<QLineEdit*, int>> boxEdits() const;
    void updateUI();
    // Another mission: closes without committing or asking.
    void closeUncommitted();

    EditorViewport* _viewport;
    Editor* _editor;
    // Declared in this order so that the model goes before the form.
    std::unique_ptr<Ui::AsteroidEditorDialog> ui;
    std::unique_ptr<AsteroidEditorDialogModel> _model;
    QDoubleValidator* _boxValidator;
    QIntValidator* _speedValidator;
    // debris0, debris1, debris2: slot i is the list's entry i.
    QList<QComboBox*> _debrisCombos;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
