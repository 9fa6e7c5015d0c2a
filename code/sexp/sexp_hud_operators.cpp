// The HUD operators. Gauges are found by their custom name in the list in use
// (the player ship class's, or the default list); names that find no gauge
// are skipped, silently except where a mission author needs telling.
#include "sexp/sexp_hud_operators.h"

#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "globalincs/pstypes.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "mission/missionmessage.h"
#include "mission/missiontraining.h"
#include "network/multi_sexp.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

using sexp_actions::node_is_true;
using sexp_actions::read_number;

// The longest text a custom gauge takes from hud-set-directive.
constexpr int HUD_DIRECTIVE_MAX_LENGTH = 512;

struct gauge_type_name {
    const char* name;
    int type;
};

// These numbers are compared directly with what gaugeObject() returns, so an entry whose number
// differs from the gauge's own would switch the wrong gauges or none.
const gauge_type_name Gauge_type_names[] = {
    {"Messages", 1}, {"Training messages", 2}, {"Support", 3}, {"Damage", 4}, {"Wingman status", 5},
    {"Auto speed", 6}, {"Auto target", 7}, {"Countermeasures", 8}, {"Talking head", 9}, {"Directives", 10},
    {"Weapons", 11}, {"Objective notifier", 12}, {"Comm menu", 13}, {"Lag indicator", 14}, {"Mini shield", 15},
    {"Player shield", 16}, {"Target shield", 17}, {"Escort list", 18}, {"Mission time", 19}, {"Ets weapons", 20},
    {"Ets shields", 21}, {"Ets engines", 22}, {"Target monitor", 23}, {"Extra target data", 24}, {"Radar", 25},
    {"Radar orb", 26}, {"Radar RVX", 27}, {"Afterburner energy", 28}, {"Weapon energy", 29},
    {"Text warnings", 30}, {"Center reticle", 31}, {"Throttle", 32}, {"Threat indicator", 33},
    {"Lead indicator", 34}, {"Lead sight", 35}, {"Lock indicator", 36}, {"Weapon linking", 37},
    {"Multiplayer messages", 38}, {"Voice status", 39}, {"Ping", 40}, {"Supernova", 41},
    {"Offscreen indicator", 42}, {"Targeting brackets", 43}, {"Orientation", 44}, {"Hostile direction", 45},
    {"Target direction", 46}, {"Missile indicator", 47}, {"Kills", 48}, {"Fixed messages", 49},
    {"Ets retail", 50},
};

// Has to stay equal to the "Messages" entry of the table above.
constexpr int HUD_GAUGE_TYPE_MESSAGES = 1;

// A missing argument gives null, the same answer callers already handle for a gauge that is not
// there.
HudGauge* custom_gauge(int node)
{
    return node >= 0 ? hud_gauge_lookup_by_name(CTEXT(node)) : nullptr;
}

void set_warpout_stamp(int ms)
{
    // Values up to 1, negatives included, are stored unchanged; larger ones become a time that far
    // ahead, so 5000 gives a stamp 5000 ms from now.
    warpout_gauge_stamp = ms <= 1 ? ms : stamp_from_now(ms);
}

void set_gauge_text(HudGauge* gauge, const std::string& text, const char* name)
{
    if (gauge == nullptr) {
        report_extra_warning(LOCATION, "Could not find a hud gauge named %s\n", name);
        return;
    }
    gauge->setCustomText(text);
}

} // namespace

// Whole names are compared, so "radar" gives 25 and never the 26 of "Radar orb".
int hud_gauge_type_by_name(const char* name)
{
    for (const gauge_type_name& entry : Gauge_type_names) {
        if (stricmp_ascii(entry.name, name) == 0) {
            return entry.type;
        }
    }
    return -1;
}

void sexp_hud_disable(int node)
{
    int n = 0;
    if (!read_number(node, n)) {
        return;
    }
    // The sense is inverted: 0 draws the HUD and any other number hides it. The packet carries the
    // raw argument, so the replay has to invert it in the same way.
    hud_set_draw(n == 0 ? 1 : 0);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(n);
    Current_sexp_network_packet.end_callback();
}

void multi_sexp_hud_disable_replay()
{
    int n = 0;
    // Reads the single integer the operator sent; when there is none, the drawing state stays as
    // it was.
    if (Current_sexp_network_packet.get_int(n)) {
        hud_set_draw(n == 0 ? 1 : 0);
    }
}

void sexp_hud_disable_except_messages(int node)
{
    int n = 0;
    if (!read_number(node, n)) {
        return;
    }
    hud_set_messages_only(n);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(n);
    Current_sexp_network_packet.end_callback();
}

void multi_sexp_hud_disable_except_messages_replay()
{
    int n = 0;
    if (Current_sexp_network_packet.get_int(n)) {
        hud_set_messages_only(n);
    }
}

void sexp_hud_set_max_targeting_range(int node)
{
    int n = 0;
    if (!read_number(node, n)) {
        return;
    }
    // Clamped before it is sent, so host and client hold the same range: -500 is stored and sent
    // as 0.
    hud_max_targeting_range = std::max(n, 0);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(hud_max_targeting_range);
    Current_sexp_network_packet.end_callback();
}

void multi_sexp_hud_set_max_targeting_range_replay()
{
    int n = 0;
    if (Current_sexp_network_packet.get_int(n)) {
        hud_max_targeting_range = std::max(n, 0);
    }
}

// The milliseconds come first, then the gauge name. "warpout" is the one name acted on; others are
// ignored without a warning.
void sexp_hud_display_gauge(int node)
{
    int ms = 0;
    const int name_node = CDR(node);
    if (!read_number(node, ms) || name_node < 0) {
        return;
    }
    if (stricmp_ascii(CTEXT(name_node), "warpout") == 0) {
        set_warpout_stamp(ms);
    }
}

void multi_sexp_hud_display_gauge_replay()
{
    int ms = 0;
    if (Current_sexp_network_packet.get_int(ms)) {
        set_warpout_stamp(ms);
    }
}

void sexp_hud_set_custom_gauge_active(int node, bool name_first)
{
    if (node < 0) {
        return;
    }
    if (name_first) {
        HudGauge* gauge = custom_gauge(node);
        const int condition = CDR(node);
        // The condition is evaluated only once the gauge is found, so anything its operators do is
        // skipped for an unknown name.
        if (gauge != nullptr && condition >= 0) {
            gauge->setActive(node_is_true(condition));
        }
        return;
    }
    // Evaluated once, ahead of the loop, so all the named gauges get the same answer.
    const bool active = node_is_true(node);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        if (HudGauge* gauge = custom_gauge(n)) {
            gauge->setActive(active);
        }
    }
}

void sexp_hud_set_retail_gauge_active(int node, bool name_first)
{
    if (node < 0) {
        return;
    }
    // Unlike the custom gauge operator, this one evaluates the condition before looking at any
    // name, so it runs even when the name is unknown.
    const int condition = name_first ? CDR(node) : node;
    if (condition < 0) {
        return;
    }
    const bool active = node_is_true(condition);
    auto apply = [active](int type) {
        // An unknown name arrives here as -1 and must not be compared with the gauges' types.
        if (type < 0) {
            return;
        }
        for (auto& gauge : hud_gauges_in_use()) {
            // There is no stop at the first match: every gauge of the type in the list is
            // switched, and empty entries are passed over.
            if (gauge && gauge->gaugeObject() == type) {
                gauge->setHiddenBySexp(!active);
            }
        }
    };
    if (name_first) {
        apply(hud_gauge_type_by_name(CTEXT(node)));
        return;
    }
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        apply(hud_gauge_type_by_name(CTEXT(n)));
    }
}

// A name that finds no gauge is dropped silently here, while the message and directive operators
// warn about it through set_gauge_text.
void sexp_hud_set_text(int node)
{
    HudGauge* gauge = custom_gauge(node);
    const int text = CDR(node);
    if (gauge != nullptr && text >= 0) {
        gauge->setCustomText(CTEXT(text));
    }
}

void sexp_hud_set_text_num(int node)
{
    HudGauge* gauge = custom_gauge(node);
    const int number_node = CDR(node);
    if (gauge == nullptr || number_node < 0) {
        return;
    }
    int number = 0;
    char text[16];
    // When no number can be read the gauge shows "NaN" instead of keeping its old text.
    if (read_number(number_node, number)) {
        std::snprintf(text, sizeof(text), "%d", number);
    } else {
        std::snprintf(text, sizeof(text), "%s", "NaN");
    }
    gauge->setCustomText(text);
}

void sexp_hud_set_message(int node)
{
    const int message_node = CDR(node);
    if (node < 0 || message_node < 0) {
        return;
    }
    const char* name = CTEXT(message_node);
    // Bounded by both the count and the container's size, so a count larger than the container
    // never leads to an index past its end.
    for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        const mission_message& message = Messages[static_cast<std::size_t>(i)];
        // The comparison is case-sensitive, unlike the one for gauge type names, and the first
        // message with the name is used.
        if (std::strcmp(message.name, name) != 0) {
            continue;
        }
        // Works on a copy, so the stored message keeps its variable names and a later call puts in
        // the values of that moment.
        std::string text = message.message;
        replace_variable_names_with_values(text);
        set_gauge_text(custom_gauge(node), text, CTEXT(node));
        return;
    }
    report_extra_warning(LOCATION, "sexp_hud_set_message couldn't find a message by the name of %s in the mission\n",
        name);
}

void sexp_hud_set_directive(int node)
{
    const int text_node = CDR(node);
    if (node < 0 || text_node < 0) {
        return;
    }
    // Tokens are translated before the length check, so the limit applies to the text as shown.
    // 512 characters pass; 513 are refused whole, not cut, and the gauge keeps its old text.
    const std::string text = message_translate_tokens(CTEXT(text_node));
    if (static_cast<int>(text.size()) > HUD_DIRECTIVE_MAX_LENGTH) {
        report_extra_warning(LOCATION,
            "Message %s is too long for use in a HUD gauge. Please shorten it to %d characters or less.",
            text.c_str(), HUD_DIRECTIVE_MAX_LENGTH);
        return;
    }
    set_gauge_text(custom_gauge(node), text, CTEXT(node));
}

void sexp_hud_set_frame(int node)
{
    HudGauge* gauge = custom_gauge(node);
    int frame = 0;
    // The number is read before the gauge is tested, so its formula is evaluated even when no
    // gauge has the name.
    if (!read_number(CDR(node), frame) || gauge == nullptr) {
        return;
    }
    // Frames beyond the animation's last are refused by the gauge.
    gauge->setCustomFrame(frame);
}

void sexp_hud_set_coords(int node)
{
    HudGauge* gauge = custom_gauge(node);
    const int x_node = CDR(node);
    int x = 0;
    int y = 0;
    // Both coordinates must be read before the gauge moves, so a bad y never leaves it with only a
    // new x. The y argument is not evaluated when x fails.
    if (!read_number(x_node, x) || !read_number(CDR(x_node), y) || gauge == nullptr) {
        return;
    }
    gauge->setCustomPosition(x, y);
}

void sexp_hud_set_color(int node)
{
    HudGauge* gauge = custom_gauge(node);
    int rgb[3] = {};
    int n = CDR(node);
    // Red, green and blue are all read first; if one fails, the gauge's colour is left untouched.
    // Out-of-range parts are clamped, so 300, -5, 40 becomes 255, 0, 40.
    for (int& c : rgb) {
        if (!read_number(n, c)) {
            return;
        }
        c = std::clamp(c, 0, 255);
        n = CDR(n);
    }
    if (gauge == nullptr) {
        return;
    }
    // A locked colour stays; either way the gauge keeps its colour from now on.
    gauge->setColorOverridden(false);
    // The opacity follows the player's HUD setting at the time of the call: a HUD_color_alpha of 9
    // gives (9 + 1) * 16 = 160.
    gauge->updateColor(rgb[0], rgb[1], rgb[2], (HUD_color_alpha + 1) * 16);
    gauge->setColorOverridden(true);
}

void sexp_hud_clear_messages()
{
    for (auto& gauge : hud_gauges_in_use()) {
        if (gauge && gauge->gaugeObject() == HUD_GAUGE_TYPE_MESSAGES) {
            // clearMessages is called through the message gauge class, so the cast is needed; a
            // gauge that reports the type but is of another class gives null and is skipped.
            if (auto* messages = dynamic_cast<HudGaugeMessages*>(gauge.get())) {
                messages->clearMessages();
            }
        }
    }
}
