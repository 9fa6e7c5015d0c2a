#include "network/multi_sexp.h"

#include "network/multi.h"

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

// Code (4 bytes) and item byte count (2 bytes).
constexpr int SEXP_RECORD_HEADER_SIZE = 6;

const char* sexp_operator_name_of_code(int code)
{
    for (const sexp_operator_entry& entry : Operators) {
        if (entry.code == code) {
            return entry.name.c_str();
        }
    }
    return "<unknown>";
}

void put_le(std::vector<ubyte>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<ubyte>(value >> (8 * i)));
    }
}

std::uint32_t get_le(const ubyte* in, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    }
    return value;
}

} // namespace

bool sexp_network_packet::writing() const
{
    return MULTIPLAYER_MASTER;
}

void sexp_network_packet::start_callback()
{
    if (!writing()) {
        return;
    }
    Assertion(!m_in_callback, "A sexp network record was started inside another one");
    m_record.clear();
    const int code = Current_sexp_operator.empty() ? -1 : Current_sexp_operator.back();
    put_le(m_record, static_cast<std::uint32_t>(code), 4);
    put_le(m_record, 0, 2);
    m_in_callback = true;
}

void sexp_network_packet::end_callback()
{
    if (!writing()) {
        return;
    }
    Assertion(m_in_callback, "A sexp network record was ended without being started");
    if (!m_in_callback) {
        return;
    }
    m_in_callback = false;
    const int items = static_cast<int>(m_record.size()) - SEXP_RECORD_HEADER_SIZE;
    m_record[4] = static_cast<ubyte>(items & 0xFF);
    m_record[5] = static_cast<ubyte>((items >> 8) & 0xFF);
    m_record.push_back(SEXP_PACKET_TERMINATOR);

    if (static_cast<int>(m_record.size()) > MAX_SEXP_PACKET_SIZE) {
        const int code = static_cast<int>(get_le(m_record.data(), 4));
        report_warning(LOCATION,
            "Sexp %s has attempted to write too much data to a single packet. It is advised that you split this SEXP "
            "up into smaller ones",
            sexp_operator_name_of_code(code));
        m_record.clear();
        return;
    }
    if (m_packet.size() + m_record.size() > static_cast<std::size_t>(MAX_SEXP_PACKET_SIZE)) {
        m_finished.push_back(std::move(m_packet));
        m_packet.clear();
    }
    m_packet.insert(m_packet.end(), m_record.begin(), m_record.end());
    m_record.clear();
}

void sexp_network_packet::put(const void* bytes, int count)
{
    if (!writing()) {
        return;
    }
    if (!m_in_callback) {
        report_warning(LOCATION, "Attempt to send data in multi_sexp.cpp without first starting a callback");
        return;
    }
    const auto* first = static_cast<const ubyte*>(bytes);
    m_record.insert(m_record.end(), first, first + count);
}

void sexp_network_packet::send_int(int value)
{
    ubyte bytes[4];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<ubyte>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
    put(bytes, 4);
}

void sexp_network_packet::send_float(float value)
{
    std::uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a float takes four bytes");
    std::memcpy(&bits, &value, sizeof(bits));
    send_int(static_cast<int>(bits));
}

void sexp_network_packet::send_bool(bool value)
{
    const ubyte byte = value ? 1 : 0;
    put(&byte, 1);
}

void sexp_network_packet::send_ushort(ushort value)
{
    const ubyte bytes[2] = {static_cast<ubyte>(value & 0xFF), static_cast<ubyte>(value >> 8)};
    put(bytes, 2);
}

void sexp_network_packet::send_string(const char* text)
{
    if (!writing()) {
        return;
    }
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // A text longer than the length field can say never fits a packet anyway.
    const ushort count = static_cast<ushort>(std::min<std::size_t>(length, 0xFFFF));
    send_ushort(count);
    if (count > 0) {
        put(text, count);
    }
}

void sexp_network_packet::send_string(const std::string& text)
{
    send_string(text.c_str());
}

void sexp_network_packet::send_ship(int shipnum)
{
    send_ship(shipnum >= 0 && shipnum < MAX_SHIPS ? &Ships[shipnum] : nullptr);
}

void sexp_network_packet::send_ship(const ship* shipp)
{
    const object* objp = shipp != nullptr && shipp->objnum >= 0 ? &Objects[shipp->objnum] : nullptr;
    send_object(objp);
}

void sexp_network_packet::send_object(const object* objp)
{
    send_ushort(objp != nullptr ? objp->net_signature : 0);
}

void sexp_network_packet::send_parse_object(const parse_object* p_objp)
{
    send_ushort(p_objp != nullptr ? p_objp->net_signature : 0);
}

void sexp_network_packet::send_wing(const wing* wingp)
{
    send_ushort(wingp != nullptr ? wingp->net_signature : 0);
}

std::vector<sexp_network_record> sexp_network_packet::records() const
{
    std::vector<sexp_network_record> out;
    auto walk = [&out](const std::vector<ubyte>& packet) {
        std::size_t at = 0;
        while (at + SEXP_RECORD_HEADER_SIZE <= packet.size()) {
            sexp_network_record record;
            record.op_code = static_cast<int>(get_le(&packet[at], 4));
            const std::size_t items = get_le(&packet[at + 4], 2);
            at += SEXP_RECORD_HEADER_SIZE;
            const std::size_t end = std::min(at + items, packet.size());
            record.items.assign(packet.begin() + static_cast<std::ptrdiff_t>(at),
                packet.begin() + static_cast<std::ptrdiff_t>(end));
            out.push_back(std::move(record));
            at = end + 1; // the terminator
        }
    };
    for (const auto& packet : m_finished) {
        walk(packet);
    }
    walk(m_packet);
    return out;
}

void sexp_network_packet::load_received(const ubyte* data, int size)
{
    const int count = std::max(0, std::min(size, MAX_SEXP_PACKET_SIZE));
    m_received.assign(data, data + count);
    m_read_position = 0;
    m_read_left = count;
    m_record_left = 0;
    m_record_current = false;
    m_current_operator = -1;
}

int sexp_network_packet::get_next_operator()
{
    if (m_record_current && !skip_rest_of_record()) {
        return -1;
    }
    if (m_read_left < SEXP_RECORD_HEADER_SIZE) {
        return -1;
    }
    const ubyte* at = m_received.data() + m_read_position;
    m_current_operator = static_cast<int>(get_le(at, 4));
    m_record_left = static_cast<int>(get_le(at + 4, 2));
    m_record_current = true;
    m_read_position += SEXP_RECORD_HEADER_SIZE;
    m_read_left -= SEXP_RECORD_HEADER_SIZE;
    return m_current_operator;
}

bool sexp_network_packet::skip_rest_of_record()
{
    const char* name = sexp_operator_name_of_code(m_current_operator);
    const ubyte* at = m_received.data() + m_read_position;
    // Where the record's byte count puts the terminator.
    if (m_record_left >= 0 && m_record_left < m_read_left && at[m_record_left] == SEXP_PACKET_TERMINATOR) {
        if (m_record_left > 0) {
            report_warning(LOCATION,
                "%s has returned to multi_sexp_eval() without removing all the data the server wrote during its "
                "callback. Trace out and fix this!",
                name);
        }
        m_read_position += m_record_left + 1;
        m_read_left -= m_record_left + 1;
        m_record_left = 0;
        m_record_current = false;
        m_current_operator = -1;
        return true;
    }
    // Elsewhere: the first terminator left in the packet.
    for (int found = 0; found < m_read_left; ++found) {
        if (at[found] == SEXP_PACKET_TERMINATOR) {
            report_warning(LOCATION,
                "%s has returned to multi_sexp_eval() claiming %d arguments left. %d actually found. Trace out and "
                "fix this!",
                name, m_record_left, found);
            m_read_position += found + 1;
            m_read_left -= found + 1;
            m_record_left = 0;
            m_record_current = false;
            m_current_operator = -1;
            return true;
        }
    }
    report_warning(LOCATION,
        "%s has returned to multi_sexp_eval() without finding the terminator. Discarding packet! Trace out and fix "
        "this!",
        name);
    discard_packet();
    return false;
}

bool sexp_network_packet::end_of_record()
{
    if (m_read_left <= 0 || m_received[static_cast<std::size_t>(m_read_position)] != SEXP_PACKET_TERMINATOR) {
        return false;
    }
    ++m_read_position;
    --m_read_left;
    m_record_left = 0;
    m_record_current = false;
    m_current_operator = -1;
    return true;
}

void sexp_network_packet::discard_packet()
{
    m_read_position += std::max(0, m_read_left);
    m_read_left = 0;
    m_record_left = 0;
    m_record_current = false;
    m_current_operator = -1;
}

bool sexp_network_packet::take(void* bytes, int count)
{
    if (count > m_record_left || count > m_read_left) {
        return false;
    }
    std::memcpy(bytes, m_received.data() + m_read_position, static_cast<std::size_t>(count));
    m_read_position += count;
    reduce_counts(count);
    return true;
}

void sexp_network_packet::reduce_counts(int bytes)
{
    m_read_left -= bytes;
    m_record_left -= bytes;
    if (m_read_left < 0 || m_record_left < 0) {
        report_warning(LOCATION, "multi_get_x function call has read an invalid amount of data. Trace out and fix this!");
        m_read_left = std::max(0, m_read_left);
        m_record_left = std::max(0, m_record_left);
    }
}

bool sexp_network_packet::discard_remaining_data()
{
    const int skip = std::max(0, std::min(m_record_left, m_read_left));
    m_read_position += skip;
    reduce_counts(skip);
    if (m_record_left == 0 && m_read_left > 0 && m_received[static_cast<std::size_t>(m_read_position)] ==
                                                     SEXP_PACKET_TERMINATOR) {
        return true;
    }
    discard_packet();
    return false;
}

bool sexp_network_packet::get_int(int& value)
{
    ubyte bytes[4];
    if (!take(bytes, 4)) {
        return false;
    }
    value = static_cast<int>(get_le(bytes, 4));
    return true;
}

bool sexp_network_packet::get_float(float& value)
{
    int bits = 0;
    if (!get_int(bits)) {
        return false;
    }
    float read = 0.0f;
    std::memcpy(&read, &bits, sizeof(read));
    // No operator sends an infinity or a NaN; taken as positions, times or
    // fractions they would spread through everything computed from them.
    if (!std::isfinite(read)) {
        log_printf("SEXP: a float item that is not a finite number was passed over\n");
        return false;
    }
    value = read;
    return true;
}

bool sexp_network_packet::get_bool(bool& value)
{
    ubyte byte = 0;
    if (!take(&byte, 1)) {
        return false;
    }
    value = byte != 0;
    return true;
}

bool sexp_network_packet::get_ushort(ushort& value)
{
    ubyte bytes[2];
    if (!take(bytes, 2)) {
        return false;
    }
    value = static_cast<ushort>(get_le(bytes, 2));
    return true;
}

bool sexp_network_packet::get_string(std::string& text)
{
    ushort length = 0;
    if (!get_ushort(length)) {
        return false;
    }
    if (length > m_record_left || length > m_read_left) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_received.data() + m_read_position), length);
    m_read_position += length;
    reduce_counts(length);
    return true;
}

bool sexp_network_packet::get_string(char* buffer, int buffer_size)
{
    std::string text;
    if (buffer == nullptr || buffer_size <= 0 || !get_string(text)) {
        return false;
    }
    const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(buffer_size - 1));
    if (kept < text.size()) {
        // The host's text does not fit: keep what does.
        report_warning(LOCATION, "Text of %d characters received from the host was cut to %d characters: %.*s",
            static_cast<int>(text.size()), static_cast<int>(kept), static_cast<int>(kept), text.c_str());
    }
    std::memcpy(buffer, text.data(), kept);
    buffer[kept] = '\0';
    return true;
}

bool sexp_network_packet::get_object(object*& objp)
{
    ushort signature = 0;
    if (!get_ushort(signature)) {
        return false;
    }
    objp = multi_object_by_signature(signature);
    if (objp == nullptr) {
        report_warning(LOCATION, "multi_get_object called for non-existent object");
        return false;
    }
    return true;
}

bool sexp_network_packet::get_ship(int& shipnum)
{
    ushort signature = 0;
    if (!get_ushort(signature)) {
        return false;
    }
    const object* objp = multi_object_by_signature(signature);
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
        report_warning(LOCATION,
            "Current_sexp_network_packet.get_ship called for net signature %d even though it is not a ship",
            signature);
        return false;
    }
    shipnum = objp->instance;
    return true;
}

bool sexp_network_packet::get_parse_object(parse_object*& p_objp)
{
    ushort signature = 0;
    if (!get_ushort(signature)) {
        return false;
    }
    p_objp = parse_object_by_net_signature(signature);
    return p_objp != nullptr;
}

void sexp_network_packet::reset()
{
    m_finished.clear();
    m_packet.clear();
    m_record.clear();
    m_in_callback = false;
    m_received.clear();
    m_read_position = 0;
    m_read_left = 0;
    m_record_left = 0;
    m_record_current = false;
    m_current_operator = -1;
}

void multi_sexp_reset()
{
    Current_sexp_network_packet.reset();
}

void multi_handle_sexp_packet(const ubyte* data, int size)
{
    if (data == nullptr || size <= 0 || !MULTIPLAYER_CLIENT) {
        return;
    }
    Current_sexp_network_packet.load_received(data, size);
    multi_sexp_eval();
}
