/*
 * Fills in the About box and wires its buttons. The version label is composed once, in the
 * constructor, from the version string and the graphics mode in use at that moment. The page
 * buttons read their address from the settings at each press, so a changed setting counts without
 * reopening the box.
 */
#include "ui/dialogs/AboutDialog.h"

#include "ui_AboutDialog.h"

#include "globalincs/version.h"
#include "graphics/2d.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace mvo {
namespace kest {
namespace dialogs {

const char* const AboutDialog::BugTrackerUrlKey = "About/bugTrackerUrl";
const char* const AboutDialog::ForumUrlKey = "About/forumUrl";

namespace {

void open_page(const char* key)
{
    const QString address = QSettings().value(QString::fromLatin1(key)).toString().trimmed();
    if (address.isEmpty()) {
        return;
    }
    // Strict parsing refuses a malformed address instead of repairing it, and then no page opens.
    // Blanks alone count as empty, as they are trimmed above.
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid()) {
        QDesktopServices::openUrl(url);
    }
}

QString back_end_name()
{
    switch (gr_screen.mode) {
    case GR_OPENGL:
        return QStringLiteral("OpenGL");
    case GR_VULKAN:
        return QStringLiteral("Vulkan");
    default:
        // For another mode the label simply ends after the version number.
        return QString();
    }
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), ui(new Ui::AboutDialog())
{
    ui->setupUi(this);

    // Pressing, not releasing, opens the page.
    connect(ui->buttonReportBug, &QPushButton::pressed, this, []() { open_page(BugTrackerUrlKey); });
    connect(ui->buttonVisitForums, &QPushButton::pressed, this, []() { open_page(ForumUrlKey); });
    connect(ui->buttonAboutQt, &QPushButton::pressed, qApp, &QApplication::aboutQt);

    ui->labelVersion->setText(tr("qtKEST - Morvane Editor, Version %1 %2")
                                  .arg(QString::fromLatin1(VERSION_FULL_STRING), back_end_name()));
}

AboutDialog::~AboutDialog() = default;

} // namespace dialogs
} // namespace kest
} // namespace mvo
