// Operators of views and cut-scenes, and the client replays of the records
// that the view, camera, fade, bar, jump node and subtitle operators write.
// A replay reads its items in the order the host wrote them; an item missing
// from the end of a record takes its default.
#include "sexp/sexp_view_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_types.h"

#include "camera/camera.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/post_processing.h"
#include "graphics/software/FontManager.h"
#include "hud/hudartillery.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "math/vecmat.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missiontraining.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace sexp_actions;

namespace {

// Host operators write to this one packet and replays read from it. Each get call takes the next
// item, so the order of calls in a replay has to follow the order of the sends.
sexp_network_packet& packet()
{
    return Current_sexp_network_packet;
}

// Skips what is left of a record the replay cannot apply.
void discard_record()
{
    // Items left unread would be taken for the start of the next record. If even the discarding
    // fails, the next record cannot be located, and setting the bytes left to 0 gives up the rest
    // of the packet.
    if (!packet().discard_remaining_callback_data()) {
        report_warning(LOCATION, "Attempt to discard remaining data failed! Callback lacks proper termination. "
                                 "Entire packet may be corrupt. Discarding remaining packet");
        packet().sexp_bytes_left = 0;
    }
}

// The box holds the lower and upper bound of x, then of y, then of z. Each pair must be in
// ascending order, which sexp_is_in_box sees to; a point on a face counts as inside.
bool inside(const vec3d& p, const float box[6])
{
    return p.x >= box[0] && p.x <= box[1] && p.y >= box[2] && p.y <= box[3] && p.z >= box[4] && p.z <= box[5];
}

// The point tested for the object: its position, in the reference's frame when given.
vec3d box_point(const object* objp, const object* reference)
{
    if (reference == nullptr) {
        return objp->pos;
    }
    // The offset is measured along the reference's own axes. With the reference at (100, 0, 0) and
    // its fvec pointing along (1, 0, 0), an object at (150, 0, 0) has the offset (50, 0, 0) and
    // gets a z of 50, that is 50 units ahead.
    vec3d offset;
    vm_vec_sub(&offset, &objp->pos, &reference->pos);
    vec3d p;
    p.x = vm_vec_dot_product(&offset, &reference->orient.rvec);
    p.y = vm_vec_dot_product(&offset, &reference->orient.uvec);
    p.z = vm_vec_dot_product(&offset, &reference->orient.fvec);
    return p;
}

// change-team-color's effect on one ship.
void apply_team_color(ship* shipp, const char* color, int fade_ms)
{
    // Without a fade the colour changes at once. With one, the new colour waits as the secondary
    // colour and the fade starts at this machine's current mission time, so the record needs to
    // carry just the duration.
    if (fade_ms != 0) {
        shipp->secondary_team_color = color;
        shipp->team_change_time = fade_ms;
        shipp->team_change_timestamp = Missiontime;
    } else {
        shipp->team_color = color;
    }
}

// An effect already running on the ship is replaced and its time starts afresh. The start is taken
// from the millisecond timer, not from mission time.
void start_ship_effect(ship* shipp, int effect, int duration)
{
    shipp->shader_effect_num = effect;
    shipp->shader_effect_duration = duration;
    shipp->shader_effect_timestamp = timer_milliseconds();
    shipp->shader_effect_active = true;
}

// A percentage of the screen's drawing area in pixels.
int percent_of(int percent, int size)
{
    // The cast cuts toward zero: 33 percent of 1024 is 337.92 and gives 337. A negative percentage
    // gives a negative position, such as -384 for -50 percent of 768.
    return static_cast<int>(static_cast<float>(percent) / 100.0f * static_cast<float>(size));
}

int clamp_colour(int c)
{
    return std::clamp(c, 0, 255);
}

// The index of the mission's message of that name (without case), -1 for none.
int message_index_by_name(const char* name)
{
    // Both the count and the size of the vector bound the search. With two messages of one name
    // the lower index is returned.
    for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// The values of a text subtitle as show-subtitle-text reads and sends them.
struct text_subtitle {
    // Position and width stay percentages until add_text_subtitle, so that each machine converts
    // them for its own screen. The initial values of this struct also serve the replay as defaults
    // for items missing from a record.
    int x_percent = 0;
    int y_percent = 0;
    std::string text;
    float seconds = 0.0f;
    float fade_seconds = 0.0f;
    int rgb[3] = {255, 255, 255};
    int font = -1;
    bool center_x = false;
    bool center_y = false;
    int width_percent = 0;
    bool after_shading = false;
};

void add_text_subtitle(const text_subtitle& t)
{
    gr_color colour;
    gr_color_init_alpha(&colour, t.rgb[0], t.rgb[1], t.rgb[2], 255, 0);
    // The local screen decides the pixels: 50 percent across is 960 on a drawing area 1920 wide
    // and 512 on one 1024 wide.
    const int w = gr_screen.center_width;
    const int h = gr_screen.center_height;
    Subtitles.emplace_back(percent_of(t.x_percent, w), percent_of(t.y_percent, h), t.text.c_str(), nullptr,
        t.seconds, t.fade_seconds, &colour, t.font, t.center_x, t.center_y, percent_of(t.width_percent, w), 0,
        t.after_shading);
}

// The optional boolean at node: false when missing.
bool optional_true(int node)
{
    // The range test comes first, so a missing argument is not evaluated at all.
    return node >= 0 && node_is_true(node);
}

// A host's camera records carry values made of its mission's whole numbers
// (coordinates, degrees, milliseconds). One no host could send is held to
// that range, and one that is not a number is 0: the camera's motion would
// otherwise run away and stop the view at an assertion.
constexpr float HOST_NUMBER_LIMIT = 2147483647.0f;

float held_value(float value, float limit = HOST_NUMBER_LIMIT)
{
    // The test for finite values must come before the clamp, because std::clamp hands a NaN
    // through unchanged. An infinity also gives 0, while a finite value that is too large, such as
    // 5e9, gives the limit.
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0f;
}

// Replay of three values (missing ones 0), each held.
void read_held_values(float values[3])
{
    for (int i = 0; i < 3; ++i) {
        values[i] = 0.0f;
    }
    // Reading stops at the first missing item, and the values after it keep the 0 set above.
    for (int i = 0; i < 3 && packet().get_float(values[i]); ++i) {
    }
    for (int i = 0; i < 3; ++i) {
        values[i] = held_value(values[i]);
    }
}

// Replay of a movement's three times (missing ones 0): whole milliseconds,
// none below 0, as a host's are.
void read_move_times(float times[3])
{
    read_held_values(times);
    for (int i = 0; i < 3; ++i) {
        // The lower limit in seconds keeps the product within the whole-number range once it is
        // turned into milliseconds. A time of 1.2346 seconds becomes 1235 ms and is returned as
        // 1.235; -2 becomes 0.
        const float ms = std::round(std::max(held_value(times[i], HOST_NUMBER_LIMIT / 1000.0f), 0.0f) * 1000.0f);
        times[i] = ms / 1000.0f;
    }
}

} // namespace

// ---- Ships, objects and the view ----

int sexp_is_in_box(int node)
{
    // The arguments are the target, two bounds for each of x, y and z, and optionally a ship whose
    // frame the box is in. SEXP_KNOWN_FALSE is returned where the answer can no longer change, and
    // SEXP_FALSE where a later evaluation may differ.
    if (node < 0) {
        return SEXP_FALSE;
    }
    OSWPT target;
    sexp_resolve_target(&target, node);

    int n = CDR(node);
    float box[6] = {0, 0, 0, 0, 0, 0};
    bool is_nan = false;
    bool is_nan_forever = false;
    sexp_eval_three_floats(n, is_nan, is_nan_forever, box[0], box[1], box[2]);
    bool nan2 = false;
    bool nan_forever2 = false;
    // The first call has moved n past three numbers, so this one reads the other three, and n then
    // stands at the optional reference ship.
    sexp_eval_three_floats(n, nan2, nan_forever2, box[3], box[4], box[5]);
    if (is_nan_forever || nan_forever2) {
        return SEXP_KNOWN_FALSE;
    }
    if (is_nan || nan2) {
        return SEXP_FALSE;
    }
    // A mission may give the two bounds in either order: 100 and -100 become -100 and 100. Left as
    // given, such a pair would contain no point.
    for (int i = 0; i < 6; i += 2) {
        if (box[i] > box[i + 1]) {
            std::swap(box[i], box[i + 1]);
        }
    }

    const object* reference = nullptr;
    if (n >= 0) {
        const ship_registry_record* entry = sexp_ship_entry(n);
        // A reference that has not arrived may still do so, hence the plain false. One that has
        // arrived and is no longer present gives the known false below.
        if (entry == nullptr || entry->status == Registry_not_arrived) {
            return SEXP_FALSE;
        }
        if (entry->status != Registry_present || entry->objp == nullptr) {
            return SEXP_KNOWN_FALSE;
        }
        reference = entry->objp;
    }

    switch (target.type) {
    case OSWPT_TYPE_SHIP:
    case OSWPT_TYPE_WAYPOINT:
        if (target.objp == nullptr) {
            return SEXP_FALSE;
        }
        return inside(box_point(target.objp, reference), box) ? SEXP_TRUE : SEXP_FALSE;
    case OSWPT_TYPE_WING:
        // A single ship outside settles the answer for the whole wing; members that have no object
        // at the moment are passed over.
        for (int i = 0; i < target.wingp->current_count; ++i) {
            const int shipnum = target.wingp->ship_index[i];
            if (shipnum < 0 || Ships[shipnum].objnum < 0) {
                continue;
            }
            if (!inside(box_point(&Objects[Ships[shipnum].objnum], reference), box)) {
                return SEXP_FALSE;
            }
        }
        return SEXP_TRUE;
    case OSWPT_TYPE_EXITED:
        return SEXP_KNOWN_FALSE;
    default:
        return SEXP_FALSE;
    }
}

// The first ship that is not present decides. A departed ship also gives the plain SEXP_FALSE, so
// the question stays open to later evaluations.
int sexp_is_in_mission(int node)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        const ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr || entry->status != Registry_present) {
            return SEXP_FALSE;
        }
    }
    return SEXP_TRUE;
}

void sexp_change_team_color(int node)
{
    int fade_ms = 0;
    if (node < 0 || !read_number(CDR(node), fade_ms)) {
        return;
    }
    const char* color = CTEXT(node);
    packet().start_callback();
    packet().send_string(color);
    packet().send_int(fade_ms);
    // The ships form the open end of the record: colour and fade come first, then one item for
    // each ship that was changed. Names that are not present are skipped both here and in the
    // record, so the clients change the same ships.
    for (int n = CDR(CDR(node)); n >= 0; n = CDR(n)) {
        ship_registry_record* entry = present_entry(n);
        if (entry == nullptr) {
            continue;
        }
        packet().send_ship(entry->shipp);
        apply_team_color(entry->shipp, color, fade_ms);
    }
    packet().end_callback();
}

void multi_sexp_change_team_color()
{
    std::string color = "<none>";
    packet().get_string(color);
    int fade_ms = 0;
    packet().get_int(fade_ms);
    int shipnum = -1;
    // The number of ships is not sent; the loop ends when the record has no more items or a ship
    // cannot be read.
    while (packet().current_argument_count > 0 && packet().get_ship(shipnum)) {
        apply_team_color(&Ships[shipnum], color.c_str(), fade_ms);
    }
}

int sexp_ship_effect_index(const char* name)
{
    for (std::size_t i = 0; i < Ship_effects.size(); ++i) {
        if (stricmp_ascii(Ship_effects[i].name.c_str(), name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void sexp_ship_effect(int node)
{
    if (node < 0) {
        return;
    }
    const int effect = sexp_ship_effect_index(CTEXT(node));
    if (effect < 0) {
        report_extra_warning(LOCATION, "Invalid effect name passed to ship-effect\n");
        return;
    }
    int duration = 0;
    if (!read_number(CDR(node), duration)) {
        return;
    }
    // From the third argument on, each name can be a ship or a wing. Another kind of target is
    // logged and the loop continues, so one bad name does not hold up the rest.
    for (int n = CDR(CDR(node)); n >= 0; n = CDR(n)) {
        OSWPT target;
        sexp_resolve_target(&target, n);
        if (target.type == OSWPT_TYPE_SHIP && target.ship_entry != nullptr && target.ship_entry->shipp != nullptr) {
            start_ship_effect(target.ship_entry->shipp, effect, duration);
        } else if (target.type == OSWPT_TYPE_WING && target.wingp != nullptr) {
            // For a wing the effect starts on each of its current ships, with the same duration.
            for (int i = 0; i < target.wingp->current_count; ++i) {
                const int shipnum = target.wingp->ship_index[i];
                if (shipnum >= 0) {
                    start_ship_effect(&Ships[shipnum], effect, duration);
                }
            }
        } else {
            log_printf("Invalid Shipname in SEXP ship-effect\n");
        }
    }
}

void sexp_call_ssm_strike(int node)
{
    const int team_node = CDR(node);
    if (node < 0 || team_node < 0) {
        return;
    }
    const int strike = ssm_info_lookup(CTEXT(node));
    const int team = iff_index_by_name(CTEXT(team_node));
    // Both lookups have to succeed before the list of targets is walked, so an unknown strike or
    // team launches nothing.
    if (strike < 0 || team < 0) {
        return;
    }
    for (int n = CDR(team_node); n >= 0; n = CDR(n)) {
        ship_registry_record* entry = present_entry(n);
        if (entry == nullptr || entry->objp == nullptr) {
            continue;
        }
        object* objp = entry->objp;
        vec3d start;
        // The start lies one length of fvec behind the target. For a ship at (0, 0, 100) whose
        // fvec is (0, 0, 1), it is (0, 0, 99).
        vm_vec_sub(&start, &objp->pos, &objp->orient.fvec);
        ssm_strike_launch(objp, &start, strike, team);
    }
}

// ---- Jump nodes ----

void sexp_set_jumpnode_name(int node)
{
    const int name_node = CDR(node);
    if (node < 0 || name_node < 0) {
        return;
    }
    jump_node* jnp = jump_node_by_name(CTEXT(node));
    if (jnp == nullptr) {
        return;
    }
    // The old name is sent as given, before the node takes the new one.
    const std::string old_name = CTEXT(node);
    jump_node_rename(jnp, CTEXT(name_node));
    packet().start_callback();
    packet().send_string(old_name);
    packet().send_string(CTEXT(name_node));
    packet().end_callback();
}

void multi_sexp_set_jumpnode_name()
{
    char old_name[NAME_LENGTH] = {};
    char new_name[NAME_LENGTH] = {};
    // Both names must have been read before the node is touched, so a short record does not rename
    // it to an empty name.
    if (!packet().get_string(old_name, NAME_LENGTH) || !packet().get_string(new_name, NAME_LENGTH)) {
        return;
    }
    jump_node* jnp = jump_node_by_name(old_name);
    if (jnp != nullptr) {
        jump_node_rename(jnp, new_name);
    }
}

void multi_sexp_set_jumpnode_color()
{
    char name[NAME_LENGTH] = {};
    packet().get_string(name, NAME_LENGTH);
    jump_node* jnp = jump_node_by_name(name);
    if (jnp == nullptr) {
        // The four colour items are still unread at this point and have to go before the next
        // record can be read.
        discard_record();
        return;
    }
    int rgba[4] = {0, 0, 0, 0};
    for (int& c : rgba) {
        // A missing component stays 0. The clamp runs for each component, read or not, so the node
        // receives values from 0 to 255.
        packet().get_int(c);
        c = clamp_colour(c);
    }
    jump_node_set_color(jnp, rgba[0], rgba[1], rgba[2], rgba[3]);
}

void sexp_set_jumpnode_model(int node)
{
    const int model_node = CDR(node);
    if (node < 0 || model_node < 0) {
        return;
    }
    jump_node* jnp = jump_node_by_name(CTEXT(node));
    if (jnp == nullptr) {
        return;
    }
    // The flag is evaluated once and the result is both applied and sent, so that clients cannot
    // come to a different answer.
    const bool show_polys = optional_true(CDR(model_node));
    jump_node_set_model(jnp, CTEXT(model_node), show_polys);
    packet().start_callback();
    packet().send_string(CTEXT(node));
    packet().send_string(CTEXT(model_node));
    packet().send_bool(show_polys);
    packet().end_callback();
}

void multi_sexp_set_jumpnode_model()
{
    char name[NAME_LENGTH] = {};
    char model[MAX_FILENAME_LEN] = {};
    packet().get_string(name, NAME_LENGTH);
    // The model name is read before the node is looked up, so for an unknown node just the flag is
    // left to discard.
    packet().get_string(model, MAX_FILENAME_LEN);
    jump_node* jnp = jump_node_by_name(name);
    if (jnp == nullptr) {
        discard_record();
        return;
    }
    bool show_polys = false;
    packet().get_bool(show_polys);
    jump_node_set_model(jnp, model, show_polys);
}

void multi_sexp_show_hide_jumpnode(bool show)
{
    char name[NAME_LENGTH] = {};
    // Each name stands for itself, so an unknown node is passed over and the reading goes on. One
    // function serves both operators, and the caller supplies the direction.
    while (packet().current_argument_count > 0 && packet().get_string(name, NAME_LENGTH)) {
        jump_node* jnp = jump_node_by_name(name);
        if (jnp != nullptr) {
            jump_node_show(jnp, show);
        }
    }
}

// ---- Subtitles ----

void sexp_show_subtitle_text(int node)
{
    if (node < 0) {
        return;
    }
    text_subtitle t;
    // The first argument is either the name of a mission message or the text itself. A known
    // message is later sent as its index, and the client takes the wording from its own message
    // list; other text is sent in full.
    const int message = message_index_by_name(CTEXT(node));
    t.text = message_translate_tokens(
        message >= 0 ? Messages[static_cast<std::size_t>(message)].message : CTEXT(node));

    int n = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    // The evaluators advance n past what they read, so the order of these calls is the order of
    // the operator's arguments.
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, t.x_percent, t.y_percent);
    if (is_nan || is_nan_forever) {
        return;
    }
    // Negative positions are kept, down to -100.
    t.x_percent = std::clamp(t.x_percent, -100, 100);
    t.y_percent = std::clamp(t.y_percent, -100, 100);
    t.center_x = optional_true(n);
    // An omitted argument leaves n negative. The code counts on CDR to give a negative node for it
    // again, so the arguments after it also count as missing.
    n = CDR(n);
    t.center_y = optional_true(n);
    n = CDR(n);
    int time_ms = 0;
    int fade_ms = 0;
    sexp_eval_three_numbers(n, is_nan, is_nan_forever, time_ms, fade_ms, t.width_percent);
    if (is_nan || is_nan_forever) {
        return;
    }
    t.width_percent = std::min(t.width_percent, 100);
    t.seconds = static_cast<float>(time_ms) / 1000.0f;
    t.fade_seconds = static_cast<float>(fade_ms) / 1000.0f;
    // Colour components that are left out become 255, which makes the default text white.
    eval_int_triple(&n, &t.rgb[0], &t.rgb[1], &t.rgb[2], &is_nan, &is_nan_forever, 255);
    if (is_nan || is_nan_forever) {
        return;
    }
    for (int& c : t.rgb) {
        c = clamp_colour(c);
    }
    if (n >= 0) {
        t.font = font::font_index_by_name(CTEXT(n));
        n = CDR(n);
    }
    t.after_shading = optional_true(n);

    add_text_subtitle(t);

    packet().start_callback();
    packet().send_int(t.x_percent);
    packet().send_int(t.y_percent);
    packet().send_int(message);
    // The text item is there only when the index is -1. multi_sexp_show_subtitle_text makes the
    // same choice from the index it has read, and with a mismatch all later items would shift by
    // one.
    if (message < 0) {
        packet().send_string(t.text);
    }
    packet().send_float(t.seconds);
    packet().send_float(t.fade_seconds);
    for (int c : t.rgb) {
        packet().send_int(c);
    }
    packet().send_int(t.font);
    packet().send_bool(t.center_x);
    packet().send_bool(t.center_y);
    packet().send_int(t.width_percent);
    packet().send_bool(t.after_shading);
    packet().end_callback();
}

void multi_sexp_show_subtitle_text()
{
    text_subtitle t;
    int message = -1;
    packet().get_int(t.x_percent);
    packet().get_int(t.y_percent);
    packet().get_int(message);
    // An index of -1 announces that the text itself follows. Another index must lie within this
    // client's messages, and the tokens in that message are translated here, on the client.
    if (message == -1) {
        packet().get_string(t.text);
    } else if (message >= 0 && message < Num_messages && message < static_cast<int>(Messages.size())) {
        t.text = message_translate_tokens(Messages[static_cast<std::size_t>(message)].message);
    } else {
        // A message this client does not have: no subtitle.
        discard_record();
        return;
    }
    packet().get_float(t.seconds);
    packet().get_float(t.fade_seconds);
    // A colour missing from the record stays at the struct's 255.
    for (int& c : t.rgb) {
        packet().get_int(c);
        c = clamp_colour(c);
    }
    packet().get_int(t.font);
    packet().get_bool(t.center_x);
    packet().get_bool(t.center_y);
    packet().get_int(t.width_percent);
    packet().get_bool(t.after_shading);
    add_text_subtitle(t);
}

// Works like sexp_show_subtitle_text, with an image in place of text and a height beside the
// width. Each group of numbers is checked as it is read, so nothing is shown or sent unless all of
// them are valid.
void sexp_show_subtitle_image(int node)
{
    if (node < 0) {
        return;
    }
    const char* image = CTEXT(node);
    int n = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    int x_percent = 0;
    int y_percent = 0;
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, x_percent, y_percent);
    if (is_nan || is_nan_forever) {
        return;
    }
    x_percent = std::clamp(x_percent, -100, 100);
    y_percent = std::clamp(y_percent, -100, 100);
    const bool center_x = optional_true(n);
    n = CDR(n);
    const bool center_y = optional_true(n);
    n = CDR(n);
    int width_percent = 0;
    int height_percent = 0;
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, width_percent, height_percent);
    if (is_nan || is_nan_forever) {
        return;
    }
    int time_ms = 0;
    int fade_ms = 0;
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, time_ms, fade_ms);
    if (is_nan || is_nan_forever) {
        return;
    }
    const bool after_shading = optional_true(n);

    const int w = gr_screen.center_width;
    const int h = gr_screen.center_height;
    const int x = percent_of(x_percent, w);
    const int y = percent_of(y_percent, h);
    // Sizes are limited to 100 percent of the drawing area before they are turned into pixels.
    const int width = percent_of(std::min(width_percent, 100), w);
    const int height = percent_of(std::min(height_percent, 100), h);
    const float seconds = static_cast<float>(time_ms) / 1000.0f;
    const float fade_seconds = static_cast<float>(fade_ms) / 1000.0f;
    Subtitles.emplace_back(x, y, nullptr, image, seconds, fade_seconds, nullptr, -1, center_x, center_y, width,
        height, after_shading);

    packet().start_callback();
    // Unlike the text subtitle's record, this one carries pixels and not percentages, so the
    // replay must not convert position or size again.
    packet().send_int(x);
    packet().send_int(y);
    packet().send_string(image);
    packet().send_float(seconds);
    packet().send_float(fade_seconds);
    packet().send_bool(center_x);
    packet().send_bool(center_y);
    packet().send_int(width);
    packet().send_int(height);
    packet().send_bool(after_shading);
    packet().end_callback();
}

void multi_sexp_show_subtitle_image()
{
    int x = 0;
    int y = 0;
    char image[MAX_FILENAME_LEN] = {};
    float seconds = 0.0f;
    float fade_seconds = 0.0f;
    bool center_x = false;
    bool center_y = false;
    int width = 0;
    int height = 0;
    bool after_shading = false;
    packet().get_int(x);
    packet().get_int(y);
    packet().get_string(image, MAX_FILENAME_LEN);
    packet().get_float(seconds);
    packet().get_float(fade_seconds);
    packet().get_bool(center_x);
    packet().get_bool(center_y);
    packet().get_int(width);
    packet().get_int(height);
    packet().get_bool(after_shading);
    Subtitles.emplace_back(x, y, nullptr, image, seconds, fade_seconds, nullptr, -1, center_x, center_y, width,
        height, after_shading);
}

// Takes absolute coordinates instead of percentages, and text and an image can be given together.
// It adds the subtitle on this machine and writes no record.
void sexp_show_subtitle(int node)
{
    int n = node;
    bool is_nan = false;
    bool is_nan_forever = false;
    int x = 0;
    int y = 0;
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, x, y);
    if (is_nan || is_nan_forever || n < 0) {
        return;
    }
    const int w = gr_screen.center_width;
    const int h = gr_screen.center_height;
    // Positions are meant for a drawing area of 1024 by 768 and are scaled to the present one. On
    // 1920 by 1080, (512, 384) becomes (960, 540).
    if (w != 1024) {
        x = static_cast<int>(static_cast<float>(x) * static_cast<float>(w) / 1024.0f);
    }
    if (h != 768) {
        y = static_cast<int>(static_cast<float>(y) * static_cast<float>(h) / 768.0f);
    }
    const char* text = CTEXT(n);
    n = CDR(n);
    int time_ms = 0;
    if (!read_number(n, time_ms)) {
        return;
    }
    n = CDR(n);
    const char* image = nullptr;
    // Image and fade time are optional, and n moves on only when one is present. To give a fade, a
    // mission therefore has to fill the image's place too.
    if (n >= 0) {
        image = CTEXT(n);
        n = CDR(n);
    }
    int fade_ms = 0;
    if (n >= 0) {
        if (!read_number(n, fade_ms)) {
            return;
        }
        n = CDR(n);
    }
    const bool center_x = optional_true(n);
    n = CDR(n);
    const bool center_y = optional_true(n);
    n = CDR(n);
    int rgb[3] = {255, 255, 255};
    eval_int_triple(&n, &rgb[0], &rgb[1], &rgb[2], &is_nan, &is_nan_forever, 255);
    if (is_nan || is_nan_forever) {
        return;
    }
    for (int& c : rgb) {
        c = clamp_colour(c);
    }
    const bool after_shading = optional_true(n);

    gr_color colour;
    gr_color_init_alpha(&colour, rgb[0], rgb[1], rgb[2], 255, 0);
    Subtitles.emplace_back(x, y, text, image, static_cast<float>(time_ms) / 1000.0f,
        static_cast<float>(fade_ms) / 1000.0f, &colour, -1, center_x, center_y, 0, 0, after_shading);
}

void multi_sexp_clear_subtitles()
{
    subtitles_clear();
}

// ---- Cameras, fades and bars ----

void multi_sexp_set_camera_position()
{
    camera* cam = sexp_get_set_camera(false);
    Assertion(cam != nullptr, "cam != nullptr");
    if (cam == nullptr) {
        return;
    }
    vec3d pos = vmd_zero_vector;
    // a1d shows the vector as three floats, so the position is filled in the order x, y, z.
    read_held_values(pos.a1d);
    float times[3];
    read_move_times(times);
    cam->move_to(&pos, times[0], times[1], times[2]);
}

namespace {

// Facing a point and facing an object share this replay, since both records hold a point and three
// times. The items are read before the camera is looked up, so they are consumed even when there
// is none.
void replay_face_point()
{
    vec3d point = vmd_zero_vector;
    read_held_values(point.a1d);
    float times[3];
    read_move_times(times);
    camera* cam = sexp_get_set_camera(false);
    if (cam != nullptr) {
        cam->face_point(&point, times[0], times[1], times[2]);
    }
}

} // namespace

void multi_sexp_set_camera_facing()
{
    replay_face_point();
}

void multi_sexp_set_camera_facing_object()
{
    replay_face_point();
}

void multi_sexp_set_camera_rotation()
{
    float turn[3];
    read_held_values(turn);
    angles rot{};
    // The record's order is b, h, p; this mapping has to agree with the order in which the host
    // writes the angles.
    rot.b = turn[0];
    rot.h = turn[1];
    rot.p = turn[2];
    float times[3];
    read_move_times(times);
    camera* cam = sexp_get_set_camera(false);
    if (cam != nullptr) {
        cam->rotate_to_angles(&rot, times[0], times[1], times[2]);
    }
}

void multi_sexp_set_camera_fov()
{
    // Used when the record has no value. A value that was read but is not finite becomes 0 through
    // held_value instead.
    float fov = 0.75f;
    packet().get_float(fov);
    fov = held_value(fov);
    float times[3];
    read_move_times(times);
    camera* cam = sexp_get_set_camera(false);
    if (cam != nullptr) {
        cam->zoom_to(fov, times[0], times[1], times[2]);
    }
}

void multi_sexp_set_camera_target()
{
    camera* cam = sexp_get_set_camera(false);
    object* objp = nullptr;
    if (!packet().get_object(objp)) {
        objp = nullptr;
    }
    int submodel = -1;
    // The submodel is read before any early return, so the record is used up whether or not there
    // is a camera.
    packet().get_int(submodel);
    if (cam == nullptr) {
        return;
    }
    // Without an object the camera loses its target rather than keeping the one it had.
    if (objp == nullptr) {
        cam->set_object_target(nullptr, -1);
        return;
    }
    // A number outside the target's model aims at the object's centre.
    int model_num = object_model_number(objp);
    // A ship object without a model number of its own falls back to the model of its class, so
    // that the submodel can still be checked against something.
    if (model_num < 0 && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
        const int ship_class = Ships[objp->instance].ship_info_index;
        if (ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size())) {
            model_num = Ship_info[static_cast<std::size_t>(ship_class)].model_num;
        }
    }
    const polygon_model* pm = model_num >= 0 ? model_get_by_id(model_num) : nullptr;
    // For a model with 5 submodels, 0 to 4 pass and 5 becomes -1. Without a known model no number
    // can be checked, so -1 is used there as well.
    if (pm == nullptr || submodel < -1 || submodel >= pm->n_models) {
        submodel = -1;
    }
    cam->set_object_target(objp, submodel);
}

void multi_sexp_reset_camera()
{
    bool reset = false;
    packet().get_bool(reset);
    // The camera has to be fetched before camera_reset_current, after which it would no longer be
    // the current one. If the item is missing, the camera itself keeps its state and just the view
    // is given back.
    camera* cam = camera_get_current().get_camera();
    if (reset && cam != nullptr) {
        cam->reset();
    }
    camera_reset_current();
}

void multi_sexp_set_fov()
{
    float degrees = 0.0f;
    if (packet().get_float(degrees)) {
        // The record holds degrees, while Sexp_fov is in radians: 90 becomes about 1.571. A record
        // without a value leaves the setting as it was.
        Sexp_fov = degrees * (PI / 180.0f);
    }
}

void multi_sexp_reset_fov()
{
    // The override is dropped only while a camera is current; otherwise Sexp_fov keeps its value.
    if (camera_get_current().is_valid()) {
        Sexp_fov = 0.0f;
    }
}

void multi_sexp_fade(bool fade_in)
{
    int values[4] = {0, 0, 0, 0};
    // The items are the time in milliseconds, then red, green and blue. Missing ones stay 0, so an
    // empty record means an immediate change with black.
    for (int i = 0; i < 4 && packet().get_int(values[i]); ++i) {
    }
    Sexp_screen_fade.start_stamp = stamp_now();
    // The host sends colour levels; anything else is held to 0..255.
    Sexp_screen_fade.red = clamp_colour(values[1]);
    Sexp_screen_fade.green = clamp_colour(values[2]);
    Sexp_screen_fade.blue = clamp_colour(values[3]);
    Sexp_screen_fade.seconds = static_cast<float>(values[0]) / 1000.0f;
    Sexp_screen_fade.fade_in = fade_in;
    // With no time to fade over, the end state is set at once: 0 after a fade in, 255 after a fade
    // out.
    if (values[0] <= 0) {
        Sexp_screen_fade.state = fade_in ? 0 : 255;
    }
}

void multi_sexp_cutscene_bars(bool set)
{
    float seconds = 0.0f;
    packet().get_float(seconds);
    if (set) {
        Cutscene_bar_flags |= CUB_CUTSCENE;
    } else {
        Cutscene_bar_flags &= ~CUB_CUTSCENE;
    }
    // The flag has to be cleared as well as set, because it would otherwise remain from an earlier
    // gradual change. A missing time is 0 and makes the bars change at once.
    if (seconds > 0.0f) {
        Cutscene_bar_flags |= CUB_GRADUAL;
    } else {
        Cutscene_bar_flags &= ~CUB_GRADUAL;
    }
    Cutscene_bar_seconds = seconds;
}

void multi_sexp_ignore_items()
{
    bool skipped = false;
    // The items are read only to move past them, which leaves the packet at the next record.
    while (packet().current_argument_count > 0 && packet().get_bool(skipped)) {
    }
}
