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
    // A line (0 to 2) of the window's message box, which shows what the server
    // waits for (line 1: the mission being validated).
    void (*set_message_line)(const char* text, int line) = nullptr;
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
void standalone_set_message_line(const char* text, int line);
