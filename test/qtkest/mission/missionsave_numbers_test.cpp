// The texts the mission writer writes numbers as, read back by the reader's
// own number reader and conversions: every float comes back as that float,
// and every number the reader converts (a warp time's milliseconds, the entry
// delay's 1/65536 s, a field's density, a nebula's whole degrees) comes back
// as the game took it.
#include "mission/missionsave.h"

#include "math/floating.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "parse/parselo.h"
#include "ship/warp_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using mvo::kest::file_converted_float_text;
using mvo::kest::file_converted_int;
using mvo::kest::file_float_text;

// The float the reader takes from the whole of text.
float read_back(const std::string& text)
{
    float value = 0.0f;
    EXPECT_EQ(scan_float_text(text.c_str(), &value), static_cast<int>(text.size())) << text;
    return value;
}

std::uint32_t bits_of(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

TEST(NumberTexts, EveryFloatIsWrittenAsTheFloatTheReaderTakesBack)
{
    // Six decimals where they give the float back, as the file's numbers
    // have always been written; the fewest digits that do where they do not.
    const std::pair<float, const char*> written[] = {
        {1.5f, "1.500000"},
        {0.1f, "0.100000"},
        {-0.0f, "-0.000000"},
        {0.970932173f, "0.9709322"},
        {1.5e-7f, "1.5e-07"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : written) {
        EXPECT_EQ(file_float_text(value), text);
    }
    // Every kind of float: random bits, the smallest and the largest.
    std::mt19937 random(183);
    std::uniform_int_distribution<std::uint32_t> any;
    int wrong = 0;
    std::string first;
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t bits = any(random);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        if (std::isnan(value)) {
            continue;
        }
        const std::string text = file_float_text(value);
        if (bits_of(read_back(text)) != bits) {
            ++wrong;
            first = first.empty() ? text : first;
        }
    }
    for (float value : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}) {
        EXPECT_EQ(bits_of(read_back(file_float_text(value))), bits_of(value)) << file_float_text(value);
    }
    EXPECT_EQ(wrong, 0) << first;
}

TEST(NumberTexts, ANumberTheReaderConvertsComesBackAsTheGameTookIt)
{
    // Every warp time from a millisecond to ten minutes: the game cuts the
    // float read times 1000, so that the time's plain decimals ("4.002")
    // read a millisecond short for some.
    int wrong = 0;
    int missing = 0;
    std::string first;
    for (int ms = 1; ms <= 600000; ++ms) {
        const std::string text = file_converted_float_text(ms, warp_milliseconds, 6);
        if (text.empty()) {
            ++missing;
        } else if (warp_milliseconds(read_back(text)) != ms) {
            ++wrong;
            first = first.empty() ? std::to_string(ms) + " as " + text : first;
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrong, 0) << first;
    EXPECT_EQ(warp_milliseconds(read_back("4.002")), 4001);
    EXPECT_EQ(warp_milliseconds(read_back(file_converted_float_text(4002, warp_milliseconds, 6))), 4002);
    EXPECT_EQ(file_converted_float_text(3500, warp_milliseconds, 6), "3.500000");

    // Entry delays in 1/65536 s, across their range and at its ends.
    std::mt19937 random(183);
    std::uniform_int_distribution<int> delays(0, std::numeric_limits<int>::max());
    for (int i = 0; i < 20000; ++i) {
        const int delay = i < 100 ? i : delays(random);
        const std::string text = file_converted_float_text(delay, mission_entry_delay_from_seconds, 6);
        // A delay of many hours is held in a float's steps: the reader takes
        // some delays from no number.
        if (!text.empty()) {
            EXPECT_EQ(mission_entry_delay_from_seconds(read_back(text)), delay) << text;
        } else {
            EXPECT_GT(delay, 1 << 24);
        }
    }
    EXPECT_EQ(file_converted_float_text(1, mission_entry_delay_from_seconds, 6), "0.000020");

    // Densities in whole numbers where one does; past a float's steps some
    // are taken from no number.
    EXPECT_EQ(file_converted_float_text(30, mission_field_density, 0), "30");
    EXPECT_EQ(file_converted_float_text(std::numeric_limits<int>::max(), mission_field_density, 0), "2147483648");
    EXPECT_EQ(file_converted_float_text(16777217, mission_field_density, 0), "");

    // A nebula's angles from whole degrees: the degrees written give back
    // the angle the reader made, from any number of them.
    std::uniform_int_distribution<int> any(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    for (int i = 0; i < 20000; ++i) {
        const int degrees = i < 1440 ? i - 720 : any(random);
        const float angle = nebula_angle_from_degrees(degrees);
        int written = 0;
        ASSERT_TRUE(file_converted_int(angle, nebula_angle_from_degrees, &written)) << degrees;
        EXPECT_EQ(bits_of(nebula_angle_from_degrees(written)), bits_of(angle)) << degrees;
        if (degrees >= -720 && degrees <= 720) {
            EXPECT_EQ(written, degrees);
        }
    }
    int none = 0;
    EXPECT_FALSE(file_converted_int(0.5f, nebula_angle_from_degrees, &none));
}

// The reader's cut of a real to a whole number holds at the ends of the int
// range and for no number, where a plain cast is undefined.
TEST(NumberTexts, TheReadersCutToAWholeNumberIsDefinedForEveryFloat)
{
    EXPECT_EQ(fl_cut_to_int(2.9f), 2);
    EXPECT_EQ(fl_cut_to_int(-2.9f), -2);
    EXPECT_EQ(fl_cut_to_int(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(fl_cut_to_int(-3e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(fl_cut_to_int(-2147483648.0f), std::numeric_limits<int>::min());
    EXPECT_EQ(fl_cut_to_int(std::numeric_limits<float>::infinity()), std::numeric_limits<int>::max());
    EXPECT_EQ(fl_cut_to_int(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(warp_milliseconds(1e30f), std::numeric_limits<int>::max());
    EXPECT_EQ(mission_entry_delay_from_seconds(1e30f), std::numeric_limits<int>::max());
}
