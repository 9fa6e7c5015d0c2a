#include "editor_main.h"

#include "KestApplication.h"
#include "box_request.h"
#include "mission/Editor.h"
#include "ui/KestView.h"
#include "ui/util.h"

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "globalincs/version.h"
#include "osapi/callstack.h"
#include "osapi/dialog_boxes.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "systemvars/systemvars.h"

#include <SDL.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScreen>
#include <QSocketNotifier>
#include <QSplashScreen>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#ifndef KEST_ORGANIZATION_DOMAIN
#define KEST_ORGANIZATION_DOMAIN "farvaneproductions.invalid"
#endif

namespace mvo {
namespace kest {

// Runs in a process that is already broken: only calls that are safe in a
// signal handler, no lock and no allocation (the unwinder was loaded at
// start-up), and no exit processing. The debug log wrote each line through to
// its file as it went.
void crash_handler(int signal_number)
{
    void* frames[CALL_STACK_MAX_FRAMES];
    const int count = backtrace(frames, CALL_STACK_MAX_FRAMES);
    dialogs_write_stderr("Stack: ");
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    dialogs_write_stderr("\n");
    _exit(signal_number);
}

void qt_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = qFormatLogMessage(type, context, message).toUtf8();
    const char* prefix = nullptr;
    switch (type) {
    case QtDebugMsg:
        prefix = "Qt Debug: %s\n";
        break;
    case QtInfoMsg:
        prefix = "Qt Info: %s\n";
        break;
    case QtWarningMsg:
        prefix = "Qt Warning: %s\n";
        break;
    case QtCriticalMsg:
        prefix = "Qt Critical: %s\n";
        break;
    case QtFatalMsg:
        report_error(context.file != nullptr ? context.file : "Unknown", context.line, "Qt Critical: %s",
                     text.constData());
        return;
    }
    log_printf(prefix, text.constData());
    std::fprintf(stderr, prefix, text.constData());
}

namespace {

// SIGINT, SIGTERM and SIGHUP (a terminal's Ctrl+C, the end of a session, a
// closed terminal) close the editor as its close buttons do, so that unsaved
// work is asked about. The handler only writes the signal's number to a pipe
// that the main thread reads. Before the window is up and after it has gone,
// nothing is open to lose: they end the program at once, as they do by
// default.
int Quit_signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t Quit_signals_close_window = 0;
const int Quit_signals[] = {SIGINT, SIGTERM, SIGHUP};

void quit_signal_handler(int signal_number)
{
    if (Quit_signals_close_window == 0) {
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        return;
    }
    const int saved_errno = errno;
    const char number = static_cast<char>(signal_number);
    // A full pipe already holds a request to close: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(Quit_signal_pipe[1], &number, 1);
    errno = saved_errno;
}

// Installed before SDL starts, which then leaves the signals to the program
// instead of turning them into a quit event that no loop of the editor reads.
void install_quit_signals()
{
    if (::pipe2(Quit_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        log_printf("Could not make the pipe of the quit signals: %s\n", std::strerror(errno));
        return;
    }
    struct sigaction action = {};
    action.sa_handler = quit_signal_handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : Quit_signals) {
        sigaction(number, &action, nullptr);
    }
}

// ---- The engine's boxes ----
//
// The engine's boxes wait for their answer outside Qt's loop, where the pipe
// of the quit signals is not read. Each is shown by a process of its own
// while the editor waits for the answer or a quit signal; a signal answers a
// box as its Escape button does (Continue) and stays in the pipe, so that the
// quit asks as soon as the editor is back in its loop. A box without an
// Escape button (the fatal error's) holds the signal back until it is
// answered.
//
// The process is the box helper program, started by exec: the box library
// then runs in a fresh process of one thread, not in a fork of the editor's
// threads, and holds none of the editor's files (its connection to the X
// server above all). It leads a process group of its own, which keeps a
// terminal's Ctrl+C to the editor, and its death signal ends that whole
// group, with the process the box library forks for the window: the box goes
// with the editor however the editor ends. A box provider installed before
// the start (the tests') is run in a forked child instead.

dialog_box_provider Engine_box_shower{nullptr, nullptr};

// A box's own process and the pipe its answer comes through.
struct BoxProcess {
    pid_t pid = -1;
    int answer = -1;
};

// The provider's box in a forked child, which writes the provider's result
// and button to the pipe.
template <typename Show> BoxProcess fork_box_provider(Show show)
{
    int answer_pipe[2];
    if (::pipe2(answer_pipe, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t box = ::fork();
    if (box < 0) {
        ::close(answer_pipe[0]);
        ::close(answer_pipe[1]);
        return {};
    }
    if (box == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (int number : Quit_signals) {
            std::signal(number, SIG_DFL);
        }
        ::close(answer_pipe[0]);
        int result[2] = {-1, -1};
        result[0] = show(&result[1]);
        char line[32];
        const int length = std::snprintf(line, sizeof(line), "%d %d\n", result[0], result[1]);
        [[maybe_unused]] const ssize_t written = ::write(answer_pipe[1], line, static_cast<std::size_t>(length));
        ::_exit(0);
    }
    ::close(answer_pipe[1]);
    return {box, answer_pipe[0]};
}

// The box helper beside the editor's program; empty when it is not there.
const std::string& box_helper_path()
{
    static const std::string path = [] {
        const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const std::string helper =
            (QFileInfo(program).absolutePath() + QLatin1Char('/') + QStringLiteral(KEST_BOX_HELPER)).toStdString();
        return ::access(helper.c_str(), X_OK) == 0 ? helper : std::string();
    }();
    return path;
}

// Starts the box helper with the request on its standard input (a memory
// file: nothing blocks, and a helper that never reads it costs nothing).
// Between the fork and the exec the child makes only system calls: what it
// needs is made before the fork.
BoxProcess start_box_helper(const BoxRequest& request)
{
    const std::string& path = box_helper_path();
    if (path.empty()) {
        return {};
    }
    const std::string bytes = encodeBoxRequest(request);
    const int input = ::memfd_create("kest-box", MFD_CLOEXEC);
    if (input < 0) {
        return {};
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(input, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            ::close(input);
            return {};
        }
        done += static_cast<std::size_t>(written);
    }
    int answer_pipe[2];
    if (::lseek(input, 0, SEEK_SET) != 0 || ::pipe2(answer_pipe, O_CLOEXEC) != 0) {
        ::close(input);
        return {};
    }
    const pid_t editor = ::getpid();
    const std::string editor_text = std::to_string(editor);
    char* const args[] = {const_cast<char*>(path.c_str()), const_cast<char*>(editor_text.c_str()), nullptr};
    const int last_file = static_cast<int>(std::min<long>(::sysconf(_SC_OPEN_MAX), 65536));
    sigset_t no_signals;
    sigemptyset(&no_signals);

    const pid_t box = ::fork();
    if (box == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != editor) {
            ::_exit(127);
        }
        if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(answer_pipe[1], STDOUT_FILENO) < 0) {
            ::_exit(127);
        }
        // The helper keeps none of the editor's files open: a box left
        // behind would hold the editor's window on the screen.
        if (::close_range(3, ~0u, 0) != 0) {
            for (int fd = 3; fd < last_file; ++fd) {
                ::close(fd);
            }
        }
        struct sigaction plain = {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            ::sigaction(number, &plain, nullptr);
        }
        ::sigprocmask(SIG_SETMASK, &no_signals, nullptr);
        ::execv(path.c_str(), args);
        ::_exit(127);
    }
    ::close(input);
    ::close(answer_pipe[1]);
    if (box < 0) {
        ::close(answer_pipe[0]);
        return {};
    }
    return {box, answer_pipe[0]};
}

// The box's result and button, or signal_answer (when there is one) with
// result 0 as soon as a quit signal comes. -1 when the process gave no answer.
int wait_for_box(BoxProcess box, const int* signal_answer, int* button_id)
{
    const bool answers_signals = signal_answer != nullptr && Quit_signal_pipe[0] >= 0;
    std::string text;
    bool ended = false;
    bool signalled = false;
    for (;;) {
        pollfd waits[2] = {{box.answer, POLLIN, 0}, {Quit_signal_pipe[0], POLLIN, 0}};
        if (::poll(waits, answers_signals ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (waits[0].revents != 0) {
            char buffer[64];
            const ssize_t got = ::read(box.answer, buffer, sizeof(buffer));
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            ended = true;
            break;
        }
        if (answers_signals && waits[1].revents != 0) {
            log_printf("Received a quit signal: the engine's box is answered as its Escape button\n");
            signalled = true;
            break;
        }
    }
    if (!ended) {
        // The whole group: the box library's own process with it.
        ::kill(-box.pid, SIGKILL);
        ::kill(box.pid, SIGKILL);
    }
    ::close(box.answer);
    while (::waitpid(box.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (signalled) {
        *button_id = *signal_answer;
        return 0;
    }
    int result = -1;
    int button = -1;
    if (!ended || std::sscanf(text.c_str(), "%d %d", &result, &button) != 2) {
        return -1;
    }
    *button_id = button;
    return result;
}

const int* escape_answer(const SDL_MessageBoxData* data)
{
    for (int i = 0; i < data->numbuttons; ++i) {
        if ((data->buttons[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0) {
            return &data->buttons[i].buttonid;
        }
    }
    return nullptr;
}

// Shows a box apart from the editor and waits: the installed provider's
// (provided, when there is one) in a forked child, or here where a quit
// signal cannot come (no Escape answer, or the signals are not taken); else
// the box helper's, or here (shown_here) when the helper cannot start.
int show_box_apart(const std::function<int(int*)>& provided, const BoxRequest& request, const int* escape,
                   int* button_id, const std::function<int(int*)>& shown_here)
{
    if (provided) {
        if (escape == nullptr || Quit_signal_pipe[0] < 0) {
            return provided(button_id);
        }
        const BoxProcess box = fork_box_provider(provided);
        return box.pid < 0 ? provided(button_id) : wait_for_box(box, escape, button_id);
    }
    const BoxProcess box = start_box_helper(request);
    if (box.pid < 0) {
        log_printf("The box helper could not be started: the editor shows the box itself\n");
        return shown_here(button_id);
    }
    return wait_for_box(box, escape, button_id);
}

int show_engine_box(const SDL_MessageBoxData* data, int* button_id)
{
    std::function<int(int*)> provided;
    if (Engine_box_shower.show_box != nullptr) {
        provided = [data](int* chosen) { return Engine_box_shower.show_box(data, chosen); };
    }
    BoxRequest request;
    request.flags = data->flags;
    request.title = data->title != nullptr ? data->title : "";
    request.message = data->message != nullptr ? data->message : "";
    for (int i = 0; i < data->numbuttons; ++i) {
        const SDL_MessageBoxButtonData& button = data->buttons[i];
        request.buttons.push_back({button.flags, button.buttonid, button.text != nullptr ? button.text : ""});
    }
    return show_box_apart(provided, request, escape_answer(data), button_id,
                          [data](int* chosen) { return SDL_ShowMessageBox(data, chosen); });
}

// The editor's windows are Qt's: the engine's boxes have no parent window.
// A quit signal answers the box as its OK does.
int show_engine_simple_box(Uint32 flags, const char* title, const char* text, SDL_Window* parent)
{
    static const int ok_answer = 0;
    std::function<int(int*)> provided;
    if (Engine_box_shower.show_simple_box != nullptr) {
        provided = [=](int*) { return Engine_box_shower.show_simple_box(flags, title, text, parent); };
    }
    BoxRequest request;
    request.simple = true;
    request.flags = flags;
    request.title = title != nullptr ? title : "";
    request.message = text != nullptr ? text : "";
    int unused = 0;
    return show_box_apart(provided, request, &ok_answer, &unused,
                          [=](int*) { return SDL_ShowSimpleMessageBox(flags, title, text, parent); });
}

// ---- Quitting ----

// A quit signal taken but not yet acted on, and whether the closing asks now.
bool Quit_pending = false;
bool Quit_closing = false;
// Above 0 while the engine's busy pump runs the events in the middle of its
// work (a mission load): the work ends first.
int Busy_pumping = 0;
QTimer* Quit_retry = nullptr;

// The boxes that ask something of the user themselves; their answer comes
// first, and the quit signal waits for it.
bool asks_the_user(const QWidget* widget)
{
    return widget->inherits("QMessageBox") || widget->inherits("QFileDialog") || widget->inherits("QInputDialog") ||
           widget->inherits("QProgressDialog") || widget->inherits("QColorDialog") || widget->inherits("QFontDialog") ||
           widget->inherits("QErrorMessage");
}

// Closes what is open as the close buttons do, the top modal dialog first,
// then the other dialogs and the main windows; each asks about its work.
// False when one of them stayed open: the editor keeps running.
bool close_editor_windows()
{
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (modal->isVisible()) {
            return false;
        }
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(widget) != nullptr && widget->isVisible()) {
            widget->close();
            if (widget->isVisible()) {
                return false;
            }
        }
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* view = qobject_cast<KestView*>(widget); view != nullptr && view->isVisible()) {
            view->close();
            if (view->isVisible()) {
                return false;
            }
        }
    }
    return true;
}

void act_on_quit_signal()
{
    if (!Quit_pending || Quit_closing) {
        return;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    if (Busy_pumping > 0 || (modal != nullptr && asks_the_user(modal))) {
        Quit_retry->start();
        return;
    }
    Quit_closing = true;
    log_printf("Received a quit signal: closing the editor's windows\n");
    if (!close_editor_windows()) {
        log_printf("The editor keeps running: a window stayed open\n");
    }
    Quit_closing = false;
    Quit_pending = false;
}

// From here on a quit signal closes the shown windows, one question at a
// time: a signal that comes while a window asks is taken by that question.
// The notifier and the timer live as long as the application.
void send_quit_signals_to_windows(QObject* application)
{
    if (Quit_signal_pipe[0] < 0) {
        return;
    }
    Quit_retry = new QTimer(application);
    Quit_retry->setSingleShot(true);
    Quit_retry->setInterval(100);
    QObject::connect(Quit_retry, &QTimer::timeout, application, &act_on_quit_signal);
    auto* notifier = new QSocketNotifier(Quit_signal_pipe[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [] {
        char numbers[16];
        while (::read(Quit_signal_pipe[0], numbers, sizeof(numbers)) > 0) {
        }
        if (Quit_closing) {
            return;
        }
        Quit_pending = true;
        act_on_quit_signal();
    });
    Quit_signals_close_window = 1;
}

// Keeps the windows answering while the engine loads models and missions.
void busy_pump(int)
{
    ++Busy_pumping;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --Busy_pumping;
}

void show_stage(QSplashScreen& splash, const QString& text)
{
    splash.showMessage(text, Qt::AlignHCenter | Qt::AlignBottom, Qt::white);
}

} // namespace

std::unordered_map<int, QString> stage_texts()
{
    return {
        {0, QApplication::tr("Initializing OS interface")},
        {1, QApplication::tr("Parsing command line")},
        {2, QApplication::tr("Initializing Timer")},
        {3, QApplication::tr("Initializing CFile")},
        {5, QApplication::tr("Initializing locale")},
        {6, QApplication::tr("Initializing sound")},
        {7, QApplication::tr("Initializing graphics")},
        {8, QApplication::tr("Initializing scripting")},
        {9, QApplication::tr("Initializing Fonts")},
        {10, QApplication::tr("Initializing keyboard")},
        {11, QApplication::tr("Initializing mouse")},
        {12, QApplication::tr("Initializing particles")},
        {13, QApplication::tr("Initializing IFF")},
        {14, QApplication::tr("Initializing objects")},
        {15, QApplication::tr("Initializing model system")},
        {16, QApplication::tr("Initializing species")},
        {17, QApplication::tr("Initializing briefing icons")},
        {18, QApplication::tr("Initializing HUD comm orders")},
        {19, QApplication::tr("Initializing alpha colors")},
        {20, QApplication::tr("Initializing briefing icons")},
        {21, QApplication::tr("Initializing briefings")},
        {22, QApplication::tr("Initializing AI")},
        {23, QApplication::tr("Initializing AI profiles")},
        {24, QApplication::tr("Initializing armors")},
        {25, QApplication::tr("Initializing weaponry")},
        {26, QApplication::tr("Initializing medals")},
        {27, QApplication::tr("Initializing glow points")},
        {28, QApplication::tr("Initializing ships")},
        {29, QApplication::tr("Initializing parser")},
        {30, QApplication::tr("Initializing techroom intel")},
        {31, QApplication::tr("Initializing nebulas")},
        {32, QApplication::tr("Initializing stars")},
        {33, QApplication::tr("Initializing SSMs")},
        {34, QApplication::tr("Initializing event music")},
        {35, QApplication::tr("Initializing fiction viewer")},
        {36, QApplication::tr("Initializing command briefing")},
        {37, QApplication::tr("Initializing campaign system")},
        {38, QApplication::tr("Initializing nebula lightning")},
        {39, QApplication::tr("Initializing FFmpeg")},
        {40, QApplication::tr("Initializing dynamic SEXP system")},
        {41, QApplication::tr("Running game init scripting hook")},
    };
}

int editor_main(int argc, char** argv)
{
    std::signal(SIGSEGV, crash_handler);
    init_call_stack_symbols();

    // The log carries the editor's name from its first line.
    Kest_running = true;
    open_debug_log();
    install_quit_signals();
    // Boxes the engine shows before the window is up too: a signal then
    // ends the program anyway.
    Engine_box_shower = dialogs_set_box_provider(dialog_box_provider{show_engine_box, show_engine_simple_box});
    qInstallMessageHandler(qt_message_handler);
    SDL_SetMainReady();

    QCoreApplication::setOrganizationName(QStringLiteral("FarvaneProductions"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(KEST_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("qtKEST"));
    // Qt answers applicationDirPath only once its application exists, and the
    // plug-ins are looked up while it is made: the program's folder comes from
    // the system.
    QCoreApplication::addLibraryPath(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));

    int exitCode = -1;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationDisplayName(
            QApplication::tr("qtKEST v%1").arg(QString::fromLatin1(VERSION_FULL_STRING)));
        QLoggingCategory* category = QLoggingCategory::defaultCategory();
        category->setEnabled(QtDebugMsg, true);
        category->setEnabled(QtInfoMsg, true);
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/V_kest.ico")));

        KestApplication kestApplication;

        QSplashScreen splash(QPixmap(QStringLiteral(":/images/splash.png")));
        splash.show();
        QCoreApplication::processEvents(QEventLoop::AllEvents);

        auto editor = std::make_unique<Editor>();
        const std::string root = QDir::toNativeSeparators(QDir::current().absolutePath()).toStdString();
        const auto texts = stage_texts();

        const bool started = initialize(root, argc, argv, editor.get(), [&texts, &splash](const SubSystem& stage) {
            const auto found = texts.find(static_cast<int>(stage));
            if (found != texts.end()) {
                show_stage(splash, found->second);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        });

        if (started) {
            show_stage(splash, QApplication::tr("Showing editor window"));
            splash.finish(QApplication::activeWindow());

            busy_begin(busy_pump);

            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* view = qobject_cast<KestView*>(widget)) {
                    // Without a window manager nothing maximises the window,
                    // which would keep its form's small design size.
                    if (const QScreen* screen = view->screen()) {
                        view->setGeometry(firstWindowGeometry(screen->availableGeometry()));
                    }
                    view->showMaximized();
                }
            }
            send_quit_signals_to_windows(&app);

            emit kestApplication.initializeComplete();

            if (!Cmdline_start_mission.empty()) {
                Editor* document = editor.get();
                const std::string path = Cmdline_start_mission;
                QTimer::singleShot(500, [document, path]() { document->loadMission(path); });
            }

            exitCode = QGuiApplication::exec();
            Quit_signals_close_window = 0;
        }
    }
    dialogs_set_box_provider(Engine_box_shower);
    return exitCode;
}

} // namespace kest
} // namespace mvo
