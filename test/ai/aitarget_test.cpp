// Targeting, enemy choice, ignore lists, stealth, danger weapons and the
// attacker limit; weapon choice, aim and line of sight. On the harness's
// fixture mission, with ships placed and turned hostile by each scene.
#include "ai/aitarget.h"
#include "ai/aiorders.h"
#include "ai/aiweapons.h"

#include "ai_scene.h"
#include "kest_testing.h"

#include "model/model.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using ai_testing::AiScene;
using ai_testing::GameHarness;

// Small groups of named ships are placed at chosen points, their AI state is written directly, and
// the targeting or weapon functions are then called on them and their results compared. The first
// test drives a table of lambdas, setting up and tearing down the fixture by hand for each entry,
// while the later tests use the fixture in the usual way. State passes through the game's globals
// (objects, ships, AI infos, the skill level and the current profile), so the order of placing,
// changing and calling within a scene matters. Values shared beyond one ship, such as the
// profile's limits, are saved before they are changed.
vec3d v(float x, float y, float z)
{
    return ai_testing::vec(x, y, z);
}

// Gives write access to the live profile rather than to a copy, so a changed limit reaches the AI
// functions at their next call.
ai_profile& current_profile()
{
    return const_cast<ai_profile&>(*ai_profile_current());
}

// The profile is read once per run: a test that changes it puts it back.
struct ProfileRestore {
    // The copy is taken when the object is constructed, so it has to be declared before the first
    // change. The destructor also runs when an ASSERT leaves the scene early.
    ai_profile saved = current_profile();
    ~ProfileRestore() { current_profile() = saved; }
};

// Takes the mask from the ship's team at the time of the call, so a ship that changes team needs a
// new one. The named ship must exist, as its object is used unchecked.
int enemies_of(const char* name)
{
    return iff_attackee_mask(Ships[GameHarness::ship_object(name)->instance].team);
}

using ai_testing::GameHarness;


// Each scene starts from a fresh fixture mission.
TEST(AiTargetingScenes, ChooseIgnoreAndLimit)
{
    // The name is used only as trace text, to tell which entry failed.
    struct scene {
        const char* name;
        std::function<void(AiScene&)> run;
    };
    // Lets the table use the fixture outside its own TEST_F. The using lines make the helpers
    // public, and the lambdas call them without an object, so they have to be static. TestBody is
    // pure virtual in the test base class and needs a body here, though the loop never calls it.
    struct Runner : AiScene {
        void TestBody() override {}
        using AiScene::SetUp;
        using AiScene::TearDown;
        using AiScene::ai;
        using AiScene::obj;
        using AiScene::objnum;
        using AiScene::place;
        using AiScene::shp;
    };
    using R = Runner;
    const scene scenes[] = {
        {"a second choice before its time clears the target",
            [](AiScene&) {
                R::place("Beta 1", v(30, 0, 300), "Hostile");
                // A stamp zero milliseconds ahead is due at once, so the first call may search.
                // The second call depends on the first having moved this stamp on.
                R::ai("Alpha 2").choose_enemy_time = stamp_from_now(0);
                EXPECT_EQ(ai_choose_enemy(R::objnum("Alpha 2"), 99999.9f, 4, -1), R::objnum("Beta 1"));
                // Set by hand so that the early second call has a target to clear; -1 is expected
                // both as its result and in the target fields.
                R::ai("Alpha 2").target_objnum = R::objnum("Beta 1");
                EXPECT_EQ(ai_choose_enemy(R::objnum("Alpha 2"), 99999.9f, 4, -1), -1);
                EXPECT_EQ(R::ai("Alpha 2").target_objnum, -1);
                EXPECT_EQ(R::ai("Alpha 2").target_sig, -1);
            }},
        {"four attackers rule a fighter out, two double its distance",
            [](AiScene&) {
                R::place("Beta 1", v(30, 0, 300), "Hostile");
                const char* attackers[] = {"Alpha 1", "Courier", "Cargo 1", "Gunship"};
                // Four different ships, one for each place under the limit of 4 passed to the
                // searches below.
                for (const char* name : attackers) {
                    R::ai(name).mode = AIM_ATTACK;
                    R::ai(name).target_objnum = R::objnum("Beta 1");
                }
                EXPECT_EQ(ai_count_attackers(R::objnum("Beta 1")), 4);
                const int mask = enemies_of("Alpha 2");
                // Four attackers against a limit of 4 already exclude Beta 1: the count has to be
                // below the limit.
                EXPECT_EQ(ai_find_nearest_enemy(R::objnum("Alpha 2"), mask, -1, 99999.9f, 4, -1), -1);
                // Only the mode changes. The target still names Beta 1, so the drop from 4 to 2
                // shows that a ship counts as an attacker by its mode as well as its target.
                R::ai("Cargo 1").mode = AIM_NONE;
                R::ai("Gunship").mode = AIM_NONE; // Alpha 1 and Courier stay
                EXPECT_EQ(ai_count_attackers(R::objnum("Beta 1")), 2);
                // Beta 1 counts at 300 x 2 x 0.5 = 300; Beta 2 at half its distance.
                R::place("Beta 2", v(30, 0, 580), "Hostile");
                // Beta 2 has no attackers and counts at 580 x 0.5 = 290, just under Beta 1's 300.
                EXPECT_EQ(ai_find_nearest_enemy(R::objnum("Alpha 2"), mask, -1, 99999.9f, 4, -1),
                    R::objnum("Beta 2"));
                // Now 620 x 0.5 = 310, just over 300, so the choice goes back to Beta 1. The two
                // positions bracket the point where the choice turns.
                R::place("Beta 2", v(30, 0, 620), "Hostile");
                EXPECT_EQ(ai_find_nearest_enemy(R::objnum("Alpha 2"), mask, -1, 99999.9f, 4, -1),
                    R::objnum("Beta 1"));
            }},
        {"a big ship is measured to its model box",
            [](AiScene&) {
                R::place("Gunship", v(0, 0, 3000), "Hostile");
                const polygon_model* pm = model_get_by_id(Ship_info[R::shp("Gunship").ship_info_index].model_num);
                ASSERT_NE(pm, nullptr);
                const int mask = enemies_of("Alpha 2");
                // The box's low z side faces the origin. If bbox_min.z were -40, the face would
                // lie at 2960 and Alpha 2 at 2910, 50 short of it, although the ship's centre is
                // 90 away.
                const float face = 3000.0f + pm->bbox_min.z;
                R::place("Alpha 2", v(0, 0, face - 50.0f));
                // Ranges of 51 and 49 bracket the 50 to the face. Measured to the centre, both
                // searches would find nothing.
                EXPECT_EQ(ai_find_nearest_enemy(R::objnum("Alpha 2"), mask, -1, 51.0f, 4, -1), R::objnum("Gunship"));
                EXPECT_EQ(ai_find_nearest_enemy(R::objnum("Alpha 2"), mask, -1, 49.0f, 4, -1), -1);
                // At the centre of the box the distance does not fall to 0: the ranges 10.5 and
                // 9.5 bracket a value of 10.
                R::place("Alpha 2", v(0, 0, 3000));
                EXPECT_EQ(ai_find_nearest_enemy(R::objnum("Alpha 2"), mask, -1, 10.5f, 4, -1), R::objnum("Gunship"));
                EXPECT_EQ(ai_find_nearest_enemy(R::objnum("Alpha 2"), mask, -1, 9.5f, 4, -1), -1);
            }},
        {"an eighth ignored object drops the first",
            [](AiScene&) {
                // Any used object will do here, whatever its type, except the ignoring ship
                // itself.
                std::vector<object*> others;
                for (object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
                    if (o != R::obj("Alpha 2") && o->type != OBJ_NONE) {
                        others.push_back(o);
                    }
                }
                ASSERT_GE(others.size(), 8u);
                for (int i = 0; i < 8; ++i) {
                    // The last argument selects the list of ignored objects; the next scene passes
                    // false and fills the single ignore_objnum slot instead.
                    ai_ignore_object(R::obj("Alpha 2"), others[i], true);
                }
                ai_info& aip = R::ai("Alpha 2");
                EXPECT_FALSE(ai_is_ignored(&aip, OBJ_INDEX(others[0]), false));
                // The list holds seven entries and moves down when full: others[1] ends in slot 0
                // and others[7] in slot 6. Asked with true as the last argument, ai_is_ignored
                // does not report these entries.
                for (int i = 1; i < 8; ++i) {
                    EXPECT_EQ(aip.ignore_new_objnums[i - 1], OBJ_INDEX(others[i])) << i;
                    EXPECT_TRUE(ai_is_ignored(&aip, OBJ_INDEX(others[i]), false)) << i;
                    EXPECT_FALSE(ai_is_ignored(&aip, OBJ_INDEX(others[i]), true)) << i;
                }
            }},
        {"ignoring protects the object until an attack order",
            [](AiScene&) {
                ai_ignore_object(R::obj("Alpha 2"), R::obj("Beta 1"), false);
                EXPECT_EQ(R::ai("Alpha 2").ignore_objnum, R::objnum("Beta 1"));
                EXPECT_TRUE(R::obj("Beta 1")->flags[Object::Object_Flags::Protected]);
                // The order has to undo both effects of ignoring, the protected flag and the
                // filled slot, as well as set the target.
                ai_attack_object(R::obj("Alpha 2"), R::obj("Beta 1"), 0, -1);
                EXPECT_FALSE(R::obj("Beta 1")->flags[Object::Object_Flags::Protected]);
                EXPECT_EQ(R::ai("Alpha 2").ignore_objnum, IGNORE_SLOT_EMPTY);
                EXPECT_EQ(R::ai("Alpha 2").target_objnum, R::objnum("Beta 1"));
            }},
        {"a weapon becomes the danger weapon only within 1500",
            [](AiScene&) {
                // A half turn about the y axis, so the weapons face back towards Alpha 2. The
                // right vector is reversed along with the forward one; reversing only one would
                // give a mirrored matrix, not a rotation.
                matrix toward{};
                toward.rvec = v(-1, 0, 0);
                toward.uvec = v(0, 1, 0);
                toward.fvec = v(0, 0, -1);
                const vec3d far_pos = v(30, 0, 1600);
                const vec3d near_pos = v(30, 0, 1400);
                const int dart = weapon_info_lookup("Dart");
                const int far_weapon = weapon_create(&far_pos, &toward, dart, R::objnum("Beta 1"));
                const int near_weapon = weapon_create(&near_pos, &toward, dart, R::objnum("Beta 1"));
                ASSERT_GE(far_weapon, 0);
                ASSERT_GE(near_weapon, 0);
                // The far weapon goes first, while no danger weapon is set, so that accepting it
                // by mistake would show. After the near one the field would no longer be empty.
                ai_update_danger_weapon(R::objnum("Alpha 2"), far_weapon);
                EXPECT_EQ(R::ai("Alpha 2").danger_weapon_objnum, -1);
                ai_update_danger_weapon(R::objnum("Alpha 2"), near_weapon);
                EXPECT_EQ(R::ai("Alpha 2").danger_weapon_objnum, near_weapon);
                EXPECT_EQ(R::ai("Alpha 2").danger_weapon_sig, Objects[near_weapon].signature);
            }},
        {"a stealth ship near needs only to be ahead, far it needs the skill's range",
            [](AiScene&) {
                R::place("Alpha 2", v(0, 0, 0));
                // About 91 away and almost at a right angle: 10 ahead against 90 to the side.
                // Moving it to 10 behind changes the answer while the distance stays the same.
                R::place("Beta 1", v(90, 0, 10), "Hostile");
                R::shp("Beta 1").flags.set(Ship::Ship_Flags::Stealth);
                Game_skill_level = 0;
                EXPECT_EQ(ai_stealth_visibility(R::obj("Alpha 2"), R::obj("Beta 1")), 1);
                R::place("Beta 1", v(90, 0, -10));
                EXPECT_EQ(ai_stealth_visibility(R::obj("Alpha 2"), R::obj("Beta 1")), 0);
                R::place("Beta 1", v(0, 0, 300));
                EXPECT_EQ(ai_stealth_visibility(R::obj("Alpha 2"), R::obj("Beta 1")), 0);
                // Same place, 300 straight ahead: only the skill level differs from the call
                // before, and it alone turns 0 into 1.
                Game_skill_level = 2;
                EXPECT_EQ(ai_stealth_visibility(R::obj("Alpha 2"), R::obj("Beta 1")), 1);
                // Unseen stealth ships are not chosen.
                Game_skill_level = 0;
                EXPECT_EQ(ai_find_nearest_enemy(R::objnum("Alpha 2"), enemies_of("Alpha 2"), -1, 99999.9f, 4, -1),
                    -1);
            }},
        {"at the player's attacker limit the nearest attacker backs off",
            [](AiScene&) {
                const ProfileRestore restore;
                Game_skill_level = 2;
                // The limit is looked up by skill level, so this index has to match the level set
                // above.
                current_profile().max_attacking[2] = 2;
                R::place("Alpha 1", v(0, 0, 0));
                R::place("Beta 1", v(0, 0, 100), "Hostile");
                R::place("Beta 2", v(0, 0, 400), "Hostile");
                for (const char* name : {"Beta 1", "Beta 2"}) {
                    R::ai(name).mode = AIM_ATTACK;
                    R::ai(name).target_objnum = R::objnum("Alpha 1");
                }
                // Both attackers target Alpha 1, so Alpha 2 is not limited and the answer is -1.
                EXPECT_EQ(ai_attacker_limit_reached(R::objnum("Alpha 2")), -1);
                // With two attackers, a limit of 1 is exceeded (1), a limit of 3 is not reached
                // (-1) and a limit of 2 is just met (0). The limit of 2 comes last because that
                // call makes an attacker back off, which would change the count for the others.
                current_profile().max_attacking[2] = 1;
                EXPECT_EQ(ai_attacker_limit_reached(R::objnum("Alpha 1")), 1);
                current_profile().max_attacking[2] = 3;
                EXPECT_EQ(ai_attacker_limit_reached(R::objnum("Alpha 1")), -1);
                current_profile().max_attacking[2] = 2;
                EXPECT_EQ(ai_attacker_limit_reached(R::objnum("Alpha 1")), 0);

                // Beta 1 is 100 from the player and Beta 2 is 400, so Beta 1 is the one to leave.
                ai_info& nearest = R::ai("Beta 1");
                EXPECT_EQ(nearest.ignore_objnum, R::objnum("Alpha 1"));
                EXPECT_TRUE(nearest.ai_flags[AI::AI_Flags::Temporary_ignore]);
                // Stamps count in milliseconds: the ignore lasts between 20 and 29 seconds.
                const int left = stamp_until(nearest.ignore_expire_time);
                EXPECT_GE(left, 20000);
                EXPECT_LE(left, 29000);
                EXPECT_NE(nearest.target_objnum, R::objnum("Alpha 1"));
                EXPECT_EQ(nearest.mode, AIM_ATTACK); // a fighter's default behaviour
                EXPECT_EQ(R::ai("Beta 2").target_objnum, R::objnum("Alpha 1"));
            }},
        {"a targeted engine makes an AI ship prefer a puncture bank",
            [](AiScene&) {
                R::place("Beta 1", v(30, 0, 300), "Hostile");
                const int hull = weapon_info_lookup("Test Hull");
                const int puncture = weapon_info_lookup("Test Puncture");
                ship_weapon_state& swp = R::shp("Alpha 2").weapons;
                swp.num_primary_banks = 2;
                swp.primary_bank_weapons[0] = hull;
                swp.primary_bank_weapons[1] = puncture;
                swp.current_primary_bank = 0;
                // The first subsystem serves whatever its type is, since the scene relabels it as
                // an engine below. The same call before and after the relabelling shows that the
                // type decides the bank.
                ship_subsys* engine = GET_FIRST(&R::shp("Beta 1").subsys_list);
                ASSERT_NE(engine, END_OF_LIST(&R::shp("Beta 1").subsys_list));
                const int type_before = engine->system_info->type;
                ai_set_target_subsystem(&R::ai("Alpha 2"), engine, R::objnum("Beta 1"));
                EXPECT_EQ(swp.current_primary_bank, 0);
                engine->system_info->type = SUBSYSTEM_ENGINE;
                ai_set_target_subsystem(&R::ai("Alpha 2"), engine, R::objnum("Beta 1"));
                EXPECT_EQ(swp.current_primary_bank, 1);
                EXPECT_EQ(R::ai("Alpha 2").last_targeted_subsys, engine);
                EXPECT_EQ(R::ai("Alpha 2").targeted_subsys_parent, R::objnum("Beta 1"));
                // The type belongs to the subsystem's definition, not to this ship's state, so it
                // is put back by hand. No ASSERT stands between the change and this line that
                // could skip it.
                engine->system_info->type = type_before;
            }},
    };
    for (const scene& s : scenes) {
        SCOPED_TRACE(s.name);
        Runner runner;
        runner.SetUp();
        // HasFatalFailure covers the whole test, not just this round: after a fatal failure in
        // SetUp or in an earlier scene, the remaining scenes are set up and torn down without
        // being run.
        if (!::testing::Test::HasFatalFailure()) {
            s.run(runner);
        }
        runner.TearDown();
    }
}

// ---- Weapons and aim ----

class AiWeapons : public AiScene {
protected:
    // Alpha 2 shoots at Beta 1 with the given shields left.
    int choose(float shields)
    {
        object* target = obj("Beta 1");
        // The argument is a fraction of full strength, so 0.4 means 40% whatever the ship's shield
        // class.
        shield_set_total_strength(target, shields * shield_get_max_strength(target));
        return ai_select_primary_weapon(obj("Alpha 2"), target);
    }
};

TEST_F(AiWeapons, WithoutTargetNothingIsChosen)
{
    EXPECT_EQ(ai_select_primary_weapon(obj("Alpha 2"), nullptr), -1);
    // The log line ties the -1 to the null target rather than to a ship without a usable weapon.
    EXPECT_NE(m_game.read_new_log().find("'other_objpp == NULL' in ai_select_primary_weapon()\n"), std::string::npos);
}

TEST_F(AiWeapons, SmartChoiceFollowsTheTargetsShields)
{
    ai("Alpha 2").ai_profile_flags.set(AI::Profile_Flags::Smart_primary_weapon_selection);
    // choose() scales by this maximum. At zero, every case below would test a target without
    // shields.
    ASSERT_GT(shield_get_max_strength(obj("Beta 1")), 0.0f);
    // Banks are numbered in the order given: 0 is Test Hull, 1 Test Shield, 2 Test Mixed. The
    // wrapper is needed because a fatal failure inside a helper returns only from the helper.
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 2", {"Test Hull", "Test Shield", "Test Mixed"}));
    struct shield_case {
        float shields;
        int bank;
        const char* log;
    };
    // The fractions lie on either side of the rules' borders: 3% still counts as no shields while
    // 7% does not, and 40% and 80% lie either side of one half.
    const shield_case cases[] = {
        {0.03f, 0, "selecting weapon Test Hull (no shields) vs target Beta 1\n"},
        {0.07f, 2, "selecting weapon Test Mixed (<50% shields)\n"},
        {0.4f, 2, "selecting weapon Test Mixed (<50% shields)\n"},
        {0.8f, 1, "selecting weapon Test Shield (>50% shields)\n"},
    };
    for (const shield_case& c : cases) {
        EXPECT_EQ(choose(c.shields), c.bank) << c.shields;
        EXPECT_EQ(shp("Alpha 2").weapons.current_primary_bank, c.bank) << c.shields;
        // Two cases expect the same line, so the log is read in each round to make the match come
        // from this round's choice.
        EXPECT_NE(m_game.read_new_log().find(c.log), std::string::npos) << c.shields;
    }
    // Shields above a tenth: a shield-piercing weapon first.
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 2", {"Test Hull", "Test Shield", "Test Pierce"}));
    // Test Shield would win at 80% by the rule for strong shields, so bank 2 shows that the
    // piercing rule is tried before it.
    EXPECT_EQ(choose(0.8f), 2);
    EXPECT_NE(m_game.read_new_log().find("selecting weapon Test Pierce (>10% shields)\n"), std::string::npos);
    // A big target: the capital+ weapon.
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 2", {"Test Hull", "Test Capital"}));
    object* gunship = obj("Gunship");
    // Without shields the choice against Beta 1 fell on Test Hull. Bank 1 here shows that the rule
    // for big targets comes before that one.
    shield_set_total_strength(gunship, 0.0f);
    EXPECT_EQ(ai_select_primary_weapon(obj("Alpha 2"), gunship), 1);
    EXPECT_NE(m_game.read_new_log().find("selecting weapon Test Capital (capital+) vs target Gunship\n"),
        std::string::npos);

    // With equal weapons the lowest bank wins. Starting on bank 1 shows that a tie does not simply
    // keep the current bank.
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 2", {"Test Even A", "Test Even B"}));
    shp("Alpha 2").weapons.current_primary_bank = 1;
    for (float shields : {0.0f, 0.3f, 0.9f}) {
        EXPECT_EQ(choose(shields), 0) << shields;
    }
}

TEST_F(AiWeapons, AimErrorAndLead)
{
    vec3d pos = v(0, 0, 1000);
    const vec3d still = v(0, 0, 0);
    const vec3d origin = v(0, 0, 0);
    // 1000 units at 500 per second take 2 seconds. A weapon speed of 0 gives 0 instead of a
    // division by zero.
    EXPECT_FLOAT_EQ(ai_intercept_time(&pos, &still, &origin, 500.0f), 2.0f);
    EXPECT_FLOAT_EQ(ai_intercept_time(&pos, &still, &origin, 0.0f), 0.0f);

    ai_info& aip = ai("Alpha 2");
    aip.ai_accuracy = 0.7f;
    // The stealth penalty, the EMP effect and the time in range are all neutralised, so that
    // accuracy alone sets the error: 0.3 x 20 = 6 units.
    aip.ai_flags.remove(AI::AI_Flags::Stealth_aim_penalty);
    shp("Alpha 2").emp_intensity = -1.0f;
    aip.target_in_range_time = 0.0f;
    vec3d aim;
    ai_predict_enemy_pos(&aim, obj("Alpha 2"), &pos, &still, &aip);
    // Only the size of the error is checked, not its direction. The target stands still, so lead
    // adds nothing to the distance.
    EXPECT_NEAR(vm_vec_dist(&aim, &pos), (1.0f - 0.7f) * 20.0f, 1e-3f);

    // A hostile shooter whose in range time cancels the 2 seconds keeps the
    // settled error instead of dividing by zero.
    shp("Beta 1").team = iff_index_by_name("Hostile");
    ai_info& hostile = ai("Beta 1");
    hostile.ai_accuracy = 0.5f;
    // The time in range would make the divisor 2 + (-2) = 0. The expected error is then the
    // settled one, 0.5 x 4 = 2 units, and the turret version must agree.
    hostile.ai_in_range_time = -2.0f;
    hostile.target_in_range_time = 0.0f;
    shp("Beta 1").emp_intensity = -1.0f;
    ai_predict_enemy_pos(&aim, obj("Beta 1"), &pos, &still, &hostile);
    ASSERT_TRUE(std::isfinite(aim.x) && std::isfinite(aim.y) && std::isfinite(aim.z));
    EXPECT_NEAR(vm_vec_dist(&aim, &pos), (1.0f - 0.5f) * 4.0f, 1e-3f);
    ai_predict_enemy_pos_turret(&aim, &origin, obj("Beta 1"), &pos, &still, 500.0f, 0.0f);
    ASSERT_TRUE(std::isfinite(aim.x) && std::isfinite(aim.y) && std::isfinite(aim.z));
    EXPECT_NEAR(vm_vec_dist(&aim, &pos), (1.0f - 0.5f) * 4.0f, 1e-3f);
}

TEST_F(AiWeapons, SwarmMissilesCountTwiceMoreAgainstThePlayersLimit)
{
    const ProfileRestore restore;
    Game_skill_level = 2;
    current_profile().max_allowed_player_homers[2] = 2;
    place("Beta 1", v(0, 0, 500), "Hostile");
    Player_ai->target_objnum = objnum("Beta 1");
    const int swarm = weapon_info_lookup("Test Swarm");
    const int viper = weapon_info_lookup("Viper");
    ASSERT_GE(swarm, 0);
    ASSERT_GE(viper, 0);
    const int player = objnum("Alpha 1");
    // No missile is in flight yet: the swarm's 2 just fit the limit of 2.
    EXPECT_EQ(ai_missile_fire_allowed(objnum("Beta 1"), player, swarm, 0, nullptr), 1);

    const vec3d at = v(0, 0, 400);
    const int homer = weapon_create(&at, &vmd_identity_matrix, viper, objnum("Beta 1"));
    ASSERT_GE(homer, 0);
    // Set by hand, so that the missile counts as one chasing the player without any guidance
    // having run.
    Weapons[Objects[homer].instance].homing_object = obj("Alpha 1");
    ASSERT_TRUE(weapon_info_is_homing(&Weapon_info[swarm]));
    ASSERT_NE(Weapons[Objects[homer].instance].missile_list_index, -1);
    // One homer in flight leaves room for a Viper, but a swarm brings the count to 1 + 2 = 3, over
    // the limit of 2. Without a target (-1), firing is refused whatever the count.
    EXPECT_EQ(ai_missile_fire_allowed(objnum("Beta 1"), player, viper, 0, nullptr), 1);
    EXPECT_EQ(ai_missile_fire_allowed(objnum("Beta 1"), player, swarm, 0, nullptr), 0);
    EXPECT_EQ(ai_missile_fire_allowed(objnum("Beta 1"), -1, viper, 0, nullptr), 0);
}

TEST_F(AiWeapons, ShipsBetweenShooterAndTargetBlockTheLine)
{
    const float radius = obj("Gunship")->radius;
    ASSERT_GT(radius, 0.0f);
    place("Alpha 2", v(0, 0, 0));
    // Distances grow with the Gunship's radius so that it stays clear of both ends. With a radius
    // of 50, Beta 1 stands at 300 and the Gunship halfway at 150.
    place("Beta 1", v(0, 0, 4.0f * radius + 100.0f));
    ASSERT_NO_FATAL_FAILURE(arm("Alpha 2", {"Test Hull"}));
    place("Gunship", v(0, 0, 2.0f * radius + 50.0f));
    EXPECT_FALSE(ai_line_of_sight(objnum("Alpha 2"), objnum("Beta 1"), 0.0f, 0, -1, nullptr));
    // A threshold just above the Gunship's radius makes it too small to count as an obstacle.
    EXPECT_TRUE(ai_line_of_sight(objnum("Alpha 2"), objnum("Beta 1"), radius + 1.0f, 0, -1, nullptr));
    // Still on the same straight line but behind the shooter: only what lies between the two ships
    // may block.
    place("Gunship", v(0, 0, -2.0f * radius - 50.0f));
    EXPECT_TRUE(ai_line_of_sight(objnum("Alpha 2"), objnum("Beta 1"), 0.0f, 0, -1, nullptr));

    // Makes a failed assertion arrive as an exception for the rest of the scope, so the test can
    // catch it.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        // The earlier calls pass -1 as the fifth argument; the 0 here names a second source beside
        // the shooter, which the function rejects.
        ai_line_of_sight(objnum("Alpha 2"), objnum("Beta 1"), 0.0f, 0, 0, nullptr);
        ADD_FAILURE() << "two sources were accepted";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot check line of sight from a model with more than one source set."),
            std::string::npos)
            << e.what();
    }
}

} // namespace
