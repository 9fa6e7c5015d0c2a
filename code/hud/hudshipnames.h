// The texts under which the HUD names a ship: its shown name, its callsign and
// its class, translated where the language asks for it. No state of their
// own; main thread only.
#pragma once

#include <cstddef>
#include <string>

class ship;

// Empty for a ship whose name is hidden (by its flag, or as a wing member of a
// team that hides wing names).
std::string hud_ship_display_name(const ship* shipp);
// A network player's callsign, the editor's entry, or the mission's callsign
// by the ship's index; empty when none.
std::string hud_ship_callsign_text(const ship* shipp);
// The editor's or the mission's alternative type name, else the class name.
std::string hud_ship_class_text(const ship* shipp);

// The texts above copied into buf of size bytes, cut to fit and always
// terminated (size 0 writes nothing).
void hud_copy_ship_name(char* buf, std::size_t size, const ship* shipp);
void hud_copy_ship_callsign(char* buf, std::size_t size, const ship* shipp);
void hud_copy_ship_class(char* buf, std::size_t size, const ship* shipp);
