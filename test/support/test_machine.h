// What keeps a test's result the same from one machine to the next: the
// outside world a test process starts with, and comparing drawn pictures
// within a few levels.
#pragma once

#include <string>

namespace kest {
namespace testing {

// Gives the process the same outside world on every machine: OpenAL opens no
// device unless the test names a driver list of its own (ALSOFT_DRIVERS),
// and a desktop session's Qt scaling, font resolution, style and theme are
// dropped. Every test program's entry calls it, before anything starts a
// library.
void use_machine_independent_setup();

// Compares a drawn picture with the expected one, both width x height pixels
// of `channels` bytes, rows `stride` bytes apart. Each channel may differ by
// `tolerance` levels: antialiased edges, blending and gradients come out a
// level or two apart on another processor or driver. Empty when they match,
// else how many pixels differ by more, the first of them and the largest
// difference.
std::string compare_pixels(const unsigned char* drawn, int drawn_stride, const unsigned char* expected,
    int expected_stride, int width, int height, int channels, int tolerance = 3);

} // namespace testing
} // namespace kest
