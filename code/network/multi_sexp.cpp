/*
 * Carries the effects of mission operators from the master to the clients as a row of byte
 * records, each an operator code of four bytes, an argument length of two, the arguments and a
 * terminator. On the master an operator calls start_callback, the send functions and end_callback;
 * finished records wait in Current_sexp_network_packet until space runs out or
 * send_complete_records is called. On a client, multi_handle_sexp_packet loads the received bytes
 * into that same object and starts multi_sexp_eval, and the get functions take the values out
 * again. The bytes carry no type marks, so reads must follow the order and widths of the writes
 * exactly.
 */
#include "network/multi_sexp.h"

#include "network/multi_msgs_local.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"

#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_replay.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

sexp_network_packet Current_sexp_network_packet;

namespace {

// Called with the bare record bytes of each packet about to leave; null when nobody listens.
multi_sexp_sent_hook Sent_hook = nullptr;

// What a read found.
constexpr int READ_NOTHING = 0; // the record or the packet had no byte left
// Kept apart from READ_NOTHING because the simple getters then store a zero value, whereas with
// nothing to read they leave the caller's variable as it was.
constexpr int READ_CUT = 1;     // the received bytes ended inside the value
constexpr int READ_WHOLE = 2;

const char* innermost_operator_name()
{
    return Current_sexp_operator.empty() ? "<none>" : sexp_operator_name_of(Current_sexp_operator.back());
}

// Lowest byte first, whatever the machine's own byte order: the bytes 0x34 0x12 give 0x1234.
std::uint32_t get_le(const ubyte* in, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    }
    return value;
}

// The reverse of get_le; bits above the given number of bytes are dropped.
void put_le(ubyte* out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<ubyte>(value >> (8 * i));
    }
}

} // namespace

// ---- Host ----

bool sexp_network_packet::writing() const
{
    return MULTIPLAYER_MASTER;
}

// Sends the bytes up to and including the terminator at index t and moves the rest to the front.
// With 30 bytes buffered and t at 19, 20 bytes leave and 10 remain.
void sexp_network_packet::send_through(int t)
{
    send_sexp_packet(t + 1);
    const int rest = packet_size - (t + 1);
    // Source and destination may overlap, which memmove allows and memcpy does not. The marks in
    // type must move along with the bytes they describe.
    std::memmove(data, data + t + 1, static_cast<std::size_t>(rest));
    std::memmove(type, type + t + 1, static_cast<std::size_t>(rest) * sizeof(type[0]));
    packet_size = rest;
    // Only the first byte of an item gets a mark, so the bytes behind it must already be unmarked.
    // An old terminator mark left here could end up inside a later number and be taken for the end
    // of a record.
    for (int i = packet_size; i < MAX_SEXP_PACKET_SIZE; ++i) {
        type[i] = SEXP_ITEM_NONE;
    }
    // The open record's length field has moved too: when the record began at 20 its length field
    // was at 24, and after 20 bytes left it is at 4.
    if (callback_started) {
        argument_count_index -= t + 1;
    }
}

// Room for k more bytes: when they would not fit, the complete records
// buffered leave as one packet and the open record moves to the front. An
// operator whose record alone does not fit an empty packet is marked
// oversize, once, with a warning.
bool sexp_network_packet::ensure_space(int k)
{
    // Strictly less, so one byte always stays free: with 10 bytes left, 9 fit and 10 do not.
    if (packet_size + k < MAX_SEXP_PACKET_SIZE) {
        return true;
    }
    int t = -1;
    // Looks for the last terminator in the marks, not in the data, because an argument byte may
    // happen to have the terminator's value.
    for (int i = packet_size - 1; i >= 1; --i) {
        if (type[i] == SEXP_ITEM_TERMINATOR) {
            t = i;
            break;
        }
    }
    if (t >= SEXP_RECORD_HEADER_SIZE + 1) {
        send_through(t);
        // What is left is the open record alone; it may still be too big for
        // what comes.
        if (packet_size + k < MAX_SEXP_PACKET_SIZE) {
            return true;
        }
    }
    if (!cannot_send_data) {
        report_warning(LOCATION,
            "Sexp %s has attempted to write too much data to a single packet. It is advised that you split this SEXP "
            "up into smaller ones",
            innermost_operator_name());
        cannot_send_data = true;
    }
    return false;
}

// Opens a record for the innermost running operator. The argument count is not cleared here;
// end_callback and reset leave it at 0.
void sexp_network_packet::start_callback()
{
    if (!writing()) {
        return;
    }
    Assertion(!Current_sexp_operator.empty(), "!Current_sexp_operator.empty()");
    const int code = Current_sexp_operator.empty() ? -1 : Current_sexp_operator.back();
    const bool room = ensure_space(SEXP_RECORD_HEADER_SIZE + 2);
    // Set even when there is no room, so that the matching end_callback finds an open record and
    // can drop it.
    callback_started = true;
    if (!room) {
        // Dropped at its end, as any oversize record.
        cannot_send_data = true;
        argument_count_index = -1;
        return;
    }
    type[packet_size] = SEXP_ITEM_OPERATOR;
    put_le(data + packet_size, static_cast<std::uint32_t>(code), 4);
    packet_size += 4;
    argument_count_index = packet_size;
    type[packet_size] = SEXP_ITEM_SIZE;
    // A placeholder that holds the two bytes; end_callback writes the real length over it once the
    // arguments are known.
    put_le(data + packet_size, static_cast<std::uint16_t>(TEMP_DATA_SIZE), 2);
    packet_size += 2;
}

void sexp_network_packet::append(sexp_item_kind kind, const void* bytes, int width)
{
    if (!writing() || cannot_send_data) {
        return;
    }
    if (!callback_started) {
        report_warning(LOCATION, "Attempt to send data in multi_sexp without first starting a callback");
        return;
    }
    // May send earlier records and move the open one, so packet_size must not be read for the
    // write position before this call.
    if (!ensure_space(width)) {
        return;
    }
    type[packet_size] = kind;
    std::memcpy(data + packet_size, bytes, static_cast<std::size_t>(width));
    packet_size += width;
    current_argument_count += width;
}

void sexp_network_packet::end_callback()
{
    if (!writing()) {
        return;
    }
    if (!callback_started) {
        report_warning(LOCATION, "Attempt to end a callback in multi_sexp that was never started");
        return;
    }
    // Must run while callback_started is still set: if this sends earlier records, send_through
    // uses that flag to correct argument_count_index, which is needed below.
    const bool room = ensure_space(1);
    callback_started = false;
    if (cannot_send_data || !room || argument_count_index < 0) {
        // Dropping the record empties the whole buffer and also lifts the oversize mark, so the
        // next operator can send again.
        reset();
        return;
    }
    type[packet_size] = SEXP_ITEM_TERMINATOR;
    data[packet_size] = CALLBACK_TERMINATOR;
    // The length covers the arguments only, without header or terminator: an int and a bool give 4
    // + 1 = 5.
    put_le(data + argument_count_index, static_cast<std::uint16_t>(current_argument_count), 2);
    ++packet_size;
    current_argument_count = 0;
}

void sexp_network_packet::send_int(int value)
{
    ubyte bytes[4];
    put_le(bytes, static_cast<std::uint32_t>(value), 4);
    append(SEXP_ITEM_INT, bytes, 4);
}

// The float's bit pattern travels unchanged as a four-byte integer, which gives it the same byte
// order as the other numbers.
void sexp_network_packet::send_float(float value)
{
    std::uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a float takes four bytes");
    std::memcpy(&bits, &value, sizeof(bits));
    ubyte bytes[4];
    put_le(bytes, bits, 4);
    append(SEXP_ITEM_FLOAT, bytes, 4);
}

void sexp_network_packet::send_bool(bool value)
{
    const ubyte byte = value ? 1 : 0;
    append(SEXP_ITEM_BOOL, &byte, 1);
}

void sexp_network_packet::send_ushort(ushort value)
{
    ubyte bytes[2];
    put_le(bytes, value, 2);
    append(SEXP_ITEM_USHORT, bytes, 2);
}

void sexp_network_packet::send_ship(int shipnum)
{
    send_ship(shipnum >= 0 && shipnum < MAX_SHIPS ? &Ships[shipnum] : nullptr);
}

void sexp_network_packet::send_ship(const ship* shipp)
{
    // Ships travel as net signatures, which get_ship turns back into a local index. A missing ship
    // is sent as 0 and still takes its two bytes, so the items behind it stay in place.
    const ushort signature =
        shipp != nullptr && shipp->objnum >= 0 && shipp->objnum < MAX_OBJECTS ? Objects[shipp->objnum].net_signature : 0;
    ubyte bytes[2];
    put_le(bytes, signature, 2);
    append(SEXP_ITEM_SHIP, bytes, 2);
}

void sexp_network_packet::send_object(const object* objp)
{
    ubyte bytes[2];
    put_le(bytes, objp != nullptr ? objp->net_signature : 0, 2);
    append(SEXP_ITEM_OBJECT, bytes, 2);
}

void sexp_network_packet::send_wing(const wing* wingp)
{
    ubyte bytes[2];
    put_le(bytes, wingp != nullptr ? wingp->net_signature : 0, 2);
    append(SEXP_ITEM_WING, bytes, 2);
}

void sexp_network_packet::send_parse_object(const parse_object* p_objp)
{
    ubyte bytes[2];
    put_le(bytes, p_objp != nullptr ? p_objp->net_signature : 0, 2);
    append(SEXP_ITEM_PARSE_OBJECT, bytes, 2);
}

// Writes a length of two bytes and then the characters without a closing zero, so "abc" takes five
// bytes. Null is sent as an empty text.
void sexp_network_packet::send_string(const char* text)
{
    if (!writing() || cannot_send_data) {
        return;
    }
    // A text longer than any packet cannot be sent; its length is clamped so
    // that the space check refuses it rather than the length field wrapping.
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    const int count = static_cast<int>(std::min<std::size_t>(length, MAX_SEXP_PACKET_SIZE));
    if (!callback_started) {
        report_warning(LOCATION, "Attempt to send data in multi_sexp without first starting a callback");
        return;
    }
    // Length and characters are checked as one, so that a text is written whole or not at all.
    if (!ensure_space(count + 2)) {
        return;
    }
    type[packet_size] = SEXP_ITEM_TEXT;
    put_le(data + packet_size, static_cast<std::uint16_t>(count), 2);
    if (count > 0) {
        std::memcpy(data + packet_size + 2, text, static_cast<std::size_t>(count));
    }
    packet_size += count + 2;
    current_argument_count += count + 2;
}

void sexp_network_packet::send_string(const std::string& text)
{
    // A zero character inside the string ends the text that is sent.
    send_string(text.c_str());
}

void sexp_network_packet::send_vec3d(const vec3d* value)
{
    // Null is sent as the zero vector, so the item takes its twelve bytes in either case.
    const vec3d v = value != nullptr ? *value : vec3d{};
    send_float(v.x);
    send_float(v.y);
    send_float(v.z);
}

// Clears the state of both directions. Records not yet sent are discarded, not flushed.
void sexp_network_packet::reset()
{
    std::memset(data, 0, sizeof(data));
    for (int& kind : type) {
        kind = SEXP_ITEM_NONE;
    }
    packet_size = 0;
    argument_count_index = -1;
    current_argument_count = 0;
    cannot_send_data = false;
    callback_started = false;
    offset = 0;
    op_num = -1;
    sexp_bytes_left = 0;
}

// Sends the first n buffered bytes but leaves them in the buffer; send_through is what removes
// them.
void sexp_network_packet::send_sexp_packet(int n)
{
    Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    // Even a record without arguments is one byte longer than its header, because of the
    // terminator.
    if (n <= SEXP_RECORD_HEADER_SIZE) {
        report_warning(LOCATION, "Invalid call to send_sexp_packet. Not enough data included!");
        return;
    }
    if (n > MAX_SEXP_PACKET_SIZE) {
        report_warning(LOCATION, "Invalid call to send_sexp_packet. Too much data included!");
        return;
    }
    if (Sent_hook != nullptr) {
        Sent_hook(data, n);
    }
    // Built by hand: with the largest n the packet takes the whole datagram.
    ubyte packet[MAX_PACKET_SIZE];
    packet[0] = PKT_SEXP;
    // process_sexp_packet reads this length first and then takes that many record bytes.
    put_le(packet + 1, static_cast<std::uint16_t>(n), 2);
    std::memcpy(packet + 3, data, static_cast<std::size_t>(n));
    net_send_to_all_reliable(packet, n + 3);
}

void sexp_network_packet::send_complete_records()
{
    if (!writing()) {
        return;
    }
    // Everything up to the last terminator is complete, so one backward search finds all there is
    // to send. A record still open behind it stays buffered.
    for (int i = packet_size - 1; i >= SEXP_RECORD_HEADER_SIZE; --i) {
        if (type[i] == SEXP_ITEM_TERMINATOR) {
            send_through(i);
            return;
        }
    }
}

// ---- Client ----

void sexp_network_packet::new_packet(const ubyte* bytes, int n)
{
    // The buffer now holds received records: nothing of a host's is left.
    for (int& kind : type) {
        kind = SEXP_ITEM_NONE;
    }
    packet_size = 0;
    argument_count_index = -1;
    cannot_send_data = false;
    callback_started = false;
    // A null pointer or a negative size counts as an empty packet, and a size beyond the buffer is
    // cut to it.
    const int count = bytes == nullptr ? 0 : std::max(0, std::min(n, MAX_SEXP_PACKET_SIZE));
    if (count > 0) {
        std::memcpy(data, bytes, static_cast<std::size_t>(count));
    }
    offset = 0;
    op_num = -1;
    current_argument_count = 0;
    sexp_bytes_left = count;
}

// Returns 0 to 255, or -1 at the end of the received bytes. It leaves current_argument_count
// alone, which the skipping loops rely on.
int sexp_network_packet::read_byte()
{
    if (sexp_bytes_left <= 0 || offset < 0 || offset >= MAX_SEXP_PACKET_SIZE) {
        return -1;
    }
    const int byte = data[offset];
    ++offset;
    --sexp_bytes_left;
    return byte;
}

int sexp_network_packet::get_next_operator()
{
    // A count other than 0 means the last operator did not read exactly its arguments. The rest is
    // skipped up to the terminator, so that the next header is read from the right place.
    if (current_argument_count != 0) {
        const char* name = sexp_operator_name_of(op_num);
        const int claimed = current_argument_count;
        bool found_terminator = false;
        for (int skipped = 0; skipped < claimed; ++skipped) {
            const int byte = read_byte();
            if (byte < 0) {
                break;
            }
            if (byte == CALLBACK_TERMINATOR) {
                report_warning(LOCATION,
                    "%s has returned to multi_sexp_eval() claiming %d arguments left. %d actually found. Trace out "
                    "and fix this!",
                    name, claimed, skipped);
                found_terminator = true;
                break;
            }
        }
        current_argument_count = 0;
        if (!found_terminator) {
            if (read_byte() == CALLBACK_TERMINATOR) {
                report_warning(LOCATION,
                    "%s has returned to multi_sexp_eval() without removing all the data the server wrote during its "
                    "callback. Trace out and fix this!",
                    name);
                op_num = -1;
            } else {
                report_warning(LOCATION,
                    "%s has returned to multi_sexp_eval() without finding the terminator. Discarding packet! Trace "
                    "out and fix this!",
                    name);
                // Without a terminator where one is due, the start of the next record is unknown,
                // so the rest of the packet is given up.
                sexp_bytes_left = 0;
                op_num = -1;
                return -1;
            }
        }
    }
    if (sexp_bytes_left <= 0) {
        sexp_bytes_left = 0;
        op_num = -1;
        return -1;
    }
    if (sexp_bytes_left < SEXP_RECORD_HEADER_SIZE + 1) {
        // A header that leaves no room for its terminator cannot be a record.
        report_warning(LOCATION, "A record of the host's operator packet is cut short (%d bytes left). Discarding the "
                                 "rest of the packet",
            sexp_bytes_left);
        sexp_bytes_left = 0;
        op_num = -1;
        return -1;
    }
    op_num = static_cast<int>(get_le(data + offset, 4));
    current_argument_count = static_cast<short>(get_le(data + offset + 4, 2));
    offset += SEXP_RECORD_HEADER_SIZE;
    sexp_bytes_left -= SEXP_RECORD_HEADER_SIZE;
    return op_num;
}

// Takes off the full width of a value even when it was cut short. The bytes left may then go below
// zero, which ends all further reading of the packet.
void sexp_network_packet::reduce_counts(int bytes)
{
    sexp_bytes_left -= bytes;
    current_argument_count -= bytes;
    if (sexp_bytes_left < 0 || current_argument_count < 0) {
        report_warning(LOCATION, "multi_get_x function call has read an invalid amount of data. Trace out and fix this!");
    }
}

int sexp_network_packet::read(void* bytes, int w)
{
    if (sexp_bytes_left <= 0 || current_argument_count == 0) {
        return READ_NOTHING;
    }
    // Never past the received bytes: a value they end inside reads as 0.
    const int available = std::min(w, std::min(sexp_bytes_left, MAX_SEXP_PACKET_SIZE - offset));
    const bool whole = available == w;
    // With three bytes left, an int is not pieced together: the result is zeroed, the three bytes
    // are passed over and the count of bytes left becomes -1.
    if (whole) {
        std::memcpy(bytes, data + offset, static_cast<std::size_t>(w));
    } else {
        std::memset(bytes, 0, static_cast<std::size_t>(w));
    }
    offset += std::max(0, available);
    reduce_counts(w);
    return whole ? READ_WHOLE : READ_CUT;
}

bool sexp_network_packet::get_int(int& value)
{
    ubyte bytes[4];
    const int got = read(bytes, 4);
    if (got != READ_NOTHING) {
        value = static_cast<int>(get_le(bytes, 4));
    }
    return got == READ_WHOLE;
}

bool sexp_network_packet::get_float(float& value)
{
    ubyte bytes[4];
    const int found = read(bytes, 4);
    if (found == READ_CUT) {
        value = 0.0f;
    }
    if (found != READ_WHOLE) {
        return false;
    }
    const std::uint32_t bits = get_le(bytes, 4);
    float got = 0.0f;
    std::memcpy(&got, &bits, sizeof(got));
    // No operator sends an infinity or a NaN; taken as positions, times or
    // fractions they would spread through everything computed from them.
    if (!std::isfinite(got)) {
        log_printf("SEXP: a float item that is not a finite number was passed over\n");
        // The four bytes are already consumed, so the next item still reads from its proper place;
        // the caller's value stays unchanged.
        return false;
    }
    value = got;
    return true;
}

bool sexp_network_packet::get_bool(bool& value)
{
    ubyte byte = 0;
    const int got = read(&byte, 1);
    if (got != READ_NOTHING) {
        value = byte != 0;
    }
    return got == READ_WHOLE;
}

bool sexp_network_packet::get_short(ushort& value)
{
    ubyte bytes[2];
    const int got = read(bytes, 2);
    if (got != READ_NOTHING) {
        value = static_cast<ushort>(get_le(bytes, 2));
    }
    return got == READ_WHOLE;
}

bool sexp_network_packet::get_ship(int& shipnum)
{
    ushort signature = 0;
    if (!get_short(signature)) {
        return false;
    }
    const object* objp = multi_object_by_signature(signature);
    // A signature may belong to an object of another type, and the instance is used as an index
    // into Ships, so both are checked before the caller's variable is set.
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        report_warning(LOCATION,
            "Current_sexp_network_packet.get_ship called for net signature %d even though it is not a ship",
            signature);
        return false;
    }
    shipnum = objp->instance;
    return true;
}

bool sexp_network_packet::get_ship(ship*& shipp)
{
    int shipnum = -1;
    if (!get_ship(shipnum)) {
        return false;
    }
    shipp = &Ships[shipnum];
    return true;
}

bool sexp_network_packet::get_object(object*& objp)
{
    ushort signature = 0;
    if (!get_short(signature)) {
        return false;
    }
    object* found = multi_object_by_signature(signature);
    // Unlike get_ship, this takes an object of any type that has an instance.
    if (found == nullptr || found->instance < 0) {
        report_warning(LOCATION, "multi_get_object called for non-existent object");
        return false;
    }
    objp = found;
    return true;
}

bool sexp_network_packet::get_wing(wing*& wingp)
{
    ushort signature = 0;
    if (!get_short(signature)) {
        return false;
    }
    for (int i = 0; i < Num_wings && i < MAX_WINGS; ++i) {
        if (Wings[i].net_signature == signature) {
            wingp = &Wings[i];
            return true;
        }
    }
    report_warning(LOCATION,
        "Current_sexp_network_packet.get_wing called for net signature %d even though it is not a ship", signature);
    return false;
}

bool sexp_network_packet::get_parse_object(parse_object*& p_objp)
{
    ushort signature = 0;
    if (!get_short(signature)) {
        return false;
    }
    // The caller's pointer is overwritten even when the lookup fails and is then null; the other
    // lookups here leave it as it was.
    p_objp = parse_object_by_net_signature(signature);
    return p_objp != nullptr;
}

// Does its own bounds checks instead of using read, because the width is known only once the
// length has been read. An empty text counts as read and returns true.
bool sexp_network_packet::get_string(std::string& text)
{
    ubyte length_bytes[2] = {0, 0};
    if (sexp_bytes_left <= 0 || current_argument_count == 0) {
        return false;
    }
    const int length_available = std::min(2, std::min(sexp_bytes_left, MAX_SEXP_PACKET_SIZE - offset));
    if (length_available < 2) {
        offset += std::max(0, length_available);
        reduce_counts(2);
        text.clear();
        return false;
    }
    std::memcpy(length_bytes, data + offset, 2);
    const int length = static_cast<int>(get_le(length_bytes, 2));
    offset += 2;
    // A length of 10 with only 6 bytes behind it gives an empty text and false, never a shortened
    // one.
    const int available = std::min(length, std::min(sexp_bytes_left - 2, MAX_SEXP_PACKET_SIZE - offset));
    const bool whole = available == length;
    if (whole) {
        text.assign(reinterpret_cast<const char*>(data + offset), static_cast<std::size_t>(length));
    } else {
        text.clear();
    }
    offset += std::max(0, available);
    reduce_counts(2 + length);
    return whole;
}

bool sexp_network_packet::get_string(char* buffer, int buffer_size)
{
    std::string text;
    // The item is consumed before the buffer is looked at, so a null or empty buffer does not put
    // later reads out of step.
    const bool got = get_string(text);
    if (buffer == nullptr || buffer_size <= 0) {
        return false;
    }
    buffer[0] = '\0';
    if (!got) {
        return false;
    }
    // The closing zero needs a place as well: a buffer of 32 bytes takes at most 31 characters.
    if (static_cast<int>(text.size()) >= buffer_size) {
        report_warning(LOCATION, "A text of %d characters from the host does not fit a buffer of %d bytes; it is "
                                 "left empty",
            static_cast<int>(text.size()), buffer_size);
        // Still true, since the item itself was read whole and the items after it can be read as
        // usual.
        return true;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool sexp_network_packet::get_vec3d(vec3d* value)
{
    vec3d v{};
    // Stops at the first component that fails and leaves those after it unread; the caller's
    // vector changes only when all three are good.
    if (!get_float(v.x) || !get_float(v.y) || !get_float(v.z)) {
        return false;
    }
    if (value != nullptr) {
        *value = v;
    }
    return true;
}

// Belongs after the last argument of a record has been read. When the next byte is not the
// terminator, the rest of the packet is dropped and get_next_operator then returns -1.
void sexp_network_packet::finished_callback()
{
    if (read_byte() == CALLBACK_TERMINATOR) {
        op_num = -1;
        return;
    }
    report_warning(LOCATION,
        "multi_get_x function call has been called on an improperly terminated callback. Trace out and fix this!");
    sexp_bytes_left = 0;
    op_num = -1;
}

// Skips strictly by the argument count and does not stop at a byte that looks like the terminator.
// The result tells whether the terminator stood right behind the arguments; it is false when the
// bytes ran out.
bool sexp_network_packet::discard_remaining_callback_data()
{
    for (int i = 0; i < current_argument_count; ++i) {
        if (read_byte() < 0) {
            break;
        }
    }
    const int byte = read_byte();
    current_argument_count = 0;
    op_num = -1;
    return byte == CALLBACK_TERMINATOR;
}

// ---- Module ----

void multi_sexp_reset()
{
    Current_sexp_network_packet.reset();
}

void multi_sexp_send_complete_records()
{
    Current_sexp_network_packet.send_complete_records();
}

void multi_handle_sexp_packet(const ubyte* data, int size)
{
    if (data == nullptr || size <= 0 || !MULTIPLAYER_CLIENT) {
        return;
    }
    Current_sexp_network_packet.new_packet(data, size);
    multi_sexp_eval();
}

// Splits record bytes without touching the shared packet object, so it can be used while that one
// is being filled or read.
std::vector<sexp_network_record> multi_sexp_records_of(const ubyte* bytes, int size)
{
    std::vector<sexp_network_record> out;
    int at = 0;
    while (bytes != nullptr && at + SEXP_RECORD_HEADER_SIZE <= size) {
        sexp_network_record record;
        record.op_code = static_cast<int>(get_le(bytes + at, 4));
        // The length is read as a signed 16-bit number, and a negative one counts as no arguments.
        const int items = std::max(0, static_cast<int>(static_cast<short>(get_le(bytes + at + 4, 2))));
        at += SEXP_RECORD_HEADER_SIZE;
        // A record that claims more than is there keeps the bytes that exist and becomes the last
        // one.
        const int end = std::min(at + items, size);
        record.items.assign(bytes + at, bytes + end);
        out.push_back(std::move(record));
        // With a record at 0 and five argument bytes, the arguments run from 6 to 10, the
        // terminator is at 11 and the next record starts at 12.
        at = end + 1; // the terminator
    }
    return out;
}

void multi_sexp_set_sent_hook(multi_sexp_sent_hook hook)
{
    Sent_hook = hook;
}

namespace {

void process_sexp_packet(multi_packet_reader& reader, header_info* hinfo)
{
    const int n = reader.get_ushort();
    const ubyte* records = reader.get_bytes(n);
    // The bytes are read before the sender is checked, so the reader has moved past the records
    // even when they are then ignored.
    if (reader.failed() || records == nullptr || n == 0 || !multi_from_server(hinfo)) {
        return;
    }
    multi_handle_sexp_packet(records, std::min(n, MAX_PACKET_SIZE));
}

} // namespace

void multi_sexp_register_packets()
{
    multi_register_packet_handler(PKT_SEXP, process_sexp_packet, multi_packet_role::Client);
}
