// The render widget on the main window the engine's start-up made: mouse
// marking, box marking, creation, dragging under the selection lock, the
// right button and frames drawn on request. The program's main starts the
// engine once before the tests run.
#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"
#include "mission/management.h"
#include "ui/KestView.h"
#include "ui/dialogs/ShipEditorDialog.h"
#include "ui/widgets/renderwidget.h"

#include "kest_testing.h"
#include "test_machine.h"

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

mvo::kest::Editor* Test_editor = nullptr;
mvo::kest::KestView* Test_view = nullptr;

class IgnoreWindowSwitches : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool Engine_failed = false;

bool marked(int obj)
{
    return Objects[obj].flags[Object::Object_Flags::Marked];
}

std::vector<int> marked_objects()
{
    std::vector<int> out;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->flags[Object::Object_Flags::Marked]) {
            out.push_back(OBJ_INDEX(ptr));
        }
    }
    return out;
}

std::size_t used_ships()
{
    std::size_t count = 0;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        count += ptr->type == OBJ_SHIP ? 1 : 0;
    }
    return count;
}

class RenderWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (Engine_failed) {
            FAIL() << "the engine did not start";
        }
        if (Test_view == nullptr) {
            GTEST_SKIP() << "no display";
        }
        editor = Test_editor;
        view = Test_view->getViewport();
        window = Test_view->getRenderWindow();
        editor->clearMission();
        view->resetCameraAndGrid();
        view->selection_lock = false;
        view->edit_mode = 1;
        view->view_source = 0;
        shipClass = ship_info_lookup("Fixture Wedge");
        ASSERT_GE(shipClass, 0);
    }

    // A frame drawn now, which leaves the 3D frame open for picking. On a busy
    // machine the window's first expose and resize may still be on their way:
    // they arrive first, so the mouse events that follow meet the geometry the
    // frame was drawn with.
    void draw()
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
        QCoreApplication::processEvents();
        view->idleUpdate(editor->currentObject);
        static_cast<mvo::kest::RenderWindow*>(window)->render();
    }

    int ship_at(float x, float y, float z)
    {
        const vec3d pos{{{x, y, z}}};
        const int obj = editor->createShip(&vmd_identity_matrix, &pos, shipClass);
        EXPECT_GE(obj, 0);
        obj_commit_created_objects();
        return obj;
    }

    // Where the object's centre is on the window, from the last frame.
    QPoint screen_of(int obj)
    {
        view_vertex vertex{};
        g3_vertex_from_world(&vertex, &Objects[obj].pos);
        g3_vertex_to_screen(&vertex);
        EXPECT_FALSE(vertex.flags & PF_OVERFLOW);
        return QPoint(static_cast<int>(vertex.screen_x), static_cast<int>(vertex.screen_y));
    }

    void press(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window, button, modifiers, at);
    }
    void move(const QPoint& to) { QTest::mouseMove(window, to); }
    void release(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window, button, modifiers, at);
    }
    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(at, modifiers);
        release(at, modifiers);
    }

    // A point of the window that no object covers.
    QPoint empty() const { return QPoint(8, 8); }

    mvo::kest::Editor* editor = nullptr;
    EditorViewport* view = nullptr;
    QWindow* window = nullptr;
    int shipClass = -1;
};

} // namespace

TEST_F(RenderWidgetTest, AClickMarksOnlyTheShipAndShiftTogglesIt)
{
    const int a = ship_at(-40, 0, 100);
    const int b = ship_at(40, 0, 100);
    draw();
    const QPoint pa = screen_of(a);
    const QPoint pb = screen_of(b);
    editor->setObjectMarked(b);

    click(pa);
    EXPECT_EQ(marked_objects(), std::vector<int>{a});

    // Shift toggles the one clicked and keeps the others.
    click(pb, Qt::ShiftModifier);
    EXPECT_TRUE(marked(a));
    EXPECT_TRUE(marked(b));
    click(pa, Qt::ShiftModifier);
    EXPECT_EQ(marked_objects(), std::vector<int>{b});

    // A plain click on one of several marked ones leaves it alone marked.
    editor->setObjectMarked(a);
    click(pb);
    EXPECT_EQ(marked_objects(), std::vector<int>{b});
}

// Looking is no edit: clicking ships, with the ship editor opened and closed
// on them, leaves the title without its changed mark; a drag is an edit.
TEST_F(RenderWidgetTest, ClickingShipsAndTheShipEditorWithoutAnEditChangeNothing)
{
    const int a = ship_at(-40, 0, 100);
    const int b = ship_at(40, 0, 100);
    draw();
    const QPoint pa = screen_of(a);
    const QPoint pb = screen_of(b);
    Test_view->onApplicationIdle();
    Test_view->setWindowModified(false);

    click(pa);
    Test_view->onApplicationIdle();
    Test_view->findChild<QAction*>("actionShips")->trigger();
    auto* shipEditor = Test_view->findChildren<mvo::kest::dialogs::ShipEditorDialog*>().last();
    QCoreApplication::processEvents();
    Test_view->onApplicationIdle();
    click(pb);
    Test_view->onApplicationIdle();
    shipEditor->close();
    Test_view->onApplicationIdle();
    click(pa);
    Test_view->onApplicationIdle();
    EXPECT_EQ(marked_objects(), std::vector<int>{a});
    EXPECT_FALSE(Test_view->isWindowModified());

    // A drag moves the ship: that is an edit.
    press(pa);
    move(pa + QPoint(30, 10));
    release(pa + QPoint(30, 10));
    EXPECT_TRUE(Test_view->isWindowModified());
    Test_view->setWindowModified(false);
    delete shipEditor;
}

TEST_F(RenderWidgetTest, ABoxFromEmptySpaceMarksWhatItHoldsAndAOnePixelMoveIsAClick)
{
    const int a = ship_at(0, 0, 100);
    draw();
    const QPoint pa = screen_of(a);

    // 2 pixels make a box; the release marks what lies in it.
    const QPoint start(pa.x() - 60, pa.y() - 60);
    press(start);
    move(start + QPoint(2, 0));
    EXPECT_TRUE(static_cast<mvo::kest::RenderWidget*>(Test_view->getRenderWidget())->isBoxMarking());
    move(QPoint(pa.x() + 60, pa.y() + 60));
    release(QPoint(pa.x() + 60, pa.y() + 60));
    EXPECT_EQ(marked_objects(), std::vector<int>{a});
    EXPECT_FALSE(Test_view->getRenderWidget()->isBoxMarking());

    // 1 pixel both ways is still a click on empty space: nothing stays marked.
    press(start);
    move(start + QPoint(1, 1));
    EXPECT_FALSE(Test_view->getRenderWidget()->isBoxMarking());
    release(start + QPoint(1, 1));
    EXPECT_TRUE(marked_objects().empty());
}

TEST_F(RenderWidgetTest, ControlClickOnTheGridCreatesTheChosenClassMarkedWithTheLockOff)
{
    const int a = ship_at(0, 0, 100);
    draw();
    editor->setObjectMarked(a);
    view->selection_lock = true;
    view->creation_kind = shipClass;
    const std::size_t before = used_ships();

    // Below the middle the view looks down on the grid plane.
    const QPoint point(window->width() / 2 + 100, window->height() - 20);
    click(point, Qt::ControlModifier);
    EXPECT_EQ(used_ships(), before + 1);
    EXPECT_FALSE(view->selection_lock);
    const std::vector<int> now = marked_objects();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], a);
    EXPECT_EQ(Objects[now[0]].type, OBJ_SHIP);
    EXPECT_EQ(Ships[Objects[now[0]].instance].ship_info_index, shipClass);
}

TEST_F(RenderWidgetTest, WithTheLockOnAPressKeepsTheMarkingAndADragMovesTheMarked)
{
    const int a = ship_at(0, 0, 100);
    const int b = ship_at(40, 0, 100);
    draw();
    editor->setObjectMarked(a);
    view->selection_lock = true;
    const vec3d start = Objects[a].pos;

    const QPoint pb = screen_of(b);
    press(pb);
    EXPECT_EQ(marked_objects(), std::vector<int>{a});
    const QPoint to(pb.x() + 30, pb.y() + 10);
    move(to);
    release(to);
    EXPECT_EQ(marked_objects(), std::vector<int>{a});
    EXPECT_GT(vm_vec_dist(&start, &Objects[a].pos), 1.0f);
    EXPECT_TRUE(view->selection_lock);
}

TEST_F(RenderWidgetTest, TheRightButtonChangesNoMarking)
{
    const int a = ship_at(-40, 0, 100);
    const int b = ship_at(40, 0, 100);
    draw();
    editor->setObjectMarked(a);
    const QPoint pb = screen_of(b);
    // Only the button: the main window's popup, which marks what it opens
    // on, is its own business.
    Test_view->getRenderWidget()->setContextMenuPolicy(Qt::PreventContextMenu);
    press(pb, Qt::NoModifier, Qt::RightButton);
    release(pb, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(marked_objects(), std::vector<int>{a});
    EXPECT_FALSE(view->button_down);
}

TEST_F(RenderWidgetTest, HoveringAnObjectShowsTheCursorOfTheEditingMode)
{
    const int a = ship_at(0, 0, 100);
    draw();
    auto* widget = Test_view->getRenderWidget();
    widget->setCursorMode(1);
    move(screen_of(a));
    EXPECT_EQ(view->hover_object, a);
    EXPECT_EQ(window->cursor().shape(), Qt::SizeAllCursor);
    widget->setCursorMode(2);
    widget->updateCursor();
    EXPECT_EQ(window->cursor().shape(), Qt::BitmapCursor);
    move(empty());
    EXPECT_EQ(view->hover_object, -1);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RenderWidgetTest, AResizeSetsTheEngineScreenAndRedraws)
{
    int redraws = 0;
    const auto connection =
        QObject::connect(view->renderer.get(), &mvo::kest::KestRenderer::scheduleUpdate, [&redraws] { ++redraws; });
    Test_view->resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(gr_screen.width, window->width());
    EXPECT_EQ(gr_screen.height, window->height());
    EXPECT_GE(redraws, 1);
    QObject::disconnect(connection);

    // An unbound window has no renderer to tell.
    mvo::kest::RenderWidget unbound;
    unbound.resize(123, 45);
    unbound.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(gr_screen.width, window->width());
    Test_view->resize(800, 600);
    QCoreApplication::processEvents();
}

TEST(RenderWidgetBinding, OnceAndOnlyWithRealObjects)
{
    kest::testing::ScopedExceptionMode exceptions;
    struct Case {
        bool first_editor;
        bool first_viewport;
        const char* message;
    };
    mvo::kest::Editor editor;
    EditorViewport* viewport = editor.createEditorViewport(nullptr);

    auto expect_refused = [](const std::function<void()>& bind, const char* message) {
        try {
            bind();
            ADD_FAILURE() << "bound: " << message;
        } catch (const os::dialogs::AssertException& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    };
    {
        mvo::kest::RenderWidget widget;
        expect_refused([&] { widget.setEditor(nullptr, viewport); }, "Invalid editor pointer passed!");
    }
    {
        mvo::kest::RenderWidget widget;
        expect_refused([&] { widget.setEditor(&editor, nullptr); }, "Invalid viewport pointer passed!");
    }
    {
        mvo::kest::RenderWidget widget;
        widget.setEditor(&editor, viewport);
        expect_refused([&] { widget.setEditor(&editor, viewport); },
                       "Render widget currently does not support resetting the editor!");
    }
    {
        mvo::kest::RenderWindow window(nullptr);
        expect_refused([&] { window.setEditor(&editor, nullptr); }, "Invalid renderer pointer passed!");
        window.setEditor(&editor, viewport->renderer.get());
        expect_refused([&] { window.setEditor(&editor, viewport->renderer.get()); },
                       "Render widget currently does not support resetting the editor!");
    }
}

int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    const bool display = std::getenv("DISPLAY") != nullptr;
    fs::path game;
    fs::path home;
    if (!display) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }

    int app_argc = 1;
    char program[] = "qtkest";
    char* app_argv[] = {program, nullptr};
    QApplication app(app_argc, app_argv);
    mvo::kest::KestApplication kest_app;
    IgnoreWindowSwitches ignore_switches;
    mvo::kest::Editor editor;

    if (display && !listing) {
        // A copy of the sample game and a home of its own in the working
        // folder, named after the process: the test run starts one process
        // per case, several at a time.
        const std::string suffix = std::to_string(getpid());
        game = fs::current_path() / ("game-" + suffix);
        fs::remove_all(game);
        fs::create_directories(game);
        fs::copy(fs::path(kest::testing::sample_data_dir()) / "data", game / "data", fs::copy_options::recursive);
        home = fs::current_path() / ("home-" + suffix);
        fs::remove_all(home);
        fs::create_directories(home / "config");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

        char noninteractive[] = "-noninteractive";
        char window[] = "-window";
        char* engine_argv[] = {program, noninteractive, window, nullptr};
        if (mvo::kest::initialize(game.string(), 3, engine_argv, &editor, [](mvo::kest::SubSystem) {})) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* view = qobject_cast<mvo::kest::KestView*>(widget)) {
                    Test_view = view;
                }
            }
        }
        if (Test_view != nullptr) {
            // No window manager places or activates the window here.
            Test_view->resize(800, 600);
            Test_view->show();
            emit kest_app.initializeComplete();
            (void)QTest::qWaitForWindowExposed(Test_view);
            // The activation comes back from the X server later; a late one
            // would land in the middle of a test and clear the hovered object
            // as a window switch does.
            Test_view->activateWindow();
            (void)QTest::qWaitForWindowActive(Test_view, 10000);
            // The test programs of a run share one X server without a window
            // manager: a window another program shows takes the focus, and the
            // switch would clear the hovered object in the middle of a test.
            // From here on the view does not hear of window switches.
            Test_view->installEventFilter(&ignore_switches);
            Test_editor = &editor;
            QCoreApplication::processEvents();
        } else {
            Engine_failed = true;
        }
    }
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::error_code ignored;
    if (!game.empty()) {
        fs::remove_all(game, ignored);
        fs::remove_all(home, ignored);
    }
    // The display's clean-up at exit can hang in the software driver's
    // threads; the results are out.
    std::_Exit(result);
}
