/*
 * Lets scripts control an audio stream through a handle that holds only a slot number. The methods
 * follow one pattern: read the handle, answer false if it names no stream, touch the sound system
 * only if the slot is in use, and answer true. For the control methods true therefore means that
 * the handle was valid, not that a sound was affected. Closing is the one operation that changes
 * the handle itself.
 */
#include "scripting/api/objs/audio_stream.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/sound.h"

#include "sound/audiostr.h"


const ade_obj<audio_stream_h>& l_AudioStream()
{
    static const ade_obj<audio_stream_h> type("audio_stream", "An audio stream handle");
    return type;
}

namespace {

// Slots a handle may name but the streaming layer does not hold open are
// left alone: its operations take only streams in use.
bool stream_in_use(int stream)
{
    // The order matters: the range test comes first, so the sound system is never asked about a
    // slot such as -1 or MAX_AUDIO_STREAMS, and not before it is initialized. Any answer but -1,
    // paused or not, counts as in use.
    return stream >= 0 && stream < MAX_AUDIO_STREAMS && audiostream_is_inited() &&
           audio_stream_is_paused(stream) != -1;
}

int stream_play(lua_State* L)
{
    audio_stream_h handle;
    // These values stand when the script leaves the optional arguments out.
    float volume = -1.0f;
    bool loop = false;
    if (!ade_args_read(L, "o|fb", l_AudioStream().value_target(&handle), &volume, &loop) || !handle.isValid()) {
        return ade_args_push(L, "b", false);
    }
    if (stream_in_use(handle.stream)) {
        // -1 plays at the volume of the slot's last play.
        if (volume != -1.0f) {
            // Only exactly -1 bypasses this step; another negative such as -0.5 is passed through
            // it with the bounds 0 and 1.
            volume = sound_script_clamp(volume, 0.0f, 1.0f);
        }
        audio_stream_play(handle.stream, volume, loop);
    }
    return ade_args_push(L, "b", true);
}

int stream_pause(lua_State* L)
{
    audio_stream_h handle;
    if (!ade_args_read(L, "o", l_AudioStream().value_target(&handle)) || !handle.isValid()) {
        return ade_args_push(L, "b", false);
    }
    if (stream_in_use(handle.stream)) {
        audio_stream_pause(handle.stream);
    }
    return ade_args_push(L, "b", true);
}

int stream_unpause(lua_State* L)
{
    audio_stream_h handle;
    if (!ade_args_read(L, "o", l_AudioStream().value_target(&handle)) || !handle.isValid()) {
        return ade_args_push(L, "b", false);
    }
    if (stream_in_use(handle.stream)) {
        audio_stream_unpause(handle.stream);
    }
    return ade_args_push(L, "b", true);
}

// Unlike closing, this leaves the slot number in the handle, so a later play can use the same
// handle.
int stream_stop(lua_State* L)
{
    audio_stream_h handle;
    if (!ade_args_read(L, "o", l_AudioStream().value_target(&handle)) || !handle.isValid()) {
        return ade_args_push(L, "b", false);
    }
    if (stream_in_use(handle.stream)) {
        audio_stream_stop(handle.stream);
    }
    return ade_args_push(L, "b", true);
}

int stream_close(lua_State* L)
{
    // Read by pointer, not by value as in the other methods, because the reset below has to reach
    // the handle the script holds.
    audio_stream_h* handle = nullptr;
    bool fade = true;
    if (!ade_args_read(L, "o|b", l_AudioStream().pointer_target(&handle), &fade) || handle == nullptr ||
        !handle->isValid()) {
        return ade_args_push(L, "b", false);
    }
    if (stream_in_use(handle->stream)) {
        audio_stream_close(handle->stream, fade);
    }
    // Done even when the slot was no longer in use, and only after the close has used the number.
    // A second close through this handle then answers false.
    handle->stream = -1;
    return ade_args_push(L, "b", true);
}

int stream_is_playing(lua_State* L)
{
    audio_stream_h handle;
    if (!ade_args_read(L, "o", l_AudioStream().value_target(&handle)) || !handle.isValid()) {
        return ade_args_push(L, "b", false);
    }
    // A valid handle on a slot not in use answers false without asking whether it plays.
    return ade_args_push(L, "b", stream_in_use(handle.stream) && audio_stream_is_playing(handle.stream) != 0);
}

// Looks at the number alone, not at the slot: after a close through another handle, this one still
// answers true, while isPlaying answers false as long as the slot stays unused.
int stream_is_valid(lua_State* L)
{
    audio_stream_h handle;
    if (!ade_args_read(L, "o", l_AudioStream().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", handle.isValid());
}

// The argument text is documentation; the order and types actually accepted come from the "o|fb"
// format in stream_play, so the two change together.
const ade_function_registrar AudioStream_play("play", &stream_play, l_AudioStream(), "[number volume = -1.0 /* By default uses preset volume of the stream type */, boolean loop = false]",
    "Starts playing the audio stream",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_pause("pause", &stream_pause, l_AudioStream(), nullptr,
    "Pauses the audio stream",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_unpause("unpause", &stream_unpause, l_AudioStream(), nullptr,
    "Unpauses the audio stream",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_stop("stop", &stream_stop, l_AudioStream(), nullptr,
    "Stops the audio stream so that it can be started again later",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_close("close", &stream_close, l_AudioStream(), "[boolean fade = true]",
    "Irrevocably closes the audio file and optionally fades the music before stopping playback. This invalidates the audio stream handle.",
    "boolean", "true on success, false otherwise");
const ade_function_registrar AudioStream_isPlaying("isPlaying", &stream_is_playing, l_AudioStream(), nullptr,
    "Determines if the audio stream is still playing",
    "boolean", "true when still playing, false otherwise");
const ade_function_registrar AudioStream_isValid("isValid", &stream_is_valid, l_AudioStream(), nullptr,
    "Determines if the handle is valid",
    "boolean", "true if valid, false otherwise");

} // namespace
