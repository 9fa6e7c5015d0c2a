// The standalone server's window: five pages (connections, the game, player
// information, chat, debug) on the netgame and the participants, a tray icon
// with its menu, and a small modeless message window. The network code
// reaches it through its standalone hooks (network/stand_gui.h), which
// installStandaloneHooks puts in place; the window only reads the netgame and
// the participant records, and changes them only where the operator acts
// (the game's name, a kick, a reset). One window at a time; GUI (main)
// thread only, which is also the thread of the server's frame.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct net_player_record;

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QSystemTrayIcon;
class QTabWidget;
class QTreeWidget;

namespace mvo
{
namespace kest
{
namespace standalone
{

class StandaloneWindow : public QDialog
{
    Q_OBJECT

public:
    // The pages in order.
    enum Page { ConnectionsPage, GamePage, PlayerInfoPage, ChatPage, DebugPage };

    // Caps of the operator's texts and lists.
    static constexpr int MaxNameLength = 32;
    static constexpr int MaxPasswordLength = 16;
    static constexpr int MaxChatEditLength = 125;
    static constexpr int VisibleChatLines = 19;
    static constexpr int MaxLogLines = 100;
    static constexpr int MaxBannedNames = 50;
    // The refreshes of the player information and the netgame texts.
    static constexpr int PlayerRefreshMs = 500;
    static constexpr int NetgameRefreshMs = 100;

    explicit StandaloneWindow(QWidget* parent = nullptr);
    ~StandaloneWindow() override;

    // The window that exists, null when none does.
    static StandaloneWindow* current();

    // ---- Operations of the network code (through the hooks) ----
    void addLogLine(const char* text);
    void addChatText(const char* text, int playerIndex, bool withSender);
    void addPlayer(const net_player_record& player);
    // True when that was the last connection, which ends the game.
    bool removePlayer(const net_player_record& player);
    void updatePing(const net_player_record& player);
    void doFrame();
    void resetWindow();
    void startRefresh();
    // The typed password ("" when none); valid until the next edit.
    const char* password() const { return m_password.c_str(); }
    bool isBannedName(const char* callsign) const;
    void setStateText(const char* text);
    void setGameName(const char* name);
    void setFrameRate(float framesPerSecond);
    void setMissionTime(float seconds);
    void setFramecapText(int framecap);
    void resetGoals();
    void openMessage(const char* title);
    void setMessageLine(const char* text, int line);
    void closeMessage();

    // ---- The tray ----
    // Hidden to the tray, with the tray icon shown; and back.
    void hideToTray();
    void restoreFromTray();
    bool inTray() const { return m_inTray; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    // The tray's menu with the current netgame's texts.
    QMenu* trayMenu();

    // The frame cap the track bar sets (frames per second).
    int framecap() const;
    // The message window while it is open, else null.
    QDialog* messageWindow() const { return m_message; }

signals:
    void framecapChanged(int framecap);
    // The kick button kicked the participant at the index.
    void participantKicked(int playerIndex);

public slots:
    // "Reset All" and the reset button: the game ends.
    void resetAll();
    void shutdown();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void accept() override;
    void reject() override;

private slots:
    void kickSelected();
    void rebuildValidationList();
    void nameEdited(const QString& text);
    void passwordEdited(const QString& text);
    void framecapMoved(int value);
    void playerChosen(int index);
    void sendChat();

private:
    QWidget* makeConnectionsPage();
    QWidget* makeGamePage();
    QWidget* makePlayerInfoPage();
    QWidget* makeChatPage();
    QWidget* makeDebugPage();
    void makeTray();

    void updateConnectionTexts();
    void refreshPlayerInfo();
    void refreshNetgameTexts();
    void clearPlayerInfo();
    // The participant the player information page shows, -1 when none.
    int selectedPlayerIndex() const;
    void removeSelectorEntry(QComboBox* selector, int playerId);
    void setTrayTip(const QString& name);

    QTabWidget* m_pages = nullptr;
    QPushButton* m_shutdownButton = nullptr;

    // Connections.
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLabel* m_hostConnected = nullptr;
    QLabel* m_connectionCount = nullptr;
    QListWidget* m_connections = nullptr;
    // Game.
    QSlider* m_framecap = nullptr;
    QLabel* m_framecapText = nullptr;
    QLabel* m_maxPlayers = nullptr;
    QLabel* m_maxObservers = nullptr;
    QLabel* m_security = nullptr;
    QLabel* m_respawns = nullptr;
    QLabel* m_frameRate = nullptr;
    QLabel* m_missionTime = nullptr;
    QTreeWidget* m_goals = nullptr;
    // Player information.
    QComboBox* m_infoSelector = nullptr;
    QLabel* m_shipClass = nullptr;
    QLabel* m_ping = nullptr;
    std::vector<QLabel*> m_statistics;
    // Chat.
    QComboBox* m_chatSelector = nullptr;
    QLabel* m_chatFrameRate = nullptr;
    QListWidget* m_chat = nullptr;
    QLineEdit* m_chatEdit = nullptr;
    QPushButton* m_sendButton = nullptr;
    // Debug.
    QLabel* m_state = nullptr;
    QListWidget* m_log = nullptr;

    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QDialog* m_message = nullptr;
    QLabel* m_messageLines[3] = {};
    bool m_inTray = false;

    // The name the operator typed (empty: none) and the typed password.
    QString m_standaloneName;
    std::string m_password;
    // Names refused at the join check; nothing in this program fills it.
    QStringList m_bannedNames;
    // Due times of the two refreshes (timer_milliseconds), -1 while stopped.
    int m_playerRefreshDue = -1;
    int m_netgameRefreshDue = -1;
};

// Installs the network code's standalone hooks, which reach the window that
// exists (and do nothing while none does); the run hook makes the window.
void installStandaloneHooks();
// Makes the window, shows it and runs an event loop that steps the server's
// frame at the frame cap, until the window closes; false without a
// QApplication.
bool runStandalone(void (*serverFrame)());

} // namespace standalone
} // namespace kest
} // namespace mvo
