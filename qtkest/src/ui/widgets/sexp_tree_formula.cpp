// Formulas between the engine's node pool and the tree: loading copies an
// engine formula into tree nodes and builds its items, storing makes new
// engine nodes from tree nodes. Neither direction frees the other side.
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_variables.h"

#include <QTreeWidgetItem>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
        loadBranch(index, -1);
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
    if (sexp_is_unknown_operator(index)) {
        return loadOperator(index, -1);
    }
    Assertion(Sexp_nodes[index].subtype == SEXP_ATOM_OPERATOR, "Sexp_nodes[index].subtype == SEXP_ATOM_OPERATOR");
    return loadBranch(index, -1);
}

int sexp_tree::loadBranch(int index, int parent)
{
    int cur = -1;
    while (index != -1) {
        Assertion(Sexp_nodes[index].type != SEXP_NOT_USED, "Sexp_nodes[index].type != SEXP_NOT_USED");
        const int subtype = Sexp_nodes[index].subtype;

        if (subtype == SEXP_ATOM_LIST) {
            const int first = Sexp_nodes[index].first;
            if (first != -1 && sexp_is_unknown_operator(first)) {
                loadOperator(first, parent);
            } else {
                loadBranch(first, parent);
            }
        } else if (subtype == SEXP_ATOM_OPERATOR) {
            return loadOperator(index, parent);
        } else if (subtype == SEXP_ATOM_NUMBER || subtype == SEXP_ATOM_STRING) {
            const int kind = subtype == SEXP_ATOM_NUMBER ? SEXPT_NUMBER : SEXPT_STRING;
            cur = attachNode(parent, -1);
            if (Sexp_nodes[index].type & SEXP_FLAG_VARIABLE_REF) {
                char label[SEXP_TREE_TEXT_LENGTH];
                variable_label(label, sizeof(label), Sexp_nodes[index].text);
                setNodeContent(cur, kind | SEXPT_VARIABLE | SEXPT_VALID, label);
            } else {
                setNodeContent(cur, kind | SEXPT_VALID, Sexp_nodes[index].text);
            }
        } else {
            Assertion(0, "0");
        }

        if (index == pending_select_node && !pending_select_found) {
            pending_select_node = cur;
            pending_select_found = 1;
        }
        index = Sexp_nodes[index].rest;
    }
    return cur;
}

int sexp_tree::loadOperator(int index, int parent)
{
    const int node = attachNode(parent, -1);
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

    auto make = [this](int n, QTreeWidgetItem* under) {
        sexp_tree_node& tn = tree_nodes[n];
        QTreeWidgetItem* item;
        if (SEXPT_TYPE(tn.type) == SEXPT_OPERATOR) {
            tn.flags = OPERAND;
            item = appendItem(QString::fromUtf8(tn.text), iconFor(SEXP_TREE_ICON_OPERATOR), under);
        } else if (tn.type & SEXPT_VARIABLE) {
            tn.flags = 0;
            item = appendItem(QString::fromUtf8(tn.text), iconFor(SEXP_TREE_ICON_VARIABLE), under);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        } else {
            tn.flags = EDITABLE;
            item = appendItem(QString::fromUtf8(tn.text), iconFor(dataIconKind(n)), under);
        }
        tn.handle = item;
        return item;
    };

    QTreeWidgetItem* item = make(node, parent_item);
    for (int child = tree_nodes[node].child; child != -1; child = tree_nodes[child].next) {
        Assertion(tree_nodes[child].type & SEXPT_VALID, "tree_nodes[node].type & SEXPT_VALID");
        if (SEXPT_TYPE(tree_nodes[child].type) == SEXPT_OPERATOR) {
            buildItems(child, item);
        } else {
            Assertion(tree_nodes[child].child == -1, "tree_nodes[node].child == -1");
            make(child, item);
        }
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

    int first = -1;
    int last = NO_PREVIOUS_NODE;
    while (node != -1) {
        const sexp_tree_node& tn = tree_nodes[node];
        const int kind = SEXPT_TYPE(tn.type);
        int stored = -1;

        if (kind == SEXPT_OPERATOR) {
            const int arguments = storeBranch(tn.child, false);
            stored = sexp_node_alloc(tn.text, SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, arguments);
            if (tn.parent != -1 && !single) {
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

        if (first == -1) {
            first = stored;
        } else {
            Assertion(last != NO_PREVIOUS_NODE, "last != NO_PREVIOUS_NODE");
            Sexp_nodes[last].rest = stored;
        }
        last = stored;

        if (single) {
            break;
        }
        node = tree_nodes[node].next;
    }
    return first;
}

} // namespace kest
} // namespace mvo
