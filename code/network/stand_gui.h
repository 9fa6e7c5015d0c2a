// The standalone server's window. The window lives above the network module,
// so the network code reaches it through a table of hooks that the window
// installs; until it does, every operation does nothing (no password is
// typed and no name is banned). Main thread only.
#pragma once

struct net_player_record;

struct standalone_gui_hooks {
    // Makes the window and runs its loop, stepping the server's frame, until
    // the window closes; false when no window can be made.
    bool (*run)(void (*server_frame)()) = nullptr;
    // Adds a line to the window's log list.
    void (*add_log_line)(const char* line) = nullptr;
    // A chat line from the participant of that index, with or without its
    // sender's name.
    void (*add_chat_text)(const char* text, int player_index, bool with_sender) = nullptr;
    // A participant joins or leaves the connection list and the selectors.
    // The removal of the last connection ends the game, which resets the
    // server: the removal then says true.
    void (*add_player)(const net_player_record* player) = nullptr;
    bool (*remove_player)(const net_player_record* player) = nullptr;
    // The participant's ping changed.
    void (*update_ping)(const net_player_record* player) = nullptr;
    // Once per frame: the refreshes of the window's texts.
    void (*do_frame)() = nullptr;
    // Every field and list emptied, the refreshes stopped; and started.
    void (*reset_window)() = nullptr;
    void (*start_refresh)() = nullptr;
    // The password typed in the window (empty: none).
    const char* (*password)() = nullptr;
    // Whether the callsign is on the window's list of banned names.
    bool (*is_banned_name)(const char* callsign) = nullptr;
    void (*set_state_text)(const char* text) = nullptr;
    // The game's name (null: the typed standalone name, else the default).
    void (*set_game_name)(const char* name) = nullptr;
    void (*set_frame_rate)(float frames_per_second) = nullptr;
    void (*set_mission_time)(float seconds) = nullptr;
    void (*set_framecap_text)(int framecap) = nullptr;
    void (*reset_goals)() = nullptr;
    // The small message window: opened with a title, three lines, closed.
    void (*open_message)(const char* title) = nullptr;
    void (*set_message_line)(const char* text, int line) = nullptr;
    void (*close_message)() = nullptr;
    // The window's title: the mission and campaign being played.
    void (*set_window_title)(const char* title) = nullptr;
};

// Installs the window's hooks (a copy is kept); a default table removes them.
void standalone_set_gui_hooks(const standalone_gui_hooks& hooks);

// Makes the window and runs it with the server's frame (the multiplayer
// frame) until it closes, then posts GS_EVENT_QUIT_GAME; returns at once
// when there is no window.
void standalone_main();

void standalone_add_log_line(const char* line);
void standalone_add_chat_text(const char* text, int player_index, bool with_sender);
void standalone_add_player(const net_player_record* player);
// True when the window ended the game, its last connection gone (false
// without a window).
bool standalone_remove_player(const net_player_record* player);
void standalone_update_ping(const net_player_record* player);
void standalone_do_frame();
void standalone_reset_window();
void standalone_start_refresh();
// Whether a password was typed, and the typed password ("" when none).
bool standalone_has_password();
const char* standalone_password();
bool standalone_is_banned_name(const char* callsign);
void standalone_set_state_text(const char* text);
void standalone_set_game_name(const char* name);
void standalone_set_frame_rate(float frames_per_second);
void standalone_set_mission_time(float seconds);
void standalone_set_framecap_text(int framecap);
void standalone_reset_goals();
void standalone_open_message(const char* title);
// line 0 to 2; others change nothing.
void standalone_set_message_line(const char* text, int line);
void standalone_close_message();
void standalone_set_window_title(const char* title);

// When the game uses the online service: starts the tracker services and,
// once they run and the service is still in use, announces the game.
void standalone_tracker_start();
