/*
 * Builds test missions by text substitution: each formula in a fixed table is spliced into a copy
 * of the sample mission at four places, giving a file name and a text per splice. The splicing
 * helper works on plain text and knows nothing of the mission format, so the search strings must
 * match the sample's spelling and spacing exactly. A search string that is not found yields the
 * sample unchanged under the new name, with no report.
 */
#include "short_call_missions.h"

#include <cstddef>

namespace short_call_missions {

namespace {

const char* const Formulas[] = {
    "( and ( true ) is-previous-event-true )",
    "( and ( true ) abs )",
    "( or ( false ) ( > 1 distance ) )",
    "( and ( true ) ( ( is-previous-event-true ) ) ( not ( true ) ) )",
    "( not ( ( ( has-time-elapsed ) ) ) )",
    "( when ( true ) ( and ( true ) is-previous-goal-true ) )",
    "( cond ( ( is-previous-event-true ) ( do-nothing ) ) )",
    "( cond ( ( true ) ( do-nothing ) ( send-message ) ) )",
    "( cond ( ( true ) is-previous-event-true ) )",
    "( cond ( ( true ) ( do-nothing ) ) ( ( has-time-elapsed 1 ) ( do-nothing ) ) )",
};

// The text with its first occurrence of what, from after, replaced by with;
// unchanged when there is none.
std::string replaced(const std::string& text, const std::string& what, const std::string& with,
    const std::string& after = "")
{
    // An anchor that is missing gives npos, which is carried into the next search result, so the
    // text is left alone rather than changed at an earlier match.
    const std::size_t from = after.empty() ? 0 : text.find(after);
    const std::size_t at = from == std::string::npos ? std::string::npos : text.find(what, from);
    if (at == std::string::npos) {
        return text;
    }
    std::string out = text;
    out.replace(at, what.size(), with);
    return out;
}

} // namespace

std::vector<std::pair<std::string, std::string>> variants_of_sample(const std::string& sample)
{
    std::vector<std::pair<std::string, std::string>> missions;
    int n = 0;
    for (const char* formula : Formulas) {
        const std::string f = formula;
        ++n;
        missions.emplace_back("short_ship_cue_" + std::to_string(n) + ".mv2",
            replaced(sample, "$Arrival Cue: ( true )", "$Arrival Cue: " + f));
        // The same cue text as above, but searched from "#Wings" on, so a wing's cue is changed
        // and not the first ship's.
        missions.emplace_back("short_wing_cue_" + std::to_string(n) + ".mv2",
            replaced(sample, "$Arrival Cue: ( true )", "$Arrival Cue: " + f, "#Wings"));
        missions.emplace_back("short_departure_cue_" + std::to_string(n) + ".mv2",
            replaced(sample, "$Departure Cue: ( false )", "$Departure Cue: " + f));
        // The formula goes in right after "when", so it becomes the condition and the sample's own
        // condition follows as the next argument.
        missions.emplace_back("short_event_" + std::to_string(n) + ".mv2",
            replaced(sample, "$Formula: ( when", "$Formula: ( when " + f, "#Events"));
    }
    return missions;
}

} // namespace short_call_missions
