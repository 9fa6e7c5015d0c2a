// The window's operations: what the network code tells it, and what the
// operator's buttons and edits ask of the network code.
#include "ui/standalone/StandaloneWindow.h"

#include "ui/standalone/StandaloneTexts.h"

#include "cfile/cfile.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_kick.h"
#include "network/multi_level.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTreeWidget>

#include <cstring>

namespace mvo
{
namespace kest
{
namespace standalone
{

namespace
{

// Connection lines and selector entries carry the participant's id, so that
// two participants behind one address are told apart.
constexpr int PlayerIdRole = Qt::UserRole;

// One decimal, so 59.96 reads as "60.0" and 0 as "0.0".
QString floatText(float value)
{
    return QString::asprintf("%.1f", static_cast<double>(value));
}

// Searches by participant id and gives nullptr when no line carries it, so a caller checks the
// result or may simply delete it.
QListWidgetItem* lineOf(QListWidget* list, int playerId)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(PlayerIdRole).toInt() == playerId) {
            return list->item(i);
        }
    }
    return nullptr;
}

// A due time of -1 means at once. Otherwise the remaining time is compared with zero: due at 5000,
// a clock of 4900 leaves 100 and is too early, while 5000 or later is due.
bool due(int dueMs, int nowMs)
{
    return dueMs == -1 || dueMs - nowMs <= 0;
}

// The size counts the terminating zero: the UTF-8 bytes are cut to size - 1 and the result is
// terminated even when the name is too long.
void copyName(char* to, std::size_t size, const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    std::snprintf(to, size, "%s", bytes.constData());
}

} // namespace

// ---- Participants ----

void StandaloneWindow::addPlayer(const net_player_record& player)
{
    // The list takes ownership of the line; removePlayer deletes it again through lineOf.
    auto* line = new QListWidgetItem(addressText(player));
    line->setData(PlayerIdRole, static_cast<int>(player.player_id));
    m_connections->addItem(line);
    // A record without a player still gets its selector entries, with an empty text, because the
    // id is what later finds them.
    const QString callsign = player.m_player != nullptr ? QString::fromUtf8(player.m_player->callsign) : QString();
    for (QComboBox* selector : {m_infoSelector, m_chatSelector}) {
        selector->addItem(callsign, static_cast<int>(player.player_id));
        // The first participant becomes the current one, so that refreshPlayerInfo below has
        // someone to show.
        if (selector->count() == 1) {
            selector->setCurrentIndex(0);
        }
    }
    refreshPlayerInfo();
    updateConnectionTexts();
}

// Takes the participant out of the list and both selectors. Returns true when that was the last
// connection, in which case leaving the game has already been started here; otherwise false.
bool StandaloneWindow::removePlayer(const net_player_record& player)
{
    // Deleting an item also takes it out of its list, and deleting nullptr does nothing, so an
    // unknown participant is harmless.
    delete lineOf(m_connections, player.player_id);
    removeSelectorEntry(m_infoSelector, player.player_id);
    removeSelectorEntry(m_chatSelector, player.player_id);
    if (m_infoSelector->count() == 0) {
        clearPlayerInfo();
    }
    updateConnectionTexts();
    // Counted after the line is gone, so zero means that nobody is left.
    if (m_connections->count() == 0) {
        multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
        return true;
    }
    return false;
}

void StandaloneWindow::removeSelectorEntry(QComboBox* selector, int playerId)
{
    // findData gives -1 for an id that has no entry; the selector then stays as it is.
    const int at = selector->findData(playerId);
    if (at >= 0) {
        selector->removeItem(at);
    }
}

void StandaloneWindow::updatePing(const net_player_record& player)
{
    // A negative average is no measurement, so the texts shown before are kept.
    if (player.ping.ping_avg < 0) {
        return;
    }
    if (QListWidgetItem* line = lineOf(m_connections, player.player_id)) {
        line->setText(connectionLine(player));
    }
    // The addresses are compared, so the ping label follows only when the caller passes the
    // element of Net_players itself; a copy would update just the connection line.
    if (selectedPlayerIndex() >= 0 && &Net_players[selectedPlayerIndex()] == &player) {
        m_ping->setText(pingText(player.ping.ping_avg));
    }
}

// The count is that of the lines in the list, so call this after the list has changed, as
// addPlayer, removePlayer and resetWindow do.
void StandaloneWindow::updateConnectionTexts()
{
    m_hostConnected->setText(hostConnectedText());
    m_connectionCount->setText(QString::fromUtf8(XSTR("# Connections : ", 911)) +
                               QString::number(m_connections->count()));
}

// The selector holds ids, not indices, and the index is looked up anew on each call, so nothing
// goes stale when Net_players changes. Callers take a negative result as nobody selected.
int StandaloneWindow::selectedPlayerIndex() const
{
    if (m_infoSelector->currentIndex() < 0) {
        return -1;
    }
    return net_player_index_by_id(static_cast<short>(m_infoSelector->currentData().toInt()));
}

void StandaloneWindow::playerChosen(int)
{
    refreshPlayerInfo();
}

void StandaloneWindow::clearPlayerInfo()
{
    m_shipClass->clear();
    m_ping->clear();
    for (QLabel* value : m_statistics) {
        value->clear();
    }
}

void StandaloneWindow::refreshPlayerInfo()
{
    const int index = selectedPlayerIndex();
    if (index < 0) {
        clearPlayerInfo();
        return;
    }
    const net_player_record& np = Net_players[index];
    const int ship_class = np.p_info.ship_class;
    // A class outside the ship table shows as an empty text instead of being used as an index.
    m_shipClass->setText(ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size())
                             ? QString::fromUtf8(Ship_info[static_cast<std::size_t>(ship_class)].name)
                             : QString());
    m_ping->setText(np.ping.ping_avg >= 0 ? pingText(np.ping.ping_avg) : QString());
    if (np.m_player == nullptr) {
        for (QLabel* value : m_statistics) {
            value->clear();
        }
        return;
    }
    const QStringList values = statisticsTexts(np.m_player->stats);
    // The shorter of labels and texts ends the loop; a label without a text keeps what it showed.
    for (std::size_t i = 0; i < m_statistics.size() && i < static_cast<std::size_t>(values.size()); ++i) {
        m_statistics[i]->setText(values[static_cast<int>(i)]);
    }
}

void StandaloneWindow::refreshNetgameTexts()
{
    m_maxPlayers->setText(QString::number(Netgame.max_players));
    m_maxObservers->setText(QString::number(Netgame.options.max_observers));
    m_security->setText(QString::number(Netgame.security));
    m_respawns->setText(QString::number(Netgame.respawn));
}

bool StandaloneWindow::isBannedName(const char* callsign) const
{
    // A missing callsign counts as not banned.
    if (callsign == nullptr) {
        return false;
    }
    // Compared as the join check compares callsigns, so that a name differs
    // from a banned one only where it looks different.
    for (const QString& banned : m_bannedNames) {
        if (multi_same_callsign(banned.toUtf8().constData(), callsign)) {
            return true;
        }
    }
    return false;
}

// ---- Frames and resets ----

void StandaloneWindow::doFrame()
{
    const int now = timer_milliseconds();
    if (due(m_playerRefreshDue, now)) {
        // The next time is reckoned from now, not from the missed due time: a refresh due at 5000
        // but run at 5300 comes next at 5300 + PlayerRefreshMs, and a long frame causes no burst
        // of refreshes.
        m_playerRefreshDue = now + PlayerRefreshMs;
        refreshPlayerInfo();
    }
    if (due(m_netgameRefreshDue, now)) {
        m_netgameRefreshDue = now + NetgameRefreshMs;
        refreshNetgameTexts();
    }
}

// Puts the first refresh a full interval away, unlike the -1 of resetWindow, which lets the next
// doFrame refresh at once.
void StandaloneWindow::startRefresh()
{
    const int now = timer_milliseconds();
    m_playerRefreshDue = now + PlayerRefreshMs;
    m_netgameRefreshDue = now + NetgameRefreshMs;
}

// The operator's own settings (the game's name, the password) and the log
// of what happened stay; everything about the last game goes.
void StandaloneWindow::resetWindow()
{
    m_connections->clear();
    m_infoSelector->clear();
    m_chatSelector->clear();
    m_chat->clear();
    clearPlayerInfo();
    // Must follow the clearing of the connection list, whose count it shows.
    updateConnectionTexts();
    m_maxPlayers->clear();
    m_maxObservers->clear();
    m_security->clear();
    m_respawns->clear();
    setFrameRate(0.0f);
    setMissionTime(0.0f);
    resetGoals();
    m_playerRefreshDue = -1;
    m_netgameRefreshDue = -1;
}

void StandaloneWindow::resetGoals()
{
    // clear deletes the old entries with all their children; the tree then owns the three new
    // headings, whose order is primary, secondary, bonus.
    m_goals->clear();
    m_goals->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(XSTR("Primary Objectives", 917)))));
    m_goals->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(XSTR("Secondary Objectives", 918)))));
    m_goals->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(XSTR("Bonus Objectives", 919)))));
}

void StandaloneWindow::setFrameRate(float framesPerSecond)
{
    m_frameRate->setText(floatText(framesPerSecond));
    m_chatFrameRate->setText(floatText(framesPerSecond));
}

void StandaloneWindow::setMissionTime(float seconds)
{
    m_missionTime->setText(QStringLiteral("  :  ") + floatText(seconds));
}

void StandaloneWindow::setFramecapText(int framecap)
{
    m_framecapText->setText(QString::number(framecap));
}

void StandaloneWindow::setStateText(const char* text)
{
    m_state->setText(QString::fromUtf8(text != nullptr ? text : ""));
}

// ---- Texts ----

void StandaloneWindow::addChatText(const char* text, int playerIndex, bool withSender)
{
    // An index of -1 stands for no sender, and such a text is dropped.
    if (playerIndex == -1 || text == nullptr) {
        return;
    }
    const QString line = chatLine(text, playerIndex, withSender);
    // Only a null line is dropped; one that is merely empty would still be added.
    if (line.isNull()) {
        return;
    }
    m_chat->addItem(line);
    // Scrolls so that the newest lines are in view. Were VisibleChatLines 10, a twelfth line would
    // put row 2 at the top and rows 2 to 11 below it.
    if (m_chat->count() > VisibleChatLines) {
        m_chat->scrollToItem(m_chat->item(m_chat->count() - VisibleChatLines), QAbstractItemView::PositionAtTop);
    }
}

void StandaloneWindow::addLogLine(const char* text)
{
    for (const QString& line : logLines(text)) {
        m_log->addItem(line);
        // Trimmed after each added line, from the oldest on, so the list ends with at most
        // MaxLogLines - 1 lines however long the text is.
        while (m_log->count() >= MaxLogLines) {
            delete m_log->takeItem(0);
        }
    }
    m_log->scrollToBottom();
}

// A null name falls back to the name the operator typed, and without one to the default text.
// Label and tray read the name back from Netgame.name, so they show what was really stored.
void StandaloneWindow::setGameName(const char* name)
{
    QString text;
    if (name != nullptr) {
        text = QString::fromUtf8(name);
    } else if (!m_standaloneName.isEmpty()) {
        text = m_standaloneName;
    } else {
        text = QString::fromUtf8(XSTR("Standalone Server", 916));
    }
    text = text.left(MaxNameLength);
    copyName(Netgame.name, sizeof(Netgame.name), text);
    setTrayTip(QString::fromUtf8(Netgame.name));
    // setText is not an edit: the typed name stays as it was.
    m_nameEdit->setText(QString::fromUtf8(Netgame.name));
}

void StandaloneWindow::nameEdited(const QString& text)
{
    // Remembered apart from Netgame.name, so that setGameName(nullptr) can return to it; an
    // emptied edit makes that call use the default.
    m_standaloneName = text.left(MaxNameLength);
    copyName(Netgame.name, sizeof(Netgame.name), m_standaloneName);
    setTrayTip(QString::fromUtf8(Netgame.name));
}

void StandaloneWindow::passwordEdited(const QString& text)
{
    char typed[MAX_PASSWD_LEN + 1];
    // Limited twice: first to MaxPasswordLength characters, then to MAX_PASSWD_LEN bytes, since
    // one character can take several bytes in UTF-8.
    copyName(typed, sizeof(typed), text.left(MaxPasswordLength));
    m_password = typed;
}

// ---- The operator's actions ----

void StandaloneWindow::resetAll()
{
    multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
}

void StandaloneWindow::kickSelected()
{
    const QListWidgetItem* line = m_connections->currentItem();
    if (line == nullptr) {
        return;
    }
    // The line holds an id, while the kick and the signal below need the index in Net_players.
    const int index = net_player_index_by_id(static_cast<short>(line->data(PlayerIdRole).toInt()));
    // The server's own entry is never kicked, nor a participant who is no longer found.
    if (index >= 0 && &Net_players[index] != Net_player) {
        multi_kick_participant(index, false, 0);
        emit participantKicked(index);
    }
}

void StandaloneWindow::rebuildValidationList()
{
    if (!(Game_mode & GM_MULTIPLAYER) || !Multi_options_g.lobby) {
        return;
    }
    // The file goes first, so that the update starts without the earlier results.
    cfile_delete("mvalid.cfg", CF_TYPE_DATA);
    multi_update_valid_missions();
}

void StandaloneWindow::framecapMoved(int value)
{
    setFramecapText(value);
    Multi_options_g.std_framecap = value;
    emit framecapChanged(value);
}

void StandaloneWindow::sendChat()
{
    const QString text = m_chatEdit->text();
    if (text.isEmpty() || Net_player == nullptr) {
        return;
    }
    const QByteArray bytes = text.toUtf8();
    multi_send_chat_text(Net_player, bytes.constData(), 0);
    // The line is also added here for the operator. The sender's index is the distance of
    // Net_player from the start of Net_players, which is why a null Net_player was turned away
    // above.
    addChatText(bytes.constData(), static_cast<int>(Net_player - Net_players), true);
    m_chatEdit->clear();
}

} // namespace standalone
} // namespace kest
} // namespace mvo
