/*
 * Reads a random range written as a bare number or as a list of up to two. A single number gives a
 * range of that one value. A pair is put in order, brought within the caller's bounds and only
 * then converted to the range's number type.
 */
#include "parse/parselo_ranges.h"

#include "parse/parselo.h"
#include "parse/parselo_lists.h"

#include "globalincs/pstypes.h"

#include <utility>

namespace {

float range_keep_float(float value)
{
    return value;
}

// Table values outside the unsigned range are brought into it rather than
// converted with undefined results.
std::uint32_t range_keep_unsigned(float value)
{
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    // 2 to the power of 32, the first float too large for the type; the cast below drops
    // fractions.
    if (value >= 4294967296.0f) {
        return UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

template <typename Range, typename Convert>
Range parse_random_range(float min, float max, Convert convert)
{
    Assertion(min <= max, "Invalid min-max values specified!");

    skip_blanks();
    if (*Mp != '(') {
        float value = 0.0f;
        read_float_token(&value, false);
        return Range(convert(value));
    }

    float values[2] = {0.0f, 0.0f};
    const int count = read_float_list(values, 2);
    if (count == 0) {
        report_parse_problem(0, "Need at least one value to form a random range!");
        return Range();
    }
    if (count == 1) {
        return Range(convert(values[0]));
    }

    float first = values[0];
    float second = values[1];
    // Ordering comes before the bounds. With bounds 0 and 10, (12 5) becomes 5 and 12, then 5 and
    // 10.
    if (first > second) {
        report_parse_problem(0, "Minimum value %f is more than maximum value %f!", static_cast<double>(first),
            static_cast<double>(second));
        std::swap(first, second);
    }
    if (first < min) {
        report_parse_problem(0, "First value (%f) is less than the minimum %f!", static_cast<double>(first),
            static_cast<double>(min));
        first = min;
    } else if (first > max) {
        report_parse_problem(0, "First value (%f) is greater than the maximum %f!", static_cast<double>(first),
            static_cast<double>(max));
        first = max;
    }
    if (second < min) {
        report_parse_problem(0, "Second value (%f) is less than the minimum %f!", static_cast<double>(second),
            static_cast<double>(min));
        second = min;
    } else if (second > max) {
        report_parse_problem(0, "Second value (%f) is greater than the maximum %f!", static_cast<double>(second),
            static_cast<double>(max));
        second = max;
    }

    // Bounding can make the ends equal: (12 15) with a maximum of 10 gives the single value 10.
    if (first != second) {
        return Range(convert(first), convert(second));
    }
    return Range(convert(first));
}

} // namespace

util::uniform_float_range parse_float_range(float lower, float upper)
{
    return parse_random_range<util::uniform_float_range>(lower, upper, range_keep_float);
}

util::uniform_int_range parse_int_range(std::uint32_t lower, std::uint32_t upper)
{
    // Bounds above 2 to the power of 24 may be rounded when they become floats.
    return parse_random_range<util::uniform_int_range>(static_cast<float>(lower), static_cast<float>(upper),
        range_keep_unsigned);
}
