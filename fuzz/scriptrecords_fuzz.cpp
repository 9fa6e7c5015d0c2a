// Scripts' calls on the mission record handles with arbitrary arguments: the
// input picks a handle (messages, personas, voice files, parse objects and
// their subsystem rows, an operator defined in Lua, background elements, a
// fireball and fireball classes, time stamps and spans, valid and not), a
// member by name, whether it is read, called or assigned, and the values
// handed over (numbers, texts of any length, booleans, nil, enumerations,
// functions, handles of every kind). Script error reports are answered with
// Continue, as by a user who lets the script go on.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/LuaSEXP.h"
#include "scripting/api/objs/background_element.h"
#include "scripting/api/objs/fireball.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/message.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/parse_object.h"
#include "scripting/api/objs/sound.h"
#include "scripting/api/objs/timestamp.h"
#include "scripting/api/objs/vecmath.h"

#include "fuzz_script.h"

#include "fireball/fireballs.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "sexp/LuaSEXP.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

lua_State* L = nullptr;
int Fireball_objnum = -1;
// Made for each input; its action, a function of the input's Lua state, goes
// before the state does.
std::unique_ptr<sexp::LuaSEXP> Operator;

const char* const Members[] = {"Name", "isValid", "Message", "VoiceFile", "Persona", "getMessage", "DisplayName",
    "Position", "ShipClass", "InitialHull", "InitialShields", "MainStatus", "Subsystems", "isPlayerStart", "Damage",
    "PrimaryBanks", "PrimaryAmmo", "SecondaryBanks", "SecondaryAmmo", "Action", "Class", "RenderType",
    "TimeElapsed", "TotalTime", "isWarp", "UniqueID", "Filename", "NumberFrames", "FPS", "getTableIndex",
    "getSeconds", "Duration", "play", "unload", "Pitch", "stop", "updatePosition", "get3DValues", "DefaultVolume",
    "__tostring", "__eq", "__sub"};
constexpr int Member_count = static_cast<int>(sizeof(Members) / sizeof(Members[0]));

using fuzz::input;


void push_handle(input& in)
{
    parse_object* parsed = Parse_object_list.empty() ? nullptr : &Parse_object_list[0];
    switch (in.byte() % 14) {
    case 0:
        ade_args_push(L, "o", l_Message().wrap_value(in.near_index(static_cast<int>(Messages.size()))));
        break;
    case 1:
        ade_args_push(L, "o", l_Persona().wrap_value(in.near_index(Num_personas)));
        break;
    case 2:
        ade_args_push(L, "o", l_Soundfile().wrap_value(soundfile_h(static_cast<int8_t>(in.byte()))));
        break;
    case 3:
        ade_args_push(L, "o", l_ParseObject().wrap_value(parse_object_h(in.byte() & 1 ? parsed : nullptr)));
        break;
    case 4:
        ade_args_push(L, "o", l_ParseSubsystem().wrap_value(parse_subsys_h(parsed, in.near_index(4))));
        break;
    case 5:
        ade_args_push(L, "o", l_LuaSEXP().wrap_value(lua_sexp_h(in.byte() & 1 ? Operator.get() : nullptr)));
        break;
    case 6:
        ade_args_push(L, "o",
            l_BackgroundElement().wrap_value(
                background_el_h(static_cast<BackgroundType>(in.byte() % 4), static_cast<int8_t>(in.byte()))));
        break;
    case 7: {
        object_handle handle(&Objects[Fireball_objnum]);
        if (in.byte() & 1) {
            handle.sig = static_cast<int8_t>(in.byte());
        }
        ade_args_push(L, "o", l_Fireball().wrap_value(handle));
        break;
    }
    case 8:
        ade_args_push(L, "o", l_FireballClass().wrap_value(in.near_index(Num_fireball_types)));
        break;
    case 9: {
        const std::uint64_t stamp = in.raw<std::uint64_t>();
        ade_args_push(L, "o", l_TimeStamp().wrap_value(stamp));
        break;
    }
    case 10: {
        const std::int64_t span = in.raw<std::int64_t>();
        ade_args_push(L, "o", l_TimeSpan().wrap_value(span));
        break;
    }
    case 11:
        ade_args_push(L, "o", l_ShipClass().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    case 12:
        ade_args_push(L, "o", l_Sound3D().wrap_value(sound_h()));
        break;
    default: {
        const vec3d v{{{in.number(), in.number(), in.number()}}};
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        break;
    }
    }
}

void push_value(input& in)
{
    const int kind = in.byte() % 9;
    if (fuzz::push_plain_value(L, in, kind)) {
        return;
    }
    switch (kind) {
    case 4: {
        // Texts around the name and message field sizes as well.
        const std::size_t length = in.byte() & 1 ? in.byte() % 80 : 500 + in.byte() % 24;
        const std::string text = length < 80 ? in.bytes(length) : std::string(length, 'm');
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case 5:
        Ade_services.push_enumeration(L, in.byte() % 100 - 5, true);
        break;
    case 6:
        lua_getglobal(L, "noop");
        break;
    case 7:
        lua_getglobal(L, "fail");
        break;
    default:
        push_handle(in);
        break;
    }
}

const char* const Helpers = "function noop() end "
                            "function fail() error('fuzz') end "
                            "function read(h, k) return h[k] end "
                            "function assign(h, k, v) h[k] = v end "
                            "function call(h, k, ...) return h[k](h, ...) end "
                            "function compare(a, b) return a == b, tostring(a), a - b end";

void run_one(input& in)
{
    const uint8_t mode = in.byte() % 4;
    static const char* const helper_names[] = {"read", "assign", "call", "compare"};
    lua_getglobal(L, helper_names[mode]);
    push_handle(in);
    int args = 1;
    if (mode != 3) {
        lua_pushstring(L, Members[in.byte() % Member_count]);
        ++args;
    }
    const int extra = mode == 0 ? 0 : (mode == 1 ? 1 : in.byte() % 4);
    for (int i = 0; i < extra; ++i) {
        push_value(in);
        ++args;
    }
    lua_pcall(L, args, 0, 0);
    lua_settop(L, 0);
}

// Small tables: two messages and a persona, a parse object with four
// subsystem rows, two fireball classes and a live fireball, and an operator;
// made afresh for each input, so that a script's renaming or change never
// reaches the next.
void make_records()
{
    Messages.clear();
    Num_messages = 0;
    Message_waves.clear();
    Subsys_status.clear();
    Parse_object_list.clear();
    Fireball_classes[0] = fireball_class();
    Fireball_classes[1] = fireball_class();
    Fireballs[0] = fireball();
    Personas.resize(1);
    std::strcpy(Personas[0].name, "Fuzz Persona");
    Num_personas = 1;
    message_add("First", "Hello $nobody", 0);
    message_add("Second", "Bye", -1);
    Messages[0].wave_info.index = message_wave_add("first.wav");

    Parse_object_list.resize(1);
    parse_object& p = Parse_object_list[0];
    p = parse_object();
    std::strcpy(p.name, "Fuzzed");
    p.first_subsys_status = static_cast<int>(Subsys_status.size());
    p.subsys_status_count = 4;
    for (const char* name : {"Pilot", "engine", "pilot", "sensors"}) {
        subsys_status row;
        std::strcpy(row.name, name);
        row.primary_banks[0] = 0;
        row.secondary_banks[0] = 1;
        row.secondary_banks[1] = 2;
        Subsys_status.push_back(row);
    }
    Subsys_index = static_cast<int>(Subsys_status.size());

    Num_fireball_types = 2;
    std::strcpy(Fireball_classes[0].unique_id, "Fuzz Boom");
    std::strcpy(Fireball_classes[0].lod[0].filename, "boom");
    Fireball_classes[0].lod_count = 1;
    obj_init();
    const vec3d pos{{{0.0f, 0.0f, 0.0f}}};
    Fireball_objnum = obj_create(OBJ_FIREBALL, -1, 0, nullptr, &pos, 5.0f, object_flags());
    obj_commit_created_objects();
    Fireballs[0].objnum = Fireball_objnum;
    Fireballs[0].fireball_type = 0;

    Operator = std::make_unique<sexp::LuaSEXP>("fuzz-operator");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::answer_boxes_with_continue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Operator.reset();
    L = fuzz::renew_script_state(L, Helpers);
    make_records();
    input in(data, size);
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        run_one(in);
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
