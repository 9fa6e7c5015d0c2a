// Editing operations, the shared clipboard and variable references of the
// formula tree.
#include "sexp_tree_fixture.h"

#include "sexp/sexp_operator_types.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace sexp_tree_test {
namespace {

using list = std::vector<std::string>;

// Each test starts from the empty tree and emptied tables that the base SetUp leaves, which is why
// the tests can name the root of a formula they load as node 0.
class SexpTreeEdit : public SexpTreeTest
{
protected:
    // Loads formula as the tree's single formula.
    void load(const char* formula)
    {
        const int root = read(formula);
        // A fatal assertion leaves just this helper, not the test that called it, so callers wrap
        // load in ASSERT_NO_FATAL_FAILURE to stop before they touch nodes that were not made.
        ASSERT_GE(root, 0) << formula;
        tree->loadFormula(root, "true");
    }

    // The argument at position n of node.
    int argument(int node, int n) const
    {
        int child = tree->node(node).child;
        // Positions count from zero along the sibling chain. In ( when ( true ) ( self-destruct
        // "Alpha 1" ) ), argument(0, 1) steps once from true to self-destruct. A position past the
        // end gives -1, which must not be passed on to node().
        while (child != -1 && n-- > 0) {
            child = tree->node(child).next;
        }
        return child;
    }

    // Types text over the node's label as the user would.
    void type_over(int node, const char* text)
    {
        QTreeWidgetItem* item = tree->node(node).handle;
        // The edit has to be announced first. Without a pending edit the tree does not take a
        // changed item text as typed, and the node would keep its old text.
        tree->beginLabelEdit(item);
        item->setText(0, QString::fromUtf8(text));
    }
};

TEST_F(SexpTreeEdit, TypedOperatorNamesSnapToTheNearestOperatorThatFits)
{
    ASSERT_NO_FATAL_FAILURE(load("( when ( true ) ( self-destruct \"Alpha 1\" ) )"));
    const int action = argument(0, 1);
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"self-destruct", "self-destruct"}, // exact
        {"slef-destruct", "self-destruct"}, // two letters swapped: 4
        {"self-destrucx", "self-destruct"}, // one letter changed: 3
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree->closestOperatorName(c.typed, action), c.expected) << c.typed;
    }
    // The nearest of the actions, not of all operators: "true" is not one.
    EXPECT_EQ(query_operator_return_type(op(tree->closestOperatorName("true", action).c_str())), SEXP_RET_NONE);
    // A root has no place to fit: the typed text stands.
    EXPECT_EQ(tree->closestOperatorName("whne", 0), "whne");

    // Committing a label must give the same correction as the direct calls above, and the
    // operator's argument must survive the change of name.
    type_over(action, "slef-destruct");
    EXPECT_STREQ(tree->node(action).text, "self-destruct");
    EXPECT_EQ(arguments(action), list{"Alpha 1"});
}

TEST_F(SexpTreeEdit, NegativeNumberOnAPositiveArgumentIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(load("( is-destroyed-delay 5 \"Alpha 1\" )"));
    const int delay = argument(0, 0);
    QSignalSpy modified(tree.get(), &sexp_tree::modified);
    bool shown = false;
    // The refusal opens a modal box that holds up type_over until it is closed. The timer is
    // queued beforehand so that it fires inside the box's own event loop; started afterwards, it
    // would never be reached.
    QTimer::singleShot(0, [&shown]() {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // The title is read before the box closes, so shown proves that this particular
            // message appeared and not just any dialog.
            shown = box->windowTitle() == "Invalid Number";
            box->close();
        }
    });
    type_over(delay, "-5");
    EXPECT_TRUE(shown);
    EXPECT_STREQ(tree->node(delay).text, "5");
    // setText has already put -5 on the item by the time the number is refused, so the label has
    // to be put back separately from the node's text.
    EXPECT_EQ(tree->node(delay).handle->text(0), "5");
    EXPECT_EQ(modified.count(), 0);

    // A valid number after the refusal must go through normally. The spy has counted from the
    // start, so a total of 1 also shows that the refused edit added nothing.
    type_over(delay, "7");
    EXPECT_STREQ(tree->node(delay).text, "7");
    EXPECT_EQ(modified.count(), 1);
}

TEST_F(SexpTreeEdit, EmptyEditsChangeNothingAndLongLabelsAreCutOnCharacterBoundaries)
{
    ASSERT_NO_FATAL_FAILURE(load("( self-destruct \"Alpha 1\" )"));
    const int ship = argument(0, 0);
    QSignalSpy modified(tree.get(), &sexp_tree::modified);
    type_over(ship, "");
    EXPECT_STREQ(tree->node(ship).text, "Alpha 1");
    EXPECT_EQ(modified.count(), 0);

    // 15 two-byte characters and a quote: 31 bytes would split the 16th.
    std::string typed;
    // Sixteen copies of a two-byte character make 32 bytes, one character more than fits.
    for (int i = 0; i < 16; ++i) {
        typed += "\xC3\xA9";
    }
    type_over(ship, typed.c_str());
    const std::string stored = tree->node(ship).text;
    // Fifteen whole characters remain, 15 * 2 = 30 bytes, rather than 31 with half a character at
    // the end.
    EXPECT_EQ(stored.size(), 30u);
    // Half a character would decode to the replacement character and come back as different bytes,
    // so an equal round trip proves that the cut text is valid UTF-8.
    EXPECT_EQ(QString::fromUtf8(stored.c_str()).toUtf8().toStdString(), stored);

    // Special characters become their escape words.
    type_over(ship, "a;b");
    EXPECT_STREQ(tree->node(ship).text, "a$semicolonb");
}

// A label typed in the editor a double click opens is kept as one typed
// after "Edit Data"; an edit given up with Escape leaves none pending.
TEST_F(SexpTreeEdit, DoubleClickAndEditDataKeepTheTypedLabel)
{
    ASSERT_NO_FATAL_FAILURE(load("( is-destroyed-delay 5 \"Alpha 1\" )"));
    const int delay = argument(0, 0);
    // The clicks below are aimed with visualItemRect, so the tree has to be laid out and visible.
    tree->show();
    QSignalSpy modified(tree.get(), &sexp_tree::modified);
    const struct {
        const char* way;
        const char* typed;
    } cases[] = {{"double click", "7"}, {"Edit Data", "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        QTreeWidgetItem* item = tree->node(delay).handle;
        if (std::string(c.way) == "double click") {
            tree->scrollToItem(item);
            // A click picks the item, the double click then opens its editor.
            const QPoint at = tree->visualItemRect(item).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            tree->setCurrentItem(item);
            tree->editCurrentLabel();
        }
        // The item view creates its inline editor as a child of the viewport, so finding one shows
        // that the edit really opened.
        auto* editor = tree->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's delegate queues the commit that Return asks for, so the node has its new text only
        // after the events have run.
        QCoreApplication::processEvents();
        // A closed editor is deleted later, and processEvents outside an event loop does not carry
        // that out. Flushing it here keeps the next findChild from returning the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_STREQ(tree->node(delay).text, c.typed);
    }
    // One signal for each committed edit, 7 and then 9; opening an editor must not count as a
    // change.
    EXPECT_EQ(modified.count(), 2);

    QTreeWidgetItem* item = tree->node(delay).handle;
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This stands for a label changed by the program. Had the cancelled edit stayed pending, 11
    // would be taken as typed and replace the 9.
    item->setText(0, "11");
    EXPECT_STREQ(tree->node(delay).text, "9");
}

TEST_F(SexpTreeEdit, ReplacingAnOperatorKeepsArgumentsOfTheSameKinds)
{
    ASSERT_NO_FATAL_FAILURE(load("( and ( true ) ( false ) )"));
    tree->selectNode(0);
    // The choice applies to the current node, hence the selection before it. Both operators take
    // true-or-false arguments, so the two existing ones stay in their order.
    tree->applyOperatorChoice(op("or"), true);
    EXPECT_STREQ(tree->node(0).text, "or");
    EXPECT_EQ(arguments(0), (list{"true", "false"}));

    // Node 0 is still current. The new operator takes a number, so neither true nor false can stay
    // and a single argument of another kind stands in their place.
    tree->applyOperatorChoice(op("has-time-elapsed"), true);
    EXPECT_STREQ(tree->node(0).text, "has-time-elapsed");
    ASSERT_EQ(arguments(0).size(), 1u);
    EXPECT_NE(arguments(0)[0], "true");
}

TEST_F(SexpTreeEdit, InsertingAboveALabelledRootMovesTheFormulaUnderTheNewOperator)
{
    const int formula = read("( when ( true ) ( self-destruct \"Alpha 1\" ) )");
    tree->resetTree("");
    const int root = tree->loadRootFormula(formula, true, "true");
    QTreeWidgetItem* label = tree->insertItem("Event 1", mvo::kest::SEXP_TREE_ICON_ROOT);
    // The label item has no node of its own; the root's number stored here is what ties it to its
    // formula, and it must be kept up to date when the root changes.
    label->setData(0, Qt::UserRole, root);
    tree->buildItems(root, label);

    QSignalSpy changed(tree.get(), &sexp_tree::rootNodeFormulaChanged);
    tree->selectNode(root);
    tree->insertOperatorAbove(op("every-time"));
    // Fatal, because the reads of the signal's arguments below need a first emission. It carries
    // the old root, then the new one.
    ASSERT_EQ(changed.count(), 1);
    const int new_root = changed.at(0).at(1).toInt();
    EXPECT_EQ(changed.at(0).at(0).toInt(), root);
    EXPECT_EQ(label->data(0, Qt::UserRole).toInt(), new_root);
    EXPECT_EQ(tree->currentNode(), new_root);
    EXPECT_STREQ(tree->node(new_root).text, "every-time");
    EXPECT_EQ(tree->node(new_root).child, root);
    // Parent and child links are separate fields, so both directions are checked.
    EXPECT_EQ(tree->node(root).parent, new_root);
    // The items follow the nodes.
    EXPECT_EQ(tree->node(new_root).handle->parent(), label);
    EXPECT_EQ(tree->node(root).handle->parent(), tree->node(new_root).handle);
    // The old root's item must move below the new one, not stay beside it as a second child of the
    // label.
    EXPECT_EQ(label->childCount(), 1);
    EXPECT_EQ(tree->node(argument(root, 1)).handle->parent(), tree->node(root).handle);
}

TEST_F(SexpTreeEdit, InsertingAboveARootWithoutALabelMakesTheNewOperatorTheRoot)
{
    // A single formula (a ship's cue) under the default options, which give
    // roots labels: the loaded root has no label item.
    ASSERT_NO_FATAL_FAILURE(load("( has-time-elapsed 30 )"));
    // Guards the premise of the test: with this option off, a root without a label would be the
    // ordinary case.
    ASSERT_TRUE(tree->editorInterface()->options()[mvo::kest::TreeOption::RootsHaveLabels]);
    QSignalSpy changed(tree.get(), &sexp_tree::rootNodeFormulaChanged);
    tree->selectNode(0);
    tree->insertOperatorAbove(op("not"));
    // There is no label whose stored number would need changing, so the new root is found through
    // rootNode() instead of the signal.
    EXPECT_EQ(changed.count(), 0);
    const int root = tree->rootNode();
    EXPECT_STREQ(tree->node(root).text, "not");
    EXPECT_EQ(tree->node(root).handle->parent(), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 1);

    const int stored = tree->storeFormula();
    // The formulas are compared by structure, since they occupy different nodes of the engine's
    // pool.
    EXPECT_TRUE(sexp_trees_equal(stored, read("( not ( has-time-elapsed 30 ) )")));
}

TEST_F(SexpTreeEdit, DeletingALabelFreesItsFormula)
{
    const int formula = read("( when ( true ) ( self-destruct \"Alpha 1\" ) )");
    tree->resetTree("");
    const int root = tree->loadRootFormula(formula, true, "true");
    QTreeWidgetItem* label = tree->insertItem("Event 1", mvo::kest::SEXP_TREE_ICON_ROOT);
    label->setData(0, Qt::UserRole, root);
    tree->buildItems(root, label);
    // Taken before the deletion, which brings the count down to zero.
    const int nodes = tree->totalNodes();

    // Both signals write to one list, because two separate spies could not show their order
    // relative to each other.
    std::vector<std::string> order;
    QObject::connect(tree.get(), &sexp_tree::rootNodeDeleted,
                     [&order](int node) { order.push_back("deleted " + std::to_string(node)); });
    QObject::connect(tree.get(), &sexp_tree::modified, [&order]() { order.push_back("modified"); });
    tree->setCurrentItem(label);
    // With a label current there is no current node, so deleteCurrent has to find the formula
    // through the number stored in the label.
    ASSERT_EQ(tree->currentNode(), -1);
    tree->deleteCurrent();

    ASSERT_EQ(order.size(), static_cast<std::size_t>(nodes) + 2);
    EXPECT_EQ(order.front(), "deleted " + std::to_string(root));
    EXPECT_EQ(tree->totalNodes(), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(SexpTreeEdit, DeletingAnArgumentFreesOnlyIt)
{
    ASSERT_NO_FATAL_FAILURE(load("( and ( true ) ( false ) ( true ) )"));
    const int second = argument(0, 1);
    tree->selectNode(second);
    tree->deleteCurrent();
    // The first argument must now link straight to the third. Both read true, so the missing false
    // shows that the middle one went.
    EXPECT_EQ(arguments(0), (list{"true", "true"}));
    EXPECT_EQ(tree->node(0).handle->childCount(), 2);
}

TEST_F(SexpTreeEdit, TheClipboardOutlivesItsTreeAndPastesIntoAnother)
{
    ASSERT_NO_FATAL_FAILURE(load("( and ( true ) ( is-destroyed-delay 0 \"Alpha 1\" ) )"));
    tree->selectNode(argument(0, 1));
    tree->copyCurrent();
    ASSERT_GT(Sexp_clipboard, -1);
    // Destroying the source before pasting proves that the copy lives in the engine's pool and
    // does not depend on the tree's nodes.
    tree.reset();

    auto other = std::make_unique<TestTree>();
    other->initializeEditor(nullptr, nullptr);
    const int root = read("( or ( true ) ( false ) )");
    other->loadFormula(root, "true");
    other->selectNode(other->node(0).child);
    other->pasteReplace();
    // Read again from the root, since the pasted operator need not have the number of the argument
    // it replaced.
    const int pasted = other->node(0).child;
    EXPECT_STREQ(other->node(pasted).text, "is-destroyed-delay");
    std::vector<std::string> texts;
    // Walked by hand because arguments() reads the fixture's tree, which is empty at this point.
    for (int i = other->node(pasted).child; i != -1; i = other->node(i).next) {
        texts.emplace_back(other->node(i).text);
    }
    EXPECT_EQ(texts, (list{"0", "Alpha 1"}));
    EXPECT_EQ(other->node(pasted).handle->childCount(), 2);

    // Added as a further argument of the root.
    other->selectNode(0);
    other->pasteAdd();
    // The arguments are now the first paste, false and the second paste. The second one works only
    // if pasting leaves the clipboard filled.
    EXPECT_EQ(other->countSiblings(other->node(0).child), 3);
    // Handing the tree to the fixture lets TearDown destroy it after freeing the clipboard and
    // before emptying the tables, as in the other tests.
    tree = std::move(other);
}

TEST_F(SexpTreeEdit, AVariableReferenceIsLabelledWithItsValueAndStoredByName)
{
    const int count = sexp_add_variable("12", "count", SEXP_VARIABLE_NUMBER);
    ASSERT_GE(count, 0);
    ASSERT_NO_FATAL_FAILURE(load("( is-destroyed-delay 0 \"Alpha 1\" )"));
    tree->selectNode(argument(0, 0));
    tree->chooseVariable(count);
    const int node = argument(0, 0);
    EXPECT_STREQ(tree->node(node).text, "count(12)");
    EXPECT_EQ(tree->node(node).type, 0x10A0);
    // The label is composed from the variable's name and value, so it must not be open to typing.
    EXPECT_FALSE(tree->node(node).handle->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(sexp_tree::variableNameOfLabel("count(12)"), "count");
    EXPECT_EQ(sexp_tree::variableValueOfLabel("count(12)"), "12");
    EXPECT_EQ(sexp_tree::variableIndexOfLabel("count(12)"), count);

    const int stored = tree->storeFormula();
    // The stored formula begins with its operator, so rest leads to the first argument.
    const int atom = Sexp_nodes[stored].rest;
    // The value 12 belongs to the label alone. The engine node holds just the name, and the flag
    // checked next marks it as a reference rather than plain text.
    EXPECT_STREQ(CTEXT(atom) != nullptr ? Sexp_nodes[atom].text : "", "count");
    EXPECT_TRUE(Sexp_nodes[atom].type & SEXP_FLAG_VARIABLE_REF);
}

TEST_F(SexpTreeEdit, TextVariableOnANumberArgumentOnlyWhereTheVariableIsChanged)
{
    const int name = sexp_add_variable("pilot", "name", SEXP_VARIABLE_STRING);
    ASSERT_GE(name, 0);
    ASSERT_NO_FATAL_FAILURE(load("( is-destroyed-delay 0 \"Alpha 1\" )"));
    tree->selectNode(argument(0, 0));
    // The death test runs the call in a child process, so this tree and its selection are
    // unchanged and the same choice can be repeated below in the other mode.
    EXPECT_DEATH(tree->chooseVariable(name), "");

    tree->modify_variable_mode = 1;
    tree->chooseVariable(name);
    EXPECT_EQ(tree->node(argument(0, 0)).type, 0x10C0);
}

TEST_F(SexpTreeEdit, ModifyVariableFollowsTheVariableItNames)
{
    const int count = sexp_add_variable("1", "count", SEXP_VARIABLE_NUMBER);
    const int name = sexp_add_variable("pilot", "name", SEXP_VARIABLE_STRING);
    ASSERT_GE(count, 0);
    ASSERT_GE(name, 0);
    ASSERT_NO_FATAL_FAILURE(load("( when ( true ) ( modify-variable \"x\" 5 ) )"));
    const int modify = argument(0, 1);
    ASSERT_GE(modify, 0);
    tree->selectNode(argument(modify, 0));
    tree->modify_variable_mode = 1;
    tree->chooseVariable(count);
    EXPECT_STREQ(tree->node(argument(modify, 0)).text, "count(1)");
    // The mask drops the flag bits above the low byte and leaves the basic type. The new value has
    // to match the variable, and count is a number.
    EXPECT_EQ(tree->node(argument(modify, 1)).type & 0xff, mvo::kest::SEXPT_NUMBER);

    tree->selectNode(argument(modify, 0));
    tree->chooseVariable(name);
    EXPECT_STREQ(tree->node(argument(modify, 0)).text, "name(pilot)");
    EXPECT_EQ(tree->node(argument(modify, 1)).type & 0xff, mvo::kest::SEXPT_STRING);
    // Switching to a text variable changes the type of the second argument but keeps what it says.
    EXPECT_STREQ(tree->node(argument(modify, 1)).text, "5");
}

TEST_F(SexpTreeEdit, OptionalArgumentsWithoutChoicesAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(load("( is-destroyed-delay 0 \"Alpha 1\" \"Beta 1\" \"Gamma 1\" )"));
    // Both numbers are noted now, because dropped nodes can no longer be reached through
    // argument().
    const int beta = argument(0, 2);
    const int gamma = argument(0, 3);
    tree->recheckArguments(0);
    // No ship or wing in the mission: the required one is marked, the rest go.
    EXPECT_EQ(arguments(0), (list{"0", "<Invalid>"}));
    EXPECT_EQ(tree->node(argument(0, 1)).next, -1);
    // Unlinking is not enough: the dropped nodes must also be marked unused, and their items must
    // leave the widget.
    EXPECT_EQ(tree->node(beta).type, mvo::kest::SEXPT_UNUSED);
    EXPECT_EQ(tree->node(gamma).type, mvo::kest::SEXPT_UNUSED);
    EXPECT_EQ(tree->node(0).handle->childCount(), 2);
}

} // namespace
} // namespace sexp_tree_test
