// Real-time voice for multiplayer chat: a recording tick over voice capture
// (never set up in this program: recording fails to initialise) and one
// playback buffer of raw PCM through the sound device layer. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

struct rtv_format {
    int bits_per_sample;
    int frequency;
    int channels;
};
constexpr int RTV_NUM_FORMATS = 4;
extern const rtv_format Rtv_formats[RTV_NUM_FORMATS];
// Index into Rtv_formats of the voice played.
extern int Rtv_playback_format;

constexpr int MAX_RTV_OUT_BUFFERS = 1;
constexpr int RTV_OUT_FLAG_USED = 1 << 0;
struct rtv_out_buffer {
    int sid = -1; // Sound_buffers index, -1 none
    int flags = 0;
};
extern rtv_out_buffer Rtv_output_buffers[MAX_RTV_OUT_BUFFERS];

// Eight seconds of the playback format; allocated by rtvoice_init_playback.
extern ubyte* Rtv_playback_uncompressed_buffer;
extern int Rtv_playback_uncompressed_buffer_size;

// Recording cannot be set up here: always -1.
int rtvoice_init_recording();
// Starts capture and a 175 ms tick that calls the callback (on the timer's
// thread): 0, or -1.
int rtvoice_start_recording(void (*user_callback)());
void rtvoice_stop_recording();
// The captured bytes into *outsize; the multiplayer voice's record data then
// points at the capture buffer.
void rtvoice_get_data(int* outsize);

// Sets up playback once: the output buffer free, the playback data allocated.
int rtvoice_init_playback();
// Releases the output buffer and the playback data.
void rtvoice_close_playback();
// Takes the output buffer with a new sound buffer: its index (0), or -1 with
// the output buffer free again.
int rtvoice_create_playback_buffer();
void rtvoice_stop_playback(int index);
// Plays size bytes of the multiplayer voice's playback data: the instance
// handle, or -1.
int rtvoice_play(int index, int size);
