// The "audio_stream" handle: a streamed sound file (music or voice) that a
// script opened and now plays, pauses, stops and closes, by its slot in the
// sound system's audio streams.
#pragma once

#include "scripting/ade.h"

// Closing through one handle empties that handle only; another handle on the
// same slot keeps its index.
struct audio_stream_h {
    // -1 names no stream.
    int stream = -1;

    bool isValid() const { return stream >= 0; }
};

const ade_obj<audio_stream_h>& l_AudioStream();
