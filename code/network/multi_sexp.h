// The records of operator effects that a multiplayer host sends its clients to
// repeat. While an operator runs on the host it writes one record into the
// one packet object: the code of the operator being evaluated, the byte count
// of its items, the items (no type tags; little-endian) and the terminator
// 0xFF. Complete records stay in the buffer until a further one would not
// fit; then they leave as one PKT_SEXP to every client, and the open record
// moves to the front. A client loads each received PKT_SEXP into the same
// object and replays it record by record with the typed reads. Main thread
// only.
#pragma once

#include "network/multi.h"

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <string>
#include <vector>

class object;
class parse_object;
class ship;
struct wing;

// Bytes of records one PKT_SEXP carries: the largest packet less its type
// byte and its length field.
constexpr int MAX_SEXP_PACKET_SIZE = MAX_PACKET_SIZE - 3;
// Ends every record.
constexpr ubyte CALLBACK_TERMINATOR = 0xFF;
constexpr ubyte SEXP_PACKET_TERMINATOR = CALLBACK_TERMINATOR;
// The size field of a record still open.
constexpr short TEMP_DATA_SIZE = -1;
// Code and size field.
constexpr int SEXP_RECORD_HEADER_SIZE = 6;

// What starts at a byte of the host's buffer; only the terminator kind is
// ever searched for.
enum sexp_item_kind {
    SEXP_ITEM_OPERATOR = 0,
    SEXP_ITEM_SIZE = 1,
    SEXP_ITEM_TERMINATOR = 2,
    SEXP_ITEM_INT = 3,
    SEXP_ITEM_SHIP = 4,
    SEXP_ITEM_TEXT = 5,
    SEXP_ITEM_PARSE_OBJECT = 6,
    SEXP_ITEM_BOOL = 7,
    SEXP_ITEM_FLOAT = 8,
    SEXP_ITEM_USHORT = 10,
    SEXP_ITEM_OBJECT = 11,
    SEXP_ITEM_WING = 12,
    SEXP_ITEM_NONE = 255,
};

// One record: the operator's code and its item bytes (what tests and the
// harness list; the wire form is the buffer's).
struct sexp_network_record {
    int op_code = 0;
    std::vector<ubyte> items;
};

class sexp_network_packet {
public:
    sexp_network_packet() { reset(); }

    // host: the records built so far; client: the received records
    ubyte data[MAX_SEXP_PACKET_SIZE];
    int packet_size = 0;            // host: bytes of data in use
    int offset = 0;                 // client: read position in data
    int type[MAX_SEXP_PACKET_SIZE]; // host: the sexp_item_kind starting at each byte
    int argument_count_index = -1;  // host: where the open record's size field is; -1 after a reset
    int current_argument_count = 0; // host: data bytes of the open record; client: of the current record not yet read
    bool cannot_send_data = false;  // host: the open record does not fit any packet; its appends are ignored
    bool callback_started = false;  // host: a record is open
    int op_num = -1;                // client: the current record's operator code, -1 when none
    int sexp_bytes_left = 0;        // client: bytes of the received packet not yet read

    // ---- Host (a multiplayer master; elsewhere every call does nothing) ----

    // Opens the record of the innermost operator under evaluation.
    void start_callback();
    // Closes it. An operator whose record fit no packet is dropped here,
    // with whatever else was buffered.
    void end_callback();

    void send_int(int value);
    void send_float(float value);
    void send_bool(bool value);
    void send_ushort(ushort value);
    // The network signature of the ship's object, of the object, of the wing
    // and of the parse object.
    void send_ship(int shipnum);
    void send_ship(const ship* shipp);
    void send_object(const object* objp);
    void send_wing(const wing* wingp);
    void send_parse_object(const parse_object* p_objp);
    // A 2-byte length and the characters, without terminator.
    void send_string(const char* text);
    void send_string(const std::string& text);
    // Three floats.
    void send_vec3d(const vec3d* value);

    // The buffer empty.
    void reset();
    // Sends the first n bytes of data as one PKT_SEXP to every client; n
    // must lie in 7..1218.
    void send_sexp_packet(int n);
    // Sends the complete records buffered so far (the end of a frame's
    // evaluation); an open record stays, moved to the front.
    void send_complete_records();

    // ---- Client ----

    // Makes the bytes (at most MAX_SEXP_PACKET_SIZE of them are taken) the
    // packet being read, from its start, with no record current; what a host
    // had buffered is gone.
    void new_packet(const ubyte* bytes, int n);
    // The next record's operator code; -1 when the packet has no record left
    // or was dropped. What the last record left unread is passed over first.
    int get_next_operator();
    // The typed reads of the current record: false when it or the packet has
    // no value left (a value beyond the received bytes reads as 0).
    bool get_int(int& value);
    bool get_float(float& value); // an infinity or a NaN is passed over: false, value unchanged
    bool get_bool(bool& value);
    bool get_short(ushort& value);
    bool get_ship(int& shipnum);
    bool get_ship(ship*& shipp);
    bool get_object(object*& objp);
    bool get_wing(wing*& wingp);
    bool get_parse_object(parse_object*& p_objp);
    // A text that does not fit the buffer (its terminator included) is
    // passed over with a warning and leaves the buffer empty.
    bool get_string(char* buffer, int buffer_size = 32);
    bool get_string(std::string& text);
    bool get_vec3d(vec3d* value);
    // Ends a record whose items were all read: past its terminator, or the
    // rest of the packet dropped when the terminator is not there.
    void finished_callback();
    // Ends a record whose items are not wanted; false when it had no
    // terminator where its size says.
    bool discard_remaining_callback_data();
    // Subtracts bytes read from the packet's and the record's counts, with a
    // warning when either falls below 0.
    void reduce_counts(int bytes);

private:
    bool writing() const;
    // Makes room for k more bytes (see the .cpp); false when there is none.
    bool ensure_space(int k);
    // Moves the bytes behind the terminator at t to the front, after the
    // complete records up to it were sent.
    void send_through(int t);
    void append(sexp_item_kind kind, const void* bytes, int width);
    // Copies w bytes; a value the received bytes end inside reads as 0. What
    // it found: nothing left, a cut value or a whole one.
    int read(void* bytes, int w);
    int read_byte();
};

extern sexp_network_packet Current_sexp_network_packet;

// Drops whatever the host buffered (mission load).
void multi_sexp_reset();

// Master: sends the complete records still buffered.
void multi_sexp_send_complete_records();

// A client's received records: loaded into Current_sexp_network_packet and
// replayed (multi_sexp_eval). Only a multiplayer client replays anything.
void multi_handle_sexp_packet(const ubyte* data, int size);

// The records of a buffer of records as they follow each other; a record cut
// short keeps what it has.
std::vector<sexp_network_record> multi_sexp_records_of(const ubyte* bytes, int size);

// Tests watch the host's output through this: called with the record bytes of
// every PKT_SEXP the host sends, before it is queued. Null: none.
using multi_sexp_sent_hook = void (*)(const ubyte* records, int size);
void multi_sexp_set_sent_hook(multi_sexp_sent_hook hook);

// The PKT_SEXP handler's registration.
void multi_sexp_register_packets();
