#include "ui/dialogs/TeamLoadoutDialog.h"

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
// The form's place until the dialog has one.
class TeamLoadoutDialog {};
} // namespace Ui

TeamLoadoutDialog::~TeamLoadoutDialog()
{
    delete ui;
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
