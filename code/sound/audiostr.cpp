#include "sound/audiostr.h"

bool audiostream_is_inited()
{
    return false;
}

int audio_stream_open(const char* /*filename*/, int /*type*/)
{
    return -1;
}

void audio_stream_play(int /*handle*/, float /*volume*/, bool /*looping*/) {}

void audio_stream_close(int /*handle*/, bool /*fade*/) {}
