// The options of a network game: the netgame's server options, which the
// game host sets and the master spreads, each participant's local options,
// and the game host's netgame settings and mission choice that reach a
// standalone server (where the game host is not the master). All of it
// travels in PKT_MULTI_OPTIONS; PKT_MISSION_REQUEST and PKT_MISSION_FILENAME
// carry the mission choice too. Main thread only.
#pragma once

#include "network/multi.h"

// Bits of multi_server_options::flags (0x2, the server accepts pilot
// pictures, with the pilot data).
constexpr int MSO_FLAG_INGAME_XFER = 0x1;      // a joiner whose mission file differs is sent the file
constexpr int MSO_FLAG_NO_VOICE = 0x4;         // voice is off for the whole game
constexpr int MSO_FLAG_SS_LEADERS = 0x8;       // only team captains (or the game host) change ships
constexpr int MSO_FLAG_TOGGLE_TEMP_CLOSED = 0x20; // one shot: toggle the netgame's temporarily-closed flag

// Bits of multi_local_options::flags (0x1 with the pilot data, 0x10 with
// the in-game services).
constexpr int MLO_FLAG_NO_VOICE = 0x2;
constexpr int MLO_FLAG_LOCAL_BROADCAST = 0x4;
constexpr int MLO_FLAG_FLUSH_CACHE = 0x8;

// PKT_MULTI_OPTIONS codes.
constexpr int MULTI_OPTION_SERVER = 0;
constexpr int MULTI_OPTION_LOCAL = 1;
constexpr int MULTI_OPTION_START_GAME = 2;
constexpr int MULTI_OPTION_MISSION = 3;

// The wire sizes of the two records.
constexpr int MULTI_SERVER_OPTIONS_SIZE = 29;
constexpr int MULTI_LOCAL_OPTIONS_SIZE = 8;

// The synchronisation mode the game host's PKT_MISSION_REQUEST asked a
// standalone server for (-1 none yet); the mission sync screen reads it.
extern int Multi_sync_mode;

void multi_options_fill_server_defaults(multi_server_options* mso);
void multi_options_fill_local_defaults(multi_local_options* mlo);
// Copies the pilot's stored local options into dest (may be null) and the
// pilot's squad name into the local record.
void multi_options_load_local(multi_local_options* dest);

// Game host: the netgame's server options to everybody (a master) or to the
// standalone server.
void multi_options_send_server();
// A client: its local options to the master.
void multi_options_send_local();
// A game host that is not the master: the netgame's mission or campaign
// choice to the standalone server.
void multi_options_send_mission_choice(const netgame_info* ng, bool campaign);

// The field writers and readers; each moves on by the record's wire size.
class multi_packet_builder;
class multi_packet_reader;
void multi_options_write_server(multi_packet_builder& packet, const multi_server_options* mso);
void multi_options_write_local(multi_packet_builder& packet, const multi_local_options* mlo);
void multi_options_read_server(multi_packet_reader& reader, multi_server_options* mso);
void multi_options_read_local(multi_packet_reader& reader, multi_local_options* mlo);

// The receiver of PKT_MULTI_OPTIONS.
struct header_info;
void multi_options_receive(multi_packet_reader& reader, header_info* hinfo);

// Registers the handlers of PKT_MULTI_OPTIONS, PKT_MISSION_REQUEST and
// PKT_MISSION_FILENAME.
void multi_options_register_packets();
