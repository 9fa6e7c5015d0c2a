/*
 * Holds the built-in operators as one constant table and answers questions about an operator from
 * its name, its position or its code. The short constants and the pattern builders exist to write
 * the rows, and sexp_argument_pattern_type reads such a pattern back to give the type at one
 * argument position. At start-up the basic columns of the rows are copied, in order, to the front
 * of Operators, which can grow at run time. Name lookups search Operators, while submenu and
 * retirement come from the row found by code, so the built-in part must keep the same order in
 * both tables.
 */
#include "sexp/sexp_operators.h"

#include "sexp/dynamic_sexp.h"
#include "sexp/DynamicSEXP.h"
#include "sexp/operator_codes.h"
#include "sexp/operator_table_local.h"

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace {

// Maximum for operators without an upper limit: no int count can exceed it, so a test such as
// count <= max_args needs no special case. Adding one to it overflows, so compare with it and do
// no sums on it. Each row with this maximum builds its pattern with a repeated part, because a
// plain list would run out of types. The reverse does not hold: "damaged-escort-priority-all"
// repeats one type but stops at 20 arguments.
constexpr int OPEN = INT_MAX;
// The same -1 that query_operator_submenu returns for a code it cannot find. A caller of that
// function therefore can't tell an operator without a submenu from an unknown one by the result
// alone.
constexpr int NO_SUBMENU = -1;

// For results that may be negative, as with "-" or "signum". The return column is separate from
// the kind column before it: "functional-if-then-else" has the conditional kind and still returns
// a number.
constexpr sexp_return_kind RETURNS_NUMBER = SEXP_RET_NUMBER;
// Used where the result isn't meant to drop below zero, such as counts, distances, times and
// percentages. "abs" shows the contrast with the plain number: it takes NUMBER and returns this
// kind.
constexpr sexp_return_kind RETURNS_POSITIVE = SEXP_RET_POSITIVE;
// Don't derive this from the operator's kind. "directive-value" and "is-in-box" have the integer
// kind and return a truth value, while "is-ship-visible" has the boolean kind and returns
// RETURNS_POSITIVE.
constexpr sexp_return_kind RETURNS_BOOL = SEXP_RET_BOOL;
// For operators run for their effect. Conditionals such as "when" and "cond" carry it too,
// although their kind is not that of an action, so a test for actions by return type and one by
// kind select different rows.
constexpr sexp_return_kind RETURNS_NONE = SEXP_RET_NONE;
// Result of the "ai-" rows. It is the counterpart of the AI_GOAL argument type: what "ai-chase"
// returns is what "add-goal" expects at position 1 and "goals" at every position.
constexpr sexp_return_kind RETURNS_AI_GOAL = SEXP_RET_AI_GOAL;
// Result of the argument-kind rows, from "any-of" to "first-of". It pairs with the ARGUMENT_LIST
// type at position 0 of "when-argument" and "every-time-argument", which is where such an operator
// is meant to stand.
constexpr sexp_return_kind RETURNS_ARGUMENT_LIST = SEXP_RET_ARGUMENT_LIST;

// Short names of the argument types, for the rows below.
constexpr sexp_argument_type NONE = SEXP_ARG_NONE;
// Appears as the repeated tail of "when", "cond" and "perform-actions", after the condition. With
// then_every({BOOL}, ACTION), position 0 is the condition and positions 1, 2, 3 and so on are
// actions. "do-for-valid-arguments" has no condition and takes actions from position 0.
constexpr sexp_argument_type ACTION = SEXP_ARG_ACTION;
// Serves both as a condition, as in every(BOOL) for "and", and as a trailing switch that may be
// left out. "is-event-true-delay" has it at position 2 with a minimum of 2 and a maximum of 3, so
// formulas with two arguments stay valid.
constexpr sexp_argument_type BOOL = SEXP_ARG_BOOL;
// For values that may be negative, such as coordinates and angles. "pow" shows the choice between
// the two number types: its base is a NUMBER, its exponent a POSITIVE.
constexpr sexp_argument_type NUMBER = SEXP_ARG_NUMBER;
// Names one ship and doesn't admit a wing; rows that take either use SHIP_WING. "is-disabled"
// takes SHIP while "is-destroyed" takes SHIP_WING, so neighbouring rows with alike names may still
// differ here.
constexpr sexp_argument_type SHIP = SEXP_ARG_SHIP;
// For rows that take a wing and no single ship. The "time-wing-" rows use it where the
// "time-ship-" rows use SHIP, and "ai-chase-wing" uses it where "ai-chase" uses SHIP_WING.
constexpr sexp_argument_type WING = SEXP_ARG_WING;
// A subsystem belongs to a ship, so rows list the ship at an earlier position, not always the one
// just before. In "fire-beam" the pairs are positions 0 and 1, then 2 and 3; in "set-armor-type"
// the ship is at 0 and the subsystems start at 3. Moving a ship argument in a row therefore
// affects how later subsystem arguments are understood.
constexpr sexp_argument_type SUBSYSTEM = SEXP_ARG_SUBSYSTEM;
// "change-iff-color" takes two of them, at positions 0 and 1, then three POSITIVE values at 2 to
// 4, and ships or wings from 5 on. Its minimum of 6 is what makes at least one ship or wing
// necessary.
constexpr sexp_argument_type TEAM = SEXP_ARG_TEAM;
// Expects an operator that returns RETURNS_AI_GOAL, not a plain name or number. The rows differ in
// who receives the goal: "add-goal" takes a ship or wing, "add-ship-goal" a ship and
// "add-wing-goal" a wing.
constexpr sexp_argument_type AI_GOAL = SEXP_ARG_AI_GOAL;
// In "set-docked" it stands at position 1, right after its own ship at 0. In "ai-dock" it is also
// at position 1, but the ship at 0 is the one named in the goal, so the position before it can't
// be relied on to find the owner.
constexpr sexp_argument_type DOCKER_POINT = SEXP_ARG_DOCKER_POINT;
// Its position varies: 3 in "set-docked", just after a second ship, and 2 in "ai-dock", just after
// DOCKER_POINT. The two point types are kept apart so that each end of a docking can be given its
// own choices.
constexpr sexp_argument_type DOCKEE_POINT = SEXP_ARG_DOCKEE_POINT;
// Names a message rather than giving its words; rows that take literal words use MESSAGE_TEXT. In
// "send-random-message" it is the repeated tail, so the choices start at position 2 and the
// minimum of 3 demands at least one.
constexpr sexp_argument_type MESSAGE = SEXP_ARG_MESSAGE;
// Comes before the priority and the message in the sending rows. "disable-builtin-messages"
// repeats it with a minimum of 0, so that row may be used with no argument at all.
constexpr sexp_argument_type MESSAGE_SENDER = SEXP_ARG_MESSAGE_SENDER;
// Sits at position 1 of "send-message" and of each group in "send-message-list". As those groups
// are four long, it returns there at positions 1, 5, 9 and so on.
constexpr sexp_argument_type PRIORITY = SEXP_ARG_PRIORITY;
// Names a whole path. A row that needs one point of it asks for the number separately, as
// "add-nav-waypoint" does with the path at position 1 and a POSITIVE at 2.
constexpr sexp_argument_type WAYPOINT_PATH = SEXP_ARG_WAYPOINT_PATH;
// Used for delays, counts, percentages and bit operands, where a negative value has no use. In the
// "-delay" rows that take a growing list of ships it comes first, because nothing can follow the
// repeated tail: "is-destroyed-delay" has the delay at 0 and ships or wings from 1.
constexpr sexp_argument_type POSITIVE = SEXP_ARG_POSITIVE;
// Leads the "is-previous-event-" rows, where it says which mission the event name at position 1
// belongs to. "next-mission" takes it as its single argument.
constexpr sexp_argument_type MISSION_NAME = SEXP_ARG_MISSION_NAME;
// Narrower than SHIP_WING_POINT, as it admits no wing. It is at position 1 of "is-facing", after
// the ship that does the facing, and at position 0 of "ai-stay-still".
constexpr sexp_argument_type SHIP_OR_POINT = SEXP_ARG_SHIP_OR_POINT;
// Used both for goals of the running mission, as in "is-goal-true-delay" and "invalidate-goal",
// and for goals of an earlier one, as in "is-previous-goal-true", where the mission name comes
// first.
constexpr sexp_argument_type GOAL_NAME = SEXP_ARG_GOAL_NAME;
// For rows that treat a wing like its ships. Choosing it over SHIP widens what a mission may pass,
// and narrowing it back would turn away formulas that name a wing.
constexpr sexp_argument_type SHIP_WING = SEXP_ARG_SHIP_WING;
// Adds a whole team to SHIP_WING. "num-ships-in-battle" repeats it with a minimum of 0, and
// "alter-ship-flag" repeats it from position 3, after the flag and two switches.
constexpr sexp_argument_type SHIP_WING_TEAM = SEXP_ARG_SHIP_WING_TEAM;
// The widest of these target types, used by the distance rows. "distance" and its two newer forms
// take it at both ends; the rows that measure to a subsystem take it at position 0 and need a
// definite SHIP at 1, since a subsystem needs one owner.
constexpr sexp_argument_type SHIP_WING_ANY_TEAM_POINT = SEXP_ARG_SHIP_WING_ANY_TEAM_POINT;
// Used where a position in space is wanted, so a waypoint serves as well as a ship or wing.
// "get-object-x" takes it while "get-object-pitch" takes SHIP_WING, a waypoint having no
// orientation to report.
constexpr sexp_argument_type SHIP_WING_POINT = SEXP_ARG_SHIP_WING_POINT;
// Lets "set-camera-host" and "set-camera-target" name nothing as well as an object. Their second
// argument is SUBSYSTEM_OR_NONE and optional, so one argument is enough for either.
constexpr sexp_argument_type SHIP_WING_POINT_OR_NONE = SEXP_ARG_SHIP_WING_POINT_OR_NONE;
// A broader grouping than SHIP_CLASS_NAME. The difference shows in pairs of rows: "num_type_kills"
// and "num_class_kills" are alike but for position 1, and so are "for-ship-type" and
// "for-ship-class" at each position.
constexpr sexp_argument_type SHIP_TYPE = SEXP_ARG_SHIP_TYPE;
// "ignore-key" puts a NUMBER first and repeats keys from position 1, with a minimum of 2, so at
// least one key is needed. "key-pressed" takes one key and an optional POSITIVE after it.
constexpr sexp_argument_type KEY = SEXP_ARG_KEY;
// Leads the "is-event-" rows and comes second in the "is-previous-event-" rows, where the mission
// name takes position 0.
constexpr sexp_argument_type EVENT_NAME = SEXP_ARG_EVENT_NAME;
// An order given to ships, as distinct from AI_GOAL, which is an operator's result.
// "set-player-orders" repeats it from position 2, after the ship and a switch, and "query-orders"
// takes one at position 1.
constexpr sexp_argument_type AI_ORDER = SEXP_ARG_AI_ORDER;
// The single argument of "skill-level-at-least". Minimum and maximum are both 1, so the level
// can't be left out.
constexpr sexp_argument_type SKILL_LEVEL = SEXP_ARG_SKILL_LEVEL;
// Optional in "was-medal-granted", whose minimum is 0, and required in "grant-medal". Code that
// reads the first of these has to cope with an absent argument.
constexpr sexp_argument_type MEDAL_NAME = SEXP_ARG_MEDAL_NAME;
// "has-primary-weapon" repeats it from position 2, so one question can name several weapons for
// the same bank. "clear-weapons" takes at most one, and none is allowed.
constexpr sexp_argument_type WEAPON_NAME = SEXP_ARG_WEAPON_NAME;
// A class, not a ship in the mission. "change-ship-class" uses both: the class at position 0, then
// the ships it applies to from position 1.
constexpr sexp_argument_type SHIP_CLASS_NAME = SEXP_ARG_SHIP_CLASS_NAME;
// Used by "flash-hud-gauge". It is one of three separate gauge types, with HUD_GAUGE and
// HUD_ELEMENT; they map to different engine types and must not be swapped when a row is copied.
constexpr sexp_argument_type BUILTIN_HUD_GAUGE = SEXP_ARG_BUILTIN_HUD_GAUGE;
// Narrower than WEAPON_NAME and used at position 2 of "good-secondary-time", between the time and
// the ship.
constexpr sexp_argument_type HUGE_WEAPON = SEXP_ARG_HUGE_WEAPON;
// Position 1 of "depart-node-delay", after the delay and before the repeated ships. In the
// "set-jumpnode-" rows it comes first, and "show-jumpnode" and "hide-jumpnode" repeat it.
constexpr sexp_argument_type JUMP_NODE_NAME = SEXP_ARG_JUMP_NODE_NAME;
// Names a variable, commonly one that receives a result. In rows of fixed length it tends to come
// last, as at position 2 of "int-to-string" after its number's place at 0 would suggest, and at 3
// in "string-get-substring"; "string-concatenate-block" has to put it first, since its strings
// repeat to the end and leave no fixed last position.
constexpr sexp_argument_type VARIABLE_NAME = SEXP_ARG_VARIABLE_NAME;
// Leaves the choice between number and text open, because the type depends on the variable being
// written. It is position 1 of "modify-variable" and of "set-variable-by-index", after the
// argument that selects the variable.
constexpr sexp_argument_type ANY_VALUE = SEXP_ARG_ANY_VALUE;
// Position 1 of "awacs-set-radius", after the ship at 0. It is kept apart from SUBSYSTEM because
// the row is meant for one sort of subsystem, not for whatever the ship carries.
constexpr sexp_argument_type AWACS_SUBSYSTEM = SEXP_ARG_AWACS_SUBSYSTEM;
// Comes first in both "is-cargo" and "set-cargo", before the ship. A subsystem may follow at
// position 2; with two arguments the cargo concerns the ship itself.
constexpr sexp_argument_type CARGO = SEXP_ARG_CARGO;
// Position 0 of "is-ai-class" and "change-ai-class", ahead of the ship. Both have a minimum of 2
// and repeat SUBSYSTEM from position 2, so the subsystems may be left out.
constexpr sexp_argument_type AI_CLASS = SEXP_ARG_AI_CLASS;
// Position 4 of "set-support-ship", after the two pairs of departure location and bay. It is a
// separate type from SHIP_CLASS_NAME, so its set of choices can differ.
constexpr sexp_argument_type SUPPORT_SHIP_CLASS = SEXP_ARG_SUPPORT_SHIP_CLASS;
// Position 1 of "set-arrival-info". The anchor follows at position 2 but is optional, as the row
// needs only two arguments.
constexpr sexp_argument_type ARRIVAL_LOCATION = SEXP_ARG_ARRIVAL_LOCATION;
// Position 2 of "set-arrival-info". The matching place in "set-departure-info" has SHIP_WITH_BAY,
// so the two rows can't share one pattern.
constexpr sexp_argument_type ARRIVAL_ANCHOR = SEXP_ARG_ARRIVAL_ANCHOR;
// Also used for arrivals in "set-support-ship", at positions 0 and 2. A change to this type's
// choices therefore affects both ends of that row as well as "set-departure-info".
constexpr sexp_argument_type DEPARTURE_LOCATION = SEXP_ARG_DEPARTURE_LOCATION;
// Follows a DEPARTURE_LOCATION wherever it is used: at position 2 of "set-departure-info" and at
// positions 1 and 3 of "set-support-ship".
constexpr sexp_argument_type SHIP_WITH_BAY = SEXP_ARG_SHIP_WITH_BAY;
// The single, required argument of "change-soundtrack".
constexpr sexp_argument_type SOUNDTRACK_NAME = SEXP_ARG_SOUNDTRACK_NAME;
// Stands alone in the retired "tech-add-intel", one name per position. In "tech-add-intel-xstr" it
// alternates with a NUMBER, so names fall on even positions and numbers on odd ones; a list
// written for the first form doesn't fit the second.
constexpr sexp_argument_type INTEL_NAME = SEXP_ARG_INTEL_NAME;
// Free text with no list of known names behind it in these rows, so a misspelt name passes a check
// by type. "is-in-mission" takes it in place of SHIP, which lets a formula ask about a name that
// no ship may have.
constexpr sexp_argument_type STRING = SEXP_ARG_STRING;
// A subset of SUBSYSTEM for rows about turning parts. "rotating-subsys-set-turn-time" has it at
// position 1, then a NUMBER and an optional tail of POSITIVE values from position 3.
constexpr sexp_argument_type ROTATING_SUBSYSTEM = SEXP_ARG_ROTATING_SUBSYSTEM;
// Position 3 of "ship-tag", where it is optional since that row needs three arguments, and
// position 0 of "call-ssm-strike", where it is required.
constexpr sexp_argument_type SSM_CLASS = SEXP_ARG_SSM_CLASS;
// Expects an operator that returns RETURNS_ARGUMENT_LIST. It takes position 0 of "when-argument"
// and moves the condition to 1 and the actions to 2 onward, one place later than in "when"; code
// that handles both must allow for that shift.
constexpr sexp_argument_type ARGUMENT_LIST = SEXP_ARG_ARGUMENT_LIST;
// A member of such a list, whose own type isn't fixed by the row. "any-of" accepts it from
// position 0, while "number-of" and "first-of" take a count first and values from position 1.
constexpr sexp_argument_type ARGUMENT_VALUE = SEXP_ARG_ARGUMENT_VALUE;
// Position 0 of "set-skybox-model", the one argument that row requires.
constexpr sexp_argument_type SKYBOX_MODEL = SEXP_ARG_SKYBOX_MODEL;
// Lets an operator create something without an owner or target. "beam-create" has it twice, at
// position 1 and at position 6, and "weapon-create" has it at 0.
constexpr sexp_argument_type SHIP_OR_NONE = SEXP_ARG_SHIP_OR_NONE;
// Position 0 of "add-background-bitmap". Seven POSITIVE values follow, and an optional variable at
// position 8, which gives the row its maximum of 9.
constexpr sexp_argument_type BACKGROUND_BITMAP = SEXP_ARG_BACKGROUND_BITMAP;
// Position 0 of "add-sun-bitmap". Four POSITIVE values and an optional variable follow, so the
// variable is at position 5 here, not at 8 as in the row for background bitmaps.
constexpr sexp_argument_type SUN_BITMAP = SEXP_ARG_SUN_BITMAP;
// The single argument of "nebula-change-storm". Patterns and poofs have types of their own, so the
// three nebula rows draw on separate lists.
constexpr sexp_argument_type NEBULA_STORM_TYPE = SEXP_ARG_NEBULA_STORM_TYPE;
// Position 0 of "nebula-toggle-poof"; the switch at position 1 says which way to set it, so one
// row does for both directions.
constexpr sexp_argument_type NEBULA_POOF = SEXP_ARG_NEBULA_POOF;
// Filled in up to three times in a row. In "turret-set-target-order" the places are positions 2 to
// 4, in "ship-turret-target-order" 1 to 3, and the minimum counts of 2 and 1 let all of them be
// left out.
constexpr sexp_argument_type TURRET_TARGET_ORDER = SEXP_ARG_TURRET_TARGET_ORDER;
// An optional part of an object. In "get-object-x" it is position 1 and the three offsets follow
// at 2 to 4, so a formula that gives offsets without a subsystem needs this form to fill position
// 1.
constexpr sexp_argument_type SUBSYSTEM_OR_NONE = SEXP_ARG_SUBSYSTEM_OR_NONE;
// Position 0 of "set-persona", before the ships that receive it from position 1.
constexpr sexp_argument_type PERSONA = SEXP_ARG_PERSONA;
// Accepts a group of subsystems as well as a single one. Rows such as "sabotage-subsystem" use it,
// while "hits-left-subsystem-specific" stays with SUBSYSTEM because it returns a single figure.
constexpr sexp_argument_type SUBSYSTEM_OR_GROUP = SEXP_ARG_SUBSYSTEM_OR_GROUP;
// Position 0 of "query-orders", where the retired "order" has SHIP_WING. This is one of the
// differences that keep the two rows from being interchangeable.
constexpr sexp_argument_type ORDER_RECIPIENT = SEXP_ARG_ORDER_RECIPIENT;
// A kind of subsystem rather than one of them by name. It is what separates
// "hits-left-subsystem-generic" from "hits-left-subsystem-specific", two rows otherwise equal in
// counts, kind and result.
constexpr sexp_argument_type SUBSYSTEM_TYPE = SEXP_ARG_SUBSYSTEM_TYPE;
// Position 0 of "set-post-effect". One POSITIVE value is required after it and three more may
// follow, which gives the counts 2 and 5.
constexpr sexp_argument_type POST_EFFECT = SEXP_ARG_POST_EFFECT;
// The tail of "turret-set-target-priorities", from position 3. As the minimum is 3, the list may
// be empty, and code that reads it must accept that.
constexpr sexp_argument_type TARGET_PRIORITIES = SEXP_ARG_TARGET_PRIORITIES;
// Position 2 of "set-armor-type", after the ship and a switch. At least one subsystem must follow,
// as the minimum is 4.
constexpr sexp_argument_type ARMOR_TYPE = SEXP_ARG_ARMOR_TYPE;
// Position 11 of "show-subtitle-text", so it is reached only when the optional values before it
// are given as well. Arguments go by position; none can be skipped to get here.
constexpr sexp_argument_type FONT = SEXP_ARG_FONT;
// Position 1 of "hud-display-gauge", after the duration-like POSITIVE at 0. It is not the type
// that "hud-set-retail-gauge-active" uses; that one repeats HUD_GAUGE.
constexpr sexp_argument_type HUD_ELEMENT = SEXP_ARG_HUD_ELEMENT;
// Position 0 of "set-sound-environment" and enough by itself, as the minimum is 1. The pairs of
// option and value come after it.
constexpr sexp_argument_type SOUND_ENVIRONMENT = SEXP_ARG_SOUND_ENVIRONMENT;
// Heads a pair whose second half is a POSITIVE value. In "set-sound-environment" it falls on
// positions 1, 3, 5 and so on; in "update-sound-environment", with nothing listed before the
// pairs, it falls on 0, 2, 4.
constexpr sexp_argument_type SOUND_ENVIRONMENT_OPTION = SEXP_ARG_SOUND_ENVIRONMENT_OPTION;
// Heads the pairs of "set-explosion-option". With the ship at position 0, options fall on odd
// positions and their values on even ones, and the minimum of 3 requires one full pair.
constexpr sexp_argument_type EXPLOSION_OPTION = SEXP_ARG_EXPLOSION_OPTION;
// Position 0 of "adjust-audio-volume", the only argument that row requires; the two POSITIVE
// values after it may be left out.
constexpr sexp_argument_type AUDIO_VOLUME_OPTION = SEXP_ARG_AUDIO_VOLUME_OPTION;
// Used in "has-primary-weapon" and "has-secondary-weapon" at position 1. Other rows that select a
// bank, such as "get-primary-ammo", take a NUMBER there, so code that looks for banks by type
// finds just these two rows.
constexpr sexp_argument_type WEAPON_BANK_NUMBER = SEXP_ARG_WEAPON_BANK_NUMBER;
// The words themselves, or what stands for them, as opposed to the name of a message.
// "show-subtitle-text" has it at 0 and "debug" at 1.
constexpr sexp_argument_type MESSAGE_TEXT = SEXP_ARG_MESSAGE_TEXT;
// Used by the current "hud-set-retail-gauge-active", where it repeats from position 1, and by the
// retired "hud-activate-gauge-type", where it comes first. The switch and the gauge change places
// between the two.
constexpr sexp_argument_type HUD_GAUGE = SEXP_ARG_HUD_GAUGE;
// Its position shifts with the switches around it: 1 in "weapon-set-damage-type" and
// "ship-set-damage-type", 0 in "ship-set-shockwave-damage-type" and "field-set-damage-type".
constexpr sexp_argument_type DAMAGE_TYPE = SEXP_ARG_DAMAGE_TYPE;
// Position 0 of "ship-effect", followed by a NUMBER and then the ships or wings from position 2.
constexpr sexp_argument_type SHIP_EFFECT = SEXP_ARG_SHIP_EFFECT;
// Position 1 of "trigger-submodel-animation". Two numbers are required after it; the switch at 4
// and the subsystem at 5 are optional.
constexpr sexp_argument_type ANIMATION_TYPE = SEXP_ARG_ANIMATION_TYPE;
// The single argument of "set-mission-mood".
constexpr sexp_argument_type MISSION_MOOD = SEXP_ARG_MISSION_MOOD;
// "are-ship-flags-set" asks about several flags of one ship, so the flag is the repeated tail from
// position 1. "alter-ship-flag" sets one flag on several targets, so the flag is at 0 and the
// targets repeat.
constexpr sexp_argument_type SHIP_FLAG = SEXP_ARG_SHIP_FLAG;
// Position 0 of "change-team-color", before a NUMBER and the ships. It is a colour setting and
// distinct from TEAM, which the "change-iff" rows use.
constexpr sexp_argument_type TEAM_COLOR = SEXP_ARG_TEAM_COLOR;
// The single argument of "nebula-change-pattern".
constexpr sexp_argument_type NEBULA_PATTERN = SEXP_ARG_NEBULA_PATTERN;
// Listed six times, at positions 2 to 7 of "set-skybox-model". The row uses a plain list and not a
// repeated tail, so the type stops at position 8 and matches the maximum of 8.
constexpr sexp_argument_type SKYBOX_FLAGS = SEXP_ARG_SKYBOX_FLAGS;
// Also what a Lua operator gets for a parameter declared as "soundentry". In
// "play-sound-from-table" it comes last, at position 3; in "warp-effect" it fills positions 8 and
// 9.
constexpr sexp_argument_type GAME_SOUND = SEXP_ARG_GAME_SOUND;
// Position 9 of "explosion-effect", just before the sound, but position 10 of "warp-effect", just
// after its two sounds. The order is part of what missions have written, so the rows can't be
// aligned.
constexpr sexp_argument_type FIREBALL = SEXP_ARG_FIREBALL;
// Repeated in "for-ship-species", one of the rows that build an argument list from a property of
// ships instead of from listed values.
constexpr sexp_argument_type SPECIES = SEXP_ARG_SPECIES;

using type_list = std::initializer_list<sexp_argument_type>;

// Writes the listed types and then the repeated ones into one array and notes how many at the end
// form the group. For then_every({POSITIVE}, SHIP) the array holds POSITIVE, SHIP, with count 2
// and repeat 1. The group is stored once; sexp_argument_pattern_type works out the later rounds.
// The types array must hold both lists together: "beam-create", "explosion-effect" and
// "warp-effect" need 14 places. All the builders below go through here, so the layout is decided
// in this one function.
constexpr sexp_argument_pattern pattern_of(type_list listed, type_list repeated)
{
    // The empty braces initialise the members, which evaluation at compile time needs and which
    // gives count a definite start for the increments below.
    sexp_argument_pattern pattern{};
    // The listed types must be written first: the reader takes the group's start to be count minus
    // repeat, which is right only if the group lies at the end.
    for (sexp_argument_type type : listed) {
        // The old count is the index and the increment follows, so count is at each moment the
        // number of places filled. Types are stored in one byte, so their values must stay within
        // 255 for the cast back in sexp_argument_pattern_type to restore them.
        pattern.types[pattern.count++] = static_cast<unsigned char>(type);
    }
    // Continues at the same count. With an empty group the loop does nothing and the pattern is a
    // plain list.
    for (sexp_argument_type type : repeated) {
        pattern.types[pattern.count++] = static_cast<unsigned char>(type);
    }
    // Zero means that the types end with the list. A nonzero value doubles as the divisor that
    // wraps later positions back into the group.
    pattern.repeat = static_cast<unsigned char>(repeated.size());
    // Count now covers both parts. In then_repeating({SHIP}, {EXPLOSION_OPTION, POSITIVE}) it is 3
    // and repeat is 2, so the group starts at index 1.
    return pattern;
}

// The positions one by one, as many as the operator's maximum.
constexpr sexp_argument_pattern args(type_list types)
{
    // With no repeated group, positions past the list read as SEXP_ARG_NONE. A row whose maximum
    // is larger than its list would thus accept arguments that have no type, so the two must be
    // changed together.
    return pattern_of(types, {});
}

// Count and repeat are both 0, so each position reads as SEXP_ARG_NONE. Rows with a maximum of 0
// share it.
constexpr sexp_argument_pattern NO_ARGS = args({});

// One type at every position.
constexpr sexp_argument_pattern every(sexp_argument_type type)
{
    // Gives count 1 and repeat 1 with the group starting at 0. Position 7, say, becomes 7 % 1 = 0
    // and so reads the single stored type.
    return pattern_of({}, {type});
}

// The listed positions, then one type at every further position.
constexpr sexp_argument_pattern then_every(type_list listed, sexp_argument_type type)
{
    // For "when" this stores BOOL, ACTION with count 2 and repeat 1. Position 4 lies past the
    // array's used part: the group starts at 1, (4 - 1) % 1 is 0, and the result is ACTION. The
    // row's minimum decides whether the tail may be empty; "when" has 2, which demands one action.
    return pattern_of(listed, {type});
}

// A group of types over and over, in order.
constexpr sexp_argument_pattern repeating(type_list group)
{
    // "send-message-list" stores its four types once. Position 6 gives 6 % 4 = 2, the MESSAGE of
    // the second group. The pattern doesn't check that the last group is complete, so five
    // arguments fit the types although the second group has just begun.
    return pattern_of({}, group);
}

// The listed positions, then a group of types over and over.
constexpr sexp_argument_pattern then_repeating(type_list listed, type_list group)
{
    // "set-sound-environment" stores one listed type and a pair, giving count 3 and repeat 2.
    // Position 4 becomes (4 - 1) % 2 = 1, the second of the pair, hence POSITIVE. Taking 4 % 2
    // without subtracting the listed part would pick the wrong half.
    return pattern_of(listed, group);
}

} // namespace

// Within each menu and submenu the rows stand in the order the menus offer
// them. Retired operators and those of category 0xe00 stand beside their
// newer forms; no menu offers them.
const sexp_builtin_operator Builtin_operators[] = {
    // Arithmetic
    {"+", OP_PLUS, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, every(NUMBER)},
    {"-", OP_MINUS, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, every(NUMBER)},
    {"*", OP_MUL, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, every(NUMBER)},
    {"/", OP_DIV, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, every(NUMBER)},
    {"mod", OP_MOD, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, every(NUMBER)},
    {"rand", OP_RAND, 2, 3, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, args({NUMBER, NUMBER, NUMBER})},
    {"rand-multiple", OP_RAND_MULTIPLE, 2, 3, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER,
     args({NUMBER, NUMBER, NUMBER})},
    {"abs", OP_ABS, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_POSITIVE, args({NUMBER})},
    {"min", OP_MIN, 1, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, every(NUMBER)},
    {"max", OP_MAX, 1, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, every(NUMBER)},
    {"avg", OP_AVG, 1, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, every(NUMBER)},
    {"pow", OP_POW, 2, 2, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, args({NUMBER, POSITIVE})},
    {"signum", OP_SIGNUM, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, args({NUMBER})},
    {"is-nan", OP_IS_NAN, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_BOOL, args({NUMBER})},
    {"nan-to-number", OP_NAN_TO_NUMBER, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_NUMBER, args({NUMBER})},
    {"set-bit", OP_SET_BIT, 2, 2, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({POSITIVE, POSITIVE})},
    {"unset-bit", OP_UNSET_BIT, 2, 2, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({POSITIVE, POSITIVE})},
    {"is-bit-set", OP_IS_BIT_SET, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, args({POSITIVE, POSITIVE})},
    {"bitwise-and", OP_BITWISE_AND, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_POSITIVE,
     every(POSITIVE)},
    {"bitwise-or", OP_BITWISE_OR, 2, OPEN, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_POSITIVE, every(POSITIVE)},
    {"bitwise-not", OP_BITWISE_NOT, 1, 1, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_POSITIVE, args({POSITIVE})},
    {"bitwise-xor", OP_BITWISE_XOR, 2, 2, SEXP_KIND_ARITHMETIC, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({POSITIVE, POSITIVE})},

    // Logical
    {"true", OP_TRUE, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, NO_ARGS},
    {"false", OP_FALSE, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, NO_ARGS},
    {"and", OP_AND, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(BOOL)},
    {"and-in-sequence", OP_AND_IN_SEQUENCE, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(BOOL)},
    {"or", OP_OR, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(BOOL)},
    {"not", OP_NOT, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, args({BOOL})},
    {"xor", OP_XOR, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(BOOL)},
    {"=", OP_EQUALS, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(NUMBER)},
    {"!=", OP_NOT_EQUAL, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(NUMBER)},
    {">", OP_GREATER_THAN, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(NUMBER)},
    {">=", OP_GREATER_OR_EQUAL, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(NUMBER)},
    {"<", OP_LESS_THAN, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(NUMBER)},
    {"<=", OP_LESS_OR_EQUAL, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(NUMBER)},
    {"string-equals", OP_STRING_EQUALS, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(STRING)},
    {"string-greater-than", OP_STRING_GREATER_THAN, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     every(STRING)},
    {"string-less-than", OP_STRING_LESS_THAN, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     every(STRING)},
    {"perform-actions", OP_PERFORM_ACTIONS, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({BOOL}, ACTION)},
    {"has-time-elapsed", OP_HAS_TIME_ELAPSED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({POSITIVE})},

    // Event/Goals
    {"is-goal-true-delay", OP_IS_GOAL_TRUE_DELAY, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({GOAL_NAME, POSITIVE})},
    {"is-goal-false-delay", OP_IS_GOAL_FALSE_DELAY, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({GOAL_NAME, POSITIVE})},
    {"is-goal-incomplete", OP_IS_GOAL_INCOMPLETE, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({GOAL_NAME})},
    {"is-event-true", OP_IS_EVENT_TRUE, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, args({EVENT_NAME})},
    {"is-event-true-delay", OP_IS_EVENT_TRUE_DELAY, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({EVENT_NAME, POSITIVE, BOOL})},
    {"is-event-true-msecs-delay", OP_IS_EVENT_TRUE_MSECS_DELAY, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false,
     RETURNS_BOOL, args({EVENT_NAME, POSITIVE, BOOL})},
    {"is-event-false", OP_IS_EVENT_FALSE, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, args({EVENT_NAME})},
    {"is-event-false-delay", OP_IS_EVENT_FALSE_DELAY, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({EVENT_NAME, POSITIVE, BOOL})},
    {"is-event-false-msecs-delay", OP_IS_EVENT_FALSE_MSECS_DELAY, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false,
     RETURNS_BOOL, args({EVENT_NAME, POSITIVE, BOOL})},
    {"is-event-incomplete", OP_IS_EVENT_INCOMPLETE, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({EVENT_NAME})},
    {"is-previous-goal-true", OP_IS_PREVIOUS_GOAL_TRUE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({MISSION_NAME, GOAL_NAME, BOOL})},
    {"is-previous-goal-false", OP_IS_PREVIOUS_GOAL_FALSE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({MISSION_NAME, GOAL_NAME, BOOL})},
    {"is-previous-goal-incomplete", OP_IS_PREVIOUS_GOAL_INCOMPLETE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false,
     RETURNS_BOOL, args({GOAL_NAME, GOAL_NAME, GOAL_NAME})},
    {"is-previous-event-true", OP_IS_PREVIOUS_EVENT_TRUE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({MISSION_NAME, EVENT_NAME, BOOL})},
    {"is-previous-event-false", OP_IS_PREVIOUS_EVENT_FALSE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({MISSION_NAME, EVENT_NAME, BOOL})},
    {"is-previous-event-incomplete", OP_IS_PREVIOUS_EVENT_INCOMPLETE, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false,
     RETURNS_BOOL, args({MISSION_NAME, EVENT_NAME, BOOL})},
    {"is-destroyed", OP_IS_DESTROYED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(SHIP_WING)},

    // Objectives
    {"is-destroyed-delay", OP_IS_DESTROYED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP_WING)},
    {"was-destroyed-by-delay", OP_WAS_DESTROYED_BY_DELAY, 3, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP)},
    {"is-subsystem-destroyed", OP_IS_SUBSYSTEM_DESTROYED, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP, SUBSYSTEM})},
    {"is-subsystem-destroyed-delay", OP_IS_SUBSYSTEM_DESTROYED_DELAY, 3, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false,
     RETURNS_BOOL, args({SHIP, SUBSYSTEM, POSITIVE})},
    {"is-disabled", OP_IS_DISABLED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(SHIP)},
    {"is-disabled-delay", OP_IS_DISABLED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP)},
    {"is-disarmed", OP_IS_DISARMED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(SHIP)},
    {"is-disarmed-delay", OP_IS_DISARMED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP)},
    {"has-docked", OP_HAS_DOCKED, 3, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP, SHIP, POSITIVE})},
    {"has-docked-delay", OP_HAS_DOCKED_DELAY, 4, 4, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP, SHIP, POSITIVE, POSITIVE})},
    {"has-undocked", OP_HAS_UNDOCKED, 3, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP, SHIP, POSITIVE})},
    {"has-undocked-delay", OP_HAS_UNDOCKED_DELAY, 4, 4, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP, SHIP, POSITIVE, POSITIVE})},
    {"has-arrived", OP_HAS_ARRIVED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(SHIP_WING)},
    {"has-arrived-delay", OP_HAS_ARRIVED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP_WING)},
    {"has-departed", OP_HAS_DEPARTED, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(SHIP_WING)},
    {"has-departed-delay", OP_HAS_DEPARTED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP_WING)},
    {"are-waypoints-done", OP_ARE_WAYPOINTS_DONE, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP_WING, WAYPOINT_PATH})},
    {"are-waypoints-done-delay", OP_ARE_WAYPOINTS_DONE_DELAY, 3, 4, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP_WING, WAYPOINT_PATH, POSITIVE, POSITIVE})},
    {"is-nav-visited", OP_IS_NAV_VISITED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, args({STRING})},
    {"ship-type-destroyed", OP_SHIP_TYPE_DESTROYED, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({POSITIVE, SHIP_TYPE})},
    {"percent-ships-destroyed", OP_PERCENT_SHIPS_DESTROYED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP_WING)},
    {"percent-ships-disabled", OP_PERCENT_SHIPS_DISABLED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP)},
    {"percent-ships-disarmed", OP_PERCENT_SHIPS_DISARMED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP)},
    {"percent-ships-departed", OP_PERCENT_SHIPS_DEPARTED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP_WING)},
    {"percent-ships-arrived", OP_PERCENT_SHIPS_ARRIVED, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP_WING)},
    {"depart-node-delay", OP_DEPART_NODE_DELAY, 3, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     then_every({POSITIVE, JUMP_NODE_NAME}, SHIP)},
    {"destroyed-or-departed-delay", OP_DESTROYED_OR_DEPARTED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false,
     RETURNS_BOOL, then_every({POSITIVE}, SHIP_WING)},
    {"is-cargo-known", OP_IS_CARGO_KNOWN, 1, OPEN, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, every(SHIP)},

    // Time
    {"time-ship-destroyed", OP_TIME_SHIP_DESTROYED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({SHIP})},
    {"time-ship-arrived", OP_TIME_SHIP_ARRIVED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({SHIP})},
    {"time-ship-departed", OP_TIME_SHIP_DEPARTED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({SHIP})},
    {"time-wing-destroyed", OP_TIME_WING_DESTROYED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({WING})},
    {"time-wing-arrived", OP_TIME_WING_ARRIVED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({WING})},
    {"time-wing-departed", OP_TIME_WING_DEPARTED, 1, 1, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({WING})},
    {"mission-time", OP_MISSION_TIME, 0, 0, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE, NO_ARGS},
    {"mission-time-msecs", OP_MISSION_TIME_MSECS, 0, 0, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     NO_ARGS},
    {"time-docked", OP_TIME_DOCKED, 3, 3, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({SHIP, SHIP, POSITIVE})},
    {"time-undocked", OP_TIME_UNDOCKED, 3, 3, SEXP_KIND_INTEGER, NO_SUBMENU, false, RETURNS_POSITIVE,
     args({SHIP, SHIP, POSITIVE})},

    // Status / Mission
    {"num-ships-in-battle", OP_NUM_SHIPS_IN_BATTLE, 0, OPEN, SEXP_KIND_INTEGER, 0x800, false, RETURNS_POSITIVE,
     every(SHIP_WING_TEAM)},
    {"num-ships-in-wing", OP_NUM_SHIPS_IN_WING, 1, OPEN, SEXP_KIND_INTEGER, 0x800, false, RETURNS_POSITIVE,
     every(WING)},
    {"directive-value", OP_DIRECTIVE_VALUE, 1, 2, SEXP_KIND_INTEGER, 0x800, false, RETURNS_BOOL, args({NUMBER, BOOL})},
    {"get-hotkey", OP_GET_HOTKEY, 1, 1, SEXP_KIND_INTEGER, 0x800, false, RETURNS_NUMBER, args({SHIP_WING})},

    // Status / Player
    {"was-promotion-granted", OP_WAS_PROMOTION_GRANTED, 0, 1, SEXP_KIND_BOOLEAN, 0x801, false, RETURNS_BOOL,
     args({NONE})},
    {"was-medal-granted", OP_WAS_MEDAL_GRANTED, 0, 1, SEXP_KIND_BOOLEAN, 0x801, false, RETURNS_BOOL,
     args({MEDAL_NAME})},
    {"skill-level-at-least", OP_SKILL_LEVEL_AT_LEAST, 1, 1, SEXP_KIND_BOOLEAN, 0x801, false, RETURNS_BOOL,
     args({SKILL_LEVEL})},
    {"num_kills", OP_NUM_KILLS, 1, 1, SEXP_KIND_INTEGER, 0x801, false, RETURNS_POSITIVE, args({SHIP})},
    {"num_assists", OP_NUM_ASSISTS, 1, 1, SEXP_KIND_INTEGER, 0x801, false, RETURNS_POSITIVE, args({SHIP})},
    {"num_type_kills", OP_NUM_TYPE_KILLS, 2, 2, SEXP_KIND_INTEGER, 0x801, false, RETURNS_POSITIVE,
     args({SHIP, SHIP_TYPE})},
    {"num_class_kills", OP_NUM_CLASS_KILLS, 2, 2, SEXP_KIND_INTEGER, 0x801, false, RETURNS_POSITIVE,
     args({SHIP, SHIP_CLASS_NAME})},
    {"ship_score", OP_SHIP_SCORE, 1, 1, SEXP_KIND_INTEGER, 0x801, false, RETURNS_POSITIVE, args({SHIP})},
    {"time-elapsed-last-order", OP_TIME_ELAPSED_LAST_ORDER, 2, 2, SEXP_KIND_INTEGER, 0x801, false, RETURNS_BOOL,
     args({POSITIVE, SHIP_WING})},
    {"player-is-cheating", OP_PLAYER_IS_CHEATING, 0, 0, SEXP_KIND_BOOLEAN, 0x801, false, RETURNS_BOOL, NO_ARGS},

    // Status / Multiplayer
    {"num-players", OP_NUM_PLAYERS, 0, 0, SEXP_KIND_INTEGER, 0x802, false, RETURNS_POSITIVE, NO_ARGS},
    {"team-score", OP_TEAM_SCORE, 1, 1, SEXP_KIND_INTEGER, 0x802, false, RETURNS_POSITIVE, args({POSITIVE})},
    {"ship-deaths", OP_SHIP_DEATHS, 1, 1, SEXP_KIND_INTEGER, 0x802, false, RETURNS_POSITIVE, args({SHIP})},
    {"respawns-left", OP_RESPAWNS_LEFT, 1, 1, SEXP_KIND_INTEGER, 0x802, false, RETURNS_POSITIVE, args({SHIP})},
    {"is-player", OP_IS_PLAYER, 2, OPEN, SEXP_KIND_BOOLEAN, 0x802, false, RETURNS_BOOL, then_every({BOOL}, SHIP)},

    // Status / Ship Status
    {"is-in-mission", OP_IS_IN_MISSION, 1, OPEN, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL, every(STRING)},
    {"is-docked", OP_IS_DOCKED, 1, OPEN, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL, every(SHIP)},
    {"is-ship-visible", OP_IS_SHIP_VISIBLE, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_POSITIVE, args({SHIP})},
    {"is-ship-stealthy", OP_IS_SHIP_STEALTHY, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL, args({SHIP})},
    {"is-friendly-stealth-visible", OP_IS_FRIENDLY_STEALTH_VISIBLE, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL,
     args({SHIP})},
    {"is-iff", OP_IS_IFF, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL, then_every({TEAM}, SHIP_WING)},
    {"is-ai-class", OP_IS_AI_CLASS, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL,
     then_every({AI_CLASS, SHIP}, SUBSYSTEM)},
    {"is-ship-type", OP_IS_SHIP_TYPE, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL,
     then_every({SHIP_TYPE}, SHIP)},
    {"is-ship-class", OP_IS_SHIP_CLASS, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL,
     then_every({SHIP_CLASS_NAME}, SHIP)},
    {"is-facing", OP_IS_FACING, 3, 4, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL,
     args({SHIP, SHIP_OR_POINT, POSITIVE, POSITIVE})},
    {"is_tagged", OP_IS_TAGGED, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL, args({SHIP})},
    {"has-been-tagged-delay", OP_HAS_BEEN_TAGGED_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP)},
    {"are-ship-flags-set", OP_ARE_SHIP_FLAGS_SET, 2, OPEN, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL,
     then_every({SHIP}, SHIP_FLAG)},
    {"get-throttle-speed", OP_GET_THROTTLE_SPEED, 1, 1, SEXP_KIND_INTEGER, 0x803, false, RETURNS_NUMBER, args({SHIP})},
    {"current-speed", OP_CURRENT_SPEED, 1, 1, SEXP_KIND_INTEGER, 0x803, false, RETURNS_POSITIVE, args({SHIP_WING})},
    {"is-nav-linked", OP_IS_NAV_LINKED, 1, 1, SEXP_KIND_BOOLEAN, 0x803, false, RETURNS_BOOL, args({SHIP})},

    // Status / Weapons, Shields, and Engines
    {"has-primary-weapon", OP_HAS_PRIMARY_WEAPON, 3, OPEN, SEXP_KIND_BOOLEAN, 0x804, false, RETURNS_BOOL,
     then_every({SHIP, WEAPON_BANK_NUMBER}, WEAPON_NAME)},
    {"has-secondary-weapon", OP_HAS_SECONDARY_WEAPON, 3, OPEN, SEXP_KIND_BOOLEAN, 0x804, false, RETURNS_BOOL,
     then_every({SHIP, WEAPON_BANK_NUMBER}, WEAPON_NAME)},
    {"is-primary-selected", OP_IS_PRIMARY_SELECTED, 2, 2, SEXP_KIND_BOOLEAN, 0x804, false, RETURNS_BOOL,
     args({SHIP, NUMBER})},
    {"is-secondary-selected", OP_IS_SECONDARY_SELECTED, 2, 2, SEXP_KIND_BOOLEAN, 0x804, false, RETURNS_BOOL,
     args({SHIP, NUMBER})},
    {"primary-fired-since", OP_PRIMARY_FIRED_SINCE, 3, 3, SEXP_KIND_INTEGER, 0x804, false, RETURNS_BOOL,
     args({SHIP, POSITIVE, POSITIVE})},
    {"secondary-fired-since", OP_SECONDARY_FIRED_SINCE, 3, 3, SEXP_KIND_INTEGER, 0x804, false, RETURNS_BOOL,
     args({SHIP, POSITIVE, POSITIVE})},
    {"primary-ammo-pct", OP_PRIMARY_AMMO_PCT, 2, 2, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP, NUMBER})},
    {"secondary-ammo-pct", OP_SECONDARY_AMMO_PCT, 2, 2, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP, NUMBER})},
    {"get-primary-ammo", OP_GET_PRIMARY_AMMO, 2, 2, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP, NUMBER})},
    {"get-secondary-ammo", OP_GET_SECONDARY_AMMO, 2, 2, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP, NUMBER})},
    {"get-num-countermeasures", OP_GET_NUM_COUNTERMEASURES, 1, 1, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP})},
    {"weapon-energy-pct", OP_WEAPON_ENERGY_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE, args({SHIP})},
    {"afterburner-energy-pct", OP_AFTERBURNER_ENERGY_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP})},
    {"shield-recharge-pct", OP_SHIELD_RECHARGE_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP})},
    {"weapon-recharge-pct", OP_WEAPON_RECHARGE_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP})},
    {"engine-recharge-pct", OP_ENGINE_RECHARGE_PCT, 1, 1, SEXP_KIND_INTEGER, 0x804, false, RETURNS_POSITIVE,
     args({SHIP})},
    {"shield-quad-low", OP_SHIELD_QUAD_LOW, 2, 2, SEXP_KIND_INTEGER, 0x804, false, RETURNS_BOOL, args({SHIP, NUMBER})},
    {"get-ets-value", OP_GET_ETS_VALUE, 2, 2, SEXP_KIND_ACTION, 0x804, false, RETURNS_POSITIVE, args({STRING, SHIP})},
    {"is-in-turret-fov", OP_IS_IN_TURRET_FOV, 3, 4, SEXP_KIND_BOOLEAN, 0x804, false, RETURNS_BOOL,
     args({SHIP, SHIP, SUBSYSTEM, POSITIVE})},

    // Status / Cargo
    {"is-cargo-known-delay", OP_IS_CARGO_KNOWN_DELAY, 2, OPEN, SEXP_KIND_BOOLEAN, 0x805, false, RETURNS_BOOL,
     then_every({POSITIVE}, SHIP)},
    {"cap-subsys-cargo-known-delay", OP_CAP_SUBSYS_CARGO_KNOWN_DELAY, 3, OPEN, SEXP_KIND_BOOLEAN, 0x805, false,
     RETURNS_BOOL, then_every({POSITIVE, SHIP}, SUBSYSTEM)},
    {"is-cargo", OP_IS_CARGO, 2, 3, SEXP_KIND_BOOLEAN, 0x805, false, RETURNS_BOOL, args({CARGO, SHIP, SUBSYSTEM})},

    // Status / Damage
    {"shields-left", OP_SHIELDS_LEFT, 1, 1, SEXP_KIND_INTEGER, 0x806, false, RETURNS_POSITIVE, args({SHIP})},
    {"hits-left", OP_HITS_LEFT, 1, 1, SEXP_KIND_INTEGER, 0x806, false, RETURNS_POSITIVE, args({SHIP})},
    {"hits-left-subsystem", OP_HITS_LEFT_SUBSYSTEM, 2, 3, SEXP_KIND_INTEGER, 0x806, true, RETURNS_POSITIVE,
     args({SHIP, SUBSYSTEM, BOOL})},
    {"hits-left-subsystem-generic", OP_HITS_LEFT_SUBSYSTEM_GENERIC, 2, 2, SEXP_KIND_INTEGER, 0x806, false,
     RETURNS_POSITIVE, args({SHIP, SUBSYSTEM_TYPE})},
    {"hits-left-subsystem-specific", OP_HITS_LEFT_SUBSYSTEM_SPECIFIC, 2, 2, SEXP_KIND_INTEGER, 0x806, false,
     RETURNS_POSITIVE, args({SHIP, SUBSYSTEM})},
    {"sim-hits-left", OP_SIM_HITS_LEFT, 1, 1, SEXP_KIND_INTEGER, 0x806, false, RETURNS_POSITIVE, args({SHIP})},
    {"get-damage-caused", OP_GET_DAMAGE_CAUSED, 2, OPEN, SEXP_KIND_INTEGER, 0x806, false, RETURNS_POSITIVE,
     every(SHIP)},

    // Status / Distance and Coordinates
    {"distance", OP_DISTANCE, 2, 2, SEXP_KIND_INTEGER, 0x807, true, RETURNS_POSITIVE,
     args({SHIP_WING_ANY_TEAM_POINT, SHIP_WING_ANY_TEAM_POINT})},
    {"distance-to-center", OP_DISTANCE_TO_CENTER, 2, 2, SEXP_KIND_INTEGER, 0x807, false, RETURNS_POSITIVE,
     args({SHIP_WING_ANY_TEAM_POINT, SHIP_WING_ANY_TEAM_POINT})},
    {"distance-to-bbox", OP_DISTANCE_TO_BBOX, 2, 2, SEXP_KIND_INTEGER, 0x807, false, RETURNS_POSITIVE,
     args({SHIP_WING_ANY_TEAM_POINT, SHIP_WING_ANY_TEAM_POINT})},
    {"distance-center-to-subsystem", OP_DISTANCE_CENTER_TO_SUBSYSTEM, 3, 3, SEXP_KIND_INTEGER, 0x807, false,
     RETURNS_POSITIVE, args({SHIP_WING_ANY_TEAM_POINT, SHIP, SUBSYSTEM})},
    {"distance-bbox-to-subsystem", OP_DISTANCE_BBOX_TO_SUBSYSTEM, 3, 3, SEXP_KIND_INTEGER, 0x807, false,
     RETURNS_POSITIVE, args({SHIP_WING_ANY_TEAM_POINT, SHIP, SUBSYSTEM})},
    {"distance-to-nav", OP_DISTANCE_TO_NAV, 1, 1, SEXP_KIND_INTEGER, 0x807, false, RETURNS_POSITIVE, args({STRING})},
    {"num-within-box", OP_NUM_WITHIN_BOX, 7, OPEN, SEXP_KIND_INTEGER, 0x807, false, RETURNS_POSITIVE,
     then_every({NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, POSITIVE}, SHIP_WING)},
    {"is-in-box", OP_IS_IN_BOX, 7, 8, SEXP_KIND_INTEGER, 0x807, false, RETURNS_BOOL,
     args({SHIP_WING_POINT, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, SHIP})},
    {"special-warp-dist", OP_SPECIAL_WARP_DIST, 1, 1, SEXP_KIND_INTEGER, 0x807, false, RETURNS_POSITIVE, args({SHIP})},
    {"get-object-x", OP_GET_OBJECT_X, 1, 5, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER,
     args({SHIP_WING_POINT, SUBSYSTEM_OR_NONE, NUMBER, NUMBER, NUMBER})},
    {"get-object-y", OP_GET_OBJECT_Y, 1, 5, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER,
     args({SHIP_WING_POINT, SUBSYSTEM_OR_NONE, NUMBER, NUMBER, NUMBER})},
    {"get-object-z", OP_GET_OBJECT_Z, 1, 5, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER,
     args({SHIP_WING_POINT, SUBSYSTEM_OR_NONE, NUMBER, NUMBER, NUMBER})},
    {"get-object-pitch", OP_GET_OBJECT_PITCH, 1, 1, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER, args({SHIP_WING})},
    {"get-object-bank", OP_GET_OBJECT_BANK, 1, 1, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER, args({SHIP_WING})},
    {"get-object-heading", OP_GET_OBJECT_HEADING, 1, 1, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER,
     args({SHIP_WING})},
    {"get-object-speed-x", OP_GET_OBJECT_SPEED_X, 1, 2, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER,
     args({SHIP_WING, BOOL})},
    {"get-object-speed-y", OP_GET_OBJECT_SPEED_Y, 1, 2, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER,
     args({SHIP_WING, BOOL})},
    {"get-object-speed-z", OP_GET_OBJECT_SPEED_Z, 1, 2, SEXP_KIND_INTEGER, 0x807, false, RETURNS_NUMBER,
     args({SHIP_WING, BOOL})},

    // Status / Variables
    {"string-to-int", OP_STRING_TO_INT, 1, 1, SEXP_KIND_INTEGER, 0x808, false, RETURNS_NUMBER, args({STRING})},
    {"string-get-length", OP_STRING_GET_LENGTH, 1, 1, SEXP_KIND_INTEGER, 0x808, false, RETURNS_POSITIVE,
     args({STRING})},

    // Status / Other
    {"script-eval-num", OP_SCRIPT_EVAL_NUM, 1, 1, SEXP_KIND_INTEGER, 0x809, false, RETURNS_NUMBER, args({STRING})},

    // Change / Messages and Personas
    {"send-message", OP_SEND_MESSAGE, 3, 3, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE,
     args({MESSAGE_SENDER, PRIORITY, MESSAGE})},
    {"send-message-list", OP_SEND_MESSAGE_LIST, 4, OPEN, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE,
     repeating({MESSAGE_SENDER, PRIORITY, MESSAGE, POSITIVE})},
    {"send-random-message", OP_SEND_RANDOM_MESSAGE, 3, OPEN, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE,
     then_every({MESSAGE_SENDER, PRIORITY}, MESSAGE)},
    {"scramble-messages", OP_SCRAMBLE_MESSAGES, 0, OPEN, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE, every(SHIP)},
    {"unscramble-messages", OP_UNSCRAMBLE_MESSAGES, 0, OPEN, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE, every(SHIP)},
    {"disable-builtin-messages", OP_DISABLE_BUILTIN_MESSAGES, 0, OPEN, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE,
     every(MESSAGE_SENDER)},
    {"enable-builtin-messages", OP_ENABLE_BUILTIN_MESSAGES, 0, OPEN, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE,
     every(MESSAGE_SENDER)},
    {"set-persona", OP_SET_PERSONA, 2, OPEN, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE, then_every({PERSONA}, SHIP)},
    {"set-death-message", OP_SET_DEATH_MESSAGE, 1, 1, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE,
     args({MESSAGE_TEXT})},
    {"set-mission-mood", OP_SET_MISSION_MOOD, 1, 1, SEXP_KIND_ACTION, 0x900, false, RETURNS_NONE, args({MISSION_MOOD})},

    // Change / AI Control
    {"add-goal", OP_ADD_GOAL, 2, 2, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE, args({SHIP_WING, AI_GOAL})},
    {"remove-goal", OP_REMOVE_GOAL, 2, 2, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE, args({SHIP_WING, AI_GOAL})},
    {"clear-goals", OP_CLEAR_GOALS, 1, OPEN, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE, every(SHIP_WING)},
    {"good-rearm-time", OP_GOOD_REARM_TIME, 2, 2, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE, args({TEAM, POSITIVE})},
    {"good-secondary-time", OP_GOOD_SECONDARY_TIME, 4, 4, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE,
     args({TEAM, POSITIVE, HUGE_WEAPON, SHIP})},
    {"change-ai-class", OP_CHANGE_AI_CLASS, 2, OPEN, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE,
     then_every({AI_CLASS, SHIP}, SUBSYSTEM)},
    {"player-use-ai", OP_PLAYER_USE_AI, 0, 0, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE, NO_ARGS},
    {"player-not-use-ai", OP_PLAYER_NOT_USE_AI, 0, 0, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE, NO_ARGS},
    {"set-player-orders", OP_SET_PLAYER_ORDERS, 3, OPEN, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE,
     then_every({SHIP, BOOL}, AI_ORDER)},
    {"cap-waypoint-speed", OP_CAP_WAYPOINT_SPEED, 2, 2, SEXP_KIND_ACTION, 0x901, false, RETURNS_NONE,
     args({SHIP, NUMBER})},

    // Change / Ship Status
    {"protect-ship", OP_PROTECT_SHIP, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, every(SHIP)},
    {"unprotect-ship", OP_UNPROTECT_SHIP, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, every(SHIP)},
    {"beam-protect-ship", OP_BEAM_PROTECT_SHIP, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, every(SHIP)},
    {"beam-unprotect-ship", OP_BEAM_UNPROTECT_SHIP, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, every(SHIP)},
    {"turret-protect-ship", OP_TURRET_PROTECT_SHIP, 2, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     then_every({STRING}, SHIP)},
    {"turret-unprotect-ship", OP_TURRET_UNPROTECT_SHIP, 2, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     then_every({STRING}, SHIP)},
    {"ship-invisible", OP_SHIP_INVISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, every(SHIP)},
    {"ship-visible", OP_SHIP_VISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, every(SHIP)},
    {"ship-stealthy", OP_SHIP_STEALTHY, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, every(SHIP)},
    {"ship-unstealthy", OP_SHIP_UNSTEALTHY, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, every(SHIP)},
    {"friendly-stealth-invisible", OP_FRIENDLY_STEALTH_INVISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     every(SHIP)},
    {"friendly-stealth-visible", OP_FRIENDLY_STEALTH_VISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     every(SHIP)},
    {"primitive-sensors-set-range", OP_PRIMITIVE_SENSORS_SET_RANGE, 2, 2, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     args({SHIP, NUMBER})},
    {"ship-targetable-as-bomb", OP_SHIP_TARGETABLE_AS_BOMB, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     every(SHIP)},
    {"ship-untargetable-as-bomb", OP_SHIP_UNTARGETABLE_AS_BOMB, 1, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     every(SHIP)},
    {"kamikaze", OP_KAMIKAZE, 2, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, then_every({POSITIVE}, SHIP_WING)},
    {"change-iff", OP_CHANGE_IFF, 2, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, then_every({TEAM}, SHIP_WING)},
    {"change-iff-color", OP_CHANGE_IFF_COLOR, 6, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     then_every({TEAM, TEAM, POSITIVE, POSITIVE, POSITIVE}, SHIP_WING)},
    {"add-remove-escort", OP_ADD_REMOVE_ESCORT, 2, 2, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     args({SHIP, NUMBER})},
    {"ship-change-alt-name", OP_SHIP_CHANGE_ALT_NAME, 2, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     then_every({STRING}, SHIP_WING)},
    {"ship-change-callsign", OP_SHIP_CHANGE_CALLSIGN, 2, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     then_every({STRING}, SHIP)},
    {"ship-tag", OP_SHIP_TAG, 3, 8, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     args({SHIP, POSITIVE, POSITIVE, SSM_CLASS, NUMBER, NUMBER, NUMBER, TEAM})},
    {"ship-untag", OP_SHIP_UNTAG, 1, 1, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE, args({SHIP})},
    {"set-arrival-info", OP_SET_ARRIVAL_INFO, 2, 7, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     args({SHIP_WING, ARRIVAL_LOCATION, ARRIVAL_ANCHOR, NUMBER, POSITIVE, POSITIVE, BOOL})},
    {"set-departure-info", OP_SET_DEPARTURE_INFO, 2, 6, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     args({SHIP_WING, DEPARTURE_LOCATION, SHIP_WITH_BAY, NUMBER, NUMBER, BOOL})},
    {"alter-ship-flag", OP_ALTER_SHIP_FLAG, 3, OPEN, SEXP_KIND_ACTION, 0x902, false, RETURNS_NONE,
     then_every({SHIP_FLAG, BOOL, BOOL}, SHIP_WING_TEAM)},

    // Change / Weapons, Shields, and Engines
    {"set-weapon-energy", OP_SET_WEAPON_ENERGY, 2, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     then_every({POSITIVE}, SHIP)},
    {"set-shield-energy", OP_SET_SHIELD_ENERGY, 2, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     then_every({POSITIVE}, SHIP)},
    {"set-player-throttle-speed", OP_SET_PLAYER_THROTTLE_SPEED, 2, 2, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     args({SHIP, POSITIVE})},
    {"set-afterburner-energy", OP_SET_AFTERBURNER_ENERGY, 2, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     then_every({POSITIVE}, SHIP)},
    {"set-subspace-drive", OP_SET_SUBSPACE_DRIVE, 2, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     then_every({BOOL}, SHIP)},
    {"set-primary-weapon", OP_SET_PRIMARY_WEAPON, 3, 5, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     args({SHIP, NUMBER, WEAPON_NAME, NUMBER, NUMBER})},
    {"set-secondary-weapon", OP_SET_SECONDARY_WEAPON, 3, 5, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     args({SHIP, NUMBER, WEAPON_NAME, NUMBER, NUMBER})},
    {"set-primary-ammo", OP_SET_PRIMARY_AMMO, 3, 4, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     args({SHIP, NUMBER, NUMBER, NUMBER})},
    {"set-secondary-ammo", OP_SET_SECONDARY_AMMO, 3, 4, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     args({SHIP, NUMBER, NUMBER, NUMBER})},
    {"set-num-countermeasures", OP_SET_NUM_COUNTERMEASURES, 2, 2, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     args({SHIP, POSITIVE})},
    {"lock-primary-weapon", OP_LOCK_PRIMARY_WEAPON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"unlock-primary-weapon", OP_UNLOCK_PRIMARY_WEAPON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     every(SHIP)},
    {"lock-secondary-weapon", OP_LOCK_SECONDARY_WEAPON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     every(SHIP)},
    {"unlock-secondary-weapon", OP_UNLOCK_SECONDARY_WEAPON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     every(SHIP)},
    {"lock-afterburner", OP_LOCK_AFTERBURNER, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"unlock-afterburner", OP_UNLOCK_AFTERBURNER, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"shields-on", OP_SHIELDS_ON, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"shields-off", OP_SHIELDS_OFF, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"force-glide", OP_FORCE_GLIDE, 2, 2, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, args({SHIP, BOOL})},
    {"disable-ets", OP_DISABLE_ETS, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"enable-ets", OP_ENABLE_ETS, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"break-warp", OP_BREAK_WARP, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"fix-warp", OP_FIX_WARP, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"never-warp", OP_NEVER_WARP, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"allow-warp", OP_ALLOW_WARP, 1, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE, every(SHIP)},
    {"special-warpout-name", OP_SPECIAL_WARPOUT_NAME, 2, 2, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     args({SHIP, SHIP})},
    {"set-ets-values", OP_SET_ETS_VALUES, 4, OPEN, SEXP_KIND_ACTION, 0x903, false, RETURNS_NONE,
     then_every({POSITIVE, POSITIVE, POSITIVE}, SHIP)},
    {"get-power-output", OP_GET_POWER_OUTPUT, 1, 1, SEXP_KIND_ACTION, 0x903, false, RETURNS_POSITIVE, args({SHIP})},

    // Change / Subsystems and Health
    {"ship-invulnerable", OP_SHIP_INVULNERABLE, 1, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE, every(SHIP)},
    {"ship-vulnerable", OP_SHIP_VULNERABLE, 1, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE, every(SHIP)},
    {"ship-guardian", OP_SHIP_GUARDIAN, 1, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE, every(SHIP)},
    {"ship-no-guardian", OP_SHIP_NO_GUARDIAN, 1, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE, every(SHIP)},
    {"ship-guardian-threshold", OP_SHIP_GUARDIAN_THRESHOLD, 2, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({POSITIVE}, SHIP)},
    {"ship-subsys-guardian-threshold", OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD, 3, OPEN, SEXP_KIND_ACTION, 0x904, false,
     RETURNS_NONE, then_every({POSITIVE, SHIP}, SUBSYSTEM_OR_GROUP)},
    {"self-destruct", OP_SELF_DESTRUCT, 1, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE, every(SHIP)},
    {"destroy-instantly", OP_DESTROY_INSTANTLY, 1, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE, every(SHIP)},
    {"destroy-subsys-instantly", OP_DESTROY_SUBSYS_INSTANTLY, 2, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP}, SUBSYSTEM_OR_GROUP)},
    {"sabotage-subsystem", OP_SABOTAGE_SUBSYSTEM, 3, 3, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM_OR_GROUP, POSITIVE})},
    {"repair-subsystem", OP_REPAIR_SUBSYSTEM, 3, 5, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM_OR_GROUP, POSITIVE, BOOL, BOOL})},
    {"ship-copy-damage", OP_SHIP_COPY_DAMAGE, 2, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE, every(SHIP)},
    {"set-subsystem-strength", OP_SET_SUBSYSTEM_STRENGTH, 3, 5, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM_OR_GROUP, POSITIVE, BOOL, BOOL})},
    {"subsys-set-random", OP_SUBSYS_SET_RANDOM, 3, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP, NUMBER, NUMBER}, SUBSYSTEM)},
    {"lock-rotating-subsystem", OP_LOCK_ROTATING_SUBSYSTEM, 2, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP}, ROTATING_SUBSYSTEM)},
    {"free-rotating-subsystem", OP_FREE_ROTATING_SUBSYSTEM, 2, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP}, ROTATING_SUBSYSTEM)},
    {"reverse-rotating-subsystem", OP_REVERSE_ROTATING_SUBSYSTEM, 2, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP}, ROTATING_SUBSYSTEM)},
    {"rotating-subsys-set-turn-time", OP_ROTATING_SUBSYS_SET_TURN_TIME, 3, OPEN, SEXP_KIND_ACTION, 0x904, false,
     RETURNS_NONE, then_every({SHIP, ROTATING_SUBSYSTEM, NUMBER}, POSITIVE)},
    {"trigger-submodel-animation", OP_TRIGGER_SUBMODEL_ANIMATION, 4, 6, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     args({SHIP, ANIMATION_TYPE, NUMBER, NUMBER, BOOL, SUBSYSTEM})},
    {"change-subsystem-name", OP_CHANGE_SUBSYSTEM_NAME, 3, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP, STRING}, SUBSYSTEM)},
    {"ship-subsys-targetable", OP_SHIP_SUBSYS_TARGETABLE, 2, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP}, SUBSYSTEM_OR_GROUP)},
    {"ship-subsys-untargetable", OP_SHIP_SUBSYS_UNTARGETABLE, 2, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP}, SUBSYSTEM_OR_GROUP)},
    {"ship-subsys-no-replace", OP_SHIP_SUBSYS_NO_REPLACE, 3, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP, BOOL}, SUBSYSTEM_OR_GROUP)},
    {"ship-subsys-no-live-debris", OP_SHIP_SUBSYS_NO_LIVE_DEBRIS, 3, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP, BOOL}, SUBSYSTEM_OR_GROUP)},
    {"ship-subsys-vanish", OP_SHIP_SUBSYS_VANISH, 3, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP, BOOL}, SUBSYSTEM_OR_GROUP)},
    {"ship-subsys-ignore_if_dead", OP_SHIP_SUBSYS_IGNORE_IF_DEAD, 3, OPEN, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     then_every({SHIP, BOOL}, SUBSYSTEM_OR_GROUP)},
    {"awacs-set-radius", OP_AWACS_SET_RADIUS, 3, 3, SEXP_KIND_ACTION, 0x904, false, RETURNS_NONE,
     args({SHIP, AWACS_SUBSYSTEM, NUMBER})},

    // Change / Cargo
    {"transfer-cargo", OP_TRANSFER_CARGO, 2, 2, SEXP_KIND_ACTION, 0x905, false, RETURNS_NONE, args({SHIP, SHIP})},
    {"exchange-cargo", OP_EXCHANGE_CARGO, 2, 2, SEXP_KIND_ACTION, 0x905, false, RETURNS_NONE, args({SHIP, SHIP})},
    {"set-cargo", OP_SET_CARGO, 2, 3, SEXP_KIND_ACTION, 0x905, false, RETURNS_NONE, args({CARGO, SHIP, SUBSYSTEM})},
    {"jettison-cargo-delay", OP_JETTISON_CARGO_DELAY, 2, OPEN, SEXP_KIND_ACTION, 0x905, true, RETURNS_NONE,
     then_every({SHIP, POSITIVE}, SHIP)},
    {"jettison-cargo", OP_JETTISON_CARGO, 1, OPEN, SEXP_KIND_ACTION, 0x905, false, RETURNS_NONE,
     then_every({SHIP, POSITIVE}, SHIP)},
    {"set-docked", OP_SET_DOCKED, 4, 4, SEXP_KIND_ACTION, 0x905, false, RETURNS_NONE,
     args({SHIP, DOCKER_POINT, SHIP, DOCKEE_POINT})},
    {"cargo-no-deplete", OP_CARGO_NO_DEPLETE, 1, 2, SEXP_KIND_ACTION, 0x905, false, RETURNS_NONE, args({SHIP, NUMBER})},
    {"set-scanned", OP_SET_SCANNED, 1, 2, SEXP_KIND_ACTION, 0x905, false, RETURNS_NONE, args({SHIP, SUBSYSTEM})},
    {"set-unscanned", OP_SET_UNSCANNED, 1, 2, SEXP_KIND_ACTION, 0x905, false, RETURNS_NONE, args({SHIP, SUBSYSTEM})},

    // Change / Armor and Damage Types
    {"set-armor-type", OP_SET_ARMOR_TYPE, 4, OPEN, SEXP_KIND_ACTION, 0x906, false, RETURNS_NONE,
     then_every({SHIP, BOOL, ARMOR_TYPE}, SUBSYSTEM)},
    {"weapon-set-damage-type", OP_WEAPON_SET_DAMAGE_TYPE, 4, OPEN, SEXP_KIND_ACTION, 0x906, false, RETURNS_NONE,
     then_every({BOOL, DAMAGE_TYPE, BOOL}, WEAPON_NAME)},
    {"ship-set-damage-type", OP_SHIP_SET_DAMAGE_TYPE, 4, OPEN, SEXP_KIND_ACTION, 0x906, false, RETURNS_NONE,
     then_every({BOOL, DAMAGE_TYPE, BOOL}, SHIP)},
    {"ship-set-shockwave-damage-type", OP_SHIP_SET_SHOCKWAVE_DAMAGE_TYPE, 3, OPEN, SEXP_KIND_ACTION, 0x906, false,
     RETURNS_NONE, then_every({DAMAGE_TYPE, BOOL}, SHIP_CLASS_NAME)},
    {"field-set-damage-type", OP_FIELD_SET_DAMAGE_TYPE, 2, 2, SEXP_KIND_ACTION, 0x906, false, RETURNS_NONE,
     args({DAMAGE_TYPE, BOOL})},

    // Change / Beams and Turrets
    {"fire-beam", OP_FIRE_BEAM, 3, 5, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM, SHIP, SUBSYSTEM, BOOL})},
    {"fire-beam-at-coordinates", OP_FIRE_BEAM_AT_COORDINATES, 5, 9, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM, NUMBER, NUMBER, NUMBER, BOOL, NUMBER, NUMBER, NUMBER})},
    {"beam-create", OP_BEAM_CREATE, 7, 14, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     args({WEAPON_NAME, SHIP_OR_NONE, TEAM, NUMBER, NUMBER, NUMBER, SHIP_OR_NONE, SUBSYSTEM_OR_NONE, NUMBER, NUMBER,
           NUMBER, NUMBER, NUMBER, NUMBER})},
    {"beam-free", OP_BEAM_FREE, 2, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE, then_every({SHIP}, SUBSYSTEM)},
    {"beam-free-all", OP_BEAM_FREE_ALL, 1, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE, every(SHIP)},
    {"beam-lock", OP_BEAM_LOCK, 2, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE, then_every({SHIP}, SUBSYSTEM)},
    {"beam-lock-all", OP_BEAM_LOCK_ALL, 1, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE, every(SHIP)},
    {"turret-free", OP_TURRET_FREE, 2, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     then_every({SHIP}, SUBSYSTEM)},
    {"turret-free-all", OP_TURRET_FREE_ALL, 1, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE, every(SHIP)},
    {"turret-lock", OP_TURRET_LOCK, 2, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     then_every({SHIP}, SUBSYSTEM)},
    {"turret-lock-all", OP_TURRET_LOCK_ALL, 1, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE, every(SHIP)},
    {"turret-tagged-only", OP_TURRET_TAGGED_ONLY, 1, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE, every(SHIP)},
    {"turret-tagged-clear", OP_TURRET_TAGGED_CLEAR, 1, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE, every(SHIP)},
    {"turret-tagged-specific", OP_TURRET_TAGGED_SPECIFIC, 2, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     then_every({SHIP}, SUBSYSTEM)},
    {"turret-tagged-clear-specific", OP_TURRET_TAGGED_CLEAR_SPECIFIC, 2, OPEN, SEXP_KIND_ACTION, 0x907, false,
     RETURNS_NONE, then_every({SHIP}, SUBSYSTEM)},
    {"turret-change-weapon", OP_TURRET_CHANGE_WEAPON, 5, 5, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM, WEAPON_NAME, POSITIVE, POSITIVE})},
    {"turret-set-direction-preference", OP_TURRET_SET_DIRECTION_PREFERENCE, 3, OPEN, SEXP_KIND_ACTION, 0x907, false,
     RETURNS_NONE, then_every({SHIP, NUMBER}, SUBSYSTEM)},
    {"turret-set-rate-of-fire", OP_TURRET_SET_RATE_OF_FIRE, 3, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     then_every({SHIP, NUMBER}, SUBSYSTEM)},
    {"turret-set-optimum-range", OP_TURRET_SET_OPTIMUM_RANGE, 3, OPEN, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     then_every({SHIP, NUMBER}, SUBSYSTEM)},
    {"turret-set-target-priorities", OP_TURRET_SET_TARGET_PRIORITIES, 3, OPEN, SEXP_KIND_ACTION, 0x907, false,
     RETURNS_NONE, then_every({SHIP, SUBSYSTEM, BOOL}, TARGET_PRIORITIES)},
    {"turret-set-target-order", OP_TURRET_SET_TARGET_ORDER, 2, 5, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM, TURRET_TARGET_ORDER, TURRET_TARGET_ORDER, TURRET_TARGET_ORDER})},
    {"ship-turret-target-order", OP_SHIP_TURRET_TARGET_ORDER, 1, 4, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     args({SHIP, TURRET_TARGET_ORDER, TURRET_TARGET_ORDER, TURRET_TARGET_ORDER})},
    {"turret-subsys-target-disable", OP_TURRET_SUBSYS_TARGET_DISABLE, 2, OPEN, SEXP_KIND_ACTION, 0x907, false,
     RETURNS_NONE, then_every({SHIP}, SUBSYSTEM_OR_GROUP)},
    {"turret-subsys-target-enable", OP_TURRET_SUBSYS_TARGET_ENABLE, 2, OPEN, SEXP_KIND_ACTION, 0x907, false,
     RETURNS_NONE, then_every({SHIP}, SUBSYSTEM_OR_GROUP)},
    {"turret-set-primary-ammo", OP_TURRET_SET_PRIMARY_AMMO, 4, 4, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM, NUMBER, NUMBER})},
    {"turret-set-secondary-ammo", OP_TURRET_SET_SECONDARY_AMMO, 4, 4, SEXP_KIND_ACTION, 0x907, false, RETURNS_NONE,
     args({SHIP, SUBSYSTEM, NUMBER, NUMBER})},
    {"turret-get-primary-ammo", OP_TURRET_GET_PRIMARY_AMMO, 3, 3, SEXP_KIND_INTEGER, 0x907, false, RETURNS_POSITIVE,
     args({SHIP, SUBSYSTEM, NUMBER})},
    {"turret-get-secondary-ammo", OP_TURRET_GET_SECONDARY_AMMO, 3, 3, SEXP_KIND_INTEGER, 0x907, false, RETURNS_POSITIVE,
     args({SHIP, SUBSYSTEM, NUMBER})},

    // Change / Models and Textures
    {"change-ship-class", OP_CHANGE_SHIP_CLASS, 2, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     then_every({SHIP_CLASS_NAME}, SHIP)},
    {"deactivate-glow-maps", OP_DEACTIVATE_GLOW_MAPS, 1, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     every(SHIP)},
    {"activate-glow-maps", OP_ACTIVATE_GLOW_MAPS, 1, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE, every(SHIP)},
    {"deactivate-glow-points", OP_DEACTIVATE_GLOW_POINTS, 1, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     every(SHIP)},
    {"activate-glow-points", OP_ACTIVATE_GLOW_POINTS, 1, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     every(SHIP)},
    {"deactivate-glow-point-bank", OP_DEACTIVATE_GLOW_POINT_BANK, 2, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     then_every({SHIP}, POSITIVE)},
    {"activate-glow-point-bank", OP_ACTIVATE_GLOW_POINT_BANK, 2, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     then_every({SHIP}, POSITIVE)},
    {"set-thrusters-status", OP_SET_THRUSTERS_STATUS, 2, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     then_every({BOOL}, SHIP)},
    {"don't-collide-invisible", OP_DONT_COLLIDE_INVISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     every(SHIP)},
    {"collide-invisible", OP_COLLIDE_INVISIBLE, 1, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE, every(SHIP)},
    {"add-to-collision-group", OP_ADD_TO_COLLISION_GROUP, 2, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     then_every({SHIP}, POSITIVE)},
    {"remove-from-collision-group", OP_REMOVE_FROM_COLLISION_GROUP, 2, OPEN, SEXP_KIND_ACTION, 0x908, false,
     RETURNS_NONE, then_every({SHIP}, POSITIVE)},
    {"add-to-collision-group2", OP_ADD_TO_COLLISION_GROUP2, 2, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     then_every({POSITIVE}, SHIP)},
    {"remove-from-collision-group2", OP_REMOVE_FROM_COLLISION_GROUP2, 2, OPEN, SEXP_KIND_ACTION, 0x908, false,
     RETURNS_NONE, then_every({POSITIVE}, SHIP)},
    {"get-collision-group", OP_GET_COLLISION_GROUP, 1, 1, SEXP_KIND_ACTION, 0x908, false, RETURNS_NUMBER, args({SHIP})},
    {"change-team-color", OP_CHANGE_TEAM_COLOR, 3, OPEN, SEXP_KIND_ACTION, 0x908, false, RETURNS_NONE,
     then_every({TEAM_COLOR, NUMBER}, SHIP)},

    // Change / Coordinate Manipulation
    {"set-object-position", OP_SET_OBJECT_POSITION, 4, 4, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE,
     args({SHIP_WING_POINT, NUMBER, NUMBER, NUMBER})},
    {"set-object-orientation", OP_SET_OBJECT_ORIENTATION, 4, 4, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE,
     args({SHIP_WING, NUMBER, NUMBER, NUMBER})},
    {"set-object-facing", OP_SET_OBJECT_FACING, 4, 6, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE,
     args({SHIP_WING, NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE})},
    {"set-object-facing-object", OP_SET_OBJECT_FACING_OBJECT, 2, 4, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE,
     args({SHIP_WING, SHIP_WING_POINT, POSITIVE, POSITIVE})},
    {"set-object-speed-x", OP_SET_OBJECT_SPEED_X, 2, 3, SEXP_KIND_ACTION, 0x909, true, RETURNS_NONE,
     args({SHIP_WING, NUMBER, BOOL})},
    {"set-object-speed-y", OP_SET_OBJECT_SPEED_Y, 2, 3, SEXP_KIND_ACTION, 0x909, true, RETURNS_NONE,
     args({SHIP_WING, NUMBER, BOOL})},
    {"set-object-speed-z", OP_SET_OBJECT_SPEED_Z, 2, 3, SEXP_KIND_ACTION, 0x909, true, RETURNS_NONE,
     args({SHIP_WING, NUMBER, BOOL})},
    {"ship-maneuver", OP_SHIP_MANEUVER, 10, 11, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE,
     args({SHIP_WING, POSITIVE, NUMBER, NUMBER, NUMBER, BOOL, NUMBER, NUMBER, NUMBER, BOOL, POSITIVE})},
    {"ship-rot-maneuver", OP_SHIP_ROT_MANEUVER, 6, 7, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE,
     args({SHIP_WING, POSITIVE, NUMBER, NUMBER, NUMBER, BOOL, POSITIVE})},
    {"ship-lat-maneuver", OP_SHIP_LAT_MANEUVER, 6, 7, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE,
     args({SHIP_WING, POSITIVE, NUMBER, NUMBER, NUMBER, BOOL, POSITIVE})},
    {"set-immobile", OP_SET_IMMOBILE, 1, OPEN, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE, every(SHIP)},
    {"set-mobile", OP_SET_MOBILE, 1, OPEN, SEXP_KIND_ACTION, 0x909, false, RETURNS_NONE, every(SHIP)},

    // Change / Mission and Campaign
    {"invalidate-goal", OP_INVALIDATE_GOAL, 1, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, every(GOAL_NAME)},
    {"validate-goal", OP_VALIDATE_GOAL, 1, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, every(GOAL_NAME)},
    {"red-alert", OP_RED_ALERT, 0, 0, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, NO_ARGS},
    {"end-mission", OP_END_MISSION, 0, 3, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, args({BOOL, BOOL, BOOL})},
    {"force-jump", OP_FORCE_JUMP, 0, 0, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, NO_ARGS},
    {"end-campaign", OP_END_CAMPAIGN, 0, 1, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, args({BOOL})},
    {"set-debriefing-toggled", OP_SET_DEBRIEFING_TOGGLED, 1, 1, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     args({BOOL})},
    {"set-debriefing-persona", OP_SET_DEBRIEFING_PERSONA, 1, 1, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     args({POSITIVE})},
    {"allow-treason", OP_ALLOW_TREASON, 1, 1, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, args({BOOL})},
    {"grant-promotion", OP_GRANT_PROMOTION, 0, 0, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, NO_ARGS},
    {"grant-medal", OP_GRANT_MEDAL, 1, 1, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, args({MEDAL_NAME})},
    {"allow-ship", OP_ALLOW_SHIP, 1, 1, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, args({SHIP_CLASS_NAME})},
    {"allow-weapon", OP_ALLOW_WEAPON, 1, 1, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, args({WEAPON_NAME})},
    {"tech-add-ships", OP_TECH_ADD_SHIPS, 1, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     every(SHIP_CLASS_NAME)},
    {"tech-add-weapons", OP_TECH_ADD_WEAPONS, 1, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     every(WEAPON_NAME)},
    {"tech-add-intel", OP_TECH_ADD_INTEL, 1, OPEN, SEXP_KIND_ACTION, 0x90a, true, RETURNS_NONE, every(INTEL_NAME)},
    {"tech-remove-intel", OP_TECH_REMOVE_INTEL, 1, OPEN, SEXP_KIND_ACTION, 0x90a, true, RETURNS_NONE,
     every(INTEL_NAME)},
    {"tech-add-intel-xstr", OP_TECH_ADD_INTEL_XSTR, 2, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     repeating({INTEL_NAME, NUMBER})},
    {"tech-remove-intel-xstr", OP_TECH_REMOVE_INTEL_XSTR, 2, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     repeating({INTEL_NAME, NUMBER})},
    {"tech-reset-to-default", OP_TECH_RESET_TO_DEFAULT, 0, 0, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE, NO_ARGS},
    {"change-player-score", OP_CHANGE_PLAYER_SCORE, 2, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     then_every({NUMBER}, SHIP)},
    {"change-team-score", OP_CHANGE_TEAM_SCORE, 2, 2, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     args({NUMBER, NUMBER})},
    {"set-respawns", OP_SET_RESPAWNS, 2, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     then_every({POSITIVE}, SHIP)},
    {"add-remove-hotkey", OP_ADD_REMOVE_HOTKEY, 3, OPEN, SEXP_KIND_ACTION, 0x90a, false, RETURNS_NONE,
     then_every({BOOL, POSITIVE}, SHIP_WING)},

    // Change / Music and Sound
    {"change-soundtrack", OP_CHANGE_SOUNDTRACK, 1, 1, SEXP_KIND_ACTION, 0x90b, false, RETURNS_NONE,
     args({SOUNDTRACK_NAME})},
    {"play-sound-from-table", OP_PLAY_SOUND_FROM_TABLE, 4, 4, SEXP_KIND_ACTION, 0x90b, false, RETURNS_NONE,
     args({NUMBER, NUMBER, NUMBER, GAME_SOUND})},
    {"play-sound-from-file", OP_PLAY_SOUND_FROM_FILE, 1, 4, SEXP_KIND_ACTION, 0x90b, false, RETURNS_NONE,
     args({STRING, NUMBER, NUMBER, VARIABLE_NAME})},
    {"close-sound-from-file", OP_CLOSE_SOUND_FROM_FILE, 0, 2, SEXP_KIND_ACTION, 0x90b, false, RETURNS_NONE,
     args({BOOL, VARIABLE_NAME})},
    {"pause-sound-from-file", OP_PAUSE_SOUND_FROM_FILE, 1, 2, SEXP_KIND_ACTION, 0x90b, false, RETURNS_NONE,
     args({BOOL, VARIABLE_NAME})},
    {"set-sound-environment", OP_SET_SOUND_ENVIRONMENT, 1, OPEN, SEXP_KIND_ACTION, 0x90b, false, RETURNS_NONE,
     then_repeating({SOUND_ENVIRONMENT}, {SOUND_ENVIRONMENT_OPTION, POSITIVE})},
    {"update-sound-environment", OP_UPDATE_SOUND_ENVIRONMENT, 2, OPEN, SEXP_KIND_ACTION, 0x90b, false, RETURNS_NONE,
     repeating({SOUND_ENVIRONMENT_OPTION, POSITIVE})},
    {"adjust-audio-volume", OP_ADJUST_AUDIO_VOLUME, 1, 3, SEXP_KIND_ACTION, 0x90b, false, RETURNS_NONE,
     args({AUDIO_VOLUME_OPTION, POSITIVE, POSITIVE})},

    // Change / HUD
    {"hud-disable", OP_HUD_DISABLE, 1, 1, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE, args({POSITIVE})},
    {"hud-disable-except-messages", OP_HUD_DISABLE_EXCEPT_MESSAGES, 1, 1, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE,
     args({POSITIVE})},
    {"hud-set-custom-gauge-active", OP_HUD_SET_CUSTOM_GAUGE_ACTIVE, 2, OPEN, SEXP_KIND_ACTION, 0x90c, false,
     RETURNS_NONE, then_every({BOOL}, STRING)},
    {"hud-set-retail-gauge-active", OP_HUD_SET_RETAIL_GAUGE_ACTIVE, 2, OPEN, SEXP_KIND_ACTION, 0x90c, false,
     RETURNS_NONE, then_every({BOOL}, HUD_GAUGE)},
    {"hud-set-text", OP_HUD_SET_TEXT, 2, 2, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE, args({STRING, STRING})},
    {"hud-set-text-num", OP_HUD_SET_TEXT_NUM, 2, 2, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE,
     args({STRING, POSITIVE})},
    {"hud-set-message", OP_HUD_SET_MESSAGE, 2, 2, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE,
     args({STRING, MESSAGE})},
    {"hud-set-directive", OP_HUD_SET_DIRECTIVE, 2, 2, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE,
     args({STRING, STRING})},
    {"hud-set-frame", OP_HUD_SET_FRAME, 2, 2, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE, args({STRING, POSITIVE})},
    {"hud-set-coords", OP_HUD_SET_COORDS, 3, 3, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE,
     args({STRING, POSITIVE, POSITIVE})},
    {"hud-set-color", OP_HUD_SET_COLOR, 4, 4, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE,
     args({STRING, POSITIVE, POSITIVE, POSITIVE})},
    {"hud-display-gauge", OP_HUD_DISPLAY_GAUGE, 2, 2, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE,
     args({POSITIVE, HUD_ELEMENT})},
    {"hud-gauge-set-active", OP_HUD_GAUGE_SET_ACTIVE, 2, 2, SEXP_KIND_ACTION, 0x90c, true, RETURNS_NONE,
     args({STRING, BOOL})},
    {"hud-activate-gauge-type", OP_HUD_ACTIVATE_GAUGE_TYPE, 2, 2, SEXP_KIND_ACTION, 0x90c, true, RETURNS_NONE,
     args({HUD_GAUGE, BOOL})},
    {"hud-clear-messages", OP_HUD_CLEAR_MESSAGES, 0, 0, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE, NO_ARGS},
    {"hud-set-max-targeting-range", OP_HUD_SET_MAX_TARGETING_RANGE, 1, 1, SEXP_KIND_ACTION, 0x90c, false, RETURNS_NONE,
     args({POSITIVE})},

    // Change / Nav Points
    {"add-nav-waypoint", OP_ADD_NAV_WAYPOINT, 3, 4, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE,
     args({STRING, WAYPOINT_PATH, POSITIVE, SHIP_WING_TEAM})},
    {"add-nav-ship", OP_ADD_NAV_SHIP, 2, 2, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING, SHIP})},
    {"del-nav", OP_DEL_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING})},
    {"hide-nav", OP_HIDE_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING})},
    {"restrict-nav", OP_RESTRICT_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING})},
    {"unhide-nav", OP_UNHIDE_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING})},
    {"unrestrict-nav", OP_UNRESTRICT_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING})},
    {"set-nav-visited", OP_SET_NAV_VISITED, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING})},
    {"unset-nav-visited", OP_UNSET_NAV_VISITED, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING})},
    {"set-nav-carry", OP_SET_NAV_CARRY, 1, OPEN, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, every(SHIP_WING)},
    {"unset-nav-carry", OP_UNSET_NAV_CARRY, 1, OPEN, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, every(SHIP_WING)},
    {"set-nav-needslink", OP_SET_NAV_NEEDSLINK, 1, OPEN, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, every(SHIP)},
    {"unset-nav-needslink", OP_UNSET_NAV_NEEDSLINK, 1, OPEN, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, every(SHIP)},
    {"use-nav-cinematics", OP_USE_NAV_CINEMATICS, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({BOOL})},
    {"use-autopilot", OP_USE_AUTOPILOT, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({BOOL})},
    {"select-nav", OP_SELECT_NAV, 1, 1, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, args({STRING})},
    {"unselect-nav", OP_UNSELECT_NAV, 0, 0, SEXP_KIND_ACTION, 0x90d, false, RETURNS_NONE, NO_ARGS},

    // Change / Cutscenes
    {"set-cutscene-bars", OP_SET_CUTSCENE_BARS, 0, 1, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE, args({POSITIVE})},
    {"unset-cutscene-bars", OP_UNSET_CUTSCENE_BARS, 0, 1, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({POSITIVE})},
    {"fade-in", OP_FADE_IN, 0, 4, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({POSITIVE, POSITIVE, POSITIVE, POSITIVE})},
    {"fade-out", OP_FADE_OUT, 0, 4, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({POSITIVE, POSITIVE, POSITIVE, POSITIVE})},
    {"set-camera", OP_SET_CAMERA, 0, 1, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE, args({STRING})},
    {"set-camera-position", OP_SET_CAMERA_POSITION, 3, 6, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, POSITIVE})},
    {"set-camera-facing", OP_SET_CAMERA_FACING, 3, 6, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, POSITIVE})},
    {"set-camera-facing-object", OP_SET_CAMERA_FACING_OBJECT, 1, 4, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({SHIP_WING_POINT, POSITIVE, POSITIVE, POSITIVE})},
    {"set-camera-rotation", OP_SET_CAMERA_ROTATION, 3, 6, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, POSITIVE})},
    {"set-camera-host", OP_SET_CAMERA_HOST, 1, 2, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({SHIP_WING_POINT_OR_NONE, SUBSYSTEM_OR_NONE})},
    {"set-camera-target", OP_SET_CAMERA_TARGET, 1, 2, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({SHIP_WING_POINT_OR_NONE, SUBSYSTEM_OR_NONE})},
    {"set-camera-fov", OP_SET_CAMERA_FOV, 1, 5, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE})},
    {"set-fov", OP_SET_FOV, 1, 1, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE, args({NUMBER})},
    {"get-fov", OP_GET_FOV, 0, 0, SEXP_KIND_INTEGER, 0x90e, false, RETURNS_POSITIVE, NO_ARGS},
    {"reset-fov", OP_RESET_FOV, 0, 0, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE, NO_ARGS},
    {"reset-camera", OP_RESET_CAMERA, 0, 1, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE, args({BOOL})},
    {"show-subtitle", OP_SHOW_SUBTITLE, 4, 13, SEXP_KIND_ACTION, 0x90e, true, RETURNS_NONE,
     args({NUMBER, NUMBER, STRING, POSITIVE, STRING, POSITIVE, BOOL, BOOL, POSITIVE, POSITIVE, POSITIVE, POSITIVE,
           BOOL})},
    {"show-subtitle-text", OP_SHOW_SUBTITLE_TEXT, 6, 13, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({MESSAGE_TEXT, NUMBER, NUMBER, BOOL, BOOL, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, FONT,
           BOOL})},
    {"show-subtitle-image", OP_SHOW_SUBTITLE_IMAGE, 8, 10, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({STRING, NUMBER, NUMBER, BOOL, BOOL, POSITIVE, POSITIVE, POSITIVE, POSITIVE, BOOL})},
    {"clear-subtitles", OP_CLEAR_SUBTITLES, 0, 0, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE, NO_ARGS},
    {"lock-perspective", OP_LOCK_PERSPECTIVE, 1, 2, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({BOOL, POSITIVE})},
    {"set-camera-shudder", OP_SET_CAMERA_SHUDDER, 2, 2, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({POSITIVE, POSITIVE})},
    {"supernova-start", OP_SUPERNOVA_START, 1, 1, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE, args({POSITIVE})},
    {"supernova-stop", OP_SUPERNOVA_STOP, 0, 0, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE, NO_ARGS},
    {"set-motion-debris-override", OP_SET_MOTION_DEBRIS_OVERRIDE, 1, 1, SEXP_KIND_ACTION, 0x90e, false, RETURNS_NONE,
     args({BOOL})},

    // Change / Backgrounds and Nebulae
    {"mission-set-nebula", OP_MISSION_SET_NEBULA, 1, 1, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE, args({POSITIVE})},
    {"mission-set-subspace", OP_MISSION_SET_SUBSPACE, 1, 1, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({POSITIVE})},
    {"change-background", OP_CHANGE_BACKGROUND, 1, 1, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE, args({POSITIVE})},
    {"add-background-bitmap", OP_ADD_BACKGROUND_BITMAP, 8, 9, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({BACKGROUND_BITMAP, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, VARIABLE_NAME})},
    {"remove-background-bitmap", OP_REMOVE_BACKGROUND_BITMAP, 1, 1, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({POSITIVE})},
    {"add-sun-bitmap", OP_ADD_SUN_BITMAP, 5, 6, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({SUN_BITMAP, POSITIVE, POSITIVE, POSITIVE, POSITIVE, VARIABLE_NAME})},
    {"remove-sun-bitmap", OP_REMOVE_SUN_BITMAP, 1, 1, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE, args({POSITIVE})},
    {"nebula-change-storm", OP_NEBULA_CHANGE_STORM, 1, 1, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({NEBULA_STORM_TYPE})},
    {"nebula-toggle-poof", OP_NEBULA_TOGGLE_POOF, 2, 2, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({NEBULA_POOF, BOOL})},
    {"nebula-change-pattern", OP_NEBULA_CHANGE_PATTERN, 1, 1, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({NEBULA_PATTERN})},
    {"set-skybox-model", OP_SET_SKYBOX_MODEL, 1, 8, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({SKYBOX_MODEL, BOOL, SKYBOX_FLAGS, SKYBOX_FLAGS, SKYBOX_FLAGS, SKYBOX_FLAGS, SKYBOX_FLAGS, SKYBOX_FLAGS})},
    {"set-skybox-orientation", OP_SET_SKYBOX_ORIENTATION, 3, 3, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({NUMBER, NUMBER, NUMBER})},
    {"set-ambient-light", OP_SET_AMBIENT_LIGHT, 3, 3, SEXP_KIND_ACTION, 0x90f, false, RETURNS_NONE,
     args({POSITIVE, POSITIVE, POSITIVE})},

    // Change / Jump Nodes
    {"set-jumpnode-name", OP_SET_JUMPNODE_NAME, 2, 2, SEXP_KIND_ACTION, 0x910, false, RETURNS_NONE,
     args({JUMP_NODE_NAME, STRING})},
    {"set-jumpnode-color", OP_SET_JUMPNODE_COLOR, 5, 5, SEXP_KIND_ACTION, 0x910, false, RETURNS_NONE,
     args({JUMP_NODE_NAME, POSITIVE, POSITIVE, POSITIVE, POSITIVE})},
    {"set-jumpnode-model", OP_SET_JUMPNODE_MODEL, 3, 3, SEXP_KIND_ACTION, 0x910, false, RETURNS_NONE,
     args({JUMP_NODE_NAME, STRING, BOOL})},
    {"show-jumpnode", OP_SHOW_JUMPNODE, 1, OPEN, SEXP_KIND_ACTION, 0x910, false, RETURNS_NONE, every(JUMP_NODE_NAME)},
    {"hide-jumpnode", OP_HIDE_JUMPNODE, 1, OPEN, SEXP_KIND_ACTION, 0x910, false, RETURNS_NONE, every(JUMP_NODE_NAME)},

    // Change / Special Effects
    {"set-post-effect", OP_SET_POST_EFFECT, 2, 5, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     args({POST_EFFECT, POSITIVE, POSITIVE, POSITIVE, POSITIVE})},
    {"reset-post-effects", OP_RESET_POST_EFFECTS, 0, 0, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE, NO_ARGS},
    {"ship-effect", OP_SHIP_EFFECT, 3, OPEN, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     then_every({SHIP_EFFECT, NUMBER}, SHIP_WING)},
    {"ship-create", OP_SHIP_CREATE, 5, 9, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     args({STRING, SHIP_CLASS_NAME, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, TEAM})},
    {"weapon-create", OP_WEAPON_CREATE, 5, 10, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     args({SHIP_OR_NONE, WEAPON_NAME, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, SHIP, SUBSYSTEM})},
    {"ship-vanish", OP_SHIP_VANISH, 1, OPEN, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE, every(SHIP)},
    {"ship-vaporize", OP_SHIP_VAPORIZE, 1, OPEN, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE, every(SHIP)},
    {"ship-no-vaporize", OP_SHIP_NO_VAPORIZE, 1, OPEN, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE, every(SHIP)},
    {"set-explosion-option", OP_SET_EXPLOSION_OPTION, 3, OPEN, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     then_repeating({SHIP}, {EXPLOSION_OPTION, POSITIVE})},
    {"explosion-effect", OP_EXPLOSION_EFFECT, 11, 14, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     args({NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, POSITIVE, FIREBALL, GAME_SOUND,
           POSITIVE, POSITIVE, POSITIVE})},
    {"warp-effect", OP_WARP_EFFECT, 12, 14, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     args({NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, POSITIVE, POSITIVE, GAME_SOUND, GAME_SOUND, FIREBALL,
           POSITIVE, POSITIVE, POSITIVE})},
    {"clear-weapons", OP_CLEAR_WEAPONS, 0, 1, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE, args({WEAPON_NAME})},
    {"clear-debris", OP_CLEAR_DEBRIS, 0, 1, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE, args({SHIP_CLASS_NAME})},
    {"set-time-compression", OP_SET_TIME_COMPRESSION, 1, 3, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     args({POSITIVE, POSITIVE, POSITIVE})},
    {"reset-time-compression", OP_RESET_TIME_COMPRESSION, 0, 0, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE, NO_ARGS},
    {"call-ssm-strike", OP_CALL_SSM_STRIKE, 3, OPEN, SEXP_KIND_ACTION, 0x911, false, RETURNS_NONE,
     then_every({SSM_CLASS, TEAM}, SHIP)},

    // Change / Variables
    {"modify-variable", OP_MODIFY_VARIABLE, 2, 2, SEXP_KIND_ACTION, 0x912, false, RETURNS_NONE,
     args({VARIABLE_NAME, ANY_VALUE})},
    {"get-variable-by-index", OP_GET_VARIABLE_BY_INDEX, 1, 1, SEXP_KIND_INTEGER, 0x912, false, RETURNS_NUMBER,
     args({POSITIVE})},
    {"set-variable-by-index", OP_SET_VARIABLE_BY_INDEX, 2, 2, SEXP_KIND_ACTION, 0x912, false, RETURNS_NONE,
     args({POSITIVE, ANY_VALUE})},
    {"copy-variable-from-index", OP_COPY_VARIABLE_FROM_INDEX, 2, 2, SEXP_KIND_ACTION, 0x912, false, RETURNS_NONE,
     args({POSITIVE, VARIABLE_NAME})},
    {"copy-variable-between-indexes", OP_COPY_VARIABLE_BETWEEN_INDEXES, 2, 2, SEXP_KIND_ACTION, 0x912, false,
     RETURNS_NONE, args({POSITIVE, POSITIVE})},
    {"int-to-string", OP_INT_TO_STRING, 2, 2, SEXP_KIND_ACTION, 0x912, false, RETURNS_NONE,
     args({NUMBER, VARIABLE_NAME})},
    {"string-concatenate", OP_STRING_CONCATENATE, 3, 3, SEXP_KIND_ACTION, 0x912, true, RETURNS_NONE,
     args({STRING, STRING, VARIABLE_NAME})},
    {"string-concatenate-block", OP_STRING_CONCATENATE_BLOCK, 3, OPEN, SEXP_KIND_ACTION, 0x912, false, RETURNS_NONE,
     then_every({VARIABLE_NAME}, STRING)},
    {"string-get-substring", OP_STRING_GET_SUBSTRING, 4, 4, SEXP_KIND_ACTION, 0x912, false, RETURNS_NONE,
     args({STRING, POSITIVE, POSITIVE, VARIABLE_NAME})},
    {"string-set-substring", OP_STRING_SET_SUBSTRING, 5, 5, SEXP_KIND_ACTION, 0x912, false, RETURNS_NONE,
     args({STRING, POSITIVE, POSITIVE, STRING, VARIABLE_NAME})},
    {"modify-variable-xstr", OP_MODIFY_VARIABLE_XSTR, 3, 3, SEXP_KIND_ACTION, 0x912, false, RETURNS_NONE,
     args({VARIABLE_NAME, STRING, NUMBER})},

    // Change / Other
    {"script-eval-string", OP_SCRIPT_EVAL_STRING, 2, 2, SEXP_KIND_ACTION, 0x913, false, RETURNS_NONE,
     args({STRING, VARIABLE_NAME})},
    {"damaged-escort-priority", OP_DAMAGED_ESCORT_PRIORITY, 3, OPEN, SEXP_KIND_ACTION, 0x913, false, RETURNS_NONE,
     then_every({NUMBER, NUMBER}, SHIP)},
    {"damaged-escort-priority-all", OP_DAMAGED_ESCORT_PRIORITY_ALL, 1, 20, SEXP_KIND_ACTION, 0x913, false, RETURNS_NONE,
     every(POSITIVE)},
    {"set-support-ship", OP_SET_SUPPORT_SHIP, 6, 7, SEXP_KIND_ACTION, 0x913, false, RETURNS_NONE,
     args({DEPARTURE_LOCATION, SHIP_WITH_BAY, DEPARTURE_LOCATION, SHIP_WITH_BAY, SUPPORT_SHIP_CLASS, NUMBER, NUMBER})},
    {"script-eval", OP_SCRIPT_EVAL, 1, OPEN, SEXP_KIND_ACTION, 0x913, false, RETURNS_NONE, every(STRING)},
    {"script-eval-block", OP_SCRIPT_EVAL_BLOCK, 1, OPEN, SEXP_KIND_ACTION, 0x913, false, RETURNS_NONE, every(STRING)},
    {"multi-eval", OP_MULTI_EVAL, 2, OPEN, SEXP_KIND_ACTION, 0x913, false, RETURNS_NONE,
     then_every({STRING, BOOL}, SHIP)},
    {"cond", OP_COND, 1, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false, RETURNS_NONE, then_every({BOOL}, ACTION)},

    // Conditionals
    {"when", OP_WHEN, 2, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false, RETURNS_NONE, then_every({BOOL}, ACTION)},
    {"when-argument", OP_WHEN_ARGUMENT, 3, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false, RETURNS_NONE,
     then_every({ARGUMENT_LIST, BOOL}, ACTION)},
    {"every-time", OP_EVERY_TIME, 2, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false, RETURNS_NONE,
     then_every({BOOL}, ACTION)},
    {"every-time-argument", OP_EVERY_TIME_ARGUMENT, 3, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false, RETURNS_NONE,
     then_every({ARGUMENT_LIST, BOOL}, ACTION)},
    {"if-then-else", OP_IF_THEN_ELSE, 3, OPEN, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false, RETURNS_NONE,
     then_every({BOOL}, ACTION)},
    {"functional-if-then-else", OP_FUNCTIONAL_IF_THEN_ELSE, 3, 3, SEXP_KIND_CONDITIONAL, NO_SUBMENU, false,
     RETURNS_NUMBER, args({BOOL, NUMBER, NUMBER})},
    {"any-of", OP_ANY_OF, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST, every(ARGUMENT_VALUE)},
    {"every-of", OP_EVERY_OF, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     every(ARGUMENT_VALUE)},
    {"random-of", OP_RANDOM_OF, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     every(ARGUMENT_VALUE)},
    {"random-multiple-of", OP_RANDOM_MULTIPLE_OF, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     every(ARGUMENT_VALUE)},
    {"number-of", OP_NUMBER_OF, 2, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     then_every({POSITIVE}, ARGUMENT_VALUE)},
    {"in-sequence", OP_IN_SEQUENCE, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     every(ARGUMENT_VALUE)},
    {"for-counter", OP_FOR_COUNTER, 2, 3, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     args({NUMBER, NUMBER, NUMBER})},
    {"for-ship-class", OP_FOR_SHIP_CLASS, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     every(SHIP_CLASS_NAME)},
    {"for-ship-type", OP_FOR_SHIP_TYPE, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     every(SHIP_TYPE)},
    {"for-ship-team", OP_FOR_SHIP_TEAM, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     every(TEAM)},
    {"for-ship-species", OP_FOR_SHIP_SPECIES, 1, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     every(SPECIES)},
    {"for-players", OP_FOR_PLAYERS, 0, 0, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST, NO_ARGS},
    {"first-of", OP_FIRST_OF, 2, OPEN, SEXP_KIND_ARGUMENT, NO_SUBMENU, false, RETURNS_ARGUMENT_LIST,
     then_every({POSITIVE}, ARGUMENT_VALUE)},
    {"invalidate-argument", OP_INVALIDATE_ARGUMENT, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     every(ARGUMENT_VALUE)},
    {"invalidate-all-arguments", OP_INVALIDATE_ALL_ARGUMENTS, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     NO_ARGS},
    {"validate-argument", OP_VALIDATE_ARGUMENT, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     every(ARGUMENT_VALUE)},
    {"validate-all-arguments", OP_VALIDATE_ALL_ARGUMENTS, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     NO_ARGS},
    {"do-for-valid-arguments", OP_DO_FOR_VALID_ARGUMENTS, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     every(ACTION)},
    {"num-valid-arguments", OP_NUM_VALID_ARGUMENTS, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_POSITIVE,
     NO_ARGS},
    {"add-ship-goal", OP_ADD_SHIP_GOAL, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, args({SHIP, AI_GOAL})},
    {"add-wing-goal", OP_ADD_WING_GOAL, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, args({WING, AI_GOAL})},
    {"clear-ship-goals", OP_CLEAR_SHIP_GOALS, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, args({SHIP})},
    {"clear-wing-goals", OP_CLEAR_WING_GOALS, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, args({WING})},
    {"next-mission", OP_NEXT_MISSION, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, args({MISSION_NAME})},
    {"end-of-campaign", OP_END_OF_CAMPAIGN, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, NO_ARGS},

    // Change
    {"debug", OP_DEBUG, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, args({BOOL, MESSAGE_TEXT})},
    {"do-nothing", OP_DO_NOTHING, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, NO_ARGS},

    // Ai goals
    {"ai-chase", OP_AI_CHASE, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP_WING, POSITIVE, BOOL})},
    {"ai-chase-wing", OP_AI_CHASE_WING, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({WING, POSITIVE, BOOL})},
    {"ai-chase-ship-class", OP_AI_CHASE_SHIP_CLASS, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP_CLASS_NAME, POSITIVE, BOOL})},
    {"ai-chase-any", OP_AI_CHASE_ANY, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL, args({POSITIVE})},
    {"ai-guard", OP_AI_GUARD, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL, args({SHIP_WING, POSITIVE})},
    {"ai-guard-wing", OP_AI_GUARD_WING, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({WING, POSITIVE})},
    {"ai-destroy-subsystem", OP_AI_DESTROY_SUBSYSTEM, 3, 4, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP, SUBSYSTEM, POSITIVE, BOOL})},
    {"ai-disable-ship", OP_AI_DISABLE_SHIP, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP, POSITIVE, BOOL})},
    {"ai-disarm-ship", OP_AI_DISARM_SHIP, 2, 3, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP, POSITIVE, BOOL})},
    {"ai-warp", OP_AI_WARP, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL, args({WAYPOINT_PATH, NUMBER})},
    {"ai-warp-out", OP_AI_WARP_OUT, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL, args({POSITIVE})},
    {"ai-dock", OP_AI_DOCK, 4, 4, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP, DOCKER_POINT, DOCKEE_POINT, POSITIVE})},
    {"ai-undock", OP_AI_UNDOCK, 1, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL, args({POSITIVE, SHIP})},
    {"ai-waypoints", OP_AI_WAYPOINTS, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({WAYPOINT_PATH, POSITIVE})},
    {"ai-waypoints-once", OP_AI_WAYPOINTS_ONCE, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({WAYPOINT_PATH, POSITIVE})},
    {"ai-ignore", OP_AI_IGNORE, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL, args({SHIP, POSITIVE})},
    {"ai-ignore-new", OP_AI_IGNORE_NEW, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP, POSITIVE})},
    {"ai-stay-near-ship", OP_AI_STAY_NEAR_SHIP, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP, POSITIVE})},
    {"ai-evade-ship", OP_AI_EVADE_SHIP, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP, POSITIVE})},
    {"ai-keep-safe-distance", OP_AI_KEEP_SAFE_DISTANCE, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({POSITIVE})},
    {"ai-stay-still", OP_AI_STAY_STILL, 2, 2, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({SHIP_OR_POINT, POSITIVE})},
    {"ai-play-dead", OP_AI_PLAY_DEAD, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL, args({POSITIVE})},
    {"ai-play-dead-persistent", OP_AI_PLAY_DEAD_PERSISTENT, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL,
     args({POSITIVE})},
    {"ai-form-on-wing", OP_AI_FORM_ON_WING, 1, 1, SEXP_KIND_GOAL, NO_SUBMENU, false, RETURNS_AI_GOAL, args({SHIP})},
    {"goals", OP_GOALS, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, every(AI_GOAL)},

    // Training
    {"key-pressed", OP_KEY_PRESSED, 1, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, args({KEY, POSITIVE})},
    {"key-reset", OP_KEY_RESET, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, every(KEY)},
    {"key-reset-multiple", OP_KEY_RESET_MULTIPLE, 1, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     every(KEY)},
    {"ignore-key", OP_IGNORE_KEY, 2, OPEN, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     then_every({NUMBER}, KEY)},
    {"targeted", OP_TARGETED, 1, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP, POSITIVE, SUBSYSTEM})},
    {"node-targeted", OP_NODE_TARGETED, 1, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({JUMP_NODE_NAME, POSITIVE})},
    {"missile-locked", OP_MISSILE_LOCKED, 1, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({POSITIVE, SHIP, SUBSYSTEM})},
    {"speed", OP_SPEED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, args({POSITIVE})},
    {"facing", OP_FACING, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, args({SHIP, POSITIVE})},
    {"facing-waypoint", OP_FACING_WAYPOINT, 2, 2, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({WAYPOINT_PATH, POSITIVE})},
    {"order", OP_ORDER, 2, 3, SEXP_KIND_BOOLEAN, NO_SUBMENU, true, RETURNS_BOOL,
     args({SHIP_WING, AI_ORDER, SHIP_WING})},
    {"query-orders", OP_QUERY_ORDERS, 3, 6, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({ORDER_RECIPIENT, AI_ORDER, POSITIVE, SHIP_WING, SHIP_WING, SUBSYSTEM})},
    {"reset-orders", OP_RESET_ORDERS, 0, 0, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE, NO_ARGS},
    {"waypoint-missed", OP_WAYPOINT_MISSED, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, NO_ARGS},
    {"waypoint-twice", OP_WAYPOINT_TWICE, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, NO_ARGS},
    {"path-flown", OP_PATH_FLOWN, 0, 0, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL, NO_ARGS},
    {"training-msg", OP_TRAINING_MSG, 1, 4, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     args({MESSAGE, MESSAGE, POSITIVE, POSITIVE})},
    {"flash-hud-gauge", OP_FLASH_HUD_GAUGE, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_NONE,
     args({BUILTIN_HUD_GAUGE})},
    {"primaries-depleted", OP_PRIMARIES_DEPLETED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP})},
    {"secondaries-depleted", OP_SECONDARIES_DEPLETED, 1, 1, SEXP_KIND_BOOLEAN, NO_SUBMENU, false, RETURNS_BOOL,
     args({SHIP})},
    {"special-check", OP_SPECIAL_CHECK, 1, 1, SEXP_KIND_ACTION, NO_SUBMENU, false, RETURNS_BOOL, args({POSITIVE})},
    {"set-training-context-fly-path", OP_SET_TRAINING_CONTEXT_FLY_PATH, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false,
     RETURNS_NONE, args({WAYPOINT_PATH, NUMBER})},
    {"set-training-context-speed", OP_SET_TRAINING_CONTEXT_SPEED, 2, 2, SEXP_KIND_ACTION, NO_SUBMENU, false,
     RETURNS_NONE, args({POSITIVE, POSITIVE})},
};

// Counted from the rows, so adding or removing one needs no second edit. It is also the index at
// which operators added to the end of Operators at run time begin, and get_operator_index uses it
// for that.
const std::size_t Num_builtin_operators = array_size(Builtin_operators);

// The table that grows at run time; its first Num_builtin_operators entries repeat the built-in
// rows index for index. Code that adds operators must append, because an insertion or sort in the
// front part would break the quick path of get_operator_index and change stored indices. It is
// filled before main by code that runs, so initialisers in other source files can't count on
// finding it ready.
std::vector<sexp_operator_entry> Operators = [] {
    std::vector<sexp_operator_entry> table;
    // Reserves room and sets no limit. Up to MAX_OPERATORS entries can be appended without moving
    // the existing ones, which keeps the pointers handed out by sexp_operator_name_of usable.
    // Going beyond it would also upset sexp_operator_code_of, which takes numbers from
    // MAX_OPERATORS upward for codes.
    table.reserve(MAX_OPERATORS);
    // Goes through the rows in their own order, retired ones included. A retired operator is
    // therefore still found by name, and formulas that use it can still be read.
    for (const sexp_builtin_operator& row : Builtin_operators) {
        // Copies just the columns that each operator has in common. Submenu, retirement, return
        // type and argument pattern stay in the built-in row and are reached by code through
        // sexp_builtin_operator_of.
        table.push_back({row.name, row.code, row.min_args, row.max_args, row.kind});
    }
    // The vector is constructed in place or moved, not copied, so the reserved room survives the
    // return.
    return table;
}();

// Finds the row in constant time: the low 12 bits select a slot, and the full code is then
// compared. Returns null for codes of operators added at run time as well as for unknown ones, so
// null means "not built in" and not "no such operator". Callers such as query_operator_submenu
// then ask the run-time operators.
const sexp_builtin_operator* sexp_builtin_operator_of(int code)
{
    // Row by the low 12 bits of a code, which no two built-in operators share.
    static const std::array<short, 0x1000> row_of_low_bits = [] {
        // One slot for each value of the low 12 bits, 4096 in all. It is built on the first call
        // and kept, so the rows are walked once.
        std::array<short, 0x1000> rows;
        // A std::array of short starts with indeterminate values. The fill marks each slot as
        // empty; 0 wouldn't do, as it is the index of a real row.
        rows.fill(-1);
        // The loop runs over the built-in rows and not over Operators, so operators added later
        // don't alter the map, whenever the first call comes.
        for (std::size_t i = 0; i < Num_builtin_operators; ++i) {
            // The mask keeps the index between 0 and 0xfff. If two rows shared their low bits, the
            // later one would take the slot and the earlier could no longer be found by code, so a
            // new code must differ from the others in these bits. The row number is kept as a
            // short, which holds up to 32767.
            rows[Builtin_operators[i].code & 0xfff] = static_cast<short>(i);
        }
        return rows;
    }();

    // Rejects numbers outside the range before they are masked. Without this, -1 would be looked
    // up in slot 0xfff and 0x4005 in slot 0x005, and the rejection would rest on the comparison
    // below alone.
    if (code < 0 || code >= 0x4000) {
        return nullptr;
    }
    // Drops the bits above the low twelve, so 0x0901 and 0x1901 would both arrive at slot 0x901.
    // This step only proposes a row; the next one decides.
    const int row = row_of_low_bits[code & 0xfff];
    // The test for an empty slot comes first, as it keeps -1 from being used as an index. The full
    // comparison then turns down a code that shares its low bits with a row but differs higher up.
    if (row < 0 || Builtin_operators[row].code != code) {
        return nullptr;
    }
    // Points into the constant table, so it stays valid for the whole run and must not be freed.
    return &Builtin_operators[row];
}

// Returns the index in Operators, or -1 for a null or unknown name. A built-in name is found by
// hash; other names are searched among the later entries. The comparison is exact, so upper and
// lower case count as different. An index belongs to the table as it stands: for an operator added
// at run time it may go stale when such operators are dropped, while the code is the better thing
// to keep.
int get_operator_index(const char* name)
{
    Assertion(name != nullptr, "get_operator_index(char*) called with a null token; get a coder!");
    // Tested again after the assertion, so that a build in which the assertion doesn't stop the
    // program still returns -1. A null must not get further, since building a string_view from it
    // is undefined.
    if (name == nullptr) {
        return -1;
    }
    // The reader asks for every word of a formula: compared with every name
    // of the table, a long formula took minutes. The built-in operators stand
    // first in Operators, in the table's order, and stay; those added later
    // (script operators) are few and searched.
    static const std::unordered_map<std::string_view, int> builtin_index = [] {
        // Keys are views of the names in the constant rows, so no text is copied. That works
        // because the rows last as long as the map does.
        std::unordered_map<std::string_view, int> index;
        // Counts down so that, should a name occur twice, the entry written last is the one with
        // the lowest index, the same that a search from the front would find. The decrement sits
        // in the condition because i is unsigned: the body sees the last index down to 0, and the
        // loop ends before a wrapped value could be used.
        for (std::size_t i = Num_builtin_operators; i-- > 0;) {
            // Assignment through the brackets replaces an earlier entry; emplace or insert would
            // keep the first one written and turn the rule for duplicates round.
            index[Builtin_operators[i].name] = static_cast<int>(i);
        }
        return index;
    }();
    // The name is turned into a view, which costs a walk to its end but no allocation. A miss here
    // proves that the name isn't built in, which the search below makes use of.
    const auto found = builtin_index.find(name);
    // The map describes the constant rows, while the answer must be an index in Operators, so the
    // entry is checked before it is trusted. The size test has to precede the access, since
    // Operators may be shorter, for example while it is still empty during start-up.
    if (found != builtin_index.end() && static_cast<std::size_t>(found->second) < Operators.size() &&
        Operators[static_cast<std::size_t>(found->second)].name == name) {
        return found->second;
    }
    // If the name isn't built in, the front part can't hold it and the search starts behind it;
    // the first operator added at run time is then met at once. If the name is built in but its
    // entry didn't match, the order isn't as expected and the whole table is searched. The minimum
    // keeps the start within a table that is shorter than the built-in part, in which case the
    // loop doesn't run.
    const std::size_t from = found == builtin_index.end() ? std::min(Num_builtin_operators, Operators.size()) : 0;
    // A linear search in index order. Its cost grows with the number of operators added at run
    // time, and each word of a formula that is no operator pays for all of it.
    for (std::size_t i = from; i < Operators.size(); ++i) {
        // Compares the text and not the pointer. If two added operators had the same name, the
        // first one would be returned.
        if (Operators[i].name == name) {
            return static_cast<int>(i);
        }
    }
    // Negative because 0 is a valid index, that of the first row. Callers must test for it before
    // they index Operators.
    return -1;
}

// Goes from name to code by way of the index. Note the change of failure value: get_operator_index
// reports -1, this function 0, so a test for a negative result doesn't catch an unknown name here.
int query_operator_code(const char* name)
{
    const int index = get_operator_index(name);
    // A negative index is caught before the access. Both a null and an unknown name end up here
    // and give 0.
    return index < 0 ? 0 : Operators[index].code;
}

// The way back from code to name. It searches Operators and not the map of built-in rows, so it
// also answers for operators added at run time. The fallback is returned untouched when nothing
// matches, which leaves the choice of a placeholder, or of null, to the caller.
const char* sexp_operator_name_of(int code, const char* otherwise)
{
    // A walk over all entries for each call, which suits messages and menus better than code that
    // runs for each evaluation of a formula.
    for (const sexp_operator_entry& entry : Operators) {
        // The full code is compared, without masking, so codes that agree in their low bits are
        // still told apart.
        if (entry.code == code) {
            // The pointer belongs to the entry's string. It is good until that entry is changed or
            // removed or the table has to move its entries, so copy the text if it must outlast
            // changes to Operators.
            return entry.name.c_str();
        }
    }
    return otherwise;
}

// Reads the category straight from the code and looks nothing up, so it works for built-in and
// added operators alike. It also gives an answer for a code that no operator has; whether the
// operator exists must be checked elsewhere.
int query_operator_category(int code)
{
    // Keeps bits 8 to 11. From 0x1234, for instance, 0x200 remains; both the higher bits and the
    // low byte are dropped.
    const int category = code & 0xf00;
    // Changes are spread over two categories in the codes but form one for callers. Code that
    // masks a code by itself would miss this step and treat the second as a category of its own.
    return category == OP_CATEGORY_CHANGE2 ? OP_CATEGORY_CHANGE : category;
}

// Asks the built-in rows first and the run-time operators second. An operator added at run time
// gives its own subcategory, so it can be placed in an existing submenu by returning that
// submenu's number.
int query_operator_submenu(int code)
{
    // A built-in row settles the matter even when its submenu is NO_SUBMENU; the run-time
    // operators aren't asked in that case.
    if (const sexp_builtin_operator* row = sexp_builtin_operator_of(code)) {
        return row->submenu;
    }
    // Reached for codes without a built-in row. The pointer is used within this statement and not
    // kept, so a later removal of the operator does no harm here.
    if (const sexp::DynamicSEXP* op = dynamic_sexp_lookup(code)) {
        return op->subcategory();
    }
    // Equal to NO_SUBMENU, so an unknown code is treated like an operator that sits directly in
    // its category.
    return -1;
}

// Accepts either an index in Operators or a code and returns the code. The two are told apart by
// size alone: below MAX_OPERATORS it is an index, otherwise a code. This holds as long as no code
// is smaller than MAX_OPERATORS and the table has no more entries than that; a new code or a
// larger limit must respect both.
int sexp_operator_code_of(int op)
{
    // A code is passed through as it is, without a check that some operator has it.
    if (op >= MAX_OPERATORS) {
        return op;
    }
    // The size is cast to int so that both sides are signed. Against the unsigned size, a negative
    // op would turn into a very large number.
    Assert(op >= 0 && op < (int)Operators.size());
    // Repeats the asserted condition so that a build without the assertion doesn't read outside
    // the table. The lower bound matters, as a negative op also passes the test against
    // MAX_OPERATORS above.
    if (op < 0 || op >= (int)Operators.size()) {
        // The same 0 that query_operator_code gives for an unknown name, so callers can treat both
        // failures alike.
        return 0;
    }
    return Operators[op].code;
}

// Gives the type expected at an argument position counted from 0. Positions within the stored
// types are read directly, later ones are wrapped into the repeated group, and those past a plain
// list give SEXP_ARG_NONE. The operator's maximum isn't known here: for
// "damaged-escort-priority-all" position 25 still reads as POSITIVE though the row allows 20
// arguments, so callers compare with max_args themselves.
sexp_argument_type sexp_argument_pattern_type(const sexp_argument_pattern& pattern, int argnum)
{
    // Must come first: a negative position is smaller than count as well and would be used as an
    // index by the next test.
    if (argnum < 0) {
        return SEXP_ARG_NONE;
    }
    // Covers the listed types and the first round of the group, since both are stored one after
    // the other. For "alter-ship-flag" that is positions 0 to 3.
    if (argnum < pattern.count) {
        // Undoes the narrowing to one byte done in pattern_of.
        return static_cast<sexp_argument_type>(pattern.types[argnum]);
    }
    // A plain list has ended. This also shields the remainder below, which would otherwise divide
    // by zero.
    if (pattern.repeat == 0) {
        return SEXP_ARG_NONE;
    }
    // The group occupies the last places in use. For "alter-ship-flag" this is 4 - 1 = 3, for
    // "tech-add-intel-xstr" 2 - 2 = 0.
    const int group_start = pattern.count - pattern.repeat;
    // Counts from the group's start and wraps by its length. Position 5 of "tech-add-intel-xstr"
    // gives (5 - 0) % 2 = 1, the NUMBER of the third pair. As argnum is at least count here, the
    // difference is never negative and neither is the remainder.
    const int offset = (argnum - group_start) % pattern.repeat;
    // The offset is below repeat, so the index stays below count and within the types that were
    // written.
    return static_cast<sexp_argument_type>(pattern.types[group_start + offset]);
}

// Tells whether menus should leave out a built-in operator that has a newer form. It says nothing
// about whether the operator still works: "distance" and "show-subtitle" are retired and yet keep
// their place in Operators. Operators added at run time have no such mark and give false.
bool sexp_operator_is_retired(int code)
{
    const sexp_builtin_operator* row = sexp_builtin_operator_of(code);
    // The null test comes first, so a code without a built-in row gives false and the row isn't
    // read. An unknown code gives false too, so the result doesn't show that an operator is
    // current or exists.
    return row != nullptr && row->retired;
}
