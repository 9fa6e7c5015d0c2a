/*
 * Maps section ids to member names and back through one table, and supplies the default
 * fixed-buffer text read, built on the virtual read_text. A null name in the table marks an id
 * without a member name.
 */
#include "pilotfile/FileHandler.h"

#include <cstdio>
#include <cstring>

namespace pilot {

namespace {

struct section_key_entry {
    Section id;
    const char* key;
};

// In this order; lookups take the first match.
const section_key_entry section_key_table[] = {
    {Section::Unnamed, nullptr},
    {Section::Flags, "flags"},
    {Section::Info, "info"},
    {Section::Loadout, "loadout"},
    {Section::Controls, "controls"},
    {Section::Multiplayer, "multiplayer"},
    {Section::Scoring, "scoring"},
    {Section::ScoringMulti, "scoring_multi"},
    {Section::Techroom, "techroom"},
    {Section::HUD, "hud"},
    {Section::Settings, "settings"},
    {Section::RedAlert, "red_alert"},
    {Section::Variables, "variables"},
    {Section::Missions, "missions"},
    {Section::Cutscenes, "cutscenes"},
    {Section::LastMissions, "last_mission"},
};

} // namespace

// Null comes back both for the unnamed id, whose table entry holds null, and for an id the table
// lacks.
const char* section_key(Section id)
{
    for (const section_key_entry& entry : section_key_table) {
        if (entry.id == id) {
            return entry.key;
        }
    }
    return nullptr;
}

Section section_by_key(const char* key)
{
    if (key == nullptr) {
        return Section::Invalid;
    }
    for (const section_key_entry& entry : section_key_table) {
        if (entry.key != nullptr && std::strcmp(entry.key, key) == 0) {
            return entry.id;
        }
    }
    return Section::Invalid;
}

// The size includes the terminating zero: a buffer of 32 takes 31 characters, and a text of 32
// throws. The buffer is emptied before the throw, so a caller that catches the error does not see
// old contents.
void FileHandler::read_text_into(const char* key, char* buffer, std::size_t size)
{
    Assertion(buffer != nullptr && size > 0, "buffer != nullptr && size > 0");
    const QRT_string text = read_text(key);
    if (text.size() >= size) {
        char message[160];
        std::snprintf(message, sizeof(message),
            "String in file is too long! Maximum is %zu but the file contained a string with length %zu!", size,
            text.size());
        buffer[0] = '\0';
        throw FileError(std::string(key != nullptr ? key : "(unnamed)") + ": " + message);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

} // namespace pilot
