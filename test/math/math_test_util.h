// Shared helpers of the math tests: tolerant comparisons with readable
// failure messages, and a log capture for the null-vector message.
#pragma once

#include "math/vecmat.h"

#include <gtest/gtest.h>

#include <string>

namespace math_test {

inline ::testing::AssertionResult vec_near(const vec3d& actual, const vec3d& expected, float tol)
{
    for (int i = 0; i < 3; ++i) {
        float diff = actual.a1d[i] - expected.a1d[i];
        if (!(diff <= tol && diff >= -tol)) {
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected (" << expected.x
                   << ", " << expected.y << ", " << expected.z << "), tolerance " << tol;
        }
    }
    return ::testing::AssertionSuccess();
}

// Element by element, naming the first one out of tolerance.
inline ::testing::AssertionResult elements_near(const float* actual, const float* expected, int count, float tol)
{
    for (int i = 0; i < count; ++i) {
        float diff = actual[i] - expected[i];
        if (!(diff <= tol && diff >= -tol)) {
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << actual[i] << " vs expected " << expected[i] << ", tolerance " << tol;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult matrix_near(const matrix& actual, const matrix& expected, float tol)
{
    return elements_near(actual.a1d, expected.a1d, 9, tol);
}

inline ::testing::AssertionResult matrix4_near(const matrix4& actual, const matrix4& expected, float tol)
{
    return elements_near(actual.a1d, expected.a1d, 16, tol);
}

// Routes the debug log to standard output and captures what the body writes.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything written since construction (or the last take).
    std::string take();

private:
    bool m_previous_stdout_log;
};

} // namespace math_test
