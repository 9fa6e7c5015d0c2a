#include "scripting/arglist_parser.h"

#include "scripting/ade.h"

#include "parse/string_utils.h"

#include "ArgumentListLexer.h"
#include "ArgumentListParser.h"
#include "ArgumentListVisitor.h"

#include <antlr4-runtime.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace scripting {
namespace {

struct syntax_error_record {
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t length = 0;
    QRT_string message;
};

// Collects the parser's syntax errors, and the unknown type names reported
// through the parser, in the order they come.
class ErrorListener : public antlr4::BaseErrorListener {
public:
    void syntaxError(antlr4::Recognizer* /*recognizer*/, antlr4::Token* offendingSymbol, std::size_t line,
        std::size_t charPositionInLine, const std::string& msg, std::exception_ptr /*e*/) override
    {
        syntax_error_record record;
        record.line = line;
        record.column = charPositionInLine;
        record.length = 1;
        if (offendingSymbol != nullptr) {
            // Start and stop as the token has them: the end of the input (stop
            // before start) counts two characters.
            const std::size_t start = offendingSymbol->getStartIndex();
            const std::size_t stop = offendingSymbol->getStopIndex();
            record.length = std::max(start, stop) - std::min(start, stop) + 1;
        }
        record.message = msg;
        errors.push_back(std::move(record));
    }

    std::vector<syntax_error_record> errors;
};

// Every visitor below overrides what its walk reaches; a rule it was not
// written for is a program error.
class BaseVisitor : public ArgumentListVisitor {
public:
    antlrcpp::Any visitArg_list(ArgumentListParser::Arg_listContext*) override { return unhandled(); }
    antlrcpp::Any visitSimple_type(ArgumentListParser::Simple_typeContext*) override { return unhandled(); }
    antlrcpp::Any visitVarargs_or_simple_type(ArgumentListParser::Varargs_or_simple_typeContext*) override
    {
        return unhandled();
    }
    antlrcpp::Any visitFunc_arg(ArgumentListParser::Func_argContext*) override { return unhandled(); }
    antlrcpp::Any visitFunc_arglist(ArgumentListParser::Func_arglistContext*) override { return unhandled(); }
    antlrcpp::Any visitFunction_type(ArgumentListParser::Function_typeContext*) override { return unhandled(); }
    antlrcpp::Any visitType(ArgumentListParser::TypeContext*) override { return unhandled(); }
    antlrcpp::Any visitBoolean(ArgumentListParser::BooleanContext*) override { return unhandled(); }
    antlrcpp::Any visitValue(ArgumentListParser::ValueContext*) override { return unhandled(); }
    antlrcpp::Any visitActual_argument(ArgumentListParser::Actual_argumentContext*) override { return unhandled(); }
    antlrcpp::Any visitOptional_argument(ArgumentListParser::Optional_argumentContext*) override
    {
        return unhandled();
    }
    antlrcpp::Any visitArgument(ArgumentListParser::ArgumentContext*) override { return unhandled(); }

private:
    static antlrcpp::Any unhandled() { throw std::runtime_error("Unhandled node encountered!"); }
};

// Reports every type name missing from the known ones through the parser, so
// that the reports join its syntax errors. Walks trees with errors too, so
// every child it reaches may be missing.
class TypeCheckVisitor : public BaseVisitor {
public:
    TypeCheckVisitor(ArgumentListParser& parser, const arglist_parser& checker) : m_parser(parser), m_checker(checker)
    {
    }

    antlrcpp::Any visitArg_list(ArgumentListParser::Arg_listContext* ctx) override { return visitChildren(ctx); }

    antlrcpp::Any visitSimple_type(ArgumentListParser::Simple_typeContext* ctx) override
    {
        if (ctx->NIL() != nullptr || ctx->ID() == nullptr) {
            return {};
        }
        antlr4::Token* name = ctx->ID()->getSymbol();
        const QRT_string text = name->getText();
        if (!m_checker.is_valid_type_name(text)) {
            m_parser.notifyErrorListeners(name, "Invalid type name <" + text + ">", nullptr);
        }
        return {};
    }

    antlrcpp::Any visitVarargs_or_simple_type(ArgumentListParser::Varargs_or_simple_typeContext* ctx) override
    {
        return visitChildren(ctx);
    }

    // The parameter's name is no type name.
    antlrcpp::Any visitFunc_arg(ArgumentListParser::Func_argContext* ctx) override
    {
        if (ctx->type() != nullptr) {
            ctx->type()->accept(this);
        }
        return {};
    }

    antlrcpp::Any visitFunc_arglist(ArgumentListParser::Func_arglistContext* ctx) override
    {
        return visitChildren(ctx);
    }
    antlrcpp::Any visitFunction_type(ArgumentListParser::Function_typeContext* ctx) override
    {
        return visitChildren(ctx);
    }
    antlrcpp::Any visitType(ArgumentListParser::TypeContext* ctx) override { return visitChildren(ctx); }

    // Name, default value and comment are not types: an identifier given as a
    // default ("center") is never checked.
    antlrcpp::Any visitActual_argument(ArgumentListParser::Actual_argumentContext* ctx) override
    {
        if (ctx->type() != nullptr) {
            ctx->type()->accept(this);
        }
        if (ctx->argument() != nullptr) {
            ctx->argument()->accept(this);
        }
        return {};
    }

    antlrcpp::Any visitOptional_argument(ArgumentListParser::Optional_argumentContext* ctx) override
    {
        return visitChildren(ctx);
    }
    antlrcpp::Any visitArgument(ArgumentListParser::ArgumentContext* ctx) override { return visitChildren(ctx); }

private:
    ArgumentListParser& m_parser;
    const arglist_parser& m_checker;
};

// The type a type node stands for (an ade_type_info).
class TypeVisitor : public BaseVisitor {
public:
    antlrcpp::Any visitSimple_type(ArgumentListParser::Simple_typeContext* ctx) override
    {
        if (ctx->NIL() != nullptr) {
            return ade_type_info("nil");
        }
        return ade_type_info(QRT_string(ctx->ID()->getText()));
    }

    antlrcpp::Any visitVarargs_or_simple_type(ArgumentListParser::Varargs_or_simple_typeContext* ctx) override
    {
        ade_type_info simple = ctx->simple_type()->accept(this).as<ade_type_info>();
        if (ctx->VARARGS_SPECIFIER() != nullptr) {
            return ade_type_info::from_varargs({std::move(simple)});
        }
        return simple;
    }

    antlrcpp::Any visitFunction_type(ArgumentListParser::Function_typeContext* ctx) override;

    // The members of an alternation, flattened into one alternative.
    antlrcpp::Any visitType(ArgumentListParser::TypeContext* ctx) override
    {
        antlrcpp::Any aggregate;
        for (antlr4::tree::ParseTree* child : ctx->children) {
            antlrcpp::Any result = child->accept(this);
            if (result.isNull()) {
                continue;
            }
            if (aggregate.isNull()) {
                aggregate = std::move(result);
            } else {
                aggregate = make_alternative_type(aggregate.as<ade_type_info>(), result.as<ade_type_info>());
            }
        }
        return aggregate;
    }

    antlrcpp::Any visitErrorNode(antlr4::tree::ErrorNode* /*node*/) override { return ade_type_info("<error type>"); }
};

// The parameters of a function type: a list of types for the list, one type
// carrying the parameter's name for each parameter.
class ArglistVisitor : public BaseVisitor {
public:
    antlrcpp::Any visitFunc_arglist(ArgumentListParser::Func_arglistContext* ctx) override
    {
        std::vector<ade_type_info> parameters;
        for (antlr4::tree::ParseTree* child : ctx->children) {
            antlrcpp::Any result = child->accept(this);
            if (!result.isNull()) {
                parameters.push_back(result.as<ade_type_info>());
            }
        }
        return parameters;
    }

    antlrcpp::Any visitFunc_arg(ArgumentListParser::Func_argContext* ctx) override
    {
        TypeVisitor types;
        ade_type_info parameter = ctx->type()->accept(&types).as<ade_type_info>();
        parameter.setName(ctx->ID()->getText());
        return parameter;
    }
};

antlrcpp::Any TypeVisitor::visitFunction_type(ArgumentListParser::Function_typeContext* ctx)
{
    ade_type_function function;
    function.return_type = ctx->type()->accept(this).as<ade_type_info>();
    ArglistVisitor parameters;
    function.parameter_types = ctx->func_arglist()->accept(&parameters).as<std::vector<ade_type_info>>();
    return ade_type_info::from_function(function);
}

// A default value's text exactly as written.
class ValueVisitor : public BaseVisitor {
public:
    antlrcpp::Any visitTerminal(antlr4::tree::TerminalNode* node) override { return QRT_string(node->getText()); }
    antlrcpp::Any visitBoolean(ArgumentListParser::BooleanContext* ctx) override { return last_child_result(ctx); }
    antlrcpp::Any visitValue(ArgumentListParser::ValueContext* ctx) override { return last_child_result(ctx); }

private:
    // The runtime's visitChildren copies each result, and its Any drops a
    // value whose copy may throw (a string): results are moved instead.
    antlrcpp::Any last_child_result(antlr4::ParserRuleContext* ctx)
    {
        antlrcpp::Any result;
        for (antlr4::tree::ParseTree* child : ctx->children) {
            result = child->accept(this);
        }
        return result;
    }
};

// The documented arguments of an error-free tree, in the order of the text.
class ArgumentCollectorVisitor : public BaseVisitor {
public:
    antlrcpp::Any visitArg_list(ArgumentListParser::Arg_listContext* ctx) override { return visitChildren(ctx); }
    antlrcpp::Any visitArgument(ArgumentListParser::ArgumentContext* ctx) override { return visitChildren(ctx); }

    // Everything from the first bracket on is optional: the bracketed group
    // holds the rest of the list.
    antlrcpp::Any visitOptional_argument(ArgumentListParser::Optional_argumentContext* ctx) override
    {
        m_inside_brackets = true;
        return visitChildren(ctx);
    }

    antlrcpp::Any visitActual_argument(ArgumentListParser::Actual_argumentContext* ctx) override
    {
        doc_argument argument;
        argument.optional = m_inside_brackets;
        TypeVisitor types;
        argument.arg_type = ctx->type()->accept(&types).as<ade_type_info>();
        if (ctx->ID() != nullptr) {
            argument.arg_name = ctx->ID()->getText();
        }
        if (ctx->value() != nullptr) {
            ValueVisitor values;
            argument.default_value = ctx->value()->accept(&values).as<QRT_string>();
            argument.optional = true;
        }
        if (ctx->ARG_COMMENT() != nullptr) {
            argument.comment = strip_comment_delimiters(ctx->ARG_COMMENT()->getText());
        }
        arguments.push_back(std::move(argument));
        if (ctx->argument() != nullptr) {
            ctx->argument()->accept(this);
        }
        return {};
    }

    std::vector<doc_argument> arguments;

private:
    bool m_inside_brackets = false;
};

} // namespace
} // namespace scripting

using scripting::ade_type_info;
using scripting::ade_type_info_type;

arglist_parser::arglist_parser(const std::vector<QRT_string>& valid_type_names)
    : m_valid_type_names(valid_type_names.begin(), valid_type_names.end())
{
}

bool arglist_parser::parse(const QRT_string& text)
{
    // Columns count characters: the stream decodes UTF-8.
    antlr4::ANTLRInputStream input(text);
    ArgumentListLexer lexer(&input);
    antlr4::CommonTokenStream tokens(&lexer);
    ArgumentListParser parser(&tokens);

    scripting::ErrorListener listener;
    parser.removeErrorListeners();
    parser.addErrorListener(&listener);

    ArgumentListParser::Arg_listContext* tree = parser.arg_list();

    // The type check walks the tree even after syntax errors, so that a text
    // shows all of its problems at once.
    scripting::TypeCheckVisitor type_check(parser, *this);
    tree->accept(&type_check);

    if (listener.errors.empty()) {
        scripting::ArgumentCollectorVisitor collector;
        tree->accept(&collector);
        m_arguments = std::move(collector.arguments);
        return true;
    }

    QRT_string error_text;
    for (const scripting::syntax_error_record& record : listener.errors) {
        error_text += text;
        error_text += '\n';
        error_text.append(record.column, ' ');
        error_text += '^';
        if (record.length > 1) {
            error_text.append(record.length - 1, '~');
        }
        error_text += '\n';
        error_text += record.message;
        error_text += '\n';
    }
    m_error_text = std::move(error_text);
    return false;
}

ade_type_info make_alternative_type(const ade_type_info& first, const ade_type_info& second)
{
    std::vector<ade_type_info> elements;
    for (const ade_type_info* operand : {&first, &second}) {
        if (operand->getType() == ade_type_info_type::Alternative) {
            elements.insert(elements.end(), operand->elements().begin(), operand->elements().end());
        } else {
            elements.push_back(*operand);
        }
    }
    return ade_type_info::from_alternatives(std::move(elements));
}

QRT_string strip_comment_delimiters(const QRT_string& comment_token)
{
    if (comment_token.size() < 4) {
        return {};
    }
    QRT_string comment = comment_token.substr(2, comment_token.size() - 4);
    trim_trailing_blanks(comment);
    trim_leading_blanks(comment);
    return comment;
}

bool is_builtin_type_name(const char* name)
{
    if (name == nullptr) {
        return false;
    }
    for (const char* builtin : Lua_value_type_names) {
        if (stricmp_ascii(builtin, name) == 0) {
            return true;
        }
    }
    return false;
}
