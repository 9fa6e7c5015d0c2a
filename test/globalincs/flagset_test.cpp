/*
 * Checks a fixed-size bit set indexed by an enum: changing single bits, combining sets and
 * converting to and from a 64-bit number. NUM_VALUES gives each set its size, and an enumerator's
 * value is its bit position. Wide serves where bits on both sides of the 32-bit boundary matter,
 * the small enums where four or two bits are enough. Comparing through to_u64 also shows bits that
 * no single lookup asked for.
 */
#include "globalincs/flagset.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

enum class Wide { First = 0, Bit31 = 31, Bit32 = 32, Last = 42, NUM_VALUES = 43 };
enum class Buttons { Yes, No, Cancel, Ok, NUM_VALUES };
enum class Effects { Blur, Grain, NUM_VALUES };

using wide_flags = flagset<Wide, static_cast<size_t>(Wide::NUM_VALUES)>;
using button_flags = flagset<Buttons, static_cast<size_t>(Buttons::NUM_VALUES)>;
using effect_flags = flagset<Effects, static_cast<size_t>(Effects::NUM_VALUES)>;

} // namespace

TEST(Flagset, SetRemoveAndTestAcrossWordBoundaries)
{
    wide_flags flags;
    for (auto bit : {Wide::First, Wide::Bit31, Wide::Bit32, Wide::Last}) {
        EXPECT_FALSE(flags[bit]);
    }

    // set returns the set itself, not a copy, so both chained calls change flags.
    flags.set(Wide::Last).set(Wide::Bit31);
    EXPECT_TRUE(flags[Wide::Last]);
    EXPECT_TRUE(flags[Wide::Bit31]);
    EXPECT_FALSE(flags[Wide::Bit32]);
    EXPECT_EQ(flags.to_u64(), (std::uint64_t(1) << 42) | (std::uint64_t(1) << 31));

    flags.set(Wide::Bit31, false);
    EXPECT_FALSE(flags[Wide::Bit31]);

    auto before = flags;
    flags.remove(Wide::Bit32); // never set
    EXPECT_EQ(flags, before);

    flags.remove(Wide::Last);
    EXPECT_EQ(flags.to_u64(), 0u);
}

TEST(Flagset, ListConstructionAnyOfAndReset)
{
    button_flags buttons{Buttons::Yes, Buttons::Cancel};
    EXPECT_TRUE(buttons[Buttons::Yes]);
    EXPECT_FALSE(buttons[Buttons::No]);
    EXPECT_TRUE(buttons[Buttons::Cancel]);

    EXPECT_TRUE(buttons.any_set(Buttons::No, Buttons::Cancel));
    EXPECT_FALSE(buttons.any_set(Buttons::No, Buttons::Ok));
    EXPECT_TRUE(buttons.any_set(Buttons::No, Buttons::Ok, Buttons::Ok, Buttons::Yes));
    EXPECT_FALSE(buttons.any_set(Buttons::No, Buttons::Ok, Buttons::No, Buttons::Ok));

    auto copy = buttons;
    buttons.reset();
    EXPECT_EQ(buttons.to_u64(), 0u);
    EXPECT_TRUE(copy[Buttons::Yes]); // copies are independent values
}

TEST(Flagset, UnionAndIntersectionAcrossWordBoundaries)
{
    wide_flags a{Wide::First, Wide::Bit32};
    const wide_flags b{Wide::Bit32, Wide::Last};
    EXPECT_EQ((a | b).to_u64(), (std::uint64_t(1) << 42) | (std::uint64_t(1) << 32) | 1u);
    EXPECT_EQ((a & b).to_u64(), std::uint64_t(1) << 32);
    // Without arguments any_set asks about the whole set.
    EXPECT_TRUE(a.any_set());
    EXPECT_TRUE(wide_flags{}.none_set());
    a |= b;
    EXPECT_EQ(a, b | wide_flags{Wide::First});
    EXPECT_TRUE((b & wide_flags{Wide::Bit31}).none_set());
}

TEST(Flagset, NumberRoundTripKeepsOnlyBitsOfTheSet)
{
    // The number has bits 42, 31 and 0, all within the set's 43 values, so nothing is dropped.
    EXPECT_EQ(wide_flags::from_u64(0x40080000001ull).to_u64(), 0x40080000001ull);
    // A stored value with stray high bits reads back as its two low bits.
    auto effects = effect_flags::from_u64(0xFFu);
    EXPECT_TRUE(effects[Effects::Blur]);
    EXPECT_TRUE(effects[Effects::Grain]);
    EXPECT_EQ(effects.to_u64(), 3u);
}

TEST(Flagset, IndexOutsideTheSetIsAnAssertion)
{
    // Makes a failed assertion throw, so that the test can catch it.
    kest::testing::ScopedExceptionMode exceptions;
    wide_flags flags;
#if !KEST_EXTRA_CHECKS
    // Without assertions the bit set's own range check still refuses it.
    EXPECT_THROW(flags.set(Wide::NUM_VALUES), std::out_of_range);
    // The skip leaves the test here, since the checks below need assertions.
    GTEST_SKIP() << "assertions are compiled out";
#endif

    try {
        // 43 is the first position past the valid 0 to 42.
        flags.set(Wide::NUM_VALUES);
        FAIL() << "no assertion";
    } catch (const os::dialogs::AssertException& e) {
        // The message holds the condition's source text, so rewording the condition in
        // flagset::set() breaks this check.
        EXPECT_NE(std::string(e.what()).find("static_cast<size_t>(idx) < values.size()"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Invalid value passed to flagset::set(), get a stacktrace, a coder, an "
                                             "old priest and a young priest."),
            std::string::npos);
    }
    EXPECT_THROW(flags.remove(static_cast<Wide>(100)), os::dialogs::AssertException);
    // Neither refused call may leave a bit behind.
    EXPECT_EQ(flags.to_u64(), 0u);
}
