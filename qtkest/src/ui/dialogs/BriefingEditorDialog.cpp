#include "ui/dialogs/BriefingEditorDialog.h"

#include "ui_BriefingEditorDialog.h"

#include <QMenu>
#include <QMenuBar>

namespace mvo {
namespace kest {
namespace dialogs {

BriefingEditorDialog::BriefingEditorDialog(QWidget* parent) : QDialog(parent), ui(new Ui::BriefingEditorDialog())
{
    ui->setupUi(this);

    // The layout takes the menu bar over, and with it the dialog.
    auto* menus = new QMenuBar();
    QMenu* team = menus->addMenu(tr("Select Team"));
    team->addAction(tr("Team 1"));
    team->addAction(tr("Team 2"));
    QMenu* options = menus->addMenu(tr("Options"));
    options->addAction(tr("Balance Teams"));
    ui->mainLayout->insertWidget(0, menus);
}

BriefingEditorDialog::~BriefingEditorDialog() = default;

} // namespace dialogs
} // namespace kest
} // namespace mvo
