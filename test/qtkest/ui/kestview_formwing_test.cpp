// The main window as the editor's dialog provider for a new wing's name: the
// form-wing dialog it makes and runs over itself.
#include "ui/KestView.h"

#include "mission/dialogs/FormWingDialogModel.h"

#include "viewport_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using mvo::kest::KestView;

namespace {

class FormWingProvider : public editor_test::ViewportTest {
protected:
    void SetUp() override
    {
        editor_test::ViewportTest::SetUp();
        window = std::make_unique<KestView>();
        window->setEditor(&editor, view);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        editor_test::ViewportTest::TearDown();
    }

    // Runs the provider's dialog with the answer given once it shows; the
    // provider's verdict.
    bool run(mvo::kest::IBaseDialog* dialog, const std::function<void(QDialog*, QLineEdit*)>& answer)
    {
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            parentWhileShown = shown->parentWidget();
            answer(shown, shown->findChild<QLineEdit*>("nameEdit"));
        });
        return window->showModalDialog(dialog);
    }

    std::unique_ptr<KestView> window;
    QWidget* parentWhileShown = nullptr;
};

TEST_F(FormWingProvider, TheWindowMakesAndRunsTheCreateWingDialog)
{
    auto dialog = window->createFormWingDialog();
    ASSERT_NE(dialog, nullptr);
    auto* widget = dynamic_cast<QDialog*>(dialog.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->objectName(), "mvo__kest__dialogs__FormWingDialog");
    EXPECT_EQ(widget->windowTitle(), "Create Wing");

    // Accepted: the model holds what was typed; the dialog is the window's
    // only while it runs.
    EXPECT_TRUE(run(dialog.get(), [](QDialog* shown, QLineEdit* edit) {
        QTest::keyClicks(edit, "Gamma");
        QTest::keyClick(shown, Qt::Key_Return);
    }));
    EXPECT_EQ(parentWhileShown, window.get());
    EXPECT_EQ(widget->parentWidget(), nullptr);
    EXPECT_EQ(dialog->getModel()->getName(), "Gamma");

    // Cancelled: not accepted.
    auto second = window->createFormWingDialog();
    EXPECT_FALSE(run(second.get(), [](QDialog* shown, QLineEdit* edit) {
        QTest::keyClicks(edit, "Delta");
        QTest::keyClick(shown, Qt::Key_Escape);
    }));
}

} // namespace
