// The last entries of the Editors and Help menus on the sample mission: the
// fiction viewer and what it stores through Save As and Open, the forms that
// leave the mission as it was, and the About box.
#include "ui/KestView.h"

#include "ui/dialogs/BriefingEditorDialog.h"
#include "ui/dialogs/FictionViewerDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"
#include "modal_script.h"
#include "window_on_editor.h"

#include "kest_testing.h"

#include "gamesnd/eventmusic.h"
#include "mission/fictionviewer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using mainwindow_test::ModalScript;
using mvo::kest::Editor;
using mvo::kest::KestView;

namespace {

// Both helpers go through the real menu entries instead of calling the window directly, so a test
// covers the action, its file dialog and the reading or writing behind them.
class MenuDialogs : public mainwindow_test::WindowOnEditor
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the next line already uses the window.
        WindowOnEditor::SetUp();
        window->setWindowModified(false);
    }

    // Save As into the test's folder; the file's lines.
    QStringList saveAs(const char* name)
    {
        const QString path = QString::fromStdString(dir.file(name));
        ModalScript script;
        // The answer is queued before the trigger: the file dialog runs inside trigger(), which
        // returns only once the dialog is closed.
        script.file(path);
        action("actionSave_As")->trigger();
        EXPECT_TRUE(script.done());
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(file.readAll()).split('\n');
    }
    void open(const char* name)
    {
        ModalScript script;
        script.file(QString::fromStdString(dir.file(name)));
        action("actionOpen")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }
};

// The search covers the whole subtree and needs both the type and the object name to match, so
// renaming a widget in a form, or changing its class, shows up here under its name.
template <typename T>
T* child(QWidget* dialog, const char* name)
{
    auto* widget = dialog->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Selecting everything first makes the first key replace the old text; without it the keys would
// be added to what the field holds. Real key presses also raise textEdited, which setText() would
// not.
void retype(QWidget* dialog, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void press(QWidget* dialog, QDialogButtonBox::StandardButton button)
{
    QTest::mouseClick(child<QDialogButtonBox>(dialog, "dialogButtonBox")->button(button), Qt::LeftButton);
}

// Copies the names out of the engine's global list in stage order, so comparing the result checks
// the number of stages as well as their files.
std::vector<std::string> story_files()
{
    std::vector<std::string> names;
    for (const fiction_viewer_stage& stage : Fiction_viewer_stages) {
        names.emplace_back(stage.story_file);
    }
    return names;
}

TEST_F(MenuDialogs, TheFictionViewerEditsTheStoryThatSaveAsAndOpenKeep)
{
    window->loadMissionFile("sample.mv2");
    ASSERT_EQ(story_files(), std::vector<std::string>{"sample_story.txt"});
    QAction* fiction = action("actionFiction_Viewer");
    EXPECT_EQ(fiction->shortcut(), QKeySequence("Shift+F"));
    window->onApplicationIdle();
    // A disabled QAction ignores trigger(), so no dialog would open and the steps below would have
    // nothing to act on.
    ASSERT_TRUE(fiction->isEnabled());

    // OK stores the typed name.
    {
        ModalScript script;
        // This runs while trigger() is still waiting on the dialog, so the last step has to close
        // it.
        script.drive([](QWidget* dialog) {
            EXPECT_STREQ(dialog->metaObject()->className(), "mvo::kest::dialogs::FictionViewerDialog");
            EXPECT_EQ(dialog->windowTitle(), "Fiction Viewer Editor");
            EXPECT_EQ(child<QLineEdit>(dialog, "storyFileEdit")->text(), "sample_story.txt");
            EXPECT_EQ(child<QComboBox>(dialog, "musicComboBox")->currentText(), "None");
            retype(dialog, "storyFileEdit", "story_two.txt");
            press(dialog, QDialogButtonBox::Ok);
        });
        fiction->trigger();
        // Shows that the steps above really ran; a dialog that never opened would otherwise skip
        // their checks unnoticed.
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        EXPECT_TRUE(script.boxes.empty());
    }
    EXPECT_EQ(story_files(), std::vector<std::string>{"story_two.txt"});
    // Hidden children are found too, so an empty list means the dialog was destroyed and not just
    // closed.
    EXPECT_TRUE(window->findChildren<mvo::kest::dialogs::FictionViewerDialog*>().isEmpty());
    EXPECT_TRUE(window->isWindowModified());

    // Cancel drops an edit without a question; Escape asks, and Cancel there
    // keeps the dialog with the edit.
    {
        ModalScript script;
        script.drive([](QWidget* dialog) {
            retype(dialog, "storyFileEdit", "dropped.txt");
            press(dialog, QDialogButtonBox::Cancel);
        });
        fiction->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        EXPECT_TRUE(script.boxes.empty());
    }
    {
        ModalScript script;
        // Both values are noted while the dialog is open and checked after trigger() has returned,
        // when it can no longer be asked.
        bool keptOpen = false;
        QString kept;
        script.drive([&keptOpen, &kept](QWidget* dialog) {
            retype(dialog, "storyFileEdit", "asked.txt");
            // The question opens and is answered within this key press, so the next two lines see
            // the dialog as the answer left it.
            QTest::keyClick(dialog, Qt::Key_Escape);
            keptOpen = dialog->isVisible();
            kept = child<QLineEdit>(dialog, "storyFileEdit")->text();
            press(dialog, QDialogButtonBox::Cancel);
        });
        script.box(QMessageBox::Cancel);
        fiction->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        // The whole list is compared: a second question, raised by the closing Cancel, would fail
        // here.
        EXPECT_EQ(script.boxes, std::vector<QString>{"Changes detected|Do you want to keep your changes?"});
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(kept, "asked.txt");
    }
    EXPECT_EQ(story_files(), std::vector<std::string>{"story_two.txt"});

    const QStringList saved = saveAs("story.mv2");
    // contains() on a string list compares whole entries, so the line must read exactly like this.
    EXPECT_TRUE(saved.contains("$File: story_two.txt")) << saved.join("\n").toStdString();
    {
        // A script without steps stands by, so that a window opened by newMission() is closed
        // instead of holding up the test.
        ModalScript script;
        window->newMission();
    }
    // With the global list empty, the name found after opening can only have come from the saved
    // file.
    EXPECT_TRUE(Fiction_viewer_stages.empty());
    open("story.mv2");
    EXPECT_EQ(story_files(), std::vector<std::string>{"story_two.txt"});
}

// A new mission has no story: opening the dialog and cancelling leaves none,
// and a save writes no fiction viewer section.
TEST_F(MenuDialogs, CancellingTheFictionViewerOnANewMissionLeavesNoStage)
{
    {
        ModalScript script;
        window->newMission();
    }
    ASSERT_TRUE(Fiction_viewer_stages.empty());
    // The script ends before the save: one that is still alive would take
    // the save's file dialog for a window it did not expect and close it.
    {
        ModalScript script;
        script.drive([](QWidget* dialog) {
            EXPECT_EQ(child<QLineEdit>(dialog, "storyFileEdit")->text(), "");
            // Checked while the dialog is open, since opening it must not add a stage either; the
            // check after the block covers Cancel.
            EXPECT_TRUE(Fiction_viewer_stages.empty());
            press(dialog, QDialogButtonBox::Cancel);
        });
        action("actionFiction_Viewer")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }
    EXPECT_TRUE(Fiction_viewer_stages.empty());
    EXPECT_FALSE(saveAs("new.mv2").contains("#Fiction Viewer"));
}

// The file's lines but the one with the time of the save.
QStringList without_modified(QStringList lines)
{
    // remove_if only moves the kept lines to the front and returns their new end; erase then cuts
    // off the rest.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                    [](const QString& line) { return line.startsWith("$Modified:"); }),
        lines.end());
    return lines;
}

// Types into every line edit, ticks every box and presses every button of a
// form-only dialog.
void work_form(QWidget* dialog)
{
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        QTest::keyClicks(edit, "x1");
    }
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // A check box or radio button reacts only over its indicator and label, so a click in the
        // middle can miss. In one 300 wide and 20 high with a short label, the centre (150, 10)
        // may be blank, while (6, 10) hits the indicator.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
}

// Opened from its entry, typed into, clicked and closed: a form-only dialog
// leaves the mission as it was.
TEST_F(MenuDialogs, TheFormsLeaveTheMissionAsItWas)
{
    window->loadMissionFile("sample.mv2");
    // The reference is itself a save, not the sample file, so both sides come from the same writer
    // and differences in layout don't count.
    const QStringList before = without_modified(saveAs("before.mv2"));
    window->onApplicationIdle();
    struct Entry {
        const char* action;
        const char* dialog;
        const char* key;
    };
    const Entry entries[] = {
        {"actionVoice_Acting_Manager", "mvo::kest::dialogs::VoiceActingManager", ""},
        {"actionBackground", "mvo::kest::dialogs::BackgroundEditorDialog", "Shift+I"},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.action);
        QAction* opener = action(entry.action);
        ASSERT_TRUE(opener->isEnabled());
        EXPECT_EQ(opener->shortcut(), QKeySequence(QString::fromLatin1(entry.key)));
        ModalScript script;
        script.drive([this, &entry](QWidget* dialog) {
            EXPECT_STREQ(dialog->metaObject()->className(), entry.dialog);
            EXPECT_EQ(dialog->parentWidget(), window.get());
            work_form(dialog);
            // The clicks must not have closed the dialog, or the Escape below would prove nothing.
            EXPECT_TRUE(dialog->isVisible());
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        opener->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
    }

    // The briefing editor: a new one per request, shown at once, which blocks
    // the other windows until it is closed, and stays the window's.
    QAction* briefing = action("actionBriefing");
    ASSERT_TRUE(briefing->isEnabled());
    EXPECT_EQ(briefing->shortcut(), QKeySequence("Shift+B"));
    for (int run = 0; run < 2; ++run) {
        // No script is needed: trigger() returns with the editor still open, and the test works on
        // it directly.
        briefing->trigger();
        const auto editors = window->findChildren<mvo::kest::dialogs::BriefingEditorDialog*>();
        // A closed editor stays in the list, so the first run finds one and the second finds two.
        ASSERT_EQ(editors.size(), run + 1);
        QDialog* dialog = editors.back();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_GE(dialog->width(), 620);
        EXPECT_GE(dialog->height(), 725);
        work_form(dialog);
        // work_form() types only into line edits, so this multi-line field is filled separately.
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>("stageText"), "Alpha meets the cargo box.");
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
    }
    // One comparison covers all the forms above, the order of the lines included.
    EXPECT_EQ(without_modified(saveAs("after.mv2")), before);
}

TEST_F(MenuDialogs, HelpAboutShowsAFixedModalBox)
{
    QAction* about = action("actionAbout");
    window->onApplicationIdle();
    ASSERT_TRUE(about->isEnabled());
    ModalScript script;
    script.drive([this](QWidget* dialog) {
        EXPECT_STREQ(dialog->metaObject()->className(), "mvo::kest::dialogs::AboutDialog");
        EXPECT_EQ(dialog->windowTitle(), "About qtKEST");
        EXPECT_EQ(dialog->parentWidget(), window.get());
        // Equal minimum and maximum sizes are what make the box fixed.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        QTest::mouseClick(child<QDialogButtonBox>(dialog, "okBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    about->trigger();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
}

} // namespace
