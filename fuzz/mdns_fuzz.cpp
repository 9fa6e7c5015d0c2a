// The discovery responder's readers on arbitrary bytes. An even first byte
// makes the rest a received message, handled as from a loopback sender of
// the family bit 1 chooses; its answers are built in full but go to no
// socket. An odd first byte makes the next four bytes an offset and a length
// (big-endian) and the rest a message whose record data the readers decode.
// A name read must end inside the message and stay within the name limit.
#include "network/mdns.h"

#include "osapi/dialogs.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    // Answers meant for the groups would go to the endpoint (nothing listens
    // there; the sends fail anyway without a socket). The transport is down,
    // so no socket opens, but the host name is taken.
    mdns_test_endpoint endpoint;
    endpoint.multicast_v4.sin_family = AF_INET;
    endpoint.multicast_v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endpoint.multicast_v6.sin6_family = AF_INET6;
    endpoint.multicast_v6.sin6_addr = in6addr_loopback;
    mdns_set_test_endpoint(&endpoint);
    mdns_init();
    return 0;
}

namespace
{

void handle_message(const std::uint8_t* data, std::size_t size, bool v6)
{
    if (v6) {
        sockaddr_in6 from = {};
        from.sin6_family = AF_INET6;
        from.sin6_addr = in6addr_loopback;
        from.sin6_port = htons(MDNS_PORT);
        mdns_handle_message(-1, data, size, reinterpret_cast<const sockaddr*>(&from), sizeof(from));
    } else {
        sockaddr_in from = {};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        from.sin_port = htons(MDNS_PORT);
        mdns_handle_message(-1, data, size, reinterpret_cast<const sockaddr*>(&from), sizeof(from));
    }
}

void check_name(const std::string& name)
{
    if (name.empty() || name.size() > MDNS_MAX_NAME || name.back() != '.') {
        __builtin_trap();
    }
}

void read_records(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) {
        return;
    }
    const std::size_t offset = (static_cast<std::size_t>(data[0]) << 8) | data[1];
    const std::size_t length = (static_cast<std::size_t>(data[2]) << 8) | data[3];
    const ubyte* message = data + 4;
    const std::size_t message_size = size - 4;

    std::size_t at = offset;
    std::string name;
    if (mdns_read_name(message, message_size, &at, &name)) {
        check_name(name);
        if (at <= offset || at > message_size) {
            __builtin_trap();
        }
    }
    sockaddr_in v4;
    sockaddr_in6 v6;
    mdns_record_srv srv;
    std::string text;
    mdns_read_a(message, message_size, offset, length, &v4);
    mdns_read_aaaa(message, message_size, offset, length, &v6);
    if (mdns_read_srv(message, message_size, offset, length, &srv)) {
        check_name(srv.target);
    }
    if (mdns_read_ptr(message, message_size, offset, length, &name)) {
        check_name(name);
    }
    mdns_record_address(message, message_size, offset, length, MDNS_TYPE_A, &text);
    mdns_record_address(message, message_size, offset, length, MDNS_TYPE_AAAA, &text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        handle_message(data + 1, size - 1, (data[0] & 2) != 0);
    } else {
        read_records(data + 1, size - 1);
    }
    return 0;
}
