// Entries the scripting core's tests register before main, as the scripting
// API does: a library "testlib" (also "tl") with a function, a virtual
// variable, an indexer and a deprecated function; two libraries that claim the
// same name; a handle type "testobj" (an int) with members, a second handle
// type "testother", and a type "testbare" without members. The fixture opens a
// state with all of them installed and answers Lua error reports.
#pragma once

#include "lua_error_capture.h"

#include "scripting/ade.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

namespace scripting_test {

const ade_library_registrar& test_library();
const ade_obj<int>& l_TestObj();
const ade_obj<int>& l_TestOther();
const ade_obj<int>& l_TestBare();

// What the last member call saw: the assignment flag (upvalue 2) and the
// number of arguments it got.
struct member_call {
    int calls = 0;
    bool setting = false;
    int arguments = 0;
};
extern member_call Last_member_call;

// The deprecation version of "testlib.old".
constexpr version_record Old_function_deprecation = {21, 0, 0, 0};
// Calls of the real "testlib.old".
extern int Old_function_calls;

class AdeState : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the chunk; its results are left on the emptied stack.
    void run(const std::string& chunk);
    // Pushes a "testobj" handle holding the value and stores it as global "h".
    void set_handle(int value);

    lua_State* L = nullptr;
    LuaErrorCapture m_reports;
    // Reports made while the state was opened.
    std::vector<std::string> m_install_reports;
};

} // namespace scripting_test
