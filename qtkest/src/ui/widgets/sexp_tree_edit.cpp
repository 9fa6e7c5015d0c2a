// Editing operations of the formula tree: in-place label edits, operators
// added, replaced and inserted above, data chosen, branches moved, deleting,
// the clipboard shared by all trees, and variable references with the
// re-check of an operator's arguments after one of them changed.
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_variables.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <QMessageBox>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace mvo {
namespace kest {

namespace {

constexpr int OPERATOR_ICON_PATH_KIND = SEXP_TREE_ICON_OPERATOR;

int op_count()
{
    return static_cast<int>(Operators.size());
}

// Edit distance over bytes: insertions and deletions cost 2, a substitution 3.
int edit_distance(const std::string& a, const std::string& b)
{
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = static_cast<int>(j) * 2;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous row's value one column to the left. It has to be saved
        // before row[0] and row[j] are overwritten, because the row is updated in place and the
        // substitution cost is built on that old value.
        int diagonal = row[0];
        row[0] = static_cast<int>(i) * 2;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            const int substitute = diagonal + (a[i - 1] == b[j - 1] ? 0 : 3);
            row[j] = std::min({above + 2, row[j - 1] + 2, substitute});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

// ---- Label editing ----

void sexp_tree::beginLabelEdit(QTreeWidgetItem* item)
{
    if (item == nullptr) {
        return;
    }
    // onItemChanged acts on a change while this flag is set, which is how it tells a label typed
    // by the user from text the program puts into an item. It is set before the editor opens so
    // that the commit finds it in place.
    label_edit_pending = true;
    editItem(item, 0);
}

// Editors that Qt opens by itself, for instance on a double click or a key, do not come through
// beginLabelEdit, so the flag is raised here too, once the base class reports that an editor
// really opened.
bool sexp_tree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTreeWidget::edit(index, trigger, event);
    if (editing) {
        label_edit_pending = true;
    }
    return editing;
}

// The flag drops after the base class has closed the editor. An edit that is cancelled, or ends
// with the text unchanged, brings no item change to clear it, and the next change made by the
// program would otherwise be taken for typing.
void sexp_tree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    label_edit_pending = false;
}

void sexp_tree::editCurrentLabel()
{
    beginLabelEdit(currentItem());
}

void sexp_tree::addStringAndEdit()
{
    // The word is placeholder content that the user types over. addData gives the new node's
    // index, or a negative value when nothing was added, and then there is no item to edit.
    const int node = addData("string", CHOICE_TEXT);
    if (node >= 0) {
        beginLabelEdit(tree_nodes[node].handle);
    }
}

void sexp_tree::addNumberAndEdit()
{
    const int node = addData("number", CHOICE_NUMBER);
    if (node >= 0) {
        beginLabelEdit(tree_nodes[node].handle);
    }
}

// Carries a finished label edit into the node. The item already shows the typed text at this
// point, so each refusal has to put the node's own text back, with signals blocked to keep that
// from coming in as another change.
void sexp_tree::onItemChanged(QTreeWidgetItem* item, int column)
{
    (void)column;
    if (!label_edit_pending || item == nullptr) {
        return;
    }
    label_edit_pending = false;
    const std::string typed = item->text(0).toStdString();
    if (typed.empty()) {
        // Nothing typed: the node keeps its text and the item shows it again.
        const int node = nodeOfItem(item);
        if (node >= 0) {
            auto blockers = sexp_tree_block_signals(this);
            item->setText(0, QString::fromUtf8(tree_nodes[node].text));
        }
        return;
    }

    const int node = nodeOfItem(item);
    // An item without a node is the label of a whole formula. Its root node is kept in the item's
    // user data, with 0 standing in where none was set, and the new name is left to whoever
    // listens to the signal.
    if (node < 0) {
        const QVariant formula = item->data(0, Qt::UserRole);
        const int root = formula.isValid() ? formula.toInt() : 0;
        selectNode(root);
        emit rootNodeRenamed(root);
        return;
    }

    bool accepted = true;
    std::string text = typed;
    const int kind = SEXPT_TYPE(tree_nodes[node].type);
    if (kind == SEXPT_OPERATOR) {
        // Typed text is not taken literally for an operator: it snaps to the nearest name that
        // fits the place. The item shows that name before the operator is applied, and the node is
        // selected first because applyOperatorChoice takes no node and works on the current one.
        text = closestOperatorName(typed, node);
        if (text.empty()) {
            return;
        }
        {
            auto blockers = sexp_tree_block_signals(this);
            item->setText(0, QString::fromUtf8(text.c_str()));
        }
        selectNode(node);
        const int op = get_operator_index(text.c_str());
        if (op < 0) {
            accepted = false;
        } else if (!applyOperatorChoice(op, true)) {
            // Refused as too deep: the node and its branch are as they were,
            // shown by new items; the label shows the node's text again.
            auto blockers = sexp_tree_block_signals(this);
            if (QTreeWidgetItem* shown = tree_nodes[node].handle) {
                shown->setText(0, QString::fromUtf8(tree_nodes[node].text));
            }
            return;
        }
    } else if (kind & SEXPT_NUMBER) {
        Assertion(tree_nodes[node].parent >= 0, "parent_node >= 0");
        // atoi reads the typed text, so "-5" in a place for a positive number brings up the
        // message and the label goes back to the old value, while "0" is accepted.
        if (tree_nodes[node].parent >= 0 && argumentKindOfNode(node) == SEXP_ARG_POSITIVE &&
            std::atoi(typed.c_str()) < 0) {
            QMessageBox::critical(this, tr("Invalid Number"), tr("Can not enter a negative value"), QMessageBox::Ok);
            accepted = false;
        }
    }

    if (accepted) {
        noteModified();
        // The text is cut to fit before escaping and again after it, since escaping can make it
        // longer. Cutting by the unicode helper rather than by the final copy is meant to keep a
        // multi-byte character from being split at the end of the node's buffer.
        unicode::truncate_to_bytes(text, SEXP_TREE_TOKEN_LENGTH - 1);
        lcl_escape_text(text);
        unicode::truncate_to_bytes(text, SEXP_TREE_TOKEN_LENGTH - 1);
        safe_string_copy(LOCATION, tree_nodes[node].text, sizeof(tree_nodes[node].text), text.c_str());
    } else {
        auto blockers = sexp_tree_block_signals(this);
        item->setText(0, QString::fromUtf8(tree_nodes[node].text));
    }
}

// Considers the operators whose return type fits the argument position the node stands in, and
// takes the one with the smallest edit distance. On a tie the earlier one in Operators wins,
// because a later one must be strictly closer. Without a parent operator, or when no operator
// fits, the typed text comes back unchanged.
std::string sexp_tree::closestOperatorName(const std::string& typed, int node) const
{
    const int parent = node >= 0 ? tree_nodes[node].parent : -1;
    const int parent_op = parent >= 0 ? operatorOfNode(parent) : -1;
    if (parent_op < 0) {
        return typed;
    }
    const int kind = query_operator_argument_type(parent_op, childPosition(parent, node));
    int best = -1;
    int best_distance = 0;
    for (int i = 0; i < op_count(); ++i) {
        if (!sexp_return_kind_accepted(kind, query_operator_return_type(i))) {
            continue;
        }
        const int distance = edit_distance(typed, Operators[i].name);
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best >= 0 ? Operators[best].name : typed;
}

int sexp_tree::argumentKindOfNode(int node) const
{
    const int parent = tree_nodes[node].parent;
    Assertion(parent >= 0, "parent >= 0");
    if (parent < 0) {
        return SEXP_ARG_NONE;
    }
    const int op = operatorOfNode(parent);
    return op >= 0 ? query_operator_argument_type(op, childPosition(parent, node)) : SEXP_ARG_NONE;
}

// Compares without regard to ASCII case and stops after five matches. Slots past the returned
// count hold -1, so two matches give two node indices followed by three times -1.
int sexp_tree::findEditableByText(const char* text, int found[5]) const
{
    int count = 0;
    for (int i = 0; i < 5; ++i) {
        found[i] = -1;
    }
    for (std::size_t i = 0; i < tree_nodes.size() && count < 5; ++i) {
        const sexp_tree_node& n = tree_nodes[i];
        if (n.type != SEXPT_UNUSED && (n.flags & EDITABLE) && stricmp_ascii(n.text, text) == 0) {
            found[count++] = static_cast<int>(i);
        }
    }
    return count;
}

// ---- Operators ----

void sexp_tree::insertOperatorAbove(int op)
{
    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0 || op < 0 || op >= op_count()) {
        return;
    }
    // The branch goes one level deeper, beside the new operator's defaults.
    const int parent = tree_nodes[item_index].parent;
    boundedEdit(parent != -1 ? parent : item_index, [&] { insertOperatorAboveUnchecked(op); });
}

void sexp_tree::insertOperatorAboveUnchecked(int op)
{
    const int current = item_index;
    const int parent = tree_nodes[current].parent;
    const char* name = Operators[op].name.c_str();
    // The new node goes in directly after the current one, which then moves beneath it, so the new
    // node ends up in the old place. With arguments A, B, C and B current, the chain becomes A, B,
    // new, C and then A, new, C with B under new.
    const int node = attachNode(parent, current);
    setNodeContent(node, CHOICE_OPERATOR, name);
    tree_nodes[node].flags = tree_nodes[current].flags;

    QTreeWidgetItem* current_item = tree_nodes[current].handle;
    QTreeWidgetItem* under = nullptr;
    if (parent == -1) {
        // A tree of one formula shows its root without a label item, whatever
        // the host's options: the new node is then the tree's root.
        QTreeWidgetItem* label = current_item != nullptr ? current_item->parent() : nullptr;
        if (label != nullptr && editor_interface != nullptr &&
            editor_interface->options()[TreeOption::RootsHaveLabels]) {
            // A labelled formula is known by the root node in its label's user data, so both the
            // listeners and the label have to learn the new root. Otherwise the label would go on
            // pointing at a node that is now an argument.
            emit rootNodeFormulaChanged(current, node);
            under = label;
            under->setData(0, Qt::UserRole, node);
        } else {
            root_node = node;
        }
    } else {
        under = tree_nodes[parent].handle;
    }
    {
        auto blockers = sexp_tree_block_signals(this);
        tree_nodes[node].handle =
            makeItem(QString::fromUtf8(name), iconFor(OPERATOR_ICON_PATH_KIND), under, current_item);
    }

    moveBranch(current, node);
    // addDefaultArgument is given no node, so the new operator must be current before its defaults
    // are added. The count starts at 1 because the moved branch already is argument 0: an operator
    // needing three arguments gets defaults for positions 1 and 2.
    selectNode(node);
    for (int i = 1; i < Operators[op].min_args; ++i) {
        addDefaultArgument(op, i);
    }
    tree_nodes[node].handle->setExpanded(true);
    noteModified();
}

// Takes the node with everything below it out of its old chain and appends it as the last argument
// of new_parent. With new_parent at -1 it becomes a root, and its item goes to the top level. The
// next link is cleared, or the old siblings would come along.
void sexp_tree::moveBranch(int node, int new_parent)
{
    if (node < 0) {
        return;
    }
    unlinkFromParent(node);
    tree_nodes[node].parent = new_parent;
    tree_nodes[node].next = -1;

    QTreeWidgetItem* target = nullptr;
    if (new_parent != -1) {
        int i = tree_nodes[new_parent].child;
        if (i == -1) {
            tree_nodes[new_parent].child = node;
        } else {
            while (tree_nodes[i].next != -1) {
                i = tree_nodes[i].next;
            }
            tree_nodes[i].next = node;
        }
        target = tree_nodes[new_parent].handle;
    }
    if (tree_nodes[node].handle != nullptr) {
        auto blockers = sexp_tree_block_signals(this);
        moveItems(tree_nodes[node].handle, target);
    }
}

void sexp_tree::moveItems(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    // The items themselves move, with their nodes' handles: a copy of each
    // made the move look up each item's node in the whole pool. The view
    // forgets what it had expanded in a branch taken out of it.
    const std::vector<char> expanded = branchExpansion(source);
    // Neither removeChild nor takeTopLevelItem deletes the item: between here and the add below,
    // the branch belongs to no tree and this function alone holds it.
    if (QTreeWidgetItem* parent = source->parent()) {
        parent->removeChild(source);
    } else {
        takeTopLevelItem(indexOfTopLevelItem(source));
    }
    if (target != nullptr) {
        target->addChild(source);
    } else {
        addTopLevelItem(source);
    }
    setBranchExpansion(source, expanded);
}

// ---- Data ----

void sexp_tree::releaseArgumentsOfCurrent()
{
    sexp_tree_node& n = tree_nodes[item_index];
    if (n.child != -1) {
        releaseChain(n.child);
    }
    tree_nodes[item_index].child = -1;
    auto blockers = sexp_tree_block_signals(this);
    if (QTreeWidgetItem* item = tree_nodes[item_index].handle) {
        qDeleteAll(item->takeChildren());
    }
}

void sexp_tree::replaceData(const char* text, int type)
{
    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0) {
        return;
    }
    // The re-check of the parent's arguments may make another of them an
    // operator.
    const int parent = tree_nodes[item_index].parent;
    boundedEdit(parent != -1 ? parent : item_index, [&] { replaceDataUnchecked(text, type); });
}

// The node keeps its index and its item; what changes is the content. The content is set before
// the icon is asked for, since dataIconKind looks at the node, and the parent's arguments are
// checked after that so that they are judged against the new value.
void sexp_tree::replaceDataUnchecked(const char* text, int type)
{
    const int node = item_index;
    releaseArgumentsOfCurrent();
    setNodeContent(node, type, text);
    {
        auto blockers = sexp_tree_block_signals(this);
        if (QTreeWidgetItem* item = tree_nodes[node].handle) {
            item->setText(0, QString::fromUtf8(text));
            item->setIcon(0, iconFor(dataIconKind(node)));
            // The node may have been a variable reference, whose item is locked against editing,
            // so the flag is put back here along with EDITABLE on the node.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    tree_nodes[node].flags = EDITABLE;
    recheckArguments(tree_nodes[node].parent);
    noteModified();
    updateHelp(tree_nodes[node].handle);
}

// position counts from 0 along the listing of values for one argument. When replacing, the owner
// is the current node's parent; when adding, it is the current node itself. The argument number
// comes from the matching index member, which must be set before this call.
void sexp_tree::chooseData(int position, bool replace)
{
    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0) {
        return;
    }
    const int owner = replace ? tree_nodes[item_index].parent : item_index;
    const int op = operatorOfNode(owner);
    Assertion(op >= 0, "op >= 0");
    if (op < 0) {
        return;
    }
    const int argnum = replace ? replace_argument_index : add_argument_index;
    sexp_choice_item* list = getListing(query_operator_argument_type(op, argnum), owner, argnum);
    Assertion(list != nullptr, "list");
    const sexp_choice_item* entry = list;
    for (int i = 0; entry != nullptr && i < position; ++i) {
        entry = entry->next;
    }
    if (entry != nullptr && SEXPT_TYPE(entry->type) != SEXPT_OPERATOR && entry->op < 0) {
        if (replace) {
            replaceData(entry->text.c_str(), entry->type);
        } else {
            addData(entry->text.c_str(), entry->type);
        }
    } else {
        Assertion(false, "(SEXPT_TYPE(ptr->type) != SEXPT_OPERATOR) && (ptr->op < 0)");
    }
    // The list belongs to this function. The text passed to replaceData or addData lives in one of
    // its entries, so it is freed after they return.
    sexp_choice_item::freeList(list);
}

// ---- Deleting and the clipboard ----

void sexp_tree::deleteCurrent()
{
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr) {
        return;
    }
    // With no current node the selected item is a formula's label. The signal goes out before the
    // nodes are released, so that listeners can still read the formula, and the item is deleted
    // last.
    if (item_index == -1 && editor_interface != nullptr && editor_interface->options()[TreeOption::LabelsDeletable]) {
        const QVariant formula = item->data(0, Qt::UserRole);
        item_index = formula.isValid() ? formula.toInt() : 0;
        const int root = item_index;
        emit rootNodeDeleted(root);
        releaseChain(root);
        item_index = -1;
        {
            auto blockers = sexp_tree_block_signals(this);
            delete item;
        }
        noteModified();
        return;
    }

    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0) {
        return;
    }
    const int parent = tree_nodes[item_index].parent;
    Assertion(parent != -1 && tree_nodes[parent].handle == item->parent(),
              "parent != -1 && tree_nodes[parent].handle == h_parent");
    // A formula's root is not deleted this way, since it has no parent to fall back on. The check
    // against the item's parent makes sure that the selected item and item_index mean the same
    // node before either is destroyed.
    if (parent == -1 || tree_nodes[parent].handle != item->parent()) {
        return;
    }
    releaseNode(item_index);
    item_index = -1;
    {
        auto blockers = sexp_tree_block_signals(this);
        delete item;
    }
    selectNode(parent);
    noteModified();
}

void sexp_tree::copyCurrent()
{
    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0) {
        return;
    }
    // The clipboard owns its engine nodes. The old formula loses its persistent mark before it is
    // freed, and the new one is marked as soon as it is stored. Passing true stores the node with
    // its arguments but without its siblings or an enclosing list, which is why clipboardUsable
    // expects an atom and not a list.
    if (Sexp_clipboard > -1) {
        sexp_clear_persistent_mark(Sexp_clipboard);
        sexp_free_formula(Sexp_clipboard);
    }
    Sexp_clipboard = storeBranch(item_index, true);
    sexp_set_persistent_mark(Sexp_clipboard);
}

void sexp_tree::cutCurrent()
{
    // The copy comes first because deleting releases the nodes it is made from. What was copied
    // stays on the clipboard even if deleteCurrent declines to remove the node.
    copyCurrent();
    deleteCurrent();
}

bool sexp_tree::clipboardUsable()
{
    Assertion((Sexp_clipboard > -1) && (Sexp_nodes[Sexp_clipboard].type != SEXP_NOT_USED),
              "(Sexp_clipboard > -1) && (Sexp_nodes[Sexp_clipboard].type != SEXP_NOT_USED)");
    if (Sexp_clipboard < 0 || Sexp_clipboard >= Num_sexp_nodes || Sexp_nodes[Sexp_clipboard].type == SEXP_NOT_USED) {
        return false;
    }
    Assertion(Sexp_nodes[Sexp_clipboard].subtype != SEXP_ATOM_LIST,
              "Sexp_nodes[Sexp_clipboard].subtype != SEXP_ATOM_LIST");
    return Sexp_nodes[Sexp_clipboard].subtype != SEXP_ATOM_LIST;
}

// The operator's atom is already in the tree as the current node, so loading starts at the atom's
// rest, its first argument. Nodes that were there before have items and are skipped: with two old
// arguments and three loaded, items are built for positions 2, 3 and 4.
void sexp_tree::loadClipboardArguments()
{
    const int before = countSiblings(tree_nodes[item_index].child);
    loadBranch(Sexp_nodes[Sexp_clipboard].rest, item_index);
    int child = tree_nodes[item_index].child;
    for (int i = 0; child != -1 && i < before; ++i) {
        child = tree_nodes[child].next;
    }
    for (; child != -1; child = tree_nodes[child].next) {
        buildItems(child, tree_nodes[item_index].handle);
    }
}

void sexp_tree::pasteReplace()
{
    if (item_index < 0 || !clipboardUsable() || !clipboardWithinBound()) {
        return;
    }
    const int subtype = Sexp_nodes[Sexp_clipboard].subtype;
    if (subtype != SEXP_ATOM_OPERATOR && subtype != SEXP_ATOM_NUMBER && subtype != SEXP_ATOM_STRING) {
        Assertion(0, "0");
        return;
    }
    // Data in the node's place has the parent's arguments checked again.
    const int parent = tree_nodes[item_index].parent;
    // An operator is pasted within the current node's own branch, so that branch is enough as the
    // region for it.
    const int region = subtype != SEXP_ATOM_OPERATOR && parent != -1 ? parent : item_index;
    bool pasted = false;
    const bool kept = boundedEdit(region, [&] {
        const sexp_node& clip = Sexp_nodes[Sexp_clipboard];
        if (clip.subtype == SEXP_ATOM_OPERATOR) {
            replaceOperator(CTEXT(Sexp_clipboard));
            loadClipboardArguments();
            pasted = true;
            return;
        }
        const bool number = clip.subtype == SEXP_ATOM_NUMBER;
        Assertion(clip.rest == -1, "Sexp_nodes[Sexp_clipboard].rest == -1");
        // The stored reference holds the variable's name without its value, so the variable is
        // looked up again and its label is rebuilt with the value it has now. If the name is not
        // found, pasted stays false and nothing is expanded afterwards.
        if (clip.type & SEXP_FLAG_VARIABLE_REF) {
            const int var_idx = get_index_sexp_variable_name(clip.text);
            Assertion(var_idx > -1, "var_idx > -1");
            if (var_idx < 0) {
                return;
            }
            replaceWithVariable(var_idx, number ? (CHOICE_NUMBER | SEXPT_VARIABLE) : (CHOICE_TEXT | SEXPT_VARIABLE));
        } else {
            replaceData(CTEXT(Sexp_clipboard), number ? CHOICE_NUMBER : CHOICE_TEXT);
        }
        pasted = true;
    });
    if (kept && pasted) {
        expandBelow(tree_nodes[item_index].handle);
    }
}

void sexp_tree::pasteAdd()
{
    // Without a current node the clipboard becomes a formula of its own, as
    // deep as it is.
    if (!clipboardUsable() || !clipboardWithinBound()) {
        return;
    }
    const int subtype = Sexp_nodes[Sexp_clipboard].subtype;
    if (subtype != SEXP_ATOM_OPERATOR && subtype != SEXP_ATOM_NUMBER && subtype != SEXP_ATOM_STRING) {
        Assertion(0, "0");
        return;
    }
    // A number or string needs an operator to be an argument of, so without a current node it
    // cannot be added. An operator can stand as a root.
    if (subtype != SEXP_ATOM_OPERATOR && item_index < 0) {
        Assertion(Sexp_nodes[Sexp_clipboard].rest == -1, "Sexp_nodes[Sexp_clipboard].rest == -1");
        return;
    }
    const bool kept = boundedEdit(item_index, [&] {
        const sexp_node& clip = Sexp_nodes[Sexp_clipboard];
        if (clip.subtype == SEXP_ATOM_OPERATOR) {
            // loadClipboardArguments fills the current node, so it relies on addOperator having
            // made the new operator current.
            addOperator(CTEXT(Sexp_clipboard));
            loadClipboardArguments();
        } else {
            Assertion(clip.rest == -1, "Sexp_nodes[Sexp_clipboard].rest == -1");
            addData(CTEXT(Sexp_clipboard), clip.subtype == SEXP_ATOM_NUMBER ? CHOICE_NUMBER : CHOICE_TEXT);
        }
    });
    if (kept && item_index >= 0) {
        expandBelow(tree_nodes[item_index].handle);
    }
}

// ---- Variables ----

int sexp_tree::variableIndexOfLabel(const char* label)
{
    return get_index_sexp_variable_name(variableNameOfLabel(label).c_str());
}

// Cuts at the first parenthesis: "count(5)" gives "count", and a label without one is returned
// whole. The name is held to TOKEN_LENGTH - 2 characters.
std::string sexp_tree::variableNameOfLabel(const char* label)
{
    const char* open = std::strchr(label, '(');
    std::string name = open != nullptr ? std::string(label, open) : std::string(label);
    Assertion(name.size() < TOKEN_LENGTH - 1, "chars_to_copy < TOKEN_LENGTH - 1");
    if (name.size() >= TOKEN_LENGTH - 1) {
        name.resize(TOKEN_LENGTH - 2);
    }
    return name;
}

std::string sexp_tree::variableValueOfLabel(const char* label)
{
    const char* open = std::strchr(label, '(');
    Assertion(open != nullptr, "start");
    if (open == nullptr) {
        return std::string();
    }
    // Takes everything after the first parenthesis and drops the last character, the closing one.
    // A value with parentheses of its own survives: "a(b(c))" gives "b(c)", and "a()" gives an
    // empty value.
    std::string value(open + 1);
    if (!value.empty()) {
        value.pop_back();
    }
    return value;
}

void sexp_tree::chooseVariable(int id)
{
    Assertion(item_index >= 0, "item_index >= 0");
    Assertion((id >= 0) && (id < MAX_SEXP_VARIABLES), "(id >= 0) && (id < MAX_SEXP_VARIABLES)");
    if (item_index < 0 || id < 0 || id >= MAX_SEXP_VARIABLES) {
        return;
    }
    const int type = tree_nodes[item_index].type;
    Assertion((type & SEXPT_NUMBER) || (type & SEXPT_STRING), "(type & SEXPT_NUMBER) || (type & SEXPT_STRING)");
    const int var_type = Sexp_variables[id].type;
    int new_type;
    // In this mode the variable decides whether the node becomes a number or a string. Otherwise
    // the node keeps its own kind, which the variable is expected to match, and just gains the
    // variable bit.
    if (modify_variable_mode) {
        if (var_type & SEXP_VARIABLE_NUMBER) {
            new_type = CHOICE_NUMBER | SEXPT_VARIABLE;
        } else if (var_type & SEXP_VARIABLE_STRING) {
            new_type = CHOICE_TEXT | SEXPT_VARIABLE;
        } else {
            Int3();
            return;
        }
    } else {
        if (type & SEXPT_NUMBER) {
            Assertion(var_type & SEXP_VARIABLE_NUMBER, "Sexp_variables[id].type & SEXP_VARIABLE_NUMBER");
        } else {
            Assertion(var_type & SEXP_VARIABLE_STRING, "(Sexp_variables[id].type & SEXP_VARIABLE_STRING)");
        }
        new_type = (type & ~SEXPT_VARIABLE) | SEXPT_VARIABLE;
    }
    replaceWithVariable(id, new_type);
}

void sexp_tree::replaceWithVariable(int id, int type)
{
    Assertion(type & SEXPT_VARIABLE, "type & SEXPT_VARIABLE");
    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0 || id < 0 || id >= MAX_SEXP_VARIABLES) {
        return;
    }
    // As replaceData, the parent's arguments are checked again.
    const int parent = tree_nodes[item_index].parent;
    boundedEdit(parent != -1 ? parent : item_index, [&] { replaceWithVariableUnchecked(id, type); });
}

void sexp_tree::replaceWithVariableUnchecked(int id, int type)
{
    const int node = item_index;
    releaseArgumentsOfCurrent();
    char label[SEXP_TREE_TEXT_LENGTH];
    std::snprintf(label, sizeof(label), "%s(%s)", Sexp_variables[id].variable_name, Sexp_variables[id].text);
    setNodeContent(node, type, label);
    {
        auto blockers = sexp_tree_block_signals(this);
        if (QTreeWidgetItem* item = tree_nodes[node].handle) {
            item->setText(0, QString::fromUtf8(label));
            item->setIcon(0, iconFor(SEXP_TREE_ICON_VARIABLE));
            // The label is put together from the variable's name and value, and the name is later
            // read back out of it, so the user may not type over it. Clearing the node's flags
            // also keeps it out of findEditableByText.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
    tree_nodes[node].flags = 0;
    recheckArguments(tree_nodes[node].parent);
    noteModified();
    updateHelp(tree_nodes[node].handle);
}

void sexp_tree::recheckArguments(int node)
{
    // The replacements made during a check call back into this function. The flag stops them
    // there, so the walk over the arguments is not started again from inside itself.
    if (recheck_running || node < 0) {
        return;
    }
    // An argument that fits no longer may give way to an operator.
    boundedEdit(node, [&] { recheckArgumentsUnchecked(node); });
}

void sexp_tree::recheckArgumentsUnchecked(int node)
{
    const int op = operatorOfNode(node);
    if (op < 0) {
        return;
    }
    recheck_running = true;
    // replaceData and replaceOperator work on the current node, so item_index follows the walk
    // from argument to argument. The node that was current is selected again at the end.
    const int remembered = item_index;

    int previous = -1;
    int i = 0;
    for (int arg = tree_nodes[node].child; arg != -1; previous = arg, arg = tree_nodes[arg].next, ++i) {
        item_index = arg;
        int kind = query_operator_argument_type(op, i);
        bool resolved = false;
        // The type of such an argument depends on the variable that the operator modifies. Once it
        // is known, the argument's number and string bits are brought in line at the bottom of the
        // loop.
        if (kind == SEXP_ARG_ANY_VALUE) {
            kind = modifiedVariableKind(node);
            resolved = true;
        }
        if (kind != SEXP_ARG_NUMBER && kind != SEXP_ARG_MESSAGE_SENDER && kind != SEXP_ARG_POSITIVE &&
            kind != SEXP_ARG_STRING && kind != SEXP_ARG_ARGUMENT_VALUE) {
            sexp_choice_item* list = getListing(kind, node, i);
            const bool is_operator = SEXPT_TYPE(tree_nodes[arg].type) == SEXPT_OPERATOR;
            if (list == nullptr) {
                // With a minimum of two arguments, position 2 is optional: the chain is cut after
                // position 1 and the rest goes. The items are collected before releaseChain, while
                // the nodes still lead to them.
                if (i >= Operators[op].min_args) {
                    // Drop this argument and every one after it.
                    if (previous == -1) {
                        tree_nodes[node].child = -1;
                    } else {
                        tree_nodes[previous].next = -1;
                    }
                    std::vector<QTreeWidgetItem*> items;
                    for (int k = arg; k != -1; k = tree_nodes[k].next) {
                        items.push_back(tree_nodes[k].handle);
                    }
                    releaseChain(arg);
                    {
                        auto blockers = sexp_tree_block_signals(this);
                        qDeleteAll(items);
                    }
                    break;
                }
                if ((kind != SEXP_ARG_ANY_VALUE && !is_operator) || (kind == SEXP_ARG_ANY_VALUE && is_operator)) {
                    replaceData("<Invalid>", CHOICE_TEXT);
                }
            } else {
                std::string wanted = tree_nodes[arg].text;
                bool leave = false;
                // A reference is judged by what its place asks for. Where a variable's name is
                // wanted, the bare name is looked up in the listing. Elsewhere a variable of the
                // needed type is left alone, and one of another type is compared by its value, so
                // "count(5)" is searched for as "5".
                if (tree_nodes[arg].type & SEXPT_VARIABLE) {
                    if (kind == SEXP_ARG_VARIABLE_NAME) {
                        wanted = variableNameOfLabel(tree_nodes[arg].text);
                    } else {
                        const int var = variableIndexOfLabel(tree_nodes[arg].text);
                        Assertion(var != -1, "sexp_var_index != -1");
                        const int need = (kind == SEXP_ARG_NUMBER || kind == SEXP_ARG_POSITIVE) ? SEXP_VARIABLE_NUMBER
                                                                                                : SEXP_VARIABLE_STRING;
                        if (var >= 0 && (Sexp_variables[var].type & need)) {
                            leave = true;
                        } else {
                            wanted = variableValueOfLabel(tree_nodes[arg].text);
                        }
                    }
                }
                if (!leave) {
                    bool found = false;
                    for (const sexp_choice_item* e = list; e != nullptr && !found; e = e->next) {
                        found = stricmp_ascii(e->text.c_str(), wanted.c_str()) == 0;
                    }
                    // A value missing from the listing gives way to the first entry. An entry with
                    // an operator index becomes an operator, and the others become plain data. A
                    // value that is listed, compared without case, stays as it is.
                    if (!found) {
                        if (list->op >= 0) {
                            replaceOperator(list->text.c_str());
                        } else {
                            replaceData(list->text.c_str(), list->type);
                        }
                    }
                }
                sexp_choice_item::freeList(list);
                if (leave) {
                    continue;
                }
            }
        }
        if (resolved) {
            int& type = tree_nodes[arg].type;
            if (kind == SEXP_ARG_NUMBER) {
                type = (type | SEXPT_NUMBER) & ~SEXPT_STRING;
            } else {
                type = (type | SEXPT_STRING) & ~SEXPT_NUMBER;
            }
        }
    }

    recheck_running = false;
    selectNode(remembered);
}

} // namespace kest
} // namespace mvo
