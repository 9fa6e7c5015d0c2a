/*
 * Declares options of several value types at namespace scope and drives them through a whole
 * cycle: load settings text, read a value, set a new one, persist it, then look at the file text,
 * the bound variables and the listener's record. The options live for the whole run and are shared
 * by the tests, as are the variables they are bound to. The fixture gives every test a fresh
 * settings file and a fresh listener record, but it does not reset the bound variables.
 */
#include "options/Option.h"
#include "options/OptionBuilder.h"
#include "options/OptionRegistry.h"

#include "option_fixture.h"

#include "graphics/option_types.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using option_testing::OptionStoreTest;
using options::OptionSpec;

// Takes the option's new value when a change is persisted. SetUp leaves it alone, so a test that
// persists a change to it sets its starting value first.
bool Test_use_mouse = true;

// Records each call as value and initial flag, and holds the answer the listener gives. With
// result false, a persisted change is reported as one that applies only later.
struct SensitivityListener {
    std::vector<std::pair<int, bool>> calls;
    bool result = true;
};
SensitivityListener Test_sensitivity_listener;

// Declared like any module's option, so they are registered before main.
const options::Option<bool>* const Test_use_mouse_option =
    OptionSpec<bool>("Input.UseMouse", "Use mouse", "Steer with the mouse")
        .category("Input")
        .default_value(true)
        .bind_variable(&Test_use_mouse)
        .finish();

// The listener captures nothing and works on the global record, which is defined above and so is
// constructed before this declaration runs. The range 0 to 9 describes the control and does not
// limit what is read: a stored 150 is returned as 150.
const options::Option<int>* const Test_sensitivity_option =
    OptionSpec<int>("Input.MouseSensitivity", "Mouse sensitivity", "How far the mouse turns")
        .category("Input")
        .range(0, 9)
        .default_value(4)
        .change_listener([](const int& value, bool initial) {
            Test_sensitivity_listener.calls.emplace_back(value, initial);
            return Test_sensitivity_listener.result;
        })
        .finish();

// Has neither a category nor a listener. It therefore lands in the category "Other", and a
// persisted change to it is reported as applying only later.
const options::Option<float>* const Test_volume_option =
    OptionSpec<float>("Sound.Volume", "Volume", "Loudness").range(0.0f, 100.0f).default_value(50.0f).finish();

// Starts at -1, which is not a value of the option's map, so a test can tell that nothing has been
// written to it yet.
int Test_quality_at_start = -1;
const options::Option<int>* const Test_quality_option =
    OptionSpec<int>("Test.Quality", "Quality", "A selection with a map")
        .display_map({{0, "Low"}, {1, "High"}})
        .default_value(1)
        .bind_variable_at_start(&Test_quality_at_start)
        .finish();

// The value types the graphics options store, with the JSON forms their
// declarations give them.
const options::Option<AntiAliasMode>* const Test_aa_option =
    OptionSpec<AntiAliasMode>("Test.AAMode", "Anti aliasing", "Enumeration stored as its number")
        .display_map({{AntiAliasMode::None, "None"}, {AntiAliasMode::SMAA_Ultra, "SMAA Ultra"}})
        .serializer([](const AntiAliasMode& mode) { return json_integer(static_cast<json_int_t>(mode)); })
        .deserializer([](const json_t* value) {
            // Throwing is how a deserializer refuses a value. The option then reads as its
            // default, so a stored "true" gives None instead of ending the test.
            if (!json_is_integer(value)) {
                json_error_t error{};
                throw json_exception(error);
            }
            return static_cast<AntiAliasMode>(static_cast<std::int32_t>(json_integer_value(value)));
        })
        .finish();

// The map lists all four combinations of the two flags, because a value without an entry cannot be
// displayed.
const options::Option<FramebufferEffectsSet>* const Test_effects_option =
    OptionSpec<FramebufferEffectsSet>("Test.Effects", "Effects", "Flag set stored as its bits")
        .display_map({{FramebufferEffectsSet{}, "None"},
            {FramebufferEffectsSet{FramebufferEffects::Shockwaves}, "Shockwaves"},
            {FramebufferEffectsSet{FramebufferEffects::Thrusters}, "Thrusters"},
            {FramebufferEffectsSet{FramebufferEffects::Thrusters, FramebufferEffects::Shockwaves}, "All"}})
        .default_value(FramebufferEffectsSet{FramebufferEffects::Thrusters, FramebufferEffects::Shockwaves})
        .serializer([](const FramebufferEffectsSet& set) { return json_integer(static_cast<json_int_t>(set.to_u64())); })
        .deserializer([](const json_t* value) {
            if (!json_is_integer(value)) {
                json_error_t error{};
                throw json_exception(error);
            }
            // The mask keeps the two low bits: a stored 7 becomes 7 & 3 = 3, both flags, which the
            // map shows as "All". Without it the set could carry a bit that no map entry has.
            return FramebufferEffectsSet::from_u64(static_cast<std::uint64_t>(json_integer_value(value)) & 3u);
        })
        .finish();

const options::Option<ResolutionInfo>* const Test_resolution_option =
    OptionSpec<ResolutionInfo>("Test.Resolution", "Resolution", "A record stored as an object")
        .default_value(ResolutionInfo(640, 480))
        .serializer([](const ResolutionInfo& r) { return json_pack("{s:i, s:i}", "width", r.width, "height", r.height); })
        .deserializer([](const json_t* value) {
            ResolutionInfo r;
            json_error_t error;
            // The unpack call takes a non-const pointer, although this format only reads from the
            // object, hence the cast. It returns nonzero when a member is missing or is no
            // integer, and fills in the error that is thrown on.
            if (json_unpack_ex(const_cast<json_t*>(value), &error, 0, "{s:i, s:i}", "width", &r.width, "height",
                    &r.height) != 0) {
                throw json_exception(error);
            }
            return r;
        })
        .displayer([](const ResolutionInfo& r) { return std::to_string(r.width) + "x" + std::to_string(r.height); })
        .finish();

// Puts the listener back to no calls and a true answer before each test, so that counts and a
// refusing answer do not carry over from the test before.
class OptionTest : public OptionStoreTest {
protected:
    void SetUp() override
    {
        OptionStoreTest::SetUp();
        Test_sensitivity_listener = SensitivityListener();
    }
};

TEST_F(OptionTest, DeclarationsAreRegisteredBeforeMain)
{
    const auto& list = options::OptionRegistry::instance()->getOptions();
    // The registry holds the options through smart pointers, so an option is found by its address
    // and not by its key, which two options may share.
    auto listed = [&](const options::OptionBase* option) {
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == option; });
    };
    EXPECT_TRUE(listed(Test_use_mouse_option));
    EXPECT_TRUE(listed(Test_sensitivity_option));
    EXPECT_TRUE(listed(Test_volume_option));

    EXPECT_EQ(Test_use_mouse_option->getConfigKey(), "Input.UseMouse");
    EXPECT_EQ(Test_use_mouse_option->getTitle(), "Use mouse");
    EXPECT_EQ(Test_use_mouse_option->getDescription(), "Steer with the mouse");
    EXPECT_EQ(Test_use_mouse_option->getCategory(), "Input");
    // Neither was given in the declaration: these are the values an option gets by itself.
    EXPECT_EQ(Test_volume_option->getCategory(), "Other");
    EXPECT_EQ(Test_volume_option->getLevel(), 2);
    // Declaring reads no value and runs no listener.
    EXPECT_TRUE(Test_use_mouse);
    EXPECT_EQ(Test_quality_at_start, -1);
}

TEST_F(OptionTest, ReadsTheStoredValueUnderSectionAndName)
{
    ASSERT_NO_FATAL_FAILURE(load_settings(
        "[Input]\nUseMouse=false\nMouseSensitivity=6\n[Test]\nResolution={\"width\":800,\"height\":600}\n"));

    // Before the point the key names the section and after it the entry, so "Input.UseMouse" is
    // looked up as UseMouse below [Input].
    EXPECT_FALSE(Test_use_mouse_option->getValue());
    EXPECT_EQ(Test_sensitivity_option->getValue(), 6);
    const ResolutionInfo resolution = Test_resolution_option->getValue();
    EXPECT_EQ(resolution.width, 800);
    EXPECT_EQ(resolution.height, 600);

    const ValueDescription mouse = Test_use_mouse_option->getCurrentValueDescription();
    EXPECT_EQ(mouse.display, "Off");
    EXPECT_EQ(mouse.serialized, "false");
    // The record is written back as compact JSON with the members in the order the serializer
    // packed them.
    EXPECT_EQ(Test_resolution_option->getCurrentValueDescription().serialized, "{\"width\":800,\"height\":600}");
}

TEST_F(OptionTest, UnusableStoredValuesGiveTheDefault)
{
    struct Case {
        const char* settings;
        bool use_mouse;
        int sensitivity;
        float volume;
    };
    // A float option accepts a JSON real and nothing else: "100" parses as an integer and leaves
    // the default 50.0, while "100.0" is read as 100. The wrong kind and unparsable text end
    // alike, in the default.
    const Case cases[] = {
        {"[Default]\n", true, 4, 50.0f},                                     // nothing stored
        {"[Input]\nUseMouse=yes\nMouseSensitivity=[7\n", true, 4, 50.0f},   // not JSON
        {"[Input]\nUseMouse=0\nMouseSensitivity=\"7\"\n", true, 4, 50.0f},  // JSON of the wrong kind
        {"[Sound]\nVolume=100\n", true, 4, 50.0f},                          // a float stored as an integer
        {"[Sound]\nVolume=100.0\n", true, 4, 100.0f},
        {"[Input]\nMouseSensitivity=150\n", true, 150, 50.0f},              // no range check on reading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The whole file is replaced, so nothing from the previous case remains and an option that
        // the text does not name must give its default.
        ASSERT_NO_FATAL_FAILURE(load_settings(c.settings));
        EXPECT_EQ(Test_use_mouse_option->getValue(), c.use_mouse);
        EXPECT_EQ(Test_sensitivity_option->getValue(), c.sensitivity);
        EXPECT_FLOAT_EQ(Test_volume_option->getValue(), c.volume);
    }

    ASSERT_NO_FATAL_FAILURE(load_settings("[Input]\nUseMouse=yes\n"));
    // The description is built from the value that reading gives, so it shows the default true and
    // not the stored "yes".
    const ValueDescription described = Test_use_mouse_option->getCurrentValueDescription();
    EXPECT_EQ(described.serialized, "true");
    EXPECT_EQ(described.display, "On");
}

TEST_F(OptionTest, AChangeIsPendingUntilPersistedThenStoredAndReported)
{
    // The pair is display text and serialized text; it is the second that is parsed into the
    // value.
    Test_sensitivity_option->setValueDescription({"7", "7"});
    EXPECT_EQ(Test_sensitivity_option->getValue(), 7);
    // The file still holds exactly what SetUp wrote: a pending change is visible to getValue but
    // not in the store.
    EXPECT_EQ(settings_text(), "[Default]\n");
    EXPECT_TRUE(Test_sensitivity_listener.calls.empty());

    EXPECT_TRUE(Test_sensitivity_option->persistChanges());
    EXPECT_NE(settings_text().find("[Input]\nMouseSensitivity=7\n"), std::string::npos) << settings_text();
    ASSERT_EQ(Test_sensitivity_listener.calls.size(), 1u);
    // The flag is false because this is a change during the run, not the start-up application of a
    // stored value.
    EXPECT_EQ(Test_sensitivity_listener.calls[0], std::make_pair(7, false));

    // Read back from the file the next run would load.
    ASSERT_NO_FATAL_FAILURE(load_settings(settings_text()));
    EXPECT_EQ(Test_sensitivity_option->getValue(), 7);

    // A second persist has nothing to do.
    EXPECT_TRUE(Test_sensitivity_option->persistChanges());
    // Persisting has used up the pending value, so the listener is not called a second time.
    EXPECT_EQ(Test_sensitivity_listener.calls.size(), 1u);
}

TEST_F(OptionTest, PersistingReportsOptionsThatApplyOnlyLater)
{
    // Set to the opposite of the change below, so that false after persisting proves that the
    // variable was written.
    Test_use_mouse = true;
    // describeValue produces the display and serialized pair for a value, in the form
    // setValueDescription takes.
    Test_use_mouse_option->setValueDescription(Test_use_mouse_option->describeValue(false));
    Test_quality_option->setValueDescription({"Low", "0"});
    Test_volume_option->setValueDescription({"25.0", "25.0"}); // no listener
    Test_sensitivity_listener.result = false;
    Test_sensitivity_option->setValueDescription({"3", "3"});

    std::vector<const options::OptionBase*> later = options::OptionRegistry::instance()->persistChanges();
    // Both lists are sorted by address because the comparison is about which options are reported,
    // not in which order.
    std::sort(later.begin(), later.end());
    std::vector<const options::OptionBase*> expected = {Test_quality_option, Test_volume_option,
        Test_sensitivity_option};
    std::sort(expected.begin(), expected.end());
    // Three different reasons put an option on the list: quality is bound at start only, volume
    // has no listener, and the sensitivity listener answered false. The mouse option is missing
    // because its bound variable took the change at once.
    EXPECT_EQ(later, expected);

    EXPECT_FALSE(Test_use_mouse);            // bound variable follows every change
    EXPECT_EQ(Test_quality_at_start, -1);    // bound at start only
    const std::string text = settings_text();
    for (const char* line : {"UseMouse=false\n", "Quality=0\n", "Volume=25.0\n", "MouseSensitivity=3\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    }

    // The start-up application tells the listeners that it is the initial one.
    Test_quality_option->loadInitialValue();
    // The value persisted above, 0, reaches the variable only now, through the start-up path.
    EXPECT_EQ(Test_quality_at_start, 0);
    Test_sensitivity_option->loadInitialValue();
    // The listener still answers false here; it is called with the stored 3 all the same, this
    // time with the initial flag set.
    EXPECT_EQ(Test_sensitivity_listener.calls.back(), std::make_pair(3, true));
}

TEST_F(OptionTest, DescriptionsThatDoNotParseRecordNothing)
{
    ASSERT_NO_FATAL_FAILURE(load_settings("[Input]\nUseMouse=false\n"));
    Test_use_mouse_option->setValueDescription({"x", "not json"});
    // The stored false still answers, which shows that the text was dropped and did not become a
    // pending value. With nothing pending, persisting succeeds and leaves the file as it was.
    EXPECT_FALSE(Test_use_mouse_option->getValue());
    EXPECT_TRUE(Test_use_mouse_option->persistChanges());
    EXPECT_EQ(settings_text(), "[Input]\nUseMouse=false\n");

    // A JSON number on a boolean option is recorded but reads as the default.
    Test_use_mouse_option->setValueDescription({"7", "7"});
    // The pending 7 hides the stored false, and since it is no boolean the default true comes back
    // instead.
    EXPECT_TRUE(Test_use_mouse_option->getValue());
    EXPECT_FALSE(Test_use_mouse_option->persistChanges()); // the listener could not take it
}

TEST_F(OptionTest, SelectionValuesAndTheirDisplay)
{
    const std::vector<ValueDescription> valid = Test_quality_option->getValidValues();
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0].display, "Low");
    EXPECT_EQ(valid[0].serialized, "0");
    EXPECT_EQ(valid[1].display, "High");

    // A stored value outside the list is returned as it is, but cannot be shown.
    ASSERT_NO_FATAL_FAILURE(load_settings("[Test]\nQuality=5\n"));
    // Reading does not check against the map, but a description needs a display text, and 5 has
    // none. That is why getValue succeeds where getCurrentValueDescription throws.
    EXPECT_EQ(Test_quality_option->getValue(), 5);
    try {
        Test_quality_option->getCurrentValueDescription();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Display called with invalid value!");
    }

    // Enumeration and flag-set values through their integer forms.
    ASSERT_NO_FATAL_FAILURE(load_settings("[Test]\nAAMode=7\nEffects=2\n"));
    // Stored as plain numbers: 7 is the number of SMAA_Ultra, and 2 is the Shockwaves bit.
    EXPECT_EQ(Test_aa_option->getValue(), AntiAliasMode::SMAA_Ultra);
    EXPECT_EQ(Test_aa_option->getCurrentValueDescription().display, "SMAA Ultra");
    EXPECT_EQ(Test_effects_option->getValue(), FramebufferEffectsSet{FramebufferEffects::Shockwaves});
    EXPECT_EQ(Test_effects_option->getCurrentValueDescription().display, "Shockwaves");
    ASSERT_NO_FATAL_FAILURE(load_settings("[Test]\nEffects=7\nAAMode=true\n"));
    EXPECT_EQ(Test_effects_option->getCurrentValueDescription().display, "All"); // two low bits only
    // "true" is valid JSON but no integer, so the deserializer throws and the default is read.
    EXPECT_EQ(Test_aa_option->getValue(), AntiAliasMode::None);
    // The loaded text has no Resolution entry, so this is the declared default passed through the
    // displayer.
    EXPECT_EQ(Test_resolution_option->getCurrentValueDescription().display, "640x480");
}

TEST_F(OptionTest, RangeOperationsDoNotClamp)
{
    // The range is 0 to 100, so the position 1.5 gives 0 + 1.5 * 100 = 150, beyond the upper end.
    const ValueDescription beyond = Test_volume_option->getValueFromRange(1.5f);
    EXPECT_EQ(beyond.serialized, "150.0");
    EXPECT_EQ(beyond.display, "150.0");
    // The reverse way: (25 - 0) / 100 = 0.25, and 200 gives 2.0. Text that gives no float counts
    // as position 0 and raises no error.
    EXPECT_FLOAT_EQ(Test_volume_option->getInterpolantFromValue({"", "25.0"}), 0.25f);
    EXPECT_FLOAT_EQ(Test_volume_option->getInterpolantFromValue({"", "200.0"}), 2.0f);
    EXPECT_FLOAT_EQ(Test_volume_option->getInterpolantFromValue({"", "not json"}), 0.0f);
    EXPECT_FLOAT_EQ(Test_volume_option->getInterpolantFromValue({"", "25"}), 0.0f); // wrong kind
}

TEST_F(OptionTest, OperationsOfTheOtherKindFailTheirChecks)
{
#if defined(NDEBUG)
    GTEST_SKIP() << "consistency checks are compiled out";
#else
    // Makes a failed check throw an AssertException that the test can catch, instead of putting up
    // a box and ending the program.
    kest::testing::ScopedExceptionMode exceptions;
    // A map turned into a range keeps its values but is no selection.
    const auto* mapped_range =
        OptionSpec<int>("Test.MappedRange", "", "").display_map({{1, "One"}}).range(0, 1).finish();
    try {
        // The option has both a display map and a range. The later range call decides its kind, so
        // asking for a list of values must fail.
        mapped_range->getValidValues();
        ADD_FAILURE() << "no assertion";
    } catch (const os::dialogs::AssertException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("getValidValues may only be called on selection option!"), std::string::npos) << text;
        // The text names the line of the check inside the header, so moving that check in Option.h
        // means changing the number here.
        EXPECT_NE(text.find("Option.h\nLine: 184"), std::string::npos) << text;
    }
    EXPECT_THROW(Test_volume_option->getValidValues(), os::dialogs::AssertException);
    EXPECT_THROW(Test_quality_option->getValueFromRange(0.5f), os::dialogs::AssertException);
    EXPECT_THROW(Test_use_mouse_option->getInterpolantFromValue({"", "true"}), os::dialogs::AssertException);
#endif
}

} // namespace
