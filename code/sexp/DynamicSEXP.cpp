/*
 * Stores the name every run-time operator carries and anchors its virtual destructor.
 */
#include "sexp/DynamicSEXP.h"

#include <utility>

namespace sexp {

DynamicSEXP::DynamicSEXP(QRT_string name) : m_name(std::move(name)) {}

DynamicSEXP::~DynamicSEXP() = default;

} // namespace sexp
