/*
 * Turns a mission's directives and training messages into lines on the HUD. Active_directives
 * holds event numbers, some with a bit that marks a key line, and the directives gauge lays out
 * the latest of them afresh at each drawing. Key lines pass through message_translate_tokens,
 * which puts in the player's bindings and can open a popup when a training action has none. The
 * message gauge draws Training_message_display, whose text is already divided into lines and
 * colour marks. training_mission_reset clears the state both gauges read.
 */
#include "mission/missiontraining.h"

#include "mission/missiongoals.h"
#include "mission/missionparse.h"

#include "ai/ai.h"
#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "hud/hudconfig.h"
#include "hud/hudparse.h"
#include "io/controlsconfig.h"
#include "io/keynames.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "popup/popup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool Training_failure = false;
training_message_display Training_message_display;
std::vector<int> Active_directives;

// While this flag is set the training message gauge draws nothing; training_mission_reset lifts
// it.
void training_fail()
{
    Training_failure = true;
}

void training_mission_reset()
{
    Training_failure = false;
    Training_message_display = training_message_display();
    Active_directives.clear();
}

namespace {

// Longest key name and binding text a token gives.
constexpr std::size_t TOKEN_TEXT_MAX = 39;

bool training_mission()
{
    return (The_mission.game_type & MISSION_TYPE_TRAINING) != 0;
}

// Asks the trainee to bind the action; false when the mission is to end.
bool ask_for_binding(int action)
{
    // Choice 1 is the second button, which aborts. Any other result opens the control settings and
    // lets the text go on. Both only queue an event, so the caller still finishes its string.
    const int choice = popup_run(POPUP_FLAG_TITLE | POPUP_FLAG_TITLE_RED, 2, XSTR("&Bind Control", 424),
        XSTR("&Abort mission", 425),
        XSTR("Warning\nYou have no control bound to the action \"%s\".  You must do so before you can continue "
             "with your training.",
            426),
        control_action_text_translated(action));
    if (choice == 1) {
        gameseq_queue_event(GS_EVENT_END_GAME);
        return false;
    }
    gameseq_queue_event(GS_EVENT_CONTROL_CONFIG);
    return true;
}

// The number of the player's current waypoint, counted from 1; empty when
// the player follows no path.
std::string current_waypoint_text()
{
    if (Player_ai == nullptr || Player_ai->wp_list == nullptr || Player_ai->wp_index < 0) {
        return std::string();
    }
    // wp_index counts from 0, so index 0 reads "1".
    return std::to_string(Player_ai->wp_index + 1);
}

} // namespace

// Replaces $key$ with the player's binding and #wp# with the waypoint number, and copies all other
// text. A token ends at the next sign of its own kind. Null gives an empty string. It is not a
// pure text function: in a training mission an unbound action opens a popup and queues an event,
// even when called from layoutLines during drawing.
std::string message_translate_tokens(const char* text)
{
    std::string out;
    if (text == nullptr) {
        return out;
    }
    const char* p = text;
    while (*p != '\0') {
        const char* open = std::strpbrk(p, "$#");
        if (open == nullptr) {
            break;
        }
        const char sign = *open;
        const char* close = std::strchr(open + 1, sign);
        if (close == nullptr || close == open + 1) {
            break; // no partner or an empty token: the rest stays as written
        }
        out.append(p, open);
        const std::string name(open + 1, std::min(static_cast<std::size_t>(close - open - 1), TOKEN_TEXT_MAX));
        if (sign == '$') {
            const char* bound = translate_key_binding_text(name.c_str());
            if (bound == nullptr) {
                // Only the opening sign is copied and the scan goes on right after it, so the
                // closing sign may open a real token. If "5 or " is no key in "$5 or $T$", the
                // "$T$" is still read as one.
                out += '$';
                p = open + 1;
                continue;
            }
            // Taken at once, while it still belongs to this token's lookup.
            const int action = Last_translated_action;
            std::string binding = bound;
            if (binding.size() > TOKEN_TEXT_MAX) {
                binding.resize(TOKEN_TEXT_MAX);
            }
            out += binding;
            // Moves past the token before the popup check, so that on an abort the text after the
            // loop is joined on without repeating the token.
            p = close + 1;
            if (stricmp_ascii(binding.c_str(), "None") == 0 && training_mission() && !ask_for_binding(action)) {
                break;
            }
            continue;
        }
        const std::string waypoint = stricmp_ascii(name.c_str(), "wp") == 0 ? current_waypoint_text() : "";
        if (waypoint.empty()) {
            // An unknown token, or #wp# without a path to follow, stays as written with both
            // signs.
            out.append(open, close + 1);
        } else {
            out += waypoint;
        }
        p = close + 1;
    }
    // Adds what the loop left over: text after the last token, after a sign without a partner, or
    // after an abort.
    out += p;
    return out;
}

// Negative when event_a was born first, zero when both share a date: 300 against 500 gives -200.
int directive_order_compare(int event_a, int event_b)
{
    return Mission_events[event_a].born_on_date - Mission_events[event_b].born_on_date;
}

// ---- Directives gauge ----

HudGaugeDirectives::HudGaugeDirectives()
    : HudGauge(10, HUD_DIRECTIVES_VIEW, false, true, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeDirectives::initHeaderOffsets(int x, int y)
{
    m_header_offsets[0] = x;
    m_header_offsets[1] = y;
}

void HudGaugeDirectives::initTextStartOffsets(int x, int y)
{
    m_text_start_offsets[0] = x;
    m_text_start_offsets[1] = y;
}

void HudGaugeDirectives::load_backgrounds(const char* top, const char* middle, const char* bottom)
{
    const char* names[3] = {top, middle, bottom};
    background* pieces[3] = {&m_top, &m_middle, &m_bottom};
    for (int i = 0; i < 3; ++i) {
        pieces[i]->first_frame = bm_load_animation(names[i], &pieces[i]->num_frames);
        // A failed load leaves -1, which render checks before it draws that piece, so a missing
        // image costs the background but not the text.
        if (pieces[i]->first_frame < 0) {
            pieces[i]->first_frame = -1;
            report_warning(LOCATION, "Cannot load hud ani: %s\n", names[i]);
        }
    }
}

void HudGaugeDirectives::pageIn()
{
    bm_page_in_frames(m_top.first_frame, m_top.num_frames);
    bm_page_in_frames(m_middle.first_frame, m_middle.num_frames);
    bm_page_in_frames(m_bottom.first_frame, m_bottom.num_frames);
}

bool HudGaugeDirectives::canRender()
{
    if (!HudGauge::canRender()) {
        return false;
    }
    // A training mission shows its directives even if the player has turned the gauge off; the
    // base gauge's own conditions still come first.
    return training_mission() || hud_config_show_flag(HUD_DIRECTIVES_VIEW);
}

std::vector<HudGaugeDirectives::drawn_line> HudGaugeDirectives::layoutLines()
{
    std::vector<drawn_line> lines;
    const int count = static_cast<int>(Active_directives.size());
    // Keeps the newest entries, at the end of the list: with 7 entries and a maximum of 5 it
    // starts at index 2. Entries skipped below still use up a place. A negative maximum counts as
    // 0 and shows nothing.
    const int first = std::max(0, count - std::max(0, Hud_max_directives));
    int y = m_position_y + m_text_start_offsets[1];
    const bool team_game = (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM);
    for (int i = first; i < count; ++i) {
        const int entry = Active_directives[static_cast<std::size_t>(i)];
        const bool key_line = (entry & DIRECTIVE_KEY_LINE) != 0;
        // The key-line bit shares the integer with the event number and must be masked off before
        // it can index Mission_events.
        const int event = entry & ~DIRECTIVE_KEY_LINE;
        if (event < 0 || event >= Num_mission_events) {
            continue;
        }
        mission_event& ev = Mission_events[event];
        // In team games a directive of another team is hidden; team -1 belongs to everyone.
        if (team_game && ev.team != -1 && Net_player != nullptr && ev.team != Net_player->p_info.team) {
            continue;
        }
        std::string text;
        const gr_color* color = &Color_bright_green;
        if (key_line) {
            text = message_translate_tokens(ev.objective_key_text ? ev.objective_key_text.get() : "");
            color = &Color_normal;
        } else {
            text = ev.objective_text ? ev.objective_text.get() : "";
            if (ev.count != 0) {
                char count_text[16];
                std::snprintf(count_text, sizeof(count_text), " [%d]", ev.count);
                text += count_text;
            }
            switch (mission_event_directive_status(event)) {
            case EVENT_CURRENT:
                color = &Color_bright_white;
                break;
            case EVENT_SATISFIED: {
                color = &Color_bright_blue;
                // Turns 16.16 seconds into milliseconds in 64 bits, as the product would overflow
                // 32 bits after about 33 seconds.
                const long long since_ms = (static_cast<long long>(Missiontime) - ev.satisfied_time) * 1000 / 65536;
                // For two seconds the line changes colour every 200 ms: at 1300 ms the remainder
                // is 100 and it is blue, at 1500 ms it is 300 and it is white.
                if (since_ms >= 0 && since_ms < 2000 && since_ms % 400 >= 200) {
                    color = &Color_bright_white;
                }
                break;
            }
            case EVENT_FAILED:
                color = &Color_bright_red;
                break;
            default:
                break;
            }
        }
        int n_chars[2] = {0, 0};
        const char* starts[2] = {nullptr, nullptr};
        // Asks for at most two parts. They point into text, which ends with this pass of the loop,
        // so each is copied into its line.
        const int parts = split_str(text.c_str(), m_max_line_width, n_chars, starts, 2);
        for (int part = 0; part < parts; ++part) {
            drawn_line line;
            line.text.assign(starts[part], static_cast<std::size_t>(n_chars[part]));
            line.color = color;
            // A continued part is set 12 pixels to the right, so it does not look like a new
            // directive.
            line.x = m_position_x + m_text_start_offsets[0] + (part > 0 ? 12 : 0);
            line.y = y;
            line.event = event;
            lines.push_back(std::move(line));
            y += m_text_h;
        }
    }
    return lines;
}

void HudGaugeDirectives::render(float /*frametime*/)
{
    if (Active_directives.empty()) {
        return;
    }
    // The font must be set before layoutLines, so that the text is split to fit the font it is
    // drawn in.
    applyFont();
    const std::vector<drawn_line> lines = layoutLines();

    setGaugeColor();
    if (m_top.first_frame >= 0) {
        drawBitmap(m_top.first_frame, m_position_x, m_position_y);
    }
    drawString(m_position_x + m_header_offsets[0], m_position_y + m_header_offsets[1], XSTR("directives", 422));

    int by = m_position_y + m_middle_frame_offset_y;
    for (const drawn_line& line : lines) {
        // Drawing the text changes the current colour, so the gauge colour is set again for each
        // background strip.
        setGaugeColor();
        if (m_middle.first_frame >= 0) {
            drawBitmap(m_middle.first_frame, m_position_x, by);
        }
        gr_set_current_color(const_cast<gr_color*>(line.color));
        drawString(line.x, line.y, line.text.c_str());
        by += m_text_h;
    }
    setGaugeColor();
    // After the loop by has moved down one text height per line, so the bottom piece follows the
    // last strip: with 3 lines of height 10 it sits 30 below the first, plus its own offset.
    if (m_bottom.first_frame >= 0) {
        drawBitmap(m_bottom.first_frame, m_position_x, by + m_bottom_bg_offset);
    }
}

// ---- Training message gauge ----

HudGaugeTrainingMessages::HudGaugeTrainingMessages()
    : HudGauge(2, HUD_DIRECTIVES_VIEW, false, true, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

bool HudGaugeTrainingMessages::canRender()
{
    return HudGauge::canRender();
}

void HudGaugeTrainingMessages::render(float /*frametime*/)
{
    const training_message_display& shown = Training_message_display;
    if (Training_failure) {
        return;
    }
    // A zero timestamp means the message does not expire.
    if (shown.timestamp != 0 && stamp_passed(shown.timestamp)) {
        return;
    }
    if (shown.text.empty() || shown.num_lines <= 0) {
        return;
    }
    applyFont();
    const int line_h = gr_font_height();
    const int lines = std::min(shown.num_lines, TRAINING_MESSAGE_LINES_MAX);
    gr_set_current_color(&Color_black);
    // One line height more than the text leaves half a line above and below: 3 lines of height 10
    // give a box of 40 with text from 5 to 35.
    drawRect(m_position_x, m_position_y, 266, (lines + 1) * line_h);

    const int text_length = static_cast<int>(shown.text.size());
    // The next mark and the colour are kept outside the loop, so a colour carries over a line
    // break. Marks are read once, forwards, and must be in order of position.
    int mark = 0;
    gr_color* color = &Color_bright_blue;
    for (int i = 0; i < lines; ++i) {
        const training_message_line& line = shown.lines[i];
        // Holds both ends inside the text with end never before begin, so substr cannot be given a
        // start past the end.
        const int begin = std::clamp(line.offset, 0, text_length);
        const int end = std::clamp(line.offset + line.length, begin, text_length);
        int x = m_position_x + 8;
        const int y = m_position_y + line_h / 2 + i * line_h;
        int pos = begin;
        while (pos < end) {
            // Uses up all marks at or before pos, including those that fall between two lines. Any
            // mark left lies beyond pos, so each piece has at least one character and the loop
            // ends.
            while (mark < shown.num_marks && mark < TRAINING_MESSAGE_MARKS_MAX && shown.marks[mark].pos <= pos) {
                color = shown.marks[mark].mark == 1 ? &Color_white : &Color_bright_blue;
                ++mark;
            }
            int piece_end = end;
            if (mark < shown.num_marks && mark < TRAINING_MESSAGE_MARKS_MAX && shown.marks[mark].pos < end) {
                // Cuts the piece where the colour changes: on a line from 0 to 10 with a mark of 1
                // at position 4, characters 0 to 3 keep the old colour and 4 to 9 are white.
                piece_end = shown.marks[mark].pos;
            }
            const std::string piece = shown.text.substr(static_cast<std::size_t>(pos),
                static_cast<std::size_t>(piece_end - pos));
            gr_set_current_color(color);
            drawString(x, y, piece.c_str());
            x += text_pixel_width(piece.c_str(), static_cast<int>(piece.size()));
            pos = piece_end;
        }
    }
}
