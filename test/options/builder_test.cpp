/*
 * Builds options through OptionSpec and checks what finish() returns. The setters are chained on
 * the spec, and finish() turns it into an option that is then asked for its values. A value
 * carries two texts, a serialized one for storing and a display one for showing, and the tests
 * compare both. Each option is built under a name of its own.
 */
#include "options/OptionBuilder.h"

#include "option_fixture.h"

#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using option_testing::OptionStoreTest;
using options::OptionSpec;
using options::OptionType;

using BuilderTest = OptionStoreTest;

TEST_F(BuilderTest, IntegerRangeTruncatesTowardZero)
{
    const auto* option = OptionSpec<int>("Build.IntRange", "", "").range(0, 9).finish();
    EXPECT_EQ(option->getType(), OptionType::Range);
    // 0.99 * 9 = 8.91 is cut to 8, so the top value is reached only at exactly 1.
    EXPECT_EQ(option->getValueFromRange(0.99f).serialized, "8");
    EXPECT_EQ(option->getValueFromRange(1.0f).serialized, "9");
    EXPECT_EQ(option->getValueFromRange(1.0f).display, "9");
    EXPECT_FLOAT_EQ(option->getInterpolantFromValue({"", "4"}), 4.0f / 9.0f);

    const auto* offset = OptionSpec<int>("Build.IntOffset", "", "").range(-10, 10).finish();
    EXPECT_EQ(offset->getValueFromRange(0.5f).serialized, "0");
    // Cutting after the offset instead would turn -4.8 into -4, so the order of the two steps
    // matters.
    EXPECT_EQ(offset->getValueFromRange(0.26f).serialized, "-5"); // 5.2 truncated, then -10 added
}

TEST_F(BuilderTest, FloatRangeInterpolatesBothWays)
{
    const auto* option = OptionSpec<float>("Build.FloatRange", "", "").range(0.0f, 100.0f).finish();
    // A float is written with a decimal even when it is whole.
    EXPECT_EQ(option->getValueFromRange(0.5f).serialized, "50.0");
    // The way back divides by the span: (25 - 0) / (100 - 0) = 0.25.
    EXPECT_FLOAT_EQ(option->getInterpolantFromValue({"", "25.0"}), 0.25f);
}

TEST_F(BuilderTest, DisplayMapKeepsDuplicateValuesAndTheFirstText)
{
    // Both entries for 2 stay in the list of valid values, but the text is looked up by value. The
    // second entry therefore also shows "Low", and "High" is never shown.
    const auto* option = OptionSpec<int>("Build.Map", "", "").display_map({{2, "Low"}, {2, "High"}, {3, "Top"}}).finish();
    EXPECT_EQ(option->getType(), OptionType::Selection);
    const auto values = option->getValidValues();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].display, "Low");
    EXPECT_EQ(values[1].display, "Low");
    EXPECT_EQ(values[1].serialized, "2");
    EXPECT_EQ(values[2].display, "Top");
}

TEST_F(BuilderTest, UndeclaredDefaultsAreZeroValues)
{
    // Without a declared default an option takes its type's zero value, 0 or false. A bool still
    // gets its two valid values and the texts "Off" and "On" without a display map.
    const auto* number = OptionSpec<float>("Build.NoDefaultFloat", "", "").finish();
    const auto* flag = OptionSpec<bool>("Build.NoDefaultBool", "", "").finish();
    EXPECT_EQ(number->getValue(), 0.0f);
    EXPECT_EQ(number->getCurrentValueDescription().serialized, "0.0");
    EXPECT_FALSE(flag->getValue());
    EXPECT_EQ(flag->getCurrentValueDescription().display, "Off");
    const auto values = flag->getValidValues();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].serialized, "false");
    EXPECT_EQ(values[1].display, "On");
    EXPECT_EQ(number->getCategory(), "Other");
    EXPECT_EQ(number->getImportance(), 0);
}

TEST_F(BuilderTest, SettersFillTheDisplayData)
{
    options::OptionFlags flags;
    flags.set(options::OptionFlag::ForceMultiValueSelection);
    const auto* option = OptionSpec<bool>("Build.Shown", "Shown", "Shown option")
                             .category("Display")
                             .importance(-3)
                             .option_flags(flags)
                             .option_level(0)
                             .displayer([](const bool& b) { return std::string(b ? "yes" : "no"); })
                             .finish();
    EXPECT_EQ(option->getCategory(), "Display");
    EXPECT_EQ(option->getImportance(), -3);
    EXPECT_TRUE(option->getFlags()[options::OptionFlag::ForceMultiValueSelection]);
    EXPECT_EQ(option->getLevel(), 0);
    // The displayer changes only the shown text. The serialized form stays "true", so what is
    // stored does not depend on the wording.
    EXPECT_EQ(option->describeValue(true).display, "yes");
    EXPECT_EQ(option->describeValue(true).serialized, "true");
}

TEST_F(BuilderTest, ReversedRangeFailsItsCheck)
{
#if defined(NDEBUG)
    GTEST_SKIP() << "consistency checks are compiled out";
#else
    // Lets a failed assertion arrive as an exception that the test can catch.
    kest::testing::ScopedExceptionMode exceptions;
    OptionSpec<int> spec("Build.Reversed", "", "");
    try {
        // The check sits in range() itself, so the exception comes before finish() is called. The
        // line after it is reached only if no check fired.
        spec.range(5, 1);
        ADD_FAILURE() << "no assertion";
    } catch (const os::dialogs::AssertException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Invalid number range!"), std::string::npos) << text;
        EXPECT_NE(text.find("min <= max"), std::string::npos) << text;
    }
    spec.range(3, 3); // equal bounds pass
#endif
}

} // namespace
