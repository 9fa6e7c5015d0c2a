// The network code's standalone hooks, which reach the one window, and the
// loop that runs the window with the server's frame.
#include "ui/standalone/StandaloneWindow.h"

#include "network/multi.h"
#include "network/stand_gui.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace mvo
{
namespace kest
{
namespace standalone
{

namespace
{

// Looks the window up anew at each use instead of keeping a pointer, so a hook called before the
// window exists or after it is deleted gets null and does nothing.
StandaloneWindow* window()
{
    return StandaloneWindow::current();
}

// Frames per second to the timer's interval.
int frameInterval(int framecap)
{
    // Whole milliseconds, truncated: a cap of 30 gives 33 ms, the slider's top of 100 gives 10 ms.
    // A cap of 0 or less counts as 1, which avoids dividing by zero and gives 1000 ms.
    return 1000 / std::max(framecap, 1);
}

} // namespace

bool runStandalone(void (*serverFrame)())
{
    // Qt widgets need the QApplication first. An existing window also refuses the call, since the
    // constructor would otherwise redirect current() to a second one.
    if (QApplication::instance() == nullptr || window() != nullptr) {
        return false;
    }
    QPointer<StandaloneWindow> shown = new StandaloneWindow;
    // Closing must not delete the window, because it is still used after the loop ends; the delete
    // below ends its life. Should something else delete it earlier, the QPointer turns null and
    // that delete does nothing.
    shown->setAttribute(Qt::WA_DeleteOnClose, false);
    QEventLoop loop;
    QTimer frames;
    // The server's frame runs on this thread between the window's events.
    QObject::connect(&frames, &QTimer::timeout, [serverFrame] {
        if (serverFrame != nullptr) {
            serverFrame();
        }
    });
    // A new interval takes effect on the running timer, so moving the slider changes the server's
    // pace without a restart.
    QObject::connect(shown.data(), &StandaloneWindow::framecapChanged,
                     [&frames](int framecap) { frames.setInterval(frameInterval(framecap)); });
    // Connected before the loop starts. StandaloneWindow::shutdown ends in done(), which emits
    // finished, and this is what lets exec() return.
    QObject::connect(shown.data(), &QDialog::finished, &loop, &QEventLoop::quit);
    frames.start(frameInterval(shown->framecap()));
    shown->show();
    loop.exec();
    frames.stop();
    // The destructor clears the current window, so the hooks fall silent again and a later run is
    // accepted.
    delete shown.data();
    return true;
}

void installStandaloneHooks()
{
    // The lambdas capture nothing and go through window() at each call, so the hooks can be
    // installed before any window is made and stay valid from one window to the next.
    standalone_gui_hooks hooks;
    hooks.run = runStandalone;
    hooks.add_log_line = [](const char* line) {
        if (window() != nullptr) {
            window()->addLogLine(line);
        }
    };
    hooks.add_chat_text = [](const char* text, int playerIndex, bool withSender) {
        if (window() != nullptr) {
            window()->addChatText(text, playerIndex, withSender);
        }
    };
    hooks.add_player = [](const net_player_record* player) {
        if (window() != nullptr) {
            window()->addPlayer(*player);
        }
    };
    // Without a window the answer is false, meaning that this was not the last connection.
    hooks.remove_player = [](const net_player_record* player) {
        return window() != nullptr && window()->removePlayer(*player);
    };
    hooks.update_ping = [](const net_player_record* player) {
        if (window() != nullptr) {
            window()->updatePing(*player);
        }
    };
    hooks.do_frame = [] {
        if (window() != nullptr) {
            window()->doFrame();
        }
    };
    hooks.reset_window = [] {
        if (window() != nullptr) {
            window()->resetWindow();
        }
    };
    hooks.start_refresh = [] {
        if (window() != nullptr) {
            window()->startRefresh();
        }
    };
    // The pointer leads into the window's own string, so it must not be kept past the window's end
    // either.
    hooks.password = []() -> const char* { return window() != nullptr ? window()->password() : ""; };
    hooks.is_banned_name = [](const char* callsign) { return window() != nullptr && window()->isBannedName(callsign); };
    hooks.set_state_text = [](const char* text) {
        if (window() != nullptr) {
            window()->setStateText(text);
        }
    };
    hooks.set_game_name = [](const char* name) {
        if (window() != nullptr) {
            window()->setGameName(name);
        }
    };
    hooks.set_frame_rate = [](float framesPerSecond) {
        if (window() != nullptr) {
            window()->setFrameRate(framesPerSecond);
        }
    };
    hooks.set_mission_time = [](float seconds) {
        if (window() != nullptr) {
            window()->setMissionTime(seconds);
        }
    };
    hooks.set_framecap_text = [](int framecap) {
        if (window() != nullptr) {
            window()->setFramecapText(framecap);
        }
    };
    hooks.reset_goals = [] {
        if (window() != nullptr) {
            window()->resetGoals();
        }
    };
    hooks.open_message = [](const char* title) {
        if (window() != nullptr) {
            window()->openMessage(title);
        }
    };
    hooks.set_message_line = [](const char* text, int line) {
        if (window() != nullptr) {
            window()->setMessageLine(text, line);
        }
    };
    hooks.close_message = [] {
        if (window() != nullptr) {
            window()->closeMessage();
        }
    };
    standalone_set_gui_hooks(hooks);
}

} // namespace standalone
} // namespace kest
} // namespace mvo
