// The formula checker: a formula is checked against the operator table (the
// operator's return kind, the number of its arguments, the kind of each) and
// every name it holds against the mission's things. The mission reader checks
// every formula it loads, the editor's error check every formula of the
// mission; both report a failure with sexp_error_text.
#pragma once

// Results of sexp_validate_tree: 0, or one of these.
enum sexp_check_error : int {
    SEXP_CHECK_NONOP_ARGS = -1,
    SEXP_CHECK_OP_EXPECTED = -2,
    SEXP_CHECK_UNKNOWN_OP = -3,
    SEXP_CHECK_TYPE_MISMATCH = -4,
    SEXP_CHECK_BAD_ARG_COUNT = -5,
    SEXP_CHECK_UNKNOWN_TYPE = -6,

    SEXP_CHECK_INVALID_NUM = -101,
    SEXP_CHECK_INVALID_SHIP = -102,
    SEXP_CHECK_INVALID_WING = -103,
    SEXP_CHECK_INVALID_SUBSYS = -104,
    SEXP_CHECK_INVALID_IFF = -105,
    SEXP_CHECK_INVALID_POINT = -106,
    SEXP_CHECK_NEGATIVE_NUM = -107,
    SEXP_CHECK_INVALID_SHIP_WING = -108,
    SEXP_CHECK_INVALID_SHIP_TYPE = -109,
    SEXP_CHECK_UNKNOWN_MESSAGE = -110,
    SEXP_CHECK_INVALID_PRIORITY = -111,
    SEXP_CHECK_INVALID_MISSION_NAME = -112,
    SEXP_CHECK_INVALID_GOAL_NAME = -113,
    SEXP_CHECK_INVALID_LEVEL = -114,
    SEXP_CHECK_INVALID_MSG_SOURCE = -115,
    SEXP_CHECK_INVALID_DOCKER_POINT = -116,
    SEXP_CHECK_INVALID_DOCKEE_POINT = -117,
    SEXP_CHECK_ORDER_NOT_ALLOWED = -118,
    SEXP_CHECK_DOCKING_NOT_ALLOWED = -119,
    SEXP_CHECK_NUM_RANGE_INVALID = -120,
    SEXP_CHECK_INVALID_EVENT_NAME = -121,
    SEXP_CHECK_INVALID_SKILL_LEVEL = -122,
    SEXP_CHECK_INVALID_MEDAL_NAME = -123,
    SEXP_CHECK_INVALID_WEAPON_NAME = -124,
    SEXP_CHECK_INVALID_SHIP_CLASS_NAME = -125,
    SEXP_CHECK_INVALID_GAUGE_NAME = -126,
    SEXP_CHECK_INVALID_JUMP_NODE = -127,
    SEXP_CHECK_INVALID_VARIABLE = -128,
    SEXP_CHECK_INVALID_AI_CLASS = -129,
    SEXP_CHECK_UNKNOWN_ERROR = -130,
    SEXP_CHECK_INVALID_SUPPORT_SHIP_CLASS = -131,
    SEXP_CHECK_INVALID_SHIP_WITH_BAY = -132,
    SEXP_CHECK_INVALID_ARRIVAL_LOCATION = -133,
    SEXP_CHECK_INVALID_DEPARTURE_LOCATION = -134,
    SEXP_CHECK_INVALID_ARRIVAL_ANCHOR_ALL = -135,
    SEXP_CHECK_INVALID_SOUNDTRACK_NAME = -136,
    SEXP_CHECK_INVALID_INTEL_NAME = -137,
    SEXP_CHECK_INVALID_SKYBOX_NAME = -138,
    SEXP_CHECK_INVALID_PERSONA_NAME = -139,
    SEXP_CHECK_INVALID_VARIABLE_TYPE = -140,
    SEXP_CHECK_INVALID_SUBSYS_TYPE = -141,
    SEXP_CHECK_INVALID_FONT = -142,
    SEXP_CHECK_INVALID_HUD_ELEMENT = -143,
    SEXP_CHECK_INVALID_SOUND_ENVIRONMENT = -144,
    SEXP_CHECK_INVALID_SOUND_ENVIRONMENT_OPTION = -145,
    SEXP_CHECK_INVALID_EXPLOSION_OPTION = -146,
    SEXP_CHECK_INVALID_SHIP_EFFECT = -147,
    SEXP_CHECK_INVALID_TURRET_TARGET_ORDER = -148,
    SEXP_CHECK_INVALID_ARMOR_TYPE = -149,
    SEXP_CHECK_INVALID_DAMAGE_TYPE = -150,
    SEXP_CHECK_INVALID_TARGET_PRIORITIES = -151,
    SEXP_CHECK_INVALID_AUDIO_VOLUME_OPTION = -152,
    SEXP_CHECK_INVALID_HUD_GAUGE = -153,
    SEXP_CHECK_INVALID_ANIMATION_TYPE = -154,
    SEXP_CHECK_INVALID_MISSION_MOOD = -155,
    SEXP_CHECK_INVALID_SHIP_FLAG = -156,
    SEXP_CHECK_INVALID_TEAM_COLOR = -157,
    SEXP_CHECK_INVALID_SKYBOX_FLAG = -158,
    SEXP_CHECK_INVALID_GAME_SND = -159,
    SEXP_CHECK_INVALID_SSM_CLASS = -160,
    SEXP_CHECK_INVALID_FIREBALL = -161,
    SEXP_CHECK_INVALID_SPECIES = -162,
};

// Checks the formula whose root is node against the wanted return kind
// (SEXP_RET_ANY accepts any). 0 when it is acceptable, else an error code.
// bad_node, when given, receives the node the error is about; it is
// overwritten while the check proceeds, so on success it holds the last node
// looked at. The tree is never changed. Checks that only make sense while
// editing run while Kest_running is set.
int sexp_validate_tree(int node, int return_type, int* bad_node = nullptr);

// The position of the argument naming the ship whose subsystems the argument
// at argnum of the operator (op_code) names; 0 for the first argument.
int sexp_subsystem_ship_position(int op_code, int argnum);

// Whether count arguments suit the operator (an index into Operators): within
// its minimum and maximum, and a multiple of 4 for send-message-list.
bool sexp_argument_count_ok(int count, int op_index);
// The operator atom of the first call of the formula at node (in the order the
// check goes) that the check refuses and that nothing may evaluate, -1 when
// there is none, with the check's code for it. It goes where the evaluator
// goes: into every call's arguments, through a list's first element, and into
// each element of a list whose first element is a list (a clause of cond). It
// finds a call whose operator is known and whose arguments are not a count it
// takes (SEXP_CHECK_BAD_ARG_COUNT), since the operators read the arguments
// they take without looking for the end of the list; and an operator standing
// bare, not at the head of a list, where it is evaluated
// (SEXP_CHECK_TYPE_MISMATCH): the evaluator calls it with the nodes after it
// as its arguments, so that one last in the list that needs arguments is
// called short of them, and one that takes arguments with more after it
// would evaluate them again, as would each such one in the list. The rules of
// the check a formula must pass before anything evaluates it. Needs no
// mission state, and goes down the formula without a call per level.
int sexp_first_call_not_to_evaluate(int node, int* code = nullptr);

// The text of an error code; a code without text is reported in the log and
// gives "Unhandled sexp error code!".
const char* sexp_error_text(int code);
