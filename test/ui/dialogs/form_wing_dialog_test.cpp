// The form-wing dialog: its form, the name passed keystroke by keystroke to
// the model, the byte limit of the name, and how it closes.
#include "ui/dialogs/FormWingDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

using mvo::kest::Editor;
using mvo::kest::IBaseDialog;
using mvo::kest::IDialog;
using mvo::kest::dialogs::FormWingDialog;
using mvo::kest::dialogs::FormWingDialogModel;

namespace {

// Types each character of the text as one key press, whatever its script.
void type_text(QWidget* widget, const QString& text)
{
    for (const uint code : text.toUcs4()) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&code, 1), Qt::NoModifier);
    }
}

class FormWingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        dialog = std::make_unique<FormWingDialog>(nullptr, view);
        edit = dialog->findChild<QLineEdit*>("nameEdit");
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override
    {
        dialog.reset();
        editor_test::reset_world();
    }

    // Runs the dialog modally; the action runs once it shows. Its result.
    int run(const std::function<void()>& action)
    {
        QTimer::singleShot(0, [this, action] {
            QApplication::setActiveWindow(dialog.get());
            action();
        });
        return dialog->exec();
    }

    QPushButton* button(QDialogButtonBox::StandardButton which) const
    {
        return dialog->findChild<QDialogButtonBox*>("buttonBox")->button(which);
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    std::unique_ptr<FormWingDialog> dialog;
    QLineEdit* edit = nullptr;
};

TEST_F(FormWingDialogTest, FormAndTypedInterface)
{
    EXPECT_EQ(dialog->objectName(), "mvo__kest__dialogs__FormWingDialog");
    EXPECT_STREQ(dialog->metaObject()->className(), "mvo::kest::dialogs::FormWingDialog");
    EXPECT_EQ(dialog->windowTitle(), "Create Wing");
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), nullptr);

    auto* label = dialog->findChild<QLabel*>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Please specify a name for &this new wing");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(edit->maxLength(), 28);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_NE(button(QDialogButtonBox::Ok), nullptr);
    EXPECT_NE(button(QDialogButtonBox::Cancel), nullptr);

    // The interface part by name, and the model it hands out.
    IDialog<FormWingDialogModel>* typed = dialog.get();
    EXPECT_EQ(dialog->qt_metacast("IDialog<FormWingDialogModel>"), static_cast<void*>(typed));
    EXPECT_EQ(qobject_cast<IDialog<FormWingDialogModel>*>(dialog.get()), typed);
    ASSERT_NE(typed->getModel(), nullptr);
    EXPECT_EQ(typed->getModel()->parent(), dialog.get());
    EXPECT_TRUE(typed->getModel()->getName().empty());

    // Deleting through the base interface destroys the whole dialog.
    QPointer<FormWingDialog> watch(dialog.get());
    std::unique_ptr<IBaseDialog> owned(dialog.release());
    owned.reset();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(FormWingDialogTest, EveryKeystrokeReachesTheModelAndTheModelReachesTheEdit)
{
    FormWingDialogModel* model = dialog->getModel();
    QSignalSpy changes(model, &FormWingDialogModel::modelChanged);
    QTest::keyClicks(edit, "Gam");
    EXPECT_EQ(model->getName(), "Gam");
    EXPECT_EQ(changes.count(), 3);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(model->getName(), "Ga");

    model->setName("Delta");
    EXPECT_EQ(edit->text(), "Delta");
    EXPECT_EQ(model->getName(), "Delta");

    // Ok shows and keeps exactly the name the check leaves.
    edit->setText("  Gamma ");
    EXPECT_EQ(run([this] { QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton); }), QDialog::Accepted);
    EXPECT_EQ(model->getName(), "Gamma");
    EXPECT_EQ(edit->text(), "Gamma");
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(FormWingDialogTest, TheNameIsCutToTwentyEightBytesOnCharacterBoundaries)
{
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01"},
        // Two bytes each: 14 fit.
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
            "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
        // 27 bytes, then a two-byte character that does not fit.
        {"abcdefghijklmnopqrstuvwxyz0\u00e9x", "abcdefghijklmnopqrstuvwxyz0x"},
        // Four bytes each, two UTF-16 units: 7 fit, never half of one.
        {"\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680",
            "\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680"},
        // Three bytes each: 9 fit (27 bytes), then one more byte.
        {"\u65e5\u65e5\u65e5\u65e5\u65e5\u65e5\u65e5\u65e5\u65e5\u65e5a", "\u65e5\u65e5\u65e5\u65e5\u65e5\u65e5"
                                                                          "\u65e5\u65e5\u65e5a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        type_text(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(dialog->getModel()->getName(), c.kept);
        EXPECT_LE(dialog->getModel()->getName().size(), 28u);
    }

    // Pasted text is cut where it went in; the rest of the name stays.
    edit->setText("abcdefghijklmnopqrstuvwxy");
    edit->setCursorPosition(3);
    edit->insert(QString::fromUtf8("\u00e9\u00e9\u00e9"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("abc\u00e9defghijklmnopqrstuvwxy"));
}

TEST_F(FormWingDialogTest, CancelEscapeAndCloseRejectAndOkStaysOpenOnARefusedName)
{
    edit->setText("Gamma");
    EXPECT_EQ(run([this] { QTest::mouseClick(button(QDialogButtonBox::Cancel), Qt::LeftButton); }),
        QDialog::Rejected);
    EXPECT_EQ(run([this] { QTest::keyClick(dialog.get(), Qt::Key_Escape); }), QDialog::Rejected);
    EXPECT_EQ(run([this] { dialog->close(); }), QDialog::Rejected);
    EXPECT_TRUE(provider.boxes.empty());

    // An empty name is refused: the box shows, the dialog stays until Cancel.
    edit->clear();
    bool stillOpen = false;
    EXPECT_EQ(run([this, &stillOpen] {
        QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
        stillOpen = dialog->isVisible();
        dialog->reject();
    }),
        QDialog::Rejected);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].title, "Error");
    EXPECT_EQ(provider.boxes[0].message, "You must give a name before you can continue.");
}

TEST_F(FormWingDialogTest, TheLabelsMnemonicFocusesTheName)
{
    bool focused = false;
    run([this, &focused] {
        button(QDialogButtonBox::Ok)->setFocus();
        QTest::keyClick(dialog.get(), Qt::Key_T, Qt::AltModifier);
        focused = edit->hasFocus();
        dialog->reject();
    });
    EXPECT_TRUE(focused);
}

} // namespace
