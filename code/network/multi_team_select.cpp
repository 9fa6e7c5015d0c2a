#include "network/multi_team_select.h"

#include "network/multi.h"

std::vector<multi_ts_record> Multi_ts_sent;

namespace {

void keep(multi_ts_record record)
{
    if (Multi_ts_sent.size() >= MULTI_TS_SENT_MAX) {
        Multi_ts_sent.erase(Multi_ts_sent.begin());
    }
    Multi_ts_sent.push_back(std::move(record));
}

} // namespace

int multi_ts_slot_locked(int /*slot*/, int /*player_index*/)
{
    return 0;
}

void send_wss_request_packet(short player_id, int from_bank, int from_list, int to_bank, int to_list, int slot,
    int ship_class, int mode)
{
    multi_ts_record record;
    record.kind = Multi_ts_kind::Wss_request;
    record.player_id = player_id;
    const int values[7] = {from_bank, from_list, to_bank, to_list, slot, ship_class, mode};
    for (int i = 0; i < 7; ++i) {
        record.values[i] = values[i];
    }
    keep(std::move(record));
}

void send_wss_update_packet(int team, const ubyte* data, int size)
{
    if (data == nullptr || size < 0 || size > WSS_UPDATE_DATA_MAX) {
        log_printf("Loadout update of %d bytes not sent\n", size);
        return;
    }
    multi_ts_record record;
    record.kind = Multi_ts_kind::Wss_update;
    record.team = team;
    record.data.assign(data, data + size);
    keep(std::move(record));
}

void multi_send_chat_text(int mode, const net_player_record* pl, const char* text)
{
    multi_ts_record record;
    record.kind = Multi_ts_kind::Chat_text;
    record.mode = mode;
    record.to_player = pl != nullptr ? static_cast<int>(pl - Net_players) : -1;
    record.text = text != nullptr ? text : "";
    keep(std::move(record));
}

// The team selection fills this.
void multi_ts_release_departed() {}

// The team selection fills this; until then no ship has a slot.
bool multi_ts_team_and_slot(const char* /*ship_name*/, int* team, int* slot)
{
    if (team != nullptr) {
        *team = -1;
    }
    if (slot != nullptr) {
        *slot = -1;
    }
    return false;
}
