// The scripts' "shiptextures" handle: the textures of one ship as an array of
// map x 8 + slot (from 1), each the ship's replacement where it has one and
// the model's own texture elsewhere. Assigning an element gives that ship
// alone a replacement. The payload is the ship's object handle, but the type
// is no object type.
#pragma once

#include "scripting/api/objs/object.h"

const ade_obj<object_handle>& l_ShipTextures();

// Copies the source ship's replacement table, when it has one, into the
// destination ship (which gets a table of its own); false when the source has
// none and nothing changed.
bool ship_textures_copy(int dest_shipnum, int source_shipnum);
