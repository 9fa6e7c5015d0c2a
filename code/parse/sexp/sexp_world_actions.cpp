// Actions on the world around the player: cargo and docking; the skybox,
// supernova, post effects, the scripted camera, the field of view, fades,
// cutscene bars and the view lock; jump nodes and nav points; background
// bitmaps and suns, the nebula and subspace; warp and explosion effects and a
// ship's own death explosion. Times given in milliseconds are passed on in
// seconds. Every action does nothing when a number it needs is not a number.
#include "parse/sexp/sexp_mission_actions.h"

#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_argument_readers.h"
#include "parse/sexp/sexp_eval.h"
#include "parse/sexp/sexp_operators_local.h"
#include "parse/sexp/sexp_types.h"
#include "parse/sexp/sexp_variables.h"

#include "ai/ai.h"
#include "ai/aidock.h"
#include "ai/autopilot.h"
#include "asteroid/asteroid.h"
#include "camera/camera.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "graphics/gr_aliases.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "nebula/neb2.h"
#include "nebula/neblightning.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "sound/sound.h"
#include "starfield/starfield.h"
#include "starfield/supernova.h"
#include "weapon/emp.h"
#include "weapon/shockwave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The current fade, filled in by sexp_fade: colour, length in seconds, direction and start stamp.
sexp_screen_fade Sexp_screen_fade;
// Holds CUB_CUTSCENE while bars are wanted and CUB_GRADUAL while the change takes time;
// sexp_cutscene_bars keeps both in step with the seconds below.
int Cutscene_bar_flags = 0;
float Cutscene_bar_seconds = 0.0f;
bool Perspective_locked = false;

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// This bit shares the cargo byte with the index into Cargo_names. The index must therefore stay
// below 0x40, and code that uses the byte as an index has to mask the bit off first.
constexpr int CARGO_NO_DEPLETE = 0x40;

// The shared scripted camera. It is created on first need by sexp_get_set_camera, and again if the
// handle has stopped being valid.
camera_handle Sexp_camera_handle;

// Accepts -1 and gives -1 back, so calls can be chained past the end of an argument list without a
// test at each step.
int next_node(int node)
{
    return node >= 0 ? Sexp_nodes[node].rest : -1;
}

// Both true and known-true count. Every other result, the not-a-number answers among them, counts
// as false.
bool node_is_true(int node)
{
    const int value = eval_sexp(node);
    return value == SEXP_TRUE || value == SEXP_KNOWN_TRUE;
}

// A negative node always answers false, so callers can pass the result of next_node directly and
// treat a missing argument like a bad one. The output is overwritten even on failure; a default
// placed in it beforehand is lost.
bool read_number(int node, int& value)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    value = sexp_eval_number(node, is_nan, is_nan_forever);
    return node >= 0 && !is_nan && !is_nan_forever;
}

// Gives null for a ship that has not arrived or has already left, so callers may use shipp without
// testing it again.
ship_registry_record* present_entry(int node)
{
    ship_registry_record* entry = sexp_ship_entry(node);
    return entry != nullptr && entry->status == Registry_present && entry->shipp != nullptr ? entry : nullptr;
}

// ---- Cargo names ----

int cargo_lookup(const char* name)
{
    // Case is ignored, the first match wins, and slots without a name are passed over.
    for (int i = 0; i < Cargo_name_count; ++i) {
        if (Cargo_names[i] != nullptr && stricmp_ascii(Cargo_names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

// Does not check for room: the caller must make sure that Cargo_name_count is below MAX_CARGO. A
// name longer than NAME_LENGTH - 1 is cut.
int cargo_append(const char* name)
{
    // A slot without a pointer is given its own row of the backing buffer before anything is
    // written through it.
    if (Cargo_names[Cargo_name_count] == nullptr) {
        Cargo_names[Cargo_name_count] = Cargo_names_buf[Cargo_name_count];
    }
    std::snprintf(Cargo_names[Cargo_name_count], NAME_LENGTH, "%s", name);
    // The old count is the index of the new entry, so it is returned before the increment takes
    // effect.
    return Cargo_name_count++;
}

// Takes the raw cargo byte: 0x45 loses the no-deplete bit and names entry 5. An index without an
// entry gives an empty text, never null, so the result can go straight into a comparison or a
// message.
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
    // All three are held in seconds, the form in which they go to the camera and into the packet.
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
    // Works on a copy of the cursor, so the caller's node stays where it was.
    const int count = sexp_eval_three_floats(n, is_nan, is_nan_forever, t[0], t[1], t[2]);
    if (is_nan || is_nan_forever) {
        return false;
    }
    // A single ramp value serves both ends: 2000 and 500 become a time of 2.0, an acceleration of
    // 0.5 and a deceleration of 0.5. With the time alone, both ramps stay at zero.
    if (count == 2) {
        t[2] = t[1];
    }
    times.time = t[0] / 1000.0f;
    times.accel = t[1] / 1000.0f;
    times.decel = t[2] / 1000.0f;
    return true;
}

// Call this between start_callback and end_callback. The three floats carry no labels, so their
// order is part of the packet's layout.
void send_move_times(const move_times& times)
{
    Current_sexp_network_packet.send_float(times.time);
    Current_sexp_network_packet.send_float(times.accel);
    Current_sexp_network_packet.send_float(times.decel);
}

// ---- Fireball types of the effects ----

// The fireball an effect argument names: a number maps through small_map
// (entries for 0, 1, ...) and beyond it names the entry itself; a text is a
// fireball name. -1 (after the warning) when it names none.
int effect_fireball_type(int node, const int* small_map, int small_count, const char* range_warning,
    const char* name_warning)
{
    int type = -1;
    // An expression, a number atom and a variable reference are all evaluated; only other plain
    // text goes directly to the name lookup.
    const bool numeric = Sexp_nodes[node].first >= 0 || sexp_atom_is_number(node) ||
                         (Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) != 0;
    int number = -1;
    if (numeric) {
        if (!read_number(node, number)) {
            return -1;
        }
    }
    // A negative number is no index and falls through to the lookup by name.
    if (numeric && number >= 0) {
        // With the map {1, 2}, the number 0 gives type 1 and 1 gives type 2, while 5 lies beyond
        // the map and means type 5 itself. The range is tested after the mapping, so it covers
        // both cases.
        type = number < small_count ? small_map[number] : number;
        if (type >= Num_fireball_types) {
            report_warning(LOCATION, "%s", range_warning);
            return -1;
        }
        return type;
    }
    const char* name = CTEXT(node);
    type = fireball_type_lookup(name);
    if (type < 0) {
        // Here the warning text is itself the format and must hold one %s for the name, unlike
        // range_warning, which is passed as plain text.
        report_warning(LOCATION, name_warning, name);
    }
    return type;
}

} // namespace

// ---- Cargo and docking ----

void sexp_set_cargo(int node)
{
    // The name is looked up or added before the ship is examined, so a new name stays in the list
    // even if the ship turns out to be gone.
    const char* cargo = CTEXT(node);
    int index = cargo_lookup(cargo);
    if (index < 0) {
        // New names are refused while one slot is still free. That last slot is what lets
        // cargo_nothing append its own entry later.
        if (Cargo_name_count >= MAX_CARGO - 1) {
            log_printf("set-cargo: Maximum number of cargo names (%d) reached.  Ignoring new name.\n", MAX_CARGO);
            return;
        }
        Assertion(std::strlen(cargo) <= NAME_LENGTH - 1, "strlen(cargo) <= NAME_LENGTH - 1");
        index = cargo_append(cargo);
    }
    const int ship_node = next_node(node);
    ship_registry_record* entry = sexp_ship_entry(ship_node);
    if (entry == nullptr || entry->status == Registry_exited) {
        return;
    }
    const int subsys_node = next_node(ship_node);
    if (entry->status == Registry_present && entry->shipp != nullptr) {
        // When a subsystem is named, only that subsystem can change. An unknown one leaves the
        // ship's own cargo alone.
        if (subsys_node >= 0) {
            ship_subsys* ss = ship_subsystem_by_name(entry->shipp, CTEXT(subsys_node));
            if (ss != nullptr) {
                ss->cargo_index = index | (ss->cargo_index & CARGO_NO_DEPLETE);
            }
            return;
        }
        // The index is replaced and the no-deplete bit kept: index 3 over an old byte of 0x45
        // gives 0x43.
        entry->shipp->cargo_index = static_cast<ubyte>(index | (entry->shipp->cargo_index & CARGO_NO_DEPLETE));
    } else if (entry->p_objp != nullptr && subsys_node < 0) {
        // A ship that is not present has its cargo set on the parse object. The field is a signed
        // byte, and an index below 0x40 with the bit added is at most 0x7F, so it stays positive.
        entry->p_objp->cargo_index = static_cast<std::int8_t>(index | (entry->p_objp->cargo_index & CARGO_NO_DEPLETE));
    }
}

// Answers not-a-number for a ship that is unknown or not there yet when a subsystem is asked for,
// and the lasting form once the ship has left and the question cannot be settled any more.
int sexp_is_cargo(int node)
{
    const char* cargo = CTEXT(node);
    const int ship_node = next_node(node);
    const int subsys_node = next_node(ship_node);
    ship_registry_record* entry = sexp_ship_entry(ship_node);
    if (entry == nullptr) {
        return SEXP_NAN;
    }
    // Stays negative when no cargo is recorded, which is answered with false further down.
    int byte = -1;
    if (entry->status == Registry_exited) {
        if (subsys_node >= 0) {
            return SEXP_NAN_FOREVER;
        }
        // The index stored in the registry is preferred; the search by name is the fallback when
        // none was stored.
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
        // Before arrival there is only the parse object to ask, and from it only the ship's own
        // cargo is read.
        if (subsys_node >= 0 || entry->p_objp == nullptr) {
            return SEXP_NAN;
        }
        byte = entry->p_objp->cargo_index;
    }
    if (byte < 0) {
        return SEXP_FALSE;
    }
    // The mask 0xBF drops the no-deplete bit, so 0x43 is compared as entry 3 and the answer does
    // not depend on that flag.
    return stricmp_ascii(cargo_name_of(byte & 0xBF), cargo) == 0 ? SEXP_TRUE : SEXP_FALSE;
}

// Expects the giver first and the receiver second. Both must be present and docked directly to
// each other, not merely through a third ship.
void sexp_transfer_cargo(int node)
{
    ship_registry_record* giver = present_entry(node);
    ship_registry_record* receiver = present_entry(next_node(node));
    if (giver == nullptr || receiver == nullptr) {
        return;
    }
    if (!dock_check_find_direct_docked_object(giver->objp, receiver->objp)) {
        report_warning(LOCATION, "Tried to transfer cargo between %s and %s although they aren't docked!",
            giver->shipp->ship_name, receiver->shipp->ship_name);
        return;
    }
    ship* from = giver->shipp;
    ship* to = receiver->shipp;
    // An empty giver ends the action here, so it cannot wipe out what the receiver carries.
    if (stricmp_ascii(cargo_name_of(from->cargo_index), "nothing") == 0) {
        return;
    }
    // This only warns; the transfer still goes ahead. Big and huge receivers are replaced without
    // the warning.
    if (!ship_class_is_big_or_huge(&Ship_info[static_cast<std::size_t>(to->ship_info_index)]) &&
        stricmp_ascii(cargo_name_of(to->cargo_index), "nothing") != 0) {
        report_warning(LOCATION, "Transferring cargo to %s which already\nhas cargo %s.\nCargo will be replaced",
            to->ship_name, cargo_name_of(to->cargo_index));
    }
    // The index comes from the giver and the no-deplete bit from the receiver: 0x45 given to a
    // ship holding 0x02 leaves the receiver with 0x05.
    to->cargo_index = static_cast<ubyte>((from->cargo_index & ~CARGO_NO_DEPLETE) | (to->cargo_index & CARGO_NO_DEPLETE));
    // A giver marked as non-depletable keeps its cargo and can hand it out again. Others are left
    // with the entry for "nothing".
    if (!(from->cargo_index & CARGO_NO_DEPLETE)) {
        from->cargo_index = static_cast<ubyte>(cargo_nothing());
    }
}

void sexp_exchange_cargo(int node)
{
    ship_registry_record* a = present_entry(node);
    ship_registry_record* b = present_entry(next_node(node));
    if (a == nullptr || b == nullptr) {
        return;
    }
    if (!dock_check_find_direct_docked_object(a->objp, b->objp)) {
        report_warning(LOCATION, "Tried to exchange cargo between %s and %s although they aren't docked!",
            a->shipp->ship_name, b->shipp->ship_name);
        return;
    }
    // The first byte is saved before it is overwritten. Both ships come out without the no-deplete
    // bit: 0x45 and 0x02 become 0x02 and 0x05.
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
    // Leaving the argument out means yes, so naming just the ship sets the bit.
    int value = 1;
    const int value_node = next_node(node);
    if (value_node >= 0 && !read_number(value_node, value)) {
        // A value that is not a number counts as 0 here and clears the bit, rather than leaving
        // the ship as it was.
        value = 0;
    }
    Assertion(value == 0 || value == 1, "(no_deplete == 0) || (no_deplete == 1)");
    if (value != 0) {
        entry->shipp->cargo_index |= CARGO_NO_DEPLETE;
    } else {
        entry->shipp->cargo_index &= static_cast<ubyte>(~CARGO_NO_DEPLETE);
    }
}

// Takes the carrier, then an optional speed, then optional cargo ships. With ships named, only
// those are released; with none, everything docked directly to the carrier goes.
void sexp_jettison_cargo(int node, bool new_physics)
{
    ship_registry_record* entry = present_entry(node);
    if (entry == nullptr) {
        return;
    }
    float speed = 25.0f;
    const int speed_node = next_node(node);
    if (speed_node >= 0) {
        int value = 0;
        if (!read_number(speed_node, value)) {
            return;
        }
        speed = static_cast<float>(value);
    }
    object* objp = entry->objp;
    // The cargo names follow the speed, so without a speed this is -1 and the release-everything
    // path is taken.
    int n = next_node(speed_node);
    if (n >= 0) {
        for (; n >= 0; n = next_node(n)) {
            ship_registry_record* cargo = present_entry(n);
            // Ships that are absent or not docked directly to the carrier are skipped, and the
            // rest of the list is still handled.
            if (cargo == nullptr || !dock_check_find_direct_docked_object(objp, cargo->objp)) {
                continue;
            }
            object_jettison_cargo(objp, cargo->objp, speed, new_physics);
        }
        // Returns even if no named ship was released, so a list of unsuitable names does not turn
        // into releasing everything.
        return;
    }
    // The first docked object is asked for afresh on each pass because the dock list changes
    // underneath. The loop ends only if object_jettison_cargo really undocks the object it is
    // given.
    while (object* docked = dock_get_first_docked_object(objp)) {
        object_jettison_cargo(objp, docked, speed, new_physics);
    }
}

// The arguments are docker, docker point, dockee and dockee point. All checks come before the
// docking call, so a failed one leaves both ships as they were.
void sexp_set_docked(int node)
{
    const int docker_point_node = next_node(node);
    const int dockee_node = next_node(docker_point_node);
    const int dockee_point_node = next_node(dockee_node);
    ship_registry_record* docker = present_entry(node);
    ship_registry_record* dockee = present_entry(dockee_node);
    if (docker == nullptr || dockee == nullptr || dockee_point_node < 0) {
        return;
    }
    const int docker_point = model_dock_index_by_name(Ship_info[docker->shipp->ship_info_index].model_num,
        CTEXT(docker_point_node));
    if (docker_point < 0) {
        report_warning(LOCATION, "Docker point '%s' not found on docker ship '%s'", CTEXT(docker_point_node),
            docker->shipp->ship_name);
        return;
    }
    const int dockee_point = model_dock_index_by_name(Ship_info[dockee->shipp->ship_info_index].model_num,
        CTEXT(dockee_point_node));
    if (dockee_point < 0) {
        report_warning(LOCATION, "Dockee point '%s' not found on dockee ship '%s'", CTEXT(dockee_point_node),
            dockee->shipp->ship_name);
        return;
    }
    // A point that is already taken on either side ends the action without a warning; nothing is
    // undocked to make room.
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

// The argument is in whole seconds and is passed on unchanged, not converted from milliseconds.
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
    // Only a supernova that is still in its first state, with at least SUPERNOVA_MIN_TIME left,
    // can be stopped. After that the request is ignored.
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
    if (!read_number(next_node(node), intensity)) {
        return;
    }
    // A value out of range becomes 0, not the nearest limit: 150 gives 0, not 100.
    if (intensity < 0 || intensity > 100) {
        intensity = 0;
    }
    // The colour starts out as zero because its arguments may be left out.
    vec3d rgb = vmd_zero_vector;
    int n = next_node(next_node(node));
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
    // Without reset, a camera that is already in view is the one to work on. Otherwise the shared
    // camera is used and made current, so simply calling one of the camera setters can switch to
    // it.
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

object* sexp_camera_object_of_node(int node, int* subsystem)
{
    *subsystem = -1;
    if (node < 0) {
        return nullptr;
    }
    OSWPT target;
    // Only ships, wings and waypoints can serve as camera objects; other kinds of target give null
    // with a subsystem of -1.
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
    const int subsys_node = next_node(node);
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
    // Without a name the shared scripted camera is taken, even if another camera is in view.
    if (node < 0) {
        sexp_get_set_camera(true);
        return;
    }
    // The name is cut to NAME_LENGTH - 1 characters before both the lookup and the creation, so a
    // long name finds the same camera on the next call.
    char name[NAME_LENGTH];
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
    if (cam == nullptr) {
        return;
    }
    vec3d pos;
    int n = node;
    bool is_nan = false;
    bool is_nan_forever = false;
    eval_number_triple(&n, &pos.x, &pos.y, &pos.z, &is_nan, &is_nan_forever);
    move_times times;
    // The triple has moved the cursor on by now, so the times are read from behind the position.
    // Everything is read before the camera moves, which means a bad time also cancels the new
    // position.
    if (is_nan || is_nan_forever || !read_move_times(n, times)) {
        return;
    }
    cam->move_to(&pos, times.time, times.accel, times.decel);
    Current_sexp_network_packet.start_callback();
    // The receiver has to read the position and then the times in this same order.
    Current_sexp_network_packet.send_float(pos.x);
    Current_sexp_network_packet.send_float(pos.y);
    Current_sexp_network_packet.send_float(pos.z);
    send_move_times(times);
    Current_sexp_network_packet.end_callback();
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
    Current_sexp_network_packet.start_callback();
    // The angles travel as b, h, p, an order the receiving side must match.
    Current_sexp_network_packet.send_float(rot.b);
    Current_sexp_network_packet.send_float(rot.h);
    Current_sexp_network_packet.send_float(rot.p);
    send_move_times(times);
    Current_sexp_network_packet.end_callback();
}

void sexp_set_camera_facing(int node)
{
    camera* cam = sexp_get_set_camera(false);
    if (cam == nullptr) {
        return;
    }
    vec3d point;
    int n = node;
    bool is_nan = false;
    bool is_nan_forever = false;
    eval_number_triple(&n, &point.x, &point.y, &point.z, &is_nan, &is_nan_forever);
    move_times times;
    if (is_nan || is_nan_forever || !read_move_times(n, times)) {
        return;
    }
    // The camera turns towards a fixed point in space; sexp_set_camera_facing_object ends in the
    // same call and sends the same layout.
    cam->face_point(&point, times.time, times.accel, times.decel);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_float(point.x);
    Current_sexp_network_packet.send_float(point.y);
    Current_sexp_network_packet.send_float(point.z);
    send_move_times(times);
    Current_sexp_network_packet.end_callback();
}

void sexp_set_camera_facing_object(int node)
{
    camera* cam = sexp_get_set_camera(false);
    if (cam == nullptr || node < 0) {
        return;
    }
    move_times times;
    // The times are read before the target is resolved, so a bad time ends the action without the
    // warning about an object that has gone.
    if (!read_move_times(next_node(node), times)) {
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
    // The position is taken once, at this moment. The camera turns to where the object is now and
    // does not follow it, and clients are sent the point rather than the object.
    const vec3d pos = target.objp->pos;
    cam->face_point(&pos, times.time, times.accel, times.decel);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_float(pos.x);
    Current_sexp_network_packet.send_float(pos.y);
    Current_sexp_network_packet.send_float(pos.z);
    send_move_times(times);
    Current_sexp_network_packet.end_callback();
}

void sexp_set_camera_fov(int node)
{
    camera* cam = sexp_get_set_camera(false);
    if (cam == nullptr) {
        return;
    }
    int degrees = 0;
    move_times times;
    if (!read_number(node, degrees) || !read_move_times(next_node(node), times)) {
        return;
    }
    // Whole turns are dropped before the conversion: 450 becomes 90 and then about 1.571 radians,
    // while 360 becomes 0. The remainder keeps its sign, so -90 stays -90.
    const float radians = static_cast<float>(degrees % 360) * DEGREES_TO_RADIANS;
    cam->zoom_to(radians, times.time, times.accel, times.decel);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_float(radians);
    send_move_times(times);
    Current_sexp_network_packet.end_callback();
}

void sexp_set_camera_host_or_target(int node, bool target)
{
    camera* cam = sexp_get_set_camera(false);
    if (cam == nullptr) {
        return;
    }
    int subsystem = -1;
    // A node that names no usable object gives null and -1, and both are passed on to the camera
    // as they are.
    object* objp = sexp_camera_object_of_node(node, &subsystem);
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
    // This is a global field of view, separate from the zoom of a single camera that
    // sexp_set_camera_fov changes.
    Sexp_fov = static_cast<float>(degrees % 360) * DEGREES_TO_RADIANS;
    Current_sexp_network_packet.start_callback();
    // The packet carries the degrees as they were given, neither reduced nor converted. The
    // receiver has to do both, unlike with sexp_set_camera_fov, which sends radians.
    Current_sexp_network_packet.send_float(static_cast<float>(degrees));
    Current_sexp_network_packet.end_callback();
}

void sexp_reset_fov()
{
    if (!camera_get_current().is_valid()) {
        return;
    }
    Sexp_fov = 0.0f;
    // The packet has no content; its arrival is the whole message.
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.end_callback();
}

void sexp_reset_camera(int node)
{
    camera* cam = camera_get_current().get_camera();
    // The argument is evaluated only when there is a current camera to reset.
    const bool reset = cam != nullptr && node >= 0 && node_is_true(node);
    if (reset) {
        cam->reset();
    }
    // The camera is reset above while it is still the current one; from here on the view is
    // released in either case.
    camera_reset_current();
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_bool(reset);
    Current_sexp_network_packet.end_callback();
}

void sexp_set_time_compression(int node)
{
    int values[3] = {0, 0, 0};
    int count = 0;
    for (int n = node; n >= 0 && count < 3; n = next_node(n)) {
        if (!read_number(n, values[count])) {
            return;
        }
        ++count;
    }
    if (count == 0) {
        return;
    }
    Current_sexp_network_packet.start_callback();
    // The first and third values are hundredths and the second is milliseconds: 50, 2000 and 25 go
    // out as 0.5, 2.0 and 0.25. Values that were not given are not sent, so the length of the
    // packet varies.
    Current_sexp_network_packet.send_float(static_cast<float>(values[0]) / 100.0f);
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
    if (!read_number(node, time) || !read_number(next_node(node), intensity)) {
        return;
    }
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(time);
    Current_sexp_network_packet.send_float(static_cast<float>(intensity) * 0.01f);
    Current_sexp_network_packet.end_callback();
}

void sexp_lock_perspective(int node)
{
    // The lock takes effect even when the view argument is missing or not a number.
    Perspective_locked = node_is_true(node);
    int view = -1;
    const int view_node = next_node(node);
    if (view_node < 0 || !read_number(view_node, view)) {
        return;
    }
    // Each case replaces the whole mask, so a camera view is dropped as well, and
    // sexp_get_set_camera will then fall back to the shared camera. Other numbers leave the view
    // unchanged.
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
    // Without a time the change is immediate, since the seconds stay at zero.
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
    // Gradual is cleared as well as set, so an immediate change after a slow one does not inherit
    // the old mode.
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
    // A missing time means a fade of no length, while a time that is not a number cancels the
    // action.
    if (node >= 0 && !read_number(node, ms)) {
        return;
    }
    // The value -1 marks a colour part that was not given or was out of range.
    int colour[3] = {-1, -1, -1};
    int n = next_node(node);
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
    // One unusable part rejects the colour as a triple, and the first number is then read as a
    // choice: 1, -1, -1 gives white and 2, -1, -1 gives red. An input of 10, 20, 300 becomes 10,
    // 20, -1 and ends in the default branch.
    if (colour[0] < 0 || colour[1] < 0 || colour[2] < 0) {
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
                // A fade-in without a colour of its own starts from the colour of the last
                // fade-out, so the two halves match.
                std::copy(Sexp_fade_colour, Sexp_fade_colour + 3, colour);
            } else {
                colour[0] = colour[1] = colour[2] = 0;
            }
            break;
        }
    }
    // Only a fade-out is remembered; a fade-in with its own colour does not change what later ones
    // start from.
    if (!fade_in) {
        std::copy(colour, colour + 3, Sexp_fade_colour);
    }
    Sexp_screen_fade.start_stamp = stamp_now();
    Sexp_screen_fade.red = colour[0];
    Sexp_screen_fade.green = colour[1];
    Sexp_screen_fade.blue = colour[2];
    Sexp_screen_fade.seconds = static_cast<float>(ms) / 1000.0f;
    Sexp_screen_fade.fade_in = fade_in;
    // With no time to run, the end value is set at once: 0 for a fade-in and 255 for a fade-out. A
    // timed fade leaves the state alone here.
    if (ms <= 0) {
        Sexp_screen_fade.state = fade_in ? 0 : 255;
    }
    Current_sexp_network_packet.start_callback();
    // The time is sent in milliseconds, unlike the seconds stored above. The colour goes out fully
    // resolved, so a receiver needs no remembered colour.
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
    int n = next_node(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    eval_int_quad(&n, &rgba[0], &rgba[1], &rgba[2], &rgba[3], &is_nan, &is_nan_forever, nullptr, 0);
    if (is_nan || is_nan_forever) {
        return;
    }
    for (int& c : rgba) {
        // Parts out of range move to the nearest limit, so 300 gives 255 and -5 gives 0. sexp_fade
        // rejects such values instead.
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
    // Opened before the loop so that one packet holds all the names. Only jump nodes that were
    // found are sent, and with none found the packet is empty.
    Current_sexp_network_packet.start_callback();
    for (int n = node; n >= 0; n = next_node(n)) {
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
    const int ship_node = next_node(node);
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

// A wing is marked through its own flag, whether it is present or not, and its ships are not
// visited here. A ship needs its instance to exist.
void sexp_nav_carry(int node, bool set)
{
    for (int n = node; n >= 0; n = next_node(n)) {
        OSWPT target;
        sexp_resolve_target(&target, n);
        if (target.type == OSWPT_TYPE_SHIP && target.ship_entry != nullptr && target.ship_entry->shipp != nullptr) {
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
    for (int n = node; n >= 0; n = next_node(n)) {
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr || entry->shipp == nullptr || entry->status != Registry_present) {
            continue;
        }
        // A ship that still has to link up is not carried yet, so setting one flag removes the
        // other. Clearing the link flag does not bring the carry flag back.
        if (set) {
            entry->shipp->flags.remove(Ship::Ship_Flags::Nav_carry_status);
        }
        entry->shipp->flags.set(Ship::Ship_Flags::Navpoint_needslink, set);
    }
}

void sexp_use_autopilot(int node)
{
    // The mission flag means that the autopilot is off, hence the inversion: a true argument
    // clears it.
    The_mission.flags.set(Mission::Spec_Flags::Deactivate_hardcoded_autopilot, !node_is_true(node));
}

void sexp_use_nav_cinematics(int node)
{
    The_mission.flags.set(Mission::Spec_Flags::Use_autopilot_cinematics, node_is_true(node));
}

void sexp_select_nav(int node)
{
    if (node >= 0) {
        nav_select(CTEXT(node));
    }
}

void sexp_unselect_nav()
{
    CurrentNav = 0;
}

// ---- Backgrounds, nebula, effects ----

void sexp_add_background_bitmap(int node, bool sun)
{
    const char* kind = sun ? "sun" : "background";
    starfield_entry entry;
    std::snprintf(entry.name, NAME_LENGTH, "%s", CTEXT(node));
    // The name is checked in the list that matches the kind before any number is evaluated.
    if ((sun ? starfield_sun_lookup(entry.name) : starfield_bitmap_lookup(entry.name)) < 0) {
        report_warning(LOCATION, "sexp-add-%s-bitmap: '%s' not found!", kind, entry.name);
        return;
    }
    int n = next_node(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    sexp_eval_angles(&entry.ang, &n, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }
    if (sun) {
        int scale = 0;
        if (sexp_eval_next_number(n, is_nan, is_nan_forever, scale) < 1 || is_nan || is_nan_forever) {
            return;
        }
        // A sun has one scale for both axes and no tiling. The argument is in hundredths: 250
        // gives 2.5, and 0 is raised to 0.1.
        entry.scale_x = entry.scale_y = std::clamp(static_cast<float>(scale) / 100.0f, 0.1f, 50.0f);
        entry.div_x = entry.div_y = 1;
    } else {
        int sx = 0;
        int sy = 0;
        int dx = 0;
        int dy = 0;
        // The cursor moves on with each pair, and the second pair is read only if the first was
        // complete, so the scales must come before the divisions.
        if (sexp_eval_two_numbers(n, is_nan, is_nan_forever, sx, sy) < 2 ||
            sexp_eval_two_numbers(n, is_nan, is_nan_forever, dx, dy) < 2 || is_nan || is_nan_forever) {
            return;
        }
        // Bitmaps allow a smaller maximum scale than suns, 18 instead of 50, and between 1 and 5
        // divisions on each axis.
        entry.scale_x = std::clamp(static_cast<float>(sx) / 100.0f, 0.1f, 18.0f);
        entry.scale_y = std::clamp(static_cast<float>(sy) / 100.0f, 0.1f, 18.0f);
        entry.div_x = std::clamp(dx, 1, 5);
        entry.div_y = std::clamp(dy, 1, 5);
    }
    // No variable was given, so the entry is added without reporting its slot.
    if (n < 0) {
        if (sun) {
            starfield_add_sun(&entry);
        } else {
            starfield_add_bitmap(&entry);
        }
        return;
    }
    // The variable is checked before anything is added, so an unsuitable one leaves the background
    // unchanged.
    const int variable = node_variable_index(n);
    if (variable < 0 || !(Sexp_variables[static_cast<std::size_t>(variable)].type & SEXP_VARIABLE_NUMBER)) {
        report_warning(LOCATION, "sexp-add-%s-bitmap: Variable %s must be a number variable!", kind,
            variable >= 0 ? Sexp_variables[static_cast<std::size_t>(variable)].variable_name : CTEXT(n));
        return;
    }
    int slot = sun ? starfield_add_sun(&entry) : starfield_add_bitmap(&entry);
    if (slot < 0) {
        report_warning(LOCATION, "Unable to add %s: '%s'!", sun ? "sun" : "starfield bitmap", entry.name);
        slot = 0;
    }
    char text[TOKEN_LENGTH];
    // Variables keep numbers as decimal text, so the slot is written out in that form.
    std::snprintf(text, sizeof(text), "%d", slot);
    sexp_variable_set_value(variable, text);
}

void sexp_remove_background_bitmap(int node, bool sun)
{
    int slot = 0;
    if (!read_number(node, slot) || slot < 0) {
        return;
    }
    const int count = starfield_entry_count(sun, false);
    // Slots count from 0: with three entries, 2 is the last one accepted and 3 gives the warning.
    if (slot < count) {
        starfield_remove_entry(slot, sun);
    } else {
        report_warning(LOCATION, "remove-%s-bitmap: slot %d does not exist. Slot must be less than %d.",
            sun ? "sun" : "background", slot, count);
    }
}

void sexp_change_background(int node)
{
    int n = 0;
    if (!read_number(node, n) || n < 1) {
        return;
    }
    // The argument counts from 1 and the list from 0, so 1 loads entry 0. A number past the end is
    // ignored without a warning.
    if (n - 1 < static_cast<int>(Starfield_backgrounds.size())) {
        starfield_load_background(n - 1);
    }
}

void sexp_mission_set_subspace(int node)
{
    int n = 0;
    if (!read_number(node, n)) {
        return;
    }
    The_mission.flags.set(Mission::Spec_Flags::Inside_subspace, n > 0);
}

void sexp_mission_set_nebula(int node)
{
    int n = 0;
    if (!read_number(node, n)) {
        return;
    }
    const bool on = n > 0;
    The_mission.flags.set(Mission::Spec_Flags::Full_nebula, on);
    if (on) {
        // When Kest_running is set, the nebula is drawn through a skybox model that takes over the
        // current texture name. The identity orientation discards any turn given to the skybox
        // earlier.
        if (Kest_running) {
            Neb2_render_mode = NEB2_RENDER_POF;
            starfield_set_skybox_model("spherec.pof", Neb2_texture_name, 0x1C0100);
            starfield_set_skybox_orientation(&vmd_identity_matrix);
        } else {
            Neb2_render_mode = NEB2_RENDER_HTL;
        }
    } else {
        Neb2_render_mode = NEB2_RENDER_NONE;
    }
    starfield_set_nebula(on);
}

void sexp_nebula_change_storm(int node)
{
    // Without a full nebula the request is dropped, not kept for later, so the nebula has to be
    // switched on first. sexp_nebula_change_pattern follows the same rule.
    if (node >= 0 && The_mission.flags[Mission::Spec_Flags::Full_nebula]) {
        nebula_storm_select(CTEXT(node));
    }
}

void sexp_nebula_change_pattern(int node)
{
    if (node < 0 || !The_mission.flags[Mission::Spec_Flags::Full_nebula]) {
        return;
    }
    std::snprintf(Neb2_texture_name, NAME_LENGTH, "%s", CTEXT(node));
    nebula_level_init();
}

void sexp_nebula_toggle_poof(int node)
{
    if (node < 0) {
        return;
    }
    const char* name = CTEXT(node);
    for (int i = 0; i < Neb2_poof_count; ++i) {
        if (stricmp_ascii(Neb2_poof_filenames[i], name) == 0) {
            if (node_is_true(next_node(node))) {
                // The position of a name is also its bit: the entry at index 2 is switched with
                // the mask 4. An unknown name changes nothing.
                Neb2_poof_flags |= 1 << i;
            } else {
                Neb2_poof_flags &= ~(1 << i);
            }
            return;
        }
    }
}

// Finds the sound index for an argument that may be a name, an expression or a variable. The value
// -1 stands for no sound, which a missing node also gives.
int sexp_game_sound(int node)
{
    if (node < 0) {
        return -1;
    }
    const bool call = Sexp_nodes[node].first >= 0;
    const bool variable = (Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) != 0;
    if (!call && !variable) {
        const char* name = CTEXT(node);
        // Choosing no sound on purpose is kept apart from a misspelt name, which gets a warning.
        if (std::strcmp(name, "<none>") == 0) {
            return -1;
        }
        const int index = gamesnd_lookup_by_name(name, Snds);
        if (index < 0) {
            report_warning(LOCATION, "unrecognized sound name \"%s\"!", name);
        }
        return index;
    }
    int number = 0;
    if (!read_number(node, number)) {
        return -1;
    }
    char text[TOKEN_LENGTH];
    // The sound table is searched by name even for numbers, so an evaluated 7 is looked up as the
    // text "7", not used as a position.
    std::snprintf(text, sizeof(text), "%i", number);
    return gamesnd_lookup_by_name(text, Snds);
}

void sexp_warp_effect(int node)
{
    int values[8];
    int n = node;
    // All eight numbers are required: the origin, the target, the radius and the duration. A list
    // that ends early fails in read_number and stops the effect.
    for (int& v : values) {
        if (!read_number(n, v)) {
            return;
        }
        n = next_node(n);
    }
    vec3d origin;
    origin.x = static_cast<float>(values[0]);
    origin.y = static_cast<float>(values[1]);
    origin.z = static_cast<float>(values[2]);
    vec3d target;
    target.x = static_cast<float>(values[3]);
    target.y = static_cast<float>(values[4]);
    target.z = static_cast<float>(values[5]);
    const float radius = static_cast<float>(values[6]);
    float duration = static_cast<float>(values[7]);
    // The duration is in seconds and is raised to at least 4.
    if (duration < 4.0f) {
        duration = 4.0f;
    }
    const int open_sound = sexp_game_sound(n);
    n = next_node(n);
    const int close_sound = sexp_game_sound(n);
    n = next_node(n);
    if (n < 0) {
        return;
    }
    // The numbers 0 and 1 map to types 1 and 2; 2 and above name the type directly.
    static const int small_map[] = {1, 2};
    const int type = effect_fireball_type(n, small_map, 2,
        "warp-effect fireball type is out of range; quitting the warp...\n",
        "unrecognized fireball entry '%s'; quitting the warp...\n");
    if (type < 0) {
        return;
    }
    n = next_node(n);
    int shape = 0;
    if (!read_number(n, shape)) {
        return;
    }
    int flags = 0;
    if (shape == 0) {
        flags = 16;
    } else if (shape == 1) {
        flags = 24;
    } else {
        report_warning(LOCATION, "warp-effect shape is out of range; quitting the warp...\n");
        return;
    }
    n = next_node(n);
    // Negative times mean that none were given. Their sum of -2 cannot exceed the duration, so the
    // adjustment below leaves them alone.
    float open_time = -1.0f;
    float close_time = -1.0f;
    if (n >= 0) {
        int ms = 0;
        if (!read_number(n, ms)) {
            return;
        }
        // One time serves for both opening and closing until a second argument replaces the
        // closing time.
        open_time = close_time = static_cast<float>(ms) / 1000.0f;
        n = next_node(n);
        if (n >= 0) {
            if (!read_number(n, ms)) {
                return;
            }
            close_time = static_cast<float>(ms) / 1000.0f;
        }
    }
    // With a duration of 4, times of 3000 and 2000 give 3 + 2 = 5 seconds, which is too long, so
    // each becomes 2.
    if (open_time + close_time > duration) {
        report_warning(LOCATION, "Both warp opening and warp closing must occur within the duration of the warp "
                                 "effect.  Adjusting opening and closing durations to fit.");
        open_time = close_time = duration / 2.0f;
    }
    vec3d direction;
    vm_vec_sub(&direction, &target, &origin);
    // An origin equal to the target gives no direction, and normalizing a zero vector would divide
    // by zero, so this test has to come first.
    if (std::fabs(direction.x) < 1e-16f && std::fabs(direction.y) < 1e-16f &&
        std::fabs(direction.z) < 1e-16f) {
        report_warning(LOCATION, "error in warp-effect: warp can't point to itself; quitting the warp...\n");
        return;
    }
    vm_vec_normalize(&direction);
    matrix orient;
    vm_vector_2_matrix(&orient, &direction);
    fireball_spawn(&origin, type, FIREBALL_WARP_EFFECT, -1, radius, false, nullptr, duration, -1, &orient, flags,
        open_sound, close_sound, open_time, close_time);
}

void sexp_explosion_effect(int node)
{
    int values[9];
    int n = node;
    // Nine numbers are required: the origin, damage, blast, fireball size, inner and outer radius,
    // and shockwave speed.
    for (int& v : values) {
        if (!read_number(n, v)) {
            return;
        }
        n = next_node(n);
    }
    vec3d origin;
    origin.x = static_cast<float>(values[0]);
    origin.y = static_cast<float>(values[1]);
    origin.z = static_cast<float>(values[2]);
    const float damage = static_cast<float>(values[3]);
    const float blast = static_cast<float>(values[4]);
    const float size = static_cast<float>(values[5]);
    const float inner = static_cast<float>(values[6]);
    const float outer = static_cast<float>(values[7]);
    const float speed = static_cast<float>(values[8]);
    if (n < 0) {
        return;
    }
    static const int small_map[] = {FIREBALL_EXPLOSION_MEDIUM, FIREBALL_EXPLOSION_LARGE1, FIREBALL_EXPLOSION_LARGE2};
    const int type = effect_fireball_type(n, small_map, 3,
        "explosion-effect fireball type is out of range; quitting the explosion...\n",
        "unrecognized fireball entry '%s'; quitting the explosion...\n");
    if (type < 0) {
        return;
    }
    n = next_node(n);
    const int sound = sexp_game_sound(n);
    n = next_node(n);
    // The three EMP arguments are optional, but each needs the one before it. Leaving them at zero
    // turns the burst off.
    int emp_intensity = 0;
    int emp_duration = 0;
    bool emp_full_time = false;
    if (n >= 0) {
        if (!read_number(n, emp_intensity)) {
            return;
        }
        n = next_node(n);
        if (n >= 0) {
            if (!read_number(n, emp_duration)) {
                return;
            }
            n = next_node(n);
            if (n >= 0) {
                emp_full_time = node_is_true(n);
            }
        }
    }

    // Nothing has happened in the world until here. Every argument has been read, so a bad one
    // late in the list cancels the sound and the fireball too.
    if (sound >= 0) {
        snd_play_positional(&Snds[static_cast<std::size_t>(sound)], &origin, &View_position);
    }
    // The fireball needs a size and both radii, yet the damage below does not depend on it, so an
    // invisible explosion can still hurt.
    if (size != 0.0f && inner != 0.0f && outer != 0.0f) {
        fireball_spawn(&origin, type, type == FIREBALL_EXPLOSION_MEDIUM ? FIREBALL_MEDIUM_EXPLOSION : FIREBALL_LARGE_EXPLOSION,
            -1, size);
    }
    if (damage != 0.0f || blast != 0.0f) {
        // A positive speed hands the damage to a shockwave that spreads over time. Without one,
        // everything in range is hit at once in the loop below.
        if (speed > 0.0f) {
            shockwave_settings settings;
            shockwave_settings_defaults(&settings);
            settings.inner_rad = inner;
            settings.outer_rad = outer;
            settings.damage = damage;
            settings.blast = blast;
            settings.speed = speed;
            float* rot[3] = {&settings.rot_angles.p, &settings.rot_angles.b, &settings.rot_angles.h};
            for (float* angle : rot) {
                int r = 0;
                do {
                    // The mask keeps values from 0 to 32767 and the loop draws again on 32767, so
                    // the fraction formed from r stays below 1.
                    r = std::rand() & 0x7FFF;
                } while (r == 0x7FFF);
                *angle = static_cast<float>(r) / 32767.0f * 6.2517695f;
            }
            shockwave_spawn(-1, &origin, &settings, 0);
        } else {
            for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list);
                 objp = GET_NEXT(objp)) {
                // Only ships and asteroids are affected, and ships of a nav buoy class are spared.
                if (objp->type != OBJ_SHIP && objp->type != OBJ_ASTEROID) {
                    continue;
                }
                if (objp->type == OBJ_SHIP &&
                    Ship_info[Ships[objp->instance].ship_info_index].flags[Ship::Class_Flags::Navbuoy]) {
                    continue;
                }
                const float dist = vm_vec_dist(&origin, &objp->pos);
                if (dist > outer) {
                    continue;
                }
                float hit = damage;
                // Damage is full up to the inner radius and falls evenly to zero at the outer one:
                // with damage 100, radii 50 and 150 and a distance of 100, the hit is 50.
                // Requiring outer to exceed inner also keeps the division from meeting zero.
                if (dist > inner && outer > inner) {
                    hit = damage * (1.0f - (dist - inner) / (outer - inner));
                }
                if (objp->type == OBJ_ASTEROID) {
                    // An asteroid takes the damage but is not pushed.
                    asteroid_take_hit(objp, nullptr, nullptr, hit);
                    continue;
                }
                ship_apply_blast_damage(objp, nullptr, &origin, hit);
                vec3d offset;
                vm_vec_sub(&offset, &objp->pos, &origin);
                // An object exactly at the origin has been damaged, but there is no direction to
                // push it in, so the blast is left out.
                if (std::fabs(offset.x) < 1e-16f && std::fabs(offset.y) < 1e-16f &&
                    std::fabs(offset.z) < 1e-16f) {
                    continue;
                }
                vec3d impulse = offset;
                vm_vec_normalize(&impulse);
                // The push has the full blast strength at any distance within range; only the
                // damage is reduced.
                vm_vec_scale(&impulse, blast);
                // A docked ship is pushed through the docking code so that the impulse is applied
                // to the whole group and not to one member of it.
                if (object_is_docked(objp)) {
                    dock_whack_docked_object(&impulse, &offset, objp);
                } else {
                    physics_apply_whack(&impulse, &offset, &objp->phys_info, &objp->orient,
                        &objp->phys_info.inverse_inertia);
                }
            }
        }
    }
    // Runs whichever of the effects above took place, and uses the same two radii.
    if (emp_intensity != 0 && emp_duration != 0) {
        emp_burst_apply(&origin, inner, outer, static_cast<float>(emp_intensity), static_cast<float>(emp_duration),
            emp_full_time);
    }
}

void sexp_set_explosion_option(int node)
{
    ship_registry_record* entry = present_entry(node);
    if (entry == nullptr) {
        return;
    }
    ship* shipp = entry->shipp;
    const shockwave_settings& cls = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].shockwave;
    // The first change copies the class values, so options that are not named keep them. Later
    // calls build on the ship's own values instead of starting over.
    if (!shipp->use_special_explosion) {
        shipp->special_exp_damage = static_cast<int>(cls.damage);
        shipp->special_exp_blast = static_cast<int>(cls.blast);
        shipp->special_exp_inner = static_cast<int>(cls.inner_rad);
        shipp->special_exp_outer = static_cast<int>(cls.outer_rad);
        shipp->special_exp_shockwave_speed = static_cast<int>(cls.speed);
        shipp->use_shockwave = shipp->special_exp_shockwave_speed > 0;
        shipp->special_exp_death_roll_time = 0;
        shipp->use_special_explosion = true;
    }
    static const char* const options[] = {"damage", "blast", "inner radius", "outer radius", "shockwave speed",
        "death roll time"};
    // The arguments are pairs of a name and a value, so each step moves on by two nodes.
    for (int n = next_node(node); n >= 0; n = next_node(next_node(n))) {
        const int value_node = next_node(n);
        int option = -1;
        for (int i = 0; i < 6; ++i) {
            if (std::strcmp(CTEXT(n), options[i]) == 0) {
                option = i;
                break;
            }
        }
        int value = 0;
        // An unknown name or an unusable value skips its own pair only, while a name without a
        // value ends the list.
        if (option < 0 || !read_number(value_node, value)) {
            if (value_node < 0) {
                break;
            }
            continue;
        }
        // A value from a variable may be negative; it counts as none.
        value = std::max(value, 0);
        switch (option) {
        case 0:
            shipp->special_exp_damage = value;
            break;
        case 1:
            shipp->special_exp_blast = value;
            break;
        case 2:
            shipp->special_exp_inner = value;
            break;
        case 3:
            shipp->special_exp_outer = value;
            break;
        case 4:
            shipp->special_exp_shockwave_speed = value;
            // The shockwave flag follows the speed, so a speed of 0 turns the shockwave off.
            shipp->use_shockwave = value > 0;
            break;
        default:
            shipp->special_exp_death_roll_time = value;
            // The new time normally waits for the ship to die. A ship that is already dying has
            // its end rescheduled from now, unless the value is below 2.
            if (shipp->flags[Ship::Ship_Flags::Dying] && value >= 2) {
                shipp->final_death_time = stamp_from_now(value);
            }
            break;
        }
    }
    // When every value equals the class again, the override is dropped. The class values are cut
    // to whole numbers as they were when copied, so a class damage of 75.5 is compared as 75.
    if (shipp->special_exp_damage == static_cast<int>(cls.damage) &&
        shipp->special_exp_blast == static_cast<int>(cls.blast) &&
        shipp->special_exp_inner == static_cast<int>(cls.inner_rad) &&
        shipp->special_exp_outer == static_cast<int>(cls.outer_rad) &&
        shipp->special_exp_shockwave_speed == static_cast<int>(cls.speed) && shipp->special_exp_death_roll_time == 0) {
        shipp->use_special_explosion = false;
        // The fields go back to -1, and with the flag off the next call copies the class values
        // anew.
        shipp->special_exp_damage = shipp->special_exp_blast = -1;
        shipp->special_exp_inner = shipp->special_exp_outer = -1;
        shipp->special_exp_shockwave_speed = -1;
        shipp->use_shockwave = false;
    }
}
