// Entry of every test program.
#include "kest_testing.h"
#include "test_machine.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork and re-run the test from its start, which stays correct
    // with the threads that SDL and the reports may start.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}
