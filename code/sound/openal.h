// OpenAL devices: which playback and capture devices the sound layer opens
// (enumerated, ranked by the user's settings and the system defaults, and
// tested), the formats of sample data, and the check after each OpenAL call.
#pragma once

#include "globalincs/pstypes.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <utility>
#include <vector>

// What OpenAL offers; the field names are the keys of the launcher's "openal"
// object.
struct openal_device_info {
    int version_major = 0; // 0.0 when the default device cannot be opened
    int version_minor = 0;
    QRT_string default_playback; // empty when OpenAL names none
    QRT_string default_capture;
    std::vector<QRT_string> playback_devices;
    std::vector<QRT_string> capture_devices;
    // The default playback device first, then each enumerated one (so the
    // default may appear twice): whether it offers EFX.
    std::vector<std::pair<QRT_string, bool>> efx_support;
};

// A device in the order devices are tried.
struct openal_device_candidate {
    QRT_string name;
    int type = 0; // 2 named by the user's setting, 1 the default, 0 any other
    bool usable = false;
};

// The chosen names, empty until chosen; kept for the whole run.
extern QRT_string Playback_device;
extern QRT_string Capture_device;

// Chooses the devices on the first successful call (later calls return the
// remembered names without touching OpenAL); either output may be null. True
// when a playback device is chosen. OpenAL older than 1.1 is reported in a
// message box; 0.0 (the default device cannot be opened to ask) is no device.
bool openal_init_device(QRT_string* playback, QRT_string* capture);
openal_device_info openal_query_device_info();
// The version only (major, minor); 0.0 without a default device.
std::pair<int, int> openal_get_version();
// Opens the device: whether it reports "ALC_EXT_EFX"; false when it cannot be
// opened.
bool openal_device_has_efx(const char* name);

// The candidates for the names, highest type first: the setting names the
// user's device (ignored when it equals the default), exact comparisons.
std::vector<openal_device_candidate> openal_rank_devices(const std::vector<QRT_string>& names,
    const QRT_string& default_device, const char* setting);

// Installs openal_query_device_info as the source of the launcher's "openal"
// object.
void openal_install_launcher_query();

// Seams: where openal_init_device gets the device list, and how it tests a
// playback device (48 sources) and a capture device (opens in the capture
// format). Null restores the OpenAL ones. openal_forget_devices clears the
// chosen names so that the next openal_init_device chooses again.
using openal_device_query_fn = openal_device_info (*)();
using openal_device_test_fn = bool (*)(const char* name);
void openal_set_device_seams(openal_device_query_fn query, openal_device_test_fn playback_test,
    openal_device_test_fn capture_test);
void openal_forget_devices();

// The OpenAL format of samples of that width (8, 16 or 32 bits) and channel
// count (1 or 2); AL_INVALID_VALUE when there is none.
ALenum openal_get_format(ALint bits, ALint n_channels);

// The pending error text of the device's context (ALC), or with no device of
// the current context (AL); null when there is no error. Reading it clears it.
const char* openal_error_string(ALCdevice* device = nullptr);

// After an OpenAL call: an error that ends the operation is logged under
// "Warning" and failure_action runs (return -1, ...); any other error is
// logged under "Sound" and the work goes on.
#define OpenAL_ErrorCheck(call, failure_action)                                                                        \
    do {                                                                                                               \
        call;                                                                                                          \
        const char* openal_error_text = openal_error_string();                                                         \
        if (openal_error_text != nullptr) {                                                                            \
            log_printf_category("Warning", "SOUND: %s:%d - OpenAL error = '%s'\n", __FILE__, __LINE__,                 \
                openal_error_text);                                                                                    \
            failure_action;                                                                                            \
        }                                                                                                              \
    } while (false)

#define OpenAL_ErrorPrint(call)                                                                                        \
    do {                                                                                                               \
        call;                                                                                                          \
        const char* openal_error_text = openal_error_string();                                                         \
        if (openal_error_text != nullptr) {                                                                            \
            log_printf_category("Sound", "OpenAL ERROR: \"%s\" in %s, line %i\n", openal_error_text, __FILE__,       \
                __LINE__);                                                                                             \
        }                                                                                                              \
    } while (false)
