// No edit of the formula tree makes a formula deeper than the formula reader
// takes: each way an edit can deepen one is refused past the bound, with the
// tree as it was, and kept at the bound; the tree's walkers and the checker go
// down the deepest formula on the smallest stack a thread of the program
// gets, and the walkers of the tree's own nodes down one of any depth.
#include "sexp_tree_fixture.h"
#include "small_stack.h"

#include "sexp/sexp_check.h"
#include "sexp/sexp_operator_types.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace sexp_tree_test {
namespace {

using mvo::kest::SEXPT_OPERATOR;
using mvo::kest::SEXPT_TYPE;
using mvo::kest::SEXPT_UNUSED;

// Closes each message box as soon as it shows, keeping its title and text.
class BoxWatch
{
public:
    BoxWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
                box->close();
            }
        });
        m_timer.start();
    }

    std::vector<std::string> seen;

private:
    QTimer m_timer;
};

// A formula of depth levels of lists: depth - 1 calls of head around the
// innermost list.
std::string nested(int depth, const std::string& innermost = "( true )", const std::string& head = "( not ")
{
    std::string text;
    for (int i = 1; i < depth; ++i) {
        text += head;
    }
    text += innermost;
    for (int i = 1; i < depth; ++i) {
        text += " )";
    }
    return text;
}

// The formula's text as a file holds it, and what the formula reader makes
// of that text again: its depth, or -1 when it refuses it.
int depth_read_back(int formula)
{
    std::string text;
    EXPECT_TRUE(sexp_formula_to_text(text, formula, SEXP_SAVE_MODE));
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    const int read = sexp_read_formula();
    const int depth = read >= 0 ? sexp_formula_depth(read) : -1;
    sexp_free_formula(read);
    return depth;
}

// All that an edit may change in the tree, as text: every item with its place,
// text, flags, icon, expansion and data, and every slot of the pool with the
// place of the item that shows it.
std::string state_of(const TestTree& tree)
{
    std::ostringstream out;
    std::map<const QTreeWidgetItem*, std::string> places;
    std::vector<std::pair<QTreeWidgetItem*, std::string>> pending;
    for (int i = tree.topLevelItemCount() - 1; i >= 0; --i) {
        pending.emplace_back(tree.topLevelItem(i), std::to_string(i));
    }
    while (!pending.empty()) {
        const auto [item, place] = pending.back();
        pending.pop_back();
        places[item] = place;
        out << place << ' ' << item->text(0).toStdString() << ' ' << static_cast<int>(item->flags()) << ' '
            << item->icon(0).cacheKey() << ' ' << item->isExpanded() << ' '
            << item->data(0, Qt::UserRole).toString().toStdString() << '\n';
        for (int i = item->childCount() - 1; i >= 0; --i) {
            pending.emplace_back(item->child(i), place + "." + std::to_string(i));
        }
    }
    for (std::size_t i = 0; i < tree.tree_nodes.size(); ++i) {
        const mvo::kest::sexp_tree_node& n = tree.tree_nodes[i];
        out << i << ": " << n.type;
        if (n.type != SEXPT_UNUSED) {
            const auto place = places.find(n.handle);
            out << ' ' << n.parent << ' ' << n.child << ' ' << n.next << ' ' << n.flags << ' ' << n.text << ' '
                << n.bare << ' ' << (n.handle == nullptr ? "-" : place != places.end() ? place->second : "lost");
        }
        out << '\n';
    }
    out << tree.totalNodes() << ' ' << tree.currentNode() << ' ' << tree.rootNode() << '\n';
    return out.str();
}

// The first line where two states differ, empty when they are the same.
std::string first_difference(const std::string& before, const std::string& after)
{
    std::istringstream a(before);
    std::istringstream b(after);
    std::string line_a;
    std::string line_b;
    while (true) {
        const bool more_a = static_cast<bool>(std::getline(a, line_a));
        const bool more_b = static_cast<bool>(std::getline(b, line_b));
        if (!more_a && !more_b) {
            return std::string();
        }
        if (!more_a || !more_b || line_a != line_b) {
            auto shown = [](const std::string& line) { return line.size() > 200 ? line.substr(0, 200) + "..." : line; };
            return "was \"" + (more_a ? shown(line_a) : std::string("(end)")) + "\", is \"" +
                   (more_b ? shown(line_b) : std::string("(end)")) + "\"";
        }
    }
}

// The pool and the items agree: each node is shown under its parent's item,
// with its text, by as many items as it has arguments.
void expect_items_follow_nodes(const TestTree& tree)
{
    int used = 0;
    for (std::size_t i = 0; i < tree.tree_nodes.size(); ++i) {
        const mvo::kest::sexp_tree_node& n = tree.tree_nodes[i];
        if (n.type == SEXPT_UNUSED) {
            continue;
        }
        ++used;
        ASSERT_NE(n.handle, nullptr) << i;
        EXPECT_EQ(n.handle->text(0).toStdString(), n.text) << i;
        EXPECT_EQ(n.handle->childCount(), tree.countSiblings(n.child)) << i;
        if (n.parent != -1) {
            EXPECT_EQ(n.handle->parent(), tree.tree_nodes[static_cast<std::size_t>(n.parent)].handle) << i;
        }
    }
    EXPECT_EQ(used, tree.totalNodes());
}

// Types text over the node's label as the designer would.
void type_over(TestTree& tree, int node, const char* text)
{
    QTreeWidgetItem* item = tree.node(node).handle;
    tree.beginLabelEdit(item);
    item->setText(0, QString::fromUtf8(text));
}

// Makes the item current as a click on it does, also when it was current
// already and the current node was left elsewhere.
void select_item(TestTree& tree, QTreeWidgetItem* item)
{
    tree.setCurrentItem(nullptr);
    tree.setCurrentItem(item);
}

class SexpTreeBound : public SexpTreeTest
{
protected:
    // Loads the formula as the tree's single formula.
    void load(const std::string& formula)
    {
        const int root = read(formula);
        ASSERT_GE(root, 0) << formula.substr(0, 200);
        tree->loadFormula(root, "true");
        sexp_free_formula(root);
    }

    // The operator of the deepest list of a formula made by nested().
    int innermost() const
    {
        int node = 0;
        while (tree->node(node).child != -1 && SEXPT_TYPE(tree->node(tree->node(node).child).type) == SEXPT_OPERATOR &&
               std::string(tree->node(node).text) == "not") {
            node = tree->node(node).child;
        }
        return node;
    }

    int stored_depth()
    {
        const int stored = tree->storeFormula();
        const int depth = sexp_formula_depth(stored);
        sexp_free_formula(stored);
        return depth;
    }
};

// Each way an edit can make a formula deeper, on the deepest formula the
// reader takes (refused: a box says why, the tree is as it was, the current
// node too, and the host hears of no change) and on one a level less deep
// (kept, and told: the formula is as deep as a file may hold and reads back
// from its text).
TEST_F(SexpTreeBound, EveryEditThatWouldPassTheReadersBoundIsRefusedAndTheTreeKeptAsItWas)
{
    // Where the edit is made: the deepest list's operator, the call around it,
    // the root, or the deepest operator's first argument.
    enum class at { deepest, around, root, argument };
    const struct {
        const char* what;
        const char* innermost; // the formula's deepest list
        at target;
        bool copy_around; // the call around the deepest is copied first
        std::function<void(TestTree&)> edit;
    } cases[] = {
        {"an operator added below the deepest", "( true )", at::deepest, false,
         [](TestTree& t) { t.addOperator("true"); }},
        {"an operator added with its default argument", "( true )", at::around, false,
         [](TestTree& t) { t.applyOperatorChoice(op("not"), false); }},
        {"an operator with an argument replacing one without", "( true )", at::deepest, false,
         [](TestTree& t) { t.applyOperatorChoice(op("not"), true); }},
        {"the name of an operator with an argument typed over one without", "( true )", at::deepest, false,
         [](TestTree& t) { type_over(t, t.currentNode(), "not"); }},
        {"an operator inserted above the deepest", "( true )", at::deepest, false,
         [](TestTree& t) { t.insertOperatorAbove(op("not")); }},
        {"an operator inserted above the root", "( true )", at::root, false,
         [](TestTree& t) { t.insertOperatorAbove(op("not")); }},
        {"a copied call pasted as a further argument", "( true )", at::around, true,
         [](TestTree& t) { t.pasteAdd(); }},
        {"a copied call pasted over the deepest", "( true )", at::deepest, true,
         [](TestTree& t) { t.pasteReplace(); }},
        {"data given to an operator that stood bare", "( and true )", at::argument, false,
         [](TestTree& t) { t.addData("1", 0x1020); }},
        {"data whose re-check makes an argument a call", "( and 5 )", at::argument, false,
         [](TestTree& t) { t.replaceData("1", 0x1020); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int depth : {SEXP_MAX_DEPTH, SEXP_MAX_DEPTH - 1}) {
            SCOPED_TRACE(depth);
            ASSERT_NO_FATAL_FAILURE(load(nested(depth, c.innermost)));
            ASSERT_EQ(stored_depth(), depth);
            const int deepest = innermost();
            const int around = tree->node(deepest).parent;
            if (c.copy_around) {
                tree->selectNode(around);
                tree->copyCurrent();
            }
            const int target = c.target == at::deepest  ? deepest
                               : c.target == at::around ? around
                               : c.target == at::root   ? tree->rootNode()
                                                        : tree->node(deepest).child;
            tree->selectNode(target);
            const std::string before = state_of(*tree);
            BoxWatch boxes;
            QSignalSpy modified(tree.get(), &mvo::kest::sexp_tree::modified);
            c.edit(*tree);
            ASSERT_NO_FATAL_FAILURE(expect_items_follow_nodes(*tree));
            if (depth == SEXP_MAX_DEPTH) {
                // Refused, as it was: the host is told of no change, so the
                // mission is not marked modified.
                EXPECT_EQ(modified.count(), 0);
                ASSERT_EQ(boxes.seen.size(), 1u);
                EXPECT_EQ(boxes.seen[0], "Formula Too Deep: This edit would nest the formula 513 levels of lists "
                                         "deep, more than the 512 a mission file may hold. The formula is left as "
                                         "it was.");
                EXPECT_EQ(first_difference(before, state_of(*tree)), "");
                EXPECT_EQ(stored_depth(), SEXP_MAX_DEPTH);
            } else {
                // Kept: as deep as a file may hold, and read back from its text.
                EXPECT_GE(modified.count(), 1);
                EXPECT_TRUE(boxes.seen.empty());
                const int stored = tree->storeFormula();
                EXPECT_EQ(sexp_formula_depth(stored), SEXP_MAX_DEPTH);
                EXPECT_EQ(depth_read_back(stored), SEXP_MAX_DEPTH);
                sexp_free_formula(stored);
            }
        }
    }
}

// An operator inserted above a labelled root at the bound: the host, told of
// the new root, is told of the old one again, and the label holds it.
TEST_F(SexpTreeBound, ARefusedInsertAboveALabelledRootGivesTheHostItsRootBack)
{
    const int formula = read(nested(SEXP_MAX_DEPTH));
    ASSERT_GE(formula, 0);
    tree->resetTree("");
    const int root = tree->loadRootFormula(formula, true, "true");
    QTreeWidgetItem* label = tree->insertItem("Goal", mvo::kest::SEXP_TREE_ICON_ROOT);
    label->setData(0, Qt::UserRole, root);
    tree->buildItems(root, label);
    tree->expandBelow(label);
    tree->selectNode(root);
    const std::string before = state_of(*tree);

    QSignalSpy changed(tree.get(), &sexp_tree::rootNodeFormulaChanged);
    {
        BoxWatch boxes;
        tree->insertOperatorAbove(op("not"));
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
    ASSERT_EQ(changed.count(), 2);
    const int new_root = changed.at(0).at(1).toInt();
    EXPECT_EQ(changed.at(0).at(0).toInt(), root);
    EXPECT_EQ(changed.at(1).at(0).toInt(), new_root);
    EXPECT_EQ(changed.at(1).at(1).toInt(), root);
    EXPECT_EQ(label->data(0, Qt::UserRole).toInt(), root);
    EXPECT_EQ(first_difference(before, state_of(*tree)), "");
    EXPECT_EQ(tree->currentNode(), root);
    EXPECT_EQ(tree->currentItem(), tree->node(root).handle);
}

// A clipboard deeper than a file holds (a formula no tree built, put there
// by other code) is pasted nowhere: not over a node, not as an argument, not
// as a formula of its own.
TEST_F(SexpTreeBound, AClipboardDeeperThanTheBoundIsPastedNowhere)
{
    int atom = sexp_node_alloc("true", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
    for (int i = 1; i < SEXP_MAX_DEPTH + 88; ++i) {
        const int list = sexp_node_alloc("", SEXP_LIST, SEXP_ATOM_LIST, atom, -1);
        atom = sexp_node_alloc("not", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, list);
    }
    Sexp_clipboard = atom;
    sexp_set_persistent_mark(Sexp_clipboard);

    ASSERT_NO_FATAL_FAILURE(load("( and ( true ) ( false ) )"));
    const std::function<void()> pastes[] = {
        [&] {
            tree->selectNode(tree->node(0).child);
            tree->pasteReplace();
        },
        [&] {
            tree->selectNode(0);
            tree->pasteAdd();
        },
        [&] {
            tree->selectNode(-1);
            tree->pasteAdd();
        },
    };
    for (const auto& paste : pastes) {
        tree->selectNode(0);
        const std::string before = state_of(*tree);
        BoxWatch boxes;
        paste();
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].rfind("Formula Too Deep: This edit would nest the formula 600 levels", 0), 0u)
            << boxes.seen[0];
        tree->selectNode(0);
        EXPECT_EQ(first_difference(before, state_of(*tree)), "");
    }
}

// The deepest formula the reader takes, on the smallest stack a thread of the
// program gets: shown and expanded whole, moved a level down, stored and
// checked, a refused edit undone, and most of it freed.
TEST_F(SexpTreeBound, TheWalkersGoDownTheDeepestFormulaOnTheSmallestStack)
{
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
        ASSERT_NO_FATAL_FAILURE(load(nested(SEXP_MAX_DEPTH - 1)));
        tree->expandBelow(tree->topLevelItem(0));
        // Moved under a new root.
        tree->selectNode(tree->rootNode());
        tree->insertOperatorAbove(op("not"));
        int levels = 0;
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item != nullptr;
             item = item->childCount() > 0 ? item->child(0) : nullptr) {
            EXPECT_TRUE(item->isExpanded() || item->childCount() == 0) << levels;
            ++levels;
        }
        EXPECT_EQ(levels, SEXP_MAX_DEPTH);
        ASSERT_NO_FATAL_FAILURE(expect_items_follow_nodes(*tree));

        const int stored = tree->storeFormula();
        EXPECT_EQ(sexp_formula_depth(stored), SEXP_MAX_DEPTH);
        EXPECT_EQ(sexp_validate_tree(stored, SEXP_RET_BOOL), 0);
        sexp_free_formula(stored);

        {
            BoxWatch boxes;
            tree->selectNode(innermost());
            tree->insertOperatorAbove(op("not"));
            EXPECT_EQ(boxes.seen.size(), 1u);
        }
        EXPECT_EQ(stored_depth(), SEXP_MAX_DEPTH);

        const int total = tree->totalNodes();
        tree->selectNode(tree->node(tree->rootNode()).child);
        tree->deleteCurrent();
        EXPECT_EQ(tree->totalNodes(), total - (SEXP_MAX_DEPTH - 1));
    }));
}

// The tree's own nodes may be linked to any depth (only an edit is bound):
// storing and freeing them, and the checker on what was stored, take a
// hundred thousand levels on the smallest stack.
TEST_F(SexpTreeBound, TheWalkersOfTheTreesNodesTakeAnyDepth)
{
    const int levels = 100000;
    int node = tree->attachNode(-1, -1);
    tree->setNodeContent(node, 0x1010, "not");
    const int root = node;
    for (int i = 1; i < levels; ++i) {
        node = tree->attachNode(node, -1);
        tree->setNodeContent(node, 0x1010, i + 1 < levels ? "not" : "true");
    }
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
        const int stored = tree->storeFormula(root);
        EXPECT_EQ(sexp_formula_depth(stored), levels);
        EXPECT_EQ(sexp_validate_tree(stored, SEXP_RET_BOOL), 0);
        EXPECT_EQ(tree->storedDepth(node), levels);
        sexp_free_formula(stored);
        tree->releaseChain(root);
        EXPECT_EQ(tree->totalNodes(), 0);
    }));
}

// ---- The property: random edits of the menus and labels ----

// A formula nesting depth levels of lists: truth calls around one another,
// each with a small call or a bare operator beside it now and then.
std::string generated_formula(std::mt19937& rng, int depth)
{
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Beside a call at a level: one more level at most, or two where the
    // formula is that deep below it.
    const char* const one_level[] = {"true", "false", "( true )", "( false )", "( has-time-elapsed 30 )", "( = 4 4 )"};
    const char* const two_levels[] = {"( < 2 ( + 1 3 ) )", "( not ( false ) )"};
    const char* const innermost[] = {"( true )", "( false )", "( and true )", "( has-time-elapsed 5 )", "( = 6 2 )"};
    std::string text = innermost[pick(5)];
    for (int level = depth - 1; level >= 1; --level) {
        const std::string side = level + 2 <= depth && pick(3) == 0 ? two_levels[pick(2)] : one_level[pick(6)];
        switch (pick(4)) {
        case 0:
            text = "( not " + text + " )";
            break;
        case 1:
            text = "( and " + side + " " + text + " )";
            break;
        case 2:
            text = "( or " + text + " " + side + " )";
            break;
        default:
            text = "( and " + text + " )";
            break;
        }
    }
    return text;
}

// The operators the random edits choose from.
const std::set<std::string>& chosen_operators()
{
    static const std::set<std::string> names = {"and", "or", "not", "true", "false", "<", ">",
                                                "=", "+", "-", "has-time-elapsed"};
    return names;
}

// The enabled entries of the menu and its submenus, with the path of each.
void enabled_entries(QMenu* menu, const std::string& path, std::vector<std::pair<std::string, QAction*>>& out)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isEnabled()) {
            continue;
        }
        const std::string text = action->text().toStdString();
        if (action->menu() != nullptr) {
            enabled_entries(action->menu(), path.empty() ? text : path + "/" + text, out);
        } else {
            out.emplace_back(path.empty() ? text : path + "/" + text, action);
        }
    }
}

// Seeded runs of edits through the context menu and typed labels, on several
// formulas under labels as the goals and events dialogs show them, some at or
// near the bound: copy, cut, paste and add paste (also from one formula into
// another), operators added, replaced and inserted above (moving a branch
// down), data added and replaced, typed operator names and numbers, deleted
// items and formulas, branches expanded. After each edit no formula is deeper
// than the reader takes, a refused edit left the tree as it was, the items
// follow the nodes, and each formula is stored (as the dialogs' OK stores
// it), checked and read back from its text, all on the smallest stack.
TEST_F(SexpTreeBound, RandomEditsNeverBuildPastTheBoundAndEveryStateStoresAndChecks)
{
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
        for (const unsigned seed : {11u, 23u, 47u}) {
            SCOPED_TRACE(seed);
            std::mt19937 rng(seed);
            auto pick = [&rng](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };

            tree->resetTree("");
            std::vector<int> roots;
            const QMetaObject::Connection changes = QObject::connect(
                tree.get(), &sexp_tree::rootNodeFormulaChanged, tree.get(),
                [&roots](int old, int node) { std::replace(roots.begin(), roots.end(), old, node); });
            const QMetaObject::Connection deletions =
                QObject::connect(tree.get(), &sexp_tree::rootNodeDeleted, tree.get(), [&roots](int node) {
                    roots.erase(std::remove(roots.begin(), roots.end(), node), roots.end());
                });
            // A formula as the dialogs open one, under a label of its own.
            auto add_formula = [&](int depth) {
                const int engine = read(generated_formula(rng, depth));
                ASSERT_GE(engine, 0);
                ASSERT_EQ(sexp_formula_depth(engine), depth);
                const int root = tree->loadRootFormula(engine, true, "true");
                sexp_free_formula(engine);
                const int labels = tree->topLevelItemCount();
                QTreeWidgetItem* label =
                    tree->insertItem(QString("Goal %1").arg(labels), mvo::kest::SEXP_TREE_ICON_ROOT, nullptr,
                                     labels > 0 ? tree->topLevelItem(labels - 1) : nullptr);
                label->setData(0, Qt::UserRole, root);
                tree->buildItems(root, label);
                roots.push_back(root);
            };
            for (const int depth : {SEXP_MAX_DEPTH, SEXP_MAX_DEPTH - 3 - pick(20), 2 + pick(30)}) {
                ASSERT_NO_FATAL_FAILURE(add_formula(depth));
            }
            tree->show();

            int refused = 0;
            for (int step = 0; step < 200; ++step) {
                SCOPED_TRACE(step);
                // Edits wear formulas down: one near the bound again when
                // none is, in place of the shallowest, deleted by its label.
                int deepest_formula = 0;
                int shallowest = roots.front();
                int least = SEXP_MAX_DEPTH + 1;
                for (const int root : roots) {
                    const int depth = tree->storedDepth(root);
                    deepest_formula = std::max(deepest_formula, depth);
                    if (depth < least) {
                        least = depth;
                        shallowest = root;
                    }
                }
                if (deepest_formula < SEXP_MAX_DEPTH - 8) {
                    if (roots.size() >= 4) {
                        select_item(*tree, tree->node(shallowest).handle->parent());
                        tree->deleteCurrent();
                    }
                    ASSERT_NO_FATAL_FAILURE(add_formula(SEXP_MAX_DEPTH - pick(6)));
                }
                // An item: a node's, more often one of the deepest, now and
                // then a label.
                std::vector<QTreeWidgetItem*> items;
                std::vector<QTreeWidgetItem*> deep;
                int deepest = 0;
                std::vector<int> levels(tree->tree_nodes.size(), 0);
                for (std::size_t i = 0; i < tree->tree_nodes.size(); ++i) {
                    if (tree->tree_nodes[i].type == SEXPT_UNUSED) {
                        continue;
                    }
                    // Up to the first node whose level is known, then down.
                    std::vector<int> path;
                    int n = static_cast<int>(i);
                    while (n != -1 && levels[static_cast<std::size_t>(n)] == 0) {
                        path.push_back(n);
                        n = tree->node(n).parent;
                    }
                    int level = n == -1 ? 0 : levels[static_cast<std::size_t>(n)];
                    for (auto at = path.rbegin(); at != path.rend(); ++at) {
                        levels[static_cast<std::size_t>(*at)] = ++level;
                    }
                    deepest = std::max(deepest, levels[i]);
                    items.push_back(tree->tree_nodes[i].handle);
                }
                for (std::size_t i = 0; i < tree->tree_nodes.size(); ++i) {
                    if (tree->tree_nodes[i].type != SEXPT_UNUSED && levels[i] + 3 >= deepest) {
                        deep.push_back(tree->tree_nodes[i].handle);
                    }
                }
                const int way = pick(20);
                QTreeWidgetItem* item =
                    way == 0  ? tree->topLevelItem(pick(tree->topLevelItemCount()))
                    : way < 12 ? deep[static_cast<std::size_t>(pick(static_cast<int>(deep.size())))]
                               : items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))];
                const int node = tree->nodeOfItem(item);
                // A click or a right click makes the item current.
                select_item(*tree, item);
                const std::string before = state_of(*tree);
                BoxWatch boxes;
                std::string done;
                if (node >= 0 && pick(6) == 0) {
                    // A typed label, in the editor that Edit Data opens: an
                    // operator's name, or a number.
                    std::string typed;
                    if (SEXPT_TYPE(tree->node(node).type) == SEXPT_OPERATOR) {
                        auto it = chosen_operators().begin();
                        std::advance(it, pick(static_cast<int>(chosen_operators().size())));
                        typed = *it;
                    } else if (tree->node(node).flags & mvo::kest::EDITABLE) {
                        typed = "7";
                    }
                    tree->editCurrentLabel();
                    auto* editor = tree->viewport()->findChild<QLineEdit*>();
                    if (!typed.empty() && editor != nullptr) {
                        done = "typed " + typed;
                        editor->setText(QString::fromStdString(typed));
                        QTest::keyClick(editor, Qt::Key_Return);
                        QCoreApplication::processEvents();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    }
                } else {
                    std::unique_ptr<QMenu> menu(tree->buildContextMenu(item));
                    std::vector<std::pair<std::string, QAction*>> entries;
                    enabled_entries(menu.get(), "", entries);
                    // An operator entry among the chosen operators only; no
                    // entry that opens a label for typing (typed above).
                    std::vector<std::pair<std::string, QAction*>> usable;
                    for (const auto& e : entries) {
                        const std::string last = e.first.substr(e.first.rfind('/') + 1);
                        const bool operator_entry = e.first.rfind("Add Operator/", 0) == 0 ||
                                                    e.first.rfind("Replace Operator/", 0) == 0 ||
                                                    e.first.rfind("Insert Operator/", 0) == 0;
                        if (operator_entry ? chosen_operators().count(last) > 0
                                           : last != "&Edit Data" && last != "Number" && last != "String") {
                            if (last == "&Delete Item" && node < 0 && roots.size() <= 1) {
                                continue;
                            }
                            usable.push_back(e);
                        }
                    }
                    if (usable.empty()) {
                        continue;
                    }
                    // Copies and pastes often, so that branches move about,
                    // and inserts, so that formulas grow back to the bound.
                    std::vector<std::pair<std::string, QAction*>> wanted;
                    const char* const kinds[] = {"Copy",      "Paste",     "Add Paste",        "Cut",
                                                 "Operator/", "Add Paste", "Insert Operator/", "Insert Operator/"};
                    const char* kind = kinds[pick(8)];
                    for (const auto& e : usable) {
                        if (e.first.find(kind) != std::string::npos) {
                            wanted.push_back(e);
                        }
                    }
                    const auto& chosen = wanted.empty() ? usable[static_cast<std::size_t>(pick(static_cast<int>(usable.size())))]
                                                        : wanted[static_cast<std::size_t>(pick(static_cast<int>(wanted.size())))];
                    done = chosen.first;
                    chosen.second->trigger();
                }
                SCOPED_TRACE(done);
                if (!boxes.seen.empty()) {
                    ++refused;
                    EXPECT_EQ(boxes.seen.size(), 1u);
                    EXPECT_EQ(boxes.seen[0].rfind("Formula Too Deep: ", 0), 0u) << boxes.seen[0];
                    EXPECT_EQ(first_difference(before, state_of(*tree)), "");
                }
                ASSERT_NO_FATAL_FAILURE(expect_items_follow_nodes(*tree));
                for (const int root : roots) {
                    const int stored = tree->storeFormula(root);
                    const int depth = sexp_formula_depth(stored);
                    ASSERT_LE(depth, SEXP_MAX_DEPTH);
                    int bad_node = -1;
                    sexp_validate_tree(stored, SEXP_RET_BOOL, &bad_node);
                    EXPECT_EQ(depth_read_back(stored), depth);
                    sexp_free_formula(stored);
                }
            }
            // The runs went to the bound.
            EXPECT_GT(refused, 0);
            QObject::disconnect(changes);
            QObject::disconnect(deletions);
        }
    }));
}

} // namespace
} // namespace sexp_tree_test
