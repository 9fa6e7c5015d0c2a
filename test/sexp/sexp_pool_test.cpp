#include "sexp_fixture.h"
#include "work_time.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_special_arguments.h"
#include "sexp/sexp_types.h"

#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionwings.h"
#include "osapi/osapi.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class SexpPool : public sexp_test::PoolTest {
};

long long milliseconds(std::chrono::nanoseconds took)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
}

// Allocates number atoms until the pool holds count records.
void fill_pool_to(int count)
{
    while (Num_sexp_nodes < count || sexp_find_free_node() != -1) {
        ASSERT_GE(sexp_node_alloc("7", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1), 0);
    }
}

} // namespace

TEST_F(SexpPool, TrueAndFalseAreTheLockedNodes)
{
    ASSERT_GE(Locked_sexp_true, 0);
    ASSERT_GE(Locked_sexp_false, 0);
    for (int locked : {Locked_sexp_true, Locked_sexp_false}) {
        EXPECT_EQ(Sexp_nodes[locked].type, SEXP_ATOM);
        EXPECT_EQ(Sexp_nodes[locked].subtype, SEXP_ATOM_OPERATOR);
        EXPECT_EQ(Sexp_nodes[locked].first, -1);
        EXPECT_EQ(Sexp_nodes[locked].rest, -1);
    }
    EXPECT_STREQ(Sexp_nodes[Locked_sexp_true].text, "true");
    EXPECT_STREQ(Sexp_nodes[Locked_sexp_false].text, "false");
    EXPECT_EQ(Sexp_nodes[Locked_sexp_true].value, SEXP_KNOWN_TRUE);
    EXPECT_EQ(Sexp_nodes[Locked_sexp_false].value, SEXP_KNOWN_FALSE);

    EXPECT_EQ(sexp_node_alloc("true", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1), Locked_sexp_true);
    EXPECT_EQ(sexp_node_alloc("false", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1), Locked_sexp_false);
    // Not as a string, and not as a node that already has a neighbour.
    EXPECT_NE(sexp_node_alloc("true", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1), Locked_sexp_true);
    const int five = atom("5");
    const int linked = sexp_node_alloc("true", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, five);
    EXPECT_NE(linked, Locked_sexp_true);
    EXPECT_EQ(Sexp_nodes[linked].rest, five);

    // A formula holding both: freeing and marking it passes them by.
    const int root = read("( and ( true ) ( false ) )");
    ASSERT_GE(root, 0);
    EXPECT_EQ(Sexp_nodes[argument(root, 0)].first, Locked_sexp_true);
    sexp_set_persistent_mark(root);
    EXPECT_EQ(Sexp_nodes[Locked_sexp_true].type, SEXP_ATOM);
    sexp_clear_persistent_mark(root);
    EXPECT_EQ(sexp_free_formula(root), 3);
    EXPECT_EQ(sexp_node_free(Locked_sexp_true), 0);
    EXPECT_EQ(sexp_free_formula(Locked_sexp_false), 0);
    EXPECT_EQ(Sexp_nodes[Locked_sexp_true].type, SEXP_ATOM);
    EXPECT_EQ(Sexp_nodes[Locked_sexp_false].type, SEXP_ATOM);
    EXPECT_EQ(Sexp_nodes[Locked_sexp_true].value, SEXP_KNOWN_TRUE);
}

TEST_F(SexpPool, AFullPoolGrowsBy250ZeroedNodes)
{
    ASSERT_NO_FATAL_FAILURE(fill_pool_to(250));
    ASSERT_EQ(Num_sexp_nodes, 250);

    SexpLog log;
    const int node = sexp_node_alloc("12", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1);
    EXPECT_EQ(node, 250);
    EXPECT_EQ(Num_sexp_nodes, 500);
    EXPECT_NE(log.text().find("Bumping dynamic sexp node limit from 250 to 500...\n"), std::string::npos);

    EXPECT_STREQ(Sexp_nodes[node].text, "12");
    EXPECT_EQ(Sexp_nodes[node].op_index, -2);
    EXPECT_EQ(Sexp_nodes[node].value, SEXP_UNKNOWN);
    EXPECT_EQ(Sexp_nodes[node].flags, SEXP_NODE_ARG_VALID);
    EXPECT_EQ(Sexp_nodes[node].cached_variable_index, -1);
    for (int i = 251; i < 500; ++i) {
        const sexp_node& n = Sexp_nodes[i];
        EXPECT_TRUE(n.text[0] == '\0' && n.type == 0 && n.subtype == 0 && n.first == 0 && n.rest == 0 && n.value == 0 &&
                    n.flags == 0 && n.cache == nullptr && n.cached_variable_index == 0)
            << "node " << i;
    }
    EXPECT_EQ(sexp_find_free_node(), 251);
}

TEST_F(SexpPool, ResetKeepsPersistentNodesAndGivesBackTheRest)
{
    struct reset_case {
        int pool;
        int persistent; // -1: none
        int after;
    };
    const reset_case cases[] = {
        {1000, -1, 0}, {1000, 100, 250}, {500, 100, 500}, {1000, 400, 500}, {1000, 600, 1000},
    };
    // The other test processes of this program run in the same working folder
    // at the same time: the log's filter is a file of this test's own folder.
    {
        SexpLog log;
        EXPECT_EQ(os_native_path(config_file_path("data/debug_filter.cfg")).rfind(preference_path(), 0), 0u);
    }
    for (const reset_case& c : cases) {
        sexp_nodes_reinit();
        ASSERT_NO_FATAL_FAILURE(fill_pool_to(c.pool));
        ASSERT_EQ(Num_sexp_nodes, c.pool);
        if (c.persistent >= 0) {
            std::strcpy(Sexp_nodes[c.persistent].text, "kept");
            sexp_set_persistent_mark(c.persistent);
        }

        SexpLog log;
        sexp_pool_compact();
        const std::string text = log.text();
        EXPECT_EQ(Num_sexp_nodes, c.after) << c.pool << " / " << c.persistent;
        EXPECT_NE(text.find("Entered function with " + std::to_string(c.pool) + " nodes.\n"), std::string::npos);
        EXPECT_NE(text.find("Last persistent node index is " + std::to_string(c.persistent) + ".\n"),
                  std::string::npos);
        EXPECT_NE(text.find("Exited function with " + std::to_string(c.after) + " nodes.\n"), std::string::npos);
        if (c.persistent < 0) {
            EXPECT_EQ(Sexp_nodes, nullptr);
            continue;
        }
        EXPECT_STREQ(Sexp_nodes[c.persistent].text, "kept");
        EXPECT_EQ(sexp_find_free_node(), 0);
        sexp_clear_persistent_mark(c.persistent);
    }
}

TEST_F(SexpPool, ResetClearsTheMissionState)
{
    sexp_add_variable("3", "Count", SEXP_VARIABLE_NUMBER);
    Block_variables[244].type = SEXP_VARIABLE_BLOCK | SEXP_VARIABLE_SET;
    Num_block_variables = 1;
    applicable_arguments_add_copy("Alpha 1", -1);
    applicable_arguments_add_copy("Alpha 2", -1);
    char text[] = "Beta";
    Argument_replacements.emplace_back(text, -1);
    Argument_nesting_level = 2;
    Sexp_fade_colour[0] = Sexp_fade_colour[1] = Sexp_fade_colour[2] = 200;

    const int kept = read("( not ( true ) )");
    sexp_set_persistent_mark(kept);
    const int dropped = read("( + 1 2 )");
    sexp_nodes_reinit();

    EXPECT_EQ(Applicable_arguments, nullptr);
    EXPECT_TRUE(Argument_replacements.empty());
    EXPECT_EQ(Argument_nesting_level, 0);
    EXPECT_EQ(sexp_variable_count(), 0);
    EXPECT_EQ(Sexp_variables[0].type, SEXP_VARIABLE_NOT_USED);
    EXPECT_EQ(Block_variables[244].type, SEXP_VARIABLE_NOT_USED);
    EXPECT_EQ(Sexp_fade_colour[0] + Sexp_fade_colour[1] + Sexp_fade_colour[2], 0);
    EXPECT_STREQ(Sexp_nodes[kept].text, "not");
    EXPECT_TRUE(Sexp_nodes[kept].type & SEXP_FLAG_PERSISTENT);
    EXPECT_EQ(Sexp_nodes[dropped].type, SEXP_NOT_USED);
    // The locked nodes are made again.
    EXPECT_STREQ(Sexp_nodes[Locked_sexp_true].text, "true");
    EXPECT_EQ(Sexp_nodes[Locked_sexp_true].value, SEXP_KNOWN_TRUE);
    EXPECT_STREQ(Sexp_nodes[Locked_sexp_false].text, "false");
}

TEST_F(SexpPool, FreeingAnArgumentRelinksItsNeighbours)
{
    const int root = read("( + 1 ( * 2 3 ) 4 )");
    ASSERT_GE(root, 0);
    const int one = argument(root, 0);
    const int product = argument(root, 1);
    const int four = argument(root, 2);

    EXPECT_EQ(sexp_node_free(product), 4); // the list, "*", 2 and 3
    EXPECT_EQ(Sexp_nodes[one].rest, four);
    EXPECT_EQ(write(root), "( + 1 4 ) ");

    EXPECT_EQ(sexp_node_free(one), 1);
    EXPECT_EQ(Sexp_nodes[root].rest, four);
    EXPECT_EQ(sexp_free_formula(root), 2);
    EXPECT_EQ(Sexp_nodes[root].type, SEXP_NOT_USED);
    EXPECT_EQ(Sexp_nodes[four].type, SEXP_NOT_USED);
}

namespace
{

// The least processor time of a few runs of work on this thread, so that a
// run slowed by a cold cache or the machine's load does not count.
std::chrono::nanoseconds least_time_of(const std::function<void()>& work)
{
    auto least = std::chrono::nanoseconds::max();
    for (int run = 0; run < 3; ++run) {
        const auto start = kest::testing::thread_work_time();
        work();
        least = std::min(least, kest::testing::thread_work_time() - start);
    }
    return least;
}

} // namespace

// Freeing unlinks the freed nodes in one pass over the pool, not one pass per
// node: a long formula (nothing bounds a list's length) is freed in time that
// grows with its length. Reading it also grows with its length, but does far
// more for each node (the text is taken apart, each token looked up among the
// operators), so a free that went over the pool for each node (20,000 passes
// over 20,000 nodes) would take many times as long as the read. Measured
// against the reading, so that the speed of the machine does not matter.
TEST_F(SexpPool, LongFormulasAreFreedFasterThanTheyAreRead)
{
    const int elements = 20000;
    std::string text = "( + ( *";
    for (int i = 0; i < elements; ++i) {
        text += " 1";
    }
    text += " ) 2 )";
    const std::string sum_text = text.substr(0, text.size() - 4) + " )";

    // Each time is the thread's processor time, the least of a few runs,
    // each on a fresh pool, so that a run the machine slowed does not count.
    auto read_took = std::chrono::nanoseconds::max();
    auto free_took = read_took;
    auto formula_took = read_took;
    for (int run = 0; run < 3; ++run) {
        sexp_nodes_reinit();
        const auto read_start = kest::testing::thread_work_time();
        const int root = read(text);
        read_took = std::min(read_took, kest::testing::thread_work_time() - read_start);
        ASSERT_GE(root, 0);
        const int product = argument(root, 0);
        const int two = argument(root, 1);

        const auto free_start = kest::testing::thread_work_time();
        EXPECT_EQ(sexp_node_free(product), elements + 2); // the list, "*" and its arguments
        free_took = std::min(free_took, kest::testing::thread_work_time() - free_start);
        EXPECT_EQ(Sexp_nodes[root].rest, two);
        EXPECT_EQ(write(root), "( + 2 ) ");

        // The same for a formula's own long list of arguments.
        const int sum = read(sum_text);
        ASSERT_GE(sum, 0);
        const auto formula_start = kest::testing::thread_work_time();
        EXPECT_EQ(sexp_free_formula(Sexp_nodes[argument(sum, 0)].first), elements + 1);
        formula_took = std::min(formula_took, kest::testing::thread_work_time() - formula_start);
        EXPECT_EQ(Sexp_nodes[argument(sum, 0)].first, -1);
    }
    EXPECT_LT(free_took, read_took) << milliseconds(free_took) << " ms to free, " << milliseconds(read_took)
                                    << " ms to read";
    EXPECT_LT(formula_took, read_took) << milliseconds(formula_took) << " ms to free, " << milliseconds(read_took)
                                       << " ms to read";
}

// A formula is read, checked, written in both forms, copied, compared and
// freed in time that grows with its length: one ten times as long takes about
// ten times as long (work that grows with the square takes a hundred times).
// Both sizes run in the same test, so the speed of the machine cancels, in
// the thread's processor time, which the machine's load does not stretch; the
// margin allowed is thirty times, and at these sizes even a cheap step over
// every node for each (a count over a list of their indices) fails every row.
// Each kind of element takes its own way through the reader (atoms, bare
// operators, the shared "true", nested lists, the one rewrite of an older
// form, texts the game translates).
TEST_F(SexpPool, FormulasGoThroughEveryStepInTimeThatGrowsWithTheirLength)
{
    struct kind_case {
        const char* what;
        const char* head;
        const char* element;
        bool game;      // read as the game reads
        bool evaluated; // and evaluated
    };
    const kind_case cases[] = {
        {"numbers", "+", " 1", false, false},
        {"bare operators", "and", " true", false, false},
        {"calls", "and", " ( true )", false, false},
        {"variables", "+", " @Waves[3]", false, false},
        {"texts", "is-destroyed-delay 0", " \"Alpha 1\"", false, false},
        {"rewritten calls", "and", " ( ai-chase-any-except 80 \"Alpha 1\" )", true, false},
        {"translated texts", "tech-add-intel-xstr", " \"Intel\" 7", true, false},
        // Each negative result looks for the call around it.
        {"negative calls", "+", " ( - 0 1 )", true, true},
    };
    const int shorter = 3000;
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.what);
        Kest_running = !c.game;
        sexp_nodes_reinit();
        ASSERT_GE(sexp_add_variable("3", "Waves", SEXP_VARIABLE_NUMBER), 0);
        auto run = [&](int count) {
            std::string text = std::string("( ") + c.head;
            for (int i = 0; i < count; ++i) {
                text += c.element;
            }
            text += " )";
            return least_time_of([&] {
                const int root = read(text);
                ASSERT_GE(root, 0);
                int bad_node = -1;
                sexp_validate_tree(root, SEXP_RET_ANY, &bad_node);
                if (c.evaluated) {
                    EXPECT_EQ(eval_sexp(root), -count);
                }
                std::string written;
                sexp_formula_to_text(written, root, SEXP_SAVE_MODE);
                sexp_formula_to_text(written, root, SEXP_DISPLAY_MODE);
                const int copy = sexp_copy_tree(root);
                EXPECT_TRUE(sexp_trees_equal(root, copy));
                // A last "true" or "false" may be the shared one, which stays.
                EXPECT_GE(sexp_free_formula(copy), count);
                EXPECT_GE(sexp_free_formula(root), count);
            });
        };
        const auto short_took = run(shorter);
        const auto long_took = run(10 * shorter);
        EXPECT_LT(long_took, 30 * short_took) << milliseconds(short_took) << " ms for " << shorter << " elements, "
                                              << milliseconds(long_took) << " ms for " << 10 * shorter;
    }
}

TEST_F(SexpPool, ValuesAndCachesAreResetThroughTheWholeTree)
{
    Kest_running = false;
    const int root = read("( + 1 ( * 2 3 ) )");
    const int one = argument(root, 0);
    const int two = argument(Sexp_nodes[argument(root, 1)].first, 0);
    for (int node : {root, one, two}) {
        Sexp_nodes[node].value = SEXP_KNOWN_TRUE;
        Sexp_nodes[node].cached_variable_index = 4;
    }
    EXPECT_EQ(sexp_atom_number(one), 1);
    EXPECT_EQ(sexp_atom_number(two), 2);
    ASSERT_NE(Sexp_nodes[two].cache, nullptr);

    sexp_reset_node_values(root);
    for (int node : {root, one, two}) {
        EXPECT_EQ(Sexp_nodes[node].value, SEXP_UNKNOWN);
        EXPECT_EQ(Sexp_nodes[node].cache, nullptr);
        EXPECT_EQ(Sexp_nodes[node].cached_variable_index, -1);
    }
}

TEST_F(SexpPool, TextOfVariableReferencesAndThePlaceholder)
{
    Cmdline_noninteractive = true;
    sexp_add_variable("14", "Waves", SEXP_VARIABLE_NUMBER, 3);
    sexp_add_variable("Delta", "Leader", SEXP_VARIABLE_STRING, 5);

    // In the editor a reference holds the variable's name...
    const int by_name = sexp_node_alloc("Waves", SEXP_ATOM | SEXP_FLAG_VARIABLE_REF, SEXP_ATOM_NUMBER, -1, -1);
    EXPECT_STREQ(CTEXT(by_name), "14");
    // ...in the game its index.
    Kest_running = false;
    const int by_index = sexp_node_alloc("5", SEXP_ATOM | SEXP_FLAG_VARIABLE_REF, SEXP_ATOM_STRING, -1, -1);
    EXPECT_STREQ(CTEXT(by_index), "Delta");
    EXPECT_EQ(Sexp_nodes[by_index].cached_variable_index, 5);

    // The placeholder stands for the top replacement, or the variable it names.
    const int placeholder = atom("<argument>", SEXP_ATOM_STRING);
    EXPECT_TRUE(Sexp_nodes[placeholder].flags & SEXP_NODE_ARG_PLACEHOLDER);
    EXPECT_STREQ(CTEXT(placeholder), "<argument>");
    const int source = atom("Leader", SEXP_ATOM_STRING);
    char generated[] = "Gamma 2";
    Argument_replacements.emplace_back(generated, -1);
    EXPECT_STREQ(CTEXT(placeholder), "Gamma 2");
    Argument_replacements.emplace_back(Sexp_nodes[source].text, source);
    EXPECT_STREQ(CTEXT(placeholder), "Delta");
    EXPECT_TRUE(Sexp_nodes[source].flags & SEXP_NODE_VARIABLE_CHECKED);
    EXPECT_EQ(Sexp_nodes[source].cached_variable_index, 5);
    Kest_running = true;
    EXPECT_STREQ(CTEXT(placeholder), "<argument>");
    Argument_replacements.clear();

    // A reference to a variable that is not set stands for itself.
    const int warnings = warning_count;
    const int dangling = sexp_node_alloc("Gone", SEXP_ATOM | SEXP_FLAG_VARIABLE_REF, SEXP_ATOM_NUMBER, -1, -1);
    EXPECT_STREQ(CTEXT(dangling), "Gone");
    Kest_running = false;
    const int free_slot = sexp_node_alloc("7", SEXP_ATOM | SEXP_FLAG_VARIABLE_REF, SEXP_ATOM_NUMBER, -1, -1);
    EXPECT_STREQ(CTEXT(free_slot), "7");
    EXPECT_EQ(warning_count, warnings + 2);
}

TEST_F(SexpPool, VariableReadsAreLoggedWhileAnEventIsLogged)
{
    sexp_add_variable("14", "Waves", SEXP_VARIABLE_NUMBER);
    const int node = sexp_node_alloc("Waves", SEXP_ATOM | SEXP_FLAG_VARIABLE_REF, SEXP_ATOM_NUMBER, -1, -1);
    std::vector<QRT_string> lines, arguments, variables;
    Current_event_log_buffer = &lines;
    Current_event_log_argument_buffer = &arguments;
    Current_event_log_variable_buffer = &variables;
    CTEXT(node);
    EXPECT_TRUE(variables.empty());
    Log_current_event = true;
    CTEXT(node);
    Log_current_event = false;
    Current_event_log_buffer = Current_event_log_argument_buffer = Current_event_log_variable_buffer = nullptr;
    EXPECT_EQ(variables, (std::vector<QRT_string>{"14", "Waves"}));
}

TEST_F(SexpPool, OperatorIndicesAreCachedOutsideTheEditor)
{
    const int node = atom("and", SEXP_ATOM_OPERATOR);
    const int and_index = get_operator_index("and");
    const int or_index = get_operator_index("or");
    EXPECT_EQ(get_operator_index(node), and_index);
    std::strcpy(Sexp_nodes[node].text, "or");
    EXPECT_EQ(get_operator_index(node), or_index); // the editor looks again
    EXPECT_EQ(sexp_node_operator_code(node), OP_OR);

    Kest_running = false;
    std::strcpy(Sexp_nodes[node].text, "and");
    EXPECT_EQ(get_operator_index(node), or_index);
    EXPECT_EQ(sexp_node_operator_code(node), OP_OR);
    EXPECT_EQ(sexp_node_operator_code(atom("12")), 0);
    EXPECT_EQ(get_operator_index(atom("12")), -1);
}

TEST_F(SexpPool, TreeQueries)
{
    const int root = read("( when ( is-destroyed \"Alpha 1\" \"Alpha 2\" ) ( send-message \"#Command\" \"High\" "
                          "\"Go\" ) )");
    ASSERT_GE(root, 0);
    const int condition = argument(root, 0);
    const int destroyed = Sexp_nodes[condition].first;
    const int alpha2 = argument(destroyed, 1);
    const int message = Sexp_nodes[argument(root, 1)].first;

    EXPECT_EQ(sexp_parent_operator(alpha2), destroyed);
    EXPECT_EQ(sexp_parent_operator(destroyed), root);
    EXPECT_EQ(sexp_parent_operator(root), -1);
    EXPECT_EQ(sexp_list_holding(destroyed), condition);
    EXPECT_EQ(sexp_list_holding(root), -1);
    EXPECT_EQ(find_argnum(root, destroyed), 0);
    EXPECT_EQ(find_argnum(root, message), 1);
    EXPECT_EQ(find_argnum(root, alpha2), -1);

    EXPECT_TRUE(sexp_tree_contains(alpha2, root));
    EXPECT_TRUE(sexp_tree_contains(root, root));
    EXPECT_FALSE(sexp_tree_contains(root, destroyed));
    EXPECT_FALSE(sexp_tree_contains(alpha2, -1));

    EXPECT_TRUE(sexp_node_is_top_level(root));
    EXPECT_FALSE(sexp_node_is_top_level(destroyed));
    EXPECT_FALSE(sexp_node_is_top_level(alpha2));

    const int copy = sexp_copy_tree(root);
    EXPECT_NE(copy, root);
    EXPECT_TRUE(sexp_trees_equal(copy, root));
    EXPECT_EQ(write(copy), write(root));
    std::strcpy(Sexp_nodes[argument(Sexp_nodes[argument(copy, 0)].first, 1)].text, "ALPHA 2");
    EXPECT_TRUE(sexp_trees_equal(copy, root));
    std::strcpy(Sexp_nodes[argument(Sexp_nodes[argument(copy, 0)].first, 1)].text, "Alpha 3");
    EXPECT_FALSE(sexp_trees_equal(copy, root));
    EXPECT_FALSE(sexp_trees_equal(copy, -1));
    EXPECT_TRUE(sexp_trees_equal(-1, -1));
    EXPECT_EQ(sexp_copy_tree(-1), -1);

    // A persistent formula's copy is the caller's to keep or drop.
    sexp_set_persistent_mark(root);
    const int second = sexp_copy_tree(root);
    EXPECT_FALSE(Sexp_nodes[second].type & SEXP_FLAG_PERSISTENT);
    EXPECT_GT(sexp_free_formula(second), 0);
    sexp_clear_persistent_mark(root);
}

TEST_F(SexpPool, RenamingStringsAndTypedReferences)
{
    Cmdline_noninteractive = true;
    sexp_add_variable("Alpha 1", "Target", SEXP_VARIABLE_STRING);
    const int root = read("( when ( and ( is-destroyed \"Alpha 1\" ) ( is-event-true \"Alpha 1\" ) ( string-equals "
                          "\"@Target[Alpha 1]\" \"x\" ) ) ( do-nothing ) )");
    ASSERT_GE(root, 0);
    const int conditions = Sexp_nodes[argument(root, 0)].first;
    const int ship = argument(Sexp_nodes[argument(conditions, 0)].first, 0);
    const int event = argument(Sexp_nodes[argument(conditions, 1)].first, 0);
    const int reference = argument(Sexp_nodes[argument(conditions, 2)].first, 0);

    // Only the positions of the given type.
    EXPECT_TRUE(sexp_rename_references("Alpha 1", "Beta 1", SEXP_ARG_EVENT_NAME));
    EXPECT_STREQ(Sexp_nodes[event].text, "Beta 1");
    EXPECT_STREQ(Sexp_nodes[ship].text, "Alpha 1");

    // Every string; a variable reference keeps naming its variable.
    EXPECT_TRUE(sexp_replace_string_atoms("ALPHA 1", "Gamma 1"));
    EXPECT_STREQ(Sexp_nodes[ship].text, "Gamma 1");
    EXPECT_STREQ(Sexp_nodes[reference].text, "Target");
    EXPECT_STREQ(Sexp_nodes[event].text, "Beta 1");

    // A name that does not fit a node changes nothing, in either build.
    const std::string longest(31, 'n');
    const std::string too_long(32, 'n');
    const int warnings = warning_count;
    EXPECT_FALSE(sexp_replace_string_atoms("Gamma 1", too_long.c_str()));
    EXPECT_FALSE(sexp_rename_references("Beta 1", too_long.c_str(), SEXP_ARG_EVENT_NAME));
    EXPECT_EQ(warning_count, warnings + 2);
    EXPECT_STREQ(Sexp_nodes[ship].text, "Gamma 1");
    EXPECT_STREQ(Sexp_nodes[event].text, "Beta 1");
    EXPECT_TRUE(sexp_replace_string_atoms("Gamma 1", longest.c_str()));
    EXPECT_EQ(Sexp_nodes[ship].text, longest);
}

TEST_F(SexpPool, RenamingByPairsTogetherRenamesEachReferenceOnce)
{
    const int root = read("( when ( and ( is-event-true \"A\" ) ( is-event-true \"B\" ) ( is-event-true \"C\" ) "
                          "( is-event-true \"D\" ) ( is-destroyed \"A\" ) ) ( do-nothing ) )");
    ASSERT_GE(root, 0);
    const int conditions = Sexp_nodes[argument(root, 0)].first;
    auto event_of = [&](int n) { return argument(Sexp_nodes[argument(conditions, n)].first, 0); };

    // B deleted while A takes its name; C and D swap; a name that does not fit
    // leaves its references alone with a warning.
    const int warnings = warning_count;
    sexp_rename_references_at_once({{"C", "D"}, {"A", "B"}, {"D", "C"}, {"b", "<B>"}, {"E", std::string(32, 'e')}},
                                   SEXP_ARG_EVENT_NAME);
    EXPECT_STREQ(Sexp_nodes[event_of(0)].text, "B");
    EXPECT_STREQ(Sexp_nodes[event_of(1)].text, "<B>");
    EXPECT_STREQ(Sexp_nodes[event_of(2)].text, "D");
    EXPECT_STREQ(Sexp_nodes[event_of(3)].text, "C");
    EXPECT_STREQ(Sexp_nodes[event_of(4)].text, "A"); // a ship, not an event
    EXPECT_EQ(warning_count, warnings + 1);

    // A pair of equal names holds its references against later pairs.
    sexp_rename_references_at_once({{"B", "B"}, {"B", "X"}}, SEXP_ARG_EVENT_NAME);
    EXPECT_STREQ(Sexp_nodes[event_of(0)].text, "B");
}

TEST_F(SexpPool, NameReferencesNameTheirOwner)
{
    const int ship_cue = read("( is-destroyed \"Hauler\" )");
    const int wing_cue = read("( has-arrived \"Escort\" )");
    const int event_formula = read("( has-departed \"Courier\" )");
    const int goal_formula = read("( is-disabled \"Target\" )");
    const int brief_formula = read("( is-disarmed \"Station\" )");
    read("( is-cargo-known \"Loose\" )");

    Ships[7].objnum = 3;
    Ships[7].departure_cue = ship_cue;
    Wings[2].wave_count = 1;
    Wings[2].arrival_cue = wing_cue;
    Num_mission_events = 4;
    Mission_events[3].formula = event_formula;
    Num_goals = 1;
    Mission_goals[0].formula = goal_formula;
    Briefings[1].num_stages = 3;
    Briefings[1].stages[2].formula = brief_formula;

    struct reference_case {
        const char* name;
        int owner;
    };
    const reference_case cases[] = {
        {"hauler", 2 * 0x10000 + 7},
        {"Escort", 3 * 0x10000 + 2},
        {"Courier", 5 * 0x10000 + 3},
        {"Target", 6 * 0x10000 + 0},
        {"Station", 10 * 0x10000 + 2},
        {"Loose", -0x10000},
        {"Nobody", 0},
    };
    for (const reference_case& c : cases) {
        EXPECT_EQ(sexp_find_name_reference(c.name), c.owner) << c.name;
    }
    int node = -1;
    sexp_find_name_reference("Escort", &node);
    EXPECT_EQ(node, argument(wing_cue, 0));

    // Records not in use own nothing.
    Wings[2].wave_count = 0;
    Ships[7].objnum = -1;
    EXPECT_EQ(sexp_find_name_reference("Escort"), -0x10000);
    EXPECT_EQ(sexp_find_name_reference("Hauler"), -0x10000);

    Ships[7] = ship();
    Wings[2] = wing();
    Num_mission_events = Num_goals = 0;
    Mission_events[3] = mission_event();
    Mission_goals[0] = mission_goal();
    Briefings[1] = briefing();
}

TEST_F(SexpPool, NodesOutOfRangeAreProgramErrors)
{
#if KEST_EXTRA_CHECKS
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(CTEXT(Num_sexp_nodes), os::dialogs::AssertException);
    EXPECT_THROW(get_operator_index(-1), os::dialogs::AssertException);
    EXPECT_THROW(sexp_node_free(Num_sexp_nodes + 3), os::dialogs::AssertException);
#else
    // Without the checks they still read and change nothing outside the pool.
    EXPECT_STREQ(CTEXT(-5), "!INVALID CTEXT NODE INDEX!");
    EXPECT_EQ(get_operator_index(Num_sexp_nodes), -1);
    EXPECT_EQ(sexp_node_free(-1), 0);
#endif
}
