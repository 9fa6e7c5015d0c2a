#include <gtest/gtest.h>
// placeholder until the tests land
