// An operator defined at run time. Every query the built-in tables answer for a
// built-in operator, such an operator answers itself.
#pragma once

#include "globalincs/pstypes.h"

namespace sexp {

class DynamicSEXP {
public:
    explicit DynamicSEXP(QRT_string name);
    virtual ~DynamicSEXP();

    DynamicSEXP(const DynamicSEXP&) = delete;
    DynamicSEXP& operator=(const DynamicSEXP&) = delete;

    // Called when the operator is registered.
    virtual void initialize() = 0;
    virtual int min_argument_count() const = 0;
    virtual int max_argument_count() const = 0;
    // Argument type (sexp_argument_type) of the position, counted from 0.
    virtual int argument_type(int argnum) const = 0;
    // Evaluates the operator given the node of its first argument.
    virtual int evaluate(int node) = 0;
    // Return kind (sexp_return_kind).
    virtual int return_type() const = 0;
    // op_submenu id of the submenu that offers it.
    virtual int subcategory() const = 0;
    // Category of the codes it is given.
    virtual int category() const = 0;

    const QRT_string& get_name() const { return m_name; }
    const QRT_string& get_help_text() const { return m_help_text; }

protected:
    QRT_string m_name;
    QRT_string m_help_text;
};

} // namespace sexp
