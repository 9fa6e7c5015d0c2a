/*
 * Pins down what the operator queries answer for the 575 built-in SEXP operators: the type of each
 * argument position, the return kind and the subcategory. Three hand-written tables hold the
 * expected answers by operator name, and the tests turn a name into an index or code and compare
 * the table with the live Operators table. The checks run both ways, so an operator that is added,
 * dropped or changed shows up as a missing row, a wrong answer or a wrong total. The remaining
 * tests cover which return kinds may fill which argument types, operators declared through
 * LuaSEXP, and codes that belong to no operator. The built-in tables hold only while Operators
 * contains nothing but the built-in set, which is why the LuaSEXP test does its registering inside
 * run_in_child.
 */
#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include "sexp_test_util.h"

#include "globalincs/switches.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using sexp_test::op;
using sexp_test::run_in_child;

namespace {

// Short names of the argument types, for the table below.
constexpr int NONE = SEXP_ARG_NONE;
// Filled by operators that return nothing: the acceptance test pairs this type with SEXP_RET_NONE
// alone. In the row of "when", position 0 is BOOL and each later position is ACTION.
constexpr int ACTION = SEXP_ARG_ACTION;
// Takes boolean operators only. Numbers do not stand in for booleans here, because neither
// SEXP_RET_NUMBER nor SEXP_RET_POSITIVE is paired with this type in the acceptance test.
constexpr int BOOL = SEXP_ARG_BOOL;
// NUMBER and POSITIVE accept the same two return kinds, SEXP_RET_NUMBER and SEXP_RET_POSITIVE, so
// nesting operators does not tell them apart. The rows still have to name the right one, since the
// type is compared exactly: "pow" is NUMBER, then POSITIVE.
constexpr int NUMBER = SEXP_ARG_NUMBER;
constexpr int SHIP = SEXP_ARG_SHIP;
constexpr int WING = SEXP_ARG_WING;
constexpr int SUBSYSTEM = SEXP_ARG_SUBSYSTEM;
constexpr int POINT = SEXP_ARG_POINT;
constexpr int TEAM = SEXP_ARG_TEAM;
// Takes the operators that return SEXP_RET_AI_GOAL and no others, which are the 24 names in that
// list of Return_kinds.
constexpr int AI_GOAL = SEXP_ARG_AI_GOAL;
// The docking points keep a fixed order, docker before dockee. "set-docked" puts each point after
// its own ship (SHIP, DOCKER_POINT, SHIP, DOCKEE_POINT), while "ai-dock" has a single ship
// followed by both points.
constexpr int DOCKER_POINT = SEXP_ARG_DOCKER_POINT;
constexpr int DOCKEE_POINT = SEXP_ARG_DOCKEE_POINT;
// Not the same as MESSAGE_TEXT: "send-message" and "training-msg" use MESSAGE, while
// "set-death-message", "debug" and "show-subtitle-text" use MESSAGE_TEXT. Neither type accepts an
// operator in its place.
constexpr int MESSAGE = SEXP_ARG_MESSAGE;
constexpr int MESSAGE_SENDER = SEXP_ARG_MESSAGE_SENDER;
constexpr int PRIORITY = SEXP_ARG_PRIORITY;
constexpr int WAYPOINT_PATH = SEXP_ARG_WAYPOINT_PATH;
constexpr int POSITIVE = SEXP_ARG_POSITIVE;
constexpr int MISSION_NAME = SEXP_ARG_MISSION_NAME;
constexpr int SHIP_OR_POINT = SEXP_ARG_SHIP_OR_POINT;
// The goal and event queries about earlier missions start with MISSION_NAME, except
// "is-previous-goal-incomplete", which answers GOAL_NAME for all three positions. It therefore has
// a row of its own and cannot join "is-previous-goal-true".
constexpr int GOAL_NAME = SEXP_ARG_GOAL_NAME;
constexpr int SHIP_WING = SEXP_ARG_SHIP_WING;
constexpr int SHIP_WING_TEAM = SEXP_ARG_SHIP_WING_TEAM;
constexpr int SHIP_WING_ANY_TEAM_POINT = SEXP_ARG_SHIP_WING_ANY_TEAM_POINT;
constexpr int SHIP_WING_POINT = SEXP_ARG_SHIP_WING_POINT;
// The combined ship, wing and point types are compared as whole values, not by their parts.
// "set-camera-host" uses this one with the none case, whereas "set-object-position" uses
// SHIP_WING_POINT, so the two cannot be swapped in a row.
constexpr int SHIP_WING_POINT_OR_NONE = SEXP_ARG_SHIP_WING_POINT_OR_NONE;
constexpr int SHIP_TYPE = SEXP_ARG_SHIP_TYPE;
constexpr int KEY = SEXP_ARG_KEY;
constexpr int EVENT_NAME = SEXP_ARG_EVENT_NAME;
constexpr int AI_ORDER = SEXP_ARG_AI_ORDER;
constexpr int SKILL_LEVEL = SEXP_ARG_SKILL_LEVEL;
constexpr int MEDAL_NAME = SEXP_ARG_MEDAL_NAME;
constexpr int WEAPON_NAME = SEXP_ARG_WEAPON_NAME;
constexpr int SHIP_CLASS_NAME = SEXP_ARG_SHIP_CLASS_NAME;
// Three gauge types appear in the rows: this one for "flash-hud-gauge", HUD_GAUGE for
// "hud-set-retail-gauge-active" and "hud-activate-gauge-type", and HUD_ELEMENT for
// "hud-display-gauge".
constexpr int BUILTIN_HUD_GAUGE = SEXP_ARG_BUILTIN_HUD_GAUGE;
constexpr int HUGE_WEAPON = SEXP_ARG_HUGE_WEAPON;
constexpr int SHIP_NOT_PLAYER = SEXP_ARG_SHIP_NOT_PLAYER;
constexpr int JUMP_NODE_NAME = SEXP_ARG_JUMP_NODE_NAME;
// Mostly the last position of a fixed list, as in "string-concatenate". In
// "string-concatenate-block" it comes first, because the strings there repeat and a repeated group
// can only follow the listed positions.
constexpr int VARIABLE_NAME = SEXP_ARG_VARIABLE_NAME;
// Accepts no operator at all in spite of its name: the acceptance test expects false for this type
// with each return kind, SEXP_RET_ANY included.
constexpr int ANY_VALUE = SEXP_ARG_ANY_VALUE;
constexpr int AWACS_SUBSYSTEM = SEXP_ARG_AWACS_SUBSYSTEM;
constexpr int CARGO = SEXP_ARG_CARGO;
constexpr int AI_CLASS = SEXP_ARG_AI_CLASS;
constexpr int SUPPORT_SHIP_CLASS = SEXP_ARG_SUPPORT_SHIP_CLASS;
constexpr int ARRIVAL_LOCATION = SEXP_ARG_ARRIVAL_LOCATION;
constexpr int ARRIVAL_ANCHOR = SEXP_ARG_ARRIVAL_ANCHOR;
constexpr int DEPARTURE_LOCATION = SEXP_ARG_DEPARTURE_LOCATION;
constexpr int SHIP_WITH_BAY = SEXP_ARG_SHIP_WITH_BAY;
constexpr int SOUNDTRACK_NAME = SEXP_ARG_SOUNDTRACK_NAME;
constexpr int INTEL_NAME = SEXP_ARG_INTEL_NAME;
constexpr int STRING = SEXP_ARG_STRING;
constexpr int ROTATING_SUBSYSTEM = SEXP_ARG_ROTATING_SUBSYSTEM;
constexpr int TEXT_52 = SEXP_ARG_TEXT_52;
constexpr int SSM_CLASS = SEXP_ARG_SSM_CLASS;
// Position 0 of "when-argument" and "every-time-argument". It is filled by the 13 operators that
// return SEXP_RET_ARGUMENT_LIST, such as "any-of" and "for-counter".
constexpr int ARGUMENT_LIST = SEXP_ARG_ARGUMENT_LIST;
// The repeated entries inside a list operator such as "any-of" or "number-of". Unlike
// ARGUMENT_LIST it accepts no operator.
constexpr int ARGUMENT_VALUE = SEXP_ARG_ARGUMENT_VALUE;
constexpr int SKYBOX_MODEL = SEXP_ARG_SKYBOX_MODEL;
constexpr int SHIP_OR_NONE = SEXP_ARG_SHIP_OR_NONE;
constexpr int BACKGROUND_BITMAP = SEXP_ARG_BACKGROUND_BITMAP;
constexpr int SUN_BITMAP = SEXP_ARG_SUN_BITMAP;
constexpr int NEBULA_STORM_TYPE = SEXP_ARG_NEBULA_STORM_TYPE;
constexpr int NEBULA_POOF = SEXP_ARG_NEBULA_POOF;
// Repeats inside fixed lists, so it is written out three times rather than given as a repeated
// group. "turret-set-target-order" thereby has 5 positions and "ship-turret-target-order", which
// has no SUBSYSTEM, has 4.
constexpr int TURRET_TARGET_ORDER = SEXP_ARG_TURRET_TARGET_ORDER;
constexpr int SUBSYSTEM_OR_NONE = SEXP_ARG_SUBSYSTEM_OR_NONE;
constexpr int PERSONA = SEXP_ARG_PERSONA;
// Used where "destroy-subsys-instantly" and its neighbours differ from "beam-free" and the like,
// which repeat plain SUBSYSTEM. The two sets of operators look alike but need separate rows.
constexpr int SUBSYSTEM_OR_GROUP = SEXP_ARG_SUBSYSTEM_OR_GROUP;
constexpr int ORDER_RECIPIENT = SEXP_ARG_ORDER_RECIPIENT;
constexpr int SUBSYSTEM_TYPE = SEXP_ARG_SUBSYSTEM_TYPE;
constexpr int POST_EFFECT = SEXP_ARG_POST_EFFECT;
constexpr int TARGET_PRIORITIES = SEXP_ARG_TARGET_PRIORITIES;
constexpr int ARMOR_TYPE = SEXP_ARG_ARMOR_TYPE;
constexpr int FONT = SEXP_ARG_FONT;
constexpr int HUD_ELEMENT = SEXP_ARG_HUD_ELEMENT;
constexpr int SOUND_ENVIRONMENT = SEXP_ARG_SOUND_ENVIRONMENT;
// Comes in pairs with POSITIVE. In "set-sound-environment" one listed position goes first, so the
// options sit at 1, 3, 5; "update-sound-environment" lists nothing, so there they sit at 0, 2, 4.
constexpr int SOUND_ENVIRONMENT_OPTION = SEXP_ARG_SOUND_ENVIRONMENT_OPTION;
constexpr int EXPLOSION_OPTION = SEXP_ARG_EXPLOSION_OPTION;
constexpr int AUDIO_VOLUME_OPTION = SEXP_ARG_AUDIO_VOLUME_OPTION;
constexpr int WEAPON_BANK_NUMBER = SEXP_ARG_WEAPON_BANK_NUMBER;
constexpr int MESSAGE_TEXT = SEXP_ARG_MESSAGE_TEXT;
constexpr int HUD_GAUGE = SEXP_ARG_HUD_GAUGE;
constexpr int DAMAGE_TYPE = SEXP_ARG_DAMAGE_TYPE;
constexpr int SHIP_EFFECT = SEXP_ARG_SHIP_EFFECT;
constexpr int ANIMATION_TYPE = SEXP_ARG_ANIMATION_TYPE;
constexpr int MISSION_MOOD = SEXP_ARG_MISSION_MOOD;
constexpr int SHIP_FLAG = SEXP_ARG_SHIP_FLAG;
constexpr int TEAM_COLOR = SEXP_ARG_TEAM_COLOR;
constexpr int NEBULA_PATTERN = SEXP_ARG_NEBULA_PATTERN;
// "set-skybox-model" has exactly six of these, at positions 2 to 7 after the model and a BOOL, and
// so a maximum of 8 arguments.
constexpr int SKYBOX_FLAGS = SEXP_ARG_SKYBOX_FLAGS;
constexpr int GAME_SOUND = SEXP_ARG_GAME_SOUND;
// The two effect operators order this differently: "explosion-effect" has FIREBALL at position 9
// and then GAME_SOUND at 10, while "warp-effect" has GAME_SOUND at 8 and 9 and then FIREBALL at
// 10. Both have 14 positions.
constexpr int FIREBALL = SEXP_ARG_FIREBALL;
// SEXP_ARG_SPECIES is also the upper bound of the loop in the acceptance test. A type numbered
// after it is not checked there until that bound is moved.
constexpr int SPECIES = SEXP_ARG_SPECIES;

// The argument types of every built-in operator, grouped by pattern: the
// listed positions, then the repeated group over and over (none: the listed
// positions are all there are).
struct argument_pattern {
    // The operators that share this pattern, spelled as in Operators. A name may stand in one row
    // only, so when an operator's arguments change, its name has to leave the old row.
    std::vector<std::string> names;
    // Types of positions 0, 1, 2 and so on, in order. With no repeated group, the length of this
    // list must equal the operator's max_args. A listed NONE still counts as a position:
    // "was-promotion-granted" lists one, so its maximum must be 1 although position 0 answers the
    // same as a position past the end.
    std::vector<int> listed;
    // The group that starts again right after the listed positions. It may hold several types, as
    // "send-message-list" does with a cycle of four. It sets no upper limit; that comes from
    // max_args in Operators.
    std::vector<int> repeated;
};

// Neither the order of rows nor the order of names within a row matters to the tests, but the
// order of types does. Operators in one row can still have different maxima:
// "damaged-escort-priority-all" shares its row with "bitwise-and" and is expected to end after 20
// arguments, a limit this table does not record.
const argument_pattern Argument_patterns[] = {
    {{"is-disabled",
      "is-disarmed",
      "is-docked",
      "is-cargo-known",
      "get-damage-caused",
      "scramble-messages",
      "unscramble-messages",
      "protect-ship",
      "unprotect-ship",
      "beam-protect-ship",
      "beam-unprotect-ship",
      "ship-invisible",
      "ship-visible",
      "ship-stealthy",
      "ship-unstealthy",
      "friendly-stealth-invisible",
      "friendly-stealth-visible",
      "ship-targetable-as-bomb",
      "ship-untargetable-as-bomb",
      "lock-primary-weapon",
      "unlock-primary-weapon",
      "lock-secondary-weapon",
      "unlock-secondary-weapon",
      "lock-afterburner",
      "unlock-afterburner",
      "shields-on",
      "shields-off",
      "disable-ets",
      "enable-ets",
      "break-warp",
      "fix-warp",
      "never-warp",
      "allow-warp",
      "ship-invulnerable",
      "ship-vulnerable",
      "ship-guardian",
      "ship-no-guardian",
      "self-destruct",
      "destroy-instantly",
      "ship-copy-damage",
      "beam-free-all",
      "beam-lock-all",
      "turret-free-all",
      "turret-lock-all",
      "turret-tagged-only",
      "turret-tagged-clear",
      "deactivate-glow-maps",
      "activate-glow-maps",
      "deactivate-glow-points",
      "activate-glow-points",
      "don't-collide-invisible",
      "collide-invisible",
      "set-immobile",
      "set-mobile",
      "set-nav-needslink",
      "unset-nav-needslink",
      "ship-vanish",
      "ship-vaporize",
      "ship-no-vaporize"},
     {},
     {SHIP}},
    {{"num_kills",           "num_assists",
      "ship_score",          "ship-deaths",
      "respawns-left",       "is-ship-visible",
      "is-ship-stealthy",    "is-friendly-stealth-visible",
      "is_tagged",           "get-num-countermeasures",
      "weapon-energy-pct",   "afterburner-energy-pct",
      "shield-recharge-pct", "weapon-recharge-pct",
      "engine-recharge-pct", "get-throttle-speed",
      "shields-left",        "hits-left",
      "sim-hits-left",       "special-warp-dist",
      "time-ship-destroyed", "time-ship-arrived",
      "time-ship-departed",  "clear-ship-goals",
      "ship-untag",          "get-power-output",
      "get-collision-group", "is-nav-linked",
      "ai-form-on-wing",     "primaries-depleted",
      "secondaries-depleted"},
     {SHIP},
     {}},
    {{"true",
      "false",
      "player-is-cheating",
      "num-players",
      "mission-time",
      "mission-time-msecs",
      "for-players",
      "invalidate-all-arguments",
      "validate-all-arguments",
      "num-valid-arguments",
      "player-use-ai",
      "player-not-use-ai",
      "red-alert",
      "force-jump",
      "end-of-campaign",
      "grant-promotion",
      "tech-reset-to-default",
      "hud-clear-messages",
      "unselect-nav",
      "get-fov",
      "reset-fov",
      "clear-subtitles",
      "supernova-stop",
      "reset-post-effects",
      "reset-time-compression",
      "do-nothing",
      "reset-orders",
      "waypoint-missed",
      "waypoint-twice",
      "path-flown"},
     {},
     {}},
    {{"bitwise-not",
      "has-time-elapsed",
      "team-score",
      "set-debriefing-persona",
      "hud-disable",
      "hud-disable-except-messages",
      "hud-set-max-targeting-range",
      "set-cutscene-bars",
      "unset-cutscene-bars",
      "supernova-start",
      "mission-set-nebula",
      "mission-set-subspace",
      "change-background",
      "remove-background-bitmap",
      "remove-sun-bitmap",
      "get-variable-by-index",
      "ai-chase-any",
      "ai-warp-out",
      "ai-keep-safe-distance",
      "ai-play-dead",
      "ai-play-dead-persistent",
      "speed",
      "special-check"},
     {POSITIVE},
     {}},
    {{"+", "-", "*", "/", "mod", "min", "max", "avg", "=", "!=", ">", ">=", "<", "<="}, {}, {NUMBER}},
    {{"was-destroyed-by-delay", "is-disabled-delay", "is-disarmed-delay", "percent-ships-disabled",
      "percent-ships-disarmed", "has-been-tagged-delay", "is-cargo-known-delay", "set-weapon-energy",
      "set-shield-energy", "set-afterburner-energy", "ship-guardian-threshold", "add-to-collision-group2",
      "remove-from-collision-group2", "set-respawns"},
     {POSITIVE},
     {SHIP}},
    {{"is-nav-visited", "distance-to-nav", "string-to-int", "string-get-length", "script-eval-num", "del-nav",
      "hide-nav", "restrict-nav", "unhide-nav", "unrestrict-nav", "set-nav-visited", "unset-nav-visited", "select-nav",
      "set-camera"},
     {STRING},
     {}},
    {{"is-primary-selected", "is-secondary-selected", "primary-ammo-pct", "secondary-ammo-pct", "get-primary-ammo",
      "get-secondary-ammo", "shield-quad-low", "cap-waypoint-speed", "primitive-sensors-set-range", "add-remove-escort",
      "cargo-no-deplete"},
     {SHIP, NUMBER},
     {}},
    {{"not", "end-campaign", "set-debriefing-toggled", "allow-treason", "use-nav-cinematics", "use-autopilot",
      "reset-camera", "set-motion-debris-override"},
     {BOOL},
     {}},
    {{"is-destroyed-delay", "has-arrived-delay", "has-departed-delay", "percent-ships-destroyed",
      "percent-ships-departed", "percent-ships-arrived", "destroyed-or-departed-delay", "kamikaze"},
     {POSITIVE},
     {SHIP_WING}},
    {{"set-bit", "unset-bit", "is-bit-set", "bitwise-xor", "set-camera-shudder", "copy-variable-between-indexes",
      "set-training-context-speed"},
     {POSITIVE, POSITIVE},
     {}},
    {{"any-of", "every-of", "random-of", "random-multiple-of", "in-sequence", "invalidate-argument",
      "validate-argument"},
     {},
     {ARGUMENT_VALUE}},
    {{"set-player-throttle-speed", "set-num-countermeasures", "ai-ignore", "ai-ignore-new", "ai-stay-near-ship",
      "ai-evade-ship", "facing"},
     {SHIP, POSITIVE},
     {}},
    {{"string-equals", "string-greater-than", "string-less-than", "is-in-mission", "script-eval", "script-eval-block"},
     {},
     {STRING}},
    {{"is-destroyed", "has-arrived", "has-departed", "clear-goals", "set-nav-carry", "unset-nav-carry"},
     {},
     {SHIP_WING}},
    {{"beam-free", "beam-lock", "turret-free", "turret-lock", "turret-tagged-specific", "turret-tagged-clear-specific"},
     {SHIP},
     {SUBSYSTEM}},
    {{"abs", "signum", "is-nan", "nan-to-number", "set-fov"}, {NUMBER}, {}},
    {{"perform-actions", "cond", "when", "every-time", "if-then-else"}, {BOOL}, {ACTION}},
    {{"get-hotkey", "current-speed", "get-object-pitch", "get-object-bank", "get-object-heading"}, {SHIP_WING}, {}},
    {{"destroy-subsys-instantly", "ship-subsys-targetable", "ship-subsys-untargetable", "turret-subsys-target-disable",
      "turret-subsys-target-enable"},
     {SHIP},
     {SUBSYSTEM_OR_GROUP}},
    {{"rand", "rand-multiple", "for-counter", "set-skybox-orientation"}, {NUMBER, NUMBER, NUMBER}, {}},
    {{"and", "and-in-sequence", "or", "xor"}, {}, {BOOL}},
    {{"is-event-true-delay", "is-event-true-msecs-delay", "is-event-false-delay", "is-event-false-msecs-delay"},
     {EVENT_NAME, POSITIVE, BOOL},
     {}},
    {{"is-subsystem-destroyed", "hits-left-subsystem-specific", "set-scanned", "set-unscanned"}, {SHIP, SUBSYSTEM}, {}},
    {{"has-docked", "has-undocked", "time-docked", "time-undocked"}, {SHIP, SHIP, POSITIVE}, {}},
    {{"time-wing-destroyed", "time-wing-arrived", "time-wing-departed", "clear-wing-goals"}, {WING}, {}},
    {{"ship-subsys-no-replace", "ship-subsys-no-live-debris", "ship-subsys-vanish", "ship-subsys-ignore_if_dead"},
     {SHIP, BOOL},
     {SUBSYSTEM_OR_GROUP}},
    {{"deactivate-glow-point-bank", "activate-glow-point-bank", "add-to-collision-group",
      "remove-from-collision-group"},
     {SHIP},
     {POSITIVE}},
    {{"is-event-true", "is-event-false", "is-event-incomplete"}, {EVENT_NAME}, {}},
    {{"is-previous-event-true", "is-previous-event-false", "is-previous-event-incomplete"},
     {MISSION_NAME, EVENT_NAME, BOOL},
     {}},
    {{"is-player", "set-subspace-drive", "set-thrusters-status"}, {BOOL}, {SHIP}},
    {{"distance", "distance-to-center", "distance-to-bbox"}, {SHIP_WING_ANY_TEAM_POINT, SHIP_WING_ANY_TEAM_POINT}, {}},
    {{"get-object-x", "get-object-y", "get-object-z"},
     {SHIP_WING_POINT, SUBSYSTEM_OR_NONE, NUMBER, NUMBER, NUMBER},
     {}},
    {{"get-object-speed-x", "get-object-speed-y", "get-object-speed-z"}, {SHIP_WING, BOOL}, {}},
    {{"turret-protect-ship", "turret-unprotect-ship", "ship-change-callsign"}, {STRING}, {SHIP}},
    {{"special-warpout-name", "transfer-cargo", "exchange-cargo"}, {SHIP, SHIP}, {}},
    {{"lock-rotating-subsystem", "free-rotating-subsystem", "reverse-rotating-subsystem"},
     {SHIP},
     {ROTATING_SUBSYSTEM}},
    {{"turret-set-direction-preference", "turret-set-rate-of-fire", "turret-set-optimum-range"},
     {SHIP, NUMBER},
     {SUBSYSTEM}},
    {{"set-object-speed-x", "set-object-speed-y", "set-object-speed-z"}, {SHIP_WING, NUMBER, BOOL}, {}},
    {{"set-camera-position", "set-camera-facing", "set-camera-rotation"},
     {NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, POSITIVE},
     {}},
    {{"ai-waypoints", "ai-waypoints-once", "facing-waypoint"}, {WAYPOINT_PATH, POSITIVE}, {}},
    {{"bitwise-and", "bitwise-or", "damaged-escort-priority-all"}, {}, {POSITIVE}},
    {{"is-goal-true-delay", "is-goal-false-delay"}, {GOAL_NAME, POSITIVE}, {}},
    {{"is-previous-goal-true", "is-previous-goal-false"}, {MISSION_NAME, GOAL_NAME, BOOL}, {}},
    {{"has-docked-delay", "has-undocked-delay"}, {SHIP, SHIP, POSITIVE, POSITIVE}, {}},
    {{"was-medal-granted", "grant-medal"}, {MEDAL_NAME}, {}},
    {{"is-iff", "change-iff"}, {TEAM}, {SHIP_WING}},
    {{"is-ai-class", "change-ai-class"}, {AI_CLASS, SHIP}, {SUBSYSTEM}},
    {{"is-ship-class", "change-ship-class"}, {SHIP_CLASS_NAME}, {SHIP}},
    {{"has-primary-weapon", "has-secondary-weapon"}, {SHIP, WEAPON_BANK_NUMBER}, {WEAPON_NAME}},
    {{"primary-fired-since", "secondary-fired-since"}, {SHIP, POSITIVE, POSITIVE}, {}},
    {{"is-cargo", "set-cargo"}, {CARGO, SHIP, SUBSYSTEM}, {}},
    {{"distance-center-to-subsystem", "distance-bbox-to-subsystem"}, {SHIP_WING_ANY_TEAM_POINT, SHIP, SUBSYSTEM}, {}},
    {{"when-argument", "every-time-argument"}, {ARGUMENT_LIST, BOOL}, {ACTION}},
    {{"number-of", "first-of"}, {POSITIVE}, {ARGUMENT_VALUE}},
    {{"for-ship-class", "tech-add-ships"}, {}, {SHIP_CLASS_NAME}},
    {{"disable-builtin-messages", "enable-builtin-messages"}, {}, {MESSAGE_SENDER}},
    {{"add-goal", "remove-goal"}, {SHIP_WING, AI_GOAL}, {}},
    {{"set-primary-weapon", "set-secondary-weapon"}, {SHIP, NUMBER, WEAPON_NAME, NUMBER, NUMBER}, {}},
    {{"set-primary-ammo", "set-secondary-ammo"}, {SHIP, NUMBER, NUMBER, NUMBER}, {}},
    {{"get-ets-value", "add-nav-ship"}, {STRING, SHIP}, {}},
    {{"repair-subsystem", "set-subsystem-strength"}, {SHIP, SUBSYSTEM_OR_GROUP, POSITIVE, BOOL, BOOL}, {}},
    {{"jettison-cargo-delay", "jettison-cargo"}, {SHIP, POSITIVE}, {SHIP}},
    {{"turret-set-primary-ammo", "turret-set-secondary-ammo"}, {SHIP, SUBSYSTEM, NUMBER, NUMBER}, {}},
    {{"turret-get-primary-ammo", "turret-get-secondary-ammo"}, {SHIP, SUBSYSTEM, NUMBER}, {}},
    {{"ship-rot-maneuver", "ship-lat-maneuver"}, {SHIP_WING, POSITIVE, NUMBER, NUMBER, NUMBER, BOOL, POSITIVE}, {}},
    {{"invalidate-goal", "validate-goal"}, {}, {GOAL_NAME}},
    {{"allow-ship", "clear-debris"}, {SHIP_CLASS_NAME}, {}},
    {{"allow-weapon", "clear-weapons"}, {WEAPON_NAME}, {}},
    {{"tech-add-intel", "tech-remove-intel"}, {}, {INTEL_NAME}},
    {{"tech-add-intel-xstr", "tech-remove-intel-xstr"}, {}, {INTEL_NAME, NUMBER}},
    {{"close-sound-from-file", "pause-sound-from-file"}, {BOOL, VARIABLE_NAME}, {}},
    {{"hud-set-text", "hud-set-directive"}, {STRING, STRING}, {}},
    {{"hud-set-text-num", "hud-set-frame"}, {STRING, POSITIVE}, {}},
    {{"fade-in", "fade-out"}, {POSITIVE, POSITIVE, POSITIVE, POSITIVE}, {}},
    {{"set-camera-host", "set-camera-target"}, {SHIP_WING_POINT_OR_NONE, SUBSYSTEM_OR_NONE}, {}},
    {{"set-ambient-light", "set-time-compression"}, {POSITIVE, POSITIVE, POSITIVE}, {}},
    {{"show-jumpnode", "hide-jumpnode"}, {}, {JUMP_NODE_NAME}},
    {{"ai-disable-ship", "ai-disarm-ship"}, {SHIP, POSITIVE, BOOL}, {}},
    {{"ai-warp", "set-training-context-fly-path"}, {WAYPOINT_PATH, NUMBER}, {}},
    {{"key-reset", "key-reset-multiple"}, {}, {KEY}},
    {{"pow"}, {NUMBER, POSITIVE}, {}},
    {{"is-goal-incomplete"}, {GOAL_NAME}, {}},
    {{"is-previous-goal-incomplete"}, {GOAL_NAME, GOAL_NAME, GOAL_NAME}, {}},
    {{"is-subsystem-destroyed-delay"}, {SHIP, SUBSYSTEM, POSITIVE}, {}},
    {{"are-waypoints-done"}, {SHIP_WING, WAYPOINT_PATH}, {}},
    {{"are-waypoints-done-delay"}, {SHIP_WING, WAYPOINT_PATH, POSITIVE, POSITIVE}, {}},
    {{"ship-type-destroyed"}, {POSITIVE, SHIP_TYPE}, {}},
    {{"depart-node-delay"}, {POSITIVE, JUMP_NODE_NAME}, {SHIP}},
    {{"num-ships-in-battle"}, {}, {SHIP_WING_TEAM}},
    {{"num-ships-in-wing"}, {}, {WING}},
    {{"directive-value"}, {NUMBER, BOOL}, {}},
    {{"was-promotion-granted"}, {NONE}, {}},
    {{"skill-level-at-least"}, {SKILL_LEVEL}, {}},
    {{"num_type_kills"}, {SHIP, SHIP_TYPE}, {}},
    {{"num_class_kills"}, {SHIP, SHIP_CLASS_NAME}, {}},
    {{"time-elapsed-last-order"}, {POSITIVE, SHIP_WING}, {}},
    {{"is-ship-type"}, {SHIP_TYPE}, {SHIP}},
    {{"is-facing"}, {SHIP, SHIP_OR_POINT, POSITIVE, POSITIVE}, {}},
    {{"are-ship-flags-set"}, {SHIP}, {SHIP_FLAG}},
    {{"cap-subsys-cargo-known-delay"}, {POSITIVE, SHIP}, {SUBSYSTEM}},
    {{"hits-left-subsystem"}, {SHIP, SUBSYSTEM, BOOL}, {}},
    {{"hits-left-subsystem-generic"}, {SHIP, SUBSYSTEM_TYPE}, {}},
    {{"num-within-box"}, {NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, POSITIVE}, {SHIP_WING}},
    {{"is-in-box"}, {SHIP_WING_POINT, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, SHIP}, {}},
    {{"script-eval-string"}, {STRING, VARIABLE_NAME}, {}},
    {{"functional-if-then-else"}, {BOOL, NUMBER, NUMBER}, {}},
    {{"for-ship-type"}, {}, {SHIP_TYPE}},
    {{"for-ship-team"}, {}, {TEAM}},
    {{"for-ship-species"}, {}, {SPECIES}},
    {{"do-for-valid-arguments"}, {}, {ACTION}},
    {{"send-message"}, {MESSAGE_SENDER, PRIORITY, MESSAGE}, {}},
    {{"send-message-list"}, {}, {MESSAGE_SENDER, PRIORITY, MESSAGE, POSITIVE}},
    {{"send-random-message"}, {MESSAGE_SENDER, PRIORITY}, {MESSAGE}},
    {{"set-persona"}, {PERSONA}, {SHIP}},
    {{"set-death-message"}, {MESSAGE_TEXT}, {}},
    {{"set-mission-mood"}, {MISSION_MOOD}, {}},
    {{"add-ship-goal"}, {SHIP, AI_GOAL}, {}},
    {{"add-wing-goal"}, {WING, AI_GOAL}, {}},
    {{"good-rearm-time"}, {TEAM, POSITIVE}, {}},
    {{"good-secondary-time"}, {TEAM, POSITIVE, HUGE_WEAPON, SHIP}, {}},
    {{"set-player-orders"}, {SHIP, BOOL}, {AI_ORDER}},
    {{"change-iff-color"}, {TEAM, TEAM, POSITIVE, POSITIVE, POSITIVE}, {SHIP_WING}},
    {{"ship-change-alt-name"}, {STRING}, {SHIP_WING}},
    {{"ship-tag"}, {SHIP, POSITIVE, POSITIVE, SSM_CLASS, NUMBER, NUMBER, NUMBER, TEAM}, {}},
    {{"set-arrival-info"}, {SHIP_WING, ARRIVAL_LOCATION, ARRIVAL_ANCHOR, NUMBER, POSITIVE, POSITIVE, BOOL}, {}},
    {{"set-departure-info"}, {SHIP_WING, DEPARTURE_LOCATION, SHIP_WITH_BAY, NUMBER, NUMBER, BOOL}, {}},
    {{"force-glide"}, {SHIP, BOOL}, {}},
    {{"set-ets-values"}, {POSITIVE, POSITIVE, POSITIVE}, {SHIP}},
    {{"ship-subsys-guardian-threshold"}, {POSITIVE, SHIP}, {SUBSYSTEM_OR_GROUP}},
    {{"sabotage-subsystem"}, {SHIP, SUBSYSTEM_OR_GROUP, POSITIVE}, {}},
    {{"subsys-set-random"}, {SHIP, NUMBER, NUMBER}, {SUBSYSTEM}},
    {{"rotating-subsys-set-turn-time"}, {SHIP, ROTATING_SUBSYSTEM, NUMBER}, {POSITIVE}},
    {{"trigger-submodel-animation"}, {SHIP, ANIMATION_TYPE, NUMBER, NUMBER, BOOL, SUBSYSTEM}, {}},
    {{"change-subsystem-name"}, {SHIP, STRING}, {SUBSYSTEM}},
    {{"awacs-set-radius"}, {SHIP, AWACS_SUBSYSTEM, NUMBER}, {}},
    {{"alter-ship-flag"}, {SHIP_FLAG, BOOL, BOOL}, {SHIP_WING_TEAM}},
    {{"set-docked"}, {SHIP, DOCKER_POINT, SHIP, DOCKEE_POINT}, {}},
    {{"set-armor-type"}, {SHIP, BOOL, ARMOR_TYPE}, {SUBSYSTEM}},
    {{"weapon-set-damage-type"}, {BOOL, DAMAGE_TYPE, BOOL}, {WEAPON_NAME}},
    {{"ship-set-damage-type"}, {BOOL, DAMAGE_TYPE, BOOL}, {SHIP}},
    {{"ship-set-shockwave-damage-type"}, {DAMAGE_TYPE, BOOL}, {SHIP_CLASS_NAME}},
    {{"field-set-damage-type"}, {DAMAGE_TYPE, BOOL}, {}},
    {{"fire-beam"}, {SHIP, SUBSYSTEM, SHIP, SUBSYSTEM, BOOL}, {}},
    {{"fire-beam-at-coordinates"}, {SHIP, SUBSYSTEM, NUMBER, NUMBER, NUMBER, BOOL, NUMBER, NUMBER, NUMBER}, {}},
    {{"beam-create"},
     {WEAPON_NAME, SHIP_OR_NONE, TEAM, NUMBER, NUMBER, NUMBER, SHIP_OR_NONE, SUBSYSTEM_OR_NONE, NUMBER, NUMBER, NUMBER,
      NUMBER, NUMBER, NUMBER},
     {}},
    {{"turret-change-weapon"}, {SHIP, SUBSYSTEM, WEAPON_NAME, POSITIVE, POSITIVE}, {}},
    {{"turret-set-target-priorities"}, {SHIP, SUBSYSTEM, BOOL}, {TARGET_PRIORITIES}},
    {{"turret-set-target-order"}, {SHIP, SUBSYSTEM, TURRET_TARGET_ORDER, TURRET_TARGET_ORDER, TURRET_TARGET_ORDER}, {}},
    {{"ship-turret-target-order"}, {SHIP, TURRET_TARGET_ORDER, TURRET_TARGET_ORDER, TURRET_TARGET_ORDER}, {}},
    {{"is-in-turret-fov"}, {SHIP, SHIP, SUBSYSTEM, POSITIVE}, {}},
    {{"change-team-color"}, {TEAM_COLOR, NUMBER}, {SHIP}},
    {{"set-object-position"}, {SHIP_WING_POINT, NUMBER, NUMBER, NUMBER}, {}},
    {{"set-object-orientation"}, {SHIP_WING, NUMBER, NUMBER, NUMBER}, {}},
    {{"set-object-facing"}, {SHIP_WING, NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE}, {}},
    {{"set-object-facing-object"}, {SHIP_WING, SHIP_WING_POINT, POSITIVE, POSITIVE}, {}},
    {{"ship-maneuver"},
     {SHIP_WING, POSITIVE, NUMBER, NUMBER, NUMBER, BOOL, NUMBER, NUMBER, NUMBER, BOOL, POSITIVE},
     {}},
    {{"end-mission"}, {BOOL, BOOL, BOOL}, {}},
    {{"next-mission"}, {MISSION_NAME}, {}},
    {{"tech-add-weapons"}, {}, {WEAPON_NAME}},
    {{"change-player-score"}, {NUMBER}, {SHIP}},
    {{"change-team-score"}, {NUMBER, NUMBER}, {}},
    {{"add-remove-hotkey"}, {BOOL, POSITIVE}, {SHIP_WING}},
    {{"change-soundtrack"}, {SOUNDTRACK_NAME}, {}},
    {{"play-sound-from-table"}, {NUMBER, NUMBER, NUMBER, GAME_SOUND}, {}},
    {{"play-sound-from-file"}, {STRING, NUMBER, NUMBER, VARIABLE_NAME}, {}},
    {{"set-sound-environment"}, {SOUND_ENVIRONMENT}, {SOUND_ENVIRONMENT_OPTION, POSITIVE}},
    {{"update-sound-environment"}, {}, {SOUND_ENVIRONMENT_OPTION, POSITIVE}},
    {{"adjust-audio-volume"}, {AUDIO_VOLUME_OPTION, POSITIVE, POSITIVE}, {}},
    {{"hud-set-custom-gauge-active"}, {BOOL}, {STRING}},
    {{"hud-set-retail-gauge-active"}, {BOOL}, {HUD_GAUGE}},
    {{"hud-set-message"}, {STRING, MESSAGE}, {}},
    {{"hud-set-coords"}, {STRING, POSITIVE, POSITIVE}, {}},
    {{"hud-set-color"}, {STRING, POSITIVE, POSITIVE, POSITIVE}, {}},
    {{"hud-display-gauge"}, {POSITIVE, HUD_ELEMENT}, {}},
    {{"hud-gauge-set-active"}, {STRING, BOOL}, {}},
    {{"hud-activate-gauge-type"}, {HUD_GAUGE, BOOL}, {}},
    {{"add-nav-waypoint"}, {STRING, WAYPOINT_PATH, POSITIVE, SHIP_WING_TEAM}, {}},
    {{"set-camera-facing-object"}, {SHIP_WING_POINT, POSITIVE, POSITIVE, POSITIVE}, {}},
    {{"set-camera-fov"}, {POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE}, {}},
    {{"show-subtitle"},
     {NUMBER, NUMBER, STRING, POSITIVE, STRING, POSITIVE, BOOL, BOOL, POSITIVE, POSITIVE, POSITIVE, POSITIVE, BOOL},
     {}},
    {{"show-subtitle-text"},
     {MESSAGE_TEXT, NUMBER, NUMBER, BOOL, BOOL, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, FONT, BOOL},
     {}},
    {{"show-subtitle-image"}, {STRING, NUMBER, NUMBER, BOOL, BOOL, POSITIVE, POSITIVE, POSITIVE, POSITIVE, BOOL}, {}},
    {{"lock-perspective"}, {BOOL, POSITIVE}, {}},
    {{"add-background-bitmap"},
     {BACKGROUND_BITMAP, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, VARIABLE_NAME},
     {}},
    {{"add-sun-bitmap"}, {SUN_BITMAP, POSITIVE, POSITIVE, POSITIVE, POSITIVE, VARIABLE_NAME}, {}},
    {{"nebula-change-storm"}, {NEBULA_STORM_TYPE}, {}},
    {{"nebula-toggle-poof"}, {NEBULA_POOF, BOOL}, {}},
    {{"nebula-change-pattern"}, {NEBULA_PATTERN}, {}},
    {{"set-skybox-model"},
     {SKYBOX_MODEL, BOOL, SKYBOX_FLAGS, SKYBOX_FLAGS, SKYBOX_FLAGS, SKYBOX_FLAGS, SKYBOX_FLAGS, SKYBOX_FLAGS},
     {}},
    {{"set-jumpnode-name"}, {JUMP_NODE_NAME, STRING}, {}},
    {{"set-jumpnode-color"}, {JUMP_NODE_NAME, POSITIVE, POSITIVE, POSITIVE, POSITIVE}, {}},
    {{"set-jumpnode-model"}, {JUMP_NODE_NAME, STRING, BOOL}, {}},
    {{"set-post-effect"}, {POST_EFFECT, POSITIVE, POSITIVE, POSITIVE, POSITIVE}, {}},
    {{"ship-effect"}, {SHIP_EFFECT, NUMBER}, {SHIP_WING}},
    {{"ship-create"}, {STRING, SHIP_CLASS_NAME, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, TEAM}, {}},
    {{"weapon-create"},
     {SHIP_OR_NONE, WEAPON_NAME, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, SHIP, SUBSYSTEM},
     {}},
    {{"set-explosion-option"}, {SHIP}, {EXPLOSION_OPTION, POSITIVE}},
    {{"explosion-effect"},
     {NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, FIREBALL, GAME_SOUND,
      POSITIVE, POSITIVE, POSITIVE},
     {}},
    {{"warp-effect"},
     {NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, GAME_SOUND, GAME_SOUND, FIREBALL, POSITIVE,
      POSITIVE, POSITIVE},
     {}},
    {{"call-ssm-strike"}, {SSM_CLASS, TEAM}, {SHIP}},
    {{"modify-variable"}, {VARIABLE_NAME, ANY_VALUE}, {}},
    {{"set-variable-by-index"}, {POSITIVE, ANY_VALUE}, {}},
    {{"copy-variable-from-index"}, {POSITIVE, VARIABLE_NAME}, {}},
    {{"int-to-string"}, {NUMBER, VARIABLE_NAME}, {}},
    {{"string-concatenate"}, {STRING, STRING, VARIABLE_NAME}, {}},
    {{"string-concatenate-block"}, {VARIABLE_NAME}, {STRING}},
    {{"string-get-substring"}, {STRING, POSITIVE, POSITIVE, VARIABLE_NAME}, {}},
    {{"string-set-substring"}, {STRING, POSITIVE, POSITIVE, STRING, VARIABLE_NAME}, {}},
    {{"modify-variable-xstr"}, {VARIABLE_NAME, STRING, NUMBER}, {}},
    {{"damaged-escort-priority"}, {NUMBER, NUMBER}, {SHIP}},
    {{"set-support-ship"},
     {DEPARTURE_LOCATION, SHIP_WITH_BAY, DEPARTURE_LOCATION, SHIP_WITH_BAY, SUPPORT_SHIP_CLASS, NUMBER, NUMBER},
     {}},
    {{"multi-eval"}, {STRING, BOOL}, {SHIP}},
    {{"debug"}, {BOOL, MESSAGE_TEXT}, {}},
    {{"ai-chase"}, {SHIP_WING, POSITIVE, BOOL}, {}},
    {{"ai-chase-wing"}, {WING, POSITIVE, BOOL}, {}},
    {{"ai-chase-ship-class"}, {SHIP_CLASS_NAME, POSITIVE, BOOL}, {}},
    {{"ai-guard"}, {SHIP_WING, POSITIVE}, {}},
    {{"ai-guard-wing"}, {WING, POSITIVE}, {}},
    {{"ai-destroy-subsystem"}, {SHIP, SUBSYSTEM, POSITIVE, BOOL}, {}},
    {{"ai-dock"}, {SHIP, DOCKER_POINT, DOCKEE_POINT, POSITIVE}, {}},
    {{"ai-undock"}, {POSITIVE, SHIP}, {}},
    {{"ai-stay-still"}, {SHIP_OR_POINT, POSITIVE}, {}},
    {{"goals"}, {}, {AI_GOAL}},
    {{"key-pressed"}, {KEY, POSITIVE}, {}},
    {{"ignore-key"}, {NUMBER}, {KEY}},
    {{"targeted"}, {SHIP, POSITIVE, SUBSYSTEM}, {}},
    {{"node-targeted"}, {JUMP_NODE_NAME, POSITIVE}, {}},
    {{"missile-locked"}, {POSITIVE, SHIP, SUBSYSTEM}, {}},
    {{"order"}, {SHIP_WING, AI_ORDER, SHIP_WING}, {}},
    {{"query-orders"}, {ORDER_RECIPIENT, AI_ORDER, POSITIVE, SHIP_WING, SHIP_WING, SUBSYSTEM}, {}},
    {{"training-msg"}, {MESSAGE, MESSAGE, POSITIVE, POSITIVE}, {}},
    {{"flash-hud-gauge"}, {BUILTIN_HUD_GAUGE}, {}},
};

// One return kind with the operators that must report it. The test flattens these lists into a map
// keyed by name, so a name may occur only once across all of them.
struct return_kind_list {
    // One of the SEXP_RET_ values. SEXP_RET_NONE has no list, being what the test assumes for a
    // name it cannot find.
    int kind;
    // Operators expected to report this kind. The spelling has to match Operators exactly: a
    // misspelled name leaves the real operator expected to return nothing, and the test then fails
    // on that operator.
    std::vector<std::string> names;
};

// Every operator not listed returns nothing.
const return_kind_list Return_kinds[] = {
    {SEXP_RET_NUMBER,
     {"+",
      "-",
      "*",
      "/",
      "mod",
      "rand",
      "rand-multiple",
      "min",
      "max",
      "avg",
      "pow",
      "signum",
      "nan-to-number",
      "get-hotkey",
      "get-throttle-speed",
      "get-object-x",
      "get-object-y",
      "get-object-z",
      "get-object-pitch",
      "get-object-bank",
      "get-object-heading",
      "get-object-speed-x",
      "get-object-speed-y",
      "get-object-speed-z",
      "string-to-int",
      "script-eval-num",
      "functional-if-then-else",
      "get-collision-group",
      "get-variable-by-index"}},
    {SEXP_RET_POSITIVE,
     {"abs",
      "set-bit",
      "unset-bit",
      "bitwise-and",
      "bitwise-or",
      "bitwise-not",
      "bitwise-xor",
      "num-ships-in-battle",
      "num-ships-in-wing",
      "num_kills",
      "num_assists",
      "num_type_kills",
      "num_class_kills",
      "ship_score",
      "num-players",
      "team-score",
      "ship-deaths",
      "respawns-left",
      "is-ship-visible",
      "primary-ammo-pct",
      "secondary-ammo-pct",
      "get-primary-ammo",
      "get-secondary-ammo",
      "get-num-countermeasures",
      "weapon-energy-pct",
      "afterburner-energy-pct",
      "shield-recharge-pct",
      "weapon-recharge-pct",
      "engine-recharge-pct",
      "current-speed",
      "shields-left",
      "hits-left",
      "hits-left-subsystem",
      "hits-left-subsystem-generic",
      "hits-left-subsystem-specific",
      "sim-hits-left",
      "get-damage-caused",
      "distance",
      "distance-to-center",
      "distance-to-bbox",
      "distance-center-to-subsystem",
      "distance-bbox-to-subsystem",
      "distance-to-nav",
      "num-within-box",
      "special-warp-dist",
      "string-get-length",
      "time-ship-destroyed",
      "time-ship-arrived",
      "time-ship-departed",
      "time-wing-destroyed",
      "time-wing-arrived",
      "time-wing-departed",
      "mission-time",
      "mission-time-msecs",
      "time-docked",
      "time-undocked",
      "num-valid-arguments",
      "get-ets-value",
      "get-power-output",
      "turret-get-primary-ammo",
      "turret-get-secondary-ammo",
      "get-fov"}},
    {SEXP_RET_BOOL,
     {"is-nan",
      "is-bit-set",
      "true",
      "false",
      "and",
      "and-in-sequence",
      "or",
      "not",
      "xor",
      "=",
      "!=",
      ">",
      ">=",
      "<",
      "<=",
      "string-equals",
      "string-greater-than",
      "string-less-than",
      "perform-actions",
      "has-time-elapsed",
      "is-goal-true-delay",
      "is-goal-false-delay",
      "is-goal-incomplete",
      "is-event-true",
      "is-event-true-delay",
      "is-event-true-msecs-delay",
      "is-event-false",
      "is-event-false-delay",
      "is-event-false-msecs-delay",
      "is-event-incomplete",
      "is-previous-goal-true",
      "is-previous-goal-false",
      "is-previous-goal-incomplete",
      "is-previous-event-true",
      "is-previous-event-false",
      "is-previous-event-incomplete",
      "is-destroyed",
      "is-destroyed-delay",
      "was-destroyed-by-delay",
      "is-subsystem-destroyed",
      "is-subsystem-destroyed-delay",
      "is-disabled",
      "is-disabled-delay",
      "is-disarmed",
      "is-disarmed-delay",
      "has-docked",
      "has-docked-delay",
      "has-undocked",
      "has-undocked-delay",
      "has-arrived",
      "has-arrived-delay",
      "has-departed",
      "has-departed-delay",
      "are-waypoints-done",
      "are-waypoints-done-delay",
      "is-nav-visited",
      "ship-type-destroyed",
      "percent-ships-destroyed",
      "percent-ships-disabled",
      "percent-ships-disarmed",
      "percent-ships-departed",
      "percent-ships-arrived",
      "depart-node-delay",
      "destroyed-or-departed-delay",
      "directive-value",
      "was-promotion-granted",
      "was-medal-granted",
      "skill-level-at-least",
      "time-elapsed-last-order",
      "player-is-cheating",
      "is-player",
      "is-in-mission",
      "is-docked",
      "is-ship-stealthy",
      "is-friendly-stealth-visible",
      "is-iff",
      "is-ai-class",
      "is-ship-type",
      "is-ship-class",
      "is-facing",
      "is_tagged",
      "has-been-tagged-delay",
      "are-ship-flags-set",
      "has-primary-weapon",
      "has-secondary-weapon",
      "is-primary-selected",
      "is-secondary-selected",
      "primary-fired-since",
      "secondary-fired-since",
      "shield-quad-low",
      "is-cargo-known",
      "is-cargo-known-delay",
      "cap-subsys-cargo-known-delay",
      "is-cargo",
      "is-in-box",
      "is-in-turret-fov",
      "is-nav-linked",
      "key-pressed",
      "targeted",
      "node-targeted",
      "missile-locked",
      "speed",
      "facing",
      "facing-waypoint",
      "order",
      "query-orders",
      "waypoint-missed",
      "waypoint-twice",
      "path-flown",
      "primaries-depleted",
      "secondaries-depleted",
      "special-check"}},
    {SEXP_RET_AI_GOAL,
     {"ai-chase",
      "ai-chase-wing",
      "ai-chase-ship-class",
      "ai-chase-any",
      "ai-guard",
      "ai-guard-wing",
      "ai-destroy-subsystem",
      "ai-disable-ship",
      "ai-disarm-ship",
      "ai-warp",
      "ai-warp-out",
      "ai-dock",
      "ai-undock",
      "ai-waypoints",
      "ai-waypoints-once",
      "ai-ignore",
      "ai-ignore-new",
      "ai-stay-near-ship",
      "ai-evade-ship",
      "ai-keep-safe-distance",
      "ai-stay-still",
      "ai-play-dead",
      "ai-play-dead-persistent",
      "ai-form-on-wing"}},
    {SEXP_RET_ARGUMENT_LIST,
     {"any-of", "every-of", "random-of", "random-multiple-of", "number-of", "in-sequence", "for-counter",
      "for-ship-class", "for-ship-type", "for-ship-team", "for-ship-species", "for-players", "first-of"}},
};

// One subcategory with its member operators. It says nothing about the return kind: "get-fov" and
// "set-fov" are both in 0x90E, yet the first returns SEXP_RET_POSITIVE and the second nothing.
struct subcategory_list {
    // The exact value that sexp_operator_subcategory must give. The lists run without gaps from
    // 0x800 to 0x809 and from 0x900 to 0x913, and -1 is kept for operators that have none.
    int subcategory;
    // Each name may appear under one subcategory only; the test reports a second appearance by
    // name.
    std::vector<std::string> names;
};

// Every operator not listed has no subcategory.
const subcategory_list Subcategories[] = {
    {0x800, {"num-ships-in-battle", "num-ships-in-wing", "directive-value", "get-hotkey"}},
    {0x801,
     {"was-promotion-granted", "was-medal-granted", "skill-level-at-least", "num_kills", "num_assists",
      "num_type_kills", "num_class_kills", "ship_score", "time-elapsed-last-order", "player-is-cheating"}},
    {0x802, {"num-players", "team-score", "ship-deaths", "respawns-left", "is-player"}},
    {0x803,
     {"is-in-mission", "is-docked", "is-ship-visible", "is-ship-stealthy", "is-friendly-stealth-visible", "is-iff",
      "is-ai-class", "is-ship-type", "is-ship-class", "is-facing", "is_tagged", "has-been-tagged-delay",
      "are-ship-flags-set", "get-throttle-speed", "current-speed", "is-nav-linked"}},
    {0x804,
     {"has-primary-weapon", "has-secondary-weapon", "is-primary-selected", "is-secondary-selected",
      "primary-fired-since", "secondary-fired-since", "primary-ammo-pct", "secondary-ammo-pct", "get-primary-ammo",
      "get-secondary-ammo", "get-num-countermeasures", "weapon-energy-pct", "afterburner-energy-pct",
      "shield-recharge-pct", "weapon-recharge-pct", "engine-recharge-pct", "shield-quad-low", "get-ets-value",
      "is-in-turret-fov"}},
    {0x805, {"is-cargo-known-delay", "cap-subsys-cargo-known-delay", "is-cargo"}},
    {0x806,
     {"shields-left", "hits-left", "hits-left-subsystem", "hits-left-subsystem-generic", "hits-left-subsystem-specific",
      "sim-hits-left", "get-damage-caused"}},
    {0x807,
     {"distance", "distance-to-center", "distance-to-bbox", "distance-center-to-subsystem",
      "distance-bbox-to-subsystem", "distance-to-nav", "num-within-box", "is-in-box", "special-warp-dist",
      "get-object-x", "get-object-y", "get-object-z", "get-object-pitch", "get-object-bank", "get-object-heading",
      "get-object-speed-x", "get-object-speed-y", "get-object-speed-z"}},
    {0x808, {"string-to-int", "string-get-length"}},
    {0x809, {"script-eval-num"}},
    {0x900,
     {"send-message", "send-message-list", "send-random-message", "scramble-messages", "unscramble-messages",
      "disable-builtin-messages", "enable-builtin-messages", "set-persona", "set-death-message", "set-mission-mood"}},
    {0x901,
     {"add-goal", "remove-goal", "clear-goals", "good-rearm-time", "good-secondary-time", "change-ai-class",
      "player-use-ai", "player-not-use-ai", "set-player-orders", "cap-waypoint-speed"}},
    {0x902,
     {"protect-ship",
      "unprotect-ship",
      "beam-protect-ship",
      "beam-unprotect-ship",
      "turret-protect-ship",
      "turret-unprotect-ship",
      "ship-invisible",
      "ship-visible",
      "ship-stealthy",
      "ship-unstealthy",
      "friendly-stealth-invisible",
      "friendly-stealth-visible",
      "primitive-sensors-set-range",
      "ship-targetable-as-bomb",
      "ship-untargetable-as-bomb",
      "kamikaze",
      "change-iff",
      "change-iff-color",
      "add-remove-escort",
      "ship-change-alt-name",
      "ship-change-callsign",
      "ship-tag",
      "ship-untag",
      "set-arrival-info",
      "set-departure-info",
      "alter-ship-flag"}},
    {0x903,
     {"set-weapon-energy",
      "set-shield-energy",
      "set-player-throttle-speed",
      "set-afterburner-energy",
      "set-subspace-drive",
      "set-primary-weapon",
      "set-secondary-weapon",
      "set-primary-ammo",
      "set-secondary-ammo",
      "set-num-countermeasures",
      "lock-primary-weapon",
      "unlock-primary-weapon",
      "lock-secondary-weapon",
      "unlock-secondary-weapon",
      "lock-afterburner",
      "unlock-afterburner",
      "shields-on",
      "shields-off",
      "force-glide",
      "disable-ets",
      "enable-ets",
      "break-warp",
      "fix-warp",
      "never-warp",
      "allow-warp",
      "special-warpout-name",
      "set-ets-values",
      "get-power-output"}},
    {0x904,
     {"ship-invulnerable",
      "ship-vulnerable",
      "ship-guardian",
      "ship-no-guardian",
      "ship-guardian-threshold",
      "ship-subsys-guardian-threshold",
      "self-destruct",
      "destroy-instantly",
      "destroy-subsys-instantly",
      "sabotage-subsystem",
      "repair-subsystem",
      "ship-copy-damage",
      "set-subsystem-strength",
      "subsys-set-random",
      "lock-rotating-subsystem",
      "free-rotating-subsystem",
      "reverse-rotating-subsystem",
      "rotating-subsys-set-turn-time",
      "trigger-submodel-animation",
      "change-subsystem-name",
      "ship-subsys-targetable",
      "ship-subsys-untargetable",
      "ship-subsys-no-replace",
      "ship-subsys-no-live-debris",
      "ship-subsys-vanish",
      "ship-subsys-ignore_if_dead",
      "awacs-set-radius"}},
    {0x905,
     {"transfer-cargo", "exchange-cargo", "set-cargo", "jettison-cargo-delay", "jettison-cargo", "set-docked",
      "cargo-no-deplete", "set-scanned", "set-unscanned"}},
    {0x906,
     {"set-armor-type", "weapon-set-damage-type", "ship-set-damage-type", "ship-set-shockwave-damage-type",
      "field-set-damage-type"}},
    {0x907,
     {"fire-beam",
      "fire-beam-at-coordinates",
      "beam-create",
      "beam-free",
      "beam-free-all",
      "beam-lock",
      "beam-lock-all",
      "turret-free",
      "turret-free-all",
      "turret-lock",
      "turret-lock-all",
      "turret-tagged-only",
      "turret-tagged-clear",
      "turret-tagged-specific",
      "turret-tagged-clear-specific",
      "turret-change-weapon",
      "turret-set-direction-preference",
      "turret-set-rate-of-fire",
      "turret-set-optimum-range",
      "turret-set-target-priorities",
      "turret-set-target-order",
      "ship-turret-target-order",
      "turret-subsys-target-disable",
      "turret-subsys-target-enable",
      "turret-set-primary-ammo",
      "turret-set-secondary-ammo",
      "turret-get-primary-ammo",
      "turret-get-secondary-ammo"}},
    {0x908,
     {"change-ship-class", "deactivate-glow-maps", "activate-glow-maps", "deactivate-glow-points",
      "activate-glow-points", "deactivate-glow-point-bank", "activate-glow-point-bank", "set-thrusters-status",
      "don't-collide-invisible", "collide-invisible", "add-to-collision-group", "remove-from-collision-group",
      "add-to-collision-group2", "remove-from-collision-group2", "get-collision-group", "change-team-color"}},
    {0x909,
     {"set-object-position", "set-object-orientation", "set-object-facing", "set-object-facing-object",
      "set-object-speed-x", "set-object-speed-y", "set-object-speed-z", "ship-maneuver", "ship-rot-maneuver",
      "ship-lat-maneuver", "set-immobile", "set-mobile"}},
    {0x90A,
     {"invalidate-goal",
      "validate-goal",
      "red-alert",
      "end-mission",
      "force-jump",
      "end-campaign",
      "set-debriefing-toggled",
      "set-debriefing-persona",
      "allow-treason",
      "grant-promotion",
      "grant-medal",
      "allow-ship",
      "allow-weapon",
      "tech-add-ships",
      "tech-add-weapons",
      "tech-add-intel",
      "tech-remove-intel",
      "tech-add-intel-xstr",
      "tech-remove-intel-xstr",
      "tech-reset-to-default",
      "change-player-score",
      "change-team-score",
      "set-respawns",
      "add-remove-hotkey"}},
    {0x90B,
     {"change-soundtrack", "play-sound-from-table", "play-sound-from-file", "close-sound-from-file",
      "pause-sound-from-file", "set-sound-environment", "update-sound-environment", "adjust-audio-volume"}},
    {0x90C,
     {"hud-disable", "hud-disable-except-messages", "hud-set-custom-gauge-active", "hud-set-retail-gauge-active",
      "hud-set-text", "hud-set-text-num", "hud-set-message", "hud-set-directive", "hud-set-frame", "hud-set-coords",
      "hud-set-color", "hud-display-gauge", "hud-gauge-set-active", "hud-activate-gauge-type", "hud-clear-messages",
      "hud-set-max-targeting-range"}},
    {0x90D,
     {"add-nav-waypoint", "add-nav-ship", "del-nav", "hide-nav", "restrict-nav", "unhide-nav", "unrestrict-nav",
      "set-nav-visited", "unset-nav-visited", "set-nav-carry", "unset-nav-carry", "set-nav-needslink",
      "unset-nav-needslink", "use-nav-cinematics", "use-autopilot", "select-nav", "unselect-nav"}},
    {0x90E,
     {"set-cutscene-bars",
      "unset-cutscene-bars",
      "fade-in",
      "fade-out",
      "set-camera",
      "set-camera-position",
      "set-camera-facing",
      "set-camera-facing-object",
      "set-camera-rotation",
      "set-camera-host",
      "set-camera-target",
      "set-camera-fov",
      "set-fov",
      "get-fov",
      "reset-fov",
      "reset-camera",
      "show-subtitle",
      "show-subtitle-text",
      "show-subtitle-image",
      "clear-subtitles",
      "lock-perspective",
      "set-camera-shudder",
      "supernova-start",
      "supernova-stop",
      "set-motion-debris-override"}},
    {0x90F,
     {"mission-set-nebula", "mission-set-subspace", "change-background", "add-background-bitmap",
      "remove-background-bitmap", "add-sun-bitmap", "remove-sun-bitmap", "nebula-change-storm", "nebula-toggle-poof",
      "nebula-change-pattern", "set-skybox-model", "set-skybox-orientation", "set-ambient-light"}},
    {0x910, {"set-jumpnode-name", "set-jumpnode-color", "set-jumpnode-model", "show-jumpnode", "hide-jumpnode"}},
    {0x911,
     {"set-post-effect", "reset-post-effects", "ship-effect", "ship-create", "weapon-create", "ship-vanish",
      "ship-vaporize", "ship-no-vaporize", "set-explosion-option", "explosion-effect", "warp-effect", "clear-weapons",
      "clear-debris", "set-time-compression", "reset-time-compression", "call-ssm-strike"}},
    {0x912,
     {"modify-variable", "get-variable-by-index", "set-variable-by-index", "copy-variable-from-index",
      "copy-variable-between-indexes", "int-to-string", "string-concatenate", "string-concatenate-block",
      "string-get-substring", "string-set-substring", "modify-variable-xstr"}},
    {0x913,
     {"script-eval-string", "damaged-escort-priority", "damaged-escort-priority-all", "set-support-ship", "script-eval",
      "script-eval-block", "multi-eval"}},
};

// Looks an operator up by name and records a failure, labelled with that name, when it is not
// found. The negative index is still returned, so a caller that goes on to subscript Operators has
// to test it first.
int index_of(const std::string& name)
{
    const int index = get_operator_index(name.c_str());
    // EXPECT rather than ASSERT is required here: the gtest ASSERT macros leave with a plain
    // return, which does not compile in a function that returns int.
    EXPECT_GE(index, 0) << name;
    return index;
}

// Turns warnings into log lines for its lifetime.
class WarningsLogged {
public:
    // The initializer list runs before the body, so the member holds the earlier setting by the
    // time the flag is switched on.
    WarningsLogged() : m_noninteractive(Cmdline_noninteractive) { Cmdline_noninteractive = true; }
    // Puts back the saved value rather than false, so a run that was already noninteractive stays
    // so, and nested instances unwind correctly.
    ~WarningsLogged() { Cmdline_noninteractive = m_noninteractive; }

private:
    // The value of Cmdline_noninteractive from before this object was made.
    bool m_noninteractive;
};

} // namespace

// Walks the patterns, compares each position with query_operator_argument_type, and finally checks
// that the patterns and Operators cover each other. The EXPECT macros do not stop the test, so one
// run reports all the operators that disagree.
TEST(OperatorTypes, EveryPositionOfEveryBuiltInOperatorHasItsType)
{
    // Collects each name met in the patterns. It serves to spot duplicates, to check the total,
    // and to find operators without a pattern.
    std::set<std::string> covered;
    for (const argument_pattern& pattern : Argument_patterns) {
        for (const std::string& name : pattern.names) {
            // insert returns false in second when the name is already present, which means two
            // rows claim the same operator.
            EXPECT_TRUE(covered.insert(name).second) << name << " has two patterns";
            const int index = index_of(name);
            // index_of has already recorded the failure. Going on would subscript Operators with a
            // negative number.
            if (index < 0) {
                continue;
            }
            // INT_MAX stands for an argument list without an upper limit. Any other value is the
            // number of positions that must have a type.
            const int max = Operators[index].max_args;
            // Without a repeated group nothing can follow the listed positions, so the operator
            // must end exactly where they do. For "set-docked" that means a maximum of 4, and for
            // "true" it means 0.
            if (pattern.repeated.empty()) {
                EXPECT_EQ(max, (int)pattern.listed.size()) << name;
            }
            // Open lists are checked well past their listed part.
            const int checked =
                max == INT_MAX ? (int)pattern.listed.size() + 4 * (int)pattern.repeated.size() + 8 : max;
            // For a limited operator this visits each position up to the maximum. For an open one
            // with one listed type and a repeated pair, the bound is 1 + 4 * 2 + 8 = 17, so
            // positions 0 to 16 are checked, which is eight rounds of the pair.
            for (int argnum = 0; argnum < checked; ++argnum) {
                int expected;
                if (argnum < (int)pattern.listed.size()) {
                    expected = pattern.listed[argnum];
                } else {
                    // Counts from the first position after the listed ones, so the cycle starts
                    // with the first type of the group however many positions come before it.
                    const int offset = argnum - (int)pattern.listed.size();
                    // The remainder wraps round the group. For "send-message-list", with four
                    // repeated types and none listed, position 9 gives 9 % 4 = 1, which is
                    // PRIORITY.
                    expected = pattern.repeated[offset % pattern.repeated.size()];
                }
                // The position goes into the message because one operator can fail at several
                // places, and the two type numbers alone would not show where.
                EXPECT_EQ(query_operator_argument_type(index, argnum), expected) << name << " at " << argnum;
            }
            // Past the last argument the answer must be SEXP_ARG_NONE, both directly after it and
            // further on. With a maximum of 20 the positions tried are 20 and 27. Open lists have
            // to be left out: they have no end, and adding 7 to INT_MAX would overflow a signed
            // int.
            if (max != INT_MAX) {
                EXPECT_EQ(query_operator_argument_type(index, max), SEXP_ARG_NONE) << name;
                EXPECT_EQ(query_operator_argument_type(index, max + 7), SEXP_ARG_NONE) << name;
            }
        }
    }
    // Adding a built-in operator means raising this total and giving the operator a row in
    // Argument_patterns. The counts in the return kind and subcategory tests have to follow too.
    EXPECT_EQ(covered.size(), 575u);
    // The reverse direction: the loop above only proves that the names in the patterns exist,
    // while this one finds operators that no pattern mentions.
    for (const sexp_operator_entry& entry : Operators) {
        EXPECT_EQ(covered.count(entry.name), 1u) << entry.name << " has no pattern";
    }
}

// Spells out single positions with their expected types, without the remainder arithmetic of the
// previous test. A mistake shared by that arithmetic and the query, such as counting from one,
// would show here.
TEST(OperatorTypes, PositionsCountFromZero)
{
    // One question to query_operator_argument_type and its answer: the operator's name, the
    // position counted from zero, and the type expected there.
    struct position_case {
        const char* name;
        int argnum;
        int type;
    };
    // Chosen around the edges. "abs" has a single argument, so position 1 is already past the end.
    // "send-message-list" runs through its cycle of four and starts again at 4.
    // "set-sound-environment" shows a cycle that begins after one listed position.
    // "damaged-escort-priority-all" is tried on both sides of its limit of 20, and "true" has no
    // arguments at all.
    const position_case cases[] = {
        {"+", 10, NUMBER},
        {"abs", 0, NUMBER},
        {"abs", 1, SEXP_ARG_NONE},
        {"send-message-list", 0, MESSAGE_SENDER},
        {"send-message-list", 1, PRIORITY},
        {"send-message-list", 2, MESSAGE},
        {"send-message-list", 3, POSITIVE},
        {"send-message-list", 4, MESSAGE_SENDER},
        {"send-message-list", 9, PRIORITY},
        {"set-docked", 0, SHIP},
        {"set-docked", 1, DOCKER_POINT},
        {"set-docked", 2, SHIP},
        {"set-docked", 3, DOCKEE_POINT},
        {"set-sound-environment", 0, SOUND_ENVIRONMENT},
        {"set-sound-environment", 1, SOUND_ENVIRONMENT_OPTION},
        {"set-sound-environment", 2, POSITIVE},
        {"set-sound-environment", 3, SOUND_ENVIRONMENT_OPTION},
        {"damaged-escort-priority-all", 19, POSITIVE},
        {"damaged-escort-priority-all", 20, SEXP_ARG_NONE},
        {"true", 0, SEXP_ARG_NONE},
    };
    for (const position_case& c : cases) {
        // The name and position are printed because many cases share the same expected type.
        EXPECT_EQ(query_operator_argument_type(index_of(c.name), c.argnum), c.type) << c.name << " at " << c.argnum;
    }
}

// query_operator_argument_type expects an index but also copes with an operator code: it searches
// for the operator, answers as usual and issues a warning. Both the answers and the warnings are
// checked.
TEST(OperatorTypes, ACodeInPlaceOfAnIndexIsSearchedWithAWarning)
{
    // Has to exist before the first query, since the queries below raise warnings. It lasts until
    // the end of the test and then restores the earlier mode.
    WarningsLogged logged;
    // Warnings may have been counted by earlier tests, so the check below compares with this
    // starting value instead of with zero.
    const int warnings = warning_count;
    // Declared after the object above and therefore destroyed before it, so the capture ends while
    // warnings are still being logged.
    kest::testing::LogCapture log;
    // Position 4 is the start of the second round of the four repeated types, so the search must
    // lead to the right operator and the cycle must still be applied.
    EXPECT_EQ(query_operator_argument_type(OP_SEND_MESSAGE_LIST, 4), MESSAGE_SENDER);
    // Position 1 is past the only argument of "abs". The search for the code has to succeed and
    // the answer still has to be SEXP_ARG_NONE.
    EXPECT_EQ(query_operator_argument_type(op("abs").code, 1), SEXP_ARG_NONE);
    // Exactly one warning for each of the two calls, even though the text is the same both times.
    EXPECT_EQ(warning_count, warnings + 2);
    // Compares the message word for word, including the two spaces after the full stop and the
    // newline, so rewording the warning means changing this string as well.
    EXPECT_NE(log.text().find("Possible unnecessary search for operator index.  Trace out and see if this is "
                              "necessary.\n"),
              std::string::npos);
}

// Checks the kind of each operator, asked for by index and again by code, and then how many
// operators fall under each kind.
TEST(OperatorTypes, ReturnKindsOfEveryBuiltInOperator)
{
    // The six counts add up to the 575 built-in operators: 29 + 62 + 112 + 24 + 13 + 335. The
    // first five are the lengths of the lists in Return_kinds, and the last is what remains, the
    // operators that return nothing.
    const std::map<int, int> expected_counts = {{SEXP_RET_NUMBER, 29},        {SEXP_RET_POSITIVE, 62},
                                                {SEXP_RET_BOOL, 112},         {SEXP_RET_AI_GOAL, 24},
                                                {SEXP_RET_ARGUMENT_LIST, 13}, {SEXP_RET_NONE, 335}};

    // Return_kinds turned round, from name to kind, so that the loop below can go through
    // Operators and look each entry up.
    std::map<std::string, int> listed;
    for (const return_kind_list& list : Return_kinds) {
        for (const std::string& name : list.names) {
            // emplace leaves an existing entry alone and returns false in second, so a name listed
            // under two kinds is reported and the first kind is the one kept.
            EXPECT_TRUE(listed.emplace(name, list.kind).second) << name;
        }
    }
    // Filled from the answers of the query, not from the table, so the final comparison is a check
    // on the live operators.
    std::map<int, int> counts;
    for (std::size_t index = 0; index < Operators.size(); ++index) {
        const sexp_operator_entry& entry = Operators[index];
        const auto found = listed.find(entry.name);
        // Being absent from the lists is an expectation in itself: such an operator must return
        // nothing. A new operator that returns a value therefore fails here until it is listed.
        const int expected = found == listed.end() ? SEXP_RET_NONE : found->second;
        const int kind = query_operator_return_type((int)index);
        EXPECT_EQ(kind, expected) << entry.name;
        // Unlike the argument query, whose fallback for codes is tested with a warning, this one
        // is simply asked again by code and must give the same kind for each operator.
        EXPECT_EQ(query_operator_return_type(entry.code), kind) << entry.name;
        // The subscript creates a missing counter at zero before adding one, so a kind that is not
        // expected at all becomes an extra key and makes the maps differ.
        ++counts[kind];
    }
    // Equal maps need the same keys and the same counts, so an operator that moves from one kind
    // to another changes two numbers at once.
    EXPECT_EQ(counts, expected_counts);
}

// Compares the subcategory of each built-in operator with the lists above, where being absent
// stands for -1.
TEST(OperatorTypes, SubcategoriesOfEveryBuiltInOperator)
{
    // Maps each name to its one subcategory; a repeated name fails at emplace and keeps the value
    // it was first given.
    std::map<std::string, int> listed;
    for (const subcategory_list& list : Subcategories) {
        for (const std::string& name : list.names) {
            EXPECT_TRUE(listed.emplace(name, list.subcategory).second) << name;
        }
    }
    // The 398 listed names and the 177 operators without a subcategory make up all 575. A listed
    // name that no operator bears would still count here, but would leave one operator too many in
    // the other total.
    EXPECT_EQ(listed.size(), 398u);
    int without = 0;
    for (const sexp_operator_entry& entry : Operators) {
        const auto found = listed.find(entry.name);
        // -1 is the same value that the function returns for no subcategory, so listed and
        // unlisted operators go through one comparison.
        const int expected = found == listed.end() ? -1 : found->second;
        EXPECT_EQ(sexp_operator_subcategory(entry.code), expected) << entry.name;
        // Counts by the expected value, so this total tests the lists against Operators; the line
        // above tests the function itself.
        without += expected == -1 ? 1 : 0;
    }
    EXPECT_EQ(without, 177);
    // Repeats by hand one case from the loop: "and" is in none of the lists.
    EXPECT_EQ(sexp_operator_subcategory(op("and").code), -1);
    // A code that belongs to no operator gives -1 as well, so a caller cannot tell it from an
    // operator without a subcategory. query_operator_return_type is stricter and raises an
    // assertion for the same code.
    EXPECT_EQ(sexp_operator_subcategory(0x7fff), -1);
}

// Tries each argument type with each of eight return kinds and expects a yes only for the pairs
// listed, so a pair that is newly allowed fails just as one that is no longer allowed.
TEST(OperatorTypes, OnlySixArgumentTypesAcceptOperators)
{
    // Eight pairs for six types, because NUMBER and POSITIVE each take both numeric kinds. A plain
    // number is thus accepted where a positive one is wanted; this check looks at the kind, not at
    // the value.
    const std::set<std::pair<int, int>> accepted = {
        {SEXP_ARG_ACTION, SEXP_RET_NONE},     {SEXP_ARG_BOOL, SEXP_RET_BOOL},
        {SEXP_ARG_NUMBER, SEXP_RET_NUMBER},   {SEXP_ARG_NUMBER, SEXP_RET_POSITIVE},
        {SEXP_ARG_POSITIVE, SEXP_RET_NUMBER}, {SEXP_ARG_POSITIVE, SEXP_RET_POSITIVE},
        {SEXP_ARG_AI_GOAL, SEXP_RET_AI_GOAL}, {SEXP_ARG_ARGUMENT_LIST, SEXP_RET_ARGUMENT_LIST}};
    // SEXP_RET_UNKNOWN and SEXP_RET_ANY appear in no accepted pair, so they are here to prove that
    // they are refused everywhere. A new return kind must be added to this array to be covered.
    const int kinds[] = {SEXP_RET_UNKNOWN, SEXP_RET_NUMBER,   SEXP_RET_BOOL, SEXP_RET_NONE,
                         SEXP_RET_AI_GOAL, SEXP_RET_POSITIVE, SEXP_RET_ANY,  SEXP_RET_ARGUMENT_LIST};
    // Goes through the types by number, which relies on SEXP_ARG_NONE being the lowest and
    // SEXP_ARG_SPECIES the highest.
    for (int type = SEXP_ARG_NONE; type <= SEXP_ARG_SPECIES; ++type) {
        for (int kind : kinds) {
            // The comma between type and kind does not split the macro's arguments, because it
            // lies inside the parentheses of count. The braces build the pair to look up, and
            // count in a set is either 0 or 1.
            EXPECT_EQ(sexp_return_kind_accepted(type, kind), accepted.count({type, kind}) == 1)
                << "type " << type << ", kind " << kind;
        }
    }
}

// Declares an operator through LuaSEXP, registers it, and checks that the same queries used for
// the built-in operators answer from that declaration.
TEST(OperatorTypes, OperatorsDefinedInLuaAnswerFromTheirDeclarations)
{
    // Registering adds an operator that has no row in the tables above. If it stayed behind, the
    // tests that walk Operators would find an entry without a pattern and totals that no longer
    // fit.
    run_in_child([] {
        auto declared = std::make_unique<sexp::LuaSEXP>("declared-op");
        // At least one argument and at most three. Only two parameters are described below, so the
        // third position has to come from the repeating one.
        declared->set_argument_counts(1, 3);
        declared->add_parameter({"ship", SHIP}, false);
        // The flag is true for this parameter and false for the one before. It makes NUMBER apply
        // beyond its own position, as the check on position 2 shows.
        declared->add_parameter({"number", NUMBER}, true);
        declared->set_return_type(SEXP_RET_POSITIVE);
        declared->set_category(OP_CATEGORY_CHANGE);
        // Set apart from the category. The value is one that built-in operators such as
        // "modify-variable" also use, so a declared operator can share an existing subcategory.
        declared->set_subcategory(0x912);
        // The declaration is complete before it is moved, because the test gives up its pointer
        // here. What comes back is the operator's code, which is a different thing from the index
        // looked up below.
        const int code = dynamic_sexp_add(std::move(declared));
        // Stops the body at once if registering failed, since the queries below would make no
        // sense with such a code. ASSERT is allowed here because the lambda returns nothing.
        ASSERT_GE(code, 0);
        const int index = get_operator_index("declared-op");
        ASSERT_GE(index, 0);
        EXPECT_EQ(query_operator_return_type(index), SEXP_RET_POSITIVE);
        // By index and by code the answer must be the same, just as for the built-in operators.
        EXPECT_EQ(query_operator_return_type(code), SEXP_RET_POSITIVE);
        EXPECT_EQ(query_operator_argument_type(index, 0), SHIP);
        // The third and last allowed position. No third parameter was declared, so NUMBER comes
        // from the repeating one.
        EXPECT_EQ(query_operator_argument_type(index, 2), NUMBER);
        // Even a repeating parameter ends at the declared maximum: with at most 3 arguments,
        // position 3 is already past the end.
        EXPECT_EQ(query_operator_argument_type(index, 3), SEXP_ARG_NONE);
        // Asked by code, like the built-in operators in the subcategory test.
        EXPECT_EQ(sexp_operator_subcategory(code), 0x912);
    });
}

#if KEST_EXTRA_CHECKS
// Built only when KEST_EXTRA_CHECKS is on, since the test depends on an assertion being raised.
// Asking for the return kind of an unknown operator is treated as a mistake in the calling code
// and gets no fallback answer.
TEST(OperatorTypes, UnknownCodesAreProgramErrors)
{
    // Kept alive for the whole test so that both failing assertions arrive as exceptions that
    // EXPECT_THROW can catch.
    kest::testing::ScopedExceptionMode exceptions;
    // The same code that sexp_operator_subcategory answers with -1 raises an assertion here.
    EXPECT_THROW(query_operator_return_type(0x7fff), os::dialogs::AssertException);
    // A negative number is what index_of treats as a failed lookup, so passing on such a result
    // unchecked also ends in an assertion.
    EXPECT_THROW(query_operator_return_type(-1), os::dialogs::AssertException);
}
#endif
