// Helpers of the operator table tests.
#pragma once

#include "sexp/sexp_operators.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sexp_test {

// Runs body in a child process: whatever it appends to the global operator
// tables goes away with the child, so the next test sees the built-in tables.
template <typename Body>
void run_in_child(Body body)
{
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The entry of the named operator; fails the test when there is none.
inline const sexp_operator_entry& op(const std::string& name)
{
    const int index = get_operator_index(name.c_str());
    EXPECT_GE(index, 0) << name;
    return Operators.at(index < 0 ? 0 : index);
}

} // namespace sexp_test
