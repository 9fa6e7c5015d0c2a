/*
 * Chooses the OpenAL playback and capture devices and hands back the remembered names on later
 * calls. openal_init_device gathers a device list, ranks the names by the user's setting and the
 * system default, and probes them in that order; the first that works goes into Playback_device or
 * Capture_device. The list and both probes go through function pointers that fall back to the
 * OpenAL versions here when null. A non-empty Playback_device marks the choice as made, so a
 * failed run is repeated on the next call. The same device query also feeds the launcher, and two
 * small helpers map sample formats and fetch error texts.
 */
#include "sound/openal.h"

#include "cmdline/launcher.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"

#include <AL/alext.h>

#include <algorithm>
#include <cstring>

QRT_string Playback_device;
// May stay empty after a successful choice: openal_init_device does not fail for want of a capture
// device.
QRT_string Capture_device;

namespace {

openal_device_query_fn Openal_device_query = nullptr;
openal_device_test_fn Openal_playback_test = nullptr;
openal_device_test_fn Openal_capture_test = nullptr;

// A device must give this many sources to be chosen for playback.
constexpr int OPENAL_TEST_SOURCES = 48;

// Names from an OpenAL list: zero-terminated texts ended by an empty one.
void openal_append_device_names(const ALCchar* list, std::vector<QRT_string>& names)
{
    // Null means OpenAL had no list to give; names then stays as it was.
    if (list == nullptr) {
        return;
    }
    while (*list != '\0') {
        names.emplace_back(list);
        // Steps over the name and its terminator. For the bytes A 0 B C 0 0 the loop stands at
        // offsets 0, 2 and 5, and the empty text at 5 ends it.
        list += std::strlen(list) + 1;
    }
}

// Every test leaves no context current and releases what it opened.
bool openal_test_playback_device(const char* name)
{
    ALCdevice* device = alcOpenDevice(name);
    if (device == nullptr) {
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        alcCloseDevice(device);
        return false;
    }
    alcMakeContextCurrent(context);
    // OpenAL holds an error until it is read, so leftovers from the set-up are cleared here.
    // Otherwise the first check in the loop could blame the device for an older error. alGetError
    // needs a current context, hence the place after alcMakeContextCurrent.
    alcGetError(device);
    alGetError();

    bool usable = true;
    for (int i = 0; i < OPENAL_TEST_SOURCES; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            usable = false;
            break;
        }
        alDeleteSources(1, &source);
    }

    // The order matters: a context must not be current when it is destroyed, and it must be gone
    // before its device is closed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return usable;
}

bool openal_test_capture_device(const char* name)
{
    // The last argument counts sample frames, so 44100 at 22050 Hz is room for two seconds of
    // 8-bit mono.
    ALCdevice* device = alcCaptureOpenDevice(name, 22050, AL_FORMAT_MONO8, 44100);
    if (device == nullptr) {
        return false;
    }
    const bool usable = alcGetError(device) == ALC_NO_ERROR;
    alcCaptureCloseDevice(device);
    return usable;
}

// Picks the first candidate that passes the test.
void openal_choose(std::vector<openal_device_candidate>& candidates, openal_device_test_fn test, QRT_string& chosen)
{
    // When no candidate passes, chosen keeps its value. Candidates after the winner are not tried,
    // so a false usable flag there does not mean that the device failed.
    for (openal_device_candidate& candidate : candidates) {
        if (test(candidate.name.c_str())) {
            candidate.usable = true;
            chosen = candidate.name;
            return;
        }
    }
}

void openal_log_candidates(const std::vector<openal_device_candidate>& candidates)
{
    for (const openal_device_candidate& candidate : candidates) {
        // The name is written without a line break; the rank text that follows ends the line.
        log_printf_category("OpenAL", "    %s", candidate.name.c_str());
        if (candidate.type == 2) {
            log_printf_category("OpenAL", "  *preferred*\n");
        } else if (candidate.type == 1) {
            log_printf_category("OpenAL", "  *default*\n");
        } else {
            log_printf_category("OpenAL", "\n");
        }
    }
}

// Copies the device info field by field into the launcher's own type. The texts and lists are
// moved, since info is a local that ends with this call.
launcher_audio_devices openal_launcher_query()
{
    openal_device_info info = openal_query_device_info();
    launcher_audio_devices devices;
    devices.version_major = info.version_major;
    devices.version_minor = info.version_minor;
    devices.default_playback = std::move(info.default_playback);
    devices.default_capture = std::move(info.default_capture);
    devices.playback_devices = std::move(info.playback_devices);
    devices.capture_devices = std::move(info.capture_devices);
    devices.efx_support = std::move(info.efx_support);
    return devices;
}

} // namespace

// Opens the default device only to ask. Without a device or a context both numbers stay 0, which
// openal_init_device takes as having no device.
std::pair<int, int> openal_get_version()
{
    ALCint major = 0;
    ALCint minor = 0;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        return {0, 0};
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context != nullptr) {
        alcMakeContextCurrent(context);
        alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &major);
        alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &minor);
        alcGetError(device);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    alcCloseDevice(device);
    return {major, minor};
}

bool openal_device_has_efx(const char* name)
{
    ALCdevice* device = alcOpenDevice(name);
    if (device == nullptr) {
        return false;
    }
    // The extension belongs to the device, not to a context, so opening the device is enough.
    const bool efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    alcCloseDevice(device);
    return efx;
}

// Besides the version query, this opens the default playback device and each enumerated one to ask
// about EFX; capture devices are only listed by name.
openal_device_info openal_query_device_info()
{
    openal_device_info info;
    const std::pair<int, int> version = openal_get_version();
    info.version_major = version.first;
    info.version_minor = version.second;

    const bool enumeration = alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE;

    const ALCchar* default_playback = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    if (default_playback != nullptr && default_playback[0] != '\0') {
        info.default_playback = default_playback;
        info.efx_support.emplace_back(info.default_playback, openal_device_has_efx(default_playback));
    }
    if (enumeration) {
        // Where ALC_ENUMERATE_ALL_EXT is present, its specifier is used because it lists the
        // individual outputs, which the plain one may not.
        const ALCenum which = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE
                                  ? ALC_ALL_DEVICES_SPECIFIER
                                  : ALC_DEVICE_SPECIFIER;
        openal_append_device_names(alcGetString(nullptr, which), info.playback_devices);
        for (const QRT_string& name : info.playback_devices) {
            info.efx_support.emplace_back(name, openal_device_has_efx(name.c_str()));
        }
    } else if (!info.default_playback.empty()) {
        // Without enumeration the default is the only name known, so it becomes the whole list and
        // can still be ranked and tested.
        info.playback_devices.push_back(info.default_playback);
    }

    const ALCchar* default_capture = alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
    if (default_capture != nullptr) {
        info.default_capture = default_capture;
    }
    if (enumeration) {
        openal_append_device_names(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER), info.capture_devices);
    } else if (!info.default_capture.empty()) {
        info.capture_devices.push_back(info.default_capture);
    }
    return info;
}

// With names A, B, C, default B and setting C the types are 0, 1, 2 and the order is C, B, A. With
// setting B the order is B, A, C. A setting that matches no name has no effect, so the default
// leads if it is listed.
std::vector<openal_device_candidate> openal_rank_devices(const std::vector<QRT_string>& names,
    const QRT_string& default_device, const char* setting)
{
    QRT_string preferred = setting != nullptr ? setting : "";
    // The default would come first either way; clearing the setting makes it type 1, so the log
    // calls it default rather than preferred.
    if (preferred == default_device) {
        preferred.clear();
    }
    std::vector<openal_device_candidate> candidates;
    for (const QRT_string& name : names) {
        openal_device_candidate candidate;
        candidate.name = name;
        if (!preferred.empty() && name == preferred) {
            candidate.type = 2;
        } else if (name == default_device) {
            candidate.type = 1;
        }
        candidates.push_back(candidate);
    }
    // Devices of equal rank keep their enumeration order.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const openal_device_candidate& a, const openal_device_candidate& b) { return a.type > b.type; });
    return candidates;
}

bool openal_init_device(QRT_string* playback, QRT_string* capture)
{
    if (!Playback_device.empty()) {
        if (playback != nullptr) {
            *playback = Playback_device;
        }
        if (capture != nullptr) {
            *capture = Capture_device;
        }
        return true;
    }
    // Cleared before anything can fail, so a caller that gets false finds empty names and not old
    // ones.
    if (playback != nullptr) {
        playback->clear();
    }
    if (capture != nullptr) {
        capture->clear();
    }

    const openal_device_info info = Openal_device_query != nullptr ? Openal_device_query() : openal_query_device_info();
    // 0.0 is no version at all: the default device could not be opened to
    // ask, so there is no device to play on (a machine without a sound card).
    // The caller reports that; no box stops the start-up.
    if (info.version_major == 0 && info.version_minor == 0) {
        return false;
    }
    // Version 1.0 stops here with the message; 1.1 passes by its minor number and 2.0 by its major
    // number.
    if (info.version_major <= 1 && info.version_minor == 0) {
        show_message_box(os::dialogs::MESSAGEBOX_ERROR,
            "OpenAL 1.1 or newer is required for proper operation. On Linux and Windows OpenAL Soft is recommended. "
            "If you are on Mac OS X you need to upgrade your OS.");
        return false;
    }

    std::vector<openal_device_candidate> playback_candidates = openal_rank_devices(
        info.playback_devices, info.default_playback, os_config_read_string("Sound", "PlaybackDevice", nullptr));
    openal_choose(playback_candidates,
        Openal_playback_test != nullptr ? Openal_playback_test : &openal_test_playback_device, Playback_device);

    std::vector<openal_device_candidate> capture_candidates = openal_rank_devices(
        info.capture_devices, info.default_capture, os_config_read_string("Sound", "CaptureDevice", nullptr));
    openal_choose(capture_candidates,
        Openal_capture_test != nullptr ? Openal_capture_test : &openal_test_capture_device, Capture_device);

    // Playback alone decides the result. Leaving here keeps Playback_device empty, so the next
    // call queries and tests the devices again.
    if (Playback_device.empty()) {
        return false;
    }

    log_printf_category("OpenAL", "  Available Playback Devices:\n");
    openal_log_candidates(playback_candidates);
    if (!capture_candidates.empty()) {
        if (!playback_candidates.empty()) {
            log_printf_category("OpenAL", "\n");
        }
        log_printf_category("OpenAL", "  Available Capture Devices:\n");
        openal_log_candidates(capture_candidates);
        log_printf_category("OpenAL", "\n");
    }

    if (playback != nullptr) {
        *playback = Playback_device;
    }
    if (capture != nullptr) {
        *capture = Capture_device;
    }
    return true;
}

void openal_install_launcher_query()
{
    launcher_set_audio_query(&openal_launcher_query);
}

// Sets the pointers only: a device already chosen stays chosen until openal_forget_devices is
// called.
void openal_set_device_seams(openal_device_query_fn query, openal_device_test_fn playback_test,
    openal_device_test_fn capture_test)
{
    Openal_device_query = query;
    Openal_playback_test = playback_test;
    Openal_capture_test = capture_test;
}

// Drops the names only; no device is opened or closed, and the seams stay as they were set.
void openal_forget_devices()
{
    Playback_device.clear();
    Capture_device.clear();
}

// A width of 32 means float samples, not integers. AL_INVALID_VALUE is an error code used here as
// the answer for no format, for example for 24 bits or 6 channels, and rtvoice_play compares
// against it.
ALenum openal_get_format(ALint bits, ALint n_channels)
{
    if (n_channels != 1 && n_channels != 2) {
        return AL_INVALID_VALUE;
    }
    switch (bits) {
    case 8:
        return n_channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
    case 16:
        return n_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    case 32:
        return n_channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    default:
        return AL_INVALID_VALUE;
    }
}

// ALC errors belong to a device and AL errors to the current context, so they are fetched by
// different calls. OpenAL_ErrorCheck and OpenAL_ErrorPrint pass no device and take a null result
// as success.
const char* openal_error_string(ALCdevice* device)
{
    if (device != nullptr) {
        const ALCenum error = alcGetError(device);
        return error != ALC_NO_ERROR ? alcGetString(device, error) : nullptr;
    }
    const ALenum error = alGetError();
    return error != AL_NO_ERROR ? alGetString(error) : nullptr;
}
