#include "network/multi_player_state.h"

// The player state packets fill this.
void multi_send_netplayer_update(net_player_record* /*pl*/) {}

// The player state packets fill this.
void multi_send_client_update(net_player_record* /*pl*/) {}

// The player state packets fill this.
void multi_send_observer_update() {}

// The player state packets fill this.
void multi_send_packet_loss_report() {}

// The player state packets fill this.
void multi_send_store_stats(int /*accepted*/) {}
