/*
 * Push-to-talk voice messages for a network game: one player at a time holds a token, records
 * while the key is down, and listeners play the message once its chunks stop arriving. The master
 * grants and takes back the token and relays chunks by mode, team and preferences; a client deals
 * with the master alone. A capture callback on its own thread fills the chunk buffers and raises
 * an atomic count, while multi_voice_do_frame sends, keeps the token, reads the key and plays.
 * Recorded and received chunks share one stream. The capture must stop before buffers are freed or
 * local state is cleared.
 */
#include "network/multi_voice.h"

#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_local.h"
#include "network/multi_options.h"
#include "network/multi_packet.h"
#include "network/multi_pmsg.h"
#include "network/multi_send.h"

#include "ai/ai.h"
#include "gamesnd/gamesnd.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "object/object.h"
#include "playerman/player.h"
#include "sound/ds.h"
#include "sound/rtvoice.h"
#include "sound/sound.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

ubyte* Multi_voice_playback_buffer = nullptr;
ubyte* Multi_voice_record_buffer = nullptr;
bool Multi_voice_inited = false;

namespace {

constexpr int VOICE_STREAMS = 1;
// Chunk indexes 0 to MULTI_VOICE_MAX_CHUNK inclusive are valid, hence the extra slot;
// process_stream_data rejects an index only above that maximum.
constexpr int VOICE_CHUNK_SLOTS = MULTI_VOICE_MAX_CHUNK + 1;
// Life of a granted token. It exceeds the longest recording multi_voice_set_vars accepts, 5000 ms,
// by 2000 ms, which matters on a standalone server: it stores no chunks and so does not renew the
// stamp while the speaker talks.
constexpr int TOKEN_TIMEOUT_MS = 7000;
constexpr int DENY_MS = 1000;
// Quiet time after the last chunk before a message counts as complete. Chunks travel unreliably
// and no packet marks the end, so silence on the line is the sign.
constexpr int DECIDE_MS = 500;
// A chunk must leave room for the rest of the packet in one datagram.
constexpr int MAX_CHUNK_PACKET_BYTES = 1205;
// A targeted packet also carries the target's net signature, a ushort, so its chunk may be two
// bytes smaller: 1205 - 2 = 1203.
constexpr int MAX_CHUNK_PACKET_BYTES_TARGET = 1203;
constexpr int SOUND_BEFORE_MESSAGE = 64;
constexpr int SOUND_AFTER_MESSAGE = 65;
// Local options bit: the player wants no voice; server options bit: no
// voice in this game.
constexpr int LOCAL_OPTION_NO_VOICE = 0x2;
constexpr int SERVER_OPTION_NO_VOICE = 0x4;

// One message: on the master also the token record.
struct voice_stream {
    int token_status = -1; // holder's player index, -1 free, MULTI_VOICE_TOKEN_RELEASED
    // Expiry of the token or of the incoming message. find_stream also reads it as the in-use
    // mark: -1 means the stream is free, whatever stream_id still says.
    stamp token_stamp = -1;
    short stream_from = -1; // player_id of the speaker
    ubyte* accum_buffer[VOICE_CHUNK_SLOTS] = {};
    ubyte accum_buffer_flags[VOICE_CHUNK_SLOTS] = {};
    // Sizes as the sender gives them, kept for sending and logging. For a local recording both
    // hold the captured byte count, since chunks go out as captured.
    ushort accum_buffer_usize[VOICE_CHUNK_SLOTS] = {};
    ushort accum_buffer_csize[VOICE_CHUNK_SLOTS] = {};
    // What the buffer really holds of the chunk: its sizes come from a peer.
    ushort accum_buffer_stored[VOICE_CHUNK_SLOTS] = {};
    double accum_buffer_gain[VOICE_CHUNK_SLOTS] = {};
    ubyte stream_id = 0;
    // -1 from the grant of a token until a chunk of its message is received here;
    // master_token_frame uses the difference to decide how soon a released token becomes free.
    fix stream_last_heard = -1;
    fix stream_start_time = 0;
    int stream_snd_handle = -1;
    // Made once in first_init and shared by all streams; -1 while there is no playback.
    int stream_rtvoice_handle = -1;
};

// The recording, sending and playing code names index 0 directly, so raising VOICE_STREAMS alone
// would not give a second simultaneous speaker.
voice_stream Streams[VOICE_STREAMS];

bool Can_record = false;
bool Can_play = false;
int Qos = 10;
int Max_time = 5000;

// Each bit i: the player accepts voice from player index i.
uint Player_prefs[MAX_PLAYERS];

// Stays true from the request until the key is let go, whether the token was given or denied, so
// one key press makes one request.
bool Token_requested = false;
bool Has_token = false;
bool Recording = false;
ubyte Local_stream_id = 0;
// Index in Streams[0] of the next chunk to send, -1 when not recording. Chunks from here up to
// Chunk_count are recorded but not yet sent.
int Next_chunk_to_send = -1;
stamp Record_stamp = -1;
int Record_mode = 0;
stamp Deny_stamp = -1;
// When the message being received will be played; -1 for none. Each chunk that arrives from a
// known sender sets it anew, so it runs out only after DECIDE_MS without one.
stamp Decide_stamp = -1;
ubyte Next_stream_id = 0;
int Sound_before_size = 0;
int Sound_after_size = 0;

// Raised by the capture tick after a chunk is complete; the main thread reads
// the chunks below it only. Full: the tick stored the last chunk it may.
std::atomic<int> Chunk_count{0};
// The tick only raises this flag; recording_control sees it on the main thread and ends the
// recording there.
std::atomic<bool> Record_full{false};

multi_voice_capture Capture;
// True only for a capture handed to multi_voice_set_capture. first_init derives Can_record from
// it, so with the sound layer's capture alone recording stays off.
bool Capture_installed = false;

int sound_layer_start(void (*tick)())
{
    return rtvoice_start_recording(tick);
}

const ubyte* sound_layer_read(int* size)
{
    // The call supplies the size, while the bytes are taken from Multi_voice_record_buffer. If
    // that pointer is null, capture_tick records an empty chunk.
    rtvoice_get_data(size);
    return Multi_voice_record_buffer;
}

void use_sound_layer_capture()
{
    Capture.start = &sound_layer_start;
    Capture.stop = &rtvoice_stop_recording;
    Capture.read = &sound_layer_read;
    Capture_installed = false;
}

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

bool am_master()
{
    return MULTIPLAYER_MASTER;
}

int my_index()
{
    // Pointer difference, so Net_player has to point into Net_players. Callers must handle -1, the
    // answer when there is no local player.
    return Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : -1;
}

bool voice_off_for_game()
{
    return (Netgame.options.flags & SERVER_OPTION_NO_VOICE) != 0;
}

bool refuses_voice(const net_player_record& np)
{
    return (np.p_info.options.flags & LOCAL_OPTION_NO_VOICE) != 0;
}

stamp& voice_stamp(int index)
{
    // -1 means the player may be given the token; any other value makes the master deny it until
    // master_token_frame clears the stamp. The index is not checked here.
    return Net_players[index].s_info.voice_token_timestamp;
}

int token_wait()
{
    return Netgame.options.voice_token_wait;
}

// Sends a token message that has no body beyond an optional stream id, which only the grant uses.
// Reliable, unlike the chunks, because a lost grant or release would leave the two sides
// disagreeing about the holder. A client passes Net_player for its requests and releases.
void send_code(net_player_record* to, ubyte code, bool with_id = false, ubyte id = 0)
{
    multi_packet_builder packet(PKT_VOICE);
    packet.add_ubyte(code);
    if (with_id) {
        packet.add_ubyte(id);
    }
    net_send_reliable(to, packet.data(), packet.size());
}

void free_chunk_buffers()
{
    for (voice_stream& s : Streams) {
        for (ubyte*& buffer : s.accum_buffer) {
            // Nulling each pointer makes a second call harmless and lets the users of the buffers
            // see that they are gone.
            std::free(buffer);
            buffer = nullptr;
        }
    }
}

// On false the buffers obtained so far stay allocated; the caller has to call free_chunk_buffers.
bool alloc_chunk_buffers()
{
    for (voice_stream& s : Streams) {
        for (ubyte*& buffer : s.accum_buffer) {
            buffer = static_cast<ubyte*>(std::malloc(MULTI_VOICE_CHUNK_BYTES));
            if (buffer == nullptr) {
                return false;
            }
        }
    }
    return true;
}

// The size in bytes of a game sound, 0 when it is not there or too large.
int game_sound_size(int number)
{
    const gamesnd_id id(number);
    if (!gamesnd_game_sound_valid(id)) {
        return 0;
    }
    game_snd* gs = gamesnd_entry_for_handle(id);
    if (gs == nullptr || gs->sound_entries.empty()) {
        return 0;
    }
    const sound_load_id loaded = snd_load_entry(&gs->sound_entries[0], 0);
    int size = 0;
    // Sizes of MULTI_VOICE_MAX_BUFFER_SIZE or more count as 0. fill_playback_buffer relies on
    // this, as it writes the leading silence without a check of its own.
    if (!loaded.isValid() || snd_size(loaded, &size) != 0 || size < 0 || size >= MULTI_VOICE_MAX_BUFFER_SIZE) {
        return 0;
    }
    return size;
}

// Leaves the chunk buffers and the playback handle alone; they live until multi_voice_close.
void clear_stream(voice_stream& s)
{
    s.token_status = -1;
    s.token_stamp = -1;
    s.stream_snd_handle = -1;
    std::memset(s.accum_buffer_flags, 0, sizeof(s.accum_buffer_flags));
}

// Call it only when no capture runs: a tick afterwards would raise Chunk_count again and store
// chunks that belong to no recording.
void clear_local_state()
{
    Token_requested = false;
    Has_token = false;
    Recording = false;
    Chunk_count = 0;
    Record_full = false;
    Next_chunk_to_send = -1;
    Record_stamp = -1;
    Deny_stamp = -1;
}

// Master: ends the current holder's right to speak and starts that player's wait. The token
// becomes released, not free, so master_token_frame or multi_voice_flush_stream has to free it.
// With no holder only the stamp is cleared, and nobody is told or made to wait.
void multi_voice_take_token(int stream_index)
{
    voice_stream& s = Streams[stream_index];
    const int holder = s.token_status;
    if (holder >= 0 && holder < MAX_PLAYERS) {
        if (holder == my_index()) {
            Has_token = false;
        } else {
            send_code(&Net_players[holder], VOICE_CODE_TAKE_TOKEN);
        }
        voice_stamp(holder) = stamp_from_now(token_wait());
        s.token_status = MULTI_VOICE_TOKEN_RELEASED;
    }
    s.token_stamp = -1;
}

// Forgets the message in the stream and frees the stream. Clearing the flags is enough, since
// playback skips unflagged chunks; the buffers are kept for the next message.
void multi_voice_flush_stream(int stream_index)
{
    log_printf_category("Network", "MULTI VOICE : old stream flush\n");
    Decide_stamp = -1;
    voice_stream& s = Streams[stream_index];
    std::memset(s.accum_buffer_flags, 0, sizeof(s.accum_buffer_flags));
    if (am_master()) {
        multi_voice_take_token(stream_index);
    }
    // Must follow multi_voice_take_token, which needs the holder still recorded here and leaves
    // the released state behind. This turns it into a free token at once.
    s.token_status = -1;
    s.token_stamp = -1;
    if (my_index() >= 0) {
        voice_stamp(my_index()) = stamp_from_now(token_wait());
    }
}

// The master hands the token to player index p (its own index included).
void multi_voice_request_token(int p)
{
    if (voice_off_for_game() || p < 0 || p >= MAX_PLAYERS) {
        return;
    }
    // Only -1 counts as free: a token in the released state is still refused until
    // master_token_frame frees it, which leaves time for the last chunks of its message.
    int free_stream = -1;
    for (int i = 0; i < VOICE_STREAMS; ++i) {
        if (Streams[i].token_status == -1) {
            free_stream = i;
            break;
        }
    }
    // While another holds the token the request is denied like one whose
    // wait has not passed, so that the player sees why it cannot talk.
    if (voice_stamp(p) == -1 && free_stream >= 0) {
        voice_stream& s = Streams[free_stream];
        s.token_status = p;
        // Also marks the stream as in use, so the holder's chunks, which carry the id set below,
        // are matched to it by find_stream.
        s.token_stamp = stamp_from_now(TOKEN_TIMEOUT_MS);
        s.stream_id = Next_stream_id;
        // Ids run from 0 to 255 and start again at 0. With so few streams an old id is long out of
        // use when it comes round.
        Next_stream_id = static_cast<ubyte>(Next_stream_id == 255 ? 0 : Next_stream_id + 1);
        // Reset so that a holder who releases without sending anything does not inherit the time
        // of the previous speaker's last chunk.
        s.stream_last_heard = -1;
        log_printf_category("Network", "MULTI VOICE : GIVE TOKEN %d\n", Next_stream_id);
        if (p == my_index()) {
            Has_token = true;
            Local_stream_id = s.stream_id;
        } else {
            send_code(&Net_players[p], VOICE_CODE_GIVE_TOKEN, true, s.stream_id);
        }
        return;
    }
    const net_player_record& np = Net_players[p];
    if (free_stream < 0) {
        log_printf_category("Network", "MULTI VOICE : Not giving token because another player holds it\n");
    } else {
        log_printf_category("Network",
            "MULTI VOICE : Not giving token because player %s's timestamp hasn't elapsed yet!\n",
            np.m_player != nullptr ? np.m_player->callsign : "");
    }
    log_printf_category("Network", "MULTI VOICE : token status %d\n", Streams[0].token_status);
    if (p == my_index()) {
        // The master's own denial needs no packet; the stamp is the same one a client sets on
        // VOICE_CODE_DENY_TOKEN.
        Deny_stamp = stamp_from_now(DENY_MS);
    } else {
        send_code(&Net_players[p], VOICE_CODE_DENY_TOKEN);
    }
}

// The local player gives up the token. A client only tells the master, which starts the wait on
// its side; the master marks its own stream released and starts its own wait here.
void multi_voice_release_token()
{
    Has_token = false;
    if (!am_master()) {
        send_code(Net_player, VOICE_CODE_RELEASE_TOKEN);
        return;
    }
    const int me = my_index();
    for (voice_stream& s : Streams) {
        if (s.token_status == me) {
            s.token_status = MULTI_VOICE_TOKEN_RELEASED;
        }
    }
    if (me >= 0) {
        voice_stamp(me) = stamp_from_now(token_wait());
    }
}

// The stream for a message id: the one holding it, else a free one, else the
// only one taken over.
int find_stream(ubyte id)
{
    // The stamp test matters because flushing leaves stream_id in place: without it a finished
    // stream would still match its old id.
    for (int i = 0; i < VOICE_STREAMS; ++i) {
        if (Streams[i].stream_id == id && Streams[i].token_stamp != -1) {
            return i;
        }
    }
    // No stream is receiving this id, so its first chunk to arrive, not necessarily index 0, opens
    // a free stream.
    for (int i = 0; i < VOICE_STREAMS; ++i) {
        if (Streams[i].token_stamp == -1) {
            return i;
        }
    }
    log_printf_category("Network", "MULTI VOICE : going to blast old voice stream while looking for a free one - "
                                   "beware!!\n");
    // The old message is dropped unplayed. On the master this also takes the token from whoever
    // still holds it.
    multi_voice_flush_stream(0);
    return 0;
}

// Fills the playback buffer with the message: silence as long as the sound
// before it, the stored chunks in index order, silence as long as the sound
// after it. Only bytes that are stored count, at most the buffer.
int fill_playback_buffer(const voice_stream& s)
{
    const int bits = Rtv_formats[Rtv_playback_format].bits_per_sample;
    // Silence is the midpoint of the sample range: 0x80 for unsigned 8-bit samples, 0 for signed
    // 16-bit ones.
    const ubyte silence = bits == 8 ? 0x80 : 0x00;
    int size = Sound_before_size;
    std::memset(Multi_voice_playback_buffer, silence, static_cast<std::size_t>(size));
    for (int i = 0; i < VOICE_CHUNK_SLOTS; ++i) {
        // A chunk that was lost leaves no gap; the next one follows directly. With 2000 bytes of
        // leading silence and stored chunks 0 and 2 of 800 and 600 bytes, size goes 2000, 2800,
        // 3400.
        if (!s.accum_buffer_flags[i] || s.accum_buffer[i] == nullptr) {
            continue;
        }
        // Uses the stored size, not the sizes named in the packet, and cuts the last chunk to the
        // room left in the buffer.
        const int take = std::min<int>(s.accum_buffer_stored[i], MULTI_VOICE_MAX_BUFFER_SIZE - size);
        if (take <= 0) {
            break;
        }
        std::memcpy(Multi_voice_playback_buffer + size, s.accum_buffer[i], static_cast<std::size_t>(take));
        size += take;
    }
    // The trailing silence is added whole or not at all; a message that nearly fills the buffer
    // goes without it.
    if (Sound_after_size > 0 && size + Sound_after_size < MULTI_VOICE_MAX_BUFFER_SIZE) {
        std::memset(Multi_voice_playback_buffer + size, silence, static_cast<std::size_t>(Sound_after_size));
        size += Sound_after_size;
    }
    return size;
}

// Joins the chunks, announces the speaker in the chat and starts the sound, then flushes the
// stream. The flush also happens when playback is off, so the stream never stays occupied by a
// message nobody here can hear.
void multi_voice_play_stream(int stream_index)
{
    log_printf_category("Network", "MULTI VOICE : PLAYING STREAM %d\n", stream_index);
    voice_stream& s = Streams[stream_index];
    if (Can_play) {
        log_printf_category("Network", "VOICE : pre sound size %d\n", Sound_before_size);
        const int size = fill_playback_buffer(s);
        Assertion(s.stream_rtvoice_handle != -1, "Multi_voice_stream[stream_index].stream_rtvoice_handle != -1");
        if (s.stream_rtvoice_handle >= 0 && s.stream_rtvoice_handle < MAX_RTV_OUT_BUFFERS) {
            rtvoice_stop_playback(s.stream_rtvoice_handle);
            // The speaker may have left since the last chunk, in which case the index is -1 and
            // the name is shown empty.
            const int speaker = net_player_index_by_id(s.stream_from);
            const player* pl = speaker >= 0 ? Net_players[speaker].m_player : nullptr;
            char text[128];
            std::snprintf(text, sizeof(text), XSTR("<%s is speaking>", 712), pl != nullptr ? pl->callsign : "");
            multi_display_chat_line(text, speaker, false);
            s.stream_snd_handle = rtvoice_play(s.stream_rtvoice_handle, size);
            s.stream_start_time = timer_fixed_seconds();
        }
    }
    Decide_stamp = -1;
    multi_voice_flush_stream(stream_index);
}

// On the capture's thread: one chunk per tick. The chunk is written whole
// before the count that makes it visible grows.
void capture_tick()
{
    Assertion(Can_record, "Multi_voice_can_record");
    int size = 0;
    const ubyte* data = Capture.read != nullptr ? Capture.read(&size) : nullptr;
    // Relaxed is enough here, since this thread reads back its own count; the ordering is provided
    // by the release store at the end of the tick.
    const int count = Chunk_count.load(std::memory_order_relaxed);
    if (count >= MULTI_VOICE_RECORD_CHUNKS) {
        // The main thread ends the recording: sending and playing are its.
        if (!Record_full.exchange(true)) {
            log_printf_category("Network", "MULTI VOICE : Forcing stream to stop on the record size!!!\n");
        }
        return;
    }
    // MULTI_VOICE_RECORD_CHUNKS must not exceed VOICE_CHUNK_SLOTS, because count indexes the
    // arrays below with no further check.
    voice_stream& s = Streams[0];
    if (size < 0 || data == nullptr) {
        size = 0;
    }
    // Captured data beyond one chunk buffer is cut off. An empty or failed read still uses up a
    // slot, with size 0.
    size = std::min(size, MULTI_VOICE_CHUNK_BYTES);
    if (s.accum_buffer[count] != nullptr && size > 0) {
        std::memcpy(s.accum_buffer[count], data, static_cast<std::size_t>(size));
    }
    s.stream_from = Net_player != nullptr ? Net_player->player_id : -1;
    s.accum_buffer_flags[count] = 1;
    s.accum_buffer_usize[count] = static_cast<ushort>(size);
    s.accum_buffer_csize[count] = static_cast<ushort>(size);
    s.accum_buffer_stored[count] = static_cast<ushort>(s.accum_buffer[count] != nullptr ? size : 0);
    s.accum_buffer_gain[count] = 1.0;
    // Pairs with the acquire load in send_chunks: once the main thread sees the new count, it also
    // sees the bytes and sizes written above.
    Chunk_count.store(count + 1, std::memory_order_release);
}

void end_recording()
{
    // From here on send_chunks returns at once, so callers send the remaining chunks first.
    Recording = false;
    Next_chunk_to_send = -1;
    Record_full = false;
    if (Capture.stop != nullptr) {
        // The capture has to be stopped before the stream is played and flushed below, or a tick
        // could write into the chunks being read.
        Capture.stop();
    }
    // The speaker hears the message too.
    multi_voice_play_stream(0);
    multi_voice_release_token();
}

// Master: a packet goes unchanged to those who hear the source in the mode.
void multi_voice_route_data(const ubyte* data, int size, int source, int mode, net_player_record* target)
{
    if (mode == MULTI_MSG_TARGET) {
        Assertion(target != nullptr, "target != NULL");
        if (target != nullptr && !refuses_voice(*target)) {
            net_send_unreliable(target, data, size);
        }
        return;
    }
    // -1 for an unknown source; it is compared with the listeners' teams in the two team modes.
    const int source_team = source >= 0 && source < MAX_PLAYERS ? Net_players[source].p_info.team : -1;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        net_player_record& np = Net_players[i];
        if (!MULTI_CONNECTED(np) || i == source || &np == Net_player) {
            continue;
        }
        // Bit source of the listener's mask says whether that listener accepts the speaker. With
        // source 3 the tested bit is 8, so a mask of 0xFFFFFFF7 drops the packet for this
        // listener.
        if (!(Player_prefs[i] & (1u << source)) || refuses_voice(np)) {
            continue;
        }
        if ((mode == MULTI_MSG_FRIENDLY && np.p_info.team != source_team) ||
            (mode == MULTI_MSG_HOSTILE && np.p_info.team == source_team)) {
            continue;
        }
        net_send_unreliable(&np, data, size);
    }
}

// The chunks recorded since the last frame go out.
void send_chunks()
{
    if (!Recording || Next_chunk_to_send < 0) {
        return;
    }
    // One reading serves the whole loop; chunks completed meanwhile go out on the next call.
    const int count = Chunk_count.load(std::memory_order_acquire);
    voice_stream& s = Streams[0];
    while (Next_chunk_to_send < count) {
        const int index = Next_chunk_to_send;
        net_player_record* target = nullptr;
        ushort target_signature = 0;
        if (Record_mode == MULTI_MSG_TARGET) {
            Assertion(Game_mode & GM_IN_MISSION, "Game_mode & GM_IN_MISSION");
            // The target is looked up again for each chunk, so a message follows the speaker's
            // current target. While that is no player's ship, the chunks wait and
            // Next_chunk_to_send does not move.
            const int objnum = Player_ai != nullptr ? Player_ai->target_objnum : -1;
            const int who = objnum >= 0 && objnum < MAX_OBJECTS ? net_player_index_for_object(objnum) : -1;
            if (who < 0) {
                return; // no one to talk to this frame
            }
            target = &Net_players[who];
            target_signature = Objects[objnum].net_signature;
        }
        multi_packet_builder packet(PKT_VOICE);
        // The limit applies to the chunk's bytes only; the header fields come on top, and the
        // targeted mode has two bytes more of them.
        const int limit = Record_mode == MULTI_MSG_TARGET ? MAX_CHUNK_PACKET_BYTES_TARGET : MAX_CHUNK_PACKET_BYTES;
        if (s.accum_buffer_csize[index] > limit || s.accum_buffer[index] == nullptr) {
            log_printf_category("Network", "MULTI VOICE : streamed packet size too large!!\n");
            Next_chunk_to_send += 2;
            packet.add_ubyte(VOICE_CODE_STREAM_DUMMY);
            packet.add_ubyte(static_cast<ubyte>(Record_mode));
            if (Record_mode == MULTI_MSG_TARGET) {
                packet.add_ushort(target_signature);
            }
            packet.add_ubyte(Local_stream_id);
        } else {
            log_printf_category("Network", "MULTI VOICE : PACKET %d %d\n", s.accum_buffer_csize[index],
                s.accum_buffer_usize[index]);
            ++Next_chunk_to_send;
            packet.add_ubyte(VOICE_CODE_STREAM_DATA);
            packet.add_ubyte(static_cast<ubyte>(Record_mode));
            if (Record_mode == MULTI_MSG_TARGET) {
                packet.add_ushort(target_signature);
            }
            packet.add_short(Net_player->player_id);
            packet.add_ubyte(Local_stream_id);
            packet.add_ushort(s.accum_buffer_usize[index]);
            packet.add_ubyte(static_cast<ubyte>(index));
            packet.add_ushort(s.accum_buffer_csize[index]);
            packet.add_float(static_cast<float>(s.accum_buffer_gain[index]));
            packet.add_bytes(s.accum_buffer[index], s.accum_buffer_csize[index]);
        }
        // The master has no server to send to and does the relaying itself, with its own index as
        // the source so that the packet skips it.
        if (am_master()) {
            multi_voice_route_data(packet.data(), packet.size(), my_index(), Record_mode, target);
        } else {
            net_send_unreliable(Net_player, packet.data(), packet.size());
        }
    }
}

// Follows the key through three states: no request yet, token held, and key let go. A press sends
// one request; recording starts in a later pass, once Has_token is set. A denied player has to let
// go of the key before asking again.
void recording_control()
{
    const bool key = multi_voice_keydown();
    if (!Token_requested) {
        if (key && Can_record && !voice_off_for_game()) {
            Token_requested = true;
            if (am_master()) {
                multi_voice_request_token(my_index());
            } else {
                send_code(Net_player, VOICE_CODE_REQUEST_TOKEN);
            }
            log_printf_category("Network", "MULTI VOICE : Request\n");
        }
    } else if (key && Can_record && Has_token) {
        if (!Recording) {
            log_printf_category("Network", "MULTI VOICE : RECORD %d\n", Local_stream_id);
            // Flush and reset come before the start: the tick may run as soon as the capture
            // starts, and a later flush or reset would discard its first chunks.
            multi_voice_flush_stream(0);
            Chunk_count = 0;
            Record_full = false;
            if (Capture.start == nullptr || Capture.start(&capture_tick) != 0) {
                log_printf_category("Network", "MULTI VOICE : Error initializing recording!\n");
                return;
            }
            Recording = true;
            Record_stamp = stamp_from_now(Max_time);
            Next_chunk_to_send = 0;
            // Outside a mission, and in the pause screen, there is no target or message mode to go
            // by, so everybody is addressed.
            if (!(Game_mode & GM_IN_MISSION) || multi_current_gs_state() == GS_STATE_MULTI_PAUSED) {
                Record_mode = MULTI_MSG_ALL;
            } else {
                Record_mode = multi_msg_get_mode();
                // The range check relies on MULTI_MSG_ALL being the lowest mode and
                // MULTI_MSG_TARGET the highest.
                if (Record_mode < MULTI_MSG_ALL || Record_mode > MULTI_MSG_TARGET) {
                    Record_mode = MULTI_MSG_ALL;
                }
            }
        }
        if (Recording && (Record_full || (Record_stamp != -1 && stamp_passed(Record_stamp)))) {
            log_printf_category("Network", "MULTI VOICE : timestamp popped\n");
            // Has to come before end_recording, which resets Next_chunk_to_send and flushes the
            // stream; the last chunks would otherwise go unsent.
            send_chunks();
            end_recording();
        }
    } else if (!key) {
        log_printf_category("Network", "MULTI VOICE : Release\n");
        Token_requested = false;
        if (Recording) {
            send_chunks();
            end_recording();
        }
    }
    // The denial disappears after DENY_MS or as soon as the key is let go, whichever comes first.
    if (Deny_stamp != -1 && (stamp_passed(Deny_stamp) || !key)) {
        Deny_stamp = -1;
    }
}

// Master, each frame: frees released tokens, takes back expired ones and ends the waits that have
// passed. A released token is free at once when no chunk was received here, otherwise when the
// last chunk is 65536 units of timer_fixed_seconds old, so that late chunks still find their
// stream.
void master_token_frame()
{
    const fix now = timer_fixed_seconds();
    for (int i = 0; i < VOICE_STREAMS; ++i) {
        voice_stream& s = Streams[i];
        if (s.token_status == MULTI_VOICE_TOKEN_RELEASED) {
            if (s.stream_last_heard == -1) {
                log_printf_category("Network", "MULTI VOICE : freeing released token (no packets)\n");
                s.token_status = -1;
            } else if (now - s.stream_last_heard >= 65536) {
                log_printf_category("Network", "MULTI VOICE : freeing released token (time elapsed)\n");
                s.token_status = -1;
            }
        } else if (s.token_status >= 0 && s.token_stamp != -1 && stamp_passed(s.token_stamp)) {
            multi_voice_take_token(i);
        }
    }
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        stamp& vs = voice_stamp(i);
        if (MULTI_CONNECTED(Net_players[i]) && vs != -1 && stamp_passed(vs)) {
            // Clearing the stamp is what lets multi_voice_request_token say yes; it tests for -1
            // and does not look at the time.
            vs = -1;
        }
    }
}

// Reads the mode and, in mode 3, the target of a stream packet; the target
// is null when no player flies the ship named.
int read_mode_and_target(multi_packet_reader& reader, net_player_record** target, bool* target_known)
{
    const int mode = reader.get_ubyte();
    *target = nullptr;
    *target_known = true;
    if (mode == MULTI_MSG_TARGET) {
        // The signature is read even if no player matches it, because the fields after it depend
        // on the read position.
        const ushort signature = reader.get_ushort();
        const int who = find_player_by_net_signature(signature);
        *target_known = who >= 0;
        *target = who >= 0 ? &Net_players[who] : nullptr;
    }
    return mode;
}

// Stores one chunk under its index, so chunks may arrive in any order and a repeated one
// overwrites itself. The master then relays the packet. Storing depends on playback here, relaying
// does not: a standalone server passes on what it cannot play.
void process_stream_data(multi_packet_reader& reader, int sender)
{
    log_printf_category("Network", "VOICE : PROC DATA\n");
    net_player_record* target = nullptr;
    bool target_known = true;
    const int mode = read_mode_and_target(reader, &target, &target_known);
    const short speaker = reader.get_short();
    const ubyte id = reader.get_ubyte();
    const ushort usize = reader.get_ushort();
    const int index = reader.get_ubyte();
    const ushort csize = reader.get_ushort();
    const float gain = reader.get_float();
    if (reader.failed()) {
        return;
    }
    // No chunk buffer holds more.
    if (csize > MULTI_VOICE_CHUNK_BYTES) {
        // Checked before the bytes are read, so that the copy below cannot run past a chunk
        // buffer.
        reader.refuse();
        return;
    }
    const ubyte* bytes = reader.get_bytes(csize);
    if (reader.failed() || bytes == nullptr) {
        return;
    }
    if (!voice_off_for_game() && Can_play) {
        const int si = find_stream(id);
        voice_stream& s = Streams[si];
        if (index > MULTI_VOICE_MAX_CHUNK) {
            log_printf_category("Network", "MULTI VOICE : flushing stream because packet index is too high!!\n");
            multi_voice_flush_stream(si);
        } else {
            s.stream_from = speaker;
            s.stream_id = id;
            s.accum_buffer_gain[index] = gain;
            s.accum_buffer_usize[index] = usize;
            s.accum_buffer_csize[index] = csize;
            // Set to 0 first, so a chunk without a buffer counts as empty rather than keeping the
            // size of an earlier message.
            s.accum_buffer_stored[index] = 0;
            if (s.accum_buffer[index] != nullptr) {
                std::memcpy(s.accum_buffer[index], bytes, csize);
                s.accum_buffer_stored[index] = csize;
            }
            s.accum_buffer_flags[index] = 1;
            // Renews the token while its holder is heard: a chunk at 3000 ms moves the expiry to
            // 10000 ms.
            s.token_stamp = stamp_from_now(TOKEN_TIMEOUT_MS);
            s.stream_last_heard = timer_fixed_seconds();
            if (sender >= 0) {
                Decide_stamp = stamp_from_now(DECIDE_MS);
            }
        }
    }
    if (am_master() && sender >= 0 && target_known) {
        // reader.offset() serves as the packet's size, so the relay has to come after the last
        // field is read.
        multi_voice_route_data(reader.packet(), reader.offset(), sender, mode, target);
    }
}

// Stands in for a chunk its sender could not send: it renews the same stamps, so the message is
// not played or the token lost too early, but stores no sound.
void process_stream_dummy(multi_packet_reader& reader, int sender)
{
    log_printf_category("Network", "VOICE : PROC DATA DUMMY\n");
    net_player_record* target = nullptr;
    bool target_known = true;
    const int mode = read_mode_and_target(reader, &target, &target_known);
    const ubyte id = reader.get_ubyte();
    if (reader.failed()) {
        return;
    }
    if (!voice_off_for_game() && Can_play) {
        voice_stream& s = Streams[find_stream(id)];
        s.token_stamp = stamp_from_now(TOKEN_TIMEOUT_MS);
        s.stream_last_heard = timer_fixed_seconds();
        if (sender >= 0) {
            Decide_stamp = stamp_from_now(DECIDE_MS);
        }
    }
    if (am_master() && sender >= 0 && target_known) {
        multi_voice_route_data(reader.packet(), reader.offset(), sender, mode, target);
    }
}

void process_player_prefs(multi_packet_reader& reader, int sender)
{
    // Starts from accepting everybody, so a list replaces the earlier settings entirely and an
    // empty one lifts all mutes. Muting index 3 clears bit 8 and gives 0xFFFFFFF7. The mask has
    // room for 32 player indexes.
    uint mask = 0xFFFFFFFFu;
    // A list ends at 0xFF; every entry is a marker byte and a player id.
    for (;;) {
        const ubyte marker = reader.get_ubyte();
        if (reader.failed() || marker == 0xFF) {
            break;
        }
        const short id = reader.get_short();
        if (reader.failed()) {
            break;
        }
        const int muted = net_player_index_by_id(id);
        if (muted >= 0 && sender >= 0) {
            const player* a = Net_players[sender].m_player;
            const player* b = Net_players[muted].m_player;
            log_printf_category("Network", "Player %s muting player %s\n", a != nullptr ? a->callsign : "",
                b != nullptr ? b->callsign : "");
            mask &= ~(1u << muted);
        }
    }
    if (reader.failed() || !am_master()) {
        return;
    }
    // A list from no known player changes nobody's settings.
    if (sender < 0) {
        log_printf_category("Network", "MULTI VOICE : player preferences from an unknown sender ignored\n");
        return;
    }
    // Reached only after the whole list was read; one that breaks off leaves the previous mask in
    // force.
    Player_prefs[sender] = mask;
}

} // namespace

void multi_voice_process_packet(multi_packet_reader& reader, header_info* hinfo)
{
    const ubyte code = reader.get_ubyte();
    if (reader.failed()) {
        return;
    }
    // A client hears the others only through its server: a token or a chunk
    // from any other machine changes nothing.
    if (!am_master() && !multi_from_server(hinfo)) {
        log_printf_category("Network", "MULTI VOICE : packet from a machine that is not the server ignored\n");
        return;
    }
    // -1 for an unknown id. The token requests and releases, the relaying and the preferences all
    // need a known sender and do nothing without one.
    const int sender = net_player_index_by_id(hinfo->id);
    switch (code) {
    case VOICE_CODE_GIVE_TOKEN: {
        const ubyte id = reader.get_ubyte();
        if (reader.failed() || !Can_record) {
            return;
        }
        Local_stream_id = id;
        if (Token_requested) {
            // Recording does not start here; recording_control sees the flag in its next pass.
            Has_token = true;
        } else {
            multi_voice_release_token(); // the key was let go meanwhile
        }
        break;
    }
    case VOICE_CODE_DENY_TOKEN:
        Deny_stamp = stamp_from_now(DENY_MS);
        break;
    case VOICE_CODE_TAKE_TOKEN:
        if (Can_record) {
            Has_token = false;
        }
        break;
    case VOICE_CODE_RELEASE_TOKEN:
        if (am_master() && sender >= 0) {
            for (voice_stream& s : Streams) {
                // Only the holder's own release changes the token, so a late one from an earlier
                // speaker cannot end another player's turn.
                if (s.token_status == sender) {
                    s.token_status = MULTI_VOICE_TOKEN_RELEASED;
                }
            }
            voice_stamp(sender) = stamp_from_now(token_wait());
        }
        break;
    case VOICE_CODE_REQUEST_TOKEN:
        if (am_master() && sender >= 0) {
            multi_voice_request_token(sender);
        }
        break;
    case VOICE_CODE_PLAYER_PREFS:
        process_player_prefs(reader, sender);
        break;
    case VOICE_CODE_STREAM_DATA:
        process_stream_data(reader, sender);
        break;
    case VOICE_CODE_STREAM_DUMMY:
        process_stream_dummy(reader, sender);
        break;
    default:
        break;
    }
}

namespace {

// Decides what this machine can do and gets the buffers for it. A failure does not stop the game:
// it turns off Can_play and lets the rest go on. Can_record depends on the capture alone.
void first_init()
{
    Qos = 10;
    if (standalone()) {
        Can_record = false;
        Can_play = false;
    } else {
        if (Capture_installed) {
            Can_record = true;
        } else {
            log_printf_category("Network",
                "MULTI VOICE : Error initializing rtvoice - recording will not be possible\n");
            Can_record = false;
        }
        rtvoice_init_playback();
        Can_play = true;
        multi_voice_set_vars(10, 5000);
    }
    Chunk_count = 0;
    Next_chunk_to_send = -1;
    for (uint& prefs : Player_prefs) {
        prefs = 0xFFFFFFFFu;
    }
    Next_stream_id = 0;

    if (Can_play) {
        Multi_voice_playback_buffer = new (std::nothrow) ubyte[MULTI_VOICE_MAX_BUFFER_SIZE];
        if (Multi_voice_playback_buffer == nullptr) {
            log_printf_category("Network",
                "MULTI VOICE : Error allocating playback buffer - playback will not be possible\n");
            Can_play = false;
        }
    }
    if (Can_play) {
        // Must precede the first playback, since fill_playback_buffer uses both sizes; they stay 0
        // on a machine that cannot play.
        Sound_before_size = game_sound_size(SOUND_BEFORE_MESSAGE);
        Sound_after_size = game_sound_size(SOUND_AFTER_MESSAGE);
    }
    for (voice_stream& s : Streams) {
        clear_stream(s);
    }
    if (Can_play) {
        const int handle = rtvoice_create_playback_buffer();
        if (handle == -1) {
            log_printf_category("Network",
                "MULTI VOICE : Error getting rtvoice buffer handle - playback will not be possible!\n");
            free_chunk_buffers();
            Can_play = false;
        } else {
            for (voice_stream& s : Streams) {
                s.stream_rtvoice_handle = handle;
            }
            if (!alloc_chunk_buffers()) {
                log_printf_category("Network",
                    "MULTI VOICE : Error allocating accum buffer - playback will not be possible\n");
                // Allocation may have failed halfway, so the buffers already obtained are given
                // back here.
                free_chunk_buffers();
                Can_play = false;
            }
        }
    }
    Max_time = 5000;
    Deny_stamp = -1;
    Multi_voice_inited = true;
    Decide_stamp = -1;
}


} // namespace

void multi_voice_init()
{
    // Keeps a capture that was installed before the first call; the sound layer's is the fallback.
    if (Capture.start == nullptr) {
        use_sound_layer_capture();
    }
    if (!Multi_voice_inited) {
        first_init();
    } else {
        multi_voice_reset();
    }
}

void multi_voice_close()
{
    if (!Multi_voice_inited) {
        return;
    }
    // The tick writes to the chunk buffers from its own thread, so the capture stops before they
    // are freed.
    if (Recording && Capture.stop != nullptr) {
        Capture.stop();
    }
    free_chunk_buffers();
    rtvoice_close_playback();
    for (voice_stream& s : Streams) {
        s.stream_rtvoice_handle = -1;
    }
    clear_local_state();
    Can_record = false;
    Can_play = false;
    delete[] Multi_voice_playback_buffer;
    Multi_voice_playback_buffer = nullptr;
    Multi_voice_inited = false;
}

void multi_voice_reset()
{
    log_printf_category("Network", "MULTI VOICE : Resetting\n");
    Assertion(Multi_voice_inited, "Multi_voice_inited");
    if (!Multi_voice_inited) {
        return;
    }
    if (standalone()) {
        Can_record = false;
        Can_play = false;
    } else if (Capture_installed) {
        Can_record = true;
    }
    // The capture is stopped while Recording still tells that it runs; clear_local_state erases
    // that flag.
    if (Recording && Capture.stop != nullptr) {
        Capture.stop();
    }
    clear_local_state();
    for (uint& prefs : Player_prefs) {
        prefs = 0xFFFFFFFFu;
    }
    Next_stream_id = 0;
    for (voice_stream& s : Streams) {
        s.token_status = -1;
        s.token_stamp = -1;
    }
    Decide_stamp = -1;
}

// Drives everything that is not a packet. The order at the end matters little to the sender but
// much to the listener: a message is played only when Decide_stamp has run out, and playing or
// refusing it flushes the stream and clears the stamp.
void multi_voice_do_frame()
{
    if (!Multi_voice_inited) {
        return;
    }
    send_chunks();
    for (voice_stream& s : Streams) {
        // The sound has finished: forgetting the handle keeps multi_voice_status from asking about
        // it again.
        if (s.stream_snd_handle != -1 && ds_find_playing_channel(s.stream_snd_handle) < 0) {
            s.stream_snd_handle = -1;
        }
    }
    if (am_master()) {
        master_token_frame();
    }
    if (!standalone() && Net_player != nullptr) {
        recording_control();
    }
    if (Decide_stamp != -1 && stamp_passed(Decide_stamp)) {
        log_printf_category("Network", "MULTI VOICE : DECIDE, TIMEOUT\n");
        // A client plays what it gets without asking for preferences, as the master has filtered
        // the packets already. The master receives every speaker's chunks, so it applies its own
        // player's settings here.
        if (!am_master()) {
            multi_voice_play_stream(0);
        } else {
            const int speaker = net_player_index_by_id(Streams[0].stream_from);
            const int me = my_index();
            const bool accepts = me >= 0 && !refuses_voice(*Net_player) && speaker >= 0 &&
                                 (Player_prefs[me] & (1u << speaker)) != 0;
            if (accepts) {
                multi_voice_play_stream(0);
            } else {
                Decide_stamp = -1;
                multi_voice_flush_stream(0);
                log_printf_category("Network", "Server not playing sound because of set options!\n");
            }
        }
    }
}

void multi_voice_register_packets()
{
    multi_register_packet_handler(PKT_VOICE, multi_voice_process_packet);
}

// Each value is taken on its own, and one out of range leaves the old setting: (11, 3000) keeps
// the quality and sets the time to 3000 ms. The master also writes accepted values to
// Netgame.options.
void multi_voice_set_vars(int qos, int duration)
{
    bool changed_netgame = false;
    if (qos >= 1 && qos <= 10) {
        log_printf_category("Network", "MULTI VOICE : SETTING QOS %d\n", qos);
        Qos = qos;
        if (am_master()) {
            Netgame.options.voice_qos = static_cast<ubyte>(qos);
            changed_netgame = true;
        }
    }
    if (duration >= 1 && duration <= 5000) {
        log_printf_category("Network", "MULTI VOICE : SETTING MAX RECORD TIME %d\n", duration);
        Max_time = duration;
        if (am_master()) {
            Netgame.options.voice_record_time = duration;
            changed_netgame = true;
        }
    }
    // The clients hear of the master's new settings with the server options,
    // which the game host sends.
    if (changed_netgame && !standalone() && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
        multi_options_send_server();
    }
}

// Setting only on a difference spares the game host from sending the server options again for
// unchanged values.
void multi_voice_maybe_update_vars(int qos, int duration)
{
    if (qos != Qos || duration != Max_time) {
        multi_voice_set_vars(qos, duration);
    }
}

int multi_voice_qos()
{
    return Qos;
}

int multi_voice_max_time()
{
    return Max_time;
}

// What to show for voice, the first that applies: 1 the request was denied, 2 recording, 3 a
// message is playing, 0 nothing.
int multi_voice_status()
{
    if (Deny_stamp != -1) {
        return 1;
    }
    if (Recording) {
        return 2;
    }
    for (const voice_stream& s : Streams) {
        if (s.stream_snd_handle != -1 && ds_find_playing_channel(s.stream_snd_handle) >= 0) {
            return 3;
        }
    }
    return 0;
}

bool multi_voice_keydown()
{
    const int state = multi_current_gs_state();
    if (state == GS_STATE_OPTIONS_MENU) {
        return false;
    }
    // In a running mission the message system decides whether the player wants to talk; elsewhere,
    // the pause screen included, the key is read directly and does not count with a shift key
    // held.
    if ((Game_mode & GM_IN_MISSION) && state != GS_STATE_MULTI_PAUSED) {
        return multi_msg_voice_wanted();
    }
    return key_is_down(KEY_LAPOSTRO) && !key_is_down(KEY_LSHIFT) && !key_is_down(KEY_RSHIFT);
}

// Replaces the capture's functions; null goes back to the sound layer's. Can_record is not
// touched, so a newly installed capture counts from the next multi_voice_init or
// multi_voice_reset. Change it only while nothing is recording, or the stop call would go to the
// wrong capture.
void multi_voice_set_capture(const multi_voice_capture* capture)
{
    if (capture == nullptr) {
        use_sound_layer_capture();
        return;
    }
    Capture = *capture;
    Capture_installed = true;
}
