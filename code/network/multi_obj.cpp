#include "network/multi_obj.h"

// The object-update code fills this.
void multi_oo_rate_frame() {}

// The object-update code fills this.
void multi_oo_server_frame() {}

// The object-update code fills this.
void multi_oo_client_send_tick() {}

// The object-update code fills this; until then no control record is due.
bool multi_oo_client_send_due()
{
    return false;
}

// The object-update code fills this.
void multi_oo_send_control_info() {}

// The object-update code fills this.
void multi_oo_advance_frame() {}

// The ship rollback fills this.
void multi_ship_record_rollback_pass() {}

// The ship rollback fills this.
void multi_ship_record_register(int /*objnum*/) {}

// The object-update code fills this.
void Multi_reset_oo_info(ushort /*net_signature*/) {}
