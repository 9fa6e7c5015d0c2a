// The Options library and the option and value handles on the harness's
// fixture mission: a range and two selection options registered here, their
// values pending, discarded and persisted into a settings file of the test's
// own folder, and the list of all options in its order.
#include "ui_library_fixture.h"

#include "scripting/api/objs/option.h"

#include "options/Option.h"
#include "options/OptionBuilder.h"
#include "options/OptionRegistry.h"

#include <string>
#include <vector>

using scripting_test::UiLibraryTest;

namespace {

using Reports = std::vector<std::string>;

// The range option binds this variable. The tests read it to see when a persisted value reaches
// the program: an interpolant of 0.25 on the range 0 to 10 leaves 2.5 here.
float Volume = 0.0f;

// Registered once for the program: the registry keeps its options for good.
void register_test_options()
{
    // SetUp calls this before each test, so the flag makes every call after the first return at
    // once and the three keys are registered a single time.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // Takes any volume at once.
    options::OptionSpec<float>("UiTest.Volume", "Test volume", "A range of volumes")
        .category("zeta")
        .range(0.0f, 10.0f)
        .default_value(5.0f)
        .bind_variable(&Volume)
        .finish();
    // Takes a new mode only at the next start.
    options::OptionSpec<int>("UiTest.Mode", "Test mode", "A choice of modes")
        .category("Zeta")
        .display_map({{1, "One"}, {2, "Two"}, {3, "Three"}})
        .default_value(1)
        .change_listener([](const int&, bool initial) { return initial; })
        .finish();
    // Only the switch gets this flag, so the describing test can expect false for the mode and
    // true for the switch.
    const options::OptionFlags flags{options::OptionFlag::ForceMultiValueSelection};
    options::OptionSpec<bool>("UiTest.Switch", "Test switch", "Before the mode in its category")
        .category("Zeta")
        .importance(5)
        .option_flags(flags)
        .display_map({{false, "Off"}, {true, "On"}})
        .finish();
}

// Looks options up by key, since the place of an option in the list depends on what else is
// registered. A key that is not found leaves its global nil, which SetUp checks before a test body
// runs.
const char* const Helpers = "function find(key) for _, o in ipairs(opt.Options) do "
                            "if o.Key == key then return o end end end "
                            "volume = find('UiTest.Volume') mode = find('UiTest.Mode') "
                            "switch = find('UiTest.Switch')";

// Gives each test the globals volume, mode and switch as option handles, and leaves no pending
// change behind in the registry, which outlives the single test.
class OptionsLibrary : public UiLibraryTest {
protected:
    void SetUp() override
    {
        register_test_options();
        UiLibraryTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before any script runs.
        if (HasFatalFailure()) {
            return;
        }
        run(Helpers);
        ASSERT_EQ(one("return mode ~= nil and volume ~= nil and switch ~= nil"), "true");
    }
    void TearDown() override
    {
        // A value assigned but not persisted would otherwise still be pending in the shared
        // registry when the next test starts.
        options::OptionRegistry::instance()->discardChanges();
        UiLibraryTest::TearDown();
    }

    // Builds a value description from free texts and stores it as a Lua global, so a test can hand
    // an option a value that the option itself would not offer, such as a serialized text that is
    // not JSON.
    void set_value(const char* global, const char* display, const char* serialized)
    {
        set_global(global, [&](lua_State* state) {
            ade_args_push(state, "o", l_ValueDescription().wrap_value(ValueDescription{display, serialized}));
        });
    }
};

TEST_F(OptionsLibrary, OptionsDescribeThemselves)
{
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return volume.Title, volume.Description, volume.Key, volume.Category",
            "Test volume|A range of volumes|UiTest.Volume|zeta"},
        {"return tostring(volume.Type), tostring(mode.Type)", "OPTION_TYPE_RANGE|OPTION_TYPE_SELECTION"},
        {"return volume.Type == OPTION_TYPE_RANGE", "true"},
        {"return mode.Flags.ForceMultiValueSelection, switch.Flags.ForceMultiValueSelection", "false|true"},
        {"mode.Title = 'x' return mode.Title", "Test mode"},
        {"local v = volume.Value return v.Display, v.Serialized, tostring(v)", "5.0|5.0|5.0"},
        {"local out = {} for i, v in ipairs(mode:getValidValues()) do out[i] = v.Display .. '=' .. v.Serialized end "
         "return table.concat(out, ',')",
            "One=1,Two=2,Three=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(all(c.chunk), c.result);
    }
    // Assigning to Title in the cases above changed nothing and also left no report.
    EXPECT_TRUE(errors().empty());
}

TEST_F(OptionsLibrary, RangesAndSelectionsAnswerOnlyTheirOwnQuestions)
{
    // The display text plays no part in the conversion: the serialized 5.0 lies halfway between 0
    // and 10 and gives 0.5. The garbled text gives 0 without a report.
    set_value("half", "whatever", "5.0");
    set_value("garbled", "?", "{not json");
    const struct {
        const char* chunk;
        const char* result;
        Reports reports;
    } cases[] = {
        {"return volume:getValueFromRange(1.5)", "<none>", {"Invalid interpolant value 1.500000!"}},
        {"return volume:getValueFromRange(-0.1)", "<none>", {"Invalid interpolant value -0.100000!"}},
        {"return volume:getValueFromRange(0).Serialized, volume:getValueFromRange(1).Serialized", "0.0|10.0", {}},
        {"return volume:getInterpolantFromValue(half)", "0.5", {}},
        {"return volume:getInterpolantFromValue(garbled)", "0", {}},
        {"return volume:getValidValues()", "<none>", {"This option is not a selection option!"}},
        {"return mode:getInterpolantFromValue(half)", "<none>", {"This option is not a range option!"}},
        {"return mode:getValueFromRange(0.5)", "<none>", {"This option is not a range option!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // The expected text is made a std::string because comparing two char pointers would
        // compare addresses. A case without a value goes through one(), the others through all(),
        // which joins several results with a bar.
        EXPECT_EQ(c.result == std::string("<none>") ? one(c.chunk) : all(c.chunk), c.result);
        // Each call of errors() gives only the reports made since the call before, so every case
        // is held to its own reports.
        EXPECT_EQ(errors(), c.reports);
    }
    // Not a number at all is no interpolant either.
    EXPECT_EQ(one("return volume:getValueFromRange(0/0)"), "<none>");
    // In Lua 0/0 is NaN, for which both "below 0" and "above 1" are false, so a check written only
    // in those terms would let it pass.
    EXPECT_EQ(errors().size(), 1u);
    // An argument the reader cannot take: its report, and no value.
    for (const char* chunk : {"return volume:getValueFromRange('x')", "return volume:getInterpolantFromValue(5)"}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(one(chunk), "<none>");
    }
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(OptionsLibrary, ValueDescriptionsAreEqualByTheirSerializedText)
{
    set_value("a", "Two", "2");
    set_value("b", "Deux", "2");
    set_value("c", "Two", "3");
    // The first pair differs in display text alone and is equal; the second shares "Two" but not
    // the number and is not. The third compares a handmade value with the one the option lists.
    EXPECT_EQ(all("return a == b, a == c, a == mode:getValidValues()[2]"), "true|false|true");
}

TEST_F(OptionsLibrary, AnAssignedValueIsPendingUntilDiscarded)
{
    // The stored value has to be there before the snapshot is taken, since the last check compares
    // the whole file with it.
    config_write_string("UiTest", "Mode", "3");
    const std::string before = settings_text();
    set_value("garbled", "Two", "two, please");
    const struct {
        const char* chunk;
        const char* result;
    } steps[] = {
        {"return mode.Value.Display", "Three"},
        {"mode.Value = garbled return mode.Value.Serialized", "3"},
        {"return #opt.persistChanges()", "0"},
        {"mode.Value = mode:getValidValues()[2] return mode.Value.Display, mode.Value.Serialized", "Two|2"},
        {"return opt.discardChanges()", "true"},
        {"return mode.Value.Serialized, #opt.persistChanges()", "3|0"},
        {"return mode:persistChanges()", "true"},
    };
    // The steps build on each other and must stay in this order. The garbled value is refused and
    // leaves 3 with nothing pending; the valid 2 shows at once, and discarding it brings back 3
    // from the settings.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.chunk);
        EXPECT_EQ(all(step.chunk), step.result);
    }
    EXPECT_EQ(settings_text(), before) << "nothing pending, nothing written";
    EXPECT_TRUE(errors().empty());
}

TEST_F(OptionsLibrary, PersistingWritesEachChangeUnderItsSectionAndName)
{
    // One option persisted alone: it takes the value at once.
    EXPECT_EQ(all("volume.Value = volume:getValueFromRange(0.25) return volume:persistChanges()"), "true");
    EXPECT_FLOAT_EQ(Volume, 2.5f);
    EXPECT_NE(settings_text().find("[UiTest]"), std::string::npos) << settings_text();
    EXPECT_NE(settings_text().find("Volume=2.5"), std::string::npos) << settings_text();

    // All at once: the mode cannot take its value before the next start.
    EXPECT_EQ(all("mode.Value = mode:getValidValues()[3] volume.Value = volume:getValueFromRange(1) "
                  "local late = opt.persistChanges() return #late, late[1].Key, mode.Value.Display"),
        "1|UiTest.Mode|Three");
    EXPECT_FLOAT_EQ(Volume, 10.0f);
    // The mode's listener returns false for a change that is not the initial one, which puts the
    // mode in the returned list, yet its new value is written to the file like the volume's.
    const std::string text = settings_text();
    EXPECT_NE(text.find("Mode=3"), std::string::npos) << text;
    EXPECT_NE(text.find("Volume=10.0"), std::string::npos) << text;
    // A refused change counts as persisted once it is written, so a second call finds nothing to
    // do.
    EXPECT_EQ(one("return #opt.persistChanges()"), "0");
    EXPECT_TRUE(errors().empty());
}

TEST_F(OptionsLibrary, TheListIsSortedByCategoryBytesThenWeight)
{
    const char* const listing = "local out = {} for i, o in ipairs(opt.Options) do out[i] = o.Key end "
                                "return table.concat(out, ',')";
    const std::string first = one(listing);
    EXPECT_EQ(one(listing), first);

    const auto& list = options::OptionRegistry::instance()->getOptions();
    // Other options may be registered in the same program, so the list is checked for a minimum
    // size and by neighbouring pairs, not against fixed contents.
    ASSERT_GE(list.size(), 3u);
    for (std::size_t i = 1; i < list.size(); ++i) {
        const options::OptionBase& a = *list[i - 1];
        const options::OptionBase& b = *list[i];
        SCOPED_TRACE(a.getConfigKey() + " before " + b.getConfigKey());
        // The order goes by bytes: 'Z' is 90 and 'z' is 122, so "Zeta" comes before "zeta".
        EXPECT_LE(a.getCategory(), b.getCategory());
        if (a.getCategory() == b.getCategory()) {
            EXPECT_GE(a.getImportance(), b.getImportance());
        }
    }
    // Upper case before lower case, and the heavier option first.
    const std::size_t switch_at = first.find("UiTest.Switch");
    const std::size_t mode_at = first.find("UiTest.Mode");
    const std::size_t volume_at = first.find("UiTest.Volume");
    // Checking this one position is enough: npos is the largest size_t, so the two comparisons
    // below also fail if the switch or the mode is missing.
    ASSERT_NE(volume_at, std::string::npos);
    EXPECT_LT(switch_at, mode_at);
    EXPECT_LT(mode_at, volume_at);
    // The assignment does not replace the list.
    EXPECT_EQ(one("opt.Options = {} return #opt.Options > 0"), "true");
}

} // namespace
