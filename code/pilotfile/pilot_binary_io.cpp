/*
 * Turns the texts, counts and section headers of a binary pilot file into bytes on a cfile stream
 * and back. Each read starts at the stream's current position, so calls must follow the order in
 * which the pieces were written. A text's stored length is capped by the bytes left before memory
 * is sized from it.
 */
#include "pilotfile/pilot_binary_io.h"

#include "cfile/cfile.h"

#include <cstring>

namespace pilot {

bool pilot_write_text(const char* text, cfile_stream* file)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (cfile_write_uint(static_cast<std::uint32_t>(length), file) != 1) {
        return false;
    }
    // A null text stops here, its zero length already written. Other texts go out as one element
    // of length bytes, so success is 1, not the byte count.
    return length == 0 || cfile_write(text, static_cast<int>(length), 1, file) == 1;
}

std::size_t pilot_bytes_left(cfile_stream* file)
{
    const int position = cftell(file);
    const int length = cfilelength(file);
    return length > position && position >= 0 ? static_cast<std::size_t>(length - position) : 0;
}

bool pilot_count_fits(cfile_stream* file, std::uint64_t count, std::size_t entry_bytes)
{
    if (entry_bytes == 0) {
        entry_bytes = 1;
    }
    // Dividing avoids the overflow that count * entry_bytes could hit: with 100 bytes left and
    // 8-byte entries, 12 fit and 13 do not.
    return count <= pilot_bytes_left(file) / entry_bytes;
}

QRT_string pilot_read_text(cfile_stream* file)
{
    const std::uint32_t length = cfile_read_uint(file);
    QRT_string text;
    if (length == 0) {
        return text;
    }
    // Never more than the file holds; a read limit stops a text that runs
    // past its section.
    const std::size_t left = pilot_bytes_left(file);
    const std::size_t wanted = length < left ? length : left;
    text.resize(wanted);
    if (wanted > 0) {
        const int got = cfread(&text[0], 1, static_cast<int>(wanted), file);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    return text;
}

void pilot_read_text_into(char* buffer, std::size_t size, cfile_stream* file, const char* prefix, const char* what)
{
    Assertion(buffer != nullptr && size > 0, "buffer != nullptr && size > 0");
    const QRT_string text = pilot_read_text(file);
    std::size_t kept = text.size();
    // One byte is reserved for the terminator: a 32-byte text in a 32-byte buffer keeps 31.
    if (kept >= size) {
        kept = size - 1;
        log_printf("%s => Warning: text%s%s of %zu bytes cut to %zu!\n", prefix, what != nullptr ? " " : "",
            what != nullptr ? what : "", text.size(), kept);
    }
    std::memcpy(buffer, text.data(), kept);
    buffer[kept] = '\0';
}

bool pilot_read_section_header(cfile_stream* file, std::uint16_t* id, std::uint32_t* size)
{
    std::uint8_t bytes[6];
    // Both fields are stored low byte first and built by shifts, whatever the host's byte order:
    // id bytes 2, 1 give 258.
    if (cfread(bytes, 1, 6, file) != 6) {
        *id = 0;
        *size = 0;
        return false;
    }
    *id = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    *size = static_cast<std::uint32_t>(bytes[2]) | (static_cast<std::uint32_t>(bytes[3]) << 8) |
            (static_cast<std::uint32_t>(bytes[4]) << 16) | (static_cast<std::uint32_t>(bytes[5]) << 24);
    return true;
}

} // namespace pilot
