// Game discovery and netgame information: the netgame's state and settings
// sent from the master, and the master telling its clients that the game is
// over for them. Main thread only.
#pragma once

struct net_player_record;
class multi_packet_reader;
struct header_info;

// Master: the netgame's settings and state to one participant, or to all
// for null (the game tracker's entry is updated with them).
void multi_send_netgame_update(net_player_record* pl);

// Master: the mission to load, and the start of the mission, to one
// participant or to all (null).
void multi_send_load_mission_now(net_player_record* pl);
void multi_send_mission_start(net_player_record* pl);

// Master: PKT_SERVER_DISCONNECT to every client: the notify code, then the
// error code of the end of the game (each a signed byte, -1 none).
void multi_send_server_disconnect(int notify_code, int error_code);
// Client: the handler; the game ends with the two codes.
void multi_process_server_disconnect(multi_packet_reader& reader, header_info* hinfo);
