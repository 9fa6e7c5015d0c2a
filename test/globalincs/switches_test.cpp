/*
 * Checks the values three global switches start with, editor mode included.
 */
#include "globalincs/switches.h"

#include <gtest/gtest.h>

TEST(Switches, EditorDefaults)
{
    EXPECT_TRUE(Kest_running);
    EXPECT_FALSE(Cmdline_noninteractive);
    EXPECT_TRUE(Cmdline_mod.empty());
}
