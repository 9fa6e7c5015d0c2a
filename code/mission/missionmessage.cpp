#include "mission/missionmessage.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"
#include "ship/ship_instance.h"
#include "globalincs/switches.h"
#include "gamesnd/gamesnd.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "sound/sound.h"
#include "species_defs/species_defs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

std::vector<mission_message> Messages;
int Num_messages = 0;
int Num_builtin_messages = 0;

std::vector<persona> Personas;
int Num_personas = 0;
int Command_persona = -1;

builtin_message Builtin_messages[MAX_BUILTIN_MESSAGE_TYPES] = {
    {"Arrive Enemy", 100, -1, 0},
    {"Attack Target", 100, -1, 0},
    {"Beta Arrived", 100, -1, 0},
    {"Check 6", 100, 2, 6000},
    {"Engage", 100, -1, 0},
    {"Gamma Arrived", 100, -1, 0},
    {"Help", 100, 10, 60000},
    {"Praise", 100, 10, 60000},
    {"Backup", 100, -1, 0},
    {"Ignore Target", 100, -1, 0},
    {"No", 100, -1, 0},
    {"Oops 1", 100, -1, 0},
    {"Permission", 100, -1, 0},
    {"Stray", 100, -1, 0},
    {"Depart", 100, -1, 0},
    {"yes", 100, -1, 0},
    {"Rearm on Way", 100, -1, 0},
    {"On way", 100, -1, 0},
    {"Rearm warping in", 100, -1, 0},
    {"No Target", 100, -1, 0},
    {"Docking Start", 100, -1, 0},
    {"Repair Done", 100, -1, 0},
    {"Repair Aborted", 100, -1, 0},
    {"Traitor", 100, -1, 0},
    {"Rearm", 100, -1, 0},
    {"Disable Target", 100, -1, 0},
    {"Disarm Target", 100, -1, 0},
    {"Player Dead", 100, -1, 0},
    {"Death", 50, 10, 60000},
    {"Support Killed", 100, -1, 0},
    {"All Clear", 100, -1, 0},
    {"All Alone", 100, -1, 0},
    {"Repair", 100, -1, 0},
    {"Delta Arrived", 100, -1, 0},
    {"Epsilon Arrived", 100, -1, 0},
    {"Instructor Hit", 100, -1, 0},
    {"Instructor Attack", 100, -1, 0},
    {"Stray Warning", 100, -1, 0},
    {"Stray Warning Final", 100, -1, 0},
    {"AWACS at 75", 100, -1, 0},
    {"AWACS at 25", 100, -1, 0},
    {"Praise Self", 10, 4, 60000},
    {"High Praise", 100, -1, 0},
    {"Rearm Primaries", 100, -1, 0},
    {"Primaries Low", 100, -1, 0},
};

bool Builtin_type_has_message[MAX_BUILTIN_MESSAGE_TYPES] = {};

std::vector<std::string> Builtin_moods;

std::vector<message_extra> Message_avis;
std::vector<message_extra> Message_waves;
int Num_builtin_avis = 0;
int Num_builtin_waves = 0;

std::vector<std::string> Generic_message_filenames;

namespace {

bool Message_table_read = false;

const char* const Generic_message_defaults[] = {"none", "cuevoice", "cue_voice", "emptymsg", "generic", "msgstart"};

// The older tables swap the two AWACS voice names; the first pair found is
// put right in place.
void message_repair_awacs_names()
{
    char* first = find_substring_nocase(Parse_text, "Vawacs25.wav");
    if (first == nullptr) {
        return;
    }
    char* second = find_substring_nocase(first, "Awacs75.wav");
    if (second == nullptr) {
        return;
    }
    // "Vawacs25.wav ... Awacs75.wav" becomes "awacs25.wav ... VAwacs75.wav".
    std::memmove(first, first + 1, static_cast<std::size_t>(second - first - 1));
    second[-1] = 'V';
}

void message_read_frequencies()
{
    if (!accept_token("#Message Frequencies")) {
        return;
    }
    while (required_string_one_of(3, "$Name:", "#Personas", "#Moods") == 0) {
        require_token("$Name:");
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        builtin_message* type = nullptr;
        for (builtin_message& b : Builtin_messages) {
            if (std::strcmp(b.name, name) == 0) {
                type = &b;
                break;
            }
        }
        if (type == nullptr) {
            report_warning(LOCATION, "Unknown Builtin Message Type Detected. Type : %s not supported", name);
            continue;
        }
        int value = 0;
        if (accept_token("+Occurrence Chance:")) {
            read_int_token(&value);
            if (value >= 0 && value <= 100) {
                type->occurrence_chance = value;
            }
        }
        if (accept_token("+Maximum Count:")) {
            read_int_token(&value);
            if (value >= -1) {
                type->max_count = value;
            }
        }
        if (accept_token("+Minimum Delay:")) {
            read_int_token(&value);
            if (value >= 0) {
                type->min_delay = value;
            }
        }
    }
}

void message_read_moods()
{
    Builtin_moods.assign(1, "Default");
    if (!accept_token("#Moods")) {
        return;
    }
    while (accept_token("$Mood:")) {
        std::string mood;
        stuff_string(mood, F_NAME);
        Builtin_moods.push_back(mood);
    }
    require_token("#End");
}

void message_read_persona()
{
    Personas.emplace_back();
    persona& p = Personas.back();
    require_token("$Persona:");
    stuff_string(p.name, F_NAME, NAME_LENGTH);

    require_token("$Type:");
    char type[NAME_LENGTH];
    stuff_string(type, F_NAME, NAME_LENGTH);
    if (stricmp_ascii(type, "wingman") == 0) {
        p.persona_flags |= PERSONA_FLAG_WINGMAN;
    } else if (stricmp_ascii(type, "support") == 0) {
        p.persona_flags |= PERSONA_FLAG_SUPPORT;
    } else if (stricmp_ascii(type, "large") == 0) {
        p.persona_flags |= PERSONA_FLAG_LARGE;
    } else if (stricmp_ascii(type, "command") == 0) {
        p.persona_flags |= PERSONA_FLAG_COMMAND;
    } else {
        report_extra_warning(LOCATION, "Unknown persona type in messages.tbl -- %s\n", type);
    }
    if (p.persona_flags & PERSONA_FLAG_COMMAND) {
        Command_persona = Num_personas;
    }

    skip_blanks();
    if (*Mp == '+') {
        ++Mp;
        char species[NAME_LENGTH];
        stuff_string(species, F_NAME, NAME_LENGTH);
        const int index = species_index_by_name(species);
        if (index < 0) {
            report_extra_warning(LOCATION, "Unknown species in messages.tbl -- %s\n", species);
        } else {
            p.species = index;
        }
    }

    if (accept_token("$Allow substitution of missing messages:")) {
        read_bool_token(&p.allow_substitution);
    }
    ++Num_personas;
}

void message_read_speech_overrides()
{
    Generic_message_filenames.assign(std::begin(Generic_message_defaults), std::end(Generic_message_defaults));
    if (!accept_token("#Simulated Speech Overrides")) {
        return;
    }
    while (accept_token("$File Name:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        char* dot = std::strchr(name, '.');
        if (dot == nullptr) {
            report_warning(LOCATION, "Simulated speech override file '%s' was provided with no extension!", name);
            continue;
        }
        if (stricmp_ascii(dot, ".ogg") != 0 && stricmp_ascii(dot, ".wav") != 0) {
            report_warning(LOCATION,
                "Simulated speech override file '%s' was provided with an extension other than .wav or .ogg!", name);
            continue;
        }
        *dot = '\0';
        Generic_message_filenames.emplace_back(name);
    }
    require_token("#End");
}

void message_update_builtin_types()
{
    for (int type = 0; type < MAX_BUILTIN_MESSAGE_TYPES; ++type) {
        Builtin_type_has_message[type] = false;
        for (int i = 0; i < Num_builtin_messages; ++i) {
            if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, Builtin_messages[type].name) == 0) {
                Builtin_type_has_message[type] = true;
                break;
            }
        }
    }
}

int message_extra_find(const std::vector<message_extra>& list, const char* name)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (stricmp_ascii(list[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The file name of a "+AVI Name:" or "+Wave Name:" line.
void message_read_media(message_media& media, int (*add)(const char*))
{
    char name[MAX_FILENAME_LEN];
    stuff_string(name, F_NAME, MAX_FILENAME_LEN);
    if (Kest_running) {
        media.name = name;
    } else {
        media.index = add(name);
    }
}

int message_mood_index(const char* name, bool ignore_case)
{
    for (std::size_t i = 0; i < Builtin_moods.size(); ++i) {
        const bool same = ignore_case ? stricmp_ascii(Builtin_moods[i].c_str(), name) == 0
                                      : std::strcmp(Builtin_moods[i].c_str(), name) == 0;
        if (same) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

void messages_table_read()
{
    Messages.reserve(MAX_MISSION_MESSAGES);
    Message_waves.reserve(300);
    Message_avis.reserve(30);
    try {
        read_text_file("messages.tbl", CF_TYPE_TABLES);
        message_repair_awacs_names();
        reset_parse_position();
        Num_messages = 0;
        Num_personas = 0;
        Messages.clear();
        Personas.clear();

        message_read_frequencies();
        message_read_moods();

        require_token("#Personas");
        while (require_either_token("#Messages", "$Persona:") == 1) {
            message_read_persona();
        }

        require_token("#Messages");
        while (require_either_token("#End", "$Name:") == 1) {
            message_read_entry();
        }
        require_token("#End");

        Num_builtin_messages = Num_messages;
        Num_builtin_avis = static_cast<int>(Message_avis.size());
        Num_builtin_waves = static_cast<int>(Message_waves.size());
        message_update_builtin_types();

        message_read_speech_overrides();
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONCAMPAIGN: Unable to parse 'messages.tbl'!  Error message = %s.\n", e.what());
    }
}

void message_read_entry()
{
    mission_message msg;
    require_token("$Name:");
    stuff_string(msg.name, F_NAME, NAME_LENGTH);

    if (accept_token("$Team:")) {
        int team = -1;
        read_int_token(&team);
        if (team != 0 && team != 1) {
            team = -1;
        }
        if (Kest_running || (Game_mode & GM_MULTIPLAYER)) {
            msg.multi_team = team;
        }
    }

    if (accept_token("$Message:")) {
        stuff_string(msg.message, F_MESSAGE, MESSAGE_LENGTH);
    } else {
        require_token("$MessageNew:");
        stuff_string(msg.message, F_MULTITEXT, MESSAGE_LENGTH);
    }

    if (accept_token("+Persona:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        msg.persona_index = message_persona_by_name(name);
        if (msg.persona_index < 0) {
            report_extra_warning(LOCATION, "Unknown persona in message %s in messages.tbl -- %s\n", msg.name, name);
        }
    }

    if (accept_token("+AVI Name:")) {
        message_read_media(msg.avi_info, message_avi_add);
    }
    if (accept_token("+Wave Name:")) {
        message_read_media(msg.wave_info, message_wave_add);
    }

    if (accept_token("$Mood:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        const int mood = message_mood_index(name, false);
        if (mood < 0) {
            report_warning(LOCATION,
                "Message.tbl has an entry for mood type %s, but this mood is not in the #Moods section of the table.",
                name);
        } else {
            msg.mood = mood;
        }
    }

    if (accept_token("$Exclude Mood:")) {
        std::vector<std::string> names;
        read_string_vector(names);
        bool found_one = false;
        for (const std::string& name : names) {
            const int mood = message_mood_index(name.c_str(), true);
            if (mood >= 0) {
                msg.excluded_moods.push_back(mood);
                found_one = true;
            } else if (!found_one) {
                report_warning(LOCATION,
                    "Message.tbl has an entry for exclude mood type %s, but this mood is not in the #Moods section of "
                    "the table.",
                    name.c_str());
            }
        }
    }

    // Entries past Num_messages are left over from a mission that was dropped.
    Messages.resize(static_cast<std::size_t>(Num_messages));
    Messages.push_back(std::move(msg));
    ++Num_messages;
}

int message_persona_by_name(const char* name)
{
    for (int i = 0; i < Num_personas; ++i) {
        if (stricmp_ascii(Personas[static_cast<std::size_t>(i)].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

int message_avi_add(const char* avi_name)
{
    Assertion(std::strlen(avi_name) < MAX_FILENAME_LEN, "strlen(avi_name) < MAX_FILENAME_LEN");
    const int found = message_extra_find(Message_avis, avi_name);
    if (found >= 0) {
        return found;
    }
    message_extra extra;
    std::strncpy(extra.name, avi_name, MAX_FILENAME_LEN - 1);
    generic_animation_init(&extra.anim_data, extra.name);
    extra.num = -1;
    extra.exists = false;
    if (is_valid_filename_text(extra.name)) {
        // Whether the animation can be opened in one of its file kinds; it is
        // loaded only when a message shows it.
        static const char* Animation_extensions[] = {".eff", ".ani", ".png"};
        char base[MAX_FILENAME_LEN];
        std::strcpy(base, extra.name);
        if (char* dot = std::strrchr(base, '.')) {
            *dot = '\0';
        }
        extra.exists = cfile_exists_with_extensions(base, CF_TYPE_ANY, 3, Animation_extensions);
    }
    Message_avis.push_back(std::move(extra));
    return static_cast<int>(Message_avis.size()) - 1;
}

int message_wave_add(const char* wave_name)
{
    Assertion(std::strlen(wave_name) < MAX_FILENAME_LEN, "strlen(wave_name) < MAX_FILENAME_LEN");
    const int found = message_extra_find(Message_waves, wave_name);
    if (found >= 0) {
        return found;
    }
    message_extra extra;
    std::strncpy(extra.name, wave_name, MAX_FILENAME_LEN - 1);
    extra.num = -1;
    Message_waves.push_back(std::move(extra));
    return static_cast<int>(Message_waves.size()) - 1;
}

void message_wave_load(int index)
{
    Assertion(index >= 0, "Invalid index passed!");
    if (index < 0 || static_cast<std::size_t>(index) >= Message_waves.size()) {
        return;
    }
    message_extra& wave = Message_waves[static_cast<std::size_t>(index)];
    if (!Sound_enabled) {
        wave.num = -1;
        return;
    }
    if (wave.num != -1) {
        return;
    }
    game_snd_entry entry;
    safe_string_copy(LOCATION, entry.file_name, sizeof(entry.file_name), wave.name);
    wave.num = snd_load_entry(&entry, 0).value();
    if (wave.num == -1) {
        log_printf_category("messaging", "Cannot load message wave: %s.  Will not play\n", wave.name);
    }
}

void message_add(const char* name, const char* text, int persona_index)
{
    mission_message msg;
    std::strncpy(msg.name, name, NAME_LENGTH - 1);
    std::strncpy(msg.message, text, MESSAGE_LENGTH - 1);
    msg.persona_index = persona_index;
    msg.multi_team = 0;
    Messages.resize(static_cast<std::size_t>(Num_messages));
    Messages.push_back(std::move(msg));
    ++Num_messages;
}

void message_add_autopilot(const char* text)
{
    static const char Autopilot_name[] = "autopilot builtin message";
    for (int i = Num_builtin_messages; i < Num_messages; ++i) {
        mission_message& msg = Messages[static_cast<std::size_t>(i)];
        if (std::strcmp(msg.name, Autopilot_name) == 0) {
            std::memset(msg.message, 0, sizeof(msg.message));
            std::strncpy(msg.message, text, MESSAGE_LENGTH - 1);
            msg.persona_index = -1;
            msg.multi_team = 0;
            msg.avi_info = message_media();
            msg.wave_info = message_media();
            return;
        }
    }
    message_add(Autopilot_name, text, -1);
}

message_playback Messages_in_playback[MAX_PLAYING_MESSAGES];
int Num_messages_playing = 0;

std::vector<training_message_queued> Training_message_queue;

void training_message_enqueue(const char* name, int delay, int duration)
{
    if (name != nullptr) {
        Training_message_queue.push_back({name, delay, duration});
    }
}

void message_mission_init()
{
    Training_message_queue.clear();
    Builtin_messages_sent.clear();
    if (!Message_table_read) {
        Command_persona = -1;
        try {
            messages_table_read();
        } catch (const parse::ParseException& e) {
            log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", "messages.tbl", e.what());
            return;
        }
        Message_table_read = true;
    }
    Num_messages = Num_builtin_messages;
    for (int i = 0; i < Num_builtin_avis && static_cast<std::size_t>(i) < Message_avis.size(); ++i) {
        generic_animation_unload(&Message_avis[static_cast<std::size_t>(i)].anim_data);
    }
    for (int i = 0; i < Num_builtin_waves && static_cast<std::size_t>(i) < Message_waves.size(); ++i) {
        Message_waves[static_cast<std::size_t>(i)].num = -1;
    }
    for (persona& p : Personas) {
        p.persona_flags &= ~PERSONA_FLAG_USED;
    }
    Messages.resize(std::min(Messages.size(), static_cast<std::size_t>(Num_builtin_messages)));
    Message_avis.resize(std::min(Message_avis.size(), static_cast<std::size_t>(Num_builtin_avis)));
    Message_waves.resize(std::min(Message_waves.size(), static_cast<std::size_t>(Num_builtin_waves)));
}

std::vector<builtin_message_request> Builtin_messages_sent;
int Messages_in_playback_count = 0;

void builtin_message_send(int type, ship* sender, int priority, int timing, int group, int delay,
    int multi_target, int multi_team_filter)
{
    if (Builtin_messages_sent.size() >= BUILTIN_MESSAGES_SENT_MAX) {
        Builtin_messages_sent.erase(Builtin_messages_sent.begin());
    }
    builtin_message_request request;
    request.type = type;
    request.sender_shipnum = sender != nullptr ? static_cast<int>(sender - Ships) : -1;
    request.priority = priority;
    request.timing = timing;
    request.group = group;
    request.delay = delay;
    request.multi_target = multi_target;
    request.multi_team_filter = multi_team_filter;
    Builtin_messages_sent.push_back(request);
}
