// The editor's per-ship texts: for each ship slot the alternate class name
// and the callsign it is shown with, kept as text while a mission is edited
// (the ship records keep indices into the mission's name lists).
#pragma once

#include "ship/ship_instance.h"

// An alternate class name or callsign with its terminator.
constexpr int SHIP_EDITOR_STRING_LENGTH = 33;

struct ship_editor_strings {
    char alt_class_name[MAX_SHIPS][SHIP_EDITOR_STRING_LENGTH] = {};
    char callsign[MAX_SHIPS][SHIP_EDITOR_STRING_LENGTH] = {};
};

extern ship_editor_strings Ship_editor_strings;

// Every text empty.
void ship_editor_strings_clear();
