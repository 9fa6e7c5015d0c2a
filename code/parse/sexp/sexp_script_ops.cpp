// Operators that run Lua scripts: a script's number or text result, scripts
// run for their effect, and scripts run on chosen machines of a network game.
// Also formula text run once, from the debug console or from scripts.
#include "parse/sexp/sexp_operators_local.h"

#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_argument_readers.h"
#include "parse/sexp/sexp_eval.h"
#include "parse/sexp/sexp_types.h"
#include "parse/sexp/sexp_variables.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/sexp/sexp_text.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship_instance.h"

#include <cmath>
#include <cstdio>
#include <string>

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
    // Fourteen significant digits without trailing zeros: 3.0 becomes "3" and 0.5 stays "0.5".
    std::snprintf(buffer, sizeof(buffer), "%.14g", value.number);
    return buffer;
}

// Runs a multi-eval script on this machine, with a warning when it fails.
void run_multi_eval_script(const std::string& script)
{
    if (!script_eval_text(script.c_str(), script.c_str())) {
        warn_script_failed(script.c_str());
    }
}

} // namespace

// The kind selects what becomes of the script's result: returned as a number, stored in a string
// variable, or dropped. A failing script gives a warning and, for the number kind, -1; the other
// two kinds still return SEXP_TRUE, so a failure there shows in the warning alone.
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
        // NaN has to be caught before the clamp, because fmin and fmax ignore a NaN operand and
        // would turn it into the upper limit. Infinities also end here as 0 and are not clamped.
        if (!result.is_number || !std::isfinite(result.number)) {
            return 0;
        }
        // Clamped before the cast, since converting a double outside the int range is undefined.
        // 3e9 becomes 2147483647, and -2.7 is cut toward zero to -2.
        return static_cast<int>(std::fmax(std::fmin(result.number, 2147483647.0), -2147483648.0));
    }
    case SEXP_SCRIPT_EVAL_TEXT: {
        const char* script = CTEXT(node);
        script_value result;
        if (!script_eval_text_with_result(script, result)) {
            warn_script_failed(script);
            return SEXP_TRUE;
        }
        const int variable_node = Sexp_nodes[node].rest;
        // The variable is looked up after the script has run, so the script's effects stand even
        // when the node is missing or names no string variable.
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
            // The pieces are joined with no separator, so "foo" and "bar()" run as "foobar()".
            // Text that needs a space or line break between arguments must contain it.
            std::string script;
            for (int n = node; n >= 0; n = Sexp_nodes[n].rest) {
                script += CTEXT(n);
            }
            if (!script_eval_text(script.c_str())) {
                warn_script_failed(script.c_str());
            }
        } else {
            // Each argument is a script of its own; one that fails is reported and the next still
            // runs.
            for (int n = node; n >= 0; n = Sexp_nodes[n].rest) {
                const char* script = CTEXT(n);
                if (!script_eval_text(script)) {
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

// Arguments are the script, a condition for running it on this machine, and then optional ship
// names that select players. The packet holds the script, a flag for "everyone" and, when that
// flag is false, the chosen ship names. multi_sexp_multi_eval_replay reads them in this same
// order, so the two must change together.
int sexp_multi_eval(int node)
{
    std::string script = CTEXT(node);
    // Cut before both sending and running, so this machine and the receivers work from the same
    // text.
    if (script.size() > TOKEN_LENGTH - 1) {
        report_warning(LOCATION, "multi-eval: the script '%s' is longer than %d characters; it was cut.",
                       script.c_str(), TOKEN_LENGTH - 1);
        script.resize(TOKEN_LENGTH - 1);
    }
    const int on_host_node = Sexp_nodes[node].rest;
    // Evaluated before start_callback, so the condition's operators do not run while this record
    // is open.
    const int result = on_host_node >= 0 ? eval_sexp(on_host_node) : SEXP_FALSE;
    bool run_here = result == SEXP_TRUE || result == SEXP_KNOWN_TRUE;

    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_string(script);
    const int first_ship = on_host_node >= 0 ? Sexp_nodes[on_host_node].rest : -1;
    // Without ship names the script is for everyone, and it runs here too whatever the condition
    // gave.
    if (first_ship < 0) {
        packet.send_bool(true);
        packet.end_callback();
        run_multi_eval_script(script);
        return SEXP_TRUE;
    }
    packet.send_bool(false);
    for (int n = first_ship; n >= 0; n = Sexp_nodes[n].rest) {
        const ship_registry_record* entry = ship_registry_find(CTEXT(n));
        if (entry == nullptr) {
            continue;
        }
        bool own = false;
        // Outside multiplayer there is no player slot to look up, so a name counts only if it is
        // the player's own ship.
        if (!(Game_mode & GM_MULTIPLAYER)) {
            own = entry->shipp != nullptr && entry->shipp == Player_ship;
            if (!own) {
                continue;
            }
        } else {
            // A registry record without an object is matched to a player through its parse object
            // instead.
            const int slot = entry->objp != nullptr ? net_player_index_for_object(OBJ_INDEX(entry->objp))
                                                    : net_player_index_for_parse_object(entry->p_objp);
            if (slot < 0 || slot >= MAX_PLAYERS) {
                continue;
            }
            own = &Net_players[slot] == Net_player;
        }
        // This machine's own ship sets a flag and is not sent. The script therefore runs here
        // once, even if the condition was also true or the ship is listed twice.
        if (own) {
            run_here = true;
        } else {
            packet.send_string(entry->name);
        }
    }
    packet.end_callback();
    // Runs after end_callback, so the record is already complete whatever the script does.
    if (run_here) {
        run_multi_eval_script(script);
    }
    return SEXP_TRUE;
}

// Receiving side of sexp_multi_eval: runs the script at once when the flag says everyone,
// otherwise for a listed ship that belongs to this machine's player.
void multi_sexp_multi_eval_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    std::string script;
    bool all = false;
    // A record too short to hold both fields runs nothing.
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
    // No count is sent; the names go on until the record has no bytes left. A name that cannot be
    // used is skipped with continue, so that the ones after it are still read.
    while (packet.record_bytes_left() > 0 && packet.get_string(name)) {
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

// Parses the text into a temporary formula, evaluates it once and frees it. Text that does not
// parse returns UNINITIALIZED and leaves is_nan_result unwritten, as does a call with as_number
// false, so callers should initialise that flag themselves.
int run_sexp_text(const char* text, bool as_number, bool* is_nan_result)
{
    // '!' stands for a quotation mark, which is awkward to type in places.
    std::string buffer = text != nullptr ? text : "";
    if (buffer.size() >= RUN_SEXP_TEXT_MAX) {
        report_warning(LOCATION, "The formula text is longer than %zu characters; it was cut.", RUN_SEXP_TEXT_MAX - 1);
        buffer.resize(RUN_SEXP_TEXT_MAX - 1);
    }
    // The swap is one character for another, so the length limit still holds. ( is-x !Alpha 1! )
    // is read as ( is-x "Alpha 1" ), and an exclamation mark meant literally is changed too.
    for (char& c : buffer) {
        if (c == '!') {
            c = '"';
        }
    }
    // The parse cursor goes back to where it was however reading ends.
    struct cursor_guard {
        // Declared after buffer and so destroyed before it: Mp is put back before the text it
        // pointed into is released, on the early return as well.
        char* saved = Mp;
        ~cursor_guard() { Mp = saved; }
    } guard;
    Mp = buffer.data();
    const int root = sexp_read_formula();
    if (root < 0) {
        return UNINITIALIZED;
    }
    int value = 0;
    value = eval_sexp(root);
    // NaN is reported through the flag with a value of 0. Without as_number the result of
    // eval_sexp is returned unchanged.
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
    // Must follow the NaN test, which still reads the root node.
    sexp_free_formula(root);
    return value;
}

namespace {

void run_console_formula(const std::string& text)
{
    const int value = run_sexp_text(text.c_str(), false, nullptr);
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
    // The wrapper supplies the parentheses, so the formula is typed without its outer pair: "foo
    // 1" runs as ( when ( true ) ( foo 1 ) ). The sexp command passes its line on unwrapped and
    // needs them typed.
    run_console_formula("( when ( true ) ( " + std::string(console_read_line()) + " ) )");
}

} // namespace

console_command Sexp_dc_sexp("sexp", "Runs the given sexp", sexp_dc_sexp);
console_command Sexp_dc_sexpc("sexpc", "Always runs the given sexp command (Warning! There is no undo for this!)",
                              sexp_dc_sexpc);
