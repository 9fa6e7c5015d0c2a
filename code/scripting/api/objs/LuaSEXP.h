// The scripts' handle of an operator defined in Lua, through which a script
// gives the operator its action. The handle points at the operator, which the
// operator registry owns; null is the invalid handle.
#pragma once

#include "scripting/ade.h"

namespace sexp {
class LuaSEXP;
}

struct lua_sexp_h {
    sexp::LuaSEXP* op = nullptr;

    lua_sexp_h() = default;
    explicit lua_sexp_h(sexp::LuaSEXP* operator_) : op(operator_) {}
    bool isValid() const { return op != nullptr; }
};

const ade_obj<lua_sexp_h>& l_LuaSEXP();
