// The formula tree's context menu: every editing operation and, in three
// submenus, every operator of the engine grouped by its menus, each entry
// enabled only where its operation fits the clicked node.
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_menus.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_variables.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QPair>
#include <QTreeWidgetItem>

#include <cstdio>
#include <cstdlib>

namespace mvo {
namespace kest {

namespace {

// The role is the second half of the key in EntryTable, so one operator code leads to its separate
// add, replace and insert actions.
enum OperatorRole { ADD_ENTRY = 0, REPLACE_ENTRY = 1, INSERT_ENTRY = 2 };

using EntryTable = QHash<QPair<int, int>, QAction*>;

// A code and role without an entry are passed over silently. The passes below rely on this, as
// they run over the whole of Operators whether or not an operator was placed in a menu.
void set_entries(const EntryTable& entries, int code, int role, bool enabled)
{
    if (QAction* action = entries.value(qMakePair(code, role), nullptr)) {
        action->setEnabled(enabled);
    }
}

// Disables every submenu below menu that offers no enabled entry; returns
// whether menu itself offers one.
bool disable_empty_submenus(QMenu* menu)
{
    bool any = false;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        if (QMenu* sub = action->menu()) {
            // The recursion runs before any is consulted, so a submenu is still cleaned up when an
            // earlier entry has already made any true.
            const bool sub_any = disable_empty_submenus(sub);
            if (!sub_any) {
                action->setEnabled(false);
                sub->setEnabled(false);
            }
            // A submenu that was switched off beforehand does not count, even if entries inside it
            // are enabled. On a label item this applies to Insert Operator, whose entries start
            // out enabled.
            any = any || (sub_any && action->isEnabled());
        } else if (action->isEnabled()) {
            any = true;
        }
    }
    return any;
}

// Translates the kind of the next argument into the return kind an operator must have to fill it.
// As a side effect it enables Number or String where a literal fits; kinds without a case of their
// own count as text. SEXP_ARG_NONE enables neither.
int return_kind_for_add(int kind, QAction* number, QAction* string)
{
    switch (kind) {
    case SEXP_ARG_NONE:
        return SEXP_RET_UNKNOWN;
    case SEXP_ARG_ACTION:
        return SEXP_RET_NONE;
    case SEXP_ARG_BOOL:
        return SEXP_RET_BOOL;
    case SEXP_ARG_NUMBER:
        number->setEnabled(true);
        return SEXP_RET_NUMBER;
    case SEXP_ARG_POSITIVE:
        number->setEnabled(true);
        return SEXP_RET_POSITIVE;
    case SEXP_ARG_AI_GOAL:
        return SEXP_RET_AI_GOAL;
    case SEXP_ARG_ARGUMENT_LIST:
        return SEXP_RET_ARGUMENT_LIST;
    default:
        string->setEnabled(true);
        return SEXP_RET_STRING;
    }
}

// Works like return_kind_for_add for an argument that already exists, but here weapon bank, game
// sound and fireball arguments count as positive numbers and enable Number.
int return_kind_for_replace(int kind, QAction* number, QAction* string)
{
    switch (kind) {
    case SEXP_ARG_NONE:
        return SEXP_RET_UNKNOWN;
    case SEXP_ARG_NUMBER:
        number->setEnabled(true);
        return SEXP_RET_NUMBER;
    case SEXP_ARG_POSITIVE:
    case SEXP_ARG_WEAPON_BANK_NUMBER:
    case SEXP_ARG_GAME_SOUND:
    case SEXP_ARG_FIREBALL:
        number->setEnabled(true);
        return SEXP_RET_POSITIVE;
    case SEXP_ARG_BOOL:
        return SEXP_RET_BOOL;
    case SEXP_ARG_ACTION:
        return SEXP_RET_NONE;
    case SEXP_ARG_AI_GOAL:
        return SEXP_RET_AI_GOAL;
    case SEXP_ARG_ARGUMENT_LIST:
        return SEXP_RET_ARGUMENT_LIST;
    default:
        string->setEnabled(true);
        return SEXP_RET_STRING;
    }
}

} // namespace

// The context menu under construction: the entries that later steps enable
// or disable, and every operator entry by code and role.
struct sexp_tree_menu {
    QMenu* menu = nullptr;
    QAction* delete_item = nullptr;
    QAction* edit_data = nullptr;
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QMenu* add_operator = nullptr;
    QMenu* add_data = nullptr;
    QAction* add_number = nullptr;
    QAction* add_string = nullptr;
    QAction* add_paste = nullptr;
    QMenu* insert_operator = nullptr;
    QMenu* replace_operator = nullptr;
    QMenu* replace_data = nullptr;
    QAction* replace_number = nullptr;
    QAction* replace_string = nullptr;
    QAction* modify_variable = nullptr;
    QMenu* replace_variable = nullptr;
    // Filled by addOperatorEntries and used by the later passes to reach an action without
    // searching the menus. The pointers here do not own the actions, which belong to their menus
    // and go away with them.
    EntryTable entries;
};

namespace {

// Paste and Add Paste follow what the clipboard holds.
void enable_paste_entries(const sexp_tree_menu& m, int add_kind, int replace_kind)
{
    // The clipboard is an index into Sexp_nodes, with -1 for empty. The range and the node type
    // are checked as well, so an index whose node is no longer in use leaves both paste entries
    // disabled.
    if (Sexp_clipboard != -1 && Sexp_clipboard < Num_sexp_nodes && Sexp_nodes[Sexp_clipboard].type != SEXP_NOT_USED) {
        const sexp_node& clip = Sexp_nodes[Sexp_clipboard];
        Assertion(clip.subtype != SEXP_ATOM_LIST, "Sexp_nodes[Sexp_clipboard].subtype != SEXP_ATOM_LIST");
        if (clip.subtype == SEXP_ATOM_OPERATOR) {
            const int j = get_operator_index(CTEXT(Sexp_clipboard));
            Assertion(j >= 0 && Operators[j].code != 0, "j");
            if (j >= 0) {
                const int r = query_operator_return_type(j);
                // For a replacement, number and positive number are interchangeable in both
                // directions, since the sign of an operator's result is not known here.
                if (r == replace_kind || (r == SEXP_RET_POSITIVE && replace_kind == SEXP_RET_NUMBER) ||
                    (r == SEXP_RET_NUMBER && replace_kind == SEXP_RET_POSITIVE)) {
                    m.paste->setEnabled(true);
                }
                // Adding is stricter than replacing: a positive result may fill a number argument,
                // but an operator returning any number is not offered for a positive one.
                if (r == add_kind || (r == SEXP_RET_POSITIVE && add_kind == SEXP_RET_NUMBER)) {
                    m.add_paste->setEnabled(true);
                }
            }
        } else if (clip.subtype == SEXP_ATOM_NUMBER) {
            // A literal can be checked by value: -5 fits a number argument but not a positive one,
            // while 5 and 0 fit both.
            const int v = std::atoi(CTEXT(Sexp_clipboard));
            m.paste->setEnabled(replace_kind == SEXP_RET_NUMBER || (replace_kind == SEXP_RET_POSITIVE && v >= 0));
            m.add_paste->setEnabled(add_kind == SEXP_RET_NUMBER || (add_kind == SEXP_RET_POSITIVE && v >= 0));
        } else if (clip.subtype == SEXP_ATOM_STRING) {
            m.paste->setEnabled(replace_kind == SEXP_RET_STRING);
            m.add_paste->setEnabled(add_kind == SEXP_RET_STRING);
        } else if (clip.subtype != SEXP_ATOM_LIST) {
            Int3();
        }
    }
}

} // namespace

void sexp_tree::onContextMenuRequested(const QPoint& position)
{
    QTreeWidgetItem* item = itemAt(position);
    if (item == nullptr) {
        return;
    }
    // The menu is a child of the tree and would otherwise live as long as the tree does. exec
    // returns after the menu has closed and the chosen action has run, so the menu can be deleted
    // right away.
    QMenu* menu = buildContextMenu(item);
    menu->exec(viewport()->mapToGlobal(position));
    delete menu;
}

// Creates the entries first, then runs passes that enable what fits and passes that take entries
// away again. The disabling passes must come after the enabling ones, or their result would be
// overwritten. The caller deletes the returned menu.
QMenu* sexp_tree::buildContextMenu(QTreeWidgetItem* item)
{
    Assertion(Operators.size() <= MAX_OPERATORS, "Operators.size() <= MAX_OPERATORS");
    Assertion((int)op_menu.size() < MAX_OP_MENUS, "(int) op_menu.size() < MAX_OP_MENUS");
    Assertion((int)op_submenu.size() < MAX_SUBMENUS, "(int) op_submenu.size() < MAX_SUBMENUS");

    sexp_tree_menu m;
    createMenuEntries(m);

    updateHelp(item);

    // The menu acts on the current item: the one clicked, a formula's label
    // too.
    setCurrentItem(item);
    // The helpers below read item_index instead of taking the node as a parameter, so it must be
    // set before they run. It is -1 for a label item.
    item_index = nodeOfItem(item);

    // Variables that may stand for an argument node.
    if (item_index >= 0 && tree_nodes[item_index].parent >= 0) {
        addVariableEntries(m);
    }
    m.modify_variable->setEnabled(sexp_variable_count() > 0);

    addOperatorEntries(m);

    if (item_index == -1) {
        // A formula's label item: renamed where labels may be, never copied
        // and no operator inserted around it.
        const bool labels = editor_interface != nullptr && editor_interface->options()[TreeOption::RootsHaveLabels];
        Assertion(labels, "item_index != -1");
        (void)labels;
        m.edit_data->setEnabled(
            editor_interface != nullptr && editor_interface->options()[TreeOption::LabelsRenamable]);
        m.copy->setEnabled(false);
        m.insert_operator->setEnabled(false);
        m.insert_operator->menuAction()->setEnabled(false);
        disable_empty_submenus(m.menu);
        return m.menu;
    }

    const sexp_tree_node& current = tree_nodes[item_index];

    // Only editable data is edited, and a formula's root is never deleted.
    if (!(current.flags & EDITABLE)) {
        m.edit_data->setEnabled(false);
    }
    if (current.parent < 0) {
        m.delete_item->setEnabled(false);
    }

    // What may be added as the node's next argument.
    const int add_kind = enableAddEntries(m, current);
    // What may replace the node.
    int insert_kind = SEXP_ARG_NONE;
    // insert_kind is an argument kind filled in by this call, whereas the returned value is a
    // return kind. If the parent's operator is not known, insert_kind keeps SEXP_ARG_NONE. The
    // call may also disable Delete.
    const int replace_kind = enableReplaceEntries(m, current, insert_kind);
    // Operators the node can become the first argument of.
    disableUnfitInsertEntries(m, insert_kind);
    // Operators with the mark the editor chose are neither added, replacing
    // nor inserted.
    disableMarkedOperators(m);
    // Paste and Add Paste follow what the clipboard holds.
    enable_paste_entries(m, add_kind, replace_kind);
    // Cut follows Delete.
    m.cut->setEnabled(m.delete_item->isEnabled());

    // Comes last because it judges submenus by the final state of their entries.
    disable_empty_submenus(m.menu);
    return m.menu;
}

// Sets the starting state that the later passes build on. Cut, the paste entries and the Number
// and String entries start disabled and must be enabled by a pass; Delete, Edit Data and Copy
// start enabled and are switched off where they do not fit.
void sexp_tree::createMenuEntries(sexp_tree_menu& m)
{
    m.menu = new QMenu(tr("Edit SEXP tree"), this);
    m.menu->setTitle(tr("Edit SEXP tree"));

    m.delete_item = m.menu->addAction(tr("&Delete Item"), this, [this]() { deleteCurrent(); });
    m.delete_item->setShortcut(QKeySequence::Delete);
    m.edit_data = m.menu->addAction(tr("&Edit Data"), this, [this]() { editCurrentLabel(); });
    m.menu->addAction(tr("Expand All"), this, [this]() { expandBelow(currentItem()); });

    m.menu->addSection(tr("Copy operations"));
    m.cut = m.menu->addAction(tr("Cut"), this, [this]() { cutCurrent(); });
    m.cut->setShortcut(QKeySequence::Cut);
    m.cut->setEnabled(false);
    m.copy = m.menu->addAction(tr("Copy"), this, [this]() { copyCurrent(); });
    m.copy->setShortcut(QKeySequence::Copy);
    m.paste = m.menu->addAction(tr("Paste"), this, [this]() { pasteReplace(); });
    m.paste->setShortcut(QKeySequence::Paste);
    m.paste->setEnabled(false);

    m.menu->addSection(tr("Add"));
    m.add_operator = m.menu->addMenu(tr("Add Operator"));
    m.add_data = m.menu->addMenu(tr("Add Data"));
    m.add_number = m.add_data->addAction(tr("Number"), this, [this]() { addNumberAndEdit(); });
    m.add_number->setEnabled(false);
    m.add_string = m.add_data->addAction(tr("String"), this, [this]() { addStringAndEdit(); });
    m.add_string->setEnabled(false);
    m.add_data->addSeparator();
    m.menu->addSeparator();
    m.add_paste = m.menu->addAction(tr("Add Paste"), this, [this]() { pasteAdd(); });
    m.add_paste->setEnabled(false);
    m.menu->addSeparator();
    m.insert_operator = m.menu->addMenu(tr("Insert Operator"));
    m.menu->addSeparator();
    m.replace_operator = m.menu->addMenu(tr("Replace Operator"));
    m.replace_data = m.menu->addMenu(tr("Replace Data"));
    m.replace_number = m.replace_data->addAction(tr("Number"));
    m.replace_number->setEnabled(false);
    m.replace_string = m.replace_data->addAction(tr("String"));
    m.replace_string->setEnabled(false);
    m.replace_data->addSeparator();

    m.menu->addSection(QStringLiteral("Variables"));
    // Nothing adds a variable from here: the entry is greyed.
    m.menu->addAction(tr("Add Variable"))->setEnabled(false);
    m.modify_variable = m.menu->addAction(tr("Modify Variable"));
    m.replace_variable = m.menu->addMenu(tr("Replace Variable"));
}

// Lists the variables under Replace Variable, enabling those whose type suits the argument. The
// argument kind decides where it can; otherwise the type of the node now in that place does. If
// neither numbers nor texts are wanted, the submenu stays empty.
void sexp_tree::addVariableEntries(sexp_tree_menu& m)
{
    const int parent = tree_nodes[item_index].parent;
    const int op = operatorOfNode(parent);
    const int p = childPosition(parent, item_index);
    replace_argument_index = p;
    const int k = op >= 0 ? query_operator_argument_type(op, p) : SEXP_ARG_NONE;
    bool numbers = false;
    bool texts = false;
    if (k == SEXP_ARG_ANY_VALUE) {
        // What such an argument accepts depends on the variable being modified. In the answer,
        // SEXP_ARG_ANY_VALUE stands for text, and kinds other than this and SEXP_ARG_NUMBER are
        // not expected.
        const int kind = modifiedVariableKind(parent);
        if (kind == SEXP_ARG_NUMBER) {
            numbers = true;
        } else if (kind == SEXP_ARG_ANY_VALUE) {
            texts = true;
        } else {
            Int3();
        }
    } else if (k == SEXP_ARG_WEAPON_BANK_NUMBER || k == SEXP_ARG_GAME_SOUND || k == SEXP_ARG_FIREBALL) {
        numbers = texts = true;
    } else {
        numbers = (tree_nodes[item_index].type & SEXPT_NUMBER) != 0;
        texts = (tree_nodes[item_index].type & SEXPT_STRING) != 0;
    }
    if (numbers || texts) {
        for (int id = 0; id < MAX_SEXP_VARIABLES; ++id) {
            const sexp_variable& variable = Sexp_variables[id];
            // Unset slots and block variables get no entry. The action therefore captures the slot
            // number id, not the position in the menu: with slot 0 unset, the first entry can
            // carry id 1.
            if (!(variable.type & SEXP_VARIABLE_SET) || (variable.type & SEXP_VARIABLE_BLOCK)) {
                continue;
            }
            // The format adds three characters and the terminator to the two texts, which the
            // extra 8 bytes cover; snprintf cuts anything longer.
            char text[2 * TOKEN_LENGTH + 8];
            std::snprintf(text, sizeof(text), "%s (%s)", variable.variable_name, variable.text);
            QAction* entry =
                m.replace_variable->addAction(QString::fromUtf8(text), this, [this, id]() { chooseVariable(id); });
            bool enabled;
            // An argument that names a variable takes a variable of either type, as the name
            // matters and not the value. k is the same for the whole loop, so modify_variable_mode
            // ends up the same whichever variable comes last.
            if (k == SEXP_ARG_VARIABLE_NAME) {
                modify_variable_mode = 1;
                enabled = true;
            } else {
                modify_variable_mode = 0;
                enabled = k == SEXP_ARG_TEXT_52 || (texts && (variable.type & SEXP_VARIABLE_STRING)) ||
                          (numbers && (variable.type & SEXP_VARIABLE_NUMBER));
            }
            entry->setEnabled(enabled);
        }
    }
}

// The operator submenus of Add, Replace and Insert Operator and their
// entries, all disabled but the insert entries.
void sexp_tree::addOperatorEntries(sexp_tree_menu& m)
{
    m.entries.reserve(8);
    for (const sexp_menu_layout& layout : sexp_operator_menu_layout()) {
        // The three arrays of menus run in the order add, replace, insert, which add_entries
        // relies on when it indexes its targets.
        QMenu* menus[3] = {m.add_operator->addMenu(QString::fromStdString(layout.name)),
                           m.replace_operator->addMenu(QString::fromStdString(layout.name)),
                           m.insert_operator->addMenu(QString::fromStdString(layout.name))};
        // Serves both levels: operators directly in a menu and those in its submenus. The actions
        // capture op by value because they are triggered long after these loops have ended.
        auto add_entries = [&](QMenu* const targets[3], int op) {
            const QString name = QString::fromStdString(Operators[op].name);
            const int code = Operators[op].code;
            // The operator and its default arguments are one edit.
            QAction* add = targets[0]->addAction(name, this, [this, op]() { applyOperatorChoice(op, false); });
            add->setEnabled(false);
            QAction* replace = targets[1]->addAction(name, this, [this, op]() { applyOperatorChoice(op, true); });
            replace->setEnabled(false);
            // Left enabled, unlike the other two: the later passes only ever take insert entries
            // away.
            QAction* insert = targets[2]->addAction(name, this, [this, op]() { insertOperatorAbove(op); });
            m.entries.insert(qMakePair(code, int(ADD_ENTRY)), add);
            m.entries.insert(qMakePair(code, int(REPLACE_ENTRY)), replace);
            m.entries.insert(qMakePair(code, int(INSERT_ENTRY)), insert);
        };
        for (const sexp_submenu_layout& sub : layout.submenus) {
            QMenu* subs[3] = {menus[0]->addMenu(QString::fromStdString(sub.name)),
                              menus[1]->addMenu(QString::fromStdString(sub.name)),
                              menus[2]->addMenu(QString::fromStdString(sub.name))};
            for (int op : sub.operators) {
                add_entries(subs, op);
            }
        }
        for (int op : layout.operators) {
            add_entries(menus, op);
        }
    }
}

// Offers what fits as the next argument of the current node and returns the return kind wanted
// there, for Add Paste. A node that takes no operands yields SEXP_RET_UNKNOWN.
int sexp_tree::enableAddEntries(sexp_tree_menu& m, const sexp_tree_node& current)
{
    const int operator_count = static_cast<int>(Operators.size());
    int add_kind = SEXP_RET_UNKNOWN;
    if (current.flags & OPERAND) {
        // The number of existing arguments is also the zero-based position of the next: with two
        // present, n is 2 and the kind of the third is queried.
        const int n = countSiblings(current.child);
        add_argument_index = n;
        const int op = operatorOfNode(item_index);
        const int k = op >= 0 ? query_operator_argument_type(op, n) : SEXP_ARG_NONE;
        sexp_choice_item* list = getListing(k, item_index, n);
        // i counts operators and data alike, so chooseData receives the position in the whole
        // listing. In a listing of two operators followed by one text, the text gets 2, not 0.
        int i = 0;
        for (const sexp_choice_item* e = list; e != nullptr; e = e->next, ++i) {
            if (e->op >= 0) {
                set_entries(m.entries, Operators[e->op].code, ADD_ENTRY, true);
            } else {
                m.add_data->addAction(QString::fromStdString(e->text), this, [this, i]() { chooseData(i, false); });
            }
        }
        add_kind = return_kind_for_add(k, m.add_number, m.add_string);
        // The listing belongs to this method. The menu entries hold their own copies of the texts
        // and an index, so it can be freed here.
        sexp_choice_item::freeList(list);
    }
    // Runs after the listing has enabled its operators, so that missing data overrides a fitting
    // kind.
    for (int op = 0; op < operator_count; ++op) {
        if (!operatorDataAvailable(op)) {
            set_entries(m.entries, Operators[op].code, ADD_ENTRY, false);
        }
    }
    return add_kind;
}

int sexp_tree::enableReplaceEntries(sexp_tree_menu& m, const sexp_tree_node& current, int& insert_kind)
{
    const int operator_count = static_cast<int>(Operators.size());
    int replace_kind = SEXP_RET_UNKNOWN;
    if (current.parent < 0) {
        // A root fills no argument, so the host interface names the return kind it needs; without
        // an interface it is a boolean.
        replace_kind = editor_interface != nullptr ? editor_interface->rootReturnKind() : SEXP_RET_BOOL;
        for (int op = 0; op < operator_count; ++op) {
            if (query_operator_return_type(op) == replace_kind) {
                set_entries(m.entries, Operators[op].code, REPLACE_ENTRY, true);
            }
        }
        // Turns the root's return kind into the matching argument kind, as if the root filled an
        // argument: a formula that returns nothing counts as an action, anything else as a
        // boolean.
        insert_kind = replace_kind == SEXP_RET_NONE ? SEXP_ARG_ACTION : SEXP_ARG_BOOL;
    } else {
        const int parent = current.parent;
        const int op = operatorOfNode(parent);
        const int c = countSiblings(tree_nodes[parent].child);
        if (op >= 0) {
            // The parent must keep its minimum: with min_args 2 and two arguments present, neither
            // can be deleted.
            if (c <= Operators[op].min_args) {
                m.delete_item->setEnabled(false);
            }
            const int p = childPosition(parent, item_index);
            replace_argument_index = p;
            // Deleting an argument moves the later ones down by one, so each must have the kind of
            // the place before it. With kinds A, B, B, deleting the first would put a B in the
            // place of A and is refused, while deleting the second moves B to B and is allowed.
            for (int j = p + 1; j < c; ++j) {
                if (query_operator_argument_type(op, j - 1) != query_operator_argument_type(op, j)) {
                    m.delete_item->setEnabled(false);
                    break;
                }
            }
            int k = query_operator_argument_type(op, p);
            // Taken before k is narrowed below, so the insert pass sees the declared kind of the
            // argument and not that of the modified variable.
            insert_kind = k;
            if (k == SEXP_ARG_ANY_VALUE) {
                k = modifiedVariableKind(parent);
            }
            sexp_choice_item* list = getListing(k, parent, p);
            // Variable names are not offered as data here, since addVariableEntries already lists
            // them under Replace Variable.
            if (k != SEXP_ARG_VARIABLE_NAME) {
                int i = 0;
                for (const sexp_choice_item* e = list; e != nullptr; e = e->next, ++i) {
                    if (e->op >= 0) {
                        set_entries(m.entries, Operators[e->op].code, REPLACE_ENTRY, true);
                    } else {
                        m.replace_data->addAction(QString::fromStdString(e->text), this,
                                                [this, i]() { chooseData(i, true); });
                    }
                }
            }
            replace_kind = return_kind_for_replace(k, m.replace_number, m.replace_string);
            const int parent_code = Operators[op].code;
            // Must follow return_kind_for_replace, whose choice of Number or String it overrides.
            // A numeric variable takes a number as its new value, and the first argument of
            // OP_SET_VARIABLE_BY_INDEX is a number whatever the variable's type.
            if ((parent_code == OP_MODIFY_VARIABLE && modifiedVariableKind(parent) == SEXP_ARG_NUMBER) ||
                (parent_code == OP_SET_VARIABLE_BY_INDEX &&
                 (p == 0 || modifiedVariableKind(parent) == SEXP_ARG_NUMBER))) {
                m.replace_number->setEnabled(true);
                m.replace_string->setEnabled(false);
            }
            sexp_choice_item::freeList(list);
        }
    }
    for (int op = 0; op < operator_count; ++op) {
        if (!operatorDataAvailable(op)) {
            set_entries(m.entries, Operators[op].code, REPLACE_ENTRY, false);
        }
    }
    return replace_kind;
}

// An inserted operator comes between the parent and the node, so it has to fit on both sides: its
// result must be accepted where the node stood, and its first argument must take the node. An
// operator that needs no arguments is ruled out.
void sexp_tree::disableUnfitInsertEntries(const sexp_tree_menu& m, int insert_kind) const
{
    const int operator_count = static_cast<int>(Operators.size());
    for (int op = 0; op < operator_count; ++op) {
        const int first = query_operator_argument_type(op, 0);
        bool fits =
            sexp_return_kind_accepted(insert_kind, query_operator_return_type(op)) && Operators[op].min_args >= 1;
        // The first argument must have the very kind of the place the node filled, except that
        // number and positive number may stand for each other.
        if (first != insert_kind && !(insert_kind == SEXP_ARG_NUMBER && first == SEXP_ARG_POSITIVE) &&
            !(insert_kind == SEXP_ARG_POSITIVE && first == SEXP_ARG_NUMBER)) {
            fits = false;
        }
        if (!fits || !operatorDataAvailable(op)) {
            set_entries(m.entries, Operators[op].code, INSERT_ENTRY, false);
        }
    }
}

void sexp_tree::disableMarkedOperators(const sexp_tree_menu& m) const
{
    const int operator_count = static_cast<int>(Operators.size());
    // Just one of the two bits is tested per menu, so operators carrying only the other stay as
    // the earlier passes left them. Without an interface the bit is 0x1000.
    const int mark = editor_interface != nullptr && editor_interface->operatorMarkChoice() ? 0x2000 : 0x1000;
    for (int op = 0; op < operator_count; ++op) {
        if (Operators[op].code & mark) {
            for (int role : {ADD_ENTRY, REPLACE_ENTRY, INSERT_ENTRY}) {
                set_entries(m.entries, Operators[op].code, role, false);
            }
        }
    }
}

} // namespace kest
} // namespace mvo
