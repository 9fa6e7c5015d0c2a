// The scripting tables ("scripting.tbl", "*-sct.tbm") with their global and
// conditional hooks, the plain Lua files ("*-sct.lua"), and the sequence that
// opens the Lua state and reads them all at start-up.
#include "scripting/scripting.h"

#include "scripting/doc_output.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"

#include <string>
#include <vector>

namespace {

struct global_hook_token {
    const char* token;
    int action;
    const char* chunk_name;
};

// Each at most once, in this order.
const global_hook_token Global_hook_tokens[] = {
    {"$Global:", CHA_ONFRAME, "Global"},
    {"$Splash:", CHA_SPLASHSCREEN, "Splash"},
    {"$GameInit:", CHA_GAMEINIT, "GameInit"},
    {"$Simulation:", CHA_SIMULATION, "Simulation"},
    {"$HUD:", CHA_HUDDRAW, "HUD"},
};

} // namespace

void script_parse_global_hook(int action_type, const char* chunk_name)
{
    conditional_hook_block block;
    script_action action;
    action.action_type = action_type;
    script_parse(action.hook, chunk_name);
    // Kept even without a compiled function: the block then has no action.
    block.add_action(action);
    The_script_state.add_conditional_hook_block(std::move(block));
}

void script_parse_table(const char* filename)
{
    // An error report (an unclosed bracket pair, a missing token) ends the
    // file instead of the program.
    parse::ErrorsEndReadScope scope;
    try {
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();
        if (accept_token("#Global Hooks")) {
            for (const global_hook_token& global : Global_hook_tokens) {
                if (accept_token(global.token)) {
                    script_parse_global_hook(global.action, global.chunk_name);
                }
            }
            require_token("#End");
        }
        if (accept_token("#Conditional Hooks")) {
            while (script_parse_conditional_hook_block(filename)) {
            }
            require_token("#End");
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
    }
}

void script_init(bool output_html, bool output_json)
{
    log_printf("SCRIPTING: Beginning initialization sequence...\n");
    log_printf("SCRIPTING: Beginning Lua initialization...\n");
    const bool created = The_script_state.create_lua_state();
    // The documentation comes from the registries, not the state: it is
    // written whether or not the state came up.
    script_output_documentation(The_script_state, output_html, output_json);
    if (!created) {
        // Without a state there is nothing to compile the tables' code into.
        log_printf("SCRIPTING: Inititialization complete.\n");
        return;
    }

    log_printf("SCRIPTING: Beginning main hook parse sequence....\n");
    if (cfile_exists("scripting.tbl", CF_TYPE_TABLES)) {
        script_parse_table("scripting.tbl");
    }
    parse_modular_table("*-sct.tbm", script_parse_table, CF_TYPE_TABLES, CF_SORT_REVERSE);

    log_printf("SCRIPTING: Parsing pure Lua scripts\n");
    std::vector<std::string> files;
    cf_get_file_list(files, CF_TYPE_TABLES, "*-sct.lua", CF_SORT_REVERSE);
    for (const std::string& name : files) {
        script_load_lua_file((name + ".lua").c_str());
    }

    log_printf("SCRIPTING: Inititialization complete.\n");
}
