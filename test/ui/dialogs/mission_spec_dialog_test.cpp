// The mission specs dialog and the custom wing names dialog it opens, driven
// through their widgets: the type buttons, the lists filled from the engine's
// tables, the image pickers, OK, Cancel, Escape and the close question, and
// what reaches the mission.
#include "ui/dialogs/CustomWingNamesDialog.h"
#include "ui/dialogs/MissionSpecDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/CustomWingNamesDialogModel.h"
#include "mission/dialogs/MissionSpecDialogModel.h"

#include "dialog_test_support.h"
#include "editor_test_support.h"
#include "kest_testing.h"
#include "mission_specs_test_support.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "gamesnd/eventmusic.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::CustomWingNamesDialog;
using mvo::kest::dialogs::MissionSpecDialog;
using Flag = Mission::Spec_Flags;

namespace {

// Chooses the file in the next file dialog, or cancels it with an empty path.
std::shared_ptr<bool> choose_file(const QString& path, QString* filter = nullptr)
{
    // Call this before the click that opens the picker, since that click returns when the picker
    // has closed. The returned flag tells whether a modal window came. The path is copied into the
    // handler, but filter is kept as a pointer and must outlive it.
    return dialog_test::on_next_modal([path, filter](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
        // Title and name filters are joined into one string, title first, then a bar, then the
        // filters separated by two semicolons, so one comparison covers them all.
        if (filter != nullptr) {
            *filter = dialog->windowTitle() + "|" + dialog->nameFilters().join(";;");
        }
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // The path is also put into the name field, if the dialog has one, so that accepting takes
        // this path whatever selectFile() left there.
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            name->setText(path);
        }
        // QFileDialog declares accept() protected, while it is public in QDialog. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Tests change the global mission first and then call open(), which shows the dialog without
// blocking. Edits go through the widgets, and the mission is compared before and after the dialog
// is accepted or dropped. Message boxes are answered by provider and recorded there.
class MissionSpecDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;

        // The name and the modified date are written after the sample mission is set, so that
        // these values stand.
        editor_test::set_specs_mission();
        std::strcpy(The_mission.name, "Sample Patrol");
        std::strcpy(The_mission.modified_on, "12/02/26 at 15:30:00");
    }
    void TearDown() override
    {
        // The dialog must be gone before the world it was opened on is reset.
        dialog.reset();
        editor_test::reset_world();
    }

    void open()
    {
        // Opening again replaces the dialog of an earlier open(), so widget pointers taken before
        // that must be fetched again.
        dialog = std::make_unique<MissionSpecDialog>(nullptr, view);
        dialog->show();
    }

    template <typename T>
    T* child(const char* name) const
    {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // At the left end: a check box or radio button takes clicks on its mark
    // and text only, which may not reach its middle.
    void click(const char* name)
    {
        // Looking for the common base class lets one helper press push buttons, check boxes and
        // radio buttons alike.
        QAbstractButton* button = child<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void ok() { press(QDialogButtonBox::Ok); }
    void press(QDialogButtonBox::StandardButton button)
    {
        QTest::mouseClick(child<QDialogButtonBox>("dialogButtonBox")->button(button), Qt::LeftButton);
    }
    void type(const char* name, const QString& text) { dialog_test::type_over(child<QLineEdit>(name), text); }

    static QStringList items(const QComboBox* combo)
    {
        // Text and data are joined as in "Admiral=1", so one list comparison checks labels, stored
        // values and order. An item whose data is empty ends in the equals sign, as in "None=".
        QStringList list;
        for (int i = 0; i < combo->count(); ++i) {
            list << combo->itemText(i) + "=" + combo->itemData(i).toString();
        }
        return list;
    }

    // Declared first, so it is built before SetUp changes any global and destroyed after the
    // dialog, the provider and the editor.
    editor_test::SavedMissionSpecs saved;
    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    std::unique_ptr<MissionSpecDialog> dialog;
};

TEST_F(MissionSpecDialogTest, FormShowsTheMission)
{
    open();
    EXPECT_EQ(dialog->objectName(), "mvo__kest__dialogs__MissionSpecDialog");
    EXPECT_STREQ(dialog->metaObject()->className(), "mvo::kest::dialogs::MissionSpecDialog");
    EXPECT_EQ(dialog->windowTitle(), "Mission Specs");
    EXPECT_GE(dialog->width(), 715);
    EXPECT_GE(dialog->height(), 595);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(child<QLineEdit>("missionTitle")->text(), "Sample Patrol");
    EXPECT_EQ(child<QLabel>("createdLabel")->text(), "12/01/26 at 10:00:00");
    EXPECT_EQ(child<QLabel>("modifiedLabel")->text(), "12/02/26 at 15:30:00");
    EXPECT_EQ(child<QLineEdit>("squadronName")->text(), "<none>");
    // The three image fields cannot be typed in; they are filled through the picker buttons beside
    // them.
    EXPECT_FALSE(child<QLineEdit>("squadronLogo")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("lowResScreen")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("highResScreen")->isEnabled());
    // The shown ceiling is cut to a whole number; the mission keeps its own
    // until the box is changed.
    EXPECT_EQ(child<QDoubleSpinBox>("hullRepairMax")->value(), 50.0);
    ok();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(The_mission.support_ships.hull_repair_ceiling, 50.7f);
}

TEST_F(MissionSpecDialogTest, TypeButtonsFollowTheGameType)
{
    open();
    auto* single = child<QRadioButton>("m_type_SinglePlayer");
    const char* kinds[] = {"m_type_Cooperative", "m_type_TeamVsTeam", "m_type_Dogfight"};
    // Gives each button three marks: E enabled, C checkable, X checked, with a dash where one is
    // missing. "ECX" is the chosen kind, "EC-" one that could be chosen, "---" one that is out of
    // reach.
    auto kindStates = [&]() {
        std::vector<std::string> states;
        for (const char* name : kinds) {
            auto* button = child<QRadioButton>(name);
            states.push_back(std::string(button->isEnabled() ? "E" : "-") + (button->isCheckable() ? "C" : "-") +
                             (button->isChecked() ? "X" : "-"));
        }
        return states;
    };
    EXPECT_TRUE(single->isChecked());
    EXPECT_EQ(kindStates(), std::vector<std::string>({"---", "---", "---"}));
    EXPECT_FALSE(child<QSpinBox>("maxRespawnCount")->isEnabled());
    EXPECT_FALSE(child<QSpinBox>("respawnDelayCount")->isEnabled());

    click("m_type_MultiPlayer");
    // The type is a sum of bits: 10 is 8 + 2 with cooperative checked, and 18 is 16 + 2 with team
    // versus team. The 2 they share goes away when single player makes the type 1.
    EXPECT_EQ(dialog->model()->getMissionType(), 10);
    // Choosing multiplayer also picks a kind, cooperative, so the type is complete without a
    // second click.
    EXPECT_EQ(kindStates(), std::vector<std::string>({"ECX", "EC-", "EC-"}));
    EXPECT_TRUE(child<QSpinBox>("maxRespawnCount")->isEnabled());

    click("m_type_TeamVsTeam");
    EXPECT_EQ(dialog->model()->getMissionType(), 18);
    EXPECT_EQ(kindStates(), std::vector<std::string>({"EC-", "ECX", "EC-"}));

    click("m_type_SinglePlayer");
    EXPECT_EQ(dialog->model()->getMissionType(), 1);
    // Going back to single player takes away the check mark as well, not just the use of the
    // buttons.
    EXPECT_EQ(kindStates(), std::vector<std::string>({"---", "---", "---"}));

    click("m_type_TeamVsTeam"); // not checkable now: nothing
    EXPECT_EQ(dialog->model()->getMissionType(), 1);
    // Multiplayer has to be chosen first, because it makes the kind buttons checkable again.
    click("m_type_MultiPlayer");
    click("m_type_TeamVsTeam");
    ok();
    EXPECT_EQ(The_mission.game_type, 18);
    // The commit sets the number of teams along with the type.
    EXPECT_EQ(Num_teams, 2);
}

// The respawn count and the trail speed show and keep values far above 99
// when another setting changes; large values typed in reach the mission.
TEST_F(MissionSpecDialogTest, RespawnsAndTrailSpeedKeepLargeValues)
{
    // The respawn box is enabled for multiplayer missions, so the type is set before the dialog
    // opens.
    The_mission.game_type = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP;
    The_mission.max_respawns = 150;
    The_mission.contrail_min_speed = 250;
    open();
    auto* respawns = child<QSpinBox>("maxRespawnCount");
    auto* speed = child<QSpinBox>("minDisplaySpeed");
    ASSERT_TRUE(respawns->isEnabled());
    ASSERT_TRUE(speed->isEnabled());
    EXPECT_EQ(respawns->value(), 150);
    EXPECT_EQ(speed->value(), 250);
    // An unrelated change: the commit then writes the specs while both numbers have merely been
    // shown.
    click("toggleRedAlert");
    ok();
    EXPECT_TRUE(The_mission.flags[Flag::Red_alert_mission]);
    EXPECT_EQ(The_mission.max_respawns, 150u);
    EXPECT_EQ(The_mission.contrail_min_speed, 250);

    open();
    respawns = child<QSpinBox>("maxRespawnCount");
    speed = child<QSpinBox>("minDisplaySpeed");
    dialog_test::type_over(respawns, "500");
    dialog_test::type_over(speed, "1000");
    ok();
    EXPECT_EQ(The_mission.max_respawns, 500u);
    EXPECT_EQ(The_mission.contrail_min_speed, 1000);
}

TEST_F(MissionSpecDialogTest, EditsReachTheMissionOnOk)
{
    open();
    type("missionTitle", "Patrol \"Two\"");
    // Typing inside the text goes on where the cursor is.
    auto* title = child<QLineEdit>("missionTitle");
    // Position 6 is just after "Patrol". If a refresh after the first key moved the cursor to the
    // end, the rest of " No." would land behind the closing quote.
    title->setCursorPosition(6);
    QTest::keyClicks(title, " No.");
    EXPECT_EQ(title->text(), "Patrol No. \"Two\"");
    // Four backspaces remove the four characters of " No." again, which needs the cursor to have
    // stayed at 10; the commit below expects the first title.
    QTest::keyClick(title, Qt::Key_Backspace);
    QTest::keyClick(title, Qt::Key_Backspace);
    QTest::keyClick(title, Qt::Key_Backspace);
    QTest::keyClick(title, Qt::Key_Backspace);
    click("toggleRedAlert");
    click("toggleAllTeamsAtWar");
    EXPECT_TRUE(dialog->model()->getMissionFlags()[Flag::All_teams_at_war]);
    click("toggleSupportShip");
    // setValue() changes a disabled box too, unlike typing, so the 70 does get into the widget;
    // the mission must still end up with 45.
    child<QSpinBox>("minDisplaySpeed")->setValue(70); // disabled: not custom
    EXPECT_FALSE(child<QSpinBox>("minDisplaySpeed")->isEnabled());
    auto* notes = child<QPlainTextEdit>("designerNoteEditor");
    notes->setFocus();
    QTest::keyClicks(notes, "abc");
    EXPECT_EQ(notes->textCursor().position(), 3);
    // Pasted past the description's 512 bytes: the model keeps those, and
    // the refresh shows them with the cursor at their end.
    auto* description = child<QPlainTextEdit>("missionDescEditor");
    // The insertion arrives as one change of 600 characters, so the cut to 512 is made once and
    // not key by key.
    description->insertPlainText(QString(600, 'd'));
    EXPECT_EQ(dialog->model()->getMissionDescription(), std::string(512, 'd'));
    EXPECT_EQ(description->toPlainText(), QString(512, 'd'));
    EXPECT_EQ(description->textCursor().position(), 512);
    // Typed on at the end: the model's text stays, and so does the editor's.
    QTest::keyClicks(description, "xy");
    EXPECT_EQ(dialog->model()->getMissionDescription(), std::string(512, 'd'));
    EXPECT_EQ(description->toPlainText(), QString(512, 'd') + "xy");

    ok();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_STREQ(The_mission.name, "Patrol \"Two\"") << "double quotes are kept";
    EXPECT_TRUE(The_mission.flags[Flag::Red_alert_mission]);
    EXPECT_TRUE(The_mission.flags[Flag::All_teams_at_war]);
    // The war setting lives in two places, a mission flag and this global, and the commit has to
    // write both.
    EXPECT_EQ(All_teams_attack_mode, 1);
    EXPECT_EQ(The_mission.support_ships.support_ship_limit, 0);
    EXPECT_EQ(The_mission.contrail_min_speed, 45);
    // The commit ends the notes with a newline that was not typed.
    EXPECT_STREQ(The_mission.designer_notes, "abc\n");
    // One character fewer than the model holds: 511 characters and the terminating null make 512
    // bytes.
    EXPECT_EQ(std::string(The_mission.description), std::string(511, 'd'));
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(MissionSpecDialogTest, ListsComeFromTheEngineTables)
{
    const int big = ship_info_lookup("Cargo Box#Blue");
    const int fighter = ship_info_lookup("Fixture Wedge");
    // A failed lookup gives a negative number, which must not be used as an index into Ship_info
    // below.
    ASSERT_GE(big, 0);
    ASSERT_GE(fighter, 0);
    // Ship classes are shared by all tests and are not part of the mission, so the flags are kept
    // here and put back at the end.
    const auto classFlags = Ship_info[big].flags;
    // With the capital flag, Orion is offered as a message sender; Alpha 1, a ship of the unmarked
    // class, is not.
    Ship_info[big].flags.set(Ship::Class_Flags::Capital);
    editor_test::make_ship("Alpha 1", OBJ_SHIP, fighter);
    editor_test::make_ship("Orion", OBJ_SHIP, big);

    // Four personas, of which the two with the command flag are to be listed. Captain's additional
    // large flag must not keep it out.
    Personas.clear();
    for (const auto& p : {std::make_pair("Wingman", PERSONA_FLAG_WINGMAN),
             std::make_pair("Admiral", PERSONA_FLAG_COMMAND), std::make_pair("Support", PERSONA_FLAG_SUPPORT),
             std::make_pair("Captain", PERSONA_FLAG_COMMAND | PERSONA_FLAG_LARGE)}) {
        persona record;
        std::strcpy(record.name, p.first);
        record.persona_flags = p.second;
        Personas.push_back(record);
    }
    // The count is kept apart from the vector and must be brought in step by hand.
    Num_personas = static_cast<int>(Personas.size());
    Num_soundtracks = 0;
    for (const char* name : {"Calm", "Storm"}) {
        soundtrack_info& track = Soundtracks[Num_soundtracks++];
        track = soundtrack_info();
        std::strcpy(track.name, name);
    }
    Current_soundtrack_num = 1;
    The_mission.command_persona_index = 3;
    std::strcpy(The_mission.command_sender_name, "Orion");

    open();
    auto* senders = child<QComboBox>("senderCombBox");
    EXPECT_EQ(items(senders), QStringList({"Command=Command", "Orion=Orion"}));
    EXPECT_EQ(senders->currentText(), "Orion");
    auto* personas = child<QComboBox>("personaComboBox");
    // The data is the index in Personas, not the row in the box: the second row, Captain, carries
    // 3.
    EXPECT_EQ(items(personas), QStringList({"Admiral=1", "Captain=3"}));
    EXPECT_EQ(personas->currentText(), "Captain");
    // The data is the soundtrack number plus one, because 0 stands for None. Soundtrack 1 is
    // therefore shown as "Storm=2", and the commit below turns it back into 1.
    EXPECT_EQ(items(child<QComboBox>("defaultMusicCombo")), QStringList({"None=0", "Calm=1", "Storm=2"}));
    EXPECT_EQ(child<QComboBox>("defaultMusicCombo")->currentText(), "Storm");
    // The music pack's empty name selects nothing, not "None".
    EXPECT_EQ(items(child<QComboBox>("musicPackCombo")), QStringList({"None=", "Calm=Calm", "Storm=Storm"}));
    EXPECT_EQ(child<QComboBox>("musicPackCombo")->currentIndex(), -1);
    auto* profiles = child<QComboBox>("aiProfileCombo");
    // Every profile: the built-in one and the sample table's.
    ASSERT_EQ(profiles->count(), 2);
    EXPECT_EQ(profiles->itemText(0), "MV2 RETAIL");
    EXPECT_EQ(profiles->itemText(1), "Sample Veteran");
    EXPECT_EQ(profiles->currentIndex(), 0);

    // Choices reach the model as their data.
    senders->setCurrentIndex(0);
    personas->setCurrentIndex(0);
    EXPECT_EQ(dialog->model()->getCommandSender(), "Command");
    EXPECT_EQ(dialog->model()->getCommandPersona(), 1);
    ok();
    EXPECT_STREQ(The_mission.command_sender_name, "Command");
    EXPECT_EQ(The_mission.command_persona_index, 1);
    EXPECT_EQ(Current_soundtrack_num, 1);

    // A value not listed leaves no current item, and the model's unchanged.
    std::strcpy(The_mission.command_sender_name, "Nobody");
    // Index 0 is Wingman, a valid persona but not a command one, so it has no row to select.
    The_mission.command_persona_index = 0;
    open();
    EXPECT_EQ(child<QComboBox>("senderCombBox")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>("personaComboBox")->currentIndex(), -1);
    EXPECT_EQ(dialog->model()->getCommandSender(), "Nobody");
    // Puts the class flags back for the tests that follow.
    Ship_info[big].flags = classFlags;
}

TEST_F(MissionSpecDialogTest, ImagePickersStoreTheFileNameOnly)
{
    kest::testing::TempDir folder;
    const QString logo = QString::fromStdString(folder.file("logo.pcx"));
    const QString screen = QString::fromStdString(folder.file("load1024.png"));
    // The files stay empty, since the checks here concern their names. Each is closed when its
    // QFile goes out of scope.
    for (const QString& path : {logo, screen}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    open();

    QString filter;
    // The handler is armed before the click, because the click does not return while the picker is
    // open.
    auto came = choose_file(logo, &filter);
    click("squadronLogoButton");
    EXPECT_TRUE(*came);
    EXPECT_EQ(filter, "Open Image|Image Files (*.dds *.pcx);;DDS (*.dds);;PCX(*.pcx);;All Files (*.*)");
    // The picker was given a full path, and the folder must be dropped on the way to the model.
    EXPECT_EQ(dialog->model()->getSquadronLogo(), "logo.pcx");
    EXPECT_EQ(child<QLineEdit>("squadronLogo")->text(), "logo.pcx");

    came = choose_file(screen);
    click("highResScreenButton");
    EXPECT_TRUE(*came);
    EXPECT_EQ(child<QLineEdit>("highResScreen")->text(), "load1024.png");

    // Cancelled: nothing changes.
    came = choose_file(QString());
    click("lowResScreenButton");
    // Without this check the cancelled case would also pass if the button opened no picker at all.
    EXPECT_TRUE(*came);
    EXPECT_EQ(dialog->model()->getLowResLoadingScreen(), "");

    type("squadronName", "Wolves");
    ok();
    EXPECT_STREQ(The_mission.reassign_squadron, "Wolves");
    EXPECT_STREQ(The_mission.reassign_logo, "logo.pcx");
    // Index 1 holds the high resolution image and index 0 the low resolution one, which was
    // cancelled and stays empty.
    EXPECT_STREQ(The_mission.load_screen_images[1], "load1024.png");
    EXPECT_STREQ(The_mission.load_screen_images[0], "");
}

TEST_F(MissionSpecDialogTest, CloseControlAsksOnlyAfterAChange)
{
    // Unchanged: closes at once.
    open();
    EXPECT_TRUE(dialog->close());
    EXPECT_TRUE(provider.boxes.empty());

    open();
    type("missionTitle", "Renamed");
    // The answer is set before close(), which asks through the provider and continues with what it
    // returns.
    provider.answers = {MessageButton::Cancel};
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(provider.shown(), std::vector<std::string>{"Changes detected|Do you want to keep your changes?"});
    EXPECT_EQ(provider.boxes[0].type, mvo::kest::DialogType::Question);
    EXPECT_EQ(child<QLineEdit>("missionTitle")->text(), "Renamed");

    // The same dialog is closed a second time, so the earlier Cancel must have left both the edit
    // and the question in place.
    provider.answers = {MessageButton::No};
    EXPECT_TRUE(dialog->close());
    EXPECT_STREQ(The_mission.name, "Sample Patrol");

    open();
    type("missionTitle", "Renamed");
    provider.answers = {MessageButton::Yes};
    EXPECT_TRUE(dialog->close());
    // Yes goes through the commit and ends with the same result as OK.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_STREQ(The_mission.name, "Renamed");
}

TEST_F(MissionSpecDialogTest, CancelAndEscapeDiscardWithoutAsking)
{
    open();
    type("missionTitle", "Gone");
    press(QDialogButtonBox::Cancel);
    EXPECT_FALSE(dialog->isVisible());

    open();
    type("missionTitle", "Gone too");
    // Unlike the close control, Escape and the Cancel button drop the edit without a question,
    // which the empty list of boxes confirms for both.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_STREQ(The_mission.name, "Sample Patrol");
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(MissionSpecDialogTest, ARefusedCommitKeepsTheDialogAndItsEdits)
{
    // A game type of 0 means that none of the type buttons is chosen, which the commit refuses.
    The_mission.game_type = 0;
    open();
    type("missionTitle", "Kept");
    ok();
    EXPECT_EQ(provider.shown(), std::vector<std::string>{
                           "Invalid mission type|You must select the game type: training, single, or multiplayer"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(child<QLineEdit>("missionTitle")->text(), "Kept");
    // The title itself was valid, yet it is not written: a refused commit leaves the mission alone
    // instead of writing part of it.
    EXPECT_STREQ(The_mission.name, "Sample Patrol");

    // Another type chosen, the same OK goes through.
    click("m_type_Training");
    ok();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_STREQ(The_mission.name, "Kept");
    EXPECT_EQ(The_mission.game_type, MISSION_TYPE_TRAINING);
}

TEST_F(MissionSpecDialogTest, AnotherMissionClosesTheDialogUncommitted)
{
    open();
    type("missionTitle", "Old mission's");
    // The signal is emitted directly and no file is loaded, so the global mission stays as it was.
    // An unchanged name therefore shows that the closing dialog wrote nothing.
    emit editor.missionLoaded(std::string());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_STREQ(The_mission.name, "Sample Patrol");
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(MissionSpecDialogTest, OfTwoDialogsTheLastAcceptedWins)
{
    // Both are built before either is edited, so each starts from the same mission and knows
    // nothing of the other's title.
    auto first = std::make_unique<MissionSpecDialog>(nullptr, view);
    auto second = std::make_unique<MissionSpecDialog>(nullptr, view);
    first->show();
    second->show();
    auto title = [](MissionSpecDialog* d, const char* text) {
        dialog_test::type_over(d->findChild<QLineEdit*>("missionTitle"), text);
    };
    auto okOf = [](MissionSpecDialog* d) {
        QTest::mouseClick(
            d->findChild<QDialogButtonBox*>("dialogButtonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    title(first.get(), "First");
    title(second.get(), "Second");
    okOf(second.get());
    // The dialog accepted last overwrites "Second", although it was opened first.
    okOf(first.get());
    EXPECT_STREQ(The_mission.name, "First");
}

// ---- Custom wing names ----

class CustomWingNamesTest : public MissionSpecDialogTest {
protected:
    void SetUp() override
    {
        // The base part resets the world and must run first, or it could undo the wing names set
        // after it.
        MissionSpecDialogTest::SetUp();
        editor_test::set_sample_wing_names();
    }
    void TearDown() override
    {
        // The names dialog is destroyed before the base part resets the world it was opened on.
        names.reset();
        MissionSpecDialogTest::TearDown();
    }

    void openNames()
    {
        // Opens the dialog directly over the view, without a specs dialog as its parent and
        // without blocking.
        names = std::make_unique<CustomWingNamesDialog>(nullptr, view);
        names->show();
    }
    QLineEdit* edit(const char* name) const
    {
        auto* found = names->findChild<QLineEdit*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void typeName(const char* name, const QString& text) { dialog_test::type_over(edit(name), text); }
    void okNames()
    {
        QTest::mouseClick(names->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
    }

    std::unique_ptr<CustomWingNamesDialog> names;
};

TEST_F(CustomWingNamesTest, TheSpecsDialogRunsItModallyOverItself)
{
    open();
    // A QPointer turns null when its widget is deleted, so it tells a dialog that is merely hidden
    // from one that is gone.
    QPointer<QWidget> seen;
    auto came = dialog_test::on_next_modal([&seen](QWidget* modal) {
        seen = modal;
        EXPECT_EQ(modal->windowTitle(), "Custom Wing Names");
        EXPECT_EQ(modal->objectName(), "mvo__kest__dialogs__CustomWingNamesDialog");
        auto* first = modal->findChild<QLineEdit*>("startingWing_1");
        EXPECT_EQ(first->text(), "Alpha");
        EXPECT_EQ(first->maxLength(), 31);
        EXPECT_EQ(modal->findChild<QLineEdit*>("dogfightWing_2")->text(), "Zeta");
        // The handler must end the dialog itself, otherwise the click that opened it would not
        // return.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    click("customWingNameButton");
    EXPECT_TRUE(*came);
    ASSERT_FALSE(seen.isNull());
    EXPECT_NE(qobject_cast<CustomWingNamesDialog*>(seen.data()), nullptr);
    // The specs dialog is the parent, so the closed names dialog is still alive here and will be
    // deleted along with it.
    EXPECT_EQ(seen->parentWidget(), dialog.get());
    EXPECT_FALSE(seen->isVisible());
}

TEST_F(CustomWingNamesTest, RefusedNamesKeepTheDialogOpen)
{
    openNames();
    // The first starting wing is "Alpha". The two first names are compared with case, so "alpha"
    // does not match it.
    typeName("dogfightWing_1", "alpha");
    okNames();
    EXPECT_EQ(provider.shown(), std::vector<std::string>{"Custom Wing Error|The first starting wing and the first "
                                                "team-versus-team wing must have the same wing name."});
    EXPECT_TRUE(names->isVisible());
    EXPECT_EQ(edit("dogfightWing_1")->text(), "alpha");
    EXPECT_STREQ(Team_vs_team_wing_names[0], "Alpha");

    // Earlier boxes are removed, so that shown() lists what the next OK brings up.
    provider.boxes.clear();
    // The first mistake is put right so that the commit gets as far as the search for duplicates.
    // That search ignores case: "ALPHA" counts as a second "Alpha".
    typeName("dogfightWing_1", "Alpha");
    typeName("startingWing_2", "ALPHA");
    okNames();
    EXPECT_EQ(provider.shown(), std::vector<std::string>{"Custom Wing Error|Duplicate wing names in starting wing list."});
    EXPECT_TRUE(names->isVisible());
    EXPECT_STREQ(Player_start_wing_names[1], "Beta");
}

TEST_F(CustomWingNamesTest, AcceptedNamesReachTheTablesAndTheWingSlots)
{
    // Wing slot 2 is made a wing in use, with one wave, so that the new starting name has
    // something to match.
    std::strcpy(Wings[2].name, "Delta");
    Wings[2].wave_count = 1;
    openNames();
    // Double quotes are dropped from a wing name, while the mission title in the specs dialog
    // keeps them.
    typeName("startingWing_2", "\"Delta\"");
    EXPECT_TRUE(names->model()->hasPendingChanges());
    okNames();
    EXPECT_FALSE(names->isVisible());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_STREQ(Player_start_wing_names[1], "Delta");
    // Besides the name table, the commit looks up the wing of that name: the second starting wing
    // now points to slot 2.
    EXPECT_EQ(Starting_wings[1], 2);
}

TEST_F(CustomWingNamesTest, CloseAsksAfterAChangeAndEscapeDrops)
{
    openNames();
    EXPECT_TRUE(names->close());
    EXPECT_TRUE(provider.boxes.empty());

    openNames();
    // Widget names count from one and the table from zero, so squadronWing_5 is entry 4.
    typeName("squadronWing_5", "Omega");
    provider.answers = {MessageButton::Cancel};
    EXPECT_FALSE(names->close());
    EXPECT_EQ(provider.shown(), std::vector<std::string>{"Changes detected|Do you want to keep your changes?"});
    EXPECT_EQ(edit("squadronWing_5")->text(), "Omega");
    provider.answers = {MessageButton::Yes};
    EXPECT_TRUE(names->close());
    EXPECT_STREQ(Squadron_wing_name_list[4], "Omega");

    // Two edits are dropped in turn, one by answering No and one by Escape. The last check covers
    // both, since either being written would replace "Omega".
    openNames();
    typeName("squadronWing_5", "Dropped");
    provider.answers = {MessageButton::No};
    EXPECT_TRUE(names->close());
    openNames();
    typeName("squadronWing_5", "Dropped too");
    QTest::keyClick(names.get(), Qt::Key_Escape);
    EXPECT_FALSE(names->isVisible());
    EXPECT_STREQ(Squadron_wing_name_list[4], "Omega");
}

} // namespace
