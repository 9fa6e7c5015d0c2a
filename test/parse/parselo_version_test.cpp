/*
 * Parses version fields from table text and checks the formatted version, the comparisons between
 * versions and the error for a missing field. One comparison is with the program's own version.
 */
#include "parse/parselo_version.h"

#include "parse_fixture.h"

#include <string>

namespace {

using parse_testing::ParseTest;
using parse_testing::rest_of_line;

using VersionFromTable = ParseTest;

TEST_F(VersionFromTable, ReadsTheFieldsAndAnOptionalRevision)
{
    use_text("+Major: 21\n+Minor: 1\n+Build: 0\n$Next:");
    const version_record program = version_parse();
    // A revision of 0 is left out of the formatted text.
    EXPECT_EQ(version_format(program), "21.1.0");
    EXPECT_EQ(program.revision, 0);
    EXPECT_TRUE(version_is_valid(program));
    EXPECT_TRUE(version_not_newer_than_current(program));
    EXPECT_EQ(rest_of_line(), "$Next:");

    // The fields may share one line, and "+revision" is accepted in lower case too.
    use_text("+Major: 21 +Minor: 1 +Build: 0 +revision: 20210205");
    const version_record newer = version_parse();
    EXPECT_EQ(version_format(newer), "21.1.0.20210205");
    EXPECT_FALSE(version_not_newer_than_current(newer));
    // A zero revision matches any revision.
    EXPECT_FALSE(version_less(program, newer));
    EXPECT_TRUE(version_at_least(program, newer));

    use_text("+Major: 3\n+Minor: 8\n+Build: 2\n+Revision: 7\n");
    const version_record old = version_parse();
    EXPECT_EQ(version_format(old), "3.8.2.7");
    EXPECT_TRUE(version_less(old, newer));
    EXPECT_FALSE(version_at_least(old, newer));
}

TEST_F(VersionFromTable, MissingFieldsAreParseErrors)
{
    kest::testing::ScopedExceptionMode exceptions;
    // +Build is required: the reader meets $Next: in its place and reports an error.
    use_text("+Major: 21\n+Minor: 1\n$Next:");
    EXPECT_THROW(version_parse(), os::dialogs::ErrorException);
}

} // namespace
