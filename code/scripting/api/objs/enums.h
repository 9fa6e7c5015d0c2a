// The "enumeration" handle: one of the named constants scripts pass wherever
// the interface expects a kind or a mode. The 88 constants of
// Lua_enumerations become globals when the Lua state opens, each marked
// constant so that scripts cannot change it.
#pragma once

#include "scripting/ade.h"
#include "scripting/ade_services.h"

#include <cstddef>

// The highest enumeration value; values 1 to it each name one constant.
constexpr int ENUM_NEXT_INDEX = 88;
constexpr std::size_t LUA_ENUMERATION_COUNT = 88;

struct enum_h {
    // -1 for an enumeration made without a value.
    int index = -1;
    bool is_constant = false;

    enum_h() = default;
    explicit enum_h(int value) : index(value) {}

    // Values 0 to ENUM_NEXT_INDEX are valid.
    bool isValid() const { return index >= 0 && index <= ENUM_NEXT_INDEX; }
};

// The constants in their fixed order, "ALPHABLEND_FILTER" to
// "FIREBALL_WARP_EFFECT".
extern const ade_enumeration_def Lua_enumerations[LUA_ENUMERATION_COUNT];

// The name of the first constant with the value; the empty text when none has
// it.
const char* lua_enumeration_name(int value);

const ade_obj<enum_h>& l_Enum();
