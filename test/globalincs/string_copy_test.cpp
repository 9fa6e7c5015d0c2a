// Cutting copies into fixed-size fields.
#include "globalincs/string_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StringCopyCut, CutsToTheFieldEndsTheTextAndZeroesTheRest)
{
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abcdefg", "abcdefg"},   // exactly what fits
        {"abcdefgh", "abcdefg"},  // one more: cut
        {"abcdefghijklmnop", "abcdefg"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        char field[8];
        std::memset(field, 'x', sizeof(field));
        string_copy_cut(field, c.source);
        EXPECT_STREQ(field, c.expected) << (c.source != nullptr ? c.source : "null");
        for (std::size_t i = std::strlen(c.expected); i < sizeof(field); ++i) {
            EXPECT_EQ(field[i], '\0') << i;
        }
    }

    // A field of no bytes is left alone; a pointer with a size works alike.
    char guard = 'x';
    string_copy_cut(&guard, 0, "abc");
    EXPECT_EQ(guard, 'x');
    char buffer[4] = {'x', 'x', 'x', 'x'};
    string_copy_cut(buffer, sizeof(buffer), "abcdef");
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), std::string("abc\0", 4));
}
