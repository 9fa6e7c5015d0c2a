// What a launcher learns from "-get_flags": the table of switches it offers the
// user, written as the binary "flags.lch" or printed as a JSON document with
// the version, build capabilities and the machine's devices.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct json_t;

// One entry of the launcher's flag table. The flag file stores it in 344 bytes
// (sizes below), little-endian.
struct launcher_flag {
    const char* name; // 20 bytes
    const char* desc; // 40 bytes; also the help text of switches registered without one
    std::uint8_t mvo_only;
    std::uint32_t on_flags;  // bit i: easy flag i turns the switch on
    std::uint32_t off_flags; // bit i: easy flag i turns the switch off
    const char* type;        // 16 bytes
};

constexpr int LAUNCHER_NUM_FLAGS = 87;
constexpr int LAUNCHER_NUM_EASY_FLAGS = 5;
constexpr std::size_t LAUNCHER_EASY_FLAG_SIZE = 32;
constexpr std::size_t LAUNCHER_FLAG_RECORD_SIZE = 344;
constexpr std::uint8_t LAUNCHER_CAPABILITY_BYTE = 15; // OpenAL, No D3D, New Sound, SDL

extern const launcher_flag Launcher_flags[LAUNCHER_NUM_FLAGS];
extern const char* const Launcher_easy_flags[LAUNCHER_NUM_EASY_FLAGS];

// The description of the table entry with exactly this name, else
// "UNKNOWN - FIXME!".
const char* launcher_help_lookup(const char* name);

// The entry's address in the command-line reference.
std::string launcher_web_url(const char* name);

// Writes the form the value of "-get_flags" asks for: nothing or "binary" the
// flag file "flags.lch" in the working folder, "json_v1" the JSON document on
// standard output, anything else a notice and then the JSON document.
void write_launcher_output();

// The capability document; the caller owns the returned reference.
json_t* build_capability_json();

// The machine's sound devices as OpenAL enumerates them; versions are 0 when
// the default device cannot be opened.
struct launcher_audio_devices {
    int version_major = 0;
    int version_minor = 0;
    std::string default_playback;
    std::string default_capture;
    std::vector<std::string> playback_devices;
    std::vector<std::string> capture_devices;
    // Per device (the default playback device first): whether it offers EFX.
    std::vector<std::pair<std::string, bool>> efx_support;
};
// The sound layer, which sits above this module, installs its device query
// here; without one the "openal" object lists no device.
using launcher_audio_query_fn = launcher_audio_devices (*)();
void launcher_set_audio_query(launcher_audio_query_fn query);

// Installed text-to-speech voices, from the query the sound layer installs
// (none without one).
using launcher_voice_query_fn = std::vector<std::string> (*)();
void launcher_set_speech_voice_query(launcher_voice_query_fn query);
std::vector<std::string> launcher_list_speech_voices();
