// What the parts of the formula tree widget share and nothing else sees.
#pragma once

#include "ui/widgets/sexp_tree.h"

#include <QSignalBlocker>

#include <vector>

class QWidget;

namespace mvo {
namespace kest {

// The pool grows by this many slots when every slot is taken.
constexpr int SEXP_TREE_POOL_GROWTH = 100;
// sexp_tree_node::type of a slot that was taken but not given its content.
constexpr int SEXPT_TAKEN = 1;
// Longest operator, number or text of a node, with its terminator.
constexpr int SEXP_TREE_TOKEN_LENGTH = 32;
// Kinds of the choices offered for a node: an operator, a number, a text.
constexpr int CHOICE_OPERATOR = SEXPT_OPERATOR | SEXPT_VALID;
constexpr int CHOICE_NUMBER = SEXPT_NUMBER | SEXPT_VALID;
constexpr int CHOICE_TEXT = SEXPT_STRING | SEXPT_VALID;

// The icon kind of a data item that is the position-th argument (from 0) of
// its operator: every fifth carries its number.
int sexp_tree_data_icon_kind(int position);

// Blocks the signals of root and of every widget inside it while the list
// lives, so that building and labelling items never reaches the handlers.
std::vector<QSignalBlocker> sexp_tree_block_signals(QWidget* root);

} // namespace kest
} // namespace mvo
