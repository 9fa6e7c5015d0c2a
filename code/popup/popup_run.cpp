/*
 * Runs modal popups from the formatted message to the player's answer. popup_run and
 * popup_until_condition store message and labels in Popup_info, then either answer at once, when
 * nothing can be shown, or enter popup_loop. The loop opens the window and its gadgets, alternates
 * input and drawing until a result appears, and closes everything again. Popup_info, the gadgets
 * and the flag variables are shared by all popups, so popup_active bars a second one from starting
 * while one runs. Inside, negative codes tell no answer, Escape and abort apart; the public
 * functions fold them into their own return values.
 */
#include "popup/popup.h"

#include "popup/popup_local.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "graphics/startup/frame.h"
#include "io/cursor.h"
#include "io/key.h"
#include "keycontrol/keycontrol.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "ui/ui.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

int Popup_test_answer = 0;
popup_frame_hook_fn Popup_test_frame_hook;

namespace {

constexpr int POPUP_SOUND_SELECTION = 18;
constexpr int POPUP_SOUND_OPEN = 28;
constexpr int POPUP_SOUND_CLOSE = 29;
constexpr const char* POPUP_WEB_CURSOR = "cursorweb";

// What a frame's input gave: a choice (0 and up), nothing yet, Escape, or an
// abort request.
constexpr int POPUP_NOTHING = -1;
// Escape and abort have codes of their own because -1 already means that the loop goes on.
// popup_run turns both into -1 for its caller.
constexpr int POPUP_ESCAPE = -2;
constexpr int POPUP_ABORTED = -3;

// Flags of the current popup, stored by popup_take_message. They outlive the call so that
// popup_replace_text can lay the new message out in the same way.
int popup_flags = 0;
// Set by the public functions just before popup_loop and cleared at the end of popup_close.
int popup_active = 0;
// Request raised by popup_abort_active, cleared by popup_open and polled by popup_loop when it has
// no condition.
int popup_abort = 0;
// The choice Enter picks. The keyboard moves it, and popup_draw_choices sets it to whatever the
// pointer highlights.
int current_choice = 0;

// The popup's window and gadgets; one popup runs at a time.
struct popup_gadgets {
    // The other gadgets are created on this window, so it is opened before them.
    UI_PANEL window;
    UI_BUTTON buttons[POPUP_MAX_CHOICES];
    // Hidden buttons over the labels: not drawn, but a click on a label
    // picks its choice.
    UI_BUTTON regions[POPUP_MAX_CHOICES];
    UI_SLIDER2 slider;
    UI_INPUTBOX input;
    // Handle of the saved screen behind the popup, or -1 when there is none to restore or free.
    int saved_screen = -1;
};

popup_gadgets& popup_ui()
{
    // Built on first use and kept for the rest of the program, so popup_open has to set the
    // gadgets up again for each popup.
    static popup_gadgets gadgets;
    return gadgets;
}

bool popup_can_show()
{
    // Drawing needs both the graphics and the bitmap manager. When this is false, the public
    // functions answer without touching the gadgets.
    return !Kest_running && gr_inited && bm_inited;
}

// Width of the first length characters (all for -1) in the current font.
int popup_text_width(const char* text, int length = -1)
{
    // Without a current font there is nothing to measure, so a fixed width keeps the label areas
    // from collapsing.
    if (font::FontManager::getCurrentFont() == nullptr) {
        return 16;
    }
    int w = 0;
    int h = 0;
    gr_measure_string(&w, &h, text, length);
    return w;
}

// The labels without their "&", the shortcut letter that followed it and
// its place; the message; and a log line naming both.
void popup_take_message(int flags, int nchoices, const char* const* labels, const char* text)
{
    popup_flags = flags;
    Popup_info.nchoices = nchoices;
    std::string logged_labels;
    // Clears all slots, not just the nchoices in use, so a popup with one choice keeps no label or
    // shortcut from an earlier one with three.
    for (int i = 0; i < POPUP_MAX_CHOICES; ++i) {
        Popup_info.button_text[i].clear();
        Popup_info.shortcut[i] = -1;
        Popup_info.shortcut_pos[i] = -1;
    }
    for (int i = 0; i < nchoices; ++i) {
        std::string label = labels[i] != nullptr ? labels[i] : "";
        if (!logged_labels.empty()) {
            logged_labels += " | ";
        }
        logged_labels += label;
        const std::size_t mark = label.find('&');
        // Only the first "&" is taken out. "E&xit" becomes "Exit" with shortcut 'x' at place 1,
        // and "&Yes" becomes "Yes" with 'y' at place 0. An "&" at the very end is removed but
        // leaves no letter to mark, so the shortcut stays -1.
        if (mark != std::string::npos) {
            label.erase(mark, 1);
            if (mark < label.size()) {
                Popup_info.shortcut[i] = std::tolower(static_cast<unsigned char>(label[mark]));
                Popup_info.shortcut_pos[i] = static_cast<int>(mark);
            }
        }
        Popup_info.button_text[i] = label;
    }
    // A message longer than the buffer is cut to 2047 characters. The title and body lines are
    // made from this copy later, by popup_split_text_lines.
    std::snprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), "%s", text);
    Popup_info.title[0] = '\0';

    log_printf_category("Popup", "Popup (flags 0x%x): %s [%s]\n", static_cast<unsigned>(flags), Popup_info.raw_text,
        logged_labels.c_str());
}

// The answer of a popup that cannot be shown.
int popup_unshown_answer(int nchoices)
{
    // Accepts -1 and the valid choices. Anything else, POPUP_NO_TEST_ANSWER included, gives -1,
    // since no input can follow.
    if (Popup_test_answer < -1 || Popup_test_answer >= nchoices) {
        return -1;
    }
    return Popup_test_answer;
}

const char* popup_standard_label(const char* text, int id)
{
    // Until the translations are loaded, the English text is used. The first character, the "&",
    // is skipped so that the result compares with button_text, which has lost its own; an empty
    // text is returned as it is.
    const char* translated = Xstr_inited ? XSTR(text, id) : text;
    return translated[0] != '\0' ? translated + 1 : translated;
}

// Which of the five button pictures choice i of n shows.
int popup_button_picture(int i, int n, int flags)
{
    const bool special = !(flags & POPUP_FLAG_NO_SPECIAL_BUTTONS);
    if (special) {
        const char* label = Popup_info.button_text[i].c_str();
        // The label decides before the picture flags do, so a button reading "Yes" shows picture 1
        // whatever its position. The comparison ignores case and uses the translated labels.
        if (strcasecmp(label, popup_standard_label("&Ok", 503)) == 0 ||
            strcasecmp(label, popup_standard_label("&Yes", 505)) == 0) {
            return 1;
        }
        if (strcasecmp(label, popup_standard_label("&Cancel", 504)) == 0 ||
            strcasecmp(label, popup_standard_label("&No", 506)) == 0) {
            return 0;
        }
    }
    switch (n) {
    case 1:
        // For a single choice the affirmative flag wins when both picture flags are set.
        // POPUP_FLAG_NO_SPECIAL_BUTTONS switches both off here, but not in the case of two
        // choices.
        if (special && (flags & POPUP_FLAG_AFFIRMATIVE_PICTURE)) {
            return 1;
        }
        if (special && (flags & POPUP_FLAG_NEGATIVE_PICTURE)) {
            return 0;
        }
        return 2;
    case 2:
        if (i == 0 && (flags & POPUP_FLAG_NEGATIVE_PICTURE)) {
            return 0;
        }
        if (i == 1 && (flags & POPUP_FLAG_AFFIRMATIVE_PICTURE)) {
            return 1;
        }
        return i == 0 ? 2 : 3;
    default:
        // Three choices show pictures 2, 3 and 4 and ignore the picture flags.
        return 2 + i;
    }
}

// The row choice j takes: a single choice sits on row 2 with the
// affirmative picture flag.
int popup_row(int j)
{
    // Rows count from 0 here, so 1 is the middle row. popup_open and popup_draw_labels both ask
    // this function, which keeps a button, its click region and its label on the same row.
    return (Popup_info.nchoices == 1 && (popup_flags & POPUP_FLAG_AFFIRMATIVE_PICTURE)) ? 1 : j;
}

// The cursor graphics start-up loaded from "cursorweb", when there is one.
mouse_cursor* popup_web_cursor()
{
    cursor_stack* cursors = cursor_stack::get();
    if (cursors == nullptr) {
        return nullptr;
    }
    const std::size_t len = std::strlen(POPUP_WEB_CURSOR);
    for (const auto& cursor : cursors->cursors()) {
        char name[MAX_PATH_LEN] = {};
        // The name must be the cursor name itself or continue with a dot: "cursorweb.ani" matches,
        // "cursorweb2" does not. The pointer returned stays owned by the cursor stack.
        if (bm_get_filename(cursor->bitmap_handle(), name) && strncasecmp(name, POPUP_WEB_CURSOR, len) == 0 &&
            (name[len] == '\0' || name[len] == '.')) {
            return cursor.get();
        }
    }
    return nullptr;
}

void popup_open()
{
    popup_gadgets& ui = popup_ui();
    const int res = popup_res();
    const int n = Popup_info.nchoices;
    const int bx = popup_layout::Background_x[res];
    const int by = popup_layout::Background_y[res];

    ui.window.open_window(bx, by, popup_layout::Text_w[res] + 100, popup_layout::Text_h[res] + 50);
    // One choice uses entry 0, two use entry 1 and three use entry 2.
    ui.window.load_foreground(popup_layout::Background[res][n <= 1 ? 0 : n - 1]);
    // The label widths below are measured in the current font, so the font is chosen before the
    // loop.
    ui_set_font(0);

    for (int j = 0; j < n; ++j) {
        const int row = popup_row(j);
        UI_BUTTON& button = ui.buttons[j];
        button.init_button(&ui.window, popup_layout::Button_xy[res][row][0], popup_layout::Button_xy[res][row][1],
            popup_layout::Button_w, popup_layout::Button_h);
        button.load_state_bitmaps(popup_layout::Button_picture[res][popup_button_picture(j, n, popup_flags)]);
        button.use_highlight_sound();
        if (Popup_info.shortcut[j] >= 0) {
            button.assign_hotkey(Popup_info.shortcut[j]);
        }

        const int* area = popup_layout::Label_area[res][row];
        // Labels end at the left edge of their area, and the region stretches from the label's
        // start to the area's right edge. On the first row of the 640-wide layout, a label 40
        // units wide starts at 464 - 40 = 424, and its region is 510 - 424 = 86 wide.
        const int left = area[0] - popup_text_width(Popup_info.button_text[j].c_str());
        ui.regions[j].init_button(&ui.window, left, area[1], area[2] - left, area[3] - area[1]);
        ui.regions[j].hide_gadget();
    }

    mouse_cursor* web = nullptr;
    if (popup_flags & (POPUP_FLAG_WEB_CURSOR_2 | POPUP_FLAG_WEB_CURSOR_3)) {
        web = popup_web_cursor();
    }
    if (web != nullptr && (popup_flags & POPUP_FLAG_WEB_CURSOR_2) && n >= 2) {
        ui.buttons[1].hover_cursor = web;
    }
    if (web != nullptr && (popup_flags & POPUP_FLAG_WEB_CURSOR_3) && n >= 3) {
        ui.buttons[2].hover_cursor = web;
    }

    // Cleared even without a text box, so a caller never finds the text of an earlier popup.
    Popup_info.input_text.clear();
    if (popup_flags & POPUP_FLAG_INPUT) {
        // Escape clears a text first and reaches the popup once the box is
        // empty; keys the box does not take reach the popup as well.
        ui.input.create(&ui.window, popup_layout::Text_x[res], by + popup_layout::Input_offset,
            popup_layout::Text_w[res], std::max(Popup_info.max_input_len, 0), "",
            UI_INPUTBOX_FLAG_KEYTHRU | UI_INPUTBOX_FLAG_EAT_USED | UI_INPUTBOX_FLAG_ESC_CLR);
        ui.input.take_selection();
    }

    // Starts with the first choice selected and drops any abort request left from before this
    // popup.
    current_choice = 0;
    popup_abort = 0;
    // Has to come before the slider, whose range depends on nlines. In the 640-wide layout, 15
    // lines with 11 shown give a range of 4, and 11 lines or fewer give 0.
    popup_split_text_lines(&Popup_info, popup_flags);
    const int* s = popup_layout::Slider[res];
    ui.slider.init_slider(&ui.window, s[0], s[1], s[2], s[3],
        std::max(0, Popup_info.nlines - popup_layout::Max_display[res]), popup_layout::Slider_knob[res]);
    Popup_scroll_position = 0;
}

void popup_close()
{
    popup_gadgets& ui = popup_ui();
    ui_play_interface_sound(POPUP_SOUND_CLOSE);
    // Only the labels are cleared. input_text is kept, so the caller can read what was typed after
    // the popup has ended.
    for (std::string& label : Popup_info.button_text) {
        label.clear();
    }
    // Resetting the handle to -1 keeps it from being freed or restored again.
    if (ui.saved_screen >= 0) {
        gr_screen.op_free_saved_screen(ui.saved_screen);
        ui.saved_screen = -1;
    }
    ui.window.close_window();
    // Cleared last, so another popup is refused until the gadgets are fully released.
    popup_active = 0;
}

// Whether the pointer already marks a choice, so that moving the keyboard
// selection makes no sound of its own.
bool popup_pointer_marks_choice()
{
    popup_gadgets& ui = popup_ui();
    for (int i = 0; i < Popup_info.nchoices; ++i) {
        const UI_BUTTON& region = ui.regions[i];
        const UI_BUTTON& button = ui.buttons[i];
        if (region.looks_pressed() || ((region.flags & BF_HIGHLIGHTED) && !button.looks_pressed()) ||
            (button.flags & BF_HIGHLIGHTED)) {
            return true;
        }
    }
    return false;
}

void popup_move_choice(int step)
{
    const int n = Popup_info.nchoices;
    if (n > 1 && !popup_pointer_marks_choice()) {
        ui_play_interface_sound(POPUP_SOUND_SELECTION);
    }
    // Wraps at both ends. Adding n matters for step -1, because the remainder of a negative number
    // is negative: with 3 choices, going up from 0 gives (-1 + 3) % 3 = 2.
    current_choice = ((current_choice + step) % n + n) % n;
}

int popup_process_keys(int k)
{
    if (k == 0) {
        return POPUP_NOTHING;
    }
    const int c = keycode_to_ascii(k);
    for (int i = 0; i < Popup_info.nchoices; ++i) {
        // Shortcuts are tested before the navigation keys. The pressed bits are set on the button
        // as well, so it is drawn as pressed in the popup's last frame.
        if (Popup_info.shortcut[i] >= 0 && c == Popup_info.shortcut[i]) {
            popup_ui().buttons[i].set_pressed_bits();
            return i;
        }
    }

    switch (k) {
    case KEY_TAB:
    case KEY_PAD2:
    case KEY_DOWN:
        popup_move_choice(1);
        break;
    case KEY_PAD8:
    case KEY_UP:
    case KEYMOD_SHIFT | KEY_TAB:
        popup_move_choice(-1);
        break;
    case KEY_ENTER:
        // May be a choice the pointer highlighted last, not only one reached by keyboard.
        return current_choice;
    case KEY_ESC:
        // With the ignore flag, Escape is treated like any other key without a meaning here and
        // falls through to the mission controls.
        if (!(popup_flags & POPUP_FLAG_IGNORE_ESCAPE)) {
            return POPUP_ESCAPE;
        }
        break;
    default:
        break;
    }

    // The controls that stay usable while a popup is up during a mission.
    if (Game_mode & GM_IN_MISSION) {
        // Reached by every key that did not end the popup, including those that moved the
        // selection. The Ctrl modifier is removed before the key is looked up.
        action_bits_from_popup_key(k & ~KEYMOD_CTRL);
    }
    return POPUP_NOTHING;
}

int popup_frame_input(int frame)
{
    popup_gadgets& ui = popup_ui();
    // Lets the gadgets take their input first and returns the key left for the popup.
    const int k = ui.window.run_input();
    int choice = popup_process_keys(k);

    // A valid test answer only presses the button, and the click scan below turns it into the
    // result. Any other value ends the popup as Escape would, even with POPUP_FLAG_IGNORE_ESCAPE,
    // because popup_process_keys is not asked.
    if (frame == 0 && Popup_test_answer != POPUP_NO_TEST_ANSWER) {
        if (Popup_test_answer >= 0 && Popup_test_answer < Popup_info.nchoices) {
            ui.buttons[Popup_test_answer].set_pressed_bits();
        } else {
            choice = POPUP_ESCAPE;
        }
    }

    // A choice made by key takes precedence over a click in the same frame. A click on the button
    // and one on its label count alike.
    if (choice == POPUP_NOTHING) {
        for (int i = 0; i < Popup_info.nchoices; ++i) {
            if (ui.buttons[i].was_clicked() || ui.regions[i].was_clicked()) {
                choice = i;
                break;
            }
        }
    }
    if (popup_flags & POPUP_FLAG_INPUT) {
        // Copied each frame, including the one that ends the popup, so input_text holds the final
        // text when the popup returns.
        Popup_info.input_text = ui.input.text;
    }
    return choice;
}

void popup_draw_choices()
{
    popup_gadgets& ui = popup_ui();
    const int n = Popup_info.nchoices;
    bool drawn = false;
    for (int i = 0; i < n; ++i) {
        UI_BUTTON& button = ui.buttons[i];
        const UI_BUTTON& region = ui.regions[i];
        // The regions are hidden, so a press or highlight on a label is shown on the button it
        // belongs to.
        if (region.looks_pressed()) {
            button.render_frame(BUTTON_FRAME_PRESSED);
            drawn = true;
        } else if ((button.flags & BF_HIGHLIGHTED) || ((region.flags & BF_HIGHLIGHTED) && !button.looks_pressed())) {
            // Makes the selection follow the pointer, so Enter and the arrow keys continue from
            // the highlighted choice.
            current_choice = i;
            button.render_frame(BUTTON_FRAME_HIGHLIGHT);
            drawn = true;
        }
    }
    // With the pointer on no choice, the keyboard selection is highlighted instead. A single
    // choice needs no such mark.
    if (!drawn && n >= 2) {
        ui.buttons[current_choice].render_frame(BUTTON_FRAME_HIGHLIGHT);
    }
}

void popup_draw_labels()
{
    const int res = popup_res();
    gr_set_current_color(ui_color_text_normal());
    for (int i = 0; i < Popup_info.nchoices; ++i) {
        const int* area = popup_layout::Label_area[res][popup_row(i)];
        const char* label = Popup_info.button_text[i].c_str();
        // Must match the placement in popup_open, or the click region would no longer cover the
        // label.
        const int x = area[0] - popup_text_width(label);
        const int y = area[1] + popup_layout::Label_drop;
        gr_string(static_cast<float>(x), static_cast<float>(y), label, RESIZE_MENU);
        if (Popup_info.shortcut_pos[i] >= 0) {
            // The underline starts where the shortcut letter does: for "Exit" with place 1 it is
            // moved right by the width of "E", and at place 0 it stays at the label's start.
            const int under = x + (Popup_info.shortcut_pos[i] > 0 ? popup_text_width(label, Popup_info.shortcut_pos[i])
                                                                  : 0);
            gr_string(static_cast<float>(under), static_cast<float>(y), "_", RESIZE_MENU);
        }
    }
}

void popup_draw_frame(int frame)
{
    popup_gadgets& ui = popup_ui();
    if (ui.saved_screen >= 0) {
        // Puts the saved background back first, so nothing of the previous frame shows through.
        gr_screen.op_restore_screen(ui.saved_screen);
    }
    ui.window.render_window();
    // Comes after the window is rendered, so the highlight and pressed pictures lie over the
    // buttons' normal state.
    popup_draw_choices();
    // Taken from the slider before the text is drawn, because popup_draw_text chooses its first
    // line by this position.
    Popup_scroll_position = ui.slider.current_item();
    popup_draw_text(&Popup_info, popup_flags);
    popup_draw_labels();
    if (Popup_test_frame_hook) {
        // Runs once all drawing is done but before the frame is presented, so the hook can read
        // the finished picture.
        Popup_test_frame_hook(frame);
    }
    gr_present_frame();
}

// The frames of a popup from its opening to its closing; a choice, or
// POPUP_ESCAPE / POPUP_ABORTED, or the condition's value.
int popup_loop(int (*condition)())
{
    popup_gadgets& ui = popup_ui();
    popup_open();
    ui.saved_screen = -1;
    if (!(popup_flags & POPUP_FLAG_KEEP_SCREEN)) {
        // Taken before the first popup_draw_frame, so the copy shows the screen without this
        // popup's drawing. With POPUP_FLAG_KEEP_SCREEN the handle stays -1, and both the restore
        // and the free are skipped.
        ui.saved_screen = gr_screen.op_save_screen();
    }
    gr_restore_base_resolution_scale();
    Popup_in_progress = true;

    int result = POPUP_NOTHING;
    for (int frame = 0; result == POPUP_NOTHING; ++frame) {
        pump_os_events();
        if (condition != nullptr) {
            // Drawing comes first here, so the popup is already visible when the condition is
            // first asked. A condition that is met ends the loop before this frame's input is
            // read. Abort requests are not looked at in this branch.
            popup_draw_frame(frame);
            const int met = condition();
            if (met > 0) {
                result = met;
                break;
            }
            result = popup_frame_input(frame);
        } else {
            if (popup_abort) {
                result = POPUP_ABORTED;
                break;
            }
            // Input comes before drawing, so the frame that brings the answer is still shown, with
            // the chosen button pressed.
            result = popup_frame_input(frame);
            popup_draw_frame(frame);
        }
    }

    Popup_in_progress = false;
    gr_restore_base_resolution_scale();
    // Runs however the loop ended, as each way out of it only breaks or sets result.
    popup_close();
    return result;
}

// Shows the pointer for the popup; the caller's cursor state comes back with
// popup_cursor_pop.
void popup_cursor_push()
{
    cursor_stack* cursors = cursor_stack::get();
    if (cursors != nullptr) {
        // The visibility is changed on a copy of the top entry, so popping it brings the caller's
        // state back. Each push needs exactly one popup_cursor_pop.
        cursors->duplicate_top();
        cursors->set_visibility(true, false);
    }
}

void popup_cursor_pop()
{
    cursor_stack* cursors = cursor_stack::get();
    if (cursors != nullptr) {
        cursors->pop_status();
    }
}

} // namespace

int popup_run(int flags, int nchoices, ...)
{
    // Tested before anything is stored, so a refused call leaves the running popup's message and
    // labels unchanged.
    if (popup_active) {
        Int3();
        return -1;
    }
    Assertion(nchoices > 0 && nchoices <= POPUP_MAX_CHOICES, "nchoices > 0 && nchoices <= POPUP_MAX_CHOICES");
    // nchoices sets how many pointers are read from the arguments and written to labels, which
    // holds three, so a wrong count must stop here.
    if (nchoices < 1 || nchoices > POPUP_MAX_CHOICES) {
        return -1;
    }

    const char* labels[POPUP_MAX_CHOICES] = {};
    va_list args;
    va_start(args, nchoices);
    // The variable arguments are the labels, then the format, then the format's own values, as in
    // popup_run(0, 2, "&No", "&Yes", "Delete %s?", name). They must be read in this order, since
    // args is handed on to the formatter from where the loop left it.
    for (int i = 0; i < nchoices; ++i) {
        labels[i] = va_arg(args, const char*);
    }
    const char* format = va_arg(args, const char*);
    const std::string message = format != nullptr ? dialogs_vformat(format, args) : std::string();
    va_end(args);

    // Done before popup_can_show is asked, so the message reaches the log even when no popup
    // appears.
    popup_take_message(flags, nchoices, labels, message.c_str());
    if (!popup_can_show()) {
        return popup_unshown_answer(nchoices);
    }

    ui_play_interface_sound(POPUP_SOUND_OPEN);
    popup_cursor_push();
    popup_active = 1;
    const int result = popup_loop(nullptr);
    popup_cursor_pop();
    // Choices are 0 and up; Escape (-2) and an abort (-3) both become -1.
    return result < 0 ? -1 : result;
}

int popup_until_condition(int (*condition)(), const char* label, const char* format, ...)
{
    if (popup_active) {
        Int3();
        return -1;
    }
    va_list args;
    va_start(args, format);
    const std::string message = format != nullptr ? dialogs_vformat(format, args) : std::string();
    va_end(args);

    const char* labels[1] = {label};
    // Flags of 0 mean no title and no text box, and Escape works. With one label the only choice
    // is 0, so a result above 0 can only come from the condition.
    popup_take_message(0, 1, labels, message.c_str());
    if (!popup_can_show()) {
        // Nothing can wait here: the condition is asked once.
        const int met = condition != nullptr ? condition() : 0;
        // A missing condition counts as not met and gives 0, the same answer as the choice.
        return met > 0 ? met : 0;
    }

    ui_play_interface_sound(POPUP_SOUND_OPEN);
    popup_cursor_push();
    popup_active = 1;
    const int result = popup_loop(condition);
    popup_cursor_pop();
    // The choice and Escape both give 0.
    return result > 0 ? result : 0;
}

void popup_replace_text(const char* text)
{
    std::snprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), "%s", text != nullptr ? text : "");
    // Uses the flags of the running popup, so its title and fonts are chosen as before. The new
    // lines appear when the next frame is drawn.
    popup_split_text_lines(&Popup_info, popup_flags);
}

int popup_abort_active()
{
    if (popup_active) {
        // Only leaves a request. popup_loop sees it at the start of its next frame, after the
        // system events are pumped, so the popup is still open when this returns.
        popup_abort = 1;
        return 1;
    }
    return popup_abort;
}

int popup_is_active()
{
    return popup_active;
}
