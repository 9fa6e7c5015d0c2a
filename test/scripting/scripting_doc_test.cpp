// The documentation of the scripting interface: the record assembled from a
// small registry of this program's own, and the HTML page and JSON document
// written from it.
#include "scripting/ade.h"
#include "scripting/ade_doc.h"
#include "scripting/ade_services.h"
#include "scripting/doc_output.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"

#include "globalincs/version.h"
#include "libs/jansson/json.h"
#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace scripting;
namespace fs = std::filesystem;

namespace {

// The body every test registration points at. The documentation is built from the registered
// names, types and texts, so this never has to read arguments or push results; 0 tells Lua that no
// values are returned.
int do_nothing(lua_State*)
{
    return 0;
}

// Registered out of order on purpose: the documentation sorts them.
const ade_obj<int>& l_Zed();
// Each type and library sits in a function-local static, so it is built the first time a
// registration asks for it. A member registrar can then name its owner without depending on the
// order in which namespace-scope objects are initialized.
const ade_obj<int>& l_Ship()
{
    static const ade_obj<int> type("ship", "Ship handle");
    return type;
}
const ade_obj<int>& l_Zed()
{
    // The parent is an argument of the constructor, so l_Ship() finishes building "ship" before
    // "Zed" is built. The registration order of the types is therefore ship, Zed, ant, which
    // differs from the documented order ant, ship, Zed.
    static const ade_obj<int> type("Zed", nullptr, l_Ship());
    return type;
}
const ade_obj<int>& l_Ant()
{
    static const ade_obj<int> type("ant", nullptr);
    return type;
}
const ade_library_registrar& l_Lib()
{
    static const ade_library_registrar library("lib", nullptr, "l", "Library<br>desc");
    return library;
}
const ade_library_registrar& l_Blib()
{
    // With no short name and no description, this library covers the shortest form of an entry:
    // the page must show "Blib" without a bracketed short name or a trailing text.
    static const ade_library_registrar library("Blib", nullptr, nullptr, nullptr);
    return library;
}

// These references exist to call the functions during static initialization. No member is
// registered on Zed, ant or Blib, so without them nothing would run those functions and the three
// would be absent from the record. "ship" and "lib" are pulled in by their members.
const ade_obj<int>& Zed_type = l_Zed();
const ade_obj<int>& Ant_type = l_Ant();
const ade_library_registrar& Blib_library = l_Blib();

// The brackets make b and c optional while a stays required. The default of b keeps its quotes in
// both outputs. The return type is empty, which the page writes as "nil" and the JSON document as
// "void".
const ade_function_registrar Lib_f("f", do_nothing, l_Lib(), "number a, [string b = \"x\", boolean c]", "Picks.",
    ade_type_info(), nullptr);
// "foo" is not a known type name, so this argument list is meant to fail parsing. It is the case
// of a function whose single overload fails; two tests below expect the resulting message word for
// word.
const ade_function_registrar Lib_g("g", do_nothing, l_Lib(), "foo x", nullptr, ade_type_info("NUMBER"), nullptr);
// One overload parses and the other fails, which shows that a failure spoils only its own overload
// and leaves its neighbour converted.
const ade_function_registrar Lib_h("h", do_nothing, l_Lib(), ade_argument_overloads::from_list({"number a", "foo y"}),
    nullptr, ade_type_info(), nullptr);
const ade_virtvar_registrar Lib_items("Items", do_nothing, l_Lib(), "ship", "Items.", ade_type_info("ship"), nullptr);
// The indexer is registered on Lib_items and not on the library, so it becomes a child of Items
// and does not add to the library's own four children.
const ade_indexer_registrar Lib_items_index(do_nothing, Lib_items, "number Index", "An item.", ade_type_info("ship"),
    "The item");

// The metamethod name decides the kind: "__add" is documented as an operator and appears on the
// page as "+", while "tail" below stays a function.
const ade_function_registrar Ship_add("__add", do_nothing, l_Ship(), "ship other", nullptr, ade_type_info("ship"),
    nullptr);
// The default on a comes before a parameter without one. Since arguments are left out from the
// end, b has to count as optional too, and the page puts both inside one pair of brackets.
const ade_function_registrar Ship_tail("tail", do_nothing, l_Ship(), "number a = 1, number b", nullptr,
    ade_type_info(), nullptr, version_record{21, 2, 0, 0}, "Use head");

// The second name is one the page leaves out, while the record and the JSON document keep it.
// ALPHA is the ordinary case that is listed everywhere.
const ade_enumeration_def Test_enumerations[] = {
    {"ALPHA", 1, 0},
    {"VM_EXTERNAL_CAMERA_LOCKED", 60, 0},
};

// Puts the two test enumerations in place of the API's for one test.
class ScopedEnumerations {
public:
    // The whole services structure is copied before anything changes, so the destructor can put it
    // back in one assignment, including the fields this class does not touch.
    ScopedEnumerations() : m_saved(Ade_services)
    {
        Ade_services.enumerations = Test_enumerations;
        // The count is written by hand and must match the number of rows in Test_enumerations,
        // because the pointer set above carries no length.
        Ade_services.enumeration_count = 2;
    }
    ~ScopedEnumerations() { Ade_services = m_saved; }

private:
    ade_services m_saved;
};

struct collected {
    ScriptingDocumentation documentation;
    std::vector<std::string> reports;
};

// Runs one collection over the registry and keeps the parse failures beside the record, so a test
// can check both from the same run.
collected collect()
{
    // Holds for this call only: the API's enumerations are back by the time a caller reads the
    // result, which works because the test rows have static storage.
    ScopedEnumerations enumerations;
    collected result;
    // The reporter captures the local result by reference, so it may only be called while the
    // collection is running. The texts arrive in the order in which the failures are met.
    ade_collect_documentation(result.documentation,
        [&result](const QRT_string& text) { result.reports.push_back(text); });
    return result;
}

// Looks at direct children only and compares the full name with its case, not the short name.
// Gives null when there is no match. The pointer belongs to the element and is valid only as long
// as the record is.
const DocumentationElement* child_named(const DocumentationElement& element, const std::string& name)
{
    for (const auto& child : element.children) {
        if (child->name == name) {
            return child.get();
        }
    }
    return nullptr;
}

// Binary mode keeps line ends as they were written, which matters because the page is compared
// character by character. A file that cannot be opened gives an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The record the output tests write: the test registry, plus what the script
// state adds (conditions, actions, global variables) and a nameless class.
ScriptingDocumentation output_record()
{
    collected result = collect();
    // Only the record is taken over; the reports are dropped here because the output tests compare
    // files and not messages.
    ScriptingDocumentation documentation = std::move(result.documentation);
    documentation.name = "Test";
    documentation.conditions = {"State"};
    DocumentationAction first;
    first.name = "On A";
    first.description = "Does A";
    first.parameters = {{"Ship", ade_type_info("ship"), "The ship"}};
    first.overridable = true;
    // Only the name is set, so the page must write the heading alone, without an empty
    // description, variable list or overridable note.
    DocumentationAction second;
    second.name = "On B";
    documentation.actions = {first, second};
    // "object" is not registered by this program, yet the expected page still links it to
    // "#object": the link comes from the type name and not from a lookup of the listed elements.
    documentation.globalVariables = {{"Player", ade_type_info("object"), "The player"}};
    // The full name stays empty, so the heading has to come from the short name and carries the
    // parent in the same line, "anon:ship". Being appended after the sorting, it stays last, at
    // index 5.
    auto anonymous = std::make_unique<DocumentationElementClass>();
    anonymous->type = ElementType::Class;
    anonymous->shortName = "anon";
    anonymous->superClass = "ship";
    documentation.elements.push_back(std::move(anonymous));
    return documentation;
}

} // namespace

// Compares the whole name list, since the other tests reach elements by these positions: 1 is lib,
// 3 is ship and 4 is Zed.
TEST(ScriptingDocumentationExport, ListsLibrariesThenTypesEachByNameWithoutCase)
{
    const collected result = collect();
    std::vector<std::string> names;
    for (const auto& element : result.documentation.elements) {
        names.push_back(element->name);
    }
    // Sorting by character code would put "Zed" before "ant", as capitals come first in ASCII. The
    // expected order shows that case is ignored, and that libraries stay ahead of types whatever
    // their names.
    EXPECT_EQ(names, (std::vector<std::string>{"Blib", "lib", "ant", "ship", "Zed"}));
    EXPECT_EQ(result.documentation.elements[0]->type, ElementType::Library);
    EXPECT_EQ(result.documentation.elements[3]->type, ElementType::Class);
    EXPECT_EQ(static_cast<const DocumentationElementClass&>(*result.documentation.elements[4]).superClass, "ship");
    EXPECT_EQ(static_cast<const DocumentationElementClass&>(*result.documentation.elements[3]).superClass, "");

    ASSERT_EQ(result.documentation.enumerations.size(), 2u);
    EXPECT_EQ(result.documentation.enumerations[1].name, "VM_EXTERNAL_CAMERA_LOCKED");
    EXPECT_EQ(result.documentation.enumerations[1].value, 60);
}

TEST(ScriptingDocumentationExport, ConvertsEachKindOfEntryAndItsArgumentLists)
{
    const collected result = collect();
    const DocumentationElement& lib = *result.documentation.elements[1];
    EXPECT_EQ(lib.shortName, "l");
    EXPECT_EQ(lib.description, "Library<br>desc");
    // The children are f, g, h and Items. The indexer is counted under Items.
    ASSERT_EQ(lib.children.size(), 4u);

    const auto& f = static_cast<const DocumentationElementFunction&>(*child_named(lib, "f"));
    EXPECT_EQ(f.type, ElementType::Function);
    // A function without a declared result keeps an empty type in the record; choosing a word for
    // it is left to each writer.
    EXPECT_TRUE(f.returnType.isEmpty());
    ASSERT_EQ(f.overloads.size(), 1u);
    ASSERT_EQ(f.overloads[0].parameters.size(), 3u);
    EXPECT_FALSE(f.overloads[0].parameters[0].optional);
    EXPECT_TRUE(f.overloads[0].parameters[2].optional);

    // A failing text stays as written and reaches the reporter, once per text.
    const auto& h = static_cast<const DocumentationElementFunction&>(*child_named(lib, "h"));
    ASSERT_EQ(h.overloads.size(), 2u);
    // An overload has either parsed parameters or its raw text. The first one parsed, so its text
    // is empty; the second failed, so it has the text and no parameters.
    EXPECT_EQ(h.overloads[0].simple, "");
    EXPECT_EQ(h.overloads[1].simple, "foo y");
    EXPECT_TRUE(h.overloads[1].parameters.empty());
    // Two texts fail: that of g, then the second one of h. Each report holds the text, a marker
    // line under the offending word, here three characters for "foo", and the reason.
    EXPECT_EQ(result.reports,
        (std::vector<std::string>{"foo x\n^~~\nInvalid type name <foo>\n", "foo y\n^~~\nInvalid type name <foo>\n"}));

    const auto& items = static_cast<const DocumentationElementProperty&>(*child_named(lib, "Items"));
    EXPECT_EQ(items.type, ElementType::Property);
    EXPECT_EQ(items.setterType, "ship");
    EXPECT_EQ(items.getterType.getIdentifier(), "ship");
    // The property keeps its indexer as a child operator. Folding the two into one "Items[]" line
    // happens only when the page is written.
    ASSERT_EQ(items.children.size(), 1u);
    EXPECT_EQ(items.children[0]->type, ElementType::Operator);

    const DocumentationElement& ship = *result.documentation.elements[3];
    EXPECT_EQ(child_named(ship, "__add")->type, ElementType::Operator);
    // From a default value on, every argument is optional.
    const auto& tail = static_cast<const DocumentationElementFunction&>(*child_named(ship, "tail"));
    ASSERT_EQ(tail.overloads[0].parameters.size(), 2u);
    EXPECT_TRUE(tail.overloads[0].parameters[0].optional);
    EXPECT_TRUE(tail.overloads[0].parameters[1].optional);
    EXPECT_EQ(tail.deprecationVersion.minor, 2);
    EXPECT_EQ(tail.deprecationMessage, "Use head");
}

// The entry is built by hand because it must have neither a name nor a short name, which none of
// the registrars above would give.
TEST(ScriptingDocumentationExport, EntryWithoutAnyNameWarnsAndGivesNoElement)
{
    ade_table_entry nameless;
    nameless.kind = 'o';
    nameless.instanced = true;
    // Has to be in place before the conversion: while it lives, a warning arrives as an exception
    // that the test can catch and read.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        nameless.to_documentation(nullptr);
        // Reached only if the conversion returns normally, so a silent result counts as a failure.
        FAIL() << "no warning";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_NE(std::string(e.what()).find("Data entry with no name or shortname"), std::string::npos) << e.what();
    }
}

// Covers each way of composing a type. Basic types such as NUMBER, string and nil appear as plain
// text, other names become a link to their own anchor, and the links also work inside a composed
// type, as the tuple row shows.
TEST(ScriptingDocumentationOutput, TypeTexts)
{
    const ade_type_info number("NUMBER");
    const ade_type_info ship("ship");
    const struct {
        ade_type_info type;
        const char* html;
    } cases[] = {
        {ade_type_info(), "nothing"},
        {number, "NUMBER"},
        {ship, "<a href=\"#ship\">ship</a>"},
        {ade_type_info("light userdata"), "light userdata"},
        {ade_type_info::from_tuple({number, ship}), "NUMBER, <a href=\"#ship\">ship</a>"},
        {ade_type_info::from_array({number}), "{ NUMBER ... }"},
        {ade_type_info::from_map({ade_type_info("string"), number}), "{ string -> NUMBER ... }"},
        {ade_type_info::from_iterator({number}), "iterator< NUMBER >"},
        {ade_type_info::from_alternatives({number, ade_type_info("nil")}), "NUMBER | nil"},
        {ade_type_info::from_varargs({number}), "NUMBER..."},
        {ade_type_info::from_function({number, {}}), "function() -> NUMBER"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(output_type_html(c.type), c.html);
    }
    // Names belong to the type objects, so a parameter is a type with a name set. An unnamed type
    // prints its type alone; with a name it prints "number a".
    ade_type_info first("number");
    first.setName("a");
    ade_type_info second("string");
    second.setName("b");
    // The result type is given first and the parameters second, although the text shows them the
    // other way round.
    EXPECT_EQ(output_type_html(ade_type_info::from_function({ade_type_info("nil"), {first, second}})),
        "function(number a, string b) -> nil");
}

// Builds the whole expected page and compares it in one piece, so a change of a single space or
// tag in the writer shows up here.
TEST(ScriptingDocumentationOutput, HtmlPageOfTheTestRegistry)
{
    const ScriptingDocumentation documentation = output_record();
    kest::testing::TempDir dir;
    output_documentation_html(documentation, dir.file("scripting.html"));

    const std::string version = VERSION_FULL_STRING;
    // What follows the heading of an element without children: an empty child list and then the
    // end of the element. lib and ship have members and so write the opening and the end
    // separately.
    const std::string closing = "<dd><dl>\n</dl></dd>\n<br></dl></dd>\n";
    std::string expected;
    expected += "<html>\n<head>\n\t<title>Script Output - MVO v" + version + " (Test)</title>\n</head>\n";
    expected += "<body>\t<h1>Script Output - MVO v" + version + " (Test)</h1>\n";
    expected += "<dl><dt><h2>Conditional Hooks</h2></dt><dd><dl><dt><b>Conditions</b></dt><dd>State</dd>";
    expected += "<dt><b>Actions</b></dt><dd><dl>";
    expected += "<dt><b>On A</b></dt><dd><b>Description:</b> Does A<br><i>This hook is overridable</i>"
                "<br><b>Hook Variables:</b><dl><dt><a href=\"#ship\">ship</a> <i>Ship</i></dt>"
                "<dd><b>Description:</b> The ship</dd></dl></dd>";
    expected += "<dt><b>On B</b></dt>";
    expected += "</dl></dd><dt><b>Global Hook Variables:</b> (set globally independent of a specific hook)</dt>"
                "<dl><dt><a href=\"#object\">object</a> <i>Player</i></dt><dd><b>Description:</b> The player</dd>"
                "</dl></dl></dd><br />";
    expected += "<dl><dd>Lua Version: Lua 5.1.5</dd>\n<dd>";
    // Table of contents.
    expected += "<dt><b>Libraries</b></dt>\n<dd><a href=\"#Blib\">Blib</a></dd>\n"
                "<dd><a href=\"#lib\">lib (l)</a> - Library<br>desc\n</dd>\n";
    expected += "<dt><b>Types</b></dt>\n<dd><a href=\"#ant\">ant</a></dd>\n"
                "<dd><a href=\"#ship\">ship</a> - Ship handle\n</dd>\n<dd><a href=\"#Zed\">Zed</a></dd>\n"
                "<dd><a href=\"#anon\">anon</a></dd>\n";
    expected += "<dt><b><a href=\"#Enumerations\">Enumerations</a></b></dt></dl><br/><br/>";
    // Elements.
    expected += "<dl>\n";
    expected += "<dd><dl><dt id=\"Blib\"><h2>Blib</h2>\n</dt>\n" + closing;
    // The full name comes first with the short name in brackets, while the anchor uses the full
    // name alone, matching the "#lib" link in the table of contents.
    expected += "<dd><dl><dt id=\"lib\"><h2>lib (l)</h2>\n</dt>\n<dd>Library<br>desc</dd>\n<dd><dl>\n";
    expected += "<dd><dl><dt><i>nil </i><b>f(</b>number <i>a</i>, [string <i>b</i> = <i>\"x\"</i>, boolean "
                "<i>c</i>]<b>)</b>\n</dt>\n<dd>Picks.</dd>\n<dd><b>Returns:</b> Nothing</dd>\n" +
                closing;
    // The failed argument list appears as its raw text in italics. "Returns: Nothing" comes from
    // the missing return description and not from the type, so it stands beside a function that
    // returns NUMBER.
    expected += "<dd><dl><dt><i>NUMBER </i><b>g(</b><i>foo x</i><b>)</b>\n</dt>\n<dd><b>Returns:</b> Nothing</dd>\n" +
                closing;
    // Each overload gets its own heading line, the parsed one with types and names and the failed
    // one as raw text, and both share a single "Returns" entry.
    expected += "<dd><dl><dt><i>nil </i><b>h(</b>number <i>a</i><b>)</b>\n</dt>\n"
                "<dt><i>nil </i><b>h(</b><i>foo y</i><b>)</b>\n</dt>\n<dd><b>Returns:</b> Nothing</dd>\n" +
                closing;
    // A member whose only child is its indexer shows as the indexer.
    expected += "<dd><dl><dt><i><a href=\"#ship\">ship</a> </i><b>Items[]</b> number <i>Index</i></dt>\n"
                "<dd>An item.</dd>\n<dd><b>Returns:</b> The item</dd>\n" +
                closing + "<dd><dl>\n</dl></dd>\n";
    expected += "</dl></dd>\n<br></dl></dd>\n";
    expected += "<dd><dl><dt id=\"ant\"><h2>ant</h2>\n</dt>\n" + closing;
    expected += "<dd><dl><dt id=\"ship\"><h2>ship</h2>\n</dt>\n<dd>Ship handle</dd>\n<dd><dl>\n";
    // An operator is written by its symbol with the operand after it and without the parentheses
    // of a function call.
    expected += "<dd><dl><dt><i><a href=\"#ship\">ship</a> </i><b>+</b> <a href=\"#ship\">ship</a> "
                "<i>other</i></dt>\n<dd><b>Returns:</b> Nothing</dd>\n" +
                closing;
    // The bracket opens before a because the optional part starts there, and it takes in b. The
    // version is printed as 21.2.0: the fourth number, zero here, is left out.
    expected += "<dd><dl><dt><i>nil </i><b>tail(</b>[number <i>a</i> = <i>1</i>, number <i>b</i>]<b>)</b>\n</dt>\n"
                "<dd><b>Deprecated starting with version 21.2.0:</b> Use head</dd>\n"
                "<dd><b>Returns:</b> Nothing</dd>\n" +
                closing;
    expected += "</dl></dd>\n<br></dl></dd>\n";
    // Two forms of the parent: a class with a full name has it on a line after the heading, while
    // the nameless one has it inside the heading.
    expected += "<dd><dl><dt id=\"Zed\"><h2>Zed</h2>\n:<a href=\"#ship\">ship</a></dt>\n" + closing;
    expected += "<dd><dl><dt id=\"anon\"><h2>anon:<a href=\"#ship\">ship</a></h2>\n</dt>\n" + closing;
    expected += "</dl>\n</dd>";
    // The camera enumeration is kept for old scripts but not listed.
    expected += "<dt id=\"Enumerations\"><h2>Enumerations</h2></dt><dd><b>ALPHA</b></dd>";
    expected += "</dl></body></html>";

    EXPECT_EQ(read_file(dir.file("scripting.html")), expected);
}

TEST(ScriptingDocumentationOutput, JsonDocumentOfTheTestRegistry)
{
    const ScriptingDocumentation documentation = output_record();
    kest::testing::TempDir dir;
    output_documentation_json(documentation, dir.file("scripting.json"));

    const std::string text = read_file(dir.file("scripting.json"));
    // Sorted keys, indented by 2.
    EXPECT_EQ(text.rfind("{\n  \"actions\": [", 0), 0u) << text.substr(0, 40);
    // The newline and exactly two spaces pin the search to keys of the outermost object, since
    // nested keys are indented further.
    EXPECT_LT(text.find("\n  \"conditions\""), text.find("\n  \"elements\""));
    EXPECT_LT(text.find("\n  \"enums\""), text.find("\n  \"globalVars\""));
    EXPECT_LT(text.find("\n  \"globalVars\""), text.find("\n  \"version\""));

    json_error_t error;
    // The parsed tree is the one reference owned here. Everything fetched from it below is
    // borrowed, so the release of root must stay after the last check.
    json_t* root = json_loads(text.c_str(), 0, &error);
    ASSERT_NE(root, nullptr) << error.text;
    EXPECT_EQ(json_integer_value(json_object_get(root, "version")), 2);
    // The enumeration that the page leaves out is present here with its value.
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(root, "enums"), "VM_EXTERNAL_CAMERA_LOCKED")), 60);
    EXPECT_STREQ(json_string_value(json_array_get(json_object_get(root, "conditions"), 0)), "State");
    json_t* action = json_array_get(json_object_get(root, "actions"), 0);
    EXPECT_TRUE(json_is_true(json_object_get(action, "overridable")));
    EXPECT_STREQ(json_string_value(json_object_get(json_array_get(json_object_get(action, "hookVars"), 0), "type")),
        "ship");

    json_t* elements = json_object_get(root, "elements");
    // Five registered elements plus the nameless class added by output_record().
    ASSERT_EQ(json_array_size(elements), 6u);
    json_t* lib = json_array_get(elements, 1);
    EXPECT_STREQ(json_string_value(json_object_get(lib, "type")), "library");
    json_t* children = json_object_get(lib, "children");
    json_t* f = json_array_get(children, 0);
    EXPECT_STREQ(json_string_value(json_object_get(f, "returnType")), "void");
    // "parameters" holds one item per overload, and a parsed overload is itself an array of
    // arguments. For f that is one outer item with three arguments.
    json_t* f_arguments = json_array_get(json_object_get(f, "parameters"), 0);
    ASSERT_EQ(json_array_size(f_arguments), 3u);
    json_t* b = json_array_get(f_arguments, 1);
    EXPECT_STREQ(json_string_value(json_object_get(b, "name")), "b");
    EXPECT_STREQ(json_string_value(json_object_get(b, "type")), "string");
    // The default is the source text of the argument, so the quotes around x are part of the
    // value.
    EXPECT_STREQ(json_string_value(json_object_get(b, "default")), "\"x\"");
    EXPECT_TRUE(json_is_true(json_object_get(b, "optional")));
    EXPECT_STREQ(json_string_value(json_object_get(b, "description")), "");
    // One failed overload: the text itself; one of two: an item of the array.
    EXPECT_STREQ(json_string_value(json_object_get(json_array_get(children, 1), "parameters")), "foo x");
    json_t* h_parameters = json_object_get(json_array_get(children, 2), "parameters");
    ASSERT_EQ(json_array_size(h_parameters), 2u);
    // The two overloads of h keep their order and differ in kind: an array for the parsed one, a
    // string for the failed one.
    EXPECT_TRUE(json_is_array(json_array_get(h_parameters, 0)));
    EXPECT_STREQ(json_string_value(json_array_get(h_parameters, 1)), "foo y");
    json_t* items = json_array_get(children, 3);
    EXPECT_STREQ(json_string_value(json_object_get(items, "type")), "property");
    EXPECT_STREQ(json_string_value(json_object_get(items, "setterType")), "ship");
    EXPECT_STREQ(json_string_value(json_object_get(json_array_get(elements, 4), "superClass")), "ship");
    json_decref(root);
}

TEST(ScriptingDocumentationOutput, UnwritablePathGetsNoFile)
{
    const ScriptingDocumentation documentation = output_record();
    kest::testing::TempDir dir;
    // The folder "missing" is never created, so opening the file fails. Both writers must return
    // normally and must not create the folder themselves.
    const std::string path = dir.file("missing/scripting.html");
    output_documentation_html(documentation, path);
    output_documentation_json(documentation, dir.file("missing/scripting.json"));
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_FALSE(std::ifstream(dir.file("missing/scripting.json")).good());
}

namespace {

// Created during static initialization, before any test runs, to show that a hook declared by a
// module reaches the documentation. The name starts with "Aa" so that it sorts ahead of the other
// hooks and can be found at the front.
const auto Declared_hook = scripting::Hook::create_shared("Aa Declared Hook", "Declared by a module",
    {{"Ship", ade_type_info("ship"), "The ship"}});

// Runs the body in an empty current folder.
template <typename Body>
void in_empty_folder(const kest::testing::TempDir& dir, Body body)
{
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    body();
    fs::current_path(previous);
}

} // namespace

TEST(ScriptingDocumentationExport, ScriptStateAddsHooksByNameAndGlobalVariables)
{
    ScriptState state("Test");
    // No reporter is given although the registry holds argument lists that fail to parse, so the
    // record must be built without one.
    const ScriptingDocumentation documentation = state.build_documentation(nullptr);
    EXPECT_EQ(documentation.name, "Test");
    EXPECT_EQ(documentation.conditions,
        (std::vector<QRT_string>{"State", "Campaign", "Mission", "Object Type", "Ship", "Ship class", "Ship type",
            "Weapon class", "KeyPress", "Action", "Version", "Application"}));
    ASSERT_EQ(documentation.globalVariables.size(), 1u);
    EXPECT_STREQ(documentation.globalVariables[0].name, "Player");

    std::vector<std::string> names;
    for (const DocumentationAction& action : documentation.actions) {
        names.push_back(action.name);
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Each registered hook must give exactly one action; comparing with the registry's own size
    // keeps the test valid when hooks are added.
    EXPECT_EQ(names.size(), scripting::HookBase::getAllHooks().size());
    EXPECT_EQ(names.front(), "Aa Declared Hook");
    EXPECT_NE(std::find(names.begin(), names.end(), "On Game Init"), names.end());
    EXPECT_EQ(documentation.actions.front().description, "Declared by a module");
    EXPECT_FALSE(documentation.actions.front().overridable);
    ASSERT_EQ(documentation.actions.front().parameters.size(), 1u);
    EXPECT_STREQ(documentation.actions.front().parameters[0].name, "Ship");
}

TEST(ScriptingDocumentationOutput, StartUpWritesWhatTheSwitchesAskForInTheCurrentFolder)
{
    ScriptState state("Test");
    const struct {
        bool html;
        bool json;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // Runs all four combinations of the switches, so a file or message that depends on the wrong
    // switch is noticed.
    for (const auto& c : cases) {
        // A new folder for each case keeps a file written by an earlier combination from counting
        // for a later one.
        kest::testing::TempDir dir;
        std::string log;
        in_empty_folder(dir, [&] {
            // The capture ends with this lambda, so its text is copied to the outer string before
            // that.
            kest::testing::LogCapture capture;
            script_output_documentation(state, c.html, c.json);
            log = capture.text();
        });
        // Names the failing combination in the output, for example "1 0" for the page alone.
        SCOPED_TRACE(std::to_string(c.html) + " " + std::to_string(c.json));
        EXPECT_EQ(fs::exists(dir.file("scripting.html")), c.html);
        EXPECT_EQ(fs::exists(dir.file("scripting.json")), c.json);
        EXPECT_EQ(log.find("SCRIPTING: Outputting scripting metadata...\n") != std::string::npos, c.html);
        EXPECT_EQ(
            log.find("SCRIPTING: Outputting scripting metadata in JSON format...\n") != std::string::npos, c.json);
        // The parse failure must be logged whenever at least one document is asked for, and not at
        // all when neither is.
        EXPECT_EQ(log.find("Scripting documentation: Error while parsing\nfoo x\n^~~\nInvalid type name <foo>\n"
                           "(This is only relevant for coders)\n\n") != std::string::npos,
            c.html || c.json);
    }
}
