// The editor's one way of asking and informing the user: the mission model,
// its error check and the dialog models call the dialog provider of a view;
// the main window implements it, tests script it.
#pragma once

#include "mission/IDialog.h"

#include "globalincs/flagset.h"

#include <memory>
#include <string>

namespace mvo {
namespace kest {

namespace dialogs {
class FormWingDialogModel;
}

enum class DialogType {
    Error = 0,
    Warning = 1,
    Information = 2,
    Question = 3,
};

enum class MessageButton {
    Yes = 0,
    No = 1,
    Cancel = 2,
    Ok = 3,

    NUM_VALUES
};

using MessageButtons = flagset<MessageButton, static_cast<std::size_t>(MessageButton::NUM_VALUES)>;

class IDialogProvider {
public:
    virtual ~IDialogProvider() = default;

    // Shows a modal box with one button per flag and returns the button
    // pressed; a box closed without a button answers Cancel (Ok when Ok is
    // its only button).
    virtual MessageButton showButtonDialog(DialogType type, const std::string& title, const std::string& message,
        const MessageButtons& buttons) = 0;

    // A new form-wing dialog for the provider's view, owned by the caller;
    // empty when it cannot be made.
    virtual std::unique_ptr<IDialog<dialogs::FormWingDialogModel>> createFormWingDialog() = 0;

    // Runs the dialog modally over the main window; true when it was
    // accepted, false too when it is not a dialog the provider can run.
    virtual bool showModalDialog(IBaseDialog* dialog) = 0;
};

} // namespace kest
} // namespace mvo
