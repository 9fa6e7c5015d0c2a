// Checking of the argument-list texts that document the scripting interface's
// functions ("boolean hide, [boolean grab]"): each text is parsed, every type
// name in it is looked up among the known ones, and a text that passes becomes
// a list of documented arguments. Used only when the documentation is written.
#pragma once

#include "scripting/ade_doc.h"

#include "globalincs/pstypes.h"

#include <unordered_set>
#include <vector>

// One object per text: construct with the known type names, call parse once,
// then read arguments() or error_text(). Used by one thread at a time.
class arglist_parser {
public:
    // Type names are compared exactly, letter case included.
    explicit arglist_parser(const std::vector<QRT_string>& valid_type_names);

    // Parses and checks the text; true when it has neither a syntax error nor
    // an unknown type name. On success the argument list is replaced by the
    // text's arguments; on failure the error text is replaced by the text
    // followed, for each problem in order, by a caret line under its place and
    // the message, and the argument list is left as it was.
    bool parse(const QRT_string& text);

    const std::vector<doc_argument>& arguments() const { return m_arguments; }
    const QRT_string& error_text() const { return m_error_text; }

    bool is_valid_type_name(const QRT_string& name) const { return m_valid_type_names.count(name) != 0; }

private:
    std::unordered_set<QRT_string> m_valid_type_names;
    std::vector<doc_argument> m_arguments;
    QRT_string m_error_text;
};

// One alternative of the two types' choices: an alternative operand adds its
// own choices, any other operand (a varargs or function type included) is one
// choice as it stands.
scripting::ade_type_info make_alternative_type(const scripting::ade_type_info& first,
    const scripting::ade_type_info& second);

// The text of a comment token without its "/*" and "*/" and without blanks
// (spaces, tabs, line feeds) at either end.
QRT_string strip_comment_delimiters(const QRT_string& comment_token);

// Whether the name is one of Lua's own type names (Lua_value_type_names),
// compared without regard to letter case.
bool is_builtin_type_name(const char* name);
