// The About box: its fixed form, the version line with the graphics back end,
// and the buttons that open the configured pages and Qt's own box.
#include "ui/dialogs/AboutDialog.h"

#include "dialog_test_support.h"
#include "url_catcher.h"

#include "globalincs/version.h"
#include "graphics/2d.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <memory>
#include <utility>
#include <vector>

using mvo::kest::dialogs::AboutDialog;

namespace {

// The dialog depends on process-wide state: the graphics mode, the URL handlers and the stored
// settings. The fixture puts these back so that the tests don't depend on their order.
class AboutDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        savedMode = gr_screen.mode;
        // QDesktopServices passes URLs of these schemes to the catcher's "open" slot, found by
        // name, instead of starting a browser.
        for (const char* scheme : {"https", "http", "file"}) {
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        }
    }
    void TearDown() override
    {
        // Done while the catcher, a member of the fixture, still exists.
        for (const char* scheme : {"https", "http", "file"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
        // The link test begins by expecting that no page is configured, so stored addresses must
        // not survive a test.
        QSettings().remove(AboutDialog::BugTrackerUrlKey);
        QSettings().remove(AboutDialog::ForumUrlKey);
        gr_screen.mode = savedMode;
    }

    UrlCatcher catcher;
    int savedMode = 0;
};

TEST_F(AboutDialogTest, TheVersionLineNamesTheBackEnd)
{
    const QString version = QString::fromLatin1(VERSION_FULL_STRING);
    // The last two modes have no name to show. The line then ends in the space after the version,
    // which the comparison includes.
    const std::vector<std::pair<int, QString>> cases = {
        {GR_OPENGL, "OpenGL"}, {GR_VULKAN, "Vulkan"}, {GR_STUB, ""}, {0, ""}};
    for (const auto& c : cases) {
        // The mode is set before the dialog is built, and a new dialog is made for each case,
        // because the text is checked straight after construction.
        gr_screen.mode = c.first;
        AboutDialog dialog(nullptr);
        EXPECT_EQ(dialog.findChild<QLabel*>("labelVersion")->text(),
            "qtKEST - Morvane Editor, Version " + version + " " + c.second)
            << c.first;
    }
}

TEST_F(AboutDialogTest, IsAFixedBoxWithItsIconAndButtons)
{
    AboutDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "About qtKEST");
    // This is the qualified class name with each "::" written as "__".
    EXPECT_EQ(dialog.objectName(), "mvo__kest__dialogs__AboutDialog");
    EXPECT_STREQ(dialog.metaObject()->className(), "mvo::kest::dialogs::AboutDialog");
    // With this constraint the layout holds the dialog at its size hint, so it can't be resized.
    EXPECT_EQ(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
    auto* icon = dialog.findChild<QLabel*>("label_7");
    ASSERT_NE(icon, nullptr);
    // A null pixmap would mean that the image could not be loaded, which the label's fixed size
    // alone would not reveal.
    EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(icon->minimumSize(), QSize(128, 128));
    EXPECT_EQ(icon->maximumSize(), QSize(128, 128));
    for (const char* name : {"label_3", "label_4", "label_5", "label_6", "label"}) {
        auto* line = dialog.findChild<QLabel*>(name);
        ASSERT_NE(line, nullptr) << name;
        EXPECT_FALSE(line->text().isEmpty()) << name;
    }
    EXPECT_TRUE(dialog.findChild<QLabel*>("label")->wordWrap());
    EXPECT_EQ(dialog.findChild<QPushButton*>("buttonReportBug")->text(), "Report a Bug");
    EXPECT_EQ(dialog.findChild<QPushButton*>("buttonVisitForums")->text(), "Visit Forums");
    EXPECT_EQ(dialog.findChild<QPushButton*>("buttonAboutQt")->text(), "About Qt");

    dialog.show();
    auto* ok = dialog.findChild<QDialogButtonBox*>("okBox");
    QTest::mouseClick(ok->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AboutDialogTest, PressingALinkButtonOpensItsConfiguredPage)
{
    AboutDialog dialog(nullptr);
    dialog.show();
    auto* report = dialog.findChild<QPushButton*>("buttonReportBug");
    auto* forums = dialog.findChild<QPushButton*>("buttonVisitForums");

    // Nothing configured: nothing opens.
    QTest::mouseClick(report, Qt::LeftButton);
    QTest::mouseClick(forums, Qt::LeftButton);
    EXPECT_TRUE(catcher.opened.empty());

    // Written after the dialog was built, so the buttons have to read the settings when pressed,
    // not in the constructor.
    QSettings().setValue(AboutDialog::BugTrackerUrlKey, "https://tracker.test/new");
    QSettings().setValue(AboutDialog::ForumUrlKey, "https://forum.test/help");
    QTest::mousePress(report, Qt::LeftButton);
    // Checked between press and release: the page opens on the press.
    EXPECT_EQ(catcher.opened, std::vector<QString>{"https://tracker.test/new"});
    QTest::mouseRelease(report, Qt::LeftButton);
    QTest::mousePress(forums, Qt::LeftButton);
    QTest::mouseRelease(forums, Qt::LeftButton);
    // Two entries after two full clicks show that a release opens nothing more.
    EXPECT_EQ(catcher.opened, (std::vector<QString>{"https://tracker.test/new", "https://forum.test/help"}));
}

TEST_F(AboutDialogTest, AboutQtShowsQtsBox)
{
    AboutDialog dialog(nullptr);
    dialog.show();
    // Arranged before the click, because Qt's box is modal and the click doesn't return until it
    // has been answered.
    auto seen = dialog_test::answer_next_box(QMessageBox::Ok);
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonAboutQt"), Qt::LeftButton);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "About Qt");
}

} // namespace
