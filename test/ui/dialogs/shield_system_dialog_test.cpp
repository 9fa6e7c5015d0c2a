// The shield system dialog driven through its widgets: the class and team
// lists with the buttons of their settings, mixed settings shown as neither
// button, OK applying every choice to the ships, and Escape and the close
// control asking only after a change.
#include "ui/dialogs/ShieldSystemDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/ShieldSystemDialogModel.h"

#include "editor_test_support.h"

#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::ShieldSystemDialog;

namespace {

// A test lists its ships with ship(), calls open(), works the combo boxes and radio buttons, and
// then compares the No_shields flags of all its ships at once. The ships must be in place before
// open(), since the dialog works out the settings of classes and teams from them as it is built.
class ShieldDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        wedge = ship_info_lookup("Fixture Wedge");
        cargo = ship_info_lookup("Cargo Box#Blue");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // class indexes without checking them.
        ASSERT_GE(wedge, 0);
        ASSERT_GE(cargo, 0);
    }
    void TearDown() override
    {
        // The fixture's members outlive TearDown, so the dialog is destroyed by hand here, while
        // the world it was built on is still there.
        dialog.reset();
        editor_test::reset_world();
    }

    // Ships are named S0, S1 and so on by their place in the list, which keeps the names distinct.
    // The flag is inverted in sense: true means the ship has no shields.
    void ship(int shipClass, int team, bool noShields)
    {
        const int obj = editor_test::make_ship(("S" + std::to_string(ships.size())).c_str(), OBJ_SHIP, shipClass);
        Ships[Objects[obj].instance].team = team;
        Objects[obj].flags.set(Object::Object_Flags::No_shields, noShields);
        ships.push_back(obj);
    }
    // Flags come in the order the ships were added, so each position in an expected vector stands
    // for one ship() call.
    std::vector<bool> noShields() const
    {
        std::vector<bool> flags;
        for (int obj : ships) {
            flags.push_back(Objects[obj].flags[Object::Object_Flags::No_shields]);
        }
        return flags;
    }

    void open()
    {
        // Clears the recorded questions, so that later checks count only those of the new dialog.
        provider.boxes.clear();
        // The new dialog is fully built before the assignment destroys the previous one, so for a
        // moment both exist.
        dialog = std::make_unique<ShieldSystemDialog>(nullptr, view);
        dialog->show();
    }
    template <typename T>
    T* child(const char* name) const
    {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* name)
    {
        QAbstractButton* button = child<QAbstractButton>(name);
        // Aimed at the radio indicator near the left edge, because the widget can be wider than
        // the part that reacts to a click.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void ok()
    {
        QTest::mouseClick(child<QDialogButtonBox>("dialogButtonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // "H" has shields, "N" none, "-" neither button checked: class, team.
    std::string shown() const
    {
        auto state = [this](const char* on, const char* off) {
            const bool has = child<QRadioButton>(on)->isChecked();
            const bool none = child<QRadioButton>(off)->isChecked();
            // Both buttons checked would give "?", which no test expects, so that state fails a
            // comparison instead of passing as one of the others.
            return has ? (none ? "?" : "H") : (none ? "N" : "-");
        };
        return std::string(state("typeHasShieldRadio", "typeNoShieldRadio")) +
               state("teamHasShieldRadio", "teamNoShieldRadio");
    }
    // Changing the index from code still sends the combo box's change signal, so the dialog reacts
    // as it does to a user's choice.
    void chooseClass(int index) { child<QComboBox>("shipTypeCombo")->setCurrentIndex(index); }
    void chooseTeam(int index) { child<QComboBox>("shipTeamCombo")->setCurrentIndex(index); }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    std::unique_ptr<ShieldSystemDialog> dialog;
    std::vector<int> ships;
    int wedge = -1;
    int cargo = -1;
};

TEST_F(ShieldDialogTest, FormShowsTheFirstClassAndTeam)
{
    open();
    EXPECT_EQ(dialog->objectName(), "mvo__kest__dialogs__ShieldSystemDialog");
    EXPECT_STREQ(dialog->metaObject()->className(), "mvo::kest::dialogs::ShieldSystemDialog");
    EXPECT_EQ(dialog->windowTitle(), "Shield System Editor");
    auto* types = child<QComboBox>("shipTypeCombo");
    auto* teams = child<QComboBox>("shipTeamCombo");
    // One entry per ship class in table order, which is what lets the tests use a class index as a
    // combo index.
    ASSERT_EQ(types->count(), static_cast<int>(Ship_info.size()));
    EXPECT_EQ(types->itemText(wedge), "Fixture Wedge");
    ASSERT_EQ(teams->count(), Num_iffs);
    EXPECT_EQ(teams->itemText(1), QString::fromUtf8(Iff_teams[1].iff_name));
    EXPECT_EQ(types->currentIndex(), 0);
    EXPECT_EQ(teams->currentIndex(), 0);
    // No ships: every setting is "shields".
    EXPECT_EQ(shown(), "HH");
}

TEST_F(ShieldDialogTest, MixedSettingsShowNeitherButtonAndTakeEither)
{
    ship(wedge, 0, false);
    ship(wedge, 1, true);
    ship(cargo, 1, true);
    open();
    // Checked first because the letters below depend on the dialog opening on the wedge class.
    ASSERT_EQ(dialog->model()->getCurrentClass(), wedge);
    // The wedges disagree, so the class shows "-". Team 0 holds only the shielded wedge, so the
    // team shows "H".
    EXPECT_EQ(shown(), "-H");
    chooseTeam(1);
    // Both ships of team 1 have no shields, so the team letter turns to "N" while the class stays
    // mixed.
    EXPECT_EQ(shown(), "-N");
    // From a shown setting to a mixed one: neither, not the one before.
    chooseClass(cargo);
    // The only cargo ship has no shields, so the class is "N" as well.
    EXPECT_EQ(shown(), "NN");
    chooseClass(wedge);
    EXPECT_EQ(shown(), "-N");

    click("typeHasShieldRadio");
    // Choosing for the class ends its mixed state and leaves the team's letter as it was.
    EXPECT_EQ(shown(), "HN");
    EXPECT_EQ(dialog->model()->getClassState(), mvo::kest::ShieldsOn);
    click("typeNoShieldRadio");
    EXPECT_EQ(dialog->model()->getClassState(), mvo::kest::ShieldsOff);
    EXPECT_EQ(shown(), "NN");
    // The lists keep their entries.
    EXPECT_EQ(child<QComboBox>("shipTypeCombo")->count(), static_cast<int>(Ship_info.size()));
    EXPECT_EQ(child<QComboBox>("shipTeamCombo")->count(), Num_iffs);
}

TEST_F(ShieldDialogTest, OkAppliesEveryChoiceToTheShips)
{
    ship(wedge, 0, false);
    ship(wedge, 1, false);
    ship(cargo, 0, false);
    ship(cargo, 1, true);
    open();
    // No shields for wedges whatever their teams say.
    chooseClass(wedge);
    click("typeNoShieldRadio");
    chooseTeam(1);
    click("teamHasShieldRadio");
    // A team choice reaches the ships of its mixed classes only; the
    // earlier choices are kept while others are shown.
    chooseTeam(0);
    click("teamNoShieldRadio");
    chooseClass(cargo);
    ok();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // By ship: both wedges lose their shields through the class choice, even the one in team 1,
    // which was set to have them. The cargo class is mixed, so its ships follow their teams: team
    // 0 loses its shields and team 1 gets them, turning the last flag from true to false.
    EXPECT_EQ(noShields(), std::vector<bool>({true, true, true, false}));
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(ShieldDialogTest, AnUntouchedOkOrCancelTouchesNoShip)
{
    ship(wedge, 0, false);
    ship(cargo, 0, true);
    open();
    // A flag that no longer follows the settings: applying them would clear
    // it.
    Objects[ships[0]].flags.set(Object::Object_Flags::No_shields);
    // When the dialog opened, the wedge class read as shielded. Writing that setting back would
    // give false for the first ship, so true shows that an unchanged OK writes nothing.
    ok();
    EXPECT_EQ(noShields(), std::vector<bool>({true, true}));

    open();
    chooseClass(wedge);
    // A real change this time, since both ships now have no shields. Cancel has to drop it without
    // a question.
    click("typeHasShieldRadio");
    QTest::mouseClick(child<QDialogButtonBox>("dialogButtonBox")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_EQ(noShields(), std::vector<bool>({true, true}));
}

TEST_F(ShieldDialogTest, EscapeAndTheCloseControlAskOnlyAfterAChange)
{
    ship(wedge, 0, false);
    open();
    // Escape reaches a QDialog through reject and the close control through a close event, so the
    // two paths are tried separately.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(provider.boxes.empty());

    open();
    // Looking at a class is not a change, so closing must not ask.
    chooseClass(wedge);
    EXPECT_TRUE(dialog->close());
    EXPECT_TRUE(provider.boxes.empty());

    open();
    chooseClass(wedge);
    click("typeNoShieldRadio");
    // Two answers, because Escape and close each ask once and both are turned down.
    provider.answers = {MessageButton::Cancel, MessageButton::Cancel};
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->close());
    ASSERT_EQ(provider.boxes.size(), 2u);
    EXPECT_EQ(provider.boxes[0].title + "|" + provider.boxes[0].message,
        "Changes detected|Do you want to keep your changes?");
    EXPECT_EQ(provider.boxes[0].type, DialogType::Question);
    EXPECT_EQ(noShields(), std::vector<bool>({false}));

    // The dialog is still open with its change, so Escape asks again; No closes it and leaves the
    // ship shielded.
    provider.answers = {MessageButton::No};
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(noShields(), std::vector<bool>({false}));

    open();
    chooseClass(wedge);
    click("typeNoShieldRadio");
    provider.answers = {MessageButton::Yes};
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Yes has the effect of OK: the class choice is written to the ship and the result is
    // Accepted.
    EXPECT_EQ(noShields(), std::vector<bool>({true}));
}

} // namespace
