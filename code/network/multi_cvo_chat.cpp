/*
 * Turns chat texts into stored lines for the lobby and gathers the message of the day.
 * multi_cvo_chat_incoming filters and wraps a text, and multi_cvo_chat_add_line puts each line
 * into a doubly linked list of records that reuses its oldest record when full.
 * multi_cvo_chat_make_store must have built that list first. Three pointers share it: the oldest
 * record, the record that takes the next line, and the first line shown. multi_cvo_chat_follow and
 * the scroll functions move the last one and keep the slider in step. Typed text leaves through
 * multi_cvo_chat_input_step.
 */
#include "network/multi_cvo.h"

#include "network/chat_api.h"
#include "network/multi_cvo_local.h"

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "parse/string_utils.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

cvo_chat_line* Multi_cvo_chat = nullptr;
// This record holds no line yet, so a store of N records keeps at most N - 1 lines.
cvo_chat_line* Multi_cvo_chat_add = nullptr;
cvo_chat_line* Multi_cvo_chat_start = nullptr;
int Multi_cvo_chat_count = 0;
// While set, new lines leave the view where it is, once more lines are stored than fit.
bool Multi_cvo_chat_hold = false;

char Multi_cvo_motd[MULTI_CVO_MOTD_LEN] = "";
bool Multi_cvo_motd_received = false;

namespace {

constexpr int lines_shown[2] = {17, 32};
constexpr int wrap_width[2] = {407, 660};
constexpr int input_width[2] = {407, 660};
constexpr int max_typed_text = 255;
// A text is copied this far before it is wrapped.
constexpr int max_incoming_text = 511;

constexpr const char* status_prefix = "*** ";
constexpr const char* motd_marker = "!MOTD$#!";
constexpr const char* end_motd_marker = "!EMOTD$#!";
constexpr std::size_t motd_marker_length = 8;

constexpr int sound_moved = 18;
constexpr int sound_refused = 10;

int resolution()
{
    return gr_screen.res == GR_640 ? 0 : 1;
}

// Lines from the display start up to the record that takes the next line.
int lines_from_start()
{
    int count = 0;
    for (const cvo_chat_line* line = Multi_cvo_chat_start; line != nullptr && line != Multi_cvo_chat_add;
         line = line->next) {
        ++count;
    }
    return count;
}

void send_typed(const std::string& text)
{
    // A null result means there is nothing to echo. The echo runs through the same tests as
    // received text.
    if (const char* shown = chat_send_string(text.c_str(), true)) {
        multi_cvo_chat_incoming(shown, CVO_CHAT_NORMAL);
    }
}

} // namespace

// ---- The store ----

void multi_cvo_chat_make_store(int records)
{
    multi_cvo_chat_free_store();
    cvo_chat_line* last = nullptr;
    for (int i = 0; i < records; ++i) {
        auto* line = new cvo_chat_line;
        line->prev = last;
        if (last != nullptr) {
            last->next = line;
        } else {
            Multi_cvo_chat = line;
        }
        last = line;
    }
    Multi_cvo_chat_add = Multi_cvo_chat;
    Multi_cvo_chat_start = Multi_cvo_chat;
    Multi_cvo_chat_count = 0;
    Multi_cvo_chat_hold = false;
}

void multi_cvo_chat_free_store()
{
    while (Multi_cvo_chat != nullptr) {
        cvo_chat_line* next = Multi_cvo_chat->next;
        delete Multi_cvo_chat;
        Multi_cvo_chat = next;
    }
    Multi_cvo_chat_add = nullptr;
    Multi_cvo_chat_start = nullptr;
    Multi_cvo_chat_count = 0;
}

int multi_cvo_chat_lines_shown()
{
    return lines_shown[resolution()];
}

int multi_cvo_chat_wrap_width()
{
    return wrap_width[resolution()];
}

int multi_cvo_chat_input_width()
{
    return input_width[resolution()];
}

void multi_cvo_chat_input_step()
{
    UI_INPUTBOX* box = Multi_cvo_gadgets.chat_input;
    if (box == nullptr) {
        return;
    }
    std::string text = box->text;
    int width = 0;
    gr_measure_string(&width, nullptr, text.c_str());
    const bool in_channel = multi_cvo_channel_is_current();
    // For "hello wor" the blank is at 5: "hello" is sent and "wor" stays in the box. Without a
    // blank, or outside a channel, the whole text is thrown away.
    if (width >= multi_cvo_chat_input_width()) {
        // Full: what stands before the last word goes out, the word stays.
        const std::size_t blank = text.rfind(' ');
        if (blank != std::string::npos && in_channel) {
            send_typed(text.substr(0, blank));
            box->set_text(text.substr(blank + 1).c_str());
        } else {
            box->set_text("");
        }
        return;
    }
    if ((box->pressed() && !text.empty()) || text.size() > static_cast<std::size_t>(max_typed_text)) {
        // Longer text is cut to 255 characters, not split. A nick command is cleared from the box
        // unsent.
        text.resize(std::min(text.size(), static_cast<std::size_t>(max_typed_text)));
        if (!multi_cvo_is_nick_command(text.c_str()) && in_channel) {
            send_typed(text);
        }
        box->set_text("");
    }
}

int multi_cvo_chat_incoming(const char* text, int kind)
{
    if (text == nullptr) {
        return 0;
    }
    // Leave notices are swallowed during a channel switch and until the leave stamp passes; -1
    // means that no stamp is set.
    if (multi_cvo_is_leave_text(text) &&
        (multi_cvo_switch_in_progress() || (Multi_cvo_leave_stamp != -1 && !stamp_passed(Multi_cvo_leave_stamp)))) {
        return 0;
    }
    char copy[max_incoming_text + 1];
    // "Private message to Bob: hi" is stored as "Bob: hi". This test comes before the others, so a
    // private message is not taken for a status or message-of-the-day line.
    if (const char* message = multi_cvo_private_message_text(text)) {
        multi_cvo_copy_cut(copy, sizeof(copy), message);
        kind = CVO_CHAT_PRIVATE;
    } else {
        multi_cvo_copy_cut(copy, sizeof(copy), text);
        if (multi_cvo_is_status_text(copy)) {
            kind = CVO_CHAT_STATUS;
        }
        if (multi_cvo_is_motd_text(copy)) {
            multi_cvo_motd_add(copy);
            return 0;
        }
        if (multi_cvo_is_end_motd_text(copy)) {
            multi_cvo_motd_complete();
            return 0;
        }
    }

    // One line more than may be stored tells a text that is too long.
    int n_chars[MULTI_CVO_MAX_WRAPPED_LINES + 1];
    const char* p_str[MULTI_CVO_MAX_WRAPPED_LINES + 1];
    // The pointers in p_str lead into copy, so copy must live until the loop below ends.
    const int count = split_str(copy, multi_cvo_chat_wrap_width(), n_chars, p_str, MULTI_CVO_MAX_WRAPPED_LINES + 1);
    if (count <= 0 || count > MULTI_CVO_MAX_WRAPPED_LINES) {
        if (count > MULTI_CVO_MAX_WRAPPED_LINES) {
            log_printf_category("Network", "CVO : a chat text of more than %d lines is not shown\n",
                MULTI_CVO_MAX_WRAPPED_LINES);
        }
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        char line[MULTI_CVO_CHAT_LINE_LEN];
        const auto length = std::min(static_cast<std::size_t>(std::max(n_chars[i], 0)), sizeof(line) - 1);
        std::memcpy(line, p_str[i], length);
        line[length] = '\0';
        // A private text wrapped to three lines gives one CVO_CHAT_PRIVATE and two
        // CVO_CHAT_CONTINUATION lines; status and switch texts keep their kind on each line.
        const bool same_kind = i == 0 || kind == CVO_CHAT_STATUS || kind == CVO_CHAT_SWITCH;
        multi_cvo_chat_add_line(line, same_kind ? kind : CVO_CHAT_CONTINUATION);
    }
    return count;
}

void multi_cvo_chat_add_line(const char* text, int kind)
{
    Assertion(Multi_cvo_chat_add != nullptr, "Multi_cvo_chat_add != NULL");
    if (Multi_cvo_chat_add == nullptr) {
        return;
    }
    multi_cvo_copy_cut(Multi_cvo_chat_add->text, sizeof(Multi_cvo_chat_add->text), text);
    Multi_cvo_chat_add->mode = kind;

    if (Multi_cvo_chat_add->next != nullptr) {
        // With records A, B and C, a line written to C turns the order into B, C, A, and A is
        // blank for the next line. A store of one record skips this and is simply overwritten.
        Multi_cvo_chat_add = Multi_cvo_chat_add->next;
    } else if (Multi_cvo_chat != Multi_cvo_chat_add) {
        // The oldest record moves to the end and takes the next line.
        cvo_chat_line* oldest = Multi_cvo_chat;
        Multi_cvo_chat = oldest->next;
        Multi_cvo_chat->prev = nullptr;
        // The view may start at the record being reused, so it moves on by one with the list;
        // otherwise it would jump to the blank end.
        if (Multi_cvo_chat_start == oldest) {
            Multi_cvo_chat_start = Multi_cvo_chat;
        }
        oldest->prev = Multi_cvo_chat_add;
        oldest->next = nullptr;
        Multi_cvo_chat_add->next = oldest;
        Multi_cvo_chat_add = oldest;
        oldest->text[0] = '\0';
    }

    Multi_cvo_chat_count = std::min(Multi_cvo_chat_count + 1, MULTI_CVO_MAX_CHAT_LINES);
    if (UI_SLIDER2* slider = Multi_cvo_gadgets.chat_slider) {
        // Counts the steps the view can move: 20 lines with 17 shown give 3.
        slider->set_item_count(std::max(Multi_cvo_chat_count - multi_cvo_chat_lines_shown(), 0), false);
    }
    multi_cvo_chat_follow();
}

void multi_cvo_chat_follow()
{
    const int shown = multi_cvo_chat_lines_shown();
    // This comes before the hold test: as long as everything fits, the view starts at the oldest
    // line even when held.
    if (Multi_cvo_chat_count <= shown) {
        Multi_cvo_chat_start = Multi_cvo_chat;
        if (UI_SLIDER2* slider = Multi_cvo_gadgets.chat_slider) {
            slider->set_current_position(0);
        }
        return;
    }
    if (Multi_cvo_chat_hold) {
        return;
    }
    cvo_chat_line* backup = Multi_cvo_chat_add;
    for (int i = 0; i < shown && backup != nullptr; ++i) {
        Assertion(backup->prev != nullptr, "backup->prev != NULL");
        if (backup->prev == nullptr) {
            break;
        }
        backup = backup->prev;
    }
    Multi_cvo_chat_start = backup;
    multi_cvo_chat_slider_sync();
}

void multi_cvo_chat_clear()
{
    for (cvo_chat_line* line = Multi_cvo_chat; line != nullptr; line = line->next) {
        line->text[0] = '\0';
        line->mode = CVO_CHAT_NORMAL;
    }
    // The records stay allocated in their present order; the hold flag is not changed.
    Multi_cvo_chat_add = Multi_cvo_chat;
    Multi_cvo_chat_start = Multi_cvo_chat;
    Multi_cvo_chat_count = 0;
    if (UI_SLIDER2* slider = Multi_cvo_gadgets.chat_slider) {
        slider->set_item_count(0, true);
    }
}

bool multi_cvo_chat_can_scroll_down()
{
    // With exactly 17 lines left and 17 shown, the last line is already visible, so the answer is
    // false.
    return lines_from_start() > multi_cvo_chat_lines_shown();
}

void multi_cvo_chat_scroll_down()
{
    if (multi_cvo_chat_can_scroll_down() && Multi_cvo_chat_start != nullptr) {
        // The hold flag is not set here, so without it the next stored line brings the view back
        // to the end.
        Multi_cvo_chat_start = Multi_cvo_chat_start->next;
        multi_cvo_chat_slider_sync();
        ui_play_interface_sound(sound_moved);
    } else {
        ui_play_interface_sound(sound_refused);
    }
}

void multi_cvo_chat_scroll_up()
{
    if (Multi_cvo_chat_start != nullptr && Multi_cvo_chat_start != Multi_cvo_chat) {
        Multi_cvo_chat_start = Multi_cvo_chat_start->prev;
        multi_cvo_chat_slider_sync();
        ui_play_interface_sound(sound_moved);
    } else {
        ui_play_interface_sound(sound_refused);
    }
}

void multi_cvo_chat_slider_sync()
{
    UI_SLIDER2* slider = Multi_cvo_gadgets.chat_slider;
    if (slider == nullptr) {
        return;
    }
    // An empty store gives position -1; otherwise the position is the number of records before the
    // view, 3 for a view that starts at the 4th.
    if (Multi_cvo_chat_count == 0) {
        slider->set_current_position(-1);
        return;
    }
    int before = 0;
    for (const cvo_chat_line* line = Multi_cvo_chat; line != nullptr && line != Multi_cvo_chat_start;
         line = line->next) {
        ++before;
    }
    slider->set_current_position(before);
}

// ---- Text tests ----

bool multi_cvo_is_status_text(const char* text)
{
    return text != nullptr && std::strncmp(text, status_prefix, 4) == 0;
}

bool multi_cvo_is_leave_text(const char* text)
{
    if (!multi_cvo_is_status_text(text)) {
        return false;
    }
    const std::size_t length = std::strlen(text);
    // The length test keeps the pointer inside the text. The match is exact and at the end: "***
    // Bob has left" passes, "*** Bob has left." does not.
    return length >= 9 && std::strcmp(text + length - 8, "has left") == 0;
}

bool multi_cvo_is_motd_text(const char* text)
{
    return text != nullptr && std::strncmp(text, motd_marker, motd_marker_length) == 0;
}

bool multi_cvo_is_end_motd_text(const char* text)
{
    return text != nullptr && std::strncmp(text, end_motd_marker, std::strlen(end_motd_marker)) == 0;
}

const char* multi_cvo_private_message_text(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    constexpr const char* from = "private message from ";
    constexpr const char* to = "private message to ";
    const std::size_t length = std::strlen(text);
    if (length > std::strlen(from) && ::strncasecmp(text, from, std::strlen(from)) == 0) {
        // The result points into the caller's text and is valid only as long as that is. The
        // length test above makes sure that something follows the prefix.
        return text + std::strlen(from);
    }
    if (length >= std::strlen(to) + 1 && ::strncasecmp(text, to, std::strlen(to)) == 0) {
        return text + std::strlen(to);
    }
    return nullptr;
}

bool multi_cvo_is_nick_command(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    const std::string word = chat_get_token(0, text);
    // Compares the whole first token in any case, so "/NICK" counts too.
    return ::strcasecmp(word.c_str(), "/nick") == 0;
}

// ---- Message of the day ----

void multi_cvo_motd_reset()
{
    Multi_cvo_motd[0] = '\0';
    Multi_cvo_motd_received = false;
}

void multi_cvo_motd_add(const char* text)
{
    Assertion(multi_cvo_is_motd_text(text), "multi_cvo_is_motd_text(text)");
    if (!multi_cvo_is_motd_text(text)) {
        return;
    }
    const std::size_t length = std::strlen(text);
    const std::size_t used = std::strlen(Multi_cvo_motd);
    // The marker and the blank after it are left out; a newline ends the line.
    const char* line = text + std::min(length, motd_marker_length + 1);
    // The 1 on the left is the newline. A line that does not fit is left out whole, though a
    // shorter one after it may still go in; the strcat calls rely on this bound.
    if (used + std::strlen(line) + 1 > MULTI_CVO_MOTD_LEN - 1) {
        return;
    }
    std::strcat(Multi_cvo_motd, line);
    std::strcat(Multi_cvo_motd, "\n");
    log_printf("MOTD ADD : %s\n", Multi_cvo_motd);
}

void multi_cvo_motd_complete()
{
    log_printf("MOTD ALL : %s\n", Multi_cvo_motd);
    const auto length = static_cast<int>(std::strlen(Multi_cvo_motd));
    const uint crc = cfile_crc32_update(0, reinterpret_cast<const ubyte*>(Multi_cvo_motd), length);

    // The message of the day seen before; nothing compares with it yet.
    uint old_crc = 0;
    if (cfile_stream* in = cfile_open(LOCATION, "oldmotd.txt", "rb", CFILE_NORMAL, CF_TYPE_ANY)) {
        old_crc = cfile_read_uint(in);
        cfile_close(in);
    }
    (void)old_crc;

    // An empty message keeps the checksum file as it is but still sets the flag below.
    if (length > 0) {
        if (cfile_stream* out = cfile_open(LOCATION, "oldmotd.txt", "wb", CFILE_NORMAL, CF_TYPE_DATA)) {
            cfile_write_uint(crc, out);
            cfile_close(out);
        }
    }
    Multi_cvo_motd_received = true;
}
