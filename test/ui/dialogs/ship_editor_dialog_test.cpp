// The ship editor window over an editor with the sample tables: its form, the
// fields it shows and passes on, the cue trees, and how it follows the
// editor's marking.
#include "ui/dialogs/ShipEditorDialog.h"

#include "ui_ShipEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "dialog_test_support.h"
#include "editor_test_support.h"

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_text.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::sexp_tree;
using mvo::kest::dialogs::ShipEditorDialog;

namespace {

// Loads the text as the parser's input, rewinds to its start and reads one formula, returning the
// index of its first node. The nodes live in the shared pool that SetUp and TearDown reinitialise,
// so an index is good within one test. A second call replaces the parser's text.
int read_formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    return sexp_read_formula();
}

// Returns the texts in row order, so a comparison checks the order and the number of rows as well
// as the wording.
std::vector<std::string> items(const QComboBox* combo)
{
    std::vector<std::string> texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts.push_back(combo->itemText(i).toStdString());
    }
    return texts;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, and a
// plain char may be signed.
std::string lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Each test starts with an empty world and an empty formula pool. The globals that a test or the
// dialog may change are copied in SetUp and put back in TearDown, so the tests do not depend on
// their order. The usual course is to make ships with ship(), set their fields, call open(), work
// the widgets and look at Ships again after a commit.
class ShipEditorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        sexp_nodes_reinit();
        savedGameType = The_mission.game_type;
        The_mission.game_type = 0;
        savedCargoCount = Cargo_name_count;
        savedPlayerStarts = Player_starts;
        savedPersonas = Personas;
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        // The tests use ship classes 0 and 1 and teams 0 and 1 by index. A failed assertion here
        // skips the test body, while TearDown still runs.
        ASSERT_GE(Ship_info.size(), 2u);
        ASSERT_GE(Num_iffs, 2);
    }
    void TearDown() override
    {
        // The dialog goes first, while the editor, the view and the ships it works on still exist.
        // Resetting the world under an open window would have it follow objects that are being
        // removed.
        dialog.reset();
        The_mission.game_type = savedGameType;
        Cargo_name_count = savedCargoCount;
        Player_starts = savedPlayerStarts;
        Personas = savedPersonas;
        // The count is a separate global, so it is worked out again from the restored vector; a
        // test that sets three personas would otherwise leave the two out of step.
        Num_personas = static_cast<int>(Personas.size());
        editor_test::reset_world();
        sexp_nodes_reinit();
    }

    // A ship (or player start) of the class; its ship index.
    int ship(const char* name, int shipClass = 0, bool mark = true, int type = OBJ_SHIP)
    {
        const int obj = editor_test::make_ship(name, type, shipClass);
        const int s = Objects[obj].instance;
        Ships[s].wingnum = -1;
        Ships[s].team = 0;
        // Marking adds to what is already marked: two calls with the default leave two marked
        // ships, and the dialog then edits both. Pass false for a ship that should merely exist.
        if (mark) {
            editor.setObjectMarked(obj);
        }
        return s;
    }

    // A second call builds the new dialog before the old one is destroyed, so both exist for a
    // moment. A reference returned by an earlier call dangles afterwards; use the dialog member or
    // take the new reference.
    ShipEditorDialog& open()
    {
        dialog = std::make_unique<ShipEditorDialog>(nullptr, view);
        dialog->show();
        return *dialog;
    }

    // Finds a widget by its object name in the form. The check is an EXPECT because the ASSERT
    // macros cannot be used in a function that returns a value; a misspelt name is reported and
    // null is returned, which the caller then dereferences.
    template <typename T>
    T* child(const char* name) const
    {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* combo(const char* name) const { return child<QComboBox>(name); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    sexp_tree* tree(const char* name) const { return child<sexp_tree>(name); }

    // Chooses the item as the user does, through the list.
    static void choose(QComboBox* box, int index)
    {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, box->count());
        // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for the
        // user's own choice. Emitting it by hand reaches slots connected to either signal.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static void chooseText(QComboBox* box, const char* text)
    {
        // findText gives -1 for a text that is not in the list, and choose() fails on it. A fatal
        // failure leaves just the function it happens in, so callers wrap this call in
        // ASSERT_NO_FATAL_FAILURE too.
        ASSERT_NO_FATAL_FAILURE(choose(box, box->findText(QString::fromUtf8(text))));
    }

    // A click in the 3D view on the object: the marking becomes that object.
    void clickOn(int shipnum)
    {
        // The marking changes in two steps. Clearing the marks is enough to make an open dialog
        // write its pending edits to the ships it was showing, before the new object is selected.
        editor.clearAllMarks();
        editor.selectObject(Ships[shipnum].objnum);
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    // Declared after the editor and the provider, so it is destroyed before them even if TearDown
    // did not reset it.
    std::unique_ptr<ShipEditorDialog> dialog;
    int savedGameType = 0;
    int savedCargoCount = 0;
    int savedPlayerStarts = 0;
    std::vector<persona> savedPersonas;
};

TEST_F(ShipEditorDialogTest, TheFormAndItsButtons)
{
    {
        // Sets the form up on a plain QDialog, so these checks see the form's own values before
        // any code of the ship dialog has changed them.
        QDialog bare;
        mvo::kest::dialogs::Ui::ShipEditorDialog form;
        form.setupUi(&bare);
        EXPECT_EQ(bare.objectName(), "mvo__kest__dialogs__ShipEditorDialog");
        EXPECT_EQ(bare.size(), QSize(466, 681));
        EXPECT_EQ(bare.windowTitle(), "Edit Ship");
        EXPECT_EQ(items(form.hotkeyCombo), (std::vector<std::string>{"None", "Set 1 (F5)", "Set 2 (F6)", "Set 3 (F7)",
                                               "Set 4 (F8)", "Set 5 (F9)", "Set 6 (F10)", "Set 7 (F11)",
                                               "Set 8 (F12)", "Hidden"}));
        EXPECT_TRUE(form.cargoCombo->isEditable());
        EXPECT_TRUE(form.hideCuesButton->isCheckable());
        // A class's score may be far above 99, and an assist takes up to all
        // of it.
        EXPECT_EQ(form.killScoreEdit->maximum(), std::numeric_limits<int>::max());
        EXPECT_EQ(form.assistEdit->maximum(), 100);
    }

    const int a = ship("Alpha", 0);
    Ships[a].score = 7;
    Ships[a].arrival_cue = read_formula("( true )");
    ShipEditorDialog& d = open();
    EXPECT_EQ(d.objectName(), "mvo__kest__dialogs__ShipEditorDialog");
    // qt_metacast returns a void pointer to the interface part of the object. With several base
    // classes that address can differ from the dialog's own, so it is compared with the
    // static_cast to the interface and not with &d.
    void* face = d.qt_metacast("SexpTreeEditorInterface");
    EXPECT_EQ(face, static_cast<mvo::kest::SexpTreeEditorInterface*>(&d));
    EXPECT_EQ(d.windowTitle(), "Edit Ship");
    // The AI classes of the sample table, in table order.
    auto* aiClasses = d.findChild<QComboBox*>("AIClassCombo");
    ASSERT_NE(aiClasses, nullptr);
    EXPECT_EQ(items(aiClasses), (std::vector<std::string>{"Cadet", "Pilot", "Ace", "None"}));

    const char* idle[] = {"textureReplacementButton", "miscButton", "initialStatusButton", "initialOrdersButton",
        "tblInfoButton", "altShipClassButton", "weaponsButton", "playerOrdersButton", "specialExpButton",
        "specialHitsButton", "restrictArrivalPathsButton", "customWarpinButton", "restrictDeparturePathsButton",
        "customWarpoutButton"};
    // The number of top-level widgets before and after the clicks shows whether a button opened a
    // window. The buttons are enabled first, because a disabled button ignores a click and would
    // prove nothing.
    const int windows = QApplication::topLevelWidgets().size();
    for (const char* name : idle) {
        QPushButton* b = button(name);
        b->setEnabled(true);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_TRUE(provider.boxes.empty());
    d.close();
    EXPECT_EQ(Ships[a].score, 7);
    EXPECT_STREQ(Ships[a].ship_name, "Alpha");
}

TEST_F(ShipEditorDialogTest, OneShipsFieldsReachTheShip)
{
    const int a = ship("Alpha", 0);
    ship("Other", 0, false);
    // The row in the list is one above the stored value: 8 shows row 9, "Hidden", and choosing row
    // 3, "Set 3 (F7)", stores 2.
    Ships[a].hotkey = 8;
    // The cue names the ship itself, so the rename below can be checked inside a formula as well
    // as in the ship's name.
    Ships[a].arrival_cue = read_formula("( is-destroyed-delay 0 \"Alpha\" )");
    Personas.clear();
    persona wingman;
    std::strcpy(wingman.name, "Wingman");
    wingman.persona_flags = PERSONA_FLAG_WINGMAN;
    persona command;
    std::strcpy(command.name, "Command");
    command.persona_flags = PERSONA_FLAG_COMMAND;
    persona marked;
    std::strcpy(marked.name, "Marked");
    // With bit 30 set besides the wingman flag, the list shows the name with the suffix "-Hsa".
    // The command persona has no wingman flag and gets no row.
    marked.persona_flags = PERSONA_FLAG_WINGMAN | (1 << 30);
    Personas = {wingman, command, marked};
    Num_personas = 3;
    Ships[a].persona_index = 2;

    ShipEditorDialog& d = open();
    EXPECT_EQ(combo("hotkeyCombo")->currentText(), "Hidden");
    EXPECT_EQ(items(combo("personaCombo")), (std::vector<std::string>{"<none>", "Wingman", "Marked -Hsa"}));
    EXPECT_EQ(combo("personaCombo")->currentText(), "Marked -Hsa");
    EXPECT_EQ(child<QLabel>("wing")->text(), "None");

    auto* name = child<QLineEdit>("shipNameEdit");
    EXPECT_TRUE(name->isEnabled());
    EXPECT_EQ(name->text(), "Alpha");
    // Typing "xy" after the A gives "Axylpha". If the refresh after the first key moved the cursor
    // to the end, the y would land there and the text would be "Axlphay".
    name->setCursorPosition(1);
    QTest::keyClicks(name, "xy");
    EXPECT_EQ(name->text(), "Axylpha") << "the refresh leaves the cursor where the user types";
    name->selectAll();
    QTest::keyClicks(name, "Beta");

    ASSERT_NO_FATAL_FAILURE(chooseText(combo("shipClassCombo"), Ship_info[1].name));
    EXPECT_EQ(Ships[a].ship_info_index, 1) << "the class changes at once";

    ASSERT_NO_FATAL_FAILURE(chooseText(combo("hotkeyCombo"), "Set 3 (F7)"));
    ASSERT_NO_FATAL_FAILURE(chooseText(combo("personaCombo"), "<none>"));

    QLineEdit* cargo = combo("cargoCombo")->lineEdit();
    cargo->selectAll();
    QTest::keyClicks(cargo, "Unlisted tea");
    // Key clicks alone do not emit editingFinished; that takes Return or a loss of focus. Emitting
    // it makes the dialog take the typed cargo, which is added as the last row and selected.
    emit cargo->editingFinished();
    QComboBox* cargoBox = combo("cargoCombo");
    EXPECT_EQ(cargoBox->itemText(cargoBox->count() - 1), "Unlisted tea");
    EXPECT_EQ(cargoBox->currentIndex(), cargoBox->count() - 1);

    d.close();
    EXPECT_STREQ(Ships[a].ship_name, "Beta");
    // The rename also rewrites the cue: the formula that named "Alpha" now names "Beta", so no
    // reference to the old name is left behind.
    EXPECT_EQ(sexp_find_name_reference("Alpha"), 0);
    EXPECT_NE(sexp_find_name_reference("Beta"), 0);
    EXPECT_EQ(Ships[a].ship_info_index, 1) << "the class stays after closing";
    EXPECT_EQ(Ships[a].hotkey, 2) << "Set 3 passes 3";
    EXPECT_EQ(Ships[a].persona_index, -1);
    EXPECT_STREQ(Cargo_names[Ships[a].cargo_index], "Unlisted tea");
    EXPECT_TRUE(provider.boxes.empty());
}

// The score fields show the ship's own values, however large, and opening and
// closing the window without an edit changes nothing.
TEST_F(ShipEditorDialogTest, ScoresShowTheShipsOwnValuesAndLookingIsNoEdit)
{
    const int a = ship("Alpha", 0);
    Ships[a].score = 400;
    // The ship holds a fraction and the box shows a percentage: 1.0 appears as 100, which is also
    // the box's maximum.
    Ships[a].assist_score_share = 1.0f;
    // The spy is made after the ship is set up and before the window opens, so it counts changes
    // reported while opening as well as while closing.
    QSignalSpy changed(&editor, &Editor::missionChanged);

    ShipEditorDialog& d = open();
    EXPECT_EQ(child<QSpinBox>("killScoreEdit")->value(), 400);
    EXPECT_EQ(child<QSpinBox>("assistEdit")->value(), 100);
    d.close();
    EXPECT_EQ(Ships[a].score, 400);
    EXPECT_EQ(Ships[a].assist_score_share, 1.0f);
    EXPECT_EQ(changed.count(), 0);

    // An edit is one.
    open();
    QSpinBox* score = child<QSpinBox>("killScoreEdit");
    score->selectAll();
    QTest::keyClicks(score, "1500");
    dialog->close();
    EXPECT_EQ(Ships[a].score, 1500);
    EXPECT_GT(changed.count(), 0);
}

// The arrival distance and the two delays show and keep values far above 99:
// an edit elsewhere writes them back unchanged, and large values typed in
// reach the ship whole.
TEST_F(ShipEditorDialogTest, ArrivalAndDepartureBoxesKeepLargeValues)
{
    const int target = ship("Target", 0, false);
    const int a = ship("Raider", 0);
    Ships[a].arrival_location = ARRIVE_NEAR_SHIP;
    Ships[a].arrival_anchor = target;
    Ships[a].arrival_distance = 500;
    Ships[a].arrival_delay = 150;
    Ships[a].departure_delay = 240;
    using Box = dialog_test::SpinField<::ship>;
    // A row holds the widget's name, the ship's field, the value shown at first, the text to type
    // and the value expected after saving. The template argument above needs ::ship because the
    // fixture's function ship() hides the struct; in &ship::arrival_distance a name before :: is
    // looked up without regard to functions, so it finds the struct.
    const Box boxes[] = {
        {"arrivalDistanceEdit", &ship::arrival_distance, 500, "750", 750},
        {"arrivalDelaySpinBox", &ship::arrival_delay, 150, "1200", 1200},
        {"departureDelaySpinBox", &ship::departure_delay, 240, "86400", 86400},
    };

    open();
    for (const Box& box : boxes) {
        EXPECT_EQ(child<QSpinBox>(box.name)->value(), box.shown) << box.name;
    }
    // One changed field is enough for the commit to write the other boxes back too. A box limited
    // to 99 would have cut 500 to 99 when it was filled, and this close would store the 99.
    child<QSpinBox>("killScoreEdit")->setValue(12);
    dialog->close();
    EXPECT_EQ(Ships[a].score, 12);
    for (const Box& box : boxes) {
        EXPECT_EQ(Ships[a].*box.field, box.shown) << box.name;
    }

    open();
    ASSERT_NO_FATAL_FAILURE(dialog_test::type_into_boxes(dialog.get(), boxes));
    dialog->close();
    for (const Box& box : boxes) {
        EXPECT_EQ(Ships[a].*box.field, box.saved) << box.name;
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(provider.boxes.empty()) << provider.shown().front();
}

TEST_F(ShipEditorDialogTest, EscapeWritesNothingUntilTheNextCommit)
{
    const int a = ship("Alpha", 0);
    Ships[a].score = 5;
    ShipEditorDialog& d = open();
    child<QSpinBox>("killScoreEdit")->setValue(12);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Ships[a].score, 5);
    // Escape rejects the dialog: it hides the window and skips the commit, but the 12 stays
    // pending in the dialog.
    EXPECT_EQ(d.result(), QDialog::Rejected);

    // The hidden window still follows the editor.
    editor.clearAllMarks();
    // Clearing the marks makes the dialog commit before it lets go of the ship, so the 12 left
    // over from before Escape arrives now. Code that changes the marking must expect such a write
    // even from a hidden window.
    EXPECT_EQ(Ships[a].score, 12);
}

TEST_F(ShipEditorDialogTest, ArrivalCueEditsSurviveFieldEditsAndReachTheShip)
{
    const int a = ship("Alpha", 0);
    ShipEditorDialog& d = open();
    sexp_tree* arrival = tree("arrivalTree");
    sexp_tree* departure = tree("departureTree");
    EXPECT_STREQ(arrival->node(arrival->rootNode()).text, "true");
    EXPECT_STREQ(departure->node(departure->rootNode()).text, "false");

    arrival->selectNode(arrival->rootNode());
    arrival->applyOperatorChoice(get_operator_index("has-time-elapsed"), true);
    // The root is asked for again, since replacing the operator may give the tree a different root
    // node. The new operator brings a default argument as its child, which is edited next.
    const int root = arrival->rootNode();
    ASSERT_STREQ(arrival->node(root).text, "has-time-elapsed");
    const int argument = arrival->node(root).child;
    ASSERT_GE(argument, 0);
    QTreeWidgetItem* item = arrival->node(argument).handle;
    arrival->beginLabelEdit(item);
    item->setText(0, "30");

    child<QSpinBox>("killScoreEdit")->setValue(40);
    // At this point the ship still has its old cue, "true". A refresh after a field edit that
    // reloaded the trees from the ship would throw away the operator just chosen.
    ASSERT_STREQ(arrival->node(arrival->rootNode()).text, "has-time-elapsed") << "a field edit keeps the tree";

    d.close();
    // The formulas are compared by structure, because read_formula builds new nodes whose indices
    // differ from the ship's.
    EXPECT_TRUE(sexp_trees_equal(Ships[a].arrival_cue, read_formula("( has-time-elapsed 30 )")));
    EXPECT_EQ(Ships[a].score, 40);

    // The closed window shows the cue the ship now has; an operator inserted
    // above its root wraps it.
    arrival->selectNode(arrival->rootNode());
    arrival->insertOperatorAbove(get_operator_index("not"));
    // The window is already closed, yet closing it again commits the tree once more.
    d.close();
    EXPECT_TRUE(sexp_trees_equal(Ships[a].arrival_cue, read_formula("( not ( has-time-elapsed 30 ) )")));
}

TEST_F(ShipEditorDialogTest, LocationsAndTheirTargets)
{
    // One class whose model has a docking bay, one without a model (every
    // sample model has one: the class's model is dropped once its ships are
    // made).
    int bayClass = -1;
    int bayModel = -1;
    // Stops at the first class whose model loads and has a docking bay. A model that fails to load
    // gives a negative index and is passed over.
    for (std::size_t i = 0; i < Ship_info.size() && bayClass < 0; ++i) {
        const int model = model_load_file(Ship_info[i].pof_file);
        const polygon_model* pm = model >= 0 ? model_get_by_id(model) : nullptr;
        if (pm != nullptr && !pm->docking_bays.empty()) {
            bayClass = static_cast<int>(i);
            bayModel = model;
        }
    }
    ASSERT_GE(bayClass, 0) << "a sample model with a docking bay";
    const int plainClass = bayClass == 0 ? 1 : 0;
    // Puts the two classes' model numbers back when the test body ends, also when an ASSERT
    // returns early. The values are read before ship() is called, because making ships changes
    // them.
    struct Models {
        int bayClass, plainClass, bay, plain;
        ~Models()
        {
            Ship_info[bayClass].model_num = bay;
            Ship_info[plainClass].model_num = plain;
        }
    } saved{bayClass, plainClass, Ship_info[bayClass].model_num, Ship_info[plainClass].model_num};
    const int edited = ship("Edited", plainClass);
    const int carrier = ship("Carrier", bayClass);
    ship("Plain", plainClass, false);
    const int otherCarrier = ship("Other carrier", bayClass, false);
    // The model numbers are set after the last ship is made, since making one would overwrite
    // them. With -1 the plain class has no model, so its ship cannot offer a docking bay.
    Ship_info[bayClass].model_num = bayModel;
    Ship_info[plainClass].model_num = -1;
    editor.unmarkObject(Ships[carrier].objnum);
    Ships[edited].arrival_location = ARRIVE_AT_LOCATION;

    open();
    EXPECT_FALSE(combo("arrivalTargetCombo")->isEnabled());
    EXPECT_FALSE(child<QSpinBox>("arrivalDistanceEdit")->isEnabled());
    EXPECT_FALSE(button("restrictArrivalPathsButton")->isEnabled());
    EXPECT_TRUE(button("customWarpinButton")->isEnabled());

    std::vector<std::string> expected;
    // The expected rows are the teams, then the same teams again for players, then the ships. The
    // team rows are in lower case, while ship names keep theirs.
    for (bool players : {false, true}) {
        for (int team = 0; team < Num_iffs; ++team) {
            expected.push_back(lower(std::string("<any ") + Iff_teams[team].iff_name + (players ? " player>" : ">")));
        }
    }
    for (const char* n : {"Carrier", "Plain", "Other carrier"}) {
        expected.push_back(n);
    }
    EXPECT_EQ(items(combo("arrivalTargetCombo")), expected) << "no marked ship is its own target";
    // With Num_iffs teams in the first block, row Num_iffs + 1 is team 1 in the player block. Its
    // data is the team number combined with both anchor flags.
    EXPECT_EQ(combo("arrivalTargetCombo")->itemData(Num_iffs + 1).toInt(),
        (1 | SPECIAL_ARRIVAL_ANCHOR_FLAG | SPECIAL_ARRIVAL_ANCHOR_PLAYER_FLAG));
    const std::vector<std::string> carriers{"Carrier", "Other carrier"};
    EXPECT_EQ(items(combo("departureTargetCombo")), carriers);

    ASSERT_NO_FATAL_FAILURE(chooseText(combo("arrivalLocationCombo"), "Near Ship"));
    EXPECT_TRUE(combo("arrivalTargetCombo")->isEnabled());
    EXPECT_TRUE(child<QSpinBox>("arrivalDistanceEdit")->isEnabled());
    EXPECT_FALSE(button("restrictArrivalPathsButton")->isEnabled());

    // Changing the location refills the target list, here down to the ships with a docking bay.
    // The target therefore has to be chosen after the location.
    ASSERT_NO_FATAL_FAILURE(chooseText(combo("arrivalLocationCombo"), "Docking Bay"));
    EXPECT_TRUE(button("restrictArrivalPathsButton")->isEnabled());
    EXPECT_FALSE(button("customWarpinButton")->isEnabled());
    EXPECT_EQ(items(combo("arrivalTargetCombo")), carriers);
    ASSERT_NO_FATAL_FAILURE(chooseText(combo("arrivalTargetCombo"), "Other carrier"));

    ASSERT_NO_FATAL_FAILURE(chooseText(combo("departureLocationCombo"), "Docking Bay"));
    EXPECT_EQ(items(combo("departureTargetCombo")), carriers);
    EXPECT_TRUE(button("restrictDeparturePathsButton")->isEnabled());
    EXPECT_FALSE(button("customWarpoutButton")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(chooseText(combo("departureTargetCombo"), "Carrier"));

    dialog->close();
    EXPECT_EQ(Ships[edited].arrival_location, ARRIVE_FROM_DOCK_BAY);
    // The anchor is the ship's index. "Other carrier" is row 1 of the list, so storing the row
    // would give another number.
    EXPECT_EQ(Ships[edited].arrival_anchor, otherCarrier);
    EXPECT_EQ(Ships[edited].departure_location, DEPART_AT_DOCK_BAY);
    EXPECT_EQ(Ships[edited].departure_anchor, carrier);
}

TEST_F(ShipEditorDialogTest, SeveralShipsShowWhatTheyShare)
{
    const int a = ship("A", 0);
    const int b = ship("B", 1);
    Ships[a].arrival_cue = read_formula("( true )");
    Ships[b].arrival_cue = read_formula("( false )");

    ShipEditorDialog& d = open();
    EXPECT_EQ(d.windowTitle(), "Edit Marked Ships");
    EXPECT_FALSE(child<QLineEdit>("shipNameEdit")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("shipNameEdit")->text(), "");
    for (const char* name : {"altNameCombo", "callsignCombo"}) {
        EXPECT_FALSE(combo(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(button("textureReplacementButton")->isEnabled());
    // The two ships have classes 0 and 1, so no row fits both and the index is -1. Closing must
    // not store that: each ship keeps its own class.
    EXPECT_EQ(combo("shipClassCombo")->currentIndex(), -1);
    EXPECT_FALSE(button("weaponsButton")->isEnabled());
    EXPECT_FALSE(button("tblInfoButton")->isEnabled());

    auto* updateArrival = child<QCheckBox>("updateArrivalCueCheckBox");
    EXPECT_FALSE(updateArrival->isHidden());
    EXPECT_FALSE(child<QCheckBox>("updateDepartureCueCheckBox")->isHidden());
    EXPECT_FALSE(updateArrival->isChecked());
    sexp_tree* arrival = tree("arrivalTree");
    // The cues differ, and the tree shows that of the first marked ship, "true".
    EXPECT_STREQ(arrival->node(arrival->rootNode()).text, "true");

    // The node indices are compared, not just the formulas. With the update boxes unchecked,
    // closing must leave both cues alone and not even rebuild an equal one.
    const int cueA = Ships[a].arrival_cue;
    const int cueB = Ships[b].arrival_cue;
    d.close();
    EXPECT_EQ(Ships[a].arrival_cue, cueA);
    EXPECT_EQ(Ships[b].arrival_cue, cueB);
    EXPECT_EQ(Ships[a].ship_info_index, 0);
    EXPECT_EQ(Ships[b].ship_info_index, 1);

    editor.unmarkObject(Ships[b].objnum);
    EXPECT_TRUE(child<QCheckBox>("updateArrivalCueCheckBox")->isHidden()) << "one ship outside a wing";
    EXPECT_TRUE(child<QCheckBox>("updateDepartureCueCheckBox")->isHidden());
}

TEST_F(ShipEditorDialogTest, WingMembersAndPlayerStartsDisableWhatTheyCannotHave)
{
    const int red1 = ship("Red 1", 0);
    const int red2 = ship("Red 2", 0);
    std::strcpy(Wings[0].name, "Red");
    Wings[0].wave_count = 2;
    // Membership is recorded on both sides, in the editor's Wing_objects by object number and in
    // the ship's wingnum by wing index. The two must agree.
    editor.Wing_objects[0][0] = Ships[red1].objnum;
    editor.Wing_objects[0][1] = Ships[red2].objnum;
    Ships[red1].wingnum = 0;
    Ships[red2].wingnum = 0;

    open();
    EXPECT_EQ(child<QLabel>("wing")->text(), "Red");
    for (const char* name : {"arrivalLocationCombo", "arrivalTargetCombo", "arrivalDistanceEdit", "arrivalDelaySpinBox",
             "arrivalTree", "noArrivalWarpCheckBox", "departureLocationCombo", "departureTargetCombo",
             "departureDelaySpinBox", "departureTree", "noDepartureWarpCheckBox"}) {
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(child<QCheckBox>("updateArrivalCueCheckBox")->isHidden());
    // Destroyed before the marks change; otherwise the open window would follow the clearing and
    // could write to the wing's ships.
    dialog.reset();

    editor.clearAllMarks();
    const int start = ship("Alpha 1", 0, true, OBJ_START);
    Player_starts = 1;
    editor.selectCurrentObject(Ships[start].objnum);
    ShipEditorDialog& d = open();
    EXPECT_EQ(d.windowTitle(), "Edit Player Ship");
    for (const char* name : {"AIClassCombo", "cargoCombo", "hotkeyCombo", "personaCombo", "killScoreEdit",
             "assistEdit", "deleteButton", "resetButton"}) {
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(combo("teamCombo")->isEnabled());
    EXPECT_EQ(combo("teamCombo")->count(), 2);
    EXPECT_EQ(child<QLineEdit>("shipNameEdit")->text(), "Alpha 1");
}

TEST_F(ShipEditorDialogTest, TheWindowFollowsTheMarking)
{
    const int a = ship("A", 0);
    const int b = ship("B", 0);
    const int c = ship("C", 0, false);
    open();

    // Two ships given a team, then a click on a third.
    ASSERT_NO_FATAL_FAILURE(chooseText(combo("teamCombo"), Iff_teams[1].iff_name));
    clickOn(c);
    // The pending team goes to the two ships that were being edited. The clicked ship keeps team
    // 0, which shows that the commit comes before the dialog switches over.
    EXPECT_EQ(Ships[a].team, 1);
    EXPECT_EQ(Ships[b].team, 1);
    EXPECT_EQ(Ships[c].team, 0);
    EXPECT_EQ(child<QLineEdit>("shipNameEdit")->text(), "C");

    // A click on another ship writes the pending edit to the one edited.
    child<QSpinBox>("killScoreEdit")->setValue(33);
    clickOn(a);
    EXPECT_EQ(Ships[c].score, 33);
    EXPECT_NE(Ships[a].score, 33);
    EXPECT_EQ(child<QLineEdit>("shipNameEdit")->text(), "A");

    // Stepping wraps at both ends.
    clickOn(c);
    // The third ship is the last, so the next one is the first again; going back from the first
    // returns to the third.
    QTest::mouseClick(button("nextButton"), Qt::LeftButton);
    EXPECT_EQ(editor.currentObject, Ships[a].objnum);
    EXPECT_EQ(child<QLineEdit>("shipNameEdit")->text(), "A");
    QTest::mouseClick(button("prevButton"), Qt::LeftButton);
    EXPECT_EQ(editor.currentObject, Ships[c].objnum);
    EXPECT_EQ(editor.getNumMarked(), 1);

    QTest::mouseClick(button("resetButton"), Qt::LeftButton);
    ASSERT_FALSE(provider.boxes.empty());
    EXPECT_EQ(provider.boxes.back().message, "Ship reset to ship class defaults");
    EXPECT_EQ(combo("cargoCombo")->currentText(), "Nothing");
}

TEST_F(ShipEditorDialogTest, DeleteDeletesTheMarkedShipsAndClearsTheMarks)
{
    const int a = ship("A", 0);
    const int b = ship("B", 0);
    const int c = ship("C", 0, false);
    // The object numbers are kept from before the deletion, so the checks need not read them from
    // deleted ships.
    const int objA = Ships[a].objnum;
    const int objB = Ships[b].objnum;
    ShipEditorDialog& d = open();
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    EXPECT_EQ(Objects[objA].type, OBJ_NONE);
    EXPECT_EQ(Objects[objB].type, OBJ_NONE);
    EXPECT_EQ(Objects[Ships[c].objnum].type, OBJ_SHIP);
    EXPECT_EQ(editor.getNumMarked(), 0);
    EXPECT_EQ(d.windowTitle(), "Edit Ship");
    EXPECT_FALSE(child<QLineEdit>("shipNameEdit")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("shipNameEdit")->text(), "");
}

TEST_F(ShipEditorDialogTest, HideCuesShrinksTheWindowAndShowsThemAgain)
{
    ship("A", 0);
    ShipEditorDialog& d = open();
    // Lets pending layout and show events run, so the height measured is that of the settled
    // window.
    QApplication::processEvents();
    const int height = d.height();
    QTest::mouseClick(button("hideCuesButton"), Qt::LeftButton);
    for (const char* name : {"arrivalGroupBox", "departureGroupBox", "HelpTitle", "helpText"}) {
        // isHidden tells whether the widget itself was hidden, whereas isVisible would also depend
        // on its parents.
        EXPECT_TRUE(child<QWidget>(name)->isHidden()) << name;
    }
    EXPECT_LT(d.height(), height);
    QTest::mouseClick(button("hideCuesButton"), Qt::LeftButton);
    for (const char* name : {"arrivalGroupBox", "departureGroupBox", "HelpTitle", "helpText"}) {
        EXPECT_FALSE(child<QWidget>(name)->isHidden()) << name;
    }
    EXPECT_GE(d.height(), height);
}

} // namespace
