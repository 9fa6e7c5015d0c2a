// Scripts' calls on the UserInterface and Options libraries and on the
// colour, command briefing, species, option and value handles with arbitrary
// arguments: the input picks a function or variable of a library, or a
// member of a handle read, assigned or called, and the values handed over
// (numbers of any size and NaN, texts around the callsign and file name
// sizes, texts with folders and extensions, booleans, nil, tables, the
// interface's context and elements, pilots, and handles of every kind, valid
// and not). The interface runs on the recording back end with one document;
// pilots and campaigns live in the target's own game folder, which each input
// leaves as it found it. Script error reports are answered with Continue.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/cmd_brief.h"
#include "scripting/api/objs/color.h"
#include "scripting/api/objs/option.h"
#include "scripting/api/objs/player.h"
#include "scripting/api/objs/species.h"

#include "fuzz_script.h"
#include "gr_recorder.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionbriefstages.h"
#include "mission/missioncampaign.h"
#include "network/multi.h"
#include "options/OptionBuilder.h"
#include "options/OptionRegistry.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/lua_values.h"
#include "qrtui/rocket_ui.h"
#include "species_defs/species_defs.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Null until the first input. LLVMFuzzerTestOneInput puts a renewed state here before any push,
// and the helpers below build their arguments on its stack.
lua_State* L = nullptr;
// Never deleted: the graphics state it records into goes at exit before a
// static object would.
kest::testing::GrRecorder* Recorder = nullptr;
// Raw pointers to elements that the loaded document holds. Set-up appends a null at the end
// whether or not the document loaded, so the list is never empty and the modulo in push_handle
// cannot divide by zero.
std::vector<litehtml::element*> Elements;
// Filled once by register_options. push_handle treats the index one past the end as a request for
// a null option.
std::vector<const options::OptionBase*> Test_options;
std::string Players_folder;
// The variable bound to the Fuzz.Volume option. Its address also serves push_value as a plain
// pointer that is no library handle.
float Volume = 0.0f;

using fuzz::input;

// An empty sub means that the name sits directly in the library's table; the script helper lib()
// steps into a sub-table only when sub is not empty.
struct library_function {
    const char* library;
    const char* sub;
    const char* name;
};

// Picked by position, so the order is part of the input format: the scriptui seeds name entries by
// index, 9 for createPilot and 14 for acceptPilot. An entry inserted in the middle changes what
// stored inputs call.
const library_function Functions[] = {{"ui", "", "setOffset"},
                                      {"ui", "", "enableInput"},
                                      {"ui", "", "disableInput"},
                                      {"ui", "", "playElementSound"},
                                      {"ui", "PilotSelect", "enumeratePilots"},
                                      {"ui", "PilotSelect", "getLastPilot"},
                                      {"ui", "PilotSelect", "checkPilotLanguage"},
                                      {"ui", "PilotSelect", "selectPilot"},
                                      {"ui", "PilotSelect", "deletePilot"},
                                      {"ui", "PilotSelect", "createPilot"},
                                      {"ui", "PilotSelect", "isAutoselect"},
                                      {"ui", "MainHall", "startAmbientSound"},
                                      {"ui", "Barracks", "listPilotImages"},
                                      {"ui", "Barracks", "listSquadImages"},
                                      {"ui", "Barracks", "acceptPilot"},
                                      {"ui", "OptionsMenu", "playVoiceClip"},
                                      {"ui", "CampaignMenu", "loadCampaignList"},
                                      {"ui", "CampaignMenu", "getCampaignList"},
                                      {"ui", "CampaignMenu", "selectCampaign"},
                                      {"ui", "CampaignMenu", "resetCampaign"},
                                      {"ui", "CommandBriefing", "getBriefing"},
                                      {"ui", "CommandBriefing", "getBriefingMusicName"},
                                      {"opt", "", "persistChanges"},
                                      {"opt", "", "discardChanges"}};
constexpr int Function_count = static_cast<int>(sizeof(Functions) / sizeof(Functions[0]));

const library_function Variables[] = {{"ui", "PilotSelect", "MAX_PILOTS"},
                                      {"ui", "PilotSelect", "WarningCount"},
                                      {"ui", "PilotSelect", "ErrorCount"},
                                      {"ui", "CommandBriefing", "ColorTags"},
                                      {"ui", "CommandBriefing", "DefaultTextColorTag"},
                                      {"opt", "", "Options"}};
constexpr int Variable_count = static_cast<int>(sizeof(Variables) / sizeof(Variables[0]));

// The name is picked independently of the handle, so a handle is also asked for members that
// belong to other types. Positions matter to the seeds here too: 14 is Value in the option seed.
const char* const Members[] = {"Red", "Green", "Blue", "Alpha", "Text", "AniFilename", "AudioFilename", "Name",
    "isValid", "Title", "Description", "Key", "Category", "Type", "Value", "Flags", "getValueFromRange",
    "getInterpolantFromValue", "getValidValues", "persistChanges", "Display", "Serialized"};
constexpr int Member_count = static_cast<int>(sizeof(Members) / sizeof(Members[0]));

// Callsigns and file names: the seeded pilots, missing ones, ones that are
// no callsign, with folders, extensions and the record's size limits.
const char* const Names[] = {"Ace", "Source", "Ghost", "", "1Bad", "Ace.json", "..\\Ace", "../../outside",
    "data/players/Ace", "A b_c-d", "AbcdefghijAbcdefghijAbcdefg", "AbcdefghijAbcdefghijAbcdefgh", " Ace ", "sample",
    "tour", "tour.mc2", "Ace.sample.csg"};
constexpr int Name_count = static_cast<int>(sizeof(Names) / sizeof(Names[0]));

// Pushes exactly one string. The two low bits of the first byte choose the source and the bits
// above them the entry. Byte 38 has bit 0 clear and bit 1 set, and 38 >> 2 is 9, so it pushes "A
// b_c-d".
void push_text(input& in)
{
    const uint8_t choice = in.byte();
    if (choice & 1) {
        // An odd choice stays odd modulo 40, so the length asked for is an odd number from 1 to
        // 39.
        fuzz::push_bytes(L, in, choice % 40);
        return;
    }
    if (choice & 2) {
        lua_pushstring(L, Names[(choice >> 2) % Name_count]);
        return;
    }
    // The lengths step across 27, 32 and 256 by one on either side, to meet off-by-one errors in
    // fixed buffers. Byte 20 gives index 5, so a text of 28 equal letters.
    static const std::size_t Lengths[] = {0, 1, 2, 26, 27, 28, 31, 32, 33, 255, 256, 257};
    const std::size_t length = Lengths[(choice >> 2) % (sizeof(Lengths) / sizeof(Lengths[0]))];
    const std::string text(length, static_cast<char>('a' + in.byte() % 26));
    lua_pushlstring(L, text.data(), text.size());
}

// Wraps a display text and a serialized text that need not agree with each other, nor with the
// option the handle is later assigned to.
void push_value_description(input& in)
{
    static const char* const Serialized[] = {"1", "2", "2.5", "true", "\"x\"", "{not json", "", "[1,2]", "1e400",
        "-0.0", "null"};
    ValueDescription value;
    value.display = in.bytes(in.byte() % 8);
    // Half the choices take raw bytes, the other half a prepared text: well-formed, broken, empty,
    // or a number beyond a double's range. The 11 must stay equal to the number of entries in
    // Serialized.
    value.serialized = in.byte() & 1 ? in.bytes(in.byte() % 16) : Serialized[in.byte() % 11];
    ade_args_push(L, "o", l_ValueDescription().wrap_value(std::move(value)));
}

// Pushes exactly one handle, which run_one relies on when it counts arguments. The case numbers
// are part of the input format, as the seeds spell them out.
void push_handle(input& in)
{
    switch (in.byte() % 9) {
    case 0:
        // An even byte wraps a null context, so members also meet a handle with nothing behind it.
        qrtui::pushContext(L, in.byte() & 1 ? qrtui::GetContext("default") : nullptr);
        break;
    case 1:
        qrtui::pushElement(L, Elements[in.byte() % Elements.size()]);
        break;
    case 2: {
        gr_color colour{};
        gr_color_init_alpha(&colour, in.byte(), in.byte(), in.byte(), in.byte(), 0);
        ade_args_push(L, "o", l_Color().wrap_value(colour));
        break;
    }
    case 3: {
        // Stage counts beyond the stage array and below zero as well.
        cmd_brief brief = Command_briefings[0];
        // The byte is read as signed: 200 becomes -56, and the largest count is 127.
        brief.num_stages = static_cast<int8_t>(in.byte());
        ade_args_push(L, "o", l_CmdBrief().wrap_value(std::move(brief)));
        break;
    }
    case 4:
        // The 3 matches the number of stages LLVMFuzzerInitialize fills in.
        ade_args_push(L, "o", l_CmdBriefStage().wrap_value(Command_briefings[0].stage[in.byte() % 3]));
        break;
    case 5:
        // Widened through a signed byte, so the index runs from -128 to 127 whatever number of
        // species is loaded.
        ade_args_push(L, "o", l_Species().wrap_value(static_cast<int>(static_cast<int8_t>(in.byte()))));
        break;
    case 6: {
        // One more choice than there are options: with three registered, picks 0 to 2 are real
        // ones and 3 wraps a null pointer.
        const uint8_t pick = in.byte() % (Test_options.size() + 1);
        ade_args_push(L, "o", l_Option().wrap_value(option_h{pick < Test_options.size() ? Test_options[pick] : nullptr}));
        break;
    }
    case 7:
        push_value_description(in);
        break;
    default:
        ade_args_push(L, "o",
            l_Player().wrap_value(in.byte() & 1 ? player_h(&Players[in.byte() % 2], false) : player_h()));
        break;
    }
}

// Pushes one value of ten kinds. The shared plain-value helper is asked first and returns true
// when it has pushed something; the switch deals with the kinds it declines, and those without a
// case become handles.
void push_value(input& in)
{
    const int kind = in.byte() % 10;
    if (fuzz::push_plain_value(L, in, kind)) {
        return;
    }
    switch (kind) {
    case 4:
        // Past the int range both ways, and no number at all.
        lua_pushnumber(L, in.byte() & 1 ? (in.byte() & 1 ? 1e12 : -1e12) : 0.0 / 0.0);
        break;
    case 5:
    case 6:
        push_text(in);
        break;
    case 7:
        if (in.byte() & 1) {
            lua_newtable(L);
        } else {
            // A light userdata carries no type of the libraries, so this tests how an argument
            // reader tells a foreign pointer from a handle.
            lua_pushlightuserdata(L, &Volume);
        }
        break;
    default:
        push_handle(in);
        break;
    }
}

// Calls go through Lua functions rather than the C interface, so that indexing, assignment,
// length, comparison and tostring run as in a real script, metamethods included. The modes 0 to 6
// in member() must match the modulo 7 in run_one.
const char* const Helpers = "function lib(l, s) local t = _G[l] if s ~= '' then t = t[s] end return t end "
                            "function call(l, s, f, ...) return lib(l, s)[f](...) end "
                            "function get(l, s, v) return lib(l, s)[v] end "
                            "function set(l, s, v, x) lib(l, s)[v] = x end "
                            "function member(h, m, v, mode) "
                            "  if mode == 0 then return h[m] elseif mode == 1 then h[m] = v "
                            "  elseif mode == 2 then return h[m](h, v) elseif mode == 3 then return #h "
                            "  elseif mode == 4 then return h[v] elseif mode == 5 then return h == v "
                            "  else return tostring(h) end "
                            "end";

// Builds one call on the stack and runs it: a library function, a library variable or a handle's
// member. args must equal the number of values pushed above the helper function, or lua_pcall
// would take the wrong stack slot for the function.
void run_one(input& in)
{
    const uint8_t mode = in.byte() % 3;
    int args = 0;
    if (mode == 0) {
        const library_function& f = Functions[in.byte() % Function_count];
        lua_getglobal(L, "call");
        lua_pushstring(L, f.library);
        lua_pushstring(L, f.sub);
        lua_pushstring(L, f.name);
        args = 3;
        // From none to four arguments, whatever number the function expects.
        const int extra = in.byte() % 5;
        for (int i = 0; i < extra; ++i) {
            push_value(in);
            ++args;
        }
    } else if (mode == 1) {
        const library_function& v = Variables[in.byte() % Variable_count];
        const bool assign = in.byte() & 1;
        lua_getglobal(L, assign ? "set" : "get");
        lua_pushstring(L, v.library);
        lua_pushstring(L, v.sub);
        lua_pushstring(L, v.name);
        args = 3;
        if (assign) {
            push_value(in);
            ++args;
        }
    } else {
        lua_getglobal(L, "member");
        // The pushes follow the parameter order of member(h, m, v, mode). For bytes 6, 1, 14 the
        // handle is the second test option and the member is Value; a mode byte of 1 then assigns
        // the value pushed in between.
        push_handle(in);
        lua_pushstring(L, Members[in.byte() % Member_count]);
        push_value(in);
        lua_pushinteger(L, in.byte() % 7);
        args = 4;
    }
    // A script error is an ordinary outcome, so the status is not looked at. The error value left
    // on the stack goes with the lua_settop below.
    lua_pcall(L, args, 0, 0);
    lua_settop(L, 0);
}

// Needs the language set up first, since the pilot is stored with the current one. The callsign is
// copied without a length check and must fit the field.
void write_seed_pilot(const char* callsign)
{
    player pilot;
    std::strcpy(pilot.callsign, callsign);
    lcl_current_language_name(pilot.language);
    Pilot_file.write_player_file(&pilot);
}

// What an input may have changed, back as it was: the pilots, the current
// player, the game mode, the queued events, the campaign list, the option
// changes and the input context.
void reset_world()
{
    namespace fs = std::filesystem;
    // With an error code, a folder that cannot be opened makes the loop empty instead of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Players_folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The test for a regular file keeps the images and squads folders in place.
        if (entry.is_regular_file(ec) && name != "Ace.json" && name != "Source.json") {
            fs::remove(entry.path(), ec);
        }
    }
    for (const char* callsign : {"Ace", "Source"}) {
        // Creates both pilots on the first call, made from set-up, and afterwards brings back one
        // that a script deleted. A file that still exists is not touched.
        if (!fs::exists(Players_folder + "/" + callsign + ".json")) {
            write_seed_pilot(callsign);
        }
    }
    Players[0] = player();
    Players[1] = player();
    Player = nullptr;
    Player_num = 0;
    Game_mode = GM_NORMAL;
    // Takes events off until the queue reports -1 for empty, so none reaches the next input.
    while (gameseq_get_event() != -1) {
    }
    campaign_list_free();
    options::OptionRegistry::instance()->discardChanges();
    qrtui::disableInput();
}

// To be called once: a second call would append the options to Test_options again. The three
// differ in kind: a bound float with a range, an int with named values and a listener, and a bool
// whose key has no dot.
void register_options()
{
    Test_options.push_back(options::OptionSpec<float>("Fuzz.Volume", "Volume", "A range")
                               .range(0.0f, 10.0f)
                               .default_value(5.0f)
                               .bind_variable(&Volume)
                               .finish());
    Test_options.push_back(options::OptionSpec<int>("Fuzz.Mode", "Mode", "A selection")
                               .category("Zeta")
                               .display_map({{1, "One"}, {2, "Two"}})
                               .default_value(1)
                               .change_listener([](const int&, bool initial) { return initial; })
                               .finish());
    Test_options.push_back(
        options::OptionSpec<bool>("NoSection", "Switch", "A key without a section").default_value(true).finish());
}

} // namespace

// The order matters. The folders and the campaign file exist before the rescan, and the language,
// events, options and interface are up before reset_world uses them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("zulu.mc2", "missions");
    const char campaign[] = "$Name: Zulu\n$Type: single\n+Description:\nA tour\n$end_multi_text\n"
                            "$Mission: one.mv2\n#End\n";
    fuzz::write_input(reinterpret_cast<const uint8_t*>(campaign), sizeof(campaign) - 1);
    // Cuts the path at its last "/missions/": a path ending in data/missions/zulu.mc2 leaves the
    // part up to data, beside which the pilot folder is made.
    const std::string data = fuzz::input_path().substr(0, fuzz::input_path().rfind("/missions/"));
    Players_folder = data + "/players";
    std::filesystem::create_directories(Players_folder + "/images");
    std::filesystem::create_directories(Players_folder + "/squads");
    cfile_rescan_roots();

    Cmdline_noninteractive = false;
    fuzz::answer_boxes_with_continue();
    Xstr_inited = true;
    timer_start();
    Recorder = new kest::testing::GrRecorder(1024, 768);
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    lcl_startup();
    species_init();
    colors_table_init();
    // The names A and B are those the document's -sound style refers to. Both lists grow together
    // so that an index fits either.
    for (const char* name : {"A", "B"}) {
        game_snd sound;
        sound.name = name;
        Snds_iface.push_back(sound);
        Snds_iface_handle.emplace_back();
    }
    gameseq_init();
    register_options();

    cmd_brief& brief = Command_briefings[0];
    brief.num_stages = 3;
    for (int i = 0; i < 3; ++i) {
        // Texts of 0, 40 and 80 characters, so an empty stage is covered too.
        brief.stage[i].text = std::string(static_cast<std::size_t>(i) * 40, 'x');
        std::strcpy(brief.stage[i].ani_filename, "cb_ani");
    }

    qrtui::initialize();
    qrtui::Document* document = qrtui::GetContext("default")->LoadDocumentFromMemory(
        "<html><body><p id='a' style='-sound: (pressed) B, A'>x</p><p id='b'>y</p></body></html>");
    if (document != nullptr) {
        document->Show();
        Elements.push_back(document->GetElementById("a").get());
        Elements.push_back(document->GetElementById("b").get());
    }
    Elements.push_back(nullptr);
    reset_world();
    return 0;
}

// A renewed script state for each input keeps globals of one from reaching the next. Up to eight
// calls share that state, so an earlier call can set up a later one, such as selecting a pilot and
// then accepting it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    L = fuzz::renew_script_state(L, Helpers);
    input in(data, size);
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        run_one(in);
    }
    lua_settop(L, 0);
    // Handles collected now release what they hold (the stage texts, the
    // value texts, the interface's references) within the input.
    lua_gc(L, LUA_GCCOLLECT, 0);
    // Comes after the collection, so handles are released before the players, campaign list and
    // options they may refer to are reset.
    reset_world();
    return 0;
}
