// The system, file and Lua interfaces: the path rule, translation, the log
// hook, the Unicode requirement, and each document's own Lua environment.
#include "qrtui_fixture.h"

#include "qrtui/RocketFileInterface.h"
#include "qrtui/RocketLuaSystemInterface.h"
#include "qrtui/RocketSystemInterface.h"
#include "qrtui/lua_values.h"

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"
#include "utils/unicode.h"

#include "kest_testing.h"
#include "lua_error_capture.h"

#include <lua.hpp>

namespace {

using namespace qrtui_testing;
using qrtui::RocketFileInterface;

// One path and what the rule makes of it. The filename and directory type are compared for
// accepted paths alone, so refused rows carry fillers there.
struct PathCase {
    const char* path;
    bool accepted;
    const char* filename;
    int dir_type;
    const char* warning; // part of the one warning logged, or null for none
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.path;
}

class RocketPaths : public QrtuiTest, public ::testing::WithParamInterface<PathCase> {};

// The warning prefix is counted as well as the row's own text, so a path gives one warning at
// most: two backslashes in one path are still reported once.
TEST_P(RocketPaths, FolderNamesThePathTypeAfterRepairs)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const PathCase& c = GetParam();
    std::string filename;
    // A value that none of the rows expects, so an accepted path whose type was never written
    // fails the comparison.
    int dir_type = -99;
    bool accepted = false;
    std::string log;
    {
        kest::testing::LogCapture capture;
        accepted = RocketFileInterface::getCFilePath(c.path, filename, dir_type);
        log = capture.text();
    }
    EXPECT_EQ(accepted, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(filename, c.filename);
        EXPECT_EQ(dir_type, c.dir_type);
    }
    if (c.warning != nullptr) {
        EXPECT_EQ(count_of(log, "libRocket warning: "), 1) << log;
        EXPECT_EQ(count_of(log, c.warning), 1) << log;
    } else {
        EXPECT_EQ(count_of(log, "libRocket warning: "), 0) << log;
    }
}

// Backslashes are repaired to slashes before the folder is looked up. The trailing slash of
// "interface/" is dropped, which leaves a bare name without a folder, and a bare name is accepted
// with CF_TYPE_ANY. "interface/main.rml" does have a folder, but the folder has to be spelled from
// data/ on, so it is refused without a warning.
INSTANTIATE_TEST_SUITE_P(Paths, RocketPaths,
    ::testing::Values(PathCase{"data/interface/main.rml", true, "main.rml", CF_TYPE_INTERFACE, nullptr},
        PathCase{"data/interface\\main.rml", true, "main.rml", CF_TYPE_INTERFACE, "contains the invalid character"},
        PathCase{"data\\interface\\main.rml", true, "main.rml", CF_TYPE_INTERFACE, "contains the invalid character"},
        PathCase{"interface/", true, "interface", CF_TYPE_ANY, "has trailing slashes"},
        PathCase{"main.rml", true, "main.rml", CF_TYPE_ANY, nullptr},
        PathCase{"interface/main.rml", false, "", 0, nullptr},
        PathCase{"../secret/main.rml", false, "", 0, nullptr}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return "Case" + std::to_string(info.index); });

class RocketFiles : public QrtuiTest {};

// Follows one handle through a file of ten bytes. Origins 1 and 2 are the C library's usual values
// for the current position and the end: two back from the end is 8, one further is 9, and a read
// of four bytes there returns the single byte left.
TEST_F(RocketFiles, OpensReadsSeeksThroughTheFileLayer)
{
    put("data/interface/markup/main.rml", "0123456789");
    ASSERT_NO_FATAL_FAILURE(start());
    RocketFileInterface files;
    const auto file = files.Open("data/interface/markup/main.rml");
    ASSERT_NE(file, 0u);
    EXPECT_EQ(files.Length(file), 10u);
    char buffer[4] = {};
    EXPECT_EQ(files.Read(buffer, 3, file), 3u);
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_TRUE(files.Seek(file, -2, 2));
    EXPECT_EQ(files.Tell(file), 8u);
    EXPECT_TRUE(files.Seek(file, 1, 1));
    EXPECT_EQ(files.Read(buffer, 4, file), 1u);
    files.Close(file);

    // Failure to open is reported as handle 0, both for a missing file in a known folder and for a
    // folder the path rule refuses.
    EXPECT_EQ(files.Open("data/interface/markup/missing.rml"), 0u);
    EXPECT_EQ(files.Open("nowhere/main.rml"), 0u);
    // A zero byte would cut the name short in the file layer.
    EXPECT_EQ(files.Open(std::string("data/interface/markup/main.rml\0.png", 34)), 0u);
    // The explicit length keeps the leading zero byte in the name; a string made from the literal
    // alone would end before it and be empty.
    EXPECT_EQ(files.Open(std::string("\0main.rml", 9)), 0u);
}

// No file is put in place: the text mode is checked before a missing file could end the call with
// handle 0.
TEST_F(RocketFiles, OpeningWithoutUnicodeTextModeStops)
{
    ASSERT_NO_FATAL_FAILURE(start());
    RocketFileInterface files;
    unicode_text_mode = false;
    // While this object lives, error dialogs are thrown as exceptions, which lets the test read
    // the message.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        files.Open("data/interface/markup/main.rml");
        ADD_FAILURE() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("libRocket was used without Unicode text mode being enabled! The new UI "
                                             "system requires Unicode text."),
            std::string::npos);
    }
    // The flag is global, so it is put back for the tests that run after this one in the same
    // process.
    unicode_text_mode = true;
}

// The return value stays 0 even when a translation was made, so a caller cannot learn from it
// whether the text changed. The output string is replaced and not appended to, as its reuse here
// shows.
TEST_F(RocketFiles, TranslationGivesTheTextAndAlwaysZero)
{
    ASSERT_NO_FATAL_FAILURE(start());
    qrtui::RocketSystemInterface system;
    std::string out;
    EXPECT_EQ(system.TranslateString(out, "XSTR(\"Launch\", 99999)"), 0);
    EXPECT_EQ(out, "Launch");
    EXPECT_EQ(system.TranslateString(out, "plain text"), 0);
    EXPECT_EQ(out, "plain text");

    // The second path comes out unchanged: it is not taken relative to the folder of the document
    // named first.
    std::string joined;
    system.JoinPath(joined, "data/interface/markup/main.rml", "data/interface/x.png");
    EXPECT_EQ(joined, "data/interface/x.png");

    // In a document, every XSTR form of the text is translated before parsing.
    qrtui::Document* document =
        m_engine.show_text("<html><body><p id=\"p\">Go XSTR(\"Launch\", 99999) now</p></body></html>");
    ASSERT_NE(document, nullptr);
    litehtml::tstring text;
    document->GetElementById("p")->get_text(text);
    EXPECT_EQ(text, "Go Launch now");
}

struct LogCase {
    int type;
    const char* expected; // in the log; null: nothing
};

// The table leaves out the assertion type, which throws instead of writing a line and is tested on
// its own at the end. For the other types the hook returns false, whatever it logged.
TEST_F(RocketFiles, LogHookSortsMessagesByType)
{
    ASSERT_NO_FATAL_FAILURE(start());
    qrtui::RocketSystemInterface system;
    const LogCase cases[] = {{0, "libRocket message: hello"}, {1, "libRocket error: hello"},
        {3, "libRocket warning: hello"}, {4, "libRocket message: hello"}, {5, "libRocket message: hello"},
        {6, nullptr}};
    for (const LogCase& c : cases) {
        std::string log;
        const int warnings = warning_count;
        {
            kest::testing::LogCapture capture;
            EXPECT_FALSE(system.LogMessage(static_cast<qrtui::core::LogType>(c.type), "hello"));
            log = capture.text();
        }
        if (c.expected != nullptr) {
            EXPECT_EQ(count_of(log, c.expected), 1) << c.type << ": " << log;
        } else {
            // A type past the known ones must leave no trace, neither in the log nor in the global
            // count of warnings.
            EXPECT_EQ(log.find("hello"), std::string::npos) << log;
            EXPECT_EQ(warning_count, warnings);
        }
    }
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(system.LogMessage(qrtui::core::LT_ASSERT, "broken"), os::dialogs::AssertException);
}

// ---- Lua ----

class RocketLua : public QrtuiTest {
protected:
    lua_State* L() { return The_script_state.get_lua_state(); }

    // The value of a name in the document's environment, as text.
    std::string in_environment(qrtui::Document* document, const char* name)
    {
        // The cast gives null both for a missing value and for one of another type. That case gets
        // its own text, so that a document without an environment is not mistaken for a name that
        // is nil.
        auto* environment = dynamic_cast<qrtui::LuaTableReference*>(
            document->GetValue(qrtui::RocketLuaSystemInterface::Environment_key));
        if (environment == nullptr) {
            return "<no environment>";
        }
        const int top = lua_gettop(L());
        environment->GetTable().push_onto(L());
        // lua_getfield honours metamethods, so the lookup sees what a script in that environment
        // would see.
        lua_getfield(L(), -1, name);
        // Numbers are turned into text here, which is why counters are compared as "1". Values
        // that are neither strings nor numbers read as "nil".
        const char* text = lua_tostring(L(), -1);
        std::string value = text != nullptr ? text : "nil";
        // The text has been copied by now; the pointer from Lua is good only while its value is
        // still on the stack.
        lua_settop(L(), top);
        return value;
    }
    std::string global(const char* name)
    {
        lua_getglobal(L(), name);
        const char* text = lua_tostring(L(), -1);
        std::string value = text != nullptr ? text : "nil";
        lua_pop(L(), 1);
        return value;
    }
};

TEST_F(RocketLua, EachDocumentHasItsOwnEnvironmentOverTheGlobals)
{
    put("data/interface/markup/a.rml", "<html><body><script>x = 'a'; seen = shared</script></body></html>");
    put("data/interface/markup/b.rml", "<html><body><script>x = 'b'</script></body></html>");
    ASSERT_NO_FATAL_FAILURE(start(true));
    // The global is set before the documents load, because their scripts run while they are being
    // shown.
    ASSERT_EQ(luaL_dostring(L(), "shared = 'from globals'"), 0);

    qrtui::Document* a = m_engine.show("data/interface/markup/a.rml");
    qrtui::Document* b = m_engine.show("data/interface/markup/b.rml");
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(in_environment(a, "x"), "a");
    EXPECT_EQ(in_environment(b, "x"), "b");
    EXPECT_EQ(in_environment(a, "seen"), "from globals");
    // The assignments to x stayed in the two environments and did not reach the globals behind
    // them.
    EXPECT_EQ(global("x"), "nil");
}

// The script counts its own runs: in a fresh environment loads is nil, and (nil or 0) + 1 gives 1.
// An environment carried over the reload would give 2.
TEST_F(RocketLua, AReloadedDocumentStartsAFreshEnvironment)
{
    put("data/interface/markup/count.rml",
        "<html><body><script>loads = (loads or 0) + 1</script><p id='p' onclick='clicked = loads'>x</p>"
        "</body></html>");
    ASSERT_NO_FATAL_FAILURE(start(true));
    qrtui::Document* first = m_engine.show("data/interface/markup/count.rml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(in_environment(first, "loads"), "1");

    qrtui::reloadContext(&m_engine.context());
    ASSERT_EQ(m_engine.context().GetNumDocuments(), 1);
    qrtui::Document* second = m_engine.context().GetDocument(0);
    EXPECT_EQ(in_environment(second, "loads"), "1");
    EXPECT_TRUE(second->IsVisible());

    // The inline handler runs in the new document's environment.
    qrtui::DispatchEvent(second->GetElementById("p").get(), "click", qrtui::EventParameters());
    EXPECT_EQ(in_environment(second, "clicked"), "1");
    EXPECT_EQ(global("clicked"), "nil");
}

// The inner handler stops the event, so DispatchEvent returns false and the outer handler never
// sets its name. The document object seen from Lua answers as the root element, with the tag name
// html.
TEST_F(RocketLua, HandlersSeeTheEventTheElementAndTheDocument)
{
    put("data/interface/markup/h.rml",
        "<html><body><div id='outer' onkeydown='outer_saw = event.type'>"
        "<p id='inner' onkeydown='key = event.parameters.key_identifier; tag = element.tag_name; "
        "root = document.tag_name; event.StopPropagation()'>x</p></div></body></html>");
    ASSERT_NO_FATAL_FAILURE(start(true));
    qrtui::Document* document = m_engine.show("data/interface/markup/h.rml");
    ASSERT_NE(document, nullptr);
    qrtui::EventParameters parameters;
    parameters["key_identifier"] = 81;
    EXPECT_FALSE(qrtui::DispatchEvent(document->GetElementById("inner").get(), "keydown", parameters));
    EXPECT_EQ(in_environment(document, "key"), "81");
    EXPECT_EQ(in_environment(document, "tag"), "p");
    EXPECT_EQ(in_environment(document, "root"), "html");
    EXPECT_EQ(in_environment(document, "outer_saw"), "nil");
}

// The handler replaces the content of the box, and with it the element whose handler is running.
// Both must last until the handler returns: the assignment after the replacement has to take
// effect.
TEST_F(RocketLua, AHandlerMayReplaceItsOwnElement)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    qrtui::Document* document = m_engine.show_text(
        "<html><body><div id='box'><p id='p' onclick=\"box.inner_rml = '<p id=q>new</p>'; after = 1\">old</p>"
        "</div></body></html>");
    // The handler reaches the box through a global the test sets.
    qrtui::pushElement(L(), document->GetElementById("box").get());
    lua_setglobal(L(), "box");
    qrtui::DispatchEvent(document->GetElementById("p").get(), "click", qrtui::EventParameters());
    EXPECT_EQ(in_environment(document, "after"), "1");
    EXPECT_EQ(document->GetElementById("p"), nullptr);
    EXPECT_NE(document->GetElementById("q"), nullptr);
    // A frame after the change takes the engine through the new content, where a leftover use of
    // the removed element could show.
    m_engine.frame();
    // The global is cleared so that Lua does not go on holding the element after the test.
    lua_pushnil(L());
    lua_setglobal(L(), "box");
}

TEST_F(RocketLua, ScriptErrorsAreReportedWithTheirLocation)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    qrtui::RocketLuaSystemInterface lua;
    lua_pushstring(L(), "boom");
    {
        // The inner block ends the exception mode before the second half, whose errors are
        // collected by the capture object instead.
        kest::testing::ScopedExceptionMode exceptions;
        try {
            lua.reportError(L(), "data/interface/markup/x.rml");
            ADD_FAILURE() << "no report";
        } catch (const os::dialogs::LuaErrorException& e) {
            EXPECT_NE(std::string(e.what()).find("LUA ERROR: boom"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find("Location: data/interface/markup/x.rml"), std::string::npos);
        }
    }
    // The report leaves the stack alone.
    EXPECT_EQ(lua_gettop(L()), 1);
    lua_settop(L(), 0);

    // A failing script or handler does not stop the document or the scripts
    // after it.
    scripting_test::LuaErrorCapture reports;
    qrtui::Document* document = m_engine.show_text(
        "<html><body><script>error('first')</script><script>after = 1</script>"
        "<p id='p' onclick='error(\"second\")' onmouseover='this is no Lua'>x</p></body></html>");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(in_environment(document, "after"), "1");
    qrtui::DispatchEvent(document->GetElementById("p").get(), "click", qrtui::EventParameters());
    const std::vector<std::string> seen = reports.take();
    // The handlers are compiled as the elements are read, before the scripts
    // run; a handler's name says where it stands.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0].find("p#p < body < html onmouseover"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("first"), std::string::npos) << seen[1];
    EXPECT_NE(seen[2].find("second"), std::string::npos) << seen[2];
}

// Pushes a context and an element and reads them back by stack position, then hands both to a
// script as globals. The context's reference count is compared at the start and the end, so the
// Lua value must hold exactly one reference for as long as it lives.
TEST_F(RocketLua, ContextAndElementValuesGoToLuaAndBack)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    qrtui::Document* document = m_engine.show_text("<html><body><p id='p'>x</p></body></html>");
    litehtml::element* p = document->GetElementById("p").get();
    qrtui::Context* context = &m_engine.context();
    const int references = context->GetReferenceCount();

    qrtui::pushContext(L(), context);
    EXPECT_EQ(context->GetReferenceCount(), references + 1);
    qrtui::pushElement(L(), p);
    EXPECT_EQ(qrtui::contextFromLua(L(), -2), context);
    EXPECT_EQ(qrtui::elementFromLua(L(), -1), p);
    // Neither is the other, and other values are no object.
    EXPECT_EQ(qrtui::contextFromLua(L(), -1), nullptr);
    EXPECT_EQ(qrtui::elementFromLua(L(), -2), nullptr);
    // A light userdata with the address of the pushed element's own block is accepted as that
    // element, while any old address, as below, gives null.
    lua_pushlightuserdata(L(), lua_touserdata(L(), -1));
    EXPECT_EQ(qrtui::elementFromLua(L(), -1), p);
    int unrelated = 0;
    lua_pushlightuserdata(L(), &unrelated);
    EXPECT_EQ(qrtui::elementFromLua(L(), -1), nullptr);
    lua_pushinteger(L(), 5);
    EXPECT_EQ(qrtui::contextFromLua(L(), -1), nullptr);

    // The stack holds the context, the element, two light userdata and the number 5. Each
    // lua_setglobal takes the top value, so the number goes first, the two light ones are dropped,
    // and el and ctx then get the right objects.
    lua_setglobal(L(), "five");
    lua_pop(L(), 2);
    lua_setglobal(L(), "el");
    lua_setglobal(L(), "ctx");
    ASSERT_EQ(luaL_dostring(L(), "tag = el.tag_name; name = ctx.name; el:SetAttribute('title', 'hi')"), 0)
        << lua_tostring(L(), -1);
    EXPECT_EQ(global("tag"), "p");
    EXPECT_EQ(global("name"), "default");
    EXPECT_STREQ(p->get_attr("title", ""), "hi");

    // Collected values give their references back.
    ASSERT_EQ(luaL_dostring(L(), "ctx = nil; el = nil; collectgarbage()"), 0);
    EXPECT_EQ(context->GetReferenceCount(), references);
}

} // namespace
