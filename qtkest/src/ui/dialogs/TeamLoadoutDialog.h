// The team loadout dialog: the class the loadout editing will live in. It has
// no form yet and nothing in the editor opens it. GUI thread only.
#pragma once

#include <QDialog>

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class TeamLoadoutDialog;
}

class TeamLoadoutDialog : public QDialog {
    Q_OBJECT

public:
    ~TeamLoadoutDialog() override;

private:
    // Owned; stays null: there is no form to set up yet.
    Ui::TeamLoadoutDialog* ui = nullptr;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
