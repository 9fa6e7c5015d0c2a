/*
 * Keeps chat text in a fixed ring of line slots and tracks which part of it is in view. An
 * incoming message gets its sender prefix, is cut to the slot size, wrapped to the display width
 * and stored line by line; then the view moves. Appending, clearing, closing and resetting buttons
 * do nothing while the chatbox is inactive. Loading the pilots' pictures is separate and uses only
 * the network player table.
 */
#include "missionui/chatbox.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "network/multi.h"
#include "parse/string_utils.h"
#include "playerman/player.h"

#include <cstring>
#include <string>

// Byte 0 of a slot is the sender id, which may be zero, so the text must be read from byte 1.
char Chatbox_lines[CHATBOX_MAX_LINES][CHATBOX_STRING_LEN];
int Chatbox_line_indent[CHATBOX_MAX_LINES];
int Chatbox_next[CHATBOX_MAX_LINES];
int Chatbox_prev[CHATBOX_MAX_LINES];
// The slot the next line goes into; once the ring is full, this is also the oldest line.
int Chatbox_add_slot = 0;
int Chatbox_line_count = 0;
// The slot at the top of the view.
int Chatbox_display_start = 0;
int Chatbox_display_lines = 0;
int Chatbox_display_width = 0;
bool Chatbox_active = false;
UI_BUTTON Chatbox_buttons[CHATBOX_NUM_RESOLUTIONS][CHATBOX_NUM_BUTTONS];

namespace {

// The longest text a slot holds: its size less the sender byte and the
// terminator.
constexpr std::size_t Chatbox_text_max = CHATBOX_STRING_LEN - 3;
constexpr int Chatbox_wrap_lines = 3;

// The ring order never changes: each slot is followed by the next one.
struct chatbox_ring_links {
    // Runs during static initialisation, so the links exist before any line is added. The last
    // slot leads to slot 0, and slot 0 back to the last.
    chatbox_ring_links()
    {
        for (int i = 0; i < CHATBOX_MAX_LINES; ++i) {
            Chatbox_next[i] = (i + 1) % CHATBOX_MAX_LINES;
            Chatbox_prev[i] = (i + CHATBOX_MAX_LINES - 1) % CHATBOX_MAX_LINES;
        }
    }
} const Chatbox_ring_links;

bool chatbox_is_server_slot(const net_player_record& np)
{
    return (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
}

// Cuts text to at most max bytes without splitting a UTF-8 sequence.
void chatbox_cut_to(std::string& text, std::size_t max)
{
    if (text.size() <= max) {
        return;
    }
    // text[end] is the first byte dropped. With max 10 and a two-byte character at 9 and 10, byte
    // 10 is a continuation, so end becomes 9 and the whole character goes.
    std::size_t end = max;
    // Back off over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

// The caller keeps length within Chatbox_text_max, since nothing is checked here. In a full ring
// the oldest line is overwritten and the count stays at its maximum.
void chatbox_add_line(const char* line, int length, int indent, int sender_id)
{
    char* slot = Chatbox_lines[Chatbox_add_slot];
    std::memset(slot, 0, CHATBOX_STRING_LEN);
    Chatbox_line_indent[Chatbox_add_slot] = indent;
    slot[0] = static_cast<char>(sender_id);
    if (length > 0) {
        std::memcpy(slot + 1, line, static_cast<std::size_t>(length));
    }
    slot[length + 1] = '\0';
    if (Chatbox_line_count < CHATBOX_MAX_LINES) {
        ++Chatbox_line_count;
    }
    Chatbox_add_slot = Chatbox_next[Chatbox_add_slot];
}

} // namespace

void chatbox_append_message(const char* msg, int sender_index, bool with_prefix)
{
    if (!Chatbox_active || msg == nullptr) {
        return;
    }
    if (sender_index < 0 || sender_index >= MAX_PLAYERS) {
        log_printf("Chat text from network player %d, who does not exist, is not shown\n", sender_index);
        return;
    }
    const net_player_record& sender = Net_players[sender_index];

    std::string text;
    if (with_prefix) {
        if (chatbox_is_server_slot(sender)) {
            text = std::string("<SERVER>") + " " + msg;
        } else {
            // A sender without a player record gets an empty callsign, so the line begins with ":
            // ".
            const char* callsign = sender.m_player != nullptr ? sender.m_player->callsign_fitted : "";
            text = std::string(callsign) + ": " + msg;
        }
    } else {
        text = msg;
    }
    chatbox_cut_to(text, Chatbox_text_max);
    char msg_extra[CHATBOX_STRING_LEN];
    std::memcpy(msg_extra, text.c_str(), text.size() + 1);
    Assertion(std::strlen(msg_extra) < (CHATBOX_STRING_LEN - 2), "strlen(msg_extra) < (CHATBOX_STRING_LEN - 2)");

    const int sender_id = sender_index % 16;
    int n_chars[Chatbox_wrap_lines];
    const char* p_str[Chatbox_wrap_lines];
    int n_lines = split_str(msg_extra, Chatbox_display_width, n_chars, p_str, Chatbox_wrap_lines);
    Assertion(n_lines != -1, "n_lines != -1");
    // Text that yields no lines still takes one blank slot.
    if (n_lines <= 0) {
        chatbox_add_line("", 0, 0, sender_id);
    } else {
        chatbox_add_line(p_str[0], n_chars[0], 0, sender_id);
    }

    if (n_lines > 1) {
        // Continuation lines are indented and so narrower: everything after the first line is
        // split again, and only the first line of the first split is used. A message therefore
        // takes at most four slots.
        const char* rest = p_str[0] + n_chars[0];
        int rest_chars[Chatbox_wrap_lines];
        const char* rest_str[Chatbox_wrap_lines];
        n_lines = split_str(rest, Chatbox_display_width - CHATBOX_CONTINUATION_INDENT, rest_chars, rest_str,
            Chatbox_wrap_lines);
        Assertion(n_lines != -1, "n_lines != -1");
        for (int i = 0; i < n_lines; ++i) {
            chatbox_add_line(rest_str[i], rest_chars[i], CHATBOX_CONTINUATION_INDENT, sender_id);
        }
    }

    // The log receives the message as passed in, without prefix, cut or wrapping.
    if (Multi_chat_log.enabled && Multi_chat_log.file != nullptr && msg[0] != '\0') {
        cfile_write_string(msg, Multi_chat_log.file);
        cfile_write_char('\n', Multi_chat_log.file);
    }

    // The local player's own message brings the view to the newest line: with 10 lines shown and
    // the add slot at 25, the view starts at 15. Anyone else's message moves it by one slot at
    // most, so a reader who has scrolled back keeps roughly his place.
    if (Net_player == &sender) {
        if (Chatbox_line_count > Chatbox_display_lines) {
            int start = Chatbox_add_slot;
            for (int i = 0; i < Chatbox_display_lines; ++i) {
                start = Chatbox_prev[start];
            }
            Chatbox_display_start = start;
        }
    } else {
        chatbox_scroll_down();
    }
}

void chatbox_clear()
{
    if (!Chatbox_active) {
        return;
    }
    std::memset(Chatbox_lines, 0, sizeof(Chatbox_lines));
    std::memset(Chatbox_line_indent, 0, sizeof(Chatbox_line_indent));
    Chatbox_line_count = 0;
    Chatbox_add_slot = 0;
    Chatbox_display_start = 0;
}

// Returns whether the view moved. With 4 lines shown from slot 3, the slot after the view is 7; if
// the next line goes there, the end is already in view.
bool chatbox_scroll_down()
{
    if (Chatbox_line_count <= Chatbox_display_lines) {
        return false;
    }
    // The view shows the newest line when the slot after its last one is
    // where the next line goes.
    int after_view = Chatbox_display_start;
    for (int i = 0; i < Chatbox_display_lines; ++i) {
        after_view = Chatbox_next[after_view];
    }
    if (after_view == Chatbox_add_slot) {
        return false;
    }
    Chatbox_display_start = Chatbox_next[Chatbox_display_start];
    return true;
}

void chatbox_shut()
{
    if (!Chatbox_active) {
        return;
    }
    ui_release_screen_resources();
    // Must come before the flag is dropped, because clearing does nothing on an inactive chatbox.
    chatbox_clear();
    Chatbox_active = false;
}

void chatbox_reset_buttons()
{
    if (!Chatbox_active) {
        return;
    }
    // Every resolution other than GR_1024 uses the GR_640 buttons.
    const int res = (gr_screen.res == GR_1024) ? GR_1024 : GR_640;
    for (UI_BUTTON& button : Chatbox_buttons[res]) {
        button.reset_status();
    }
}

void load_network_pilot_pictures()
{
    for (net_player_record& np : Net_players) {
        if (!(np.flags & NETINFO_FLAG_CONNECTED) || np.m_player == nullptr) {
            continue;
        }
        player* pl = np.m_player;
        // A bitmap of -1 means not loaded, so repeated calls load no picture twice, while one that
        // failed is tried again.
        if (pl->image_filename[0] == '\0' || pl->image_bitmap != -1) {
            continue;
        }
        pl->image_bitmap = bm_load(pl->image_filename);
        if (pl->image_bitmap != -1) {
            // Read and convert the picture now rather than at its first drawing.
            bm_lock(pl->image_bitmap, 16, BMP_TEX_XPARENT);
            bm_release_lock(pl->image_bitmap);
        }
    }
}
