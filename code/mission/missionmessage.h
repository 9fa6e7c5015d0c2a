// Radio messages and the voices that speak them: the built-in messages of
// "messages.tbl" followed by the loaded mission's own, the personas, the
// built-in message types with their frequency limits, the moods, and the
// message animation and voice file lists. Main thread only.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "graphics/generic/generic.h"

#include "io/timer.h"

#include <memory>
#include <string>
#include <vector>

constexpr int MESSAGE_LENGTH = 512;
constexpr int MAX_MISSION_MESSAGES = 500;

// A talking-head animation or voice file of a message. The editor keeps the
// file name (empty for none); the game keeps the index into Message_avis or
// Message_waves (-1 for none).
struct message_media {
    int index = -1;
    std::string name;
};

struct mission_message {
    char name[NAME_LENGTH] = {};
    char message[MESSAGE_LENGTH] = {};
    int persona_index = -1;
    int multi_team = -1; // the only team that hears it in team games; -1 all
    int mood = 0;
    std::vector<int> excluded_moods;
    message_media avi_info;
    message_media wave_info;
};

extern std::vector<mission_message> Messages;
extern int Num_messages;         // entries of Messages in use
extern int Num_builtin_messages; // the first ones, from the table
// While nonzero the message operators send nothing; nothing here sets it.
extern int Message_sending_paused;

// Persona type bits; bit 31 marks a persona chosen for a ship of the mission.
constexpr int PERSONA_FLAG_WINGMAN = 1 << 0;
constexpr int PERSONA_FLAG_SUPPORT = 1 << 1;
constexpr int PERSONA_FLAG_LARGE = 1 << 2;
constexpr int PERSONA_FLAG_COMMAND = 1 << 3;
constexpr int PERSONA_FLAG_USED = 1 << 31;

struct persona {
    char name[NAME_LENGTH] = {};
    int persona_flags = 0;
    int species = 0; // index into Species_info
    bool allow_substitution = true;
};

extern std::vector<persona> Personas;
extern int Num_personas;
// The last persona read whose type includes "command"; -1 before the table.
extern int Command_persona;

// The built-in message types, by number.
constexpr int MAX_BUILTIN_MESSAGE_TYPES = 45;
struct builtin_message {
    const char* name;
    int occurrence_chance; // percent
    int max_count;         // -1 unlimited
    int min_delay;         // milliseconds
};
extern builtin_message Builtin_messages[MAX_BUILTIN_MESSAGE_TYPES];
// Whether the table holds a message named after the type.
extern bool Builtin_type_has_message[MAX_BUILTIN_MESSAGE_TYPES];

// Built-in message types by number.
constexpr int BUILTIN_MSG_PRAISE = 7;
constexpr int BUILTIN_MSG_REPAIR_DONE = 21;
constexpr int BUILTIN_MSG_REPAIR_ABORTED = 22;
constexpr int BUILTIN_MSG_SUPPORT_KILLED = 29;
constexpr int BUILTIN_MSG_PLAYER_DIED = 27;
constexpr int BUILTIN_MSG_DEATH = 28;
constexpr int BUILTIN_MSG_PRAISE_SELF = 41;

// Message priorities and timings of the message queue.
constexpr int MESSAGE_PRIORITY_LOW = 1;
constexpr int MESSAGE_PRIORITY_NORMAL = 2;
constexpr int MESSAGE_PRIORITY_HIGH = 3;
constexpr int MESSAGE_TIME_IMMEDIATE = 1;
constexpr int MESSAGE_TIME_SOON = 2;
constexpr int MESSAGE_TIME_ANYTIME = 0;

class ship;

// Sends a built-in message of the type, spoken by the sender ship (null:
// command), to every player (multi_target -1) of every team (multi_team_filter
// -1): the best-matching built-in message of the type goes into the queue.
// Each request is also kept in Builtin_messages_sent.
void builtin_message_send(int type, ship* sender, int priority, int timing, int group, int delay,
    int multi_target, int multi_team_filter);

// Messages being played now. Nothing plays messages yet: always 0.
extern int Messages_in_playback_count;

// One built-in message asked for, as it was asked.
struct builtin_message_request {
    int type = -1;
    int sender_shipnum = -1; // -1: command
    int priority = 0;
    int timing = 0;
    int group = 0;
    int delay = 0;
    int multi_target = -1;
    int multi_team_filter = -1;
};
// The last BUILTIN_MESSAGES_SENT_MAX requests, oldest first; emptied by
// message_mission_init.
constexpr std::size_t BUILTIN_MESSAGES_SENT_MAX = 32;
extern std::vector<builtin_message_request> Builtin_messages_sent;

// Entry 0 is "Default".
extern std::vector<std::string> Builtin_moods;

struct message_extra {
    char name[MAX_FILENAME_LEN] = {};
    int num = -1;                // a wave's loaded sound handle, -1 not loaded
    generic_animation anim_data; // an animation's reference
    bool exists = false;         // the animation file was found
};

extern std::vector<message_extra> Message_avis;
extern std::vector<message_extra> Message_waves;
extern int Num_builtin_avis;
extern int Num_builtin_waves;

// Wave names (without extension) that do not count as recorded voice.
extern std::vector<std::string> Generic_message_filenames;

// Reads "messages.tbl" from the tables. A parse failure keeps what was read
// and logs it.
void messages_table_read();
// One "$Name:" message record at the parse position, appended to Messages.
void message_read_entry();
// Index of the persona of that name (without regard to case), -1 none.
int message_persona_by_name(const char* name);
// The index of the entry of that file name, added when new.
int message_avi_add(const char* avi_name);
int message_wave_add(const char* wave_name);
// Loads an entry's voice file when sound runs; the handle stays -1 otherwise.
void message_wave_load(int index);
// A mission message without mood, animation or voice, heard by team 0.
void message_add(const char* name, const char* text, int persona_index);
// The autopilot's one message, its text replaced when it exists.
void message_add_autopilot(const char* text);

// Training messages waiting to be shown: the message (an index into Messages,
// -1 for none), the stamp at which it is due, how long it shows, and its text
// with variable references expanded when it has any. Emptied at each mission
// start; showing them is the training display's work.
struct training_message_queue {
    int num = -1;
    stamp timestamp = 0;
    int length = 0;
    bool has_special_message = false;
    std::string special_message;
};
constexpr int TRAINING_MESSAGE_QUEUE_MAX = 40;
extern training_message_queue Training_message_queue[TRAINING_MESSAGE_QUEUE_MAX];
extern int Training_message_queue_count;
// Queues the message of that name ("none": no message) due at timestamp,
// shown for length. A name that is no message is warned about and queues
// nothing; with TRAINING_MESSAGE_QUEUE_MAX waiting the message is refused
// with a log line.
void training_message_enqueue(const char* name, stamp timestamp, int length);
// Empties the training message queue.
void training_message_queue_clear();

// ---- The message queue ----
constexpr int MAX_MESSAGE_Q = 30;
constexpr int BUILTIN_MSG_ARRIVE_ENEMY = 0;
constexpr int BUILTIN_MSG_BETA_ARRIVED = 2;
constexpr int BUILTIN_MSG_GAMMA_ARRIVED = 5;
constexpr int BUILTIN_MSG_HELP = 6;
constexpr int BUILTIN_MSG_BACKUP = 8;
constexpr int BUILTIN_MSG_OOPS = 11;
constexpr int BUILTIN_MSG_REARM_WARPING = 16;
constexpr int BUILTIN_MSG_TRAITOR = 23;
constexpr int BUILTIN_MSG_REARM_REQUEST = 24;
constexpr int BUILTIN_MSG_HIGH_PRAISE = 42;
constexpr int BUILTIN_MSG_REARM_PRIMARIES = 43;

// HUD source codes of a message's sender.
constexpr int HUD_SOURCE_SPECIAL = 3;
constexpr int HUD_SOURCE_TERRAN_CMD = 6;
constexpr int HUD_SOURCE_TEAM_OFFSET = 8;

// Who sends a message sent by name.
constexpr int MESSAGE_SOURCE_SHIP = 1;
constexpr int MESSAGE_SOURCE_WINGMAN = 2;
constexpr int MESSAGE_SOURCE_COMMAND = 3;
constexpr int MESSAGE_SOURCE_SPECIAL = 4;
constexpr int MESSAGE_SOURCE_NONE = 5;

// Bits of queued_message::queue_flags.
constexpr int MQF_CONVERT_TO_COMMAND = 1 << 0;
constexpr int MQF_CHECK_ALIVE = 1 << 1;

struct queued_message {
    int time_added = -1; // mission time; -1 unused
    stamp window_stamp = 0;
    int priority = -1;
    int message_num = -1;
    bool has_special_message = false;
    std::string special_message; // the text with its variables expanded
    char who_from[NAME_LENGTH] = {};
    int source = 0;
    int builtin_type = -1;
    int queue_flags = 0;
    stamp min_delay_stamp = -1;
    int group = 0;
};
// Sorted: higher priority first, then the earlier queued; unused last.
extern queued_message MessageQ[MAX_MESSAGE_Q];
extern int MessageQ_num;

// Queues the message; false when it was not queued (a full queue, a traitor
// player, a warping or oops message of its kind already playing or queued).
bool message_queue_insert(int message_num, int priority, int timing, const char* who_from, int source, int group,
    int delay, int builtin_type);
// Whether the local player must not hear the message (network team games).
bool message_team_filter(int message_num);
bool message_builtin_type_playing(int type);
// For MESSAGE_SOURCE_SPECIAL, sender_ship is the sender's name as text.
void message_send_by_name(const void* sender, const char* name, int source_kind, int priority, int group,
    int delay);
// The ship's persona, chosen from its species' personas when it has none; -1
// when no persona fits.
int message_persona_for_ship(ship* shipp);

// The mood of the running mission, an index into Builtin_moods.
extern int Current_mission_mood;

namespace scripting {
class Hook;
}
extern const std::shared_ptr<scripting::Hook> OnMessageReceivedHook;

// The messages being played, at most two at a time: the message, its built-in
// type (-1 for a mission message) and its head animation, shown while
// show_anim is set.
constexpr int MAX_PLAYING_MESSAGES = 2;
struct message_playback {
    int id = -1;
    int builtin_type = -1;
    generic_animation* anim = nullptr; // not owned
    bool show_anim = false;
};
extern message_playback Messages_in_playback[MAX_PLAYING_MESSAGES];
extern int Num_messages_playing;

// Per-mission reset: the first call reads the table (again after a failed
// read); each drops the loaded mission's messages, animations and voices and
// forgets the personas chosen for it.
void message_mission_init();
