/*
 * Keeps the pilots' scores: it records damage, kills, assists and hits during a mission and
 * afterwards folds the mission's counts into the lasting record. scoring_mission_init comes first,
 * as it clears the m_ fields and sets the damage fractions for kills and assists.
 * scoring_record_damage fills a ship's attacker slots, and at the ship's death
 * scoring_evaluate_kill reads them, credits the killer and calls scoring_evaluate_assists.
 * scoring_mission_accept adds the m_ fields to the record and scoring_mission_backout subtracts
 * them again, so they must not change between the two.
 */
#include "stats/scoring.h"

#include "ai/ai_profiles.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/string_copy.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "menuui/medals.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_pinfo.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

// Share of all damage a ship received that its top attacker must have dealt to count as the
// killer. scoring_mission_init sets it for each mission, so a value written here lasts only until
// then.
float Kill_damage_fraction = 0.30f;
float Assist_damage_fraction = 0.15f;

namespace {

// Indexed by Game_skill_level. A ship worth 100 points brings 100 at level 3 and 125 at level 4.
constexpr float Skill_multipliers[NUM_SKILL_LEVELS] = {0.2f, 0.4f, 0.7f, 1.0f, 1.25f};
constexpr int Kill_popup_ms = 4000;

// Only a single-player game or the host of a network game keeps scores.
bool scoring_allowed()
{
    return !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER;
}

bool scoring_dogfight()
{
    return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT);
}

// Whether the mission forgives kills of friends.
bool scoring_no_traitor()
{
    return The_mission.flags[Mission::Spec_Flags::No_traitor];
}

bool scoring_profile_flag(AI::Profile_Flags flag)
{
    // A mission without a profile answers false, so the optional scoring rules are off there.
    return The_mission.ai_profile != nullptr && The_mission.ai_profile->flags[flag];
}

int scoring_skill_index()
{
    // The result indexes the per-skill arrays of the mission's profile, so a level outside the
    // range falls back to 0 instead of reading past them.
    return Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS ? Game_skill_level : 0;
}

bool ship_object_in_range(const object* objp)
{
    // Callers index Ships with the instance right after this test. The order matters: null first,
    // then the type, since an instance means a ship slot only for a ship object.
    return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS;
}

bool weapon_object_in_range(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS;
}

const weapon_info* weapon_class_of(const weapon& wp)
{
    if (wp.weapon_info_index < 0 || wp.weapon_info_index >= static_cast<int>(Weapon_info.size())) {
        return nullptr;
    }
    return &Weapon_info[static_cast<std::size_t>(wp.weapon_info_index)];
}

bool weapon_is_bomb(const weapon& wp)
{
    const weapon_info* wip = weapon_class_of(wp);
    return wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Bomb];
}

// Empties the records whose attacker no longer lives.
void scoring_clear_vanished(ship* shipp)
{
    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        // A negative signature marks a free slot. The ship's total_damage_received is left alone,
        // so the others' shares do not grow: if an attacker with 60 of 100 points vanishes, one
        // with 20 still has a fifth.
        if (shipp->damage_attacker_signature[i] >= 0 &&
            obj_by_signature(shipp->damage_attacker_signature[i]) < 0) {
            shipp->damage_attacker_signature[i] = -1;
            shipp->damage_by_attacker[i] = 0.0f;
        }
    }
}

// The pilot flying the ship of that signature: a participant of a network
// game, or the local pilot; with its slot in Net_players (-1 outside one).
player* scoring_pilot_by_signature(int signature, int* net_index)
{
    *net_index = -1;
    if (Game_mode & GM_MULTIPLAYER) {
        // A participant is found by signature, not by object slot. The slot number is handed out
        // even where the participant's m_player is null, so callers test the returned pointer.
        const int index = find_player_by_object_signature(signature);
        if (index < 0) {
            return nullptr;
        }
        *net_index = index;
        return Net_players[index].m_player;
    }
    if (Player != nullptr && Player_obj != nullptr && Player_obj->signature == signature) {
        return Player;
    }
    return nullptr;
}

// The ship record a pilot flies, null when its object is no ship.
ship* scoring_pilot_ship(const player* pilot)
{
    // The object number is checked before it is used as an index; a pilot without an object may
    // hold a value outside the table.
    if (pilot->objnum < 0 || pilot->objnum >= MAX_OBJECTS || !ship_object_in_range(&Objects[pilot->objnum])) {
        return nullptr;
    }
    return &Ships[Objects[pilot->objnum].instance];
}

// The class a kill counts under: a copy of a class counts as its base class
// (the name before '#'), or as itself when there is no such base.
int scoring_kill_class(const ship* shipp)
{
    const int cls = shipp->ship_info_index;
    if (cls < 0 || cls >= ship_info_size()) {
        return -1;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(cls)];
    if (!sip.flags[Ship::Class_Flags::Ship_copy]) {
        return cls;
    }
    char base[NAME_LENGTH];
    // A copy named "Scout#2" is cut to "Scout" and counts there. The cut is made in a local
    // buffer, so the class's own name stays whole.
    string_copy_cut(base, sip.name);
    if (char* hash = std::strchr(base, '#')) {
        *hash = '\0';
    }
    const int found = ship_info_lookup(base);
    return found >= 0 ? found : cls;
}

bool class_index_valid(int cls)
{
    // The kill arrays have MAX_SHIP_CLASSES entries. A class that fails this is left out of the
    // tally per class, but the kill still counts in the totals.
    return cls >= 0 && cls < MAX_SHIP_CLASSES;
}

int scoring_mission_seconds()
{
    // Missiontime holds 65536 units per second, so 5898240 gives 90. Parts of a second are
    // dropped.
    return static_cast<int>(Missiontime / 65536);
}

// The count of medal index in the record, grown to the table when the
// record was made before it; null for an index outside the table.
int* scoring_medal_count(scoring_struct* score, int index)
{
    if (index < 0 || index >= Num_medals) {
        return nullptr;
    }
    // New entries start at 0 and existing counts stay. Growing the vector can move it, so a
    // pointer returned earlier must not be kept across another call.
    if (score->medal_counts.size() < static_cast<std::size_t>(Num_medals)) {
        score->medal_counts.resize(static_cast<std::size_t>(Num_medals), 0);
    }
    return &score->medal_counts[static_cast<std::size_t>(index)];
}

} // namespace

// ---- The record ----

void scoring_struct::clear()
{
    flags = 0;
    score = 0;
    rank = 0;
    // The lower bound keeps a negative medal count from turning into a huge size when it is
    // converted to an unsigned type.
    medal_counts.assign(static_cast<std::size_t>(std::max(Num_medals, 0)), 0);
    std::fill(std::begin(kills), std::end(kills), 0);
    assists = 0;
    kill_count = 0;
    kill_count_ok = 0;
    p_shots_fired = 0;
    s_shots_fired = 0;
    p_shots_hit = 0;
    s_shots_hit = 0;
    p_bonehead_hits = 0;
    s_bonehead_hits = 0;
    bonehead_kills = 0;
    missions_flown = 0;
    flight_time = 0;
    last_flown = 0;
    last_backup = 0;

    // -1 stands for none here and in m_promotion_earned, because 0 is a valid index for both.
    m_medal_earned = -1;
    m_badges_earned.clear();
    m_promotion_earned = -1;
    m_score = 0;
    std::fill(std::begin(m_kills), std::end(m_kills), 0);
    std::fill(std::begin(m_okKills), std::end(m_okKills), 0);
    m_kill_count = 0;
    m_kill_count_ok = 0;
    m_assists = 0;
    m_p_shots_fired = 0;
    m_s_shots_fired = 0;
    m_p_shots_hit = 0;
    m_s_shots_hit = 0;
    m_p_bonehead_hits = 0;
    m_s_bonehead_hits = 0;
    m_bonehead_kills = 0;
    m_deaths = 0;
    std::fill(std::begin(m_kills_of_player), std::end(m_kills_of_player), 0);
}

void scoring_struct::assign(const scoring_struct& other)
{
    if (this == &other) {
        return;
    }
    *this = other;
}

bool scoring_struct::equals(const scoring_struct& o) const
{
    // Fields are compared by name because the record holds vectors, whose raw memory would differ
    // even for equal contents. A field added to the record needs a line here and in clear().
    return flags == o.flags && score == o.score && rank == o.rank && medal_counts == o.medal_counts &&
           std::equal(std::begin(kills), std::end(kills), std::begin(o.kills)) && assists == o.assists &&
           kill_count == o.kill_count && kill_count_ok == o.kill_count_ok && p_shots_fired == o.p_shots_fired &&
           s_shots_fired == o.s_shots_fired && p_shots_hit == o.p_shots_hit && s_shots_hit == o.s_shots_hit &&
           p_bonehead_hits == o.p_bonehead_hits && s_bonehead_hits == o.s_bonehead_hits &&
           bonehead_kills == o.bonehead_kills && missions_flown == o.missions_flown &&
           flight_time == o.flight_time && last_flown == o.last_flown && last_backup == o.last_backup &&
           m_medal_earned == o.m_medal_earned && m_badges_earned == o.m_badges_earned &&
           m_promotion_earned == o.m_promotion_earned && m_score == o.m_score &&
           std::equal(std::begin(m_kills), std::end(m_kills), std::begin(o.m_kills)) &&
           std::equal(std::begin(m_okKills), std::end(m_okKills), std::begin(o.m_okKills)) &&
           m_kill_count == o.m_kill_count && m_kill_count_ok == o.m_kill_count_ok && m_assists == o.m_assists &&
           m_p_shots_fired == o.m_p_shots_fired && m_s_shots_fired == o.m_s_shots_fired &&
           m_p_shots_hit == o.m_p_shots_hit && m_s_shots_hit == o.m_s_shots_hit &&
           m_p_bonehead_hits == o.m_p_bonehead_hits && m_s_bonehead_hits == o.m_s_bonehead_hits &&
           m_bonehead_kills == o.m_bonehead_kills && m_deaths == o.m_deaths &&
           std::equal(std::begin(m_kills_of_player), std::end(m_kills_of_player), std::begin(o.m_kills_of_player));
}

// ---- During the mission ----

float scoring_skill_multiplier()
{
    // In a dogfight the difficulty has no influence on points.
    if (scoring_dogfight()) {
        return 1.0f;
    }
    Assertion((Game_skill_level >= 0) && (Game_skill_level < NUM_SKILL_LEVELS),
        "(Game_skill_level >= 0) && (Game_skill_level < NUM_SKILL_LEVELS)");
    // Repeats the asserted condition, so where an assertion does not stop the program a bad level
    // still gets the first multiplier rather than a read outside the table.
    if (Game_skill_level < 0 || Game_skill_level >= NUM_SKILL_LEVELS) {
        return Skill_multipliers[0];
    }
    return Skill_multipliers[Game_skill_level];
}

void scoring_mission_init(scoring_struct* score)
{
    // Without a record only the damage fractions below are set. With one, just the mission's
    // fields are reset; the lasting totals, the rank and the medals stay.
    if (score != nullptr) {
        score->m_badges_earned.clear();
        score->m_medal_earned = -1;
        score->m_promotion_earned = -1;
        score->m_score = 0;
        score->m_assists = 0;
        score->m_p_shots_fired = 0;
        score->m_s_shots_fired = 0;
        score->m_p_shots_hit = 0;
        score->m_s_shots_hit = 0;
        score->m_p_bonehead_hits = 0;
        score->m_s_bonehead_hits = 0;
        score->m_bonehead_kills = 0;
        std::fill(std::begin(score->m_kills), std::end(score->m_kills), 0);
        std::fill(std::begin(score->m_okKills), std::end(score->m_okKills), 0);
        score->m_kill_count = 0;
        score->m_kill_count_ok = 0;
        score->m_deaths = 0;
        std::fill(std::begin(score->m_kills_of_player), std::end(score->m_kills_of_player), 0);
    }

    if (The_mission.ai_profile != nullptr) {
        const int skill = scoring_skill_index();
        Kill_damage_fraction = The_mission.ai_profile->kill_percentage_scale[skill];
        Assist_damage_fraction = The_mission.ai_profile->assist_percentage_scale[skill];
    } else {
        // The defaults are written back explicitly, or the fractions from an earlier mission's
        // profile would stay in force.
        Kill_damage_fraction = 0.30f;
        Assist_damage_fraction = 0.15f;
    }
}

void scoring_record_damage(object* ship_objp, object* attacker, float damage)
{
    if (ship_objp == nullptr || attacker == nullptr || !scoring_allowed()) {
        return;
    }
    // A shot names its shooter as parent, so the damage is booked on the object that fired it.
    // This goes one step up and no further.
    if (attacker->parent >= 0 && attacker->parent < MAX_OBJECTS) {
        attacker = &Objects[attacker->parent];
    }
    // Tested after the switch to the parent, so a ship hit by its own shot is not recorded as its
    // own attacker.
    if (attacker == ship_objp || !ship_object_in_range(ship_objp)) {
        return;
    }
    ship* shipp = &Ships[ship_objp->instance];

    // The part of the damage that went below a hull of zero does not count.
    if (ship_objp->hull_strength < 0.0f) {
        // The hull must already be reduced by this hit: a hit of 50 that leaves -20 counts as 30.
        // If the hull was at -10 before, it is now -60, the sum is -10, and nothing counts.
        damage += ship_objp->hull_strength;
        if (damage < 0.0f) {
            damage = 0.0f;
        }
    }
    // The total grows even for attackers that are not ships and get no slot. Such damage lowers
    // every attacker's share and can leave a death without a killer.
    shipp->total_damage_received += damage;

    // Done before the search below, so slots of vanished attackers are free to be taken and live
    // ones are not pushed out needlessly.
    scoring_clear_vanished(shipp);
    if (attacker->type != OBJ_SHIP) {
        return;
    }
    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        if (shipp->damage_attacker_signature[i] < 0 || shipp->damage_attacker_signature[i] == attacker->signature) {
            shipp->damage_attacker_signature[i] = attacker->signature;
            // Adding also works for a slot that was just freed, because scoring_clear_vanished
            // sets its damage to zero together with the signature.
            shipp->damage_by_attacker[i] += damage;
            return;
        }
    }
    // Every record holds another live attacker: the least damage gives way.
    int least = 0;
    for (int i = 1; i < MAX_DAMAGE_SLOTS; ++i) {
        if (shipp->damage_by_attacker[i] < shipp->damage_by_attacker[least]) {
            least = i;
        }
    }
    shipp->damage_attacker_signature[least] = attacker->signature;
    // Assigned, not added, so the newcomer does not inherit the damage of the attacker it
    // replaces. With 40, 5 and 30 recorded, a new hit of 8 takes the place of the 5, which remains
    // part of the ship's total.
    shipp->damage_by_attacker[least] = damage;
}

namespace {

// The death of a pilot's ship counts for its pilot. Returns the network
// player whose ship it was in a multiplayer game, else -1.
int scoring_count_pilot_death(const object* dead_objp)
{
    if (Game_mode & GM_MULTIPLAYER) {
        const int dead_index = net_player_index_for_object(OBJ_INDEX(dead_objp));
        // A player's index is returned even when no player record hangs on it; only the death
        // count needs the record.
        if (dead_index >= 0 && Net_players[dead_index].m_player != nullptr) {
            player* dead_pilot = Net_players[dead_index].m_player;
            ++dead_pilot->stats.m_deaths;
            log_printf_category("Network", "Setting player %s deaths to %d\n", dead_pilot->callsign,
                dead_pilot->stats.m_deaths);
        }
        return dead_index;
    }
    if (Player != nullptr && dead_objp == Player_obj) {
        ++Player->stats.m_deaths;
    }
    // The local pilot's death in a single-player game also ends here, so callers see dead_index as
    // -1 and treat the ship like any other.
    return -1;
}

// The attacker slot that did the most damage (the first of equals), or -1.
int scoring_kill_candidate(const ship* dead_ship)
{
    int candidate = -1;
    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        if (dead_ship->damage_attacker_signature[i] < 0) {
            continue;
        }
        // The strict comparison keeps the earlier slot on a tie: damages of 30, 50 and 50 give
        // slot 1.
        if (candidate < 0 || dead_ship->damage_by_attacker[i] > dead_ship->damage_by_attacker[candidate]) {
            candidate = i;
        }
    }
    return candidate;
}

// What an enemy kill gives beyond the killer's own score in a multiplayer
// game: the killer's team its points, every other pilot of that team a share
// of a big ship's score, and the chat line that names the killer of a pilot.
void scoring_multi_kill_credit(const player* killer, int killer_index, int killer_team, const ship* dead_ship,
    int dead_index, bool dogfight)
{
    // The team gets the ship's plain score, without the skill multiplier or the damage scale
    // applied to the pilot.
    multi_team_add_points(dead_ship->score, killer_team);
    const int cls_index = dead_ship->ship_info_index;
    if (!dogfight && cls_index >= 0 && cls_index < ship_info_size() &&
        ship_class_is_big_or_huge(&Ship_info[static_cast<std::size_t>(cls_index)]) && killer_index >= 0 &&
        The_mission.ai_profile != nullptr) {
        // With a share of 0.25 a ship worth 400 points gives each teammate 100. The killer is left
        // out, having been credited with the kill already.
        const float share = The_mission.ai_profile->assist_award_percentage_scale[scoring_skill_index()];
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            net_player_record& np = Net_players[i];
            if (i == killer_index || !(np.flags & NETINFO_FLAG_CONNECTED) || np.m_player == nullptr ||
                np.p_info.team != Net_players[killer_index].p_info.team) {
                continue;
            }
            np.m_player->stats.m_score += static_cast<int>(static_cast<float>(dead_ship->score) * share);
        }
    }
    if (dead_index >= 0 && Net_players[dead_index].m_player != nullptr) {
        // Leaves room for two callsigns and the fixed words between them; snprintf cuts the text
        // off if it should ever be longer.
        char text[2 * CALLSIGN_LEN + 32];
        std::snprintf(text, sizeof(text), "%s gets the kill for %s", killer->callsign,
            Net_players[dead_index].m_player->callsign);
        multi_send_chat_text(Net_player, text, MULTI_MSG_ALL, nullptr, nullptr, MULTI_CHAT_SERVER);
        HUD_printf("%s", text);
    }
}

// The killer's credit for a kill: a traitor's penalty for a ship of its own
// team, else the kill and its score (in a dogfight only a pilot's death
// scores); every credited kill counts among the killer's kills.
void scoring_credit_kill(player* killer, int killer_index, const ship* killer_ship, const ship* dead_ship,
    int dead_index, float fraction)
{
    const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
    const bool dogfight = scoring_dogfight();
    const bool dead_was_player = dead_index >= 0;
    // When the profile asks for it, the pilot gets points only for the damage dealt. At multiplier
    // 1.25 a ship worth 100 killed with half the damage gives 62.5, stored as 62.
    const float scale = scoring_profile_flag(AI::Profile_Flags::Kill_scoring_scales_with_damage) ? fraction : 1.0f;
    const int cls = scoring_kill_class(dead_ship);
    // In a network game the player's own team entry decides, otherwise the team of the ship.
    const int killer_team = killer_index >= 0 ? Net_players[killer_index].p_info.team : killer_ship->team;

    if (killer_ship->team == dead_ship->team && !dogfight) {
        // In a mission that forgives such kills nothing is deducted, yet the kill is still counted
        // in m_kills and m_kill_count below.
        if (!scoring_no_traitor()) {
            ++killer->stats.m_bonehead_kills;
            // The pilot loses the score times the skill multiplier, the team the plain score: at
            // level 4 a ship worth 100 costs 125 and 100.
            killer->stats.m_score -=
                static_cast<int>(scoring_skill_multiplier() * static_cast<float>(dead_ship->score));
            if (multi) {
                multi_team_add_points(-dead_ship->score, killer_team);
            }
        }
    } else if (!dogfight || dead_was_player) {
        if (class_index_valid(cls)) {
            ++killer->stats.m_okKills[cls];
        }
        ++killer->stats.m_kill_count_ok;
        // A kill of another player's ship is worth the same at each difficulty, so the skill
        // multiplier applies only to the rest.
        const float base = dead_was_player ? static_cast<float>(dead_ship->score)
                                           : scoring_skill_multiplier() * static_cast<float>(dead_ship->score);
        killer->stats.m_score += static_cast<int>(base * scale);
        hud_gauge_popup_start(HUD_KILLS_GAUGE, Kill_popup_ms);
        if (multi) {
            scoring_multi_kill_credit(killer, killer_index, killer_team, dead_ship, dead_index, dogfight);
        }
    }

    // Every credited kill counts, enemy or friend.
    if (class_index_valid(cls)) {
        // Unlike m_okKills, this includes friends. Only m_okKills enters the lasting record and
        // the badge total.
        ++killer->stats.m_kills[cls];
    }
    ++killer->stats.m_kill_count;
    if (multi && killer_index >= 0) {
        if (dogfight) {
            multi_df_count_kill(&Net_players[killer_index], &Objects[dead_ship->objnum]);
        }
        // Sent last, after all counters have changed, so the stats sent include this kill.
        multi_send_player_stats(&Net_players[killer_index], dogfight ? MULTI_STATS_DOGFIGHT : MULTI_STATS_MISSION);
    }
}

} // namespace

int scoring_evaluate_kill(object* dead_objp)
{
    if (!ship_object_in_range(dead_objp) || !scoring_allowed()) {
        return -1;
    }
    ship* dead_ship = &Ships[dead_objp->instance];
    // Counted before the attackers are looked at, so a pilot's death is recorded even if nobody
    // did any damage.
    const int dead_index = scoring_count_pilot_death(dead_objp);

    scoring_clear_vanished(dead_ship);
    const int candidate = scoring_kill_candidate(dead_ship);
    // With no live attacker left there is neither a killer nor anyone to assist, so both steps are
    // skipped.
    if (candidate < 0) {
        return -1;
    }

    const float total = dead_ship->total_damage_received;
    // Without any recorded damage the share is 0 instead of a division by zero. The clamp keeps
    // the result between 0 and 1, as it may scale the points.
    float fraction = total > 0.0f ? dead_ship->damage_by_attacker[candidate] / total : 0.0f;
    fraction = std::min(std::max(fraction, 0.0f), 1.0f);

    // The candidate is the killer only with enough of the damage.
    int killer_signature = -1;
    // At a limit of 0.30, 35 of 100 points make a killer and 25 do not. In the second case the
    // signature stays -1, so the top attacker can still be given an assist below.
    if (fraction >= Kill_damage_fraction) {
        killer_signature = dead_ship->damage_attacker_signature[candidate];
        int killer_index = -1;
        player* killer = scoring_pilot_by_signature(killer_signature, &killer_index);
        ship* killer_ship = killer != nullptr ? scoring_pilot_ship(killer) : nullptr;
        if (killer != nullptr && (killer->objnum < 0 || killer->objnum >= MAX_OBJECTS)) {
            return -1;
        }
        // A killer flown by the computer has no player, so it takes the kill without any points
        // going to anyone.
        if (killer != nullptr && killer_ship != nullptr) {
            scoring_credit_kill(killer, killer_index, killer_ship, dead_ship, dead_index, fraction);
        }
    }

    scoring_evaluate_assists(killer_signature, dead_objp, dead_index >= 0);
    // The result is the attacker's slot, not its signature, and it is returned even when the share
    // was too small for a kill.
    return candidate;
}

void scoring_evaluate_assists(int killer_signature, object* dead_objp, bool dead_was_player)
{
    if (!ship_object_in_range(dead_objp) || !scoring_allowed()) {
        return;
    }
    ship* dead_ship = &Ships[dead_objp->instance];
    const float total = dead_ship->total_damage_received;
    const bool by_damage = scoring_profile_flag(AI::Profile_Flags::Assist_scoring_scales_with_damage);

    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        const int signature = dead_ship->damage_attacker_signature[i];
        if (signature < 0) {
            continue;
        }
        const float fraction = total > 0.0f ? dead_ship->damage_by_attacker[i] / total : 0.0f;
        // Under damage scaling even a share below the limit goes on and earns points, though it
        // does not count as an assist further down.
        if (fraction < Assist_damage_fraction && !by_damage) {
            continue;
        }
        int index = -1;
        player* pilot = scoring_pilot_by_signature(signature, &index);
        // Drops attackers without a player and the killer, who has had the credit for this ship
        // already.
        if (pilot == nullptr || signature == killer_signature) {
            continue;
        }
        const ship* pilot_ship = scoring_pilot_ship(pilot);
        // Damage to a ship the pilot's team does not attack earns nothing.
        if (pilot_ship == nullptr || !iff_team_attacks(pilot_ship->team, dead_ship->team)) {
            continue;
        }

        if (fraction >= Assist_damage_fraction) {
            ++pilot->stats.m_assists;
            log_printf_category("Network", "-==============GAVE PLAYER %s AN ASSIST=====================-\n",
                pilot->callsign);
        }
        float scale = scoring_skill_multiplier();
        // The caller sets this from a network player index, which scoring_count_pilot_death
        // returns only in a network game. As with kills, a player's ship is worth the same at each
        // difficulty.
        if (dead_was_player) {
            Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
            scale = 1.0f;
        }
        const float ship_score = static_cast<float>(dead_ship->score);
        // With a scale of 1 and a ship worth 200, a quarter of the damage earns 50. Otherwise the
        // ship's own assist share decides, and the amount of damage plays no part.
        if (by_damage) {
            pilot->stats.m_score += static_cast<int>(ship_score * scale * fraction);
        } else {
            pilot->stats.m_score += static_cast<int>(ship_score * dead_ship->assist_score_share * scale);
        }
    }
}

int scoring_evaluate_bomb_kill(object* bomb_objp, object* other_weapon_objp)
{
    if (!scoring_allowed() || !weapon_object_in_range(bomb_objp) || !weapon_object_in_range(other_weapon_objp)) {
        return -1;
    }
    // The weapon that hit the bomb names the shooter through its parent, which must still be a
    // ship.
    const int parent = other_weapon_objp->parent;
    if (parent < 0 || parent >= MAX_OBJECTS || !ship_object_in_range(&Objects[parent])) {
        return -1;
    }
    const weapon& bomb = Weapons[bomb_objp->instance];
    const weapon_info* bomb_class = weapon_class_of(bomb);
    if (bomb_class == nullptr || !bomb_class->wi_flags[Weapon::Info_Flags::Bomb]) {
        return -1;
    }

    const int killer_signature = Objects[parent].signature;
    int killer_index = -1;
    player* killer = scoring_pilot_by_signature(killer_signature, &killer_index);
    // A shooter without a player gets no points, but its signature is still returned.
    if (killer == nullptr) {
        return killer_signature;
    }
    if (killer->objnum < 0 || killer->objnum >= MAX_OBJECTS) {
        return -1;
    }
    const ship* killer_ship = scoring_pilot_ship(killer);
    if (killer_ship == nullptr) {
        return killer_signature;
    }
    const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
    const bool dogfight = scoring_dogfight();
    const int killer_team = killer_index >= 0 ? Net_players[killer_index].p_info.team : killer_ship->team;

    if (bomb.team == killer_ship->team && !dogfight) {
        if (!scoring_no_traitor()) {
            ++killer->stats.m_bonehead_kills;
            killer->stats.m_score -= static_cast<int>(scoring_skill_multiplier() * static_cast<float>(bomb_class->score));
            if (multi) {
                multi_team_add_points(-bomb_class->score, killer_team);
            }
        }
    } else if (!dogfight || (bomb_objp->parent >= 0 && net_player_index_for_object(bomb_objp->parent) >= 0)) {
        // The reward ignores the skill multiplier while the penalty above uses it: at level 4 a
        // bomb worth 40 brings 40 and a friendly one costs 50. Bombs are not entered in the kill
        // counters.
        killer->stats.m_score += bomb_class->score;
        hud_gauge_popup_start(HUD_KILLS_GAUGE, Kill_popup_ms);
        if (multi) {
            multi_team_add_points(bomb_class->score, killer_team);
        }
    }
    return killer_signature;
}

void scoring_record_weapon_hit(object* hit_objp, object* weapon_objp, bool from_blast)
{
    if (hit_objp == nullptr || !scoring_allowed() || !weapon_object_in_range(weapon_objp)) {
        return;
    }
    if (hit_objp->type != OBJ_SHIP && hit_objp->type != OBJ_WEAPON && hit_objp->type != OBJ_ASTEROID) {
        return;
    }
    const weapon& wp = Weapons[weapon_objp->instance];
    // Keeps one shot from counting twice. The flag is only read here, through a const reference,
    // so setting it is up to the code that reports the hit.
    if (wp.weapon_flags & WF_HIT_COUNTED) {
        return;
    }
    const int parent = weapon_objp->parent;
    if (parent < 0 || parent >= MAX_OBJECTS || !ship_object_in_range(&Objects[parent])) {
        return;
    }
    const ship& shooter = Ships[Objects[parent].instance];
    const weapon_info* wip = weapon_class_of(wp);
    if (wip == nullptr) {
        return;
    }

    // Stays false for an asteroid, so a shot that strikes one counts as an ordinary hit.
    bool friendly = false;
    if (hit_objp->type == OBJ_SHIP) {
        if (!ship_object_in_range(hit_objp)) {
            return;
        }
        friendly = Ships[hit_objp->instance].team == shooter.team;
    } else if (hit_objp->type == OBJ_WEAPON) {
        // Of the weapons only bombs count as targets; hitting any other one leaves the statistics
        // unchanged.
        if (!weapon_object_in_range(hit_objp) || !weapon_is_bomb(Weapons[hit_objp->instance])) {
            return;
        }
        friendly = Weapons[hit_objp->instance].team == shooter.team;
    }

    player* pilot = nullptr;
    if (Game_mode & GM_MULTIPLAYER) {
        const int index = net_player_index_for_object(parent);
        pilot = index >= 0 ? Net_players[index].m_player : nullptr;
    } else if (Player != nullptr && Player_obj == &Objects[parent]) {
        // Hits are kept for players only, so shots of computer-flown ships end at the null test
        // below.
        pilot = Player;
    }
    if (pilot == nullptr) {
        return;
    }

    scoring_struct& stats = pilot->stats;
    if (wip->subtype == WP_LASER) {
        if (friendly) {
            ++stats.m_p_bonehead_hits;
        } else {
            ++stats.m_p_shots_hit;
        }
    } else if (wip->subtype == WP_MISSILE) {
        if (friendly) {
            // A blast that catches a friend is not held against the pilot; only a direct missile
            // hit is.
            if (!from_blast) {
                ++stats.m_s_bonehead_hits;
            }
        } else if (wip->wi_flags[Weapon::Info_Flags::Bomb] || !from_blast) {
            ++stats.m_s_shots_hit;
        }
    }
}

// ---- After the mission ----

void scoring_check_promotion(scoring_struct* score)
{
    // The rank indexes Ranks below, so a value outside the table must not get through.
    if (score == nullptr || score->rank < 0 || score->rank > RANK_HIGHEST) {
        return;
    }
    int new_rank = score->rank;
    if (Player != nullptr && (Player->flags & PLAYER_FLAGS_PROMOTED)) {
        if (score->rank < RANK_HIGHEST) {
            new_rank = score->rank + 1;
            // A forced promotion tops up the mission's score so that the total fits the new rank:
            // with 4000 points on record, 300 from the mission and 5000 needed, m_score becomes
            // 1000.
            if (score->score + score->m_score < Ranks[new_rank].points) {
                score->m_score = Ranks[new_rank].points - score->score;
            }
        }
    } else {
        // Ranks nobody set points for are not reached by points.
        for (int r = score->rank + 1; r <= RANK_HIGHEST; ++r) {
            if (Ranks[r].points > 0 && score->score + score->m_score >= Ranks[r].points) {
                new_rank = r;
            }
        }
    }
    if (new_rank != score->rank) {
        Assertion(new_rank >= 0, "new_rank >= 0");
        score->m_promotion_earned = new_rank;
        score->rank = new_rank;
    }
}

void scoring_award_badges(scoring_struct* score)
{
    if (score == nullptr) {
        return;
    }
    int total = 0;
    // Both limits are needed: Ship_info ends at the first, the kill arrays at the second.
    const int classes = std::min(ship_info_size(), MAX_SHIP_CLASSES);
    for (int c = 0; c < classes; ++c) {
        const ship_info& sip = Ship_info[static_cast<std::size_t>(c)];
        if (sip.flags[Ship::Class_Flags::Fighter] || sip.flags[Ship::Class_Flags::Bomber]) {
            // Earlier missions and this one are added here, which is right only while m_okKills
            // has not yet been folded into kills.
            total += score->kills[c] + score->m_okKills[c];
        }
    }

    int threshold = 0;
    for (int i = 0; i < Num_medals; ++i) {
        const int needed = Medals[static_cast<std::size_t>(i)].kills_needed;
        // The limits must rise along the table. With 60 kills and limits of 10, 50, 30 and 100,
        // the first two are given, 30 is passed over as lower than 50, and 100 is out of reach.
        if (needed <= 0 || needed > total || needed <= threshold) {
            continue;
        }
        // Raised even when the pilot already holds the badge, so a lower badge later in the table
        // is not handed out after it.
        threshold = needed;
        int* count = scoring_medal_count(score, i);
        if (count != nullptr && *count < 1) {
            *count = 1;
            // Only badges given now are noted, which lets scoring_mission_backout take back these
            // and leave older ones.
            score->m_badges_earned.push_back(i);
        }
    }
}

void scoring_mission_accept(scoring_struct* score)
{
    if (score == nullptr) {
        return;
    }
    if (score->m_medal_earned != -1) {
        if (int* count = scoring_medal_count(score, score->m_medal_earned)) {
            ++*count;
        }
    }
    // Training missions add nothing to the lasting counts, the rank or the badges.
    if (The_mission.game_type == MISSION_TYPE_TRAINING) {
        return;
    }

    // Both calls must come before the sums below. They add the mission's figures to the lasting
    // ones themselves and would count them twice afterwards, and a promotion may still raise
    // m_score.
    scoring_check_promotion(score);
    scoring_award_badges(score);

    score->kill_count += score->m_kill_count;
    score->kill_count_ok += score->m_kill_count_ok;
    score->score += score->m_score;
    score->assists += score->m_assists;
    score->p_shots_fired += score->m_p_shots_fired;
    score->s_shots_fired += score->m_s_shots_fired;
    score->p_shots_hit += score->m_p_shots_hit;
    score->s_shots_hit += score->m_s_shots_hit;
    score->p_bonehead_hits += score->m_p_bonehead_hits;
    score->s_bonehead_hits += score->m_s_bonehead_hits;
    score->bonehead_kills += score->m_bonehead_kills;
    for (int c = 0; c < MAX_SHIP_CLASSES; ++c) {
        // Takes the kills without those of friends, the same array that scoring_mission_backout
        // subtracts.
        score->kills[c] += score->m_okKills[c];
    }

    score->flight_time += static_cast<unsigned int>(scoring_mission_seconds());
    // The old date is saved before it is overwritten. There is room for one step back only, so a
    // second accept loses the earlier date.
    score->last_backup = score->last_flown;
    score->last_flown = static_cast<int>(std::time(nullptr));
    ++score->missions_flown;
}

void scoring_mission_backout(scoring_struct* score)
{
    if (score == nullptr) {
        return;
    }
    for (const int badge : score->m_badges_earned) {
        // A badge is listed only if its count was below one when it was given, so zero brings back
        // the former state.
        if (int* count = scoring_medal_count(score, badge)) {
            *count = 0;
        }
    }
    if (The_mission.game_type == MISSION_TYPE_TRAINING) {
        return;
    }

    score->kill_count -= score->m_kill_count;
    score->kill_count_ok -= score->m_kill_count_ok;
    // This also takes back points that a forced promotion added, since scoring_check_promotion put
    // them into m_score.
    score->score -= score->m_score;
    score->assists -= score->m_assists;
    score->p_shots_fired -= score->m_p_shots_fired;
    score->s_shots_fired -= score->m_s_shots_fired;
    score->p_shots_hit -= score->m_p_shots_hit;
    score->s_shots_hit -= score->m_s_shots_hit;
    score->p_bonehead_hits -= score->m_p_bonehead_hits;
    score->s_bonehead_hits -= score->m_s_bonehead_hits;
    score->bonehead_kills -= score->m_bonehead_kills;
    // In full: a class with 65536 kills or more keeps its high part.
    for (int c = 0; c < MAX_SHIP_CLASSES; ++c) {
        score->kills[c] -= score->m_okKills[c];
    }

    if (score->m_medal_earned != -1) {
        if (int* count = scoring_medal_count(score, score->m_medal_earned)) {
            --*count;
            Assertion(*count >= 0, "score->medal_counts[score->m_medal_earned] >= 0");
        }
    }
    if (score->m_promotion_earned != -1) {
        --score->rank;
        Assertion(score->rank >= 0, "score->rank >= 0");
    }

    // The time is worked out again, not remembered, so it cancels the earlier addition only if
    // Missiontime has not moved since the mission was accepted.
    score->flight_time -= static_cast<unsigned int>(scoring_mission_seconds());
    score->last_flown = score->last_backup;
    --score->missions_flown;
}

// ---- Mission goals ----

namespace {

// A completed goal's points go to the local pilot's mission score.
void scoring_add_goal_points(int points)
{
    if (Player != nullptr) {
        // The points are added as they come; the skill multiplier is offered to the goal code as a
        // separate service and is not applied here.
        Player->stats.m_score += points;
    }
}

// Has no state: building its one static object places the two functions in Mission_goal_services,
// so the goal code can reach the scoring through those pointers.
struct scoring_goal_services_hookup {
    scoring_goal_services_hookup()
    {
        Mission_goal_services.add_player_score = scoring_add_goal_points;
        Mission_goal_services.skill_multiplier = scoring_skill_multiplier;
    }
};
scoring_goal_services_hookup Scoring_goal_services_hookup;

} // namespace

// ---- The "rank" console command ----

namespace {

void scoring_dcf_rank()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: rank <index>\n");
        console_printf(" <index> The rank index you wish to have. For retail ranks, these correspond to:\n");
        console_printf("\t0 : Ensign\n");
        console_printf("\t1 : Lieutenant Junior Grade\n");
        console_printf("\t2 : Lietenant\n");
        console_printf("\t3 : Lieutenant Commander\n");
        console_printf("\t4 : Commander\n");
        console_printf("\t5 : Captain\n");
        console_printf("\t6 : Commodore\n");
        console_printf("\t7 : Rear Admiral\n");
        console_printf("\t8 : Vice Admiral\n");
        console_printf("\t9 : Admiral\n\n");
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        if (Player == nullptr) {
            console_printf("Error! Current Player not active or loaded\n");
        } else {
            console_printf("Current rank is %i\n", Player->stats.rank);
        }
        return;
    }

    const int index = console_read_int();
    if (Player == nullptr) {
        console_printf("Error! Current Player not active or loaded\n");
        return;
    }
    // Checked before use, because the index reads Ranks below; a bad value changes neither rank
    // nor score.
    if (index < 0 || index > RANK_HIGHEST) {
        log_printf_category("General", "Could not bash player rank - invalid value!!!\n");
        return;
    }
    Player->stats.rank = index;
    // The score moves with the rank, so later promotion checks start from points that fit it: a
    // rank at 5000 sets 5001.
    Player->stats.score = Ranks[index].points + 1;
}

} // namespace

console_command Scoring_dc_rank("rank", "changes player rank", scoring_dcf_rank);
