// The interface the pilot files are written and read through: typed values by
// key, a block of sections named by section ids, and arrays of elements. The
// player file uses the JSON handler; the binary handler encodes the same calls
// as little-endian sections. The code that knows what a pilot file holds never
// knows how it is encoded.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pilot {

// The section ids every pilot file shares (16 bits on disk).
enum class Section : int {
    Unnamed = 0, // array elements; no header
    Flags = 1,
    Info = 2,
    Loadout = 3,
    Controls = 4,
    Multiplayer = 5,
    Scoring = 6,
    ScoringMulti = 7,
    Techroom = 8,
    HUD = 9,
    Settings = 16,
    RedAlert = 17,
    Variables = 18,
    Missions = 19,
    Cutscenes = 20,
    LastMissions = 21,
    Invalid = -1, // none, or not known (read side only)
};

// The member name of a section in the JSON encoding; null for id 0 and ids
// without a name.
const char* section_key(Section id);
// The id of a member name (compared with case); Section::Invalid when none.
Section section_by_key(const char* key);

// Thrown by a handler when the file does not hold what the reader asks for
// (a missing member, a value of the wrong type, a text too long for its
// buffer). The pilot-file code catches it and fails the read.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One handler serves one open file in one direction and owns the file: it is
// closed when the handler is destroyed. Misuse of the calling order is a
// program fault (assertion).
class FileHandler {
public:
    virtual ~FileHandler() = default;

    virtual void write_u8(const char* key, std::uint8_t value) = 0;
    virtual void write_i16(const char* key, std::int16_t value) = 0;
    virtual void write_i32(const char* key, std::int32_t value) = 0;
    virtual void write_u32(const char* key, std::uint32_t value) = 0;
    virtual void write_float(const char* key, float value) = 0;
    virtual void write_text(const char* key, const char* text) = 0;

    virtual void begin_sections_write() = 0;
    virtual void begin_section_write(Section id) = 0;
    virtual void end_section_write() = 0;
    virtual void end_sections_write() = 0;
    // count and short_count matter only to encodings that store the count.
    virtual void begin_array_write(const char* key, std::size_t count, bool short_count = false) = 0;
    virtual void end_array_write() = 0;
    virtual void finish_write() = 0;

    virtual std::uint8_t read_u8(const char* key) = 0;
    virtual std::int16_t read_i16(const char* key) = 0;
    virtual std::int32_t read_i32(const char* key) = 0;
    virtual std::uint32_t read_u32(const char* key) = 0;
    virtual float read_float(const char* key) = 0;
    // The text into a buffer of size bytes. This version throws FileError for
    // a text that does not fit (size - 1 characters at most).
    virtual void read_text_into(const char* key, char* buffer, std::size_t size);
    virtual QRT_string read_text(const char* key) = 0;

    virtual void begin_sections_read() = 0;
    virtual bool has_more_sections() = 0;
    // The next section's id; Section::Invalid ends the reading of sections.
    virtual Section next_section() = 0;
    virtual void end_section_read() = 0;
    // The element count; the first element (if any) is entered.
    virtual std::size_t begin_array_read(const char* key, bool short_count = false) = 0;
    virtual void next_array_element() = 0;
    virtual void end_array_read() = 0;
};

} // namespace pilot
