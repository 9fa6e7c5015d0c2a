// Argument texts that name the fixture mission's things, by argument type,
// for the tests that call every operator of the table in the game harness.
#pragma once

#include "game_harness.h"

#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include <cstddef>
#include <string>

namespace sexp_game_test {

// A text for an argument of the type that names a thing of the fixture
// mission, so that the operator goes on to its later arguments.
// A number is written as it is, or as a sum whose value the mission's check
// cannot know.
inline std::string fixture_argument_text(int type, int number, bool as_sum)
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
        return "\"" + std::string(kest::testing::GameHarness::Turret_class) + "\"";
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

// The first count arguments of the operator at the index (fewer when its
// positions end before), each after a blank; each number argument the number.
inline std::string fixture_arguments(std::size_t index, int count, int number = 1, bool as_sum = false)
{
    std::string text;
    for (int position = 0; position < count; ++position) {
        const int type = query_operator_argument_type(static_cast<int>(index), position);
        if (type == SEXP_ARG_NONE) {
            break;
        }
        text += " " + fixture_argument_text(type, number, as_sum);
    }
    return text;
}

} // namespace sexp_game_test
