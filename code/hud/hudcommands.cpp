/*
 * Turns a radar range index into its localized label, 0 and 1 giving fixed distances and other
 * values "infinity", and copies it out when a buffer is given.
 */
#include "hud/hudcommands.h"

#include "hud/hudets.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "playerman/player.h"
#include "localization/localize.h"

#include <cstring>


const char* radar_range_name(int range, char* result)
{
    const char* text = nullptr;
    switch (range) {
    case 0:
        text = XSTR("2000 M", 246);
        break;
    case 1:
        text = XSTR("10,000 M", 247);
        break;
    default:
        text = XSTR("infinity", 248);
        break;
    }
    if (result != nullptr) {
        std::strcpy(result, text);
    }
    return text;
}
