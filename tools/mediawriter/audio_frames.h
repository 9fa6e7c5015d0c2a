// The audio frames both writers encode: a run of a sound's samples in the
// encoder's float sample format, planar or packed.
#pragma once

#include "mediawriter.h"

struct AVCodecContext;
struct AVFrame;

namespace mediawriter {

// Fills frame with count sample frames of sound from start, in codec's sample
// format and channel layout. False when the frame's buffer cannot be had.
bool fill_audio_frame(AVFrame* frame, const AVCodecContext* codec, const Sound& sound, int start, int count);

} // namespace mediawriter
