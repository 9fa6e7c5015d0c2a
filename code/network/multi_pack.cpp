// The bit packer and the bit-packed physics values of object updates.
#include "network/multi_packet.h"

#include "physics/physics.h"

#include <cmath>

// ---- Bit packer ----

void bit_stream_begin(bit_stream* buffer, ubyte* data)
{
    // Fields are packed from the top bit of each byte downwards, so a mask of 0x80 means that the
    // current byte is still untouched.
    buffer->mask = 0x80;
    buffer->current = 0;
    buffer->cursor = data;
    buffer->start = data;
    // With a null end, reads have no limit. A reader that knows the size of its data sets end
    // itself after this call, as the subsystem list does.
    buffer->end = nullptr;
    buffer->overrun = false;
}

// Writes the low bits of value, highest first, and ignores anything above them. Writing 5 in 3
// bits to a fresh stream leaves current at 0xA0 and mask at 0x10. The buffer's size is not
// checked, so the caller has to provide enough room.
void bit_stream_write(bit_stream* buffer, uint value, int bits)
{
    for (int bit = bits - 1; bit >= 0; --bit) {
        if ((value >> bit) & 1u) {
            buffer->current |= buffer->mask;
        }
        // A byte reaches the buffer only once its last bit is set. Until then it lives in current,
        // and only bit_stream_end stores a partly filled one.
        if (buffer->mask == 0x01) {
            *buffer->cursor++ = static_cast<ubyte>(buffer->current);
            buffer->current = 0;
            buffer->mask = 0x80;
        } else {
            buffer->mask = static_cast<ubyte>(buffer->mask >> 1);
        }
    }
}

// Stores a partly filled byte, its unused low bits zero, and returns the total size: 17 bits make
// 3 bytes, while 16 bits make 2 with nothing left to flush.
int bit_stream_end(bit_stream* buffer)
{
    if (buffer->mask != 0x80) {
        *buffer->cursor++ = static_cast<ubyte>(buffer->current);
        buffer->current = 0;
        buffer->mask = 0x80;
    }
    return static_cast<int>(buffer->cursor - buffer->start);
}

uint bit_stream_read_unsigned(bit_stream* buffer, int bits)
{
    uint value = 0;
    for (int bit = bits - 1; bit >= 0; --bit) {
        if (buffer->mask == 0x80) {
            // A byte is loaded only when its first bit is wanted, so the limit is checked once per
            // byte. Past the end, the stream yields zero bits and overrun stays set, which lets a
            // caller read on and test it afterwards.
            if (buffer->end != nullptr && buffer->cursor >= buffer->end) {
                buffer->overrun = true;
                buffer->current = 0;
            } else {
                buffer->current = *buffer->cursor;
            }
            ++buffer->cursor;
        }
        if (buffer->current & buffer->mask) {
            value |= 1u << bit;
        }
        buffer->mask = buffer->mask == 0x01 ? 0x80 : static_cast<ubyte>(buffer->mask >> 1);
    }
    return value;
}

int bit_stream_read_signed(bit_stream* buffer, int bits)
{
    const uint value = bit_stream_read_unsigned(buffer, bits);
    // Extends the sign by flipping the field's top bit and subtracting it again. With 4 bits, 15
    // becomes 7 and then -1, while 7 becomes 15 and then 7.
    const uint sign = 1u << (bits - 1);
    return static_cast<int>((value ^ sign) - sign);
}

// While reading, a byte counts as used from its first bit on. While writing, the byte still held
// in current is not counted, so the final size has to come from bit_stream_end.
int bit_stream_bytes_used(const bit_stream* buffer)
{
    return static_cast<int>(buffer->cursor - buffer->start);
}

// ---- Packed physics values ----

namespace {

// Maps half a turn onto the range of a signed 16-bit field. An angle of exactly pi is clamped to
// 32767.
constexpr float ANGLE_SCALE = 10430.378f; // 32768 / pi

// value × scale rounded to the nearest integer and clamped to the range; a
// value that is no number packs as 0.
int pack_clamped(float value, float scale, int lowest, int highest)
{
    // The product is formed in double and clamped before the rounding, so that huge or infinite
    // values never reach the conversion to int.
    const double scaled = static_cast<double>(value) * scale;
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled <= lowest) {
        return lowest;
    }
    if (scaled >= highest) {
        return highest;
    }
    const int rounded = static_cast<int>(std::lround(scaled));
    return rounded < lowest ? lowest : (rounded > highest ? highest : rounded);
}

// Keeps the low bits of the two's complement form: -1 in 4 bits becomes 15, which
// bit_stream_read_signed turns back into -1. The width has to stay below 32 for the shift to be
// defined.
uint to_bits(int value, int bits)
{
    return static_cast<uint>(value) & ((1u << bits) - 1u);
}

// Fraction of a maximum × steps, 0 when the maximum is not positive.
int pack_fraction(float value, float maximum, int steps)
{
    // The negated comparison also catches a maximum that is no number. Otherwise half the maximum
    // in 15 steps gives 7.5, which rounds to 8.
    if (!(maximum > 0.0f)) {
        return 0;
    }
    return pack_clamped(value / maximum, static_cast<float>(steps), -steps, steps);
}

// One signed field on the wire: the value is multiplied by scale and kept in the given number of
// bits, so one step is 1/scale.
struct packed_field {
    float scale;
    int bits;
};

// Writes or reads three signed fields and returns the whole bytes used. Both directions share one
// table of fields, so a change to scale, width or order changes the wire format for both ends at
// once.
int pack_three(bool write, ubyte* data, float* values, const packed_field (&fields)[3])
{
    bit_stream stream;
    bit_stream_begin(&stream, data);
    if (write) {
        for (int i = 0; i < 3; ++i) {
            // These are the two's complement limits, -512 to 511 for 10 bits. Clamping to them
            // keeps a large value from wrapping round to the opposite sign.
            const int lowest = -(1 << (fields[i].bits - 1));
            const int highest = (1 << (fields[i].bits - 1)) - 1;
            bit_stream_write(&stream, to_bits(pack_clamped(values[i], fields[i].scale, lowest, highest), fields[i].bits),
                fields[i].bits);
        }
        return bit_stream_end(&stream);
    }
    for (int i = 0; i < 3; ++i) {
        values[i] = static_cast<float>(bit_stream_read_signed(&stream, fields[i].bits)) / fields[i].scale;
    }
    return bit_stream_bytes_used(&stream);
}

} // namespace

// Takes 80 bits, so 10 bytes, in steps of 1/512. The 27-bit axes reach about 131072 either way,
// and y, with 26 bits, about 65536.
int multi_pack_unpack_position(bool write, ubyte* data, vec3d* pos)
{
    static const packed_field fields[3] = {{512.0f, 27}, {512.0f, 26}, {512.0f, 27}};
    float values[3] = {pos->x, pos->y, pos->z};
    const int used = pack_three(write, data, values, fields);
    if (!write) {
        pos->x = values[0];
        pos->y = values[1];
        pos->z = values[2];
    }
    return used;
}

// Takes 48 bits, so 6 bytes, in the wire order b, h, p. One step is just under 0.0001 radians.
int multi_pack_unpack_orient(bool write, ubyte* data, angles* angles_out)
{
    static const packed_field fields[3] = {{ANGLE_SCALE, 16}, {ANGLE_SCALE, 16}, {ANGLE_SCALE, 16}};
    float values[3] = {angles_out->b, angles_out->h, angles_out->p};
    const int used = pack_three(write, data, values, fields);
    if (!write) {
        angles_out->b = values[0];
        angles_out->h = values[1];
        angles_out->p = values[2];
    }
    return used;
}

// The velocity travels as its components along the object's own axes, in 32 bits. The forward one
// gets 12 bits in steps of 1/4, reaching about 512 either way; the other two reach about 256 in
// steps of 1/2. The reader turns them back with the orient it is given, so that has to match the
// sender's.
int multi_pack_unpack_vel(bool write, ubyte* data, const matrix* orient, physics_record* pi)
{
    static const packed_field fields[3] = {{2.0f, 10}, {2.0f, 10}, {4.0f, 12}};
    float values[3] = {vm_vec_dot_product(&pi->vel, &orient->rvec), vm_vec_dot_product(&pi->vel, &orient->uvec),
                       vm_vec_dot_product(&pi->vel, &orient->fvec)};
    const int used = pack_three(write, data, values, fields);
    if (!write) {
        for (int axis = 0; axis < 3; ++axis) {
            pi->vel.a1d[axis] = orient->rvec.a1d[axis] * values[0] + orient->uvec.a1d[axis] * values[1] +
                                orient->fvec.a1d[axis] * values[2];
        }
    }
    return used;
}

// Takes 30 bits, so 4 bytes, in steps of 1/32 from -16 to just under 16.
int multi_pack_unpack_rotvel(bool write, ubyte* data, physics_record* pi)
{
    static const packed_field fields[3] = {{32.0f, 10}, {32.0f, 10}, {32.0f, 10}};
    float values[3] = {pi->rotvel.x, pi->rotvel.y, pi->rotvel.z};
    const int used = pack_three(write, data, values, fields);
    if (!write) {
        pi->rotvel.x = values[0];
        pi->rotvel.y = values[1];
        pi->rotvel.z = values[2];
    }
    return used;
}

// Each value travels as a fraction of a maximum from the physics record, so both ends need the
// same maxima. The full form takes 32 bits (4 bytes) and the short one 17 bits (3 bytes). Nothing
// in the data tells them apart, so the reader has to pass the same full as the writer.
int multi_pack_unpack_desired_vel_and_desired_rotvel(bool write, bool full, ubyte* data, physics_record* pi,
    vec3d* local_desired_vel)
{
    bit_stream stream;
    bit_stream_begin(&stream, data);
    if (write) {
        if (full) {
            for (int axis = 0; axis < 3; ++axis) {
                bit_stream_write(&stream,
                    to_bits(pack_fraction(pi->desired_rotvel.a1d[axis], pi->max_rotvel.a1d[axis], 15), 5), 5);
            }
        }
        bit_stream_write(&stream, to_bits(pack_fraction(local_desired_vel->x, pi->max_vel.x, 7), 4), 4);
        bit_stream_write(&stream, to_bits(pack_fraction(local_desired_vel->y, pi->max_vel.y, 7), 4), 4);
        // Forward speed is measured against the afterburner maximum, so that speeds above
        // max_vel.z can still be expressed. The 255 steps either way fill the 9 signed bits.
        bit_stream_write(&stream,
            to_bits(pack_fraction(local_desired_vel->z, pi->afterburner_max_vel.z, 255), 9), 9);
        return bit_stream_end(&stream);
    }
    if (full) {
        for (int axis = 0; axis < 3; ++axis) {
            pi->rotvel.a1d[axis] =
                static_cast<float>(bit_stream_read_signed(&stream, 5)) / 15.0f * pi->max_rotvel.a1d[axis];
        }
    }
    local_desired_vel->x = static_cast<float>(bit_stream_read_signed(&stream, 4)) / 7.0f * pi->max_vel.x;
    local_desired_vel->y = static_cast<float>(bit_stream_read_signed(&stream, 4)) / 7.0f * pi->max_vel.y;
    local_desired_vel->z =
        static_cast<float>(bit_stream_read_signed(&stream, 9)) / 255.0f * pi->afterburner_max_vel.z;
    return bit_stream_bytes_used(&stream);
}

namespace {

constexpr int SUBSYS_GROUP = 7;
constexpr int SUBSYS_MAX_BYTES = 128;
constexpr int SUBSYS_VALUE_BITS = 6; // 0x02 .. 0x40

// Rounds down, so a fraction just below 1 never arrives as full: 0.999 in 127 steps gives 126.
// Negative values and those that are no number become 0.
uint pack_floor(float value, int highest)
{
    const double scaled = std::floor(static_cast<double>(value) * highest);
    if (std::isnan(scaled) || scaled <= 0.0) {
        return 0;
    }
    return scaled >= highest ? static_cast<uint>(highest) : static_cast<uint>(scaled);
}

} // namespace

// Each entry is one zero bit, or a one bit followed by its flags and their values. Flag 0x01 has a
// 7-bit value, and 0x02 to 0x40 have 9-bit ones. Values are taken from subsys_data in entry order
// and, within an entry, from the lowest flag up. Writing returns the byte count, 0 for an empty
// list. Reading returns -1 when the data ends too early; a negative available means no limit.
int multi_pack_unpack_subsystem_list(bool write, ubyte* data, std::vector<ubyte>* flags,
    std::vector<float>* subsys_data, int available)
{
    Assertion(flags != nullptr && subsys_data != nullptr,
        "Someone fed multi_pack_unpack_subsystem_list a nullptr. This is a coder mistake, please report.");
    if (flags == nullptr || subsys_data == nullptr) {
        return 0;
    }
    bit_stream stream;
    bit_stream_begin(&stream, data);

    if (write) {
        if (flags->empty()) {
            return 0;
        }
        // Whole groups of seven are sent, so 9 entries are padded with zeros to 14.
        std::vector<ubyte> padded(*flags);
        while (padded.size() % SUBSYS_GROUP != 0) {
            padded.push_back(0);
        }
        std::size_t value_index = 0;
        auto next_value = [&]() {
            return value_index < subsys_data->size() ? (*subsys_data)[value_index++] : 0.0f;
        };
        for (std::size_t i = 0; i < padded.size(); ++i) {
            const ubyte entry = padded[i];
            if (entry == 0) {
                bit_stream_write(&stream, 0, 1);
            } else {
                bit_stream_write(&stream, 1, 1);
                bool more = true;
                if (entry & 0x01) {
                    bit_stream_write(&stream, 1, 1);
                    bit_stream_write(&stream, pack_floor(next_value(), 127), 7);
                    // This bit spares an entry with only flag 0x01 its six further flag bits. When
                    // 0x01 is not set the bit is not sent, and the reader goes straight on to
                    // those six.
                    more = (entry & 0x7E) != 0;
                    bit_stream_write(&stream, more ? 1 : 0, 1);
                } else {
                    bit_stream_write(&stream, 0, 1);
                }
                if (more) {
                    for (int b = 0; b < SUBSYS_VALUE_BITS; ++b) {
                        if (entry & (0x02 << b)) {
                            bit_stream_write(&stream, 1, 1);
                            bit_stream_write(&stream, pack_floor(next_value(), 511), 9);
                        } else {
                            bit_stream_write(&stream, 0, 1);
                        }
                    }
                }
            }
            if ((i + 1) % SUBSYS_GROUP == 0) {
                const bool last = i + 1 == padded.size();
                // The size is tested only between groups, so the result can pass SUBSYS_MAX_BYTES
                // by most of a group. At up to 70 bits an entry it can reach 190 bytes, which the
                // buffer must hold. Entries behind the last written group are not sent.
                if (last || bit_stream_bytes_used(&stream) >= SUBSYS_MAX_BYTES) {
                    bit_stream_write(&stream, 0, 1);
                    break;
                }
                bit_stream_write(&stream, 1, 1);
            }
        }
        return bit_stream_end(&stream);
    }

    Assertion(flags->empty(), "The flags vector was not empty before being sent to multi_pack_unpack_subsystem_list. "
                              "This is a coder mistake, please report!");
    Assertion(subsys_data->empty(), "The subsys_data vector was not empty before being sent to "
                                    "multi_pack_unpack_subsystem_list. This is a coder mistake, please report!");
    flags->clear();
    subsys_data->clear();
    if (available >= 0) {
        stream.end = data + available;
    }
    bool another_group = true;
    while (another_group && !stream.overrun) {
        for (int i = 0; i < SUBSYS_GROUP; ++i) {
            ubyte entry = 0;
            if (bit_stream_read_unsigned(&stream, 1) != 0) {
                bool more = true;
                if (bit_stream_read_unsigned(&stream, 1) != 0) {
                    entry |= 0x01;
                    subsys_data->push_back(static_cast<float>(bit_stream_read_unsigned(&stream, 7)) / 127.0f);
                    more = bit_stream_read_unsigned(&stream, 1) != 0;
                }
                if (more) {
                    for (int b = 0; b < SUBSYS_VALUE_BITS; ++b) {
                        if (bit_stream_read_unsigned(&stream, 1) != 0) {
                            entry |= static_cast<ubyte>(0x02 << b);
                            subsys_data->push_back(
                                static_cast<float>(bit_stream_read_unsigned(&stream, 9)) / 511.0f);
                        }
                    }
                }
            }
            flags->push_back(entry);
        }
        another_group = bit_stream_read_unsigned(&stream, 1) != 0;
    }
    // One zero entry ends the list. With the padding, 9 entries sent come back as 15, so the size
    // of flags does not tell how many were sent.
    flags->push_back(0);
    // By now both vectors may hold entries made up from zero bits, so the caller has to discard
    // them on -1.
    if (stream.overrun) {
        return -1;
    }
    return bit_stream_bytes_used(&stream);
}
