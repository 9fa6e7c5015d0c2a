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

    void writeU8(const char* key, std::uint8_t value) override;
    void writeI16(const char* key, std::int16_t value) override;
    void writeI32(const char* key, std::int32_t value) override;
    void writeU32(const char* key, std::uint32_t value) override;
    void writeFloat(const char* key, float value) override;
    void writeText(const char* key, const char* text) override;

    void beginSections() override;
    void beginSection(Section id) override;
    void endSection() override;
    void endSections() override;
    void beginArray(const char* key, std::size_t count, bool short_count = false) override;
    void endArray() override;
    // Flushes the file. finished_ok() is true afterwards when every write,
    // seek and the flush succeeded.
    void finish() override;
    bool finished_ok() const { return _finished_ok; }

    std::uint8_t readU8(const char* key) override;
    std::int16_t readI16(const char* key) override;
    std::int32_t readI32(const char* key) override;
    std::uint32_t readU32(const char* key) override;
    float readFloat(const char* key) override;
    // A text that does not fit is cut to size - 1 bytes with a warning; the
    // rest of it is skipped.
    void readTextInto(const char* key, char* buffer, std::size_t size) override;
    QRT_string readText(const char* key) override;

    void enterSections() override;
    bool hasMoreSections() override;
    Section nextSection() override;
    void leaveSections() override;
    // The element count read (0 on a short read). Elements are not framed:
    // a count larger than what the section holds is read up to the section's
    // end, where the next read raises cfile::max_read_length.
    std::size_t enterArray(const char* key, bool short_count = false) override;
    void nextArraySection() override;
    void leaveArray() override;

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
