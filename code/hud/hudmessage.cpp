/*
 * Posted text takes two paths from one entry point: it is wrapped into history records, and it is
 * put on a pending list that the message gauge later wraps again to its own width. The history is
 * a fixed pool whose records move between a free and a used list, so adding a line allocates only
 * its text. Each frame the message gauge needs preprocess before render, since preprocess lays out
 * the pending messages and moves the lines that render draws. The other two gauges read state kept
 * elsewhere: the messages in playback and the fixed text record.
 */
#include "hud/hudmessage.h"

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/generic/generic.h"
#include "bmpman/bmpman.h"
#include "hud/hud.h"
#include "osapi/dialogs.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

std::vector<HUD_message_data> HUD_msg_pending;
std::function<void(int source, const char* text)> Hud_message_hook_observer;

// False until hud_msg_history_init has linked both list heads. Before that their next pointers are
// null, so code that walks or changes the lists has to check this first.
bool HUD_msg_inited = false;
hud_fixed_text_info HUD_fixed_text;

namespace {

// Game play state of a network player.
constexpr int NETPLAYER_STATE_IN_MISSION = 10;
// Limits only what is drawn: the precision in "%.*s" stops there, while the stored line keeps its
// full text.
constexpr int DRAWN_LINE_LENGTH_MAX = 255;

// Once initialised, each record is on exactly one of the two lists. A record owns its text, which
// comes from strdup and is released with free.
hud_msg_line Msg_pool[HUD_MSG_HISTORY_LINES];
hud_msg_line Msg_free_head;
// Both heads are sentinels that carry no message. Lines are appended at the tail, so next of this
// head is the oldest line kept.
hud_msg_line Msg_used_head;

// An empty ring is a head that points to itself, which is what list_empty tests; appending and
// removing therefore need no null checks.
void list_init(hud_msg_line* head)
{
    head->next = head;
    head->prev = head;
}

// Needs no head, so it works for a record on either list, but the record must be linked: its
// neighbours are dereferenced.
void list_remove(hud_msg_line* line)
{
    line->prev->next = line->next;
    line->next->prev = line->prev;
    line->next = line->prev = nullptr;
}

// Inserts just before the sentinel, which is the tail. head->prev is rewritten last because the
// old tail is still reached through it.
void list_append(hud_msg_line* head, hud_msg_line* line)
{
    line->prev = head->prev;
    line->next = head;
    head->prev->next = line;
    head->prev = line;
}

bool list_empty(const hud_msg_line* head)
{
    return head->next == head;
}

// Width of the text before (or, with the separator, up to and including) the
// first ": "; 0 without one.
int sender_prefix_width(const char* text, bool with_separator)
{
    // Only the first separator counts: "Alpha 1: go: now" gives the width of 7 characters, or of 9
    // with the separator.
    const char* colon = std::strstr(text, ": ");
    if (colon == nullptr) {
        return 0;
    }
    const int length = static_cast<int>(colon - text) + (with_separator ? 2 : 0);
    return text_pixel_width(text, length);
}

// The shared end of both printf functions. An empty text is logged and dropped before it can reach
// the history, the gauges or the scripts.
void hud_msg_submit(int source, const char* text)
{
    if (text[0] == '\0') {
        log_printf_category("Warning", "HUD ==> attempt to print a 0 length string in msg window\n");
        return;
    }
    if (!HUD_msg_inited) {
        // A message posted before the start-up prepared the history (a tool
        // or a test that skips it) starts it.
        hud_msg_history_init();
    }
    hud_msg_history_add(text, source);
    HUD_message_data message;
    message.text = text;
    message.source = source;
    HUD_msg_pending.push_back(std::move(message));

    // When scripts and the observer are told of a message, it is already in the history and on the
    // pending list.
    OnHudMessageReceivedHook->fire(nullptr, 0, {{"SourceType", 'i', source}, {"Text", 's', text}});
    if (Hud_message_hook_observer) {
        Hud_message_hook_observer(source, text);
    }
}

// True means the caller must drop its message. Single player games pass, and so does a network
// game while Net_player is still null.
bool outside_network_play(const char* caller)
{
    if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && Net_player->state != NETPLAYER_STATE_IN_MISSION) {
        log_printf_category("Network", "%s bailing because not in multiplayer game play state\n", caller);
        return true;
    }
    return false;
}

void hud_post_message(int source, const char* format, va_list args)
{
    char text[HUD_MSG_LENGTH_MAX];
    // Longer output is cut to 2047 characters plus the terminator. The caller owns args and pairs
    // va_start with va_end around this call.
    std::vsnprintf(text, sizeof(text), format, args);
    text[sizeof(text) - 1] = '\0';
    hud_msg_submit(source, text);
}

// Calls line(text, length) for every line of text wrapped at first_width and
// then at later_width(), the way the history and the gauges cut messages:
// the last line is the rest that fits, or the text no cut could split.
template <typename Line, typename Width>
void wrap_lines(const char* text, int first_width, Width later_width, Line line)
{
    const char* rest = text;
    int width = first_width;
    std::vector<int> n_chars;
    std::vector<const char*> p_str;
    while (true) {
        // The vectors are reused between rounds, so the results of the last split have to go
        // first.
        n_chars.clear();
        p_str.clear();
        // Only the first line of each split is used. The rest is split again because later lines
        // may have another width.
        const int count = split_text_to_lines(rest, width, n_chars, p_str);
        if (count < 2) {
            break;
        }
        const char* next = p_str[1];
        const char cut = p_str[0][n_chars[0]];
        // The first test also guarantees progress: if the next line did not start further on, the
        // loop would never end.
        if (next <= p_str[0] || (cut != ' ' && cut != '\t' && cut != '\n')) {
            // Only a blank ends a line: a word wider than the width is not cut.
            break;
        }
        line(std::string(p_str[0], static_cast<std::size_t>(n_chars[0])), false);
        rest = next;
        width = later_width();
    }
    // Runs exactly once per call, so a text that fits whole is reported as a single last line.
    line(std::string(rest), true);
}

} // namespace

void HUD_printf(const char* format, ...)
{
    if (outside_network_play("HUD_printf")) {
        return;
    }
    va_list args;
    va_start(args, format);
    hud_post_message(HUD_SOURCE_COMPUTER, format, args);
    va_end(args);
}

// The source also decides the colour in HudGaugeMessages::render: HUD_SOURCE_COMPUTER gets the
// HUD_C_OWN_STATE colour, other values the gauge's own.
void HUD_sourced_printf(int source, const char* format, ...)
{
    if (outside_network_play("HUD_sourced_printf")) {
        return;
    }
    va_list args;
    va_start(args, format);
    hud_post_message(source, format, args);
    va_end(args);
}

// ---- History ----

void hud_msg_history_init()
{
    list_init(&Msg_free_head);
    list_init(&Msg_used_head);
    for (auto& line : Msg_pool) {
        // Must come before the record is reset, or the pointer to the old text would be lost. On
        // the first call the text is null and free does nothing.
        std::free(line.text);
        line = hud_msg_line();
        list_append(&Msg_free_head, &line);
    }
    HUD_msg_inited = true;
}

void hud_msg_history_add(const char* text, int source)
{
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    Assertion(std::strlen(text) < HUD_MSG_LENGTH_MAX, "msg_len < HUD_MSG_LENGTH_MAX");
    char copy[HUD_MSG_LENGTH_MAX];
    safe_string_copy(LOCATION, copy, sizeof(copy), text);
    // Measured without the ": ", unlike the indent in layoutPending, which includes it.
    const int prefix = sender_prefix_width(copy, false);
    bool first = true;
    // Only the first line carries the mission time and the prefix width. A message cut into three
    // lines gets the times Missiontime, 0, 0 and the flags 1, 1, 3; a message of one line gets 3
    // at once.
    wrap_lines(copy, HUD_MSG_HISTORY_WRAP_WIDTH, [] { return HUD_MSG_HISTORY_WRAP_WIDTH; },
        [&](const std::string& line, bool last) {
            hud_msg_history_add_line(line.c_str(), first ? Missiontime : 0, source,
                last ? HUD_MSG_LINE_FLAG_LAST : HUD_MSG_LINE_FLAG_MORE, first ? prefix : 0);
            first = false;
        });
}

void hud_msg_history_add_line(const char* text, fix time, int source, int flags, int x)
{
    Assertion(HUD_msg_inited, "HUD_msg_inited");
    if (!HUD_msg_inited || text == nullptr || text[0] == '\0') {
        return;
    }
    hud_msg_line* line = nullptr;
    if (!list_empty(&Msg_free_head)) {
        line = Msg_free_head.next;
    } else {
        // With the free list empty, all 1000 records are in use, so next is a real line and not
        // the head. The 1001st line thus replaces the first.
        line = Msg_used_head.next;
        std::free(line->text);
        line->text = nullptr;
    }
    // Takes the record off whichever list it came from; it is appended to the used list only after
    // its fields are filled.
    list_remove(line);
    line->time = time;
    line->source = source;
    line->flags = flags;
    line->x = x;
    line->reserved = 0;
    line->text = strdup(text);
    if (line->text == nullptr) {
        report_out_of_memory();
    }
    list_append(&Msg_used_head, line);
}

// The pointers lead into the pool itself. A later add may reuse a record and free its text, and a
// new init resets them all, so the result should not be kept across either.
std::vector<const hud_msg_line*> hud_msg_history_lines()
{
    std::vector<const hud_msg_line*> lines;
    if (!HUD_msg_inited) {
        return lines;
    }
    for (const hud_msg_line* line = Msg_used_head.next; line != &Msg_used_head; line = line->next) {
        lines.push_back(line);
    }
    return lines;
}

void hud_msg_previous_state()
{
    gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);
}

void hud_fixed_text_clear()
{
    // Stores the present time and not 0, because an expiry of 0 means that the text never ends.
    // The text and colour stay in the record.
    HUD_fixed_text.expires = stamp_from_now(0);
}

// ---- The message lines ----

HudGaugeMessages::HudGaugeMessages() : HudGauge(1, HUD_MESSAGE_LINES, false, true, VM_WARP_CHASE, 255, 255, 255) {}

void HudGaugeMessages::preprocess()
{
    // The font comes first because layoutPending wraps by pixel width.
    applyFont();
    layoutPending();
    scrollLines();
}

// Reads HUD_msg_pending without emptying it, so a second call before the HUD's frame clears the
// list would queue the same lines again.
int HudGaugeMessages::layoutPending()
{
    for (const HUD_message_data& message : HUD_msg_pending) {
        const std::string copy = message.text.c_str();
        const int indent = sender_prefix_width(copy.c_str(), true);
        int x = 0;
        // Later lines start under the text after the sender's name and are narrower by that
        // indent. With a width of 620 and an indent of 60, the first line may take 613 pixels from
        // x 0 and the others 553 from x 60, so all end at 613 at most.
        wrap_lines(copy.c_str(), m_max_width - 7, [&] { return m_max_width - indent - 7; },
            [&](const std::string& line, bool) {
                queueLine(line.c_str(), message.source, x);
                x = indent;
            });
    }
    return static_cast<int>(HUD_msg_pending.size());
}

// Takes the line as it is, without wrapping, so the caller must have cut it to the gauge's width.
void HudGaugeMessages::queueLine(const char* text, int source, int x)
{
    Assertion(text != nullptr, "text != NULL");
    if (text == nullptr) {
        return;
    }
    pending_line line;
    line.text = text;
    line.source = source;
    line.x = x;
    m_pending_lines.push_back(std::move(line));
}

// At most one pending line enters per call, and only if the previous call found no line on its
// way. A burst of messages therefore scrolls in line by line.
void HudGaugeMessages::scrollLines()
{
    if (!m_pending_lines.empty() && !m_scrolling) {
        active_line line;
        line.text = m_pending_lines.front().text;
        line.source = m_pending_lines.front().source;
        line.x = m_pending_lines.front().x;
        m_pending_lines.pop_front();
        // The lifetime starts when the line enters, so time spent waiting in the queue does not
        // shorten it.
        line.expires = stamp_from_now(m_total_life);

        bool scrolling = false;
        for (active_line& other : m_active_lines) {
            if (!stamp_passed(other.expires)) {
                // Lowers the target and not y itself; the loop below does the moving over several
                // calls.
                other.target_y -= m_line_height;
                scrolling = true;
            }
        }
        m_scrolling = scrolling;
        if (scrolling) {
            // The bottom row is the extra one added by setMaxLines. With 4 rows of 9 pixels the
            // new line starts at 27 and moves to 18; with no other live line it appears at 18
            // directly.
            line.y = (m_max_lines - 1) * m_line_height;
            line.target_y = line.y - m_line_height;
        } else {
            line.y = line.target_y = (m_max_lines - 2) * m_line_height;
        }
        m_active_lines.push_back(std::move(line));
    }

    // Worked out again from the lines that still have to move. The call that makes the last step
    // still sets it, so the next line enters two calls later.
    m_scrolling = false;
    m_moved = false;
    std::size_t i = 0;
    while (i < m_active_lines.size()) {
        active_line& line = m_active_lines[i];
        if (stamp_passed(line.expires)) {
            if (i + 1 < m_active_lines.size()) {
                // The last line fills the gap, so the vector is not in order of age. The index
                // stays put because the line moved here has not been checked yet.
                line = std::move(m_active_lines.back());
            }
            m_active_lines.pop_back();
            continue;
        }
        if (line.y > line.target_y) {
            m_scrolling = true;
            if (stamp_passed(m_scroll_timer)) {
                // The step stops at the target: from 27 to 18 a step of 3 gives 24, 21, 18, and a
                // step of 4 gives 23, 19, 18.
                line.y = std::max(line.y - m_step_size, line.target_y);
                m_moved = true;
            }
        }
        ++i;
    }
    if (m_moved) {
        // Restarted only after the loop, so that all lines due to move do so in the same call and
        // keep their spacing.
        m_scroll_timer = stamp_from_now(m_scroll_time);
    }
}

void HudGaugeMessages::render(float /*frametime*/)
{
    hud_set_default_color();
    setClip(m_position_x, m_position_y, m_window_width, m_window_height + 2);
    for (const active_line& line : m_active_lines) {
        if (stamp_passed(line.expires)) {
            continue;
        }
        if (Player != nullptr && (Player->flags & PLAYER_FLAGS_MSG_MODE) && m_hidden_by_comms_menu) {
            continue;
        }
        if (line.source == HUD_SOURCE_COMPUTER) {
            setGaugeColor(HUD_C_OWN_STATE);
        } else {
            // Sets the colour again with its own red, green and blue just to change the alpha,
            // which stays in m_gauge_color afterwards.
            gr_color_init_alpha(&m_gauge_color, m_gauge_color.red, m_gauge_color.green, m_gauge_color.blue,
                Hud_high_contrast ? 255 : 220, AC_TYPE_HUD);
            gr_set_current_color(&m_gauge_color);
        }
        drawPrintf(line.x, line.y, "%.*s", DRAWN_LINE_LENGTH_MAX, line.text.c_str());
    }
}

void HudGaugeMessages::initialize()
{
    // Derived from the line height and row count, so the setters must run before this; the
    // defaults give 4 times 9, or 36.
    m_window_height = m_line_height * m_max_lines;
    m_active_lines.clear();
    m_pending_lines.clear();
    m_scrolling = false;
    m_moved = false;
    m_scroll_timer = 1;
    HudGauge::initialize();
}

// ---- The talking head ----

HudGaugeTalkingHead::HudGaugeTalkingHead()
    : HudGauge(9, HUD_TALKING_HEAD, false, true, VM_EXTERNAL_CAMERA_LOCKED_VIEWS & ~VM_EXTERNAL, 255, 255, 255)
{
}

void HudGaugeTalkingHead::loadHeadFrame(const char* filename)
{
    m_head_frame = bm_load_animation(filename, &m_head_frame_count);
    if (m_head_frame < 0) {
        // Any negative result is stored as -1, the one value render tests for.
        m_head_frame = -1;
        report_warning(LOCATION, "Could not load in ani: %s\n", filename);
    }
}

void HudGaugeTalkingHead::pageIn()
{
    bm_page_in_frames(m_head_frame, m_head_frame_count);
}

void HudGaugeTalkingHead::initialize()
{
    // The animation is borrowed from the playback entry, so it is only forgotten here and not
    // freed.
    m_shown_anim = nullptr;
    m_shown_msg_id = -1;
    HudGauge::initialize();
}

bool HudGaugeTalkingHead::canRender()
{
    // Hides the chase view restriction from the base class's test for the length of the call, then
    // puts it back, so this gauge ignores that setting.
    const bool chase = m_chase_view_only;
    m_chase_view_only = false;
    const bool result = HudGauge::canRender();
    m_chase_view_only = chase;
    return result;
}

// First draws or ends the message already shown, then looks for another one. A message picked up
// at the end is drawn from the next call on.
void HudGaugeTalkingHead::render(float frametime)
{
    if (m_head_frame == -1) {
        return;
    }
    if (m_shown_msg_id != -1 && m_shown_anim != nullptr) {
        if (m_shown_anim->done_playing) {
            for (int i = 0; i < MAX_PLAYING_MESSAGES; ++i) {
                if (Messages_in_playback[i].id == m_shown_msg_id) {
                    // Without this the search below would pick the finished message again, since
                    // its id no longer matches m_shown_msg_id.
                    Messages_in_playback[i].show_anim = false;
                    break;
                }
            }
            m_shown_msg_id = -1;
            m_shown_anim = nullptr;
        } else {
            setGaugeColor(HUD_C_OWN_STATE);
            setClip(m_position_x + m_anim_offsets[0], m_position_y + m_anim_offsets[1], m_anim_size[0],
                m_anim_size[1]);
            if (gr_screen.op_clear) {
                gr_screen.op_clear();
            }
            resetClip();
            drawBitmap(m_head_frame, m_position_x, m_position_y);

            // The animation is fitted by changing the base resolution: 320 pixels shown in 160
            // give 0.5, so a base width of 640 becomes 1280. The position is divided by the same
            // factor and stays in place on screen. A size of 0 gives 1.0 and avoids a division by
            // zero.
            const float sx = m_shown_anim->width > 0
                ? static_cast<float>(m_anim_size[0]) / static_cast<float>(m_shown_anim->width) : 1.0f;
            const float sy = m_shown_anim->height > 0
                ? static_cast<float>(m_anim_size[1]) / static_cast<float>(m_shown_anim->height) : 1.0f;
            gr_set_base_resolution_scale(static_cast<int>(std::lround(m_base_w / sx)),
                static_cast<int>(std::lround(m_base_h / sy)), -1, -1, gr_screen.width, gr_screen.height,
                gr_screen.center_width, gr_screen.center_height, false);
            setGaugeColor(HUD_C_OWN_STATE);
            const int x = static_cast<int>(std::lround((m_position_x + m_anim_offsets[0] + HUD_offset_x) / sx));
            const int y = static_cast<int>(std::lround((m_position_y + m_anim_offsets[1] + HUD_offset_y) / sy));
            if (m_shown_anim->num_frames > 0) {
                generic_animation_render(m_shown_anim, x, y, frametime);
            }
            // Restores the gauge's own scale, or the header text below would be drawn with the
            // animation's.
            gr_set_base_resolution_scale(m_base_w, m_base_h, -1, -1, gr_screen.width, gr_screen.height,
                gr_screen.center_width, gr_screen.center_height, false);
            drawString(m_position_x + m_header_offsets[0], m_position_y + m_header_offsets[1],
                XSTR("message", 217));
        }
    }
    for (int i = 0; i < MAX_PLAYING_MESSAGES; ++i) {
        const message_playback& playing = Messages_in_playback[i];
        if (playing.show_anim && playing.id != m_shown_msg_id) {
            m_shown_msg_id = playing.id;
            m_shown_anim = playing.anim;
            break;
        }
    }
}

// ---- The fixed text ----

HudGaugeFixedMessages::HudGaugeFixedMessages()
    : HudGauge(49, HUD_MESSAGE_LINES, false, true, VM_WARP_CHASE, 255, 255, 255)
{
}

void HudGaugeFixedMessages::render(float /*frametime*/)
{
    if (stamp_passed(HUD_fixed_text.expires)) {
        return;
    }
    // Unpacks 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
    gr_set_color_rgb((HUD_fixed_text.color >> 16) & 0xff, (HUD_fixed_text.color >> 8) & 0xff,
        HUD_fixed_text.color & 0xff);
    if (m_center_text) {
        // When centred, m_position_x is the middle of the text, so half its measured width is
        // taken off.
        const int w = text_pixel_width(HUD_fixed_text.text, static_cast<int>(std::strlen(HUD_fixed_text.text)));
        drawString(m_position_x - w / 2, m_position_y, HUD_fixed_text.text);
    } else {
        drawString(m_position_x, m_position_y, HUD_fixed_text.text);
    }
}
