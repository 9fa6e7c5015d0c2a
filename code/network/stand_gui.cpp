/*
 * Passes the network code's calls on to a window through one table of function pointers. Each
 * wrapper tests its own pointer, so a partly filled table works, and a missing hook means no
 * action or a neutral answer (false or an empty text). standalone_main hands multi_frame to the
 * window's loop and so drives the server from there. standalone_tracker_start uses no hook; it
 * starts the tracker and announces the game.
 */
#include "network/stand_gui.h"

#include "network/multi.h"
#include "network/multi_frame.h"
#include "network/multi_mvtracker.h"

#include "gamesequence/gamesequence.h"

namespace
{

// Its pointers all start null, so the wrappers may be called before any window has installed its
// hooks.
standalone_gui_hooks Standalone_hooks;

} // namespace

void standalone_set_gui_hooks(const standalone_gui_hooks& hooks)
{
    Standalone_hooks = hooks;
}

void standalone_main()
{
    // Both cases without a window, no hook and a run that returns false, leave without queueing
    // the quit event.
    if (Standalone_hooks.run == nullptr || !Standalone_hooks.run(multi_frame)) {
        return;
    }
    gameseq_queue_event(GS_EVENT_QUIT_GAME);
}

void standalone_add_log_line(const char* line)
{
    if (Standalone_hooks.add_log_line != nullptr && line != nullptr) {
        Standalone_hooks.add_log_line(line);
    }
}

void standalone_add_chat_text(const char* text, int player_index, bool with_sender)
{
    if (Standalone_hooks.add_chat_text != nullptr && text != nullptr) {
        Standalone_hooks.add_chat_text(text, player_index, with_sender);
    }
}

void standalone_add_player(const net_player_record* player)
{
    if (Standalone_hooks.add_player != nullptr && player != nullptr) {
        Standalone_hooks.add_player(player);
    }
}

// A true result tells the caller that the server was reset during this call, so state it read
// beforehand may be out of date. A null player gives false.
bool standalone_remove_player(const net_player_record* player)
{
    if (Standalone_hooks.remove_player != nullptr && player != nullptr) {
        return Standalone_hooks.remove_player(player);
    }
    return false;
}

void standalone_update_ping(const net_player_record* player)
{
    if (Standalone_hooks.update_ping != nullptr && player != nullptr) {
        Standalone_hooks.update_ping(player);
    }
}

void standalone_do_frame()
{
    if (Standalone_hooks.do_frame != nullptr) {
        Standalone_hooks.do_frame();
    }
}

void standalone_reset_window()
{
    if (Standalone_hooks.reset_window != nullptr) {
        Standalone_hooks.reset_window();
    }
}

void standalone_start_refresh()
{
    if (Standalone_hooks.start_refresh != nullptr) {
        Standalone_hooks.start_refresh();
    }
}

const char* standalone_password()
{
    // A missing hook and a null from the hook both end as an empty text, which lets
    // standalone_has_password read the first character without a test.
    const char* typed = Standalone_hooks.password != nullptr ? Standalone_hooks.password() : nullptr;
    return typed != nullptr ? typed : "";
}

bool standalone_has_password()
{
    return standalone_password()[0] != '\0';
}

bool standalone_is_banned_name(const char* callsign)
{
    return Standalone_hooks.is_banned_name != nullptr && callsign != nullptr &&
           Standalone_hooks.is_banned_name(callsign);
}

void standalone_set_state_text(const char* text)
{
    if (Standalone_hooks.set_state_text != nullptr && text != nullptr) {
        Standalone_hooks.set_state_text(text);
    }
}

void standalone_set_game_name(const char* name)
{
    // Null is passed on here, unlike in the other text setters, because it asks the window for its
    // own choice of name.
    if (Standalone_hooks.set_game_name != nullptr) {
        Standalone_hooks.set_game_name(name);
    }
}

void standalone_set_frame_rate(float frames_per_second)
{
    if (Standalone_hooks.set_frame_rate != nullptr) {
        Standalone_hooks.set_frame_rate(frames_per_second);
    }
}

void standalone_set_mission_time(float seconds)
{
    if (Standalone_hooks.set_mission_time != nullptr) {
        Standalone_hooks.set_mission_time(seconds);
    }
}

void standalone_set_framecap_text(int framecap)
{
    if (Standalone_hooks.set_framecap_text != nullptr) {
        Standalone_hooks.set_framecap_text(framecap);
    }
}

void standalone_reset_goals()
{
    if (Standalone_hooks.reset_goals != nullptr) {
        Standalone_hooks.reset_goals();
    }
}

void standalone_open_message(const char* title)
{
    if (Standalone_hooks.open_message != nullptr) {
        // A null title still opens the window; the hook receives an empty text in its place.
        Standalone_hooks.open_message(title != nullptr ? title : "");
    }
}

void standalone_set_message_line(const char* text, int line)
{
    if (Standalone_hooks.set_message_line != nullptr && text != nullptr && line >= 0 && line <= 2) {
        Standalone_hooks.set_message_line(text, line);
    }
}

void standalone_close_message()
{
    if (Standalone_hooks.close_message != nullptr) {
        Standalone_hooks.close_message();
    }
}

void standalone_set_window_title(const char* title)
{
    if (Standalone_hooks.set_window_title != nullptr && title != nullptr) {
        Standalone_hooks.set_window_title(title);
    }
}

void standalone_tracker_start()
{
    if (!Multi_options_g.lobby) {
        return;
    }
    multi_mvtracker_init();
    // The lobby flag is read again because it may have changed while the tracker was starting; the
    // game is announced only if the tracker runs and the flag still holds.
    if (Multi_mv_tracker_inited && Multi_options_g.lobby) {
        multi_mvtracker_start_game();
    }
}
