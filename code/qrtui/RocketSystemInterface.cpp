/*
 * Answers the library's requests for time, text, paths and logging by forwarding them to engine
 * services, holding no state of its own between calls.
 */
#include "qrtui/RocketSystemInterface.h"

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "localization/localize.h"

namespace qrtui {

float RocketSystemInterface::GetElapsedTime()
{
    Assertion(Timer_inited, "This function can only be used when the timer system is initialized!");
    // The division is done in double and narrowed last, so a count of 1500000 gives 1.5. A float
    // holds whole numbers exactly only up to 16777216, about 16.8 seconds of microseconds.
    return static_cast<float>(static_cast<double>(timer_microseconds()) / 1000000.0);
}

// Works on local copies and writes the result last, so both arguments may be the same string.
int RocketSystemInterface::TranslateString(std::string& translated, const std::string& input)
{
    std::string text = input;
    std::string localised;
    // The localisation expands the text variables of its result as well.
    localize_xstr_string(text, localised);
    translated = localised;
    return 0;
}

void RocketSystemInterface::JoinPath(std::string& translated_path, const std::string&, const std::string& path)
{
    translated_path = path;
}

bool RocketSystemInterface::LogMessage(core::LogType type, const std::string& message)
{
    switch (type) {
    case core::LT_ERROR:
        report_release_warning(LOCATION, "libRocket error: %s", message.c_str());
        break;
    case core::LT_ASSERT:
        report_assertion_failure("libRocket assertion", LOCATION, "%s", message.c_str());
        break;
    case core::LT_WARNING:
        report_warning(LOCATION, "libRocket warning: %s", message.c_str());
        break;
    case core::LT_ALWAYS:
    case core::LT_INFO:
    case core::LT_DEBUG:
        log_printf("libRocket message: %s\n", message.c_str());
        break;
    default:
        break;
    }
    return false;
}

} // namespace qrtui
