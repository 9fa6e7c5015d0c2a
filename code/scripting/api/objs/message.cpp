/*
 * Implements the script members of mission messages and personas, both named by an index that is
 * checked again on every call. Getters and setters share a function: it reads the handle and an
 * optional new value, applies the value if ade_setting says so, then returns what is stored.
 * Changes go into the shared Messages records, so they affect other handles of the same message
 * too. A voice file is held indirectly, as an index into Message_waves, which the VoiceFile member
 * translates to and from sound handles. Bad handles give an empty string, false or an invalid
 * handle.
 */
#include "scripting/api/objs/message.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/sound.h"

#include "mission/missionmessage.h"
#include "osapi/dialogs.h"
#include "sexp/sexp_variables.h"
#include "sound/sound.h"

#include <cstddef>
#include <cstring>
#include <string>

const ade_obj<int>& l_Persona()
{
    static const ade_obj<int> type("persona", "Persona handle");
    return type;
}

namespace {

// Judged by the count Num_personas and not by the size of Personas, so code that goes on to index
// the vector has to check that size as well.
bool persona_valid(int index)
{
    return index >= 0 && index < Num_personas;
}

bool message_valid(int index)
{
    // The sign is tested before the cast, since -1 would otherwise become a huge unsigned number.
    return index >= 0 && static_cast<std::size_t>(index) < Messages.size();
}

// ---- persona ----

int persona_name(lua_State* L)
{
    int index = -1;
    // Both bounds matter: the count decides whether the handle is valid, the vector's size whether
    // the element can be read.
    if (!ade_args_read(L, "o", l_Persona().value_target(&index)) || !persona_valid(index) ||
        static_cast<std::size_t>(index) >= Personas.size()) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", Personas[static_cast<std::size_t>(index)].name);
}

int persona_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_Persona().value_target(&index))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", persona_valid(index));
}

const ade_virtvar_registrar Persona_name("Name", &persona_name, l_Persona(), "string", "The name of the persona",
    "string", "The name or empty string on error");
const ade_function_registrar Persona_is_valid("isValid", &persona_is_valid, l_Persona(), nullptr,
    "Detect if the handle is valid", "boolean", "true if valid, false otherwise");

// ---- message ----

int message_name(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_Message().value_target(&index)) || !message_valid(index)) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", Messages[static_cast<std::size_t>(index)].name);
}

int message_text(lua_State* L)
{
    int index = -1;
    const char* new_text = nullptr;
    if (!ade_args_read(L, "o|s", l_Message().value_target(&index), &new_text) || !message_valid(index)) {
        return ade_args_push(L, "s", "");
    }
    mission_message& msg = Messages[static_cast<std::size_t>(index)];
    if (ade_setting(L) && new_text != nullptr) {
        // The field needs room for the terminator, so MESSAGE_LENGTH - 1 characters is the longest
        // text that fits. A longer one is refused whole, not cut: the script gets the error report
        // and the old text stays.
        if (std::strlen(new_text) >= static_cast<std::size_t>(MESSAGE_LENGTH)) {
            report_lua_error(L, "New message text is too long, maximum is %d!", MESSAGE_LENGTH);
        } else {
            std::strcpy(msg.message, new_text);
        }
    }
    return ade_args_push(L, "s", msg.message);
}

int message_voice_file(lua_State* L)
{
    int index = -1;
    // Stays null when no value is given, which keeps a missing value apart from an invalid sound
    // handle; the latter removes the voice.
    soundfile_h* new_file = nullptr;
    if (!ade_args_read(L, "o|o", l_Message().value_target(&index), l_Soundfile().pointer_target(&new_file)) ||
        !message_valid(index)) {
        return ade_args_push(L, "o", l_Soundfile().wrap_value(soundfile_h()));
    }
    mission_message& msg = Messages[static_cast<std::size_t>(index)];
    if (ade_setting(L) && new_file != nullptr) {
        if (!new_file->isValid()) {
            msg.wave_info.index = -1;
        } else {
            // The message refers to its voice by file, so the sound handle is first turned back
            // into a filename. If that name is missing, empty or too long for MAX_FILENAME_LEN
            // with its terminator, the message keeps its former voice.
            const char* file_name = snd_file_name(sound_load_id(new_file->id));
            // A sound the layer no longer knows names no file to refer to.
            if (file_name != nullptr && file_name[0] != '\0' && std::strlen(file_name) < MAX_FILENAME_LEN) {
                msg.wave_info.index = message_wave_add(file_name);
            }
        }
    }
    // Read after the assignment, so the handle returned reflects the new voice. A message without
    // one has -1 and yields an invalid sound handle.
    const int wave = msg.wave_info.index;
    if (wave < 0 || static_cast<std::size_t>(wave) >= Message_waves.size()) {
        return ade_args_push(L, "o", l_Soundfile().wrap_value(soundfile_h()));
    }
    // Loading comes before the wave's num is read, as the handle is built from that number.
    // Reading the property can thus cause a sound to be loaded.
    message_wave_load(wave);
    return ade_args_push(L, "o", l_Soundfile().wrap_value(soundfile_h(Message_waves[static_cast<std::size_t>(wave)].num)));
}

int message_persona(lua_State* L)
{
    int index = -1;
    int* new_persona = nullptr;
    if (!ade_args_read(L, "o|o", l_Message().value_target(&index), l_Persona().pointer_target(&new_persona)) ||
        !message_valid(index)) {
        return ade_args_push(L, "o", l_Persona().wrap_value(-1));
    }
    mission_message& msg = Messages[static_cast<std::size_t>(index)];
    // An invalid persona handle is ignored, so unlike the voice file, the persona cannot be
    // removed by assigning one.
    if (ade_setting(L) && new_persona != nullptr && persona_valid(*new_persona)) {
        msg.persona_index = *new_persona;
    }
    // The stored index is wrapped unchecked; a message with no persona hands out the -1 handle,
    // for which isValid gives false.
    return ade_args_push(L, "o", l_Persona().wrap_value(msg.persona_index));
}

int message_get_message(lua_State* L)
{
    int index = -1;
    // Replacement is the default and is skipped only if the script passes false.
    bool replace_vars = true;
    if (!ade_args_read(L, "o|b", l_Message().value_target(&index), &replace_vars) || !message_valid(index)) {
        return ade_args_push(L, "s", "");
    }
    const mission_message& msg = Messages[static_cast<std::size_t>(index)];
    if (!replace_vars) {
        return ade_args_push(L, "s", msg.message);
    }
    // The expanded text keeps to the message's own length, as a message read
    // with its values filled in would.
    std::string text = msg.message;
    // Works on a copy, so the stored message keeps its variable names and a later call fills in
    // the values of that time.
    replace_variable_names_with_values(text);
    // Values can be longer than the names they replace. A result of exactly MESSAGE_LENGTH
    // characters already loses its last one, leaving the place a terminator would take in the
    // fixed field.
    if (text.size() >= static_cast<std::size_t>(MESSAGE_LENGTH)) {
        text.resize(static_cast<std::size_t>(MESSAGE_LENGTH) - 1);
    }
    return ade_args_push(L, "s", text.c_str());
}

int message_is_valid(lua_State* L)
{
    int index = -1;
    // An argument that is not a message handle gives false here, not nil.
    if (!ade_args_read(L, "o", l_Message().value_target(&index))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", message_valid(index));
}

const ade_virtvar_registrar Message_name("Name", &message_name, l_Message(), "string",
    "The name of the message as specified in the mission file", "string",
    "The name or an empty string if handle is invalid");
const ade_virtvar_registrar Message_text("Message", &message_text, l_Message(), "string",
    "The unaltered text of the message, see getMessage() for options to replace variables<br><b>NOTE:</b> Changing "
    "the text will also change the text for messages not yet played but already in the message queue!",
    "string", "The message or an empty string if handle is invalid");
const ade_virtvar_registrar Message_voice_file("VoiceFile", &message_voice_file, l_Message(), "soundfile",
    "The voice file of the message", "soundfile", "The voice file handle or invalid handle when not present");
const ade_virtvar_registrar Message_persona("Persona", &message_persona, l_Message(), "persona",
    "The persona of the message", "persona", "The persona handle or invalid handle if not present");
const ade_function_registrar Message_get_message("getMessage", &message_get_message, l_Message(),
    "[boolean replaceVars = true]",
    "Gets the text of the message and optionally replaces SEXP variables with their respective values.", "string",
    "The message or an empty string if handle is invalid");
const ade_function_registrar Message_is_valid("isValid", &message_is_valid, l_Message(), nullptr,
    "Checks if the message handle is valid", "boolean", "true if valid, false otherwise");

} // namespace
