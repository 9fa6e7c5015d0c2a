// How long a particle source runs and how often it creates particles: the
// timing keys shared by the table-defined effects.
#pragma once

#include "utils/RandomRange.h"

namespace particle {

class ParticleSource;

class EffectTiming {
public:
    enum class DurationKind : int {
        Onetime = 0, // the source works once
        Range = 1,   // the source runs for a random duration
        Always = 2,  // the source runs until its host goes away
    };

    // Reads "+Duration:", "+Delay:" and "+Effects per second:" (all optional).
    static EffectTiming parse();

    // Sets the source's begin and end stamps; a one-time effect leaves them.
    void applyToSource(ParticleSource* source);
    // False for a one-time effect whose source was processed already.
    bool shouldProcess(const ParticleSource* source) const;
    // Whether one more creation step is due in this processing call;
    // first_step is the caller's, true at the start of the call.
    bool continueProcessing(ParticleSource* source, bool& first_step) const;

    DurationKind m_duration = DurationKind::Onetime;
    util::uniform_float_range m_delayRange;    // seconds before the source starts
    util::uniform_float_range m_durationRange; // seconds the source runs (Range)
    float m_effectsPerSecond = -1.0f;          // negative: one step per processing call
};

} // namespace particle
