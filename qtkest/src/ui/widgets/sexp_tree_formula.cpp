// Formulas between the engine's node pool and the tree: loading copies an
// engine formula into tree nodes and builds its items, storing makes new
// engine nodes from tree nodes. Neither direction frees the other side.
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_variables.h"

#include <QIcon>
#include <QList>
#include <QTreeWidgetItem>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace mvo {
namespace kest {

namespace {

// storeBranch's marker for "no engine node stored yet".
constexpr int NO_PREVIOUS_NODE = -9;

// "name(value)" of a variable reference. A reference whose variable is gone
// (a file may name one the mission does not declare) keeps its name with an
// empty value, so that it stores back as the same reference.
void variable_label(char* out, std::size_t size, const char* name)
{
    const int sexp_var_index = get_index_sexp_variable_name(name);
    const char* value = sexp_var_index > -1 ? Sexp_variables[sexp_var_index].text : "";
    std::snprintf(out, size, "%s(%s)", name, value);
}

} // namespace

void sexp_tree::loadFormula(int index, const char* default_text)
{
    resetPool();
    root_node = 0;

    if (index == -1) {
        const int node = attachNode(-1, -1);
        setNodeContent(node, SEXPT_OPERATOR | SEXPT_VALID, default_text);
    } else if (sexp_is_unknown_operator(index)) {
        loadOperator(index, -1);
    } else if (Sexp_nodes[index].subtype == SEXP_ATOM_NUMBER) {
        // A number standing for a whole formula reads as a truth value.
        const int node = attachNode(-1, -1);
        const bool is_true = std::atoi(Sexp_nodes[index].text) != 0;
        setNodeContent(node, SEXPT_OPERATOR | SEXPT_VALID, is_true ? "true" : "false");
    } else {
        Assertion(Sexp_nodes[index].subtype == SEXP_ATOM_OPERATOR, "Sexp_nodes[index].subtype == SEXP_ATOM_OPERATOR");
        loadOperator(index, -1);
    }

    rebuildItems();
}

int sexp_tree::loadRootFormula(int index, bool valid, const char* default_text)
{
    if (index == -1) {
        const int node = attachNode(-1, -1);
        setNodeContent(node, valid ? (SEXPT_OPERATOR | SEXPT_VALID) : SEXPT_OPERATOR, default_text);
        return node;
    }
    if (!sexp_is_unknown_operator(index)) {
        Assertion(Sexp_nodes[index].subtype == SEXP_ATOM_OPERATOR, "Sexp_nodes[index].subtype == SEXP_ATOM_OPERATOR");
    }
    return loadOperator(index, -1);
}

// The engine chain from index holds the arguments of the tree node parent: a
// list is a nested call, whose operator atom comes first in it and whose
// arguments follow that atom; an operator atom that stands bare among the
// arguments is a call without arguments, and the atoms after it are its
// siblings, as the writer has them. The walk keeps the lists it is inside
// in a list of its own instead of a call per level, and appends each node
// after the last one it made, so that a formula of any length and depth
// loads in time that grows with it.
int sexp_tree::loadBranch(int index, int parent)
{
    struct chain {
        int index;      // the next engine node of the list
        int parent;     // the tree node its elements go under
        int last;       // parent's last argument so far
        int result;     // the last node made for this list (step 7's current result)
        bool flattened; // a list without an operator, whose elements go to the enclosing call
    };
    std::vector<chain> chains;
    chains.push_back({index, parent, lastChild(parent), -1, false});
    int result = -1;

    while (!chains.empty()) {
        chain& level = chains.back();
        const int current = level.index;
        if (current == -1) {
            const chain done = level;
            chains.pop_back();
            if (chains.empty()) {
                result = done.result;
            } else if (done.flattened) {
                chains.back().last = done.last;
            }
            continue;
        }
        Assertion(Sexp_nodes[current].type != SEXP_NOT_USED, "Sexp_nodes[index].type != SEXP_NOT_USED");
        level.index = Sexp_nodes[current].rest;
        const int subtype = Sexp_nodes[current].subtype;
        const int tree_parent = level.parent;

        if (subtype == SEXP_ATOM_LIST) {
            const int first = Sexp_nodes[current].first;
            const bool call = first != -1 &&
                              (sexp_is_unknown_operator(first) ||
                               (SEXP_NODE_TYPE(first) == SEXP_ATOM && Sexp_nodes[first].subtype == SEXP_ATOM_OPERATOR));
            if (call) {
                const int node = attachAfterLast(tree_parent, level.last);
                setNodeContent(node, SEXPT_OPERATOR | SEXPT_VALID, Sexp_nodes[first].text);
                level.last = node;
                if (first == pending_select_node && !pending_select_found) {
                    pending_select_node = node;
                    pending_select_found = 1;
                }
                // The list keeps its result: a pending node that is the list
                // itself takes the node made before it.
                if (current == pending_select_node && !pending_select_found) {
                    pending_select_node = level.result;
                    pending_select_found = 1;
                }
                chains.push_back({Sexp_nodes[first].rest, node, -1, -1, false});
                continue;
            }
            if (current == pending_select_node && !pending_select_found) {
                pending_select_node = level.result;
                pending_select_found = 1;
            }
            if (first != -1) {
                chains.push_back({first, tree_parent, level.last, -1, true});
            }
            continue;
        }

        int node = -1;
        if (subtype == SEXP_ATOM_OPERATOR) {
            node = attachAfterLast(tree_parent, level.last);
            setNodeContent(node, SEXPT_OPERATOR | SEXPT_VALID, Sexp_nodes[current].text);
            tree_nodes[node].bare = true;
        } else if (subtype == SEXP_ATOM_NUMBER || subtype == SEXP_ATOM_STRING) {
            const int kind = subtype == SEXP_ATOM_NUMBER ? SEXPT_NUMBER : SEXPT_STRING;
            node = attachAfterLast(tree_parent, level.last);
            if (Sexp_nodes[current].type & SEXP_FLAG_VARIABLE_REF) {
                char label[SEXP_TREE_TEXT_LENGTH];
                variable_label(label, sizeof(label), Sexp_nodes[current].text);
                setNodeContent(node, kind | SEXPT_VARIABLE | SEXPT_VALID, label);
            } else {
                setNodeContent(node, kind | SEXPT_VALID, Sexp_nodes[current].text);
            }
        } else {
            Assertion(0, "0");
        }
        if (node != -1) {
            level.last = node;
            level.result = node;
        }
        if (current == pending_select_node && !pending_select_found) {
            pending_select_node = level.result;
            pending_select_found = 1;
        }
    }
    return result;
}

int sexp_tree::loadOperator(int index, int parent)
{
    const int node = attachAfterLast(parent, lastChild(parent));
    setNodeContent(node, SEXPT_OPERATOR | SEXPT_VALID, Sexp_nodes[index].text);
    if (index == pending_select_node && !pending_select_found) {
        pending_select_node = node;
        pending_select_found = 1;
    }
    loadBranch(Sexp_nodes[index].rest, node);
    return node;
}

void sexp_tree::buildItems(int node, QTreeWidgetItem* parent_item)
{
    Assertion(node >= 0 && node < (int)tree_nodes.size(), "node >= 0 && node < (int) tree_nodes.size()");
    if (node < 0 || node >= static_cast<int>(tree_nodes.size())) {
        return;
    }
    auto blockers = sexp_tree_block_signals(this);

    // An icon is read once per build, not once per item.
    std::array<QIcon, SEXP_TREE_ICON_COMMENT + 1> icons;
    auto icon = [&icons](int kind) -> const QIcon& {
        QIcon& cached = icons[static_cast<std::size_t>(kind)];
        if (cached.isNull()) {
            cached = iconFor(kind);
        }
        return cached;
    };
    // The item of node n, the position-th argument of its parent, made apart
    // from the widget.
    auto make = [&](int n, int position) {
        sexp_tree_node& tn = tree_nodes[n];
        int kind = SEXP_TREE_ICON_OPERATOR;
        if (SEXPT_TYPE(tn.type) == SEXPT_OPERATOR) {
            tn.flags = OPERAND;
        } else if (tn.type & SEXPT_VARIABLE) {
            tn.flags = 0;
            kind = SEXP_TREE_ICON_VARIABLE;
        } else {
            tn.flags = EDITABLE;
            kind = position < 0 ? dataIconKind(n) : sexp_tree_data_icon_kind(position);
        }
        auto* item = new QTreeWidgetItem();
        item->setText(0, QString::fromUtf8(tn.text));
        item->setIcon(0, icon(kind));
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsEditable;
        if (tn.flags == 0) {
            flags &= ~Qt::ItemIsEditable;
        }
        item->setFlags(flags);
        tn.handle = item;
        return item;
    };

    // The items are made apart from the widget, each operator's arguments
    // added to it at once, and the whole branch then joins the widget: an
    // item added to the widget one at a time after its last sibling costs a
    // search of its siblings. The operators whose arguments are still to
    // make are kept in a list instead of a call per level.
    QTreeWidgetItem* top = make(node, -1);
    std::vector<std::pair<int, QTreeWidgetItem*>> pending = {{node, top}};
    while (!pending.empty()) {
        const auto [op, item] = pending.back();
        pending.pop_back();
        QList<QTreeWidgetItem*> arguments;
        int position = 0;
        for (int child = tree_nodes[op].child; child != -1; child = tree_nodes[child].next, ++position) {
            Assertion(tree_nodes[child].type & SEXPT_VALID, "tree_nodes[node].type & SEXPT_VALID");
            QTreeWidgetItem* argument = make(child, position);
            if (SEXPT_TYPE(tree_nodes[child].type) == SEXPT_OPERATOR) {
                pending.emplace_back(child, argument);
            } else {
                Assertion(tree_nodes[child].child == -1, "tree_nodes[node].child == -1");
            }
            arguments.append(argument);
        }
        item->addChildren(arguments);
    }
    if (parent_item != nullptr) {
        parent_item->addChild(top);
    } else {
        addTopLevelItem(top);
    }
}

void sexp_tree::resetTree(const char* text)
{
    resetPool();
    if (text == nullptr) {
        return;
    }
    {
        auto blockers = sexp_tree_block_signals(this);
        clear();
    }
    if (text[0] != '\0') {
        const int node = attachNode(-1, -1);
        setNodeContent(node, SEXPT_OPERATOR | SEXPT_VALID, text);
        rebuildItems();
    }
}

int sexp_tree::storeFormula(int node)
{
    if (node == -1) {
        node = root_node;
    }
    Assertion(node >= 0, "node >= 0");
    if (node < 0) {
        return -1;
    }
    Assertion(tree_nodes[node].type == (SEXPT_OPERATOR | SEXPT_VALID),
              "tree_nodes[node].type == (SEXPT_OPERATOR | SEXPT_VALID)");
    Assertion(tree_nodes[node].next == -1, "tree_nodes[node].next == -1");
    return storeBranch(node, false);
}

int sexp_tree::storeBranch(int node, bool single)
{
    if (node == -1) {
        return -1;
    }

    // Each chain of arguments being stored: the node it has reached, and the
    // engine nodes stored for it so far. An operator's arguments are stored
    // before the operator (its atom takes them at once), as a chain of their
    // own on this list: the chains are kept here, not in a call per level, so
    // that a formula of any depth is stored.
    struct chain {
        int node;
        bool single;
        int first;
        int last;
    };
    std::vector<chain> chains = {{node, single, -1, NO_PREVIOUS_NODE}};
    // The first engine node of the chain finished last, for the operator
    // whose arguments it holds.
    int finished = -1;
    bool arguments_done = false;
    while (true) {
        chain& c = chains.back();
        const sexp_tree_node& tn = tree_nodes[c.node];
        const int kind = SEXPT_TYPE(tn.type);
        int stored = -1;

        if (kind == SEXPT_OPERATOR && tn.bare && tn.child == -1 && tn.parent != -1 && !c.single) {
            // Bare as it was loaded, and a node of its own: the shared "true"
            // and "false" keep no link to a following argument.
            stored = sexp_node_alloc_unshared(tn.text, SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
        } else if (kind == SEXPT_OPERATOR) {
            if (!arguments_done && tn.child != -1) {
                chains.push_back({tn.child, false, -1, NO_PREVIOUS_NODE});
                continue;
            }
            const int arguments = arguments_done ? finished : -1;
            arguments_done = false;
            stored = sexp_node_alloc(tn.text, SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, arguments);
            if (tn.parent != -1 && !c.single) {
                stored = sexp_node_alloc("", SEXP_LIST, SEXP_ATOM_LIST, stored, -1);
            }
        } else if (kind & (SEXPT_NUMBER | SEXPT_STRING)) {
            const int subtype = (kind & SEXPT_NUMBER) ? SEXP_ATOM_NUMBER : SEXP_ATOM_STRING;
            if (kind & SEXPT_VARIABLE) {
                // The engine keeps the variable's name; the value is the label's alone.
                const char* open = std::strchr(tn.text, '(');
                const std::size_t var_name_length = open != nullptr ? static_cast<std::size_t>(open - tn.text)
                                                                     : std::strlen(tn.text);
                Assertion(var_name_length < TOKEN_LENGTH - 1, "var_name_length < TOKEN_LENGTH - 1");
                char name[TOKEN_LENGTH] = {};
                std::memcpy(name, tn.text, std::min(var_name_length, static_cast<std::size_t>(TOKEN_LENGTH - 1)));
                stored = sexp_node_alloc(name, SEXP_ATOM | SEXP_FLAG_VARIABLE_REF, subtype, -1, -1);
            } else {
                stored = sexp_node_alloc(tn.text, SEXP_ATOM, subtype, -1, -1);
            }
        } else {
            Assertion(0, "0");
        }

        if (c.first == -1) {
            c.first = stored;
        } else {
            Assertion(c.last != NO_PREVIOUS_NODE, "last != NO_PREVIOUS_NODE");
            Sexp_nodes[c.last].rest = stored;
        }
        c.last = stored;

        const int next = tree_nodes[c.node].next;
        if (!c.single && next != -1) {
            c.node = next;
            continue;
        }
        // The chain is done: its first node is the result, or the arguments
        // of the operator the chain before it stands at.
        finished = c.first;
        chains.pop_back();
        if (chains.empty()) {
            return finished;
        }
        arguments_done = true;
    }
}

} // namespace kest
} // namespace mvo
