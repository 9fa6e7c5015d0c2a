// The small modal dialog that asks for the name of a wing being formed. The
// editor core obtains it from the dialog provider and reads the name from its
// model through the typed dialog interface; it never sees the widget.
#pragma once

#include "mission/IDialog.h"
#include "mission/dialogs/FormWingDialogModel.h"

#include <QDialog>

#include <memory>

class EditorViewport;

namespace mvo {
namespace kest {
namespace dialogs {
// The typed interface under a name the meta-object compiler can read.
using FormWingDialogInterface = IDialog<FormWingDialogModel>;
} // namespace dialogs
} // namespace kest
} // namespace mvo

// Casting the dialog by name to its typed interface answers the interface part.
Q_DECLARE_INTERFACE(mvo::kest::dialogs::FormWingDialogInterface, "IDialog<FormWingDialogModel>")

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class FormWingDialog;
}

class FormWingDialog : public QDialog, public IDialog<FormWingDialogModel> {
    Q_OBJECT
    Q_INTERFACES(mvo::kest::dialogs::FormWingDialogInterface)

public:
    // The parent is not used: the dialog has none until the provider runs it.
    FormWingDialog(QWidget* parent, EditorViewport* viewport);
    ~FormWingDialog() override;

    FormWingDialogModel* getModel() override;

    // The most bytes of UTF-8 the name edit takes: member names add " N" to
    // the wing's name, and the wing and every member name fit 31 bytes.
    static constexpr int MAX_NAME_BYTES = 28;

    // Ok: the model checks the name (and says why it refuses); the dialog
    // closes only when the name can be used.
    void accept() override;
    void reject() override;

private:
    void updateUI();

    // Declared in this order so that the model goes before the form.
    std::unique_ptr<Ui::FormWingDialog> ui;
    std::unique_ptr<FormWingDialogModel> _model;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
