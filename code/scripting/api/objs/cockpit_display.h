// The cockpit display handles: "display_info", one display definition of a
// ship class; "cockpitdisplays", a class's list of them; "displays", the live
// displays of the player's ship; and "display", one of those. No handle owns
// what it names: a handle may hold any values, and only its validity test
// decides whether it names something.
#pragma once

#include "scripting/ade.h"

#include <cstddef>
#include <cstdint>

class object;
class ship_info;
struct cockpit_display_info;

// One display definition: a class and the position in its definition list.
struct display_info_handle {
    // The all-bits-set index names no display.
    static constexpr std::uint32_t NO_DISPLAY = 0xFFFFFFFFu;

    ship_info* m_ship_info = nullptr;
    std::uint32_t m_display_index = NO_DISPLAY;

    display_info_handle() = default;
    display_info_handle(ship_info* sip, std::uint32_t display_index)
        : m_ship_info(sip), m_display_index(display_index)
    {
    }
};

// A class is set, the index names an entry of its definition list, and the
// HUD gauge table gives the class a gauge configuration of its own.
bool display_info_handle_is_valid(const display_info_handle& handle);
// The definition the handle names; null when it is not valid.
const cockpit_display_info* display_info_handle_lookup(const display_info_handle& handle);

// A ship class's definition list, by the class's index in Ship_info.
struct cockpit_displays_handle {
    int m_ship_class = -1;

    cockpit_displays_handle() = default;
    explicit cockpit_displays_handle(int ship_class) : m_ship_class(ship_class) {}
};

// The live displays of a ship, by its object.
struct player_displays_handle {
    object* m_objp = nullptr;

    player_displays_handle() = default;
    explicit player_displays_handle(object* objp) : m_objp(objp) {}
};

// One live display: the ship's object number and object, and the position in
// the player's live displays.
struct cockpit_display_handle {
    int m_obj_num = -1;
    object* m_objp = nullptr;
    std::size_t m_display_num = static_cast<std::size_t>(-1);

    cockpit_display_handle() = default;
    cockpit_display_handle(int obj_num, object* objp, std::size_t display_num)
        : m_obj_num(obj_num), m_objp(objp), m_display_num(display_num)
    {
    }
};

const ade_obj<display_info_handle>& l_DisplayInfo();
const ade_obj<cockpit_display_handle>& l_CockpitDisplay();
const ade_obj<cockpit_displays_handle>& l_CockpitDisplayInfos();
const ade_obj<player_displays_handle>& l_CockpitDisplays();
