// The tables that declare operators carried out by Lua functions: names
// refused, argument counts mended, categories and subcategories placed,
// help texts built, and the operators that wait for the start-up.
#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/lua_sexp_table.h"
#include "sexp/sexp_help.h"
#include "sexp/sexp_menus.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include "sexp_test_util.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using sexp_test::run_in_child;

namespace {

// Supplies lookups from an operator's name to its object and code. They are static because the
// bodies passed to run_in_child are lambdas that capture nothing and so have no this.
class LuaSexpTable : public kest::testing::TableTest {
protected:
    // The operator of the name, null when there is none.
    static sexp::LuaSEXP* declared(const char* name)
    {
        const int index = get_operator_index(name);
        if (index < 0) {
            return nullptr;
        }
        // Goes from the table index to the code and from there to the object. The cast gives null
        // both when no object is held for the code and when it is not a LuaSEXP.
        return dynamic_cast<sexp::LuaSEXP*>(dynamic_sexp_lookup(Operators[static_cast<std::size_t>(index)].code));
    }
    static int code_of(const char* name)
    {
        const int index = get_operator_index(name);
        // -1 marks an unknown name.
        return index < 0 ? -1 : Operators[static_cast<std::size_t>(index)].code;
    }
};

// Each declaration carries its own mistakes: a name with spaces, a name already taken, swapped
// counts with an unknown parameter type and a second $Repeat, a negative minimum with an unknown
// return type, a subcategory that belongs to another category, and a category that does not exist.
// The first two are refused; the other four still become operators.
const char* const Declarations = "#Lua SEXPs\n"
                                 "$Operator: lua with space\n"
                                 "$Category: Change\n$Subcategory: Lua tests\n$Minimum Arguments: 0\n"
                                 "$Description: Refused.\n"
                                 "$Operator: when\n"
                                 "$Category: Change\n$Subcategory: Lua tests\n$Minimum Arguments: 0\n"
                                 "$Description: Refused too.\n"
                                 "$Operator: lua-swapped\n"
                                 "$Category: Change\n$Subcategory: Lua tests\n"
                                 "$Minimum Arguments: 3\n$Maximum Arguments: 1\n$Return Type: Number\n"
                                 "$Description: Counts swapped.\n"
                                 "$Parameter:\n+Description: The ship\n+Type: Ship\n"
                                 "$Parameter:\n+Description: How far\n+Type: number\n$Repeat\n"
                                 "$Parameter:\n+Description: A count\n+Type: number\n"
                                 "$Parameter:\n+Description: A name\n+Type: nonsense\n$Repeat\n"
                                 "$Operator: lua-second\n"
                                 "$Category: Change\n$Subcategory: More Lua tests\n$Minimum Arguments: -2\n"
                                 "$Return Type: void\n"
                                 "$Description: Another.\n"
                                 "$Operator: lua-status\n"
                                 "$Category: Status\n$Subcategory: Lua tests\n$Minimum Arguments: 1\n"
                                 "$Description: In the wrong category.\n"
                                 "$Operator: lua-nowhere\n"
                                 "$Category: Nowhere\n$Subcategory: Lua tests\n$Minimum Arguments: 1\n"
                                 "$Description: In no category.\n"
                                 "#End\n";

TEST_F(LuaSexpTable, DeclarationsBecomeOperators)
{
    put_table("tests-sexp.tbm", Declarations);
    ASSERT_NO_FATAL_FAILURE(index_tables());
    run_in_child([] {
        // Measured before dynamic_sexp_init adds submenus of its own, because the expected numbers
        // below count on from it. The 0xf00 digit of an id is the category and the low byte the
        // submenu's number.
        const int highest_change_submenu = [] {
            int highest = 0;
            for (const op_menu_entry& entry : op_submenu) {
                if ((entry.id & 0xf00) == OP_CATEGORY_CHANGE && (entry.id & 0xff) > highest) {
                    highest = entry.id & 0xff;
                }
            }
            return highest;
        }();
        // Capturing has to begin before the start-up, which is when the tables are read and the
        // messages logged.
        kest::testing::LogCapture log;
        dynamic_sexp_init();
        const std::string text = log.text();

        EXPECT_TRUE(contains(text, "Found invalid SEXP name 'lua with space'!")) << text;
        EXPECT_TRUE(contains(text, "The SEXP 'when' is already defined!")) << text;
        EXPECT_TRUE(contains(text,
            "Maximum argument number must be greater or equal to minimum number of arguments!"))
            << text;
        EXPECT_TRUE(contains(text, "Minimum argument number must be at least 0! Got -2.")) << text;
        EXPECT_TRUE(contains(text, "Unknown parameter type 'nonsense'!")) << text;
        EXPECT_TRUE(contains(text, "A second $Repeat has been encountered!")) << text;
        EXPECT_TRUE(contains(text, "Unknown return type 'void'!")) << text;
        EXPECT_TRUE(contains(text, "Subcategory 'Lua tests' is in a different category than the specified "
                                   "category! Subcategory names must be unique."))
            << text;
        EXPECT_TRUE(contains(text, "Invalid category 'Nowhere' found. New main categories can't be added!")) << text;
        EXPECT_EQ(get_operator_index("lua with space"), -1);

        sexp::LuaSEXP* swapped = declared("lua-swapped");
        ASSERT_NE(swapped, nullptr);
        // The table gives a minimum of 3 and a maximum of 1; the two are exchanged.
        EXPECT_EQ(swapped->min_argument_count(), 1);
        EXPECT_EQ(swapped->max_argument_count(), 3);
        EXPECT_EQ(swapped->return_type(), SEXP_RET_NUMBER);
        // Change takes codes from its second range and submenus from its first.
        EXPECT_EQ(code_of("lua-swapped") & 0xf00, OP_CATEGORY_CHANGE2);
        // New subcategories are numbered in the order they appear: if the highest existing one
        // were 5, "Lua tests" would get 6 and "More Lua tests" 7.
        EXPECT_EQ(swapped->subcategory(), OP_CATEGORY_CHANGE | (highest_change_submenu + 1));
        EXPECT_EQ(declared("lua-second")->subcategory(), OP_CATEGORY_CHANGE | (highest_change_submenu + 2));
        EXPECT_EQ(code_of("lua-second"), code_of("lua-swapped") + 1);
        // The minimum of -2 is raised to 0. With no maximum declared the operator takes any number
        // of arguments, expressed as the largest int, and its unknown return type becomes
        // SEXP_RET_NONE.
        EXPECT_EQ(declared("lua-second")->min_argument_count(), 0);
        EXPECT_EQ(declared("lua-second")->max_argument_count(), 2147483647);
        EXPECT_EQ(declared("lua-second")->return_type(), SEXP_RET_NONE);
        // "Lua tests" already belongs to Change, so the operator is placed directly under Status,
        // without a subcategory.
        EXPECT_EQ(declared("lua-status")->subcategory(), OP_CATEGORY_STATUS);
        // An unknown category does not lose the operator; it gets a code from the same range as
        // those of Change.
        EXPECT_EQ(code_of("lua-nowhere") & 0xf00, OP_CATEGORY_CHANGE2);

        // The parameters after $Repeat are listed under the Rest: line and numbered from 1 again.
        EXPECT_EQ(std::string(sexp_help_text(code_of("lua-swapped"))),
            "lua-swapped\r\n\tCounts swapped.\r\n\t1: The ship\r\n\t2: How far\r\n"
            "Rest: (The following pattern repeats)\r\n\t1: A count\r\n\t2: A name\r\n");
        // Positions 0 and 1 are the fixed parameters. From position 2 the pair of number and name
        // repeats, so position 4 is a number again. The unknown type "nonsense" is treated as a
        // string, and the second $Repeat does not move the start of the group.
        const int expected[] = {SEXP_ARG_SHIP, SEXP_ARG_NUMBER, SEXP_ARG_NUMBER, SEXP_ARG_STRING, SEXP_ARG_NUMBER};
        for (int position = 0; position < 5; ++position) {
            EXPECT_EQ(swapped->argument_type(position), expected[position]) << position;
        }
    });
}

TEST_F(LuaSexpTable, OperatorsMadeBeforeTheStartUpWaitForIt)
{
    // This declaration lacks its category, which makes the whole table fail to parse.
    put_table("broken-sexp.tbm", "#Lua SEXPs\n$Operator: lua-broken\n$Subcategory: x\n#End\n");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    run_in_child([] {
        auto first = std::make_unique<sexp::LuaSEXP>("lua-early-1");
        first->set_category(OP_CATEGORY_STATUS);
        auto second = std::make_unique<sexp::LuaSEXP>("lua-early-2");
        second->set_category(OP_CATEGORY_STATUS);
        // Before the start-up there is no code to hand out yet: 0 says that the operator is
        // waiting, and its name cannot be found until dynamic_sexp_init has run.
        EXPECT_EQ(dynamic_sexp_register(std::move(first)), 0);
        EXPECT_EQ(dynamic_sexp_register(std::move(second)), 0);
        EXPECT_EQ(get_operator_index("lua-early-1"), -1);

        kest::testing::LogCapture log;
        dynamic_sexp_init();
        const std::string text = log.text();
        // The unreadable table is logged and its operator left out, but the start-up goes on to
        // register the waiting ones.
        EXPECT_TRUE(contains(text, "TABLES: Unable to parse 'broken-sexp.tbm'!")) << text;
        EXPECT_EQ(get_operator_index("lua-broken"), -1);

        const int early1 = code_of("lua-early-1");
        // The code comparisons below build on this value, so an operator that was not found ends
        // the checks here.
        ASSERT_GT(early1, 0);
        // Waiting operators receive their codes in the order they were registered.
        EXPECT_EQ(code_of("lua-early-2"), early1 + 1);
        EXPECT_TRUE(dynamic_sexp_initialized());

        // Once started, an operator registers at once.
        auto late = std::make_unique<sexp::LuaSEXP>("lua-late");
        late->set_category(OP_CATEGORY_STATUS);
        // The call now returns the real code, the next one after the two that had waited.
        EXPECT_EQ(dynamic_sexp_register(std::move(late)), early1 + 2);

        // Dropping the Lua operators keeps their table entries.
        dynamic_sexp_drop_lua();
        // The object is gone while the name remains, so a lookup by code must be ready for null
        // even when get_operator_index finds the operator.
        EXPECT_EQ(dynamic_sexp_lookup(early1), nullptr);
        EXPECT_GE(get_operator_index("lua-early-1"), 0);
    });
}

} // namespace
