// Handle types that Lua-defined operators hand their functions, each naming an
// entry of an engine table: a team, a mission message, a weapon class, a ship
// class, a mission variable and a game sound by index (-1 none), and a
// waypoint path by name. Their members come with their own modules' handles.
#pragma once

#include "scripting/ade.h"
#include "scripting/api/objs/sexpvar.h"
#include "scripting/api/objs/waypoint.h"

const ade_obj<int>& l_Team();
const ade_obj<int>& l_Message();
const ade_obj<int>& l_WeaponClass();
const ade_obj<int>& l_ShipClass();
const ade_obj<int>& l_SoundEntry();
