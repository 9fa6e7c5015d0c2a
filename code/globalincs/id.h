// Typed integer ids: a handle type per kind of object (GPU buffers, ...), so
// that handles of different kinds cannot be mixed up or compared by accident.
// Each id type has one value that means "none".
#pragma once

#include <cstddef>
#include <functional>

namespace util {

// Tag names the kind of object; Impl is the stored integer; invalid_value is
// the "none" value that a default-constructed id holds.
template <typename Tag, typename Impl, Impl invalid_value>
class ID {
public:
    using impl_type = Impl;

    static constexpr ID invalid() { return ID(); }

    constexpr ID() = default;
    explicit constexpr ID(Impl value) : m_value(value) {}

    constexpr Impl value() const { return m_value; }
    constexpr bool isValid() const { return m_value != invalid_value; }
    explicit constexpr operator Impl() const { return m_value; }

    friend constexpr bool operator==(ID a, ID b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(ID a, ID b) { return a.m_value != b.m_value; }
    friend constexpr bool operator<(ID a, ID b) { return a.m_value < b.m_value; }

private:
    Impl m_value = invalid_value;
};

} // namespace util

namespace std {
template <typename Tag, typename Impl, Impl invalid_value>
struct hash<util::ID<Tag, Impl, invalid_value>> {
    size_t operator()(const util::ID<Tag, Impl, invalid_value>& id) const { return hash<Impl>()(id.value()); }
};
} // namespace std
