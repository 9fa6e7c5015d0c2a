// The argument-list language of the scripting documentation: what the
// generated lexer makes of a text, which texts parse, and what the checker
// makes of them: documented arguments, or an error text with a caret line
// under each problem.
#include "scripting/arglist_parser.h"

#include "scripting/ade_doc.h"

#include "ArgumentListLexer.h"

#include <antlr4-runtime.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using scripting::ade_type_info;
using scripting::ade_type_info_type;

namespace {

// The symbolic names of the tokens the lexer makes of the text, separated by
// spaces, without the end of input.
std::string token_names(const std::string& text)
{
    // The lexer keeps a pointer to this stream, so the stream has to outlive it.
    antlr4::ANTLRInputStream input(text);
    ArgumentListLexer lexer(&input);
    std::string names;
    // The loop ends at the end-of-input token, which is therefore never named. Text of nothing but
    // whitespace gives an empty result.
    for (auto token = lexer.nextToken(); token->getType() != antlr4::Token::EOF; token = lexer.nextToken()) {
        if (!names.empty()) {
            names += ' ';
        }
        names += lexer.getVocabulary().getSymbolicName(token->getType());
    }
    return names;
}

// The error cases below rely on "foo", "bar" and "Number" being absent from this list; "ns:type"
// is there to cover a name with a colon.
std::vector<QRT_string> test_type_names()
{
    return {"nil", "boolean", "light userdata", "number", "string", "table", "function", "userdata", "thread",
        "any", "void", "enumeration", "texture", "ns:type"};
}

// A compact picture of a type: "number", "nil|enumeration", "any...",
// "function(number x) => nil".
std::string describe(const ade_type_info& type)
{
    std::string out;
    switch (type.getType()) {
    case ade_type_info_type::Simple:
        return type.getIdentifier();
    case ade_type_info_type::Varargs:
        // A varargs type keeps its base type as element 0, so "any..." is the picture of "any"
        // with the dots added.
        return describe(type.elements().at(0)) + "...";
    case ade_type_info_type::Alternative:
        // The separator is left out while the text is still empty, which is the case only for the
        // first element: nil and enumeration give "(nil|enumeration)".
        for (const ade_type_info& element : type.elements()) {
            out += (out.empty() ? "" : "|") + describe(element);
        }
        return "(" + out + ")";
    case ade_type_info_type::Function:
        // Element 0 is the return type, so the parameters start at 1 and the first comma comes
        // before element 2.
        for (std::size_t i = 1; i < type.elements().size(); ++i) {
            out += (i > 1 ? ", " : "") + describe(type.elements()[i]) + " " + type.elements()[i].getName();
        }
        return "function(" + out + ") => " + describe(type.elements().at(0));
    // A kind without a picture shows as "?", so a comparison with an expected picture fails
    // instead of passing unnoticed.
    default:
        return "?";
    }
}

// One argument as "type name=default opt /*comment*/".
std::string describe(const doc_argument& argument)
{
    std::ostringstream out;
    out << describe(argument.arg_type) << " " << argument.arg_name << "=" << argument.default_value
        << (argument.optional ? " opt" : "") << " /*" << argument.comment << "*/";
    return out.str();
}

std::vector<std::string> describe(const std::vector<doc_argument>& arguments)
{
    std::vector<std::string> out;
    for (const doc_argument& argument : arguments) {
        out.push_back(describe(argument));
    }
    return out;
}

// The caret line of each problem, with its message: the error text repeats
// the (single-line) input before each.
std::vector<std::string> problems(const std::string& error_text)
{
    std::vector<std::string> lines;
    std::istringstream in(error_text);
    // getline drops the newline that ends the text, so no empty line is added at the end.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::vector<std::string> out;
    // Each problem takes three lines: input, carets, message. The input is skipped and the other
    // two are joined with "|". An incomplete group at the end is ignored.
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        out.push_back(lines[i + 1] + "|" + lines[i + 2]);
    }
    return out;
}

} // namespace

TEST(ArgumentListGrammar, LexerMakesTheTokensOfTheLanguage)
{
    struct lex_case {
        const char* text;
        const char* tokens;
    };
    const lex_case cases[] = {
        {"-1", "NUMBER"},
        {".5", "NUMBER"},
        {"5.", "NUMBER"},
        {"12", "NUMBER"},
        {"1e5", "NUMBER ID"},
        {"+1", "OTHER NUMBER"},
        {"\"cur\" 'x'", "STRING STRING"},
        // A quote without its partner on the same line is a stray character.
        {"\"a\nb\"", "OTHER ID ID OTHER"},
        {"<a, b\n c>", "PLACEHOLDER"},
        {"< a", "L_ANGLE_BRACKET ID"},
        {"/* one /* two */ three */", "ARG_COMMENT ID OTHER TYPE_ALT"},
        {"/* open", "TYPE_ALT OTHER ID"},
        {"a:b _x9 :a", "ID ID OTHER ID"},
        {"nil nilable true false function functions", "NIL ID TRUE FALSE FUNCTION ID"},
        {"any... x", "ID VARARGS_SPECIFIER ID"},
        {"=> = >", "ARROW EQUALS R_ANGLE_BRACKET"},
        {"a|b/c", "ID TYPE_ALT ID TYPE_ALT ID"},
        {"[](),", "L_BRACKET R_BRACKET L_PAREN R_PAREN COMMA"},
        {" \t\r\n", ""},
    };
    for (const lex_case& c : cases) {
        EXPECT_EQ(token_names(c.text), c.tokens) << "text: " << c.text;
    }
}

TEST(ArgumentListGrammar, ParsesTheShapesOfTheLanguageAndRejectsOthers)
{
    struct parse_case {
        const char* text;
        // The first problem's caret line and message ("" when the text parses).
        const char* first_problem;
        // Pictures made by describe. They are compared only when the text parses, so failing rows
        // leave them empty.
        std::vector<std::string> arguments;
    };
    // The caret line covers the whole offending token. In "function action" the token "action"
    // starts at column 9 and has six characters, which gives nine blanks, a caret and five tildes.
    const parse_case cases[] = {
        {"", "", {}},
        {"   ", "", {}},
        {"nil", "", {"nil = /**/"}},
        {"any... errorValues", "", {"any... errorValues= /**/"}},
        {"[boolean]", "", {"boolean = opt /**/"}},
        {"ns:type x", "", {"ns:type x= /**/"}},
        {"function() => void f", "", {"function() => void f= /**/"}},
        {"function (number a, string b) => number|nil cb", "",
            {"function(number a, string b) => (number|nil) cb= /**/"}},
        {"function action", "         ^~~~~~|missing '(' at 'action'", {}},
        {"number Index/string TextureName", "            ^|mismatched input '/' expecting <EOF>", {}},
        // A word that merely begins with the keyword is a type name, checked
        // like any other.
        {"functionality x", "^~~~~~~~~~~~~|Invalid type name <functionality>", {}},
        {"[boolean a], number b", "           ^|mismatched input ',' expecting <EOF>", {}},
        {"function(number) => nil f", "               ^|missing ID at ')'", {}},
        {"string s = \"a\nb\"", "", {}},
        {"number x = <y>", "           ^~~|mismatched input '<y>' expecting {STRING, 'nil', 'true', 'false', NUMBER, ID}",
            {}},
        {"number < 3", "       ^|mismatched input '<' expecting <EOF>", {}},
    };
    for (const parse_case& c : cases) {
        // Arguments and error text carry over from one parse call to the next, so each row gets a
        // parser of its own.
        arglist_parser parser(test_type_names());
        const bool ok = parser.parse(c.text);
        const std::string expected = c.first_problem;
        // A row is expected to parse when it names no problem and has no line break. The string
        // broken over two lines names no problem but must still fail; its repeated input would
        // upset the groups of three that problems() counts on, so nothing more is checked for it.
        EXPECT_EQ(ok, c.first_problem[0] == '\0' && std::string(c.text).find('\n') == std::string::npos)
            << "text: " << c.text << "\n" << parser.error_text();
        if (ok) {
            EXPECT_EQ(describe(parser.arguments()), c.arguments) << "text: " << c.text;
        } else if (!expected.empty()) {
            const std::vector<std::string> found = problems(parser.error_text());
            // Stops here on an empty list, because front() below needs an element.
            ASSERT_FALSE(found.empty()) << "text: " << c.text;
            // Only the first problem is compared; the parser may report more after it.
            EXPECT_EQ(found.front(), expected) << "text: " << c.text << "\n" << parser.error_text();
        }
    }
}

TEST(ArgumentListChecking, CollectsTypesNamesDefaultsOptionalityAndComments)
{
    struct check_case {
        const char* text;
        std::vector<std::string> arguments;
    };
    // A default makes its own argument optional even outside brackets: in "number a = 5, number b"
    // only a is marked. Brackets mark everything inside them, with or without a default. Blanks,
    // tabs and line feeds around a comment are trimmed, but a carriage return stays.
    const check_case cases[] = {
        {"number x", {"number x= /**/"}},
        {"boolean hide, [boolean grab]", {"boolean hide= /**/", "boolean grab= opt /**/"}},
        {"[number X=center, number Y=center, number Depth, boolean normalize = false]",
            {"number X=center opt /**/", "number Y=center opt /**/", "number Depth= opt /**/",
                "boolean normalize=false opt /**/"}},
        {"string Whence=\"cur\", number Offset=0", {"string Whence=\"cur\" opt /**/", "number Offset=0 opt /**/"}},
        {"number a = 5, number b", {"number a=5 opt /**/", "number b= /**/"}},
        {"nil|enumeration mode /* LE_*_BUTTON_CONTROL */", {"(nil|enumeration) mode= /*LE_*_BUTTON_CONTROL*/"}},
        {"function(any... args) => any...", {"function(any... args) => any... = /**/"}},
        {"number x /* \t\n */", {"number x= /**/"}},
        {"number x /*\r*/", {"number x= /*\r*/"}},
        {"string s = 'a' /* one, two */, [texture t = nil]", {"string s='a' opt /*one, two*/", "texture t=nil opt /**/"}},
        // Alternations flatten, however the parser nested them; a varargs
        // member keeps its mark.
        {"number/string|nil x", {"(number|string|nil) x= /**/"}},
        {"nil|any... rest", {"(nil|any...) rest= /**/"}},
        {"[number a, [number b]]", {"number a= opt /**/", "number b= opt /**/"}},
    };
    for (const check_case& c : cases) {
        arglist_parser parser(test_type_names());
        ASSERT_TRUE(parser.parse(c.text)) << "text: " << c.text << "\n" << parser.error_text();
        EXPECT_EQ(describe(parser.arguments()), c.arguments) << "text: " << c.text;
    }

    // The function type's elements: the return type, then the named parameters.
    arglist_parser parser(test_type_names());
    ASSERT_TRUE(parser.parse("function(any... args) => any..."));
    // Refers into the parser's own arguments, so the parser must stay alive and must not parse
    // again while this is in use.
    const ade_type_info& function = parser.arguments().at(0).arg_type;
    ASSERT_EQ(function.getType(), ade_type_info_type::Function);
    // The checks below index elements 0 and 1, so a wrong count has to end the test here.
    ASSERT_EQ(function.elements().size(), 2u);
    EXPECT_EQ(function.elements()[0].getType(), ade_type_info_type::Varargs);
    EXPECT_EQ(function.elements()[0].getName(), "");
    EXPECT_EQ(function.elements()[1].getType(), ade_type_info_type::Varargs);
    EXPECT_EQ(function.elements()[1].getName(), "args");
    // "args" names the function's parameter. No name follows the function type itself, so the
    // argument has none.
    EXPECT_EQ(parser.arguments().at(0).arg_name, "");
}

TEST(ArgumentListChecking, ErrorTextMarksEachProblemUnderTheInput)
{
    struct error_case {
        const char* text;
        const char* error_text;
    };
    // The whole text is compared, so each problem must bring its own copy of the input and end
    // with a newline. One bad type does not stop the check: in the last row foo is marked at
    // column 9 and then bar at column 19.
    const error_case cases[] = {
        {"number x, foo y", "number x, foo y\n          ^~~\nInvalid type name <foo>\n"},
        // Type names are case-sensitive.
        {"Number x", "Number x\n^~~~~~\nInvalid type name <Number>\n"},
        // The syntax error comes first although the unknown type stands before it.
        {"foo x y", "foo x y\n      ^\nextraneous input 'y' expecting <EOF>\nfoo x y\n^~~\nInvalid type name <foo>\n"},
        // The end of the input is a caret and one tilde.
        {"number x,", "number x,\n         ^~\nmismatched input '<EOF>' expecting {'nil', 'function', '[', ID}\n"},
        {"function(foo a) => bar f",
            "function(foo a) => bar f\n         ^~~\nInvalid type name <foo>\n"
            "function(foo a) => bar f\n                   ^~~\nInvalid type name <bar>\n"},
    };
    for (const error_case& c : cases) {
        arglist_parser parser(test_type_names());
        EXPECT_FALSE(parser.parse(c.text)) << "text: " << c.text;
        EXPECT_EQ(parser.error_text(), c.error_text) << "text: " << c.text;
    }
}

TEST(ArgumentListChecking, FailedParseKeepsTheEarlierArgumentsAndPassKeepsTheEarlierError)
{
    arglist_parser parser(test_type_names());
    ASSERT_TRUE(parser.parse("number x"));
    // The failed parse must leave "number x" in place, which the next two checks confirm.
    EXPECT_FALSE(parser.parse("foo y"));
    ASSERT_EQ(parser.arguments().size(), 1u);
    EXPECT_EQ(parser.arguments()[0].arg_name, "x");
    ASSERT_TRUE(parser.parse("string a, string b"));
    // A successful parse replaces the earlier arguments instead of adding to them: two, not three.
    EXPECT_EQ(parser.arguments().size(), 2u);
    // The error text outlives a later success, so only the result of parse tells whether the last
    // text was accepted.
    EXPECT_EQ(parser.error_text(), "foo y\n^~~\nInvalid type name <foo>\n");
}
