// HUD messages: texts posted by any subsystem, each with a source kind (0 for
// the engine's own notices through HUD_printf, 2 for refusals and notices of
// the controls, 7 for chat). A posted message is kept line by line in the
// message history, waits in the pending buffer for the message gauges and is
// announced to scripts. The gauges here show the scrolling message lines, the
// head of the radio message being played and the fixed text. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"
#include "io/timer.h"

#include <deque>
#include <functional>
#include <vector>

struct generic_animation;

constexpr int HUD_MSG_LENGTH_MAX = 2048;
constexpr int HUD_MSG_HISTORY_LINES = 1000;
// Width at which the history wraps its lines.
constexpr int HUD_MSG_HISTORY_WRAP_WIDTH = 496;

constexpr int HUD_SOURCE_COMPUTER = 0;

// Bits of a history line's flags: more lines of the message follow (1) or
// this is its last line (3).
constexpr int HUD_MSG_LINE_FLAG_MORE = 1;
constexpr int HUD_MSG_LINE_FLAG_LAST = 3;

// One posted message.
struct HUD_message_data {
    QRT_string text;
    int source = HUD_SOURCE_COMPUTER;
    int x = 0;
};

// The messages posted and not yet laid out by the message gauges, oldest
// first; the HUD's frame empties it once every gauge has read it.
extern std::vector<HUD_message_data> HUD_msg_pending;

// Formats at most HUD_MSG_LENGTH_MAX - 1 characters and posts them. In a
// network game outside its play state nothing is posted.
void HUD_printf(const char* format, ...) KEST_PRINTF_FORMAT(1, 2);
void HUD_sourced_printf(int source, const char* format, ...) KEST_PRINTF_FORMAT(2, 3);

// Called with the source and text of every message announced to scripts
// (tests watch it); none by default.
extern std::function<void(int source, const char* text)> Hud_message_hook_observer;

// ---- History ----
struct hud_msg_line {
    hud_msg_line* next = nullptr;
    hud_msg_line* prev = nullptr;
    fix time = 0; // the mission clock on a message's first line, else 0
    int source = 0;
    int reserved = 0;
    int flags = 0; // HUD_MSG_LINE_FLAG_*
    int x = 0;     // first line: width of the sender prefix, else 0
    char* text = nullptr;
};

extern bool HUD_msg_inited;
// Puts every record of the pool on the free list; a second call forgets the
// lines kept.
void hud_msg_history_init();
// Splits a message into history lines and adds them.
void hud_msg_history_add(const char* text, int source);
// Adds one line; the oldest line's record is reused once the pool is used up.
void hud_msg_history_add_line(const char* text, fix time, int source, int flags, int x);
// The lines kept, oldest first.
std::vector<const hud_msg_line*> hud_msg_history_lines();
// Goes back to the screen before the history.
void hud_msg_previous_state();

// ---- Fixed text ----
struct hud_fixed_text_info {
    stamp expires = 0; // 0: never
    char text[256] = {};
    int color = 0; // 0xRRGGBB
};
extern hud_fixed_text_info HUD_fixed_text;
// Ends the fixed text.
void hud_fixed_text_clear();

// ---- Gauges ----
class HudGaugeMessages : public HudGauge {
public:
    struct active_line {
        QRT_string text;
        int source = 0;
        int x = 0;
        int y = 0;
        int target_y = 0;
        stamp expires = 0;
    };
    struct pending_line {
        QRT_string text;
        int source = 0;
        int x = 0;
    };

    HudGaugeMessages();

    void setMaxLines(int lines) { m_max_lines = lines + 1; }
    int maxLines() const { return m_max_lines; }
    void setMaxWidth(int width)
    {
        m_max_width = width;
        m_window_width = width;
    }
    void setScrollTime(int ms) { m_scroll_time = ms; }
    void setStepSize(int pixels) { m_step_size = pixels; }
    void setTotalLife(int ms) { m_total_life = ms; }
    void setLineHeight(int pixels) { m_line_height = pixels; }
    void setHiddenByCommsMenu(bool hidden) { m_hidden_by_comms_menu = hidden; }

    void preprocess() override;
    void render(float frametime) override;
    void pageIn() override {}
    void initialize() override;

    // Lays every pending message out into pending lines; the number of
    // messages pending.
    int layoutPending();
    void queueLine(const char* text, int source, int x);
    // Lets one pending line enter, moves the lines up and drops expired ones.
    void scrollLines();
    void clearMessages() { m_active_lines.clear(); }

    const std::vector<active_line>& activeLines() const { return m_active_lines; }
    const std::deque<pending_line>& pendingLines() const { return m_pending_lines; }
    int windowHeight() const { return m_window_height; }

private:
    int m_max_lines = 4;
    int m_max_width = 620;
    int m_scroll_time = 30;
    int m_step_size = 3;
    int m_total_life = 14000;
    int m_line_height = 9;
    bool m_hidden_by_comms_menu = true;
    int m_window_width = 620;
    int m_window_height = 0;
    std::vector<active_line> m_active_lines;
    std::deque<pending_line> m_pending_lines;
    bool m_scrolling = false;
    bool m_moved = false;
    stamp m_scroll_timer = 1;
};

class HudGaugeTalkingHead : public HudGauge {
public:
    HudGaugeTalkingHead();

    void setHeaderOffsets(int x, int y)
    {
        m_header_offsets[0] = x;
        m_header_offsets[1] = y;
    }
    void setAnimOffsets(int x, int y)
    {
        m_anim_offsets[0] = x;
        m_anim_offsets[1] = y;
    }
    void setAnimSize(int w, int h)
    {
        m_anim_size[0] = w;
        m_anim_size[1] = h;
    }
    void loadHeadFrame(const char* filename);

    void render(float frametime) override;
    bool canRender() override;
    void pageIn() override;
    void initialize() override;

    int shownMessage() const { return m_shown_msg_id; }

private:
    int m_head_frame = -1;
    int m_head_frame_count = 0;
    int m_header_offsets[2] = {2, 2};
    int m_anim_offsets[2] = {2, 10};
    int m_anim_size[2] = {160, 120};
    generic_animation* m_shown_anim = nullptr;
    int m_shown_msg_id = -1;
};

class HudGaugeFixedMessages : public HudGauge {
public:
    HudGaugeFixedMessages();
    void setCenterText(bool center) { m_center_text = center; }
    void render(float frametime) override;
    void pageIn() override {}

private:
    bool m_center_text = true;
};
