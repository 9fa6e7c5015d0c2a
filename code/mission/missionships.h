// Ships made from the mission's parse objects: the ship the mission file
// describes, with its subsystems, weapons, damage, orders and flags, for the
// game and for the editor. Main thread only.
#pragma once

class parse_object;

// Creates the ship p describes and records it in p.ship_object. The object
// number, or -1 when the ship module could make no ship (400 ships present,
// or a class whose model does not load), which is reported.
int create_ship_from_parse_object(parse_object& p);
