/*
 * Checks the C++ helpers around jansson: range views over arrays and objects, dumping to strings,
 * error texts, and loading and saving through the game's file layer. Most tests parse a literal
 * into a JsonPtr, pass the raw pointer to a helper and compare the resulting text. The file tests
 * run in a game folder that is started before each test and removed afterwards. Some checks depend
 * on reports being turned into exceptions, which ScopedExceptionMode does for the length of a
 * scope.
 */
#include "libs/jansson/json.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "game_folder.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using kest::testing::ScopedExceptionMode;

// Lets unique_ptr give back one jansson reference instead of calling delete. A JsonPtr therefore
// owns exactly one reference, and pointers borrowed from a parent, such as array elements, must
// not be wrapped in it.
struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonPtr = std::unique_ptr<json_t, JsonRelease>;

// JSON_DECODE_ANY admits bare values such as 42 at the top level, which jansson otherwise rejects.
// A parse error is recorded as a non-fatal failure, so the caller still receives a null pointer
// and carries on.
JsonPtr parse(const char* text)
{
    json_error_t error;
    JsonPtr value(json_loads(text, JSON_DECODE_ANY, &error));
    EXPECT_NE(value, nullptr) << text << ": " << error.text;
    return value;
}

TEST(JsonViews, IterateArraysByIndexAndObjectsByPair)
{
    JsonPtr array = parse("[1, \"two\", null]");
    std::vector<std::string> seen;
    for (json_t* element : json::array_view(array.get())) {
        // JSON_ENCODE_ANY is needed because the elements are scalars; without it each dump would
        // be an empty string.
        seen.push_back(json_dump_string(element, JSON_ENCODE_ANY));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "\"two\"", "null"}));

    JsonPtr empty = parse("[]");
    json::array_view empty_view(empty.get());
    EXPECT_EQ(empty_view.begin(), empty_view.end());

    JsonPtr object = parse("{\"a\": 1, \"b\": [2]}");
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& pair : json::object_view(object.get())) {
        pairs.emplace_back(pair.first, json_dump_string(pair.second, JSON_ENCODE_ANY | JSON_COMPACT));
    }
    // Sorted by key so that the comparison does not rest on the order in which the object yields
    // its pairs.
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "[2]"}}));
}

// The views check their argument's type on construction and their position on use. These are debug
// assertions, so the test skips itself when NDEBUG is defined.
TEST(JsonViews, WrongKindsAndRunningPastTheEndFailChecks)
{
#if defined(NDEBUG)
    GTEST_SKIP() << "consistency checks are compiled out";
#else
    ScopedExceptionMode exceptions;
    JsonPtr array = parse("[1]");
    try {
        json::object_view view(array.get());
        ADD_FAILURE() << "no assertion";
    } catch (const os::dialogs::AssertException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("json_typeof(m_obj) == JSON_OBJECT"), std::string::npos) << text;
        // The 1 is jansson's JSON_ARRAY, the type following JSON_OBJECT, which is 0.
        EXPECT_NE(text.find("Invalid object type 1 for json value."), std::string::npos) << text;
    }

    JsonPtr object = parse("{}");
    EXPECT_THROW(json::array_view{object.get()}, os::dialogs::AssertException);

    json::array_view view(array.get());
    auto past = view.end();
    // The array has one element, so end() stands at index 1 and dereferencing it must assert
    // rather than return a null element.
    EXPECT_THROW(*past, os::dialogs::AssertException);

    json::object_view empty(object.get());
    auto end = empty.end();
    EXPECT_THROW(++end, os::dialogs::AssertException);
#endif
}

TEST(JsonDump, StringsFollowTheFlags)
{
    JsonPtr number = parse("42");
    // With no flags jansson refuses to encode a bare number, and the helper turns that failure
    // into an empty string.
    EXPECT_EQ(json_dump_string(number.get(), 0), "");
    EXPECT_EQ(json_dump_string(number.get(), JSON_ENCODE_ANY), "42");

    JsonPtr object = parse("{\"k\": [1, 2]}");
    EXPECT_EQ(json_dump_string(object.get(), JSON_COMPACT), "{\"k\":[1,2]}");
    // Longer than the initial buffer.
    JsonPtr text = parse("\"a fairly long string that needs more than sixteen bytes\"");
    EXPECT_EQ(json_dump_string(text.get(), JSON_ENCODE_ANY), "\"a fairly long string that needs more than sixteen bytes\"");

    // Compact, ASCII only, any value; one reference released.
    json_t* value = json_string("\xc3\xa9");
    // Raises the count from 1 to 2, so the value survives the releasing call and its count can be
    // read afterwards. The bytes c3 a9 are UTF-8 for U+00E9, hence the escape in the expected
    // text.
    json_incref(value);
    EXPECT_EQ(json_dump_string_and_release(value), "\"\\u00E9\"");
    EXPECT_EQ(value->refcount, 1u);
    json_decref(value);
}

TEST(JsonException, MessageNamesSourceLineAndColumn)
{
    // Filled by hand so that source, line, column and text each have a known value. The format is
    // source(line:column): text.
    json_error_t error{};
    std::snprintf(error.source, sizeof(error.source), "%s", "opts");
    std::snprintf(error.text, sizeof(error.text), "%s", "unexpected token");
    error.line = 3;
    error.column = 7;
    const json_exception e(error);
    EXPECT_STREQ(e.what(), "opts(3:7): unexpected token");
    EXPECT_EQ(json_error_text(error), "opts(3:7): unexpected token");

    // A real parser error.
    json_error_t parsed;
    EXPECT_EQ(json_loads("{\n\"a\": }", 0, &parsed), nullptr);
    const std::string message = json_exception(parsed).what();
    EXPECT_EQ(message.rfind("<string>(2:6): ", 0), 0u) << message;
}

// A game folder with a tables folder, for reading and writing through the
// file layer.
class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<kest::testing::GameFolder>();
        m_folder->put_table("read.json", "{\"name\": \"alpha\", \"list\": [1, 2.5]}");
        m_folder->put_table("broken.json", "[1,\n2,\n@]");
        ASSERT_EQ(m_folder->start(), 0);
    }

    void TearDown() override { m_folder.reset(); }

    std::string game_file(const std::string& relative) const { return m_folder->file(relative); }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
};

TEST_F(JsonFileTest, ReadsFromAnOpenFile)
{
    cfile_stream* file = cfile_open(LOCATION, "read.json", "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    ASSERT_NE(file, nullptr);
    json_error_t error;
    JsonPtr value(json_load_file(file, 0, &error));
    // Loading leaves the file open, so the caller closes it, after a successful parse and after a
    // failed one alike.
    cfile_close(file);
    ASSERT_NE(value, nullptr) << error.text;
    EXPECT_STREQ(json_string_value(json_object_get(value.get(), "name")), "alpha");
    EXPECT_DOUBLE_EQ(json_real_value(json_array_get(json_object_get(value.get(), "list"), 1)), 2.5);

    file = cfile_open(LOCATION, "broken.json", "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(json_load_file(file, 0, &error), nullptr);
    cfile_close(file);
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(json_error_text(error).find("<callback>(3:"), 0u) << json_error_text(error);
}

TEST_F(JsonFileTest, WritesArraysAndObjectsIndented)
{
    JsonPtr object = parse("{\"a\": [1, 2]}");
    JsonPtr number = parse("5");
    cfile_stream* out = cfile_open(LOCATION, "out.json", "wb", CFILE_NORMAL, CF_TYPE_TABLES);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(json_dump_file(object.get(), out), 0);
    // The refused number must also leave no bytes behind: the exact comparison below finds just
    // the object in the file.
    EXPECT_EQ(json_dump_file(number.get(), out), -1); // only arrays and objects
    cfile_close(out);
    EXPECT_EQ(kest::testing::read_file(game_file("data/tables/out.json")),
        "{\n    \"a\": [\n        1,\n        2\n    ]\n}");

    cfile_stream* in = cfile_open(LOCATION, "out.json", "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    ASSERT_NE(in, nullptr);
    json_error_t error;
    JsonPtr back(json_load_file(in, 0, &error));
    cfile_close(in);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(json_equal(back.get(), object.get()));
}

// A memory-mapped file cannot be written, and the outcome depends on how warnings are reported. In
// exception mode the WarningException must come out of json_dump_file; otherwise the dump returns
// -1.
TEST_F(JsonFileTest, FilesThatTakeNoBytesFail)
{
    JsonPtr object = parse("{\"a\": 1}");
    cfile_stream* mapped = cfile_open(LOCATION, "read.json", "rb", CFILE_MEMORY_MAPPED, CF_TYPE_TABLES);
    ASSERT_NE(mapped, nullptr);

    // The file layer's report reaches the caller, not the library's C code.
    {
        ScopedExceptionMode exceptions;
        try {
            json_dump_file(object.get(), mapped);
            ADD_FAILURE() << "no warning";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_STREQ(e.what(), "Writing is not supported for mem-mapped files");
        }
    }
    // This flag is global, so it is saved here and put back for the tests that follow.
    const bool noninteractive = Cmdline_noninteractive;
    Cmdline_noninteractive = true; // the warning is only counted
    EXPECT_EQ(json_dump_file(object.get(), mapped), -1);
    Cmdline_noninteractive = noninteractive;
    cfile_close(mapped);
}

} // namespace
