/*
 * Answers scripts for two unrelated kinds of handle, particles and mission events. A particle
 * handle does not keep its particle alive: read_particle locks it for the length of one call, and
 * a null result leads to a neutral answer such as a zero vector or -1. An event handle is an index
 * that event_at checks against the mission's events on each access. Properties of the same kind
 * share one body that is told its field by a member pointer, and the registrars at the end bind
 * the functions to the script types.
 */
#include "scripting/api/objs/particle.h"

#include "scripting/ade_args.h"

#include "mission/missiongoals.h"

#include <lua.hpp>

#include <cstring>
#include <memory>

#include "scripting/ade_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"

#include "object/object.h"

#include <utility>

// Made on first use, because the registrars at the end of the file ask for it during static
// initialisation. l_Event works the same way.
const ade_obj<particle_h>& l_Particle()
{
    static const ade_obj<particle_h> type("particle", "Handle to a particle");
    return type;
}

const ade_obj<event_h>& l_Event()
{
    static const ade_obj<event_h> type("event", "Mission event handle");
    return type;
}

namespace {

// The particle a handle names, held for the call; null when it has died or
// the reading failed.
template <typename... Rest>
particle::ParticlePtr read_particle(lua_State* L, const char* fmt, Rest&&... rest)
{
    // The format must begin with "o" for the particle, and the targets in rest must match the
    // letters after it in number and type.
    particle_h* ph = nullptr;
    if (!ade_args_read(L, fmt, l_Particle().pointer_target(&ph), std::forward<Rest>(rest)...) || ph == nullptr) {
        return nullptr;
    }
    // The pointer returned shares ownership, so the particle cannot be destroyed while the caller
    // still holds it, even if the particle system lets go of it.
    return ph->part.lock();
}

// Position and Velocity.
int particle_vector(lua_State* L, vec3d particle::particle::*field)
{
    // Remains null on a plain read or when no vector was given, and the field is then left as it
    // is.
    vec3d* value = nullptr;
    const particle::ParticlePtr part = read_particle(L, "o|o", l_Vector().pointer_target(&value));
    if (part == nullptr) {
        return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
    }
    if (ade_setting(L) && value != nullptr) {
        (*part).*field = *value;
    }
    return ade_args_push(L, "o", l_Vector().wrap_value((*part).*field));
}

// Age, MaximumLife and Radius: a value of 0 or more replaces the field.
int particle_number(lua_State* L, float particle::particle::*field)
{
    // Starting below zero lets one test cover both a missing value and a refused one. Assigning
    // 2.5 is stored; assigning -3 changes nothing and the current number is returned.
    float value = -1.0f;
    const particle::ParticlePtr part = read_particle(L, "o|f", &value);
    if (part == nullptr) {
        return ade_args_push(L, "f", -1.0f);
    }
    if (ade_setting(L) && value >= 0.0f) {
        (*part).*field = value;
    }
    return ade_args_push(L, "f", (*part).*field);
}

int particle_position(lua_State* L)
{
    return particle_vector(L, &particle::particle::pos);
}

int particle_velocity(lua_State* L)
{
    return particle_vector(L, &particle::particle::vel);
}

int particle_age(lua_State* L)
{
    return particle_number(L, &particle::particle::age);
}

int particle_maximum_life(lua_State* L)
{
    return particle_number(L, &particle::particle::max_life);
}

int particle_looping(lua_State* L)
{
    bool value = false;
    const particle::ParticlePtr part = read_particle(L, "o|b", &value);
    if (part == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // A boolean has no spare value to mark "not given", so the assignment itself is the only
    // condition for writing.
    if (ade_setting(L)) {
        part->looping = value;
    }
    return ade_args_push(L, "b", part->looping);
}

int particle_radius(lua_State* L)
{
    return particle_number(L, &particle::particle::radius);
}

// Takes no argument from the stack, so the answer is the same for a live particle and a dead one.
int particle_tracer_length(lua_State* L)
{
    // Script particles have no tracer; an assignment changes nothing.
    return ade_args_push(L, "f", -1.0f);
}

int particle_attached_object(lua_State* L)
{
    object_handle target;
    const particle::ParticlePtr part = read_particle(L, "o|o", l_Object().value_target(&target));
    if (part == nullptr) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    // An invalid object is ignored, so assigning one does not detach the particle; the attachment
    // it had stays and is returned.
    if (ade_setting(L) && object_handle_is_valid(&target)) {
        // Index and signature are written together so that they describe the same object. Changing
        // one alone would pair a slot with another object's signature.
        part->attached_objnum = OBJ_INDEX(target.objp);
        part->attached_sig = target.sig;
    }
    // A negative index means the particle is attached to nothing. It must be caught before the
    // lookup and answered with an invalid handle.
    if (part->attached_objnum < 0) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    return ade_args_push(L, "o", ade_object_value_for_object(part->attached_objnum));
}

int particle_is_valid(lua_State* L)
{
    particle_h* ph = nullptr;
    if (!ade_args_read(L, "o", l_Particle().pointer_target(&ph)) || ph == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // Asks the handle directly, since no field of the particle is needed and so nothing has to be
    // locked here.
    return ade_args_push(L, "b", ph->isValid());
}

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
// ---- event ----

mission_event* event_at(const event_h& handle)
{
    // Two upper limits apply: the number of events in use and the capacity constant. With 12
    // events, 0 to 11 pass and 12 gives null. Only the index is tested, so a handle of 3 stands
    // for the event now in slot 3.
    if (handle.handle < 0 || handle.handle >= Num_mission_events || handle.handle >= MAX_MISSION_EVENTS) {
        return nullptr;
    }
    return &Mission_events[handle.handle];
}

int event_name(lua_State* L)
{
    event_h handle;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_Event().value_target(&handle), &new_name)) {
        return ade_args_push(L, "s", "");
    }
    mission_event* event = event_at(handle);
    if (event == nullptr) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L) && new_name != nullptr) {
        // A longer name is cut, not refused as for parse objects: with room for 31 characters, a
        // name of 40 keeps its first 31. strncpy writes no terminator when the source fills the
        // count, so the next line sets it.
        std::strncpy(event->name, new_name, NAME_LENGTH - 1);
        event->name[NAME_LENGTH - 1] = '\0';
    }
    return ade_args_push(L, "s", event->name);
}

// A directive text of the event: assigned a copy of a new text, read as the
// empty text when there is none.
int event_text(lua_State* L, std::unique_ptr<char[]> mission_event::*text)
{
    event_h handle;
    const char* new_text = nullptr;
    if (!ade_args_read(L, "o|s", l_Event().value_target(&handle), &new_text)) {
        return ade_args_push(L, "s", "");
    }
    mission_event* event = event_at(handle);
    if (event == nullptr) {
        return ade_args_push(L, "s", "");
    }
    // Bound to the event's own pointer, so the reset below replaces the text in the event and
    // frees the former one.
    std::unique_ptr<char[]>& stored = event->*text;
    if (ade_setting(L) && new_text != nullptr) {
        // The extra byte carries the terminator: "Go" has length 2 and takes 3 bytes. Any length
        // fits, as the buffer is made to measure; an empty text gets a buffer of one byte and
        // reads the same as none.
        const std::size_t length = std::strlen(new_text);
        stored.reset(new char[length + 1]);
        std::memcpy(stored.get(), new_text, length + 1);
    }
    return ade_args_push(L, "s", stored != nullptr ? stored.get() : "");
}

int event_directive_text(lua_State* L)
{
    return event_text(L, &mission_event::objective_text);
}

int event_directive_keypress_text(lua_State* L)
{
    return event_text(L, &mission_event::objective_key_text);
}

// An integer of the event, stored as given.
int event_number(lua_State* L, int mission_event::*field)
{
    event_h handle;
    // Zero is a legitimate value to assign, so unlike the particle numbers this start value cannot
    // show whether one was given.
    int new_value = 0;
    if (!ade_args_read(L, "o|i", l_Event().value_target(&handle), &new_value)) {
        return ade_args_push(L, "i", 0);
    }
    mission_event* event = event_at(handle);
    if (event == nullptr) {
        return ade_args_push(L, "i", 0);
    }
    // The stack is asked instead: position 2 holds the assigned value, after the handle. Lua also
    // counts a string such as "15" as a number here. There is no range test, so -5 is stored as
    // -5.
    if (ade_setting(L) && lua_isnumber(L, 2)) {
        event->*field = new_value;
    }
    return ade_args_push(L, "i", event->*field);
}

int event_interval(lua_State* L)
{
    return event_number(L, &mission_event::interval);
}

int event_object_count(lua_State* L)
{
    return event_number(L, &mission_event::count);
}

int event_repeat_count(lua_State* L)
{
    return event_number(L, &mission_event::repeat_count);
}

int event_score(lua_State* L)
{
    return event_number(L, &mission_event::score);
}

int event_is_valid(lua_State* L)
{
    event_h handle;
    if (!ade_args_read(L, "o", l_Event().value_target(&handle))) {
        // A failed read returns no value, which a script sees as nil, while a readable handle with
        // an index out of range gives false.
        return 0;
    }
    return ade_args_push(L, "b", event_at(handle) != nullptr);
}

// The particle registrars pass the type object, so "Position" or "isValid" here does not clash
// with the same name on another type.
const ade_virtvar_registrar Particle_Position("Position", &particle_position, l_Particle(), "vector",
    "The current position of the particle (world vector)",
    "vector", "The current position");
const ade_virtvar_registrar Particle_Velocity("Velocity", &particle_velocity, l_Particle(), "vector",
    "The current velocity of the particle (world vector)",
    "vector", "The current velocity");
const ade_virtvar_registrar Particle_Age("Age", &particle_age, l_Particle(), "number",
    "The time this particle already lives",
    "number", "The current age or -1 on error");
const ade_virtvar_registrar Particle_MaximumLife("MaximumLife", &particle_maximum_life, l_Particle(), "number",
    "The time this particle can live",
    "number", "The maximal life or -1 on error");
const ade_virtvar_registrar Particle_Looping("Looping", &particle_looping, l_Particle(), "boolean",
    "The looping status of the particle. If a particle loops then it will not be removed when its max_life value has been reached. Instead its animation will be reset to the start. When the particle should finally be removed then set this to false and set MaxLife to 0.",
    "boolean", "The looping status");
const ade_virtvar_registrar Particle_Radius("Radius", &particle_radius, l_Particle(), "number",
    "The radius of the particle",
    "number", "The radius or -1 on error");
// Registered like the other numbers, so scripts that read or assign it still run, though its
// function ignores the value.
const ade_virtvar_registrar Particle_TracerLength("TracerLength", &particle_tracer_length, l_Particle(), "number",
    "The tracer legth of the particle",
    "number", nullptr);
const ade_virtvar_registrar Particle_AttachedObject("AttachedObject", &particle_attached_object, l_Particle(), "object",
    "The object this particle is attached to. If valid the position will be relativ to this object and the velocity will be ignored.",
    "object", "Attached object or invalid object handle on error");
const ade_function_registrar Particle_isValid("isValid", &particle_is_valid, l_Particle(), nullptr,
    "Detects whether this handle is valid",
    "boolean", "true if valid false if not");
// The event entries follow the same pattern. Interval, ObjectCount, RepeatCount and Score differ
// only in the integer field their functions hand to event_number.
const ade_virtvar_registrar Event_Name("Name", &event_name, l_Event(), "string",
    "Mission event name",
    "string", nullptr);
const ade_virtvar_registrar Event_DirectiveText("DirectiveText", &event_directive_text, l_Event(), "string",
    "Directive text",
    "string", nullptr);
const ade_virtvar_registrar Event_DirectiveKeypressText("DirectiveKeypressText", &event_directive_keypress_text, l_Event(), "string",
    "Raw directive keypress text, as seen in KEST.",
    "string", nullptr);
const ade_virtvar_registrar Event_Interval("Interval", &event_interval, l_Event(), "number",
    "Time for event to repeat (in seconds)",
    "number", "Repeat time, or 0 if invalid handle");
const ade_virtvar_registrar Event_ObjectCount("ObjectCount", &event_object_count, l_Event(), "number",
    "Number of objects left for event",
    "number", "Repeat count, or 0 if invalid handle");
const ade_virtvar_registrar Event_RepeatCount("RepeatCount", &event_repeat_count, l_Event(), "number",
    "Event repeat count",
    "number", "Repeat count, or 0 if invalid handle");
const ade_virtvar_registrar Event_Score("Score", &event_score, l_Event(), "number",
    "Event score",
    "number", "Event score, or 0 if invalid handle");
const ade_function_registrar Event_isValid("isValid", &event_is_valid, l_Event(), nullptr,
    "Detects whether handle is valid",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

} // namespace
