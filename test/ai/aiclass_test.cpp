/*
 * Feeds small ai.tbl texts through the AI class reader and checks what lands in the global class
 * tables and in the log. The read() helper stores the table, starts the table system, then parses
 * while a log capture is open, so its return value holds just the parser's messages. The last test
 * goes a step further and merges a parsed class with a hand-filled profile into an AI record.
 * Class names, class values and the skill level are globals, which is why teardown resets them
 * after each test.
 */
#include "ai/ai.h"

#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using AI::Profile_Flags;

class AiClassTable : public kest::testing::TableTest {
protected:
    void TearDown() override
    {
        // These outlive the fixture, so a class left here would still be present when the next
        // test counts names.
        Ai_classes.clear();
        Ai_class_names.clear();
        Game_skill_level = 0;
        TableTest::TearDown();
    }

    std::string read(const std::string& table)
    {
        put_table("ai.tbl", table);
        start();
        // A fatal failure inside start() returns from start() alone, so it is checked here before
        // the parser runs on an unprepared system.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        kest::testing::LogCapture log;
        ai_classes_read();
        return log.text();
    }

    // Each list needs five numbers, one per skill level. Optional entries go in keys, after the
    // four lists.
    static std::string ai_class_text(const std::string& name, const std::string& keys = "")
    {
        return "$Name: " + name +
               "\n$accuracy: 0.1, 0.2, 0.3, 0.4, 0.5\n$evasion: 1, 2, 3, 4, 5\n$courage: 1 2 3 4 5\n"
               "$patience: 5, 4, 3, 2, 1\n" +
               keys;
    }
};

TEST_F(AiClassTable, ElevenClassesGrowTheRoomOnce)
{
    std::string table = "#AI Classes\n";
    for (int i = 0; i < 11; ++i) {
        table += ai_class_text("Class " + std::to_string(i));
    }
    const std::string log = read(table + "#End\n");
    ASSERT_EQ(Ai_class_names.size(), 11u) << log;
    // Room is made ahead of need: 11 names but 20 value records. The number of classes is
    // therefore the size of Ai_class_names, not of Ai_classes.
    EXPECT_EQ(Ai_classes.size(), 20u);
    EXPECT_EQ(Ai_class_names[10], "Class 10");
    EXPECT_EQ(ai_class_lookup("class 3"), 3);
    // Commas between the numbers are optional.
    EXPECT_FLOAT_EQ(Ai_classes[0].ai_courage[4], 5.0f);
    EXPECT_EQ(warnings_in(log), 0) << log;
}

TEST_F(AiClassTable, PercentagesOutsideTheRangeBecomeZero)
{
    const std::string log =
        read("#AI Classes\n" + ai_class_text("Glider", "$Glide Attack Percent: 50, 150, 0, 0, 0\n") + "#End\n");
    ASSERT_EQ(Ai_class_names.size(), 1u);
    // Percentages are stored as fractions: 50 becomes 0.5, while 150 is over 100 and becomes 0
    // with one warning.
    const float expected[] = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
        EXPECT_FLOAT_EQ(Ai_classes[0].ai_glide_attack_percent[i], expected[i]) << i;
    }
    EXPECT_EQ(warnings_in(log), 1) << log;
    // A list the class leaves out is marked unset.
    EXPECT_EQ(Ai_classes[0].ai_turn_time_scale[0], AI_CLASS_UNSET_FLOAT);
    EXPECT_EQ(Ai_classes[0].ai_chance_to_use_missiles_on_plr[0], AI_CLASS_UNSET_INT);
}

TEST_F(AiClassTable, AParseErrorKeepsTheClassesReadBefore)
{
    const std::string log =
        read("#AI Classes\n" + ai_class_text("Good") + "$Name: Bad\n$accuracy: 1, 1, 1, 1, 1\n#End\n");
    // Bad stops after its accuracy list, so it is dropped while Good stays.
    EXPECT_EQ(Ai_class_names.size(), 1u);
    EXPECT_TRUE(contains(log, "TABLES: Unable to parse 'ai.tbl'!  Error message = ")) << log;
}

// A class's values for the skill level reach the record; what it leaves out
// comes from the profile, and it can switch profile switches on but not off.
TEST_F(AiClassTable, ApplyingAClassMergesItWithTheProfile)
{
    read("#AI Classes\n" +
         ai_class_text("Pilot",
             "$Afterburner Use Factor: 1, 2, 3, 4, 5\n$AI Countermeasure Firing Chance: 9, 8, 7, 6, 5\n"
             "$smart primary weapon selection: NO\n$smart shield management: YES\n") +
         "#End\n");
    ai_profile profile;
    for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
        profile.turn_time_scale[i] = 10.0f + static_cast<float>(i);
        profile.cmeasure_fire_chance[i] = 100.0f;
    }
    profile.flags.set(Profile_Flags::Smart_primary_weapon_selection);

    ai_info aip;
    Game_skill_level = 2;
    // Level 2 picks the third value of each list: accuracy 0.3 and countermeasure chance 7, which
    // beats the profile's 100. The class has no turn time, so the profile's 10 + 2 = 12 is used.
    ai_apply_class(&aip, 0, &profile);
    EXPECT_FLOAT_EQ(aip.ai_accuracy, 0.3f);
    EXPECT_EQ(aip.ai_aburn_use_factor, 3);
    EXPECT_FLOAT_EQ(aip.ai_cmeasure_fire_chance, 7.0f);
    EXPECT_FLOAT_EQ(aip.ai_turn_time_scale, 12.0f);
    EXPECT_TRUE(aip.ai_profile_flags[Profile_Flags::Smart_primary_weapon_selection]);
    EXPECT_TRUE(aip.ai_profile_flags[Profile_Flags::Smart_shield_management]);

    // A skill level out of range is warned about and level 0 applies.
    Game_skill_level = 7;
    kest::testing::LogCapture log;
    ai_apply_class(&aip, 0, &profile);
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "Invalid skill level 7! Valid range 0 to 5. Resetting to default.")) << text;
    EXPECT_EQ(Game_skill_level, 0);
    EXPECT_FLOAT_EQ(aip.ai_accuracy, 0.1f);
    EXPECT_FLOAT_EQ(aip.ai_turn_time_scale, 10.0f);
}

} // namespace
