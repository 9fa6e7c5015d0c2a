// The main window: its form, binding, title and recent files, the file
// commands with their boxes and file dialogs, the display switches, hiding,
// the question before unsaved work goes, key forwarding, and the logic made
// in the event and goal editors through the error checker and a save.
#include "ui/KestView.h"

#include "ui/dialogs/AsteroidEditorDialog.h"
#include "ui/dialogs/EventEditorDialog.h"
#include "ui/widgets/sexp_tree.h"
#include "ui/dialogs/MissionGoalsDialog.h"
#include "ui/dialogs/MissionSpecDialog.h"
#include "ui/dialogs/ObjectOrientEditorDialog.h"
#include "ui/dialogs/SelectionDialog.h"
#include "ui/dialogs/ShieldSystemDialog.h"
#include "ui/dialogs/ShipEditorDialog.h"
#include "ui/dialogs/WaypointEditorDialog.h"
#include "ui/widgets/renderwidget.h"

#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/util.h"

#include "editor_test_support.h"
#include "modal_script.h"

#include "kest_testing.h"

#include "asteroid/asteroid.h"
#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missiongrid.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "sexp/sexp.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_text.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// Joins the entries into one line for the failure message; an empty list prints nothing. It stands
// between the Qt namespace macros so that argument-dependent lookup from GoogleTest finds it
// beside the Qt types.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << list.join(", ").toStdString();
}
QT_END_NAMESPACE

using mvo::kest::Editor;
using mvo::kest::KestView;
using mainwindow_test::ModalScript;

namespace {

// The fixture clears this settings key and some tests write to it directly, so it has to be the
// very key under which the window stores its list.
const char* const RECENT_KEY = "KestView/recentFiles";

// Gives a test a fresh window over an emptied world. The window starts unbound, so a test sees
// either the bare form or, after bind(), a window that follows the editor and viewport below.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        // Stored settings outlive a test, and the window fills its submenu from them. Without this
        // removal, before the window is made, a path added by one test would show up in the next.
        QSettings().remove(RECENT_KEY);
        window = std::make_unique<KestView>();
    }
    // Undoes the set-up from the outside in: the window goes while the editor and viewport it was
    // bound to still exist, then the mission is cleared, and the global tables are reset last.
    void TearDown() override
    {
        window.reset();
        editor.clearMission();
        editor_test::reset_world();
    }

    // Connects the window to the fixture's editor and a new viewport. The single tick at the end
    // brings title, labels and check marks up to date; a test that counts idle signals relies on
    // there being exactly one.
    void bind()
    {
        // The viewport is kept as a plain pointer and the fixture never deletes it.
        viewport = editor.createEditorViewport(nullptr);
        window->setEditor(&editor, viewport);
        window->onApplicationIdle();
    }
    // Shows the window; false where the platform has no OpenGL windows.
    bool showWindow()
    {
        // Returns before show(), so on this platform the window stays hidden. Callers skip the
        // rest of their test on false, which is why checks that need no display are best placed
        // before the call.
        if (QGuiApplication::platformName() == "offscreen") {
            return false;
        }
        window->show();
        // Qt matches shortcuts and keyboard focus against the active window, so the key tests need
        // more than a visible one.
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowExposed(window.get());
    }
    // Null when no action has that name. Callers that use the result directly depend on the name
    // being in the form.
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    QString label(int index) const
    {
        const auto labels = window->statusBar()->findChildren<QLabel*>();
        return index < labels.size() ? labels[index]->text() : QString("<none>");
    }
    // Goes to the stored settings, not to the menu, so that comparing it with recentMenu() shows
    // whether the two agree.
    QStringList recent() const { return QSettings().value(RECENT_KEY).toStringList(); }
    QStringList recentMenu() const
    {
        QStringList texts;
        for (QAction* entry : window->findChild<QMenu*>("menuRe_cent_Files")->actions()) {
            texts << entry->text();
        }
        return texts;
    }

    Editor editor;
    EditorViewport* viewport = nullptr;
    // Declared after editor, so member destruction also takes the window down first.
    std::unique_ptr<KestView> window;
};

// Turns a toolbar into one string, with "|" for a separator, so that a single comparison covers
// names, order and grouping. Two buttons in one group read as "actionWingForm actionWingDisband".
QString toolbarLayout(QToolBar* bar)
{
    QStringList names;
    for (QAction* entry : bar->actions()) {
        names << (entry->isSeparator() ? QString("|") : entry->objectName());
    }
    return names.join(" ");
}

// Marks every text of the window's own translation context.
class ContextMarker : public QTranslator {
public:
    // Puts "~" before a source text of the window's context. For any other context it returns a
    // null string, which Qt takes as "no translation here", so the source text is used unmarked.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "mvo::kest::KestView") == 0) {
            return QString("~") + QString::fromUtf8(source);
        }
        return QString();
    }
    // A translator without a loaded file counts as empty by default; this one computes its
    // answers, so it has to say that it is not.
    bool isEmpty() const override { return false; }
};

TEST_F(MainWindow, FormHoldsTheMenusToolbarAndActions)
{
    EXPECT_EQ(window->objectName(), "mvo__kest__KestView");
    EXPECT_EQ(window->windowTitle(), "qtKEST");
    EXPECT_EQ(window->centralWidget()->objectName(), "centralWidget");
    // The form holds a plain child name, so the cast is what proves that the central widget really
    // is the 3D view that other tests send keys to.
    EXPECT_NE(dynamic_cast<mvo::kest::RenderWidget*>(window->centralWidget()), nullptr);

    QStringList menus;
    for (QAction* entry : window->menuBar()->actions()) {
        menus << entry->menu()->objectName() + "=" + entry->text();
    }
    // The ampersands are part of the compared text: they set the mnemonic letters, so a moved
    // mnemonic fails here as well as a changed word or order.
    EXPECT_EQ(menus.join(" "), "menuFile=&File menuEdit=E&dit menuView=&View menuSpeed=Speed "
                               "menuEditors=Edito&rs menuGroups=&Groups menuMisc=&Misc menuHelp=He&lp");

    auto* bar = window->findChild<QToolBar*>("toolBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(toolbarLayout(bar),
        "actionSelect actionSelectMove actionSelectRotate | actionRotateLocal | actionConstrainX actionConstrainY "
        "actionConstrainZ actionConstrainXZ actionConstrainYZ actionConstrainXY | actionSelectionList "
        "actionSelectionLock | actionWingForm actionWingDisband | actionZoomSelected actionZoomExtents | "
        "actionShowDistances actionOrbitSelected |");
    // With this policy the bar swallows the request for a context menu. It is not passed on to the
    // main window, whose standard popup would let a right click hide the bar without going through
    // actionTool_Bar.
    EXPECT_EQ(bar->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);

    // Entries that show the table's text, tooltip, keys and icon.
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> rows = {
        {"actionSelectionLock", "SelectionLock", "Selection Lock (L)", "L"},
        {"actionConstrainXY", "ConstraintXY", "XY Constaint (`)", ""},
        {"actionZoomSelected", "ZoomSelected", "Zoom on Selected (Alt + Z)", ""},
        {"actionZoomExtents", "ZoomExtents", "Zoom Extents (Shift + Z)", "Shift+Z"},
        {"actionShowDistances", "ShowDistances", "Show Distances (D)", "D"},
        {"actionShow_Distances", "Show D&istances", "Show Distances", ""},
        {"actionx3", "x&3", "x3", "Alt+Shift+3"},
        {"actionShow_3D_Compass", "Show &3D Compass", "Show 3D Compass", ""},
        {"actionLevel_Object", "&Level Object", "Level Object", ""},
        {"actionDelete_Wing", "Delete &Wing", "Delete Wing", "Ctrl+Del"},
        {"actionGroup_9", "Group &9", "Group 9", "Ctrl+9"},
        {"actionSetGroup_9", "Group &9", "Group 9", ""},
        {"actionPrev_Object", "&Prev Object", "Prev Object", "Ctrl+Tab"},
        {"actionAbout", "&About qtKEST...", "About qtKEST", ""},
        {"actionShow_Hostile", "Show &Hostile", "Show Hostile", ""},
    };
    // The columns are object name, text, tooltip and first shortcut as portable text, with "" for
    // no key. Some rows guard pairs that are easily confused: actionShowDistances holds D while
    // actionShow_Distances holds none, and both "Group &9" entries share a text though one alone
    // has Ctrl+9.
    for (const auto& row : rows) {
        QAction* entry = action(std::get<0>(row));
        ASSERT_NE(entry, nullptr) << std::get<0>(row);
        EXPECT_EQ(entry->text(), std::get<1>(row));
        EXPECT_EQ(entry->toolTip(), std::get<2>(row));
        EXPECT_EQ(entry->shortcut().toString(), std::get<3>(row)) << std::get<0>(row);
    }

    // Every action is the window's; only the two bars start checked.
    QStringList checked;
    int count = 0;
    // Maps the text of a shortcut to the first action found with it. Qt treats a key held by two
    // enabled actions of a window as ambiguous and triggers neither, so a second holder has to be
    // caught.
    std::map<QString, QString> holders;
    for (QAction* entry : window->findChildren<QAction*>()) {
        // Qt creates unnamed actions of its own, such as the one behind every menu. Counting them
        // would upset the total of 128 and the checks of parent and keys.
        if (!entry->objectName().startsWith("action")) {
            continue;
        }
        ++count;
        EXPECT_EQ(entry->parent(), window.get()) << entry->objectName().toStdString();
        if (entry->isChecked()) {
            checked << entry->objectName();
        }
        for (const QKeySequence& keys : entry->shortcuts()) {
            // On a key that is already there emplace inserts nothing and returns the existing
            // entry, so the message can name the earlier holder through it->second beside the
            // present action.
            const auto [it, fresh] = holders.emplace(keys.toString(), entry->objectName());
            EXPECT_TRUE(fresh) << keys.toString().toStdString() << " held by " << it->second.toStdString()
                               << " and " << entry->objectName().toStdString();
        }
    }
    EXPECT_EQ(count, 128);
    // Sorted because the order in which findChildren walks the object tree is not what is under
    // test.
    checked.sort();
    EXPECT_EQ(checked.join(" "), "actionStatus_Bar actionTool_Bar");

    // The platform's keys, and the form's placeholder gone.
    EXPECT_EQ(action("actionOpen")->shortcuts(), QKeySequence::keyBindings(QKeySequence::Open));
    // Which keys these are depends on the platform, so the test asks for at least one and leaves
    // its value open.
    EXPECT_FALSE(action("actionSave_As")->shortcuts().isEmpty());
    EXPECT_FALSE(action("actionExit")->shortcuts().isEmpty());
    EXPECT_FALSE(action("actionDelete")->shortcuts().isEmpty());
    EXPECT_EQ(action("actionWingDisband")->shortcut().toString(), "Ctrl+D");
    EXPECT_EQ(action("actionSelect")->icon().isNull(), false);
}

TEST_F(MainWindow, EveryTextIsInTheWindowsTranslationContext)
{
    // The fixture's window was built without the marker. Its texts were looked up during
    // construction, so a new window is needed to see the marked ones.
    window.reset();
    ContextMarker marker;
    QCoreApplication::installTranslator(&marker);
    window = std::make_unique<KestView>();
    // The marker has done its work once the constructor returns. Taking it out here keeps later
    // texts, and later tests, unmarked.
    QCoreApplication::removeTranslator(&marker);

    EXPECT_EQ(window->windowTitle(), "~qtKEST");
    for (QAction* entry : window->findChildren<QAction*>()) {
        // Unnamed actions and menus that Qt adds carry no text from the form, so the prefix keeps
        // them out of the check, here and in the loop over the menus.
        if (entry->objectName().startsWith("action")) {
            EXPECT_TRUE(entry->text().startsWith("~")) << entry->objectName().toStdString();
        }
    }
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        if (menu->objectName().startsWith("menu")) {
            EXPECT_TRUE(menu->title().startsWith("~")) << menu->objectName().toStdString();
        }
    }
}

TEST_F(MainWindow, UnboundTheWindowShowsAndRefreshesNothing)
{
    // Until setEditor is called a tick has no viewport to read, so it must neither announce an
    // idle view nor write the labels.
    QSignalSpy idle(window.get(), &KestView::viewIdle);
    window->onApplicationIdle();
    EXPECT_EQ(idle.count(), 0);
    EXPECT_EQ(label(0), "");
    EXPECT_EQ(label(1), "");

    // A display action only toggles itself.
    action("actionShow_Grid")->trigger();
    // In a bound window a tick copies the viewport's switch into the check mark. Without a
    // viewport there is nothing to copy, so the mark set by the click has to survive.
    window->onApplicationIdle();
    EXPECT_TRUE(action("actionShow_Grid")->isChecked());

    // No stored list: the submenu is empty and disabled.
    auto* menu = window->findChild<QMenu*>("menuRe_cent_Files");
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_TRUE(menu->actions().isEmpty());
}

TEST_F(MainWindow, BindingShowsAnUntitledMissionFromTheCamera)
{
    // The spy has to exist before bind(), whose one tick accounts for the expected count of 1.
    QSignalSpy idle(window.get(), &KestView::viewIdle);
    bind();
    EXPECT_EQ(idle.count(), 1);
    // Binding also makes the window the provider of dialogs for the viewport, so what the viewport
    // asks for opens from this window.
    EXPECT_EQ(viewport->dialog_provider, window.get());
    // "[*]" is Qt's place for the modified mark. windowTitle() returns the text with the
    // placeholder still in it, whether or not the window is modified, which is why
    // isWindowModified() is asked separately.
    EXPECT_EQ(window->windowTitle(), "Untitled[*]");
    EXPECT_TRUE(window->windowFilePath().isEmpty());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(label(0), "Viewpoint: Camera");
    // The grid's square size, which follows the camera's height.
    EXPECT_EQ(label(1), QString("Units = %1 Meters").arg(static_cast<double>(viewport->grid->square_size)));
    // The size is changed behind the window's back, so the label can follow only if a tick reads
    // it afresh. The number is shown without needless digits: 5.0f reads "5" and 2.5f below reads
    // "2.5".
    viewport->grid->square_size = 5.0f;
    window->onApplicationIdle();
    EXPECT_EQ(label(1), "Units = 5 Meters");
    viewport->grid->square_size = 2.5f;
    window->onApplicationIdle();
    EXPECT_EQ(label(1), "Units = 2.5 Meters");
    // A mission without a file has no path to remember, so binding leaves the stored list empty.
    EXPECT_TRUE(recent().isEmpty());

    // Looking from a ship names it.
    const int ship = editor_test::make_ship("Alpha 1");
    // Source 1 together with an object index is the state of looking from a ship. Both are set
    // before the tick, which then takes the name from that object.
    viewport->view_source = 1;
    viewport->view_object = ship;
    window->onApplicationIdle();
    EXPECT_EQ(label(0), "Viewpoint: Alpha 1");
}

TEST_F(MainWindow, RecentFilesKeepEightDistinctPathsMostRecentFirst)
{
    bind();
    window->addToRecentFiles("/m/a.mv2");
    window->addToRecentFiles("/m/b.mv2");
    // Adding a known path moves it instead of doubling it: after b the list is b, a; adding a
    // again gives a, b.
    window->addToRecentFiles("/m/a.mv2");
    EXPECT_EQ(recent(), QStringList({"/m/a.mv2", "/m/b.mv2"}));
    // Paths are compared with regard to case, so A.mv2 is a third entry and not a move of a.mv2.
    window->addToRecentFiles("/m/A.mv2");
    EXPECT_EQ(recent(), QStringList({"/m/A.mv2", "/m/a.mv2", "/m/b.mv2"}));
    EXPECT_EQ(recentMenu(), recent());
    EXPECT_TRUE(window->findChild<QMenu*>("menuRe_cent_Files")->isEnabled());

    // Eight more paths push out the three already there. 7 was added last and stands first; 0 is
    // the oldest of the eight that fit and stands last.
    for (int i = 0; i < 8; ++i) {
        window->addToRecentFiles(QString("/m/%1.mv2").arg(i));
    }
    ASSERT_EQ(recent().size(), 8);
    EXPECT_EQ(recent().front(), "/m/7.mv2");
    EXPECT_EQ(recent().back(), "/m/0.mv2");

    // A longer stored list shows in full until the next addition trims it.
    QStringList stored;
    // Ten entries are written straight to the settings, past the limit of eight that
    // addToRecentFiles keeps. Rebuilding the menu shows all ten; the addition below makes eleven
    // and cuts the list to eight with the new path in front.
    for (int i = 0; i < 10; ++i) {
        stored << QString("/s/%1.mv2").arg(i);
    }
    QSettings().setValue(RECENT_KEY, stored);
    window->updateRecentFileList();
    EXPECT_EQ(recentMenu().size(), 10);
    window->addToRecentFiles("/s/new.mv2");
    EXPECT_EQ(recentMenu().size(), 8);
    EXPECT_EQ(recentMenu().front(), "/s/new.mv2");
}

TEST_F(MainWindow, DisplayActionsFollowTheirSwitches)
{
    bind();
    view_settings_t& view = viewport->view_settings;
    // Pairs an action with the address of the live switch in the viewport and its starting value.
    // show_distances stands in two rows, since two actions share it, so the loop has to leave
    // every switch as it found it.
    const std::vector<std::tuple<const char*, bool*, bool>> table = {
        {"actionShow_Ships", &view.show_ships, true},
        {"actionShow_Player_Starts", &view.show_player_starts, true},
        {"actionShow_Waypoints", &view.show_waypoints, true},
        {"actionShow_Ship_Models", &view.show_ship_models, true},
        {"actionShow_Outlines", &view.show_outlines, false},
        {"actionShow_Ship_Info", &view.show_ship_info, true},
        {"actionShow_Coordinates", &view.show_coordinates, false},
        {"actionShow_Grid_Positions", &view.show_grid_positions, true},
        {"actionShow_Distances", &view.show_distances, true},
        {"actionShow_Model_Paths", &view.show_paths, false},
        {"actionShow_Model_Dock_Points", &view.show_dock_points, false},
        {"actionShow_Grid", &view.show_grid, true},
        {"actionShow_Horizon", &view.show_horizon, false},
        {"actionAnti_Aliased_Gridlines", &view.antialiased_gridlines, false},
        {"actionShow_3D_Compass", &view.show_compass, true},
        {"actionShow_Background", &view.show_background, true},
        {"actionLighting_from_Suns", &view.lighting_from_suns, false},
        {"actionShowDistances", &view.show_distances, true},
    };
    // The trace names the action in a failure message, as the checks in the loop are the same for
    // all rows.
    for (const auto& [name, flag, initial] : table) {
        SCOPED_TRACE(name);
        EXPECT_EQ(*flag, initial);
        EXPECT_EQ(action(name)->isChecked(), initial);
        // A click flips the switch; a change elsewhere shows at the next tick.
        action(name)->trigger();
        // Looks at the switch and not the check mark: a checkable action flips its own mark even
        // when nothing is connected to it.
        EXPECT_EQ(*flag, !initial);
        *flag = initial;
        // The switch was just put back without telling the action, whose mark is therefore out of
        // date. The tick has to copy the switch into the mark, and not the other way round.
        window->onApplicationIdle();
        EXPECT_EQ(action(name)->isChecked(), initial);
    }

    // The menu item and the toolbar button show one switch.
    action("actionShow_Distances")->trigger();
    // The first click turned the shared switch off. The tick has to carry that to the toolbar
    // button, so that the button's own click below turns the switch on again and the menu item
    // follows in turn.
    window->onApplicationIdle();
    EXPECT_FALSE(action("actionShowDistances")->isChecked());
    action("actionShowDistances")->trigger();
    window->onApplicationIdle();
    EXPECT_TRUE(action("actionShow_Distances")->isChecked());
    EXPECT_TRUE(view.show_distances);
}

TEST_F(MainWindow, TheKeyDTogglesTheDistancesOncePerPress)
{
    bind();
    if (!showWindow()) {
        GTEST_SKIP() << "no display";
    }
    // The switch starts on, so one press must leave it off and a second one on. Were the key
    // handled twice per press, it would end up on after the first.
    QTest::keyClick(window.get(), Qt::Key_D);
    EXPECT_FALSE(viewport->view_settings.show_distances);
    QTest::keyClick(window.get(), Qt::Key_D);
    EXPECT_TRUE(viewport->view_settings.show_distances);
}

TEST_F(MainWindow, TheDisplayFilterGetsOneCheckedEntryPerTeamOnceTheEngineIsUp)
{
    bind();
    auto* filter = window->findChild<QMenu*>("menuDisplay_Filter");
    // Before the teams are known the submenu has three entries and a separator at index 3. The
    // team entries are expected after it, from index 4 on.
    ASSERT_EQ(filter->actions().size(), 4);
    // The test sends the signal that normally announces the end of the engine's start-up; the
    // window fills the submenu in answer to it.
    emit mvo::kest::KestApplication::instance()->initializeComplete();
    window->onApplicationIdle();

    const auto entries = filter->actions();
    // At least two teams are needed, because the test switches off team 1 and checks that team 0
    // stays shown.
    ASSERT_GT(Num_iffs, 1);
    ASSERT_EQ(entries.size(), 4 + Num_iffs);
    EXPECT_TRUE(entries[3]->isSeparator());
    for (int i = 0; i < Num_iffs; ++i) {
        EXPECT_EQ(entries[4 + i]->text(), QString::fromUtf8(Iff_teams[i].iff_name));
        EXPECT_TRUE(entries[4 + i]->isChecked());
    }
    // Entry 4 + i belongs to team i, so index 5 is team 1. A shift by one in that mapping would
    // turn off the wrong flag and fail both checks below.
    entries[4 + 1]->trigger();
    EXPECT_FALSE(viewport->view_settings.show_team[1]);
    EXPECT_TRUE(viewport->view_settings.show_team[0]);
}

// Once the engine is up the view's timer draws whatever the mission holds:
// the ships the tests make by hand are drawn as the program's own are.
TEST_F(MainWindow, ShipsMadeByHandAreDrawnOnceTheEngineIsUp)
{
    // Binding comes before the signal, so the window and its viewport are in place when the
    // completed start-up sets up its mission.
    bind();
    // The start-up's completion sets up a new mission first.
    emit mvo::kest::KestApplication::instance()->initializeComplete();
    window->onApplicationIdle();
    // The ships are made only now because a new mission empties the object list and would take
    // earlier ones with it. The second is a player start, so both kinds of ship object get drawn.
    const int ship = editor_test::make_ship("Alpha 1");
    editor_test::make_ship("Alpha 2", OBJ_START);
    editor.selectObject(ship);
    window->onApplicationIdle();
    editor_test::expect_view_draws(editor, *viewport);
    EXPECT_EQ(Objects[ship].type, OBJ_SHIP);
}

TEST_F(MainWindow, HiddenObjectsLoseTheirMarksAndComeBackUnmarked)
{
    bind();
    const int a = editor_test::make_ship("Alpha 1");
    const int b = editor_test::make_ship("Alpha 2");
    const int c = editor_test::make_ship("Beta 1");
    // The third ship is hidden by hand and was never marked. It shows that the second command
    // brings back everything hidden, not just what the first one hid.
    Objects[c].flags.set(Object::Object_Flags::Hidden);
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);

    action("actionHide_Marked_Objects")->trigger();
    // Hiding also unmarks. Ships that stayed marked while out of sight would still be affected by
    // commands that act on the marked objects.
    EXPECT_EQ(editor.getNumMarked(), 0);
    EXPECT_TRUE(Objects[a].flags[Object::Object_Flags::Hidden]);
    EXPECT_TRUE(Objects[b].flags[Object::Object_Flags::Hidden]);

    action("actionShow_All_Hidden_Objects")->trigger();
    for (int obj : {a, b, c}) {
        EXPECT_FALSE(Objects[obj].flags[Object::Object_Flags::Hidden]);
        EXPECT_FALSE(Objects[obj].flags[Object::Object_Flags::Marked]);
    }
    // Hiding and marking are no edits.
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(MainWindow, TheBarsFollowOnlyTheirClicks)
{
    bind();
    if (!showWindow()) {
        GTEST_SKIP() << "no display";
    }
    auto* bar = window->findChild<QToolBar*>("toolBar");
    action("actionTool_Bar")->trigger();
    action("actionStatus_Bar")->trigger();
    // The tick refreshes many check marks. It must not bring back a bar that the user has just
    // switched off.
    window->onApplicationIdle();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    EXPECT_FALSE(action("actionTool_Bar")->isChecked());
    // isVisible() takes hidden parents into account, so a visible child would mean that a part of
    // the bar had come loose from it.
    for (QWidget* child : bar->findChildren<QWidget*>()) {
        EXPECT_FALSE(child->isVisible());
    }
    action("actionTool_Bar")->trigger();
    // The bar returns on the click itself, without waiting for a tick.
    EXPECT_TRUE(bar->isVisible());
}

// The entries that nothing does are greyed, and so are their keys: a
// designer who presses Ctrl+S is not led to believe the mission was saved.
TEST_F(MainWindow, ActionsWithoutEffectAreGreyedAndChangeNothing)
{
    bind();
    // One ship is selected first, so that a command which moves the selection or marks a wing
    // would be noticed in the checks further down.
    const int ship = editor_test::make_ship("Alpha 1");
    editor.selectObject(ship);
    const QString title = window->windowTitle();
    // Nothing is scripted, so any modal window that comes while this object lives is recorded as
    // unexpected.
    ModalScript script;
    for (const char* name : {"actionSave", "actionRevert", "actionRun_Morvane_2_Open", "actionMV2_Open",
             "actionMV2_Retail", "actionMV1_Mission", "actionMV1_Weapon_Loadouts", "actionUndo",
             "actionDisable_Undo", "actionWings", "actionTeam_Loadout", "actionReinforcements", "actionDebriefing",
             "actionCommand_Briefing", "actionSet_Global_Ship_Flags", "actionCampaign",
             "actionDouble_Fine_Gridlines", "actionMark_Wing", "actionNext_Object", "actionPrev_Object",
             "actionAdjust_Grid", "actionMission_Statistics", "actionHelp_Topics", "actionShow_SEXP_Help",
             "actionShow_Friendly", "actionShow_Hostile", "actionSet_Group"}) {
        EXPECT_FALSE(action(name)->isEnabled()) << name;
        // Triggered in spite of being disabled, so that the checks after the loops cover an effect
        // reached from code as well as one reached from the menu.
        action(name)->trigger();
    }
    for (const char* name : {"menuSave_Format", "menuImport"}) {
        // A submenu is greyed through the action that stands for it in its parent menu, so that
        // action is the one to ask.
        EXPECT_FALSE(window->findChild<QMenu*>(name)->menuAction()->isEnabled()) << name;
    }
    // The counterpart: commands that do work must not have been greyed along with the rest.
    for (const char* name : {"actionNew", "actionOpen", "actionSave_As", "actionExit", "actionDelete",
             "actionShow_Grid", "actionError_Checker", "actionAbout"}) {
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    }
    // Runs the event loop for a moment, so that a window opened by a queued call or a timer would
    // have come by the time the script is read.
    QTest::qWait(50);
    // GoogleTest evaluates the streamed part only when the check fails, so front() is never called
    // on an empty list. The same form is used throughout these tests.
    EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(editor.currentObject, ship);
    EXPECT_EQ(editor.getNumMarked(), 1);

    if (!showWindow()) {
        GTEST_SKIP() << "no display";
    }
    // Keys that greyed entries still show. Standard keys come from the platform, while the other
    // two are spelled out.
    const struct {
        const char* name;
        QKeySequence key;
    } keys[] = {
        {"actionSave", QKeySequence::Save},
        {"actionUndo", QKeySequence::Undo},
        {"actionMark_Wing", QKeySequence(Qt::Key_W)},
        {"actionMission_Statistics", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
    };
    for (const auto& k : keys) {
        // Made anew for every row, so that a count belongs to one action. A disabled action must
        // not answer its shortcut.
        QSignalSpy triggered(action(k.name), &QAction::triggered);
        QTest::keySequence(window.get(), k.key);
        EXPECT_EQ(triggered.count(), 0) << k.name;
    }
    EXPECT_FALSE(window->isWindowModified());
    // The keys of the entries that work still do.
    QSignalSpy grid(action("actionShow_Grid"), &QAction::triggered);
    // Sent in the same way as the keys above. If this one did not arrive, the zero counts would
    // prove nothing but that no key reaches the window.
    QTest::keySequence(window.get(), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_G));
    EXPECT_EQ(grid.count(), 1);

    // Tab, which Next Object held, leaves the keyboard with the 3D view.
    window->centralWidget()->setFocus();
    // Qt moves the focus on Tab and back on Shift+Tab before a widget sees an ordinary key press.
    // Both must leave the focus in the view, or the next key would go to another widget.
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QTest::keyClick(window->centralWidget(), Qt::Key_Tab, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), window->centralWidget())
            << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
}

TEST_F(MainWindow, KeysReachTheRenderWidgetOnce)
{
    bind();
    int presses = 0;
    int releases = 0;
    // Sits in front of the render widget and counts what arrives. It returns false, so the events
    // still reach the widget and take their normal way from there.
    struct Counter : QObject {
        int* presses;
        int* releases;
        bool eventFilter(QObject*, QEvent* event) override
        {
            *presses += event->type() == QEvent::KeyPress ? 1 : 0;
            *releases += event->type() == QEvent::KeyRelease ? 1 : 0;
            return false;
        }
    } counter;
    counter.presses = &presses;
    counter.releases = &releases;
    window->centralWidget()->installEventFilter(&counter);

    // Handed back up by the render widget, the key is not sent down again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    // The window passes the key down to the render widget, and a key that the widget leaves
    // unhandled goes up to its parent again. Passing it down a second time would count 2 or never
    // end. sendEvent returns after delivery, so the counts need no waiting.
    QCoreApplication::sendEvent(window.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A");
    QCoreApplication::sendEvent(window.get(), &release);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
}

// Counts the visible descendants of type T. A dialog that was closed may remain the window's child
// while hidden, so the number of children alone does not tell how many are open.
template <typename T>
int visibleChildren(QWidget* parent)
{
    int count = 0;
    for (T* child : parent->findChildren<T*>()) {
        count += child->isVisible() ? 1 : 0;
    }
    return count;
}

TEST_F(MainWindow, EventsAndObjectivesHaveTheirKeysAndEventEditorsStayOpenSideBySide)
{
    bind();
    // Keys and enabled states are checked before showWindow(), so they are still tested where the
    // platform ends the test early.
    EXPECT_EQ(action("actionEvents")->shortcut(), QKeySequence("Shift+E"));
    EXPECT_EQ(action("actionMission_Objectives")->shortcut(), QKeySequence("Shift+G"));
    EXPECT_TRUE(action("actionEvents")->isEnabled());
    EXPECT_TRUE(action("actionMission_Objectives")->isEnabled());
    if (!showWindow()) {
        GTEST_SKIP() << "no display";
    }
    action("actionEvents")->trigger();
    // The second trigger is possible because the first dialog is not modal. It has to make another
    // editor rather than raise the one already open.
    action("actionEvents")->trigger();
    const auto editors = window->findChildren<mvo::kest::dialogs::EventEditorDialog*>();
    ASSERT_EQ(editors.size(), 2);
    for (auto* editor_dialog : editors) {
        EXPECT_TRUE(editor_dialog->isVisible());
        EXPECT_FALSE(editor_dialog->isModal());
        EXPECT_EQ(editor_dialog->parentWidget(), window.get());
    }
    // Closing one hides it; it stays the window's child.
    editors[0]->close();
    EXPECT_FALSE(editors[0]->isVisible());
    EXPECT_EQ(window->findChildren<mvo::kest::dialogs::EventEditorDialog*>().size(), 2);
}

TEST_F(MainWindow, EditorsOpenTheirDialogsOnTheView)
{
    bind();
    if (!showWindow()) {
        GTEST_SKIP() << "no display";
    }
    // Modeless: a new dialog on every trigger.
    action("actionShips")->trigger();
    action("actionShips")->trigger();
    // Two triggers, two open dialogs. The event and waypoint editors below are triggered once each
    // and counted by their own type, so the ship editors do not disturb those counts.
    EXPECT_EQ(visibleChildren<mvo::kest::dialogs::ShipEditorDialog>(window.get()), 2);
    action("actionEvents")->trigger();
    EXPECT_EQ(visibleChildren<mvo::kest::dialogs::EventEditorDialog>(window.get()), 1);
    EXPECT_EQ(action("actionWaypoint_Paths")->shortcut(), QKeySequence("Shift+Y"));
    action("actionWaypoint_Paths")->trigger();
    EXPECT_EQ(visibleChildren<mvo::kest::dialogs::WaypointEditorDialog>(window.get()), 1);

    // Modal, gone when it returns.
    {
        ModalScript script;
        // A modal dialog runs its own event loop inside trigger(), which does not return until the
        // dialog closes. The answer therefore has to be arranged beforehand.
        script.dismiss();
        action("actionMission_Objectives")->trigger();
        ASSERT_EQ(script.dismissed.size(), 1u);
        EXPECT_EQ(script.dismissed[0], "mvo::kest::dialogs::MissionGoalsDialog");
    }
    // A modal dialog must be destroyed once it has returned, or every use of the command would
    // leave another hidden child on the window.
    EXPECT_TRUE(window->findChildren<mvo::kest::dialogs::MissionGoalsDialog*>().isEmpty());
    {
        ModalScript script;
        script.dismiss();
        action("actionSelectionList")->trigger();
        ASSERT_EQ(script.dismissed.size(), 1u);
        EXPECT_EQ(script.dismissed[0], "mvo::kest::dialogs::SelectionDialog");
    }
    EXPECT_TRUE(window->findChildren<mvo::kest::dialogs::SelectionDialog*>().isEmpty());

    // Objects waits for a current object.
    EXPECT_FALSE(action("actionObjects")->isEnabled()) << "nothing is current";
}

// A formula as text on one line, blanks collapsed.
std::string formula_line(int node)
{
    // Writes the formula in the form used for saving and then tidies the blanks, so that line
    // breaks and indentation do not matter to a comparison. A text such as "( when", a line break,
    // two tabs and "( true ) )" becomes "( when ( true ) )".
    std::string text;
    sexp_formula_to_text(text, node, SEXP_SAVE_MODE);
    std::string line;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n';
        if (!blank) {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            // Adds one blank for a whole run, and none before the first visible character, because
            // an empty line or a line ending in a blank takes no further one.
            line += ' ';
        }
    }
    // The loop never leaves two blanks in a row, so removing one is enough.
    if (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

// ---- Mission files ----

class MissionFiles : public MainWindow {
protected:
    // Extends the base set-up to a bound window with a mission set up, marked as unmodified, so
    // that New and Open do not start by asking about unsaved work.
    void SetUp() override
    {
        MainWindow::SetUp();
        bind();
        editor.initialSetup();
        setWindowModified(false);
    }
    void setWindowModified(bool modified) { window->setWindowModified(modified); }

    // Triggers the named action (Save As or Open) and chooses path in the
    // file dialog it opens; no other modal window may come. The title and
    // filters of each file dialog that came.
    std::vector<QString> chooseFile(const char* name, const QString& path)
    {
        // The script comes first because the file dialog runs inside trigger(). done() then
        // confirms that the dialog really came and took its answer.
        ModalScript script;
        script.file(path);
        action(name)->trigger();
        EXPECT_TRUE(script.done()) << name;
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        return script.dialogs;
    }
    // A new mission, without any modal window coming.
    void newMission()
    {
        // No answer is prepared, so the window must be unmodified when this is called; otherwise
        // the question about unsaved changes would come and be reported as unexpected.
        ModalScript script;
        window->newMission();
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }

    // A copy of what identifies a ship, so that it can still be compared after another mission has
    // replaced the global tables.
    struct ShipRecord {
        std::string name;
        int shipClass;
        vec3d pos;
    };
    // Collects the ships in the order of the used-object list. Player starts are included, since
    // they have an entry in Ships too. The round-trip test compares two of these lists index by
    // index, so the order has to survive a save.
    static std::vector<ShipRecord> ships()
    {
        std::vector<ShipRecord> list;
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->type == OBJ_SHIP || ptr->type == OBJ_START) {
                const ship& record = Ships[ptr->instance];
                list.push_back({record.ship_name, record.ship_info_index, ptr->pos});
            }
        }
        return list;
    }
    // Describes wings and waypoint paths as text, for instance "wing:Beta:2" for a wing Beta with
    // a wave count of 2. Wing slots with a count of 0 are unused and left out.
    static std::vector<std::string> wingsAndPaths()
    {
        std::vector<std::string> names;
        for (int w = 0; w < MAX_WINGS; ++w) {
            if (Wings[w].wave_count > 0) {
                names.push_back(std::string("wing:") + Wings[w].name + ":" + std::to_string(Wings[w].wave_count));
            }
        }
        for (const auto& path : Mission_waypoint_lists) {
            names.push_back(std::string("path:") + path.get_name() + ":" + std::to_string(path.get_waypoints().size()));
        }
        return names;
    }

    // Files written by a test go in here, so they cannot overwrite the sample mission or one
    // another.
    kest::testing::TempDir dir;
};

TEST_F(MissionFiles, SaveAsWritesTheMissionKeepsABackupAndOpenReadsItBack)
{
    window->loadMissionFile("sample.mv2");
    const auto before = ships();
    const auto groups = wingsAndPaths();
    // Guards the comparisons at the end: with an empty sample they would succeed without having
    // compared anything.
    ASSERT_GT(before.size(), 3u);
    ASSERT_FALSE(groups.empty());

    const QString path = QString::fromStdString(dir.file("saved.mv2"));
    {
        const std::vector<QString> dialogs = chooseFile("actionSave_As", path);
        // Exactly one dialog: a name not yet in use must bring no question about overwriting.
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0], "Save mission|MV2 missions (*.mv2)");
    }
    ASSERT_TRUE(QFile::exists(path));
    // The title shows the bare file name, while windowFilePath keeps the full path.
    EXPECT_EQ(window->windowTitle(), "saved.mv2[*]");
    EXPECT_EQ(window->windowFilePath(), path);
    EXPECT_EQ(recent().front(), path);
    // Keeps the bytes of the first save for the comparison with the backup. The file is closed
    // again before it is saved over, as some platforms refuse to replace an open file.
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray written = first.readAll();
    first.close();

    // Saving over it asks first and keeps the old file.
    {
        ModalScript script;
        // Two answers are prepared: the same path for the file dialog, then Yes for the box that
        // asks whether to replace the existing file.
        script.file(path);
        script.box(QMessageBox::Yes);
        action("actionSave_As")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_TRUE(script.boxes[0].contains("already exists")) << script.boxes[0].toStdString();
    }
    // The backup takes the mission's name with the ending changed to .bak. It has to hold what the
    // first save wrote, byte for byte.
    QFile backup(QString::fromStdString(dir.file("saved.bak")));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), written);

    {
        // Loading a file that is not there leaves an untitled mission. That clears the saved one
        // from memory, so what Open shows below can only have come from the file.
        ModalScript script;
        script.box(QMessageBox::Ok);
        window->loadMissionFile("nosuch.mv2");
    }
    EXPECT_EQ(window->windowTitle(), "Untitled[*]");
    {
        const std::vector<QString> dialogs = chooseFile("actionOpen", path);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0], "Load mission|MV2 missions (*.mv2)");
    }
    EXPECT_EQ(window->windowTitle(), "saved.mv2[*]");
    EXPECT_EQ(recent().front(), path);
    // The two entries are the sample and the saved file. Saving twice and opening once did not
    // double the path, and the failed load added nothing.
    EXPECT_EQ(recent().size(), 2);
    const auto after = ships();
    // Stops the test on a mismatch, because the loop uses indices of the first list to read the
    // second.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].shipClass, before[i].shipClass);
        // Positions are written as decimal text, so a small rounding difference is allowed; names
        // and classes have to match exactly.
        EXPECT_NEAR(after[i].pos.x, before[i].pos.x, 1e-3);
        EXPECT_NEAR(after[i].pos.y, before[i].pos.y, 1e-3);
        EXPECT_NEAR(after[i].pos.z, before[i].pos.z, 1e-3);
    }
    EXPECT_EQ(wingsAndPaths(), groups);
}

// The mission's logic through the main window: an event made in the event
// editor with a text where a number belongs is what the error checker
// reports; mended, it and a new goal come back from Save As and Open.
TEST_F(MissionFiles, LogicMadeInTheEditorsIsCheckedSavedAndOpenedAgain)
{
    using mvo::kest::sexp_tree;
    using mvo::kest::dialogs::EventEditorDialog;
    window->loadMissionFile("sample.mv2");
    // The old counts serve as indices later: with n events before, the new one is event n. The
    // same holds for the goals.
    const int events = Num_mission_events;
    const int goals = Num_goals;
    // Closed editors stay on as hidden children of the window, so the visible one has to be picked
    // out. Null means that none is open.
    auto openEventEditor = [this]() -> EventEditorDialog* {
        action("actionEvents")->trigger();
        EventEditorDialog* shown = nullptr;
        for (auto* dialog : window->findChildren<EventEditorDialog*>()) {
            shown = dialog->isVisible() ? dialog : shown;
        }
        return shown;
    };
    auto pressOk = [](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    };
    // Types over the argument of the new event's condition.
    auto typeArgument = [events](EventEditorDialog* dialog, const char* text) {
        // Walks from the root of the event's formula to its first child, the condition, and from
        // there to the condition's first child, its argument. For ( when ( has-time-elapsed 30 )
        // ... ) that ends at 30.
        auto* tree = dialog->findChild<sexp_tree*>("eventTree");
        const int argument = tree->node(tree->node(dialog->workingEvent(events).formula).child).child;
        // An index below 0 means that the condition has no argument. ASSERT leaves just this
        // lambda, so the calls are wrapped in ASSERT_NO_FATAL_FAILURE to end the test too.
        ASSERT_GE(argument, 0);
        tree->selectNode(argument);
        // Opens the label for editing on the selected node; the new text is then set on the tree
        // item in place of single keystrokes.
        tree->editCurrentLabel();
        tree->node(argument).handle->setText(0, text);
    };

    {
        EventEditorDialog* dialog = openEventEditor();
        ASSERT_NE(dialog, nullptr);
        auto* tree = dialog->findChild<sexp_tree*>("eventTree");
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnNewEvent"), Qt::LeftButton);
        // The events are the top-level items of the tree, so the new event is found at the old
        // count.
        QTreeWidgetItem* label = tree->topLevelItem(events);
        ASSERT_NE(label, nullptr);
        tree->setCurrentItem(label);
        tree->editCurrentLabel();
        label->setText(0, "Reinforce");
        const int condition = tree->node(dialog->workingEvent(events).formula).child;
        tree->selectNode(condition);
        // Makes the condition one that needs a number. Its default argument is then typed over
        // with "soon", which is not one.
        tree->applyOperatorChoice(get_operator_index("has-time-elapsed"), true);
        ASSERT_NO_FATAL_FAILURE(typeArgument(dialog, "soon"));
        pressOk(dialog);
    }
    // OK stores the event despite the bad argument: finding it is left to the error checker, which
    // is run next.
    ASSERT_EQ(Num_mission_events, events + 1);
    {
        // The checker reports what it finds before the events (the sample's
        // ships) too; Cancel at the event's report ends the check.
        ModalScript script;
        QStringList reports;
        // Prepares more answers than are likely to be needed, because the number of earlier
        // reports depends on the sample. Some may be left over, so done() is not asked here.
        for (int i = 0; i < 8; ++i) {
            script.drive([&reports](QWidget* widget) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                ASSERT_NE(box, nullptr) << widget->metaObject()->className();
                reports << box->windowTitle() + "|" + box->text();
                // Ok moves on to the next report and Cancel ends the check. Cancelling at the
                // first report about an event makes it the last one collected, which is what the
                // check of reports.back() relies on.
                const bool event = box->text().contains("mission event");
                box->button(event ? QMessageBox::Cancel : QMessageBox::Ok)->click();
            });
        }
        action("actionError_Checker")->trigger();
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_TRUE(reports.back().startsWith("Error|Error in mission event \"Reinforce\": Not a number"))
            << reports.join("\n").toStdString();
    }

    // Mended in a second editor, with settings of its own.
    {
        EventEditorDialog* dialog = openEventEditor();
        ASSERT_NE(dialog, nullptr);
        // The second editor reads the stored events, where the new one still has the same index,
        // so the same helper reaches the argument that was wrong.
        ASSERT_NO_FATAL_FAILURE(typeArgument(dialog, "30"));
        dialog->findChild<QSpinBox*>("scoreBox")->setValue(12);
        pressOk(dialog);
    }
    {
        ModalScript script;
        // The goals dialog is modal, so all the work in it has to be done from inside the script
        // while trigger() waits.
        script.drive([&pressOk](QWidget* dialog) {
            // The type is chosen before the goal is made, so the new goal takes it over; it is
            // found again as a secondary goal after loading.
            dialog->findChild<QComboBox*>("displayTypeCombo")->setCurrentIndex(1);
            QTest::mouseClick(dialog->findChild<QPushButton*>("newObjectiveBtn"), Qt::LeftButton);
            auto* name = dialog->findChild<QLineEdit*>("goalName");
            // With the default name selected the typed keys replace it instead of being added to
            // it.
            name->selectAll();
            QTest::keyClicks(name, "Hold on");
            dialog->findChild<QSpinBox*>("goalScore")->setValue(25);
            pressOk(dialog);
        });
        action("actionMission_Objectives")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }
    ASSERT_EQ(Num_goals, goals + 1);

    const QString path = QString::fromStdString(dir.file("logic.mv2"));
    chooseFile("actionSave_As", path);
    // Empties events and goals between saving and opening. Otherwise the values left in memory
    // would satisfy the checks even if the file held none of them.
    newMission();
    ASSERT_EQ(Num_mission_events, 0);
    chooseFile("actionOpen", path);
    EXPECT_EQ(window->windowTitle(), "logic.mv2[*]");

    ASSERT_EQ(Num_mission_events, events + 1);
    const mission_event& event = Mission_events[events];
    EXPECT_STREQ(event.name, "Reinforce");
    // Shows both edits and what was left alone: the condition with its mended 30, and the
    // do-nothing that a new event starts with.
    EXPECT_EQ(formula_line(event.formula), "( when ( has-time-elapsed 30 ) ( do-nothing ) )");
    // Apart from the score, which was set to 12, these are values that the test never touched.
    // They have to come back unchanged from the file as well.
    EXPECT_EQ(event.repeat_count, 1);
    EXPECT_EQ(event.trigger_count, 1);
    EXPECT_EQ(event.interval, 1);
    EXPECT_EQ(event.score, 12);
    EXPECT_EQ(event.chain_delay, -1);
    EXPECT_EQ(event.team, -1);

    ASSERT_EQ(Num_goals, goals + 1);
    const mission_goal& goal = Mission_goals[goals];
    EXPECT_STREQ(goal.name, "Hold on");
    EXPECT_STREQ(goal.message, "Mission goal text");
    // The type field carries other bits too; the mask leaves the part that tells the kinds of goal
    // apart.
    EXPECT_EQ(goal.type & GOAL_TYPE_MASK, SECONDARY_GOAL);
    EXPECT_EQ(goal.score, 25);
    EXPECT_EQ(formula_line(goal.formula), "( true )");
}

// A save that fails says why: here a text no mission file can hold.
TEST_F(MissionFiles, AFailedSaveSaysWhy)
{
    window->loadMissionFile("sample.mv2");
    ASSERT_GT(Num_mission_events, 0);
    // Builds the formula by hand: a text atom with double quotes in it, and then a when operator
    // whose rest is that atom. It takes the place of the first event's formula.
    const int text = sexp_node_alloc("say \"hi\"", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
    Mission_events[0].formula = sexp_node_alloc("when", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, text);
    const QString path = QString::fromStdString(dir.file("refused.mv2"));
    ModalScript script;
    script.file(path);
    script.box(QMessageBox::Ok);
    action("actionSave_As")->trigger();
    EXPECT_TRUE(script.done());
    ASSERT_EQ(script.boxes.size(), 1u);
    // The whole message is compared because it has to lead the designer to the spot: the file, the
    // section, the reason, the offending text, the event it belongs to and the dialog in which to
    // change it.
    EXPECT_EQ(script.boxes[0].toStdString(),
              "Error|Unable to save the mission to \"" + path.toStdString() +
                  "\".\nThe section \"#Events\" could not be written: a text of a formula holds a double quote, which "
                  "a mission file cannot hold: say \"hi\". It belongs to the event \"" +
                  Mission_events[0].name + "\": change it in the Mission Event Edit dialog (Editors menu, Events).");
    // A refused save must leave no partly written file behind, and the window must go on naming
    // the mission it had.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(window->windowTitle(), "sample.mv2[*]");
}

// The mission specs dialog from the Editors menu: modeless, one per request,
// and what its OK stores comes back from Save As and Open.
TEST_F(MissionFiles, MissionSpecsAreEditedBesideTheWindowAndSavedWithTheMission)
{
    using mvo::kest::dialogs::MissionSpecDialog;
    window->loadMissionFile("sample.mv2");
    ASSERT_STREQ(The_mission.name, "Sample Patrol");
    EXPECT_EQ(action("actionMission_Specs")->shortcut(), QKeySequence("Shift+N"));
    // Enabled states are refreshed by the tick, so it has to come before the check.
    window->onApplicationIdle();
    ASSERT_TRUE(action("actionMission_Specs")->isEnabled());
    // Returns the last MissionSpecDialog among the window's children, which is the one just
    // opened. Earlier ones may still be open, since every trigger makes another.
    auto openSpecs = [this]() {
        action("actionMission_Specs")->trigger();
        const auto dialogs = window->findChildren<MissionSpecDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.back();
    };
    auto typeTitle = [](QWidget* dialog, const char* text) {
        auto* title = dialog->findChild<QLineEdit*>("missionTitle");
        title->selectAll();
        QTest::keyClicks(title, text);
    };
    auto press = [](QWidget* dialog, QDialogButtonBox::StandardButton button) {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("dialogButtonBox")->button(button), Qt::LeftButton);
    };

    MissionSpecDialog* specs = openSpecs();
    ASSERT_NE(specs, nullptr);
    EXPECT_TRUE(specs->isVisible());
    EXPECT_FALSE(specs->isModal());
    EXPECT_EQ(specs->windowTitle(), "Mission Specs");
    // Lower bounds, as a larger font can make the dialog grow.
    EXPECT_GE(specs->width(), 715);
    EXPECT_GE(specs->height(), 595);
    typeTitle(specs, "Scrapped");
    // Cancel and Escape are both tried with a changed title. The mission keeps its name because
    // the dialog works on its own copy until OK.
    press(specs, QDialogButtonBox::Cancel);
    specs = openSpecs();
    typeTitle(specs, "Scrapped too");
    QTest::keyClick(specs, Qt::Key_Escape);
    EXPECT_FALSE(specs->isVisible());
    EXPECT_STREQ(The_mission.name, "Sample Patrol");

    // Two at once, each with its own copy: the last accepted wins.
    MissionSpecDialog* first = openSpecs();
    MissionSpecDialog* second = openSpecs();
    // Both dialogs were opened on the same mission. The first is edited first but accepted last,
    // so the name goes from "Sample Patrol" to "Patrol Three" and then to "Patrol Two".
    ASSERT_NE(first, second);
    typeTitle(first, "Patrol Two");
    auto* redAlert = first->findChild<QCheckBox*>("toggleRedAlert");
    // A check box answers clicks on its indicator and label, not on its whole width. A point 6
    // pixels from the left edge hits the indicator, where the centre could miss.
    QTest::mouseClick(redAlert, Qt::LeftButton, {}, QPoint(6, redAlert->height() / 2));
    typeTitle(second, "Patrol Three");
    press(second, QDialogButtonBox::Ok);
    EXPECT_STREQ(The_mission.name, "Patrol Three");
    press(first, QDialogButtonBox::Ok);
    EXPECT_STREQ(The_mission.name, "Patrol Two");
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Red_alert_mission]);
    // No dialog here touched this flag. It shows that storing the specs keeps the settings that
    // were not edited.
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Allow_daisy_chained_docking]);

    const QString path = QString::fromStdString(dir.file("specs.mv2"));
    chooseFile("actionSave_As", path);
    newMission();
    EXPECT_STREQ(The_mission.name, "Untitled");
    // The new mission must have dropped the flag, so that finding it set after Open proves that it
    // was in the file.
    EXPECT_FALSE(The_mission.flags[Mission::Spec_Flags::Red_alert_mission]);
    chooseFile("actionOpen", path);
    EXPECT_STREQ(The_mission.name, "Patrol Two");
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Red_alert_mission]);
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Allow_daisy_chained_docking]);
}

// The asteroid field dialog from the Editors menu on the sample mission:
// modeless, its OK stored and back from Save As and Open; Cancel asks only
// after an edit.
TEST_F(MissionFiles, TheAsteroidFieldIsEditedBesideTheWindowAndSavedWithTheMission)
{
    using mvo::kest::dialogs::AsteroidEditorDialog;
    // A reference to the global array, so debrisKinds() returns the values of the moment at which
    // it is called, not those from before the load.
    const auto& kinds = Asteroid_field.field_debris_type;
    auto debrisKinds = [&kinds]() { return std::vector<int>(std::begin(kinds), std::end(kinds)); };
    window->loadMissionFile("sample.mv2");
    window->onApplicationIdle();
    EXPECT_EQ(action("actionAsteroid_Field")->shortcut(), QKeySequence("Shift+A"));
    ASSERT_TRUE(action("actionAsteroid_Field")->isEnabled());
    auto openField = [this]() {
        action("actionAsteroid_Field")->trigger();
        const auto dialogs = window->findChildren<AsteroidEditorDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.back();
    };
    auto press = [](QWidget* dialog, QDialogButtonBox::StandardButton button) {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("dialogButtonBox")->button(button), Qt::LeftButton);
    };
    // Finds a check box or radio button by name. It uses EXPECT because ASSERT returns without a
    // value, which a function with a result does not allow.
    auto box = [](QWidget* dialog, const char* name) {
        auto* button = dialog->findChild<QAbstractButton*>(name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    };

    AsteroidEditorDialog* field = openField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_FALSE(field->isModal());
    EXPECT_EQ(field->parentWidget(), window.get());
    EXPECT_EQ(field->windowTitle(), "Debris Field Editor");
    // The form's size, or more where the machine's font needs it.
    EXPECT_GE(field->width(), 675);
    EXPECT_GE(field->height(), 339);
    EXPECT_TRUE(box(field, "enabled")->isChecked());
    // The values expected from here to the outer box are those of the sample mission: an active
    // asteroid field of 30 with brown rocks alone.
    EXPECT_TRUE(box(field, "radioButtonActiveField")->isChecked());
    EXPECT_TRUE(box(field, "radioButtonAsteroid")->isChecked());
    EXPECT_TRUE(box(field, "checkBoxBrown")->isChecked());
    EXPECT_FALSE(box(field, "checkBoxBlue")->isChecked());
    auto* number = field->findChild<QSpinBox*>("spinBoxNumber");
    EXPECT_EQ(number->value(), 30);
    EXPECT_EQ(field->findChild<QLineEdit*>("lineEdit_obox_minX")->text(), "-1000.0");
    EXPECT_EQ(field->findChild<QLineEdit*>("lineEdit_obox_maxX")->text(), "1000.0");

    // Untouched, Cancel closes at once.
    press(field, QDialogButtonBox::Cancel);
    // No script is active here, as a dialog without edits is expected to ask nothing.
    EXPECT_FALSE(field->isVisible());

    // Edited, Cancel asks: Cancel stays, Ok drops the edit.
    field = openField();
    field->findChild<QSpinBox*>("spinBoxNumber")->setValue(77);
    {
        ModalScript script;
        // The answers are used in order. The first click on Cancel gets the answer Cancel, which
        // keeps the dialog open with its edit; the second gets Ok, which discards the edit and
        // closes it.
        script.box(QMessageBox::Cancel);
        script.box(QMessageBox::Ok);
        press(field, QDialogButtonBox::Cancel);
        EXPECT_TRUE(field->isVisible());
        press(field, QDialogButtonBox::Cancel);
        EXPECT_FALSE(field->isVisible());
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        ASSERT_EQ(script.boxes.size(), 2u);
        EXPECT_EQ(script.boxes[0], "Question|You have unsaved changes, do you wish to discard them?");
    }
    // The dropped edit of 77 must not have reached the mission.
    EXPECT_EQ(Asteroid_field.density, 30);

    field = openField();
    field->findChild<QSpinBox*>("spinBoxNumber")->setValue(40);
    QAbstractButton* blue = box(field, "checkBoxBlue");
    QTest::mouseClick(blue, Qt::LeftButton, {}, QPoint(6, blue->height() / 2));
    press(field, QDialogButtonBox::Ok);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(Asteroid_field.density, 40);
    // After blue is added to brown the array reads 1, 1, -1. The same three values are expected
    // again once the file has been opened.
    EXPECT_EQ(debrisKinds(), std::vector<int>({1, 1, -1}));

    const QString path = QString::fromStdString(dir.file("field.mv2"));
    {
        ModalScript script;
        script.file(path);
        action("actionSave_As")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }
    {
        ModalScript script;
        window->newMission();
    }
    // The new mission has no field, so the 40 found after Open comes from the file.
    EXPECT_EQ(Asteroid_field.density, 0);
    {
        ModalScript script;
        script.file(path);
        action("actionOpen")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }
    EXPECT_EQ(Asteroid_field.density, 40);
    EXPECT_EQ(debrisKinds(), std::vector<int>({1, 1, -1}));
    // A newly opened dialog has to start from the loaded field, not from what an earlier dialog
    // held.
    field = openField();
    EXPECT_EQ(field->findChild<QSpinBox*>("spinBoxNumber")->value(), 40);
    EXPECT_TRUE(box(field, "checkBoxBlue")->isChecked());
}

// The shield system dialog from the Editors menu on the sample mission: run
// modally on the first class and team; OK applies a class's setting to its
// ships of every team, Cancel nothing.
TEST_F(MissionFiles, ShieldsAreSetPerClassForEveryTeam)
{
    window->loadMissionFile("sample.mv2");
    window->onApplicationIdle();
    ASSERT_TRUE(action("actionShield_System")->isEnabled());
    const int wedge = ship_info_lookup("Fixture Wedge");
    // The class has to be the first one: the helper below looks for index 0, and the dialog is
    // expected to open with its first class selected.
    ASSERT_EQ(wedge, 0);
    // Describes every ship of that class as its team number followed by N for no shields or H for
    // shields, so "1H" is a shielded ship of team 1. Slots with an objnum below 0 hold no ship.
    auto wedgeShields = []() {
        std::vector<std::string> flags;
        for (const ship& shipp : Ships) {
            if (shipp.objnum >= 0 && shipp.ship_info_index == 0) {
                flags.push_back(std::to_string(shipp.team) +
                                (Objects[shipp.objnum].flags[Object::Object_Flags::No_shields] ? "N" : "H"));
            }
        }
        return flags;
    };
    const auto before = wedgeShields();
    ASSERT_GE(before.size(), 2u);
    // Compares the team digit of the first and last entry. Two teams are needed, or the test could
    // not tell "every team" from "the selected team".
    ASSERT_NE(before.front().front(), before.back().front()) << "wedges of two teams";
    ASSERT_EQ(before.front().back(), 'H');

    // Opens the dialog, checks its starting state, picks the given radio button and closes it with
    // the given button. The script does this while the modal dialog keeps trigger() waiting.
    auto run = [this](QDialogButtonBox::StandardButton button, const char* radio) {
        ModalScript script;
        script.drive([button, radio](QWidget* widget) {
            auto* dialog = qobject_cast<mvo::kest::dialogs::ShieldSystemDialog*>(widget);
            ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
            EXPECT_EQ(dialog->windowTitle(), "Shield System Editor");
            EXPECT_EQ(dialog->findChild<QComboBox*>("shipTypeCombo")->currentIndex(), 0);
            EXPECT_EQ(dialog->findChild<QComboBox*>("shipTeamCombo")->currentIndex(), 0);
            EXPECT_EQ(dialog->findChild<QComboBox*>("shipTypeCombo")->currentText(), "Fixture Wedge");
            auto* choice = dialog->findChild<QRadioButton*>(radio);
            QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
            QTest::mouseClick(
                dialog->findChild<QDialogButtonBox*>("dialogButtonBox")->button(button), Qt::LeftButton);
        });
        action("actionShield_System")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    };
    run(QDialogButtonBox::Cancel, "typeNoShieldRadio");
    EXPECT_EQ(wedgeShields(), before);
    EXPECT_TRUE(window->findChildren<mvo::kest::dialogs::ShieldSystemDialog*>().isEmpty());

    run(QDialogButtonBox::Ok, "typeNoShieldRadio");
    for (const std::string& flags : wedgeShields()) {
        // The dialog stood on the first team throughout, yet the ships of all teams have to end
        // with N.
        EXPECT_EQ(flags.back(), 'N') << flags;
    }
}

// The object list, the orientation dialog and the waypoint editor on the
// sample mission, as the menus and the toolbar open them.
int objectNamed(const char* name)
{
    // Finds a ship or player start by its exact name. Waypoints and other objects are passed over
    // because their instance is no index into Ships. The result is -1 when nothing matches.
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if ((ptr->type == OBJ_SHIP || ptr->type == OBJ_START) && std::strcmp(Ships[ptr->instance].ship_name, name) == 0) {
            return OBJ_INDEX(ptr);
        }
    }
    return -1;
}

// The names of the marked objects in the order of the used-object list, which is the order that
// the expected lists in the tests follow.
std::vector<std::string> markedNames()
{
    std::vector<std::string> names;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->flags[Object::Object_Flags::Marked]) {
            names.push_back(object_name(OBJ_INDEX(ptr)));
        }
    }
    return names;
}

TEST_F(MissionFiles, TheSelectionListMarksAWingsShips)
{
    using mvo::kest::dialogs::SelectionDialog;
    window->loadMissionFile("sample.mv2");
    // Starts from a selection of nothing, so that the marks found later come from the dialog
    // alone.
    editor.selectObject(-1);
    ASSERT_TRUE(action("actionSelectionList")->isEnabled());
    EXPECT_EQ(action("actionSelectionList")->shortcut(), QKeySequence("H"));

    {
        ModalScript script;
        script.drive([](QWidget* widget) {
            auto* dialog = qobject_cast<SelectionDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Ship Selection");
            auto* wings = dialog->findChild<QListWidget*>("wingSelectionList");
            // An exact match keeps other wing names that contain "Beta" out of the result.
            // Selecting the wing has to mark its ships, Beta 1 and Beta 2, though neither is
            // picked by name.
            const auto found = wings->findItems("Beta", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            wings->setCurrentItem(found.front());
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        action("actionSelectionList")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }
    EXPECT_EQ(markedNames(), (std::vector<std::string>{"Beta 1", "Beta 2"}));

    // All, then Cancel: the marking stays.
    {
        ModalScript script;
        script.drive([](QWidget* widget) {
            // Everything is selected in the dialog and then given up. The two marks from before
            // must still be there.
            QTest::mouseClick(widget->findChild<QPushButton*>("buttonAll"), Qt::LeftButton);
            widget->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        action("actionSelectionList")->trigger();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(markedNames(), (std::vector<std::string>{"Beta 1", "Beta 2"}));
}

TEST_F(MissionFiles, TheOrientationDialogMovesTheMarkedShips)
{
    using mvo::kest::dialogs::ObjectOrientEditorDialog;
    window->loadMissionFile("sample.mv2");
    editor.selectObject(-1);
    // The command depends on the current object. The tick applies that state, so one is needed
    // here and another after the marking below.
    window->onApplicationIdle();
    EXPECT_FALSE(action("actionObjects")->isEnabled());
    EXPECT_EQ(action("actionObjects")->shortcut(), QKeySequence("Shift+O"));

    const int beta1 = objectNamed("Beta 1");
    const int beta2 = objectNamed("Beta 2");
    ASSERT_GE(beta1, 0);
    ASSERT_GE(beta2, 0);
    editor.setObjectMarked(beta1);
    editor.setObjectMarked(beta2);
    window->onApplicationIdle();
    ASSERT_TRUE(action("actionObjects")->isEnabled());
    // Copies of the starting positions, as the dialog changes the objects themselves.
    const vec3d pos1 = Objects[beta1].pos;
    const vec3d pos2 = Objects[beta2].pos;

    auto run = [this](QDialogButtonBox::StandardButton button) {
        ModalScript script;
        script.drive([button](QWidget* widget) {
            auto* dialog = dynamic_cast<ObjectOrientEditorDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Object Orientation Editor");
            auto* x = dialog->findChild<QDoubleSpinBox*>("position_x");
            // Adds 10 to whatever is shown. Both ships have to move by that amount and keep their
            // distance, rather than both landing on the typed position.
            x->setValue(x->value() + 10.0);
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
        });
        action("actionObjects")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    };
    run(QDialogButtonBox::Cancel);
    EXPECT_FLOAT_EQ(Objects[beta1].pos.x, pos1.x);
    EXPECT_FLOAT_EQ(Objects[beta2].pos.x, pos2.x);

    run(QDialogButtonBox::Ok);
    // The value passes through a spin box with limited decimals, hence the tolerance. On Cancel
    // nothing is written, so the check above can ask for the old value.
    EXPECT_NEAR(Objects[beta1].pos.x, pos1.x + 10.0f, 0.01f);
    EXPECT_NEAR(Objects[beta2].pos.x, pos2.x + 10.0f, 0.01f);
    EXPECT_FLOAT_EQ(Objects[beta2].pos.y, pos2.y);
    EXPECT_FLOAT_EQ(Objects[beta2].pos.z, pos2.z);
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(MissionFiles, TheWaypointEditorRenamesAPathThatIsSavedWithTheMission)
{
    using mvo::kest::dialogs::WaypointEditorDialog;
    window->loadMissionFile("sample.mv2");
    waypoint_list* patrol = find_matching_waypoint_list("Patrol");
    ASSERT_NE(patrol, nullptr);
    editor.selectObject(-1);
    // Selecting the first waypoint of the path makes the editor open with that path chosen.
    editor.selectObject(patrol->get_waypoints().front().get_objnum());
    window->onApplicationIdle();
    // Clears the mark before the editor opens, so that a mark seen later must come from something
    // done in it.
    window->setWindowModified(false);

    action("actionWaypoint_Paths")->trigger();
    const auto dialogs = window->findChildren<WaypointEditorDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    QPointer<WaypointEditorDialog> dialog = dialogs.front();
    EXPECT_EQ(dialog->windowTitle(), "Waypoint Path/Jump Node Editor");
    auto* list = dialog->findChild<QComboBox*>("pathSelection");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Patrol");
    EXPECT_EQ(list->itemText(1), "Gateway");
    EXPECT_EQ(list->currentIndex(), 0);

    // The window activated with nothing typed is no edit.
    QEvent activate(QEvent::WindowActivate);
    // The event is sent directly, so this works without a visible window.
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_FALSE(window->isWindowModified());

    auto* name = dialog->findChild<QLineEdit*>("nameEdit");
    name->selectAll();
    QTest::keyClicks(name, "Sweep");
    // The typed name waits in the editor until the main window is activated. This second
    // activation is what writes it to the path and counts as an edit.
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_STREQ(patrol->get_name(), "Sweep");
    EXPECT_TRUE(window->isWindowModified());
    dialog->close();

    const QString path = QString::fromStdString(dir.file("renamed.mv2"));
    {
        ModalScript script;
        script.file(path);
        action("actionSave_As")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }
    {
        ModalScript script;
        window->newMission();
    }
    // Without this check, a path left over in memory could pass for one read from the file.
    EXPECT_EQ(find_matching_waypoint_list("Sweep"), nullptr);
    {
        ModalScript script;
        script.file(path);
        action("actionOpen")->trigger();
        EXPECT_TRUE(script.done());
    }
    EXPECT_NE(find_matching_waypoint_list("Sweep"), nullptr);
    EXPECT_EQ(find_matching_waypoint_list("Patrol"), nullptr);
}

TEST_F(MissionFiles, CancelledDialogsChangeNothing)
{
    window->loadMissionFile("sample.mv2");
    const auto before = ships();
    const QStringList list = recent();
    ModalScript script;
    // An empty path stands for a file dialog that was cancelled. There is one for each of the two
    // commands.
    script.file("");
    script.file("");
    action("actionSave_As")->trigger();
    action("actionOpen")->trigger();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.dialogs.size(), 2u);
    EXPECT_EQ(ships().size(), before.size());
    EXPECT_EQ(window->windowTitle(), "sample.mv2[*]");
    EXPECT_EQ(recent(), list);
}

TEST_F(MissionFiles, AMissingFileIsReportedAndLeavesAnUntitledMission)
{
    window->loadMissionFile("sample.mv2");
    const QStringList list = recent();
    ModalScript script;
    script.box(QMessageBox::Ok);
    window->loadMissionFile("nosuch.mv2");
    // One box and no more: the failed load is reported once, with the reason on its second line.
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0], "Load Error|Unable to load the file \"nosuch.mv2\".\nThe file does not exist.");
    EXPECT_EQ(window->windowTitle(), "Untitled[*]");
    // A path that could not be loaded must not enter the list, nor may the failure reorder it.
    EXPECT_EQ(recent(), list);
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(MissionFiles, EditsMarkTheWindowAndMarkingDoesNot)
{
    const int ship = editor_test::make_ship("Alpha 1");
    editor.selectObject(ship);
    window->onApplicationIdle();
    // Selecting and clearing marks with a tick after each covers the signals that marking sends
    // out; none of them may count as an edit.
    editor.clearAllMarks();
    window->onApplicationIdle();
    EXPECT_FALSE(window->isWindowModified());

    // An edit: the editor reports a changed mission with no marking.
    emit editor.missionChanged();
    EXPECT_TRUE(window->isWindowModified());

    // Setting up a new mission (its player start) is no edit.
    editor.clearMission();
    // Makes the mission content through the editor itself. The changes reported during such a
    // set-up must not leave a mark, while the same signal after the next tick has to.
    editor.createPlayerStart();
    EXPECT_FALSE(window->isWindowModified());
    window->onApplicationIdle();
    emit editor.missionChanged();
    EXPECT_TRUE(window->isWindowModified());
    window->setWindowModified(false);
}

TEST_F(MainWindow, AMissionSetUpWhileTheWindowIdlesIsNoEdit)
{
    bind();
    // Loading the player start's model lets the event loop run, so an idle
    // tick can come between the cleared mission and its player start.
    const auto idle = QObject::connect(&editor, &Editor::missionLoaded, window.get(),
                                       [this](const std::string&) { window->onApplicationIdle(); });
    // The connection above puts a tick right into the middle of the set-up, at the moment the
    // editor announces a loaded mission. The window must not take the rest of the set-up for an
    // edit.
    editor.initialSetup();
    EXPECT_FALSE(window->isWindowModified());
    // Marks the window as modified on purpose, so that the check after createDefaultMission()
    // shows the mark being cleared and not merely never set.
    emit editor.missionChanged();
    editor.createDefaultMission();
    EXPECT_FALSE(window->isWindowModified());
    emit editor.missionChanged();
    {
        ModalScript script;
        // The signal sent just before counts as an edit, so New has to ask. No discards it, and
        // the mission set up afterwards starts unmodified.
        script.box(QMessageBox::No);
        window->newMission();
        EXPECT_EQ(script.boxes.size(), 1u);
    }
    EXPECT_FALSE(window->isWindowModified());
    QObject::disconnect(idle);
}

TEST_F(MissionFiles, UnsavedWorkIsAskedForBeforeItGoes)
{
    window->loadMissionFile("sample.mv2");
    // The number of ships tells later whether the mission is still the sample or has been
    // replaced.
    const auto count = ships().size();
    const QString question = "Changes detected|Do you want to keep your changes?";

    // Cancel: nothing happens.
    setWindowModified(true);
    {
        ModalScript script;
        script.box(QMessageBox::Cancel);
        window->newMission();
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0], question);
    }
    EXPECT_EQ(ships().size(), count);
    // Cancel keeps the mission and also its mark, so that the question comes again next time.
    EXPECT_TRUE(window->isWindowModified());

    // Yes, then the file dialog cancelled: nothing else happens.
    {
        ModalScript script;
        script.box(QMessageBox::Yes);
        // Yes leads to the save dialog, and cancelling that calls off the whole command. The one
        // dialog recorded is the save dialog, so the dialog to open a mission never came.
        script.file("");
        action("actionOpen")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_EQ(script.dialogs.size(), 1u);
        EXPECT_EQ(script.dialogs[0], "Save mission|MV2 missions (*.mv2)");
    }
    EXPECT_EQ(ships().size(), count);
    EXPECT_TRUE(window->isWindowModified());

    // Closing: Cancel keeps the window.
    if (!showWindow()) {
        GTEST_SKIP() << "no display";
    }
    {
        ModalScript script;
        script.box(QMessageBox::Cancel);
        // close() returns false when the window refuses to close.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(script.boxes.size(), 1u);
    }
    EXPECT_TRUE(window->isVisible());

    // No: the new mission replaces the work.
    {
        ModalScript script;
        script.box(QMessageBox::No);
        window->newMission();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(window->windowTitle(), "Untitled[*]");
    EXPECT_FALSE(window->isWindowModified());
    // A new mission holds nothing but its player start, which ships() counts.
    EXPECT_EQ(ships().size(), 1u);

    // Yes saves first and then goes on.
    setWindowModified(true);
    const QString path = QString::fromStdString(dir.file("kept.mv2"));
    {
        ModalScript script;
        script.box(QMessageBox::Yes);
        // Answers the save dialog that follows Yes. The order matters: the old mission has to be
        // on disk before the new one replaces it.
        script.file(path);
        window->newMission();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    }
    EXPECT_TRUE(QFile::exists(path));
    // After the save the command still goes through: the window shows the new mission and not the
    // file just written.
    EXPECT_EQ(window->windowTitle(), "Untitled[*]");
}

} // namespace
