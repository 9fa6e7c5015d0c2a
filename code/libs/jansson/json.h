// What the engine adds around the jansson library: range-style views over JSON
// arrays and objects, serialisation into strings and into files of the file
// layer, parsing from such files, and the exception that carries a parse error.
#pragma once

#include "globalincs/pstypes.h"

#include <jansson.h>

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

struct cfile_stream;

// A JSON parse error. The message is "source(line:column): text".
class json_exception : public std::runtime_error {
public:
    explicit json_exception(const json_error_t& error);
};

// "%s(%d:%d): %s" with the error's source, line, column and text.
std::string json_error_text(const json_error_t& error);

namespace json {

// Iterates the elements of a JSON array by index. The view borrows the value:
// it takes no reference and must not outlive it.
class array_view {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = json_t*;
        using difference_type = std::ptrdiff_t;
        using pointer = json_t**;
        using reference = json_t*;

        iterator(json_t* array, std::size_t index) : m_array(array), m_index(index) {}

        // The element (borrowed); null past the end.
        json_t* operator*() const;
        iterator& operator++();
        iterator operator++(int);

        bool operator==(const iterator& other) const { return m_array == other.m_array && m_index == other.m_index; }
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        json_t* m_array;
        std::size_t m_index;
    };

    explicit array_view(json_t* array);

    iterator begin() const { return iterator(m_array, 0); }
    iterator end() const { return iterator(m_array, size()); }
    std::size_t size() const;

private:
    json_t* m_array;
};

// Iterates the (key, value) pairs of a JSON object in the library's order.
// Borrows the value like array_view.
class object_view {
public:
    using value_type = std::pair<const char*, json_t*>;

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = object_view::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = value_type;

        iterator(json_t* object, void* iter) : m_obj(object), m_iter(iter) {}

        // Key and value (both borrowed); (null, null) past the end.
        value_type operator*() const;
        iterator& operator++();
        iterator operator++(int);

        bool operator==(const iterator& other) const { return m_obj == other.m_obj && m_iter == other.m_iter; }
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        json_t* m_obj;
        void* m_iter;
    };

    explicit object_view(json_t* object);

    iterator begin() const;
    iterator end() const { return iterator(m_obj, nullptr); }

private:
    json_t* m_obj;
};

} // namespace json

// The serialised text; empty when serialisation fails or when the value is
// neither an array nor an object and the flags lack JSON_ENCODE_ANY.
std::string json_dump_string(const json_t* value, std::size_t flags);

// json_dump_string in compact ASCII form accepting any value, then releases
// one reference of the value (which may be null: the result is then empty).
std::string json_dump_string_and_release(json_t* value);

// Writes an array or object, indented by 4, into a file opened for writing.
// -1 for other values or when writing fails, else 0.
int json_dump_file(const json_t* value, cfile_stream* file);

// Parses JSON from the file's current position; null with the error record
// filled when it fails. The caller owns the returned reference.
json_t* json_load_file(cfile_stream* file, std::size_t flags, json_error_t* error);
