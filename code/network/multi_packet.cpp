/*
 * Builds network packets, reads them back and hands received ones to their handlers. A builder
 * collects a type byte and little-endian fields in a fixed buffer; a reader takes them back in the
 * same order and, once the data runs short, stays failed and yields zeros. Incoming data passes
 * from multi_read_incoming, which drains the sockets, through multi_process_datagram, which
 * identifies the sender and walks the packets lying end to end, to multi_dispatch_packet, which
 * calls the handler. Packets carry no overall length, so the next one is found only where a
 * handler stopped reading. Handlers have to be registered before data is read, since a type
 * without one discards the rest of its datagram.
 */
#include "network/multi_packet.h"

#include "network/multi_local.h"
#include "network/vlnet2.h"

#include "io/timer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// How many calls of multi_read_incoming are under way; it also picks the receive buffer.
int Multi_read_count = 0;

namespace {

// The listed packet types.
constexpr ubyte Listed_types[] = {
    PKT_OBJECT_SLOTS, PKT_FIRING_INFO, PKT_INGAME_SHIP_UPDATE, PKT_INGAME_SHIP_REQUEST, PKT_MISSION_CHECKSUM,
    PKT_RESPAWN, PKT_LOAD_MISSION_NOW, PKT_MISSION_FILENAME, PKT_MISSION_START, PKT_REPAIR_INFO,
    PKT_CARGO_REVEALED, PKT_SHIELD_EXPLOSION, PKT_SUBSYSTEM_DESTROYED, PKT_MISSION_REQUEST, PKT_STORE_STATS,
    PKT_DEBRIS_UPDATE, PKT_WEAPON_STATE_CHANGE, PKT_POST_SYNC_PLAYER, PKT_WSS_UPDATE, PKT_KICK_PLAYER,
    PKT_MISSION_GOAL_INFO, PKT_ASTEROID_INFO, PKT_PLAYER_HIT, PKT_OBJECT_UPDATE, PKT_SUBSYS_CARGO_REVEALED,
    PKT_POST_SYNC_DATA, PKT_PLAYER_SETTINGS, PKT_WEAPON_SLOTS, PKT_PLAYER_STATS, PKT_SLOT_UPDATE,
    PKT_TEAM_CHANGE, PKT_HOST_JOIN_PROMPT, PKT_MULTI_OPTIONS, PKT_CLIENT_UPDATE, PKT_PRIMARY_FIRED,
    PKT_COUNTERMEASURE_FIRED, PKT_EVENT_UPDATE, PKT_NON_HOMING_FIRED, PKT_SECONDARY_FIRED,
    PKT_SECONDARY_FIRED_ALT, PKT_TURRET_FIRED, PKT_BUTTON_INFO, PKT_PLAYER_ORDER, PKT_AI_INFO_UPDATE,
    PKT_CAMPAIGN_UPDATE, PKT_CAMPAIGN_UPDATE_INGAME, PKT_HOMING_WEAPON_UPDATE, PKT_FLAK_FIRED,
    PKT_SELF_DESTRUCT, PKT_JOIN, PKT_ACCEPT, PKT_DENY, PKT_NOTIFY_NEW_PLAYER, PKT_MISSION_LIST_REQUEST,
    PKT_MISSION_ITEM, PKT_HEARTBEAT, PKT_PAUSE_REQUEST, PKT_HOST_CAPTAIN_CHANGE, PKT_PLAYER_LIST,
    PKT_FIGHTER_BEAM, PKT_SW_STD, PKT_HUD_MSG, PKT_LEAVE_GAME, PKT_GAME_CHAT, PKT_MISSION_MESSAGE,
    PKT_SHIP_DEPART, PKT_SHIP_CREATE, PKT_ENDGAME, PKT_DATA_UPDATE, PKT_OBSERVER_UPDATE, PKT_SQUADMSG_ORDER,
    PKT_FORCE_END_MISSION, PKT_WEAPON_DETONATE, PKT_SHIP_KILL, PKT_WING_CREATE, PKT_SHIP_ARRIVED, PKT_PING,
    PKT_PONG, PKT_FILE_XFER, PKT_VOICE, PKT_SERVER_DISCONNECT, PKT_COUNTERMEASURE_SUCCESS,
    PKT_REINFORCEMENT_AVAIL, PKT_LIGHTNING_BOLT, PKT_PACKET_LOSS_REPORT, PKT_GAME_INFO, PKT_GAME_QUERY,
    PKT_NETGAME_UPDATE, PKT_NETPLAYER_UPDATE, PKT_OBJECT_UPDATE_NEW, PKT_MISSION_LOG_ENTRY,
    PKT_GAME_LIST_REQUEST, PKT_COUNTDOWN, PKT_TEAM_ENTRY_LIST, PKT_EMP_EFFECT, PKT_CARGO_HIDDEN,
    PKT_SUBSYS_CARGO_HIDDEN, PKT_VARIABLE_UPDATE, PKT_SEXP,
};

// The types a machine may send before it is a connected player.
constexpr ubyte Stranger_types[] = {
    PKT_JOIN, PKT_ACCEPT, PKT_DENY, PKT_HEARTBEAT, PKT_PLAYER_LIST, PKT_DATA_UPDATE,
    PKT_PING, PKT_PONG, PKT_GAME_INFO, PKT_GAME_QUERY, PKT_GAME_LIST_REQUEST,
};

struct packet_entry {
    multi_packet_handler handler = nullptr;
    multi_packet_role role = multi_packet_role::Any;
};
// Indexed by the type byte, so 256 entries cover every value a packet can start with. A null
// handler marks a type that nobody handles.
packet_entry Packet_handlers[256];

// One buffer for each nested call of multi_read_incoming. With a single one, a handler that reads
// the network again would overwrite the datagram its caller is still walking.
ubyte Receive_buffers[NUM_REENTRANT_LEVELS][MULTI_RECEIVE_BUFFER_SIZE];

void put_bytes(ubyte* out, const void* value, std::size_t count)
{
    // The host is little-endian like the wire; copying the value's bytes is
    // the wire form.
    std::memcpy(out, value, count);
}

// The role is worked out anew for each packet. Client means any machine that is not the master, so
// it also holds for a game host playing on a standalone server.
bool role_holds(multi_packet_role role)
{
    const bool master = multi_am_master();
    switch (role) {
    case multi_packet_role::Master:
        return master;
    case multi_packet_role::Client:
        return !master;
    case multi_packet_role::Standalone:
        return (Game_mode & GM_STANDALONE_SERVER) != 0;
    case multi_packet_role::Any:
        break;
    }
    return true;
}

const char* role_name(multi_packet_role role)
{
    switch (role) {
    case multi_packet_role::Master:
        return "the master";
    case multi_packet_role::Client:
        return "a client";
    case multi_packet_role::Standalone:
        return "a standalone server";
    case multi_packet_role::Any:
        break;
    }
    return "any machine";
}

} // namespace

bool multi_packet_type_listed(int type)
{
    // The comparison is made on the int, so a type outside the byte range matches nothing.
    // multi_register_packet_handler relies on this to keep its table index valid.
    for (const ubyte listed : Listed_types) {
        if (listed == type) {
            return true;
        }
    }
    return false;
}

bool multi_packet_type_from_stranger(int type)
{
    for (const ubyte allowed : Stranger_types) {
        if (allowed == type) {
            return true;
        }
    }
    return false;
}

// ---- Building ----

multi_packet_builder::multi_packet_builder(ubyte type)
{
    m_data[0] = type;
    m_size = 1;
}

bool multi_packet_builder::room_for(std::size_t count) const
{
    // The comparison is strict, so a packet holds at most MAX_PACKET_SIZE - 1 bytes, its type byte
    // included.
    return static_cast<std::size_t>(m_size) + count < MAX_PACKET_SIZE;
}

// A block that does not fit is left out whole, so the buffer is never overrun and never ends in
// part of a block.
void multi_packet_builder::add_bytes(const ubyte* bytes, int count)
{
    Assertion(count >= 0 && room_for(static_cast<std::size_t>(count)),
        "(static_cast<size_t>(packet_size) + count) < MAX_PACKET_SIZE");
    if (count <= 0 || !room_for(static_cast<std::size_t>(count))) {
        return;
    }
    std::memcpy(m_data + m_size, bytes, static_cast<std::size_t>(count));
    m_size += count;
}

template <typename T>
void multi_packet_builder::add_value(T value)
{
    Assertion(room_for(sizeof(value)), "(static_cast<size_t>(packet_size) + sizeof(val)) < MAX_PACKET_SIZE");
    if (!room_for(sizeof(value))) {
        return;
    }
    put_bytes(m_data + m_size, &value, sizeof(value));
    m_size += static_cast<int>(sizeof(value));
}

// In these wrappers the parameter type decides how many bytes are written. The receiver has to
// read each field with the get function of the same type, or every later field shifts.
void multi_packet_builder::add_ubyte(ubyte value) { add_value(value); }
void multi_packet_builder::add_byte(sbyte value) { add_value(value); }
void multi_packet_builder::add_short(short value) { add_value(value); }
void multi_packet_builder::add_ushort(ushort value) { add_value(value); }
void multi_packet_builder::add_int(int value) { add_value(value); }
void multi_packet_builder::add_uint(uint value) { add_value(value); }
void multi_packet_builder::add_float(float value) { add_value(value); }

// Writes a length byte and then the text without its terminator, so "abc" takes 4 bytes. Null is
// sent as an empty string, and a text longer than 255 characters adds nothing.
void multi_packet_builder::add_string(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    Assertion(length <= UINT8_MAX, "strlen(msg) <= UINT8_MAX");
    Assertion(room_for(length + sizeof(ubyte)),
        "(static_cast<size_t>(packet_size) + strlen(msg) + sizeof(uint8_t)) < MAX_PACKET_SIZE");
    if (length > UINT8_MAX || !room_for(length + sizeof(ubyte))) {
        return;
    }
    m_data[m_size++] = static_cast<ubyte>(length);
    if (length > 0) {
        std::memcpy(m_data + m_size, text, length);
    }
    m_size += static_cast<int>(length);
}

void multi_packet_builder::add_long_string(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    Assertion(room_for(length + sizeof(int)),
        "(static_cast<size_t>(packet_size) + strlen(msg) + sizeof(int)) < MAX_PACKET_SIZE");
    // Length and text are checked together, so a length is never written without the text it
    // announces.
    if (!room_for(length + sizeof(int))) {
        return;
    }
    add_int(static_cast<int>(length));
    if (length > 0) {
        std::memcpy(m_data + m_size, text, length);
    }
    m_size += static_cast<int>(length);
}

void multi_packet_builder::add_vector(const vec3d& value)
{
    add_float(value.x);
    add_float(value.y);
    add_float(value.z);
}

void multi_packet_builder::add_orient(const matrix& value)
{
    // multi_add_orient writes without any check of its own, so the room for all 17 bytes is tested
    // here.
    Assertion(room_for(MULTI_ORIENT_SIZE), "(static_cast<size_t>(packet_size) + 17) < MAX_PACKET_SIZE");
    if (room_for(MULTI_ORIENT_SIZE)) {
        multi_add_orient(m_data, m_size, &value);
    }
}

void multi_packet_builder::add_net_addr(const net_address& value)
{
    // The room is tested for the whole address first, so that address and port go in together or
    // not at all.
    if (room_for(MULTI_NET_ADDR_SIZE)) {
        ::add_net_addr(m_data, m_size, &value);
    } else {
        Assertion(false, "(static_cast<size_t>(packet_size) + sizeof(addr->addr)) < MAX_PACKET_SIZE");
    }
}

// Sends four of the nine elements as floats and the signs of the other five in one byte, 17 bytes
// instead of 36. This works only for a pure rotation matrix, whose rows and columns all have
// length 1, so that the missing magnitudes follow from those sent.
void multi_add_orient(ubyte* packet, int& packet_size, const matrix* orient)
{
    const float values[4] = {orient->rvec.x, orient->rvec.y, orient->uvec.x, orient->uvec.y};
    put_bytes(packet + packet_size, values, sizeof(values));
    packet_size += static_cast<int>(sizeof(values));
    ubyte signs = 0;
    signs |= orient->rvec.z < 0.0f ? 0x01 : 0;
    signs |= orient->uvec.z < 0.0f ? 0x02 : 0;
    signs |= orient->fvec.z < 0.0f ? 0x04 : 0;
    signs |= orient->fvec.x < 0.0f ? 0x08 : 0;
    signs |= orient->fvec.y < 0.0f ? 0x10 : 0;
    packet[packet_size++] = signs;
}

// Reverses multi_add_orient and moves offset on by 17. It does not check the length, so the caller
// has to make sure that the bytes are there.
void multi_get_orient(const ubyte* packet, int& offset, matrix* orient)
{
    float values[4];
    std::memcpy(values, packet + offset, sizeof(values));
    offset += static_cast<int>(sizeof(values));
    const ubyte signs = packet[offset++];
    matrix& m = *orient;
    m.rvec.x = values[0];
    m.rvec.y = values[1];
    m.uvec.x = values[2];
    m.uvec.y = values[3];
    // Each missing element is the root of 1 minus the squares of the two others in its row or
    // column: 0.6 and 0 give 0.8. Rounding can push the squares slightly above 1, and fabs then
    // keeps the root from yielding a value that is no number.
    m.rvec.z = std::sqrt(std::fabs(1.0f - m.rvec.x * m.rvec.x - m.rvec.y * m.rvec.y));
    m.uvec.z = std::sqrt(std::fabs(1.0f - m.uvec.x * m.uvec.x - m.uvec.y * m.uvec.y));
    m.fvec.x = std::sqrt(std::fabs(1.0f - m.rvec.x * m.rvec.x - m.uvec.x * m.uvec.x));
    m.fvec.y = std::sqrt(std::fabs(1.0f - m.rvec.y * m.rvec.y - m.uvec.y * m.uvec.y));
    // This one needs rvec.z and uvec.z, so it has to come after both. It uses only their squares,
    // so their signs can still be missing.
    m.fvec.z = std::sqrt(std::fabs(1.0f - m.rvec.z * m.rvec.z - m.uvec.z * m.uvec.z));
    if (signs & 0x01) {
        m.rvec.z = -m.rvec.z;
    }
    if (signs & 0x02) {
        m.uvec.z = -m.uvec.z;
    }
    if (signs & 0x04) {
        m.fvec.z = -m.fvec.z;
    }
    if (signs & 0x08) {
        m.fvec.x = -m.fvec.x;
    }
    if (signs & 0x10) {
        m.fvec.y = -m.fvec.y;
    }
}

void add_net_addr(ubyte* packet, int& packet_size, const net_address* address)
{
    Assertion((static_cast<std::size_t>(packet_size) + sizeof(address->addr)) < MAX_PACKET_SIZE,
        "(static_cast<size_t>(packet_size) + sizeof(addr->addr)) < MAX_PACKET_SIZE");
    std::memcpy(packet + packet_size, address->addr, sizeof(address->addr));
    packet_size += static_cast<int>(sizeof(address->addr));
    Assertion((static_cast<std::size_t>(packet_size) + sizeof(address->port)) < MAX_PACKET_SIZE,
        "(static_cast<size_t>(packet_size) + sizeof(addr->port)) < MAX_PACKET_SIZE");
    // The port goes out with the bytes it has in memory, unswapped, and get_net_addr reads it back
    // the same way.
    put_bytes(packet + packet_size, &address->port, sizeof(address->port));
    packet_size += static_cast<int>(sizeof(address->port));
}

// Reads without a length check; multi_packet_reader::get_net_addr makes sure of the bytes before
// it calls this.
void get_net_addr(const ubyte* packet, int& offset, net_address* address)
{
    std::memcpy(address->addr, packet + offset, sizeof(address->addr));
    offset += static_cast<int>(sizeof(address->addr));
    std::memcpy(&address->port, packet + offset, sizeof(address->port));
    offset += static_cast<int>(sizeof(address->port));
}

// ---- Reading ----

multi_packet_reader::multi_packet_reader(const ubyte* packet, int available, bool stepping_over)
    : m_packet(packet), m_available(available), m_stepping_over(stepping_over)
{
    // A reader without data starts out failed, so every get function returns its empty value and
    // the pointer is never followed.
    if (packet == nullptr || available < 1) {
        m_available = 0;
        m_failed = true;
    }
}

// Tells whether count more bytes are there, without moving on. One failure makes all later calls
// fail, so a handler can read all its fields and test once at the end. Comparing with what is
// left, instead of adding count to the offset, keeps a huge length from the wire from overflowing.
bool multi_packet_reader::take(int count)
{
    if (m_failed || count < 0 || count > m_available - m_offset) {
        m_failed = true;
        return false;
    }
    return true;
}

template <typename T>
T multi_packet_reader::get_value()
{
    T value{};
    if (take(static_cast<int>(sizeof(value)))) {
        // Fields follow each other without padding, so a value may lie at any address; copying it
        // avoids a misaligned read.
        std::memcpy(&value, m_packet + m_offset, sizeof(value));
        m_offset += static_cast<int>(sizeof(value));
    }
    return value;
}

ubyte multi_packet_reader::get_ubyte() { return get_value<ubyte>(); }
sbyte multi_packet_reader::get_byte() { return get_value<sbyte>(); }
short multi_packet_reader::get_short() { return get_value<short>(); }
ushort multi_packet_reader::get_ushort() { return get_value<ushort>(); }
int multi_packet_reader::get_int() { return get_value<int>(); }
uint multi_packet_reader::get_uint() { return get_value<uint>(); }
float multi_packet_reader::get_float() { return get_value<float>(); }

namespace {

// Keeps at most capacity - 1 characters and always terminates: "abcdef" in a buffer of 4 becomes
// "abc". With a null or zero-sized dest nothing is stored, which lets a caller skip a string.
void copy_cut(char* dest, std::size_t capacity, const ubyte* text, std::size_t length)
{
    if (dest == nullptr || capacity == 0) {
        return;
    }
    const std::size_t kept = length < capacity - 1 ? length : capacity - 1;
    if (kept > 0) {
        std::memcpy(dest, text, kept);
    }
    dest[kept] = '\0';
}

} // namespace

void multi_packet_reader::get_string(char* dest, std::size_t capacity)
{
    // Emptied first, so that dest is a valid string even when the packet ends too early.
    if (dest != nullptr && capacity > 0) {
        dest[0] = '\0';
    }
    const int length = get_ubyte();
    if (m_failed || !take(length)) {
        return;
    }
    copy_cut(dest, capacity, m_packet + m_offset, static_cast<std::size_t>(length));
    // Moves on by the length on the wire, not by what was kept, so a cut string does not shift the
    // fields behind it.
    m_offset += length;
}

void multi_packet_reader::get_long_string(char* dest, std::size_t capacity)
{
    if (dest != nullptr && capacity > 0) {
        dest[0] = '\0';
    }
    const int length = get_int();
    // The length is a signed int from the packet. take refuses a negative one as well as one
    // beyond the remaining data.
    if (m_failed || !take(length)) {
        return;
    }
    copy_cut(dest, capacity, m_packet + m_offset, static_cast<std::size_t>(length));
    m_offset += length;
}

vec3d multi_packet_reader::get_vector()
{
    vec3d value{};
    value.x = get_float();
    value.y = get_float();
    value.z = get_float();
    // If any component is missing the whole vector becomes zero, so that no half-read one gets
    // out.
    if (m_failed) {
        value = vec3d{};
    }
    return value;
}

matrix multi_packet_reader::get_orient()
{
    matrix value{};
    if (take(MULTI_ORIENT_SIZE)) {
        multi_get_orient(m_packet, m_offset, &value);
    }
    return value;
}

net_address multi_packet_reader::get_net_addr()
{
    net_address value;
    if (take(MULTI_NET_ADDR_SIZE)) {
        ::get_net_addr(m_packet, m_offset, &value);
    }
    return value;
}

// Returns a pointer into the packet itself, not a copy. In received data it holds only until the
// next datagram is read into the same buffer, so a handler that keeps the bytes has to copy them.
const ubyte* multi_packet_reader::get_bytes(int count)
{
    if (!take(count)) {
        return nullptr;
    }
    const ubyte* bytes = m_packet + m_offset;
    m_offset += count;
    return bytes;
}

void multi_packet_reader::unread(int count)
{
    // The type byte can't be given back: at offset 5, at most 4 bytes can. A larger or negative
    // count is ignored, and a failed reader stays failed.
    if (count > 0 && count <= m_offset - 1) {
        m_offset -= count;
    }
}

// ---- Dispatch ----

bool multi_register_packet_handler(int type, multi_packet_handler handler, multi_packet_role role)
{
    // Refusing unlisted types also keeps the index below within the table. Registering a type
    // again replaces its earlier handler and role.
    if (!multi_packet_type_listed(type)) {
        return false;
    }
    Packet_handlers[type].handler = handler;
    Packet_handlers[type].role = role;
    return true;
}

void multi_clear_packet_handlers()
{
    for (packet_entry& entry : Packet_handlers) {
        entry = packet_entry();
    }
}

// Runs the handler for the packet at the start of the data and leaves in bytes_processed either
// the packet's length or MULTI_PACKET_DROP_REST. The latter is needed whenever the length can't be
// known, because the packets behind it can't be found then.
void multi_dispatch_packet(const ubyte* packet, int available, header_info* hinfo)
{
    if (packet == nullptr || available < 1) {
        hinfo->bytes_processed = MULTI_PACKET_DROP_REST;
        return;
    }
    const int type = packet[0];
    const packet_entry& entry = Packet_handlers[type];
    if (!multi_packet_type_listed(type) || entry.handler == nullptr) {
        log_printf_category("Network", "Received packet with unknown type %d\n", type);
        hinfo->bytes_processed = MULTI_PACKET_DROP_REST;
        return;
    }
    // Any connected peer can send any type: a packet written for the other
    // role is only read for its length, so that nothing of it runs where its
    // handler does not hold and the packets behind it are still found.
    const bool other_role = !role_holds(entry.role);
    if (other_role) {
        log_printf_category("Network", "Refused packet of type %d, which only %s handles\n", type,
            role_name(entry.role));
    }
    // The handler also runs for a refused packet, with the reader marked as stepping over it. It
    // therefore has to read all its fields whether or not it acts on them, or the offset taken
    // below would point into the middle of the packet.
    multi_packet_reader reader(packet, available, other_role);
    hinfo->bytes_processed = 0;
    entry.handler(reader, hinfo);
    // Tested only after the handler has returned. A handler that must not act on zeros standing in
    // for missing fields has to ask the reader itself first.
    if (reader.ran_out()) {
        log_printf_category("Network", "Received packet of type %d that ends beyond its datagram\n", type);
        hinfo->bytes_processed = MULTI_PACKET_DROP_REST;
        return;
    }
    // The offset counts from the type byte, so a type byte and one int make 5, and the next packet
    // starts there.
    hinfo->bytes_processed = reader.offset();
}

void multi_process_datagram(const ubyte* data, int length, const net_address* from, bool reliable)
{
    if (data == nullptr || from == nullptr || length <= 0) {
        return;
    }
    header_info hinfo;
    // The sender is looked up once for the whole datagram. A packet that makes it a player does
    // not change how the packets behind it are treated.
    int player_index = find_player_by_address(from);
    // A join is anyone's for one datagram: until its reliable connection
    // opens, its address speaks as a stranger's, not as a participant's.
    if (player_index >= 0 && multi_am_master() && multi_waits_for_reliable_connection(Net_players[player_index])) {
        player_index = -1;
    }
    // Only a known player gets its time stamped and its id passed on. For anyone else hinfo.id
    // keeps its initial value, and handlers have only the address to go by.
    if (player_index >= 0) {
        Net_players[player_index].last_heard_time = timer_fixed_seconds();
        hinfo.id = Net_players[player_index].player_id;
    }
    hinfo.addr = *from;

    int offset = 0;
    while (offset < length) {
        // Checked for each packet, not just the first, so a stranger can't place another type
        // behind a permitted one. The first type not allowed ends the datagram.
        if (player_index < 0 && !multi_packet_type_from_stranger(data[offset])) {
            break;
        }
        multi_dispatch_packet(data + offset, length - offset, &hinfo);
        offset += hinfo.bytes_processed;
        // MULTI_PACKET_DROP_REST is added like a length, so it has to be negative enough to bring
        // any offset below zero.
        if (offset < 0) {
            break;
        }
    }

    // Counts only what a client receives during a mission outside the reliable connection; the
    // whole datagram counts, even if part of it was dropped.
    if (!reliable && Net_player != nullptr && !(Net_player->flags & NETINFO_FLAG_AM_MASTER) &&
        (Game_mode & GM_IN_MISSION)) {
        Net_player->received_bytes += length;
    }
}

void multi_read_incoming()
{
    Assertion(Multi_read_count < NUM_REENTRANT_LEVELS, "Multi_read_count < NUM_REENTRANT_LEVELS");
    // Calls nested deeper than there are buffers return without reading; the data waits for a
    // later call.
    if (Multi_read_count < 0 || Multi_read_count >= NUM_REENTRANT_LEVELS) {
        return;
    }
    ubyte* buffer = Receive_buffers[Multi_read_count];
    ++Multi_read_count;

    // Tested again on every turn, so reading stops if a handler has shut the network down.
    while (vlnet_is_initialized()) {
        net_address from;
        const int length = vlnet_get(buffer, &from);
        if (length <= 0) {
            break;
        }
        // A player joining a running game takes datagrams off the socket but discards them until
        // it reaches ship selection. The reliable data further down is still processed.
        if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN) &&
            Net_player->state != NETPLAYER_STATE_INGAME_SHIP_SELECT) {
            log_printf_category("Network", "Tossing UDP like a good little ingame joiner...\n");
            continue;
        }
        multi_process_datagram(buffer, length, &from, false);
    }

    if (multi_am_master()) {
        for (net_player_record& np : Net_players) {
            // The master has a reliable connection to each client, so it skips itself, free slots
            // and players whose connection is not open.
            if (!MULTI_CONNECTED(np) || np.player_id == Net_player->player_id || np.reliable_socket == -1) {
                continue;
            }
            for (;;) {
                const int length = vlnet_rel_get(np.reliable_socket, buffer, MULTI_RECEIVE_BUFFER_SIZE);
                if (length <= 0) {
                    break;
                }
                // Data from a reliable socket carries no sender address, so the one stored for
                // that player is passed on.
                multi_process_datagram(buffer, length, &np.p_info.addr, true);
            }
        }
    } else if (Net_player != nullptr && Net_player->reliable_socket != -1 && Net_player->reliable_socket != 0) {
        // A client has a single reliable connection, and what arrives there counts as coming from
        // the server's address. Socket values -1 and 0 both mean that there is none.
        for (;;) {
            const int length = vlnet_rel_get(Net_player->reliable_socket, buffer, MULTI_RECEIVE_BUFFER_SIZE);
            if (length <= 0) {
                break;
            }
            multi_process_datagram(buffer, length, &Netgame.server_addr, true);
        }
    }

    // Every path after the increment has to come through here, which is why the loops above leave
    // with break. A return in between would use up one nesting level for good.
    --Multi_read_count;
}
