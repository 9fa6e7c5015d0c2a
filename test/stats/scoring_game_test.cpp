// Kills, assists, hits and the mission accounting, on the game harness's
// fixture mission: the player flies Alpha 1 (friendly); Raider is hostile.
#include "stats/scoring.h"

#include "game_harness.h"

#include "ai/ai_profiles.h"
#include "menuui/medals.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kest::testing::GameHarness;

// Each test gets its own fixture object, but the skill level, the damage fractions, the medals,
// the ranks and the mission flags are globals. SetUp therefore pins the values that the expected
// numbers rest on, and TearDown puts back or empties what the tests changed.
class ScoringGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.start()) << game.load_log();
        ASSERT_TRUE(game.arrive("Raider"));
        // Saved before the override below, since TearDown restores from it.
        m_skill = Game_skill_level;
        Game_skill_level = 3;
        // With 100 points of damage in all, a share of 40 makes a kill, 20 makes an assist and 10
        // makes neither. The cases below are built around these two limits.
        Kill_damage_fraction = 0.30f;
        Assist_damage_fraction = 0.15f;
    }

    // The rank and medal tables are filled by single tests. They are emptied here so that a later
    // test doesn't find badges or promotions within reach.
    void TearDown() override
    {
        Game_skill_level = m_skill;
        The_mission.flags.set(Mission::Spec_Flags::No_traitor, false);
        Medals.clear();
        Num_medals = 0;
        for (rank_record& rank : Ranks) {
            rank = rank_record();
        }
    }

    // An unknown name is reported as a failure and null comes back, because ASSERT macros can't be
    // used in a function that returns a value. Callers use the result unchecked, so the name has
    // to be a ship that is present.
    static object* ship(const char* name)
    {
        object* objp = GameHarness::ship_object(name);
        EXPECT_NE(objp, nullptr) << name;
        return objp;
    }

    // The type is written ::ship because the member function ship hides it inside this class.
    static ::ship& record(const char* name) { return Ships[ship(name)->instance]; }

    // A ship no one has damaged yet, with that score.
    static object* fresh_target(const char* name, int score = 10)
    {
        ::ship& s = record(name);
        // The cases share their ships, so attackers left over from the case before would otherwise
        // take part in the shares of the next one.
        for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
            s.damage_attacker_signature[i] = -1;
            s.damage_by_attacker[i] = 0.0f;
        }
        s.total_damage_received = 0.0f;
        s.score = score;
        // An assist earns half the ship's score: 5 for the default score of 10.
        s.assist_score_share = 0.5f;
        return ship(name);
    }

    // Creates a new weapon object at its parent's position and returns its index in Objects. The
    // parent decides whose weapon it is, and so which pilot, if any, gets the credit.
    static int weapon_of(const char* weapon_class, object* parent)
    {
        const int objnum = weapon_create(&parent->pos, nullptr, weapon_info_lookup(weapon_class), OBJ_INDEX(parent));
        EXPECT_GE(objnum, 0) << weapon_class;
        return objnum;
    }

    // The class index selects the entry in the per-class kill counters m_kills and m_okKills.
    static int class_of(const char* name) { return record(name).ship_info_index; }

    GameHarness game;

private:
    int m_skill = 0;
};

// Each row plays a list of attacks against a fresh target, evaluates the kill and compares the
// player's mission counters. All other attackers are AI ships, so their kills show up only as a
// missing kill for the player.
TEST_F(ScoringGame, KillsAndAssistsGoToThePilotsThatDidTheirShare)
{
    struct Attack {
        const char* attacker;
        float damage;
    };
    struct Case {
        const char* what;
        const char* target;
        int skill;
        int ship_score;
        bool no_traitor;
        // The order matters: of two equal shares the earlier attacker gets the kill.
        std::vector<Attack> attacks;
        // The position of the attacker with the most damage, even if its share is too small for a
        // kill. Alpha 1's 40 after Gunship's 30 gives 1, five equal shares give 0, and -1 means
        // that nobody but the ship itself did damage.
        int returned;
        int kills;       // m_kill_count
        // Stays 0 for a friendly victim, while m_kill_count still goes up.
        int ok_kills;    // m_kill_count_ok
        int assists;
        int bonehead_kills;
        // A kill earns the ship's score and an assist half of it. Skill 3 leaves the score as it
        // is, while skill 4 turns 100 into 125. A killed friend costs the score, -100, unless
        // No_traitor is set, which gives 0 and no bonehead kill.
        int score;
    };
    // The row with Alpha 1 as its target must stay last: the stats are cleared at the start of
    // each case, and the checks after the loop read what the last one left.
    const std::vector<Case> cases = {
        {"40 % is a kill", "Raider", 3, 10, false, {{"Gunship", 30}, {"Alpha 1", 40}, {"Alpha 2", 30}}, 1, 1, 1, 0, 0,
            10},
        {"20 % on top is no kill, but an assist", "Raider", 3, 10, false,
            {{"Alpha 1", 20}, {"Alpha 2", 20}, {"Gunship", 20}, {"Courier", 20}, {"Beta 1", 20}}, 0, 0, 0, 1, 0, 5},
        {"an assist beside an AI's kill", "Raider", 3, 10, false, {{"Gunship", 80}, {"Alpha 1", 20}}, 0, 0, 0, 1,
            0, 5},
        {"10 % is nothing", "Raider", 3, 10, false, {{"Gunship", 90}, {"Alpha 1", 10}}, 0, 0, 0, 0, 0, 0},
        {"equal shares: the earlier attacker kills", "Raider", 3, 10, false, {{"Alpha 1", 50}, {"Gunship", 50}}, 0, 1,
            1, 0, 0, 10},
        {"equal shares: the earlier AI kills, the pilot assists", "Raider", 3, 10, false,
            {{"Gunship", 50}, {"Alpha 1", 50}}, 0, 0, 0, 1, 0, 5},
        {"skill 4 scales the score", "Raider", 4, 100, false, {{"Alpha 1", 50}}, 0, 1, 1, 0, 0, 125},
        {"a friend killed", "Alpha 2", 3, 100, false, {{"Alpha 1", 50}}, 0, 1, 0, 0, 1, -100},
        {"a friend killed, treason allowed", "Alpha 2", 3, 100, true, {{"Alpha 1", 50}}, 0, 1, 0, 0, 0, 0},
        {"damaged by itself only", "Alpha 1", 3, 10, false, {{"Alpha 1", 50}}, -1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player->stats.clear();
        Game_skill_level = c.skill;
        // Set in both directions for each case, so the row that allows treason doesn't affect the
        // next one.
        The_mission.flags.set(Mission::Spec_Flags::No_traitor, c.no_traitor);
        object* target = fresh_target(c.target, c.ship_score);
        for (const Attack& attack : c.attacks) {
            scoring_record_damage(target, ship(attack.attacker), attack.damage);
        }
        EXPECT_EQ(scoring_evaluate_kill(target), c.returned);
        const scoring_struct& stats = Player->stats;
        EXPECT_EQ(stats.m_kill_count, c.kills);
        EXPECT_EQ(stats.m_kill_count_ok, c.ok_kills);
        EXPECT_EQ(stats.m_kills[class_of(c.target)], c.kills);
        EXPECT_EQ(stats.m_okKills[class_of(c.target)], c.ok_kills);
        EXPECT_EQ(stats.m_assists, c.assists);
        EXPECT_EQ(stats.m_bonehead_kills, c.bonehead_kills);
        EXPECT_EQ(stats.m_score, c.score);
    }
    // The player's own ship died once, in the last case.
    EXPECT_EQ(Player->stats.m_deaths, 1);
    // The 50 points that Alpha 1 did to itself were not added to its total.
    EXPECT_EQ(record("Alpha 1").total_damage_received, 0.0f);
}

// Fills all damage slots of one ship, then adds one attacker more. The newcomer has to take over
// the slot with the least damage and leave the others alone.
TEST_F(ScoringGame, TheThirtyThirdAttackerReplacesTheLeastDamage)
{
    object* target = fresh_target("Gunship");
    const int wedge = ship_info_lookup("Fixture Wedge");
    for (int i = 0; i < MAX_DAMAGE_SLOTS + 1; ++i) {
        const vec3d pos = {1000.0f + 50.0f * static_cast<float>(i), 0.0f, 0.0f};
        // The number makes each name unique, which the lookup by name below depends on.
        ASSERT_GE(ship_create(&vmd_identity_matrix, &pos, wedge, ("Attacker " + std::to_string(i)).c_str()), 0);
    }
    obj_commit_created_objects();
    std::vector<int> attackers;
    for (int i = 0; i < MAX_DAMAGE_SLOTS + 1; ++i) {
        attackers.push_back(OBJ_INDEX(ship(("Attacker " + std::to_string(i)).c_str())));
    }
    // Damage 3, 1, 4, 5 ... : the second attacker holds the least.
    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        // Attacker 0 does 3 points, attacker 1 does 1 and attacker 2 does 5, rising from there, so
        // slot 1 is the only minimum.
        scoring_record_damage(target, &Objects[attackers[i]], i == 1 ? 1.0f : 3.0f + static_cast<float>(i));
    }
    // A known attacker keeps its slot even when all are taken: 3 + 2 gives the 5 expected in slot
    // 0.
    scoring_record_damage(target, &Objects[attackers[0]], 2.0f);
    const ::ship& s = record("Gunship");
    EXPECT_EQ(s.damage_by_attacker[0], 5.0f) << "an attacker's damage adds up";
    // The newcomer's 2.5 replaces the 1 in slot 1 and isn't added to it, so the slot holds 2.5 and
    // not 3.5.
    scoring_record_damage(target, &Objects[attackers[MAX_DAMAGE_SLOTS]], 2.5f);
    EXPECT_EQ(s.damage_attacker_signature[1], Objects[attackers[MAX_DAMAGE_SLOTS]].signature);
    EXPECT_EQ(s.damage_by_attacker[1], 2.5f);
    EXPECT_EQ(s.damage_attacker_signature[0], Objects[attackers[0]].signature);
}

// A class flagged as a copy is counted under the class named before the # sign. If there is no
// class of that name, the kill counts for the copy itself.
TEST_F(ScoringGame, AShipCopyCountsAsItsBase)
{
    const int beta2 = class_of("Beta 2");
    // A reference into the shared class table: the name and the flag changed below apply to every
    // ship of this class until they are put back.
    ship_info& sip = Ship_info[static_cast<std::size_t>(beta2)];
    // A copy of the text, since the loop overwrites the buffer in the table.
    const std::string name = sip.name;
    struct Case {
        const char* copy_name;
        int counted_class;
    };
    for (const Case c : {Case{"Fixture Wedge#Red", ship_info_lookup("Fixture Wedge")}, Case{"Nobody#Red", beta2}}) {
        SCOPED_TRACE(c.copy_name);
        std::strcpy(sip.name, c.copy_name);
        sip.flags.set(Ship::Class_Flags::Ship_copy);
        Player->stats.clear();
        object* target = fresh_target("Beta 2");
        // Beta 2 joins Raider's team, so that the kill is one of an enemy and goes into m_okKills
        // as well as m_kills.
        Ships[target->instance].team = Ships[ship("Raider")->instance].team;
        scoring_record_damage(target, ship("Alpha 1"), 10.0f);
        scoring_evaluate_kill(target);
        EXPECT_EQ(Player->stats.m_kills[c.counted_class], 1);
        EXPECT_EQ(Player->stats.m_okKills[c.counted_class], 1);
    }
    std::strcpy(sip.name, name.c_str());
    sip.flags.set(Ship::Class_Flags::Ship_copy, false);
}

// A direct hit counts as primary or secondary by weapon, and as a bonehead hit on a friend. Blast
// hits count only for some weapons: Dart's blast gives nothing on either target, while Sunder's
// blast on Raider is a secondary hit.
TEST_F(ScoringGame, HitsOfThePlayersWeapons)
{
    object* player_ship = ship("Alpha 1");
    object* raider = ship("Raider");
    object* friend_ship = ship("Alpha 2");
    struct Case {
        const char* weapon;
        object* target;
        bool from_blast;
        unsigned int hits[4]; // primary hits, secondary hits, primary bonehead hits, secondary bonehead hits
    };
    const Case cases[] = {
        {"Pulse Laser", raider, false, {1, 0, 0, 0}},
        {"Pulse Laser", friend_ship, false, {0, 0, 1, 0}},
        {"Dart", friend_ship, true, {0, 0, 0, 0}},
        {"Dart", friend_ship, false, {0, 0, 0, 1}},
        {"Dart", raider, true, {0, 0, 0, 0}},
        {"Dart", raider, false, {0, 1, 0, 0}},
        {"Sunder", raider, true, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + (c.target == raider ? " on an enemy" : " on a friend") +
                     (c.from_blast ? " by its blast" : ""));
        Player->stats.clear();
        // A new weapon for each case, so no hit is recorded twice for the same object.
        const int weapon = weapon_of(c.weapon, player_ship);
        scoring_record_weapon_hit(c.target, &Objects[weapon], c.from_blast);
        const scoring_struct& stats = Player->stats;
        EXPECT_EQ(stats.m_p_shots_hit, c.hits[0]);
        EXPECT_EQ(stats.m_s_shots_hit, c.hits[1]);
        EXPECT_EQ(stats.m_p_bonehead_hits, c.hits[2]);
        EXPECT_EQ(stats.m_s_bonehead_hits, c.hits[3]);
    }

    // An AI's weapon counts for no pilot.
    Player->stats.clear();
    scoring_record_weapon_hit(raider, &Objects[weapon_of("Pulse Laser", friend_ship)], false);
    EXPECT_EQ(Player->stats.m_p_shots_hit, 0u);
}

TEST_F(ScoringGame, ShootingDownBombs)
{
    object* player_ship = ship("Alpha 1");
    const int laser = weapon_of("Pulse Laser", player_ship);
    const int bomb_score = 20;
    // Gives the bomb class a known score, which the pilot gains for a hostile bomb (20) and loses
    // for a friendly one (-20).
    Weapon_info[static_cast<std::size_t>(weapon_info_lookup("Sunder"))].score = bomb_score;

    Player->stats.clear();
    const int enemy_bomb = weapon_of("Sunder", ship("Raider"));
    // The return value is the signature of the ship that fired the shot, not the index of the
    // laser or of the bomb.
    EXPECT_EQ(scoring_evaluate_bomb_kill(&Objects[enemy_bomb], &Objects[laser]), player_ship->signature);
    EXPECT_EQ(Player->stats.m_score, bomb_score);

    Player->stats.clear();
    const int own_bomb = weapon_of("Sunder", ship("Alpha 2"));
    scoring_evaluate_bomb_kill(&Objects[own_bomb], &Objects[laser]);
    EXPECT_EQ(Player->stats.m_bonehead_kills, 1);
    EXPECT_EQ(Player->stats.m_score, -bomb_score);

    // Not a bomb, or shot by an AI: nothing for the pilot.
    Player->stats.clear();
    // Dart isn't a bomb, so there is no killer to name and the result is -1.
    EXPECT_EQ(scoring_evaluate_bomb_kill(&Objects[weapon_of("Dart", ship("Raider"))], &Objects[laser]), -1);
    const int ai_laser = weapon_of("Pulse Laser", ship("Alpha 2"));
    // An AI shooter is still returned as the killer, only the player's score stays at 0.
    EXPECT_EQ(scoring_evaluate_bomb_kill(&Objects[enemy_bomb], &Objects[ai_laser]), ship("Alpha 2")->signature);
    EXPECT_EQ(Player->stats.m_score, 0);
}

// A record in the middle of a career: totals and one mission's counters.
scoring_struct career(int wedge)
{
    // Fields without a prefix are career totals and those with m_ belong to the current mission.
    // Accepting a mission adds the second kind to the first.
    scoring_struct s;
    s.score = 1000;
    s.rank = 2;
    // Above 65535, so a count cut to 16 bits on the way through accept and back-out would show.
    s.kills[wedge] = 70000;
    s.kill_count = 70010;
    s.kill_count_ok = 70000;
    s.assists = 7;
    s.p_shots_fired = 500;
    s.p_shots_hit = 300;
    s.missions_flown = 12;
    s.flight_time = 3600;
    s.last_flown = 1234;

    s.m_score = 150;
    // Differs from m_kills on purpose of the check: the career's per-class total grows by these 3,
    // not by the 4 of m_kills.
    s.m_okKills[wedge] = 3;
    s.m_kills[wedge] = 4;
    s.m_kill_count = 4;
    s.m_kill_count_ok = 3;
    s.m_assists = 2;
    s.m_p_shots_fired = 40;
    s.m_p_shots_hit = 20;
    s.m_s_bonehead_hits = 1;
    s.m_bonehead_kills = 1;
    return s;
}

// Accepts a mission, checks the new totals and awards, then backs out and compares the whole
// record with a copy taken before. The same is then done for a training mission.
TEST_F(ScoringGame, AcceptingAndBackingOutAMission)
{
    const int wedge = ship_info_lookup("Fixture Wedge");
    Medals.resize(4);
    std::strcpy(Medals[0].name, "Star");
    // The mission lifts kill_count_ok from 70000 to 70003, so the entries that need 5 and 70003
    // are earned and the one that needs 90000 isn't.
    Medals[1].kills_needed = 5;
    Medals[2].kills_needed = 70003;
    Medals[3].kills_needed = 90000;
    Num_medals = 4;
    // Mission time is fixed point with 65536 to the second. This is 125 seconds and a small
    // fraction, which is dropped: 3600 + 125 gives a flight time of 3725.
    Missiontime = 125 * 65536 + 100;

    scoring_struct s = career(wedge);
    // An index into Medals, so accepting raises medal_counts[0].
    s.m_medal_earned = 0;
    const scoring_struct before = s;
    scoring_mission_accept(&s);
    EXPECT_EQ(s.score, 1150);
    EXPECT_EQ(s.kills[wedge], 70003);
    EXPECT_EQ(s.kill_count, 70014);
    EXPECT_EQ(s.kill_count_ok, 70003);
    EXPECT_EQ(s.assists, 9);
    EXPECT_EQ(s.p_shots_hit, 320u);
    EXPECT_EQ(s.s_bonehead_hits, 1u);
    EXPECT_EQ(s.bonehead_kills, 1);
    EXPECT_EQ(s.missions_flown, 13u);
    EXPECT_EQ(s.flight_time, 3725u);
    // The former last_flown moves here before the new time is stored, which lets a back-out
    // restore it.
    EXPECT_EQ(s.last_backup, 1234);
    EXPECT_GT(s.last_flown, 1234);
    EXPECT_EQ(s.medal_counts, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(s.m_badges_earned, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.m_promotion_earned, -1) << "ranks without points are not reached";

    // Backing out gives the totals back in full (kill counts past 65535
    // included); the mission's badges are taken away.
    scoring_mission_backout(&s);
    // The mission counters survive a back-out, and so do the list of badges and last_backup. The
    // medal counts drop to zero but keep one entry for each medal, which matters to the
    // comparison.
    scoring_struct expected = before;
    expected.m_badges_earned = {1, 2};
    expected.medal_counts = {0, 0, 0, 0};
    expected.last_backup = 1234;
    EXPECT_TRUE(s == expected);
    EXPECT_EQ(s.kills[wedge], 70000);
    EXPECT_EQ(s.score, 1000);
    EXPECT_EQ(s.missions_flown, 12u);
    EXPECT_EQ(s.flight_time, 3600u);

    // A training mission counts only its medal, and keeps it on a back-out.
    const int game_type = The_mission.game_type;
    The_mission.game_type = MISSION_TYPE_TRAINING;
    scoring_struct training = career(wedge);
    training.m_medal_earned = 0;
    scoring_mission_accept(&training);
    // Apart from the medal the record must equal an untouched career: no score, kills, flight time
    // or mission count is added.
    scoring_struct only_medal = career(wedge);
    only_medal.m_medal_earned = 0;
    only_medal.medal_counts = {1, 0, 0, 0};
    EXPECT_TRUE(training == only_medal);
    scoring_mission_backout(&training);
    EXPECT_TRUE(training == only_medal);
    The_mission.game_type = game_type;
}

// Rank r needs r * 1000 points. A promotion comes either from the score or from the
// PLAYER_FLAGS_PROMOTED flag, which grants the next rank whatever the score.
TEST_F(ScoringGame, Promotions)
{
    for (int r = 0; r < NUM_RANKS; ++r) {
        Ranks[r].points = r * 1000;
    }
    struct Case {
        int rank;
        int score;
        int m_score;
        bool granted;
        int new_rank;
        int new_m_score;
    };
    // Granted rank 3 needs 3000 points, so with 1000 in the career the mission score is raised
    // from 150 to 2000; with 3500 it stays at 150. Rank 9 is the top and stays. Without the grant,
    // 1000 + 4200 = 5200 leads straight from rank 1 to rank 5, and 1100 isn't enough for rank 2.
    for (const Case c : {Case{2, 1000, 150, true, 3, 2000}, Case{2, 3500, 150, true, 3, 150},
             Case{9, 9500, 10, true, 9, 10}, Case{1, 1000, 4200, false, 5, 4200}, Case{1, 1000, 100, false, 1, 100}}) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " granted " << c.granted);
        Player->flags = c.granted ? PLAYER_FLAGS_PROMOTED : 0;
        scoring_struct s;
        s.rank = c.rank;
        s.score = c.score;
        s.m_score = c.m_score;
        scoring_check_promotion(&s);
        EXPECT_EQ(s.rank, c.new_rank);
        EXPECT_EQ(s.m_score, c.new_m_score);
        EXPECT_EQ(s.m_promotion_earned, c.new_rank != c.rank ? c.new_rank : -1);
        if (c.new_rank != c.rank) {
            // Backed out, the promotion goes.
            scoring_mission_backout(&s);
            EXPECT_EQ(s.rank, c.new_rank - 1);
        }
    }
    Player->flags = 0;
}

TEST_F(ScoringGame, RankCommand)
{
    // The command sets the score to one point above the rank's limit: 301 for rank 3, and 1 for
    // rank 0.
    Ranks[3].points = 300;
    Player->stats.score = 5;
    struct Case {
        const char* line;
        const char* printed;
        int rank;
        int score;
        bool logged;
    };
    // The lines run in order on the same stats. Status and the two invalid ranks expect the rank 3
    // and score 301 that the first line set.
    for (const Case& c : {Case{"rank 3", "", 3, 301, false}, Case{"rank status", "Current rank is 3", 3, 301, false},
             Case{"rank 10", "", 3, 301, true}, Case{"rank -1", "", 3, 301, true}, Case{"rank 0", "", 0, 1, false}}) {
        SCOPED_TRACE(c.line);
        // Reads away what was logged so far, so the search below sees only this command's output.
        game.read_new_log();
        EXPECT_EQ(GameHarness::run_console(c.line), c.printed);
        EXPECT_EQ(Player->stats.rank, c.rank);
        EXPECT_EQ(Player->stats.score, c.score);
        EXPECT_EQ(game.read_new_log().find("Could not bash player rank - invalid value!!!") != std::string::npos,
            c.logged);
    }
    // A search from the end that may start no later than position 0 matches only a prefix.
    EXPECT_EQ(GameHarness::run_console("rank help").rfind("Usage: rank <index>\n", 0), 0u);

    // Kept to be put back below. The checks in between are EXPECTs, which go on after a failure,
    // so Player doesn't stay null.
    player* pilot = Player;
    Player = nullptr;
    EXPECT_EQ(GameHarness::run_console("rank 2"), "Error! Current Player not active or loaded");
    EXPECT_EQ(GameHarness::run_console("rank ?"), "Error! Current Player not active or loaded");
    Player = pilot;
}

TEST_F(ScoringGame, AMissionStartClearsTheMissionCountersAndTakesTheProfilesFractions)
{
    Player->stats.m_score = 40;
    Player->stats.m_kills[1] = 2;
    // A career total, which the start of a mission must leave alone.
    Player->stats.score = 900;
    Player->stats.m_badges_earned = {1};
    scoring_mission_init(&Player->stats);
    EXPECT_EQ(Player->stats.m_score, 0);
    EXPECT_EQ(Player->stats.m_kills[1], 0);
    EXPECT_TRUE(Player->stats.m_badges_earned.empty());
    EXPECT_EQ(Player->stats.score, 900);
    ASSERT_NE(The_mission.ai_profile, nullptr);
    // The 0.30 and 0.15 from SetUp are replaced by the profile's values for the current skill
    // level.
    EXPECT_EQ(Kill_damage_fraction, The_mission.ai_profile->kill_percentage_scale[Game_skill_level]);
    EXPECT_EQ(Assist_damage_fraction, The_mission.ai_profile->assist_percentage_scale[Game_skill_level]);
}

} // namespace
