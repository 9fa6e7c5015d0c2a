// File transfer between the machines of a game: whole files (the mission
// file, pilot pictures and squad logos) travel over a peer's reliable
// connection in checksummed chunks, stop and wait, and a received file takes
// its own name only once its checksum matches. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"

struct cfile_stream;
class multi_packet_reader;

// Bits of multi_xfer_entry::flags; 0 is a free record.
constexpr int XFER_USED = 0x1;
constexpr int XFER_SENDING = 0x2;
constexpr int XFER_RECEIVING = 0x4;
constexpr int XFER_HEADER_DUE = 0x8; // the header still has to go out
constexpr int XFER_STREAMING = 0x10; // the header went out; data follow each acknowledgement
constexpr int XFER_FILE_OPEN = 0x20; // receiving: the temporary file is open
constexpr int XFER_ALL_SENT = 0x40;  // sending: every chunk and the final went out
constexpr int XFER_DONE = 0x80;
constexpr int XFER_FAILED = 0x100;
constexpr int XFER_TIMED_OUT = 0x200;
constexpr int XFER_STARTED = 0x400;            // a queued send has been started
constexpr int XFER_RELEASE_WHEN_DONE = 0x8000; // the record frees itself when the transfer ends
constexpr int XFER_REJECTED = 0x10000;         // receiving: the incoming-file decision refused it
constexpr int XFER_ONE_AT_A_TIME = 0x20000;    // sending: waits for other started ones to the socket

// What multi_xfer_status reports.
constexpr int MULTI_XFER_NONE = -1; // no such transfer
constexpr int MULTI_XFER_SUCCESS = 0;
constexpr int MULTI_XFER_FAIL = 1;
constexpr int MULTI_XFER_TIMEDOUT = 3;
constexpr int MULTI_XFER_IN_PROGRESS = 4;
constexpr int MULTI_XFER_QUEUED = 5;

// PKT_FILE_XFER codes.
constexpr ubyte MULTI_XFER_CODE_ACK = 0;
constexpr ubyte MULTI_XFER_CODE_NAK = 1; // refusal or abort
constexpr ubyte MULTI_XFER_CODE_HEADER = 2;
constexpr ubyte MULTI_XFER_CODE_DATA = 3;
constexpr ubyte MULTI_XFER_CODE_FINAL = 4;

// The longest file name a transfer carries; a received name must be a plain
// name of at most this many characters.
constexpr int MULTI_XFER_MAX_FILENAME = 32;
// The temporary name of a file being received: this prefix and the name.
constexpr const char* MULTI_XFER_TEMP_PREFIX = "_mvx_";
// Without a packet for this long a transfer times out.
constexpr int MULTI_XFER_TIMEOUT_MS = 10000;
// A data packet holds at most this minus (name length + 4) bytes of the file.
constexpr int MULTI_XFER_CHUNK_BASE = 490;

// One transfer; its index in Multi_xfer_entry is its handle.
constexpr int MAX_XFER_ENTRIES = 60;
struct multi_xfer_entry {
    int flags = 0;
    char filename[MULTI_XFER_MAX_FILENAME + 1] = "";
    char temp_name[MULTI_XFER_MAX_FILENAME + 11] = ""; // receiving: the prefix and the name
    cfile_stream* file = nullptr;                      // owned while open
    int size = 0;
    int bytes_done = 0;
    ushort checksum = 0;
    int socket = -1; // the peer's reliable connection
    stamp timeout = -1;
    int force_dir = 0;    // receiving: the path type the file is written to
    ushort signature = 0; // chosen by the sender; with the socket it names the transfer on both sides
};
// Read-only outside this module.
extern multi_xfer_entry Multi_xfer_entry[MAX_XFER_ENTRIES];

// Every record free, the incoming-file decision of the in-game services, and
// received files into data\multidata by default. When a netgame is set up.
void multi_xfer_setup();
// Releases every record and clears the table: the game is left or reset.
void multi_xfer_clear_all();
// Received files go to data\multidata again.
void multi_xfer_restore_default_dir();

// Starts sending the file (at most MULTI_XFER_MAX_FILENAME characters) of
// the path type to the peer's reliable socket, with extra flags
// (XFER_ONE_AT_A_TIME, XFER_RELEASE_WHEN_DONE); the header leaves at the next frame. The handle, -1 when the
// table is full or the file cannot be opened, measured or summed.
int multi_xfer_start_send(int socket, const char* filename, int path_type, int extra_flags);
// One of the MULTI_XFER_ values above.
int multi_xfer_status(int handle);
// Frees a record: its file closed, the temporary file of a receiving record
// that did not succeed deleted. Invalid handles and unnamed records are
// ignored.
void multi_xfer_release(int handle);
// Ends a transfer at once as failed. A record without XFER_RELEASE_WHEN_DONE stays
// readable as failed until its owner releases it.
void multi_xfer_cancel(int handle);
// Once per frame: queued sends started, headers sent, time-outs.
void multi_xfer_frame();

// The handler of PKT_FILE_XFER behind its type byte, from the peer on that
// reliable socket; reads the whole packet whatever it does with it.
void multi_xfer_handle_packet(multi_packet_reader& reader, int socket);
// Registers the dispatcher's handler of PKT_FILE_XFER.
void multi_xfer_register_packets();

// The first used record with the file name (without case), -1 when none;
// 0 for a null or empty name.
int multi_xfer_find_by_name(const char* filename);
// The record's peer socket (-1) and file name (null) for an invalid handle
// or an unnamed record. The incoming-file decisions may lower-case the name
// in place.
int multi_xfer_socket(int handle);
char* multi_xfer_file_name(int handle);
// Flips the bits of a used, named record (the incoming-file decisions set
// XFER_RELEASE_WHEN_DONE or XFER_REJECTED with it).
void multi_xfer_toggle_flags(int handle, int bits);
// The path type a used, named receiving record writes to (not negative).
void multi_xfer_set_dir(int handle, int path_type);

// Whether the name is one a received file may take: not empty, at most
// MULTI_XFER_MAX_FILENAME characters, no folder separator, drive colon or
// "..", and no control characters.
bool multi_xfer_plain_file_name(const char* filename);

// The signature the next transfer takes; it counts on from there, wrapping
// from 0xFFFF to 0.
ushort multi_xfer_next_signature();
void multi_xfer_set_next_signature(ushort signature);
