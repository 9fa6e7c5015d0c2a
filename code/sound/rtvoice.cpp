/*
 * Ties voice capture to a repeating SDL timer and plays received voice through a single sound
 * buffer. While a capture runs, the timer calls the user's callback, and rtvoice_get_data gives
 * access to the captured data. For playback, rtvoice_init_playback comes first,
 * rtvoice_create_playback_buffer then ties a slot to a sound buffer, and each rtvoice_play refills
 * that buffer from Multi_voice_playback_buffer and starts it. rtvoice_close_playback undoes all of
 * this.
 */
#include "sound/rtvoice.h"

#include "sound/ds.h"
#include "sound/dscap.h"
#include "sound/openal.h"
#include "sound/sound.h"

#include "network/multi_voice.h"

#include <SDL_timer.h>

#include <cstdlib>

const rtv_format Rtv_formats[RTV_NUM_FORMATS] = {{8, 11025, 1}, {16, 11025, 1}, {8, 22050, 1}, {16, 22050, 1}};
int Rtv_playback_format = 0;
rtv_out_buffer Rtv_output_buffers[MAX_RTV_OUT_BUFFERS];
ubyte* Rtv_playback_uncompressed_buffer = nullptr;
int Rtv_playback_uncompressed_buffer_size = 0;

namespace {

constexpr int RTV_RECORD_TICK_MS = 175;
constexpr int RTV_SOUND_ID = -100;

bool Rtv_recording_inited = false;
bool Rtv_do_recording = false;
SDL_TimerID Rtv_record_timer_id = 0;
void (*Rtv_callback)() = nullptr;
bool Rtv_playback_inited = false;

void rtvoice_timer_callback()
{
    if (Rtv_callback != nullptr) {
        log_printf_category("Sound", "rtvoice_timer_callback\n");
        Rtv_callback();
    }
}

Uint32 rtvoice_sdl_tick(Uint32 interval, void*)
{
    rtvoice_timer_callback();
    // Returning the interval makes SDL run the timer again; 0 would end it. SDL calls this on a
    // thread of its own, so the user's callback does not run on the thread that started the
    // recording.
    return interval;
}

} // namespace

int rtvoice_init_recording()
{
    return -1;
}

int rtvoice_start_recording(void (*user_callback)())
{
    Assert(Rtv_recording_inited);
    if (Rtv_do_recording || !dscap_supported() || Dscap_recording) {
        return -1;
    }
    if (dscap_start_record() != 0) {
        return -1;
    }
    Rtv_record_timer_id = SDL_AddTimer(RTV_RECORD_TICK_MS, &rtvoice_sdl_tick, nullptr);
    // SDL gives 0 when it cannot add the timer. The capture is already running by then and is
    // stopped again, so a failure leaves neither behind.
    if (Rtv_record_timer_id == 0) {
        dscap_stop_capture();
        return -1;
    }
    Rtv_callback = user_callback;
    Rtv_do_recording = true;
    return 0;
}

// Does nothing unless a start succeeded, so a repeated call has no effect.
void rtvoice_stop_recording()
{
    if (!Rtv_do_recording) {
        return;
    }
    dscap_stop_capture();
    if (Rtv_record_timer_id != 0) {
        SDL_RemoveTimer(Rtv_record_timer_id);
        Rtv_record_timer_id = 0;
    }
    Rtv_do_recording = false;
}

// The size goes out through outsize, which must not be null; the data itself is reached through
// Multi_voice_record_buffer.
void rtvoice_get_data(int* outsize)
{
    dscap_supported();
    *outsize = dscap_get_raw_data();
    Multi_voice_record_buffer = Dscap_buffer;
}

int rtvoice_init_playback()
{
    // A repeated call keeps the slots and the buffer as they are.
    if (Rtv_playback_inited) {
        return 0;
    }
    for (rtv_out_buffer& buffer : Rtv_output_buffers) {
        buffer = rtv_out_buffer();
    }
    const rtv_format& format = Rtv_formats[Rtv_playback_format];
    // Bytes per sample times rate times 8, which is eight seconds of mono. Format 0 gives 1 *
    // 11025 * 8 = 88200 bytes, format 1 twice that.
    Rtv_playback_uncompressed_buffer_size =
        static_cast<int>(format.bits_per_sample * 0.125) * format.frequency * 8;
    Rtv_playback_uncompressed_buffer =
        static_cast<ubyte*>(std::malloc(static_cast<std::size_t>(Rtv_playback_uncompressed_buffer_size)));
    Assert(Rtv_playback_uncompressed_buffer != nullptr);
    Rtv_playback_inited = true;
    return 0;
}

void rtvoice_close_playback()
{
    for (int i = 0; i < MAX_RTV_OUT_BUFFERS; ++i) {
        rtv_out_buffer& buffer = Rtv_output_buffers[i];
        if (buffer.sid >= 0) {
            // Both the stop and the unload need the slot's sid, so they come before the slot is
            // reset.
            rtvoice_stop_playback(i);
            ds_unload_buffer(buffer.sid);
        }
        buffer = rtv_out_buffer();
    }
    std::free(Rtv_playback_uncompressed_buffer);
    Rtv_playback_uncompressed_buffer = nullptr;
    Rtv_playback_uncompressed_buffer_size = 0;
    Rtv_playback_inited = false;
}

int rtvoice_create_playback_buffer()
{
    // Slot 0 is the only one handed out, so once it is taken a further call fails until
    // rtvoice_close_playback resets it.
    constexpr int index = 0;
    rtv_out_buffer& buffer = Rtv_output_buffers[index];
    if (buffer.flags & RTV_OUT_FLAG_USED) {
        Int3();
        return -1;
    }
    // The buffer is taken only once a sound buffer backs it: a failure leaves
    // it free for the next call.
    if (!ds_initialized) {
        return -1;
    }
    const rtv_format& format = Rtv_formats[Rtv_playback_format];
    const int sid = ds_create_buffer(format.frequency, format.bits_per_sample);
    if (sid < 0) {
        return -1;
    }
    buffer.flags |= RTV_OUT_FLAG_USED;
    buffer.sid = sid;
    return index;
}

// Stops the sound but keeps the slot and its sound buffer, so rtvoice_play can call this first and
// then reuse both.
void rtvoice_stop_playback(int index)
{
    Assertion(index >= 0 && index < MAX_RTV_OUT_BUFFERS, "index >=0 && index < MAX_RTV_OUT_BUFFERS");
    if (index < 0 || index >= MAX_RTV_OUT_BUFFERS) {
        return;
    }
    const rtv_out_buffer& buffer = Rtv_output_buffers[index];
    if ((buffer.flags & RTV_OUT_FLAG_USED) && buffer.sid >= 0) {
        ds_stop_easy(buffer.sid);
    }
}

int rtvoice_play(int index, int size)
{
    if (index < 0 || index >= MAX_RTV_OUT_BUFFERS) {
        return -1;
    }
    rtvoice_stop_playback(index);
    const int sid = Rtv_output_buffers[index].sid;
    if (sid < 0 || sid >= static_cast<int>(Sound_buffers.size())) {
        return -1;
    }
    // The playback data holds no more than this; the count comes from the
    // network.
    if (size < 0 || size > MULTI_VOICE_MAX_BUFFER_SIZE || Multi_voice_playback_buffer == nullptr) {
        return -1;
    }
    const ds_buffer& record = Sound_buffers[static_cast<std::size_t>(sid)];
    // A sample layout that OpenAL has no format for is turned away before any data is loaded.
    if (openal_get_format(record.bits_per_sample, record.nchannels) == AL_INVALID_VALUE) {
        return -1;
    }
    // OpenAL refuses new data for a buffer a source still holds, stopped or
    // not: the channel that played the last voice lets go of it first.
    const int channel = record.channel_id;
    // The channel number in the record may have passed to another sound since, so the channel is
    // closed only if it still holds this sid.
    if (channel >= 0 && ds_get_channel_sid(channel) == sid) {
        ds_close_channel_fast(channel);
    }
    if (ds_lock_data(sid, Multi_voice_playback_buffer, size) != 0) {
        return -1;
    }
    const EnhancedSoundData enhanced(SND_ENHANCED_PRIORITY_MUST_PLAY, 15);
    return ds_play(sid, RTV_SOUND_ID, 0, &enhanced, Master_voice_volume, 0.0f, 0, false);
}
