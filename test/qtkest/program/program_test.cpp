// The editor program: its crash and Qt message handlers, the splash texts,
// and whole runs of editor_main. A run is a child process of this program
// ("--child <case> [switches]") in a copy of the sample game folder; an
// observer installed before Qt's application object exists reports what it
// saw on standard output, and the tests read that.
#include "editor_main.h"

#include "KestApplication.h"
#include "box_request.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "ui/KestView.h"
#include "ui/widgets/renderwidget.h"

#include "kest_testing.h"
#include "own_x_server.h"
#include "x_windows.h"
#include "test_machine.h"
#include "typing.h"
#include "wait_until.h"

#include "jumpnode/jumpnode.h"
#include "osapi/dialog_boxes.h"
#include "osapi/dialogs.h"
#include "mission/missionparse.h"
#include "object/waypoint.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "globalincs/version.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>
#include <SDL.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QSplashScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <iterator>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- The child ----

std::string Child_case;
std::vector<std::string> Splash_texts;
int Completions = 0;
bool Window_shown_at_completion = false;
// The window's size when the start-up completed, and the available area of
// its screen.
QSize Window_size_at_completion;
QSize Available_at_completion;
QElapsedTimer Since_completion;
std::vector<std::string> Loads;
bool Connected = false;

// A pixel of the compass axis drawn in the colour whose main component is
// main_index: the path renderer smooths thin lines, so a line's pixels hold
// that colour at part coverage over the background (black or grid grey).
bool has_axis_colour(const QImage& image, const QRect& area, int main_index)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            const int m = c[main_index];
            const int o1 = c[(main_index + 1) % 3];
            const int o2 = c[(main_index + 2) % 3];
            if (m >= 120 && m >= 2 * std::max(o1, o2) + 40 && std::abs(o1 - o2) <= 2) {
                return true;
            }
        }
    }
    return false;
}

bool has_colour(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffffu) == (colour & 0xffffffu)) {
                return true;
            }
        }
    }
    return false;
}

void report_and_close(mvo::kest::KestView* view)
{
    static bool reported = false;
    if (reported) {
        return;
    }
    reported = true;
    std::printf("\nSPLASH %s", "");
    for (const auto& text : Splash_texts) {
        std::printf("%s|", text.c_str());
    }
    std::printf("\nCOMPLETIONS %d\nSHOWN %d\n", Completions, Window_shown_at_completion ? 1 : 0);
    std::printf("WINDOW %d %d of %d %d\n", Window_size_at_completion.width(), Window_size_at_completion.height(),
                Available_at_completion.width(), Available_at_completion.height());
    std::printf("IDENTITY %s|%s|%s|%d\n", qPrintable(QCoreApplication::organizationName()),
                qPrintable(QCoreApplication::applicationName()), qPrintable(QGuiApplication::applicationDisplayName()),
                QGuiApplication::windowIcon().isNull() ? 0 : 1);
    for (const auto& load : Loads) {
        std::printf("LOAD %s\n", load.c_str());
    }
    if (Child_case == "grab" || Child_case == "gl33") {
        QWindow* window = view->getRenderWindow();
        // The software driver shows a window's new size some frames later,
        // a busy machine draws late, and the test programs of a run share
        // one X server without a window manager, where another program's
        // window may come over this one: raise the window and draw frames
        // until the picture shows the grid and the compass, up to the shared
        // limit.
        QImage image;
        bool grid[2] = {};
        bool compass[2] = {};
        kest::testing::wait_until(
            [&] {
                view->raise();
                window->requestUpdate();
                QTest::qWait(50);
                image = window->screen()->grabWindow(window->winId()).toImage();
                const QRect corner(image.width() - 100, 0, 100, 100);
                grid[0] = has_colour(image, image.rect(), qRgb(64, 64, 64));
                grid[1] = has_colour(image, image.rect(), qRgb(128, 128, 128));
                compass[0] = has_axis_colour(image, corner, 0);
                compass[1] = has_axis_colour(image, corner, 1);
                return grid[0] && grid[1] && compass[0] && compass[1];
            },
            kest::testing::Wait_limit_ms, 0);
        std::printf("GRAB %dx%d grid %d %d compass %d %d\n", image.width(), image.height(), grid[0] ? 1 : 0,
                    grid[1] ? 1 : 0, compass[0] ? 1 : 0, compass[1] ? 1 : 0);
    }
    std::fflush(stdout);
    // As a window manager closes it: Qt drops the native windows at once.
    view->windowHandle()->close();
}

// The signal cases: the window, unchanged, is sent SIGTERM ("sigterm"), or,
// holding unsaved work, SIGINT ("sigint") as a terminal's Ctrl+C. The first
// question is answered Cancel, which keeps the editor ("KEPT"), and SIGINT
// comes again; the second is answered No. A window still open after 20
// seconds is closed ("FALLBACK").
int Questions = 0;

void start_signal_case(mvo::kest::KestView* view)
{
    // Once the first mission is set up, which the start-up's completion
    // queues.
    QTimer::singleShot(300, view, [view] {
        const bool interrupt = Child_case == "sigint";
        view->setWindowModified(interrupt);
        std::raise(interrupt ? SIGINT : SIGTERM);
    });
    auto* watcher = new QTimer(view);
    QObject::connect(watcher, &QTimer::timeout, view, [view] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        ++Questions;
        std::printf("\nASKED %s\n", qPrintable(box->windowTitle()));
        std::fflush(stdout);
        if (Questions == 1) {
            box->button(QMessageBox::Cancel)->click();
            QTimer::singleShot(300, view, [view] {
                std::printf("\nKEPT %d\n", view->isVisible() ? 1 : 0);
                std::fflush(stdout);
                std::raise(SIGINT);
            });
        } else {
            box->button(QMessageBox::No)->click();
        }
    });
    watcher->start(20);
    QTimer::singleShot(20000, view, [view] {
        std::printf("\nFALLBACK\n");
        std::fflush(stdout);
        view->windowHandle()->close();
    });
}

// The quit-signal rows: "signal-<number>-<situation>-<answers>", the answers
// joined by '+'. The situation is made, the signal comes, and each question
// is answered in turn: a box by the button named, the Save As dialog by a
// file name ("save") or its Cancel ("cancel"). A run whose editor is still up
// three seconds after the last answer prints "KEPT" and ends.
struct QuitRow {
    int signal = 0;
    std::string situation;
    std::vector<std::string> answers;
};
QuitRow Quit_row;
std::size_t Quit_answered = 0;
bool Quit_asking = false; // the situation's own file dialog is done
QElapsedTimer Since_answer;

void parse_quit_row()
{
    std::vector<std::string> parts;
    std::stringstream in(Child_case);
    std::string part;
    while (std::getline(in, part, '-')) {
        parts.push_back(part);
    }
    // The situation's name may hold dashes: the number is second, the
    // answers last.
    Quit_row.signal = std::atoi(parts.at(1).c_str());
    for (std::size_t i = 2; i + 1 < parts.size(); ++i) {
        Quit_row.situation += (i > 2 ? "-" : "") + parts[i];
    }
    std::stringstream answers(parts.back());
    while (std::getline(answers, part, '+')) {
        if (!part.empty() && part != "none") {
            Quit_row.answers.push_back(part);
        }
    }
}

std::string quit_saved_path()
{
    return (fs::current_path() / "signal-saved.mv2").string();
}

// In the engine's box process: the box is up when the signal comes, and
// stays until the editor answers it.
int box_that_waits_for_the_signal(const SDL_MessageBoxData* data, int*)
{
    std::printf("\nENGINE BOX %s\n", data->title != nullptr ? data->title : "");
    std::fflush(stdout);
    ::kill(::getppid(), Quit_row.signal);
    ::sleep(30);
    return -1;
}

void make_quit_work()
{
    std::strcpy(The_mission.name, "Work of the signal");
}

QWidget* shown_dialog(const char* class_name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits(class_name)) {
            return widget;
        }
    }
    return nullptr;
}

void answer_quit_questions(mvo::kest::KestView* view)
{
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* files = qobject_cast<QFileDialog*>(modal);
    if (!Quit_asking || (box == nullptr && files == nullptr) || !modal->isVisible() ||
        (files != nullptr && files->acceptMode() != QFileDialog::AcceptSave)) {
        if (Quit_asking && Since_answer.elapsed() > 3000) {
            std::printf("\nKEPT %d\n", view->isVisible() ? 1 : 0);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return;
    }
    // A file dialog may not take its answer while it is still setting up:
    // the same dialog is given the same answer again.
    static QPointer<QWidget> last_asked;
    static std::string last_answer;
    static QElapsedTimer since_file_answer;
    if (files != nullptr && files == last_asked && since_file_answer.elapsed() < 300) {
        return;
    }
    if (files == nullptr || files != last_asked) {
        last_answer = Quit_answered < Quit_row.answers.size() ? Quit_row.answers[Quit_answered] : "";
        ++Quit_answered;
        std::printf("\nASKED %s\n", box != nullptr ? qPrintable(box->windowTitle()) : "Save As");
        std::fflush(stdout);
    }
    last_asked = modal;
    const std::string answer = last_answer;
    Since_answer.start();
    if (files != nullptr) {
        since_file_answer.start();
        if (answer == "save") {
            // As a user types the name into the dialog and takes it. The
            // dialog's selectFile leaves the name field alone once that field
            // has the focus, which comes with the dialog's window at a time of
            // its own: the name is put in the field itself.
            const QString path = QString::fromStdString(quit_saved_path());
            files->selectFile(path);
            if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"); name != nullptr) {
                name->setText(path);
            }
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(files, "reject", Qt::QueuedConnection);
        }
        return;
    }
    const QMessageBox::StandardButton button = answer == "Yes"  ? QMessageBox::Yes
                                               : answer == "No" ? QMessageBox::No
                                                                : QMessageBox::Cancel;
    if (box->button(button) != nullptr) {
        box->button(button)->click();
    } else {
        box->reject();
    }
}

// The situation's file dialog is up when the signal comes: nothing asks
// until it is answered.
void signal_over_a_file_dialog(mvo::kest::KestView* view)
{
    QTimer::singleShot(300, view, [view] {
        std::raise(Quit_row.signal);
        QTimer::singleShot(600, view, [view] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            std::printf("\nDEFERRED %d\n", files != nullptr && files->isVisible() && view->isVisible() ? 1 : 0);
            std::fflush(stdout);
            Quit_asking = true;
            Since_answer.start();
            if (files != nullptr) {
                files->reject();
            }
        });
    });
}

void make_quit_situation(mvo::kest::KestView* view);

// Gives the field the focus in its window and types the text over what it
// holds, as a designer does, leaving the focus there; "FOCUSED" tells
// whether it stayed. An item of a tree is edited in place.
void type_and_keep_focus(QWidget* dialog, QWidget* field, QTreeWidgetItem* item, const char* text)
{
    QWidget* typing = kest::testing::focus_to_type(dialog, field, item);
    if (typing != nullptr) {
        kest::testing::type_over(typing, text);
    }
    std::printf("\nFOCUSED %d\n", typing != nullptr && QApplication::focusWidget() == typing ? 1 : 0);
    std::fflush(stdout);
}

QTreeWidgetItem* item_showing(QWidget* dialog, const char* tree, const char* text)
{
    const auto found = dialog->findChild<QTreeWidget*>(tree)->findItems(QString::fromUtf8(text),
                                                                        Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

int object_of_ship(const char* name)
{
    return Ships[ship_name_lookup(name, true)].objnum;
}

// The "-typed" situations: a window of the sample mission open, one of its
// fields typed into and left with the focus, when the signal comes. A modal
// window is worked from its own loop.
void make_typed_situation(mvo::kest::KestView* view)
{
    const std::string& situation = Quit_row.situation;
    mvo::kest::Editor* editor = view->getEditor();
    view->loadMissionFile("sample.mv2");
    // The load may be long on a busy machine: the wait for a question
    // starts now.
    Since_answer.start();
    const auto action = [view](const char* name) { view->findChild<QAction*>(name)->trigger(); };
    const auto modal = [view, action](const char* name, std::function<void()> work) {
        QTimer::singleShot(300, view, [work] {
            work();
            Since_answer.start();
            std::raise(Quit_row.signal);
        });
        action(name);
    };
    editor->clearAllMarks();
    // The typing comes a moment after the window opened, as a designer's
    // does: the editor has gone idle since the load.
    const auto later = [view](std::function<void()> type) {
        QTimer::singleShot(300, view, [type] {
            type();
            Since_answer.start();
            std::raise(Quit_row.signal);
        });
    };
    if (situation == "ships-typed" || situation == "ships-cue-typed") {
        editor->selectObject(object_of_ship("Raider"));
        action("actionShips");
        later([cue = situation == "ships-cue-typed"] {
            QWidget* ships = shown_dialog("mvo::kest::dialogs::ShipEditorDialog");
            if (!cue) {
                type_and_keep_focus(ships, ships->findChild<QComboBox*>("cargoCombo"), nullptr, "Typed cargo");
            } else {
                type_and_keep_focus(ships, ships->findChild<QTreeWidget*>("arrivalTree"),
                    item_showing(ships, "arrivalTree", "30"), "45");
            }
        });
    } else if (situation == "events-typed") {
        action("actionEvents");
        later([] {
            QWidget* events = shown_dialog("mvo::kest::dialogs::EventEditorDialog");
            auto* tree = events->findChild<QTreeWidget*>("eventTree");
            type_and_keep_focus(events, tree, tree->topLevelItem(0), "Typed event");
        });
    } else if (situation == "specs-typed") {
        action("actionMission_Specs");
        later([] {
            QWidget* specs = shown_dialog("mvo::kest::dialogs::MissionSpecDialog");
            type_and_keep_focus(specs, specs->findChild<QLineEdit*>("missionTitle"), nullptr, "Typed title");
        });
    } else if (situation == "waypoint-typed") {
        editor->selectObject(find_matching_waypoint_list("Patrol")->get_waypoints().front().get_objnum());
        action("actionWaypoint_Paths");
        later([] {
            QWidget* paths = shown_dialog("mvo::kest::dialogs::WaypointEditorDialog");
            type_and_keep_focus(paths, paths->findChild<QLineEdit*>("nameEdit"), nullptr, "Typed path");
        });
    } else if (situation == "asteroid-typed") {
        action("actionAsteroid_Field");
        later([] {
            QWidget* field = shown_dialog("mvo::kest::dialogs::AsteroidEditorDialog");
            field->findChild<QCheckBox*>("enabled")->setChecked(true);
            type_and_keep_focus(field, field->findChild<QSpinBox*>("spinBoxNumber"), nullptr, "7");
        });
    } else if (situation == "goals-typed") {
        modal("actionMission_Objectives", [] {
            QWidget* goals = shown_dialog("mvo::kest::dialogs::MissionGoalsDialog");
            type_and_keep_focus(goals, goals->findChild<QTreeWidget*>("goalEventTree"),
                                item_showing(goals, "goalEventTree", "Box safe"), "Typed goal event");
        });
    } else if (situation == "fiction-typed") {
        modal("actionFiction_Viewer", [] {
            QWidget* fiction = shown_dialog("mvo::kest::dialogs::FictionViewerDialog");
            type_and_keep_focus(fiction, fiction->findChild<QLineEdit*>("storyFileEdit"), nullptr, "typed_story.txt");
        });
    } else if (situation == "orient-typed") {
        editor->selectObject(object_of_ship("Raider"));
        view->onApplicationIdle();
        modal("actionObjects", [] {
            // It has no meta-object of its own: the modal window it is.
            QWidget* orient = QApplication::activeModalWidget();
            type_and_keep_focus(orient, orient->findChild<QDoubleSpinBox*>("position_x"), nullptr, "4321");
        });
    } else if (situation == "wingnames-typed") {
        action("actionMission_Specs");
        QWidget* specs = shown_dialog("mvo::kest::dialogs::MissionSpecDialog");
        QTimer::singleShot(300, view, [] {
            QWidget* names = shown_dialog("mvo::kest::dialogs::CustomWingNamesDialog");
            type_and_keep_focus(names, names->findChild<QLineEdit*>("squadronWing_1"), nullptr, "Typed wing");
            Since_answer.start();
            std::raise(Quit_row.signal);
        });
        specs->findChild<QPushButton*>("customWingNameButton")->click();
    } else if (situation == "formwing-typed") {
        editor->setObjectMarked(object_of_ship("Raider"));
        modal("actionWingForm", [] {
            QWidget* wing = shown_dialog("mvo::kest::dialogs::FormWingDialog");
            type_and_keep_focus(wing, wing->findChild<QLineEdit*>("nameEdit"), nullptr, "Typed wing");
        });
    }
}

void start_quit_row(mvo::kest::KestView* view)
{
    auto* watcher = new QTimer(view);
    QObject::connect(watcher, &QTimer::timeout, view, [view] { answer_quit_questions(view); });
    watcher->start(20);
    QTimer::singleShot(30000, view, [] {
        std::printf("\nFALLBACK\n");
        std::fflush(stdout);
        std::_Exit(0);
    });

    // The first mission's set-up runs the events while its models load: the
    // situation is made once that mission is in place.
    QObject::connect(view->getEditor(), &mvo::kest::Editor::missionLoaded, view, [view] {
        static bool started = false;
        if (started) {
            return;
        }
        started = true;
        QTimer::singleShot(300, view, [view] { make_quit_situation(view); });
    });
}

void make_quit_situation(mvo::kest::KestView* view)
{
    {
        const std::string& situation = Quit_row.situation;
        const auto action = [view](const char* name) { view->findChild<QAction*>(name)->trigger(); };
        const auto type = [](const char* dialog, const char* field, const char* text) {
            QTest::keyClicks(shown_dialog(dialog)->findChild<QLineEdit*>(field), text);
        };
        const auto click = [](const char* dialog, const char* button) {
            shown_dialog(dialog)->findChild<QPushButton*>(button)->click();
        };
        if (situation == "work" || situation == "file-dialog-work" || situation == "engine-box-work") {
            make_quit_work();
            view->setWindowModified(true);
        }
        if (situation == "file-dialog" || situation == "file-dialog-work") {
            signal_over_a_file_dialog(view);
            action(situation == "file-dialog" ? "actionOpen" : "actionSave_As");
            return;
        }
        if (situation == "engine-box-load") {
            // The mission given at the start names a sun the data lacks: the
            // load warns.
            Cmdline_noninteractive = false;
            QObject::connect(view->getEditor(), &mvo::kest::Editor::missionLoaded, view, [] {
                std::printf("\nBOX ANSWERED\n");
                std::fflush(stdout);
                Quit_asking = true;
                Since_answer.start();
            });
            return;
        }
        Quit_asking = true;
        Since_answer.start();
        if (situation == "engine-box" || situation == "engine-box-work") {
            // The runs leave the boxes out; this one is shown, as to a user.
            Cmdline_noninteractive = false;
            report_warning(LOCATION, "A warning while the quit signal comes");
            std::printf("\nBOX ANSWERED\n");
            std::fflush(stdout);
            return;
        }
        if (situation.size() > 6 && situation.compare(situation.size() - 6, 6, "-typed") == 0) {
            make_typed_situation(view);
            return;
        }
        if (situation == "specs-work") {
            action("actionMission_Specs");
            type("mvo::kest::dialogs::MissionSpecDialog", "missionTitle", "Specs of the signal");
        } else if (situation == "events-work") {
            action("actionEvents");
            click("mvo::kest::dialogs::EventEditorDialog", "btnNewEvent");
        } else if (situation == "goals-work") {
            // The objectives dialog runs its own loop.
            QTimer::singleShot(300, view, [click] {
                click("mvo::kest::dialogs::MissionGoalsDialog", "newObjectiveBtn");
                std::raise(Quit_row.signal);
            });
            action("actionMission_Objectives");
            return;
        }
        std::raise(Quit_row.signal);
    }
}

// Connects to the program's objects as soon as they exist.
void observe()
{
    if (!Connected && kestApp != nullptr) {
        Connected = true;
        QObject::connect(kestApp, &mvo::kest::KestApplication::initializeComplete, [] {
            ++Completions;
            Since_completion.start();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* view = qobject_cast<mvo::kest::KestView*>(widget)) {
                    Window_shown_at_completion = view->isVisible();
                    Window_size_at_completion = view->size();
                    Available_at_completion = view->screen()->availableGeometry().size();
                    view->resize(800, 600);
                    view->activateWindow();
                    // With a mission to load, wait for it (a busy machine
                    // may take many seconds) and a few frames after it; else
                    // the first frames are enough.
                    const bool loads = Child_case == "mission" || Child_case == "quit";
                    QObject::connect(view->getEditor(), &mvo::kest::Editor::missionLoaded,
                                     [view, loads](const std::string& path) {
                                         if (!path.empty()) {
                                             Loads.push_back(std::to_string(Since_completion.elapsed()) + " " + path);
                                             if (loads) {
                                                 QTimer::singleShot(300, view, [view] { report_and_close(view); });
                                             }
                                         }
                                     });
                    if (Child_case == "sigterm" || Child_case == "sigint") {
                        start_signal_case(view);
                    } else if (Child_case == "box-kill") {
                        // The engine's own box, as a user gets it; the test
                        // ends the editor while it waits for the answer.
                        QTimer::singleShot(300, view, [] {
                            Cmdline_noninteractive = false;
                            std::printf("\nBOX UP\n");
                            std::fflush(stdout);
                            report_warning(LOCATION, "A box whose editor is killed");
                            std::printf("\nBOX ANSWERED\n");
                            std::fflush(stdout);
                        });
                    } else if (Child_case.rfind("signal-", 0) == 0) {
                        start_quit_row(view);
                    } else {
                        QTimer::singleShot(loads ? 60000 : 800, view, [view] { report_and_close(view); });
                    }
                }
            }
        });
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<QSplashScreen*>(widget)) {
            if (splash->property("observed").isNull()) {
                splash->setProperty("observed", true);
                QObject::connect(splash, &QSplashScreen::messageChanged,
                                 [](const QString& text) { Splash_texts.push_back(text.toStdString()); });
            }
        }
    }
}

// Runs when Qt's application object is made: a timer on it looks for the
// program's objects from the first events on.
void install_observer()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &observe);
    timer->start(1);
}

std::string make_game_folder(const std::string& which)
{
    const fs::path game = fs::current_path() / ("game-" + which);
    fs::remove_all(game);
    fs::create_directories(game);
    fs::copy(fs::path(kest::testing::sample_data_dir()) / "data", game / "data", fs::copy_options::recursive);
    const fs::path home = fs::current_path() / ("home-" + which);
    fs::remove_all(home);
    fs::create_directories(home / "config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    return game.string();
}

int run_child(const std::string& which, int argc, char** argv)
{
    Child_case = which;
    const std::string game = make_game_folder(which);
    fs::current_path(game);
    qAddPreRoutine(install_observer);
    if (Child_case == "box-kill") {
        // The program's own boxes, not the test programs' answers.
        dialogs_set_box_provider(dialog_box_provider{nullptr, nullptr});
    }
    if (Child_case.rfind("signal-", 0) == 0) {
        parse_quit_row();
        if (Quit_row.situation.rfind("engine-box", 0) == 0) {
            dialogs_set_box_provider(dialog_box_provider{box_that_waits_for_the_signal, nullptr});
        }
    }

    std::vector<char*> args;
    std::string program = "qtkest";
    args.push_back(program.data());
    std::string noninteractive = "-noninteractive";
    args.push_back(noninteractive.data());
    std::string start_mission = "-start_mission";
    std::string sunless = "sunless.mv2";
    if (Quit_row.situation == "engine-box-load") {
        const fs::path missions = fs::path(game) / "data" / "missions";
        std::string text = kest::testing::read_file((missions / "sample.mv2").string());
        const std::string sun = "$Sun: SunWhite";
        text.replace(text.find(sun), sun.size(), "$Sun: NoSuchSun");
        kest::testing::write_file((missions / sunless).string(), text);
        args.push_back(start_mission.data());
        args.push_back(sunless.data());
    }
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    const int result = mvo::kest::editor_main(count, args.data());
    std::printf("\nRESULT %d\nVIEWS_SHOWN %d\n", result, Window_shown_at_completion ? 1 : 0);
    std::fflush(stdout);
    if (Child_case == "quit") {
        // What the exit handlers still find, then the program's own end.
        std::printf("LEFT jump nodes %d\n", static_cast<int>(Jump_nodes.size()));
        std::fflush(stdout);
        std::exit(result);
    }
    // The display's clean-up at exit can hang in the software driver's
    // threads; the answers are out.
    std::_Exit(0);
}

// ---- The tests ----

struct ChildRun {
    std::string output;
    int status = -1; // as waitpid gives it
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

ChildRun run(const std::string& which, const std::string& switches = "", const std::string& environment = "")
{
    // A child that hangs is stopped, so the test fails with what it printed.
    const std::string command = environment + " timeout -k 5 180 " + fs::read_symlink("/proc/self/exe").string() +
                                " --child " + which + " " + switches + " 2>&1";
    ChildRun child;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return child;
    }
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        child.output.append(buffer, got);
    }
    child.status = pclose(pipe);
    return child;
}

bool have_display()
{
    return std::getenv("DISPLAY") != nullptr;
}

} // namespace

TEST(EditorProgram, StageTextsNameEveryAnnouncedStageButTheSettings)
{
    const auto texts = mvo::kest::stage_texts();
    EXPECT_EQ(texts.size(), 41u);
    EXPECT_EQ(texts.count(4), 0u);
    EXPECT_EQ(texts.at(17), "Initializing briefing icons");
    EXPECT_EQ(texts.at(20), "Initializing briefing icons");
    EXPECT_EQ(texts.at(0), "Initializing OS interface");
    EXPECT_EQ(texts.at(41), "Running game init scripting hook");
}

TEST(EditorProgram, QtMessagesGoToTheLogAndStandardError)
{
    struct Case {
        QtMsgType type;
        const char* line;
    };
    const Case cases[] = {
        {QtDebugMsg, "Qt Debug: seen\n"},
        {QtInfoMsg, "Qt Info: seen\n"},
        {QtWarningMsg, "Qt Warning: seen\n"},
        {QtCriticalMsg, "Qt Critical: seen\n"},
    };
    for (const Case& c : cases) {
        kest::testing::LogCapture log;
        ::testing::internal::CaptureStderr();
        mvo::kest::qt_message_handler(c.type, QMessageLogContext(), QStringLiteral("seen"));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.line);
        EXPECT_NE(log.text().find(c.line), std::string::npos) << c.line;
    }
}

TEST(EditorProgram, AFatalQtMessageWithoutFileIsReportedFromUnknown)
{
    kest::testing::ScopedExceptionMode exceptions;
    try {
        mvo::kest::qt_message_handler(QtFatalMsg, QMessageLogContext(), QStringLiteral("boom"));
        ADD_FAILURE() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Qt Critical: boom"), std::string::npos) << text;
        EXPECT_NE(text.find("File: Unknown"), std::string::npos) << text;
    }
    try {
        mvo::kest::qt_message_handler(QtFatalMsg, QMessageLogContext("dir/source.cpp", 42, "f", "c"),
                                      QStringLiteral("boom"));
        ADD_FAILURE() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("File: source.cpp"), std::string::npos) << text;
        EXPECT_NE(text.find("Line: 42"), std::string::npos) << text;
    }
}

TEST(EditorProgram, ACrashPrintsTheStackAndEndsAtOnceKeepingTheLog)
{
    // A fixed folder for the log: the death test's child runs the test again
    // from its start.
    kest::testing::ScopedUserFolder user;
    const fs::path data_home = fs::current_path() / "crash-home";
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    os_reset_config_decision_for_tests();
    const std::string log_path = os_native_path(config_file_path("data/kest2_open.log"));
    fs::remove(log_path);

    // Nothing of the normal exit (exit handlers, buffered output) may run in
    // the broken process.
    EXPECT_EXIT(
        {
            std::signal(SIGSEGV, mvo::kest::crash_handler);
            Kest_running = true;
            outwnd_reset();
            Cmdline_stdout_log = false;
            open_debug_log();
            log_printf("written before the crash\n");
            std::atexit([] { std::fputs("exit handler ran\n", stderr); });
            std::fputs("unflushed", stdout);
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(11), "^Stack: ");
    std::ifstream in(log_path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("written before the crash\n"), std::string::npos) << log_path;
}

TEST(EditorProgram, GetFlagsEndsTheStartUpWithoutAWindow)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun child = run("flags", "-get_flags");
    EXPECT_EQ(child.line("RESULT"), "-1") << child.output;
    EXPECT_EQ(child.line("VIEWS_SHOWN"), "0") << child.output;
}

TEST(EditorProgram, SplashShowsEachStageThenTheWindowAndCompletesOnce)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun child = run("plain");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    EXPECT_EQ(child.line("COMPLETIONS"), "1") << child.output;
    EXPECT_EQ(child.line("SHOWN"), "1") << child.output;
    EXPECT_EQ(child.output.find("\nLOAD "), std::string::npos) << child.output;
    EXPECT_EQ(child.line("IDENTITY"), std::string("FarvaneProductions|qtKEST|qtKEST v") + VERSION_FULL_STRING + "|1");

    // Stages in the start-up's order (no scripting, no text for 4), then the
    // window.
    const std::string expected =
        "Initializing OS interface|Initializing Timer|Parsing command line|Initializing CFile|"
        "Initializing locale|Initializing sound|Initializing graphics|Initializing Fonts|Initializing keyboard|"
        "Initializing mouse|Initializing particles|Initializing IFF|Initializing species|"
        "Initializing briefing icons|Initializing HUD comm orders|Initializing alpha colors|"
        "Initializing briefing icons|Initializing briefings|Initializing objects|Initializing model system|"
        "Initializing AI|Initializing AI profiles|Initializing armors|Initializing weaponry|Initializing medals|"
        "Initializing glow points|Initializing ships|Initializing parser|Initializing techroom intel|"
        "Initializing nebulas|Initializing stars|Initializing SSMs|Initializing event music|"
        "Initializing fiction viewer|Initializing command briefing|Initializing campaign system|"
        "Initializing nebula lightning|Initializing FFmpeg|Initializing dynamic SEXP system|"
        "Running game init scripting hook|Showing editor window|";
    EXPECT_EQ(child.line("SPLASH"), expected);
}

TEST(EditorProgram, TheWindowOpensAtAUsableSizeWithoutAWindowManager)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    // The test display has no window manager to maximise the window: it
    // keeps the size the program gave it, most of the screen.
    const ChildRun child = run("size");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    int width = 0;
    int height = 0;
    int availableWidth = 0;
    int availableHeight = 0;
    ASSERT_EQ(std::sscanf(child.line("WINDOW").c_str(), "%d %d of %d %d", &width, &height, &availableWidth,
                  &availableHeight),
        4)
        << child.output;
    EXPECT_GE(width, std::min(1024, availableWidth)) << child.line("WINDOW");
    EXPECT_GE(height, std::min(768, availableHeight)) << child.line("WINDOW");
    EXPECT_GE(width, availableWidth * 9 / 10) << child.line("WINDOW");
    EXPECT_GE(height, availableHeight * 9 / 10) << child.line("WINDOW");
    EXPECT_LE(width, availableWidth) << child.line("WINDOW");
    EXPECT_LE(height, availableHeight) << child.line("WINDOW");
}

TEST(EditorProgram, WithoutASoundDeviceTheWindowOpensWithoutABox)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    // A driver list naming no driver opens no device, as a machine without a
    // sound card: the start-up goes on silent, and nothing waits for a click.
    const ChildRun child = run("nosound", "", "ALSOFT_DRIVERS=none");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    EXPECT_EQ(child.line("SHOWN"), "1") << child.output;
    EXPECT_EQ(child.output.find("[test box"), std::string::npos) << child.output;
    const std::string log =
        kest::testing::read_file((fs::current_path() / "game-nosound" / "data" / "kest2_open.log").string());
    EXPECT_NE(log.find("\n  ERROR: Unable to find suitable playback device!\n"), std::string::npos) << log;
}

TEST(EditorProgram, StartMissionLoadsHalfASecondAfterCompletion)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun child = run("mission", "-start_mission sample.mv2");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    const std::string load = child.line("LOAD");
    ASSERT_NE(load, "<missing>") << child.output;
    const int after = std::atoi(load.c_str());
    EXPECT_GE(after, 500) << load;
    // Only the lower bound is the behaviour; a loaded machine may take long
    // to come back to the timer.
    EXPECT_LT(after, 20000) << load;
    EXPECT_NE(load.find("sample.mv2"), std::string::npos) << load;
}

TEST(EditorProgram, QuittingWithAJumpNodeLoadedEndsCleanly)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    // The sample mission has a jump node; the run ends through the exit
    // handlers, as the program does.
    const ChildRun child = run("quit", "-start_mission sample.mv2", "timeout -k 5 120");
    ASSERT_NE(child.line("LOAD"), "<missing>") << child.output;
    EXPECT_EQ(child.line("LEFT"), "jump nodes 0") << child.output;
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status << child.output;
}

// SIGTERM and SIGINT end the editor as closing its window does: at once with
// nothing unsaved, else after the question, whose Cancel keeps it running.
TEST(EditorProgram, InterruptAndTerminateSignalsCloseTheWindow)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun terminated = run("sigterm");
    EXPECT_EQ(terminated.line("RESULT"), "0") << terminated.output;
    EXPECT_EQ(terminated.output.find("\nASKED "), std::string::npos) << terminated.output;
    EXPECT_EQ(terminated.output.find("\nFALLBACK"), std::string::npos) << terminated.output;

    const ChildRun interrupted = run("sigint");
    EXPECT_EQ(interrupted.line("RESULT"), "0") << interrupted.output;
    EXPECT_EQ(interrupted.line("ASKED"), "Changes detected") << interrupted.output;
    EXPECT_EQ(interrupted.line("KEPT"), "1") << interrupted.output;
    const std::size_t first = interrupted.output.find("\nASKED ");
    EXPECT_NE(interrupted.output.find("\nASKED ", first + 1), std::string::npos) << interrupted.output;
    EXPECT_EQ(interrupted.output.find("\nFALLBACK"), std::string::npos) << interrupted.output;
}

// Every quit signal closes the editor as its close buttons would: an open
// dialog first, asking about its work, then the main window, asking about
// the mission with what the dialog kept. Cancel at any question keeps the
// editor running; a box that asks itself (a file dialog, the engine's
// warning) is answered first. Each row runs with each signal.
TEST(EditorProgram, QuitSignalsAskAsClosingTheWindowDoes)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    struct Row {
        const char* situation;
        const char* answers; // '+'-joined, "none" for none
        const char* asked;   // the questions' titles, '|'-joined
        bool kept;           // the editor still runs at the end
        const char* saved;   // what the saved file holds; none when nothing is saved
    };
    const Row rows[] = {
        {"clean", "none", "", false, nullptr},
        {"work", "Cancel", "Changes detected", true, nullptr},
        {"work", "No", "Changes detected", false, nullptr},
        {"work", "Yes+save", "Changes detected|Save As", false, "Work of the signal"},
        {"work", "Yes+cancel", "Changes detected|Save As", true, nullptr},
        {"specs-work", "Cancel", "Changes detected", true, nullptr},
        {"specs-work", "No", "Changes detected", false, nullptr},
        {"specs-work", "Yes+Cancel", "Changes detected|Changes detected", true, nullptr},
        {"specs-work", "Yes+No", "Changes detected|Changes detected", false, nullptr},
        {"specs-work", "Yes+Yes+save", "Changes detected|Changes detected|Save As", false, "Specs of the signal"},
        {"events-work", "Cancel", "Close", true, nullptr},
        {"events-work", "No", "Close", false, nullptr},
        {"events-work", "Yes+Cancel", "Close|Changes detected", true, nullptr},
        {"events-work", "Yes+Yes+save", "Close|Changes detected|Save As", false, "Event name"},
        {"goals-work", "Cancel", "Close", true, nullptr},
        {"goals-work", "No", "Close", false, nullptr},
        {"goals-work", "Yes+Yes+save", "Close|Changes detected|Save As", false, "Goal name"},
        {"file-dialog", "none", "", false, nullptr},
        {"file-dialog-work", "Cancel", "Changes detected", true, nullptr},
        {"file-dialog-work", "Yes+save", "Changes detected|Save As", false, "Work of the signal"},
        {"engine-box", "none", "", false, nullptr},
        {"engine-box-load", "none", "", false, nullptr},
        {"engine-box-work", "Cancel", "Changes detected", true, nullptr},
        {"engine-box-work", "No", "Changes detected", false, nullptr},
        {"engine-box-work", "Yes+save", "Changes detected|Save As", false, "Work of the signal"},
        // Each window with a field still being typed into, its focus kept:
        // what it holds is asked about and kept.
        {"ships-typed", "Yes+save", "Changes detected|Save As", false, "\"Typed cargo\""},
        {"ships-cue-typed", "Yes+save", "Changes detected|Save As", false, "( has-time-elapsed 45 )"},
        {"events-typed", "Yes+Yes+save", "Close|Changes detected|Save As", false, "+Name: Typed event\n"},
        {"goals-typed", "Yes+Yes+save", "Close|Changes detected|Save As", false, "\"Typed goal event\""},
        {"specs-typed", "Yes+Yes+save", "Changes detected|Changes detected|Save As", false, "\"Typed title\""},
        {"waypoint-typed", "Yes+save", "Changes detected|Save As", false, "$Name: Typed path\n"},
        {"fiction-typed", "Yes+Yes+save", "Changes detected|Changes detected|Save As", false, "typed_story.txt"},
        {"orient-typed", "Yes+Yes+save", "Changes detected|Changes detected|Save As", false, "4321.000000"},
        {"wingnames-typed", "Yes+Yes+save", "Changes detected|Changes detected|Save As", false, "\"Typed wing\""},
        // The asteroid field's close asks whether to drop the work; Cancel
        // keeps the editor. A wing not formed yet goes with its dialog.
        {"asteroid-typed", "Cancel", "Question", true, nullptr},
        {"formwing-typed", "none", "", false, nullptr},
    };
    struct Run {
        const Row* row;
        int signal;
        std::string which;
        ChildRun child;
    };
    std::vector<Run> runs;
    for (const Row& row : rows) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            runs.push_back(
                {&row, signal, "signal-" + std::to_string(signal) + "-" + row.situation + "-" + row.answers, {}});
        }
    }
    // A few at a time: each child is a whole editor.
    std::size_t next = 0;
    std::mutex taking;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            for (;;) {
                std::size_t mine = 0;
                {
                    std::lock_guard<std::mutex> lock(taking);
                    if (next == runs.size()) {
                        return;
                    }
                    mine = next++;
                }
                runs[mine].child = run(runs[mine].which);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }

    for (const Run& r : runs) {
        const ChildRun& child = r.child;
        const std::string situation = r.row->situation;
        std::string asked;
        for (std::size_t pos = child.output.find("\nASKED "); pos != std::string::npos;
             pos = child.output.find("\nASKED ", pos + 1)) {
            const std::size_t end = child.output.find('\n', pos + 1);
            asked += (asked.empty() ? "" : "|") + child.output.substr(pos + 7, end - pos - 7);
        }
        EXPECT_EQ(asked, r.row->asked) << r.which << child.output;
        EXPECT_EQ(child.output.find("\nFALLBACK"), std::string::npos) << r.which << child.output;
        if (r.row->kept) {
            EXPECT_EQ(child.line("KEPT"), "1") << r.which << child.output;
            EXPECT_EQ(child.line("RESULT"), "<missing>") << r.which << child.output;
        } else {
            EXPECT_EQ(child.line("RESULT"), "0") << r.which << child.output;
            EXPECT_EQ(child.line("KEPT"), "<missing>") << r.which << child.output;
        }
        if (situation.rfind("file-dialog", 0) == 0) {
            EXPECT_EQ(child.line("DEFERRED"), "1") << r.which << child.output;
        }
        if (situation.size() > 6 && situation.compare(situation.size() - 6, 6, "-typed") == 0) {
            EXPECT_EQ(child.line("FOCUSED"), "1") << r.which << child.output;
        }
        if (situation.rfind("engine-box", 0) == 0) {
            EXPECT_EQ(child.line("ENGINE"), "BOX Warning!") << r.which << child.output;
            EXPECT_NE(child.output.find("\nBOX ANSWERED\n"), std::string::npos) << r.which << child.output;
        }
        const fs::path saved = fs::current_path() / ("game-" + r.which) / "signal-saved.mv2";
        if (r.row->saved != nullptr) {
            const std::string text = kest::testing::read_file(saved.string());
            EXPECT_NE(text.find(r.row->saved), std::string::npos) << r.which << ": " << saved;
        } else {
            EXPECT_FALSE(fs::exists(saved)) << r.which;
        }
    }
}

// What the editor hands the box helper comes back as it was; bytes the
// editor would not have written are refused, however they are cut.
TEST(EngineBoxRequest, ComesBackAsWrittenAndGarbledBytesAreRefused)
{
    mvo::kest::BoxRequest request;
    request.flags = SDL_MESSAGEBOX_WARNING;
    request.title = "Warning!";
    request.message = std::string("two\nlines, a colon: and a NUL \0 inside", 38);
    request.buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 2, "Exit"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Continue"}, {0, -2147483647 - 1, ""}};
    const std::string bytes = mvo::kest::encodeBoxRequest(request);
    mvo::kest::BoxRequest read;
    ASSERT_TRUE(mvo::kest::decodeBoxRequest(bytes, read));
    EXPECT_FALSE(read.simple);
    EXPECT_EQ(read.flags, request.flags);
    EXPECT_EQ(read.title, request.title);
    EXPECT_EQ(read.message, request.message);
    ASSERT_EQ(read.buttons.size(), request.buttons.size());
    for (std::size_t i = 0; i < read.buttons.size(); ++i) {
        EXPECT_EQ(read.buttons[i].flags, request.buttons[i].flags) << i;
        EXPECT_EQ(read.buttons[i].id, request.buttons[i].id) << i;
        EXPECT_EQ(read.buttons[i].text, request.buttons[i].text) << i;
    }
    mvo::kest::BoxRequest simple;
    simple.simple = true;
    simple.title = "Information";
    ASSERT_TRUE(mvo::kest::decodeBoxRequest(mvo::kest::encodeBoxRequest(simple), read));
    EXPECT_TRUE(read.simple);
    EXPECT_TRUE(read.buttons.empty());

    // Every cut of the bytes, and each byte changed.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(mvo::kest::decodeBoxRequest(bytes.substr(0, length), read)) << length;
    }
    EXPECT_FALSE(mvo::kest::decodeBoxRequest(bytes + "0:", read));
    // An empty input, another magic, a field cut short, a length beyond the
    // bytes, a flag that is no 0 or 1, too many buttons, flags beyond 32 bits.
    const std::string garbled[] = {"", "10:kest-box-2", "10:kest-box-11:0", "99999999:", "10:kest-box-11:21:0",
        "10:kest-box-11:01:08:Warning!0:2:17", "10:kest-box-11:011:42949672960:0:0:0:"};
    for (const std::string& text : garbled) {
        EXPECT_FALSE(mvo::kest::decodeBoxRequest(text, read)) << text;
    }
    EXPECT_TRUE(mvo::kest::decodeBoxRequest("10:kest-box-11:01:08:Warning!0:1:0", read));
}

namespace {

// A process as /proc shows it: its parent, its state and when it started
// (which tells it from a later process of the same number).
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
    unsigned long long started = 0;
};

bool read_process(pid_t pid, ProcessEntry& entry)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name between the parentheses may hold anything.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    std::istringstream fields(text.substr(close + 1));
    entry.pid = pid;
    fields >> entry.state >> entry.parent;
    std::string skipped;
    for (int field = 5; field < 22; ++field) {
        fields >> skipped;
    }
    fields >> entry.started;
    return static_cast<bool>(fields);
}

// The process and every process below it.
std::vector<ProcessEntry> process_tree(pid_t top)
{
    std::vector<ProcessEntry> all;
    for (const auto& dir : fs::directory_iterator("/proc")) {
        const std::string name = dir.path().filename().string();
        ProcessEntry entry;
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit) &&
            read_process(static_cast<pid_t>(std::stol(name)), entry)) {
            all.push_back(entry);
        }
    }
    std::vector<ProcessEntry> tree;
    for (const ProcessEntry& entry : all) {
        if (entry.pid == top) {
            tree.push_back(entry);
        }
    }
    for (std::size_t next = 0; next < tree.size(); ++next) {
        for (const ProcessEntry& entry : all) {
            if (entry.parent == tree[next].pid) {
                tree.push_back(entry);
            }
        }
    }
    return tree;
}

bool still_runs(const ProcessEntry& entry)
{
    ProcessEntry now;
    return read_process(entry.pid, now) && now.started == entry.started && now.state != 'Z' && now.state != 'X';
}

// A font of the test's own for the X server's core fonts, which the system
// box library draws its text with: every printable ASCII character a filled
// 6 by 12 cell, under the names the library asks for (Latin-1 and Unicode).
std::string write_box_font(const fs::path& folder)
{
    fs::create_directories(folder);
    std::ostringstream bdf;
    bdf << "STARTFONT 2.1\nFONT -kest-box-medium-r-normal--12-120-75-75-p-60-iso8859-1\nSIZE 12 75 75\n"
           "FONTBOUNDINGBOX 6 12 0 -2\nSTARTPROPERTIES 3\nFONT_ASCENT 10\nFONT_DESCENT 2\nDEFAULT_CHAR 32\n"
           "ENDPROPERTIES\nCHARS 95\n";
    for (int c = 32; c < 127; ++c) {
        bdf << "STARTCHAR c" << c << "\nENCODING " << c << "\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 6 12 0 -2\nBITMAP\n";
        for (int row = 0; row < 12; ++row) {
            bdf << (c == ' ' ? "00\n" : "FC\n");
        }
        bdf << "ENDCHAR\n";
    }
    bdf << "ENDFONT\n";
    kest::testing::write_file((folder / "box.bdf").string(), bdf.str());
    kest::testing::write_file((folder / "fonts.dir").string(),
        "2\nbox.bdf -kest-box-medium-r-normal--12-120-75-75-p-60-iso8859-1\n"
        "box.bdf -kest-box-medium-r-normal--12-120-75-75-p-60-iso10646-1\n");
    return folder.string();
}

// The name of a process's program, as /proc shows it.
std::string process_name(pid_t pid)
{
    std::string name = kest::testing::read_file("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return name;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : "|") + name;
    }
    return text;
}

} // namespace

// The engine's box is its own process tree below the editor. An editor ended
// by SIGKILL, which it cannot answer, takes the whole tree with it, and with
// the tree every window it had on the X server: none is left on the screen.
// The box helper killed alone (the editor fine) takes the process the box
// library forked for the window with it, and the editor goes on.
TEST(EditorProgram, TheEngineBoxGoesWithTheEditorHoweverTheEditorEnds)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    kest::testing::OwnXServer server(write_box_font(fs::current_path() / "box-fonts"));
    if (!server.running()) {
        GTEST_SKIP() << "no X server of the test's own";
    }
    const TopWindows display;
    ASSERT_TRUE(display.connected());

    // Processes left without a parent come to this one, which reaps them.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const bool helper_alone : {false, true}) {
        SCOPED_TRACE(helper_alone ? "the box helper killed alone" : "the editor killed");
        const std::string output_path = (fs::current_path() / "box-kill.out").string();
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const pid_t editor = ::fork();
        ASSERT_GE(editor, 0);
        if (editor == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int output = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
            ::execl(self.c_str(), self.c_str(), "--child", "box-kill", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool editor_reaped = false;
        const auto reap = [&] {
            for (pid_t pid; (pid = ::waitpid(-1, nullptr, WNOHANG)) > 0;) {
                editor_reaped = editor_reaped || pid == editor;
            }
        };
        const auto box_shown = [&display](std::vector<std::string>& windows) {
            windows = display.names();
            return std::find(windows.begin(), windows.end(), "Warning!") != windows.end();
        };

        std::vector<std::string> windows;
        const bool box_up = kest::testing::wait_until([&] { return box_shown(windows); }, 60000, 50);
        const std::vector<ProcessEntry> tree = process_tree(editor);
        // What the kill must end: the whole tree, or the helper's part of it.
        std::vector<ProcessEntry> ended = tree;
        if (helper_alone) {
            const auto helper = std::find_if(tree.begin(), tree.end(), [editor](const ProcessEntry& entry) {
                return entry.parent == editor && process_name(entry.pid).rfind("qtkest_box", 0) == 0;
            });
            ASSERT_NE(helper, tree.end()) << kest::testing::read_file(output_path);
            ended = process_tree(helper->pid);
            ::kill(helper->pid, SIGKILL);
        } else {
            ::kill(editor, SIGKILL);
        }
        EXPECT_TRUE(box_up) << joined(windows) << kest::testing::read_file(output_path);
        // The editor, the box helper and the process the box library forks.
        EXPECT_GE(tree.size(), 3u);
        EXPECT_GE(ended.size(), helper_alone ? 2u : 3u);

        std::vector<ProcessEntry> left;
        kest::testing::wait_until(
            [&] {
                reap();
                left.clear();
                std::copy_if(ended.begin(), ended.end(), std::back_inserter(left), still_runs);
                return left.empty();
            },
            kest::testing::Wait_limit_ms, 20);
        for (const ProcessEntry& entry : left) {
            ADD_FAILURE() << "process " << entry.pid << " of the box's tree still runs";
        }
        kest::testing::wait_until([&] { return !box_shown(windows) && (helper_alone || windows.empty()); },
                                  kest::testing::Wait_limit_ms, 20);
        EXPECT_FALSE(box_shown(windows)) << joined(windows);
        if (helper_alone) {
            // The editor takes the box as not answered and goes on.
            EXPECT_TRUE(kest::testing::wait_until(
                [&] { return kest::testing::read_file(output_path).find("BOX ANSWERED") != std::string::npos; },
                kest::testing::Wait_limit_ms, 20))
                << kest::testing::read_file(output_path);
            EXPECT_TRUE(still_runs(tree.front()));
            ::kill(editor, SIGKILL);
        } else {
            EXPECT_TRUE(windows.empty()) << joined(windows);
        }

        // Nothing of the tree outlives the test.
        for (const ProcessEntry& entry : left) {
            ::kill(entry.pid, SIGKILL);
        }
        kest::testing::wait_until(
            [&] {
                reap();
                return editor_reaped && std::none_of(tree.begin(), tree.end(), still_runs);
            },
            kest::testing::Wait_limit_ms, 20);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(EditorProgram, TheEmptyViewShowsGridAndCompass)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun child = run("grab");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    const std::string grab = child.line("GRAB");
    EXPECT_NE(grab.find("grid 1 1 compass 1 1"), std::string::npos) << grab << child.output;
}

TEST(EditorProgram, TheEngineDrawsOnAnOpenGL33Driver)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    // Newer versions are refused one by one until 3.3 is made.
    const ChildRun child = run("gl33", "", "MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    const std::string grab = child.line("GRAB");
    EXPECT_NE(grab.find("grid 1 1"), std::string::npos) << grab << child.output;
}

int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    if (argc >= 3 && std::string(argv[1]) == "--child") {
        return run_child(argv[2], argc - 3, argv + 3);
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}
