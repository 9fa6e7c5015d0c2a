/*
 * Reads the message table, keeps the lists of messages, personas, animations and waves, and queues
 * messages for the player. message_mission_init cuts the lists back to the table's part at each
 * mission start; message_read_entry and message_add append further messages behind it. A send by
 * name or by built-in type picks a message and a sender, goes through message_queue_insert, tells
 * scripts and, on the network host, passes the message on. Messages are referred to by their index
 * in Messages, so their order must hold while a mission runs.
 */
#include "mission/missionmessage.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"
#include "ship/ship_instance.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "mission/missiontraining.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "parse/parse_services.h"
#include "playerman/player.h"
#include "scripting/hook_api.h"
#include "globalincs/switches.h"
#include "gamesnd/gamesnd.h"
#include "network/multi.h"
#include "network/multi_msgs.h"
#include "osapi/dialogs.h"
#include "sound/sound.h"
#include "species_defs/species_defs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Messages of the table come first, in slots 0 to Num_builtin_messages - 1, and those of the
// mission follow. Num_messages is the valid length: the vector can be longer, so the appending
// functions resize it to Num_messages before they push.
std::vector<mission_message> Messages;
int Num_messages = 0;
int Num_builtin_messages = 0;
int Message_sending_paused = 0;

std::vector<persona> Personas;
int Num_personas = 0;
// Index into Personas of the persona read with type "command", or -1 when the table has none.
int Command_persona = -1;

// The index in this array is the built-in type, so its order must match the BUILTIN_MSG_
// constants. The name ties a type to its messages: each table message with that name is a variant
// of the type. The numbers are the occurrence chance, the maximum count and the minimum delay,
// which the table's frequency section can replace.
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

// Indexed by type and filled once the table's messages are read. builtin_message_type_available
// relies on it to stop a type without messages before one is chosen.
bool Builtin_type_has_message[MAX_BUILTIN_MESSAGE_TYPES] = {};

// Entry 0 is "Default", so mood 0, which message_mission_init sets, exists even when the table has
// no mood section.
std::vector<std::string> Builtin_moods;

// Messages refer to these entries by index, and messages that name the same file share one entry.
// The table's entries come first, up to Num_builtin_avis and Num_builtin_waves, so that a new
// mission can drop the rest by shortening the lists.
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
    // A table that has no "Vawacs25.wav" needs no repair and is left as it is. The second name is
    // searched from the first one on, so the pair is put right only in that order.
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
    // The shift by one character overwrote the V at first and left a spare place just before
    // second. Putting the V there keeps the text at its old length, so nothing behind the pair
    // moves.
    second[-1] = 'V';
}

// The section is optional, and so is each of the three values of a type. A number outside its
// range is read but not stored, so the type keeps what it had: a chance of 150 leaves "Death" at
// 50.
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
            // This comparison minds the case, so the section has to write "yes" and "Rearm on Way"
            // just as Builtin_messages does.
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
    // Starting over with "Default" gives the first $Mood: line index 1. Messages and
    // Current_mission_mood hold such indexes, so the order of the lines decides which number a
    // mood has.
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

// The persona is appended first and filled in place; Num_personas goes up at the end.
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
    // Num_personas does not count this persona yet and so equals its index in Personas. With
    // several personas of type "command" the last one read wins.
    if (p.persona_flags & PERSONA_FLAG_COMMAND) {
        Command_persona = Num_personas;
    }

    // The species line has no fixed token: whatever follows the '+' is taken as the species name.
    // An unknown species is reported and p.species keeps its default.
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
    // The built-in names are there even when the table has no override section; the section only
    // adds to them.
    Generic_message_filenames.assign(std::begin(Generic_message_defaults), std::end(Generic_message_defaults));
    if (!accept_token("#Simulated Speech Overrides")) {
        return;
    }
    while (accept_token("$File Name:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        // The first dot starts the extension. "intro.wav" is stored as "intro", while "a.b.wav"
        // has the extension ".b.wav" here and is refused.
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

// Looks at the first Num_builtin_messages entries, so that count must be set before the call. One
// message whose name matches, in any case, is enough for its type.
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

// Ignores case and returns -1 when the name is not listed. The two add functions use it to give a
// file that is already listed its old index.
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
    // With Kest_running set, the name itself is kept and nothing is added to the lists; otherwise
    // the file gets an entry and the message holds its index.
    if (Kest_running) {
        media.name = name;
    } else {
        media.index = add(name);
    }
}

// Returns the index in Builtin_moods, or -1. A $Mood: line has to match the case of the mood, an
// $Exclude Mood: line does not.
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

// The sections are read in a fixed order. Moods and personas have to come before the messages,
// because message_read_entry looks both up by name and turns them into indexes.
void messages_table_read()
{
    Messages.reserve(MAX_MISSION_MESSAGES);
    Message_waves.reserve(300);
    Message_avis.reserve(30);
    try {
        read_text_file("messages.tbl", CF_TYPE_TABLES);
        // Changes the loaded text in place, so it runs after the file is read and before the
        // parsing starts.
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

        // What has been read up to here is the table's own part. These three counts mark where a
        // mission's entries begin, and message_mission_init cuts the lists back to them.
        // message_update_builtin_types needs the first one.
        Num_builtin_messages = Num_messages;
        Num_builtin_avis = static_cast<int>(Message_avis.size());
        Num_builtin_waves = static_cast<int>(Message_waves.size());
        message_update_builtin_types();

        message_read_speech_overrides();
    } catch (const parse::ParseException& e) {
        log_printf("MISSIONCAMPAIGN: Unable to parse 'messages.tbl'!  Error message = %s.\n", e.what());
    }
}

// Reads one message into a local and appends it when it is complete, so its index is the old
// Num_messages. The optional lines are each tried once, in this order, and therefore have to be
// written in this order.
void message_read_entry()
{
    mission_message msg;
    require_token("$Name:");
    stuff_string(msg.name, F_NAME, NAME_LENGTH);

    if (accept_token("$Team:")) {
        int team = -1;
        read_int_token(&team);
        // Teams 0 and 1 are kept and other numbers become -1, which message_team_filter takes as a
        // message for both teams. Outside network games and without Kest_running the line is read
        // but its value is not stored.
        if (team != 0 && team != 1) {
            team = -1;
        }
        if (Kest_running || (Game_mode & GM_MULTIPLAYER)) {
            msg.multi_team = team;
        }
    }

    if (accept_token("$Message:")) {
        mission_read_free_text(msg.message, F_MESSAGE, MESSAGE_LENGTH);
    } else {
        require_token("$MessageNew:");
        mission_read_free_text(msg.message, F_MULTITEXT, MESSAGE_LENGTH);
    }

    if (accept_token("+Persona:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        msg.persona_index = message_persona_by_name(name);
        // The message is kept with persona -1 when the name is unknown.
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

    // In a mood listed here builtin_message_fit ranks the message at 3, behind the same persona's
    // messages that do not exclude that mood.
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

// Returns the index of the animation and adds it on first use, so a file named by several messages
// is listed once. It is prepared with generic_animation_init but not loaded; exists records
// whether a file was found.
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
        // Cuts at the last dot, so the extension that was given does not matter: "head.ani" is
        // looked for as "head" with .eff, .ani and .png.
        if (char* dot = std::strrchr(base, '.')) {
            *dot = '\0';
        }
        extra.exists = cfile_exists_with_extensions(base, CF_TYPE_ANY, 3, Animation_extensions);
    }
    Message_avis.push_back(std::move(extra));
    return static_cast<int>(Message_avis.size()) - 1;
}

// Lists the wave without looking for its file. A num of -1 stands for not loaded;
// message_wave_load replaces it when the load succeeds.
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
    // Without sound the wave counts as not loaded, whatever was loaded before.
    if (!Sound_enabled) {
        wave.num = -1;
        return;
    }
    // A loaded wave is not loaded twice. One whose load failed still has -1 and is tried again at
    // the next call.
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

// Appends without looking for a message of the same name, so a second call with that name adds a
// second entry, and a search by name then stops at the first. Longer names and texts are cut to
// their buffers, and no animation or wave is set.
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
    // Reuses the autopilot message of this mission if there is one, so repeated calls change its
    // text instead of lengthening the list. The search starts behind the table's messages, which
    // stay untouched.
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

// Slots 0 to Training_message_queue_count - 1 are in use, in the order in which they were added.
training_message_queue Training_message_queue[TRAINING_MESSAGE_QUEUE_MAX];
int Training_message_queue_count = 0;

void training_message_queue_clear()
{
    for (training_message_queue& entry : Training_message_queue) {
        entry = training_message_queue();
    }
    Training_message_queue_count = 0;
}

// Resolves the name to an index at once and adds nothing when the name is null, the queue is full
// or no message has the name.
void training_message_enqueue(const char* name, stamp timestamp, int length)
{
    if (name == nullptr) {
        return;
    }
    if (Training_message_queue_count >= TRAINING_MESSAGE_QUEUE_MAX) {
        log_printf("Training message queue full; training message %s will not be added!\n", name);
        return;
    }
    // "none" is a valid request without a message: it skips the search and is queued with num -1.
    int message_num = -1;
    if (stricmp_ascii(name, "none") != 0) {
        for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
            if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, name) == 0) {
                message_num = i;
                break;
            }
        }
        if (message_num < 0) {
            report_warning(LOCATION, "Training message %s is no message of the mission; it is not shown.", name);
            return;
        }
    }
    training_message_queue& entry = Training_message_queue[Training_message_queue_count];
    entry = training_message_queue();
    entry.num = message_num;
    entry.timestamp = timestamp;
    entry.length = length;
    if (message_num >= 0) {
        // Variables are expanded now, on a copy, so the entry shows the values they have at this
        // moment. special_message is filled only when the service reports true.
        std::string text(Messages[static_cast<std::size_t>(message_num)].message, 0, MESSAGE_LENGTH - 1);
        if (Parse_services.expand_variable_references != nullptr &&
            Parse_services.expand_variable_references(text)) {
            entry.has_special_message = true;
            entry.special_message = text;
        }
    }
    ++Training_message_queue_count;
}

// Brings messages, queue and playback back to the state at the start of a mission. The table has
// to be read first, because the counts used further down come from it.
void message_mission_init()
{
    training_message_queue_clear();
    training_mission_reset();
    Builtin_messages_sent.clear();
    // The table is read for the first mission; later missions reuse its lists and only lose what
    // was added behind them.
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
    // From here on the messages of the previous mission no longer count, even though the vector is
    // shortened further down.
    Num_messages = Num_builtin_messages;
    Current_mission_mood = 0;
    MessageQ_num = 0;
    for (queued_message& q : MessageQ) {
        q = queued_message();
    }
    Num_messages_playing = 0;
    for (message_playback& playing : Messages_in_playback) {
        playing = message_playback();
    }
    // Unloads the table's animations, whose entries stay in the list for the new mission.
    for (int i = 0; i < Num_builtin_avis && static_cast<std::size_t>(i) < Message_avis.size(); ++i) {
        generic_animation_unload(&Message_avis[static_cast<std::size_t>(i)].anim_data);
    }
    // Forgets the old sound numbers. message_wave_load returns early for any other value than -1,
    // so without this it would keep a number from the previous mission.
    for (int i = 0; i < Num_builtin_waves && static_cast<std::size_t>(i) < Message_waves.size(); ++i) {
        Message_waves[static_cast<std::size_t>(i)].num = -1;
    }
    // Frees the personas, so that message_persona_for_ship hands out unused ones first again.
    for (persona& p : Personas) {
        p.persona_flags &= ~PERSONA_FLAG_USED;
    }
    // std::min keeps resize from growing a list that is shorter than its count, which would add
    // blank entries.
    Messages.resize(std::min(Messages.size(), static_cast<std::size_t>(Num_builtin_messages)));
    Message_avis.resize(std::min(Message_avis.size(), static_cast<std::size_t>(Num_builtin_avis)));
    Message_waves.resize(std::min(Message_waves.size(), static_cast<std::size_t>(Num_builtin_waves)));
}


namespace {

bool network_game()
{
    return (Game_mode & GM_MULTIPLAYER) != 0;
}

bool team_game()
{
    // Says something about the current game only in a network game, so its callers ask
    // network_game() first.
    return (Netgame.type_flags & NG_TYPE_TEAM) != 0;
}

// A random present ship of the player's wings whose persona is persona (and,
// in team games, of the team); -1 when none.
int random_player_wing_ship(int persona_index, int team)
{
    std::vector<int> found;
    // A wing can stand in both lists scanned below. The search in found skips ships that are
    // already there, which would otherwise be drawn twice as often.
    auto scan = [&](int wingnum) {
        if (wingnum < 0 || wingnum >= MAX_WINGS) {
            return;
        }
        const wing& w = Wings[wingnum];
        for (int i = 0; i < w.current_count && i < MAX_SHIPS_PER_WING; ++i) {
            const int shipnum = w.ship_index[i];
            if (shipnum < 0 || shipnum >= MAX_SHIPS || std::find(found.begin(), found.end(), shipnum) != found.end()) {
                continue;
            }
            // The two values are compared as they are, so a persona_index of -1 picks ships that
            // have no persona yet.
            if (Ships[shipnum].persona_index != persona_index) {
                continue;
            }
            if (network_game() && team_game() && team >= 0 && Ships[shipnum].team != team) {
                continue;
            }
            found.push_back(shipnum);
        }
    };
    for (int wingnum : Starting_wings) {
        scan(wingnum);
    }
    for (int wingnum : Squadron_wings) {
        scan(wingnum);
    }
    if (found.empty()) {
        return -1;
    }
    return found[static_cast<std::size_t>(kest_rand()) % found.size()];
}

// An index outside Personas, such as -1 for no persona, gives false.
bool persona_is_wingman(int persona_index)
{
    return persona_index >= 0 && persona_index < static_cast<int>(Personas.size()) &&
           (Personas[static_cast<std::size_t>(persona_index)].persona_flags & PERSONA_FLAG_WINGMAN);
}

} // namespace

// Waiting messages, kept sorted by message_queue_insert with the highest priority first. An index
// into the queue can name another message after the next insertion.
queued_message MessageQ[MAX_MESSAGE_Q];
int MessageQ_num = 0;
int Current_mission_mood = 0;

const std::shared_ptr<scripting::Hook> OnMessageReceivedHook = scripting::Hook::create_shared("On Message Received",
    "Invoked when a mission sends a message.",
    {{"Name", "string", "The name of the message in the mission"},
        {"Message", "string",
            "The text of the sent message. This will have any placeholder expanded (e.g. SEXP variables) and will be "
            "what the player sees on the HUD."},
        {"SenderString", "string", "The source of the message as a string. Same as used by the engine on the HUD."},
        {"Builtin", "boolean", "true if this is a builtin message, false of this is a mission message"},
        {"Sender", "ship", "If sent from an object, the object that has sent the message. Invalid if not sent from an "
                           "object"},
        {"MessageHandle", "message", "The scripting handle of the message being sent."}});

namespace {

// Tells scripts of a message queued for the player: its name, its text with
// the variables expanded, who sends it, whether it is built in, the sending
// ship (none: the invalid handle) and the message itself.
void message_fire_received(int message_num, const char* who_from, bool builtin, const ship* sender)
{
    if (message_num < 0 || message_num >= static_cast<int>(Messages.size())) {
        return;
    }
    const mission_message& msg = Messages[static_cast<std::size_t>(message_num)];
    // The variables are expanded in a copy, so the stored message keeps its placeholders. The copy
    // has to live until fire returns, since the hook gets a pointer into it.
    std::string text(msg.message, 0, MESSAGE_LENGTH - 1);
    if (Parse_services.expand_variable_references != nullptr) {
        Parse_services.expand_variable_references(text);
    }
    object* sender_obj = sender != nullptr && sender->objnum >= 0 ? &Objects[sender->objnum] : nullptr;
    OnMessageReceivedHook->fire(nullptr, 0,
        {{"Name", 's', static_cast<const char*>(msg.name)}, {"Message", 's', text.c_str()},
            {"SenderString", 's', who_from}, {"Builtin", 'b', builtin}, {"Sender", 'o', sender_obj},
            scripting::hook_argument::message("MessageHandle", message_num)});
}

} // namespace

// Looks at built-in messages only: an id at or above Num_builtin_messages belongs to a mission
// message and is skipped.
bool message_builtin_type_playing(int type)
{
    for (int i = 0; i < Num_messages_playing && i < MAX_PLAYING_MESSAGES; ++i) {
        const message_playback& playing = Messages_in_playback[i];
        if (playing.id >= 0 && playing.id < Num_builtin_messages && playing.builtin_type == type) {
            return true;
        }
    }
    return false;
}

// Returns true only when the message was queued, and the callers then tell scripts of it. Each
// refusal comes before a slot is written, so a refused message leaves the queue as it was.
bool message_queue_insert(int message_num, int priority, int timing, const char* who_from, int source, int group,
    int delay, int builtin_type)
{
    if (message_num < 0) {
        return false;
    }
    // These two types are not repeated while one of the type is playing or the same message is
    // already waiting. Another variant of the type that is merely waiting does not hold this one
    // back, because message_num is compared too.
    if (builtin_type == BUILTIN_MSG_REARM_WARPING || builtin_type == BUILTIN_MSG_OOPS) {
        if (message_builtin_type_playing(builtin_type)) {
            return false;
        }
        for (int i = 0; i < MessageQ_num; ++i) {
            if (MessageQ[i].message_num == message_num && MessageQ[i].builtin_type == builtin_type) {
                return false;
            }
        }
    }
    if (MessageQ_num >= MAX_MESSAGE_Q) {
        log_printf("Message queue already full. Message will not be added!\n");
        return false;
    }
    // A player on the traitor team gets no built-in messages but these two types, and no mission
    // messages either, as those come with type -1. Dogfight network games are exempt.
    if (Player_ship != nullptr && Player_ship->team == Iff_traitor && builtin_type != BUILTIN_MSG_OOPS &&
        builtin_type != BUILTIN_MSG_TRAITOR && !(network_game() && (Netgame.type_flags & NG_TYPE_DOGFIGHT))) {
        return false;
    }

    queued_message& q = MessageQ[MessageQ_num];
    q = queued_message();
    q.time_added = Missiontime;
    q.priority = priority;
    q.message_num = message_num;
    std::strncpy(q.who_from, who_from != nullptr ? who_from : "", NAME_LENGTH - 1);
    q.source = source;
    q.builtin_type = builtin_type;
    q.group = group;
    // A negative delay leaves the stamp at 0, while a delay of 0 sets it to the present moment.
    // The window is 1000 for immediate messages and 5000 for soon; any other timing leaves it at
    // 0.
    q.min_delay_stamp = delay < 0 ? 0 : stamp_from_now(delay);
    q.window_stamp = timing == MESSAGE_TIME_IMMEDIATE ? stamp_from_now(1000)
        : timing == MESSAGE_TIME_SOON                 ? stamp_from_now(5000)
                                                      : 0;
    if (message_num < static_cast<int>(Messages.size())) {
        // Expanded when the message is queued, so it keeps the values the variables have now even
        // if it waits. The message in the list is not changed.
        std::string text(Messages[static_cast<std::size_t>(message_num)].message, 0, MESSAGE_LENGTH - 1);
        if (Parse_services.expand_variable_references != nullptr &&
            Parse_services.expand_variable_references(text)) {
            q.has_special_message = true;
            q.special_message = text;
        }
        const int persona_index = Messages[static_cast<std::size_t>(message_num)].persona_index;
        // A wingman's message sent under command's name is marked for conversion and gets
        // command's HUD source. The alive check is set in addition, for each sender name that does
        // not contain ".wav".
        if (persona_is_wingman(persona_index)) {
            if (stricmp_ascii(q.who_from, The_mission.command_sender_name) == 0) {
                q.queue_flags |= MQF_CONVERT_TO_COMMAND;
                q.source = HUD_SOURCE_TERRAN_CMD;
            }
            if (std::strstr(q.who_from, ".wav") == nullptr) {
                q.queue_flags |= MQF_CHECK_ALIVE;
            }
        }
    }

    ++MessageQ_num;
    // Higher priority goes first and equal priorities go by the time they were added: priority 2
    // added at 20 comes before priority 1 added at 10. Messages equal in both keep their order
    // because the sort is stable. The sort moves entries, so q must not be used after it.
    std::stable_sort(std::begin(MessageQ), std::end(MessageQ), [](const queued_message& a, const queued_message& b) {
        if (a.priority != b.priority) {
            return a.priority > b.priority;
        }
        return a.time_added < b.time_added;
    });
    return true;
}

// Returns true when this player must not get the message. In a team game a message for team 1 is
// held back from a player of team 0; a message with team -1, a built-in one, or any valid one
// while Net_player is null passes.
bool message_team_filter(int message_num)
{
    if (!network_game()) {
        return false;
    }
    if (message_num < 0 || message_num >= Num_messages) {
        log_printf("Filtering bogus mission message!\n");
        return true;
    }
    if (message_num < Num_builtin_messages) {
        return false;
    }
    const int team = Messages[static_cast<std::size_t>(message_num)].multi_team;
    if (team == -1 || !team_game() || Net_player == nullptr || Net_player->p_info.team == team) {
        return false;
    }
    log_printf("Filtering team-based mission message!\n");
    return true;
}

// What sender points to depends on source_kind: a C string for MESSAGE_SOURCE_SPECIAL and a ship
// for MESSAGE_SOURCE_SHIP. The other kinds do not read it. A wrong pairing would be cast without a
// check.
void message_send_by_name(const void* sender, const char* name, int source_kind, int priority, int group, int delay)
{
    int message_num = -1;
    // The first message with the name wins. Since the table's messages come first, they go before
    // a mission message of the same name.
    for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        if (name != nullptr && stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, name) == 0) {
            message_num = i;
            break;
        }
    }
    if (message_num < 0) {
        log_printf_category("messaging", "Couldn't find message id %s to send to player!\n", name != nullptr ? name : "");
        return;
    }
    const mission_message& msg = Messages[static_cast<std::size_t>(message_num)];
    std::string who_from;
    int source = 0;
    const ship* sender_ship = nullptr;
    switch (source_kind) {
    case MESSAGE_SOURCE_COMMAND:
        who_from = The_mission.command_sender_name;
        source = HUD_SOURCE_TERRAN_CMD;
        break;
    case MESSAGE_SOURCE_SPECIAL:
        who_from = sender != nullptr ? static_cast<const char*>(sender) : "";
        source = HUD_SOURCE_SPECIAL;
        break;
    case MESSAGE_SOURCE_WINGMAN: {
        if (msg.persona_index == -1) {
            log_printf("Warning:  Message %s has no persona assigned.\n", msg.name);
        }
        // The speaker is drawn at random among the player's wings. When no ship there fits,
        // command speaks instead and scripts get no sending ship.
        const int shipnum = random_player_wing_ship(msg.persona_index, msg.multi_team);
        if (shipnum < 0) {
            who_from = The_mission.command_sender_name;
            source = HUD_SOURCE_TERRAN_CMD;
        } else {
            who_from = Ships[shipnum].ship_name;
            source = Ships[shipnum].team + HUD_SOURCE_TEAM_OFFSET;
            sender_ship = &Ships[shipnum];
        }
        break;
    }
    case MESSAGE_SOURCE_SHIP: {
        const ship* shipp = static_cast<const ship*>(sender);
        // A null ship leaves the sender name empty and the source 0, and the message is still
        // sent.
        if (shipp != nullptr) {
            who_from = shipp->ship_name;
            source = shipp->team + HUD_SOURCE_TEAM_OFFSET;
            sender_ship = shipp;
        }
        break;
    }
    default:
        who_from = "<none>";
        source = 0;
        break;
    }
    // The team filter is asked first, so a message for the other team does not take up a place in
    // the queue.
    if (!message_team_filter(message_num) &&
        message_queue_insert(message_num, priority, 3, who_from.c_str(), source, group, delay, -1)) {
        message_fire_received(message_num, who_from.c_str(), false, sender_ship);
    }
    // Sent on even if the message was filtered or refused here, because it can still be meant for
    // other players. The name and source are those chosen above, including a wingman drawn at
    // random.
    if (MULTIPLAYER_MASTER) {
        multi_send_mission_message(message_num, who_from.c_str(), priority, MESSAGE_TIME_SOON, source, -1, delay, -1,
            -1);
    }
}

// Returns the ship's own persona or picks one, but does not store it. A caller has to keep the
// result in the ship, as builtin_sender_persona does, or the next call picks again and may use up
// another persona.
int message_persona_for_ship(ship* shipp)
{
    if (shipp == nullptr) {
        Int3();
        return -1;
    }
    if (shipp->persona_index != -1) {
        return shipp->persona_index;
    }
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
        return -1;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    // Fighters and bombers need a wingman persona and support ships a support one; other classes
    // fall under large.
    int wanted = PERSONA_FLAG_LARGE;
    if (sip.flags[Ship::Class_Flags::Fighter] || sip.flags[Ship::Class_Flags::Bomber]) {
        wanted = PERSONA_FLAG_WINGMAN;
    } else if (sip.flags[Ship::Class_Flags::Support]) {
        wanted = PERSONA_FLAG_SUPPORT;
    }
    std::vector<int> fitting;
    for (int i = 0; i < static_cast<int>(Personas.size()); ++i) {
        persona& p = Personas[static_cast<std::size_t>(i)];
        if (p.species != sip.species || !(p.persona_flags & wanted)) {
            continue;
        }
        // Unused personas go out first, in list order, and are drawn at random once they have run
        // out. With two fitting personas the first ship gets the first, the second ship the
        // second, and a third ship either of them.
        if (!(p.persona_flags & PERSONA_FLAG_USED)) {
            p.persona_flags |= PERSONA_FLAG_USED;
            return i;
        }
        fitting.push_back(i);
    }
    if (fitting.empty()) {
        return -1;
    }
    return fitting[static_cast<std::size_t>(kest_rand()) % fitting.size()];
}

// The latest requests, oldest first, up to BUILTIN_MESSAGES_SENT_MAX. It also holds requests that
// led to no message, because builtin_message_send records them before its checks.
std::vector<builtin_message_request> Builtin_messages_sent;
int Messages_in_playback_count = 0;

namespace {

// A type without messages of its own may stand in for a near one: praise for
// high praise, a rearm request for rearming primaries. False when neither
// has messages.
bool builtin_message_type_available(int* type)
{
    if (Builtin_type_has_message[*type]) {
        return true;
    }
    if (*type == BUILTIN_MSG_HIGH_PRAISE && Builtin_type_has_message[BUILTIN_MSG_PRAISE]) {
        *type = BUILTIN_MSG_PRAISE;
        return true;
    }
    if (*type == BUILTIN_MSG_REARM_PRIMARIES && Builtin_type_has_message[BUILTIN_MSG_REARM_REQUEST]) {
        *type = BUILTIN_MSG_REARM_REQUEST;
        return true;
    }
    return false;
}

// The sender's persona (which the ship keeps), or command's.
int builtin_sender_persona(ship* sender)
{
    if (sender == nullptr) {
        return The_mission.command_persona_index;
    }
    // Callers must not pass a ship that has its built-in messages switched off; nothing here
    // filters it out.
    Assertion(!sender->flags[Ship::Ship_Flags::No_builtin_messages],
        "!(shipp->flags[Ship::Ship_Flags::No_builtin_messages])");
    const int persona_index = message_persona_for_ship(sender);
    // Keeping the persona in the ship gives it the same voice from now on, and keeps a second
    // persona from being marked as used for it.
    sender->persona_index = persona_index;
    if (persona_index == -1) {
        log_printf_category("messaging", "Couldn't find persona for %s\n", sender->ship_name);
    }
    return persona_index;
}

// How well each message of the type fits the persona: 0 any, 1 same
// species, 2 the persona (3 in an excluded mood, 4 another mood, 5 the
// current mood); -1 for other messages. The best quality and how many have
// it.
struct message_fit {
    std::vector<int> quality;
    int best_quality = -1;
    int best_count = 0;
};

// type has to be a valid index. quality has one value for each table message, at the same index as
// in Messages, which is how builtin_random_message gets back to the message.
message_fit builtin_message_fit(int type, int persona_index, int species)
{
    message_fit fit;
    fit.quality.assign(static_cast<std::size_t>(Num_builtin_messages), -1);
    for (int i = 0; i < Num_builtin_messages && i < static_cast<int>(Messages.size()); ++i) {
        const mission_message& msg = Messages[static_cast<std::size_t>(i)];
        if (stricmp_ascii(msg.name, Builtin_messages[type].name) != 0) {
            continue;
        }
        int q = 0;
        const bool has_persona = msg.persona_index >= 0 && msg.persona_index < static_cast<int>(Personas.size());
        if (species >= 0 && has_persona && Personas[static_cast<std::size_t>(msg.persona_index)].species == species) {
            q = 1;
        }
        if (persona_index >= 0 && msg.persona_index == persona_index) {
            q = 2;
        }
        // Mood counts only among the persona's own messages. In mood 2 a message of mood 2 gets 5
        // and one of mood 0 gets 4, but one that excludes mood 2 gets 3 even if its own mood is 2.
        if (q == 2) {
            const bool excluded = std::find(msg.excluded_moods.begin(), msg.excluded_moods.end(),
                                      Current_mission_mood) != msg.excluded_moods.end();
            q = excluded ? 3 : (msg.mood == Current_mission_mood ? 5 : 4);
        }
        fit.quality[static_cast<std::size_t>(i)] = q;
        // A better value restarts the count. Qualities 0, 4, 4 and 1 end with best_quality 4 and
        // best_count 2; the start at -1 lets a first quality of 0 count as better.
        if (q > fit.best_quality) {
            fit.best_quality = q;
            fit.best_count = 1;
        } else if (q == fit.best_quality) {
            ++fit.best_count;
        }
    }
    return fit;
}

// Without a message of the persona in a fitting mood, a substitute is
// logged; a persona that allows none sends nothing.
bool builtin_substitute_allowed(int type, int persona_index, const persona* sender_persona, int best_quality)
{
    // 4 and 5 are the persona's own messages in a mood it does not exclude. From 3 down the
    // message is a substitute.
    if (best_quality > 3) {
        return true;
    }
    // A sender without a persona, where sender_persona is null, accepts any substitute.
    const bool allows = sender_persona == nullptr || sender_persona->allow_substitution;
    if (best_quality == 3) {
        log_printf_category("MESSAGING", "Couldn't find builtin message %s for persona %d with a none excluded mood\n",
            Builtin_messages[type].name, persona_index);
    } else {
        log_printf_category("MESSAGING", "Couldn't find builtin message %s for persona %d\n",
            Builtin_messages[type].name, persona_index);
    }
    if (!allows) {
        log_printf_category("MESSAGING", "Persona does not allow substitution, skipping message.\n");
        return false;
    }
    log_printf_category("MESSAGING", "%s",
        best_quality == 3   ? "using an excluded message for this persona\n"
        : best_quality == 1 ? "using a message for any persona of that species\n"
                            : "looking for message for any persona of any species\n");
    return true;
}

// One of the best-fitting messages at random; -1 when none is found.
int builtin_random_message(const message_fit& fit)
{
    const int r1 = kest_rand();
    const int r2 = kest_rand();
    const int r3 = kest_rand();
    // r1 fills the bits from 16 up, the lowest bit of r3 becomes bit 15 and r2 supplies the bits
    // below. The remainder plus 1 lies between 1 and best_count. best_count must not be 0, which
    // builtin_message_send checks before the call.
    int random_selection = static_cast<int>(
        ((static_cast<unsigned>(r1) << 16) | static_cast<unsigned>(r2) | ((static_cast<unsigned>(r3) & 1u) << 15)) %
        static_cast<unsigned>(fit.best_count)) + 1;
    int message_num = -1;
    for (int i = 0; i < Num_builtin_messages && i < static_cast<int>(fit.quality.size()); ++i) {
        // The countdown moves only on messages of the best quality, since && skips the decrement
        // for others. With best_count 3 and a selection of 2, the first such message lowers it to
        // 1 and the second one is taken.
        if (fit.quality[static_cast<std::size_t>(i)] == fit.best_quality && --random_selection == 0) {
            message_num = i;
            break;
        }
    }
    Assertion(random_selection == 0, "random_selection == 0");
    return message_num;
}

// Who the message comes from and its HUD source: the sender, or command
// (by its ship's team when command is a ship); command's word on a support
// ship warping in comes from "Support".
std::string builtin_message_source(const ship* sender, int type, int* source)
{
    std::string who_from;
    *source = HUD_SOURCE_TERRAN_CMD;
    if (sender != nullptr) {
        who_from = sender->ship_name;
        *source = sender->team + HUD_SOURCE_TEAM_OFFSET;
    } else {
        who_from = The_mission.command_sender_name;
        // Command can be a ship of the mission; its team then gives the source, as for any other
        // ship.
        const int shipnum = ship_name_lookup(who_from.c_str());
        if (shipnum >= 0) {
            *source = HUD_SOURCE_TEAM_OFFSET + Ships[shipnum].team;
        }
    }
    if (stricmp_ascii(who_from.c_str(), The_mission.command_sender_name) == 0 && type == BUILTIN_MSG_REARM_WARPING) {
        who_from = "Support";
    }
    return who_from;
}

// Queued here unless a network game aims it at another player or team; the
// host passes it on to its target, or to everyone for the notices all
// players hear.
void builtin_message_deliver(int message_num, int type, const ship* sender, const std::string& who_from, int source,
    int priority, int timing, int group, int delay, int multi_target, int multi_team_filter)
{
    // Decides about this machine only; the sending further down is decided on its own. On a host
    // in slot 0 a message for target 3 is not queued, yet it is sent to player 3.
    bool queue_here = true;
    // A target of -1 names no single player. A message with a target is queued here only when that
    // slot is this player's own.
    if (network_game() && multi_target != -1 &&
        (Net_player == nullptr || multi_target < 0 || multi_target >= MAX_PLAYERS ||
            &Net_players[multi_target] != Net_player)) {
        queue_here = false;
    }
    if (multi_team_filter != -1 && network_game() && team_game() && Net_player != nullptr &&
        Net_player->p_info.team != multi_team_filter) {
        queue_here = false;
    }
    if (queue_here && message_queue_insert(message_num, priority, timing, who_from.c_str(), source, group, delay, type)) {
        message_fire_received(message_num, who_from.c_str(), true, sender);
    }
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    // Without a target only the arrival, help, backup and support-loss
    // notices go to every player.
    const bool to_everyone = type == BUILTIN_MSG_ARRIVE_ENEMY || type == BUILTIN_MSG_BETA_ARRIVED ||
                             type == BUILTIN_MSG_GAMMA_ARRIVED || type == BUILTIN_MSG_HELP ||
                             type == BUILTIN_MSG_BACKUP || type == BUILTIN_MSG_SUPPORT_KILLED;
    // A target outside the player slots names nobody.
    const bool to_player = multi_target >= 0 && multi_target < MAX_PLAYERS;
    // With a target the message goes out whatever its type. Without one it needs a type from the
    // list above; other types then stay on the host.
    if (to_player || (multi_target == -1 && to_everyone)) {
        multi_send_mission_message(
            message_num, who_from.c_str(), priority, timing, source, type, delay, multi_target, multi_team_filter);
    }
}

} // namespace

// Goes from the type to a persona, then to the best-fitting variant, its source and the delivery.
// It can end without a message at each check on the way. A null sender stands for command.
void builtin_message_send(int type, ship* sender, int priority, int timing, int group, int delay,
    int multi_target, int multi_team_filter)
{
    if (Builtin_messages_sent.size() >= BUILTIN_MESSAGES_SENT_MAX) {
        Builtin_messages_sent.erase(Builtin_messages_sent.begin());
    }
    builtin_message_request request;
    request.type = type;
    // The difference of the pointers is the ship's index, so sender has to point into Ships.
    request.sender_shipnum = sender != nullptr ? static_cast<int>(sender - Ships) : -1;
    request.priority = priority;
    request.timing = timing;
    request.group = group;
    request.delay = delay;
    request.multi_target = multi_target;
    request.multi_team_filter = multi_team_filter;
    Builtin_messages_sent.push_back(request);

    if (The_mission.flags[Mission::Spec_Flags::Disable_builtin_messages]) {
        return;
    }
    if (sender == nullptr && The_mission.flags[Mission::Spec_Flags::Disable_builtin_command_messages]) {
        return;
    }
    // The range test has to stand before the call, which uses type as an index and may replace it.
    if (type < 0 || type >= MAX_BUILTIN_MESSAGE_TYPES || !builtin_message_type_available(&type)) {
        return;
    }

    // From here on the sender has its persona for good, even if no message is sent after all.
    const int persona_index = builtin_sender_persona(sender);
    const persona* sender_persona = persona_index >= 0 && persona_index < static_cast<int>(Personas.size())
        ? &Personas[static_cast<std::size_t>(persona_index)]
        : nullptr;
    const int species = sender_persona != nullptr ? sender_persona->species : -1;

    const message_fit fit = builtin_message_fit(type, persona_index, species);
    // builtin_random_message divides by best_count, so a type without a match has to stop here.
    if (fit.best_count == 0) {
        report_error(LOCATION, "Couldn't find any builtin message of type %d\n", type);
        return;
    }
    if (!builtin_substitute_allowed(type, persona_index, sender_persona, fit.best_quality)) {
        return;
    }
    const int message_num = builtin_random_message(fit);
    if (message_num < 0) {
        return;
    }

    int source = HUD_SOURCE_TERRAN_CMD;
    const std::string who_from = builtin_message_source(sender, type, &source);
    builtin_message_deliver(
        message_num, type, sender, who_from, source, priority, timing, group, delay, multi_target, multi_team_filter);
}
