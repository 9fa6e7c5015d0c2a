// End to end on loopback: this process is a standalone server running its
// window's loop (standalone_main, the multiplayer frame on the loop's timer);
// a forked process is a client that joins, reports, and leaves when told.
// The checks run from a timer inside the window's loop. Both run on the real
// clock; every wait is bounded, and the client ends itself after 30 s
// whatever happens.
#include "ui/standalone/StandaloneWindow.h"

#include "net_game.h"

#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using kest::testing::ForkedMachine;
using kest::testing::read_pipe_line;
using kest::testing::write_pipe_line;
using kest::testing::multi_frames_until;
using mvo::kest::standalone::StandaloneWindow;
using namespace net_game_testing;

class StandaloneEndToEnd : public NetGameTest
{
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        timer_stop();
        timer_set_counter_source(nullptr, 0);
        timer_start();
    }

    // The client's life in the forked process; never returns and never
    // touches Qt.
    [[noreturn]] void run_client(const net_address& server, int report_fd, int command_fd)
    {
        alarm(30);
        const bool joined = join_as_guest(server);
        write_pipe_line(report_fd, joined ? "joined" : "not joined");
        std::string command;
        multi_frames_until(
            [&] {
                command = read_pipe_line(command_fd, 0);
                return !command.empty();
            },
            15);
        multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
        // Long enough for the leave to go out.
        multi_frames_until([] { return false; }, 1);
        _exit(0);
    }
};

TEST_F(StandaloneEndToEnd, AClientJoinsTheWindowShowsItAndItsLeavingResetsTheServer)
{
    make_master(true);
    mvo::kest::standalone::installStandaloneHooks();
    const net_address server = vlnet_local_address();
    ForkedMachine forked;
    ASSERT_TRUE(forked.start([&](int report, int command) { run_client(server, report, command); }));

    // What the window showed, read from inside its loop.
    std::string client_report;
    QString line;
    QString callsign;
    QString host_connected;
    bool reset_seen = false;
    int step = 0;
    QElapsedTimer waited;
    waited.start();
    QTimer checks;
    QObject::connect(&checks, &QTimer::timeout, [&] {
        StandaloneWindow* window = StandaloneWindow::current();
        if (window == nullptr) {
            return;
        }
        auto* connections = window->findChild<QListWidget*>(QStringLiteral("connectionList"));
        if (step == 0) {
            if (client_report.empty()) {
                client_report = read_pipe_line(forked.report(), 0);
            }
            if (!client_report.empty() && connections->count() == 1) {
                line = connections->item(0)->text();
                callsign = window->findChild<QComboBox*>(QStringLiteral("playerInfoSelector"))->currentText();
                host_connected = window->findChild<QLabel*>(QStringLiteral("hostConnectedLabel"))->text();
                // Something the reset clears.
                standalone_set_frame_rate(25.0f);
                write_pipe_line(forked.command(), "leave");
                step = 1;
            }
        } else if (step == 1) {
            if (window->findChild<QLabel*>(QStringLiteral("frameRateLabel"))->text() == QStringLiteral("0.0") &&
                connections->count() == 0) {
                reset_seen = true;
                step = 2;
            }
        }
        if (step == 2 || waited.elapsed() > 40000) {
            window->shutdown();
        }
    });
    checks.start(10);
    while (gameseq_get_event() != -1) {
    }
    standalone_main();
    checks.stop();

    EXPECT_EQ(client_report, "joined");
    char expected_line[64];
    char address[64] = "";
    vlnet_addr_to_string(server.addr, address, sizeof(address));
    std::snprintf(expected_line, sizeof(expected_line), "%s", address);
    EXPECT_TRUE(line.startsWith(QString::fromLatin1(expected_line))) << line.toStdString();
    EXPECT_EQ(callsign, QStringLiteral("Guest"));
    EXPECT_EQ(host_connected, QStringLiteral("Host connected ? Yes"));
    EXPECT_TRUE(reset_seen);
    EXPECT_EQ(StandaloneWindow::current(), nullptr);
    // The reset returned the server to its main state before the shutdown.
    int event = gameseq_get_event();
    int main_states = 0;
    while (event == GS_EVENT_STANDALONE_MAIN) {
        ++main_states;
        event = gameseq_get_event();
    }
    EXPECT_GE(main_states, 1);
    EXPECT_EQ(event, GS_EVENT_QUIT_GAME);

    const int status = forked.finish(5000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
