// The selection list driven through its widgets: items found by their exact
// object number, wings and paths choosing their members, the kind and team
// filters, All, Invert, OK and Cancel.
#include "ui/dialogs/SelectionDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/SelectionDialogModel.h"

#include "editor_test_support.h"

#include "iff_defs/iff_defs.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << list.join(", ").toStdString();
}
// The overload sits in Qt's own namespace, if Qt was built with one, because GoogleTest finds
// PrintTo through the namespace of the argument's type.
QT_END_NAMESPACE

using mvo::kest::Editor;
using mvo::kest::dialogs::SelectionDialog;

namespace {

// Tests build ships, wings and paths in the global tables, mark some of them in the editor, then
// open the dialog and compare both of its lists as texts. The dialog takes its first choice from
// the editor's marking and writes back on OK, so objects must be made, grouped and marked before
// it is built.
class SelectionList : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        // makeWing writes straight into the global Wings table, so the slots are emptied here and
        // again in TearDown; a wing left over would show up in another test's list.
        for (wing& w : Wings) {
            w = wing();
        }
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
    }
    void TearDown() override
    {
        for (wing& w : Wings) {
            w = wing();
        }
        editor_test::reset_world();
    }

    // Links a wing in both directions: the editor's Wing_objects lists the members by object
    // number, and each ship's wingnum points back to the slot. The two must agree, and wave_count
    // must equal the number of entries filled in.
    void makeWing(int slot, const char* name, const std::vector<int>& members)
    {
        std::strcpy(Wings[slot].name, name);
        Wings[slot].wave_count = static_cast<int>(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            editor.Wing_objects[slot][i] = members[i];
            // Members are object numbers, while wingnum belongs to the ship, so the ship is
            // reached through the object's instance.
            Ships[Objects[members[i]].instance].wingnum = slot;
        }
    }
    std::vector<int> path(const char* name, int count)
    {
        // All waypoints share one point, since the list tests compare names and choices and not
        // positions.
        std::vector<vec3d> points(static_cast<std::size_t>(count), vmd_zero_vector);
        waypoint_add_list(name, points);
        waypoint_create_game_objects();
        obj_commit_created_objects();
        std::vector<int> objs;
        for (const waypoint& wpt : find_matching_waypoint_list(name)->get_waypoints()) {
            objs.push_back(wpt.get_objnum());
        }
        return objs;
    }

    // Despite its name this list holds player starts and waypoints as well as ships.
    static QListWidget* objects(QWidget* dialog) { return dialog->findChild<QListWidget*>("shipSelectionList"); }
    // Wings come first in this list, followed by waypoint paths.
    static QListWidget* groups(QWidget* dialog) { return dialog->findChild<QListWidget*>("wingSelectionList"); }
    // The listed texts, a chosen one with a star.
    static QStringList shown(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            // A chosen "Red 1" becomes "Red 1*", so one comparison covers the items, their order
            // and the choice.
            out << list->item(i)->text() + (list->item(i)->isSelected() ? "*" : "");
        }
        return out;
    }
    static void clickItem(QListWidget* list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The click goes to the viewport, the child widget that receives the list's mouse events;
        // visualItemRect gives its rectangle in the same coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(row)).center());
    }
    // Reads the flag on the object itself, which is the marking outside the dialog and not the
    // choice shown in its list.
    static bool marked(int obj) { return Objects[obj].flags[Object::Object_Flags::Marked]; }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
};

TEST_F(SelectionList, FormFiltersAndTeamBoxes)
{
    const int saved = Num_iffs;
    // Must hold before the count is lowered to 3, so that teams 0 to 2 are real entries.
    ASSERT_GE(Num_iffs, 3);
    Num_iffs = 3;
    SelectionDialog dialog(nullptr, view);
    // The global count is put back right after construction, before any check that could end the
    // test early and leave it lowered for others.
    Num_iffs = saved;
    EXPECT_EQ(dialog.objectName(), "mvo__kest__dialogs__SelectionDialog");
    EXPECT_EQ(dialog.windowTitle(), "Ship Selection");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    EXPECT_EQ(objects(&dialog)->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(groups(&dialog)->selectionMode(), QAbstractItemView::SingleSelection);
    for (const char* name : {"checkPlayerStarts", "checkWaypoints", "checkShips"}) {
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(name)->isChecked()) << name;
    }

    // One box per team, in team order.
    auto* container = dialog.findChild<QVBoxLayout*>("iffSelectionContainer");
    // Fatal on purpose, because the loop below uses the items at positions 0 to 2.
    ASSERT_EQ(container->count(), 3);
    for (int team = 0; team < 3; ++team) {
        auto* box = qobject_cast<QCheckBox*>(container->itemAt(team)->widget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(Iff_teams[team].iff_name));
        EXPECT_TRUE(box->isChecked());
    }
}

TEST_F(SelectionList, AnItemIsFoundByItsExactObjectNumber)
{
    std::vector<int> ships;
    for (int i = 0; i <= 10; ++i) {
        ships.push_back(editor_test::make_ship(("Ship " + std::to_string(i)).c_str()));
    }
    // These checks tie the names to the numbers: 1 and 10 are picked because "1" is also the start
    // of "10", so a search by partial text could confuse the two.
    ASSERT_EQ(ships[1], 1);
    ASSERT_EQ(ships[10], 10);
    SelectionDialog dialog(nullptr, view);
    QListWidget* list = objects(&dialog);
    ASSERT_EQ(list->count(), 11);

    clickItem(list, 10);
    std::vector<int> chosen;
    // Collects the chosen entries from the model, so that a second, wrongly matched item would
    // show up beside 10.
    for (const auto& entry : dialog.model()->getObjectList()) {
        if (entry.selected) {
            chosen.push_back(entry.id);
        }
    }
    EXPECT_EQ(chosen, std::vector<int>{10});

    // OK marks it, and it alone.
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(marked(10));
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(editor.getNumMarked(), 1);
}

// The ships, starts, wings and paths the dialog tests make by hand are ones
// the program could make: the view draws them, labels and all.
TEST_F(SelectionList, TheObjectsMadeByHandAreOnesTheViewDraws)
{
    const int r1 = editor_test::make_ship("Red 1");
    const int r2 = editor_test::make_ship("Red 2");
    editor_test::make_ship("Alpha 1", OBJ_START);
    path("Nav", 2);
    makeWing(0, "Red", {r1, r2});
    // One wing member is marked and the other is not, so the view has to draw both states.
    editor.setObjectMarked(r2);
    editor_test::expect_view_draws(editor, *view);
}

TEST_F(SelectionList, AChosenWingReplacesOtherWingsAndPaths)
{
    const int r1 = editor_test::make_ship("Red 1");
    const int r2 = editor_test::make_ship("Red 2");
    const int b1 = editor_test::make_ship("Blue 1");
    const int lone = editor_test::make_ship("Lone");
    const std::vector<int> nav = path("Nav", 2);
    makeWing(0, "Red", {r1, r2});
    // Slot 1 is left empty on purpose; the list must go from "Red" to "Blue" without an entry for
    // the gap.
    makeWing(2, "Blue", {b1});
    editor.setObjectMarked(b1);
    editor.setObjectMarked(lone);
    editor.setObjectMarked(nav[0]);
    editor.setObjectMarked(nav[1]);

    SelectionDialog dialog(nullptr, view);
    // The first choice mirrors the marking: Blue 1, Lone and both waypoints.
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Red 1", "Red 2", "Blue 1*", "Lone*", "Nav:1*", "Nav:2*"}));
    // The wing list starts with nothing chosen.
    EXPECT_EQ(shown(groups(&dialog)), (QStringList{"Red", "Blue", "Nav"}));
    // The item's data at UserRole + 1 tells the two kinds of group apart: true for a wing, false
    // for a path.
    EXPECT_EQ(groups(&dialog)->item(0)->data(Qt::UserRole + 1).toBool(), true);
    EXPECT_EQ(groups(&dialog)->item(2)->data(Qt::UserRole + 1).toBool(), false);

    clickItem(groups(&dialog), 0);
    // Blue 1 and the waypoints lose their choice because they belong to other groups. Lone belongs
    // to none, so it stays chosen.
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Red 1*", "Red 2*", "Blue 1", "Lone*", "Nav:1", "Nav:2"}));
    EXPECT_EQ(shown(groups(&dialog)), (QStringList{"Red*", "Blue", "Nav"}));

    clickItem(groups(&dialog), 2);
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Red 1", "Red 2", "Blue 1", "Lone*", "Nav:1*", "Nav:2*"}));

    // Choosing a wing's last member in the list makes the wing chosen; a
    // path with a waypoint dropped is no longer.
    clickItem(objects(&dialog), 4, Qt::ControlModifier);
    // Control toggles a single row and leaves the rest alone. Row 4 is Nav:1, which goes off, and
    // row 2 is Blue 1, which comes on and completes its wing of one.
    clickItem(objects(&dialog), 2, Qt::ControlModifier);
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Red 1", "Red 2", "Blue 1*", "Lone*", "Nav:1", "Nav:2*"}));
    EXPECT_EQ(shown(groups(&dialog)), (QStringList{"Red", "Blue*", "Nav"}));

    // Cancel: the marking as it was.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(marked(b1));
    EXPECT_FALSE(marked(r1));
    // The four marks set at the start: Blue 1, Lone and the two waypoints. None of the choices
    // made in the list reached the objects.
    EXPECT_EQ(editor.getNumMarked(), 4);
}

TEST_F(SelectionList, TheShipFilterDropsTheShipsChoicesAndTheTeamBoxes)
{
    const int a = editor_test::make_ship("Alpha");
    const int start = editor_test::make_ship("Start", OBJ_START);
    editor.setObjectMarked(a);
    editor.setObjectMarked(start);
    SelectionDialog dialog(nullptr, view);
    auto* ships = dialog.findChild<QCheckBox*>("checkShips");
    auto* container = dialog.findChild<QVBoxLayout*>("iffSelectionContainer");
    ASSERT_GT(container->count(), 0);
    // Starts are listed ahead of ships, although Alpha was made first.
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Start*", "Alpha*"}));

    ships->click();
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Start*"}));
    for (int i = 0; i < container->count(); ++i) {
        EXPECT_FALSE(container->itemAt(i)->widget()->isEnabled()) << i;
    }
    ships->click();
    // Alpha comes back without its star: hiding an item drops its choice, while the start, which
    // stayed listed, keeps its own.
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Start*", "Alpha"}));
    for (int i = 0; i < container->count(); ++i) {
        EXPECT_TRUE(container->itemAt(i)->widget()->isEnabled()) << i;
    }
}

TEST_F(SelectionList, InvertAllAndClear)
{
    ASSERT_GE(Num_iffs, 2);
    const int r1 = editor_test::make_ship("Red 1");
    const int r2 = editor_test::make_ship("Red 2");
    const int b1 = editor_test::make_ship("Blue 1");
    const int b2 = editor_test::make_ship("Blue 2");
    makeWing(0, "Red", {r1, r2});
    makeWing(1, "Blue", {b1, b2});
    // Done before the dialog is built, so that it sees Blue 2 in team 1 while the other three
    // ships are not.
    Ships[Objects[b2].instance].team = 1;

    SelectionDialog dialog(nullptr, view);
    // Team 1 hidden: the Blue wing is only partly listed.
    auto* container = dialog.findChild<QVBoxLayout*>("iffSelectionContainer");
    // Boxes stand in team order, so position 1 is team 1.
    qobject_cast<QCheckBox*>(container->itemAt(1)->widget())->click();
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Red 1", "Red 2", "Blue 1"}));

    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonInvert"), Qt::LeftButton);
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Red 1*", "Red 2*", "Blue 1*"}));
    // Blue 1 is chosen, but Blue 2 is hidden by its team, so only one of the wing's two members is
    // chosen and the wing does not count as chosen.
    EXPECT_EQ(shown(groups(&dialog)), (QStringList{"Red*", "Blue"}));

    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonClear"), Qt::LeftButton);
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Red 1", "Red 2", "Blue 1"}));
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonAll"), Qt::LeftButton);
    EXPECT_EQ(shown(objects(&dialog)), (QStringList{"Red 1*", "Red 2*", "Blue 1*"}));

    // All, then Cancel: nothing marked.
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel),
        Qt::LeftButton);
    // Nothing was marked before the dialog opened, so any mark here could only come from the All
    // choice leaking out through Cancel.
    EXPECT_EQ(editor.getNumMarked(), 0);
}

} // namespace
