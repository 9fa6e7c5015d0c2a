// The standalone window driven through the network code's hooks and its own
// widgets, on a standalone master of the network game tests. Xvfb and the
// offscreen platform have no tray host, so the tray and its menu are built
// and driven directly.
#include "ui/standalone/StandaloneTexts.h"
#include "ui/standalone/StandaloneWindow.h"

#include "net_game.h"

#include "cfile/cfile.h"
#include "network/multi_endgame.h"
#include "network/stand_gui.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{

using mvo::kest::standalone::StandaloneWindow;
using net_game_testing::NetGameTest;

// Each test gets a fresh window on a standalone master and works it from one of two sides. It
// calls the standalone_* functions as the network code does and reads the widgets, or it works the
// widgets and reads Netgame, Multi_options_g and the window's signals. Widgets are found by object
// name, so a renamed widget breaks the tests that look it up. standalone_main() is not running
// here: a test that needs a refresh calls standalone_do_frame() itself.
class StandaloneWindowTest : public NetGameTest
{
protected:
    void SetUp() override
    {
        // The order matters: the game state, the master and the hooks are all in place before the
        // window's constructor runs.
        NetGameTest::SetUp();
        make_master(true);
        mvo::kest::standalone::installStandaloneHooks();
        m_window = std::make_unique<StandaloneWindow>();
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes first, so that its destructor still runs with the base fixture's game
        // state set up.
        m_window.reset();
        NetGameTest::TearDown();
    }

    // Looks a widget up by both type and object name. gtest's ASSERT macros cannot be used in a
    // function that returns a value, so a wrong name is recorded as a failure here and the null
    // pointer still goes to the caller.
    template <typename T> T* child(const char* name) const
    {
        T* found = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }

    // A connected guest at the index from 127.0.0.1 at the port, in the window.
    net_player_record& guest(int index, const char* callsign, short id, ushort port)
    {
        // The record is filled in before the window hears of it. The reference returned lets a
        // test change the ping, flags or statistics afterwards, as the network code would, and
        // then ask for an update.
        net_player_record& np = add_participant(
            index, kest::testing::loopback_address(kest::testing::LoopbackFamily::V4Mapped, port), callsign, id);
        standalone_add_player(&np);
        return np;
    }

    std::unique_ptr<StandaloneWindow> m_window;
};

TEST_F(StandaloneWindowTest, CaptionPagesAndTheOneShutdownButton)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Morvane Standalone 21.1.0.20210204"));
    const auto* pages = child<QTabWidget>("pages");
    ASSERT_EQ(pages->count(), 5);
    const char* titles[] = {"Connections", "Multi-Player", "Player info", "God Stuff", "Debug"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pages->tabText(i), QString::fromLatin1(titles[i]));
    }
    EXPECT_EQ(child<QPushButton>("shutdownButton")->text(), QStringLiteral("Shutdown"));
    // The window is a QDialog but must carry none of the usual dialog buttons. QPushButton::text()
    // keeps the mnemonic's ampersand, so "Apply" is looked for in both spellings.
    for (const QPushButton* button : m_window->findChildren<QPushButton*>()) {
        for (const char* gone : {"OK", "Cancel", "&Apply", "Apply", "Help"}) {
            EXPECT_NE(button->text(), QString::fromLatin1(gone));
        }
    }
    EXPECT_TRUE(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(m_window->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(child<QSlider>("framecapSlider")->value(), 30);
    EXPECT_EQ(child<QLineEdit>("gameNameEdit")->maxLength(), 32);
    EXPECT_EQ(child<QLineEdit>("passwordEdit")->maxLength(), 16);
    EXPECT_EQ(child<QLineEdit>("chatEdit")->maxLength(), 125);
    // isHidden() is true only for a widget that was itself hidden. isVisible() would also be false
    // for a button that merely sits on a page not in front, and so would prove nothing here.
    EXPECT_TRUE(child<QPushButton>("sendButton")->isHidden());
}

TEST_F(StandaloneWindowTest, PingTextsAndHitPercentages)
{
    using mvo::kest::standalone::hitPercent;
    using mvo::kest::standalone::pingText;
    // The limit is exclusive: 1001 ms is already "> 1 sec", while exactly 1000 ms is still shown
    // as a number.
    EXPECT_EQ(pingText(1500), QStringLiteral("> 1 sec"));
    EXPECT_EQ(pingText(1001), QStringLiteral("> 1 sec"));
    EXPECT_EQ(pingText(1000), QStringLiteral("1000 ms"));
    EXPECT_EQ(pingText(300), QStringLiteral("300 ms"));
    const struct {
        unsigned hits, shots;
        // No shots gives 0 instead of a division by zero, even with 5 hits. 2 of 3 is 66.67 and is
        // cut to 66, not rounded. The last case needs a product wider than 32 bits: 4000000000 *
        // 100 would wrap to 568041472, and dividing that by the shots would give 0 instead of 100.
        int percent;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {4000000000u, 4000000000u, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(hitPercent(c.hits, c.shots), c.percent) << c.hits << "/" << c.shots;
    }
}

TEST_F(StandaloneWindowTest, ParticipantsComeAndGoWithTheirLinesSelectorsAndPings)
{
    auto* connections = child<QListWidget>("connectionList");
    auto* info = child<QComboBox>("playerInfoSelector");
    auto* chat_selector = child<QComboBox>("chatPlayerSelector");
    EXPECT_EQ(text("hostConnectedLabel"), QStringLiteral("Host connected ? No"));
    EXPECT_EQ(text("connectionCountLabel"), QStringLiteral("# Connections : 0"));

    // Two guests behind one address, the first the game host.
    net_player_record& host =
        add_participant(1, kest::testing::loopback_address(kest::testing::LoopbackFamily::V4Mapped, 7001), "Alpha", 5);
    // guest() is not used for this one because it tells the window at once; the host flag and the
    // ship class have to be in the record before standalone_add_player() sees it.
    host.flags |= NETINFO_FLAG_GAME_HOST;
    host.p_info.ship_class = 0;
    standalone_add_player(&host);
    // A null record must add nothing: the count below is 2, Alpha and Bravo.
    standalone_add_player(nullptr);
    net_player_record& other = guest(2, "Bravo", 6, 7002);
    ASSERT_EQ(connections->count(), 2);
    // The line shows the address without the port, so both guests read the same. A line's text
    // therefore cannot tell which participant it belongs to.
    EXPECT_EQ(connections->item(0)->text(), QStringLiteral("::ffff:127.0.0.1"));
    EXPECT_EQ(connections->item(1)->text(), QStringLiteral("::ffff:127.0.0.1"));
    EXPECT_EQ(info->count(), 2);
    // The first player added becomes the selected one, and adding Bravo does not move the
    // selection.
    EXPECT_EQ(info->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(chat_selector->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(text("shipClassLabel"), QStringLiteral("Test Fighter"));
    EXPECT_EQ(text("hostConnectedLabel"), QStringLiteral("Host connected ? Yes"));
    EXPECT_EQ(text("connectionCountLabel"), QStringLiteral("# Connections : 2"));

    // A negative average means there is no ping to show: the line stays the bare address. With
    // 1500 the text is appended, and only to Bravo's line, although Alpha's has the same address.
    other.ping.ping_avg = -1;
    standalone_update_ping(&other);
    EXPECT_EQ(connections->item(1)->text(), QStringLiteral("::ffff:127.0.0.1"));
    other.ping.ping_avg = 1500;
    standalone_update_ping(&other);
    EXPECT_EQ(connections->item(1)->text(), QStringLiteral("::ffff:127.0.0.1, > 1 sec"));
    EXPECT_EQ(connections->item(0)->text(), QStringLiteral("::ffff:127.0.0.1"));
    EXPECT_EQ(text("pingLabel"), QString()) << "only the selected player's ping is shown";
    host.ping.ping_avg = 300;
    standalone_update_ping(&host);
    EXPECT_EQ(connections->item(0)->text(), QStringLiteral("::ffff:127.0.0.1, 300 ms"));
    EXPECT_EQ(text("pingLabel"), QStringLiteral("300 ms"));

    // The kick takes the selected line's participant, not the first one at
    // its address.
    QSignalSpy kicked(m_window.get(), &StandaloneWindow::participantKicked);
    // Adding lines selects none of them, so this click has nobody to kick.
    QTest::mouseClick(child<QPushButton>("kickButton"), Qt::LeftButton);
    EXPECT_EQ(kicked.count(), 0) << "no line selected";
    connections->setCurrentRow(1);
    QTest::mouseClick(child<QPushButton>("kickButton"), Qt::LeftButton);
    ASSERT_EQ(kicked.count(), 1);
    // The signal carries the participant's index, the 2 given to guest(), and not the row, which
    // is 1.
    EXPECT_EQ(kicked.at(0).at(0).toInt(), 2);

    // The game host leaves: its line and entries go, the texts follow.
    host.flags &= ~NETINFO_FLAG_CONNECTED;
    // False says that the game goes on, since Bravo is still there. Removing Bravo below returns
    // true and leaves a game exit pending.
    EXPECT_FALSE(standalone_remove_player(&host));
    ASSERT_EQ(connections->count(), 1);
    // With equal addresses, the ping text is what proves that Bravo's line stayed and Alpha's
    // went.
    EXPECT_EQ(connections->item(0)->text(), QStringLiteral("::ffff:127.0.0.1, > 1 sec"));
    EXPECT_EQ(info->count(), 1);
    EXPECT_EQ(chat_selector->findText(QStringLiteral("Alpha")), -1);
    // The removed player was the selected one, so the selection passes to the one who is left.
    EXPECT_EQ(info->currentText(), QStringLiteral("Bravo"));
    EXPECT_EQ(text("hostConnectedLabel"), QStringLiteral("Host connected ? No"));
    EXPECT_FALSE(multi_game_exit_pending());
    // The last one leaves: the game ends, and the server must reset.
    EXPECT_TRUE(standalone_remove_player(&other));
    EXPECT_EQ(connections->count(), 0);
    EXPECT_EQ(info->count(), 0);
    EXPECT_EQ(text("connectionCountLabel"), QStringLiteral("# Connections : 0"));
    EXPECT_TRUE(multi_game_exit_pending());
}

TEST_F(StandaloneWindowTest, StatisticsOfTheSelectedPilotWithTruncatedPercentages)
{
    net_player_record& np = guest(1, "Alpha", 5, 7001);
    // These values are set after guest() has put the player in the window, so the labels can only
    // get them from the refresh below.
    scoring_struct& stats = np.m_player->stats;
    stats.score = 1200;
    stats.kill_count = 7;
    stats.kill_count_ok = 5;
    stats.assists = 2;
    stats.p_shots_fired = 3;
    stats.p_shots_hit = 2;
    stats.p_bonehead_hits = 1;
    stats.m_score = 40;
    stats.m_s_shots_fired = 7;
    stats.m_s_shots_hit = 6;
    stats.m_s_bonehead_hits = 0;
    // The 500 ms refresh redraws the selected player.
    standalone_do_frame();
    // kill_count_ok does not appear as 5: one of the two neighbouring 2s is 7 - 5, the other is
    // the assists. 66 and 33 are the 2 hits and the 1 bonehead hit out of 3 primary shots, both
    // cut. The last five are the secondary weapons, for which nothing was set.
    const char* all_time[] = {"1200", "7", "2", "2", "3", "2", "1", "66", "33", "0", "0", "0", "0", "0"};
    // The same order for the mission's values, here with only the score and the secondary weapons
    // set: 6 hits of 7 shots are 85.7, shown as 85.
    const char* mission[] = {"40", "0", "0", "0", "0", "0", "0", "0", "0", "7", "6", "0", "85", "0"};
    for (int i = 0; i < 14; ++i) {
        // The labels are numbered in one run: statistic0 to statistic13 are the all-time values,
        // statistic14 to statistic27 the mission's. The temporary byte array behind constData()
        // lives until the full expression ends, so the pointer holds during text().
        EXPECT_EQ(text(QStringLiteral("statistic%1").arg(i).toLatin1().constData()), QString::fromLatin1(all_time[i]))
            << i;
        EXPECT_EQ(text(QStringLiteral("statistic%1").arg(14 + i).toLatin1().constData()),
                  QString::fromLatin1(mission[i]))
            << i;
    }
}

TEST_F(StandaloneWindowTest, TheNetgameTextsRefreshAndTheResetEmptiesTheWindow)
{
    Netgame.max_players = 8;
    Netgame.options.max_observers = 3;
    Netgame.security = 77;
    Netgame.respawn = 4;
    standalone_do_frame();
    EXPECT_EQ(text("maxPlayersLabel"), QStringLiteral("8"));
    EXPECT_EQ(text("maxObserversLabel"), QStringLiteral("3"));
    EXPECT_EQ(text("securityLabel"), QStringLiteral("77"));
    EXPECT_EQ(text("respawnsLabel"), QStringLiteral("4"));
    // Not due again before 100 ms have passed.
    standalone_start_refresh();
    Netgame.max_players = 5;
    standalone_do_frame();
    // The old value must still stand: the new one is in Netgame, but the frame came before the
    // refresh was due.
    EXPECT_EQ(text("maxPlayersLabel"), QStringLiteral("8"));
    // 150 ms on the test clock passes the 100 ms limit without a real wait.
    kest::testing::advance_test_clock(150);
    standalone_do_frame();
    EXPECT_EQ(text("maxPlayersLabel"), QStringLiteral("5"));

    guest(1, "Alpha", 5, 7001);
    standalone_add_chat_text("hello", 1, true);
    standalone_add_log_line("kept");
    // Both values are rounded to one decimal, 29.96 to 30.0 and 12.34 to 12.3. The frame rate is
    // shown on two pages, and one call must update both labels.
    standalone_set_frame_rate(29.96f);
    standalone_set_mission_time(12.34f);
    EXPECT_EQ(text("frameRateLabel"), QStringLiteral("30.0"));
    EXPECT_EQ(text("chatFrameRateLabel"), QStringLiteral("30.0"));
    EXPECT_EQ(text("missionTimeLabel"), QStringLiteral("  :  12.3"));
    auto* goals = child<QTreeWidget>("goalTree");
    // Put straight into the tree so that the reset has a goal to clear. The parent item takes
    // ownership of the new one.
    goals->topLevelItem(0)->addChild(new QTreeWidgetItem(QStringList(QStringLiteral("goal"))));

    standalone_reset_window();
    EXPECT_EQ(child<QListWidget>("connectionList")->count(), 0);
    EXPECT_EQ(child<QComboBox>("playerInfoSelector")->count(), 0);
    EXPECT_EQ(child<QListWidget>("chatList")->count(), 0);
    // The log outlives the reset while the chat is emptied: this is the "kept" line from above.
    EXPECT_EQ(child<QListWidget>("logList")->count(), 1);
    EXPECT_EQ(text("frameRateLabel"), QStringLiteral("0.0"));
    EXPECT_EQ(text("missionTimeLabel"), QStringLiteral("  :  0.0"));
    // The Netgame texts go blank, whereas the frame rate and the mission time go back to a zero.
    EXPECT_EQ(text("maxPlayersLabel"), QString());
    EXPECT_EQ(goals->headerItem()->text(0), QStringLiteral("Tree View"));
    // The headings must be there again, with nothing under them. The count is asserted first
    // because topLevelItem() returns null for an index out of range.
    ASSERT_EQ(goals->topLevelItemCount(), 3);
    EXPECT_EQ(goals->topLevelItem(0)->text(0), QStringLiteral("Primary Objectives"));
    EXPECT_EQ(goals->topLevelItem(1)->text(0), QStringLiteral("Secondary Objectives"));
    EXPECT_EQ(goals->topLevelItem(2)->text(0), QStringLiteral("Bonus Objectives"));
    EXPECT_EQ(goals->topLevelItem(0)->childCount(), 0);

    standalone_set_state_text("Main Init");
    EXPECT_EQ(text("stateLabel"), QStringLiteral("Main Init"));
}

TEST_F(StandaloneWindowTest, ChatLinesScrollToShowTheLastNineteen)
{
    guest(1, "Alpha", 5, 7001);
    auto* chat = child<QListWidget>("chatList");
    // A negative player index drops the line altogether. Index 0 is the server in this test, and 1
    // is Alpha.
    standalone_add_chat_text("ignored", -1, true);
    EXPECT_EQ(chat->count(), 0);
    standalone_add_chat_text("from the server", 0, true);
    standalone_add_chat_text("hello", 1, true);
    standalone_add_chat_text("<Alpha has joined>", 1, false);
    // The last argument asks for the sender's name in front: "<SERVER> " for the server, the
    // callsign and a colon for a player. With false the text is shown as it came.
    EXPECT_EQ(chat->item(0)->text(), QStringLiteral("<SERVER> from the server"));
    EXPECT_EQ(chat->item(1)->text(), QStringLiteral("Alpha: hello"));
    EXPECT_EQ(chat->item(2)->text(), QStringLiteral("<Alpha has joined>"));
    standalone_add_chat_text(std::string(600, 'x').c_str(), 1, false);
    // 600 characters went in; a chat line is cut at 511.
    EXPECT_EQ(chat->item(3)->text().size(), 511);

    // Four lines are there already, so counting from 4 to 18 brings the list to exactly 19, the
    // most that fit without scrolling.
    for (int i = 4; i < 19; ++i) {
        standalone_add_chat_text("line", 1, false);
    }
    // Item views may put off their layout until events are processed; the scroll bar is read only
    // after that.
    QApplication::processEvents();
    EXPECT_EQ(chat->count(), 19);
    EXPECT_EQ(chat->verticalScrollBar()->value(), 0);
    standalone_add_chat_text("twentieth", 1, false);
    QApplication::processEvents();
    // The bar counts rows, not pixels: 20 lines less the 19 that fit gives 1, and the row at the
    // top is then row 1.
    EXPECT_EQ(chat->verticalScrollBar()->value(), 1) << "the first line scrolled out";
    EXPECT_EQ(chat->indexAt(QPoint(2, 2)).row(), 1);
}

TEST_F(StandaloneWindowTest, LogLinesSplitAtLineFeedsAndTheHundredthRemovesTheFirst)
{
    auto* log = child<QListWidget>("logList");
    standalone_add_log_line("");
    EXPECT_EQ(log->count(), 0);
    // Four lines, not five: the empty one between two line feeds is kept, but the line feed at the
    // end does not start another.
    standalone_add_log_line("one\ntwo\n\nfour\n");
    ASSERT_EQ(log->count(), 4);
    EXPECT_EQ(log->item(1)->text(), QStringLiteral("two"));
    EXPECT_EQ(log->item(2)->text(), QString());
    log->clear();
    // The list was cleared, so these fill it to 99 without pushing any line out.
    for (int i = 1; i <= 99; ++i) {
        standalone_add_log_line(QStringLiteral("line %1").arg(i).toLatin1().constData());
    }
    EXPECT_EQ(log->count(), 99);
    EXPECT_EQ(log->item(0)->text(), QStringLiteral("line 1"));
    standalone_add_log_line("line 100");
    EXPECT_EQ(log->count(), 99);
    EXPECT_EQ(log->item(0)->text(), QStringLiteral("line 2"));
    EXPECT_EQ(log->item(98)->text(), QStringLiteral("line 100"));
}

TEST_F(StandaloneWindowTest, TheGameNameFromTheEditAndFromTheProgram)
{
    auto* edit = child<QLineEdit>("gameNameEdit");
    // Nothing typed: the default name.
    standalone_set_game_name(nullptr);
    EXPECT_STREQ(Netgame.name, "Standalone Server");
    EXPECT_EQ(m_window->trayIcon()->toolTip(), QStringLiteral("Standalone Server"));
    EXPECT_EQ(edit->text(), QStringLiteral("Standalone Server"));

    edit->clear();
    // Typed as keys because Qt emits textEdited for the user's input but not for setText(). The
    // name reaches Netgame and the tooltip without Enter or any further call.
    QTest::keyClicks(edit, QStringLiteral("Friday Night Furball"));
    EXPECT_STREQ(Netgame.name, "Friday Night Furball");
    EXPECT_EQ(m_window->trayIcon()->toolTip(), QStringLiteral("Friday Night Furball"));

    // The program's own name is shown, but is no edit: the typed name
    // comes back when the program asks for the standalone's name.
    standalone_set_game_name("Set by the program, longer than thirty-two");
    // Cut to 32 characters, the edit's own maximum, with the space at the end counted. Netgame,
    // the edit and the tooltip must all agree on the cut name.
    EXPECT_STREQ(Netgame.name, "Set by the program, longer than ");
    EXPECT_EQ(edit->text(), QStringLiteral("Set by the program, longer than "));
    EXPECT_EQ(m_window->trayIcon()->toolTip(), QStringLiteral("Set by the program, longer than "));
    standalone_set_game_name(nullptr);
    EXPECT_STREQ(Netgame.name, "Friday Night Furball");

    EXPECT_FALSE(standalone_has_password());
    // 19 characters are typed, but the edit takes only 16, so the password ends at
    // "swordfish-and-ch".
    QTest::keyClicks(child<QLineEdit>("passwordEdit"), QStringLiteral("swordfish-and-chips"));
    EXPECT_TRUE(standalone_has_password());
    EXPECT_STREQ(standalone_password(), "swordfish-and-ch");
    EXPECT_FALSE(standalone_is_banned_name("Alpha"));
}

TEST_F(StandaloneWindowTest, TheTrayMenuShowsTheGameAndItsActionsWork)
{
    // Written straight to Netgame, without the edit: the menu must take the name from there.
    std::snprintf(Netgame.name, sizeof(Netgame.name), "%s", "Furball");
    guest(1, "Alpha", 5, 7001);
    QMenu* menu = m_window->trayMenu();
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isSeparator()) {
            // The size is read after the entry was added, so the first five places, the connection
            // type down to the number of players, are information only and greyed. "Reset All" is
            // the seventh and the first that can be chosen.
            const bool greyed = texts.size() <= 5;
            EXPECT_EQ(action->isEnabled(), !greyed) << action->text().toStdString();
        }
    }
    EXPECT_EQ(texts, (QStringList{"Connection Type: Local/IP", "-", "Name: Furball", "Mission: <none>",
                                  "Num Players: 1", "-", "Reset All", "Shutdown", "-", "Show Window"}));
    ASSERT_NE(menu->defaultAction(), nullptr);
    EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("Show Window"));

    Multi_options_g.lobby = 1;
    std::snprintf(Netgame.mission_name, sizeof(Netgame.mission_name), "%s", "Duel");
    // The menu is asked for again after the change, because its texts have to follow the options
    // and the game as they are now.
    menu = m_window->trayMenu();
    // The positions count the separators too: 0 is the connection type, 3 the mission, 6 "Reset
    // All", 7 "Shutdown" and 9 "Show Window".
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Connection Type: CVO"));
    EXPECT_EQ(menu->actions().at(3)->text(), QStringLiteral("Mission: Duel"));

    m_window->hideToTray();
    EXPECT_TRUE(m_window->inTray());
    EXPECT_FALSE(m_window->isVisible());
    // No message window while in the tray.
    standalone_open_message("Validating");
    EXPECT_EQ(m_window->messageWindow(), nullptr);
    // The default entry undoes hideToTray(): the window is visible again and no longer counts as
    // in the tray.
    menu->defaultAction()->trigger();
    EXPECT_FALSE(m_window->inTray());
    EXPECT_TRUE(m_window->isVisible());

    EXPECT_FALSE(multi_game_exit_pending());
    // The action only leaves a game exit pending, which is what can be checked here without
    // running the game's loop.
    menu->actions().at(6)->trigger(); // Reset All
    EXPECT_TRUE(multi_game_exit_pending());

    // finished comes from QDialog's done(), accept() and reject(), not from hiding the window, so
    // the count tells a real shutdown from another trip to the tray.
    QSignalSpy finished(m_window.get(), &QDialog::finished);
    m_window->trayMenu()->actions().at(7)->trigger(); // Shutdown
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(StandaloneWindowTest, ButtonsTrackBarChatAndTheMessageWindow)
{
    // Enter in the chat edit sends the line as the server's.
    auto* edit = child<QLineEdit>("chatEdit");
    QTest::keyClicks(edit, QStringLiteral("welcome"));
    // Enter in a QDialog normally presses its default button. Here the edit has to use the key up,
    // or sending a line could close the server's window.
    QTest::keyClick(edit, Qt::Key_Return);
    auto* chat = child<QListWidget>("chatList");
    ASSERT_EQ(chat->count(), 1);
    EXPECT_EQ(chat->item(0)->text(), QStringLiteral("<SERVER> welcome"));
    EXPECT_TRUE(edit->text().isEmpty());
    // The edit was emptied by the first Enter, and an empty line is not sent.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(chat->count(), 1);
    EXPECT_TRUE(m_window->isVisible()) << "Enter in the chat edit does not shut down";

    auto* slider = child<QSlider>("framecapSlider");
    QSignalSpy framecap(m_window.get(), &StandaloneWindow::framecapChanged);
    // One change of the slider has to reach three places: the label, the option the server reads
    // and a single signal.
    slider->setValue(60);
    EXPECT_EQ(text("framecapLabel"), QStringLiteral("60"));
    EXPECT_EQ(Multi_options_g.std_framecap, 60);
    EXPECT_EQ(framecap.count(), 1);

    // The validation list is rebuilt only for games through the online
    // service: its cache goes.
    const std::string cache = m_folder->file("data/mvalid.cfg");
    ASSERT_TRUE(kest::testing::write_file(cache, "duel   valid\n"));
    QTest::mouseClick(child<QPushButton>("validationButton"), Qt::LeftButton);
    // The lobby option is not set yet, so the click must leave the cache alone.
    EXPECT_TRUE(std::filesystem::exists(cache));
    Multi_options_g.lobby = 1;
    QTest::mouseClick(child<QPushButton>("validationButton"), Qt::LeftButton);
    // Rebuilt for no missions: the old verdict is gone.
    std::ifstream rebuilt(cache);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that is not there reads as an empty text, which holds no old verdict
    // either.
    const std::string verdicts((std::istreambuf_iterator<char>(rebuilt)), std::istreambuf_iterator<char>());
    EXPECT_EQ(verdicts.find("duel"), std::string::npos);

    standalone_open_message("Validating missions");
    QDialog* message = m_window->messageWindow();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle(), QStringLiteral("Validating missions"));
    // Opening a second message while one is open keeps the same window instead of stacking another
    // on it.
    standalone_open_message("Another");
    EXPECT_EQ(m_window->messageWindow(), message);
    // Lines are counted from 0 and there are three, so 1 is the middle label and 3 is already past
    // the end and must change nothing.
    standalone_set_message_line("duel.mv2", 1);
    standalone_set_message_line("out of range", 3);
    const auto lines = message->findChildren<QLabel*>();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1]->text(), QStringLiteral("duel.mv2"));
    standalone_close_message();
    EXPECT_EQ(m_window->messageWindow(), nullptr);

    EXPECT_FALSE(multi_game_exit_pending());
    // The same effect as "Reset All" in the tray menu: the exit is pending, and the window stays
    // open for the shutdown below.
    QTest::mouseClick(child<QPushButton>("resetButton"), Qt::LeftButton);
    EXPECT_TRUE(multi_game_exit_pending());

    QSignalSpy finished(m_window.get(), &QDialog::finished);
    QTest::mouseClick(child<QPushButton>("shutdownButton"), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
