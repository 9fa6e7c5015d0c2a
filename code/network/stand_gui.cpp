#include "network/stand_gui.h"

#include "network/multi.h"
#include "network/multi_local.h"

#include "localization/localize.h"

namespace {

standalone_gui_hooks Standalone_hooks;

} // namespace

void standalone_set_gui_hooks(const standalone_gui_hooks& hooks)
{
    Standalone_hooks = hooks;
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

void standalone_remove_player(const net_player_record* player)
{
    if (Standalone_hooks.remove_player != nullptr && player != nullptr) {
        Standalone_hooks.remove_player(player);
    }
}

void standalone_do_frame()
{
    if (Standalone_hooks.do_frame != nullptr) {
        Standalone_hooks.do_frame();
    }
}

const char* standalone_password()
{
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

// The standalone window fills these; until then the start-up and reset have
// nothing to show, and only the netgame's side of the game name is set.

void standalone_set_state_text(const char* /*text*/) {}

void standalone_set_game_name(const char* text)
{
    const char* name = text;
    if (name == nullptr) {
        name = Multi_options_g.std_name[0] != '\0' ? Multi_options_g.std_name : XSTR("Standalone Server", 916);
    }
    multi_copy_text(Netgame.name, sizeof(Netgame.name), name);
}

void standalone_reset_window() {}

void standalone_reset_goals() {}

void standalone_start_refresh() {}

void standalone_set_frame_rate(float /*value*/) {}

void standalone_set_mission_time(float /*value*/) {}

void standalone_open_message(const char* /*title*/) {}

void standalone_set_message_line(const char* /*text*/, int /*line*/) {}

void standalone_close_message() {}

void standalone_update_ping(const net_player_record* /*player*/) {}
