// The asteroid field dialog driven through its widgets: what it shows of the
// mission's field, which widgets each choice enables, the debris lists from
// the species table, typing coordinates, OK with the model's checks, Cancel
// and the close control with their question, and another mission loaded.
#include "ui/dialogs/AsteroidEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/AsteroidEditorDialogModel.h"

#include "dialog_test_support.h"
#include "editor_test_support.h"

#include "asteroid/asteroid.h"
#include "species_defs/species_defs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::AsteroidEditorDialog;

namespace {

// Written in the "title|message" form that boxes() produces.
const std::string DISCARD_QUESTION = "Question|You have unsaved changes, do you wish to discard them?";

vec3d vec(float x, float y, float z)
{
    vec3d v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// The dialog edits the global Asteroid_field. A test changes that field first, then calls open(),
// drives the widgets by object name and compares the field or the recorded message boxes
// afterwards.
class AsteroidDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = editor.createEditorViewport(nullptr);
        // The viewport keeps the address of the fixture's provider, so questions and errors are
        // recorded there and answered from its list instead of appearing on screen.
        view->dialog_provider = &provider;
        // An active field of brown asteroids, its inner box off.
        asteroid_field field;
        field.density = 30;
        // In an asteroid field a slot holds a colour mark; this 1 is what checks the brown box.
        // The other slots keep the -1 from the constructor.
        field.field_debris_type[0] = 1;
        field.speed = 10.0f;
        field.vel = vec(10.0f, 0.0f, 0.0f);
        field.min_bound = vec(-1000.0f, -1000.0f, -1000.0f);
        field.max_bound = vec(1000.0f, 1000.0f, 1000.0f);
        // Set although the inner box is off, because the form shows these coordinates even while
        // they are disabled.
        field.inner_min_bound = vec(-500.0f, -500.0f, -500.0f);
        field.inner_max_bound = vec(500.0f, 500.0f, 500.0f);
        Asteroid_field = field;
    }
    void TearDown() override
    {
        // The dialog goes first, while the viewport and the provider it uses still exist, and then
        // the global field is restored.
        dialog.reset();
        Asteroid_field = saved;
    }

    void open()
    {
        // Boxes from an earlier dialog are dropped so that a test can count from zero after each
        // open(). Prepared answers are not cleared.
        provider.boxes.clear();
        dialog = std::make_unique<AsteroidEditorDialog>(nullptr, view);
        dialog->show();
    }

    // A missing widget records a failure without stopping the test, and the null is still returned
    // to the caller.
    template <typename T>
    T* child(const char* name) const
    {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // At the left end: a check box or radio button takes clicks on its mark
    // and text only.
    void click(const char* name)
    {
        QAbstractButton* button = child<QAbstractButton>(name);
        // Mouse events sent to a disabled widget have no effect, so a click also tests whether the
        // control is usable.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void press(QDialogButtonBox::StandardButton button)
    {
        QTest::mouseClick(child<QDialogButtonBox>("dialogButtonBox")->button(button), Qt::LeftButton);
    }
    void type(const char* name, const QString& text) { dialog_test::type_over(child<QLineEdit>(name), text); }
    bool enabled(const char* name) const { return child<QWidget>(name)->isEnabled(); }
    bool checked(const char* name) const { return child<QAbstractButton>(name)->isChecked(); }

    // Flattening the boxes to strings lets one comparison check their number, order and text, with
    // a readable message on failure.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> shown;
        for (const auto& box : provider.boxes) {
            shown.push_back(box.title + "|" + box.message);
        }
        return shown;
    }

    // Initialised when the fixture is constructed, before SetUp replaces the global field.
    const asteroid_field saved = Asteroid_field;
    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    // Declared last, so it would be destroyed before the provider and the editor even without the
    // reset in TearDown.
    std::unique_ptr<AsteroidEditorDialog> dialog;
};

TEST_F(AsteroidDialogTest, FormShowsTheField)
{
    open();
    EXPECT_EQ(dialog->objectName(), "mvo__kest__dialogs__AsteroidEditorDialog");
    EXPECT_STREQ(dialog->metaObject()->className(), "mvo::kest::dialogs::AsteroidEditorDialog");
    EXPECT_EQ(dialog->windowTitle(), "Debris Field Editor");
    // The form's size; the offscreen platform's taller text, or another
    // machine's wider font, may stretch it.
    EXPECT_GE(dialog->width(), 675);
    EXPECT_GE(dialog->height(), 339);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(child<QGroupBox>("fieldProperties")->accessibleName(), "Field Properties");

    EXPECT_TRUE(checked("enabled"));
    EXPECT_TRUE(checked("radioButtonActiveField"));
    EXPECT_TRUE(checked("radioButtonAsteroid"));
    EXPECT_TRUE(checked("checkBoxBrown"));
    EXPECT_FALSE(checked("checkBoxBlue"));
    EXPECT_FALSE(checked("innerBoxEnabled"));
    auto* number = child<QSpinBox>("spinBoxNumber");
    EXPECT_EQ(number->value(), 30);
    // The usual range. The upper limit grows when the mission already holds more, as a later test
    // shows with 600.
    EXPECT_EQ(number->minimum(), 1);
    EXPECT_EQ(number->maximum(), 512);
    EXPECT_EQ(child<QLineEdit>("lineEditAvgSpeed")->text(), "10");
    EXPECT_TRUE(child<QLineEdit>("lineEditAvgSpeed")->isReadOnly());
    // Coordinates are shown with one decimal, even whole ones.
    EXPECT_EQ(child<QLineEdit>("lineEdit_obox_minX")->text(), "-1000.0");
    EXPECT_EQ(child<QLineEdit>("lineEdit_obox_maxZ")->text(), "1000.0");
    EXPECT_EQ(child<QLineEdit>("lineEdit_ibox_minY")->text(), "-500.0");

    // Active asteroids: no ship debris, the colours and the inner box's
    // switch usable, its coordinates not while it is off.
    EXPECT_FALSE(enabled("radioButtonShip"));
    EXPECT_EQ(child<QRadioButton>("radioButtonShip")->toolTip(), "Ship Debris is only allowed in passive fields");
    EXPECT_TRUE(enabled("checkBoxOrange"));
    EXPECT_FALSE(enabled("debris0"));
    EXPECT_TRUE(enabled("innerBoxEnabled"));
    EXPECT_FALSE(enabled("lineEdit_ibox_minX"));
    EXPECT_FALSE(enabled("label_ibox_maxZ"));

    // "None" and then three sizes for each of three species, 1 + 3 * 3 = 10 entries. The position
    // in this list decides the stored value.
    const QStringList expected = {"None", "Solari Small", "Solari Medium", "Solari Large", "Hessari Small",
        "Hessari Medium", "Hessari Large", "Ghorr Small", "Ghorr Medium", "Ghorr Large"};
    for (const char* name : {"debris0", "debris1", "debris2"}) {
        auto* combo = child<QComboBox>(name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        EXPECT_EQ(items, expected) << name;
    }
}

// The model knows debris of three species: a fourth adds no entries.
TEST_F(AsteroidDialogTest, TheListsOfferTheFirstThreeSpecies)
{
    // The count of ten and the name at index 9 both depend on exactly three species being loaded.
    ASSERT_EQ(Species_info.size(), 3u);
    Species_info.emplace_back();
    std::strcpy(Species_info.back().species_name, "Extra");
    open();
    // Removed before the checks, since the species table is global; the lists were filled while
    // the dialog was built.
    Species_info.pop_back();
    auto* combo = child<QComboBox>("debris0");
    EXPECT_EQ(combo->count(), 10);
    EXPECT_EQ(combo->itemText(9), "Ghorr Large");
}

TEST_F(AsteroidDialogTest, ChoicesEnableWhatTheyAllow)
{
    // A type of 1 is a passive field and 0 an active one. Ship debris needs the passive type, so
    // both are set together.
    Asteroid_field.field_type = 1;
    Asteroid_field.debris_genre = DG_DEBRIS;
    // Ship debris is stored as the list index plus 2: 4 is index 2, "Solari Medium". "None" at
    // index 0 is the exception and is stored as -1.
    Asteroid_field.field_debris_type[0] = 4;
    open();
    EXPECT_TRUE(checked("radioButtonPassiveField"));
    EXPECT_TRUE(checked("radioButtonShip"));
    EXPECT_TRUE(enabled("radioButtonShip"));
    EXPECT_TRUE(child<QRadioButton>("radioButtonShip")->toolTip().isEmpty());
    EXPECT_EQ(child<QComboBox>("debris0")->currentText(), "Solari Medium");
    EXPECT_EQ(child<QComboBox>("debris1")->currentText(), "None");
    EXPECT_TRUE(enabled("debris0"));
    EXPECT_FALSE(enabled("checkBoxBrown"));
    // Only an active field has an inner box.
    EXPECT_FALSE(enabled("innerBoxEnabled"));

    // Active takes asteroids with it.
    click("radioButtonActiveField");
    // The model is checked beside the widgets, because one click has to change the genre as well
    // as the type.
    EXPECT_EQ(dialog->model()->getFieldType(), 0);
    EXPECT_EQ(dialog->model()->getDebrisGenre(), DG_ASTEROID);
    EXPECT_TRUE(checked("radioButtonAsteroid"));
    EXPECT_FALSE(enabled("radioButtonShip"));
    EXPECT_FALSE(enabled("debris0"));
    EXPECT_TRUE(enabled("checkBoxBrown"));
    EXPECT_TRUE(enabled("innerBoxEnabled"));
    click("innerBoxEnabled");
    // The coordinates need an active field and the inner box's switch; the earlier steps met just
    // the first condition.
    EXPECT_TRUE(enabled("lineEdit_ibox_minX"));
    EXPECT_TRUE(enabled("label_ibox_minX"));

    // Passive again: asteroids stay, the inner box's edits go.
    click("radioButtonPassiveField");
    EXPECT_EQ(dialog->model()->getFieldType(), 1);
    EXPECT_EQ(dialog->model()->getDebrisGenre(), DG_ASTEROID);
    EXPECT_FALSE(enabled("lineEdit_ibox_minX"));
    // Possible again because the field is passive; on the active field this button was disabled.
    click("radioButtonShip");
    EXPECT_EQ(dialog->model()->getDebrisGenre(), DG_DEBRIS);

    // Without a field nothing but the switch itself.
    click("enabled");
    EXPECT_FALSE(checked("enabled"));
    // The switch sits outside the groups it disables, otherwise the field could not be turned on
    // again.
    EXPECT_TRUE(enabled("enabled"));
    EXPECT_FALSE(enabled("fieldProperties"));
    EXPECT_FALSE(enabled("outerBox"));
    EXPECT_FALSE(enabled("innerBox"));
    click("enabled");
    EXPECT_TRUE(enabled("fieldProperties"));
}

TEST_F(AsteroidDialogTest, EditsReachTheFieldOnOk)
{
    Asteroid_field.field_type = 1;
    Asteroid_field.debris_genre = DG_DEBRIS;
    Asteroid_field.field_debris_type[0] = 4;
    open();
    // Index 9 is "Ghorr Large", stored as 9 + 2 = 11. Slot 1 stays on "None" between two used
    // slots and must remain -1.
    child<QComboBox>("debris2")->setCurrentIndex(9);
    child<QSpinBox>("spinBoxNumber")->setValue(200);
    type("lineEdit_obox_maxY", "1500");
    press(QDialogButtonBox::Ok);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(provider.boxes.empty());
    // Storing the edits also clears the modified mark, so closing afterwards has nothing to ask.
    EXPECT_FALSE(dialog->model()->isModified());
    EXPECT_EQ(Asteroid_field.density, 200);
    EXPECT_EQ(Asteroid_field.field_debris_type[0], 4);
    EXPECT_EQ(Asteroid_field.field_debris_type[1], -1);
    EXPECT_EQ(Asteroid_field.field_debris_type[2], 11);
    EXPECT_EQ(Asteroid_field.max_bound.y, 1500.0f);
}

// A mission's field with more asteroids than a designer sets and a corner
// finer than its text: the box shows the count, OK keeps what was not edited.
TEST_F(AsteroidDialogTest, OkKeepsTheCountAndCornersThatWereNotEdited)
{
    // Above the usual limit of 512, so the spin box would cut the count to 512 if its maximum were
    // not raised first.
    Asteroid_field.density = 600;
    // Shown as -1000.4. Reading that text back on OK would move the corner by 0.03, so an unedited
    // coordinate must keep its stored value.
    Asteroid_field.min_bound.x = -1000.37f;
    open();
    auto* number = child<QSpinBox>("spinBoxNumber");
    EXPECT_EQ(number->value(), 600);
    EXPECT_EQ(number->maximum(), 600);
    EXPECT_EQ(child<QLineEdit>("lineEdit_obox_minX")->text(), "-1000.4");
    // Editing one coordinate makes the dialog store the field, but must not cause the other texts
    // to be read back.
    type("lineEdit_obox_maxY", "1500");
    press(QDialogButtonBox::Ok);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Asteroid_field.density, 600);
    EXPECT_EQ(Asteroid_field.min_bound.x, -1000.37f);
    EXPECT_EQ(Asteroid_field.max_bound.y, 1500.0f);

    // A count typed up to the mission's own is stored as typed.
    open();
    number = child<QSpinBox>("spinBoxNumber");
    // 550 is over 512 but under this mission's 600. The spin box accepts it, and it must not be
    // replaced by the original count.
    dialog_test::type_over(number, "550");
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(Asteroid_field.density, 550);
    EXPECT_EQ(Asteroid_field.min_bound.x, -1000.37f);
}

TEST_F(AsteroidDialogTest, CoordinatesTakeNumbersWithOneDecimal)
{
    open();
    auto* edit = child<QLineEdit>("lineEdit_obox_minX");
    // The second decimal and the letter are refused as they are typed, which leaves "-12.3".
    type("lineEdit_obox_minX", "-12.34x");
    EXPECT_EQ(edit->text(), "-12.3");
    EXPECT_EQ(dialog->model()->getBoxText(mvo::kest::dialogs::AsteroidEditorDialogModel::OuterMinX), "-12.3");
    // A refresh leaves the text being typed as it is.
    edit->setCursorPosition(1);
    // This click changes the model and refreshes the form. Setting the same text again would move
    // the cursor to the end, so the position of 1 shows that the edit was left alone.
    click("checkBoxBlue");
    EXPECT_EQ(edit->text(), "-12.3");
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(AsteroidDialogTest, TheSwitchesAloneAreNoChangeToAsk)
{
    // The two switches don't count as unsaved changes: Cancel and close drop them without a
    // question, but OK still stores them.
    open();
    press(QDialogButtonBox::Cancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(provider.boxes.empty());

    open();
    click("enabled");
    click("innerBoxEnabled"); // disabled with the field: no effect
    press(QDialogButtonBox::Cancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_EQ(Asteroid_field.density, 30);

    open();
    click("innerBoxEnabled");
    // close() returns true when the dialog agreed to close.
    EXPECT_TRUE(dialog->close());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_EQ(Asteroid_field.has_inner_bound, 0);

    open();
    click("innerBoxEnabled");
    press(QDialogButtonBox::Ok);
    EXPECT_FALSE(dialog->isVisible());
    // This stays set in the global field, so the next dialog opens with its inner box on.
    EXPECT_EQ(Asteroid_field.has_inner_bound, 1);

    open();
    click("enabled");
    press(QDialogButtonBox::Ok);
    EXPECT_FALSE(dialog->isVisible());
    // A field that is switched off is stored as a density of 0.
    EXPECT_EQ(Asteroid_field.density, 0);
}

TEST_F(AsteroidDialogTest, AnyOtherEditAsksBeforeItIsDropped)
{
    // The edits are kept as functions because they need the dialog that open() creates in each
    // round of the loop.
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"colour", [this]() { click("checkBoxOrange"); }},
        {"number", [this]() { child<QSpinBox>("spinBoxNumber")->setValue(31); }},
        {"type", [this]() { click("radioButtonPassiveField"); }},
        {"genre",
            [this]() {
                // Ship debris can't be chosen in an active field, so the type has to change first.
                click("radioButtonPassiveField");
                click("radioButtonShip");
            }},
        {"debris",
            [this]() {
                click("radioButtonPassiveField");
                click("radioButtonShip");
                // Index 3 would be stored as 5 if the edit were accepted.
                child<QComboBox>("debris1")->setCurrentIndex(3);
            }},
        {"coordinate", [this]() { type("lineEdit_obox_minZ", "-900"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        c.edit();
        // Answering Cancel to the question refuses the discard, so the dialog stays open with its
        // edits.
        provider.answers = {MessageButton::Cancel};
        press(QDialogButtonBox::Cancel);
        EXPECT_TRUE(dialog->isVisible());
        // An ASSERT, because the following lines index the first box.
        ASSERT_EQ(boxes(), std::vector<std::string>{DISCARD_QUESTION});
        EXPECT_EQ(provider.boxes[0].type, DialogType::Question);
        EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Ok]);
        EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Cancel]);

        // The close control and Escape ask too; Ok drops the edits.
        provider.answers = {MessageButton::Cancel, MessageButton::Ok};
        // The answers are used in order: close() gets Cancel and returns false, then Escape gets
        // Ok and closes the dialog.
        EXPECT_FALSE(dialog->close());
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        // One question from the Cancel button, one from close() and one from Escape.
        EXPECT_EQ(provider.boxes.size(), 3u);
        EXPECT_FALSE(dialog->model()->isModified());
        // The field must be as SetUp left it, which also gives the next case the same starting
        // point.
        EXPECT_EQ(Asteroid_field.density, 30);
        EXPECT_EQ(Asteroid_field.field_type, 0);
        EXPECT_EQ(Asteroid_field.min_bound.z, -1000.0f);
        EXPECT_EQ(Asteroid_field.field_debris_type[2], -1);
    }
}

TEST_F(AsteroidDialogTest, ARefusedOkKeepsTheDialogAndASecondOneCloses)
{
    open();
    click("innerBoxEnabled");
    // The outer box ends at 1000 on this axis, so 700 leaves a gap of 300, under the required 400.
    type("lineEdit_ibox_maxX", "700");
    press(QDialogButtonBox::Ok);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error|X axis maximum values must be at least 400 apart"});
    EXPECT_EQ(child<QLineEdit>("lineEdit_ibox_maxX")->text(), "700");
    // A refused OK writes nothing to the field, not even the switch that was valid by itself.
    EXPECT_EQ(Asteroid_field.has_inner_bound, 0);

    // 1000 - 600 = 400, so a gap of exactly the minimum is accepted.
    type("lineEdit_ibox_maxX", "600");
    press(QDialogButtonBox::Ok);
    EXPECT_FALSE(dialog->isVisible());
    // Still the one box from the first attempt: the second OK raised no further message.
    EXPECT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(Asteroid_field.has_inner_bound, 1);
    EXPECT_EQ(Asteroid_field.inner_max_bound.x, 600.0f);
}

TEST_F(AsteroidDialogTest, LeftoverColourMarksAreNoShipDebris)
{
    // Slots 0 and 1 now both hold 1, a colour mark. Ship debris values run from 3 to 11, so
    // neither matches an entry in the lists.
    Asteroid_field.field_debris_type[1] = 1;
    open();
    click("radioButtonPassiveField");
    click("radioButtonShip");
    // The marks show as "None" and are stored as none.
    EXPECT_EQ(child<QComboBox>("debris0")->currentText(), "None");
    EXPECT_EQ(child<QComboBox>("debris1")->currentText(), "None");
    press(QDialogButtonBox::Ok);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error|You must choose one or more types of ship debris\n"});
    // The first debris entry, stored as 1 + 2 = 3.
    child<QComboBox>("debris1")->setCurrentIndex(1);
    press(QDialogButtonBox::Ok);
    EXPECT_FALSE(dialog->isVisible());
    // The old mark is replaced by -1 instead of being carried into the ship debris field.
    EXPECT_EQ(Asteroid_field.field_debris_type[0], -1);
    EXPECT_EQ(Asteroid_field.field_debris_type[1], 3);
    EXPECT_EQ(Asteroid_field.field_debris_type[2], -1);
}

TEST_F(AsteroidDialogTest, AnotherMissionClosesTheDialogUncommitted)
{
    open();
    child<QSpinBox>("spinBoxNumber")->setValue(99);
    // The checks follow without running the event loop, so the dialog has to close while the
    // signal is being emitted.
    emit editor.missionLoaded(std::string());
    EXPECT_FALSE(dialog->isVisible());
    // The count was changed to 99, which would normally bring up the discard question. With
    // another mission loaded the edit is dropped without asking and without being written.
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_FALSE(dialog->model()->isModified());
    EXPECT_EQ(Asteroid_field.density, 30);
}

} // namespace
