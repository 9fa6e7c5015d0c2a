#include "gamesnd/gamesnd.h"

#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <cstring>
#include <string>

std::vector<game_snd> Snds;
std::vector<game_snd> Snds_iface;

int gamesnd_lookup_by_name(const char* name, const std::vector<game_snd>& sounds)
{
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "-1") == 0) {
        return -1;
    }
    return find_index_by_name(sounds, name, [](const game_snd& sound) { return sound.name.c_str(); });
}

namespace {

// A text matches a file name up to the name's last '.' (so "beep", "beep.ogg"
// and "beeper" all match "beep.wav"); a name without '.' must match whole.
bool gamesnd_file_matches(const char* text, const char* file_name)
{
    const char* dot = std::strrchr(file_name, '.');
    if (dot == nullptr) {
        return stricmp_ascii(text, file_name) == 0;
    }
    return strnicmp_ascii(text, file_name, static_cast<std::size_t>(dot - file_name)) == 0;
}

} // namespace

gamesnd_id gamesnd_lookup_by_file(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return gamesnd_id();
    }
    const int by_name = gamesnd_lookup_by_name(name, Snds);
    if (by_name >= 0) {
        return gamesnd_id(by_name);
    }
    for (std::size_t i = 0; i < Snds.size(); ++i) {
        const game_snd& entry = Snds[i];
        if (entry.sound_entries.size() == 1 && gamesnd_file_matches(name, entry.sound_entries[0].file_name)) {
            return gamesnd_id(static_cast<int>(i));
        }
    }
    return gamesnd_id();
}

bool gamesnd_game_sound_valid(gamesnd_id sound)
{
    return sound.isValid() && sound.value() >= 0 && sound.value() < static_cast<int>(Snds.size());
}

bool gamesnd_parse_sound_reference(const char* tag, gamesnd_id* dest)
{
    if (!accept_token(tag)) {
        return false;
    }
    std::string name;
    stuff_string(name, F_NAME);
    *dest = gamesnd_lookup_by_file(name.c_str());
    if (dest->isValid()) {
        return true;
    }
    if (name == "-1") {
        return true;
    }
    report_parse_problem(0, "Could not find game sound with name '%s'!", name.c_str());
    return false;
}
