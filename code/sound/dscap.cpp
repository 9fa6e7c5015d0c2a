/*
 * Keeps track of whether voice capture is possible and whether it is running, in shared flags that
 * are tested before OpenAL is called. Support is looked up on demand: dscap_supported runs
 * dscap_init while the flag is clear, so callers need no separate start-up. The recording flag
 * changes only after the start or stop call has passed its error check.
 */
#include "sound/dscap.h"

#include "sound/openal.h"

bool Dscap_supported = false;
bool Dscap_recording = false;
ALCdevice* Dscap_capture_device = nullptr;
ubyte* Dscap_buffer = nullptr;
int Dscap_buffer_size = 0;
int Dscap_frame_size = 0;

namespace {

// The capture device's pending error, logged as a warning (an error that ends
// the operation) or under "Sound"; true when there was one.
bool dscap_error(bool ends_operation, int line)
{
    const ALCenum error = alcGetError(Dscap_capture_device);
    if (error == ALC_NO_ERROR) {
        return false;
    }
    const ALCchar* text = alcGetString(Dscap_capture_device, error);
    if (ends_operation) {
        log_printf_category("Warning", "SOUND: %s:%d - OpenAL error = '%s'\n", __FILE__, line, text);
    } else {
        log_printf_category("Sound", "OpenAL ERROR: \"%s\" in %s, line %i\n", text, __FILE__, line);
    }
    return true;
}

} // namespace

int dscap_init()
{
    if (Dscap_supported) {
        return 0;
    }
    QRT_string capture;
    openal_init_device(nullptr, &capture);
    // An empty name means no capture device. That answer is not remembered, so the next
    // dscap_supported call asks again.
    Dscap_supported = !capture.empty();
    return Dscap_supported ? 0 : -1;
}

bool dscap_supported()
{
    if (!Dscap_supported) {
        dscap_init();
    }
    return Dscap_supported;
}

int dscap_start_record()
{
    if (!dscap_supported() || Dscap_recording) {
        return -1;
    }
    alcCaptureStart(Dscap_capture_device);
    if (dscap_error(true, __LINE__)) {
        return -1;
    }
    Dscap_recording = true;
    return 0;
}

int dscap_stop_capture()
{
    // Tests the flag itself and not dscap_supported(), so closing never sets off a device lookup.
    if (!Dscap_supported || !Dscap_recording) {
        return -1;
    }
    alcCaptureStop(Dscap_capture_device);
    if (dscap_error(true, __LINE__)) {
        return -1;
    }
    Dscap_recording = false;
    return 0;
}

void dscap_close()
{
    dscap_stop_capture();
}

int dscap_available_bytes()
{
    if (!dscap_supported()) {
        return -1;
    }
    ALCint frames = 0;
    alcGetIntegerv(Dscap_capture_device, ALC_CAPTURE_SAMPLES, 1, &frames);
    if (dscap_error(true, __LINE__)) {
        return -1;
    }
    return frames * Dscap_frame_size;
}

int dscap_get_raw_data()
{
    // The frame size test also protects the divisions below from zero.
    if (!dscap_supported() || Dscap_buffer == nullptr || Dscap_frame_size <= 0) {
        return 0;
    }
    ALCint frames = 0;
    alcGetIntegerv(Dscap_capture_device, ALC_CAPTURE_SAMPLES, 1, &frames);
    dscap_error(false, __LINE__);
    if (frames <= 0) {
        return 0;
    }
    // With a 1000-byte buffer and 2-byte frames, at most 500 frames are read; the rest stay queued
    // for the next call.
    if (frames > Dscap_buffer_size / Dscap_frame_size) {
        frames = Dscap_buffer_size / Dscap_frame_size;
    }
    alcCaptureSamples(Dscap_capture_device, Dscap_buffer, frames);
    if (dscap_error(true, __LINE__)) {
        return 0;
    }
    return frames * Dscap_frame_size;
}
