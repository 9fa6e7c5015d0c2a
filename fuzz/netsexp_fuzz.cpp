// Received operator records on arbitrary bytes: the packet is loaded and
// walked record by record, each item read as a kind the input's first byte
// and the item's position choose, until the record or the packet runs out.
// Reports throw and end the input; assertions are findings.
#include "network/multi_sexp.h"

#include "globalincs/switches.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "osapi/dialogs.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Cmdline_noninteractive = false;
    dialog_exception_mode = true;
    obj_init();
    return 0;
}

namespace {

// Reads one item of the kind; false when the record has no such item left.
bool read_item(sexp_network_packet& packet, int kind)
{
    switch (kind % 7) {
    case 0: {
        int value = 0;
        return packet.get_int(value);
    }
    case 1: {
        float value = 0.0f;
        return packet.get_float(value);
    }
    case 2: {
        bool value = false;
        return packet.get_bool(value);
    }
    case 3: {
        char buffer[32];
        return packet.get_string(buffer, sizeof(buffer));
    }
    case 4: {
        std::string text;
        return packet.get_string(text);
    }
    case 5: {
        int shipnum = -1;
        return packet.get_ship(shipnum);
    }
    default: {
        parse_object* p_objp = nullptr;
        ushort value = 0;
        return packet.get_parse_object(p_objp) || packet.get_ushort(value);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const int choice = data[0];
    sexp_network_packet packet;
    packet.load_received(data + 1, static_cast<int>(size - 1));
    try {
        for (int record = 0; packet.get_next_operator() != -1; ++record) {
            for (int item = 0; read_item(packet, choice + record + item); ++item) {
                if (packet.record_bytes_left() < 0 || packet.packet_bytes_left() < 0) {
                    __builtin_trap();
                }
            }
        }
    } catch (const os::dialogs::DialogException&) {
        // A report ends the input.
    }
    return 0;
}
