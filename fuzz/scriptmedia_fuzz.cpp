// The members of the scripts' sound, audio stream, HUD gauge and cockpit
// display handles and the functions of the Audio, HUD, Controls, Testing and
// Time libraries on arbitrary arguments, without a sound device, graphics or
// a mouse: a small sound table, two HUD gauges, two ship classes with display
// definitions, made in memory. The input picks a type or library, a member,
// the handle's payload (in, at and beyond the tables' ends, and gauges that
// are not the HUD's), whether the member is read, assigned or called, and the
// values handed to it. Script errors are answered as a user who lets the
// script go on would. Gauge drawing stays out: the gauges it reaches draw.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/audio_stream.h"
#include "scripting/api/objs/cockpit_display.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/hudgauge.h"
#include "scripting/api/objs/sound.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/vecmath.h"

#include "fuzz_script.h"

#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "hud/hud.h"
#include "hud/hudscripting.h"
#include "io/timer.h"
#include "object/object.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

lua_State* L = nullptr;

using fuzz::input;

struct member_list {
    const char* members[24];
};

// Per handle type, then per library, the members the input may pick.
const member_list Types[] = {
    {{"DefaultVolume", "getFilename", "getDuration", "get3DValues", "isValid", nullptr}},
    {{"Pitch", "getRemainingTime", "setVolume", "setPanning", "setPosition", "rewind", "skip", "isPlaying", "stop",
        "isValid", "isSoundValid", nullptr}},
    {{"Pitch", "updatePosition", "setVolume", "isValid", nullptr}},
    {{"Duration", "Filename", "play", "unload", "isValid", nullptr}},
    {{"play", "pause", "unpause", "stop", "close", "isPlaying", "isValid", nullptr}},
    {{"Name", "Text", "RenderFunction", nullptr}},
    {{"drawString", "drawLine", "drawCircle", "drawRectangle", "drawImage", nullptr}},
    {{"__len", "isValid", nullptr}},
    {{"getName", "getFileName", "getForegroundFileName", "getBackgroundFileName", "getSize", "getOffset",
        "isValid", nullptr}},
    {{"__len", "isValid", nullptr}},
    {{"startRendering", "stopRendering", "getBackgroundTexture", "getForegroundTexture", "getSize", "getOffset",
        "isValid", nullptr}},
};
constexpr int Type_count = static_cast<int>(sizeof(Types) / sizeof(Types[0]));

const struct {
    const char* name;
    member_list list;
} Libraries[] = {
    {"ad", {{"MasterVoiceVolume", "MasterEventMusicVolume", "getSoundentry", "loadSoundfile", "playSound",
               "playLoopingSound", "play3DSound", "playGameSound", "playInterfaceSound", "playInterfaceSoundByName",
               "playMusic", "stopMusic", "pauseMusic", "openAudioStream", nullptr}}},
    {"hu", {{"HUDDrawn", "HUDDisabledExceptMessages", "HUDDefaultGaugeCount", "setHUDGaugeColor",
               "getHUDGaugeColor", "setHUDGaugeColorInMission", "getHUDGaugeColorInMission", "getHUDGaugeHandle",
               nullptr}}},
    {"io", {{"getMouseX", "getMouseY", "isMouseButtonDown", "XAxisInverted", "YAxisInverted", "ZAxisInverted",
               "setCursorImage", "setCursorHidden", "forceMousePosition", "MouseControlStatus",
               "getMouseSensitivity", "getJoySensitivity", "getJoyDeadzone", "updateTrackIR", "getTrackIRPitch",
               "getTrackIRYaw", "getTrackIRRoll", "getTrackIRX", "getTrackIRY", "getTrackIRZ", nullptr}}},
    {"ts", {{"createParticle", "getStack", "isCurrentPlayerMulti", "isCVOEnabled", nullptr}}},
    {"time", {{"getCurrentTime", nullptr}}},
};
constexpr int Library_count = static_cast<int>(sizeof(Libraries) / sizeof(Libraries[0]));

// A gauge of the kinds the lists hold that is in no list, as a handle kept
// past a rebuild names.
std::unique_ptr<HudGauge> Loose_gauge;

HudGauge* gauge_of(uint8_t pick)
{
    switch (pick % 4) {
    case 0:
        return hud_default_gauges[0].get();
    case 1:
        return hud_default_gauges[1].get();
    case 2:
        return Loose_gauge.get();
    default:
        return nullptr;
    }
}

void push_handle(int type, input& in)
{
    const int index = static_cast<int8_t>(in.byte());
    switch (type) {
    case 0:
        ade_args_push(L, "o", l_SoundEntry().wrap_value(index));
        break;
    case 1:
    case 2: {
        sound_h handle;
        handle.entry = index;
        handle.instance = static_cast<int8_t>(in.byte());
        ade_args_push(L, "o", (type == 1 ? l_Sound() : l_Sound3D()).wrap_value(handle));
        break;
    }
    case 3:
        ade_args_push(L, "o", l_Soundfile().wrap_value(soundfile_h(index)));
        break;
    case 4: {
        audio_stream_h handle;
        handle.stream = index;
        ade_args_push(L, "o", l_AudioStream().wrap_value(handle));
        break;
    }
    case 5:
        ade_args_push(L, "o", l_HudGauge().wrap_value(gauge_of(static_cast<uint8_t>(index))));
        break;
    case 6:
        // Only gauges that draw nothing: the drawing itself needs graphics.
        ade_args_push(L, "o", l_HudGaugeDrawFuncs().wrap_value((index & 1) != 0 ? Loose_gauge.get() : nullptr));
        break;
    case 7:
        ade_args_push(L, "o", l_CockpitDisplayInfos().wrap_value(cockpit_displays_handle(index)));
        break;
    case 8:
        ade_args_push(L, "o", l_DisplayInfo().wrap_value(display_info_handle((index & 1) != 0 ? &Ship_info[0] : nullptr,
                                  static_cast<std::uint32_t>(static_cast<int8_t>(in.byte())))));
        break;
    case 9:
        ade_args_push(L, "o", l_CockpitDisplays().wrap_value(player_displays_handle((index & 1) != 0 ? &Objects[1] : nullptr)));
        break;
    default:
        ade_args_push(L, "o", l_CockpitDisplay().wrap_value(cockpit_display_handle(index, (index & 1) != 0 ? &Objects[1] : nullptr,
                                  static_cast<std::size_t>(static_cast<int8_t>(in.byte())))));
        break;
    }
}

void push_value(input& in)
{
    switch (in.byte() % 11) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, in.byte() & 1);
        break;
    case 2:
        lua_pushnumber(L, in.raw<double>());
        break;
    case 3:
        fuzz::push_bytes(L, in, in.byte());
        break;
    case 4:
        push_handle(in.byte() % Type_count, in);
        break;
    case 5:
        ade_args_push(L, "o", l_Enum().wrap_value(enum_h(static_cast<int8_t>(in.byte()))));
        break;
    case 6:
        ade_args_push(L, "o", l_Vector().wrap_value(vec3d{{{in.number(), in.number(), in.number()}}}));
        break;
    case 7:
        ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(static_cast<int8_t>(in.byte()))));
        break;
    case 8:
        lua_pushnumber(L, static_cast<int8_t>(in.byte()));
        break;
    case 9:
        luaL_loadstring(L, "return 1");
        break;
    default:
        lua_newtable(L);
        break;
    }
}

// A small sound table (no sound device: nothing plays), two gauges of the
// default HUD and two ship classes, the first with two display definitions;
// made afresh for each input, so that what a script renamed or changed never
// reaches the next.
void make_tables()
{
    Snds.clear();
    Snds_iface.clear();
    hud_default_gauges.clear();
    Ship_info.clear();
    game_snd laser;
    laser.name = "Laser";
    laser.sound_entries.emplace_back();
    std::strcpy(laser.sound_entries[0].file_name, "laser.wav");
    Snds.push_back(laser);
    game_snd numbered = laser;
    numbered.name = "1";
    numbered.sound_entries.emplace_back();
    std::strcpy(numbered.sound_entries[1].file_name, "other.wav");
    Snds.push_back(numbered);
    Snds_iface.push_back(laser);
    Snds_iface_handle.resize(Snds_iface.size());

    hud_default_gauges.push_back(
        std::make_unique<HudGauge>(HUD_RADAR, false, 255, 255, 255, "Box", "hello", nullptr, 0, 0));
    auto scripted = std::make_unique<HudGaugeScripting>();
    scripted->setName("Probe");
    hud_default_gauges.push_back(std::move(scripted));
    Loose_gauge = std::make_unique<HudGaugeScripting>();

    Ship_info.resize(2);
    cockpit_display_info left;
    left.display_name = "Left";
    std::strcpy(left.texture, "panel");
    Ship_info[0].cockpit_displays = {left, left};
    Ship_info[0].cockpit_displays[1].display_name = "Right";
    Ship_info[0].hud_custom_gauges = true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Cmdline_noninteractive = false;
    fuzz::answer_boxes_with_continue();
    timer_start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Tables and a state of the input's own.
    make_tables();
    L = fuzz::renew_script_state(L, fuzz::Member_helpers);
    for (const ade_enumeration_def& e : Lua_enumerations) {
        ade_args_push(L, "o", l_Enum().wrap_value(enum_h(e.value)));
        lua_setglobal(L, e.name);
    }
    luaL_dostring(L, "function index_member(h, k, v) return h[v] end\n"
                     "function call_library(l, k, ...) return l[k](...) end\n");
    input in(data, size);
    const int target = in.byte() % (Type_count + Library_count);
    const uint8_t member_byte = in.byte();
    const uint8_t mode = in.byte() % 4;

    const member_list& list = target < Type_count ? Types[target] : Libraries[target - Type_count].list;
    int member_count = 0;
    while (member_count < 24 && list.members[member_count] != nullptr) {
        ++member_count;
    }
    const char* member = list.members[member_byte % member_count];

    int pushed = 2;
    if (target < Type_count) {
        static const char* const functions[] = {"get_member", "set_member", "call_member", "index_member"};
        lua_getglobal(L, functions[mode]);
        push_handle(target, in);
        lua_pushstring(L, member);
    } else {
        static const char* const functions[] = {"get_member", "set_member", "call_library", "call_library"};
        lua_getglobal(L, functions[mode]);
        lua_getglobal(L, Libraries[target - Type_count].name);
        lua_pushstring(L, member);
    }
    int values = 0;
    while (!in.empty() && values < 9) {
        push_value(in);
        ++values;
    }
    lua_pcall(L, pushed + values, LUA_MULTRET, 0);
    lua_settop(L, 0);
    // Render functions and colours stay as each run starts.
    hud_scripting_gauges_clear();
    static_cast<HudGaugeScripting*>(Loose_gauge.get())->clearScriptReferences();
    Hud_shown = 1;
    Hud_messages_only = 0;
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
