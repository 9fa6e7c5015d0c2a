// The tree's node pool, its items and signals, and the host interface.
#include "sexp_tree_fixture.h"

#include <QSignalSpy>

namespace sexp_tree_test {
namespace {

using kest::testing::LogCapture;
using mvo::kest::SexpTreeEditorInterface;
using mvo::kest::TreeOption;

// Many of these tests attach nodes by hand instead of reading a formula, which makes the slot
// numbers predictable and lets them be checked directly.
class SexpTreePool : public SexpTreeTest {
protected:
    // Node 0 with count arguments 1 .. count, each an operator "true".
    void make_row(int count)
    {
        // The numbers hold only on an empty pool, where slots are handed out in rising order: the
        // root takes 0 and the arguments follow. Passing -1 as the parent makes a root.
        const int root = tree->attachNode(-1, -1);
        tree->setNodeContent(root, 0x1010, "and");
        for (int i = 0; i < count; ++i) {
            const int node = tree->attachNode(root, -1);
            tree->setNodeContent(node, 0x1010, "true");
        }
    }
};

TEST_F(SexpTreePool, GrowsByHundredSlotsFromNoneAndLogsEachStep)
{
    // Capturing starts before the first node is taken, as that already makes the pool grow.
    LogCapture log;
    EXPECT_EQ(tree->poolSize(), 0);
    // Taking a node from the empty pool first adds 100 slots, then hands out slot 0. Slots 1 to 99
    // follow without growth, and the next request finds the pool full, grows it to 200 and returns
    // 100.
    EXPECT_EQ(tree->takeFreeNode(), 0);
    EXPECT_EQ(tree->poolSize(), 100);
    for (int i = 1; i < 100; ++i) {
        ASSERT_EQ(tree->takeFreeNode(), i);
    }
    EXPECT_EQ(tree->takeFreeNode(), 100);
    EXPECT_EQ(tree->poolSize(), 200);
    // Counts the slots in use, 0 to 100, not the 200 that exist.
    EXPECT_EQ(tree->totalNodes(), 101);

    const std::string text = log.text();
    EXPECT_NE(text.find("Bumping dynamic tree node limit from 0 to 100...\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Bumping dynamic tree node limit from 100 to 200...\n"), std::string::npos) << text;

    const auto& fresh = tree->node(100);
    // A slot that was taken but not yet given content has a placeholder text, no parent and no
    // item.
    EXPECT_EQ(fresh.type, 1);
    EXPECT_STREQ(fresh.text, "<uninitialized tree node>");
    EXPECT_EQ(fresh.parent, -1);
    EXPECT_EQ(fresh.handle, nullptr);
}

TEST_F(SexpTreePool, FreedSlotIsTakenFirst)
{
    // Root and nine arguments fill slots 0 to 9. Releasing 3 leaves eight siblings; the next
    // request gets 3 back, and only the one after it reaches the unused slot 10.
    make_row(9);
    ASSERT_EQ(tree->totalNodes(), 10);
    tree->releaseNode(3);
    EXPECT_EQ(tree->totalNodes(), 9);
    EXPECT_EQ(tree->countSiblings(tree->node(0).child), 8);
    EXPECT_EQ(tree->takeFreeNode(), 3);
    EXPECT_EQ(tree->takeFreeNode(), 10);
}

TEST_F(SexpTreePool, FreeingAnOperatorFreesItsArgumentsWithOneSignalEach)
{
    // Slots in order: "when" 0, "and" 1, its arguments 2 and 3, "do-nothing" 4.
    const int root = tree->attachNode(-1, -1);
    tree->setNodeContent(root, 0x1010, "when");
    const int op_node = tree->attachNode(root, -1);
    tree->setNodeContent(op_node, 0x1010, "and");
    const int first = tree->attachNode(op_node, -1);
    tree->setNodeContent(first, 0x1010, "true");
    const int second = tree->attachNode(op_node, -1);
    tree->setNodeContent(second, 0x1010, "false");
    const int follower = tree->attachNode(root, -1);
    tree->setNodeContent(follower, 0x1010, "do-nothing");

    // The spy starts after the tree is built, so it counts only what the release sends: one signal
    // each for "and", "true" and "false". Five nodes less three leaves two.
    QSignalSpy modified(tree.get(), &sexp_tree::modified);
    tree->releaseNode(op_node);
    EXPECT_EQ(modified.count(), 3);
    EXPECT_EQ(tree->totalNodes(), 2);
    // The follower stays, now the root's first argument.
    EXPECT_EQ(tree->node(root).child, follower);
    EXPECT_EQ(tree->node(follower).type, 0x1010);
    // Slots 1, 2 and 3 are free now, and the lowest, the operator's own, is found first.
    EXPECT_EQ(tree->firstFreeNode(), op_node);
}

TEST_F(SexpTreePool, AttachPlacesAfterASiblingOrAppends)
{
    make_row(3); // 0: 1 2 3
    const int other = tree->attachNode(-1, -1);
    tree->setNodeContent(other, 0x1010, "or");
    const int foreign = tree->attachNode(other, -1);
    tree->setNodeContent(foreign, 0x1010, "true");

    // The second argument names the sibling to follow, so this node lands between 1 and 2.
    const int after_first = tree->attachNode(0, 1);
    tree->setNodeContent(after_first, 0x1020, "7");
    // foreign belongs to the other root, so it cannot be a place among node 0's arguments; the new
    // node goes to the end instead.
    const int appended = tree->attachNode(0, foreign);
    tree->setNodeContent(appended, 0x1020, "8");

    std::vector<int> order;
    // Follows the links, not the slot numbers. The slots read 1, 6, 2, 3, 7, as 4 and 5 went to
    // the other root and its argument.
    for (int i = tree->node(0).child; i != -1; i = tree->node(i).next) {
        order.push_back(i);
    }
    EXPECT_EQ(order, (std::vector<int>{1, after_first, 2, 3, appended}));
    EXPECT_EQ(tree->node(appended).parent, 0);
    // No node at all counts as zero siblings.
    EXPECT_EQ(tree->countSiblings(-1), 0);
}

#if KEST_EXTRA_CHECKS
TEST_F(SexpTreePool, TextLimitsFollowTheKind)
{
    // Turns a failed assertion into an exception that EXPECT_THROW can see.
    kest::testing::ScopedExceptionMode exceptions;
    const int node = tree->takeFreeNode();
    // 65 characters are accepted for this type, though 32 are already too many for the two types
    // below.
    const std::string label(65, 'v');
    tree->setNodeContent(node, 0x10A0, label.c_str());
    EXPECT_EQ(std::string(tree->node(node).text), label);

    EXPECT_THROW(tree->setNodeContent(node, 0x1010, std::string(32, 'o').c_str()),
                 os::dialogs::AssertException);
    EXPECT_THROW(tree->setNodeContent(node, 0x1020, std::string(32, '1').c_str()),
                 os::dialogs::AssertException);
    // One character less than the rejected text: 31 is the longest that passes for this type.
    EXPECT_NO_THROW(tree->setNodeContent(node, 0x1020, std::string(31, '1').c_str()));
}
#endif

TEST_F(SexpTreePool, SelectionReportsTheFormulaOfTheLabelAbove)
{
    QTreeWidgetItem* label = tree->insertItem("Event one", mvo::kest::SEXP_TREE_ICON_ROOT);
    const int root = tree->loadRootFormula(-1, true, "true");
    // Deliberately not the root's own index, so the value reported below can only have been read
    // from the label.
    label->setData(0, Qt::UserRole, root + 5);
    tree->buildItems(root, label);
    // With no parent and label as the item to follow, this becomes the second top-level item. It
    // gets no stored formula index.
    QTreeWidgetItem* unlabelled = tree->insertItem("No formula", mvo::kest::SEXP_TREE_ICON_COMMENT, nullptr, label);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1), unlabelled);

    QSignalSpy roots(tree.get(), &sexp_tree::selectedRootChanged);
    tree->setCurrentItem(label);
    ASSERT_EQ(roots.count(), 1);
    // takeFirst empties the spy again, so each count of 1 below belongs to a single change of
    // selection.
    EXPECT_EQ(roots.takeFirst().at(0).toInt(), root + 5);
    EXPECT_EQ(tree->currentNode(), -1);

    tree->setCurrentItem(tree->node(root).handle);
    ASSERT_EQ(roots.count(), 1);
    // A node's item reports the value of the label above it, not its own index, while currentNode
    // gives the node itself.
    EXPECT_EQ(roots.takeFirst().at(0).toInt(), root + 5);
    EXPECT_EQ(tree->currentNode(), root);

    tree->setCurrentItem(unlabelled);
    ASSERT_EQ(roots.count(), 1);
    // Without stored data the variant converts to 0, so 0 here means that no formula was stored.
    EXPECT_EQ(roots.takeFirst().at(0).toInt(), 0);

    tree->selectNode(-1);
    // Clearing the selection may signal more than once; only the last value is fixed, at -1.
    ASSERT_GE(roots.count(), 1);
    EXPECT_EQ(roots.last().at(0).toInt(), -1);
    EXPECT_EQ(tree->currentNode(), -1);
    EXPECT_EQ(tree->currentItem(), nullptr);
}

TEST_F(SexpTreePool, ItemsAreEditableAndKnowTheirNodes)
{
    ASSERT_GE(sexp_add_variable("Alpha 1", "Who", SEXP_VARIABLE_STRING), 0);
    const int root = read("( when ( has-arrived-delay 0 \"@Who[Alpha 1]\" ) ( do-nothing ) )");
    ASSERT_GE(root, 0);
    tree->loadFormula(root, "true");

    // From the root "when" to has-arrived-delay, then to its first argument 0 and on to the
    // variable next to it.
    const int condition = tree->node(0).child;
    const int delay = tree->node(condition).child;
    const int who = tree->node(delay).next;
    EXPECT_EQ(tree->nodeOfItem(tree->node(who).handle), who);
    EXPECT_EQ(tree->typeOfItem(tree->node(who).handle), 0x10C0);
    EXPECT_EQ(tree->nodeOfItem(nullptr), -1);
    // A number can be typed over in place, a variable cannot; the node flags below say the same,
    // with EDITABLE against 0.
    EXPECT_TRUE(tree->node(delay).handle->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(tree->node(who).handle->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(tree->node(condition).flags, mvo::kest::OPERAND);
    EXPECT_EQ(tree->node(delay).flags, mvo::kest::EDITABLE);
    EXPECT_EQ(tree->node(who).flags, 0);

    // Expands the items above the node and makes its item current, so a node in a collapsed branch
    // comes into view.
    tree->revealNode(who);
    EXPECT_TRUE(tree->node(condition).handle->isExpanded());
    EXPECT_EQ(tree->currentItem(), tree->node(who).handle);
}

// A freed slot shows no item, though a new item may be made where its item
// was: the node of that item is the one that shows it, not a freed one
// before it in the pool (which once made a click on a label select a freed
// node, and deleting it then freed another formula).
TEST_F(SexpTreePool, AFreedSlotShowsNoItem)
{
    const int root = read("( and ( true ) ( false ) ( true ) )");
    ASSERT_GE(root, 0);
    tree->loadFormula(root, "true");
    const int first = tree->node(0).child;
    const int last = tree->node(tree->node(first).next).next;
    // "and" has three arguments here, so deleting the first is allowed and leaves the required
    // two.
    tree->selectNode(first);
    tree->deleteCurrent();
    ASSERT_EQ(tree->node(first).type, mvo::kest::SEXPT_UNUSED);
    EXPECT_EQ(tree->node(first).handle, nullptr);

    // As if the freed slot still named the address a new item now has.
    tree->tree_nodes[static_cast<std::size_t>(first)].handle = tree->node(last).handle;
    // Two slots now name the same item, and the freed one comes first in the pool. A search by
    // address alone would stop there, so unused slots have to be passed over.
    EXPECT_EQ(tree->nodeOfItem(tree->node(last).handle), last);
    tree->setCurrentItem(tree->node(last).handle);
    EXPECT_EQ(tree->currentNode(), last);
}

// ---- Host interface ----

TEST_F(SexpTreePool, BaseInterfaceAnswersFromTheMission)
{
    SexpTreeEditorInterface* host = tree->editorInterface();
    ASSERT_NE(host, nullptr);
    // These are the answers of the interface with no host bound: formulas are booleans, and labels
    // can be deleted but not renamed.
    EXPECT_EQ(host->rootReturnKind(), SEXP_RET_BOOL);
    EXPECT_FALSE(host->operatorMarkChoice());
    EXPECT_TRUE(host->options()[TreeOption::RootsHaveLabels]);
    EXPECT_TRUE(host->options()[TreeOption::LabelsDeletable]);
    EXPECT_FALSE(host->options()[TreeOption::LabelsRenamable]);

    // Goals and events.
    EXPECT_TRUE(host->goalArgumentAvailable(OP_IS_PREVIOUS_GOAL_INCOMPLETE));
    // The operators about a previous goal or event are available even with none in the mission,
    // while the others need at least one to name.
    EXPECT_TRUE(host->goalArgumentAvailable(OP_IS_PREVIOUS_GOAL_TRUE));
    EXPECT_FALSE(host->goalArgumentAvailable(OP_IS_GOAL_TRUE_DELAY));
    EXPECT_TRUE(host->eventArgumentAvailable(OP_IS_PREVIOUS_EVENT_FALSE));
    EXPECT_FALSE(host->eventArgumentAvailable(OP_IS_EVENT_TRUE));
    // The names alone change nothing; the counters Num_goals and Num_mission_events say how many
    // entries are valid. With 2 and 1 set, the two refused operators become available.
    std::strcpy(Mission_goals[0].name, "Destroy the base");
    std::strcpy(Mission_goals[1].name, "Survive");
    Num_goals = 2;
    std::strcpy(Mission_events[0].name, "Opening");
    Num_mission_events = 1;
    EXPECT_TRUE(host->goalArgumentAvailable(OP_IS_GOAL_TRUE_DELAY));
    EXPECT_TRUE(host->eventArgumentAvailable(OP_IS_EVENT_TRUE));
    // The mission name passed in does not matter to the answer: the loaded mission's goals are
    // listed either way.
    EXPECT_EQ(host->listGoalNames("other mission"), (std::vector<std::string>{"Destroy the base", "Survive"}));
    EXPECT_EQ(host->listEventNames(""), (std::vector<std::string>{"Opening"}));

    // A nameless mission still lists its one (empty) name.
    EXPECT_EQ(host->listMissionNames(), (std::vector<std::string>{""}));
    // The list has one entry all the same, so its length does not tell whether the mission has a
    // name.
    EXPECT_FALSE(host->missionNameAvailable());
    std::strcpy(The_mission.name, "Patrol");
    EXPECT_EQ(host->listMissionNames(), (std::vector<std::string>{"Patrol"}));
    EXPECT_TRUE(host->missionNameAvailable());

    // Only the mission's own messages, after the built-in ones.
    add_message("Arrive Enemy", "Built in");
    // Marks the first message as built in. Messages from index 1 on are the mission's own, so the
    // list stays empty until "Hello" is added.
    Num_builtin_messages = 1;
    EXPECT_FALSE(host->hasOwnMessages());
    EXPECT_TRUE(host->listMessageNames().empty());
    add_message("Hello", "Hello, pilot.");
    add_message("Bye", "Farewell.");
    EXPECT_TRUE(host->hasOwnMessages());
    EXPECT_EQ(host->listMessageNames(), (std::vector<std::string>{"Hello", "Bye"}));
}

TEST_F(SexpTreePool, BindingWithAHostUsesItAndWithNullMakesTheWidgetsOwn)
{
    class EventHost : public SexpTreeEditorInterface {
    public:
        EventHost()
            : SexpTreeEditorInterface(
                  {TreeOption::RootsHaveLabels, TreeOption::LabelsDeletable, TreeOption::LabelsRenamable})
        {
        }
        int rootReturnKind() const override { return SEXP_RET_NONE; }
    };

    EventHost host;
    tree->initializeEditor(nullptr, &host);
    EXPECT_EQ(tree->editorInterface(), &host);
    EXPECT_EQ(tree->editorInterface()->rootReturnKind(), SEXP_RET_NONE);
    EXPECT_TRUE(tree->editorInterface()->options()[TreeOption::LabelsRenamable]);

    // The host is a local of this test, so the tree is unbound from it before the end. Binding
    // null also brings back the boolean root.
    tree->initializeEditor(nullptr, nullptr);
    SexpTreeEditorInterface* own = tree->editorInterface();
    ASSERT_NE(own, &host);
    EXPECT_EQ(own->rootReturnKind(), SEXP_RET_BOOL);
    // A second binding with null replaces the widget's own instance; the
    // sanitizer build reports the first one should it be left behind.
    tree->initializeEditor(nullptr, nullptr);
    // Compared with the host and not with own, which must not be used after this binding: that
    // instance has been replaced, and a new one could even have the same address.
    EXPECT_NE(tree->editorInterface(), &host);
    EXPECT_EQ(tree->editorInterface()->rootReturnKind(), SEXP_RET_BOOL);
}

} // namespace
} // namespace sexp_tree_test
