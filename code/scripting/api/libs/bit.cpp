// The "BitOps" library: 32-bit integer bit operations, which Lua 5.1 lacks.
// Numbers are read as signed 32-bit integers (the fraction cut off) and the
// results are signed 32-bit integers, so bit 31 gives negative numbers.
#include "scripting/ade.h"
#include "scripting/ade_args.h"

#include <cstdint>

namespace {

// Gives scripts bitwise operators on pairs of numbers and on single bits. The callbacks read two
// integers, work on unsigned patterns through as_bits and push number results back through as_int;
// checkBit pushes a boolean instead. A failed read, or a bit number outside 0 to 31, gives the
// number 0. The library object stands before the registrars below because they take it as an
// argument, and objects of one source file are constructed in order of definition.
const ade_library_registrar l_BitOps("BitOps", nullptr, "bit", "Bitwise Operations library");

// A pattern with bit 31 set comes out negative: 0x80000000 becomes -2147483648.
int as_int(std::uint32_t bits)
{
    return static_cast<int>(bits);
}

// Conversion to unsigned works modulo 2^32, so -1 becomes 0xFFFFFFFF and no bit is lost.
std::uint32_t as_bits(int value)
{
    return static_cast<std::uint32_t>(value);
}

// Must hold before the shifts below: shifting a 32-bit value by a negative count, or by 32 or
// more, is undefined.
bool is_bit(int bit)
{
    return bit >= 0 && bit <= 31;
}

int l_BitOps_AND_f(lua_State* L)
{
    int a = 0;
    int b = 0;
    if (!ade_args_read(L, "ii", &a, &b)) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", as_int(as_bits(a) & as_bits(b)));
}

int l_BitOps_OR_f(lua_State* L)
{
    int a = 0;
    int b = 0;
    if (!ade_args_read(L, "ii", &a, &b)) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", as_int(as_bits(a) | as_bits(b)));
}

int l_BitOps_XOR_f(lua_State* L)
{
    int a = 0;
    int b = 0;
    if (!ade_args_read(L, "ii", &a, &b)) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", as_int(as_bits(a) ^ as_bits(b)));
}

int l_BitOps_toggleBit_f(lua_State* L)
{
    int base = 0;
    int bit = 0;
    if (!ade_args_read(L, "ii", &base, &bit) || !is_bit(bit)) {
        return ade_args_push(L, "i", 0);
    }
    // 1u keeps the shift unsigned, so bit 31 can be reached without signed overflow. Base 5 with
    // bit 1 gives 7, and toggling bit 1 of 7 gives 5 again.
    return ade_args_push(L, "i", as_int(as_bits(base) ^ (1u << bit)));
}

int l_BitOps_checkBit_f(lua_State* L)
{
    int base = 0;
    int bit = 0;
    if (!ade_args_read(L, "ii", &base, &bit) || !is_bit(bit)) {
        // The number 0, not false: what scripts have always been given here.
        return ade_args_push(L, "i", 0);
    }
    // Base 5 (binary 101) gives true for bit 2 and false for bit 1.
    return ade_args_push(L, "b", (as_bits(base) & (1u << bit)) != 0);
}

int l_BitOps_addBit_f(lua_State* L)
{
    int base = 0;
    int bit = 0;
    if (!ade_args_read(L, "ii", &base, &bit) || !is_bit(bit)) {
        return ade_args_push(L, "i", 0);
    }
    // A bit that is already set stays set: base 5 with bit 2 remains 5, with bit 1 it becomes 7.
    return ade_args_push(L, "i", as_int(as_bits(base) | (1u << bit)));
}

const ade_function_registrar BitOps_AND("AND", &l_BitOps_AND_f, l_BitOps, "number, number",
    "Values for which bitwise boolean AND operation is performed", "number", "Result of the AND operation");
const ade_function_registrar BitOps_OR("OR", &l_BitOps_OR_f, l_BitOps, "number, number",
    "Values for which bitwise boolean OR operation is performed", "number", "Result of the OR operation");
const ade_function_registrar BitOps_XOR("XOR", &l_BitOps_XOR_f, l_BitOps, "number, number",
    "Values for which bitwise boolean XOR operation is performed", "number", "Result of the XOR operation");
const ade_function_registrar BitOps_toggleBit("toggleBit", &l_BitOps_toggleBit_f, l_BitOps,
    "number baseNumber, number bit", "Toggles the value of the set bit in the given number for 32 bit integer",
    "number", "Result of the operation");
const ade_function_registrar BitOps_checkBit("checkBit", &l_BitOps_checkBit_f, l_BitOps,
    "number baseNumber, number bit", "Checks the value of the set bit in the given number for 32 bit integer",
    "boolean", "Was the bit true of false");
const ade_function_registrar BitOps_addBit("addBit", &l_BitOps_addBit_f, l_BitOps, "number baseNumber, number bit",
    "Performs inclusive or (OR) operation on the set bit of the value", "number", "Result of the operation");

} // namespace
