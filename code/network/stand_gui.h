// The standalone server's window. The window lives above the network module,
// so the network code reaches it through a table of hooks that the window
// installs; until it does, every operation does nothing (no password is
// typed and no name is banned).
#pragma once

struct net_player_record;

struct standalone_gui_hooks {
    // Adds a line to the window's log list.
    void (*add_log_line)(const char* line) = nullptr;
    // A chat line from the participant of that index, with or without its
    // sender's name.
    void (*add_chat_text)(const char* text, int player_index, bool with_sender) = nullptr;
    // A participant joins or leaves the connection list and the selectors.
    void (*add_player)(const net_player_record* player) = nullptr;
    void (*remove_player)(const net_player_record* player) = nullptr;
    // Once per frame: the refreshes of the window's texts.
    void (*do_frame)() = nullptr;
    // The password typed in the window (empty: none).
    const char* (*password)() = nullptr;
    // Whether the callsign is on the window's list of banned names.
    bool (*is_banned_name)(const char* callsign) = nullptr;
};

// Installs the window's hooks (a copy is kept); a default table removes them.
void standalone_set_gui_hooks(const standalone_gui_hooks& hooks);

void standalone_add_log_line(const char* line);
void standalone_add_chat_text(const char* text, int player_index, bool with_sender);
void standalone_add_player(const net_player_record* player);
void standalone_remove_player(const net_player_record* player);
void standalone_do_frame();
// Whether a password was typed, and the typed password ("" when none).
bool standalone_has_password();
const char* standalone_password();
bool standalone_is_banned_name(const char* callsign);

// What the server's start-up and reset show in the window.
// The server state text of the debug page.
void standalone_set_state_text(const char* text);
// The game's name (null: the configured standalone name, else "Standalone
// Server"), at most 32 characters, into the netgame and the window.
void standalone_set_game_name(const char* text);
// Empties every field and list, frame rates and mission time 0, the goal
// tree reset and the refresh stamps stopped.
void standalone_reset_window();
// The goal tree with its three roots only.
void standalone_reset_goals();
// Starts both refresh stamps (500 ms and 100 ms).
void standalone_start_refresh();
void standalone_set_frame_rate(float value);
void standalone_set_mission_time(float value);
// The small message window with three lines, for long waits.
void standalone_open_message(const char* title);
void standalone_set_message_line(const char* text, int line);
void standalone_close_message();
// The participant's connection line shows its ping.
void standalone_update_ping(const net_player_record* player);
