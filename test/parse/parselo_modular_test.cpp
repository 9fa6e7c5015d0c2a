/*
 * Exercises the reading of a table's modular parts: which files a pattern picks, in what order
 * they are read and what flag the reader sees meanwhile. The callback given to parse_modular_table
 * reads its file and appends an entry to one shared list, which the tests then compare with the
 * expected order. The fixture empties that list before each test, since it outlives them.
 */
#include "parse/parselo_modular.h"

#include "parse_fixture.h"

#include <string>
#include <vector>

namespace {

using parse_testing::LogCapture;
using parse_testing::ParseFileTest;

struct TableRead {
    std::string name;
    bool modular;
    std::string first_line;
};
std::vector<TableRead> Tables_read;

// A table reader's per-file reader: reads the file and notes what it saw.
void read_ship_table(const char* filename)
{
    read_text_file(filename, CF_TYPE_TABLES);
    reset_parse_position();
    std::string line;
    copy_to_line_end(line);
    // The flag is noted at the moment of reading, because it is down again by the time
    // parse_modular_table returns.
    Tables_read.push_back({filename, Parsing_modular_table, line});
}

class ModularTables : public ParseFileTest {
protected:
    void SetUp() override
    {
        ParseFileTest::SetUp();
        Tables_read.clear();
    }
};

TEST_F(ModularTables, PartsOfEveryRootAreReadAfterTheMainTableInReverseListOrder)
{
    // A mod folder and the game folder are roots; the mod's file is listed
    // first (from disk), the others from the index after it.
    Cmdline_mod = "mymod";
    put_table("ships.tbl", "main table\n");
    put_table("a-shp.tbm", "part a\n");
    put_table("b-shp.tbm", "part b\n");
    put_table("c-wep.tbm", "weapons\n");
    put_table("../../mymod/data/tables/m-shp.tbm", "mod part\n"); // below the game folder
    ASSERT_NO_FATAL_FAILURE(start());

    read_ship_table("ships.tbl");
    LogCapture log;
    EXPECT_EQ(parse_modular_table("*-shp.tbm", read_ship_table), 3);
    const std::string text = log.text();
    EXPECT_FALSE(Parsing_modular_table);

    ASSERT_EQ(Tables_read.size(), 4u);
    // The listing order is m, a, b, so reading it backwards gives b, a, m; c-wep.tbm does not
    // match the pattern and stays out, which leaves 3 parts.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ships.tbl", "main table"},
        {"b-shp.tbm", "part b"},
        {"a-shp.tbm", "part a"},
        {"m-shp.tbm", "mod part"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Tables_read[i].name, expected[i].first) << i;
        EXPECT_EQ(Tables_read[i].first_line, expected[i].second) << i;
        // Entry 0 came from the direct call, so it must have seen the flag down.
        EXPECT_EQ(Tables_read[i].modular, i != 0) << i;
    }
    EXPECT_NE(text.find("TBM  =>  Starting parse of 'b-shp.tbm' ...\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TBM  =>  Starting parse of 'm-shp.tbm' ...\n"), std::string::npos) << text;
}

TEST_F(ModularTables, NoMatchAndBadArguments)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(parse_modular_table("*-xyz.tbm", read_ship_table), 0);
    EXPECT_TRUE(Tables_read.empty());
    EXPECT_FALSE(Parsing_modular_table);

    kest::testing::ScopedExceptionMode exceptions;
    // A pattern without the star, an empty one and a null one have to end in the same error.
    for (const char* pattern : {"x-shp.tbm", "", static_cast<const char*>(nullptr)}) {
        try {
            parse_modular_table(pattern, read_ship_table);
            ADD_FAILURE() << "no error";
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_NE(std::string(e.what()).find("parse_modular_table() called with invalid arguments; get a coder!"),
                std::string::npos);
        }
    }
    EXPECT_THROW(parse_modular_table("*-shp.tbm", nullptr), os::dialogs::ErrorException);
}

} // namespace
