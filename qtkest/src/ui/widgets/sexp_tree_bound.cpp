// The bound on how deep the tree's edits make a formula: the formula reader
// takes no formula that nests more than SEXP_MAX_DEPTH levels of lists, so no
// edit may build one, or the mission would save to a file that no longer
// opens (and the walkers of the engine's formulas, which go down once a
// level, meet no deeper one). An edit is measured as the store will give
// the formula, by the reader's own count, and undone when it is too deep.
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "sexp/sexp.h"
#include "sexp/sexp_text.h"

#include <QMessageBox>
#include <QTreeWidgetItem>

#include <utility>

namespace mvo {
namespace kest {

namespace {

int formula_root_of(const std::vector<sexp_tree_node>& nodes, int node)
{
    while (node >= 0 && nodes[node].parent != -1) {
        node = nodes[node].parent;
    }
    return node;
}

} // namespace

int sexp_tree::storedDepth(int node)
{
    const int root = formula_root_of(tree_nodes, node);
    if (root < 0) {
        return 0;
    }
    const int stored = storeBranch(root, true);
    const int depth = sexp_formula_depth(stored);
    sexp_free_formula(stored);
    return depth;
}

std::vector<QModelIndex> sexp_tree::branchIndexes(const QModelIndex& top) const
{
    std::vector<QModelIndex> order;
    if (!top.isValid()) {
        return order;
    }
    std::vector<QModelIndex> pending = {top};
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        order.push_back(index);
        for (int row = model()->rowCount(index) - 1; row >= 0; --row) {
            pending.push_back(model()->index(row, 0, index));
        }
    }
    return order;
}

std::vector<char> sexp_tree::branchExpansion(QTreeWidgetItem* top) const
{
    std::vector<char> expanded;
    for (const QModelIndex& index : branchIndexes(indexFromItem(top))) {
        expanded.push_back(isExpanded(index) ? 1 : 0);
    }
    return expanded;
}

void sexp_tree::setBranchExpansion(QTreeWidgetItem* top, const std::vector<char>& expanded)
{
    const std::vector<QModelIndex> order = branchIndexes(indexFromItem(top));
    // Each item before its parent, as expandBelow.
    for (std::size_t i = order.size(); i-- > 0;) {
        if (i < expanded.size() && expanded[i] != 0) {
            setExpanded(order[i], true);
        }
    }
}

void sexp_tree::takeSnapshot(EditSnapshot& snapshot, int region)
{
    snapshot.nodes = tree_nodes;
    snapshot.total_nodes = total_nodes;
    snapshot.free_hint = free_hint;
    snapshot.root_node = root_node;
    snapshot.item_index = item_index;
    snapshot.region = region;
    snapshot.formula = formula_root_of(tree_nodes, region);

    QTreeWidgetItem* item = tree_nodes[region].handle;
    if (item == nullptr) {
        return;
    }
    snapshot.holder = item->parent();
    if (snapshot.holder != nullptr) {
        snapshot.row = snapshot.holder->indexOfChild(item);
        snapshot.holder_data = snapshot.holder->data(0, Qt::UserRole);
    } else {
        snapshot.row = indexOfTopLevelItem(item);
    }
    snapshot.expanded = branchExpansion(item);
    QTreeWidgetItem* copy = item->clone();
    snapshot.items.reset(copy);
    std::vector<std::pair<QTreeWidgetItem*, QTreeWidgetItem*>> pending = {{item, copy}};
    while (!pending.empty()) {
        const auto [original, copied] = pending.back();
        pending.pop_back();
        snapshot.copies.emplace(original, copied);
        for (int i = 0; i < original->childCount(); ++i) {
            pending.emplace_back(original->child(i), copied->child(i));
        }
    }
}

bool sexp_tree::keepOrUndo(EditSnapshot& snapshot)
{
    const int region = snapshot.region;
    Assertion(tree_nodes[region].type != SEXPT_UNUSED, "tree_nodes[region].type != SEXPT_UNUSED");
    const int depth = storedDepth(region);
    if (depth <= SEXP_MAX_DEPTH) {
        return true;
    }
    // An operator inserted above the root is the formula's root now.
    const int root_after = formula_root_of(tree_nodes, region);

    QTreeWidgetItem* restored = nullptr;
    {
        auto blockers = sexp_tree_block_signals(this);
        if (snapshot.row >= 0) {
            QTreeWidgetItem* changed = snapshot.holder != nullptr ? snapshot.holder->takeChild(snapshot.row)
                                                                  : takeTopLevelItem(snapshot.row);
            delete changed;
        }
        tree_nodes = std::move(snapshot.nodes);
        total_nodes = snapshot.total_nodes;
        free_hint = snapshot.free_hint;
        root_node = snapshot.root_node;
        item_index = snapshot.item_index;
        if (snapshot.row >= 0) {
            restored = snapshot.items.release();
            if (snapshot.holder != nullptr) {
                snapshot.holder->insertChild(snapshot.row, restored);
                snapshot.holder->setData(0, Qt::UserRole, snapshot.holder_data);
            } else {
                insertTopLevelItem(snapshot.row, restored);
            }
            // The nodes of the branch show the copies now.
            std::vector<int> pending = {region};
            while (!pending.empty()) {
                const int n = pending.back();
                pending.pop_back();
                const auto found = snapshot.copies.find(tree_nodes[n].handle);
                if (found != snapshot.copies.end()) {
                    tree_nodes[n].handle = found->second;
                }
                for (int child = tree_nodes[n].child; child != -1; child = tree_nodes[child].next) {
                    pending.push_back(child);
                }
            }
            setBranchExpansion(restored, snapshot.expanded);
        }
    }
    if (root_after != snapshot.formula && snapshot.holder != nullptr) {
        // The host follows the formula's root back.
        emit rootNodeFormulaChanged(root_after, snapshot.formula);
    }
    selectNode(item_index);
    updateHelp(currentItem());
    refuseTooDeep(depth);
    return false;
}

void sexp_tree::refuseTooDeep(int depth)
{
    QMessageBox::warning(this, tr("Formula Too Deep"),
                         tr("This edit would nest the formula %1 levels of lists deep, more than the %2 a mission "
                            "file may hold. The formula is left as it was.")
                             .arg(depth)
                             .arg(SEXP_MAX_DEPTH),
                         QMessageBox::Ok);
}

void sexp_tree::noteModified()
{
    if (bounded_edits > 0) {
        modified_pending = true;
        return;
    }
    emit modified();
}

bool sexp_tree::clipboardWithinBound()
{
    const int depth = sexp_formula_depth(Sexp_clipboard);
    if (depth <= SEXP_MAX_DEPTH) {
        return true;
    }
    refuseTooDeep(depth);
    return false;
}

} // namespace kest
} // namespace mvo
