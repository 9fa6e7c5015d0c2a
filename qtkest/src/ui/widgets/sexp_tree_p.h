// What the parts of the formula tree widget share and nothing else sees.
#pragma once

#include "ui/widgets/sexp_tree.h"

#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <utility>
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

// What a bounded edit may change, as it was before: the pool, and a copy of
// the items of the branch the edit works in, with their expanded states.
struct sexp_tree::EditSnapshot {
    std::vector<sexp_tree_node> nodes;
    int total_nodes = 0;
    int free_hint = 0;
    int root_node = -1;
    int item_index = -1;
    int region = -1;
    int formula = -1; // the root of the region's formula
    // The region's item hangs at row under holder (null: the top level);
    // row -1 when the region has no item.
    QTreeWidgetItem* holder = nullptr;
    int row = -1;
    QVariant holder_data; // a label item's formula index
    std::unique_ptr<QTreeWidgetItem> items;
    std::unordered_map<const QTreeWidgetItem*, QTreeWidgetItem*> copies; // item -> its copy
    std::vector<char> expanded; // of the branch's items, in branchIndexes order
};

template <typename Edit>
bool sexp_tree::boundedEdit(int region, Edit&& edit)
{
    // Released on every way out, an assertion's exception included.
    struct running {
        int& count;
        explicit running(int& c) : count(c) { ++count; }
        ~running() { --count; }
        running(const running&) = delete;
        running& operator=(const running&) = delete;
    };
    if (bounded_edits > 0) {
        // The edit around this one measures the whole.
        const running inner(bounded_edits);
        edit();
        return true;
    }
    // An edit outside any region is kept as it is.
    modified_pending = false;
    EditSnapshot snapshot;
    if (region >= 0) {
        takeSnapshot(snapshot, region);
    }
    {
        const running outer(bounded_edits);
        edit();
    }
    const bool kept = region < 0 || keepOrUndo(snapshot);
    if (std::exchange(modified_pending, false) && kept) {
        emit modified();
    }
    return kept;
}

} // namespace kest
} // namespace mvo
