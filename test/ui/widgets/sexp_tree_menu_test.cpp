// The formula tree's context menu: which entries each node, host and
// clipboard enable, and a real right click.
#include "sexp_tree_fixture.h"

#include "sexp/sexp_operator_types.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sexp_tree_test {
namespace {

using list = std::vector<std::string>;
using mvo::kest::SexpTreeEditorInterface;
using mvo::kest::TreeFlags;
using mvo::kest::TreeOption;

// The action labelled text directly in menu, null when none.
QAction* entry(QMenu* menu, const char* text)
{
    // Only the menu's own actions are compared, so an entry inside a submenu is reached through
    // submenu() first. The text must match exactly, mnemonic ampersand included: "&Delete Item" is
    // found, "Delete Item" is not.
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

// The menu that the entry labelled text opens. The result is null both when the label is missing
// and when the entry is a plain action.
QMenu* submenu(QMenu* menu, const char* text)
{
    QAction* action = entry(menu, text);
    return action != nullptr ? action->menu() : nullptr;
}

// Texts of the enabled entries below menu (submenus walked), or of all.
void collect(QMenu* menu, std::set<std::string>& out, bool enabled_only)
{
    // An entry that opens a submenu adds the submenu's contents but not its own title. With
    // enabled_only set, only the leaf's own state counts; the state of the submenu around it is
    // not looked at. Texts are added to out without clearing it, so a set used twice must be
    // cleared in between.
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            collect(action->menu(), out, enabled_only);
        } else if (!action->isSeparator() && (!enabled_only || action->isEnabled())) {
            out.insert(action->text().toStdString());
        }
    }
}

// Data entries of a data submenu after "Number", "String" and the separator.
list data_entries(QMenu* menu)
{
    list texts;
    const auto actions = menu->actions();
    // Index 0 is "Number", 1 is "String" and 2 the separator, so the offered values begin at 3. A
    // menu with nothing after the separator gives an empty list.
    for (int i = 3; i < actions.size(); ++i) {
        texts.push_back(actions[i]->text().toStdString());
    }
    return texts;
}

// A host whose root formulas return nothing, as an event's "when" does. It makes the menu offer
// actions at the root, where the tree without a host offers operators returning a boolean. The
// label options come from the caller.
class EventHost : public SexpTreeEditorInterface
{
public:
    explicit EventHost(const TreeFlags& flags) : SexpTreeEditorInterface(flags) {}
    int rootReturnKind() const override { return SEXP_RET_NONE; }
};

// The tests load a formula, walk to a node by argument positions and inspect the menu built for
// it. The menu is not shown for this, so no event loop is needed except in the right click test.
class SexpTreeMenu : public SexpTreeTest
{
protected:
    // Replaces the tree's content with formula, whose root then is node 0. A failed ASSERT returns
    // from this helper only, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test
    // as well.
    void load(const char* formula)
    {
        const int root = read(formula);
        ASSERT_GE(root, 0) << formula;
        tree->loadFormula(root, "true");
    }

    // The n-th argument of node, counted from 0, or -1 when there are not that many. For
    // argument(0, 2) on "( and ( true ) ( false ) ( true ) )" the walk starts at the first child
    // and follows next twice, ending at the last "true".
    int argument(int node, int n) const
    {
        int child = tree->node(node).child;
        while (child != -1 && n-- > 0) {
            child = tree->node(child).next;
        }
        return child;
    }

    // The caller owns the menu that buildContextMenu returns, so it is wrapped at once. Label
    // items have no node; tests for them call buildContextMenu with the item itself.
    std::unique_ptr<QMenu> menu_for(int node)
    {
        return std::unique_ptr<QMenu>(tree->buildContextMenu(tree->node(node).handle));
    }

    // Copies the first argument of formula onto the clipboard.
    void copy_first_argument(const char* formula)
    {
        // A second tree does the copying, so the tree under test keeps its formula and selection.
        // The source is gone when this returns, and the copied argument must still be there for
        // the other tree to paste. The formula needs at least one argument, since the root's first
        // child is selected.
        TestTree source;
        source.initializeEditor(nullptr, nullptr);
        source.loadFormula(read(formula), "true");
        source.selectNode(source.node(0).child);
        source.copyCurrent();
    }
};

// Each case loads a formula, follows path to one node and hands that node's menu to check. A case
// with a null clipboard does not clear what an earlier case copied, so a new case that depends on
// an empty clipboard must stand before those that copy.
TEST_F(SexpTreeMenu, EntriesFollowTheNodeTheHostAndTheClipboard)
{
    // The two ships are the names the "ship argument" case expects in its data submenu. One number
    // and one string variable let the cases tell which kind a place accepts; their entries read
    // "count (3)" and "name (x)".
    add_ship("Alpha 1");
    add_ship("Beta 1");
    ASSERT_GE(sexp_add_variable("3", "count", SEXP_VARIABLE_NUMBER), 0);
    ASSERT_GE(sexp_add_variable("x", "name", SEXP_VARIABLE_STRING), 0);

    struct Case {
        const char* what;
        const char* formula;
        std::vector<int> path; // argument positions from the root
        const char* clipboard; // formula whose first argument is copied first, or null
        std::function<void(QMenu*)> check;
    };
    const std::vector<Case> cases = {
        {"root",
         "( and ( true ) ( false ) )",
         {},
         nullptr,
         [](QMenu* m) {
             EXPECT_EQ(m->title(), "Edit SEXP tree");
             // Nothing adds a variable from the tree.
             EXPECT_FALSE(entry(m, "Add Variable")->isEnabled());
             // The root holds the whole formula: it can be copied, but neither deleted nor cut.
             EXPECT_FALSE(entry(m, "&Delete Item")->isEnabled());
             EXPECT_FALSE(entry(m, "Cut")->isEnabled());
             EXPECT_TRUE(entry(m, "Copy")->isEnabled());
             std::set<std::string> offered;
             collect(submenu(m, "Replace Operator"), offered, true);
             // Without this the loop below would pass on an empty set and prove nothing.
             ASSERT_FALSE(offered.empty());
             for (const std::string& name : offered) {
                 // No host is bound here, so the root must stay a boolean, and each enabled
                 // replacement has to return one.
                 EXPECT_EQ(query_operator_return_type(get_operator_index(name.c_str())), SEXP_RET_BOOL) << name;
             }
             EXPECT_TRUE(offered.count("or"));
         }},
        {"second of a minimum of two",
         "( and ( true ) ( false ) )",
         {1},
         nullptr,
         [](QMenu* m) {
             // "and" needs two arguments and has exactly two, so removing either would leave too
             // few. Cut removes as well and follows the same rule; the next case has a third
             // argument to spare.
             EXPECT_FALSE(entry(m, "&Delete Item")->isEnabled());
             EXPECT_FALSE(entry(m, "Cut")->isEnabled());
         }},
        {"third of three",
         "( and ( true ) ( false ) ( true ) )",
         {2},
         nullptr,
         [](QMenu* m) { EXPECT_TRUE(entry(m, "&Delete Item")->isEnabled()); }},
        {"followed by another kind",
         "( is-destroyed-delay 0 \"Alpha 1\" \"Beta 1\" )",
         {0},
         nullptr,
         [](QMenu* m) { EXPECT_FALSE(entry(m, "&Delete Item")->isEnabled()); }},
        {"number argument",
         "( < 1 2 )",
         {0},
         nullptr,
         [](QMenu* m) {
             // An argument of "<" is a number, so the number entry is open and the string entry
             // closed. The ship argument below is the reverse.
             QMenu* data = submenu(m, "Replace Data");
             EXPECT_TRUE(entry(data, "Number")->isEnabled());
             EXPECT_FALSE(entry(data, "String")->isEnabled());
             // Variables: every one shown, the number ones enabled.
             QMenu* vars = submenu(m, "Replace Variable");
             // A missing submenu or entry ends this check here, before the lines below dereference
             // it.
             ASSERT_NE(vars, nullptr);
             ASSERT_NE(entry(vars, "count (3)"), nullptr);
             EXPECT_TRUE(entry(vars, "count (3)")->isEnabled());
             EXPECT_FALSE(entry(vars, "name (x)")->isEnabled());
         }},
        {"ship argument",
         "( is-destroyed-delay 0 \"Alpha 1\" )",
         {1},
         nullptr,
         [](QMenu* m) {
             QMenu* data = submenu(m, "Replace Data");
             EXPECT_FALSE(entry(data, "Number")->isEnabled());
             EXPECT_TRUE(entry(data, "String")->isEnabled());
             // The comparison covers order and count too: the ships appear as they were added,
             // with nothing else after the separator.
             EXPECT_EQ(data_entries(data), (list{"Alpha 1", "Beta 1"}));
         }},
        {"modify-variable's variable",
         "( modify-variable @count[3] 5 )",
         {0},
         nullptr,
         [](QMenu* m) {
             QMenu* vars = submenu(m, "Replace Variable");
             // The first argument of modify-variable names the variable to change, so both kinds
             // are enabled, although the node now holds a number variable.
             EXPECT_TRUE(entry(vars, "count (3)")->isEnabled());
             EXPECT_TRUE(entry(vars, "name (x)")->isEnabled());
         }},
        {"-5 onto a number",
         "( < 1 2 )",
         {0},
         "( < -5 1 )",
         [](QMenu* m) { EXPECT_TRUE(entry(m, "Paste")->isEnabled()); }},
        {"-5 onto a positive",
         "( is-destroyed-delay 0 \"Alpha 1\" )",
         {0},
         "( < -5 1 )",
         [](QMenu* m) { EXPECT_FALSE(entry(m, "Paste")->isEnabled()); }},
        {"number operator onto a positive",
         "( is-destroyed-delay 0 \"Alpha 1\" )",
         {0},
         "( < ( + 1 2 ) 1 )",
         [](QMenu* m) { EXPECT_TRUE(entry(m, "Paste")->isEnabled()); }},
        {"number operator added before a positive",
         "( pow 2 )",
         {},
         "( < ( + 1 2 ) 1 )",
         [](QMenu* m) { EXPECT_FALSE(entry(m, "Add Paste")->isEnabled()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.clipboard != nullptr) {
            copy_first_argument(c.clipboard);
        }
        ASSERT_NO_FATAL_FAILURE(load(c.formula));
        // An empty path stays at the root, node 0; {1} moves to the root's second argument.
        int node = 0;
        for (int position : c.path) {
            node = argument(node, position);
        }
        // A path that runs past the arguments ends at -1, which must not be used as a node index.
        ASSERT_GE(node, 0);
        auto m = menu_for(node);
        // A failed ASSERT inside check leaves only that function. The loop goes on with the next
        // case, and the trace tells which one failed.
        c.check(m.get());
    }
}

TEST_F(SexpTreeMenu, RetiredOperatorsAreNeverOffered)
{
    ASSERT_NO_FATAL_FAILURE(load("( and ( true ) ( false ) )"));
    auto m = menu_for(0);
    std::set<std::string> all;
    // Disabled entries are collected too, so a retired operator that is merely greyed out fails
    // the test as well.
    collect(m.get(), all, false);
    for (const char* name :
         {"order", "hits-left-subsystem", "distance", "jettison-cargo-delay", "tech-add-intel", "show-subtitle",
          "set-object-speed-x", "set-object-speed-y", "set-object-speed-z", "hud-gauge-set-active",
          "hud-activate-gauge-type", "string-concatenate", "tech-remove-intel"}) {
        EXPECT_EQ(all.count(name), 0u) << name;
    }
    // Shows that the walk did reach the operator submenus; otherwise the zero counts above would
    // hold for an empty set.
    EXPECT_EQ(all.count("or"), 1u);
    // Submenus without an enabled entry are disabled themselves.
    QMenu* add_data = submenu(m.get(), "Add Data");
    EXPECT_FALSE(add_data->menuAction()->isEnabled());
}

TEST_F(SexpTreeMenu, LabelItemsAndAnEventHost)
{
    // The two passes differ only in LabelsRenamable, so the change in "&Edit Data" can come from
    // nothing else.
    for (bool renamable : {false, true}) {
        TreeFlags flags{TreeOption::RootsHaveLabels, TreeOption::LabelsDeletable};
        if (renamable) {
            flags.set(TreeOption::LabelsRenamable);
        }
        EventHost host(flags);
        tree->initializeEditor(nullptr, &host);
        tree->resetTree("");
        // An event takes three steps: the formula is loaded into nodes, the label stores the
        // root's node index under Qt::UserRole, and buildItems makes the formula's items below the
        // label. The index is what links a label to its formula.
        const int root = tree->loadRootFormula(read("( when ( true ) ( self-destruct \"A\" ) )"), true, "true");
        QTreeWidgetItem* label = tree->insertItem("Event 1", mvo::kest::SEXP_TREE_ICON_ROOT);
        label->setData(0, Qt::UserRole, root);
        tree->buildItems(root, label);

        std::unique_ptr<QMenu> m(tree->buildContextMenu(label));
        // Disabled in the first pass and enabled in the second. Copy and the operator submenu are
        // closed in both, since a label is no node of a formula.
        EXPECT_EQ(entry(m.get(), "&Edit Data")->isEnabled(), renamable);
        EXPECT_FALSE(entry(m.get(), "Copy")->isEnabled());
        EXPECT_FALSE(submenu(m.get(), "Insert Operator")->menuAction()->isEnabled());

        // At the event's root the actions replace it.
        m.reset(tree->buildContextMenu(tree->node(root).handle));
        std::set<std::string> offered;
        collect(submenu(m.get(), "Replace Operator"), offered, true);
        ASSERT_FALSE(offered.empty());
        for (const std::string& name : offered) {
            // The same submenu offered booleans for a root without this host; here the host's
            // rootReturnKind decides.
            EXPECT_EQ(query_operator_return_type(get_operator_index(name.c_str())), SEXP_RET_NONE) << name;
        }
        // The host lives on the stack of this pass, so the tree must let go of it before the scope
        // ends.
        tree->initializeEditor(nullptr, nullptr);
    }
}

// A label's menu acts on that label, whichever item was current before: the
// label becomes current, so that Edit Data renames it and Delete Item deletes
// its formula.
TEST_F(SexpTreeMenu, ALabelsMenuActsOnThatLabel)
{
    EventHost host(TreeFlags{TreeOption::RootsHaveLabels, TreeOption::LabelsDeletable, TreeOption::LabelsRenamable});
    tree->initializeEditor(nullptr, &host);
    tree->resetTree("");
    // Root node and label of each event, kept together so that the checks can tell the two apart.
    std::vector<std::pair<int, QTreeWidgetItem*>> formulas;
    for (const char* name : {"Event 1", "Event 2"}) {
        const int root = tree->loadRootFormula(read("( when ( true ) ( do-nothing ) )"), true, "true");
        QTreeWidgetItem* label = tree->insertItem(name, mvo::kest::SEXP_TREE_ICON_ROOT);
        label->setData(0, Qt::UserRole, root);
        tree->buildItems(root, label);
        formulas.emplace_back(root, label);
    }
    const auto [first_root, first_label] = formulas[0];
    const auto [second_root, second_label] = formulas[1];

    // The order matters: for "&Edit Data" only the menu's state is checked, while "&Delete Item"
    // is triggered and removes the second event.
    for (const char* action : {"&Edit Data", "&Delete Item"}) {
        SCOPED_TRACE(action);
        // The selection starts inside the other event. Were the menu to leave it there, the two
        // checks after building it would fail and the entries would act on the first formula.
        tree->selectNode(tree->node(first_root).child);
        std::unique_ptr<QMenu> m(tree->buildContextMenu(second_label));
        EXPECT_EQ(tree->currentItem(), second_label);
        // A label is an item without a node, hence -1 although an item is current.
        EXPECT_EQ(tree->currentNode(), -1);
        ASSERT_TRUE(entry(m.get(), action)->isEnabled());
        if (std::string(action) == "&Delete Item") {
            QSignalSpy deleted(tree.get(), &mvo::kest::sexp_tree::rootNodeDeleted);
            entry(m.get(), action)->trigger();
            ASSERT_EQ(deleted.count(), 1);
            // The signal carries the root index stored in the deleted label, which lets a host
            // find the event to drop.
            EXPECT_EQ(deleted[0][0].toInt(), second_root);
            ASSERT_EQ(tree->topLevelItemCount(), 1);
            EXPECT_EQ(tree->topLevelItem(0), first_label);
            EXPECT_EQ(tree->node(first_root).handle->parent(), first_label);
        }
    }
    tree->initializeEditor(nullptr, nullptr);
}

TEST_F(SexpTreeMenu, ARightClickShowsTheMenuAndTheChosenEntryEditsTheTree)
{
    ASSERT_NO_FATAL_FAILURE(load("( and ( true ) ( false ) ( true ) )"));
    // The tree is shown and expanded so that the third argument has a visible rectangle to click.
    // The size also keeps the point (290, 290), used at the end, below the few rows.
    tree->resize(300, 300);
    tree->show();
    tree->expandAll();
    const int third = argument(0, 2);
    const QRect rect = tree->visualItemRect(tree->node(third).handle);
    ASSERT_TRUE(rect.isValid());

    bool shown = false;
    // Queued before the signal is emitted, because emitting it does not return while the menu is
    // open. The timer fires inside the menu's event loop and acts as the user there.
    QTimer::singleShot(0, [&shown]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr) {
            shown = true;
            QAction* del = entry(menu, "&Delete Item");
            menu->setActiveAction(del);
            del->trigger();
            // Triggering an action from code does not close the menu. Closing it ends its event
            // loop and lets the emit below return.
            menu->close();
        }
    });
    emit tree->customContextMenuRequested(rect.center());
    EXPECT_TRUE(shown);
    // Three arguments became two: the third, the clicked "true", is gone and the others keep their
    // order.
    EXPECT_EQ(arguments(0), (list{"true", "false"}));

    // Empty space: no menu.
    bool any = false;
    QTimer::singleShot(0, [&any]() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            any = true;
            popup->close();
        }
    });
    emit tree->customContextMenuRequested(QPoint(290, 290));
    // With no menu there is no inner event loop, so the queued probe runs only when events are
    // processed here. Should a popup open after all, the probe closes it and the test does not
    // hang.
    QApplication::processEvents();
    EXPECT_FALSE(any);
}

// A word in an operator's place that names no operator (a typo in a file)
// shows as an operator: its menu and its arguments' open, and the designer
// replaces it from the menu with an operator that fits its place.
TEST_F(SexpTreeMenu, AWordNamingNoOperatorIsReplacedFromItsMenu)
{
    ASSERT_NO_FATAL_FAILURE(load("( when ( no-such-operator 5 ) ( do-nothing ) )"));
    const int typo = argument(0, 0);
    ASSERT_STREQ(tree->node(typo).text, "no-such-operator");
    const int number = argument(typo, 0);
    ASSERT_GE(number, 0);
    tree->selectNode(number);
    auto m = menu_for(number);
    EXPECT_TRUE(entry(m.get(), "&Delete Item")->isEnabled());

    // The menu's entries act on the current node, so the word is selected before its menu is built
    // and triggered.
    tree->selectNode(typo);
    m = menu_for(typo);
    EXPECT_FALSE(submenu(m.get(), "Add Operator")->menuAction()->isEnabled());
    QMenu* replace = submenu(m.get(), "Replace Operator");
    std::set<std::string> offered;
    collect(replace, offered, true);
    // The word stands as the condition of "when", which must be a boolean: "true" fits, the action
    // "do-nothing" does not.
    EXPECT_EQ(offered.count("true"), 1u);
    EXPECT_EQ(offered.count("do-nothing"), 0u);
    QAction* choice = nullptr;
    // Operators lie one level down, in group submenus, so each group is searched for a direct
    // "true" entry.
    for (QAction* group : replace->actions()) {
        if (group->menu() != nullptr && entry(group->menu(), "true") != nullptr) {
            choice = entry(group->menu(), "true");
        }
    }
    ASSERT_NE(choice, nullptr);
    choice->trigger();
    // The node is looked up again from the root instead of reusing typo, so the check holds
    // whichever slot the new operator takes. The old argument 5 is gone, as "true" takes none.
    EXPECT_STREQ(tree->node(argument(0, 0)).text, "true");
    EXPECT_EQ(arguments(argument(0, 0)), list{});

    // The word standing for a whole formula.
    ASSERT_NO_FATAL_FAILURE(load("( no-such-operator 6 )"));
    ASSERT_STREQ(tree->node(0).text, "no-such-operator");
    tree->selectNode(0);
    m = menu_for(0);
    // collect only adds, and the "true" found earlier would satisfy the last check by itself.
    offered.clear();
    collect(submenu(m.get(), "Replace Operator"), offered, true);
    EXPECT_EQ(offered.count("true"), 1u);
}

// Names and numbers a mission file may give that name nothing (a variable
// index below 0 or past the last slot, an order for a ship that is not
// there): the menus of the nodes beside them open without an assertion, and
// nothing stops the editor.
TEST_F(SexpTreeMenu, WhatAFormulaNamesThatIsNotThereOpensItsMenus)
{
    // In the add-ship-goal formula, {1, 1, 0} goes from "when" to add-ship-goal, on to ai-dock and
    // to its first argument, Target. In the first two formulas {1, 1} is the 7 beside the index
    // that fits no variable.
    const struct {
        const char* formula;
        // The node whose menu opens: argument by argument from the root.
        std::vector<int> path;
    } cases[] = {
        {"( when ( true ) ( set-variable-by-index -5 7 ) )", {1, 1}},
        {"( when ( true ) ( set-variable-by-index 5000 7 ) )", {1, 1}},
        {"( when ( true ) ( add-ship-goal Ghost ( ai-dock Target \"a\" \"b\" 50 ) ) )", {1, 1, 0}},
        {"( when ( true ) ( add-ship-goal Ghost ( ai-dock Target \"a\" \"b\" 50 ) ) )", {1, 1, 1}},
        {"( when ( true ) ( add-ship-goal Ghost ( ai-dock Target \"a\" \"b\" 50 ) ) )", {1, 1, 2}},
        {"( when ( true ) ( ai-dock Target \"a\" \"b\" 50 ) )", {1, 0}},
        {"( when ( true ) ( ai-dock Target \"a\" \"b\" 50 ) )", {1, 1}},
        {"( when ( true ) ( ai-dock Target \"a\" \"b\" 50 ) )", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        // Makes a failed assertion throw, so that it can be caught and reported below.
        kest::testing::ScopedExceptionMode exceptions;
        ASSERT_NO_FATAL_FAILURE(load(c.formula));
        int node = 0;
        for (const int n : c.path) {
            node = argument(node, n);
            // Checked after each step, since the next one would look up node -1.
            ASSERT_GE(node, 0);
        }
        tree->selectNode(node);
        try {
            auto m = menu_for(node);
            EXPECT_NE(m, nullptr);
        } catch (const std::exception& e) {
            // Reported without leaving the loop, so the remaining formulas are still tried.
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace
} // namespace sexp_tree_test
