/*
 * Tests the detail presets, the options that edit them, two console commands, the busy pump, the
 * insertion sort and the random helpers. Most of this lives in globals, so the tests that change
 * Detail_settings go back to row 3, the row the first test expects at start-up. The option tests
 * run from a settings file in a temporary directory through the registry to the record and back to
 * the file. The console tests feed a command line in through Cp and read the answer out of
 * dc_buffer.
 */
#include "systemvars/systemvars.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "kest_testing.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Rows passed to the selector callback, in call order. It is global because the callback is a
// plain function pointer and can carry no state.
std::vector<int> Nebula_rows_selected;

void record_nebula_row(int level)
{
    Nebula_rows_selected.push_back(level);
}

// Compares the records byte by byte, so a field missing from a test's expectations still counts.
bool same_settings(const detail_settings& a, const detail_settings& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

TEST(DetailLevels, DefaultRowsAndCustomLevel)
{
    const detail_settings level3 = {3, 3, 3, 4, 4, 4, 4, 4, 4, 1, 1, 1};
    const detail_settings level2 = {2, 2, 2, 3, 3, 3, 4, 3, 4, 1, 1, 1};
    const detail_settings level0 = {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_TRUE(same_settings(Detail_settings, level3)); // the start-up record

    detail_set_nebula_selector(record_nebula_row);
    Nebula_rows_selected.clear();

    detail_level_set(0);
    EXPECT_TRUE(same_settings(Detail_settings, level0));

    // Level -1 marks the record as custom and leaves the other fields alone: the edited stars stay
    // 1, and lighting keeps the 2 it got from row 0.
    Detail_settings.stars = 1;
    detail_level_set(-1);
    EXPECT_EQ(Detail_settings.level, -1);
    EXPECT_EQ(Detail_settings.stars, 1);
    EXPECT_EQ(Detail_settings.lighting, 2);

    detail_level_set(2);
    EXPECT_TRUE(same_settings(Detail_settings, level2));
    // Only the preset rows reach the selector; the custom level between them added no entry.
    EXPECT_EQ(Nebula_rows_selected, (std::vector<int>{0, 2}));

#if defined(NDEBUG)
    // Past the table: the highest row, never a read beyond it.
    detail_level_set(4);
    EXPECT_TRUE(same_settings(Detail_settings, level3));
#else
    // Must be in force before the call, so that the failed assertion arrives as an exception the
    // test can catch.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(detail_level_set(4), os::dialogs::AssertException);
#endif
    // Later tests set levels too, so the recorder is taken out before the start-up row is put
    // back.
    detail_set_nebula_selector(nullptr);
    detail_level_set(3);
}

// A private settings file, so persisted option values land there.
class DetailOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directories have to point into the temporary one before preference_path() is asked,
        // or the test would write into the user's own settings.
        setenv("HOME", m_root.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root.path() + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root.path() + "/config").c_str(), 1);
        Cmdline_portable_mode = false;
        os_reset_config_decision_for_tests();
        ASSERT_TRUE(kest::testing::write_file(std::string(preference_path()) + "mv2_open.ini", "[Graphics]\nStars=1\n"));
        // Dropped a second time because asking for the path above may already have settled it; the
        // profile is then loaded with the file in place.
        os_reset_config_decision_for_tests();
        config_profile_load();
        ASSERT_NE(Config_profile, nullptr);
    }

    void TearDown() override
    {
        // The registry is a single shared instance, so a change left pending by a failed test
        // would otherwise reach the next one.
        options::OptionRegistry::instance()->discardChanges();
        config_profile_free();
        os_reset_config_decision_for_tests();
        detail_level_set(3);
    }

    // Looks an option up by its configuration key. The registry keeps ownership of the result;
    // null when no option has the key.
    static const options::OptionBase* find(const std::string& key)
    {
        for (const auto& option : options::OptionRegistry::instance()->getOptions()) {
            if (option->getConfigKey() == key) {
                return option.get();
            }
        }
        return nullptr;
    }

private:
    kest::testing::TempDir m_root;
};

TEST_F(DetailOptions, SixOptionsEditTheirFields)
{
    struct Case {
        const char* key;
        const char* title;
        // A pointer to member, so that one loop can read the field each option is meant to edit.
        int detail_settings::*field;
    };
    const Case cases[] = {
        {"Graphics.Detail", "Model Detail", &detail_settings::model_detail},
        {"Graphics.Texture", "3D Hardware Textures", &detail_settings::hardware_textures},
        {"Graphics.Particles", "Particles", &detail_settings::particles},
        {"Graphics.SmallDebris", "Impact Effects", &detail_settings::impact_effects},
        {"Graphics.ShieldEffects", "Shield Hit Effects", &detail_settings::shield_effects},
        {"Graphics.Stars", "Stars", &detail_settings::stars},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const options::OptionBase* option = find(c.key);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->getTitle(), c.title);
        EXPECT_EQ(option->getCategory(), "Graphics");
        EXPECT_EQ(option->getImportance(), 8);
        EXPECT_EQ(option->getType(), options::OptionType::Selection);

        // Five values in rising order; the index doubles as the number stored in the field, so
        // values[2] below must end up as 2.
        const auto values = option->getValidValues();
        ASSERT_EQ(values.size(), 5u);
        EXPECT_EQ(values[0].display, "Minimum");
        EXPECT_EQ(values[4].display, "Ultra");

        const ValueDescription current = option->getCurrentValueDescription();
        // Only Stars is in the file written by SetUp, with 1, the second value (Low). The others
        // fall back to their default, the fifth (Ultra).
        EXPECT_EQ(current.display, std::string(c.key) == "Graphics.Stars" ? "Low" : "Ultra"); // stored or default

        const int before = Detail_settings.*c.field;
        option->setValueDescription(values[2]);
        EXPECT_EQ(Detail_settings.*c.field, before); // not before it is persisted
        EXPECT_TRUE(option->persistChanges());
        EXPECT_EQ(Detail_settings.*c.field, 2);
    }
    // SetUp's file had no Particles line, so finding one proves that persisting wrote the file and
    // not just the record.
    EXPECT_NE(kest::testing::read_file(std::string(preference_path()) + "mv2_open.ini").find("Particles=2\n"),
        std::string::npos);
}

// Runs one console command line and returns what it printed.
std::string run_console(const char* line)
{
    // dc_buffer still holds the output of earlier commands. A numbered marker, different on each
    // call, shows where this command's output begins.
    static int marks = 0;
    const std::string mark = "@@systemvars" + std::to_string(++marks);
    // The leading line break ends any half-printed line, since the marker is found only when it
    // fills a line by itself.
    console_printf("\n%s\n", mark.c_str());
    // The parser reads from Cp: taking the command's name here leaves Cp at the arguments, which
    // func() then reads for itself.
    Cp = line;
    const std::string name = console_read_string();
    console_command* command = console_find_command(name.c_str());
    if (command == nullptr) {
        ADD_FAILURE() << "no command " << name;
        return {};
    }
    command->func();
    Cp = nullptr;

    std::string text;
    bool found = false;
    for (const auto& printed : dc_buffer) {
        if (found) {
            text += printed;
            text += '\n';
        } else if (printed == mark) {
            found = true;
        }
    }
    // Drops the line ends at the tail, so that a one-line answer compares equal to plain text.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

TEST(DetailConsole, DetailTogglesDebugFlags)
{
    // All bits set, so toggling 64 clears just that bit and the status shows it as off.
    detail_flags = -1;
    run_console("detail 64");
    EXPECT_EQ(detail_flags, -1 ^ 64);
    EXPECT_NE(run_console("detail status").find("  64: clear screen background after each frame: off"),
        std::string::npos);

    // Without an argument the command swaps between two states: from all bits to 64 alone, and
    // from there back to all bits.
    detail_flags = -1;
    EXPECT_EQ(run_console("detail"), "Detail flags set lowest (except has screen clear)");
    EXPECT_EQ(detail_flags, 64);
    EXPECT_EQ(run_console("detail"), "Detail flags set highest");
    EXPECT_EQ(detail_flags, -1);

    const std::string status = run_console("detail ?");
    // rfind with position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(status.rfind("Detail flags set to 0xffffffff\n   1: draw the stars: on\n", 0), 0u) << status;
    const std::string help = run_console("detail --help");
    EXPECT_EQ(help.rfind("Usage: detail [n]\n[n] is detail bit to toggle:\n   1: draw the stars\n", 0), 0u) << help;
    EXPECT_NE(help.find(" 512: do collision detection\n\nNo argument will toggle between highest/lowest detail "
                        "settings"),
        std::string::npos)
        << help;
}

TEST(DetailConsole, DetailLevelSetsTheBias)
{
    // A number sets the bias, status shows it unchanged, and no argument puts it back to 0.
    EXPECT_EQ(run_console("detail_level -2"), "Detail level set to -2");
    EXPECT_EQ(detail_level_bias, -2);
    EXPECT_EQ(run_console("detail_level status"), "Detail level set to -2");
    EXPECT_EQ(run_console("detail_level"), "Detail level reset");
    EXPECT_EQ(detail_level_bias, 0);
    EXPECT_EQ(run_console("detail_level help").rfind("Usage: detail_level [n]\n[n]  -- is detail level.\n", 0), 0u);
}

std::uint64_t Fake_clock_ms = 0;
std::uint64_t fake_counter()
{
    return Fake_clock_ms;
}

std::vector<int> Busy_calls_seen;
// Ticks again from inside the callback. A nested tick that was counted would raise the counts the
// test expects, and one that was acted on would recurse.
void record_busy(int count)
{
    Busy_calls_seen.push_back(count);
    busy_tick(); // ignored: the pump is running
}

TEST(BusyPump, CallsBackAtMostEvery100Milliseconds)
{
    // 1000 counts a second make one step of the fake clock a millisecond, so the test decides
    // exactly when the deadline passes.
    timer_set_counter_source(fake_counter, 1000);
    Fake_clock_ms = 1000;
    timer_start();

    busy_tick("before begin");
    EXPECT_TRUE(Busy_calls_seen.empty());

    // Beginning calls back at once with 0; the tick made before it left no trace.
    EXPECT_EQ(busy_begin(record_busy), 0);
    EXPECT_EQ(Busy_calls_seen, (std::vector<int>{0}));

    for (int i = 0; i < 5; ++i) {
        Fake_clock_ms += 20; // 100 ms in all: not past the deadline
        busy_tick();
    }
    EXPECT_EQ(Busy_calls_seen.size(), 1u);
    // Now 101 ms since the last call, past the 100 ms. The count is 6: the five quiet ticks and
    // this one.
    Fake_clock_ms += 1;
    busy_tick("loading");
    EXPECT_EQ(Busy_calls_seen, (std::vector<int>{0, 6}));
    Fake_clock_ms += 50;
    busy_tick();
    EXPECT_EQ(Busy_calls_seen.size(), 2u);
}

struct Entry {
    int key;
    int order;
};

int compare_entries(const void* a, const void* b)
{
    // Subtracting is enough for the small keys used here, whose difference cannot overflow.
    return static_cast<const Entry*>(a)->key - static_cast<const Entry*>(b)->key;
}

TEST(SystemUtilities, InsertionSortIsStable)
{
    // order is the starting position. Sorted by key, the two 1s must stay as 1, 4 and the two 3s
    // as 0, 2, which gives 5, 1, 4, 3, 0, 2.
    std::vector<Entry> entries = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {0, 5}};
    insertion_sort(entries.data(), entries.size(), sizeof(Entry), compare_entries);
    std::vector<int> order;
    for (const Entry& e : entries) {
        order.push_back(e.order);
    }
    EXPECT_EQ(order, (std::vector<int>{5, 1, 4, 3, 0, 2}));
}

TEST(SystemUtilities, RandomRangesStayInside)
{
    std::srand(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(random_int_range(5, 5), 5);
        // An upper bound below the lower one gives the lower one.
        EXPECT_EQ(random_int_range(5, 4), 5);
        const int value = random_int_range(-3, 3);
        EXPECT_GE(value, -3);
        EXPECT_LE(value, 3);
        seen.insert(value);
        const int wide = random_int31();
        EXPECT_GE(wide, 0);
    }
    // Both ends belong to the range: -3 to 3 is seven values, and 2000 draws are plenty to meet
    // each.
    EXPECT_EQ(seen.size(), 7u);

    const int before = Random_counted_calls;
    random_counted();
    random_counted();
    EXPECT_EQ(Random_counted_calls, before + 2);
}

} // namespace
