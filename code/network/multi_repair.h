// Rearming and repairing by support ships in a network game: the master
// sends every step of a service, and each client replays it. Main thread
// only.
#pragma once

class object;

// Repair codes of PKT_REPAIR_INFO.
constexpr int REPAIR_INFO_BEGIN = 1;
constexpr int REPAIR_INFO_END = 2;
constexpr int REPAIR_INFO_UPDATE = 3;
constexpr int REPAIR_INFO_QUEUE = 4;
constexpr int REPAIR_INFO_ABORT = 5;
constexpr int REPAIR_INFO_BROKEN = 6;
constexpr int REPAIR_INFO_WARP_ADD = 7;
constexpr int REPAIR_INFO_WARP_REMOVE = 8;
constexpr int REPAIR_INFO_ONWAY = 9;
constexpr int REPAIR_INFO_KILLED = 10;
constexpr int REPAIR_INFO_COMPLETE = 11;

// Master only: the step to every client; the repaired object must be a ship
// other than the support object (null: none).
void multi_broadcast_repair_info(int code, object* repaired_objp, object* support_objp);

// Registers the PKT_REPAIR_INFO handler.
void multi_repair_register_packets();
