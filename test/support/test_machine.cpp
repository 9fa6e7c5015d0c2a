// What keeps a test's result the same from one machine to the next: the
// outside world a test process starts with, and comparing drawn pictures
// within a few levels.
#include "test_machine.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <sstream>

namespace kest {
namespace testing {

void use_machine_independent_setup()
{
    // OpenAL Soft reads its driver list when it is first called. Without
    // one, a machine with a sound card opens it and one without opens
    // nothing; a test that wants a device names its own list (null).
    setenv("ALSOFT_DRIVERS", "none", 0);
    // A desktop session's scaling, font resolution, style and theme would
    // change the size and look of every widget.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME"}) {
        unsetenv(name);
    }
}

std::string compare_pixels(const unsigned char* drawn, int drawn_stride, const unsigned char* expected,
    int expected_stride, int width, int height, int channels, int tolerance)
{
    int differing = 0;
    int largest = 0;
    int first_x = -1;
    int first_y = -1;
    for (int y = 0; y < height; ++y) {
        const unsigned char* a = drawn + static_cast<std::ptrdiff_t>(y) * drawn_stride;
        const unsigned char* b = expected + static_cast<std::ptrdiff_t>(y) * expected_stride;
        for (int x = 0; x < width; ++x) {
            int worst = 0;
            for (int c = 0; c < channels; ++c) {
                const int i = x * channels + c;
                worst = std::max(worst, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
            }
            if (worst > tolerance) {
                if (differing == 0) {
                    first_x = x;
                    first_y = y;
                }
                ++differing;
            }
            largest = std::max(largest, worst);
        }
    }
    if (differing == 0) {
        return std::string();
    }
    std::ostringstream text;
    text << differing << " pixels differ by more than " << tolerance << " levels, the first at (" << first_x << ", "
         << first_y << "); the largest difference is " << largest;
    return text.str();
}

} // namespace testing
} // namespace kest
