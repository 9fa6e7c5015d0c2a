/*
 * Exercises the registry underneath the options: how keys are split, which source answers for a
 * key, what persisting writes and how the options are ordered. An enforced value comes before a
 * pending one, and a pending one before the stored one. The registry is one instance for the whole
 * process: pending changes are discarded after each test, but declared options and enforced values
 * stay, so the tests use key names of their own.
 */
#include "options/OptionRegistry.h"

#include "options/Option.h"
#include "options/OptionBuilder.h"

#include "option_fixture.h"

#include "libs/jansson/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

using option_testing::OptionStoreTest;
using options::OptionRegistry;

// Adds a way to read any key as text, so that values and failures can be compared in the same
// manner.
class RegistryTest : public OptionStoreTest {
protected:
    OptionRegistry* registry() { return OptionRegistry::instance(); }

    // The value's compact text, or the text of what was thrown.
    std::string read(const std::string& key)
    {
        // A value that does not parse and a key that is invalid or has no value throw different
        // exceptions; the returned text keeps the two apart.
        try {
            json_t* value = registry()->getValue(key);
            // The dump also releases the reference that getValue handed out, so nothing is left to
            // free here.
            return json_dump_string_and_release(value);
        } catch (const json_exception&) {
            return "json_exception";
        } catch (const std::runtime_error& e) {
            return std::string("error: ") + e.what();
        }
    }
};

TEST_F(RegistryTest, KeysSplitAtTheFirstPoint)
{
    struct Case {
        const char* key;
        const char* section;
        const char* name;
    };
    // Only the first point separates, so "A.B.C" gives the section "A" and the name "B.C". Without
    // a point both parts are empty.
    const Case cases[] = {
        {"Input.UseMouse", "Input", "UseMouse"},
        {"A.B.C", "A", "B.C"},
        {"NoPoint", "", ""},
        {".Lead", "", "Lead"},
        {"Trail.", "Trail", ""},
    };
    for (const Case& c : cases) {
        const auto parts = OptionRegistry::splitConfigKey(c.key);
        EXPECT_EQ(parts.first, c.section) << c.key;
        EXPECT_EQ(parts.second, c.name) << c.key;
    }
}

TEST_F(RegistryTest, ValuesComeFromTheStoreUnlessForcedOrPending)
{
    ASSERT_NO_FATAL_FAILURE(load_settings("[Reg]\nStored=1\nBroken=[1\nText=\"a\\u00e9\"\n"));

    EXPECT_EQ(read("Reg.Stored"), "1");
    // The stored escape is parsed into a character and escaped again on output, which is why the
    // hexadecimal digits come back in upper case.
    EXPECT_EQ(read("Reg.Text"), "\"a\\u00E9\"");
    EXPECT_EQ(read("Reg.Broken"), "json_exception");
    EXPECT_EQ(read("Reg.Missing"), "error: No value available");
    // An empty name is accepted and simply finds nothing, whereas an empty section makes the key
    // invalid. "NoPoint" and ".Stored" both have an empty section.
    EXPECT_EQ(read("Trail."), "error: No value available");
    EXPECT_EQ(read("NoPoint"), "error: Invalid key");
    EXPECT_EQ(read(".Stored"), "error: Invalid key");

    // Pending changes replace each other and hide the stored value until
    // discarded; nothing reaches the store meanwhile.
    registry()->setPendingValue("Reg.Stored", json_integer(2));
    registry()->setPendingValue("Reg.Stored", json_integer(3));
    EXPECT_EQ(read("Reg.Stored"), "3");
    registry()->discardChanges();
    EXPECT_EQ(read("Reg.Stored"), "1");

    // The first enforcement wins and hides everything else for the run.
    registry()->enforceValue("Reg.Forced", "0");
    registry()->enforceValue("Reg.Forced", "1");
    registry()->enforceValue("Reg.Unparsable", "{");
    EXPECT_EQ(read("Reg.Forced"), "0");
    // Enforced text that does not parse counts as no value, unlike broken text in the store, which
    // gives a json_exception.
    EXPECT_EQ(read("Reg.Unparsable"), "error: No value available");
    // A change to an enforced key is still accepted and persisted. Reading keeps giving the
    // enforced "0", while the file receives the 5.
    registry()->setPendingValue("Reg.Forced", json_integer(5));
    EXPECT_EQ(read("Reg.Forced"), "0");
    registry()->persistChanges();
    EXPECT_EQ(read("Reg.Forced"), "0");
    EXPECT_NE(settings_text().find("Forced=5\n"), std::string::npos); // still written
}

TEST_F(RegistryTest, PersistingWritesCompactJsonEvenWithoutAnOption)
{
    registry()->setPendingValue("Orphan.Flag", json_true());
    registry()->setPendingValue("Orphan.Object", json_pack("{s:s}", "guid", "\xc3\xa9"));
    registry()->setPendingValue(".NoSection", json_integer(1));
    // No option is declared for these keys, so there is none to report, yet the values are
    // written.
    EXPECT_TRUE(registry()->persistChanges().empty());

    const std::string text = settings_text();
    EXPECT_NE(text.find("[Orphan]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Flag=true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Object={\"guid\":\"\\u00E9\"}\n"), std::string::npos) << text;
    // A key with an empty section has no place in the file and is left out without an error.
    EXPECT_EQ(text.find("NoSection"), std::string::npos) << text;
    EXPECT_EQ(read("Orphan.Flag"), "true");
}

// Tell the two listeners apart, so the test can see which of the options with the same key was
// informed.
int Duplicate_first_calls = 0;
int Duplicate_second_calls = 0;

TEST_F(RegistryTest, DuplicateKeysAreListedButTheFirstAnswers)
{
    const auto* first = options::OptionSpec<int>("Dup.Key", "First", "")
                            .change_listener([](const int&, bool) {
                                ++Duplicate_first_calls;
                                return true;
                            })
                            .finish();
    const auto* second = options::OptionSpec<int>("Dup.Key", "Second", "")
                             .change_listener([](const int&, bool) {
                                 ++Duplicate_second_calls;
                                 return true;
                             })
                             .finish();
    const auto& list = registry()->getOptions();
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& o) { return o->getConfigKey() == "Dup.Key"; }),
        2);

    ASSERT_NO_FATAL_FAILURE(load_settings("[Dup]\nKey=12\n"));
    EXPECT_EQ(first->getValue(), 12);
    EXPECT_EQ(second->getValue(), 12);

    // The change is made through the second option, but persisting looks the option up by key and
    // finds the first. Its listener runs and answers true, so nothing is reported as applying
    // later.
    second->setValueDescription({"", "13"});
    EXPECT_TRUE(registry()->persistChanges().empty());
    EXPECT_EQ(Duplicate_first_calls, 1);
    EXPECT_EQ(Duplicate_second_calls, 0);

    // Without a pending change an option's own persist has nothing to write.
    const std::string before = settings_text();
    // The change was already written by the registry, so nothing is pending under the key any
    // more.
    EXPECT_TRUE(first->persistChanges());
    EXPECT_EQ(settings_text(), before);
}

TEST_F(RegistryTest, OptionsAreListedByCategoryThenImportance)
{
    // Declared in an order that differs from the expected one, which is Orde, Order with
    // importance 5, Order with 1, Ordered. The 9 of the last does not lift it over another
    // category, and "Orde" sorts before "Order" although it is a prefix with importance 0.
    const auto* low = options::OptionSpec<int>("Order.Low", "", "").category("Order").importance(1).finish();
    const auto* high = options::OptionSpec<int>("Order.High", "", "").category("Order").importance(5).finish();
    const auto* prefix = options::OptionSpec<int>("Order.Prefix", "", "").category("Orde").importance(0).finish();
    const auto* later = options::OptionSpec<int>("Order.Later", "", "").category("Ordered").importance(9).finish();

    const auto& list = registry()->getOptions();
    auto position = [&](const options::OptionBase* option) {
        return std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == option; }) - list.begin();
    };
    EXPECT_LT(position(prefix), position(high));
    EXPECT_LT(position(high), position(low));
    EXPECT_LT(position(low), position(later));
}

} // namespace
