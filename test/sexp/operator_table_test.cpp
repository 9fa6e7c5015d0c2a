/*
 * These tests pin down the built-in operator table and the functions that look things up in it.
 * The expected codes, argument counts, kinds and names are written out as literals and compared
 * with Operators in both broad sweeps and single rows. A code has its category in bits 8 to 11,
 * its number in the low byte and, for many operators, bit 13 as an extra mark. Nothing here
 * changes the table, so the tests can run in any order, but adding a built-in operator means
 * updating the ranges and the totals.
 */
#include "sexp/operator_codes.h"
#include "sexp/sexp_operators.h"

#include "sexp_test_util.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

using sexp_test::op;

namespace {

// Stands for an operator with no upper limit on its arguments; as the largest int it also
// satisfies the check that the minimum does not exceed the maximum.
constexpr int OPEN = INT_MAX;

// Both ends belong to the range, so a single code is written with the same value twice.
struct code_range {
    int first;
    int last;
};

// A category may need several ranges because bit 13 splits its numbers: 0x608 is skipped in the
// plain Logical codes and its place is taken by 0x2608. Other gaps, such as 0x2911, are numbers
// that no operator uses.
struct category_codes {
    int category;
    std::vector<code_range> ranges;
};

// The codes of each category's built-in operators.
const category_codes Category_codes[] = {
    {0x400, {{0x2400, 0x2412}}},
    {0x500, {{0x2500, 0x2509}}},
    {0x600, {{0x600, 0x607}, {0x609, 0x610}, {0x2608, 0x2608}, {0x2611, 0x2611}}},
    {0x700, {{0x700, 0x715}}},
    {0x800, {{0x2800, 0x2856}}},
    {0x900, {{0x2900, 0x2910}, {0x2912, 0x293f}, {0x2941, 0x29ff}}},
    {0xa00, {{0x2a00, 0x2a3a}}},
    {0xb00, {{0xb00, 0xb01}, {0xb04, 0xb18}, {0x2b02, 0x2b03}}},
    {0xc00, {{0x2c00, 0x2c14}}},
    {0xd00, {{0xd00, 0xd16}}},
    {0xe00, {{0xe00, 0xe18}}},
    {0xf00, {{0x2f00, 0x2f05}, {0xf06, 0xf07}, {0xf09, 0xf0a}, {0x2f0b, 0x2f0c}}},
};

// The kind is a single bit from 1 to 64, kept as a plain int so that the rows show the stored
// number.
struct telling_row {
    const char* name;
    int code;
    int min_args;
    int max_args;
    int kind;
};

// The codes are literals instead of OP_ constants, so changing a constant and the table together
// still fails the test.
const telling_row Telling_rows[] = {
    {"+", 0x700, 2, OPEN, 8},
    {"rand", 0x705, 2, 3, 8},
    {"is-bit-set", 0x712, 2, 2, 16},
    {"true", 0x600, 0, 0, 16},
    {"false", 0x601, 0, 0, 16},
    {"has-time-elapsed", 0x2608, 1, 1, 16},
    {"perform-actions", 0x2611, 2, OPEN, 16},
    {"is-destroyed-delay", 0x2400, 2, OPEN, 16},
    {"time-ship-destroyed", 0x2500, 1, 1, 32},
    {"shields-left", 0x2800, 1, 1, 32},
    {"num-within-box", 0x2829, 7, OPEN, 32},
    {"is-in-box", 0x284c, 7, 8, 32},
    {"script-eval-string", 0x282b, 2, 2, 4},
    {"change-iff", 0x2900, 2, OPEN, 4},
    {"use-autopilot", 0x29ff, 1, 1, 4},
    {"do-nothing", 0x2925, 0, 0, 4},
    {"debug", 0x2a17, 2, 2, 4},
    {"player-is-cheating", 0x2a1e, 0, 0, 16},
    {"get-variable-by-index", 0x29cc, 1, 1, 32},
    {"send-message-list", 0x2933, 4, OPEN, 4},
    {"damaged-escort-priority-all", 0x294b, 1, 20, 4},
    {"show-subtitle-text", 0x29d3, 6, 13, 4},
    {"explosion-effect", 0x295d, 11, 14, 4},
    {"beam-create", 0x2a2b, 7, 14, 4},
    {"when", 0xb00, 2, OPEN, 1},
    {"every-time", 0x2b02, 2, OPEN, 1},
    {"any-of", 0xb04, 1, OPEN, 2},
    {"for-players", 0xb17, 0, 0, 2},
    {"invalidate-argument", 0xb08, 1, OPEN, 4},
    {"ai-chase", 0x2c00, 2, 3, 64},
    {"key-pressed", 0xd00, 1, 2, 16},
    {"order", 0xd05, 2, 3, 16},
    {"training-msg", 0xd09, 1, 4, 4},
    {"is-previous-goal-true", 0xf09, 2, 3, 16},
    {"is-goal-true-delay", 0x2f01, 2, 2, 16},
    {"distance", 0x2804, 2, 2, 32},
    {"goals", 0xe00, 1, OPEN, 4},
    {"is-destroyed", 0xe02, 1, OPEN, 16},
    {"ai-chase-wing", 0xe0f, 2, 3, 64},
    {"cond", 0xe17, 1, OPEN, 1},
    {"hud-set-custom-gauge-active", 0x2a26, 2, OPEN, 4},
    {"enable-ets", 0x29f0, 1, OPEN, 4},
    {"get-collision-group", 0x2a05, 1, 1, 4},
};

// Operators whose kind is not their category's default.
const std::map<int, std::vector<const char*>> Kind_exceptions = {
    {1, {"when", "when-argument", "every-time", "every-time-argument", "if-then-else", "functional-if-then-else",
         "cond"}},
    {4, {"script-eval-string", "invalidate-argument", "invalidate-all-arguments", "validate-argument",
         "validate-all-arguments", "do-for-valid-arguments", "num-valid-arguments", "key-reset", "key-reset-multiple",
         "ignore-key", "reset-orders", "training-msg", "flash-hud-gauge", "special-check",
         "set-training-context-fly-path", "set-training-context-speed", "add-ship-goal", "add-wing-goal",
         "clear-ship-goals", "clear-wing-goals", "next-mission", "end-of-campaign", "goals", "get-ets-value"}},
    {16, {"is-bit-set", "was-promotion-granted", "was-medal-granted", "skill-level-at-least", "is-player",
          "is-in-mission", "is-docked", "is-ship-visible", "is-ship-stealthy", "is-friendly-stealth-visible", "is-iff",
          "is-ai-class", "is-ship-type", "is-ship-class", "is-facing", "is_tagged", "has-been-tagged-delay",
          "are-ship-flags-set", "has-primary-weapon", "has-secondary-weapon", "is-primary-selected",
          "is-secondary-selected", "is-cargo-known-delay", "cap-subsys-cargo-known-delay", "is-cargo",
          "is-in-turret-fov", "is-nav-linked", "player-is-cheating"}},
    {32, {"get-variable-by-index", "get-fov", "turret-get-primary-ammo", "turret-get-secondary-ammo"}},
    {64, {"ai-chase-wing", "ai-guard-wing", "ai-warp"}},
};

} // namespace

TEST(OperatorTable, HoldsEveryBuiltInOperatorInItsCategoryRange)
{
    ASSERT_EQ(Operators.size(), 575u);

    std::map<int, std::set<int>> codes_by_category;
    // The low 12 bits have to be unique by themselves: 0x2b00 would be a different number from
    // 0xb00 and still collide with "when" here.
    std::set<int> low_bits;
    std::set<std::string> names;
    for (const sexp_operator_entry& entry : Operators) {
        codes_by_category[entry.code & 0xf00].insert(entry.code);
        EXPECT_TRUE(low_bits.insert(entry.code & 0xfff).second) << entry.name << " shares its low 12 bits";
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        // Codes start at 0x400, which is 1024, because sexp_operator_code_of takes smaller values
        // as indices into the table. The mask below is 0x2000 | 0xfff, so any other bit in a code
        // shows up as a nonzero rest.
        EXPECT_GE(entry.code, 0x400) << entry.name;
        EXPECT_EQ(entry.code & ~0x2fff, 0) << entry.name << ": only bits 0 to 11 and 13 may be set";
        EXPECT_LE(entry.name.size(), static_cast<std::size_t>(SEXP_OPERATOR_NAME_MAX)) << entry.name;
        EXPECT_GE(entry.min_args, 0) << entry.name;
        EXPECT_LE(entry.min_args, entry.max_args) << entry.name;
    }

    for (const category_codes& expected : Category_codes) {
        std::set<int> codes;
        for (const code_range& range : expected.ranges) {
            for (int code = range.first; code <= range.last; ++code) {
                codes.insert(code);
            }
        }
        // Comparing whole sets catches missing and surplus codes alike. A category absent from the
        // table gets an empty set from the subscript and so fails against its expected codes.
        EXPECT_EQ(codes_by_category[expected.category], codes) << std::hex << expected.category;
    }
    // This catches the opposite case, a category that occurs in the table but is not listed above.
    EXPECT_EQ(codes_by_category.size(), array_size(Category_codes));
}

TEST(OperatorTable, BitThirteenMarksTheNewerCodesOfMixedCategories)
{
    const std::map<int, std::set<std::string>> exceptions = {
        {0x600, {"has-time-elapsed", "perform-actions"}},
        {0xb00, {"every-time", "every-time-argument"}},
        {0xf00, {"is-previous-goal-true", "is-previous-goal-false", "is-previous-event-true", "is-previous-event-false"}},
    };
    for (const auto& [category, names] : exceptions) {
        // In 0x600 and 0xb00 bit 13 is the exception, in 0xf00 it is the rule. The listed names
        // take the opposite of their category's usual state: "has-time-elapsed" is 0x2608 with the
        // bit, "is-previous-goal-true" is 0xf09 without it.
        const bool usually_set = category == 0xf00;
        for (const sexp_operator_entry& entry : Operators) {
            if ((entry.code & 0xf00) == category) {
                const bool expected = names.count(entry.name) != 0 ? !usually_set : usually_set;
                EXPECT_EQ((entry.code & 0x2000) != 0, expected) << entry.name;
            }
        }
    }
}

TEST(OperatorTable, TellingRowsAreExact)
{
    for (const telling_row& row : Telling_rows) {
        const sexp_operator_entry& entry = op(row.name);
        EXPECT_EQ(entry.code, row.code) << row.name;
        EXPECT_EQ(entry.min_args, row.min_args) << row.name;
        EXPECT_EQ(entry.max_args, row.max_args) << row.name;
        EXPECT_EQ(entry.kind, row.kind) << row.name;
    }
    // The constants name the same codes.
    EXPECT_EQ(OP_PLUS, 0x700);
    // These names mix underscores, hyphens or an apostrophe, so the spelling of the constant does
    // not show the exact operator name.
    EXPECT_EQ(OP_IS_TAGGED, op("is_tagged").code);
    EXPECT_EQ(OP_DONT_COLLIDE_INVISIBLE, op("don't-collide-invisible").code);
    EXPECT_EQ(OP_SHIP_SUBSYS_IGNORE_IF_DEAD, op("ship-subsys-ignore_if_dead").code);
    EXPECT_EQ(OP_HAS_UNDOCKED_DELAY, op("has-undocked-delay").code);
}

TEST(OperatorTable, KindsFollowTheCategoryWithTheirExceptions)
{
    std::map<int, int> counts;
    std::map<std::string, int> exception_kind;
    // The list is turned round from kind to names into name to kind, so that the loop below needs
    // one lookup per operator.
    for (const auto& [kind, names] : Kind_exceptions) {
        for (const char* name : names) {
            exception_kind[name] = kind;
        }
    }
    // Here 0xa00 needs its own entry, because the loop masks the raw code and does not fold the
    // second Change range into the first.
    const std::map<int, int> category_kind = {{0x400, 16}, {0x500, 32}, {0x600, 16}, {0x700, 8},  {0x800, 32},
                                              {0x900, 4},  {0xa00, 4},  {0xb00, 2},  {0xc00, 64}, {0xd00, 16},
                                              {0xe00, 16}, {0xf00, 16}};
    for (const sexp_operator_entry& entry : Operators) {
        ++counts[entry.kind];
        const auto exception = exception_kind.find(entry.name);
        // A listed exception wins over the category. For a category that is not in the map, at()
        // throws, so a new one cannot pass unnoticed.
        const int expected =
            exception != exception_kind.end() ? exception->second : category_kind.at(entry.code & 0xf00);
        EXPECT_EQ(entry.kind, expected) << entry.name;
    }
    // The counts add up to 575, the size of the table. Kind 8, for example, has 21 because
    // Arithmetic holds 22 codes and "is-bit-set" is of kind 16.
    const std::map<int, int> expected_counts = {{1, 7}, {2, 13}, {4, 334}, {8, 21}, {16, 105}, {32, 71}, {64, 24}};
    EXPECT_EQ(counts, expected_counts);
}

TEST(OperatorTable, NamesKeepTheirExactForm)
{
    // This name has 31 characters, the same length at which dynamic_sexp_add still accepts an
    // operator, so the built-in names use the limit fully.
    const std::string longest = "turret-set-direction-preference";
    std::size_t longest_size = 0;
    for (const sexp_operator_entry& entry : Operators) {
        longest_size = std::max(longest_size, entry.name.size());
    }
    EXPECT_EQ(longest_size, 31u);
    EXPECT_EQ(op(longest).name.size(), 31u);
    EXPECT_EQ(op("ship-subsys-guardian-threshold").name.size(), 30u);
    EXPECT_EQ(op("ship-set-shockwave-damage-type").name.size(), 30u);

    // The lookup compares names exactly, so turning these underscores into hyphens would make the
    // operators impossible to find by the names listed here.
    for (const char* name : {"num_kills", "num_assists", "num_type_kills", "num_class_kills", "ship_score",
                             "is_tagged", "ship-subsys-ignore_if_dead", "don't-collide-invisible"}) {
        EXPECT_GE(get_operator_index(name), 0) << name;
    }
}

TEST(OperatorLookups, FindOperatorsByExactName)
{
    const int when = get_operator_index("when");
    ASSERT_GE(when, 0);
    EXPECT_EQ(Operators[when].name, "when");
    // Neither case nor spaces are adjusted, and a near miss with a hyphen for the underscore is
    // unknown as well; each of these gives -1.
    EXPECT_EQ(get_operator_index("WHEN"), -1);
    EXPECT_EQ(get_operator_index("is-tagged"), -1);
    EXPECT_EQ(get_operator_index("when "), -1);
    EXPECT_EQ(get_operator_index(""), -1);
    // Operators that no menu offers are found like any other.
    EXPECT_GE(get_operator_index("is-destroyed"), 0);
    EXPECT_GE(get_operator_index("cond"), 0);
    EXPECT_GE(get_operator_index("distance"), 0);

    EXPECT_EQ(query_operator_code("when"), 0xb00);
    EXPECT_EQ(query_operator_code("is_tagged"), OP_IS_TAGGED);
    // Unlike the index lookup, this one reports an unknown name with 0, which cannot be mistaken
    // for an operator since the codes start at 0x400.
    EXPECT_EQ(query_operator_code("no-such-operator"), 0);

    // A null name is treated as an error of the caller and trips an assertion, where an empty name
    // is merely not found.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        get_operator_index(nullptr);
        ADD_FAILURE() << "a null name must fail its assertion";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find("get_operator_index(char*) called with a null token; get a coder!"),
                  std::string::npos);
    }
}

TEST(OperatorLookups, CategoriesCountTheSecondChangeRangeAsChange)
{
    // Only bits 8 to 11 decide the category, and 0xa00 is then reported as 0x900: 0x2a3a masks to
    // 0xa00 and comes out as Change, with or without bit 13.
    struct {
        int code;
        int category;
    } const cases[] = {
        {0x2a3a, 0x900}, {0x2900, 0x900}, {0xa00, 0x900}, {0x2b02, 0xb00},
        {0xe17, 0xe00},  {0x700, 0x700},  {0x2f0c, 0xf00}, {0x2800, 0x800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(query_operator_category(c.code), c.category) << std::hex << c.code;
    }
}

TEST(OperatorLookups, IndicesBelow1024CodesFrom1024)
{
    // An index is translated through the table, while a value of 1024 or more is returned
    // unchanged without a check that an operator has it.
    const int when = get_operator_index("when");
    EXPECT_EQ(sexp_operator_code_of(when), 0xb00);
    EXPECT_EQ(sexp_operator_code_of(0xb00), 0xb00) << "0xb00 is 2816: a code";
    EXPECT_EQ(sexp_operator_code_of(1024), 1024) << "1024 is a code, though no operator has it";

    kest::testing::ScopedExceptionMode exceptions;
    // The table has 575 rows, so 1023 is still read as an index but lies past the end, and like a
    // negative value it trips the assertion.
    EXPECT_THROW(sexp_operator_code_of(1023), os::dialogs::AssertException) << "1023 is an index beyond the table";
    EXPECT_THROW(sexp_operator_code_of(-1), os::dialogs::AssertException);
}

TEST(OperatorLookups, SubmenusFollowTheGroupingNotTheCode)
{
    // The high digit of the submenu need not match the category: "player-is-cheating" has code
    // 0x2a1e but belongs to 0x801. Retired operators such as "distance" keep their submenu here
    // although the menu layout leaves them out, and -1 means no submenu.
    struct {
        const char* name;
        int submenu;
    } const cases[] = {
        {"player-is-cheating", 0x801}, {"get-ets-value", 0x804},        {"script-eval-string", 0x913},
        {"turret-get-primary-ammo", 0x907}, {"get-fov", 0x90e},         {"distance", 0x807},
        {"hits-left-subsystem", 0x806}, {"string-concatenate", 0x912},  {"shields-left", 0x806},
        {"change-iff", 0x902},          {"add-to-collision-group2", 0x908}, {"+", -1},
        {"debug", -1},                  {"order", -1},                  {"cond", -1},
        {"when", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(query_operator_submenu(op(c.name).code), c.submenu) << c.name;
    }
    EXPECT_EQ(query_operator_submenu(0x1234), -1);
    // The code without its bit 13 is another code.
    EXPECT_EQ(query_operator_submenu(op("change-iff").code & ~0x2000), -1);

    int with_submenu = 0;
    for (const sexp_operator_entry& entry : Operators) {
        const int submenu = query_operator_submenu(entry.code);
        if (submenu != -1) {
            ++with_submenu;
            // The range alone would admit 0x814 to 0x8ff, so the low byte is limited as well; 0x13
            // is the highest submenu number in use.
            EXPECT_TRUE(submenu >= 0x800 && submenu <= 0x913 && (submenu & 0xff) <= 0x13) << entry.name;
        }
    }
    EXPECT_EQ(with_submenu, 398);
}

TEST(OperatorLookups, RetiredOperatorsAreMarked)
{
    // All operators are checked against this list, so one that is wrongly marked fails just as one
    // that lost its mark. The 13 names are the same number the menu layout test subtracts from its
    // total.
    const std::set<std::string> retired = {
        "hits-left-subsystem", "distance",           "jettison-cargo-delay", "set-object-speed-x",
        "set-object-speed-y",  "set-object-speed-z", "tech-add-intel",       "tech-remove-intel",
        "hud-gauge-set-active", "hud-activate-gauge-type", "show-subtitle",  "string-concatenate",
        "order"};
    for (const sexp_operator_entry& entry : Operators) {
        EXPECT_EQ(sexp_operator_is_retired(entry.code), retired.count(entry.name) != 0) << entry.name;
    }
}
