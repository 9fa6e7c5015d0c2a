// The registry of the scripting interface and its documentation model: what
// registrations record, the valid type names, and the program errors that
// registrations and type descriptions refuse.
#include "ade_test_types.h"

#include "scripting/ade.h"
#include "scripting/ade_doc.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using scripting::ade_type_info;
using scripting::ade_type_info_type;
using scripting_test::l_TestObj;
using scripting_test::test_library;

namespace {

// Callback for the registrations that ProgramErrorsAreAssertions expects to be refused. It returns
// 0, which tells Lua that it pushed no results.
int do_nothing(lua_State*)
{
    return 0;
}

bool has_name(const std::vector<QRT_string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Checks the fixed start of the list by position and the registered types only by presence, so the
// order in which the types were registered does not matter here.
TEST(AdeRegistry, TypeNamesStartWithTheLuaNamesAndGainObjectTypesOnly)
{
    const std::vector<QRT_string>& names = ade_entry_registry::instance().type_names();
    const std::vector<QRT_string> lua_names = {"nil", "boolean", "light userdata", "number", "string", "table",
        "function", "userdata", "thread", "any", "void"};
    // This has to be a fatal check: with fewer than 11 names, begin() + 11 below would run past
    // the end of the vector.
    ASSERT_GE(names.size(), lua_names.size());
    EXPECT_EQ(std::vector<QRT_string>(names.begin(), names.begin() + 11), lua_names);
    EXPECT_TRUE(has_name(names, "testobj"));
    EXPECT_TRUE(has_name(names, "testbare"));
    EXPECT_FALSE(has_name(names, "testlib")) << "a library is no type";
    EXPECT_FALSE(has_name(names, "testdup"));
}

TEST(AdeRegistry, EntriesKnowTheirParentsChildrenAndKinds)
{
    ade_entry_registry& registry = ade_entry_registry::instance();
    const ade_table_entry& library = registry.entry(test_library().index());
    EXPECT_STREQ(library.name, "testlib");
    EXPECT_STREQ(library.short_name, "tl");
    EXPECT_EQ(library.kind, 'o');
    // A library and a handle type both have kind 'o'. The instanced flag tells them apart: true
    // here, false for the type further down.
    EXPECT_TRUE(library.instanced);
    EXPECT_EQ(library.parent_index, ADE_NO_INDEX);

    std::vector<std::string> children;
    // Follows each link in both directions: the child must name the library as its parent, and its
    // own index must be the one it was looked up by.
    for (std::uint32_t child : library.child_indices) {
        const ade_table_entry& entry = registry.entry(child);
        EXPECT_EQ(entry.parent_index, library.index);
        EXPECT_EQ(entry.index, child);
        // Joins name and kind into one string, so a function f of kind 'u' becomes "f:u" and a
        // single comparison covers both.
        children.push_back(std::string(entry.name) + ":" + entry.kind);
    }
    // The reading tests add a function of their own after these.
    children.resize(3);
    // The order counts here. Had there been fewer than three children, the resize would have
    // padded the list with empty strings and this comparison would fail.
    EXPECT_EQ(children, (std::vector<std::string>{"f:u", "Var:v", "old:u"}));

    const ade_table_entry& type = registry.entry(l_TestObj().index());
    EXPECT_EQ(type.kind, 'o');
    EXPECT_FALSE(type.instanced);
    EXPECT_EQ(type.base_type_index, ADE_NO_INDEX);
    EXPECT_EQ(type.child_count(), 5u);
    const ade_table_entry& indexer = registry.entry(type.child_indices[2]);
    EXPECT_STREQ(indexer.name, "__indexer");
    ASSERT_EQ(indexer.argument_overloads.overloads().size(), 1u);
    EXPECT_STREQ(indexer.argument_overloads.overloads()[0], "string Key");
    EXPECT_FALSE(version_is_valid(indexer.deprecation_version));
}

TEST(AdeRegistry, ProgramErrorsAreAssertions)
{
    // One refused call: what labels the trace, act triggers the assertion, and message is the text
    // that the assertion must contain.
    struct program_error {
        const char* what;
        std::function<void()> act;
        std::string message;
    };
    // The last message is built together with this array, before any act runs. It still fits when
    // its turn comes because the earlier cases add no entry. Valid indices end at entry_count() -
    // 1, so the count itself is the first one out of range.
    const program_error errors[] = {
        {"function named __gc",
            [] {
                ade_function_registrar("__gc", &do_nothing, l_TestObj(), nullptr, "", nullptr, nullptr);
            },
            "__gc is a reserved function name! An API function may not use it!"},
        {"virtual variable named __gc",
            [] {
                ade_virtvar_registrar("__gc", &do_nothing, l_TestObj(), nullptr, "", nullptr, nullptr);
            },
            "__gc is a reserved function name! An API function may not use it!"},
        {"type name with a comma", [] { ade_type_info("a,b"); },
            "Type string 'a,b' may not contain commas! Use the intializer list instead."},
        {"owned type name with a comma", [] { ade_type_info(QRT_string("a,b")); },
            "Type string 'a,b' may not contain commas! Use the intializer list instead."},
        {"empty tuple", [] { ade_type_info::from_tuple({}); }, "Tuples must have more than one element!"},
        {"entry out of range",
            [] { ade_entry_registry::instance().entry(ade_entry_registry::instance().entry_count()); },
            "Invalid index " + std::to_string(ade_entry_registry::instance().entry_count()) + " specified!"},
    };
    const std::size_t entries = ade_entry_registry::instance().entry_count();
    // Needed for the catch below: the test relies on a failed assertion arriving as an
    // AssertException while this object lives.
    kest::testing::ScopedExceptionMode exceptions;
    for (const program_error& error : errors) {
        SCOPED_TRACE(error.what);
        try {
            error.act();
            // Reached only when act returns normally, which means the registry or the type
            // description accepted the bad input.
            ADD_FAILURE() << "no assertion";
        } catch (const os::dialogs::AssertException& e) {
            // Searches for a part of the text, so whatever else the assertion puts around the
            // message does not matter.
            EXPECT_NE(std::string(e.what()).find(error.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ade_entry_registry::instance().entry_count(), entries) << "nothing was registered";
}

TEST(AdeDocumentation, TypesAreBuiltFromNamesAndComponents)
{
    EXPECT_EQ(ade_type_info("number").getType(), ade_type_info_type::Simple);
    EXPECT_EQ(ade_type_info("number").getIdentifier(), "number");
    // The cast selects the const char* constructor. A null name and an empty string both give an
    // empty type.
    EXPECT_TRUE(ade_type_info(static_cast<const char*>(nullptr)).isEmpty());
    EXPECT_TRUE(ade_type_info(QRT_string()).isEmpty());

    ade_type_info x("number");
    x.setName("x");
    ade_type_info s("string");
    s.setName("s");
    // The list copies x and s, so their names must be set before this call. The result holds three
    // elements: the return type first, then the two parameters in order.
    const ade_type_info function = ade_type_info::from_function({"boolean", {x, s}});
    ASSERT_EQ(function.getType(), ade_type_info_type::Function);
    ASSERT_EQ(function.elements().size(), 3u);
    EXPECT_EQ(function.elements()[0].getIdentifier(), "boolean");
    EXPECT_EQ(function.elements()[1].getIdentifier(), "number");
    EXPECT_EQ(function.elements()[1].getName(), "x");
    EXPECT_EQ(function.elements()[2].getName(), "s");

    // The key type comes first and the value type second.
    const ade_type_info map = ade_type_info::from_map({"string", "ship"});
    ASSERT_EQ(map.elements().size(), 2u);
    EXPECT_EQ(map.elements()[0].getIdentifier(), "string");

    ade_type_info moved = ade_type_info::from_tuple({"number", "number"});
    const ade_type_info taken = std::move(moved);
    EXPECT_EQ(taken.elements().size(), 2u);
    // Reads the source after the move on purpose: its elements must have gone to the new object,
    // not been copied.
    EXPECT_TRUE(moved.elements().empty());

    // A null argument text still counts as one overload, with an empty string in place of the null
    // pointer. A null inside a list likewise keeps its position.
    ASSERT_EQ(ade_argument_overloads(nullptr).overloads().size(), 1u);
    EXPECT_STREQ(ade_argument_overloads(nullptr).overloads()[0], "");
    EXPECT_STREQ(ade_argument_overloads::from_list({"number", nullptr}).overloads()[1], "");
}

TEST(AdeDocumentation, OperatorsAreFoundByTheirExactMetamethodName)
{
    ASSERT_NE(ade_lookup_operator("__indexer"), nullptr);
    EXPECT_STREQ(ade_lookup_operator("__indexer")->symbol, "[]");
    ASSERT_NE(ade_lookup_operator("__call"), nullptr);
    // An empty symbol is a valid result and differs from the null pointer returned for an unknown
    // name.
    EXPECT_STREQ(ade_lookup_operator("__call")->symbol, "");
    // "__index" is a prefix of "__indexer", so a lookup that matched prefixes would fail here;
    // "__ADD" does the same for one that ignored case.
    EXPECT_EQ(ade_lookup_operator("__index"), nullptr);
    EXPECT_EQ(ade_lookup_operator("__ADD"), nullptr);
    EXPECT_EQ(Global_hook_variables.size(), 1u);
    EXPECT_STREQ(Global_hook_variables[0].name, "Player");
}
