// Actions on the world around the player: cargo and docking; the skybox,
// supernova, post effects, the scripted camera, the field of view, fades,
// cutscene bars and the view lock; jump nodes and nav points. Times given in
// milliseconds are passed on in seconds. Every action does nothing when a
// number it needs is not a number.
#include "sexp/sexp_mission_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "ai/ai.h"
#include "ai/aidock.h"
#include "ai/autopilot.h"
#include "camera/camera.h"
#include "gamesequence/gamesequence.h"
#include "graphics/gr_aliases.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "starfield/starfield.h"
#include "starfield/supernova.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// The fade, cutscene bar and view lock actions below leave their state in these four globals.
// sexp_screen_effects_reset puts them back to the values they start with here.
sexp_screen_fade Sexp_screen_fade;
// Holds CUB_CUTSCENE while the bars are wanted and CUB_GRADUAL while the change takes time.
// sexp_cutscene_bars writes CUB_GRADUAL and Cutscene_bar_seconds together, so the bit is set just
// when the seconds are above 0.
int Cutscene_bar_flags = 0;
float Cutscene_bar_seconds = 0.0f;
bool Perspective_locked = false;

void sexp_screen_effects_reset()
{
    // Assigning a default-constructed fade drops a running one with all its fields, so a field
    // added to the struct is reset without a change here. The three values after it are written
    // out by hand and have to stay in step with their definitions above.
    Sexp_screen_fade = sexp_screen_fade();
    Cutscene_bar_flags = 0;
    Cutscene_bar_seconds = 0.0f;
    Perspective_locked = false;
}

namespace
{

using namespace sexp_actions;

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// Bit of a cargo byte that marks cargo which stays with the giver on a transfer. The other bits
// hold the index into Cargo_names, so an index must not use this bit: index 64 would read back as
// entry 0 with the mark set.
constexpr int CARGO_NO_DEPLETE = 0x40;

// The camera shared by scripts that name none. sexp_get_set_camera creates it on first need and
// again once the handle is no longer valid, so use it through that function.
camera_handle Sexp_camera_handle;

// ---- Cargo names ----

int cargo_lookup(const char* name)
{
    // The comparison ignores case and the first match wins, so "Nothing" and "nothing" are one
    // entry. Empty slots are passed over, and -1 means that the name is not listed.
    for (int i = 0; i < Cargo_name_count; ++i) {
        if (Cargo_names[i] != nullptr && stricmp_ascii(Cargo_names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

// The caller must have checked that the list has room, since nothing is checked here;
// sexp_set_cargo and cargo_nothing both do so first. The count goes up after its old value is
// taken: with 7 names the new one lands in slot 7, 7 is returned and the count becomes 8.
int cargo_append(const char* name)
{
    // A slot without a pointer is first pointed at its own row of Cargo_names_buf, as the write
    // below goes through that pointer. The text is cut to NAME_LENGTH - 1 characters.
    if (Cargo_names[Cargo_name_count] == nullptr) {
        Cargo_names[Cargo_name_count] = Cargo_names_buf[Cargo_name_count];
    }
    std::snprintf(Cargo_names[Cargo_name_count], NAME_LENGTH, "%s", name);
    return Cargo_name_count++;
}

// Strips the no-deplete bit and gives an empty text for an index outside the list, so callers can
// compare or print the result without a null test. For example, 0x43 and 0x03 both give the name
// in slot 3.
const char* cargo_name_of(int byte)
{
    const int index = byte & ~CARGO_NO_DEPLETE;
    return index >= 0 && index < Cargo_name_count && Cargo_names[index] != nullptr ? Cargo_names[index] : "";
}

// The index of "nothing", appended when the list lacks it. A full list has no
// place for it: the first entry, which the reader fills with "Nothing", stands in.
int cargo_nothing()
{
    const int index = cargo_lookup("nothing");
    if (index >= 0) {
        return index;
    }
    if (Cargo_name_count >= MAX_CARGO) {
        return 0;
    }
    return cargo_append("Nothing");
}

// ---- Camera movement times ----

struct move_times {
    // All three are in seconds. read_move_times fills them after its numbers have passed the test,
    // so a failed read leaves these zeros.
    float time = 0.0f;
    float accel = 0.0f;
    float decel = 0.0f;
};

// Up to three times in milliseconds from the cursor; false when one is not a number.
bool read_move_times(int node, move_times& times)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    int n = node;
    float t[3] = {0.0f, 0.0f, 0.0f};
    // The reader works on a copy of the node, and a time that is not given keeps the 0 from the
    // array.
    const int count = sexp_eval_three_floats(n, is_nan, is_nan_forever, t[0], t[1], t[2]);
    if (is_nan || is_nan_forever) {
        return false;
    }
    // With two numbers the second serves for both ends of the move: 2000 and 500 give a move of 2
    // seconds that speeds up for 0.5 and slows down for 0.5. With three, the slowing has its own
    // value.
    if (count == 2) {
        t[2] = t[1];
    }
    times.time = t[0] / 1000.0f;
    times.accel = t[1] / 1000.0f;
    times.decel = t[2] / 1000.0f;
    return true;
}

// A point and then the times of the move to it; false when one is not a number.
bool read_point_and_move_times(int node, vec3d& point, move_times& times)
{
    int n = node;
    bool is_nan = false;
    bool is_nan_forever = false;
    // The triple reader moves n past the numbers of the point, which is why the times are read
    // from n and not from node. The times are not looked at when the point itself has failed.
    eval_number_triple(&n, &point.x, &point.y, &point.z, &is_nan, &is_nan_forever);
    return !is_nan && !is_nan_forever && read_move_times(n, times);
}

// Tells the clients of a camera move: the values it moves to, then its times.
void send_camera_move(std::initializer_list<float> values, const move_times& times)
{
    // The record is a plain run of floats without a count: the target values in the caller's
    // order, then time, accel and decel in seconds. A reader has to take them back in the same
    // order, so a change here or in a caller's list changes the record.
    Current_sexp_network_packet.start_callback();
    for (const float value : values) {
        Current_sexp_network_packet.send_float(value);
    }
    Current_sexp_network_packet.send_float(times.time);
    Current_sexp_network_packet.send_float(times.accel);
    Current_sexp_network_packet.send_float(times.decel);
    Current_sexp_network_packet.end_callback();
}

} // namespace

// ---- Cargo and docking ----

void sexp_set_cargo(int node)
{
    const char* cargo = CTEXT(node);
    int index = cargo_lookup(cargo);
    if (index < 0) {
        // Stops one short of the full list, so a name added here cannot take the last slot, which
        // cargo_nothing may still need for its own entry. A name already listed gets past this
        // test even when the list is full.
        if (Cargo_name_count >= MAX_CARGO - 1) {
            log_printf("set-cargo: Maximum number of cargo names (%d) reached.  Ignoring new name.\n", MAX_CARGO);
            return;
        }
        Assertion(std::strlen(cargo) <= NAME_LENGTH - 1, "strlen(cargo) <= NAME_LENGTH - 1");
        index = cargo_append(cargo);
    }
    const int ship_node = CDR(node);
    // The name is in the list by now, and it stays there even when the ship turns out to be
    // unknown or gone.
    ship_registry_record* entry = sexp_ship_entry(ship_node);
    if (entry == nullptr || entry->status == Registry_exited) {
        return;
    }
    const int subsys_node = CDR(ship_node);
    if (entry->status == Registry_present && entry->shipp != nullptr) {
        // With a subsystem named, the ship's own cargo is left alone, even if no such subsystem is
        // found.
        if (subsys_node >= 0) {
            ship_subsys* ss = ship_subsystem_by_name(entry->shipp, CTEXT(subsys_node));
            if (ss != nullptr) {
                ss->cargo_index = index | (ss->cargo_index & CARGO_NO_DEPLETE);
            }
            return;
        }
        // The new index replaces the old one, but the no-deplete mark belongs to the ship and is
        // carried over: old byte 0x43 with new index 5 becomes 0x45. The subsystem and parse
        // object branches do the same.
        entry->shipp->cargo_index = static_cast<ubyte>(index | (entry->shipp->cargo_index & CARGO_NO_DEPLETE));
    } else if (entry->p_objp != nullptr && subsys_node < 0) {
        // A ship that has not arrived takes the cargo on its parse object. A subsystem named for
        // such a ship is ignored, as there is no ship yet to search for it.
        entry->p_objp->cargo_index = static_cast<std::int8_t>(index | (entry->p_objp->cargo_index & CARGO_NO_DEPLETE));
    }
}

// Finds the cargo byte in one of three places, depending on whether the ship has left, is present
// or is still to arrive, and then compares names. SEXP_NAN means that there is no answer yet,
// SEXP_NAN_FOREVER that there can be none any more.
int sexp_is_cargo(int node)
{
    const char* cargo = CTEXT(node);
    const int ship_node = CDR(node);
    const int subsys_node = CDR(ship_node);
    ship_registry_record* entry = sexp_ship_entry(ship_node);
    if (entry == nullptr) {
        return SEXP_NAN;
    }
    int byte = -1;
    if (entry->status == Registry_exited) {
        // The record of an exited ship is read for the ship's own cargo alone, so a question about
        // one of its subsystems has no answer from here on.
        if (subsys_node >= 0) {
            return SEXP_NAN_FOREVER;
        }
        // The registry may not hold the index of the exited ship, in which case it is looked up by
        // name.
        const int exited = entry->exited_index >= 0 ? entry->exited_index : exited_ship_index_by_name(entry->name);
        if (exited < 0) {
            return SEXP_NAN_FOREVER;
        }
        byte = Exited_ship_list[static_cast<std::size_t>(exited)].cargo_index;
    } else if (entry->status == Registry_present && entry->shipp != nullptr) {
        if (subsys_node >= 0) {
            ship_subsys* ss = ship_subsystem_by_name(entry->shipp, CTEXT(subsys_node));
            if (ss == nullptr) {
                return SEXP_FALSE;
            }
            byte = ss->cargo_index;
        } else {
            byte = entry->shipp->cargo_index;
        }
    } else {
        // Before arrival there is just the parse object's cargo to read; a subsystem has to wait
        // until the ship is present.
        if (subsys_node >= 0 || entry->p_objp == nullptr) {
            return SEXP_NAN;
        }
        byte = entry->p_objp->cargo_index;
    }
    // Catches both a byte that was negative where it was stored and the -1 that byte starts with.
    if (byte < 0) {
        return SEXP_FALSE;
    }
    // 0xBF clears the no-deplete bit 0x40 and keeps the rest of the low byte, so marked cargo
    // compares by its name alone.
    return stricmp_ascii(cargo_name_of(byte & 0xBF), cargo) == 0 ? SEXP_TRUE : SEXP_FALSE;
}

void sexp_transfer_cargo(int node)
{
    ship_registry_record* giver = present_entry(node);
    ship_registry_record* receiver = present_entry(CDR(node));
    if (giver == nullptr || receiver == nullptr) {
        return;
    }
    // Only ships docked directly to each other may trade; being joined through a third ship is not
    // enough.
    if (!dock_check_find_direct_docked_object(giver->objp, receiver->objp)) {
        report_warning(LOCATION, "Tried to transfer cargo between %s and %s although they aren't docked!",
                       giver->shipp->ship_name, receiver->shipp->ship_name);
        return;
    }
    ship* from = giver->shipp;
    ship* to = receiver->shipp;
    // A giver without cargo ends the action, so the receiver keeps what it has instead of being
    // overwritten with nothing.
    if (stricmp_ascii(cargo_name_of(from->cargo_index), "nothing") == 0) {
        return;
    }
    // This warns but does not stop: the receiver's cargo is replaced below. Big and huge ships are
    // replaced without the warning.
    if (!ship_class_is_big_or_huge(&Ship_info[static_cast<std::size_t>(to->ship_info_index)]) &&
        stricmp_ascii(cargo_name_of(to->cargo_index), "nothing") != 0) {
        report_warning(LOCATION, "Transferring cargo to %s which already\nhas cargo %s.\nCargo will be replaced",
                       to->ship_name, cargo_name_of(to->cargo_index));
    }
    // The index comes from the giver and the no-deplete mark stays with the receiver. A giver of
    // 0x45 and a receiver of 0x02 leave the receiver at 0x05.
    to->cargo_index =
        static_cast<ubyte>((from->cargo_index & ~CARGO_NO_DEPLETE) | (to->cargo_index & CARGO_NO_DEPLETE));
    // A marked giver keeps its cargo and can hand it out again. For an unmarked one this line has
    // to come after the copy above, since it overwrites the index that was copied.
    if (!(from->cargo_index & CARGO_NO_DEPLETE)) {
        from->cargo_index = static_cast<ubyte>(cargo_nothing());
    }
}

void sexp_exchange_cargo(int node)
{
    ship_registry_record* a = present_entry(node);
    ship_registry_record* b = present_entry(CDR(node));
    if (a == nullptr || b == nullptr) {
        return;
    }
    if (!dock_check_find_direct_docked_object(a->objp, b->objp)) {
        report_warning(LOCATION, "Tried to exchange cargo between %s and %s although they aren't docked!",
                       a->shipp->ship_name, b->shipp->ship_name);
        return;
    }
    // The first byte is saved because the next line overwrites it. Both ships lose the no-deplete
    // mark in the swap: 0x43 and 0x05 become 0x05 and 0x03.
    const ubyte first = a->shipp->cargo_index;
    a->shipp->cargo_index = static_cast<ubyte>(b->shipp->cargo_index & ~CARGO_NO_DEPLETE);
    b->shipp->cargo_index = static_cast<ubyte>(first & ~CARGO_NO_DEPLETE);
}

void sexp_cargo_no_deplete(int node)
{
    ship_registry_record* entry = present_entry(node);
    if (entry == nullptr) {
        return;
    }
    if (!ship_class_is_big_or_huge(&Ship_info[static_cast<std::size_t>(entry->shipp->ship_info_index)])) {
        report_warning(LOCATION, "Trying to make non BIG or HUGE ship %s with non-depletable cargo.\n",
                       entry->shipp->ship_name);
        return;
    }
    // Without a second argument the cargo is marked, so the short form of the operator switches
    // the mark on.
    int value = 1;
    const int value_node = CDR(node);
    if (value_node >= 0 && !read_number(value_node, value)) {
        value = 0;
    }
    // Nothing checks the number of a formula text a script hands over.
    if (value != 0 && value != 1) {
        log_printf_category("SEXP", "cargo-no-deplete takes 0 or 1, not %d; the cargo of %s is left as it is.\n",
            value, entry->shipp->ship_name);
        return;
    }
    if (value != 0) {
        // Both branches touch the mark alone and leave the cargo index in the other bits as it
        // was.
        entry->shipp->cargo_index |= CARGO_NO_DEPLETE;
    } else {
        entry->shipp->cargo_index &= static_cast<ubyte>(~CARGO_NO_DEPLETE);
    }
}

void sexp_jettison_cargo(int node, bool new_physics)
{
    ship_registry_record* entry = present_entry(node);
    if (entry == nullptr) {
        return;
    }
    // Speed used when the script gives none. A speed that is given but is not a number ends the
    // action before anything is released.
    float speed = 25.0f;
    const int speed_node = CDR(node);
    if (speed_node >= 0) {
        int value = 0;
        if (!read_number(speed_node, value)) {
            return;
        }
        speed = static_cast<float>(value);
    }
    object* objp = entry->objp;
    int n = CDR(speed_node);
    if (n >= 0) {
        for (; n >= 0; n = CDR(n)) {
            ship_registry_record* cargo = present_entry(n);
            // Listed ships that are absent or not docked directly to this one are skipped, and the
            // rest of the list still goes.
            if (cargo == nullptr || !dock_check_find_direct_docked_object(objp, cargo->objp)) {
                continue;
            }
            object_jettison_cargo(objp, cargo->objp, speed, new_physics);
        }
        return;
    }
    // With no ships listed everything docked is released. The first docked object is asked for
    // anew on each pass because the dock list changes underneath; the loop relies on
    // object_jettison_cargo undocking what it is given, or it would not end.
    while (object* docked = dock_get_first_docked_object(objp)) {
        object_jettison_cargo(objp, docked, speed, new_physics);
    }
}

// Takes docker, docker point, dockee and dockee point in that order. Both ships must be present,
// both points must exist on their models and both must be free; otherwise nothing is docked.
void sexp_set_docked(int node)
{
    const int docker_point_node = CDR(node);
    const int dockee_node = CDR(docker_point_node);
    const int dockee_point_node = CDR(dockee_node);
    ship_registry_record* docker = present_entry(node);
    ship_registry_record* dockee = present_entry(dockee_node);
    if (docker == nullptr || dockee == nullptr || dockee_point_node < 0) {
        return;
    }
    const int docker_point =
        model_dock_index_by_name(Ship_info[docker->shipp->ship_info_index].model_num, CTEXT(docker_point_node));
    if (docker_point < 0) {
        report_warning(LOCATION, "Docker point '%s' not found on docker ship '%s'", CTEXT(docker_point_node),
                       docker->shipp->ship_name);
        return;
    }
    const int dockee_point =
        model_dock_index_by_name(Ship_info[dockee->shipp->ship_info_index].model_num, CTEXT(dockee_point_node));
    if (dockee_point < 0) {
        report_warning(LOCATION, "Dockee point '%s' not found on dockee ship '%s'", CTEXT(dockee_point_node),
                       dockee->shipp->ship_name);
        return;
    }
    // One occupied point on either side is enough to refuse, so an existing docking is not
    // disturbed. This also makes a repeated call for the same pair do nothing.
    if (dock_object_at_point(docker->objp, docker_point) != nullptr ||
        dock_object_at_point(dockee->objp, dockee_point) != nullptr) {
        return;
    }
    ai_dock_with_object(docker->objp, docker_point, dockee->objp, dockee_point, AIDO_DOCK_NOW);
}

// ---- Environment ----

void sexp_set_skybox_orientation(int node)
{
    angles a{};
    bool is_nan = false;
    bool is_nan_forever = false;
    int n = node;
    sexp_eval_angles(&a, &n, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }
    matrix m;
    vm_matrix_from_angles(&m, &a);
    starfield_set_skybox_orientation(&m);
}

void sexp_supernova_start(int node)
{
    int seconds = 0;
    if (read_number(node, seconds)) {
        supernova_start(seconds);
    }
}

void sexp_supernova_stop()
{
    if ((Game_mode & GM_MULTIPLAYER) != 0) {
        return;
    }
    // A supernova can be called off only while it is in its started state with at least
    // SUPERNOVA_MIN_TIME left; after that it runs on. In multiplayer the request is dropped before
    // this test.
    if (Supernova_status == SUPERNOVA_STARTED && Supernova_time_left >= SUPERNOVA_MIN_TIME) {
        supernova_stop();
    }
}

void sexp_set_motion_debris_override(int node)
{
    Motion_debris_override = node_is_true(node);
}

void sexp_set_post_effect(int node)
{
    const char* name = CTEXT(node);
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    int intensity = 0;
    if (!read_number(CDR(node), intensity)) {
        return;
    }
    // An intensity out of range becomes 0 rather than the nearer limit: 150 sets 0, not 100.
    if (intensity < 0 || intensity > 100) {
        intensity = 0;
    }
    vec3d rgb = vmd_zero_vector;
    int n = CDR(CDR(node));
    bool is_nan = false;
    bool is_nan_forever = false;
    eval_number_triple(&n, &rgb.x, &rgb.y, &rgb.z, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }
    gr_post_effect_set(name, intensity, &rgb);
}

void sexp_reset_post_effects()
{
    gr_post_effects_reset();
}

// ---- Cameras ----

camera* sexp_get_set_camera(bool reset)
{
    // While the view is already through a camera, that camera is used, so a script's moves act on
    // the camera it chose last. Otherwise, or with reset set, the shared SEXP camera is made
    // current.
    if (!reset && (viewer_mode_bits & VM_CAMERA)) {
        camera* current = camera_get_current().get_camera();
        if (current != nullptr) {
            return current;
        }
    }
    if (!Sexp_camera_handle.is_valid()) {
        Sexp_camera_handle = camera_create("SEXP camera");
    }
    camera_set_current(Sexp_camera_handle);
    return Sexp_camera_handle.get_camera();
}

// Gives the object a camera can be tied to, or null, and stores a subsystem index, with -1 for the
// object as a whole. The index is written on each path, so the caller can pass both results on as
// they are.
object* sexp_camera_object_of_node(int node, int* subsystem)
{
    *subsystem = -1;
    if (node < 0) {
        return nullptr;
    }
    OSWPT target;
    sexp_resolve_target(&target, node);
    object* objp = nullptr;
    switch (target.type) {
    case OSWPT_TYPE_SHIP:
    case OSWPT_TYPE_WING:
    case OSWPT_TYPE_WAYPOINT:
        objp = target.objp;
        break;
    default:
        return nullptr;
    }
    const int subsys_node = CDR(node);
    if (target.type == OSWPT_TYPE_SHIP && subsys_node >= 0 && target.ship_entry != nullptr &&
        target.ship_entry->shipp != nullptr && std::strcmp(CTEXT(subsys_node), "<none>") != 0) {
        ship* shipp = target.ship_entry->shipp;
        ship_subsys* ss = ship_subsystem_by_name(shipp, CTEXT(subsys_node));
        if (ss != nullptr) {
            *subsystem = ship_subsystem_index(ss, shipp->objnum);
        }
    }
    return objp;
}

void sexp_set_camera(int node)
{
    if (node < 0) {
        sexp_get_set_camera(true);
        return;
    }
    char name[NAME_LENGTH];
    // The name is cut before the lookup, so a name that is too long is searched for in the same
    // form in which it was created and finds its camera again.
    std::snprintf(name, sizeof(name), "%s", CTEXT(node));
    camera_handle cam = camera_lookup(name);
    if (!cam.is_valid()) {
        cam = camera_create(name);
    }
    camera_set_current(cam);
}

void sexp_set_camera_position(int node)
{
    camera* cam = sexp_get_set_camera(false);
    vec3d pos;
    move_times times;
    if (cam == nullptr || !read_point_and_move_times(node, pos, times)) {
        return;
    }
    cam->move_to(&pos, times.time, times.accel, times.decel);
    send_camera_move({pos.x, pos.y, pos.z}, times);
}

void sexp_set_camera_rotation(int node)
{
    camera* cam = sexp_get_set_camera(false);
    if (cam == nullptr) {
        return;
    }
    angles rot{};
    int n = node;
    bool is_nan = false;
    bool is_nan_forever = false;
    sexp_eval_angles(&rot, &n, &is_nan, &is_nan_forever);
    move_times times;
    if (is_nan || is_nan_forever || !read_move_times(n, times)) {
        return;
    }
    cam->rotate_to_angles(&rot, times.time, times.accel, times.decel);
    // The angles go out as b, h and p, and the reader of the record depends on that order.
    send_camera_move({rot.b, rot.h, rot.p}, times);
}

void sexp_set_camera_facing(int node)
{
    camera* cam = sexp_get_set_camera(false);
    vec3d point;
    move_times times;
    if (cam == nullptr || !read_point_and_move_times(node, point, times)) {
        return;
    }
    cam->face_point(&point, times.time, times.accel, times.decel);
    send_camera_move({point.x, point.y, point.z}, times);
}

void sexp_set_camera_facing_object(int node)
{
    camera* cam = sexp_get_set_camera(false);
    if (cam == nullptr || node < 0) {
        return;
    }
    move_times times;
    if (!read_move_times(CDR(node), times)) {
        return;
    }
    OSWPT target;
    sexp_resolve_target(&target, node);
    switch (target.type) {
    case OSWPT_TYPE_EXITED:
        report_warning(LOCATION, "Camera tried to face destroyed/departed object %s", CTEXT(node));
        return;
    case OSWPT_TYPE_SHIP:
    case OSWPT_TYPE_WING:
    case OSWPT_TYPE_WAYPOINT:
        if (target.objp == nullptr) {
            return;
        }
        break;
    default:
        return;
    }
    // The position is taken once, so the camera turns to where the object is now and does not
    // follow it. The record therefore carries a point, just like that of sexp_set_camera_facing.
    const vec3d pos = target.objp->pos;
    cam->face_point(&pos, times.time, times.accel, times.decel);
    send_camera_move({pos.x, pos.y, pos.z}, times);
}

void sexp_set_camera_fov(int node)
{
    camera* cam = sexp_get_set_camera(false);
    if (cam == nullptr) {
        return;
    }
    int degrees = 0;
    move_times times;
    if (!read_number(node, degrees) || !read_move_times(CDR(node), times)) {
        return;
    }
    // Whole turns are dropped and the sign is kept: 450 gives 90 degrees or about 1.571 radians,
    // 360 gives 0 and -90 stays negative.
    const float radians = static_cast<float>(degrees % 360) * DEGREES_TO_RADIANS;
    cam->zoom_to(radians, times.time, times.accel, times.decel);
    send_camera_move({radians}, times);
}

void sexp_set_camera_host_or_target(int node, bool target)
{
    camera* cam = sexp_get_set_camera(false);
    if (cam == nullptr) {
        return;
    }
    int subsystem = -1;
    object* objp = sexp_camera_object_of_node(node, &subsystem);
    // Tying the camera to a host ends here without a record; the target form goes on to write the
    // object and its subsystem index.
    if (!target) {
        cam->set_object_host(objp, subsystem);
        return;
    }
    cam->set_object_target(objp, subsystem);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_object(objp);
    Current_sexp_network_packet.send_int(subsystem);
    Current_sexp_network_packet.end_callback();
}

void sexp_set_fov(int node)
{
    int degrees = 0;
    if (!read_number(node, degrees)) {
        return;
    }
    Sexp_fov = static_cast<float>(degrees % 360) * DEGREES_TO_RADIANS;
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_float(static_cast<float>(degrees));
    Current_sexp_network_packet.end_callback();
}

void sexp_reset_fov()
{
    if (!camera_get_current().is_valid()) {
        return;
    }
    Sexp_fov = 0.0f;
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.end_callback();
}

void sexp_reset_camera(int node)
{
    camera* cam = camera_get_current().get_camera();
    // Restoring the camera's own state is optional and needs a true argument. Leaving the camera
    // view below happens either way, and the flag is sent so that a client can tell the two cases
    // apart.
    const bool reset = cam != nullptr && node >= 0 && node_is_true(node);
    if (reset) {
        cam->reset();
    }
    camera_reset_current();
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_bool(reset);
    Current_sexp_network_packet.end_callback();
}

void sexp_set_time_compression(int node)
{
    int values[3] = {0, 0, 0};
    int count = 0;
    // Reads up to three numbers before the record is started, so a bad one leaves no half-written
    // record.
    for (int n = node; n >= 0 && count < 3; n = CDR(n)) {
        if (!read_number(n, values[count])) {
            return;
        }
        ++count;
    }
    if (count == 0) {
        return;
    }
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_float(static_cast<float>(values[0]) / 100.0f);
    // Values that were not given are left out instead of sent as 0, so the record holds one to
    // three floats. The first and third are hundredths and the second is milliseconds: 50, 2000
    // and 100 go out as 0.5, 2.0 and 1.0.
    if (count > 1) {
        Current_sexp_network_packet.send_float(static_cast<float>(values[1]) / 1000.0f);
    }
    if (count > 2) {
        Current_sexp_network_packet.send_float(static_cast<float>(values[2]) / 100.0f);
    }
    Current_sexp_network_packet.end_callback();
}

void sexp_reset_time_compression()
{
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.end_callback();
}

void sexp_set_camera_shudder(int node)
{
    int time = 0;
    int intensity = 0;
    if (!read_number(node, time) || !read_number(CDR(node), intensity)) {
        return;
    }
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(time);
    Current_sexp_network_packet.send_float(static_cast<float>(intensity) * 0.01f);
    Current_sexp_network_packet.end_callback();
}

void sexp_lock_perspective(int node)
{
    // The lock is set before the optional view is read, so a missing or bad view number still
    // locks or unlocks the present view.
    Perspective_locked = node_is_true(node);
    int view = -1;
    const int view_node = CDR(node);
    if (view_node < 0 || !read_number(view_node, view)) {
        return;
    }
    // Each view replaces all the mode bits, which also ends a camera view. A number outside 0 to 3
    // leaves them unchanged.
    switch (view) {
    case 0:
        viewer_mode_bits = 0;
        break;
    case 1:
        viewer_mode_bits = VM_CHASE;
        break;
    case 2:
        viewer_mode_bits = VM_EXTERNAL;
        break;
    case 3:
        viewer_mode_bits = VM_TOPDOWN;
        break;
    default:
        break;
    }
}

void sexp_cutscene_bars(int node, bool set)
{
    float seconds = 0.0f;
    if (node >= 0) {
        int ms = 0;
        if (!read_number(node, ms)) {
            return;
        }
        seconds = static_cast<float>(ms) / 1000.0f;
    }
    if (set) {
        Cutscene_bar_flags |= CUB_CUTSCENE;
    } else {
        Cutscene_bar_flags &= ~CUB_CUTSCENE;
    }
    // A time of 0, or none at all, makes the change immediate, and the gradual bit from an earlier
    // call has to be cleared for that.
    if (seconds > 0.0f) {
        Cutscene_bar_flags |= CUB_GRADUAL;
    } else {
        Cutscene_bar_flags &= ~CUB_GRADUAL;
    }
    Cutscene_bar_seconds = seconds;
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_float(seconds);
    Current_sexp_network_packet.end_callback();
}

void sexp_fade(int node, bool fade_in)
{
    int ms = 0;
    if (node >= 0 && !read_number(node, ms)) {
        return;
    }
    // -1 stands for a component that is not set. Values outside 0 to 255 are turned back into it
    // below, so a single bad component sends the whole colour to the fallback.
    int colour[3] = {-1, -1, -1};
    int n = CDR(node);
    if (n >= 0) {
        bool is_nan = false;
        bool is_nan_forever = false;
        eval_int_triple(&n, &colour[0], &colour[1], &colour[2], &is_nan, &is_nan_forever, -1);
        for (int& c : colour) {
            if (c < 0 || c > 255) {
                c = -1;
            }
        }
    }
    if (colour[0] < 0 || colour[1] < 0 || colour[2] < 0) {
        // Without a full colour the first number picks one: 1 is white and 2 is red. So 2, 300, 0
        // gives red, because 300 is thrown out and the 2 is then read as a choice. Otherwise a
        // fade in takes the colour of the last fade out, and a fade out is black.
        switch (colour[0]) {
        case 1:
            colour[0] = colour[1] = colour[2] = 255;
            break;
        case 2:
            colour[0] = 255;
            colour[1] = colour[2] = 0;
            break;
        default:
            if (fade_in) {
                std::copy(Sexp_fade_colour, Sexp_fade_colour + 3, colour);
            } else {
                colour[0] = colour[1] = colour[2] = 0;
            }
            break;
        }
    }
    // Only a fade out is remembered, so that a later fade in without a colour starts from the one
    // the screen went to.
    if (!fade_in) {
        std::copy(colour, colour + 3, Sexp_fade_colour);
    }
    Sexp_screen_fade.start_stamp = stamp_now();
    Sexp_screen_fade.red = colour[0];
    Sexp_screen_fade.green = colour[1];
    Sexp_screen_fade.blue = colour[2];
    Sexp_screen_fade.seconds = static_cast<float>(ms) / 1000.0f;
    Sexp_screen_fade.fade_in = fade_in;
    // With no time to fade over, the end state is set at once: 0 for a fade in and 255 for a fade
    // out.
    if (ms <= 0) {
        Sexp_screen_fade.state = fade_in ? 0 : 255;
    }
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(ms);
    Current_sexp_network_packet.send_int(colour[0]);
    Current_sexp_network_packet.send_int(colour[1]);
    Current_sexp_network_packet.send_int(colour[2]);
    Current_sexp_network_packet.end_callback();
}

// ---- Jump nodes and nav points ----

void sexp_set_jumpnode_color(int node)
{
    jump_node* jnp = jump_node_by_name(CTEXT(node));
    if (jnp == nullptr) {
        return;
    }
    int rgba[4] = {0, 0, 0, 0};
    int n = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    eval_int_quad(&n, &rgba[0], &rgba[1], &rgba[2], &rgba[3], &is_nan, &is_nan_forever, nullptr, 0);
    if (is_nan || is_nan_forever) {
        return;
    }
    // Out-of-range components are clamped one by one, unlike those of a fade: 300 becomes 255 and
    // -5 becomes 0. The clamped values are also the ones that are sent.
    for (int& c : rgba) {
        c = std::clamp(c, 0, 255);
    }
    jump_node_set_color(jnp, rgba[0], rgba[1], rgba[2], rgba[3]);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_string(CTEXT(node));
    for (int c : rgba) {
        Current_sexp_network_packet.send_int(c);
    }
    Current_sexp_network_packet.end_callback();
}

void sexp_show_hide_jumpnode(int node, bool show)
{
    // One record covers the whole list. It holds the names that were found, without a count, so a
    // reader has to go on until the record ends.
    Current_sexp_network_packet.start_callback();
    for (int n = node; n >= 0; n = CDR(n)) {
        jump_node* jnp = jump_node_by_name(CTEXT(n));
        if (jnp == nullptr) {
            continue;
        }
        jump_node_show(jnp, show);
        Current_sexp_network_packet.send_string(CTEXT(n));
    }
    Current_sexp_network_packet.end_callback();
}

void sexp_add_nav_ship(int node)
{
    const int ship_node = CDR(node);
    if (node < 0 || ship_node < 0) {
        return;
    }
    nav_add_ship(CTEXT(node), CTEXT(ship_node));
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_string(CTEXT(node));
    Current_sexp_network_packet.send_string(CTEXT(ship_node));
    Current_sexp_network_packet.end_callback();
}

void sexp_del_nav(int node)
{
    if (node < 0) {
        return;
    }
    nav_delete_by_name(CTEXT(node));
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_string(CTEXT(node));
    Current_sexp_network_packet.end_callback();
}

void sexp_nav_flag(int node, int flag, bool set)
{
    if (node < 0) {
        return;
    }
    if (set) {
        nav_set_flag(CTEXT(node), flag);
    } else {
        nav_clear_flag(CTEXT(node), flag);
    }
}

void sexp_nav_carry(int node, bool set)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        OSWPT target;
        sexp_resolve_target(&target, n);
        if (target.type == OSWPT_TYPE_SHIP && target.ship_entry != nullptr && target.ship_entry->shipp != nullptr) {
            // A ship carries the mark itself, while a wing keeps it in its own flags, which also
            // works for a wing that is not present yet.
            target.ship_entry->shipp->flags.set(Ship::Ship_Flags::Nav_carry_status, set);
        } else if ((target.type == OSWPT_TYPE_WING || target.type == OSWPT_TYPE_WING_NOT_PRESENT) &&
                   target.wingp != nullptr) {
            if (set) {
                target.wingp->flags |= WF_NAV_CARRY;
            } else {
                target.wingp->flags &= ~WF_NAV_CARRY;
            }
        }
    }
}

void sexp_nav_needslink(int node, bool set)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr || entry->shipp == nullptr || entry->status != Registry_present) {
            continue;
        }
        // A ship that still needs linking must not count as carried already, so setting one flag
        // takes the other away. Clearing the need for a link does not bring the carry flag back.
        if (set) {
            entry->shipp->flags.remove(Ship::Ship_Flags::Nav_carry_status);
        }
        entry->shipp->flags.set(Ship::Ship_Flags::Navpoint_needslink, set);
    }
}

void sexp_use_autopilot(int node)
{
    // The flag says that the autopilot is off, hence the negation: a true argument clears it.
    The_mission.flags.set(Mission::Spec_Flags::Deactivate_hardcoded_autopilot, !node_is_true(node));
}

void sexp_use_nav_cinematics(int node)
{
    The_mission.flags.set(Mission::Spec_Flags::Use_autopilot_cinematics, node_is_true(node));
}

// Nav points may share a name: the first of them decides whether it can be
// selected, and the last one in use is.
void sexp_select_nav(int node)
{
    if (node < 0) {
        return;
    }
    const char* name = CTEXT(node);
    const int first = nav_find(name);
    if (first < 0 || (Navs[first].flags & (NP_HIDDEN | NP_RESTRICTED))) {
        return;
    }
    for (int i = 0; i < MAX_NAVPOINTS; ++i) {
        if ((Navs[i].flags & NP_VALIDTYPE) && stricmp_ascii(Navs[i].name, name) == 0) {
            CurrentNav = i;
        }
    }
}

void sexp_unselect_nav()
{
    CurrentNav = 0;
}
