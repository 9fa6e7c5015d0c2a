// The binary pilot-file encoding: the handler calls as a little-endian byte
// stream of sections, each a 16-bit id and a 32-bit payload size, arrays as
// their element count and the elements without framing. A read past the
// section being read raises cfile::max_read_length; no length read from the
// file sizes an allocation past what the file holds. Every write is checked:
// finished_ok() tells whether the whole file reached the disk.
#pragma once

#include "pilotfile/FileHandler.h"

#include <utility>
#include <vector>

struct cfile_stream;

namespace pilot {

class BinaryFileHandler final : public FileHandler {
public:
    // Takes ownership of the open file (which must not be null).
    explicit BinaryFileHandler(cfile_stream* file);
    ~BinaryFileHandler() override;
    BinaryFileHandler(const BinaryFileHandler&) = delete;
    BinaryFileHandler& operator=(const BinaryFileHandler&) = delete;

    void write_u8(const char* key, std::uint8_t value) override;
    void write_i16(const char* key, std::int16_t value) override;
    void write_i32(const char* key, std::int32_t value) override;
    void write_u32(const char* key, std::uint32_t value) override;
    void write_float(const char* key, float value) override;
    void write_text(const char* key, const char* text) override;

    void begin_sections_write() override;
    void begin_section_write(Section id) override;
    void end_section_write() override;
    void end_sections_write() override;
    void begin_array_write(const char* key, std::size_t count, bool short_count = false) override;
    void end_array_write() override;
    // Flushes the file. finished_ok() is true afterwards when every write,
    // seek and the flush succeeded.
    void finish_write() override;
    bool finished_ok() const { return _finished_ok; }

    std::uint8_t read_u8(const char* key) override;
    std::int16_t read_i16(const char* key) override;
    std::int32_t read_i32(const char* key) override;
    std::uint32_t read_u32(const char* key) override;
    float read_float(const char* key) override;
    // A text that does not fit is cut to size - 1 bytes with a warning; the
    // rest of it is skipped.
    void read_text_into(const char* key, char* buffer, std::size_t size) override;
    QRT_string read_text(const char* key) override;

    void begin_sections_read() override;
    bool has_more_sections() override;
    Section next_section() override;
    void end_section_read() override;
    // The element count read (0 on a short read). Elements are not framed:
    // a count larger than what the section holds is read up to the section's
    // end, where the next read raises cfile::max_read_length.
    std::size_t begin_array_read(const char* key, bool short_count = false) override;
    void next_array_element() override;
    void end_array_read() override;

private:
    // Records a write (or seek) that did not succeed.
    void check(bool written);
    // Raises cfile::max_read_length for a read of width bytes that would pass
    // the end of the section being read.
    void check_section_room(std::size_t width);

    cfile_stream* _file;
    // (section id, offset of the first payload byte) per open section or element.
    std::vector<std::pair<std::uint16_t, int>> _sectionOffsets;
    bool _writingSections = false;
    int _section_start_offset = -1;
    int _section_end_offset = -1;
    bool _in_array = false;
    bool _write_failed = false;
    bool _finished_ok = false;
};

} // namespace pilot
