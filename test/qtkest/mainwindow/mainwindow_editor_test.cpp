// The whole editor on the sample mission: the engine started for the editor
// makes the main window, which opens the mission and draws it. The program
// is its own child ("--child editor"): the engine starts once per process.
#include "mainwindow_child.h"
#include "modal_script.h"

#include "ui/KestView.h"

#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/management.h"

#include "kest_testing.h"
#include "wait_until.h"

#include "globalincs/version.h"
#include "object/object.h"
#include "osapi/dialog_boxes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The 3D view's part of the main window's picture as the screen shows it,
// after one more frame: the software driver shows a resized window's new
// size only some frames later, so a picture that no frame follows can stay
// an old one.
QImage grabOnce(QWidget* view, QWindow* window)
{
    window->requestUpdate();
    QCoreApplication::processEvents();
    QTest::qWait(100);
    const QPoint corner = window->mapToGlobal(QPoint(0, 0)) - view->mapToGlobal(QPoint(0, 0));
    return view->screen()
        ->grabWindow(view->winId(), corner.x(), corner.y(), window->width(), window->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool holds(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                return true;
            }
        }
    }
    return false;
}

int differing(const QImage& a, const QImage& b);

// The picture once two grabs in a row agree, up to the shared limit: a busy
// machine draws late.
QImage grab(QWidget* view, QWindow* window)
{
    QImage last = grabOnce(view, window);
    kest::testing::wait_until(
        [&] {
            QImage next = grabOnce(view, window);
            const bool agree = differing(last, next) == 0;
            last = next;
            return agree;
        },
        kest::testing::Wait_limit_ms, 0);
    return last;
}

// The boxes of the engine's reports in the child: each is answered from a
// script, "Return" taking the button the Return key would, any other text the
// button of that text; every box's title is kept.
std::vector<std::string> Box_script;
std::vector<std::string> Box_titles;

int scripted_box(const SDL_MessageBoxData* data, int* button_id)
{
    Box_titles.push_back(data->title != nullptr ? data->title : "");
    const std::string wanted = Box_script.empty() ? "Return" : Box_script.front();
    if (!Box_script.empty()) {
        Box_script.erase(Box_script.begin());
    }
    for (int i = 0; i < data->numbuttons; ++i) {
        const SDL_MessageBoxButtonData& button = data->buttons[i];
        if (wanted == "Return" ? (button.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0
                               : wanted == button.text) {
            *button_id = button.buttonid;
            return 0;
        }
    }
    return -1;
}

std::string joined_titles()
{
    std::string text;
    for (const std::string& title : Box_titles) {
        text += (text.empty() ? "" : ",") + title;
    }
    return text.empty() ? "<none>" : text;
}

int differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

int run_editor_child()
{
    const fs::path game = fs::current_path() / "game-editor";
    fs::remove_all(game);
    fs::create_directories(game / "data");
    fs::copy(fs::path(kest::testing::sample_data_dir()) / "data", game / "data",
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path home = fs::current_path() / "home-editor";
    fs::remove_all(home);
    fs::create_directories(home / "config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

    std::string program = "qtkest";
    std::string log = "-stdout_log";
    char* args[] = {program.data(), log.data(), nullptr};
    int app_argc = 1;
    char* app_argv[] = {program.data(), nullptr};
    QApplication qt_app(app_argc, app_argv);
    QApplication::setOrganizationName("FarvaneProductions");
    QApplication::setApplicationName("qtKEST");
    mvo::kest::KestApplication app;
    mvo::kest::Editor editor;

    const bool started =
        mvo::kest::initialize(game.string(), 2, args, &editor, [](mvo::kest::SubSystem) {});
    mvo::kest::KestView* view = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        view = view != nullptr ? view : qobject_cast<mvo::kest::KestView*>(widget);
    }
    std::printf("\nSTARTED %d %d\n", started ? 1 : 0, view != nullptr ? 1 : 0);
    std::fflush(stdout);
    if (!started || view == nullptr) {
        std::_Exit(0);
    }
    emit app.initializeComplete();
    view->resize(1000, 700);
    view->show();
    QApplication::setActiveWindow(view);
    if (!QTest::qWaitForWindowExposed(view)) {
        std::printf("NOT EXPOSED\n");
    }

    view->loadMissionFile("sample.mv2");
    const QStringList recent = QSettings().value("KestView/recentFiles").toStringList();
    std::printf("TITLE %s\nRECENT %s\n", view->windowTitle().toUtf8().constData(),
        recent.isEmpty() ? "<none>" : fs::path(recent.front().toStdString()).filename().c_str());

    QWindow* window = view->getRenderWindow();
    const QImage shown = grab(view, window);
    std::printf("GRID %d %d\n", holds(shown, qRgb(64, 64, 64)) ? 1 : 0, holds(shown, qRgb(128, 128, 128)) ? 1 : 0);

    auto* showShips = view->findChild<QAction*>("actionShow_Ships");
    showShips->trigger();
    const QImage hidden = grab(view, window);
    showShips->trigger();
    const QImage again = grab(view, window);
    std::printf("SHIPS %d %d\n", differing(shown, hidden), differing(shown, again));

    // Marking a ship is no edit; dragging it is.
    int ship = -1;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list) && ship < 0;
         ptr = GET_NEXT(ptr)) {
        ship = ptr->type == OBJ_SHIP ? OBJ_INDEX(ptr) : -1;
    }
    editor.selectObject(ship);
    QTest::qWait(50);
    const bool markedModified = view->isWindowModified();
    EditorViewport* viewport = view->getViewport();
    viewport->savePlacements();
    viewport->dragMarked(window->width() / 2, window->height() / 2);
    std::printf("MODIFIED %d %d\n", markedModified ? 1 : 0, view->isWindowModified() ? 1 : 0);
    std::fflush(stdout);

    // A warning while a mission loads (a goal of no known type): Return
    // continues the load; Exit asks, and Continue there goes on too. The
    // window is not left minimised by the boxes.
    {
        std::string text = kest::testing::read_file((game / "data/missions/sample.mv2").string());
        const std::string type = "$Type: Secondary";
        text.replace(text.find(type), type.size(), "$Type: Tertiary");
        const std::string untyped = (game / "data/missions/untyped.mv2").string();
        kest::testing::write_file(untyped, text);
        view->setWindowModified(false);
        const dialog_box_provider previous = dialogs_set_box_provider({scripted_box, nullptr});
        Box_script = {"Return"};
        view->loadMissionFile(QString::fromStdString(untyped));
        std::printf("RETURN %s %s %d\n", joined_titles().c_str(), view->windowTitle().toUtf8().constData(),
            view->isMinimized() ? 1 : 0);
        Box_titles.clear();
        Box_script = {"Exit", "Return"};
        view->loadMissionFile(QString::fromStdString(untyped));
        QCoreApplication::processEvents();
        std::printf("EXIT %s %s %d %d\n", joined_titles().c_str(), view->windowTitle().toUtf8().constData(),
            view->isMinimized() ? 1 : 0, view->isVisible() ? 1 : 0);
        dialogs_set_box_provider(previous);
        std::fflush(stdout);
    }

    // The About box names the back end the engine draws with.
    {
        mainwindow_test::ModalScript script;
        script.drive([](QWidget* about) {
            auto* version = about->findChild<QLabel*>("labelVersion");
            std::printf("ABOUT %s\n", version != nullptr ? version->text().toUtf8().constData() : "<none>");
            about->close();
        });
        view->findChild<QAction*>("actionAbout")->trigger();
    }
    std::fflush(stdout);

    // The display's clean-up at exit can hang in the software driver's
    // threads; the answers are out.
    std::_Exit(0);
}

namespace {

struct ChildRun {
    std::string output;

    std::string line(const char* key) const
    {
        const std::string start = std::string("\n") + key + " ";
        const auto pos = output.find(start);
        if (pos == std::string::npos) {
            return "<missing>";
        }
        const auto end = output.find('\n', pos + 1);
        return output.substr(pos + start.size(), end - pos - start.size());
    }
};

TEST(WholeEditor, OpensDrawsFiltersAndEditsTheSampleMission)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "the engine's window needs a display";
    }
    // The editor gets a display of its own: the screen grabs read what the
    // display shows, and the windows of other test programs running at the
    // same time would cover it on a shared one.
    const std::string own_display =
        access("/usr/bin/xvfb-run", X_OK) == 0 ? "/usr/bin/xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' " : "";
    const std::string command =
        own_display + fs::read_symlink("/proc/self/exe").string() + " --child editor 2>&1";
    ChildRun child;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        child.output.append(buffer, got);
    }
    pclose(pipe);

    ASSERT_EQ(child.line("STARTED"), "1 1") << child.output;
    EXPECT_EQ(child.line("TITLE"), "sample.mv2[*]");
    EXPECT_EQ(child.line("RECENT"), "sample.mv2");
    EXPECT_EQ(child.line("GRID"), "1 1");
    // Hiding the ships changes the picture; showing them again restores it.
    int changed = -1;
    int restored = -1;
    ASSERT_EQ(std::sscanf(child.line("SHIPS").c_str(), "%d %d", &changed, &restored), 2) << child.output;
    EXPECT_GT(changed, 0);
    EXPECT_EQ(restored, 0);
    EXPECT_EQ(child.line("MODIFIED"), "0 1");
    EXPECT_EQ(child.line("RETURN"), "Warning! untyped.mv2[*] 0");
    EXPECT_EQ(child.line("EXIT"), "Warning!,Exit? untyped.mv2[*] 0 1");
    std::string about = "qtKEST - Morvane Editor, Version ";
    about += VERSION_FULL_STRING;
    about += " OpenGL";
    EXPECT_EQ(child.line("ABOUT"), about);
}

} // namespace
