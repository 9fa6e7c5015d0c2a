// Every operator evaluated with its number arguments at the ends of the int
// range, 0 and -1, on the fixture mission: each evaluation and the frame after
// it end soon, and in the sanitizer build no sum or product of those numbers
// overflows. Formula numbers are integers (no operator reads a float from
// text): the floats made of them are as extreme as these ends make them.
#include "game_harness.h"

#include "sexp/dynamic_sexp.h"
#include "sexp/operator_table_local.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

using kest::testing::GameHarness;

namespace {

// A text for an argument of the type that names a thing of the fixture
// mission, so that the operator goes on to its numbers.
// A number is written as it is, or as a sum whose value the mission's check
// cannot know.
std::string argument_text(int type, int number, bool as_sum)
{
    switch (type) {
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_POSITIVE:
    case SEXP_ARG_ANY_VALUE:
    case SEXP_ARG_WEAPON_BANK_NUMBER:
    case SEXP_ARG_GAME_SOUND:
    case SEXP_ARG_FIREBALL:
        return as_sum ? "( + " + std::to_string(number) + " 0 )" : std::to_string(number);
    case SEXP_ARG_BOOL:
        return "( true )";
    case SEXP_ARG_ACTION:
        return "( do-nothing )";
    case SEXP_ARG_WING:
        return "\"Beta\"";
    case SEXP_ARG_SUBSYSTEM:
    case SEXP_ARG_SUBSYSTEM_OR_NONE:
    case SEXP_ARG_SUBSYSTEM_OR_GROUP:
    case SEXP_ARG_ROTATING_SUBSYSTEM:
    case SEXP_ARG_AWACS_SUBSYSTEM:
        return "\"turret01\"";
    case SEXP_ARG_POINT:
        return "\"Patrol:1\"";
    case SEXP_ARG_WAYPOINT_PATH:
        return "\"Patrol\"";
    case SEXP_ARG_TEAM:
        return "\"Friendly\"";
    case SEXP_ARG_MESSAGE:
        return "\"Welcome\"";
    case SEXP_ARG_PRIORITY:
        return "\"High\"";
    case SEXP_ARG_EVENT_NAME:
        return "\"Start\"";
    case SEXP_ARG_GOAL_NAME:
        return "\"Survive\"";
    case SEXP_ARG_SHIP_CLASS_NAME:
        return std::string("\"") + GameHarness::Turret_class + "\"";
    case SEXP_ARG_WEAPON_NAME:
        return "\"Turret Laser\"";
    case SEXP_ARG_PERSONA:
        return "\"Wingman 1\"";
    case SEXP_ARG_VARIABLE_NAME:
        return "@Counter[0]";
    case SEXP_ARG_ARRIVAL_LOCATION:
    case SEXP_ARG_DEPARTURE_LOCATION:
        return "\"Hyperspace\"";
    case SEXP_ARG_SOUND_ENVIRONMENT:
        return "\"<none>\"";
    case SEXP_ARG_SOUND_ENVIRONMENT_OPTION:
        return "\"volume\"";
    case SEXP_ARG_AUDIO_VOLUME_OPTION:
        return "\"Music\"";
    case SEXP_ARG_EXPLOSION_OPTION:
        return "\"damage\"";
    case SEXP_ARG_HUD_ELEMENT:
        return "\"warpout\"";
    case SEXP_ARG_SKYBOX_MODEL:
        return "\"default\"";
    case SEXP_ARG_SOUNDTRACK_NAME:
        return "\"<No Music>\"";
    case SEXP_ARG_MESSAGE_SENDER:
        return "\"Alpha 2\"";
    default:
        return "\"Gunship\"";
    }
}

// The operator at the index with four arguments past its minimum (at most its
// maximum), so that repeated groups add up; each number argument the number.
std::string call_text(std::size_t index, int number, bool as_sum)
{
    const sexp_operator_entry& entry = Operators[index];
    const long long wanted = static_cast<long long>(entry.min_args) + 4;
    const int count = static_cast<int>(wanted < entry.max_args ? wanted : entry.max_args);
    std::string text = "( " + std::string(entry.name.c_str());
    for (int position = 0; position < count; ++position) {
        const int type = query_operator_argument_type(static_cast<int>(index), position);
        if (type == SEXP_ARG_NONE) {
            break;
        }
        text += " " + argument_text(type, number, as_sum);
    }
    return text + " )";
}

class NumberEnds : public ::testing::TestWithParam<int> {
};

// Generous for the sanitizer build; a loop that counts through the int range
// takes seconds.
constexpr auto Evaluation_bound = std::chrono::seconds(1);

TEST_P(NumberEnds, EveryOperatorEndsSoon)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    const int number = GetParam();
    std::size_t evaluated = 0;
    std::size_t operators = 0;
    for (std::size_t index = 0; index < Operators.size(); ++index) {
        // The table keeps the entries of operators that earlier tests defined
        // in Lua and took away again.
        const int code = Operators[index].code;
        if (sexp_builtin_operator_of(code) == nullptr && dynamic_sexp_lookup(code) == nullptr) {
            continue;
        }
        ++operators;
        for (bool as_sum : {false, true}) {
            const std::string text = call_text(index, number, as_sum);
            SCOPED_TRACE(text);
            // Only what the mission reader's check lets into a mission.
            const int node = game.formula(text);
            if (node < 0 || sexp_validate_tree(node, query_operator_return_type(static_cast<int>(index))) != 0) {
                continue;
            }
            ++evaluated;
            const auto start = std::chrono::steady_clock::now();
            game.evaluate(node);
            // What the operator set lives on into the next frame.
            game.step();
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_LT(took, Evaluation_bound)
                << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        }
    }
    // Most operators take the fixture's names: the sweep reaches them.
    EXPECT_GT(evaluated, operators);
}

INSTANTIATE_TEST_SUITE_P(IntEnds, NumberEnds, ::testing::Values(INT_MIN, INT_MAX, 0, -1));

} // namespace
