// What the OGG and movie writers share: encoding frames into a stream of an
// in-memory output, releasing that output, and filling audio frames.
#pragma once

#include "mediawriter.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace mediawriter {

// Fills frame with count sample frames of sound from start, in codec's sample
// format and channel layout. False when the frame's buffer cannot be had.
// Sends input (null: flush) to codec and writes every packet it gives into
// stream of format, through packet. False on any failure.
bool encode_into(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVPacket* packet, AVFrame* input);

// Frees the output with its in-memory buffer; format becomes null.
void free_output(AVFormatContext*& format);

bool fill_audio_frame(AVFrame* frame, const AVCodecContext* codec, const Sound& sound, int start, int count);

} // namespace mediawriter
