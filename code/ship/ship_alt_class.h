// An alternate class of a ship: a class the ship may be given in place of its
// own when classes are taken from the team loadouts. Parse objects hold them
// from the mission file; the editor keeps them on the ship to write back.
#pragma once

struct alt_class {
    int ship_class = -1;     // -1: named by a variable that names no class
    int variable_index = -1; // the string variable that named it, -1 a literal name
    bool only_if_available = false;
};
