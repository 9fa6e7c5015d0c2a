// The JSON pilot-file encoding: the handler calls build or walk a jansson
// document. A writing handler serialises the document (indented by 4) into
// its file in finish_write(); a reading handler parses the whole file when made.
// A missing member or one of the wrong type throws pilot::FileError.
#pragma once

#include "pilotfile/FileHandler.h"

#include <jansson.h>

#include <vector>

struct cfile_stream;

namespace pilot {

class JSONFileHandler final : public FileHandler {
public:
    // Takes ownership of the open file (which must not be null). With parse
    // set the file is read into the document; a file that is no JSON throws
    // std::runtime_error ("Error while reading pilot file! %d: %s").
    JSONFileHandler(cfile_stream* file, bool parse);
    ~JSONFileHandler() override;
    JSONFileHandler(const JSONFileHandler&) = delete;
    JSONFileHandler& operator=(const JSONFileHandler&) = delete;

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
    // Writes the document; false when the file refused it.
    void finish_write() override;
    bool finished_ok() const { return _finished_ok; }

    std::uint8_t read_u8(const char* key) override;
    std::int16_t read_i16(const char* key) override;
    std::int32_t read_i32(const char* key) override;
    std::uint32_t read_u32(const char* key) override;
    float read_float(const char* key) override;
    QRT_string read_text(const char* key) override;

    void begin_sections_read() override;
    bool has_more_sections() override;
    Section next_section() override;
    void end_section_read() override;
    std::size_t begin_array_read(const char* key, bool short_count = false) override;
    void next_array_element() override;
    void end_array_read() override;

private:
    static constexpr std::size_t INVALID_SIZE = static_cast<std::size_t>(-1);

    void pushElement(json_t* element);
    void popElement();
    void writeValue(const char* key, json_t* value);
    json_t* readValue(const char* key);
    std::int64_t readInteger(const char* key);
    json_t* namedValue(const char* key);
    void next_array_element(bool pop);

    cfile_stream* _file;
    json_t* _root = nullptr;
    json_t* _currentEl = nullptr;
    std::vector<json_t*> _elementStack;
    void* _sectionIterator = nullptr;
    bool _startingSectionIteration = false;
    std::size_t _arrayIndex = INVALID_SIZE;
    // Stack size with the array being read on top; 0 outside arrays.
    std::size_t _arrayDepth = 0;
    bool _finished_ok = false;
};

} // namespace pilot
