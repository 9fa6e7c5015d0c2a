// The formula tree widget: shows and edits formulas (an operator with its
// arguments: numbers, texts, variables and nested operators) in a pool of tree
// nodes of its own, copied from and back into the engine's node pool, with
// help texts for the current item, choice lists and default arguments. Hosts
// (event editor, goals dialog, ship editor) answer its questions about the
// mission through SexpTreeEditorInterface. GUI thread only.
#pragma once

#include "globalincs/flagset.h"

#include <QIcon>
#include <QModelIndex>
#include <QString>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QPoint;
class QTreeWidgetItem;

namespace mvo {
namespace kest {

class Editor;
struct sexp_tree_menu;

// ---- Tree nodes ----

// Kind bits of sexp_tree_node::type.
constexpr int SEXPT_UNUSED = 0x0000;
constexpr int SEXPT_OPERATOR = 0x0010;
constexpr int SEXPT_NUMBER = 0x0020;
constexpr int SEXPT_STRING = 0x0040;
constexpr int SEXPT_VARIABLE = 0x0080; // with SEXPT_NUMBER or SEXPT_STRING
constexpr int SEXPT_VALID = 0x1000;

// The kind without SEXPT_VALID.
constexpr int SEXPT_TYPE(int type)
{
    return type & 0xff;
}

// Bits of sexp_tree_node::flags; 0 marks a variable reference.
constexpr int OPERAND = 0x01;
constexpr int EDITABLE = 0x02;

// Room of sexp_tree_node::text: a variable label "name(value)" of two tokens.
constexpr int SEXP_TREE_TEXT_LENGTH = 2 * 32 + 2;

struct sexp_tree_node {
    int type = SEXPT_UNUSED; // 1 while taken but not yet given content
    int parent = -1;
    int child = -1; // first argument
    int next = -1;  // next argument of the same parent
    int flags = 0;
    char text[SEXP_TREE_TEXT_LENGTH] = {};
    QTreeWidgetItem* handle = nullptr; // the item showing the node; owned by the widget
    // An operator loaded from an argument place where it stood bare, without a
    // list of its own (as in "( and true false )"): while it has no arguments
    // it is stored back bare, so that the formula comes back as it was.
    bool bare = false;
};

// Icon kinds of items (sexp_tree::iconPath); 3 to 8 and 29 serve the hosts'
// label items, 9 to 28 number every fifth argument.
constexpr int SEXP_TREE_ICON_OPERATOR = 0;
constexpr int SEXP_TREE_ICON_DATA = 1;
constexpr int SEXP_TREE_ICON_VARIABLE = 2;
constexpr int SEXP_TREE_ICON_ROOT = 3;
constexpr int SEXP_TREE_ICON_ROOT_DIRECTIVE = 4;
constexpr int SEXP_TREE_ICON_CHAINED = 5;
constexpr int SEXP_TREE_ICON_CHAINED_DIRECTIVE = 6;
constexpr int SEXP_TREE_ICON_GREEN_DO = 7;
constexpr int SEXP_TREE_ICON_BLACK_DO = 8;
constexpr int SEXP_TREE_ICON_DATA_00 = 9; // to 28: "data00" ... "data95"
constexpr int SEXP_TREE_ICON_COMMENT = 29;

// ---- Choice entries ----

// One entry of a list of choices for an argument: an operator, or a number or
// text. Lists are chains owned by whoever built them and freed with freeList.
struct sexp_choice_item {
    int type = 0; // the tree type it gives: 0x1010, 0x1020 or 0x1040
    int op = -1;  // index into Operators for an operator, -1 for data
    std::string text;
    int flags = 0; // bit 0: the text was copied from a duplicate
    sexp_choice_item* next = nullptr;

    // A code (1024 or more) or an index into Operators.
    void setOperator(int op_or_code);
    void setData(const char* data, int data_type);
    void setNumberCopy(const char* data);

    // Each links a new entry after the last one of the list.
    void appendOperator(int op_or_code);
    void appendText(const char* data);
    void appendTextCopy(const char* data);
    void appendEntry(sexp_choice_item* entry);

    // Deletes list and every entry after it; null is allowed.
    static void freeList(sexp_choice_item* list);
};

// ---- Host interface ----

enum class TreeOption : int {
    RootsHaveLabels = 0, // each formula hangs under a label item of the host
    LabelsDeletable = 1, // deleting a label item deletes its formula
    LabelsRenamable = 2, // label items may be edited in place

    NUM_VALUES
};
using TreeFlags = flagset<TreeOption, static_cast<std::size_t>(TreeOption::NUM_VALUES)>;

// What the tree asks its host. The base answers from the mission as the engine
// holds it; dialogs with working copies override what they keep themselves.
class SexpTreeEditorInterface
{
public:
    // RootsHaveLabels and LabelsDeletable.
    SexpTreeEditorInterface();
    explicit SexpTreeEditorInterface(const TreeFlags& flags);
    virtual ~SexpTreeEditorInterface();

    virtual bool hasOwnMessages() const;
    virtual std::vector<std::string> listMessageNames() const;
    virtual std::vector<std::string> listGoalNames(const std::string& mission_name) const;
    // op_code: an operator code, not a table index.
    virtual bool goalArgumentAvailable(int op_code) const;
    virtual std::vector<std::string> listEventNames(const std::string& mission_name) const;
    virtual bool eventArgumentAvailable(int op_code) const;
    virtual std::vector<std::string> listMissionNames() const;
    virtual bool missionNameAvailable() const;
    // The return kind an operator needs to stand at a formula's root.
    virtual int rootReturnKind() const;
    // Which mark of the operator codes the operator menus test: 0x2000 when
    // true, 0x1000 when false.
    virtual bool operatorMarkChoice() const;

    const TreeFlags& options() const { return m_options; }

private:
    TreeFlags m_options;
};

// ---- The widget ----

class sexp_tree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit sexp_tree(QWidget* parent = nullptr);
    ~sexp_tree() override;

    // Binding to the host: with an interface the host keeps ownership; with
    // null the widget makes (and owns) a base interface. Needed before any
    // operation that asks the host.
    void initializeEditor(Editor* editor, SexpTreeEditorInterface* editor_interface = nullptr);
    SexpTreeEditorInterface* editorInterface() const { return editor_interface; }

    // ---- Pool ----
    int takeFreeNode();
    void setNodeContent(int node, int type, const char* text);
    // A new node under parent (-1: none), right after sibling when sibling is
    // one of parent's arguments, else last.
    int attachNode(int parent, int sibling = -1);
    // Frees node, its subtree and every following sibling.
    void releaseChain(int node);
    // Takes node out of its parent's argument list (its own links stay).
    void unlinkFromParent(int node);
    // Unlinks node from its parent and frees it with its subtree, and with its
    // following siblings when keep_followers is true.
    void releaseNode(int node, bool keep_followers = false);
    int firstFreeNode() const;
    int countSiblings(int node) const;
    int nodeOfItem(const QTreeWidgetItem* item) const;
    int typeOfItem(const QTreeWidgetItem* item) const;
    void selectNode(int node);
    void revealNode(int node);
    void expandAncestors(int node);
    void expandBelow(QTreeWidgetItem* item);
    QTreeWidgetItem* insertItem(const QString& text, int icon_kind, QTreeWidgetItem* parent = nullptr,
                                QTreeWidgetItem* preceding = nullptr);
    QTreeWidgetItem* insertItemWithIcon(const QString& text, const QIcon& icon, QTreeWidgetItem* parent = nullptr,
                                        QTreeWidgetItem* preceding = nullptr);
    // Clears the items and shows the formula whose root is node 0.
    virtual void rebuildItems();
    void resetPool();

    const sexp_tree_node& node(int index) const { return tree_nodes[index]; }
    int poolSize() const { return static_cast<int>(tree_nodes.size()); }
    int totalNodes() const { return total_nodes; }
    int currentNode() const { return item_index; }
    int rootNode() const { return root_node; }

    // ---- Formulas ----
    // The tree's single formula from the engine formula at index (-1: one
    // operator default_text).
    void loadFormula(int index, const char* default_text);
    // One formula among several; no reset, no items. Returns its root.
    int loadRootFormula(int index, bool valid, const char* default_text);
    int loadBranch(int index, int parent);
    void buildItems(int node, QTreeWidgetItem* parent_item);
    void resetTree(const char* text);
    // New engine nodes for the formula at node (-1: root_node); returns its
    // operator atom.
    int storeFormula(int node = -1);
    int storeBranch(int node, bool single = false);
    // The levels of lists the formula that holds node nests as it is stored,
    // which is what the formula reader meets when a file holds it.
    int storedDepth(int node);

    // ---- Help and icons ----
    static QString iconPath(int icon_kind);
    static QIcon iconFor(int icon_kind);
    int dataIconKind(int node) const;
    static const char* helpTextFor(int op_code);
    void updateHelp(QTreeWidgetItem* item);

    // ---- Choices, availability, defaults ----
    static bool kindHasChoiceList(int argument_kind);
    bool argumentDataAvailable(int op, int argnum) const;
    bool operatorDataAvailable(int op) const;
    int defaultValue(sexp_choice_item& item, int op, int argnum);
    int addDefaultArgument(int op, int argnum);

    // ---- Listings ----
    // The choices for an argument of the kind at position argnum of the
    // operator node parent (-1 where the kind ignores the tree); null when
    // empty. The caller frees the list.
    sexp_choice_item* getListing(int argument_kind, int parent, int argnum);
    int argumentPosition(int node) const;
    int childPosition(int node, int child) const;
    int enclosingArgumentPosition(int op_code, int node) const;

    // ---- Adding ----
    // Every edit that can make a formula deeper is refused, with a message
    // box saying why and the tree as it was, when the formula would nest more
    // levels of lists than the formula reader takes (SEXP_MAX_DEPTH). Those
    // that make a node return -1 then; applyOperatorChoice tells whether it
    // was kept.
    int addOperator(const char* name, QTreeWidgetItem* parent_item = nullptr);
    void replaceOperator(const char* name);
    bool applyOperatorChoice(int op, bool replace);
    int addData(const char* text, int type);
    int addVariableData(const char* label, int type);
    int modifiedVariableKind(int node) const;

    // ---- Editing ----
    void beginLabelEdit(QTreeWidgetItem* item);
    void editCurrentLabel();
    void addStringAndEdit();
    void addNumberAndEdit();
    void insertOperatorAbove(int op);
    void replaceData(const char* text, int type);
    // An entry of the data choices for the current node (add) or its parent
    // (replace) at add_argument_index or replace_argument_index.
    void chooseData(int position, bool replace);
    void deleteCurrent();
    void copyCurrent();
    void cutCurrent();
    void pasteReplace();
    void pasteAdd();
    // The operator that fits the node's place and is closest to typed.
    std::string closestOperatorName(const std::string& typed, int node) const;
    int argumentKindOfNode(int node) const;
    int findEditableByText(const char* text, int found[5]) const;

    // ---- Variables ----
    void chooseVariable(int id);
    void replaceWithVariable(int id, int type);
    static int variableIndexOfLabel(const char* label);
    static std::string variableNameOfLabel(const char* label);
    static std::string variableValueOfLabel(const char* label);
    // Makes the arguments of an operator node fit it again after one of
    // them changed.
    void recheckArguments(int node);

    // ---- Context menu ----
    // The menu for item; the caller owns it.
    QMenu* buildContextMenu(QTreeWidgetItem* item);

    // An engine node whose tree node is to become current after loading; after
    // loadFormula its tree index, or -1 when it was not met.
    int pending_select_node = -1;
    // Whether loading has met pending_select_node since the pool was reset.
    bool pendingSelectFound() const { return pending_select_found != 0; }

signals:
    void miniHelpChanged(const QString& text);
    void helpChanged(const QString& text);
    void modified();
    void rootNodeDeleted(int node);
    void rootNodeRenamed(int node);
    void rootNodeFormulaChanged(int old, int node);
    void selectedRootChanged(int formula);

protected:
    // Every edit the view opens (a double click, the edit key, "Edit Data")
    // is a label edit that onItemChanged takes; one closed unchanged leaves
    // none pending.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

    int pending_select_found = 0;
    std::vector<sexp_tree_node> tree_nodes;
    int total_nodes = 0;
    // No slot below this one is free; the search for a free slot starts here.
    int free_hint = 0;
    bool label_edit_pending = false;
    int root_node = -1;
    int item_index = -1;
    Editor* editor = nullptr;
    SexpTreeEditorInterface* editor_interface = nullptr;
    std::unique_ptr<SexpTreeEditorInterface> default_interface;
    int add_argument_index = 0;
    int replace_argument_index = 0;
    int modify_variable_mode = 0;
    bool recheck_running = false;
    // How many bounded edits are running, one inside another.
    int bounded_edits = 0;
    // A change made inside the running bounded edit, told to the host once
    // the edit stands.
    bool modified_pending = false;

private:
    struct EditSnapshot;
    // Runs edit, which may change the branch at region (its node and all
    // below it; -1: it makes a new formula, of an operator and its default
    // arguments, which no edit is needed to bound). The outermost edit
    // measures the formula as it will be stored and, when it is deeper than
    // the reader takes, puts the pool and the branch's items back as they
    // were and says why. True when the edit stands.
    template <typename Edit>
    bool boundedEdit(int region, Edit&& edit);
    void takeSnapshot(EditSnapshot& snapshot, int region);
    bool keepOrUndo(EditSnapshot& snapshot);
    // Whether the clipboard's formula could be pasted without passing the
    // reader's bound on its own; says why when not.
    bool clipboardWithinBound();
    // The message box of a refused edit, which would have nested depth levels.
    void refuseTooDeep(int depth);
    // Tells the host the tree changed: now, or inside a bounded edit once it
    // stands (a refused one changed nothing).
    void noteModified();
    // The view's indexes of the items of the branch at top, each before its
    // arguments, found without a search of any item's siblings.
    std::vector<QModelIndex> branchIndexes(const QModelIndex& top) const;
    std::vector<char> branchExpansion(QTreeWidgetItem* top) const;
    void setBranchExpansion(QTreeWidgetItem* top, const std::vector<char>& expanded);
    // Moves node with its items to the end of new_parent's arguments (-1:
    // the top level).
    void moveBranch(int node, int new_parent);
    // The edits themselves, which the public operations run bounded.
    void addDefaultArgumentUnchecked(int op, int argnum);
    int addOperatorUnchecked(const char* name, QTreeWidgetItem* parent_item);
    void replaceOperatorUnchecked(const char* name);
    void applyOperatorChoiceUnchecked(int op, bool replace);
    int addDataUnchecked(const char* text, int type);
    int addVariableDataUnchecked(const char* label, int type);
    void insertOperatorAboveUnchecked(int op);
    void replaceDataUnchecked(const char* text, int type);
    void replaceWithVariableUnchecked(int id, int type);
    void recheckArgumentsUnchecked(int node);
    void onSelectionChanged();
    void onItemChanged(QTreeWidgetItem* item, int column);
    void onContextMenuRequested(const QPoint& position);
    void moveItems(QTreeWidgetItem* source, QTreeWidgetItem* target);
    void releaseArgumentsOfCurrent();
    static bool clipboardUsable();
    void loadClipboardArguments();
    QTreeWidgetItem* makeItem(const QString& text, const QIcon& icon, QTreeWidgetItem* parent,
                              QTreeWidgetItem* preceding);
    // A new item after the existing children of parent (null: top level).
    QTreeWidgetItem* appendItem(const QString& text, const QIcon& icon, QTreeWidgetItem* parent);
    // The operator that node names; -1 for no node and for an operator node
    // holding a word that names no operator (a typo a file gave), which the
    // designer may still open a menu on, edit or replace.
    int operatorOfNode(int node) const;
    // The operator atom at index (or a word in an operator's place that names
    // no operator) as an operator node under parent, its arguments below it.
    int loadOperator(int index, int parent);
    // A new node under parent after last, its last argument (-1 when it has
    // none), without a walk along its arguments.
    int attachAfterLast(int parent, int last);
    // The last argument of node, -1 when it has none.
    int lastChild(int node) const;
    void fillShipList(sexp_choice_item& head) const;
    // The n-th argument (from 0) of node, -1 when it has fewer.
    int nthArgument(int node, int n) const;
    // The subsystems of kinds 7, 40, 51, 63 and 65 without their fixed entries.
    void appendSubsystems(sexp_choice_item& head, int argument_kind, int parent, int argnum) const;
    // The groups of getListing that read the tree or ask the host; a kind of
    // another group adds nothing.
    void appendMissionObjectChoices(sexp_choice_item& head, int argument_kind, int parent, int argnum,
                                    int parent_code) const;
    void appendMissionNameChoices(sexp_choice_item& head, int argument_kind, const std::string& first_argument) const;
    void appendDockPartners(sexp_choice_item& head, int parent) const;
    void appendAiGoalChoices(sexp_choice_item& head, int parent) const;
    void appendDockPointChoices(sexp_choice_item& head, int argument_kind, int parent, int parent_code) const;
    void appendSubsystemTypeChoices(sexp_choice_item& head, int parent) const;
    // The steps of buildContextMenu (sexp_tree_menu.cpp): the entries, the
    // variables that may stand for the node, the operator submenus, then what
    // fits the node. enableReplaceEntries also gives the kind an operator
    // inserted above the node must take (insert_kind).
    void createMenuEntries(sexp_tree_menu& m);
    void addVariableEntries(sexp_tree_menu& m);
    void addOperatorEntries(sexp_tree_menu& m);
    int enableAddEntries(sexp_tree_menu& m, const sexp_tree_node& current);
    int enableReplaceEntries(sexp_tree_menu& m, const sexp_tree_node& current, int& insert_kind);
    // Insert entries stay only for operators whose first argument the node
    // can be; marked operators offer no entry.
    void disableUnfitInsertEntries(const sexp_tree_menu& m, int insert_kind) const;
    void disableMarkedOperators(const sexp_tree_menu& m) const;
    // The steps of defaultValue: a value fixed by the kind and the operator,
    // else the first listed choice; each true when it set the item.
    bool setFixedDefault(sexp_choice_item& item, int kind, int op, int argnum);
    void setNumberDefault(sexp_choice_item& item, int op, int argnum);
    bool setFirstListedDefault(sexp_choice_item& item, int kind, int argnum);
};

} // namespace kest
} // namespace mvo
