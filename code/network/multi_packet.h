// Game packets: one type byte and that type's fields, back to back, little
// endian, with no length prefix. This header gives the shared field
// encodings (strings, vectors, orientations, addresses and the bit-packed
// physics values of object updates), a builder and a reader bounded by the
// received datagram, the read of incoming datagrams from the unreliable path
// and the reliable connections, the walk of a datagram packet by packet and
// the dispatcher that hands every packet to the handler its type registered.
// Main thread only.
#pragma once

#include "network/multi.h"
#include "network/net_address.h"

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <cstddef>
#include <vector>

struct physics_record;

// ---- Packet types ----
// Only the listed codes are packet types; every other code, and a listed one
// whose handler is not registered, takes the unknown-type path.

constexpr ubyte PKT_OBJECT_SLOTS = 0x01;
constexpr ubyte PKT_FIRING_INFO = 0x02;
constexpr ubyte PKT_INGAME_SHIP_UPDATE = 0x03;
constexpr ubyte PKT_INGAME_SHIP_REQUEST = 0x04;
constexpr ubyte PKT_MISSION_CHECKSUM = 0x06;
constexpr ubyte PKT_RESPAWN = 0x07;
constexpr ubyte PKT_LOAD_MISSION_NOW = 0x08;
constexpr ubyte PKT_MISSION_FILENAME = 0x09;
constexpr ubyte PKT_MISSION_START = 0x0A;
constexpr ubyte PKT_REPAIR_INFO = 0x0C;
constexpr ubyte PKT_CARGO_REVEALED = 0x0E;
constexpr ubyte PKT_SHIELD_EXPLOSION = 0x0F;
constexpr ubyte PKT_SUBSYSTEM_DESTROYED = 0x10;
constexpr ubyte PKT_MISSION_REQUEST = 0x11;
constexpr ubyte PKT_STORE_STATS = 0x12;
constexpr ubyte PKT_DEBRIS_UPDATE = 0x13;
constexpr ubyte PKT_WEAPON_STATE_CHANGE = 0x14;
constexpr ubyte PKT_POST_SYNC_PLAYER = 0x15;
constexpr ubyte PKT_WSS_UPDATE = 0x16;
constexpr ubyte PKT_KICK_PLAYER = 0x17;
constexpr ubyte PKT_MISSION_GOAL_INFO = 0x18;
constexpr ubyte PKT_ASTEROID_INFO = 0x19;
constexpr ubyte PKT_PLAYER_HIT = 0x1A;
constexpr ubyte PKT_OBJECT_UPDATE = 0x1B;
constexpr ubyte PKT_SUBSYS_CARGO_REVEALED = 0x1C;
constexpr ubyte PKT_POST_SYNC_DATA = 0x20;
constexpr ubyte PKT_PLAYER_SETTINGS = 0x21;
constexpr ubyte PKT_WEAPON_SLOTS = 0x22;
constexpr ubyte PKT_PLAYER_STATS = 0x23;
constexpr ubyte PKT_SLOT_UPDATE = 0x24;
constexpr ubyte PKT_TEAM_CHANGE = 0x25;
constexpr ubyte PKT_HOST_JOIN_PROMPT = 0x27;
constexpr ubyte PKT_MULTI_OPTIONS = 0x28;
constexpr ubyte PKT_CLIENT_UPDATE = 0x29;
constexpr ubyte PKT_PRIMARY_FIRED = 0x2B;
constexpr ubyte PKT_COUNTERMEASURE_FIRED = 0x2C;
constexpr ubyte PKT_EVENT_UPDATE = 0x2D;
constexpr ubyte PKT_NON_HOMING_FIRED = 0x2E;
constexpr ubyte PKT_SECONDARY_FIRED = 0xA0;
constexpr ubyte PKT_SECONDARY_FIRED_ALT = 0xA1;
constexpr ubyte PKT_TURRET_FIRED = 0xA3;
constexpr ubyte PKT_BUTTON_INFO = 0xA4;
constexpr ubyte PKT_PLAYER_ORDER = 0xA5;
constexpr ubyte PKT_AI_INFO_UPDATE = 0xA6;
constexpr ubyte PKT_CAMPAIGN_UPDATE = 0xA7;
constexpr ubyte PKT_CAMPAIGN_UPDATE_INGAME = 0xA8;
constexpr ubyte PKT_HOMING_WEAPON_UPDATE = 0xA9;
constexpr ubyte PKT_FLAK_FIRED = 0xAA;
constexpr ubyte PKT_SELF_DESTRUCT = 0xAB;
constexpr ubyte PKT_JOIN = 0xB1;
constexpr ubyte PKT_ACCEPT = 0xB2;
constexpr ubyte PKT_DENY = 0xB3;
constexpr ubyte PKT_NOTIFY_NEW_PLAYER = 0xB4;
constexpr ubyte PKT_MISSION_LIST_REQUEST = 0xB5;
constexpr ubyte PKT_MISSION_ITEM = 0xB6;
constexpr ubyte PKT_HEARTBEAT = 0xB7;
constexpr ubyte PKT_PAUSE_REQUEST = 0xB8;
constexpr ubyte PKT_HOST_CAPTAIN_CHANGE = 0xB9;
constexpr ubyte PKT_PLAYER_LIST = 0xBB;
constexpr ubyte PKT_FIGHTER_BEAM = 0xBC;
constexpr ubyte PKT_SW_STD = 0xBD;
constexpr ubyte PKT_HUD_MSG = 0xC1;
constexpr ubyte PKT_LEAVE_GAME = 0xC2;
constexpr ubyte PKT_GAME_CHAT = 0xC3;
constexpr ubyte PKT_MISSION_MESSAGE = 0xC4;
constexpr ubyte PKT_SHIP_DEPART = 0xC5;
constexpr ubyte PKT_SHIP_CREATE = 0xC6;
constexpr ubyte PKT_ENDGAME = 0xC8;
constexpr ubyte PKT_DATA_UPDATE = 0xC9;
constexpr ubyte PKT_OBSERVER_UPDATE = 0xCA;
constexpr ubyte PKT_SQUADMSG_ORDER = 0xCB;
constexpr ubyte PKT_FORCE_END_MISSION = 0xCD;
constexpr ubyte PKT_WEAPON_DETONATE = 0xD1;
constexpr ubyte PKT_SHIP_KILL = 0xD2;
constexpr ubyte PKT_WING_CREATE = 0xD3;
constexpr ubyte PKT_SHIP_ARRIVED = 0xD4;
constexpr ubyte PKT_PING = 0xD5;
constexpr ubyte PKT_PONG = 0xD6;
constexpr ubyte PKT_FILE_XFER = 0xD7;
constexpr ubyte PKT_VOICE = 0xD8;
constexpr ubyte PKT_SERVER_DISCONNECT = 0xD9;
constexpr ubyte PKT_COUNTERMEASURE_SUCCESS = 0xDA;
constexpr ubyte PKT_REINFORCEMENT_AVAIL = 0xDB;
constexpr ubyte PKT_LIGHTNING_BOLT = 0xDC;
constexpr ubyte PKT_PACKET_LOSS_REPORT = 0xDD;
constexpr ubyte PKT_GAME_INFO = 0xE1;
constexpr ubyte PKT_GAME_QUERY = 0xE2;
constexpr ubyte PKT_NETGAME_UPDATE = 0xE3;
constexpr ubyte PKT_NETPLAYER_UPDATE = 0xE4;
constexpr ubyte PKT_OBJECT_UPDATE_NEW = 0xE6;
constexpr ubyte PKT_MISSION_LOG_ENTRY = 0xE7;
constexpr ubyte PKT_GAME_LIST_REQUEST = 0xE8;
constexpr ubyte PKT_COUNTDOWN = 0xE9;
constexpr ubyte PKT_TEAM_ENTRY_LIST = 0xEA;
constexpr ubyte PKT_EMP_EFFECT = 0xEB;
constexpr ubyte PKT_CARGO_HIDDEN = 0xEC;
constexpr ubyte PKT_SUBSYS_CARGO_HIDDEN = 0xED;
constexpr ubyte PKT_VARIABLE_UPDATE = 0xF0;
constexpr ubyte PKT_SEXP = 0xF1;

// Whether the code is one of the listed packet types.
bool multi_packet_type_listed(int type);
// Whether a machine that is no connected player may send the type.
bool multi_packet_type_from_stranger(int type);

// ---- Receive context ----

// What every handler gets with its packet.
struct header_info {
    int bytes_processed = 0; // the packet's length, type byte included
    net_address addr;        // the sender as the transport reported it
    short id = -1;           // the sender's player id, -1 when no connected player has its address
};

// What the walk sets as bytes processed to drop the rest of a datagram.
constexpr int MULTI_PACKET_DROP_REST = 10000;

// ---- Building ----
// Every append asserts that the packet stays below MAX_PACKET_SIZE, so that a
// finished packet is at most MAX_PACKET_SIZE - 1 bytes.

class multi_packet_builder {
public:
    explicit multi_packet_builder(ubyte type);

    void add_ubyte(ubyte value);
    void add_byte(sbyte value);
    void add_short(short value);
    void add_ushort(ushort value);
    void add_int(int value);
    void add_uint(uint value);
    void add_float(float value);
    // Length byte, then the text without its terminator.
    void add_string(const char* text);
    // Signed 32-bit length, then the bytes.
    void add_long_string(const char* text);
    void add_vector(const vec3d& value);
    void add_orient(const matrix& value);
    void add_net_addr(const net_address& value);
    // Bytes packed elsewhere (the bit-packed values).
    void add_bytes(const ubyte* bytes, int count);

    const ubyte* data() const { return m_data; }
    int size() const { return m_size; }

private:
    bool room_for(std::size_t count) const;
    template <typename T>
    void add_value(T value);

    ubyte m_data[MAX_PACKET_SIZE] = {};
    int m_size = 0;
};

// The orientation field: r.x, r.y, u.x, u.y and a byte of sign bits, 17 bytes.
constexpr int MULTI_ORIENT_SIZE = 17;
void multi_add_orient(ubyte* packet, int& packet_size, const matrix* orient);
void multi_get_orient(const ubyte* packet, int& offset, matrix* orient);

// The address field: 16 address bytes and the port, 18 bytes.
constexpr int MULTI_NET_ADDR_SIZE = 18;
void add_net_addr(ubyte* packet, int& packet_size, const net_address* address);
void get_net_addr(const ubyte* packet, int& offset, net_address* address);

// ---- Reading ----

// Reads a packet's fields in order from behind its type byte. A field that
// would reach beyond the received bytes is not read: the reader fails, the
// destination is zeroed, and the dispatcher refuses the packet and the rest
// of the datagram. A reader that steps over a packet (one that reached a
// machine its handler is not written for) reads the fields as usual but
// reports itself failed, so that the handler takes the packet's length and
// leaves its content alone.
class multi_packet_reader {
public:
    multi_packet_reader(const ubyte* packet, int available, bool stepping_over = false);

    ubyte get_ubyte();
    sbyte get_byte();
    short get_short();
    ushort get_ushort();
    int get_int();
    uint get_uint();
    float get_float();
    // Copies at most capacity - 1 bytes and a terminator, and always steps over
    // the whole string, so that the fields behind it are found.
    void get_string(char* dest, std::size_t capacity);
    void get_long_string(char* dest, std::size_t capacity);
    vec3d get_vector();
    matrix get_orient();
    net_address get_net_addr();
    // The next count bytes, null (and a failed reader) when fewer are left;
    // for the bit-packed values.
    const ubyte* get_bytes(int count);
    // Steps back over bytes the reader gave too many of (a bit-packed value
    // whose length shows only once it is read).
    void unread(int count);

    // Marks the packet unusable: the rest of the datagram is dropped.
    void refuse() { m_failed = true; }
    // Reads the rest of the packet only for its length, as for a packet that
    // reached a machine its handler is not written for: for a handler that
    // learns from what it read that it must not act on the packet.
    void step_over() { m_stepping_over = true; }
    // Whether the handler must not act on what it read: the datagram ended
    // inside the packet, the packet was refused, or it is only stepped over.
    bool failed() const { return m_failed || m_stepping_over; }
    // Whether reading must stop: the datagram ended inside the packet, or the
    // packet was refused. A handler that reads on by what it has read (a
    // count, entries up to a marker) tests this, so that a packet it steps
    // over is still read to its end.
    bool ran_out() const { return m_failed; }
    // Bytes used so far, type byte included.
    int offset() const { return m_offset; }
    // Bytes of the datagram from the type byte on.
    int available() const { return m_available; }
    const ubyte* packet() const { return m_packet; }

private:
    bool take(int count);
    template <typename T>
    T get_value();

    const ubyte* m_packet;
    int m_available;
    int m_offset = 1;
    bool m_failed = false;
    bool m_stepping_over = false;
};

// ---- Dispatch ----

// Which machine a handler is written for. Any connected peer can send any
// type: a packet that reaches another machine is stepped over, its handler
// reading its fields without acting on them, and the packets behind it are
// handled.
enum class multi_packet_role { Any, Master, Client, Standalone };

// Reads the packet's fields through the reader, and acts on them only when
// the reader has not failed: a failed reader means the datagram ended inside
// the packet, which is then refused with the rest of the datagram, or that
// the packet is stepped over. The packet's length is where the reader stands
// afterwards; a handler that cannot use a packet still reads its fields.
using multi_packet_handler = void (*)(multi_packet_reader& reader, header_info* hinfo);

// Registers the handler of a listed type, replacing any earlier one; false
// for a type that is not listed. A null handler unregisters.
bool multi_register_packet_handler(int type, multi_packet_handler handler,
    multi_packet_role role = multi_packet_role::Any);
void multi_clear_packet_handlers();
// Registers the handler of every game packet family that has one.
void multi_register_game_packet_handlers();

// Dispatches the packet at packet (available bytes of the datagram from its
// type byte on) and sets hinfo's bytes processed.
void multi_dispatch_packet(const ubyte* packet, int available, header_info* hinfo);
// Walks one datagram and dispatches its packets.
void multi_process_datagram(const ubyte* data, int length, const net_address* from, bool reliable);

// The levels of re-entry into multi_read_incoming (a handler that pumps the
// network) and the receive buffer of each.
constexpr int NUM_REENTRANT_LEVELS = 3;
constexpr int MULTI_RECEIVE_BUFFER_SIZE = 16384;
extern int Multi_read_count;
// Reads and processes everything waiting on the unreliable path and on the
// reliable connections.
void multi_read_incoming();

// The state a player joining a game in progress reaches when it is ready for
// game data; until then it drops unreliable datagrams.
constexpr int NETPLAYER_STATE_INGAME_SHIP_SELECT = 14;

// ---- Bit packer ----

struct bit_stream {
    ubyte mask = 0x80;
    int current = 0;
    ubyte* cursor = nullptr;
    ubyte* start = nullptr;
    // Reading only: the first byte that may not be loaded (null: no bound).
    // Bits beyond it read as 0 and set overrun.
    const ubyte* end = nullptr;
    bool overrun = false;
};

void bit_stream_begin(bit_stream* buffer, ubyte* data);
void bit_stream_write(bit_stream* buffer, uint value, int bits);
// Bytes used; stores the last partial byte.
int bit_stream_end(bit_stream* buffer);
uint bit_stream_read_unsigned(bit_stream* buffer, int bits);
int bit_stream_read_signed(bit_stream* buffer, int bits);
// Bytes consumed so far (a byte counts once its first bit was read).
int bit_stream_bytes_used(const bit_stream* buffer);

// ---- Packed physics values ----
// Each packs the values into data (write) or unpacks them from it, and
// returns the packet bytes written or consumed. Values beyond a field's range
// are clamped, never wrapped.

int multi_pack_unpack_position(bool write, ubyte* data, vec3d* pos);
int multi_pack_unpack_orient(bool write, ubyte* data, angles* angles_out);
int multi_pack_unpack_vel(bool write, ubyte* data, const matrix* orient, physics_record* pi);
int multi_pack_unpack_rotvel(bool write, ubyte* data, physics_record* pi);
// Packs the desired rotational velocity and unpacks into the current one;
// peers rely on this pairing.
int multi_pack_unpack_desired_vel_and_desired_rotvel(bool write, bool full, ubyte* data, physics_record* pi,
    vec3d* local_desired_vel);
// Flag bytes (0x01 health, 0x02..0x40 six further values) and their values
// in subsystem and bit order. Reading wants both lists empty; with available
// at 0 or more it reads no further than that many bytes and returns -1 when
// the list ran past them.
int multi_pack_unpack_subsystem_list(bool write, ubyte* data, std::vector<ubyte>* flags,
    std::vector<float>* subsys_data, int available = -1);
