// Byte-order helpers of the tracker clients: their datagrams are written and
// read field by field, little-endian, never by casting records.
#pragma once

#include "network/vlnet2.h"

#include "globalincs/pstypes.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstring>

namespace tracker_bytes
{

// Appends fields to a buffer of fixed size; a field that does not fit is
// left out and marks the writer failed.
class writer
{
public:
    writer(ubyte* buffer, int capacity) : m_buffer(buffer), m_capacity(capacity) {}

    void u8(ubyte value) { bytes(&value, 1); }
    void u16(ushort value)
    {
        const ubyte b[2] = {static_cast<ubyte>(value & 0xFF), static_cast<ubyte>(value >> 8)};
        bytes(b, 2);
    }
    void u32(uint value)
    {
        const ubyte b[4] = {static_cast<ubyte>(value & 0xFF), static_cast<ubyte>((value >> 8) & 0xFF),
                            static_cast<ubyte>((value >> 16) & 0xFF), static_cast<ubyte>(value >> 24)};
        bytes(b, 4);
    }
    void i32(int value) { u32(static_cast<uint>(value)); }
    // The text in a field of width bytes: cut to fit, the rest zero (a text
    // as long as the field has no terminator).
    void text(const char* value, int width)
    {
        if (!room(width)) {
            return;
        }
        std::memset(m_buffer + m_size, 0, static_cast<std::size_t>(width));
        if (value != nullptr) {
            std::memcpy(m_buffer + m_size, value, strnlen(value, static_cast<std::size_t>(width)));
        }
        m_size += width;
    }
    void zeros(int count)
    {
        if (room(count)) {
            std::memset(m_buffer + m_size, 0, static_cast<std::size_t>(count));
            m_size += count;
        }
    }
    void bytes(const void* data, int count)
    {
        if (room(count)) {
            std::memcpy(m_buffer + m_size, data, static_cast<std::size_t>(count));
            m_size += count;
        }
    }
    int size() const { return m_size; }
    bool failed() const { return m_failed; }
    // Writes a 16-bit or 32-bit value at a place already written.
    void patch_u16(int at, ushort value)
    {
        m_buffer[at] = static_cast<ubyte>(value & 0xFF);
        m_buffer[at + 1] = static_cast<ubyte>(value >> 8);
    }
    void patch_u32(int at, uint value)
    {
        for (int i = 0; i < 4; ++i) {
            m_buffer[at + i] = static_cast<ubyte>((value >> (8 * i)) & 0xFF);
        }
    }

private:
    bool room(int count)
    {
        if (count < 0 || m_size + count > m_capacity) {
            m_failed = true;
            return false;
        }
        return true;
    }

    ubyte* m_buffer;
    int m_capacity;
    int m_size = 0;
    bool m_failed = false;
};

// Takes fields from received bytes; a field beyond the end reads as zero and
// marks the reader failed.
class reader
{
public:
    reader(const ubyte* data, int length, int start = 0) : m_data(data), m_length(length), m_at(start) {}

    ubyte u8()
    {
        ubyte v = 0;
        bytes(&v, 1);
        return v;
    }
    ushort u16()
    {
        ubyte b[2] = {};
        bytes(b, 2);
        return static_cast<ushort>(b[0] | (b[1] << 8));
    }
    uint u32()
    {
        ubyte b[4] = {};
        bytes(b, 4);
        return static_cast<uint>(b[0]) | (static_cast<uint>(b[1]) << 8) | (static_cast<uint>(b[2]) << 16) |
               (static_cast<uint>(b[3]) << 24);
    }
    int i32() { return static_cast<int>(u32()); }
    short i16() { return static_cast<short>(u16()); }
    void bytes(void* out, int count)
    {
        if (count < 0 || m_at + count > m_length) {
            std::memset(out, 0, count > 0 ? static_cast<std::size_t>(count) : 0);
            m_failed = true;
            m_at = m_length;
            return;
        }
        std::memcpy(out, m_data + m_at, static_cast<std::size_t>(count));
        m_at += count;
    }
    // A text field of width bytes into dest (capacity > width): always
    // terminated, whatever the field holds.
    void text(char* dest, int width)
    {
        bytes(dest, width);
        dest[width] = '\0';
    }
    void skip(int count)
    {
        if (count < 0 || m_at + count > m_length) {
            m_failed = true;
            m_at = m_length;
            return;
        }
        m_at += count;
    }
    int offset() const { return m_at; }
    int left() const { return m_length - m_at; }
    bool failed() const { return m_failed; }

private:
    const ubyte* m_data;
    int m_length;
    int m_at;
    bool m_failed = false;
};

} // namespace tracker_bytes

// Milliseconds from then to now of timer_milliseconds, which wraps.
inline int tracker_ms_since(int now, int then)
{
    return static_cast<int>(static_cast<unsigned>(now) - static_cast<unsigned>(then));
}

// Whether a datagram came from the service's resolved address: a service
// whose host did not resolve hears nobody.
inline bool tracker_sender_is(const sockaddr_in6& from, const sockaddr_in6& service, bool resolved)
{
    return resolved && vlnet_sockaddr_same(&from, &service);
}
