/*
 * Checks what glow_point_presets_init() leaves in the global glow_point_presets list after reading
 * the main glowpoints.tbl and the modular "-gpo.tbm" tables. The tests write their tables first,
 * then call start(), then run the init function, and read the resulting entries by name or by
 * index. Between tests the fixture empties the list and puts the global Cmdline_noparseerrors
 * switch back, so that no test sees another's state.
 */
#include "model_fixture.h"

#include "model/model_glowpresets.h"

#include "kest_testing.h"
#include "math/floating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using kest::testing::LogCapture;
using model_testing::ModelTest;

namespace {

class GlowPresetTest : public ModelTest {
protected:
    // The switch is a global, so its value is saved before it is forced on; the other way round,
    // TearDown would restore true whatever it had been.
    void SetUp() override
    {
        ModelTest::SetUp();
        m_noparseerrors = Cmdline_noparseerrors;
        Cmdline_noparseerrors = true;
    }
    void TearDown() override
    {
        // The list outlives the fixture object. Entries left here could upset the exact size
        // checks of a later test in the same process.
        glow_point_presets.clear();
        Cmdline_noparseerrors = m_noparseerrors;
        ModelTest::TearDown();
    }

    // A fatal assertion returns only from the function it stands in, here this helper. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE again, or the test would run on without
    // its table. The name includes the extension.
    void put_table(const std::string& name, const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(put("data/tables/" + name, text));
    }

    // Returns a pointer to the entry in the list itself, or null if the name is absent. Since it
    // is no copy, use it only while the list stays unchanged.
    const glow_point_preset* find(const char* name)
    {
        auto it = glow_point_preset_find(name);
        return it != glow_point_presets.end() ? &*it : nullptr;
    }

private:
    bool m_noparseerrors = false;
};

// Tables give cone angles in degrees while a parsed preset holds their cosine: 60 in the table is
// expected as about 0.5.
float cos_degrees(float degrees)
{
    return std::cos(degrees * PI / 180.0f);
}

} // namespace

TEST_F(GlowPresetTest, EntriesWithTheirTokensAndDefaults)
{
    // The texture has to exist before the tables are parsed, as "$Texture: blink" is expected to
    // give a valid bitmap number.
    ASSERT_NO_FATAL_FAILURE(put_texture("blink"));
    ASSERT_NO_FATAL_FAILURE(put_table("glowpoints.tbl", "#Glowpoint overrides\n"
                                                        "$Name: Plain\n"
                                                        "$Name: Full\n"
                                                        "+nocreate\n"
                                                        "$On: NO\n"
                                                        "$Displacement time: 10\n"
                                                        "$On time: 200\n"
                                                        "$Off time: 300\n"
                                                        "$Texture: blink\n"
                                                        "$Type: 1\n"
                                                        "$Pulse type: triangle\n"
                                                        "$Pulse period: 1000\n"
                                                        "$Pulse amplitude: 0.5\n"
                                                        "+light\n"
                                                        "$Light color: 255, 0, 51\n"
                                                        "+lightcone\n"
                                                        "$Cone angle: 10\n"
                                                        "$Cone direction: (0, 0, 2)\n"
                                                        "+dualcone\n"
                                                        "$Name: Wide\n"
                                                        "$Texture: none\n"
                                                        "$Pulse type: square\n"
                                                        "+light\n"
                                                        "$Light color: 0, 0, 0\n"
                                                        "+lightcone\n"
                                                        "$Cone angle: 60\n"
                                                        "$Cone direction: (1, 0, 0)\n"
                                                        "$Name: wide\n"
                                                        "#End\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    // Created before the init call so that the messages of the parse are captured.
    LogCapture log;
    glow_point_presets_init();
    const std::string text = log.text();
    // Plain, Full, Wide and wide. A wrong count prints the captured log.
    ASSERT_EQ(glow_point_presets.size(), 4u) << text;
    // "+nocreate" in the main table is a normal entry after the log line.
    EXPECT_NE(text.find("+nocreate specified in non-modular glowpoint table."), std::string::npos);

    const glow_point_preset* plain = find("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->is_on);
    EXPECT_EQ(plain->bitmap, -1);
    EXPECT_FALSE(plain->texture_override);
    EXPECT_FLOAT_EQ(plain->pulse_amplitude, 1.0f);
    EXPECT_FLOAT_EQ(plain->light_radius_multiplier, 15.0f);
    EXPECT_FLOAT_EQ(plain->cone_angle, 90.0f);

    const glow_point_preset* full = find("Full");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->is_on);
    EXPECT_EQ(full->display_time, 10);
    EXPECT_TRUE(full->display_time_override && full->on_time_override && full->off_time_override);
    EXPECT_EQ(full->on_time, 200);
    EXPECT_EQ(full->off_time, 300);
    EXPECT_TRUE(full->texture_override);
    EXPECT_GE(full->bitmap, 0);
    EXPECT_EQ(full->nebula_bitmap, full->bitmap); // no "blink-neb"
    EXPECT_EQ(full->type, 1);
    EXPECT_TRUE(full->type_override);
    EXPECT_EQ(full->pulse_type, GLOW_PULSE_TRIANGLE);
    EXPECT_EQ(full->pulse_period, 1000);
    EXPECT_TRUE(full->pulse_period_override);
    EXPECT_FLOAT_EQ(full->pulse_amplitude, 0.5f);
    EXPECT_TRUE(full->is_lightsource && full->is_cone_light && full->is_dual_cone);
    // Table colours run from 0 to 255 and are stored as fractions: 255 becomes 1.0 and 51 becomes
    // 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(full->light_color[0], 1.0f);
    EXPECT_FLOAT_EQ(full->light_color[2], 0.2f);
    EXPECT_NEAR(full->cone_angle, cos_degrees(10.0f), 1e-6f);
    // The inner angle has no line in the table and is derived from the cone angle. Here 10 gives
    // 5, and for "Wide" below 60 gives 40. Halving alone would give 30 for the second, and taking
    // off 20 would give -10 for the first, so the two cases together pin down more than either
    // does.
    EXPECT_NEAR(full->cone_inner_angle, cos_degrees(5.0f), 1e-6f);
    // The direction is stored at unit length: (0, 0, 2) becomes (0, 0, 1).
    EXPECT_FLOAT_EQ(full->cone_direction.z, 1.0f);

    const glow_point_preset* wide = find("Wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->pulse_type, GLOW_PULSE_NONE); // an unknown word
    // "none" counts as an explicit choice, so the override is set although the bitmap is -1.
    // "Plain" has the same -1 without the override.
    EXPECT_TRUE(wide->texture_override);
    EXPECT_EQ(wide->bitmap, -1);
    EXPECT_EQ(wide->nebula_bitmap, -1);
    EXPECT_NEAR(wide->cone_angle, cos_degrees(60.0f), 1e-6f);
    EXPECT_NEAR(wide->cone_inner_angle, cos_degrees(40.0f), 1e-6f);
    // Names differing in case are two presets.
    EXPECT_NE(find("wide"), nullptr);
    EXPECT_NE(find("wide"), wide);
    EXPECT_EQ(find("WIDE"), nullptr);
}

TEST_F(GlowPresetTest, ModularTablesReplaceWithNocreateAndDropDuplicates)
{
    ASSERT_NO_FATAL_FAILURE(put_table("glowpoints.tbl", "#Glowpoint overrides\n"
                                                        "$Name: First\n"
                                                        "$On time: 1\n"
                                                        "$Name: Second\n"
                                                        "#End\n"));
    // Four cases: "First" replaces an entry, "Second" repeats a name without "+nocreate", "Ghost"
    // has "+nocreate" but nothing to replace, and "Nulled" has a rotation axis of zero length.
    ASSERT_NO_FATAL_FAILURE(put_table("more-gpo.tbm", "#Glowpoint overrides\n"
                                                      "$Name: First\n"
                                                      "+nocreate\n"
                                                      "$Off time: 5\n"
                                                      "$Name: Second\n"
                                                      "$On time: 9\n"
                                                      "$Name: Ghost\n"
                                                      "+nocreate\n"
                                                      "$Name: Nulled\n"
                                                      "+light\n"
                                                      "$Light color: 1, 1, 1\n"
                                                      "+rotating\n"
                                                      "$Rotation axis: (0, 0, 0)\n"
                                                      "$Rotation speed: 1\n"
                                                      "#End\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    // Counted after start(), so that warnings raised during startup do not enter the difference.
    const int before = warnings();
    glow_point_presets_init();
    // The main table gives two entries. "First" is swapped one for one, and "Second", "Ghost" and
    // "Nulled" add nothing.
    ASSERT_EQ(glow_point_presets.size(), 2u);
    // The replacement moves to the end and does not inherit.
    EXPECT_STREQ(glow_point_presets[0].name, "Second");
    // 0 and not 9: the main table's entry stays and the later duplicate is dropped.
    EXPECT_EQ(glow_point_presets[0].on_time, 0);
    EXPECT_STREQ(glow_point_presets[1].name, "First");
    // 0 and not the 1 of the main table, because the replacement starts from the defaults.
    EXPECT_EQ(glow_point_presets[1].on_time, 0);
    EXPECT_FALSE(glow_point_presets[1].on_time_override);
    EXPECT_EQ(glow_point_presets[1].off_time, 5);
    // The duplicate without "+nocreate" and the null axis are warned about.
    EXPECT_GE(warnings() - before, 2);
}

TEST_F(GlowPresetTest, NoTableOrNoSectionAddsNothing)
{
    // The table holds just a comment line, without the section header, and this test writes no
    // glowpoints.tbl.
    ASSERT_NO_FATAL_FAILURE(put_table("empty-gpo.tbm", "; nothing here\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    glow_point_presets_init();
    EXPECT_TRUE(glow_point_presets.empty());
}
