// The two encodings of the pilot-file interface: the byte images the binary
// handler writes and what it reads back from damaged ones, and the JSON
// handler's walk over sections and arrays, its types and its text encoding.
#include "pilotfile/BinaryFileHandler.h"
#include "pilotfile/JSONFileHandler.h"

#include "cfile/cfile.h"
#include "utils/unicode.h"

#include "game_folder.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using kest::testing::LogCapture;
using pilot::Section;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Both encodings run against real files in a temporary game folder. The helpers write through a
// handler and return the raw bytes, or put hand-made bytes on disk and open a handler over them,
// so writer and reader can be tested apart.
class PilotHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<kest::testing::GameFolder>();
        // The empty file makes the players folder exist before the file layer starts.
        m_folder->put("data/players/keep", "");
        ASSERT_EQ(m_folder->start(), 0);
    }
    void TearDown() override { m_folder.reset(); }

    static cfile_stream* open(const char* name, const char* mode)
    {
        // EXPECT is used because the ASSERT macros need a function returning void. A failed open
        // is therefore reported by name, but the null stream still goes on to the caller.
        cfile_stream* file = cfile_open(__FILE__, __LINE__, name, mode, CFILE_NORMAL, CF_TYPE_PLAYERS);
        EXPECT_NE(file, nullptr) << name;
        return file;
    }

    // Writes through a binary handler and returns the file's bytes.
    template <typename Write>
    std::string binary_image(Write write)
    {
        {
            // The inner scope ends the handler's life before the file is read back, so the
            // returned bytes are those of a finished write.
            pilot::BinaryFileHandler handler(open("image.bin", "wb"));
            write(handler);
            handler.finish_write();
        }
        return kest::testing::read_file(m_folder->file("data/players/image.bin"));
    }

    std::unique_ptr<pilot::BinaryFileHandler> binary_reader(const std::string& bytes)
    {
        m_folder->put("data/players/read.bin", bytes);
        // The file was put there without going through the file layer, so the roots are rescanned
        // before it is opened by name.
        cfile_rescan_roots();
        return std::make_unique<pilot::BinaryFileHandler>(open("read.bin", "rb"));
    }

    std::unique_ptr<pilot::JSONFileHandler> json_reader(const std::string& text)
    {
        m_folder->put("data/players/read.json", text);
        cfile_rescan_roots();
        // The flag tells the handler to read; the writing test passes false with mode "wb". The
        // whole text is parsed during construction, so malformed JSON throws here and not at the
        // first read.
        return std::make_unique<pilot::JSONFileHandler>(open("read.json", "rb"), true);
    }

    std::unique_ptr<kest::testing::GameFolder> m_folder;
};

// Builds an image from numbers, one byte each. Values above 127 keep their bit pattern through the
// cast, and zero bytes are kept because the string is filled by push_back and not from a C string.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

TEST_F(PilotHandlers, BinaryImages)
{
    // An empty section keeps size 0; arrays are their count and the elements.
    EXPECT_EQ(binary_image([](pilot::FileHandler& h) {
        // A section is a two-byte id, a four-byte size and its content. Flags gives 1, 0 and a
        // size of 0. Scoring gives 6, 0 and a size of 16: four bytes of array count plus three
        // four-byte elements.
        h.begin_sections_write();
        h.begin_section_write(Section::Flags);
        h.end_section_write();
        h.begin_section_write(Section::Scoring);
        h.begin_array_write("kills", 3);
        for (int i = 0; i < 3; ++i) {
            // An unnamed section marks one array element. It adds no bytes in this encoding, which
            // is why the elements 1, 2, 3 follow the count directly.
            h.begin_section_write(Section::Unnamed);
            h.write_i32("val", i + 1);
            h.end_section_write();
        }
        h.end_array_write();
        h.end_section_write();
        h.end_sections_write();
    }),
        bytes({1, 0, 0, 0, 0, 0, 6, 0, 16, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));

    const std::string controls = binary_image([](pilot::FileHandler& h) {
        // The last argument selects a two-byte count, so 124 becomes 0x7C, 0. The count is stored
        // as given, although no element follows it.
        h.begin_array_write("controls", 124, true);
        h.end_array_write();
        h.write_text("empty", "");
        h.write_text("name", "Ab");
        h.write_float("volume", 0.1f);
        h.write_i16("key", -2);
        h.write_u8("tips", 0xFE);
    });
    float volume = 0.1f;
    std::string volume_bytes(4, '\0');
    // The float's expected bytes are copied from memory, since 0.1 has no exact binary value to
    // spell out.
    std::memcpy(&volume_bytes[0], &volume, 4);
    EXPECT_EQ(controls, bytes({0x7C, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'A', 'b'}) + volume_bytes + bytes({0xFE, 0xFF, 0xFE}));
}

TEST_F(PilotHandlers, BinaryReadsBackAndSurvivesShortAndDamagedFiles)
{
    // Written values read back, the float bit for bit.
    const float odd = 1.0f / 3.0f;
    // Three sections, each read differently below: Info is left with four bytes unread, HUD is
    // read past its end, and Settings must still be found after both.
    const std::string image = binary_image([odd](pilot::FileHandler& h) {
        h.begin_sections_write();
        h.begin_section_write(Section::Info);
        h.write_float("f", odd);
        h.write_text("t", "Bluejay");
        h.write_i32("unread", 7);
        h.end_section_write();
        h.begin_section_write(Section::HUD);
        h.write_u32("u", 0xFFFFFFFFu);
        h.end_section_write();
        h.begin_section_write(Section::Settings);
        h.write_i32("s", 3);
        h.end_section_write();
        h.end_sections_write();
    });
    {
        auto h = binary_reader(image);
        h->begin_sections_read();
        ASSERT_TRUE(h->has_more_sections());
        EXPECT_EQ(h->next_section(), Section::Info);
        const float back = h->read_float("f");
        EXPECT_EQ(std::memcmp(&back, &odd, 4), 0);
        EXPECT_EQ(h->read_text("t"), "Bluejay");
        // The reader stops early: the rest of the section is skipped.
        LogCapture log;
        // The int "unread" accounts for the four bytes in the warning. The capture has to exist
        // before this call, because the skip is logged by it.
        EXPECT_EQ(h->next_section(), Section::HUD);
        EXPECT_TRUE(contains(log.text(), "PLR => WARNING: Advancing to the next section. 4 bytes were skipped!\n"));
        EXPECT_EQ(h->read_u32("u"), 0xFFFFFFFFu);
        // Past its section a reader is stopped by the read limit.
        EXPECT_THROW(h->read_i32("past"), cfile::max_read_length);
        // The exception leaves the reader usable: moving to the next section works from wherever
        // the failed read stopped.
        EXPECT_EQ(h->next_section(), Section::Settings);
        EXPECT_EQ(h->read_i32("s"), 3);
        EXPECT_FALSE(h->has_more_sections());
        h->end_section_read();
    }

    // An int32 with two bytes left reads 0; a text longer than the file holds
    // reads what is there; a size-0 section ends the sections.
    {
        // No section is open, so no read limit applies. The short read gives 0 and neither throws
        // nor returns the partial value 0x1234.
        auto h = binary_reader(bytes({0x34, 0x12}));
        EXPECT_EQ(h->read_i32("short"), 0);
    }
    {
        // The stored length is 0x7FFFFFFF with two characters behind it.
        auto h = binary_reader(bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}));
        EXPECT_EQ(h->read_text("huge"), "ab");
    }
    {
        auto h = binary_reader(bytes({1, 0, 0, 0, 0, 0, 2, 0, 4, 0, 0, 0, 1, 0, 0, 0}));
        h->begin_sections_read();
        // More sections are reported although the next one turns out Invalid, so a reading loop
        // has to check the result of next_section as well. The section with id 2 behind the empty
        // one is not reached.
        EXPECT_TRUE(h->has_more_sections());
        EXPECT_EQ(h->next_section(), Section::Invalid);
    }
    {
        // A section larger than the file ends at the file's end: a read past
        // that is a read past the section.
        auto h = binary_reader(bytes({2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0}));
        h->begin_sections_read();
        EXPECT_EQ(h->next_section(), Section::Info);
        EXPECT_EQ(h->read_i32("v"), 5);
        // Inside a section the end of the file counts as the read limit and throws, unlike the
        // short read without a section above, which gave 0.
        EXPECT_THROW(h->read_u8("past"), cfile::max_read_length);
        EXPECT_FALSE(h->has_more_sections());
    }
    {
        // An array's count is the one stored, whatever the section holds:
        // the elements present read, the first read past the section's end
        // (inside the file or at its end) stops the reader, and a section
        // whose end stopped the reader inside an array leaves that array.
        const std::string damaged = binary_image([](pilot::FileHandler& h) {
            h.begin_sections_write();
            h.begin_section_write(Section::HUD);
            // The writer does not compare the count with the elements that follow, so a damaged
            // array can be made with ordinary calls. This one claims 4294967280 elements and holds
            // one byte.
            h.begin_array_write("gauges", 0xFFFFFFF0u);
            h.write_u8("red", 7);
            h.end_array_write();
            h.end_section_write();
            h.begin_section_write(Section::Variables);
            h.begin_array_write("variables", 2);
            h.write_u8("a", 1);
            h.write_u8("b", 2);
            h.end_array_write();
            h.end_section_write();
            h.begin_section_write(Section::Settings);
            h.write_i32("s", 3);
            h.end_section_write();
            h.end_sections_write();
        });
        auto h = binary_reader(damaged);
        h->begin_sections_read();
        EXPECT_EQ(h->next_section(), Section::HUD);
        EXPECT_EQ(h->begin_array_read("gauges"), 0xFFFFFFF0u);
        EXPECT_EQ(h->read_u8("red"), 7);
        h->next_array_element();
        EXPECT_THROW(h->read_u8("red"), cfile::max_read_length);
        // There is no end_array_read before this call: next_section itself leaves the array that
        // the exception interrupted.
        EXPECT_EQ(h->next_section(), Section::Variables);
        EXPECT_EQ(h->begin_array_read("variables"), 2u);
        // Of the section's six bytes the count took four, leaving two for a read of four. It
        // throws and does not run on into the next section's header.
        EXPECT_THROW(h->read_i32("wider than the element"), cfile::max_read_length);
        EXPECT_EQ(h->next_section(), Section::Settings);
        EXPECT_EQ(h->read_i32("s"), 3);
        EXPECT_THROW(h->read_i32("past the last section, at the file's end"), cfile::max_read_length);
        h->end_section_read();
    }
    {
        // A player file's controls claiming 65535 bindings of which two are
        // there.
        auto h = binary_reader(bytes({0x50, 0x4C, 0x52, 0x5F, 0x02, 0x04, 0x00, 0x0E, 0x00, 0x00, 0x00, 0xFF, 0xFF,
            0x17, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0x05, 0x00, 0xFF, 0xFF}));
        EXPECT_EQ(h->read_i32("signature"), 0x5F524C50);
        EXPECT_EQ(h->read_u8("version"), 2);
        h->begin_sections_read();
        ASSERT_EQ(h->next_section(), Section::Controls);
        // 65535 is the largest two-byte count. The section size of 14 covers the count and two
        // bindings of three 16-bit values: 2 + 2 * 6.
        ASSERT_EQ(h->begin_array_read("controls", true), 65535u);
        const int expected[2][3] = {{0x17, -1, -1}, {0x12C, 5, -1}};
        for (const auto& binding : expected) {
            EXPECT_EQ(h->read_i16("key"), binding[0]);
            EXPECT_EQ(h->read_i16("joystick"), binding[1]);
            EXPECT_EQ(h->read_i16("mouse"), binding[2]);
            // Stepping past the last element present does not fail. The limit is met by the
            // following read, so a caller keeps the bindings already read.
            h->next_array_element();
        }
        EXPECT_THROW(h->read_i16("key"), cfile::max_read_length);
        h->end_array_read();
        h->end_section_read();
    }
    {
        // A count cut short by the file's end reads 0.
        auto h = binary_reader(bytes({4, 0, 1, 0, 0, 0, 9}));
        h->begin_sections_read();
        ASSERT_EQ(h->next_section(), Section::Controls);
        EXPECT_EQ(h->begin_array_read("controls", true), 0u);
        h->end_array_read();
        h->end_section_read();
    }
    {
        // A text too long for its buffer is cut and the rest skipped.
        auto h = binary_reader(bytes({5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 9, 0, 0, 0}));
        char buffer[4];
        LogCapture log;
        // Four bytes of buffer hold three characters and the terminator. The remaining two are
        // consumed too, otherwise the int after them would be read from the wrong place.
        h->read_text_into("t", buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, "abc");
        EXPECT_EQ(h->read_i32("next"), 9);
        EXPECT_TRUE(contains(log.text(), "PLR => Warning: text t of 5 bytes cut to 3!"));
    }
}

TEST_F(PilotHandlers, JsonWritesNamedSectionsAndArrays)
{
    {
        pilot::JSONFileHandler h(open("doc.json", "wb"), false);
        h.write_i32("signature", 7);
        h.begin_sections_write();
        h.begin_section_write(Section::HUD);
        h.write_u8("lines", 200);
        h.write_i16("key", -3);
        h.write_u32("flags", 0xFFFFFFFFu);
        h.write_float("volume", 0.5f);
        LogCapture log;
        // 0xE9 alone is not valid UTF-8, so it is taken as ISO-8859-1 and becomes the two bytes C3
        // A9. Reading back gives this longer text, not the one passed in.
        h.write_text("name", "Caf\xE9");
        EXPECT_TRUE(contains(log.text(), "Re-encoding non-UTF-8 string 'Caf\xE9' to 'Caf\xC3\xA9'!\n"));
        h.begin_array_write("gauges", 2);
        for (int i = 0; i < 2; ++i) {
            // The same calls as in the binary test, but here an unnamed section becomes an object
            // of its own in the array, so each element can have a member "v".
            h.begin_section_write(Section::Unnamed);
            h.write_i32("v", i);
            h.end_section_write();
        }
        h.end_array_write();
        h.end_section_write();
        h.end_sections_write();
        h.finish_write();
        EXPECT_TRUE(h.finished_ok());
    }
    const std::string text = kest::testing::read_file(m_folder->file("data/players/doc.json"));
    // Pins the four-space indentation, the section's name as its key and the member order as
    // written.
    EXPECT_TRUE(contains(text, "\n    \"sections\": {\n        \"hud\": {\n            \"lines\": 200,")) << text;
    EXPECT_TRUE(contains(text, "\"name\": \"Caf\xC3\xA9\"")) << text;
    EXPECT_TRUE(contains(text, "\"flags\": 4294967295")) << text;

    auto h = json_reader(text);
    EXPECT_EQ(h->read_i32("signature"), 7);
    h->begin_sections_read();
    ASSERT_TRUE(h->has_more_sections());
    EXPECT_EQ(h->next_section(), Section::HUD);
    EXPECT_FALSE(h->has_more_sections());
    EXPECT_EQ(h->read_u8("lines"), 200);
    EXPECT_EQ(h->read_i16("key"), -3);
    // The file holds 4294967295, written unsigned. Read as a signed 32-bit value the same bits are
    // -1.
    EXPECT_EQ(h->read_i32("flags"), -1);
    EXPECT_EQ(h->read_float("volume"), 0.5f);
    EXPECT_EQ(h->read_text("name"), "Caf\xC3\xA9");
    // Beginning the array already enters its first element, so next_array_element is called after
    // an element is read, not before the first.
    ASSERT_EQ(h->begin_array_read("gauges"), 2u);
    EXPECT_EQ(h->read_i32("v"), 0);
    h->next_array_element();
    EXPECT_EQ(h->read_i32("v"), 1);
    // Past the last element nothing is entered.
    h->next_array_element();
    h->end_array_read();
    // Members are found by name, so one can be read twice and in any order. Success here shows
    // that end_array_read returned to the section; the signature below shows the same for
    // end_section_read and the document.
    EXPECT_EQ(h->read_u8("lines"), 200);
    h->end_section_read();
    EXPECT_EQ(h->read_i32("signature"), 7);
}

TEST_F(PilotHandlers, JsonEmptyPartsAndWrongTypes)
{
    auto h = json_reader("{\"sections\": {}, \"n\": 3, \"f\": 1.5, \"s\": \"text\", \"long\": \"0123456789\"}");
    h->begin_sections_read();
    EXPECT_FALSE(h->has_more_sections());
    // Returns to the document's top level, where the cases below look up their members.
    h->end_section_read();

    // Members missing or of the wrong type fail the read, naming the member.
    struct Case {
        const char* what;
        std::function<void()> read;
        const char* message;
    };
    // Types are not converted: 3 is refused as a float and 1.5 as an integer. The cases share one
    // handler, so a failed read must leave it at the same place for the next.
    const Case cases[] = {
        {"integer as float", [&] { h->read_float("n"); }, "JSON element n must be a float but it is not valid!"},
        {"float as integer", [&] { h->read_i32("f"); }, "JSON element f must be an integer but it is not valid!"},
        {"missing text", [&] { h->read_text("none"); }, "JSON element none must be a string but it is not valid!"},
        {"missing array", [&] { h->begin_array_read("none"); },
            "JSON reading requires a value with name 'none' but there is no such value!"},
        {"text as array", [&] { h->begin_array_read("s"); }, "Expected an array for 's' but it was a different type!"},
        {"text too long", [&] {
             char buffer[10];
             // Ten characters need eleven bytes with the terminator, so the message gives 10 both
             // as maximum and as length. The binary handler cuts such a text; this one refuses it.
             h->read_text_into("long", buffer, sizeof(buffer));
         },
            "long: String in file is too long! Maximum is 10 but the file contained a string with length 10!"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // Reached only if the read did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.what;
        } catch (const pilot::FileError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    char fits[11];
    h->read_text_into("long", fits, sizeof(fits));
    EXPECT_STREQ(fits, "0123456789");

    // An empty array enters nothing.
    auto empty = json_reader("{\"list\": []}");
    EXPECT_EQ(empty->begin_array_read("list"), 0u);
    empty->end_array_read();
    // With the empty array left, "list" is still a member of the document but not an integer, so
    // the read fails on its type.
    EXPECT_THROW(empty->read_i32("list"), pilot::FileError);

    EXPECT_THROW(json_reader("{\"sections\": "), std::runtime_error);
}

} // namespace
