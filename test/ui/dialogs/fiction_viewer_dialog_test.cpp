// The fiction viewer dialog driven through its widgets: what it shows of the
// first story stage and the music choices, the note about further stages,
// the length limit, OK, Cancel, Escape and the close question.
#include "ui/dialogs/FictionViewerDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/FictionViewerDialogModel.h"

#include "editor_test_support.h"
#include "fiction_viewer_test_support.h"

#include "gamesnd/eventmusic.h"
#include "mission/fictionviewer.h"
#include "sexp/sexp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::FictionViewerDialog;

namespace {

using editor_test::make_stage;

// Each test runs in a fixture object of its own, but the stages and the music choice are globals
// that the dialog shows when opened and changes when accepted. SetUp therefore seeds both, and a
// test that needs other values sets them before open().
class FictionViewerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = editor.createEditorViewport(nullptr);
        // Set before any dialog is opened, so that the note about further stages and the close
        // question land in provider.boxes, where the tests read them.
        view->dialog_provider = &provider;
        Fiction_viewer_stages = {make_stage("intro.txt", "font01.vf", "intro.ogg")};
        Mission_music[SCORE_FICTION_VIEWER] = 0;
    }
    void TearDown() override
    {
        // The dialog goes while the stages and the fixture's members still stand. Left to the
        // destructor, it would outlive savedMusic, which is declared last and so destroyed first.
        dialog.reset();
        Fiction_viewer_stages.clear();
    }

    void open()
    {
        // A second call within a test builds the new dialog first and then destroys the old one.
        // show() returns at once, where exec() would wait for the user.
        dialog = std::make_unique<FictionViewerDialog>(nullptr, view);
        dialog->show();
    }
    template <typename T>
    T* child(const char* name) const
    {
        // EXPECT, because an ASSERT macro returns without a value and would not compile in a
        // function that returns a pointer.
        auto* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void type(const char* name, const QString& text)
    {
        auto* edit = child<QLineEdit>(name);
        // With the old text selected the first key replaces it; otherwise "new.txt" would be added
        // to "intro.txt". Key events also pass through the field's length limit.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void press(QDialogButtonBox::StandardButton button)
    {
        QTest::mouseClick(child<QDialogButtonBox>("dialogButtonBox")->button(button), Qt::LeftButton);
    }
    std::vector<std::string> boxes() const
    {
        // Title and message are joined by a bar, so that one comparison checks the number, order
        // and wording of the boxes together.
        std::vector<std::string> seen;
        for (const auto& box : provider.boxes) {
            seen.push_back(box.title + "|" + box.message);
        }
        return seen;
    }

    Editor editor;
    EditorViewport* view = nullptr;
    editor_test::FakeDialogProvider provider;
    std::unique_ptr<FictionViewerDialog> dialog;
    editor_test::SavedFictionMusic savedMusic;
};

TEST_F(FictionViewerDialogTest, ShowsTheFirstStageAndTheMusicChoices)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), "Fiction Viewer Editor");
    EXPECT_EQ(dialog->objectName(), "mvo__kest__dialogs__FictionViewerDialog");
    EXPECT_STREQ(dialog->metaObject()->className(), "mvo::kest::dialogs::FictionViewerDialog");
    EXPECT_EQ(child<QLineEdit>("storyFileEdit")->text(), "intro.txt");
    EXPECT_EQ(child<QLineEdit>("fontFileEdit")->text(), "font01.vf");
    EXPECT_EQ(child<QLineEdit>("voiceFileEdit")->text(), "intro.ogg");
    auto* music = child<QComboBox>("musicComboBox");
    QStringList names;
    for (int i = 0; i < music->count(); ++i) {
        // The item data is the Mission_music value plus one: -1 is None with 0, and the 0 from
        // SetUp is Calm with 1.
        names << music->itemText(i) + "=" + music->itemData(i).toString();
    }
    EXPECT_EQ(names.join(" "), "None=0 Calm=1 Tense=2 Dark=3");
    EXPECT_EQ(music->currentText(), "Calm");
    EXPECT_EQ(child<QLabel>("label_2")->buddy(), child<QLineEdit>("storyFileEdit"));
    EXPECT_EQ(child<QLabel>("musicLabel")->buddy(), music);
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(FictionViewerDialogTest, FurtherStagesAreNotedOnceAndKept)
{
    Fiction_viewer_stages.push_back(make_stage("later.txt"));
    Fiction_viewer_stages.push_back(make_stage("last.txt"));
    open();
    // The box appears while the dialog is being opened, before any edit. ASSERT, because boxes[0]
    // is read next and must exist.
    ASSERT_EQ(boxes(), std::vector<std::string>{"Multiple stages detected|This mission has multiple fiction viewer "
                                                "stages defined.  Currently, qtKEST will only allow you to edit "
                                                "the first stage."});
    EXPECT_EQ(provider.boxes[0].type, DialogType::Information);
    EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Ok]);
    EXPECT_EQ(child<QLineEdit>("storyFileEdit")->text(), "intro.txt");

    type("storyFileEdit", "changed.txt");
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(Fiction_viewer_stages.size(), 3u);
    EXPECT_STREQ(Fiction_viewer_stages[0].story_file, "changed.txt");
    EXPECT_STREQ(Fiction_viewer_stages[1].story_file, "later.txt");
    EXPECT_STREQ(Fiction_viewer_stages[2].story_file, "last.txt");
    // Still the one box from opening: OK neither repeats the note nor asks about the edit.
    EXPECT_EQ(provider.boxes.size(), 1u);
}

TEST_F(FictionViewerDialogTest, AMissionWithoutStoryOpensEmptyAndStaysSo)
{
    Fiction_viewer_stages.clear();
    Mission_music[SCORE_FICTION_VIEWER] = -1;
    open();
    EXPECT_EQ(child<QLineEdit>("storyFileEdit")->text(), "");
    EXPECT_EQ(child<QLineEdit>("fontFileEdit")->text(), "");
    EXPECT_EQ(child<QLineEdit>("voiceFileEdit")->text(), "");
    EXPECT_EQ(child<QComboBox>("musicComboBox")->currentText(), "None");
    // Opening with empty fields must not add a stage, and neither may Cancel.
    EXPECT_TRUE(Fiction_viewer_stages.empty());
    press(QDialogButtonBox::Cancel);
    EXPECT_TRUE(Fiction_viewer_stages.empty());

    open();
    type("storyFileEdit", "new.txt");
    child<QComboBox>("musicComboBox")->setCurrentIndex(3);
    press(QDialogButtonBox::Ok);
    ASSERT_EQ(Fiction_viewer_stages.size(), 1u);
    EXPECT_STREQ(Fiction_viewer_stages[0].story_file, "new.txt");
    // Entry 3 is Dark, whose data 3 is stored as 3 - 1 = 2.
    EXPECT_EQ(Mission_music[SCORE_FICTION_VIEWER], 2);
}

TEST_F(FictionViewerDialogTest, EachFileNameTakesAtMost31Characters)
{
    open();
    const QString longName(40, QChar('a'));
    for (const char* name : {"storyFileEdit", "fontFileEdit", "voiceFileEdit"}) {
        type(name, longName);
        // Of the 40 letters typed the last 9 are refused, in all three fields alike.
        EXPECT_EQ(child<QLineEdit>(name)->text(), longName.left(31)) << name;
    }
    press(QDialogButtonBox::Ok);
    // Building the string reads up to the null terminator, so this also shows that the 31 letters
    // were stored with one.
    EXPECT_EQ(std::string(Fiction_viewer_stages[0].story_file), std::string(31, 'a'));
    EXPECT_EQ(std::string(Fiction_viewer_stages[0].voice_file), std::string(31, 'a'));
}

TEST_F(FictionViewerDialogTest, CancelDropsEditsWithoutAsking)
{
    open();
    type("storyFileEdit", "gone.txt");
    child<QComboBox>("musicComboBox")->setCurrentIndex(2);
    press(QDialogButtonBox::Cancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_STREQ(Fiction_viewer_stages[0].story_file, "intro.txt");
    // Entry 2 would have been stored as 1; the 0 from SetUp stays.
    EXPECT_EQ(Mission_music[SCORE_FICTION_VIEWER], 0);
}

TEST_F(FictionViewerDialogTest, EscapeAsksOnlyAfterAnEdit)
{
    // Unchanged: closes at once.
    open();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(provider.boxes.empty());

    // Cancel keeps the dialog and its edit; No drops it.
    open();
    type("fontFileEdit", "other.vf");
    // The answer has to be in place before the key is sent, since keyClick returns only after the
    // dialog has handled Escape.
    provider.answers = {MessageButton::Cancel};
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Changes detected|Do you want to keep your changes?"});
    EXPECT_EQ(provider.boxes[0].type, DialogType::Question);
    EXPECT_EQ(child<QLineEdit>("fontFileEdit")->text(), "other.vf");
    provider.answers = {MessageButton::No};
    // The edit is still pending after the first answer, so the same dialog asks again.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_STREQ(Fiction_viewer_stages[0].font_file, "font01.vf");

    // Yes keeps it, as does the close control's Yes.
    open();
    type("fontFileEdit", "kept.vf");
    provider.answers = {MessageButton::Yes};
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Yes ends the dialog with the same result as OK.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_STREQ(Fiction_viewer_stages[0].font_file, "kept.vf");

    open();
    // The dialog opens on Calm, entry 1, so choosing None is a change and brings the question. Yes
    // then stores 0 - 1 = -1.
    child<QComboBox>("musicComboBox")->setCurrentIndex(0);
    provider.answers = {MessageButton::Yes};
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(Mission_music[SCORE_FICTION_VIEWER], -1);
}

} // namespace
