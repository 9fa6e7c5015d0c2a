/*
 * Sets the form up on the dialog and sizes the window to its hint; the viewport is stored and no
 * widget is connected.
 */
#include "ui/dialogs/BackgroundEditorDialog.h"

#include "ui_BackgroundEditor.h"

namespace mvo {
namespace kest {
namespace dialogs {

BackgroundEditorDialog::BackgroundEditorDialog(QWidget* parent, EditorViewport* viewport)
    : QDialog(parent), ui(new Ui::BackgroundEditor()), _viewport(viewport)
{
    ui->setupUi(this);
    resize(sizeHint());
}

BackgroundEditorDialog::~BackgroundEditorDialog() = default;

} // namespace dialogs
} // namespace kest
} // namespace mvo
