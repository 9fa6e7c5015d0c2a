/*
 * Reads when and how often a particle effect runs and applies this to its source. parse() fills
 * the settings, applyToSource() draws a delay and a duration and turns them into begin and end
 * stamps, and shouldProcess() and continueProcessing() decide from the source's state whether to
 * go on.
 */
#include "particle/EffectTiming.h"

#include "particle/ParticleSource.h"

#include "io/timer.h"
#include "parse/parselo.h"
#include "parse/parselo_ranges.h"

#include <limits>

namespace particle {

// +Duration has to stand before +Delay in the text, because the fields are tried in this order and
// the delay check needs the duration kind.
EffectTiming EffectTiming::parse()
{
    EffectTiming timing;
    constexpr float upper = std::numeric_limits<float>::max();

    if (accept_token("+Duration:")) {
        if (accept_token("Onetime")) {
            timing.m_duration = DurationKind::Onetime;
        } else if (accept_token("Always")) {
            timing.m_duration = DurationKind::Always;
        } else {
            timing.m_duration = DurationKind::Range;
            timing.m_durationRange = parse_float_range(0.0f, upper);
        }
    }

    if (accept_token("+Delay:")) {
        if (timing.m_duration == DurationKind::Onetime) {
            report_parse_problem(0, "+Delay is not valid for one-time effects!");
        } else {
            timing.m_delayRange = parse_float_range(0.0f, upper);
        }
    }

    if (accept_token("+Effects per second:")) {
        read_float_token(&timing.m_effectsPerSecond);
        if (timing.m_effectsPerSecond < 0.001f) {
            report_parse_problem(0, "Invalid effect per second value %f. Setting was disabled.",
                static_cast<double>(timing.m_effectsPerSecond));
            // A negative rate means one creation per first step; continueProcessing() tests for it
            // before it divides by the rate.
            timing.m_effectsPerSecond = -1.0f;
        }
    }
    return timing;
}

void EffectTiming::applyToSource(ParticleSource* source)
{
    if (m_duration == DurationKind::Onetime) {
        return;
    }
    int delay_ms = static_cast<int>(m_delayRange.next() * 1000.0f);
    if (delay_ms == 0) {
        delay_ms = -1;
    }
    int end_ms = -1;
    if (m_duration == DurationKind::Range) {
        end_ms = static_cast<int>(m_durationRange.next() * 1000.0f);
    }
    if (delay_ms != -1 && end_ms != -1) {
        // The end is counted from now, not from the begin stamp: a delay of 500 and a duration of
        // 2000 give 2500.
        end_ms += delay_ms;
    }

    stamp end = 0;
    // A drawn duration of 0 without a delay gets stamp 1, because DurationKind::Always leaves end
    // at 0.
    if (end_ms == 0) {
        end = 1;
    } else if (end_ms > 0) {
        end = stamp_from_now(end_ms);
    }
    const stamp begin = delay_ms == -1 ? 0 : stamp_from_now(delay_ms);
    source->m_timing.setDuration(begin, end);
}

bool EffectTiming::shouldProcess(const ParticleSource* source) const
{
    return !(m_duration == DurationKind::Onetime && source->m_processingCount > 0);
}

bool EffectTiming::continueProcessing(ParticleSource* source, bool& first_step) const
{
    if (m_effectsPerSecond < 0.0f) {
        if (first_step) {
            first_step = false;
            return true;
        }
        return false;
    }
    if (source->m_timing.nextCreationTimeExpired()) {
        // A rate of 20 gives 50 ms between creations; fractions are cut off, so 30 gives 33.
        source->m_timing.incrementNextCreation(static_cast<int>(1000.0f / m_effectsPerSecond));
        return true;
    }
    return false;
}

} // namespace particle
