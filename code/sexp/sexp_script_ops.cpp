// Operators that run Lua scripts: a script's number or text result, scripts
// run for their effect, and scripts run on chosen machines of a network game.
// Also formula text run once, from the debug console or from scripts.
#include "sexp/sexp_operators_local.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_special_arguments.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/switches.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "sexp/sexp_text.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship_instance.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void warn_script_failed(const char* script)
{
    report_warning(LOCATION, "sexp-script-eval failed to evaluate string \"%s\"; check your syntax", script);
}

// A script's text result as a variable holds it.
std::string script_value_text(const script_value& value)
{
    if (!value.is_number) {
        return value.text;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.14g", value.number);
    return buffer;
}

// Runs a multi-eval script on this machine, with a warning when it fails.
void run_multi_eval_script(const std::string& script)
{
    if (!The_script_state.eval_string(script.c_str(), script.c_str())) {
        warn_script_failed(script.c_str());
    }
}

} // namespace

int sexp_script_eval(int node, int kind, bool concatenate)
{
    switch (kind) {
    case SEXP_SCRIPT_EVAL_NUMBER: {
        const char* script = CTEXT(node);
        script_value result;
        if (!script_eval_text_with_result(script, result)) {
            warn_script_failed(script);
            return -1;
        }
        if (!result.is_number || !std::isfinite(result.number)) {
            return 0;
        }
        return static_cast<int>(std::fmax(std::fmin(result.number, 2147483647.0), -2147483648.0));
    }
    case SEXP_SCRIPT_EVAL_TEXT: {
        const char* script = CTEXT(node);
        script_value result;
        if (!script_eval_text_with_result(script, result)) {
            warn_script_failed(script);
            return SEXP_TRUE;
        }
        const int variable_node = CDR(node);
        const int index = variable_node >= 0 ? node_variable_index(variable_node) : -1;
        if (index < 0 || !(Sexp_variables[index].type & SEXP_VARIABLE_STRING)) {
            report_warning(LOCATION, "Variable for script-eval has to be a string variable!");
        } else if (result.present) {
            sexp_variable_set_value(index, script_value_text(result).c_str());
        }
        return SEXP_TRUE;
    }
    case SEXP_SCRIPT_EVAL_NONE:
        if (concatenate) {
            std::string script;
            for (int n = node; n >= 0; n = CDR(n)) {
                script += CTEXT(n);
            }
            if (!The_script_state.eval_string(script.c_str())) {
                warn_script_failed(script.c_str());
            }
        } else {
            for (int n = node; n >= 0; n = CDR(n)) {
                const char* script = CTEXT(n);
                if (!The_script_state.eval_string(script)) {
                    warn_script_failed(script);
                }
            }
        }
        return SEXP_TRUE;
    default:
        report_error(LOCATION, "Bad type passed to sexp_script_eval - get a coder");
        return SEXP_FALSE;
    }
}

int sexp_multi_eval(int node)
{
    std::string script = CTEXT(node);
    if (script.size() > TOKEN_LENGTH - 1) {
        report_warning(LOCATION, "multi-eval: the script '%s' is longer than %d characters; it was cut.",
                       script.c_str(), TOKEN_LENGTH - 1);
        script.resize(TOKEN_LENGTH - 1);
    }
    const int on_host_node = CDR(node);
    const int result = on_host_node >= 0 ? eval_sexp(on_host_node) : SEXP_FALSE;
    bool run_here = result == SEXP_TRUE || result == SEXP_KNOWN_TRUE;

    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_string(script);
    const int first_ship = on_host_node >= 0 ? CDR(on_host_node) : -1;
    if (first_ship < 0) {
        packet.send_bool(true);
        packet.end_callback();
        run_multi_eval_script(script);
        return SEXP_TRUE;
    }
    packet.send_bool(false);
    for (int n = first_ship; n >= 0; n = CDR(n)) {
        const ship_registry_record* entry = ship_registry_find(CTEXT(n));
        if (entry == nullptr) {
            continue;
        }
        bool own = false;
        if (!(Game_mode & GM_MULTIPLAYER)) {
            own = entry->shipp != nullptr && entry->shipp == Player_ship;
            if (!own) {
                continue;
            }
        } else {
            const int slot = entry->objp != nullptr ? net_player_index_for_object(OBJ_INDEX(entry->objp))
                                                    : find_player_by_parse_object(entry->p_objp);
            if (slot < 0 || slot >= MAX_PLAYERS) {
                continue;
            }
            own = &Net_players[slot] == Net_player;
        }
        if (own) {
            run_here = true;
        } else {
            packet.send_string(entry->name);
        }
    }
    packet.end_callback();
    if (run_here) {
        run_multi_eval_script(script);
    }
    return SEXP_TRUE;
}

void multi_sexp_multi_eval_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    std::string script;
    bool all = false;
    if (!packet.get_string(script) || !packet.get_bool(all)) {
        return;
    }
    if (script.size() > TOKEN_LENGTH - 1) {
        script.resize(TOKEN_LENGTH - 1);
    }
    if (all) {
        run_multi_eval_script(script);
        return;
    }
    std::string name;
    while (packet.current_argument_count > 0 && packet.get_string(name)) {
        const ship_registry_record* entry = ship_registry_find(name.c_str());
        if (entry == nullptr) {
            // A name from the network is not trusted: skip it.
            report_warning(LOCATION, "multi-eval: the host named ship %s, which does not exist here.", name.c_str());
            continue;
        }
        if (entry->objp == nullptr) {
            continue;
        }
        const int slot = net_player_index_for_object(OBJ_INDEX(entry->objp));
        if (slot >= 0 && slot < MAX_PLAYERS && &Net_players[slot] == Net_player) {
            run_multi_eval_script(script);
        }
    }
}

namespace {

// Gives back the nodes a failed read took: those in use now that were free
// (or not yet there) before it. A read that fails half-way leaves them linked
// only among themselves.
void release_nodes_of_failed_read(const std::vector<bool>& used_before)
{
    for (int i = Num_sexp_nodes - 1; i >= 0; --i) {
        const bool was_used = static_cast<std::size_t>(i) < used_before.size() && used_before[i];
        if (was_used || Sexp_nodes[i].type == SEXP_NOT_USED || i == Locked_sexp_true || i == Locked_sexp_false) {
            continue;
        }
        sexp_node_give_back(i);
    }
}

// The first operator of the call at node, or of a call nested in its
// arguments, that names no operator; -1 when all do.
int first_unknown_operator(int node)
{
    if (get_operator_index(node) == -1) {
        return node;
    }
    for (int arg = CDR(node); arg != -1; arg = CDR(arg)) {
        if (SEXP_NODE_TYPE(arg) == SEXP_LIST && CAR(arg) != -1) {
            const int unknown = first_unknown_operator(CAR(arg));
            if (unknown != -1) {
                return unknown;
            }
        }
    }
    return -1;
}

// Where a nested call stands: somewhere it is evaluated, where an AI goal is
// read, or among the actions of an argument conditional.
enum class call_place { evaluated, goal, argument_action };

// Whether the operator at node has no evaluation of its own at that place: an
// AI goal or the list of goals anywhere but where a goal is read, and
// do-for-valid-arguments anywhere but among the actions of an argument
// conditional, which carries it out. A mission's formulas hold these only at
// their places.
bool misplaced_operator(int node, call_place place)
{
    const int index = get_operator_index(node);
    if (index < 0) {
        return false;
    }
    const int code = sexp_node_operator_code(node);
    if (query_operator_return_type(index) == SEXP_RET_AI_GOAL || code == OP_GOALS) {
        return place != call_place::goal;
    }
    return code == OP_DO_FOR_VALID_ARGUMENTS && place != call_place::argument_action;
}

// An operator of a formula text that cannot be run, and the checker's code
// for what is wrong with it.
struct unfit_operator {
    int node = -1;
    int code = 0;
};

// The first operator of the call at node, or of a call nested in its
// arguments, standing where it has no evaluation (misplaced_operator, a type
// mismatch) or given a number of arguments it does not take (a bad argument
// count); a node of -1 when none is. The operators read their arguments as
// the counts promise.
unfit_operator first_unfit_operator(int node, call_place place)
{
    if (misplaced_operator(node, place)) {
        return {node, SEXP_CHECK_TYPE_MISMATCH};
    }
    const int index = get_operator_index(node);
    const bool conditional = is_argument_conditional(sexp_node_operator_code(node));
    int count = 0;
    for (int arg = CDR(node); arg != -1; arg = CDR(arg)) {
        if (SEXP_NODE_TYPE(arg) == SEXP_LIST && CAR(arg) != -1) {
            call_place nested = call_place::evaluated;
            if (query_operator_argument_type(index, count) == SEXP_ARG_AI_GOAL) {
                nested = call_place::goal;
            } else if (conditional && count >= 2) {
                nested = call_place::argument_action;
            }
            const unfit_operator unfit = first_unfit_operator(CAR(arg), nested);
            if (unfit.node != -1) {
                return unfit;
            }
        }
        ++count;
    }
    if (!sexp_argument_count_ok(count, index)) {
        return {node, SEXP_CHECK_BAD_ARG_COUNT};
    }
    return {};
}

// Reads one formula from the buffer; -1, with the reader's message in error,
// when it is no formula, names no operator, gives one a number of arguments
// it does not take or holds an operator where it has no evaluation. The parse
// cursor and the node pool are as before on failure.
int read_formula_text(char* buffer, std::string& error)
{
    std::vector<bool> used_before(static_cast<std::size_t>(Num_sexp_nodes));
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        used_before[i] = Sexp_nodes[i].type != SEXP_NOT_USED;
    }
    // The parse cursor goes back to where it was however reading ends.
    struct cursor_guard {
        char* saved = Mp;
        ~cursor_guard() { Mp = saved; }
    } guard;
    Mp = buffer;
    int root = -1;
    try {
        // Text typed at the console or handed over by a script is not a
        // mission file: a typo in it must not stop the game.
        parse::ErrorsEndReadScope scope;
        root = sexp_read_formula();
    } catch (const parse::ParseException& e) {
        error = e.what();
        root = -1;
    }
    // The reader checks only the outer operator, and in the editor not even
    // that; the mission checker, which would catch the rest, never sees this
    // text.
    const int unknown = root >= 0 ? first_unknown_operator(root) : -1;
    const unfit_operator unfit =
        root >= 0 && unknown == -1 ? first_unfit_operator(root, call_place::evaluated) : unfit_operator{};
    if (unknown != -1) {
        error = std::string("Can't find operator ") + CTEXT(unknown) + " in operator list!";
    } else if (unfit.node != -1) {
        error = std::string(sexp_error_text(unfit.code)) + ": " + CTEXT(unfit.node);
    }
    if (unknown != -1 || unfit.node != -1) {
        sexp_free_formula(root);
        root = -1;
    }
    if (root < 0) {
        if (error.empty()) {
            error = "The text is no formula.";
        }
        release_nodes_of_failed_read(used_before);
    }
    return root;
}

// run_sexp_text, with the message of a text that cannot be read in error.
int run_formula_text(const char* text, bool as_number, bool* is_nan_result, std::string& error)
{
    // '!' stands for a quotation mark, which is awkward to type in places.
    std::string buffer = text != nullptr ? text : "";
    if (buffer.size() >= RUN_SEXP_TEXT_MAX) {
        report_warning(LOCATION, "The formula text is longer than %zu characters; it was cut.", RUN_SEXP_TEXT_MAX - 1);
        buffer.resize(RUN_SEXP_TEXT_MAX - 1);
    }
    for (char& c : buffer) {
        if (c == '!') {
            c = '"';
        }
    }
    // Formulas run while a mission plays. In the editor the mission is the
    // designer's work, which a formula's actions would change, and the
    // formula readers keep names there, not what the evaluator looks up.
    int root = -1;
    if (Kest_running) {
        error = "Formulas do not run in the editor.";
    } else {
        root = read_formula_text(buffer.data(), error);
    }
    if (root < 0) {
        log_printf_category("SEXP", "Formula text '%s' could not be read: %s\n", buffer.c_str(), error.c_str());
        return UNINITIALIZED;
    }
    int value = 0;
    value = eval_sexp(root);
    if (as_number) {
        // The root is the call's operator atom: its stored value tells NaN.
        const bool is_nan = Sexp_nodes[root].value == SEXP_NAN || Sexp_nodes[root].value == SEXP_NAN_FOREVER;
        if (is_nan) {
            value = 0;
        }
        if (is_nan_result != nullptr) {
            *is_nan_result = is_nan;
        }
    }
    sexp_free_formula(root);
    return value;
}

} // namespace

int run_sexp_text(const char* text, bool as_number, bool* is_nan_result)
{
    std::string error;
    return run_formula_text(text, as_number, is_nan_result, error);
}

namespace {

void run_console_formula(const std::string& text)
{
    std::string error;
    const int value = run_formula_text(text.c_str(), false, nullptr, error);
    if (!error.empty()) {
        console_printf("%s\n", error.c_str());
    }
    console_printf("SEXP '%s' run, sexp_val = %d\n", text.c_str(), value);
}

void sexp_dc_sexp()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: sexp 'sexpression'\n. Runs the given sexp.\n");
        return;
    }
    run_console_formula(console_read_line());
}

void sexp_dc_sexpc()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: sexpc sexpression\n. Always runs the given sexp as '( when ( true ) ( sexp ) )' .\n");
        return;
    }
    run_console_formula("( when ( true ) ( " + std::string(console_read_line()) + " ) )");
}

} // namespace

console_command Sexp_dc_sexp("sexp", "Runs the given sexp", sexp_dc_sexp);
console_command Sexp_dc_sexpc("sexpc", "Always runs the given sexp command (Warning! There is no undo for this!)",
                              sexp_dc_sexpc);
