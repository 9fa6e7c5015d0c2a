#include "hud/hudmessage.h"

#include <cstdarg>
#include <cstdio>

std::vector<HUD_message_data> HUD_msg_pending;

namespace {

void hud_post_message(int source, const char* format, va_list args)
{
    char text[HUD_MSG_LENGTH_MAX];
    std::vsnprintf(text, sizeof(text), format, args);
    HUD_message_data message;
    message.text = text;
    message.source = source;
    HUD_msg_pending.push_back(std::move(message));
}

} // namespace

void HUD_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    hud_post_message(HUD_SOURCE_COMPUTER, format, args);
    va_end(args);
}

void HUD_sourced_printf(int source, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    hud_post_message(source, format, args);
    va_end(args);
}
