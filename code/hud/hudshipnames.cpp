/*
 * Builds the text the HUD shows for a ship's name, callsign or class, and can copy it into a
 * caller's buffer. The string functions choose a source by game state (network player, editor
 * strings while Kest_running is set, mission data), then pass it through the German or Polish
 * rewrite. The copying functions call them and only cut the result to size.
 */
#include "hud/hudshipnames.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionplayers.h"
#include "mission/missionshipstrings.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstring>

namespace {

// Runs the language's ship-name rewrite over the text.
std::string translated_ship_text(const std::string& text)
{
    if (!Lang_is_german && !Lang_is_polish) {
        return text;
    }
    // The rewrite works in place on a fixed buffer: text beyond NAME_LENGTH - 1 characters is cut
    // first, and the zero fill keeps it terminated. In other languages the text returns above,
    // uncut.
    char buf[NAME_LENGTH] = {};
    std::strncpy(buf, text.c_str(), sizeof(buf) - 1);
    if (Lang_is_german) {
        translate_target_name_german(buf);
    } else {
        translate_target_name_polish(buf);
    }
    return buf;
}

std::string class_name(const ship* shipp)
{
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    return sip.flags[Ship::Class_Flags::Has_display_name] ? sip.display_name : sip.name;
}

void copy_bounded(char* buf, std::size_t size, const std::string& text)
{
    if (buf == nullptr || size == 0) {
        return;
    }
    // One byte is kept for the terminator: size 8 and "Hercules" copy min(7, 8) = 7 characters,
    // giving "Hercule".
    const std::size_t len = std::min(size - 1, text.size());
    std::memcpy(buf, text.data(), len);
    buf[len] = '\0';
}

} // namespace

std::string hud_ship_display_name(const ship* shipp)
{
    // The range test must precede the Iff_teams lookup. A ship in no wing keeps its name even on a
    // team that hides wing names.
    const bool hidden_wing = shipp->team >= 0 && shipp->team < MAX_IFFS &&
                             (Iff_teams[shipp->team].iff_flags & IFFF_WING_NAME_HIDDEN) && shipp->wingnum >= 0;
    if (hidden_wing || shipp->flags[Ship::Ship_Flags::Hide_ship_name]) {
        return {};
    }
    const char* name = ship_display_name(shipp);
    if (!Disable_builtin_translations && (Lang_is_german || Lang_is_polish)) {
        return translated_ship_text(name);
    }
    return name;
}

std::string hud_ship_callsign_text(const ship* shipp)
{
    // A network player's callsign wins over the other sources and is returned without the language
    // rewrite.
    if ((Game_mode & GM_MULTIPLAYER) && shipp->objnum >= 0) {
        const int np = net_player_index_for_object(shipp->objnum);
        if (np >= 0 && Net_players[np].m_player != nullptr) {
            return Net_players[np].m_player->callsign;
        }
    }
    std::string text;
    if (Kest_running) {
        // The slot comes from pointer subtraction, so shipp has to point into Ships and not at a
        // copy.
        const int index = static_cast<int>(shipp - Ships);
        if (index >= 0 && index < MAX_SHIPS) {
            text = Ship_editor_strings.callsign[index];
        }
    } else if (shipp->callsign_index >= 0) {
        text = mission_callsign_name(shipp->callsign_index);
    }
    return translated_ship_text(text);
}

std::string hud_ship_class_text(const ship* shipp)
{
    std::string text;
    if (Kest_running) {
        const int index = static_cast<int>(shipp - Ships);
        if (index >= 0 && index < MAX_SHIPS) {
            text = Ship_editor_strings.alt_class_name[index];
        }
        if (text.empty()) {
            text = class_name(shipp);
        }
    } else if (shipp->alt_class_name_index >= 0) {
        text = mission_alt_type_name(shipp->alt_class_name_index);
    } else {
        text = class_name(shipp);
    }
    return translated_ship_text(text);
}

void hud_copy_ship_name(char* buf, std::size_t size, const ship* shipp)
{
    copy_bounded(buf, size, hud_ship_display_name(shipp));
}

void hud_copy_ship_callsign(char* buf, std::size_t size, const ship* shipp)
{
    copy_bounded(buf, size, hud_ship_callsign_text(shipp));
}

void hud_copy_ship_class(char* buf, std::size_t size, const ship* shipp)
{
    copy_bounded(buf, size, hud_ship_class_text(shipp));
}
