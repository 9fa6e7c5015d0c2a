// The file handle and the CFile library through the script system's own Lua
// state, on files of the harness's game folder: loose files, a member of an
// archive made by the archive writer, and temporary files. Script errors are
// answered and kept for the tests.
#include "lua_error_capture.h"
#include "script_chunk.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/file.h"
#include "scripting/scripting.h"

#include "game_harness.h"
#include "kest_testing.h"
#include "rkwriter.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::LuaErrorCapture;

namespace fs = std::filesystem;

namespace {

// Each test gets a game folder of its own with these files and a fresh script state on top of it.
// The folder has to be filled and the configuration chosen before the game starts, and the script
// state is created only after that. Tests run a piece of Lua through lua(), compare the joined
// results, and then take the reports, which also empties them for the next check.
class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The carriage return matters: reading by line drops it, while reading the whole file
        // keeps it.
        m_game.put_file("data/text/lines.txt", "first\r\nsecond");
        m_game.put_file("data/text/numbers.txt", "12 3.5e1   \t\n  ");
        m_game.put_file("data/text/digits.txt", "0123456789ABCDEF");
        // The length is given because the text holds a zero byte. Made from the bare literal, the
        // string would end after "ab".
        m_game.put_file("data/text/zero.txt", std::string("ab\0cd", 5));
        m_game.put_file("data/scripts/alpha.lua", "return { answer = 42 }");
        m_game.put_file("data/scripts/beta.lua", "return {}");
        m_game.put_file("root.txt", "in the root");
        m_game.put_file("root2.txt", "also in the root");
        std::string archive;
        // The packed file exists in the archive only, so finding it proves that the archive was
        // searched.
        ASSERT_TRUE(rkwriter::build_archive({{"data\\text\\packed.txt", "packed text", 0}}, archive, nullptr));
        m_game.put_file("pack.rk", archive);
        // An override may assert, and a fatal assertion there would otherwise end only the
        // override and let the start go on.
        ASSERT_NO_FATAL_FAILURE(choose_configuration());
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        Cmdline_noninteractive = false;
        m_state = std::make_unique<ScriptState>("File test");
        ASSERT_TRUE(m_state->create_lua_state());
        L = m_state->get_lua_state();
        // Whatever the start itself logged or reported is dropped, so that the tests see only what
        // their own scripts cause.
        m_game.read_new_log();
        m_reports.take();
    }
    // The script state goes while the harness is still running, as its handles refer to files of
    // the harness's game.
    void TearDown() override { m_state.reset(); }
    // Before the start: the configuration mode (legacy unless changed here).
    virtual void choose_configuration() {}

    // Several results are joined with ", ". A chunk that returns no value gives the text "none",
    // which is not the same as "nil".
    std::string lua(const std::string& chunk) { return scripting_test::run_joined(L, chunk); }

    // A file of the game folder on disk ("data/text/x.txt").
    static fs::path game_file(const std::string& relative)
    {
        // The program folder may be written with backslashes, which are ordinary characters in a
        // path on systems other than Windows, so they are turned before the path is built.
        std::string folder = cfile_program_dir;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        return fs::path(folder) / relative;
    }

    GameHarness m_game;
    LuaErrorCapture m_reports;
    std::unique_ptr<ScriptState> m_state;
    // Borrowed from m_state and valid only until that is reset.
    lua_State* L = nullptr;
};

struct Case {
    const char* chunk;
    // The joined form that lua() gives, so an empty string shows as nothing between two commas.
    const char* result;
};

// Opens the file of data/text as f, runs the statements, and gives the
// values of the expressions after closing the file.
std::string with_file(const char* name, const std::string& statements, const std::string& expressions)
{
    // Lua evaluates the arguments of closing() before it runs its body, so every expression sees
    // the open file, and the file is closed before the values go back. Passing them through "..."
    // keeps their number exact, including trailing nils and no value at all.
    return std::string("local f = cf.openFile('") + name + "', 'r', 'data/text') " + statements +
           " local function closing(...) f:close() return ... end return closing(" + expressions + ")";
}

// ---- The file handle ----

TEST_F(ScriptFiles, ReadGivesOneValuePerRequest)
{
    // A text made of digits counts as a number of bytes: on digits.txt '10' reads 0123456789, 4
    // reads ABCD, a request for 10 then gets the two bytes left, and one more gives nil. A
    // fraction is cut, so 2.9 reads two. In numbers.txt the two numbers end at offset 8, the
    // length of "12 3.5e1", so the blanks after a number stay unread. At the end '*a' gives an
    // empty string where '*l' gives nil.
    const struct {
        const char* file;
        const char* statements;
        const char* expressions;
        const char* result;
    } cases[] = {
        {"lines.txt", "", "f:read('*l'), f:read('*l'), f:read('*l')", "first, second, nil"},
        {"lines.txt", "", "f:read('*l', '*a')", "first, second"},
        {"lines.txt", "f:read('*a')", "f:read('*a'), f:read('*l')", ", nil"},
        {"lines.txt", "", "f:read('*A')", "first\r\nsecond"},
        {"numbers.txt", "", "f:read('*n'), f:read('*N'), f:seek()", "12, 35, 8"},
        // At the end of the file "*n" gives no value at all, not even for
        // the requests before it.
        {"numbers.txt", "", "f:read('*n', '*n', '*n')", "none"},
        {"numbers.txt", "f:read('*n', '*n')", "f:read('*n')", "none"},
        {"digits.txt", "", "f:read('10'), f:read(4), f:read(0), f:read(10), f:read(1)",
            "0123456789, ABCD, nil, EF, nil"},
        {"digits.txt", "", "f:read('x', '3', 2.9, -1)", "012, 34, nil"},
        // Only the whole text names a format.
        {"digits.txt", "", "f:read('*l2'), f:read('*a')", "nil, 0123456789ABCDEF"},
        {"zero.txt", "", "f:read('*a')", "ab"},
    };
    // with_file opens the file anew for each row, so every row starts at offset 0.
    for (const auto& c : cases) {
        EXPECT_EQ(lua(with_file(c.file, c.statements, c.expressions)), c.result) << c.file << ": " << c.expressions;
    }
    // Running into the end of a file is not reported. Taking the reports here also leaves the list
    // empty for the two faulty calls below.
    EXPECT_TRUE(m_reports.take().empty());

    // Neither a text nor a number: reported, and nothing given for it.
    EXPECT_EQ(lua(with_file("digits.txt", "", "f:read({}, 2)")), "01");
    // A call without arguments counts as an invalid argument too, hence two equal reports. In the
    // call before it the table is passed over and the 2 after it is still served, giving "01".
    EXPECT_EQ(lua(with_file("digits.txt", "", "f:read()")), "none");
    EXPECT_EQ(m_reports.take(),
        (std::vector<std::string>{"Invalid argument passed to file:read", "Invalid argument passed to file:read"}));
}

TEST_F(ScriptFiles, NumbersAreWrittenAsTheirShortestText)
{
    // The result counts the arguments written, not the bytes. Of the seven, the empty string and
    // the table do not count, which leaves 5. What comes back is "0.1", a space, "1e+20", "x" and
    // "a", 3 + 1 + 5 + 1 + 1 = 11 characters, as the text with the zero byte shows only its "a".
    // Unlike read(), write() reports nothing for the table.
    EXPECT_EQ(lua("local f = cf.openTempFile() local n = f:write(0.1, ' ', 1e20, '', 'x', {}, 'a\\0b') "
                  "f:seek('set', 0) local text = f:read(20) f:close() return n, text, #text"),
        "5, 0.1 1e+20xa, 11");
    // Two arguments make the result 2, although eight bytes are written. Closing within the return
    // statement gets the bytes onto the disk before the test reads them.
    EXPECT_EQ(lua("local f = cf.openFile('out.txt', 'w', 'data/text') local n = f:write('hello ', 42) "
                  "return n, f:close()"),
        "2, true");
    // Read straight from the disk and not through the file library, so the check does not rest on
    // the code under test.
    EXPECT_EQ(kest::testing::read_file(game_file("data/text/out.txt").string()), "hello 42");
    // A file is written into one location: a writing mode needs a path.
    EXPECT_EQ(lua("return cf.openFile('nowhere.txt', 'w'):isValid()"), "false");
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptFiles, SeekMovesAndTells)
{
    // Each call starts where the one before it ended: 3 after the read, 16 at the end, 2 from the
    // start, 2 + 2 = 4, still 4 without an offset, and 99 is held at the file's length of 16.
    EXPECT_EQ(lua(with_file("digits.txt", "f:read(3)",
                  "f:seek(), f:seek('end', 0), f:seek('set', 2), f:seek('cur', 2), f:seek('cur'), f:seek('set', 99)")),
        "3, 16, 2, 4, 4, 16");
    EXPECT_TRUE(m_reports.take().empty());
    // An unknown origin is reported but still moves the file from its current position: 0 + 5 = 5,
    // then 5 + 1 = 6.
    EXPECT_EQ(lua(with_file("digits.txt", "", "f:seek('bogus', 5), f:seek('bogus', 1)")), "5, 6");
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Invalid where argument passed to seek() - 'bogus'",
                                    "Invalid where argument passed to seek() - 'bogus'"}));
}

TEST_F(ScriptFiles, AClosedHandleAnswersEveryMemberWithItsEmptyResult)
{
    // A file that cannot be opened gives an invalid handle and not nil, so isValid() can be called
    // on the result directly. A second close() answers false, and a closed handle gives empty
    // names, nil from read() and seek(), and 0 from the writing members. Opened without a path or
    // as a temporary file, a handle has a placeholder in angle brackets for its path or its name.
    const Case cases[] = {
        {"local f = cf.openFile('digits.txt', 'r', 'data/text') return f:isValid(), f:getName(), f:getPath(), "
         "f:close(), f:close(), f:isValid()",
            "true, digits.txt, data\\text, true, false, false"},
        {"local f = cf.openFile('digits.txt') return f:getPath(), f:close()", "<any path>, true"},
        {"local f = cf.openTempFile() return f:getName(), f:getPath(), f:flush(), f:close()",
            "<temporary file>, , true, true"},
        {"local f = cf.openTempFile() f:close() return f:getName(), f:getPath(), f:flush(), f:read('*a'), "
         "f:seek(), f:write('x'), #f:readBytes(), f:writeBytes(ba.serializeValue(1))",
            ", , false, nil, nil, 0, 0, 0"},
        {"return cf.openFile('absent.txt', 'r', 'data/text'):isValid(), cf.openFile('digits.txt', 'r', 'nowhere'):isValid()",
            "false, false"},
        {"return cf.openFile(''):isValid(), cf.openFile('', 'w', 'data/text'):isValid()", "false, false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // Using a closed handle is answered by the result alone and never reported.
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptFiles, BytesGoThroughAFileAndComeBack)
{
    // Right after the write the position is at the end, yet readBytes() returns everything: it
    // takes the whole file wherever the position is. Afterwards the position is at the end again,
    // which seek() confirms.
    EXPECT_EQ(lua("local f = cf.openTempFile() local bytes = ba.serializeValue({a = 1, b = 'x'}) "
                  "local written = f:writeBytes(bytes) local back = f:readBytes() local t = ba.deserializeValue(back) "
                  "return written == #bytes, #back == #bytes, f:seek() == #bytes, t.a, t.b, f:close()"),
        "true, true, true, 1, x, true");
    // The same on a file partly read: five bytes are consumed, all 16 come back, and the position
    // ends at 16.
    EXPECT_EQ(lua(with_file("digits.txt", "f:read(5)", "#f:readBytes(), f:seek()")), "16, 16");
    EXPECT_TRUE(m_reports.take().empty());
}

// Writing to an archive member used to end the editor.
TEST_F(ScriptFiles, AnArchiveMemberIsReadButNotWritten)
{
    // A refused write gives 0 and leaves the handle usable: after going back to the start, the
    // packed text reads as before.
    EXPECT_EQ(lua("local f = cf.openFile('packed.txt', 'r', 'data/text') local n = f:write('x') "
                  "local m = f:writeBytes(ba.serializeValue(1)) f:seek('set', 0) "
                  "return n, m, f:read('*a'), f:close()"),
        "0, 0, packed text, true");
    // write() and writeBytes() each make a report of their own.
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Attempt to write to a RK file (unsupported)",
                                    "Attempt to write to a RK file (unsupported)"}));
}

// A file left open by a script used to end the editor when collected.
TEST_F(ScriptFiles, AFileLeftOpenIsReportedAndClosedWhenCollected)
{
    // The handle is kept in a global, so it stays reachable after the chunk has ended and the test
    // decides when it may be collected.
    lua("leaked = cf.openFile('digits.txt', 'r', 'data/text')");
    lua_getglobal(L, "leaked");
    file_h* handle = nullptr;
    // This gives a pointer to the handle that Lua owns, so it may be used only until the
    // collection below.
    ASSERT_NE(ade_args_read(L, "o", l_File().pointer_target(&handle)), 0);
    ASSERT_NE(handle, nullptr);
    // The record belongs to the file layer and can still be asked for its name once the handle is
    // gone, so its address is copied out first.
    cfile_stream* const record = handle->cf;
    // The handle still lies on the Lua stack, and a value there would keep it from being
    // collected.
    lua_settop(L, 0);
    // The name shows that the record is in use now, so the empty name later on means that it was
    // freed.
    ASSERT_EQ(std::string(cfile_get_name(record)), "digits.txt");

    // Lua calls the finalizer of an object in one collection and releases its memory in a later
    // one, hence two runs.
    lua("leaked = nil collectgarbage() collectgarbage()");
    EXPECT_NE(m_game.read_new_log().find("Lua file handle has been left open!"), std::string::npos);
    EXPECT_EQ(std::string(cfile_get_name(record)), "") << "the record is free again";
    EXPECT_TRUE(m_reports.take().empty()) << "a warning, not an error";
    // Closed files are dropped without a word.
    lua("local f = cf.openTempFile() f:close() f = nil collectgarbage()");
    // read_new_log() gives only what was added since the last call, so the warning from the first
    // half cannot turn up here.
    EXPECT_EQ(m_game.read_new_log().find("left open"), std::string::npos);
}

// A script keeping files open gets an invalid handle once only the slots kept
// for the program are free (it used to end the editor when the last one
// went); the program's own opens still find slots, and closing the kept files
// gives them back.
TEST_F(ScriptFiles, KeptFilesLeaveTheSlotsKeptForTheProgram)
{
    // The number is measured and not assumed, as the game may already hold files of its own.
    const int free_before = cfile_free_slots();
    // With no slot beyond the reserve the script could open nothing, and held[1] below would not
    // exist.
    ASSERT_GT(free_before, CFILE_RESERVED_BLOCKS);
    m_game.read_new_log();
    // The bound of 128 only keeps the loop finite, since it breaks at the first invalid handle.
    // With 40 free slots and 16 in reserve, for example, 24 files would be held. The two opens
    // after the loop show that reading and writing files meet the same limit as temporary ones.
    EXPECT_EQ(lua("held = {} "
                  "for i = 1, 2 * 64 do local f = cf.openTempFile() if not f:isValid() then break end held[i] = f end "
                  "local f = cf.openFile('digits.txt', 'r', 'data/text') "
                  "return #held, f:isValid(), cf.openFile('new.txt', 'w', 'data/text'):isValid()"),
        std::to_string(free_before - CFILE_RESERVED_BLOCKS) + ", false, false");
    // The scripts stop exactly at the reserve, which is the state the next part needs.
    EXPECT_EQ(cfile_free_slots(), CFILE_RESERVED_BLOCKS);
    EXPECT_NE(m_game.read_new_log().find("A script's file was not opened: only 16 file slots are free"),
        std::string::npos);

    // The program's own opens go to cfile_open() directly, where the scripts' limit does not
    // apply, and so can use up the whole reserve.
    std::vector<cfile_stream*> own;
    for (int i = 0; i < CFILE_RESERVED_BLOCKS; ++i) {
        own.push_back(cfile_open(LOCATION, "digits.txt", "rb", CFILE_NORMAL, CF_TYPE_ANY));
        EXPECT_NE(own.back(), nullptr) << i;
    }
    for (cfile_stream* file : own) {
        // The expectation above does not stop the loop that opens the files, so a failed open can
        // leave a null in the list.
        if (file != nullptr) {
            cfile_close(file);
        }
    }

    // Closing one kept file leaves a single slot above the reserve: f takes it, and g, opened
    // while f is still open, gets none. The validity of f is noted before it is closed, as a
    // closed handle answers false.
    EXPECT_EQ(lua("held[1]:close() local f = cf.openFile('digits.txt', 'r', 'data/text') local g = cf.openTempFile() "
                  "local valid = f:isValid() f:close() return valid, g:isValid()"),
        "true, false");
    // held[1] is closed a second time here, which only answers false.
    EXPECT_EQ(lua("for _, f in ipairs(held) do f:close() end held = nil collectgarbage() "
                  "local f = cf.openTempFile() local valid = f:isValid() f:close() return valid"),
        "true");
    // Equal to the count at the start, so neither the kept files nor the refused opens have cost a
    // slot.
    EXPECT_EQ(cfile_free_slots(), free_before);
    EXPECT_TRUE(m_reports.take().empty());
}

// ---- The CFile library ----

TEST_F(ScriptFiles, DeleteAndRenameActInTheNamedLocationOnly)
{
    // Both files are in the game's root, yet neither an empty path nor an unknown one leads there:
    // the library does not fall back to searching other places.
    const Case cases[] = {
        {"return cf.deleteFile('root.txt', ''), cf.deleteFile('root.txt', 'no/such')", "false, false"},
        {"return cf.renameFile('root2.txt', 'moved.txt', '')", "false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // A result of false could also come from a call that acted and then failed, so the disk is
    // looked at as well.
    EXPECT_TRUE(fs::exists(game_file("root.txt")));
    EXPECT_TRUE(fs::exists(game_file("root2.txt")));

    // "/" names the root. The second call answers false because the first has already removed the
    // file.
    EXPECT_EQ(lua("return cf.deleteFile('root.txt', '/'), cf.deleteFile('root.txt', '/')"), "true, false");
    EXPECT_FALSE(fs::exists(game_file("root.txt")));
    // The four backslashes become two in the Lua source and one in the string, so a lone backslash
    // names the root just as "/" does.
    EXPECT_EQ(lua("return cf.renameFile('root2.txt', 'moved.txt', '\\\\'), cf.renameFile('absent.txt', 'x.txt', '/')"),
        "true, false");
    EXPECT_FALSE(fs::exists(game_file("root2.txt")));
    EXPECT_EQ(kest::testing::read_file(game_file("moved.txt").string()), "also in the root");
    // Separators before and after the folder are accepted.
    EXPECT_EQ(lua("return cf.deleteFile('lines.txt', '/data/text/')"), "true");
    EXPECT_FALSE(fs::exists(game_file("data/text/lines.txt")));
    EXPECT_TRUE(m_reports.take().empty());
}

// The script state's own os library may not remove or rename files; the file
// library keeps scripts inside the locations: absolute names and names with
// a ".." part are refused without touching anything.
TEST_F(ScriptFiles, NamesThatLeaveTheLocationAreRefused)
{
    // Adding an empty part leaves the path ending in a separator, so the first parent_path() only
    // takes that off and the second goes up to the folder holding the game folder.
    const fs::path outside = game_file("").parent_path().parent_path() / "outside-of-the-game.txt";
    // The target must really exist, or a false result might only mean that there was nothing to
    // delete or rename.
    ASSERT_TRUE(kest::testing::write_file(outside.string(), "keep me"));
    const std::string absolute = outside.string();
    // The fourth row hides its way out: sub/../../escaped.txt enters one folder and leaves two.
    // For a rename both the old and the new name are tried.
    const Case cases[] = {
        {"return cf.deleteFile('../outside-of-the-game.txt', '/')", "false"},
        {"return cf.deleteFile('..\\\\outside-of-the-game.txt', 'data')", "false"},
        {"return cf.renameFile('../outside-of-the-game.txt', 'inside.txt', '/')", "false"},
        {"return cf.renameFile('moved.txt', 'sub/../../escaped.txt', '/')", "false"},
        // A ".." alone names the folder above the location's.
        {"return cf.deleteFile('..', 'data/scripts')", "false"},
        {"return cf.renameFile('..', 'inside', 'data/scripts')", "false"},
        {"return cf.renameFile('moved.txt', '..', '/')", "false"},
        {"return cf.openFile('..', 'w', 'data/scripts'):isValid()", "false"},
    };
    // This source exists, so the renames from it can fail only because of their new names.
    m_game.put_file("moved.txt", "inside");
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // The absolute name is known only at run time and cannot stand in the table above.
    EXPECT_EQ(lua("return cf.deleteFile('" + absolute + "', 'data'), cf.renameFile('" + absolute +
                  "', 'inside.txt', 'data')"),
        "false, false");
    EXPECT_EQ(kest::testing::read_file(absolute), "keep me");
    EXPECT_TRUE(fs::exists(game_file("moved.txt")));
    EXPECT_FALSE(fs::exists(game_file("").parent_path().parent_path() / "escaped.txt"));
    EXPECT_TRUE(m_reports.take().empty());
    EXPECT_EQ(m_game.read_new_log().find("Refused the file name"), std::string::npos) << "refused without a word";
    // This file lies above the game folder, so the test removes it itself.
    fs::remove(outside);
}

// A name with a folder part is taken from the game folder whatever the path
// type: it is refused unless it lies below the path type's folder, in either
// configuration mode (in the user-folder mode plain names are written to the
// user's folder).
class ScriptFilesInBothModes : public ScriptFiles, public ::testing::WithParamInterface<bool> {
protected:
    void choose_configuration() override
    {
        // SetUp calls this before the start, so the pilot file is in the folder in both modes by
        // the time the game runs.
        m_game.put_file("data/players/Bob.json", "Bob's pilot");
        if (GetParam()) {
            // The assertion returns from this function only. SetUp sees the failure through its
            // own wrapper and does not start the game.
            ASSERT_TRUE(kest::testing::keep_configuration_in_user_folder());
        }
    }
};

TEST_P(ScriptFilesInBothModes, WritesDeletesAndRenamesStayBelowThePathTypesFolder)
{
    // Each name carries a folder, so it is measured against data/scripts. The file in data/players
    // exists, which makes a wrong success visible, and it is tried with the writing modes w, a and
    // r+. data/scripts2 shares its first letters with the allowed folder, so the comparison has to
    // end at a separator.
    const Case refused[] = {
        {"return cf.openFile('data/players/Bob.json', 'w', 'data/scripts'):isValid()", "false"},
        {"return cf.openFile('data\\\\players\\\\Bob.json', 'a', 'data/scripts'):isValid()", "false"},
        {"return cf.openFile('data/players/Bob.json', 'r+', 'data/scripts'):isValid()", "false"},
        {"return cf.deleteFile('data/players/Bob.json', 'data/scripts')", "false"},
        {"return cf.deleteFile('data\\\\players\\\\Bob.json', 'data/scripts')", "false"},
        {"return cf.renameFile('data/players/Bob.json', 'taken.json', 'data/scripts')", "false"},
        {"return cf.renameFile('alpha.lua', 'data/players/Bob.json', 'data/scripts')", "false"},
        // A folder that only begins like the path type's, the folder itself,
        // and a way back out of it.
        {"return cf.openFile('data/scripts2/x.lua', 'w', 'data/scripts'):isValid()", "false"},
        {"return cf.deleteFile('data/scripts/', 'data/scripts')", "false"},
        {"return cf.openFile('data/scripts/../players/Bob.json', 'w', 'data/scripts'):isValid()", "false"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    // Opening with 'w' empties a file, so unchanged contents show that the file was never opened
    // for writing.
    EXPECT_EQ(kest::testing::read_file(game_file("data/players/Bob.json").string()), "Bob's pilot");
    EXPECT_EQ(kest::testing::read_file(game_file("data/scripts/alpha.lua").string()), "return { answer = 42 }");
    EXPECT_FALSE(fs::exists(game_file("data/scripts/taken.json")));
    // A refused open must not have created the folder on its way either.
    EXPECT_FALSE(fs::exists(game_file("data/scripts2")));

    // Below the path type's folder, in any case and with either separator.
    EXPECT_EQ(lua("local f = cf.openFile('Data\\\\Scripts\\\\made.lua', 'w', 'data/scripts') "
                  "local valid = f:isValid() f:write('made') f:close() return valid"),
        "true");
    EXPECT_EQ(kest::testing::read_file(game_file("data/scripts/made.lua").string()), "made");
    // The calls run from left to right, so the second deletes what the first renamed. The third
    // passes with the wider path type 'data', as data/scripts/beta.lua lies below it.
    EXPECT_EQ(lua("return cf.renameFile('data/scripts/made.lua', 'DATA/SCRIPTS/renamed.lua', 'data/scripts'), "
                  "cf.deleteFile('data/scripts/renamed.lua', 'data/scripts'), "
                  "cf.deleteFile('data\\\\scripts\\\\beta.lua', 'data')"),
        "true, true, true");
    EXPECT_FALSE(fs::exists(game_file("data/scripts/renamed.lua")));
    EXPECT_FALSE(fs::exists(game_file("data/scripts/beta.lua")));

    // A plain name goes where the mode writes the path type's files.
    EXPECT_EQ(lua("local f = cf.openFile('plain.lua', 'w', 'data/scripts') local valid = f:isValid() f:close() "
                  "return valid"),
        "true");
    // In the legacy mode the file is in the game folder. In the user-folder mode it must not be
    // there, and the branch below looks for it under the user's folder.
    EXPECT_EQ(fs::exists(game_file("data/scripts/plain.lua")), !GetParam());
    if (GetParam()) {
        std::string user_folder = cfile_user_dir;
        std::replace(user_folder.begin(), user_folder.end(), '\\', '/');
        EXPECT_TRUE(fs::exists(fs::path(user_folder) / "data/scripts/plain.lua"));
    }
    EXPECT_TRUE(m_reports.take().empty());
    EXPECT_EQ(m_game.read_new_log().find("Refused the file name"), std::string::npos) << "refused without a word";
}

// A name whose path (root, folder and name together) would not fit a path is
// refused without a word, as any name the library cannot use; such a name
// used to end the editor. The longest name that fits is used.
TEST_P(ScriptFilesInBothModes, NamesWhosePathDoesNotFitAreRefused)
{
    char folder[MAX_PATH_LEN];
    // The folder comes from the file layer and depends on the mode, so the lengths below are
    // worked out afresh for each run.
    ASSERT_EQ(cfile_default_path(folder, sizeof(folder), CF_TYPE_SCRIPTS, nullptr), 1);
    // One character is set aside for the terminating zero. With a limit of 260 and a folder of 60
    // characters, for example, 260 - 1 - 60 = 199 remain for the name.
    const std::size_t room = MAX_PATH_LEN - 1 - std::strlen(folder);
    // The subtraction of 4 below is unsigned, so a smaller room could wrap around to a huge
    // length.
    ASSERT_GT(room, 8u);
    // The letters and the four characters of ".lua" add up to exactly the room.
    const std::string fits = std::string(room - 4, 'f') + ".lua";
    // One past a path, past a renamed file's path, and past anything.
    const std::string over_path = "o" + fits;
    // Five characters too many, where the name before it has one. Only this one and the huge name
    // are used in the renames below.
    const std::string over_rename = "rrrrr" + fits;
    const std::string huge = std::string(300, 'h') + ".lua";
    // Every way of naming a file is tried, reading and asking included, as each has to build the
    // whole path.
    for (const std::string& name : {over_path, over_rename, huge}) {
        const std::string quoted = "'" + name + "'";
        EXPECT_EQ(lua("return cf.openFile(" + quoted + ", 'w', 'data/scripts'):isValid(), "
                      "cf.openFile(" + quoted + ", 'a', 'data/scripts'):isValid(), "
                      "cf.openFile(" + quoted + ", 'r', 'data/scripts'):isValid(), "
                      "cf.fileExists(" + quoted + ", 'data/scripts'), "
                      "cf.deleteFile(" + quoted + ", 'data/scripts')"),
            "false, false, false, false, false")
            << name.size();
    }
    // The long name stands first as the old name and then as the new one. alpha.lua exists, so the
    // second rename can fail only because of its target.
    for (const std::string& name : {over_rename, huge}) {
        const std::string quoted = "'" + name + "'";
        EXPECT_EQ(lua("return cf.renameFile(" + quoted + ", 'x.lua', 'data/scripts'), "
                      "cf.renameFile('alpha.lua', " + quoted + ", 'data/scripts')"),
            "false, false")
            << name.size();
    }
    EXPECT_TRUE(fs::exists(game_file("data/scripts/alpha.lua")));
    EXPECT_TRUE(m_reports.take().empty());

    // Where the mode writes the path type's files.
    std::string written = folder;
    std::replace(written.begin(), written.end(), '\\', '/');
    // The folder already ends in a separator, so the name is added directly.
    written += fits;

    // The longest name is used for an open, as the old name of a rename and as the new one. It
    // ends under its long name again, which the checks below rely on.
    EXPECT_EQ(lua("local f = cf.openFile('" + fits + "', 'w', 'data/scripts') local valid = f:isValid() "
                  "f:write('long') f:close() return valid, cf.renameFile('" + fits + "', 'short.lua', 'data/scripts'), "
                  "cf.renameFile('short.lua', '" + fits + "', 'data/scripts')"),
        "true, true, true");
    // The text has survived both renames and is read at the path worked out from the folder, not
    // through the library.
    EXPECT_EQ(kest::testing::read_file(written), "long");
    EXPECT_EQ(lua("return cf.deleteFile('" + fits + "', 'data/scripts')"), "true");
    EXPECT_FALSE(fs::exists(written));
    EXPECT_TRUE(m_reports.take().empty());
}

// The generator puts the mode's name into the test names instead of a bare index.
INSTANTIATE_TEST_SUITE_P(ConfigurationModes, ScriptFilesInBothModes, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "UserFolder" : "Legacy"; });

TEST_F(ScriptFiles, APackedFileCountsOnlyWhenArchivesAreAskedFor)
{
    // The third argument asks for archives, and without it only loose files count, whether or not
    // a path is given. A loose file is found either way, but not in another folder or under an
    // unknown path.
    const Case cases[] = {
        {"return cf.fileExists('packed.txt', 'data/text'), cf.fileExists('packed.txt', 'data/text', true)",
            "false, true"},
        {"return cf.fileExists('packed.txt'), cf.fileExists('packed.txt', '', true)", "false, true"},
        {"return cf.fileExists('lines.txt'), cf.fileExists('lines.txt', 'data/text', true)", "true, true"},
        {"return cf.fileExists('lines.txt', 'data/maps'), cf.fileExists('lines.txt', 'nowhere', true)",
            "false, false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptFiles, ListsNameTheFilesWithTheFiltersExtension)
{
    // With '*.lua' the names keep their extension, while a bare '*' lists them without it. A
    // filter that matches nothing gives an empty table, not nil, so its length can be taken.
    const Case cases[] = {
        {"return table.concat(cf.listFiles('data/scripts', '*.lua'), ' ')", "alpha.lua beta.lua"},
        {"return table.concat(cf.listFiles('/data/scripts/', '*'), ' ')", "alpha beta"},
        {"return table.concat(cf.listFiles('data\\\\scripts', '*a.lua'), ' ')", "alpha.lua beta.lua"},
        {"return #cf.listFiles('data/tables', '*.nothing')", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
    }
    EXPECT_TRUE(m_reports.take().empty());

    // Here the second member of each row is not a result but the report expected. The call itself
    // returns no value.
    const Case refused[] = {
        {"return cf.listFiles('data/scripts', 'a*')",
            "The filter \"a*\" is not valid! The first character must be a '*'."},
        {"return cf.listFiles('data/scripts', '')", "The filter \"\" is not valid! It may not be empty."},
        {"return cf.listFiles('nowhere', '*')", "The directory \"nowhere\" is not valid!"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(lua(c.chunk), "none") << c.chunk;
        // The whole list is compared, so a second report would fail the test as well.
        EXPECT_EQ(m_reports.take(), std::vector<std::string>{c.result}) << c.chunk;
    }
}

// The argument reader reports what it cannot read; the member then gives its
// error value.
TEST_F(ScriptFiles, UnreadableArgumentsAreReportedAndGiveTheErrorValue)
{
    // A missing argument counts as an unreadable one. The error value depends on the member: false
    // for deleting and renaming, an invalid handle for opening, 0 for writing bytes, and no value
    // for the queries. In the last row the dot instead of a colon makes 5 the handle.
    const Case cases[] = {
        {"return cf.deleteFile({}, '/')", "false"},
        {"return cf.renameFile('a.txt')", "false"},
        {"return cf.fileExists({})", "none"},
        {"return cf.listFiles('data/scripts')", "none"},
        {"return cf.openFile({}):isValid()", "false"},
        {"local f = cf.openTempFile() local n = f:writeBytes('x') f:close() return n", "0"},
        {"return cf.openTempFile().isValid(5)", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.chunk), c.result) << c.chunk;
        // Taking the reports in each round keeps the count to the one call.
        EXPECT_EQ(m_reports.take().size(), 1u) << c.chunk;
    }
    // The last row leaves its temporary file open, so the handle is collected here while the
    // harness is still up.
    lua("collectgarbage()");
}

TEST_F(ScriptFiles, RequireFindsScriptsThroughTheFileLayer)
{
    // The module name has neither folder nor extension. It leads to data/scripts/alpha.lua, whose
    // table holds the 42.
    EXPECT_EQ(lua("return require('alpha').answer"), "42");
    EXPECT_TRUE(m_reports.take().empty());
}

} // namespace
