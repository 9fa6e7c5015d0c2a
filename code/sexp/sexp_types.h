// The value vocabularies of the s-expression engine: the return kinds of
// operators, the argument types of operator positions, and the reserved result
// values that carry more than a number or a truth value.
#pragma once

// What an operator returns.
enum sexp_return_kind : int {
    SEXP_RET_UNKNOWN = 0,
    SEXP_RET_NUMBER = 1,
    SEXP_RET_BOOL = 2,
    SEXP_RET_NONE = 3,
    SEXP_RET_AI_GOAL = 4,
    SEXP_RET_POSITIVE = 5,
    SEXP_RET_STRING = 6, // a typed text in the editor's formula tree; no operator returns it
    SEXP_RET_ANY = 7,
    SEXP_RET_ARGUMENT_LIST = 8,
};

// What an operator position holds. Positions at or beyond an operator's
// maximum argument count are SEXP_ARG_NONE.
enum sexp_argument_type : int {
    SEXP_ARG_NONE = 1,
    SEXP_ARG_ACTION = 2,
    SEXP_ARG_BOOL = 3,
    SEXP_ARG_NUMBER = 4,
    SEXP_ARG_SHIP = 5,
    SEXP_ARG_WING = 6,
    SEXP_ARG_SUBSYSTEM = 7,
    SEXP_ARG_POINT = 8,
    SEXP_ARG_TEAM = 9,
    SEXP_ARG_AI_GOAL = 10,
    SEXP_ARG_DOCKER_POINT = 11,
    SEXP_ARG_DOCKEE_POINT = 12,
    SEXP_ARG_MESSAGE = 13,
    SEXP_ARG_MESSAGE_SENDER = 14,
    SEXP_ARG_PRIORITY = 15,
    SEXP_ARG_WAYPOINT_PATH = 16,
    SEXP_ARG_POSITIVE = 17,
    SEXP_ARG_MISSION_NAME = 18,
    SEXP_ARG_SHIP_OR_POINT = 19,
    SEXP_ARG_GOAL_NAME = 20,
    SEXP_ARG_SHIP_WING = 21,
    SEXP_ARG_SHIP_WING_TEAM = 22,
    SEXP_ARG_SHIP_WING_ANY_TEAM_POINT = 23,
    SEXP_ARG_SHIP_WING_POINT = 24,
    SEXP_ARG_SHIP_WING_POINT_OR_NONE = 25,
    SEXP_ARG_SHIP_TYPE = 26,
    SEXP_ARG_KEY = 27,
    SEXP_ARG_EVENT_NAME = 28,
    SEXP_ARG_AI_ORDER = 29,
    SEXP_ARG_SKILL_LEVEL = 30,
    SEXP_ARG_MEDAL_NAME = 31,
    SEXP_ARG_WEAPON_NAME = 32,
    SEXP_ARG_SHIP_CLASS_NAME = 33,
    SEXP_ARG_BUILTIN_HUD_GAUGE = 34,
    SEXP_ARG_HUGE_WEAPON = 35,
    SEXP_ARG_SHIP_NOT_PLAYER = 36,
    SEXP_ARG_JUMP_NODE_NAME = 37,
    SEXP_ARG_VARIABLE_NAME = 38,
    SEXP_ARG_ANY_VALUE = 39,
    SEXP_ARG_AWACS_SUBSYSTEM = 40,
    SEXP_ARG_CARGO = 41,
    SEXP_ARG_AI_CLASS = 42,
    SEXP_ARG_SUPPORT_SHIP_CLASS = 43,
    SEXP_ARG_ARRIVAL_LOCATION = 44,
    SEXP_ARG_ARRIVAL_ANCHOR = 45,
    SEXP_ARG_DEPARTURE_LOCATION = 46,
    SEXP_ARG_SHIP_WITH_BAY = 47,
    SEXP_ARG_SOUNDTRACK_NAME = 48,
    SEXP_ARG_INTEL_NAME = 49,
    SEXP_ARG_STRING = 50,
    SEXP_ARG_ROTATING_SUBSYSTEM = 51,
    SEXP_ARG_TEXT_52 = 52,
    SEXP_ARG_SSM_CLASS = 53,
    SEXP_ARG_ARGUMENT_LIST = 54,
    SEXP_ARG_ARGUMENT_VALUE = 55,
    SEXP_ARG_SKYBOX_MODEL = 56,
    SEXP_ARG_SHIP_OR_NONE = 57,
    SEXP_ARG_BACKGROUND_BITMAP = 58,
    SEXP_ARG_SUN_BITMAP = 59,
    SEXP_ARG_NEBULA_STORM_TYPE = 60,
    SEXP_ARG_NEBULA_POOF = 61,
    SEXP_ARG_TURRET_TARGET_ORDER = 62,
    SEXP_ARG_SUBSYSTEM_OR_NONE = 63,
    SEXP_ARG_PERSONA = 64,
    SEXP_ARG_SUBSYSTEM_OR_GROUP = 65,
    SEXP_ARG_ORDER_RECIPIENT = 66,
    SEXP_ARG_SUBSYSTEM_TYPE = 67,
    SEXP_ARG_POST_EFFECT = 68,
    SEXP_ARG_TARGET_PRIORITIES = 69,
    SEXP_ARG_ARMOR_TYPE = 70,
    SEXP_ARG_FONT = 71,
    SEXP_ARG_HUD_ELEMENT = 72,
    SEXP_ARG_SOUND_ENVIRONMENT = 73,
    SEXP_ARG_SOUND_ENVIRONMENT_OPTION = 74,
    SEXP_ARG_EXPLOSION_OPTION = 75,
    SEXP_ARG_AUDIO_VOLUME_OPTION = 76,
    SEXP_ARG_WEAPON_BANK_NUMBER = 77,
    SEXP_ARG_MESSAGE_TEXT = 78,
    SEXP_ARG_HUD_GAUGE = 79,
    SEXP_ARG_DAMAGE_TYPE = 80,
    SEXP_ARG_SHIP_EFFECT = 81,
    SEXP_ARG_ANIMATION_TYPE = 82,
    SEXP_ARG_MISSION_MOOD = 83,
    SEXP_ARG_SHIP_FLAG = 84,
    SEXP_ARG_TEAM_COLOR = 85,
    SEXP_ARG_NEBULA_PATTERN = 86,
    SEXP_ARG_SKYBOX_FLAGS = 87,
    SEXP_ARG_GAME_SOUND = 88,
    SEXP_ARG_FIREBALL = 89,
    SEXP_ARG_SPECIES = 90,
};

// Operator results. Everything from 0x80000000 to 0x80000011 is reserved for
// markers and never read as a negative number.
constexpr int SEXP_FALSE = 0;
constexpr int SEXP_TRUE = 1;
constexpr int SEXP_KNOWN_FALSE = static_cast<int>(0x8000000A);
constexpr int SEXP_KNOWN_TRUE = static_cast<int>(0x8000000B);
constexpr int SEXP_UNKNOWN = static_cast<int>(0x8000000C);
constexpr int SEXP_NAN = static_cast<int>(0x8000000D);
constexpr int SEXP_NAN_FOREVER = static_cast<int>(0x8000000E);
constexpr int SEXP_CANT_EVALUATE = static_cast<int>(0x8000000F);
constexpr int SEXP_NUMBER_FIXED = static_cast<int>(0x80000010);
constexpr int UNINITIALIZED = 0x7F8E6D9C;
