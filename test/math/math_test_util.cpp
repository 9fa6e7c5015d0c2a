/*
 * Sends the debug log to standard output for an object's lifetime and collects it through gtest,
 * keeping one capture open between calls so that take() can be repeated.
 */
#include "math_test_util.h"

#include "globalincs/switches.h"
#include "osapi/outwnd.h"

namespace math_test {

LogCapture::LogCapture() : m_previous_stdout_log(Cmdline_stdout_log)
{
    outwnd_reset();
    Cmdline_stdout_log = true;
    open_debug_log();
    ::testing::internal::CaptureStdout();
}

LogCapture::~LogCapture()
{
    ::testing::internal::GetCapturedStdout();
    outwnd_reset();
    Cmdline_stdout_log = m_previous_stdout_log;
}

std::string LogCapture::take()
{
    // Reading the capture also ends it, so a new one must start for the next take() and for the
    // destructor, which ends one itself.
    std::string text = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    return text;
}

} // namespace math_test
