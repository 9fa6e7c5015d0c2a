#include "network/stand_gui.h"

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

void standalone_set_message_line(const char* text, int line)
{
    if (Standalone_hooks.set_message_line != nullptr && text != nullptr && line >= 0 && line <= 2) {
        Standalone_hooks.set_message_line(text, line);
    }
}
