/*
 * Runs the launcher's -get_flags start-up path and checks what it leaves behind: a binary
 * flags.lch, a JSON document on stdout, or an error box. These tests go through the fixture's
 * parse, which has to return false in every case here, and then read back the file in m_dir or the
 * captured output. Two helpers decode the binary layout at fixed offsets, while json_holder owns
 * the parsed document from which the json_t pointers are borrowed. Help lookup and display listing
 * are called directly, without the fixture.
 */
#include "cmdline/launcher.h"

#include "cmdline/cmdline.h"

#include "graphics/displays.h"
#include "osapi/dialogs.h"

#include "globalincs/switches.h"

#include "cmdline_fixture.h"
#include "kest_testing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jansson.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

using kest::testing::read_file;
using ::testing::HasSubstr;

namespace {

// Builds the value from four bytes, lowest first, so the result does not depend on the byte order
// of the machine running the test: hex 58 01 00 00 gives 0x58 + (0x01 << 8) = 344. Indexing is
// unchecked, so the caller must already know that offset + 3 lies inside data.
std::uint32_t launcher_test_u32(const std::string& data, std::size_t offset)
{
    // Going through unsigned char matters where char is signed: a byte of 0x80 or more would be
    // sign-extended and set all the higher bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset + 3])) << 24;
}

// A zero-padded text field: its text, and whether the rest is all zero.
std::string launcher_test_text(const std::string& data, std::size_t offset, std::size_t size, bool* padded)
{
    const std::string field = data.substr(offset, size);
    // For "-nospec" in a 20-byte field end is 7, and the remaining 13 bytes must be zero. A field
    // filled to its last byte has no terminator: end is npos, padded becomes false and the whole
    // field is returned.
    const std::size_t end = field.find('\0');
    *padded = end != std::string::npos && field.find_first_not_of('\0', end) == std::string::npos;
    return field.substr(0, end);
}

// Owns one reference to a parsed document and drops it when the test leaves the scope, also
// through a failing ASSERT. json_decref accepts null, so a failed parse needs no special case. A
// copy would release the same reference twice.
struct json_holder {
    json_t* json;
    ~json_holder() { json_decref(json); }
};

} // namespace

using LauncherTest = CmdlineTest;

TEST(LauncherTable, HelpLookupIsExactAndCaseSensitive)
{
    EXPECT_STREQ(launcher_help_lookup("-nospec"), "Disable specular");
    EXPECT_STREQ(launcher_help_lookup("-gr_debug"), "Output graphics debug information");
    // An empty string is a valid answer, distinct from the fallback text that the lookups below
    // get for another case, a mere prefix or null.
    EXPECT_STREQ(launcher_help_lookup("-clientdamage"), "");
    EXPECT_STREQ(launcher_help_lookup("-NOSPEC"), "UNKNOWN - FIXME!");
    EXPECT_STREQ(launcher_help_lookup("-nospe"), "UNKNOWN - FIXME!");
    EXPECT_STREQ(launcher_help_lookup(nullptr), "UNKNOWN - FIXME!");
}

// The layout under test is a 12-byte header, five 32-byte names from offset 12, a count at 172, 87
// records of 344 bytes from 176 and one closing byte: 12 + 160 + 4 + 29928 + 1 = 30105. A change
// to a field width or to the number of switches moves these offsets and the total.
TEST_F(LauncherTest, FlagFileIsWrittenFieldByField)
{
    EXPECT_FALSE(parse({"-get_flags", "-nosound"}));
    EXPECT_FALSE(Cmdline_nosound) << "no switch is applied after the launcher output";

    const std::string data = read_file(m_dir.file("flags.lch"));
    // Fatal on purpose: the reads below use fixed offsets and would run past the end of a missing
    // or shorter file.
    ASSERT_EQ(data.size(), 30105u);
    // The header repeats the sizes used below: 32 bytes for a name, 344 for a record, then 5
    // names.
    EXPECT_EQ(launcher_test_u32(data, 0), 32u);
    EXPECT_EQ(launcher_test_u32(data, 4), 344u);
    EXPECT_EQ(launcher_test_u32(data, 8), 5u);
    bool padded = false;
    EXPECT_EQ(launcher_test_text(data, 12, 32, &padded), "Custom");
    EXPECT_TRUE(padded);
    EXPECT_EQ(launcher_test_text(data, 12 + 4 * 32, 32, &padded), "High memory usage features off");
    EXPECT_EQ(launcher_test_u32(data, 172), 87u);

    // A sample from the first record to the last (index 86), so a wrong stride shows up as a
    // shifted name. "-multilog" covers an empty description, which must still be zero-filled.
    const struct {
        int index;
        const char* name;
        const char* desc;
        int mvo_only;
        std::uint32_t on_flags;
        std::uint32_t off_flags;
        const char* type;
    } records[] = {
        {0, "-nospec", "Disable specular", 1, 18, 12, "Graphics"},
        {23, "-fullscreen_window", "Run in fullscreen window", 0, 0, 2, "Gameplay"},
        {41, "-multilog", "", 0, 0, 2, "Multiplayer"},
        {53, "-mipmap", "Enable mipmapping", 1, 0, 18, "Troubleshoot"},
        {86, "-gr_debug", "Output graphics debug information", 1, 0, 2, "Dev Tool"},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.name);
        // Index 23 starts at 176 + 23 * 344 = 8088. Within a record the fields start at 0, 20, 60,
        // 64, 68, 72 and 88, and the last one ends at 344.
        const std::size_t base = 176 + static_cast<std::size_t>(r.index) * 344;
        EXPECT_EQ(launcher_test_text(data, base, 20, &padded), r.name);
        EXPECT_TRUE(padded);
        EXPECT_EQ(launcher_test_text(data, base + 20, 40, &padded), r.desc);
        EXPECT_TRUE(padded);
        EXPECT_EQ(static_cast<int>(data[base + 60]), r.mvo_only);
        // Three zero bytes follow the one-byte flag, which puts the next integer at offset 64. The
        // length is given explicitly because a string built from a literal would stop at the first
        // zero.
        EXPECT_EQ(data.substr(base + 61, 3), std::string(3, '\0'));
        EXPECT_EQ(launcher_test_u32(data, base + 64), r.on_flags);
        EXPECT_EQ(launcher_test_u32(data, base + 68), r.off_flags);
        EXPECT_EQ(launcher_test_text(data, base + 72, 16, &padded), r.type);
        EXPECT_TRUE(padded);
        const std::string url = launcher_test_text(data, base + 88, 256, &padded);
        EXPECT_TRUE(padded);
        EXPECT_EQ(url, launcher_web_url(r.name));
        EXPECT_THAT(url, ::testing::EndsWith(std::string("#") + r.name));
    }
    // This is byte 30104, directly after the last record.
    EXPECT_EQ(static_cast<unsigned char>(data.back()), 15);
}

TEST_F(LauncherTest, BinaryValueWritesTheFlagFileAndSwitchFileGetFlagsDivertsToo)
{
    EXPECT_FALSE(parse({"-get_flags", "binary"}));
    EXPECT_EQ(read_file(m_dir.file("flags.lch")).size(), 30105u);
    // Without the removal, the next size check could pass on the file left by this run.
    std::filesystem::remove(m_dir.file("flags.lch"));

    // Given in the switch file, or in capitals, the switch does not stop the
    // file from being read, but it still diverts start-up.
    ASSERT_NO_FATAL_FAILURE(write_switch_file("-nomusic -get_flags"));
    EXPECT_FALSE(parse({}));
    // Finding -nomusic shows that the switch file was read before start-up was diverted.
    EXPECT_TRUE(find("-nomusic")->found());
    EXPECT_EQ(read_file(m_dir.file("flags.lch")).size(), 30105u);
    std::filesystem::remove(m_dir.file("flags.lch"));

    ASSERT_NO_FATAL_FAILURE(write_switch_file("-nomusic"));
    EXPECT_FALSE(parse({"-GET_FLAGS"}));
    EXPECT_TRUE(find("-nomusic")->found());
    EXPECT_EQ(read_file(m_dir.file("flags.lch")).size(), 30105u);
}

TEST_F(LauncherTest, FlagFileThatCannotBeCreatedShowsAnErrorBox)
{
    // A directory that already has the file's name makes creating the file fail.
    std::filesystem::create_directory(m_dir.file("flags.lch"));
    capture_boxes();
    EXPECT_FALSE(parse({"-get_flags"}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Error creating flag list for launcher");
    EXPECT_EQ(boxes()[0].flags, static_cast<Uint32>(SDL_MESSAGEBOX_ERROR));
}

TEST_F(LauncherTest, JsonDocumentDescribesVersionFlagsAndDevices)
{
    ::testing::internal::CaptureStdout();
    // The result is checked only after the capture has ended; a failure message printed earlier
    // would land in the captured text.
    const bool result = parse({"-get_flags", "json_v1"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("flags.lch")));

    // Compared as raw text because parsing would discard the four-space indentation and the line
    // breaks.
    EXPECT_THAT(out, HasSubstr("{\n    \"version\": {\n        \"full\": \"21.1.0.20210204_4f1e2d3c0\","));
    json_error_t error;
    // From here on json_object_get and json_array_get return borrowed pointers, valid only while
    // doc lives; they must not be released separately.
    json_holder doc{json_loads(out.c_str(), 0, &error)};
    ASSERT_NE(doc.json, nullptr) << error.text << "\n" << out;

    const char* const members[] = {
        "version", "easy_flags", "flags", "caps", "voices", "displays", "openal", "joysticks", "pref_path"};
    ASSERT_EQ(json_object_size(doc.json), 9u);
    const char* key = nullptr;
    json_t* value = nullptr;
    std::size_t position = 0;
    // Checks the order of the members as well as their names. The bound is tested before members
    // is indexed, so an extra key ends the test instead of reading past the array.
    json_object_foreach(doc.json, key, value)
    {
        ASSERT_LT(position, 9u);
        EXPECT_STREQ(key, members[position++]);
    }

    json_t* version = json_object_get(doc.json, "version");
    EXPECT_EQ(json_integer_value(json_object_get(version, "major")), 21);
    EXPECT_EQ(json_integer_value(json_object_get(version, "minor")), 1);
    EXPECT_EQ(json_integer_value(json_object_get(version, "build")), 0);
    EXPECT_TRUE(json_is_true(json_object_get(version, "has_revision")));
    EXPECT_EQ(json_integer_value(json_object_get(version, "revision")), 20210204);
    EXPECT_STREQ(json_string_value(json_object_get(version, "revision_str")), "20210204_4f1e2d3c0");

    json_t* easy = json_object_get(doc.json, "easy_flags");
    ASSERT_EQ(json_array_size(easy), 5u);
    EXPECT_STREQ(json_string_value(json_array_get(easy, 1)), "Default MV2 (All features off)");

    json_t* flags = json_object_get(doc.json, "flags");
    // The same number as the count at offset 172 of the binary file; both outputs describe 87
    // switches.
    ASSERT_EQ(json_array_size(flags), 87u);
    json_t* first = json_array_get(flags, 0);
    EXPECT_STREQ(json_string_value(json_object_get(first, "name")), "-nospec");
    EXPECT_STREQ(json_string_value(json_object_get(first, "description")), "Disable specular");
    EXPECT_TRUE(json_is_true(json_object_get(first, "mvo_only")));
    EXPECT_EQ(json_integer_value(json_object_get(first, "on_flags")), 18);
    EXPECT_EQ(json_integer_value(json_object_get(first, "off_flags")), 12);
    EXPECT_STREQ(json_string_value(json_object_get(first, "type")), "Graphics");
    EXPECT_EQ(json_string_value(json_object_get(first, "web_url")), launcher_web_url("-nospec"));
    EXPECT_TRUE(json_is_false(json_object_get(json_array_get(flags, 23), "mvo_only")));

    json_t* caps = json_object_get(doc.json, "caps");
    ASSERT_EQ(json_array_size(caps), 4u);
    EXPECT_STREQ(json_string_value(json_array_get(caps, 0)), "OpenAL");
    EXPECT_STREQ(json_string_value(json_array_get(caps, 3)), "SDL");

    // Device lists are arrays even when the machine has no such device.
    EXPECT_TRUE(json_is_array(json_object_get(doc.json, "voices")));
    // Voices must be empty here, while for displays and joysticks only the type is checked, since
    // their contents depend on the machine.
    EXPECT_EQ(json_array_size(json_object_get(doc.json, "voices")), 0u);
    EXPECT_TRUE(json_is_array(json_object_get(doc.json, "displays")));
    EXPECT_TRUE(json_is_array(json_object_get(doc.json, "joysticks")));
    json_t* openal = json_object_get(doc.json, "openal");
    for (const char* member : {"version_major", "version_minor", "default_playback", "default_capture",
             "playback_devices", "capture_devices", "efx_support"}) {
        EXPECT_NE(json_object_get(openal, member), nullptr) << member;
    }
    EXPECT_TRUE(json_is_array(json_object_get(openal, "capture_devices")));
    EXPECT_TRUE(json_is_object(json_object_get(openal, "efx_support")));

    EXPECT_STREQ(json_string_value(json_object_get(doc.json, "pref_path")), ".\\");
}

TEST_F(LauncherTest, LegacyModeNoticeStaysOffTheJsonDocument)
{
    // A fresh machine has no settings file, so the configuration mode decided
    // while the document is built is legacy and its notice is printed then.
    kest::testing::ScopedUserFolder user;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(parse({"-get_flags", "json_v1"}));
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    // rfind with position 0 can match only at the very start, so anything printed to stdout ahead
    // of the document fails here.
    ASSERT_EQ(out.rfind("{\n", 0), 0u) << out.substr(0, 300);
    json_error_t error;
    json_holder doc{json_loads(out.c_str(), 0, &error)};
    EXPECT_NE(doc.json, nullptr) << error.text;
    EXPECT_THAT(err, HasSubstr("MVO is running in legacy config mode."));
    EXPECT_STREQ(json_string_value(json_object_get(doc.json, "pref_path")), ".\\");
}

TEST_F(LauncherTest, UnknownOutputKindPrintsANoticeBeforeTheJsonDocument)
{
    ::testing::internal::CaptureStdout();
    // The output kind is matched with its case, so the capitals make it unknown. The JSON document
    // still follows the notice, and no flag file is written.
    EXPECT_FALSE(parse({"-get_flags", "JSON_V1"}));
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.rfind("OUTPUT TYPE NOT SUPPORTED!\n{\n", 0), 0u) << out.substr(0, 200);
    json_error_t error;
    // The notice is skipped, newline included, because json_loads rejects text in front of the
    // document.
    json_holder doc{json_loads(out.c_str() + std::strlen("OUTPUT TYPE NOT SUPPORTED!\n"), 0, &error)};
    EXPECT_NE(doc.json, nullptr) << error.text;
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("flags.lch")));
}

TEST(LauncherDisplays, ListsTheDisplaysOfTheVideoDriver)
{
    // SDL's dummy video driver offers one 1024x768 display whose colour format
    // has 24 bits and no alpha channel.
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer returned by getenv.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::vector<display_info> displays = gr_enumerate_displays();
    // Restored ahead of the assertions, since a failing ASSERT returns at once and would leave the
    // dummy driver set for later tests. A variable that was unset is removed again, not left
    // empty.
    if (previous != nullptr) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }

    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].index, 0);
    EXPECT_EQ(displays[0].width, 1024);
    EXPECT_EQ(displays[0].height, 768);
    ASSERT_FALSE(displays[0].modes.empty());
    EXPECT_EQ(displays[0].modes[0].width, 1024);
    // The 24-bit format is reported as 32 bits.
    EXPECT_EQ(displays[0].modes[0].bits, 32);
}
