// Formulas loaded into the tree and stored back, help texts and item icons.
#include "sexp_tree_fixture.h"
#include "work_time.h"

#include "sexp/sexp_help.h"

#include <QSignalSpy>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sexp_tree_test {
namespace {

using SexpTreeFormula = SexpTreeTest;

// The engine node whose text is text within the formula at root, -1 if none.
int find_engine_node(int root, const char* text)
{
    // The lambda is held in a std::function because it has to call itself for nested lists.
    // Arguments beside one another are followed by the loop, so the recursion goes no deeper than
    // the lists are nested. The first match in reading order wins.
    std::function<int(int)> walk = [&](int node) {
        for (; node != -1; node = Sexp_nodes[node].rest) {
            // The type test keeps list nodes from matching by their text; what they hold is
            // searched through first instead.
            if (std::strcmp(Sexp_nodes[node].text, text) == 0 && Sexp_nodes[node].type != SEXP_LIST) {
                return node;
            }
            if (Sexp_nodes[node].first != -1) {
                const int found = walk(Sexp_nodes[node].first);
                // A miss inside a nested list is no answer yet: the loop goes on with the
                // arguments after that list.
                if (found != -1) {
                    return found;
                }
            }
        }
        return -1;
    };
    return walk(root);
}

TEST_F(SexpTreeFormula, NoEngineFormulaGivesTheDefaultOperator)
{
    // -1 stands for "no formula". The operator named in the second argument then becomes the whole
    // tree, one node with one item.
    tree->loadFormula(-1, "false");
    EXPECT_EQ(tree->totalNodes(), 1);
    EXPECT_EQ(tree->rootNode(), 0);
    EXPECT_STREQ(tree->node(0).text, "false");
    EXPECT_EQ(tree->node(0).type, 0x1010);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "false");
    // Node and item must point at each other's counterpart, since help is looked up from the item
    // and selection starts from the node.
    EXPECT_EQ(tree->node(0).handle, tree->topLevelItem(0));
}

TEST_F(SexpTreeFormula, ANumberStandingForAFormulaLoadsAsATruthValue)
{
    // Zero is false and anything else true, negative numbers included. "00" shows that the value
    // decides and not the spelling. The default passed below is "true", so a "false" here can't
    // come from it.
    const struct {
        const char* number;
        const char* loaded;
    } cases[] = {{"0", "false"}, {"5", "true"}, {"-2", "true"}, {"00", "false"}};
    for (const auto& c : cases) {
        const int atom = sexp_node_alloc(c.number, SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1);
        tree->loadFormula(atom, "true");
        EXPECT_STREQ(tree->node(0).text, c.loaded) << c.number;
        EXPECT_EQ(tree->node(0).type, 0x1010);
        // The count stays at one through all four loads: loading replaces the former tree and does
        // not add to it.
        EXPECT_EQ(tree->totalNodes(), 1);
        EXPECT_EQ(tree->topLevelItemCount(), 1);
    }
}

TEST_F(SexpTreeFormula, NestedOperatorStoresInsideAListNodeAndTheRootBare)
{
    const int root = read("( when ( is-destroyed-delay 0 \"Alpha 1\" ) ( do-nothing ) )");
    ASSERT_GE(root, 0);
    tree->loadFormula(root, "true");
    // when, is-destroyed-delay, 0, "Alpha 1", do-nothing
    EXPECT_EQ(tree->totalNodes(), 5);
    // A node's child is its first argument, and next leads from one argument to the following one.
    // Here the child of "when" is is-destroyed-delay, whose own child is "0", with "Alpha 1" next
    // to it.
    const int condition = tree->node(0).child;
    EXPECT_EQ(arguments(condition), (std::vector<std::string>{"0", "Alpha 1"}));
    EXPECT_EQ(tree->node(tree->node(condition).child).type, 0x1020);
    EXPECT_EQ(tree->node(tree->node(tree->node(condition).child).next).type, 0x1040);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);

    const int stored = tree->storeFormula();
    ASSERT_GE(stored, 0);
    // Storing builds new engine nodes and leaves the loaded formula alone, which is why the two
    // can be compared further down.
    EXPECT_NE(stored, root);
    EXPECT_EQ(Sexp_nodes[stored].type, SEXP_ATOM);
    EXPECT_EQ(Sexp_nodes[stored].subtype, SEXP_ATOM_OPERATOR);
    EXPECT_STREQ(Sexp_nodes[stored].text, "when");
    // In the engine, rest of an operator atom leads to its first argument. An argument that is a
    // call with arguments is a list node with empty text, and the operator is found through that
    // node's first.
    const int wrapper = Sexp_nodes[stored].rest;
    ASSERT_GE(wrapper, 0);
    EXPECT_EQ(Sexp_nodes[wrapper].type, SEXP_LIST);
    EXPECT_EQ(Sexp_nodes[wrapper].subtype, SEXP_ATOM_LIST);
    EXPECT_STREQ(Sexp_nodes[wrapper].text, "");
    EXPECT_STREQ(Sexp_nodes[Sexp_nodes[wrapper].first].text, "is-destroyed-delay");
    EXPECT_TRUE(sexp_trees_equal(stored, root));

    std::string text;
    ASSERT_TRUE(sexp_formula_to_text(text, stored, SEXP_SAVE_MODE));
    // Position 0 means the writer supplies the outer parentheses itself, although the stored root
    // has no list node around it.
    EXPECT_EQ(text.find("( when"), 0u) << text;
}

TEST_F(SexpTreeFormula, VariableReferenceLoadsWithItsValueAndStoresByName)
{
    // The variable must be declared before the load, because the value shown in the parentheses is
    // taken from the variable list and not from the "[3]" in the formula. The next test has the
    // same "[3]" without a declaration and gets empty parentheses.
    ASSERT_GE(sexp_add_variable("3", "x", SEXP_VARIABLE_NUMBER), 0);
    const int root = read("( < @x[3] 5 )");
    ASSERT_GE(root, 0);
    tree->loadFormula(root, "true");
    const int reference = tree->node(0).child;
    EXPECT_STREQ(tree->node(reference).text, "x(3)");
    EXPECT_EQ(tree->node(reference).type, 0x10A0);
    EXPECT_EQ(tree->node(reference).handle->text(0), "x(3)");

    const int stored = tree->storeFormula();
    const int atom = Sexp_nodes[stored].rest;
    // The "(3)" is for display and must not reach the engine: the atom holds the bare name, and
    // the flag in its type is what marks it as a reference.
    EXPECT_STREQ(Sexp_nodes[atom].text, "x");
    EXPECT_EQ(Sexp_nodes[atom].subtype, SEXP_ATOM_NUMBER);
    EXPECT_EQ(Sexp_nodes[atom].type, SEXP_ATOM | SEXP_FLAG_VARIABLE_REF);
    EXPECT_TRUE(sexp_trees_equal(stored, root));
}

TEST_F(SexpTreeFormula, ReferenceToAnUndeclaredVariableSurvivesTheRoundTrip)
{
    // A file may name a variable that its variable list lacks.
    const int root = read("( < @ghost[3] 5 )");
    ASSERT_GE(root, 0);
    // Checks the precondition: if "ghost" were declared after all, the test would pass through the
    // ordinary path and prove nothing.
    ASSERT_EQ(get_index_sexp_variable_name("ghost"), -1);
    tree->loadFormula(root, "true");
    const int reference = tree->node(0).child;
    EXPECT_STREQ(tree->node(reference).text, "ghost()");
    EXPECT_EQ(tree->node(reference).type, 0x10A0);

    const int stored = tree->storeFormula();
    const int atom = Sexp_nodes[stored].rest;
    // The name has to come back without the empty parentheses. Otherwise loading and saving a file
    // would rename the variable it refers to.
    EXPECT_STREQ(Sexp_nodes[atom].text, "ghost");
    EXPECT_EQ(Sexp_nodes[atom].type, SEXP_ATOM | SEXP_FLAG_VARIABLE_REF);
}

TEST_F(SexpTreeFormula, SingleBranchStoresOneArgumentUnwrapped)
{
    const int root = read("( and ( is-destroyed-delay 0 \"Alpha 1\" \"Beta 2\" ) ( true ) )");
    ASSERT_GE(root, 0);
    tree->loadFormula(root, "true");
    const int nested = tree->node(0).child;
    const int alpha = tree->node(tree->node(nested).child).next;
    // Both nodes need a following argument, or storing them alone would have nothing to leave out
    // and the flag would go untested.
    ASSERT_NE(tree->node(nested).next, -1);
    ASSERT_NE(tree->node(alpha).next, -1);

    const int text_atom = tree->storeBranch(alpha, true);
    EXPECT_STREQ(Sexp_nodes[text_atom].text, "Alpha 1");
    EXPECT_EQ(Sexp_nodes[text_atom].subtype, SEXP_ATOM_STRING);
    // "Beta 2" follows "Alpha 1" in the tree, yet the stored atom ends the chain.
    EXPECT_EQ(Sexp_nodes[text_atom].rest, -1);

    const int op_atom = tree->storeBranch(nested, true);
    EXPECT_EQ(Sexp_nodes[op_atom].type, SEXP_ATOM);
    EXPECT_EQ(Sexp_nodes[op_atom].subtype, SEXP_ATOM_OPERATOR);
    // The source has the call inside a list node. rest of the root is that node and its first is
    // the operator atom, which is the form that storing a single operator gives.
    EXPECT_TRUE(sexp_trees_equal(op_atom, Sexp_nodes[Sexp_nodes[root].rest].first));

    // Without the flag the chain goes on, each operator in its list node.
    const int chain = tree->storeBranch(nested, false);
    EXPECT_EQ(Sexp_nodes[chain].type, SEXP_LIST);
    EXPECT_TRUE(sexp_trees_equal(chain, Sexp_nodes[root].rest));
}

TEST_F(SexpTreeFormula, PendingSelectionEndsAtTheTreeIndexOfItsAtom)
{
    const int root = read("( when ( is-destroyed-delay 0 \"Alpha 1\" ) ( do-nothing ) )");
    const int other = read("( true )");
    const int alpha = find_engine_node(root, "Alpha 1");
    ASSERT_GE(alpha, 0);

    // The field changes its meaning during the load. It goes in as an engine node index and comes
    // out as the index of the tree node made from that atom, so it must be set before loadFormula
    // and read after it.
    tree->pending_select_node = alpha;
    tree->loadFormula(root, "true");
    ASSERT_GE(tree->pending_select_node, 0);
    EXPECT_STREQ(tree->node(tree->pending_select_node).text, "Alpha 1");

    // This atom belongs to another formula, so the load never meets it. The field must then end at
    // -1, since an engine index left in it would be taken for some unrelated tree node.
    tree->pending_select_node = find_engine_node(other, "true");
    tree->loadFormula(root, "true");
    EXPECT_EQ(tree->pending_select_node, -1);
}

TEST_F(SexpTreeFormula, EveryFormulaOfAMissionStoresBackEqual)
{
    // Names and values agree with the "@Count[3]" and "@Target[Alpha 1]" written in the formulas
    // below, so that both references load as declared variables, one a number and one a string.
    ASSERT_GE(sexp_add_variable("3", "Count", SEXP_VARIABLE_NUMBER), 0);
    ASSERT_GE(sexp_add_variable("Alpha 1", "Target", SEXP_VARIABLE_STRING), 0);
    const char* formulas[] = {
        "( true )",
        "( false )",
        "( when ( and ( is-destroyed-delay 0 \"Alpha 1\" \"Beta 2\" ) ( not ( false ) ) ) ( do-nothing ) )",
        "( when ( true ) ( send-message \"#Command\" \"High\" \"Hello\" ) ( modify-variable @Count[3] ( + @Count[3] "
        "1 ) ) )",
        "( every-time ( > ( mission-time ) 30 ) ( self-destruct \"@Target[Alpha 1]\" \"Beta 2\" ) )",
        "( or ( true ) ( false ) ( has-arrived-delay 5 \"Gamma 3\" ) )",
    };
    for (const char* text : formulas) {
        const int root = read(text);
        ASSERT_GE(root, 0) << text;
        tree->loadFormula(root, "true");
        const int stored = tree->storeFormula();
        EXPECT_TRUE(sexp_trees_equal(stored, root)) << text;

        std::string original, copy;
        // The written form is compared as well, since that text is what ends up in a saved
        // mission.
        ASSERT_TRUE(sexp_formula_to_text(original, root, SEXP_SAVE_MODE));
        ASSERT_TRUE(sexp_formula_to_text(copy, stored, SEXP_SAVE_MODE));
        EXPECT_EQ(copy, original);

        // "true" and "false" calls come back as the engine's shared nodes.
        std::function<void(int)> check_locked = [&](int node) {
            for (; node != -1; node = Sexp_nodes[node].rest) {
                if (Sexp_nodes[node].type == SEXP_LIST) {
                    // A list node has no operator of its own to check, so the walk goes into it
                    // and then on to its neighbours.
                    check_locked(Sexp_nodes[node].first);
                } else if (Sexp_nodes[node].subtype == SEXP_ATOM_OPERATOR) {
                    if (std::strcmp(Sexp_nodes[node].text, "true") == 0) {
                        EXPECT_EQ(node, Locked_sexp_true) << text;
                    } else if (std::strcmp(Sexp_nodes[node].text, "false") == 0) {
                        EXPECT_EQ(node, Locked_sexp_false) << text;
                    }
                }
            }
        };
        check_locked(stored);
    }
}

// The formula in the writer's form.
std::string formula_text(int root)
{
    std::string text;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. On a failure the callers get whatever text was written.
    EXPECT_TRUE(sexp_formula_to_text(text, root, SEXP_SAVE_MODE));
    return text;
}

// The levels of operators in the tree from node, node's own the first.
int tree_levels(const sexp_tree& tree, int node)
{
    int deepest = 0;
    // Pairs of a node and its level, worked off as a stack in place of recursion. The order of the
    // visits doesn't matter as just the greatest level is kept. For "( or and false )" the pairs
    // are or at 1, then and and false at 2, so the result is 2.
    std::vector<std::pair<int, int>> pending = {{node, 1}};
    while (!pending.empty()) {
        const auto [n, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        for (int child = tree.node(n).child; child != -1; child = tree.node(child).next) {
            // Data nodes are not pushed and so add no level: "( + 1 2 )" would give 1.
            if (mvo::kest::SEXPT_TYPE(tree.node(child).type) == mvo::kest::SEXPT_OPERATOR) {
                pending.emplace_back(child, level + 1);
            }
        }
    }
    return deepest;
}

// An operator that stands bare among the arguments (no list of its own) is an
// operator without arguments: the atoms after it stay its siblings, the tree
// is as deep as the formula, and the formula stores back as it was read.
TEST_F(SexpTreeFormula, BareOperatorsNestNothingAndStoreBackBare)
{
    // root_arguments are the direct arguments of the outer operator. In "( and true false ( true )
    // )", a "true" that took what follows as its own arguments would leave the root with one
    // argument and make the tree deeper than 2. In "( and ( not true ) false )" the levels are
    // and, not, true, hence 3.
    const struct {
        const char* formula;
        std::vector<std::string> root_arguments;
        int levels; // of operators in the tree
    } cases[] = {
        {"( and true false ( true ) )", {"true", "false", "true"}, 2},
        {"( or and false )", {"and", "false"}, 2},
        {"( and ( not true ) false )", {"not", "false"}, 3},
        {"( when true ( do-nothing ) )", {"true", "do-nothing"}, 2},
        {"( + 1 true 2 )", {"1", "true", "2"}, 2},
        {"( and true )", {"true"}, 2},
        {"( and ( and true false ) true ( or false ( true ) ) )", {"and", "true", "or"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const int root = read(c.formula);
        ASSERT_GE(root, 0);
        tree->loadFormula(root, "true");
        EXPECT_EQ(arguments(0), c.root_arguments);
        EXPECT_EQ(tree_levels(*tree, 0), c.levels);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        // The items shown must have the same shape as the nodes, one item for each direct
        // argument.
        EXPECT_EQ(tree->topLevelItem(0)->childCount(), static_cast<int>(c.root_arguments.size()));

        const int stored = tree->storeFormula();
        // Both sides go through the same writer, so differences in spacing between it and the
        // formulas above don't count.
        EXPECT_EQ(formula_text(stored), formula_text(root));
        EXPECT_EQ(sexp_formula_depth(stored), sexp_formula_depth(root));
        EXPECT_TRUE(sexp_trees_equal(stored, root));
        // The shared atoms took no link to a following argument.
        EXPECT_EQ(Sexp_nodes[Locked_sexp_true].rest, -1);
        EXPECT_EQ(Sexp_nodes[Locked_sexp_false].rest, -1);
        // Just the stored copy is freed. The source formula is still needed, as loadBranch reads
        // its arguments next.
        sexp_free_formula(stored);

        // An argument list handed in apart (as the paste of a copied call
        // does) loads the same way, after the arguments already there.
        tree->loadBranch(Sexp_nodes[root].rest, 0);
        // The arguments are appended behind those already under node 0, so two arguments become
        // four in the same order, repeated.
        std::vector<std::string> twice = c.root_arguments;
        twice.insert(twice.end(), c.root_arguments.begin(), c.root_arguments.end());
        EXPECT_EQ(arguments(0), twice);
        // The second set must stand beside the first. Had it landed under the last bare operator,
        // the depth would have grown.
        EXPECT_EQ(tree_levels(*tree, 0), c.levels);
    }
}

// A bare operator that gets arguments of its own is stored in a list of its
// own, as any call with arguments is.
TEST_F(SexpTreeFormula, ABareOperatorGivenArgumentsIsStoredAsACall)
{
    const int root = read("( or and false )");
    ASSERT_GE(root, 0);
    tree->loadFormula(root, "true");
    const int bare = tree->node(0).child;
    ASSERT_STREQ(tree->node(bare).text, "and");
    // With -1 as the second argument the new node goes behind the arguments its parent already
    // has. Its content is set in a separate step and must be there before the tree is stored.
    const int argument = tree->attachNode(bare, -1);
    tree->setNodeContent(argument, 0x1010, "true");
    // The two spellings show that being bare is remembered for each node. "false" was loaded bare
    // and stays so, the attached "true" is written as a call, and "and" gets its list because it
    // now has an argument.
    EXPECT_EQ(formula_text(tree->storeFormula()), "( or ( and ( true ) ) false ) ");
    // Copied alone, it is the call itself.
    EXPECT_EQ(formula_text(tree->storeBranch(bare, true)), "( and ( true ) ) ");
}

// Loading, showing and storing a formula takes time that grows with its
// length: ten times as long takes about ten times as long (the square of the
// length, a hundred times). Both sizes run in the same test so that the speed
// of the machine cancels, in the thread's processor time, which the machine's
// load does not stretch; the margin allowed is thirty times. The sizes are
// such that even a cheap step over every node for each (a count over a list
// of their indices) fails every row.
TEST_F(SexpTreeFormula, LongFormulasLoadShowAndStoreInTimeThatGrowsWithThem)
{
    const struct {
        const char* what;
        const char* element;
    } cases[] = {{"numbers", " 1"}, {"bare operators", " true"}, {"calls", " ( true )"}};
    const int shorter = 4000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a formula of count equal elements and returns the least time of three runs.
        // Interruptions and cold caches can add time but not take it away, so the least is the
        // steadiest measure.
        auto least_time = [&](int count) {
            std::string text = "( and";
            for (int i = 0; i < count; ++i) {
                text += c.element;
            }
            // Building and parsing the text stay outside the measured time; the claim is about the
            // tree and not about the parser.
            const int root = read(text + " )");
            EXPECT_GE(root, 0);
            auto least = std::chrono::nanoseconds::max();
            // The check of root keeps a formula that could not be read from being loaded; the
            // expectation above can't leave the lambda by itself.
            for (int run = 0; run < 3 && root >= 0; ++run) {
                const auto start = kest::testing::thread_work_time();
                tree->loadFormula(root, "true");
                const int stored = tree->storeFormula();
                // The clock is read before the item count and the freeing, so neither is part of
                // the measured time.
                least = std::min(least, kest::testing::thread_work_time() - start);
                EXPECT_EQ(tree->topLevelItem(0)->childCount(), count);
                // Each run stores up to 40000 elements anew. Freeing them keeps the engine's nodes
                // from piling up across runs and rows.
                sexp_free_formula(stored);
            }
            sexp_free_formula(root);
            return least;
        };
        const auto short_took = least_time(shorter);
        const auto long_took = least_time(10 * shorter);
        // The comparison uses the full resolution of the clock; the milliseconds are just for the
        // message. If 4000 elements took 2 ms, 40000 would have to stay under 60 ms.
        EXPECT_LT(long_took, 30 * short_took)
            << std::chrono::duration_cast<std::chrono::milliseconds>(short_took).count() << " ms for " << shorter
            << " elements, " << std::chrono::duration_cast<std::chrono::milliseconds>(long_took).count() << " ms for "
            << 10 * shorter;
    }
}

TEST_F(SexpTreeFormula, RootFormulasGoUnderTheHostsLabels)
{
    QTreeWidgetItem* first_label = tree->insertItem("Goal one", mvo::kest::SEXP_TREE_ICON_ROOT);
    const int engine = read("( is-destroyed-delay 0 \"Alpha 1\" )");
    // loadRootFormula makes nodes and no items. The host decides where they are shown by calling
    // buildItems with its own label, so several formulas can live in one tree.
    const int first = tree->loadRootFormula(engine, true, "true");
    tree->buildItems(first, first_label);
    // The default operator is loaded as a root of its own, with no parent. The second argument
    // shows in the type: false gives 0x0010 here, while true gives 0x1010 for the third formula.
    const int second = tree->loadRootFormula(-1, false, "do-nothing");
    EXPECT_EQ(tree->node(second).type, 0x0010);
    EXPECT_EQ(tree->node(second).parent, -1);
    const int third = tree->loadRootFormula(-1, true, "true");
    EXPECT_EQ(tree->node(third).type, 0x1010);

    // One formula under the label, and two arguments under that formula: the label is an item
    // without a node.
    EXPECT_EQ(first_label->childCount(), 1);
    EXPECT_EQ(first_label->child(0)->childCount(), 2);
    // A lone "true" stores as the engine's shared node, so the result must not be changed or
    // linked to anything.
    EXPECT_EQ(tree->storeFormula(third), Locked_sexp_true);

    // An empty operator name leaves the tree with no nodes at all and takes the host's label away
    // too. Any name given instead becomes the single root.
    tree->resetTree("");
    EXPECT_EQ(tree->totalNodes(), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    tree->resetTree("false");
    EXPECT_EQ(tree->totalNodes(), 1);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

// ---- Help and icons ----

class SexpTreeHelp : public SexpTreeTest {
protected:
    void SetUp() override
    {
        SexpTreeTest::SetUp();
        // The help table is global and sexp_add_help adds to it. Its size is kept here so that
        // TearDown can cut off what a test added and later tests see the original texts.
        m_help_entries = Operator_help.size();
    }
    void TearDown() override
    {
        Operator_help.resize(m_help_entries);
        SexpTreeTest::TearDown();
    }

    // Selects the node and returns the two help texts it sent.
    std::pair<QString, QString> select(int node)
    {
        QSignalSpy full(tree.get(), &sexp_tree::helpChanged);
        QSignalSpy mini(tree.get(), &sexp_tree::miniHelpChanged);
        tree->selectNode(node);
        return {full.isEmpty() ? QString("<none>") : full.last().at(0).toString(),
                mini.isEmpty() ? QString("<none>") : mini.last().at(0).toString()};
    }

private:
    std::size_t m_help_entries = 0;
};

TEST_F(SexpTreeHelp, ArgumentLineOfTheOperatorsHelp)
{
    const int root = read("( is-goal-true-delay \"Win\" 10 )");
    tree->loadFormula(root, "true");
    const int goal = tree->node(0).child;
    const int delay = tree->node(goal).next;
    const char* real_text = sexp_help_text(OP_IS_GOAL_TRUE_DELAY);
    ASSERT_NE(real_text, nullptr);

    auto help = select(delay);
    EXPECT_EQ(help.first, QString::fromUtf8(real_text));
    // The number counts arguments from 1. The delay is the second argument, so the line beginning
    // with "2:" is picked out of the help text.
    EXPECT_EQ(help.second, "2:\tDelay in seconds after the goal was completed (0 for none).");

    // A later entry shadows the table's, and its tab after the colon stays.
    sexp_add_help(OP_IS_GOAL_TRUE_DELAY, "is-goal-true-delay\r\n\t1:\tA goal.\r\n\t2:\tName of the goal in the mission.");
    // The delay argument is still selected. Moving away first makes the next selection a real
    // change.
    tree->selectNode(-1);
    help = select(delay);
    EXPECT_EQ(help.second, "2:\tName of the goal in the mission.");
    // 18 is the length of "is-goal-true-delay": the full help, too, now comes from the added
    // entry.
    EXPECT_EQ(help.first.left(18), "is-goal-true-delay");
}

TEST_F(SexpTreeHelp, ArgumentsPastTheNumberedLinesGetTheRestLine)
{
    sexp_add_help(OP_HAS_ARRIVED_DELAY, "has-arrived-delay\r\n\t1:\tDelay.\r\n\tRest:\tShips that arrive.\r\n");
    const int data_root = read("( has-arrived-delay 0 \"A\" \"B\" \"C\" \"D\" )");
    tree->loadFormula(data_root, "true");
    int fifth = tree->node(0).child;
    // Four steps along next lead from argument 1, the "0", to argument 5, the "D".
    for (int i = 0; i < 4; ++i) {
        fifth = tree->node(fifth).next;
    }
    // The help has lines for 1 and for the rest, so argument 5 finds no line of its own and falls
    // back to "Rest:". Argument 1 keeps its numbered line.
    EXPECT_EQ(select(fifth).second, "Rest:\tShips that arrive.");
    EXPECT_EQ(select(tree->node(0).child).second, "1:\tDelay.");

    // No help at all: the number alone.
    sexp_add_help(OP_HAS_ARRIVED_DELAY, "has-arrived-delay\r\n");
    // The newest entry counts even though it says less than the one before it: a heading without
    // argument lines hides the earlier "Rest:" line.
    EXPECT_EQ(select(fifth).second, "5:");
}

TEST_F(SexpTreeHelp, MessageArgumentShowsTheMessageText)
{
    // The message is named "Hello" and the formula says "hello", so the lookup has to ignore case.
    add_message("Hello", "Hello, pilot.");
    const int root = read("( send-message \"#Command\" \"High\" \"hello\" )");
    tree->loadFormula(root, "true");
    const int message = tree->node(tree->node(tree->node(0).child).next).next;
    const auto help = select(message);
    EXPECT_EQ(help.first, "Message Text:\nHello, pilot.");
    // The message text replaces just the full help; the one-line help still describes the third
    // argument.
    EXPECT_EQ(help.second.left(2), "3:");

    // A sender argument shows the operator's help.
    EXPECT_EQ(select(tree->node(0).child).first, QString::fromUtf8(sexp_help_text(OP_SEND_MESSAGE)));
}

TEST_F(SexpTreeHelp, OperatorsClearTheOneLineHelpAndNothingSelectedClearsBoth)
{
    const int root = read("( when ( true ) ( do-nothing ) )");
    tree->loadFormula(root, "true");
    tree->selectNode(tree->node(0).child); // leaves a one-line help behind
    auto help = select(0);
    EXPECT_EQ(help.first, QString::fromUtf8(sexp_help_text(Operators[op("when")].code)));
    EXPECT_EQ(help.second, "");

    const int unknown = tree->attachNode(0, -1);
    tree->setNodeContent(unknown, 0x1010, "no-such-operator");
    // A node attached by hand has no item yet. It needs one under the item of its parent before it
    // can be selected.
    tree->buildItems(unknown, tree->node(0).handle);
    help = select(unknown);
    EXPECT_EQ(help.first, "No help available");
    EXPECT_EQ(help.second, "");

    help = select(-1);
    EXPECT_EQ(help.first, "");
    EXPECT_EQ(help.second, "");
}

TEST_F(SexpTreeHelp, DataWithoutParentIsReported)
{
    const int orphan = tree->attachNode(-1, -1);
    tree->setNodeContent(orphan, 0x1020, "5");
    tree->buildItems(orphan, nullptr);
    // Must be in place before the call below, since the catch counts on the warning arriving as an
    // exception.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        // updateHelp is called directly and not through a selection, so the exception doesn't have
        // to pass through Qt's signal delivery, which does not support that.
        tree->updateHelp(tree->node(orphan).handle);
        ADD_FAILURE() << "no warning";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_NE(std::string(e.what()).find("Sexp data \"5\" has no parent!"), std::string::npos) << e.what();
    }
}

TEST_F(SexpTreeHelp, DataIconsNumberEveryFifthArgument)
{
    // Built by hand, because the icons depend on the position of a node under its parent and need
    // no engine formula.
    const int root = tree->attachNode(-1, -1);
    tree->setNodeContent(root, 0x1010, "and");
    std::vector<int> args;
    for (int i = 0; i < 100; ++i) {
        args.push_back(tree->attachNode(root, -1));
        tree->setNodeContent(args.back(), 0x1020, "1");
    }
    // Multiples of five carry their number and all others the plain image. The number has two
    // digits, so argument 100 shows as 00.
    const struct {
        int argument; // counted from 1
        const char* image;
    } cases[] = {{1, ":/images/data.png"},    {5, ":/images/data05.png"}, {9, ":/images/data.png"},
                 {10, ":/images/data10.png"}, {95, ":/images/data95.png"}, {100, ":/images/data00.png"}};
    for (const auto& c : cases) {
        EXPECT_EQ(sexp_tree::iconPath(tree->dataIconKind(args[c.argument - 1])), c.image) << c.argument;
    }
    // A root has no position among arguments and so gets the plain image.
    EXPECT_EQ(sexp_tree::iconPath(tree->dataIconKind(root)), ":/images/data.png");

    // Kinds outside the known range, such as 30 and -1, fall back to the image of kind 0 and don't
    // index past the table.
    const struct {
        int kind;
        const char* image;
    } kinds[] = {{0, ":/images/bitmap1.png"},        {1, ":/images/data.png"},         {2, ":/images/variable.png"},
                 {3, ":/images/root.png"},           {4, ":/images/root_directive.png"}, {5, ":/images/chained.png"},
                 {6, ":/images/chained_directive.png"}, {7, ":/images/green_do.png"},  {8, ":/images/black_do.png"},
                 {29, ":/images/comment.png"},       {30, ":/images/bitmap1.png"},     {-1, ":/images/bitmap1.png"}};
    for (const auto& k : kinds) {
        EXPECT_EQ(sexp_tree::iconPath(k.kind), k.image) << k.kind;
    }
}

} // namespace
} // namespace sexp_tree_test
