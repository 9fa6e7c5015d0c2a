// Push-to-talk voice messages of a network game. The master hands out one
// token; its holder records, cuts the recording into chunks of one capture
// tick each and sends them to the master, which relays them by the message's
// audience and each receiver's mute settings. A receiver plays the whole
// message once no chunk came for half a second. Main thread only, except the
// capture tick (see multi_voice_capture).
#pragma once

#include "globalincs/pstypes.h"

class multi_packet_reader;
struct header_info;

// The most voice data one playback holds, in bytes.
constexpr int MULTI_VOICE_MAX_BUFFER_SIZE = 81920;

// The voice data rtvoice_play plays, MULTI_VOICE_MAX_BUFFER_SIZE bytes:
// allocated by multi_voice_init when this machine can play voice, freed by
// multi_voice_close; null while there is none.
extern ubyte* Multi_voice_playback_buffer;
// The captured voice data: rtvoice_get_data points it at the capture buffer
// (owned by the capture layer); null before.
extern ubyte* Multi_voice_record_buffer;

// Codes of PKT_VOICE.
constexpr ubyte VOICE_CODE_GIVE_TOKEN = 0;
constexpr ubyte VOICE_CODE_DENY_TOKEN = 1;
constexpr ubyte VOICE_CODE_TAKE_TOKEN = 2;
constexpr ubyte VOICE_CODE_RELEASE_TOKEN = 3;
constexpr ubyte VOICE_CODE_REQUEST_TOKEN = 4;
constexpr ubyte VOICE_CODE_PLAYER_PREFS = 5;
constexpr ubyte VOICE_CODE_STREAM_DATA = 6;
constexpr ubyte VOICE_CODE_STREAM_DUMMY = 7;

// Chunk indices run 0..MULTI_VOICE_MAX_CHUNK; a recording stores at most
// MULTI_VOICE_RECORD_CHUNKS of them, each at most MULTI_VOICE_CHUNK_BYTES.
constexpr int MULTI_VOICE_MAX_CHUNK = 32;
constexpr int MULTI_VOICE_RECORD_CHUNKS = 32;
constexpr int MULTI_VOICE_CHUNK_BYTES = 16384;
// The token holder of a stream whose holder stopped talking.
constexpr int MULTI_VOICE_TOKEN_RELEASED = 0xBEAD;

// Set once multi_voice_init has set voice up (also on a standalone server,
// which neither records nor plays).
extern bool Multi_voice_inited;

// The first call sets voice up, later calls reset it (a new level).
void multi_voice_init();
// Releases what multi_voice_init took; the next init sets up again.
void multi_voice_close();
// Back to no token, no recording, every player heard.
void multi_voice_reset();
// Once per frame while the local participant is connected: chunks out, the
// master's token book-keeping, the push-to-talk control and playback.
void multi_voice_do_frame();
// Registers the PKT_VOICE handler.
void multi_voice_register_packets();
// The PKT_VOICE handler: token traffic, mute lists and the chunks of a
// message (which the master relays).
void multi_voice_process_packet(multi_packet_reader& reader, header_info* hinfo);

// Quality 1..10 and the longest message 1..5000 ms; a value out of range is
// left as it is. The master also writes them into the netgame's options.
void multi_voice_set_vars(int qos, int duration);
// The same, only when either differs from the current value.
void multi_voice_maybe_update_vars(int qos, int duration);
int multi_voice_qos();
int multi_voice_max_time();

// For the HUD: 1 the token was denied, 2 recording, 3 a message is playing,
// 0 none of them.
int multi_voice_status();
// Whether the push-to-talk input is held.
bool multi_voice_keydown();

// The capture a recording reads. The sound layer's capture is never set up
// in this program, so recording is possible only with another capture
// installed. start gets the tick to call every 175 ms while capturing, on
// any thread; it returns 0, or -1 when capture cannot start. read gives the
// bytes captured since the last read and their count.
struct multi_voice_capture {
    int (*start)(void (*tick)()) = nullptr;
    void (*stop)() = nullptr;
    const ubyte* (*read)(int* size) = nullptr;
};
// Installs a capture (copied), which makes recording possible at the next
// set-up or reset on a machine that is no standalone server; null puts the
// sound layer's back.
void multi_voice_set_capture(const multi_voice_capture* capture);
