// Pilot data transfer: pilot pictures and squad logos passed between the
// machines of a game. The master keeps the files it received and sends each
// one on to every other participant that lacks it; receivers take only
// pictures they do not hold yet, into data\multidata. Main thread only.
#pragma once

#include "network/multi.h"

#include "globalincs/pstypes.h"

// Per-participant state of a file.
constexpr ubyte NPD_TO_SEND = 0; // still to be sent to that participant
constexpr ubyte NPD_SENDING = 1; // a transfer to it was started
constexpr ubyte NPD_OWNER = 2;   // it is the file's owner

// One file the master received.
struct np_data {
    short player_id = -1;           // the owner
    char filename[33] = "";         // lower case
    ubyte status[MAX_PLAYERS] = {}; // by Net_players index
    ubyte used = 0;
};
constexpr int MAX_NP_DATA = 40;
// Read-only outside this module.
extern np_data Multi_data[MAX_NP_DATA];

// The server option that lets the master take pilot pictures, and the local
// option that lets a client take them.
constexpr int MSO_FLAG_ACCEPT_PIX = 0x2;
constexpr int MLO_FLAG_ACCEPT_PIX = 0x1;

// Every entry unused; the next frame makes its pass whatever the second.
void multi_data_clear_all();
// Every file is still to be sent to the participant at the index.
void multi_data_clear_player(int player_index);
// Drops the files that belong to the participant at the index.
void multi_data_drop_player(int player_index);
// The first unused entry, -1 when all are used.
int multi_data_free_slot();
// Lower-cases the name in place; whether it is a picture file (it ends in
// ".pcx").
bool multi_data_is_image_file(char* filename);
// Master: keeps a received file of the participant at the index, to pass it
// on; false when the table is full or the server takes no pictures.
bool multi_data_register(const char* filename, int player_index);
// The incoming-file decision for every file that is no mission file: accepts
// (into data\multidata, released when done) or rejects the transfer.
void multi_data_accept_incoming(int handle);
// Once per frame, acting at most once per calendar second: loads the
// participants' pictures and, on the master, starts the sends still due.
void multi_data_frame();
