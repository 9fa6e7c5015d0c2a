// What the ship action operators share: argument walking, present ships,
// wing members with the ships of the wing still to arrive, and the wing
// reference of a received record. Private to the s-expression module.
#pragma once

#include "sexp/sexp.h"

#include <functional>

class object;
class parse_object;
class ship;
struct wing;

constexpr const char* SEXP_NONE_STRING_TEXT = "<none>";
constexpr const char* SEXP_ANY_STRING_TEXT = "<any string>";

// The present ship the node names (its object in *objp when given), null for
// a ship still to arrive, gone, or no ship at all.
ship* sexp_present_ship(int node, object** objp);

// Calls on_ship for every present member of the wing, then on_waiting for
// every parse object of the wing on the arrival list (either may be empty).
void sexp_for_wing_members(wing* wingp, const std::function<void(ship*)>& on_ship,
    const std::function<void(parse_object*)>& on_waiting);

// Reads a wing's 16-bit network signature from the current record: the wing,
// or null when it names none or the record is short.
wing* sexp_read_wing_record();
