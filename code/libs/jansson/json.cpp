/*
 * Wraps jansson's C interface for C++ callers: loops over borrowed values, and strings built from
 * parse errors and dumps. A view passes its value to the iterators it creates, and a loop ends
 * when the array index reaches the size taken by end() or the object iterator becomes null. Wrong
 * value types are reported in debug builds, while in release builds they simply act as empty
 * containers. Dumping collects the library's output through a callback, and failure comes back as
 * an empty string.
 */
#include "libs/jansson/json.h"

#include <cstring>
#include <new>

namespace {

#if !defined(NDEBUG)
// The type number of a value for the view assertions; -1 for no value.
int json_view_type(const json_t* value)
{
    return value != nullptr ? static_cast<int>(json_typeof(value)) : -1;
}
#endif

// jansson calls this repeatedly with pieces that need not be null-terminated, hence the explicit
// size. The exception is caught because it must not unwind through C code; -1 makes the whole dump
// fail instead.
int json_dump_to_string(const char* buffer, std::size_t size, void* data)
{
    auto* out = static_cast<std::string*>(data);
    try {
        out->append(buffer, size);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

} // namespace

std::string json_error_text(const json_error_t& error)
{
    // The library keeps its error code in the text's last byte.
    std::string text(error.source, strnlen(error.source, sizeof(error.source)));
    text += '(';
    text += std::to_string(error.line);
    text += ':';
    text += std::to_string(error.column);
    text += "): ";
    text.append(error.text, strnlen(error.text, sizeof(error.text) - 1));
    return text;
}

json_exception::json_exception(const json_error_t& error) : std::runtime_error(json_error_text(error)) {}

namespace json {

array_view::array_view(json_t* array) : m_array(array)
{
#if !defined(NDEBUG)
    if (json_view_type(m_array) != JSON_ARRAY) {
        report_assertion_failure("json_typeof(m_array) == JSON_ARRAY", LOCATION, "Invalid object type %d for json value.",
            json_view_type(m_array));
    }
#endif
}

std::size_t array_view::size() const
{
    // The library answers 0 for anything that is not an array.
    return m_array != nullptr ? json_array_size(m_array) : 0;
}

json_t* array_view::iterator::operator*() const
{
    // The size is read again at each access, so an array that shrinks during a loop yields null
    // for the missing indexes. The end iterator keeps its old index, so elements appended
    // meanwhile are not visited.
    const std::size_t size = m_array != nullptr ? json_array_size(m_array) : 0;
    if (m_index >= size) {
        Assertion(m_index < json_array_size(m_array), "Invalid index encountered!");
        return nullptr;
    }
    return json_array_get(m_array, m_index);
}

array_view::iterator& array_view::iterator::operator++()
{
    ++m_index;
    return *this;
}

array_view::iterator array_view::iterator::operator++(int)
{
    iterator old = *this;
    ++m_index;
    return old;
}

object_view::object_view(json_t* object) : m_obj(object)
{
#if !defined(NDEBUG)
    if (json_view_type(m_obj) != JSON_OBJECT) {
        report_assertion_failure("json_typeof(m_obj) == JSON_OBJECT", LOCATION, "Invalid object type %d for json value.",
            json_view_type(m_obj));
    }
#endif
}

object_view::iterator object_view::begin() const
{
    // The library gives no iterator for anything that is not an object.
    return iterator(m_obj, m_obj != nullptr ? json_object_iter(m_obj) : nullptr);
}

object_view::value_type object_view::iterator::operator*() const
{
    if (m_iter == nullptr) {
        return {nullptr, nullptr};
    }
    return {json_object_iter_key(m_iter), json_object_iter_value(m_iter)};
}

object_view::iterator& object_view::iterator::operator++()
{
    if (m_iter == nullptr) {
        Assertion(m_iter != nullptr, "Tried to increment iterator after it was at the end!");
        return *this;
    }
    // The step reads the current entry, so removing that key from the object before advancing
    // leaves the iterator dangling. After the last entry the library returns null, which equals
    // end().
    m_iter = json_object_iter_next(m_obj, m_iter);
    return *this;
}

object_view::iterator object_view::iterator::operator++(int)
{
    iterator old = *this;
    // Going through the prefix form keeps its check for the end.
    ++(*this);
    return old;
}

} // namespace json

std::string json_dump_string(const json_t* value, std::size_t flags)
{
    if (value == nullptr) {
        return {};
    }
    std::string out;
    // Text already appended before a failure is discarded, so callers never receive a truncated
    // document.
    if (json_dump_callback(value, json_dump_to_string, &out, flags) != 0) {
        return {};
    }
    return out;
}

std::string json_dump_string_and_release(json_t* value)
{
    // JSON_ENCODE_ANY admits bare strings and numbers; a JSON null gives "null", unlike a null
    // pointer. The reference is released only after the text is built, and also when the dump
    // failed, so the caller must own the one it gives up.
    std::string text = json_dump_string(value, JSON_ENCODE_ANY | JSON_ENSURE_ASCII | JSON_COMPACT);
    if (value != nullptr) {
        json_decref(value);
    }
    return text;
}
