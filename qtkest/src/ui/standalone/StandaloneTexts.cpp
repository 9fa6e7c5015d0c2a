/*
 * Turns the netgame's records into the strings the standalone window shows, without touching a
 * widget. Most functions work from their arguments alone; the host line and the chat line also
 * read the global participant table, so they belong on the thread that changes it. Connection
 * lines are built from the address and ping texts, and the statistics from one helper run once for
 * each half of the page. Missing input, such as a null text or no shots, yields an empty or zero
 * result.
 */
#include "ui/standalone/StandaloneTexts.h"

#include "localization/localize.h"
#include "network/multi.h"
#include "network/vlnet2.h"
#include "playerman/player.h"
#include "stats/scoring.h"

#include <QByteArray>

#include <cstdint>

namespace mvo
{
namespace kest
{
namespace standalone
{

QString pingText(int pingMs)
{
    // Exactly 1000 still reads "1000 ms"; 1001 is the first value shown as more than a second.
    if (pingMs > 1000) {
        return QString::fromUtf8(XSTR("> 1 sec", 914));
    }
    return QString::number(pingMs) + QString::fromUtf8(XSTR(" ms", 915));
}

int hitPercent(unsigned int hits, unsigned int shots)
{
    if (shots == 0) {
        return 0;
    }
    // Multiplied in 64 bits before dividing, since hits × 100 passes 32 bits from about 43 million
    // hits on. Multiplying first keeps the fraction until the end: 2 hits of 3 shots give 200 / 3
    // = 66.
    return static_cast<int>(static_cast<std::uint64_t>(hits) * 100u / shots);
}

QString addressText(const net_player_record& player)
{
    char text[64] = "";
    vlnet_addr_to_string(player.p_info.addr.addr, text, sizeof(text));
    return QString::fromLatin1(text);
}

QString connectionLine(const net_player_record& player)
{
    QString line = addressText(player);
    // A negative average means that no ping is known yet; 0 is a real value and is shown as "0
    // ms".
    if (player.ping.ping_avg >= 0) {
        line += QStringLiteral(", ") + pingText(player.ping.ping_avg);
    }
    // The cut takes the end of the line, so the ping goes before the address does: a 15-character
    // address with ", 45 ms" makes 22 and fits, while a 39-character address leaves no room for a
    // ping.
    return line.left(CONNECTION_LINE_MAX);
}

QString hostConnectedText()
{
    for (const net_player_record& np : Net_players) {
        if (MULTI_CONNECTED(np) && (np.flags & NETINFO_FLAG_GAME_HOST)) {
            return QString::fromUtf8(XSTR("Host connected ? Yes", 912));
        }
    }
    return QString::fromUtf8(XSTR("Host connected ? No", 913));
}

QString chatLine(const char* text, int playerIndex, bool withSender)
{
    // The index is checked before it reaches Net_players, even when no sender is wanted; a bad one
    // gives an empty line.
    if (text == nullptr || playerIndex < 0 || playerIndex >= MAX_PLAYERS) {
        return QString();
    }
    const QString body = QString::fromUtf8(text);
    QString line = body;
    if (withSender) {
        const net_player_record& from = Net_players[playerIndex];
        // The own record is recognised by its address in the table, not by its callsign, which
        // another participant could share.
        if (&from == Net_player || MULTI_STANDALONE(from)) {
            // The translated pattern decides where the message stands. replace() does not search
            // the inserted text again, so a "%s" typed in a message stays as it is.
            line = QString::fromUtf8(XSTR("<SERVER> %s", 924)).replace(QStringLiteral("%s"), body);
        } else {
            // A participant without a player object gets an empty callsign, and the line then
            // starts with ": ".
            const QString callsign = from.m_player != nullptr ? QString::fromUtf8(from.m_player->callsign) : QString();
            line = callsign + QStringLiteral(": ") + body;
        }
    }
    // The limit covers the sender's prefix too, so a long callsign shortens the message.
    return line.left(CHAT_LINE_MAX);
}

QStringList logLines(const char* text)
{
    QStringList lines;
    if (text == nullptr || text[0] == '\0') {
        return lines;
    }
    lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    // Only one trailing empty piece is dropped: "a\nb\n" gives "a" and "b", while "a\n\n" gives
    // "a" and an empty line.
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

namespace
{

// Appends one half of the page, STATISTICS_PER_PART texts in the order of the row names in
// makePlayerInfoPage; a change here needs the same change there. Kills not counted are the
// difference, so 10 kills with 8 counted show 2. Both percentages of a weapon kind are taken of
// its shots, not of its hits.
void appendPart(QStringList& out, int score, int kills, int killsOk, int assists, unsigned int pFired,
                unsigned int pHit, unsigned int pBonehead, unsigned int sFired, unsigned int sHit,
                unsigned int sBonehead)
{
    out << QString::number(score) << QString::number(kills) << QString::number(kills - killsOk)
        << QString::number(assists) << QString::number(pFired) << QString::number(pHit) << QString::number(pBonehead)
        << QString::number(hitPercent(pHit, pFired)) << QString::number(hitPercent(pBonehead, pFired))
        << QString::number(sFired) << QString::number(sHit) << QString::number(sBonehead)
        << QString::number(hitPercent(sHit, sFired)) << QString::number(hitPercent(sBonehead, sFired));
}

} // namespace

// Gives 28 texts: 0 to 13 are all-time, 14 to 27 this mission's. The window's labels use the same
// numbering, so text i belongs to label i.
QStringList statisticsTexts(const scoring_struct& stats)
{
    QStringList out;
    appendPart(out, stats.score, stats.kill_count, stats.kill_count_ok, stats.assists, stats.p_shots_fired,
               stats.p_shots_hit, stats.p_bonehead_hits, stats.s_shots_fired, stats.s_shots_hit, stats.s_bonehead_hits);
    appendPart(out, stats.m_score, stats.m_kill_count, stats.m_kill_count_ok, stats.m_assists, stats.m_p_shots_fired,
               stats.m_p_shots_hit, stats.m_p_bonehead_hits, stats.m_s_shots_fired, stats.m_s_shots_hit,
               stats.m_s_bonehead_hits);
    return out;
}

} // namespace standalone
} // namespace kest
} // namespace mvo
