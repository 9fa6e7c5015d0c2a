// Training messages and directives as the HUD shows them: the training
// failure flag, the training message being shown with its lines and colour
// marks, the list of active directives, the translation of key and waypoint
// tokens in training texts, and the two HUD gauges that draw the training
// message box and the directives list. The mission's event processing fills
// the state; the gauges only read it. Main thread only.
#pragma once

#include "hud/hudgauge.h"
#include "io/timer.h"

#include <string>
#include <vector>

// Set when the trainee has failed; while set no training message is drawn.
extern bool Training_failure;
void training_fail();

// The training message being shown: its text, the lines it is split into
// (each a start offset into the text and a length in bytes) and the colour
// marks that switch between normal (0) and highlighted (1) text at a text
// offset, in increasing order. timestamp 0 shows the message until it is
// replaced; a passed stamp ends it.
constexpr int TRAINING_MESSAGE_LINES_MAX = 10;
constexpr int TRAINING_MESSAGE_MARKS_MAX = 20;
struct training_message_line {
    int offset = 0;
    int length = 0;
};
struct training_message_mark {
    int pos = 0;
    int mark = 0; // 0 normal, 1 highlighted
};
struct training_message_display {
    std::string text;
    int num_lines = 0;
    training_message_line lines[TRAINING_MESSAGE_LINES_MAX];
    int num_marks = 0;
    training_message_mark marks[TRAINING_MESSAGE_MARKS_MAX];
    stamp timestamp = 0;
};
extern training_message_display Training_message_display;

// The directives shown: event indices, oldest first. An entry with
// DIRECTIVE_KEY_LINE set shows the event's key text instead of its objective.
constexpr int DIRECTIVE_KEY_LINE = 1 << 30;
extern std::vector<int> Active_directives;

// Empties the display state, the directives and the failure flag.
void training_mission_reset();

// The text with its tokens replaced: "$key$" (a key in English as
// keycode_to_text writes it, with optional Alt and Shift prefixes) becomes the
// current binding of the action whose default key it is, "#wp#" the number of
// the player's current waypoint. A token that names nothing stays as written.
// In a training mission an action without binding asks the player to bind one
// or to end the mission.
std::string message_translate_tokens(const char* text);

// Orders directives oldest first: the difference of the events' birth stamps.
int directive_order_compare(int event_a, int event_b);

// The list of the mission's directives in a box of three background pieces.
class HudGaugeDirectives : public HudGauge {
public:
    HudGaugeDirectives();

    // Loads the three background animations; each that fails is warned about.
    void load_backgrounds(const char* top, const char* middle, const char* bottom);
    void initHeaderOffsets(int x, int y);
    void initMiddleFrameOffsetY(int y) { m_middle_frame_offset_y = y; }
    void initBottomBgOffset(int offset) { m_bottom_bg_offset = offset; }
    void initTextStartOffsets(int x, int y);
    void initTextHeight(int h) { m_text_h = h; }
    void initMaxLineWidth(int w) { m_max_line_width = w; }

    void render(float frametime) override;
    bool canRender() override;
    void pageIn() override;

    // One text line as render draws it, in the gauge's base coordinates.
    struct drawn_line {
        std::string text;
        const gr_color* color = nullptr;
        int x = 0;
        int y = 0;
        int event = -1;
    };
    // The lines render draws now, in drawing order.
    std::vector<drawn_line> layoutLines();

private:
    struct background {
        int first_frame = -1;
        int num_frames = 0;
    };
    background m_top;
    background m_middle;
    background m_bottom;
    int m_header_offsets[2] = {0, 0};
    int m_middle_frame_offset_y = 0;
    int m_bottom_bg_offset = 0;
    int m_text_start_offsets[2] = {0, 0};
    int m_text_h = 0;
    int m_max_line_width = 0;
};

// The box of the training message being shown.
class HudGaugeTrainingMessages : public HudGauge {
public:
    HudGaugeTrainingMessages();

    void render(float frametime) override;
    bool canRender() override;
    void pageIn() override {}
};
