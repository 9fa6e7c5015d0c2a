// The online lobby's chat client: one TCP connection to an IRC-style chat
// server. It logs in, sends channel text, private messages and slash
// commands, interprets the server's lines, keeps the users of the current
// channel and the channel list, and hands the lobby a display text per line
// worth showing and a queue of commands. Main thread only; the socket never
// blocks.
#pragma once

#include "globalincs/pstypes.h"

#include <string>

// The line being assembled; a line keeps at most MAXCHATBUFFER - 1 characters.
constexpr int MAXCHATBUFFER = 500;
extern char Input_chat_buffer[MAXCHATBUFFER];

// Text fields hold one character less than their size.
constexpr int CHAT_NICK_LEN = 32;
constexpr int CHAT_CHANNEL_NAME_LEN = 34;
constexpr int CHAT_TOPIC_LEN = 100;
constexpr int CHAT_COMMAND_DATA_LEN = 102;
constexpr int CHAT_REAL_NAME_LEN = 64;
constexpr int CHAT_WHOIS_TEXT_LEN = 100;
// The longest line parsed, and the display text's size.
constexpr int CHAT_MAX_LINE = 599;
constexpr int CHAT_DISPLAY_LEN = 600;

// The commands the client queues for the lobby, and their data.
constexpr short CHAT_CMD_USER_JOINED = 1;     // the nick
constexpr short CHAT_CMD_USER_LEFT = 2;       // the nick
constexpr short CHAT_CMD_DISCONNECTED = 3;    // none
constexpr short CHAT_CMD_KICKED = 4;          // none
constexpr short CHAT_CMD_NICK_CHANGED = 5;    // the old and the new nick, joined by a blank
constexpr short CHAT_CMD_CHANNEL_CHANGED = 6;  // the channel's name

// The channel the server chooses when it is asked to join this one.
constexpr const char* CHAT_AUTOSELECT_CHANNEL = "#autoselect";

struct Chat_user {
    char nick_name[CHAT_NICK_LEN] = {};
    Chat_user* next = nullptr;
};

struct Chat_channel {
    char channel_name[CHAT_CHANNEL_NAME_LEN] = {};
    ushort users = 0;
    char topic[CHAT_TOPIC_LEN] = {};
    Chat_channel* next = nullptr;
};

struct Chat_command {
    short command = 0;
    char data[CHAT_COMMAND_DATA_LEN] = {};
    Chat_command* next = nullptr;
};

// The users of the current channel (nicks unique without regard to case),
// the channel list in received order, and the command queue oldest first;
// each Curr pointer is its list's last node.
extern Chat_user* Firstuser;
extern Chat_user* Curruser;
extern Chat_channel* Firstchannel;
extern Chat_channel* Currchannel;
extern Chat_command* Firstcommand;
extern Chat_command* Currcommand;

// States of the channel list.
constexpr int CHAT_CHANNEL_LIST_NONE = 0;
constexpr int CHAT_CHANNEL_LIST_RECEIVING = 1;
constexpr int CHAT_CHANNEL_LIST_COMPLETE = 2;

// ---- Connection ----

// Connects to "host:port" and logs in with the current pilot's callsign as
// the nick and real_name as the real-name text. Called until it returns 1
// (logged in: the server's message of the day has ended), -1 (failed) or
// -2 (the host cannot be resolved); 0 while under way.
int chat_connect(const char* server, const char* real_name);
// Closes the connection and forgets the channel, users, lists and commands.
void chat_disconnect();

bool chat_is_connected();
const char* chat_get_nick();
// The current channel's name, "" for none.
const char* chat_get_channel();
int chat_channel_list_state();

// ---- Reading and sending ----

// Reads what the server sent and returns the display text of the first line
// worth showing; none when nothing is (yet), or when not connected. The text
// is the client's until the next call that makes one.
const char* chat_get_string();
// The same without the connection test.
const char* chat_get_string_unchecked();
// Takes one byte of the server's stream: a line end completes the line
// assembled so far, which is parsed; the line's display text or none.
const char* chat_take_byte(char byte);
// Sends a channel text, a private message ("/msg nick text"), an action
// ("/me text"), "/xyz raw line", "/list", or with raw set any slash command
// as a raw line. The display text of what was sent, "Unrecognized command"
// for another slash command typed without raw, or none.
const char* chat_send_string(const char* text, bool raw);
// One line, incoming from the server or the client's own outgoing one:
// its display text or none. Lines longer than CHAT_MAX_LINE give none.
const char* chat_parse_line(const char* line, bool outgoing);

// ---- Commands, channels and who-is ----

// The oldest queued command, the client's until the next call; none when
// the queue is empty or not connected.
const Chat_command* chat_get_command();
// When the channel list is complete: per channel in received order a '$',
// the name, a blank, the user count, a blank, the topic and a blank. The
// list is freed (its state back to none); the text is the client's until the
// next call. None otherwise, and when not connected.
const char* chat_get_channel_list();
// With a name and no join under way: leaves the current channel, joins the
// named one and returns 0. While a join is under way (the name is then not
// used): 1 joined, -1 no such channel (no channel is current then), else 0.
// -1 when not connected.
int chat_join_channel(const char* channel);
// With a nick: asks the server about it and returns none. Without: "-1"
// when the nick is not online, the real-name text once it came (both end
// the question), or none while waiting or when nothing was asked.
const char* chat_whois(const char* nick);
// The who-is answer's channel text ("*" when the server named none).
const char* chat_whois_channels();

// ---- Helpers ----

// The index-th token (from 0) of the line split at blanks, tabs, CR and LF;
// a token starting with ':' stands for the rest of the line after that ':'.
// "" when there is no such token.
std::string chat_get_token(int index, const char* line);
void chat_add_user(const char* nick);
void chat_remove_user(const char* nick);
void chat_clear_users();
void chat_add_channel(const char* name, ushort users, const char* topic);
void chat_free_channels();
void chat_add_command(short command, const char* data);
// Unlinks the oldest command into the module's record; none when empty.
const Chat_command* chat_pop_command();
void chat_reset_commands();
