// The dispatch: every built-in operator code checked against a table written
// from the operator list (which implementation, with which values besides the
// first argument, and how its result becomes the operator's), and the result
// rules and the unknown-operator path seen through eval_sexp.
#include "sexp_fixture.h"
#include "sexp_test_util.h"

#include "sexp/DynamicSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp_dispatch.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "osapi/dialogs.h"

#include <array>
#include <climits>
#include <memory>
#include <set>
#include <string>

namespace {

using T = sexp_target;
using R = sexp_result_rule;

// Stands for the operator's own code among the extra values.
constexpr int CODE = INT_MIN;

// One expected route for an operator whose implementation serves several codes. The rows are
// aggregates, so extra values a row leaves out are zero, and the test compares all five slots: {1}
// means {1, 0, 0, 0, 0}. A stray value in a slot that the implementation does not use therefore
// fails the test too.
struct shared_row {
    // The operator's name as written in a formula. The check looks the code up from it, so the
    // table holds no numeric codes for operators.
    const char* name;
    sexp_target target;
    // How the implementation's return value becomes the operator's result. It is a property of the
    // operator and not of the target: "when" and "every-time" both go to T::conditional but have
    // different rules.
    sexp_result_rule rule;
    // The values passed after the first argument, in order. CODE is replaced by the operator's
    // real code just before the comparison. It is INT_MIN because small numbers, -1 among them,
    // occur here as real values.
    std::array<int, 5> extra;
};

// Carried out by a body of their own with the first argument only: queries
// pass their result on, actions give SEXP_TRUE.
const char* const Own_passed[] = {
    "+", "-", "*", "/", "mod", "rand", "rand-multiple", "abs", "min", "max", "avg", "pow", "signum", "is-nan",
    "nan-to-number", "set-bit", "unset-bit", "is-bit-set", "bitwise-and", "bitwise-or", "bitwise-not", "bitwise-xor",
    "true", "false", "and", "and-in-sequence", "or", "not", "xor", "perform-actions", "has-time-elapsed",
    "is-goal-true-delay", "is-goal-false-delay", "is-goal-incomplete", "is-event-true", "is-event-false",
    "is-event-incomplete", "is-destroyed-delay", "was-destroyed-by-delay", "is-subsystem-destroyed-delay",
    "has-arrived-delay", "has-departed-delay", "are-waypoints-done-delay", "is-nav-visited", "ship-type-destroyed",
    "depart-node-delay", "destroyed-or-departed-delay", "time-ship-destroyed", "time-ship-arrived",
    "time-ship-departed", "time-wing-destroyed", "time-wing-arrived", "time-wing-departed", "mission-time",
    "mission-time-msecs", "time-docked", "time-undocked", "num-ships-in-battle", "num-ships-in-wing",
    "directive-value", "get-hotkey", "was-promotion-granted", "was-medal-granted", "skill-level-at-least",
    "num_type_kills", "num_class_kills", "time-elapsed-last-order", "player-is-cheating", "num-players", "team-score",
    "is-player", "is-in-mission", "is-docked", "is-ship-visible", "is-iff", "is-ai-class", "is-ship-type",
    "is-ship-class", "is-facing", "is_tagged", "has-been-tagged-delay", "are-ship-flags-set", "get-throttle-speed",
    "current-speed", "is-nav-linked", "is-primary-selected", "is-secondary-selected", "primary-fired-since",
    "secondary-fired-since", "get-num-countermeasures", "weapon-energy-pct", "afterburner-energy-pct",
    "shield-recharge-pct", "weapon-recharge-pct", "engine-recharge-pct", "shield-quad-low", "get-ets-value",
    "is-in-turret-fov", "cap-subsys-cargo-known-delay", "is-cargo", "shields-left", "hits-left",
    "hits-left-subsystem", "hits-left-subsystem-generic", "hits-left-subsystem-specific", "sim-hits-left",
    "get-damage-caused", "distance-to-nav", "num-within-box", "is-in-box", "special-warp-dist", "string-to-int",
    "string-get-length", "send-message", "scramble-messages", "unscramble-messages", "set-persona",
    "set-death-message", "set-mission-mood", "add-goal", "remove-goal", "clear-goals", "good-rearm-time",
    "good-secondary-time", "player-use-ai", "player-not-use-ai", "set-player-orders", "cap-waypoint-speed",
    "primitive-sensors-set-range", "add-remove-escort", "ship-tag", "ship-untag", "set-player-throttle-speed",
    "set-subspace-drive", "set-num-countermeasures", "force-glide", "break-warp", "fix-warp", "never-warp",
    "allow-warp", "special-warpout-name", "set-ets-values", "get-power-output", "ship-guardian", "ship-no-guardian",
    "ship-guardian-threshold", "ship-subsys-guardian-threshold", "self-destruct", "destroy-instantly",
    "lock-rotating-subsystem", "free-rotating-subsystem", "reverse-rotating-subsystem",
    "rotating-subsys-set-turn-time", "awacs-set-radius", "exchange-cargo", "cargo-no-deplete", "set-scanned",
    "set-unscanned", "ship-set-shockwave-damage-type", "field-set-damage-type", "beam-free", "beam-free-all",
    "beam-lock", "beam-lock-all", "turret-free", "turret-free-all", "turret-lock", "turret-lock-all",
    "turret-tagged-only", "turret-tagged-clear", "turret-tagged-specific", "turret-tagged-clear-specific",
    "turret-set-direction-preference", "turret-set-rate-of-fire", "turret-set-optimum-range",
    "turret-set-target-order", "ship-turret-target-order", "deactivate-glow-maps", "activate-glow-maps",
    "deactivate-glow-points", "activate-glow-points", "deactivate-glow-point-bank", "activate-glow-point-bank",
    "set-thrusters-status", "add-to-collision-group", "remove-from-collision-group", "add-to-collision-group2",
    "remove-from-collision-group2", "get-collision-group", "invalidate-goal", "validate-goal", "red-alert",
    "force-jump", "end-campaign", "set-debriefing-toggled", "set-debriefing-persona", "allow-treason",
    "grant-promotion", "grant-medal", "allow-ship", "allow-weapon", "tech-add-ships", "tech-add-weapons",
    "tech-reset-to-default", "change-player-score", "change-team-score", "set-respawns", "change-soundtrack",
    "play-sound-from-table", "close-sound-from-file", "pause-sound-from-file", "set-sound-environment", "hud-disable",
    "hud-disable-except-messages", "hud-set-custom-gauge-active", "hud-set-retail-gauge-active", "hud-set-text",
    "hud-set-text-num", "hud-set-message", "hud-set-directive", "hud-set-frame", "hud-set-coords", "hud-set-color",
    "hud-display-gauge", "hud-gauge-set-active", "hud-activate-gauge-type", "hud-clear-messages",
    "hud-set-max-targeting-range", "add-nav-ship", "del-nav", "hide-nav", "restrict-nav", "unhide-nav",
    "unrestrict-nav", "set-nav-visited", "unset-nav-visited", "set-nav-carry", "unset-nav-carry", "set-nav-needslink",
    "unset-nav-needslink", "use-nav-cinematics", "use-autopilot", "select-nav", "unselect-nav", "set-cutscene-bars",
    "unset-cutscene-bars", "fade-in", "fade-out", "set-camera", "set-camera-position", "set-camera-facing",
    "set-camera-facing-object", "set-camera-rotation", "set-camera-host", "set-camera-target", "set-camera-fov",
    "set-fov", "get-fov", "reset-fov", "reset-camera", "clear-subtitles", "lock-perspective", "set-camera-shudder",
    "supernova-start", "supernova-stop", "set-motion-debris-override", "mission-set-nebula", "mission-set-subspace",
    "change-background", "remove-background-bitmap", "remove-sun-bitmap", "nebula-change-storm", "nebula-toggle-poof",
    "nebula-change-pattern", "set-skybox-orientation", "set-jumpnode-color", "show-jumpnode", "hide-jumpnode",
    "set-post-effect", "reset-post-effects", "ship-vanish", "clear-weapons", "clear-debris", "set-time-compression",
    "reset-time-compression", "modify-variable", "get-variable-by-index", "int-to-string", "string-concatenate",
    "modify-variable-xstr", "cond", "functional-if-then-else", "any-of", "every-of", "number-of", "first-of",
    "invalidate-all-arguments", "validate-all-arguments", "num-valid-arguments", "add-ship-goal", "add-wing-goal",
    "clear-ship-goals", "clear-wing-goals", "next-mission", "end-of-campaign", "debug", "do-nothing", "key-pressed",
    "ignore-key", "targeted", "node-targeted", "missile-locked", "speed", "facing", "facing-waypoint", "order",
    "query-orders", "reset-orders", "waypoint-missed", "waypoint-twice", "path-flown", "flash-hud-gauge",
    "primaries-depleted", "secondaries-depleted", "special-check", "set-training-context-fly-path",
    "set-training-context-speed",
};
// Operators that also have a body of their own and no extra values, but whose route must carry
// R::true_result. The rule in the route decides which list a name belongs in, not whether the
// operator acts on the mission: "set-cargo" is here and "exchange-cargo" is in the list above. A
// name in the wrong list fails the rule check, and a name in both is reported as listed twice.
const char* const Own_true[] = {
    "send-message-list", "send-random-message", "change-ai-class", "change-iff", "change-iff-color",
    "set-arrival-info", "set-departure-info", "alter-ship-flag", "destroy-subsys-instantly", "sabotage-subsystem",
    "repair-subsystem", "ship-copy-damage", "set-subsystem-strength", "subsys-set-random",
    "trigger-submodel-animation", "change-subsystem-name", "transfer-cargo", "set-cargo", "set-docked",
    "set-armor-type", "weapon-set-damage-type", "ship-set-damage-type", "beam-create", "turret-change-weapon",
    "turret-set-target-priorities", "change-ship-class", "change-team-color", "set-object-position",
    "set-object-orientation", "end-mission", "add-remove-hotkey", "play-sound-from-file", "update-sound-environment",
    "adjust-audio-volume", "add-nav-waypoint", "show-subtitle", "show-subtitle-text", "show-subtitle-image",
    "set-skybox-model", "set-ambient-light", "set-jumpnode-name", "set-jumpnode-model", "ship-effect", "ship-create",
    "weapon-create", "set-explosion-option", "explosion-effect", "warp-effect", "call-ssm-strike",
    "set-variable-by-index", "copy-variable-from-index", "copy-variable-between-indexes", "string-concatenate-block",
    "string-get-substring", "string-set-substring", "damaged-escort-priority", "damaged-escort-priority-all",
    "set-support-ship", "multi-eval",
};
// Operators that have a code and a route but no body to evaluate. Two tests use the list: one
// expects the target T::no_case with the passed rule and no extra values, the other evaluates each
// name and expects an error. Giving one of them a body means moving its name to another table and
// lowering the count of 25 checked below.
const char* const No_case[] = {
    "ai-chase", "ai-chase-wing", "ai-chase-ship-class", "ai-chase-any", "ai-guard", "ai-guard-wing",
    "ai-destroy-subsystem", "ai-disable-ship", "ai-disarm-ship", "ai-warp", "ai-warp-out", "ai-dock", "ai-undock",
    "ai-waypoints", "ai-waypoints-once", "ai-ignore", "ai-ignore-new", "ai-stay-near-ship", "ai-evade-ship",
    "ai-keep-safe-distance", "ai-stay-still", "ai-play-dead", "ai-play-dead-persistent", "ai-form-on-wing", "goals",
};
// Operators that share an implementation and are told apart by the extra values alone. Where the
// row has CODE, the implementation receives the operator's own code; otherwise it receives fixed
// selectors. In the T::ship_flag pairs only the last value differs: "protect-ship" is {5, -1, 7,
// 0, 1} and "unprotect-ship" is {5, -1, 7, 0, 0}. Swapping the two rows' values would swap what
// the operators do, so compare pairs when editing.
const shared_row Shared[] = {
    {"=", T::number_compare, R::passed, {CODE}},
    {"!=", T::number_compare, R::passed, {CODE}},
    {">", T::number_compare, R::passed, {CODE}},
    {">=", T::number_compare, R::passed, {CODE}},
    {"<", T::number_compare, R::passed, {CODE}},
    {"<=", T::number_compare, R::passed, {CODE}},
    {"string-equals", T::string_compare, R::passed, {CODE}},
    {"string-greater-than", T::string_compare, R::passed, {CODE}},
    {"string-less-than", T::string_compare, R::passed, {CODE}},
    {"is-event-true-delay", T::event_delay, R::passed, {1, 0}},
    {"is-event-true-msecs-delay", T::event_delay, R::passed, {1, 1}},
    {"is-event-false-delay", T::event_delay, R::passed, {0, 0}},
    {"is-event-false-msecs-delay", T::event_delay, R::passed, {0, 1}},
    {"is-previous-goal-true", T::previous_goal_status, R::passed, {1}},
    {"is-previous-goal-false", T::previous_goal_status, R::passed, {0}},
    {"is-previous-goal-incomplete", T::previous_goal_status, R::passed, {2}},
    {"is-previous-event-true", T::previous_event_status, R::passed, {2}},
    {"is-previous-event-false", T::previous_event_status, R::passed, {3}},
    {"is-previous-event-incomplete", T::previous_event_status, R::passed, {4}},
    {"is-destroyed", T::is_destroyed, R::passed, {}},
    {"is-subsystem-destroyed", T::is_subsystem_destroyed, R::passed, {}},
    {"is-disabled", T::disabled_or_disarmed, R::passed, {1}},
    {"is-disarmed", T::disabled_or_disarmed, R::passed, {0}},
    {"is-disabled-delay", T::disabled_or_disarmed_delay, R::passed, {1}},
    {"is-disarmed-delay", T::disabled_or_disarmed_delay, R::passed, {0}},
    {"has-docked", T::docking, R::passed, {CODE}},
    {"has-docked-delay", T::docking, R::passed, {CODE}},
    {"has-undocked", T::docking, R::passed, {CODE}},
    {"has-undocked-delay", T::docking, R::passed, {CODE}},
    {"has-arrived", T::has_arrived, R::passed, {}},
    {"has-departed", T::has_departed, R::passed, {}},
    {"are-waypoints-done", T::waypoints_done, R::passed, {0, 1}},
    {"percent-ships-destroyed", T::percent_ships, R::passed, {CODE}},
    {"percent-ships-disabled", T::percent_ships, R::passed, {CODE}},
    {"percent-ships-disarmed", T::percent_ships, R::passed, {CODE}},
    {"percent-ships-departed", T::percent_ships, R::passed, {CODE}},
    {"percent-ships-arrived", T::percent_ships, R::passed, {CODE}},
    {"is-cargo-known", T::cargo_known, R::passed, {0}},
    {"is-cargo-known-delay", T::cargo_known, R::passed, {1}},
    {"num_kills", T::player_statistic, R::passed, {CODE}},
    {"num_assists", T::player_statistic, R::passed, {CODE}},
    {"ship_score", T::player_statistic, R::passed, {CODE}},
    {"ship-deaths", T::player_statistic, R::passed, {CODE}},
    {"respawns-left", T::player_statistic, R::passed, {CODE}},
    {"is-ship-stealthy", T::stealth_test, R::passed, {35}},
    {"is-friendly-stealth-visible", T::stealth_test, R::passed, {34}},
    {"has-primary-weapon", T::has_weapon, R::passed, {CODE}},
    {"has-secondary-weapon", T::has_weapon, R::passed, {CODE}},
    {"primary-ammo-pct", T::ammo_count, R::passed, {0, 1, 1}},
    {"secondary-ammo-pct", T::ammo_count, R::passed, {0, 0, 1}},
    {"get-primary-ammo", T::ammo_count, R::passed, {0, 1, 0}},
    {"get-secondary-ammo", T::ammo_count, R::passed, {0, 0, 0}},
    {"turret-get-primary-ammo", T::ammo_count, R::passed, {1, 1, 0}},
    {"turret-get-secondary-ammo", T::ammo_count, R::passed, {1, 0, 0}},
    {"distance", T::object_distance, R::passed, {0}},
    {"distance-to-center", T::object_distance, R::passed, {1}},
    {"distance-to-bbox", T::object_distance, R::passed, {2}},
    {"distance-center-to-subsystem", T::subsystem_distance, R::passed, {1}},
    {"distance-bbox-to-subsystem", T::subsystem_distance, R::passed, {2}},
    {"get-object-x", T::object_position, R::passed, {0}},
    {"get-object-y", T::object_position, R::passed, {1}},
    {"get-object-z", T::object_position, R::passed, {2}},
    {"get-object-pitch", T::object_angle, R::passed, {0}},
    {"get-object-bank", T::object_angle, R::passed, {1}},
    {"get-object-heading", T::object_angle, R::passed, {2}},
    {"get-object-speed-x", T::object_speed, R::passed, {0}},
    {"get-object-speed-y", T::object_speed, R::passed, {1}},
    {"get-object-speed-z", T::object_speed, R::passed, {2}},
    {"script-eval-num", T::script_eval, R::passed, {1, 0}},
    {"script-eval-string", T::script_eval, R::passed, {6, 0}},
    {"script-eval", T::script_eval, R::passed, {3, 0}},
    {"script-eval-block", T::script_eval, R::passed, {3, 1}},
    {"disable-builtin-messages", T::builtin_messages, R::true_result, {0}},
    {"enable-builtin-messages", T::builtin_messages, R::true_result, {1}},
    {"protect-ship", T::ship_flag, R::true_result, {5, -1, 7, 0, 1}},
    {"unprotect-ship", T::ship_flag, R::true_result, {5, -1, 7, 0, 0}},
    {"beam-protect-ship", T::ship_flag, R::true_result, {11, -1, 17, 0, 1}},
    {"beam-unprotect-ship", T::ship_flag, R::true_result, {11, -1, 17, 0, 0}},
    {"shields-on", T::ship_flag, R::true_result, {7, -1, 6, 1, 0}},
    {"shields-off", T::ship_flag, R::true_result, {7, -1, 6, 1, 1}},
    {"disable-ets", T::ship_flag, R::true_result, {-1, 53, 50, 0, 1}},
    {"enable-ets", T::ship_flag, R::true_result, {-1, 53, 50, 0, 0}},
    {"ship-invulnerable", T::ship_flag, R::true_result, {4, -1, 11, 0, 1}},
    {"ship-vulnerable", T::ship_flag, R::true_result, {4, -1, 11, 0, 0}},
    {"don't-collide-invisible", T::ship_flag, R::true_result, {-1, 36, 26, 0, 1}},
    {"collide-invisible", T::ship_flag, R::true_result, {-1, 36, 26, 0, 0}},
    {"set-immobile", T::ship_flag, R::true_result, {18, -1, 49, 0, 1}},
    {"set-mobile", T::ship_flag, R::true_result, {18, -1, 49, 0, 0}},
    {"ship-vaporize", T::ship_flag, R::true_result, {-1, 31, 23, 0, 1}},
    {"ship-no-vaporize", T::ship_flag, R::true_result, {-1, 31, 23, 0, 0}},
    {"turret-protect-ship", T::turret_protect, R::true_result, {1}},
    {"turret-unprotect-ship", T::turret_protect, R::true_result, {0}},
    {"ship-invisible", T::visible, R::true_result, {0}},
    {"ship-visible", T::visible, R::true_result, {1}},
    {"ship-stealthy", T::stealthy, R::true_result, {1}},
    {"ship-unstealthy", T::stealthy, R::true_result, {0}},
    {"friendly-stealth-invisible", T::friendly_stealth, R::true_result, {1}},
    {"friendly-stealth-visible", T::friendly_stealth, R::true_result, {0}},
    {"ship-targetable-as-bomb", T::targetable_as_bomb, R::true_result, {1}},
    {"ship-untargetable-as-bomb", T::targetable_as_bomb, R::true_result, {0}},
    {"kamikaze", T::kamikaze, R::true_result, {1}},
    {"ship-change-alt-name", T::ship_change_name, R::true_result, {1}},
    {"ship-change-callsign", T::ship_change_name, R::true_result, {0}},
    {"set-weapon-energy", T::energy_setter, R::true_result, {CODE}},
    {"set-shield-energy", T::energy_setter, R::true_result, {CODE}},
    {"set-afterburner-energy", T::energy_setter, R::true_result, {CODE}},
    {"set-primary-weapon", T::set_weapon, R::true_result, {1}},
    {"set-secondary-weapon", T::set_weapon, R::true_result, {0}},
    {"set-primary-ammo", T::set_ammo, R::true_result, {0, 1}},
    {"set-secondary-ammo", T::set_ammo, R::true_result, {0, 0}},
    {"turret-set-primary-ammo", T::set_ammo, R::true_result, {1, 1}},
    {"turret-set-secondary-ammo", T::set_ammo, R::true_result, {1, 0}},
    {"lock-primary-weapon", T::lock_primary_weapon, R::true_result, {1}},
    {"unlock-primary-weapon", T::lock_primary_weapon, R::true_result, {0}},
    {"lock-secondary-weapon", T::lock_secondary_weapon, R::true_result, {1}},
    {"unlock-secondary-weapon", T::lock_secondary_weapon, R::true_result, {0}},
    {"lock-afterburner", T::lock_afterburner, R::true_result, {1}},
    {"unlock-afterburner", T::lock_afterburner, R::true_result, {0}},
    {"ship-subsys-targetable", T::subsystem_flag, R::true_result, {1, 1, 0}},
    {"ship-subsys-untargetable", T::subsystem_flag, R::true_result, {1, 1, 1}},
    {"ship-subsys-no-replace", T::subsystem_flag, R::true_result, {6, 1, -1}},
    {"ship-subsys-no-live-debris", T::subsystem_flag, R::true_result, {7, 1, -1}},
    {"ship-subsys-vanish", T::subsystem_flag, R::true_result, {8, 1, -1}},
    {"ship-subsys-ignore_if_dead", T::subsystem_flag, R::true_result, {9, 0, -1}},
    {"turret-subsys-target-disable", T::subsystem_flag, R::true_result, {2, 0, 1}},
    {"turret-subsys-target-enable", T::subsystem_flag, R::true_result, {2, 0, 0}},
    {"jettison-cargo-delay", T::jettison_cargo, R::true_result, {0}},
    {"jettison-cargo", T::jettison_cargo, R::true_result, {1}},
    {"fire-beam", T::fire_beam, R::true_result, {0}},
    {"fire-beam-at-coordinates", T::fire_beam, R::true_result, {1}},
    {"set-object-facing", T::set_object_facing, R::true_result, {0}},
    {"set-object-facing-object", T::set_object_facing, R::true_result, {1}},
    {"set-object-speed-x", T::set_object_speed, R::true_result, {0}},
    {"set-object-speed-y", T::set_object_speed, R::true_result, {1}},
    {"set-object-speed-z", T::set_object_speed, R::true_result, {2}},
    {"ship-maneuver", T::maneuver, R::true_result, {CODE}},
    {"ship-rot-maneuver", T::maneuver, R::true_result, {CODE}},
    {"ship-lat-maneuver", T::maneuver, R::true_result, {CODE}},
    {"tech-add-intel", T::tech_intel, R::true_result, {0, 0}},
    {"tech-remove-intel", T::tech_intel, R::true_result, {0, 1}},
    {"tech-add-intel-xstr", T::tech_intel, R::true_result, {1, 0}},
    {"tech-remove-intel-xstr", T::tech_intel, R::true_result, {1, 1}},
    {"add-background-bitmap", T::add_background_bitmap, R::true_result, {0}},
    {"add-sun-bitmap", T::add_background_bitmap, R::true_result, {1}},
    {"when", T::conditional, R::passed, {CODE}},
    {"when-argument", T::conditional, R::passed, {CODE}},
    {"every-time", T::conditional, R::nan_after_tree_reset, {CODE}},
    {"every-time-argument", T::conditional, R::nan_after_tree_reset, {CODE}},
    {"if-then-else", T::conditional, R::passed, {CODE}},
    {"random-of", T::random_of, R::passed, {0}},
    {"random-multiple-of", T::random_of, R::passed, {1}},
    {"in-sequence", T::in_sequence, R::passed, {}},
    {"for-counter", T::for_counter, R::passed, {}},
    {"for-ship-class", T::ship_collection, R::passed, {CODE}},
    {"for-ship-type", T::ship_collection, R::passed, {CODE}},
    {"for-ship-team", T::ship_collection, R::passed, {CODE}},
    {"for-ship-species", T::ship_collection, R::passed, {CODE}},
    {"for-players", T::for_players, R::passed, {}},
    {"invalidate-argument", T::argument_validity, R::true_result, {1}},
    {"validate-argument", T::argument_validity, R::true_result, {0}},
    {"do-for-valid-arguments", T::do_for_valid_arguments, R::passed, {}},
    {"key-reset", T::key_reset, R::known_true_result, {}},
    {"key-reset-multiple", T::key_reset, R::true_result, {}},
    {"training-msg", T::training_msg, R::true_result, {}},
};

// Fixture for evaluating formulas read into the node pool. It keeps two pieces of global state in
// order around each test: the editor flag Kest_running, and the stack Current_sexp_operator, which
// must be empty when a new evaluation starts.
class SexpRoutes : public sexp_test::PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        // Set after the base class has run, so that whatever value its set-up leaves is overridden
        // and formulas are handled as in the game rather than in the editor.
        Kest_running = false;
    }
    void TearDown() override
    {
        // An evaluation that ends early can leave operators on this global stack. Emptying it here
        // keeps them from being seen by the next test.
        Current_sexp_operator.clear();
        PoolTest::TearDown();
    }

    // The message of the error evaluating the formula reports, empty when none.
    static std::string error_of(const std::string& text)
    {
        // Reading happens before the exception mode is set and outside the try block, so a text
        // that cannot be read is not mistaken for an error of the evaluation.
        const int root = read(text);
        // The catch below depends on this mode, under which a reported error arrives as an
        // exception. The object lives until the function returns, so the mode ends on both ways
        // out.
        kest::testing::ScopedExceptionMode exceptions;
        try {
            eval_sexp(root);
        } catch (const os::dialogs::ErrorException& error) {
            // The exception left eval_sexp before the operator was taken off the stack. Callers
            // evaluate many failing formulas in a row, and without this each would start with the
            // leftovers of the one before.
            Current_sexp_operator.clear();
            return error.what();
        }
        // Reached only when the evaluation came back normally. The formula's value is dropped, so
        // an empty string says that no error was raised and nothing about the result.
        return std::string();
    }
};

} // namespace

// Walks the four tables and compares each row with what sexp_route_of gives, then goes the other
// way and checks that every entry of Operators was met. Both directions are needed: the first
// finds a wrong route, the second an operator that no table mentions.
TEST_F(SexpRoutes, EveryCodeFollowsItsRoute)
{
    // Holds codes, not names, so two names that led to the same code would also count as a
    // duplicate.
    std::set<int> listed;
    // Checks one operator. The extra values come by value because CODE is overwritten in them,
    // which must not touch the constant rows of Shared. A failed ASSERT in here only leaves the
    // lambda, which is why each call is wrapped in ASSERT_NO_FATAL_FAILURE to end the whole test.
    const auto check = [&listed](const char* name, T target, R rule, std::array<int, 5> extra) {
        // Adds the operator's name to each failure message; the checks themselves print just
        // numbers, which would not show the row at fault.
        SCOPED_TRACE(name);
        const int code = sexp_test::op(name).code;
        EXPECT_TRUE(listed.insert(code).second) << "listed twice";
        const sexp_route* route = sexp_route_of(code);
        // This has to be an ASSERT: the lines after it read through the pointer.
        ASSERT_NE(route, nullptr);
        // Shows that the lookup found the entry of this very code and not a neighbouring one that
        // might happen to have the same target and rule.
        EXPECT_EQ(route->code, code);
        EXPECT_EQ(route->target, target);
        EXPECT_EQ(route->result, rule);
        // Puts the real code where the row says CODE. For "=" the row {CODE} becomes {code of "=",
        // 0, 0, 0, 0}, which is what the route must hold.
        for (int& value : extra) {
            if (value == CODE) {
                value = code;
            }
        }
        EXPECT_EQ(route->extra, extra);
    };
    for (const char* name : Own_passed) {
        // The empty braces make an array of five zeros, so an operator with its own body must have
        // no extra value set in its route.
        ASSERT_NO_FATAL_FAILURE(check(name, T::own, R::passed, {}));
    }
    for (const char* name : Own_true) {
        ASSERT_NO_FATAL_FAILURE(check(name, T::own, R::true_result, {}));
    }
    for (const char* name : No_case) {
        ASSERT_NO_FATAL_FAILURE(check(name, T::no_case, R::passed, {}));
    }
    for (const shared_row& row : Shared) {
        ASSERT_NO_FATAL_FAILURE(check(row.name, row.target, row.rule, row.extra));
    }

    // The table covers the operator list, each operator once.
    EXPECT_EQ(listed.size(), 575u);
    // Pins the number of operators without a body, so that adding or removing one is noticed here
    // even when its route agrees with the list.
    EXPECT_EQ(std::size(No_case), 25u);
    // The total alone would not say which operator is missing; this loop names it. A new operator
    // fails here until it has a row, and once it has one the total above must be raised as well.
    for (const sexp_operator_entry& entry : Operators) {
        EXPECT_EQ(listed.count(entry.code), 1u) << entry.name;
    }
    // Neither 0 nor a negative number is an operator code, and the lookup must answer null for
    // them instead of using them as a position in a table.
    EXPECT_EQ(sexp_route_of(0), nullptr);
    EXPECT_EQ(sexp_route_of(-1), nullptr);
    // A code sharing its low bits with a built-in one is no built-in code.
    EXPECT_EQ(sexp_route_of(OP_PLUS | 0x1000), nullptr);
}

// A route with T::no_case must end in an error that names the operator, not in a silent value. The
// formulas have no arguments, since the error does not depend on them.
TEST_F(SexpRoutes, OperatorsWithoutABodyReportThatTheyHaveNone)
{
    for (const char* name : No_case) {
        const std::string text = std::string("( ") + name + " )";
        // Searches for the sentence inside the message, so text before or after it does not
        // matter. For "ai-chase" it must contain "Looking for SEXP operator, found 'ai-chase'."
        // followed by a line break.
        EXPECT_NE(error_of(text).find(std::string("Looking for SEXP operator, found '") + name + "'.\n"),
            std::string::npos)
            << name;
    }
    // The counterpart: an operator with a body gives no error. Coming after the loop, it also
    // shows that evaluation still works once a series of errors has been thrown.
    EXPECT_EQ(error_of("( + 1 2 )"), "");
}

// The code used here has a built-in route to T::no_case, which on its own ends in an error. An
// operator held under the same code must be found and evaluated instead.
TEST_F(SexpRoutes, AnOperatorDefinedInLuaMayHoldACodeWithoutACase)
{
    // The smallest operator that can be held under a code. Its limits of 0 and 5 arguments admit
    // both formulas evaluated below, one with none and one with two.
    class stand_in : public sexp::DynamicSEXP {
    public:
        stand_in() : DynamicSEXP("stand-in") {}
        void initialize() override {}
        int min_argument_count() const override { return 0; }
        int max_argument_count() const override { return 5; }
        int argument_type(int) const override { return SEXP_ARG_NUMBER; }
        // The node is -1 when the formula has no arguments. The two different results let the test
        // see which node was handed over, not just that the call was made.
        int evaluate(int node) override { return node == -1 ? 11 : 12; }
        int return_type() const override { return SEXP_RET_NUMBER; }
        int subcategory() const override { return -1; }
        int category() const override { return OP_CATEGORY_AI_GOALS; }
    };
    // Runs in a child so that the held code stays out of this process, where the test above
    // expects "ai-chase" to have no body.
    sexp_test::run_in_child([this] {
        // The operator is handed over with its ownership. If the code could not be held, the
        // formulas below would run into the error for a missing body, so the test stops here.
        ASSERT_TRUE(dynamic_sexp_hold(OP_AI_CHASE, std::make_unique<stand_in>()));
        EXPECT_EQ(eval_sexp(read("( ai-chase \"Raider\" 50 )")), 12);
        EXPECT_EQ(eval_sexp(read("( ai-chase )")), 11);
    });
}

// Compares two things for each rule: the number eval_sexp returns and the value left in the
// formula's node. The rules differ mainly in the second, which decides whether the result is
// settled or worked out again next time.
TEST_F(SexpRoutes, ResultRules)
{
    // key-reset settles its event, key-reset-multiple never does.
    const int once = read("( key-reset \"Q\" )");
    EXPECT_EQ(eval_sexp(once), 1);
    // The returned number is a plain 1 for both operators; only the node tells
    // R::known_true_result from R::true_result. Here it holds the settled value, in the second
    // case just 1.
    EXPECT_EQ(Sexp_nodes[once].value, SEXP_KNOWN_TRUE);
    const int again = read("( key-reset-multiple \"Q\" )");
    EXPECT_EQ(eval_sexp(again), 1);
    EXPECT_EQ(Sexp_nodes[again].value, 1);

    // every-time is not a number whatever its condition gave, and its whole
    // argument tree is evaluated afresh each time.
    for (const char* text : {"( every-time ( true ) ( do-nothing ) )", "( every-time ( false ) ( do-nothing ) )"}) {
        SCOPED_TRACE(text);
        const int root = read(text);
        // The caller gets 0 while the node keeps SEXP_NAN, so the returned number alone cannot
        // tell "not a number" from false.
        EXPECT_EQ(eval_sexp(root), 0);
        EXPECT_EQ(Sexp_nodes[root].value, SEXP_NAN);
        // Arguments count from 0: the condition is argument 0 and ( do-nothing ) is argument 1.
        const int action = argument(root, 1);
        // The case with the true condition is the telling one, because there the action has been
        // run and its value must have been wiped afterwards.
        EXPECT_EQ(Sexp_nodes[action].value, SEXP_UNKNOWN);
        // The reset has to go down into the tree: besides the argument's own node, the operator
        // node it leads to through first must be unknown again.
        EXPECT_EQ(Sexp_nodes[Sexp_nodes[action].first].value, SEXP_UNKNOWN);
        // A second evaluation gives the same answer, so the first one left nothing settled that
        // would change it.
        EXPECT_EQ(eval_sexp(root), 0);
    }

    // when passes its conditional's value on.
    EXPECT_EQ(eval_sexp(read("( when ( true ) ( do-nothing ) )")), 1);
    // The condition ( false ) can never change, so the node of "when" becomes SEXP_KNOWN_FALSE
    // although the returned number is an ordinary 0. R::passed must keep that difference.
    const int never = read("( when ( false ) ( do-nothing ) )");
    EXPECT_EQ(eval_sexp(never), 0);
    EXPECT_EQ(Sexp_nodes[never].value, SEXP_KNOWN_FALSE);
}

// do-for-valid-arguments means something only as an action of an argument
// conditional; a mission may put it anywhere, and evaluated on its own it
// warns in every build and has no value.
TEST_F(SexpRoutes, DoForValidArgumentsAloneHasNoValue)
{
    const int root = read("( do-for-valid-arguments ( do-nothing ) )");
    // The counter is global and may already be above zero, so the check below works with the
    // difference.
    const int warnings = warning_count;
    // Set before the evaluation, so that the two warnings do not open a box that waits for an
    // answer.
    Cmdline_noninteractive = true;
    // Made before the evaluation because the checks below look for lines written while it runs.
    SexpLog log;
    // The return value is ignored on purpose: the operator has none here, and the test makes no
    // promise about the number that comes back.
    eval_sexp(root);
    EXPECT_TRUE(log.contains("do-for-valid-arguments was encountered in eval_sexp()!"));
    EXPECT_TRUE(log.contains("SEXP do-for-valid-arguments didn't return a value!"));
    // Exactly two warnings: one from the operator about where it was met, one about the missing
    // value. A third, or a repeated one, would fail here although both texts are in the log.
    EXPECT_EQ(warning_count, warnings + 2);
    // Evaluation without a value must still take its operator off the stack. This is checked in
    // the test itself because TearDown clears the stack and would hide a leftover.
    EXPECT_TRUE(Current_sexp_operator.empty());
}
