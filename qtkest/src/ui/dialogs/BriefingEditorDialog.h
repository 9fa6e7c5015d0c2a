// The briefing editor: the form for a briefing's stages (text, voice file,
// camera view, music, transitions) and its map icons, with the team and
// balancing menus above it. Only the form so far: nothing in it reads or
// changes the mission. The form makes it modal. GUI thread only.
#pragma once

#include <QDialog>

#include <memory>

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class BriefingEditorDialog;
}

class BriefingEditorDialog : public QDialog {
    Q_OBJECT

public:
    explicit BriefingEditorDialog(QWidget* parent);
    ~BriefingEditorDialog() override;

private:
    std::unique_ptr<Ui::BriefingEditorDialog> ui;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
