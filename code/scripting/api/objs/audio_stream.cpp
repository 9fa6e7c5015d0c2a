#include "scripting/api/objs/audio_stream.h"

const ade_obj<audio_stream_h>& l_AudioStream()
{
    static const ade_obj<audio_stream_h> type("audio_stream", "An audio stream handle");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int audio_stream_play(lua_State*)
{
    return 0;
}

int audio_stream_pause(lua_State*)
{
    return 0;
}

int audio_stream_unpause(lua_State*)
{
    return 0;
}

int audio_stream_stop(lua_State*)
{
    return 0;
}

int audio_stream_close(lua_State*)
{
    return 0;
}

int audio_stream_is_playing(lua_State*)
{
    return 0;
}

int audio_stream_is_valid(lua_State*)
{
    return 0;
}

const ade_function_registrar AudioStream_play("play", &audio_stream_play, l_AudioStream(), "[number volume = -1.0 /* By default uses preset volume of the stream type */, boolean loop = false]",
    "Starts playing the audio stream",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_pause("pause", &audio_stream_pause, l_AudioStream(), nullptr,
    "Pauses the audio stream",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_unpause("unpause", &audio_stream_unpause, l_AudioStream(), nullptr,
    "Unpauses the audio stream",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_stop("stop", &audio_stream_stop, l_AudioStream(), nullptr,
    "Stops the audio stream so that it can be started again later",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_close("close", &audio_stream_close, l_AudioStream(), "[boolean fade = true]",
    "Irrevocably closes the audio file and optionally fades the music before stopping playback. This invalidates the audio stream handle.",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_isPlaying("isPlaying", &audio_stream_is_playing, l_AudioStream(), nullptr,
    "Determines if the audio stream is still playing",
    "boolean", "true when still playing, false otherwise");
const ade_function_registrar AudioStream_isValid("isValid", &audio_stream_is_valid, l_AudioStream(), nullptr,
    "Determines if the handle is valid",
    "boolean", "true if valid, false otherwise");

} // namespace
