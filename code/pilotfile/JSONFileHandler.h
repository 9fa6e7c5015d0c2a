// The JSON pilot-file encoding: the handler calls build or walk a jansson
// document. A writing handler serialises the document (indented by 4) into
// its file in finish(); a reading handler parses the whole file when made.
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
    // Writes the document; false when the file refused it.
    void finish() override;
    bool finished_ok() const { return _finished_ok; }

    std::uint8_t readU8(const char* key) override;
    std::int16_t readI16(const char* key) override;
    std::int32_t readI32(const char* key) override;
    std::uint32_t readU32(const char* key) override;
    float readFloat(const char* key) override;
    QRT_string readText(const char* key) override;

    void enterSections() override;
    bool hasMoreSections() override;
    Section nextSection() override;
    void leaveSections() override;
    std::size_t enterArray(const char* key, bool short_count = false) override;
    void nextArraySection() override;
    void leaveArray() override;

private:
    static constexpr std::size_t INVALID_SIZE = static_cast<std::size_t>(-1);

    void pushElement(json_t* element);
    void popElement();
    void writeValue(const char* key, json_t* value);
    json_t* readValue(const char* key);
    std::int64_t readInteger(const char* key);
    json_t* namedValue(const char* key);
    void nextArraySection(bool pop);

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
