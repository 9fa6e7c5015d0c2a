// The built-in radio messages that ships send on their own: last words as
// they die, a wingman's lament for the player, calls for help, AWACS damage
// reports, a wingman praising its own kill, and the player's praise for a
// kill of its own.
#include "ship/ship_messages.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"

#include "ai/ai_profiles.h"
#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "mission/missionmessage.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "parse/string_utils.h"
#include "playerman/player.h"

namespace {

// Both serve as indices into Builtin_messages, where the delay is read after sending, so they must
// stay in step with the order of that table.
constexpr int BUILTIN_MSG_AWACS_75 = 39;
constexpr int BUILTIN_MSG_AWACS_25 = 40;

// The data set whose AWACS ships report their damage.
constexpr const char* AWACS_REPORT_MOD = "morvane2";

// How long after a ship's last words no call for help is heard.
constexpr int HELP_QUIET_AFTER_LAST_WORDS_MS = 15000;

// A stamp of 0 means unset and is never due. A message gated by such a stamp stays silent until
// something gives the stamp a value.
bool stamp_due(stamp s)
{
    return s != 0 && stamp_passed(s);
}

// The AI profile asks for working communications before a ship speaks.
bool persona_may_talk(const ship* shipp)
{
    return !ai_profile_current()->flags[AI::Profile_Flags::Check_comms_for_non_player_ships] ||
           ship_communications_usable(shipp);
}

int random_percent()
{
    return static_cast<int>(rand_float01() * 100.0f);
}

// The AWACS ship of that data set reports three quarters and one quarter of
// its hull lost, once each.
void ship_maybe_report_awacs_damage(ship* sp, const object* objp)
{
    // Relies on the caller having checked Player, which is written to further down without a test.
    if (stricmp_ascii(Cmdline_mod.c_str(), AWACS_REPORT_MOD) != 0 || !(Game_mode & GM_CAMPAIGN_MODE)) {
        return;
    }
    // Masking with 5 keeps r at 0.05 or less, which spreads the thresholds a little between ships.
    // With r at 0.04 and a full hull of 1000 points, the reports fall due below 290 and below 790.
    const float r = 0.01f * static_cast<float>(static_rand(OBJ_INDEX(objp)) & 5);
    const float max_hull = sp->ship_max_hull_strength;
    int type = -1;
    // The lower threshold is tested first, as a hull below it is also below the upper one. A ship
    // that drops straight past both sends just the quarter report, and each bit of
    // awacs_warning_flag blocks a repeat.
    if (objp->hull_strength < (0.25f + r) * max_hull) {
        if (!(sp->awacs_warning_flag & (1 << 0))) {
            type = BUILTIN_MSG_AWACS_25;
            sp->awacs_warning_flag |= 1 << 0;
        }
    } else if (objp->hull_strength < (0.75f + r) * max_hull) {
        if (!(sp->awacs_warning_flag & (1 << 1))) {
            type = BUILTIN_MSG_AWACS_75;
            sp->awacs_warning_flag |= 1 << 1;
        }
    }
    if (type < 0) {
        return;
    }
    builtin_message_send(type, sp, MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_IMMEDIATE, 0, 0, -1, -1);
    ++Player->warn_count;
    Player->allow_warn_timestamp = stamp_from_now(Builtin_messages[type].min_delay);
}

} // namespace

// A missing class, a type index of 0 or below, or one past the table counts as worth praising;
// otherwise the flag of the ship type decides.
bool ship_destruction_praised(const ship* shipp)
{
    const ship_info* sip = ship_class_of(shipp);
    if (sip == nullptr || sip->ship_type_index <= 0 || sip->ship_type_index >= static_cast<int>(Ship_types.size())) {
        return true;
    }
    return (Ship_types[static_cast<std::size_t>(sip->ship_type_index)].flags & STI_MSG_PRAISE_DESTRUCTION) != 0;
}

bool ship_communications_usable(const ship* shipp)
{
    if (shipp->flags[Ship::Ship_Flags::Scramble_messages]) {
        return false;
    }
    if (ship_subsystem_type_disrupted(shipp, SUBSYSTEM_COMMUNICATION)) {
        return false;
    }
    // Below 30 percent of its strength the communication subsystem counts as unusable, even when
    // it is not disrupted.
    return ship_subsystem_type_strength(shipp, SUBSYSTEM_COMMUNICATION) >= 0.3f;
}

void ship_maybe_praise_player(ship* shipp)
{
    // The two ship flags come before the dice and the stamps: No_death_scream wins over
    // Always_death_scream, and the latter speaks even without a Player.
    if (shipp->flags[Ship::Ship_Flags::No_death_scream]) {
        return;
    }
    if (shipp->flags[Ship::Ship_Flags::Always_death_scream]) {
        ship_send_praise(shipp);
        return;
    }
    if (Player == nullptr) {
        return;
    }
    const builtin_message& death = Builtin_messages[BUILTIN_MSG_DEATH];
    if (random_percent() > death.occurrence_chance || !stamp_due(Player->scream_timestamp)) {
        return;
    }
    // The profile flag waives the wing, count and team conditions but not the chance and delay
    // tested above. A negative max_count means no limit.
    if (ai_profile_current()->flags[AI::Profile_Flags::Perform_fewer_scream_checks] ||
        (shipp->flags[Ship::Ship_Flags::From_player_wing] &&
            (death.max_count < 0 || Player->scream_count < death.max_count) && Player_ship != nullptr &&
            shipp->team == Player_ship->team)) {
        ship_send_praise(shipp);
    }
}

void ship_send_praise(ship* shipp)
{
    const int team_filter =
        ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM)) ? shipp->team : -1;
    if (!shipp->flags[Ship::Ship_Flags::No_builtin_messages] && persona_may_talk(shipp)) {
        builtin_message_send(BUILTIN_MSG_DEATH, shipp, MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_IMMEDIATE, 0, 0, -1,
            team_filter);
    }
    // The flag, the count and the delay are updated even when the message was withheld, so a muted
    // ship uses up its turn like a speaking one.
    shipp->flags.set(Ship::Ship_Flags::Death_scream_sent);
    if (Player == nullptr) {
        return;
    }
    ++Player->scream_count;
    Player->scream_timestamp = stamp_from_now(Builtin_messages[BUILTIN_MSG_DEATH].min_delay);
    // Only ever moves the stamp later: with 5 seconds left it becomes 15 seconds from now, while
    // 20 seconds left stay as they are.
    if (Player->allow_ask_help_timestamp == 0 || stamp_until(Player->allow_ask_help_timestamp) < HELP_QUIET_AFTER_LAST_WORDS_MS) {
        Player->allow_ask_help_timestamp = stamp_from_now(HELP_QUIET_AFTER_LAST_WORDS_MS);
    }
}

void ship_maybe_send_random_message()
{
    // Network games send nothing here; otherwise one call in four goes on, and it stays silent
    // when no wingman can be picked.
    if ((Game_mode & GM_MULTIPLAYER) || kest_rand() % 4 != 0) {
        return;
    }
    const int wingman = player_wing_random_ship(0, -1, 0.0f, false, -1);
    if (wingman >= 0) {
        builtin_message_send(BUILTIN_MSG_PLAYER_DIED, &Ships[wingman], MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_IMMEDIATE,
            0, 0, -1, -1);
    }
}

void ship_maybe_ask_for_help(ship* sp)
{
    if (Player == nullptr || Player_ship == nullptr || sp->objnum < 0 || sp->objnum >= MAX_OBJECTS) {
        return;
    }
    const builtin_message& help = Builtin_messages[BUILTIN_MSG_HELP];
    // These limits also hold back the AWACS report, which is reached further down, although that
    // report does not add to ask_help_count.
    if ((help.max_count >= 0 && Player->ask_help_count >= help.max_count) ||
        !stamp_due(Player->allow_ask_help_timestamp)) {
        return;
    }
    if (sp->team != Player_ship->team || Player_ship->team == Iff_traitor || sp == Player_ship) {
        return;
    }
    const ship_info* sip = ship_class_of(sp);
    if (sip == nullptr) {
        return;
    }
    object* objp = &Objects[sp->objnum];
    // Must precede the wing test: an AWACS ship reports for the player's team without belonging to
    // the player's wing, and it never sends the ordinary call for help.
    if (sip->flags[Ship::Class_Flags::Has_awacs]) {
        ship_maybe_report_awacs_damage(sp, objp);
        return;
    }
    if (!sp->flags[Ship::Ship_Flags::From_player_wing]) {
        return;
    }
    // Either a weak hull or weak shields is enough. With a full hull of 200 and a hull percentage
    // of 0.3, the shields matter only from 60 points up; a ship without shields then has no reason
    // to call.
    if (objp->hull_strength >= sp->ship_max_hull_strength * sip->ask_help_hull_percent) {
        const float max_shield = shield_get_max_strength(objp);
        if (objp->flags[Object::Object_Flags::No_shields] || max_shield <= 0.0f ||
            shield_total_strength(objp) > max_shield * sip->ask_help_shield_percent) {
            return;
        }
    }
    if (!sip->flags.any_set(Ship::Class_Flags::Fighter, Ship::Class_Flags::Bomber)) {
        return;
    }
    if (!sp->flags[Ship::Ship_Flags::No_builtin_messages] && persona_may_talk(sp)) {
        builtin_message_send(BUILTIN_MSG_HELP, sp, MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_IMMEDIATE, 0, 0, -1, -1);
    }
    // Advances even if the ship was not allowed to speak, so further hits do not repeat the whole
    // check until min_delay has passed.
    Player->allow_ask_help_timestamp = stamp_from_now(help.min_delay);
    ++Player->ask_help_count;
}

// The speaker is victim, while attacker is the ship whose type decides whether the kill deserves
// praise. A message goes out only in single player, and the counters change only when one is sent.
void ship_maybe_warn_player_of_threat(const ship* attacker, ship* victim)
{
    if (Player == nullptr) {
        return;
    }
    const builtin_message& praise_self = Builtin_messages[BUILTIN_MSG_PRAISE_SELF];
    if (random_percent() > praise_self.occurrence_chance || (Game_mode & GM_MULTIPLAYER) ||
        Player->praise_self_count >= praise_self.max_count || !stamp_due(Player->praise_self_timestamp)) {
        return;
    }
    // Hostility has to hold in both directions, so a one-sided attack between teams earns no
    // message.
    if (!iff_team_attacks(victim->team, attacker->team) || !iff_team_attacks(attacker->team, victim->team)) {
        return;
    }
    bool starting_wing = false;
    // Unresolved slots hold -1, and so may the wingnum of a ship without a wing; without the sign
    // test the two would match.
    for (int wing : Starting_wings) {
        starting_wing = starting_wing || (wing >= 0 && victim->wingnum == wing);
    }
    if (!starting_wing || !ship_destruction_praised(attacker) ||
        victim->flags[Ship::Ship_Flags::No_builtin_messages] || !persona_may_talk(victim)) {
        return;
    }
    builtin_message_send(BUILTIN_MSG_PRAISE_SELF, victim, MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_SOON, 0, 0, -1, -1);
    ++Player->praise_self_count;
    Player->praise_self_timestamp = stamp_from_now(praise_self.min_delay);
}

void ship_maybe_schedule_ambient_message(const ship* shipp)
{
    if (Player == nullptr || Player_ship == nullptr) {
        return;
    }
    const builtin_message& praise = Builtin_messages[BUILTIN_MSG_PRAISE];
    // Only schedules the praise, by setting a stamp for someone else to act on. A nonzero
    // allow_praise_timestamp means one is already pending, so a second kill neither postpones nor
    // doubles it.
    if (kest_rand() % 2 == 0 && Player->praise_count < praise.max_count &&
        stamp_due(Player->praise_delay_timestamp) && Player_ship->team != Iff_traitor &&
        shipp->team != Player_ship->team && ship_destruction_praised(shipp) && Player->allow_praise_timestamp == 0) {
        Player->allow_praise_timestamp = stamp_random_delay(1000, 2000);
    }
}
