// The dialogs that are forms only (voice acting manager, background and
// briefing editors) and the loadout dialog's class: what the forms show
// whatever the mission holds, and that working their widgets changes nothing
// else.
#include "ui/dialogs/BackgroundEditorDialog.h"
#include "ui/dialogs/BriefingEditorDialog.h"
#include "ui/dialogs/TeamLoadoutDialog.h"
#include "ui/dialogs/VoiceActingManager.h"

#include "ui_BackgroundEditor.h"
#include "ui_BriefingEditorDialog.h"
#include "ui_EventEditorDialog.h"
#include "ui_MissionGoalsDialog.h"
#include "ui_MissionSpecDialog.h"
#include "ui_ShipEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>

using mvo::kest::Editor;

namespace {

// Every text a form's widgets hold, in one line per widget, for comparing
// the form before and after it was worked.
QStringList widget_state(QWidget* root)
{
    // The lines follow the order of findChildren, which searches the whole tree below root. Two
    // snapshots of one form therefore match line for line as long as its widgets stay the same,
    // and a widget added or removed in between shows up as a difference too.
    QStringList lines;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // The first cast that fits decides, so a widget gives at most one line. Kinds not listed
        // here, such as group boxes and list views, give none, and a change in them goes unseen by
        // the comparison.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            lines << name + "=" + edit->text();
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
            lines << name + "=" + text->toPlainText();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // The last character is the checked state, so a ticked box reads
            // "fullNebulaCheckBox=Full Nebula+" and a clear one ends in "-". Push buttons that
            // cannot be checked end in "-" as well.
            lines << name + "=" + button->text() + (button->isChecked() ? "+" : "-");
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            lines << name + "=" + label->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // A combo box is represented by its number of entries, not by the entry chosen.
            lines << name + "=" + QString::number(combo->count());
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            lines << name + "=" + QString::number(spin->value());
        } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
            lines << name + "=" + QString::number(slider->value());
        }
    }
    return lines;
}

// Holds what the dialogs taking a viewport need. The tests make each dialog themselves as a local
// variable, so it is destroyed at the end of the test body, while editor and view still exist.
class FormDialogs : public ::testing::Test {
protected:
    void SetUp() override { view = editor.createEditorViewport(nullptr); }

    Editor editor;
    EditorViewport* view = nullptr;
};

TEST_F(FormDialogs, VoiceActingManagerShowsItsDefaults)
{
    mvo::kest::dialogs::VoiceActingManager dialog(nullptr, view);
    EXPECT_EQ(dialog.windowTitle(), "Voice Acting Manager");
    EXPECT_EQ(dialog.objectName(), "mvo__kest__dialogs__VoiceActingManager");
    EXPECT_STREQ(dialog.metaObject()->className(), "mvo::kest::dialogs::VoiceActingManager");
    for (const char* name : {"campaignAbbrevEdit", "missionAbbrevEdit", "cmdBriefingAbbrevEdit",
             "briefingAbbrevEdit", "debriefingAbbrevEdit", "messageAbbrevEdit", "exampleEdit"}) {
        auto* edit = dialog.findChild<QLineEdit*>(name);
        // ASSERT ends the test at a field that is not found, before the next line would use the
        // null pointer; the streamed name tells which one it was.
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->text(), "") << name;
    }
    EXPECT_EQ(dialog.findChild<QComboBox*>("extensionCombo")->count(), 0);
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("scriptTextEdit")->toPlainText(),
        "Sender: $sender\nPersona: $persona\nFile: $filename\nMessage: $message");
    EXPECT_EQ(dialog.findChild<QLabel*>("scriptLegendLabel")->text(),
        "$filename - name of the message file\n$message - text of the message\n$persona - persona of the "
        "sender\n$sender - name of the sender\n\nNote that $persona and $sender will\nonly appear for the "
        "Message section.");

    auto* group = dialog.findChild<QButtonGroup*>("exportOptionsButtonGroup");
    ASSERT_NE(group, nullptr);
    // A button group is no widget and has no place in a layout, so its parent cannot be seen on
    // screen. The check pins it to the dialog itself rather than to a box inside it.
    EXPECT_EQ(group->parent(), &dialog);
    QStringList radios;
    // buttons() gives the radios in the order they joined the group, so the joined names below
    // check membership and order at once.
    for (QAbstractButton* button : group->buttons()) {
        radios << button->objectName();
    }
    EXPECT_EQ(radios.join(" "), "exportAllRadio exportCmdBriefingRadio exportBriefingRadio exportDebriefingRadio "
                                "exportMessageRadio");
    // No export option is chosen at first, and checkedButton() answers that with null.
    EXPECT_EQ(group->checkedButton(), nullptr);
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
}

TEST_F(FormDialogs, VoiceActingManagersGenerateButtonsDoNothing)
{
    mvo::kest::dialogs::VoiceActingManager dialog(nullptr, view);
    dialog.show();
    QTest::keyClicks(dialog.findChild<QLineEdit*>("missionAbbrevEdit"), "m01");
    QTest::mouseClick(dialog.findChild<QRadioButton*>("exportMessageRadio"), Qt::LeftButton);
    // Taken after the typing and the choice of a radio button, so the comparison measures the two
    // generate buttons alone, with input present that they could have acted on.
    const QStringList before = widget_state(&dialog);
    QTest::mouseClick(dialog.findChild<QPushButton*>("generateFileNamesButton"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("generateScriptButton"), Qt::LeftButton);
    EXPECT_EQ(widget_state(&dialog), before);
    EXPECT_TRUE(dialog.isVisible());
    // The key goes to the dialog itself, where QDialog's own handling of Escape rejects and hides
    // it.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FormDialogs, BackgroundEditorShowsTheFormsDefaults)
{
    // Whatever the mission holds: the form reads none of it.
    mvo::kest::dialogs::BackgroundEditorDialog dialog(nullptr, view);
    EXPECT_EQ(dialog.windowTitle(), "Background Editor");
    // The object name and the class name differ here: the first lacks the "Dialog" at the end that
    // the second has. Both are pinned separately, so neither can be derived from the other.
    EXPECT_EQ(dialog.objectName(), "mvo__kest__dialogs__BackgroundEditor");
    EXPECT_STREQ(dialog.metaObject()->className(), "mvo::kest::dialogs::BackgroundEditorDialog");
    // Without a button box there is no OK or Cancel to test.
    EXPECT_EQ(dialog.findChildren<QDialogButtonBox*>().size(), 0);

    const auto lists = dialog.findChildren<QListView*>();
    // The counts matter as much as the loops after them: a loop over an empty list would pass
    // without having checked a single widget.
    EXPECT_EQ(lists.size(), 2);
    for (QListView* list : lists) {
        // A list view without a model returns null from model(), which counts as no rows. A view
        // with an empty model passes too.
        EXPECT_EQ(list->model() == nullptr ? 0 : list->model()->rowCount(), 0);
    }
    const auto combos = dialog.findChildren<QComboBox*>();
    EXPECT_EQ(combos.size(), 8);
    for (QComboBox* combo : combos) {
        EXPECT_EQ(combo->count(), 0) << combo->objectName().toStdString();
    }
    const auto spins = dialog.findChildren<QSpinBox*>();
    // The same nine that SpinBoxesTakeTheMissionsWholeRange lists for this form: pitch, bank and
    // heading for each of bitmap, sun and skybox. Their ranges start at -359, so a value of 0 is
    // not simply the minimum.
    EXPECT_EQ(spins.size(), 9);
    for (QSpinBox* spin : spins) {
        EXPECT_EQ(spin->value(), 0) << spin->objectName().toStdString();
    }
    const auto sliders = dialog.findChildren<QSlider*>();
    EXPECT_EQ(sliders.size(), 4);
    for (QSlider* slider : sliders) {
        EXPECT_EQ(slider->value(), 0) << slider->objectName().toStdString();
        EXPECT_EQ(slider->orientation(), Qt::Horizontal) << slider->objectName().toStdString();
    }
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
    }
    EXPECT_EQ(dialog.findChild<QLabel*>("ambientLightRedLabel")->text(), "Red: 0");
    EXPECT_EQ(dialog.findChild<QLabel*>("ambientLightGreenLabel")->text(), "Green: 0");
    EXPECT_EQ(dialog.findChild<QLabel*>("ambientLightBlueLabel")->text(), "Blue: 0");
    // The label says 500 while every slider stands at 0, so its text is the form's own and not
    // worked out from a slider.
    EXPECT_EQ(dialog.findChild<QLabel*>("label_34")->text(), "Number of stars: 500");
    EXPECT_EQ(dialog.findChild<QCheckBox*>("poofPurple2CheckBox")->text(), "PoofPurp02");
}

// A slider moved, a box ticked, a button pressed: nothing else in the form
// follows.
TEST_F(FormDialogs, BackgroundEditorsWidgetsMoveNothingElse)
{
    mvo::kest::dialogs::BackgroundEditorDialog dialog(nullptr, view);
    dialog.show();
    // Starts as the state before anything is moved. Each change made below is then written into it
    // by hand, so the final comparison allows exactly these changes and no others.
    QStringList expected = widget_state(&dialog);
    auto* red = dialog.findChild<QSlider*>("ambientLightRedSlider");
    red->setValue(40);
    // The anchors tie the pattern to one whole line. Had the slider not started at 0, nothing
    // would be replaced and the comparison at the end would fail. The label's line stays "Red: 0"
    // although the slider is now at 40.
    expected.replaceInStrings(QRegularExpression("^ambientLightRedSlider=0$"), "ambientLightRedSlider=40");
    auto* full = dialog.findChild<QCheckBox*>("fullNebulaCheckBox");
    // A check box may be laid out wider than its box and text, and a click in the middle, the
    // default, could then miss. Six pixels from the left at half height lands on the box itself.
    QTest::mouseClick(full, Qt::LeftButton, {}, QPoint(6, full->height() / 2));
    expected.replaceInStrings(QRegularExpression("^fullNebulaCheckBox=Full Nebula-$"), "fullNebulaCheckBox=Full Nebula+");
    // Pressed after the slider and the box were changed, so a button that reset the form would be
    // noticed as well.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(full->isChecked());
    EXPECT_EQ(widget_state(&dialog), expected);
    // None of the buttons just pressed may close the dialog.
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FormDialogs, BriefingEditorIsAModalFormUnderItsMenus)
{
    mvo::kest::dialogs::BriefingEditorDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "BriefingEditorDialog");
    EXPECT_EQ(dialog.objectName(), "mvo__kest__dialogs__BriefingEditorDialog");
    EXPECT_STREQ(dialog.metaObject()->className(), "mvo::kest::dialogs::BriefingEditorDialog");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.minimumSize(), QSize(620, 725));

    // The menu bar sits above the form, the dialog's own.
    auto* layout = dialog.findChild<QVBoxLayout*>("mainLayout");
    ASSERT_NE(layout, nullptr);
    // Item 0 is the top of the vertical layout. The cast gives null for any other kind of widget,
    // so the ASSERT below also fails if something is put above the menu bar.
    auto* bar = qobject_cast<QMenuBar*>(layout->itemAt(0)->widget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &dialog);
    QStringList menus;
    for (QAction* entry : bar->actions()) {
        QStringList items;
        for (QAction* item : entry->menu()->actions()) {
            items << item->text();
        }
        // Each menu becomes one piece of text, such as "Options: Balance Teams", so a single
        // comparison covers titles, entries and their order.
        menus << entry->text() + ": " + items.join(", ");
    }
    EXPECT_EQ(menus.join(" | "), "Select Team: Team 1, Team 2 | Options: Balance Teams");

    EXPECT_EQ(dialog.findChild<QLineEdit*>("voiceFileLine")->text(), "none.wav");
    EXPECT_EQ(dialog.findChild<QGroupBox*>("briefingMusicBox")->title(), "Briefing Music");
    EXPECT_EQ(dialog.findChild<QPushButton*>("insertStageButton")->text(), "Insert Stage");
    EXPECT_EQ(dialog.findChild<QCheckBox*>("drawLinesCheck")->text(), "Draw lines between marked icons");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("playVoiceFileButton")->icon().isNull());
    EXPECT_NE(dialog.findChild<QTreeView*>("usageFormulaView"), nullptr);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter in a field
        // such as voiceFileLine could then press one of them.
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }

    // Never smaller than its minimum.
    dialog.show();
    // Qt holds a resize to the minimum size, so the 300 by 300 asked for becomes at least 620 by
    // 725. The checks use "at least" to leave room for a larger result.
    dialog.resize(300, 300);
    EXPECT_GE(dialog.width(), 620);
    EXPECT_GE(dialog.height(), 725);
}

TEST_F(FormDialogs, BriefingEditorsWidgetsAndMenusDoNothing)
{
    mvo::kest::dialogs::BriefingEditorDialog dialog(nullptr);
    dialog.show();
    // Typed before the snapshot, so the text belongs to the expected state and a button that
    // cleared or replaced it would be caught.
    QTest::keyClicks(dialog.findChild<QPlainTextEdit*>("stageText"), "Stage one");
    QStringList expected = widget_state(&dialog);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    for (QAction* entry : dialog.findChild<QMenuBar*>()->actions()) {
        for (QAction* item : entry->menu()->actions()) {
            // trigger() runs the entry as if the user had chosen it, without opening the menu.
            item->trigger();
        }
    }
    EXPECT_EQ(widget_state(&dialog), expected);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// Each spin box takes every value a mission holds for its field: distances,
// delays, counts and times up to the largest whole number, scores of either
// sign, angles the full circle either way. None keeps the toolkit's 0 to 99.
TEST_F(FormDialogs, SpinBoxesTakeTheMissionsWholeRange)
{
    using namespace mvo::kest::dialogs;
    // Score fields run from -most to most, which is the same distance either way; the smallest int
    // lies one below -most and is left out.
    const int most = std::numeric_limits<int>::max();
    // Pairs a short key with a function that builds one form on a plain QDialog, so neither the
    // dialog classes nor an editor take part. The Ui object in each function is a temporary; the
    // widgets outlast it because they are children of the dialog passed in.
    struct Form {
        const char* name;
        std::function<void(QDialog*)> setup;
    };
    const Form forms[] = {
        {"ship", [](QDialog* d) { Ui::ShipEditorDialog().setupUi(d); }},
        {"events", [](QDialog* d) { Ui::EventEditorDialog().setupUi(d); }},
        {"goals", [](QDialog* d) { Ui::MissionGoalsDialog().setupUi(d); }},
        {"specs", [](QDialog* d) { Ui::MissionSpecDialog().setupUi(d); }},
        {"background", [](QDialog* d) { Ui::BackgroundEditor().setupUi(d); }},
        {"briefing", [](QDialog* d) { Ui::BriefingEditorDialog().setupUi(d); }},
    };
    // One expected range. The form text must equal a Form name exactly, as it is the only link
    // between the two tables.
    struct Box {
        const char* form;
        const char* name;
        int minimum;
        int maximum;
    };
    // A new spin box needs a row here for its exact range to be checked; without one it only has
    // to differ from 0 to 99. Repeat and trigger counts start at 1, not 0. Angles stop at 359
    // either way, since 360 would be the same direction as 0.
    const Box boxes[] = {
        {"ship", "arrivalDistanceEdit", 0, most},
        {"ship", "arrivalDelaySpinBox", 0, most},
        {"ship", "departureDelaySpinBox", 0, most},
        {"events", "repeatCountBox", 1, most},
        {"events", "triggerCountBox", 1, most},
        {"events", "intervalTimeBox", 0, most},
        {"events", "scoreBox", -most, most},
        {"events", "chainDelayBox", 0, most},
        {"goals", "goalScore", -most, most},
        {"specs", "maxRespawnCount", 0, most},
        {"specs", "minDisplaySpeed", 0, most},
        {"background", "bitmapPitchSpin", -359, 359},
        {"background", "bitmapBankSpin", -359, 359},
        {"background", "bitmapHeadingSpin", -359, 359},
        {"background", "sunPitchSpin", -359, 359},
        {"background", "sunBankSpin", -359, 359},
        {"background", "sunHeadingSpin", -359, 359},
        {"background", "skyboxPitchSpin", -359, 359},
        {"background", "skyboxBankSpin", -359, 359},
        {"background", "skyboxHeadingSpin", -359, 359},
        {"briefing", "transitionTime", 0, most},
    };
    for (const Form& form : forms) {
        // A fresh dialog for each form keeps their widgets apart, so findChild cannot return a box
        // of the same name from the form before. It takes its widgets with it at the end of the
        // round.
        QDialog bare;
        form.setup(&bare);
        int listed = 0;
        for (const Box& box : boxes) {
            // Compared by content, since == on two char pointers would compare addresses.
            if (std::strcmp(box.form, form.name) != 0) {
                continue;
            }
            ++listed;
            auto* spin = bare.findChild<QSpinBox*>(box.name);
            // A name not found ends the whole test here, including the forms still to come, while
            // a wrong range below is reported and the loop goes on.
            ASSERT_NE(spin, nullptr) << box.name;
            EXPECT_EQ(spin->minimum(), box.minimum) << box.name;
            EXPECT_EQ(spin->maximum(), box.maximum) << box.name;
        }
        // The form's other spin boxes have ranges of their own.
        for (QSpinBox* spin : bare.findChildren<QSpinBox*>()) {
            // Fails only if both ends are the default: 0 to 2147483647 passes, and so does 1 to
            // 99.
            EXPECT_FALSE(spin->minimum() == 0 && spin->maximum() == 99) << spin->objectName().toStdString();
        }
        // Guards against a key spelled differently in the two tables. All its rows would be
        // skipped, and the form would otherwise pass with no range checked.
        EXPECT_GT(listed, 0) << form.name;
    }
}

TEST_F(FormDialogs, TheLoadoutDialogIsAClassWithoutForm)
{
    using mvo::kest::dialogs::TeamLoadoutDialog;
    // Read from the class without making a dialog. A class without its own Q_OBJECT would give the
    // inherited name "QDialog" here.
    EXPECT_STREQ(TeamLoadoutDialog::staticMetaObject.className(), "mvo::kest::dialogs::TeamLoadoutDialog");
    EXPECT_STREQ(TeamLoadoutDialog::staticMetaObject.superClass()->className(), "QDialog");
    // Made and gone without a form.
    auto dialog = std::make_unique<TeamLoadoutDialog>();
    // A form or layout set up in the constructor would leave child objects, so an empty list shows
    // that nothing was built.
    EXPECT_TRUE(dialog->children().isEmpty());
}

} // namespace
