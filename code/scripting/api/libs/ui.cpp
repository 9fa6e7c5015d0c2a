// The UserInterface library ("ui") behind the HTML/CSS front end: where the
// interface's contexts are drawn, which context takes input and element
// sounds, with one sub-library per front-end screen: the pilots of the
// pilot-select screen, the main hall's ambient sound, the barracks' images
// and accepted pilot, the options screen's voice clip, the campaign room's
// campaigns and the command briefing's colours, stages and music.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/cmd_brief.h"
#include "scripting/api/objs/color.h"
#include "scripting/api/objs/player.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaValue.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "menuui/frontendops.h"
#include "menuui/mainhallmenu.h"
#include "menuui/playermenu.h"
#include "menuui/readyroom.h"
#include "mission/missionbriefstages.h"
#include "mission/missioncampaign.h"
#include "missionui/loadout.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "pilotfile/pilotfile.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "qrtui/lua_values.h"
#include "qrtui/rocket_ui.h"

#include <lua.hpp>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Scripts reach the engine's front-end routines here through thin functions: one that takes
// arguments reads them, calls the engine, and pushes the answer, and a failed read gives false or
// no value before anything is changed. The file keeps no changing state of its own; pilots,
// campaigns, colours and briefings live in engine globals, so some calls build on earlier ones, as
// getCampaignList does on loadCampaignList. Accepting a pilot is the longest path, running from
// the handle through the pilot file into the current player's slot. The libraries stand above the
// registrars because static objects in one file are constructed from top to bottom and the later
// ones refer to the earlier.
const ade_library_registrar UserInterface_library("UserInterface", nullptr, "ui",
    "Functions for managing the \"qrtui\" user interface system.");
// The screens' sub-libraries, each described with the same warning.
const ade_library_registrar PilotSelect_library("PilotSelect", &UserInterface_library, nullptr,
    "API for accessing values specific to the pilot select screen."
    "<br><b>Warning:</b> This is an internal API for the new UI system. This should not be used by other code and "
    "may be removed in the future!");
const ade_library_registrar MainHall_library("MainHall", &UserInterface_library, nullptr,
    "API for accessing values specific to the main hall screen."
    "<br><b>Warning:</b> This is an internal API for the new UI system. This should not be used by other code and "
    "may be removed in the future!");
const ade_library_registrar Barracks_library("Barracks", &UserInterface_library, nullptr,
    "API for accessing values specific to the barracks screen."
    "<br><b>Warning:</b> This is an internal API for the new UI system. This should not be used by other code and "
    "may be removed in the future!");
const ade_library_registrar OptionsMenu_library("OptionsMenu", &UserInterface_library, nullptr,
    "API for accessing values specific to the options screen."
    "<br><b>Warning:</b> This is an internal API for the new UI system. This should not be used by other code and "
    "may be removed in the future!");
const ade_library_registrar CampaignMenu_library("CampaignMenu", &UserInterface_library, nullptr,
    "API for accessing data related to the campaign UI."
    "<br><b>Warning:</b> This is an internal API for the new UI system. This should not be used by other code and "
    "may be removed in the future!");
const ade_library_registrar CommandBriefing_library("CommandBriefing", &UserInterface_library, nullptr,
    "API for accessing data related to the command briefing UI."
    "<br><b>Warning:</b> This is an internal API for the new UI system. This should not be used by other code and "
    "may be removed in the future!");

// Its only use here is as the answer to MAX_PILOTS.
constexpr int Max_pilots = 20;
// The settings key that acceptPilot writes the callsign under. The text is part of what is stored,
// so a changed key would no longer match a value saved before.
const char* const Last_player_setting = "LastPlayer";
// Shared by selectPilot and createPilot, so both report an unreadable pilot in the same words.
const char* const Pilot_load_failed = "Couldn't load pilot file, bailing";

// A new table holding the texts at 1, 2, 3 ... in order; a null text
// leaves its key without a value.
template <typename Texts>
void push_text_table(lua_State* L, const Texts& texts)
{
    // Room for all the texts is set aside at once. The table stays on top of the stack at the end,
    // where the caller returns it as a result.
    lua_createtable(L, static_cast<int>(texts.size()), 0);
    int key = 1;
    for (const char* text : texts) {
        if (text != nullptr) {
            // Lua makes its own copy of the text, so the pointers need to stay good only until
            // this function returns.
            lua_pushstring(L, text);
            // The text is on top of the stack and the table just below it, hence -2; the call pops
            // the text, leaving the table on top for the next round.
            lua_rawseti(L, -2, key);
        }
        // The key moves on even past a null text, so later texts keep their positions: "a", null,
        // "c" gives keys 1 and 3 and nothing at 2.
        ++key;
    }
}

// ---- The interface ----

int l_UserInterface_setOffset_f(lua_State* L)
{
    float x = 0.0f;
    float y = 0.0f;
    // Both numbers are required; with one missing the offset stays as it was.
    if (!ade_args_read(L, "ff", &x, &y)) {
        return ade_args_push(L, "b", false);
    }
    qrtui::setOffset(x, y);
    return ade_args_push(L, "b", true);
}

int l_UserInterface_enableInput_f(lua_State* L)
{
    // Read only to make sure an argument is there. The context itself is taken from stack position
    // 1 further down, and this value is not used again.
    luacpp::LuaValue value;
    if (!ade_args_read(L, "a", &value)) {
        return ade_args_push(L, "b", false);
    }
    qrtui::Context* context = qrtui::contextFromLua(L, 1);
    if (context == nullptr) {
        // The function carries on after the report and answers false, with input left as it was.
        report_lua_error(L, "Parameter 1 is not a valid context handle!");
        return ade_args_push(L, "b", false);
    }
    qrtui::enableInput(context);
    return ade_args_push(L, "b", true);
}

int l_UserInterface_disableInput_f(lua_State* L)
{
    qrtui::disableInput();
    return ade_args_push(L, "b", true);
}

int l_UserInterface_playElementSound_f(lua_State* L)
{
    // The star in the format skips the element at position 1, which elementFromLua fetches from
    // the stack itself. The bar makes the state optional, and the default set here stands when the
    // script leaves it out.
    const char* event = nullptr;
    const char* state = "";
    if (!ade_args_read(L, "*s|s", &event, &state) || event == nullptr) {
        return ade_args_push(L, "b", false);
    }
    litehtml::element* element = qrtui::elementFromLua(L, 1);
    if (element == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // The answer is the engine's own, so false can also mean that no sound was played for a good
    // element. A null state is turned into an empty one before it is passed on.
    return ade_args_push(L, "b", qrtui::playElementSound(element, event, state != nullptr ? state : ""));
}

// ---- Pilot select ----

int l_UserInterface_PilotSelect_MAX_PILOTS_f(lua_State* L)
{
    // Takes nothing from the stack, so a value a script assigned to the variable would have no
    // effect. The two counts below work the same way.
    return ade_args_push(L, "i", Max_pilots);
}

int l_UserInterface_PilotSelect_WarningCount_f(lua_State* L)
{
    return ade_args_push(L, "i", warning_count);
}

int l_UserInterface_PilotSelect_ErrorCount_f(lua_State* L)
{
    return ade_args_push(L, "i", error_count);
}

int l_UserInterface_PilotSelect_enumeratePilots_f(lua_State* L)
{
    // This list owns the characters that the pointers gathered below refer to, so it has to live
    // until push_text_table has copied them into Lua.
    const std::vector<std::string> callsigns = pilot_file_list();
    std::vector<const char*> texts;
    for (const std::string& callsign : callsigns) {
        texts.push_back(callsign.c_str());
    }
    push_text_table(L, texts);
    return 1;
}

int l_UserInterface_PilotSelect_getLastPilot_f(lua_State* L)
{
    const std::string callsign = pilot_last_callsign();
    if (callsign.empty()) {
        // Returning no results is what a script sees as nil, which keeps "no last pilot" apart
        // from any callsign.
        return 0;
    }
    return ade_args_push(L, "s", callsign.c_str());
}

int l_UserInterface_PilotSelect_checkPilotLanguage_f(lua_State* L)
{
    const char* callsign = nullptr;
    if (!ade_args_read(L, "s", &callsign) || callsign == nullptr) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", pilot_language_matches(callsign));
}

// A pilot that cannot be loaded is the script's error: the editor goes on
// with no pilot selected.
int l_UserInterface_PilotSelect_selectPilot_f(lua_State* L)
{
    const char* callsign = nullptr;
    bool multiplayer = false;
    if (!ade_args_read(L, "sb", &callsign, &multiplayer) || callsign == nullptr) {
        // Wrong arguments end the call quietly; only a pilot that fails to load is reported.
        return 0;
    }
    if (!pilot_select(callsign, multiplayer)) {
        // The message goes in as an argument to "%s", so a percent sign in it could not be taken
        // for a format.
        report_lua_error(L, "%s", Pilot_load_failed);
    }
    return 0;
}

int l_UserInterface_PilotSelect_deletePilot_f(lua_State* L)
{
    const char* callsign = nullptr;
    if (!ade_args_read(L, "s", &callsign) || callsign == nullptr) {
        // Gives nil and not false when no callsign could be read; a plain Lua condition treats the
        // two alike, but a comparison with false does not.
        return 0;
    }
    return ade_args_push(L, "b", pilot_file_delete(callsign));
}

// Cuts blanks from both ends and keeps those inside, so "  Red Fox " becomes "Red Fox". A text of
// nothing but blanks becomes empty.
std::string trimmed(const char* text)
{
    std::string result(text);
    // The cast matters for letters outside ASCII: where char is signed they are negative, and
    // std::isspace is undefined for negative values other than EOF.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!result.empty() && blank(result.back())) {
        result.pop_back();
    }
    // The end was cut first, so for an all-blank text the result is already empty here, start
    // stays 0 and substr(0) is still in range.
    std::size_t start = 0;
    while (start < result.size() && blank(result[start])) {
        ++start;
    }
    return result.substr(start);
}

// Whether the pilot's file reads whole, into a record of its own.
bool pilot_readable(const char* callsign)
{
    // Turned down before any file is opened. One place in CALLSIGN_LEN is kept for the terminating
    // zero, so the longest name let through has CALLSIGN_LEN - 1 characters.
    if (callsign == nullptr || callsign[0] == '\0' || std::strlen(callsign) >= static_cast<std::size_t>(CALLSIGN_LEN)) {
        return false;
    }
    // Held on the heap and freed on return. Reading into it leaves the current player and the
    // player slots as they are, whether or not the file turns out to be good.
    auto scratch = std::make_unique<player>();
    player_record_clear(scratch.get());
    return Pilot_file.read_player_file(callsign, scratch.get());
}

// A copy source that cannot be read is the script's error, and nothing is
// created; the source is tried before anything is changed.
int l_UserInterface_PilotSelect_createPilot_f(lua_State* L)
{
    const char* callsign = nullptr;
    bool multiplayer = false;
    // Stays null when the script leaves the third argument out, and that is how pilot_create is
    // told that there is nothing to copy.
    const char* copy_from = nullptr;
    if (!ade_args_read(L, "sb|s", &callsign, &multiplayer, &copy_from) || callsign == nullptr) {
        return 0;
    }
    // The order of the tests decides who answers. Without a source there is nothing to try, and
    // with a bad new callsign the source is not opened and no error is raised, since pilot_create
    // gives the answer below. Only a good callsign with an unreadable source is reported here.
    if (copy_from != nullptr && pilot_callsign_valid(trimmed(callsign)) && !pilot_readable(copy_from)) {
        report_lua_error(L, "%s", Pilot_load_failed);
        return ade_args_push(L, "b", false);
    }
    // The callsign goes on as the script gave it; the trimmed copy served only for the test above.
    // For " Ace " the test sees "Ace" and pilot_create gets " Ace ".
    return ade_args_push(L, "b", pilot_create(callsign, multiplayer, copy_from));
}

int l_UserInterface_PilotSelect_isAutoselect_f(lua_State* L)
{
    // Depends on the benchmark setting alone and does not look at whether there is a last pilot; a
    // script that autoselects has to ask getLastPilot as well and handle nil.
    return ade_args_push(L, "b", Cmdline_benchmark_mode);
}

// ---- Main hall ----

int l_UserInterface_MainHall_startAmbientSound_f(lua_State*)
{
    main_hall_start_ambient();
    return 0;
}

// ---- Barracks ----

int push_image_names(lua_State* L, const char (*names)[MAX_FILENAME_LEN], int count)
{
    // Points straight at the rows of the engine's name array without copying them; push_text_table
    // makes the copies that Lua keeps.
    std::vector<const char*> texts;
    // Bounded by the count and by MAX_PILOT_IMAGES, for the squad pictures as well as the pilot
    // ones. A count of zero gives an empty table, not nil.
    for (int i = 0; i < count && i < MAX_PILOT_IMAGES; ++i) {
        texts.push_back(names[i]);
    }
    push_text_table(L, texts);
    return 1;
}

int l_UserInterface_Barracks_listPilotImages_f(lua_State* L)
{
    // Has to come before the line below, which reads the name array and the count that the refresh
    // brings up to date.
    pilot_image_list_refresh();
    return push_image_names(L, Pilot_images_arr, Num_pilot_images);
}

int l_UserInterface_Barracks_listSquadImages_f(lua_State* L)
{
    // The same order as for the pilot images: refresh first, then read the names and their count.
    squad_image_list_refresh();
    return push_image_names(L, Pilot_squad_images_arr, Num_pilot_squad_images);
}

// The squad picture of the game mode, loaded into a bitmap of the pilot's
// own as the squad-image choice loads it.
void reload_squad_image(player& pilot)
{
    // The current game mode picks between the two stored names, not anything in the pilot's own
    // record.
    const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
    char name[PLAYER_FILENAME_LEN];
    // Copied out of the record first, because the same record is handed over to be changed below
    // and its own field should not be the source at that moment. snprintf cuts a long name to the
    // buffer and always ends it with a zero.
    std::snprintf(name, sizeof(name), "%s", multi ? pilot.m_squad_filename : pilot.s_squad_filename);
    // Takes effect from its declaration to the end of the function, so it must stay above the call
    // it is meant to cover.
    const os::dialogs::ErrorsRefuseScope refusals;
    pilot_set_squad_image(&pilot, name, multi);
}

// A handle that holds no pilot changes nothing.
int l_UserInterface_Barracks_acceptPilot_f(lua_State* L)
{
    player_h* selection = nullptr;
    // The tests run from left to right: the pointer is looked at only after a successful read, and
    // isValid is called only on a pointer that is not null. The dereference of plr below relies on
    // all three.
    if (!ade_args_read(L, "o", l_Player().pointer_target(&selection)) || selection == nullptr ||
        !selection->isValid()) {
        return ade_args_push(L, "b", false);
    }
    // A reference, not a copy: the picture set next goes into the handle's own record, and that
    // same record is then written to file and copied to the player slot.
    player& pilot = *selection->plr;
    reload_squad_image(pilot);
    // Comes after the picture is reloaded, so the file and the player slot are both filled from
    // the record as it stands after that.
    Pilot_file.write_player_file(&pilot);

    // Makes sure the index used next is inside Players: a number below 0, or MAX_PLAYERS and
    // above, becomes slot 0.
    if (Player_num < 0 || Player_num >= MAX_PLAYERS) {
        Player_num = 0;
    }
    // Player has to point at its slot before the next line, which assigns through it.
    Player = &Players[Player_num];
    player_record_assign(*Player, pilot);
    config_write_string(nullptr, Last_player_setting, pilot.callsign);
    // Queued last, when the file, the slot and the setting have all been dealt with, so the main
    // menu is asked for with the new pilot in place.
    gameseq_queue_event(GS_EVENT_MAIN_MENU);
    return ade_args_push(L, "b", true);
}

// ---- Options screen ----

int l_UserInterface_OptionsMenu_playVoiceClip_f(lua_State* L)
{
    options_play_voice_clip();
    // True says that the request was made; nothing comes back from the playback call to report.
    return ade_args_push(L, "b", true);
}

// ---- Campaign room ----

int l_UserInterface_CampaignMenu_loadCampaignList_f(lua_State* L)
{
    // The restart gives true on failure, the reverse of what scripts are told, hence the negation
    // in the answer.
    const bool failed = campaign_room_restart();
    return ade_args_push(L, "b", !failed);
}

// The list is freed afterwards: a second call without a new load gives three
// empty tables.
int l_UserInterface_CampaignMenu_getCampaignList_f(lua_State* L)
{
    // These hold pointers into the engine's campaign lists, not copies, so they are good only
    // until campaign_list_free is called below.
    std::vector<const char*> names;
    std::vector<const char*> files;
    std::vector<const char*> descriptions;
    for (int i = 0; i < Num_campaigns && i < MAX_CAMPAIGNS; ++i) {
        // A missing text becomes an empty one here, because a null would leave a gap in its table.
        // That way all three tables have the same length, and one key gives the name, file name
        // and description of the same campaign.
        names.push_back(Campaign_names[i] != nullptr ? Campaign_names[i] : "");
        files.push_back(Campaign_file_names[i] != nullptr ? Campaign_file_names[i] : "");
        descriptions.push_back(Campaign_descs[i] != nullptr ? Campaign_descs[i] : "");
    }
    // The order of the pushes is the order in which the script receives the results: names, file
    // names, descriptions.
    push_text_table(L, names);
    push_text_table(L, files);
    push_text_table(L, descriptions);
    // Only after the three pushes, since Lua has its own copies of the texts by then.
    campaign_list_free();
    return 3;
}

int l_UserInterface_CampaignMenu_selectCampaign_f(lua_State* L)
{
    const char* campaign = nullptr;
    if (!ade_args_read(L, "s", &campaign) || campaign == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // Gives nothing back, so the true below means that a file name was read and passed on.
    // resetCampaign answers in the same way.
    campaign_room_select(campaign);
    return ade_args_push(L, "b", true);
}

int l_UserInterface_CampaignMenu_resetCampaign_f(lua_State* L)
{
    const char* campaign = nullptr;
    if (!ade_args_read(L, "s", &campaign) || campaign == nullptr) {
        return ade_args_push(L, "b", false);
    }
    campaign_room_reset(campaign);
    return ade_args_push(L, "b", true);
}

// ---- Command briefing ----

int l_UserInterface_CommandBriefing_ColorTags_f(lua_State* L)
{
    // Built anew on each read of the variable, so a script that changes its table does not change
    // the engine's tags.
    luacpp::LuaTable table = luacpp::LuaTable::create_empty(L);
    for (const auto& tag : Tagged_Colors) {
        // A tag without a colour is left out, as there is nothing to wrap; the script finds nil at
        // its key.
        if (tag.second == nullptr) {
            continue;
        }
        // Turns the single character into a zero-ended text to serve as the key: the tag w is
        // found under "w".
        const char key[2] = {tag.first, '\0'};
        table.add_value(key, l_Color().wrap_value(*tag.second));
    }
    return ade_args_push(L, "t", table);
}

// The default tag when it is a known tag, else the first tag defined; ""
// when no tag is defined at all.
int l_UserInterface_CommandBriefing_DefaultTextColorTag_f(lua_State* L)
{
    char tag = Cmd_brief_default_text_tag;
    // A zero character stands for no default. The second test also drops a default that is not
    // among the defined tags.
    if (tag == '\0' || Tagged_Colors.find(tag) == Tagged_Colors.end()) {
        tag = Color_Tags.empty() ? '\0' : Color_Tags.front();
    }
    // With a zero tag both characters are zero, so the text is simply empty; this is how the case
    // without any tags reaches the script, as a string and not as nil.
    const char text[2] = {tag, '\0'};
    return ade_args_push(L, "s", text);
}

int l_UserInterface_CommandBriefing_getBriefing_f(lua_State* L)
{
    // Scripts are given the first briefing of the array; there is no argument to choose another.
    return ade_args_push(L, "o", l_CmdBrief().wrap_value(Command_briefings[0]));
}

int l_UserInterface_CommandBriefing_getBriefingMusicName_f(lua_State* L)
{
    // The pointer is used within the same expression, so even a string returned by value lives
    // until the push is done.
    return ade_args_push(L, "s", briefing_music_file_name().c_str());
}

// ---- Registrations ----

const ade_function_registrar UserInterface_setOffset("setOffset", &l_UserInterface_setOffset_f,
    UserInterface_library, "number x, number y",
    "Sets the offset from the top left corner at which <b>all</b> rocket contexts will be rendered", "boolean",
    "true if the operation was successful, false otherwise");
// The argument text here is separate from the format string the function reads with, so a change
// to the parameters has to be made in both places. This goes for the other functions with
// arguments too.
const ade_function_registrar UserInterface_enableInput("enableInput", &l_UserInterface_enableInput_f,
    UserInterface_library, "any context /* A libRocket Context value */",
    "Enables input for the specified libRocket context", "boolean",
    "true if successful");
const ade_function_registrar UserInterface_disableInput("disableInput", &l_UserInterface_disableInput_f,
    UserInterface_library, "", "Disables UI input", "boolean", "true if successful");
const ade_function_registrar UserInterface_playElementSound("playElementSound",
    &l_UserInterface_playElementSound_f, UserInterface_library,
    "any element /* A libRocket element */, string event, string state = \"\"",
    "Plays an element specific sound with an optional state for differentiating different UI states.", "boolean",
    "true if a sound was played, false otherwise");

// Registered as a variable and not a function: scripts read it without parentheses, and the
// function behind it runs on each read.
const ade_virtvar_registrar PilotSelect_MAX_PILOTS("MAX_PILOTS", &l_UserInterface_PilotSelect_MAX_PILOTS_f,
    PilotSelect_library, nullptr, "Gets the maximum number of possible pilots.", "number", "The maximum number");
const ade_virtvar_registrar PilotSelect_WarningCount("WarningCount", &l_UserInterface_PilotSelect_WarningCount_f,
    PilotSelect_library, nullptr, "The number of warnings reported so far in this run.", "number",
    "The warning count");
const ade_virtvar_registrar PilotSelect_ErrorCount("ErrorCount", &l_UserInterface_PilotSelect_ErrorCount_f,
    PilotSelect_library, nullptr, "The number of errors reported so far in this run.", "number",
    "The error count");
const ade_function_registrar PilotSelect_enumeratePilots("enumeratePilots",
    &l_UserInterface_PilotSelect_enumeratePilots_f, PilotSelect_library, "",
    "Lists the callsigns of the readable pilots, the most recently saved first.",
    scripting::ade_type_info::from_array({"string"}), "The callsigns, an empty table when there are none");
const ade_function_registrar PilotSelect_getLastPilot("getLastPilot", &l_UserInterface_PilotSelect_getLastPilot_f,
    PilotSelect_library, "",
    "The callsign of the pilot accepted last.", "string", "The callsign or nil if there was no last pilot");
const ade_function_registrar PilotSelect_checkPilotLanguage("checkPilotLanguage",
    &l_UserInterface_PilotSelect_checkPilotLanguage_f, PilotSelect_library, "string callsign",
    "Checks whether the pilot with the specified callsign was saved in the running language.", "boolean",
    "true if the languages match, false otherwise");
// The null return type goes with a function that pushes no result in any of its branches.
const ade_function_registrar PilotSelect_selectPilot("selectPilot", &l_UserInterface_PilotSelect_selectPilot_f,
    PilotSelect_library, "string callsign, boolean is_multi", "Selects the pilot with the specified callsign and "
    "advances the game to the main menu.", nullptr, "nothing");
const ade_function_registrar PilotSelect_deletePilot("deletePilot", &l_UserInterface_PilotSelect_deletePilot_f,
    PilotSelect_library, "string callsign",
    "Deletes the pilot with the specified callsign. This is not reversible!", "boolean",
    "true on success, false otherwise");
// The square brackets mark the optional argument, matching the part after the bar in the "sb|s"
// that the function reads.
const ade_function_registrar PilotSelect_createPilot("createPilot", &l_UserInterface_PilotSelect_createPilot_f,
    PilotSelect_library, "string callsign, boolean is_multi, [string copy_from]",
    "Creates a new pilot in either single or multiplayer mode and optionally copies settings from an existing "
    "pilot.",
    "boolean", "true on success, false otherwise");
const ade_function_registrar PilotSelect_isAutoselect("isAutoselect", &l_UserInterface_PilotSelect_isAutoselect_f,
    PilotSelect_library, "",
    "Determines if the pilot selection screen should automatically select the default user.", "boolean",
    "true if autoselect is enabled, false otherwise");

const ade_function_registrar MainHall_startAmbientSound("startAmbientSound",
    &l_UserInterface_MainHall_startAmbientSound_f, MainHall_library, "", "Starts the ambient mainhall sound.",
    nullptr, "nothing");

const ade_function_registrar Barracks_listPilotImages("listPilotImages", &l_UserInterface_Barracks_listPilotImages_f,
    Barracks_library, "", "Lists the names of the available pilot images.",
    scripting::ade_type_info::from_array({"string"}), "The list of pilot filenames or nil on error");
const ade_function_registrar Barracks_listSquadImages("listSquadImages", &l_UserInterface_Barracks_listSquadImages_f,
    Barracks_library, "", "Lists the names of the available squad images.",
    scripting::ade_type_info::from_array({"string"}), "The list of squad filenames or nil on error");
const ade_function_registrar Barracks_acceptPilot("acceptPilot", &l_UserInterface_Barracks_acceptPilot_f,
    Barracks_library, "player selection", "Accept the given player as the current player", "boolean",
    "true on success, false otherwise");

const ade_function_registrar OptionsMenu_playVoiceClip("playVoiceClip", &l_UserInterface_OptionsMenu_playVoiceClip_f,
    OptionsMenu_library, "", "Plays the sample voice clip used for checking the voice volume", "boolean",
    "true on success, false otherwise");

const ade_function_registrar CampaignMenu_loadCampaignList("loadCampaignList",
    &l_UserInterface_CampaignMenu_loadCampaignList_f, CampaignMenu_library, "",
    "Loads the list of available campaigns", "boolean", "false if loading the campaign failed, true otherwise");
// The tuple describes three separate results, not one table of tables, and has to stay in step
// with the three pushes and the returned 3 in the function.
const ade_function_registrar CampaignMenu_getCampaignList("getCampaignList",
    &l_UserInterface_CampaignMenu_getCampaignList_f, CampaignMenu_library, "",
    "Get the campaign name and description lists",
    scripting::ade_type_info::from_tuple({scripting::ade_type_info::from_array({"string"}),
        scripting::ade_type_info::from_array({"string"}), scripting::ade_type_info::from_array({"string"})}),
    "Three tables with the names, file names, and descriptions of the campaigns");
const ade_function_registrar CampaignMenu_selectCampaign("selectCampaign",
    &l_UserInterface_CampaignMenu_selectCampaign_f, CampaignMenu_library, "string campaign_file",
    "Selects the specified campaign file name", "boolean", "true if successful, false otherwise");
const ade_function_registrar CampaignMenu_resetCampaign("resetCampaign", &l_UserInterface_CampaignMenu_resetCampaign_f,
    CampaignMenu_library, "string campaign_file", "Resets the campaign with the specified file name", "boolean",
    "true if successful, false otherwise");

// A map and not an array: the keys are the tags themselves, so a script walks it with pairs and
// cannot count on any order.
const ade_virtvar_registrar CommandBriefing_ColorTags("ColorTags", &l_UserInterface_CommandBriefing_ColorTags_f,
    CommandBriefing_library, nullptr, "The available tagged colors",
    scripting::ade_type_info::from_map({"string", "color"}), "A mapping from tag string to color value");
const ade_virtvar_registrar CommandBriefing_DefaultTextColorTag("DefaultTextColorTag",
    &l_UserInterface_CommandBriefing_DefaultTextColorTag_f, CommandBriefing_library, nullptr,
    "Gets the default color tag string for the command briefing. Defaults to 'w'.", "string",
    "The default color tag");
const ade_function_registrar CommandBriefing_getBriefing("getBriefing", &l_UserInterface_CommandBriefing_getBriefing_f,
    CommandBriefing_library, "", "Get the command briefing.", "cmd_briefing", "The briefing data");
const ade_function_registrar CommandBriefing_getBriefingMusicName("getBriefingMusicName",
    &l_UserInterface_CommandBriefing_getBriefingMusicName_f, CommandBriefing_library, "",
    "Gets the file name of the music file to play for the briefing.", "string",
    "The file name or empty if no music");

} // namespace
