// The voice acting manager: the form for naming the recorded voice files of
// the mission's messages and briefings and for a script for the voice actors.
// Only the form so far: nothing in it reads or changes the mission, and its
// buttons do nothing. Run modally by the main window. GUI thread only.
#pragma once

#include <QDialog>

#include <memory>

class EditorViewport;

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class VoiceActingManager;
}

class VoiceActingManager : public QDialog {
    Q_OBJECT

public:
    // The viewport is not owned (kept for the file naming to come).
    VoiceActingManager(QWidget* parent, EditorViewport* viewport);
    ~VoiceActingManager() override;

private:
    std::unique_ptr<Ui::VoiceActingManager> ui;
    EditorViewport* _viewport;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
