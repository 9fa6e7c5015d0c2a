// The system interface of the HTML/CSS interface: the library clock is the
// engine timer, strings are localised, paths are never joined to the
// document's (the file interface resolves every path by its own rule), and
// library messages go to the engine's reports and log. Main thread only.
#pragma once

#include "qrtui/core.h"

namespace qrtui {

class RocketSystemInterface : public core::SystemInterface {
public:
    // Seconds since the engine timer started (the timer must run).
    float GetElapsedTime() override;
    // Localises an XSTR("text", number) form and expands the text variables;
    // always 0.
    int TranslateString(std::string& translated, const std::string& input) override;
    // The path unchanged.
    void JoinPath(std::string& translated_path, const std::string& document_path, const std::string& path) override;
    // Errors become warnings of every build, assertions assertion failures,
    // warnings debug warnings, the rest log lines; types above 5 are dropped.
    // Always false.
    bool LogMessage(core::LogType type, const std::string& message) override;
};

} // namespace qrtui
