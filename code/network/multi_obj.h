// Object updates and ship rollback: the master's paced updates of every
// ship to each client, the clients' control records, and the frame ring the
// rollback of late shots reads. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

// Master, every frame in a mission: the update pacing and the updates.
void multi_oo_rate_frame();
void multi_oo_server_frame();
// Client: the pacing of its control records; the due test lowers the flag
// it reports.
void multi_oo_client_send_tick();
bool multi_oo_client_send_due();
void multi_oo_send_control_info();
// Every frame in a mission: the frame ring moves on by one.
void multi_oo_advance_frame();
// Master, every frame in a mission: late shots are replayed in the past.
void multi_ship_record_rollback_pass();

// Makes the update records of the ship's network signature.
void multi_ship_record_register(int objnum);
// One signature's update records back at their start (a respawned ship).
void Multi_reset_oo_info(ushort net_signature);
