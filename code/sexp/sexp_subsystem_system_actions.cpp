// Random subsystem strengths, submodel animations and subsystem names.
#include "sexp/sexp_subsystem_system_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_ship_actions.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "globalincs/pstypes.h"
#include "math/random.h"
#include "model/modelanim.h"
#include "network/multi_sexp.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The display name takes at most 31 characters of the new name.
void set_display_name(ship_subsys* ss, const char* name)
{
    // strncpy adds no terminator when the name fills the count, so the last byte is set by hand
    // below; a shorter name has the rest of the field zero-filled.
    std::strncpy(ss->sub_name, name, sizeof(ss->sub_name) - 1);
    ss->sub_name[sizeof(ss->sub_name) - 1] = '\0';
}

} // namespace

// Arguments in order: the ship, the low and high percent, then the names of subsystems to leave
// out. An absent ship or a NaN bound changes nothing and still returns SEXP_TRUE.
int sexp_subsys_set_random(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    int n = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    int low = 0;
    int high = 0;
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, low, high);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    // Each bound is clamped on one side only, so a range wholly outside 0 to 100 turns upside down
    // and is refused below: 120 to 130 becomes 120 to 100, while -20 to 150 becomes 0 to 100.
    low = std::max(low, 0);
    high = std::min(high, 100);
    if (high < low) {
        report_warning(LOCATION, "subsys-set-random was passed an invalid range (%d ... %d)!", low, high);
        return SEXP_TRUE;
    }

    // A class index out of range gives a count of 0, so Ship_info is not read and both loops leave
    // the subsystems alone.
    const int count = shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()
                          ? Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].n_subsystems
                          : 0;
    std::vector<bool> left_out(static_cast<std::size_t>(std::max(count, 0)), false);
    // After the two numbers, n stands at the first name to leave out. Names that match no
    // subsystem are ignored, and repeated ones just set the same mark again.
    for (; n >= 0; n = CDR(n)) {
        const int index = ship_subsystem_index_by_name(shipp, CTEXT(n));
        if (index >= 0 && index < count) {
            left_out[static_cast<std::size_t>(index)] = true;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (left_out[static_cast<std::size_t>(i)]) {
            continue;
        }
        ship_subsys* ss = ship_get_indexed_subsys(shipp, i);
        if (ss == nullptr) {
            log_printf_category("Warning", "Nonexistent subsystem for index %d on ship %s for subsys set random\n", i,
                shipp->ship_name);
            continue;
        }
        // Separate statements fix the order of the three draws, which one expression would not.
        // Bit 15 comes from c, as b may not reach it. Draws of 1, 2 and 3 give 65536 | 2 | 32768 =
        // 98306.
        const unsigned a = static_cast<unsigned>(kest_rand());
        const unsigned b = static_cast<unsigned>(kest_rand());
        const unsigned c = static_cast<unsigned>(kest_rand());
        const unsigned r = (a << 16) | b | ((c & 1u) << 15);
        // The checks above keep the divisor between 1 and 101, and both ends can come up. For 20
        // to 30, 98306 % 11 is 10, giving 30 percent.
        const float percent =
            static_cast<float>(low + static_cast<int>(r % static_cast<unsigned>(high - low + 1)));
        subsystem_set_strength_percent(shipp, ss, nullptr, &percent, nullptr, nullptr, false, false);
    }
    // Done once, after all the strengths are set, so the totals reflect the finished set.
    ship_recompute_subsystem_totals(shipp);
    return SEXP_TRUE;
}

// Arguments in order: ship, animation type, subtype, direction, then optionally an instant flag
// and a subsystem name. Without the last, the animation is triggered for the ship as a whole.
int sexp_trigger_submodel_animation(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    int n = CDR(node);
    if (n < 0) {
        return SEXP_TRUE;
    }
    const int type = model_anim_type_from_name(CTEXT(n));
    if (type < 0) {
        report_warning(LOCATION, "Unable to match animation type \"%s\"!", CTEXT(n));
        return SEXP_TRUE;
    }
    n = CDR(n);
    bool is_nan = false;
    bool is_nan_forever = false;
    int subtype = 0;
    int direction = 0;
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, subtype, direction);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    if (direction != 1 && direction != -1) {
        report_warning(LOCATION, "Direction is %d; it must be 1 or -1!", direction);
        return SEXP_TRUE;
    }
    bool instant = false;
    // The fifth argument is always read as the flag, so a subsystem can be named only when the
    // flag is given too.
    if (n >= 0) {
        instant = sexp_evaluates_true(n);
        n = CDR(n);
    }
    if (n < 0) {
        model_anim_trigger_type(shipp, type, subtype, direction, instant);
        return SEXP_TRUE;
    }
    ship_subsys* ss = ship_subsystem_by_name(shipp, CTEXT(n));
    if (ss == nullptr) {
        report_warning(LOCATION, "Subsystem \"%s\" not found on ship \"%s\"!", CTEXT(n), CTEXT(node));
        return SEXP_TRUE;
    }
    model_anim_trigger_type_subsys(ss, type, subtype, direction, instant);
    return SEXP_TRUE;
}

// Arguments in order: ship, new name, then the subsystems to rename. The record sent to clients
// has the same order, and the replay function must read it that way.
int sexp_change_subsystem_name(int node)
{
    if (node < 0) {
        return SEXP_TRUE;
    }
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    int n = CDR(node);
    if (n < 0) {
        return SEXP_TRUE;
    }
    const std::string new_name = CTEXT(n);

    sexp_network_packet& packet = Current_sexp_network_packet;
    // Every early return comes before this point, so a started record always reaches end_callback.
    packet.start_callback();
    packet.send_ship(shipp);
    packet.send_string(new_name);
    for (n = CDR(n); n >= 0; n = CDR(n)) {
        ship_subsys* ss = ship_subsystem_by_name(shipp, CTEXT(n));
        if (ss == nullptr) {
            // Unmatched names are left out of the record too; if none match, it holds just the
            // ship and the new name.
            continue;
        }
        set_display_name(ss, new_name.c_str());
        packet.send_string(CTEXT(n));
    }
    packet.end_callback();
    return SEXP_TRUE;
}

void multi_sexp_change_subsystem_name_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    // The index is tested before Ships is read with it. An unknown ship does not end the replay
    // here, since the strings after it still have to be taken from the packet.
    const bool known = packet.get_ship(shipnum) && shipnum >= 0 && Ships[shipnum].objnum >= 0;
    std::string received;
    if (!packet.get_string(received)) {
        return;
    }
    // A host sends the whole name; the display name keeps what fits.
    const char* new_name = received.c_str();
    std::string subsystem;
    // The remaining count is tested first, so no read is tried once the arguments are used up. For
    // an unknown ship the names are read and dropped.
    while (packet.current_argument_count > 0 && packet.get_string(subsystem)) {
        if (!known) {
            continue;
        }
        ship_subsys* ss = ship_subsystem_by_name(&Ships[shipnum], subsystem.c_str());
        if (ss != nullptr) {
            set_display_name(ss, new_name);
        }
    }
}
