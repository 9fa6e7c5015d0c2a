// The records of operator effects that a multiplayer host sends its clients to
// repeat. While an operator runs on the host it writes one record: the code of
// the operator being evaluated, the byte count of its items, the items (no
// type tags; little-endian) and the terminator 0xFF. Records gather in packets
// of at most 1218 bytes. Only a multiplayer host writes anything; the packets
// are kept here until the networking code sends them. The reading side walks
// a received packet record by record and item by item. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <string>
#include <vector>

class object;
class parse_object;
class ship;
struct wing;

// The largest packet of records.
constexpr int MAX_SEXP_PACKET_SIZE = 1218;
// Ends every record.
constexpr ubyte SEXP_PACKET_TERMINATOR = 0xFF;

// One record as the host wrote it: the operator's code and its item bytes.
struct sexp_network_record {
    int op_code = 0;
    std::vector<ubyte> items;
};

class sexp_network_packet {
public:
    // ---- Writing (multiplayer host only; elsewhere every call does nothing) ----

    // Begins the record of the operator being evaluated (the top of
    // Current_sexp_operator).
    void start_callback();
    // Closes it: the terminator and the byte count. A record that does not
    // fit the current packet starts the next one; one too big for any packet
    // is dropped with a warning.
    void end_callback();

    void send_int(int value);
    void send_float(float value);
    void send_bool(bool value);
    void send_ushort(ushort value);
    // A 2-byte length and the characters, without terminator.
    void send_string(const char* text);
    void send_string(const std::string& text);
    // The 2-byte network signature of the ship's object, of the object, of
    // the parse object, of the wing.
    void send_ship(int shipnum);
    void send_ship(const ship* shipp);
    void send_object(const object* objp);
    void send_parse_object(const parse_object* p_objp);
    void send_wing(const wing* wingp);

    // The finished packets, oldest first, then the one being filled. Each
    // holds whole records.
    const std::vector<std::vector<ubyte>>& finished_packets() const { return m_finished; }
    const std::vector<ubyte>& current_packet() const { return m_packet; }
    // Every record held, in the order written.
    std::vector<sexp_network_record> records() const;
    // Whether a record is being written.
    bool in_callback() const { return m_in_callback; }

    // ---- Reading (a received packet) ----

    // Makes data (at most MAX_SEXP_PACKET_SIZE bytes are taken) the packet
    // being read, from its start, with no record current.
    void load_received(const ubyte* data, int size);
    // Reads the next record's code and byte count; -1 when the packet has no
    // complete header left. What a record still current left behind is
    // skipped first, up to and past its terminator, with a warning; without
    // a terminator the rest of the packet is dropped and -1 returned.
    int get_next_operator();
    // The operator of the current record, -1 when none is current.
    int current_operator() const { return m_current_operator; }
    // After a record's items: true, stepping past the terminator and leaving
    // no record current, when the next byte is the terminator; false (nothing
    // read) otherwise.
    bool end_of_record();
    // Item readers of the current record: false, reading nothing, when the
    // record or the packet has too few bytes left.
    bool get_int(int& value);
    bool get_float(float& value); // an infinity or a NaN is passed over: false, value unchanged
    bool get_bool(bool& value);
    bool get_ushort(ushort& value);
    // At most buffer_size - 1 characters are kept, the rest skipped with a
    // warning; the buffer is always terminated.
    bool get_string(char* buffer, int buffer_size);
    bool get_string(std::string& text);
    // The ship index of the ship object with the read signature (false and a
    // warning when it names no ship).
    bool get_ship(int& shipnum);
    bool get_object(object*& objp);
    bool get_parse_object(parse_object*& p_objp);
    // Subtracts bytes read directly from the packet's and the record's counts;
    // a count that would go below 0 is warned about and stays 0.
    void reduce_counts(int bytes);
    // Drops the rest of the packet: nothing more is read from it.
    void discard_packet();
    // Bytes left in the current record's items and in the packet.
    int record_bytes_left() const { return m_record_left; }
    int packet_bytes_left() const { return m_read_left; }
    // Skips the current record's remaining items, up to its terminator.
    // False when the terminator is not where the byte count says: then the
    // rest of the packet is dropped.
    bool discard_remaining_data();

    // Everything back to empty.
    void reset();

private:
    bool writing() const;
    // Steps past what the current record left and its terminator (see
    // get_next_operator); false when the packet was dropped.
    bool skip_rest_of_record();
    void put(const void* bytes, int count);
    bool take(void* bytes, int count);

    // Writing.
    std::vector<std::vector<ubyte>> m_finished;
    std::vector<ubyte> m_packet;
    std::vector<ubyte> m_record;
    bool m_in_callback = false;

    // Reading.
    std::vector<ubyte> m_received;
    int m_read_position = 0;
    int m_read_left = 0;
    int m_record_left = 0;
    int m_current_operator = -1;
    bool m_record_current = false; // a header was read and its terminator not yet passed
};

extern sexp_network_packet Current_sexp_network_packet;

// Drops whatever was recorded for the mission that ends.
void multi_sexp_reset();

// A received packet of operator records: at most MAX_SEXP_PACKET_SIZE bytes
// of it are loaded into Current_sexp_network_packet and replayed
// (multi_sexp_eval). Only a multiplayer client replays anything.
void multi_handle_sexp_packet(const ubyte* data, int size);
