/*
 * Moves whole files between machines over the reliable connection, one piece at a time: header,
 * chunks and a final packet, each sent only after the peer acknowledged the one before. All
 * transfers, both ways, live in one table of records, and a handle is an index into it.
 * multi_xfer_start_send prepares a record, multi_xfer_frame sends its header and watches the
 * time-outs, and from then on incoming packets drive the transfer through
 * multi_xfer_handle_packet. A receiver writes to a temporary file and gives it its real name once
 * the checksum agrees. multi_xfer_setup has to run before files are received, since it installs
 * the function that judges them.
 */
#include "network/multi_xfer.h"

#include "network/multi.h"
#include "network/multi_ingame_services.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_packet.h"
#include "network/vlnet2.h"

#include "cfile/cfile.h"
#include "parse/string_utils.h"
#include "playerman/player.h"

#include <cstdio>
#include <cstring>

// A slot is free while XFER_USED is clear. Slots are reused, so a handle kept after its release
// may name a different transfer.
multi_xfer_entry Multi_xfer_entry[MAX_XFER_ENTRIES];

namespace {

using xfer_decision = void (*)(int handle);

// Asked about each incoming file after its record is filled and before anything is written. It
// refuses by setting XFER_REJECTED on the record; while null, no file is refused this way.
xfer_decision Receive_decision = nullptr;
// Copied into a receiving record when its header arrives, so a change affects later headers and
// not transfers under way.
int Default_receive_dir = CF_TYPE_MULTI_CACHE;
// The number the next send gets; it wraps from 65535 to 0. multi_xfer_setup leaves it alone, so
// numbering goes on across set-ups.
ushort Next_signature = 0;

bool valid_handle(int handle)
{
    return handle >= 0 && handle < MAX_XFER_ENTRIES;
}

// A used record with a name: what the queries and setters accept.
multi_xfer_entry* named_entry(int handle)
{
    if (!valid_handle(handle)) {
        return nullptr;
    }
    multi_xfer_entry* xe = &Multi_xfer_entry[handle];
    return (xe->flags & XFER_USED) && xe->filename[0] != '\0' ? xe : nullptr;
}

// Gives the lowest free index, or -1 when the table is full. It reserves nothing: the slot counts
// as free until the caller sets XFER_USED.
int free_entry()
{
    for (int i = 0; i < MAX_XFER_ENTRIES; ++i) {
        if (!(Multi_xfer_entry[i].flags & XFER_USED)) {
            return i;
        }
    }
    return -1;
}

// Clearing the pointer lets release, cancel and clear run one after another on the same record
// without closing the file twice.
void close_file(multi_xfer_entry& xe)
{
    if (xe.file != nullptr) {
        cfile_close(xe.file);
        xe.file = nullptr;
    }
}

void clear_entry(multi_xfer_entry& xe)
{
    // Has to come before the assignment, which would overwrite the pointer and leave the file
    // open.
    close_file(xe);
    xe = multi_xfer_entry();
}

// Cuts a name that is too long and still terminates it. A null text gives an empty name, which
// named_entry refuses.
void copy_name(char* dest, std::size_t capacity, const char* text)
{
    std::snprintf(dest, capacity, "%s", text != nullptr ? text : "");
}

// Transfer packets skip the per-player buffers: each goes to the peer's
// reliable connection at once, charged to nobody.
void send_packet(const multi_packet_builder& packet, int socket)
{
    vlnet_rel_send(socket, packet.data(), packet.size(), -1);
}

// Acknowledgement, refusal and final consist of just the code and the signature, so they share
// this sender.
void send_code(ubyte code, ushort signature, int socket)
{
    multi_packet_builder packet(PKT_FILE_XFER);
    packet.add_ubyte(code);
    packet.add_ushort(signature);
    send_packet(packet, socket);
}

// The order of the fields must match the reads in multi_xfer_handle_packet.
void send_header(const multi_xfer_entry& xe)
{
    Assertion(std::strlen(xe.filename) <= UINT8_MAX, "strlen(xe->filename) <= UINT8_MAX");
    multi_packet_builder packet(PKT_FILE_XFER);
    packet.add_ubyte(MULTI_XFER_CODE_HEADER);
    packet.add_ushort(xe.signature);
    packet.add_string(xe.filename);
    packet.add_int(xe.size);
    packet.add_ushort(xe.checksum);
    send_packet(packet, xe.socket);
}

void delete_temp_file(const multi_xfer_entry& xe)
{
    // Only process_header fills temp_name, so a sending record never deletes its source here.
    // force_dir must still be the folder in which the temporary file was opened.
    if (xe.temp_name[0] != '\0') {
        cfile_delete(xe.temp_name, xe.force_dir);
    }
}

void cancel_entry(int handle);

// The next chunk on an acknowledgement; the final once the file is out.
void send_next_piece(int handle)
{
    multi_xfer_entry& xe = Multi_xfer_entry[handle];
    log_printf_category("Network", "+");
    // With room for 400 bytes and a file of 1000, the acknowledgements draw chunks of 400, 400 and
    // 200, and the next one draws the final. An empty file goes from the header's acknowledgement
    // straight to the final.
    if (xe.bytes_done < xe.size) {
        // The name's length shrinks the chunk: a name of 8 characters leaves MULTI_XFER_CHUNK_BASE
        // - 12 bytes. The name doesn't change during a transfer, so neither does the room.
        const int room = MULTI_XFER_CHUNK_BASE - (static_cast<int>(std::strlen(xe.filename)) + 4);
        const int left = xe.size - xe.bytes_done;
        const int chunk = left < room ? left : room;
        xe.bytes_done += chunk;
        ubyte data[MULTI_XFER_CHUNK_BASE];
        // A missing file or a chunk that is not positive counts as a failed read and ends the
        // transfer below.
        const int got = xe.file != nullptr && chunk > 0 ? cfread(data, 1, chunk, xe.file) : 0;
        if (got <= 0) {
            // Sent before the cancel, which may release the record and with it the signature and
            // socket used here.
            send_code(MULTI_XFER_CODE_NAK, xe.signature, xe.socket);
            cancel_entry(handle);
            return;
        }
        multi_packet_builder packet(PKT_FILE_XFER);
        packet.add_ubyte(MULTI_XFER_CODE_DATA);
        packet.add_ushort(xe.signature);
        packet.add_ushort(static_cast<ushort>(got));
        packet.add_bytes(data, got);
        send_packet(packet, xe.socket);
        // Restarted with each chunk, so the time-out measures the peer's silence and not the
        // length of the whole transfer.
        xe.timeout = stamp_from_now(MULTI_XFER_TIMEOUT_MS);
        return;
    }
    // Makes process_ack take the next acknowledgement as the one for the final. XFER_STREAMING
    // stays set beside it.
    xe.flags |= XFER_ALL_SENT;
    xe.timeout = stamp_from_now(MULTI_XFER_TIMEOUT_MS);
    send_code(MULTI_XFER_CODE_FINAL, xe.signature, xe.socket);
}

// Ends a transfer on this side only. No packet goes out from here, so a caller that wants the peer
// to know sends the refusal first.
void cancel_entry(int handle)
{
    multi_xfer_entry& xe = Multi_xfer_entry[handle];
    xe.flags &= ~(XFER_STREAMING | XFER_FILE_OPEN | XFER_ALL_SENT);
    xe.flags |= XFER_FAILED;
    // Closed before the deletion below, because some platforms refuse to delete an open file.
    close_file(xe);
    if ((xe.flags & XFER_RECEIVING) && xe.filename[0] != '\0') {
        delete_temp_file(xe);
    }
    // -1 means no time-out is running.
    xe.timeout = -1;
    if (xe.flags & XFER_RELEASE_WHEN_DONE) {
        multi_xfer_release(handle);
    }
    // Otherwise the record stays, readable as failed, until its owner
    // releases it: a join watching a mission transfer must see the failure.
}

// A queued send waits while another started one-at-a-time send to the same
// socket exists.
bool queue_blocked(int handle)
{
    const multi_xfer_entry& xe = Multi_xfer_entry[handle];
    // All four bits must be set, so receiving records and sends outside the queue don't block. If
    // slots 0 and 1 both wait for socket 7, the frame starts 0, and 1 then finds it started and
    // waits. A finished or failed send keeps these bits and so blocks until its record is
    // released.
    const int started = XFER_USED | XFER_SENDING | XFER_ONE_AT_A_TIME | XFER_STARTED;
    for (int i = 0; i < MAX_XFER_ENTRIES; ++i) {
        const multi_xfer_entry& other = Multi_xfer_entry[i];
        if (i != handle && other.socket == xe.socket && (other.flags & started) == started) {
            return true;
        }
    }
    return false;
}

// The record a packet other than a header is for: a sending record for
// acknowledgements and refusals, a receiving one for data and the final,
// still under way, of that socket and signature.
int find_entry(ubyte code, ushort signature, int socket)
{
    // Each machine numbers its own sends, so both ends of a socket may use signature 5 at once.
    // The code tells them apart: an acknowledgement of 5 belongs to our send, data for 5 to the
    // file we receive.
    const int side = code == MULTI_XFER_CODE_ACK || code == MULTI_XFER_CODE_NAK ? XFER_SENDING : XFER_RECEIVING;
    for (int i = 0; i < MAX_XFER_ENTRIES; ++i) {
        const multi_xfer_entry& xe = Multi_xfer_entry[i];
        if ((xe.flags & XFER_USED) && (xe.flags & side) && !(xe.flags & (XFER_DONE | XFER_FAILED)) &&
            xe.socket == socket && xe.signature == signature) {
            return i;
        }
    }
    return -1;
}

void log_unknown_entry(ubyte code, ushort signature, int socket)
{
    log_printf_category("Network", "MULTI XFER : Could not find xfer entry for incoming data!\n");
    multi_log_printf("MULTI XFER : Could not find xfer entry for incoming data :");
    multi_log_printf(": sig == %d", signature);
    multi_log_printf(": xfer header == %d", code);
    const int index = find_player_by_socket(socket);
    const player* pl = index >= 0 ? Net_players[index].m_player : nullptr;
    if (pl != nullptr) {
        multi_log_printf(": player == %s", pl->callsign);
    } else {
        multi_log_printf(": player == unknown");
    }
    multi_log_printf(code == MULTI_XFER_CODE_ACK || code == MULTI_XFER_CODE_NAK ? ": sending" : ": receiving");
}

void process_header(ushort signature, const char* name, int size, ushort checksum, int socket)
{
    // The slot is looked for first, so a full table refuses the file before any record or file is
    // touched.
    const int handle = free_entry();
    if (handle < 0) {
        send_code(MULTI_XFER_CODE_NAK, signature, socket);
        return;
    }
    // The name builds the paths deleted, written and renamed below: only a
    // plain name within the size a record holds is taken, and only a size a
    // file can have.
    if (!multi_xfer_plain_file_name(name) || size < 0) {
        log_printf_category("Network", "MULTI XFER : refusing incoming file with unusable name or size %d\n", size);
        send_code(MULTI_XFER_CODE_NAK, signature, socket);
        return;
    }
    multi_xfer_entry& xe = Multi_xfer_entry[handle];
    xe = multi_xfer_entry();
    xe.flags = XFER_USED | XFER_RECEIVING;
    xe.size = size;
    xe.checksum = checksum;
    xe.socket = socket;
    xe.signature = signature;
    xe.timeout = stamp_from_now(MULTI_XFER_TIMEOUT_MS);
    copy_name(xe.filename, sizeof(xe.filename), name);
    // The partial file carries a prefixed name, so unfinished data never appears under the real
    // one.
    std::snprintf(xe.temp_name, sizeof(xe.temp_name), "%s%s", MULTI_XFER_TEMP_PREFIX, name);
    log_printf_category("Network", "MULTI XFER : converted filename %s to %s\n", xe.filename, xe.temp_name);
    xe.force_dir = Default_receive_dir;

    // Called once the record has its flags, name and folder: the decision gets only the handle,
    // and the queries and setters accept only a used, named record. A folder it sets with
    // multi_xfer_set_dir replaces the default before the file is opened.
    if (Receive_decision != nullptr) {
        Receive_decision(handle);
    }

    if (!(xe.flags & XFER_REJECTED)) {
        // An older copy goes now, whatever becomes of this transfer.
        cfile_delete(xe.filename, CF_TYPE_MULTI_CACHE);
        cfile_delete(xe.filename, CF_TYPE_MISSIONS);
        xe.file = cfile_open(LOCATION, xe.temp_name, "wb", CFILE_NORMAL, xe.force_dir);
        if (xe.file != nullptr) {
            xe.flags |= XFER_FILE_OPEN;
            // This acknowledgement draws the first chunk, so it goes out only when the file is
            // open to take it.
            send_code(MULTI_XFER_CODE_ACK, signature, socket);
            log_printf_category("Network", "MULTI XFER : AFTER HEADER %s\n", xe.filename);
            return;
        }
    }
    // Reached by a rejection and by a file that could not be opened. The record is cleared at
    // once, so no failed status remains on this side.
    send_code(MULTI_XFER_CODE_NAK, signature, socket);
    clear_entry(xe);
}

void process_data(int handle, const ubyte* data, int length)
{
    multi_xfer_entry& xe = Multi_xfer_entry[handle];
    log_printf_category("Network", ".");
    // Never more than the header announced: data past the size refuse the
    // transfer rather than grow the file.
    const bool fits = length <= xe.size - xe.bytes_done;
    // With size 1000 and 900 bytes done, a chunk of 150 exceeds the 100 left and is refused as 50
    // bytes too many. An empty chunk skips the write and is still acknowledged; a write that
    // stores fewer bytes than asked is a failure.
    if (fits && (xe.flags & XFER_FILE_OPEN) && xe.file != nullptr &&
        (length == 0 || cfile_write(data, 1, length, xe.file) == length)) {
        xe.bytes_done += length;
        send_code(MULTI_XFER_CODE_ACK, xe.signature, xe.socket);
        xe.timeout = stamp_from_now(MULTI_XFER_TIMEOUT_MS);
        return;
    }
    if (!fits) {
        log_printf_category("Network", "MULTI XFER : file %s got %d bytes beyond its size %d, refusing it\n",
                            xe.filename, xe.bytes_done + length - xe.size, xe.size);
    }
    // The answer goes first because the cancel may release the record.
    send_code(MULTI_XFER_CODE_NAK, xe.signature, xe.socket);
    cancel_entry(handle);
}

void process_final(int handle)
{
    multi_xfer_entry& xe = Multi_xfer_entry[handle];
    log_printf_category("Network", "\n");
    // The file is flushed and closed before it is opened again for the checksum, so that the sum
    // covers the last bytes written too.
    if (xe.file != nullptr) {
        cfile_flush(xe.file);
    }
    close_file(xe);
    xe.flags &= ~XFER_FILE_OPEN;

    ushort computed = 0;
    bool summed = false;
    if (cfile_stream* check = cfile_open(LOCATION, xe.temp_name, "rt", CFILE_NORMAL, xe.force_dir)) {
        summed = cfile_compute_checksum(check, &computed, nullptr) == 1;
        cfile_close(check);
    }
    // The success of the sum is tested as well as its value: a file that could not be opened
    // leaves computed at 0, which would match an announced checksum of 0.
    if (!summed || computed != xe.checksum) {
        xe.flags |= XFER_FAILED;
        log_printf_category("Network", "MULTI XFER : file %s failed checksum %d %d!\n", xe.temp_name, xe.checksum,
                            computed);
        delete_temp_file(xe);
        // No answer: the sender runs into its time-out.
        clear_entry(xe);
        return;
    }
    log_printf_category("Network", "MULTI XFER : renaming xferred file from %s to %s (chksum %d %d)\n", xe.temp_name,
                        xe.filename, xe.checksum, computed);
    // Both names are in the record's folder. The sender hears of success only after the rename, so
    // its XFER_DONE means the file is in place here.
    if (cfile_rename(xe.temp_name, xe.filename, xe.force_dir) == CF_RENAME_SUCCESS) {
        xe.flags |= XFER_DONE;
        log_printf_category("Network", "MULTI XFER : SUCCESSFULLY TRANSFERRED FILE %s (%d bytes)\n", xe.filename,
                            xe.size);
        send_code(MULTI_XFER_CODE_ACK, xe.signature, xe.socket);
    } else {
        xe.flags |= XFER_FAILED;
        log_printf_category("Network", "FAILED TO TRANSFER FILE (could not rename temp file %s)\n", xe.temp_name);
        delete_temp_file(xe);
        send_code(MULTI_XFER_CODE_NAK, xe.signature, xe.socket);
    }
    // Comes after the answers, which need the record's signature and socket. Without the flag the
    // record stays, so that its owner can read the outcome and release it.
    if (xe.flags & XFER_RELEASE_WHEN_DONE) {
        multi_xfer_release(handle);
    }
}

void process_ack(int handle)
{
    multi_xfer_entry& xe = Multi_xfer_entry[handle];
    // Tested before XFER_STREAMING, which is still set at this point; the other order would send a
    // second final instead of finishing. A record whose header has not gone out has neither flag
    // and ignores the acknowledgement.
    if (xe.flags & XFER_ALL_SENT) {
        xe.flags &= ~XFER_ALL_SENT;
        xe.flags |= XFER_DONE;
        log_printf_category("Network", "MULTI XFER : Successfully sent file %s\n", xe.filename);
        if (xe.flags & XFER_RELEASE_WHEN_DONE) {
            multi_xfer_release(handle);
        }
    } else if (xe.flags & XFER_STREAMING) {
        send_next_piece(handle);
    }
}

// The peer of a packet: on the master the reliable socket of the sender's
// record, on a client the connection to the server. A client takes transfer
// packets from its server alone, so that no other participant can write
// into the server's transfers.
int packet_socket(const header_info* hinfo)
{
    // A result of -1 makes multi_xfer_handle_packet drop the packet after reading it.
    if (Net_player == nullptr || hinfo->id < 0) {
        return -1;
    }
    if (Net_player->flags & NETINFO_FLAG_AM_MASTER) {
        const int index = net_player_index_by_id(hinfo->id);
        return index >= 0 ? Net_players[index].reliable_socket : -1;
    }
    return multi_from_server(hinfo) ? Net_player->reliable_socket : -1;
}

void process_file_xfer(multi_packet_reader& reader, header_info* hinfo)
{
    // Only connected participants get here.
    Assertion(hinfo->id >= 0, "header_info->id >= 0");
    multi_xfer_handle_packet(reader, packet_socket(hinfo));
}

} // namespace

// Overwrites the records without closing their files, so no transfer may have one open:
// multi_xfer_clear_all has to come first where transfers may exist.
void multi_xfer_setup()
{
    for (multi_xfer_entry& xe : Multi_xfer_entry) {
        xe = multi_xfer_entry();
    }
    Receive_decision = multi_mission_file_receive;
    Default_receive_dir = CF_TYPE_MULTI_CACHE;
}

void multi_xfer_clear_all()
{
    // The release also deletes the temporary files of unfinished receptions. It skips records
    // without a name, which the second loop clears.
    for (int i = 0; i < MAX_XFER_ENTRIES; ++i) {
        multi_xfer_release(i);
    }
    for (multi_xfer_entry& xe : Multi_xfer_entry) {
        clear_entry(xe);
    }
}

void multi_xfer_restore_default_dir()
{
    Default_receive_dir = CF_TYPE_MULTI_CACHE;
}

// Opens and measures the file but sends nothing: the header goes out in a later multi_xfer_frame.
// Returns the handle, or -1 when the table is full or the file can't be opened, measured or
// summed.
int multi_xfer_start_send(int socket, const char* filename, int path_type, int extra_flags)
{
    const int handle = free_entry();
    if (handle < 0 || filename == nullptr) {
        return -1;
    }
    multi_xfer_entry& xe = Multi_xfer_entry[handle];
    xe = multi_xfer_entry();
    copy_name(xe.filename, sizeof(xe.filename), filename);
    xe.file = cfile_open(LOCATION, xe.filename, "rb", CFILE_NORMAL, path_type);
    if (xe.file == nullptr) {
        log_printf_category("Network", "MULTI XFER : Could not open file %s on xfer send!\n", xe.filename);
        clear_entry(xe);
        return -1;
    }
    xe.size = cfilelength(xe.file);
    if (xe.size == -1) {
        log_printf_category("Network", "MULTI XFER : Could not get file length for file %s on xfer send\n",
                            xe.filename);
        clear_entry(xe);
        return -1;
    }
    if (cfile_compute_checksum(xe.file, &xe.checksum, nullptr) != 1) {
        log_printf_category("Network", "MULTI XFER : Could not get file checksum for file %s on xfer send\n",
                            xe.filename);
        clear_entry(xe);
        return -1;
    }
    log_printf_category("Network", "MULTI XFER : Got file %s checksum of %d\n", xe.filename, xe.checksum);
    // Computing the checksum has read through the file, and the chunks are read from the current
    // position, so it must go back to the start.
    cfile_seek(xe.file, 0, CF_SEEK_SET);

    // Taken only after every check has passed, so a failed start uses up no number.
    xe.signature = Next_signature++;
    xe.bytes_done = 0;
    xe.socket = socket;
    // Setting XFER_USED last keeps the slot free on all the failure paths above.
    xe.flags = extra_flags | XFER_USED | XFER_SENDING | XFER_HEADER_DUE;
    return handle;
}

// A record with XFER_RELEASE_WHEN_DONE is gone as soon as its transfer succeeds or is cancelled,
// so its outcome can't be read here: the handle gives MULTI_XFER_NONE, or the state of a newer
// transfer in that slot.
int multi_xfer_status(int handle)
{
    if (!valid_handle(handle) || !(Multi_xfer_entry[handle].flags & XFER_USED)) {
        return MULTI_XFER_NONE;
    }
    const int flags = Multi_xfer_entry[handle].flags;
    // Tested before failure, so a transfer that timed out and was then cancelled still reports the
    // time-out.
    if (flags & XFER_TIMED_OUT) {
        return MULTI_XFER_TIMEDOUT;
    }
    if (flags & XFER_FAILED) {
        return MULTI_XFER_FAIL;
    }
    if (flags & XFER_DONE) {
        return MULTI_XFER_SUCCESS;
    }
    if ((flags & XFER_ONE_AT_A_TIME) && !(flags & XFER_STARTED)) {
        return MULTI_XFER_QUEUED;
    }
    return MULTI_XFER_IN_PROGRESS;
}

// Also drops a transfer still under way, without telling the peer. An unused or unnamed record is
// left alone.
void multi_xfer_release(int handle)
{
    multi_xfer_entry* xe = named_entry(handle);
    if (xe == nullptr) {
        return;
    }
    close_file(*xe);
    // After XFER_DONE the temporary file has already been renamed, so there is none to delete.
    if ((xe->flags & XFER_RECEIVING) && !(xe->flags & XFER_DONE)) {
        delete_temp_file(*xe);
    }
    xe->socket = -1;
    clear_entry(*xe);
}

// The record stays in use as failed until it is released, unless it has XFER_RELEASE_WHEN_DONE.
void multi_xfer_cancel(int handle)
{
    if (valid_handle(handle) && (Multi_xfer_entry[handle].flags & XFER_USED)) {
        cancel_entry(handle);
    }
}

// Starts queued sends, sends headers that are due and marks time-outs. Chunks don't depend on it:
// they follow the acknowledgements.
void multi_xfer_frame()
{
    for (int i = 0; i < MAX_XFER_ENTRIES; ++i) {
        multi_xfer_entry& xe = Multi_xfer_entry[i];
        if (!(xe.flags & XFER_USED) || (xe.flags & (XFER_DONE | XFER_FAILED | XFER_TIMED_OUT))) {
            continue;
        }
        if ((xe.flags & XFER_ONE_AT_A_TIME) && !(xe.flags & XFER_STARTED)) {
            // Skipping here also holds back the header, which multi_xfer_start_send already marked
            // as due.
            if (queue_blocked(i)) {
                continue;
            }
            xe.flags |= XFER_STARTED | XFER_HEADER_DUE;
            log_printf_category("Network", "MULTI_XFER : Starting xfer send for queued entry %s\n", xe.filename);
        }
        // A receiving record never has a header due, so for it only the time-out below applies.
        // For a sender the time-out starts with the header, so waiting in the queue doesn't count.
        if (xe.flags & XFER_HEADER_DUE) {
            send_header(xe);
            xe.timeout = stamp_from_now(MULTI_XFER_TIMEOUT_MS);
            xe.flags &= ~XFER_HEADER_DUE;
            xe.flags |= XFER_STREAMING;
        } else if (xe.timeout != -1 && xe.timeout != 0 && stamp_passed(xe.timeout)) {
            // Without XFER_RELEASE_WHEN_DONE the record is only marked: its file stays open until
            // the owner cancels or releases it.
            xe.flags |= XFER_TIMED_OUT;
            if (xe.flags & XFER_RELEASE_WHEN_DONE) {
                cancel_entry(i);
            }
        }
    }
}

// Reads the whole packet before acting on it, then finds the transfer by code, signature and
// socket.
void multi_xfer_handle_packet(multi_packet_reader& reader, int socket)
{
    const ubyte code = reader.get_ubyte();
    const ushort signature = reader.get_ushort();
    char name[255] = "";
    int size = 0;
    ushort checksum = 0;
    const ubyte* data = nullptr;
    int length = 0;
    if (code == MULTI_XFER_CODE_HEADER) {
        reader.get_string(name, sizeof(name));
        size = reader.get_int();
        checksum = reader.get_ushort();
    } else if (code == MULTI_XFER_CODE_DATA) {
        length = reader.get_ushort();
        data = reader.get_bytes(length);
    }
    // One check covers all the reads above, so a packet cut short changes no record and gets no
    // answer.
    if (reader.failed()) {
        return;
    }
    // A packet from no connection belongs to no transfer and may start none.
    if (socket < 0) {
        log_printf_category("Network", "MULTI XFER : ignoring a transfer packet from no reliable connection\n");
        return;
    }

    // A header is handled here because it creates its record; the other known codes need an
    // existing one. Unknown codes stop here and never reach find_entry.
    switch (code) {
    case MULTI_XFER_CODE_HEADER:
        process_header(signature, name, size, checksum, socket);
        return;
    case MULTI_XFER_CODE_ACK:
    case MULTI_XFER_CODE_NAK:
    case MULTI_XFER_CODE_DATA:
    case MULTI_XFER_CODE_FINAL:
        break;
    default:
        log_printf_category("Network", "MULTI XFER : ignoring packet with unknown code %d\n", code);
        return;
    }
    const int handle = find_entry(code, signature, socket);
    if (handle < 0) {
        log_unknown_entry(code, signature, socket);
        return;
    }
    switch (code) {
    case MULTI_XFER_CODE_ACK:
        process_ack(handle);
        break;
    case MULTI_XFER_CODE_NAK:
        // No answer to a refusal: the peer has already given up the transfer.
        cancel_entry(handle);
        break;
    case MULTI_XFER_CODE_DATA:
        process_data(handle, data, length);
        break;
    // Only the final can get here, since the first switch let no other code through.
    default:
        process_final(handle);
        break;
    }
}

void multi_xfer_register_packets()
{
    multi_register_packet_handler(PKT_FILE_XFER, process_file_xfer);
}

// Gives the first match in either direction, ignoring case. Finished and failed records match too
// until they are released.
int multi_xfer_find_by_name(const char* filename)
{
    if (filename == nullptr || filename[0] == '\0') {
        return 0;
    }
    for (int i = 0; i < MAX_XFER_ENTRIES; ++i) {
        const multi_xfer_entry& xe = Multi_xfer_entry[i];
        if ((xe.flags & XFER_USED) && stricmp_ascii(xe.filename, filename) == 0) {
            return i;
        }
    }
    return -1;
}

int multi_xfer_socket(int handle)
{
    const multi_xfer_entry* xe = named_entry(handle);
    return xe != nullptr ? xe->socket : -1;
}

// The pointer leads into the table itself: a write through it changes the record, and a release
// empties the name.
char* multi_xfer_file_name(int handle)
{
    multi_xfer_entry* xe = named_entry(handle);
    return xe != nullptr ? xe->filename : nullptr;
}

// Flips the bits and doesn't set them: a bit already set is cleared, and a second call undoes the
// first. Flags 5 toggled with 4 become 1.
void multi_xfer_toggle_flags(int handle, int bits)
{
    if (multi_xfer_entry* xe = named_entry(handle)) {
        xe->flags ^= bits;
    }
}

// For a received file this belongs in the receive decision, before the file is opened: the
// checksum, rename and deletion later look in the same field for the temporary file.
void multi_xfer_set_dir(int handle, int path_type)
{
    multi_xfer_entry* xe = named_entry(handle);
    if (xe == nullptr) {
        return;
    }
    Assertion(path_type > CF_TYPE_ANY, "Multi_xfer_entry[handle].force_dir > CF_TYPE_ANY");
    // Repeats the assertion's test, so a folder out of range is ignored even where assertions
    // don't stop the program.
    if (path_type > CF_TYPE_ANY) {
        xe->force_dir = path_type;
    }
}

bool multi_xfer_plain_file_name(const char* filename)
{
    if (filename == nullptr || filename[0] == '\0') {
        return false;
    }
    const std::size_t length = std::strlen(filename);
    // A name of exactly MULTI_XFER_MAX_FILENAME characters passes. Two dots in a row are refused
    // anywhere, so "a..b" fails as well as "../b".
    if (length > static_cast<std::size_t>(MULTI_XFER_MAX_FILENAME) || std::strstr(filename, "..") != nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        // Unsigned, so that bytes from 0x80 up are not negative and don't count as control
        // characters. "map.txt" passes; "c:map.txt" fails on the colon.
        const unsigned char c = static_cast<unsigned char>(filename[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

ushort multi_xfer_next_signature()
{
    return Next_signature;
}

// Takes effect with the next multi_xfer_start_send; records already in the table keep their
// signatures.
void multi_xfer_set_next_signature(ushort signature)
{
    Next_signature = signature;
}
