// The multiplayer frame: once per game frame while a network game exists it
// pumps the transport, reads and dispatches what arrived, keeps the reliable
// connections and their participants consistent, paces the periodic state
// packets, checks a client's contact with its server and the mission's
// limits, and gives every multiplayer module its turn in a fixed order.
// Main thread only.
#pragma once

#include "network/multi.h"

#include "io/timer.h"

// When on, the local record's view follows the player's camera every frame.
extern bool eye_update;
// The master's schedule of PKT_CLIENT_UPDATE per player index (-1 unset).
extern stamp Multi_client_update_stamps[MAX_PLAYERS];

void multi_frame();
// The checks of the reliable connections: a dropped connection, or one that
// never came within 15 calendar seconds of the acceptance, removes its
// participant; a client whose server connection dropped leaves.
void multi_check_reliable_connections();
// Master: takes one new reliable connection and ties it to the participant
// of its address and port; one from nobody's address is closed.
void multi_accept_connections();
// Client: notes whether the server is silent, and outside a mission asks the
// player to wait for it or leave.
void multi_client_contact_check();
// 1 while the server has been silent longer than 4 s in a mission (netgame
// states 3 and 5) or 40 s otherwise, else 0.
int multi_server_silent();
// The contact-lost popup's condition: 0 while the server is silent, 2 once
// it is heard again. It keeps the network frame running.
int multi_contact_popup_check();
// The frame's calendar timers and client-update stamps back at their start,
// the contact check at rest; part of the level set-up.
void multi_frame_reset_timers();
