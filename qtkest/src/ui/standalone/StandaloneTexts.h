// The texts the standalone server's window shows for the netgame and its
// participants, apart from the widgets that show them.
#pragma once

#include <QString>
#include <QStringList>

struct net_player_record;
struct scoring_struct;

namespace mvo
{
namespace kest
{
namespace standalone
{

// The longest connection line and chat line.
constexpr int CONNECTION_LINE_MAX = 39;
constexpr int CHAT_LINE_MAX = 511;

// "%d ms" up to 1000 ms, else "> 1 sec".
QString pingText(int pingMs);
// hits × 100 / shots, truncated; 0 without shots.
int hitPercent(unsigned int hits, unsigned int shots);
// The numeric address text of the participant.
QString addressText(const net_player_record& player);
// Its address and, once it has one, ", " and its ping.
QString connectionLine(const net_player_record& player);
// "Host connected ? Yes" while a connected participant is the game host.
QString hostConnectedText();
// The chat list's line: "<SERVER> %s" from the standalone's own record,
// "%s: %s" from another with its callsign, the text alone without sender.
QString chatLine(const char* text, int playerIndex, bool withSender);
// The pieces of a text between its line feeds; nothing after a final one.
QStringList logLines(const char* text);

// The statistics the player information page shows, all-time first, then
// this mission's: score, kills, kills not counted, assists, primary shots,
// hits, friendly hits and their two percentages, the same for secondaries.
constexpr int STATISTICS_PER_PART = 14;
QStringList statisticsTexts(const scoring_struct& stats);

} // namespace standalone
} // namespace kest
} // namespace mvo
