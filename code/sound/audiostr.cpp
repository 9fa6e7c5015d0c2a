#include "sound/audiostr.h"

int audio_stream_open(const char* /*filename*/, int /*type*/)
{
    return -1;
}

void audio_stream_close(int /*handle*/) {}
