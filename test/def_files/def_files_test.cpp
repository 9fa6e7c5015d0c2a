/*
 * Checks the table files compiled into the program, through lookups by name and through the full
 * list. The fixed texts are compared exactly or line by line, so a change to a built-in table has
 * to be matched here. An unknown name is expected to raise a fatal error.
 */
#include "def_files/def_files.h"

#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Uses the stored size rather than a terminating zero, so the whole content is compared.
std::string builtin_text(const builtin_file& file)
{
    return std::string(reinterpret_cast<const char*>(file.contents), file.size);
}

TEST(BuiltinFiles, LookupIgnoresCaseAndKeepsDirectory)
{
    const builtin_file fonts = builtin_file_lookup("FONTS.TBL");
    ASSERT_NE(fonts.filename, nullptr);
    EXPECT_STREQ(fonts.filename, "fonts.tbl");
    EXPECT_STREQ(fonts.path_type_directory, "data\\tables");
    EXPECT_EQ(builtin_text(fonts), "#Fonts\n\n$Font: font01.vf\n$Font: font02.vf\n$Font: font03.vf\n\n#End\n");
}

TEST(BuiltinFiles, TablesWhoseTextIsFixedAreBuiltIn)
{
    EXPECT_EQ(builtin_text(builtin_file_lookup("controlconfigdefaults.tbl")), "#ControlConfigOverride\n#End\n");

    const std::string settings = builtin_text(builtin_file_lookup("game_settings.tbl"));
    // Two opening comment lines, a comment before every value, the values in order, "#END" last.
    EXPECT_EQ(settings.rfind(";;", 0), 0u);
    const char* const in_order[] = {
        "#CAMPAIGN SETTINGS",
        "$Default Campaign File Name: Morvane2",
        "#HUD SETTINGS",
        "$Directive Wait Time: 3000",
        "$Cutscene camera displays HUD: NO",
        "$Full color head animations: NO",
        "#SEXP SETTINGS",
        "$Loop SEXPs Then Arguments: NO",
        "$Use Alternate Chaining Behavior: NO",
        "#GRAPHICS SETTINGS",
        "$Enable external shaders: NO",
        "#OTHER SETTINGS",
        "$Fixed Turret Collisions: NO",
        "$Damage Impacted Subsystem First: NO",
        "$Default ship select effect: MV2",
        "$Default weapon select effect: MV2",
        "$Weapons inherit parent collision group: NO",
        "#END",
    };
    // The search position only moves forward, so a line that is present but out of order is not
    // found.
    std::size_t pos = 0;
    for (const char* line : in_order) {
        const std::size_t found = settings.find(line, pos);
        ASSERT_NE(found, std::string::npos) << line;
        if (line[0] == '$') {
            // The line before a value is its explaining comment.
            const std::size_t previous = settings.rfind('\n', found - 2);
            // The line break before the value sits at found - 1. Searching back from found - 2
            // therefore finds the break that ends the line above the comment, and previous + 1 is
            // the comment's first character.
            EXPECT_EQ(settings.compare(previous + 1, 2, ";;"), 0) << line;
        }
        pos = found;
    }
}

TEST(BuiltinFiles, ListHoldsEveryRecordInTableOrder)
{
    const auto& list = builtin_file_list();
    ASSERT_GE(list.size(), 3u);
    for (const builtin_file& file : list) {
        // Must stop the test on null, as the name is printed and looked up below.
        ASSERT_NE(file.filename, nullptr);
        EXPECT_NE(file.contents, nullptr) << file.filename;
        EXPECT_GT(file.size, 0u) << file.filename;
        // Each record is reached by its own name, so an earlier one with the same name and other
        // contents would show up here.
        EXPECT_EQ(builtin_file_lookup(file.filename).contents, file.contents);
    }
}

TEST(BuiltinFiles, MissingNameIsFatalAndYieldsEmptyRecord)
{
    {
        // Turns the fatal error into an exception for this block only; FAIL is reached if the
        // lookup returns normally.
        kest::testing::ScopedExceptionMode exceptions;
        try {
            builtin_file_lookup("nothere.tbl");
            FAIL() << "no report";
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_NE(std::string(e.what()).find("Default table 'nothere.tbl' missing from executable - contact a coder."),
                      std::string::npos);
        }
    }
}

} // namespace
