// Scripts' calls on the Mission, Campaign, Tables and Parsing libraries with
// arbitrary arguments: the input picks a function, a list read, assigned or
// measured, or a member of a list's handle, and the values handed over
// (numbers of any size, texts around the engine's buffer sizes, booleans,
// nil, enumerations, tables, handles of every kind, valid and not). The
// formula functions get texts the input builds: lists of any operator the
// engine knows (one defined in Lua among them) with arguments of any count,
// numbers, names, variables and stray bytes, or texts of a fixed list. Script
// error reports are answered with Continue, as by a user who lets the script
// go on. The input's first byte picks whether the parser's errors are errors
// (as in the editor) or warnings (as "-noparseerrors" has them). Each input
// starts on the same mission tables and a new Lua state.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/background_element.h"
#include "scripting/api/objs/fireball.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/message.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/api/objs/waypoint.h"
#include "scripting/api/objs/wing.h"

#include "fuzz_game.h"
#include "fuzz_script.h"

#include "bmpman/bmpman.h"
#include "camera/camera.h"
#include "executor/Executor.h"
#include "fireball/fireballs.h"
#include "globalincs/switches.h"
#include "menuui/techmenu.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_variables.h"

#include <lua.hpp>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

lua_State* L = nullptr;
int Base_messages = 0;
// The code of the operator defined in Lua. The operator is made again for
// each input: its action is a function of the input's state.
int Counting_code = -1;

std::unique_ptr<sexp::LuaSEXP> counting_operator()
{
    auto counting = std::make_unique<sexp::LuaSEXP>("fuzz-count");
    counting->set_category(OP_CATEGORY_CHANGE);
    counting->set_argument_counts(0, INT_MAX);
    return counting;
}

using fuzz::input;

struct library_function {
    const char* library;
    const char* name;
};

// Every function but the campaign jump, which loads and saves the pilot's
// campaign files, and the formula functions, called apart.
const library_function Functions[] = {{"mn", "getObjectFromSignature"},
                                      {"mn", "addMessage"},
                                      {"mn", "sendMessage"},
                                      {"mn", "sendTrainingMessage"},
                                      {"mn", "sendPlainMessage"},
                                      {"mn", "createShip"},
                                      {"mn", "createWaypoint"},
                                      {"mn", "createWeapon"},
                                      {"mn", "createWarpeffect"},
                                      {"mn", "createExplosion"},
                                      {"mn", "getMissionFilename"},
                                      {"mn", "startMission"},
                                      {"mn", "getMissionTime"},
                                      {"mn", "loadMission"},
                                      {"mn", "unloadMission"},
                                      {"mn", "applyShudder"},
                                      {"mn", "addBackgroundBitmap"},
                                      {"mn", "addSunBitmap"},
                                      {"mn", "removeBackgroundElement"},
                                      {"mn", "getArrivalList"},
                                      {"mn", "waitAsync"},
                                      {"ca", "getNextMissionFilename"},
                                      {"ca", "getPrevMissionFilename"},
                                      {"parse", "readFileText"},
                                      {"parse", "stop"},
                                      {"parse", "displayMessage"},
                                      {"parse", "requiredString"},
                                      {"parse", "optionalString"},
                                      {"parse", "getString"},
                                      {"parse", "getFloat"},
                                      {"parse", "getInt"},
                                      {"parse", "getBoolean"}};
constexpr int Function_count = static_cast<int>(sizeof(Functions) / sizeof(Functions[0]));

const library_function Lists[] = {
    {"mn", "Asteroids"},     {"mn", "Debris"},          {"mn", "EscortShips"}, {"mn", "Events"},
    {"mn", "SEXPVariables"}, {"mn", "Ships"},           {"mn", "Waypoints"},   {"mn", "WaypointLists"},
    {"mn", "Weapons"},       {"mn", "Beams"},           {"mn", "Wings"},       {"mn", "Teams"},
    {"mn", "Messages"},      {"mn", "BuiltinMessages"}, {"mn", "Personas"},    {"mn", "Fireballs"},
    {"mn", "LuaSEXPs"},      {"tb", "ShipClasses"},     {"tb", "ShipTypes"},   {"tb", "WeaponClasses"},
    {"tb", "IntelEntries"},  {"tb", "FireballClasses"}};
constexpr int List_count = static_cast<int>(sizeof(Lists) / sizeof(Lists[0]));

const char* const Members[] = {"Name",     "DirectiveText", "DirectiveKeypressText",
                               "Interval", "ObjectCount",   "RepeatCount",
                               "Score",    "isValid",       "Value"};
constexpr int Member_count = static_cast<int>(sizeof(Members) / sizeof(Members[0]));

const char* const Formulas[] = {"( true )",
                                "( false )",
                                "( + 2 3 )",
                                "( + 2",
                                "true",
                                "  ( true )",
                                "",
                                "( modify-variable @Counter[0] 5 )",
                                "modify-variable @Counter[0] 6",
                                "( hits-left !Nobody! )",
                                "((((",
                                ")"};
constexpr int Formula_count = static_cast<int>(sizeof(Formulas) / sizeof(Formulas[0]));

// The arguments a built formula names.
const char* const Formula_words[] = {"\"Alpha 1\"", "\"Start\"", "\"Later\"", "\"Patrol\"", "\"Welcome\"",
                                     "\"Fuzz Persona\"", "@Counter[0]", "@Leader[Alpha 1]", "\"\"", "true",
                                     "false", "\"Nobody\"", "\"Hostile\"", "\"Friendly\""};
constexpr int Formula_word_count = static_cast<int>(sizeof(Formula_words) / sizeof(Formula_words[0]));
// Past this a formula text stops growing.
constexpr std::size_t Formula_length_limit = 8192;

// One element of a formula the input builds onto text.
void append_formula(std::string& text, input& in, int depth)
{
    const uint8_t kind = in.byte();
    switch (kind % 8) {
    case 0:
    case 1:
    case 2: {
        // A list: an operator and its arguments, a few or (rarely) hundreds.
        const std::size_t pick = static_cast<std::size_t>(in.byte()) << 8 | in.byte();
        text += "( ";
        text += Operators.empty() ? "true" : Operators[pick % Operators.size()].name.c_str();
        const int count = (kind & 0x80) != 0 ? in.byte() * 2 : (depth < 4 ? in.byte() % 6 : 0);
        for (int i = 0; i < count && text.size() < Formula_length_limit; ++i) {
            text += ' ';
            if (in.empty()) {
                text += "1";
            } else {
                append_formula(text, in, depth + 1);
            }
        }
        text += " )";
        break;
    }
    case 3:
        text += std::to_string(in.raw<std::int32_t>());
        break;
    case 4:
    case 5:
        text += Formula_words[in.byte() % Formula_word_count];
        break;
    case 6:
        text += in.bytes(in.byte() % 16);
        break;
    default:
        text += Formulas[in.byte() % Formula_count];
        break;
    }
}

void push_text(input& in)
{
    // Lengths around the name, file name, message and path buffers.
    static const std::size_t Lengths[] = {0, 1, 2, 8, 30, 31, 32, 33, 255, 256, 257, 511, 512, 513};
    const uint8_t choice = in.byte();
    if (choice & 1) {
        fuzz::push_bytes(L, in, choice % 40);
        return;
    }
    const std::size_t length = Lengths[(choice >> 1) % (sizeof(Lengths) / sizeof(Lengths[0]))];
    std::string text(length, static_cast<char>('a' + in.byte() % 26));
    if (length > 0 && (in.byte() & 1)) {
        text[0] = static_cast<char>('0' + in.byte() % 10);
    }
    lua_pushlstring(L, text.data(), text.size());
}

void push_handle(input& in)
{
    switch (in.byte() % 13) {
    case 0:
        ade_args_push(L, "o", l_Message().wrap_value(in.near_index(Num_messages)));
        break;
    case 1:
        ade_args_push(L, "o", l_Persona().wrap_value(in.near_index(Num_personas)));
        break;
    case 2:
        ade_args_push(L, "o", l_Team().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    case 3:
        ade_args_push(L, "o", l_Wing().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    case 4: {
        waypoint_list* path = in.byte() & 1 ? waypoint_list_by_index(0) : nullptr;
        ade_args_push(L, "o",
                      l_WaypointList().wrap_value(path != nullptr ? waypointlist_handle(path) : waypointlist_handle()));
        break;
    }
    case 5: {
        const vec3d v{{{in.number(), in.number(), in.number()}}};
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        break;
    }
    case 6:
        ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
        break;
    case 7:
        ade_args_push(L, "o",
                      l_BackgroundElement().wrap_value(
                          background_el_h(static_cast<BackgroundType>(in.byte() % 4), static_cast<int8_t>(in.byte()))));
        break;
    case 8: {
        object_handle handle;
        const int objnum = in.byte() % 8;
        if (in.byte() & 1) {
            handle = object_handle(&Objects[objnum]);
        }
        ade_args_push(L, "o", l_Object().wrap_value(handle));
        break;
    }
    case 9:
        ade_args_push(L, "o", l_SoundEntry().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    case 10:
        ade_args_push(L, "o", l_FireballClass().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    case 11:
        ade_args_push(L, "o", l_ShipClass().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    default:
        ade_args_push(L, "o", l_WeaponClass().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    }
}

void push_value(input& in)
{
    const int kind = in.byte() % 10;
    if (fuzz::push_plain_value(L, in, kind)) {
        return;
    }
    switch (kind) {
    case 4:
        // Past the int range, both ways.
        lua_pushnumber(L, (in.byte() & 1 ? 1.0 : -1.0) * 1e12);
        break;
    case 5:
    case 6:
        push_text(in);
        break;
    case 7:
        Ade_services.push_enumeration(L, in.byte() % 100 - 5, true);
        break;
    case 8:
        lua_newtable(L);
        break;
    default:
        push_handle(in);
        break;
    }
}

const char* const Helpers = "mn.LuaSEXPs['fuzz-count'].Action = function(...) return select('#', ...) end "
                            "function call(lib, f, ...) return _G[lib][f](...) end "
                            "function read(lib, list, k) return _G[lib][list][k] end "
                            "function assign(lib, list, k, v) _G[lib][list][k] = v end "
                            "function len(lib, list) return #_G[lib][list] end "
                            "function member(lib, list, k, m, v, set) "
                            "  local h = _G[lib][list][k] "
                            "  if set then h[m] = v elseif m == 'isValid' then return h:isValid() "
                            "  else return h[m] end "
                            "end "
                            "function formula(f, text) return mn[f](text) end";

void run_one(input& in)
{
    const uint8_t mode = in.byte() % 6;
    int args = 0;
    if (mode == 0) {
        const library_function& f = Functions[in.byte() % Function_count];
        lua_getglobal(L, "call");
        lua_pushstring(L, f.library);
        lua_pushstring(L, f.name);
        args = 2;
        const int extra = in.byte() % 7;
        for (int i = 0; i < extra; ++i) {
            push_value(in);
            ++args;
        }
    } else if (mode == 5) {
        static const char* const Formula_functions[] = {"evaluateSEXP", "evaluateNumericSEXP", "runSEXP"};
        lua_getglobal(L, "formula");
        lua_pushstring(L, Formula_functions[in.byte() % 3]);
        std::string text;
        append_formula(text, in, 0);
        lua_pushlstring(L, text.data(), text.size());
        args = 2;
    } else {
        static const char* const Helper_names[] = {"read", "assign", "len", "member"};
        const library_function& list = Lists[in.byte() % List_count];
        lua_getglobal(L, Helper_names[mode - 1]);
        lua_pushstring(L, list.library);
        lua_pushstring(L, list.name);
        args = 2;
        if (mode != 3) {
            push_value(in);
            ++args;
        }
        if (mode == 2) {
            push_value(in);
            ++args;
        } else if (mode == 4) {
            lua_pushstring(L, Members[in.byte() % Member_count]);
            push_value(in);
            lua_pushboolean(L, in.byte() & 1);
            args += 3;
        }
    }
    lua_pcall(L, args, 0, 0);
    lua_settop(L, 0);
}

// The mission's tables as each input finds them: two events, the messages of
// the start, two variables, one waypoint path, no camera or subtitle, a
// game in a mission.
void reset_mission()
{
    Messages.resize(static_cast<std::size_t>(Base_messages));
    Num_messages = Base_messages;
    MessageQ_num = 0;
    training_message_queue_clear();

    Num_mission_events = 2;
    for (int i = 0; i < 2; ++i) {
        mission_event& event = Mission_events[i];
        std::strcpy(event.name, i == 0 ? "Start" : "Later");
        event.objective_text.reset();
        event.objective_key_text.reset();
    }

    sexp_variables_reset();
    sexp_add_variable("0", "Counter", SEXP_VARIABLE_NUMBER);
    sexp_add_variable("Alpha 1", "Leader", SEXP_VARIABLE_STRING);

    waypoint_clear_all();
    // The cameras and subtitles the formulas made go, as with each mission.
    camera_reset_current();
    camera_clear_all();
    subtitles_clear();
    obj_init();
    waypoint_add_list("Patrol", {vec3d{{{0.0f, 0.0f, 300.0f}}}, vec3d{{{200.0f, 0.0f, 600.0f}}}});
    waypoint_create_game_objects();
    obj_commit_created_objects();

    Game_mode = GM_NORMAL | GM_IN_MISSION;
    std::strcpy(Game_current_mission_filename, "fuzz.mv2");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.tbl", "tables");
    const char table[] = "#Start\n$Count: 7\n$Name: words\n$Flag: maybe\n#End\n";
    fuzz::write_input(reinterpret_cast<const uint8_t*>(table), sizeof(table) - 1);
    cfile_rescan_roots();
    // The HUD's message lines are cut by text width: a font of 8 pixels a byte.
    set_text_width_function([](const char*, int length, float* width) {
        *width = 8.0f * static_cast<float>(length);
        return true;
    });
    // Operators that show images load them through the bitmap manager, on
    // the stub back end.
    fuzz::start_stub_bitmaps();
    std::atexit([] { bm_close(); });
    // A mission plays, as in the game: formulas are evaluated only there.
    Kest_running = false;
    // Script errors are answered.
    Cmdline_noninteractive = false;
    fuzz::answer_boxes_with_continue();

    Personas.resize(1);
    std::strcpy(Personas[0].name, "Fuzz Persona");
    Num_personas = 1;
    message_add("Builtin", "From the table", 0);
    Num_builtin_messages = 1;
    message_add("Welcome", "Hello", 0);
    Base_messages = Num_messages;
    Intel_entries_loaded = true;
    Fireball_tables_read = true;
    // An operator defined in Lua, of any number of arguments.
    Counting_code = dynamic_sexp_add(counting_operator());
    if (Counting_code < 0) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    reset_mission();
    // The operators defined in Lua go before the state, as the program's
    // operator table has them go.
    dynamic_sexp_drop_lua();
    dynamic_sexp_hold(Counting_code, counting_operator());
    L = fuzz::renew_script_state(L, Helpers);
    input in(data, size);
    Cmdline_noparseerrors = (in.byte() & 1) != 0;
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        run_one(in);
    }
    // The waits made: with no game state running each is told so and errors.
    executor::OnSimulationExecutor->process();
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
