/*
 * Shares image files among the players of a game: the master records accepted files in Multi_data
 * and passes them on to the others. An entry ties a file name to its sender's id and holds one
 * status per player slot: NPD_TO_SEND, NPD_SENDING, or NPD_OWNER for the sender.
 * multi_data_accept_incoming decides about an offered transfer, where only the master registers
 * the file. multi_data_frame, called repeatedly, has the sends started that are due.
 */
#include "network/multi_data.h"

#include "network/multi_local.h"
#include "network/multi_xfer.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "missionui/chatbox.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

np_data Multi_data[MAX_NP_DATA];

namespace {

// The calendar second of the last pass of the frame, -1 before the first.
std::int64_t Last_pass = -1;

constexpr const char* IMAGE_EXTENSION = ".pcx";

// The connected participant on the reliable socket, -1 when none.
int player_on_socket(int socket)
{
    // Players without a reliable socket hold -1, so a socket of -1 would otherwise match one of
    // them.
    if (socket < 0) {
        return -1;
    }
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if (MULTI_CONNECTED(Net_players[i]) && Net_players[i].reliable_socket == socket) {
            return i;
        }
    }
    return -1;
}

void accept(int handle)
{
    multi_xfer_set_dir(handle, CF_TYPE_MULTI_CACHE);
    multi_xfer_toggle_flags(handle, XFER_RELEASE_WHEN_DONE);
}

void reject(int handle)
{
    multi_xfer_toggle_flags(handle, XFER_REJECTED);
}

void send_due_files()
{
    for (np_data& entry : Multi_data) {
        // While a transfer of this name exists, perhaps still arriving, the entry waits. The test
        // stands outside the player loop, so one pass can start sends to several players.
        if (!entry.used || multi_xfer_find_by_name(entry.filename) != -1) {
            continue;
        }
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            const net_player_record& np = Net_players[i];
            if (!MULTI_CONNECTED(np) || &np == Net_player || np.reliable_socket == -1 ||
                entry.status[i] != NPD_TO_SEND) {
                continue;
            }
            const int handle = multi_xfer_start_send(np.reliable_socket, entry.filename, CF_TYPE_MULTI_CACHE,
                                                     XFER_RELEASE_WHEN_DONE | XFER_ONE_AT_A_TIME);
            // A failed start leaves NPD_TO_SEND in place, so a later pass tries again.
            if (handle < 0) {
                log_printf_category("Network", "Failed to send data file! Trying again later...\n");
            } else {
                entry.status[i] = NPD_SENDING;
            }
        }
    }
}

} // namespace

void multi_data_clear_all()
{
    for (np_data& entry : Multi_data) {
        // The other fields stay stale until multi_data_register replaces the whole entry.
        entry.used = 0;
    }
    // A new game's first frame makes its pass at once.
    Last_pass = -1;
}

void multi_data_clear_player(int player_index)
{
    if (player_index < 0 || player_index >= MAX_PLAYERS) {
        return;
    }
    for (np_data& entry : Multi_data) {
        // Makes the files in the table due for whoever holds this slot next; unused entries are
        // marked too.
        entry.status[player_index] = NPD_TO_SEND;
    }
}

void multi_data_drop_player(int player_index)
{
    if (player_index < 0 || player_index >= MAX_PLAYERS) {
        return;
    }
    // Entries are matched by id, not by slot, so this must run while the player's record still
    // holds the id.
    const short id = Net_players[player_index].player_id;
    for (np_data& entry : Multi_data) {
        if (entry.used && entry.player_id == id) {
            entry.used = 0;
        }
    }
}

int multi_data_free_slot()
{
    for (int i = 0; i < MAX_NP_DATA; ++i) {
        if (!Multi_data[i].used) {
            return i;
        }
    }
    return -1;
}

bool multi_data_is_image_file(char* filename)
{
    Assertion(filename != nullptr, "filename != NULL");
    if (filename == nullptr) {
        return false;
    }
    // The caller's buffer is changed, so the later cache lookup and registration see the
    // lower-case name. The cast keeps negative char values out of tolower, where they are
    // undefined.
    for (char* c = filename; *c != '\0'; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    // The extension must end the name: one that merely holds ".pcx" could
    // be any kind of file.
    const std::size_t length = std::strlen(filename);
    const std::size_t ext = std::strlen(IMAGE_EXTENSION);
    return length > ext && std::strcmp(filename + length - ext, IMAGE_EXTENSION) == 0;
}

bool multi_data_register(const char* filename, int player_index)
{
    const int slot = multi_data_free_slot();
    if (slot < 0) {
        log_printf_category("Network", "Could not get free np_data slot! yikes!\n");
        return false;
    }
    if (!(Netgame.options.flags & MSO_FLAG_ACCEPT_PIX)) {
        log_printf_category("Network", "Server not accepting pilot pic because we don't want 'em!\n");
        return false;
    }
    if (filename == nullptr || player_index < 0 || player_index >= MAX_PLAYERS) {
        return false;
    }
    np_data& entry = Multi_data[slot];
    // Clears what an earlier use left in the slot, above all its statuses.
    entry = np_data();
    std::snprintf(entry.filename, sizeof(entry.filename), "%s", filename);
    entry.used = 1;
    entry.player_id = Net_players[player_index].player_id;
    // Keeps send_due_files from returning the file to its sender.
    entry.status[player_index] = NPD_OWNER;
    return true;
}

void multi_data_accept_incoming(int handle)
{
    char* filename = multi_xfer_file_name(handle);
    if (filename == nullptr) {
        log_printf_category("Network", "Could not get file xfer filename! wacky...!\n");
        return;
    }
    const int sender = player_on_socket(multi_xfer_socket(handle));
    if (!multi_data_is_image_file(filename)) {
        log_printf_category("Network", "Not accepting xfer request because its not a valid data file!\n");
        reject(handle);
        return;
    }
    const cfile_location found = cfile_find_location(filename, CF_TYPE_MULTI_CACHE);
    // A copy found at a non-zero offset does not count as a duplicate, and the checks go on.
    if (found.found && found.offset == 0) {
        log_printf_category("Network", "Not accepting file xfer because a duplicate exists!\n");
        reject(handle);
        // The master still passes the sender's file on to the others.
        if (multi_am_master() && sender >= 0) {
            multi_data_register(filename, sender);
        }
        return;
    }
    if (multi_am_master()) {
        // The sender must be known because the entry is tied to its player id and slot.
        if (sender < 0) {
            log_printf_category("Network", "Could not find player for incoming player data stream!\n");
            reject(handle);
        } else if (multi_data_register(filename, sender)) {
            accept(handle);
        } else {
            reject(handle);
        }
        return;
    }
    if (Net_player != nullptr && (Net_player->p_info.options.flags & MLO_FLAG_ACCEPT_PIX)) {
        accept(handle);
        log_printf_category("Network", "Client receiving xfer handle %d\n", handle);
    } else {
        log_printf_category("Network", "Client not accepting files because we don't want 'em!\n");
        reject(handle);
    }
}

void multi_data_frame()
{
    const std::int64_t now = multi_calendar_seconds();
    // At 60 frames a second about one call in 60 gets past this. The test is for equality, so a
    // clock set back still lets a pass through.
    if (now == Last_pass) {
        return;
    }
    if (bm_inited) {
        load_network_pilot_pictures();
    }
    Last_pass = now;
    if (multi_am_master()) {
        send_due_files();
    }
}
