/*
 * Encodes pilot data as binary sections and reads them back within bounds. When writing, a section
 * header goes out with a zero size, its payload start is pushed on a stack, and closing the
 * section seeks back to fill in the size. When reading, next_section sets the offsets that bound
 * the scalar reads until the section is left. Write results pass through check into one sticky
 * flag, which finish_write turns into the final verdict.
 */
#include "pilotfile/BinaryFileHandler.h"

#include "pilotfile/pilot_binary_io.h"

#include "cfile/cfile.h"

#include <string>

namespace pilot {

BinaryFileHandler::BinaryFileHandler(cfile_stream* file) : _file(file)
{
    Assertion(file != nullptr, "File pointer must be valid!");
}

BinaryFileHandler::~BinaryFileHandler()
{
    if (_file != nullptr) {
        cfile_close(_file);
    }
}

// A failure is remembered and nothing here clears it, so later successful writes cannot hide an
// earlier lost one. Writing carries on after a failure; the caller learns of it through
// finished_ok().
void BinaryFileHandler::check(bool written)
{
    if (!written) {
        _write_failed = true;
    }
}

void BinaryFileHandler::write_u8(const char*, std::uint8_t value)
{
    check(cfile_write_ubyte(value, _file) == 1);
}

void BinaryFileHandler::write_i16(const char*, std::int16_t value)
{
    check(cfile_write_short(value, _file) == 1);
}

void BinaryFileHandler::write_i32(const char*, std::int32_t value)
{
    check(cfile_write_int(value, _file) == 1);
}

void BinaryFileHandler::write_u32(const char*, std::uint32_t value)
{
    check(cfile_write_uint(value, _file) == 1);
}

void BinaryFileHandler::write_float(const char*, float value)
{
    check(cfile_write_float(value, _file) == 1);
}

void BinaryFileHandler::write_text(const char*, const char* text)
{
    check(pilot_write_text(text, _file));
}

void BinaryFileHandler::begin_sections_write()
{
    Assertion(!_writingSections, "Section writing nesting is not supported!");
    _writingSections = true;
}

void BinaryFileHandler::begin_section_write(Section id)
{
    const auto raw = static_cast<std::uint16_t>(static_cast<int>(id));
    // Array elements get no header, but still push an entry so that the matching end_section_write
    // pops that one and not the enclosing section's.
    if (raw == 0) {
        _sectionOffsets.emplace_back(0, 0);
        return;
    }
    check(cfile_write_ushort(raw, _file) == 1);
    // The size is not known yet, so four zero bytes hold its place. With the header at offset 10,
    // the id takes 10 and 11, the size 12 to 15, and the pushed payload start is 16.
    check(cfile_write_uint(0, _file) == 1);
    _sectionOffsets.emplace_back(raw, cftell(_file));
}

void BinaryFileHandler::end_section_write()
{
    Assertion(!_sectionOffsets.empty(), "No active section!");
    if (_sectionOffsets.empty()) {
        return;
    }
    const auto entry = _sectionOffsets.back();
    _sectionOffsets.pop_back();
    if (entry.first == 0) {
        return;
    }
    const int position = cftell(_file);
    Assertion(position >= entry.second, "position >= offset");
    if (position <= entry.second) {
        return;
    }
    // With a payload start of 16 and a position of 36, the value 20 is written at offset 12.
    // Without the seek back to 36, the next write would overwrite this payload.
    check(cfile_seek(_file, entry.second - 4, CF_SEEK_SET) == 0);
    check(cfile_write_uint(static_cast<std::uint32_t>(position - entry.second), _file) == 1);
    check(cfile_seek(_file, position, CF_SEEK_SET) == 0);
}

void BinaryFileHandler::end_sections_write()
{
    Assertion(_writingSections, "Section writing ended while not writing sections!");
    _writingSections = false;
}

void BinaryFileHandler::begin_array_write(const char*, std::size_t count, bool short_count)
{
    // The stream does not record which width was used, so the reader must pass the same
    // short_count.
    if (short_count) {
        check(cfile_write_ushort(static_cast<std::uint16_t>(count), _file) == 1);
    } else {
        check(cfile_write_uint(static_cast<std::uint32_t>(count), _file) == 1);
    }
}

void BinaryFileHandler::end_array_write() {}

void BinaryFileHandler::finish_write()
{
    // The flush is checked before the verdict is taken, so a failure that shows up only there
    // still counts.
    check(cfile_flush(_file) == 0);
    _finished_ok = !_write_failed;
}

// An end offset of -1 means no section is open and nothing is checked. With the end at 40 and the
// file at 38, a two-byte read passes and a four-byte read throws.
void BinaryFileHandler::check_section_room(std::size_t width)
{
    // Inside the file the read limit stops such a read; a section the file
    // cuts short ends at the file's end, where the file layer would only
    // give a short read.
    if (_section_end_offset >= 0 && static_cast<long long>(cftell(_file)) + static_cast<long long>(width) >
                                        static_cast<long long>(_section_end_offset)) {
        throw cfile::max_read_length("Attempted to read " + std::to_string(width) + "-byte(s) beyond the section's end");
    }
}

std::uint8_t BinaryFileHandler::read_u8(const char*)
{
    check_section_room(1);
    return cfile_read_ubyte(_file);
}

std::int16_t BinaryFileHandler::read_i16(const char*)
{
    check_section_room(2);
    return cfile_read_short(_file);
}

std::int32_t BinaryFileHandler::read_i32(const char*)
{
    check_section_room(4);
    return cfile_read_int(_file);
}

std::uint32_t BinaryFileHandler::read_u32(const char*)
{
    check_section_room(4);
    return cfile_read_uint(_file);
}

float BinaryFileHandler::read_float(const char*)
{
    check_section_room(4);
    return cfile_read_float(_file);
}

void BinaryFileHandler::read_text_into(const char* key, char* buffer, std::size_t size)
{
    check_section_room(4);
    pilot_read_text_into(buffer, size, _file, "PLR", key);
}

QRT_string BinaryFileHandler::read_text(const char*)
{
    check_section_room(4);
    return pilot_read_text(_file);
}

void BinaryFileHandler::begin_sections_read() {}

bool BinaryFileHandler::has_more_sections()
{
    return cftell(_file) < cfilelength(_file);
}

// Leaves the current section wherever its reader stopped, then opens the next one, so a reader
// need not consume the whole payload.
Section BinaryFileHandler::next_section()
{
    // A section whose reading its end stopped inside an array (the reader's
    // limit threw) leaves that array with it.
    _in_array = false;
    if (_section_start_offset >= 0) {
        // The old limit has to go first, since the next header lies past it.
        cfile_set_read_limit(_file, 0);
        const int position = cftell(_file);
        if (position != _section_end_offset) {
            if (position < _section_end_offset) {
                log_printf("PLR => WARNING: Advancing to the next section. %zu bytes were skipped!\n",
                    static_cast<std::size_t>(_section_end_offset - position));
            }
            cfile_seek(_file, _section_end_offset, CF_SEEK_SET);
        }
        _section_start_offset = -1;
        _section_end_offset = -1;
    }

    std::uint16_t id = 0;
    std::uint32_t size = 0;
    if (!pilot_read_section_header(_file, &id, &size) || size == 0) {
        return Section::Invalid;
    }
    const int position = cftell(_file);
    const int length = cfilelength(_file);
    // A size past the end of the file ends the section at the end of the file.
    const std::uint32_t available = length > position ? static_cast<std::uint32_t>(length - position) : 0;
    // At position 30 in a file of 70 bytes, a stored size of 100 is cut to 40 and the section ends
    // at 70.
    const std::uint32_t kept = size < available ? size : available;
    _section_start_offset = position;
    _section_end_offset = position + static_cast<int>(kept);
    cfile_set_read_limit(_file, kept);
    return static_cast<Section>(id);
}

void BinaryFileHandler::end_section_read()
{
    if (_section_start_offset >= 0) {
        cfile_set_read_limit(_file, 0);
    }
    _section_start_offset = -1;
    _section_end_offset = -1;
}

std::size_t BinaryFileHandler::begin_array_read(const char*, bool short_count)
{
    Assertion(!_in_array, "Array nesting is not supported!");
    _in_array = true;
    // The count as stored: the elements present are read, and the first read
    // past the section's end stops the section's reader.
    return short_count ? cfile_read_ushort(_file) : cfile_read_uint(_file);
}

void BinaryFileHandler::next_array_element()
{
    Assertion(_in_array, "next_array_element() may only be called in an array!");
}

void BinaryFileHandler::end_array_read()
{
    Assertion(_in_array, "Array ended while not reading array!");
    _in_array = false;
}

} // namespace pilot
