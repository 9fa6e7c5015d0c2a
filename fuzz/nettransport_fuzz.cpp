// The transport's readers on arbitrary bytes. An input whose first byte is
// even is a run of datagrams, each a length byte and that many bytes (the
// last takes what is left), sorted into the receive queues as the read pass
// sorts what it receives; every queue is then drained in arrival order and
// each taken payload must be one that was queued. An odd first byte makes
// the rest an address text for the host and port splitter and the numeric
// address test (never the resolver, which could ask a name server).
// Assertions are findings.
#include "network/vlnet2.h"

#include "osapi/dialogs.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    return 0;
}

namespace {

void sort_datagrams(const std::uint8_t* data, std::size_t size)
{
    sockaddr_in6 from = {};
    from.sin6_family = AF_INET6;
    from.sin6_port = htons(7808);
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = data[at++];
        if (length == 0 || at + length > size) {
            length = size - at;
        }
        vlnet_sort_datagram(data + at, static_cast<int>(length), from);
        at += length;
    }
    ubyte payload[MAX_TOP_LAYER_PACKET_SIZE];
    for (int kind = 0; kind < VLNET_NUM_TYPES; ++kind) {
        for (;;) {
            sockaddr_in6 sender = {};
            socklen_t sender_length = sizeof(sender);
            if (vlnet_select(nullptr, nullptr, nullptr, kind) != 1) {
                break;
            }
            const int got = vlnet_recvfrom(kind, payload, reinterpret_cast<sockaddr*>(&sender), &sender_length);
            if (got <= 0 || got >= MAX_TOP_LAYER_PACKET_SIZE || !vlnet_sockaddr_same(&sender, &from)) {
                __builtin_trap();
            }
        }
    }
}

void split_text(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string host;
    std::string port;
    if (vlnet_split_host_port(text.c_str(), &host, &port)) {
        if (host.size() + port.size() > text.size()) {
            __builtin_trap();
        }
        (void)vlnet_is_numeric_addr(host.c_str());
    }
    (void)vlnet_is_numeric_addr(text.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        sort_datagrams(data + 1, size - 1);
    } else {
        split_text(data + 1, size - 1);
    }
    return 0;
}
