// Typed flag sets: a fixed number of bits indexed by the values of one scoped
// enumeration, so that the flags of one kind of record can never be tested on
// another's set. Instantiated once per enumeration; N is its counting value.
#pragma once

#include "globalincs/pstypes.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

template <typename T, std::size_t N>
class flagset {
public:
    flagset() = default;

    flagset(std::initializer_list<T> list)
    {
        for (T idx : list) {
            set(idx);
        }
    }

    // An index at or beyond N is a programming error; a resumed assertion
    // still ends in the bit set's own range check (std::out_of_range), so no
    // bit outside the set is ever written.
    flagset& set(T idx, bool value = true)
    {
        Assertion(static_cast<size_t>(idx) < values.size(),
            "Invalid value passed to flagset::set(), get a stacktrace, a coder, an old priest and a young priest.");
        values.set(static_cast<std::size_t>(idx), value);
        return *this;
    }

    flagset& remove(T idx) { return set(idx, false); }

    // No range check: callers pass enumerators of T, which lie below N.
    bool operator[](T idx) const { return values[static_cast<std::size_t>(idx)]; }

    bool any_set(T first, T second) const { return (*this)[first] || (*this)[second]; }

    bool any_set(T first, T second, T third, T fourth) const
    {
        return (*this)[first] || (*this)[second] || (*this)[third] || (*this)[fourth];
    }

    void reset() { values.reset(); }

    // Positions 0 to 63 as a number (bit n = position n); higher positions
    // cannot be represented and are dropped.
    std::uint64_t to_u64() const
    {
        std::uint64_t result = 0;
        for (std::size_t i = 0; i < N && i < 64; ++i) {
            if (values[i]) {
                result |= std::uint64_t(1) << i;
            }
        }
        return result;
    }

    // The set holding the number's bits below N.
    static flagset from_u64(std::uint64_t bits)
    {
        flagset result;
        for (std::size_t i = 0; i < N && i < 64; ++i) {
            result.values[i] = ((bits >> i) & 1) != 0;
        }
        return result;
    }

    bool any_set() const { return values.any(); }
    bool none_set() const { return values.none(); }

    // Union and intersection of two sets of the same kind.
    flagset& operator|=(const flagset& other)
    {
        values |= other.values;
        return *this;
    }
    flagset operator|(const flagset& other) const
    {
        flagset result = *this;
        result |= other;
        return result;
    }
    flagset operator&(const flagset& other) const
    {
        flagset result = *this;
        result.values &= other.values;
        return result;
    }

    bool operator==(const flagset& other) const { return values == other.values; }
    bool operator!=(const flagset& other) const { return values != other.values; }

private:
    std::bitset<N> values;
};
