/*
 * Keeps formulas as linked nodes in a growing vector and shows them as items of the tree widget.
 * Nodes name one another by index (parent, first child, next), so the links survive when the pool
 * grows, while references into it do not. A slot is taken, linked under its parent and given
 * content, and later unlinked and freed with its branch; free_hint and total_nodes must follow
 * both ends of that path. The handle ties a node to its item, and a selection change is traced
 * back from item to node, then told to the host by signal.
 */
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "osapi/dialogs.h"

#include <QModelIndex>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstring>

namespace mvo {
namespace kest {

// ---- Signal blocking ----

std::vector<QSignalBlocker> sexp_tree_block_signals(QWidget* root)
{
    // The caller must hold the returned vector for as long as the silence is needed: each blocker
    // restores its widget's earlier state when it is destroyed, so nested use is fine.
    std::vector<QSignalBlocker> blockers;
    blockers.emplace_back(root);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        blockers.emplace_back(widget);
    }
    return blockers;
}

// ---- Construction ----

sexp_tree::sexp_tree(QWidget* parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setHeaderHidden(true);

    resetPool();

    connect(this, &QTreeWidget::itemSelectionChanged, this, &sexp_tree::onSelectionChanged);
    connect(this, &QTreeWidget::itemChanged, this, &sexp_tree::onItemChanged);
    connect(this, &QWidget::customContextMenuRequested, this, &sexp_tree::onContextMenuRequested);
}

sexp_tree::~sexp_tree() = default;

void sexp_tree::initializeEditor(Editor* editor_in, SexpTreeEditorInterface* interface_in)
{
    // A host's interface is only pointed at, so it must outlive its use by the tree.
    if (interface_in != nullptr) {
        editor_interface = interface_in;
    } else {
        // A second binding with null replaces (and deletes) the first base instance.
        default_interface = std::make_unique<SexpTreeEditorInterface>();
        editor_interface = default_interface.get();
    }
    editor = editor_in;
}

// ---- Pool ----

void sexp_tree::resetPool()
{
    // Only the nodes go here. The items stay in the view until rebuildItems clears them, and node
    // indexes held from before mean nothing afterwards.
    log_printf("Resetting dynamic tree node limit from %zu to %d...\n", tree_nodes.size(), 0);
    tree_nodes.clear();
    tree_nodes.shrink_to_fit();
    total_nodes = 0;
    free_hint = 0;
    pending_select_found = 0;
}

// Gives the lowest free slot, or -1 when the pool is full. This relies on free_hint never passing
// a free slot.
int sexp_tree::firstFreeNode() const
{
    // Searched from the start for every node, loading a long formula took
    // time the square of its length.
    for (std::size_t i = static_cast<std::size_t>(free_hint); i < tree_nodes.size(); ++i) {
        if (tree_nodes[i].type == SEXPT_UNUSED) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// May resize the vector, so a reference or pointer to a node must not be held across this call.
// The slot comes back without links and counted in total_nodes, ready for setNodeContent.
int sexp_tree::takeFreeNode()
{
    int node = firstFreeNode();
    if (node < 0) {
        const int old_size = static_cast<int>(tree_nodes.size());
        tree_nodes.resize(tree_nodes.size() + SEXP_TREE_POOL_GROWTH);
        log_printf("Bumping dynamic tree node limit from %d to %zu...\n", old_size, tree_nodes.size());
#if KEST_EXTRA_CHECKS
        for (std::size_t i = old_size; i < tree_nodes.size(); ++i) {
            const sexp_tree_node* item = &tree_nodes[i];
            Assertion(item->type == SEXPT_UNUSED, "item->type == SEXPT_UNUSED");
        }
#endif
        node = old_size;
    }

    // Every slot below the one taken is in use.
    free_hint = node + 1;
    sexp_tree_node& n = tree_nodes[node];
    // Marks the slot as used at once; left at SEXPT_UNUSED, it could be handed out again or be
    // missed by nodeOfItem.
    n.type = SEXPT_TAKEN;
    n.parent = -1;
    n.child = -1;
    n.next = -1;
    n.flags = 0;
    n.bare = false;
    safe_string_copy(LOCATION, n.text, sizeof(n.text), "<uninitialized tree node>");
    n.handle = nullptr;
    ++total_nodes;
    return node;
}

// Fills a slot that takeFreeNode has handed out; links, flags and handle stay as they are.
void sexp_tree::setNodeContent(int node, int type, const char* text)
{
    Assertion(type != SEXPT_UNUSED, "type != SEXPT_UNUSED");
    Assertion(node >= 0 && node < static_cast<int>(tree_nodes.size()), "node >= 0 && node < tree_nodes.size()");
    Assertion(tree_nodes[node].type != SEXPT_UNUSED, "tree_nodes[node].type != SEXPT_UNUSED");

    // A variable label holds a name and a value and gets the whole buffer of 66 characters; other
    // content is held to one token. Both limits include the closing zero.
    const std::size_t max_length = (type & SEXPT_VARIABLE) ? SEXP_TREE_TEXT_LENGTH : SEXP_TREE_TOKEN_LENGTH;
    Assertion(text == nullptr || std::strlen(text) < max_length, "strlen(text) < max_length");

    sexp_tree_node& n = tree_nodes[node];
    n.type = type;
    safe_string_copy(LOCATION, n.text, sizeof(n.text), text);
}

// last must really be the final argument of parent, or -1 when there is none: its next is
// overwritten, so any followers would drop out of the list. It spares long argument lists the walk
// that attachNode makes.
int sexp_tree::attachAfterLast(int parent, int last)
{
    const int node = takeFreeNode();
    if (parent != -1) {
        if (last == -1) {
            tree_nodes[parent].child = node;
        } else {
            tree_nodes[last].next = node;
        }
    }
    tree_nodes[node].parent = parent;
    return node;
}

int sexp_tree::lastChild(int node) const
{
    int last = -1;
    if (node != -1) {
        for (int i = tree_nodes[node].child; i != -1; i = tree_nodes[i].next) {
            last = i;
        }
    }
    return last;
}

int sexp_tree::attachNode(int parent, int sibling)
{
    // Taken before any link is read, and the nodes are indexed afresh below, because the pool may
    // move here.
    const int node = takeFreeNode();
    if (parent != -1) {
        int i = tree_nodes[parent].child;
        if (i == -1) {
            tree_nodes[parent].child = node;
        } else {
            // With arguments 4, 7, 9 and sibling 7 the walk stops at 7, so the new node gets next
            // 9 and 7 points to it. With sibling -1, or one not in the list, the walk ends at 9
            // and the new node comes last.
            while (i != sibling && tree_nodes[i].next != -1) {
                i = tree_nodes[i].next;
            }
            tree_nodes[node].next = tree_nodes[i].next;
            tree_nodes[i].next = node;
        }
    }
    tree_nodes[node].parent = parent;
    return node;
}

// Frees slots only: the node must already be out of its parent's list, and the items that showed
// the branch are not deleted here.
void sexp_tree::releaseChain(int node)
{
    Assertion(node != -1, "node != -1");
    // Depth first, each node before its arguments and those before its
    // followers. The chains still to free are kept in a list of their own,
    // not a call per level, so that a branch of any depth is freed.
    std::vector<int> chains;
    if (node != -1) {
        chains.push_back(node);
    }
    while (!chains.empty()) {
        const int n = chains.back();
        chains.pop_back();
        Assertion(tree_nodes[n].type != SEXPT_UNUSED, "tree_nodes[node].type != SEXPT_UNUSED");
        Assertion(total_nodes > 0, "total_nodes > 0");
        noteModified();
        tree_nodes[n].type = SEXPT_UNUSED;
        tree_nodes[n].handle = nullptr;
        // Lowering the hint keeps every slot below it in use; otherwise firstFreeNode would pass
        // over this one.
        free_hint = std::min(free_hint, n);
        --total_nodes;
        // The follower is pushed first so that the child is popped first. If 5 has child 6 and
        // follower 8, and 6 has follower 7, the order is 5, 6, 7, 8.
        if (tree_nodes[n].next != -1) {
            chains.push_back(tree_nodes[n].next);
        }
        if (tree_nodes[n].child != -1) {
            chains.push_back(tree_nodes[n].child);
        }
    }
}

// The node keeps its own parent and next, so a caller can still read where it stood. A node
// without a parent is left alone.
void sexp_tree::unlinkFromParent(int node)
{
    const int parent = tree_nodes[node].parent;
    if (parent != -1) {
        int i = tree_nodes[parent].child;
        if (i == node) {
            tree_nodes[parent].child = tree_nodes[node].next;
        } else {
            while (i != -1 && tree_nodes[i].next != node) {
                i = tree_nodes[i].next;
            }
            Assertion(i != -1, "i != -1");
            if (i != -1) {
                tree_nodes[i].next = tree_nodes[node].next;
            }
        }
    }
}

void sexp_tree::releaseNode(int node, bool keep_followers)
{
    const int parent = tree_nodes[node].parent;
    Assertion(parent != -1, "i != -1");
    unlinkFromParent(node);
    if (!keep_followers) {
        // Cut only after unlinking, which needs next to close the gap. Without the cut,
        // releaseChain would run on into the siblings that the parent still lists.
        tree_nodes[node].next = -1;
    }
    releaseChain(node);
}

// Counts node itself and those after it, not those before it; -1 gives 0.
int sexp_tree::countSiblings(int node) const
{
    int count = 0;
    for (; node != -1; node = tree_nodes[node].next) {
        ++count;
    }
    return count;
}

int sexp_tree::nodeOfItem(const QTreeWidgetItem* item) const
{
    // Nodes that have no item hold a null handle, so a null item would otherwise match one of
    // them.
    if (item == nullptr) {
        return -1;
    }
    // A freed slot shows nothing: the item it last showed is gone, and
    // another item may have been made where it was.
    for (std::size_t i = 0; i < tree_nodes.size(); ++i) {
        if (tree_nodes[i].handle == item && tree_nodes[i].type != SEXPT_UNUSED) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives -1 for an item that shows no node, such as a host's label item.
int sexp_tree::typeOfItem(const QTreeWidgetItem* item) const
{
    const int node = nodeOfItem(item);
    return node < 0 ? -1 : tree_nodes[node].type;
}

void sexp_tree::selectNode(int node)
{
    // Set here as well as in onSelectionChanged, which does not run while the widget's signals are
    // blocked.
    item_index = node;
    if (node < 0) {
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(tree_nodes[node].handle);
}

// Opens the items above the node but not the node's own item.
void sexp_tree::expandAncestors(int node)
{
    if (node < 0 || tree_nodes[node].handle == nullptr) {
        return;
    }
    for (QTreeWidgetItem* item = tree_nodes[node].handle->parent(); item != nullptr; item = item->parent()) {
        item->setExpanded(true);
    }
}

void sexp_tree::revealNode(int node)
{
    if (node < 0 || tree_nodes[node].handle == nullptr) {
        return;
    }
    expandAncestors(node);
    clearSelection();
    setCurrentItem(tree_nodes[node].handle);
    scrollToItem(tree_nodes[node].handle);
}

void sexp_tree::expandBelow(QTreeWidgetItem* item)
{
    if (item == nullptr) {
        return;
    }
    // Reached through the view's indexes, not a call per level, so that a
    // branch of any depth is expanded; each item before its parent.
    const std::vector<QModelIndex> order = branchIndexes(indexFromItem(item));
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        setExpanded(*at, true);
    }
}

QTreeWidgetItem* sexp_tree::makeItem(const QString& text, const QIcon& icon, QTreeWidgetItem* parent,
                                     QTreeWidgetItem* preceding)
{
    QTreeWidgetItem* item;
    if (parent != nullptr) {
        // Without a preceding item the new one goes in first, before any existing children, not
        // last.
        item = preceding != nullptr ? new QTreeWidgetItem(parent, preceding) : new QTreeWidgetItem();
        if (preceding == nullptr) {
            parent->insertChild(0, item);
        }
    } else {
        item = preceding != nullptr ? new QTreeWidgetItem(this, preceding) : new QTreeWidgetItem();
        if (preceding == nullptr) {
            insertTopLevelItem(0, item);
        }
    }
    // The item is already in the tree, so these changes emit itemChanged and would reach
    // onItemChanged; insertItemWithIcon blocks signals for that reason.
    item->setText(0, text);
    item->setIcon(0, icon);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

QTreeWidgetItem* sexp_tree::insertItem(const QString& text, int icon_kind, QTreeWidgetItem* parent,
                                       QTreeWidgetItem* preceding)
{
    return insertItemWithIcon(text, iconFor(icon_kind), parent, preceding);
}

QTreeWidgetItem* sexp_tree::insertItemWithIcon(const QString& text, const QIcon& icon, QTreeWidgetItem* parent,
                                               QTreeWidgetItem* preceding)
{
    auto blockers = sexp_tree_block_signals(this);
    return makeItem(text, icon, parent, preceding);
}

// Does not block signals itself, unlike insertItemWithIcon. In an empty list last is null, and the
// first place makeItem then uses is also the last.
QTreeWidgetItem* sexp_tree::appendItem(const QString& text, const QIcon& icon, QTreeWidgetItem* parent)
{
    QTreeWidgetItem* last = nullptr;
    if (parent != nullptr) {
        last = parent->childCount() > 0 ? parent->child(parent->childCount() - 1) : nullptr;
    } else {
        last = topLevelItemCount() > 0 ? topLevelItem(topLevelItemCount() - 1) : nullptr;
    }
    return makeItem(text, icon, parent, last);
}

void sexp_tree::rebuildItems()
{
    // If loading never met the wanted node, the field still holds an engine node number, which
    // must not be taken for a tree index.
    if (!pending_select_found) {
        pending_select_node = -1;
    }
    auto blockers = sexp_tree_block_signals(this);
    clear();
    // Only the formula rooted in slot 0 is shown; an empty pool or a free first slot leaves the
    // view empty.
    if (!tree_nodes.empty() && tree_nodes[0].type != SEXPT_UNUSED) {
        buildItems(0, nullptr);
    }
}

// ---- Selection ----

void sexp_tree::onSelectionChanged()
{
    QTreeWidgetItem* item = currentItem();
    updateHelp(item);
    if (item != nullptr) {
        // Set before the signal below, so that a slot asking for currentNode gets the new node. A
        // label item gives -1.
        item_index = nodeOfItem(item);
        QTreeWidgetItem* top = item;
        while (top->parent() != nullptr) {
            top = top->parent();
        }
        // The formula number is read from the topmost item, so any item in a branch reports the
        // same one. A top item without that data reports 0, while no current item reports -1.
        const QVariant formula = top->data(0, Qt::UserRole);
        emit selectedRootChanged(formula.isValid() ? formula.toInt() : 0);
    } else {
        emit selectedRootChanged(-1);
        item_index = -1;
        setCurrentItem(nullptr);
    }
}

} // namespace kest
} // namespace mvo
