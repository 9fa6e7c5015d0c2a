/*
 * Keeps the one table of ship texts and empties it whole.
 */
#include "mission/missionshipstrings.h"

ship_editor_strings Ship_editor_strings;

void ship_editor_strings_clear()
{
    Ship_editor_strings = ship_editor_strings();
}
