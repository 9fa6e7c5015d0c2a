// HUD messages: texts posted by any subsystem for the HUD's message gauges,
// each with a source kind (0 for the engine's own notices through HUD_printf,
// 2 for refusals and notices of the controls, 7 for chat). So far a posted
// message waits in the pending buffer; the gauges that show and the history
// that keeps them come with the HUD message gauges.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

constexpr int HUD_MSG_LENGTH_MAX = 2048;

constexpr int HUD_SOURCE_COMPUTER = 0;

// One posted message.
struct HUD_message_data {
    QRT_string text;
    int source = HUD_SOURCE_COMPUTER;
    int x = 0;
};

// The messages posted and not yet shown, oldest first.
extern std::vector<HUD_message_data> HUD_msg_pending;

// Formats at most HUD_MSG_LENGTH_MAX - 1 characters and posts them.
void HUD_printf(const char* format, ...) KEST_PRINTF_FORMAT(1, 2);
void HUD_sourced_printf(int source, const char* format, ...) KEST_PRINTF_FORMAT(2, 3);
