/*
 * Encodes pilot data as a JSON tree that is built in memory and dumped at the end, or parsed whole
 * at the start and then walked. A stack of elements tracks the current position: begin calls push
 * an object or array, end calls pop it, and keyed reads and writes act on the top. Section reading
 * adds an object iterator and array reading an index, and both move by replacing the top of the
 * stack. Each begin therefore needs its matching end, in nested order.
 */
#include "pilotfile/JSONFileHandler.h"

#include "cfile/cfile.h"
#include "libs/jansson/json.h"
#include "utils/unicode.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace pilot {

namespace {

// The format must hold exactly one %s, which receives the key. Since this does not return, callers
// go on to use the value they tested without another check.
[[noreturn]] void fail(const char* format, const char* key)
{
    char message[256];
    std::snprintf(message, sizeof(message), format, key != nullptr ? key : "");
    throw FileError(message);
}

} // namespace

JSONFileHandler::JSONFileHandler(cfile_stream* file, bool parse) : _file(file)
{
    Assertion(file != nullptr, "File pointer must be valid!");
    if (parse) {
        json_error_t error;
        _root = json_load_file(file, 0, &error);
        if (_root == nullptr) {
            // A constructor that throws gets no destructor call, so the file has to be closed here
            // or it would stay open.
            cfile_close(_file);
            _file = nullptr;
            char message[256 + JSON_ERROR_TEXT_LENGTH];
            std::snprintf(message, sizeof(message), "Error while reading pilot file! %d: %s", error.line, error.text);
            // This is a plain runtime_error, so a handler that catches only FileError does not
            // catch a parse failure.
            throw std::runtime_error(message);
        }
    } else {
        _root = json_object();
    }
    pushElement(_root);
}

JSONFileHandler::~JSONFileHandler()
{
    // The root owns the whole tree; the element stack holds borrowed pointers, which need no
    // release of their own.
    json_decref(_root);
    if (_file != nullptr) {
        cfile_close(_file);
    }
}

void JSONFileHandler::pushElement(json_t* element)
{
    Assertion(element != nullptr, "Invalid JSON element pointer passed!");
    _elementStack.push_back(element);
    _currentEl = element;
}

void JSONFileHandler::popElement()
{
    // The root stays at the bottom of the stack, so _currentEl has something to point to for the
    // handler's whole life.
    Assertion(_elementStack.size() > 1, "Element stack may not get smaller than one element!");
    if (_elementStack.size() <= 1) {
        return;
    }
    _elementStack.pop_back();
    _currentEl = _elementStack.back();
}

void JSONFileHandler::writeValue(const char* key, json_t* value)
{
    Assertion(json_is_object(_currentEl), "Currently not in an element that supports keys!");
    Assertion(json_object_get(_currentEl, key) == nullptr, "Entry with name %s already exists!", key);
    // A null value means the member is left out of the object, not written as a JSON null.
    if (value == nullptr) {
        return;
    }
    json_object_set_new(_currentEl, key, value);
}

void JSONFileHandler::write_u8(const char* key, std::uint8_t value)
{
    writeValue(key, json_integer(value));
}

void JSONFileHandler::write_i16(const char* key, std::int16_t value)
{
    writeValue(key, json_integer(value));
}

void JSONFileHandler::write_i32(const char* key, std::int32_t value)
{
    writeValue(key, json_integer(value));
}

void JSONFileHandler::write_u32(const char* key, std::uint32_t value)
{
    writeValue(key, json_integer(static_cast<json_int_t>(value)));
}

void JSONFileHandler::write_float(const char* key, float value)
{
    // JSON has no form for NaN or infinity, so such a value is left out, and a later read_float of
    // that key throws FileError.
    writeValue(key, std::isfinite(value) ? json_real(value) : nullptr);
}

void JSONFileHandler::write_text(const char* key, const char* text)
{
    if (text == nullptr) {
        writeValue(key, nullptr);
        return;
    }
    // Jansson refuses strings that are not valid UTF-8 and returns null for them, so the text is
    // converted first.
    const QRT_string utf8 = text_coerce_utf8(text);
    writeValue(key, json_stringn(utf8.c_str(), utf8.size()));
}

void JSONFileHandler::begin_sections_write()
{
    Assertion(json_is_object(_currentEl), "Sections can only be written into a JSON object!");
    Assertion(json_object_get(_currentEl, "sections") == nullptr, "Entry with name %s already exists!", "sections");
    json_t* sections = json_object();
    // The parent takes over the reference here, and the pointer stays valid for the push below
    // because the parent keeps the element alive.
    json_object_set_new(_currentEl, "sections", sections);
    pushElement(sections);
}

void JSONFileHandler::begin_section_write(Section id)
{
    const char* key = section_key(id);
    json_t* section = json_object();
    // Array elements carry no name, so they are appended in order; elsewhere the section's name
    // becomes the member key.
    if (json_is_array(_currentEl)) {
        Assertion(key == nullptr, "Inside an array there can be no named section!");
        json_array_append_new(_currentEl, section);
    } else {
        Assertion(key != nullptr, "Section outside of arrays must be named!");
        json_object_set_new(_currentEl, key != nullptr ? key : "", section);
    }
    pushElement(section);
}

void JSONFileHandler::end_section_write()
{
    Assertion(json_is_object(_currentEl), "Section ended while not in a section!");
    popElement();
}

void JSONFileHandler::end_sections_write()
{
    Assertion(json_is_object(_currentEl), "Section writing ended while not in object!");
    popElement();
}

void JSONFileHandler::begin_array_write(const char* key, std::size_t, bool)
{
    json_t* array = json_array();
    if (json_is_array(_currentEl)) {
        Assertion(key == nullptr, "Inside an array there can be no named section!");
        json_array_append_new(_currentEl, array);
    } else {
        Assertion(key != nullptr, "Section outside of arrays must be named!");
        json_object_set_new(_currentEl, key != nullptr ? key : "", array);
    }
    pushElement(array);
}

void JSONFileHandler::end_array_write()
{
    Assertion(json_is_array(_currentEl), "Array ended while not in an array!");
    popElement();
}

void JSONFileHandler::finish_write()
{
    Assertion(_elementStack.size() == 1, "Not all sections or arrays have been ended!");
    // Nothing is written to the file before this point. The flush runs only when the dump
    // succeeded, and both must return 0 for the file to count as finished.
    _finished_ok = json_dump_file(_root, _file) == 0 && cfile_flush(_file) == 0;
}

// Returns null for a missing key as well as for a current element that is not an object. The
// json_is_ tests are false for null, so the callers' single type check covers both cases.
json_t* JSONFileHandler::readValue(const char* key)
{
    if (key == nullptr || !json_is_object(_currentEl)) {
        return nullptr;
    }
    return json_object_get(_currentEl, key);
}

std::int64_t JSONFileHandler::readInteger(const char* key)
{
    json_t* value = readValue(key);
    if (!json_is_integer(value)) {
        fail("JSON element %s must be an integer but it is not valid!", key);
    }
    return json_integer_value(value);
}

std::uint8_t JSONFileHandler::read_u8(const char* key)
{
    return static_cast<std::uint8_t>(readInteger(key));
}

std::int16_t JSONFileHandler::read_i16(const char* key)
{
    // The low 16 bits are kept and then read as signed: a stored -1 becomes 65535 and then -1
    // again.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(readInteger(key)));
}

std::int32_t JSONFileHandler::read_i32(const char* key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(readInteger(key)));
}

std::uint32_t JSONFileHandler::read_u32(const char* key)
{
    return static_cast<std::uint32_t>(readInteger(key));
}

float JSONFileHandler::read_float(const char* key)
{
    json_t* value = readValue(key);
    // A number stored without a fraction or exponent, such as 1, is a JSON integer and fails here;
    // 1.0 passes.
    if (!json_is_real(value)) {
        fail("JSON element %s must be a float but it is not valid!", key);
    }
    return static_cast<float>(json_real_value(value));
}

QRT_string JSONFileHandler::read_text(const char* key)
{
    json_t* value = readValue(key);
    if (!json_is_string(value)) {
        fail("JSON element %s must be a string but it is not valid!", key);
    }
    return QRT_string(json_string_value(value), json_string_length(value));
}

// Unlike readValue, this throws when the value cannot be found, so callers get a non-null element.
json_t* JSONFileHandler::namedValue(const char* key)
{
    if (!json_is_object(_currentEl)) {
        fail("JSON reading requires a value with name '%s' but the current element is not an object!", key);
    }
    json_t* value = json_object_get(_currentEl, key);
    if (value == nullptr) {
        fail("JSON reading requires a value with name '%s' but there is no such value!", key);
    }
    return value;
}

void JSONFileHandler::begin_sections_read()
{
    json_t* sections = namedValue("sections");
    if (!json_is_object(sections)) {
        throw FileError("Sections must be a JSON object!");
    }
    Assertion(_sectionIterator == nullptr, "Section nesting is not yet supported!");
    pushElement(sections);
    _sectionIterator = json_object_iter(sections);
    // While this is set, no section element is on the stack above the sections object, so there is
    // none to pop.
    _startingSectionIteration = true;
}

bool JSONFileHandler::has_more_sections()
{
    return _sectionIterator != nullptr;
}

// Swaps the section on top of the stack for the next one. With sections A and B, the first call
// pushes A and moves the iterator to B; the second pops A, pushes B and leaves the iterator null.
// has_more_sections() is then false while B is still the current element.
Section JSONFileHandler::next_section()
{
    Assertion(_sectionIterator != nullptr, "Section iterator must be valid for this function!");
    if (_sectionIterator == nullptr) {
        return Section::Invalid;
    }
    if (_startingSectionIteration) {
        _startingSectionIteration = false;
    } else {
        popElement();
        Assertion(json_is_object(_currentEl), "The previous element should have been an object!");
    }
    const char* key = json_object_iter_key(_sectionIterator);
    Assertion(key != nullptr, "Key name must be a valid pointer!");
    json_t* value = json_object_iter_value(_sectionIterator);
    if (!json_is_object(value)) {
        log_printf("The section element of '%s' must be an object but it's a different type!\n", key);
        // Nothing was entered: the next call must not leave a section.
        _startingSectionIteration = true;
        return Section::Invalid;
    }
    const Section id = section_by_key(key);
    // The iterator must advance before the push, because _currentEl has to be the sections object
    // it belongs to.
    _sectionIterator = json_object_iter_next(_currentEl, _sectionIterator);
    pushElement(value);
    return id;
}

// Ends the whole block of sections, not a single one: it pops the section still entered, if there
// is one, and then the sections object.
void JSONFileHandler::end_section_read()
{
    if (!_startingSectionIteration) {
        popElement();
    }
    Assertion(json_is_object(_currentEl), "Current element for section reading is not an object!");
    popElement();
    _sectionIterator = nullptr;
    _startingSectionIteration = false;
}

std::size_t JSONFileHandler::begin_array_read(const char* key, bool)
{
    Assertion(_arrayIndex == INVALID_SIZE, "Array nesting is not supported yet!");
    json_t* array = namedValue(key);
    if (!json_is_array(array)) {
        fail("Expected an array for '%s' but it was a different type!", key);
    }
    pushElement(array);
    // The depth is taken with the array on top, so end_array_read can tell the array from whatever
    // is stacked above it.
    _arrayDepth = _elementStack.size();
    // For an empty array the index stays invalid, so next_array_element must not be called, but
    // end_array_read still must be.
    if (json_array_size(array) == 0) {
        return 0;
    }
    _arrayIndex = 0;
    next_array_element(false);
    return json_array_size(array);
}

void JSONFileHandler::next_array_element()
{
    next_array_element(true);
}

// _arrayIndex is the element to enter next, one ahead of the current one. With two elements, the
// first is entered with pop false and the index becomes 1; the next call swaps in the second and
// sets 2; one after that pops it and leaves the array on top.
void JSONFileHandler::next_array_element(bool pop)
{
    Assertion(_arrayIndex != INVALID_SIZE, "Array index must be valid for this function!");
    if (_arrayIndex == INVALID_SIZE) {
        return;
    }
    if (pop) {
        popElement();
        Assertion(json_is_array(_currentEl), "The previous element should have been an array!");
    }
    const std::size_t size = json_array_size(_currentEl);
    Assertion(_arrayIndex <= size, "Invalid array index detected!");
    if (_arrayIndex >= size) {
        // Stepped past the last element: nothing is entered; end_array_read
        // finds the array current.
        ++_arrayIndex;
        return;
    }
    json_t* element = json_array_get(_currentEl, _arrayIndex);
    ++_arrayIndex;
    pushElement(element);
}

void JSONFileHandler::end_array_read()
{
    // Back to the array (an element of it may itself be an array), then off it.
    while (_arrayDepth > 0 && _elementStack.size() > _arrayDepth) {
        popElement();
    }
    Assertion(json_is_array(_currentEl), "Current element must be an array!");
    popElement();
    _arrayIndex = INVALID_SIZE;
    _arrayDepth = 0;
}

} // namespace pilot
